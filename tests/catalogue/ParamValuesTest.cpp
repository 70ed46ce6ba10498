// The parameter values of an element type: the rules of the option bits and of the tolerance in
// percent, the tolerance dialog, the value list (value texts, images, filter, copy, sort, delete,
// layout rows) and the value card (new, copy, edit, base parameter and unit, flags, bad input),
// with the open lists following every save.

#include "tests/catalogue/CatalogueTestSupport.h"

#include "catalogue/KVParamFlags.h"
#include "catalogue/frmParam.h"
#include "catalogue/frmParamEdit.h"
#include "catalogue/frmValPrec.h"
#include "refbooks/frmBaseParam.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVRecordNotice.h"
#include "shell/frmOkCancel.h"
#include "shell/frmOpenDataMode.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// ------------------------------------------------------------------ rules without windows

struct TFlagCase {
    // The bits before the command; the loop copies them, so the table row itself is never changed.
    quint32 Flags;
    TKVParamFlagCommand Command;
    // Whether the value has a unit; pfcUsageParamAsNominal sets pfUN only when this is true and
    // clears pfUN when it is false.
    bool HasUnit;
    quint32 Expected;
};

// Each row runs one command on a copy of Flags with fresh marks. SNV drops VSP and VTP but keeps
// ABS (pfVSP|pfVTP|pfABS gives pfSNV|pfABS). The default mode clears every named bit but keeps the
// unlisted 64. ABS and VTP each displace the other display bits. Running a command on its own bit
// clears it again (pfSNV with pfcSetValNum gives 0).
TEST(ParamFlagRulesTest, CommandsExcludeOneAnother) {
    const TFlagCase cases[] = {
        {0, pfcSetValNum, false, pfSNV},
        {pfSNV, pfcSetValNum, false, 0},
        {pfVSP | pfVTP | pfABS, pfcSetValNum, false, pfSNV | pfABS}, // ABS stays
        {pfSNV | pfVSP | pfNLTBP | pfUN | pfABS | pfVTP | 64, pfcDefShowMode, true, 64},
        {pfUN, pfcNoLinkToBP, false, pfUN | pfNLTBP},
        {0, pfcUsageParamAsNominal, true, pfUN},
        {pfUN, pfcUsageParamAsNominal, true, 0},
        {0, pfcUsageParamAsNominal, false, 0},   // no nominal without a unit
        {pfUN, pfcUsageParamAsNominal, false, 0}, // ... not even kept
        {pfVTP | pfSNV, pfcAbsValue, false, pfABS},
        {pfABS, pfcValTypePrefix, false, pfVTP},
        {pfVTP | pfNLTBP, pfcValTypePrefix, false, pfNLTBP}};
    // The input bits are streamed with the failure so that a bad row can be named.
    for (const TFlagCase& c : cases) {
        quint32 flags = c.Flags;
        // New marks for every row, so that no case can see the marks left by the one before.
        TKVParamFlagChecks checks;
        ApplyParamFlagCommand(c.Command, c.HasUnit, flags, checks);
        EXPECT_EQ(flags, c.Expected) << c.Flags << " " << c.Command;
    }

    // The marks: ABS then SNV shows both bits, with only the SNV item checked.
    quint32 flags = 0;
    // Stored NLTBP and UN load as checked marks, but VSP does not mark ValPrec: display-format
    // bits load unchecked.
    TKVParamFlagChecks checks = LoadedParamFlagChecks(pfNLTBP | pfUN | pfVSP);
    EXPECT_TRUE(checks.NoLinkToBP && checks.UsageParamAsNominal && !checks.ValPrec);
    // Running ABS and then SNV on 0 gives pfSNV|pfABS, because SNV leaves ABS in place.
    ApplyParamFlagCommand(pfcAbsValue, false, flags, checks);
    ApplyParamFlagCommand(pfcSetValNum, false, flags, checks);
    EXPECT_EQ(flags, quint32(pfSNV | pfABS));
    EXPECT_TRUE(checks.SetValNum);
    EXPECT_TRUE(checks.AbsValue); // untouched by SNV
    // The default mode changes no mark.
    const TKVParamFlagChecks before = checks;
    ApplyParamFlagCommand(pfcDefShowMode, false, flags, checks);
    EXPECT_EQ(checks, before);

    // The tolerance dialog's formats.
    EXPECT_EQ(ValPrecViewTypeOf(pfSNV | pfVSP), 1);
    EXPECT_EQ(ValPrecViewTypeOf(pfVSP), 2);
    EXPECT_EQ(ValPrecViewTypeOf(pfABS), 0);
    // Format 2 sets VSP, drops SNV and VTP, keeps ABS, and of the marks checks ValPrec only;
    // format 0 then removes VSP and leaves ABS.
    flags = pfSNV | pfVTP | pfABS;
    ApplyValPrecViewType(2, flags, checks);
    EXPECT_EQ(flags, quint32(pfVSP | pfABS));
    EXPECT_TRUE(checks.ValPrec && !checks.SetValNum && !checks.ValTypePrefix);
    ApplyValPrecViewType(0, flags, checks);
    EXPECT_EQ(flags, quint32(pfABS));
}

