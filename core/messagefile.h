#pragma once
#include <QByteArray>
#include <QString>

#include <optional>

namespace quillo {

// The message file carries no encoding marker. Text that is valid UTF-8 is read as
// such; anything else is read as Windows-1252, the 8-bit code page such files come
// from. Its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control
// characters of the same number, so that every byte comes back unchanged.
enum class TextEncoding { Utf8, Windows1252 };

struct MessageText {
    QString text; // lines separated by '\n'
    TextEncoding encoding = TextEncoding::Utf8;
};

// File bytes to editor text: CR LF, lone LF and lone CR each become one line break
// (so LF CR is two), and the text ends at the first zero byte. Text of ASCII alone reads
// the same either way and keeps `plain`, the encoding of the system's new files.
MessageText decodeMessage(QByteArray bytes, TextEncoding plain = TextEncoding::Utf8);

// Editor text to file bytes: lines joined by CR LF, no byte-order mark. Windows-1252
// text stays Windows-1252 as long as every character has a byte there; otherwise UTF-8.
QByteArray encodeMessage(const QString &text, TextEncoding encoding);

// The most a message file may hold to be read. Measured with the editor of the main window
// (bench_forms, editorWithLargeTexts): 10 MB of ordinary lines shows within a second, and a
// firing, which copies the text into the message window, takes about a second; 50 MB takes
// 2-3 s to show, 4.5 s to fire (the program stands still meanwhile) and 740 MB of memory,
// 100 MB 4-5 s, 7.5 s and 1.45 GB.
constexpr qint64 maxMessageFileBytes = qint64(10) * 1024 * 1024;
// The longest line read. The editor lays a line out whole at every keystroke in it: a
// 128 KiB line costs up to about 70 ms a key, a 512 KiB line up to 260 ms, a 1 MiB line up
// to 800 ms and a second to show, a 10 MB line most of a minute.
constexpr qint64 maxMessageFileLineBytes = qint64(128) * 1024;

enum class ReadStatus {
    Read,
    Missing, // no file of that name
    Refused, // there is one, but it could not be read or is not a text to read
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    QByteArray bytes;
};

// Reads a whole message file. Only a regular file is read, and it is opened without
// waiting, so a FIFO, a device or a socket is refused at once; so is a file larger than
// maxMessageFileBytes or with a line longer than maxMessageFileLineBytes. Reading takes
// no more memory than the file's size.
ReadResult readMessageFile(const QString &path);

// The folder where a save that must overwrite the file in place first keeps the whole
// new text: $XDG_STATE_HOME/quillo, by default ~/.local/state/quillo. Empty when there
// is no home to put it in.
QString recoveryFolder();
// The recovery file for the message file at path, named after its full path, so that
// message files of different folders never share one.
QString recoveryFileFor(const QString &path);
// Where MessageFile keeps the backup of the file at path when its own folder allows no
// new file: beside its recovery file.
QString backupFileFor(const QString &path);

// Replaces the file's contents with bytes; false when that failed. Permissions and
// symbolic links are kept; anything but a regular file (or no file) is never written.
// - Ordinarily the new text goes to a temporary file beside the old one, which then
//   takes its place: a failure at any point, a crash included, leaves the earlier file
//   exactly as it was (a crash may leave the temporary file behind).
// - Where the folder allows no new file but the file itself is writable, the whole new
//   text is first saved to recoveryFileFor(path); only then is the file overwritten in
//   place, and the recovery file is removed once that has finished. A failure or a crash
//   during the overwrite can leave the file cut short, but the recovery file then holds
//   the whole new text and MessageFile::load() gives it back. Without a recovery file
//   nothing is overwritten.
bool writeMessageFile(const QString &path, const QByteArray &bytes);

// The message file as one running copy of the program sees it. Several copies may
// share one file, and the last save decides what it holds; but bytes this copy never saw
// (another copy's save, a change by hand) are kept in the backup first.
class MessageFile {
public:
    // A relative name is resolved against the working directory of each load and save.
    explicit MessageFile(QString name);

    QString name() const { return m_name; }
    QString backupName() const { return m_name + QStringLiteral(".bak"); }

    // Reads the file. When an in-place save of it never finished, gives the whole text of
    // that save instead, from the recovery file, and recovered() is true; what the file
    // itself holds then counts as never seen.
    ReadResult load();
    bool recovered() const { return m_recovered; }

    // True while the file exists but the last load could not read it, and no save of this
    // copy has replaced it since.
    bool holdsUnreadFile() const;

    // Writes bytes as writeMessageFile() does. When the file holds bytes this copy never
    // saw (neither loaded nor saved them) and they differ from bytes, they are first
    // kept in backupName(), written the same safe way and replacing an older backup; where
    // that cannot be written (the folder allows no new file), in backupFileFor(name()).
    // If they cannot be kept at all, the save fails and nothing is changed.
    bool save(const QByteArray &bytes);

private:
    bool keepBackup() const;

    QString m_name;
    std::optional<QByteArray> m_seen; // digest of the bytes last loaded or saved
    bool m_unread = false;
    bool m_recovered = false;
};

} // namespace quillo
