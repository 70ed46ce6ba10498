#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Conversion between Unicode text and Windows-1251, the single-byte code page in which the
// program's databases and package files keep their texts.

// Decodes ALength bytes of Windows-1251 text.
QString FromWin1251(const char* AData, qsizetype ALength);
// Decodes ALength bytes of Windows-1251 text into AOut, which holds ALength characters.
void DecodeWin1251(const char* AData, qsizetype ALength, char16_t* AOut);
inline QString FromWin1251(const QByteArray& AData) {
    return FromWin1251(AData.constData(), AData.size());
}

// Encodes AText; raises EConvertError naming the text and the first character that
// Windows-1251 lacks. Nothing is ever replaced silently.
QByteArray ToWin1251(const QString& AText);

// Encodes AText when every character exists in Windows-1251. Returns false otherwise and
// then sets ABadChar to the first character that does not (as Win1251LackedChar gives it).
bool TryToWin1251(const QString& AText, QByteArray& AResult, QString* ABadChar = nullptr);

// The first character of AText that Windows-1251 lacks, as the user sees it: a character
// outside the basic plane (an emoji, say) whole, both halves of its UTF-16 pair. Empty when
// the database can keep every character of AText.
QString Win1251LackedChar(QStringView AText);

// A character named for a message: «c» (U+XXXX), with the code point of the whole character
// (U+1F600 for an emoji, never half of its pair).
QString CharForMessage(const QString& AChar);

// Encodes AText into AOut, which holds AText.size() bytes. Returns the position of the first
// character that Windows-1251 lacks (AOut then holds the bytes before it), or -1 when every
// character was encoded.
qsizetype EncodeWin1251(QStringView AText, char* AOut);

// The encodings of a text file that people edit.
enum TTextEncoding { teUtf8, teWin1251 };

// Decodes the bytes of a text file that people edit: UTF-8 (a byte-order mark is dropped), or
// Windows-1251 when the bytes are not valid UTF-8, so that a file written on another system
// still reads. AEncoding, when given, receives the encoding read, and AByteOrderMark whether
// a UTF-8 byte-order mark led the bytes.
QString DecodeUtf8OrWin1251(const QByteArray& AData, TTextEncoding* AEncoding = nullptr,
                            bool* AByteOrderMark = nullptr);
// The same into memory of the caller's: AAllocate is called once with the number of characters
// the text may take and returns room for them; returns the number of characters written.
qsizetype DecodeUtf8OrWin1251(QByteArrayView AData,
                              const std::function<char16_t*(qsizetype)>& AAllocate,
                              TTextEncoding* AEncoding = nullptr, bool* AByteOrderMark = nullptr);
