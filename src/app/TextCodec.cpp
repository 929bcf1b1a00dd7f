/*
 * Decodes package text by mapping a Windows character set number to a Qt decoder name. If Qt has
 * no converter for that name, it falls back to Windows-1252, and then to Latin-1 if even that
 * converter is missing. Latin-1 maps every byte to one character, so decoding never fails
 * outright.
 */
#include "TextCodec.h"

#include <QStringDecoder>

const char *CodePageForCharset(uint8_t charset)
{
    switch (charset) {
    case 128: return "Shift_JIS";     // SHIFTJIS_CHARSET
    case 129: return "windows-949";   // HANGEUL_CHARSET
    case 130: return "windows-1361";  // JOHAB_CHARSET
    case 134: return "GBK";           // GB2312_CHARSET
    case 136: return "Big5";          // CHINESEBIG5_CHARSET
    case 161: return "windows-1253";  // GREEK_CHARSET
    case 162: return "windows-1254";  // TURKISH_CHARSET
    case 163: return "windows-1258";  // VIETNAMESE_CHARSET
    case 177: return "windows-1255";  // HEBREW_CHARSET
    case 178: return "windows-1256";  // ARABIC_CHARSET
    case 186: return "windows-1257";  // BALTIC_CHARSET
    case 204: return "windows-1251";  // RUSSIAN_CHARSET
    case 222: return "windows-874";   // THAI_CHARSET
    case 238: return "windows-1250";  // EASTEUROPE_CHARSET
    default: return "windows-1252";   // ANSI, DEFAULT, SYMBOL, OEM and the rest
    }
}

QString DecodePackageText(const std::string &bytes, uint8_t charset)
{
    const QByteArray data(bytes.data(), qsizetype(bytes.size()));
    // QStringDecoder is invalid when the Qt build has no converter for the name; the retries below
    // keep the result from being empty for such builds.
    QStringDecoder decoder(CodePageForCharset(charset));
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    if (!decoder.isValid())
        return QString::fromLatin1(data);
    return decoder.decode(data);
}
