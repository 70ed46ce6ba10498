// The temporary files of the package exchange: an export that fails on a full disk leaves
// nothing beside its target, and what an export or an import killed midway leaves is removed
// by the next export into that folder and by the next start.

#include "tests/exchange/ExchangeTestSupport.h"

#include "platform/sys/TemporaryFile.h"
#include "tests/support/TestProcessEntry.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// The argument that makes this test program run one export or import and be killed midway:
// --exchange-run export|import <program folder> <database> <file> <line to stop at>.
constexpr char kRunArgument[] = "--exchange-run";
const QByteArray kStopped = QByteArrayLiteral("STOPPED AT THE LINE\n");

// Writes each log line on stdout; at the first line that starts with AStopAt it says so and
// waits to be killed, in the middle of the run.
class TStoppingMonitor : public TKVExchangeMonitor {
public:
    explicit TStoppingMonitor(QString AStopAt) : FStopAt(std::move(AStopAt)) {}
    void AddLogMsg(const QString& AMsg) override {
        const QByteArray line = AMsg.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        if (AMsg.startsWith(FStopAt)) {
            std::fwrite(kStopped.constData(), 1, size_t(kStopped.size()), stdout);
            std::fflush(stdout);
            for (;;)
                ::pause();
        }
        std::fflush(stdout);
    }

private:
    QString FStopAt;
};

bool RunExchange(int argc, char** argv, int& AExitCode) {
    if (argc != 7 || std::strcmp(argv[1], kRunArgument) != 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString mode = QString::fromUtf8(argv[2]);
    const QString dataBase = QFile::decodeName(argv[4]);
    const QString file = QFile::decodeName(argv[5]);
    TTestUserInterface ui;
    SysTestSeams::SetDriveType(QFileInfo(dataBase).path(), dtFixed);
    TdmMain module(QFile::decodeName(argv[3]));
    int error = 0;
    AExitCode = 2;
    if (module.DataBaseConnect(dataBase, module.CurrentUser(), error) != crOk ||
        !module.DBConnected())
        return true;
    TStoppingMonitor monitor(QString::fromUtf8(argv[6]));
    const bool done = mode == QLatin1String("export")
                          ? TKVPackageExporter(module, monitor)
                                .ExportData(file, {{module.CurrentDBId(), 3, itClass}},
                                            EncodeDateTime(2016, 3, 5, 9, 7, 0))
                          : TKVPackageImporter(module, monitor).ImportData(file, false);
    module.DataBaseDisconnect(error);
    AExitCode = done ? 0 : 1;
    return true;
}

const bool kRunRegistered = RegisterTestProcessEntry(&RunExchange);

// Runs this program as an export or import of AFile into or from ADataBase with ATemporary as
// its temporary folder, waits until its log reaches a line that starts with AStopAt and kills
// it there. Its engine keeps its locks in ALockFolder, a folder of its own, so that the kill
// leaves no lock that another process would wait on. The process id of the run; 0 (with the test
// failed) when it did not reach the line within a minute.
qint64 RunAndKill(const QString& AMode, const QString& AProgramDir, const QString& ADataBase,
                  const QString& AFile, const QString& ATemporary, const QString& ALockFolder,
                  const QString& AStopAt) {
    QDir().mkpath(ALockFolder);
    QFile::setPermissions(ALockFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), ATemporary);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), ALockFolder);
    // Qt's runtime folder, which it would make in the temporary folder otherwise.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), ALockFolder);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(kRunArgument), AMode, AProgramDir, ADataBase, AFile, AStopAt});
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!output.contains(kStopped) && process.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    const qint64 pid = process.processId();
    const bool stopped = output.contains(kStopped);
    process.kill();
    process.waitForFinished(10000);
    if (!stopped) {
        ADD_FAILURE() << AMode.toStdString() << " did not reach \"" << AStopAt.toStdString()
                      << "\":\n"
                      << output.toStdString();
        return 0;
    }
    return pid;
}

} // namespace

