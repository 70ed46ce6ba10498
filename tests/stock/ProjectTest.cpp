// The projects: the write-off of a project's stock, the project list in its two modes with its
// picker, the project card, the project items with their list and card, and the stock
// operations of the stock list (the quick count change, the bulk move of empty records and
// adding a record to a project).

#include "tests/catalogue/CatalogueTestSupport.h"

#include "platform/sys/SysUtils.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVDateEdit.h"
#include "shell/KVOpeners.h"
#include "shell/frmOkCancel.h"
#include "stock/KVProjectWriteOff.h"
#include "stock/KVStock.h"
#include "stock/KVStockDialogs.h"
#include "stock/KVStockOperations.h"
#include "stock/frmChangeCount.h"
#include "stock/frmElementAvail.h"
#include "stock/frmProject.h"
#include "stock/frmProjectEdit.h"
#include "stock/frmProjectItem.h"
#include "stock/frmProjectItemEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Fixture for the project and stock tests. It builds a small catalogue of stock records and
// projects on demand, and saves and restores two global options that the tests change. It also
// gives helpers that queue answers for the modal pickers and the count dialog.
class ProjectTest : public TCatalogueTest {
protected:
    // The base setup runs first, then the stock windows are registered. The two options are
    // captured last, so TearDown can put back whatever values were in force before any case
    // changed them.
    void SetUp() override {
        TCatalogueTest::SetUp();
        RegisterStockWindows();
        FSavedOptions = {::WriteOffAvailItemsInProject, ::MoveEmptyAvailToSpecStorage};
    }
    // The fault hook is cleared first. A test that stops early on a failed ASSERT would otherwise
    // leave a hook capturing its dead locals. Then both options are restored and the storage for
    // empty records is reset, all before the base teardown. The reset is guarded because dmMain
    // may be null.
    void TearDown() override {
        TKVProjectWriteOff::SetFaultHook(nullptr);
        std::tie(::WriteOffAvailItemsInProject, ::MoveEmptyAvailToSpecStorage) = FSavedOptions;
        if (dmMain)
            dmMain->SetStorageForEmpty(0, QString());
        TCatalogueTest::TearDown();
    }

    // The id and name fill the %1 and %2 placeholders from the value list. V_FLAG is always
    // written as 0.
    void AddStorage(quint32 AId, const QString& AName) {
        Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (%1, %2, 0)"),
             {AId, AName});
    }
    // A stock record of element type ATypeId (0: the free name AName) in place AStorageId.
    void AddAvail(quint32 AId, quint32 ATypeId, const QString& AName, quint32 AStorageId,
                  double ACount) {
        // A typed record stores database 1011 and the type id, with a null S_TYPENAME. A
        // free-named record leaves both type columns null and stores AName instead. The unit is
        // always 1011/1, which AddProjects creates as "шт". U_TIMESTAMP is never written, so it
        // starts null. The quick count change test expects it set afterwards; the bulk move test
        // expects it to stay null.
        Exec(QStringLiteral("INSERT INTO T_ELEMENT_AVAIL (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, "
                            "S_TYPENAME, STORAGEID, V_COUNT_FLOAT, UNITCOUNTDBID, UNITCOUNTID, "
                            "V_FLAG, C_TIMESTAMP) VALUES (%1, %2, %3, %4, %5, %6, 1011, 1, 0, "
                            "'2024-01-10 10:00:00')"),
             {AId, ATypeId ? QVariant(1011) : Null(), ATypeId ? QVariant(ATypeId) : Null(),
              ATypeId ? Null() : QVariant(AName), AStorageId, ACount});
    }
    // The parameter order is complete then scheduled, while the column order is scheduled then
    // complete. The value list follows the columns. AInWork stores 1 in F_PROGRESS and false
    // stores NULL, which is how an archived project looks to the other tests. An empty description
    // is stored as NULL.
    void AddProject(quint32 AId, const QString& AName, int AComplete, int AScheduled, bool AInWork,
                    const QString& ADescription = QString()) {
        Exec(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, S_DESCRIPTION, "
                            "V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, F_PROGRESS, V_FLAG) "
                            "VALUES (%1, %2, %3, %4, %5, %6, 0)"),
             {AId, AName, ADescription.isEmpty() ? Null() : QVariant(ADescription), AScheduled,
              AComplete, AInWork ? QVariant(1) : Null()});
    }
    // A zero ATypeId leaves both type columns null. A zero AAvailId leaves the stock link null.
    void AddItem(quint32 AId, quint32 AProjectId, quint32 AAvailId, double ACount,
                 quint32 ATypeId = 0) {
        Exec(QStringLiteral("INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTTYPEDBID, "
                            "ELEMENTTYPEID, ELEMENTAVAILID, V_COUNT_FLOAT, V_FLAG) VALUES (%1, "
                            "%2, %3, %4, %5, %6, 0)"),
             {AId, AProjectId, ATypeId ? QVariant(1011) : Null(),
              ATypeId ? QVariant(ATypeId) : Null(), AAvailId ? QVariant(AAvailId) : Null(),
              ACount});
    }

    // New projects, items and stock records get IDs from 1001 on.
    // A unit "шт" (1), a class with two types, two places and three stock records: A (R-10,
    // 100), B (R-100, 2) and C (a free name, 50); project 1 in work with 2 of 10 devices done
    // and items on A (1.5 and 0.5) and B (3); project 2 archived with an item on C.
    void AddProjects() {
        // All three generators are reset, so the IDs of new rows do not depend on what earlier
        // tests inserted.
        DB().Exec(QStringLiteral("ALTER SEQUENCE GEN_T_ELEMENT_AVAIL_ID RESTART WITH 1000"));
        DB().Exec(QStringLiteral("ALTER SEQUENCE GEN_T_PROJECT_ID RESTART WITH 1000"));
        DB().Exec(QStringLiteral("ALTER SEQUENCE GEN_T_PROJECT_ITEM_ID RESTART WITH 1000"));
        // Its 1011/1 key is the unit that every AddAvail record points to.
        AddUnit(1011, 1, QStringLiteral("шт"));
        AddClass(1, QStringLiteral("Резисторы"), 3);
        AddCase(1, QStringLiteral("0805"));
        AddType(1, 1, QStringLiteral("R-10"), QString(), 1);
        AddType(2, 1, QStringLiteral("R-100"), QString(), 1);
        AddStorage(1, QStringLiteral("Шкаф"));
        // Place 9 is the one the move-of-empty-records tests register as the storage for empty
        // records.
        AddStorage(9, QStringLiteral("Пустые"));
        AddAvail(1, 1, {}, 1, 100);
        AddAvail(2, 2, {}, 1, 2);
        // Record C has type 0, so it is stored by name alone. Only project 2's item uses it.
        AddAvail(3, 0, QStringLiteral("Самодельный"), 1, 50);
        // Complete 2 of scheduled 10, in work. The CRLF description lets the list test check that
        // only the first line is shown, followed by "...".
        AddProject(1, QStringLiteral("Усилитель"), 2, 10, true,
                   QStringLiteral("Первая строка\r\nвторая"));
        // Archived, with 1 of 1 devices complete. Its write-off must never touch C.
        AddProject(2, QStringLiteral("Старый"), 1, 1, false);
        // Per device, project 1 uses 1.5 + 0.5 = 2 of A and 3 of B. So n new devices take 2n from
        // A and 3n from B.
        AddItem(1, 1, 1, 1.5, 1);
        AddItem(2, 1, 1, 0.5, 1);
        AddItem(3, 1, 2, 3, 2);
        // Item 4 has no element type, as its stock record C has none.
        AddItem(4, 2, 3, 4);
    }

    double Count(quint32 AAvailId) {
        return Scalar(QStringLiteral("SELECT V_COUNT_FLOAT FROM T_ELEMENT_AVAIL WHERE ID = %1")
                          .arg(AAvailId))
            .toDouble();
    }
    // The order is A, B, C, matching the expected vectors in the test cases.
    std::vector<double> Counts() { return {Count(1), Count(2), Count(3)}; }

    // Opens the card of project AId, sets its completed count and saves.
    bool SaveCompleted(TfrmProjectEdit* ACard, int ACount) {
        // The card must already be open. Only the completed-devices spin box is changed, and the
        // result is SaveItem's: false when the card refuses the input or the write fails.
        Find<QSpinBox>(ACard, "ProjectDeviceCompleteCount_SpinEdit")->setValue(ACount);
        return ACard->SaveItem();
    }

    // The answer is set up before the action that shows the dialog. The lambda captures AId by
    // value because it runs later, when the dialog appears. It selects the record in the dialog's
    // list and confirms with OK.
    template <class TDialog> static void Pick(quint32 AId) {
        AnswerModal<TDialog>([=](TDialog* ADialog) {
            ADialog->BookFrame()->SelectRecord(0, AId);
            ADialog->ButtonPanel()->OkBtn()->click();
        });
    }
    // The text is typed into the field rather than set as a number, so values such as "0" or "-1"
    // reach the count change just as a user would enter them.
    static void AnswerCount(const QString& AText) {
        AnswerModal<TfrmChangeCount>([=](TfrmChangeCount* ADialog) {
            ADialog->CountValue_SpinEdit()->setText(AText);
            ADialog->done(mrOk);
        });
    }

    // The two options are held in the order WriteOffAvailItemsInProject,
    // MoveEmptyAvailToSpecStorage, the same order std::tie uses in TearDown.
    std::tuple<int, int> FSavedOptions;
};

} // namespace

