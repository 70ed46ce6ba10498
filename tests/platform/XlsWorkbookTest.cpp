// Workbooks written to real files and read back, by our reader and by an independent one
// (python3-xlrd), and the failures of both directions. XlsReaderTest.cpp feeds the reader
// what other programs write and what damage makes of a workbook.

#include "platform/xls/XlsWorkbook.h"
#include "platform/xls/XlsFile.h"
#include "tests/support/XlrdSheet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Prints every sheet of a workbook as JSON: name, selected/shown flags, the cells with their
// type, value (numbers as hexadecimal floats, exact) and formatting, the column widths and
// the row heights, all as xlrd reads them.
const char kXlrdDump[] = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sheets = []
for sh in book.sheets():
    cells = []
    for r in range(sh.nrows):
        for c in range(sh.row_len(r)):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = book.xf_list[cell.xf_index]
            font = book.font_list[xf.font_index]
            item = {"r": r, "c": c,
                    "bold": font.weight >= 700, "italic": bool(font.italic),
                    "underline": font.underline_type,
                    "halign": xf.alignment.hor_align, "valign": xf.alignment.vert_align,
                    "fill": xf.background.fill_pattern,
                    "bg": xf.background.pattern_colour_index,
                    "borders": [xf.border.left_line_style, xf.border.right_line_style,
                                xf.border.top_line_style, xf.border.bottom_line_style],
                    "borderColours": [xf.border.left_colour_index, xf.border.right_colour_index,
                                      xf.border.top_colour_index, xf.border.bottom_colour_index]}
            if cell.ctype == xlrd.XL_CELL_TEXT:
                item["text"] = cell.value
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                item["number"] = float(cell.value).hex()
            elif cell.ctype == xlrd.XL_CELL_BLANK:
                item["blank"] = True
            else:
                item["other"] = cell.ctype
            cells.append(item)
    sheets.append({"name": sh.name, "selected": sh.sheet_selected, "shown": sh.sheet_visible,
                   "cells": cells,
                   "widths": {str(c): [i.width, i.hidden] for c, i in sh.colinfo_map.items()},
                   "heights": {str(r): [i.height, i.hidden, i.has_default_height]
                               for r, i in sh.rowinfo_map.items()}})
print(json.dumps({"sheets": sheets}))
)PY";

// Hands the xlrd script and the file name to PythonJson and returns the JSON object it yields, so
// a test can set what the second reader saw beside what TXlsWorkbook::LoadFromFile read.
QJsonObject DumpWithXlrd(const QString& AFileName) {
    return PythonJson(kXlrdDump, {AFileName});
}

// The xlrd cell at (AColumn, ARow) of a dumped sheet; an empty object when absent.
QJsonObject XlrdCell(const QJsonObject& ASheet, int AColumn, int ARow) {
    // Linear scan of the dumped cells, and the first match wins. xlrd leaves empty cells out of
    // the dump, so a cell that was never written is simply not found.
    for (const QJsonValue& value : ASheet[QStringLiteral("cells")].toArray()) {
        const QJsonObject cell = value.toObject();
        if (cell[QStringLiteral("c")].toInt() == AColumn &&
            cell[QStringLiteral("r")].toInt() == ARow)
            return cell;
    }
    // Reading any key of an empty QJsonObject gives an undefined value, so toString() returns an
    // empty string and toInt() and toBool() return zero or false. A missing cell therefore shows
    // up as a failed comparison, not a crash.
    return QJsonObject();
}

// Python's float.hex gives strings such as 0x1.9p+3 for 12.5. std::strtod parses hexadecimal
// floats back bit for bit, so EXPECT_EQ on doubles compares exact values. A missing key gives an
// empty string, which parses as 0.
double HexFloat(const QJsonValue& AValue) {
    return std::strtod(AValue.toString().toLatin1().constData(), nullptr);
}

// Short helper so the assertions read Message(e) rather than calling the member each time.
QString Message(const EXlsError& AError) {
    return AError.Message();
}

// gtest streams std::string and not QString, so names and paths go through UTF-8 (toStdString)
// before << in failure messages.
std::string Str(const QString& AText) {
    return AText.toStdString();
}

// Each test gets a fresh QTemporaryDir. The directory and everything the test wrote to it are
// removed when the fixture is destroyed, so file names can repeat across tests.
class XlsWorkbookTest : public ::testing::Test {
protected:
    // Every file a test saves or loads is placed inside FDir. The directory listing checks further
    // down rely on this.
    QString Path(const QString& AName) const { return FDir.filePath(AName); }

    // Created with the fixture, so it exists before the test body runs.
    QTemporaryDir FDir;
};

// One cell of the content round trip: a text, a number or nothing.
struct TContentCell {
    // Columns and rows are zero-based, and the column comes first, as in every SetCell call below.
    int FColumn;
    int FRow;
    // Either xckText or xckNumber. It decides which of FText and FNumber is meaningful; the other
    // is left empty or 0 by the helper lambdas.
    TXlsCellKind FKind;
    QString FText;
    double FNumber;
};

