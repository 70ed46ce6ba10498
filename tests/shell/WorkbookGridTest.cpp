// The workbook grid as a user drives it with keys on a real window: typing under the last row,
// Enter and Down moving down, rows inserted and deleted, a block pasted from a spreadsheet, each
// cell keeping its type; the tab-separated text a spreadsheet copies, read into cells; and the
// typed texts that become numbers or dates or stay texts.

#include "tests/shell/ShellTestSupport.h"

#include "platform/xls/XlsWorkbook.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The kind and value of a cell as one text: "text:...", "number:...", "date:yyyy-MM-dd", "".
QString Typed(const TXlsSheet& ASheet, int AColumn, int ARow) {
    const TXlsCell& cell = ASheet.Cell(AColumn, ARow);
    switch (cell.Kind()) {
    case xckText:
        return QStringLiteral("text:") + cell.Text();
    case xckNumber:
        return QStringLiteral("number:") + QString::number(cell.Number(), 'g', 17);
    case xckDate:
        return QStringLiteral("date:") + cell.Text();
    case xckEmpty:
        break;
    }
    return QString();
}

// The height the texts of a row need, as the table view itself measures it.
int RowContentHeight(const QTableView* AView, int ARow) {
    struct TMeasure : QTableView {
        static int Of(const QTableView* AView, int ARow) {
            return (AView->*&TMeasure::sizeHintForRow)(ARow);
        }
    };
    return TMeasure::Of(AView, ARow);
}

class WorkbookGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGrid = std::make_unique<TKVWorkbookGrid>();
        TXlsSheet& sheet = FGrid->Workbook().AddSheet(QStringLiteral("blank"));
        sheet.SetCellText(0, 0, QStringLiteral("Тип элемента"));
        sheet.SetCellText(1, 0, QStringLiteral("Цена"));
        sheet.SetCellText(2, 0, QStringLiteral("Примечание"));
        FGrid->SetTextColumns({0, 2});
        FGrid->SetRowEditing(true);
        FGrid->WorkbookChanged();
        FGrid->resize(700, 400);
        FGrid->show();
        QApplication::setActiveWindow(FGrid.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FGrid.get()));
        FKeys = std::make_unique<TGridKeys>(FGrid.get());
    }

    TKVSheetView* View() const { return FGrid->View(); }
    TXlsSheet& Sheet() const { return *FGrid->ActiveSheet(); }
    int ModelRows() const { return View()->model()->rowCount(); }
    QPair<int, int> Current() const { return FKeys->Current(); }
    void Go(int AColumn, int ARow) const { FKeys->Go(AColumn, ARow); }
    static void Type(const QString& AText) { TGridKeys::Type(AText); }
    static void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        TGridKeys::Key(AKey, AModifiers);
    }
    // The texts of column 0 of the sheet's rows.
    QStringList Names() const {
        QStringList names;
        for (int r = 0; r < Sheet().RowCount(); ++r)
            names << Sheet().CellText(0, r);
        return names;
    }

    std::unique_ptr<TKVWorkbookGrid> FGrid;
    std::unique_ptr<TGridKeys> FKeys;
};

} // namespace

