// Times the stock window on 10,000 and on 100,000 stock records (every third of them reserved by
// project items, every fifth a free-named record): from the request (the opener of the list of
// all records) to the list painted in the workspace, against a bare fetch of the list's own
// statement through the client library; and the longest wait of the windows while it opens on
// 1,000,000 records.
//
//   bench_stock [DATA_FOLDER]
//   bench_stock --memory N [DATA_FOLDER]   (the resident bytes of the process before the window
//                                            of N records opens, with it open, and after it
//                                            closed and the program sat idle, in a process of
//                                            its own)
//
// Runs window and fetch in turn (A B A B ..., 9 pairs at each size) and prints per goal a line
// "ratio NAME: X" with the median of the paired ratios and the load average they ran at:
//   stock-list          window / bare fetch at 100,000 records;
//   stock-list-growth   window time per record at 100,000 / at 10,000 (pairs of the two sizes);
//   stock-list-bytes    resident bytes per record of the open window of 100,000 records;
//   stock-list-kept     the part of the resident memory that the window of 1,000,000 records
//                       added that is still resident after it closed and the program sat idle
//                       for a few seconds (the median of 3 runs);
//   list-open-longest-wait  the longest time in seconds the program leaves an event unanswered
//                       while the window opens on 1,000,000 records (TEventProbe), the worst of
//                       9 opens, each paired with a bare fetch of the same rows;
//   sort-1m-longest-wait  the longest wait of the windows from a click on the header
//                       "Наименование" of the open window of 1,000,000 records to the sorted list
//                       painted, the worst of 9 sorts;
//   filter-1m-longest-wait  the same from the first key of a filter typed into the filter field to
//                       the filtered list painted, and on through the reset of the filter to the
//                       whole list painted, the worst of 9 rounds;
//   sort-1m             the seconds of that sort over the seconds of a bare fetch of the same
//                       rows, the worst of 9 pairs (sort, fetch).

#include "bench/BareClient.h"
#include "bench/BenchCommon.h"
#include "bench/BenchWindow.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/MemoryAllocator.h"
#include "platform/sys/SysUtils.h"
#include "shell/ufrmMain.h"
#include "stock/_frmElementAvail.h"
#include "stock/frmElementAvail.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kHugeRecords = 1000000;

class TStockBench {
public:
    TStockBench(TfrmMain& AMain, QString AFile) : FMain(AMain), FFile(std::move(AFile)) {}

    // The window of all records opened and painted, then closed (not timed). ALongestWait (when
    // given) receives the longest wait of the windows while it opened (TEventProbe).
    double Window(double* ALongestWait = nullptr) {
        Connect();
        TfrmElementAvail* host = nullptr;
        std::optional<TEventProbe> probe;
        if (ALongestWait)
            probe.emplace();
        const double ms = TimeMilliseconds([&] {
            host = OpenRBElementAvail();
            QApplication::processEvents(); // the workspace paints the list
        });
        if (probe)
            *ALongestWait = probe->Stop();
        if (!host)
            throw Exception(QStringLiteral("no stock window"));
        FRows = host->BookFrame()->Model()->Count();
        FMain.CloseAllWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    }
    // The list's statement as a bare fetch through the client library.
    double Fetch() {
        Connect();
        return TimeMilliseconds([&] {
            if (BareClient::FetchCommitted(dmMain->MainIBDatabase, FetchSQL()) == 0)
                std::fprintf(stderr, "nothing fetched\n");
        });
    }
    // The resident bytes of the process before the window of all records opens, with it open,
    // and after it closed and the program sat idle long enough to give the memory back.
    struct TMemory {
        double Before = 0, Open = 0, Closed = 0;
    };
    TMemory WindowMemory() {
        Connect();
        TMemory memory;
        memory.Before = double(ResidentBytes());
        TfrmElementAvail* host = OpenRBElementAvail();
        QApplication::processEvents();
        memory.Open = double(ResidentBytes());
        FRows = host ? host->BookFrame()->Model()->Count() : 0;
        FMain.CloseAllWindow();
        TBenchMainWindow::Idle(3000);
        memory.Closed = double(ResidentBytes());
        return memory;
    }
    int Rows() const { return FRows; }

