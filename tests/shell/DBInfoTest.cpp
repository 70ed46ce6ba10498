// Database information: the general page for databases of several kinds, the applied system
// updates and imported packages, the row counts per table and DBID, the copy to the clipboard,
// a failure while counting, and the command that opens the dialog.

#include "tests/shell/ShellTestSupport.h"

#include "shell/frmDBInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The rows of the general page as "name=value".
QStringList InfoRows(const TfrmDBInfo& ADialog) {
    // Only top-level items are read, so any child rows of the general page would be left out;
    // column 0 is the name and column 1 the value.
    QStringList rows;
    const QTreeWidget* view = Find<QTreeWidget>(ADialog, "DataBaseInfo_ListView");
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        rows << view->topLevelItem(i)->text(0) + u'=' + view->topLevelItem(i)->text(1);
    return rows;
}

// The tree of counts, depth first, children indented by two blanks.
QStringList TreeLines(const QTreeWidgetItem* AItem, int ADepth = 0) {
    // Walks the tree in pre-order, so each parent comes before its children, with two blanks per
    // level. For example, the root at depth 0 gives "База данных DBID:1011", a table at depth 1
    // gives "  Классы (4)", and a DBID under it at depth 2 gives "    DBID:0 (1)".
    QStringList lines{QString(ADepth * 2, u' ') + AItem->text(0)};
    for (int i = 0; i < AItem->childCount(); ++i)
        lines += TreeLines(AItem->child(i), ADepth + 1);
    return lines;
}

// AValues is pasted unquoted into VALUES, so it must hold four SQL literals in column order.
// MATCHING on S_PARAM and V_INTEGER means a repeated pair updates its row rather than adding one,
// which is why PACKAGEIMPORTED 2045 and 2046 stay as two rows.
void SetSysVar(const TTestDataBase& ADataBase, const QString& AValues) {
    ADataBase.Exec(QStringLiteral("UPDATE OR INSERT INTO SYS_VAR (S_PARAM, V_INTEGER, V_STRING, "
                                  "V_TIMESTAMP) VALUES (%1) MATCHING (S_PARAM, V_INTEGER)")
                       .arg(AValues));
}

} // namespace

class DBInfoTest : public TMainWindowTest {
protected:
    // Main() comes first because dmMain is only checked after the main window exists; an empty
    // string from ConnectThroughDialog is taken as a successful connection.
    void Connect(const TTestDataBase& ADataBase) {
        Main();
        ASSERT_TRUE(ConnectThroughDialog(ADataBase.FileName()).isEmpty());
        ASSERT_TRUE(dmMain->DBConnected());
    }
};

// T_CLASS gets rows under DBIDs 0, 1011 and 5, and the expected children come out in ascending
// order 0, 5, 1011 rather than insertion order. The total 4 is 1 + 2 + 1. T_STORAGE and T_NOTE
// rows are inserted without a DBID and get no DBID children.
TEST_F(DBInfoTest, CountsRowsOfEachTableByDBIdAndLeavesEmptyTablesOut) {
    TTestDataBase db(1011);
    for (const char* row :
         {"0, 1, 'Резисторы'", "1011, 1, 'Мои'", "1011, 2, 'Ещё'", "5, 1, 'Чужой'"})
        db.Exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, S_NAME) VALUES (%1)").arg(row));
    db.Exec(QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME) VALUES (1011, 4, 'Завод')"));
    for (int id : {1, 2, 3})
        db.Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME) VALUES (%1, 'Полка')").arg(id));
    db.Exec(QStringLiteral("INSERT INTO T_NOTE (ID, S_TEXT) VALUES (1, 'Заметка')"));
    Connect(db);

    // The tree is checked straight after construction with no event processing, so the dialog
    // fills it while it is being built.
    TfrmDBInfo dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Информация о базе данных"));
    EXPECT_EQ(dlg.HelpTopic(), QStringLiteral("DBInfo"));
    EXPECT_EQ(Find<QTabWidget>(dlg, "DBInfo_PageControl")->currentIndex(), 0);
    ASSERT_EQ(Find<QTreeWidget>(dlg, "StatDBInfo_TreeView")->topLevelItemCount(), 1);
    const QTreeWidgetItem* root = Find<QTreeWidget>(dlg, "StatDBInfo_TreeView")->topLevelItem(0);
    EXPECT_EQ(TreeLines(root), (QStringList{
                                   "База данных DBID:1011",
                                   "  Классы (4)",
                                   "    DBID:0 (1)",
                                   "    DBID:5 (1)",
                                   "    DBID:1011 (2)",
                                   "  Производители (1)",
                                   "    DBID:1011 (1)",
                                   "  Места хранения (3)",
                                   "  Заметки (1)",
                               }));
    // Only the database root starts expanded; each table node stays collapsed until opened.
    EXPECT_TRUE(root->isExpanded());
    EXPECT_FALSE(root->child(0)->isExpanded());
    // Read only: the rows cannot be edited.
    EXPECT_EQ(Find<QTreeWidget>(dlg, "StatDBInfo_TreeView")->editTriggers(),
              QAbstractItemView::NoEditTriggers);
}

