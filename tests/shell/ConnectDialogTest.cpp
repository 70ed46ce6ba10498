// The connect dialog and the database folder picker, driven without exec().

#include "tests/shell/ShellTestSupport.h"

#include "core/KVCommon.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVFileDialog.h"
#include "shell/frmConnect.h"
#include "shell/frmHelp.h"
#include "shell/frmOkCancel.h"
#include "shell/frmTDBAConnect.h"
#include "shell/uHelpContext.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Deletes the help window if one is open, so that a later check of the help topic can only see a
// window opened after this call.
void CloseHelpWindow() {
    if (TfrmHelp* help = HelpWindow())
        delete help;
}

// The help topic that F1 opens in a shown dialog.
QString HelpTopicOfF1(QDialog& ADialog) {
    // Closing any earlier help window first means that a window found after the key press was
    // opened by this F1 and not left over from a previous step.
    CloseHelpWindow();
    ADialog.show();
    ADialog.activateWindow();
    // F1 is only handled by an active window; if activation fails, the marker text is returned so
    // the topic comparison fails with a readable value.
    if (!QTest::qWaitForWindowActive(&ADialog))
        return QStringLiteral("(not active)");
    // The key goes to the focused widget when there is one, so the shortcut travels the same way
    // as a user's key press; otherwise it goes to the dialog itself.
    QTest::keyClick(ADialog.focusWidget() ? ADialog.focusWidget() : &ADialog, Qt::Key_F1);
    // An empty topic means that F1 opened no help window.
    const QString topic = HelpWindow() ? HelpWindow()->CurrentTopic() : QString();
    CloseHelpWindow();
    return topic;
}

// A file with the ten tables of a data package and the identity of a valid database, so that
// only its table set refuses it.
void MakePackageFile(const QString& AFileName) {
    // Creates a new database file under the given name; the parameters are the creation options
    // passed to the engine.
    TIBDatabase db;
    db.SetDatabaseName(AFileName);
    db.Params() << QStringLiteral("user_name=SYSDBA") << QStringLiteral("page_size=8192")
                << QStringLiteral("set_db_charset=WIN1251") << QStringLiteral("sql_dialect=3");
    db.CreateDatabase();
    {
        // The tables are created and committed in this first transaction, so SYS_VAR already
        // exists in committed form when the second transaction fills it.
        TIBTransaction tr(&db);
        TIBQuery q(&db, &tr);
        TIBTransactionScope scope(tr);
        for (const QString& table : PackageTableNames()) {
            // SYS_VAR gets the parameter columns that the identity rows need; every other package
            // table gets a single ID column.
            q.SetSQL(table == QLatin1String("SYS_VAR")
                         ? QStringLiteral("CREATE TABLE SYS_VAR (ID INTEGER, S_PARAM VARCHAR(128), "
                                          "V_INTEGER INTEGER, V_STRING VARCHAR(255))")
                         : QStringLiteral("CREATE TABLE %1 (ID INTEGER)").arg(table));
            q.ExecSQL();
        }
        scope.Commit();
    }
    {
        TIBTransaction tr(&db);
        TIBQuery q(&db, &tr);
        TIBTransactionScope scope(tr);
        // These rows give the file the DBID and the three version parts of a database the picker
        // would accept, so its set of tables is the only thing that differs.
        for (const auto& [name, value] : {std::pair{"DBID", 1500},
                                          {"MAJORVERSION", 1},
                                          {"MINORVERSION", 2},
                                          {"BUILDVERSION", 3}}) {
            // The statement is set again on each pass, and both values are bound by parameter name
            // before it runs.
            q.SetSQL(QStringLiteral("INSERT INTO SYS_VAR (S_PARAM, V_INTEGER) VALUES (:N, :V)"));
            q.ParamByName("N").SetAsString(QLatin1String(name));
            q.ParamByName("V").SetAsInteger(value);
            q.ExecSQL();
        }
        scope.Commit();
    }
    // Closes the file so that the picker can open it later in the test.
    db.Close();
}

} // namespace

// The fixture writes a marker into ConnectDataBaseFileName before each test, so a test can tell
// whether the dialog changed it.
class ConnectDialogTest : public TMainWindowTest {
protected:
    void SetUp() override {
        TMainWindowTest::SetUp();
        ConnectDataBaseFileName = QStringLiteral("(before)");
    }
};

