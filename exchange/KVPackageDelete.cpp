/*
 * Finds rows outside a data package that still use the package's rows, and deletes the package's
 * rows only when none do. Each use check is an SQL query bound to :VAR_DBID that yields USERNAME
 * and USEDNAME, and Analyze logs each row it returns as a problem. DeletePackageData first runs
 * the same analysis, then runs the delete steps in their fixed order in one transaction, removing
 * classes one at a time. Both report progress and step labels through the monitor and call
 * ContinueJob between steps, so a stop raises EJobStopped, which LogStopped reports according to
 * FDeleting.
 */
#include "exchange/KVPackageDelete.h"

#include "core/KVItemKinds.h"
#include "core/KVTransaction.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVLongJob.h"

#include <algorithm>

namespace {

// A check of rows named AUserKind that use rows of kind AUsed; the step label names AUserKind.
TKVPackageUseCheck Check(const QString& AUserKind, TKVItemType AUsed, const char* ASQL) {
    // AUserKind goes in twice: once as the group whose change sets Analyze's step label, and once
    // as the kind named in each problem line. The used kind's text comes from the item kind of
    // AUsed.
    return {AUserKind, AUserKind, ItemKind(AUsed).ObjectNameText(), QString::fromUtf8(ASQL)};
}

// For record kinds, the user's kind text is that kind's object name.
TKVPackageUseCheck Check(TKVItemType AUser, TKVItemType AUsed, const char* ASQL) {
    return Check(ItemKind(AUser).ObjectNameText(), AUsed, ASQL);
}

// Rows that are no kind of record (search profiles, favourites).
TKVPackageUseCheck Check(const char* AUserKind, TKVItemType AUsed, const char* ASQL) {
    // The literal is taken as UTF-8, so the Cyrillic labels below reach the log intact.
    return Check(QString::fromUtf8(AUserKind), AUsed, ASQL);
}

// Checks with the same user kind stand together, because Analyze changes the step label only when
// the group changes. Queries on package tables filter with DBID <> :VAR_DBID so the package's own
// rows are not counted. Stock records, project items, supplier prices, search profiles and
// favourites are not among the delete steps, so every such row that points into the package is a
// problem.
std::vector<TKVPackageUseCheck> MakeUseChecks() {
    return {
        // Classes of another owner under a class of the package.
        Check(itClass, itClass,
              "SELECT TC.S_NAME AS USERNAME, TC2.S_NAME AS USEDNAME FROM T_CLASS TC LEFT JOIN "
              "T_CLASS TC2 ON TC.PARENTDBID = TC2.DBID AND TC.PARENTID = TC2.ID WHERE "
              "TC.PARENTDBID = :VAR_DBID AND TC.DBID <> :VAR_DBID;"),
        // Element types of another owner in a class, of a maker or in a case of the package.
        Check(itElementType, itClass,
              "SELECT TET.S_TYPENAME AS USERNAME, TC.S_NAME AS USEDNAME FROM T_ELEMENT_TYPE TET "
              "LEFT JOIN T_CLASS TC ON TET.CLASSDBID = TC.DBID AND TET.CLASSID = TC.ID WHERE "
              "TET.CLASSDBID = :VAR_DBID AND TET.DBID <> :VAR_DBID;"),
        Check(itElementType, itMaker,
              "SELECT TET.S_TYPENAME AS USERNAME, TM.S_NAME AS USEDNAME FROM T_ELEMENT_TYPE TET "
              "LEFT JOIN T_MAKER TM ON TET.MAKERDBID = TM.DBID AND TET.MAKERID = TM.ID WHERE "
              "TET.MAKERDBID = :VAR_DBID AND TET.DBID <> :VAR_DBID;"),
        Check(itElementType, itCase,
              "SELECT TET.S_TYPENAME AS USERNAME, TCS.S_TYPENAME AS USEDNAME FROM T_ELEMENT_TYPE "
              "TET LEFT JOIN T_CASE TCS ON TET.CASEDBID = TCS.DBID AND TET.CASEID = TCS.ID WHERE "
              "TET.CASEDBID = :VAR_DBID AND TET.DBID <> :VAR_DBID;"),
        // Stock records of an element type of the package, or counted in one of its units
        // (a record without an element type under its own name).
        Check(itElementAvail, itElementType,
              "SELECT TET.S_TYPENAME AS USERNAME, TET.S_TYPENAME AS USEDNAME FROM T_ELEMENT_AVAIL "
              "TEA LEFT JOIN T_ELEMENT_TYPE TET ON TEA.ELEMENTTYPEDBID = TET.DBID AND "
              "TEA.ELEMENTTYPEID = TET.ID WHERE TEA.ELEMENTTYPEDBID = :VAR_DBID;"),
        Check(itElementAvail, itUnit,
              "SELECT COALESCE(TET.S_TYPENAME, TEA.S_TYPENAME) AS USERNAME, TU.S_NAME AS USEDNAME "
              "FROM T_ELEMENT_AVAIL TEA LEFT JOIN T_UNIT TU ON (TEA.UNITNOMDBID = TU.DBID AND "
              "TEA.UNITNOMID = TU.ID) OR (TEA.UNITCOUNTDBID = TU.DBID AND TEA.UNITCOUNTID = "
              "TU.ID) LEFT JOIN T_ELEMENT_TYPE TET ON TEA.ELEMENTTYPEDBID = TET.DBID AND "
              "TEA.ELEMENTTYPEID = TET.ID WHERE (TEA.UNITNOMDBID = :VAR_DBID OR TEA.UNITCOUNTDBID "
              "= :VAR_DBID);"),
        Check(itProjectItem, itElementType,
              "SELECT TET.S_TYPENAME AS USERNAME, TET.S_TYPENAME AS USEDNAME FROM T_PROJECT_ITEM "
              "TPI LEFT JOIN T_ELEMENT_TYPE TET ON TPI.ELEMENTTYPEDBID = TET.DBID AND "
              "TPI.ELEMENTTYPEID = TET.ID WHERE TPI.ELEMENTTYPEDBID = :VAR_DBID;"),
        // Base parameters of another owner with a unit or in a class of the package.
        Check(itBaseParam, itUnit,
              "SELECT TBP.S_NAME AS USERNAME, TU.S_NAME AS USEDNAME FROM T_BASE_PARAM TBP LEFT "
              "JOIN T_UNIT TU ON TBP.UNITDBID = TU.DBID AND TBP.UNITID = TU.ID WHERE TBP.UNITDBID "
              "= :VAR_DBID AND TBP.DBID <> :VAR_DBID;"),
        Check(itBaseParam, itClass,
              "SELECT TBP.S_NAME AS USERNAME, TC.S_NAME AS USEDNAME FROM T_BASE_PARAM TBP LEFT "
              "JOIN T_CLASS TC ON TBP.CLASSDBID = TC.DBID AND TBP.CLASSID = TC.ID WHERE "
              "TBP.CLASSDBID = :VAR_DBID AND TBP.DBID <> :VAR_DBID;"),
        // Parameter values of another owner with a unit, of an element type or bound to a base
        // parameter of the package.
        Check(itParam, itUnit,
              "SELECT TPR.S_NAME AS USERNAME, TU.S_NAME AS USEDNAME FROM T_PARAM TPR LEFT JOIN "
              "T_UNIT TU ON TPR.UNITDBID = TU.DBID AND TPR.UNITID = TU.ID WHERE TPR.UNITDBID = "
              ":VAR_DBID AND TPR.DBID <> :VAR_DBID;"),
        Check(itParam, itElementType,
              "SELECT TPR.S_NAME AS USERNAME, TET.S_TYPENAME AS USEDNAME FROM T_PARAM TPR LEFT "
              "JOIN T_ELEMENT_TYPE TET ON TPR.ELEMENTTYPEDBID = TET.DBID AND TPR.ELEMENTTYPEID = "
              "TET.ID WHERE TPR.ELEMENTTYPEDBID = :VAR_DBID AND TPR.DBID <> :VAR_DBID;"),
        Check(itParam, itBaseParam,
              "SELECT TPR.S_NAME AS USERNAME, TBP.S_NAME AS USEDNAME FROM T_PARAM TPR LEFT JOIN "
              "T_BASE_PARAM TBP ON TPR.BASEPARAMDBID = TBP.DBID AND TPR.BASEPARAMID = TBP.ID "
              "WHERE TPR.BASEPARAMDBID = :VAR_DBID AND TPR.DBID <> :VAR_DBID;"),
        // Pins and analogs of another owner on element types of the package (an analog under
        // the name of its other element type).
        Check(itPin, itElementType,
              "SELECT TPN.S_NAME AS USERNAME, TET.S_TYPENAME AS USEDNAME FROM T_PIN TPN LEFT JOIN "
              "T_ELEMENT_TYPE TET ON TPN.ELEMENTTYPEDBID = TET.DBID AND TPN.ELEMENTTYPEID = "
              "TET.ID WHERE TPN.ELEMENTTYPEDBID = :VAR_DBID AND TPN.DBID <> :VAR_DBID;"),
        Check(itElementAnalog, itElementType,
              "SELECT TA.S_TYPENAME AS USERNAME, TP.S_TYPENAME AS USEDNAME FROM T_ELEMENT_ANALOG "
              "TEAN LEFT JOIN T_ELEMENT_TYPE TP ON TEAN.PELEMENTTYPEDBID = TP.DBID AND "
              "TEAN.PELEMENTTYPEID = TP.ID LEFT JOIN T_ELEMENT_TYPE TA ON TEAN.AELEMENTTYPEDBID = "
              "TA.DBID AND TEAN.AELEMENTTYPEID = TA.ID WHERE TEAN.PELEMENTTYPEDBID = :VAR_DBID "
              "AND TEAN.DBID <> :VAR_DBID;"),
        Check(itElementAnalog, itElementType,
              "SELECT TP.S_TYPENAME AS USERNAME, TA.S_TYPENAME AS USEDNAME FROM T_ELEMENT_ANALOG "
              "TEAN LEFT JOIN T_ELEMENT_TYPE TP ON TEAN.PELEMENTTYPEDBID = TP.DBID AND "
              "TEAN.PELEMENTTYPEID = TP.ID LEFT JOIN T_ELEMENT_TYPE TA ON TEAN.AELEMENTTYPEDBID = "
              "TA.DBID AND TEAN.AELEMENTTYPEID = TA.ID WHERE TEAN.AELEMENTTYPEDBID = :VAR_DBID "
              "AND TEAN.DBID <> :VAR_DBID;"),
        // The user's supplier prices of element types of the package, under the supplier.
        Check(itElementSupplier, itElementType,
              "SELECT TS.S_NAME AS USERNAME, TET.S_TYPENAME AS USEDNAME FROM T_ELEMENT_SUPPLIER "
              "TES LEFT JOIN T_SUPPLIER TS ON TES.SUPPLIERID = TS.ID LEFT JOIN T_ELEMENT_TYPE TET "
              "ON TES.ELEMENTTYPEDBID = TET.DBID AND TES.ELEMENTTYPEID = TET.ID WHERE "
              "TES.ELEMENTTYPEDBID = :VAR_DBID;"),
        // Search profiles in a class, and conditions on a base parameter, of the package.
        Check("Профиль поиска", itClass,
              "SELECT TP.S_NAME AS USERNAME, TC.S_NAME AS USEDNAME FROM T_PSP TP LEFT JOIN "
              "T_CLASS TC ON TP.CLASSDBID = TC.DBID AND TP.CLASSID = TC.ID WHERE TP.CLASSDBID = "
              ":VAR_DBID;"),
        Check("Профиль поиска", itBaseParam,
              "SELECT TP.S_NAME AS USERNAME, TBP.S_NAME AS USEDNAME FROM T_PSP_ITEM TPI LEFT JOIN "
              "T_PSP TP ON TPI.PSPID = TP.ID LEFT JOIN T_BASE_PARAM TBP ON TPI.BASEPARAMDBID = "
              "TBP.DBID AND TPI.BASEPARAMID = TBP.ID WHERE TPI.BASEPARAMDBID = :VAR_DBID;"),
        // Favourite element types of the package (element types are the only favourites with
        // a DBID).
        Check("Избранное", itElementType,
              "SELECT TET.S_TYPENAME AS USERNAME, TET.S_TYPENAME AS USEDNAME FROM T_FAVORITES TF "
              "LEFT JOIN T_ELEMENT_TYPE TET ON TF.OBJ_DBID = TET.DBID AND TF.OBJ_ID = TET.ID "
              "WHERE TF.OBJ_DBID = :VAR_DBID;"),
    };
}

} // namespace

