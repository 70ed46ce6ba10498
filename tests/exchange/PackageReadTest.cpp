// Reading a package: the user's file is never changed and may be write-protected, the helper
// process that reads a package first is ended at its time limit while the event loop goes on,
// and the values a column of the open database cannot hold.

#include "tests/exchange/ExchangeTestSupport.h"

#include "exchange/KVPackageCheck.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <cfloat>

// The information window's reader, the test run and the import read a package, writable or
// not, and leave it byte for byte as it was, with its time and permissions; the copies they
// read are gone afterwards.
TEST_F(TPackageTest, ReadingLeavesThePackageAsItWasAndAWriteProtectedOneIsRead) {
    TTestDataBase& source = NewDataBase(1011, true);
    Connect(source);
    const QString exported = File(QStringLiteral("exported.fdb"));
    ASSERT_TRUE(Export(exported, {{1011, 3}}));
    const QString temporary = File(QStringLiteral("tmp"));
    TTemporaryFolderScope temporaryScope(temporary);

    const struct {
        const char* Name;
        QFile::Permissions Permissions;
    } cases[] = {
        {"writable", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {"write-protected", QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
    };
    for (const auto& c : cases) {
        const QString package = File(QStringLiteral("%1.fdb").arg(QLatin1String(c.Name)));
        ASSERT_TRUE(QFile::copy(exported, package));
        ASSERT_TRUE(QFile::setPermissions(package, c.Permissions));
        // A time in the past, so that any write would show.
        const QDateTime time = QDateTime::currentDateTime().addDays(-3);
        {
            QFile f(package);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
        QFile f(package);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        const QFile::Permissions permissions = QFileInfo(package).permissions();

        TTestDataBase& target = NewDataBase(1012);
        Connect(target);
        FMonitor.Lines.clear();
        const TKVPackageInfo info =
            ReadPackageInfo(Module().ExchangeIBDatabase, Module().ExchangeIBTransaction, package,
                            QStringLiteral("SYSDBA"), FMonitor);
        EXPECT_EQ(info.piErrorCode, pecNone) << c.Name << FMonitor.Lines.join('\n').toStdString();
        EXPECT_EQ(info.piPackageFile, package);
        EXPECT_EQ(info.piElementTypesCount, 3u) << c.Name;
        EXPECT_TRUE(Import(package, true)) << c.Name << FMonitor.Lines.join('\n').toStdString();
        EXPECT_TRUE(Import(package)) << c.Name << FMonitor.Lines.join('\n').toStdString();
        EXPECT_EQ(CountOf(target.FileName(),
                          QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_TYPE WHERE DBID = 1011")),
                  2)
            << c.Name;

        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << c.Name;
        f.close();
        const QFileInfo after(package);
        EXPECT_EQ(after.lastModified(), time) << c.Name;
        EXPECT_EQ(after.permissions(), permissions) << c.Name;
        EXPECT_FALSE(permissions.testFlag(QFile::WriteOwner) &&
                     !c.Permissions.testFlag(QFile::WriteOwner))
            << c.Name;
    }
    EXPECT_EQ(QDir(temporary).entryList({QStringLiteral("kv-*")},
                                        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList());
}

// A helper that overruns its time limit is killed when the limit is up, and the event loop
// runs (without user input) while the program waits for it.
TEST(TPackageCheckProcess, AHelperThatOverrunsIsEndedAtItsTimeLimit) {
    bool timerFired = false;
    QTimer::singleShot(50, [&timerFired] { timerFired = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    const TKVHelperRun hung =
        RunHelperProcess(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, 500);
    EXPECT_GE(elapsed.elapsed(), 500);
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_TRUE(hung.Started);
    EXPECT_TRUE(hung.TimedOut);
    EXPECT_TRUE(timerFired);

    const TKVHelperRun quick =
        RunHelperProcess(QStringLiteral("/bin/echo"), {QStringLiteral("готово")}, 10000);
    EXPECT_TRUE(quick.Started);
    EXPECT_FALSE(quick.TimedOut);
    EXPECT_FALSE(quick.Crashed);
    EXPECT_EQ(quick.ExitCode, 0);
    EXPECT_EQ(QString::fromUtf8(quick.Output), QStringLiteral("готово\n"));

    const TKVHelperRun missing =
        RunHelperProcess(QStringLiteral("/nonexistent/program"), {}, 10000);
    EXPECT_FALSE(missing.Started);

    // The limit grows with the file; a test may set its own.
    EXPECT_EQ(PackageCheckTimeLimit(0), 10000);
    EXPECT_EQ(PackageCheckTimeLimit(qint64(5) * 1024 * 1024), 15000);
    SetPackageCheckTimeLimit(700);
    EXPECT_EQ(PackageCheckTimeLimit(qint64(5) * 1024 * 1024), 700);
    SetPackageCheckTimeLimit(0);
    EXPECT_EQ(PackageCheckTimeLimit(0), 10000);
}

// A checker that overruns fails the reading as too slow, not as damaged, whatever the file: here
// the time limit is shorter than any check can take. A check that ran to its end is not run
// again for the same bytes, under any name; an overrun is not remembered.
TEST_F(TPackageTest, ACheckThatOverrunsFailsTheReadingAndOneThatEndedServesTheSameBytes) {
    const QString package = File(QStringLiteral("p.fdb"));
    MakePackageFile(package, RegularHeaderSQL(1050));
    QString errorText;
    const auto read = [this, &errorText](const QString& AFileName) {
        FMonitor.Lines.clear();
        const TKVPackageInfo info =
            ReadPackageInfo(Module().ExchangeIBDatabase, Module().ExchangeIBTransaction, AFileName,
                            QStringLiteral("SYSDBA"), FMonitor, &errorText);
        EXPECT_FALSE(Module().ExchangeIBDatabase.Connected());
        return info.piErrorCode;
    };
    // The default limit comes back however the test ends.
    const std::unique_ptr<void, void (*)(void*)> restoreLimit(
        &FMonitor, [](void*) { SetPackageCheckTimeLimit(0); });
    SetPackageCheckTimeLimit(1);
    const QString tooSlow =
        QStringLiteral("Ошибка: Пакет не удалось прочитать за отведенное время;");
    EXPECT_EQ(read(package), pecTooSlow);
    EXPECT_EQ(errorText, tooSlow);
    EXPECT_EQ(PackageErrorText(pecTooSlow, 0, 0, 0), tooSlow);
    EXPECT_EQ(FMonitor.Lines,
              (QStringList{tooSlow,
                           QStringLiteral("Чтение пакета не завершилось за 0,001 с и прервано;")}));
    // The import says the same.
    TTestDataBase& target = NewDataBase(1011);
    Connect(target);
    TKVPackageImporter importer(Module(), FMonitor);
    EXPECT_FALSE(importer.ImportData(package, true));
    EXPECT_EQ(importer.RefusalText(), tooSlow);
    SetPackageCheckTimeLimit(0);
    EXPECT_EQ(read(package), pecNone);

    SetPackageCheckTimeLimit(1);
    const QString same = File(QStringLiteral("same.fdb"));
    ASSERT_TRUE(QFile::copy(package, same));
    EXPECT_EQ(read(package), pecNone);
    EXPECT_EQ(read(same), pecNone);
    const QString other = File(QStringLiteral("other.fdb"));
    MakePackageFile(other, RegularHeaderSQL(1050));
    EXPECT_EQ(read(other), pecTooSlow);
}

TEST(TPackageColumnLimits, WhatAColumnOfTheOpenDataBaseCannotHold) {
    const auto column = [](int AType, int AScale, int ALength, bool ANotNull) {
        return TKVColumnLimit{true, AType, AScale, ALength, ANotNull};
    };
    const auto integer = [](qint64 AValue) {
        TKVPackageValue v;
        v.Null = false;
        v.Int = AValue;
        return v;
    };
    const auto real = [](double AValue) {
        TKVPackageValue v;
        v.Null = false;
        v.Float = AValue;
        return v;
    };
    const auto text = [](const QString& AValue) {
        TKVPackageValue v;
        v.Null = false;
        v.Text = AValue;
        return v;
    };
    const struct {
        TKVColumnLimit Limit;
        TKVColumnType Type;
        TKVPackageValue Value;
        QString Problem;
    } cases[] = {
        {column(37, 0, 16, true), ctText, text(QString(16, QChar(0x0416))), QString()},
        {column(37, 0, 16, true), ctText, text(QString(17, QLatin1Char('a'))),
         QStringLiteral("текст из 17 символов длиннее 16 допустимых")},
        {column(14, 0, 2, false), ctText, text(QStringLiteral("abc")),
         QStringLiteral("текст из 3 символов длиннее 2 допустимых")},
        {column(37, 0, 16, true), ctText, TKVPackageValue(),
         QStringLiteral("пустое значение недопустимо")},
        {column(37, 0, 16, false), ctText, TKVPackageValue(), QString()},
        {column(7, 0, 0, false), ctInteger, integer(32767), QString()},
        {column(7, 0, 0, false), ctInteger, integer(-32769),
         QStringLiteral("число -32769 вне пределов от -32768 до 32767")},
        // NUMERIC(2,0) is kept as SMALLINT: the engine takes 99 and 999 alike.
        {column(7, 0, 0, false), ctInteger, integer(999), QString()},
        {column(8, 0, 0, false), ctInteger, integer(qint64(1) << 31),
         QStringLiteral("число 2147483648 вне пределов от -2147483648 до 2147483647")},
        {column(16, 0, 0, false), ctInteger, integer(std::numeric_limits<qint64>::min()),
         QString()},
        // NUMERIC(4,2) as SMALLINT scaled by 100: from -327.68 to 327.67.
        {column(7, -2, 0, false), ctFloat, real(327.67), QString()},
        {column(7, -2, 0, false), ctFloat, real(327.68),
         QStringLiteral("число 327.68 вне пределов от -327.68 до 327.67")},
        {column(10, 0, 0, false), ctFloat, real(1e39),
         QStringLiteral("число 1e+39 вне пределов от -3.40282347e+38 до 3.40282347e+38")},
        {column(27, 0, 0, false), ctFloat, real(1e300), QString()},
        {column(261, 0, 0, false), ctBlob, TKVPackageValue(), QString()},
        {TKVColumnLimit(), ctText, text(QString(300, QLatin1Char('a'))), QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnValueProblem(c.Limit, c.Type, c.Value), c.Problem)
            << c.Limit.FieldType << ' ' << c.Problem.toStdString();
}