TEST_F(ConnectDialogTest, OffersAliasesAndTheLastDataBase) {
    // The settings hold the last database and two aliases; they are written before Main(), so the
    // window is built from them.
    WriteSettings(QStringLiteral("[Connect]\nLastConnectDataBase=/data/last.fdb\n"
                                 "[Aliases]\nName0=Рабочая\nFile0=/data/work.fdb\n"
                                 "Name1=Архив\nFile1=/data/archive.fdb\n"));
    Main();
    TfrmConnect dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Подключение к базе данных"));
    QComboBox* aliases = Find<QComboBox>(dlg, "Alias_ImageComboBox");
    ASSERT_NE(aliases, nullptr);
    ASSERT_EQ(aliases->count(), 2);
    EXPECT_EQ(aliases->itemText(0), QStringLiteral("Рабочая"));
    EXPECT_EQ(aliases->itemText(1), QStringLiteral("Архив"));
    // No alias is selected at first, although the editor already shows the last database.
    EXPECT_EQ(aliases->currentIndex(), -1);
    EXPECT_EQ(dlg.findChild<TKVButtonEdit*>(QStringLiteral("Database_ButtonEdit"))->text(),
              QStringLiteral("/data/last.fdb"));

    // Choosing an alias puts its file into the editor.
    aliases->setCurrentIndex(1);
    // Selecting alias 1 ("Архив") puts its file, /data/archive.fdb, into the editor.
    EXPECT_EQ(Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->text(),
              QStringLiteral("/data/archive.fdb"));

    // The file button: the dialog starts in the editor's folder; the chosen file replaces the
    // text and the alias loses its selection.
    std::vector<TKVFileDialogRequest> requests;
    QString chosen = QStringLiteral("/other/picked.fdb");
    // While this scope lives, every file dialog request is recorded and answered with `chosen`; an
    // empty `chosen` is answered as a cancelled dialog.
    TKVFileDialogResponderScope files([&](const TKVFileDialogRequest& ARequest) {
        requests.push_back(ARequest);
        TKVFileDialogAnswer answer;
        answer.Accepted = !chosen.isEmpty();
        answer.FileName = chosen;
        return answer;
    });
    // Emitting ButtonClick directly runs the same handler as the button's click, without needing a
    // shown dialog.
    emit Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->ButtonClick();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Caption, QStringLiteral("Открыть базу данных"));
    EXPECT_EQ(requests[0].Filter, QStringLiteral("Korvant DataBase (*.fdb)"));
    // The starting folder is taken from the editor's text: /data/archive.fdb gives /data.
    EXPECT_EQ(requests[0].Folder, QStringLiteral("/data"));
    EXPECT_EQ(Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->text(),
              QStringLiteral("/other/picked.fdb"));
    // The picked file matches no alias, so the combo box loses its selection.
    EXPECT_EQ(aliases->currentIndex(), -1);

    // A cancelled file dialog changes nothing; an empty editor starts anywhere.
    aliases->setCurrentIndex(0);
    // An empty `chosen` makes the next answer a refusal (Accepted is false).
    chosen.clear();
    Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->Button()->click();
    EXPECT_EQ(Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->text(),
              QStringLiteral("/data/work.fdb"));
    // Alias 0 put /data/work.fdb into the editor, and the cancelled dialog left both the text and
    // the selection as they were.
    EXPECT_EQ(aliases->currentIndex(), 0);
    Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->setText(QString());
    Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->Button()->click();
    // With the editor empty, the request carries an empty folder.
    EXPECT_EQ(requests.back().Folder, QString());

    // The name typed last wins.
    Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->setText(QStringLiteral(" /typed.fdb "));
    // The typed name has blanks around it; after OK the stored name has none.
    Find<QPushButton>(dlg, "OkBtn")->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(ConnectDataBaseFileName, QStringLiteral("/typed.fdb"));
}

TEST_F(ConnectDialogTest, OkRefusesAnEmptyNameAndEscCancels) {
    Main();
    TfrmConnect dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->setText(QStringLiteral("   "));
    // Focus is moved away from the editor, so the check below shows that the refused OK moved it
    // back.
    Find<QComboBox>(dlg, "Alias_ImageComboBox")->setFocus();
    Find<QPushButton>(dlg, "OkBtn")->click();
    EXPECT_TRUE(dlg.isVisible());
    // mrNone means OK left the dialog open and set no result.
    EXPECT_EQ(dlg.result(), mrNone);
    EXPECT_TRUE(Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->LineEdit()->hasFocus());

    // Esc in an editor cancels with result 2 and keeps the last accepted name.
    ConnectDataBaseFileName = QStringLiteral("/kept.fdb");
    Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->setText(QStringLiteral("/other.fdb"));
    // Esc is sent to the editor's line edit, where a user would press it.
    QTest::keyClick(Find<TKVButtonEdit>(dlg, "Database_ButtonEdit")->LineEdit(), Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrCancel);
    // The cancel leaves the name from the last accepted connect untouched.
    EXPECT_EQ(ConnectDataBaseFileName, QStringLiteral("/kept.fdb"));
}