    // The window of all records, opened (not timed) for the sorts and filters, or nullptr.
    T_frmElementAvail* Open() {
        Connect();
        TfrmElementAvail* host = OpenRBElementAvail();
        QApplication::processEvents();
        FRows = host ? host->BookFrame()->Model()->Count() : 0;
        return host ? host->BookFrame() : nullptr;
    }
    // A click on the header of AColumn of the open window, to the sorted list painted; ALongestWait
    // receives the longest wait of the windows meanwhile.
    static double Sort(T_frmElementAvail& AFrame, int AColumn, double& ALongestWait) {
        TEventProbe probe;
        const double ms = TimeMilliseconds([&] {
            AFrame.ListViewColumnClick(AColumn);
            QApplication::processEvents();
        });
        ALongestWait = probe.Stop();
        return ms;
    }
    // A filter typed key by key into the filter field and applied with Enter, to the filtered
    // list painted, then reset to the whole list painted; ALongestWait receives the longest wait
    // of the windows meanwhile. Returns the rows the filter showed.
    static int Filter(T_frmElementAvail& AFrame, const QString& AText, double& ALongestWait) {
        TEventProbe probe;
        QLineEdit* edit = AFrame.FilterEdit();
        edit->setFocus();
        const auto key = [&](int AKey, const QString& AChar) {
            QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AChar);
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AChar);
            QApplication::sendEvent(edit, &release);
            QApplication::processEvents();
        };
        for (const QChar c : AText)
            key(Qt::Key_unknown, QString(c));
        key(Qt::Key_Return, QStringLiteral("\r"));
        const int shown = AFrame.Model()->Count();
        AFrame.FilterButton(2)->trigger();
        QApplication::processEvents();
        ALongestWait = probe.Stop();
        return shown;
    }
    void Close() {
        FMain.CloseAllWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    void Connect() {
        if (dmMain->DBConnected() && dmMain->CurrentDataBaseFileName() == FFile)
            return;
        int error = 0;
        if (dmMain->DBConnected())
            dmMain->DataBaseDisconnect(error);
        if (dmMain->DataBaseConnect(FFile, dmMain->CurrentUser(), error) != crOk)
            throw Exception(QStringLiteral("cannot open %1").arg(FFile));
        FMain.MainFormInit();
    }
    static QByteArray FetchSQL() { return kBenchStockSelect; }

    TfrmMain& FMain;
    QString FFile;
    int FRows = 0;
};

