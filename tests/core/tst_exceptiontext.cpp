// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exceptiontext.h"

#include <QTest>

// Checks when a message gets a full stop added for display. The rows pin a rule by character
// order, not by punctuation: a stop is added when the last character sorts after "." (0x2E), and
// the message is otherwise left as it is.
class ExceptionTextTest : public QObject {
    Q_OBJECT
private slots:
    void fullStop_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // There is no last character to look at, and no lone stop may appear.
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letter") << "Access denied"
                                << "Access denied.";
        QTest::newRow("digit") << "Code 42"
                               << "Code 42.";
        // A colon is 0x3A, above 0x2E, so it gets a stop although it is punctuation.
        QTest::newRow("colon") << "Reason:"
                               << "Reason:.";
        QTest::newRow("full stop") << "Done."
                                   << "Done.";
        QTest::newRow("exclamation") << "Stop!"
                                     << "Stop!";
        QTest::newRow("parenthesis") << "Failed (disk)"
                                     << "Failed (disk)";
        // A comma is 0x2C and the slash in the next row 0x2F, the neighbours on either side of the
        // stop's 0x2E and its "-".
        QTest::newRow("comma sorts before the stop") << "a,"
                                                     << "a,";
        QTest::newRow("slash sorts after it") << "a/"
                                              << "a/.";
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("Fehler: Größe") << QString::fromUtf8("Fehler: Größe.");
        QTest::newRow("tray") << "Error reading TrayIcon1.Visible: Cannot Create System Shell Notification Icon"
                              << "Error reading TrayIcon1.Visible: Cannot Create System Shell Notification Icon.";
    }
    void fullStop()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(quillo::exceptionDisplayText(message), shown);
    }
};

QTEST_GUILESS_MAIN(ExceptionTextTest)
#include "tst_exceptiontext.moc"
