// Connecting and disconnecting through the main window: the message of every connect result,
// the connected and disconnected states of menus, tool bar and status bar, the mode letters,
// and the question before a disconnect.

#include "tests/shell/ShellTestSupport.h"

#include "shell/KVBookWindows.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVOpeners.h"
#include "shell/frmConnect.h"
#include "shell/frmHelp.h"
#include "shell/frmTDBAConnect.h"
#include "shell/uHelpContext.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <cerrno>

namespace {

// Writes the bytes to a new file; the QFile closes the file when it goes out of scope, and a
// failed open ends only this helper.
void WriteFile(const QString& AFileName, const QByteArray& AData) {
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

// Deletes any open help window, so each case below starts with none and sees only the help opened
// by its own answer.
void CloseHelpWindow() {
    if (TfrmHelp* help = HelpWindow())
        delete help;
}

} // namespace

// The fixture registers a window for every book window and command group, and the search dialogs,
// so the menu checks depend on the connected state alone.
class ConnectTest : public TMainWindowTest {
protected:
    // The search dialogs and the favourites, present (doing nothing) or absent.
    static void RegisterSearchDialogs(bool APresent) {
        // An empty function object registers the find dialog as absent; present, it is a handler
        // that does nothing.
        TKVOpener<TShowFindDlg>::Register(APresent ? [](TKVFindType) {}
                                                   : TKVOpener<TShowFindDlg>::TFunction());
        // The four Register functions share one signature, so a single loop registers all of them,
        // either as handlers that do nothing or as empty ones.
        for (auto* registerDialog :
             {&TKVOpener<TShowParamSearchDlg>::Register,
              &TKVOpener<TShowNominalSearchDlg>::Register,
              &TKVOpener<TShowRevDateSearchDlg>::Register, &TKVOpener<TShowFavoritesDlg>::Register})
            registerDialog(APresent ? [] {} : std::function<void()>());
    }
    // Every command has its window here, so that the connected state alone decides.
    void SetUp() override {
        TMainWindowTest::SetUp();
        // Every book window gets a handler that returns false and an action that does nothing.
        for (int window = 0; window < bwCount; ++window)
            RegisterBookWindow(static_cast<TKVBookWindow>(window),
                               {[](TKVMDIChild&) { return false; }, [] {}});
        for (int group = 0; group < cgCount; ++group)
            RegisterCommandGroup(static_cast<TKVCommandGroup>(group));
        RegisterSearchDialogs(true);
    }
    void TearDown() override {
        // TearDown registers the search dialogs as absent and clears the book windows before the
        // base class tears down, so no registration reaches the next test.
        RegisterSearchDialogs(false);
        ClearBookWindows();
        TMainWindowTest::TearDown();
    }
    // The items that follow the connected state, and the data-changing ones among them.
    void ExpectConnectedMenus(bool AWritable) {
        // When connected, Connect is hidden and disabled, while Disconnect, Info, Reports and
        // Plugins are visible and enabled.
        EXPECT_FALSE(MainAction("mmiDB_Connect")->isVisible());
        EXPECT_FALSE(MainAction("mmiDB_Connect")->isEnabled());
        for (const char* name : {"mmiDB_Disconnect", "mmiDB_Info", "mmiReports", "mmiPlugins"}) {
            EXPECT_TRUE(MainAction(name)->isVisible()) << name;
            EXPECT_TRUE(MainAction(name)->isEnabled()) << name;
        }
        for (const char* menu : {"mmiRB", "mmiSearch", "mmiDBData"}) {
            EXPECT_TRUE(MainMenu(menu)->menuAction()->isVisible()) << menu;
            EXPECT_TRUE(MainMenu(menu)->menuAction()->isEnabled()) << menu;
        }
        for (const char* name : {"mmiRB_Class", "mmiRB_ProjectArchive", "mmiRB_Note",
                                 "mmiFindOnElementTypeName", "mmiSearchRevDate"})
            EXPECT_TRUE(MainAction(name)->isEnabled()) << name;
        // Import, package deletion and price import, in both the main and popup menus, are enabled
        // only when the database is writable.
        for (const char* name : {"mmiImport", "pmiImport", "mmiDeletePackage", "pmiDeletePackage",
                                 "mmiImportPrice", "pmiImportPrice"})
            EXPECT_EQ(MainAction(name)->isEnabled(), AWritable) << name;
        // Export and favourites stay enabled on a read-only database as well.
        for (const char* name : {"mmiExport", "mmiFavorite", "pmiExport", "pmiFavorite"})
            EXPECT_TRUE(MainAction(name)->isEnabled()) << name;
        // The tool bar panel is shown only while connected.
        EXPECT_TRUE(Main().ToolBarPanel()->isVisibleTo(&Main()));
    }
    void ExpectDisconnectedMenus() {
        EXPECT_TRUE(MainAction("mmiDB_Connect")->isVisible());
        EXPECT_TRUE(MainAction("mmiDB_Connect")->isEnabled());
        for (const char* name : {"mmiDB_Disconnect", "mmiDB_Info", "mmiReports", "mmiPlugins"}) {
            EXPECT_FALSE(MainAction(name)->isVisible()) << name;
            EXPECT_FALSE(MainAction(name)->isEnabled()) << name;
        }
        for (const char* menu : {"mmiRB", "mmiSearch", "mmiDBData"}) {
            EXPECT_FALSE(MainMenu(menu)->menuAction()->isVisible()) << menu;
            EXPECT_FALSE(MainMenu(menu)->menuAction()->isEnabled()) << menu;
        }
        for (const char* name :
             {"mmiRB_Class", "mmiFindOnElementTypeName", "mmiImport", "mmiExport", "mmiImportPrice",
              "mmiFavorite", "pmiImport", "pmiImportPrice"})
            EXPECT_FALSE(MainAction(name)->isEnabled()) << name;
        // Always usable.
        for (const char* name : {"mmiExit", "mmiHelp_Help", "mmiGotoWebSite"})
            EXPECT_TRUE(MainAction(name)->isEnabled()) << name;
        EXPECT_FALSE(Main().ToolBarPanel()->isVisibleTo(&Main()));
        // Status panels 2 and 3 hold the file name and the DBID and are empty while disconnected.
        EXPECT_EQ(Main().StatusPanelText(2), QString());
        EXPECT_EQ(Main().StatusPanelText(3), QString());
    }
};

TEST_F(ConnectTest, SuccessfulConnectFillsTheStatusBarAndSwitchesTheMenus) {
    TTestDataBase db(1011);
    ExpectDisconnectedMenus();
    // Panel 4 holds the mode letters; here it shows "D " before any database is open.
    EXPECT_EQ(Main().StatusPanelText(4), QStringLiteral("D "));

    // The name is taken without the blanks around it.
    EXPECT_TRUE(
        ConnectThroughDialog(QStringLiteral("  ") + db.FileName() + QStringLiteral(" ")).isEmpty());
    ASSERT_TRUE(dmMain->DBConnected());
    // The stored name is the file name without the blanks that were typed around it.
    EXPECT_EQ(ConnectDataBaseFileName, db.FileName());
    ExpectConnectedMenus(true);
    // Panel 2 shows "test.fdb" and panel 3 "DBID: 1011", the DBID the test database was made with.
    EXPECT_EQ(Main().StatusPanelText(2), QStringLiteral("test.fdb"));
    EXPECT_EQ(Main().StatusPanelText(3), QStringLiteral("DBID: 1011"));
    EXPECT_EQ(Main().StatusPanelText(4), QStringLiteral("D "));
    // A successful connect records no error.
    EXPECT_TRUE(FUI.Errors.empty());

    // Connecting again asks nothing while a database is open.
    Main().ConnectDB();
    // The second ConnectDB leaves the open database connected.
    EXPECT_TRUE(dmMain->DBConnected());

    // Without children the disconnect asks nothing.
    QStringList asked;
    // Every question is recorded and answered Yes, so an empty list proves that none was asked.
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        asked << ARequest.Text;
        return mrYes;
    });
    Main().DisconnectDB();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(dmMain->DBConnected());
    ExpectDisconnectedMenus();
    // The mode letters are the same after the disconnect as before the connect.
    EXPECT_EQ(Main().StatusPanelText(4), QStringLiteral("D "));
}

