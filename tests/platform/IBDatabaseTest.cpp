/*
 * Tests the Firebird client classes against a fresh test database made by TTestDataBase, one for
 * each test, with database id 1011. The fixture attaches FDB to that file in SetUp, and FTR is a
 * transaction bound to FDB. Each test starts FTR itself, through TIBTransactionScope or
 * StartTransaction, and runs TIBQuery objects that name both. Errors surface as EIBError or
 * EConvertError, and their kind and user message are derived from the engine's codes, the system
 * error code and the file named. TRecordedEngineCalls swaps in a recording runner for the engine's
 * long calls, so the rollback tests can see which calls ran on the caller's thread; it must be
 * destroyed to restore the default runner.
 */
#include "platform/ib/IBQuery.h"
#include "platform/sys/Win1251.h"
#include "schema/MainSchema.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestDataBase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ibase.h>
#include <vector>

namespace {

// An open connection to a fresh test database with one transaction.
class IBDatabaseTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so each test attaches to a database file
    // that no other test has written.
    void SetUp() override {
        FDB.SetDatabaseName(FTestDB.FileName());
        FDB.Open();
    }

    // Runs a statement in a transaction of its own.
    void Exec(const QString& ASQL) {
        // The scope starts FTR. If ExecSQL throws, Commit is never reached and the scope's
        // destructor ends the run without keeping the statement's work
        // (RollbackDiscardsAndScopeRollsBackOnException shows this).
        TIBTransactionScope scope(FTR);
        TIBQuery q(&FDB, &FTR);
        q.SetSQL(ASQL);
        q.ExecSQL();
        // Committing here makes the row visible to the FTestDB.Scalar reads that later tests make
        // after Exec.
        scope.Commit();
    }

    // Declared first, so the file exists before FDB attaches and outlives FDB and FTR when members
    // are destroyed in reverse order. The 1011 comes back as O_DBID from the insert procedures.
    TTestDataBase FTestDB{1011};
    // FTR is declared after FDB because it holds FDB's address, so it is destroyed before the
    // database it belongs to.
    TIBDatabase FDB;
    TIBTransaction FTR{&FDB};
};

// Twenty-one names of the main schema's user tables, each without the blank padding the engine's
// catalog stores.
const QStringList kMainTables = {"CFG_LOCAL",       "SYS_VAR",
                                 "T_BASE_PARAM",    "T_CASE",
                                 "T_CLASS",         "T_ELEMENT_ANALOG",
                                 "T_ELEMENT_AVAIL", "T_ELEMENT_SUPPLIER",
                                 "T_ELEMENT_TYPE",  "T_FAVORITES",
                                 "T_MAKER",         "T_NOTE",
                                 "T_PARAM",         "T_PIN",
                                 "T_PROJECT",       "T_PROJECT_ITEM",
                                 "T_PSP",           "T_PSP_ITEM",
                                 "T_STORAGE",       "T_SUPPLIER",
                                 "T_UNIT"};

} // namespace

// GetTableNames is expected to leave out the engine's own RDB$ and MON$ tables and to return the
// names sorted.
TEST_F(IBDatabaseTest, TableNamesAreTheTwentyOneUserTablesTrimmed) {
    // A sorted copy, so the comparison does not depend on the order the list is written in.
    QStringList expected = kMainTables;
    expected.sort();
    EXPECT_EQ(FDB.GetTableNames(), expected);
}

// Creates a database at a new path, closes it, and attaches to it again under the same name.
TEST_F(IBDatabaseTest, CreateAttachAndLockFolder) {
    QTemporaryDir dir;
    // The name holds Cyrillic letters and a space, so creating and attaching both have to carry
    // the name intact.
    const QString file = dir.filePath(QStringLiteral("Новая база.fdb"));
    {
        TIBDatabase db;
        db.SetDatabaseName(file);
        // Params take "name=value" strings: the page size and the default character set of the new
        // database.
        db.Params() << QStringLiteral("page_size=8192") << QStringLiteral("set_db_charset=WIN1251");
        db.CreateDatabase();
        EXPECT_TRUE(db.Connected());
        // A database that was just created has no user tables, so the name list is empty rather
        // than an error.
        EXPECT_TRUE(db.GetTableNames().isEmpty());
        db.Close();
        EXPECT_FALSE(db.Connected());
    }
    // The inner db has been destroyed by now, so the file stays on disk after close and
    // destruction.
    ASSERT_TRUE(QFileInfo::exists(file));
    TIBDatabase db;
    db.SetDatabaseName(file);
    db.Open();
    EXPECT_TRUE(db.Connected());

    // The engine's lock folder is one of the user's own.
    const QString lock = qEnvironmentVariable("FIREBIRD_LOCK");
    // The test requires the variable to be set. An empty value fails here, before the folder
    // checks below.
    ASSERT_FALSE(lock.isEmpty());
    EXPECT_TRUE(QFileInfo(lock).isDir());
    EXPECT_TRUE(QFileInfo(lock).isWritable());
}

