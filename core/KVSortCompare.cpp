#include "core/KVSortCompare.h"

#include "core/KVTypedValue.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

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

// A number with the user's decimal separator and no group separators; 0 when the text is not
// one. Not-a-number reads as 0 too, so that every value has its place in the order.
double TextToFloat(const QString& AText) {
    // A sort reads numbers over and over: the locale with its option is made once for each
    // change of the user's locale.
    thread_local std::optional<QLocale> source;
    thread_local QLocale locale;
    const QLocale current;
    if (!source || !(current == *source)) {
        source = current;
        locale = current;
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
    }
    bool ok = false;
    const double value = locale.toDouble(AText.trimmed(), &ok);
    return ok && !std::isnan(value) ? value : 0;
}

// A date as the lists show it (DateToStrKV, or typed in the user's format) as days since
// 30 December 1899; 0 when the text is not one.
double TextToDate(const QString& AText) {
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

// A text of DateTimeListText as seconds; before every date when it is not one.
double TextToDateTime(const QString& AText) {
    const QString text = AText.trimmed();
    const qsizetype blank = text.lastIndexOf(u' ');
    const std::optional<QDate> date = blank > 0 ? StrToDateKV(text.left(blank)) : std::nullopt;
    const QTime time = QTime::fromString(text.mid(blank + 1), kListTimeFormat);
    if (!date || !time.isValid())
        return -1e300;
    return static_cast<double>(QDateTime(*date, time).toSecsSinceEpoch());
}

} // namespace

