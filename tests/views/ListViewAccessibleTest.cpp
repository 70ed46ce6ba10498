// What a screen reader reads of the record list view, through Qt's accessibility interfaces as a
// platform bridge (AT-SPI) reads them: a table of the rows and shown columns whose cells carry
// their texts and whose header cells carry the captions, counted without reading the rows; the
// current row's cell is focused and named by a focus event as the user moves and as the list
// gains the focus; the cells made follow their rows through removals, and a sort or a reset leaves
// none standing on another row.

#include "views/KVListModel.h"
#include "views/KVListView.h"

#include <QAccessible>
#include <QHeaderView>
#include <QTest>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// An event as a platform bridge takes it: its type, the interface it names and, for a change of
// the model, the change.
struct TEvent {
    QAccessible::Event Type;
    QAccessibleInterface* Interface;
    int Change;
};

std::vector<TEvent>& Events() {
    static std::vector<TEvent> events;
    return events;
}

void RecordEvent(QAccessibleEvent* AEvent) {
    Events().push_back(
        {AEvent->type(), AEvent->accessibleInterface(),
         AEvent->type() == QAccessible::TableModelChanged
             ? int(static_cast<QAccessibleTableModelChangeEvent*>(AEvent)->modelChangeType())
             : -1});
}

// The last event of AType; nullptr when there is none.
const TEvent* LastEvent(QAccessible::Event AType) {
    for (auto it = Events().rbegin(); it != Events().rend(); ++it)
        if (it->Type == AType)
            return &*it;
    return nullptr;
}

const QStringList kCaptions = {QStringLiteral("Обозн."), QStringLiteral("Наименование"),
                               QStringLiteral("Описание")};

// The texts of record AId's row in each column.
QStringList RowTexts(quint32 AId) {
    return {QStringLiteral("u%1").arg(AId, 6, 10, QLatin1Char('0')),
            QStringLiteral("Единица %1").arg(AId), QStringLiteral("d%1").arg(AId)};
}

// Accessibility is active for the test, as when a screen reader listens, and its events are
// recorded instead of going to the platform.
class ListViewAccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        FHandler = QAccessible::installUpdateHandler(RecordEvent);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        ASSERT_TRUE(QAccessible::isActive());
        FModel.SetColumns({{kCaptions[0], 80, lckText},
                           {kCaptions[1], 120, lckText},
                           {kCaptions[2], 80, lckText}});
        // Rows are pending until read, as a list window loads them; the filler notes which.
        FModel.SetRowFiller([this](TKVListRow& ARow) {
            FRowsRead.insert(ARow.Key.Id);
            ARow.Texts = RowTexts(ARow.Key.Id);
        });
    }
    void TearDown() override {
        FView.reset();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(FHandler);
        Events().clear();
    }

    // Resets the model to pending rows of records 1 to ACount.
    void SetRows(int ACount) {
        std::vector<TKVDBKey> keys;
        for (int id = 1; id <= ACount; ++id)
            keys.push_back({1011, static_cast<quint32>(id)});
        FModel.ResetPendingRows(std::move(keys));
    }
    // The view over the model, shown in an active window with the focus, the second column hidden;
    // its accessible interface.
    QAccessibleInterface* ShowView() {
        FView = std::make_unique<TKVRecordListView>();
        FView->setModel(&FModel);
        FView->header()->setSectionHidden(1, true);
        FView->resize(400, 300);
        FView->show();
        FView->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(FView.get()));
        FView->setFocus();
        QCoreApplication::processEvents();
        return QAccessible::queryAccessibleInterface(FView.get());
    }
    void Press(Qt::Key AKey) {
        QTest::keyClick(FView->windowHandle(), AKey);
        QCoreApplication::processEvents();
    }
    // The text the cell shows, read through the model.
    QString Text(int ARow, int AColumn) const {
        return FModel.index(ARow, AColumn).data().toString();
    }

    TKVListModel FModel;
    std::unique_ptr<TKVRecordListView> FView;
    std::set<quint32> FRowsRead;
    QAccessible::UpdateHandler FHandler = nullptr;
};

