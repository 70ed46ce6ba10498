// The parametric search: the stored search profiles, the search dialog (conditions, the match
// rule, "in stock only", the profile commands) and the condition dialog's validation.

#include "tests/catalogue/CatalogueTestSupport.h"

#include "shell/KVButtonEdit.h"
#include "shell/frmInputText.h"
#include "shell/frmListItemSelect.h"
#include "shell/frmOkCancel.h"
#include "refbooks/frmBaseParam.h"
#include "refbooks/frmClass.h"
#include "stock/KVSearchProfiles.h"
#include "stock/KVStock.h"
#include "stock/frmParamSearch.h"
#include "stock/frmParamSearchItemEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

class ParamSearchTest : public TCatalogueTest {
protected:
    void SetUp() override {
        TCatalogueTest::SetUp();
        RegisterStockWindows();
    }

    // Class 1 with base parameters R (1, unit "Ом") and "Точность" (2), class 2 with "C" (3).
    // Type A: R 10, accuracy 0.5; type B: R 5, accuracy 10 (its 10 belongs to the accuracy);
    // type C: R 20, accuracy 1. A has two stock records.
    void AddSearchData() {
        // Base parameter 1 uses this unit, which is why its caption reads "R (Ом)" in conditions
        // and rows.
        AddUnit(1011, 1, QStringLiteral("Ом"));
        AddClass(1, QStringLiteral("Резисторы"));
        AddClass(2, QStringLiteral("Конденсаторы"));
        AddBaseParam(1, 1, QStringLiteral("R"), 1);
        AddBaseParam(2, 1, QStringLiteral("Точность"));
        AddBaseParam(3, 2, QStringLiteral("C"));
        AddType(1, 1, QStringLiteral("A"));
        AddType(2, 1, QStringLiteral("B"));
        AddType(3, 1, QStringLiteral("C"));
        AddValue(1, 1, 1, 10);
        AddValue(2, 1, 2, 0.5);
        AddValue(3, 2, 1, 5);
        AddValue(4, 2, 2, 10);
        AddValue(5, 3, 1, 20);
        AddValue(6, 3, 2, 1);
        // Both stock records belong to type A. An "in stock only" search must therefore keep A,
        // and list it only once.
        AddStock(1, 1);
        AddStock(2, 1);
        DB();
    }

    static TKVParamSearchData Condition(quint32 ABaseParamId, TKVParamSearchType AType,
                                        double AFloat1 = 0, double AFloat2 = 0,
                                        const QString& AText = QString(), bool ALogic = false) {
        // Builds a condition in DBId 1011. SearchAnyVal is set only for pstAny, and the values the
        // type does not use keep their defaults of 0, empty and false.
        TKVParamSearchData data;
        data.BaseParamDBId = 1011;
        data.BaseParamId = ABaseParamId;
        data.SearchType = AType;
        data.Float1Val = AFloat1;
        data.Float2Val = AFloat2;
        data.StrVal = AText;
        data.LogicVal = ALogic;
        data.SearchAnyVal = AType == pstAny;
        return data;
    }

