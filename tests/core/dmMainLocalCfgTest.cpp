// The data module's rows in the open database: the storage place for emptied stock records,
// the reset of the local configuration, and the favourites.

#include "tests/core/dmMainFixture.h"

namespace {

const QString kCountEassid =
    QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL WHERE S_PARAM = 'EASSID'");

void AddStorage(const TTestDataBase& ADataBase, int AId, const QString& AName) {
    ADataBase.Exec(
        QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME) VALUES (%1, '%2')").arg(AId).arg(AName));
}

void SetEassid(const TTestDataBase& ADataBase, int AId) {
    ADataBase.Exec(
        QStringLiteral("INSERT INTO CFG_LOCAL (S_PARAM, V_INTEGER) VALUES ('EASSID', %1)")
            .arg(AId));
}

} // namespace

// Connecting reads the storage place for emptied records from the EASSID row of CFG_LOCAL together
// with its name from T_STORAGE, so each new connection replaces the values left by the previous
// database.
TEST_F(dmMainTest, StorageForEmptyFollowsTheOpenDataBase) {
    TTestDataBase withPlace;
    AddStorage(withPlace, 7, QStringLiteral("Коробка"));
    SetEassid(withPlace, 7);
    ASSERT_EQ(Connect(withPlace), crOk);
    EXPECT_EQ(Module().StorageForEmptyId(), 7u);
    EXPECT_EQ(Module().StorageForEmptyName(), QStringLiteral("Коробка"));
    Disconnect();

    TTestDataBase without;
    ASSERT_EQ(Connect(without), crOk);
    EXPECT_EQ(Module().StorageForEmptyId(), 0u);
    EXPECT_TRUE(Module().StorageForEmptyName().isEmpty());
    Disconnect();

    // A place that no longer exists leaves none.
    TTestDataBase gone;
    // The row points at storage id 99, but no T_STORAGE row has that id, so the name lookup finds
    // nothing and the id falls back to 0.
    SetEassid(gone, 99);
    ASSERT_EQ(Connect(gone), crOk);
    EXPECT_EQ(Module().StorageForEmptyId(), 0u);
    Disconnect();

    // Without the local configuration the row is not read.
    LocalConfig = false;
    // The same database still holds the row for id 7, so the id of 0 shows that the LocalConfig
    // switch gates the read, not the data.
    ASSERT_EQ(Connect(withPlace), crOk);
    EXPECT_EQ(Module().StorageForEmptyId(), 0u);
    EXPECT_FALSE(Module().SaveStorageForEmpty(7, QStringLiteral("Коробка")));
    EXPECT_FALSE(Module().ClearLocalCfg());
    // With the switch off, both write calls return false without showing any error.
    EXPECT_TRUE(FUI.Errors.empty());
}

// Saving replaces the single EASSID row rather than adding one, an id of 0 removes it, and no
// other CFG_LOCAL row is affected.
TEST_F(dmMainTest, SaveStorageForEmptyWritesOneRowOrDeletesIt) {
    TTestDataBase db;
    AddStorage(db, 3, QStringLiteral("Полка"));
    AddStorage(db, 4, QStringLiteral("Ящик"));
    db.Exec(QStringLiteral("INSERT INTO CFG_LOCAL (OBJ_TYPE, S_PARAM, V_INTEGER) "
                           "VALUES (17, 'RBW', 500)"));
    // Before a connection exists the save is refused outright.
    EXPECT_FALSE(Module().SaveStorageForEmpty(3, QStringLiteral("Полка"))); // not connected
    ASSERT_EQ(Connect(db), crOk);

    EXPECT_TRUE(Module().SaveStorageForEmpty(3, QStringLiteral("Полка")));
    EXPECT_TRUE(Module().SaveStorageForEmpty(4, QStringLiteral("Ящик")));
    EXPECT_EQ(Module().StorageForEmptyId(), 4u);
    EXPECT_EQ(Module().StorageForEmptyName(), QStringLiteral("Ящик"));
    // Two saves in a row still leave exactly one EASSID row, and it holds the second id, 4.
    EXPECT_EQ(db.Scalar(kCountEassid).toInt(), 1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT V_INTEGER FROM CFG_LOCAL WHERE S_PARAM = 'EASSID'"))
                  .toInt(),
              4);

    // Id 0 with an empty name counts as clearing: the call succeeds, the row is deleted and the
    // in-memory id returns to 0.
    EXPECT_TRUE(Module().SaveStorageForEmpty(0, QString()));
    EXPECT_EQ(Module().StorageForEmptyId(), 0u);
    EXPECT_EQ(db.Scalar(kCountEassid).toInt(), 0);
    // The layout rows are not touched.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL")).toInt(), 1);

    // Only in memory: the storage book after it deleted the place.
    Module().SetStorageForEmpty(3, QStringLiteral("Полка"));
    // SetStorageForEmpty changes only the module's fields; the table still has no EASSID row.
    EXPECT_EQ(Module().StorageForEmptyId(), 3u);
    EXPECT_EQ(db.Scalar(kCountEassid).toInt(), 0);
    Disconnect();

    // A read-only database keeps its row and the fields stay.
    ASSERT_EQ(Connect(db, dtCDROM), crOk);
    Module().SetStorageForEmpty(3, QStringLiteral("Полка"));
    // On a dtCDROM connection the save fails before any field changes, so id 3 from the preceding
    // Set call survives.
    EXPECT_FALSE(Module().SaveStorageForEmpty(4, QStringLiteral("Ящик")));
    EXPECT_EQ(Module().StorageForEmptyId(), 3u);
    EXPECT_EQ(db.Scalar(kCountEassid).toInt(), 0);
}

