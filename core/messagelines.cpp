// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagelines.h"

#include <QByteArray>
#include <QStringList>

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

QString shownMessage(QString editorText)
{
    if (editorText.endsWith(u'\n'))
        editorText.chop(1);
    // Only a line longer than a third of the limit in UTF-16 units can be over it in UTF-8.
    constexpr qsizetype shortLine = maxMessageLineBytes / 3;
    bool anyLong = false;
    for (qsizetype start = 0; start <= editorText.size();) {
        qsizetype end = editorText.indexOf(u'\n', start);
        if (end < 0)
            end = editorText.size();
        if (end - start > shortLine) {
            anyLong = true;
            break;
        }
        start = end + 1;
    }
    if (!anyLong)
        return editorText;
    QStringList lines = editorText.split(u'\n');
    for (QString &line : lines)
        line = cutLineToBytes(line);
    return lines.join(u'\n');
}

} // namespace quillo
