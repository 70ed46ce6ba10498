#include "shell/KVWidgets.h"

#include "core/udmMain.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

TWaitCursor::TWaitCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    QApplication::restoreOverrideCursor();
}

QIcon MainToolIcon(int AImage) {
    return dmMain ? dmMain->MainToolImgList.Icon(AImage) : QIcon();
}

QToolButton* AddCaptionToolButton(QToolBar* ABar, const char* AName, const QString& ACaption,
                                  const QString& AHint, int AImage, QSize AMinimumSize) {
    auto* button = new QToolButton(ABar);
    button->setObjectName(QLatin1String(AName));
    button->setText(ACaption);
    button->setToolTip(AHint);
    button->setStatusTip(AHint);
    button->setIcon(MainToolIcon(AImage));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(AMinimumSize);
    button->setAutoRaise(true);
    ABar->addWidget(button);
    ShowAllToolBarCommands(ABar);
    return button;
}

void ShowAllToolBarCommands(QToolBar* ABar) {
    // A bar that may not shrink below its size hint makes the layouts around it, and so the
    // window, wide enough for every button: none goes behind the extension button.
    QSizePolicy policy = ABar->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Minimum);
    ABar->setSizePolicy(policy);
}

void FitWindowToContent(QWidget* AWindow, const QSize& ASmallest, const QSize& ASize,
                        const QSize& AHintExtra, bool AFixed) {
    AWindow->ensurePolished();
    // What the layouts remember of their contents may predate the last change (a part shown
    // or hidden): they measure afresh.
    for (QWidget* widget : AWindow->findChildren<QWidget*>())
        widget->updateGeometry();
    if (QLayout* layout = AWindow->layout())
        layout->activate();
    // A window lives on its screen; a sub-window in its workspace's viewport.
    QRect area;
    if (AWindow->isWindow()) {
        if (const QScreen* screen = AWindow->screen())
            area = screen->availableGeometry();
    } else if (const QWidget* parent = AWindow->parentWidget()) {
        area = parent->rect();
    }
    // Room for the frame of a top-level window, which the window system adds around it.
    const QSize frame = AWindow->isWindow() && AWindow->isVisible()
                            ? AWindow->frameGeometry().size() - AWindow->size()
                            : QSize(0, 0);
    const QSize room =
        area.isValid() ? area.size() - frame : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // Content is never cut to fit the area: a window whose content needs more than the area
    // reaches past it (the workspace scrolls), placed where most of it shows.
    QSize smallest = ASmallest.expandedTo(AWindow->minimumSizeHint());
    // A window of the window system shows its caption whole.
    if (AWindow->isWindow())
        smallest.setWidth(
            std::max(smallest.width(), std::min(WindowTitleWidth(AWindow), room.width())));
    const QSize size =
        ASize.expandedTo(AWindow->sizeHint() + AHintExtra).boundedTo(room).expandedTo(smallest);
    const QSize before = AWindow->size();
    if (AFixed) {
        AWindow->setFixedSize(size);
    } else {
        AWindow->setMinimumSize(smallest);
        AWindow->resize(size);
    }
    if (!area.isValid())
        return;
    if (AWindow->isWindow()) {
        // A placed window keeps its centre and stays on its screen.
        if (!AWindow->testAttribute(Qt::WA_Moved))
            return;
        const QSize outer = size + frame;
        const QPoint centred = AWindow->pos() - QPoint((size.width() - before.width()) / 2,
                                                       (size.height() - before.height()) / 2);
        AWindow->move(std::clamp(centred.x(), area.left(),
                                 std::max(area.left(), area.right() + 1 - outer.width())),
                      std::clamp(centred.y(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - outer.height())));
    } else {
        AWindow->move(std::clamp(AWindow->x(), 0, std::max(0, area.width() - size.width())),
                      std::clamp(AWindow->y(), 0, std::max(0, area.height() - size.height())));
    }
}

int ListViewRowHeight(const QAbstractItemView* AView) {
    const QAbstractItemModel* model = AView->model();
    const int rowHeight = model && model->rowCount() > 0 ? AView->sizeHintForRow(0) : -1;
    return rowHeight > 0 ? rowHeight
                         : std::max(AView->fontMetrics().height() + 4, AView->iconSize().height());
}