// A missing file and a file that is not a database both make Open throw and leave the object
// disconnected.
TEST_F(IBDatabaseTest, AttachFailuresCarryTheEngineMessage) {
    QTemporaryDir dir;
    TIBDatabase db;
    // The engine's words name the file as it is named, in a folder named in Russian too.
    const QString missing = dir.filePath(QStringLiteral("Мои базы №2/нет такой.fdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(missing).path()));
    db.SetDatabaseName(missing);
    try {
        db.Open();
        FAIL() << "attached a missing file";
    } catch (const EIBError& e) {
        // The engine puts the path in double quotes. Finding the exact quoted path shows the
        // Cyrillic name came back decoded.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"%1\"").arg(missing))) << e.what();
        EXPECT_EQ(e.ClassName(), QStringLiteral("EIBError"));
        EXPECT_EQ(e.FileName(), missing);
        // SystemErrorCode carries the errno of the failed open, and IBErrorKind uses it to pick
        // iekFileNotFound.
        EXPECT_EQ(e.SystemErrorCode(), ENOENT);
        EXPECT_EQ(IBErrorKind(e), iekFileNotFound);
        // The user message names the file in «» quotes and adds what to check; the engine's own
        // text stays in Message.
        EXPECT_EQ(e.UserMessage(),
                  QStringLiteral("Не удалось открыть файл «%1»: файл или папка не найдены.\n"
                                 "Проверьте, что файл и его папка на месте и диск с ними "
                                 "подключен.")
                      .arg(missing))
            << e.UserMessage().toStdString();
    }
    // A failed Open must not leave a half-made attachment behind.
    EXPECT_FALSE(db.Connected());

    // 10000 bytes of 'x' make a file that exists but has no database header, so only the
    // exception's type is checked.
    QFile text(dir.filePath(QStringLiteral("text.fdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(10000, 'x'));
    text.close();
    db.SetDatabaseName(text.fileName());
    EXPECT_THROW(db.Open(), EIBError);
    EXPECT_FALSE(db.Connected());
}

// A database whose folder and name hold Russian letters, spaces and "№" is made, written,
// closed and opened again.
TEST(IBDataBaseFileNames, RussianNamesReachTheEngine) {
    // Unlike the test above, here the folder also holds Cyrillic letters, spaces and "№", and the
    // database is written to and read back.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Мои базы №2/база данных №1.fdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    {
        TIBDatabase db;
        db.SetDatabaseName(file);
        // WIN1251 as the default character set, so the VARCHAR column below stores its text as
        // Windows-1251.
        db.Params() << QStringLiteral("page_size=8192") << QStringLiteral("set_db_charset=WIN1251");
        db.CreateDatabase();
        TIBTransaction tr(&db);
        TIBQuery create(&db, &tr);
        // Parameter checking is switched off for the DDL query only. The insert below runs on a
        // second query that keeps it, because that query binds :S.
        create.SetParamCheck(false);
        // The table's creation is committed in a run of tr of its own, before a second run of tr
        // inserts into it.
        TIBTransactionScope ddl(tr);
        create.SetSQL(QStringLiteral("CREATE TABLE T (S VARCHAR(20))"));
        create.ExecSQL();
        ddl.Commit();
        TIBQuery insert(&db, &tr);
        TIBTransactionScope dml(tr);
        insert.SetSQL(QStringLiteral("INSERT INTO T (S) VALUES (:S)"));
        // "№" is a character of Windows-1251, so this value converts without an EConvertError.
        insert.ParamByName("S").SetAsString(QStringLiteral("пакет №1"));
        insert.ExecSQL();
        dml.Commit();
    }
    // Every object of the block is destroyed by now, so the file is found and then attached to
    // anew.
    EXPECT_TRUE(QFileInfo::exists(file));
    TIBDatabase db;
    db.SetDatabaseName(file);
    db.Open();
    TIBTransaction tr(&db);
    TIBQuery q(&db, &tr);
    TIBTransactionScope scope(tr);
    q.SetSQL(QStringLiteral("SELECT S FROM T"));
    q.Open();
    // The value comes back equal after the round trip through the Cyrillic path and the WIN1251
    // column.
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("пакет №1"));
}

// Each line of the engine's words is UTF-8 where it is valid UTF-8 (file names), else
// Windows-1251 (texts of the data).
TEST(IBErrorText, EngineTextsAreDecodedLineByLine) {
    // The path's bytes in UTF-8, as the engine reports file names.
    const QByteArray path = QStringLiteral("/home/u/Документы/база.fdb").toUtf8();
    // Each case pairs raw engine bytes with the text DecodeIBText must return.
    const struct {
        QByteArray Text;
        QString Expected;
    } cases[] = {
        {"Table unknown\n-NO_SUCH_TABLE", QStringLiteral("Table unknown\n-NO_SUCH_TABLE")},
        {"I/O error for file \"" + path + "\"",
         QStringLiteral("I/O error for file \"/home/u/Документы/база.fdb\"")},
        {"exception 1\n-" + ToWin1251(QStringLiteral("Запись занята")),
         QStringLiteral("exception 1\n-Запись занята")},
        {"file \"" + path + "\"\n-" + ToWin1251(QStringLiteral("ключ «Ом»")),
         QStringLiteral("file \"/home/u/Документы/база.fdb\"\n-ключ «Ом»")},
    };
    // The last case mixes both encodings: its first line is UTF-8 and its second Windows-1251. A
    // single choice for the whole text would garble one of the lines.
    for (const auto& c : cases)
        EXPECT_EQ(DecodeIBText(c.Text), c.Expected) << c.Text.toStdString();
}

// What failed, told in the user's terms by the engine's codes, the system's error code and the
// file the engine names; the engine's own words stay the message.
TEST(IBErrorText, EngineErrorsAreToldInTheUsersTerms) {
    // The same file is set on every error, so the user messages that quote it can be compared in
    // full.
    const QString file = QStringLiteral("/home/u/Документы/база.fdb");
    // The kind depends on the pair of codes and the errno, not on the first code alone.
    // isc_io_write_err gives iekDiskFull with both ENOSPC and EDQUOT. isc_io_open_err gives
    // iekNoAccess with EACCES but iekReadOnlyDisk with EROFS. isc_transliteration_failed gives
    // iekBadFileName after isc_bad_conn_str but iekTextCharacter after isc_arith_except.
    const struct {
        const char* Name;
        std::vector<int> Codes;
        int SystemError;
        TIBErrorKind Kind;
        QString Text; // empty: not compared
    } cases[] = {
        {"connection shut down",
         {isc_att_shutdown},
         0,
         iekConnectionLost,
         QStringLiteral("Соединение с базой данных потеряно, и действие не выполнено.\n"
                        "Отключитесь от базы данных и подключитесь к ней снова.")},
        {"network connection lost",
         {isc_network_error, isc_net_read_err},
         ECONNRESET,
         iekConnectionLost,
         QString()},
        {"disk full",
         {isc_io_error, isc_io_write_err},
         ENOSPC,
         iekDiskFull,
         QStringLiteral("Не удалось записать файл «%1»: на диске нет свободного места.\n"
                        "Освободите место на диске и повторите действие.")
             .arg(file)},
        {"quota exceeded", {isc_io_error, isc_io_write_err}, EDQUOT, iekDiskFull, QString()},
        {"no access",
         {isc_io_error, isc_io_open_err},
         EACCES,
         iekNoAccess,
         QStringLiteral("Не удалось открыть файл «%1»: нет доступа к файлу или к его папке.\n"
                        "Проверьте права доступа к файлу и его папке.")
             .arg(file)},
        {"read-only disk", {isc_io_error, isc_io_open_err}, EROFS, iekReadOnlyDisk, QString()},
        {"held by another process", {isc_already_opened}, 0, iekFileInUse, QString()},
        {"read error",
         {isc_io_error, isc_io_read_err},
         EIO,
         iekFileError,
         QStringLiteral("Не удалось прочитать файл «%1»: ошибка ввода-вывода: диск не прочитал "
                        "или не записал данные.\n"
                        "Проверьте, доступен ли диск с этим файлом, и повторите действие.")
             .arg(file)},
        {"file name the engine cannot read",
         {isc_bad_conn_str, isc_transliteration_failed},
         EILSEQ,
         iekBadFileName,
         QString()},
        {"damaged", {isc_db_corrupt, isc_badpage}, 0, iekDamaged, QString()},
        {"deadlock", {isc_deadlock, isc_update_conflict}, 0, iekConflict, QString()},
        {"lock conflict", {isc_lock_conflict}, 0, iekConflict, QString()},
        {"unique key", {isc_unique_key_violation}, 0, iekDuplicate, QString()},
        {"reference", {isc_foreign_key}, 0, iekReference, QString()},
        {"character",
         {isc_arith_except, isc_transliteration_failed},
         0,
         iekTextCharacter,
         QString()},
        {"too long", {isc_arith_except, isc_string_truncation}, 0, iekTextTooLong, QString()},
        {"nothing known",
         {},
         0,
         iekOther,
         QStringLiteral("Ошибка базы данных: действие не выполнено.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The constructor takes the first code of the list, or 0 when the list is empty as in
        // "nothing known". SetIBErrorCodes then gives the whole list.
        EIBError error(QStringLiteral("the engine's words"), 0, c.Codes.empty() ? 0 : c.Codes[0]);
        error.SetIBErrorCodes(c.Codes);
        error.SetSystemErrorCode(c.SystemError);
        error.SetFileName(file);
        // The engine's text is the same in every case, so the kind can only come from the codes
        // and the errno.
        EXPECT_EQ(IBErrorKind(error), c.Kind);
        EXPECT_EQ(error.Message(), QStringLiteral("the engine's words"));
        // Even iekOther gets a user message of its own, never the engine's text passed through.
        EXPECT_NE(error.UserMessage(), error.Message());
        // Cases with an empty Text check only the kind and that the user message differs.
        if (!c.Text.isEmpty()) {
            EXPECT_EQ(error.UserMessage(), c.Text);
        }
    }
}

// A division by zero in a statement is told as one; a number too large for its type keeps the
// text of a value that does not fit.
TEST_F(IBDatabaseTest, DivisionByZeroIsToldApartFromOverflow) {
    // The one text for values that do not fit, whether a string is too long or a number too large.
    const QString tooLarge = QStringLiteral("Значение не помещается в поле базы данных: текст "
                                            "слишком длинный или число слишком велико.");
    const QString byZero =
        QStringLiteral("Деление на ноль в вычислении базы данных: действие не выполнено.");
    // Integer division, MOD and floating-point division by zero all expect byZero. An INTEGER cast
    // into SMALLINT and a double that grows past its range both expect tooLarge.
    const struct {
        const char* SQL;
        QString Text;
    } cases[] = {
        {"SELECT 1/0 FROM RDB$DATABASE", byZero},
        {"SELECT MOD(7, 0) FROM RDB$DATABASE", byZero},
        {"SELECT CAST(1 AS DOUBLE PRECISION)/0 FROM RDB$DATABASE", byZero},
        {"SELECT CAST(100000 AS SMALLINT) FROM RDB$DATABASE", tooLarge},
        {"SELECT CAST(1e308 AS DOUBLE PRECISION)*10 FROM RDB$DATABASE", tooLarge},
    };
    // One transaction serves every case. A failed statement does not end it, as
    // EngineErrorBecomesEIBErrorWithItsMessage also shows.
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.SQL);
        // The SQL texts are plain ASCII, so Latin-1 decoding gives them unchanged.
        q.SetSQL(QString::fromLatin1(c.SQL));
        try {
            q.Open();
            ADD_FAILURE() << "no error";
        } catch (const EIBError& e) {
            EXPECT_EQ(e.UserMessage(), c.Text) << e.UserMessage().toStdString();
            // The engine's own words stay the message.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("arithmetic exception"))) << e.what();
        }
    }
}

// A database file cut short while it is open fails the next read of a page beyond its end: told
// as a failed read of the file, not as a failed open.
TEST_F(IBDatabaseTest, DataBaseCutShortWhileOpenIsToldAsAFailedRead) {
    // The scope starts before the file shrinks, so the attachment was made on the whole file and
    // the first failure happens on a read.
    TIBTransactionScope scope(FTR);
    // The header and the first pages stay; the pages of the tables are gone.
    ASSERT_TRUE(QFile::resize(FTestDB.FileName(), 4 * 8192));
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_PARAM"));
    try {
        q.Open();
        FAIL() << "read a table of a file cut short";
    } catch (const EIBError& e) {
        // The kind is iekFileError, not iekFileNotFound or iekNoAccess, because the engine
        // reported isc_io_read_err.
        EXPECT_EQ(IBErrorKind(e), iekFileError);
        EXPECT_TRUE(e.HasIBErrorCode(isc_io_read_err)) << e.what();
        EXPECT_EQ(e.FileName(), FTestDB.FileName());
        // The engine names the failed operation in quotes, and the user message below follows from
        // that word.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"read\""))) << e.what();
        EXPECT_EQ(e.UserMessage(),
                  QStringLiteral("Не удалось прочитать файл «%1»: ошибка чтения или записи.\n"
                                 "Проверьте, доступен ли диск с этим файлом, и повторите "
                                 "действие.")
                      .arg(FTestDB.FileName()))
            << e.UserMessage().toStdString();
    }
}

// A failed prepare keeps the engine's message and its SQLCODE; -204 is the engine's code for an
// unknown object.
TEST_F(IBDatabaseTest, EngineErrorBecomesEIBErrorWithItsMessage) {
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("SELECT ID FROM NO_SUCH_TABLE"));
    try {
        q.Open();
        FAIL() << "opened a query on a missing table";
    } catch (const EIBError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Table unknown"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
        EXPECT_EQ(e.SQLCode(), -204);
    }
    // The transaction is still usable after a failed statement.
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM SYS_VAR"));
    q.Open();
    // SYS_VAR has rows in a fresh database, so the count is above 0.
    EXPECT_GT(q.Fields(0).AsInteger(), 0);
}

// Neither StartTransaction nor a scope ran, so Open has no active transaction and throws.
TEST_F(IBDatabaseTest, QueryNeedsAnActiveTransaction) {
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_THROW(q.Open(), EIBError);
}

// Parameter names match without regard to case and may repeat in one statement.
TEST_F(IBDatabaseTest, NamedParametersRepeatAndTakeNull) {
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM SYS_VAR WHERE S_PARAM = :NAME OR "
                            "S_PARAM = UPPER(:name) OR V_INTEGER = :VAL"));
    // :NAME and :name are one parameter, so two in all: NAME and VAL.
    EXPECT_EQ(q.ParamCount(), 2);
    // One value serves both places where the name occurs.
    q.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("dbid"));
    q.ParamByName(QStringLiteral("VAL")).SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 2); // DBID by the upper-cased name, MINORVERSION = 2
    // Clear makes VAL NULL. V_INTEGER = NULL is never true, so only the row matched by name is
    // left and the count is 1.
    q.ParamByName(QStringLiteral("VAL")).Clear();
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
    // An unknown name throws; no parameter is made up for it.
    EXPECT_THROW(q.ParamByName(QStringLiteral("NOPE")), EIBError);

    // ':' inside literals and comments is no parameter.
    q.SetSQL(QStringLiteral("SELECT ':X' /* :Y */ FROM RDB$DATABASE -- :Z\n WHERE 1 = :ONE"));
    // Only :ONE is counted. ':X' is inside a string literal, :Y inside a block comment, and :Z
    // inside a line comment that runs to the "\n".
    EXPECT_EQ(q.ParamCount(), 1);
    q.ParamByName(QStringLiteral("ONE")).SetAsInteger(1);
    q.Open();
    // The literal comes back as it is written, colon included.
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral(":X"));
}

