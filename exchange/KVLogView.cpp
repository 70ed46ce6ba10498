/*
 * Draws the lines of a TKVLogLines in a scroll area, painting only the rows in sight. The vertical
 * scroll bar counts lines, and its value is the top line; the horizontal one counts pixels. A
 * burst of AddLine calls leads to one queued refresh, which updates the ranges and keeps the view
 * at the end if it was there. The width starts as the longest line's characters times the average
 * character width, and real widths measured while painting can only raise it. A selection is an
 * anchor and a current line, both -1 when there is none, and keys and mouse move them through
 * MoveCurrent.
 */
#include "exchange/KVLogView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {
constexpr int kMargin = 4;
} // namespace

TKVLogView::TKVLogView(QWidget* AParent) : QAbstractScrollArea(AParent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    UpdateScrollBars();
}

int TKVLogView::LineHeight() const {
    return fontMetrics().height();
}

int TKVLogView::LinesInSight() const {
    // At least 1, so a viewport shorter than one line still gives a page step. For example, 100 px
    // / 16 px gives 6.
    return std::max(1, viewport()->height() / LineHeight());
}

qsizetype TKVLogView::TopLine() const {
    return verticalScrollBar()->value();
}

qsizetype TKVLogView::LineAt(int AY) const {
    // A negative Y, as in a drag above the view, counts as the top line. With top 50, y 40 and
    // height 16, the result is 52. It can pass the last line, so callers check or clamp it.
    return TopLine() + std::max(AY, 0) / LineHeight();
}

void TKVLogView::AddLine(const QString& AText) {
    FLines.Add(AText);
    ScheduleUpdate();
}

void TKVLogView::Clear() {
    FLines.Clear();
    FAnchor = FCurrent = -1;
    FWidestLine = 0;
    UpdateScrollBars();
    viewport()->update();
}

void TKVLogView::ScheduleUpdate() {
    // While a refresh is pending, further lines just join FLines and wait for it.
    if (FUpdatePending)
        return;
    FUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FUpdatePending = false;
            QScrollBar* bar = verticalScrollBar();
            // The end is tested before the range grows. With maximum 90 and value 90, ten new
            // lines move the view to 100; with value 40 it stays where it is.
            const bool atEnd = bar->value() >= bar->maximum();
            UpdateScrollBars();
            if (atEnd)
                bar->setValue(bar->maximum());
            viewport()->update();
        },
        Qt::QueuedConnection);
}

void TKVLogView::UpdateScrollBars() {
    // Scroll bars take int, so the count is capped at INT_MAX.
    const auto count = static_cast<int>(std::min<qsizetype>(FLines.Count(), INT_MAX));
    const int sight = LinesInSight();
    // 100 lines with 20 in sight give a range of 0..80.
    verticalScrollBar()->setRange(0, std::max(0, count - sight));
    verticalScrollBar()->setPageStep(sight);
    verticalScrollBar()->setSingleStep(1);
    // The longest line by its characters, until the lines drawn tell their real width.
    const int estimate = static_cast<int>(FLines.LongestLine()) * fontMetrics().averageCharWidth();
    // A 50-character line at 7 px per character estimates 350 px. If a drawn line measured 380 px,
    // the width is 388 with the margins, and the range is 388 minus the viewport width.
    const int widest = std::max(FWidestLine, estimate) + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, widest - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().averageCharWidth() * 4);
}

void TKVLogView::resizeEvent(QResizeEvent* AEvent) {
    QAbstractScrollArea::resizeEvent(AEvent);
    UpdateScrollBars();
}

