/*
 * Gathers free helpers used across the program. They cut text to a capacity, classify database
 * identities by DBId range and decide which links between them are allowed, and turn user search
 * masks into SQL LIKE patterns. Others format numbers, dates and multi-line text for display, map
 * enum ordinals to display names, and compare a database's table list with the record kinds. The
 * helpers keep no state beyond function-local statics built once on first call: the name tables
 * and the two table-name lists derived from ItemKinds().
 */
#include "core/KVCommon.h"

#include "core/KVItemKinds.h"
#include "core/KVTypedValue.h"

#include <QDesktopServices>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Display names of a table indexed by ordinal; empty outside it.
template <std::size_t N> QString NameByIndex(const std::array<const char*, N>& ANames, int AIndex) {
    // A negative index, or one at or past N, gives an empty string, so each ...ToStr below returns
    // empty for an ordinal it has no name for, for example PinTypeToStr(18).
    if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= N)
        return QString();
    return QString::fromUtf8(ANames[static_cast<std::size_t>(AIndex)]);
}

// Exactly the names of ARequired, each once, ignoring case.
bool IsTableSet(const QStringList& ATables, const QStringList& ARequired) {
    // Equal sizes plus each given name matching a distinct required one make the two lists the
    // same set. A repeated given name finds its index already seen and fails: {T_A, t_a} against
    // {T_A, T_B} gives false.
    if (ATables.size() != ARequired.size())
        return false;
    std::vector<bool> seen(static_cast<std::size_t>(ARequired.size()), false);
    for (const QString& table : ATables) {
        qsizetype index = ARequired.size() - 1;
        while (index >= 0 && table.compare(ARequired.at(index), Qt::CaseInsensitive) != 0)
            --index;
        if (index < 0 || seen[static_cast<std::size_t>(index)])
            return false;
        seen[static_cast<std::size_t>(index)] = true;
    }
    return true;
}

// The locale's long time format without its time-zone field: a TDateTime carries no zone.
QString LongTimeFormatWithoutZone(const QLocale& ALocale) {
    const QString format = ALocale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    // Format letters inside single quotes are literal, so only an unquoted 't' (the zone field) is
    // dropped; the quotes themselves are kept. For "HH:mm:ss t" the loop gives "HH:mm:ss " and
    // simplified() removes the trailing space.
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.simplified();
}

} // namespace

QByteArrayView KVCutBytes(QByteArrayView AText, int ACapacity) {
    // A capacity below 0 gives an empty view and one above the size gives the whole text; the cut
    // counts bytes only.
    return AText.first(std::clamp<qsizetype>(ACapacity, 0, AText.size()));
}

QStringView KVCutView(QStringView AText, int ACapacity) {
    if (ACapacity <= 0)
        return {};
    if (AText.size() <= ACapacity)
        return AText;
    qsizetype length = ACapacity;
    // A cut never splits a surrogate pair. With capacity 3 and a pair at positions 2 and 3, the
    // high half would end the view, so the length drops to 2.
    if (AText.at(length - 1).isHighSurrogate() && AText.at(length).isLowSurrogate())
        --length;
    return AText.first(length);
}

QString KVCutText(const QString& AText, int ACapacity) {
    // Text that fits is returned as the same QString, which Qt shares without copying. Otherwise,
    // and for a capacity of 0 or less, the cut view is copied into a new string.
    if (ACapacity > 0 && AText.size() <= ACapacity)
        return AText;
    return KVCutView(AText, ACapacity).toString();
}

// --- Database identities ---------------------------------------------------------------------

TKVDBIdObjectKind GetDBIdObjectKind(quint32 ADBId) {
    // Ranges: 0 base level, 1 started, 2–9 reserved, 10 RBO, 11–999 thematic, 1000 demo, 1001–1010
    // experimental, above 1010 user.
    if (ADBId == 0)
        return dokBaseLevel;
    if (ADBId == 1)
        return dokStarted;
    if (ADBId <= 9)
        return dokReserved;
    if (ADBId == 10)
        return dokRBO;
    if (ADBId <= 999)
        return dokThematic;
    if (ADBId == 1000)
        return dokDemo;
    if (ADBId <= 1010)
        return dokExperimental;
    return dokUser;
}

