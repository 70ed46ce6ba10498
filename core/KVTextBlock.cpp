/*
 * Packs a list of texts into one heap block and reads them back. The setters (Assign,
 * AssignWin1251, Set) compute a TLayout from the texts' count and total length, allocate exactly
 * Size() bytes, copy the characters and write the header and ends last. Readers rebuild the layout
 * from the header, and SpanOf turns an index into a pointer and length that Text, Size,
 * Win1251Bytes and UseText decode. A null block stands for zero texts, which Count and SpanOf
 * check first.
 */
#include "core/KVTextBlock.h"

#include "platform/sys/Win1251.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <new>

// The block: a 4-byte header (flags, number of texts, 2 unused bytes), then the end of each
// text counted in characters from the start of the characters (16-bit, or 32-bit when the
// texts together are too long for that), then the characters of all texts one after another.

namespace {

constexpr std::uint8_t kWideChars = 1; // characters in UTF-16, not Windows-1251
constexpr std::uint8_t kWideEnds = 2;  // ends in 32 bits
constexpr std::size_t kHeader = 4;

// Sizes derived from flags, count and total: three narrow texts of 2, 0 and 3 characters give ends
// 2, 2, 5, CharsOffset 4 + 2·3 = 10 and Size 10 + 5 = 15 bytes.
struct TLayout {
    std::uint8_t Flags = 0;
    int Count = 0;
    qsizetype Total = 0; // characters of all texts

    std::size_t EndSize() const { return Flags & kWideEnds ? 4 : 2; }
    std::size_t CharSize() const { return Flags & kWideChars ? 2 : 1; }
    std::size_t CharsOffset() const { return kHeader + EndSize() * static_cast<std::size_t>(Count); }
    std::size_t Size() const { return CharsOffset() + CharSize() * static_cast<std::size_t>(Total); }
};

// Reads only flags and count; Total stays 0 until a caller fills it from the last end, which
// Size() needs.
TLayout LayoutOf(const std::byte* ABlock) {
    TLayout layout;
    layout.Flags = static_cast<std::uint8_t>(ABlock[0]);
    layout.Count = static_cast<std::uint8_t>(ABlock[1]);
    return layout;
}

// Ends are copied byte-wise in host byte order; end AIndex is the offset just past text AIndex, so
// that text starts at end AIndex - 1, or at 0 for the first.
qsizetype EndOf(const std::byte* ABlock, const TLayout& ALayout, int AIndex) {
    const std::byte* at = ABlock + kHeader + ALayout.EndSize() * static_cast<std::size_t>(AIndex);
    if (ALayout.Flags & kWideEnds) {
        std::uint32_t end;
        std::memcpy(&end, at, sizeof end);
        return end;
    }
    std::uint16_t end;
    std::memcpy(&end, at, sizeof end);
    return end;
}

void SetEnd(std::byte* ABlock, const TLayout& ALayout, int AIndex, qsizetype AEnd) {
    std::byte* at = ABlock + kHeader + ALayout.EndSize() * static_cast<std::size_t>(AIndex);
    if (ALayout.Flags & kWideEnds) {
        const auto end = static_cast<std::uint32_t>(AEnd);
        std::memcpy(at, &end, sizeof end);
    } else {
        // The 16-bit form is used only when LayoutOf found a total of at most 0xFFFF, so every end
        // fits.
        const auto end = static_cast<std::uint16_t>(AEnd);
        std::memcpy(at, &end, sizeof end);
    }
}

// The layout of ATexts (their number and length) before their characters are written.
template <typename TView> TLayout LayoutOf(std::span<const TView> ATexts) {
    TLayout layout;
    // Texts past the 255th are dropped, since the count must fit in one header byte.
    layout.Count = static_cast<int>(std::min<std::size_t>(ATexts.size(), 255));
    for (int i = 0; i < layout.Count; ++i)
        layout.Total += ATexts[static_cast<std::size_t>(i)].size();
    // For example, 70,000 characters in all exceed 0xFFFF and switch every end to 32 bits.
    if (layout.Total > 0xFFFF)
        layout.Flags |= kWideEnds;
    return layout;
}

// Writes the header and the end of each of ATexts into ABlock.
template <typename TView>
void WriteHeader(std::byte* ABlock, const TLayout& ALayout, std::span<const TView> ATexts) {
    ABlock[0] = static_cast<std::byte>(ALayout.Flags);
    ABlock[1] = static_cast<std::byte>(ALayout.Count);
    ABlock[2] = ABlock[3] = std::byte{0};
    qsizetype end = 0;
    for (int i = 0; i < ALayout.Count; ++i) {
        end += ATexts[static_cast<std::size_t>(i)].size();
        SetEnd(ABlock, ALayout, i, end);
    }
}

// Raw memory from ::operator new, given back by TFree through the matching ::operator delete.
std::byte* Allocate(std::size_t ASize) {
    return static_cast<std::byte*>(::operator new(ASize));
}

} // namespace

