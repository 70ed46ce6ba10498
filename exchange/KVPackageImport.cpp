/*
 * Imports a package file into the open database, or only tries it in test mode. ImportData resets
 * the run's state and opens a copy of the file. ReadHeader, IsOwnPackage and, for a regular
 * package, CheckRelations then decide whether ImportTables runs. ImportTables calls TableStep and
 * ReferenceStep in an order where each table depends on the tables before it, then writes the end
 * records and commits. FResult is shared by all steps, and any LogError clears it, so any logged
 * error stops the commit. FFlags holds per-table success and decides which dependent tables are
 * merged. In test mode nothing is written: FVirtualList and a per-table hash take the place of the
 * rows.
 */
#include "exchange/KVPackageImport.h"

#include "core/udmMain.h"
#include "exchange/KVPackageCheck.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVLongJob.h"

#include <QHash>

#include <cfloat>
#include <cmath>

namespace {

// The tables whose success decides whether the tables that depend on them are merged.
bool HasFlag(TKVPackageTable ATable) {
    // Only tables between ptClass and ptElementType in the enumeration's order have a flag.
    // SetFlag ignores the others, so this depends on that order.
    return ATable >= ptClass && ATable <= ptElementType;
}

// Any query passed here must declare both VAR_DBID and VAR_ID.
void BindKey(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    AQuery.ParamByName("VAR_DBID").SetAsKey(ADBId);
    AQuery.ParamByName("VAR_ID").SetAsKey(AId);
}

// A row with the key exists in the open database (the query is a table's ExistsSQL).
bool RowExists(TIBQuery& AExists, quint32 ADBId, quint32 AId) {
    // The query is opened and closed on each call, so one prepared query can be reused for every
    // key of a loop.
    BindKey(AExists, ADBId, AId);
    AExists.Open();
    const bool exists = !AExists.Eof();
    AExists.Close();
    return exists;
}

// Shared by the class-parent check and ReferenceStep, so a missing parent and a missing referenced
// object read alike in the log.
QString NotFoundMsg(const QString& AObjectName, quint32 ADBId, quint32 AId) {
    return QStringLiteral("Объект \" %1 \" [DBID: %2; ID: %3] не найден;")
        .arg(AObjectName)
        .arg(ADBId)
        .arg(AId);
}

} // namespace

// Returns one limit per column of ADesc, at the same index. A descriptor column missing from the
// database's system tables stays Known = false, and ColumnValueProblem then accepts any value for
// it. Database columns not in the descriptor are skipped.
std::vector<TKVColumnLimit> ReadColumnLimits(TIBTransaction& ATransaction,
                                             const TKVPackageTableDesc& ADesc) {
    TIBQuery q(ATransaction.DefaultDatabase(), &ATransaction);
    q.SetSQL(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SCALE, 0), "
        "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH, 0), COALESCE(RF.RDB$NULL_FLAG, 0) "
        "+ COALESCE(F.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :VAR_NAME"));
    q.ParamByName("VAR_NAME").SetAsString(ADesc.Name);
    // Sized before the loop so that indexes from ColumnIndex can be used directly; untouched
    // entries stay default.
    std::vector<TKVColumnLimit> limits(ADesc.Columns.size());
    for (q.Open(); !q.Eof(); q.Next()) {
        // A negative index means the column is not part of the package descriptor.
        const int column = ADesc.ColumnIndex(q.Fields(0).AsString());
        if (column < 0)
            continue;
        TKVColumnLimit& limit = limits[size_t(column)];
        limit.Known = true;
        limit.FieldType = q.Fields(1).AsInteger();
        limit.Scale = q.Fields(2).AsInteger();
        limit.CharLength = q.Fields(3).AsInteger();
        // The column's own NULL flag and its domain's flag are summed, so either one makes it NOT
        // NULL.
        limit.NotNull = q.Fields(4).AsInteger() > 0;
    }
    q.Close();
    return limits;
}

