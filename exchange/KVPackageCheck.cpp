#include "exchange/KVPackageCheck.h"

#include "core/KVDataBaseOpen.h"
#include "core/KVUserInterface.h"
#include "exchange/KVPackageFile.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/Descriptors.h"
#include "platform/sys/RegularFile.h"
#include "platform/sys/SystemErrors.h"
#include "shell/KVLongJob.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ibase.h>
#include <limits>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The first word of the checker's report on stdout, then its verdict; for a verdict other than
// "whole" the error's class name and text (ExceptionText) follow on their own lines.
const QByteArray kReportMark = QByteArrayLiteral("KVPACKAGECHECK ");
const QByteArray kWhole = QByteArrayLiteral("whole");
const QByteArray kUnopenable = QByteArrayLiteral("unopenable");
const QByteArray kDamaged = QByteArrayLiteral("damaged");

int gTimeLimit = 0;

// How often the wait for a helper looks at its time limit and at the user's stop, in
// milliseconds.
constexpr int kHelperPoll = 20;

// The engine's codes of a file whose pages are broken.
bool ShowsDamage(const Exception& AError) {
    const auto* error = dynamic_cast<const EIBError*>(&AError);
    if (!error)
        return false;
    for (const long code : {isc_bug_check, isc_db_corrupt, isc_badpage, isc_bad_checksum,
                            isc_page_type_err, isc_io_error})
        if (error->HasIBErrorCode(static_cast<int>(code)))
            return true;
    return false;
}

void WriteReport(const QByteArray& AVerdict, const Exception* AError) {
    QByteArray report = kReportMark + AVerdict + '\n';
    if (AError)
        report += AError->ClassName().toUtf8() + '\n' + ExceptionText(*AError).toUtf8() + '\n';
    std::fwrite(report.constData(), 1, size_t(report.size()), stdout);
    std::fflush(stdout);
}

// Reports and ends the process at once: closing a connection to a damaged file can hang, and
// nothing of the process is needed any more.
[[noreturn]] void ReportAndEnd(const QByteArray& AVerdict, const Exception& AError, int ACode) {
    WriteReport(AVerdict, &AError);
    _exit(ACode);
}

// Runs AWork. An error that shows damage ends the process with that report; any other error
// ends it as unopenable when AFatal, and is passed over otherwise (the reader that opens the
// file later meets it and logs it as it always has).
template <class TWork> void Step(bool AFatal, TWork&& AWork) {
    try {
        AWork();
    } catch (const Exception& e) {
        if (ShowsDamage(e))
            ReportAndEnd(kDamaged, e, 3);
        if (AFatal)
            ReportAndEnd(kUnopenable, e, 2);
    }
}