// ------------------------------------------------------------------------------ write-off

TEST_F(ProjectTest, WriteOffFollowsTheOption) {
    AddProjects();
    DB();
    // Option 0 neither asks nor writes off. Option 1 asks and writes off only on Yes. Option 2
    // writes off without asking. Raising the completed count from 2 to 5 is 3 new devices: A
    // becomes 100 − 2×3 = 94, B becomes 2 − 3×3 = −7, and C stays 50.
    const struct {
        int Option;
        std::optional<int> Answer; // the question's answer, when asked
        std::vector<double> After;
    } cases[] = {{0, std::nullopt, {100, 2, 50}},
                 {1, mrNo, {100, 2, 50}},
                 // 3 new devices: A loses (1.5 + 0.5) × 3, B 3 × 3 and goes below 0.
                 {1, mrYes, {94, -7, 50}},
                 {2, std::nullopt, {94, -7, 50}}};
    // Each case restarts from A = 100, B = 2 and completed = 2, because the previous case may have
    // written off and stored 5.
    for (const auto& c : cases) {
        DB().Exec(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET V_COUNT_FLOAT = 100 WHERE ID = 1"));
        DB().Exec(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET V_COUNT_FLOAT = 2 WHERE ID = 2"));
        DB().Exec(QStringLiteral("UPDATE T_PROJECT SET V_COUNTDEV_COMPLETE = 2 WHERE ID = 1"));
        ::WriteOffAvailItemsInProject = c.Option;
        // A question's answer is queued only for the cases that expect one. An unexpected question
        // therefore shows up as a message the case did not predict.
        Messages.clear();
        if (c.Answer)
            Answers.push_back(*c.Answer);
        TfrmProjectEdit* card = OpenCardProject(1, false);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(SaveCompleted(card, 5)) << c.Option;
        if (c.Answer)
            EXPECT_EQ(Messages, QStringList({"Добавлено новых устройств: 3. Произвести списание "
                                             "элементов из наличия?"}));
        else
            EXPECT_TRUE(Messages.isEmpty()) << c.Option;
        EXPECT_EQ(Counts(), c.After) << c.Option;
        // The card's baseline moves to the stored 5. The next save measures new devices from here,
        // so an unchanged count asks and writes nothing.
        EXPECT_EQ(card->OldDeviceCompleteCount(), 5);
        // Saving again without a change asks nothing and writes nothing off.
        Messages.clear();
        const std::vector<double> before = Counts();
        ASSERT_TRUE(card->SaveItem());
        EXPECT_TRUE(Messages.isEmpty());
        EXPECT_EQ(Counts(), before);
        // The card is closed and events are settled, so the next case opens a fresh card that
        // reads the reset row.
        card->ForciblyCloseItem();
        Settle();
    }

    // Lowering the count writes nothing back; raising it again writes off the new increase only.
    ::WriteOffAvailItemsInProject = 2;
    // The loop ends with option 2 and completed 5 stored, with A = 94 and B = −7. Saving 4 writes
    // nothing back, but it moves the baseline to 4. Saving 5 then counts 1 new device: A becomes
    // 94 − 2 = 92 and B becomes −7 − 3 = −10.
    TfrmProjectEdit* card = OpenCardProject(1, false);
    ASSERT_TRUE(SaveCompleted(card, 4));
    EXPECT_EQ(Count(1), 94);
    ASSERT_TRUE(SaveCompleted(card, 5));
    EXPECT_EQ(Count(1), 92);
    EXPECT_EQ(Count(2), -10);

    // An archived project, or one without stock items, never writes off.
    TfrmProjectEdit* archived = OpenCardProject(2, false);
    ASSERT_TRUE(SaveCompleted(archived, 9));
    EXPECT_EQ(Count(3), 50);
    // Index 1 of the progress combo archives the project, as the list test shows. Raising the
    // count from 5 to 8 in the same save then writes nothing off.
    Find<QComboBox>(card, "ProjectProgress_ComboBox")->setCurrentIndex(1);
    ASSERT_TRUE(SaveCompleted(card, 8));
    EXPECT_EQ(Count(1), 92);
}

// The project and its write-off are one transaction: a write-off that fails stores neither the
// larger completed count nor any stock count, and the next save offers the same write-off again.
TEST_F(ProjectTest, AFailedWriteOffStoresNeitherTheCountNorTheWriteOffAndAsksAgain) {
    AddProjects();
    DB();
    ::WriteOffAvailItemsInProject = 1;
    // The database refuses the UPDATE of stock record B, after A's was made.
    DB().Exec(QStringLiteral("CREATE EXCEPTION E_STOCK_LOCKED 'stock record B is locked'"));
    // The trigger raises the exception on any UPDATE of record 2 only. A's UPDATE has already run
    // in the same transaction by then, so the counts checked below show that it was undone.
    DB().Exec(QStringLiteral("CREATE TRIGGER T_ELEMENT_AVAIL_LOCK FOR T_ELEMENT_AVAIL BEFORE "
                             "UPDATE AS BEGIN IF (OLD.ID = 2) THEN EXCEPTION E_STOCK_LOCKED; END"));
    TfrmProjectEdit* card = OpenCardProject(1, false);
    // The name is changed in the same save. Finding the old name afterwards shows that the
    // project's own UPDATE was rolled back as well.
    Find<QLineEdit>(card, "ProjectName_TextEdit")->setText(QStringLiteral("Усилитель 2"));
    Answers.push_back(mrYes);
    // Going from 2 to 3 is one new device, hence the count 1 in the question.
    EXPECT_FALSE(SaveCompleted(card, 3));
    EXPECT_EQ(Messages, QStringList({"Добавлено новых устройств: 1. Произвести списание "
                                     "элементов из наличия?"}));
    // Exactly one error is reported, and its details carry the exception text that the trigger
    // raised.
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_TRUE(FUI.Errors[0].Details.contains(QStringLiteral("stock record B is locked")))
        << FUI.Errors[0].Details.toStdString();
    EXPECT_EQ(Counts(), std::vector<double>({100, 2, 50}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT V_COUNTDEV_COMPLETE || ' ' || S_NAME FROM T_PROJECT "
                                    "WHERE ID = 1"))
                  .toString(),
              QStringLiteral("2 Усилитель"));
    // The card keeps its edits and its old baseline of 2. A retry therefore offers the same
    // one-device write-off again rather than none.
    EXPECT_TRUE(card->ModifedData());
    EXPECT_EQ(card->OldDeviceCompleteCount(), 2);

    // Once the stock can be written the same save stores both. Between the project's UPDATE and
    // the last stock UPDATE nothing is committed: a crash or a kill there loses both alike.
    DB().Exec(QStringLiteral("DROP TRIGGER T_ELEMENT_AVAIL_LOCK"));
    // The hook reads through the test's own queries. Both calls seeing completed = 2 and A = 100
    // means neither the project's UPDATE nor A's write-off was visible before the end.
    std::vector<std::pair<int, double>> seen; // stored count and stock of A, as others see them
    TKVProjectWriteOff::SetFaultHook([&](quint32) {
        seen.emplace_back(
            Scalar(QStringLiteral("SELECT V_COUNTDEV_COMPLETE FROM T_PROJECT WHERE ID = 1"))
                .toInt(),
            Count(1));
    });
    Messages.clear();
    FUI.Errors.clear();
    Answers.push_back(mrYes);
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(Messages, QStringList({"Добавлено новых устройств: 1. Произвести списание "
                                     "элементов из наличия?"}));
    EXPECT_EQ(seen, (std::vector<std::pair<int, double>>{{2, 100}, {2, 100}}));
    // Final counts: A is 100 − 2 = 98, B is 2 − 3 = −1, and C is unchanged.
    EXPECT_EQ(Counts(), std::vector<double>({98, -1, 50}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT V_COUNTDEV_COMPLETE || ' ' || S_NAME FROM T_PROJECT "
                                    "WHERE ID = 1"))
                  .toString(),
              QStringLiteral("3 Усилитель 2"));
    EXPECT_EQ(card->OldDeviceCompleteCount(), 3);
    // The hook is cleared here as well as in TearDown, so the failing save below runs without it.
    TKVProjectWriteOff::SetFaultHook(nullptr);

    // A save that fails writes nothing off.
    DB().Exec(QStringLiteral("DELETE FROM T_PROJECT_ITEM WHERE PROJECTID = 1"));
    DB().Exec(QStringLiteral("DELETE FROM T_PROJECT WHERE ID = 1"));
    Messages.clear();
    // The failed save leaves the counts and the baseline of 3 as they were, even though 9 would be
    // 6 new devices.
    EXPECT_FALSE(SaveCompleted(card, 9));
    EXPECT_EQ(Counts(), std::vector<double>({98, -1, 50}));
    EXPECT_EQ(card->OldDeviceCompleteCount(), 3);
}