// An empty string means the value fits. Otherwise the text says why it does not, for the log line
// of TableStep.
QString ColumnValueProblem(const TKVColumnLimit& ALimit, TKVColumnType AType,
                           const TKVPackageValue& AValue) {
    if (!ALimit.Known)
        return QString();
    // A null value is refused only by a NOT NULL column, whatever the field type.
    if (AValue.Null)
        return ALimit.NotNull ? QStringLiteral("пустое значение недопустимо") : QString();
    // Field types of the system tables.
    constexpr int kSmallInt = 7, kInteger = 8, kFloat = 10, kChar = 14, kBigInt = 16, kVarChar = 37;
    switch (ALimit.FieldType) {
    case kChar:
    case kVarChar:
        // The length is counted in QString units and checked only for text values. Numbers bound
        // to a text column are not checked.
        if (AType == ctText && AValue.Text.size() > ALimit.CharLength)
            return QStringLiteral("текст из %1 символов длиннее %2 допустимых")
                .arg(AValue.Text.size())
                .arg(ALimit.CharLength);
        return QString();
    case kSmallInt:
    case kInteger:
    case kBigInt: {
        // Only integer and float values are range-checked against integer columns.
        if (AType != ctInteger && AType != ctFloat)
            return QString();
        const int bits = ALimit.FieldType == kSmallInt  ? 16
                         : ALimit.FieldType == kInteger ? 32
                                                        : 64;
        // A scaled (decimal) column has a negative scale, so the value is multiplied up before the
        // range test. For example, scale -2 gives factor 100, so 123.456 becomes 12345.6.
        const long double factor = std::pow(10.0L, -ALimit.Scale);
        // The two's-complement range of the column's width: 16 bits gives -32768 to 32767.
        const long double highest = std::ldexp(1.0L, bits - 1) - 1;
        const long double lowest = -std::ldexp(1.0L, bits - 1);
        const long double value =
            AType == ctInteger ? static_cast<long double>(AValue.Int) : AValue.Float;
        // Rounded as the stored integer would be. Continuing the example, 12345.6 becomes 12346,
        // well inside INTEGER's -2147483648 to 2147483647.
        const long double stored = std::nearbyint(value * factor);
        if (stored >= lowest && stored <= highest)
            return QString();
        // Bounds as the column shows them: whole numbers exactly, scaled ones as decimals.
        const auto bound = [&](long double AStored) {
            // The bounds are scaled back for the message. For INTEGER with scale -2 the highest
            // bound shows as 21474836.47.
            return ALimit.Scale == 0
                       ? QString::number(static_cast<qint64>(AStored))
                       : QString::number(static_cast<double>(AStored / factor), 'g', 15);
        };
        return QStringLiteral("число %1 вне пределов от %2 до %3")
            .arg(AType == ctInteger ? QString::number(AValue.Int)
                                    : QString::number(AValue.Float, 'g', 15),
                 bound(lowest), bound(highest));
    }
    case kFloat:
        // Only finite floats beyond FLT_MAX are refused. Infinity, NaN and integer values are not
        // checked here.
        if (AType == ctFloat && std::isfinite(AValue.Float) && std::fabs(AValue.Float) > FLT_MAX)
            return QStringLiteral("число %1 вне пределов от %2 до %3")
                .arg(QString::number(AValue.Float, 'g', 15), QString::number(-FLT_MAX, 'g', 9),
                     QString::number(FLT_MAX, 'g', 9));
        return QString();
    default:
        return QString();
    }
}

// The text is also kept in FRefusalText by IsOwnPackage, so the caller can show the same words as
// the log.
QString OwnPackageRefusalText(quint32 ADBId) {
    return QStringLiteral("Ошибка: Пакет DBID %1 экспортирован из этой БД: ее собственные данные "
                          "не импортируются в нее;")
        .arg(ADBId);
}

