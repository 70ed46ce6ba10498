// The view of a record list as the user works it, on the unit list: clicks, keys, a double
// click and the context menu reach it as the window system delivers them (through the main
// window), the selection is always one whole row, the current row is scrolled into view and
// painted as selected, a header click sorts, and the columns scroll sideways with their header.

#include "tests/refbooks/RefBooksTestSupport.h"

#include "views/KVListView.h"

#include <QMenu>
#include <QScrollBar>
#include <QWindow>

#include <cstdlib>

class RecordListViewTest : public TRefBookTest {
protected:
    // Units 1..ACount, prefixes "u0001" ... in one transaction.
    void AddUnits(int ACount) {
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        DB();
        ASSERT_TRUE(dmMain->ExecuteInTransaction([&] {
            query.SetSQL(QStringLiteral(
                "INSERT INTO T_UNIT (DBID, ID, S_PREFIX, V_FLAG, C_TIMESTAMP) VALUES (1011, "
                ":VAR_ID, :VAR_PREFIX, 0, '2024-03-01 10:00:00')"));
            for (int i = 1; i <= ACount; ++i) {
                query.ParamByName("VAR_ID").SetAsInteger(i);
                query.ParamByName("VAR_PREFIX")
                    .SetAsString(QStringLiteral("u%1").arg(i, 4, 10, QLatin1Char('0')));
                query.ExecSQL();
            }
        }));
    }
    // The unit list window, its list view and the window the system delivers input to.
    void Open() {
        FHost = OpenHost();
        FFrame = FHost->BookFrame();
        FView = qobject_cast<TKVRecordListView*>(FFrame->ListView());
        ASSERT_NE(FView, nullptr);
        QCoreApplication::processEvents();
    }
    QWindow* Window() const { return FView->window()->windowHandle(); }
    QPoint InWindow(const QWidget* AWidget, const QPoint& APos) const {
        return AWidget->mapTo(FView->window(), APos);
    }
    // The centre of the cell of row ARow, column AColumn, in the window.
    QPoint Cell(int ARow, int AColumn) const {
        return InWindow(FView->viewport(),
                        FView->visualRect(FFrame->Model()->index(ARow, AColumn)).center());
    }
    void Click(const QPoint& AInWindow, Qt::MouseButton AButton = Qt::LeftButton) {
        QTest::mouseClick(Window(), AButton, Qt::NoModifier, AInWindow);
        QCoreApplication::processEvents();
    }
    void Press(Qt::Key AKey) {
        QTest::keyClick(Window(), AKey);
        QCoreApplication::processEvents();
    }
    int CurrentRow() const { return FView->currentIndex().row(); }
    // The rows selected: each must be selected whole.
    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : FView->selectionModel()->selectedRows())
            rows.push_back(index.row());
        EXPECT_EQ(FView->selectionModel()->selectedIndexes().size(),
                  static_cast<qsizetype>(rows.size()) * FFrame->Model()->columnCount());
        return rows;
    }
    // Whether the row lies wholly within the viewport.
    bool RowShown(int ARow) const {
        return FView->viewport()->rect().contains(
            FView->visualRect(FFrame->Model()->index(ARow, 0)));
    }

    TfrmUnit* FHost = nullptr;
    T_frmUnit* FFrame = nullptr;
    TKVRecordListView* FView = nullptr;
};

TEST_F(RecordListViewTest, ClicksAndKeysMoveTheSelectedRowAndKeepItInView) {
    AddUnits(300);
    Open();
    ASSERT_EQ(FFrame->Model()->Count(), 300);
    const int page = FView->viewport()->height() / FView->RowHeight();
    ASSERT_GT(page, 3);

    // A click on a cell selects its whole row and makes it current.
    Click(Cell(2, 1));
    EXPECT_TRUE(FView->hasFocus());
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(SelectedRows(), std::vector<int>({2}));
    EXPECT_EQ(FFrame->SelectedItemDBData().Id, FFrame->Model()->RowKey(2).Id);

    const struct {
        Qt::Key Key;
        int Row;
    } keys[] = {{Qt::Key_Down, 3},
                {Qt::Key_Up, 2},
                {Qt::Key_PageDown, 2 + page},
                {Qt::Key_End, 299},
                {Qt::Key_PageUp, 299 - page},
                {Qt::Key_Home, 0}};
    for (const auto& key : keys) {
        Press(key.Key);
        EXPECT_EQ(CurrentRow(), key.Row) << key.Key;
        EXPECT_EQ(SelectedRows(), std::vector<int>({key.Row})) << key.Key;
        EXPECT_TRUE(RowShown(key.Row)) << key.Key;
    }
    // The row at the foot of the list, reached by End, is where a click finds it.
    Press(Qt::Key_End);
    const QModelIndex last = FFrame->Model()->index(299, 0);
    EXPECT_EQ(FView->indexAt(FView->visualRect(last).center()), last);
    Click(Cell(297, 0));
    EXPECT_EQ(SelectedRows(), std::vector<int>({297}));
    EXPECT_EQ(FFrame->SelectedItemDBData().Id, FFrame->Model()->RowKey(297).Id);
}

