#pragma once

// The read-only log of the exchange dialogs: the lines of a run (TKVLogLines) drawn straight
// from where they are kept, only those in sight, so that a log of a million lines costs its
// characters and nothing per line. Lines added while the program is busy show when it next
// paints, the view following the end of the log while it stands there. A click selects a
// line, Shift with a click or the arrow keys a range, Ctrl+A every line; Ctrl+C copies the
// selected lines.

#include "core/KVLogLines.h"

#include <QAbstractScrollArea>

class TKVLogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TKVLogView(QWidget* AParent = nullptr);

    const TKVLogLines& Lines() const { return FLines; }
    void AddLine(const QString& AText);
    void Clear();

    // The selected lines, first and last (-1, -1 when none), and the text Ctrl+C copies.
    qsizetype SelectionFirst() const;
    qsizetype SelectionLast() const;
    QString SelectedText() const;
    void SelectAll();
    // The first line in sight.
    qsizetype TopLine() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;

private:
    int LineHeight() const;
    int LinesInSight() const;
    qsizetype LineAt(int AY) const;
    // Makes the lines added since the last paint known to the scroll bars.
    void UpdateScrollBars();
    void ScheduleUpdate();
    // Moves the current line (with AExtend the selection grows to it) and brings it in sight.
    void MoveCurrent(qsizetype ALine, bool AExtend);

    TKVLogLines FLines;
    qsizetype FAnchor = -1;
    qsizetype FCurrent = -1;
    int FWidestLine = 0; // pixels, of the lines drawn or estimated so far
    bool FUpdatePending = false;
};
