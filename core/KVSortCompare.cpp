#include "core/KVSortCompare.h"

#include "core/KVTypedValue.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The direction of a sort key: +1 ascending, -1 descending.
int Direction(int ASortedType) {
    return ASortedType > 0 ? 1 : -1;
}

// The text of the sorted column, or AMissing when the row holds no text there.
QString ColumnText(const TKVSortItem& AItem, int ASortedType, const QString& AMissing) {
    const size_t column = static_cast<size_t>(std::abs(static_cast<long long>(ASortedType)) - 1);
    return column < AItem.Texts.size() ? AItem.Texts[column] : AMissing;
}

// d when AValue1 is greater, else -d (equal values too).
template <typename T> int CompareValues(const T& AValue1, const T& AValue2, int ASortedType) {
    return AValue1 > AValue2 ? Direction(ASortedType) : -Direction(ASortedType);
}

// Latin a to z upper-cased, every other character as it stands.
char16_t FoldLatin(char16_t AChar) {
    return AChar >= u'a' && AChar <= u'z' ? char16_t(AChar - (u'a' - u'A')) : AChar;
}

// <0, 0 or >0 as AText1 orders before, with or after AText2, ignoring the case of a to z.
int CompareTextLatinCase(const QString& AText1, const QString& AText2) {
    const qsizetype length = std::min(AText1.size(), AText2.size());
    const QChar* p1 = AText1.constData();
    const QChar* p2 = AText2.constData();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c1 = FoldLatin(p1[i].unicode());
        const char16_t c2 = FoldLatin(p2[i].unicode());
        if (c1 != c2)
            return c1 < c2 ? -1 : 1;
    }
    return AText1.size() < AText2.size() ? -1 : (AText1.size() > AText2.size() ? 1 : 0);
}