TEST_F(DBInfoTest, GeneralPageSaysWhatMayBeDoneWithTheDatabase) {
    // Whether import is allowed hangs on the DBID: 0 gives "Нет", while 1 and 1000 give "Да". The
    // READONLY variable adds its own row and, for 1011, gives import "Нет" with export "Да".
    const struct {
        quint32 DBId;
        bool ReadOnlyDB;
        QStringList Tail; // the rows after "Описание БД"
    } cases[] = {
        {0, false, {"Возможность импорта=Нет", "Возможность экспорта=Нет"}},
        {1, false, {"Возможность импорта=Да", "Возможность экспорта=Нет"}},
        {1000, false, {"Возможность импорта=Да", "Возможность экспорта=Нет"}},
        {1011,
         true,
         {"БД только для чтения=Да", "Возможность импорта=Нет", "Возможность экспорта=Да"}},
    };
    for (const auto& c : cases) {
        // READONLY is written before Connect so the connection already sees it.
        TTestDataBase db(c.DBId, QStringLiteral("База %1").arg(c.DBId));
        if (c.ReadOnlyDB)
            SetSysVar(db, QStringLiteral("'READONLY', 1, NULL, NULL"));
        Connect(db);
        {
            TfrmDBInfo dlg;
            QStringList expected{QStringLiteral("Файл БД=test.fdb"),
                                 QStringLiteral("Версия БД=1.2.3"),
                                 QStringLiteral("DBID=%1").arg(c.DBId),
                                 QStringLiteral("Описание БД=База %1").arg(c.DBId)};
            expected += c.Tail;
            EXPECT_EQ(InfoRows(dlg), expected) << c.DBId;
        }
        FMain.reset();
    }
}

TEST_F(DBInfoTest, UpdatesAndPackagesAreListedAndAllPagesCopiedAsText) {
    TTestDataBase db(1011, QStringLiteral("Склад"));
    SetSysVar(db, QStringLiteral("'DBSYSUPDATE', %1, 'Первое обновление', NULL")
                      .arg(MakeSysUpdateVersion(1, 2)));
    SetSysVar(db, QStringLiteral("'PACKAGEIMPORTED', 2045, 'Пакет соседа', '2024-03-15 10:20:30'"));
    SetSysVar(db, QStringLiteral("'PACKAGEIMPORTED', 2046, 'Без даты', NULL"));
    Connect(db);

    TfrmDBInfo dlg;
    const QListWidget* include = Find<QListWidget>(dlg, "IncludeData_ListBox");
    QStringList lines;
    for (int i = 0; i < include->count(); ++i)
        lines << include->item(i)->text();
    // The expected export time goes through the same DateTimeToStrOrDash the program uses, so the
    // test fixes no date format; a NULL V_TIMESTAMP shows as "-".
    EXPECT_EQ(lines, (QStringList{
                         "1.2; \" Первое обновление \"",
                         "DBID: 2045; \" Пакет соседа \"; Exported: " +
                             DateTimeToStrOrDash(DateTimeFromQDateTime(
                                 QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)))),
                         "DBID: 2046; \" Без даты \"; Exported: -",
                     }));

    Find<QPushButton>(dlg, "CopyToClipboard_Btn")->click();
    // Each general row is copied as "name:  value" with two blanks. The tree contributes only its
    // root here, because this database holds no table rows.
    const QString expected =
        "Файл БД:  test.fdb\nВерсия БД:  1.2.3\nDBID:  1011\nОписание БД:  Склад\n"
        "Возможность импорта:  Да\nВозможность экспорта:  Да\n"
        "\n\nСписок обновлений\n\n\n" +
        lines.join(u'\n') +
        "\n"
        "\n\nСостав БД\n\n\n"
        "База данных DBID:1011\n";
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
}

