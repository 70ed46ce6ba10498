// The options dialog and the alias editor: every option shown and stored back (to memory at
// once, to the settings file at exit), option ReadOnly and its restart message, the
// three-valued options, the network page's enabling rule, the alias list, a read-only program
// folder, and the settings kept in the open database: layout reset, description and the
// storage place for emptied stock records.

#include "tests/shell/ShellTestSupport.h"

#include "platform/sys/IniFile.h"
#include "platform/sys/Win1251.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVFileDialog.h"
#include "shell/frmAlias.h"
#include "shell/frmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// One Boolean option: its check box, its value and its place in the settings file.
struct TBoolOption {
    // The object name that Find looks up to reach this option's check box in the dialog.
    const char* Box;
    // Points at the program's global for the option, so a test can read or set the value in force
    // directly and compare it with the box.
    bool* Value;
    // Section and key name the entry ReadBool checks after the run ends: ten options sit in
    // Options, four in InternetConnection and one in News.
    const char* Section;
    const char* Key;
};

// Built once as a function-local static, so every test walks the same fifteen entries in the same
// order; the first test pairs entries with its loaded vector by index, so the order must not
// change between calls. ReadOnly is not listed because its box does not change the value in force,
// as its own test shows.
const std::vector<TBoolOption>& BoolOptions() {
    static const std::vector<TBoolOption> options = {
        {"APG_EnableLogo_CheckBox", &Logo, "Options", "Logo"},
        {"APG_EnableLogin_CheckBox", &AutoLogin, "Options", "AutoLogin"},
        {"APG_AutoConnect_CheckBox", &AutoConnect, "Options", "AutoConnect"},
        {"AP_VisualConfirm_CheckBox", &VisualConfirm, "Options", "VisualConfirm"},
        {"APED_BaseLevelItemModifed_CheckBox", &BLIMod, "Options", "BLIMod"},
        {"APED_NotSelfItemModifed_CheckBox", &NSIMod, "Options", "NSIMod"},
        {"APVD_EnableForcedSelectStorageForElementAvail_CheckBox", &SelectStorage, "Options",
         "SelectStorage"},
        {"APVD_ForcedHideImage_CheckBox", &HideImage, "Options", "HideImage"},
        {"APVD_ViewCountItems_CheckBox", &ViewCountItems, "Options", "ViewCountItems"},
        {"ALC_EnableForAllDB_CheckBox", &LocalConfig, "Options", "LocalConfig"},
        {"APIC_ICEnable_CheckBox", &ICEnable, "InternetConnection", "ICEnable"},
        {"APIC_UsageProxy_CheckBox", &UsageProxy, "InternetConnection", "UsageProxy"},
        {"APIC_ProxyAuth_CheckBox", &ProxyAuth, "InternetConnection", "ProxyAuth"},
        {"APIC_RequestPassword_CheckBox", &RequestPassword, "InternetConnection",
         "RequestPassword"},
        {"APN_ShowNewsOnStart_CheckBox", &ShowNews, "News", "ShowNews"},
    };
    return options;
}

// One processing option: its combo box, its value and its key.
struct TModeOption {
    // The combo box's object name; the combo's current index is the stored value itself.
    const char* Box;
    int* Value;
    const char* Key;
};

// Five options, each shown as a three-item combo; newModes and savedModes in the first test are
// indexed in this order.
const std::vector<TModeOption>& ModeOptions() {
    static const std::vector<TModeOption> options = {
        {"APUPID_ParamRebinding_ComboBox", &ParamRebinding, "ParamRebinding"},
        {"APUPID_ChangeUPIDOnBaseParam_ComboBox", &ChangeUPIDOnBaseParam, "ChangeUPIDOnBaseParam"},
        {"APUPID_ChangeUnitOnBaseParam_ComboBox", &ChangeUnitOnBaseParam, "ChangeUnitOnBaseParam"},
        {"APACC_WriteOffAvailItemsInProject_ComboBox", &WriteOffAvailItemsInProject,
         "WriteOffAvailItemsInProject"},
        {"APACC_MoveEmptyAvailToSpecStorage_ComboBox", &MoveEmptyAvailToSpecStorage,
         "MoveEmptyAvailToSpecStorage"},
    };
    return options;
}

} // namespace

