/*
 * Keeps log lines packed into blocks of kLinesPerBlock lines, each line ending with a line feed.
 * Add splits text into lines, and AddLine encodes each into the last block: Windows-1251 while
 * every character fits, otherwise UTF-8 for that block alone. Line finds a line's block by
 * division and its start by scanning line feeds, resuming from the cached previous lookup. Line
 * then decodes by the block's encoding.
 */
#include "core/KVLogLines.h"

#include "platform/sys/Win1251.h"

#include <QVarLengthArray>

#include <cstring>

void TKVLogLines::Add(const QString& AText) {
    QStringView rest(AText);
    for (;;) {
        qsizetype end = 0;
        while (end < rest.size() && rest[end] != u'\r' && rest[end] != u'\n')
            ++end;
        // Each piece is added, so text ending in a break adds an empty last line. For example,
        // "a\r\nb" gives "a", skips 2, then gives "b".
        AddLine(rest.left(end));
        if (end == rest.size())
            return;
        // CR LF is one break.
        const qsizetype breakLength =
            rest[end] == u'\r' && end + 1 < rest.size() && rest[end + 1] == u'\n' ? 2 : 1;
        rest = rest.mid(end + breakLength);
    }
}

void TKVLogLines::AddLine(QStringView ALine) {
    if (FCount % kLinesPerBlock == 0) {
        FBlocks.emplace_back();
        // Most blocks of a long log hold lines of some 60 characters.
        if (FBlocks.size() > 1)
            FBlocks.back().Bytes.reserve(FBlocks[FBlocks.size() - 2].Bytes.size());
    }
    TBlock& block = FBlocks.back();
    std::vector<char>& bytes = block.Bytes;
    const std::size_t start = bytes.size();
    if (!block.Utf8) {
        bytes.resize(start + static_cast<std::size_t>(ALine.size()) + 1);
        // One byte per character plus the feed. A negative result means every character fit.
        if (EncodeWin1251(ALine, bytes.data() + start) < 0) {
            bytes.back() = '\n';
        } else {
            // A character Windows-1251 lacks: the block turns to UTF-8, its lines with it.
            bytes.resize(start);
            std::vector<char> utf8;
            utf8.reserve(bytes.size() * 2);
            for (qsizetype i = 0, lineStart = 0; i < static_cast<qsizetype>(bytes.size()); ++i) {
                if (bytes[static_cast<std::size_t>(i)] != '\n')
                    continue;
                const QByteArray line =
                    FromWin1251(bytes.data() + lineStart, i - lineStart).toUtf8();
                utf8.insert(utf8.end(), line.begin(), line.end());
                utf8.push_back('\n');
                lineStart = i + 1;
            }
            bytes = std::move(utf8);
            block.Utf8 = true;
        }
    }
    // Also reached by the line that forced the switch.
    if (block.Utf8) {
        const QByteArray line = ALine.toUtf8();
        bytes.insert(bytes.end(), line.begin(), line.end());
        bytes.push_back('\n');
    }
    ++FCount;
    FLongest = std::max(FLongest, ALine.size());
    // A full block gets no more lines, so unused reserved room is released.
    if (FCount % kLinesPerBlock == 0)
        bytes.shrink_to_fit();
}

void TKVLogLines::Clear() {
    FBlocks.clear();
    FCount = 0;
    FLongest = 0;
    FCachedLine = -1;
}

std::size_t TKVLogLines::LineStart(const TBlock& ABlock, qsizetype AIndex) const {
    const qsizetype inBlock = AIndex % kLinesPerBlock;
    qsizetype line = 0;
    std::size_t start = 0;
    if (FCachedLine >= 0 && FCachedLine / kLinesPerBlock == AIndex / kLinesPerBlock &&
        FCachedLine <= AIndex) {
        line = FCachedLine % kLinesPerBlock;
        start = FCachedStart;
    }
    const char* data = ABlock.Bytes.data();
    for (; line < inBlock; ++line)
        start = static_cast<std::size_t>(
                    static_cast<const char*>(std::memchr(data + start, '\n',
                                                         ABlock.Bytes.size() - start)) -
                    data) +
                1;
    FCachedLine = AIndex;
    FCachedStart = start;
    return start;
}

QString TKVLogLines::Line(qsizetype AIndex) const {
    if (AIndex < 0 || AIndex >= FCount)
        return QString();
    const TBlock& block = FBlocks[static_cast<std::size_t>(AIndex / kLinesPerBlock)];
    const std::size_t start = LineStart(block, AIndex);
    const char* data = block.Bytes.data() + start;
    // Every stored line ends with a feed, so memchr always finds one.
    const auto length = static_cast<qsizetype>(
        static_cast<const char*>(std::memchr(data, '\n', block.Bytes.size() - start)) - data);
    return block.Utf8 ? QString::fromUtf8(data, length) : FromWin1251(data, length);
}

QStringList TKVLogLines::Lines() const {
    QStringList lines;
    lines.reserve(FCount);
    for (qsizetype i = 0; i < FCount; ++i)
        lines << Line(i);
    return lines;
}

std::size_t TKVLogLines::MemoryBytes() const {
    // Counts capacity, including reserved but unused room.
    std::size_t bytes = FBlocks.capacity() * sizeof(TBlock);
    for (const TBlock& block : FBlocks)
        bytes += block.Bytes.capacity();
    return bytes;
}