// The percentages relate each limit to the typical value's magnitude, so a negative typical value
// still gives positive deviations. For -12, -10, -8 both are 2 / 10 = 20. For 1 and 3 the lower
// one is 2 / 3 * 100, shown rounded as 66.6667. A minimum of 0, a typical value of 0, a limit on
// the wrong side or an unused limit gives no percentage.
TEST(ParamFlagRulesTest, TolerancePercentsKeepTheSignAndConvertBack) {
    const struct {
        bool UseMin;
        double Min;
        double Typ;
        bool UseMax;
        double Max;
        std::optional<double> Lower;
        std::optional<double> Upper;
    } cases[] = {
        {true, 9, 10, true, 11, 10, 10},
        {true, 1, 3, false, 0, 66.6667, std::nullopt},
        {true, -12, -10, true, -8, 20, 20},
        {true, -1, 5, false, 0, 120, std::nullopt},
        {true, 0, 10, true, 12, std::nullopt, 20},       // a minimum of 0 stays unset
        {true, 9, 0, true, 11, std::nullopt, std::nullopt}, // no typical value to relate to
        {true, 11, 10, true, 9, std::nullopt, std::nullopt}, // on the wrong side: none
        {false, 9, 10, true, 11, std::nullopt, 10}};
    for (const auto& c : cases) {
        // The exact comparison with 66.6667 holds because the percentage comes back already
        // rounded to four decimals.
        const TKVValPrecPercents percents = ValPrecPercents(c.UseMin, c.Min, c.Typ, c.UseMax, c.Max);
        EXPECT_EQ(percents.Lower, c.Lower) << c.Min << " " << c.Typ;
        EXPECT_EQ(percents.Upper, c.Upper) << c.Max << " " << c.Typ;
    }

    // Back to values: the shown (rounded) percentage is what is converted.
    TKVValPrecValues values = ValPrecValues(3, 66.6667, std::nullopt);
    ASSERT_TRUE(values.MinVal);
    EXPECT_NEAR(*values.MinVal, 0.999999, 1e-12);
    EXPECT_FALSE(values.MaxVal);
    // From -10 with 20 % each way: -10 - 2 = -12 and -10 + 2 = -8.
    values = ValPrecValues(-10, 20, 20);
    EXPECT_DOUBLE_EQ(*values.MinVal, -12);
    EXPECT_DOUBLE_EQ(*values.MaxVal, -8);
    // 120 % of 5 is 6, so the minimum is 5 - 6 = -1.
    values = ValPrecValues(5, 120, 0);
    EXPECT_DOUBLE_EQ(*values.MinVal, -1);
    EXPECT_FALSE(values.MaxVal); // 0 % is no deviation
    // A typical value of 0 gives no limits, whatever the percentages.
    values = ValPrecValues(0, 10, 10);
    EXPECT_FALSE(values.MinVal || values.MaxVal);
    EXPECT_DOUBLE_EQ(RoundTo4Decimals(66.666666), 66.6667);
}

// --------------------------------------------------------------------------- the windows

class ParamValuesTest : public TCatalogueTest {
protected:
    // The C locale makes the cards and lists write numbers with a "." separator, as in "9.5"; the
    // old default is kept for TearDown. After the restart at 1000 the first new value gets ID
    // 1001. Base parameter 1 brings unit 1 and the UPID "IF"; base parameter 2 has neither.
    void SetUp() override {
        TCatalogueTest::SetUp();
        FLocale = QLocale();
        QLocale::setDefault(QLocale::c());
        NewDB().Exec(QStringLiteral("ALTER SEQUENCE GEN_T_PARAM_ID RESTART WITH 1000"));
        AddUnit(1011, 1, QStringLiteral("мА"));
        AddUnit(1011, 2, QStringLiteral("В"));
        AddClass(1, QStringLiteral("Диоды"));
        AddBaseParam(1, 1, QStringLiteral("Iпр"), 1, QStringLiteral("IF"));
        AddBaseParam(2, 1, QStringLiteral("Тип"));
        AddType(1, 1, QStringLiteral("1N4148"));
        AddType(2, 1, QStringLiteral("1N4007"));
    }

    // The default locale is put back only after the base teardown has run.
    void TearDown() override {
        TCatalogueTest::TearDown();
        QLocale::setDefault(FLocale);
    }
    // The default locale found at SetUp.
    QLocale FLocale;

