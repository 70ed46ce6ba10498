/*
 * Builds, caches and measures the databases and packages of the package benchmarks. CatalogueRow
 * makes a synthetic catalogue row by row, and InsertCatalogue writes it with prepared inserts. The
 * Ensure functions build each file at most once, under a ".part" name that is renamed when the
 * build is done, so an interrupted build leaves no file a later run would take for complete. Work
 * folders and fresh copies keep the cached files unchanged. An import can run in a child process
 * started with "--import"; it prints four numbers that ImportInOwnProcess parses.
 */
#include "bench/PackageBench.h"

#include "bench/BareClient.h"
#include "exchange/KVPackageCheck.h"
#include "exchange/KVPackageExport.h"
#include "exchange/KVPackageFile.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportPrice.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SysDrive.h"
#include "platform/sys/MemoryAllocator.h"
#include "platform/sys/SysUtils.h"
#include "platform/xls/XlsWorkbook.h"
#include "schema/MainSchema.h"
#include "shell/KVFileDialog.h"
#include "shell/KVWorkbookGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>

namespace {

// Each maker clears Null and fills one field of the value; the other fields keep their defaults.
TKVPackageValue Int(qint64 AValue) {
    TKVPackageValue v;
    v.Null = false;
    v.Int = AValue;
    return v;
}
TKVPackageValue Float(double AValue) {
    TKVPackageValue v;
    v.Null = false;
    v.Float = AValue;
    return v;
}
TKVPackageValue Text(const QString& AValue) {
    TKVPackageValue v;
    v.Null = false;
    v.Text = AValue;
    return v;
}

// A row of ATable with the named values; the other columns NULL.
TKVPackageRow Row(TKVPackageTable ATable,
                  std::initializer_list<std::pair<const char*, TKVPackageValue>> AValues) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ATable);
    // The row has one value per column of the table, default-made, so columns not named stay as
    // made.
    TKVPackageRow row(desc.Columns.size());
    for (const auto& [name, value] : AValues)
        row[size_t(desc.ColumnIndex(QLatin1String(name)))] = value;
    return row;
}

// A fixed creation time, so the rows do not depend on when a database was built.
const TDateTime KCreated = EncodeDateTime(2024, 3, 1, 10, 0, 0, 123);