TEST_F(RecordListViewTest, TheSelectedRowIsScrolledToAndPaintedAsSelected) {
    AddUnits(300);
    Open();
    FFrame->SelectRecord(1011, 250);
    const int row = FFrame->Model()->Find({1011, 250});
    EXPECT_TRUE(RowShown(row));
    EXPECT_EQ(SelectedRows(), std::vector<int>({row}));

    // The selected row's band shows the selection's colour; the row above it does not. The list
    // has the focus, whose frame round the current row tints it a little.
    const QImage shot = FView->viewport()->grab().toImage();
    const auto near = [](const QColor& AColor, const QColor& AHighlight) {
        return std::abs(AColor.red() - AHighlight.red()) <= 6 &&
               std::abs(AColor.green() - AHighlight.green()) <= 6 &&
               std::abs(AColor.blue() - AHighlight.blue()) <= 6;
    };
    const auto highlighted = [&](int ARow) {
        const QRect band = FView->visualRect(FFrame->Model()->index(ARow, 0));
        int pixels = 0;
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor color = shot.pixelColor(x, band.center().y());
            pixels += near(color, FView->palette().color(QPalette::Active, QPalette::Highlight)) ||
                      near(color, FView->palette().color(QPalette::Inactive, QPalette::Highlight));
        }
        return pixels;
    };
    EXPECT_GT(highlighted(row), 0);
    EXPECT_EQ(highlighted(row - 1), 0);
    // The row's texts are painted: the text of the row above shows as other pixels than the
    // background.
    const QRect above = FView->visualRect(FFrame->Model()->index(row - 1, 0));
    const QColor base = shot.pixelColor(above.right() - 1, above.top() + 1);
    bool text = false;
    for (int x = above.left(); x < above.right() && !text; ++x)
        for (int y = above.top(); y <= above.bottom() && !text; ++y)
            text = shot.pixelColor(x, y) != base;
    EXPECT_TRUE(text);
}

TEST_F(RecordListViewTest, DoubleClickEnterAndTheContextMenuActOnTheRow) {
    AddUnits(5);
    Open();
    // A double click opens the card of the row.
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, Cell(1, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(Cards().size(), 1u);
    EXPECT_EQ(Cards()[0]->Id(), FFrame->Model()->RowKey(1).Id);
    Cards()[0]->ForciblyCloseItem();
    Settle();

    // Enter opens the card of the selected row.
    Main().BringToFrontMDIChild(FHost);
    Click(Cell(3, 2));
    Press(Qt::Key_Return);
    ASSERT_EQ(Cards().size(), 1u);
    EXPECT_EQ(Cards()[0]->Id(), FFrame->Model()->RowKey(3).Id);
    Cards()[0]->ForciblyCloseItem();
    Settle();

    // A right click selects the row and shows the list's menu for it.
    Main().BringToFrontMDIChild(FHost);
    Click(Cell(4, 1), Qt::RightButton);
    EXPECT_EQ(SelectedRows(), std::vector<int>({4}));
    EXPECT_TRUE(FFrame->PopupMenu()->isVisible());
    EXPECT_TRUE(FFrame->MenuItem(QStringLiteral("pmiEdit"))->isEnabled());
    FFrame->PopupMenu()->hide();
}

TEST_F(RecordListViewTest, AHeaderClickSortsAndTheColumnsScrollWithTheirHeader) {
    AddUnits(40);
    Open();
    QHeaderView* header = FFrame->ListHeader();
    const QPoint caption = InWindow(
        header->viewport(), QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    Click(caption);
    EXPECT_EQ(FFrame->SortedType(), 1);
    Click(caption);
    EXPECT_EQ(FFrame->SortedType(), -1);
    EXPECT_EQ(Column(FFrame).front(), QStringLiteral("u0040"));

    // Columns wider than the list scroll sideways, the header with them; a click still finds
    // the cell under the pointer.
    header->resizeSection(1, 3 * FView->viewport()->width());
    QCoreApplication::processEvents();
    QScrollBar* bar = FView->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    EXPECT_EQ(header->offset(), 200);
    // The first column has gone out of view on the left: the list's left edge shows the second.
    ASSERT_LT(header->sectionPosition(1), 200);
    const QModelIndex cell = FFrame->Model()->index(5, 1);
    EXPECT_EQ(FView->visualRect(cell).left(), header->sectionPosition(1) - 200);
    const QPoint left(5, FView->visualRect(cell).center().y());
    EXPECT_EQ(FView->indexAt(left), cell);
    Click(InWindow(FView->viewport(), left));
    EXPECT_EQ(SelectedRows(), std::vector<int>({5}));
}
