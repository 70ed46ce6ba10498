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
//   sort-1m-longest-wait  the longest wait of the windows from a click on a column's header of
//                       the open window of 1,000,000 records to the sorted list painted, the worst
//                       of every sort of every column (below);
//   filter-1m-longest-wait  the same from the first key of a filter typed into the filter field to
//                       the filtered list painted, and on through the reset of the filter to the
//                       whole list painted, the worst of 9 rounds;
//   sort-1m             the seconds of the sort by "Наименование" over the seconds of a bare fetch
//                       of the same rows, the worst of 9 pairs (fetch, sorts);
//   sort-1m-every-column  the same for every column, ascending and descending: per column and
//                       direction the median over the 9 pairs, the slowest of them;
//   stop-sort-1m        the seconds from a click on "Прервать" in the middle of the sort proper
//                       of the slowest column (after its last record was read) to the windows
//                       free again, the worst of 9 stops.
// Every click reaches the program as the window system delivers it, at the main window.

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

#include "shell/KVStoppableLoad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kHugeRecords = 1000000;

// Watches the main window's progress bar through one sort of a list: notes when it fills (the
// last record of the sort read, the sort proper next) and, when given a delay, clicks
// "Прервать" that many milliseconds later, as the next event the window system delivers.
class TSortStop : public QObject {
public:
    TSortStop(TfrmMain& AMain, std::optional<double> ADelay) : FMain(AMain) {
        QProgressBar* bar = AMain.ProgressBar();
        connect(bar, &QProgressBar::valueChanged, this, [this, bar, ADelay](int AValue) {
            if (FFilled.isValid() || AValue != bar->maximum() || !TKVStoppableLoad::Current())
                return;
            FFilled.start();
            if (!ADelay)
                return;
            FTimer = std::thread([this, delay = *ADelay] {
                std::this_thread::sleep_for(std::chrono::microseconds(qRound64(delay * 1000)));
                QMetaObject::invokeMethod(
                    this, [this] { Click(); }, Qt::QueuedConnection);
            });
        });
    }
    ~TSortStop() override {
        if (FTimer.joinable())
            FTimer.join();
        QCoreApplication::sendPostedEvents(this);
    }
    // Milliseconds from the bar filled to now.
    double SinceFilled() const {
        return FFilled.isValid() ? static_cast<double>(FFilled.nsecsElapsed()) / 1e6 : -1;
    }
    // Milliseconds from the click to now; -1 when there was none.
    double SinceClick() const {
        return FClicked.isValid() ? static_cast<double>(FClicked.nsecsElapsed()) / 1e6 : -1;
    }

private:
    void Click() {
        if (!TKVStoppableLoad::Current())
            return; // the sort ended before
        QAbstractButton* button = FMain.ProgressStopButton();
        const QPoint at = button->mapTo(&FMain, button->rect().center());
        FClicked.start();
        QTest::mouseClick(FMain.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    TfrmMain& FMain;
    QElapsedTimer FFilled;
    QElapsedTimer FClicked;
    std::thread FTimer;
};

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

    // The window of all records, opened (not timed) and maximized for the sorts and filters, or
    // nullptr.
    T_frmElementAvail* Open() {
        Connect();
        TfrmElementAvail* host = OpenRBElementAvail();
        if (host && host->SubWindow())
            host->SubWindow()->showMaximized();
        QApplication::processEvents();
        FRows = host ? host->BookFrame()->Model()->Count() : 0;
        return host ? host->BookFrame() : nullptr;
    }
    // A click on the header of AColumn of the open window, to the sorted list painted; ALongestWait
    // receives the longest wait of the windows meanwhile.
    static double Sort(T_frmElementAvail& AFrame, int AColumn, double& ALongestWait) {
        ShowColumn(AFrame, AColumn);
        TEventProbe probe;
        const double ms = TimeMilliseconds([&] {
            ClickHeader(AFrame, AColumn);
            QApplication::processEvents();
        });
        ALongestWait = probe.Stop();
        return ms;
    }
    // A click on the header of AColumn as the user clicks it, at the main window; returns once
    // the click was handled (the sort is a load: it ends before the click returns).
    static void ClickHeader(T_frmElementAvail& AFrame, int AColumn) {
        QHeaderView* header = AFrame.ListHeader();
        const QPoint at(header->sectionViewportPosition(AColumn) + header->sectionSize(AColumn) / 2,
                        header->height() / 2);
        QWidget* window = header->window();
        if (window->childAt(header->mapTo(window, at)) != header->viewport())
            throw Exception(
                QStringLiteral("the header of column %1 is not under the click").arg(AColumn));
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          header->mapTo(window, at));
    }
    // The header of AColumn scrolled into view, as the user scrolls to it.
    static void ShowColumn(T_frmElementAvail& AFrame, int AColumn) {
        QHeaderView* header = AFrame.ListHeader();
        QScrollBar* scroll = AFrame.ListView()->horizontalScrollBar();
        const int start = header->sectionPosition(AColumn);
        if (start < scroll->value() ||
            start + header->sectionSize(AColumn) > scroll->value() + header->width()) {
            scroll->setValue(start);
            QApplication::processEvents();
        }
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
                large.Rows(), Median(windows), Median(fetches), small.Rows(), Median(smallWindows));

