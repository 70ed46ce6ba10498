/*
 * Writes a data package. ExportData makes the package file under a temporary name, opens it, and
 * creates its tables and header. It then runs one step for each kind of row, and it puts the file
 * in place only when FResult is still true. Each data step goes through RunStep, which wraps it in
 * the transaction pair of the package and the open database. RunStep turns an exception into a
 * logged failure that clears FResult, so later steps still run but the file is discarded.
 * TRowCopier and CountAndCopyRows read rows of the open database and insert them through one
 * prepared statement. ExportElementTypes returns the keys that drive the parameter, pin and analog
 * steps, so it must run before them.
 */
#include "exchange/KVPackageExport.h"

#include "core/KVRowReaders.h"
#include "core/udmMain.h"
#include "exchange/KVPackageFile.h"
#include "exchange/KVPackageTables.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/UserFile.h"
#include "shell/KVLongJob.h"

#include <optional>

namespace {

// Builds the prefix, the DBID, an underscore, the day, month and year, another underscore, then
// the hour and minute, each padded to the width given. The arg call with five strings fills %3 to
// %7 in that order. For DBID 12 the name begins "PackDB12_".
QString ProposedName(const char* APrefix, quint32 ADBId, const QDateTime& ATime) {
    const QDate date = ATime.date();
    const QTime time = ATime.time();
    return QStringLiteral("%1%2_%3%4%5_%6%7")
        .arg(QLatin1String(APrefix))
        .arg(ADBId)
        .arg(IntToStrZeroPad(date.day(), 2), IntToStrZeroPad(date.month(), 2),
             IntToStrZeroPad(date.year(), 4), IntToStrZeroPad(time.hour(), 2),
             IntToStrZeroPad(time.minute(), 2));
}

QString ObjectsToExportMsg(const QString& AObjectName, int ACount) {
    return QStringLiteral("Объектов \" %1 \" для экспорта: %2;").arg(AObjectName).arg(ACount);
}

// Names the class by its DBID and ID pair, because the steps for base parameters and element types
// log one count for each chosen class.
QString ObjectsInClassToExportMsg(const QString& AObjectName, const TKVExportItemIndexData& AClass,
                                  int ACount) {
    return QStringLiteral("Объектов \" %1 \" в \" Класс \" [%2; %3] для экспорта: %4;")
        .arg(AObjectName)
        .arg(AClass.DBId)
        .arg(AClass.Id)
        .arg(ACount);
}

QString ExportedMsg(const QString& AObjectName, int ACount) {
    return QStringLiteral("Всего экспортировано объектов \" %1 \": %2;")
        .arg(AObjectName)
        .arg(ACount);
}

// Binds a DBID and ID key pair to the two named parameters of a query.
void BindKey(TIBQuery& AQuery, const char* ADBIdParam, quint32 ADBId, const char* AIdParam,
             quint32 AId) {
    AQuery.ParamByName(QLatin1String(ADBIdParam)).SetAsKey(ADBId);
    AQuery.ParamByName(QLatin1String(AIdParam)).SetAsKey(AId);
}

} // namespace

QString ProposedPackageFileName(quint32 ADBId, const QDateTime& ATime) {
    return ProposedName("PackDB", ADBId, ATime);
}

QString ProposedExportLogFileName(quint32 ADBId, const QDateTime& ATime) {
    return ProposedName("LogDB", ADBId, ATime);
}

TKVPackageExporter::TKVPackageExporter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor)
    : FDataModule(ADataModule), FMonitor(AMonitor) {}

void TKVPackageExporter::LogError(const Exception& AException) {
    QString line = ExceptionLogMsg(AException);
    // The engine's words name the file it writes; the user knows it by the name chosen.
    if (!FTempFileName.isEmpty())
        line.replace(FTempFileName, FFileName);
    FMonitor.AddLogMsg(line);
    // Any logged error fails the whole export. ExportData checks FResult after all steps and
    // removes the temporary file when it is false.
    FResult = false;
}

