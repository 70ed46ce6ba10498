// The base-parameter card on a real database: a new record in its class through the
// INSERT_BASE_PARAM procedure, the unit picked and cleared, copies that stay in the class they
// were opened for, the unit and UPID carried into the parameter values under each option value
// (the questions before the save, the reports after its commit), and a save that fails and is
// rolled back still carrying its change on the next save.

#include "tests/refbooks/BaseParamTestSupport.h"

#include "shell/KVButtonEdit.h"

#include <QComboBox>
#include <QLineEdit>

// Fixture for the base-parameter card tests. It adds sample builders to TBaseParamTest, whose
// SetUp saves ::ChangeUnitOnBaseParam and ::ChangeUPIDOnBaseParam and whose TearDown restores
// them, so any test here may set those options freely.
class BaseParamCardTest : public TBaseParamTest {
protected:
    // Class 1 of DBID 1011 is the one every card here opens for, and class 2 is the other class.
    // Units 1, 2 and 3 show as "мВ", "В" and "кВ", which is why a unit picked by ID appears by its
    // prefix in the expected texts.
    void AddSamples() {
        AddClass(1011, 1, QStringLiteral("Резисторы"));
        AddClass(1011, 2, QStringLiteral("Конденсаторы"));
        AddUnit(1011, 1, QStringLiteral("мВ"));
        AddUnit(1011, 2, QStringLiteral("В"));
        AddUnit(1011, 3, QStringLiteral("кВ"));
    }
    // Base parameter 1 ("Ток", unit 1, UPID OLD) with two values on units 1 and 2, both carry
    // options at AOption, and a lock: while sequence G_TEST_FAIL stands above 0, no parameter
    // value can be changed.
    TTestDataBase& AddLockedCarrySample(int AOption) {
        TTestDataBase& db = NewDB();
        db.Exec(QStringLiteral("CREATE SEQUENCE G_TEST_FAIL"));
        db.Exec(QStringLiteral("CREATE EXCEPTION E_PARAM_LOCKED 'Parameters are locked'"));
        // GEN_ID with an increment of 0 reads the sequence without moving it. So "RESTART WITH 1"
        // turns the lock on and "RESTART WITH 0" turns it off. Only UPDATE of T_PARAM is blocked;
        // inserts and T_BASE_PARAM writes still pass the trigger.
        db.Exec(QStringLiteral("CREATE TRIGGER T_PARAM_LOCK FOR T_PARAM ACTIVE BEFORE UPDATE "
                               "POSITION 10 AS BEGIN IF (GEN_ID(G_TEST_FAIL, 0) > 0) THEN "
                               "EXCEPTION E_PARAM_LOCKED; END"));
        AddSamples();
        AddBaseParam(1, 1, QStringLiteral("Ток"), 1, QStringLiteral("OLD"));
        AddParam(1, 1, 1);
        AddParam(2, 1, 2);
        ::ChangeUnitOnBaseParam = AOption;
        ::ChangeUPIDOnBaseParam = AOption;
        return db;
    }
};