// The list is built on the first call and shared afterwards; Analyze sizes its progress by its
// length.
const std::vector<TKVPackageUseCheck>& PackageUseChecks() {
    static const std::vector<TKVPackageUseCheck> checks = MakeUseChecks();
    return checks;
}

// The list is built once, on the first call. A step whose Table is ptCount runs its own SQL. Every
// other step runs its table's DeleteSQL, and classes are deleted row by row. A step with an empty
// Kind sets no label and logs no count.
const std::vector<TKVPackageDeleteStep>& PackageDeleteSteps() {
    static const std::vector<TKVPackageDeleteStep> steps = [] {
        // Rows that use others go before the rows they use.
        std::vector<TKVPackageDeleteStep> s;
        // Parameters, pins and analogs go before the element types they hang on; element types go
        // before the classes, cases, makers and units they use.
        for (const TKVPackageTable table : {ptParam, ptPin, ptElementAnalog, ptBaseParam,
                                            ptElementType, ptClass, ptCase, ptMaker, ptUnit})
            s.push_back({PackageTableDesc(table).ObjectName, table, QString()});
        // This step removes the record that the package was imported; it has no Kind, so the user
        // sees no line for it.
        s.push_back({QString(), ptCount,
                     QStringLiteral("DELETE FROM SYS_VAR WHERE V_INTEGER = :VAR_DBID AND "
                                    "S_PARAM = 'PACKAGEIMPORTED';")});
        s.push_back({QStringLiteral("Local Config Object"), ptCount,
                     QStringLiteral("DELETE FROM CFG_LOCAL WHERE OBJ_DBID = :VAR_DBID;")});
        return s;
    }();
    return steps;
}