void TKVLogView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const int height = LineHeight();
    const int x = kMargin - horizontalScrollBar()->value();
    const qsizetype first = SelectionFirst();
    const qsizetype last = SelectionLast();
    // The +1 includes the partly visible row at the bottom.
    const qsizetype end = std::min(FLines.Count(), TopLine() + LinesInSight() + 1);
    bool wider = false;
    for (qsizetype line = TopLine(), y = 0; line < end; ++line, y += height) {
        const QString text = FLines.Line(line);
        const QRect row(0, static_cast<int>(y), viewport()->width(), height);
        const bool selected = line >= first && line <= last;
        if (selected)
            painter.fillRect(row, palette().brush(QPalette::Highlight));
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        // The very wide rectangle keeps long lines from being clipped; x already holds the
        // horizontal scroll.
        painter.drawText(QRect(x, row.top(), INT_MAX / 2, height), Qt::AlignLeft | Qt::AlignVCenter,
                         text);
        const int width = fontMetrics().horizontalAdvance(text);
        if (width > FWidestLine) {
            FWidestLine = width;
            wider = true;
        }
    }
    // The ranges are updated once per paint, after every row has been measured.
    if (wider)
        UpdateScrollBars();
}

qsizetype TKVLogView::SelectionFirst() const {
    // FAnchor and FCurrent are set together, so FAnchor alone tells whether there is a selection.
    return FAnchor < 0 ? -1 : std::min(FAnchor, FCurrent);
}

qsizetype TKVLogView::SelectionLast() const {
    return FAnchor < 0 ? -1 : std::max(FAnchor, FCurrent);
}

QString TKVLogView::SelectedText() const {
    QStringList lines;
    for (qsizetype line = SelectionFirst(); line >= 0 && line <= SelectionLast(); ++line)
        lines << FLines.Line(line);
    return lines.join(QLatin1Char('\n'));
}

void TKVLogView::SelectAll() {
    if (FLines.Empty())
        return;
    FAnchor = 0;
    FCurrent = FLines.Count() - 1;
    viewport()->update();
}

void TKVLogView::MoveCurrent(qsizetype ALine, bool AExtend) {
    if (FLines.Empty())
        return;
    ALine = std::clamp<qsizetype>(ALine, 0, FLines.Count() - 1);
    // The anchor moves too unless an existing selection is being extended.
    if (!AExtend || FAnchor < 0)
        FAnchor = ALine;
    FCurrent = ALine;
    QScrollBar* bar = verticalScrollBar();
    if (ALine < bar->value())
        bar->setValue(static_cast<int>(ALine));
    else if (ALine >= bar->value() + LinesInSight())
        bar->setValue(static_cast<int>(ALine - LinesInSight() + 1));
    viewport()->update();
}

void TKVLogView::keyPressEvent(QKeyEvent* AEvent) {
    if (AEvent == QKeySequence::Copy) {
        if (SelectionFirst() >= 0)
            QApplication::clipboard()->setText(SelectedText());
        return;
    }
    if (AEvent == QKeySequence::SelectAll) {
        SelectAll();
        return;
    }
    const bool extend = AEvent->modifiers() & Qt::ShiftModifier;
    // With no current line, moves start from the top line, and Down selects that line itself
    // rather than the one after it.
    const qsizetype current = FCurrent < 0 ? TopLine() : FCurrent;
    switch (AEvent->key()) {
    case Qt::Key_Up:
        MoveCurrent(current - 1, extend);
        return;
    case Qt::Key_Down:
        MoveCurrent(FCurrent < 0 ? current : current + 1, extend);
        return;
    case Qt::Key_PageUp:
        MoveCurrent(current - LinesInSight(), extend);
        return;
    case Qt::Key_PageDown:
        MoveCurrent(current + LinesInSight(), extend);
        return;
    case Qt::Key_Home:
        MoveCurrent(0, extend);
        return;
    case Qt::Key_End:
        MoveCurrent(FLines.Count() - 1, extend);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(AEvent);
    }
}

void TKVLogView::mousePressEvent(QMouseEvent* AEvent) {
    if (AEvent->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(AEvent);
    const qsizetype line = LineAt(static_cast<int>(AEvent->position().y()));
    // Clicks below the last line are ignored, while a drag clamps to the last line through
    // MoveCurrent.
    if (line < FLines.Count())
        MoveCurrent(line, AEvent->modifiers() & Qt::ShiftModifier);
}

void TKVLogView::mouseMoveEvent(QMouseEvent* AEvent) {
    if (AEvent->buttons() & Qt::LeftButton)
        MoveCurrent(LineAt(static_cast<int>(AEvent->position().y())), true);
}