// Cells that exercise the string table and the number records: Cyrillic, texts longer than
// one record, surrogate pairs across record borders, empty texts, gaps, and numbers of every
// size and sign.
std::vector<TContentCell> ContentCells() {
    // Filled in order by the two lambdas below. The order matters only for the xlrd loop, which
    // looks each cell up by position.
    std::vector<TContentCell> cells;
    // Captures cells by reference so each call appends one text cell. The number is set to 0 and
    // is never read for text cells.
    const auto text = [&](int c, int r, const QString& t) {
        cells.push_back({c, r, xckText, t, 0});
    };
    // Number cells carry an empty text, so the round-trip comparison of Text() also expects
    // nothing for them.
    const auto number = [&](int c, int r, double v) { cells.push_back({c, r, xckNumber, {}, v}); };
    text(0, 0, QStringLiteral("Тип элемента"));
    text(1, 0, QStringLiteral("Цена (руб.)"));
    text(2, 0, QStringLiteral("Примечание: «кавычки», ё, №, €"));
    text(0, 1, QStringLiteral("К155ЛА3"));
    number(1, 1, 12.5);
    text(2, 1, QStringLiteral("  пробелы по краям  "));
    // Row 2 is left out entirely.
    text(0, 3, QStringLiteral("Тип элемента")); // repeated text: one table entry, two cells
    text(2, 3, QString(8221, QChar(u'Ж')));     // the longest text read back: two records
    text(1, 3, QString(5000, QChar(u'ю')));     // 10,000 bytes
    text(0, 4, QStringLiteral("x"));
    // Each emoji is outside the Basic Multilingual Plane, so it takes two UTF-16 code units.
    QString emoji;
    for (int i = 0; i < 4000; ++i)
        emoji += QStringLiteral("😀");
    text(1, 4, emoji); // 8,000 code units in pairs: a record border may fall inside a pair
    // The leading "A" shifts every pair by one code unit. Together with the previous cell, the
    // pairs sit on both parities against any fixed record size.
    text(2, 4, QStringLiteral("A") + emoji);
    // Covers the 32-bit integer limits and one past them, a value beyond 2^53 that double cannot
    // hold exactly, decimals with no exact binary form, the smallest negative subnormal, and the
    // largest and smallest normal doubles.
    const double values[] = {0,
                             1,
                             -1,
                             42,
                             2147483647.0,
                             2147483648.0,
                             -2147483649.0,
                             1e15,
                             123456789012345678.0,
                             0.1,
                             1.0 / 3.0,
                             -2.5,
                             0.1 + 0.2,
                             1e-300,
                             -4.9e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min()};
    // Numbers start below the text rows 0 to 4, one per row. The column cycles with row % 3, so 0
    // goes to (2,5), 1 to (0,6) and -1 to (1,7); the 17 values fill rows 5 to 21.
    int row = 5;
    for (double v : values)
        number(row % 3, row, v), ++row;
    return cells;
}

} // namespace

// XlsNumberToText must print each value as the table expects. The cases show plain digits for
// 123456789012 and 0.0001, and an exponent form for 0.00001 and 1e15.
TEST(XlsNumberText, ShortestFormWithTheLocaleSeparator) {
    // The tests run with the Russian locale: decimal comma, no group separators.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {12.5, "12,5"},
        {-3.25, "-3,25"},
        {100000, "100000"},
        {123456789012.0, "123456789012"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {1e15, "1E+15"},
        {0.1 + 0.2, "0,30000000000000004"},
        {1234567.125, "1234567,125"},
    };
    // The value itself is streamed on failure because the expected text alone can hide which
    // double was meant.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Str(XlsNumberToText(value)), text) << value;
}

// Only values and styles widen the used range. Empty texts, column widths and row heights must
// not.
TEST(XlsSheet, UsedRangeGrowsWithValuesAndStylesOnly) {
    TXlsSheet sheet(QStringLiteral("Лист"));
    // Setting an empty text at column 4, row 9 creates nothing, so the counts below stay 0 despite
    // the width at column 7 and the height at row 20.
    sheet.SetCellText(4, 9, QString());
    sheet.SetColumnWidth(7, 100);
    sheet.SetRowHeight(20, 30);
    EXPECT_EQ(sheet.ColumnCount(), 0);
    EXPECT_EQ(sheet.RowCount(), 0);

    sheet.SetCellText(2, 1, QStringLiteral("текст"));
    sheet.SetCellNumber(0, 3, 7);
    TXlsCellStyle bold;
    bold.FFontStyle = xfsBold;
    sheet.SetCellStyle(5, 0, bold);
    // The counts are the furthest column or row used plus one. The style at column 5 gives 6
    // columns, and the number at row 3 gives 4 rows.
    EXPECT_EQ(sheet.ColumnCount(), 6);
    EXPECT_EQ(sheet.RowCount(), 4);

    // Emptying a cell keeps its style; a text never becomes a number.
    sheet.SetCellText(5, 0, QStringLiteral("12"));
    // Clearing the text leaves the cell xckEmpty while the bold style set before stays on it.
    sheet.SetCellText(5, 0, QString());
    EXPECT_EQ(sheet.Cell(5, 0).Kind(), xckEmpty);
    EXPECT_EQ(sheet.CellStyle(5, 0), bold);
    // A digit string passed to SetCellText is kept as text and is not turned into a number.
    sheet.SetCellText(1, 1, QStringLiteral("12"));
    EXPECT_EQ(sheet.Cell(1, 1).Kind(), xckText);
    // CellText also renders number cells, so the 7 stored above reads as "7".
    EXPECT_EQ(sheet.CellText(0, 3), QStringLiteral("7"));
    // Positions outside the used range read as an empty string rather than failing.
    EXPECT_EQ(sheet.CellText(100, 100), QString());
}

