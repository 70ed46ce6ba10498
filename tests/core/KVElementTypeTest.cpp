// Element types, their parameter records, the parametric match and the search profile.

#include "core/KVElementType.h"

#include "platform/sys/Win1251.h"

#include "tests/core/CoreTestUtils.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The first half of every two-part key in these tests, so records and criteria differ only by
// their second part.
constexpr quint32 KDB = 1011;

// A record of base parameter (KDB, ABaseParamId): numbers given are used.
void AddRecord(TKVElementType& AType, quint32 ABaseParamId, std::optional<double> AMin,
               std::optional<double> ATyp, std::optional<double> AMax,
               std::optional<bool> ABool = {}, const QString& AText = {}) {
    // The record's own id is the base parameter id times 100; for example, base 3 gives 300. Each
    // optional becomes its value, or zero if empty, plus a used flag, so a stored 0 and an absent
    // value stay distinct.
    AType.AddParam(KDB, ABaseParamId * 100, KDB, ABaseParamId, 0, 0, "", AMin.value_or(0),
                   ATyp.value_or(0), AMax.value_or(0), AText, ABool.value_or(false), 0,
                   AMin.has_value(), ATyp.has_value(), AMax.has_value(), ABool.has_value());
}

// Fields that are not given stay zero, empty or false.
TKVParamSearchData Criterion(quint32 ABaseParamId, TKVParamSearchType AType, double AFloat1 = 0,
                             double AFloat2 = 0, const QString& AText = {}, bool ALogic = false) {
    TKVParamSearchData c;
    c.BaseParamDBId = KDB;
    c.BaseParamId = ABaseParamId;
    c.SearchType = AType;
    c.Float1Val = AFloat1;
    c.Float2Val = AFloat2;
    c.StrVal = AText;
    c.LogicVal = ALogic;
    return c;
}

} // namespace