void TKVPackageExporter::LogStopped() {
    FMonitor.AddLogMsg(JobStopReport(
        QStringLiteral("экспорт данных"), QStringLiteral("пакет \"%1\" не записан").arg(FFileName),
        {&FDataModule.ExchangeIBTransaction, &FDataModule.MainIBTransaction}));
    // FStopped also tells ExportData to leave out its "not written because of errors" line,
    // because the stop report already says the package was not written.
    FResult = false;
    FStopped = true;
}

template <class TWork> bool TKVPackageExporter::RunStep(const QString& AObjectName, TWork&& AWork) {
    // The progress range is reset before the work, which sets its own range once it knows a count.
    FMonitor.SetStepLabel(QStringLiteral("Экспорт объектов \" %1 \"...").arg(AObjectName));
    FMonitor.InitProgress(0, 0);
    try {
        // Without an undo log: the rows written to the package are many, and a stop's rollback
        // ends at once.
        TKVTransactionPair pair(FDataModule.ExchangeIBTransaction, FDataModule.MainIBTransaction,
                                iulNone);
        // Any statement of the step, a row written among them, may wait on the disk: the step
        // runs beside the windows, and a stop cancels the statement under way on either file.
        RunStepsBesideWindows(std::forward<TWork>(AWork),
                              {&FDataModule.MainIBDatabase, &FDataModule.ExchangeIBDatabase});
        // The pair is committed only after the whole work has run. When an exception is thrown,
        // this line is skipped and the caller sees false.
        pair.Commit();
        return true;
    } catch (const Exception& e) {
        LogError(e);
        return false;
    }
}

// Inserts rows read from the open database into one table of the package through one prepared
// statement.
class TKVPackageExporter::TRowCopier {
public:
    // The insert is prepared once and reused for every row. FWriter is an optional so that it can
    // be built after FInsert has its SQL and is prepared, because the writer is given that
    // statement.
    TRowCopier(TdmMain& ADataModule, const TKVPackageTableDesc& ADesc)
        : FDesc(ADesc),
          FInsert(&ADataModule.ExchangeIBDatabase, &ADataModule.ExchangeIBTransaction) {
        FInsert.SetSQL(ADesc.InsertSQL(false));
        FInsert.Prepare();
        FWriter.emplace(ADesc, FInsert, pdExport);
    }

    // Inserts every row of the open query ASelect, which selects the table's columns in their
    // order; AAfterRow sees each row written. The count written.
    int Copy(TIBQuery& ASelect, const std::function<void(const TKVPackageRow&)>& AAfterRow = {}) {
        // The reader copies the select's columns, in ADesc's order, into FRow, and the same FRow
        // is reused for every row. AAfterRow must copy out anything it wants to keep.
        const TKVPackageRowReader reader(FDesc, ASelect);
        int written = 0;
        for (; !ASelect.Eof(); ASelect.Next()) {
            reader.Read(FRow);
            FWriter->Bind(FRow);
            FInsert.ExecSQL();
            ++written;
            if (AAfterRow)
                AAfterRow(FRow);
            // Called after each row, so that a stop of the user can end the copy between two rows.
            ContinueJob();
        }
        return written;
    }

private:
    const TKVPackageTableDesc& FDesc;
    TIBQuery FInsert;
    std::optional<TKVPackageRowWriter> FWriter;
    TKVPackageRow FRow;
};