TEST_F(ConnectTest, EveryRefusalHasItsMessage) {
    TTestDataBase good;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.fdb"));

    // An extra table makes the database's table set unknown, and BUILDVERSION 2 makes its version
    // unsupported.
    TTestDataBase extraTable;
    extraTable.Exec(QStringLiteral("CREATE TABLE T_EXTRA (ID INTEGER)"));
    TTestDataBase oldVersion;
    oldVersion.Exec(
        QStringLiteral("UPDATE SYS_VAR SET V_INTEGER = 2 WHERE S_PARAM = 'BUILDVERSION'"));

    const struct {
        QString File;
        QString Text;
    } cases[] = {
        {missing, QStringLiteral("Файл базы данных не найден")},
        {extraTable.FileName(), QStringLiteral("База данных неизвестного типа или она повреждена")},
        {oldVersion.FileName(), QStringLiteral("Неподдерживаемая версия базы данных")},
    };
    for (const auto& c : cases) {
        std::vector<TMessageDlgRequest> boxes;
        // The responder is made inside the loop, so each case counts only its own message boxes.
        TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
            boxes.push_back(ARequest);
            return mrOk;
        });
        // When the connect dialog is shown, its editor is filled with the case's file and the
        // dialog is accepted.
        AnswerModal<TfrmConnect>([&](TfrmConnect* ADialog) {
            Find<TKVButtonEdit>(ADialog, "Database_ButtonEdit")->setText(c.File);
            ADialog->accept();
        });
        Main().ConnectDB();
        ASSERT_EQ(boxes.size(), 1u) << c.Text.toStdString();
        EXPECT_EQ(boxes[0].Text, c.Text);
        EXPECT_EQ(boxes[0].Kind, mdkError);
        // Each refusal is an error box with only an OK button.
        EXPECT_EQ(boxes[0].Buttons, TMessageDlgButtons(mdbOK));
        EXPECT_FALSE(dmMain->DBConnected());
        ExpectDisconnectedMenus();
    }
    // A result code with no message of its own gives the general text, and code 0 gives no text at
    // all.
    EXPECT_EQ(TfrmMain::ConnectResultText(99, 0),
              QStringLiteral("Неизвестная ошибка при подключении к базе данных"));
    EXPECT_EQ(TfrmMain::ConnectResultText(0, 0), QString());
    EXPECT_TRUE(FUI.Errors.empty());

    // The window is still usable: the good file connects.
    EXPECT_TRUE(ConnectThroughDialog(good.FileName()).isEmpty());
    // After all three refusals, the good file still connects through the same window.
    EXPECT_TRUE(dmMain->DBConnected());
}

