// The unit list window, opened as the user opens it: through the main window's command, on
// databases of 10,000 and 100,000 units, the work timed from the request to the painted list.
// Each pair first fetches the same rows as a bare fetch of the list's statement through the
// client library (the anchor), then opens a fresh window, clicks a column whose texts lie in random
// order (the first sort of the fresh list), applies a filter to the sorted list and clears it, and
// closes the window. The two sizes alternate pair by pair.
//
//   bench_frame [DATA_FOLDER]
//   bench_frame --peak N [DATA_FOLDER]   (opens the window on N units and prints its peak
//                                         memory; the benchmark runs itself so for the memory
//                                         figure)
//
// Prints per goal a line "ratio NAME: X", the median of the paired ratios:
//   window-open       open / fetch at 100,000 rows (the 10,000-row figure printed beside it)
//   sort-first-click  first click on a column of the fresh list / fetch
//   filter-sorted     the filter applied to the sorted list, or cleared, the larger / fetch
//   per-row-growth    per-row time at 100,000 over that at 10,000, the largest of open, filter
//                     and sort
//   bytes-per-row     peak memory with the 100,000-row window less that with the 10,000-row one,
//                     per row
//   unit-list-open-longest-wait  the longest time in seconds the program leaves an event
//                     unanswered while the window opens on 1,000,000 units (TEventProbe), each
//                     open paired with a bare fetch of the same rows

#include "bench/BareClient.h"
#include "bench/BenchCommon.h"
#include "bench/BenchWindow.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/MemoryAllocator.h"
#include "platform/sys/SysUtils.h"
#include "refbooks/KVReferenceBooks.h"
#include "refbooks/_frmUnit.h"
#include "refbooks/frmUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;
constexpr int kHuge = 1000000;
// The column of the default designations, whose texts the generator made in random order.
constexpr int kSortColumn = 1;
const QString kFilterText = QStringLiteral("измерения №12");

// The statement of the unit list.
const QByteArray kUnitsSQL =
    "SELECT TU1.DBID, TU1.ID, TU1.S_PREFIX, TU1.S_NAMEDEF, TU1.S_NAME, TU1.S_DESCRIPTION, "
    "TU1.V_FACTOR, TU1.C_TIMESTAMP, TU1.U_TIMESTAMP, TU1.R_TIMESTAMP FROM T_UNIT TU1";

// The rows of the unit list as a bare fetch of its statement through the client library.
size_t FetchUnits() {
    return BareClient::FetchCommitted(dmMain->MainIBDatabase, kUnitsSQL);
}

// The times of one size, pair by pair.
struct TSizeTimes {
    std::vector<double> Fetch, Open, Sort, Filter;
};

// One pair at the database that is open: the fetch, then the window's work.
void MeasurePair(TBenchMainWindow& AMain, int ARows, TSizeTimes& ATimes) {
    // The connection is new: one read first, so that neither side pays for filling the
    // engine's page cache.
    FetchUnits();
    size_t fetched = 0;
    ATimes.Fetch.push_back(TimeMilliseconds([&] { fetched = FetchUnits(); }));
    TfrmUnit* window = nullptr;
    ATimes.Open.push_back(
        TimeMilliseconds([&] { window = AMain.RunCommand<TfrmUnit>("mmiRB_Unit"); }));
    if (!window || window->BookFrame()->Model()->Count() != ARows ||
        fetched != static_cast<size_t>(ARows))
        throw Exception(QStringLiteral("the unit window did not show %1 rows").arg(ARows));
    T_frmUnit& frame = *window->BookFrame();
    ATimes.Sort.push_back(TimeMilliseconds([&] {
        frame.ListViewColumnClick(kSortColumn);
        TBenchMainWindow::Paint();
    }));
    const double apply = TimeMilliseconds([&] {
        frame.FilterEdit()->setText(kFilterText);
        frame.ApplyFilter();
        TBenchMainWindow::Paint();
    });
    const double clear = TimeMilliseconds([&] {
        frame.FilterEdit()->clear();
        frame.ApplyFilter();
        TBenchMainWindow::Paint();
    });
    if (frame.Model()->Count() != ARows)
        throw Exception(QStringLiteral("the cleared filter did not show every row"));
    ATimes.Filter.push_back(std::max(apply, clear));
    AMain.CloseWindows();
}

// Per-row time at the large size over that at the small one, pair by pair.
std::vector<double> Growth(const std::vector<double>& ALarge, const std::vector<double>& ASmall) {
    std::vector<double> ratios;
    for (size_t i = 0; i < ALarge.size() && i < ASmall.size(); ++i)
        ratios.push_back((ALarge[i] / kLarge) / (ASmall[i] / kSmall));
    return ratios;
}

// The peak memory of a process of this program that opens the window on ARows units.
qint64 ChildPeak(const QString& AFolder, int ARows) {
    return RunThisProgram({QStringLiteral("--peak"), QString::number(ARows), AFolder}).toLongLong();
}

