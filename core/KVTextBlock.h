#pragma once

// TKVTextBlock: the texts of one record kept in a single heap block, so that a list of many
// records pays one allocation per record for all its texts instead of one per text.
//
// The texts are numbered from 0; a block made for N texts (at most 255) answers for texts 0 to
// N - 1, and any other number reads as an empty text. A block whose texts are all empty holds no memory.
// The characters are kept as Windows-1251 bytes when every character of every text has one
// (always so for texts read from the database, whose character set it is), otherwise as
// UTF-16; readers get the same text back either way.
//
// Text() makes a QString. UseText() lends a text to a function without a heap allocation
// (short texts are decoded on the stack): the function must not keep the string it is given.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

class TKVTextBlock {
public:
    TKVTextBlock() noexcept = default;
    TKVTextBlock(std::initializer_list<QStringView> ATexts) { Assign(ATexts); }
    TKVTextBlock(const TKVTextBlock& AOther);
    TKVTextBlock& operator=(const TKVTextBlock& AOther);
    TKVTextBlock(TKVTextBlock&&) noexcept = default;
    TKVTextBlock& operator=(TKVTextBlock&&) noexcept = default;

    // Replaces every text: the block then holds ATexts.size() texts.
    void Assign(std::span<const QStringView> ATexts);
    void Assign(std::initializer_list<QStringView> ATexts) {
        Assign(std::span<const QStringView>(ATexts.begin(), ATexts.size()));
    }
    // Replaces every text with Windows-1251 bytes, taken as they are.
    void AssignWin1251(std::span<const QByteArrayView> ATexts);
    // Replaces text AIndex of a block of ACount texts (ACount > AIndex); the others stay.
    void Set(int AIndex, QStringView AText, int ACount);

    // The number of texts held; 0 while every text is empty.
    int Count() const;
    qsizetype Size(int AIndex) const;
    bool IsEmpty(int AIndex) const { return Size(AIndex) == 0; }
    QString Text(int AIndex) const;
    // Text AIndex as Windows-1251 bytes, valid until the block changes; false when the block
    // keeps its texts in UTF-16.
    bool Win1251Bytes(int AIndex, QByteArrayView& ABytes) const;

    // Calls AUse with text AIndex as a const QString& that lives only for the call, and
    // returns what AUse returns.
    template <typename TUse> decltype(auto) UseText(int AIndex, TUse&& AUse) const {
        const TSpan span = SpanOf(AIndex);
        if (span.Wide || span.Length == 0)
            return AUse(static_cast<const QString&>(
                QString::fromRawData(reinterpret_cast<const QChar*>(span.Data), span.Length)));
        if (span.Length <= kStackChars) {
            char16_t buffer[kStackChars];
            Decode(span, buffer);
            return AUse(static_cast<const QString&>(
                QString::fromRawData(reinterpret_cast<const QChar*>(buffer), span.Length)));
        }
        return AUse(static_cast<const QString&>(Text(AIndex)));
    }

private:
    static constexpr qsizetype kStackChars = 256;

    // Where a text lies: Length characters from Data, UTF-16 when Wide, else single bytes.
    struct TSpan {
        const void* Data = nullptr;
        qsizetype Length = 0;
        bool Wide = false;
    };
    TSpan SpanOf(int AIndex) const;
    static void Decode(const TSpan& ASpan, char16_t* AOut);
    std::size_t BlockSize() const;

    struct TFree {
        void operator()(std::byte* ABlock) const noexcept;
    };
    std::unique_ptr<std::byte[], TFree> FBlock;
};