TEST(CellBlock, SpreadsheetClipboardTextIsSplitIntoCells) {
    const struct {
        const char* Text;
        QList<QStringList> Cells;
    } cases[] = {
        {"", {}},
        {"a", {{"a"}}},
        {"a\tb\n", {{"a", "b"}}},
        {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}},
        {"a\t\tc", {{"a", "", "c"}}},
        {"\n", {{""}}},
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"\"x\ty\"\t\"две\r\nстроки\"\r\n", {{"x\ty", "две\r\nстроки"}}},
        {"\"say \"\"hi\"\"\"\tz", {{"say \"hi\"", "z"}}},
        {"5\" disk\t\"open", {{"5\" disk", "\"open"}}},
        {"\"q\"x\tz", {{"\"q\"x", "z"}}},
        {"\"\"\t\"\"\"\"\n", {{"", "\""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseCellBlock(QString::fromUtf8(c.Text)), c.Cells) << c.Text;
}

// Numbers and dates are typed in the Russian formats the tests run with.
TEST(TypedCell, TextsBecomeNumbersAndDatesOrStayTexts) {
    // 17 January 2024 is day 45308 of the format, 1 January 1900 day 1, 1 March 1900 day 61.
    EXPECT_EQ(XlsDateToSerial(QDate(2024, 1, 17)), 45308);
    EXPECT_EQ(XlsDateToSerial(QDate(1900, 1, 1)), 1);
    EXPECT_EQ(XlsDateToSerial(QDate(1900, 3, 1)), 61);
    EXPECT_EQ(XlsSerialToDateTime(45308.5).toString(Qt::ISODate), "2024-01-17T12:00:00Z");

    const struct {
        const char* Text;
        bool TextColumn;
        const char* Typed;
        const char* Shown;
    } cases[] = {
        {"12,5", false, "number:12.5", "12,5"},
        {" 2.5 ", false, "number:2.5", "2,5"},
        {"-1E-6", false, "number:-9.9999999999999995e-07", "-1E-6"},
        {"0805", false, "number:805", "805"},
        {"0805", true, "text:0805", "0805"},
        {"12,5", true, "text:12,5", "12,5"},
        {"17.01.2024", false, "date:2024-01-17", "17.01.2024"},
        {"17.01.2024", true, "text:17.01.2024", "17.01.2024"},
        {"01.01.1800", false, "text:01.01.1800", "01.01.1800"},
        {"1 000", false, "text:1 000", "1 000"},
        {"К561ИЕ1", false, "text:К561ИЕ1", "К561ИЕ1"},
        {"", false, "", ""},
    };
    TXlsSheet sheet(QStringLiteral("s"));
    for (const auto& c : cases) {
        sheet.SetCellText(0, 0, QStringLiteral("было"));
        SetTypedCellText(sheet, 0, 0, QString::fromUtf8(c.Text), c.TextColumn);
        EXPECT_EQ(Typed(sheet, 0, 0), QString::fromUtf8(c.Typed)) << c.Text;
        EXPECT_EQ(XlsCellDisplayText(sheet.Cell(0, 0)), QString::fromUtf8(c.Shown)) << c.Text;
    }
    sheet.SetCellDate(0, 0, 45308.75, xdpDateTime);
    EXPECT_EQ(XlsCellDisplayText(sheet.Cell(0, 0)), "17.01.2024 18:00:00");
    sheet.SetCellDate(0, 0, 0.25, xdpTime);
    EXPECT_EQ(XlsCellDisplayText(sheet.Cell(0, 0)), "06:00:00");
}

TEST_F(WorkbookGridTest, TypingUnderTheLastRowAddsRowsThatKeepTheirTypes) {
    EXPECT_EQ(ModelRows(), 2); // the header and the empty row under it
    Go(0, 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), qMakePair(0, 1));
    Type(QStringLiteral("К561ИЕ1"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("1,5"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("0805"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Current(), qMakePair(2, 2));
    EXPECT_EQ(Sheet().RowCount(), 2);
    EXPECT_EQ(ModelRows(), 3);

    // Down in an open editor of the empty row stores the row and moves into the next one.
    Go(0, 2);
    Type(QStringLiteral("К561ИЕ2"));
    Key(Qt::Key_Tab);
    Type(QStringLiteral("17.01.2024"));
    Key(Qt::Key_Down);
    EXPECT_EQ(Current(), qMakePair(1, 3));
    EXPECT_EQ(Sheet().RowCount(), 3);
    EXPECT_EQ(ModelRows(), 4);
    EXPECT_FALSE(View()->Editing());

    // Enter and Down from the last row without an editor move into the empty row, and no
    // further.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down}) {
        Go(0, 2);
        Key(key);
        EXPECT_EQ(Current(), qMakePair(0, 3)) << key;
        Key(key);
        EXPECT_EQ(Current(), qMakePair(0, 3)) << key;
    }
    EXPECT_EQ(ModelRows(), 4);

    EXPECT_EQ(Typed(Sheet(), 0, 1), "text:К561ИЕ1");
    EXPECT_EQ(Typed(Sheet(), 1, 1), "number:1.5");
    EXPECT_EQ(Typed(Sheet(), 2, 1), "text:0805");
    EXPECT_EQ(Typed(Sheet(), 1, 2), "date:2024-01-17");
    EXPECT_EQ(View()->model()->index(1, 1).data().toString(), "1,5");
    EXPECT_EQ(View()->model()->index(2, 1).data().toString(), "17.01.2024");

    // A cell opened and left as it shows keeps its exact value: 0.1 + 0.2 shows as "0,3".
    Sheet().SetCellNumber(1, 1, 0.1 + 0.2);
    FGrid->WorkbookChanged();
    Go(1, 1);
    Key(Qt::Key_F2);
    ASSERT_TRUE(View()->Editing());
    Key(Qt::Key_Return);
    EXPECT_EQ(Sheet().Cell(1, 1).Number(), 0.1 + 0.2);
    EXPECT_EQ(Current(), qMakePair(1, 2));
}

TEST_F(WorkbookGridTest, RowsAreInsertedAndDeletedByKeysAndThePopUp) {
    for (int r = 1; r <= 4; ++r)
        Sheet().SetCellText(0, r, QString(QChar(u'А' + r - 1)));
    Sheet().SetRowHeight(3, 40);
    FGrid->WorkbookChanged();
    const QStringList captions{"Вставить &строку", "&Удалить строку", "", "&Вставить"};
    QStringList shown;
    for (const QAction* action : FGrid->PopupMenu()->actions())
        shown << action->text();
    EXPECT_EQ(shown, captions);
    EXPECT_EQ(Find<QAction>(*FGrid, "pmiInsertRow")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Plus));
    EXPECT_EQ(Find<QAction>(*FGrid, "pmiDeleteRow")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Minus));
    EXPECT_EQ(Find<QAction>(*FGrid, "pmiPaste")->shortcut(), QKeySequence(QKeySequence::Paste));

    Go(0, 2);
    Key(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList{"Тип элемента", "А", "", "Б", "В", "Г"}));
    EXPECT_EQ(Sheet().RowHeight(4), 40); // the heights move with their rows
    EXPECT_EQ(View()->rowHeight(4), 40);
    EXPECT_EQ(Current(), qMakePair(0, 2));
    Type(QStringLiteral("новая"));
    Key(Qt::Key_Return);
    EXPECT_EQ(Sheet().CellText(0, 2), "новая");

    // Two rows selected: both go, and two rows are inserted above the first.
    View()->selectionModel()->select(
        QItemSelection(View()->model()->index(3, 0), View()->model()->index(4, 1)),
        QItemSelectionModel::ClearAndSelect);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Names(), (QStringList{"Тип элемента", "А", "новая", "Г"}));
    EXPECT_EQ(Sheet().RowHeight(4), TXlsSheet::DefaultRowHeight);
    EXPECT_EQ(ModelRows(), 5);
    View()->selectionModel()->select(
        QItemSelection(View()->model()->index(1, 0), View()->model()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect);
    Find<QAction>(*FGrid, "pmiInsertRow")->trigger();
    EXPECT_EQ(Names(), (QStringList{"Тип элемента", "", "", "А", "новая", "Г"}));

    // The empty row at the end is no row of the sheet: nothing to insert or delete there.
    Go(0, 6);
    Find<QAction>(*FGrid, "pmiDeleteRow")->trigger();
    Find<QAction>(*FGrid, "pmiInsertRow")->trigger();
    EXPECT_EQ(Sheet().RowCount(), 6);
    // The last row goes, and the sheet is one row shorter.
    Go(0, 5);
    Find<QAction>(*FGrid, "pmiDeleteRow")->trigger();
    EXPECT_EQ(Sheet().RowCount(), 5);
    EXPECT_EQ(ModelRows(), 6);
}