TEST_F(ListViewAccessibleTest, TheViewIsATableOfItsRowsCellsAndCaptions) {
    const int rows = 100000;
    SetRows(rows);
    QAccessibleInterface* view = ShowView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::Table);
    QAccessibleTableInterface* table = view->tableInterface();
    ASSERT_NE(table, nullptr);
    const std::set<quint32> shown = FRowsRead;
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(shown.size(), 50u);

    // The rows counted and the columns shown; the rows are not read for it.
    EXPECT_EQ(table->rowCount(), rows);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(view->childCount(), (rows + 1) * 2);
    EXPECT_EQ(FRowsRead, shown);

    // The captions head the shown columns.
    for (int column = 0; column < 2; ++column) {
        QAccessibleInterface* header = view->child(column);
        ASSERT_NE(header, nullptr) << column;
        EXPECT_EQ(header->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(header->text(QAccessible::Name), kCaptions[column * 2]);
        EXPECT_EQ(table->columnDescription(column), kCaptions[column * 2]);
        EXPECT_EQ(view->indexOfChild(header), column);
    }

    // Each cell its text, its row and column, the caption of its column, and its place among the
    // table's children; the same cell when asked again.
    const struct {
        int Row;
        int Column;
        int ModelColumn;
    } cells[] = {{0, 0, 0}, {0, 1, 2}, {7, 1, 2}, {rows - 1, 0, 0}, {rows - 1, 1, 2}};
    for (const auto& c : cells) {
        QAccessibleInterface* cell = table->cellAt(c.Row, c.Column);
        ASSERT_NE(cell, nullptr) << c.Row << ", " << c.Column;
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), Text(c.Row, c.ModelColumn));
        EXPECT_EQ(cell->parent(), view);
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->rowIndex(), c.Row);
        EXPECT_EQ(place->columnIndex(), c.Column);
        EXPECT_EQ(place->table(), view);
        const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->text(QAccessible::Name), kCaptions[c.ModelColumn]);
        EXPECT_EQ(view->child(view->indexOfChild(cell)), cell);
        EXPECT_EQ(table->cellAt(c.Row, c.Column), cell);
    }
    EXPECT_EQ(table->cellAt(rows, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 2), nullptr);
    EXPECT_EQ(view->child((rows + 1) * 2), nullptr);
    // Of the rows not shown, only those whose cells were read are made.
    std::set<quint32> read = shown;
    read.insert({8, rows});
    EXPECT_EQ(FRowsRead, read);

    // A point on a shown cell finds it; a shown cell lies where the view paints it.
    QAccessibleInterface* third = table->cellAt(2, 1);
    const QRect painted = FView->visualRect(FModel.index(2, 2));
    EXPECT_EQ(third->rect(),
              QRect(FView->viewport()->mapToGlobal(painted.topLeft()), painted.size()));
    EXPECT_EQ(view->childAt(third->rect().center().x(), third->rect().center().y()), third);
    EXPECT_FALSE(third->state().invisible);
    EXPECT_TRUE(table->cellAt(rows - 1, 0)->state().invisible);
}

