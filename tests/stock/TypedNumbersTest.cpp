// Typed numbers in the stock's windows: the stock-record card (count, need, nominal), the
// project-item card, the count dialog, the search-condition dialog and the nominal search read
// the same texts alike under each locale: the cards' saves are read back from the database, the
// dialogs' answers from what they hand on, and a refused text is said and taken nowhere.

#include "tests/catalogue/CatalogueTestSupport.h"
#include "tests/shell/TypedNumberTestSupport.h"

#include "stock/KVStock.h"
#include "stock/KVStockDialogs.h"
#include "stock/frmChangeCount.h"
#include "stock/frmElementAvailEdit.h"
#include "stock/frmNominalSearch.h"
#include "stock/frmParamSearchItemEdit.h"
#include "stock/frmProjectItemEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Fixture shared by the card tests and the dialog test: each case reopens the records seeded under
// id 1 and puts their numbers back to 7 after every typed text, so texts never see one another's
// results.
class TypedNumbersTest : public TCatalogueTest {
protected:
    // A unit, a type, a place, a stock record with count, need and nominal 7, and a project in
    // work with an item of 7 on it.
    void SetUp() override {
        // The base set-up runs first, since every insert below goes into the database it provides.
        TCatalogueTest::SetUp();
        RegisterStockWindows();
        AddUnit(1011, 1, QStringLiteral("шт"));
        AddClass(1, QStringLiteral("Резисторы"));
        AddType(1, 1, QStringLiteral("R-10"));
        Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (1, 'Шкаф', 0)"),
             {});
        // Stock record 1 points at the type, place and unit added above and holds 7 in count, need
        // and nominal, the same 7 that SaveTyped restores and expects after a refusal.
        Exec(QStringLiteral("INSERT INTO T_ELEMENT_AVAIL (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                            "STORAGEID, V_COUNT_FLOAT, V_NEED_FLOAT, V_NOMINAL, UNITNOMDBID, "
                            "UNITNOMID, UNITCOUNTDBID, UNITCOUNTID, V_FLAG, C_TIMESTAMP) VALUES "
                            "(1, 1011, 1, 1, 7, 7, 7, 1011, 1, 1011, 1, 0, "
                            "'2024-01-10 10:00:00')"),
             {});
        Exec(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, "
                            "F_PROGRESS, V_FLAG) VALUES (1, 'Усилитель', 1, 1, 0)"),
             {});
        // Project item 1 ties project 1 to stock record 1 with a count of 7, matching the reset
        // used by the project-item test.
        Exec(QStringLiteral("INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTAVAILID, "
                            "V_COUNT_FLOAT, V_FLAG) VALUES (1, 1, 1, 7, 0)"),
             {});
        DB();
    }

    // Saves ACard after AText was typed into AEditor and checks the outcome: ASelect reads the
    // stored number, AExpected after a save and still 7 after a refusal; AReset puts 7 back.
    void SaveTyped(TKVCard* ACard, const QString& ASelect, const QString& AReset,
                   const QString& AText, std::optional<double> AExpected, const QWidget* AEditor,
                   const QString& ALabel, const std::string& AWhere) {
        // SaveItem reports whether the card accepted the text, but the column is read either way,
        // so a refused save is checked against the untouched 7.
        const bool saved = ACard->SaveItem();
        const double stored = Scalar(ASelect).toDouble();
        // The stored number is handed on only when the save went through, so for a refused text
        // the check sees no value at all besides the messages, the editor and the field label.
        ExpectTypedNumber(AText, AExpected, saved ? std::optional<double>(stored) : std::nullopt,
                          Messages, AEditor, ALabel, AWhere);
        // For example, a text expected to give 2.5 must leave 2.5 in the column, while a refused
        // text (no expected value) must leave 7.
        EXPECT_DOUBLE_EQ(stored, AExpected.value_or(7)) << AWhere;
        // The reset runs before the card closes, so the next text starts from 7 even when this one
        // was saved.
        DB().Exec(AReset);
        ACard->ForciblyCloseItem();
        Settle();
    }
};