TEST(XlsWorkbook, SheetNamesTheFormatRefusesAreRefused) {
    TXlsWorkbook book;
    // With no sheets there is no active sheet, and the pointer is null.
    EXPECT_EQ(book.ActiveSheet(), nullptr);
    book.AddSheet(QStringLiteral("Прайс"));
    // The first sheet added becomes the active one.
    EXPECT_EQ(book.ActiveSheetIndex(), 0);
    // Refused names are an empty name, a name of 32 characters, names with '/' or brackets, and a
    // repeat of "Прайс" that differs only in letter case. Each AddSheet must throw and add
    // nothing.
    for (const QString& bad : {QString(), QString(32, u'я'), QStringLiteral("a/b"),
                               QStringLiteral("[x]"), QStringLiteral("ПРАЙС")}) {
        EXPECT_THROW(book.AddSheet(bad), EXlsError) << Str(bad);
    }
    // 31 characters is accepted, so 32 is the first length refused. The count of 2 confirms that
    // none of the refused names was added.
    book.AddSheet(QString(31, u'я'));
    EXPECT_EQ(book.SheetCount(), 2);
    // Clear drops every sheet and resets the active index to -1, the same state as a new workbook.
    book.Clear();
    EXPECT_EQ(book.SheetCount(), 0);
    EXPECT_EQ(book.ActiveSheetIndex(), -1);
}

