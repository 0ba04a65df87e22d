#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quillo {

// Longest line, in UTF-8 bytes, that the message window takes from the editor.
constexpr qsizetype maxMessageLineBytes = 4096;

// Cuts a line to at most maxBytes of UTF-8 without splitting a character.
QString cutLineToBytes(const QString &line, qsizetype maxBytes = maxMessageLineBytes);

// The lines the message window shows for an editor text: one empty line after a final
// line break is not a line of its own, and each line is cut to maxMessageLineBytes.
QStringList messageLines(const QString &editorText);

} // namespace quillo
