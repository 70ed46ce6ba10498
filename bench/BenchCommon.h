#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// Sizes of the generated benchmark database.
struct TBenchDBSize {
    int ElementTypes = 100000;
    int Classes = 200;
    int Makers = 100;
    int Cases = 300;
    int Units = 0; // units of measure, none in the element-type database
    // Base parameters of class 1 and a value of each for every element type of that class.
    int BaseParams = 0;
};

// Makes FILE (which must not exist) as a main database filled with element types and the
// classes, makers and cases they refer to. Prints progress to stderr.
void GenerateBenchDataBase(const QString& AFileName, const TBenchDBSize& ASize);

// Returns the file of the standard benchmark database in AFolder, making it when absent.
QString EnsureBenchDataBase(const QString& AFolder, const TBenchDBSize& ASize = {});

// Returns the file of a database in AFolder of one class with AElementTypes element types,
// 10 base parameters and a value of each for every type (ten values a type), making it when
// absent.
QString EnsureBenchParamDataBase(const QString& AFolder, int AElementTypes);

// Returns the file of a database in AFolder that holds AUnits units of measure and nothing
// else, making it when absent.
QString EnsureBenchUnitDataBase(const QString& AFolder, int AUnits = 100000);

// Returns the file of a database in AFolder of ARecords stock records (every third of them
// reserved by project items, every fifth a free-named record) over 1,000 element types, 20
// places, two units and 200 projects, making it when absent.
QString EnsureBenchStockDataBase(const QString& AFolder, int ARecords);

// Runs AWork ATimes times and returns the median of the wall times in milliseconds.
double MedianMilliseconds(int ATimes, const std::function<void()>& AWork);

// The wall time of AWork in milliseconds.
double TimeMilliseconds(const std::function<void()>& AWork);

// The median of AValues (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> AValues);

// The largest of AValues, the worst of the rounds of a wait; 0 for none.
double Largest(const std::vector<double>& AValues);

// The fewest pairs a goal's figure is measured with.
constexpr int kBenchPairs = 9;

// The times of a piece of work and of its anchor, measured alternately (work, anchor, work,
// anchor ...), so that a change of the machine's load falls on both alike. The figure of a
// goal is the median of the ratios of each pair, not the ratio of two medians.
struct TPairedTimes {
    std::vector<double> Work;   // milliseconds
    std::vector<double> Anchor; // milliseconds

    void Add(double AWork, double AAnchor) {
        Work.push_back(AWork);
        Anchor.push_back(AAnchor);
    }
    double MedianRatio() const;
    double MedianWork() const { return Median(Work); }
    double MedianAnchor() const { return Median(Anchor); }
};

// Runs APairs pairs of AAnchor then AWork; each returns the milliseconds of its measured part,
// so that what a run needs first (a fresh window ...) stays outside the figure.
TPairedTimes RunPairs(int APairs, const std::function<double()>& AWork,
                      const std::function<double()>& AAnchor);

// The ratios AWork[i] / AAnchor[i] of the pairs.
std::vector<double> PairRatios(const std::vector<double>& AWork,
                               const std::vector<double>& AAnchor);

// The statement of the element-type list: every column of the types with their class's icon,
// their case and maker and whether they have pins, without a WHERE.
extern const char* const kBenchElementTypeSelect;

// The machine's load average over the last minute, as /proc/loadavg gives it; -1 when unknown.
double LoadAverage();
// Notes the load average now; RunPairs and RunAtTwoSizes note it at every pair.
void SampleLoad();
// The median of the load averages noted so far; the load average now when none was noted.
double MedianLoad();

// The statement of the stock list of all records.
extern const char* const kBenchStockSelect;

// Prints a goal's figure as the line "ratio NAME: X (load L)", L the median load average the
// measures of this program ran at.
void PrintRatio(const char* AName, double AValue);

// Prints the line "ratio NAME: WHY (load L)" of a goal whose figure the run could not measure
// (WHY a few words, no number), which scripts/bench counts as a goal not met.
void PrintNoFigure(const char* AName, const char* AWhy);

// The resident memory of this process now (VmRSS), in bytes; -1 when unknown.
qint64 ResidentBytes();

// The peak resident memory of this process so far (VmHWM), in bytes; -1 when unknown.
qint64 PeakResidentBytes();

// The folder of the benchmark databases: the program's first argument, else "bench-data".
QString BenchDataFolder(int argc, char* argv[]);

// Takes "--NAME N" from the front of AArgs (a benchmark started again by itself for one
// measure) and returns N; 0 when AArgs does not start with it.
int TakeIntOption(QStringList& AArgs, const char* AName);
// The data folder of the arguments left: the first, else "bench-data".
QString BenchDataFolder(const QStringList& AArgs);
// Runs this program again with AArgs for one measure in a process of its own; returns what it
// printed, trimmed. Raises an exception when it failed.
QByteArray RunThisProgram(const QStringList& AArgs);
// Runs ARun, reports an exception it raises, and stops the database engine; returns the exit
// code for main.
int RunBench(const std::function<int()>& ARun);

// Widgets run on Qt's offscreen platform unless QT_QPA_PLATFORM names another; call it before
// the application object is made.
void UseOffscreenPlatformByDefault();

// The longest time the program leaves an event unanswered while the probe lives, measured as a
// desktop's "is it alive" ping meets it: a thread of the probe's own posts an event to the GUI
// thread every two milliseconds, and each event's wait is the time from its posting to its
// handling. Make it on the GUI thread just before the work it watches.
class TEventProbe {
public:
    TEventProbe();
    ~TEventProbe();
    TEventProbe(const TEventProbe&) = delete;
    TEventProbe& operator=(const TEventProbe&) = delete;

    // Stops posting, answers the events still waiting and returns the longest wait, in seconds.
    double Stop();

private:
    class TPrivate;
    std::unique_ptr<TPrivate> F;
};
