// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows setup program under Wine, as a Windows user meets it: a silent install into a
// new Wine prefix of the test's own, Quillo started from its Start-menu entry on a private
// X display with openbox and tint2 and driven with the real keyboard, the help page opened
// with F1, the message saved with F4, an install over the install, and the silent uninstall
// as Windows' Apps settings run it. Run by tools/windows/test.sh, which builds the setup
// program first; the cases run in order, each going on from where the one before left off.
#include "desktop.h"

#include <QDirIterator>
#include <QFileInfo>

using desktop::Program;
using desktop::waitFor;

namespace {
const QString uninstallKey = QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillo");
// Where the stand-in for the .html association copies the page it is asked to open.
const QString openedPage = QStringLiteral("C:\\quillo-test\\opened.html");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return QDir().mkpath(QFileInfo(path).path()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

class WineSetupTest : public desktop::TestCase {
    Q_OBJECT
    QString setup;
    QString bundle;
    QTemporaryDir prefix;
    // The user's folders in the prefix, as Linux paths.
    QString programs;     // where the program is installed
    QString messageDir;   // the Start-menu entry's "Start in"
    QString startMenuDir; // the user's Start-menu programs
    QString installedWindowsPath;

    // Wine starts slowly, the more so on a busy machine.
    static constexpr int startMs = 60000;

    void wineEnvironment(QProcessEnvironment &env) const
    {
        env.insert("WINEPREFIX", prefix.path());
        env.insert("WINEDEBUG", "-all");
        // No Gecko or Mono to offer, and no menu entries of the host's made for the
        // prefix's Start menu.
        env.insert("WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree,mshtml=");
    }

    // Runs a Wine command in the test's prefix on the display and waits for the Wine session
    // to end (an uninstaller goes on in a copy of itself after the one started has ended);
    // its exit code and standard output.
    std::pair<int, QByteArray> wine(const QString &program, const QStringList &args) const
    {
        QProcessEnvironment env = display->environment();
        wineEnvironment(env);
        return desktop::wine::run(env, program, args);
    }
    // A folder variable of the prefix's user (LOCALAPPDATA, say) as a Linux path.
    QString userFolder(const QString &variable) const
    {
        const QString windows =
            QString::fromLocal8Bit(wine("wine", {"cmd", "/c", "echo", "%" + variable + "%"}).second).trimmed();
        return QString::fromLocal8Bit(wine("winepath", {"-u", windows}).second).trimmed();
    }
    QString windowsPath(const QString &unixPath) const
    {
        return QString::fromLocal8Bit(wine("winepath", {"-w", unixPath}).second).trimmed();
    }
    // The values of the uninstall entry, by name; empty when there is no entry.
    QHash<QString, QString> uninstallEntry() const
    {
        QHash<QString, QString> values;
        const auto [status, out] = wine("wine", {"reg", "query", uninstallKey});
        if (status != 0)
            return values;
        static const QRegularExpression line("^ {4}(\\S.*?) {4}(REG_\\w+) {4}(.*)$");
        for (QString text : QString::fromLocal8Bit(out).split('\n')) {
            if (text.endsWith('\r'))
                text.chop(1);
            const auto match = line.match(text);
            if (match.hasMatch())
                values.insert(match.captured(1), match.captured(3));
        }
        return values;
    }
    QString shortcut() const { return startMenuDir + "/Quillo.lnk"; }

    // Quillo as a user starts it from the Start menu: the shell opens the entry, which
    // names the program and the folder it starts in. The Program's own folder, where `wine
    // start` runs, is where it would work without the entry's folder.
    std::unique_ptr<Program> startFromTheMenu() const
    {
        return std::make_unique<Program>(
            *display, QByteArray(), false, [this](QProcessEnvironment &env) { wineEnvironment(env); },
            QStringLiteral("wine"), QStringList{"start", "/unix", shortcut()});
    }

    // A window the window manager lists whose name starts so, whichever process of Wine's
    // made it.
    QString client(const QString &name, int timeoutMs = 10000) const
    {
        return desktop::wine::windowNamed(*display, name, timeoutMs);
    }

    // Presses the key in the window until it has done its part, at most three times, as a
    // user presses again when nothing happened: on a busy machine Wine may let a key sent
    // just as its window gets the keyboard go by.
    bool press(const QString &window, const QString &key, const std::function<bool()> &done) const
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            display->activate(window);
            display->key(key);
            if (waitFor(done, 5000))
                return true;
        }
        return false;
    }
    bool ended() const { return client("Current time: ", 0).isEmpty(); }

