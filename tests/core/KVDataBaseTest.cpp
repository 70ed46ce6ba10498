/*
 * Tests TKVDataBase as an in-memory model of a database's settings. System variables added with
 * AddSysVar are stored as rows, and rows under known names also fill properties such as the id,
 * description, versions, read-only flag and default currency. DBSYSUPDATE and PACKAGEIMPORTED rows
 * also feed their own lists, each walked with First/Next/Eof/GetRecord calls. Aliases and the
 * exchange block limit are kept apart from the variables and outlive SetDisconnectedState. Every
 * test builds its own object, so tests share no state.
 */
#include "core/KVDataBase.h"

#include "tests/core/CoreTestUtils.h"

#include <QLocale>

#include <gtest/gtest.h>

// A fresh object has no connection, no variables and no aliases, and a block limit of 1000. With
// no DEFCURRENCY row, it takes the currency symbol of the current QLocale.
TEST(KVDataBase, CreatedEmptyWithRegionalCurrency) {
    const TKVDataBase db;
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(db.ReadOnly());
    EXPECT_EQ(db.DBId(), 0u);
    EXPECT_TRUE(db.SysVarEmpty());
    EXPECT_TRUE(db.AliasEmpty());
    EXPECT_EQ(db.ExcangeDataBlockLimit(), 1000u);
    EXPECT_EQ(db.DefaultCurrencyName(), QLocale().currencySymbol());
    // This expectation holds only while the process locale has a currency symbol; the next test
    // switches to the C locale to cover the case where it has none.
    EXPECT_FALSE(db.DefaultCurrencyName().isEmpty());
}

// When neither the locale nor a DEFCURRENCY row gives a usable name, the fallback ₽ is returned. A
// DEFCURRENCY text made only of a space is treated as empty and does not replace the fallback.
TEST(KVDataBase, CurrencyNameIsNeverEmpty) {
    // A locale without a currency symbol (C) and a database that names an empty currency.
    TLocaleGuard locale(QLocale::c());
    TKVDataBase db;
    EXPECT_EQ(db.DefaultCurrencyName(), QStringLiteral("₽"));
    db.AddSysVar(1, QStringLiteral("DEFCURRENCY"), 0, 0, QStringLiteral(" "), 0);
    EXPECT_EQ(db.DefaultCurrencyName(), QStringLiteral("₽"));
    // A non-blank DEFCURRENCY text is returned as the currency name.
    db.AddSysVar(2, QStringLiteral("DEFCURRENCY"), 0, 0, QStringLiteral("руб."), 0);
    EXPECT_EQ(db.DefaultCurrencyName(), QStringLiteral("руб."));
}

// The setter clamps to the range 1000 to 100000, with both ends included. For example, 500 and 0
// rise to 1000, while 100001 and the largest quint32 fall to 100000. Values inside the range are
// kept as given.
TEST(KVDataBase, BlockLimitIsClamped) {
    TKVDataBase db;
    const struct {
        quint32 Value;
        quint32 Expected;
    } cases[] = {{500, 1000},      {0, 1000},        {5000, 5000},
                 {100000, 100000}, {100001, 100000}, {0xFFFFFFFFu, 100000}};
    for (const auto& c : cases) {
        db.SetExcangeDataBlockLimit(c.Value);
        EXPECT_EQ(db.ExcangeDataBlockLimit(), c.Expected) << c.Value;
    }
}

