// The main window's package commands with their gates, and the export, import and information
// dialogs driven as a user drives them, on a real main window and real files.

#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/support/TestComponents.h"
#include "tests/views/ViewsTestSupport.h"

#include "exchange/KVExchange.h"
#include "exchange/KVLogView.h"
#include "exchange/KVPackageCheck.h"
#include "exchange/KVPackageDelete.h"
#include "exchange/KVPackageImport.h"
#include "exchange/frmDeletePackage.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportPrice.h"
#include "exchange/frmPackageInfo.h"
#include "refbooks/frmUnit.h"
#include "shell/KVBookWindows.h"
#include "shell/KVFileDialog.h"
#include "shell/KVLongJob.h"
#include "shell/KVStoppableLoad.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include <functional>
#include <optional>

class TExchangeDialogTest : public TViewsTest {
protected:
    void SetUp() override {
        RegisterExchangeWindows();
        TViewsTest::SetUp();
    }
    void TearDown() override {
        TViewsTest::TearDown();
        ClearBookWindows();
    }

    // Answers every file dialog with AFileName and keeps the requests.
    TKVFileDialogResponderScope AnswerFiles(const QString& AFileName) {
        return TKVFileDialogResponderScope([this, AFileName](const TKVFileDialogRequest& ARequest) {
            FileRequests.push_back(ARequest);
            return TKVFileDialogAnswer{true, AFileName, 0};
        });
    }
    QString TempFile(const QString& AName) const { return FTemp.filePath(AName); }

    // The dialog's three commands that read the current package: its information, the test run
    // and the import.
    static std::vector<std::function<void()>> PackageReadingCommands(TfrmImport& ADialog) {
        return {[&ADialog] { ADialog.PackageInfo_ButtonClick(); },
                [&ADialog] { Find<QAction>(ADialog, "pmiTestImport")->trigger(); },
                [&ADialog] { Find<QAction>(ADialog, "pmiImport")->trigger(); }};
    }

    // Exports the classes AClasses of a database of ADBId filled with the catalogue (the test's
    // own database when ADBId is its DBID) into AFileName with the program's export, and leaves
    // the test's database connected.
    void ExportCatalogue(quint32 ADBId, const std::vector<std::pair<quint32, quint32>>& AClasses,
                         const QString& AFileName) {
        std::unique_ptr<TTestDataBase> other;
        QString source = NewDB().FileName();
        if (ADBId != NewDB()
                         .Scalar(QStringLiteral("SELECT V_INTEGER FROM SYS_VAR WHERE "
                                                "S_PARAM = 'DBID'"))
                         .toUInt()) {
            other = std::make_unique<TTestDataBase>(ADBId, QStringLiteral("База %1").arg(ADBId));
            SysTestSeams::SetDriveType(other->Folder(), dtFixed);
            source = other->FileName();
        }
        FillCatalogue(source, ADBId);
        int error = 0;
        if (dmMain->DBConnected())
            dmMain->DataBaseDisconnect(error);
        ASSERT_EQ(dmMain->DataBaseConnect(source, dmMain->CurrentUser(), error), crOk);
        std::vector<TKVExportItemIndexData> items;
        for (const auto& [dbid, id] : AClasses)
            items.push_back({dbid, id, itClass});
        TRecordingMonitor monitor;
        ASSERT_TRUE(TKVPackageExporter(*dmMain, monitor)
                        .ExportData(AFileName, items, EncodeDateTime(2016, 3, 5, 9, 7, 0)))
            << monitor.Lines.join('\n').toStdString();
        if (other) {
            dmMain->DataBaseDisconnect(error);
            DB();
        }
    }

    std::vector<TKVFileDialogRequest> FileRequests;
    QTemporaryDir FTemp;
};

TEST_F(TExchangeDialogTest, ImportAndExportAreRefusedInADataBaseOfDBIdZero) {
    NewDB(0);
    DB();
    EXPECT_TRUE(MainAction("mmiImport")->isEnabled());
    EXPECT_TRUE(MainAction("mmiDeletePackage")->isEnabled());
    Main().OpenImportDlg();
    Main().OpenExportDlg();
    Main().OpenDeletePackageDlg();
    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Импорт данных в эту БД запрещен"),
                                     QStringLiteral("Экспорт данных из этой БД запрещен"),
                                     QStringLiteral("Импорт данных в эту БД запрещен")}));
}

TEST_F(TExchangeDialogTest, AStartedDataBaseImportsButDoesNotExport) {
    NewDB(1);
    DB();
    Main().OpenExportDlg();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Экспорт данных из этой БД запрещен")});
    bool opened = false;
    AnswerModal<TfrmImport>([&opened](TfrmImport* ADialog) {
        opened = true;
        ADialog->reject();
    });
    Main().OpenImportDlg();
    EXPECT_TRUE(opened);
}

TEST_F(TExchangeDialogTest, PackageDeletionAndPriceImportOpenFromTheMenu) {
    DB();
    ASSERT_NE(OpenRBUnit(), nullptr);
    Answers = {mrYes};
    // No package was imported: the list is empty and nothing can be chosen.
    bool deletion = false;
    AnswerModal<TfrmDeletePackage>([&deletion](TfrmDeletePackage* ADialog) {
        deletion = ADialog->IncludeDataListView()->topLevelItemCount() == 0 &&
                   !ADialog->DeleteButton()->isEnabled();
        ADialog->reject();
    });
    MainAction("mmiDeletePackage")->trigger();
    Settle();
    EXPECT_TRUE(deletion);
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Все справочники и карточки будут закрыты без "
                                                   "сохранения текущих изменений! Продолжить?")});
    EXPECT_TRUE(Main().FindMDIChildren<TfrmUnit>().empty());

    bool prices = false;
    AnswerModal<TfrmImportPrice>([&prices](TfrmImportPrice* ADialog) {
        prices = ADialog->windowTitle() == QStringLiteral("Импорт прайсов поставщика");
        ADialog->reject();
    });
    MainAction("pmiImportPrice")->trigger();
    EXPECT_TRUE(prices);
}

