// The deletion of an imported package and the supplier price-list import on large databases.
//
//   bench_exchange [DATA_FOLDER]
//
// Package deletion: databases into which a package of 100,000 element types with 1,000,000
// parameter values (and one of a tenth of that size) was imported; each of 9 rounds deletes
// the large package from a fresh copy, then the small one.
// Price import: a sheet of 10,000 price rows whose names are spread over the 100,000 element
// types of the large database, imported for one supplier; each of 9 rounds imports it and
// reads the names of all element types once as a bare fetch (the scan the import is measured
// against); the prices are removed between rounds.
// Price import through its dialog: a workbook of 60,000 price rows in the dialog's grid, imported
// as the user runs it; each of 9 pairs scans the type names (the anchor) and then imports.
// Prints the times and last three lines:
//   ratio package-delete-growth: X   deletion time per row at 100,000 element types / at 10,000
//   ratio price-import: X            price-import time / time of one scan of the type names
//   ratio price-import-longest-wait: X   the longest time in seconds the program left an event
//                                    unanswered during the import through the dialog
//                                    (TEventProbe)
// each the median of the rounds' ratios or figures.

#include "bench/BenchCommon.h"
#include "bench/PackageBench.h"
#include "exchange/KVPackageDelete.h"
#include "exchange/KVPriceImport.h"
#include "exchange/frmImportPrice.h"
#include "platform/ib/IBQuery.h"
#include "platform/xls/XlsWorkbook.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

namespace {

constexpr int KPriceRows = 10000;
constexpr int KDialogPriceRows = 60000;

bool DeletePackage(TdmMain& AModule, TQuietMonitor& AMonitor) {
    TKVPackageDeleter deleter(AModule, AMonitor);
    return deleter.DeletePackageData(KSourceDBId);
}

} // namespace

int main(int argc, char* argv[]) {
    return RunPackageBenchMain(argc, argv, [](const QStringList& AArgs) {
        const QString folder = BenchDataFolder(AArgs);
        const QTemporaryDir work = NewWorkFolder(folder, QStringLiteral("exchange"));
        const TCatalogueSize large{100000};
        const TCatalogueSize small{10000};
        const QString imported = EnsureImported(folder, large);
        const QString importedSmall = EnsureImported(folder, small);

        TdmMain module(work.path());
        TQuietMonitor monitor;

        std::vector<double> growthRatios;
        std::printf("round  delete-large(s)  delete-small(s)\n");
        for (int round = 0; round < KRounds; ++round) {
            SampleLoad();
            Connect(module, FreshCopy(imported, work, QStringLiteral("large.fdb")));
            const double largeTime =
                Seconds([&] { Check(DeletePackage(module, monitor), monitor, "delete"); });
            Connect(module, FreshCopy(importedSmall, work, QStringLiteral("small.fdb")));
            const double smallTime =
                Seconds([&] { Check(DeletePackage(module, monitor), monitor, "delete"); });
            std::printf("%5d  %15.2f  %15.2f\n", round + 1, largeTime, smallTime);
            std::fflush(stdout);
            growthRatios.push_back((largeTime / double(large.Rows())) /
                                   (smallTime / double(small.Rows())));
        }

        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        TXlsWorkbook book;
        FillPriceSheet(book.AddSheet(QStringLiteral("Прайс")), large.ElementTypes, KPriceRows);
        Connect(module, FreshCopy(imported, work, QStringLiteral("prices.fdb")));
        AddSupplier(module);
        std::vector<double> priceRatios;
        std::printf("round  price-import(s)  name-scan(s)\n");
        for (int round = 0; round < KRounds; ++round) {
            SampleLoad();
            TKVPriceImporter importer(module, monitor);
            importer.SetSupplier(KSupplierId);
            const double importTime = Seconds([&] {
                monitor.Lines.clear();
                Check(importer.ImportPriceData(book.ActiveSheet(), false), monitor, "price import");
            });
            if (importer.ImportedCount() != KPriceRows)
                throw Exception(QStringLiteral("%1 prices imported").arg(importer.ImportedCount()));
            qsizetype names = 0;
            const double scanTime = Seconds([&] { names = ScanNames(module); });
            if (names != large.ElementTypes)
                throw Exception(QStringLiteral("%1 names read").arg(names));
            Exec(module, QStringLiteral("DELETE FROM T_ELEMENT_SUPPLIER"));
            std::printf("%5d  %15.3f  %12.3f\n", round + 1, importTime, scanTime);
            std::fflush(stdout);
            priceRatios.push_back(importTime / scanTime);
        }
        // The same through the dialog, with a sheet as large as users import.
        std::vector<double> longestWaits;
        {
            TfrmImportPrice dialog;
            PreparePriceDialog(dialog, large.ElementTypes, KDialogPriceRows);
            dialog.show();
            QApplication::processEvents();
            std::printf("pair  name-scan(s)  dialog-import(s)  longest-wait(s)\n");
            for (int pair = 0; pair < kBenchPairs; ++pair) {
                SampleLoad();
                qsizetype names = 0;
                const double scanTime = Seconds([&] { names = ScanNames(module); });
                TEventProbe probe;
                bool ok = false;
                const double importTime = Seconds([&] {
                    ok = dialog.ImportPriceData(false);
                    QApplication::processEvents();
                });
                const double longest = probe.Stop();
                if (!ok || names != large.ElementTypes)
                    throw Exception(QStringLiteral("the price import through the dialog failed"));
                Exec(module, QStringLiteral("DELETE FROM T_ELEMENT_SUPPLIER"));
                std::printf("%4d  %12.3f  %16.3f  %15.3f\n", pair + 1, scanTime, importTime,
                            longest);
                std::fflush(stdout);
                longestWaits.push_back(longest);
            }
        }
        int error = 0;
        module.DataBaseDisconnect(error);
        std::printf("rows: %lld (large), %lld (small); price rows: %d, through the dialog %d\n",
                    static_cast<long long>(large.Rows()), static_cast<long long>(small.Rows()),
                    KPriceRows, KDialogPriceRows);
        PrintRatio("package-delete-growth", Median(growthRatios));
        PrintRatio("price-import", Median(priceRatios));
        PrintRatio("price-import-longest-wait", Median(longestWaits));
        return 0;
    });
}