QString QuotedName(QString AName) {
    return QLatin1Char('"') + AName.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Opens AFileName and reads its table list and, when it is a package, every value of every row
// of its tables, so that a damaged page is met here; then closes it.
int CheckPackageCopy(const QString& AFileName) {
    TIBDatabase db;
    TIBTransaction tr(&db);
    tr.Params() = QStringList{QStringLiteral("concurrency"), QStringLiteral("nowait"),
                              QStringLiteral("read")};
    QStringList tables;
    Step(true, [&] {
        OpenPackageFile(db, AFileName, QStringLiteral("SYSDBA"));
        tables = db.GetTableNames();
        tr.StartTransaction();
    });
    if (IsPackageTableList(tables)) {
        for (const QString& table : tables) {
            TIBQuery q(&db, &tr);
            Step(false, [&] {
                q.SetSQL(QStringLiteral("SELECT * FROM %1").arg(QuotedName(table)));
                for (q.Open(); !q.Eof(); q.Next())
                    for (int i = 0; i < q.FieldCount(); ++i)
                        q.Fields(i).Value();
                q.Close();
            });
        }
    }
    Step(false, [&] {
        tr.Commit();
        db.Close();
    });
    IBClient::Shutdown();
    WriteReport(kWhole, nullptr);
    return 0;
}

QString CheckerProgram() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

bool RunPackageCheckProcess(int argc, char** argv, int& AExitCode) {
    if (argc != 3 || std::strcmp(argv[1], KVPackageCheckArgument) != 0)
        return false;
    // The program starts the helper holding none of its descriptors; one started otherwise lets
    // go at once of what it inherited (a database file, the engine's lock files), before it opens
    // anything of its own.
    ReleaseDescriptorsFromThree(false);
    // No application object sets the locale here: the file name reaches the engine only in a
    // UTF-8 locale.
    SetProcessLocale();
    AExitCode = CheckPackageCopy(QFile::decodeName(argv[2]));
    return true;
}

TKVHelperRun RunHelperProcess(const QString& AProgram, const QStringList& AArguments,
                              int ATimeLimit) {
    TKVHelperRun run;
    std::atomic<bool> stop{false};
    // The helper is started and waited for on a thread of its own, which polls for the end of
    // the time limit and for the user's stop.
    RunBesideWindows(
        [&] {
            QProcess process;
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.setStandardInputFile(QProcess::nullDevice());
            // In the child, between fork and exec (async-signal-safe calls only): the helper is
            // killed when the thread that started it ends, and holds none of the program's
            // descriptors (the database file and the engine's lock files are not opened
            // close-on-exec) but its standard ones; QProcess's own report of a failed exec is
            // close-on-exec already and works on. That thread is this one, and it ends only after
            // the helper has ended or has been killed: every way out of the wait below kills the
            // helper, and so does the destructor of a QProcess still running, on an exception
            // too. So the signal comes at the end of the program (a crash, a kill -9), not while
            // the helper must still live. When the program ended before the signal was set, the
            // helper's parent is another process by then, and it ends at once.
            process.setChildProcessModifier([parent = ::getpid()] {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (::getppid() != parent)
                    ::_exit(127);
                ReleaseDescriptorsFromThree(true);
            });
            QElapsedTimer elapsed;
            elapsed.start();
            process.start(AProgram, AArguments, QIODevice::ReadOnly);
            if (process.waitForStarted(-1)) {
                // The limit is the least time a helper is given.
                while (!process.waitForFinished(kHelperPoll)) {
                    if (process.state() == QProcess::NotRunning)
                        break;
                    if (stop.load() || elapsed.elapsed() >= ATimeLimit) {
                        // Overran, or the user stopped the job: a hung engine takes no notice
                        // of a polite request to end.
                        run.TimedOut = !stop.load();
                        process.kill();
                        process.waitForFinished(5000);
                        break;
                    }
                }
            }
            run.Started = process.error() != QProcess::FailedToStart;
            run.Output = process.readAllStandardOutput();
            run.Crashed = run.Started && !run.TimedOut && !stop.load() &&
                          process.exitStatus() == QProcess::CrashExit;
            run.ExitCode = process.exitCode();
        },
        [&stop] { stop.store(true); });
    return run;
}

int PackageCheckTimeLimit(qint64 AFileSize) {
    if (gTimeLimit > 0)
        return gTimeLimit;
    const qint64 limit = 10000 + AFileSize / (1024 * 1024) * 1000;
    return static_cast<int>(std::min<qint64>(limit, std::numeric_limits<int>::max()));
}

void SetPackageCheckTimeLimit(int AMilliseconds) {
    gTimeLimit = std::max(AMilliseconds, 0);
}

// --------------------------------------------------------------------------- TKVPackageCopy

namespace {

// How many reports CheckedFiles keeps at the most.
constexpr qsizetype kCheckedFilesKept = 64;
// Stands for the name of the checked file in a kept report.
const QString kFileMark = QStringLiteral("\u0001file\u0001");

// What the checker reported of a file.
struct TCheckReport {
    QByteArray Verdict;
    QString ErrorClass;
    QString ErrorText;
};

// The reports of checks that ran to their end, by the hash of the file's bytes: the same bytes
// give the same verdict, so the test run and the import after a look at the information window
// do not wait for the checker again. A check that overran or crashed is not remembered.
QHash<QByteArray, TCheckReport>& CheckedFiles() {
    static QHash<QByteArray, TCheckReport> reports;
    return reports;
}

TCheckReport ParseReport(const QByteArray& AOutput) {
    TCheckReport report;
    const qsizetype mark = AOutput.indexOf(kReportMark);
    if (mark < 0)
        return report;
    const QList<QByteArray> lines = AOutput.mid(mark + kReportMark.size()).split('\n');
    report.Verdict = lines.value(0);
    report.ErrorClass = QString::fromUtf8(lines.value(1));
    report.ErrorText = QString::fromUtf8(lines.mid(2).join('\n')).trimmed();
    return report;
}

// Why a copy of a package could not be made: the system's error code, and whether writing the
// copy failed (reading the user's file otherwise).
struct TCopyFailure {
    int ErrorCode = 0;
    bool Writing = false;
    // Why the program refused to read the user's file itself, when it did.
    QString Reason;
};

// Copies ASource into the new file ATarget and returns the hash of the bytes copied. Raises
// TCopyFailure.
QByteArray CopyAndHash(const QString& ASource, TTemporaryFile& ATarget) {
    QFile source(ASource);
    // Opened as a regular file only, so that a named pipe given as a package never keeps the
    // reader waiting.
    int handle = -1;
    try {
        handle = OpenRegularFile(ASource);
    } catch (const EFileReadError& e) {
        throw TCopyFailure{e.ErrorCode(), false, e.Details()};
    }
    if (!source.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const int error = errno != 0 ? errno : EIO;
        ::close(handle);
        throw TCopyFailure{error, false, QString()};
    }
    // Only the user may read the copy, and the engine needs to write it.
    const int target = ATarget.Create();
    if (target < 0)
        throw TCopyFailure{errno, true, QString()};
    const auto fail = [target](int AErrorCode, bool AWriting) {
        ::close(target);
        return TCopyFailure{AErrorCode, AWriting, QString()};
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            throw fail(errno != 0 ? errno : EIO, false);
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), read));
        for (qint64 done = 0; done < read;) {
            const ssize_t n = ::write(target, block.constData() + done, size_t(read - done));
            if (n < 0 && errno == EINTR)
                continue;
            // Nothing written and no error: the device takes no more.
            if (n <= 0)
                throw fail(n == 0 ? ENOSPC : errno, true);
            done += n;
        }
        try {
            ContinueJob();
        } catch (const EJobStopped&) {
            ::close(target);
            throw;
        }
    }
    if (::close(target) != 0)
        throw TCopyFailure{errno, true, QString()};
    return hash.result();
}

} // namespace