TEST_F(TExchangeDialogTest, ImportClosesTheOpenWindowsOnlyAfterTheQuestion) {
    DB();
    ASSERT_NE(OpenRBUnit(), nullptr);
    Answers = {mrNo};
    Main().OpenImportDlg();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Все справочники и карточки будут закрыты без "
                                                   "сохранения текущих изменений! Продолжить?")});
    EXPECT_EQ(Main().FindMDIChildren<TfrmUnit>().size(), 1u);

    Answers = {mrYes};
    bool opened = false;
    AnswerModal<TfrmImport>([&opened](TfrmImport* ADialog) {
        opened = true;
        ADialog->reject();
    });
    Main().OpenImportDlg();
    Settle();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(Main().FindMDIChildren<TfrmUnit>().empty());

    // The export asks nothing and closes nothing.
    ASSERT_NE(OpenRBUnit(), nullptr);
    Messages.clear();
    AnswerModal<TfrmExport>([](TfrmExport* ADialog) { ADialog->reject(); });
    Main().OpenExportDlg();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Main().FindMDIChildren<TfrmUnit>().size(), 1u);
}

TEST_F(TExchangeDialogTest, ExportDialogFromSelectionToPackageAndLog) {
    FillCatalogue(NewDB(1011).FileName(), 1011);
    DB();
    TfrmExport dlg;
    EXPECT_FALSE(dlg.ExportButton()->isEnabled());
    EXPECT_TRUE(dlg.Mode());
    EXPECT_TRUE(dlg.SelectDataModeItem()->isChecked());
    EXPECT_TRUE(dlg.AddExportClass(1011, 3, QStringLiteral("Счётчики")));
    EXPECT_FALSE(dlg.AddExportClass(1011, 3, QStringLiteral("Счётчики")));
    ASSERT_EQ(dlg.ExportListView()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.ExportListView()->topLevelItem(0)->text(1), QStringLiteral("Class"));
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());
    dlg.ExportListView()->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(dlg.DeleteButton()->isEnabled());
    dlg.DeleteItem();
    EXPECT_EQ(dlg.ExportListView()->topLevelItemCount(), 0);
    EXPECT_FALSE(dlg.DeleteButton()->isEnabled());

    // A file that exists: No keeps it and takes nothing, Yes takes it and keeps it until the
    // export has made the new package whole.
    const QString package = TempFile(QStringLiteral("package.fdb"));
    {
        QFile old(package);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("старый");
    }
    {
        auto files = AnswerFiles(package);
        Answers = {mrNo};
        dlg.Save_ButtonClick();
        EXPECT_TRUE(QFileInfo::exists(package));
        EXPECT_FALSE(dlg.ExportButton()->isEnabled());
        Answers = {mrYes};
        dlg.Save_ButtonClick();
    }
    EXPECT_EQ(
        Messages,
        (QStringList(2, QStringLiteral("Пакет %1 будет перезаписан. Продолжить?").arg(package))));
    {
        QFile old(package);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(old.readAll()), QStringLiteral("старый"));
    }
    EXPECT_EQ(dlg.CurrentPackageFile(), package);
    EXPECT_TRUE(dlg.ExportButton()->isEnabled());
    ASSERT_EQ(FileRequests.size(), 2u);
    EXPECT_EQ(FileRequests[1].Kind, fdkSave);
    EXPECT_EQ(FileRequests[1].Caption, QStringLiteral("Сохранить пакет данных"));
    EXPECT_EQ(FileRequests[1].Filter, QStringLiteral("Korvant Package (*.fdb)"));
    EXPECT_EQ(FileRequests[1].Folder, dmMain->AppFolder());
    EXPECT_EQ(FileRequests[1].FileName,
              ProposedPackageFileName(1011, dlg.ExportPackageSysTime()) + QStringLiteral(".fdb"));
    EXPECT_EQ(QDateTimeFromDateTime(dlg.ExportPackageDateTime()).time().msec(), 0);

    Messages.clear();
    dlg.Export_ButtonClick();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Нет выбраны записи для экспорта")});

    Messages.clear();
    dlg.AddExportClass(1011, 3, QStringLiteral("Счётчики"));
    dlg.Export_ButtonClick();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Экспорт данных завершен успешно")});
    EXPECT_TRUE(QFileInfo::exists(package));
    EXPECT_TRUE(dlg.CurrentPackageFile().isEmpty());
    EXPECT_FALSE(dlg.ExportButton()->isEnabled());
    EXPECT_TRUE(dlg.SaveLogButton()->isEnabled());
    EXPECT_FALSE(dlg.Mode());
    EXPECT_EQ(dlg.ModeNotebook()->currentIndex(), 1);
    EXPECT_FALSE(dlg.SelectDataModeItem()->isChecked());
    EXPECT_FALSE(dlg.LogModeItem()->isChecked());
    EXPECT_EQ(dlg.ExportListView()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.LogLines().last(), QStringLiteral("Экспорт данных завершен;"));

    // The log is saved under the proposed name.
    const QString log = TempFile(QStringLiteral("export.log"));
    {
        auto files = AnswerFiles(log);
        dlg.SaveLog_ButtonClick();
    }
    EXPECT_EQ(FileRequests.back().Caption, QStringLiteral("Сохранить журнал"));
    EXPECT_EQ(FileRequests.back().FileName,
              ProposedExportLogFileName(1011, dlg.ExportPackageSysTime()) + QStringLiteral(".log"));
    QFile saved(log);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), dlg.LogLines().join('\n') + QLatin1Char('\n'));
}