TEST_F(XlsWorkbookTest, ContentReadsBackExactlyByBothReaders) {
    const std::vector<TContentCell> cells = ContentCells();
    TXlsWorkbook book;
    TXlsSheet& first = book.AddSheet(QStringLiteral("Прайс"));
    for (const TContentCell& cell : cells) {
        // FKind picks the setter, so the sheet holds exactly what ContentCells describes.
        if (cell.FKind == xckText)
            first.SetCellText(cell.FColumn, cell.FRow, cell.FText);
        else
            first.SetCellNumber(cell.FColumn, cell.FRow, cell.FNumber);
    }
    // Row 2, which ContentCells leaves out, gets an empty text. The xlrd count check below proves
    // that it is not written as a cell at all.
    first.SetCellText(1, 2, QString()); // an empty text is an empty cell
    // Enough distinct strings for the string table to need many records by itself.
    TXlsSheet& second = book.AddSheet(QStringLiteral("Строки"));
    // 3000 distinct texts spread over 7 columns. The string table of this sheet alone then spans
    // many records.
    for (int r = 0; r < 3000; ++r)
        second.SetCellText(r % 7, r, QStringLiteral("Строка номер %1").arg(r));
    book.AddSheet(QStringLiteral("Пустой лист"));
    // The active index must survive the file. xlrd reports it as sheet 1 being selected and sheet
    // 0 not.
    book.SetActiveSheetIndex(1);
    const QString file = Path(QStringLiteral("content.xls"));
    book.SaveToFile(file);

    TXlsWorkbook back;
    back.LoadFromFile(file);
    // ASSERT stops the test here, because every later Sheet(s) call assumes three sheets.
    ASSERT_EQ(back.SheetCount(), 3);
    EXPECT_EQ(back.Sheet(0).Name(), QStringLiteral("Прайс"));
    EXPECT_EQ(back.Sheet(1).Name(), QStringLiteral("Строки"));
    EXPECT_EQ(back.Sheet(2).Name(), QStringLiteral("Пустой лист"));
    EXPECT_EQ(back.ActiveSheetIndex(), 1);
    // Walks every position of the original used range, empty ones included, so a cell that appears
    // or vanishes on load is caught as well.
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(back.Sheet(s).ColumnCount(), book.Sheet(s).ColumnCount()) << s;
        EXPECT_EQ(back.Sheet(s).RowCount(), book.Sheet(s).RowCount()) << s;
        for (int r = 0; r < book.Sheet(s).RowCount(); ++r) {
            for (int c = 0; c < book.Sheet(s).ColumnCount(); ++c) {
                const TXlsCell& want = book.Sheet(s).Cell(c, r);
                const TXlsCell& got = back.Sheet(s).Cell(c, r);
                // A wrong kind makes the Text and Number comparisons meaningless, so it ends the
                // test instead of flooding it with follow-on failures.
                ASSERT_EQ(got.Kind(), want.Kind()) << s << ":" << c << "," << r;
                EXPECT_EQ(got.Text(), want.Text()) << s << ":" << c << "," << r;
                // Plain equality of doubles: the save and load must keep every bit, including the
                // subnormal and the extreme values.
                EXPECT_EQ(got.Number(), want.Number()) << s << ":" << c << "," << r;
            }
        }
    }

    const QJsonObject dump = DumpWithXlrd(file);
    const QJsonArray sheets = dump[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), 3);
    EXPECT_EQ(sheets[0][QStringLiteral("name")].toString(), QStringLiteral("Прайс"));
    EXPECT_EQ(sheets[2][QStringLiteral("name")].toString(), QStringLiteral("Пустой лист"));
    // xlrd gives the selected flag as an integer, so it is compared with 1 and 0 rather than as a
    // bool.
    EXPECT_EQ(sheets[1][QStringLiteral("selected")].toInt(), 1);
    EXPECT_EQ(sheets[0][QStringLiteral("selected")].toInt(), 0);
    // Equal counts show that xlrd sees no extra cell, such as a blank record for the emptied text
    // at (1,2). The repeated text still counts as two cells.
    EXPECT_EQ(sheets[0][QStringLiteral("cells")].toArray().size(), qsizetype(cells.size()));
    for (const TContentCell& cell : cells) {
        const QJsonObject got = XlrdCell(sheets[0].toObject(), cell.FColumn, cell.FRow);
        if (cell.FKind == xckText)
            EXPECT_EQ(got[QStringLiteral("text")].toString(), cell.FText)
                << cell.FColumn << "," << cell.FRow;
        else
            EXPECT_EQ(HexFloat(got[QStringLiteral("number")]), cell.FNumber)
                << cell.FColumn << "," << cell.FRow;
    }
    EXPECT_EQ(sheets[1][QStringLiteral("cells")].toArray().size(), 3000);
    // The last text sits at row 2999 and column 2999 % 7, which is 3 because 2999 = 7 × 428 + 3.
    EXPECT_EQ(XlrdCell(sheets[1].toObject(), 2999 % 7, 2999)[QStringLiteral("text")].toString(),
              QStringLiteral("Строка номер 2999"));
    // A sheet with no cells must still be written and read as a sheet, with an empty cell list.
    EXPECT_TRUE(sheets[2][QStringLiteral("cells")].toArray().isEmpty());
}

