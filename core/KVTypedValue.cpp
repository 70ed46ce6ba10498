/*
 * Reads and writes numbers and dates as the user sees them in a locale. StrToFloatKV takes a
 * number apart by hand (sign, exponent, mantissa) so that any digit grouping is refused with its
 * own message, then parses the rest in the C locale. TKVShownDateFormat turns the locale's short
 * date format into a list of fields, cached per thread for the last locale asked; DateToStrKV and
 * StrToDateKV try it first and fall back to QLocale's own formatting and parsing. ProgramLocale
 * and CurrencySymbolKV fall back to Russian (Russia) where the system locale gives nothing usable.
 */
#include "core/KVTypedValue.h"

#include <QStringList>

#include <cmath>

namespace {

// Counted as blanks so that a number grouped with the no-break, narrow no-break or thin space is
// reported as ambiguous rather than as not a number.
bool IsBlankChar(QChar AChar) {
    return AChar.isSpace() || AChar == QChar(0x00A0) || AChar == QChar(0x202F) ||
           AChar == QChar(0x2009);
}

QString NotANumber(const QString& AText) {
    return QStringLiteral("«%1» не является числом").arg(AText);
}

QString Ambiguous(const QString& AText, const QString& ADecimal) {
    return QStringLiteral("Число «%1» не может быть прочитано однозначно: разделители разрядов не "
                          "допускаются, десятичный разделитель — «%2»")
        .arg(AText, ADecimal);
}

// True when AParts (the digits between marks) could be the groups of one number: one to three
// digits not starting with a zero, then groups of three.
bool IsGrouping(const QStringList& AParts) {
    // Examples: {"1", "234", "567"} and {"12", "000"} are groupings; {"0", "500"}, {"12", "34"}
    // and a single part are not.
    if (AParts.size() < 2 || AParts.first().isEmpty() || AParts.first().size() > 3 ||
        AParts.first().startsWith(u'0'))
        return false;
    for (qsizetype i = 1; i < AParts.size(); ++i)
        if (AParts.at(i).size() != 3)
            return false;
    return true;
}

} // namespace

std::optional<double> StrToFloatKV(const QString& AText, QString* AError, const QLocale& ALocale) {
    const QString shown = AText.trimmed();
    auto fail = [&](const QString& AMessage) -> std::optional<double> {
        if (AError)
            *AError = AMessage;
        return std::nullopt;
    };
    if (shown.isEmpty())
        return fail(NotANumber(shown));

    const QString decimal = ALocale.decimalPoint();
    // A decimal point or group separator longer than one character is not matched; the decimal
    // mark then falls back to a point and the group mark to none.
    const QChar decimalChar = decimal.size() == 1 ? decimal.at(0) : QChar(u'.');
    const QString group = ALocale.groupSeparator();
    const QChar groupChar = group.size() == 1 ? group.at(0) : QChar();
    // Where the decimal mark is a comma, a typed point is taken as a decimal mark too.
    const bool pointToo = decimalChar == u',';
    const QString negative = ALocale.negativeSign();

    // Sign.
    QString text = shown;
    QString sign;
    // ASCII minus, plus, the Unicode minus sign U+2212 or the locale's own negative sign; every
    // one but '+' yields a minus.
    if (text.startsWith(u'-') || text.startsWith(u'+') || text.startsWith(QChar(0x2212)) ||
        (!negative.isEmpty() && text.startsWith(negative))) {
        const bool minus = !text.startsWith(u'+');
        sign = minus ? QStringLiteral("-") : QString();
        text = text.mid(text.startsWith(u'-') || text.startsWith(u'+') ||
                                text.startsWith(QChar(0x2212))
                            ? 1
                            : negative.size());
    }

    // Exponent: the last E or e followed by an optionally signed run of digits.
    QString exponent;
    // An E at position 0 is not taken as an exponent, so "e5" stays in the mantissa and fails
    // there as not a number. For "1,5e-3" the tail "-3" is all digits, giving exponent "e-3" and
    // mantissa "1,5".
    const qsizetype e = std::max(text.lastIndexOf(u'e'), text.lastIndexOf(u'E'));
    if (e > 0) {
        QString tail = text.mid(e + 1);
        if (tail.startsWith(u'+') || tail.startsWith(u'-'))
            tail = tail.mid(1);
        bool digits = !tail.isEmpty();
        for (QChar c : tail)
            digits = digits && c >= u'0' && c <= u'9';
        if (!digits)
            return fail(NotANumber(shown));
        exponent = text.mid(e);
        text = text.left(e);
    }

    // The mantissa: digits and marks only. Anything that groups digits is refused with its own
    // message, since the user plainly typed a number.
    bool anyDigit = false;
    bool groupLike = false;
    // With a comma decimal mark, "1,5" and "1.5" pass, while "1 000" (any blank) or "1'000" sets
    // groupLike; with a point decimal mark, "1,000" sets it too.
    for (QChar c : text) {
        if (c >= u'0' && c <= u'9')
            anyDigit = true;
        else if (c == decimalChar || (pointToo && c == u'.'))
            ;
        else if (IsBlankChar(c) || c == groupChar || c == u'\'' || c == u',' || c == u'.')
            groupLike = true;
        else
            return fail(NotANumber(shown));
    }
    if (!anyDigit)
        return fail(NotANumber(shown));
    if (groupLike)
        return fail(Ambiguous(shown, decimal));

    // At most one decimal mark. Where a mark is also the locale's group separator (a point in a
    // German locale), "1.000" reads as a thousand to one user and as one to another.
    const QChar usedMark = pointToo && text.contains(u'.') ? QChar(u'.') : decimalChar;
    QString marksAsPoint = text;
    // Both marks become points, so the split counts every decimal mark; "1,2.3" in a comma locale
    // gives three parts, which are no grouping, and so is not a number.
    marksAsPoint.replace(decimalChar, u'.');
    const QStringList parts = marksAsPoint.split(u'.');
    if (parts.size() > 2)
        return fail(IsGrouping(parts) ? Ambiguous(shown, decimal) : NotANumber(shown));
    // In a locale with a comma decimal mark and a point group separator, "1.000" splits into "1"
    // and "000", a grouping, and is refused; "1.5" is not a grouping and reads as 1.5.
    if (parts.size() == 2 && usedMark == groupChar && IsGrouping(parts))
        return fail(Ambiguous(shown, decimal));

    bool ok = false;
    const double value = QLocale::c().toDouble(sign + marksAsPoint + exponent, &ok);
    // Values that overflow to infinity are refused as not numbers.
    if (!ok || !std::isfinite(value))
        return fail(NotANumber(shown));
    return value;
}

