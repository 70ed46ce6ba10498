// The deletion of an imported package: a round trip that leaves the database as before the
// import, the rows of the user that stop it, a class tree deleted children first under a
// foreign key, a failing step that deletes nothing, and the dialog.

#include "tests/exchange/ExchangeTestSupport.h"

#include "exchange/KVPackageDelete.h"
#include "exchange/frmDeletePackage.h"
#include "shell/KVFileDialog.h"
#include "shell/uMessage.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <ibase.h>

namespace {

// Builds the exact log line the analysis writes for one row of another owner that refers to a
// package row: the kind and name of the referring row come first, then the kind and name of the
// package row it uses. The spaces inside the quotes match the monitor's format, so the test can
// compare whole lines.
QString Problem(const QString& AUserKind, const QString& AUserName, const QString& AUsedKind,
                const QString& AUsedName) {
    return QStringLiteral("Проблема: %1 \" %2 \" использует %3 \" %4 \" пакета данных;")
        .arg(AUserKind, AUserName, AUsedKind, AUsedName);
}

} // namespace

// FSource and FTarget point at databases made by NewDataBase. FPackage is the exported file, and
// FBefore is B's dump taken just before the import, against which a full deletion is checked.
class TPackageDeleteTest : public TPackageTest {
protected:
    // Database A (DBID 1011) with the catalogue, exported as a package of classes 3 and 5 with
    // their ancestors (the tree 1 < 2 < 3 three levels deep), and database B (DBID 1012) with
    // rows of its own, connected, before and after the import.
    void SetUp() override {
        // Runs the base fixture's setup first, since the databases, connections and file paths
        // below come from its helpers.
        TPackageTest::SetUp();
        FSource = &NewDataBase(1011, true);
        FTarget = &NewDataBase(1012, true);
        // Only A is connected for the export; B is connected later, in ImportPackage.
        Connect(*FSource);
        FPackage = File(QStringLiteral("package.fdb"));
        // On a failed export the monitor's lines are printed, and the ASSERT stops the setup, so
        // no test runs without a package.
        ASSERT_TRUE(Export(FPackage, {{1011, 3}, {1011, 5}}))
            << FMonitor.Lines.join('\n').toStdString();
        // A supplier of B's own, for the prices below.
        FTarget->Exec(
            QStringLiteral("INSERT INTO T_SUPPLIER (ID, S_NAME) VALUES (1, 'Чип и Дип')"));
    }

    // Imports the package into B and then adds a layout row keyed by DBID 1011 and ID 3. The row
    // is added after FBefore was taken, so the round trip only matches if the deletion removes
    // such rows too.
    void ImportPackage() {
        Connect(*FTarget);
        // The snapshot is taken after connecting and before the import, so it holds B's own rows
        // and its supplier but nothing of the package.
        FBefore = DumpDataBase(FTarget->FileName());
        ASSERT_TRUE(Import(FPackage)) << FMonitor.Lines.join('\n').toStdString();
        // A layout row of a window keyed by a row of the package.
        FTarget->Exec(QStringLiteral("INSERT INTO CFG_LOCAL (ID, OBJ_TYPE, OBJ_DBID, OBJ_ID, "
                                     "S_PARAM, V_INTEGER) VALUES (500, 7, 1011, 3, 'WIDTH', 80)"));
        // Clears the import's lines so that later checks see only what the deletion or analysis
        // writes.
        FMonitor.Lines.clear();
    }

    // The hook is handed to the deleter, which calls it with a step number; the rollback test
    // throws from step 8. An empty hook leaves the deletion untouched. Each call uses a fresh
    // deleter for DBID 1011 and a cleared monitor.
    bool Delete(std::function<void(int)> AHook = {}) {
        FMonitor.Lines.clear();
        TKVPackageDeleter deleter(Module(), FMonitor);
        deleter.SetDeleteStepHook(std::move(AHook));
        return deleter.DeletePackageData(1011);
    }
    // Runs only the analysis on a fresh deleter, so its result and lines reflect B's current rows
    // alone.
    bool Analyze() {
        FMonitor.Lines.clear();
        return TKVPackageDeleter(Module(), FMonitor).AnalyzePackageData(1011);
    }
    // Runs a single-value query, such as a COUNT, on B's file.
    qint64 Count(const QString& ASQL) const { return CountOf(FTarget->FileName(), ASQL); }