// A known name takes effect only when it is spelled exactly. The lower-case dbid row is stored and
// counted, but it leaves DBId at 1500.
TEST(KVDataBase, KnownVariablesTakeEffectOnlyUnderTheirExactName) {
    TKVDataBase db;
    db.AddSysVar(1, QStringLiteral("DBID"), 1500, 0, QString(), 0);
    db.AddSysVar(2, QStringLiteral("dbid"), 77, 0, QString(), 0);
    db.AddSysVar(3, QStringLiteral("DBDESCRIPTION"), 0, 0, QStringLiteral("Склад"), 0);
    db.AddSysVar(4, QStringLiteral("MAJORVERSION"), 1, 0, QString(), 0);
    db.AddSysVar(5, QStringLiteral("MINORVERSION"), 2, 0, QString(), 0);
    db.AddSysVar(6, QStringLiteral("BUILDVERSION"), 3, 0, QString(), 0);
    db.AddSysVar(7, QStringLiteral("READONLY"), 0, 0, QString(), 0);
    db.AddSysVar(8, QStringLiteral("DEFCURRENCY"), 0, 0, QStringLiteral("руб."), 0);
    // An unknown name still keeps all five values. The name ёлка checks that upper-casing reaches
    // Cyrillic letters, ё included.
    db.AddSysVar(9, QStringLiteral("ёлка"), 5, 2.5, QStringLiteral("x"), 3.25);
    EXPECT_EQ(db.DBId(), 1500u);
    EXPECT_EQ(db.Description(), QStringLiteral("Склад"));
    EXPECT_EQ(db.MajorVersion(), 1u);
    EXPECT_EQ(db.MinorVersion(), 2u);
    EXPECT_EQ(db.BuildVersion(), 3u);
    EXPECT_FALSE(db.ReadOnly());
    EXPECT_EQ(db.DefaultCurrencyName(), QStringLiteral("руб."));
    // Every row is counted, known or not, and this includes the second identity row under dbid.
    EXPECT_EQ(db.SysVarCount(), 9);

    // Names are kept upper-cased by the locale (Cyrillic too) and found without regard to case.
    EXPECT_EQ(db.GetSysVarByName(QStringLiteral("Dbid")).IntVal, 1500);
    const TKVDataBaseSysVar tree = db.GetSysVarByName(QStringLiteral("ЁЛКА"));
    EXPECT_EQ(tree.Name, QStringLiteral("ЁЛКА"));
    EXPECT_EQ(tree.Id, 9u);
    EXPECT_DOUBLE_EQ(tree.FloatVal, 2.5);
    EXPECT_EQ(tree.StrVal, QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(tree.DateTimeVal, 3.25);
    EXPECT_TRUE(db.ExistsSysVarByName(QStringLiteral("ёлка")));

    // A later READONLY row overrides the earlier one. Its value 2 is non-zero, so the database now
    // reads as read-only, while the earlier 0 gave false.
    db.AddSysVar(10, QStringLiteral("READONLY"), 2, 0, QString(), 0);
    EXPECT_TRUE(db.ReadOnly());

    // A missing name does not raise an error; it yields a default record with every field zero or
    // empty. ExistsSysVarByName is how a caller tells a missing row apart from a real row of
    // zeros.
    const TKVDataBaseSysVar none = db.GetSysVarByName(QStringLiteral("NOSUCH"));
    EXPECT_EQ(none.Id, 0u);
    EXPECT_TRUE(none.Name.isEmpty());
    EXPECT_EQ(none.IntVal, 0);
    EXPECT_DOUBLE_EQ(none.FloatVal, 0);
    EXPECT_TRUE(none.StrVal.isEmpty());
    EXPECT_DOUBLE_EQ(none.DateTimeVal, 0);
    EXPECT_FALSE(db.ExistsSysVarByName(QStringLiteral("NOSUCH")));
}

// Stored texts are cut to fixed lengths. A 200-character name becomes 128, a 300-character StrVal
// or description becomes 255, and a 150-character alias name becomes 128.
TEST(KVDataBase, LongNamesAndTextsAreCut) {
    TKVDataBase db;
    db.AddSysVar(1, QString(200, QLatin1Char('n')), 0, 0, QString(300, QLatin1Char('s')), 0);
    db.AddSysVar(2, QStringLiteral("DBDESCRIPTION"), 0, 0, QString(300, QLatin1Char('d')), 0);
    // The cursor starts on the first row added, which is the one with the long name and text.
    db.SysVarFirst();
    TKVDataBaseSysVar v;
    ASSERT_TRUE(db.SysVarGetRecord(v));
    EXPECT_EQ(v.Name.size(), 128);
    EXPECT_EQ(v.StrVal.size(), 255);
    EXPECT_EQ(db.Description().size(), 255);
    db.AddAlias(QString(150, QLatin1Char('a')), QStringLiteral("/f.fdb"));
    db.AliasFirst();
    TKVDataBaseAlias alias;
    ASSERT_TRUE(db.AliasGetRecord(alias));
    EXPECT_EQ(alias.Name.size(), 128);
}

// SetSysVarByName rewrites every value of the matching row and reapplies it to the properties, as
// AddSysVar does. Of the names tried, only DBID and READONLY are reapplied; MAJORVERSION keeps 1.
// Rows are found without regard to case, so dbid still returns true, but DBId stays 2000. It
// returns false only when no row matches.
TEST(KVDataBase, SetSysVarByNameChangesMemoryAndIdentityOnly) {
    TKVDataBase db;
    db.AddSysVar(1, QStringLiteral("DBID"), 1500, 0, QString(), 0);
    db.AddSysVar(2, QStringLiteral("MAJORVERSION"), 1, 0, QString(), 0);
    db.AddSysVar(3, QStringLiteral("READONLY"), 0, 0, QString(), 0);
    EXPECT_TRUE(db.SetSysVarByName(QStringLiteral("DBID"), 2000, 1.5, QStringLiteral("t"), 2));
    EXPECT_EQ(db.DBId(), 2000u);
    EXPECT_EQ(db.GetSysVarByName(QStringLiteral("DBID")).StrVal, QStringLiteral("t"));
    EXPECT_TRUE(db.SetSysVarByName(QStringLiteral("READONLY"), 1, 0, QString(), 0));
    EXPECT_TRUE(db.ReadOnly());
    // The structure version is not among the names it applies.
    EXPECT_TRUE(db.SetSysVarByName(QStringLiteral("MAJORVERSION"), 9, 0, QString(), 0));
    EXPECT_EQ(db.MajorVersion(), 1u);
    // Found without regard to case, but applied only under the exact name.
    EXPECT_TRUE(db.SetSysVarByName(QStringLiteral("dbid"), 3000, 0, QString(), 0));
    EXPECT_EQ(db.DBId(), 2000u);
    EXPECT_FALSE(db.SetSysVarByName(QStringLiteral("NOSUCH"), 1, 0, QString(), 0));
}

// The version value packs the major number into the high 16 bits and the minor into the low 16.
// For example, (2,7) gives 2*65536+7 = 131079. Every DBSYSUPDATE row becomes its own entry, even
// when two rows share a version.
TEST(KVDataBase, SystemUpdatesArePerRowAndUpdatedByVersion) {
    TKVDataBase db;
    const quint32 v = TKVDataBase::DBSysUpdateVersionsToInt(2, 7);
    EXPECT_EQ(v, 2u * 65536 + 7);
    db.AddSysVar(1, QStringLiteral("DBSYSUPDATE"), static_cast<qint32>(v), 0,
                 QStringLiteral("first"), 0);
    db.AddSysVar(2, QStringLiteral("DBSYSUPDATE"), static_cast<qint32>(v), 0,
                 QStringLiteral("second"), 0);
    EXPECT_EQ(db.DBSysUpdateCount(), 2);
    EXPECT_TRUE(db.ExistsDBSysUpdate(v));
    EXPECT_FALSE(db.ExistsDBSysUpdate(v + 1));

    // AddOrUpdate with a known version rewrites the first entry holding it, turning "first" into
    // "updated", and adds nothing. An unseen version is appended at the end of the list.
    db.AddOrUpdateDBSysUpdate(v, QStringLiteral("updated"));
    EXPECT_EQ(db.DBSysUpdateCount(), 2);
    db.AddOrUpdateDBSysUpdate(v + 1, QStringLiteral("new"));
    EXPECT_EQ(db.DBSysUpdateCount(), 3);

    QStringList texts;
    db.DBSysUpdateFirst();
    while (!db.DBSysUpdateEof()) {
        TKVDataBaseSysUpdate update;
        ASSERT_TRUE(db.DBSysUpdateGetRecord(update));
        // Major and minor are split back out of the packed value that each row stores.
        texts << QStringLiteral("%1.%2 %3")
                     .arg(update.SysUpdMajorVersion)
                     .arg(update.SysUpdMinorVersion)
                     .arg(update.SysUpdVersionStr);
        db.DBSysUpdateNext();
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("2.7 updated"), QStringLiteral("2.7 second"),
                                  QStringLiteral("2.8 new")}));
}