// -------------------------------------------------------------------------- project list

TEST_F(ProjectTest, ListsShowTheProjectsOfTheirModeAndFollowTheCard) {
    AddProjects();
    DB();
    // One window per mode. The two lists share the same card, so a saved change has to reach both
    // of them.
    TfrmProject* inWork = OpenRBProject(psdmInProgress);
    TfrmProject* archive = OpenRBProject(psdmArchive);
    ASSERT_TRUE(inWork && archive);
    EXPECT_EQ(inWork->windowTitle(), QStringLiteral("Проекты в работе"));
    EXPECT_EQ(archive->windowTitle(), QStringLiteral("Архив проектов"));
    const TKVListFrame* frame = inWork->BookFrame();
    ASSERT_EQ(frame->Model()->Count(), 1);
    // The columns are name, the first line of the description with "...", then complete /
    // scheduled, followed by three empty columns for the unset fields.
    EXPECT_EQ(frame->Model()->Row(0).Texts,
              QStringList({"Усилитель", "Первая строка...", "2 / 10", "", "", ""}));
    EXPECT_EQ(Column(archive->BookFrame()), QStringList({"Старый"}));

    // Archived in its card: the project leaves one list and enters the other.
    TfrmProjectEdit* card = OpenCardProject(1, false);
    // Archiving and setting both dates in the card is enough. Both lists follow the save without a
    // refresh call, and F_PROGRESS is stored as NULL.
    Find<QComboBox>(card, "ProjectProgress_ComboBox")->setCurrentIndex(1);
    Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->setDate(QDate(2024, 2, 1));
    Find<TKVDateEdit>(card, "ProjectEnd_DateEdit")->setDate(QDate(2024, 3, 1));
    ASSERT_TRUE(card->SaveItem());
    EXPECT_EQ(frame->Model()->Count(), 0);
    EXPECT_EQ(Column(archive->BookFrame()), QStringList({"Старый", "Усилитель"}));
    // Column 4 of the second archive row shows the begin date in day.month.year form.
    EXPECT_EQ(Column(archive->BookFrame(), 4)[1], "01.02.2024");
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT F_PROGRESS FROM T_PROJECT WHERE ID = 1")).isNull());

    // The main window's commands bring the open list of the mode to the front.
    Main().OpenReferenceBook_Projects(psdmArchive);
    EXPECT_EQ(Main().FindMDIChildren<TfrmProject>().size(), 2u);

    // A project with items is never deleted.
    archive->BookFrame()->SelectRecord(0, 2);
    FocusList(archive->BookFrame());
    Messages.clear();
    Answers = {mrYes};
    archive->BookFrame()->Delete_ToolButtonClick();
    EXPECT_EQ(Messages, QStringList({"Удалить запись?", "Запись не может быть удалена, пока на "
                                                        "нее ссылаются другие записи в базе "
                                                        "данных"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PROJECT")).toInt(), 2);

    // Deleting one without items closes its card and its item list.
    DB().Exec(QStringLiteral("DELETE FROM T_PROJECT_ITEM WHERE PROJECTID = 2"));
    // The item list and the card of project 2 are opened first, so the check below can see them
    // closed by the delete.
    ShowProjectItems(2);
    OpenCardProject(2, false);
    ASSERT_EQ(Main().FindMDIChildren<TfrmProjectItem>().size(), 1u);
    archive->BookFrame()->SelectRecord(0, 2);
    FocusList(archive->BookFrame());
    Answers = {mrYes};
    archive->BookFrame()->Delete_ToolButtonClick();
    Settle();
    EXPECT_EQ(Main().FindMDIChildren<TfrmProjectItem>().size(), 0u);
    // Only the card of project 1, opened earlier in this test, survives the delete.
    EXPECT_EQ(Main().FindMDIChildren<TfrmProjectEdit>().size(), 1u); // project 1's
}

TEST_F(ProjectTest, MainWindowCommandsOpenOneListPerMode) {
    AddProjects();
    DB();
    // The window counts add up over the steps. The first command opens the in-work list and the
    // second opens the archive. The third and fourth reuse those windows and only activate them,
    // so the count stays 2.
    const struct {
        const char* Command;
        TKVProjectListSelectDataMode Mode;
        const char* Title;
        size_t Windows;
    } steps[] = {{"mmiRB_ProjectInProgress", psdmInProgress, "Проекты в работе", 1},
                 {"pmiProjectArchive", psdmArchive, "Архив проектов", 2},
                 {"mmiRB_ProjectArchive", psdmArchive, "Архив проектов", 2},
                 {"pmiProjectInProgress", psdmInProgress, "Проекты в работе", 2}};
    for (const auto& step : steps) {
        QAction* command = Main().findChild<QAction*>(QLatin1String(step.Command));
        ASSERT_NE(command, nullptr) << step.Command;
        EXPECT_TRUE(command->isEnabled()) << step.Command;
        command->trigger();
        Settle();
        const auto windows = Main().FindMDIChildren<TfrmProject>();
        ASSERT_EQ(windows.size(), step.Windows) << step.Command;
        // The active sub-window must be the list of the step's mode, whether it was just created
        // or brought to the front.
        QMdiSubWindow* sub = Main().MDIArea()->activeSubWindow();
        ASSERT_NE(sub, nullptr) << step.Command;
        const auto* active = qobject_cast<TfrmProject*>(sub->widget());
        ASSERT_NE(active, nullptr) << step.Command;
        EXPECT_EQ(active->BookFrame()->ListSelectDataMode(), step.Mode) << step.Command;
        EXPECT_EQ(active->windowTitle(), QString::fromUtf8(step.Title));
    }
}

TEST_F(ProjectTest, ItemImportCommandOpensTheDialogOfTheSelectedProject) {
    AddProjects();
    DB();
    TfrmProject* host = OpenRBProject(psdmInProgress);
    ASSERT_NE(host, nullptr);
    T_frmProject* frame = host->BookFrame();
    QAction* import = frame->MenuItem(QStringLiteral("pmiImportItems"));
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->text(), QStringLiteral("И&мпорт состава проекта..."));

    // Offered only while the dialog's library registered it.
    TKVOpener<TShowImportProjectItemDlg>::Register({});
    frame->SelectRecord(0, 1);
    EXPECT_FALSE(import->isEnabled());
    std::vector<quint32> opened;
    TKVOpener<TShowImportProjectItemDlg>::Register(
        [&](quint32 AProjectId) { opened.push_back(AProjectId); });
    // The command's state is only checked again on a refresh, so the new registration shows only
    // after RefreshData.
    frame->RefreshData();
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    // The registered function receives the id of the selected project.
    EXPECT_EQ(opened, std::vector<quint32>{1});

    // Not on a read-only database.
    ::ReadOnly = true;
    frame->RefreshData();
    EXPECT_FALSE(import->isEnabled());
    ::ReadOnly = false;
    TKVOpener<TShowImportProjectItemDlg>::Register({});
}

TEST_F(ProjectTest, PickerListsOnlyProjectsInWork) {
    AddProjects();
    DB();
    int shown = 0;
    // The answer is set up before SelectProject shows the dialog. The row count is read inside the
    // dialog, while its list is still loaded.
    AnswerModal<TfrmSelectProject>([&](TfrmSelectProject* ADialog) {
        EXPECT_EQ(ADialog->windowTitle(), QStringLiteral("Выбор проекта"));
        shown = ADialog->BookFrame()->Model()->Count();
        ADialog->BookFrame()->SelectRecord(0, 1);
        ADialog->ButtonPanel()->OkBtn()->click();
    });
    TKVSelectedLocalItemDBData selected;
    SelectProject(0, selected);
    // Only project 1 is in work, so the archived project 2 is never offered.
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(selected.Select);
    EXPECT_EQ(selected.Id, 1u);
}

// --------------------------------------------------------------------------- project card

TEST_F(ProjectTest, CardCreatesProjectsAndRefusesBadInput) {
    AddProjects();
    DB();
    TfrmProjectEdit* card = OpenCardProject(0, false);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Project"));
    // The default name is selected, so typing replaces it.
    EXPECT_EQ(Find<QLineEdit>(card, "ProjectName_TextEdit")->selectedText(),
              QStringLiteral("New Project"));
    EXPECT_EQ(Find<QSpinBox>(card, "ProjectDeviceScheduledCount_SpinEdit")->value(), 1);
    EXPECT_EQ(Find<QSpinBox>(card, "ProjectDeviceCompleteCount_SpinEdit")->value(), 0);
    EXPECT_EQ(Find<QComboBox>(card, "ProjectProgress_ComboBox")->currentText(),
              QStringLiteral("В работе"));
    EXPECT_EQ(Find<QComboBox>(card, "ProjectIcon_ImageComboBox")->currentIndex(), -1);

    // Bad input: the card says what is wrong (or moves the focus) and writes nothing.
    Find<QLineEdit>(card, "ProjectName_TextEdit")->setText(QStringLiteral("Новый"));
    // A scheduled count of 0 is refused. No message is checked here, because the card may only
    // move the focus.
    Find<QSpinBox>(card, "ProjectDeviceScheduledCount_SpinEdit")->setValue(0);
    EXPECT_FALSE(card->SaveItem());
    Find<QSpinBox>(card, "ProjectDeviceScheduledCount_SpinEdit")->setValue(3);
    // Only the begin date is set, so the save is refused for having one date without the other.
    Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->setDate(QDate(2024, 5, 1));
    Messages.clear();
    EXPECT_FALSE(card->SaveItem());
    EXPECT_EQ(Messages, QStringList({"Укажите обе даты реализации проекта или ни одной"}));
    // The end date of 2024-04-01 is before the begin date of 2024-05-01, so this order is refused.
    Find<TKVDateEdit>(card, "ProjectEnd_DateEdit")->setDate(QDate(2024, 4, 1));
    Messages.clear();
    EXPECT_FALSE(card->SaveItem());
    EXPECT_EQ(Messages, QStringList({"Дата начала проекта позже даты его завершения"}));
    Find<TKVDateEdit>(card, "ProjectEnd_DateEdit")->setDate(QDate(2024, 6, 1));
    // A 2048-character description is refused with one message. The text stays in the field for
    // the next check.
    Find<QPlainTextEdit>(card, "ProjectDesc_Memo")->setPlainText(QString(2048, QLatin1Char('x')));
    Messages.clear();
    EXPECT_FALSE(card->SaveItem());
    EXPECT_EQ(Messages.size(), 1);
    Find<QPlainTextEdit>(card, "ProjectDesc_Memo")
        ->setPlainText(QStringLiteral("Описание\nв две строки"));
    // A category containing this character is refused with one message, the same as the long
    // description.
    Find<TKVButtonEdit>(card, "ProjectCategory_MRUEdit")->setText(QStringLiteral("Категория ✓"));
    Messages.clear();
    EXPECT_FALSE(card->SaveItem());
    EXPECT_EQ(Messages.size(), 1);
    // None of the refused saves wrote a row, and the typed name is still in the card.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PROJECT")).toInt(), 2);
    EXPECT_EQ(Find<QLineEdit>(card, "ProjectName_TextEdit")->text(), QStringLiteral("Новый"));

    Find<TKVButtonEdit>(card, "ProjectCategory_MRUEdit")->setText(QStringLiteral("Аудио"));
    // The second icon is chosen when the combo offers more than one; otherwise no icon (-1) is
    // set.
    Find<QComboBox>(card, "ProjectIcon_ImageComboBox")
        ->setCurrentIndex(Find<QComboBox>(card, "ProjectIcon_ImageComboBox")->count() > 1 ? 1 : -1);
    ASSERT_TRUE(card->SaveItem());
    // This is the first project generated after the restart, hence 1001. The title follows the
    // saved name.
    EXPECT_EQ(card->Id(), 1001u);
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Новый"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT S_CATEGORY FROM T_PROJECT WHERE ID = 1001")),
              QVariant(QStringLiteral("Аудио")));
    EXPECT_FALSE(Scalar(QStringLiteral("SELECT D_END FROM T_PROJECT WHERE ID = 1001")).isNull());

    // Del empties a date; with one date left the save is refused.
    QTest::keyClick(Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->LineEdit(), Qt::Key_Delete);
    EXPECT_TRUE(Find<TKVDateEdit>(card, "ProjectBegin_DateEdit")->IsEmpty());
    Messages.clear();
    EXPECT_FALSE(card->SaveItem());
    QTest::keyClick(Find<TKVDateEdit>(card, "ProjectEnd_DateEdit")->LineEdit(), Qt::Key_Delete);
    // With both dates empty the pair rule holds again, and the save stores NULL dates.
    ASSERT_TRUE(card->SaveItem());
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT D_BEGIN FROM T_PROJECT WHERE ID = 1001")).isNull());

    // A copy takes the stored values of its source and is new.
    TfrmProjectEdit* copy = OpenCardProject(1, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Id(), 0u);
    EXPECT_EQ(Find<QLineEdit>(copy, "ProjectName_TextEdit")->text(), QStringLiteral("Усилитель"));
    EXPECT_EQ(Find<QSpinBox>(copy, "ProjectDeviceScheduledCount_SpinEdit")->value(), 10);
    EXPECT_FALSE(Button(copy, "Copy_ToolButton")->isEnabled());
    EXPECT_FALSE(Button(copy, "ItemInfo_ToolButton")->isEnabled());
}