// The Add button of a class-1 list opens exactly one new card. That card inherits the list's
// class, and its saved row is checked field by field.
TEST_F(BaseParamCardTest, NewCardInsertsIntoItsClassWithThePickedUnit) {
    AddSamples();
    T_frmBaseParam* frame = OpenBaseParams(1)->BookFrame();
    Button(frame, "Add_ToolButton")->click();
    ASSERT_EQ(BaseParamCards().size(), 1u);
    TfrmBaseParamEdit* card = BaseParamCards()[0];

    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Base Param"));
    EXPECT_EQ(Find<QLineEdit>(card, "BaseParamClass_TextEdit")->text(),
              QStringLiteral("Резисторы"));
    EXPECT_TRUE(Find<QLineEdit>(card, "BaseParamClass_TextEdit")->isReadOnly());
    EXPECT_EQ(Find<QLineEdit>(card, "BaseParamName_TextEdit")->selectedText(),
              QStringLiteral("New Base Param"));
    QComboBox* types = Find<QComboBox>(card, "BaseParamParamValType_ComboBox");
    // There are 16 entries: an empty first item, with svtBoolFromType last at index 15.
    ASSERT_EQ(types->count(), 16);
    EXPECT_EQ(types->itemText(0), QString());
    EXPECT_EQ(types->itemText(15), SelectValueTypeToStr(svtBoolFromType));
    EXPECT_EQ(types->currentIndex(), 0);

    // The UPID is required; what is typed into it is upper case.
    Messages.clear();
    // With the UPID empty, the save is refused. No message is shown; focus moves to the UPID
    // editor instead.
    EXPECT_FALSE(card->SaveItem());
    EXPECT_EQ(QApplication::focusWidget(), Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit"));
    EXPECT_TRUE(Messages.isEmpty());
    Type(Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit"), QStringLiteral("uв1"));
    EXPECT_EQ(Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit")->text(), QStringLiteral("UВ1"));

    Find<QLineEdit>(card, "BaseParamName_TextEdit")->setText(QStringLiteral("Напряжение"));
    // Combo index 3 is stored as V_SELVALTYPE 3, and the list shows it as svtMaxOnly (checked
    // below).
    types->setCurrentIndex(3);
    PickUnit(card, 2);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "BaseParamUnit_ButtonEdit")->text(), QStringLiteral("В"));
    EXPECT_EQ(card->BaseParam()->UnitId(), 2u);
    ASSERT_TRUE(card->SaveItem());

    EXPECT_EQ(card->DBId(), 1011u);
    EXPECT_NE(card->Id(), 0u);
    // Each field is joined into one string, and COALESCE turns the NULL description into "-". The
    // expected text reads: class 1011/1, unit 1011/2, the typed name, no description, type 3, the
    // upper-cased UPID and flag 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CLASSDBID || '/' || CLASSID || '|' || UNITDBID || '/' "
                                    "|| UNITID || '|' || S_NAME || '|' || COALESCE(S_DESCRIPTION, "
                                    "'-') || '|' || V_SELVALTYPE || '|' || UPID || '|' || V_FLAG "
                                    "FROM T_BASE_PARAM WHERE ID = %1")
                         .arg(card->Id()))
                  .toString(),
              QStringLiteral("1011/1|1011/2|Напряжение|-|3|UВ1|0"));
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Напряжение"));
    // The list appends the unit prefix in parentheses. Once the unit is cleared, only the name
    // remains.
    EXPECT_EQ(Column(frame), QStringList({"Напряжение (В)"}));
    EXPECT_EQ(frame->Model()->Row(0).Texts[2], SelectValueTypeToStr(svtMaxOnly));

    // Del in the unit editor clears the unit, stored as NULL.
    QTest::keyClick(Find<TKVButtonEdit>(card, "BaseParamUnit_ButtonEdit")->LineEdit(),
                    Qt::Key_Delete);
    EXPECT_TRUE(Find<TKVButtonEdit>(card, "BaseParamUnit_ButtonEdit")->text().isEmpty());
    // Clearing the unit marks the card modified, which is what lets the next save write the NULL.
    EXPECT_TRUE(card->ModifedData());
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(BaseParamRow(card->Id()), QStringLiteral("-|UВ1"));
    EXPECT_EQ(Column(frame), QStringList({"Напряжение"}));

    // A class that does not exist gives no card.
    FUI.Clear();
    // The arguments request a new record (key 0, 0), not a copy, in class (1011, 99), which was
    // never added. The call returns null and reports one error, and that error names key 0, 0.
    EXPECT_EQ(OpenCardBaseParam(0, 0, false, 1011, 99), nullptr);
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Object DBID:0, ID:0 not found in DataBase"));
}