QString DateFormatKV(const QLocale& ALocale) {
    QString format = ALocale.dateFormat(QLocale::ShortFormat);
    // A format with a month name, or without a numeric day or month, is replaced by the fixed
    // day.month.year form; a two-digit year is widened, so "M/d/yy" becomes "M/d/yyyy".
    if (format.contains(QStringLiteral("MMM")) || !format.contains(u'M') ||
        !format.contains(u'd'))
        return QStringLiteral("dd.MM.yyyy");
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString DateToStrKV(const QDate& ADate, const QLocale& ALocale) {
    if (!ADate.isValid())
        return QString();
    // The hand-written form is tried first; it gives nothing for unusable formats or years outside
    // 1000 to 9999.
    if (std::optional<QString> shown = TKVShownDateFormat::Of(ALocale).Write(ADate))
        return *std::move(shown);
    return ALocale.toString(ADate, DateFormatKV(ALocale));
}

TKVShownDateFormat::TKVShownDateFormat(const QLocale& ALocale) {
    // Digits other than 0 to 9 (Arabic, Devanagari ...) are the locale's to write and read.
    if (ALocale.zeroDigit() != QStringLiteral("0"))
        return;
    const QString format = DateFormatKV(ALocale);
    bool day = false, month = false, year = false;
    // Walks the format one run of equal characters at a time: "dd.MM.yyyy" gives d with 2 digits,
    // '.', M with 2, '.', y with 4.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        if (c == u'd' || c == u'M') {
            bool& seen = c == u'd' ? day : month;
            if (run > 2 || seen)
                return; // a day or month name, or a field twice
            seen = true;
            FFields.push_back({char(c.unicode()), int(run), QChar()});
        } else if (c == u'y') {
            if (run != 4 || year)
                return;
            year = true;
            FFields.push_back({'y', 4, QChar()});
        } else if (c.isLetterOrNumber() || c == u'\'') {
            return; // a field of another kind, a digit, or quoted text
        } else {
            // Each separator character becomes its own literal field, so ". " yields two.
            for (qsizetype k = 0; k < run; ++k)
                FFields.push_back({0, 0, c});
        }
        i += run;
    }
    // Each early return above ends the walk before this line, so such a format never gets FUsable
    // set here.
    FUsable = day && month && year;
}

const TKVShownDateFormat& TKVShownDateFormat::Of(const QLocale& ALocale) {
    thread_local std::optional<QLocale> locale;
    thread_local std::optional<TKVShownDateFormat> format;
    // Only the last locale asked on each thread is kept; asking for another rebuilds the format,
    // so a returned reference is valid until the next call with a different locale on the same
    // thread.
    if (!locale || !(ALocale == *locale)) {
        format.emplace(ALocale);
        locale = ALocale;
    }
    return *format;
}