    // A value of type ATypeId; numbers and the Boolean NULL for Null().
    void AddParam(quint32 AId, quint32 ATypeId, const QString& AName, const QVariant& AMin,
                  const QVariant& ATyp, const QVariant& AMax, quint32 AFlags = 0,
                  quint32 AUnitId = 0, quint32 ABaseParamId = 0,
                  const QString& ADescription = QString()) {
        // An ID of 0 for the unit or base parameter writes both halves of that key as NULL. An
        // empty description also writes NULL. DBID and the element type's DBID are always 1011.
        Exec(QStringLiteral("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                            "BASEPARAMDBID, BASEPARAMID, UNITDBID, UNITID, S_NAME, S_DESCRIPTION, "
                            "V_MINVAL, V_TYPEVAL, V_MAXVAL, V_FLAG) VALUES (1011, %1, 1011, %2, "
                            "%3, %4, %5, %6, %7, %8, %9, %10, %11, %12)"),
             {AId, ATypeId, ABaseParamId ? QVariant(1011) : Null(),
              ABaseParamId ? QVariant(ABaseParamId) : Null(), AUnitId ? QVariant(1011) : Null(),
              AUnitId ? QVariant(AUnitId) : Null(), AName,
              ADescription.isEmpty() ? Null() : QVariant(ADescription), AMin, ATyp, AMax, AFlags});
    }
    // The stored value: "min|typ|max|bool|flag|unit|base parameter|UPID|name" (- for NULL).
    QString Stored(quint32 AId) {
        // Gives an empty string when no row has the ID, because the parts stay empty.
        QStringList parts;
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        dmMain->ExecuteInTransaction([&] {
            query.SetSQL(QStringLiteral(
                "SELECT V_MINVAL, V_TYPEVAL, V_MAXVAL, V_BOOLVAL, V_FLAG, UNITID, BASEPARAMID, "
                "UPID, S_NAME FROM T_PARAM WHERE DBID = 1011 AND ID = :VAR_ID"));
            query.ParamByName("VAR_ID").SetAsInt64(AId);
            query.Open();
            // No row: leave the parts empty.
            if (query.Eof())
                return;
            // The three numbers go through FloatToStrKV with a "." separator, so 9.5 reads the
            // same whatever the locale.
            for (const char* name : {"V_MINVAL", "V_TYPEVAL", "V_MAXVAL"}) {
                const TIBField& field = query.FieldByName(name);
                parts << (field.IsNull() ? QStringLiteral("-")
                                         : FloatToStrKV(field.AsDouble(), QStringLiteral(".")));
            }
            // The other fields are taken as text; NULL becomes "-".
            for (const char* name : {"V_BOOLVAL", "V_FLAG", "UNITID", "BASEPARAMID", "UPID",
                                     "S_NAME"}) {
                const TIBField& field = query.FieldByName(name);
                parts << (field.IsNull() ? QStringLiteral("-") : field.AsString());
            }
            query.Close();
        });
        return parts.join(u'|');
    }
    // Opens the list window of type ATypeId and gives its book frame. If the window does not open,
    // a failure is recorded and null is returned.
    T_frmParam* OpenList(quint32 ATypeId) {
        DB();
        TfrmParam* host = OpenRBParam(1011, ATypeId);
        EXPECT_NE(host, nullptr);
        return host ? host->BookFrame() : nullptr;
    }
    // An ID of 0 opens a new value, whose key DBID is then 0 too. The element type is always
    // 1011/1, and a base-parameter ID of 0 gives the key 0/0.
    TfrmParamEdit* OpenCard(quint32 AId, bool ACopy = false, quint32 ABaseParamId = 0) {
        DB();
        return OpenCardParam(AId ? 1011 : 0, AId, ACopy, 1011, 1, ABaseParamId ? 1011 : 0,
                             ABaseParamId);
    }
    // The tests index these cards in the order they were opened, taking the last index for the
    // newest card.
    std::vector<TfrmParamEdit*> Cards() { return Main().FindMDIChildren<TfrmParamEdit>(); }
    // The answer must be set up before the click, because the click opens the base-parameter
    // chooser as a modal dialog.
    static void PickBaseParam(TfrmParamEdit* ACard, quint32 AId) {
        AnswerModal<TfrmSelectBaseParam>([AId](TfrmSelectBaseParam* ADialog) {
            ADialog->BookFrame()->SelectRecord(1011, AId);
            ADialog->accept();
        });
        Find<TKVButtonEdit>(ACard, "ParamBP_ButtonEdit")->Button()->click();
    }
    static void PressDel(QWidget* AWidget) {
        QTest::keyClick(AWidget, Qt::Key_Delete);
    }
};

