// SPDX-FileCopyrightText: 2026 The Quillo developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messagecodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <utility>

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

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
}

// Well-formed UTF-8 as the standard defines it: no overlong forms, no surrogates,
// nothing above U+10FFFF, no sequence cut short.
bool isUtf8(QByteArrayView bytes)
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
template <typename Text, typename Unit>
void normalizeBreaks(Text &text, Unit *data)
{
    const qsizetype size = text.size();
    qsizetype out = 0;
    for (qsizetype in = 0; in < size; ++in) {
        if (data[in] == Unit('\r')) {
            data[out++] = Unit('\n');
            if (in + 1 < size && data[in + 1] == Unit('\n'))
                ++in;
        } else {
            data[out++] = data[in];
        }
    }
    text.truncate(out);
}

struct Wide {
    TextEncoding encoding;
    QStringConverter::Encoding converter;
    QByteArrayView mark;
    int unit; // bytes per code unit
    bool bigEndian;
};

// UTF-32 first: its little-endian mark begins with UTF-16's.
const std::array<Wide, 4> wideEncodings = {{
    {TextEncoding::Utf32LE, QStringConverter::Utf32LE, QByteArrayView("\xFF\xFE\0\0", 4), 4, false},
    {TextEncoding::Utf32BE, QStringConverter::Utf32BE, QByteArrayView("\0\0\xFE\xFF", 4), 4, true},
    {TextEncoding::Utf16LE, QStringConverter::Utf16LE, QByteArrayView("\xFF\xFE", 2), 2, false},
    {TextEncoding::Utf16BE, QStringConverter::Utf16BE, QByteArrayView("\xFE\xFF", 2), 2, true},
}};

const Wide *wideFor(TextEncoding encoding)
{
    for (const Wide &wide : wideEncodings) {
        if (wide.encoding == encoding)
            return &wide;
    }
    return nullptr;
}

// Bytes that open with a wide mark and decode without an error in that encoding.
const Wide *wideOf(const QByteArray &bytes, QString *text = nullptr)
{
    for (const Wide &wide : wideEncodings) {
        if (!bytes.startsWith(wide.mark) || bytes.size() % wide.unit != 0)
            continue;
        // The decoder drops the mark. It lets some ill-formed units through (UTF-32 above
        // U+10FFFF) as replacement characters, so well formed means: encoded again, the same.
        QStringDecoder decoder(wide.converter, QStringConverter::Flag::Stateless);
        QString decoded = decoder.decode(bytes);
        if (decoder.hasError())
            continue;
        QStringEncoder encoder(wide.converter, QStringConverter::Flag::WriteBom | QStringConverter::Flag::Stateless);
        if (QByteArray(encoder.encode(decoded)) != bytes)
            continue;
        if (text)
            *text = std::move(decoded);
        return &wide;
    }
    return nullptr;
}

} // namespace

TextEncoding wideEncodingOf(const QByteArray &bytes)
{
    const Wide *wide = wideOf(bytes);
    return wide ? wide->encoding : TextEncoding::Utf8;
}

bool isWide(TextEncoding encoding)
{
    return wideFor(encoding) != nullptr;
}