QSize ListViewShortfall(const QAbstractItemView* AView, int ARows) {
    const int rowHeight = ListViewRowHeight(AView);
    const int frame = 2 * AView->frameWidth();
    const int scrollBar = AView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AView);
    int headerHeight = 0;
    int columnsWidth = 0;
    if (const QHeaderView* header = ColumnsHeader(AView)) {
        if (!header->isHidden())
            headerHeight = header->sizeHint().height();
        columnsWidth = header->length();
        // A last column that takes the rest of the view (a tree's names) needs the width of
        // its caption and of what it shows, not the width it has now.
        const int last = header->logicalIndex(header->count() - 1);
        if (header->stretchLastSection() && last >= 0 && !header->isSectionHidden(last))
            columnsWidth +=
                std::max(header->sectionSizeHint(last), AView->sizeHintForColumn(last)) -
                header->sectionSize(last);
    }
    const QSize need(columnsWidth + frame + scrollBar, headerHeight + ARows * rowHeight + frame);
    return (need - AView->sizeHint()).expandedTo(QSize(0, 0));
}

void FitHeaderSections(QHeaderView* AHeader) {
    for (int i = 0; i < AHeader->count(); ++i)
        if (!AHeader->isSectionHidden(i) && AHeader->sectionSize(i) < AHeader->sectionSizeHint(i))
            AHeader->resizeSection(i, AHeader->sectionSizeHint(i));
}

namespace {

// The column a header shows last; -1 when it shows none.
int LastShownSection(const QHeaderView* AHeader) {
    for (int visual = AHeader->count() - 1; visual >= 0; --visual)
        if (!AHeader->isSectionHidden(AHeader->logicalIndex(visual)))
            return AHeader->logicalIndex(visual);
    return -1;
}

} // namespace

QHeaderView* ColumnsHeader(const QAbstractItemView* AView) {
    for (QHeaderView* header : AView->findChildren<QHeaderView*>(Qt::FindDirectChildrenOnly))
        if (header->orientation() == Qt::Horizontal)
            return header;
    return nullptr;
}

int ColumnTextsWidth(const QAbstractItemView* AView, int AColumn) {
    if (!AView->model() || AView->model()->rowCount() == 0)
        return 0;
    QHeaderView* header = ColumnsHeader(AView);
    const int precision = header->resizeContentsPrecision();
    header->setResizeContentsPrecision(ContentColumnRows);
    // The view's own measure (icons, indentation and margins included).
    const int width = AView->sizeHintForColumn(AColumn);
    header->setResizeContentsPrecision(precision);
    return std::max(width, 0);
}

int ColumnContentWidth(const QAbstractItemView* AView, int AColumn) {
    return std::min(ColumnTextsWidth(AView, AColumn), MaxContentColumnWidth);
}

QMap<int, int> FitColumnsToContent(QAbstractItemView* AView, const QList<int>& AColumns) {
    QMap<int, int> needs;
    QHeaderView* header = ColumnsHeader(AView);
    // A last column that takes the rest of the list keeps doing so.
    const int stretched = header->stretchLastSection() ? LastShownSection(header) : -1;
    for (const int i : AColumns) {
        if (i < 0 || i >= header->count() || header->isSectionHidden(i))
            continue;
        const int caption = header->sectionSizeHint(i);
        const int texts = ColumnTextsWidth(AView, i);
        needs.insert(i, std::max(caption, texts));
        const int width = std::max(caption, std::min(texts, MaxContentColumnWidth));
        if (i != stretched && header->sectionSize(i) < width)
            header->resizeSection(i, width);
    }
    return needs;
}

int ColumnsViewWidth(const QAbstractItemView* AView) {
    return ColumnsHeader(AView)->length() + 2 * AView->frameWidth() +
           AView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AView);
}

namespace {

// A column that FitColumnsToWidth sizes: the width it has, the width its caption and texts
// need, the least it may have (its caption's), and the width it is given.
struct TFitColumn {
    int Index;
    int Width;
    int Need;
    int Least;
    int Given = 0;
};

// Gives each column of AColumns a width from ALow to AHigh of it, one level for all where they
// lie between: the largest level at which they take no more than AWidth in all; the pixels
// that leaves go one each to columns at that level. Where even the low widths take more, each
// takes its low width.
template <class TLow, class THigh>
void ShareWidth(std::vector<TFitColumn>& AColumns, int AWidth, TLow ALow, THigh AHigh) {
    const auto at = [&](const TFitColumn& AColumn, int ALevel) {
        return std::clamp(ALevel, ALow(AColumn), AHigh(AColumn));
    };
    const auto sum = [&](int ALevel) {
        int total = 0;
        for (const TFitColumn& c : AColumns)
            total += at(c, ALevel);
        return total;
    };
    int low = 0;
    int high = 0;
    for (const TFitColumn& c : AColumns)
        high = std::max(high, AHigh(c));
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (sum(middle) <= AWidth)
            low = middle;
        else
            high = middle - 1;
    }
    int rest = std::max(0, AWidth - sum(low));
    for (TFitColumn& c : AColumns) {
        c.Given = at(c, low);
        if (rest > 0 && at(c, low + 1) > c.Given) {
            ++c.Given;
            --rest;
        }
    }
}

} // namespace