bool IsDBIdLinkAllowed(quint32 ARowDBId, quint32 ARefDBId) {
    const TKVDBIdObjectKind ref = GetDBIdObjectKind(ARefDBId);
    const bool same = ARowDBId == ARefDBId;
    // Each row kind except RBO may reference the base level (DBId 0); RBO rows reference nothing.
    // Reserved, thematic and user rows reach their own kind only within the same DBId. Example: a
    // user row with DBId 2000 may link to 0, to a thematic 500 or to 2000, but not to 2001 or
    // 1000.
    switch (GetDBIdObjectKind(ARowDBId)) {
    case dokBaseLevel:
        return ref == dokBaseLevel;
    case dokStarted:
        return ref == dokBaseLevel || ref == dokStarted;
    case dokReserved:
        return ref == dokBaseLevel || (ref == dokReserved && same);
    case dokRBO:
        return false;
    case dokThematic:
        return ref == dokBaseLevel || (ref == dokThematic && same);
    case dokDemo:
        return ref == dokBaseLevel || ref == dokThematic || ref == dokDemo;
    case dokExperimental:
        return ref == dokBaseLevel || ref == dokExperimental;
    case dokUser:
        return ref == dokBaseLevel || ref == dokThematic || (ref == dokUser && same);
    }
    return false;
}

QString DBIdObjectKindToStr(int AKind) {
    static const std::array<const char*, 8> names = {
        "Base Level Object", "Started Object", "Reserved Object",     "RBO Object",
        "Thematic Object",   "Demo Object",    "Experimental Object", "User Object"};
    return NameByIndex(names, AKind);
}

bool IsImportAllowedDBId(quint32 ADBId) {
    return ADBId != 0;
}

bool IsExportAllowedDBId(quint32 ADBId) {
    // Export excludes the base level (0), the started identity (1) and the demo identity (1000);
    // import excludes only 0.
    return ADBId != 0 && ADBId != 1 && ADBId != 1000;
}

// --- Search patterns -------------------------------------------------------------------------

QString UserMaskToSQLLike(const QString& AMask) {
    // Copies the mask in stretches. "_", "%" and the SQL escape char get the SQL escape in front,
    // a bare "?" becomes "_" and a bare "*" becomes "%". A wildcard right after the user escape
    // char is copied as itself and that escape is dropped. For "a_b*" the result is "a", the SQL
    // escape, then "_b%".
    QString result;
    result.reserve(AMask.size() + 8);
    qsizetype start = 0; // start of the stretch not yet copied
    for (qsizetype i = 0; i < AMask.size(); ++i) {
        const QChar c = AMask.at(i);
        if (c == u'_' || c == u'%' || c == KVSQLEscapeChar) {
            result += QStringView(AMask).mid(start, i - start);
            result += KVSQLEscapeChar;
            result += c;
            start = i + 1;
        } else if (c == u'?' || c == u'*') {
            const bool literal = i > 0 && AMask.at(i - 1) == KVUserEscapeChar;
            // A "\" before the wildcard is always part of the pending stretch: only wildcards
            // and "_", "%", "/" end a stretch.
            result += QStringView(AMask).mid(start, i - start - (literal ? 1 : 0));
            if (literal)
                result += c;
            else
                result += c == u'?' ? u'_' : u'%';
            start = i + 1;
        }
    }
    // The tail after the last special character is copied as is.
    result += QStringView(AMask).mid(start);
    return result;
}

namespace {

// Drops every wildcard of AWildcards that does not directly follow AEscape (a wildcard in the
// first position always goes) and wraps the rest in AWrap.
QString MakeContains(const QString& AMask, QStringView AWildcards, QChar AEscape, QChar AWrap) {
    // An empty mask stays empty rather than becoming a lone pair of wraps. Example:
    // MakeContainsMask("ab*c") gives "*abc*".
    if (AMask.isEmpty())
        return QString();
    QString result;
    result.reserve(AMask.size() + 2);
    result += AWrap;
    for (qsizetype i = 0; i < AMask.size(); ++i) {
        const QChar c = AMask.at(i);
        // Only the wildcard is tested; an escape before it is kept, so an escaped wildcard
        // survives as the escape plus the wildcard.
        if (AWildcards.contains(c) && (i == 0 || AMask.at(i - 1) != AEscape))
            continue;
        result += c;
    }
    result += AWrap;
    return result;
}

} // namespace