// A main window on a program folder of its own with a quiet start.
std::unique_ptr<TfrmMain> NewMainWindow(const QTemporaryDir& AProgramDir) {
    QFile settings(AProgramDir.filePath(QStringLiteral("Korvant.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("cannot write the settings"));
    settings.write("[WN]\nWN_102=1\n[Options]\nAutoLogin=0\nLogo=0\nLocalConfig=0\n");
    settings.close();
    auto main = std::make_unique<TfrmMain>(AProgramDir.path());
    main->resize(1000, 700);
    if (!qEnvironmentVariableIsSet("KV_HIDE"))
        main->show();
    return main;
}

// The memory run: prints the resident bytes before, with and after the window of ARecords
// records.
int RunMemory(const QString& AFolder, int ARecords) {
    QTemporaryDir programDir;
    const std::unique_ptr<TfrmMain> main = NewMainWindow(programDir);
    TStockBench bench(*main, EnsureBenchStockDataBase(AFolder, ARecords));
    const TStockBench::TMemory memory = bench.WindowMemory();
    if (bench.Rows() != ARecords)
        return 1;
    std::printf("%.0f %.0f %.0f\n", memory.Before, memory.Open, memory.Closed);
    int error = 0;
    dmMain->DataBaseDisconnect(error);
    return 0;
}

TStockBench::TMemory ChildMemory(const QString& AFolder, int ARecords) {
    const QList<QByteArray> values =
        RunThisProgram({QStringLiteral("--memory"), QString::number(ARecords), AFolder}).split(' ');
    if (values.size() != 3)
        throw Exception(QStringLiteral("the memory run failed"));
    return {values[0].toDouble(), values[1].toDouble(), values[2].toDouble()};
}

// The window against the bare fetch at 100,000 records, and at both sizes for the growth.
int Run(const QString& AFolder) {
    const QString smallFile = EnsureBenchStockDataBase(AFolder, 10000);
    const QString largeFile = EnsureBenchStockDataBase(AFolder, 100000);
    QTemporaryDir programDir;
    const std::unique_ptr<TfrmMain> mainWindow = NewMainWindow(programDir);
    TfrmMain& main = *mainWindow;

    TStockBench small(main, smallFile);
    TStockBench large(main, largeFile);
    small.Window(); // warm-up of both files and the code
    large.Window();
    large.Fetch();

    std::vector<double> listRatios;
    std::vector<double> growthRatios;
    std::vector<double> windows, fetches, smallWindows;
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        SampleLoad();
        const double window = large.Window();
        const double fetch = large.Fetch();
        listRatios.push_back(window / fetch);
        windows.push_back(window);
        fetches.push_back(fetch);
    }
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        SampleLoad();
        const double smallWindow = small.Window();
        const double largeWindow = large.Window();
        smallWindows.push_back(smallWindow);
        growthRatios.push_back((largeWindow / large.Rows()) / (smallWindow / small.Rows()));
    }
    std::printf("rows shown: %d and %d\n", small.Rows(), large.Rows());
    std::printf("stock window at %d: %.1f ms; bare fetch: %.1f ms; window at %d: %.1f ms\n",
                large.Rows(), Median(windows), Median(fetches), small.Rows(),
                Median(smallWindows));

    // The windows answer while the list opens on a million records.
    TStockBench huge(main, EnsureBenchStockDataBase(AFolder, kHugeRecords));
    huge.Fetch(); // the file into the cache

    // Sorts and filters of the open window of a million records, each sort paired with a bare
    // fetch of the same rows. Before each timed sort by "Наименование" the list is sorted by
    // another column (not timed), so that every timed sort starts from another order.
    constexpr int kNameColumn = 0;
    constexpr int kStorageColumn = 9;
    T_frmElementAvail* frame = huge.Open();
    if (!frame || huge.Rows() != kHugeRecords)
        throw Exception(QStringLiteral("the stock window showed %1 records").arg(huge.Rows()));
    std::vector<double> sortRatios, sortWaits, filterWaits;
    std::printf("pair  fetch(ms)  sort(ms)  sort-longest-wait(s)  filter-longest-wait(s)\n");
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        SampleLoad();
        double ignored = 0;
        TStockBench::Sort(*frame, kStorageColumn, ignored);
        const double fetch = huge.Fetch();
        double sortWait = 0;
        const double sort = TStockBench::Sort(*frame, kNameColumn, sortWait);
        if (frame->Model()->Count() != kHugeRecords || frame->SortedType() != kNameColumn + 1)
            throw Exception(QStringLiteral("the sort by name did not finish"));
        double filterWait = 0;
        const int filtered = TStockBench::Filter(*frame, QStringLiteral("КТ1"), filterWait);
        if (filtered <= 0 || filtered >= kHugeRecords ||
            frame->Model()->Count() != kHugeRecords)
            throw Exception(QStringLiteral("the filter showed %1 records").arg(filtered));
        sortRatios.push_back(sort / fetch);
        sortWaits.push_back(sortWait);
        filterWaits.push_back(filterWait);
        std::printf("%4d  %9.0f  %8.0f  %20.3f  %22.3f\n", pair + 1, fetch, sort, sortWait,
                    filterWait);
        std::fflush(stdout);
    }
    huge.Close();
    std::vector<double> hugeWindows, hugeFetches, longestWaits;
    std::printf("pair  fetch(ms)  window(ms)  longest-wait(s)\n");
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        SampleLoad();
        hugeFetches.push_back(huge.Fetch());
        double longest = 0;
        hugeWindows.push_back(huge.Window(&longest));
        if (huge.Rows() != kHugeRecords)
            throw Exception(QStringLiteral("the stock window showed %1 records").arg(huge.Rows()));
        longestWaits.push_back(longest);
        std::printf("%4d  %9.0f  %10.0f  %15.3f\n", pair + 1, hugeFetches.back(),
                    hugeWindows.back(), longest);
        std::fflush(stdout);
    }

    int error = 0;
    dmMain->DataBaseDisconnect(error);
    std::vector<double> bytes, kept;
    for (int run = 0; run < 3; ++run) {
        const TStockBench::TMemory large = ChildMemory(AFolder, 100000);
        bytes.push_back((large.Open - large.Before) / 100000);
        const TStockBench::TMemory huge = ChildMemory(AFolder, kHugeRecords);
        kept.push_back((huge.Closed - huge.Before) / (huge.Open - huge.Before));
        std::printf("memory run %d at %d records: %.0f MB before, %.0f MB open, %.0f MB after "
                    "the close\n",
                    run + 1, kHugeRecords, huge.Before / 1e6, huge.Open / 1e6, huge.Closed / 1e6);
    }
    PrintRatio("stock-list", Median(listRatios));
    PrintRatio("stock-list-growth", Median(growthRatios));
    PrintRatio("stock-list-bytes", Median(bytes));
    PrintRatio("stock-list-kept", Median(kept));
    PrintRatio("list-open-longest-wait", Largest(longestWaits));
    PrintRatio("sort-1m-longest-wait", Largest(sortWaits));
    PrintRatio("filter-1m-longest-wait", Largest(filterWaits));
    PrintRatio("sort-1m", Largest(sortRatios));
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // The allocator set up as the program sets it up.
    SetUpMemoryAllocator();
    UseOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const int memoryRecords = TakeIntOption(args, "--memory");
    return RunBench([&] {
        return memoryRecords > 0 ? RunMemory(BenchDataFolder(args), memoryRecords)
                                 : Run(BenchDataFolder(args));
    });
}