    TTestDataBase* FSource = nullptr;
    TTestDataBase* FTarget = nullptr;
    QString FPackage;
    QMap<QString, TTableDump> FBefore;
};

TEST_F(TPackageDeleteTest, ImportedThenDeletedLeavesTheDatabaseAsBefore) {
    ImportPackage();
    // Checks that the import registered the package; without this, the later absence would prove
    // nothing.
    ASSERT_TRUE(Module().DataBase().ExistsPackageImportedByDBId(1011));
    // The import must have changed B; otherwise the equality after deletion would hold trivially.
    ASSERT_NE(DumpDataBase(FTarget->FileName()), FBefore);

    ASSERT_TRUE(Delete()) << FMonitor.Lines.join('\n').toStdString();
    // Equality with FBefore shows the package rows, the layout row and the import record are all
    // gone, while B's own rows are kept.
    EXPECT_EQ(DumpDataBase(FTarget->FileName()), FBefore);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL WHERE OBJ_DBID = 1011")), 0);
    EXPECT_FALSE(Module().DataBase().ExistsPackageImportedByDBId(1011));

    // Analysis is logged before deletion. Kinds that refer to others come before the kinds they
    // use: parameters and pins before element types, and element types before classes, with one
    // count line for each kind.
    const QStringList expected{"Анализ пакета данных 1011...",
                               "Пакет данных может быть удален;",
                               "Удаление пакета данных 1011...",
                               "Объектов \" Параметр \" удалено: 2;",
                               "Объектов \" Вывод \" удалено: 2;",
                               "Объектов \" Аналог элемента \" удалено: 1;",
                               "Объектов \" Базовый параметр \" удалено: 2;",
                               "Объектов \" Тип элемента \" удалено: 3;",
                               "Объектов \" Класс \" удалено: 6;",
                               "Объектов \" Корпус \" удалено: 2;",
                               "Объектов \" Производитель \" удалено: 2;",
                               "Объектов \" Единица измерения \" удалено: 2;",
                               "Объектов \" Local Config Object \" удалено: 1;",
                               "Пакет данных удален;"};
    EXPECT_EQ(FMonitor.Lines, expected);
    // The progress label ends empty once the deletion has finished.
    EXPECT_EQ(FMonitor.Labels.last(), QString());
}