// Adds helpers on top of TMainWindowTest for writing and reading the settings file, recording
// message boxes and connecting a database; the tests below use them with Main() and FMain.
class OptionsDialogTest : public TMainWindowTest {
protected:
    // Removes any storage picker a test installed with SetSetupSelectStorage, so a lambda that
    // captures that test's locals by reference cannot be called after they are gone; this happens
    // before the base teardown.
    void TearDown() override {
        SetSetupSelectStorage(nullptr);
        TMainWindowTest::TearDown();
    }
    // The settings file: the news page seen, then AText.
    void WriteIni(const QString& AText) {
        // Truncate replaces any earlier content, so the file holds exactly the [WN] lines followed
        // by AText.
        QFile file(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written as UTF-8, with [WN] first so that AText can open with its own section header.
        file.write(QStringLiteral("[WN]\nWN_102=1\n%1").arg(AText).toUtf8());
    }
    // Ends the program's run (the options are saved) and reads the settings file.
    TIniFile SavedSettings() {
        // Destroying the main window is what writes the options out; tests call Main() again
        // afterwards to start a new run.
        FMain.reset();
        // Read only after the reset, so it shows what the exit wrote.
        return TIniFile(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    }
    // Answers every message box with AAnswer and records its text.
    std::unique_ptr<TMessageDlgResponderScope> Record(QStringList& ATexts, int AAnswer = mrOk) {
        // The scope installs the responder for as long as the returned pointer lives; the lambda
        // keeps ATexts by reference, so each caller declares its list before the pointer so that
        // the list outlives it.
        return std::make_unique<TMessageDlgResponderScope>(
            [&ATexts, AAnswer](const TMessageDlgRequest& ARequest) {
                ATexts << ARequest.Text;
                return AAnswer;
            });
    }
    void Connect(const TTestDataBase& ADataBase) {
        // ConnectThroughDialog returns an error text that is empty on success; a failing ASSERT
        // here returns only from Connect, not from the calling test.
        ASSERT_TRUE(ConnectThroughDialog(ADataBase.FileName()).isEmpty());
        ASSERT_TRUE(dmMain->DBConnected());
    }
};

// Loads a file whose values differ from the defaults, flips every box and changes every combo and
// network field, then checks that the new values are in the globals as soon as OK is pressed and
// in the file once the program ends.
TEST_F(OptionsDialogTest, EveryOptionIsShownAndStoredBackInMemoryAndAtExitInTheFile) {
    // The Options section also holds ReadOnly=0, which is not in BoolOptions; the proxy user and
    // password are Cyrillic so the round trip covers non-ASCII text.
    WriteIni(QStringLiteral(
        "[Options]\nLogo=0\nAutoLogin=0\nAutoConnect=1\nVisualConfirm=0\nReadOnly=0\nBLIMod=1\n"
        "NSIMod=0\nSelectStorage=1\nHideImage=0\nViewCountItems=0\nLocalConfig=0\n"
        "ParamRebinding=2\nChangeUPIDOnBaseParam=0\nChangeUnitOnBaseParam=1\n"
        "WriteOffAvailItemsInProject=2\nMoveEmptyAvailToSpecStorage=0\n"
        "[InternetConnection]\nICEnable=1\nUsageProxy=0\nProxy=proxy.local\nProxyPort=3128\n"
        "ProxyAuth=1\nProxyUser=иван\nProxyPassword=секрет\nRequestPassword=0\n"
        "[News]\nShowNews=1\n"));
    // Starts the run, which reads the file just written into the globals.
    Main();
    // The file's values are the opposite of the defaults where a default exists.
    EXPECT_FALSE(Logo);
    EXPECT_TRUE(AutoConnect);
    EXPECT_TRUE(ShowNews);
    QStringList messages;
    auto responder = Record(messages);
    // Each box's loaded state in list order, so that after OK each global can be compared by index
    // with the inverse of what was loaded.
    std::vector<bool> loaded;
    {
        // Scoped so the dialog is destroyed before the in-memory checks, which then see only what
        // done(mrOk) stored.
        TfrmSetup dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Настройки"));
        EXPECT_EQ(dlg.HelpTopic(), QStringLiteral("Setup"));
        // Six pages, and the dialog opens on the first.
        EXPECT_EQ(dlg.PageControl()->count(), 6);
        EXPECT_EQ(dlg.PageControl()->currentIndex(), 0);
        EXPECT_EQ(Find<QPushButton>(dlg, "OkBtn")->text(), QStringLiteral("Применить"));
        // The AutoConnect box starts disabled, yet setChecked still changes it and the change is
        // stored, as the loop and the later checks require.
        EXPECT_FALSE(Find<QCheckBox>(dlg, "APG_AutoConnect_CheckBox")->isEnabled());

        // Checks that each box shows its global, then flips the box; after OK every global must be
        // the inverse of its loaded value.
        for (const TBoolOption& option : BoolOptions()) {
            QCheckBox* box = Find<QCheckBox>(dlg, option.Box);
            EXPECT_EQ(box->isChecked(), *option.Value) << option.Box;
            loaded.push_back(box->isChecked());
            box->setChecked(!box->isChecked());
        }
        // Indexed like ModeOptions(): the file's 2,0,1,2,0 become 0,2,2,1,1, so all five values
        // change.
        const int newModes[] = {0, 2, 2, 1, 1};
        for (size_t i = 0; i < ModeOptions().size(); ++i) {
            const TModeOption& option = ModeOptions()[i];
            QComboBox* box = Find<QComboBox>(dlg, option.Box);
            EXPECT_EQ(box->currentIndex(), *option.Value) << option.Box;
            box->setCurrentIndex(newModes[i]);
        }
        EXPECT_EQ(Find<QLineEdit>(dlg, "APIC_Proxy_TextEdit")->text(),
                  QStringLiteral("proxy.local"));
        EXPECT_EQ(Find<QSpinBox>(dlg, "APIC_ProxyPort_SpinEdit")->value(), 3128);
        EXPECT_EQ(Find<QLineEdit>(dlg, "APIC_ProxyUser_TextEdit")->text(), QStringLiteral("иван"));
        QLineEdit* password = Find<QLineEdit>(dlg, "APIC_ProxyPassword_TextEdit");
        EXPECT_EQ(password->text(), QStringLiteral("секрет"));
        // The password is masked in the editor; the file check at the end reads it back exactly as
        // typed.
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        Find<QLineEdit>(dlg, "APIC_Proxy_TextEdit")->setText(QStringLiteral("gate.example"));
        Find<QSpinBox>(dlg, "APIC_ProxyPort_SpinEdit")->setValue(8081);
        Find<QLineEdit>(dlg, "APIC_ProxyUser_TextEdit")->setText(QStringLiteral("пётр"));
        password->setText(QStringLiteral("новый"));

        // Accepts through done(mrOk) with no modal loop; AppRestart stays false because the
        // ReadOnly box was not touched.
        dlg.done(mrOk);
        EXPECT_EQ(dlg.result(), mrOk);
        EXPECT_FALSE(dlg.AppRestart());
    }
    // No message box came up, because none of the options changed here asks for a restart.
    EXPECT_TRUE(messages.isEmpty());
    // In force at once.
    for (size_t i = 0; i < BoolOptions().size(); ++i)
        EXPECT_EQ(*BoolOptions()[i].Value, !loaded[i]) << BoolOptions()[i].Key;
    EXPECT_EQ(ParamRebinding, 0);
    EXPECT_EQ(ChangeUPIDOnBaseParam, 2);
    EXPECT_EQ(MoveEmptyAvailToSpecStorage, 1);
    EXPECT_EQ(Proxy, QStringLiteral("gate.example"));
    EXPECT_EQ(ProxyPort, 8081);

    // And in the file when the program ends.
    const TIniFile ini = SavedSettings();
    // Each key is read from the section named in the table; the expected value is the global,
    // which after OK is the flipped one.
    for (const TBoolOption& option : BoolOptions())
        EXPECT_EQ(ini.ReadBool(QLatin1String(option.Section), QLatin1String(option.Key), false),
                  *option.Value)
            << option.Key;
    // The same values as newModes; the default of -1 makes a missing key fail the check.
    const int savedModes[] = {0, 2, 2, 1, 1};
    for (size_t i = 0; i < ModeOptions().size(); ++i)
        EXPECT_EQ(
            ini.ReadInteger(QStringLiteral("Options"), QLatin1String(ModeOptions()[i].Key), -1),
            savedModes[i]);
    // The proxy host, port, user and password are read back from their own section.
    const QString net = QStringLiteral("InternetConnection");
    EXPECT_EQ(ini.ReadString(net, QStringLiteral("Proxy"), QString()),
              QStringLiteral("gate.example"));
    EXPECT_EQ(ini.ReadInteger(net, QStringLiteral("ProxyPort"), 0), 8081);
    EXPECT_EQ(ini.ReadString(net, QStringLiteral("ProxyUser"), QString()), QStringLiteral("пётр"));
    EXPECT_EQ(ini.ReadString(net, QStringLiteral("ProxyPassword"), QString()),
              QStringLiteral("новый"));
}

// Escape closes the dialog as a cancel, and the flipped Logo box must not reach the global.
TEST_F(OptionsDialogTest, CancelStoresNothing) {
    Main();
    const bool logo = Logo;
    TfrmSetup dlg;
    Find<QCheckBox>(dlg, "APG_EnableLogo_CheckBox")->setChecked(!logo);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(Logo, logo);
}

// ReadOnly works differently from the other options: OK changes only ReadOnlyToSave, the value
// written at exit, and shows a restart notice, while ReadOnly, the value in force, stays the same
// until the next start.
TEST_F(OptionsDialogTest, ReadOnlyChangesOnlyTheValueToSaveAndAsksForARestart) {
    Main();
    ASSERT_FALSE(ReadOnly);
    QStringList messages;
    auto responder = Record(messages);
    {
        TfrmSetup dlg;
        Find<QCheckBox>(dlg, "APED_EnableReadOnlyMode_CheckBox")->setChecked(true);
        dlg.done(mrOk);
        EXPECT_TRUE(dlg.AppRestart());
    }
    // Exactly one message comes up, and it is the restart notice.
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Для вступления в силу настроек требуется перезапуск программы")});
    EXPECT_FALSE(ReadOnly);
    EXPECT_TRUE(ReadOnlyToSave);
    // The mode text carries no RO marker, because the value in force has not changed.
    EXPECT_EQ(Main().GetModeStr().contains(QStringLiteral("RO")), false);

    // Reopened in the same run the box shows the value in force; accepting it unchanged puts
    // the value to be saved back, with no message.
    messages.clear();
    {
        TfrmSetup dlg;
        // The box shows ReadOnly and not ReadOnlyToSave, so it opens unchecked even though true is
        // waiting to be saved.
        EXPECT_FALSE(Find<QCheckBox>(dlg, "APED_EnableReadOnlyMode_CheckBox")->isChecked());
        dlg.done(mrOk);
        EXPECT_FALSE(dlg.AppRestart());
    }
    EXPECT_TRUE(messages.isEmpty());
    // Accepting the unchecked box set the value to save back to false, with no restart notice.
    EXPECT_FALSE(ReadOnlyToSave);

    {
        TfrmSetup dlg;
        Find<QCheckBox>(dlg, "APED_EnableReadOnlyMode_CheckBox")->setChecked(true);
        dlg.done(mrOk);
    }
    // The box is checked a third time, and SavedSettings then ends the run, so true reaches the
    // file.
    EXPECT_TRUE(
        SavedSettings().ReadBool(QStringLiteral("Options"), QStringLiteral("ReadOnly"), false));

    // The next start has it in force, and the box shows it.
    Main();
    // The new run read ReadOnly=1 from the file, so it is now in force.
    EXPECT_TRUE(ReadOnly);
    TfrmSetup dlg;
    EXPECT_TRUE(Find<QCheckBox>(dlg, "APED_EnableReadOnlyMode_CheckBox")->isChecked());
}

// A value outside 0..2 is shown as the first item, and a combo with no selection (index -1) is
// stored as 0.
TEST_F(OptionsDialogTest, ProcessingOptionsOfferThreeValuesAndStoreNoSelectionAsTheFirst) {
    Main();
    // 7 is outside 0..2, so the box shows index 0 and OK stores 0.
    ParamRebinding = 7; // not one of the three: shown as the first
    ChangeUnitOnBaseParam = 2;
    TfrmSetup dlg;
    for (const TModeOption& option : ModeOptions()) {
        QComboBox* box = Find<QComboBox>(dlg, option.Box);
        ASSERT_EQ(box->count(), 3) << option.Box;
        EXPECT_EQ(box->itemText(0), QStringLiteral("Не выполнять"));
        EXPECT_EQ(box->itemText(1), QStringLiteral("Спросить о необходимости"));
        EXPECT_EQ(box->itemText(2), QStringLiteral("Автоматически"));
    }
    EXPECT_EQ(Find<QComboBox>(dlg, "APUPID_ParamRebinding_ComboBox")->currentIndex(), 0);
    EXPECT_EQ(Find<QComboBox>(dlg, "APUPID_ChangeUnitOnBaseParam_ComboBox")->currentIndex(), 2);
    // Index -1 clears the selection, and OK stores it as 0.
    Find<QComboBox>(dlg, "APUPID_ChangeUnitOnBaseParam_ComboBox")->setCurrentIndex(-1);
    Find<QComboBox>(dlg, "APACC_WriteOffAvailItemsInProject_ComboBox")->setCurrentIndex(2);
    dlg.done(mrOk);
    EXPECT_EQ(ParamRebinding, 0);
    EXPECT_EQ(ChangeUnitOnBaseParam, 0);
    EXPECT_EQ(WriteOffAvailItemsInProject, 2);
}

// The network page enables its editors from four flags; the cases below trace that rule, and the
// last part checks that the rule runs again when a box changes.
TEST_F(OptionsDialogTest, NetworkEditorsFollowTheirCheckBoxes) {
    Main();
    const char* editors[] = {"APIC_UsageProxy_CheckBox",      "APIC_Proxy_TextEdit",
                             "APIC_ProxyPort_SpinEdit",       "APIC_ProxyAuth_CheckBox",
                             "APIC_ProxyUser_TextEdit",       "APIC_ProxyPassword_TextEdit",
                             "APIC_RequestPassword_CheckBox", "APN_ShowNewsOnStart_CheckBox"};
    // Traced from the cases: with IC off every editor is disabled; with IC on and Proxy off only
    // the proxy box and the news box are enabled; with Auth off the user, password and request
    // boxes go off; with everything on except Request all eight are enabled; with Request on, the
    // sixth letter is 0, so the password editor is disabled.
    const struct {
        bool IC, Proxy, Auth, Request;
        const char* Enabled; // one letter per editor above
    } cases[] = {
        {false, true, true, false, "00000000"}, {true, false, true, true, "10000001"},
        {true, true, false, true, "11110001"},  {true, true, true, false, "11111111"},
        {true, true, true, true, "11111011"},
    };
    // The globals are set before the dialog is built, since the dialog reads them when it is
    // created.
    for (const auto& c : cases) {
        ICEnable = c.IC;
        UsageProxy = c.Proxy;
        ProxyAuth = c.Auth;
        RequestPassword = c.Request;
        TfrmSetup dlg;
        // The ProxyAuth box shows its global even in cases where the box is disabled.
        EXPECT_EQ(Find<QCheckBox>(dlg, "APIC_ProxyAuth_CheckBox")->isChecked(), c.Auth);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(Find<QWidget>(dlg, editors[i])->isEnabled(), c.Enabled[i] == '1')
                << editors[i] << " in case " << c.Enabled;
    }

    // The rule runs again whenever one of its boxes changes.
    TfrmSetup dlg;
    // The globals are still the last case's (all true), so unchecking RequestPassword enables the
    // password editor; unchecking ICEnable then disables it along with the news box.
    Find<QCheckBox>(dlg, "APIC_RequestPassword_CheckBox")->setChecked(false);
    EXPECT_TRUE(Find<QLineEdit>(dlg, "APIC_ProxyPassword_TextEdit")->isEnabled());
    Find<QCheckBox>(dlg, "APIC_ICEnable_CheckBox")->setChecked(false);
    EXPECT_FALSE(Find<QLineEdit>(dlg, "APIC_ProxyPassword_TextEdit")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(dlg, "APN_ShowNewsOnStart_CheckBox")->isEnabled());
}

// Aliases come from the settings file into the list, are changed only in the dialog, and reach the
// data module and the file only on OK.
TEST_F(OptionsDialogTest, AliasesAreAddedEditedAndDeletedThroughTheAliasEditor) {
    WriteIni(QStringLiteral("[Aliases]\nName0=Склад\nFile0=/data/store.fdb\nName1=Дом\n"
                            "File1=/home/db.fdb\n"));
    Main();
    QStringList questions;
    int answer = mrYes;
    // Every question must be a Yes/No confirmation; answer is switched between mrNo and mrYes to
    // drive the deletes.
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        questions << ARequest.Text;
        EXPECT_EQ(ARequest.Kind, mdkConfirmation);
        EXPECT_EQ(ARequest.Buttons, mdbYes | mdbNo);
        return answer;
    });