TKVPackageCopy::TKVPackageCopy() = default;
TKVPackageCopy::~TKVPackageCopy() = default;

TKVPackageCopy::TOutcome TKVPackageCopy::Refuse(TOutcome AOutcome, int AErrorCode,
                                                const QString& AErrorText) {
    FErrorCode = AErrorCode;
    FErrorText = AErrorText;
    // The copy is no longer needed: the space it takes is given back at once.
    FCopy.reset();
    return AOutcome;
}

TKVPackageCopy::TOutcome TKVPackageCopy::Open(TIBDatabase& ADataBase, const QString& AFileName,
                                              const QString& AUserName,
                                              TKVExchangeMonitor& AMonitor) {
    ClosePackageFile(ADataBase);
    FOriginalName = AFileName;
    FErrorCode = pecNone;
    FErrorText.clear();
    // Messages name the user's file, never the copy.
    const auto unveiled = [this](QString AText) {
        return FCopyName.isEmpty() ? AText : AText.replace(FCopyName, FOriginalName);
    };
    const QString unknownText = PackageErrorText(pecUnknownStructure, 0, 0, 0);
    try {
        CheckDataBaseFile(AFileName);
    } catch (const Exception& e) {
        AMonitor.AddLogMsg(ExceptionLogMsg(e));
        return Refuse(pcoRefused, pecUnknownStructure, unknownText);
    }
    FCopy = std::make_unique<TTemporaryFile>(TemporaryFolder());
    FCopyName = FCopy->FileName();
    AMonitor.SetStepLabel(QStringLiteral("Копирование пакета во временную папку..."));
    QByteArray hash;
    try {
        hash = CopyAndHash(AFileName, *FCopy);
    } catch (const TCopyFailure& e) {
        const QString text =
            e.Writing ? PackageCopyErrorText(e.ErrorCode)
                      : PackageReadErrorText(e.Reason.isEmpty() ? SystemErrorText(e.ErrorCode)
                                                                : e.Reason);
        AMonitor.AddLogMsg(text);
        return Refuse(e.Writing ? pcoCopyFailed : pcoFailed,
                      e.Writing ? pecCopyFailed : pecReadFailed, text);
    }

    const int timeLimit = PackageCheckTimeLimit(QFileInfo(FCopyName).size());
    TKVHelperRun run;
    TCheckReport report;
    if (const auto known = CheckedFiles().constFind(hash); known != CheckedFiles().cend()) {
        run.Started = true;
        report = *known;
    } else {
        AMonitor.SetStepLabel(QStringLiteral("Проверка пакета..."));
        run = RunHelperProcess(CheckerProgram(), {QLatin1String(KVPackageCheckArgument), FCopyName},
                               timeLimit);
        report = ParseReport(run.Output);
        report.ErrorText.replace(FCopyName, kFileMark);
        if (run.Started && !run.TimedOut && !run.Crashed && !report.Verdict.isEmpty()) {
            if (CheckedFiles().size() >= kCheckedFilesKept)
                CheckedFiles().clear();
            CheckedFiles().insert(hash, report);
        }
    }
    const QString errorLine =
        QStringLiteral("Error %1 in class %2")
            .arg(QString(report.ErrorText).replace(kFileMark, FOriginalName), report.ErrorClass);

    AMonitor.SetStepLabel(QString());
    if (run.Started && !run.TimedOut && !run.Crashed && report.Verdict == kWhole) {
        AMonitor.SetStepLabel(QStringLiteral("Чтение пакета..."));
        try {
            RunLongStep([&] { OpenPackageFile(ADataBase, FCopyName, AUserName); });
            return pcoOpened;
        } catch (const Exception& e) {
            // The helper opened the same bytes: the cause is not the package.
            AMonitor.AddLogMsg(unveiled(ExceptionLogMsg(e)));
            return Refuse(pcoFailed, pecReadFailed, PackageReadErrorText(unveiled(e.Message())));
        }
    }
    if (!run.Started) {
        const QString text = QStringLiteral("Ошибка: Не удалось запустить проверку пакета (%1);")
                                 .arg(CheckerProgram());
        AMonitor.AddLogMsg(text);
        return Refuse(pcoFailed, pecReadFailed, text);
    }
    if (run.TimedOut) {
        const QString text = PackageErrorText(pecTooSlow, 0, 0, 0);
        AMonitor.AddLogMsg(text);
        AMonitor.AddLogMsg(QStringLiteral("Чтение пакета не завершилось за %1 с и прервано;")
                               .arg(QLocale().toString(timeLimit / 1000.0)));
        return Refuse(pcoTooSlow, pecTooSlow, text);
    }
    if (!run.Crashed && report.Verdict == kUnopenable) {
        AMonitor.AddLogMsg(errorLine);
        return Refuse(pcoRefused, pecUnknownStructure, unknownText);
    }
    // Damage reported, or a crash on the file: the package is damaged.
    const QString damagedText = PackageErrorText(pecDamaged, 0, 0, 0);
    AMonitor.AddLogMsg(damagedText);
    if (report.Verdict == kDamaged)
        AMonitor.AddLogMsg(errorLine);
    else
        AMonitor.AddLogMsg(QStringLiteral("Чтение пакета прервано (код %1);").arg(run.ExitCode));
    return Refuse(pcoDamaged, pecDamaged, damagedText);
}