// ------------------------------------------------------------------------- project items

TEST_F(ProjectTest, ItemListShowsTheStockAndRefusesChangesToAnArchive) {
    AddProjects();
    DB();
    // Asking twice for the same project's items reuses the first window.
    ShowProjectItems(1);
    ShowProjectItems(1);
    ASSERT_EQ(Main().FindMDIChildren<TfrmProjectItem>().size(), 1u);
    TfrmProjectItem* items = Main().FindMDIChildren<TfrmProjectItem>()[0];
    EXPECT_EQ(items->windowTitle(), QStringLiteral("Усилитель - Состав проекта"));
    T_frmProjectItem* frame = items->BookFrame();
    EXPECT_EQ(Column(frame), QStringList({"R-10", "R-10", "R-100"}));
    // Row 0 is item 1: type, case, its count 1.5 in the program's number format, stock record A's
    // 100, the unit, then three empty columns.
    EXPECT_EQ(frame->Model()->Row(0).Texts,
              QStringList({"R-10", "0805", FloatToStrKV(1.5), "100", "шт", "", "", ""}));
    EXPECT_TRUE(Button(frame, "Add_ToolButton")->isEnabled());

    // The archived project: its items are shown, but Add and Copy are refused.
    ShowProjectItems(2);
    // The second item window is at index 1. The check above keeps index 0 as project 1's.
    T_frmProjectItem* archived = Main().FindMDIChildren<TfrmProjectItem>()[1]->BookFrame();
    EXPECT_EQ(Column(archived), QStringList({"Самодельный"}));
    EXPECT_FALSE(Button(archived, "Add_ToolButton")->isEnabled());
    // Item 4 is selected so that Copy has a record to act on.
    archived->SelectRecord(0, 4);
    EXPECT_FALSE(Button(archived, "Copy_ToolButton")->isEnabled());
    Messages.clear();
    // Both actions show the message and open no card, even though they are called directly rather
    // than through the disabled buttons.
    archived->NewItem();
    archived->CopyItem();
    EXPECT_EQ(Messages, QStringList({"Внесение изменений в архивный проект невозможно.",
                                     "Внесение изменений в архивный проект невозможно."}));
    EXPECT_TRUE(Main().FindMDIChildren<TfrmProjectItemEdit>().empty());

    // Archived while its list is open: Add (still enabled) is refused too.
    DB().Exec(QStringLiteral("UPDATE T_PROJECT SET F_PROGRESS = NULL WHERE ID = 1"));
    Messages.clear();
    frame->NewItem();
    EXPECT_EQ(Messages, QStringList({"Внесение изменений в архивный проект невозможно."}));
    EXPECT_TRUE(Main().FindMDIChildren<TfrmProjectItemEdit>().empty());

    // Items of an archived project open read-only and can be deleted.
    frame->SelectRecord(0, 3);
    frame->OpenItem();
    ASSERT_EQ(Main().FindMDIChildren<TfrmProjectItemEdit>().size(), 1u);
    TfrmProjectItemEdit* card = Main().FindMDIChildren<TfrmProjectItemEdit>()[0];
    EXPECT_TRUE(card->ReadOnly());
    EXPECT_TRUE(card->windowTitle().endsWith(QStringLiteral(" (только просмотр)")));
    EXPECT_FALSE(Button(card, "Save_ToolButton")->isEnabled());
    EXPECT_FALSE(Button(card, "Copy_ToolButton")->isEnabled());
    // The card is read-only, so clearing the link changes nothing and the item still points at
    // record 2.
    card->LinkClear(Find<TKVButtonEdit>(card, "ProjectItemAvail_ButtonEdit"));
    EXPECT_EQ(card->ProjectItem()->ElementAvailId(), 2u);
    EXPECT_FALSE(card->SaveItem());
    FocusList(frame);
    // Deleting is allowed even in an archived project. The open card of the deleted item closes
    // with it.
    Answers = {mrYes};
    frame->Delete_ToolButtonClick();
    Settle();
    EXPECT_EQ(Column(frame), QStringList({"R-10", "R-10"}));
    EXPECT_TRUE(Main().FindMDIChildren<TfrmProjectItemEdit>().empty());
}

