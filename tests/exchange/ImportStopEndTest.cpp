// The program asked to end by the system (SIGTERM) right after the user stopped a large package
// import: the import's changes are undone by the rollback that the stop starts, and once that is
// over the program detaches the database, saves its settings and exits, writing no error. The
// program runs in a child process of the test, as the user's program would. The test prints the
// seconds from the signal to the exit and from the rollback's end to the exit, with the load
// average; it does not test them.

#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcessEntry.h"

#include "exchange/KVPackageImport.h"
#include "platform/sys/LockFile.h"
#include "shell/KVLongJob.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVTermination.h"

#include <QDateTime>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kChildArgument[] = "--kv-test-end-after-stop";
// The package: element types of class 3, each with its parameter values.
constexpr int kElementTypes = 4000;
constexpr int kParamsPerType = 10;

// Stops the load under way as the user's click on "Прервать" does once the parameter values
// are half written.
class TStoppingMonitor : public TKVExchangeMonitor {
public:
    void AddLogMsg(const QString&) override {}
    void SetStepLabel(const QString& AText) override { FLabel = AText; }
    void InitProgress(int, int AMax) override { FMax = AMax; }
    void SetProgressPosition(int APosition) override {
        if (FStopped || !FLabel.contains(QStringLiteral("Параметр")) || APosition * 2 < FMax)
            return;
        FStopped = true;
        if (TKVStoppableLoad* load = TKVStoppableLoad::Current())
            load->StopByUser();
    }

private:
    QString FLabel;
    int FMax = 0;
    bool FStopped = false;
};

// The child: the main window of the program folder argv[2] on the database argv[3] imports the
// package argv[4] and stops it halfway; it says "stopped" once the import has returned (the
// rollback runs on). When the signal comes, it says "rolled back" with the time in milliseconds
// once the rollback is over, and ends as the program does.
bool RunEndAfterStopChild(int argc, char** argv, int& AExitCode) {
    if (argc < 5 || std::strcmp(argv[1], kChildArgument) != 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString programDir = QString::fromLocal8Bit(argv[2]);
    const QString dataBase = QString::fromLocal8Bit(argv[3]);
    const QString package = QString::fromLocal8Bit(argv[4]);
    for (const QString& folder : {programDir, QFileInfo(dataBase).path(), QFileInfo(package).path()})
        SysTestSeams::SetDriveType(folder, dtFixed);
    TKVShellUserInterface userInterface;
    SetKVUserInterface(&userInterface);
    InstallEngineCallRunner();
    AExitCode = 2;
    {
        TfrmMain window(programDir);
        InstallTerminationHandler([&window] {
            dmMain->MainIBDatabase.WaitForEnd();
            SayToTest(("rolled back " + QByteArray::number(QDateTime::currentMSecsSinceEpoch())).constData());
            window.Terminate();
        });
        window.show();
        int error = 0;
        if (dmMain->DataBaseConnect(dataBase, dmMain->CurrentUser(), error) != crOk)
            return true;
        window.MainFormInit();
        QTimer::singleShot(0, [&package] {
            TStoppingMonitor monitor;
            bool stopped = false;
            {
                TKVStoppableLoad load;
                TKVPackageImporter importer(*dmMain, monitor);
                importer.ImportData(package, false);
                stopped = importer.Stopped();
            }
            SayToTest(stopped ? "stopped" : "not stopped");
        });
        AExitCode = QApplication::exec();
    }
    SetKVUserInterface(nullptr);
    IBClient::Shutdown();
    return true;
}

const bool kChildRegistered = RegisterTestProcessEntry(&RunEndAfterStopChild);

class ImportStopEndTest : public TPackageTest {};

} // namespace