// Record 1 carries a unit, a description and type 2. Record 2 has no unit and type 20, which lies
// outside the enumeration.
TEST_F(BaseParamCardTest, ExistingAndCopiedRecordsLoadEveryField) {
    AddSamples();
    AddBaseParam(1, 1, QStringLiteral("Ток"), 1, QStringLiteral("CUR"), QStringLiteral("Рабочий"),
                 2);
    AddBaseParam(2, 1, QStringLiteral("Старый"), 0, QStringLiteral("OLD"), QString(), 20);
    DB();

    TfrmBaseParamEdit* card = OpenCardBaseParam(1011, 1, false, 1011, 1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Ток"));
    EXPECT_EQ(Find<QLineEdit>(card, "BaseParamClass_TextEdit")->text(),
              QStringLiteral("Резисторы"));
    EXPECT_EQ(Find<QLineEdit>(card, "BaseParamDesc_TextEdit")->text(), QStringLiteral("Рабочий"));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "BaseParamUnit_ButtonEdit")->text(), QStringLiteral("мВ"));
    // The stored type 2 loads as combo index 2.
    EXPECT_EQ(Find<QComboBox>(card, "BaseParamParamValType_ComboBox")->currentIndex(), 2);
    EXPECT_EQ(Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit")->text(), QStringLiteral("CUR"));
    EXPECT_FALSE(card->ModifedData());
    // A stored value type outside the enumeration loads as the first one.
    TfrmBaseParamEdit* old = OpenCardBaseParam(1011, 2, false, 1011, 1);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(Find<QComboBox>(old, "BaseParamParamValType_ComboBox")->currentIndex(), 0);

    // A copy opened for another class belongs to that class and is inserted there.
    TfrmBaseParamEdit* copy = OpenCardBaseParam(1011, 1, true, 1011, 2);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->windowTitle(), QStringLiteral("New Base Param"));
    EXPECT_EQ(Find<QLineEdit>(copy, "BaseParamName_TextEdit")->text(), QStringLiteral("Ток"));
    EXPECT_EQ(Find<TKVButtonEdit>(copy, "BaseParamUnit_ButtonEdit")->text(), QStringLiteral("мВ"));
    ASSERT_TRUE(copy->SaveItem());
    EXPECT_EQ(Scalar(QStringLiteral("SELECT CLASSID || '|' || UNITID || '|' || V_SELVALTYPE || "
                                    "'|' || UPID || '|' || S_DESCRIPTION FROM T_BASE_PARAM WHERE "
                                    "ID = %1")
                         .arg(copy->Id()))
                  .toString(),
              QStringLiteral("2|1|2|CUR|Рабочий"));
}

// Two lists of class 1 and one list of class 2 are open. A save must refresh both class-1 lists
// and leave the class-2 list, which starts empty, with 0 rows.
TEST_F(BaseParamCardTest, SavesRefreshOnlyTheListsOfTheirClass) {
    AddSamples();
    AddBaseParam(1, 1, QStringLiteral("Ток"), 1, QStringLiteral("CUR"));
    TfrmBaseParam* first = OpenBaseParams(1);
    TfrmBaseParam* second = OpenBaseParams(1);
    TfrmBaseParam* other = OpenBaseParams(2);

    TfrmBaseParamEdit* card = OpenCardBaseParam(1011, 1, false, 1011, 1);
    ASSERT_NE(card, nullptr);
    Find<QLineEdit>(card, "BaseParamName_TextEdit")->setText(QStringLiteral("Ток покоя"));
    PickUnit(card, 2);
    ASSERT_TRUE(card->SaveItem());
    for (TfrmBaseParam* host : {first, second})
        EXPECT_EQ(Column(host->BookFrame()), QStringList({"Ток покоя (В)"}));
    EXPECT_EQ(other->BookFrame()->Model()->Count(), 0);
    // A new record of the class appears in its lists only.
    TfrmBaseParamEdit* fresh = OpenCardBaseParam(0, 0, false, 1011, 1);
    Find<QLineEdit>(fresh, "BaseParamParamUPID_TextEdit")->setText(QStringLiteral("X"));
    ASSERT_TRUE(fresh->SaveItem());
    EXPECT_EQ(first->BookFrame()->Model()->Count(), 2);
    EXPECT_EQ(other->BookFrame()->Model()->Count(), 0);
}

// ------------------------------------------------------------------------------ propagation

namespace {

// Option is the value given to ::ChangeUnitOnBaseParam: 0 never carries, 1 asks and 2 carries
// without asking. Answers are the replies queued for the questions. Messages are the shown texts
// expected in order. After is in ParamUnits format.
struct TUnitCase {
    const char* Title;
    int Option;
    quint32 OldUnit;               // the base parameter's unit before the edit, 0 none
    std::array<quint32, 4> Before; // the units of its four parameter values, 0 none
    quint32 NewUnit;               // picked, 0: cleared
    std::deque<int> Answers;
    QStringList Messages;
    const char* After; // the parameter values' units after the save
};

} // namespace