    // Picks class AClassId in the dialog's class picker.
    static void PickClass(TfrmParamSearch* ADialog, quint32 AClassId) {
        // The answer is registered before SelectClassClick, so it is in place when the picker
        // opens. It selects the class and accepts.
        AnswerModal<TfrmSelectClass>([AClassId](TfrmSelectClass* APicker) {
            APicker->BookFrame()->SelectRecord(1011, AClassId);
            APicker->accept();
        });
        ADialog->SelectClassClick();
    }
    // Answers the next condition dialog: base parameter ABaseParamId picked through its picker,
    // search type AType, the numbers as typed, then OK.
    static void AnswerCondition(quint32 ABaseParamId, TKVParamSearchType AType,
                                const QString& AFirst, const QString& ASecond = QString()) {
        // The condition dialog's answer itself registers the base-parameter picker's answer before
        // clicking the picker button. The combo index is the enum value, so the combo order must
        // follow the enum. Both number fields are filled whatever the type uses.
        AnswerModal<TfrmParamSearchItemEdit>([=](TfrmParamSearchItemEdit* AEdit) {
            AnswerModal<TfrmSelectBaseParam>([=](TfrmSelectBaseParam* APicker) {
                APicker->BookFrame()->SelectRecord(1011, ABaseParamId);
                APicker->ButtonPanel()->OkBtn()->click();
            });
            AEdit->SelectBaseParamClick();
            Find<QComboBox>(AEdit, "SearchType_ComboBox")->setCurrentIndex(static_cast<int>(AType));
            Find<QLineEdit>(AEdit, "NumVal_SpinEdit")->setText(AFirst);
            Find<QLineEdit>(AEdit, "EndNumRangVal_SpinEdit")->setText(ASecond);
            Find<QPushButton>(AEdit, "OkBtn")->click();
        });
    }
    static void AnswerInputText(const QString& AText) {
        AnswerModal<TfrmInputText>([AText](TfrmInputText* AInput) {
            AInput->TextEdit()->setText(AText);
            Find<QPushButton>(AInput, "OkBtn")->click();
        });
    }
    // The dialog on class 1 with "R = 10" and "Точность <= 1".
    static void AddTwoConditions(TfrmParamSearch* ADialog) {
        // Each AnswerCondition must come before the AddItem that opens the condition dialog it
        // answers.
        PickClass(ADialog, 1);
        AnswerCondition(1, pstNumeric, QStringLiteral("10"));
        ADialog->AddItem();
        AnswerCondition(2, pstLoENumeric, QStringLiteral("1"));
        ADialog->AddItem();
    }
    static QStringList Rows(const TfrmParamSearch* ADialog) {
        QStringList rows;
        const QTreeWidget* list = ADialog->ParamSearch_ListView();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + QLatin1String(": ") +
                        list->topLevelItem(i)->text(1);
        return rows;
    }
    static QStringList Profiles(const TfrmParamSearch* ADialog) {
        QStringList names;
        for (int i = 0; i < ADialog->SelectPSP_ComboBox()->count(); ++i)
            names << ADialog->SelectPSP_ComboBox()->itemText(i);
        return names;
    }
    // The names listed by the open element-type window.
    QStringList SearchResult() {
        const std::vector<TfrmElementType*> windows = Main().FindMDIChildren<TfrmElementType>();
        // If there is not exactly one window, it returns a marker naming the count, so a failed
        // comparison shows that count. The names are sorted, so the result order does not matter.
        if (windows.size() != 1)
            return {QStringLiteral("<%1 windows>").arg(windows.size())};
        QStringList names = Column(windows.front()->BookFrame());
        names.sort();
        return names;
    }
};

} // namespace

// ------------------------------------------------------------------------------ profiles