// TestParamOnPS finds the first record of the criterion's base parameter and tests the value that
// the search type reads. A value counts only when its used flag is set, and with no record at all
// the test fails.
TEST(KVElementTypeMatch, EachSearchTypeOnTheRecordOfItsBaseParameter) {
    TKVElementType type(KDB, 1, KDB, 9);
    EXPECT_FALSE(type.TestParamOnPS(Criterion(1, pstAny))); // no records at all

    AddRecord(type, 1, 10, {}, {}); // min 10 used, max 20 not used
    // Only the value changes through the returned pointer. The max used flag stays false, so the
    // 20 is ignored by every check below.
    type.GetParamByBaseParamPKey(KDB, 1)->MaxVal = 20;
    AddRecord(type, 2, {}, {}, {}, {}, "xABCy");          // text only
    AddRecord(type, 3, {}, {}, {}, false);                // a Boolean False
    AddRecord(type, 4, {}, {}, {}, {}, {});               // nothing
    AddRecord(type, 5, {}, {}, {}, {}, {});               // nothing, then a second record...
    AddRecord(type, 5, 1, 1, 1);                          // ...that never decides
    // The stored Boolean becomes true while its used flag stays set from the record. The pstLogic
    // cases on base 3 therefore compare against true.
    type.GetParamByBaseParamPKey(KDB, 3)->BoolVal = true; // but not used below

    // The numeric cases on base 1 read only the used min of 10. At least 15 fails because 10 < 15,
    // at most 15 passes, and a range passes when its low end ≤ 10 ≤ its high end, so the reversed
    // range 15..5 matches nothing. pstAny passes on a text or a used number, and an empty
    // substring never matches.
    const struct {
        const char* Name;
        TKVParamSearchData Criterion;
        bool Expected;
    } cases[] = {
        {"equal", Criterion(1, pstNumeric, 10), true},
        {"equal to an unused max", Criterion(1, pstNumeric, 20), false},
        {"at least 15", Criterion(1, pstGoENumeric, 15), false},
        {"at most 15", Criterion(1, pstLoENumeric, 15), true},
        {"range 5..15", Criterion(1, pstNumericInRange, 5, 15), true},
        {"range ends included", Criterion(1, pstNumericInRange, 10, 10), true},
        {"reversed range", Criterion(1, pstNumericInRange, 15, 5), false},
        {"substring, case ignored", Criterion(2, pstSubString, 0, 0, "abc"), true},
        {"substring absent", Criterion(2, pstSubString, 0, 0, "abd"), false},
        {"empty substring", Criterion(2, pstSubString, 0, 0, ""), false},
        {"any: a text", Criterion(2, pstAny), true},
        {"numbers on a text record", Criterion(2, pstLoENumeric, 1e9), false},
        {"logic: Boolean unused", Criterion(1, pstLogic, 0, 0, "", true), false},
        {"logic True vs stored", Criterion(3, pstLogic, 0, 0, "", true), true},
        {"logic False vs stored", Criterion(3, pstLogic, 0, 0, "", false), false},
        {"any: nothing present", Criterion(4, pstAny), false},
        {"only the first record decides", Criterion(5, pstAny), false},
        {"another base parameter", Criterion(6, pstAny), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(type.TestParamOnPS(c.Criterion), c.Expected) << c.Name;

    // The base-parameter key is compared in full.
    TKVParamSearchData other = Criterion(1, pstNumeric, 10);
    // The same base parameter id under another database id finds no record, so both halves of the
    // key must match.
    other.BaseParamDBId = KDB + 1;
    EXPECT_FALSE(type.TestParamOnPS(other));
}

// Case folding of Cyrillic, with ё against Ё, is checked under a Russian locale. The needle spans
// a space, so it is matched against the whole text.
TEST(KVElementTypeMatch, CyrillicSubstringsIgnoreCase) {
    TLocaleGuard locale(QLocale(QLocale::Russian, QLocale::Russia));
    TKVElementType type(KDB, 1, KDB, 9);
    AddRecord(type, 1, {}, {}, {}, {}, "Ёмкость керамическая");
    EXPECT_TRUE(type.TestParamOnPS(Criterion(1, pstSubString, 0, 0, "ёмкость КЕРАМ")));
}

// An empty profile leaves Showing as it was. Under the default match-all, one failing criterion
// hides the type; under psuAny, one passing criterion shows it. Here bases 1 and 2 pass on their
// used minimums and base 3 fails.
TEST(KVElementTypeMatch, ProfileUnions) {
    TKVElementType type(KDB, 1, KDB, 9);
    TKVParamSearchList profile;
    type.SetShowing(false);
    type.ApplyParamSearch(profile); // empty profile: unchanged
    EXPECT_FALSE(type.Showing());
    type.SetShowing(true);
    profile.AddData(Criterion(1, pstAny));
    type.ApplyParamSearch(profile); // no records: hidden
    EXPECT_FALSE(type.Showing());

    AddRecord(type, 1, 1, {}, {});
    AddRecord(type, 2, 2, {}, {});
    profile.AddData(Criterion(2, pstNumeric, 2));
    profile.AddData(Criterion(3, pstAny)); // fails: no record
    type.ApplyParamSearch(profile);
    EXPECT_FALSE(type.Showing());
    profile.SetParamSearchUnion(psuAny);
    type.ApplyParamSearch(profile);
    EXPECT_TRUE(type.Showing());

    // A new list starts in match-all. Both criteria pass, the second because the minimum 2 ≥ 2, so
    // the hidden type becomes shown.
    TKVParamSearchList all;
    all.AddData(Criterion(1, pstAny));
    all.AddData(Criterion(2, pstGoENumeric, 2));
    type.SetShowing(false);
    type.ApplyParamSearch(all);
    EXPECT_TRUE(type.Showing());
}

// A new type is shown, has icon id -1 and holds no records. AddParam cuts the unit prefix to 16
// characters and the text to 128. When two records share a base parameter, the lookup returns the
// one added first.
TEST(KVElementTypeRow, ParamRecordsAndDrawing) {
    TKVElementType type(KDB, 1, KDB, 9);
    EXPECT_TRUE(type.Showing());
    EXPECT_EQ(type.ElementTypeIconId(), -1);
    EXPECT_TRUE(type.ParamEmpty());
    EXPECT_EQ(type.GetParamByBaseParamPKey(KDB, 1), nullptr);
    type.AddParam(KDB, 100, KDB, 1, KDB, 3, QString(20, u'п'), 1, 2, 3, QString(200, u's'), true, 5,
                  true, false, true, true);
    type.AddParam(KDB, 101, KDB, 1, 0, 0, "", 0, 0, 0, "", false, 0, false, false, false, false);
    const PKVElementTypeParam p = type.GetParamByBaseParamPKey(KDB, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Id, 100u); // the first record
    EXPECT_EQ(p->UnitPrefix().size(), 16);
    EXPECT_EQ(p->StrVal().size(), 128);
    type.ClearParamList();
    EXPECT_TRUE(type.ParamEmpty());

    // Records of every kind of text follow one another in the row's block, each with its own
    // texts, more of them than the room made for them.
    const struct {
        QString Prefix, Text;
        bool Bytes; // given as the database gives them
    } records[] = {{"мА", "", false},
                   {"", "NPN", true},
                   {"Ω", "±5 % при 25 °C", false}, // Ω has no Windows-1251 byte
                   {"кОм", QString(128, u'ж'), true},
                   {"", "", false},
                   {"В", "Ёмкость", false}};
    // Growing past the two reserved slots must keep the texts of records already stored. The
    // ForEachParam check below confirms this for every record, in the order they were added.
    type.ReserveParams(2);
    quint32 id = 1;
    // Id, flag and min follow the loop counter, and the base parameter is 10 plus the id, so the
    // read-back can check them against the same counter. For example, the third record has id 3,
    // base 13 and min 3.
    for (const auto& r : records) {
        if (r.Bytes)
            type.AddParamWin1251(KDB, id, KDB, 10 + id, 0, 0, ToWin1251(r.Prefix), id, 0, 0,
                                 ToWin1251(r.Text), false, id, true, false, false, false);
        else
            type.AddParam(KDB, id, KDB, 10 + id, 0, 0, r.Prefix, id, 0, 0, r.Text, false, id,
                          true, false, false, false);
        ++id;
    }
    EXPECT_EQ(type.ParamCount(), 6);
    id = 1;
    // Records are visited in the order they were added, which the counter relies on.
    type.ForEachParam([&](const TKVElementTypeParam& ARecord) {
        const auto& r = records[id - 1];
        EXPECT_EQ(ARecord.Id, id);
        EXPECT_EQ(ARecord.BaseParamId, 10 + id);
        EXPECT_EQ(ARecord.MinVal, double(id));
        EXPECT_EQ(ARecord.Flag, id);
        EXPECT_EQ(ARecord.UnitPrefix(), r.Prefix) << id;
        EXPECT_EQ(ARecord.StrVal(), r.Text) << id;
        ++id;
    });
    // Base parameter 13 reaches the third record, whose text with the ± and ° signs was given as a
    // QString.
    EXPECT_EQ(type.GetParamByBaseParamPKey(KDB, 13)->StrVal(), records[2].Text);
    type.ClearParamList();

    // GetPttVisualAndPinExists needs both a drawing type other than cvtUntyped and the pin flag.
    // The full UpdateData sets cvtHorLine with the flag false, and the short overload keeps the
    // drawing type while setting the flag true.
    EXPECT_FALSE(type.GetPttVisualAndPinExists());
    type.UpdateData(KDB, 9, KDB, 4, KDB, 5, "КТ315", "", "", "", 0, 0, 0, "Транзисторы", "КТ-13",
                    cmtInBoardHoles, "Завод", 3, cvtHorLine, false);
    EXPECT_FALSE(type.GetPttVisualAndPinExists()); // a drawing but no pins
    type.UpdateData("КТ315", "", "", "", 0, 0, 0, 3, true);
    EXPECT_TRUE(type.GetPttVisualAndPinExists());
    type.UpdateCaseData(KDB, 4, "КТ-26"); // name only
    EXPECT_EQ(type.CasePttVisualType(), cvtHorLine);
    // Giving cvtUntyped removes the drawing, so the check turns false even though the pin flag is
    // still set.
    type.UpdateCaseData(KDB, 4, "КТ-26", cmtSMD, cvtUntyped);
    EXPECT_FALSE(type.GetPttVisualAndPinExists());
    type.UpdateClassData(KDB, 10, "Другой");
    EXPECT_EQ(type.ElementTypeIconId(), 3); // the icon stays
}

// Each factory fixes a selection mode and keeps only the key or pattern that mode uses. Other keys
// stay zero or empty, as ETClassId does on the name list.
TEST(KVElementTypeList, ModesAndRenames) {
    const auto byClass = TKVElementTypeList::CreateOnClass(KDB, 9, false);
    EXPECT_EQ(byClass->ListSelectDataMode(), etsdmOnClass);
    EXPECT_EQ(byClass->ETClassId(), 9u);
    EXPECT_EQ(TKVElementTypeList::CreateOnClass(KDB, 9, true)->ListSelectDataMode(),
              etsdmOnClassWithBaseParam);
    const auto byName = TKVElementTypeList::CreateOnTypeName("КТ*");
    EXPECT_EQ(byName->ListSelectDataMode(), etsdmOnElementTypeName);
    EXPECT_EQ(byName->TypeNameStr(), "КТ*");
    EXPECT_EQ(byName->ETClassId(), 0u);
    EXPECT_EQ(TKVElementTypeList::CreateOnMarking("M")->MarkingStr(), "M");
    EXPECT_EQ(TKVElementTypeList::CreateOnParamSearch()->ListSelectDataMode(), etsdmOnParamSearch);
    EXPECT_EQ(TKVElementTypeList::IndexToMountType(5), cmtUnknown);
    EXPECT_EQ(TKVElementTypeList::IndexToPttVisualType(10), cvtUntyped);

    // The supplier name is the list's only in the supplier mode.
    byClass->SetSupplierName("Поставщик");
    EXPECT_EQ(byClass->SupplierName(), "");
    const auto bySupplier = TKVElementTypeList::CreateOnSupplier(4);
    bySupplier->SetSupplierName("Поставщик");
    EXPECT_EQ(bySupplier->SupplierName(), "Поставщик");

    // Rows of class 9 and 10, case 4 and 5, maker 6 and 7.
    const auto byMaker = TKVElementTypeList::CreateOnMaker(KDB, 6);
    // This maker list still accepts rows of any maker. A null Add leaves the count at three: two
    // rows from AddData and one owned row.
    TKVElementTypeList& list = *byMaker;
    list.AddData(KDB, 1, KDB, 9, KDB, 4, KDB, 6, "a", "", "", "", 0, 0, 0, "к9", "c4", cmtSMD, "m6",
                 1, cvtUntyped, false);
    list.AddData(KDB, 2, KDB, 10, KDB, 5, KDB, 7, "b", "", "", "", 0, 0, 0, "к10", "c5", cmtSMD,
                 "m7", 2, cvtUntyped, false);
    auto own = std::make_unique<TKVElementType>(KDB, 3, KDB, 9);
    own->UpdateData(KDB, 9, KDB, 4, KDB, 6, "c", "", "", "", 0, 0, 0, "к9", "c4", cmtSMD, "m6", 1,
                    cvtUntyped, false);
    TKVElementType* added = own.get();
    // Ownership moves to the list, so the raw pointer taken before the move is how the test finds
    // this row later.
    list.Add(std::move(own));
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItemByPKey(KDB, 3), added);

    // Every row of class 9 takes the new name and icon 42, while the class-10 row keeps icon 2.
    // The list's own class name changes only in a class mode, as byClass shows.
    list.SetClassData(KDB, 9, "Класс", 42);
    EXPECT_EQ(list.ETClassName(), ""); // not a class mode
    EXPECT_EQ(list.GetItemByPKey(KDB, 3)->ElementTypeIconId(), 42);
    EXPECT_EQ(list.GetItemByPKey(KDB, 3)->ETClassName(), "Класс");
    EXPECT_EQ(list.GetItemByPKey(KDB, 2)->ElementTypeIconId(), 2);
    byClass->SetClassData(KDB, 9, "Класс", 42);
    EXPECT_EQ(byClass->ETClassName(), "Класс");
    EXPECT_EQ(byClass->ETClassIconId(), 42);

    std::vector<quint32> renamed;
    // The callback fires once for each row whose case is renamed, in row order, with that row's
    // id. Rows 1 and 3 use case 4; row 2 does not.
    list.SetOnChangeCaseName(
        [&](TKVListObject*, quint32, quint32 AId, const QString&) { renamed.push_back(AId); });
    list.SetCaseName(KDB, 4, "Новый");
    EXPECT_EQ(renamed, std::vector<quint32>({1, 3}));
    // Only row 2 belongs to maker 7, so row 1 keeps its maker name.
    list.SetMakerName(KDB, 7, "Завод");
    EXPECT_EQ(list.MakerName(), "Завод"); // the maker mode takes any maker's name
    EXPECT_EQ(list.GetItemByPKey(KDB, 2)->MakerName(), "Завод");
    EXPECT_EQ(list.GetItemByPKey(KDB, 1)->MakerName(), "m6");
}

TEST(KVParamSearchList, ProfileCopiesAndCursor) {
    // An index maps to a search type, with -1 falling back to pstAny. The names list has one
    // caption per type, indexed by the type value.
    EXPECT_EQ(IndexToParamSearchType(5), pstLogic);
    EXPECT_EQ(IndexToParamSearchType(6), pstAny);
    EXPECT_EQ(IndexToParamSearchType(-1), pstAny);
    ASSERT_EQ(ParamSearchTypeNames().size(), 7);
    EXPECT_EQ(ParamSearchTypeNames().at(pstNumeric), "равно");
    EXPECT_EQ(ParamSearchTypeNames().at(pstAny), "любое значение");

    TKVParamSearchList profile;
    EXPECT_EQ(profile.ParamSearchUnion(), psuMatchAll);
    profile.SetPSClassData(KDB, 9);
    profile.SetParamSearchUnion(psuAny);
    profile.SetAvailOnly(true);
    // The 20-character unit text is stored cut to 16 characters, as UPID shows later.
    profile.AddData(KDB, 1, QString(20, u'u'), true, pstNumeric, 1, 2, "s", false, true);
    profile.AddData(Criterion(2, pstAny));
    // Duplicate base parameters are accepted. FindIndexByPKey gives the position of a match, which
    // is 1 for base 2.
    profile.AddData(Criterion(1, pstLogic)); // the same base parameter again
    EXPECT_EQ(profile.Count(), 3);
    EXPECT_EQ(profile.FindIndexByPKey(KDB, 2), 1);
    EXPECT_TRUE(profile.ExistsItemByPKey(KDB, 1));
    EXPECT_FALSE(profile.ExistsItemByPKey(KDB, 3));

    TKVParamSearchData data = Criterion(99, pstAny);
    // Adding a criterion stops the cursor, so GetRecord fills nothing until First restarts it.
    profile.AddData(Criterion(4, pstAny));
    profile.GetRecord(data); // modified: left as it was
    EXPECT_EQ(data.BaseParamId, 99u);
    profile.First();
    profile.GetRecord(data);
    EXPECT_EQ(data.BaseParamId, 1u);
    EXPECT_EQ(data.UPID, QString(16, u'u'));
    EXPECT_TRUE(data.SearchAnyVal);

    TKVParamSearchList copy;
    copy.AddData(Criterion(50, pstAny));
    // Assign replaces the target's criteria and also copies the class, the union and the
    // availability flag; criterion 50 is gone.
    copy.Assign(&profile);
    EXPECT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.PSClassId(), 9u);
    EXPECT_EQ(copy.ParamSearchUnion(), psuAny);
    EXPECT_TRUE(copy.AvailOnly());
    EXPECT_FALSE(copy.ExistsItemByPKey(KDB, 50));
    copy.First();
    // Three steps from First reach the fourth criterion, which is base 4.
    for (int i = 0; i < 3; ++i)
        copy.Next();
    copy.GetRecord(data);
    EXPECT_EQ(data.BaseParamId, 4u);
    copy.Next(); // past the end: the record is left as it was
    copy.GetRecord(data);
    EXPECT_EQ(data.BaseParamId, 4u);

    copy.Assign(nullptr); // empties the criteria, keeps the rest
    EXPECT_TRUE(copy.Empty());
    EXPECT_EQ(copy.PSClassId(), 9u);
    EXPECT_EQ(copy.ParamSearchUnion(), psuAny);
    EXPECT_TRUE(copy.AvailOnly());
}