// The name is "im" plus day, month and year, with no zero padding. A zero time, or one whose date
// is invalid, gives "im000".
QString ProposedImportLogFileName(TDateTime ATime) {
    const QDate date = ATime == 0 ? QDate() : QDateTimeFromDateTime(ATime).date();
    if (!date.isValid())
        return QStringLiteral("im000");
    return QStringLiteral("im%1%2%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Only references are kept, so the data module and the monitor must outlive the importer.
TKVPackageImporter::TKVPackageImporter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor)
    : FDataModule(ADataModule), FMonitor(AMonitor) {}

TKVPackageImporter::~TKVPackageImporter() = default;

// The package row is newer if either of its non-null timestamps is later than the local one. For
// example, with local C=10 and U=20, a package row with C=10 and a null U is not newer, but one
// with U=21 is.
bool TKVPackageImporter::IsPackageRowNewer(bool APackageCNotNull, bool APackageUNotNull,
                                           TDateTime ALocalC, TDateTime ALocalU,
                                           TDateTime APackageC, TDateTime APackageU) {
    return (APackageCNotNull && APackageC > ALocalC) || (APackageUNotNull && APackageU > ALocalU);
}

void TKVPackageImporter::LogError(const QString& AMsg) {
    // The message is logged first, then FResult is cleared. Every logged error therefore fails the
    // run, even when the step goes on with further rows.
    FMonitor.AddLogMsg(AMsg);
    FResult = false;
}

void TKVPackageImporter::LogException(const Exception& AException) {
    LogError(ExceptionLogMsg(AException));
}

// Flags of tables outside HasFlag's range are never stored, so Flag on them keeps its reset value.
void TKVPackageImporter::SetFlag(TKVPackageTable ATable, bool AValue) {
    if (HasFlag(ATable))
        FFlags[static_cast<size_t>(ATable)] = AValue;
}

// The stop is reported as leaving the database unchanged, listing the transactions that were
// rolled back, and FStopped keeps ImportTables from adding the generic cancel line.
void TKVPackageImporter::LogStopped(std::initializer_list<TIBTransaction*> ARolledBack) {
    LogError(JobStopReport(FTestImport ? QStringLiteral("тестовый импорт данных")
                                       : QStringLiteral("импорт данных"),
                           QStringLiteral("база данных не изменена"), ARolledBack));
    FStopped = true;
}

// All per-run state is reset first, so one importer can run several imports. It returns false
// without any log line when no database is connected.
bool TKVPackageImporter::ImportData(const QString& AFileName, bool ATestImport) {
    FTestImport = ATestImport;
    FResult = true;
    FStopped = false;
    FHeader = TKVPackageHeader();
    FVirtualList.Clear();
    FRecordedSysUpdates.clear();
    FRefusalText.clear();
    FTotal = 0;
    if (!FDataModule.DBConnected())
        return false;
    if (FTestImport)
        FMonitor.AddLogMsg(QStringLiteral("ВНИМАНИЕ! Импорт производится в тестовом режиме. "
                                          "Данные не будут записаны в БД!"));
    TIBDatabase& package = FDataModule.ExchangeIBDatabase;
    TKVPackageCopy copy;
    // The default covers a stop raised inside Open: the run then ends as refused, with no refusal
    // text.
    TKVPackageCopy::TOutcome opened = TKVPackageCopy::pcoRefused;
    try {
        opened = copy.Open(package, AFileName, FDataModule.CurrentUser(), FMonitor);
    } catch (const EJobStopped&) {
        LogStopped();
    }
    if (opened != TKVPackageCopy::pcoOpened) {
        // A file that is no package ends as any failed run; for another cause the message
        // names it.
        if (opened != TKVPackageCopy::pcoRefused)
            FRefusalText = copy.ErrorText();
        return FResult = false;
    }
    try {
        FMonitor.AddLogMsg(QStringLiteral("Импорт данных из пакета \"%1\";").arg(AFileName));
        FMonitor.AddLogMsg(QStringLiteral("В БД \"%1\" (DBID %2; версия %3);")
                               .arg(FDataModule.CurrentDataBaseFileName())
                               .arg(FDataModule.CurrentDBId())
                               .arg(FDataModule.CurrentDBVersionStr()));
        // The header's statements read the package beside the windows: the first statement of
        // the program on its texts may take long (the engine loads its character set).
        bool proceed = false;
        // The chain short-circuits. The own-package check needs a valid header, and a system
        // update skips CheckRelations because it records no relations of its own package.
        RunStepsBesideWindows(
            [&] {
                proceed =
                    ReadHeader() && !IsOwnPackage() && (FHeader.SysUpdate || CheckRelations());
            },
            {&package, &FDataModule.MainIBDatabase});
        if (proceed)
            ImportTables();
        else
            FResult = false;
    } catch (const Exception& e) {
        LogException(e);
    } catch (const EJobStopped&) {
        LogStopped();
    }
    // Reached after success, errors and stops alike, so the opened package is always closed. A
    // failed close also fails the run.
    if (!ClosePackageFile(package, &FMonitor))
        FResult = false;
    // Test-mode virtual items must not carry over to the next run.
    FVirtualList.Clear();
    return FResult;
}

// Each header fault is logged in turn, so a bad version and missing info can both appear. Whether
// the header is accepted is decided at the end by ErrorCode.
bool TKVPackageImporter::ReadHeader() {
    const QString unreadable = PackageErrorText(pecHeaderUnreadable, 0, 0, 0);
    try {
        TIBTransactionScope scope(FDataModule.ExchangeIBTransaction);
        // The table layout is checked before any SYS_VAR row is read, so a foreign database gets
        // the structure message, not a read error.
        if (!IsPackageDataBase(FDataModule.ExchangeIBDatabase)) {
            LogError(PackageErrorText(pecUnknownStructure, 0, 0, 0));
            return false;
        }
        FHeader = ReadPackageHeader(FDataModule.ExchangeIBTransaction);
        const TKVPackageHeader& h = FHeader;
        // Checks go from most basic to least. Unread versions, then an unsupported version, then a
        // bad date, and only a fully valid header gets the description line.
        if (!h.VersionsRead())
            LogError(unreadable);
        else if (!h.VersionSupported())
            LogError(PackageErrorText(pecUnsupportedVersion, h.Major, h.Minor, h.Build));
        else if (!h.DateValid)
            LogError(unreadable);
        else if (h.SysUpdate)
            FMonitor.AddLogMsg(QStringLiteral("Системное обновление данных версии %1.%2 для БД "
                                              "версии %3.%4.%5 \"%6\";")
                                   .arg(SysUpdateVersionMajor(h.SysUpdateVersion))
                                   .arg(SysUpdateVersionMinor(h.SysUpdateVersion))
                                   .arg(h.Major)
                                   .arg(h.Minor)
                                   .arg(h.Build)
                                   .arg(h.Description));
        else
            FMonitor.AddLogMsg(
                QStringLiteral("Пакет DBID %1 для БД версии %2.%3.%4 \"%5\" экспортирован %6;")
                    .arg(h.DBId)
                    .arg(h.Major)
                    .arg(h.Minor)
                    .arg(h.Build)
                    .arg(h.Description, DateTimeToStr(h.ExportDateTime)));
        // Checked apart from the chain above, so a missing info row is logged even after the
        // description line.
        if (!h.InfoRead)
            LogError(unreadable);
        scope.Commit();
    } catch (const Exception& e) {
        LogException(e);
        return false;
    }
    // ErrorCode, not the messages above, decides. A header judged unusable by ErrorCode fails here
    // even if none of the checks above logged anything.
    return FHeader.ErrorCode() == pecNone;
}

bool TKVPackageImporter::IsOwnPackage() {
    // System updates carry no export DBId worth comparing. A regular package whose DBId equals
    // this database's own DBId is refused.
    if (FHeader.SysUpdate || FHeader.DBId != FDataModule.CurrentDBId())
        return false;
    FRefusalText = OwnPackageRefusalText(FHeader.DBId);
    LogError(FRefusalText);
    return true;
}

// Every recorded system update and every recorded package must already be in the user's database.
// Each missing one is logged, not just the first.
bool TKVPackageImporter::CheckRelations() {
    bool present = true;
    TIBTransaction& tr = FDataModule.ExchangeIBTransaction;
    TKVDataBase& db = FDataModule.DataBase();
    try {
        // Each query has its own transaction scope, so a failure reading the system-update rows
        // does not keep the package rows from being checked.
        TIBTransactionScope scope(tr);
        TIBQuery q(&FDataModule.ExchangeIBDatabase, &tr);
        q.SetSQL(QStringLiteral(
            "SELECT S_PARAM, V_INTEGER FROM SYS_VAR WHERE UPPER(S_PARAM) = :VAR_S_PARAM;"));
        q.ParamByName("VAR_S_PARAM").SetAsString(KVPackageHeader::DBSysUpdateRelation);
        for (q.Open(); !q.Eof(); q.Next()) {
            const auto version = static_cast<quint32>(q.Fields(1).AsInteger());
            if (!db.ExistsDBSysUpdate(version)) {
                LogError(QStringLiteral("Ошибка: В БД отсутствуют данные системного обновления "
                                        "версии %1.%2;")
                             .arg(SysUpdateVersionMajor(version))
                             .arg(SysUpdateVersionMinor(version)));
                present = false;
            }
        }
        scope.Commit();
    } catch (const Exception& e) {
        LogException(e);
        present = false;
    }
    try {
        TIBTransactionScope scope(tr);
        TIBQuery q(&FDataModule.ExchangeIBDatabase, &tr);
        q.SetSQL(QStringLiteral("SELECT S_PARAM, V_INTEGER, V_TIMESTAMP FROM SYS_VAR WHERE "
                                "UPPER(S_PARAM) = :VAR_S_PARAM;"));
        q.ParamByName("VAR_S_PARAM").SetAsString(KVPackageHeader::DBRelation);
        for (q.Open(); !q.Eof(); q.Next()) {
            // The export time is compared as well as the DBId, so a package imported at a
            // different export time counts as missing.
            const quint32 dbid = q.Fields(1).AsKey();
            const TDateTime exported = q.Fields(2).AsDateTime();
            if (!db.VerifPackageImported(dbid, exported)) {
                LogError(QStringLiteral("Ошибка: В БД отсутствуют данные пакета DBID %1 (%2);")
                             .arg(dbid)
                             .arg(DateTimeToStr(exported)));
                present = false;
            }
        }
        scope.Commit();
    } catch (const Exception& e) {
        LogException(e);
        present = false;
    }
    return present;
}

void TKVPackageImporter::ImportTables() {
    // All flags start false. TableStep sets its table's flag when it starts, so a table never
    // attempted blocks its dependents.
    FFlags.fill(false);
    FImportPackageTime = Now();
    FMonitor.AddLogMsg(
        QStringLiteral("[%1] Импорт данных начат...").arg(DateTimeToStr(FImportPackageTime)));
    try {
        // The package is only read; the open database takes the whole phase or nothing. Without
        // an undo log: the rows written are many, and a stop's rollback ends at once.
        TKVTransactionPair pair(FDataModule.ExchangeIBTransaction, FDataModule.MainIBTransaction,
                                iulNone);
        // Every step reads and writes beside the windows: any statement may take long or wait
        // on the disk. A stop cancels the statement under way on either file.
        RunStepsBesideWindows(
            [&] {
                // The four base tables are always attempted.
                TableStep(ptClass);
                TableStep(ptCase);
                TableStep(ptMaker);
                TableStep(ptUnit);
                // A base table's references are checked only if its own import succeeded.
                // ReferenceStep may then clear the flag again, which blocks the dependents below.
                for (const TKVPackageTable table : {ptClass, ptCase, ptMaker, ptUnit})
                    if (Flag(table))
                        ReferenceStep(table);
                // Each dependent table runs only when every table it refers to got through both
                // its import and its reference check.
                if (Flag(ptClass) && Flag(ptUnit))
                    TableStep(ptBaseParam);
                if (Flag(ptClass) && Flag(ptCase) && Flag(ptMaker))
                    TableStep(ptElementType);
                if (Flag(ptBaseParam))
                    ReferenceStep(ptBaseParam);
                if (Flag(ptElementType))
                    ReferenceStep(ptElementType);
                if (Flag(ptUnit) && Flag(ptBaseParam) && Flag(ptElementType))
                    TableStep(ptParam);
                if (Flag(ptElementType)) {
                    TableStep(ptPin);
                    TableStep(ptElementAnalog);
                }
                // The end records go into the same transaction as the rows, so they are committed
                // or lost with them. Test runs and failed runs write none.
                if (!FTestImport && FResult)
                    WriteEndRecords();
            },
            {&FDataModule.ExchangeIBDatabase, &FDataModule.MainIBDatabase});
        if (!FTestImport && FResult) {
            // This is the last point where a stop is taken before the commit, which cannot be
            // stopped.
            ContinueJob();
            if (FResult) {
                // The commit cannot be stopped: once under way it goes through, and the
                // import is done. It runs beside the windows, "Прервать" disabled.
                pair.Commit();
                // The in-memory lists are updated only after the commit, so they never show a
                // package whose rows were rolled back.
                ApplyEndRecordsToDataBase();
                NotifyPackageDataChanged();
            }
        }
    } catch (const Exception& e) {
        LogException(e);
    } catch (const EJobStopped&) {
        // The pair has rolled the phase back: the stop is told once that rollback is over.
        LogStopped({&FDataModule.MainIBTransaction, &FDataModule.ExchangeIBTransaction});
    }
    // The total is shown only for a successful run. A stopped run already logged its own stop
    // message, so the cancel line is skipped.
    if (FResult)
        FMonitor.AddLogMsg(QStringLiteral("Всего импортировано записей: %1;").arg(FTotal));
    else if (!FStopped)
        FMonitor.AddLogMsg(
            QStringLiteral("Ошибка: Импорт данных отменен, изменения в БД не сохранены;"));
    FMonitor.AddLogMsg(QStringLiteral("[%1] Импорт данных завершен;").arg(DateTimeToStr(Now())));
    // Progress and step label are cleared so the window shows no leftover state after the run.
    FMonitor.InitProgress(0, 0);
    FMonitor.SetStepLabel(QString());
}

void TKVPackageImporter::TableStep(TKVPackageTable ATable) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ATable);
    FMonitor.SetStepLabel(QStringLiteral("Импорт объектов \" %1 \"...").arg(desc.ObjectName));
    // The flag is set true at the start and stays true unless a row, or an exception, clears it.
    SetFlag(ATable, true);
    try {
        // FTableStepHook, when set, runs before each table's import and can raise, and that is
        // handled like any step failure.
        if (FTableStepHook)
            FTableStepHook(ATable);
        TIBDatabase* mainDB = &FDataModule.MainIBDatabase;
        TIBTransaction* mainTr = &FDataModule.MainIBTransaction;
        TIBDatabase* packageDB = &FDataModule.ExchangeIBDatabase;
        TIBTransaction* packageTr = &FDataModule.ExchangeIBTransaction;

        // The main database's generator value bounds the IDs accepted under this database's own
        // DBId. With no row it is 0, so every such row with an ID above 0 is refused.
        TIBQuery generator(mainDB, mainTr);
        generator.SetSQL(desc.GeneratorSQL());
        generator.Open();
        const auto generatorValue =
            generator.Eof() ? quint32(0) : static_cast<quint32>(generator.Fields(0).AsInt64());
        generator.Close();

        const quint32 packageDBId = FHeader.DBId;
        TIBQuery select(packageDB, packageTr);
        select.SetSQL(desc.CountSQL());
        select.ParamByName("VAR_DBID").SetAsKey(packageDBId);
        // The count may take long, so it runs as a long step that a stop can cancel.
        RunLongStep([&select] { select.Open(); }, {packageDB});
        const int count = select.Eof() ? 0 : select.Fields(0).AsInteger();
        select.Close();
        FMonitor.AddLogMsg(
            QStringLiteral("Объектов \" %1 \" для импорта: %2;").arg(desc.ObjectName).arg(count));
        FMonitor.InitProgress(0, count);
        // An empty table returns before any total line. Its flag stays true, so the tables that
        // depend on it still run.
        if (count <= 0)
            return;

        TIBQuery presence(mainDB, mainTr);
        presence.SetSQL(desc.PresenceSQL());
        TIBQuery insert(mainDB, mainTr);
        insert.SetSQL(desc.InsertSQL(true));
        TIBQuery update(mainDB, mainTr);
        update.SetSQL(desc.UpdateSQL());
        TIBQuery parentExists(mainDB, mainTr);
        parentExists.SetSQL(PackageTableDesc(ptClass).ExistsSQL());
        const TKVPackageRowWriter inserter(desc, insert, pdImport);
        const TKVPackageRowWriter updater(desc, update, pdImport);
        const int created = desc.ColumnIndex(QStringLiteral("C_TIMESTAMP"));
        const int updated = desc.ColumnIndex(QStringLiteral("U_TIMESTAMP"));
        const int parentDBId = desc.ColumnIndex(QStringLiteral("PARENTDBID"));
        const int parentId = desc.ColumnIndex(QStringLiteral("PARENTID"));
        const quint32 ownDBId = FDataModule.CurrentDBId();
        // Read in the main transaction, so the limits are those of the database being written.
        const std::vector<TKVColumnLimit> limits = ReadColumnLimits(*mainTr, desc);
        // A test run's rows that the real run would have written by now, with the timestamps
        // it would have written, so that a key the package holds twice is present the second
        // time in both runs.
        QHash<quint64, std::pair<TDateTime, TDateTime>> testWritten;
        int written = 0;
        int done = 0;

        // The checks go in a fixed order: own-ID range, presence, class parent, required
        // references, already present, column limits, then write. Every early return leaves the
        // row unwritten and uncounted.
        const auto rowRule = [&](const TKVPackageRow& ARow) {
            const quint32 dbid = ARow[TKVPackageTableDesc::DBIdColumn].Key();
            const quint32 id = ARow[TKVPackageTableDesc::IdColumn].Key();
            if (dbid == ownDBId && id > generatorValue) {
                LogError(QStringLiteral("Объект \" %1 \" [DBID: %2; ID: %3] не может быть "
                                        "импортирован в текущую БД;")
                             .arg(desc.ObjectName)
                             .arg(dbid)
                             .arg(id));
                SetFlag(ATable, false);
                return;
            }
            bool present = false;
            TDateTime localC = 0;
            TDateTime localU = 0;
            // In a test run a key written earlier in this table counts as present, with the
            // timestamps it would now have.
            const auto seen = testWritten.constFind(PackageKeyOf(dbid, id));
            if (seen != testWritten.cend()) {
                present = true;
                std::tie(localC, localU) = *seen;
            } else {
                BindKey(presence, dbid, id);
                presence.Open();
                present = !presence.Eof();
                localC = present ? presence.Fields(0).AsDateTime() : 0;
                localU = present ? presence.Fields(1).AsDateTime() : 0;
                presence.Close();
            }
            const TKVPackageValue& c = ARow[size_t(created)];
            const TKVPackageValue& u = ARow[size_t(updated)];
            // Newer applies only to present rows. An absent row is simply inserted.
            const bool newer =
                present && IsPackageRowNewer(!c.Null, !u.Null, localC, localU, c.Float, u.Float);

            // The parent is checked only for a class about to be written that names a parent. A
            // parent is named when either parent column is non-null.
            if (ATable == ptClass && (!present || newer) &&
                !(ARow[size_t(parentDBId)].Null && ARow[size_t(parentId)].Null)) {
                const quint32 pDBId = ARow[size_t(parentDBId)].Key();
                const quint32 pId = ARow[size_t(parentId)].Key();
                // A test run also accepts a parent that was written only virtually earlier in the
                // run.
                if (!RowExists(parentExists, pDBId, pId) &&
                    !(FTestImport && FVirtualList.ExistsVirtualItem(itClass, pDBId, pId))) {
                    LogError(NotFoundMsg(desc.ObjectName, pDBId, pId));
                    SetFlag(ptClass, false);
                    return;
                }
            }
            for (const TKVPackageReference& r : desc.References) {
                if (!r.Required)
                    continue;
                const TKVPackageValue& refDBId = ARow[size_t(r.DBIdColumn)];
                const TKVPackageValue& refId = ARow[size_t(r.IdColumn)];
                // A reference is missing when either column is null or the ID, read as a signed
                // 32-bit value, is 0 or less.
                if (refDBId.Null || refId.Null || static_cast<qint32>(refId.Int) <= 0) {
                    LogError(QStringLiteral("Обязательный базовый объект для записи [DBID: %1; "
                                            "ID: %2] не указан;")
                                 .arg(dbid)
                                 .arg(id));
                    // Only these two tables lose their flag. A missing reference in another table
                    // drops just the row, though LogError still fails the run.
                    if (ATable == ptBaseParam || ATable == ptElementType)
                        SetFlag(ATable, false);
                    return;
                }
            }
            // A present row that is not newer is only logged, not treated as an error, and FResult
            // is unchanged.
            if (present && !newer) {
                FMonitor.AddLogMsg(QStringLiteral("Объект \" %1 \" [DBID: %2; ID: %3] уже имеется;")
                                       .arg(desc.ObjectName)
                                       .arg(dbid)
                                       .arg(id));
                return;
            }
            QStringList problems;
            for (size_t i = 0; i < desc.Columns.size(); ++i) {
                // Each column is checked with the value the inserter would bind, and all faults
                // are collected into one log line.
                const QString problem = ColumnValueProblem(limits[i], desc.Columns[i].Type,
                                                           inserter.BoundValue(ARow, i));
                if (!problem.isEmpty())
                    problems << QStringLiteral("%1: %2").arg(QLatin1String(desc.Columns[i].Name),
                                                             problem);
            }
            if (!problems.isEmpty()) {
                LogError(QStringLiteral("Объект \" %1 \" [DBID: %2; ID: %3] не может быть "
                                        "записан в текущую БД (%4);")
                             .arg(desc.ObjectName)
                             .arg(dbid)
                             .arg(id)
                             .arg(problems.join(QStringLiteral("; "))));
                SetFlag(ATable, false);
                return;
            }
            // A test run records the row virtually instead of writing it, so later presence,
            // parent and reference checks see it as written.
            if (FTestImport) {
                FVirtualList.AddVirtualItem(desc.ItemType, dbid, id);
                testWritten.insert(PackageKeyOf(dbid, id),
                                   {c.Null ? 0 : c.Float, u.Null ? 0 : u.Float});
            } else if (present) {
                // Rows are written with Now() passed to Bind, both for an update and an insert.
                updater.Bind(ARow, Now());
                update.ExecSQL();
            } else {
                inserter.Bind(ARow, Now());
                insert.ExecSQL();
            }
            ++written;
        };

        // The count query is reused for the rows, keeping only those of the package's own DBId.
        select.SetSQL(desc.SelectSQL(QStringLiteral("WHERE DBID = :VAR_DBID;")));
        select.ParamByName("VAR_DBID").SetAsKey(packageDBId);
        select.Open();
        const TKVPackageRowReader reader(desc, select);
        TKVPackageRow row;
        // Classes are all read first and then ordered parents first. A parent in the same package
        // is thus written, or virtually recorded, before its children are checked.
        if (ATable == ptClass) {
            std::vector<TKVPackageRow> rows;
            for (; !select.Eof(); select.Next()) {
                reader.Read(row);
                rows.push_back(row);
                ContinueJob();
            }
            select.Close();
            for (const TKVPackageRow& classRow : ClassesParentsFirst(std::move(rows))) {
                rowRule(classRow);
                FMonitor.SetProgressPosition(++done);
                ContinueJob();
            }
        } else {
            for (; !select.Eof(); select.Next()) {
                reader.Read(row);
                rowRule(row);
                FMonitor.SetProgressPosition(++done);
                ContinueJob();
            }
            select.Close();
        }
        // Only rows that were written or virtually recorded count toward the run's total.
        FTotal += written;
        FMonitor.AddLogMsg(QStringLiteral("Всего импортировано объектов \" %1 \": %2;")
                               .arg(desc.ObjectName)
                               .arg(written));
    } catch (const Exception& e) {
        // Rows already written stay in the open transaction, but FResult is false, so nothing is
        // committed.
        LogException(e);
        SetFlag(ATable, false);
    }
}