bool TKVPackageExporter::ExportData(const QString& AFileName,
                                    const std::vector<TKVExportItemIndexData>& ASelection,
                                    TDateTime AExportDateTime) {
    // Each run starts with a clean result and a cleared stop flag. FFileName is set before the
    // first LogError or LogStopped, which both use it.
    FResult = true;
    FStopped = false;
    FFileName = AFileName;
    // Without an open database, nothing is logged and no file is made.
    if (!FDataModule.DBConnected())
        return false;
    TIBDatabase& package = FDataModule.ExchangeIBDatabase;
    // The package is made under a temporary name beside the target and takes the target's
    // name only once it is whole: until then a file of that name stays as it was. The
    // temporary file goes with this function on every path that does not put it in place,
    // whether the engine made all of it, part of it or nothing.
    std::optional<TTemporaryFile> temp;
    // Set only once the engine has made the whole file. The tables, header and rows are written
    // only when it is true.
    bool created = false;
    try {
        CheckFileTarget(AFileName);
        temp.emplace(TemporaryFolderFor(AFileName));
        FTempFileName = temp->FileName();
        FMonitor.SetStepLabel(QStringLiteral("Создание пакета..."));
        RunLongStep([&] { CreatePackageFile(package, temp->FileName()); });
        created = true;
        FMonitor.AddLogMsg(QStringLiteral("Создание пакета \"%1\";").arg(AFileName));
    } catch (const Exception& e) {
        LogError(e);
        // What the engine made of the file is let go before the file is removed.
        ClosePackageFile(package);
    } catch (const EJobStopped&) {
        // A stop during creation is logged like a failure. created stays false, so every later
        // step is skipped and temp removes its file when the function returns.
        LogStopped();
        ClosePackageFile(package);
    }
    if (created) {
        try {
            // The file is reopened under the current user before anything is written. A failure
            // here reaches the outer handlers below, and the file is still closed and discarded.
            OpenPackageFile(package, temp->FileName(), FDataModule.CurrentUser());
            FMonitor.AddLogMsg(QStringLiteral("Экспорт данных в пакет из БД \"%1\" (DBID %2; "
                                              "версия %3);")
                                   .arg(FDataModule.CurrentDataBaseFileName())
                                   .arg(FDataModule.CurrentDBId())
                                   .arg(FDataModule.CurrentDBVersionStr()));
            // The header is written only once the tables exist. The data steps below run even when
            // the tables failed: each of them fails and logs in turn, while FResult is already
            // false.
            bool tables = false;
            try {
                RunLongStep([this] { CreatePackageTables(FDataModule.ExchangeIBTransaction); });
                tables = true;
            } catch (const Exception& e) {
                LogError(e);
            }
            if (tables) {
                try {
                    TIBTransactionScope scope(FDataModule.ExchangeIBTransaction);
                    WritePackageHeader(FDataModule.ExchangeIBTransaction, FDataModule.CurrentDBId(),
                                       FDataModule.CurrentDBDescription(), AExportDateTime,
                                       FDataModule.DataBase());
                    scope.Commit();
                } catch (const Exception& e) {
                    LogError(e);
                }
            }
            // The order is classes, then the open database's cases, makers and units, then base
            // parameters, then element types. Parameters, pins and analogs look up rows by the
            // element-type keys, so they come last, and they are skipped when no element type was
            // written.
            ExportClasses(ASelection);
            for (const TKVPackageTable table : {ptCase, ptMaker, ptUnit})
                ExportOwnRows(table);
            ExportBaseParams(ASelection);
            const std::vector<TKVExportItemIndexData> elementTypes = ExportElementTypes(ASelection);
            if (!elementTypes.empty())
                for (const TKVPackageTable table : {ptParam, ptPin, ptElementAnalog})
                    ExportElementTypeRows(table, elementTypes);
        } catch (const Exception& e) {
            LogError(e);
        } catch (const EJobStopped&) {
            LogStopped();
        }
        // The label and progress are cleared, and the file is closed on every path where it was
        // created, before it is moved or removed.
        FMonitor.InitProgress(0, 0);
        FMonitor.SetStepLabel(QString());
        // A close that fails counts as a failed step. ClosePackageFile logs it through the
        // monitor.
        if (!ClosePackageFile(package, &FMonitor))
            FResult = false;
        if (FResult) {
            try {
                // ReplaceFile puts the temporary file in the target's place. Keep then tells temp
                // not to remove it, and it is reached only when the replace returned without an
                // exception.
                RunLongStep([&] { ReplaceFile(AFileName, temp->FileName()); });
                temp->Keep();
            } catch (const Exception& e) {
                LogError(e);
            } catch (const EJobStopped&) {
                LogStopped();
            }
        }
        if (!FResult) {
            // A package that misses some of its rows must not pass for a good one.
            temp.reset();
            if (!FStopped)
                FMonitor.AddLogMsg(
                    QStringLiteral("Пакет \"%1\" не записан, так как экспорт завершен с ошибками;")
                        .arg(AFileName));
        }
    }
    // Cleared so that the next run does not start with a stale name for LogError to replace.
    FTempFileName.clear();
    // This closing line is logged on every path after the database check: success, failure, stop,
    // and also when the file was never created.
    FMonitor.AddLogMsg(QStringLiteral("Экспорт данных завершен;"));
    return FResult;
}