// For example, DBID 42 gives "dp42".
QString ProposedDeletePackageLogFileName(quint32 ADBId) {
    return QStringLiteral("dp%1").arg(ADBId);
}

// Analyze logs this when asked to treat the open database's own DBID as a package.
QString OwnDataBaseDeletionText(quint32 ADBId) {
    return QStringLiteral("Ошибка: DBID %1 - DBID открытой БД: ее собственные данные не могут "
                          "быть удалены как пакет данных;")
        .arg(ADBId);
}

TKVPackageDeleter::TKVPackageDeleter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor)
    : FDataModule(ADataModule), FMonitor(AMonitor) {}

// FDeleting chooses the report. During a deletion, the report names the main transaction and says
// the database is unchanged; during a plain analysis, it says only that the analysis stopped.
void TKVPackageDeleter::LogStopped() {
    FMonitor.AddLogMsg(FDeleting ? JobStopReport(QStringLiteral("удаление пакета данных"),
                                                 QStringLiteral("база данных не изменена"),
                                                 {&FDataModule.MainIBTransaction})
                                 : JobStoppedText(QStringLiteral("анализ пакета данных")));
    FStopped = true;
}

// FDeleting is cleared so that a stop here is reported as a stopped analysis, not a stopped
// deletion.
bool TKVPackageDeleter::AnalyzePackageData(quint32 ADBId) {
    FDeleting = false;
    return Analyze(ADBId);
}