TEST_F(TExchangeDialogTest, ImportDialogFromInformationThroughTestRunToImport) {
    DB();
    const QString package = TempFile(QStringLiteral("package.fdb"));
    MakePackageFile(package, RegularHeaderSQL(1050) +
                                 QStringList{QStringLiteral(
                                     "INSERT INTO T_UNIT (DBID, ID, S_PREFIX, C_TIMESTAMP) VALUES "
                                     "(1050, 1, 'Вт', '2024-01-01')")});
    TfrmImport dlg;
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    EXPECT_FALSE(dlg.PackageInfoButton()->isEnabled());
    {
        auto files = AnswerFiles(package);
        dlg.Open_ButtonClick();
    }
    EXPECT_EQ(FileRequests.back().Kind, fdkOpen);
    EXPECT_EQ(FileRequests.back().Caption, QStringLiteral("Открыть пакет данных"));
    EXPECT_EQ(dlg.CurrentPackageFile(), package);
    EXPECT_EQ(dlg.StatusLabel()->text(), package);
    EXPECT_TRUE(dlg.ImportButton()->isEnabled());
    EXPECT_TRUE(dlg.PackageInfoButton()->isEnabled());

    QStringList general;
    QString clipboard;
    AnswerModal<TfrmPackageInfo>([&](TfrmPackageInfo* AInfo) {
        EXPECT_EQ(Find<QTabWidget>(AInfo, "PackageInfo_PageControl")->count(), 4);
        EXPECT_EQ(Find<QTabWidget>(AInfo, "PackageInfo_PageControl")->currentIndex(), 0);
        const QTreeWidget* generalView = Find<QTreeWidget>(AInfo, "GeneralPackageInfo_ListView");
        for (int i = 0; i < generalView->topLevelItemCount(); ++i)
            general << generalView->topLevelItem(i)->text(1);
        EXPECT_EQ(Find<QListWidget>(AInfo, "IncludePackageInfo_ListBox")->count(), 1);
        EXPECT_EQ(Find<QListWidget>(AInfo, "RelationPackageInfo_ListBox")->count(), 0);
        EXPECT_EQ(Find<QTreeWidget>(AInfo, "ICPackageInfo_ListView")->topLevelItem(3)->text(0),
                  QStringLiteral("Единицы измерения:"));
        EXPECT_EQ(Find<QTreeWidget>(AInfo, "ICPackageInfo_ListView")->topLevelItem(3)->text(1),
                  QStringLiteral("1"));
        Find<QPushButton>(AInfo, "CopyToClipboard_Btn")->click();
        clipboard = QApplication::clipboard()->text();
        EXPECT_EQ(clipboard, PackageInfoClipboardText(AInfo->PackageInfo()));
        AInfo->accept();
    });
    dlg.PackageInfo_ButtonClick();
    EXPECT_EQ(general, (QStringList{package, "1.2.3", "тематический/пользовательский", "1050",
                                    "Пакет 1050"}));
    EXPECT_FALSE(clipboard.isEmpty());

    // A test run writes nothing, and the file must be opened again for the real run.
    Find<QAction>(dlg, "pmiTestImport")->trigger();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Импорт данных завершен успешно")});
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_UNIT WHERE DBID = 1050")).toInt(), 0);
    EXPECT_TRUE(dlg.CurrentPackageFile().isEmpty());
    EXPECT_FALSE(dlg.ImportButton()->isEnabled());
    EXPECT_FALSE(dlg.PackageInfoButton()->isEnabled());
    EXPECT_TRUE(dlg.SaveLogButton()->isEnabled());
    Find<QAction>(dlg, "pmiImport")->trigger();
    EXPECT_EQ(Messages.size(), 1);

    dlg.SetCurrentPackageFile(package);
    Find<QAction>(dlg, "pmiImport")->trigger();
    EXPECT_EQ(Messages.last(), QStringLiteral("Импорт данных завершен успешно"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_UNIT WHERE DBID = 1050")).toInt(), 1);

    const QString log = TempFile(QStringLiteral("import.log"));
    {
        auto files = AnswerFiles(log);
        dlg.SaveLog_ButtonClick();
    }
    EXPECT_EQ(FileRequests.back().FileName,
              ProposedImportLogFileName(dlg.ImportPackageTime()) + QStringLiteral(".log"));
    EXPECT_TRUE(QFileInfo::exists(log));

    // A file that is not a package: its information is refused with the code's text.
    dlg.SetCurrentPackageFile(log);
    dlg.PackageInfo_ButtonClick();
    EXPECT_EQ(Messages.last(), QStringLiteral("Ошибка: Неизвестная структура пакета;"));
    dlg.Import(false);
    EXPECT_EQ(Messages.last(), QStringLiteral("Импорт данных завершен с ошибками"));
}

// Folders and files named with Russian letters, spaces and "№": a database exports a package,
// and another one checks it, shows its information, runs the test import and imports it; the
// log and a workbook are saved there and read back.
TEST_F(TExchangeDialogTest, FilesNamedInRussianGoThroughExportCheckTestRunAndImport) {
    const QString folder = TempFile(QStringLiteral("Мои пакеты №2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    SysTestSeams::SetDriveType(folder, dtFixed);
    const QString source = folder + QStringLiteral("/база №1 (1050).fdb");
    const QString target = folder + QStringLiteral("/моя база №2.fdb");
    const QString package = folder + QStringLiteral("/пакет №1.fdb");
    {
        TTestDataBase made(1050, QStringLiteral("База 1050"));
        ASSERT_TRUE(QFile::copy(made.FileName(), source));
    }
    ASSERT_TRUE(QFile::copy(NewDB().FileName(), target));
    FillCatalogue(source, 1050);

    int error = 0;
    ASSERT_EQ(dmMain->DataBaseConnect(source, dmMain->CurrentUser(), error), crOk);
    TRecordingMonitor monitor;
    ASSERT_TRUE(TKVPackageExporter(*dmMain, monitor)
                    .ExportData(package, {{1050, 3, itClass}}, EncodeDateTime(2016, 3, 5, 9, 7, 0)))
        << monitor.Lines.join('\n').toStdString();
    dmMain->DataBaseDisconnect(error);
    ASSERT_EQ(dmMain->DataBaseConnect(target, dmMain->CurrentUser(), error), crOk);
    Main().MainFormInit();

    TfrmImport dlg;
    {
        auto files = AnswerFiles(package);
        dlg.Open_ButtonClick();
    }
    ASSERT_EQ(dlg.CurrentPackageFile(), package);
    QString shownFile;
    AnswerModal<TfrmPackageInfo>([&](TfrmPackageInfo* AInfo) {
        shownFile =
            Find<QTreeWidget>(AInfo, "GeneralPackageInfo_ListView")->topLevelItem(0)->text(1);
        AInfo->accept();
    });
    dlg.PackageInfo_ButtonClick();
    EXPECT_EQ(shownFile, package);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('|').toStdString();

    Find<QAction>(dlg, "pmiTestImport")->trigger();
    EXPECT_EQ(Messages.value(0), QStringLiteral("Импорт данных завершен успешно"))
        << dlg.LogLines().join('\n').toStdString();
    dlg.SetCurrentPackageFile(package);
    Find<QAction>(dlg, "pmiImport")->trigger();
    EXPECT_EQ(Messages.value(1), QStringLiteral("Импорт данных завершен успешно"))
        << dlg.LogLines().join('\n').toStdString();
    EXPECT_TRUE(
        dlg.LogLines().contains(QStringLiteral("Импорт данных из пакета \"%1\";").arg(package)));
    // Class 3 with its two ancestors.
    EXPECT_EQ(CountOf(target, QStringLiteral("SELECT COUNT(*) FROM T_CLASS WHERE DBID = 1050")), 3);

    // The log and a workbook in the same folder.
    const QString log = folder + QStringLiteral("/журнал импорта №1.log");
    {
        auto files = AnswerFiles(log);
        dlg.SaveLog_ButtonClick();
    }
    QFile logFile(log);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(logFile.readAll()).contains(package));
    const QString workbook = folder + QStringLiteral("/прайс №1.xls");
    TfrmImportPrice price;
    price.CreatePattern();
    {
        auto files = AnswerFiles(workbook);
        price.SaveButton()->click();
    }
    ASSERT_TRUE(QFileInfo::exists(workbook));
    TfrmImportPrice reader;
    ASSERT_TRUE(reader.OpenWorkbook(workbook));
    EXPECT_EQ(reader.SpreadSheetBook()->ActiveSheet()->CellText(0, 0),
              QStringLiteral("Тип элемента"));
}

TEST_F(TExchangeDialogTest, ALongLogIsShownFromItsEndCopiedAndSavedWhole) {
    DB();
    TfrmImport dlg;
    dlg.show();
    QStringList lines;
    for (int i = 1; i <= 5000; ++i)
        lines
            << QStringLiteral("Объект \" Тип элемента \" [DBID: 1011; ID: %1] уже имеется;").arg(i);
    lines[2500] = QStringLiteral("Error Ω in class EIBError"); // no Windows-1251 byte for Ω
    for (const QString& line : lines)
        dlg.AddLogMsg(line);
    dlg.AddLogMsg(QStringLiteral("Всего импортировано записей: 0;\r\n[12.03.2024] конец"));
    lines << QStringLiteral("Всего импортировано записей: 0;")
          << QStringLiteral("[12.03.2024] конец");
    EXPECT_EQ(dlg.LogLineCount(), lines.size());
    EXPECT_EQ(dlg.LogLines(), lines);

    // Once the program waits again the view stands at the end of the log; it holds no widget
    // of its own for the lines.
    QCoreApplication::processEvents();
    TKVLogView* view = dlg.LogMemo();
    EXPECT_EQ(view->objectName(), QStringLiteral("ImportLog_Memo"));
    EXPECT_GT(view->TopLine(), lines.size() - 50);
    EXPECT_LE(view->findChildren<QWidget*>().size(), 5);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), lines.join(QLatin1Char('\n')));
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->TopLine(), 0);
    EXPECT_EQ(view->SelectedText(), lines.first());

    // The saved log holds every line.
    const QString log = TempFile(QStringLiteral("long.log"));
    {
        auto files = AnswerFiles(log);
        dlg.SaveLog_ButtonClick();
    }
    QFile saved(log);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), lines.join('\n') + QLatin1Char('\n'));
}