TEST_F(ConnectDialogTest, BothDialogsOpenTheirHelpTopic) {
    Main();
    TfrmConnect connectDlg;
    // The help action carries the F1 shortcut and is one of the connect popup menu's actions.
    QAction* help = connectDlg.findChild<QAction*>(QStringLiteral("pmiHelpContext"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("&Помощь"));
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    ASSERT_NE(connectDlg.findChild<QMenu*>(QStringLiteral("Connect_PopupMenu")), nullptr);
    EXPECT_TRUE(connectDlg.findChild<QMenu*>(QStringLiteral("Connect_PopupMenu"))
                    ->actions()
                    .contains(help));
    // F1 in the shown connect dialog opens the topic "Connect".
    EXPECT_EQ(HelpTopicOfF1(connectDlg), QStringLiteral("Connect"));

    TfrmTDBAConnect pickerDlg;
    ASSERT_NE(pickerDlg.findChild<QMenu*>(QStringLiteral("TDBAConnect_PopupMenu")), nullptr);
    // The folder picker has its own popup menu, and its F1 opens the topic "TDBAConnect".
    EXPECT_EQ(HelpTopicOfF1(pickerDlg), QStringLiteral("TDBAConnect"));
}

TEST_F(ConnectDialogTest, PickerListsOnlyValidDataBasesOfTheFolder) {
    QTemporaryDir folder;
    const auto place = [&](const TTestDataBase& ADataBase, const char* AName) {
        // Copies a test database into the folder under the given name; a failed copy fails the
        // test.
        ASSERT_TRUE(QFile::copy(ADataBase.FileName(), folder.filePath(QLatin1String(AName))));
    };
    TTestDataBase first(1011, QStringLiteral("Первая база"));
    // b_first is copied before a_second, so the expected rows show that the list is sorted by file
    // name and not by the order of copying.
    place(first, "b_first.fdb");
    TTestDataBase second(1012, QStringLiteral("Вторая база"));
    place(second, "a_second.fdb");
    TTestDataBase noDescription(1013);
    // Without its description row, the database is still listed, with an empty description
    // (c_nodesc.fdb|1013|).
    noDescription.Exec(QStringLiteral("DELETE FROM SYS_VAR WHERE S_PARAM = 'DBDESCRIPTION'"));
    place(noDescription, "c_nodesc.fdb");
    // The database with DBID 0, the one with BUILDVERSION set to 2 and the one without a
    // BUILDVERSION row are all absent from the expected rows.
    TTestDataBase system(0);
    place(system, "d_system.fdb");
    TTestDataBase oldVersion(1014);
    oldVersion.Exec(
        QStringLiteral("UPDATE SYS_VAR SET V_INTEGER = 2 WHERE S_PARAM = 'BUILDVERSION'"));
    place(oldVersion, "e_old.fdb");
    TTestDataBase noBuild(1015);
    noBuild.Exec(QStringLiteral("DELETE FROM SYS_VAR WHERE S_PARAM = 'BUILDVERSION'"));
    place(noBuild, "f_nobuild.fdb");
    MakePackageFile(folder.filePath(QStringLiteral("g_package.fdb")));
    QFile junk(folder.filePath(QStringLiteral("h_junk.fdb")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 10000 bytes of 'x' form a file with the .fdb extension that is not a database.
    junk.write(QByteArray(10000, 'x'));
    junk.close();
    // A copy cut short: looking at the folder must not let the engine write to it.
    QFile whole(first.FileName());
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The cut copy holds only the first 10 * 8192 bytes of a valid database.
    const QByteArray cut = whole.read(10 * 8192);
    QFile cutFile(folder.filePath(QStringLiteral("i_cut.fdb")));
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    cutFile.write(cut);
    cutFile.close();
    // An empty text file and a directory named folder.fdb check that only files with the .fdb
    // extension are looked at.
    QFile other(folder.filePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.fdb")));

    WriteSettings(QStringLiteral("[TDBA]\nTDBADir=%1\n").arg(folder.path()));
    Main();
    // The name is set before the dialog is built; the check below shows that building the dialog
    // clears it.
    TDBADataBaseFileName = QStringLiteral("/from/an/earlier/showing.fdb");
    TfrmTDBAConnect dlg;
    EXPECT_EQ(dlg.TDBAPath(), folder.path());
    // TDBAList holds the 9 .fdb files (b_first through i_cut); readme.txt and the directory
    // folder.fdb are not counted, and only 3 of the 9 are shown as rows.
    EXPECT_EQ(dlg.TDBAList().size(), 9);
    ASSERT_TRUE(cutFile.open(QIODevice::ReadOnly));
    // Reading the cut file back byte for byte shows that scanning the folder left it unchanged.
    EXPECT_EQ(cutFile.readAll(), cut);
    cutFile.close();
    // Nothing is selected yet: nothing is chosen.
    EXPECT_EQ(TDBADataBaseFileName, QString());

    QTreeWidget* list = dlg.findChild<QTreeWidget*>(QStringLiteral("ThemDB_ListView"));
    // The list found by its object name is the same widget that ListView() returns.
    ASSERT_EQ(list, dlg.ListView());
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Файл БД"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("DBID"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Описание БД"));
    QStringList rows;
    for (int n = 0; n < list->topLevelItemCount(); ++n) {
        const QTreeWidgetItem* item = list->topLevelItem(n);
        // Each row is joined as file|DBID|description, so a single comparison checks both the
        // order and the contents.
        rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("a_second.fdb|1012|Вторая база"),
                                 QStringLiteral("b_first.fdb|1011|Первая база"),
                                 QStringLiteral("c_nodesc.fdb|1013|")}));

    // OK needs a selected row.
    dlg.show();
    // With no row selected, OK leaves the picker open.
    Find<QPushButton>(dlg, "OkBtn")->click();
    EXPECT_TRUE(dlg.isVisible());
    // Selecting row 1 (b_first.fdb) sets the chosen name at once, before OK, and clearing the
    // selection empties it again.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_EQ(TDBADataBaseFileName, folder.filePath(QStringLiteral("b_first.fdb")));
    list->clearSelection();
    EXPECT_EQ(TDBADataBaseFileName, QString());

    // A double click on a row accepts it.
    list->setCurrentItem(list->topLevelItem(0));
    const QRect row = list->visualItemRect(list->topLevelItem(0));
    // The view takes a double click only after the press of its first click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), mrOk);
    // Row 0 is a_second.fdb, so the double click chooses that file.
    EXPECT_EQ(TDBADataBaseFileName, folder.filePath(QStringLiteral("a_second.fdb")));
}