TEST_F(ConnectTest, LockFileRefusalsOfferTheRemoteAccessHelp) {
    TTestDataBase db;
    QTemporaryDir dir;
    // The database's name fits the file system; with ".dblock" the lock file's name does not.
    const QString longName = dir.filePath(QString(250, QLatin1Char('x')) + QStringLiteral(".fdb"));
    // The long-named copy sits in a folder marked as a remote drive, so the failure to create its
    // lock file is reported as a network error that includes ENAMETOOLONG.
    ASSERT_TRUE(QFile::copy(db.FileName(), longName));
    SysTestSeams::SetDriveType(dir.path(), dtRemote);
    // An empty file at the lock file's name makes the test database count as locked.
    const QString lock = TdmMain::GetLockFileName(db.FileName());
    WriteFile(lock, QByteArray());

    const struct {
        QString File;
        QString Text;
    } cases[] = {
        {db.FileName(), QStringLiteral("Файл базы данных заблокирован")},
        {longName, QStringLiteral("Ошибка %1 при создании файла блокировки на сетевом ресурсе")
                       .arg(ENAMETOOLONG)},
    };
    // Each case is run twice, once answered with OK and once with Cancel.
    for (const auto& c : cases)
        for (int answer : {mrOk, mrCancel}) {
            CloseHelpWindow();
            std::vector<TMessageDlgRequest> boxes;
            TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
                boxes.push_back(ARequest);
                return answer;
            });
            AnswerModal<TfrmConnect>([&](TfrmConnect* ADialog) {
                Find<TKVButtonEdit>(ADialog, "Database_ButtonEdit")->setText(c.File);
                ADialog->accept();
            });
            Main().ConnectDB();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text, c.Text);
            EXPECT_EQ(boxes[0].Kind, mdkError);
            // Both refusals offer a Help button next to OK.
            EXPECT_EQ(boxes[0].Buttons, mdbOK | mdbHelp);
            EXPECT_FALSE(dmMain->DBConnected());
            // The help button (or Esc) opens the topic on remote access.
            if (answer == mrCancel) {
                // The Cancel answer, which the Help button or Esc gives, opens the topic
                // "DBRemoteAccess"; OK opens no help window.
                ASSERT_NE(HelpWindow(), nullptr);
                EXPECT_EQ(HelpWindow()->CurrentTopic(), QStringLiteral("DBRemoteAccess"));
            } else {
                EXPECT_EQ(HelpWindow(), nullptr);
            }
        }
    CloseHelpWindow();
    // Nothing was written: the stale lock file stays, no lock file was made for the other.
    EXPECT_TRUE(QFile::exists(lock));
    // The folder holds only the long-named copy, so no lock file was made beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ConnectTest, AFileThatCannotBeOpenedIsShownOnceAndLeavesTheWindowDisconnected) {
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.fdb"));
    WriteFile(junk, QByteArray(20000, 'j'));
    // ConnectThroughDialog returns the texts of the message boxes the main window showed.
    const QStringList boxes = ConnectThroughDialog(junk);
    // The data module shows why the file is refused; the main window adds nothing.
    EXPECT_TRUE(boxes.isEmpty());
    // One error recorded by FUI, with the caption "Ошибка", holds the data module's own text
    // naming the refused file.
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_TRUE(FUI.Errors[0].Text.startsWith(
        QStringLiteral("Файл «%1» не является базой данных.").arg(junk)))
        << FUI.Errors[0].Text.toStdString();
    EXPECT_FALSE(dmMain->DBConnected());
    ExpectDisconnectedMenus();
    // The junk file keeps its 20000 bytes, so the failed open wrote nothing to it.
    EXPECT_EQ(QFileInfo(junk).size(), 20000);
}