// Returns false with no log line when no database is connected or ADBId is 0. The result is true
// only when the transaction ran to the end and no check returned a row.
bool TKVPackageDeleter::Analyze(quint32 ADBId) {
    FStopped = false;
    if (!FDataModule.DBConnected() || ADBId == 0)
        return false;
    if (ADBId == FDataModule.CurrentDBId()) {
        FMonitor.AddLogMsg(OwnDataBaseDeletionText(ADBId));
        return false;
    }
    const std::vector<TKVPackageUseCheck>& checks = PackageUseChecks();
    // The progress bar has one step per check, so it reaches its maximum after the last query.
    FMonitor.InitProgress(0, static_cast<int>(checks.size()));
    FMonitor.AddLogMsg(QStringLiteral("Анализ пакета данных %1...").arg(ADBId));
    bool clean = true;
    bool done = false;
    try {
        // done stays false when the transaction fails or a stop is thrown out of it.
        done = RunInTransaction(FDataModule.MainIBTransaction, epShowError, [&] {
            TIBDatabase* db = &FDataModule.MainIBDatabase;
            TIBQuery query(db, &FDataModule.MainIBTransaction);
            QString group;
            int position = 0;
            for (const TKVPackageUseCheck& check : checks) {
                // Consecutive checks with one group share one label. For example, the three
                // element type checks set the label only once.
                if (check.Group != group) {
                    group = check.Group;
                    FMonitor.SetStepLabel(
                        QStringLiteral("Анализ объектов \" %1 \" пакета обновления...").arg(group));
                }
                query.SetSQL(check.SQL);
                query.ParamByName("VAR_DBID").SetAsKey(ADBId);
                // The query opens as a long step, so the user can stop a slow query.
                RunLongStep([&query] { query.Open(); }, {db});
                TIBField& user = query.FieldByName("USERNAME");
                TIBField& used = query.FieldByName("USEDNAME");
                // Each returned row is one problem line. ContinueJob after each row lets a stop
                // land in the middle of a long listing.
                for (; !query.Eof(); query.Next()) {
                    FMonitor.AddLogMsg(
                        QStringLiteral(
                            "Проблема: %1 \" %2 \" использует %3 \" %4 \" пакета данных;")
                            .arg(check.UserKind, user.AsString(), check.UsedKind, used.AsString()));
                    clean = false;
                    ContinueJob();
                }
                query.Close();
                FMonitor.SetProgressPosition(++position);
                ContinueJob();
            }
        });
    } catch (const EJobStopped&) {
        LogStopped();
    }
    // The verdict is logged only when every check ran.
    if (done)
        FMonitor.AddLogMsg(clean ? QStringLiteral("Пакет данных может быть удален;")
                                 : QStringLiteral("Удаление пакета данных невозможно;"));
    // The label and the progress bar are reset however the analysis ended.
    FMonitor.SetStepLabel(QString());
    FMonitor.InitProgress(0, 0);
    return done && clean;
}

