// The kinds of records against the schema of a fresh database, and the shared reads of the row
// readers (does a record exist, a record's name, the nominal of an element type, the base
// parameters of a class) on real rows.

#include "core/KVItemKinds.h"
#include "core/KVRowReaders.h"
#include "platform/ib/IBQuery.h"
#include "tests/core/CoreTestUtils.h"
#include "tests/support/TestDataBase.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A connection with one open transaction to a fresh database.
class KVItemKindsDBTest : public ::testing::Test {
protected:
    KVItemKindsDBTest() {
        FDatabase.SetDatabaseName(FDB.FileName());
        FDatabase.Open();
    }
    void SetUp() override { FTransaction.StartTransaction(); }
    void TearDown() override {
        if (FTransaction.InTransaction())
            FTransaction.Rollback();
    }
    void Exec(const char* ASQL) {
        TIBQuery query(&FDatabase, &FTransaction);
        query.SetSQL(QString::fromUtf8(ASQL));
        query.ExecSQL();
    }

    TTestDataBase FDB;
    TIBDatabase FDatabase;
    TIBTransaction FTransaction{&FDatabase};
    TIBQuery FQuery{&FDatabase, &FTransaction};
};

} // namespace

TEST(KVItemKinds, EveryItemTypeHasOneKind) {
    std::set<int> seen;
    for (const TKVItemKind& kind : ItemKinds()) {
        EXPECT_TRUE(seen.insert(ItemTypeToInt(kind.ItemType)).second) << kind.Table;
        EXPECT_EQ(FindItemKind(kind.ItemType), &kind);
        // Every kind but the system tables has its list window and card.
        EXPECT_EQ(kind.Name == nullptr, kind.ListCaption == nullptr) << kind.Table;
    }
    for (int type = itSysVar; type <= itNote; ++type)
        EXPECT_TRUE(seen.count(type)) << type;
    EXPECT_EQ(FindItemKind(itUnknown), nullptr);
    EXPECT_EQ(FindItemKind(static_cast<TKVItemType>(itNote + 1)), nullptr);
    EXPECT_EQ(ExceptionMessageOf([] { ItemKind(itUnknown); }),
              QStringLiteral("No kind of records for item type 0"));
}

// Every kind's table has the key the kind says (its primary key) and its name column; the
// package tables are the system variables and the tables keyed by DBID.
TEST_F(KVItemKindsDBTest, KindsMatchTheSchema) {
    for (const TKVItemKind& kind : ItemKinds()) {
        SCOPED_TRACE(kind.Table);
        FQuery.SetSQL(QStringLiteral(
            "SELECT TRIM(S.RDB$FIELD_NAME) AS FIELDNAME FROM RDB$RELATION_CONSTRAINTS C JOIN "
            "RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME WHERE "
            "C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND C.RDB$RELATION_NAME = :VAR_TABLE ORDER BY "
            "S.RDB$FIELD_POSITION"));
        FQuery.ParamByName("VAR_TABLE").SetAsString(kind.TableName());
        QStringList key;
        for (FQuery.Open(); !FQuery.Eof(); FQuery.Next())
            key << FQuery.FieldByName("FIELDNAME").AsString();
        FQuery.Close();
        EXPECT_EQ(key, kind.KeyedByDBId ? QStringList({"DBID", "ID"}) : QStringList({"ID"}));
        EXPECT_EQ(kind.InPackage, kind.KeyedByDBId || kind.ItemType == itSysVar);
        if (kind.NameColumn) {
            // Preparing the statement checks that the column exists.
            FQuery.SetSQL(QStringLiteral("SELECT FIRST 1 %1 FROM %2")
                              .arg(QLatin1String(kind.NameColumn), kind.TableName()));
            EXPECT_NO_THROW(FQuery.Open());
            FQuery.Close();
        }
        EXPECT_FALSE(kind.CaptionText().isEmpty());
        EXPECT_FALSE(kind.ObjectNameText().isEmpty());
    }
}