// A package with damaged pointer pages: the engine reports the damage and would hang for good
// when the connection closes. The information window, the test run and the import each say at
// once that the package is damaged, the file stays as it was, nothing is written, and the
// dialog goes on with a sound package.
TEST_F(TExchangeDialogTest, ADamagedPackageIsToldAtOnceAndTheDialogGoesOn) {
    DB();
    const QString sound = TempFile(QStringLiteral("sound.fdb"));
    ExportCatalogue(1050, {{1050, 3}}, sound);
    const QString damaged = TempFile(QStringLiteral("damaged.fdb"));
    ASSERT_TRUE(QFile::copy(sound, damaged));
    ASSERT_GT(DamagePointerPages(damaged), 0);
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString damagedText = PackageErrorText(pecDamaged, 0, 0, 0);
    const int limit = PackageCheckTimeLimit(bytes.size());

    TfrmImport dlg;
    dlg.show();
    for (const auto& run : PackageReadingCommands(dlg)) {
        dlg.SetCurrentPackageFile(damaged);
        Messages.clear();
        QElapsedTimer elapsed;
        elapsed.start();
        run();
        EXPECT_LT(elapsed.elapsed(), limit);
        EXPECT_EQ(Messages, QStringList{damagedText});
    }
    // The log of the import names the damage, with the engine's words after it.
    const QStringList log = dlg.LogLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], damagedText);
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("Error Файл базы данных повреждён")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log[1].contains(QStringLiteral("(database file appears corrupt (bad pointer page")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(log.last().endsWith(QStringLiteral(" in class EIBError")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_UNIT WHERE DBID = 1050")).toInt(), 0);
    EXPECT_TRUE(dmMain->DataBase().PackageImportedEmpty());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();

    dlg.SetCurrentPackageFile(sound);
    Find<QAction>(dlg, "pmiImport")->trigger();
    EXPECT_EQ(Messages.last(), QStringLiteral("Импорт данных завершен успешно"));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM T_UNIT WHERE DBID = 1050")).toInt(), 2);
}

// A sound package that does not fit into the temporary folder: the information window, the
// test run and the import each say that the folder named is full, not that the package is
// unknown or damaged, nothing of the copy stays there, and with room the package is shown.
TEST_F(TExchangeDialogTest, AFullTemporaryFolderIsToldByItsName) {
    DB();
    const QString sound = TempFile(QStringLiteral("sound.fdb"));
    ExportCatalogue(1050, {{1050, 3}}, sound);
    const QString temporary = TempFile(QStringLiteral("tmp"));
    std::optional<TSmallDisk> disk;
    disk.emplace(temporary, 256 * 1024);
    if (!disk->Mounted())
        GTEST_SKIP() << disk->Error().toStdString();
    const TTemporaryFolderScope temporaryScope(temporary);
    const QString fullText =
        QStringLiteral("Ошибка: Во временной папке %1 недостаточно места для копии пакета;")
            .arg(temporary);

    TfrmImport dlg;
    dlg.show();
    for (const auto& run : PackageReadingCommands(dlg)) {
        dlg.SetCurrentPackageFile(sound);
        Messages.clear();
        run();
        EXPECT_EQ(Messages, QStringList{fullText});
        EXPECT_EQ(FolderListing(temporary), QStringList());
    }
    EXPECT_EQ(dlg.LogLines(), QStringList{fullText});
    EXPECT_TRUE(dmMain->DataBase().PackageImportedEmpty());

    disk.reset();
    dlg.SetCurrentPackageFile(sound);
    Messages.clear();
    bool shown = false;
    AnswerModal<TfrmPackageInfo>([&shown](TfrmPackageInfo* AInfo) {
        shown = true;
        AInfo->accept();
    });
    dlg.PackageInfo_ButtonClick();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Messages, QStringList());
}

// A package under whose name something other than a regular file stands is refused at once
// with a message naming it, whether it is chosen in the open dialog or was chosen before it
// became one; the readers beneath the window (the information reader, the import) never wait on
// it and log why.
TEST_F(TExchangeDialogTest, APackageThatIsNoRegularFileIsRefusedAtOnce) {
    DB();
    QStringList pipes;
    std::vector<std::pair<TNonRegularCase, QString>> packages;
    for (const TNonRegularCase& c : NonRegularCases()) {
        const QString path = TempFile(QStringLiteral("%1.fdb").arg(int(c.Kind)));
        ASSERT_EQ(MakeNonRegularFile(c.Kind, path, TempFile(QStringLiteral("devices"))), QString())
            << c.Name;
        if (c.Kind == skPipe)
            pipes << path;
        packages.emplace_back(c, path);
    }
    const THangGuard guard(pipes);
    TfrmImport dlg;
    dlg.show();
    for (const auto& [c, path] : packages) {
        SCOPED_TRACE(c.Name);
        const QString reason = QString::fromUtf8(c.Reason);
        const QString refusal =
            QStringLiteral("Не удалось прочитать файл «%1»: %2.").arg(path, reason);

        dlg.SetCurrentPackageFile(QString());
        Messages.clear();
        {
            const auto files = AnswerFiles(path);
            dlg.Open_ButtonClick();
        }
        EXPECT_EQ(Messages, QStringList{refusal});
        EXPECT_EQ(dlg.CurrentPackageFile(), QString());

        for (const auto& run : PackageReadingCommands(dlg)) {
            dlg.SetCurrentPackageFile(path);
            Messages.clear();
            run();
            EXPECT_EQ(Messages, QStringList{refusal});
        }

        const QString logged = QStringLiteral("Error Файл «%1» не является базой данных: %2.\n"
                                              "Выберите файл базы данных программы (обычно с "
                                              "расширением .fdb). in class EDataBaseFileError")
                                   .arg(path, reason);
        TRecordingMonitor monitor;
        const TKVPackageInfo info =
            ReadPackageInfo(dmMain->ExchangeIBDatabase, dmMain->ExchangeIBTransaction, path,
                            dmMain->CurrentUser(), monitor);
        EXPECT_EQ(info.piErrorCode, pecUnknownStructure);
        EXPECT_EQ(monitor.Lines, QStringList{logged});
        monitor.Lines.clear();
        EXPECT_FALSE(TKVPackageImporter(*dmMain, monitor).ImportData(path, false));
        EXPECT_EQ(monitor.Lines, QStringList{logged});
        EXPECT_TRUE(IsNonRegularFile(c.Kind, path));
    }
    EXPECT_FALSE(guard.Fired()) << "a reader waited on a named pipe";
    EXPECT_TRUE(dmMain->DataBase().PackageImportedEmpty());
}

// A package exported from the open database carries the database's own rows: the import and its
// test run refuse it and write nothing. A record of such an import left by an earlier version is
// listed by the deletion dialog, whose analysis and deletion refuse it and delete nothing.
TEST_F(TExchangeDialogTest, TheOpenDataBasesOwnPackageIsNeitherImportedNorDeleted) {
    NewDB(1011).Exec(QStringLiteral("INSERT INTO SYS_VAR (S_PARAM, V_INTEGER, V_STRING, "
                                    "V_TIMESTAMP) VALUES ('PACKAGEIMPORTED', 1011, 'Своя база', "
                                    "'2016-03-05 09:07:00')"));
    const QString own = TempFile(QStringLiteral("own.fdb"));
    ExportCatalogue(1011, {{1011, 3}, {1011, 5}}, own);
    const auto before = DumpDataBase(NewDB().FileName());

    TfrmImport importDlg;
    for (QAction* run :
         {Find<QAction>(importDlg, "pmiTestImport"), Find<QAction>(importDlg, "pmiImport")}) {
        importDlg.SetCurrentPackageFile(own);
        run->trigger();
        EXPECT_EQ(Messages.last(), OwnPackageRefusalText(1011));
        EXPECT_TRUE(importDlg.LogLines().contains(OwnPackageRefusalText(1011)));
    }
    EXPECT_EQ(DumpDataBase(NewDB().FileName()), before);

    TfrmDeletePackage deleteDlg;
    ASSERT_TRUE(deleteDlg.SelectPackage(1011));
    Messages.clear();
    deleteDlg.AnalyzeButton()->click();
    deleteDlg.DeleteButton()->click();
    EXPECT_EQ(Messages,
              (QStringList{OwnDataBaseDeletionText(1011), OwnDataBaseDeletionText(1011)}));
    EXPECT_EQ(deleteDlg.LogLines(), QStringList{OwnDataBaseDeletionText(1011)});
    EXPECT_EQ(deleteDlg.IncludeDataListView()->topLevelItemCount(), 1);
    EXPECT_EQ(DumpDataBase(NewDB().FileName()), before);
}

// The import runs as a long job of its dialog: the dialog answers while it runs and shows
// "Прервать"; Esc or that button stop it midway, the database is as before, no box follows and
// the dialog stays open. After the run Esc closes the dialog again.
TEST_F(TExchangeDialogTest, EscOrTheStopButtonStopsAnImportMidwayAndTheDialogStays) {
    DB();
    const QString package = TempFile(QStringLiteral("package.fdb"));
    ExportCatalogue(1050, {{1050, 3}, {1050, 5}}, package);
    const auto before = DumpDataBase(NewDB().FileName());
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    // Stops the import as the user does when its progress has moved ten times.
    class TStoppedImport : public TfrmImport {
    public:
        void SetProgressPosition(int APosition) override {
            TfrmImport::SetProgressPosition(APosition);
            if (++Steps != 10)
                return;
            QMetaObject::invokeMethod(
                this, [this] { Answered = StopButton()->isVisible(); }, Qt::QueuedConnection);
            if (ByEsc)
                QCoreApplication::postEvent(
                    this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            else
                QMetaObject::invokeMethod(
                    this, [this] { ClickThroughWindow(StopButton()); }, Qt::QueuedConnection);
        }
        bool ByEsc = true;
        int Steps = 0;
        bool Answered = false;
    };
    for (const bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Прервать");
        TStoppedImport dlg;
        dlg.ByEsc = byEsc;
        dlg.show();
        dlg.SetCurrentPackageFile(package);
        Messages.clear();
        Find<QAction>(dlg, "pmiImport")->trigger();
        EXPECT_GE(dlg.Steps, 10);
        EXPECT_TRUE(dlg.Answered);
        EXPECT_TRUE(dlg.Stopped());
        EXPECT_EQ(Messages, QStringList());
        EXPECT_EQ(dlg.LogLines().filter(QStringLiteral("Прервано")),
                  QStringList{QStringLiteral(
                      "Прервано пользователем: импорт данных; база данных не изменена;")})
            << dlg.LogLines().join('\n').toStdString();
        EXPECT_EQ(DumpDataBase(NewDB().FileName()), before);
        EXPECT_TRUE(dmMain->DataBase().PackageImportedEmpty());
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.StopButton()->isVisible());
        EXPECT_TRUE(dlg.SaveLogButton()->isEnabled());

        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), mrCancel);
    }
}