    TfrmSetup dlg;
    QTreeWidget* list = dlg.AliasListView();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Название учетной записи"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Файл базы данных"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Дом"));
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral("/home/db.fdb"));
    QPushButton* add = Find<QPushButton>(dlg, "AddAlias_Button");
    QPushButton* edit = Find<QPushButton>(dlg, "EditAlias_Button");
    QPushButton* del = Find<QPushButton>(dlg, "DeleteAlias_Button");
    // With no row selected, only Add is enabled.
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    // Add: the editor starts with "NewAlias" and no file.
    AnswerModal<TfrmAliasEdit>([](TfrmAliasEdit* AEditor) {
        EXPECT_EQ(AEditor->NameEdit()->text(), QStringLiteral("NewAlias"));
        EXPECT_EQ(AEditor->FileEdit()->text(), QString());
        AEditor->NameEdit()->setText(QStringLiteral("Работа"));
        AEditor->FileEdit()->setText(QStringLiteral("/w/work.fdb"));
        AEditor->accept();
    });
    // The new alias is added as the third row.
    add->click();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("Работа"));
    EXPECT_TRUE(dlg.AliasModifed());

    // Edit the selected row; a cancelled edit changes nothing.
    list->setCurrentItem(list->topLevelItem(1));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(del->isEnabled());
    AnswerModal<TfrmAliasEdit>([](TfrmAliasEdit* AEditor) { AEditor->reject(); });
    edit->click();
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Дом"));
    AnswerModal<TfrmAliasEdit>([](TfrmAliasEdit* AEditor) {
        EXPECT_EQ(AEditor->NameEdit()->text(), QStringLiteral("Дом"));
        EXPECT_EQ(AEditor->FileEdit()->text(), QStringLiteral("/home/db.fdb"));
        AEditor->NameEdit()->setText(QStringLiteral("Дача"));
        AEditor->accept();
    });
    edit->click();
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("Дача"));

    // Delete asks; No keeps the row, Yes removes it and disables the row buttons.
    list->setCurrentItem(list->topLevelItem(0));
    answer = mrNo;
    del->click();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    answer = mrYes;
    del->click();
    EXPECT_EQ(questions, QStringList(2, QStringLiteral("Удалить учетную запись?")));
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(del->isEnabled());

    // Nothing reaches the data module before OK.
    EXPECT_EQ(dmMain->DataBase().AliasCount(), 2);
    dlg.done(mrOk);
    TKVDataBase& db = dmMain->DataBase();
    ASSERT_EQ(db.AliasCount(), 2);
    QStringList aliases;
    // Walks the data module's alias cursor to list name=file in order: Дача, renamed from Дом,
    // then Работа.
    for (db.AliasFirst(); !db.AliasEof(); db.AliasNext()) {
        TKVDataBaseAlias alias;
        db.AliasGetRecord(alias);
        aliases << alias.Name + u'=' + alias.FileName;
    }
    EXPECT_EQ(aliases, (QStringList{QStringLiteral("Дача=/home/db.fdb"),
                                    QStringLiteral("Работа=/w/work.fdb")}));

    // After exit the section is numbered from 0 with no gaps, so Name0 and File0 now hold the
    // alias that was second.
    TIniFile ini = SavedSettings();
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Aliases")),
              (QList<std::pair<QString, QString>>{{"Name0", "Дача"},
                                                  {"File0", "/home/db.fdb"},
                                                  {"Name1", "Работа"},
                                                  {"File1", "/w/work.fdb"}}));

    // Deleting every alias leaves none; the section itself stays where it is.
    Main();
    TfrmSetup again;
    // Deleting row 0 twice empties the list; the responder still answers mrYes.
    for (int n = 0; n < 2; ++n) {
        again.AliasListView()->setCurrentItem(again.AliasListView()->topLevelItem(0));
        Find<QPushButton>(again, "DeleteAlias_Button")->click();
    }
    again.done(mrOk);
    EXPECT_TRUE(dmMain->DataBase().AliasEmpty());
    // ReadSectionValues returns no pairs, so the section keeps no keys.
    EXPECT_TRUE(SavedSettings().ReadSectionValues(QStringLiteral("Aliases")).isEmpty());
}

