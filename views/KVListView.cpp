/*
 * Shows a flat list of uniform-height rows under a horizontal header that shares the model, with
 * each cell placed by arithmetic: its top is the row number times RowHeight minus the scroll
 * offset, and its left and width come from the header's section. The vertical scroll bar's value
 * is a row number, so verticalOffset, scrollContentsBy and scrollTo convert between rows and
 * pixels. RowHeight is measured once on the first row and cached in FRowHeight until setModel or
 * doItemsLayout clears it; the model's row signals schedule that layout. updateGeometries puts the
 * header in the viewport's top margin and sets both scroll ranges. Painting walks only the rows
 * and columns that the repaint area crosses, and changes of focus, current row, selection and
 * order are passed on to assistive technology.
 */
#include "views/KVListView.h"

#include "views/KVListViewAccessible.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <vector>

TKVRecordListView::TKVRecordListView(QWidget* AParent) : QAbstractItemView(AParent) {
    // Assistive technology reads the view as a table of its rows (KVListViewAccessible.h).
    InstallRecordListAccessible();
    // The header is placed by updateGeometries in the viewport's top margin, and every cell
    // rectangle is taken from its sections.
    FHeader = new QHeaderView(Qt::Horizontal, this);
    FHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FHeader->setSectionsClickable(true);
    FHeader->setSectionsMovable(false);
    FHeader->setStretchLastSection(false);
    // A wider or narrower section moves every cell to its right and changes the horizontal scroll
    // range, so both the geometry and the whole viewport are redone.
    connect(FHeader, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(FHeader, &QHeaderView::sectionMoved, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    // These can fire while updateGeometries itself moves the header; FInGeometries keeps that
    // nested call from doing anything.
    connect(FHeader, &QHeaderView::sectionCountChanged, this, &TKVRecordListView::updateGeometries);
    connect(FHeader, &QHeaderView::geometriesChanged, this, &TKVRecordListView::updateGeometries);
    connect(FHeader, &QHeaderView::sectionHandleDoubleClicked, this,
            &TKVRecordListView::ResizeColumnToContents);

    // Whole-row single selection matches setSelection, which always spans every column, and
    // paintEvent, which frames the whole row.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The vertical scroll bar counts rows, the top one shown whole; the horizontal one pixels.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

TKVRecordListView::~TKVRecordListView() {
    // The header, a child, goes after this part of the view: what it reports as it goes (its
    // geometry, as it is hidden) is not for this view any more.
    disconnect(FHeader, nullptr, this, nullptr);
}

void TKVRecordListView::setModel(QAbstractItemModel* AModel) {
    // Connections to the previous model are dropped first, so its row signals no longer relayout
    // this view.
    for (const QMetaObject::Connection& connection : FModelConnections)
        disconnect(connection);
    FModelConnections.clear();
    QAbstractItemView::setModel(AModel);
    // The header gets its sections from the same model, so header sections and model columns are
    // the same.
    FHeader->setModel(AModel);
    // The cached height belonged to the old model's first row.
    FRowHeight = 0;
    if (!AModel)
        return;
    // When the rows change, the height is measured again and the scroll range follows their
    // count.
    const auto relayout = [this] { scheduleDelayedItemsLayout(); };
    FModelConnections = {connect(AModel, &QAbstractItemModel::rowsInserted, this, relayout),
                         connect(AModel, &QAbstractItemModel::rowsRemoved, this, relayout),
                         connect(AModel, &QAbstractItemModel::modelReset, this, relayout),
                         // A sort moves the current row with its record, and the cells assistive
                         // technology had went with the old order: it hears of the row's new cell.
                         connect(AModel, &QAbstractItemModel::layoutChanged, this,
                                 [this] { NotifyRecordListCurrent(this, currentIndex()); })};
}

int TKVRecordListView::RowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int TKVRecordListView::LineHeight() const {
    // "Xg" has both a capital and a descender, so the measured height covers a whole line of text,
    // and HasDecoration adds room for an icon.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Xg");
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
}

int TKVRecordListView::RowHeight() const {
    if (FRowHeight > 0)
        return FRowHeight;
    // Every row has room for a line of text beside an icon, whatever the first row holds: the
    // height stays when a sort brings a row without an icon to the top.
    int height = LineHeight();
    if (RowCount() == 0)
        return height; // not kept: the first row may ask for more
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Only shown sections are measured, so a hidden column never raises the height. For example,
    // with a line height of 20 and one delegate asking 24 for row 0, every row is 24 high until
    // the next layout.
    for (int column = 0; column < FHeader->count(); ++column) {
        if (FHeader->isSectionHidden(column))
            continue;
        const QModelIndex index = model()->index(0, column, rootIndex());
        height = std::max(height, itemDelegateForIndex(index)->sizeHint(option, index).height());
    }
    FRowHeight = height;
    return height;
}

int TKVRecordListView::ShownRows() const {
    // Integer division drops a partly shown row, so with a 105-pixel viewport and 20-pixel rows
    // this gives 5; the minimum of 1 keeps the page step and paging above zero when the viewport
    // is shorter than a row.
    return std::max(1, viewport()->height() / RowHeight());
}

int TKVRecordListView::RowAt(int AY) const {
    // The sum is done in 64 bits so a deep scroll position plus AY cannot overflow. For example,
    // AY 30 with scroll value 10 and height 20 gives y 230, which is row 11.
    const qint64 y = qint64(AY) + verticalOffset();
    if (y < 0)
        return -1;
    const qint64 row = y / RowHeight();
    return row < RowCount() ? static_cast<int>(row) : -1;
}

QRect TKVRecordListView::RowRect(int ARow) const {
    const int height = RowHeight();
    // The band covers the full viewport width, whatever the columns cover, so UpdateRow repaints
    // the focus frame wherever it lies.
    return QRect(0, ARow * height - verticalOffset(), viewport()->width(), height);
}

void TKVRecordListView::UpdateRow(int ARow) {
    if (ARow >= 0)
        viewport()->update(RowRect(ARow));
}

QRect TKVRecordListView::visualRect(const QModelIndex& AIndex) const {
    // An index of another model, one that is not a child of the root, or one in a hidden column
    // has no place in this view.
    if (!AIndex.isValid() || AIndex.model() != model() || AIndex.parent() != rootIndex() ||
        FHeader->isSectionHidden(AIndex.column()))
        return {};
    const int height = RowHeight();
    return QRect(FHeader->sectionViewportPosition(AIndex.column()),
                 AIndex.row() * height - verticalOffset(), FHeader->sectionSize(AIndex.column()),
                 height);
}

void TKVRecordListView::scrollTo(const QModelIndex& AIndex, ScrollHint AHint) {
    if (!AIndex.isValid() || AIndex.model() != model())
        return;
    // The scroll range follows a change of the rows not laid out yet.
    executeDelayedItemsLayout();
    const int row = AIndex.row();
    const int shown = ShownRows();
    QScrollBar* bar = verticalScrollBar();
    int top = bar->value();
    // top is a row number because the bar counts rows. With top 10, 5 rows shown and row 17
    // wanted, EnsureVisible sets top to 13 (rows 13 to 17); PositionAtCenter on row 20 gives 18,
    // leaving 20 in the middle of 18 to 22.
    switch (AHint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + shown)
            top = row - shown + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - shown + 1;
        break;
    case PositionAtCenter:
        top = row - (shown - 1) / 2;
        break;
    }
    // Whole rows are shown: the columns stay where the user scrolled them.
    bar->setValue(top);
}

QModelIndex TKVRecordListView::indexAt(const QPoint& APoint) const {
    const int row = RowAt(APoint.y());
    // logicalIndexAt accounts for the header's offset and gives -1 past the last section, so such
    // points give an invalid index.
    const int column = FHeader->logicalIndexAt(APoint.x());
    if (row < 0 || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

void TKVRecordListView::doItemsLayout() {
    // Clearing the cached height first makes the base layout's updateGeometries measure the
    // current first row again.
    FRowHeight = 0;
    // Sets the scroll range (updateGeometries) and shows the rows anew.
    QAbstractItemView::doItemsLayout();
}

int TKVRecordListView::sizeHintForRow(int ARow) const {
    return ARow >= 0 && ARow < RowCount() ? RowHeight() : -1;
}

int TKVRecordListView::sizeHintForColumn(int AColumn) const {
    const int rows = RowCount();
    if (rows == 0 || AColumn < 0 || AColumn >= FHeader->count())
        return -1;
    const int precision = FHeader->resizeContentsPrecision();
    // A negative precision measures every row; zero is treated as one row.
    const int budget = precision < 0 ? rows : std::max(precision, 1);
    // The rows in view, then those after them, then those before them.
    const int first = std::max(RowAt(0), 0);
    const int last = std::min(first + budget, rows) - 1;
    const int before = std::max(0, first - (budget - (last - first + 1)));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int width = 0;
    const auto measure = [&](int ARow) {
        const QModelIndex index = model()->index(ARow, AColumn, rootIndex());
        width = std::max(width, itemDelegateForIndex(index)->sizeHint(option, index).width());
    };
    for (int row = first; row <= last; ++row)
        measure(row);
    for (int row = before; row < first; ++row)
        measure(row);
    return width;
}

void TKVRecordListView::ResizeColumnToContents(int AColumn) {
    const int contents = sizeHintForColumn(AColumn);
    // The section hint keeps the caption readable when the cells are narrower than it.
    FHeader->resizeSection(AColumn, std::max(contents, FHeader->sectionSizeHint(AColumn)));
}

QModelIndex TKVRecordListView::moveCursor(CursorAction ACursorAction, Qt::KeyboardModifiers) {
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current index the column is the leftmost shown one; max(column, 0) covers a header
    // with no sections, where logicalIndex gives -1.
    const int column = current.isValid() ? current.column() : FHeader->logicalIndex(0);
    if (!current.isValid())
        return model()->index(0, std::max(column, 0), rootIndex());
    const int page = ShownRows();
    int row = current.row();
    switch (ACursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= page;
        break;
    case MovePageDown:
        row += page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight: {
        // Whole rows are selected: the arrows sideways scroll the columns.
        QScrollBar* bar = horizontalScrollBar();
        bar->setValue(bar->value() +
                      (ACursorAction == MoveLeft ? -bar->singleStep() : bar->singleStep()));
        return current;
    }
    }
    // The clamp stops paging at the ends; with 50 rows, current row 45 and 10 rows shown, Page
    // Down gives row 49.
    return model()->index(std::clamp(row, 0, rows - 1), column, rootIndex());
}

int TKVRecordListView::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int TKVRecordListView::verticalOffset() const {
    // The bar's row number is turned into pixels, so the base class and all rectangle math here
    // work in pixels.
    return verticalScrollBar()->value() * RowHeight();
}

bool TKVRecordListView::isIndexHidden(const QModelIndex& AIndex) const {
    return FHeader->isSectionHidden(AIndex.column());
}

void TKVRecordListView::setSelection(const QRect& ARect,
                                     QItemSelectionModel::SelectionFlags AFlags) {
    const int rows = RowCount();
    const int columns = model() ? model()->columnCount(rootIndex()) : 0;
    if (rows == 0 || columns == 0 || !selectionModel())
        return;
    const QRect rect = ARect.normalized();
    // Rows are clamped rather than rejected, so a drag past the last row still selects through it.
    const auto rowAt = [&](int AY) {
        const qint64 row = (qint64(AY) + verticalOffset()) / RowHeight();
        return static_cast<int>(std::clamp<qint64>(row, 0, rows - 1));
    };
    // The range always runs from column 0 to the last model column, so the selection covers whole
    // rows even when the rectangle touches one cell.
    const QItemSelection selection(model()->index(rowAt(rect.top()), 0, rootIndex()),
                                   model()->index(rowAt(rect.bottom()), columns - 1, rootIndex()));
    selectionModel()->select(selection, AFlags);
}

QRegion TKVRecordListView::visualRegionForSelection(const QItemSelection& ASelection) const {
    QRegion region;
    const QRect shown = viewport()->rect();
    // The height is kept in 64 bits so that row times height for far rows does not overflow before
    // the clip to the viewport.
    const qint64 height = RowHeight();
    for (const QItemSelectionRange& range : ASelection) {
        if (range.parent() != rootIndex())
            continue;
        // The rows' band, cut to the viewport before it becomes a rectangle of ints.
        const qint64 top = std::max<qint64>(range.top() * height - verticalOffset(), shown.top());
        const qint64 bottom =
            std::min<qint64>((range.bottom() + 1) * height - verticalOffset(), shown.bottom() + 1);
        if (top < bottom)
            region += QRect(shown.left(), static_cast<int>(top), shown.width(),
                            static_cast<int>(bottom - top));
    }
    return region;
}

void TKVRecordListView::updateGeometries() {
    if (FInGeometries)
        return;
    const QScopedValueRollback<bool> guard(FInGeometries, true);
    if (FHeader->isHidden()) {
        setViewportMargins(0, 0, 0, 0);
    } else {
        // The header's hint is kept within its own minimum and maximum height, and that height
        // becomes the top viewport margin the header sits in.
        const int height = std::clamp(FHeader->sizeHint().height(), FHeader->minimumHeight(),
                                      FHeader->maximumHeight());
        setViewportMargins(0, height, 0, 0);
        const QRect area = viewport()->geometry();
        FHeader->setGeometry(area.left(), area.top() - height, area.width(), height);
    }
    const int shown = ShownRows();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setSingleStep(1);
    vertical->setPageStep(shown);
    // The last scroll value puts the final rows flush with the bottom: 100 rows with 10 shown give
    // a range of 0 to 90, whose page shows rows 90 to 99.
    vertical->setRange(0, std::max(0, RowCount() - shown));
    const int shownWidth = viewport()->width();
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    horizontal->setPageStep(shownWidth);
    // Horizontal scrolling is in pixels, stepping two average character widths, across the
    // header's total section length.
    horizontal->setRange(0, std::max(0, FHeader->length() - shownWidth));
    // The header scrolls with the columns, so captions stay over their cells.
    FHeader->setOffset(horizontal->value());
    QAbstractItemView::updateGeometries();
}

void TKVRecordListView::scrollContentsBy(int ADx, int ADy) {
    if (ADx != 0)
        FHeader->setOffset(horizontalScrollBar()->value());
    // The vertical bar moved by rows.
    const int dy = ADy * RowHeight();
    scrollDirtyRegion(ADx, dy);
    viewport()->scroll(ADx, dy);
}

void TKVRecordListView::currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) {
    QAbstractItemView::currentChanged(ACurrent, APrevious);
    // The focus frame goes round the whole row.
    if (APrevious.isValid())
        UpdateRow(APrevious.row());
    if (ACurrent.isValid())
        UpdateRow(ACurrent.row());
    NotifyRecordListCurrent(this, ACurrent);
}

void TKVRecordListView::selectionChanged(const QItemSelection& ASelected,
                                         const QItemSelection& ADeselected) {
    QAbstractItemView::selectionChanged(ASelected, ADeselected);
    NotifyRecordListSelection(this, ASelected, ADeselected);
}

void TKVRecordListView::focusInEvent(QFocusEvent* AEvent) {
    QAbstractItemView::focusInEvent(AEvent);
    // Selected rows and the focus frame are drawn differently with and without focus, so the whole
    // viewport is repainted.
    viewport()->update();
    NotifyRecordListFocusIn(this);
}

void TKVRecordListView::focusOutEvent(QFocusEvent* AEvent) {
    QAbstractItemView::focusOutEvent(AEvent);
    viewport()->update();
}

void TKVRecordListView::paintEvent(QPaintEvent* AEvent) {
    const int rows = RowCount();
    if (rows == 0 || FHeader->count() == 0)
        return;
    QPainter painter(viewport());
    const QRect area = AEvent->rect();
    const int height = RowHeight();
    // The rows the area to paint crosses.
    const qint64 offset = verticalOffset();
    // With an area from 0 to 99, offset 200 and 20-pixel rows, this paints rows 10 to 14; the
    // clamps keep the numbers inside the rows that exist.
    const int first = static_cast<int>(std::clamp<qint64>((area.top() + offset) / height, 0, rows));
    const int last =
        static_cast<int>(std::clamp<qint64>((area.bottom() + offset) / height, -1, rows - 1));
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() && current.isValid();
    // The shown columns in the order of the header, each with its place.
    struct TColumn {
        int Logical;
        int Left;
        int Width;
    };
    std::vector<TColumn> columns;
    // Columns are walked in header (visual) order, so moved sections are painted where the header
    // shows them.
    for (int visual = 0; visual < FHeader->count(); ++visual) {
        const int logical = FHeader->logicalIndex(visual);
        if (FHeader->isSectionHidden(logical))
            continue;
        columns.push_back(
            {logical, FHeader->sectionViewportPosition(logical), FHeader->sectionSize(logical)});
    }
    if (columns.empty())
        return;
    const int rowLeft = columns.front().Left;
    const int rowRight = columns.back().Left + columns.back().Width;
    for (int row = first; row <= last; ++row) {
        const int top = static_cast<int>(row * qint64(height) - offset);
        bool rowSelected = false;
        for (size_t i = 0; i < columns.size(); ++i) {
            const TColumn& column = columns[i];
            // Columns wholly left or right of the repaint area are skipped.
            if (column.Left + column.Width <= area.left() || column.Left > area.right())
                continue;
            const QModelIndex index = model()->index(row, column.Logical, rootIndex());
            QStyleOptionViewItem cell = option;
            cell.rect = QRect(column.Left, top, column.Width, height);
            if (alternatingRowColors() && row % 2 == 1)
                cell.features |= QStyleOptionViewItem::Alternate;
            if (selectionModel() && selectionModel()->isSelected(index)) {
                cell.state |= QStyle::State_Selected;
                rowSelected = true;
            }
            if (!(index.flags() & Qt::ItemIsEnabled))
                cell.state &= ~QStyle::State_Enabled;
            // The position lets the style draw a selected row's background as one piece across the
            // shown columns.
            cell.viewItemPosition = columns.size() == 1       ? QStyleOptionViewItem::OnlyOne
                                    : i == 0                  ? QStyleOptionViewItem::Beginning
                                    : i + 1 == columns.size() ? QStyleOptionViewItem::End
                                                              : QStyleOptionViewItem::Middle;
            style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &cell, &painter, this);
            itemDelegateForIndex(index)->paint(&painter, cell, index);
        }
        // The frame goes round the current row from the first shown column to the end of the last
        // one. On a selected row it is given the highlight colour as its background, so the style
        // can draw it in a contrasting colour.
        if (focused && row == current.row()) {
            QStyleOptionFocusRect frame;
            frame.QStyleOption::operator=(option);
            frame.state |= QStyle::State_KeyboardFocusChange;
            frame.rect = QRect(rowLeft, top, rowRight - rowLeft, height);
            frame.backgroundColor =
                palette().color(rowSelected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
        }
    }
}