// The rows of the catalogue, by table and number: the same for the source database and for the
// plain inserts.
TKVPackageRow CatalogueRow(TKVPackageTable ATable, int AIndex) {
    const qint64 db = KSourceDBId;
    // IDs are 1-based: index 0 gets ID 1.
    const int i = AIndex + 1;
    switch (ATable) {
    case ptClass:
        // Classes 1 to 10 are roots without a parent; a later class i hangs under 1 + i % 10, e.g.
        // class 23 under class 4, so every parent exists.
        return i > 10 ? Row(ATable, {{"DBID", Int(db)},
                                     {"ID", Int(i)},
                                     {"PARENTDBID", Int(db)},
                                     {"PARENTID", Int(1 + i % 10)},
                                     {"S_NAME", Text(QStringLiteral("Класс элементов №%1").arg(i))},
                                     {"V_FLAG", Int(0)},
                                     {"C_TIMESTAMP", Float(KCreated)}})
                      : Row(ATable, {{"DBID", Int(db)},
                                     {"ID", Int(i)},
                                     {"S_NAME", Text(QStringLiteral("Класс элементов №%1").arg(i))},
                                     {"V_FLAG", Int(0)},
                                     {"C_TIMESTAMP", Float(KCreated)}});
    case ptCase:
        return Row(ATable, {{"DBID", Int(db)},
                            {"ID", Int(i)},
                            {"S_TYPENAME", Text(QStringLiteral("КТ-%1").arg(i))},
                            {"V_PINCOUNT", Int(2 + i % 64)},
                            {"V_MOUNTTYPE", Int(1 + i % 4)},
                            {"V_FLAG", Int(0)},
                            {"C_TIMESTAMP", Float(KCreated)}});
    case ptMaker:
        return Row(ATable, {{"DBID", Int(db)},
                            {"ID", Int(i)},
                            {"S_NAME", Text(QStringLiteral("Завод «Электрон-%1»").arg(i))},
                            {"S_URL", Text(QStringLiteral("https://maker%1.example").arg(i))},
                            {"V_FLAG", Int(0)},
                            {"C_TIMESTAMP", Float(KCreated)}});
    case ptElementType:
        return Row(ATable,
                   {{"DBID", Int(db)},
                    {"ID", Int(i)},
                    {"CLASSDBID", Int(db)},
                    {"CLASSID", Int(1 + i % KClasses)},
                    {"CASEDBID", Int(db)},
                    {"CASEID", Int(1 + i % KCases)},
                    {"MAKERDBID", Int(db)},
                    {"MAKERID", Int(1 + i % KMakers)},
                    {"S_TYPENAME", Text(QStringLiteral("КР%1ЕН%2").arg(140 + i % 900).arg(i))},
                    {"S_MARKING", Text(QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')))},
                    {"S_DESCRIPTION",
                     Text(QStringLiteral("Микросхема серии %1, температура от -60 до +125 °C")
                              .arg(i % 900))},
                    {"V_FLAG", Int(0)},
                    {"C_TIMESTAMP", Float(KCreated)},
                    {"U_TIMESTAMP", Float(KCreated + i / 1000.0)}});
    case ptParam:
        return Row(ATable, {{"DBID", Int(db)},
                            {"ID", Int(i)},
                            {"ELEMENTTYPEDBID", Int(db)},
                            {"ELEMENTTYPEID", Int(1 + AIndex / KParamsPerType)},
                            {"S_NAME", Text(QStringLiteral("Параметр %1").arg(i % KParamsPerType))},
                            {"V_MINVAL", Float(i * 0.5)},
                            {"V_TYPEVAL", Float(i)},
                            {"S_STRVAL", Text(QString())},
                            {"V_FLAG", Int(0)},
                            {"C_TIMESTAMP", Float(KCreated)}});
    default:
        // Tables outside the switch get an empty row; Count returns 0 for them, so InsertCatalogue
        // never asks for one.
        return {};
    }
}

} // namespace

// Inserts the catalogue's rows into the open database in one transaction with one prepared
// statement per table: the plain inserts the import is measured against.
void InsertCatalogue(TIBDatabase& ADataBase, const TCatalogueSize& ASize) {
    TIBTransaction tr(&ADataBase);
    TIBTransactionScope scope(tr);
    // One time for every row bound in this call.
    const TDateTime now = Now();
    for (const TKVPackageTable table : KVPackageDataTables) {
        const int count = ASize.Count(table);
        // Skipping empty tables means no statement is prepared for them.
        if (count == 0)
            continue;
        const TKVPackageTableDesc& desc = PackageTableDesc(table);
        TIBQuery insert(&ADataBase, &tr);
        // The statement is prepared once per table and reused for all of its rows.
        insert.SetSQL(desc.InsertSQL(true));
        insert.Prepare();
        const TKVPackageRowWriter writer(desc, insert, pdImport);
        for (int i = 0; i < count; ++i) {
            writer.Bind(CatalogueRow(table, i), now);
            insert.ExecSQL();
        }
    }
    // The whole catalogue becomes visible in a single commit after the last table.
    scope.Commit();
}

namespace {

// Makes AFile once: a main database of ADBId with the catalogue, and what AFinish adds.
QString EnsureCatalogue(const QString& AFile, quint32 ADBId, const QString& ADescription,
                        const TCatalogueSize& ASize,
                        const std::function<void(TIBDatabase&)>& AFinish = {}) {
    // An existing file is reused as it stands; the size is part of the name the callers pass.
    if (!QFileInfo::exists(AFile)) {
        std::fprintf(stderr, "Making %s ...\n", qPrintable(AFile));
        const QString part = AFile + QStringLiteral(".part");
        // Clears a leftover from an interrupted build before the database is made again.
        QFile::remove(part);
        CreateMainDataBase(part, ADBId, ADescription);
        {
            // The block destroys the connection before the rename.
            TIBDatabase db;
            db.SetDatabaseName(part);
            db.Open();
            InsertCatalogue(db, ASize);
            if (AFinish)
                AFinish(db);
            db.Close();
        }
        // Renamed only after the database is complete and closed.
        QFile::rename(part, AFile);
    }
    return AFile;
}

} // namespace

QString EnsureSource(const QString& AFolder, const TCatalogueSize& ASize) {
    // Each size has its own file, e.g. 5000 element types give bench-package-5000.fdb.
    return EnsureCatalogue(
        QDir(AFolder).filePath(QStringLiteral("bench-package-%1.fdb").arg(ASize.ElementTypes)),
        KSourceDBId, QStringLiteral("Каталог для замеров"), ASize);
}

QString EnsureEmpty(const QString& AFolder) {
    const QString file = QDir(AFolder).filePath(QStringLiteral("bench-package-empty.fdb"));
    if (!QFileInfo::exists(file))
        CreateMainDataBase(file, KTargetDBId, QStringLiteral("Пустая база"));
    return file;
}

bool ExportCatalogue(TdmMain& AModule, const QString& AFile, TQuietMonitor& AMonitor) {
    std::vector<TKVExportItemIndexData> classes;
    // Selects classes 1 to KClasses, all the classes the catalogue holds.
    for (int i = 1; i <= KClasses; ++i)
        classes.push_back({KSourceDBId, quint32(i), itClass});
    TKVPackageExporter exporter(AModule, AMonitor);
    // A fixed export time; EnsureImported records the same time.
    return exporter.ExportData(AFile, classes, EncodeDateTime(2024, 6, 1, 12, 0));
}

TDialogImport ImportThroughDialog(const QString& APackage) {
    TfrmImport dialog;
    dialog.show();
    // Lets the dialog show and lay out before the package is set and before timing starts.
    QApplication::processEvents();
    dialog.SetCurrentPackageFile(APackage);
    TDialogImport figures;
    bool ok = false;
    // The probe watches event latency from here until Stop, so it covers the timed run.
    TEventProbe probe;
    figures.Seconds = Seconds([&] {
        ok = dialog.ImportData(false);
        // Processing the events inside the timed block counts the painting of the log.
        QApplication::processEvents();
    });
    figures.LongestWait = probe.Stop();
    figures.LogLines = dialog.LogLineCount();
    // The figures are gathered first; on failure the first 50 log lines go into the message.
    if (!ok)
        throw Exception(QStringLiteral("the import failed:\n%1")
                            .arg(dialog.LogLines().mid(0, 50).join(QLatin1Char('\n'))));
    return figures;
}

QString EnsureEmptyPackage(const QString& AFolder) {
    const QString file = QDir(AFolder).filePath(QStringLiteral("bench-package-empty.pkg.fdb"));
    if (!QFileInfo::exists(file)) {
        const QString part = file + QStringLiteral(".part");
        QFile::remove(part);
        TIBDatabase db;
        CreatePackageFile(db, part);
        db.SetDatabaseName(part);
        db.Open();
        {
            // The transaction is scoped so that it is gone before Close.
            TIBTransaction tr(&db);
            CreatePackageTables(tr);
        }
        db.Close();
        QFile::rename(part, file);
    }
    return file;
}

qint64 CopyCatalogueBare(const QString& ASource, const QString& ATarget, bool AReplTimestamp) {
    TIBDatabase source, target;
    source.SetDatabaseName(ASource);
    target.SetDatabaseName(ATarget);
    source.Open();
    target.Open();
    qint64 rows = 0;
    {
        TIBTransaction sourceTr(&source), targetTr(&target);
        // Both sides stay in one transaction each; the target commits first, then the source.
        TIBTransactionScope sourceScope(sourceTr), targetScope(targetTr);
        for (const TKVPackageTable table : KVPackageDataTables) {
            const TKVPackageTableDesc& desc = PackageTableDesc(table);
            QStringList marks;
            // One marker per column; with AReplTimestamp an extra CURRENT_TIMESTAMP fills
            // R_TIMESTAMP, e.g. three columns give "VALUES (?, ?, ?, CURRENT_TIMESTAMP)".
            for (int i = 0; i < desc.ColumnCount(); ++i)
                marks << QStringLiteral("?");
            if (AReplTimestamp)
                marks << QStringLiteral("CURRENT_TIMESTAMP");
            // %2 and %3 sit together, so the extra column directly follows the table's column
            // list.
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2%3) VALUES (%4)")
                    .arg(desc.Name, desc.ColumnList(),
                         AReplTimestamp ? QStringLiteral(", R_TIMESTAMP") : QString(),
                         marks.join(QStringLiteral(", ")));
            // BareClient::Copy returns the rows of one table; they are summed over all data
            // tables.
            rows +=
                static_cast<qint64>(BareClient::Copy(source, sourceTr, desc.SelectSQL().toLatin1(),
                                                     target, targetTr, insert.toLatin1()));
        }
        targetScope.Commit();
        sourceScope.Commit();
    }
    target.Close();
    source.Close();
    return rows;
}