TEST_F(TExchangeDialogTest, TheRowsReportsReachTheLogInTheOrderTheyWereMade) {
    DB();
    const QString package = TempFile(QStringLiteral("package.fdb"));
    ExportCatalogue(1050, {{1050, 3}, {1050, 5}}, package);
    TfrmImport dlg;
    dlg.show();
    // The second import finds every row present: each row reports from the import's thread.
    for (int run = 0; run < 2; ++run) {
        dlg.SetCurrentPackageFile(package);
        Messages.clear();
        Find<QAction>(dlg, "pmiImport")->trigger();
        ASSERT_EQ(Messages, QStringList{QStringLiteral("Импорт данных завершен успешно")});
    }
    // The object name a line of a table's step names, else an empty text.
    const auto objectOf = [](const QString& ALine, const QString& APrefix) {
        if (!ALine.startsWith(APrefix))
            return QString();
        const qsizetype end = ALine.indexOf(QStringLiteral(" \""), APrefix.size());
        return end < 0 ? QString() : ALine.mid(APrefix.size(), end - APrefix.size());
    };
    const QStringList lines = dlg.LogLines();
    QString open;
    int tables = 0;
    int present = 0;
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        if (const QString name = objectOf(line, QStringLiteral("Объектов \" ")); !name.isEmpty()) {
            EXPECT_TRUE(open.isEmpty());
            open = name;
            ++tables;
        } else if (const QString total =
                       objectOf(line, QStringLiteral("Всего импортировано объектов \" "));
                   !total.isEmpty()) {
            EXPECT_EQ(total, open);
            open.clear();
        } else if (line.endsWith(QStringLiteral("уже имеется;"))) {
            EXPECT_EQ(objectOf(line, QStringLiteral("Объект \" ")), open);
            ++present;
        }
    }
    EXPECT_GE(tables, 4);
    EXPECT_GT(present, 10);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("Импорт данных завершен;")));
}

