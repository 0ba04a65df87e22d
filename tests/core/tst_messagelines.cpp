// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagelines.h"

#include <QTest>

// Checks that quillo::shownMessage drops one final line break and shortens overlong lines, and
// that quillo::cutLineToBytes stops at 4096 UTF-8 bytes without splitting a character. Qt Test
// runs a slot once for each row of the _data slot with the same name; QFETCH finds columns by name
// and type, so both slots must agree on them.
class MessageLinesTest : public QObject {
    Q_OBJECT
private slots:
    void shown_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty editor") << ""
                                      << "";
        QTest::newRow("one line") << " New message"
                                  << " New message";
        QTest::newRow("final break dropped once") << "a\nb\n"
                                                  << "a\nb";
        // Only the last break goes, so trimming all of them would fail here.
        QTest::newRow("two final breaks") << "a\n\n"
                                          << "a\n";
        QTest::newRow("only a break") << "\n"
                                      << "";
        QTest::newRow("blank lines kept") << "a\n\nb"
                                          << "a\n\nb";
        // Long enough to be looked at, short enough to stay.
        QTest::newRow("4096 bytes of two-byte letters") << QString::fromUtf8("é").repeated(2048) + "\nb\n"
                                                        << QString::fromUtf8("é").repeated(2048) + "\nb";
    }
    void shown()
    {
        QFETCH(QString, editor);
        QFETCH(QString, shown);
        QCOMPARE(quillo::shownMessage(editor), shown);
    }

    void cut_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("bytes");
        const QString euro = QString::fromUtf8("€"); // three bytes
        const QString clef = QString::fromUtf8("𝄞"); // four bytes, two UTF-16 units
        QTest::newRow("ASCII exactly 4096") << QString(4096, u'x') << 4096;
        QTest::newRow("ASCII 5000") << QString(5000, u'x') << 4096;
        // 1365 euros = 4095 bytes; the next one would cross the limit.
        QTest::newRow("euro not split") << euro.repeated(1700) << 4095;
        // 4094 + 4 = 4098 bytes, so the whole clef goes and two bytes of the limit stay unused.
        QTest::newRow("clef not split") << QString(4094, u'x') + clef << 4094;
        QTest::newRow("two-byte after 4095") << QString(4095, u'x') + QString::fromUtf8("é") << 4095;
        QTest::newRow("short multi-byte") << euro.repeated(10) << 30;
    }
    void cut()
    {
        QFETCH(QString, line);
        QFETCH(int, bytes);
        const QString cut = quillo::cutLineToBytes(line);
        QCOMPARE(cut.toUtf8().size(), bytes);
        QVERIFY(line.startsWith(cut));
        // An empty string passes startsWith, and back() must not be called on one, so emptiness is
        // tested first. A high surrogate at the end would mean half a clef.
        QVERIFY(!cut.isEmpty() && !cut.back().isHighSurrogate());
    }

    void longLinesInAMessage()
    {
        const QString text = QString(5000, u'a') + u'\n' + QString::fromUtf8("ü").repeated(3000);
        // If the added final break were not dropped, split would return a third, empty entry.
        const QStringList lines = quillo::shownMessage(text + u'\n').split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QString(4096, u'a'));
        // The limit holds for each line separately: 3000 letters are 6000 bytes, and 4096 / 2
        // leaves 2048.
        QCOMPARE(lines[1], QString::fromUtf8("ü").repeated(2048));
    }
};

QTEST_GUILESS_MAIN(MessageLinesTest)
#include "tst_messagelines.moc"
