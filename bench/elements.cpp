// The element types of a class with their parameter columns, as the user gets them: on a class
// of 100,000 element types with 10 base parameters and 1,000,000 parameter values, and on one
// of 10,000 types with 100,000 values.
//
//   bench_elements [DATA_FOLDER]
//   bench_elements --memory N [DATA_FOLDER]   (the memory of the list of a class of N types, in
//                                              a process of its own; the benchmark runs itself
//                                              so at 1,000,000 types)
//
// Each pair first reads the same rows as a bare fetch through the client library of the
// statements that give them (the anchor: the types of the class, the class's base parameters,
// the values of those base parameters), then opens the class's element types through the
// class window's command and lets them paint, then runs a parametric search of two criteria
// from the search dialog's "Поиск" to the painted result. The two sizes alternate pair by pair.
//
// Prints per goal a line "ratio NAME: X", the median of the paired ratios, with the load
// average the pairs ran at:
//   element-list-raw      the class's element types opened and painted / fetch, at 100,000 types
//   param-search-user     the search from "Поиск" to the painted result / fetch, at 100,000 types
//   element-list-growth   per-type time of the opened list at 100,000 types over that at 10,000
//   element-list-bytes    resident bytes per type of the open list of 1,000,000 types
//   element-list-kept     the part of that memory still resident after the list was closed
//                         and the program sat idle for a few seconds

#include "bench/BareClient.h"
#include "bench/BenchCommon.h"
#include "bench/BenchWindow.h"
#include "catalogue/KVCatalogue.h"
#include "catalogue/_frmElementType.h"
#include "catalogue/frmElementType.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/MemoryAllocator.h"
#include "platform/sys/SysUtils.h"
#include "refbooks/KVReferenceBooks.h"
#include "refbooks/_frmClass.h"
#include "refbooks/frmClass.h"
#include "stock/KVStock.h"
#include "stock/frmParamSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 100000;
constexpr int kHuge = 1000000;
constexpr int kBaseParams = 10;
constexpr quint32 kDB = 1011;
constexpr quint32 kClass = 1;

// The statements that give the rows of the list: the types of the class, the class's base
// parameters, and the values of those base parameters.
QByteArray TypesSQL() {
    return QByteArray(kBenchElementTypeSelect) +
           " WHERE TET.CLASSDBID = ? AND TET.CLASSID = ?";
}
const QByteArray kBaseParamsSQL =
    "SELECT TBP.DBID, TBP.ID, TBP.UNITDBID, TBP.UNITID, TBP.S_NAME, TBP.S_DESCRIPTION, "
    "TBP.V_SELVALTYPE, TU.S_PREFIX AS UNITPREFIX FROM T_BASE_PARAM TBP LEFT JOIN T_UNIT TU ON "
    "TU.DBID = TBP.UNITDBID AND TU.ID = TBP.UNITID WHERE TBP.CLASSDBID = ? AND TBP.CLASSID = ?";
QByteArray ValuesSQL() {
    QByteArray sql =
        "SELECT TPR.DBID, TPR.ID, TPR.ELEMENTTYPEDBID, TPR.ELEMENTTYPEID, TPR.BASEPARAMDBID, "
        "TPR.BASEPARAMID, TPR.UNITDBID, TPR.UNITID, TPR.V_MINVAL, TPR.V_TYPEVAL, TPR.V_MAXVAL, "
        "TPR.S_STRVAL, TPR.V_BOOLVAL, TPR.V_FLAG, TU.S_PREFIX AS UNITPREFIX FROM T_PARAM TPR "
        "LEFT JOIN T_UNIT TU ON TU.DBID = TPR.UNITDBID AND TU.ID = TPR.UNITID WHERE (";
    for (int i = 1; i <= kBaseParams; ++i)
        sql += QByteArray(i > 1 ? " OR " : "") + "(TPR.BASEPARAMDBID = " +
               QByteArray::number(kDB) + " AND TPR.BASEPARAMID = " + QByteArray::number(i) + ")";
    return sql + ")";
}

