#pragma once

// Dates as a user types them into a date field of a window, and the typing itself: the field's
// text replaced key by key, then the focus moved on as the user leaves the field. And the ways
// a process comes to its locale, under each of which the windows show dates alike.

#include "tests/shell/ShellTestSupport.h"

#include "core/KVTypedValue.h"
#include "shell/KVDateEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

struct TTypedDate {
    const char* Text;  // as typed
    QDate Date;        // the date it stands for; invalid: no date
    const char* Shown; // the field once the focus has left it
};

// The user's forms (two-digit years, days and months without their zero, blanks around) and
// texts that are no date. Typed with the Russian locale of the tests.
inline std::vector<TTypedDate> TypedDates() {
    return {
        {"15.10.2023", QDate(2023, 10, 15), "15.10.2023"},
        {"5.1.2024", QDate(2024, 1, 5), "05.01.2024"},
        {"07.03.24", QDate(2024, 3, 7), "07.03.2024"},
        {" 29.02.2024 ", QDate(2024, 2, 29), "29.02.2024"},
        {"31.02.2024", QDate(), "31.02.2024"},
        {"15.13.2023", QDate(), "15.13.2023"},
        {"завтра", QDate(), "завтра"},
    };
}

// The message a text that is no date gives.
inline QString NotADateMessage(const QString& AText) {
    return QStringLiteral("«%1» не является датой; дата вводится в виде 17.01.2024")
        .arg(AText.trimmed());
}

// Replaces the text of AField with AText, typed key by key (Cyrillic too), in its window made
// active as the user's typing finds it.
inline void TypeDate(TKVDateEdit* AField, const QString& AText) {
    QWidget* window = AField->window();
    if (!window->isActiveWindow()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([window] { return window->isActiveWindow(); }));
    }
    QLineEdit* edit = AField->LineEdit();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const QChar ch : AText)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// TypeDate, then the focus moves to ANext, as a user's Tab or click does.
inline void TypeDateAndLeave(TKVDateEdit* AField, const QString& AText, QWidget* ANext) {
    TypeDate(AField, AText);
    ANext->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// Presses AOk of ADialog with the text of ACase typed into AField: a date closes the dialog; a
// text that is no date keeps it open, named in the one message of AMessages and kept as typed,
// and ACancel then closes the dialog.
inline void OkOnTypedDate(QWidget* ADialog, TKVDateEdit* AField, const TTypedDate& ACase,
                          QAbstractButton* AOk, QAbstractButton* ACancel,
                          const QStringList& AMessages) {
    AOk->click();
    if (ACase.Date.isValid())
        return;
    const QString typed = QString::fromUtf8(ACase.Text);
    EXPECT_TRUE(ADialog->isVisible());
    EXPECT_EQ(AMessages, QStringList{NotADateMessage(typed)});
    EXPECT_EQ(AField->text(), typed);
    ACancel->click();
}

// One round of a dialog per typed date: AStart clears what the last round left, AOpen opens the
// dialog of class TDialog, which AAnswer answers with the date's case, and ACheck looks at what
// came of it.
template <class TDialog>
void ForEachTypedDate(const std::function<void()>& AStart,
                      const std::function<void(TDialog*, const TTypedDate&)>& AAnswer,
                      const std::function<void()>& AOpen,
                      const std::function<void(const TTypedDate&)>& ACheck) {
    for (const TTypedDate& c : TypedDates()) {
        SCOPED_TRACE(c.Text);
        AStart();
        bool answered = false;
        AnswerModal<TDialog>([&](TDialog* ADialog) {
            answered = true;
            AAnswer(ADialog, c);
        });
        AOpen();
        EXPECT_TRUE(answered);
        ACheck(c);
    }
}

// A way the process comes to its default locale.
struct TLocaleSetting {
    const char* Name;
    std::function<void()> Apply;
};

// The start-up function on a system that names no region (C.UTF-8) and on a Russian one, and
// Qt's bare C locale, as if the start-up function had not run: every window shows a date as
// dd.MM.yyyy under each.
inline std::vector<TLocaleSetting> LocaleSettings() {
    return {
        {"C.UTF-8 system", [] { SetProgramLocale(QLocale(QStringLiteral("C.UTF-8"))); }},
        {"ru_RU system", [] { SetProgramLocale(QLocale(QLocale::Russian, QLocale::Russia)); }},
        {"Qt's C locale", [] { QLocale::setDefault(QLocale::c()); }},
    };
}

// Gives the default locale back as it was when the scope began.
class TDefaultLocaleScope {
public:
    TDefaultLocaleScope() = default;
    ~TDefaultLocaleScope() { QLocale::setDefault(FSaved); }
    TDefaultLocaleScope(const TDefaultLocaleScope&) = delete;
    TDefaultLocaleScope& operator=(const TDefaultLocaleScope&) = delete;

private:
    QLocale FSaved;
};