QString MakeContainsMask(const QString& AMask) {
    return MakeContains(AMask, u"*", KVUserEscapeChar, u'*');
}

QString MakeSQLContainsMask(const QString& AMask) {
    return MakeContains(AMask, u"%_", KVSQLEscapeChar, u'%');
}

// --- Text and number conversions -------------------------------------------------------------

QString BoolToYesNoStr(bool AValue) {
    return AValue ? QStringLiteral("Да") : QStringLiteral("Нет");
}

QString IntToStrZeroPad(int AValue, int ADigits) {
    const bool negative = AValue < 0;
    // Through 64 bits, so that the lowest int has a magnitude too.
    QString digits = QString::number(negative ? -qint64(AValue) : qint64(AValue));
    // The width counts the minus sign: IntToStrZeroPad(-5, 3) pads the digits to 2 and gives
    // "-05", while (5, 3) gives "005". Longer numbers are never cut.
    const int width = ADigits - (negative ? 1 : 0);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return negative ? QChar(u'-') + digits : digits;
}

QString FirstLineStr(const QString& AText) {
    // A line ends at CR (texts from Windows, CR LF) or at LF (texts typed here).
    qsizetype lineEnd = -1;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText.at(i) == u'\r' || AText.at(i) == u'\n') {
            lineEnd = i;
            break;
        }
    }
    // A text whose only break is its last character, such as "abc\n", is returned whole. "abc\r\n"
    // breaks at the CR with a character after it and gives "abc...".
    if (lineEnd < 0 || lineEnd == AText.size() - 1)
        return AText;
    return AText.left(lineEnd) + QStringLiteral("...");
}

QString DateTimeToStrOrDash(TDateTime AValue) {
    return AValue == 0 ? QStringLiteral("-") : DateTimeToStr(AValue);
}

QString TextAsCRLFLines(const QString& AText) {
    if (AText.isEmpty())
        return QString();
    // CR LF comes first in the alternation so it splits as one break, not as a CR and an empty
    // line. A trailing break leaves an empty last item, which is dropped, so "a\nb\n" and "a\nb"
    // both give "a\r\nb\r\n".
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = AText.split(breaks);
    if (lines.last().isEmpty())
        lines.removeLast();
    QString result;
    for (const QString& line : lines)
        result += line + QStringLiteral("\r\n");
    return result;
}

QString TimeToStrKV(const QTime& ATime) {
    const QLocale locale;
    return locale.toString(ATime, LongTimeFormatWithoutZone(locale));
}

QString DateTimeToStr(TDateTime AValue) {
    const QDateTime dateTime = QDateTimeFromDateTime(AValue);
    const QLocale locale;
    QString result = DateToStrKV(dateTime.date(), locale);
    // A midnight time counts as no time, so a date-only value shows just the date.
    if (dateTime.time() != QTime(0, 0))
        result += QChar(u' ') + TimeToStrKV(dateTime.time());
    return result;
}

int IntToAutoActionMode(int AValue) {
    // Any value outside the mode range becomes aamNotExecute.
    return AValue >= aamNotExecute && AValue <= aamAutomatic ? AValue : aamNotExecute;
}

QString AutoActionModeToStr(int AValue) {
    static const std::array<const char*, 3> names = {"Не выполнять", "Спросить о необходимости",
                                                     "Автоматически"};
    return NameByIndex(names, AValue);
}

bool IsNumericVarType(int AVarType) {
    switch (AVarType) {
    case kvVarSmallint:
    case kvVarInteger:
    case kvVarSingle:
    case kvVarDouble:
    case kvVarShortInt:
    case kvVarByte:
    case kvVarWord:
    case kvVarLongWord:
    case kvVarInt64:
    case kvVarUInt64:
        return true;
    default:
        return false;
    }
}