TEST_F(ProjectTest, AFailedItemDeleteSaysTheRecordWasNotDeleted) {
    AddProjects();
    // The trigger refuses every item DELETE, so the frame's delete has to report the failure
    // itself.
    DB().Exec(QStringLiteral("CREATE EXCEPTION E_KEEP_ITEMS 'Состав проекта защищён'"));
    DB().Exec(QStringLiteral("CREATE TRIGGER T_PROJECT_ITEM_KEEP FOR T_PROJECT_ITEM BEFORE DELETE "
                             "AS BEGIN EXCEPTION E_KEEP_ITEMS; END"));
    DB();
    ShowProjectItems(1);
    ASSERT_EQ(Main().FindMDIChildren<TfrmProjectItem>().size(), 1u);
    T_frmProjectItem* frame = Main().FindMDIChildren<TfrmProjectItem>()[0]->BookFrame();
    frame->SelectRecord(0, 3);
    FocusList(frame);
    Messages.clear();
    Answers = {mrYes};
    frame->Delete_ToolButtonClick();
    ASSERT_FALSE(Messages.isEmpty());
    EXPECT_EQ(Messages.front(), QStringLiteral("Удалить запись?"));
    // The question comes first and the failure message last. The list and all 4 rows are
    // unchanged.
    EXPECT_EQ(Messages.back(), QStringLiteral("Запись не была удалена"));
    EXPECT_EQ(Column(frame), QStringList({"R-10", "R-10", "R-100"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PROJECT_ITEM")).toInt(), 4);
}

TEST_F(ProjectTest, ItemCardTakesTheStockRecordsTypeAndChecksTheProject) {
    AddProjects();
    DB();
    ShowProjectItems(1);
    T_frmProjectItem* frame = Main().FindMDIChildren<TfrmProjectItem>()[0]->BookFrame();
    frame->NewItem();
    ASSERT_EQ(Main().FindMDIChildren<TfrmProjectItemEdit>().size(), 1u);
    TfrmProjectItemEdit* card = Main().FindMDIChildren<TfrmProjectItemEdit>()[0];
    // A new item card starts with the list's project filled in and a count of 1.
    EXPECT_EQ(card->windowTitle(), QStringLiteral("New Project Item"));
    EXPECT_EQ(Find<QLineEdit>(card, "ProjectItemProject_TextEdit")->text(),
              QStringLiteral("Усилитель"));
    EXPECT_EQ(Find<QLineEdit>(card, "ProjectItemCount_SpinEdit")->text(), QStringLiteral("1"));

    // Nothing chosen: the class is asked for.
    EXPECT_FALSE(card->SaveItem());
    // The free-named stock record: no class, no type, its own name.
    Pick<TfrmSelectElementAvail>(3);
    card->LinkButtonClick(Find<TKVButtonEdit>(card, "ProjectItemAvail_ButtonEdit"));
    EXPECT_EQ(card->ProjectItem()->ElementAvailId(), 3u);
    // Record C has no type, so the item takes type 0 and shows the record's own name.
    EXPECT_EQ(card->ProjectItem()->ElementTypeId(), 0u);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ProjectItemAvail_ButtonEdit")->text(),
              QStringLiteral("Самодельный"));
    // The label shows the picked record's count and unit.
    EXPECT_EQ(Find<QLabel>(card, "ProjectItemInfo_Label")->text(),
              QStringLiteral("В наличии 50 шт"));
    // A negative count goes back to 0; a count of 0 is saved.
    Find<QLineEdit>(card, "ProjectItemCount_SpinEdit")->setText(QStringLiteral("-2"));
    // The count field clamps the value, so the stored count becomes 0 and that is accepted.
    EXPECT_EQ(Find<QLineEdit>(card, "ProjectItemCount_SpinEdit")->text(), QStringLiteral("0"));
    ASSERT_TRUE(card->SaveItem());
    // This is the first item generated after the restart. The list gains the new row at once.
    EXPECT_EQ(card->Id(), 1001u);
    EXPECT_EQ(Column(frame), QStringList({"R-10", "R-10", "R-100", "Самодельный"}));

    // A stock record of a type: the item takes its class and type; another class drops both.
    Pick<TfrmSelectElementAvail>(2);
    card->LinkButtonClick(Find<TKVButtonEdit>(card, "ProjectItemAvail_ButtonEdit"));
    EXPECT_EQ(card->ProjectItem()->ElementTypeId(), 2u);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ProjectItemClass_ButtonEdit")->text(),
              QStringLiteral("Резисторы"));
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ProjectItemElementType_ButtonEdit")->text(),
              QStringLiteral("R-100"));
    // A stock record belongs to its type, so clearing the type also drops the stock link and its
    // text.
    card->LinkClear(Find<TKVButtonEdit>(card, "ProjectItemElementType_ButtonEdit"));
    EXPECT_EQ(card->ProjectItem()->ElementAvailId(), 0u);
    EXPECT_EQ(Find<TKVButtonEdit>(card, "ProjectItemAvail_ButtonEdit")->text(), QString());
    // A class without a type is refused with the focus on the type.
    EXPECT_FALSE(card->SaveItem());

    // The project archived meanwhile: save and copy are refused.
    DB().Exec(QStringLiteral("UPDATE T_PROJECT SET F_PROGRESS = NULL WHERE ID = 1"));
    Pick<TfrmSelectElementAvail>(1);
    card->LinkButtonClick(Find<TKVButtonEdit>(card, "ProjectItemAvail_ButtonEdit"));
    Messages.clear();
    EXPECT_FALSE(card->SaveItem());
    card->Copy_ToolButtonClick();
    EXPECT_EQ(Messages, QStringList({"Внесение изменений в архивный проект невозможно.",
                                     "Внесение изменений в архивный проект невозможно."}));
    EXPECT_EQ(Main().FindMDIChildren<TfrmProjectItemEdit>().size(), 1u);
    // The stored item still points at record C, since the refused save wrote nothing.
    EXPECT_EQ(
        Scalar(QStringLiteral("SELECT ELEMENTAVAILID FROM T_PROJECT_ITEM WHERE ID = 1001")).toInt(),
        3);
}

