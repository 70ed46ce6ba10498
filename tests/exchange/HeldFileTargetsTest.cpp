// The files the user names in the exchange dialogs and the list export, through the real
// dialogs against the open database: the database file, its lock file and links to either are
// refused at every save with one message and stay byte for byte as they were; a save that
// fails leaves the old file as it was; a log save asks before replacing a file; a package
// replaces an old one only once it is whole.

#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/support/NonRegularFiles.h"
#include "tests/views/ViewsTestSupport.h"

#include "exchange/KVExchange.h"
#include "exchange/frmDeletePackage.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportPrice.h"
#include "exchange/frmImportProjectItem.h"
#include "platform/sys/UserFile.h"
#include "shell/KVBookWindows.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/frmExportDataToFile.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <unistd.h>

namespace {

QByteArray Bytes(const QString& AFileName) {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& AFileName, const QByteArray& AData) {
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(AData);
}

} // namespace

class THeldFileTargetsTest : public TViewsTest {
protected:
    void SetUp() override {
        RegisterExchangeWindows();
        TViewsTest::SetUp();
    }
    void TearDown() override {
        SysTestSeams::SetFileWriteError(0);
        TfrmExportDataToFile::SetSaveFolder(QString());
        TViewsTest::TearDown();
        ClearBookWindows();
    }

    // One save command of a dialog, run with the file dialog answered by a target.
    struct TSave {
        const char* Name;
        // The extension the save gives a name (the list export makes every name its own);
        // empty when it keeps the name chosen.
        QString Extension;
        std::function<void(const QString& ATarget)> Run;
    };

    // Answers every file dialog with ATarget and filter AFilter.
    static TKVFileDialogResponderScope Answer(const QString& ATarget, int AFilter = 0) {
        return TKVFileDialogResponderScope([ATarget, AFilter](const TKVFileDialogRequest&) {
            return TKVFileDialogAnswer{true, ATarget, AFilter};
        });
    }

    // Every save of a file the user names that these dialogs offer.
    std::vector<TSave> Saves() {
        const auto logSave = [](auto AMakeDialog) {
            return [AMakeDialog](const QString& ATarget) {
                auto dlg = AMakeDialog();
                dlg->AddLogMsg(QStringLiteral("Строка журнала"));
                const auto files = Answer(ATarget);
                dlg->SaveLog_ButtonClick();
            };
        };
        const auto listExport = [](int AFilter) {
            return [AFilter](const QString& ATarget) {
                TfrmExportDataToFile form;
                form.LoadDataFromTable({{QStringLiteral("Наименование"), 120}},
                                       {{QStringLiteral("К155ЛА3")}});
                const auto files = Answer(ATarget, AFilter);
                form.Save_ToolButtonClick();
            };
        };
        return {
            {"package export", QString(),
             [](const QString& ATarget) {
                 TfrmExport dlg;
                 const auto files = Answer(ATarget);
                 dlg.Save_ButtonClick();
                 EXPECT_TRUE(dlg.CurrentPackageFile().isEmpty());
                 EXPECT_FALSE(dlg.ExportButton()->isEnabled());
             }},
            {"export log", QString(), logSave([] { return std::make_unique<TfrmExport>(); })},
            {"import log", QString(), logSave([] { return std::make_unique<TfrmImport>(); })},
            {"package deletion log", QString(),
             logSave([] { return std::make_unique<TfrmDeletePackage>(); })},
            {"price-list import log", QString(),
             logSave([] { return std::make_unique<TfrmImportPrice>(); })},
            {"price-list workbook from the template", QString(),
             [](const QString& ATarget) {
                 TfrmImportPrice dlg;
                 dlg.CreatePattern();
                 dlg.SpreadSheetBook()->Workbook().Sheet(0).SetCellText(0, 1,
                                                                        QStringLiteral("К155ЛА3"));
                 dlg.SpreadSheetBook()->WorkbookChanged();
                 const auto files = Answer(ATarget);
                 dlg.Save_ButtonClick();
             }},
            {"project-item workbook from the template", QString(),
             [](const QString& ATarget) {
                 TfrmImportProjectItem dlg;
                 dlg.CreatePattern();
                 const auto files = Answer(ATarget);
                 dlg.Save_ButtonClick();
             }},
            {"list export as a workbook", QStringLiteral(".xls"), listExport(0)},
            {"list export as a web page", QStringLiteral(".html"), listExport(1)},
        };
    }
};

