// The package export of a large catalogue through the export dialog as the user runs it: every
// class of a catalogue of 90,000 element types with 900,000 parameter values (and 200 classes,
// 300 cases, 100 makers) into a new package file.
//
//   bench_export [DATA_FOLDER]
//
// Each of 9 pairs reads every row of the catalogue's tables as a bare fetch through the client
// library (the anchor), then exports through a fresh dialog with the event probe on.
// Prints the times and, with the load average the pairs ran at:
//   ratio export-longest-wait: X   the longest time in seconds the program left an event
//                                  unanswered during the export (TEventProbe), the worst of the
//                                  pairs

#include "bench/BenchCommon.h"
#include "bench/PackageBench.h"
#include "exchange/frmExport.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    return RunPackageBenchMain(argc, argv, [](const QStringList& AArgs) {
        const QString folder = BenchDataFolder(AArgs);
        const QTemporaryDir work = NewWorkFolder(folder, QStringLiteral("export"));
        const TCatalogueSize size{90000};
        TdmMain module(work.path());
        Connect(module, FreshCopy(EnsureSource(folder, size), work, QStringLiteral("source.fdb")));

        std::vector<double> fetches, exports, longestWaits;
        std::printf("pair  fetch(s)  export(s)  longest-wait(s)\n");
        for (int pair = 0; pair < kBenchPairs; ++pair) {
            SampleLoad();
            qint64 rows = 0;
            const double fetch = Seconds([&] { rows = FetchCatalogueBare(module.MainIBDatabase); });
            if (rows != size.Rows())
                throw Exception(QStringLiteral("the bare fetch read %1 rows").arg(rows));

            const QString package = work.filePath(QStringLiteral("exported.pkg.fdb"));
            QFile::remove(package);
            TfrmExport dialog;
            PrepareExportDialog(dialog, package);
            dialog.show();
            QApplication::processEvents();
            TEventProbe probe;
            bool ok = false;
            const double exportTime = Seconds([&] {
                ok = dialog.ExportData();
                QApplication::processEvents();
            });
            const double longest = probe.Stop();
            if (!ok)
                throw Exception(QStringLiteral("the export failed:\n%1")
                                    .arg(dialog.LogLines().mid(0, 50).join(QLatin1Char('\n'))));
            std::printf("%4d  %8.2f  %9.2f  %15.3f\n", pair + 1, fetch, exportTime, longest);
            std::fflush(stdout);
            fetches.push_back(fetch);
            exports.push_back(exportTime);
            longestWaits.push_back(longest);
        }
        int error = 0;
        module.DataBaseDisconnect(error);
        std::printf("rows: %lld; medians: fetch %.2f s, export %.2f s\n",
                    static_cast<long long>(size.Rows()), Median(fetches), Median(exports));
        PrintRatio("export-longest-wait", Largest(longestWaits));
        return 0;
    });
}