// Runs ACheck once inside the run of ADialog that starts next, at a moment when the run can be
// stopped (its "Прервать" shown and enabled).
static void DuringRun(TKVExchangeDialog& ADialog, std::function<void()> ACheck) {
    QMetaObject::invokeMethod(
        &ADialog,
        [&ADialog, ACheck] {
            if (TKVStoppableLoad::Current() && ADialog.StopButton()->isVisible() &&
                ADialog.StopButton()->isEnabled())
                ACheck();
            else
                DuringRun(ADialog, ACheck);
        },
        Qt::QueuedConnection);
}

// While a run of a dialog goes, the buttons whose clicks it holds back look so: all but
// "Прервать" are disabled. After the run they are enabled again, as far as the dialog does not
// disable them for what the run left. Each run is started and stopped by clicks that take the way
// of real ones; the log says once what the stop left, and no box follows.
TEST_F(TExchangeDialogTest, TheButtonsARunHoldsBackAreDisabledWhileItRuns) {
    FillCatalogue(NewDB(1011).FileName(), 1011);
    DB();
    const QString package = TempFile(QStringLiteral("package.fdb"));
    ExportCatalogue(1050, {{1050, 3}, {1050, 5}}, package);
    {
        TRecordingMonitor monitor;
        ASSERT_TRUE(TKVPackageImporter(*dmMain, monitor).ImportData(package, false))
            << monitor.Lines.join('\n').toStdString();
    }
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });

    TfrmImport importDlg;
    importDlg.SetCurrentPackageFile(package);
    TfrmExport exportDlg;
    exportDlg.AddExportClass(1011, 3, QStringLiteral("Счётчики"));
    const QString exported = TempFile(QStringLiteral("exported.fdb"));
    {
        auto files = AnswerFiles(exported);
        exportDlg.Save_ButtonClick();
    }
    TfrmDeletePackage deleteDlg;
    ASSERT_TRUE(deleteDlg.SelectPackage(1050));

    struct TCase {
        const char* Name;
        TKVExchangeDialog* Dialog;
        QStringList Held;         // the buttons the run holds back
        const char* Start;        // the button whose click starts the run
        QStringList EnabledAfter; // the held buttons the dialog enables after the stopped run
        QString StopLine;
    };
    const TCase cases[] = {
        {"import dialog",
         &importDlg,
         {"Open_Button", "PackageInfo_Button", "Import_Button"},
         "PackageInfo_Button",
         {"Open_Button", "PackageInfo_Button", "Import_Button"},
         QStringLiteral("Прервано пользователем: чтение сведений о пакете;")},
        {"export dialog",
         &exportDlg,
         {"AddClass_Button", "Save_Button", "Export_Button"},
         "Export_Button",
         {"AddClass_Button", "Save_Button"},
         QStringLiteral("Прервано пользователем: экспорт данных; пакет \"%1\" не записан;")
             .arg(exported)},
        {"deletion dialog",
         &deleteDlg,
         {"Analyze_Button", "Delete_Button"},
         "Delete_Button",
         {"Analyze_Button", "Delete_Button"},
         QStringLiteral(
             "Прервано пользователем: удаление пакета данных; база данных не изменена;")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TKVExchangeDialog& dlg = *c.Dialog;
        dlg.show();
        const auto button = [&dlg](const QString& AName) {
            return dlg.findChild<QPushButton*>(AName);
        };
        for (const QString& name : c.Held)
            ASSERT_TRUE(button(name) && button(name)->isEnabled()) << name.toStdString();
        QStringList enabledDuring;
        bool checked = false;
        DuringRun(dlg, [&] {
            checked = true;
            for (const QString& name : c.Held)
                if (button(name)->isEnabled())
                    enabledDuring << name;
            ClickThroughWindow(dlg.StopButton());
        });
        Messages.clear();
        ClickThroughWindow(button(QLatin1String(c.Start)));
        EXPECT_TRUE(checked);
        EXPECT_EQ(enabledDuring, QStringList());
        EXPECT_TRUE(dlg.Stopped());
        QStringList enabledAfter;
        for (const QString& name : c.Held)
            if (button(name)->isEnabled())
                enabledAfter << name;
        EXPECT_EQ(enabledAfter, c.EnabledAfter);
        EXPECT_EQ(dlg.LogLines().filter(QStringLiteral("Прервано")), QStringList{c.StopLine})
            << dlg.LogLines().join('\n').toStdString();
        EXPECT_EQ(Messages, QStringList());
        dlg.hide();
    }
}