// Reads all of the package's classes into memory first, then deletes them one statement each. The
// result is the sum of the rows affected.
int TKVPackageDeleter::DeleteClasses(quint32 ADBId) {
    const TKVPackageTableDesc& desc = PackageTableDesc(ptClass);
    std::vector<TKVPackageRow> rows;
    {
        // The select lives in its own block, so it is gone before the deletions begin.
        TIBQuery select(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
        select.SetSQL(desc.SelectSQL(QStringLiteral("WHERE DBID = :VAR_DBID;")));
        select.ParamByName("VAR_DBID").SetAsKey(ADBId);
        select.Open();
        const TKVPackageRowReader reader(desc, select);
        for (; !select.Eof(); select.Next()) {
            rows.emplace_back();
            reader.Read(rows.back());
        }
    }
    // Children before their parents: the reverse of the order in which an import writes them.
    rows = ClassesParentsFirst(std::move(rows));
    TIBQuery remove(&FDataModule.MainIBDatabase, &FDataModule.MainIBTransaction);
    remove.SetSQL(ItemKind(itClass).DeleteSQL());
    int count = 0;
    // ClassesParentsFirst puts parents first, so walking the list backwards deletes each child
    // before its parent. For example, with A as the parent of B, the sorted list is A, B and the
    // deletions go B, then A.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        remove.ParamByName("VAR_DBID").SetAsKey(ADBId);
        // Each delete is keyed by the package DBID and the row's value in the id column.
        remove.ParamByName("VAR_ID").SetAsKey((*it)[TKVPackageTableDesc::IdColumn].Key());
        remove.ExecSQL();
        count += remove.RowsAffected();
        ContinueJob();
    }
    return count;
}