void FitColumnsToWidth(QAbstractItemView* AView, const QMap<int, int>& ANeeds, int AWidth) {
    QHeaderView* header = ColumnsHeader(AView);
    if (AWidth < 0)
        AWidth = AView->width();
    // A last column that takes the rest of the list counts with the width it needs and gets
    // what the others leave.
    const int stretched = header->stretchLastSection() ? LastShownSection(header) : -1;
    std::vector<TFitColumn> columns;
    // What the list has for these columns: its width but for its frame, a vertical scroll
    // bar and the other columns.
    int room = AWidth - 2 * AView->frameWidth() -
               AView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, AView);
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const int least = header->sectionSizeHint(i);
        if (!ANeeds.contains(i)) {
            room -= i == stretched ? least : header->sectionSize(i);
            continue;
        }
        const int need = std::max(ANeeds.value(i), least);
        columns.push_back({i, i == stretched ? need : header->sectionSize(i), need, least});
    }
    int needs = 0;
    for (const TFitColumn& c : columns)
        needs += c.Need;
    if (needs <= room)
        // Every column shows its texts whole; the room left goes back to the columns that were
        // wider than they need, up to the width they had.
        ShareWidth(
            columns, room, [](const TFitColumn& AColumn) { return AColumn.Need; },
            [](const TFitColumn& AColumn) { return std::max(AColumn.Need, AColumn.Width); });
    else
        // No column keeps room to spare: the widest narrow, each never below its caption.
        ShareWidth(
            columns, room, [](const TFitColumn& AColumn) { return AColumn.Least; },
            [](const TFitColumn& AColumn) { return AColumn.Need; });
    // A last column that takes the rest keeps at least the width it was last given: beside
    // others, its share; alone, it has nothing to share.
    if (columns.size() == 1 && columns.front().Index == stretched)
        return;
    for (const TFitColumn& c : columns)
        if (c.Given != header->sectionSize(c.Index) || c.Index == stretched)
            header->resizeSection(c.Index, c.Given);
}

int WindowTitleWidth(const QWidget* AWindow) {
    // A window without a caption shows the program's name.
    const QString title = AWindow->windowTitle().isEmpty() ? QCoreApplication::applicationName()
                                                           : AWindow->windowTitle();
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // The icon at the left, three buttons at the right, each about as wide as the caption is
    // high.
    const int bar =
        std::max(AWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, AWindow),
                 metrics.height() + 8);
    return metrics.horizontalAdvance(title) + 4 * bar;
}

namespace {

// Watches the program's events for one-line editors being shown.
class TTextBeginningFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Show)
            if (auto* edit = qobject_cast<QLineEdit*>(AObject);
                edit && !edit->hasSelectedText() &&
                // A spin box's or date editor's cursor picks what its keys change.
                !qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
                edit->setCursorPosition(0);
        return false;
    }
};

} // namespace

void ShowTextBeginningsWhenShown(QObject* AOwner) {
    QCoreApplication::instance()->installEventFilter(new TTextBeginningFilter(AOwner));
}

TKVInfoWindowButtons LayOutInfoWindow(QDialog* ADialog, QTabWidget* APages,
                                      const QIcon& ACopyIcon) {
    APages->setUsesScrollButtons(false);
    auto* copy = new QPushButton(ACopyIcon, QObject::tr("&Скопировать в буфер обмена"), ADialog);
    copy->setObjectName(QStringLiteral("CopyToClipboard_Btn"));
    copy->setAutoDefault(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), ADialog);
    ok->setObjectName(QStringLiteral("OkBtn"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, ADialog, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(ADialog);
    layout->addWidget(APages, 1);
    layout->addLayout(buttons);
    return {copy, ok};
}

QAction* AddHelpPopupMenu(QWidget* AWindow, QWidget* AArea, const char* AMenuName) {
    auto* menu = new QMenu(AWindow);
    menu->setObjectName(QLatin1String(AMenuName));
    QAction* help = menu->addAction(MainToolIcon(46), QObject::tr("&Помощь"));
    help->setObjectName(QStringLiteral("pmiHelpContext"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    AWindow->addAction(help); // F1 anywhere in the window
    AArea->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(AArea, &QWidget::customContextMenuRequested, menu,
                     [menu, AArea](const QPoint& APos) { menu->popup(AArea->mapToGlobal(APos)); });
    return help;
}