// ------------------------------------------------------------------------ stock operations

TEST_F(ProjectTest, AddingAStockRecordToAProjectMergesWithItsItem) {
    AddProjects();
    DB();
    // The whole stock list is opened, with free-named record C selected.
    TfrmElementAvail* stock = OpenRBElementAvail();
    T_frmElementAvail* frame = stock->BookFrame();
    frame->SelectRecord(0, 3);
    // Twice into project 1: the second time merges after the question.
    for (int i = 0; i < 2; ++i) {
        Pick<TfrmSelectProject>(1);
        AnswerCount(QStringLiteral("2"));
        if (i == 1)
            Answers.push_back(mrYes);
        Messages.clear();
        frame->AddToProject();
    }
    EXPECT_EQ(Messages, QStringList({"Такие элементы уже есть в проекте. Добавить еще 2 шт?"}));
    // The merge leaves a single row, 2 + 2 = 4.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_PROJECT_ITEM WHERE PROJECTID = 1 "
                                    "AND ELEMENTAVAILID = 3"))
                  .toInt(),
              1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT V_COUNT_FLOAT FROM T_PROJECT_ITEM WHERE PROJECTID = "
                                    "1 AND ELEMENTAVAILID = 3"))
                  .toDouble(),
              4);
    // The free-named record's item has no element type.
    EXPECT_TRUE(Scalar(QStringLiteral("SELECT ELEMENTTYPEID FROM T_PROJECT_ITEM WHERE "
                                      "PROJECTID = 1 AND ELEMENTAVAILID = 3"))
                    .isNull());
    // The reserved count shows it at once: 4 for each of the 10 planned devices, and the
    // archived project's 4 for its one device.
    EXPECT_EQ(frame->Model()->Row(frame->Model()->Find({0, 3})).Texts.value(6),
              QStringLiteral("44"));

    // Answered No, or a quantity not above 0: nothing changes.
    Pick<TfrmSelectProject>(1);
    AnswerCount(QStringLiteral("5"));
    Answers.push_back(mrNo);
    frame->AddToProject();
    Pick<TfrmSelectProject>(1);
    AnswerCount(QStringLiteral("0"));
    Messages.clear();
    frame->AddToProject();
    // A count of 0 is refused before any question is asked.
    EXPECT_EQ(Messages, QStringList({"Недопустимая операция"}));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT V_COUNT_FLOAT FROM T_PROJECT_ITEM WHERE PROJECTID = "
                                    "1 AND ELEMENTAVAILID = 3"))
                  .toDouble(),
              4);
}

