// A package imported again once all its rows are present, through the import dialog as the
// user runs it: a package of 100,000 element types with 1,000,000 parameter values (and 200
// classes, 300 cases, 100 makers). The import writes a log line for every row it finds present,
// and the dialog keeps every line.
//
//   bench_reimport [DATA_FOLDER]
//   bench_reimport --import TARGET PACKAGE   (one import through the dialog in a process of its
//                                             own; prints its seconds, the peak resident bytes
//                                             of the process and the lines of the log)
//
// Each of 9 pairs imports the package into a fresh empty database (the first import) and then
// once more into the same database (every row present), each in a process of its own.
// Prints the times and, with the load average the pairs ran at:
//   ratio reimport-time: X     the second import's time / the first's (median of the pairs)
//   ratio reimport-memory: X   the peak resident size of the second import's process, in MB
//                              (median of the pairs)

#include "bench/BenchCommon.h"
#include "bench/PackageBench.h"
#include "exchange/frmImport.h"
#include "platform/sys/SysDrive.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace {

// The package of the large catalogue, exported once into the data folder.
QString EnsurePackage(const QString& AFolder, const TCatalogueSize& ASize) {
    const QString package =
        QDir(AFolder).filePath(QStringLiteral("bench-%1.pkg.fdb").arg(ASize.ElementTypes));
    if (QFileInfo::exists(package))
        return package;
    const QTemporaryDir work = NewWorkFolder(AFolder, QStringLiteral("reimport"));
    TdmMain module(work.path());
    TQuietMonitor monitor;
    Connect(module, FreshCopy(EnsureSource(AFolder, ASize), work, QStringLiteral("source.fdb")));
    const QString part = package + QStringLiteral(".part");
    QFile::remove(part);
    Check(ExportCatalogue(module, part, monitor), monitor, "export");
    int error = 0;
    module.DataBaseDisconnect(error);
    QFile::rename(part, package);
    return package;
}

// One import through the dialog, the log shown at its end.
int RunImport(const QString& ATarget, const QString& APackage) {
    QTemporaryDir work;
    SysTestSeams::SetDriveType(work.path(), dtFixed);
    TdmMain module(work.path());
    Connect(module, ATarget);
    TfrmImport dialog;
    dialog.show();
    QApplication::processEvents();
    dialog.SetCurrentPackageFile(APackage);
    bool ok = false;
    const double seconds = Seconds([&] {
        ok = dialog.ImportData(false);
        QApplication::processEvents();
    });
    std::printf("%.3f %lld %lld\n", seconds, static_cast<long long>(PeakResidentBytes()),
                static_cast<long long>(dialog.LogLineCount()));
    int error = 0;
    module.DataBaseDisconnect(error);
    return ok ? 0 : 1;
}

struct TImportFigures {
    double Seconds = 0;
    double PeakBytes = 0;
    qint64 Lines = 0;
};

TImportFigures ChildImport(const QString& ATarget, const QString& APackage) {
    const QList<QByteArray> values =
        RunThisProgram({QStringLiteral("--import"), ATarget, APackage}).split(' ');
    if (values.size() != 3)
        throw Exception(QStringLiteral("the import run failed"));
    return {values[0].toDouble(), values[1].toDouble(), values[2].toLongLong()};
}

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
        const TImportFigures a = ChildImport(target, package);
        const TImportFigures b = ChildImport(target, package);
        std::printf("%4d  %8.2f  %8.2f  %14.1f  %14.1f\n", pair + 1, a.Seconds, b.Seconds,
                    a.PeakBytes / 1048576, b.PeakBytes / 1048576);
        std::fflush(stdout);
        first.push_back(a.Seconds);
        again.push_back(b.Seconds);
        ratios.push_back(b.Seconds / a.Seconds);
        peaks.push_back(b.PeakBytes / 1048576);
        lines = b.Lines;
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
    return RunPackageBenchMain(argc, argv, [](const QStringList& AArgs) {
        if (AArgs.size() == 3 && AArgs[0] == QLatin1String("--import"))
            return RunImport(AArgs[1], AArgs[2]);
        return Run(BenchDataFolder(AArgs));
    });
}