int RunPeak(int ARows, const QString& AFolder) {
    const QString file = EnsureBenchUnitDataBase(AFolder, ARows);
    TBenchMainWindow main;
    main.Connect(file);
    TfrmUnit* window = main.RunCommand<TfrmUnit>("mmiRB_Unit");
    if (!window || window->BookFrame()->Model()->Count() != ARows)
        return 1;
    std::printf("%lld\n", static_cast<long long>(PeakResidentBytes()));
    main.Disconnect();
    return 0;
}

int Run(const QString& AFolder) {
    const QString files[2] = {EnsureBenchUnitDataBase(AFolder, kSmall),
                              EnsureBenchUnitDataBase(AFolder, kLarge)};
    TSizeTimes small, large;
    {
        TBenchMainWindow main;
        main.RunAtTwoSizes(files, small, large, [&](int ASize, TSizeTimes& ATimes) {
            MeasurePair(main, ASize == 0 ? kSmall : kLarge, ATimes);
        });
    }
    // The window answers while it opens on a million rows.
    std::vector<double> hugeFetch, hugeOpen, longestWaits;
    {
        const QString huge = EnsureBenchUnitDataBase(AFolder, kHuge);
        TBenchMainWindow main;
        for (int pair = 0; pair < kBenchPairs; ++pair) {
            SampleLoad();
            main.Connect(huge);
            FetchUnits();
            size_t fetched = 0;
            hugeFetch.push_back(TimeMilliseconds([&] { fetched = FetchUnits(); }));
            TfrmUnit* window = nullptr;
            TEventProbe probe;
            hugeOpen.push_back(
                TimeMilliseconds([&] { window = main.RunCommand<TfrmUnit>("mmiRB_Unit"); }));
            longestWaits.push_back(probe.Stop());
            if (!window || window->BookFrame()->Model()->Count() != kHuge ||
                fetched != static_cast<size_t>(kHuge))
                throw Exception(QStringLiteral("the unit window did not show %1 rows").arg(kHuge));
            main.Disconnect();
        }
    }

    std::vector<double> peakSmall, peakLarge, bytesPerRow;
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        peakSmall.push_back(static_cast<double>(ChildPeak(AFolder, kSmall)));
        peakLarge.push_back(static_cast<double>(ChildPeak(AFolder, kLarge)));
        bytesPerRow.push_back((peakLarge.back() - peakSmall.back()) / (kLarge - kSmall));
    }

    std::printf("unit list window, medians of %d pairs, ms:\n", kBenchPairs);
    std::printf("  rows     fetch     open   sort  filter\n");
    for (const auto& [rows, t] : {std::pair{kSmall, &small}, std::pair{kLarge, &large}})
        std::printf("  %6d  %7.1f  %7.1f  %6.1f  %6.1f\n", rows, Median(t->Fetch), Median(t->Open),
                    Median(t->Sort), Median(t->Filter));
    std::printf("  %7d  %7.1f  %7.1f  (longest wait %.3f s)\n", kHuge, Median(hugeFetch),
                Median(hugeOpen), Median(longestWaits));
    std::printf("  peak memory: %.1f MB at %d rows, %.1f MB at %d rows\n",
                Median(peakSmall) / 1048576, kSmall, Median(peakLarge) / 1048576, kLarge);
    std::printf("  window-open at %d rows: %.3f\n", kSmall,
                Median(PairRatios(small.Open, small.Fetch)));
    const double openGrowth = Median(Growth(large.Open, small.Open));
    const double sortGrowth = Median(Growth(large.Sort, small.Sort));
    const double filterGrowth = Median(Growth(large.Filter, small.Filter));
    std::printf("  per-row growth: open %.3f, sort %.3f, filter %.3f\n", openGrowth, sortGrowth,
                filterGrowth);
    PrintRatio("window-open", Median(PairRatios(large.Open, large.Fetch)));
    PrintRatio("sort-first-click", Median(PairRatios(large.Sort, large.Fetch)));
    PrintRatio("filter-sorted", Median(PairRatios(large.Filter, large.Fetch)));
    PrintRatio("per-row-growth", std::max({openGrowth, sortGrowth, filterGrowth}));
    PrintRatio("bytes-per-row", Median(bytesPerRow));
    PrintRatio("unit-list-open-longest-wait", Median(longestWaits));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The allocator set up as the program sets it up.
    SetUpMemoryAllocator();
    UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    // The windows the main window's commands open, as the program registers them.
    RegisterReferenceBookWindows();
    QStringList args = app.arguments().mid(1);
    const int peakRows = TakeIntOption(args, "--peak");
    return RunBench([&] {
        return peakRows > 0 ? RunPeak(peakRows, BenchDataFolder(args)) : Run(BenchDataFolder(args));
    });
}
