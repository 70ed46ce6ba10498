// The database layer's cost over the client library's own, for the statements of three lists:
// every unit of a database of 100,000 units, every element type of one of 100,000 types (the
// element-type list's statement), and every stock record of one of 100,000 records (the stock
// list's statement): once read through the layer into row objects (the table's row reader, as
// the lists read them) and once as a bare fetch of the same statement through the client
// library's interfaces, in the same process and the same connection. The two alternate pair by
// pair.
//
// Beside it, and only as a whole process against a whole process: this program started to
// read the element types through the layer into row objects, against isql-fb started to print
// the same rows to /dev/null. Each includes its process's start, the engine's load and the
// attachment; isql-fb also formats and pads every row, so the figure says little about the
// layer itself.
//
//   bench_fetch [DATA_FOLDER]
//   bench_fetch --fetch FILE   (reads the element types once through the layer and ends)
//
// Prints the medians and per statement a line "ratio fetch-vs-raw-NAME: X", the median of the
// paired ratios layer / bare fetch, then "ratio fetch-vs-raw: X", the largest of them.

#include "bench/BareClient.h"
#include "bench/BenchCommon.h"
#include "core/KVElementAvail.h"
#include "core/KVElementType.h"
#include "core/KVRowReaders.h"
#include "core/KVUnit.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/MemoryAllocator.h"
#include "platform/sys/SysUtils.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The element-type list's statement over every type.
const char* const kSelect = kBenchElementTypeSelect;
const char* const kUnitSelect =
    "SELECT TU1.DBID, TU1.ID, TU1.S_PREFIX, TU1.S_NAMEDEF, TU1.S_NAME, TU1.S_DESCRIPTION, "
    "TU1.V_FACTOR, TU1.C_TIMESTAMP, TU1.U_TIMESTAMP, TU1.R_TIMESTAMP FROM T_UNIT TU1";

template <class TRow> size_t FetchThroughLayer(TIBDatabase& ADatabase, const char* ASQL) {
    TIBTransaction transaction(&ADatabase);
    TIBQuery query(&ADatabase, &transaction);
    TIBTransactionScope scope(transaction);
    query.SetSQL(QString::fromLatin1(ASQL));
    query.Open();
    std::vector<std::unique_ptr<TRow>> rows;
    while (!query.Eof()) {
        rows.push_back(NewRowFromQuery<TRow>(query));
        query.Next();
    }
    query.Close();
    scope.Commit();
    return rows.size();
}

struct TStatementFigure {
    const char* Name;
    size_t Rows;
    TPairedTimes Times;
};

// The layer against the bare fetch of ASQL on AFile, pair by pair.
template <class TRow> TStatementFigure Measure(const char* AName, const QString& AFile,
                                              const char* ASQL) {
    TIBDatabase database;
    database.SetDatabaseName(AFile);
    database.Open();
    size_t layerRows = 0, bareRows = 0;
    const auto layer = [&] {
        return TimeMilliseconds([&] { layerRows = FetchThroughLayer<TRow>(database, ASQL); });
    };
    const auto bare = [&] {
        return TimeMilliseconds(
            [&] { bareRows = BareClient::FetchCommitted(database, QByteArray(ASQL)); });
    };
    RunPairs(1, layer, bare); // warms the file cache and the code
    TStatementFigure figure{AName, 0, RunPairs(kBenchPairs, layer, bare)};
    database.Close();
    if (layerRows != bareRows || layerRows == 0)
        throw Exception(QStringLiteral("the two fetches read different rows"));
    figure.Rows = layerRows;
    return figure;
}

int FetchOnce(const QString& AFile) {
    TIBDatabase database;
    database.SetDatabaseName(AFile);
    database.Open();
    const size_t rows = FetchThroughLayer<TKVElementType>(database, kSelect);
    database.Close();
    return rows > 0 ? 0 : 1;
}

int Run(const QString& AFolder) {
    const QString file = EnsureBenchDataBase(AFolder);
    const std::vector<TStatementFigure> figures = {
        Measure<TKVUnit>("unit", EnsureBenchUnitDataBase(AFolder), kUnitSelect),
        Measure<TKVElementType>("element", file, kSelect),
        Measure<TKVElementAvail>("stock", EnsureBenchStockDataBase(AFolder, 100000),
                                 kBenchStockSelect)};

    // Whole processes: this program reading through the layer, isql-fb printing.
    QTemporaryFile script;
    if (!script.open())
        throw Exception(QStringLiteral("cannot write the isql script"));
    script.write("SET HEADING OFF;\n");
    script.write(kSelect);
    script.write(";\n");
    script.flush();
    const auto runProcess = [](const QString& AProgram, const QStringList& AArgs) {
        return TimeMilliseconds([&] {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(AProgram, AArgs);
            process.waitForFinished(-1);
            if (process.exitCode() != 0)
                throw Exception(AProgram + QStringLiteral(" failed"));
        });
    };
    const TPairedTimes processes = RunPairs(
        kBenchPairs,
        [&] {
            return runProcess(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--fetch"), file});
        },
        [&] {
            return runProcess(QStringLiteral("isql-fb"),
                              {QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                               QStringLiteral("-ch"), QStringLiteral("WIN1251"),
                               QStringLiteral("-q"), QStringLiteral("-i"), script.fileName(),
                               file});
        });

    std::printf("the lists' statements through the layer into row objects and as a bare fetch, "
                "medians of %d pairs, ms:\n",
                kBenchPairs);
    double largest = 0;
    for (const TStatementFigure& f : figures) {
        std::printf("  %-8s %7zu rows: layer %8.1f, bare fetch %8.1f\n", f.Name, f.Rows,
                    f.Times.MedianWork(), f.Times.MedianAnchor());
        largest = std::max(largest, f.Times.MedianRatio());
    }
    std::printf("  whole process against whole process (start, attach, read the element types): "
                "this program %.1f ms, isql-fb to /dev/null %.1f ms, ratio %.2f\n",
                processes.MedianWork(), processes.MedianAnchor(), processes.MedianRatio());
    for (const TStatementFigure& f : figures)
        PrintRatio(qPrintable(QStringLiteral("fetch-vs-raw-%1").arg(QLatin1String(f.Name))),
                   f.Times.MedianRatio());
    PrintRatio("fetch-vs-raw", largest);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The allocator set up as the program sets it up.
    SetUpMemoryAllocator();
    QCoreApplication app(argc, argv);
    return RunBench([&] {
        if (argc > 2 && QByteArray(argv[1]) == "--fetch")
            return FetchOnce(QString::fromLocal8Bit(argv[2]));
        return Run(BenchDataFolder(argc, argv));
    });
}