// A dialog that notes every step label its runs show and those the label shows cut at the
// dialog's size.
template <class TDialog> class TLabelWatch : public TDialog {
public:
    void SetStepLabel(const QString& AText) override {
        TDialog::SetStepLabel(AText);
        if (!OnWindowsThread() || AText.isEmpty())
            return;
        this->layout()->activate();
        const QLabel* label = this->StatusLabel();
        Shown << AText;
        if (label->width() < label->sizeHint().width())
            Cut << AText;
    }
    QStringList Shown;
    QStringList Cut;
};

// The step labels of the import, the export and the deletion are shown whole in their dialogs at
// the size the dialogs open with: the progress bar beside them gives way.
TEST_F(TExchangeDialogTest, StepLabelsAreShownWholeAtTheDialogsSize) {
    FillCatalogue(NewDB(1011).FileName(), 1011);
    DB();
    const QString package = TempFile(QStringLiteral("package.fdb"));
    ExportCatalogue(1050, {{1050, 3}, {1050, 5}}, package);

    TLabelWatch<TfrmImport> importDlg;
    importDlg.show();
    importDlg.SetCurrentPackageFile(package);
    Find<QAction>(importDlg, "pmiImport")->trigger();

    TLabelWatch<TfrmExport> exportDlg;
    exportDlg.show();
    exportDlg.AddExportClass(1011, 3, QStringLiteral("Счётчики"));
    {
        auto files = AnswerFiles(TempFile(QStringLiteral("exported.fdb")));
        exportDlg.Save_ButtonClick();
    }
    exportDlg.Export_ButtonClick();

    TLabelWatch<TfrmDeletePackage> deleteDlg;
    deleteDlg.show();
    ASSERT_TRUE(deleteDlg.SelectPackage(1050));
    deleteDlg.DeleteButton()->click();

    EXPECT_EQ(Messages, (QStringList{QStringLiteral("Импорт данных завершен успешно"),
                                     QStringLiteral("Экспорт данных завершен успешно"),
                                     QStringLiteral("Пакет данных удален;")}));
    for (const QStringList* shown : {&importDlg.Shown, &exportDlg.Shown, &deleteDlg.Shown})
        EXPECT_GT(shown->size(), 3);
    EXPECT_EQ(importDlg.Cut, QStringList());
    EXPECT_EQ(exportDlg.Cut, QStringList());
    EXPECT_EQ(deleteDlg.Cut, QStringList());
}

