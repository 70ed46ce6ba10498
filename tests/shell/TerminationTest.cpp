// The program asked to end by the system (SIGTERM at log-out or shutdown) ends in order: the
// database engine does not shut the connection down under it, an open box is cancelled and no
// other box opens while the program ends (neither the one its caller shows next nor those of
// windows that fail as they close, as a list on a damaged file does), the database is detached
// with its lock file removed, the settings are saved, and the process exits. The program runs in
// a child process of the test, as the user's program would.

#include "tests/shell/ShellTestSupport.h"
#include "tests/support/TestChildProcess.h"
#include "tests/support/TestProcessEntry.h"

#include "core/KVTransaction.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/LockFile.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVTermination.h"

#include <QDialog>
#include <QFileInfo>
#include <QWindow>

#include <cstdio>
#include <cstring>

namespace {

constexpr char kChildArgument[] = "--kv-test-terminate";

// Whether the main connection still answers a statement.
bool ConnectionAlive() {
    try {
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        RunInTransaction(dmMain->MainIBTransaction, epRethrow, [&] {
            query.SetSQL(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            query.Open();
        });
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// What the engine reports for the failing save below, and the Russian sentence the user is told.
constexpr char kEngineText[] = "Table unknown";
constexpr char kUserText[] = "Ошибка базы данных: действие не выполнено.";

// A window whose closing fails as a list's on a damaged file does: the save of its layout into
// the open database fails with the engine's error, and a question follows. It says "write
// attempted" when its save reaches the database.
class TFailingChild : public TKVMDIChild {
public:
    TKVChildKind ChildKind() const override { return ckListWindow; }

protected:
    void FormClose() override {
        dmMain->ExecuteInTransaction([] {
            SayToTest("write attempted");
            TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
            query.SetSQL(QStringLiteral("INSERT INTO NO_SUCH_TABLE (ID) VALUES (1)"));
            query.ExecSQL();
        });
        ShowMessageDlg(QStringLiteral("Закрыть окно?"), mdkConfirmation, mdbYes | mdbNo);
    }
};

// Says "box shown" for every box or dialog that the window system shows once the end has
// begun.
class TBoxWatch : public QObject {
protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Show && AObject->isWindowType() &&
            static_cast<QWindow*>(AObject)->modality() != Qt::NonModal)
            SayToTest("box shown");
        return false;
    }
};

// The child: the main window of the program folder argv[2] on the database argv[3] (its folder
// taken as a network drive, so that the connection holds a lock file), with a window whose
// closing fails and a question open; the caller of the question asks another and then runs a
// dialog. It says "ready" once the question is up, and "alive" or "dead" for its connection when
// the end begins.
bool RunTerminationChild(int argc, char** argv, int& AExitCode) {
    if (argc < 4 || std::strcmp(argv[1], kChildArgument) != 0)
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString programDir = QString::fromLocal8Bit(argv[2]);
    const QString dataBase = QString::fromLocal8Bit(argv[3]);
    SysTestSeams::SetDriveType(QFileInfo(dataBase).path(), dtRemote);
    // The program's own boxes, not a test's recorder.
    TKVShellUserInterface userInterface;
    SetKVUserInterface(&userInterface);
    AExitCode = 2;
    {
        TfrmMain window(programDir);
        TBoxWatch watch;
        InstallTerminationHandler([&window, &watch] {
            SayToTest(ConnectionAlive() ? "alive" : "dead");
            window.Terminate();
            QApplication::instance()->installEventFilter(&watch);
        });
        window.show();
        int error = 0;
        if (dmMain->DataBaseConnect(dataBase, dmMain->CurrentUser(), error) != crOk)
            return true;
        window.MainFormInit();
        for (int i = 0; i < 3; ++i)
            (new TFailingChild)->ShowMDIChild();
        QTimer::singleShot(0, [] {
            SayToTest("ready");
            ShowMessageDlg(QStringLiteral("Продолжить?"), mdkConfirmation, mdbYes | mdbNo);
            ShowMessageDlg(QStringLiteral("Точно продолжить?"), mdkConfirmation, mdbYes | mdbNo);
            QDialog dialog;
            dialog.exec();
        });
        AExitCode = QApplication::exec();
    }
    SetKVUserInterface(nullptr);
    IBClient::Shutdown();
    return true;
}

const bool kChildRegistered = RegisterTestProcessEntry(&RunTerminationChild);

class TerminationTest : public TMainWindowTest {};

} // namespace

// The first save that fails on the database while the program ends is told once, in the
// user's words; the windows that close after it write nothing more into that database.
TEST_F(TerminationTest, SigTermClosesTheBoxesOpensNoneAndEndsInOrder) {
    ASSERT_TRUE(kChildRegistered);
    TTestDataBase db;
    const QString lockFile = LockFileNameOf(db.FileName());
    TTestChildProcess child({QLatin1String(kChildArgument), FProgramDir.path(), db.FileName()});
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.WaitFor("ready\n", 60000)) << child.Output().toStdString();
    EXPECT_TRUE(QFileInfo::exists(lockFile));

    const TTestChildProcess::TEnd end = child.Terminate(30000);
    const QByteArray& output = child.Output();
    const QString& errors = child.Errors();
    std::printf("SIGTERM to exit: %.2f s (load %s)\n", end.Seconds, qPrintable(LoadAverage()));
    ASSERT_TRUE(end.Ended) << output.toStdString();
    EXPECT_EQ(child.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.Process().exitCode(), 0);
    EXPECT_TRUE(output.contains("alive\n")) << output.toStdString();
    EXPECT_FALSE(output.contains("box shown")) << output.toStdString();
    EXPECT_EQ(output.count("write attempted"), 1) << output.toStdString();
    EXPECT_EQ(errors.count(QString::fromUtf8(kUserText)), 1) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QLatin1String(kEngineText))) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lockFile));
    ExpectSettingsSavedWhole();
    // The file opens again at once.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).toInt(), 1);
}