// The bare fetch of the three statements in one transaction; returns the rows of each.
std::vector<size_t> FetchBare() {
    TIBTransaction transaction(&dmMain->MainIBDatabase);
    TIBTransactionScope scope(transaction);
    TIBDatabase& db = dmMain->MainIBDatabase;
    std::vector<size_t> rows = {BareClient::Fetch(db, transaction, TypesSQL(), {kDB, kClass}),
                                BareClient::Fetch(db, transaction, kBaseParamsSQL, {kDB, kClass}),
                                BareClient::Fetch(db, transaction, ValuesSQL())};
    scope.Commit();
    return rows;
}

// The search profile of two criteria that must both hold: parameter 1 at least 50, parameter 2
// from 10 to 60; stored in the database once.
const QString kProfileName = QStringLiteral("Замер: параметры 1 и 2");

void StoreProfile() {
    TIBTransaction transaction(&dmMain->MainIBDatabase);
    TIBQuery query(&dmMain->MainIBDatabase, &transaction);
    TIBTransactionScope scope(transaction);
    query.SetSQL(QStringLiteral("UPDATE OR INSERT INTO T_PSP (ID, CLASSDBID, CLASSID, S_NAME, "
                                "V_PSUTYPE) VALUES (1, :DB, :CLS, :NAME, 0) MATCHING (ID)"));
    query.ParamByName("DB").SetAsInt64(kDB);
    query.ParamByName("CLS").SetAsInt64(kClass);
    query.ParamByName("NAME").SetAsString(kProfileName);
    query.ExecSQL();
    query.SetSQL(QStringLiteral(
        "UPDATE OR INSERT INTO T_PSP_ITEM (ID, PSPID, BASEPARAMDBID, BASEPARAMID, V_SEARCHTYPE, "
        "V_FLOAT1, V_FLOAT2) VALUES (:ID, 1, :DB, :BP, :TYPE, :F1, :F2) MATCHING (ID)"));
    const struct {
        int Id, Type;
        double Float1, Float2;
    } items[] = {{1, pstGoENumeric, 50, 0}, {2, pstNumericInRange, 10, 60}};
    for (const auto& item : items) {
        query.ParamByName("ID").SetAsInteger(item.Id);
        query.ParamByName("DB").SetAsInt64(kDB);
        query.ParamByName("BP").SetAsInteger(item.Id);
        query.ParamByName("TYPE").SetAsInteger(item.Type);
        query.ParamByName("F1").SetAsDouble(item.Float1);
        query.ParamByName("F2").SetAsDouble(item.Float2);
        query.ExecSQL();
    }
    scope.Commit();
}

// Opens the class window through the main window's command and selects the class.
T_frmClass& OpenClassWindow(TBenchMainWindow& AMain) {
    TfrmClass* window = AMain.RunCommand<TfrmClass>("mmiRB_Class");
    if (!window)
        throw Exception(QStringLiteral("no class window"));
    window->BookFrame()->SelectRecord(kDB, kClass);
    TBenchMainWindow::Paint();
    return *window->BookFrame();
}

// The element-type window of the class opened through the class window's command and
// painted; returns the milliseconds and sets AWindow.
double OpenElementTypes(TBenchMainWindow& AMain, T_frmClass& AClasses, TfrmElementType*& AWindow) {
    QToolButton* command = AClasses.ToolButton(QStringLiteral("ElementTypes_ToolButton"));
    if (!command || !command->isEnabled())
        throw Exception(QStringLiteral("the class window offers no element types"));
    const std::vector<TfrmElementType*> before = AMain.Main().FindMDIChildren<TfrmElementType>();
    const double ms = TimeMilliseconds([&] {
        command->click();
        TBenchMainWindow::Paint();
    });
    AWindow = nullptr;
    for (TfrmElementType* window : AMain.Main().FindMDIChildren<TfrmElementType>())
        if (std::find(before.begin(), before.end(), window) == before.end())
            AWindow = window;
    return ms;
}