QString DateTimeListText(const QDateTime& AValue) {
    if (!AValue.isValid())
        return QString();
    return DateToStrKV(AValue.date()) + u' ' + AValue.time().toString(kListTimeFormat);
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
    return CompareValues(TextToFloat(LeadingNumberText(ColumnText(AItem1, ASortedType, zero))),
                         TextToFloat(LeadingNumberText(ColumnText(AItem2, ASortedType, zero))),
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

bool TKVSortKeys::Supports(TKVListViewCompare ACompare) {
    return ACompare == ListViewCompareText || ACompare == ListViewCompareInt ||
           ACompare == ListViewCompareFloat || ACompare == ListViewCompareDate ||
           ACompare == ListViewCompareDataValue || ACompare == ListViewCompareNumberPrefix;
}

TKVSortKeys::TKVSortKeys(TKVListViewCompare ACompare, int ASortedType, size_t ACount)
    : FCompare(ACompare), FSortedType(ASortedType),
      FKind(ACompare == ListViewCompareText  ? TKind::Text
            : ACompare == ListViewCompareInt ? TKind::Integer
                                             : TKind::Number),
      FAscending(ASortedType > 0) {
    switch (FKind) {
    case TKind::Text:
        FEntries.reserve(ACount);
        break;
    case TKind::Integer:
        FIntegers.reserve(ACount);
        break;
    case TKind::Number:
        FNumbers.reserve(ACount);
        break;
    }
}

namespace {

constexpr size_t kTextKeyChars = 8;

// Puts the eight characters AChar(ADepth) .. AChar(ADepth + 7) of a text of ALength characters
// into the entry's two numbers, which order as the characters do; a text that ends before is
// padded with zeros, which order before every character, as a shorter text orders before a
// longer one that begins with it.
template <class TCharAt>
void SetTextKey(TKVSortKeys::TTextEntry& AEntry, size_t ALength, size_t ADepth, TCharAt AChar) {
    quint64 part[2] = {0, 0};
    for (size_t i = 0; i < kTextKeyChars; ++i) {
        const size_t at = ADepth + i;
        part[i / 4] = (part[i / 4] << 16) | (at < ALength ? AChar(at) : 0u);
    }
    AEntry.High = part[0];
    AEntry.Low = part[1];
}

} // namespace

void TKVSortKeys::Add(const TKVSortItem& AItem) {
    ++FCount;
    const QString zero = QStringLiteral("0");
    switch (FKind) {
    case TKind::Text: {
        const QString text = ColumnText(AItem, FSortedType, QString());
        const QChar* from = text.constData();
        const size_t length = static_cast<size_t>(text.size());
        TTextEntry& entry = FEntries.emplace_back();
        entry.Index = static_cast<quint32>(FCount - 1);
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
    case TKind::Integer:
        FIntegers.push_back(TextToInt(ColumnText(AItem, FSortedType, zero)));
        return;
    case TKind::Number:
        break;
    }
    double value = 0;
    if (FCompare == ListViewCompareFloat) {
        value = TextToFloat(ColumnText(AItem, FSortedType, zero));
    } else if (FCompare == ListViewCompareDate) {
        value = TextToDate(ColumnText(AItem, FSortedType, QString()));
    } else if (FCompare == ListViewCompareNumberPrefix) {
        value = TextToFloat(LeadingNumberText(ColumnText(AItem, FSortedType, zero)));
    } else {
        value = AItem.DataValue.value_or(0);
        if (std::isnan(value))
            value = 0;
    }
    FNumbers.push_back(value);
}

std::u16string_view TKVSortKeys::Tail(const TTextEntry& AEntry) const {
    if (AEntry.Length <= kTextKeyChars)
        return {};
    return std::u16string_view(FTails.data() + FTailStarts[AEntry.Index],
                               AEntry.Length - kTextKeyChars);
}

namespace {

// The positions 0 .. ACount - 1 sorted by the key AKeyOf gives each, AKeyLess comparing two
// (key, position) pairs; positions of equal keys keep their order.
template <class TKey, class TKeyOf, class TKeyLess>
std::vector<int> SortedPositions(size_t ACount, TKeyOf AKeyOf, TKeyLess AKeyLess) {
    using TEntry = std::pair<TKey, int>;
    std::vector<TEntry> entries;
    entries.reserve(ACount);
    for (size_t i = 0; i < ACount; ++i)
        entries.emplace_back(AKeyOf(i), static_cast<int>(i));
    std::sort(entries.begin(), entries.end(), [&](const TEntry& AEntry1, const TEntry& AEntry2) {
        if (AKeyLess(AEntry1, AEntry2))
            return true;
        if (AKeyLess(AEntry2, AEntry1))
            return false;
        return AEntry1.second < AEntry2.second;
    });
    std::vector<int> order;
    order.reserve(ACount);
    for (const TEntry& entry : entries)
        order.push_back(entry.second);
    return order;
}

// Below this many entries a comparison sort is quicker than counting bytes.
constexpr std::ptrdiff_t kRadixSortEntries = 256;

// Sorts the entries of [ABegin, AEnd) by their two numbers, ascending or descending, keeping
// the order of entries whose numbers are equal: a least-significant-byte radix sort, which
// skips every byte that all entries share (the high bytes of Latin and Cyrillic characters,
// the padding of short texts), so that a large list is sorted in a few linear passes.
void RadixSortTextEntries(TKVSortKeys::TTextEntry* ABegin, TKVSortKeys::TTextEntry* AEnd,
                          bool AAscending) {
    using TEntry = TKVSortKeys::TTextEntry;
    constexpr int kBytes = 16; // Low's eight, then High's
    const size_t count = static_cast<size_t>(AEnd - ABegin);
    // Descending: the bytes complemented, so that larger numbers come first.
    const unsigned flip = AAscending ? 0u : 0xFFu;
    const auto byteOf = [flip](const TEntry& AEntry, int AByte) {
        const quint64 word = AByte < 8 ? AEntry.Low : AEntry.High;
        return static_cast<unsigned>((word >> ((AByte % 8) * 8)) & 0xFFu) ^ flip;
    };
    std::array<std::array<quint32, 256>, kBytes> counts{};
    for (const TEntry* entry = ABegin; entry != AEnd; ++entry) {
        for (int b = 0; b < 8; ++b) {
            ++counts[static_cast<size_t>(b)][((entry->Low >> (b * 8)) & 0xFFu) ^ flip];
            ++counts[static_cast<size_t>(b + 8)][((entry->High >> (b * 8)) & 0xFFu) ^ flip];
        }
    }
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
        for (const TEntry* entry = from; entry != from + count; ++entry)
            to[offsets[byteOf(*entry, b)]++] = *entry;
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
// of the first depth already hold their first eight characters.
void TKVSortKeys::SortTextRun(TTextEntry* ABegin, TTextEntry* AEnd, size_t ADepth) {
    if (ADepth > 0) {
        for (TTextEntry* entry = ABegin; entry != AEnd; ++entry) {
            const std::u16string_view tail = Tail(*entry);
            SetTextKey(*entry, tail.size(), ADepth - kTextKeyChars,
                       [tail](size_t AAt) { return tail[AAt]; });
        }
    }
    const bool ascending = FAscending;
    // The entries come in the order of their positions (the first depth) or of a run of equal
    // numbers, which is the same: equal texts keep it.
    if (AEnd - ABegin >= kRadixSortEntries)
        RadixSortTextEntries(ABegin, AEnd, ascending);
    else
        std::sort(ABegin, AEnd, [ascending](const TTextEntry& AEntry1, const TTextEntry& AEntry2) {
            if (AEntry1.High != AEntry2.High)
                return ascending ? AEntry1.High < AEntry2.High : AEntry1.High > AEntry2.High;
            if (AEntry1.Low != AEntry2.Low)
                return ascending ? AEntry1.Low < AEntry2.Low : AEntry1.Low > AEntry2.Low;
            return AEntry1.Index < AEntry2.Index;
        });
    const size_t next = ADepth + kTextKeyChars;
    for (TTextEntry* run = ABegin; run != AEnd;) {
        TTextEntry* end = run + 1;
        while (end != AEnd && end->High == run->High && end->Low == run->Low)
            ++end;
        if (end - run > 1) {
            const quint32 first = run->Length;
            bool longer = false;
            bool lengthsDiffer = false;
            for (const TTextEntry* entry = run; entry != end; ++entry) {
                longer = longer || entry->Length > next;
                lengthsDiffer = lengthsDiffer || entry->Length != first;
            }
            if (longer) {
                SortTextRun(run, end, next);
            } else if (lengthsDiffer) {
                // Texts that differ only by trailing zero characters: the shorter first.
                std::stable_sort(run, end,
                                 [ascending](const TTextEntry& AEntry1, const TTextEntry& AEntry2) {
                                     return ascending ? AEntry1.Length < AEntry2.Length
                                                      : AEntry1.Length > AEntry2.Length;
                                 });
            }
        }
        run = end;
    }
}

std::vector<int> TKVSortKeys::SortedOrder() {
    const auto ordered = [this](const auto& AKey1, const auto& AKey2) {
        return FAscending ? AKey1 < AKey2 : AKey2 < AKey1;
    };
    switch (FKind) {
    case TKind::Text: {
        SortTextRun(FEntries.data(), FEntries.data() + FEntries.size(), 0);
        std::vector<int> order;
        order.reserve(FCount);
        for (const TTextEntry& entry : FEntries)
            order.push_back(static_cast<int>(entry.Index));
        return order;
    }
    case TKind::Integer:
        return SortedPositions<qint64>(
            FCount, [this](size_t AIndex) { return FIntegers[AIndex]; },
            [&](const auto& AEntry1, const auto& AEntry2) {
                return ordered(AEntry1.first, AEntry2.first);
            });
    case TKind::Number:
        break;
    }
    return SortedPositions<double>(
        FCount, [this](size_t AIndex) { return FNumbers[AIndex]; },
        [&](const auto& AEntry1, const auto& AEntry2) {
            return ordered(AEntry1.first, AEntry2.first);
        });
}

QString LeadingNumberText(const QString& AText) {
    const QString decimalPoint = QLocale().decimalPoint();
    const QChar separator = decimalPoint.isEmpty() ? QChar(u'.') : decimalPoint.at(0);
    const auto numeric = [&](QChar AChar) {
        return (AChar >= u'0' && AChar <= u'9') || AChar == u'-' || AChar == separator;
    };
    qsizetype start = 0;
    while (start < AText.size() && !numeric(AText.at(start)))
        ++start;
    if (start == AText.size())
        return AText;
    qsizetype end = start;
    while (end < AText.size() && numeric(AText.at(end)))
        ++end;
    // An exponent, as FloatToStrKV writes very small and very large numbers ("1E-6", "1,5E20").
    if (end < AText.size() && (AText.at(end) == u'E' || AText.at(end) == u'e')) {
        qsizetype digits = end + 1;
        if (digits < AText.size() && (AText.at(digits) == u'-' || AText.at(digits) == u'+'))
            ++digits;
        qsizetype last = digits;
        while (last < AText.size() && AText.at(last) >= u'0' && AText.at(last) <= u'9')
            ++last;
        if (last > digits)
            end = last;
    }
    return AText.mid(start, end - start);
}
