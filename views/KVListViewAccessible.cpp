#include "views/KVListViewAccessible.h"

#include "views/KVListView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

// --- The table's rows and columns over the view's
// The table's columns are the model's columns the view shows, in the header's order; its rows the
// model's rows. Its children are a row of header cells, one a column, and then the cells of the
// rows, row by row.

int RowCount(const TKVRecordListView* AView) {
    return AView->model() ? AView->model()->rowCount(AView->rootIndex()) : 0;
}

int ColumnCount(const TKVRecordListView* AView) {
    const QHeaderView* header = AView->header();
    return header->count() - header->hiddenSectionCount();
}

// The model's column shown as table column AColumn; -1 for none.
int ModelColumn(const TKVRecordListView* AView, int AColumn) {
    const QHeaderView* header = AView->header();
    if (AColumn < 0)
        return -1;
    for (int visual = 0, shown = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        if (shown++ == AColumn)
            return logical;
    }
    return -1;
}

// The table column that shows the model's column AModelColumn; -1 while it is hidden.
int TableColumn(const TKVRecordListView* AView, int AModelColumn) {
    const QHeaderView* header = AView->header();
    if (AModelColumn < 0 || AModelColumn >= header->count() ||
        header->isSectionHidden(AModelColumn))
        return -1;
    int shown = 0;
    for (int visual = 0; visual < header->visualIndex(AModelColumn); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            ++shown;
    return shown;
}

// The child index of the cell of ARow in table column AColumn; -1 for none.
int ChildIndex(const TKVRecordListView* AView, int ARow, int AColumn) {
    const int columns = ColumnCount(AView);
    if (ARow < 0 || ARow >= RowCount(AView) || AColumn < 0 || AColumn >= columns)
        return -1;
    const qint64 index = (qint64(ARow) + 1) * columns + AColumn;
    return index <= INT_MAX ? static_cast<int>(index) : -1;
}

// The table column of the model's column AModelColumn, or the first shown column when it is
// hidden: the cell that stands for the row in which the view's whole rows are selected.
int RowCellColumn(const TKVRecordListView* AView, int AModelColumn) {
    const int column = TableColumn(AView, AModelColumn);
    return column >= 0 ? column : 0;
}

// A rectangle of AWidget in screen coordinates.
QRect OnScreen(const QWidget* AWidget, const QRect& ARect) {
    return ARect.isValid() ? QRect(AWidget->mapToGlobal(ARect.topLeft()), ARect.size()) : QRect();
}

// --- What a cell and a caption cell share: a leaf of the view's table in one model column, made
// by the table, which is its parent
class TKVListLeafAccessible : public QAccessibleInterface {
public:
    TKVListLeafAccessible(TKVRecordListView* AView, int AModelColumn)
        : FView(AView), FModelColumn(AModelColumn) {}

    const TKVRecordListView* View() const { return FView; }
    int ModelColumn() const { return FModelColumn; }

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FView ? FView->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return FView ? QAccessible::queryAccessibleInterface(FView) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    const QPointer<TKVRecordListView> FView;
    const int FModelColumn;
};

// --- A cell: the text of one row in one model column
class TKVListCellAccessible : public TKVListLeafAccessible, public QAccessibleTableCellInterface {
public:
    TKVListCellAccessible(TKVRecordListView* AView, int ARow, int AModelColumn)
        : TKVListLeafAccessible(AView, AModelColumn), FRow(ARow) {}

    int Row() const { return FRow; }
    void SetRow(int ARow) { FRow = ARow; }
    QModelIndex Index() const {
        return FView && FView->model()
                   ? FView->model()->index(FRow, FModelColumn, FView->rootIndex())
                   : QModelIndex();
    }

    bool isValid() const override { return Index().isValid(); }

    QString text(QAccessible::Text AText) const override {
        const QModelIndex index = Index();
        if (!index.isValid())
            return {};
        switch (AText) {
        case QAccessible::Name: {
            const QString text = index.data(Qt::AccessibleTextRole).toString();
            return text.isEmpty() ? index.data(Qt::DisplayRole).toString() : text;
        }
        case QAccessible::Description:
            return index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    QRect rect() const override {
        return FView ? OnScreen(FView->viewport(), FView->visualRect(Index())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QModelIndex index = Index();
        if (!index.isValid())
            return state;
        const QRect shown = OnScreen(FView->viewport(), FView->viewport()->rect());
        if (!shown.intersects(rect()))
            state.invisible = true;
        if (index.flags() & Qt::ItemIsSelectable &&
            FView->selectionMode() != QAbstractItemView::NoSelection) {
            state.selectable = true;
            state.focusable = true;
            state.multiSelectable = FView->selectionMode() == QAbstractItemView::MultiSelection;
            state.extSelectable = FView->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        state.selected = isSelected();
        const QModelIndex current = FView->currentIndex();
        state.focused = current.isValid() && current.row() == FRow &&
                        RowCellColumn(FView, current.column()) == columnIndex();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType AType) override {
        return AType == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override {
        return FView && FView->selectionModel() && FView->selectionModel()->isSelected(Index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return FView ? TableColumn(FView, FModelColumn) : -1; }
    int rowIndex() const override { return FRow; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    int FRow;
};

// --- A column's caption over its cells
class TKVListHeaderCellAccessible : public TKVListLeafAccessible {
public:
    TKVListHeaderCellAccessible(TKVRecordListView* AView, int AModelColumn)
        : TKVListLeafAccessible(AView, AModelColumn) {}

    bool isValid() const override { return FView && FModelColumn < FView->header()->count(); }

    QString text(QAccessible::Text AText) const override {
        if (!isValid() || !FView->model() || AText != QAccessible::Name)
            return {};
        return FView->model()->headerData(FModelColumn, Qt::Horizontal).toString();
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const QHeaderView* header = FView->header();
        return OnScreen(header, QRect(header->sectionViewportPosition(FModelColumn), 0,
                                      header->sectionSize(FModelColumn), header->height()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QHeaderView* header = FView->header();
        if (!header->isVisible() || header->isSectionHidden(FModelColumn) ||
            !OnScreen(header, header->rect()).intersects(rect()))
            state.invisible = true;
        return state;
    }
};

// --- The view: a table of its cells
class TKVListViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TKVListViewAccessible(TKVRecordListView* AView)
        : QAccessibleWidget(AView, QAccessible::Table) {}
    ~TKVListViewAccessible() override { DropCells(); }

    TKVRecordListView* View() const { return static_cast<TKVRecordListView*>(widget()); }

    // The cell of ARow in the model's column AModelColumn, made on the first call.
    QAccessibleInterface* Cell(int ARow, int AModelColumn) const {
        const quint64 key = CellKey(ARow, AModelColumn);
        if (const auto found = FCells.constFind(key); found != FCells.cend())
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found))
                return cell;
        auto* cell = new TKVListCellAccessible(View(), ARow, AModelColumn);
        FCells.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    // The caption cell of the model's column AModelColumn, made on the first call.
    QAccessibleInterface* HeaderCell(int AModelColumn) const {
        if (const auto found = FHeaderCells.constFind(AModelColumn); found != FHeaderCells.cend())
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found))
                return cell;
        auto* cell = new TKVListHeaderCellAccessible(View(), AModelColumn);
        FHeaderCells.insert(AModelColumn, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    // QAccessibleInterface
    QAccessible::Role role() const override { return QAccessible::Table; }
    int childCount() const override {
        const qint64 count = (qint64(RowCount(View())) + 1) * ColumnCount(View());
        return static_cast<int>(std::min<qint64>(count, INT_MAX));
    }
    QAccessibleInterface* child(int AIndex) const override {
        const int columns = ColumnCount(View());
        if (AIndex < 0 || columns == 0)
            return nullptr;
        if (AIndex < columns)
            return HeaderCell(::ModelColumn(View(), AIndex));
        const int row = AIndex / columns - 1;
        return row < RowCount(View()) ? Cell(row, ::ModelColumn(View(), AIndex % columns))
                                      : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* AChild) const override {
        if (const auto* cell = dynamic_cast<const TKVListCellAccessible*>(AChild))
            return cell->View() == View() ? ChildIndex(View(), cell->Row(), cell->columnIndex())
                                          : -1;
        if (const auto* header = dynamic_cast<const TKVListHeaderCellAccessible*>(AChild))
            return header->View() == View() ? TableColumn(View(), header->ModelColumn()) : -1;
        return -1;
    }
    QAccessibleInterface* childAt(int AX, int AY) const override {
        const QPoint point(AX, AY);
        const QHeaderView* header = View()->header();
        const QPoint inHeader = header->mapFromGlobal(point);
        if (header->isVisible() && header->rect().contains(inHeader)) {
            const int column = header->logicalIndexAt(inHeader);
            return column >= 0 ? HeaderCell(column) : nullptr;
        }
        const QPoint inViewport = View()->viewport()->mapFromGlobal(point);
        if (!View()->viewport()->rect().contains(inViewport))
            return nullptr;
        const QModelIndex index = View()->indexAt(inViewport);
        return index.isValid() ? Cell(index.row(), index.column()) : nullptr;
    }
    // The current row's cell, as a screen reader asks for the focused item of the table.
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = View()->currentIndex();
        return current.isValid() ? cellAt(current.row(), RowCellColumn(View(), current.column()))
                                 : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType AType) override {
        return AType == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                    : QAccessibleWidget::interface_cast(AType);
    }

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int ARow, int AColumn) const override {
        if (ARow < 0 || ARow >= RowCount(View()))
            return nullptr;
        const int column = ::ModelColumn(View(), AColumn);
        return column >= 0 ? Cell(ARow, column) : nullptr;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        if (const QItemSelectionModel* selection = View()->selectionModel())
            for (const QModelIndex& index : selection->selectedIndexes())
                if (index.parent() == View()->rootIndex() &&
                    TableColumn(View(), index.column()) >= 0)
                    cells << Cell(index.row(), index.column());
        return cells;
    }
    QString columnDescription(int AColumn) const override {
        const int column = ::ModelColumn(View(), AColumn);
        return column >= 0 && View()->model()
                   ? View()->model()->headerData(column, Qt::Horizontal).toString()
                   : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return ColumnCount(View()); }
    int rowCount() const override { return RowCount(View()); }
    // The view selects whole rows: a column is selected when every row is.
    QList<int> selectedColumns() const override {
        QList<int> columns;
        const int rows = RowCount(View());
        if (rows > 0 && selectedRowCount() == rows)
            for (int column = 0; column < ColumnCount(View()); ++column)
                columns << column;
        return columns;
    }
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (const QItemSelectionModel* selection = View()->selectionModel())
            for (const QModelIndex& index : selection->selectedRows())
                if (index.parent() == View()->rootIndex())
                    rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    bool isColumnSelected(int AColumn) const override {
        return selectedColumns().contains(AColumn);
    }
    bool isRowSelected(int ARow) const override {
        const QItemSelectionModel* selection = View()->selectionModel();
        return selection && ARow >= 0 && ARow < RowCount(View()) &&
               selection->isRowSelected(ARow, View()->rootIndex());
    }
    // Selects the row as a click does: in a list of one selected row, the row becomes the current
    // one.
    bool selectRow(int ARow) override {
        QItemSelectionModel* selection = View()->selectionModel();
        if (!selection || ARow < 0 || ARow >= RowCount(View()) ||
            View()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        const int column = ::ModelColumn(View(), 0);
        const QModelIndex index =
            View()->model()->index(ARow, std::max(column, 0), View()->rootIndex());
        if (View()->selectionMode() == QAbstractItemView::SingleSelection)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        else
            selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int ARow) override {
        if (!isRowSelected(ARow))
            return false;
        View()->selectionModel()->select(View()->model()->index(ARow, 0, View()->rootIndex()),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }

    // The view tells of the model's changes (QAbstractItemView sends them): the cells made follow
    // their rows, and a reset, a reordering of the rows (sent as a reset) or a change of the
    // columns drops them all.
    void modelChange(QAccessibleTableModelChangeEvent* AEvent) override {
        switch (AEvent->modelChangeType()) {
        case QAccessibleTableModelChangeEvent::DataChanged:
            break; // a cell reads its text when asked
        case QAccessibleTableModelChangeEvent::RowsInserted:
        case QAccessibleTableModelChangeEvent::RowsRemoved:
            MoveRows(AEvent->firstRow(), AEvent->lastRow(),
                     AEvent->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted);
            break;
        default:
            DropCells();
            break;
        }
    }

private:
    static quint64 CellKey(int ARow, int AModelColumn) {
        return (quint64(quint32(ARow)) << 32) | quint32(AModelColumn);
    }
    void DropCells() {
        for (const QAccessible::Id id : std::as_const(FCells))
            QAccessible::deleteAccessibleInterface(id);
        for (const QAccessible::Id id : std::as_const(FHeaderCells))
            QAccessible::deleteAccessibleInterface(id);
        FCells.clear();
        FHeaderCells.clear();
    }
    // Rows AFirst to ALast were inserted (AInserted) or removed: the cells of removed rows go, and
    // those of the rows after them move with their rows.
    void MoveRows(int AFirst, int ALast, bool AInserted) {
        if (AFirst < 0 || ALast < AFirst) {
            DropCells();
            return;
        }
        const int shift = AInserted ? ALast - AFirst + 1 : AFirst - ALast - 1;
        QHash<quint64, QAccessible::Id> kept;
        kept.reserve(FCells.size());
        for (auto it = FCells.cbegin(); it != FCells.cend(); ++it) {
            auto* cell = static_cast<TKVListCellAccessible*>(QAccessible::accessibleInterface(*it));
            if (!cell)
                continue;
            if (cell->Row() >= AFirst) {
                if (!AInserted && cell->Row() <= ALast) {
                    QAccessible::deleteAccessibleInterface(*it);
                    continue;
                }
                cell->SetRow(cell->Row() + shift);
            }
            kept.insert(CellKey(cell->Row(), cell->ModelColumn()), *it);
        }
        FCells.swap(kept);
    }

    // The cells made so far by row and model column (row in the high half of the key), and the
    // caption cells by model column: each registered with QAccessible, which owns it until the
    // table drops it.
    mutable QHash<quint64, QAccessible::Id> FCells;
    mutable QHash<int, QAccessible::Id> FHeaderCells;
};

QList<QAccessibleInterface*> TKVListCellAccessible::columnHeaderCells() const {
    auto* table = dynamic_cast<TKVListViewAccessible*>(parent());
    return table ? QList<QAccessibleInterface*>{table->HeaderCell(FModelColumn)}
                 : QList<QAccessibleInterface*>();
}

QAccessibleInterface* RecordListFactory(const QString& AClassName, QObject* AObject) {
    if (AClassName != QLatin1String(TKVRecordListView::staticMetaObject.className()))
        return nullptr;
    auto* view = qobject_cast<TKVRecordListView*>(AObject);
    return view ? new TKVListViewAccessible(view) : nullptr;
}

// Sends AType about the cell of ARow in the model's column AModelColumn of AView.
void NotifyCell(TKVRecordListView* AView, QAccessible::Event AType, int ARow, int AModelColumn) {
    // The child's index names a cell of the table alone: to an interface without cells it would
    // name another child, or none.
    const QAccessibleInterface* table = QAccessible::queryAccessibleInterface(AView);
    const int child = ChildIndex(AView, ARow, RowCellColumn(AView, AModelColumn));
    if (!table || !dynamic_cast<const TKVListViewAccessible*>(table) || child < 0)
        return;
    QAccessibleEvent event(AView, AType);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void InstallRecordListAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(RecordListFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyRecordListCurrent(TKVRecordListView* AView, const QModelIndex& ACurrent) {
    // As Qt's tree view: a current row moved while the focus is elsewhere is not where the user
    // is.
    if (QAccessible::isActive() && ACurrent.isValid() && AView->hasFocus())
        NotifyCell(AView, QAccessible::Focus, ACurrent.row(), ACurrent.column());
}

void NotifyRecordListFocusIn(TKVRecordListView* AView) {
    // Qt tells of the widget's focus once the focus event is handled: the current cell's news
    // waits for that.
    if (QAccessible::isActive())
        QMetaObject::invokeMethod(
            AView, [AView] { NotifyRecordListCurrent(AView, AView->currentIndex()); },
            Qt::QueuedConnection);
}

void NotifyRecordListSelection(TKVRecordListView* AView, const QItemSelection& ASelected,
                               const QItemSelection& ADeselected) {
    if (!QAccessible::isActive())
        return;
    // Whole rows are selected: the first row of each change stands for it.
    if (!ADeselected.isEmpty())
        NotifyCell(AView, QAccessible::SelectionRemove, ADeselected.first().top(),
                   ADeselected.first().left());
    if (!ASelected.isEmpty())
        NotifyCell(AView, QAccessible::SelectionAdd, ASelected.first().top(),
                   ASelected.first().left());
}