// PACKAGEIMPORTED rows are keyed by their integer value and carry a date. VerifPackageImported
// passes when that id exists and its stored date is on or after the given date: march and march-1
// pass, march+1 fails.
TEST(KVDataBase, ImportedPackages) {
    TKVDataBase db;
    const TDateTime march = EncodeDateTime(2024, 3, 1);
    db.AddSysVar(1, QStringLiteral("PACKAGEIMPORTED"), 1200, 0, QStringLiteral("Пакет"), march);
    EXPECT_TRUE(db.ExistsPackageImportedByDBId(1200));
    EXPECT_FALSE(db.ExistsPackageImportedByDBId(1201));
    EXPECT_TRUE(db.VerifPackageImported(1200, march));
    EXPECT_TRUE(db.VerifPackageImported(1200, march - 1));
    EXPECT_FALSE(db.VerifPackageImported(1200, march + 1));
    EXPECT_FALSE(db.VerifPackageImported(1201, march));

    // Updating a known id replaces its date with march+10 and keeps the count at one, so march+5
    // now passes.
    db.AddOrUpdatePackageImported(1200, QStringLiteral("Новее"), march + 10);
    EXPECT_EQ(db.PackageImportedCount(), 1);
    EXPECT_TRUE(db.VerifPackageImported(1200, march + 5));
    db.AddOrUpdatePackageImported(1300, QStringLiteral("Другой"), march);
    EXPECT_EQ(db.PackageImportedCount(), 2);

    // Delete returns true only the first time. After it, package 1300 is the only entry and
    // therefore the first.
    EXPECT_TRUE(db.DeletePackageImported(1200));
    EXPECT_FALSE(db.DeletePackageImported(1200));
    db.PackageImportedFirst();
    TKVDataBasePackageImported package;
    ASSERT_TRUE(db.PackageImportedGetRecord(package));
    EXPECT_EQ(package.PackageDBId, 1300u);
    EXPECT_EQ(package.Description, QStringLiteral("Другой"));
}