TEST_F(XlsWorkbookTest, FormattingAndSizesReadBack) {
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(QStringLiteral("blank"));
    TXlsCellStyle header;
    header.FFontStyle = xfsBold;
    header.FHorzAlign = xhaCenter;
    header.FVertAlign = xvaCenter;
    // Background indices are given without an offset. xlrd reports them 8 higher, so 3 reads as 11
    // and 14 reads as 22, as checked below.
    header.FBackground = 3;
    TXlsCellStyle boxed;
    boxed.FFontStyle = xfsItalic | xfsUnderline;
    boxed.FHorzAlign = xhaRight;
    boxed.FVertAlign = xvaTop;
    boxed.FBackground = 14;
    // With FBorderColor assigned 0, xlrd reads style 1 lines on all four sides in colour index 8.
    // The header style, which does not assign it, reads with no borders.
    boxed.FBorderColor = 0;
    TXlsCellStyle left;
    left.FHorzAlign = xhaLeft;
    left.FBackground = 1;
    const QString titles[] = {QStringLiteral("Тип элемента"), QStringLiteral("Цена (руб.)"),
                              QStringLiteral("Примечание")};
    for (int c = 0; c < 3; ++c) {
        sheet.SetCellText(c, 0, titles[c]);
        sheet.SetCellStyle(c, 0, header);
    }
    sheet.SetCellNumber(1, 1, 3.5);
    sheet.SetCellStyle(1, 1, boxed);
    sheet.SetCellText(0, 1, QStringLiteral("слева"));
    sheet.SetCellStyle(0, 1, left);
    sheet.SetCellStyle(4, 6, boxed); // formatted but empty: written as a blank cell
    sheet.SetColumnWidth(0, 200);
    sheet.SetColumnWidth(1, 60);
    sheet.SetColumnWidth(2, 300);
    // A zero width is stored as a hidden column. xlrd's hidden flag for column 3 is checked below.
    sheet.SetColumnWidth(3, 0);
    sheet.SetRowHeight(0, 30);
    // Row 40 lies far outside the cells. A zero height is kept as a hidden row, but it does not
    // widen the used range.
    sheet.SetRowHeight(40, 0);
    const QString file = Path(QStringLiteral("format.xls"));
    book.SaveToFile(file);

    TXlsWorkbook back;
    back.LoadFromFile(file);
    const TXlsSheet& got = back.Sheet(0);
    // Only cells count: the blank styled cell at (4,6) gives 5 columns and 7 rows, while width and
    // height settings outside that range do not.
    EXPECT_EQ(got.ColumnCount(), 5);
    EXPECT_EQ(got.RowCount(), 7);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(got.CellStyle(c, 0), header) << c;
    EXPECT_EQ(got.CellStyle(1, 1), boxed);
    EXPECT_EQ(got.CellStyle(0, 1), left);
    EXPECT_EQ(got.CellStyle(4, 6), boxed);
    EXPECT_EQ(got.Cell(4, 6).Kind(), xckEmpty);
    // A cell never styled reads back with a default-constructed style, not with the style of its
    // neighbours.
    EXPECT_EQ(got.CellStyle(2, 1), TXlsCellStyle());
    // Column 4 had no width set, so it must read back as DefaultColumnWidth.
    const int widths[] = {200, 60, 300, 0, TXlsSheet::DefaultColumnWidth};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(got.ColumnWidth(c), widths[c]) << c;
    EXPECT_EQ(got.RowHeight(0), 30);
    EXPECT_EQ(got.RowHeight(1), TXlsSheet::DefaultRowHeight);
    EXPECT_EQ(got.RowHeight(40), 0);

    const QJsonObject dumped = DumpWithXlrd(file)[QStringLiteral("sheets")][0].toObject();
    const QJsonObject title = XlrdCell(dumped, 1, 0);
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_FALSE(title[QStringLiteral("italic")].toBool());
    // In xlrd's codes, centre is 2 horizontally and 1 vertically; below, right is 3 and top is 0.
    EXPECT_EQ(title[QStringLiteral("halign")].toInt(), 2);
    EXPECT_EQ(title[QStringLiteral("valign")].toInt(), 1);
    // A background colour comes with fill pattern 1, which xlrd reports for the header cells.
    EXPECT_EQ(title[QStringLiteral("fill")].toInt(), 1);
    EXPECT_EQ(title[QStringLiteral("bg")].toInt(), 3 + 8);
    EXPECT_EQ(title[QStringLiteral("borders")].toArray(), QJsonArray({0, 0, 0, 0}));
    const QJsonObject price = XlrdCell(dumped, 1, 1);
    EXPECT_EQ(HexFloat(price[QStringLiteral("number")]), 3.5);
    EXPECT_FALSE(price[QStringLiteral("bold")].toBool());
    EXPECT_TRUE(price[QStringLiteral("italic")].toBool());
    // The underline in the italic-and-underline style arrives as xlrd underline type 1.
    EXPECT_EQ(price[QStringLiteral("underline")].toInt(), 1);
    EXPECT_EQ(price[QStringLiteral("halign")].toInt(), 3);
    EXPECT_EQ(price[QStringLiteral("valign")].toInt(), 0);
    EXPECT_EQ(price[QStringLiteral("bg")].toInt(), 14 + 8);
    EXPECT_EQ(price[QStringLiteral("borders")].toArray(), QJsonArray({1, 1, 1, 1}));
    EXPECT_EQ(price[QStringLiteral("borderColours")].toArray(), QJsonArray({8, 8, 8, 8}));
    // The styled empty cell at (4,6) must be present in the file as a blank cell, not dropped.
    EXPECT_TRUE(XlrdCell(dumped, 4, 6)[QStringLiteral("blank")].toBool());
    const QJsonObject widths256 = dumped[QStringLiteral("widths")].toObject();
    // 1/256 of a 7-pixel digit: 200 px is 7314.
    EXPECT_EQ(widths256[QStringLiteral("0")].toArray()[0].toInt(), 7314);
    EXPECT_EQ(widths256[QStringLiteral("3")].toArray()[1].toInt(), 1);
    const QJsonObject heights = dumped[QStringLiteral("heights")].toObject();
    // 30 px at 15 twips per pixel: 30 × 15 = 450.
    EXPECT_EQ(heights[QStringLiteral("0")].toArray()[0].toInt(), 450); // twips
    EXPECT_EQ(heights[QStringLiteral("40")].toArray()[1].toInt(), 1);
}

