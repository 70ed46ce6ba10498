#pragma once

// The texts a user may type for a number, and what every window must make of them under the four
// locales the program meets most: a decimal comma with a blank (ru_RU) or a point (de_DE)
// grouping thousands, a decimal point with a comma grouping them (en_US), and no regional choice
// (C). A group separator that would make a text mean two numbers refuses it everywhere. With
// the checks of what a window took or refused that the tests of the windows share.

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/LocaleGuard.h"

#include "shell/uMessage.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

struct TTypedNumberCase {
    const char* Text;
    std::optional<double> Ru, De, Us, C; // nothing: refused with a message
};

inline constexpr TTypedNumberCase kTypedNumberCases[] = {
    {"1.000", 1, std::nullopt, 1, 1},
    {"2.5", 2.5, 2.5, 2.5, 2.5},
    {"2,5", 2.5, 2.5, std::nullopt, std::nullopt},
    {"1 000", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {"1,000", 1, 1, std::nullopt, std::nullopt},
    {"1E3", 1000, 1000, 1000, 1000},
};

// Runs ACheck for every text of kTypedNumberCases under each of the four locales, that locale
// being the default while it runs. AWhere names the text and the locale for failure messages.
inline void ForEachTypedNumber(
    const std::function<void(const QString& AText, std::optional<double> AExpected,
                             const std::string& AWhere)>& ACheck) {
    const QLocale locales[] = {QLocale(QLocale::Russian, QLocale::Russia),
                               QLocale(QLocale::German, QLocale::Germany),
                               QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()};
    for (const TTypedNumberCase& c : kTypedNumberCases) {
        const std::optional<double> expected[] = {c.Ru, c.De, c.Us, c.C};
        for (int i = 0; i < 4; ++i) {
            TLocaleGuard guard(locales[i]);
            const QString text = QString::fromUtf8(c.Text);
            ACheck(text, expected[i],
                   "«" + text.toStdString() + "» in " + locales[i].name().toStdString());
        }
    }
}

// Replaces the text of AEdit (a line or spin editor) by AText as typed on the keyboard.
// Its window is made the active one first and lets the events it has pending go (a card that
// has just opened activates itself), as the user types into a window that stands still.
template <class TEditor> void TypeNumber(TEditor* AEdit, const QString& AText) {
    QCoreApplication::processEvents();
    QWidget* window = AEdit->window();
    if (window->isVisible() && !window->isActiveWindow()) {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    AEdit->setFocus();
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    QTest::keyClicks(AEdit, AText);
}

// One typed text's outcome. ATaken: the number the window took, read back from where it keeps
// it, or nothing when it refused; AMessages: the messages it showed. A number the rule reads must
// be taken as AExpected without a message; any other text must be refused with one message that
// names it (and ALabel, when given), the focus on AEditor.
inline void ExpectTypedNumber(const QString& AText, std::optional<double> AExpected,
                              std::optional<double> ATaken, const QStringList& AMessages,
                              const QWidget* AEditor, const QString& ALabel,
                              const std::string& AWhere) {
    const std::string said = AMessages.join(u'|').toStdString();
    if (AExpected) {
        ASSERT_TRUE(ATaken) << AWhere << ": " << said;
        EXPECT_DOUBLE_EQ(*ATaken, *AExpected) << AWhere;
        EXPECT_TRUE(AMessages.isEmpty()) << AWhere << ": " << said;
        return;
    }
    EXPECT_FALSE(ATaken) << AWhere << ": took " << ATaken.value_or(0);
    ASSERT_EQ(AMessages.size(), 1) << AWhere << ": " << said;
    EXPECT_TRUE(AMessages.first().contains(QStringLiteral("«%1»").arg(AText)))
        << AWhere << ": " << said;
    EXPECT_TRUE(ALabel.isEmpty() || AMessages.first().contains(ALabel)) << AWhere << ": " << said;
    const QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(AEditor->hasFocus())
        << AWhere << ": the focus is on "
        << (focused ? focused->objectName().toStdString() + " of " +
                          focused->window()->objectName().toStdString()
                    : std::string("nothing"));
}

// Types AText into the editor AEditorOf finds in the modal dialog ARun shows, and asks for OK.
// A refusal must keep the dialog open (it is then cancelled); otherwise the dialog must close
// with OK and ATaken is the number it handed on.
template <class TDialog>
void AnswerTypedNumber(const std::function<QLineEdit*(TDialog*)>& AEditorOf,
                       const std::function<int()>& ARun, const std::function<double()>& ATaken,
                       const QString& AText, std::optional<double> AExpected,
                       QStringList& AMessages, const std::string& AWhere) {
    AMessages.clear();
    bool refused = false;
    AnswerModal<TDialog>([&](TDialog* ADialog) {
        QLineEdit* editor = AEditorOf(ADialog);
        TypeNumber(editor, AText);
        ADialog->done(mrOk);
        refused = ADialog->isVisible();
        if (refused) {
            ExpectTypedNumber(AText, AExpected, std::nullopt, AMessages, editor, QString(),
                              AWhere);
            ADialog->reject();
        }
    });
    const int result = ARun();
    if (!refused) {
        EXPECT_EQ(result, mrOk) << AWhere;
        ExpectTypedNumber(AText, AExpected, ATaken(), AMessages, nullptr, QString(), AWhere);
    }
}