    // The windows answer while the list opens on a million records.
    TStockBench huge(main, EnsureBenchStockDataBase(AFolder, kHugeRecords));
    huge.Fetch(); // the file into the cache

    // Sorts and filters of the open window of a million records, maximized in a workspace wide
    // enough for its columns. Each pair: a bare fetch of the rows, then every column sorted
    // ascending and descending by clicks on its header (each sort starting from the order the
    // one before left), then a filter.
    mainWindow->resize(1800, 800);
    T_frmElementAvail* frame = huge.Open();
    if (!frame || huge.Rows() != kHugeRecords)
        throw Exception(QStringLiteral("the stock window showed %1 records").arg(huge.Rows()));
    const int columns = frame->Model()->columnCount();
    constexpr int kNameColumn = 0;
    // Per column and direction (ascending 0, descending 1) the sort's seconds over the fetch's.
    std::vector<std::array<std::vector<double>, 2>> columnRatios(static_cast<size_t>(columns));
    std::vector<double> nameRatios, sortWaits, filterWaits;
    std::printf("pair  fetch(ms)  name(ms)  slowest(ms) column  sort-longest-wait(s)  "
                "filter-longest-wait(s)\n");
    for (int pair = 0; pair < kBenchPairs; ++pair) {
        SampleLoad();
        const double fetch = huge.Fetch();
        double name = 0, slowest = 0, pairWait = 0;
        int slowestColumn = 0;
        for (int column = 0; column < columns; ++column)
            for (int direction = 0; direction < 2; ++direction) {
                double wait = 0;
                const double sort = TStockBench::Sort(*frame, column, wait);
                const int expected = direction == 0 ? column + 1 : -(column + 1);
                if (frame->Model()->Count() != kHugeRecords || frame->SortedType() != expected)
                    throw Exception(
                        QStringLiteral("the sort by column %1 did not finish").arg(column));
                columnRatios[static_cast<size_t>(column)][static_cast<size_t>(direction)].push_back(
                    sort / fetch);
                sortWaits.push_back(wait);
                pairWait = std::max(pairWait, wait);
                if (column == kNameColumn && direction == 0) {
                    name = sort;
                    nameRatios.push_back(sort / fetch);
                }
                if (sort > slowest) {
                    slowest = sort;
                    slowestColumn = column;
                }
            }
        double filterWait = 0;
        const int filtered = TStockBench::Filter(*frame, QStringLiteral("КТ1"), filterWait);
        if (filtered <= 0 || filtered >= kHugeRecords || frame->Model()->Count() != kHugeRecords)
            throw Exception(QStringLiteral("the filter showed %1 records").arg(filtered));
        filterWaits.push_back(filterWait);
        std::printf("%4d  %9.0f  %8.0f  %11.0f %6d  %20.3f  %22.3f\n", pair + 1, fetch, name,
                    slowest, slowestColumn, pairWait, filterWait);
        std::fflush(stdout);
    }
    // The slowest column and direction by its median.
    double everyColumn = 0;
    int slowestColumn = 0;
    std::printf("column  ascending  descending  (median sort / fetch)\n");
    for (int column = 0; column < columns; ++column) {
        const auto& ratios = columnRatios[static_cast<size_t>(column)];
        const double ascending = Median(ratios[0]);
        const double descending = Median(ratios[1]);
        std::printf(
            "%6d  %9.3f  %10.3f  %s\n", column, ascending, descending,
            qPrintable(
                frame->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()));
        if (std::max(ascending, descending) > everyColumn) {
            everyColumn = std::max(ascending, descending);
            slowestColumn = column;
        }
    }

    // Stops of the slowest column's sort: "Прервать" clicked once the last record is read, a
    // third into the time the sort then takes to its end without a stop.
    std::vector<double> spans;
    for (int round = 0; round < 3; ++round) {
        TSortStop watch(main, std::nullopt);
        double wait = 0;
        TStockBench::Sort(*frame, slowestColumn, wait);
        spans.push_back(watch.SinceFilled());
    }
    const double delay = Median(spans) / 3;
    std::vector<double> stops;
    int notStopped = 0;
    std::printf("stop  after-read(ms)  stop-to-free(ms)\n");
    for (int round = 0; round < kBenchPairs; ++round) {
        SampleLoad();
        const int sortedType = frame->SortedType();
        TSortStop stop(main, delay);
        double wait = 0;
        TStockBench::Sort(*frame, slowestColumn, wait);
        const double seconds = stop.SinceClick() / 1000;
        if (frame->SortedType() != sortedType || seconds < 0)
            ++notStopped;
        else
            stops.push_back(seconds);
        std::printf("%4d  %14.0f  %16.0f%s\n", round + 1, delay, seconds * 1000,
                    frame->SortedType() != sortedType ? "  not stopped" : "");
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
    PrintRatio("sort-1m", Largest(nameRatios));
    PrintRatio("sort-1m-every-column", everyColumn);
    if (notStopped > 0)
        PrintNoFigure("stop-sort-1m", "not stopped");
    else
        PrintRatio("stop-sort-1m", Largest(stops));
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
