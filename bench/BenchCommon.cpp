/*
 * Builds and caches the Firebird databases the benchmarks read, times work and prints the figures.
 * Each Ensure function names a file after its size and makes it only when that file is absent,
 * through MakeWholeOrNone and FillNewDataBase. The filling inserts small lookup tables row by row
 * and has the engine generate the large tables from the numbers CTE in one INSERT ... SELECT each.
 * RunPairs alternates anchor and work and notes the load average into a list that MedianLoad
 * summarises for PrintRatio and PrintNoFigure. Memory figures are read from /proc/self/status, and
 * TEventProbe measures how long the GUI thread leaves a posted event waiting.
 */
#include "bench/BenchCommon.h"

#include "platform/ib/IBQuery.h"
#include "schema/MainSchema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// The numbers 1 to 1,000,000 as the column I of N, for an INSERT ... SELECT that makes its rows
// in the engine: a thousand times a thousand.
const char* const kNumbersCTE =
    "WITH RECURSIVE K AS (SELECT 0 AS K FROM RDB$DATABASE UNION ALL SELECT K + 1 FROM K WHERE K "
    "< 999), N AS (SELECT K1.K * 1000 + K2.K + 1 AS I FROM K K1 CROSS JOIN K K2)";

// Makes AFileName as a main database of DBID 1011 and fills it through AFill, with one query in
// one transaction and the time it started.
void FillNewDataBase(const QString& AFileName, const QString& ADescription,
                     const std::function<void(TIBQuery&, TDateTime)>& AFill) {
    CreateMainDataBase(AFileName, 1011, ADescription);
    TIBDatabase db;
    db.SetDatabaseName(AFileName);
    db.Open();
    {
        TIBTransaction tr(&db);
        TIBQuery q(&db, &tr);
        TIBTransactionScope scope(tr);
        // Now() is taken once, so every row of a fill shares one base timestamp.
        AFill(q, Now());
        scope.Commit();
    }
    db.Close();
}

