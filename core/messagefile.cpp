#include "messagefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillo {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned ones stay the control character
// of their own number.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// The byte of a character in Windows-1252, or -1 where it has none.
int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < cp1252High.size(); ++i) {
        if (cp1252High[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

// Well-formed UTF-8 as the standard defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

bool isUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        uchar low = 0x80, high = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
    }
    return true;
}

// Turns every line break into '\n', in place: the text only ever gets shorter.
void normalizeBreaks(QByteArray &bytes)
{
    char *const data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        if (data[in] == '\r') {
            data[out++] = '\n';
            if (in + 1 < size && data[in + 1] == '\n')
                ++in;
        } else {
            data[out++] = data[in];
        }
    }
    bytes.truncate(out);
}

qsizetype longestLine(const QByteArray &bytes)
{
    qsizetype longest = 0, start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c == '\0')
            return qMax(longest, i - start); // the text ends here
        if (c == '\r' || c == '\n') {
            longest = qMax(longest, i - start);
            start = i + 1;
        }
    }
    return qMax(longest, size - start);
}

// Tells texts apart: BLAKE2b, which digests a 10 MB message in a few dozen milliseconds.
constexpr QCryptographicHash::Algorithm digestAlgorithm = QCryptographicHash::Blake2b_256;

QByteArray digest(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, digestAlgorithm);
}

// Unbuffered, so that every write reaches the file at once and a failing one (a full
// disk) is seen: QSaveFile overlooks a failure of the last buffered write at commit() and
// would put the cut file in place of the old one.
constexpr QIODevice::OpenMode safeWriteMode = QIODevice::WriteOnly | QIODevice::Unbuffered;

enum class Opened { Yes, Missing, Refused };

// Opens a regular file for reading without waiting on it: opening a FIFO for reading
// would wait for a writer, a device may never end.
Opened openRegular(const QString &path, QFile &file, qint64 &size)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Opened::Missing : Opened::Refused;
    struct stat st = {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Opened::Refused;
    }
    size = st.st_size;
    return Opened::Yes;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return Opened::Missing;
    file.setFileName(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return Opened::Refused;
    size = file.size();
    return Opened::Yes;
#endif
}

// The digest of what a file holds now; nothing when it cannot be read.
std::optional<QByteArray> digestOfFile(const QString &path)
{
    QFile file;
    qint64 size = 0;
    if (openRegular(path, file, size) != Opened::Yes)
        return std::nullopt;
    QCryptographicHash hash(digestAlgorithm);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

// Copies a file to target the safe way, a block at a time, with the file's permissions.
bool copySafely(const QString &source, const QString &target)
{
    QFile in;
    qint64 size = 0;
    if (openRegular(source, in, size) != Opened::Yes)
        return false;
    QSaveFile out(target);
    if (!out.open(safeWriteMode))
        return false;
    out.setPermissions(QFileInfo(source).permissions());
    QByteArray block(qsizetype(64) * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    return out.commit();
}

// A file of the state folder for the message file at path, named after its full path.
QString stateFileFor(const QString &path, const char *kind)
{
    const QString folder = recoveryFolder();
    if (folder.isEmpty())
        return {};
    const QFileInfo info(path);
    QString key = info.canonicalFilePath();
    if (key.isEmpty())
        key = info.absoluteFilePath();
    return folder + u'/' + QLatin1String(kind)
           + QString::fromLatin1(digest(QFile::encodeName(key)).toHex().left(32))
           + QStringLiteral(".msg");
}

// The folder of recovery files and backups, private to the user.
bool makeStateFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir())
        return true;
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

// Overwrites the file in place once the recovery file holds the whole new text.
bool writeInPlace(const QString &path, const QByteArray &bytes)
{
    const QString recovery = recoveryFileFor(path);
    if (recovery.isEmpty())
        return false;
    if (!makeStateFolder(QFileInfo(recovery).path()))
        return false;
    {
        QSaveFile saved(recovery);
        if (!saved.open(safeWriteMode))
            return false;
        saved.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        if (saved.write(bytes) != bytes.size() || !saved.commit())
            return false;
    }
#ifdef Q_OS_UNIX
    // Opened for writing only (the file may not be readable) and without truncating.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        QFile::remove(recovery);
        return false;
    }
    struct stat st = {};
    bool written = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? n : 0;
    }
    written = written && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        QFile::remove(recovery);
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.resize(bytes.size())
                         && file.flush();
    file.close();
#endif
    // After a failure the file may be cut short: the recovery file stays and gives the
    // text back at the next start.
    if (written)
        QFile::remove(recovery);
    return written;
}

} // namespace

MessageText decodeMessage(QByteArray bytes, TextEncoding plain)
{
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    normalizeBreaks(bytes);
    if (isAscii(bytes))
        return {QString::fromLatin1(bytes), plain};
    if (isUtf8(bytes)) {
        // The byte-order mark stays a character of the text, so it is written back.
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom
                                                           | QStringConverter::Flag::Stateless);
        return {decoder.decode(bytes), TextEncoding::Utf8};
    }
    QString text(bytes.size(), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : std::as_const(bytes)) {
        const auto b = uchar(c);
        *out++ = b >= 0x80 && b <= 0x9F ? cp1252High[b - 0x80] : char16_t(b);
    }
    return {text, TextEncoding::Windows1252};
}