TEST_F(ConnectTest, CancelledDialogShowsNothing) {
    std::vector<TMessageDlgRequest> boxes;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        boxes.push_back(ARequest);
        return mrOk;
    });
    // Rejecting the dialog leaves the window disconnected without a single message box.
    AnswerModal<TfrmConnect>([](TfrmConnect* ADialog) { ADialog->reject(); });
    Main().ConnectDB();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(dmMain->DBConnected());
}

TEST_F(ConnectTest, OptionReadOnlyKeepsDataChangingCommandsDisabled) {
    TTestDataBase db;
    // ReadOnly=1 disables the data-changing commands and adds "RO " to the mode letters, giving "D
    // RO ".
    WriteSettings(QStringLiteral("ReadOnly=1\n"));
    ConnectThroughDialog(db.FileName());
    ASSERT_TRUE(dmMain->DBConnected());
    ExpectConnectedMenus(false);
    EXPECT_EQ(Main().StatusPanelText(4), QStringLiteral("D RO "));
}

TEST_F(ConnectTest, ModeLettersTellDebugModeAndWhatIsReadOnly) {
    TTestDataBase db;
    const struct {
        QString Settings;
        int DataBaseDrive;
        int ProgramDrive;
        QString Mode;
        bool Writable;
    } cases[] = {
        {QStringLiteral("DebugMode=0\n"), dtFixed, dtFixed, QString(), true},
        {QStringLiteral("DebugMode=0\n"), dtCDROM, dtFixed, QStringLiteral("CRO "), false},
        {QStringLiteral("DebugMode=1\n"), dtCDROM, dtFixed, QStringLiteral("D CRO "), false},
        {QStringLiteral("DebugMode=0\nReadOnly=1\n"), dtCDROM, dtFixed, QStringLiteral("RO "),
         false},
        {QStringLiteral("DebugMode=0\n"), dtFixed, dtRemote, QStringLiteral("RO "), true},
    };
    for (const auto& c : cases) {
        // Each case builds a new main window and clears the drive types set by the previous case
        // before setting its own.
        FMain.reset();
        SysTestSeams::Reset();
        // The program and database folders are given the case's drive types; for example, a
        // database on a CD-ROM with DebugMode=1 gives "D CRO " and is not writable.
        SysTestSeams::SetDriveType(FProgramDir.path(), c.ProgramDrive);
        SysTestSeams::SetDriveType(QFileInfo(db.FileName()).path(), c.DataBaseDrive);
        WriteSettings(c.Settings);
        ConnectThroughDialog(db.FileName());
        ASSERT_TRUE(dmMain->DBConnected()) << c.Mode.toStdString();
        EXPECT_EQ(Main().StatusPanelText(4), c.Mode);
        ExpectConnectedMenus(c.Writable);
        // A closed database is no read-only database.
        Main().DisconnectDB();
        // After the disconnect, "D CRO " becomes "D " and "CRO " becomes empty, while any other
        // letters, such as "RO ", stay as they were.
        EXPECT_EQ(Main().StatusPanelText(4), c.Mode == QStringLiteral("D CRO ")
                                                 ? QStringLiteral("D ")
                                             : c.Mode == QStringLiteral("CRO ") ? QString()
                                                                                : c.Mode);
    }
}