TEST_F(ListViewAccessibleTest, TheCurrentRowIsFocusedAndCellsFollowTheirRows) {
    SetRows(6);
    QAccessibleInterface* view = ShowView();
    ASSERT_NE(view, nullptr);
    QAccessibleTableInterface* table = view->tableInterface();
    ASSERT_NE(table, nullptr);

    // The focus coming to the list: a focus event names the current row's cell after the list's.
    ASSERT_EQ(FView->currentIndex().row(), 0);
    FView->clearFocus();
    Events().clear();
    FView->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NE(LastEvent(QAccessible::Focus), nullptr);
    EXPECT_EQ(LastEvent(QAccessible::Focus)->Interface, table->cellAt(0, 0));

    // A click makes the row current and selected, and Down moves it: each time a focus event
    // names the row's cell in the column clicked, which says it is focused and selected, as the
    // table says which row is selected.
    QTest::mouseClick(
        FView->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        FView->viewport()->mapTo(FView.get(), FView->visualRect(FModel.index(3, 2)).center()));
    QCoreApplication::processEvents();
    for (const int row : {3, 4}) {
        QAccessibleInterface* cell = table->cellAt(row, 1);
        ASSERT_NE(cell, nullptr);
        const TEvent* focus = LastEvent(QAccessible::Focus);
        ASSERT_NE(focus, nullptr) << row;
        EXPECT_EQ(focus->Interface, cell) << row;
        EXPECT_TRUE(cell->state().focused) << row;
        EXPECT_TRUE(cell->state().selected) << row;
        EXPECT_FALSE(table->cellAt(row - 1, 1)->state().focused) << row;
        EXPECT_EQ(view->focusChild(), cell) << row;
        EXPECT_EQ(table->selectedRows(), QList<int>({row}));
        EXPECT_TRUE(table->isRowSelected(row));
        EXPECT_EQ(table->selectedCellCount(), 2);
        const TEvent* selected = LastEvent(QAccessible::SelectionAdd);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->Interface->tableCellInterface()->rowIndex(), row);
        Press(Qt::Key_Down);
    }
    // The table selects a row as a click does.
    EXPECT_TRUE(table->selectRow(1));
    EXPECT_EQ(FView->currentIndex().row(), 1);
    EXPECT_EQ(table->selectedRows(), QList<int>({1}));

    // A removal: the cells of the rows after it move up with their rows; the removed row's goes.
    QAccessibleInterface* removed = table->cellAt(0, 0);
    const QAccessible::Id removedId = QAccessible::uniqueId(removed);
    QAccessibleInterface* moved = table->cellAt(2, 0);
    const QString movedText = moved->text(QAccessible::Name);
    FModel.RemoveRow(0);
    EXPECT_EQ(table->rowCount(), 5);
    EXPECT_EQ(QAccessible::accessibleInterface(removedId), nullptr);
    EXPECT_EQ(table->cellAt(1, 0), moved);
    EXPECT_EQ(moved->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(moved->text(QAccessible::Name), movedText);
    EXPECT_EQ(view->child(view->indexOfChild(moved)), moved);

    // A sort reorders the rows: no cell made before stands on its old row; the current row keeps
    // its record, and a focus event names its new cell.
    std::vector<QAccessible::Id> before;
    for (int row = 0; row < table->rowCount(); ++row)
        before.push_back(QAccessible::uniqueId(table->cellAt(row, 0)));
    const QString current = Text(FView->currentIndex().row(), 0);
    Events().clear();
    FModel.SortRows(-1);
    ASSERT_NE(LastEvent(QAccessible::TableModelChanged), nullptr);
    for (const QAccessible::Id id : before)
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    for (int row = 0; row < table->rowCount(); ++row)
        EXPECT_EQ(table->cellAt(row, 0)->text(QAccessible::Name), Text(row, 0)) << row;
    EXPECT_EQ(Text(4, 0), RowTexts(2)[0]);
    const TEvent* focus = LastEvent(QAccessible::Focus);
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->Interface->text(QAccessible::Name), current);
    EXPECT_EQ(focus->Interface, view->focusChild());

    // A reset to fewer rows: the counts follow, and no cell of the old rows is left.
    before.clear();
    for (int row = 0; row < table->rowCount(); ++row)
        before.push_back(QAccessible::uniqueId(table->cellAt(row, 1)));
    SetRows(2);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(view->childCount(), 3 * 2);
    for (const QAccessible::Id id : before)
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(table->cellAt(2, 0), nullptr);
    EXPECT_EQ(table->cellAt(1, 1)->text(QAccessible::Name), RowTexts(2)[2]);
}

} // namespace