namespace {

const QLatin1String KImportOption("--import");

// The import of a process of its own: prints its seconds, the longest wait, the peak resident
// bytes of the process and the lines of the log.
int RunImportProcess(const QString& ATarget, const QString& APackage) {
    // A throwaway program folder taken for a fixed drive, as NewWorkFolder also does.
    QTemporaryDir programFolder;
    SysTestSeams::SetDriveType(programFolder.path(), dtFixed);
    TdmMain module(programFolder.path());
    Connect(module, ATarget);
    const TDialogImport figures = ImportThroughDialog(APackage);
    // Four space-separated figures on one line, the format ImportInOwnProcess splits and reads.
    std::printf("%.3f %.4f %lld %lld\n", figures.Seconds, figures.LongestWait,
                static_cast<long long>(PeakResidentBytes()),
                static_cast<long long>(figures.LogLines));
    int error = 0;
    module.DataBaseDisconnect(error);
    return 0;
}

} // namespace

TProcessImport ImportInOwnProcess(const QString& ATarget, const QString& APackage) {
    const QList<QByteArray> values = RunThisProgram({KImportOption, ATarget, APackage}).split(' ');
    // Any other number of fields, e.g. from extra output, counts as a failed run.
    if (values.size() != 4)
        throw Exception(QStringLiteral("the import run failed"));
    TProcessImport figures;
    figures.Seconds = values[0].toDouble();
    figures.LongestWait = values[1].toDouble();
    figures.PeakBytes = values[2].toDouble();
    figures.LogLines = values[3].toLongLong();
    return figures;
}