TEST_F(THeldFileTargetsTest, EverySaveRefusesTheOpenDataBaseItsLockFileAndLinksToThem) {
    const QString dataBase = DB().FileName();
    const QDir folder = QFileInfo(dataBase).dir();
    // A lock file as another copy of the program on a network drive would have made it.
    const QString lockFile = TdmMain::GetLockFileName(dataBase);
    WriteBytes(lockFile, "lock");

    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.Name);
        // A name this save keeps: the list export gives every name its own extension, so it
        // meets the database only through a link of that extension.
        const QString ext = save.Extension.isEmpty() ? QStringLiteral(".fdb") : save.Extension;
        const QString symLink = folder.filePath(QStringLiteral("link") + ext);
        const QString hardLink = folder.filePath(QStringLiteral("hard") + ext);
        const QString lockLink = folder.filePath(QStringLiteral("lock-link") + ext);
        ASSERT_TRUE(QFile::link(dataBase, symLink));
        ASSERT_EQ(::link(QFile::encodeName(dataBase).constData(),
                         QFile::encodeName(hardLink).constData()),
                  0);
        ASSERT_TRUE(QFile::link(lockFile, lockLink));
        std::vector<std::pair<const char*, QString>> targets = {
            {"a symbolic link to the database", symLink},
            {"a hard link to the database", hardLink},
            {"a symbolic link to the lock file", lockLink},
        };
        if (save.Extension.isEmpty()) {
            targets.insert(targets.begin(),
                           {{"the open database", dataBase}, {"its lock file", lockFile}});
        }
        const QStringList entries =
            folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        const QByteArray dataBaseBytes = Bytes(dataBase);
        for (const auto& [what, target] : targets) {
            SCOPED_TRACE(what);
            Messages.clear();
            save.Run(target);
            EXPECT_EQ(Messages, QStringList{HeldFileMessage(target)});
            EXPECT_TRUE(Bytes(dataBase) == dataBaseBytes);
            EXPECT_EQ(Bytes(lockFile), QByteArray("lock"));
            EXPECT_EQ(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      entries);
            EXPECT_TRUE(FUI.Errors.empty());
        }
        for (const QString& link : {symLink, hardLink, lockLink})
            QFile::remove(link);
    }
    // The database is whole and in use.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM SYS_VAR WHERE S_PARAM = 'DBID'")).toInt(),
              1);
    QFile::remove(lockFile);
}

// A name under which something other than a regular file stands is refused by every save at
// once, with one message naming it, and stays what it is; nothing is made beside it.
TEST_F(THeldFileTargetsTest, EverySaveRefusesANameThatIsNoRegularFile) {
    const QTemporaryDir folder;
    QStringList pipes;
    for (const TSave& save : Saves()) {
        SCOPED_TRACE(save.Name);
        const QString ext = save.Extension.isEmpty() ? QStringLiteral(".fdb") : save.Extension;
        for (const TNonRegularCase& c : NonRegularCases()) {
            SCOPED_TRACE(c.Name);
            const QString target =
                folder.filePath(QStringLiteral("%1-%2%3").arg(save.Name).arg(int(c.Kind)).arg(ext));
            ASSERT_EQ(
                MakeNonRegularFile(c.Kind, target, folder.filePath(QStringLiteral("devices"))),
                QString());
            const QStringList entries =
                QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
            Messages.clear();
            {
                const THangGuard guard(c.Kind == skPipe ? QStringList{target} : QStringList());
                save.Run(target);
                EXPECT_FALSE(guard.Fired()) << "the save waited on a named pipe";
            }
            EXPECT_EQ(Messages, QStringList{QStringLiteral("Файл %1 нельзя записать: %2. Выберите "
                                                           "другое имя файла.")
                                                .arg(target, QString::fromUtf8(c.Reason))});
            EXPECT_TRUE(IsNonRegularFile(c.Kind, target));
            EXPECT_EQ(QDir(folder.path())
                          .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      entries);
            EXPECT_TRUE(FUI.Errors.empty());
        }
    }
}

TEST_F(THeldFileTargetsTest, AFailedWriteLeavesTheOldFileAsItWas) {
    DB();
    QTemporaryDir dir;
    for (const TSave& save : Saves()) {
        if (QString(save.Name) == QLatin1String("package export"))
            continue; // the package is written by the database engine: see the export tests
        SCOPED_TRACE(save.Name);
        const QString target =
            dir.filePath(QStringLiteral("old") +
                         (save.Extension.isEmpty() ? QStringLiteral(".dat") : save.Extension));
        WriteBytes(target, "старое содержимое");
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        Messages.clear();
        FUI.Clear();
        Answers = {mrYes, mrYes};
        SysTestSeams::SetFileWriteError(ENOSPC);
        save.Run(target);
        SysTestSeams::SetFileWriteError(0);
        EXPECT_EQ(Bytes(target), QStringLiteral("старое содержимое").toUtf8());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        // The failure was told: a box of the dialog or the error box of the program.
        const QStringList told =
            Messages.filter(QStringLiteral("Код ошибки %1").arg(ENOSPC)) +
            (FUI.Errors.empty() ? QStringList() : QStringList{FUI.Errors[0].Text});
        ASSERT_EQ(told.size(), 1) << Messages.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(target)) << told[0].toStdString();
        // The reason in the user's terms, not a number.
        EXPECT_TRUE(
            told[0].contains(QStringLiteral("на диске нет свободного места"), Qt::CaseInsensitive))
            << told[0].toStdString();
        // Asked first whether to replace it, as every save of a file that exists does.
        EXPECT_EQ(Messages.first().contains(QStringLiteral("уже существует. Заменить его?")), true)
            << Messages.join(u'|').toStdString();
    }
}

