#pragma once

// Numbers and dates the user types, read by one rule in every editor and import, and dates
// shown by one rule in every window.
//
// Numbers: the locale's decimal separator; where that is a comma, a point serves as well. Group
// separators are never taken: a text that one would make ambiguous ("1.000" where the point also
// groups thousands, "1,000" where the comma groups them, "1 000") is refused with a message
// rather than read as another number. An exponent ("1E-6", "1,5E20") is taken, as the program
// writes numbers that way.
//
// Dates: the user's format dd.MM.yyyy (also d.M.yyyy and a two-digit year) and the locale's
// short format; a two-digit year is the one nearest to this year's century window.
//
// The locale: the system's, or Russian where the system names no region (C, POSIX), set once at
// start, so that every window shows numbers, dates and the currency alike.

#include <QDate>
#include <QLocale>
#include <QString>

#include <QStringView>

#include <optional>
#include <vector>

// The locale the program works in on a system whose locale is ASystem: ASystem itself, or
// Russian (Russia) where ASystem names no region.
QLocale ProgramLocale(const QLocale& ASystem);
// Makes ProgramLocale(ASystem) the default locale of the process. The program calls it at start,
// before any window is made; tests call it to see the program as a system would make it.
void SetProgramLocale(const QLocale& ASystem = QLocale::system());

// The currency symbol of ALocale, or the Russian one ("₽") where the locale has none.
QString CurrencySymbolKV(const QLocale& ALocale = QLocale());

// The number typed in AText, or nothing with the reason in *AError (a Russian sentence that
// names the text). Blanks at either end are ignored; an empty text is no number.
std::optional<double> StrToFloatKV(const QString& AText, QString* AError = nullptr,
                                   const QLocale& ALocale = QLocale());

// The date typed in AText, or nothing with the reason in *AError. An empty text is no date.
std::optional<QDate> StrToDateKV(const QString& AText, QString* AError = nullptr,
                                 const QLocale& ALocale = QLocale());

// The format every window shows dates in: the locale's short date format with a four-digit
// year, or dd.MM.yyyy where that format names the month in words (Qt's C locale does).
QString DateFormatKV(const QLocale& ALocale = QLocale());
// ADate in that format; an invalid date gives an empty text.
QString DateToStrKV(const QDate& ADate, const QLocale& ALocale = QLocale());

// The date format of a locale (DateFormatKV) when it is made of the fields d, dd, M, MM and
// yyyy and of characters that stand for themselves, as it is for the usual locales: dates in it
// are written and read directly, without the general date routines of the locale, which take
// microseconds a date. A list writes and sorts the dates of a million rows.
class TKVShownDateFormat {
public:
    explicit TKVShownDateFormat(const QLocale& ALocale);
    // The format of ALocale, made once for each locale a thread asks for in turn.
    static const TKVShownDateFormat& Of(const QLocale& ALocale);

    // ADate written in the format, as the locale writes it, for the years 1000 to 9999;
    // nothing for another date, or where the format has fields of other kinds.
    std::optional<QString> Write(const QDate& ADate) const;
    // The date in AText when it has exactly the form of the format, as Write writes it (the
    // fields of one letter with one or two digits); nothing otherwise, when the text may still
    // be a date that the locale's routines read.
    std::optional<QDate> Read(QStringView AText) const;

private:
    struct TField {
        char Kind;  // 'd', 'M', 'y', or 0 for a character that stands for itself
        int Digits; // the digits the field is written with: 1 (one or two), 2 or 4
        QChar Literal;
    };
    std::vector<TField> FFields;
    bool FUsable = false;
};