TextEncoding encodingOf(const QByteArray &bytes, TextEncoding plain)
{
    if (const Wide *wide = wideOf(bytes))
        return wide->encoding;
    QByteArrayView view(bytes);
    const qsizetype zero = view.indexOf('\0');
    if (zero >= 0)
        view = view.first(zero);
    if (isAscii(view))
        return plain;
    return isUtf8(view) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

MessageText decodeMessage(const QByteArray &bytes, TextEncoding plain)
{
    QString text;
    TextEncoding encoding = plain;
    if (const Wide *wide = wideOf(bytes, &text)) {
        encoding = wide->encoding;
        const qsizetype zero = text.indexOf(QChar(0));
        if (zero >= 0)
            text.truncate(zero);
    } else {
        // The bytes are read where they are, not copied: a large file's text is twice its
        // size already. Line breaks are single bytes in all three encodings, so they are
        // made uniform in the text afterwards.
        QByteArrayView view(bytes);
        const qsizetype zero = view.indexOf('\0');
        if (zero >= 0)
            view = view.first(zero);
        if (isAscii(view)) {
            text = QString::fromLatin1(view);
        } else if (isUtf8(view)) {
            // The byte-order mark stays a character of the text, so it is written back.
            QStringDecoder decoder(QStringConverter::Utf8,
                                   QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
            text = decoder.decode(view);
            encoding = TextEncoding::Utf8;
        } else {
            text = QString(view.size(), Qt::Uninitialized);
            auto *out = reinterpret_cast<char16_t *>(text.data());
            for (const char c : view) {
                const auto b = uchar(c);
                *out++ = b >= 0x80 && b <= 0x9F ? cp1252High[b - 0x80] : char16_t(b);
            }
            encoding = TextEncoding::Windows1252;
        }
    }
    normalizeBreaks(text, reinterpret_cast<char16_t *>(text.data()));
    return {text, encoding};
}

QByteArray encodeMessage(const QString &text, TextEncoding encoding)
{
    const qsizetype breaks = text.count(u'\n');
    if (const Wide *wide = wideFor(encoding)) {
        QString withBreaks = text;
        withBreaks.replace(u'\n', QStringLiteral("\r\n"));
        QStringEncoder encoder(wide->converter, QStringConverter::Flag::WriteBom | QStringConverter::Flag::Stateless);
        return encoder.encode(withBreaks);
    }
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
        // "ÿþ" and "þÿ" at the start are the bytes of a UTF-16 mark, and bytes such as "Ã©"
        // are well-formed UTF-8: either would come back as another text ("é" for "Ã©"), so
        // such a text is kept in UTF-8.
        if (wideOf(out) || (!isAscii(out) && isUtf8(out)))
            return encodeMessage(text, TextEncoding::Utf8);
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

namespace {

// One code unit of a file's bytes in its encoding, `Size` bytes long.
template <int Size, bool BigEndian>
struct Unit {
    static constexpr int size = Size;
    static quint32 at(const uchar *p)
    {
        quint32 value = 0;
        for (int b = 0; b < Size; ++b)
            value |= quint32(p[b]) << (BigEndian ? 8 * (Size - 1 - b) : 8 * b);
        return value;
    }
};

// Calls scan(unit type, first, end) over a file's code units as a message reads them: a
// wide encoding's after its mark, or every byte for UTF-8 and Windows-1252. Each kind of
// unit gets a loop of its own, so that reading bytes stays a plain byte loop.
template <typename Scan>
auto scanUnits(const QByteArray &bytes, Scan scan)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *const end = data + bytes.size();
    const Wide *wide = wideOf(bytes);
    if (!wide)
        return scan(Unit<1, false>(), data, end);
    const uchar *const first = data + wide->mark.size();
    if (wide->unit == 2)
        return wide->bigEndian ? scan(Unit<2, true>(), first, end) : scan(Unit<2, false>(), first, end);
    return wide->bigEndian ? scan(Unit<4, true>(), first, end) : scan(Unit<4, false>(), first, end);
}

} // namespace

qsizetype longestLine(const QByteArray &bytes)
{
    return scanUnits(bytes, [](auto unit, const uchar *first, const uchar *end) {
        using U = decltype(unit);
        qsizetype longest = 0;
        const uchar *start = first;
        for (const uchar *p = first; p < end; p += U::size) {
            const quint32 c = U::at(p);
            if (c == 0)
                return qMax(longest, qsizetype(p - start)); // the text ends here
            if (c == '\r' || c == '\n') {
                longest = qMax(longest, qsizetype(p - start));
                start = p + U::size;
            }
        }
        return qMax(longest, qsizetype(end - start));
    });
}

bool writesBackExactly(const QByteArray &bytes)
{
    // Every byte sequence of the encodings read comes back as it was, a wide one through
    // its mark; what the text changes is a zero character and every line break but CR LF.
    return scanUnits(bytes, [](auto unit, const uchar *first, const uchar *end) {
        using U = decltype(unit);
        quint32 previous = 0;
        for (const uchar *p = first; p < end; p += U::size) {
            const quint32 c = U::at(p);
            if (c == 0)
                return false;
            if (c == '\n' && previous != '\r')
                return false;
            if (previous == '\r' && c != '\n')
                return false;
            previous = c;
        }
        return previous != '\r';
    });
}

} // namespace quillo