TEST_F(BaseParamCardTest, UnitChangeMovesOnlyTheValuesOnTheOldUnit) {
    const QString question =
        QStringLiteral("Изменить однотипную единицу измерения во всех связанных параметрах?");
    // Values 1 and 2 sit on the base parameter's unit 1, value 3 on unit 2, and value 4 on none.
    // Moving to unit 3 therefore carries two values, giving "3 3 2 -" and, when asked, "Обновлено
    // записей: 2". Values 3 and 4 never move.
    const std::array<quint32, 4> mixed = {1, 1, 2, 0};
    const std::vector<TUnitCase> cases = {
        {"never", 0, 1, mixed, 3, {}, {}, "1 1 2 -"},
        {"asked, yes", 1, 1, mixed, 3, {mrYes}, {question, "Обновлено записей: 2"}, "3 3 2 -"},
        {"asked, no", 1, 1, mixed, 3, {mrNo}, {question}, "1 1 2 -"},
        {"always", 2, 1, mixed, 3, {}, {}, "3 3 2 -"},
        {"always, unit cleared", 2, 1, mixed, 0, {}, {}, "- - 2 -"},
        // Values that all chose other units: the question, and nothing to report.
        {"asked, none on the old unit", 1, 1, {2, 2, 3, 0}, 3, {mrYes}, {question}, "2 2 3 -"},
        // A base parameter without a unit has no values on its unit to carry.
        {"no old unit", 2, 0, mixed, 3, {}, {}, "1 1 2 -"},
    };
    AddSamples();
    DB();
    // Each case inserts a new base parameter with the next ID, while earlier ones stay. T_PARAM is
    // emptied first, so the four values can reuse IDs 1 to 4 under the current base parameter.
    quint32 id = 0;
    for (const TUnitCase& c : cases) {
        SCOPED_TRACE(c.Title);
        ++id;
        DB().Exec(QStringLiteral("DELETE FROM T_PARAM"));
        AddBaseParam(id, 1, QStringLiteral("U%1").arg(id), c.OldUnit, QStringLiteral("UP"));
        for (quint32 i = 0; i < 4; ++i)
            AddParam(i + 1, id, c.Before[i]);
        ::ChangeUnitOnBaseParam = c.Option;
        ::ChangeUPIDOnBaseParam = 2;

        TfrmBaseParamEdit* card = OpenCardBaseParam(1011, id, false, 1011, 1);
        ASSERT_NE(card, nullptr);
        // A NewUnit of 0 means the unit is cleared with Del in the unit editor instead of being
        // picked.
        if (c.NewUnit != 0)
            PickUnit(card, c.NewUnit);
        else
            QTest::keyClick(Find<TKVButtonEdit>(card, "BaseParamUnit_ButtonEdit")->LineEdit(),
                            Qt::Key_Delete);
        Messages.clear();
        Answers = c.Answers;
        ASSERT_TRUE(card->SaveItem());
        EXPECT_EQ(Messages, c.Messages);
        EXPECT_EQ(ParamUnits(), QString::fromLatin1(c.After));
        // The base parameter is saved whatever the answer; its UPID did not change.
        EXPECT_EQ(BaseParamRow(id), (c.NewUnit ? QString::number(c.NewUnit) : QStringLiteral("-")) +
                                        QStringLiteral("|UP"));
        EXPECT_EQ(ParamUPIDs(), QStringLiteral("OLD OLD OLD OLD"));
        // The card is closed before the next case opens a card on a new base parameter.
        card->ForciblyCloseItem();
        Settle();
    }
}