TEST_F(TypedNumbersTest, StockCardReadsCountNeedAndNominalAlike) {
    const struct {
        const char* Column;
        const char* Editor;
        QString Label;
    } fields[] = {
        {"V_COUNT_FLOAT", "ElementAvailCount_SpinEdit", QStringLiteral("Количество элементов")},
        {"V_NEED_FLOAT", "ElementAvailNeed_SpinEdit", QStringLiteral("Потребность")},
        {"V_NOMINAL", "ElementAvailNominal_SpinEdit", QStringLiteral("Номинал")},
    };
    // Each of the three columns runs the whole set of typed texts, and the column name is put
    // before AWhere so a failure shows which field it came from.
    for (const auto& field : fields) {
        ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                               const std::string& AWhere) {
            // Cleared for each text so the check only sees messages this text caused.
            Messages.clear();
            TfrmElementAvailEdit* card = OpenCardElementAvail(1, false);
            ASSERT_NE(card, nullptr) << AWhere;
            // The nominal field only takes part while this box is on, so the test stops here if
            // the card opened with it off.
            ASSERT_TRUE(Find<QCheckBox>(card, "ElementAvailNominal_CheckBox")->isChecked());
            QLineEdit* editor = Find<QLineEdit>(card, field.Editor);
            TypeNumber(editor, AText);
            // The SELECT and the UPDATE use the same column, so each field is read back and
            // restored on its own.
            SaveTyped(card,
                      QStringLiteral("SELECT %1 FROM T_ELEMENT_AVAIL WHERE ID = 1").arg(field.Column),
                      QStringLiteral("UPDATE T_ELEMENT_AVAIL SET %1 = 7 WHERE ID = 1")
                          .arg(field.Column),
                      AText, AExpected, editor, field.Label, field.Column + (" " + AWhere));
        });
    }
}

TEST_F(TypedNumbersTest, ProjectItemCardReadsTheRequiredCountAlike) {
    ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        Messages.clear();
        TfrmProjectItemEdit* card = OpenCardProjectItem(1, false, 1);
        ASSERT_NE(card, nullptr) << AWhere;
        TypeNumber(Find<QLineEdit>(card, "ProjectItemCount_SpinEdit"), AText);
        SaveTyped(card, QStringLiteral("SELECT V_COUNT_FLOAT FROM T_PROJECT_ITEM WHERE ID = 1"),
                  QStringLiteral("UPDATE T_PROJECT_ITEM SET V_COUNT_FLOAT = 7 WHERE ID = 1"), AText,
                  AExpected, Find<QLineEdit>(card, "ProjectItemCount_SpinEdit"),
                  QStringLiteral("Требуемое количество"), AWhere);
    });
}

TEST_F(TypedNumbersTest, CountSearchConditionAndNominalSearchDialogsReadTypedNumbersAlike) {
    ForEachTypedNumber([&](const QString& AText, std::optional<double> AExpected,
                           const std::string& AWhere) {
        // The count goes in as 7 and is read back after the dialog: it must hold the typed value
        // when accepted and still be 7 when refused.
        double count = 7;
        AnswerTypedNumber<TfrmChangeCount>(
            [](TfrmChangeCount* ADialog) { return ADialog->CountValue_SpinEdit(); },
            [&] { return ShowChangeCountDlg(count, QStringLiteral("Количество"), QString()); },
            [&] { return count; }, AText, AExpected, Messages, "count dialog " + AWhere);
        EXPECT_DOUBLE_EQ(count, AExpected.value_or(7)) << AWhere;

        // The condition names the class and base parameter seeded in SetUp with a numeric search
        // type; the dialog's answer is read back from the global ParamSearchItemValue rather than
        // from this local.
        TKVParamSearchItemValue condition;
        condition.PSClassDBId = 1011;
        condition.PSClassId = 1;
        condition.BaseParamDBId = 1011;
        condition.BaseParamId = 1;
        condition.BaseParamName = QStringLiteral("R");
        condition.SearchType = pstGoENumeric;
        AnswerTypedNumber<TfrmParamSearchItemEdit>(
            [](TfrmParamSearchItemEdit* ADialog) {
                return Find<QLineEdit>(ADialog, "NumVal_SpinEdit");
            },
            [&] { return ShowParamSearchItemDlg(condition); },
            [] { return ParamSearchItemValue.Float1Val; }, AText, AExpected, Messages,
            "search condition " + AWhere);

        AnswerTypedNumber<TfrmNominalSearch>(
            [](TfrmNominalSearch* ADialog) {
                return Find<QLineEdit>(ADialog, "EndNumRangVal_SpinEdit");
            },
            [] {
                // A fresh dialog for every text, with the in-range search type chosen before exec,
                // so the end-of-range field is the one typed into and its answer is read from
                // NominalSearchCriteria.Value2.
                TfrmNominalSearch dialog;
                Find<QComboBox>(dialog, "SearchType_ComboBox")->setCurrentIndex(eanstInRange);
                return dialog.exec();
            },
            [] { return NominalSearchCriteria.Value2; }, AText, AExpected, Messages,
            "nominal search " + AWhere);
    });
}

} // namespace