TEST_F(THeldFileTargetsTest, ALogSaveAsksBeforeReplacingAFile) {
    DB();
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("journal.log"));
    for (const TSave& save : Saves()) {
        if (!QString(save.Name).endsWith(QLatin1String("log")))
            continue;
        SCOPED_TRACE(save.Name);
        WriteBytes(target, "прежний журнал");
        Messages.clear();
        Answers = {mrNo};
        save.Run(target);
        EXPECT_EQ(Messages,
                  QStringList{QStringLiteral("Файл journal.log уже существует. Заменить его?")});
        EXPECT_EQ(Bytes(target), QStringLiteral("прежний журнал").toUtf8());
        Answers = {mrYes};
        save.Run(target);
        EXPECT_EQ(QString::fromUtf8(Bytes(target)), QStringLiteral("Строка журнала\n"));
        QFile::remove(target);
        // A new file is written without a question.
        Messages.clear();
        save.Run(target);
        EXPECT_TRUE(Messages.isEmpty());
        EXPECT_EQ(QString::fromUtf8(Bytes(target)), QStringLiteral("Строка журнала\n"));
        QFile::remove(target);
    }
}

TEST_F(THeldFileTargetsTest, APackageReplacesTheOldOneOnlyWhenItIsWhole) {
    FillCatalogue(NewDB(1011).FileName(), 1011);
    // A unit whose prefix is longer than a package's column takes fails the export.
    NewDB().Exec(QStringLiteral("ALTER TABLE T_UNIT ALTER S_PREFIX TYPE VARCHAR(40)"));
    NewDB().Exec(QStringLiteral("INSERT INTO T_UNIT (DBID, ID, S_PREFIX) VALUES (1011, 3, "
                                "'Приставка длиннее шестнадцати букв')"));
    DB();
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("package.fdb"));
    WriteBytes(package, "старый пакет");
    TfrmExport dlg;
    dlg.AddExportClass(1011, 3, QStringLiteral("Счётчики"));
    {
        const auto files = Answer(package);
        Answers = {mrYes};
        dlg.Save_ButtonClick();
    }
    EXPECT_EQ(Messages,
              QStringList{QStringLiteral("Пакет %1 будет перезаписан. Продолжить?").arg(package)});
    // Taken, but the old package stays until the new one is whole.
    EXPECT_EQ(dlg.CurrentPackageFile(), package);
    EXPECT_EQ(Bytes(package), QStringLiteral("старый пакет").toUtf8());

    // An export that fails leaves it as it was, and no file beside it.
    Messages.clear();
    dlg.Export_ButtonClick();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Экспорт данных завершен с ошибками")});
    EXPECT_EQ(Bytes(package), QStringLiteral("старый пакет").toUtf8());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("package.fdb")});
    EXPECT_TRUE(dlg.LogLines().contains(
        QStringLiteral("Пакет \"%1\" не записан, так как экспорт завершен с ошибками;")
            .arg(package)));

    // A whole export takes its place.
    DB().Exec(QStringLiteral("DELETE FROM T_UNIT WHERE ID = 3"));
    {
        const auto files = Answer(package);
        Answers = {mrYes};
        dlg.Save_ButtonClick();
    }
    Messages.clear();
    dlg.Export_ButtonClick();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("Экспорт данных завершен успешно")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("package.fdb")});
    EXPECT_TRUE(DumpTable(package, ptClass).contains(QStringLiteral("1011:3")));
}

TEST_F(THeldFileTargetsTest, ThePackageChosenForImportIsNoTargetWhileItIsChosen) {
    DB();
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("package.fdb"));
    WriteBytes(package, "пакет");
    TfrmImport dlg;
    dlg.SetCurrentPackageFile(package);
    dlg.AddLogMsg(QStringLiteral("Строка журнала"));
    {
        const auto files = Answer(package);
        dlg.SaveLog_ButtonClick();
    }
    EXPECT_EQ(Messages, QStringList{HeldFileMessage(package)});
    EXPECT_EQ(Bytes(package), QStringLiteral("пакет").toUtf8());
    // Another package chosen: the first one is free again.
    dlg.SetCurrentPackageFile(dir.filePath(QStringLiteral("other.fdb")));
    EXPECT_FALSE(IsHeldFile(package));
}