TEST_F(ImportStopEndTest, SigTermRightAfterAStoppedImportEndsOnceItsRollbackIsOver) {
    ASSERT_TRUE(kChildRegistered);
    // A catalogue of class 3 with many element types, exported as a package.
    TTestDataBase& source = NewDataBase(1011, true);
    QStringList digits;
    for (int d = 0; d < 10; ++d)
        digits << QStringLiteral("SELECT %1 AS D FROM RDB$DATABASE").arg(d);
    const QString digit = QLatin1Char('(') + digits.join(QStringLiteral(" UNION ALL ")) +
                          QLatin1Char(')');
    source.Exec(QStringLiteral("INSERT INTO T_ELEMENT_TYPE (DBID, ID, CLASSDBID, CLASSID, "
                               "  S_TYPENAME, S_MARKING, S_DESCRIPTION, C_TIMESTAMP) "
                               "SELECT 1011, 100 + N, 1011, 3, 'KT' || N, 'M' || N, "
                               "  'Element type ' || N || ' of the large package', "
                               "  TIMESTAMP '2016-01-01 10:00:00' FROM "
                               "  (SELECT A.D * 1000 + B.D * 100 + C.D * 10 + E.D AS N "
                               "   FROM %1 A, %1 B, %1 C, %1 E) "
                               "WHERE N < %2")
                    .arg(digit)
                    .arg(kElementTypes));
    source.Exec(QStringLiteral("INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                               "  S_NAME, S_STRVAL, V_TYPEVAL, C_TIMESTAMP) "
                               "SELECT 1011, T.ID * 100 + J.D, 1011, T.ID, 'Param ' || J.D, "
                               "  'value ' || T.ID || '.' || J.D, J.D, "
                               "  TIMESTAMP '2016-01-01 10:00:00' "
                               "FROM T_ELEMENT_TYPE T, %1 J "
                               "WHERE T.DBID = 1011 AND T.ID >= 100 AND J.D < %2")
                    .arg(digit)
                    .arg(kParamsPerType));
    Connect(source);
    const QString package = File(QStringLiteral("large.fdb"));
    ASSERT_TRUE(Export(package, {{1011, 3}})) << FMonitor.Lines.join('\n').toStdString();
    TTestDataBase& target = NewDataBase(1012, true);
    int error = 0;
    Module().DataBaseDisconnect(error);
    const qint64 typesBefore =
        CountOf(target.FileName(), QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_TYPE"));

    // Settings that keep the start quiet: no splash, no connect dialog, no news page.
    QFile settings(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[WN]\nWN_102=1\n[Options]\nAutoLogin=0\nLogo=0\n");
    settings.close();

    TTestChildProcess child(
        {QLatin1String(kChildArgument), FProgramDir.path(), target.FileName(), package});
    ASSERT_TRUE(child.Started());
    child.WaitFor("stopped\n", 240000);
    ASSERT_TRUE(child.Output().contains("\nstopped\n") || child.Output().startsWith("stopped\n"))
        << child.Output().toStdString();

    const TTestChildProcess::TEnd end = child.Terminate(120000);
    const qint64 exitedAt = QDateTime::currentMSecsSinceEpoch();
    const QByteArray& output = child.Output();
    const QString& errors = child.Errors();
    ASSERT_TRUE(end.Ended) << output.toStdString();
    const int at = output.indexOf("rolled back ");
    ASSERT_GE(at, 0) << output.toStdString();
    const qint64 rolledBackAt =
        output.mid(at + 12, output.indexOf('\n', at) - at - 12).trimmed().toLongLong();
    std::printf("SIGTERM to exit: %.2f s; rollback's end to exit: %.2f s (load %s)\n", end.Seconds,
                static_cast<double>(exitedAt - rolledBackAt) / 1000, qPrintable(LoadAverage()));
    EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.Process().exitCode(), 0);
    // Nothing went wrong: no error was told while the program ended.
    EXPECT_FALSE(errors.contains(QStringLiteral("Ошибка"))) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(LockFileNameOf(target.FileName())));
    // The stopped import left the database as it was, and the file opens again at once.
    EXPECT_EQ(CountOf(target.FileName(), QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_TYPE")),
              typesBefore);
}