bool IsNumericVarType(const QVariant& AValue) {
    // An invalid or null variant is never numeric; bool and string variants aren't either.
    if (!AValue.isValid() || AValue.isNull())
        return false;
    switch (AValue.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QString FloatToStrKV(double AValue) {
    return FloatToStrKV(AValue, QLocale().decimalPoint());
}

QString FloatToStrKV(double AValue, const QString& ADecimalSeparator) {
    if (std::isnan(AValue))
        return QStringLiteral("NAN");
    if (std::isinf(AValue))
        return AValue > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (AValue == 0)
        return QStringLiteral("0"); // also for -0

    // Rounded to 15 significant digits, "-d.dddddddddddddde+XX" whatever the C locale says.
    char buffer[40];
    // Precision 14 after the point; one byte is held back for the terminator that ends the
    // exponent text for std::atoi.
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer - 1, AValue,
                                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char* p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[20];
    int digitCount = 0;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits[digitCount++] = *p;
    }
    const int exponent = std::atoi(p + 1);
    // Trailing mantissa zeros are dropped: 1234.5 gives digits "123450000000000" with exponent 3,
    // then "12345".
    while (digitCount > 1 && digits[digitCount - 1] == '0')
        --digitCount;

    // The text is put together in place and made into a string once.
    QVarLengthArray<char16_t, 64> text;
    const auto put = [&text](char AChar) { text.append(char16_t(AChar)); };
    const auto putDigits = [&](int AFrom, int ATo) {
        for (int i = AFrom; i < ATo; ++i)
            put(digits[i]);
    };
    const auto putSeparator = [&] {
        text.append(reinterpret_cast<const char16_t*>(ADecimalSeparator.utf16()),
                    ADecimalSeparator.size());
    };
    const auto putZeros = [&](int ACount) {
        for (int i = 0; i < ACount; ++i)
            put('0');
    };
    if (negative)
        put('-');
    // Exponents from -5 to 14 print in fixed notation. Digits "12345" with exponent 3 put four
    // digits before the separator: "1234.5". For 0.00012 (digits "12", exponent -4) the output is
    // "0", the separator, three zeros, then "12". 1200 (digits "12", exponent 3) is padded with
    // zeros and gets no separator.
    if (exponent >= -5 && exponent < 15) {
        if (exponent >= 0) {
            const int integerDigits = exponent + 1;
            if (digitCount <= integerDigits) {
                putDigits(0, digitCount);
                putZeros(integerDigits - digitCount);
            } else {
                putDigits(0, integerDigits);
                putSeparator();
                putDigits(integerDigits, digitCount);
            }
        } else {
            put('0');
            putSeparator();
            putZeros(-exponent - 1);
            putDigits(0, digitCount);
        }
    } else {
        // Outside that range the output is one digit, the separator and the other digits, then "E"
        // and the exponent with no plus sign or padding: 1e20 gives "1E20", 1.5e-7 gives "1.5E-7".
        put(digits[0]);
        if (digitCount > 1) {
            putSeparator();
            putDigits(1, digitCount);
        }
        put('E');
        char exponentText[8];
        const std::to_chars_result end =
            std::to_chars(exponentText, exponentText + sizeof exponentText, exponent);
        for (const char* c = exponentText; c != end.ptr; ++c)
            put(*c);
    }
    return QString(reinterpret_cast<const QChar*>(text.constData()), text.size());
}

void ShellOpen(const QString& AFileOrURL) {
    // A blank argument opens nothing; otherwise QUrl::fromUserInput builds the URL from a file
    // path or an address as typed.
    if (AFileOrURL.trimmed().isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromUserInput(AFileOrURL));
}

// --- Display names ---------------------------------------------------------------------------

QString CaseMountTypeToStr(int AMountType) {
    static const std::array<const char*, 5> names = {"", "в отверстия на плате", "поверхностный",
                                                     "на шасси", "в коммутационное устройство"};
    return NameByIndex(names, AMountType);
}

QString PinTypeToStr(int APinType) {
    static const std::array<const char*, 18> names = {"",
                                                      "Вход",
                                                      "Выход",
                                                      "Двунаправленный",
                                                      "Три состояния",
                                                      "Земля",
                                                      "Питание",
                                                      "Аналоговая земля",
                                                      "Аналоговое питание",
                                                      "Шина",
                                                      "Шина данных",
                                                      "Шина адресов",
                                                      "Шина управления",
                                                      "Тактирование",
                                                      "Комбинированный",
                                                      "Комбинированный цифровой",
                                                      "Комбинированный аналоговый",
                                                      "Не используется"};
    return NameByIndex(names, APinType);
}

QString SelectValueTypeToStr(int ASelectValueType) {
    static const std::array<const char*, 16> names = {"",
                                                      "только минимальное",
                                                      "только типовое",
                                                      "только максимальное",
                                                      "только текстовое",
                                                      "только логическое",
                                                      "среднее из макс. и мин.",
                                                      "среднее из любых числовых",
                                                      "диапазон только из макс. и мин.",
                                                      "диапазон из любых числовых",
                                                      "первое числовое с мин.",
                                                      "первое числовое с типов.",
                                                      "первое числовое с макс.",
                                                      "набор числовых значений",
                                                      "значение с указанием точности",
                                                      "логическое из типового"};
    return NameByIndex(names, ASelectValueType);
}

QString SimilalFunctionalTypeToStr(int AValue) {
    static const std::array<const char*, 3> names = {"", "Полный аналог", "Возможный аналог"};
    return NameByIndex(names, AValue);
}

QString SimilalFeaturesTypeToStr(int AValue) {
    static const std::array<const char*, 4> names = {"", "Полный аналог",
                                                     "Аналог по основным параметрам", "Не аналог"};
    return NameByIndex(names, AValue);
}

QString SimilalCaseTypeToStr(int AValue) {
    static const std::array<const char*, 4> names = {
        "", "Полный аналог", "Похожий корпус другого типа", "Другой корпус"};
    return NameByIndex(names, AValue);
}

QString SimilalPinoutTypeToStr(int AValue) {
    static const std::array<const char*, 5> names = {
        "", "Полный аналог", "Другое расположение выводов", "Другое назначение части выводов",
        "Не аналог"};
    return NameByIndex(names, AValue);
}

// --- Picker results --------------------------------------------------------------------------

TKVSelectedItemDBData SetSelectedItemDBData(bool ASelect, quint32 ADBId, quint32 AId, qint32 ATag,
                                            const QString& AName) {
    TKVSelectedItemDBData data;
    data.Select = ASelect;
    data.DBId = ADBId;
    data.Id = AId;
    data.Tag = ATag;
    data.Name = KVName(AName);
    return data;
}

TKVSelectedLocalItemDBData SetSelectedLocalItemDBData(bool ASelect, quint32 AId, qint32 ATag,
                                                      const QString& AName) {
    TKVSelectedLocalItemDBData data;
    data.Select = ASelect;
    data.Id = AId;
    data.Tag = ATag;
    data.Name = KVName(AName);
    return data;
}

// --- Structure checks ------------------------------------------------------------------------

bool IsSupportedDBVersion(int AMajor, int AMinor, int ABuild) {
    // Only an exact match of all three parts is supported; an older or newer structure is refused
    // alike.
    return AMajor == KVDBMajorVersion && AMinor == KVDBMinorVersion && ABuild == KVDBBuildVersion;
}

const QStringList& UserDataBaseTableNames() {
    // Built once on first call in ItemKinds() order: one table per item kind, then the three
    // below.
    static const QStringList names = [] {
        QStringList tables;
        for (const TKVItemKind& kind : ItemKinds())
            tables << kind.TableName();
        // The tables whose rows are no kind of record: search profiles and favourites.
        tables << QStringLiteral("T_PSP") << QStringLiteral("T_PSP_ITEM")
               << QStringLiteral("T_FAVORITES");
        return tables;
    }();
    return names;
}

const QStringList& PackageTableNames() {
    static const QStringList names = [] {
        // Only kinds flagged InPackage are listed.
        QStringList tables;
        for (const TKVItemKind& kind : ItemKinds())
            if (kind.InPackage)
                tables << kind.TableName();
        return tables;
    }();
    return names;
}

bool IsUserDataBaseTableList(const QStringList& ATables) {
    // The order and letter case of ATables don't matter, but a missing or extra table fails.
    return IsTableSet(ATables, UserDataBaseTableNames());
}

bool IsPackageTableList(const QStringList& ATables) {
    return IsTableSet(ATables, PackageTableNames());
}