void TKVPackageExporter::ExportClasses(const std::vector<TKVExportItemIndexData>& ASelection) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ptClass);
    RunStep(desc.ObjectName, [&] {
        // Only ancestors of this DBID are exported. The walk below stops at a parent of any other
        // DBID.
        const quint32 ownDBId = FDataModule.CurrentDBId();
        TIBQuery parent(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
        parent.SetSQL(QStringLiteral("SELECT FIRST 1 SKIP 0 DBID, ID, PARENTDBID, PARENTID FROM "
                                     "T_CLASS WHERE DBID = :VAR_DBID AND ID = :VAR_ID;"));
        // The chosen classes and their ancestors up to the first one of another DBID, each
        // once. An ancestor already held has had its own ancestors added, so the walk stops
        // there (which also ends it on a loop of parent links).
        TKVExportItemList keys;
        for (const TKVExportItemIndexData& item : ASelection) {
            BindKey(parent, "VAR_DBID", item.DBId, "VAR_ID", item.Id);
            parent.Open();
            // A chosen class that T_CLASS does not hold is skipped.
            if (parent.Eof())
                continue;
            quint32 parentDBId = FieldKey(parent, "PARENTDBID");
            quint32 parentId = FieldKey(parent, "PARENTID");
            parent.Close();
            ContinueJob();
            // A chosen class already held, for example one added earlier as the ancestor of
            // another chosen class, is not walked again.
            if (keys.ExistsItemByPKey(item.DBId, item.Id))
                continue;
            keys.AddData(item.DBId, item.Id, itClass);
            // The walk climbs while the parent ID is above zero, the parent has the open
            // database's DBID, and the parent is not yet held.
            while (parentId > 0 && parentDBId == ownDBId &&
                   !keys.ExistsItemByPKey(parentDBId, parentId)) {
                BindKey(parent, "VAR_DBID", parentDBId, "VAR_ID", parentId);
                parent.Open();
                // A parent link to a row that does not exist ends the walk at that point.
                if (parent.Eof())
                    break;
                keys.AddData(parentDBId, parentId, itClass);
                parentDBId = FieldKey(parent, "PARENTDBID");
                parentId = FieldKey(parent, "PARENTID");
                parent.Close();
            }
        }
        // Counts the keys processed, not the rows written. The select takes FIRST 1, so each key
        // writes at most one row.
        int passed = 0;
        if (!keys.Empty()) {
            FMonitor.AddLogMsg(ObjectsToExportMsg(desc.ObjectName, keys.Count()));
            FMonitor.InitProgress(0, keys.Count());
            TIBQuery select(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
            select.SetSQL(QStringLiteral("SELECT FIRST 1 SKIP 0 %1 FROM T_CLASS WHERE DBID = "
                                         ":VAR_DBID AND ID = :VAR_ID;")
                              .arg(desc.ColumnList()));
            TRowCopier copier(FDataModule, desc);
            keys.First();
            TKVExportItemIndexData key;
            while (!keys.Eof() && keys.GetRecord(key)) {
                BindKey(select, "VAR_DBID", key.DBId, "VAR_ID", key.Id);
                select.Open();
                copier.Copy(select);
                select.Close();
                FMonitor.SetProgressPosition(++passed);
                ContinueJob();
                keys.Next();
            }
        }
        // The total is logged even when no class was found, as zero.
        FMonitor.AddLogMsg(ExportedMsg(desc.ObjectName, passed));
    });
}

TKVPackageExporter::TCopied
TKVPackageExporter::CountAndCopyRows(const TKVPackageTableDesc& ADesc, const QString& AWhere,
                                     const std::function<void(TIBQuery&)>& ABind,
                                     const std::function<QString(int)>& ACountMsg,
                                     const std::function<void(const TKVPackageRow&)>& ARowCopied) {
    TIBDatabase* mainDB = &FDataModule.MainIBDatabase;
    TIBQuery select(mainDB, &FDataModule.MainIBTransaction);
    // AWhere ends with its own semicolon and follows the table name. SelectSQL builds the row
    // query from the same clause, so the count and the copied rows cover the same condition.
    select.SetSQL(QStringLiteral("SELECT COUNT(ID) FROM %1 %2").arg(ADesc.Name, AWhere));
    ABind(select);
    // Both opens run as long steps on the open database, because a count or a select over a large
    // table may take long.
    RunLongStep([&select] { select.Open(); }, {mainDB});
    TCopied copied;
    // A count query that returns no row reads as zero.
    copied.Count = select.Eof() ? 0 : select.Fields(0).AsInteger();
    select.Close();
    FMonitor.AddLogMsg(ACountMsg(copied.Count));
    FMonitor.InitProgress(0, copied.Count);
    // With no rows, the select is never built and Written stays zero.
    if (copied.Count <= 0)
        return copied;
    select.SetSQL(ADesc.SelectSQL(AWhere));
    ABind(select);
    RunLongStep([&select] { select.Open(); }, {mainDB});
    int done = 0;
    // done moves the bar toward Count. Written is what Copy returns, and it is the figure that
    // callers log as exported.
    copied.Written = TRowCopier(FDataModule, ADesc).Copy(select, [&](const TKVPackageRow& ARow) {
        FMonitor.SetProgressPosition(++done);
        if (ARowCopied)
            ARowCopied(ARow);
    });
    return copied;
}

void TKVPackageExporter::ExportOwnRows(int ATable) {
    const TKVPackageTableDesc& desc = PackageTableDesc(static_cast<TKVPackageTable>(ATable));
    const quint32 ownDBId = FDataModule.CurrentDBId();
    // Cases, makers and units are limited to the open database's DBID, each table in one step of
    // its own.
    RunStep(desc.ObjectName, [&] {
        const TCopied copied = CountAndCopyRows(
            desc, QStringLiteral("WHERE DBID = :VAR_DBID;"),
            [ownDBId](TIBQuery& AQuery) { AQuery.ParamByName("VAR_DBID").SetAsKey(ownDBId); },
            [&desc](int ACount) { return ObjectsToExportMsg(desc.ObjectName, ACount); });
        // Nothing is logged as exported when the count was zero, because the count line already
        // said so.
        if (copied.Count > 0)
            FMonitor.AddLogMsg(ExportedMsg(desc.ObjectName, copied.Written));
    });
}

void TKVPackageExporter::ExportBaseParams(const std::vector<TKVExportItemIndexData>& ASelection) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ptBaseParam);
    const quint32 ownDBId = FDataModule.CurrentDBId();
    int total = 0;
    // Each chosen class runs as its own step with its own commit. A failure in one class leaves
    // the commits of the others in place, but it still fails the export.
    for (const TKVExportItemIndexData& item : ASelection) {
        RunStep(desc.ObjectName, [&] {
            total += CountAndCopyRows(
                         desc,
                         QStringLiteral("WHERE DBID = :VAR_DBID AND CLASSDBID = :VAR_CLASSDBID "
                                        "AND CLASSID = :VAR_CLASSID;"),
                         [&](TIBQuery& AQuery) {
                             AQuery.ParamByName("VAR_DBID").SetAsKey(ownDBId);
                             BindKey(AQuery, "VAR_CLASSDBID", item.DBId, "VAR_CLASSID", item.Id);
                         },
                         [&](int ACount) {
                             return ObjectsInClassToExportMsg(desc.ObjectName, item, ACount);
                         })
                         .Written;
        });
    }
    // total sums only the rows written by calls that returned. Nothing is logged when it stays
    // zero.
    if (total > 0)
        FMonitor.AddLogMsg(ExportedMsg(desc.ObjectName, total));
}