TEST_F(ConnectDialogTest, PickerFallsBackToTheProgramFolderAndSaysWhenNothingIsThere) {
    TTestDataBase db(1020, QStringLiteral("В папке программы"));
    // A database copied into the program folder gives the fallback folder one valid file.
    ASSERT_TRUE(QFile::copy(db.FileName(), FProgramDir.filePath(QStringLiteral("prog.fdb"))));
    // A folder that does not exist and an empty setting both lead to the program folder.
    for (const QString& dir : {QStringLiteral("/no/such/folder"), QString()}) {
        // The main window is reset so that the next Main() builds a new one from the settings just
        // written.
        FMain.reset();
        WriteSettings(QStringLiteral("[TDBA]\nTDBADir=%1\n").arg(dir));
        Main();
        TfrmTDBAConnect dlg;
        // The picker's folder is compared with the cleaned program folder path.
        EXPECT_EQ(dlg.TDBAPath(), QDir::cleanPath(FProgramDir.path()));
        ASSERT_EQ(dlg.ListView()->topLevelItemCount(), 1);
        EXPECT_EQ(dlg.ListView()->topLevelItem(0)->text(1), QStringLiteral("1020"));
    }

    // A folder without databases: OK says so and the picker stays open for Cancel.
    QTemporaryDir empty;
    FMain.reset();
    WriteSettings(QStringLiteral("[TDBA]\nTDBADir=%1\n").arg(empty.path()));
    Main();
    std::vector<TMessageDlgRequest> boxes;
    // Every message box is recorded and answered with OK, so the warning about the empty folder
    // can be checked.
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        boxes.push_back(ARequest);
        return mrOk;
    });
    TfrmTDBAConnect dlg;
    dlg.show();
    // Calling accept() directly runs the same check as the OK button.
    dlg.accept();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, QStringLiteral("В папке \"%1\" не найдено баз данных, к которым можно "
                                            "подключиться.")
                                 .arg(empty.path()));
    EXPECT_EQ(boxes[0].Kind, mdkWarning);
    // After the warning the picker stays open, and only Cancel closes it with mrCancel.
    EXPECT_TRUE(dlg.isVisible());
    Find<QPushButton>(dlg, "CancelBtn")->click();
    EXPECT_EQ(dlg.result(), mrCancel);
}
