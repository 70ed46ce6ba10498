// SIGTERM while a large stock list sorts by its revision dates and times ends the program in
// order: the sort stops, the windows close and save their layouts, the database is detached with
// its lock file removed, the settings are saved, and the process exits. The program runs in a
// child process of the test, as the user's program would.

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcessEntry.h"

#include "platform/ib/IBDatabase.h"
#include "platform/sys/LockFile.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVTermination.h"
#include "stock/KVStock.h"
#include "stock/_frmElementAvail.h"
#include "stock/frmElementAvail.h"

#include <QFileInfo>
#include <QProgressBar>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kChildArgument[] = "--kv-test-terminate-sort";
constexpr int kRecords = 100000;
constexpr int kRevisionColumn = 11;

// The child: the main window of the program folder argv[2] on the database argv[3] (its folder
// taken as a network drive, so that the connection holds a lock file) with the stock list of
// every record open, sorted by its revision dates and times. It says "sorting" once the sort has
// read the last record, and "sorted" should the sort end.
bool RunSortTerminationChild(int argc, char** argv, int& AExitCode) {
    if (argc < 4 || std::strcmp(argv[1], kChildArgument) != 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString programDir = QString::fromLocal8Bit(argv[2]);
    const QString dataBase = QString::fromLocal8Bit(argv[3]);
    SysTestSeams::SetDriveType(QFileInfo(dataBase).path(), dtRemote);
    TKVShellUserInterface userInterface;
    SetKVUserInterface(&userInterface);
    RegisterStockWindows();
    AExitCode = 2;
    {
        TfrmMain window(programDir);
        InstallTerminationHandler([&window] { window.Terminate(); });
        window.show();
        int error = 0;
        if (dmMain->DataBaseConnect(dataBase, dmMain->CurrentUser(), error) != crOk)
            return true;
        window.MainFormInit();
        TfrmElementAvail* host = OpenRBElementAvail();
        if (!host || host->BookFrame()->Model()->Count() != kRecords)
            return true;
        QProgressBar* bar = window.ProgressBar();
        bool said = false;
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [bar, &said](int AValue) {
            if (!said && AValue == bar->maximum() && TKVStoppableLoad::Current()) {
                said = true;
                SayToTest("sorting");
            }
        });
        QTimer::singleShot(0, host, [host] {
            host->BookFrame()->ListViewColumnClick(kRevisionColumn);
            if (host->BookFrame()->SortedType() == kRevisionColumn + 1)
                SayToTest("sorted");
        });
        AExitCode = QApplication::exec();
    }
    SetKVUserInterface(nullptr);
    IBClient::Shutdown();
    return true;
}

const bool kChildRegistered = RegisterTestProcessEntry(&RunSortTerminationChild);

class SortTerminationTest : public TMainWindowTest {};

} // namespace

TEST_F(SortTerminationTest, SigTermDuringALongSortEndsTheProgramInOrder) {
    ASSERT_TRUE(kChildRegistered);
    TTestDataBase db;
    // Revision times spread over some ten years.
    db.Exec(QStringLiteral(
                "INSERT INTO T_ELEMENT_AVAIL (ID, S_TYPENAME, V_COUNT_FLOAT, V_FLAG, C_TIMESTAMP) "
                "WITH RECURSIVE N AS (SELECT 0 AS I FROM RDB$DATABASE UNION ALL SELECT I + 1 FROM "
                "N WHERE I < 999), M AS (SELECT 0 AS J FROM RDB$DATABASE UNION ALL SELECT J + 1 "
                "FROM M WHERE J < %1) SELECT J * 1000 + I + 1, 'Запись', 1, 0, DATEADD(MINUTE, "
                "MOD((J * 1000 + I) * 7919, 5000000), TIMESTAMP '2016-01-01 00:00:00') FROM N "
                "CROSS JOIN M")
                .arg(kRecords / 1000 - 1));
    const QString lockFile = LockFileNameOf(db.FileName());
    TTestChildProcess child({QLatin1String(kChildArgument), FProgramDir.path(), db.FileName()});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor("sorting\n", 90000)) << child.Output().toStdString();
    EXPECT_TRUE(QFileInfo::exists(lockFile));

    // The sort by the comparison of parsed texts took minutes here, and did not stop.
    const TTestChildProcess::TEnd end = child.Terminate(30000);
    std::printf("SIGTERM during the sort to exit: %.2f s (load %s)\n", end.Seconds,
                qPrintable(LoadAverage()));
    ASSERT_TRUE(end.Ended) << child.Output().toStdString();
    EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.Process().exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    ExpectSettingsSavedWhole();
    // The file opens again at once.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_AVAIL")).toInt(), kRecords);
}