qint64 TextToInt(const QString& AText) {
    bool ok = false;
    const qint64 value = AText.trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

// What reading numbers takes of the user's locale, made once for each change of it: a sort reads
// numbers over and over.
struct TNumberLocale {
    // The locale that reads numbers without group separators.
    QLocale Parsing;
    // The decimal separator ('.' where the locale names none).
    QChar Decimal = u'.';
    // The exponent's character, where it is one.
    QChar Exponent;
    // Whether the locale writes numbers with the digits 0 to 9, the minus sign '-' and a decimal
    // separator of one character, so that the plain form of a number may be read directly.
    bool Plain = false;
};

const TNumberLocale& NumberLocale() {
    thread_local std::optional<QLocale> source;
    thread_local TNumberLocale number;
    const QLocale current;
    if (!source || !(current == *source)) {
        source = current;
        number.Parsing = current;
        number.Parsing.setNumberOptions(QLocale::RejectGroupSeparator);
        const QString decimal = current.decimalPoint();
        const QString exponent = current.exponential();
        number.Decimal = decimal.isEmpty() ? QChar(u'.') : decimal.at(0);
        number.Exponent = exponent.size() == 1 ? exponent.at(0) : QChar();
        number.Plain = decimal.size() == 1 && current.zeroDigit() == QStringLiteral("0") &&
                       current.negativeSign() == QStringLiteral("-");
    }
    return number;
}

bool IsDigit(QChar AChar) {
    return AChar >= u'0' && AChar <= u'9';
}

// The number in AText when it has the plain form the lists write (FloatToStrKV): an optional
// minus, digits, the decimal separator and digits, the exponent's character, an optional sign and
// digits. Read directly, it is the number the locale reads; nothing for any other text.
std::optional<double> PlainNumber(QStringView AText, const TNumberLocale& ALocale) {
    char buffer[64];
    if (!ALocale.Plain || AText.isEmpty() || AText.size() >= qsizetype(sizeof buffer))
        return std::nullopt;
    size_t written = 0;
    qsizetype at = 0;
    const auto digits = [&] {
        const qsizetype start = at;
        while (at < AText.size() && IsDigit(AText[at]))
            buffer[written++] = static_cast<char>(AText[at++].unicode());
        return at > start;
    };
    if (AText[0] == u'-') {
        buffer[written++] = '-';
        ++at;
    }
    if (!digits())
        return std::nullopt;
    if (at < AText.size() && AText[at] == ALocale.Decimal) {
        buffer[written++] = '.';
        ++at;
        if (!digits())
            return std::nullopt;
    }
    if (at < AText.size() && !ALocale.Exponent.isNull() && AText[at] == ALocale.Exponent) {
        buffer[written++] = 'e';
        ++at;
        if (at < AText.size() && (AText[at] == u'-' || AText[at] == u'+'))
            buffer[written++] = static_cast<char>(AText[at++].unicode());
        if (!digits())
            return std::nullopt;
    }
    if (at != AText.size())
        return std::nullopt;
    double value = 0;
    const std::from_chars_result read = std::from_chars(buffer, buffer + written, value);
    // Out of range: the locale's own reading says what it makes of it.
    if (read.ec != std::errc() || read.ptr != buffer + written || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A number with the user's decimal separator and no group separators; 0 when the text is not
// one. Not-a-number reads as 0 too, so that every value has its place in the order.
double TextToFloat(QStringView AText) {
    const TNumberLocale& locale = NumberLocale();
    if (const std::optional<double> plain = PlainNumber(AText, locale))
        return *plain;
    bool ok = false;
    const double value = locale.Parsing.toDouble(AText.trimmed(), &ok);
    return ok && !std::isnan(value) ? value : 0;
}

// The first run of numeric characters in AText (LeadingNumberText).
QStringView LeadingNumber(QStringView AText) {
    const QChar separator = NumberLocale().Decimal;
    const auto numeric = [&](QChar AChar) {
        return IsDigit(AChar) || AChar == u'-' || AChar == separator;
    };
    qsizetype start = 0;
    while (start < AText.size() && !numeric(AText[start]))
        ++start;
    if (start == AText.size())
        return AText;
    qsizetype end = start;
    while (end < AText.size() && numeric(AText[end]))
        ++end;
    // An exponent, as FloatToStrKV writes very small and very large numbers ("1E-6", "1,5E20").
    if (end < AText.size() && (AText[end] == u'E' || AText[end] == u'e')) {
        qsizetype digits = end + 1;
        if (digits < AText.size() && (AText[digits] == u'-' || AText[digits] == u'+'))
            ++digits;
        qsizetype last = digits;
        while (last < AText.size() && IsDigit(AText[last]))
            ++last;
        if (last > digits)
            end = last;
    }
    return AText.mid(start, end - start);
}

// A date as the lists show it (DateToStrKV, or typed in the user's format) as days since
// 30 December 1899; 0 when the text is not one.
double TextToDate(const QString& AText) {
    if (AText.isEmpty())
        return 0;
    const std::optional<QDate> date = StrToDateKV(AText);
    return date ? static_cast<double>(QDate(1899, 12, 30).daysTo(*date)) : 0;
}

} // namespace

int ListViewCompareNone(const TKVSortItem&, const TKVSortItem&, int) {
    return 0;
}

int ListViewCompareText(const TKVSortItem& AItem1, const TKVSortItem& AItem2, int ASortedType) {
    if (ASortedType == 0)
        return 0;
    const int order = CompareTextLatinCase(ColumnText(AItem1, ASortedType, QString()),
                                           ColumnText(AItem2, ASortedType, QString()));
    return CompareValues(order, 0, ASortedType);
}

int ListViewCompareInt(const TKVSortItem& AItem1, const TKVSortItem& AItem2, int ASortedType) {
    if (ASortedType == 0)
        return 0;
    const QString zero = QStringLiteral("0");
    return CompareValues(TextToInt(ColumnText(AItem1, ASortedType, zero)),
                         TextToInt(ColumnText(AItem2, ASortedType, zero)), ASortedType);
}

int ListViewCompareFloat(const TKVSortItem& AItem1, const TKVSortItem& AItem2, int ASortedType) {
    if (ASortedType == 0)
        return 0;
    const QString zero = QStringLiteral("0");
    return CompareValues(TextToFloat(ColumnText(AItem1, ASortedType, zero)),
                         TextToFloat(ColumnText(AItem2, ASortedType, zero)), ASortedType);
}

int ListViewCompareDate(const TKVSortItem& AItem1, const TKVSortItem& AItem2, int ASortedType) {
    if (ASortedType == 0)
        return 0;
    return CompareValues(TextToDate(ColumnText(AItem1, ASortedType, QString())),
                         TextToDate(ColumnText(AItem2, ASortedType, QString())), ASortedType);
}

namespace {

const QString kListTimeFormat = QStringLiteral("HH:mm");

// Text before every date and time (an empty or unreadable text).
constexpr double kNoDateTime = -std::numeric_limits<double>::infinity();

// A text of DateTimeListText as minutes since the start of the calendar, before every date when
// it is not one. A date's time of day counts as it reads, whatever the clocks did that day.
double TextToDateTime(const QString& AText) {
    const QChar* text = AText.constData();
    const qsizetype length = AText.size();
    // The form the lists write, "<date> hh:mm", read without the general parsers.
    const auto digit = [&](qsizetype AAt) { return text[AAt] >= u'0' && text[AAt] <= u'9'; };
    if (length > 6 && text[length - 6] == u' ' && digit(length - 5) && digit(length - 4) &&
        text[length - 3] == u':' && digit(length - 2) && digit(length - 1)) {
        const int hour =
            (text[length - 5].unicode() - u'0') * 10 + (text[length - 4].unicode() - u'0');
        const int minute =
            (text[length - 2].unicode() - u'0') * 10 + (text[length - 1].unicode() - u'0');
        if (hour < 24 && minute < 60)
            if (const std::optional<QDate> date =
                    TKVShownDateFormat::Of(QLocale()).Read(QStringView(text, length - 6)))
                return static_cast<double>(date->toJulianDay()) * 1440 + hour * 60 + minute;
    }
    const QString trimmed = AText.trimmed();
    const qsizetype blank = trimmed.lastIndexOf(u' ');
    const std::optional<QDate> date = blank > 0 ? StrToDateKV(trimmed.left(blank)) : std::nullopt;
    const QTime time = QTime::fromString(trimmed.mid(blank + 1), kListTimeFormat);
    if (!date || !time.isValid())
        return kNoDateTime;
    return static_cast<double>(date->toJulianDay()) * 1440 + time.hour() * 60 + time.minute();
}

} // namespace

QString DateTimeListText(const QDate& ADate, const QTime& ATime) {
    if (!ADate.isValid() || !ATime.isValid())
        return QString();
    // The time as kListTimeFormat writes it, without parsing the format for each of the many
    // rows of a list.
    const auto digit = [](int AValue) { return QChar(u'0' + AValue); };
    const QChar time[] = {u' ', digit(ATime.hour() / 10),   digit(ATime.hour() % 10),
                          u':', digit(ATime.minute() / 10), digit(ATime.minute() % 10)};
    QString text = DateToStrKV(ADate);
    text.append(time, static_cast<qsizetype>(std::size(time)));
    return text;
}

int ListViewCompareDateTime(const TKVSortItem& AItem1, const TKVSortItem& AItem2, int ASortedType) {
    if (ASortedType == 0)
        return 0;
    return CompareValues(TextToDateTime(ColumnText(AItem1, ASortedType, QString())),
                         TextToDateTime(ColumnText(AItem2, ASortedType, QString())), ASortedType);
}

int ListViewCompareDataValue(const TKVSortItem& AItem1, const TKVSortItem& AItem2,
                             int ASortedType) {
    if (ASortedType == 0)
        return 0;
    const auto value = [](const TKVSortItem& AItem) {
        const double v = AItem.DataValue.value_or(0);
        return std::isnan(v) ? 0 : v;
    };
    return CompareValues(value(AItem1), value(AItem2), ASortedType);
}

int ListViewCompareNumberPrefix(const TKVSortItem& AItem1, const TKVSortItem& AItem2,
                                int ASortedType) {
    if (ASortedType == 0)
        return 0;
    const QString zero = QStringLiteral("0");
    return CompareValues(TextToFloat(LeadingNumber(ColumnText(AItem1, ASortedType, zero))),
                         TextToFloat(LeadingNumber(ColumnText(AItem2, ASortedType, zero))),
                         ASortedType);
}

TKVListViewCompare ListViewCompareByTag(int ATag) {
    switch (ATag) {
    case lckInteger:
        return ListViewCompareInt;
    case lckFloat:
        return ListViewCompareFloat;
    case lckDate:
        return ListViewCompareDate;
    case lckDataValue:
        return ListViewCompareDataValue;
    case lckNumberPrefix:
        return ListViewCompareNumberPrefix;
    case lckDateTime:
        return ListViewCompareDateTime;
    default:
        return ListViewCompareText;
    }
}

int SortedTypeOnColumnClick(int ASortedType, int AColumn) {
    const int key = AColumn + 1;
    return std::abs(static_cast<long long>(ASortedType)) == key ? -ASortedType : key;
}

// ----------------------------------------------------------------------------- sort keys

namespace {

constexpr size_t kTextKeyChars = 8;

// How many entries a sort moves between two calls of its step.
constexpr size_t kStepEntries = 1 << 14;

// A number as an unsigned one that orders as the numbers do: the sign bit set for the positive
// numbers, every bit turned for the negative ones. -0 counts as 0.
quint64 OrderedKey(double AValue) {
    const quint64 bits = std::bit_cast<quint64>(AValue == 0 ? 0.0 : AValue);
    constexpr quint64 sign = quint64(1) << 63;
    return (bits & sign) != 0 ? ~bits : bits | sign;
}

quint64 OrderedKey(qint64 AValue) {
    return static_cast<quint64>(AValue) ^ (quint64(1) << 63);
}

// Puts the eight characters AChar(ADepth) .. AChar(ADepth + 7) of a text of ALength characters
// into the entry's two numbers, which order as the characters do; a text that ends before is
// padded with zeros, which order before every character, as a shorter text orders before a
// longer one that begins with it.
template <class TCharAt>
void SetTextKey(TKVSortKeys::TEntry& AEntry, size_t ALength, size_t ADepth, TCharAt AChar) {
    quint64 part[2] = {0, 0};
    for (size_t i = 0; i < kTextKeyChars; ++i) {
        const size_t at = ADepth + i;
        part[i / 4] = (part[i / 4] << 16) | (at < ALength ? AChar(at) : 0u);
    }
    AEntry.High = part[0];
    AEntry.Low = part[1];
}

} // namespace

TKVSortKeys::TKVSortKeys(TKVListViewCompare ACompare, int ASortedType, size_t ACount)
    : FCompare(ACompare), FSortedType(ASortedType), FText(ACompare == ListViewCompareText),
      FAscending(ASortedType > 0) {
    if (ACompare != ListViewCompareText && ACompare != ListViewCompareInt &&
        ACompare != ListViewCompareFloat && ACompare != ListViewCompareDate &&
        ACompare != ListViewCompareDateTime && ACompare != ListViewCompareDataValue &&
        ACompare != ListViewCompareNumberPrefix)
        throw std::invalid_argument("TKVSortKeys: a comparator whose values cannot be read");
    FEntries.reserve(ACount);
}

void TKVSortKeys::Add(const TKVSortItem& AItem) {
    TEntry& entry = FEntries.emplace_back();
    entry.Index = static_cast<quint32>(FCount);
    ++FCount;
    if (FText) {
        const QString text = ColumnText(AItem, FSortedType, QString());
        const QChar* from = text.constData();
        const size_t length = static_cast<size_t>(text.size());
        entry.Length = static_cast<quint32>(length);
        SetTextKey(entry, length, 0, [from](size_t AAt) { return FoldLatin(from[AAt].unicode()); });
        if (length > kTextKeyChars) {
            // Only a longer text keeps its characters, for the rows its beginning does not order.
            if (FTailStarts.size() < FCount)
                FTailStarts.resize(FCount);
            FTailStarts[FCount - 1] = FTails.size();
            for (size_t i = kTextKeyChars; i < length; ++i)
                FTails.push_back(FoldLatin(from[i].unicode()));
        }
        return;
    }
    const QString zero = QStringLiteral("0");
    if (FCompare == ListViewCompareInt) {
        entry.High = OrderedKey(TextToInt(ColumnText(AItem, FSortedType, zero)));
        return;
    }
    double value = 0;
    if (FCompare == ListViewCompareFloat) {
        value = TextToFloat(ColumnText(AItem, FSortedType, zero));
    } else if (FCompare == ListViewCompareDate) {
        value = TextToDate(ColumnText(AItem, FSortedType, QString()));
    } else if (FCompare == ListViewCompareDateTime) {
        value = TextToDateTime(ColumnText(AItem, FSortedType, QString()));
    } else if (FCompare == ListViewCompareNumberPrefix) {
        value = TextToFloat(LeadingNumber(ColumnText(AItem, FSortedType, zero)));
    } else {
        value = AItem.DataValue.value_or(0);
        if (std::isnan(value))
            value = 0;
    }
    entry.High = OrderedKey(value);
}

std::u16string_view TKVSortKeys::Tail(const TEntry& AEntry) const {
    if (AEntry.Length <= kTextKeyChars)
        return {};
    return std::u16string_view(FTails.data() + FTailStarts[AEntry.Index],
                               AEntry.Length - kTextKeyChars);
}

void TKVSortKeys::Moved(size_t AEntries) {
    FMoved += AEntries;
    if (FMoved < kStepEntries)
        return;
    FMoved = 0;
    if (FStep)
        FStep();
}

namespace {

// Below this many entries a comparison sort is quicker than counting bytes.
constexpr std::ptrdiff_t kRadixSortEntries = 256;

// Sorts the entries of [ABegin, AEnd) by their two numbers, ascending or descending, keeping
// the order of entries whose numbers are equal: a least-significant-byte radix sort, which
// skips every byte that all entries share (the high bytes of Latin and Cyrillic characters,
// the padding of short texts, the second number of values), so that a large list is sorted in
// a few linear passes. AMoved(n) is told of every n entries gone through.
template <class TMoved>
void RadixSortEntries(TKVSortKeys::TEntry* ABegin, TKVSortKeys::TEntry* AEnd, bool AAscending,
                      TMoved AMoved) {
    using TEntry = TKVSortKeys::TEntry;
    constexpr int kBytes = 16; // Low's eight, then High's
    const size_t count = static_cast<size_t>(AEnd - ABegin);
    // Descending: the bytes complemented, so that larger numbers come first.
    const unsigned flip = AAscending ? 0u : 0xFFu;
    const auto byteOf = [flip](const TEntry& AEntry, int AByte) {
        const quint64 word = AByte < 8 ? AEntry.Low : AEntry.High;
        return static_cast<unsigned>((word >> ((AByte % 8) * 8)) & 0xFFu) ^ flip;
    };
    // Goes through the entries [AFrom, AFrom + count) in pieces, telling AMoved of each.
    const auto forEach = [&](TEntry* AFrom, const auto& ADo) {
        for (size_t start = 0; start < count; start += kStepEntries) {
            const size_t end = std::min(count, start + kStepEntries);
            for (size_t i = start; i < end; ++i)
                ADo(AFrom[i]);
            AMoved(end - start);
        }
    };
    std::array<std::array<quint32, 256>, kBytes> counts{};
    forEach(ABegin, [&](const TEntry& AEntry) {
        for (int b = 0; b < 8; ++b) {
            ++counts[static_cast<size_t>(b)][((AEntry.Low >> (b * 8)) & 0xFFu) ^ flip];
            ++counts[static_cast<size_t>(b + 8)][((AEntry.High >> (b * 8)) & 0xFFu) ^ flip];
        }
    });
    std::vector<TEntry> buffer;
    TEntry* from = ABegin;
    TEntry* to = nullptr;
    for (int b = 0; b < kBytes; ++b) {
        std::array<quint32, 256>& offsets = counts[static_cast<size_t>(b)];
        if (std::find(offsets.begin(), offsets.end(), count) != offsets.end())
            continue; // every entry has the same byte here
        if (!to) {
            buffer.resize(count);
            to = buffer.data();
        }
        quint32 next = 0;
        for (quint32& offset : offsets)
            next += std::exchange(offset, next);
        forEach(from, [&](const TEntry& AEntry) { to[offsets[byteOf(AEntry, b)]++] = AEntry; });
        std::swap(from, to);
    }
    if (from != ABegin)
        std::copy(from, from + count, ABegin);
}

} // namespace

// Sorts the entries of [ABegin, AEnd), whose texts agree up to ADepth, by their next eight
// characters; the runs that agree on those too are sorted by the characters after them, so
// that a comparison reads two numbers of the entries at hand, not the texts, and the texts are
// read once per entry and depth. Equal texts keep the order of their positions. The entries
// of the first depth already hold their first eight characters, or their value.
void TKVSortKeys::SortRun(TEntry* ABegin, TEntry* AEnd, size_t ADepth) {
    if (ADepth > 0) {
        for (TEntry* entry = ABegin; entry != AEnd; ++entry) {
            const std::u16string_view tail = Tail(*entry);
            SetTextKey(*entry, tail.size(), ADepth - kTextKeyChars,
                       [tail](size_t AAt) { return tail[AAt]; });
        }
        Moved(static_cast<size_t>(AEnd - ABegin));
    }
    const bool ascending = FAscending;
    // The entries come in the order of their positions (the first depth) or of a run of equal
    // numbers, which is the same: equal texts keep it.
    if (AEnd - ABegin >= kRadixSortEntries) {
        RadixSortEntries(ABegin, AEnd, ascending, [this](size_t AEntries) { Moved(AEntries); });
    } else {
        std::sort(ABegin, AEnd, [ascending](const TEntry& AEntry1, const TEntry& AEntry2) {
            if (AEntry1.High != AEntry2.High)
                return ascending ? AEntry1.High < AEntry2.High : AEntry1.High > AEntry2.High;
            if (AEntry1.Low != AEntry2.Low)
                return ascending ? AEntry1.Low < AEntry2.Low : AEntry1.Low > AEntry2.Low;
            return AEntry1.Index < AEntry2.Index;
        });
        Moved(static_cast<size_t>(AEnd - ABegin));
    }
    if (!FText)
        return;
    const size_t next = ADepth + kTextKeyChars;
    for (TEntry* run = ABegin; run != AEnd;) {
        TEntry* end = run + 1;
        while (end != AEnd && end->High == run->High && end->Low == run->Low)
            ++end;
        if (end - run > 1) {
            const quint32 first = run->Length;
            bool longer = false;
            bool lengthsDiffer = false;
            for (const TEntry* entry = run; entry != end; ++entry) {
                longer = longer || entry->Length > next;
                lengthsDiffer = lengthsDiffer || entry->Length != first;
            }
            if (longer) {
                SortRun(run, end, next);
            } else if (lengthsDiffer) {
                // Texts that differ only by trailing zero characters: the shorter first.
                std::stable_sort(run, end,
                                 [ascending](const TEntry& AEntry1, const TEntry& AEntry2) {
                                     return ascending ? AEntry1.Length < AEntry2.Length
                                                      : AEntry1.Length > AEntry2.Length;
                                 });
                Moved(static_cast<size_t>(end - run));
            }
        }
        run = end;
    }
}

std::vector<int> TKVSortKeys::SortedOrder(const std::function<void()>& AStep) {
    FStep = AStep;
    FMoved = 0;
    SortRun(FEntries.data(), FEntries.data() + FEntries.size(), 0);
    std::vector<int> order;
    order.reserve(FCount);
    for (const TEntry& entry : FEntries)
        order.push_back(static_cast<int>(entry.Index));
    return order;
}

QString LeadingNumberText(const QString& AText) {
    return LeadingNumber(AText).toString();
}