// Value 9 belongs to type 2, so type 1 lists eight rows. Names with a unit get " (мА)". The value
// text depends on the flags and filled fields: a range "-2...+3" without a typical value, VSP as
// percentages around the typical value, SNV as the three numbers, ABS as "+/-". The images are -1
// with no flags, 0 for NLTBP, 1 for SNV|UN and 2 for ABS|NLTBP|UN.
TEST_F(ParamValuesTest, ListShowsValueTextsImagesAndFilters) {
    AddParam(1, 1, QStringLiteral("U"), -2, Null(), 3);
    AddParam(2, 1, QStringLiteral("U2"), -2, -1, 3);
    AddParam(3, 1, QStringLiteral("Iпот"), 9.5, 10, 10.5, pfVSP, 1);
    AddParam(4, 1, QStringLiteral("P"), 9, 10, 10.5, pfVSP | pfNLTBP);
    AddParam(5, 1, QStringLiteral("S"), 1, 2, 3, pfSNV | pfUN, 1);
    AddParam(6, 1, QStringLiteral("A"), Null(), 3, Null(), pfABS | pfNLTBP | pfUN, 0, 0,
             QStringLiteral("Обратный ТОК"));
    AddParam(7, 1, QStringLiteral("B"), -3, Null(), Null(), pfABS | pfVTP);
    AddParam(8, 1, QStringLiteral("C"), 9, Null(), Null(), 0, 0, 1);
    AddParam(9, 2, QStringLiteral("другой"), 1, Null(), Null());
    T_frmParam* frame = OpenList(1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget()->windowTitle(), QStringLiteral("1N4148 - Параметры"));
    ASSERT_EQ(frame->Model()->Count(), 8);
    QMap<QString, QString> values;
    QMap<QString, int> images;
    for (int i = 0; i < frame->Model()->Count(); ++i) {
        const TKVListRow& row = frame->Model()->Row(i);
        values[row.Texts.value(0)] = row.Texts.value(1);
        images[row.Texts.value(0)] = row.ImageIndex;
    }
    EXPECT_EQ(values["U"], "-2...+3");
    EXPECT_EQ(values["U2"], "-2...3");
    EXPECT_EQ(values["Iпот (мА)"], "10 +/-5%");
    EXPECT_EQ(values["P"], "10 +5% -10%");
    EXPECT_EQ(values["S (мА)"], "1; 2; 3");
    EXPECT_EQ(values["A"], "+/-3");
    EXPECT_EQ(values["B"], "-3");
    EXPECT_EQ(values["C"], "9");
    EXPECT_EQ(images["U"], -1);
    EXPECT_EQ(images["P"], 0);
    EXPECT_EQ(images["S (мА)"], 1);
    EXPECT_EQ(images["A"], 2);
    // The bound base parameter and its class.
    const int c = frame->Model()->Find({1011, 8});
    EXPECT_EQ(frame->Model()->Row(c).Texts.mid(5), QStringList({"Iпр", "Диоды"}));

    // Copy name: the designation with the value in brackets.
    frame->SelectRecord(1011, 3);
    // Copies the listed name, unit included, with the value text in brackets.
    frame->CopyName();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Iпот (мА) [10 +/-5%]"));

    // The filter tests the name, then the description, in any letter case.
    frame->FilterEdit()->setText(QStringLiteral("ток"));
    frame->ApplyFilter();
    EXPECT_EQ(Column(frame), QStringList({"A"}));
    EXPECT_EQ(frame->CountPanel()->text(), QStringLiteral("[\"ТОК\"] Записей 1 "));
    frame->FilterEdit()->clear();
    frame->ApplyFilter();

    // The value column sorts as text; a refresh shows the load order again.
    frame->ListViewColumnClick(1);
    QStringList sorted = Column(frame, 1);
    EXPECT_LT(sorted.indexOf("10 +/-5%"), sorted.indexOf("9"));
    // The refresh brings back the order of IDs 1 to 8.
    frame->RefreshData();
    EXPECT_EQ(Column(frame, 1), QStringList({"-2...+3", "-2...3", "10 +/-5%", "10 +5% -10%",
                                              "1; 2; 3", "+/-3", "-3", "9"}));

    // A type without values shows none and runs no list query.
    T_frmParam* empty = OpenList(2);
    // Value 9 is deleted under the open list of type 2, so the refresh finds nothing.
    DB().Exec(QStringLiteral("DELETE FROM T_PARAM WHERE ELEMENTTYPEID = 2"));
    empty->RefreshData();
    EXPECT_EQ(empty->CountPanel()->text(), QStringLiteral("Нет записей "));

    // The element-type list's columns show a value as its base parameter says: here the
    // minimum alone, with its kind mark.
    DB().Exec(QStringLiteral("UPDATE T_BASE_PARAM SET V_SELVALTYPE = 1 WHERE ID = 2"));
    AddParam(10, 2, QStringLiteral("Тип"), 12, Null(), Null(), pfVTP, 0, 2);
    T_frmElementType* types = OpenOnClass(1);
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->Model()->Row(types->Model()->Find({1011, 2})).Texts.value(6),
              QStringLiteral(">12"));
}