// The classes, makers, cases, element types (with base parameters and values) and units of
// ASize.
void FillBenchDataBase(TIBQuery& q, TDateTime now, const TBenchDBSize& ASize) {
    q.SetSQL(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, PARENTDBID, PARENTID, S_NAME, "
                            "S_DESCRIPTION, ICONID, V_FLAG, C_TIMESTAMP) VALUES (1011, :ID, "
                            ":PDBID, :PID, :NAME, :DESCR, -1, 0, :T)"));
    for (int i = 1; i <= ASize.Classes; ++i) {
        q.ParamByName("ID").SetAsInteger(i);
        // Classes 1 to 10 are roots without a parent; any later class hangs under one of them, 1 +
        // i % 10, so class 23 gets parent 4.
        if (i > 10) {
            q.ParamByName("PDBID").SetAsInteger(1011);
            q.ParamByName("PID").SetAsInteger(1 + i % 10);
        } else {
            q.ParamByName("PDBID").Clear();
            q.ParamByName("PID").Clear();
        }
        q.ParamByName("NAME").SetAsString(QStringLiteral("Класс элементов №%1").arg(i));
        q.ParamByName("DESCR").SetAsString(QStringLiteral("Описание класса %1").arg(i));
        q.ParamByName("T").SetAsDateTime(now);
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("INSERT INTO T_MAKER (DBID, ID, S_NAME, S_URL, V_FLAG, C_TIMESTAMP) "
                            "VALUES (1011, :ID, :NAME, :URL, 0, :T)"));
    for (int i = 1; i <= ASize.Makers; ++i) {
        q.ParamByName("ID").SetAsInteger(i);
        q.ParamByName("NAME").SetAsString(QStringLiteral("Завод «Электрон-%1»").arg(i));
        q.ParamByName("URL").SetAsString(QStringLiteral("https://maker%1.example").arg(i));
        q.ParamByName("T").SetAsDateTime(now);
        q.ExecSQL();
    }
    q.SetSQL(QStringLiteral("INSERT INTO T_CASE (DBID, ID, S_TYPENAME, V_PINCOUNT, V_MOUNTTYPE, "
                            "V_FLAG, C_TIMESTAMP) VALUES (1011, :ID, :NAME, :PINS, :MT, 0, :T)"));
    for (int i = 1; i <= ASize.Cases; ++i) {
        q.ParamByName("ID").SetAsInteger(i);
        q.ParamByName("NAME").SetAsString(QStringLiteral("КТ-%1").arg(i));
        // Pin counts run from 2 to 65 and mount types from 1 to 4.
        q.ParamByName("PINS").SetAsInteger(2 + i % 64);
        q.ParamByName("MT").SetAsInteger(1 + i % 4);
        q.ParamByName("T").SetAsDateTime(now);
        q.ExecSQL();
    }
    // The element types, made by the engine from the numbers 1 to N.
    q.SetSQL(QStringLiteral(
                 "INSERT INTO T_ELEMENT_TYPE (DBID, ID, CLASSDBID, CLASSID, CASEDBID, CASEID, "
                 "MAKERDBID, MAKERID, S_TYPENAME, S_MARKING, S_DESCRIPTION, S_DATASHEET, V_FLAG, "
                 "C_TIMESTAMP, U_TIMESTAMP) %1 SELECT 1011, I, 1011, 1 + MOD(I, :CLASSES), 1011, "
                 "1 + MOD(I, :CASES), 1011, 1 + MOD(I, :MAKERS), 'КР' || (140 + MOD(I, 900)) || "
                 "'ЕН' || I, 'M' || LPAD(I, 6, '0'), 'Микросхема серии ' || MOD(I, 900) || ', "
                 "корпус КТ-' || (1 + MOD(I, :CASES)) || ', температура от -60 до +125 °C', "
                 "'https://docs.example/' || I || '.pdf', 0, :T - I / 1000.000, :T - I / "
                 "1000.000 FROM N WHERE I <= :COUNT ORDER BY I")
                 .arg(QLatin1String(kNumbersCTE)));
    // The CTE yields only 1,000,000 numbers, so a larger count is refused here rather than quietly
    // cut short.
    if (ASize.ElementTypes > 1000000)
        throw Exception(QStringLiteral("at most 1,000,000 element types"));
    // At least 1 keeps the MOD divisors non-zero for sizes with no classes, cases or makers, such
    // as the units database. Timestamps step back a thousandth of a day per type, so type 500 is
    // dated half a day before now.
    q.ParamByName("CLASSES").SetAsInteger(std::max(ASize.Classes, 1));
    q.ParamByName("CASES").SetAsInteger(std::max(ASize.Cases, 1));
    q.ParamByName("MAKERS").SetAsInteger(std::max(ASize.Makers, 1));
    q.ParamByName("T").SetAsDateTime(now);
    q.ParamByName("COUNT").SetAsInteger(ASize.ElementTypes);
    q.ExecSQL();
    // Only class 1 gets base parameters; in the parameter database every type is class 1, since 1
    // + MOD(I, 1) is 1.
    if (ASize.BaseParams > 0) {
        q.SetSQL(QStringLiteral(
            "INSERT INTO T_BASE_PARAM (DBID, ID, CLASSDBID, CLASSID, S_NAME, S_DESCRIPTION, "
            "V_SELVALTYPE, V_FLAG, C_TIMESTAMP) VALUES (1011, :ID, 1011, 1, :NAME, :DESCR, 0, 0, "
            ":T)"));
        for (int i = 1; i <= ASize.BaseParams; ++i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("NAME").SetAsString(QStringLiteral("Параметр %1").arg(i));
            q.ParamByName("DESCR").SetAsString(QStringLiteral("Описание параметра %1").arg(i));
            q.ParamByName("T").SetAsDateTime(now);
            q.ExecSQL();
        }
        // One value of every base parameter for every type of the class, made by the engine:
        // typical values 0 to 99.9 spread over the types.
        q.SetSQL(QStringLiteral(
            "INSERT INTO T_PARAM (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, BASEPARAMDBID, "
            "BASEPARAMID, S_NAME, V_TYPEVAL, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) SELECT 1011, "
            "(TET.ID - 1) * :N + TBP.ID, 1011, TET.ID, 1011, TBP.ID, TBP.S_NAME, "
            "MOD(TET.ID * TBP.ID * 7919, 1000) / 10.0, 0, :T, :T FROM T_ELEMENT_TYPE TET CROSS "
            "JOIN T_BASE_PARAM TBP WHERE TET.CLASSDBID = 1011 AND TET.CLASSID = 1 AND "
            "TBP.CLASSDBID = 1011 AND TBP.CLASSID = 1"));
        // N spaces the IDs so each pair is unique while base parameter IDs run 1 to N: with N =
        // 10, type 3 and parameter 4 get ID 24 and value MOD(3 * 4 * 7919, 1000) / 10.0 = 2.8.
        q.ParamByName("N").SetAsInteger(ASize.BaseParams);
        q.ParamByName("T").SetAsDateTime(now);
        q.ExecSQL();
    }
    // Units: every text differs, so that filters and sorts have work to do; most have a factor.
    q.SetSQL(QStringLiteral("INSERT INTO T_UNIT (DBID, ID, S_PREFIX, S_NAMEDEF, S_NAME, "
                            "S_DESCRIPTION, V_FACTOR, V_FLAG, C_TIMESTAMP) VALUES (1011, :ID, "
                            ":PREFIX, :NAMEDEF, :NAME, :DESCR, :FACTOR, 0, :T)"));
    for (int i = 1; i <= ASize.Units; ++i) {
        q.ParamByName("ID").SetAsInteger(i);
        q.ParamByName("PREFIX").SetAsString(QStringLiteral("ед%1").arg(i));
        // The default name scatters the numbers, so unit 2 gets u15838 and the alphabetical order
        // differs from the ID order.
        q.ParamByName("NAMEDEF").SetAsString(QStringLiteral("u%1").arg(i * 7919 % 100003));
        q.ParamByName("NAME").SetAsString(QStringLiteral("Единица измерения №%1").arg(i));
        q.ParamByName("DESCR").SetAsString(
            QStringLiteral("Производная единица %1-го порядка, группа %2").arg(i % 13).arg(i % 97));
        // Every seventh unit has no factor; the others get 10 to the power (i % 13 - 6) times (1 +
        // i % 9), so unit 15 gets 7e-4.
        if (i % 7 == 0)
            q.ParamByName("FACTOR").Clear();
        else
            q.ParamByName("FACTOR").SetAsDouble(std::pow(10.0, i % 13 - 6) * (1 + i % 9));
        // Each unit is dated a thousandth of a day earlier than the one before.
        q.ParamByName("T").SetAsDateTime(now - i / 1000.0);
        q.ExecSQL();
        // Progress goes to stderr every 20,000 units, since this table is filled row by row.
        if (i % 20000 == 0)
            std::fprintf(stderr, "  %d units\n", i);
    }
}

} // namespace

