/*
 * Converts text between UTF-16 and the Windows-1251 code page with the file's own tables. The
 * lower 128 bytes stand for themselves and the upper 128 go through kUpperHalf, and encoding uses
 * a reverse table built from kUpperHalf on first use. The encoders report the first character the
 * code page lacks, which ToWin1251 turns into an EConvertError. DecodeUtf8OrWin1251 reads bytes of
 * unknown encoding, trying UTF-8 first.
 */
#include "platform/sys/Win1251.h"

#include "platform/sys/SysUtils.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace {

// Unicode code points of the bytes 0x80..0xFF. 0x98 has no character in the code page and
// maps to U+0098 so that every byte survives a round trip.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, //
};

// Byte of a code point above 0x7F, 0 when the code page has none. Built once.
struct TEncodeTable {
    // Indexed by code point. Its size must exceed every entry of kUpperHalf, or the constructor
    // writes out of bounds; entries never filled stay 0.
    std::array<unsigned char, 0x2200> bytes{};
    TEncodeTable() {
        for (int i = 0; i < 128; ++i)
            bytes[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

unsigned char EncodeChar(char16_t c) {
    static const TEncodeTable table;
    if (c < 0x80)
        return static_cast<unsigned char>(c);
    // Code points past the table, surrogates among them, have no byte, so a character outside the
    // Basic Multilingual Plane fails at its high surrogate.
    if (c >= table.bytes.size())
        return 0;
    return table.bytes[c];
}

} // namespace

void DecodeWin1251(const char* AData, qsizetype ALength, char16_t* AOut) {
    for (qsizetype i = 0; i < ALength; ++i) {
        const auto b = static_cast<unsigned char>(AData[i]);
        // Each byte gives exactly one UTF-16 unit and no byte fails, so AOut needs room for
        // ALength units.
        AOut[i] = b < 0x80 ? char16_t(b) : kUpperHalf[b - 0x80];
    }
}

QString FromWin1251(const char* AData, qsizetype ALength) {
    QString result(ALength, Qt::Uninitialized);
    DecodeWin1251(AData, ALength, reinterpret_cast<char16_t*>(result.data()));
    return result;
}

qsizetype EncodeWin1251(QStringView AText, char* AOut) {
    const char16_t* in = AText.utf16();
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const unsigned char b = EncodeChar(in[i]);
        // EncodeChar gives 0 both for a missing character and for U+0000 itself; only the first is
        // a failure, so a NUL passes as byte 0. The result is the index of the first failing unit,
        // or -1 when every unit was written.
        if (b == 0 && in[i] != 0)
            return i;
        AOut[i] = static_cast<char>(b);
    }
    return -1;
}

namespace {

// The character that starts at APos of AText: a surrogate pair whole.
QString CharAt(QStringView AText, qsizetype APos) {
    const qsizetype length = AText.at(APos).isHighSurrogate() && APos + 1 < AText.size() &&
                                     AText.at(APos + 1).isLowSurrogate()
                                 ? 2
                                 : 1;
    return AText.mid(APos, length).toString();
}

} // namespace

bool TryToWin1251(const QString& AText, QByteArray& AResult, QString* ABadChar) {
    // One byte per UTF-16 unit, so the result is sized to the text before encoding. On failure it
    // is left empty rather than half filled.
    AResult.resize(AText.size());
    const qsizetype bad = EncodeWin1251(AText, AResult.data());
    if (bad < 0)
        return true;
    if (ABadChar)
        *ABadChar = CharAt(AText, bad);
    AResult.clear();
    return false;
}

QString Win1251LackedChar(QStringView AText) {
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const char16_t c = AText.at(i).unicode();
        if (c != 0 && EncodeChar(c) == 0)
            return CharAt(AText, i);
    }
    return QString();
}

QString CharForMessage(const QString& AChar) {
    // A surrogate pair gives its full code point. rightJustified pads to four digits, so 3B1
    // becomes 03B1, and leaves a five-digit code such as 1F600 whole.
    uint code = AChar.isEmpty() ? 0 : AChar.at(0).unicode();
    if (AChar.size() == 2 && AChar.at(0).isHighSurrogate() && AChar.at(1).isLowSurrogate())
        code = QChar::surrogateToUcs4(AChar.at(0), AChar.at(1));
    return QStringLiteral("«%1» (U+%2)")
        .arg(AChar, QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QByteArray ToWin1251(const QString& AText) {
    QByteArray result;
    QString bad;
    if (!TryToWin1251(AText, result, &bad)) {
        // Text over 80 characters is cut to 77 plus "...", 80 in all.
        const QString shown = AText.size() > 80 ? AText.left(77) + QStringLiteral("...") : AText;
        throw EConvertError(QStringLiteral("Символ %1 в тексте «%2» не входит в кодировку "
                                           "Windows-1251: такой текст нельзя сохранить в базе "
                                           "данных.")
                                .arg(CharForMessage(bad), shown));
    }
    return result;
}

qsizetype DecodeUtf8OrWin1251(QByteArrayView AData,
                              const std::function<char16_t*(qsizetype)>& AAllocate,
                              TTextEncoding* AEncoding, bool* AByteOrderMark) {
    const bool byteOrderMark = AData.startsWith("\xEF\xBB\xBF");
    if (byteOrderMark)
        AData = AData.sliced(3);
    if (AByteOrderMark)
        *AByteOrderMark = byteOrderMark;
    // Stateless makes a sequence cut off at the end an error rather than state kept for a later
    // call, so such data falls back to Windows-1251.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Room for the UTF-8 text, at least a character per byte for Windows-1251.
    char16_t* const out =
        AAllocate(std::max(decoder.requiredSpace(AData.size()), AData.size()));
    const qsizetype length =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(out), AData) - reinterpret_cast<QChar*>(out);
    const bool utf8 = !decoder.hasError();
    if (AEncoding)
        *AEncoding = utf8 ? teUtf8 : teWin1251;
    if (utf8)
        return length;
    // On any UTF-8 error the same buffer is overwritten from the start with one character per
    // byte, for which the size requested above leaves room.
    DecodeWin1251(AData.data(), AData.size(), out);
    return AData.size();
}

QString DecodeUtf8OrWin1251(const QByteArray& AData, TTextEncoding* AEncoding,
                            bool* AByteOrderMark) {
    QString text;
    const qsizetype length = DecodeUtf8OrWin1251(
        AData,
        [&](qsizetype ASize) {
            // The string takes the whole allocation here and is truncated to the decoded length
            // afterwards.
            text.resize(ASize);
            return reinterpret_cast<char16_t*>(text.data());
        },
        AEncoding, AByteOrderMark);
    text.truncate(length);
    return text;
}
