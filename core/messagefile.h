#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace quillo {

// The message file carries no encoding marker. Text that is valid UTF-8 is read as
// such; anything else (a file from a system with an 8-bit code page) is read as
// Latin-1, so that every byte maps to one character and comes back unchanged.
enum class TextEncoding { Utf8, Latin1 };

struct MessageText {
    QString text; // lines separated by '\n'
    TextEncoding encoding = TextEncoding::Utf8;
};

// File bytes to editor text: CR LF, lone LF and lone CR each become one line break
// (so LF CR is two), and the text ends at the first zero byte.
MessageText decodeMessage(QByteArray bytes);

// Editor text to file bytes: lines joined by CR LF, no byte-order mark. Latin-1 text
// stays Latin-1 as long as every character fits; otherwise UTF-8.
QByteArray encodeMessage(const QString &text, TextEncoding encoding);

// Reads a whole file; nothing when it cannot be opened or read.
std::optional<QByteArray> readMessageFile(const QString &path);

// Replaces the file's contents with bytes so that a failure at any point, a crash
// included, leaves the earlier file exactly as it was. Permissions and symbolic links
// are kept. Where the folder does not allow a new file beside the old one, the old
// file is overwritten in place and put back as it was if that fails.
bool writeMessageFile(const QString &path, const QByteArray &bytes);

} // namespace quillo
