// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Choosing the files to run and opening them once per choice when the reminder fires.
#include "formstest.h"

#include <QDir>

#include <QTimeEdit>
#include <QToolButton>

using fakes::Fixture;
using quillo::platform::FileDialogResult;

namespace {
QString caption(const Fixture &f)
{
    return child<QToolButton>(f.mainWindow(), "filesButton")->text();
}
// A confirmed dialog. The cancelled one is a default-constructed FileDialogResult, or simply no
// answer left in the queue.
FileDialogResult chose(const QStringList &files)
{
    return {true, files};
}
// The clock reaches the set time once.
void fire(Fixture &f)
{
    // The picker and the tick get the same time, so each call is one more reminder, even when the
    // picker already stood at 10:00:00.
    child<QTimeEdit>(f.mainWindow(), "timePicker")->setTime(QTime(10, 0, 0));
    f.tickAt(QTime(10, 0, 0));
}
} // namespace

// Tests script the fake dialog by pushing answers before it opens. Each opening takes one answer
// and is recorded in `asked`, while `opener` adds up every file opened since init, so later checks
// in a test see the earlier files too.
class FilesTest : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

private slots:
    void init()
    {
        f = std::make_unique<Fixture>();
        f->start("x");
    }
    void cleanup() { f.reset(); }

    void dialogSettings()
    {
        // One answer for two openings: F3 uses it up, and the button's dialog then ends as a
        // cancel.
        f->dialogs.answers.push_back(chose({"/home/u/a.txt"}));
        QVERIFY(Fixture::activate(f->mainWindow()));
        QTest::keyClick(f->mainWindow(), Qt::Key_F3);
        child<QToolButton>(f->mainWindow(), "filesButton")->click();
        QCOMPARE(f->dialogs.asked.size(), 2);
        const auto &first = f->dialogs.asked[0];
        QCOMPARE(first.owner, f->mainWindow());
        QCOMPARE(first.filterName, QString("All files"));
        QCOMPARE(first.filterPattern, QString("*.*"));
        QCOMPARE(first.defaultSuffix, QString("*"));
        QCOMPARE(first.fileName, QString());
        QCOMPARE(f->dialogs.asked[1].fileName, QString("/home/u/a.txt")); // pre-filled
    }

    void captions_data()
    {
        QTest::addColumn<QList<QStringList>>("choices"); // an empty list is a cancel
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing yet") << QList<QStringList>{} << "File(s) For Run";
        // Even a cancel with nothing chosen changes the caption, from "File(s) For Run" to "File
        // for Run".
        QTest::newRow("cancel before any choice") << QList<QStringList>{{}} << "File for Run";
        QTest::newRow("one file") << QList<QStringList>{{"/home/u/notes.txt"}} << "/home/u/notes.txt";
        QTest::newRow("two files") << QList<QStringList>{{"/a", "/b"}} << "Multiselect files ";
        QTest::newRow("three files") << QList<QStringList>{{"/a", "/b", "/c"}} << "Multiselect files ";
        QTest::newRow("cancel after one") << QList<QStringList>{{"/home/u/notes.txt"}, {}} << "/home/u/notes.txt";
        QTest::newRow("cancel after three") << QList<QStringList>{{"/a", "/b", "/c"}, {}} << "Multiselect files ";
        QTest::newRow("three, then one") << QList<QStringList>{{"/a", "/b", "/c"}, {"/d"}} << "/d";
    }
    void captions()
    {
        QFETCH(QList<QStringList>, choices);
        QFETCH(QString, shown);
        for (const QStringList &files : choices) {
            // An empty list in the table becomes a cancel. The answer is pushed right before the
            // call that consumes it, so the order of the rows' choices is kept.
            f->dialogs.answers.push_back(files.isEmpty() ? FileDialogResult{} : chose(files));
            f->mainWindow()->chooseFiles();
        }
        // A path as the system writes it: C:\... on Windows.
        QCOMPARE(caption(*f), shown.startsWith(u'/') ? QDir::toNativeSeparators(shown) : shown);
    }

    void opensEachChoiceOnce()
    {
        f->dialogs.answers.push_back(chose({"/t/1.txt", "/t/2.pdf", "/t/3.odt"}));
        f->mainWindow()->chooseFiles();
        fire(*f);
        QCOMPARE(f->opener.paths(), (QStringList{"/t/1.txt", "/t/2.pdf", "/t/3.odt"}));
        QCOMPARE(f->opener.opened.first().owner, f->mainWindow());
        // A second reminder with no new choice in between: the count below has to stay at 3.
        fire(*f);
        f->tickAt(QTime(10, 0, 0, 990)); // the same second again
        QCOMPARE(f->opener.opened.size(), 3);
        QVERIFY(f->mainWindow()->chosenFilesOpened());
    }

    void firingBeforeAnyChoice()
    {
        fire(*f);
        QVERIFY(f->opener.opened.isEmpty());
        QCOMPARE(caption(*f), QString("File(s) For Run"));
        // The firing marks the choice as opened even though there was nothing to open. Only a
        // confirmed choice clears the mark, which is what lets the later file run at the next
        // firing.
        QVERIFY(f->mainWindow()->chosenFilesOpened());
        f->dialogs.answers.push_back(chose({"/t/later.txt"}));
        f->mainWindow()->chooseFiles();
        QVERIFY(!f->mainWindow()->chosenFilesOpened());
        fire(*f);
        QCOMPARE(f->opener.paths(), QStringList{"/t/later.txt"});
    }

    // A cancel keeps the earlier choice, and does not arm it again once it was opened.
    void cancelKeepsTheChoice()
    {
        f->dialogs.answers.push_back(chose({"/t/a.txt"}));
        f->mainWindow()->chooseFiles();
        f->mainWindow()->chooseFiles(); // cancelled
        fire(*f);
        QCOMPARE(f->opener.paths(), QStringList{"/t/a.txt"});
        // This cancel comes after the file was opened. If it armed the old choice again, the next
        // firing would list /t/a.txt twice.
        f->mainWindow()->chooseFiles(); // cancelled again
        fire(*f);
        QCOMPARE(f->opener.paths(), QStringList{"/t/a.txt"});
        QCOMPARE(caption(*f), QDir::toNativeSeparators("/t/a.txt"));
    }

    // The reminder fires while the user is still choosing: the choice in effect is opened,
    // and what is confirmed afterwards waits for the next reminder.
    void firingWhileTheDialogIsOpen()
    {
        f->dialogs.answers.push_back(chose({"/t/old.txt"}));
        f->mainWindow()->chooseFiles();
        // Runs inside the second chooseFiles, before its answer takes effect, so the firing still
        // finds /t/old.txt as the choice.
        f->dialogs.whileOpen = [this] { fire(*f); };
        f->dialogs.answers.push_back(chose({"/t/new1.txt", "/t/new2.txt"}));
        f->mainWindow()->chooseFiles();
        QCOMPARE(f->opener.paths(), QStringList{"/t/old.txt"});
        QCOMPARE(caption(*f), QString("Multiselect files "));
        f->dialogs.whileOpen = nullptr;
        fire(*f);
        // The list is cumulative: the old file appears once, from the first firing, and the second
        // firing added only the two new ones.
        QCOMPARE(f->opener.paths(), (QStringList{"/t/old.txt", "/t/new1.txt", "/t/new2.txt"}));
    }

    void namesReachTheOpenerUnchanged()
    {
        // Names that a shell, a URL parser or an option parser would read differently:
        // substitutions, separators, quotes, a # and %20, a leading dash, non-ASCII letters. Any
        // quoting, decoding or splitting between dialog and opener would make the lists differ.
        const QStringList hostile{"/t/with space.txt",
                                  "/t/quote\"d'.txt",
                                  "/t/$(touch pwned).txt",
                                  "/t/a;rm -rf ~.txt",
                                  "/t/#hash%20.txt",
                                  "/t/-leading-dash",
                                  QString::fromUtf8("/t/Grüße 日本.txt"),
                                  "/t/`id`.sh"};
        f->dialogs.answers.push_back(chose(hostile));
        f->mainWindow()->chooseFiles();
        fire(*f);
        QCOMPARE(f->opener.paths(), hostile);
    }

    // The caption ends 3 pixels from the right edge; a long one loses its beginning.
    void captionPlacement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clipped");
        QTest::newRow("short") << "Multiselect files." << false;
        QTest::newRow("long path")
            << "/home/someone/with/a/very/long/path/to/the/file/that/does/not/fit/report-final.txt" << true;
    }
    void captionPlacement()
    {
        QFETCH(QString, text);
        QFETCH(bool, clipped);
        QToolButton *button = child<QToolButton>(f->mainWindow(), "filesButton");
        // Set directly on the button, so that only the drawing is tested and no dialog is
        // involved.
        button->setText(text);
        const QImage image = button->grab().toImage();
        // The face above the caption: at mid-height a long caption may already cover it.
        const QColor face = image.pixelColor(1, 1);
        // Starting values outside the image, so the first dark pixel sets both. If none is found,
        // `right` stays -1 and the check after the loop fails.
        int left = image.width(), right = -1;
        // Finds the leftmost and rightmost columns with caption pixels, meaning those more than 80
        // grey levels darker than the face: with a face of 240, anything below 160.
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < qGray(face.rgb()) - 80) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY(right >= 0);
        // Allows 4 pixels of slack to the left for the blank edge of the last glyph: in an image
        // 100 wide, columns 93 to 97 pass.
        QVERIFY2(right >= image.width() - 3 - 4 && right <= image.width() - 3, qPrintable(QString::number(right)));
        // A caption too long for the button fills it from the left edge on, while a short one
        // stays wholly in the right half.
        if (clipped)
            QVERIFY2(left <= 3, qPrintable(QString::number(left)));
        else
            QVERIFY(left > image.width() / 2);
    }
};

QUILLO_FORMS_TEST_MAIN(FilesTest)
#include "tst_files.moc"
