#pragma once

// The view of a flat list of records: one row a record, every row of one height, the
// columns under a header whose clicks sort the list. Whole rows are selected, one at a time, and
// nothing is edited in place.
//
// All rows having one height, a row's place is its number times that height: the view keeps no
// table of its rows, so a list of a million rows is laid out as fast as one of ten, and the rows
// it shows are the only ones whose texts it reads. Its vertical scroll bar counts rows. A tree
// (QTreeView) keeps an item a row to place rows of open branches; a table (QTableView) keeps one in
// its row header.
//
// Assistive technology reads the view as a table of its rows and shown columns, as Qt's own item
// views give (KVListViewAccessible.h).

#include <QAbstractItemView>

#include <vector>

class QHeaderView;

class TKVRecordListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit TKVRecordListView(QWidget* AParent = nullptr);
    ~TKVRecordListView() override;

    // The header of the columns (a horizontal QHeaderView, a child of the view): its sections are
    // the model's columns, their widths the columns' widths; its clicks sort.
    QHeaderView* header() const { return FHeader; }
    // The height of every row: that of a line of text beside an icon, or more when a cell of the
    // first row asks for more.
    int RowHeight() const;
    // The row at height AY of the viewport; -1 above the first row or below the last.
    int RowAt(int AY) const;

    void setModel(QAbstractItemModel* AModel) override;
    QRect visualRect(const QModelIndex& AIndex) const override;
    void scrollTo(const QModelIndex& AIndex, ScrollHint AHint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& APoint) const override;
    void doItemsLayout() override;
    int sizeHintForRow(int ARow) const override;
    // The widest a cell of the column asks to be, over the rows in view first and then the rows
    // after and before them, as many as the header's resizeContentsPrecision says (all of them
    // for -1).
    int sizeHintForColumn(int AColumn) const override;

protected:
    QModelIndex moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers AModifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& AIndex) const override;
    void setSelection(const QRect& ARect, QItemSelectionModel::SelectionFlags AFlags) override;
    QRegion visualRegionForSelection(const QItemSelection& ASelection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int ADx, int ADy) override;
    // A screen reader hears of the current and the selected row (KVListViewAccessible.h).
    void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override;
    void selectionChanged(const QItemSelection& ASelected,
                          const QItemSelection& ADeselected) override;
    // The selected row's colours and the focus frame follow the focus; a screen reader hears of
    // the current row as the view gains it.
    void focusInEvent(QFocusEvent* AEvent) override;
    void focusOutEvent(QFocusEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    int RowCount() const;
    // The height of a cell with a line of text and an icon.
    int LineHeight() const;
    // The rows the viewport shows whole (at least one).
    int ShownRows() const;
    // The row's band across the viewport.
    QRect RowRect(int ARow) const;
    void UpdateRow(int ARow);
    // Widens the column to what its caption and cells need (a double click on its edge).
    void ResizeColumnToContents(int AColumn);

    QHeaderView* FHeader = nullptr;
    std::vector<QMetaObject::Connection> FModelConnections;
    // The row height measured on the first row; 0: not measured since the rows last changed.
    mutable int FRowHeight = 0;
    bool FInGeometries = false;
};