std::vector<TKVExportItemIndexData>
TKVPackageExporter::ExportElementTypes(const std::vector<TKVExportItemIndexData>& ASelection) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ptElementType);
    std::vector<TKVExportItemIndexData> keys;
    // Records the DBID and ID of each element-type row written, taken from the description's key
    // columns. These keys are what ExportElementTypeRows looks up.
    const auto keep = [&keys](const TKVPackageRow& ARow) {
        keys.push_back({ARow[TKVPackageTableDesc::DBIdColumn].Key(),
                        ARow[TKVPackageTableDesc::IdColumn].Key(), itElementType});
    };
    // Unlike base parameters, element types are not limited to the open database's DBID. All
    // chosen classes share one step and one commit.
    RunStep(desc.ObjectName, [&] {
        for (const TKVExportItemIndexData& item : ASelection)
            CountAndCopyRows(
                desc,
                QStringLiteral("WHERE CLASSDBID = :VAR_CLASSDBID AND CLASSID = :VAR_CLASSID;"),
                [&](TIBQuery& AQuery) {
                    BindKey(AQuery, "VAR_CLASSDBID", item.DBId, "VAR_CLASSID", item.Id);
                },
                [&](int ACount) {
                    return ObjectsInClassToExportMsg(desc.ObjectName, item, ACount);
                },
                keep);
        if (!keys.empty())
            FMonitor.AddLogMsg(ExportedMsg(desc.ObjectName, int(keys.size())));
    });
    return keys;
}

