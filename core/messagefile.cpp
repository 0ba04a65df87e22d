#include "messagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace quillo {

namespace {

QByteArray normalizedBreaks(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    for (; p < end; ++p) {
        if (*p == '\r') {
            out += '\n';
            if (p + 1 < end && p[1] == '\n')
                ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Decodes strict UTF-8; nothing when any byte sequence would not come back unchanged.
std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom
                                                       | QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    std::optional<QByteArray> old = readMessageFile(path);
    if (!old || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    // Put the earlier text back rather than leave a part-written file.
    file.seek(0);
    file.resize(0);
    file.write(*old);
    file.flush();
    return false;
}

} // namespace

MessageText decodeMessage(QByteArray bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    bytes = normalizedBreaks(bytes);
    if (std::optional<QString> text = strictUtf8(bytes))
        return {*text, TextEncoding::Utf8};
    return {QString::fromLatin1(bytes), TextEncoding::Latin1};
}

QByteArray encodeMessage(const QString &text, TextEncoding encoding)
{
    const QByteArray bytes = encoding == TextEncoding::Latin1 && fitsLatin1(text)
                                 ? text.toLatin1()
                                 : text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + bytes.count('\n'));
    for (const char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::optional<QByteArray> readMessageFile(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

bool writeMessageFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo info(path);
        // No temporary file can be made in the folder; the file itself may be writable.
        if (info.exists() && info.isFile() && info.isWritable())
            return writeInPlace(path, bytes);
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace quillo