TEST_F(DBInfoTest, EmptyUpdateListStillGivesBothHeadings) {
    TTestDataBase db(1011, QStringLiteral("Пусто"));
    Connect(db);
    TfrmDBInfo dlg;
    EXPECT_EQ(Find<QListWidget>(dlg, "IncludeData_ListBox")->count(), 0);
    // Each heading is one line carrying its own "\n\n" on both sides. Joined with "\n", this gives
    // the "\n\n\nСписок обновлений\n\n\n" seen in the clipboard text above. With no updates, the
    // two headings end up next to each other.
    const QStringList lines = dlg.InfoLines();
    EXPECT_EQ(
        lines.mid(lines.size() - 3),
        (QStringList{"\n\nСписок обновлений\n\n", "\n\nСостав БД\n\n", "База данных DBID:1011"}));
}

TEST_F(DBInfoTest, FailureWhileCountingIsShownAndKeepsWhatWasCounted) {
    TTestDataBase db(1011);
    db.Exec(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, S_NAME) VALUES (1011, 1, 'Класс')"));
    db.Exec(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME) VALUES (1, 'Полка')"));
    Connect(db);
    // The last table counted goes away behind the program's back.
    db.Exec(QStringLiteral("DROP PROCEDURE INSERT_NOTE"));
    db.Exec(QStringLiteral("DROP TABLE T_NOTE"));

    TfrmDBInfo dlg;
    // Exactly one error is reported, and the transaction is closed afterwards. Tables counted
    // before T_NOTE stay in the tree, and the general page keeps all 6 rows: the 4 fixed ones plus
    // import and export.
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_TRUE(FUI.Errors[0].Details.contains(QStringLiteral("T_NOTE")))
        << FUI.Errors[0].Details.toStdString();
    EXPECT_FALSE(dmMain->MainIBTransaction.InTransaction());
    const QTreeWidgetItem* root = Find<QTreeWidget>(dlg, "StatDBInfo_TreeView")->topLevelItem(0);
    EXPECT_EQ(TreeLines(root), (QStringList{"База данных DBID:1011", "  Классы (1)",
                                            "    DBID:1011 (1)", "  Места хранения (1)"}));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(Find<QTreeWidget>(dlg, "DataBaseInfo_ListView")->topLevelItemCount(), 6);
}

// Triggering the command again while the dialog is modal must not open a second one. DBInfoDlg()
// points to the open dialog and returns to nullptr once it is accepted.
TEST_F(DBInfoTest, CommandOpensOneDialogWhileConnected) {
    TTestDataBase db(1011);
    Connect(db);
    QAction* command = MainAction("mmiDB_Info");
    ASSERT_TRUE(command->isVisible());
    int opened = 0;
    AnswerModal<TfrmDBInfo>([&](TfrmDBInfo* ADialog) {
        ++opened;
        command->trigger();
        EXPECT_EQ(DBInfoDlg(), ADialog);
        ADialog->accept();
    });
    command->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(DBInfoDlg(), nullptr);
}