// The foreign key exists before the import, so the import must also satisfy it.
TEST_F(TPackageDeleteTest, ClassTreeIsDeletedChildrenFirstUnderAForeignKey) {
    // A database that holds its class tree with a foreign key refuses to delete a parent
    // before its children.
    FTarget->Exec(QStringLiteral("ALTER TABLE T_CLASS ADD CONSTRAINT FK_T_CLASS_PARENT FOREIGN "
                                 "KEY (PARENTDBID, PARENTID) REFERENCES T_CLASS (DBID, ID)"));
    ImportPackage();
    ASSERT_TRUE(Delete()) << FMonitor.Lines.join('\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_CLASS WHERE DBID = 1011")), 0);
    // B's own six classes stay, so only DBID 1011 rows were removed.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM T_CLASS WHERE DBID = 1012")), 6);
}

// The price row refers to package element type 1011:1 and to supplier 1, B's own supplier from
// SetUp.
TEST_F(TPackageDeleteTest, UserPriceOnAPackageTypeRefusesAndDeletesNothing) {
    ImportPackage();
    FTarget->Exec(
        QStringLiteral("INSERT INTO T_ELEMENT_SUPPLIER (ID, ELEMENTTYPEDBID, "
                       "ELEMENTTYPEID, SUPPLIERID, V_PRICE) VALUES (1, 1011, 1, 1, 12.5)"));
    // The snapshot includes the price row, so the later equality shows the refused deletion
    // touched nothing at all.
    const QMap<QString, TTableDump> imported = DumpDataBase(FTarget->FileName());

    EXPECT_FALSE(Delete());
    EXPECT_TRUE(FMonitor.Lines.contains(
        Problem("Поставщик по типу элемента", "Чип и Дип", "Тип элемента", "К561ИЕ1")))
        << FMonitor.Lines.join('\n').toStdString();
    // The refusal line comes last, after all the problem lines.
    EXPECT_EQ(FMonitor.Lines.last(), "Удаление пакета данных невозможно;");
    EXPECT_EQ(DumpDataBase(FTarget->FileName()), imported);
    // The layout row of the package is kept too, since nothing is deleted.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM CFG_LOCAL WHERE OBJ_DBID = 1011")), 1);
    EXPECT_TRUE(Module().DataBase().ExistsPackageImportedByDBId(1011));
}

// Each case inserts one B row with ID 50 that refers to a package row, and expects exactly that
// problem line. Where the referring row has no name of its own, as with project items and
// favourites, the line names it by the element type it refers to.
TEST_F(TPackageDeleteTest, EveryRowOfAnotherOwnerThatUsesThePackageIsAProblem) {
    ImportPackage();
    const struct {
        const char* Insert;
        QString Line;
    } cases[] = {
        {"INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME) VALUES (1012, 50, 1011, 3, "
         "'Мои счётчики')",
         Problem("Класс", "Мои счётчики", "Класс", "Счётчики")},
        {"INSERT INTO T_ELEMENT_TYPE (DBID, ID, CLASSDBID, CLASSID, MAKERDBID, MAKERID, "
         "S_TYPENAME) VALUES (1012, 50, 1012, 3, 1011, 2, 'Мой тип')",
         Problem("Тип элемента", "Мой тип", "Производитель", "Интеграл")},
        {"INSERT INTO T_ELEMENT_AVAIL (ID, UNITCOUNTDBID, UNITCOUNTID, S_TYPENAME) VALUES (50, "
         "1011, 2, 'Резистор без типа')",
         Problem("Элемент в наличии", "Резистор без типа", "Единица измерения", "")},
        {"INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTTYPEDBID, ELEMENTTYPEID) VALUES (50, "
         "1, 1011, 2)",
         Problem("Элемент проекта", "К561ИЕ2", "Тип элемента", "К561ИЕ2")},
        {"INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, S_NAME) VALUES (1012, 50, 1011, "
         "3, 'Частота')",
         Problem("Базовый параметр", "Частота", "Класс", "Счётчики")},
        {"INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, S_NAME) VALUES (1012, "
         "50, 1011, 3, 'Мой параметр')",
         Problem("Параметр", "Мой параметр", "Тип элемента", "К561ИЕ3")},
        {"INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, BASEPARAMDBID, "
         "BASEPARAMID, S_NAME) VALUES (1012, 50, 1012, 1, 1011, 1, 'Связанный')",
         Problem("Параметр", "Связанный", "Базовый параметр", "Ёмкость")},
        {"INSERT INTO T_PIN (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, S_NAME) VALUES "
         "(1012, 50, 1011, 1, 3, 'Выход')",
         Problem("Вывод", "Выход", "Тип элемента", "К561ИЕ1")},
        {"INSERT INTO T_ELEMENT_ANALOG (DBID, ID, PELEMENTTYPEDBID, PELEMENTTYPEID, "
         "AELEMENTTYPEDBID, AELEMENTTYPEID) VALUES (1012, 50, 1012, 1, 1011, 3)",
         Problem("Аналог элемента", "К561ИЕ1", "Тип элемента", "К561ИЕ3")},
        {"INSERT INTO T_PSP (ID, CLASSDBID, CLASSID, S_NAME) VALUES (50, 1011, 5, 'Профиль')",
         Problem("Профиль поиска", "Профиль", "Класс", "Переменные")},
        {"INSERT INTO T_FAVORITES (ID, OBJ_TYPE, OBJ_DBID, OBJ_ID) VALUES (50, 7, 1011, 1)",
         Problem("Избранное", "К561ИЕ1", "Тип элемента", "К561ИЕ1")},
    };
    // The baseline passes before any insert, so each later failure comes from that case's row
    // alone.
    ASSERT_TRUE(Analyze()) << FMonitor.Lines.join('\n').toStdString();
    for (const auto& c : cases) {
        const QString insert = QString::fromUtf8(c.Insert);
        FTarget->Exec(insert);
        EXPECT_FALSE(Analyze()) << insert.toStdString();
        EXPECT_TRUE(FMonitor.Lines.contains(c.Line)) << insert.toStdString() << "\n"
                                                     << FMonitor.Lines.join('\n').toStdString();
        // The row goes again, so that each case stands alone.
        const QString table = insert.section(QLatin1Char(' '), 2, 2);
        FTarget->Exec(QStringLiteral("DELETE FROM %1 WHERE ID = 50").arg(table));
    }
    // With every row removed again, the analysis passes once more.
    EXPECT_TRUE(Analyze()) << FMonitor.Lines.join('\n').toStdString();
}

// The hook throws a lock-conflict engine error at step 8. By then some steps have already deleted
// rows, so an unchanged dump shows those steps were rolled back.
TEST_F(TPackageDeleteTest, AFailingStepRollsTheWholeDeletionBack) {
    ImportPackage();
    const QMap<QString, TTableDump> imported = DumpDataBase(FTarget->FileName());
    // Created before the deletion, so it records every change notice sent during both deletions.
    TNoticeRecorder recorder;
    EXPECT_FALSE(Delete([](int AStep) {
        if (AStep == 8)
            throw EIBError(QStringLiteral("lock conflict on no wait transaction"), -901,
                           isc_lock_conflict);
    }));
    // Exactly one error reaches the user: a readable text for the lock conflict, with the engine's
    // message kept as the details.
    ASSERT_EQ(FUI.Errors.size(), 1u);
    EXPECT_EQ(FUI.Errors[0].Text,
              "Эти данные сейчас изменяет другая операция (другое окно программы или другая "
              "программа), и действие не выполнено.\nПовторите действие позже.");
    EXPECT_EQ(FUI.Errors[0].Details, "lock conflict on no wait transaction");
    EXPECT_EQ(DumpDataBase(FTarget->FileName()), imported);
    EXPECT_TRUE(Module().DataBase().ExistsPackageImportedByDBId(1011));
    // The open windows hear of nothing rolled back, and of the deletion once it has committed.
    EXPECT_TRUE(recorder.Notices.empty());
    // The same deletion without the hook now succeeds, and exactly one package-data notice follows
    // it.
    ASSERT_TRUE(Delete());
    EXPECT_EQ(recorder.Notices, std::vector<TKVRecordChanges>({PackageDataChanges()}));
}

TEST_F(TPackageDeleteTest, DialogListsDeletesAndRemovesThePackage) {
    ImportPackage();
    QStringList messages;
    // Every message dialog is answered with mrOk and its text recorded, so the click below runs
    // without a user.
    TMessageDlgResponderScope answer([&messages](const TMessageDlgRequest& ARequest) {
        messages << ARequest.Text;
        return int(mrOk);
    });
    TfrmDeletePackage dlg;
    // The list shows the one imported package: its DBID, description and export time.
    ASSERT_EQ(dlg.IncludeDataListView()->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = dlg.IncludeDataListView()->topLevelItem(0);
    EXPECT_EQ(row->text(0), "1011");
    EXPECT_EQ(row->text(1), "База 1011");
    EXPECT_EQ(row->text(2), DateTimeToStr(EncodeDateTime(2016, 3, 5, 9, 7, 0)));
    // Before a package is selected, the action buttons are disabled and the dialog is in its list
    // mode.
    EXPECT_FALSE(dlg.AnalyzeButton()->isEnabled());
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
    EXPECT_FALSE(dlg.SaveLogButton()->isEnabled());
    EXPECT_TRUE(dlg.Mode());

    ASSERT_TRUE(dlg.SelectPackage(1011));
    EXPECT_EQ(dlg.SelectPackageDBId(), 1011u);
    EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
    // The click runs the deletion, and the dialog switches to the log view.
    dlg.DeleteButton()->click();
    EXPECT_FALSE(dlg.Mode());
    EXPECT_TRUE(dlg.LogModeItem()->isChecked());
    // The only message shown is the final success line.
    EXPECT_EQ(messages, QStringList{"Пакет данных удален;"});
    EXPECT_EQ(dlg.IncludeDataListView()->topLevelItemCount(), 0);
    // After the deletion, the package leaves the list and the selection falls back to 0.
    EXPECT_EQ(dlg.SelectPackageDBId(), 0u);
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
    EXPECT_TRUE(dlg.SaveLogButton()->isEnabled());
    EXPECT_EQ(dlg.LogLines().last(), "Пакет данных удален;");
    EXPECT_EQ(DumpDataBase(FTarget->FileName()), FBefore);

    // The log is proposed as "dp" and the package's DBID.
    QString proposed;
    // Records the proposed file name and answers with a path to dp.log, so that saving needs no
    // user.
    TKVFileDialogResponderScope files([&](const TKVFileDialogRequest& ARequest) {
        proposed = ARequest.FileName;
        return TKVFileDialogAnswer{true, File(QStringLiteral("dp.log")), 0};
    });
    dlg.SaveLogButton()->click();
    // The proposal is "dp", the deleted package's DBID and ".log".
    EXPECT_EQ(proposed, "dp1011.log");
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral("dp.log"))));
}