qint64 FetchCatalogueBare(TIBDatabase& ADataBase) {
    qint64 rows = 0;
    // Adds up the rows fetched from each data table.
    for (const TKVPackageTable table : KVPackageDataTables)
        rows += static_cast<qint64>(
            BareClient::FetchCommitted(ADataBase, PackageTableDesc(table).SelectSQL().toLatin1()));
    return rows;
}

int RunPackageBenchMain(int argc, char* argv[],
                        const std::function<int(const QStringList& AArgs)>& ARun) {
    // The allocator set up as the program sets it up.
    SetUpMemoryAllocator();
    int checkResult = 0;
    // A run as the package check returns at once, before any application is made.
    if (RunPackageCheckProcess(argc, argv, checkResult))
        return checkResult;
    // Called before the QApplication is constructed, since Qt picks its platform then.
    UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    return RunBench([&] {
        // Exactly three arguments led by "--import" mark a child import run.
        if (args.size() == 3 && args[0] == KImportOption)
            return RunImportProcess(args[1], args[2]);
        return ARun(args);
    });
}

QTemporaryDir NewWorkFolder(const QString& AFolder, const QString& APrefix) {
    QDir().mkpath(AFolder);
    // QTemporaryDir replaces XXXXXX with random characters, so parallel runs do not share a
    // folder.
    QTemporaryDir work(QDir(AFolder).filePath(APrefix + QStringLiteral("-XXXXXX")));
    SysTestSeams::SetDriveType(work.path(), dtFixed);
    return work;
}