// The search dialog opened through the main window's command, the stored profile chosen, and
// "Поиск" clicked: the milliseconds from the click to the painted result.
double RunSearch(TBenchMainWindow& AMain, TfrmElementType*& AWindow) {
    const std::vector<TfrmElementType*> before = AMain.Main().FindMDIChildren<TfrmElementType>();
    QElapsedTimer timer;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmParamSearch*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->SelectPSP_ComboBox()->setCurrentIndex(
            dialog->SelectPSP_ComboBox()->findText(kProfileName));
        TBenchMainWindow::Paint();
        timer.start();
        dialog->Find_Button()->click();
    });
    QAction* command = AMain.Main().findChild<QAction*>(QStringLiteral("mmiSearchParam"));
    if (!command || !command->isEnabled())
        throw Exception(QStringLiteral("no search command"));
    command->trigger();
    TBenchMainWindow::Paint();
    const double ms = timer.isValid() ? static_cast<double>(timer.nsecsElapsed()) / 1e6 : 0;
    AWindow = nullptr;
    for (TfrmElementType* window : AMain.Main().FindMDIChildren<TfrmElementType>())
        if (std::find(before.begin(), before.end(), window) == before.end())
            AWindow = window;
    return ms;
}

// The bare fetch of each statement on its own and the values' COUNT (which the list does not
// run), medians of three, in milliseconds.
void PrintStatementTimes() {
    TIBDatabase& db = dmMain->MainIBDatabase;
    const auto time = [&](const QByteArray& ASQL, const std::vector<qint64>& AParams) {
        return MedianMilliseconds(3, [&] { BareClient::FetchCommitted(db, ASQL, AParams); });
    };
    QByteArray count = ValuesSQL();
    count = "SELECT COUNT(TPR.ID) " + count.mid(count.indexOf(" FROM T_PARAM"));
    std::printf("  statements, ms: types %.1f, base parameters %.1f, values %.1f, values' COUNT "
                "%.1f\n",
                time(TypesSQL(), {kDB, kClass}), time(kBaseParamsSQL, {kDB, kClass}),
                time(ValuesSQL(), {}), time(count, {}));
}

// The parameter values the window's types hold.
int ValuesHeld(const TfrmElementType& AWindow) {
    int values = 0;
    AWindow.BookFrame()->ElementTypeList()->VisitRows(
        [&](const TKVElementType& AType) { values += AType.ParamCount(); });
    return values;
}

struct TSizeTimes {
    std::vector<double> Fetch, Open, Search;
};

void MeasurePair(TBenchMainWindow& AMain, int ATypes, TSizeTimes& ATimes) {
    StoreProfile();
    T_frmClass& classes = OpenClassWindow(AMain);
    // The connection is new: one read first, so that neither side pays for filling the
    // engine's page cache.
    FetchBare();
    std::vector<size_t> rows;
    ATimes.Fetch.push_back(TimeMilliseconds([&] { rows = FetchBare(); }));
    if (rows[0] != size_t(ATypes) || rows[1] != kBaseParams ||
        rows[2] != size_t(ATypes) * kBaseParams)
        throw Exception(QStringLiteral("the fetch did not read %1 types").arg(ATypes));

    TfrmElementType* window = nullptr;
    ATimes.Open.push_back(OpenElementTypes(AMain, classes, window));
    if (!window || window->BookFrame()->Model()->Count() != ATypes ||
        window->BookFrame()->Model()->columnCount() != 5 + kBaseParams ||
        ValuesHeld(*window) != ATypes * kBaseParams)
        throw Exception(QStringLiteral("the window did not show %1 types").arg(ATypes));
    window->CloseWindow();
    TBenchMainWindow::Paint();

    ATimes.Search.push_back(RunSearch(AMain, window));
    const int shown = window ? window->BookFrame()->Model()->Count() : 0;
    if (!window || shown == 0 || shown == ATypes)
        throw Exception(QStringLiteral("the search did not sort the types"));
    AMain.CloseWindows();
}