TEST_F(XlsWorkbookTest, CornersOfTheGridAndItsLimits) {
    TXlsWorkbook book;
    // AddSheet returns the new sheet by reference, so the cell can be set in the same statement.
    // Column 255 is the last the file holds.
    book.AddSheet(QStringLiteral("Вправо")).SetCellText(255, 0, QStringLiteral("последний"));
    // Row 65535 is the last row, so the sheet reads back with 65536 rows.
    book.AddSheet(QStringLiteral("Вниз")).SetCellNumber(0, 65535, -7.25);
    const QString file = Path(QStringLiteral("corners.xls"));
    book.SaveToFile(file);
    TXlsWorkbook back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Sheet(0).ColumnCount(), 256);
    EXPECT_EQ(back.Sheet(0).CellText(255, 0), QStringLiteral("последний"));
    EXPECT_EQ(back.Sheet(1).RowCount(), 65536);
    EXPECT_EQ(back.Sheet(1).Cell(0, 65535).Number(), -7.25);
    const QJsonArray dumped = DumpWithXlrd(file)[QStringLiteral("sheets")].toArray();
    EXPECT_EQ(XlrdCell(dumped[0].toObject(), 255, 0)[QStringLiteral("text")].toString(),
              QStringLiteral("последний"));
    EXPECT_EQ(HexFloat(XlrdCell(dumped[1].toObject(), 0, 65535)[QStringLiteral("number")]), -7.25);

    // One row or column more does not fit the format: the file is not touched.
    const QByteArray before = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Each case goes one past a limit: row 65536 in the first and column 256 in the second.
    for (const auto& [column, row] : {std::pair{0, 65536}, std::pair{256, 0}}) {
        TXlsWorkbook big;
        big.AddSheet(QStringLiteral("Много")).SetCellText(column, row, QStringLiteral("лишнее"));
        try {
            big.SaveToFile(file);
            // Reached only if SaveToFile returned normally, which counts as a failure.
            ADD_FAILURE() << column << "," << row;
        } catch (const EXlsError& e) {
            // The message must name both the target file and the offending sheet, the latter in
            // guillemets.
            EXPECT_TRUE(Message(e).contains(file)) << e.what();
            EXPECT_TRUE(Message(e).contains(QStringLiteral("«Много»"))) << e.what();
        }
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Equal bytes show that a refused save neither truncated nor replaced the existing file.
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(XlsWorkbookTest, TextsOfEveryLengthReadBackByBothReaders) {
    // Texts that run through whole CONTINUE records into further ones, up to the longest a
    // cell holds, with surrogate pairs at any record border.
    QString pairs;
    // 16383 pairs plus the leading "x" make 32,767 code units, with pairs falling on both sides of
    // any record border.
    for (int i = 0; i < 16383; ++i)
        pairs += QStringLiteral("😀");
    // The first text switches from Cyrillic to Latin letters part-way through. The second is
    // exactly XlsMaxTextLength characters long, and the last is short enough for one record.
    const QString texts[] = {QString(8222, u'щ') + QString(20000, u'z'),
                             QString(XlsMaxTextLength, u'я'), QStringLiteral("x") + pairs,
                             QStringLiteral("короткий")};
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    for (int r = 0; r < 4; ++r)
        sheet.SetCellText(0, r, texts[r]);
    const QString file = Path(QStringLiteral("long.xls"));
    book.SaveToFile(file);

    TXlsWorkbook back;
    back.LoadFromFile(file);
    const QJsonObject dumped = DumpWithXlrd(file)[QStringLiteral("sheets")][0].toObject();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(back.Sheet(0).CellText(0, r), texts[r]) << r;
        // The same text must come back from xlrd, which reads the record layout on its own.
        EXPECT_EQ(XlrdCell(dumped, 0, r)[QStringLiteral("text")].toString(), texts[r]) << r;
    }
}

