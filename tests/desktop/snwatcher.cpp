// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bare StatusNotifierWatcher that also counts as the host, for the tests: it takes the
// watcher's name on the session bus, keeps the list of registered items and drops an
// item when its owner leaves the bus. Qt reads IsStatusNotifierHostRegistered through
// introspection, so the properties are part of the adaptor's interface.
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

#include <cstdio>

// Keeps the item list behind a D-Bus adaptor. A registration call enters through the adaptor's
// slot and goes to registerItem(), which stores the item and watches its owner; the resulting
// signal goes back through the adaptor to the bus. When a watched name disappears, the adaptor's
// lambda edits the same list, so both classes share that state.
class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList items;

    void registerItem(const QString &serviceOrPath)
    {
        // An item names either its service or, on the sender's connection, its path.
        const QString sender = message().service();
        // With sender ":1.42", "/Item" is stored as ":1.42/Item", while "org.example.App" is
        // stored unchanged. message() is valid only during a D-Bus call, so this method relies on
        // being reached from one.
        const QString item = serviceOrPath.startsWith(u'/') ? sender + serviceOrPath : serviceOrPath;
        if (items.contains(item))
            return;
        items << item;
        m_owners.addWatchedService(serviceOrPath.startsWith(u'/') ? sender : serviceOrPath);
        std::printf("registered %s\n", qPrintable(item));
        // Output to a pipe is block-buffered, so without the flush a reader would not see the line
        // in time.
        std::fflush(stdout);
        emit itemRegistered(item);
    }

    QDBusServiceWatcher m_owners{QString(), QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration};

signals:
    void itemRegistered(const QString &item);
    void itemUnregistered(const QString &item);
};

class WatcherAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit WatcherAdaptor(Watcher *watcher) : QDBusAbstractAdaptor(watcher), m_watcher(watcher)
    {
        connect(watcher, &Watcher::itemRegistered, this, &WatcherAdaptor::StatusNotifierItemRegistered);
        connect(watcher, &Watcher::itemUnregistered, this, &WatcherAdaptor::StatusNotifierItemUnregistered);
        connect(&watcher->m_owners, &QDBusServiceWatcher::serviceUnregistered, this, [watcher](const QString &service) {
            // Iterates over a copy because removeAll() changes the list. The slash in the prefix
            // test keeps the loss of ":1.4" from removing ":1.42/Item".
            for (const QString &item : QStringList(watcher->items))
                if (item == service || item.startsWith(service + u'/')) {
                    watcher->items.removeAll(item);
                    emit watcher->itemUnregistered(item);
                }
        });
    }
    QStringList registeredItems() const { return m_watcher->items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString &service) { m_watcher->registerItem(service); }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &item);
    void StatusNotifierItemUnregistered(const QString &item);
    void StatusNotifierHostRegistered();

private:
    Watcher *m_watcher;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Watcher watcher;
    // The adaptor is a child of the watcher, which is how registerObject() finds its interface and
    // how it gets deleted.
    new WatcherAdaptor(&watcher);
    // The object goes first, so a client that sees the name appear can already call it; if that
    // fails, the name is not requested.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "snwatcher: cannot take the watcher's name: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "snwatcher.moc"
