#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <exception>

// A point in time as a count of days since 30 December 1899, 00:00; the fraction is the
// time of day. 0 stands for "not set" in rows and records.
using TDateTime = double;

// Base of the program's own exceptions. ClassName() names the class (for logs and for whoever
// looks into an error further).
class Exception : public std::exception {
public:
    explicit Exception(QString AMessage);
    ~Exception() override;

    const QString& Message() const { return FMessage; }
    // What the user is told: the message, or, for an error whose message is in a lower layer's
    // words (the database engine's), a Russian sentence of what failed in the user's terms.
    virtual QString UserMessage() const { return FMessage; }
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return FWhat.constData(); }

private:
    QString FMessage;
    QByteArray FWhat;
};

// Declares an exception class derived from Base whose ClassName() is its own name.
#define KV_DECLARE_EXCEPTION(Name, Base)                                                           \
    class Name : public Base {                                                                     \
    public:                                                                                        \
        using Base::Base;                                                                          \
        QString ClassName() const override { return QStringLiteral(#Name); }                       \
    };

// Raised when a text cannot be converted to the code page the data is kept in.
KV_DECLARE_EXCEPTION(EConvertError, Exception)

// Conversions between TDateTime and Qt's date and time (local time, milliseconds kept).
TDateTime DateTimeFromQDateTime(const QDateTime& ADateTime);
QDateTime QDateTimeFromDateTime(TDateTime ADateTime);
// The calendar date and the time of day that ADateTime holds (milliseconds kept), as its clock
// reads them: without the time-zone lookups of a local QDateTime, which cost microseconds each,
// so that a list shows and sorts the dates of a million records quickly.
struct TDateAndTime {
    QDate Date;
    QTime Time;
};
TDateAndTime DecodeDateAndTime(TDateTime ADateTime);
TDateTime EncodeDateTime(int AYear, int AMonth, int ADay, int AHour = 0, int AMinute = 0,
                         int ASecond = 0, int AMilliSecond = 0);
// The current local date and time.
TDateTime Now();

// Sets the C library's locale of the process from the environment, as the application object
// does, and makes its character set UTF-8 where the environment gives another one or none (a
// process that has set nothing runs in the "C" locale, whose character set is ASCII). The
// database engine converts the file names it is given with that character set, and Qt names
// files in UTF-8: without it a name such as "пакет №1.fdb" cannot reach the engine. Call it
// first thing in main(), before anything hands a file name to the engine.
void SetProcessLocale();
// The character set part of SetProcessLocale alone (LC_CTYPE), leaving how numbers and dates
// are written as they are: for a process that reaches the engine without having set it.
void SetUtf8CharacterSet();
// Whether the character set of the process's locale is UTF-8.
bool ProcessLocaleIsUtf8();

// Hands the memory that the process has freed back to the system where the C library keeps it
// for later use, so that the process's resident size falls after a large list is let go.
void ReleaseFreedMemory();