TEST_F(KVItemKindsDBTest, RecordExistsByTheKindsKey) {
    Exec("INSERT INTO T_CLASS (DBID, ID, S_NAME) VALUES (1011, 5, 'Класс')");
    Exec("INSERT INTO T_STORAGE (ID, S_NAME) VALUES (7, 'Ящик')");
    const struct {
        TKVItemType ItemType;
        quint32 DBId;
        quint32 Id;
        bool Exists;
    } cases[] = {
        {itClass, 1011, 5, true}, {itClass, 1012, 5, false},       {itClass, 1011, 6, false},
        {itStorage, 0, 7, true},  {itStorage, 1011, 7, true}, // the DBID is not used
        {itStorage, 0, 8, false}, {itElementType, 1011, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2:%3").arg(c.ItemType).arg(c.DBId).arg(c.Id).toStdString());
        EXPECT_EQ(RecordExists(FQuery, c.ItemType, c.DBId, c.Id), c.Exists);
        EXPECT_FALSE(FQuery.Active());
    }
}

// Every kind with a name column: ReadRecordName reads a row's name by the kind's key and gives
// nothing for a key the table does not hold; the kind's DELETE removes that row alone.
TEST_F(KVItemKindsDBTest, RecordNameAndDeleteByTheKindsKey) {
    // The columns beyond the key and the name that a row of the table must have.
    const std::map<TKVItemType, std::pair<const char*, const char*>> required = {
        {itBaseParam, {", CLASSDBID, CLASSID", ", 1011, 1"}},
        {itElementType, {", CLASSDBID, CLASSID", ", 1011, 1"}},
        {itParam, {", ELEMENTTYPEDBID, ELEMENTTYPEID", ", 1011, 1"}},
        {itPin, {", ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM", ", 1011, 1, 1"}},
    };
    int named = 0;
    for (const TKVItemKind& kind : ItemKinds()) {
        if (!kind.NameColumn)
            continue;
        SCOPED_TRACE(kind.Table);
        ++named;
        const auto extra = required.find(kind.ItemType);
        const QString name = QStringLiteral("Имя %1").arg(ItemTypeToInt(kind.ItemType));
        FQuery.SetSQL(QStringLiteral("INSERT INTO %1 (%2ID, %3%4) VALUES (%5 7, :VAR_NAME%6)")
                          .arg(kind.TableName(),
                               kind.KeyedByDBId ? QStringLiteral("DBID, ") : QString(),
                               QLatin1String(kind.NameColumn),
                               QLatin1String(extra != required.end() ? extra->second.first : ""),
                               kind.KeyedByDBId ? QStringLiteral("1011,") : QString(),
                               QLatin1String(extra != required.end() ? extra->second.second : "")));
        FQuery.ParamByName("VAR_NAME").SetAsString(name);
        FQuery.ExecSQL();

        EXPECT_EQ(ReadRecordName(FQuery, kind.ItemType, 1011, 7), name);
        EXPECT_FALSE(FQuery.Active());
        EXPECT_EQ(ReadRecordName(FQuery, kind.ItemType, 1011, 8), std::nullopt);
        // Another DBID is another record; a kind keyed by ID alone does not use it.
        EXPECT_EQ(ReadRecordName(FQuery, kind.ItemType, 1012, 7),
                  kind.KeyedByDBId ? std::nullopt : std::optional<QString>(name));

        FQuery.SetSQL(kind.DeleteSQL());
        if (kind.KeyedByDBId)
            FQuery.ParamByName("VAR_DBID").SetAsInt64(1012);
        FQuery.ParamByName("VAR_ID").SetAsInt64(7);
        FQuery.ExecSQL();
        EXPECT_EQ(FQuery.RowsAffected(), kind.KeyedByDBId ? 0 : 1);
        if (kind.KeyedByDBId) {
            FQuery.ParamByName("VAR_DBID").SetAsInt64(1011);
            FQuery.ExecSQL();
            EXPECT_EQ(FQuery.RowsAffected(), 1);
        }
        EXPECT_EQ(ReadRecordName(FQuery, kind.ItemType, 1011, 7), std::nullopt);
    }
    EXPECT_EQ(named, 13);
    EXPECT_EQ(ExceptionMessageOf([this] { ReadRecordName(FQuery, itElementAnalog, 1011, 7); }),
              QStringLiteral("The records of T_ELEMENT_ANALOG have no name column"));
}

// The plain statements of every kind run against the schema: the count gives field COUNT, the
// delete of a key the table does not hold removes nothing.
TEST_F(KVItemKindsDBTest, PlainStatementsOfEveryKindRun) {
    EXPECT_EQ(ItemKind(itClass).KeyCondition(),
              QStringLiteral("DBID = :VAR_DBID AND ID = :VAR_ID"));
    EXPECT_EQ(ItemKind(itStorage).DeleteSQL(),
              QStringLiteral("DELETE FROM T_STORAGE WHERE ID = :VAR_ID;"));
    EXPECT_EQ(ItemKind(itUnit).CountSQL(), QStringLiteral("SELECT COUNT(ID) FROM T_UNIT;"));
    for (const TKVItemKind& kind : ItemKinds()) {
        SCOPED_TRACE(kind.Table);
        FQuery.SetSQL(kind.CountSQL());
        FQuery.Open();
        EXPECT_GE(FQuery.FieldByName("COUNT").AsInt64(), 0);
        FQuery.Close();
        FQuery.SetSQL(kind.DeleteSQL());
        if (kind.KeyedByDBId)
            FQuery.ParamByName("VAR_DBID").SetAsInt64(1011);
        FQuery.ParamByName("VAR_ID").SetAsInt64(999999);
        FQuery.ExecSQL();
        EXPECT_EQ(FQuery.RowsAffected(), 0);
    }
}

TEST_F(KVItemKindsDBTest, NominalOfAnElementType) {
    Exec("INSERT INTO T_UNIT (DBID, ID, S_PREFIX) VALUES (1011, 3, 'мкФ')");
    // Type 20: the marked parameter without a unit and the unit parameter without the mark do
    // not count; the typical value is NULL, so the minimum is the nominal.
    Exec("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, S_NAME, V_TYPEVAL, "
         "V_FLAG) VALUES (1011, 1, 1011, 20, 'Без единицы', 1, 8)");
    Exec("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, UNITDBID, UNITID, "
         "S_NAME, V_TYPEVAL, V_FLAG) VALUES (1011, 2, 1011, 20, 1011, 3, 'Без отметки', 2, 4)");
    Exec("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, UNITDBID, UNITID, "
         "S_NAME, V_MINVAL, V_MAXVAL, V_FLAG) VALUES (1011, 3, 1011, 20, 1011, 3, 'Ёмкость', "
         "4.7, 10, 12)");
    // Type 21: a nominal parameter without any value gives the unit alone.
    Exec("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, UNITDBID, UNITID, "
         "S_NAME, V_FLAG) VALUES (1011, 4, 1011, 21, 1011, 3, 'Ёмкость', 8)");

    const auto nominal = ReadElementTypeNominal(FQuery, 1011, 20);
    ASSERT_TRUE(nominal);
    EXPECT_EQ(nominal->UnitDBId, 1011u);
    EXPECT_EQ(nominal->UnitId, 3u);
    EXPECT_EQ(nominal->UnitPrefix, QStringLiteral("мкФ"));
    EXPECT_EQ(nominal->Value, 4.7);

    const auto unitOnly = ReadElementTypeNominal(FQuery, 1011, 21);
    ASSERT_TRUE(unitOnly);
    EXPECT_EQ(unitOnly->UnitId, 3u);
    EXPECT_FALSE(unitOnly->Value);

    EXPECT_FALSE(ReadElementTypeNominal(FQuery, 1012, 20)); // another DBID
    EXPECT_FALSE(ReadElementTypeNominal(FQuery, 1011, 22)); // no parameters
    EXPECT_FALSE(FQuery.Active());
}

TEST_F(KVItemKindsDBTest, BaseParamsOfAClass) {
    Exec("INSERT INTO T_UNIT (DBID, ID, S_PREFIX) VALUES (1011, 3, 'В')");
    Exec("INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, UNITDBID, UNITID, S_NAME, "
         "S_DESCRIPTION, V_SELVALTYPE, UPID) VALUES (1011, 1, 1011, 2, 1011, 3, 'Напряжение', "
         "'Рабочее', 2, 'U')");
    Exec("INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, S_NAME) VALUES (1000, 4, 1011, "
         "2, 'Корпус')");
    Exec("INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, S_NAME) VALUES (1011, 5, 1011, "
         "9, 'Другой класс')");

    EXPECT_EQ(CountClassBaseParams(FQuery, 1011, 2), 2);
    EXPECT_EQ(CountClassBaseParams(FQuery, 1011, 8), 0);

    TKVBaseParamList list(1011, 2);
    list.AddData(1011, 99, 0, 0, "Старая строка", "", svtDefault, "", 0, 0, 0, "");
    int seen = 0;
    ReadClassBaseParams(FQuery, 1011, 2, list, [&](TKVBaseParam& ARow) {
        ++seen;
        ARow.SetSBP(ARow.Id() == 4);
    });
    EXPECT_FALSE(FQuery.Active());
    EXPECT_EQ(seen, 2);
    ASSERT_EQ(list.Count(), 2); // the old row is gone
    std::map<quint32, const TKVBaseParam*> byId;
    for (list.First(); !list.Eof(); list.Next())
        byId[list.GetRecord()->Id()] = list.GetRecord();
    const TKVBaseParam* voltage = byId[1];
    ASSERT_NE(voltage, nullptr);
    EXPECT_EQ(voltage->Name(), QStringLiteral("Напряжение"));
    EXPECT_EQ(voltage->Description(), QStringLiteral("Рабочее"));
    EXPECT_EQ(voltage->SelectValueTypeIndex(), 2);
    EXPECT_EQ(voltage->UPId(), QStringLiteral("U"));
    EXPECT_EQ(voltage->UnitId(), 3u);
    EXPECT_EQ(voltage->UnitPrefix(), QStringLiteral("В"));
    EXPECT_EQ(voltage->BPClassId(), 2u);
    EXPECT_FALSE(voltage->SBP());
    const TKVBaseParam* other = byId[4];
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->DBId(), 1000u);
    EXPECT_EQ(other->UnitId(), 0u);
    EXPECT_TRUE(other->UPId().isEmpty());
    EXPECT_TRUE(other->SBP()); // set by the callback before the row was stored
}