// A fresh copy of AFile as AName in the work folder.
QString FreshCopy(const QString& AFile, const QTemporaryDir& AWork, const QString& AName) {
    const QString copy = AWork.filePath(AName);
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(copy);
    if (!QFile::copy(AFile, copy))
        throw Exception(QStringLiteral("Cannot copy %1").arg(AFile));
    // Owner read and write, so the copy is writable even if the source file is read-only.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

void Connect(TdmMain& AModule, const QString& AFile) {
    int error = 0;
    // A module already connected is disconnected first, so the same module can be reused each
    // round.
    if (AModule.DBConnected())
        AModule.DataBaseDisconnect(error);
    if (AModule.DataBaseConnect(AFile, AModule.CurrentUser(), error) != crOk)
        throw Exception(QStringLiteral("Cannot connect %1").arg(AFile));
}

double Seconds(const std::function<void()>& AWork) {
    QElapsedTimer timer;
    timer.start();
    AWork();
    // Nanoseconds to seconds: 1 500 000 000 ns gives 1.5.
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void Check(bool AOk, const TQuietMonitor& AMonitor, const char* AWhat) {
    if (!AOk)
        throw Exception(QStringLiteral("%1 failed:\n%2")
                            .arg(QLatin1String(AWhat), AMonitor.Lines.join(QLatin1Char('\n'))));
}

QString EnsureImported(const QString& AFolder, const TCatalogueSize& ASize) {
    return EnsureCatalogue(
        QDir(AFolder).filePath(QStringLiteral("bench-imported-%1.fdb").arg(ASize.ElementTypes)),
        KTargetDBId, QStringLiteral("База с пакетом"), ASize, [](TIBDatabase& ADataBase) {
            TIBTransaction tr(&ADataBase);
            TIBTransactionScope scope(tr);
            TIBQuery record(&ADataBase, &tr);
            record.SetSQL(QStringLiteral("INSERT INTO SYS_VAR (ID, S_PARAM, V_INTEGER, V_STRING, "
                                         "V_TIMESTAMP) VALUES (NULL, 'PACKAGEIMPORTED', "
                                         ":VAR_DBID, :VAR_TEXT, :VAR_TIME)"));
            record.ParamByName("VAR_DBID").SetAsInteger(qint32(KSourceDBId));
            record.ParamByName("VAR_TEXT").SetAsString(QStringLiteral("Каталог для замеров"));
            record.ParamByName("VAR_TIME").SetAsDateTime(EncodeDateTime(2024, 6, 1, 12, 0));
            record.ExecSQL();
            scope.Commit();
        });
}

QString EnsurePackage(const QString& AFolder, const TCatalogueSize& ASize) {
    const QString package =
        QDir(AFolder).filePath(QStringLiteral("bench-%1.pkg.fdb").arg(ASize.ElementTypes));
    // An existing package is reused without checking its content.
    if (QFileInfo::exists(package))
        return package;
    const QTemporaryDir work = NewWorkFolder(AFolder, QStringLiteral("package"));
    TdmMain module(work.path());
    TQuietMonitor monitor;
    // The export reads a fresh copy in the work folder, so the cached source is not changed.
    Connect(module, FreshCopy(EnsureSource(AFolder, ASize), work, QStringLiteral("source.fdb")));
    const QString part = package + QStringLiteral(".part");
    QFile::remove(part);
    // Raises with the export log when the export fails.
    Check(ExportCatalogue(module, part, monitor), monitor, "export");
    int error = 0;
    // The database is disconnected before the finished package takes its final name.
    module.DataBaseDisconnect(error);
    QFile::rename(part, package);
    return package;
}

void Exec(TdmMain& AModule, const QString& ASQL) {
    // Runs on the module's main transaction and commits it at once.
    TIBTransactionScope scope(AModule.MainIBTransaction);
    TIBQuery q(&AModule.MainIBDatabase, &AModule.MainIBTransaction);
    q.SetSQL(ASQL);
    q.ExecSQL();
    scope.Commit();
}

qsizetype ScanNames(TdmMain& AModule) {
    // FetchCommitted's result is the number of rows read.
    return static_cast<qsizetype>(BareClient::FetchCommitted(
        AModule.MainIBDatabase, "SELECT S_TYPENAME FROM T_ELEMENT_TYPE"));
}

void PrepareExportDialog(TfrmExport& ADialog, const QString& AFile) {
    for (int i = 1; i <= KClasses; ++i)
        ADialog.AddExportClass(KSourceDBId, quint32(i),
                               QStringLiteral("Класс элементов №%1").arg(i));
    // While this scope lives, the file dialog is answered with AFile, which covers the save click
    // below.
    const TKVFileDialogResponderScope answer([&AFile](const TKVFileDialogRequest&) {
        TKVFileDialogAnswer chosen;
        chosen.Accepted = true;
        chosen.FileName = AFile;
        return chosen;
    });
    ADialog.Save_ButtonClick();
    // Confirms that the dialog took the answered file.
    if (ADialog.CurrentPackageFile() != AFile)
        throw Exception(QStringLiteral("the export dialog did not take %1").arg(AFile));
}

void AddSupplier(TdmMain& AModule) {
    Exec(AModule, QStringLiteral("INSERT INTO T_SUPPLIER (ID, S_NAME) VALUES (%1, 'Поставщик')")
                      .arg(KSupplierId));
}

void FillPriceSheet(TXlsSheet& ASheet, int AElementTypes, int ARows) {
    ASheet.SetCellText(0, 0, QStringLiteral("Тип элемента"));
    ASheet.SetCellText(1, 0, QStringLiteral("Цена"));
    ASheet.SetCellText(2, 0, QStringLiteral("Примечание"));
    // Spreads the rows over the types, e.g. 5000 types and 1000 rows give step 5, naming types 5,
    // 10, 15 and so on; the step is at least 1.
    const int step = std::max(AElementTypes / ARows, 1);
    QLocale regional;
    // Without group separators, the price of row 3 reads 0.75 with the locale's decimal sign.
    regional.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int r = 1; r <= ARows; ++r) {
        const int i = r * step;
        // The names of the catalogue's element types (see CatalogueRow).
        ASheet.SetCellText(0, r, QStringLiteral("кр%1ен%2").arg(140 + i % 900).arg(i));
        ASheet.SetCellText(1, r, regional.toString(r * 0.25, 'f', 2));
        // Only even rows get a note; row 4 carries the number 5.
        if (r % 2 == 0)
            ASheet.SetCellText(2, r, QStringLiteral("упаковка %1 шт.").arg(r % 100 + 1));
    }
}

void PreparePriceDialog(TfrmImportPrice& ADialog, int AElementTypes, int ARows) {
    FillPriceSheet(ADialog.SpreadSheetBook()->Workbook().AddSheet(QStringLiteral("Прайс")),
                   AElementTypes, ARows);
    // Tells the grid that its workbook changed after the sheet was filled.
    ADialog.SpreadSheetBook()->WorkbookChanged();
    ADialog.SetSupplier(KSupplierId, QStringLiteral("Поставщик"));
}