// FDeleting is set before the analysis, so a stop during the analysis is reported as a stopped
// deletion with the database unchanged. Nothing is deleted unless the analysis found no uses.
bool TKVPackageDeleter::DeletePackageData(quint32 ADBId) {
    FDeleting = true;
    if (!Analyze(ADBId))
        return false;
    const std::vector<TKVPackageDeleteStep>& steps = PackageDeleteSteps();
    FMonitor.AddLogMsg(QStringLiteral("Удаление пакета данных %1...").arg(ADBId));
    FMonitor.InitProgress(0, static_cast<int>(steps.size()));
    bool done = false;
    try {
        // Without an undo log: the rows deleted are many, and a stop's rollback ends at once.
        TIBTransactionScope scope(FDataModule.MainIBTransaction, iulNone);
        TIBDatabase* db = &FDataModule.MainIBDatabase;
        TIBQuery query(db, &FDataModule.MainIBTransaction);
        for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
            const TKVPackageDeleteStep& step = steps[static_cast<size_t>(i)];
            if (!step.Kind.isEmpty())
                FMonitor.SetStepLabel(
                    QStringLiteral("Удаление объектов \" %1 \" пакета обновления...")
                        .arg(step.Kind));
            // The hook, when one is set, gets the step's index before the step runs.
            if (FDeleteStepHook)
                FDeleteStepHook(i);
            int count = 0;
            // Classes cannot go in one statement because of their parent links, so DeleteClasses
            // removes them one by one.
            if (step.Table == ptClass) {
                // A statement per class, each of which may wait on the disk: beside the windows.
                RunStepsBesideWindows([&] { count = DeleteClasses(ADBId); }, {db});
            } else {
                // A ptCount step carries its own SQL; a table step uses its table's DeleteSQL.
                query.SetSQL(step.Table == ptCount ? step.SQL
                                                   : PackageTableDesc(step.Table).DeleteSQL());
                query.ParamByName("VAR_DBID").SetAsKey(ADBId);
                RunLongStep([&query] { query.ExecSQL(); }, {db});
                count = query.RowsAffected();
            }
            // Only steps with a kind log a count. The SYS_VAR step stays silent.
            if (!step.Kind.isEmpty())
                FMonitor.AddLogMsg(
                    QStringLiteral("Объектов \" %1 \" удалено: %2;").arg(step.Kind).arg(count));
            // Progress counts finished steps, from 1 up to the number of steps.
            FMonitor.SetProgressPosition(i + 1);
            ContinueJob();
        }
        // The commit cannot be stopped: once under way it goes through, and the package is
        // gone. It runs beside the windows, "Прервать" disabled.
        scope.Commit();
        done = true;
    } catch (const Exception& e) {
        ReportTransactionError(e, epShowError, {});
    } catch (const EJobStopped&) {
        LogStopped();
    }
    // These run only after the commit, so the data module and listeners change only once the rows
    // are really gone.
    if (done) {
        // The record of the import leaves the data module once the database no longer has it.
        FDataModule.DataBase().DeletePackageImported(ADBId);
        FMonitor.AddLogMsg(QStringLiteral("Пакет данных удален;"));
        NotifyPackageDataChanged();
    }
    // The label and the progress bar are reset on every way out, including a failure or a stop.
    FMonitor.SetStepLabel(QString());
    FMonitor.InitProgress(0, 0);
    return done;
}