// Every key in the package that refers to ATable must exist in the user's database after this
// table's import. In a test run it may instead be among the virtual items.
void TKVPackageImporter::ReferenceStep(TKVPackageTable ATable) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ATable);
    FMonitor.SetStepLabel(
        QStringLiteral("Проверка ссылок на объекты \" %1 \"...").arg(desc.ObjectName));
    try {
        TIBQuery keys(&FDataModule.ExchangeIBDatabase, &FDataModule.ExchangeIBTransaction);
        keys.SetSQL(ReferringKeysSQL(ATable));
        TIBQuery exists(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
        exists.SetSQL(desc.ExistsSQL());
        // The keys are sorted out of every row of the referring tables before the first comes.
        RunLongStep([&keys] { keys.Open(); }, {&FDataModule.ExchangeIBDatabase});
        for (; !keys.Eof(); keys.Next()) {
            ContinueJob();
            const auto dbid = keys.Fields(0).AsKey();
            const auto id = keys.Fields(1).AsKey();
            if (RowExists(exists, dbid, id) ||
                (FTestImport && FVirtualList.ExistsVirtualItem(desc.ItemType, dbid, id)))
                continue;
            LogError(NotFoundMsg(desc.ObjectName, dbid, id));
            SetFlag(ATable, false);
        }
        keys.Close();
    } catch (const Exception& e) {
        LogException(e);
    }
}

