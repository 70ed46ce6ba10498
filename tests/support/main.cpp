// The main of every test program: one offscreen QApplication for the whole run, the Russian
// locale the program is written for, and UTC as the time zone, so that results do not depend on
// the machine. A run of the program as a helper process of the code under test
// (TestProcessEntry.h) does only that.

#include "platform/ib/IBDatabase.h"
#include "platform/sys/MemoryAllocator.h"
#include "tests/support/TestProcessEntry.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <ctime>
#include <gtest/gtest.h>
#include <iterator>

// The embedded database engine keeps memory until the process ends: leak reports would be its
// noise. Every other memory fault still fails the test.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {
// Filled by the initialisers of static variables, before main: a fixed array needs no
// construction of its own.
TTestProcessEntry gProcessEntries[8] = {};
int gProcessEntryCount = 0;
} // namespace

bool RegisterTestProcessEntry(TTestProcessEntry AEntry) {
    if (gProcessEntryCount < int(std::size(gProcessEntries)))
        gProcessEntries[gProcessEntryCount++] = AEntry;
    return true;
}

QString LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0);
}

int main(int argc, char** argv) {
    // The allocator set up as the program sets it up, in helper runs too.
    SetUpMemoryAllocator();
    int helperResult = 0;
    for (int i = 0; i < gProcessEntryCount; ++i)
        if (gProcessEntries[i](argc, argv, helperResult))
            return helperResult;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    IBClient::Shutdown();
    return rc;
}