void GenerateBenchDataBase(const QString& AFileName, const TBenchDBSize& ASize) {
    FillNewDataBase(AFileName, QStringLiteral("База для замеров"),
                    [&](TIBQuery& q, TDateTime now) { FillBenchDataBase(q, now, ASize); });
}

namespace {

// Makes AFile through AMake under another name, renamed to AFile when it is whole: a run broken
// off leaves no database that looks made.
void MakeWholeOrNone(const QString& AFile, const std::function<void(const QString&)>& AMake) {
    // The message goes to stderr, which keeps stdout for the figures a parent run reads.
    std::fprintf(stderr, "Making %s ...\n", qPrintable(AFile));
    const QString part = AFile + QStringLiteral(".part");
    // A part left by an earlier broken run is removed first, so it can be made afresh.
    QFile::remove(part);
    AMake(part);
    // QFile::rename does not overwrite an existing file, so a file made meanwhile under the final
    // name makes this fail.
    if (!QFile::rename(part, AFile))
        throw Exception(QStringLiteral("cannot make %1").arg(AFile));
}

} // namespace

QString EnsureBenchUnitDataBase(const QString& AFolder, int AUnits) {
    // mkpath also makes the missing parent folders and succeeds if the folder is already there.
    QDir().mkpath(AFolder);
    const QString file = QDir(AFolder).filePath(QStringLiteral("bench-units-%1.fdb").arg(AUnits));
    // Only the name is checked: a file of that name is used as it stands. The zero counts leave
    // this database with units alone, since with no element types the MOD guards never matter.
    if (!QFileInfo::exists(file)) {
        TBenchDBSize size;
        size.ElementTypes = 0;
        size.Classes = 0;
        size.Makers = 0;
        size.Cases = 0;
        size.Units = AUnits;
        MakeWholeOrNone(file, [&](const QString& APart) { GenerateBenchDataBase(APart, size); });
    }
    return file;
}