void TKVPackageImporter::WriteEndRecords() {
    try {
        TIBQuery record(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
        // The match on (S_PARAM, V_INTEGER) makes a repeated import of the same package or update
        // version replace its row, not add a second one.
        record.SetSQL(QStringLiteral(
            "UPDATE OR INSERT INTO SYS_VAR (S_PARAM, V_INTEGER, V_FLOAT, V_STRING, V_TIMESTAMP) "
            "VALUES (:VAR_S_PARAM, :VAR_V_INTEGER, NULL, :VAR_V_STRING, :VAR_V_TIMESTAMP) "
            "MATCHING (S_PARAM, V_INTEGER);"));
        const auto write = [&record](const QString& AParam, quint32 AInteger, const QString& AText,
                                     TDateTime ATime) {
            record.ParamByName("VAR_S_PARAM").SetAsString(AParam);
            record.ParamByName("VAR_V_INTEGER").SetAsKey(AInteger);
            record.ParamByName("VAR_V_STRING").SetAsString(AText);
            // A time of 0 is stored as NULL, as for system-update rows.
            if (ATime != 0)
                record.ParamByName("VAR_V_TIMESTAMP").SetAsDateTime(ATime);
            else
                record.ParamByName("VAR_V_TIMESTAMP").Clear();
            record.ExecSQL();
        };
        // A regular package leaves exactly one PACKAGEIMPORTED row, keyed by its DBId.
        if (!FHeader.SysUpdate) {
            write(KVPackageHeader::PackageImported, FHeader.DBId, FHeader.Description,
                  FHeader.ExportDateTime);
            return;
        }
        // With NoInclude, nothing is recorded and FRecordedSysUpdates stays empty, so
        // ApplyEndRecordsToDataBase adds nothing either.
        if (FHeader.NoInclude) {
            FMonitor.AddLogMsg(QStringLiteral("Внимание! Информация об этом пакете не будет "
                                              "включена в список обновлений!"));
            return;
        }
        TIBQuery include(&FDataModule.ExchangeIBDatabase, &FDataModule.ExchangeIBTransaction);
        // S_PARAM is compared exactly here, unlike the UPPER comparison of CheckRelations.
        include.SetSQL(QStringLiteral(
            "SELECT V_INTEGER, V_STRING FROM SYS_VAR WHERE S_PARAM = :VAR_S_PARAM;"));
        include.ParamByName("VAR_S_PARAM").SetAsString(KVPackageHeader::DBSysUpdateInclude);
        for (include.Open(); !include.Eof(); include.Next())
            FRecordedSysUpdates.emplace_back(static_cast<quint32>(include.Fields(0).AsInteger()),
                                             include.Fields(1).AsString());
        include.Close();
        // The update itself is recorded after the updates it includes, and all of them are written
        // as DBSYSUPDATE rows.
        FRecordedSysUpdates.emplace_back(FHeader.SysUpdateVersion, FHeader.Description);
        for (const auto& [version, text] : FRecordedSysUpdates)
            write(KVPackageHeader::DBSysUpdate, version, text, 0);
    } catch (const Exception& e) {
        LogException(e);
    }
}

void TKVPackageImporter::ApplyEndRecordsToDataBase() {
    // This mirrors what WriteEndRecords wrote, in the in-memory lists of the user's database.
    TKVDataBase& db = FDataModule.DataBase();
    if (!FHeader.SysUpdate) {
        db.AddOrUpdatePackageImported(FHeader.DBId, FHeader.Description, FHeader.ExportDateTime);
        return;
    }
    for (const auto& [version, text] : FRecordedSysUpdates)
        db.AddOrUpdateDBSysUpdate(version, text);
}