// A package that does not fit on the disk: the export fails, says why in the log under the
// name the user chose, and leaves the folder as it was, however often it is tried again, wherever
// the disk runs full: while the engine makes the empty file, while it makes the package's tables
// or while the rows are written; with room on the disk the same export writes the package alone.
TEST_F(TPackageTest, AnExportOnAFullDiskLeavesTheFolderAsItWas) {
    TTestDataBase& db = NewDataBase(1011, true);
    Connect(db);
    // Measured: the engine's empty file takes about 1.4 MB, the file with the tables 1.8 MB, the
    // whole package 1.9 MB.
    const struct {
        const char* Name;
        qint64 Size;
        const char* FailsAfter; // the start of the log line the failure follows; none: the first
    } disks[] = {
        // The engine cannot make the empty file.
        {"one page", 4096, nullptr},
        {"64 KB", 64 * 1024, nullptr},
        {"300 KB", 300 * 1024, nullptr},
        {"1 MB", 1024 * 1024, nullptr},
        // The file is made, its tables are not.
        {"1600 KB", 1600 * 1024, "Экспорт данных в пакет из БД"},
        // The tables are made and some of their rows written.
        {"1840 KB", 1840 * 1024, "Всего экспортировано объектов"},
    };
    for (const auto& d : disks) {
        SCOPED_TRACE(d.Name);
        const QString folder = File(QStringLiteral("disk-%1").arg(d.Size));
        const TSmallDisk disk(folder, d.Size);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Error().toStdString();
        QFile notes(QDir(folder).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("записи пользователя");
        notes.close();
        const QString package = QDir(folder).filePath(QStringLiteral("p.fdb"));
        const QStringList before = FolderListing(folder);
        for (int attempt = 1; attempt <= 3; ++attempt) {
            EXPECT_FALSE(Export(package, {{1011, 3}})) << attempt;
            EXPECT_EQ(FolderListing(folder), before) << attempt;
            const QStringList errors = FMonitor.Lines.filter(QStringLiteral("No space left"));
            ASSERT_FALSE(errors.isEmpty()) << FMonitor.Lines.join('\n').toStdString();
            EXPECT_TRUE(errors.first().contains(package)) << errors.first().toStdString();
            // The disk ran full where the case says.
            const QStringList beforeFailure =
                FMonitor.Lines.mid(0, FMonitor.Lines.indexOf(errors.first()));
            EXPECT_TRUE(d.FailsAfter ? std::any_of(beforeFailure.begin(), beforeFailure.end(),
                                                   [&d](const QString& ALine) {
                                                       return ALine.startsWith(
                                                           QString::fromUtf8(d.FailsAfter));
                                                   })
                                     : beforeFailure.isEmpty())
                << FMonitor.Lines.join('\n').toStdString();
            EXPECT_FALSE(FMonitor.Lines.join('\n').contains(QStringLiteral("kv-")));
            EXPECT_EQ(FMonitor.Lines.last(), QStringLiteral("Экспорт данных завершен;"));
        }
        EXPECT_FALSE(Module().ExchangeIBDatabase.Connected());
    }
    const QString folder = File(QStringLiteral("disk-large"));
    const TSmallDisk disk(folder, 16 * 1024 * 1024);
    ASSERT_TRUE(disk.Mounted()) << disk.Error().toStdString();
    EXPECT_TRUE(Export(QDir(folder).filePath(QStringLiteral("p.fdb")), {{1011, 3}}))
        << FMonitor.Lines.join('\n').toStdString();
    EXPECT_EQ(FolderListing(folder), QStringList{QStringLiteral("p.fdb")});
}

// An export killed while it writes leaves its unfinished package beside the target, and an
// import killed while it merges leaves its copy of the package in the temporary folder. The
// next run that makes a temporary file in that folder removes them (each run below removes
// what the one before it left), so does the next export into the folder and the next start,
// and nothing else goes.
TEST_F(TPackageTest, WhatAKilledExportOrImportLeavesIsRemovedByTheNextRun) {
    TTestDataBase& source = NewDataBase(1050, true);
    Connect(source);
    const QString package = File(QStringLiteral("p1050.fdb"));
    ASSERT_TRUE(Export(package, {{1050, 3}}));
    TTestDataBase& db = NewDataBase(1011, true);
    int error = 0;
    Module().DataBaseDisconnect(error);

    const QString out = File(QStringLiteral("out"));
    const QString temporary = File(QStringLiteral("tmp"));
    QDir().mkpath(out);
    QDir().mkpath(temporary);
    for (const QString& folder : {out, temporary}) {
        QFile notes(QDir(folder).filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    }
    const QString target = QDir(out).filePath(QStringLiteral("p.fdb"));

    const struct {
        const char* Mode;
        QString File;
        QString StopAt;
        QString Folder; // where the run leaves its file
    } runs[] = {
        {"export", target, QStringLiteral("Экспорт данных в пакет из БД"), out},
        {"export", target, QStringLiteral("Всего экспортировано объектов \" Класс \""), out},
        {"import", package, QStringLiteral("Импорт данных из пакета"), temporary},
        {"import", package, QStringLiteral("Всего импортировано записей"), temporary},
    };
    int n = 0;
    for (const auto& r : runs) {
        SCOPED_TRACE(r.StopAt.toStdString());
        const qint64 pid =
            RunAndKill(QLatin1String(r.Mode), FProgramDir.path(), db.FileName(), r.File, temporary,
                       File(QStringLiteral("lock%1").arg(++n)), r.StopAt);
        ASSERT_GT(pid, 0);
        const QStringList listing = FolderListing(r.Folder);
        ASSERT_EQ(listing.size(), 2) << listing.join(' ').toStdString();
        EXPECT_EQ(listing.last(), QStringLiteral("notes.txt"));
        qint64 leftBy = 0;
        EXPECT_TRUE(IsTemporaryFileName(listing.first(), &leftBy)) << listing.first().toStdString();
        EXPECT_EQ(leftBy, pid);
        EXPECT_GT(QFileInfo(QDir(r.Folder).filePath(listing.first())).size(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(target));

    // The next export into the folder, and the next start.
    Connect(db);
    ASSERT_TRUE(Export(target, {{1011, 3}})) << FMonitor.Lines.join('\n').toStdString();
    EXPECT_EQ(FolderListing(out),
              (QStringList{QStringLiteral("notes.txt"), QStringLiteral("p.fdb")}));
    const TTemporaryFolderScope temporaryScope(temporary);
    EXPECT_EQ(SweepTemporaryFiles(TemporaryFolder()), 1);
    EXPECT_EQ(FolderListing(temporary), QStringList{QStringLiteral("notes.txt")});
}