QString EnsureBenchParamDataBase(const QString& AFolder, int AElementTypes) {
    QDir().mkpath(AFolder);
    const QString file =
        QDir(AFolder).filePath(QStringLiteral("bench-params-%1.fdb").arg(AElementTypes));
    // Makers and cases keep their defaults; with one class every type belongs to class 1 and gets
    // all ten parameters.
    if (!QFileInfo::exists(file)) {
        TBenchDBSize size;
        size.ElementTypes = AElementTypes;
        size.Classes = 1;
        size.BaseParams = 10;
        MakeWholeOrNone(file, [&](const QString& APart) { GenerateBenchDataBase(APart, size); });
    }
    return file;
}

QString EnsureBenchDataBase(const QString& AFolder, const TBenchDBSize& ASize) {
    QDir().mkpath(AFolder);
    // The name carries only the element-type count, so an existing file is returned whatever the
    // other sizes are.
    const QString file =
        QDir(AFolder).filePath(QStringLiteral("bench-%1.fdb").arg(ASize.ElementTypes));
    if (!QFileInfo::exists(file))
        MakeWholeOrNone(file, [&](const QString& APart) { GenerateBenchDataBase(APart, ASize); });
    return file;
}

// After sorting, the element at size / 2 is taken, so an even count gives the upper of the middle
// two, for 4 runs index 2.
double MedianMilliseconds(int ATimes, const std::function<void()>& AWork) {
    std::vector<double> times;
    for (int i = 0; i < ATimes; ++i) {
        QElapsedTimer timer;
        timer.start();
        AWork();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double TimeMilliseconds(const std::function<void()>& AWork) {
    QElapsedTimer timer;
    timer.start();
    AWork();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Takes the values by value, so sorting leaves the caller's vector as it was; {3, 1, 2, 4} gives
// (2 + 3) / 2 = 2.5.
double Median(std::vector<double> AValues) {
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t n = AValues.size();
    return n % 2 == 1 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

double Largest(const std::vector<double>& AValues) {
    return AValues.empty() ? 0 : *std::max_element(AValues.begin(), AValues.end());
}

double TPairedTimes::MedianRatio() const {
    return Median(PairRatios(Work, Anchor));
}

// Pairs whose anchor is not above zero are dropped, and the shorter vector sets the count: work
// {10, 12} with anchor {5, 0} gives {2}.
std::vector<double> PairRatios(const std::vector<double>& AWork,
                               const std::vector<double>& AAnchor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < AWork.size() && i < AAnchor.size(); ++i)
        if (AAnchor[i] > 0)
            ratios.push_back(AWork[i] / AAnchor[i]);
    return ratios;
}

// PIN_EXISTS is 1 when the type has a pin and NULL otherwise, since the inner SELECT then returns
// no row.
const char* const kBenchElementTypeSelect =
    "SELECT TET.DBID, TET.ID, TET.CLASSDBID, TET.CLASSID, TET.CASEDBID, TET.CASEID, "
    "TET.MAKERDBID, TET.MAKERID, TET.S_TYPENAME, TET.S_MARKING, TET.S_DESCRIPTION, "
    "TET.C_TIMESTAMP, TET.U_TIMESTAMP, TET.R_TIMESTAMP, TC.ICONID AS CLASSICONID, TCS.S_TYPENAME "
    "AS CASENAME, TCS.V_MOUNTTYPE AS CASEMOUNTTYPE, TCS.V_CV_PTTTYPE AS CASE_CV_PTTTYPE, "
    "TM.S_NAME AS MAKERNAME, (SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT * FROM T_PIN TPN "
    "WHERE TPN.ELEMENTTYPEDBID = TET.DBID AND TPN.ELEMENTTYPEID = TET.ID)) AS PIN_EXISTS FROM "
    "T_ELEMENT_TYPE TET LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID "
    "LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = TET.CASEID LEFT JOIN T_MAKER TM "
    "ON TM.DBID = TET.MAKERDBID AND TM.ID = TET.MAKERID";

namespace {

// ARecords stock records over 1,000 element types, 20 places, two units and 200 projects.
void FillStockDataBase(TIBQuery& q, TDateTime now, int ARecords) {
    // Sets the statement once, then binds and executes it ACount times with i running from 1.
    const auto run = [&](const QString& ASQL, int ACount, const std::function<void(int)>& ABind) {
        q.SetSQL(ASQL);
        for (int i = 1; i <= ACount; ++i) {
            ABind(i);
            q.ExecSQL();
        }
    };
    run(QStringLiteral("INSERT INTO T_UNIT (DBID, ID, S_PREFIX, V_FACTOR, V_FLAG) VALUES (1011, "
                       ":ID, :P, :F, 0)"),
        2, [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("P").SetAsString(i == 1 ? QStringLiteral("шт") : QStringLiteral("кОм"));
            q.ParamByName("F").SetAsDouble(i == 1 ? 1 : 1000);
        });
    run(QStringLiteral("INSERT INTO T_CLASS (DBID, ID, S_NAME, ICONID, V_FLAG) VALUES (1011, :ID, "
                       ":N, :I, 0)"),
        20, [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("N").SetAsString(QStringLiteral("Класс %1").arg(i));
            q.ParamByName("I").SetAsInteger(i % 10);
        });
    run(QStringLiteral("INSERT INTO T_CASE (DBID, ID, S_TYPENAME, V_MOUNTTYPE, V_CV_PTTTYPE, "
                       "V_FLAG) VALUES (1011, :ID, :N, :M, :V, 0)"),
        50, [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("N").SetAsString(QStringLiteral("SOT-%1").arg(i));
            q.ParamByName("M").SetAsInteger(i % 3);
            q.ParamByName("V").SetAsInteger(i % 5);
        });
    run(QStringLiteral("INSERT INTO T_ELEMENT_TYPE (DBID, ID, CLASSDBID, CLASSID, CASEDBID, "
                       "CASEID, S_TYPENAME, S_MARKING, V_FLAG) VALUES (1011, :ID, 1011, :C, 1011, "
                       ":K, :N, :M, 0)"),
        1000, [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("C").SetAsInteger(1 + i % 20);
            q.ParamByName("K").SetAsInteger(1 + i % 50);
            q.ParamByName("N").SetAsString(QStringLiteral("КТ%1Б").arg(i));
            q.ParamByName("M").SetAsString(QStringLiteral("M%1").arg(i));
        });
    run(QStringLiteral("INSERT INTO T_PIN (DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, "
                       "S_NAME, V_FLAG) VALUES (1011, :ID, 1011, :T, 1, 'A', 0)"),
        500, [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("T").SetAsInteger(2 * i);
        });
    run(QStringLiteral("INSERT INTO T_STORAGE (ID, S_NAME, V_FLAG) VALUES (:ID, :N, 0)"), 20,
        [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("N").SetAsString(QStringLiteral("Ящик %1").arg(i));
        });
    run(QStringLiteral("INSERT INTO T_PROJECT (ID, S_NAME, V_COUNTDEV_SCHEDULED, F_PROGRESS, "
                       "V_FLAG) VALUES (:ID, :N, :S, :P, 0)"),
        200, [&](int i) {
            q.ParamByName("ID").SetAsInteger(i);
            q.ParamByName("N").SetAsString(QStringLiteral("Проект %1").arg(i));
            q.ParamByName("S").SetAsInteger(1 + i % 10);
            // Odd projects get a progress of 1 and even ones none.
            if (i % 2)
                q.ParamByName("P").SetAsInteger(1);
            else
                q.ParamByName("P").Clear();
        });
    // The records and the project items that reserve every third of them, made by the engine
    // from the numbers 1 to N.
    if (ARecords > 1000000)
        throw Exception(QStringLiteral("at most 1,000,000 stock records"));
    // Every fifth record has no element type and a free name instead; odd records carry a nominal
    // in unit 2, MOD(I, 97) / 10.0, every seventh a need of 5, every eleventh flag 1, and every
    // fourth an update time.
    q.SetSQL(QStringLiteral(
                 "INSERT INTO T_ELEMENT_AVAIL (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, S_TYPENAME, "
                 "UNITNOMDBID, UNITNOMID, UNITCOUNTDBID, UNITCOUNTID, STORAGEID, V_COUNT_FLOAT, "
                 "V_NEED_FLOAT, V_NOMINAL, S_MARKING, S_CELL, S_TEXT, V_FLAG, C_TIMESTAMP, "
                 "U_TIMESTAMP) %1 SELECT I, IIF(MOD(I, 5) = 0, NULL, 1011), IIF(MOD(I, 5) = 0, "
                 "NULL, 1 + MOD(I, 1000)), IIF(MOD(I, 5) = 0, 'Плата ' || I, NULL), IIF(MOD(I, "
                 "2) = 1, 1011, NULL), IIF(MOD(I, 2) = 1, 2, NULL), 1011, 1, 1 + MOD(I, 20), "
                 "MOD(I, 50), IIF(MOD(I, 7) = 0, 5, NULL), IIF(MOD(I, 2) = 1, MOD(I, 97) / 10.0, "
                 "NULL), MOD(I, 1000), 'А' || MOD(I, 30), IIF(MOD(I, 3) = 0, 'Примечание', ''), "
                 "IIF(MOD(I, 11) = 0, 1, 0), :T - I / 100.000, IIF(MOD(I, 4) = 0, :T - I / "
                 "200.000, NULL) FROM N WHERE I <= :COUNT ORDER BY I")
                 .arg(QLatin1String(kNumbersCTE)));
    q.ParamByName("T").SetAsDateTime(now);
    q.ParamByName("COUNT").SetAsInteger(ARecords);
    q.ExecSQL();
    q.SetSQL(QStringLiteral("INSERT INTO T_PROJECT_ITEM (ID, PROJECTID, ELEMENTAVAILID, "
                            "V_COUNT_FLOAT, V_FLAG) %1 SELECT I, 1 + MOD(I, 200), 3 * I, 1 + "
                            "MOD(I, 4), 0 FROM N WHERE I <= :COUNT ORDER BY I")
                 .arg(QLatin1String(kNumbersCTE)));
    q.ParamByName("COUNT").SetAsInteger(ARecords / 3);
    q.ExecSQL();
}

} // namespace

QString EnsureBenchStockDataBase(const QString& AFolder, int ARecords) {
    QDir().mkpath(AFolder);
    const QString file = QDir(AFolder).filePath(QStringLiteral("bench-stock-%1.fdb").arg(ARecords));
    if (!QFileInfo::exists(file))
        MakeWholeOrNone(file, [&](const QString& APart) {
            FillNewDataBase(
                APart, QStringLiteral("Склад для замеров"),
                [&](TIBQuery& q, TDateTime ANow) { FillStockDataBase(q, ANow, ARecords); });
        });
    return file;
}

// PROJECT_RESERVED sums count times scheduled devices over the items reserving a record, NULL when
// none does: record 3 is reserved by item 1 of project 2 with count 2 and 3 scheduled, giving 6.
const char* const kBenchStockSelect =
    "SELECT TEA.ID, TEA.ELEMENTTYPEDBID, TEA.ELEMENTTYPEID, TEA.V_COUNT_FLOAT, "
    "TEA.V_NEED_FLOAT, TEA.V_NOMINAL, TEA.S_MARKING, TEA.S_CELL, TEA.S_TEXT, TEA.V_FLAG, "
    "TEA.UNITNOMDBID, TEA.UNITNOMID, TEA.UNITCOUNTDBID, TEA.UNITCOUNTID, TEA.STORAGEID, "
    "TEA.S_TYPENAME, TET.S_TYPENAME AS ELEMENTTYPENAME, TC.ICONID AS ELEMENTTYPEICONID, "
    "TCS.S_TYPENAME AS CASETYPENAME, TCS.V_CV_PTTTYPE AS CASE_CV_PTTTYPE, TU0.S_PREFIX AS "
    "UNITNOMPREFIX, TU0.V_FACTOR AS UNITNOMFACTOR, TU1.S_PREFIX AS UNITCOUNTPREFIX, "
    "TS.S_NAME AS STORAGENAME, TET.CLASSDBID AS CLASSDBID, TET.CLASSID AS CLASSID, "
    "TET.CASEDBID AS CASEDBID, TET.CASEID AS CASEID, TCS.V_MOUNTTYPE AS CASEMOUNTTYPE, "
    "(SELECT SUM(TPI.V_COUNT_FLOAT * TP.V_COUNTDEV_SCHEDULED) FROM T_PROJECT_ITEM TPI "
    "LEFT JOIN T_PROJECT TP ON TPI.PROJECTID = TP.ID WHERE TPI.ELEMENTAVAILID = TEA.ID) "
    "AS PROJECT_RESERVED, (SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT * FROM T_PIN "
    "TPN WHERE TPN.ELEMENTTYPEDBID = TEA.ELEMENTTYPEDBID AND TPN.ELEMENTTYPEID = "
    "TEA.ELEMENTTYPEID)) AS PIN_EXISTS, TEA.C_TIMESTAMP, TEA.U_TIMESTAMP FROM "
    "T_ELEMENT_AVAIL TEA LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = TEA.ELEMENTTYPEDBID "
    "AND TET.ID = TEA.ELEMENTTYPEID LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND "
    "TC.ID = TET.CLASSID LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = "
    "TET.CASEID LEFT JOIN T_UNIT TU0 ON TU0.DBID = TEA.UNITNOMDBID AND TU0.ID = "
    "TEA.UNITNOMID LEFT JOIN T_UNIT TU1 ON TU1.DBID = TEA.UNITCOUNTDBID AND TU1.ID = "
    "TEA.UNITCOUNTID LEFT JOIN T_STORAGE TS ON TS.ID = TEA.STORAGEID";

TPairedTimes RunPairs(int APairs, const std::function<double()>& AWork,
                      const std::function<double()>& AAnchor) {
    TPairedTimes times;
    for (int i = 0; i < APairs; ++i) {
        SampleLoad();
        // The anchor runs in its own statement because the order in which function arguments are
        // evaluated is unspecified; this keeps anchor before work in every pair.
        const double anchor = AAnchor();
        times.Add(AWork(), anchor);
    }
    return times;
}

namespace {

// A function-local static shared by SampleLoad and MedianLoad; it only grows over the life of the
// program.
std::vector<double>& LoadSamples() {
    static std::vector<double> samples;
    return samples;
}

// A line "NAME:   N kB" of /proc/self/status, in bytes; -1 when absent.
qint64 StatusBytes(const char* AName) {
    // Only Linux has this file; elsewhere the open fails and the result is -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // AName includes its colon, so a line such as "VmRSS:    12345 kB" gives 12345 * 1024 bytes.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(AName))
            return line.mid(static_cast<qsizetype>(std::strlen(AName)))
                       .trimmed()
                       .split(' ')
                       .first()
                       .toLongLong() *
                   1024;
    return -1;
}

} // namespace

double LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    // The first field of the file is the one-minute average; a field that is not a number gives
    // -1.
    const double load = file.readAll().split(' ').first().toDouble(&ok);
    return ok ? load : -1;
}

void SampleLoad() {
    const double load = LoadAverage();
    if (load >= 0)
        LoadSamples().push_back(load);
}

double MedianLoad() {
    // With no samples noted, the load of this moment is returned, which may be -1.
    return LoadSamples().empty() ? LoadAverage() : Median(LoadSamples());
}

void PrintRatio(const char* AName, double AValue) {
    std::printf("ratio %s: %.3f (load %.2f)\n", AName, AValue, MedianLoad());
    // Flushing puts each line out at once, so a parent reading this process's output gets it even
    // if a later measure fails.
    std::fflush(stdout);
}

void PrintNoFigure(const char* AName, const char* AWhy) {
    std::printf("ratio %s: %s (load %.2f)\n", AName, AWhy, MedianLoad());
    std::fflush(stdout);
}

qint64 PeakResidentBytes() {
    return StatusBytes("VmHWM:");
}

qint64 ResidentBytes() {
    return StatusBytes("VmRSS:");
}

QString BenchDataFolder(int argc, char* argv[]) {
    return argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("bench-data");
}

int TakeIntOption(QStringList& AArgs, const char* AName) {
    // The option is recognised only as the first argument and AName must match it exactly, dashes
    // included: "--runs 5 data" gives 5 and leaves "data". A value that is not a number gives 0
    // but is still taken.
    if (AArgs.size() < 2 || AArgs[0] != QLatin1String(AName))
        return 0;
    const int value = AArgs[1].toInt();
    AArgs = AArgs.mid(2);
    return value;
}

QString BenchDataFolder(const QStringList& AArgs) {
    return AArgs.isEmpty() ? QStringLiteral("bench-data") : AArgs.first();
}

QByteArray RunThisProgram(const QStringList& AArgs) {
    QProcess child;
    // The child's stderr is passed through to ours, so its progress shows, while its stdout is
    // kept for the result.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), AArgs);
    // The -1 waits with no time limit.
    child.waitForFinished(-1);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw Exception(QStringLiteral("the run of %1 failed").arg(AArgs.join(QLatin1Char(' '))));
    return child.readAllStandardOutput().trimmed();
}

int RunBench(const std::function<int()>& ARun) {
    // Only Exception is caught; it is printed and turns the exit code into 1, after which the
    // engine is still shut down.
    int rc = 0;
    try {
        rc = ARun();
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    IBClient::Shutdown();
    return rc;
}

void UseOffscreenPlatformByDefault() {
    // An existing setting is left alone, so QT_QPA_PLATFORM can still pick a real display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// ------------------------------------------------------------------------------ TEventProbe

namespace {

using TProbeClock = std::chrono::steady_clock;

// Registered once, when the program starts, so every probe shares one event type.
const QEvent::Type kProbeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TProbeEvent : public QEvent {
public:
    // The time is stamped on the sender thread as the event is made, just before it is posted.
    TProbeEvent() : QEvent(kProbeEvent), Posted(TProbeClock::now()) {}
    const TProbeClock::time_point Posted;
};

class TProbeReceiver : public QObject {
public:
    // Probe events are answered here with their wait in seconds, and the largest wait is kept; any
    // other event goes to QObject.
    bool event(QEvent* AEvent) override {
        if (AEvent->type() != kProbeEvent)
            return QObject::event(AEvent);
        const auto posted = static_cast<TProbeEvent*>(AEvent)->Posted;
        Longest =
            std::max(Longest, std::chrono::duration<double>(TProbeClock::now() - posted).count());
        return true;
    }
    double Longest = 0;
};

} // namespace

class TEventProbe::TPrivate {
public:
    TProbeReceiver Receiver;
    std::atomic<bool> Stopping{false};
    // The sender reads Stopping and posts to Receiver; both live in this object until the
    // destructor joins the thread.
    std::thread Sender;
};

TEventProbe::TEventProbe() : F(std::make_unique<TPrivate>()) {
    TPrivate* p = F.get();
    // The thread captures the raw pointer, which stays valid because the probe joins the thread in
    // Stop before it is destroyed.
    p->Sender = std::thread([p] {
        while (!p->Stopping.load()) {
            // postEvent takes ownership of the heap event; the receiver belongs to the thread that
            // made the probe, so the event is delivered on that thread's loop.
            QCoreApplication::postEvent(&p->Receiver, new TProbeEvent);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
}

TEventProbe::~TEventProbe() {
    Stop();
}

double TEventProbe::Stop() {
    // A second call finds the thread joined and only returns the result again.
    if (F->Sender.joinable()) {
        F->Stopping.store(true);
        F->Sender.join();
        // Delivers the probe events still queued, so their waits count too; this must run on the
        // receiver's thread.
        QCoreApplication::sendPostedEvents(&F->Receiver, kProbeEvent);
    }
    return F->Receiver.Longest;
}
