#include "platform/sys/SysUtils.h"

#include "platform/sys/MemoryAllocator.h"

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

TDateAndTime DecodeDateAndTime(TDateTime ADateTime) {
    double days = std::floor(ADateTime);
    qint64 msecs = std::llround((ADateTime - days) * kMSecsPerDay);
    if (msecs >= static_cast<qint64>(kMSecsPerDay)) {
        days += 1;
        msecs -= static_cast<qint64>(kMSecsPerDay);
    }
    return {kDateTimeOrigin.addDays(static_cast<qint64>(days)),
            QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs))};
}

QDateTime QDateTimeFromDateTime(TDateTime ADateTime) {
    const TDateAndTime decoded = DecodeDateAndTime(ADateTime);
    return QDateTime(decoded.Date, decoded.Time);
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
    // The free memory at the top of the heap goes back to the system once it exceeds 64 MiB
    // instead of 128 KiB. A list loaded again (a refresh, another filter, the same window
    // reopened) takes about as much memory as it has just freed, and memory given back after
    // every load is faulted in afresh at the next one: with the setting, reading records through
    // the program's layer takes 1.20 times a bare fetch instead of 1.59, and an alias read from a
    // settings file of 100,000 aliases 1.14 times one of 10,000 instead of 2.23 (medians of
    // alternating pairs). The price: the size from which a block is mapped on its own stays at
    // 128 KiB, so a list of 100,000 element types builds its rows in 2.8 us a row instead of
    // 0.5. What a closed list leaves goes back through ReleaseFreedMemory. The allocator's other
    // settings stay as the library sets them: a fixed mapping threshold and a single heap for
    // every thread showed no gain.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

void ReleaseFreedMemory() {
#ifdef __GLIBC__
    // The free pages in the middle of the heap and in the heaps of the threads that loaded go
    // back as well as those at the main heap's top: after the stock window of 1,000,000 records
    // closed, the process keeps 19 MB of the 720 MB the window took, against 684 MB without it.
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