TEST_F(ParamSearchTest, ProfilesKeepEveryConditionKindAndOverwriteReplacesThem) {
    AddSearchData();
    // One condition of each kind: a range, a substring with blanks around it, a logic value of
    // false, and "any".
    const std::vector<TKVParamSearchData> conditions = {
        Condition(1, pstNumericInRange, 1.5, 20),
        Condition(2, pstSubString, 0, 0, QStringLiteral(" 5% ")),
        Condition(3, pstLogic, 0, 0, QString(), false),
        Condition(1, pstAny),
    };
    quint32 id = 0;
    // Saved under class 1 with rule 0. The id written back must be a real one.
    ASSERT_TRUE(TKVSearchProfiles::SaveNew(QStringLiteral("Мой"), 1011, 1, 0, conditions, id));
    EXPECT_NE(id, 0u);

    TKVSearchProfile profile;
    ASSERT_TRUE(TKVSearchProfiles::Load(id, profile));
    EXPECT_EQ(profile.ClassName, QStringLiteral("Резисторы"));
    EXPECT_EQ(profile.UnionIndex, 0);
    ASSERT_EQ(profile.Conditions.size(), 4u);
    const TKVParamSearchData& range = profile.Conditions[0].Data;
    EXPECT_EQ(profile.Conditions[0].Caption, QStringLiteral("R (Ом)"));
    EXPECT_EQ(range.SearchType, pstNumericInRange);
    EXPECT_DOUBLE_EQ(range.Float1Val, 1.5);
    EXPECT_DOUBLE_EQ(range.Float2Val, 20);
    // The substring keeps its surrounding blanks when stored and loaded.
    EXPECT_EQ(profile.Conditions[1].Data.StrVal, QStringLiteral(" 5% "));
    EXPECT_EQ(profile.Conditions[2].Data.SearchType, pstLogic);
    EXPECT_FALSE(profile.Conditions[2].Data.LogicVal);
    EXPECT_TRUE(profile.Conditions[3].Data.SearchAnyVal);
    // Only the columns of a condition's type hold a value.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PSP_ITEM WHERE V_FLOAT1 IS NULL AND "
                                    "V_STRVAL IS NULL AND V_LOGICVAL IS NULL AND V_ANYVAL = 1"))
                  .toInt(),
              1);

    // A stored type outside the known ones reads as "any value".
    DB().Exec(QStringLiteral("UPDATE T_PSP_ITEM SET V_SEARCHTYPE = 9 WHERE V_STRVAL = ' 5% '"));
    ASSERT_TRUE(TKVSearchProfiles::Load(id, profile));
    EXPECT_EQ(profile.Conditions[1].Data.SearchType, pstAny);

    // Overwriting stores exactly the listed conditions, class and rule.
    ASSERT_TRUE(TKVSearchProfiles::Overwrite(id, 1011, 2, 1, {Condition(3, pstNumeric, 7)}));
    ASSERT_TRUE(TKVSearchProfiles::Load(id, profile));
    EXPECT_EQ(profile.ClassName, QStringLiteral("Конденсаторы"));
    EXPECT_EQ(profile.UnionIndex, 1);
    ASSERT_EQ(profile.Conditions.size(), 1u);
    EXPECT_EQ(profile.Conditions[0].Data.BaseParamId, 3u);
    EXPECT_DOUBLE_EQ(profile.Conditions[0].Data.Float1Val, 7);

    // A profile whose class was deleted loads with an empty class name and its conditions.
    DB().Exec(QStringLiteral("UPDATE T_PSP SET CLASSID = 99 WHERE ID = %1").arg(id));
    ASSERT_TRUE(TKVSearchProfiles::Load(id, profile));
    EXPECT_EQ(profile.ClassName, QString());
    EXPECT_EQ(profile.Conditions.size(), 1u);

    // Names: used ones are found ignoring case and blanks around them, but not the own one.
    EXPECT_TRUE(TKVSearchProfiles::NameInUse(QStringLiteral(" мой "), 0));
    EXPECT_FALSE(TKVSearchProfiles::NameInUse(QStringLiteral("Мой"), id));
    EXPECT_TRUE(TKVSearchProfiles::Rename(id, QStringLiteral("Новый")));
    // After the rename, the old name is free again.
    EXPECT_FALSE(TKVSearchProfiles::NameInUse(QStringLiteral("Мой"), 0));

    EXPECT_TRUE(TKVSearchProfiles::Delete(id));
    EXPECT_FALSE(TKVSearchProfiles::Load(id, profile));
    // Deleting the profile also removes its item rows.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PSP_ITEM")).toInt(), 0);
    EXPECT_FALSE(TKVSearchProfiles::Delete(id));
    // Delete and Overwrite both fail for a profile that no longer exists, and the Overwrite writes
    // no item rows.
    EXPECT_FALSE(TKVSearchProfiles::Overwrite(id, 1011, 1, 0, conditions));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PSP_ITEM")).toInt(), 0);

    // Nothing is written while the database is read-only.
    ::ReadOnly = true;
    // SaveNew fails in read-only mode and leaves T_PSP empty.
    EXPECT_FALSE(TKVSearchProfiles::SaveNew(QStringLiteral("Ещё"), 1011, 1, 0, conditions, id));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PSP")).toInt(), 0);
}