TEST_F(ProjectTest, QuickCountChangeMovesAnEmptiedRecordAsTheOptionSays) {
    AddProjects();
    DB();
    ::LocalConfig = true;
    dmMain->SetStorageForEmpty(9, QStringLiteral("Пустые"));
    TfrmElementAvail* all = OpenRBElementAvail();
    TfrmElementAvail* place = OpenRBElementAvailOnStorage(1);
    // Option 0 never moves. Option 1 asks and moves on Yes. Option 2 moves without asking when the
    // new count is not above 0: "-1" goes to place 9, while 3 stays in place 1.
    const struct {
        int Option;
        std::optional<int> Answer;
        const char* Count;
        quint32 Storage;
    } cases[] = {{0, std::nullopt, "0", 1},
                 {1, mrNo, "0", 1},
                 {1, mrYes, "0", 9},
                 {2, std::nullopt, "-1", 9},
                 {2, std::nullopt, "3", 1}};
    for (const auto& c : cases) {
        // Each case puts A back in place 1 and refreshes both lists, so the place's list shows it
        // again.
        DB().Exec(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET STORAGEID = 1 WHERE ID = 1"));
        place->BookFrame()->RefreshData();
        all->BookFrame()->RefreshData();
        ::MoveEmptyAvailToSpecStorage = c.Option;
        Messages.clear();
        if (c.Answer)
            Answers.push_back(*c.Answer);
        all->BookFrame()->SelectRecord(0, 1);
        AnswerCount(QLatin1String(c.Count));
        all->BookFrame()->ChangeCount();
        // A message appears only for option 1, where the question is asked.
        EXPECT_EQ(Messages.size(), c.Answer ? 1 : 0) << c.Option;
        EXPECT_EQ(
            Scalar(QStringLiteral("SELECT STORAGEID FROM T_ELEMENT_AVAIL WHERE ID = 1")).toUInt(),
            c.Storage)
            << c.Option << " " << c.Count;
        // The typed count is stored as is, including −1.
        EXPECT_EQ(Count(1), QString::fromLatin1(c.Count).toDouble());
        // Every open stock window shows it: the place's list drops a moved record.
        EXPECT_EQ(place->BookFrame()->Model()->Find({0, 1}) >= 0, c.Storage == 1) << c.Option;
        const int row = all->BookFrame()->Model()->Find({0, 1});
        ASSERT_GE(row, 0);
        EXPECT_EQ(all->BookFrame()->Model()->Row(row).Texts.value(3),
                  FloatToStrKV(QString::fromLatin1(c.Count).toDouble()));
    }
    // AddAvail left U_TIMESTAMP null, so a value here shows the quick change wrote it.
    EXPECT_FALSE(
        Scalar(QStringLiteral("SELECT U_TIMESTAMP FROM T_ELEMENT_AVAIL WHERE ID = 1")).isNull());
}

TEST_F(ProjectTest, MoveOfEmptyRecordsIsOfferedOnlyWithAPlaceForThem) {
    AddProjects();
    DB();
    const struct {
        bool LocalConfig;
        quint32 Place;
        bool ReadOnly;
        bool Enabled;
    } cases[] = {{true, 9, false, true},
                 {false, 9, false, false},
                 {true, 0, false, false},
                 {false, 0, false, false},
                 {true, 9, true, false}};
    for (const auto& c : cases) {
        ::LocalConfig = c.LocalConfig;
        ::ReadOnly = c.ReadOnly;
        dmMain->SetStorageForEmpty(c.Place, c.Place ? QStringLiteral("Пустые") : QString());
        TfrmElementAvail* list = OpenRBElementAvailOnStorage(1);
        ASSERT_NE(list, nullptr);
        QAction* move = list->BookFrame()->MenuItem(QStringLiteral("pmiAddFunct_MoveEmpty"));
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->isEnabled(), c.Enabled)
            << c.LocalConfig << " " << c.Place << " " << c.ReadOnly;
        // The quick count change on the tool bar.
        QToolButton* count =
            list->BookFrame()->ToolButton(QStringLiteral("ChangeCount_ToolButton"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text(), QStringLiteral("Количество"));
        EXPECT_EQ(count->toolTip(), QStringLiteral("Быстрое изменение количества"));
        // The closed window is deleted before the next case, which then opens a fresh list under
        // the new settings.
        list->CloseWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The picker's list moves nothing.
    ::LocalConfig = true;
    ::ReadOnly = false;
    dmMain->SetStorageForEmpty(9, QStringLiteral("Пустые"));
    // The flag starts true, so the check also fails if the picker never showed.
    bool offered = true;
    AnswerModal<TfrmSelectElementAvail>([&offered](TfrmSelectElementAvail* ADialog) {
        offered =
            ADialog->BookFrame()->MenuItem(QStringLiteral("pmiAddFunct_MoveEmpty"))->isEnabled();
        ADialog->reject();
    });
    TKVSelectedLocalItemDBData picked;
    SelectElementAvail(0, easdmAll, 0, 0, 0, picked);
    EXPECT_FALSE(offered);
}

TEST_F(ProjectTest, BulkMoveMovesEveryEmptyRecord) {
    AddProjects();
    DB();
    // B and C become empty while A keeps 100, so two records qualify for the move.
    DB().Exec(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET V_COUNT_FLOAT = 0 WHERE ID IN (2, 3)"));
    TfrmElementAvail* place = OpenRBElementAvailOnStorage(1);
    // Without option LocalConfig, or without a place for empty records: nothing is moved.
    ::LocalConfig = false;
    dmMain->SetStorageForEmpty(9, QStringLiteral("Пустые"));
    Messages.clear();
    place->BookFrame()->pmiAddFunct_MoveEmptyClick();
    // Without LocalConfig, even with a place set, the move only reports that nothing was updated.
    EXPECT_EQ(Messages, QStringList({"Записи не были обновлены"}));
    ::LocalConfig = true;
    // With the option at any value the bulk move acts; the revision times stay.
    for (const int option : {0, 1, 2}) {
        DB().Exec(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET STORAGEID = 1"));
        place->BookFrame()->RefreshData();
        ::MoveEmptyAvailToSpecStorage = option;
        Messages.clear();
        place->BookFrame()->pmiAddFunct_MoveEmptyClick();
        EXPECT_EQ(Messages, QStringList({"Обновлено записей: 2"})) << option;
        // Only A stays in the place's list. Both moved records keep a null U_TIMESTAMP, unlike the
        // quick count change.
        EXPECT_EQ(Column(place->BookFrame()), QStringList({"R-10"})) << option;
        EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_AVAIL WHERE STORAGEID = 9 "
                                        "AND U_TIMESTAMP IS NULL"))
                      .toInt(),
                  2);
    }
    // The place gone: the error, then the outcome.
    DB().Exec(QStringLiteral("UPDATE T_ELEMENT_AVAIL SET STORAGEID = 1"));
    // With place 9 deleted, the move fails. The error message is followed by the no-update
    // outcome.
    DB().Exec(QStringLiteral("DELETE FROM T_STORAGE WHERE ID = 9"));
    Messages.clear();
    place->BookFrame()->pmiAddFunct_MoveEmptyClick();
    EXPECT_EQ(Messages, QStringList({"Не удалось переместить записи", "Записи не были обновлены"}));
}
