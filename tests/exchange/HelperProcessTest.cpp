// A helper process the program starts (the package checker) holds none of the program's
// descriptors, the database and the engine's lock files among them, and does not outlive the
// program: killed, the program takes its helper with it.

#include "tests/exchange/ExchangeTestSupport.h"

#include "exchange/KVPackageCheck.h"
#include "tests/support/TestProcessEntry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The argument that makes this test program stand for the program: it starts a helper that
// writes its process id into the file named next and then waits a minute.
constexpr char kParentArgument[] = "--kv-test-helper-parent";

bool RunHelperParent(int argc, char** argv, int& AExitCode) {
    if (argc != 3 || std::strcmp(argv[1], kParentArgument) != 0)
        return false;
    // With an application object the helper is started on a thread of its own, as in the
    // program.
    QCoreApplication app(argc, argv);
    const TKVHelperRun run = RunHelperProcess(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("echo $$ >\"$0.part\" && mv \"$0.part\" \"$0\" && exec sleep 60"),
         QFile::decodeName(argv[2])},
        120000);
    AExitCode = run.Started ? 0 : 1;
    return true;
}

const bool kParentRegistered = RegisterTestProcessEntry(&RunHelperParent);

// The descriptors (number, target) of an `ls -l` listing of a process's descriptor folder.
QMap<int, QString> ListedDescriptors(const QByteArray& AListing) {
    static const QRegularExpression line(QStringLiteral("\\s(\\d+) -> (.*)$"));
    QMap<int, QString> descriptors;
    for (const QString& text : QString::fromUtf8(AListing).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch())
            descriptors.insert(m.captured(1).toInt(), m.captured(2));
    return descriptors;
}

// The targets of the descriptors from 3 on of this process that a program it runs would
// inherit (not close-on-exec).
QStringList InheritableTargets() {
    QStringList targets;
    const QString folder = QStringLiteral("/proc/self/fd/");
    for (const QString& name :
         QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = name.toInt();
        const int flags = ::fcntl(fd, F_GETFD);
        if (fd >= 3 && flags >= 0 && (flags & FD_CLOEXEC) == 0)
            targets << QFile::symLinkTarget(folder + name);
    }
    return targets;
}

// Whether process APid still runs (a zombie has ended).
bool Running(qint64 APid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(APid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype end = text.lastIndexOf(')');
    return end >= 0 && end + 2 < text.size() && text[end + 2] != 'Z' && text[end + 2] != 'X';
}

} // namespace

// With the main database connected (the engine opens it and its lock files without
// close-on-exec) and a file of the program's own open the same way, a helper sees its standard
// descriptors and what it opens itself, nothing of the program.
TEST_F(TPackageTest, AHelperHoldsNoDescriptorOfTheProgram) {
    TTestDataBase& db = NewDataBase(1011);
    Connect(db);
    const QString own = File(QStringLiteral("записи.txt"));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("записи");
    }
    const int ownHandle = ::open(QFile::encodeName(own).constData(), O_RDONLY);
    ASSERT_GE(ownHandle, 3);
    const QStringList inheritable = InheritableTargets();
    ASSERT_TRUE(inheritable.contains(QFileInfo(db.FileName()).canonicalFilePath()))
        << inheritable.join('\n').toStdString();
    ASSERT_TRUE(inheritable.contains(QFileInfo(own).canonicalFilePath()));

    const TKVHelperRun run = RunHelperProcess(
        QStringLiteral("/bin/ls"), {QStringLiteral("-l"), QStringLiteral("/proc/self/fd/")}, 30000);
    ::close(ownHandle);
    ASSERT_TRUE(run.Started);
    ASSERT_EQ(run.ExitCode, 0);
    const QMap<int, QString> descriptors = ListedDescriptors(run.Output);
    EXPECT_TRUE(descriptors.contains(0) && descriptors.contains(1) && descriptors.contains(2))
        << run.Output.toStdString();
    // Beside them only the listing's own handle on the folder it reads.
    QStringList foreign;
    for (auto it = descriptors.cbegin(); it != descriptors.cend(); ++it)
        if (it.key() >= 3 && !it.value().startsWith(QLatin1String("/proc/")))
            foreign << QStringLiteral("%1 -> %2").arg(it.key()).arg(it.value());
    EXPECT_EQ(foreign, QStringList()) << run.Output.toStdString();
}

// A checker started some other way, with a package open on an inherited descriptor, lets go of
// it before it reads anything: the package is out of its reach under /proc/self/fd.
TEST_F(TPackageTest, ACheckerLetsGoOfWhatItInherited) {
    TTestDataBase& source = NewDataBase(1011, true);
    Connect(source);
    const QString package = File(QStringLiteral("пакет.fdb"));
    ASSERT_TRUE(Export(package, {{1011, 3}}));
    const int handle = ::open(QFile::encodeName(package).constData(), O_RDWR);
    ASSERT_GE(handle, 3);
    QProcess checker;
    checker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    checker.start(
        QCoreApplication::applicationFilePath(),
        {QLatin1String(KVPackageCheckArgument), QStringLiteral("/proc/self/fd/%1").arg(handle)});
    const bool ended = checker.waitForFinished(120000);
    ::close(handle);
    ASSERT_TRUE(ended);
    const QByteArray output = checker.readAllStandardOutput();
    EXPECT_TRUE(output.contains("KVPACKAGECHECK unopenable")) << output.toStdString();
}

// The program killed (kill -9) while its helper runs: the helper ends with it, soon, instead of
// living on with what it holds.
TEST(TPackageCheckProcess, AHelperEndsWhenTheProgramIsKilled) {
    ASSERT_TRUE(kParentRegistered);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("helper.pid"));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(kParentArgument), pidFile});
    ASSERT_TRUE(program.waitForStarted(30000));
    const QDeadlineTimer started(60000);
    while (!QFileInfo::exists(pidFile) && program.state() == QProcess::Running &&
           !started.hasExpired())
        QThread::msleep(20);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the helper did not start";
    const qint64 helper = file.readAll().trimmed().toLongLong();
    ASSERT_GT(helper, 1);
    ASSERT_TRUE(Running(helper));

    program.kill();
    ASSERT_TRUE(program.waitForFinished(30000));
    const QDeadlineTimer soon(10000);
    while (Running(helper) && !soon.hasExpired())
        QThread::msleep(20);
    const bool ended = !Running(helper);
    if (!ended)
        ::kill(pid_t(helper), SIGKILL);
    EXPECT_TRUE(ended);
}
