#include "messagelines.h"

namespace quillo {

QString cutLineToBytes(const QString &line, qsizetype maxBytes)
{
    // A UTF-8 line is at most three bytes per UTF-16 unit: short lines need no look.
    if (line.size() * 3 <= maxBytes)
        return line;
    const QByteArray utf8 = line.toUtf8();
    if (utf8.size() <= maxBytes)
        return line;
    qsizetype end = maxBytes;
    // Step back over continuation bytes to the start of the character that would be split.
    while (end > 0 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(utf8.constData(), end);
}

QStringList messageLines(const QString &editorText)
{
    if (editorText.isEmpty())
        return {};
    QStringList lines = editorText.split(u'\n');
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        line = cutLineToBytes(line);
    return lines;
}

} // namespace quillo
