/*
 * Shows one sheet of a workbook in an editable table and keeps every change in the workbook. Free
 * helpers name columns, turn cells into text, read typed text as a number or a date, write it into
 * a sheet and split a tab-separated block into rows. The model reaches the active sheet through a
 * callback on each call, so a sheet switch needs only a reset. The view adds Enter-moves-down and
 * fits row heights only as rows scroll into view. The grid changes the sheet directly for row
 * commands, pastes, tab switches and loads, then resets the model and reapplies sizes with
 * FResettingView set, and it commits any open editor first.
 */
#include "shell/KVWorkbookGrid.h"

#include "core/KVCommon.h"
#include "core/KVTypedValue.h"
#include "shell/KVLongJob.h"
#include "shell/KVWidgets.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <optional>

// Counts in bijective base 26: AColumn 27 gives n 28, so (27 % 26) is 'B' and then n 1 gives 'A',
// which makes "AB". A negative column gives an empty name.
QString XlsColumnLetters(int AColumn) {
    QString name;
    for (int n = AColumn + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString XlsCellDisplayText(const TXlsCell& ACell) {
    switch (ACell.Kind()) {
    case xckText:
        return ACell.Text();
    case xckNumber:
        return FloatToStrKV(ACell.Number());
    case xckDate: {
        // A serial with no valid date and time shows as its plain number.
        const QDateTime value = XlsSerialToDateTime(ACell.Number());
        if (!value.isValid())
            return FloatToStrKV(ACell.Number());
        const QString date = DateToStrKV(value.date());
        const QString time = value.time().toString(QStringLiteral("HH:mm:ss"));
        // DateParts chooses which part is shown: the date alone, the time alone, or both with a
        // blank between them.
        return ACell.DateParts() == xdpDate   ? date
               : ACell.DateParts() == xdpTime ? time
                                              : date + u' ' + time;
    }
    case xckEmpty:
        break;
    }
    // Empty cells, and any kind not listed above, show no text.
    return QString();
}

namespace {

// A date of the years a workbook holds.
std::optional<QDate> WorkbookDate(const QString& AText) {
    const std::optional<QDate> date = StrToDateKV(AText);
    // A date that reads fine but lies outside these years is treated as no date, so the text may
    // still be tried as a date followed by a time.
    if (date && date->year() >= 1900 && date->year() <= 9999)
        return date;
    return std::nullopt;
}

} // namespace

TKVTypedText ReadTypedText(const QString& AText) {
    TKVTypedText typed;
    // The number is tried first, so a text that reads both as a number and as a date becomes a
    // number.
    if (const std::optional<double> number = StrToFloatKV(AText)) {
        typed.Kind = xckNumber;
        typed.Value = *number;
        return typed;
    }
    if (const std::optional<QDate> date = WorkbookDate(AText)) {
        typed.Kind = xckDate;
        typed.Value = XlsDateToSerial(*date);
        return typed;
    }
    // A date and a time of day.
    const QString text = AText.trimmed();
    // The last blank splits the date from the time. Because the text is trimmed, index 0 cannot
    // hold a blank, so -1 (no blank) is the only case that stops here.
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank <= 0)
        return typed;
    const std::optional<QDate> date = WorkbookDate(text.left(blank));
    if (!date)
        return typed;
    const QString timeText = text.mid(blank + 1);
    QTime time;
    // The formats are tried in turn and the first valid one wins. "H:mm" also accepts a one-digit
    // hour such as "9:05".
    for (const char* format : {"HH:mm", "H:mm", "HH:mm:ss", "H:mm:ss"}) {
        time = QTime::fromString(timeText, QString::fromLatin1(format));
        if (time.isValid())
            break;
    }
    if (!time.isValid())
        return typed;
    typed.Kind = xckDate;
    // The time is added as a fraction of a day. For example, 18:00 is 64800000 ms / 86400000 =
    // 0.75 on top of the date's serial.
    typed.Value = XlsDateToSerial(*date) + time.msecsSinceStartOfDay() / 86400000.0;
    typed.DateParts = xdpDateTime;
    return typed;
}

void SetTypedCellText(TXlsSheet& ASheet, int AColumn, int ARow, const QString& AText,
                      bool ATextColumn) {
    if (AText.isEmpty()) {
        ASheet.ClearCell(AColumn, ARow);
        return;
    }
    // A default TKVTypedText has kind xckText, so a text column never parses the text.
    const TKVTypedText typed = ATextColumn ? TKVTypedText() : ReadTypedText(AText);
    switch (typed.Kind) {
    case xckNumber:
        ASheet.SetCellNumber(AColumn, ARow, typed.Value);
        break;
    case xckDate:
        ASheet.SetCellDate(AColumn, ARow, typed.Value, typed.DateParts);
        break;
    default:
        ASheet.SetCellText(AColumn, ARow, AText);
        break;
    }
}

// Example: a\t"b\tc"\r\nd\n gives the rows [a, b\tc] and [d]. A trailing tab gives an empty last
// cell, and an unclosed quote leaves the cell as raw text.
QList<QStringList> ParseCellBlock(const QString& AText) {
    QList<QStringList> rows;
    if (AText.isEmpty())
        return rows;
    QStringList row;
    const qsizetype size = AText.size();
    qsizetype pos = 0;
    for (;;) {
        QString cell;
        qsizetype end = pos;
        bool quoted = false;
        if (pos < size && AText[pos] == u'"') {
            // A quoted cell: up to the quote that is not doubled, then up to the separator.
            qsizetype i = pos + 1;
            for (; i < size; ++i) {
                if (AText[i] != u'"')
                    cell += AText[i];
                else if (i + 1 < size && AText[i + 1] == u'"')
                    cell += AText[++i];
                else
                    break;
            }
            // Only a closing quote right before a separator or the end makes a quoted cell;
            // otherwise the quote is the cell's own first character.
            quoted = i < size && (i + 1 == size || AText[i + 1] == u'\t' || AText[i + 1] == u'\n' ||
                                  (AText[i + 1] == u'\r' && i + 2 < size && AText[i + 2] == u'\n'));
            if (quoted)
                end = i + 1;
        }
        // An unquoted cell runs to the next tab or LF. A CR just before the LF is dropped, so CR
        // LF and LF end rows the same way.
        if (!quoted) {
            while (end < size && AText[end] != u'\t' && AText[end] != u'\n')
                ++end;
            cell = AText.mid(pos, end - pos);
            if (end < size && AText[end] == u'\n' && cell.endsWith(u'\r'))
                cell.chop(1);
        } else if (end < size && AText[end] == u'\r') {
            ++end;
        }
        row << cell;
        // Text with no final line break still closes its last row here.
        if (end >= size) {
            rows << row;
            break;
        }
        pos = end + 1;
        if (AText[end] == u'\n') {
            rows << row;
            row.clear();
            if (pos >= size)
                break; // the line break that ends the last row
        }
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------

TKVSheetModel::TKVSheetModel(std::function<TXlsSheet*()> ASheet, QObject* AParent)
    : QAbstractTableModel(AParent), FSheet(std::move(ASheet)) {}

// Tells the views to read everything again, after the sheet has been replaced or changed outside
// the model.
void TKVSheetModel::Reset() {
    beginResetModel();
    endResetModel();
}

void TKVSheetModel::SetOpenEnd(bool AOpenEnd) {
    // Leaves the model untouched when the setting is unchanged, so the view keeps its sizes and
    // selection, which a reset drops.
    if (FOpenEnd == AOpenEnd)
        return;
    beginResetModel();
    FOpenEnd = AOpenEnd;
    endResetModel();
}

namespace {
// The rows a model shows for a sheet of ASheetRows rows: one more for the open end, while the
// format has room for it.
int ModelRows(int ASheetRows, bool AOpenEnd) {
    // For example, 10 sheet rows show as 11 with the open end on. A sheet already at XlsMaxRows
    // gets no extra row.
    return ASheetRows + (AOpenEnd && ASheetRows < XlsMaxRows ? 1 : 0);
}
} // namespace

int TKVSheetModel::rowCount(const QModelIndex& AParent) const {
    const TXlsSheet* sheet = FSheet();
    return AParent.isValid() || sheet == nullptr ? 0 : ModelRows(sheet->RowCount(), FOpenEnd);
}

int TKVSheetModel::columnCount(const QModelIndex& AParent) const {
    const TXlsSheet* sheet = FSheet();
    if (AParent.isValid() || sheet == nullptr)
        return 0;
    // With the open end on, a sheet with no columns still shows one column, so the offered row has
    // a cell to type into.
    return std::max(sheet->ColumnCount(), FOpenEnd ? 1 : 0);
}

// Display and edit return the same text, so an editor starts with what the cell shows. setData
// relies on this to spot unchanged cells.
QVariant TKVSheetModel::data(const QModelIndex& AIndex, int ARole) const {
    const TXlsSheet* sheet = FSheet();
    if (!AIndex.isValid() || sheet == nullptr)
        return QVariant();
    const int column = AIndex.column();
    const int row = AIndex.row();
    switch (ARole) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return XlsCellDisplayText(sheet->Cell(column, row));
    case Qt::FontRole: {
        const TXlsFontStyles style = sheet->CellStyle(column, row).FFontStyle;
        // A cell with no font styles returns no font, so the view uses its own font.
        if (style == TXlsFontStyles())
            return QVariant();
        QFont font;
        font.setBold(style.testFlag(xfsBold));
        font.setItalic(style.testFlag(xfsItalic));
        font.setUnderline(style.testFlag(xfsUnderline));
        return font;
    }
    case Qt::BackgroundRole: {
        const QColor colour = XlsPaletteColor(sheet->CellStyle(column, row).FBackground);
        return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
    }
    case Qt::TextAlignmentRole: {
        const TXlsCellStyle& style = sheet->CellStyle(column, row);
        // General alignment puts texts to the left and numbers and dates to the right.
        const TXlsCellKind kind = sheet->Cell(column, row).Kind();
        const bool numeric = kind == xckNumber || kind == xckDate;
        // For example, a number with general alignment and no vertical setting is drawn at the
        // right and bottom. Top and center are the only vertical settings that move it.
        Qt::Alignment alignment =
            style.FHorzAlign == xhaCenter ? Qt::AlignHCenter
            : style.FHorzAlign == xhaRight || (style.FHorzAlign == xhaGeneral && numeric)
                ? Qt::AlignRight
                : Qt::AlignLeft;
        alignment |= style.FVertAlign == xvaTop      ? Qt::AlignTop
                     : style.FVertAlign == xvaCenter ? Qt::AlignVCenter
                                                     : Qt::AlignBottom;
        return QVariant::fromValue(alignment);
    }
    default:
        return QVariant();
    }
}

bool TKVSheetModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) {
    TXlsSheet* sheet = FSheet();
    if (!AIndex.isValid() || sheet == nullptr || ARole != Qt::EditRole)
        return false;
    const int column = AIndex.column();
    const int row = AIndex.row();
    const QString text = AValue.toString();
    // A cell left as it shows keeps its value and type: a formula's result stays its number.
    if (text == XlsCellDisplayText(sheet->Cell(column, row)))
        return true;
    // A text in the open end makes it a row of the sheet, and the next row is offered.
    const int rows = rowCount();
    // Example: 5 sheet rows with the open end give 6 model rows. A text typed into row 5 makes
    // max(5, 6) = 6 sheet rows, so 7 model rows, and row 6 is announced. An empty text never grows
    // the sheet.
    const int grownRows =
        text.isEmpty() ? rows : ModelRows(std::max(sheet->RowCount(), row + 1), FOpenEnd);
    // Qt needs the insert to be announced before the sheet grows and closed after it.
    if (grownRows > rows)
        beginInsertRows(QModelIndex(), rows, grownRows - 1);
    SetTypedCellText(*sheet, column, row, text, IsTextColumn(column));
    if (grownRows > rows)
        endInsertRows();
    // dataChanged also makes the view refit the edited row.
    emit dataChanged(AIndex, AIndex);
    return true;
}

Qt::ItemFlags TKVSheetModel::flags(const QModelIndex& AIndex) const {
    // Every valid cell can be edited, including those in the open-end row.
    return AIndex.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable
                            : Qt::NoItemFlags;
}

QVariant TKVSheetModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
    if (ARole != Qt::DisplayRole)
        return QVariant();
    // Section 0 shows "A" across and "1" down.
    return AOrientation == Qt::Horizontal ? XlsColumnLetters(ASection)
                                          : QString::number(ASection + 1);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The cell editor's keys that a spreadsheet gives the grid: Enter and Down store the text and
// move down a row.
class TKVSheetDelegate : public QStyledItemDelegate {
public:
    // The view becomes the delegate's parent and is asked about its settings on each use.
    explicit TKVSheetDelegate(TKVSheetView* AView) : QStyledItemDelegate(AView), FView(AView) {}

protected:
    // A view whose rows fit their texts shows every cell from its top.
    void initStyleOption(QStyleOptionViewItem* AOption, const QModelIndex& AIndex) const override {
        QStyledItemDelegate::initStyleOption(AOption, AIndex);
        if (FView->RowsFitTexts())
            AOption->displayAlignment =
                (AOption->displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }

    bool eventFilter(QObject* AEditor, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::KeyPress && FView->EnterMovesDown()) {
            const auto* key = static_cast<const QKeyEvent*>(AEvent);
            // The keypad modifier is ignored, so keypad Enter counts the same as Return.
            const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
            if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                          key->key() == Qt::Key_Down)) {
                FView->CommitEdit();
                FView->MoveDown();
                // Consuming the key stops the delegate's default Enter handling, which would close
                // the editor a second time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(AEditor, AEvent);
    }

private:
    TKVSheetView* FView;
};

} // namespace