TEST_F(ParamSearchTest, DialogSavesOverwritesRenamesAndDeletesProfiles) {
    AddSearchData();
    TfrmParamSearch dialog;
    dialog.show();
    // Opening: "any", no class, no profile, every button off.
    EXPECT_EQ(dialog.ParamSearchType_ComboBox()->currentIndex(), 1);
    EXPECT_EQ(dialog.SelectPSP_ComboBox()->currentIndex(), -1);
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    AddTwoConditions(&dialog);
    // A third condition on R, the same base parameter as the first row.
    AnswerCondition(1, pstNumericInRange, QStringLiteral("1"), QStringLiteral("2,5"));
    dialog.AddItem(); // the same base parameter: replaced only after Yes
    EXPECT_EQ(Messages.takeLast(),
              QStringLiteral("Условия поиска по этому параметру уже заданы, заменить их на новые?"));
    // No Yes was queued for the replace question, so both rows stay as they were.
    EXPECT_EQ(Rows(&dialog), QStringList({QStringLiteral("R (Ом): равно 10"),
                                          QStringLiteral("Точность: меньше или равно 1")}));
    EXPECT_TRUE(dialog.SaveToDB_Button()->isEnabled());

    // Save as new: blank and used names are refused with a message.
    AnswerInputText(QStringLiteral("  "));
    dialog.SaveToDBClick();
    EXPECT_EQ(Messages.takeLast(), QStringLiteral("Название профайла поиска не задано."));
    // The first valid name is stored and becomes the selected profile at index 0. Renaming turns
    // on.
    AnswerInputText(QStringLiteral("Резисторы"));
    dialog.SaveToDBClick();
    EXPECT_EQ(Profiles(&dialog), QStringList({QStringLiteral("Резисторы")}));
    EXPECT_EQ(dialog.SelectPSP_ComboBox()->currentIndex(), 0);
    EXPECT_TRUE(dialog.RenamePSP_Button()->isEnabled());
    // With a profile selected, saving first asks whether to use a new profile. Yes leads to the
    // name input. "резисторы " is trimmed, matches the existing name ignoring case, and is
    // refused, so T_PSP keeps one row.
    Answers = {mrYes};
    AnswerInputText(QStringLiteral("резисторы "));
    dialog.SaveToDBClick();
    EXPECT_EQ(Messages.takeLast(), QStringLiteral("Профайл поиска с названием «резисторы» уже "
                                                  "есть. Задайте другое название."));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PSP")).toInt(), 1);

    // Overwrite with one condition fewer: the removed one stays gone on reload.
    dialog.ParamSearch_ListView()->setCurrentItem(dialog.ParamSearch_ListView()->topLevelItem(1));
    // Removing a row deselects the profile, so the list no longer claims to match a stored one.
    dialog.DeleteItem();
    EXPECT_EQ(dialog.SelectPSP_ComboBox()->currentIndex(), -1);
    // No to "save as new" leads to the list picker. Its first row, the only profile, is
    // overwritten, and that profile is selected again.
    Answers = {mrNo};
    AnswerModal<TfrmListItemSelect>([](TfrmListItemSelect* APicker) {
        APicker->ListBox()->setCurrentRow(0);
        APicker->done(mrOk);
    });
    dialog.SaveToDBClick();
    EXPECT_EQ(Messages.takeLast(), QStringLiteral("Сохранить условия поиска в новом профайле?"));
    EXPECT_EQ(dialog.SelectPSP_ComboBox()->currentIndex(), 0);
    {
        // A fresh dialog reads the profile from the database, which proves the overwrite stored
        // only the remaining row.
        TfrmParamSearch reloaded;
        EXPECT_EQ(Profiles(&reloaded), QStringList({QStringLiteral("Резисторы")}));
        reloaded.SelectPSP_ComboBox()->setCurrentIndex(0);
        EXPECT_EQ(Rows(&reloaded), QStringList({QStringLiteral("R (Ом): равно 10")}));
        EXPECT_EQ(reloaded.ParamSearchClass_ButtonEdit()->text(), QStringLiteral("Резисторы"));
        EXPECT_TRUE(reloaded.Find_Button()->isEnabled());
        EXPECT_TRUE(reloaded.DeleteFromDB_Button()->isEnabled());
    }

    // A second profile, renamed; a used name is refused, the own one is kept.
    Answers = {mrYes};
    // Yes on the save question stores the current single row as a second profile.
    AnswerInputText(QStringLiteral("Второй"));
    dialog.SaveToDBClick();
    ASSERT_EQ(Profiles(&dialog), QStringList({QStringLiteral("Резисторы"), QStringLiteral("Второй")}));
    AnswerInputText(QStringLiteral("Резисторы"));
    dialog.RenameClick();
    EXPECT_EQ(Messages.takeLast(), QStringLiteral("Профайл поиска с названием «Резисторы» уже "
                                                  "есть. Задайте другое название."));
    AnswerInputText(QStringLiteral("Мощные"));
    dialog.RenameClick();
    EXPECT_EQ(Profiles(&dialog), QStringList({QStringLiteral("Резисторы"), QStringLiteral("Мощные")}));
    // Only the second profile changed its name; the first is still "Резисторы".
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_NAME FROM T_PSP WHERE S_NAME <> 'Резисторы'"))
                  .toString(),
              QStringLiteral("Мощные"));

    // Delete the first: the second moves up and still loads.
    dialog.SelectPSP_ComboBox()->setCurrentIndex(0);
    // Deleting the selected profile clears the class and the rows. The remaining profile is not
    // loaded until it is chosen.
    dialog.DeleteFromDBClick();
    EXPECT_EQ(Profiles(&dialog), QStringList({QStringLiteral("Мощные")}));
    EXPECT_EQ(dialog.PSClassId(), 0u);
    EXPECT_TRUE(Rows(&dialog).isEmpty());
    dialog.SelectPSP_ComboBox()->setCurrentIndex(0);
    EXPECT_EQ(Rows(&dialog), QStringList({QStringLiteral("R (Ом): равно 10")}));
    // Only the second profile's one item row remains after the first profile is deleted.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PSP_ITEM")).toInt(), 1);
}