// The memory run: resident bytes before the list, with it open (and the peak), after it closed.
int RunMemory(int ATypes, const QString& AFolder) {
    const QString file = EnsureBenchParamDataBase(AFolder, ATypes);
    TBenchMainWindow main;
    main.Connect(file);
    T_frmClass& classes = OpenClassWindow(main);
    const qint64 before = ResidentBytes();
    TfrmElementType* window = nullptr;
    OpenElementTypes(main, classes, window);
    if (!window || window->BookFrame()->Model()->Count() != ATypes)
        return 1;
    const qint64 open = ResidentBytes();
    const qint64 peak = PeakResidentBytes();
    window->CloseWindow();
    // The memory goes back once the program has been idle a moment after the close.
    TBenchMainWindow::Idle(3000);
    const qint64 closed = ResidentBytes();
    std::printf("%lld %lld %lld %lld\n", static_cast<long long>(before),
                static_cast<long long>(open), static_cast<long long>(peak),
                static_cast<long long>(closed));
    main.Disconnect();
    return 0;
}

struct TMemory {
    double Before = 0, Open = 0, Peak = 0, Closed = 0;
};

TMemory ChildMemory(const QString& AFolder, int ATypes) {
    const QList<QByteArray> values =
        RunThisProgram({QStringLiteral("--memory"), QString::number(ATypes), AFolder}).split(' ');
    if (values.size() != 4)
        throw Exception(QStringLiteral("the memory run failed"));
    return {values[0].toDouble(), values[1].toDouble(), values[2].toDouble(),
            values[3].toDouble()};
}

int Run(const QString& AFolder) {
    const QString files[2] = {EnsureBenchParamDataBase(AFolder, kSmall),
                              EnsureBenchParamDataBase(AFolder, kLarge)};
    TSizeTimes small, large;
    {
        TBenchMainWindow main;
        main.RunAtTwoSizes(files, small, large, [&](int ASize, TSizeTimes& ATimes) {
            MeasurePair(main, ASize == 0 ? kSmall : kLarge, ATimes);
        });
        main.Connect(files[1]);
        std::printf("at %d types:\n", kLarge);
        PrintStatementTimes();
        main.Disconnect();
    }
    std::vector<double> growth;
    for (size_t i = 0; i < large.Open.size() && i < small.Open.size(); ++i)
        growth.push_back((large.Open[i] / kLarge) / (small.Open[i] / kSmall));

    // Memory does not depend on the load: three runs at 1,000,000 types.
    EnsureBenchParamDataBase(AFolder, kHuge);
    std::vector<double> bytes, peakBytes, kept;
    for (int run = 0; run < 3; ++run) {
        const TMemory m = ChildMemory(AFolder, kHuge);
        bytes.push_back((m.Open - m.Before) / kHuge);
        peakBytes.push_back((m.Peak - m.Before) / kHuge);
        kept.push_back((m.Closed - m.Before) / (m.Open - m.Before));
    }

    std::printf("element types of a class with %d parameter columns, medians of %d pairs, ms:\n",
                kBaseParams, kBenchPairs);
    std::printf("   types  bare fetch     open   search\n");
    for (const auto& [rows, t] : {std::pair{kSmall, &small}, std::pair{kLarge, &large}})
        std::printf("  %6d  %10.1f  %7.1f  %7.1f\n", rows, Median(t->Fetch), Median(t->Open),
                    Median(t->Search));
    std::printf("  at %d types: element-list-raw %.3f, param-search-user %.3f\n", kSmall,
                Median(PairRatios(small.Open, small.Fetch)),
                Median(PairRatios(small.Search, small.Fetch)));
    std::printf("  memory at %d types, bytes per type: %.0f resident with the list open, %.0f "
                "at the peak of the opening\n",
                kHuge, Median(bytes), Median(peakBytes));
    PrintRatio("element-list-raw", Median(PairRatios(large.Open, large.Fetch)));
    PrintRatio("param-search-user", Median(PairRatios(large.Search, large.Fetch)));
    PrintRatio("element-list-growth", Median(growth));
    PrintRatio("element-list-bytes", Median(bytes));
    PrintRatio("element-list-kept", Median(kept));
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
    RegisterCatalogueWindows();
    RegisterStockWindows();
    QStringList args = app.arguments().mid(1);
    const int memoryTypes = TakeIntOption(args, "--memory");
    return RunBench([&] {
        return memoryTypes > 0 ? RunMemory(memoryTypes, BenchDataFolder(args))
                               : Run(BenchDataFolder(args));
    });
}
