#include "platform/sys/SysUtils.h"

#include <clocale>
#include <cmath>
#include <langinfo.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
const QDate kDateTimeOrigin(1899, 12, 30);
constexpr double kMSecsPerDay = 86400000.0;
} // namespace

Exception::Exception(QString AMessage) : FMessage(std::move(AMessage)), FWhat(FMessage.toUtf8()) {}

Exception::~Exception() = default;

TDateTime DateTimeFromQDateTime(const QDateTime& ADateTime) {
    if (!ADateTime.isValid())
        return 0;
    const double days = static_cast<double>(kDateTimeOrigin.daysTo(ADateTime.date()));
    const double msecs = static_cast<double>(ADateTime.time().msecsSinceStartOfDay());
    return days + msecs / kMSecsPerDay;
}

QDateTime QDateTimeFromDateTime(TDateTime ADateTime) {
    double days = std::floor(ADateTime);
    qint64 msecs = std::llround((ADateTime - days) * kMSecsPerDay);
    if (msecs >= static_cast<qint64>(kMSecsPerDay)) {
        days += 1;
        msecs -= static_cast<qint64>(kMSecsPerDay);
    }
    const QDate date = kDateTimeOrigin.addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour, int AMinute, int ASecond,
                         int AMilliSecond) {
    return DateTimeFromQDateTime(
        QDateTime(QDate(AYear, AMonth, ADay), QTime(AHour, AMinute, ASecond, AMilliSecond)));
}

TDateTime Now() {
    return DateTimeFromQDateTime(QDateTime::currentDateTime());
}

void SetUpMemoryAllocator() {
#ifdef __GLIBC__
    // The settings of the GNU C library's allocator, all of them, made once before any thread
    // starts.
    //
    // A list loaded again (a refresh, another filter, the same window reopened) takes about as
    // much memory as it has just freed. On the virtual machines the program runs on, a page the
    // system hands out afresh costs a fault of about 90 us at its first write, so memory given
    // back after every load is paid for again at the next one. The free memory at the heap's
    // top goes back to the system once it exceeds 64 MiB instead of 128 KiB; what a closed list
    // leaves goes back through ReleaseFreedMemory once the program is idle.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // A fixed trim threshold also fixes the size from which a block is mapped on its own, which
    // the library otherwise raises from 128 KiB to the size of each such block freed, up to
    // 32 MiB. It is set where that ends: the arrays of a list (its row pointers, key index and
    // sort keys) come from the heap and are used again by the next load, and only larger blocks
    // are mapped on their own, to go back at once when they are freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // One heap for every thread. Lists load on threads of their own, and the free memory at the
    // top of such a thread's heap stays resident: malloc_trim gives back only the top of the
    // main heap. Each open and close of a list of a million records left another 15 MB behind.
    // The windows' thread and one load at a time are the only threads that allocate much, so
    // they seldom wait for each other.
    mallopt(M_ARENA_MAX, 1);
#endif
}

void ReleaseFreedMemory() {
#ifdef __GLIBC__
    // The free pages in the middle of the heap go back as well as those at its top.
    malloc_trim(0);
#endif
}

bool ProcessLocaleIsUtf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0);
}

void SetUtf8CharacterSet() {
    // A locale the environment names but the system lacks leaves the locale as it was.
    std::setlocale(LC_CTYPE, "");
    if (ProcessLocaleIsUtf8())
        return;
    // The language and region of the environment's locale with UTF-8, else the neutral one.
    QByteArray name = std::setlocale(LC_CTYPE, nullptr);
    if (const qsizetype dot = name.indexOf('.'); dot >= 0)
        name.truncate(dot);
    if (const qsizetype at = name.indexOf('@'); at >= 0)
        name.truncate(at);
    for (const QByteArray& candidate :
         {name + ".UTF-8", QByteArray("C.UTF-8"), QByteArray("C.utf8"), QByteArray("en_US.UTF-8")})
        if (std::setlocale(LC_CTYPE, candidate.constData()) && ProcessLocaleIsUtf8())
            return;
}

void SetProcessLocale() {
    std::setlocale(LC_ALL, "");
    SetUtf8CharacterSet();
}
