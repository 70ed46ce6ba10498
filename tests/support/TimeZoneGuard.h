#pragma once

#include <QByteArray>

#include <ctime>

// Sets the time zone of the process (the TZ rule, as in "CET-1CEST,M3.5.0/2,M10.5.0/3") for one
// test and restores the previous one after.
class TTimeZoneGuard {
public:
    explicit TTimeZoneGuard(const char* ARule)
        : FSaved(qgetenv("TZ")), FWasSet(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ARule);
        tzset();
    }
    ~TTimeZoneGuard() {
        if (FWasSet)
            qputenv("TZ", FSaved);
        else
            qunsetenv("TZ");
        tzset();
    }
    TTimeZoneGuard(const TTimeZoneGuard&) = delete;
    TTimeZoneGuard& operator=(const TTimeZoneGuard&) = delete;

private:
    QByteArray FSaved;
    bool FWasSet;
};