// LocalConfig makes closing write the layout to CFG_LOCAL. The command opens the list of type 1.
// Enter on the same row goes through the open-mode chooser, where the second item is picked. Both
// leave one window for the type.
TEST_F(ParamValuesTest, ListWindowPerTypeWithItsOwnLayoutAndDelete) {
    AddParam(1, 1, QStringLiteral("U"), 1, Null(), Null());
    AddParam(2, 1, QStringLiteral("I"), 2, Null(), Null());
    ::LocalConfig = true;
    DB();
    // The element-type list's command and view open the window once per type.
    T_frmElementType* types = OpenOnClass(1, false);
    types->SelectRecord(1011, 1);
    ASSERT_TRUE(types->MenuItem(QStringLiteral("pmiParams"))->isEnabled());
    types->OpenReferenceBook_Params();
    AnswerModal<TfrmOpenDataMode>([](TfrmOpenDataMode* ADialog) {
        ADialog->ListView()->setCurrentItem(ADialog->ListView()->topLevelItem(1));
        ADialog->accept();
    });
    types->ListViewEnterKey();
    std::vector<TfrmParam*> windows = Main().FindMDIChildren<TfrmParam>();
    ASSERT_EQ(windows.size(), 1u);
    T_frmParam* frame = windows[0]->BookFrame();
    EXPECT_EQ(frame->Model()->Count(), 2);

    // A system record is not deleted; the own one is, after the question.
    DB().Exec(QStringLiteral("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                             "S_NAME, V_FLAG) VALUES (0, 5, 1011, 1, 'sys', 0)"));
    frame->RefreshData();
    ::BLIMod = false;
    // The chooser took the activation with it; the list needs it back for its Del.
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    Main().BringToFrontMDIChild(windows[0]);
    FocusList(frame);
    frame->SelectRecord(0, 5);
    frame->Delete_ToolButtonClick();
    frame->SelectRecord(1011, 2);
    // Only the second delete asks its question; the system record is refused before any question.
    Answers = {mrYes};
    frame->Delete_ToolButtonClick();
    EXPECT_EQ(Messages, QStringList({"Системная запись не может быть удалена", "Удалить запись?"}));
    EXPECT_EQ(Column(frame), QStringList({"U", "sys"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PARAM")).toInt(), 2);

    // Closing stores the layout under the element type's key; deleting the type closes it.
    QPointer<TfrmParam> window = windows[0];
    window->close();
    Settle();
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL WHERE OBJ_TYPE = 23 AND "
                                    "OBJ_DBID = 1011 AND OBJ_ID = 1 AND OBJ_MODE IS NULL AND "
                                    "S_PARAM = 'CW'"))
                  .toInt(),
              7);
    // A delete notice for element type 1011/1 closes its open list. The QPointer turning null
    // shows the window is gone.
    window = OpenRBParam(1011, 1);
    NotifyRecordChanged(itElementType, 1011, 1, iatDelete);
    Settle();
    EXPECT_TRUE(window.isNull());
}

// The types list has five columns plus one per base parameter; column 5 is "Iпр", which shows
// value 1's typical value.
TEST_F(ParamValuesTest, CardCreatesCopiesAndEditsWithTheListsFollowing) {
    AddParam(1, 1, QStringLiteral("Iпр"), Null(), 100, Null(), 0, 1, 1);
    DB();
    T_frmParam* list = OpenList(1);
    T_frmElementType* types = OpenOnClass(1);
    ASSERT_EQ(types->Model()->Columns().size(), 7u); // five columns and two base parameters
    const int iprColumn = 5;
    auto typeRow = [&] { return types->Model()->Row(types->Model()->Find({1011, 1})).Texts; };
    EXPECT_EQ(typeRow().value(iprColumn), QStringLiteral("100"));

    // A blank new value.
    list->NewItem();
    ASSERT_EQ(Cards().size(), 1u);
    TfrmParamEdit* card = Cards()[0];
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Param"));
    EXPECT_EQ(Find<QLineEdit>(card, "ParamName_TextEdit")->text(), QStringLiteral("New Param"));
    // Leading blanks in the name are saved unchanged, as the stored "  Uобр" shows.
    Find<QLineEdit>(card, "ParamName_TextEdit")->setText(QStringLiteral("  Uобр"));
    Find<QLineEdit>(card, "ParamMaxVal_SpinEdit")->setText(QStringLiteral("100"));
    EXPECT_TRUE(Find<QCheckBox>(card, "ParamMaxVal_CheckBox")
                    ->isChecked()); // a value above 0 ticks its box
    // -5 does not tick the minimum box, so the minimum is saved as NULL. ComboBox index 2 stores
    // V_BOOLVAL 0, and the typed "vr" is turned to upper case.
    Find<QLineEdit>(card, "ParamMinVal_SpinEdit")->setText(QStringLiteral("-5"));
    EXPECT_FALSE(Find<QCheckBox>(card, "ParamMinVal_CheckBox")->isChecked());
    Find<QComboBox>(card, "ParamBoolVal_ComboBox")->setCurrentIndex(2);
    Type(Find<QLineEdit>(card, "ParamParamUPID_TextEdit"), QStringLiteral("vr"));
    EXPECT_EQ(Find<QLineEdit>(card, "ParamParamUPID_TextEdit")->text(), QStringLiteral("VR"));
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(card->Id(), 1001u);
    EXPECT_EQ(Stored(1001), QStringLiteral("-|-|100|0|0|-|-|VR|  Uобр"));
    EXPECT_EQ(Column(list), QStringList({"Iпр (мА)", "  Uобр"}));

    // A copy of the stored one; then an edit of the first value, seen in both lists.
    card->Copy_ToolButtonClick();
    ASSERT_EQ(Cards().size(), 2u);
    TfrmParamEdit* copy = Cards()[1];
    EXPECT_EQ(Find<QLineEdit>(copy, "ParamName_TextEdit")->text(), QStringLiteral("  Uобр"));
    ASSERT_TRUE(copy->SaveItem());
    EXPECT_EQ(Stored(1002), QStringLiteral("-|-|100|0|0|-|-|VR|  Uобр"));
    EXPECT_EQ(list->Model()->Count(), 3);

    list->SelectRecord(1011, 1);
    list->OpenItem();
    ASSERT_EQ(Cards().size(), 3u);
    TfrmParamEdit* edit = Cards()[2];
    EXPECT_EQ(Find<QLineEdit>(edit, "ParamTypeVal_SpinEdit")->text(), QStringLiteral("100"));
    EXPECT_TRUE(Find<QLineEdit>(edit, "ParamMinVal_SpinEdit")->text().isEmpty());
    // Ticking the maximum, typing 200 and clearing the box again saves NULL. Only the typical
    // value 150 reaches the list row and the types column.
    Find<QLineEdit>(edit, "ParamTypeVal_SpinEdit")->setText(QStringLiteral("150"));
    Find<QCheckBox>(edit, "ParamMaxVal_CheckBox")->setChecked(true);
    Find<QLineEdit>(edit, "ParamMaxVal_SpinEdit")->setText(QStringLiteral("200"));
    Find<QCheckBox>(edit, "ParamMaxVal_CheckBox")->setChecked(false); // a cleared box saves NULL
    ASSERT_TRUE(edit->SaveItem());
    EXPECT_EQ(Stored(1), QStringLiteral("-|150|-|-|0|1|1|-|Iпр"));
    EXPECT_EQ(list->Model()->Row(list->Model()->Find({1011, 1})).Texts.value(1),
              QStringLiteral("150"));
    EXPECT_EQ(typeRow().value(iprColumn), QStringLiteral("150"));
    // The open card is brought to the front, not opened twice.
    list->OpenItem();
    EXPECT_EQ(Cards().size(), 3u);
}

// This value has unit 2 and UN, with no base parameter.
TEST_F(ParamValuesTest, BaseParameterAndUnitComeAndGoTogether) {
    AddParam(1, 1, QStringLiteral("I"), Null(), 1, Null(), pfUN, 2);
    DB();
    // A new value on a base parameter shows its name, description, UPID and unit.
    T_frmParam* list = OpenList(1);
    // The chooser answer must be set before NewItemOnBaseParam opens it; base parameter 1 fills
    // the name, UPID and unit.
    AnswerModal<TfrmSelectBaseParam>([](TfrmSelectBaseParam* ADialog) {
        ADialog->BookFrame()->SelectRecord(1011, 1);
        ADialog->accept();
    });
    list->NewItemOnBaseParam();
    ASSERT_EQ(Cards().size(), 1u);
    TfrmParamEdit* fromBase = Cards()[0];
    EXPECT_EQ(fromBase->windowTitle(), QStringLiteral("New Param"));
    EXPECT_EQ(Find<QLineEdit>(fromBase, "ParamName_TextEdit")->text(), QStringLiteral("Iпр"));
    EXPECT_EQ(Find<QLineEdit>(fromBase, "ParamParamUPID_TextEdit")->text(), QStringLiteral("IF"));
    EXPECT_EQ(Find<TKVButtonEdit>(fromBase, "ParamUnit_ButtonEdit")->text(), QStringLiteral("мА"));
    EXPECT_EQ(Find<TKVButtonEdit>(fromBase, "ParamBP_ButtonEdit")->text(), QStringLiteral("Iпр"));
    // Closes without the save question; Settle lets the deletion run.
    fromBase->ForciblyCloseItem();
    Settle();

    // Choosing a base parameter replaces UPID and unit; one without a unit clears UN too.
    TfrmParamEdit* card = OpenCard(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FlagPanelText(3), QStringLiteral("UN"));
    EXPECT_TRUE(card->FlagItem(pfcUsageParamAsNominal)->isChecked());
    // A typed UPID is overwritten by the picked base parameter's "IF".
    Find<QLineEdit>(card, "ParamParamUPID_TextEdit")->setText(QStringLiteral("MINE"));
    PickBaseParam(card, 1);
    EXPECT_EQ(Find<QLineEdit>(card, "ParamParamUPID_TextEdit")->text(), QStringLiteral("IF"));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ParamUnit_ButtonEdit")->text(), QStringLiteral("мА"));
    EXPECT_EQ(card->FlagPanelText(3), QStringLiteral("UN"));
    // Base parameter 2 has no UPID and no unit, so both editors are cleared and the UN bit and its
    // mark go with them. The save stores base parameter 2 with no unit and flag 0.
    PickBaseParam(card, 2);
    EXPECT_EQ(Find<QLineEdit>(card, "ParamParamUPID_TextEdit")->text(), QString());
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ParamUnit_ButtonEdit")->text(), QString());
    EXPECT_EQ(card->FlagPanelText(3), QString());
    EXPECT_FALSE(card->FlagItem(pfcUsageParamAsNominal)->isChecked());
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(Stored(1), QStringLiteral("-|1|-|-|0|-|2|-|I"));

    // Del in the unit editor: the unit and UN go; without a unit UN cannot be set.
    AnswerModal<TfrmSelectUnit>([](TfrmSelectUnit* ADialog) {
        ADialog->BookFrame()->SelectRecord(1011, 2);
        ADialog->accept();
    });
    Find<TKVButtonEdit>(card, "ParamUnit_ButtonEdit")->Button()->click();
    card->RunFlagCommand(pfcUsageParamAsNominal);
    EXPECT_EQ(card->Flags(), quint32(pfUN));
    // Del in the unit editor drops the unit and the UN bit together. Running UN with no unit then
    // leaves its panel slot empty.
    PressDel(Find<TKVButtonEdit>(card, "ParamUnit_ButtonEdit")->LineEdit());
    EXPECT_EQ(card->Flags(), 0u);
    EXPECT_FALSE(card->FlagItem(pfcUsageParamAsNominal)->isChecked());
    card->RunFlagCommand(pfcUsageParamAsNominal);
    EXPECT_EQ(card->FlagPanelText(3), QString());

    // NLTBP: the base-parameter editor is disabled and the binding dropped on save.
    card->RunFlagCommand(pfcNoLinkToBP);
    EXPECT_FALSE(Find<TKVButtonEdit>(card, "ParamBP_ButtonEdit")->isEnabled());
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(Stored(1), QStringLiteral("-|1|-|-|4|-|-|-|I"));
    EXPECT_EQ(list->Model()->Row(0).Texts.value(5), QString());
    EXPECT_EQ(list->Model()->Row(0).ImageIndex, 0);
    // The default mode clears NLTBP, so the editor is enabled again, but the mark is kept.
    card->RunFlagCommand(pfcDefShowMode);
    EXPECT_TRUE(Find<TKVButtonEdit>(card, "ParamBP_ButtonEdit")->isEnabled());
    EXPECT_TRUE(card->FlagItem(pfcNoLinkToBP)->isChecked()); // the marks stay
}

// Loaded display bits show on the flag panel but not as checked menu items.
TEST_F(ParamValuesTest, FlagCommandsMarkTheCardAndAreSaved) {
    AddParam(1, 1, QStringLiteral("U"), 1, 2, 3, pfVTP, 1);
    TfrmParamEdit* card = OpenCard(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->FlagPanelText(5), QStringLiteral("VTP"));
    EXPECT_FALSE(card->FlagItem(pfcValTypePrefix)->isChecked()); // display items start unchecked
    // ABS takes slot 4 and removes VTP from slot 5 and from its mark.
    card->FlagItem(pfcAbsValue)->trigger();
    EXPECT_EQ(card->FlagPanelText(4), QStringLiteral("ABS"));
    EXPECT_EQ(card->FlagPanelText(5), QString());
    EXPECT_TRUE(card->FlagItem(pfcAbsValue)->isChecked());
    EXPECT_FALSE(card->FlagItem(pfcValTypePrefix)->isChecked());
    card->FlagItem(pfcSetValNum)->trigger();
    EXPECT_EQ(card->Flags(), quint32(pfSNV | pfABS));
    // UN can be set here because the value has unit 1. Stored flag 25 is pfSNV|pfABS|pfUN.
    card->FlagItem(pfcUsageParamAsNominal)->trigger();
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(Stored(1), QStringLiteral("1|2|3|-|25|1|-|-|U"));

    // Even a command that changes no bit marks the card.
    card->RunFlagCommand(pfcDefShowMode);
    card->RunFlagCommand(pfcDefShowMode);
    EXPECT_TRUE(card->windowTitle().endsWith(QStringLiteral(" *")));

    // A read-only card cannot change its flags.
    card->ForciblyCloseItem();
    Settle();
    ::ReadOnly = true;
    // With ReadOnly set, the flag button is disabled. Both the ABS command and Del in the unit
    // editor are ignored: the flags stay 25 and the unit stays.
    card = OpenCard(1);
    EXPECT_FALSE(card->ToolButton(QStringLiteral("AddFunct_ToolButton"))->isEnabled());
    card->RunFlagCommand(pfcAbsValue);
    PressDel(Find<TKVButtonEdit>(card, "ParamUnit_ButtonEdit")->LineEdit());
    EXPECT_EQ(card->Flags(), quint32(pfSNV | pfABS | pfUN));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ParamUnit_ButtonEdit")->text(), QStringLiteral("мА"));
}

// Runs the card's tolerance command with the dialog answered by AAnswer.
void RunValPrec(TfrmParamEdit* ACard, std::function<void(TfrmValPrec*)> AAnswer) {
    AnswerModal<TfrmValPrec>(std::move(AAnswer));
    ACard->FlagItem(std::nullopt)->trigger();
}

// For each value the dialog shows its percentages, is set to format 2 and is confirmed unedited,
// and the value is saved. Value B's minimum is rewritten to 0.999999 from the rounded 66.6667 %.
// Values E and F keep their limits because no percentage was shown. Value F's SNV is replaced by
// VSP, giving flag 2.
TEST_F(ParamValuesTest, ToleranceDialogKeepsValuesAndSetsTheFormat) {
    AddParam(1, 1, QStringLiteral("A"), 9, 10, 11);
    AddParam(2, 1, QStringLiteral("B"), 1, 3, Null());
    AddParam(3, 1, QStringLiteral("C"), -12, -10, -8);
    AddParam(4, 1, QStringLiteral("D"), -1, 5, Null());
    AddParam(5, 1, QStringLiteral("E"), 0, 10, 12);
    AddParam(6, 1, QStringLiteral("F"), 9, 0, 11, pfSNV);
    const struct {
        quint32 Id;
        QString Lower;
        QString Upper;
        QString Stored; // after OK without edits and a save
    } cases[] = {{1, "10", "10", "9|10|11|-|2|-|-|-|A"},
                 {2, "66.6667", "", "0.999999|3|-|-|2|-|-|-|B"},
                 {3, "20", "20", "-12|-10|-8|-|2|-|-|-|C"},
                 {4, "120", "", "-1|5|-|-|2|-|-|-|D"},
                 {5, "", "20", "0|10|12|-|2|-|-|-|E"},
                 {6, "", "", "9|0|11|-|2|-|-|-|F"}};
    for (const auto& c : cases) {
        TfrmParamEdit* card = OpenCard(c.Id);
        ASSERT_NE(card, nullptr);
        QString lower = "?";
        QString upper = "?";
        RunValPrec(card, [&](TfrmValPrec* ADialog) {
            lower = Find<QLineEdit>(ADialog, "PrecMinVal_SpinEdit")->text();
            upper = Find<QLineEdit>(ADialog, "PrecMaxVal_SpinEdit")->text();
            Find<QComboBox>(ADialog, "PrecViewType_ComboBox")->setCurrentIndex(2);
            Find<QPushButton>(ADialog, "OkBtn")->click();
        });
        EXPECT_EQ(lower, c.Lower) << c.Id;
        EXPECT_EQ(upper, c.Upper) << c.Id;
        EXPECT_TRUE(card->FlagItem(std::nullopt)->isChecked());
        ASSERT_TRUE(card->SaveItem());
        // Only the length of the expected text is compared.
        EXPECT_EQ(Stored(c.Id).left(c.Stored.size()), c.Stored) << c.Id;
        card->ForciblyCloseItem();
        Settle();
    }

    // Cancel changes nothing; a typed minus sign goes; a percentage becomes a value.
    TfrmParamEdit* card = OpenCard(1);
    RunValPrec(card, [](TfrmValPrec* ADialog) { ADialog->reject(); });
    EXPECT_EQ(Find<QLineEdit>(card, "ParamMinVal_SpinEdit")->text(), QStringLiteral("9"));
    EXPECT_FALSE(card->FlagItem(std::nullopt)->isChecked());
    EXPECT_EQ(card->Flags(), quint32(pfVSP));
    // The format box opens at 2 because the flags hold VSP. The typed minus is dropped, so 5 % of
    // 10 gives a minimum of 9.5. Format 1 turns the flags into pfSNV alone.
    RunValPrec(card, [](TfrmValPrec* ADialog) {
        EXPECT_EQ(Find<QComboBox>(ADialog, "PrecViewType_ComboBox")->currentIndex(), 2);
        Find<QLineEdit>(ADialog, "PrecMinVal_SpinEdit")->clear();
        QTest::keyClicks(Find<QLineEdit>(ADialog, "PrecMinVal_SpinEdit"), QStringLiteral("-5"));
        EXPECT_EQ(Find<QLineEdit>(ADialog, "PrecMinVal_SpinEdit")->text(), QStringLiteral("5"));
        Find<QComboBox>(ADialog, "PrecViewType_ComboBox")->setCurrentIndex(1);
        Find<QPushButton>(ADialog, "OkBtn")->click();
    });
    EXPECT_EQ(Find<QLineEdit>(card, "ParamMinVal_SpinEdit")->text(), QStringLiteral("9.5"));
    EXPECT_EQ(card->Flags(), quint32(pfSNV));
    EXPECT_TRUE(card->FlagItem(pfcSetValNum)->isChecked());
    // A typical value that is no number is said and the dialog stays.
    RunValPrec(card, [this](TfrmValPrec* ADialog) {
        Find<QLineEdit>(ADialog, "ValueTypeVal_SpinEdit")->setText(QStringLiteral("x"));
        Find<QPushButton>(ADialog, "OkBtn")->click();
        EXPECT_TRUE(ADialog->isVisible());
        EXPECT_EQ(Messages.value(0),
                  QStringLiteral("Значение поля «Типовое значение»: «x» не является числом"));
        ADialog->reject();
    });
    EXPECT_EQ(Find<QLineEdit>(card, "ParamTypeVal_SpinEdit")->text(), QStringLiteral("10"));
}

// Each case starts from a newly opened card, so one bad field never hides another. Thousands
// separators, a minimum above the maximum, an empty ticked typical value and a UPID character the
// database cannot store are each reported once. None of them changes the stored row.
TEST_F(ParamValuesTest, BadInputIsToldAndNothingWritten) {
    AddParam(1, 1, QStringLiteral("U"), 1, Null(), 3);
    TfrmParamEdit* card = OpenCard(1);
    ASSERT_NE(card, nullptr);
    const QString before = Stored(1);
    const struct {
        std::function<void()> Edit;
        QString Message;
    } cases[] = {
        {[&] { Find<QLineEdit>(card, "ParamMinVal_SpinEdit")->setText(QStringLiteral("1,2,3")); },
         "Значение поля «Минимальное значение»: число «1,2,3» не может быть прочитано "
         "однозначно: разделители разрядов не допускаются, десятичный разделитель — «.»"},
        {[&] { Find<QLineEdit>(card, "ParamMinVal_SpinEdit")->setText(QStringLiteral("5")); },
         "Минимальное значение больше максимального"},
        {[&] {
             Find<QCheckBox>(card, "ParamTypeVal_CheckBox")->setChecked(true);
             Find<QLineEdit>(card, "ParamTypeVal_SpinEdit")->clear();
         },
         "Значение поля «Типовое значение»: «» не является числом"},
        {[&] { Find<QLineEdit>(card, "ParamParamUPID_TextEdit")->setText(QStringLiteral("Ωx")); },
         "Значение поля «Униф. парам. индекс (UPID)» содержит знак «Ω» (U+03A9), который нельзя "
         "сохранить в базе данных"}};
    for (const auto& c : cases) {
        Messages.clear();
        card->ForciblyCloseItem();
        Settle();
        card = OpenCard(1);
        c.Edit();
        EXPECT_FALSE(card->SaveItem()) << c.Message.toStdString();
        EXPECT_EQ(Messages, QStringList({c.Message}));
        EXPECT_EQ(Stored(1), before);
    }
    // A name of blanks only is refused without a message.
    Messages.clear();
    // A name of blanks alone fails the save without a message.
    Find<QLineEdit>(card, "ParamName_TextEdit")->setText(QStringLiteral("   "));
    EXPECT_FALSE(card->SaveItem());
    EXPECT_TRUE(Messages.isEmpty());

    // A card on a base parameter that is gone, or of a type that is gone, does not open.
    EXPECT_EQ(OpenCard(0, false, 99), nullptr);
    EXPECT_EQ(OpenCardParam(0, 0, false, 1011, 77, 0, 0), nullptr);
    ASSERT_EQ(FUI.Errors.size(), 2u);
    EXPECT_EQ(FUI.Errors[0].Text, QStringLiteral("Object DBID:0, ID:0 not found in DataBase"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PARAM")).toInt(), 1);
}

} // namespace