// Every character of the name has a place in Windows-1251: ё, «», № and the dash among them.
TEST_F(IBDatabaseTest, CyrillicRoundTripAndUpcase) {
    const QString name = QStringLiteral("ёжик в тумане: Щука, «Ъ» № 5 — ЁЁ");
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    // After ExecSQL the procedure's output row is read through FieldByName, here O_ID.
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_MAKER (:I_S_NAME, NULL, NULL, 0, NULL)"));
    q.ParamByName(QStringLiteral("I_S_NAME")).SetAsString(name);
    q.ExecSQL();
    const qint64 id = q.FieldByName(QStringLiteral("O_ID")).AsInt64();

    q.SetSQL(QStringLiteral("SELECT S_NAME, UPCASE(S_NAME) AS UP FROM T_MAKER "
                            "WHERE ID = :VAR_ID AND UPCASE(S_NAME) LIKE :P ESCAPE '/'"));
    q.ParamByName(QStringLiteral("VAR_ID")).SetAsInt64(id);
    // "%" stands for any run of characters; the escape '/' never occurs in this pattern.
    q.ParamByName(QStringLiteral("P")).SetAsString(QStringLiteral("ЁЖИК%ЩУКА%"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName(QStringLiteral("s_name")).AsString(), name);
    // UPCASE must agree with Qt's toUpper for the whole string, ё to Ё included.
    EXPECT_EQ(q.FieldByName(QStringLiteral("UP")).AsString(), name.toUpper());
    // Exactly one row matches the new key.
    q.Next();
    EXPECT_TRUE(q.Eof());
}

// A character with no Windows-1251 code is refused when the value is set, before any statement
// runs.
TEST_F(IBDatabaseTest, CharacterOutsideWin1251IsAClearError) {
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_MAKER (:I_S_NAME, NULL, NULL, 0, NULL)"));
    try {
        // "日" is outside Windows-1251, so SetAsString throws EConvertError.
        q.ParamByName(QStringLiteral("I_S_NAME")).SetAsString(QStringLiteral("Фирма 日本"));
        FAIL() << "a Japanese character was accepted";
    } catch (const EConvertError& e) {
        // The message names the first character that failed in «», the whole value, and the
        // character set.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("«日»"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Фирма 日本"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Windows-1251"))) << e.what();
    }
}

// The procedure's output row stays readable after the transaction that ran it is committed.
TEST_F(IBDatabaseTest, ProcedureOutputRowIsTheCurrentRowAfterCommit) {
    TIBQuery q(&FDB, &FTR);
    // The transaction is started directly and not through a scope, so that Commit is called
    // explicitly just below.
    FTR.StartTransaction();
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_UNIT (:I_S_PREFIX, NULL, NULL, NULL, "
                            ":I_V_FACTOR, 0, :I_C_TIMESTAMP)"));
    q.ParamByName(QStringLiteral("I_S_PREFIX")).SetAsString(QStringLiteral("кОм"));
    q.ParamByName(QStringLiteral("I_V_FACTOR")).SetAsDouble(1000);
    // The value set here is compared with C_TIMESTAMP once the row is read back.
    q.ParamByName(QStringLiteral("I_C_TIMESTAMP")).SetAsDateTime(EncodeDateTime(2026, 3, 1, 12));
    q.ExecSQL();
    FTR.Commit();
    EXPECT_FALSE(q.Eof());
    // The procedure fills O_DBID with the test database's own id.
    EXPECT_EQ(q.FieldByName(QStringLiteral("O_DBID")).AsInteger(), 1011);
    const int id = q.FieldByName(QStringLiteral("O_ID")).AsInteger();
    EXPECT_GT(id, 0);

    FTR.StartTransaction();
    // The key is the pair DBID and ID, so DBID 1011 is fixed in the text and ID is bound.
    q.SetSQL(QStringLiteral("SELECT S_PREFIX, V_FACTOR, C_TIMESTAMP, U_TIMESTAMP FROM T_UNIT "
                            "WHERE DBID = 1011 AND ID = :ID"));
    q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsString(), QStringLiteral("кОм"));
    EXPECT_DOUBLE_EQ(q.Fields(1).AsDouble(), 1000);
    EXPECT_DOUBLE_EQ(q.Fields(2).AsDateTime(), EncodeDateTime(2026, 3, 1, 12));
    // The insert sets no U_TIMESTAMP, so it reads back as NULL.
    EXPECT_TRUE(q.Fields(3).IsNull());
    FTR.Commit();
    EXPECT_FALSE(q.Active()); // a commit closes the open queries of its transaction
}

