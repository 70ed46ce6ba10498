// A package imported again once all its rows are present, through the import dialog as the
// user runs it: a package of 100,000 element types with 1,000,000 parameter values (and 200
// classes, 300 cases, 100 makers). The import writes a log line for every row it finds present,
// and the dialog keeps every line.
//
//   bench_reimport [DATA_FOLDER]
//   bench_reimport --import TARGET PACKAGE   (one import through the dialog in a process of its
//                                             own; prints its seconds, the longest wait, the
//                                             peak resident bytes of the process and the lines
//                                             of the log)
//
// Each of 9 pairs imports the package into a fresh empty database (the first import) and then
// once more into the same database (every row present), each in a process of its own.
// Prints the times and, with the load average the pairs ran at:
//   ratio reimport-time: X     the second import's time / the first's (median of the pairs)
//   ratio reimport-memory: X   the peak resident size of the second import's process, in MB
//                              (median of the pairs)

#include "bench/BenchCommon.h"
#include "bench/PackageBench.h"

#include <cstdio>
#include <vector>

namespace {

int Run(const QString& AFolder) {
    const TCatalogueSize size{100000};
    const QString package = EnsurePackage(AFolder, size);
    const QString empty = EnsureEmpty(AFolder);
    const QTemporaryDir work = NewWorkFolder(AFolder, QStringLiteral("reimport"));
    std::vector<double> first, again, ratios, peaks;
    qint64 lines = 0;
    std::printf("pair  first(s)  again(s)  first peak(MB)  again peak(MB)\n");
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        SampleLoad();
        const QString target = FreshCopy(empty, work, QStringLiteral("target.fdb"));
        const TProcessImport a = ImportInOwnProcess(target, package);
        const TProcessImport b = ImportInOwnProcess(target, package);
        std::printf("%4d  %8.2f  %8.2f  %14.1f  %14.1f\n", pair + 1, a.Seconds, b.Seconds,
                    a.PeakBytes / 1048576, b.PeakBytes / 1048576);
        std::fflush(stdout);
        first.push_back(a.Seconds);
        again.push_back(b.Seconds);
        ratios.push_back(b.Seconds / a.Seconds);
        peaks.push_back(b.PeakBytes / 1048576);
        lines = b.LogLines;
    }
    std::printf("rows: %lld; lines of the second import's log: %lld\n",
                static_cast<long long>(size.Rows()), static_cast<long long>(lines));
    std::printf("medians: first import %.2f s, again %.2f s\n", Median(first), Median(again));
    PrintRatio("reimport-time", Median(ratios));
    PrintRatio("reimport-memory", Median(peaks));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    return RunPackageBenchMain(
        argc, argv, [](const QStringList& AArgs) { return Run(BenchDataFolder(AArgs)); });
}
