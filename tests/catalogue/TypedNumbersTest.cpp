// Typed numbers in the catalogue's windows: the parameter card, the tolerance dialog it opens,
// the price card and the pin card read the same texts alike under each locale: what they save is
// read back from the database, a refused text is said and nothing is written.

#include "tests/catalogue/CatalogueTestSupport.h"
#include "tests/shell/TypedNumberTestSupport.h"

#include "catalogue/frmElementSupplierEdit.h"
#include "catalogue/frmParamEdit.h"
#include "catalogue/frmPinEdit.h"
#include "catalogue/frmValPrec.h"
#include "shell/frmOkCancel.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace {

class TypedNumbersTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        AddClass(1, QStringLiteral("Резисторы"));
        AddType(1, 1, QStringLiteral("R-10"));
        Exec(QStringLiteral("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                            "S_NAME, V_TYPEVAL, V_FLAG) VALUES (1011, 1, 1011, 1, 'R', 7, 0)"),
             {});
        AddSupplier(1, QStringLiteral("Чип и Дип"));
        AddPrice(1, 1, 1, 7);
        AddPin(5, 1);
        DB();
    }

    // A number of the database the test types over: the query that reads it, the statement
    // that puts back the value it had, and that value.
    struct TStoredNumber {
        const char* Select;
        const char* Reset;
        double Before;
    };

    // Saves ACard after AText was typed and checks the outcome; the stored number is AExpected
    // after a save, the one before after a refusal, and is put back.
    void SaveTyped(TKVCard* ACard, const TStoredNumber& ANumber, const QString& AText,
                   std::optional<double> AExpected, const QWidget* AEditor, const QString& ALabel,
                   const std::string& AWhere) {
        const bool saved = ACard->SaveItem();
        const double stored = Scalar(QLatin1String(ANumber.Select)).toDouble();
        ExpectTypedNumber(AText, AExpected, saved ? std::optional<double>(stored) : std::nullopt,
                          Messages, AEditor, ALabel, AWhere);
        EXPECT_DOUBLE_EQ(stored, AExpected.value_or(ANumber.Before)) << AWhere;
        DB().Exec(QLatin1String(ANumber.Reset));
        ACard->ForciblyCloseItem();
        Settle();
    }

    const TStoredNumber FTypeVal = {"SELECT V_TYPEVAL FROM T_PARAM WHERE ID = 1",
                                    "UPDATE T_PARAM SET V_TYPEVAL = 7 WHERE ID = 1", 7};
};

TEST_F(TypedNumbersTest, ParameterCardAndItsToleranceDialogReadTypedNumbersAlike) {
    ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        // Typed in the card.
        Messages.clear();
        TfrmParamEdit* card = OpenCardParam(1011, 1, false, 1011, 1, 0, 0);
        ASSERT_NE(card, nullptr) << AWhere;
        TypeNumber(Find<QLineEdit>(card, "ParamTypeVal_SpinEdit"), AText);
        SaveTyped(card, FTypeVal, AText, AExpected, Find<QLineEdit>(card, "ParamTypeVal_SpinEdit"),
                  QStringLiteral("Типовое значение"), AWhere);

        // Typed in the tolerance dialog: the card takes the value back into its editor in a form
        // it reads again, and saves it.
        Messages.clear();
        card = OpenCardParam(1011, 1, false, 1011, 1, 0, 0);
        ASSERT_NE(card, nullptr) << AWhere;
        std::optional<double> taken;
        AnswerModal<TfrmValPrec>([&](TfrmValPrec* ADialog) {
            TypeNumber(Find<QLineEdit>(ADialog, "ValueTypeVal_SpinEdit"), AText);
            Find<QPushButton>(ADialog, "OkBtn")->click();
            if (!ADialog->isVisible()) {
                taken = ValPrecData.TypeVal;
                return;
            }
            ExpectTypedNumber(AText, AExpected, std::nullopt, Messages,
                              Find<QLineEdit>(ADialog, "ValueTypeVal_SpinEdit"),
                              QStringLiteral("Типовое значение"), AWhere);
            ADialog->reject();
        });
        card->FlagItem(std::nullopt)->trigger();
        if (taken) {
            ExpectTypedNumber(AText, AExpected, taken, Messages, nullptr, QString(), AWhere);
            EXPECT_EQ(Find<QLineEdit>(card, "ParamTypeVal_SpinEdit")->text(), FloatToStrKV(*taken))
                << AWhere;
            SaveTyped(card, FTypeVal, AText, AExpected, nullptr, QString(), AWhere);
        } else {
            EXPECT_EQ(Find<QLineEdit>(card, "ParamTypeVal_SpinEdit")->text(), QStringLiteral("7"))
                << AWhere;
            card->ForciblyCloseItem();
            Settle();
        }
    });
}

TEST_F(TypedNumbersTest, PriceCardReadsTypedNumbersAsTheOtherWindowsDo) {
    const TStoredNumber price = {"SELECT V_PRICE FROM T_ELEMENT_SUPPLIER WHERE ID = 1",
                                 "UPDATE T_ELEMENT_SUPPLIER SET V_PRICE = 7 WHERE ID = 1", 7};
    ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        Messages.clear();
        TfrmElementSupplierEdit* card = OpenCardElementSupplier(1, false, 0, 0, 0, 0, 0);
        ASSERT_NE(card, nullptr) << AWhere;
        ASSERT_TRUE(Find<QCheckBox>(card, "ElementSupplierPrice_CheckBox")->isChecked());
        TypeNumber(Find<QLineEdit>(card, "ElementSupplierPrice_CurrencyEdit"), AText);
        SaveTyped(card, price, AText, AExpected,
                  Find<QLineEdit>(card, "ElementSupplierPrice_CurrencyEdit"),
                  QStringLiteral("Цена"), AWhere);
    });
}

// A pin number is a whole number: a text that reads as one is taken; a fraction, or a text the
// rule refuses, is said when the card saves while the text is still in the editor.
TEST_F(TypedNumbersTest, PinNumberTakesWholeNumbersByTheSameRule) {
    const TStoredNumber pinNum = {"SELECT V_NUM FROM T_PIN WHERE ID = 5",
                                  "UPDATE T_PIN SET V_NUM = 5 WHERE ID = 5", 5};
    ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        if (AExpected && std::trunc(*AExpected) != *AExpected)
            AExpected.reset();
        Messages.clear();
        TfrmPinEdit* card = OpenCardPin(1011, 5, false, 1011, 1);
        ASSERT_NE(card, nullptr) << AWhere;
        TypeNumber(Find<QSpinBox>(card, "PinNum_SpinEdit"), AText);
        SaveTyped(card, pinNum, AText, AExpected, Find<QSpinBox>(card, "PinNum_SpinEdit"),
                  QString(), AWhere);
    });
}

} // namespace