// Each insert procedure takes exactly the inputs the windows pass it and returns a new key.
TEST_F(IBDatabaseTest, EveryInsertProcedureReturnsANewKey) {
    // hasDBId tells whether the procedure returns O_DBID besides O_ID.
    struct TCase {
        const char* table;
        const char* call;
        bool hasDBId;
    };
    const TCase cases[] = {
        {"T_CLASS", "INSERT_CLASS (NULL, NULL, 'Класс', NULL, -1, 0, CURRENT_TIMESTAMP)", true},
        {"T_CASE", "INSERT_CASE ('DIP-8', NULL, 8, 1, NULL, NULL, NULL, 0, CURRENT_TIMESTAMP)",
         true},
        {"T_MAKER", "INSERT_MAKER ('Фирма', NULL, NULL, 0, CURRENT_TIMESTAMP)", true},
        {"T_UNIT", "INSERT_UNIT ('В', NULL, NULL, NULL, 1, 0, CURRENT_TIMESTAMP)", true},
        {"T_BASE_PARAM",
         "INSERT_BASE_PARAM (1011, 1, NULL, NULL, 'U', NULL, 0, NULL, 0, CURRENT_TIMESTAMP)", true},
        {"T_ELEMENT_TYPE",
         "INSERT_ELEMENT_TYPE (1011, 1, NULL, NULL, NULL, NULL, 'КТ315', NULL, NULL, NULL, NULL, "
         "0, "
         "CURRENT_TIMESTAMP)",
         true},
        {"T_PARAM",
         "INSERT_PARAM (1011, 1, NULL, NULL, NULL, NULL, 'Uкэ', NULL, 1, 2, 3, NULL, NULL, NULL, "
         "NULL, 0, CURRENT_TIMESTAMP)",
         true},
        {"T_PIN", "INSERT_PIN (1011, 1, 1, 'Э', NULL, 0, 0, CURRENT_TIMESTAMP)", true},
        {"T_ELEMENT_ANALOG",
         "INSERT_ELEMENT_ANALOG (1011, 1, 1011, 2, 1, 1, 1, 1, NULL, 0, CURRENT_TIMESTAMP)", true},
        {"T_SUPPLIER",
         "INSERT_SUPPLIER ('Поставщик', NULL, NULL, NULL, NULL, 0, CURRENT_TIMESTAMP)", false},
        {"T_ELEMENT_SUPPLIER",
         "INSERT_ELEMENT_SUPPLIER (1011, 1, 1, 2.5, NULL, 0, CURRENT_TIMESTAMP)", false},
        {"T_STORAGE", "INSERT_STORAGE (NULL, 'Шкаф', NULL, NULL, -1, 0, CURRENT_TIMESTAMP)", false},
        {"T_ELEMENT_AVAIL",
         "INSERT_ELEMENT_AVAIL (NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'Резистор', 10, NULL, "
         "NULL, NULL, NULL, NULL, 0, CURRENT_TIMESTAMP)",
         false},
        {"T_PROJECT",
         "INSERT_PROJECT ('Проект', NULL, 1, 0, NULL, NULL, NULL, 1, -1, 0, CURRENT_TIMESTAMP)",
         false},
        {"T_PROJECT_ITEM",
         "INSERT_PROJECT_ITEM (1, NULL, NULL, NULL, 2, NULL, 0, CURRENT_TIMESTAMP)", false},
        {"T_NOTE", "INSERT_NOTE (3, 'Заметка', 0, CURRENT_TIMESTAMP)", false},
        {"T_PSP", "INSERT_PSP (1011, 1, 'Профиль', 0)", false},
    };
    // Keeps the list at seventeen calls, so a dropped entry fails here and not silently.
    EXPECT_EQ(std::size(cases), 17u);
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.call);
        // The calls are UTF-8 literals with Cyrillic text, so they are decoded as UTF-8.
        q.SetSQL(QStringLiteral("EXECUTE PROCEDURE ") + QString::fromUtf8(c.call));
        q.ExecSQL();
        const qint64 first = q.FieldByName(QStringLiteral("O_ID")).AsInt64();
        // FindField returns nullptr for a missing column, whereas FieldByName throws, as
        // ColumnTypesReadAsTheirValues shows.
        EXPECT_EQ(q.FindField(QStringLiteral("O_DBID")) != nullptr, c.hasDBId);
        if (c.hasDBId) {
            EXPECT_EQ(q.FieldByName(QStringLiteral("O_DBID")).AsInt64(), 1011);
        }
        // A second run of the same call must produce a second row under a new key.
        q.ExecSQL();
        const qint64 second = q.FieldByName(QStringLiteral("O_ID")).AsInt64();
        EXPECT_GT(first, 0);
        EXPECT_NE(first, second);

        // Both keys must be present in the procedure's table, so the count is 2.
        q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID IN (:A, :B)")
                     .arg(QString::fromLatin1(c.table)));
        q.ParamByName(QStringLiteral("A")).SetAsInt64(first);
        q.ParamByName(QStringLiteral("B")).SetAsInt64(second);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), 2);
    }
    // The whole list runs in one transaction and is committed only at the end.
    scope.Commit();
}

