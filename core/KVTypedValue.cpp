#include "core/KVTypedValue.h"

#include <QStringList>

#include <cmath>

namespace {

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
    const QChar decimalChar = decimal.size() == 1 ? decimal.at(0) : QChar(u'.');
    const QString group = ALocale.groupSeparator();
    const QChar groupChar = group.size() == 1 ? group.at(0) : QChar();
    const bool pointToo = decimalChar == u',';
    const QString negative = ALocale.negativeSign();

    // Sign.
    QString text = shown;
    QString sign;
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
    marksAsPoint.replace(decimalChar, u'.');
    const QStringList parts = marksAsPoint.split(u'.');
    if (parts.size() > 2)
        return fail(IsGrouping(parts) ? Ambiguous(shown, decimal) : NotANumber(shown));
    if (parts.size() == 2 && usedMark == groupChar && IsGrouping(parts))
        return fail(Ambiguous(shown, decimal));

    bool ok = false;
    const double value = QLocale::c().toDouble(sign + marksAsPoint + exponent, &ok);
    if (!ok || !std::isfinite(value))
        return fail(NotANumber(shown));
    return value;
}

QString DateFormatKV(const QLocale& ALocale) {
    QString format = ALocale.dateFormat(QLocale::ShortFormat);
    if (format.contains(QStringLiteral("MMM")) || !format.contains(u'M') ||
        !format.contains(u'd'))
        return QStringLiteral("dd.MM.yyyy");
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

QString DateToStrKV(const QDate& ADate, const QLocale& ALocale) {
    return ADate.isValid() ? ALocale.toString(ADate, DateFormatKV(ALocale)) : QString();
}

std::optional<QDate> StrToDateKV(const QString& AText, QString* AError, const QLocale& ALocale) {
    const QString text = AText.trimmed();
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
    QStringList formats = {own, QStringLiteral("d.M.yyyy")};
    for (const QString& format : formats) {
        const QDate date = ALocale.toDate(text, format);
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
        int year = thisYear / 100 * 100 + date.year() % 100;
        if (year > thisYear + 50)
            year -= 100;
        else if (year <= thisYear - 50)
            year += 100;
        const QDate moved(year, date.month(), date.day());
        if (moved.isValid())
            return moved;
    }
    return fail();
}

QLocale ProgramLocale(const QLocale& ASystem) {
    if (ASystem.language() == QLocale::C || ASystem.territory() == QLocale::AnyTerritory)
        return QLocale(QLocale::Russian, QLocale::Russia);
    return ASystem;
}

void SetProgramLocale(const QLocale& ASystem) {
    QLocale::setDefault(ProgramLocale(ASystem));
}

QString CurrencySymbolKV(const QLocale& ALocale) {
    const QString symbol = ALocale.currencySymbol();
    return symbol.isEmpty() ? QLocale(QLocale::Russian, QLocale::Russia).currencySymbol() : symbol;
}
