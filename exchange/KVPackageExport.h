#pragma once

// The export of a data package: the classes the user chose, their ancestors of the open
// database's DBID, the open database's cases, makers and units, the base parameters of the
// chosen classes, their element types with parameter values, pins and analogs, written into a
// package file with its header. A run that fails in any step leaves no new package behind.

#include "core/KVAuxLists.h"
#include "exchange/KVExchangeMonitor.h"
#include "exchange/KVPackageTables.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class TdmMain;
class TIBQuery;

// The proposed names of a package file and of the export's log: "PackDB1011_05032016_0907"
// and "LogDB1011_05032016_0907" for DBID 1011 at 5 March 2016, 09:07.
QString ProposedPackageFileName(quint32 ADBId, const QDateTime& ATime);
QString ProposedExportLogFileName(quint32 ADBId, const QDateTime& ATime);

class TKVPackageExporter {
public:
    TKVPackageExporter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor);

    // Writes the package of the chosen classes (ASelection, item type itClass) as the file
    // AFileName; AExportDateTime goes into its header. The package is made under a temporary
    // name in the same folder and replaces a file of that name only when no step failed;
    // otherwise it is removed and a file of that name is as it was. A file the program holds
    // (the open database, its lock file) is never touched, and the temporary file is gone
    // whatever the outcome. True when no step failed; False without an open database. The
    // export is a long job (shell/KVLongJob.h): a stop of the user fails it as a failed step
    // does, and the log says that the user stopped it.
    bool ExportData(const QString& AFileName, const std::vector<TKVExportItemIndexData>& ASelection,
                    TDateTime AExportDateTime);
    // The user stopped the last export.
    bool Stopped() const { return FStopped; }

private:
    class TRowCopier;

    // Runs one data step in the transaction pair of the package and the open database (the
    // package committed first); an exception is logged and fails the export. True when the
    // step was committed.
    template <class TWork> bool RunStep(const QString& AObjectName, TWork&& AWork);
    struct TCopied {
        int Count = 0;   // rows the count query found
        int Written = 0; // rows copied into the package
    };
    // Counts the rows of ADesc's table that AWhere ("WHERE ...;", its parameters bound by
    // ABind) selects in the open database, logs ACountMsg of the count and, when there are
    // any, copies them into the package with the progress bar running to the count;
    // ARowCopied sees each row copied.
    TCopied CountAndCopyRows(const TKVPackageTableDesc& ADesc, const QString& AWhere,
                             const std::function<void(TIBQuery&)>& ABind,
                             const std::function<QString(int)>& ACountMsg,
                             const std::function<void(const TKVPackageRow&)>& ARowCopied = {});
    void ExportClasses(const std::vector<TKVExportItemIndexData>& ASelection);
    void ExportOwnRows(int ATable);
    void ExportBaseParams(const std::vector<TKVExportItemIndexData>& ASelection);
    // The keys of the element types written.
    std::vector<TKVExportItemIndexData>
    ExportElementTypes(const std::vector<TKVExportItemIndexData>& ASelection);
    void ExportElementTypeRows(int ATable,
                               const std::vector<TKVExportItemIndexData>& AElementTypes);
    void LogError(const Exception& AException);
    // Logs that the user stopped the export and that the package was not written, which fails
    // it, once the rollbacks that the stop made are over (JobStopReport).
    void LogStopped();

    TdmMain& FDataModule;
    TKVExchangeMonitor& FMonitor;
    bool FResult = true;
    QString FFileName;     // the target of the export that runs
    QString FTempFileName; // the temporary file the package is made as, until it is in place
    bool FStopped = false;
};