TEST_F(IBDatabaseTest, RowsInsertedWithoutAnIdGetOne) {
    // No ID is given, yet the row must get a key above 0.
    Exec(QStringLiteral("INSERT INTO T_FAVORITES (OBJ_TYPE, OBJ_DBID, OBJ_ID, S_TEXT, V_RATING) "
                        "VALUES (7, 1011, 5, 'x', 0)"));
    // ID is given as NULL explicitly, and it must still be filled.
    Exec(QStringLiteral("INSERT INTO T_ELEMENT_SUPPLIER (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                        "SUPPLIERID) VALUES (NULL, 1, 1, 1)"));
    // UPDATE OR INSERT matching S_PARAM: the first statement inserts the row and the second
    // updates it to 5, so there is one row.
    Exec(QStringLiteral("UPDATE OR INSERT INTO CFG_LOCAL (S_PARAM, V_INTEGER) VALUES ('EASSID', 4) "
                        "MATCHING (S_PARAM)"));
    Exec(QStringLiteral("UPDATE OR INSERT INTO CFG_LOCAL (S_PARAM, V_INTEGER) VALUES ('EASSID', 5) "
                        "MATCHING (S_PARAM)"));
    EXPECT_EQ(FTestDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_FAVORITES WHERE ID > 0")), 1);
    EXPECT_EQ(
        FTestDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_SUPPLIER WHERE ID > 0")), 1);
    EXPECT_EQ(FTestDB.Scalar(QStringLiteral("SELECT V_INTEGER FROM CFG_LOCAL WHERE S_PARAM = "
                                            "'EASSID'")),
              5);
}

// 200000 bytes is over three times the 65535 bytes one blob segment can hold, so the value is
// written and read in several pieces.
TEST_F(IBDatabaseTest, BinaryBlobOf200000BytesRoundTrips) {
    QByteArray picture(200000, '\0');
    // The pattern includes zero bytes: i = 0 gives 0, i = 1 gives 7, and i = 256 gives (1792 + 1)
    // & 0xFF = 1.
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_CASE ('TO-220', NULL, 3, 1, :I_B_IMAGE, "
                            "NULL, NULL, 0, NULL)"));
    q.ParamByName(QStringLiteral("I_B_IMAGE")).SetAsBytes(picture);
    q.ExecSQL();
    const qint64 id = q.FieldByName(QStringLiteral("O_ID")).AsInt64();
    // A second case with a NULL image, to read a NULL blob after the real one.
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_CASE ('SOT-23', NULL, 3, 2, NULL, NULL, "
                            "NULL, 0, NULL)"));
    q.ExecSQL();

    // Ordered by ID, so the row with the picture comes first if keys are given in rising order.
    q.SetSQL(QStringLiteral("SELECT ID, B_IMAGE FROM T_CASE ORDER BY ID"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsInt64(), id);
    EXPECT_TRUE(q.Fields(1).IsBlob());
    EXPECT_EQ(q.Fields(1).AsBytes(), picture);
    q.Next();
    ASSERT_FALSE(q.Eof());
    // A NULL blob reads as IsNull and gives an empty byte array, not an error.
    EXPECT_TRUE(q.Fields(1).IsNull());
    EXPECT_TRUE(q.Fields(1).AsBytes().isEmpty());
}

TEST_F(IBDatabaseTest, TextBlobHoldsLongCyrillicText) {
    // 9000 numbered lines ending in "\r\n" make a long Cyrillic text whose line ends must survive
    // the round trip.
    QString text;
    for (int i = 0; i < 9000; ++i)
        text += QStringLiteral("Строка %1\r\n").arg(i);
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("EXECUTE PROCEDURE INSERT_PROJECT ('П', :D, 1, 0, NULL, NULL, NULL, "
                            "1, -1, 0, NULL)"));
    // The text goes to a text blob parameter through the same SetAsString used for VARCHAR.
    q.ParamByName(QStringLiteral("D")).SetAsString(text);
    q.ExecSQL();
    // The first row of the result is the one inserted just above.
    q.SetSQL(QStringLiteral("SELECT S_DESCRIPTION FROM T_PROJECT"));
    q.Open();
    EXPECT_TRUE(q.Fields(0).IsTextBlob());
    EXPECT_EQ(q.Fields(0).AsString(), text);
    // Value gives the same string as AsString for a text blob.
    EXPECT_EQ(q.Fields(0).Value().toString(), text);
}

// Numbers read as numbers whatever their SQL type; NULLs read as 0 and empty values.
TEST_F(IBDatabaseTest, ColumnTypesReadAsTheirValues) {
    // The values test conversion edge cases: a negative fraction, a tiny and a huge double, NULL
    // in UPID, and a timestamp with 250 milliseconds.
    Exec(QStringLiteral(
        "INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, S_NAME, V_MINVAL, "
        "V_TYPEVAL, V_MAXVAL, V_BOOLVAL, UPID, V_FLAG, C_TIMESTAMP) VALUES (1011, 1, 1011, 1, "
        "'Емкость', -1.5, 0.000001, 1e20, 1, NULL, 12, '2026-12-10 08:30:15.250')"));
    // 65536 is beyond 16 bits, so V_CV_PTTPRM must keep a wider integer.
    Exec(QStringLiteral("INSERT INTO T_CASE (DBID, ID, S_TYPENAME, V_PINCOUNT, V_MOUNTTYPE, "
                        "V_CV_PTTPRM) VALUES (0, 7, 'DIP', 16, 2, 65536)"));
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("SELECT V_MINVAL, V_TYPEVAL, V_MAXVAL, V_BOOLVAL, UPID, V_FLAG, "
                            "C_TIMESTAMP, U_TIMESTAMP, CAST(2.75 AS NUMERIC(15,2)) AS NUM, "
                            "CAST(5000000000 AS BIGINT) AS BIG FROM T_PARAM"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_DOUBLE_EQ(q.FieldByName("V_MINVAL").AsDouble(), -1.5);
    EXPECT_EQ(q.FieldByName("V_MINVAL").AsInteger(), -2); // rounded, never a silent zero
    EXPECT_DOUBLE_EQ(q.FieldByName("V_TYPEVAL").AsDouble(), 0.000001);
    EXPECT_DOUBLE_EQ(q.FieldByName("V_MAXVAL").AsDouble(), 1e20);
    EXPECT_EQ(q.FieldByName("V_BOOLVAL").AsInteger(), 1);
    // An integer column reads as an Int QVariant, not as a double.
    EXPECT_EQ(q.FieldByName("V_BOOLVAL").Value().typeId(), QMetaType::Int);
    EXPECT_TRUE(q.FieldByName("UPID").IsNull());
    // A NULL reads as an empty string and an invalid QVariant.
    EXPECT_EQ(q.FieldByName("UPID").AsString(), QString());
    EXPECT_FALSE(q.FieldByName("UPID").Value().isValid());
    // An integer column read with AsDouble gives its value, here 12.0.
    EXPECT_EQ(q.FieldByName("V_FLAG").AsDouble(), 12.0);
    EXPECT_DOUBLE_EQ(q.FieldByName("C_TIMESTAMP").AsDateTime(),
                     EncodeDateTime(2026, 12, 10, 8, 30, 15, 250));
    EXPECT_EQ(q.FieldByName("C_TIMESTAMP").Value().toDateTime(),
              QDateTime(QDate(2026, 12, 10), QTime(8, 30, 15, 250)));
    // A NULL timestamp reads as 0.0, the zero of the TDateTime number.
    EXPECT_EQ(q.FieldByName("U_TIMESTAMP").AsDateTime(), 0.0);
    EXPECT_DOUBLE_EQ(q.FieldByName("NUM").AsDouble(), 2.75);
    // NUMERIC(15,2) keeps its scale in text form: "2.75".
    EXPECT_EQ(q.FieldByName("NUM").AsString(), QStringLiteral("2.75"));
    EXPECT_EQ(q.FieldByName("BIG").AsInt64(), 5000000000LL);
    // BIGINT reads as LongLong, and 5000000000 is past the range of 32 bits.
    EXPECT_EQ(q.FieldByName("BIG").Value().typeId(), QMetaType::LongLong);

    q.SetSQL(QStringLiteral("SELECT V_PINCOUNT, V_MOUNTTYPE, V_CV_PTTPRM, S_TYPENAME FROM T_CASE"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsInteger(), 16);
    EXPECT_EQ(q.Fields(1).AsInteger(), 2);
    EXPECT_EQ(q.Fields(2).AsInt64(), 65536);
    EXPECT_EQ(q.Fields(3).AsString(), QStringLiteral("DIP"));
    // The text "DIP" is not a number, so AsInteger throws instead of giving 0.
    EXPECT_THROW(q.Fields(3).AsInteger(), EConvertError);
    EXPECT_THROW(q.FieldByName(QStringLiteral("NOPE")), EIBError);
}

// Each parameter is set a different way: typed setters, SetValue with QVariants of several types,
// a string for a numeric column, and an invalid QVariant.
TEST_F(IBDatabaseTest, ValuesOfEveryKindTravelAsParameters) {
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral(
        "INSERT INTO T_ELEMENT_AVAIL (ID, STORAGEID, S_TYPENAME, V_COUNT_FLOAT, V_NEED_FLOAT, "
        "V_NOMINAL, V_FLAG, C_TIMESTAMP) VALUES (:ID, :S, :N, :C, :NEED, :NOM, :F, :T)"));
    q.ParamByName("ID").SetAsInt64(10);
    // An unsigned QVariant is accepted for an integer column and reads back as 7.
    q.ParamByName("S").SetValue(QVariant(7u));
    q.ParamByName("N").SetValue(QVariant(QStringLiteral("Диод")));
    q.ParamByName("C").SetValue(QVariant(2.5));
    // An invalid QVariant binds NULL, which is checked on the read below.
    q.ParamByName("NEED").SetValue(QVariant());
    q.ParamByName("NOM").SetAsString(QStringLiteral("47")); // the engine converts the text
    // true is stored as 1.
    q.ParamByName("F").SetAsBoolean(true);
    q.ParamByName("T").SetValue(QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))));
    q.ExecSQL();
    // One row inserted, so RowsAffected is 1.
    EXPECT_EQ(q.RowsAffected(), 1);

    q.SetSQL(QStringLiteral("SELECT STORAGEID, S_TYPENAME, V_COUNT_FLOAT, V_NEED_FLOAT, "
                            "V_NOMINAL, V_FLAG, C_TIMESTAMP FROM T_ELEMENT_AVAIL WHERE ID = 10"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields(0).AsInteger(), 7);
    EXPECT_EQ(q.Fields(1).AsString(), QStringLiteral("Диод"));
    EXPECT_DOUBLE_EQ(q.Fields(2).AsDouble(), 2.5);
    EXPECT_TRUE(q.Fields(3).IsNull());
    EXPECT_DOUBLE_EQ(q.Fields(4).AsDouble(), 47);
    EXPECT_EQ(q.Fields(5).AsInteger(), 1);
    EXPECT_EQ(q.Fields(6).Value().toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
}

// Keys use all 32 bits in INTEGER columns: each is stored as the INTEGER of its bits, found again
// under the same key and sorted as unsigned numbers.
TEST_F(IBDatabaseTest, KeysOfAll32BitsRoundTripThroughIntegerColumns) {
    // Stored is the signed INTEGER with the key's bits. For example, 3000000000 - 4294967296 =
    // -1294967296. 0x80000000 is written as -0x7FFFFFFF - 1 because that value has no positive int
    // literal.
    const struct {
        quint32 Key;
        qint32 Stored;
    } cases[] = {{0, 0},
                 {1, 1},
                 {0x7FFFFFFFu, 0x7FFFFFFF},
                 {0x80000000u, -0x7FFFFFFF - 1},
                 {3000000000u, -1294967296},
                 {0xFFFFFFFFu, -1}};
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    // The same statement is reused for every key with new parameter values.
    q.SetSQL(
        QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, V_FLAG) VALUES (:D, :I, :N, 0)"));
    for (const auto& c : cases) {
        // The key serves as both DBID and ID, so both columns of the pair are tested.
        q.ParamByName("D").SetAsKey(c.Key);
        q.ParamByName("I").SetAsKey(c.Key);
        q.ParamByName("N").SetAsString(QString::number(c.Key));
        q.ExecSQL();
    }
    // STORED shows the signed number the column holds. WIDE is the unsigned number as a BIGINT;
    // for example, -1 ANDed with 4294967295 gives 4294967295.
    q.SetSQL(QStringLiteral("SELECT DBID, ID, CAST(DBID AS BIGINT) AS STORED, BIN_AND(DBID, "
                            "4294967295) AS WIDE FROM T_MAKER WHERE DBID = :D AND ID = :I"));
    for (const auto& c : cases) {
        q.ParamByName("D").SetAsKey(c.Key);
        q.ParamByName("I").SetAsKey(c.Key);
        q.Open();
        ASSERT_FALSE(q.Eof()) << c.Key;
        EXPECT_EQ(q.FieldByName("DBID").AsKey(), c.Key);
        EXPECT_EQ(q.FieldByName("ID").AsKey(), c.Key);
        EXPECT_EQ(q.FieldByName("STORED").AsInt64(), c.Stored);
        // A wider column holding the unsigned number reads as the same key.
        EXPECT_EQ(q.FieldByName("WIDE").AsKey(), c.Key);
        // The cursor is closed before the next case binds new values.
        q.Close();
        // KeyToSQLText writes the signed INTEGER text, so 0xFFFFFFFF becomes "-1" in SQL.
        EXPECT_EQ(KeyToSQLText(c.Key), QString::number(c.Stored));
    }
    // KeySortSQL wraps the column so that the order is unsigned; a plain ORDER BY ID would put
    // 0x80000000 and above, stored as negatives, first.
    q.SetSQL(QStringLiteral("SELECT ID FROM T_MAKER ORDER BY ") + KeySortSQL(QStringLiteral("ID")));
    QList<quint32> order;
    for (q.Open(); !q.Eof(); q.Next())
        order << q.Fields(0).AsKey();
    EXPECT_EQ(order, (QList<quint32>{0, 1, 0x7FFFFFFFu, 0x80000000u, 3000000000u, 0xFFFFFFFFu}));

    // A NULL key reads as 0; a number no key can be is an error, never cut to 32 bits.
    q.SetSQL(QStringLiteral("SELECT CAST(NULL AS INTEGER), CAST(4294967296 AS BIGINT), "
                            "CAST(-2147483649 AS BIGINT) FROM RDB$DATABASE"));
    // 4294967296 is 2^32 and -2147483649 is one below the INTEGER range. No 32-bit key fits
    // either, so both throw.
    q.Open();
    EXPECT_EQ(q.Fields(0).AsKey(), 0u);
    EXPECT_THROW(q.Fields(1).AsKey(), EConvertError);
    EXPECT_THROW(q.Fields(2).AsKey(), EConvertError);
}

// RowsAffected reports the engine's count for UPDATE and DELETE statements.
TEST_F(IBDatabaseTest, RowsAffectedCountsUpdatedRows) {
    TIBTransactionScope scope(FTR);
    TIBQuery q(&FDB, &FTR);
    q.SetSQL(QStringLiteral("UPDATE SYS_VAR SET V_FLOAT = 1 WHERE S_PARAM LIKE '%VERSION'"));
    q.ExecSQL();
    // A fresh database has three SYS_VAR rows whose name ends in VERSION.
    EXPECT_EQ(q.RowsAffected(), 3);
    q.SetSQL(QStringLiteral("DELETE FROM T_NOTE"));
    q.ExecSQL();
    // T_NOTE is empty, so the DELETE reports 0.
    EXPECT_EQ(q.RowsAffected(), 0);
}

// FTR and other share FDB's attachment but see each other's work only after a commit.
TEST_F(IBDatabaseTest, TwoTransactionsOnOneAttachmentAreIsolated) {
    TIBTransaction other(&FDB);
    TIBQuery writer(&FDB, &FTR);
    TIBQuery reader(&FDB, &other);
    // Both transactions are started before the insert, so other already exists while the row is
    // written.
    FTR.StartTransaction();
    other.StartTransaction();

    writer.SetSQL(QStringLiteral("INSERT INTO T_NOTE (ID, S_TEXT) VALUES (1, 'новое')"));
    writer.ExecSQL();
    reader.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_NOTE"));
    reader.Open();
    EXPECT_EQ(reader.Fields(0).AsInteger(), 0); // not committed yet
    FTR.Commit();
    // Reopening in the same run of other sees the committed row, so other reads committed rows and
    // not a snapshot taken at its start.
    reader.Open();
    EXPECT_EQ(reader.Fields(0).AsInteger(), 1);
    other.Commit();

    // An update conflict fails at once instead of waiting for the other transaction.
    FTR.StartTransaction();
    other.StartTransaction();
    writer.SetSQL(QStringLiteral("UPDATE T_NOTE SET S_TEXT = 'первое' WHERE ID = 1"));
    // writer now holds an uncommitted change to row 1.
    writer.ExecSQL();
    reader.SetSQL(QStringLiteral("UPDATE T_NOTE SET S_TEXT = 'второе' WHERE ID = 1"));
    // The second writer of the same row throws while the first is still open.
    EXPECT_THROW(reader.ExecSQL(), EIBError);
    // Only FTR's change survives, so the committed text is the first one.
    other.Rollback();
    FTR.Commit();
    EXPECT_EQ(FTestDB.Scalar(QStringLiteral("SELECT S_TEXT FROM T_NOTE")),
              QStringLiteral("первое"));
}

// A scope ended by an exception rolls back, and InTransaction is false afterwards.
TEST_F(IBDatabaseTest, RollbackDiscardsAndScopeRollsBackOnException) {
    try {
        // The scope lives inside the try, so the throw at the second insert unwinds it before the
        // catch runs.
        TIBTransactionScope scope(FTR);
        TIBQuery q(&FDB, &FTR);
        q.SetSQL(QStringLiteral("INSERT INTO T_NOTE (ID, S_TEXT) VALUES (1, 'x')"));
        q.ExecSQL();
        q.SetSQL(QStringLiteral("INSERT INTO T_NOTE (ID, S_TEXT) VALUES (1, 'x')"));
        q.ExecSQL(); // primary key violation
        scope.Commit();
        FAIL() << "a duplicate key was accepted";
    } catch (const EIBError& e) {
        // The engine's text for the broken primary key stays the message.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.what();
    }
    EXPECT_FALSE(FTR.InTransaction());
    // The first insert succeeded, yet no row is left, so the scope undid it.
    EXPECT_EQ(FTestDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_NOTE")), 0);
}

// The query outlives its transaction and database and must be left inert rather than dangling.
TEST_F(IBDatabaseTest, ObjectsOutlivingEachOtherStaySafe) {
    auto db = std::make_unique<TIBDatabase>();
    db->SetDatabaseName(FTestDB.FileName());
    db->Open();
    auto tr = std::make_unique<TIBTransaction>(db.get());
    TIBQuery q(db.get(), tr.get());
    tr->StartTransaction();
    q.SetSQL(QStringLiteral("SELECT S_PARAM FROM SYS_VAR"));
    q.Open();
    EXPECT_FALSE(q.Eof());
    db->Close(); // rolls back the transaction and frees the statement
    EXPECT_FALSE(tr->InTransaction());
    EXPECT_FALSE(q.Active());
    // The transaction and the database are destroyed while q lives; afterwards q's pointers read
    // as nullptr.
    tr.reset();
    db.reset();
    EXPECT_EQ(q.Database(), nullptr);
    EXPECT_EQ(q.Transaction(), nullptr);
    // With no database left, Open throws EIBError.
    EXPECT_THROW(q.Open(), EIBError);
}

namespace {

// The engine's long calls that reach the runner, in their order.
std::vector<TIBEngineCall> gEngineCalls;

// Records the engine's long calls while it lives and runs them as the default runner does.
class TRecordedEngineCalls {
public:
    // The list is cleared first, so each test sees only the calls made while its recorder lives.
    TRecordedEngineCalls() {
        gEngineCalls.clear();
        // The work runs at once on the thread that asked for it, with its kind recorded first.
        // Calls the library hands to a thread of its own never pass this runner.
        SetIBEngineCallRunner([](TIBEngineCall AKind, const std::function<void()>& AWork) {
            gEngineCalls.push_back(AKind);
            AWork();
        });
    }
    // nullptr puts back the default runner, so later tests are not recorded.
    ~TRecordedEngineCalls() { SetIBEngineCallRunner(nullptr); }
    // A copy would reset the runner in its own destructor, while the original still expects to
    // record.
    TRecordedEngineCalls(const TRecordedEngineCalls&) = delete;
    TRecordedEngineCalls& operator=(const TRecordedEngineCalls&) = delete;
};

// The units of measure the connection's next read sees.
int CountUnits(TIBDatabase& ADataBase) {
    // A transaction of its own, so the count does not depend on whether FTR is running or what it
    // has written.
    TIBTransaction reader(&ADataBase);
    TIBQuery q(&ADataBase, &reader);
    q.SetSQL(QStringLiteral("SELECT COUNT(*) FROM T_UNIT"));
    // The scope is committed after the read, so each call leaves no transaction open.
    TIBTransactionScope scope(reader);
    q.Open();
    const int count = q.Fields(0).AsInteger();
    scope.Commit();
    return count;
}

} // namespace

// Rolling back a large transaction with nested scopes. The caller makes no long engine call for
// it, and the next read sees none of the rows.
TEST_F(IBDatabaseTest, RollbackLeavesTheEngineWorkingAndTheNextCallSeesNoneOfItsRows) {
    const TRecordedEngineCalls calls;
    // The count before the inserts. The rows of a fresh T_UNIT are not assumed to be none.
    const int before = CountUnits(FDB);
    {
        TIBTransactionScope owner(FTR);
        // 2000 rows, enough that the rollback has real work to undo.
        for (int id = 1; id <= 2000; ++id)
            InsertTestUnit(FDB, FTR, id);
        // A nested scope that fails undoes its own work only, one that commits keeps it in the
        // owner's transaction.
        try {
            TIBTransactionScope nested(FTR);
            InsertTestUnit(FDB, FTR, 3000);
            // The duplicate key throws, and the nested scope's destructor undoes 3000 but not the
            // owner's rows.
            InsertTestUnit(FDB, FTR, 1); // the owner wrote this key already
            nested.Commit();
            FAIL() << "a duplicate key was accepted";
        } catch (const EIBError&) {
        }
        {
            TIBTransactionScope nested(FTR);
            // A nested scope that commits keeps its row inside the owner's transaction.
            InsertTestUnit(FDB, FTR, 4000);
            nested.Commit();
        }
        TIBQuery q(&FDB, &FTR);
        q.SetSQL(QStringLiteral("SELECT COUNT(*), SUM(IIF(ID = 3000, 1, 0)) FROM T_UNIT"));
        q.Open();
        // before + 2000 + 1: the owner's rows plus 4000, without 3000.
        EXPECT_EQ(q.Fields(0).AsInteger(), before + 2001);
        EXPECT_EQ(q.Fields(1).AsInteger(), 0);
        q.Close();
        // Cleared, so only the calls of the owner's rollback can appear after the block.
        gEngineCalls.clear();
    } // the owner rolls back
    EXPECT_FALSE(FTR.InTransaction());
    // The rollback was handed to a thread of its own: the caller made no long engine call.
    EXPECT_TRUE(gEngineCalls.empty());
    // The next call on the connection comes after it: none of the rows is there.
    EXPECT_EQ(CountUnits(FDB), before);
}

// Closing right after a rollback, three times over, must not spoil the file for the rounds that
// follow.
TEST_F(IBDatabaseTest, ClosingRightAfterARollbackLeavesTheFileWhole) {
    const TRecordedEngineCalls calls;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        FTR.StartTransaction();
        // 3000 rows per round, so each rollback has real work to undo.
        for (int id = 1; id <= 3000; ++id)
            InsertTestUnit(FDB, FTR, id);
        FTR.Rollback();
        // Cleared after Rollback, so the record holds only what Close called.
        gEngineCalls.clear();
        FDB.Close();
        ASSERT_FALSE(gEngineCalls.empty());
        // The detach is the last long call of Close, after the rest of its work.
        EXPECT_EQ(gEngineCalls.back(), iecDetach);
        FDB.Open();
        // After the reattach none of the round's rows is there.
        EXPECT_EQ(CountUnits(FDB), 0);
    }
    // After three rounds the file still takes a committed write.
    TIBTransactionScope scope(FTR);
    InsertTestUnit(FDB, FTR, 1);
    scope.Commit();
    EXPECT_EQ(FTestDB.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_UNIT")), 1);
}

namespace {

// A number of the engine read on a connection of its own.
qint64 ScalarOf(TIBDatabase& ADataBase, const QString& ASQL) {
    // Uses a transaction of its own on the given connection, so the caller's FTR is not touched.
    TIBTransaction reader(&ADataBase);
    TIBQuery q(&ADataBase, &reader);
    q.SetSQL(ASQL);
    TIBTransactionScope scope(reader);
    q.Open();
    const qint64 value = q.Fields(0).AsInt64();
    scope.Commit();
    return value;
}

// The failure of the rollback that ended ATransaction's last run, once that rollback is over;
// nullptr when it went through.
std::exception_ptr RollbackFailureOf(TIBDatabase& ADataBase, TIBTransaction& ATransaction) {
    // Set only if the callback reports a failure, so nullptr means the rollback went through.
    std::exception_ptr failure;
    // The callback is registered before the wait, so its report is captured during WaitForEnd.
    ATransaction.TellRollbackFailure([&](const std::exception_ptr& AFailure) { failure = AFailure; });
    // Waits for the rollback handed off by the library, so the result is final when the function
    // returns.
    ADataBase.WaitForEnd();
    return failure;
}

// The number of the active transaction of ATransaction.
qint64 TransactionNumber(TIBDatabase& ADataBase, TIBTransaction& ATransaction) {
    // No scope here: the query runs in the caller's already active transaction and leaves it
    // running.
    TIBQuery q(&ADataBase, &ATransaction);
    q.SetSQL(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"));
    q.Open();
    return q.Fields(0).AsInt64();
}

} // namespace

// The engine's rollback runs on a thread of its own: the test's database makes every rollback of
// a transaction that asks for it wait in the engine until a gate opens (a trigger on the
// rollback, which spins for at most 40 seconds), and Rollback returns while it waits; the gate is
// opened only after that, from a second connection. On the caller's thread, Rollback would return
// only when the rollback had ended.
TEST_F(IBDatabaseTest, TheRollbackRunsBesideTheCaller) {
    // The gate is added to the test file before FDB reattaches.
    FTestDB.AddSlowRollbackGate();
    // FDB reattaches, so its connection is made after the gate was added.
    FDB.Close();
    FDB.Open();
    TIBDatabase other;
    other.SetDatabaseName(FTestDB.FileName());
    // A second attachment reads the counters and opens the gate while FDB's rollback waits.
    other.Open();
    // GEN_ID with increment 0 reads the generator without changing it.
    const QString rolledBack = QStringLiteral("SELECT GEN_ID(TEST_ROLLED_BACK, 0) FROM RDB$DATABASE");

    FTR.StartTransaction();
    InsertTestUnit(FDB, FTR, 1);
    TIBQuery slow(&FDB, &FTR);
    // This request marks FTR's transaction as one whose rollback waits at the gate.
    slow.SetSQL(TTestDataBase::SlowRollbackRequest());
    slow.Open();
    slow.Close();
    FTR.Rollback();
    // Rollback has returned while the engine's rollback waits at the gate.
    EXPECT_EQ(ScalarOf(other, rolledBack), 0);
    // Generators change outside transactions, so incrementing TEST_GATE here opens the gate at
    // once for the waiting rollback.
    ScalarOf(other, QStringLiteral("SELECT GEN_ID(TEST_GATE, 1) FROM RDB$DATABASE"));
    // Waits for the rollback to end and expects no failure.
    EXPECT_EQ(RollbackFailureOf(FDB, FTR), nullptr);
    // The generator has moved to 1, so the rollback has run to its end.
    EXPECT_EQ(ScalarOf(other, rolledBack), 1);
    // The row inserted before the rollback is gone.
    EXPECT_EQ(CountUnits(FDB), 0);
}

// A rollback that fails (the disk fails the engine's writes) is told to whoever rolled back, once,
// and to nobody else: the engine shuts the connection down after the failed write, and the next
// call says so, not what the rollback met. The engine keeps the transaction open and none of its
// rows: while the disk fails, closing is refused, the connection stays open, and the refusal names
// the file and the open transactions; once the disk works, closing closes.
TEST_F(IBDatabaseTest, AFailedRollbackIsToldToWhoRolledBackAndKeepsTheConnectionOpen) {
    // The same steps are run with and without the engine's undo log.
    for (const TIBUndoLog undoLog : {iulNone, iulKeep}) {
        SCOPED_TRACE(undoLog == iulNone ? "without an undo log" : "with an undo log");
        FTR.StartTransaction(undoLog);
        for (int id = 1; id <= 3000; ++id)
            InsertTestUnit(FDB, FTR, id);
        std::exception_ptr failure;
        {
            // The fault lives only through Rollback and its wait, so the rollback's writes are the
            // ones that fail.
            const TFileWriteFault fault(FTestDB.FileName());
            FTR.Rollback();
            // Waiting inside the fault's scope keeps the writes failing until the rollback has
            // ended.
            failure = RollbackFailureOf(FDB, FTR);
            // At least one write actually failed, so the failure below comes from the fault.
            EXPECT_GT(TFileWriteFault::Failed(), 0);
        }
        ASSERT_NE(failure, nullptr);
        try {
            std::rethrow_exception(failure);
        } catch (const EIBError& e) {
            // The failure carries EIO from the failed write, and its text starts with the user
            // message for a failed write.
            EXPECT_EQ(e.SystemErrorCode(), EIO) << e.what();
            EXPECT_TRUE(IBErrorText(e).startsWith(QStringLiteral("Не удалось записать файл")))
                << IBErrorText(e).toStdString();
        }
        // The failure is reported only once; asking again gives nullptr.
        EXPECT_EQ(RollbackFailureOf(FDB, FTR), nullptr);
        // No failure here is acceptable too; if CountUnits throws, only the kind is checked.
        try {
            CountUnits(FDB);
        } catch (const EIBError& e) {
            EXPECT_EQ(IBErrorKind(e), iekConnectionLost) << e.what();
        }

        {
            // The disk fails again while closing, so the engine cannot end the open transaction
            // and refuses to close.
            const TFileWriteFault fault(FTestDB.FileName());
            try {
                FDB.Close();
                ADD_FAILURE() << "a database with an open transaction was closed";
            } catch (const EIBError& e) {
                EXPECT_TRUE(e.HasIBErrorCode(isc_open_trans)) << e.what();
                // The text names the file with the platform's native separators.
                EXPECT_EQ(IBErrorText(e),
                          QStringLiteral("База данных «%1» не закрыта: в ней остались открытыми "
                                         "транзакции, изменения которых не удалось отменить. Ни "
                                         "одно из этих изменений база данных не сохранит.\n"
                                         "Проверьте, доступен ли диск с файлом базы данных, и "
                                         "отключитесь от нее снова.")
                              .arg(QDir::toNativeSeparators(FTestDB.FileName())));
            }
            // The refusal leaves FDB attached, so the close can be tried again.
            EXPECT_TRUE(FDB.Connected());
        }
        // With the fault gone, Close succeeds.
        FDB.Close();
        EXPECT_FALSE(FDB.Connected());
        // A fresh attachment finds none of the 3000 rows.
        FDB.Open();
        EXPECT_EQ(CountUnits(FDB), 0);
    }
}

// A failed save is undone by the engine's undo log: its transaction ends committed, and the
// database's oldest interesting transaction moves past it. A transaction without an undo log ends
// dead instead and holds it there until a sweep.
TEST_F(IBDatabaseTest, AFailedSaveLeavesNoDeadTransactionBehind) {
    // The oldest interesting transaction of the database, read from the monitoring table.
    const QString oldest =
        QStringLiteral("SELECT MON$OLDEST_TRANSACTION FROM MON$DATABASE");
    // Run with the undo log first, then without it.
    for (const TIBUndoLog undoLog : {iulKeep, iulNone}) {
        SCOPED_TRACE(undoLog == iulNone ? "without an undo log" : "with an undo log");
        qint64 failed = 0;
        try {
            TIBTransactionScope scope(FTR, undoLog);
            // Read before the inserts, while the scope's transaction is active, to compare with
            // the mark later.
            failed = TransactionNumber(FDB, FTR);
            InsertTestUnit(FDB, FTR, 1);
            // The second insert of key 1 fails, and the scope's destructor rolls back.
            InsertTestUnit(FDB, FTR, 1); // the key is there already
            scope.Commit();
            FAIL() << "a duplicate key was accepted";
        } catch (const EIBError& e) {
            EXPECT_EQ(IBErrorKind(e), iekDuplicate);
        }
        // The handed-off rollback must end without a failure before the mark is read.
        EXPECT_EQ(RollbackFailureOf(FDB, FTR), nullptr);
        // A few transactions later, as the engine moves the mark at a transaction's start.
        for (int i = 0; i < 3; ++i)
            Exec(QStringLiteral("UPDATE SYS_VAR SET V_INTEGER = V_INTEGER WHERE 1 = 0"));
        // With the undo log the mark moves past the failed transaction; without it the mark stays
        // at or below it.
        if (undoLog == iulKeep)
            EXPECT_GT(ScalarOf(FDB, oldest), failed);
        else
            EXPECT_LE(ScalarOf(FDB, oldest), failed);
        // Both ways, none of the rows remains.
        EXPECT_EQ(CountUnits(FDB), 0);
    }
}

// A transaction keeps the engine's undo log unless it is started without one.
TEST_F(IBDatabaseTest, TransactionsKeepAnUndoLogUnlessStartedWithout) {
    // MON$AUTO_UNDO of the running transaction: 1 when it keeps the undo log, 0 when not.
    const QString autoUndo = QStringLiteral("SELECT MON$AUTO_UNDO FROM MON$TRANSACTIONS WHERE "
                                            "MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    for (const TIBUndoLog undoLog : {iulKeep, iulNone}) {
        // The scope passes the option to the transaction it starts.
        TIBTransactionScope scope(FTR, undoLog);
        TIBQuery q(&FDB, &FTR);
        q.SetSQL(autoUndo);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsInteger(), undoLog == iulKeep ? 1 : 0);
        q.Close();
        scope.Commit();
    }
}

// Expects four statements: no ";" inside a comment, a quoted string or a doubled quote ends one,
// SET TERM lines change the terminator and are dropped, and empty statements are dropped.
TEST(SQLScript, SplitsOnTheTerminatorOutsideQuotesAndComments) {
    const QString script = QStringLiteral("/* head; */ CREATE TABLE A (X VARCHAR(5) DEFAULT ';');\n"
                                          "-- a comment; with a terminator\n"
                                          "INSERT INTO A VALUES ('it''s; here');\n"
                                          "SET TERM ^ ;\n"
                                          "CREATE PROCEDURE P AS BEGIN X = 1; END^\n"
                                          "SET TERM ; ^\n"
                                          "SELECT 1 FROM RDB$DATABASE;  ;\n");
    const QStringList statements = SplitSQLScript(script);
    // The statements are the CREATE TABLE, the INSERT, the procedure that ends at "^", and the
    // SELECT; the lone ";" at the end yields nothing.
    ASSERT_EQ(statements.size(), 4);
    // The leading block comment is not part of the first statement.
    EXPECT_EQ(statements[0], QStringLiteral("CREATE TABLE A (X VARCHAR(5) DEFAULT ';')"));
    EXPECT_EQ(statements[1], QStringLiteral("INSERT INTO A VALUES ('it''s; here')"));
    // Inside SET TERM ^ the ";" after X = 1 belongs to the procedure's body.
    EXPECT_EQ(statements[2], QStringLiteral("CREATE PROCEDURE P AS BEGIN X = 1; END"));
    EXPECT_EQ(statements[3], QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

// CreateMainDataBase refuses a path that already exists and leaves the file as it was.
TEST(SQLScript, CreateMainDataBaseRefusesAnExistingFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("main.fdb"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
    f.close();
    // Any exception of the Exception type counts; no kind is checked.
    EXPECT_THROW(CreateMainDataBase(file, 1011, QString()), Exception);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file keeps exactly the bytes written before the call.
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

// The schema's functions and the SYS_VAR rows, on a test database made with id 0.
TEST(SQLScript, FunctionsOfTheSchema) {
    TTestDataBase testDB(0);
    // UPCASE upper-cases ё and Latin letters alike.
    EXPECT_EQ(testDB.Scalar(QStringLiteral("SELECT UPCASE('ёлка ЁЛКА abc') FROM RDB$DATABASE")),
              QStringLiteral("ЁЛКА ЁЛКА ABC"));
    // 12 = 8 + 4 has the bit with value 4 set and 8 does not, so the results are 1 and 0. A NULL
    // value gives 0.
    EXPECT_EQ(testDB.Scalar(QStringLiteral("SELECT UDF_KVF_GETBIT(12, 4) FROM RDB$DATABASE")), 1);
    EXPECT_EQ(testDB.Scalar(QStringLiteral("SELECT UDF_KVF_GETBIT(8, 4) FROM RDB$DATABASE")), 0);
    EXPECT_EQ(testDB.Scalar(QStringLiteral("SELECT UDF_KVF_GETBIT(NULL, 8) FROM RDB$DATABASE")), 0);
    // DBID in SYS_VAR is the id the test database was made with, here 0.
    EXPECT_EQ(testDB.Scalar(QStringLiteral("SELECT V_INTEGER FROM SYS_VAR WHERE S_PARAM = 'DBID'")),
              0);
    EXPECT_EQ(testDB.Scalar(QStringLiteral("SELECT V_STRING FROM SYS_VAR WHERE S_PARAM = "
                                           "'DBDESCRIPTION'")),
              QStringLiteral("Тестовая база"));
}