QByteArray encodeMessage(const QString &text, TextEncoding encoding)
{
    const qsizetype breaks = text.count(u'\n');
    QByteArray out;
    if (encoding == TextEncoding::Windows1252) {
        out.reserve(text.size() + breaks);
        for (const QChar c : text) {
            const int b = cp1252Byte(c.unicode());
            if (b < 0) {
                out.clear();
                return encodeMessage(text, TextEncoding::Utf8);
            }
            if (b == '\n')
                out += '\r';
            out += char(b);
        }
        return out;
    }
    const QByteArray bytes = text.toUtf8();
    out.reserve(bytes.size() + breaks);
    for (const char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

ReadResult readMessageFile(const QString &path)
{
    QFile file;
    qint64 size = 0;
    switch (openRegular(path, file, size)) {
    case Opened::Missing:
        return {ReadStatus::Missing, {}};
    case Opened::Refused:
        return {ReadStatus::Refused, {}};
    case Opened::Yes:
        break;
    }
    if (size > maxMessageFileBytes)
        return {ReadStatus::Refused, {}};
    // Read to the end, which may differ from the size seen at opening, but never past the
    // limit: one byte more than it says the file is too large.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (total == bytes.size()) {
            if (total > maxMessageFileBytes)
                return {ReadStatus::Refused, {}};
            bytes.resize(qMin(total * 2, maxMessageFileBytes + 1));
        }
        const qint64 n = file.read(bytes.data() + total, bytes.size() - total);
        if (n < 0)
            return {ReadStatus::Refused, {}};
        if (n == 0)
            break;
        total += n;
    }
    bytes.truncate(total);
    if (longestLine(bytes) > maxMessageFileLineBytes)
        return {ReadStatus::Refused, {}};
    return {ReadStatus::Read, bytes};
}

QString recoveryFolder()
{
#ifdef Q_OS_WIN
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/quillo/recovery");
#else
    // A relative XDG_STATE_HOME is invalid and to be ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || QDir::isRelativePath(home))
            return {};
        state = home + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state + QStringLiteral("/quillo"));
#endif
}

QString recoveryFileFor(const QString &path)
{
    return stateFileFor(path, "recovery-");
}

QString backupFileFor(const QString &path)
{
    return stateFileFor(path, "backup-");
}

bool writeMessageFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    // A folder, a FIFO, a device (or a link to one) is not ours to replace.
    if (info.exists() && !info.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(safeWriteMode)) {
        // No temporary file can be made in the folder; the file itself may be writable.
        if (info.exists() && info.isWritable())
            return writeInPlace(path, bytes);
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

MessageFile::MessageFile(QString name) : m_name(std::move(name)) {}

ReadResult MessageFile::load()
{
    ReadResult file = readMessageFile(m_name);
    m_recovered = false;
    const QString recovery = recoveryFileFor(m_name);
    if (!recovery.isEmpty() && QFileInfo::exists(recovery)) {
        ReadResult saved = readMessageFile(recovery);
        if (saved.status == ReadStatus::Read) {
            if (file.status == ReadStatus::Read && file.bytes == saved.bytes) {
                QFile::remove(recovery); // that save got to its end
            } else {
                m_seen.reset();
                m_unread = false;
                m_recovered = true;
                return saved;
            }
        }
    }
    m_seen = file.status == ReadStatus::Read ? std::optional(digest(file.bytes)) : std::nullopt;
    m_unread = file.status == ReadStatus::Refused;
    return file;
}

bool MessageFile::holdsUnreadFile() const
{
    return m_unread && QFileInfo(m_name).exists();
}

bool MessageFile::keepBackup() const
{
    if (copySafely(m_name, backupName()))
        return true;
    const QString fallback = backupFileFor(m_name);
    return !fallback.isEmpty() && makeStateFolder(QFileInfo(fallback).path())
           && copySafely(m_name, fallback);
}

bool MessageFile::save(const QByteArray &bytes)
{
    const QFileInfo info(m_name);
    if (info.exists() && !info.isFile())
        return false;
    if (info.exists()) {
        const std::optional<QByteArray> now = digestOfFile(m_name);
        // Bytes nobody can read cannot be kept either; unreadable files are only replaced
        // with a text the user wrote (see holdsUnreadFile()).
        if (now && now != m_seen && *now != digest(bytes) && !keepBackup())
            return false;
    }
    const QString recovery = recoveryFileFor(m_name);
    if (!writeMessageFile(m_name, bytes))
        return false;
    // A recovery file left from an earlier unfinished save is out of date now.
    if (!recovery.isEmpty())
        QFile::remove(recovery);
    m_seen = digest(bytes);
    m_unread = false;
    m_recovered = false;
    return true;
}

} // namespace quillo
