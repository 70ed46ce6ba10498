#pragma once

// TKVLogLines: the lines of a long run's log (a package import may write a line for each of a
// million rows), kept compactly: the characters of many lines in one block of bytes,
// Windows-1251 while every character has a byte there (the texts of the database always do),
// else UTF-8, and no object per line. A line is read back by its number; reading the lines in
// order, as a view or a save does, costs no search.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

class TKVLogLines {
public:
    // Appends AText as one line, or as several when it holds line breaks (CR LF, LF or CR).
    void Add(const QString& AText);
    void Clear();

    qsizetype Count() const { return FCount; }
    bool Empty() const { return FCount == 0; }
    QString Line(qsizetype AIndex) const;
    // Every line, in order.
    QStringList Lines() const;
    // The number of characters of the longest line.
    qsizetype LongestLine() const { return FLongest; }
    // The bytes the lines take.
    std::size_t MemoryBytes() const;

private:
    // A block holds kLinesPerBlock lines (the last one fewer), each followed by a line feed.
    static constexpr qsizetype kLinesPerBlock = 1024;
    struct TBlock {
        std::vector<char> Bytes;
        bool Utf8 = false;
    };
    void AddLine(QStringView ALine);
    // The start of line AIndex in its block.
    std::size_t LineStart(const TBlock& ABlock, qsizetype AIndex) const;

    std::vector<TBlock> FBlocks;
    qsizetype FCount = 0;
    qsizetype FLongest = 0;
    // The last line found, so that the next one in order is found from there.
    mutable qsizetype FCachedLine = -1;
    mutable std::size_t FCachedStart = 0;
};