// ------------------------------------------------------------------------------ search

TEST_F(ParamSearchTest, SearchMatchesEachConditionOnItsOwnBaseParameter) {
    AddSearchData();
    // The opener must be registered for Open below to reach the dialog.
    ASSERT_TRUE(TKVOpener<TShowParamSearchDlg>::Registered());
    const struct {
        int Union;
        bool AvailOnly;
        QStringList Names;
    } cases[] = {
        // B's value 10 belongs to the accuracy, not to R: it never matches "R = 10".
        {0, false, {"A"}},
        {1, false, {"A", "C"}},
        // A has two stock records and is listed once.
        {1, true, {"A"}},
    };
    for (const auto& c : cases) {
        AnswerModal<TfrmParamSearch>([&](TfrmParamSearch* ADialog) {
            // With no conditions, done(mrOk) is refused and the dialog stays open for the
            // conditions added next.
            ADialog->done(mrOk); // no conditions: stays open
            EXPECT_TRUE(ADialog->isVisible());
            AddTwoConditions(ADialog);
            // Index 0 requires both R = 10 and accuracy ≤ 1: A (10, 0.5) passes and C fails on R =
            // 20. Index 1 takes either: A passes, C passes with accuracy 1, and B (5, 10) fails
            // both.
            ADialog->ParamSearchType_ComboBox()->setCurrentIndex(c.Union);
            ADialog->ParamSearchAvailOnly_CheckBox()->setChecked(c.AvailOnly);
            ADialog->Find_Button()->click();
        });
        TKVOpener<TShowParamSearchDlg>::Open();
        EXPECT_EQ(SearchResult(), c.Names) << c.Union << c.AvailOnly;
        // The result flag is checked to be false once the result window has opened.
        EXPECT_FALSE(ParamSearchResultList);
        Main().CloseAllWindow();
        Settle();
    }
}

