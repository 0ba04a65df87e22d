// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <QByteArray>
#include <QString>

namespace quillo {

// How a message file's bytes stand for its text.
// - A file that opens with a byte-order mark of UTF-16 or UTF-32, and is well formed in
//   that encoding, is read and written back in it, mark and all.
// - Otherwise: text that is valid UTF-8 is read as such; anything else as Windows-1252,
//   the 8-bit code page such files come from. Its five unassigned bytes (0x81, 0x8D, 0x8F,
//   0x90, 0x9D) become the control characters of the same number, so that every byte
//   comes back unchanged.
enum class TextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

struct MessageText {
    QString text; // lines separated by '\n'
    TextEncoding encoding = TextEncoding::Utf8;
};

// The wide encoding whose byte-order mark opens bytes, if any; Utf8 when there is none.
TextEncoding wideEncodingOf(const QByteArray &bytes);
bool isWide(TextEncoding encoding);

// File bytes to editor text: CR LF, lone LF and lone CR each become one line break
// (so LF CR is two), and the text ends at the first zero character. Text of ASCII alone
// reads the same either way and keeps `plain`, the encoding of the system's new files.
MessageText decodeMessage(const QByteArray &bytes, TextEncoding plain = TextEncoding::Utf8);

// The encoding decodeMessage() reads bytes in, without decoding them.
TextEncoding encodingOf(const QByteArray &bytes, TextEncoding plain = TextEncoding::Utf8);

// Editor text to file bytes: lines joined by CR LF. Windows-1252 text stays Windows-1252
// as long as every character has a byte there and its bytes read back as that text (they
// neither open like a wide mark nor form valid UTF-8 beyond ASCII); otherwise it becomes
// UTF-8. The wide encodings write their byte-order mark first.
QByteArray encodeMessage(const QString &text, TextEncoding encoding);

// The longest line of a file's bytes, in bytes, up to the first zero character: what the
// editor would have to lay out at once.
qsizetype longestLine(const QByteArray &bytes);

// Whether decodeMessage() and then encodeMessage() in the encoding it found give these very
// bytes back: what a save of the text as shown would replace them with.
bool writesBackExactly(const QByteArray &bytes);

} // namespace quillo
