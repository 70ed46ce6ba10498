/*
 * Builds a date field from the button editor and a pop-up calendar. The text is what counts:
 * date() parses it again on every call, while FDate only remembers the last date shown, so that
 * ShowDate emits dateChanged once for each real change. Typed text reaches FDate through ReadDate,
 * which runs when the focus leaves and from CheckDate; setDate, Clear and calendar picks go
 * straight through ShowDate. Edited marks user actions only.
 */
#include "shell/KVDateEdit.h"

#include "core/KVTypedValue.h"
#include "shell/uMessage.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

TKVDateEdit::TKVDateEdit(bool AOptional, QWidget* AParent)
    : TKVButtonEdit(AParent), FOptional(AOptional) {
    // The ellipsis text is cleared so that only the arrow shows.
    Button()->setText(QString());
    Button()->setArrowType(Qt::DownArrow);
    // Room for a whole date in the widest form the field shows.
    const QFontMetrics metrics(LineEdit()->font());
    LineEdit()->setMinimumWidth(
        metrics.horizontalAdvance(DateToStrKV(QDate(2000, 12, 28)) + QStringLiteral("00")));
    // The filter watches the line edit itself, for focus-out and the Del, F4 and Alt+Down keys.
    LineEdit()->installEventFilter(this);
    connect(LineEdit(), &QLineEdit::textEdited, this, &TKVDateEdit::Edited);
    connect(this, &TKVButtonEdit::ButtonClick, this, &TKVDateEdit::ShowCalendar);

    FCalendar = new QCalendarWidget(this);
    // As a popup, the calendar is its own window that closes on a click outside it, yet the field
    // still owns it.
    FCalendar->setWindowFlags(Qt::Popup);
    FCalendar->setObjectName(QStringLiteral("DateEdit_Calendar"));
    FCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    FCalendar->hide();
    connect(FCalendar, &QCalendarWidget::clicked, this, &TKVDateEdit::CalendarPicked);
    // activated comes on Enter or a double-click, so both a click and the keyboard pick a date.
    connect(FCalendar, &QCalendarWidget::activated, this, &TKVDateEdit::CalendarPicked);
}

QDate TKVDateEdit::date() const {
    // Text that is not a date gives the same invalid date as an empty field; IsEmpty or ReadDate
    // tells the two apart.
    return StrToDateKV(text()).value_or(QDate());
}

void TKVDateEdit::setDate(const QDate& ADate) {
    ShowDate(ADate);
}

bool TKVDateEdit::IsEmpty() const {
    return text().trimmed().isEmpty();
}

void TKVDateEdit::Clear() {
    ShowDate(QDate());
}

void TKVDateEdit::ShowDate(const QDate& ADate) {
    const QDate date = ADate.isValid() ? ADate : QDate();
    // The text is set even when the date is unchanged, so a date typed as d.M.yyyy is rewritten in
    // the shown form.
    setText(DateToStrKV(date));
    if (date == FDate)
        return;
    FDate = date;
    emit dateChanged(FDate);
}

bool TKVDateEdit::ReadDate(QString* AError) {
    if (FOptional && IsEmpty()) {
        ShowDate(QDate());
        return true;
    }
    const std::optional<QDate> date = StrToDateKV(text(), AError);
    if (!date)
        return false;
    ShowDate(*date);
    return true;
}

bool TKVDateEdit::CheckDate() {
    QString error;
    if (ReadDate(&error))
        return true;
    // The focus moves before the box opens, so once the box closes the user is on the bad text
    // with all of it selected.
    LineEdit()->setFocus();
    LineEdit()->selectAll();
    ShowMessageDlg(error, mdkWarning, mdbOK);
    return false;
}

void TKVDateEdit::setReadOnly(bool AValue) {
    LineEdit()->setReadOnly(AValue);
    Button()->setEnabled(!AValue);
}

bool TKVDateEdit::isReadOnly() const {
    return LineEdit()->isReadOnly();
}

void TKVDateEdit::ShowCalendar() {
    if (isReadOnly())
        return;
    // The calendar follows the program's locale (month and day names, the first day of the
    // week), set at start.
    FCalendar->setLocale(QLocale());
    const QDate shown = date();
    // For example, an empty field opens at today's month with today selected.
    const QDate current = shown.isValid() ? shown : QDate::currentDate();
    FCalendar->setSelectedDate(current);
    FCalendar->setCurrentPage(current.year(), current.month());

    // Under the field, kept on its screen.
    FCalendar->adjustSize();
    QPoint place = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = FCalendar->sizeHint();
        // If the calendar would run past the bottom of the screen, it flips above the field. With
        // an area ending at 1079, a field bottom at 900 and a calendar 250 high, 1150 > 1080, so
        // its top goes to the field's top minus 250.
        if (place.y() + size.height() > area.bottom() + 1)
            place.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // The max keeps the upper bound at or above the left edge, so a calendar wider than the
        // screen starts at the left edge.
        place.setX(std::clamp(place.x(), area.left(),
                              std::max(area.left(), area.right() + 1 - size.width())));
        place.setY(std::max(place.y(), area.top()));
    }
    FCalendar->move(place);
    FCalendar->show();
    FCalendar->setFocus(Qt::PopupFocusReason);
}

void TKVDateEdit::CalendarPicked(const QDate& ADate) {
    FCalendar->hide();
    ShowDate(ADate);
    // The focus goes back to the line, so that a later focus-out reads it again.
    LineEdit()->setFocus(Qt::PopupFocusReason);
    // Edited is sent even when the picked date equals the one shown.
    emit Edited();
}

bool TKVDateEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == LineEdit()) {
        if (AEvent->type() == QEvent::FocusOut) {
            // A date typed is taken as the focus leaves; a text that is no date stays as typed
            // for the window to name when it takes the value.
            ReadDate();
        } else if (AEvent->type() == QEvent::KeyPress && !isReadOnly()) {
            const auto* key = static_cast<QKeyEvent*>(AEvent);
            if (FOptional && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                const bool had = !IsEmpty();
                Clear();
                if (had)
                    emit Edited();
                // The key is consumed, so the line edit does not also delete a character.
                return true;
            }
            if ((key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) ||
                (key->key() == Qt::Key_Down && key->modifiers() == Qt::AltModifier)) {
                ShowCalendar();
                return true;
            }
        }
    }
    // The base handles only the drop-down's keys, and this field has no drop-down.
    return TKVButtonEdit::eventFilter(AObject, AEvent);
}
