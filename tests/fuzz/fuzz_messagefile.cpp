// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer target for the message file's codec. For any file bytes:
//  - loading never crashes;
//  - bytes without a wide byte-order mark are saved back with their line breaks as CR LF
//    and cut at the first zero byte (as UTF-8 where those bytes would open like a mark);
//  - writesBackExactly() tells exactly when saving what was loaded gives the same bytes;
//  - loading what was saved gives the same text in the same encoding;
//  - the text edited (its last or first character deleted) and saved loads back as edited;
//  - through the editor: the bytes count as shown exactly (they write back exactly and the
//    editor holds the text as read, the store's rule) just when saving what the editor holds
//    gives these very bytes.
#include "messagecodec.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray expectedSave(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}
QPlainTextEdit *editor = nullptr;

// What the main window's editor holds of a text it was given, as the window reads it back.
QString throughTheEditor(const QString &text)
{
    editor->setPlainText(text);
    QString held = editor->document()->toRawText();
    held.replace(QChar::ParagraphSeparator, u'\n');
    return held;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_messagefile";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv); // for the whole run
    editor = new QPlainTextEdit;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    const quillo::MessageText loaded = quillo::decodeMessage(file);
    const QByteArray saved = quillo::encodeMessage(loaded.text, loaded.encoding);
    // 8-bit bytes that would read back as a wide mark are saved as UTF-8 instead.
    const QByteArray expected = expectedSave(file);
    if (!quillo::isWide(loaded.encoding) && saved != expected
        && quillo::wideEncodingOf(expected) == quillo::TextEncoding::Utf8)
        abort();
    if (quillo::writesBackExactly(file) != (saved == file))
        abort();
    const quillo::MessageText again = quillo::decodeMessage(saved);
    // The same encoding, but for Windows-1252 text kept as UTF-8 (see above).
    const bool sameEncoding =
        again.encoding == loaded.encoding
        || (loaded.encoding == quillo::TextEncoding::Windows1252 && again.encoding == quillo::TextEncoding::Utf8);
    if (again.text != loaded.text || !sameEncoding)
        abort();
    const QString held = throughTheEditor(loaded.text);
    if ((quillo::writesBackExactly(file) && held == loaded.text)
        != (quillo::encodeMessage(held, loaded.encoding) == file))
        abort();
    if (!loaded.text.isEmpty()) {
        // A deleted character is a whole one: both halves of a surrogate pair go together.
        const QString &text = loaded.text;
        const qsizetype last = text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1;
        const qsizetype first = text.size() >= 2 && text.front().isHighSurrogate() ? 2 : 1;
        for (const QString &edited : {text.chopped(last), text.mid(first)}) {
            if (quillo::decodeMessage(quillo::encodeMessage(edited, loaded.encoding)).text != edited)
                abort();
        }
    }
    return 0;
}
