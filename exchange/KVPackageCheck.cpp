#include "exchange/KVPackageCheck.h"

#include "core/KVDataBaseOpen.h"
#include "core/KVUserInterface.h"
#include "exchange/KVPackageFile.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SystemErrors.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ibase.h>
#include <limits>
#include <unistd.h>

namespace {

// The first word of the checker's report on stdout, then its verdict; for a verdict other than
// "whole" the error's class name and text (ExceptionText) follow on their own lines.
const QByteArray kReportMark = QByteArrayLiteral("KVPACKAGECHECK ");
const QByteArray kWhole = QByteArrayLiteral("whole");
const QByteArray kUnopenable = QByteArrayLiteral("unopenable");
const QByteArray kDamaged = QByteArrayLiteral("damaged");

int gTimeLimit = 0;

// Raised when the user's package cannot be copied for reading.
KV_DECLARE_EXCEPTION(EPackageCopyError, Exception)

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
    // No application object sets the locale here: the file name reaches the engine only in a
    // UTF-8 locale.
    SetProcessLocale();
    AExitCode = CheckPackageCopy(QFile::decodeName(argv[2]));
    return true;
}

TKVHelperRun RunHelperProcess(const QString& AProgram, const QStringList& AArguments,
                              int ATimeLimit) {
    TKVHelperRun run;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the limit is the least time a helper is given.
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop,
                     [&loop](QProcess::ProcessError AError) {
                         if (AError == QProcess::FailedToStart)
                             loop.quit();
                     });
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        run.TimedOut = true;
        loop.quit();
    });
    process.start(AProgram, AArguments, QIODevice::ReadOnly);
    limit.start(ATimeLimit);
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.state() != QProcess::NotRunning) {
        // Overran: a hung engine takes no notice of a polite request to end.
        run.TimedOut = true;
        process.kill();
        process.waitForFinished(5000);
    }
    run.Started = process.error() != QProcess::FailedToStart;
    run.Output = process.readAllStandardOutput();
    run.Crashed = run.Started && !run.TimedOut && process.exitStatus() == QProcess::CrashExit;
    run.ExitCode = process.exitCode();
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

// Copies ASource to ATarget, which must not exist, and returns the hash of the bytes copied.
QByteArray CopyAndHash(const QString& ASource, const QString& ATarget) {
    QFile source(ASource);
    QFile target(ATarget);
    const auto failed = [&](const QFile& AFile) {
        return EPackageCopyError(
            QStringLiteral("Не удалось скопировать пакет «%1» во временную папку: %2")
                .arg(ASource, FileErrorText(AFile)));
    };
    if (!source.open(QIODevice::ReadOnly))
        throw failed(source);
    // Only the user may read the copy, and the engine needs to write it.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !target.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        throw failed(target);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0)
            throw failed(source);
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block.constData(), read));
        if (target.write(block.constData(), read) != read)
            throw failed(target);
    }
    if (!target.flush())
        throw failed(target);
    return hash.result();
}

} // namespace

TKVPackageCopy::TKVPackageCopy() = default;
TKVPackageCopy::~TKVPackageCopy() = default;

TKVPackageCopy::TOutcome TKVPackageCopy::Open(TIBDatabase& ADataBase, const QString& AFileName,
                                              const QString& AUserName,
                                              TKVExchangeMonitor& AMonitor) {
    ClosePackageFile(ADataBase);
    FOriginalName = AFileName;
    // Messages name the user's file, never the copy.
    const auto unveiled = [this](QString AText) {
        return FCopyName.isEmpty() ? AText : AText.replace(FCopyName, FOriginalName);
    };
    QByteArray hash;
    try {
        CheckDataBaseFile(AFileName);
        FFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                  QStringLiteral("/kv-package-XXXXXX"));
        if (!FFolder->isValid())
            throw EPackageCopyError(
                QStringLiteral("Не удалось создать временную папку для чтения пакета «%1»: %2")
                    .arg(AFileName, FFolder->errorString()));
        FCopyName = FFolder->filePath(QFileInfo(AFileName).fileName());
        hash = CopyAndHash(AFileName, FCopyName);
    } catch (const Exception& e) {
        AMonitor.AddLogMsg(unveiled(ExceptionLogMsg(e)));
        return pcoRefused;
    }

    const int timeLimit = PackageCheckTimeLimit(QFileInfo(FCopyName).size());
    TKVHelperRun run;
    TCheckReport report;
    if (const auto known = CheckedFiles().constFind(hash); known != CheckedFiles().cend()) {
        run.Started = true;
        report = *known;
    } else {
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

    if (run.Started && !run.TimedOut && !run.Crashed && report.Verdict == kWhole) {
        try {
            OpenPackageFile(ADataBase, FCopyName, AUserName);
            return pcoOpened;
        } catch (const Exception& e) {
            AMonitor.AddLogMsg(unveiled(ExceptionLogMsg(e)));
            return pcoRefused;
        }
    }
    if (!run.Started) {
        AMonitor.AddLogMsg(QStringLiteral("Ошибка: Не удалось запустить проверку пакета (%1);")
                               .arg(CheckerProgram()));
        return pcoRefused;
    }
    if (!run.TimedOut && !run.Crashed && report.Verdict == kUnopenable) {
        AMonitor.AddLogMsg(errorLine);
        return pcoRefused;
    }
    // Damage reported, an overrun or a crash: the package is damaged.
    AMonitor.AddLogMsg(PackageErrorText(pecDamaged, 0, 0, 0));
    if (report.Verdict == kDamaged)
        AMonitor.AddLogMsg(errorLine);
    else if (run.TimedOut)
        AMonitor.AddLogMsg(QStringLiteral("Чтение пакета не завершилось за %1 с и прервано;")
                               .arg(QLocale().toString(timeLimit / 1000.0)));
    else
        AMonitor.AddLogMsg(QStringLiteral("Чтение пакета прервано (код %1);").arg(run.ExitCode));
    return pcoDamaged;
}