TKVSheetView::TKVSheetView(QWidget* AParent) : QTableView(AParent) {
    setItemDelegate(new TKVSheetDelegate(this));
    UseNormalRowHeight();
    // Rows that scroll into view get fitted. A column width change alters wrapping, so every fit
    // is dropped.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TKVSheetView::FitRowsInView);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (FRowsFitTexts)
            RefitRows();
    });
}

int TKVSheetView::NormalRowHeight() const {
    // The header's least section is what a row's number needs at the grid's font, more than a
    // line of the cells' texts.
    return std::max(TXlsSheet::DefaultRowHeight, verticalHeader()->minimumSectionSize());
}

void TKVSheetView::UseNormalRowHeight() {
    // The rows a model reset or a paste brings in take the header's default height, which the
    // style sets far above a spreadsheet's row.
    verticalHeader()->setDefaultSectionSize(NormalRowHeight());
}

void TKVSheetView::changeEvent(QEvent* AEvent) {
    QTableView::changeEvent(AEvent);
    // A new font or style changes what a row number needs, so the default height is worked out
    // again.
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange)
        UseNormalRowHeight();
}

void TKVSheetView::SetRowsFitTexts(bool AOn) {
    FRowsFitTexts = AOn;
    RefitRows();
    // The repaint is needed because the delegate's top alignment depends on this flag.
    viewport()->update();
}