// Base parameter 1 has values on units 1, 2 and none, and base parameter 2 has one value on unit
// 1. The unit option is 2, but the unit stays 1, so the units never change ("1 2 - 1").
TEST_F(BaseParamCardTest, UpidChangeIsWrittenIntoEveryValueAsTheOptionSays) {
    const QString question = QStringLiteral("Изменить UPID во всех связанных параметрах?");
    struct TCase {
        const char* Title;
        int Option;
        std::deque<int> Answers;
        QStringList Messages;
        const char* After;
    };
    const std::vector<TCase> cases = {
        {"never", 0, {}, {}, "OLD OLD OLD"},
        {"asked, yes", 1, {mrYes}, {question, "Обновлено записей: 3"}, "NEW NEW NEW"},
        {"asked, no", 1, {mrNo}, {question}, "OLD OLD OLD"},
        {"always", 2, {}, {}, "NEW NEW NEW"},
    };
    AddSamples();
    AddBaseParam(1, 1, QStringLiteral("Ток"), 1, QStringLiteral("OLD"));
    AddBaseParam(2, 1, QStringLiteral("Другой"), 1, QStringLiteral("OLD"));
    AddParam(1, 1, 1);
    AddParam(2, 1, 2);
    AddParam(3, 1, 0);
    AddParam(4, 2, 1);
    DB();
    ::ChangeUnitOnBaseParam = 2;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // The stored UPIDs are reset to OLD before each case. The card then opens with OLD, and
        // typing NEW is seen as a change.
        DB().Exec(QStringLiteral("UPDATE T_PARAM SET UPID = 'OLD'"));
        DB().Exec(QStringLiteral("UPDATE T_BASE_PARAM SET UPID = 'OLD' WHERE ID = 1"));
        ::ChangeUPIDOnBaseParam = c.Option;
        TfrmBaseParamEdit* card = OpenCardBaseParam(1011, 1, false, 1011, 1);
        ASSERT_NE(card, nullptr);
        // Changing the description alone asks nothing.
        Find<QLineEdit>(card, "BaseParamDesc_TextEdit")->setText(QStringLiteral("описание"));
        Messages.clear();
        ASSERT_TRUE(card->SaveItem());
        EXPECT_TRUE(Messages.isEmpty());

        // The spaces around NEW do not reach the base parameter, which is stored as "1|NEW". When
        // carried, the UPID goes into all three values of base parameter 1 whatever their unit, so
        // the report reads "Обновлено записей: 3". Value 4 stays OLD.
        Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit")->setText(QStringLiteral(" NEW "));
        Answers = c.Answers;
        ASSERT_TRUE(card->SaveItem());
        EXPECT_EQ(Messages, c.Messages);
        EXPECT_EQ(BaseParamRow(1), QStringLiteral("1|NEW"));
        // The other base parameter's value keeps its UPID.
        EXPECT_EQ(ParamUPIDs(), QString::fromLatin1(c.After) + QStringLiteral(" OLD"));
        EXPECT_EQ(ParamUnits(), QStringLiteral("1 2 - 1"));
        card->ForciblyCloseItem();
        Settle();
    }
}

// Both options ask here. Moving the unit from 1 to 3 carries only value 1, so its report says 1.
// The UPID goes into both values, so its report says 2. Both questions come first, unit then UPID,
// and only then the reports of the answers that were yes.
TEST_F(BaseParamCardTest, BothQuestionsComeBeforeTheSaveAndTheReportsAfterItsCommit) {
    const QString unitQuestion =
        QStringLiteral("Изменить однотипную единицу измерения во всех связанных параметрах?");
    const QString upidQuestion = QStringLiteral("Изменить UPID во всех связанных параметрах?");
    struct TCase {
        std::deque<int> Answers; // unit, UPID
        QStringList Reports;
        const char* Units;
        const char* UPIDs;
    };
    const std::vector<TCase> cases = {
        {{mrYes, mrYes}, {"Обновлено записей: 1", "Обновлено записей: 2"}, "3 2", "NEW NEW"},
        {{mrYes, mrNo}, {"Обновлено записей: 1"}, "3 2", "OLD OLD"},
        {{mrNo, mrYes}, {"Обновлено записей: 2"}, "1 2", "NEW NEW"},
        {{mrNo, mrNo}, {}, "1 2", "OLD OLD"},
    };
    TTestDataBase& db = AddLockedCarrySample(1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(
            ::testing::PrintToString(std::vector<int>(c.Answers.begin(), c.Answers.end())));
        // This undoes the previous case's successful save, so the card again opens on unit 1 and
        // UPID OLD, with value 1 back on unit 1.
        DB().Exec(QStringLiteral("UPDATE T_BASE_PARAM SET UNITID = 1, UPID = 'OLD'"));
        DB().Exec(QStringLiteral("UPDATE T_PARAM SET UPID = 'OLD'"));
        DB().Exec(QStringLiteral("UPDATE T_PARAM SET UNITID = 1 WHERE ID = 1"));
        TfrmBaseParamEdit* card = OpenCardBaseParam(1011, 1, false, 1011, 1);
        ASSERT_NE(card, nullptr);
        PickUnit(card, 3);
        Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit")->setText(QStringLiteral("NEW"));

        // A save that fails after the answers reports nothing; the next one asks again.
        if (c.Answers.front() == mrYes || c.Answers.back() == mrYes) {
            db.Exec(QStringLiteral("ALTER SEQUENCE G_TEST_FAIL RESTART WITH 1"));
            Messages.clear();
            FUI.Clear();
            Answers = c.Answers;
            EXPECT_FALSE(card->SaveItem());
            // A failed save shows both questions and no report. Base parameter 1 stays "1|OLD", so
            // its own update was undone as well.
            EXPECT_EQ(Messages, QStringList({unitQuestion, upidQuestion}));
            EXPECT_EQ(FUI.Errors.size(), 1u);
            EXPECT_EQ(BaseParamRow(1), QStringLiteral("1|OLD"));
            db.Exec(QStringLiteral("ALTER SEQUENCE G_TEST_FAIL RESTART WITH 0"));
        }
        Messages.clear();
        // Answers is refilled because the next save asks both questions again.
        Answers = c.Answers;
        ASSERT_TRUE(card->SaveItem());
        EXPECT_EQ(Messages, QStringList({unitQuestion, upidQuestion}) + c.Reports);
        EXPECT_EQ(BaseParamRow(1), QStringLiteral("3|NEW"));
        EXPECT_EQ(ParamUnits(), QString::fromLatin1(c.Units));
        EXPECT_EQ(ParamUPIDs(), QString::fromLatin1(c.UPIDs));
        card->ForciblyCloseItem();
        Settle();
    }
}