    // Every file of the bundle, relative to it.
    QStringList bundleFiles() const
    {
        QStringList files;
        QDirIterator it(bundle, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(bundle).relativeFilePath(it.next());
        files.sort();
        return files;
    }
    // The first file of the bundle not installed as it is, and how; empty when there is none.
    QString installedDifference() const
    {
        for (const QString &file : bundleFiles())
            if (readAll(programs + "/" + file) != readAll(bundle + "/" + file))
                return file + (QFile::exists(programs + "/" + file) ? " differs" : " is missing");
        return {};
    }

    void checkRequirements() override
    {
        setup = qEnvironmentVariable("QUILLO_WINDOWS_SETUP");
        bundle = qEnvironmentVariable("QUILLO_WINDOWS_BUNDLE");
        QVERIFY2(QFileInfo(setup).isFile(), "QUILLO_WINDOWS_SETUP names the setup program");
        QVERIFY2(QFile::exists(bundle + "/quillo.exe"), "QUILLO_WINDOWS_BUNDLE names the Windows bundle");
        QVERIFY(prefix.isValid());
    }
    void prepareDesktop() override
    {
        QCOMPARE(wine("wineboot", {"-i"}).first, 0);
        programs = userFolder("LOCALAPPDATA") + "/Programs/Quillo";
        messageDir = userFolder("LOCALAPPDATA") + "/Quillo";
        startMenuDir = userFolder("APPDATA") + "/Microsoft/Windows/Start Menu/Programs";
        QVERIFY2(programs.startsWith(prefix.path()), qPrintable(programs));
        installedWindowsPath = windowsPath(programs);
        // A new prefix has no program for .html files (and Wine's browser hands a page to the
        // host's): a stand-in for the association copies the page it is asked to open where
        // the test reads it, as a browser would show it, and only a page that is there.
        QVERIFY(writeFile(prefix.path() + "/drive_c/quillo-test/open.bat",
                          "@copy /y %1 \"" + openedPage.toLatin1() + "\"\r\n"));
        QCOMPARE(wine("wine", {"reg", "add", "HKCR\\.html", "/ve", "/d", "QuilloTestPage", "/f"}).first, 0);
        QCOMPARE(wine("wine", {"reg", "add", "HKCR\\QuilloTestPage\\shell\\open\\command", "/ve", "/d",
                               "\"C:\\quillo-test\\open.bat\" \"%1\"", "/f"})
                     .first,
                 0);
    }
    QString opened() const { return prefix.path() + "/drive_c/quillo-test/opened.html"; }

private slots:
    // What a case left running goes with it.
    void cleanup() { wine("wineserver", {"-k"}); }

    // The silent install puts the bundle in the user's programs folder, the help page in the
    // message folder, the Start-menu entry, and the entry Windows lists under Apps.
    void installsForTheUser()
    {
        QCOMPARE(wine("wine", {setup, "/S"}).first, 0);
        const QString missing = installedDifference();
        QVERIFY2(missing.isEmpty(), qPrintable("not installed as bundled: " + missing));
        QVERIFY(QFileInfo(programs + "/uninstall.exe").isFile());
        QVERIFY2(QFileInfo(shortcut()).isFile(), "no Start-menu entry");
        QCOMPARE(readAll(messageDir + "/help/index.html"), readAll(bundle + "/help/index.html"));

        const QHash<QString, QString> entry = uninstallEntry();
        const QString uninstaller = installedWindowsPath + "\\uninstall.exe";
        const std::pair<const char *, QString> expected[] = {
            {"DisplayName", "Quillo"},
            {"DisplayVersion", QUILLO_VERSION},
            {"Publisher", "The Quillo developers"},
            {"InstallLocation", installedWindowsPath},
            {"DisplayIcon", installedWindowsPath + "\\quillo.exe,0"},
            {"UninstallString", "\"" + uninstaller + "\""},
            {"QuietUninstallString", "\"" + uninstaller + "\" /S"},
            {"NoModify", "0x1"},
            {"NoRepair", "0x1"},
        };
        for (const auto &[name, value] : expected)
            QVERIFY2(entry.value(name) == value, qPrintable(QString("%1: %2").arg(name, entry.value(name))));
        // The size Apps shows, in KiB: what was put there (the bundle and the help copy), each
        // file rounded up.
        QStringList put;
        for (const QString &file : bundleFiles())
            put << bundle + "/" + file;
        put << bundle + "/help/index.html";
        qint64 bytes = 0;
        for (const QString &file : put)
            bytes += QFileInfo(file).size();
        const qint64 files = put.size();
        bool ok = false;
        const qint64 size = entry.value("EstimatedSize").toLongLong(&ok, 16);
        QVERIFY2(ok && size >= bytes / 1024 && size <= bytes / 1024 + files,
                 qPrintable(entry.value("EstimatedSize") + " for " + QString::number(bytes) + " bytes"));
    }

    // From the entry, Quillo works in the message folder: the first start's box about the
    // missing message, F1 finds the help page there, and F4 saves the message there, with
    // CR LF line ends and in the system's code page, Windows-1252 here.
    void startsFromTheStartMenu()
    {
        QVERIFY(!QFile::exists(messageDir + "/default.msg"));
        auto quillo = startFromTheMenu();
        const QString box = client("Error!", startMs);
        QVERIFY2(!box.isEmpty(), "no box about the missing message");
        QVERIFY2(press(box, "Return", [&] { return !display->clientList().contains(box); }), "the box stayed");
        const QString main = client("Current time: ", 10000);
        QVERIFY2(!main.isEmpty(), "the main window did not come");
        // The editor holds the new message's text: typed over, as a user would.
        display->activate(main);
        display->key("Tab");
        display->key("ctrl+a");
        display->type("Buy milk");
        display->key("Return");
        display->type("at the café");

        display->key("F1");
        QVERIFY2(waitFor([&] { return readAll(opened()) == readAll(bundle + "/help/index.html"); }, 20000),
                 "F1 did not open the help page");

        QVERIFY2(press(main, "F4", [&] { return ended(); }), "F4 did not end Quillo");
        QCOMPARE(readAll(messageDir + "/default.msg"), QByteArray("Buy milk\r\nat the caf\xe9"));
        QCOMPARE(quillo->file("default.msg"), QByteArray("<missing>"));
    }

    // Installed again over the install (the way a newer version comes): the program is there
    // as bundled, and the entry starts it with the message it kept.
    void installsOverTheInstall()
    {
        const QByteArray kept = readAll(messageDir + "/default.msg");
        QCOMPARE(wine("wine", {setup, "/S"}).first, 0);
        const QString missing = installedDifference();
        QVERIFY2(missing.isEmpty(), qPrintable("not installed as bundled: " + missing));
        QVERIFY2(QFileInfo(shortcut()).isFile(), "no Start-menu entry");
        QCOMPARE(readAll(messageDir + "/help/index.html"), readAll(bundle + "/help/index.html"));
        QCOMPARE(readAll(messageDir + "/default.msg"), kept);

        // The message is there at once: no box about a missing one.
        auto quillo = startFromTheMenu();
        const QString main = client("Current time: ", startMs);
        QVERIFY2(!main.isEmpty(), "the main window did not come");
        QVERIFY(client("Error!", 0).isEmpty());
        display->activate(main);
        display->key("Tab");
        display->key("ctrl+End");
        display->type(", or tea");
        QVERIFY2(press(main, "F4", [&] { return ended(); }), "F4 did not end Quillo");
        QCOMPARE(readAll(messageDir + "/default.msg"), kept + ", or tea");
    }

    // The silent uninstall, run as Apps runs it (the entry's quiet command), takes away the
    // program, the entry, the help copy and the uninstall entry, and leaves the message, its
    // backup and the journal where they are.
    void uninstallKeepsTheMessage()
    {
        // The message the program saved, and a backup and a journal as an earlier session
        // would have left them.
        QVERIFY2(QFile::exists(messageDir + "/default.msg"), "no message to keep");
        std::pair<QString, QByteArray> users[] = {
            {"default.msg", {}},
            {"default.msg.bak", "the text before"},
            {"recovery/journal-1", "typed, not saved"},
        };
        for (auto &[name, bytes] : users) {
            if (QFile::exists(messageDir + "/" + name))
                bytes = readAll(messageDir + "/" + name);
            else
                QVERIFY(writeFile(messageDir + "/" + name, bytes));
        }

        const QStringList command = QProcess::splitCommand(uninstallEntry().value("QuietUninstallString"));
        QVERIFY2(!command.isEmpty(), "no quiet uninstall command");
        QCOMPARE(wine("wine", command).first, 0);

        for (const QString &gone : {programs, shortcut(), messageDir + "/help"})
            QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone + " is still there"));
        QVERIFY2(uninstallEntry().isEmpty(), "the uninstall entry is still there");
        for (const auto &[name, bytes] : users)
            QVERIFY2(readAll(messageDir + "/" + name) == bytes, qPrintable(name + " was not kept"));
    }
};

QTEST_GUILESS_MAIN(WineSetupTest)
#include "tst_winesetup.moc"