// ClearLocalCfg removes every CFG_LOCAL row, including ones other than EASSID such as the RBW row
// with OBJ_TYPE 17, and resets the in-memory storage fields.
TEST_F(dmMainTest, ClearLocalCfgDeletesEveryLayoutRow) {
    TTestDataBase db;
    AddStorage(db, 3, QStringLiteral("Полка"));
    SetEassid(db, 3);
    db.Exec(QStringLiteral("INSERT INTO CFG_LOCAL (OBJ_TYPE, S_PARAM, V_INTEGER) "
                           "VALUES (17, 'RBW', 500)"));
    ASSERT_EQ(Connect(db, dtCDROM), crOk);
    // Reading works on a read-only connection even though writing does not.
    EXPECT_EQ(Module().StorageForEmptyId(), 3u); // read also from a read-only database
    EXPECT_FALSE(Module().ClearLocalCfg());
    // The refused clear leaves both rows in place.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL")).toInt(), 2);
    Disconnect();

    ASSERT_EQ(Connect(db), crOk);
    EXPECT_TRUE(Module().ClearLocalCfg());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL")).toInt(), 0);
    EXPECT_EQ(Module().StorageForEmptyId(), 0u);
    EXPECT_TRUE(Module().StorageForEmptyName().isEmpty());
}

// The database is built with 1500, the same value passed as the object's database key. Adding a
// key that is already stored reports success but adds no second row.
TEST_F(dmMainTest, FavouritesAreAddedOnce) {
    TTestDataBase db(1500);
    EXPECT_FALSE(Module().AddToFavorite(itElementType, 1500, 1, QString(), 0)); // not connected
    ASSERT_EQ(Connect(db), crOk);
    EXPECT_TRUE(Module().AddToFavorite(itElementType, 1500, 1, QStringLiteral("Текст"), 5));
    // The same type, database key and object id as the previous call: success, but the total at
    // the end stays at three distinct keys.
    EXPECT_TRUE(Module().AddToFavorite(itElementType, 1500, 1, QString(), 0));
    EXPECT_TRUE(Module().AddToFavorite(itElementAvail, 0, 1, QString(), 0));
    // Keys near the top of the unsigned 32-bit range must survive storage, so the repeat call
    // below matches the stored row instead of inserting a new one.
    EXPECT_TRUE(Module().AddToFavorite(itProject, 0xFFFFFFF0u, 0xFFFFFFFFu, QString(), 0));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_FAVORITES")).toInt(), 3);
    // The one row for this element type holds NULL text and NULL rating.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_FAVORITES WHERE OBJ_TYPE = %1 "
                                       "AND OBJ_DBID = 1500 AND OBJ_ID = 1 AND S_TEXT IS NULL "
                                       "AND V_RATING IS NULL")
                            .arg(ItemTypeToInt(itElementType)))
                  .toInt(),
              1);
    // The full 32-bit key finds itself again.
    EXPECT_TRUE(Module().AddToFavorite(itProject, 0xFFFFFFF0u, 0xFFFFFFFFu, QString(), 0));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_FAVORITES")).toInt(), 3);
    // The module leaves no transaction open after the adds.
    EXPECT_FALSE(Module().MainIBTransaction.InTransaction());
    EXPECT_TRUE(FUI.Errors.empty());
    Disconnect();

    // A database that declares itself read-only.
    db.Exec(QStringLiteral("INSERT INTO SYS_VAR (S_PARAM, V_INTEGER) VALUES ('READONLY', 1)"));
    // A SYS_VAR READONLY row of 1 makes an ordinary connection refuse writes.
    ASSERT_EQ(Connect(db), crOk);
    EXPECT_FALSE(Module().AddToFavorite(itNote, 0, 9, QString(), 0));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_FAVORITES")).toInt(), 3);
}

// T_FAVORITES is dropped after connecting, so the insert itself fails. The transaction is rolled
// back, exactly one error is shown, and the connection stays usable.
TEST_F(dmMainTest, FailedStatementIsRolledBackAndShown) {
    TTestDataBase db;
    ASSERT_EQ(Connect(db), crOk);
    db.Exec(QStringLiteral("DROP TABLE T_FAVORITES"));
    EXPECT_FALSE(Module().AddToFavorite(itElementType, 1011, 1, QString(), 0));
    EXPECT_FALSE(Module().MainIBTransaction.InTransaction());
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(FUI.Errors[0].OwnedByApp);
    // The connection goes on working.
    EXPECT_TRUE(Module().SetDBDescription(QStringLiteral("Дальше")));
}