void TKVSheetView::setModel(QAbstractItemModel* AModel) {
    QTableView::setModel(AModel);
    if (!AModel)
        return;
    connect(AModel, &QAbstractItemModel::modelReset, this, &TKVSheetView::RefitRows);
    // An edited text may need more or fewer lines.
    connect(AModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& ATopLeft, const QModelIndex& ABottomRight) {
                if (!FRowsFitTexts)
                    return;
                // Only rows the vector already covers are marked. FitRowsInView rebuilds the
                // vector when the row count changes.
                for (int r = ATopLeft.row();
                     r <= ABottomRight.row() && r < static_cast<int>(FFittedRows.size()); ++r)
                    FFittedRows[static_cast<size_t>(r)] = false;
                FitRowsInView();
            });
}

void TKVSheetView::RefitRows() {
    // An empty vector no longer matches the row count, so FitRowsInView marks every row unfitted.
    FFittedRows.clear();
    FitRowsInView();
}

void TKVSheetView::FitRowsInView() {
    // FFittingRows stops re-entry, since setRowHeight can move the scroll bar, whose valueChanged
    // calls this method again.
    if (!FRowsFitTexts || FFittingRows || !model())
        return;
    FFittingRows = true;
    const int rows = model()->rowCount();
    // Inserted or removed rows shift the marks, so all rows are refitted.
    if (static_cast<int>(FFittedRows.size()) != rows)
        FFittedRows.assign(static_cast<size_t>(rows), false);
    const int least = verticalHeader()->defaultSectionSize();
    const int bottom = viewport()->height();
    // rowAt(0) is -1 when there are no rows. Rows grown in this loop push later rows down, so the
    // bottom test uses the current positions.
    for (int r = std::max(rowAt(0), 0); r < rows && rowViewportPosition(r) < bottom; ++r) {
        if (isRowHidden(r) || FFittedRows[static_cast<size_t>(r)])
            continue;
        FFittedRows[static_cast<size_t>(r)] = true;
        // A short text never makes a row lower than the header's default height.
        const int height = std::max(least, sizeHintForRow(r));
        if (height != rowHeight(r))
            setRowHeight(r, height);
    }
    FFittingRows = false;
}