TEST_F(XlsWorkbookTest, DatesReadBackAsDatesByBothReaders) {
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(QStringLiteral("Даты"));
    TXlsCellStyle bold;
    bold.FFontStyle = xfsBold;
    // (column, serial, parts, bold); 1 and 61 lie before and after the day the format adds to
    // 1900.
    const std::tuple<int, double, TXlsDateParts, bool> dates[] = {
        {0, 45308, xdpDate, false},
        {1, 45308.75, xdpDateTime, false},
        {2, 0.25, xdpTime, false},
        {3, 45308, xdpDate, true},
        {4, 1, xdpDate, false},
        {5, 61, xdpDate, false},
        {6, XlsMaxDateSerial, xdpDate, false}};
    for (const auto& [column, serial, parts, isBold] : dates) {
        // Every date goes into row 0 of its own column. Column 3 also gets the bold style, to show
        // that a date keeps its style apart from its date format.
        sheet.SetCellDate(column, 0, serial, parts);
        if (isBold)
            sheet.SetCellStyle(column, 0, bold);
    }
    sheet.SetCellNumber(7, 0, 45308); // a plain number stays one
    const QString file = Path(QStringLiteral("dates.xls"));
    book.SaveToFile(file);

    TXlsWorkbook back;
    back.LoadFromFile(file);
    // xlrd's reading of the first sheet, with the kind, number and date of each cell.
    const TXlrdSheet xlrd = XlrdFirstSheet(file);
    // Indexed by column. The invalid entries, for the pure time 0.25 and for serial 1, are skipped
    // by the date check below; their kind and number are still compared.
    const QDateTime expected[] = {{QDate(2024, 1, 17), QTime(0, 0)},
                                  {QDate(2024, 1, 17), QTime(18, 0)},
                                  {QDate(), QTime()},
                                  {QDate(2024, 1, 17), QTime(0, 0)},
                                  {QDate(), QTime()},
                                  {QDate(1900, 3, 1), QTime(0, 0)},
                                  {QDate(9999, 12, 31), QTime(0, 0)}};
    for (const auto& [column, serial, parts, isBold] : dates) {
        const TXlsCell& cell = back.Sheet(0).Cell(column, 0);
        EXPECT_EQ(cell.Kind(), xckDate) << column;
        EXPECT_EQ(cell.DateParts(), parts) << column;
        EXPECT_EQ(cell.Number(), serial) << column;
        // Only the cell made bold may read back with exactly the bold style. The date cells
        // without it must not equal it.
        EXPECT_EQ(back.Sheet(0).CellStyle(column, 0) == bold, isBold) << column;
        EXPECT_EQ(xlrd.Cell(column, 0).Kind, QStringLiteral("date")) << column;
        EXPECT_EQ(xlrd.Cell(column, 0).Number, serial) << column;
        // Serial 61 must come back as 1 March 1900 and XlsMaxDateSerial as 31 December 9999, which
        // pins xlrd's reading of both ends.
        if (expected[column].isValid()) {
            EXPECT_EQ(xlrd.Cell(column, 0).Date, expected[column]) << column;
        }
    }
    // 45308.75 is 18 hours past midnight, and CellText prints it with date and time. The pure time
    // 0.25 prints as 06:00:00.
    EXPECT_EQ(back.Sheet(0).CellText(1, 0), QStringLiteral("2024-01-17 18:00:00"));
    EXPECT_EQ(back.Sheet(0).CellText(2, 0), QStringLiteral("06:00:00"));
    // The number 45308, although it equals the date serial, stays a number for both readers.
    EXPECT_EQ(back.Sheet(0).Cell(7, 0).Kind(), xckNumber);
    EXPECT_EQ(xlrd.Cell(7, 0).Kind, QStringLiteral("number"));

    // A date the format cannot hold is refused, and the file stays as it was.
    sheet.SetCellDate(0, 1, -1);
    try {
        book.SaveToFile(file);
        ADD_FAILURE() << "saved";
    } catch (const EXlsError& e) {
        EXPECT_EQ(Message(e), QStringLiteral("Не удалось записать файл «%1»: дата в ячейке A2 на "
                                             "листе «Даты» лежит вне 1900-9999 годов, которые "
                                             "вмещает книга Excel 97-2003.")
                                  .arg(file));
    }
    // The file still holds the earlier save with its single row, so the refused save did not touch
    // it.
    TXlsWorkbook again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.Sheet(0).RowCount(), 1);
}

TEST(XlsSheet, RowsInsertedAndRemovedMoveCellsAndHeights) {
    TXlsSheet sheet(QStringLiteral("s"));
    // Column 0 holds the texts "0" to "3" in rows 0 to 3, which makes any shift of rows visible in
    // the joined string.
    for (int r = 0; r < 4; ++r)
        sheet.SetCellText(0, r, QString::number(r));
    sheet.SetRowHeight(2, 30);
    sheet.SetRowHeight(9, 40); // under the used range
    // Joins column 0 over the current used range, with empty cells as empty fields between commas.
    const auto column = [&sheet] {
        QStringList texts;
        for (int r = 0; r < sheet.RowCount(); ++r)
            texts << sheet.CellText(0, r);
        return texts.join(u',');
    };
    // Two empty rows go in at index 1. The height of row 2 moves to row 4, and the one at row 9
    // moves to row 11 although it lies beyond the cells.
    sheet.InsertRows(1, 2);
    EXPECT_EQ(column(), QStringLiteral("0,,,1,2,3"));
    EXPECT_EQ(sheet.RowHeight(4), 30);
    EXPECT_EQ(sheet.RowHeight(11), 40);
    sheet.InsertRows(6, 1); // at the end of the used range: nothing to move
    EXPECT_EQ(sheet.RowCount(), 6);
    // Rows 0 and 1 go, taking "0" and one inserted empty row. The heights move back by two, from 4
    // to 2 and from 11 to 9.
    sheet.RemoveRows(0, 2);
    EXPECT_EQ(column(), QStringLiteral(",1,2,3"));
    EXPECT_EQ(sheet.RowHeight(2), 30);
    EXPECT_EQ(sheet.RowHeight(9), 40);
    // Only row 3, which holds "3", exists from index 3 on, so the removal is cut to what is there.
    sheet.RemoveRows(3, 5); // more than there are
    EXPECT_EQ(column(), QStringLiteral(",1,2"));
    // A start beyond the used range removes nothing and leaves RowCount at 3.
    sheet.RemoveRows(5, 1);
    EXPECT_EQ(sheet.RowCount(), 3);
}