TEST_F(BaseParamCardTest, RolledBackSaveCarriesItsChangesOnTheNextSave) {
    // With option 2, both unit and UPID are carried without a question. The first save runs under
    // the lock and the second without it.
    TTestDataBase& db = AddLockedCarrySample(2);
    T_frmBaseParam* frame = OpenBaseParams(1)->BookFrame();

    TfrmBaseParamEdit* card = OpenCardBaseParam(1011, 1, false, 1011, 1);
    ASSERT_NE(card, nullptr);
    PickUnit(card, 3);
    Find<QLineEdit>(card, "BaseParamParamUPID_TextEdit")->setText(QStringLiteral("NEW"));
    db.Exec(QStringLiteral("ALTER SEQUENCE G_TEST_FAIL RESTART WITH 1"));
    FUI.Clear();
    EXPECT_FALSE(card->SaveItem());
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_TRUE(FUI.Errors[0].Details.contains(QStringLiteral("Parameters are locked")))
        << FUI.Errors[0].Details.toStdString();
    // No transaction is left open after the failure.
    EXPECT_FALSE(dmMain->MainIBTransaction.InTransaction());
    // Nothing was written, and the card still compares with what is stored.
    EXPECT_EQ(BaseParamRow(1), QStringLiteral("1|OLD"));
    EXPECT_EQ(ParamUnits(), QStringLiteral("1 2"));
    // OldUnit and OldUPID still hold the stored values. This keeps the card modified and lets the
    // next save find values on unit 1 and carry them to unit 3.
    EXPECT_EQ(card->OldUnit().Id, 1u);
    EXPECT_EQ(card->OldUPID(), QStringLiteral("OLD"));
    EXPECT_TRUE(card->ModifedData());
    EXPECT_EQ(Column(frame), QStringList({"Ток (мВ)"}));

    db.Exec(QStringLiteral("ALTER SEQUENCE G_TEST_FAIL RESTART WITH 0"));
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(BaseParamRow(1), QStringLiteral("3|NEW"));
    EXPECT_EQ(ParamUnits(), QStringLiteral("3 2"));
    EXPECT_EQ(ParamUPIDs(), QStringLiteral("NEW NEW"));
    // After the successful save, the card's old unit and UPID move to the saved ones, so a later
    // save compares against 3 and NEW.
    EXPECT_EQ(card->OldUnit().Id, 3u);
    EXPECT_EQ(card->OldUPID(), QStringLiteral("NEW"));
    EXPECT_EQ(Column(frame), QStringList({"Ток (кВ)"}));
}
