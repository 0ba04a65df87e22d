// Micro-benchmarks of the work Quillo repeats: the clock's tick, a firing, the time
// text, and the message file and window with a large text. Run with `make bench`.
#include "formstest.h"
#include "messagefile.h"

#include <QPlainTextEdit>
#include <QTimeEdit>

using fakes::Fixture;

namespace {
QByteArray tenMegabytes()
{
    QByteArray file;
    for (int i = 0; i < 100'000; ++i)
        file += QByteArray(98, char('a' + i % 26)) + "\r\n";
    return file;
}
} // namespace

class TickBenchmark : public QObject {
    Q_OBJECT
private slots:
    void timeText()
    {
        const quillo::TimeSettings settings = quillo::timeSettingsFromLocale(QLocale("en_US"));
        const double value = quillo::toDateTimeValue(QTime(13, 4, 5));
        QString text;
        QBENCHMARK { text = quillo::timeToStr(value, settings); }
        QCOMPARE(text, QString("1:04:05 PM"));
    }

    void tickNotFiring()
    {
        Fixture f;
        f.start("x");
        child<QTimer>(Form1, "Timer1")->stop();
        f.clock.now = QTime(9, 0, 0);
        QBENCHMARK { Form1->Timer1Timer(); }
        QVERIFY(!Form2->isVisible());
    }

    void tickFiring()
    {
        Fixture f;
        f.start("Meeting in room 4\r\nbring the slides");
        child<QTimer>(Form1, "Timer1")->stop();
        child<QTimeEdit>(Form1, "DateTimePicker1")->setTime(QTime(9, 0, 0));
        f.clock.now = QTime(9, 0, 0);
        QBENCHMARK {
            Form2->hide();
            Form1->Timer1Timer();
        }
        QVERIFY(Form2->isVisible());
    }

    void firingWithTenMegabytes()
    {
        Fixture f;
        f.start("x");
        child<QTimer>(Form1, "Timer1")->stop();
        child<QPlainTextEdit>(Form1, "Memo1")->setPlainText(QString(99, u'x').append(u'\n').repeated(100'000));
        child<QTimeEdit>(Form1, "DateTimePicker1")->setTime(QTime(9, 0, 0));
        f.clock.now = QTime(9, 0, 0);
        QBENCHMARK_ONCE { Form1->Timer1Timer(); }
    }

    // What start-up does with a 10 MB message: read, decode and show it in the editor.
    void loadAndShowTenMegabytes()
    {
        Fixture f;
        f.start(tenMegabytes());
        child<QTimer>(Form1, "Timer1")->stop();
        QBENCHMARK_ONCE { Form1->FormCreate(); }
        QVERIFY(Form1->messageText().size() > 9'000'000);
    }

    // What F4 does with a 10 MB message: encode it and save it safely.
    void saveTenMegabytes()
    {
        Fixture f;
        f.start(tenMegabytes());
        child<QTimer>(Form1, "Timer1")->stop();
        QBENCHMARK_ONCE { Form1->FormClose(); }
        QCOMPARE(f.readFile("default.msg"), tenMegabytes());
    }

    void messageFileTenMegabytes()
    {
        const QByteArray file = tenMegabytes();
        QTemporaryDir dir;
        const QString path = dir.filePath("default.msg");
        QVERIFY(quillo::writeMessageFile(path, file));
        QBENCHMARK {
            const quillo::MessageText text = quillo::decodeMessage(quillo::readMessageFile(path).bytes);
            quillo::writeMessageFile(path, quillo::encodeMessage(text.text, text.encoding));
        }
        QCOMPARE(quillo::readMessageFile(path).bytes, file);
    }
};

QUILLO_FORMS_TEST_MAIN(TickBenchmark)
#include "bench_forms.moc"
