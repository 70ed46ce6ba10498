// The whole-number spin editor the cards use: when the user leaves the field, a text is taken by
// the one rule of typed numbers, or the field goes back to the number it held before; neither
// the spin box's own reading (which drops the locale's group separators) nor a number read from
// the first characters of a refused text is taken.

#include "tests/shell/TypedNumberTestSupport.h"

#include "shell/KVNumberEdit.h"

#include <QApplication>
#include <QFocusEvent>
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