// The rows of one table that belong to the exported element types (for analogs: whose primary
// element type is one of them), read element type by element type through the index on that
// reference, so that the work grows with the rows exported, not with the table.
void TKVPackageExporter::ExportElementTypeRows(
    int ATable, const std::vector<TKVExportItemIndexData>& AElementTypes) {
    const TKVPackageTableDesc& desc = PackageTableDesc(static_cast<TKVPackageTable>(ATable));
    // The first reference in the table's description is used as the reference to the element type.
    // The WHERE clause is built from its two column names.
    const TKVPackageReference& owner = desc.References.front();
    const QString where =
        QStringLiteral("WHERE %1 = :VAR_ELEMENTTYPEDBID AND %2 = :VAR_ELEMENTTYPEID;")
            .arg(QLatin1String(desc.Columns[size_t(owner.DBIdColumn)].Name),
                 QLatin1String(desc.Columns[size_t(owner.IdColumn)].Name));
    int written = 0;
    // One step covers the whole table. The insert and the select are prepared once and rebound for
    // each element-type key.
    const bool done = RunStep(desc.ObjectName, [&] {
        FMonitor.InitProgress(0, int(AElementTypes.size()));
        TRowCopier copier(FDataModule, desc);
        TIBQuery select(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
        select.SetSQL(desc.SelectSQL(where));
        int position = 0;
        for (const TKVExportItemIndexData& key : AElementTypes) {
            BindKey(select, "VAR_ELEMENTTYPEDBID", key.DBId, "VAR_ELEMENTTYPEID", key.Id);
            select.Open();
            written += copier.Copy(select);
            select.Close();
            FMonitor.SetProgressPosition(++position);
            ContinueJob();
        }
    });
    // Nothing is logged as exported when the step failed, because its rows were not committed.
    if (done && written > 0)
        FMonitor.AddLogMsg(ExportedMsg(desc.ObjectName, written));
}