void TKVTextBlock::TFree::operator()(std::byte* ABlock) const noexcept {
    ::operator delete(ABlock);
}

TKVTextBlock::TKVTextBlock(const TKVTextBlock& AOther) {
    if (AOther.FBlock) {
        // The block does not store its own size, so it is rebuilt from the header and the last
        // end.
        const std::size_t size = AOther.BlockSize();
        FBlock.reset(Allocate(size));
        std::memcpy(FBlock.get(), AOther.FBlock.get(), size);
    }
}

TKVTextBlock& TKVTextBlock::operator=(const TKVTextBlock& AOther) {
    // Copies into a temporary and moves it in, so a failing allocation leaves this block as it
    // was.
    if (this != &AOther)
        *this = TKVTextBlock(AOther);
    return *this;
}

std::size_t TKVTextBlock::BlockSize() const {
    TLayout layout = LayoutOf(FBlock.get());
    layout.Total = layout.Count > 0 ? EndOf(FBlock.get(), layout, layout.Count - 1) : 0;
    return layout.Size();
}

void TKVTextBlock::Assign(std::span<const QStringView> ATexts) {
    TLayout layout = LayoutOf(ATexts);
    // An all-empty list keeps no block, so Count() then answers 0 whatever ATexts.size() was.
    if (layout.Total == 0) {
        FBlock.reset();
        return;
    }
    // Single bytes first; a character without a Windows-1251 byte turns the block to UTF-16.
    std::unique_ptr<std::byte[], TFree> block(Allocate(layout.Size()));
    char* bytes = reinterpret_cast<char*>(block.get() + layout.CharsOffset());
    for (int i = 0; i < layout.Count && !(layout.Flags & kWideChars); ++i) {
        const QStringView text = ATexts[static_cast<std::size_t>(i)];
        // A result of 0 or more sets kWideChars, which also ends this loop, so later texts are not
        // written in this pass.
        if (EncodeWin1251(text, bytes) >= 0)
            layout.Flags |= kWideChars;
        bytes += text.size();
    }
    if (layout.Flags & kWideChars) {
        // The first block was sized at one byte per character; with kWideChars set, Size() doubles
        // the character room, so a new block replaces it and every text is copied again as UTF-16.
        block.reset(Allocate(layout.Size()));
        auto* chars = reinterpret_cast<char16_t*>(block.get() + layout.CharsOffset());
        for (int i = 0; i < layout.Count; ++i) {
            const QStringView text = ATexts[static_cast<std::size_t>(i)];
            std::copy_n(text.utf16(), text.size(), chars);
            chars += text.size();
        }
    }
    // The header is written last, once the flags are final.
    WriteHeader(block.get(), layout, ATexts);
    FBlock = std::move(block);
}

