#include "CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252 at 0x80..0x9F; the other bytes are Latin-1. The five bytes the code page leaves
// undefined map to the C1 controls of the same number, as Windows converts them, so every byte
// string survives a decode and encode. Also serves as the fallback when the Qt build cannot
// convert a code page (a Qt without ICU knows only the Unicode forms and Latin-1).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString decodeCp1252(std::string_view bytes)
{
    QString out;
    out.reserve(qsizetype(bytes.size()));
    for (unsigned char c : bytes)
        out.append(c >= 0x80 && c < 0xA0 ? QChar(kCp1252High[c - 0x80]) : QChar(c));
    return out;
}

std::optional<std::string> encodeCp1252(const QString &text)
{
    std::string out;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        int found = -1;
        for (int i = 0; i < 32 && found < 0; ++i)
            if (kCp1252High[i] == u)
                found = i;
        if (found < 0)
            return std::nullopt;
        out.push_back(static_cast<char>(0x80 + found));
    }
    return out;
}

bool isCp1252(const char *name) { return QByteArrayView(name) == "windows-1252"; }

} // namespace

const char *CodePageNameOf(uint8_t charset)
{
    switch (charset) {
    case SHIFTJIS_CHARSET:
        return "windows-31j"; // Microsoft's Shift-JIS, code page 932
    case HANGEUL_CHARSET:
        return "windows-949"; // EUC-KR with the unified Hangul extension
    case GB2312_CHARSET:
        return "windows-936"; // GBK
    case CHINESEBIG5_CHARSET:
        return "windows-950"; // Big5
    case GREEK_CHARSET:
        return "windows-1253";
    case TURKISH_CHARSET:
        return "windows-1254";
    case VIETNAMESE_CHARSET:
        return "windows-1258";
    case HEBREW_CHARSET:
        return "windows-1255";
    case ARABIC_CHARSET:
        return "windows-1256";
    case BALTIC_CHARSET:
        return "windows-1257";
    case RUSSIAN_CHARSET:
        return "windows-1251";
    case THAI_CHARSET:
        return "windows-874";
    case EASTEUROPE_CHARSET:
        return "windows-1250";
    case MAC_CHARSET:
        return "macintosh";
    case OEM_CHARSET:
        return "ibm-437";
    default: // ANSI, DEFAULT, SYMBOL and anything unknown
        return "windows-1252";
    }
}

QString DecodeCharsetText(std::string_view bytes, uint8_t charset)
{
    const char *name = CodePageNameOf(charset);
    if (!isCp1252(name)) {
        QStringDecoder decoder(name);
        if (decoder.isValid())
            return decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
    return decodeCp1252(bytes);
}

std::optional<std::string> EncodeCharsetText(const QString &text, uint8_t charset)
{
    const char *name = CodePageNameOf(charset);
    if (!isCp1252(name)) {
        QStringEncoder encoder(name);
        if (encoder.isValid()) {
            const QByteArray bytes = encoder(text);
            if (encoder.hasError())
                return std::nullopt;
            return bytes.toStdString();
        }
    }
    return encodeCp1252(text);
}
