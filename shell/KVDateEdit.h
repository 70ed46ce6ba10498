#pragma once

// A date field: the user types a date (read by StrToDateKV: dd.MM.yyyy, d.M.yyyy, a two-digit
// year, the locale's short format) or picks one in a calendar that drops down from the button
// at its right end. The text is read when the focus leaves the field and whenever the window
// asks for the date; a date read is then shown as every window shows dates (DateToStrKV). A
// text that is no date stays as typed, so that the window can name it when it saves and
// nothing typed is lost. An optional field may hold no date: it is empty, and Del empties it.
// The calendar opens at the field's date, or at today while the field holds none, and speaks
// the program's locale.

#include "shell/KVButtonEdit.h"

#include <QDate>

class QCalendarWidget;

class TKVDateEdit : public TKVButtonEdit {
    Q_OBJECT
public:
    explicit TKVDateEdit(bool AOptional, QWidget* AParent = nullptr);

    bool Optional() const { return FOptional; }

    // The date the field shows; an invalid date while it is empty or its text is no date.
    QDate date() const;
    // Shows ADate; an invalid date empties the field.
    void setDate(const QDate& ADate);
    // Whether the field holds no text at all.
    bool IsEmpty() const;
    // Empties the field.
    void Clear();

    // Reads the text as it stands: true when it is a date (then shown in the format of shown
    // dates) or, in an optional field, when it is empty; otherwise false with the reason in
    // *AError and the text kept as typed.
    bool ReadDate(QString* AError = nullptr);
    // ReadDate for a window about to take the field's value: on failure the field takes the
    // focus and the reason is shown in a warning box.
    bool CheckDate();

    void setReadOnly(bool AValue);
    bool isReadOnly() const;

    // The calendar of the drop-down (hidden until ShowCalendar).
    QCalendarWidget* Calendar() const { return FCalendar; }
    // Drops the calendar down under the field (the button, F4 or Alt+Down).
    void ShowCalendar();

signals:
    // The date the field holds has changed: set, typed and read, picked or emptied.
    void dateChanged(const QDate& ADate);
    // The user changed the field: typed into it, picked a date or emptied it with Del.
    void Edited();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void CalendarPicked(const QDate& ADate);
    // Shows ADate (or nothing) and tells of a change of the date held.
    void ShowDate(const QDate& ADate);

    bool FOptional = false;
    QCalendarWidget* FCalendar = nullptr;
    // The date last shown or read, to tell a change.
    QDate FDate;
};