void TKVSheetView::resizeEvent(QResizeEvent* AEvent) {
    QTableView::resizeEvent(AEvent);
    // A taller viewport brings more rows into view.
    FitRowsInView();
}

void TKVSheetView::CommitEdit() {
    if (!Editing())
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr)
        return;
    // commitData goes through the delegate to the model's setData. NoHint leaves the current cell
    // where it is.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TKVSheetView::MoveDown() {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const QModelIndex next = model()->index(current.row() + 1, current.column());
    // On the last row there is no next index, so the current cell stays.
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    scrollTo(next);
}

void TKVSheetView::keyPressEvent(QKeyEvent* AEvent) {
    const bool plain = (AEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // With no editor open, CommitEdit does nothing and only the move happens.
    if (FEnterMovesDown && plain &&
        (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)) {
        CommitEdit();
        MoveDown();
        AEvent->accept();
        return;
    }
    QTableView::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------------------------

TKVWorkbookGrid::TKVWorkbookGrid(QWidget* AParent) : QWidget(AParent) {
    // The model asks for the active sheet on every call and gets nullptr while the workbook has
    // none.
    FModel = new TKVSheetModel([this] { return FWorkbook.ActiveSheet(); }, this);
    FView = new TKVSheetView(this);
    FView->setModel(FModel);
    FView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // Widths set by the user go back into the sheet. Widths set while the view is being reset do
    // not.
    connect(FView->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int ALogical, int, int ANewSize) {
                if (FResettingView)
                    return;
                if (TXlsSheet* sheet = FWorkbook.ActiveSheet())
                    sheet->SetColumnWidth(ALogical, ANewSize);
            });

    FSheetTabs = new QTabBar(this);
    FSheetTabs->setShape(QTabBar::RoundedSouth);
    FSheetTabs->setDrawBase(false);
    FSheetTabs->setExpanding(false);
    connect(FSheetTabs, &QTabBar::currentChanged, this, &TKVWorkbookGrid::SheetTabChanged);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("WorkbookGrid_PopupMenu"));
    // The row commands are the grid's own actions (their keys work in the grid) and the items of
    // its pop-up menu.
    const auto command = [this](const char* AName, const QString& ACaption,
                                const QList<QKeySequence>& AKeys,
                                void (TKVWorkbookGrid::*ASlot)()) {
        auto* action = new QAction(ACaption, this);
        action->setObjectName(QLatin1String(AName));
        action->setShortcuts(AKeys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setEnabled(false);
        addAction(action);
        FPopupMenu->addAction(action);
        connect(action, &QAction::triggered, this, ASlot);
    };
    command("pmiInsertRow", tr("Вставить &строку"), {QKeySequence(Qt::CTRL | Qt::Key_Plus)},
            &TKVWorkbookGrid::InsertRows);
    command("pmiDeleteRow", tr("&Удалить строку"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)},
            &TKVWorkbookGrid::DeleteRows);
    FPopupMenu->addSeparator();
    command("pmiPaste", tr("&Вставить"), QKeySequence::keyBindings(QKeySequence::Paste),
            &TKVWorkbookGrid::Paste);
    // The signal only comes when SetRowEditing has set the custom context menu policy.
    connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        FPopupMenu->popup(FView->viewport()->mapToGlobal(APos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FView, 1);
    layout->addWidget(FSheetTabs);
}

TKVWorkbookGrid::~TKVWorkbookGrid() {
    // The view and the model go before the workbook they show.
    delete FView;
    // The view is deleted first because it still reads from the model.
    delete FModel;
}

void TKVWorkbookGrid::SetRowEditing(bool AOn) {
    // The commit comes before the reset, which would otherwise close the editor and lose its text.
    CommitEdit();
    FView->SetEnterMovesDown(AOn);
    FView->setContextMenuPolicy(AOn ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    for (QAction* action : actions())
        action->setEnabled(AOn);
    FResettingView = true;
    FModel->SetOpenEnd(AOn);
    // The reset makes the view forget its sizes, so they are applied again from the sheet.
    ApplySizes();
    FResettingView = false;
}

void TKVWorkbookGrid::SetTextColumns(const QSet<int>& AColumns) {
    FModel->SetTextColumns(AColumns);
}

void TKVWorkbookGrid::WorkbookChanged() {
    {
        // Rebuilding the tabs would otherwise send currentChanged and call SheetTabChanged on a
        // half-built tab bar.
        const QSignalBlocker blocker(FSheetTabs);
        while (FSheetTabs->count() > 0)
            FSheetTabs->removeTab(FSheetTabs->count() - 1);
        for (int i = 0; i < FWorkbook.SheetCount(); ++i)
            FSheetTabs->addTab(FWorkbook.Sheet(i).Name());
        FSheetTabs->setCurrentIndex(FWorkbook.ActiveSheetIndex());
    }
    // The view forgets its sizes when the model is reset: they come from the sheet.
    FResettingView = true;
    FModel->Reset();
    ApplySizes();
    FResettingView = false;
}

void TKVWorkbookGrid::ApplySizes() {
    const TXlsSheet* sheet = FWorkbook.ActiveSheet();
    if (sheet == nullptr)
        return;
    // A width or height of 0 hides the column or row, and any other value shows it again.
    for (int c = 0; c < sheet->ColumnCount(); ++c) {
        const int width = sheet->ColumnWidth(c);
        FView->setColumnHidden(c, width == 0);
        if (width > 0)
            FView->setColumnWidth(c, width);
    }
    for (int r = 0; r < sheet->RowCount(); ++r) {
        const int height = sheet->RowHeight(r);
        FView->setRowHidden(r, height == 0);
        // Rows with the default height keep the view's NormalRowHeight.
        if (height > 0 && height != TXlsSheet::DefaultRowHeight)
            FView->setRowHeight(r, height);
    }
}

void TKVWorkbookGrid::SheetChanged(int AColumn, int ARow, int AColumns, int ARows) {
    FResettingView = true;
    FModel->Reset();
    ApplySizes();
    FResettingView = false;
    const int rows = FModel->rowCount();
    const int columns = FModel->columnCount();
    if (rows == 0 || columns == 0)
        return;
    const int top = std::clamp(ARow, 0, rows - 1);
    const int left = std::clamp(AColumn, 0, columns - 1);
    const QModelIndex first = FModel->index(top, left);
    // Example with 10 rows and 5 columns: SheetChanged(2, 3, 4, 2) selects rows 3 to 4 and columns
    // 2 to 4. The block is clipped to the model.
    const QModelIndex last = FModel->index(std::min(top + std::max(ARows, 1), rows) - 1,
                                           std::min(left + std::max(AColumns, 1), columns) - 1);
    FView->setCurrentIndex(first);
    FView->selectionModel()->select(QItemSelection(first, last),
                                    QItemSelectionModel::ClearAndSelect);
    FView->scrollTo(first);
}

void TKVWorkbookGrid::SheetTabChanged(int AIndex) {
    // -1 arrives when the bar has no tab and is ignored.
    if (AIndex < 0 || AIndex >= FWorkbook.SheetCount())
        return;
    CommitEdit();
    FWorkbook.SetActiveSheetIndex(AIndex);
    WorkbookChanged();
}

QList<int> TKVWorkbookGrid::RowsToChange() {
    CommitEdit();
    const TXlsSheet* sheet = FWorkbook.ActiveSheet();
    QList<int> rows;
    for (const QItemSelectionRange& range : FView->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    if (rows.isEmpty() && FView->currentIndex().isValid())
        rows << FView->currentIndex().row();
    // Ranges in different columns can share rows. For example, B2:C3 and E3 give rows 1, 2, 2,
    // which become 1, 2.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (sheet == nullptr || rows.isEmpty() || rows.front() >= sheet->RowCount())
        return {};
    return rows;
}

void TKVWorkbookGrid::ShowSheetFull() {
    ShowMessageDlg(tr("На листе книги Excel 97-2003 не может быть больше %1 строк и %2 столбцов.")
                       .arg(XlsMaxRows)
                       .arg(XlsMaxColumns),
                   mdkWarning, mdbOK);
}

void TKVWorkbookGrid::InsertRows() {
    const QList<int> rows = RowsToChange();
    if (rows.isEmpty())
        return;
    TXlsSheet& sheet = *FWorkbook.ActiveSheet();
    const int count = int(rows.size());
    if (sheet.RowCount() + count > XlsMaxRows) {
        ShowSheetFull();
        return;
    }
    // All the new rows go in as one block above the first chosen row. For example, rows 2 and 7
    // add two rows at 2.
    sheet.InsertRows(rows.front(), count);
    SheetChanged(FView->currentIndex().column(), rows.front(), 1, 1);
}

void TKVWorkbookGrid::DeleteRows() {
    const QList<int> rows = RowsToChange();
    if (rows.isEmpty())
        return;
    TXlsSheet& sheet = *FWorkbook.ActiveSheet();
    // From the bottom up, so that the rows still to go keep their numbers.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        qsizetype first = i;
        while (first > 0 && rows[first - 1] == rows[first] - 1)
            --first;
        sheet.RemoveRows(rows[first], int(i - first + 1));
        i = first - 1;
    }
    SheetChanged(FView->currentIndex().column(), rows.front(), 1, 1);
}

void TKVWorkbookGrid::Paste() {
    PasteText(QApplication::clipboard()->text());
}

void TKVWorkbookGrid::PasteText(const QString& AText) {
    CommitEdit();
    TXlsSheet* sheet = FWorkbook.ActiveSheet();
    const QList<QStringList> block = ParseCellBlock(AText);
    if (sheet == nullptr || block.isEmpty())
        return;
    int top = FView->currentIndex().isValid() ? FView->currentIndex().row() : 0;
    int left = FView->currentIndex().isValid() ? FView->currentIndex().column() : 0;
    const QItemSelection selection = FView->selectionModel()->selection();
    if (!selection.isEmpty()) {
        // The top and the left are taken separately, so they may come from different ranges.
        top = left = std::numeric_limits<int>::max();
        for (const QItemSelectionRange& range : selection) {
            top = std::min(top, range.top());
            left = std::min(left, range.left());
        }
    }
    // The widest row sets the selection's width. Shorter rows leave the cells to their right
    // untouched.
    int width = 0;
    for (const QStringList& row : block)
        width = std::max(width, int(row.size()));
    const int height = int(block.size());
    // The check runs before any cell is written, so a refused paste leaves the sheet unchanged.
    if (top + height > XlsMaxRows || left + width > XlsMaxColumns) {
        ShowSheetFull();
        return;
    }
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < block[r].size(); ++c)
            SetTypedCellText(*sheet, left + c, top + r, block[r][c],
                             FModel->IsTextColumn(left + c));
    SheetChanged(left, top, width, height);
}

void TKVWorkbookGrid::CommitEdit() {
    FView->CommitEdit();
}

void TKVWorkbookGrid::LoadFromFile(const QString& AFileName) {
    CommitEdit();
    const TWaitCursor wait;
    FWorkbook.LoadFromFile(AFileName, ContinueJob);
    // If loading throws, this call is skipped and the grid keeps its old view.
    WorkbookChanged();
}

void TKVWorkbookGrid::SaveToFile(const QString& AFileName) {
    // The open editor's text is committed so that it reaches the file.
    CommitEdit();
    const TWaitCursor wait;
    FWorkbook.SaveToFile(AFileName, ContinueJob);
}
