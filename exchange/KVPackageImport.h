#pragma once

// The import of a data package into the open database, or its test run, which takes the same
// decisions and logs the same lines but writes nothing.
//
// The run checks that the file is a package of the supported structure with a usable header,
// that the packages and system updates it was built on are present in the open database, and
// then merges the nine tables in dependency order, each row by the row rule: refused (a row of
// the open database's own DBID that its generator never issued), inserted when absent, updated
// when newer in the package, reported as present otherwise; references between the tables are
// verified in between, and a table whose tables it depends on failed is skipped.
//
// The whole data phase runs in one transaction of the open database: it is committed, with the
// record of the imported package, only when the phase wrote no error line; otherwise it is
// rolled back and the open database is exactly as before. So is it when the user stops the run
// (the run is a long job, shell/KVLongJob.h): its log says so. Classes are merged parents first.
// Each package table is read in one forward pass.
//
// The package is read from a copy checked by a helper process first (TKVPackageCopy): a damaged
// package is refused as a whole, and so is a package exported from the open database itself,
// whose rows are the database's own. A test run tells the truth about the real run: every value
// is checked against what the open database's column can hold before it is written (or, in a
// test run, would be), and a test run sees the rows it would have written as present.

#include "core/KVAuxLists.h"
#include "exchange/KVExchangeMonitor.h"
#include "exchange/KVPackageFile.h"
#include "exchange/KVPackageTables.h"

#include <QString>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class TdmMain;
class TIBQuery;

// The proposed name of an import's log for the day of ATime: "im532016" for 5 March 2016.
QString ProposedImportLogFileName(TDateTime ATime);

// What a column of the open database can hold, as its system tables describe it.
struct TKVColumnLimit {
    bool Known = false; // the table has the column
    int FieldType = 0;  // RDB$FIELD_TYPE: 7 SMALLINT, 8 INTEGER, 16 BIGINT, 10 FLOAT, 37 VARCHAR...
    int Scale = 0;      // 0, or negative for NUMERIC and DECIMAL
    int CharLength = 0; // characters of a text column
    bool NotNull = false;
};

// The limits of the columns of ADesc's table in the database of ATransaction (active), in the
// order of the description's columns.
std::vector<TKVColumnLimit> ReadColumnLimits(TIBTransaction& ATransaction,
                                             const TKVPackageTableDesc& ADesc);
// Why the value AValue, of a package column of type AType, cannot be stored in a column of
// ALimit ("текст из 40 символов длиннее 16 допустимых"); empty when it can. Only what the
// engine itself refuses counts: the digits a NUMERIC declares are not checked, its storage is.
QString ColumnValueProblem(const TKVColumnLimit& ALimit, TKVColumnType AType,
                           const TKVPackageValue& AValue);

// The refusals of a package as a whole.
QString OwnPackageRefusalText(quint32 ADBId);

class TKVPackageImporter {
public:
    TKVPackageImporter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor);
    ~TKVPackageImporter();

    // Imports AFileName (ATestImport: only goes through it). True when no error line was
    // written; false also when no database is open.
    bool ImportData(const QString& AFileName, bool ATestImport);
    // When the data phase of the last run started; 0 when none has.
    TDateTime ImportPackageTime() const { return FImportPackageTime; }
    // The text of a refusal of the whole package by the last run (the package is damaged, too
    // slow to read or could not be copied to be read, or it was exported from the open
    // database); empty when there was none.
    const QString& RefusalText() const { return FRefusalText; }
    // The user stopped the last run (EJobStopped): it wrote nothing.
    bool Stopped() const { return FStopped; }

    // A package row is newer than the stored one: its C_TIMESTAMP or U_TIMESTAMP is not NULL
    // and later than the stored value (a NULL stored value reads as 0).
    static bool IsPackageRowNewer(bool APackageCNotNull, bool APackageUNotNull, TDateTime ALocalC,
                                  TDateTime ALocalU, TDateTime APackageC, TDateTime APackageU);

    // Called at the start of every table step, inside its protected block, so that a test can
    // make a step fail.
    void SetTableStepHook(std::function<void(TKVPackageTable)> AHook) {
        FTableStepHook = std::move(AHook);
    }

private:
    bool ReadHeader();
    // A regular package of the open database's own DBID: logs the refusal.
    bool IsOwnPackage();
    bool CheckRelations();
    void ImportTables();
    void TableStep(TKVPackageTable ATable);
    void ReferenceStep(TKVPackageTable ATable);
    void WriteEndRecords();
    void ApplyEndRecordsToDataBase();
    void LogError(const QString& AMsg);
    void LogException(const Exception& AException);
    // Logs that the user stopped the run and that it changed nothing, which fails it, once the
    // rollbacks of ARolledBack that the stop made are over (JobStopReport).
    void LogStopped(std::initializer_list<TIBTransaction*> ARolledBack = {});
    bool Flag(TKVPackageTable ATable) const { return FFlags[static_cast<size_t>(ATable)]; }
    void SetFlag(TKVPackageTable ATable, bool AValue);

    TdmMain& FDataModule;
    TKVExchangeMonitor& FMonitor;
    std::function<void(TKVPackageTable)> FTableStepHook;
    TDateTime FImportPackageTime = 0;
    QString FRefusalText;

    // The state of one run.
    bool FTestImport = false;
    bool FResult = true;
    bool FStopped = false;
    TKVPackageHeader FHeader;
    TKVVirtualImportedList FVirtualList;
    std::array<bool, ptCount> FFlags{};
    int FTotal = 0;
    // The system-update versions the end records wrote, with their texts, for the data module
    // once the transaction is committed.
    std::vector<std::pair<quint32, QString>> FRecordedSysUpdates;
};
