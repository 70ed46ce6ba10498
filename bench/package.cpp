// Package export and import of a large catalogue: 30,000 element types with 300,000
// parameter values (and 200 classes, 300 cases, 100 makers), each against the bare copy of the
// same rows through the client library (the rows of each table fetched from the file read and
// written into the file written by a prepared INSERT, one transaction on each file); and the
// import of a package of a tenth of that size, to see that the import's cost grows linearly.
// The imports run through the import dialog as the user runs them; their time includes the copy
// of the package and its check by a helper process.
//
//   bench_package [DATA_FOLDER]
//   bench_package --import TARGET PACKAGE   (one import through the dialog in a process of its
//                                            own; the benchmark runs itself so for the first
//                                            import after the program starts)
//
// Each of 9 rounds runs, in turn, the bare copy of the package into an empty database, the
// import of the large package in a process of its own (the first import after the program
// starts, so its time includes what the engine loads once in a process, such as the character
// set: about a second), the import of the small one in this process, the bare copy of the
// catalogue into an empty package and the export of the large catalogue, each into a fresh
// file. A round takes some two minutes at a load average of 15 on 8 cores.
// Prints the times and last four lines, with the load average the rounds ran at:
//   ratio package-import: X   rows per second of the import / of the bare copy
//   ratio package-export: X   rows per second of the export / of the bare copy
//   ratio package-growth: X   import time per row at 30,000 element types / at 3,000
//   each the median of the rounds' ratios;
//   ratio import-longest-wait: X   the longest time in seconds the program left an event
//                             unanswered during the first import of a process, the worst of the
//                             rounds (TEventProbe)

#include "bench/BenchCommon.h"
#include "bench/PackageBench.h"
#include "core/udmMain.h"
#include "exchange/KVPackageTables.h"
#include "platform/ib/IBQuery.h"
#include "schema/MainSchema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char* argv[]) {
    return RunPackageBenchMain(argc, argv, [](const QStringList& AArgs) {
        const QString folder = BenchDataFolder(AArgs);
        const QTemporaryDir work = NewWorkFolder(folder, QStringLiteral("package"));
        // A catalogue of 30,000 element types keeps the nine rounds within 20 minutes on a busy
        // machine (at 100,000 a round takes some five minutes there).
        const TCatalogueSize large{30000};
        const TCatalogueSize small{3000};
        const QString source = EnsureSource(folder, large);
        const QString sourceSmall = EnsureSource(folder, small);
        const QString empty = EnsureEmpty(folder);

        TdmMain module(work.path());
        TQuietMonitor monitor;
        // The packages the imports read, exported once.
        const QString package = work.filePath(QStringLiteral("large.pkg.fdb"));
        const QString packageSmall = work.filePath(QStringLiteral("small.pkg.fdb"));
        Connect(module, FreshCopy(sourceSmall, work, QStringLiteral("source.fdb")));
        Check(ExportCatalogue(module, packageSmall, monitor), monitor, "export");
        Connect(module, FreshCopy(source, work, QStringLiteral("source.fdb")));
        Check(ExportCatalogue(module, package, monitor), monitor, "export");

        const QString emptyPackage = EnsureEmptyPackage(folder);
        std::vector<double> importRatios, exportRatios, growthRatios, longestWaits;
        std::printf("round  copy-in(s)  import(s)  longest-wait(s)  import-small(s)  copy-out(s)  "
                    "export(s)\n");
        for (int round = 0; round < KRounds; ++round) {
            SampleLoad();
            int error = 0;
            module.DataBaseDisconnect(error);
            const QString plainFile = FreshCopy(empty, work, QStringLiteral("plain.fdb"));
            qint64 copied = 0;
            const double copyIn =
                Seconds([&] { copied = CopyCatalogueBare(package, plainFile, true); });
            if (copied != large.Rows())
                throw Exception(QStringLiteral("the bare copy wrote %1 rows").arg(copied));

            // The first import after the program starts: the engine loads what it needs for the
            // first time there.
            const TProcessImport imported =
                ImportInOwnProcess(FreshCopy(empty, work, QStringLiteral("target.fdb")), package);
            const double import = imported.Seconds;
            Connect(module, FreshCopy(empty, work, QStringLiteral("target.fdb")));
            const double importSmall = ImportThroughDialog(packageSmall).Seconds;

            module.DataBaseDisconnect(error);
            const QString sourceCopy = FreshCopy(source, work, QStringLiteral("source.fdb"));
            const QString plainPackage =
                FreshCopy(emptyPackage, work, QStringLiteral("plain.pkg.fdb"));
            const double copyOut =
                Seconds([&] { copied = CopyCatalogueBare(sourceCopy, plainPackage, false); });
            if (copied != large.Rows())
                throw Exception(QStringLiteral("the bare copy wrote %1 rows").arg(copied));

            Connect(module, FreshCopy(source, work, QStringLiteral("source.fdb")));
            const QString exported = work.filePath(QStringLiteral("exported.fdb"));
            QFile::remove(exported);
            const double exportTime = Seconds(
                [&] { Check(ExportCatalogue(module, exported, monitor), monitor, "export"); });

            std::printf("%5d  %10.2f  %9.2f  %15.3f  %15.2f  %11.2f  %9.2f\n", round + 1, copyIn,
                        import, imported.LongestWait, importSmall, copyOut, exportTime);
            std::fflush(stdout);
            importRatios.push_back(copyIn / import);
            exportRatios.push_back(copyOut / exportTime);
            growthRatios.push_back((import / double(large.Rows())) /
                                   (importSmall / double(small.Rows())));
            longestWaits.push_back(imported.LongestWait);
        }
        int error = 0;
        module.DataBaseDisconnect(error);
        std::printf("rows: %lld (large), %lld (small)\n", static_cast<long long>(large.Rows()),
                    static_cast<long long>(small.Rows()));
        PrintRatio("package-import", Median(importRatios));
        PrintRatio("package-export", Median(exportRatios));
        PrintRatio("package-growth", Median(growthRatios));
        PrintRatio("import-longest-wait", Largest(longestWaits));
        return 0;
    });
}