TEST_F(ParamSearchTest, ChangingTheClassAsksBeforeDroppingConditions) {
    AddSearchData();
    TfrmParamSearch dialog;
    dialog.show();
    AddTwoConditions(&dialog);
    // No keeps class 1 and both conditions.
    Answers = {mrNo};
    PickClass(&dialog, 2);
    EXPECT_EQ(dialog.PSClassId(), 1u);
    EXPECT_EQ(Rows(&dialog).size(), 2);
    PickClass(&dialog, 1); // the same class: no question
    // The one message is the question from the class-2 pick. Picking the same class added none.
    EXPECT_EQ(Messages.size(), 1);
    Answers = {mrYes};
    PickClass(&dialog, 2);
    // Yes switches to class 2 and drops the conditions. Find turns off with no rows, while Add
    // stays on.
    EXPECT_EQ(dialog.PSClassId(), 2u);
    EXPECT_EQ(dialog.ParamSearchClass_ButtonEdit()->text(), QStringLiteral("Конденсаторы"));
    EXPECT_TRUE(Rows(&dialog).isEmpty());
    EXPECT_FALSE(dialog.Find_Button()->isEnabled());
    EXPECT_TRUE(dialog.Add_Button()->isEnabled());

    // Editing a row onto another row's base parameter replaces that row after Yes.
    PickClass(&dialog, 1);
    AddTwoConditions(&dialog);
    // Row 1 is the accuracy row. Editing it onto R clashes with row 0, and Yes replaces row 0,
    // leaving one row.
    dialog.ParamSearch_ListView()->setCurrentItem(dialog.ParamSearch_ListView()->topLevelItem(1));
    Answers = {mrYes};
    AnswerCondition(1, pstGoENumeric, QStringLiteral("3"));
    dialog.EditItem();
    EXPECT_EQ(Rows(&dialog), QStringList({QStringLiteral("R (Ом): больше или равно 3")}));
}

// ------------------------------------------------------------------------------ condition

