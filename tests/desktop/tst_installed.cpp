// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The installed package on a desktop as its users meet it: started by an ordinary user with
// the command of the desktop menu's entry, its help page opened with F1, the message saved
// with F4. Run by tests/package/install.sh between installing the package and removing it
// (in the new Debian root of `make test-fresh`), which names the user's home in
// QUILLO_INSTALLED_HOME and looks at what is left there afterwards.
#include "desktop.h"

#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

using desktop::Program;
using desktop::waitFor;

namespace {
const QString entry = QStringLiteral("/usr/share/applications/org.quillo.Quillo.desktop");
const QString helpPage = QStringLiteral("/usr/share/quillo/help/index.html");
constexpr int user = 65534; // nobody: no rights of its own beyond its home
} // namespace

class InstalledTest : public desktop::TestCase {
    Q_OBJECT

    void checkRequirements() override
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("QUILLO_INSTALLED_HOME"), "QUILLO_INSTALLED_HOME names the user's home");
        QVERIFY2(QFileInfo(entry).isFile(), "the package is not installed");
    }

    // What the menu runs: the entry's Exec line (it has no field codes).
    static QString menuCommand()
    {
        QFile file(entry);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith("Exec="))
                return QString::fromUtf8(line.mid(5));
        return {};
    }

    static bool writeExecutable(const QString &path, const QByteArray &text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
               && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }

private slots:
    void startedFromTheMenu()
    {
        const QString home = qEnvironmentVariable("QUILLO_INSTALLED_HOME");
        const QString command = menuCommand();
        QVERIFY2(!command.isEmpty(), "the desktop entry has no Exec line");

        // The user's runtime folder, and a stand-in for the desktop's opener that notes
        // what it is asked to open and whether the user may read it, where the user may run it.
        QTemporaryDir tools;
        QVERIFY(QFile::setPermissions(tools.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
        QVERIFY(writeExecutable(tools.filePath("xdg-open"), "#!/bin/sh\n"
                                                            "{ printf '%s\\n' \"$1\"\n"
                                                            "  head -c 1 \"${1#file://}\" >/dev/null && echo readable\n"
                                                            "} >>\"$HOME/opened\" 2>&1\n"));
        const QString runtime = home + "/.runtime";
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(chown(QFile::encodeName(runtime).constData(), uid_t(user), gid_t(user)) == 0);
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        // The menu's command as the user, the process becoming the program itself.
        const QString id = QString::number(user);
        Program quillo(
            *display, {}, false,
            [&](QProcessEnvironment &env) {
                env.insert("HOME", home);
                env.insert("XDG_RUNTIME_DIR", runtime);
                env.insert("PATH", tools.path() + ":/usr/local/bin:/usr/bin:/bin");
                for (const char *name : {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
                    env.remove(name);
            },
            "setpriv", {"--reuid=" + id, "--regid=" + id, "--clear-groups", "sh", "-c", "exec " + command});

        // The first start has no message yet: its box comes first.
        const QString box = quillo.windowNamed("Error!", 15000);
        QVERIFY2(!box.isEmpty(), "no box at the first start");
        display->activate(box);
        display->key("Return");
        const QString main = quillo.mainWindow();
        QVERIFY2(!main.isEmpty(), "the main window did not come");
        display->activate(main);
        display->key("Tab");
        display->type("from the menu");

        display->key("F1");
        // The opener's two lines: the page it was given, and whether the user could read it.
        QStringList said;
        QVERIFY2(waitFor([&] {
                     QFile opened(home + "/opened");
                     said = opened.open(QIODevice::ReadOnly) ? QString::fromUtf8(opened.readAll()).split('\n')
                                                             : QStringList();
                     return said.size() > 2;
                 }),
                 "F1 opened nothing");
        const QUrl page(said.at(0));
        QVERIFY2(page.isLocalFile(), qPrintable(page.toString()));
        QCOMPARE(QFileInfo(page.toLocalFile()).canonicalFilePath(), helpPage);
        QCOMPARE(said.at(1), QString("readable"));

        display->key("F4");
        QVERIFY2(quillo.finished(), "F4 did not end the program");
        QFile kept(home + "/.local/share/quillo/default.msg");
        QVERIFY2(kept.open(QIODevice::ReadOnly), "no message in the user's folder");
        QVERIFY2(kept.readAll().contains("from the menu"), "the typed message was not saved");
    }
};

QTEST_GUILESS_MAIN(InstalledTest)
#include "tst_installed.moc"
