#pragma once

#include <QLocale>

// Sets the default locale for one test and restores the previous one after.
class TLocaleGuard {
public:
    explicit TLocaleGuard(const QLocale& ALocale) : FSaved(QLocale()) {
        QLocale::setDefault(ALocale);
    }
    ~TLocaleGuard() { QLocale::setDefault(FSaved); }
    TLocaleGuard(const TLocaleGuard&) = delete;
    TLocaleGuard& operator=(const TLocaleGuard&) = delete;

private:
    QLocale FSaved;
};