// A settings file in Windows-1251 with CR LF line breaks, comments, unknown keys and sections
// and the aliases in the middle comes back from an options change and an alias deleted in the
// dialog as its user keeps it: the same encoding and breaks, its lines in their places, only
// the values changed and the keys the program adds.
TEST_F(OptionsDialogTest, TheSettingsFileComesBackAsTheUserKeepsIt) {
    // The user's file has a comment before any section, a Cyrillic key with spaces around '=', a
    // comment and an unknown key inside both [Options] and [Aliases], and a section of the user's
    // own at the end.
    const QStringList lines = {
        QStringLiteral("; Мои настройки"),   QStringLiteral("[WN]"),
        QStringLiteral("WN_102=1"),          QString(),
        QStringLiteral("[Options]"),         QStringLiteral("AutoLogin=0"),
        QStringLiteral("Logo=0"),            QStringLiteral("; своё"),
        QStringLiteral("Цвет = синий"),      QStringLiteral("VisualConfirm=1"),
        QString(),                           QStringLiteral("[Aliases]"),
        QStringLiteral("; базы"),            QStringLiteral("Name0=Склад"),
        QStringLiteral("File0=/data/store.fdb"), QStringLiteral("Name1=Дом"),
        QStringLiteral("File1=/home/db.fdb"), QStringLiteral("Заметка=да"),
        QString(),                           QStringLiteral("[Свой раздел]"),
        QStringLiteral("Ключ=1"),
    };
    {
        QFile file(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Joined with CR LF, ended with one more, and encoded to Windows-1251 bytes.
        file.write(ToWin1251(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    Main();
    QStringList questions;
    // Answers Yes, so the alias delete goes through.
    const auto record = Record(questions, mrYes);
    {
        TfrmSetup dlg;
        // VisualConfirm goes from 1 to 0, and deleting row 0 (Склад) moves Дом to index 0.
        Find<QCheckBox>(dlg, "AP_VisualConfirm_CheckBox")->setChecked(false);
        dlg.AliasListView()->setCurrentItem(dlg.AliasListView()->topLevelItem(0));
        Find<QPushButton>(dlg, "DeleteAlias_Button")->click();
        dlg.done(mrOk);
    }
    // Ending the run writes the file.
    FMain.reset();

    QFile file(FProgramDir.filePath(QStringLiteral("Korvant.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // DecodeUtf8OrWin1251 sets encoding to the encoding it detected; starting from teUtf8 means
    // the check below can only pass if Windows-1251 was detected.
    TTextEncoding encoding = teUtf8;
    const QString text = DecodeUtf8OrWin1251(data, &encoding);
    EXPECT_EQ(encoding, teWin1251);
    // Every LF is part of a CR LF pair, so no bare LF line break was written.
    EXPECT_EQ(data.count("\n"), data.count("\r\n"));
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // chopped(2) drops the final CR LF, so split gives no empty entry at the end.
    const QStringList written = text.chopped(2).split(QStringLiteral("\r\n"));
    // The user's lines in their order, with the changed values; what the program adds
    // stands among them.
    QStringList expected = lines;
    // The expected lines are the user's lines with VisualConfirm changed, Дом moved into the Name0
    // and File0 lines, and the old Name1 and File1 lines removed.
    expected.replace(expected.indexOf(QStringLiteral("VisualConfirm=1")),
                     QStringLiteral("VisualConfirm=0"));
    expected.replace(expected.indexOf(QStringLiteral("Name0=Склад")), QStringLiteral("Name0=Дом"));
    expected.replace(expected.indexOf(QStringLiteral("File0=/data/store.fdb")),
                     QStringLiteral("File0=/home/db.fdb"));
    expected.removeAll(QStringLiteral("Name1=Дом"));
    expected.removeAll(QStringLiteral("File1=/home/db.fdb"));
    // Each expected line must be found at or after the line following the previous match, so the
    // order is kept while lines the program adds can stand between them; for example, if [Options]
    // is found at index 4, AutoLogin=0 is searched from index 5.
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = written.indexOf(line, at);
        ASSERT_GE(found, at) << line.toStdString() << "\n" << text.toStdString();
        at = found + 1;
    }
    // The aliases' section holds what it held, and only that.
    const qsizetype aliases = written.indexOf(QStringLiteral("[Aliases]"));
    // Six lines from the header: the header, the comment, the renumbered pair, the unknown key and
    // the blank line before the user's section, with no key added among them.
    EXPECT_EQ(written.mid(aliases, 6),
              (QStringList{QStringLiteral("[Aliases]"), QStringLiteral("; базы"),
                           QStringLiteral("Name0=Дом"), QStringLiteral("File0=/home/db.fdb"),
                           QStringLiteral("Заметка=да"), QString()}));
}

// TfrmAliasEdit works through the globals AliasEditName and AliasEditFileName; accept refuses
// fields that are empty or hold only blanks, and otherwise keeps the texts untrimmed.
TEST(AliasEditTest, NameAndFileMustHoldMoreThanBlanksAndAreKeptAsTyped) {
    // Set before the dialog is built; the reject below must leave them unchanged.
    AliasEditName = QStringLiteral("прежнее");
    AliasEditFileName = QStringLiteral("/old.fdb");
    TfrmAliasEdit dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Учетная запись"));
    EXPECT_EQ(dlg.HelpTopic(), QStringLiteral("DBAlias"));
    EXPECT_EQ(dlg.NameEdit()->maxLength(), 128);
    dlg.show();

    const struct {
        const char* Name;
        const char* File;
    } refused[] = {{"  ", "/a.fdb"}, {"Имя", " "}, {"", ""}};
    // Each pair has one field that is only blanks or empty, so accept leaves the dialog open.
    for (const auto& r : refused) {
        dlg.NameEdit()->setText(QString::fromUtf8(r.Name));
        dlg.FileEdit()->setText(QString::fromUtf8(r.File));
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible()) << r.Name << "|" << r.File;
    }
    // Cancel leaves the results of the last OK.
    dlg.reject();
    EXPECT_EQ(AliasEditName, QStringLiteral("прежнее"));

    TfrmAliasEdit second;
    second.show();
    second.NameEdit()->setText(QStringLiteral(" Имя "));
    TKVFileDialogRequest asked;
    // Records the request and answers as though the user had chosen a file.
    TKVFileDialogResponderScope files([&](const TKVFileDialogRequest& ARequest) {
        asked = ARequest;
        return TKVFileDialogAnswer{true, QStringLiteral("/picked/base.fdb"), 0};
    });
    second.FileEdit()->Button()->click();
    EXPECT_EQ(asked.Kind, fdkOpen);
    EXPECT_EQ(asked.Caption, QStringLiteral("Открыть базу данных"));
    EXPECT_EQ(asked.Filter, QStringLiteral("Korvant DataBase (*.fdb)"));
    EXPECT_EQ(second.FileEdit()->text(), QStringLiteral("/picked/base.fdb"));
    second.accept();
    EXPECT_EQ(second.result(), mrOk);
    // The blanks around the name are kept in the stored name.
    EXPECT_EQ(AliasEditName, QStringLiteral(" Имя "));
    EXPECT_EQ(AliasEditFileName, QStringLiteral("/picked/base.fdb"));
}

// With the program folder not writable, the dialog warns once when shown, disables the Options
// boxes except ViewCountItems, keeps the network page editable, and OK changes no global.
TEST_F(OptionsDialogTest, ReadOnlyProgramFolderShowsTheOptionsAndStoresNothing) {
    WriteIni(QStringLiteral("[Aliases]\nName0=Склад\nFile0=/data/store.fdb\n"));
    // The folder is made to report not writable before Main starts, so AppDriveReadOnly is set at
    // start.
    SysTestSeams::SetFolderWritable(FProgramDir.path(), false);
    Main();
    ASSERT_TRUE(dmMain->AppDriveReadOnly());
    QStringList messages;
    auto responder = Record(messages);
    const bool viewCount = ViewCountItems;
    const bool logo = Logo;

    TfrmSetup dlg;
    // FormShow is called directly, which raises the warning without showing the dialog.
    dlg.FormShow();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Настройки программы не могут быть изменены")});
    // The options of the first pages are read-only but the view of counts; the network page
    // stays editable.
    for (const TBoolOption& option : BoolOptions()) {
        // Only the Options section's boxes are checked here; of those, only ViewCountItems stays
        // enabled.
        if (QLatin1String(option.Section) == QLatin1String("Options")) {
            EXPECT_EQ(Find<QCheckBox>(dlg, option.Box)->isEnabled(),
                      option.Value == &ViewCountItems)
                << option.Box;
        }
    }
    EXPECT_TRUE(Find<QCheckBox>(dlg, "APIC_ICEnable_CheckBox")->isEnabled());
    EXPECT_FALSE(Find<QCheckBox>(dlg, "APED_EnableReadOnlyMode_CheckBox")->isEnabled());
    for (const TModeOption& option : ModeOptions())
        EXPECT_FALSE(Find<QComboBox>(dlg, option.Box)->isEnabled()) << option.Box;
    EXPECT_FALSE(Find<QPushButton>(dlg, "AddAlias_Button")->isEnabled());
    // Delete stays disabled even with a row selected.
    dlg.AliasListView()->setCurrentItem(dlg.AliasListView()->topLevelItem(0));
    EXPECT_FALSE(Find<QPushButton>(dlg, "DeleteAlias_Button")->isEnabled());

    // Both boxes are flipped, yet after OK neither global changes, not even the enabled
    // ViewCountItems, and no further message comes.
    Find<QCheckBox>(dlg, "APVD_ViewCountItems_CheckBox")->setChecked(!viewCount);
    Find<QCheckBox>(dlg, "APG_EnableLogo_CheckBox")->setChecked(!logo);
    messages.clear();
    dlg.done(mrOk);
    EXPECT_EQ(ViewCountItems, viewCount);
    EXPECT_EQ(Logo, logo);
    EXPECT_TRUE(messages.isEmpty());
}

// The local configuration panel shows only while a database is connected; its reset acts on the
// database at once, the description is written only on OK and only when changed, and ReadOnly
// disables both.
TEST_F(OptionsDialogTest, LocalConfigurationPageFollowsTheOpenDatabase) {
    // The name given here is the DBDESCRIPTION value the dialog shows and the later checks compare
    // against.
    TTestDataBase db(1011, QStringLiteral("Тестовая база"));
    // Two layout rows in CFG_LOCAL give the reset something to delete; layoutRows counts every row
    // of that table.
    db.Exec(QStringLiteral(
        "INSERT INTO CFG_LOCAL (OBJ_TYPE, S_PARAM, V_INTEGER) VALUES (3, 'RBW', 500)"));
    db.Exec(QStringLiteral(
        "INSERT INTO CFG_LOCAL (OBJ_TYPE, S_PARAM, V_INTEGER) VALUES (3, 'RBH', 300)"));
    const auto layoutRows = [&] {
        return db.Scalar(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL")).toInt();
    };
    const auto description = [&] {
        return db
            .Scalar(QStringLiteral("SELECT V_STRING FROM SYS_VAR WHERE S_PARAM = "
                                   "'DBDESCRIPTION'"))
            .toString();
    };
    Main();
    {
        // Disconnected: the database's settings are hidden.
        TfrmSetup dlg;
        EXPECT_TRUE(Find<QWidget>(dlg, "AddFunct_LocalCfg_Panel")->isHidden());
    }
    Connect(db);
    QStringList messages;
    // Starts as mrNo, so the first reset click is refused.
    int answer = mrNo;
    TMessageDlgResponderScope responder([&](const TMessageDlgRequest& ARequest) {
        messages << ARequest.Text;
        return answer;
    });
    {
        TfrmSetup dlg;
        EXPECT_FALSE(Find<QWidget>(dlg, "AddFunct_LocalCfg_Panel")->isHidden());
        QLineEdit* text = Find<QLineEdit>(dlg, "DBDescription_TextEdit");
        EXPECT_EQ(text->text(), QStringLiteral("Тестовая база"));
        EXPECT_TRUE(text->isEnabled());
        EXPECT_EQ(text->maxLength(), 255);
        QPushButton* reset = Find<QPushButton>(dlg, "ClearLocalCfg_Button");
        auto* storage = Find<TKVButtonEdit>(dlg, "StorageForEmpty_ButtonEdit");
        EXPECT_TRUE(reset->isEnabled());
        EXPECT_TRUE(storage->isEnabled());
        QCheckBox* local = Find<QCheckBox>(dlg, "ALC_EnableForAllDB_CheckBox");
        // The reset button and the storage editor follow the LocalConfig box both ways.
        local->setChecked(false);
        EXPECT_FALSE(reset->isEnabled());
        EXPECT_FALSE(storage->isEnabled());
        local->setChecked(true);
        EXPECT_TRUE(reset->isEnabled());

        // The reset asks; No keeps the layouts, Yes deletes them at once, and a later cancel
        // of the dialog does not bring them back.
        reset->click();
        // The first click was answered No, so both rows remain.
        EXPECT_EQ(layoutRows(), 2);
        answer = mrYes;
        reset->click();
        EXPECT_EQ(
            messages,
            QStringList(2, QStringLiteral("Сбросить все настройки для справочников и карточек?")));
        EXPECT_EQ(layoutRows(), 0);

        text->setText(QStringLiteral("Описание, которое отменят"));
        // Rejected after the reset: the rows stay deleted and the typed description is dropped.
        dlg.reject();
    }
    EXPECT_EQ(layoutRows(), 0);
    EXPECT_EQ(description(), QStringLiteral("Тестовая база"));

    // OK writes a changed description; an unchanged OK writes nothing and asks nothing.
    messages.clear();
    {
        TfrmSetup dlg;
        Find<QLineEdit>(dlg, "DBDescription_TextEdit")->setText(QStringLiteral("Склад платы"));
        dlg.done(mrOk);
    }
    EXPECT_EQ(description(), QStringLiteral("Склад платы"));
    EXPECT_EQ(dmMain->CurrentDBDescription(), QStringLiteral("Склад платы"));
    // Changed in the database before the next dialog opens; with no edit, OK leaves the value as
    // it is and raises no message.
    db.Exec(
        QStringLiteral("UPDATE SYS_VAR SET V_STRING = 'извне' WHERE S_PARAM = 'DBDESCRIPTION'"));
    {
        TfrmSetup dlg;
        dlg.done(mrOk);
    }
    EXPECT_EQ(description(), QStringLiteral("извне"));
    EXPECT_TRUE(messages.isEmpty());

    // With option ReadOnly in force neither the description nor the layouts can be changed.
    ReadOnly = true;
    // Setting ReadOnly in memory is enough, because the dialog reads it when it is built.
    TfrmSetup dlg;
    EXPECT_FALSE(Find<QLineEdit>(dlg, "DBDescription_TextEdit")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dlg, "ClearLocalCfg_Button")->isEnabled());
}

// The storage place is picked through a hook installed with SetSetupSelectStorage and held in the
// dialog as tmpStorageForEmptyId; it is written to CFG_LOCAL as EASSID only on OK, and clearing it
// removes that row.
TEST_F(OptionsDialogTest, StoragePlaceForEmptiedStockIsPickedClearedAndStoredOnOk) {
    TTestDataBase db(1011);
    db.Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME) VALUES (7, 'Ящик 7')"));
    // A null QVariant (isValid false) means there is no EASSID row.
    const auto stored = [&] {
        return db.Scalar(QStringLiteral("SELECT V_INTEGER FROM CFG_LOCAL WHERE S_PARAM = "
                                        "'EASSID'"));
    };
    Main();
    Connect(db);

    {
        // Until the storage-place book installs its picker, picking counts as cancelled.
        TfrmSetup dlg;
        // With no hook installed, the pick leaves the id at 0, and OK stores no row.
        dlg.StorageForEmpty_ButtonEditButtonClick();
        EXPECT_EQ(dlg.tmpStorageForEmptyId(), 0u);
        dlg.done(mrOk);
    }
    EXPECT_FALSE(stored().isValid());

    QList<std::pair<quint32, quint32>> asked;
    // Records each call's arguments and always returns storage 7; TearDown removes the hook.
    SetSetupSelectStorage([&](quint32 ASelectId, quint32 AExcludeId) {
        asked << std::pair{ASelectId, AExcludeId};
        return SetSelectedLocalItemDBData(true, 7, 0, QStringLiteral("Ящик 7"));
    });
    {
        TfrmSetup dlg;
        auto* storage = Find<TKVButtonEdit>(dlg, "StorageForEmpty_ButtonEdit");
        EXPECT_TRUE(storage->LineEdit()->isReadOnly());
        // Enter in the editor picks.
        QTest::keyClick(storage->LineEdit(), Qt::Key_Return);
        EXPECT_EQ(storage->text(), QStringLiteral("Ящик 7"));
        EXPECT_EQ(dlg.tmpStorageForEmptyId(), 7u);
        EXPECT_FALSE(stored().isValid()); // nothing before OK
        dlg.done(mrOk);
        EXPECT_EQ(dlg.result(), mrOk);
    }
    EXPECT_EQ(stored().toInt(), 7);
    EXPECT_EQ(dmMain->StorageForEmptyId(), 7u);
    EXPECT_EQ(dmMain->StorageForEmptyName(), QStringLiteral("Ящик 7"));

    {
        // The stored place is shown and preselected; Del clears it, and OK removes it.
        TfrmSetup dlg;
        auto* storage = Find<TKVButtonEdit>(dlg, "StorageForEmpty_ButtonEdit");
        EXPECT_EQ(storage->text(), QStringLiteral("Ящик 7"));
        // This pick is asked with the stored 7 as the selection, as asked records: {0,0} for the
        // first pick and {7,0} for this one.
        storage->Button()->click();
        // Del then clears the place, so OK deletes the stored row even though the pick chose 7
        // again.
        QTest::keyClick(storage->LineEdit(), Qt::Key_Delete);
        EXPECT_EQ(storage->text(), QString());
        EXPECT_EQ(dlg.tmpStorageForEmptyId(), 0u);
        dlg.done(mrOk);
    }
    EXPECT_EQ(asked, (QList<std::pair<quint32, quint32>>{{0, 0}, {7, 0}}));
    EXPECT_FALSE(stored().isValid());
    EXPECT_EQ(dmMain->StorageForEmptyId(), 0u);

    {
        // Picked and cleared again before OK with nothing stored: nothing is stored.
        TfrmSetup dlg;
        // A pick and then a clear before OK, with no row stored, so OK must not create a row.
        dlg.StorageForEmpty_ButtonEditButtonClick();
        dlg.StorageForEmpty_Clear();
        dlg.done(mrOk);
    }
    EXPECT_FALSE(stored().isValid());
}

// Return on a check box or a combo box acts as OK: the dialog closes with mrOk.
TEST_F(OptionsDialogTest, EnterOnACheckBoxOrAComboBoxAcceptsTheDialog) {
    Main();
    for (const char* name : {"APVD_ViewCountItems_CheckBox", "APUPID_ParamRebinding_ComboBox"}) {
        const bool viewCount = ViewCountItems;
        TfrmSetup dlg;
        dlg.show();
        QWidget* control = Find<QWidget>(dlg, name);
        // Shows the control's parent in the page control before the key is sent.
        dlg.PageControl()->setCurrentWidget(control->parentWidget());
        // Only the check box is flipped; the combo box is left as it is.
        if (auto* box = qobject_cast<QCheckBox*>(control))
            box->setChecked(!viewCount);
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(dlg.result(), mrOk) << name;
        EXPECT_FALSE(dlg.isVisible()) << name;
    }
    // Ends false: the first pass flipped ViewCountItems from its start value, and the second pass
    // left it unchanged.
    EXPECT_FALSE(ViewCountItems);
}

// Triggering the command while its dialog is open opens no second dialog; SetupDlg points at the
// open dialog and is null again once it closes.
TEST_F(OptionsDialogTest, OptionsCommandOpensOneDialog) {
    QAction* command = MainAction("mmiConfig_Options");
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::ALT | Qt::Key_O));
    ASSERT_TRUE(command->isEnabled());
    int opened = 0;
    AnswerModal<TfrmSetup>([&](TfrmSetup* ADialog) {
        ++opened;
        // The second trigger comes from inside the open dialog, so opened stays at 1.
        command->trigger();
        EXPECT_EQ(SetupDlg(), ADialog);
        ADialog->reject();
    });
    command->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(SetupDlg(), nullptr);
}