TEST_F(ConnectTest, DisconnectWithOpenWindowsAsksFirst) {
    TTestDataBase db;
    Main().show();
    ConnectThroughDialog(db.FileName());
    ASSERT_TRUE(dmMain->DBConnected());
    // Three children are opened: a list window, a window of another kind, and a card whose data is
    // marked as changed.
    QPointer<TTestChild> list = OpenChild<TTestChild>(ckListWindow, QStringLiteral("Классы"));
    QPointer<TTestChild> guide = OpenChild<TTestChild>(ckOther, QStringLiteral("Как использовать"));
    QPointer<TTestCard> card = OpenChild<TTestCard>(QStringLiteral("Резистор"));
    card->SetModifedData(true);

    std::vector<TMessageDlgRequest> boxes;
    // The first question is answered No, which keeps the database and all three windows open.
    int answer = mrNo;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        boxes.push_back(ARequest);
        return answer;
    });
    Main().DisconnectDB();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("Отключение от базы данных приведет к потере всей не "
                                            "сохраненной информации.\nОтключится от базы данных?"));
    EXPECT_EQ(boxes[0].Kind, mdkWarning);
    EXPECT_EQ(boxes[0].Buttons, mdbYes | mdbNo);
    EXPECT_TRUE(dmMain->DBConnected());
    EXPECT_EQ(Main().MDIChildCount(), 3);

    boxes.clear();
    answer = mrYes;
    // Answered Yes, the disconnect asks once in total and closes the windows.
    Main().DisconnectDB();
    // One question; the card's edits are dropped without its own.
    EXPECT_EQ(boxes.size(), 1u);
    // The closed windows are only deleted when deferred deletions run, so these are processed
    // before the QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_TRUE(card.isNull());
    // The window of kind ckOther stays open after the disconnect, while the list window and the
    // card are gone.
    EXPECT_FALSE(guide.isNull());
    EXPECT_FALSE(dmMain->DBConnected());
    ExpectDisconnectedMenus();
}

TEST_F(ConnectTest, FolderPickerModeConnectsTheChosenDataBase) {
    QTemporaryDir folder;
    TTestDataBase db(1012, QStringLiteral("Тематическая"));
    ASSERT_TRUE(QFile::copy(db.FileName(), folder.filePath(QStringLiteral("theme.fdb"))));
    // TDBAMode=1 makes ConnectDB show the folder picker for the given folder instead of the
    // connect dialog.
    WriteSettings(QStringLiteral("[TDBA]\nTDBAMode=1\nTDBADir=%1\n").arg(folder.path()));
    // The picker selects its only row, theme.fdb, and is accepted.
    AnswerModal<TfrmTDBAConnect>([](TfrmTDBAConnect* ADialog) {
        ADialog->ListView()->setCurrentItem(ADialog->ListView()->topLevelItem(0));
        ADialog->accept();
    });
    Main().ConnectDB();
    ASSERT_TRUE(dmMain->DBConnected());
    // The connected file is the copy in the folder, and panel 3 shows its DBID, 1012.
    EXPECT_EQ(dmMain->CurrentDataBaseFileName(), folder.filePath(QStringLiteral("theme.fdb")));
    EXPECT_EQ(Main().StatusPanelText(3), QStringLiteral("DBID: 1012"));
}