std::optional<QString> TKVShownDateFormat::Write(const QDate& ADate) const {
    // The year is written as exactly four digits, hence the range.
    if (!FUsable || !ADate.isValid() || ADate.year() < 1000 || ADate.year() > 9999)
        return std::nullopt;
    QString text;
    // Room for a time of day after the date, as the lists write it.
    text.reserve(static_cast<qsizetype>(FFields.size()) + 8);
    for (const TField& field : FFields) {
        if (field.Kind == 0) {
            text += field.Literal;
            continue;
        }
        const int value = field.Kind == 'd'   ? ADate.day()
                          : field.Kind == 'M' ? ADate.month()
                                              : ADate.year();
        if (field.Kind == 'y') {
            for (int divisor = 1000; divisor > 0; divisor /= 10)
                text += QChar(u'0' + value / divisor % 10);
        } else {
            // Example with format "d.M.yyyy": 5 March of a year is written "5.3." and the four
            // year digits; with "dd.MM.yyyy", "05.03.".
            if (value >= 10 || field.Digits == 2)
                text += QChar(u'0' + value / 10);
            text += QChar(u'0' + value % 10);
        }
    }
    return text;
}

std::optional<QDate> TKVShownDateFormat::Read(QStringView AText) const {
    if (!FUsable)
        return std::nullopt;
    const qsizetype length = AText.size();
    const auto digit = [&](qsizetype AAt) {
        return AAt < length && AText[AAt] >= u'0' && AText[AAt] <= u'9';
    };
    int day = 0, month = 0, year = 0;
    qsizetype at = 0;
    for (const TField& field : FFields) {
        if (field.Kind == 0) {
            if (at >= length || AText[at] != field.Literal)
                return std::nullopt;
            ++at;
            continue;
        }
        // A field of one letter takes one or two digits, a longer one exactly its letters'.
        const int most = field.Digits == 1 ? 2 : field.Digits;
        int value = 0;
        int digits = 0;
        while (digits < most && digit(at)) {
            value = value * 10 + (AText[at].unicode() - u'0');
            ++digits;
            ++at;
        }
        // One letter writes a leading zero never, two letters always.
        if (digits < field.Digits || digit(at) || (field.Digits == 1 && digits == 2 && value < 10))
            return std::nullopt;
        (field.Kind == 'd' ? day : field.Kind == 'M' ? month : year) = value;
    }
    // Trailing text, a year below 1000 and impossible days such as 31 in February are refused.
    if (at != length || year < 1000 || !QDate::isValid(year, month, day))
        return std::nullopt;
    return QDate(year, month, day);
}

std::optional<QDate> StrToDateKV(const QString& AText, QString* AError, const QLocale& ALocale) {
    const QString text = AText.trimmed();
    // A date as the windows show it, without the locale's parser.
    if (const std::optional<QDate> shown = TKVShownDateFormat::Of(ALocale).Read(text))
        return shown;
    auto fail = [&]() -> std::optional<QDate> {
        if (AError)
            *AError = QStringLiteral("«%1» не является датой; дата вводится в виде %2")
                          .arg(text, QDate(2024, 1, 17).toString(DateFormatKV(ALocale)));
        return std::nullopt;
    };
    if (text.isEmpty())
        return fail();

    // Full years first; a two-digit year is moved into the century window around today.
    const QString own = DateFormatKV(ALocale);
    // The day.month.year form is accepted in every locale besides the locale's own.
    QStringList formats = {own, QStringLiteral("d.M.yyyy")};
    for (const QString& format : formats) {
        const QDate date = ALocale.toDate(text, format);
        // A result below year 100 is left to the two-digit pass.
        if (date.isValid() && date.year() >= 100)
            return date;
    }
    QString shortOwn = own;
    shortOwn.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    for (const QString& format : {shortOwn, QStringLiteral("d.M.yy")}) {
        const QDate date = ALocale.toDate(text, format);
        if (!date.isValid())
            continue;
        const int thisYear = QDate::currentDate().year();
        // The year is moved into the window from fifty years before the current year (exclusive)
        // to fifty after it: when the current year is 2030, "95" first gives 2095, which is above
        // 2080 and so becomes 1995, while "80" stays 2080.
        int year = thisYear / 100 * 100 + date.year() % 100;
        if (year > thisYear + 50)
            year -= 100;
        else if (year <= thisYear - 50)
            year += 100;
        const QDate moved(year, date.month(), date.day());
        // A 29 February that the move lands in a non-leap year is not valid and the next format is
        // tried.
        if (moved.isValid())
            return moved;
    }
    return fail();
}

QLocale ProgramLocale(const QLocale& ASystem) {
    // The C locale or a locale without a territory is taken as Russian (Russia).
    if (ASystem.language() == QLocale::C || ASystem.territory() == QLocale::AnyTerritory)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return ASystem;
}

void SetProgramLocale(const QLocale& ASystem) {
    QLocale::setDefault(ProgramLocale(ASystem));
}

QString CurrencySymbolKV(const QLocale& ALocale) {
    const QString symbol = ALocale.currencySymbol();
    // A locale without a currency symbol borrows the Russian (Russia) one.
    return symbol.isEmpty() ? QLocale(QLocale::Russian, QLocale::Russia).currencySymbol() : symbol;
}