// Rows pasted in bulk (a price list of 40,000 rows) are drawn at the normal height of a row, a
// spreadsheet's standard row or what their line of text and their number need, as is the empty
// row under them; a row the sheet gives a height of its own keeps it.
TEST_F(WorkbookGridTest, PastedRowsTakeTheNormalRowHeight) {
    constexpr int kRows = 40000;
    constexpr int kHeaderHeight = 30;
    Sheet().SetRowHeight(0, kHeaderHeight);
    FGrid->WorkbookChanged();
    QString block;
    for (int r = 0; r < kRows; ++r)
        block += QStringLiteral("Тип %1\t%2,5\tпримечание\n").arg(r).arg(r % 500);
    Go(0, 1);
    FGrid->PasteText(block);
    ASSERT_EQ(Sheet().RowCount(), kRows + 1);
    EXPECT_EQ(View()->rowHeight(0), kHeaderHeight);
    // As high as a spreadsheet's row, or as the row's texts and its number need.
    const int normal = std::max({TXlsSheet::DefaultRowHeight, RowContentHeight(View(), 1),
                                 View()->verticalHeader()->minimumSectionSize()});
    for (const int row : {1, kRows / 2, kRows, kRows + 1})
        EXPECT_EQ(View()->rowHeight(row), normal) << row;
}