// While the price import goes through the rows of the sheet, in its test run and in the import,
// its step label says what is being done; after the run the label is empty.
TEST_F(TExchangeDialogTest, ThePriceImportSaysWhatItDoesWhileItGoesThroughTheRows) {
    FillCatalogue(NewDB(1011).FileName(), 1011);
    DB().Exec(QStringLiteral("INSERT INTO T_SUPPLIER (ID, S_NAME) VALUES (1, 'Чип и Дип')"));
    // Notes the step label as each row is reached.
    class TWatchedPriceImport : public TfrmImportPrice {
    public:
        void SetProgressPosition(int APosition) override {
            TfrmImportPrice::SetProgressPosition(APosition);
            if (APosition > 0 && OnWindowsThread())
                Labels << StatusLabel()->text();
        }
        QStringList Labels;
    };
    TWatchedPriceImport dlg;
    dlg.show();
    dlg.SetSupplier(1, QStringLiteral("Чип и Дип"));
    TXlsSheet& sheet = dlg.SpreadSheetBook()->Workbook().AddSheet(QStringLiteral("Прайс"));
    const QStringList types{"К561ИЕ1", "К561ИЕ2", "К561ИЕ3"};
    sheet.SetCellText(0, 0, QStringLiteral("Тип элемента"));
    sheet.SetCellText(1, 0, QStringLiteral("Цена"));
    sheet.SetCellText(2, 0, QStringLiteral("Примечание"));
    for (int r = 0; r < types.size(); ++r) {
        sheet.SetCellText(0, r + 1, types[r]);
        sheet.SetCellText(1, r + 1, QString::number(r + 1));
    }
    dlg.SpreadSheetBook()->WorkbookChanged();
    for (const char* item : {"pmiTestImport", "pmiImport"}) {
        SCOPED_TRACE(item);
        dlg.Labels.clear();
        Messages.clear();
        Find<QAction>(dlg, item)->trigger();
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Импорт данных завершен успешно")})
            << dlg.LogLines().join('\n').toStdString();
        EXPECT_EQ(dlg.Labels, QStringList(types.size(), QStringLiteral("Импорт цен поставщика...")));
        EXPECT_EQ(dlg.StatusLabel()->text(), QString());
    }
    EXPECT_EQ(CountOf(NewDB().FileName(),
                      QStringLiteral("SELECT COUNT(*) FROM T_ELEMENT_SUPPLIER WHERE SUPPLIERID = 1")),
              3);
}

// The label of the import dialog names the chosen package. The information on the package leaves
// it chosen and named. After a run, the test run or the import, whole or stopped by the user, the
// package must be opened again: the file and the label are emptied together, and "Инфо о пак."
// and "Импорт" are disabled.
TEST_F(TExchangeDialogTest, TheImportDialogsLabelNamesThePackageUntilARunIsOver) {
    DB();
    const QString package = TempFile(QStringLiteral("package.fdb"));
    ExportCatalogue(1050, {{1050, 3}, {1050, 5}}, package);
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    TfrmImport dlg;
    dlg.show();
    const auto open = [&] {
        auto files = AnswerFiles(package);
        ClickThroughWindow(Find<QPushButton>(dlg, "Open_Button"));
    };
    open();
    EXPECT_EQ(dlg.StatusLabel()->text(), package);

    AnswerModal<TfrmPackageInfo>([](TfrmPackageInfo* AInfo) { AInfo->accept(); });
    ClickThroughWindow(dlg.PackageInfoButton());
    EXPECT_EQ(dlg.CurrentPackageFile(), package);
    EXPECT_EQ(dlg.StatusLabel()->text(), package);
    EXPECT_TRUE(dlg.PackageInfoButton()->isEnabled());
    EXPECT_TRUE(dlg.ImportButton()->isEnabled());

    const struct {
        const char* Item;
        bool Stop;
    } runs[] = {{"pmiTestImport", false},
                {"pmiTestImport", true},
                {"pmiImport", true},
                {"pmiImport", false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(std::string(run.Item) + (run.Stop ? " stopped" : " whole"));
        if (dlg.CurrentPackageFile().isEmpty())
            open();
        ASSERT_EQ(dlg.StatusLabel()->text(), package);
        if (run.Stop)
            DuringRun(dlg, [&dlg] { ClickThroughWindow(dlg.StopButton()); });
        Messages.clear();
        Find<QAction>(dlg, run.Item)->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.Stopped(), run.Stop);
        EXPECT_EQ(Messages.isEmpty(), run.Stop) << Messages.join('|').toStdString();
        EXPECT_EQ(dlg.CurrentPackageFile(), QString());
        EXPECT_EQ(dlg.StatusLabel()->text(), QString());
        EXPECT_FALSE(dlg.PackageInfoButton()->isEnabled());
        EXPECT_FALSE(dlg.ImportButton()->isEnabled());
        EXPECT_TRUE(dlg.SaveLogButton()->isEnabled());
    }
}
