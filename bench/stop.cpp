// The stop of a long job by the user: a click on "Прервать" halfway through the rows of the
// package import, the package export and the price import, and late in a large import, each
// through its dialog as the user runs it, the click delivered as the window system delivers a
// click (to the dialog's window, where the program's input filters see it first).
//
//   bench_stop [DATA_FOLDER]
//
// The jobs: the import of a package of 30,000 element types with 300,000 parameter values into
// an empty database, clicked when the parameter values are half written; the export of every
// class of a catalogue of 90,000 element types with 900,000 parameter values, clicked when the
// parameter values of half the element types are written; the import of a price list of 60,000
// rows, clicked at its 30,000th row; the import of a package of 90,000 element types into an
// empty database, clicked when 90% of its element types are written (the open database's
// transaction then holds some 81,000 new rows, which the stop must undo). Each of 9 rounds runs
// each job once, after its anchor (a bare fetch through the client library of the rows the job
// reads: the package's, the catalogue's, the element types' names). After the large import's stop
// a bare fetch of the target's element types checks that none is left and says how long the
// first read of the table takes after the stop.
// Prints per round and job the seconds from the click to the end of the dialog's run, the
// longest wait from the click on and whether the job ended stopped, then, with the load average
// the rounds ran at:
//   ratio stop-longest-wait: X   the longest time in seconds the program left an event
//                                unanswered from the click to the end of the run (TEventProbe),
//                                the worst of every round of the first three jobs;
//                                "not stopped" when a job ran on to its end after the click.
//   ratio stop-finish: X         the seconds from the click to the end of the dialog's run of the
//                                large import stopped at 90%, the worst of the rounds;
//                                "not stopped" when it ran on to its end after the click.

#include "bench/BenchCommon.h"
#include "bench/PackageBench.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "exchange/frmImportPrice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

const TCatalogueSize KImportSize{30000};
const TCatalogueSize KCatalogueSize{90000};
const TCatalogueSize KLargeImportSize{90000};
constexpr int KPriceRows = 60000;

// What one stop took.
struct TStop {
    double Seconds = 0;     // from the click to the end of the dialog's run
    double LongestWait = 0; // from the click on
    bool Stopped = false;   // the dialog's run ended stopped
};

// Clicks the dialog's "Прервать" once its progress bar, running to ARowsMaximum (the rows'
// step), has passed AFraction of it; the event probe runs from the click on.
class TProgressStop : public QObject {
public:
    TProgressStop(TKVExchangeDialog& ADialog, int ARowsMaximum, double AFraction)
        : FDialog(ADialog) {
        QProgressBar* bar = ADialog.ProgressBar();
        const int at = static_cast<int>(ARowsMaximum * AFraction);
        connect(bar, &QProgressBar::valueChanged, this, [this, bar, ARowsMaximum, at](int AValue) {
            if (FPosted || bar->maximum() != ARowsMaximum || AValue < at)
                return;
            FPosted = true;
            // The click comes as the next event the window system delivers, not inside the
            // bar's update.
            QMetaObject::invokeMethod(
                this, [this] { Click(); }, Qt::QueuedConnection);
        });
    }

    // What the stop took; call it once the dialog's run has returned.
    TStop End() {
        if (FMissed)
            throw Exception(QStringLiteral("«Прервать» was not under the click"));
        if (!FProbe)
            throw Exception(QStringLiteral("the run ended before the click"));
        TStop stop;
        stop.Seconds = static_cast<double>(FClicked.nsecsElapsed()) / 1e9;
        stop.LongestWait = FProbe->Stop();
        stop.Stopped = FDialog.Stopped();
        return stop;
    }

private:
    void Click() {
        QPushButton* button = FDialog.StopButton();
        QWidget* window = button->window();
        const QPoint at = button->mapTo(window, button->rect().center());
        // Said after the run: an exception must not pass through the event loop.
        FMissed = !button->isVisible() || window->childAt(at) != button;
        if (FMissed)
            return;
        FProbe.emplace();
        FClicked.start();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }

    TKVExchangeDialog& FDialog;
    bool FPosted = false;
    bool FMissed = false;
    std::optional<TEventProbe> FProbe;
    QElapsedTimer FClicked;
};

// Shows ADialog as the program shows it, modal, and runs ARun through it with a click on
// "Прервать" once AFraction of the rows' step (its bar running to ARowsMaximum) is done.
TStop RunStopped(TKVExchangeDialog& ADialog, int ARowsMaximum, const std::function<void()>& ARun,
                 double AFraction = 0.5) {
    ADialog.setWindowModality(Qt::ApplicationModal);
    ADialog.show();
    QApplication::processEvents();
    TProgressStop stop(ADialog, ARowsMaximum, AFraction);
    ARun();
    QApplication::processEvents();
    return stop.End();
}

// The stops of one job over the rounds.
struct TJobStops {
    const char* Name;
    std::vector<TStop> Stops;

    void Add(int ARound, const TStop& AStop) {
        Stops.push_back(AStop);
        std::printf("%5d  %-12s  %7.2f  %15.3f  %s\n", ARound + 1, Name, AStop.Seconds,
                    AStop.LongestWait, AStop.Stopped ? "stopped" : "not stopped");
        std::fflush(stdout);
    }
    std::vector<double> Seconds() const {
        std::vector<double> seconds;
        for (const TStop& s : Stops)
            seconds.push_back(s.Seconds);
        return seconds;
    }
    std::vector<double> Waits() const {
        std::vector<double> waits;
        for (const TStop& s : Stops)
            waits.push_back(s.LongestWait);
        return waits;
    }
    int NotStopped() const {
        int count = 0;
        for (const TStop& s : Stops)
            count += s.Stopped ? 0 : 1;
        return count;
    }
    void PrintSummary() const {
        const std::vector<double> seconds = Seconds();
        std::printf("%-12s  stop: median %.2f s, worst %.2f s; longest wait: worst %.3f s; "
                    "not stopped in %d of %d rounds\n",
                    Name, Median(seconds), Largest(seconds), Largest(Waits()), NotStopped(),
                    static_cast<int>(Stops.size()));
    }
};

