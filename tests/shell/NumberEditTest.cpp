// The whole-number spin editor the cards use: when the user leaves the field, a text is taken by
// the one rule of typed numbers, or the field goes back to the number it held before; neither
// the spin box's own reading (which drops the locale's group separators) nor a number read from
// the first characters of a refused text is taken. And the value and range pages of the search
// dialogs: the single value and the range start hold one text, the ends of a range are read as
// entered, and a refused text gives nothing.

#include "tests/shell/TypedNumberTestSupport.h"

#include "shell/KVNumberEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>

TEST(NumberEdit, WholeNumberSpinTakesATextByTheRuleOrKeepsItsNumber) {
    ForEachTypedNumber([](const QString& AText, std::optional<double> AExpected,
                          const std::string& AWhere) {
        if (AExpected && std::trunc(*AExpected) != *AExpected)
            AExpected.reset();
        TKVIntSpinEdit spin;
        spin.setRange(0, 999999);
        spin.setValue(5);
        spin.show();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&spin, &in);
        TypeNumber(&spin, AText);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&spin, &out);
        EXPECT_EQ(spin.value(), AExpected.value_or(5)) << AWhere;
        EXPECT_EQ(spin.text(), QString::number(spin.value())) << AWhere;
    });

    // Letters are never taken; a number out of the range is not either.
    TKVIntSpinEdit spin;
    spin.setRange(0, 100);
    spin.setValue(5);
    spin.show();
    TypeNumber(&spin, QStringLiteral("1x2"));
    EXPECT_EQ(spin.text(), QStringLiteral("12"));
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&spin, &in);
    TypeNumber(&spin, QStringLiteral("1E3"));
    QTest::keyClick(&spin, Qt::Key_Return);
    EXPECT_EQ(spin.value(), 12);
    EXPECT_EQ(spin.text(), QStringLiteral("12"));
}

TEST(NumberEdit, NumberPagesShareTheRangeStartAndReadEachEndOrRefuseIt) {
    QStringList messages;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        messages << ARequest.Text;
        return mrOk;
    });
    TLocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    TKVNumberPages pages(nullptr, 100, nrfTrailingSpace);
    pages.show();
    EXPECT_EQ(pages.currentIndex(), TKVNumberPages::npValue);

    // Either editor of the shared text passes it to the other.
    pages.BeginEdit()->setText(QStringLiteral("2,5"));
    EXPECT_EQ(pages.ValueEdit()->text(), QStringLiteral("2,5"));
    pages.ValueEdit()->setText(QStringLiteral("10"));
    EXPECT_EQ(pages.BeginEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(pages.ReadValue(), std::optional<double>(10));
    pages.ValueEdit()->setText(QStringLiteral("1x"));
    EXPECT_EQ(pages.ReadValue(), std::nullopt);
    EXPECT_EQ(pages.focusWidget(), pages.ValueEdit());
    EXPECT_EQ(messages.size(), 1);

    const struct {
        const char* Begin;
        const char* End;
        std::optional<TKVNumberRange> Expected; // nothing: refused
        QLineEdit* Refused;                     // the editor that then has the focus
    } cases[] = {
        {"2,5", "1E3", TKVNumberRange{2.5, 1000}, nullptr},
        {"10", "1", TKVNumberRange{10, 1}, nullptr}, // as entered, start above end
        {"x", "y", std::nullopt, pages.BeginEdit()}, // the end is not read then
        {"1", "1 000", std::nullopt, pages.EndEdit()},
    };
    for (const auto& c : cases) {
        messages.clear();
        pages.BeginEdit()->setText(QString::fromUtf8(c.Begin));
        pages.EndEdit()->setText(QString::fromUtf8(c.End));
        const std::optional<TKVNumberRange> range = pages.ReadRange();
        const std::string where = std::string(c.Begin) + " .. " + c.End;
        ASSERT_EQ(range.has_value(), c.Expected.has_value()) << where;
        if (range) {
            EXPECT_EQ(range->From, c.Expected->From) << where;
            EXPECT_EQ(range->To, c.Expected->To) << where;
            EXPECT_TRUE(messages.isEmpty()) << where;
        } else {
            EXPECT_EQ(pages.focusWidget(), c.Refused) << where;
            EXPECT_EQ(messages.size(), 1) << where;
        }
    }
}