void TKVTextBlock::AssignWin1251(std::span<const QByteArrayView> ATexts) {
    const TLayout layout = LayoutOf(ATexts);
    if (layout.Total == 0) {
        FBlock.reset();
        return;
    }
    std::unique_ptr<std::byte[], TFree> block(Allocate(layout.Size()));
    char* bytes = reinterpret_cast<char*>(block.get() + layout.CharsOffset());
    // Only the first Count views are copied, matching the 255-text limit.
    for (const QByteArrayView text : ATexts.first(static_cast<std::size_t>(layout.Count))) {
        // memcpy is skipped for empty views, whose data pointer may be null.
        if (!text.isEmpty())
            std::memcpy(bytes, text.data(), static_cast<std::size_t>(text.size()));
        bytes += text.size();
    }
    WriteHeader(block.get(), layout, ATexts);
    FBlock = std::move(block);
}

bool TKVTextBlock::Win1251Bytes(int AIndex, QByteArrayView& ABytes) const {
    const TSpan span = SpanOf(AIndex);
    // A missing block or an index out of range gives an empty view and true, since an empty span
    // is never wide.
    ABytes = QByteArrayView();
    if (span.Wide)
        return false;
    if (span.Length > 0)
        ABytes = QByteArrayView(static_cast<const char*>(span.Data), span.Length);
    return true;
}

void TKVTextBlock::Set(int AIndex, QStringView AText, int ACount) {
    // The old texts are read from the old block while the new one is made.
    QVarLengthArray<QString, 8> texts;
    QVarLengthArray<QStringView, 8> views;
    // Text(i) past the current count reads as empty, so Set can also grow the block: Set(2, x, 3)
    // on a one-text block gives its text 0, an empty text and x.
    for (int i = 0; i < ACount; ++i)
        texts.push_back(i == AIndex ? QString() : Text(i));
    // The views are taken only after texts stops growing, since a push_back past 8 entries can
    // move the strings they would point into.
    for (int i = 0; i < ACount; ++i)
        views.push_back(i == AIndex ? AText : QStringView(texts[i]));
    Assign(std::span<const QStringView>(views.constData(), static_cast<std::size_t>(ACount)));
}

int TKVTextBlock::Count() const {
    return FBlock ? LayoutOf(FBlock.get()).Count : 0;
}

TKVTextBlock::TSpan TKVTextBlock::SpanOf(int AIndex) const {
    TSpan span;
    if (!FBlock || AIndex < 0)
        return span;
    const TLayout layout = LayoutOf(FBlock.get());
    if (AIndex >= layout.Count)
        return span;
    const qsizetype start = AIndex == 0 ? 0 : EndOf(FBlock.get(), layout, AIndex - 1);
    span.Length = EndOf(FBlock.get(), layout, AIndex) - start;
    span.Wide = layout.Flags & kWideChars;
    // Data points at the first character, CharSize bytes per character from the start of the
    // characters.
    span.Data = FBlock.get() + layout.CharsOffset() +
                layout.CharSize() * static_cast<std::size_t>(start);
    return span;
}

void TKVTextBlock::Decode(const TSpan& ASpan, char16_t* AOut) {
    if (ASpan.Wide)
        std::copy_n(static_cast<const char16_t*>(ASpan.Data), ASpan.Length, AOut);
    else
        DecodeWin1251(static_cast<const char*>(ASpan.Data), ASpan.Length, AOut);
}

qsizetype TKVTextBlock::Size(int AIndex) const {
    return SpanOf(AIndex).Length;
}

QString TKVTextBlock::Text(int AIndex) const {
    const TSpan span = SpanOf(AIndex);
    // An empty or missing text gives a null QString.
    if (span.Length == 0)
        return QString();
    // Left uninitialised because Decode writes all span.Length characters.
    QString text(span.Length, Qt::Uninitialized);
    Decode(span, reinterpret_cast<char16_t*>(text.data()));
    return text;
}