TEST_F(XlsWorkbookTest, SavingReplacesAnExistingFile) {
    const QString file = Path(QStringLiteral("twice.xls"));
    TXlsWorkbook book;
    TXlsSheet& sheet = book.AddSheet(QStringLiteral("Лист1"));
    // The long first text makes the first file larger, so the second save must also drop the
    // leftover bytes.
    sheet.SetCellText(0, 0, QString(20000, u'а'));
    book.SaveToFile(file);
    sheet.SetCellText(0, 0, QStringLiteral("коротко"));
    book.SaveToFile(file);
    TXlsWorkbook back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Sheet(0).CellText(0, 0), QStringLiteral("коротко"));
    // Only the target is left in the folder: no temporary or backup file remains beside it.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("twice.xls")});
}

TEST_F(XlsWorkbookTest, UnwritableTargetsFailWithTheFileNameAndLeaveNothing) {
    TXlsWorkbook book;
    book.AddSheet(QStringLiteral("Лист1")).SetCellText(0, 0, QStringLiteral("данные"));
    // A directory named like a workbook, so saving to that name must fail.
    QDir(FDir.path()).mkdir(QStringLiteral("folder.xls"));
    const QString targets[] = {
        Path(QStringLiteral("missing/price.xls")), // the folder is not there
        Path(QStringLiteral("folder.xls")),        // a folder has the name
        QStringLiteral("/proc/price.xls"),         // a file system nobody may create files in
    };
    for (const QString& target : targets) {
        try {
            book.SaveToFile(target);
            ADD_FAILURE() << Str(target);
        } catch (const EXlsError& e) {
            EXPECT_TRUE(Message(e).startsWith(
                QStringLiteral("Не удалось записать файл «%1»: ").arg(target)))
                << e.what();
            // The error must be of the workbook's own class, with the file name at the start of
            // its message.
            EXPECT_EQ(e.ClassName(), QStringLiteral("EXlsError"));
        }
        // No regular file may appear at any target after the failure.
        EXPECT_FALSE(QFileInfo(target).isFile()) << Str(target);
    }
    // Besides the directory made above, nothing was created in the test folder, and the directory
    // itself stayed empty.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("folder.xls")});
    EXPECT_TRUE(QDir(Path(QStringLiteral("folder.xls"))).isEmpty());

    TXlsWorkbook empty;
    // A workbook without sheets cannot be saved, and no file is created for it.
    EXPECT_THROW(empty.SaveToFile(Path(QStringLiteral("empty.xls"))), EXlsError);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("empty.xls"))));
}

TEST_F(XlsWorkbookTest, FilesThatAreNoWorkbookFailAndKeepTheContent) {
    // Writes the bytes into FDir and returns the full path, so the case table can be built from
    // its results.
    const auto write = [&](const QString& AName, const QByteArray& AData) {
        QFile f(Path(AName));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AData);
        return Path(AName);
    };
    // A real workbook cut short, to reach the readers past the file signature.
    TXlsWorkbook source;
    // A long text makes the workbook big enough to be cut; only its first 1536 bytes are kept.
    source.AddSheet(QStringLiteral("Лист1")).SetCellText(0, 0, QString(5000, u'ы'));
    source.SaveToFile(Path(QStringLiteral("whole.xls")));
    QFile whole(Path(QStringLiteral("whole.xls")));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray cut = whole.read(1536);

    const std::pair<QString, QString> cases[] = {
        {Path(QStringLiteral("absent.xls")), QStringLiteral("такого файла нет")},
        {write(QStringLiteral("empty.xls"), QByteArray()), QStringLiteral("файл пуст")},
        {write(QStringLiteral("text.xls"), "Тип элемента;Цена\nR1;12,5\n"),
         QStringLiteral("не книга Excel 97-2003")},
        {write(QStringLiteral("cut.xls"), cut), QString()},
        {FDir.path(), QStringLiteral("это папка")},
    };
    TXlsWorkbook book;
    // Content loaded before the failures. It must still be there when every load has failed.
    book.AddSheet(QStringLiteral("Моё")).SetCellText(0, 0, QStringLiteral("остаётся"));
    for (const auto& [file, reason] : cases) {
        try {
            book.LoadFromFile(file);
            ADD_FAILURE() << Str(file);
        } catch (const EXlsError& e) {
            EXPECT_TRUE(
                Message(e).startsWith(QStringLiteral("Не удалось прочитать файл «%1»: ").arg(file)))
                << e.what();
            // Each case has its own reason text after the common prefix, such as "файл пуст" for
            // the empty file.
            EXPECT_TRUE(Message(e).contains(reason)) << e.what();
        }
    }
    // A failed load leaves the workbook exactly as it was: one sheet with its text.
    ASSERT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.Sheet(0).CellText(0, 0), QStringLiteral("остаётся"));
}