TEST_F(ParamSearchTest, ConditionDialogRefusesBadValuesByFocusingTheField) {
    AddSearchData();
    TKVParamSearchItemValue value;
    // A value with no class returns 0 without showing the dialog.
    EXPECT_EQ(ShowParamSearchItemDlg(value), 0); // no class: not shown

    value.PSClassDBId = 1011;
    value.PSClassId = 1;
    value.BaseParamDBId = 1011;
    value.BaseParamId = 1;
    value.BaseParamName = QStringLiteral("R (Ом)");
    using TEditor = QWidget* (*)(TfrmParamSearchItemEdit*);
    const struct {
        const char* Name;
        TKVParamSearchType Type;
        QString First, Second, Text;
        TEditor Focused; // nullptr: accepted
    } cases[] = {
        {"no number", pstNumeric, "1О", "", "",
         [](TfrmParamSearchItemEdit* E) -> QWidget* {
             return Find<QLineEdit>(E, "NumVal_SpinEdit");
         }},
        {"comma", pstGoENumeric, "2,5", "", "", nullptr},
        {"from equals to", pstNumericInRange, "5", "5", "",
         [](TfrmParamSearchItemEdit* E) -> QWidget* {
             return Find<QLineEdit>(E, "BeginNumRangVal_SpinEdit");
         }},
        {"to no number", pstNumericInRange, "5", "x", "",
         [](TfrmParamSearchItemEdit* E) -> QWidget* {
             return Find<QLineEdit>(E, "EndNumRangVal_SpinEdit");
         }},
        {"blank text", pstSubString, "", "", "   ",
         [](TfrmParamSearchItemEdit* E) -> QWidget* {
             return Find<QLineEdit>(E, "StrVal_TextEdit");
         }},
        {"text with blanks", pstSubString, "", "", " ab ", nullptr},
    };
    for (const auto& c : cases) {
        TfrmParamSearchItemEdit edit;
        edit.Init(value);
        edit.show();
        Find<QComboBox>(edit, "SearchType_ComboBox")->setCurrentIndex(static_cast<int>(c.Type));
        Find<QLineEdit>(edit, "NumVal_SpinEdit")->setText(c.First);
        Find<QLineEdit>(edit, "EndNumRangVal_SpinEdit")->setText(c.Second);
        Find<QLineEdit>(edit, "StrVal_TextEdit")->setText(c.Text);
        // done(mrOk) runs the checks. A refused dialog stays visible with focus on the bad field.
        edit.done(mrOk);
        if (c.Focused) {
            EXPECT_TRUE(edit.isVisible()) << c.Name;
            EXPECT_EQ(edit.focusWidget(), c.Focused(&edit)) << c.Name;
        } else {
            EXPECT_EQ(edit.result(), mrOk) << c.Name;
        }
    }
    // The last accepted case, "text with blanks", stores its text with the blanks kept.
    EXPECT_EQ(ParamSearchItemValue.StrVal, QStringLiteral(" ab "));

    // A single value becomes the range start; a logic condition opens on "Да".
    {
        TfrmParamSearchItemEdit edit;
        edit.Init(value);
        // The single value is typed before the type changes. Switching to a range shows page 1
        // with that value in the range start.
        Find<QLineEdit>(edit, "NumVal_SpinEdit")->setText(QStringLiteral("4,7"));
        Find<QComboBox>(edit, "SearchType_ComboBox")->setCurrentIndex(pstNumericInRange);
        EXPECT_EQ(Find<QStackedWidget>(edit, "SearchType_Notebook")->currentIndex(), 1);
        EXPECT_EQ(Find<QLineEdit>(edit, "BeginNumRangVal_SpinEdit")->text(), QStringLiteral("4,7"));
        // The "any" type hides the whole value notebook.
        Find<QComboBox>(edit, "SearchType_ComboBox")->setCurrentIndex(pstAny);
        EXPECT_TRUE(Find<QStackedWidget>(edit, "SearchType_Notebook")->isHidden());
    }
    {
        TKVParamSearchItemValue logic = value;
        logic.SearchType = pstLogic;
        TfrmParamSearchItemEdit edit;
        // A logic condition opens on notebook page 3 with combo index 0 selected. Choosing index 1
        // gives LogicVal false.
        edit.Init(logic);
        EXPECT_EQ(Find<QStackedWidget>(edit, "SearchType_Notebook")->currentIndex(), 3);
        EXPECT_EQ(Find<QComboBox>(edit, "LogicVal_ComboBox")->currentIndex(), 0);
        Find<QComboBox>(edit, "LogicVal_ComboBox")->setCurrentIndex(1);
        edit.done(mrOk);
        EXPECT_FALSE(ParamSearchItemValue.LogicVal);
    }
    // Del in the base-parameter field clears it; OK is then refused there.
    {
        TfrmParamSearchItemEdit edit;
        edit.Init(value);
        edit.show();
        // Del clears the base-parameter field. OK is then refused and focus returns to that
        // field's line edit.
        QTest::keyClick(Find<TKVButtonEdit>(edit, "BaseParam_ButtonEdit")->LineEdit(),
                        Qt::Key_Delete);
        EXPECT_EQ(Find<TKVButtonEdit>(edit, "BaseParam_ButtonEdit")->text(), QString());
        edit.done(mrOk);
        EXPECT_TRUE(edit.isVisible());
        EXPECT_EQ(edit.focusWidget(),
                  Find<TKVButtonEdit>(edit, "BaseParam_ButtonEdit")->LineEdit());
    }
}