// SetDisconnectedState drops every loaded variable, empties the update and package lists, and
// resets the known properties to fresh defaults, including the locale's currency. The aliases, the
// file name given to SetConnectedState and the block limit remain.
TEST(KVDataBase, DisconnectKeepsAliasesFileNameAndBlockLimit) {
    TKVDataBase db;
    db.AddAlias(QStringLiteral("Дом"), QStringLiteral("/home/parts.fdb"));
    db.SetExcangeDataBlockLimit(5000);
    db.AddSysVar(1, QStringLiteral("DBID"), 1500, 0, QString(), 0);
    db.AddSysVar(2, QStringLiteral("READONLY"), 1, 0, QString(), 0);
    db.AddSysVar(3, QStringLiteral("DBSYSUPDATE"), 65537, 0, QString(), 0);
    db.AddSysVar(4, QStringLiteral("PACKAGEIMPORTED"), 1200, 0, QString(), 1);
    db.AddSysVar(5, QStringLiteral("DEFCURRENCY"), 0, 0, QStringLiteral("$"), 0);
    db.AddSysVar(6, QStringLiteral("MAJORVERSION"), 1, 0, QString(), 0);
    db.SetConnectedState(QStringLiteral("/data/parts.fdb"));
    EXPECT_TRUE(db.Connected());

    db.SetDisconnectedState();
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(db.DBId(), 0u);
    EXPECT_FALSE(db.ReadOnly());
    EXPECT_EQ(db.MajorVersion(), 0u);
    EXPECT_TRUE(db.SysVarEmpty());
    EXPECT_TRUE(db.DBSysUpdateEmpty());
    EXPECT_TRUE(db.PackageImportedEmpty());
    EXPECT_EQ(db.DefaultCurrencyName(), QLocale().currencySymbol());
    EXPECT_EQ(db.AliasCount(), 1);
    EXPECT_EQ(db.DataBaseFileName(), QStringLiteral("/data/parts.fdb"));
    EXPECT_EQ(db.ExcangeDataBlockLimit(), 5000u);
}

// Aliases are addressed by zero-based position. An index below zero or equal to the count makes
// DeleteAlias and UpdateAliasData return false, while AliasFirst on an empty list throws "Items
// not found".
TEST(KVDataBase, AliasesByPositionAndTheWalkRule) {
    TKVDataBase db;
    EXPECT_EQ(ExceptionMessageOf([&] { db.AliasFirst(); }), QStringLiteral("Items not found"));
    db.AddAlias(QStringLiteral("A"), QStringLiteral("/a.fdb"));
    db.AddAlias(QStringLiteral("B"), QStringLiteral("/b.fdb"));
    db.AddAlias(QStringLiteral("C"), QStringLiteral("/c.fdb"));
    EXPECT_FALSE(db.DeleteAlias(-1));
    EXPECT_FALSE(db.DeleteAlias(3));
    EXPECT_FALSE(db.UpdateAliasData(3, QStringLiteral("X"), QString()));
    EXPECT_TRUE(db.UpdateAliasData(2, QStringLiteral("Ц"), QStringLiteral("/ц.fdb")));

    // A walk that changes its list copies and moves nothing until it starts again.
    db.AliasFirst();
    // After a delete in the middle of a walk, AliasGetRecord fails and leaves its argument alone,
    // and AliasNext does not reach the end. Calling AliasFirst again restarts a normal walk.
    EXPECT_TRUE(db.DeleteAlias(0));
    TKVDataBaseAlias alias{QStringLiteral("untouched"), QString()};
    EXPECT_FALSE(db.AliasGetRecord(alias));
    EXPECT_EQ(alias.Name, QStringLiteral("untouched"));
    db.AliasNext();
    EXPECT_FALSE(db.AliasEof());

    QStringList names;
    for (db.AliasFirst(); !db.AliasEof(); db.AliasNext()) {
        ASSERT_TRUE(db.AliasGetRecord(alias));
        names << alias.Name + QLatin1Char('=') + alias.FileName;
    }
    // Entry A was deleted and entry C was renamed in place, so the fresh walk sees B and then the
    // renamed entry, in their stored order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("B=/b.fdb"), QStringLiteral("Ц=/ц.fdb")}));
}