TEST_F(WorkbookGridTest, ABlockCopiedFromASpreadsheetIsPastedWithItsTypes) {
    Go(0, 1);
    TGridKeys::Paste(
        QStringLiteral("К561ИЕ1\t1,5\tопт\t17.01.2024\r\n0805\t2\t\"две\nстроки\"\t\r\n"));
    EXPECT_EQ(Sheet().RowCount(), 3);
    EXPECT_EQ(Sheet().ColumnCount(), 4);
    EXPECT_EQ(ModelRows(), 4);
    EXPECT_EQ(Typed(Sheet(), 0, 1), "text:К561ИЕ1");
    EXPECT_EQ(Typed(Sheet(), 1, 1), "number:1.5");
    EXPECT_EQ(Typed(Sheet(), 2, 1), "text:опт");
    EXPECT_EQ(Typed(Sheet(), 3, 1), "date:2024-01-17");
    EXPECT_EQ(Typed(Sheet(), 0, 2), "text:0805");
    EXPECT_EQ(Typed(Sheet(), 1, 2), "number:2");
    EXPECT_EQ(Typed(Sheet(), 2, 2), "text:две\nстроки");
    EXPECT_EQ(Current(), qMakePair(0, 1));
    EXPECT_EQ(View()->selectionModel()->selectedIndexes().size(), 8);

    // Over cells that hold values, from the top left of the selection; an empty cell of the
    // block empties its cell.
    View()->selectionModel()->select(
        QItemSelection(View()->model()->index(1, 1), View()->model()->index(2, 2)),
        QItemSelectionModel::ClearAndSelect);
    FGrid->PasteText(QStringLiteral("3\t\n"));
    EXPECT_EQ(Typed(Sheet(), 1, 1), "number:3");
    EXPECT_EQ(Typed(Sheet(), 2, 1), "");

    // A block that would reach past the last row of the format is refused.
    QStringList messages;
    const TMessageDlgResponderScope answers([&](const TMessageDlgRequest& ARequest) {
        messages << ARequest.Text;
        return int(mrOk);
    });
    Sheet().SetCellText(0, XlsMaxRows - 2, QStringLiteral("предпоследняя"));
    FGrid->WorkbookChanged();
    EXPECT_EQ(ModelRows(), XlsMaxRows);
    Go(0, XlsMaxRows - 1);
    FGrid->PasteText(QStringLiteral("a\nb"));
    EXPECT_EQ(messages, QStringList{"На листе книги Excel 97-2003 не может быть больше 65536 "
                                    "строк и 256 столбцов."});
    EXPECT_EQ(Sheet().RowCount(), XlsMaxRows - 1);
    FGrid->PasteText(QStringLiteral("последняя"));
    EXPECT_EQ(Sheet().RowCount(), XlsMaxRows);
    EXPECT_EQ(ModelRows(), XlsMaxRows); // no empty row past the format's last
}
