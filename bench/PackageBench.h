#pragma once

// What the package benchmarks share: their main, a catalogue of element types with their classes,
// cases, makers and parameter values, written by plain prepared inserts; the databases made from
// it once into the data folder; the work folder of a run and fresh copies of the databases in it
// for each round; and small timing helpers.

#include "bench/BenchCommon.h"
#include "core/udmMain.h"
#include "exchange/KVExchangeMonitor.h"
#include "exchange/KVPackageTables.h"
#include "platform/ib/IBDatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <vector>

// The main of a package benchmark. A run of this program as the package check of an import (a
// copy of the program checks each package first) does that alone; any other starts the
// application on the offscreen platform. With the arguments "--import TARGET PACKAGE" it runs
// one import in a process of its own (ImportInOwnProcess); otherwise ARun with the arguments
// after the program's name. An exception raised is reported (RunBench). Returns the exit code
// for main.
int RunPackageBenchMain(int argc, char* argv[],
                        const std::function<int(const QStringList& AArgs)>& ARun);

constexpr quint32 KSourceDBId = 1011;
constexpr quint32 KTargetDBId = 1012;
constexpr int KClasses = 200;
constexpr int KCases = 300;
constexpr int KMakers = 100;
constexpr int KParamsPerType = 10;
constexpr int KRounds = 9;

class TfrmExport;
class TfrmImportPrice;
class TXlsSheet;

class TQuietMonitor : public TKVExchangeMonitor {
public:
    void AddLogMsg(const QString& AMsg) override { Lines << AMsg; }
    QStringList Lines;
};

struct TCatalogueSize {
    int ElementTypes;
    int Count(TKVPackageTable ATable) const {
        switch (ATable) {
        case ptClass:
            return KClasses;
        case ptCase:
            return KCases;
        case ptMaker:
            return KMakers;
        case ptElementType:
            return ElementTypes;
        case ptParam:
            return ElementTypes * KParamsPerType;
        default:
            return 0;
        }
    }
    qint64 Rows() const {
        qint64 rows = 0;
        for (const TKVPackageTable t : KVPackageDataTables)
            rows += Count(t);
        return rows;
    }
};

// Inserts the catalogue's rows (all of DBID KSourceDBId) into the open database in one
// transaction with one prepared statement per table.
void InsertCatalogue(TIBDatabase& ADataBase, const TCatalogueSize& ASize);
// The database of DBID KSourceDBId that holds the catalogue, made once into AFolder.
QString EnsureSource(const QString& AFolder, const TCatalogueSize& ASize);
// An empty database of DBID KTargetDBId, made once into AFolder.
QString EnsureEmpty(const QString& AFolder);
// A database of DBID KTargetDBId into which the catalogue of KSourceDBId has been imported:
// the catalogue's rows and the record of the imported package; made once into AFolder.
QString EnsureImported(const QString& AFolder, const TCatalogueSize& ASize);
// The package of the catalogue of ASize, exported once into AFolder.
QString EnsurePackage(const QString& AFolder, const TCatalogueSize& ASize);
// An empty package file (the package's tables and no rows), made once into AFolder.
QString EnsureEmptyPackage(const QString& AFolder);
// The anchors of the package goals, bare through the client library: every row of the nine
// data tables of ASource copied into ATarget, a prepared INSERT per table whose parameters
// are the columns of a SELECT on ASource (the output message of the one is the input message
// of the other), each database in one transaction. With AReplTimestamp the inserts write
// R_TIMESTAMP too (rows into a main database). Returns the rows copied.
qint64 CopyCatalogueBare(const QString& ASource, const QString& ATarget, bool AReplTimestamp);
// Every row of the nine data tables of the open database ADataBase (a main database or a
// package), read as a bare fetch through the client library; returns the rows.
qint64 FetchCatalogueBare(TIBDatabase& ADataBase);
// Exports every class of the catalogue (and what goes with them) from the open database into
// the package AFile, as the export dialog does.
bool ExportCatalogue(TdmMain& AModule, const QString& AFile, TQuietMonitor& AMonitor);

// What an import through the import dialog took.
struct TDialogImport {
    double Seconds = 0;
    double LongestWait = 0; // the longest the program left an event unanswered (TEventProbe)
    qint64 LogLines = 0;
};
// Imports APackage into the database the data module holds through the import dialog, as the
// user runs it (the dialog shown, its run timed to the log painted); raises an exception when
// the import fails.
TDialogImport ImportThroughDialog(const QString& APackage);
// What an import through the import dialog in a process of its own took: the figures of the
// dialog's run and the peak resident bytes of the process.
struct TProcessImport : TDialogImport {
    double PeakBytes = 0;
};
// Imports APackage into the database ATarget through the import dialog in a process of this
// program of its own, as the first import after the program starts: the data module connects
// ATarget as the program does, then the dialog runs with the event probe on. Raises an exception
// when the import fails.
TProcessImport ImportInOwnProcess(const QString& ATarget, const QString& APackage);
// The work folder of one run in the data folder AFolder (made when absent), named
// APrefix-XXXXXX and taken for a folder on a fixed drive, as an import wants its files; it goes
// with the run.
QTemporaryDir NewWorkFolder(const QString& AFolder, const QString& APrefix);
// A fresh copy of AFile as AName in the work folder.
QString FreshCopy(const QString& AFile, const QTemporaryDir& AWork, const QString& AName);
// Connects the data module to AFile (disconnecting first).
void Connect(TdmMain& AModule, const QString& AFile);
double Seconds(const std::function<void()>& AWork);
// Raises an exception with the monitor's log when AOk is false.
void Check(bool AOk, const TQuietMonitor& AMonitor, const char* AWhat);
// Runs ASQL on the database the data module holds and commits.
void Exec(TdmMain& AModule, const QString& ASQL);
// Every element type's name, read once as a bare fetch through the client library; returns the
// rows.
qsizetype ScanNames(TdmMain& AModule);

// Lists every class of the catalogue in the export dialog and chooses AFile (which must not
// exist) as the package to write, as the user does before the export.
void PrepareExportDialog(TfrmExport& ADialog, const QString& AFile);

// The supplier the price lists are imported for.
constexpr quint32 KSupplierId = 1;
// Adds the supplier KSupplierId to the database the data module holds.
void AddSupplier(TdmMain& AModule);
// Fills ASheet with a price list of ARows rows spread over the AElementTypes element types of the
// catalogue, each name written as users write it (lower case), a price in the regional format and
// a note on every other row.
void FillPriceSheet(TXlsSheet& ASheet, int AElementTypes, int ARows);
// Puts such a price list into the price import dialog's grid and chooses the supplier, as the
// user does before the import.
void PreparePriceDialog(TfrmImportPrice& ADialog, int AElementTypes, int ARows);