// Every row of the package's tables as a bare fetch; returns the rows.
qint64 FetchPackageBare(const QString& APackage) {
    TIBDatabase package;
    package.SetDatabaseName(APackage);
    package.Open();
    const qint64 rows = FetchCatalogueBare(package);
    package.Close();
    return rows;
}

void CheckRows(qint64 ARows, qint64 AExpected, const char* AWhat) {
    if (ARows != AExpected)
        throw Exception(QStringLiteral("the bare fetch of %1 read %2 rows")
                            .arg(QLatin1String(AWhat))
                            .arg(ARows));
}

} // namespace

int main(int argc, char* argv[]) {
    return RunPackageBenchMain(argc, argv, [](const QStringList& AArgs) {
        const QString folder = BenchDataFolder(AArgs);
        const QString package = EnsurePackage(folder, KImportSize);
        const QString largePackage = EnsurePackage(folder, KLargeImportSize);
        const QString source = EnsureSource(folder, KCatalogueSize);
        const QString empty = EnsureEmpty(folder);
        const QTemporaryDir work = NewWorkFolder(folder, QStringLiteral("stop"));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));

        TdmMain module(work.path());
        // The catalogue the export reads, with the supplier the prices are imported for.
        const QString catalogue = FreshCopy(source, work, QStringLiteral("catalogue.fdb"));
        Connect(module, catalogue);
        AddSupplier(module);
        TfrmImportPrice priceDialog;
        PreparePriceDialog(priceDialog, KCatalogueSize.ElementTypes, KPriceRows);

        TJobStops imports{"import", {}}, exports{"export", {}}, prices{"price-import", {}},
            largeImports{"import-90%", {}};
        std::vector<double> firstReads;
        std::printf("round  job           stop(s)  longest-wait(s)  end\n");
        for (int round = 0; round < kBenchPairs; ++round) {
            SampleLoad();
            CheckRows(FetchPackageBare(package), KImportSize.Rows(), "the package");
            Connect(module, FreshCopy(empty, work, QStringLiteral("target.fdb")));
            {
                TfrmImport dialog;
                dialog.SetCurrentPackageFile(package);
                imports.Add(round, RunStopped(dialog, KImportSize.Count(ptParam),
                                              [&] { dialog.ImportData(false); }));
            }

            Connect(module, catalogue);
            CheckRows(FetchCatalogueBare(module.MainIBDatabase), KCatalogueSize.Rows(),
                      "the catalogue");
            {
                const QString exported = work.filePath(QStringLiteral("exported.pkg.fdb"));
                QFile::remove(exported);
                TfrmExport dialog;
                PrepareExportDialog(dialog, exported);
                exports.Add(round, RunStopped(dialog, KCatalogueSize.ElementTypes,
                                              [&] { dialog.ExportData(); }));
            }

            CheckRows(ScanNames(module), KCatalogueSize.ElementTypes, "the names");
            // The sheet's rows and its heading.
            prices.Add(round, RunStopped(priceDialog, KPriceRows + 1,
                                         [&] { priceDialog.ImportPriceData(false); }));
            priceDialog.hide();
            Exec(module, QStringLiteral("DELETE FROM T_ELEMENT_SUPPLIER"));

            CheckRows(FetchPackageBare(largePackage), KLargeImportSize.Rows(), "the large package");
            Connect(module, FreshCopy(empty, work, QStringLiteral("target.fdb")));
            {
                TfrmImport dialog;
                dialog.SetCurrentPackageFile(largePackage);
                largeImports.Add(round, RunStopped(
                                            dialog, KLargeImportSize.Count(ptElementType),
                                            [&] { dialog.ImportData(false); }, 0.9));
            }
            // The stopped import left no element type; the first read of the table after the
            // stop meets whatever the stop left there.
            qsizetype left = 0;
            firstReads.push_back(Seconds([&] { left = ScanNames(module); }));
            CheckRows(left, 0, "the element types after the stop");
            std::printf("%5d  %-12s  first read of the element types after the stop: %.2f s\n",
                        round + 1, largeImports.Name, firstReads.back());
        }
        int error = 0;
        module.DataBaseDisconnect(error);

        int notStopped = 0;
        std::vector<double> waits;
        largeImports.PrintSummary();
        std::printf("%-12s  first read of the element types after the stop: median %.2f s, "
                    "worst %.2f s\n",
                    largeImports.Name, Median(firstReads), Largest(firstReads));
        for (const TJobStops* job : {&imports, &exports, &prices}) {
            job->PrintSummary();
            notStopped += job->NotStopped();
            const std::vector<double> jobWaits = job->Waits();
            waits.insert(waits.end(), jobWaits.begin(), jobWaits.end());
        }
        if (notStopped > 0)
            PrintNoFigure("stop-longest-wait", "not stopped");
        else
            PrintRatio("stop-longest-wait", Largest(waits));
        if (largeImports.NotStopped() > 0)
            PrintNoFigure("stop-finish", "not stopped");
        else
            PrintRatio("stop-finish", Largest(largeImports.Seconds()));
        return 0;
    });
}
