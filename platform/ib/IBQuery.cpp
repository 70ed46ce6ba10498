/*
 * This file wraps the Firebird OO API's statement, cursor and blob calls in a query object that
 * has named parameters and typed field readers. TIBQuery parses its SQL lazily, replacing each
 * :NAME with '?' and recording which TIBParam every position reads. Prepare compiles the Win1251
 * text and lays TIBField entries over one shared output buffer that every fetch overwrites.
 * BuildInput turns the parameter values into an input message for each run; Open or ExecSQL
 * executes it, and Next fetches later rows into the same buffer. Each query registers itself in
 * its database's and transaction's FQueries sets under their mutexes, and fields read the current
 * row directly from the buffer.
 */
#include "platform/ib/IBQuery.h"

#include "platform/ib/IBClientPrivate.h"
#include "platform/sys/Win1251.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Firebird;
using IBClient::TStatus;

namespace {

// ISC_DATE counts days from 17 November 1858, TDateTime from 30 December 1899.
constexpr int kIscDateOffset = 15018;
// 86400 seconds times 10000 units per second gives 864000000 units in a day.
constexpr double kIscTimeUnitsPerDay = 864000000.0; // 1/10000 s

// This character set number is given to Bytes parameters sent as VARCHAR, so their bytes are
// passed as OCTETS rather than as text.
constexpr int kCharsetOctets = 1;

// Worked example: ADate 15018 with ATime 432000000 gives 0 + 0.5 = 0.5, which is noon on 30
// December 1899.
TDateTime IscToDateTime(ISC_DATE ADate, ISC_TIME ATime) {
    return static_cast<double>(ADate - kIscDateOffset) +
           static_cast<double>(ATime) / kIscTimeUnitsPerDay;
}

// floor makes the fraction non-negative even before 1899: -0.25 gives days -1 and units 0.75 ×
// 864000000 = 648000000. If rounding reaches a whole day, for example 0.9999999999 giving
// 864000000 units, that day is carried into the date.
void DateTimeToIsc(TDateTime AValue, ISC_DATE& ADate, ISC_TIME& ATime) {
    double days = std::floor(AValue);
    double units = std::round((AValue - days) * kIscTimeUnitsPerDay);
    if (units >= kIscTimeUnitsPerDay) {
        days += 1;
        units -= kIscTimeUnitsPerDay;
    }
    ADate = static_cast<ISC_DATE>(days) + kIscDateOffset;
    ATime = static_cast<ISC_TIME>(units);
}

// Exponents 0 to 18 come from the exact table. Negative or larger exponents go through std::pow.
double Pow10(int AExp) {
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                     1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return AExp >= 0 && AExp <= 18 ? kPowers[AExp] : std::pow(10.0, AExp);
}

// Only ASCII letters and '_' can start a parameter name; digits and '$' may follow. So ":1" and a
// colon followed by a Cyrillic letter are left as they are.
bool IsIdentStart(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}

bool IsIdentChar(QChar c) {
    return IsIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('$');
}

[[noreturn]] void RaiseConvert(const QString& AText, const char* AKind) {
    throw EConvertError(
        QStringLiteral("'%1' is not a valid %2 value").arg(AText, QLatin1String(AKind)));
}

} // namespace

// ------------------------------------------------------------------------------------ keys

qint32 KeyToSQLInteger(quint32 AKey) {
    // The bits are kept, so 4294967295 is stored as -1 and 2147483648 as -2147483648.
    return static_cast<qint32>(AKey);
}

// Both the stored signed form and the unsigned form are accepted: -1 and 4294967295 both give
// 4294967295. Anything below -2147483648 or above 4294967295 throws.
quint32 KeyFromSQLInteger(qint64 AValue) {
    if (AValue < std::numeric_limits<qint32>::min() || AValue > std::numeric_limits<quint32>::max())
        throw EConvertError(QStringLiteral("'%1' is not a valid key value: a DBID or ID is a whole "
                                           "number from 0 to 4294967295")
                                .arg(AValue));
    return static_cast<quint32>(AValue);
}

QString KeyToSQLText(quint32 AKey) {
    return QString::number(KeyToSQLInteger(AKey));
}

// Masking with 4294967295 makes stored negative values compare as their unsigned keys, so -1 sorts
// after 2147483647.
QString KeySortSQL(const QString& AColumn) {
    return QStringLiteral("BIN_AND(%1, 4294967295)").arg(AColumn);
}

// -------------------------------------------------------------------------------- TIBParam

void TIBParam::SetAsInteger(qint32 AValue) {
    // FInt serves both Integer and Int64, and FDouble serves both Double and DateTime. FKind
    // decides which field BuildInput reads, and FBytes is read only for String and Bytes.
    FKind = TKind::Integer;
    FInt = AValue;
}

void TIBParam::SetAsInt64(qint64 AValue) {
    FKind = TKind::Int64;
    FInt = AValue;
}

void TIBParam::SetAsDouble(double AValue) {
    FKind = TKind::Double;
    FDouble = AValue;
}

void TIBParam::SetAsString(const QString& AValue) {
    // Strings are kept already converted to Win1251, so the length limits applied in BuildInput
    // count bytes, not characters.
    FBytes = ToWin1251(AValue);
    FKind = TKind::String;
}

void TIBParam::SetAsDateTime(TDateTime AValue) {
    FKind = TKind::DateTime;
    FDouble = AValue;
}

void TIBParam::SetAsBytes(const QByteArray& AValue) {
    FKind = TKind::Bytes;
    FBytes = AValue;
}

void TIBParam::Clear() {
    FKind = TKind::Null;
    FBytes.clear();
}

// An invalid or null variant becomes Null, and a bool becomes 0 or 1. UInt goes to Int64 because
// it can exceed qint32. Any type not listed, QString included, is sent as text through toString,
// and a QDate is taken at the start of its day.
void TIBParam::SetValue(const QVariant& AValue) {
    if (!AValue.isValid() || AValue.isNull()) {
        Clear();
        return;
    }
    switch (AValue.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        SetAsInteger(AValue.toInt());
        break;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        SetAsInt64(AValue.toLongLong());
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        SetAsDouble(AValue.toDouble());
        break;
    case QMetaType::QDateTime:
        SetAsDateTime(DateTimeFromQDateTime(AValue.toDateTime()));
        break;
    case QMetaType::QDate:
        SetAsDateTime(DateTimeFromQDateTime(AValue.toDate().startOfDay()));
        break;
    case QMetaType::QByteArray:
        SetAsBytes(AValue.toByteArray());
        break;
    default:
        SetAsString(AValue.toString());
        break;
    }
}

// -------------------------------------------------------------------------------- TIBField

const unsigned char* TIBField::Data() const {
    // The pointer leads into the query's current row; it changes meaning with every fetch and is
    // invalid once the buffer is cleared.
    return FQuery->FBuffer.data() + FOffset;
}

// An empty buffer, which means an unprepared query or one with no columns, reads as null. The
// indicator is copied out with memcpy rather than read through a cast pointer, and any nonzero
// value, such as the -1 BuildFields writes, means null.
bool TIBField::IsNull() const {
    if (FQuery->FBuffer.empty())
        return true;
    short indicator;
    std::memcpy(&indicator, FQuery->FBuffer.data() + FNullOffset, sizeof(indicator));
    return indicator != 0;
}

bool TIBField::IsBlob() const {
    return FType == SQL_BLOB;
}
bool TIBField::IsTextBlob() const {
    // Subtype 1 marks a text blob; every other subtype is treated as binary by Value.
    return FType == SQL_BLOB && FSubType == 1;
}

// Booleans count as numeric but date and time types do not; AsDateTime relies on this to tell
// numbers from text.
bool TIBField::IsNumeric() const {
    switch (FType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_BOOLEAN:
        return true;
    default:
        return false;
    }
}

bool TIBField::IsText() const {
    return FType == SQL_TEXT || FType == SQL_VARYING;
}

// A VARYING value is a 2-byte length followed by the bytes. A TEXT value is a fixed run of FLength
// bytes, and its trailing padding is kept.
QByteArray TIBField::RawText() const {
    const unsigned char* p = Data();
    if (FType == SQL_VARYING) {
        unsigned short len;
        std::memcpy(&len, p, sizeof(len));
        return QByteArray(reinterpret_cast<const char*>(p + 2), len);
    }
    return QByteArray(reinterpret_cast<const char*>(p), static_cast<qsizetype>(FLength));
}

// Returns false for non-text types, and true with an empty view for null. The view points into the
// row buffer without copying, so it is valid only until the next fetch or Unprepare.
bool TIBField::TextBytes(QByteArrayView& ABytes) const {
    ABytes = QByteArrayView();
    if (!IsText())
        return false;
    if (IsNull())
        return true;
    const unsigned char* p = Data();
    if (FType == SQL_VARYING) {
        unsigned short len;
        std::memcpy(&len, p, sizeof(len));
        ABytes = QByteArrayView(reinterpret_cast<const char*>(p + 2), len);
    } else {
        ABytes = QByteArrayView(reinterpret_cast<const char*>(p), static_cast<qsizetype>(FLength));
    }
    return true;
}

QByteArray TIBField::ReadBlob() const {
    TIBDatabase* db = FQuery->FDatabase;
    // A wait for a rollback serves the windows: the transaction is looked at after it.
    if (db && db->Connected())
        db->Ready();
    // A blob id can only be opened in a live transaction, so reading is refused when the database
    // is disconnected or the query's transaction is not active.
    TIBTransaction* tr = FQuery->FTransaction;
    if (!db || !db->Connected() || !tr || !tr->InTransaction())
        throw EIBError(
            QStringLiteral("Blob field %1 cannot be read outside its transaction").arg(FName));
    ISC_QUAD id;
    std::memcpy(&id, Data(), sizeof(id));
    QByteArray result;
    TStatus st;
    IBlob* blob = nullptr;
    try {
        blob = db->Attachment()->openBlob(&st.w, tr->Handle(), &id, 0, nullptr);
        // Segments are read into a 32768-byte chunk until RESULT_NO_DATA. Any other result, whole
        // or partial segment, appends the bytes it got.
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st.w, sizeof(chunk), chunk, &got);
            if (rc == IStatus::RESULT_NO_DATA)
                break;
            result.append(chunk, got);
        }
        blob->close(&st.w);
        // Cleared after a successful close so that a later error does not release the interface
        // again.
        blob = nullptr;
    } catch (const FbException& e) {
        // On an engine error the blob interface is released and the status is handed to
        // IBClient::RaiseStatus; nothing read so far is returned.
        if (blob)
            blob->release();
        IBClient::RaiseStatus(e.getStatus());
    }
    return result;
}

// Null gives 0. Text is parsed as a whole number first, then as a double that is rounded: "42"
// gives 42, " 3.6 " gives 4, and "abc" throws EConvertError.
qint64 TIBField::AsInt64() const {
    if (IsNull())
        return 0;
    const unsigned char* p = Data();
    switch (FType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (FScale == 0) {
            if (FType == SQL_SHORT) {
                qint16 v;
                std::memcpy(&v, p, sizeof(v));
                return v;
            }
            if (FType == SQL_LONG) {
                qint32 v;
                std::memcpy(&v, p, sizeof(v));
                return v;
            }
            qint64 v;
            std::memcpy(&v, p, sizeof(v));
            return v;
        }
        // A scaled column is rounded half away from zero: stored 12345 with scale -2 is 123.45 and
        // gives 123, and 2.5 gives 3.
        return std::llround(AsDouble());
    case SQL_BOOLEAN:
        return *p ? 1 : 0;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return std::llround(AsDouble());
    default: {
        const QString text = AsString().trimmed();
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return v;
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d))
            return std::llround(d);
        RaiseConvert(text, "integer");
    }
    }
}

quint32 TIBField::AsKey() const {
    return KeyFromSQLInteger(AsInt64());
}

qint32 TIBField::AsInteger() const {
    return static_cast<qint32>(AsInt64());
}

// Negative scales divide by an exact power of ten, so stored 12345 with scale -2 gives 12345 / 100
// = 123.45. Non-numeric text throws EConvertError.
double TIBField::AsDouble() const {
    if (IsNull())
        return 0;
    const unsigned char* p = Data();
    switch (FType) {
    case SQL_SHORT: {
        qint16 v;
        std::memcpy(&v, p, sizeof(v));
        // SQL_SHORT multiplies instead, so 150 with scale -1 gives 150 × Pow10(-1) = 15.
        return FScale ? v * Pow10(FScale) : v;
    }
    case SQL_LONG: {
        qint32 v;
        std::memcpy(&v, p, sizeof(v));
        return FScale ? v / Pow10(-FScale) : v;
    }
    case SQL_INT64: {
        qint64 v;
        std::memcpy(&v, p, sizeof(v));
        return FScale ? static_cast<double>(v) / Pow10(-FScale) : static_cast<double>(v);
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    case SQL_BOOLEAN:
        return *p ? 1 : 0;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        // Date types give their TDateTime day number, so a timestamp reads as days since 30
        // December 1899.
        return AsDateTime();
    default: {
        const QString text = AsString().trimmed();
        bool ok = false;
        const double v = text.toDouble(&ok);
        if (!ok)
            RaiseConvert(text, "floating point");
        return v;
    }
    }
}

// A TIME alone gives only the fraction of a day, from 0 up to but not including 1. Numbers pass
// through as days. Text must be ISO with optional milliseconds or "yyyy-MM-dd hh:mm:ss"; anything
// else throws.
TDateTime TIBField::AsDateTime() const {
    if (IsNull())
        return 0;
    const unsigned char* p = Data();
    switch (FType) {
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof(ts));
        return IscToDateTime(ts.timestamp_date, ts.timestamp_time);
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof(d));
        return IscToDateTime(d, 0);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof(t));
        return static_cast<double>(t) / kIscTimeUnitsPerDay;
    }
    default:
        if (IsNumeric())
            return AsDouble();
        {
            const QString text = AsString().trimmed();
            QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
            if (!dt.isValid())
                dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!dt.isValid())
                RaiseConvert(text, "date and time");
            return DateTimeFromQDateTime(dt);
        }
    }
}

// Null gives an empty QString. Scaled integers keep -FScale decimals, so 12345 with scale -2 gives
// "123.45". Floats keep 15 significant digits, and timestamps are cut to whole seconds. Every blob
// is read whole and decoded from Win1251 whatever its subtype, and unknown types give an empty
// string.
QString TIBField::AsString() const {
    if (IsNull())
        return QString();
    switch (FType) {
    case SQL_VARYING: {
        const unsigned char* p = Data();
        unsigned short len;
        std::memcpy(&len, p, sizeof(len));
        return FromWin1251(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_TEXT:
        return FromWin1251(reinterpret_cast<const char*>(Data()), static_cast<qsizetype>(FLength));
    case SQL_BLOB:
        return FromWin1251(ReadBlob());
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_BOOLEAN:
        if (FScale == 0 || FType == SQL_BOOLEAN)
            return QString::number(AsInt64());
        return QString::number(AsDouble(), 'f', -FScale);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QString::number(AsDouble(), 'g', 15);
    case SQL_TIMESTAMP:
        return QDateTimeFromDateTime(AsDateTime()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case SQL_TYPE_DATE:
        return QDateTimeFromDateTime(AsDateTime()).date().toString(Qt::ISODate);
    case SQL_TYPE_TIME:
        return QDateTimeFromDateTime(AsDateTime()).time().toString(QStringLiteral("hh:mm:ss"));
    default:
        return QString();
    }
}

// Blobs and text columns return their bytes undecoded. Other types are turned back into Win1251
// from their string form.
QByteArray TIBField::AsBytes() const {
    if (IsNull())
        return QByteArray();
    if (FType == SQL_BLOB)
        return ReadBlob();
    if (IsText())
        return RawText();
    return ToWin1251(AsString());
}

// Scaled integers become doubles and unscaled ones integers; dates become QDateTime. A text blob
// is returned as a decoded string and any other blob as bytes.
QVariant TIBField::Value() const {
    if (IsNull())
        return QVariant();
    switch (FType) {
    case SQL_SHORT:
    case SQL_LONG:
        return FScale == 0 ? QVariant(AsInteger()) : QVariant(AsDouble());
    case SQL_INT64:
        return FScale == 0 ? QVariant(AsInt64()) : QVariant(AsDouble());
    case SQL_BOOLEAN:
        return QVariant(AsInt64() != 0);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(AsDouble());
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
        return QVariant(QDateTimeFromDateTime(AsDateTime()));
    case SQL_BLOB:
        return IsTextBlob() ? QVariant(AsString()) : QVariant(AsBytes());
    default:
        return QVariant(AsString());
    }
}

// -------------------------------------------------------------------------------- TIBQuery

TIBQuery::TIBQuery(TIBDatabase* ADatabase, TIBTransaction* ATransaction) {
    SetDatabase(ADatabase);
    SetTransaction(ATransaction);
}

// Holds the status object for Next, created on the first fetch and reused for every later row.
struct TIBQuery::TFetchStatus {
    TStatus Status;
};

// Errors from Unprepare are swallowed so that destruction never throws. The query then removes
// itself from both owners' sets under their mutexes.
TIBQuery::~TIBQuery() {
    try {
        Unprepare();
    } catch (...) {
    }
    if (FTransaction) {
        const std::lock_guard lock(FTransaction->FMutex);
        FTransaction->FQueries.erase(this);
    }
    if (FDatabase) {
        const std::lock_guard lock(FDatabase->FMutex);
        FDatabase->FQueries.erase(this);
    }
}

// The statement belongs to the old attachment, so it is unprepared before the link and the
// FQueries registration move to the new database.
void TIBQuery::SetDatabase(TIBDatabase* ADatabase) {
    if (ADatabase == FDatabase)
        return;
    Unprepare();
    if (FDatabase) {
        const std::lock_guard lock(FDatabase->FMutex);
        FDatabase->FQueries.erase(this);
    }
    FDatabase = ADatabase;
    if (FDatabase) {
        const std::lock_guard lock(FDatabase->FMutex);
        FDatabase->FQueries.insert(this);
    }
}

// Only the cursor is closed; the prepared statement is kept, and the next Open or ExecSQL runs it
// in the new transaction.
void TIBQuery::SetTransaction(TIBTransaction* ATransaction) {
    if (ATransaction == FTransaction)
        return;
    Close();
    if (FTransaction) {
        const std::lock_guard lock(FTransaction->FMutex);
        FTransaction->FQueries.erase(this);
    }
    FTransaction = ATransaction;
    if (FTransaction) {
        const std::lock_guard lock(FTransaction->FMutex);
        FTransaction->FQueries.insert(this);
    }
}

// Unlike SetDatabase, this leaves the database's FQueries set untouched and takes no lock on
// FDatabase->FMutex.
void TIBQuery::DetachFromDatabase() {
    Unprepare();
    FDatabase = nullptr;
}

// Closes the cursor only; the statement stays prepared and FTransaction's set is left as it is.
void TIBQuery::DetachFromTransaction() {
    CloseCursor();
    FTransaction = nullptr;
}

// Parameters are discarded along with their values, and the text is parsed again on the next
// parameter access or Prepare.
void TIBQuery::SetSQL(const QString& ASQL) {
    Unprepare();
    FSQL = ASQL;
    FParsed = false;
    FParams.clear();
    FParamPositions.clear();
}

// With the check off, ':' no longer starts a parameter, so FParamPositions stays empty and only
// '?' markers are counted.
void TIBQuery::SetParamCheck(bool AValue) {
    if (AValue == FParamCheck)
        return;
    Unprepare();
    FParamCheck = AValue;
    FParsed = false;
    FParams.clear();
    FParamPositions.clear();
}

// Replaces every :NAME outside string literals, quoted names and comments by '?' and
// records which parameter each '?' stands for.
void TIBQuery::ParseSQL() {
    // The result is cached until SetSQL or SetParamCheck clears FParsed.
    if (FParsed)
        return;
    FParams.clear();
    FParamPositions.clear();
    FUnnamedParamCount = 0;
    QString out;
    out.reserve(FSQL.size());
    const qsizetype n = FSQL.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = FSQL.at(i);
        // A doubled quote inside a literal stays part of it, so 'it''s' is one literal. An
        // unclosed quote runs to the end of the text, which std::min keeps within bounds.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (FSQL.at(j) == c) {
                    if (j + 1 < n && FSQL.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(FSQL).mid(i, std::min(j + 1, n) - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && FSQL.at(i + 1) == QLatin1Char('-')) {
            // The comment runs up to the newline, and the newline itself is copied by the next
            // pass of the loop.
            qsizetype j = FSQL.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            out += QStringView(FSQL).mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && FSQL.at(i + 1) == QLatin1Char('*')) {
            // An unclosed block comment runs to the end of the text.
            qsizetype j = FSQL.indexOf(QStringLiteral("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            out += QStringView(FSQL).mid(i, j - i);
            i = j;
        } else if (FParamCheck && c == QLatin1Char(':') && i + 1 < n &&
                   IsIdentStart(FSQL.at(i + 1))) {
            // Example: "A = :id OR B = :ID" becomes "A = ? OR B = ?" with one parameter named
            // "id", the first spelling seen, and positions [0, 0].
            qsizetype j = i + 1;
            while (j < n && IsIdentChar(FSQL.at(j)))
                ++j;
            const QString name = FSQL.mid(i + 1, j - i - 1);
            int index = -1;
            for (size_t k = 0; k < FParams.size(); ++k) {
                if (FParams[k]->Name().compare(name, Qt::CaseInsensitive) == 0) {
                    index = static_cast<int>(k);
                    break;
                }
            }
            if (index < 0) {
                FParams.push_back(std::unique_ptr<TIBParam>(new TIBParam(name)));
                index = static_cast<int>(FParams.size()) - 1;
            }
            FParamPositions.push_back(index);
            out += QLatin1Char('?');
            i = j;
        } else if (c == QLatin1Char('?')) {
            // A '?' is counted but gets no position, so SQL that mixes '?' with named parameters
            // fails Prepare's count check.
            ++FUnnamedParamCount;
            out += c;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
    FEngineSQL = ToWin1251(out);
    FParsed = true;
}

// These accessors parse lazily, so they work before Prepare and without a connection.
int TIBQuery::ParamCount() {
    ParseSQL();
    return static_cast<int>(FParams.size());
}

TIBParam& TIBQuery::Params(int AIndex) {
    ParseSQL();
    if (AIndex < 0 || AIndex >= static_cast<int>(FParams.size()))
        throw EIBError(QStringLiteral("Parameter index %1 out of range").arg(AIndex));
    return *FParams[static_cast<size_t>(AIndex)];
}

int TIBQuery::UnnamedParamCount() {
    ParseSQL();
    return FUnnamedParamCount;
}

TIBParam* TIBQuery::FindParam(const QString& AName) {
    ParseSQL();
    for (auto& p : FParams)
        if (p->Name().compare(AName, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TIBParam& TIBQuery::ParamByName(const QString& AName) {
    if (TIBParam* param = FindParam(AName))
        return *param;
    throw EIBError(QStringLiteral("Parameter \"%1\" not found").arg(AName));
}

// The database is checked and waited on before the transaction, and SQL made only of whitespace is
// rejected.
void TIBQuery::CheckReady() {
    if (!FDatabase)
        throw EIBError(QStringLiteral("Query has no database"));
    FDatabase->Ready();
    if (!FTransaction)
        throw EIBError(QStringLiteral("Query has no transaction"));
    if (!FTransaction->InTransaction())
        throw EIBError(QStringLiteral("Transaction is not active"));
    FTransaction->CheckCaller();
    if (FSQL.trimmed().isEmpty())
        throw EIBError(QStringLiteral("Empty query"));
}

// Does nothing when a statement already exists. The statement is prepared in SQL dialect 3 with
// its metadata prefetched. Example: "A = :X AND B = ?" has 2 engine inputs but 1 named position,
// so the statement is unprepared and an error is thrown.
void TIBQuery::Prepare() {
    if (FStatement)
        return;
    CheckReady();
    ParseSQL();
    TStatus st;
    try {
        FStatement = FDatabase->Attachment()->prepare(
            &st.w, FTransaction->Handle(), static_cast<unsigned>(FEngineSQL.size()),
            FEngineSQL.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        FStatementType = FStatement->getType(&st.w);
        IMessageMetadata* in = FStatement->getInputMetadata(&st.w);
        const unsigned inCount = in->getCount(&st.w);
        in->release();
        if (inCount != FParamPositions.size()) {
            Unprepare();
            throw EIBError(QStringLiteral("The statement has %1 parameters but %2 are named")
                               .arg(inCount)
                               .arg(FParamPositions.size()));
        }
        FOutMeta = FStatement->getOutputMetadata(&st.w);
    } catch (const FbException& e) {
        Unprepare();
        IBClient::RaiseStatus(e.getStatus());
    }
    // Runs only after a successful prepare; its own errors are raised from inside it.
    BuildFields();
}

// A column without an alias takes its field name. Names are indexed upper-cased and the first
// column wins, so in "SELECT A, A" FieldByName("A") finds column 0.
void TIBQuery::BuildFields() {
    FFields.clear();
    FFieldIndex.clear();
    FNameCache.clear();
    FNameCacheNext = 0;
    FBuffer.clear();
    TStatus st;
    try {
        const unsigned count = FOutMeta->getCount(&st.w);
        FFields.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            TIBField& f = FFields[i];
            f.FQuery = this;
            const char* alias = FOutMeta->getAlias(&st.w, i);
            if (!alias || !*alias)
                alias = FOutMeta->getField(&st.w, i);
            f.FName = FromWin1251(alias, static_cast<qsizetype>(qstrlen(alias)));
            // The low bit of an SQL type is the nullable flag; masking it off lets type
            // comparisons ignore it.
            f.FType = FOutMeta->getType(&st.w, i) & ~1u;
            f.FSubType = FOutMeta->getSubType(&st.w, i);
            f.FScale = FOutMeta->getScale(&st.w, i);
            f.FLength = FOutMeta->getLength(&st.w, i);
            f.FOffset = FOutMeta->getOffset(&st.w, i);
            f.FNullOffset = FOutMeta->getNullOffset(&st.w, i);
            const QString key = f.FName.toUpper();
            if (!FFieldIndex.contains(key))
                FFieldIndex.insert(key, static_cast<int>(i));
        }
        if (count > 0) {
            // Every null indicator starts at -1, so fields read as null until the first fetch
            // fills the row.
            FBuffer.assign(FOutMeta->getMessageLength(&st.w), 0);
            for (const TIBField& f : FFields) {
                const short nullIndicator = -1;
                std::memcpy(FBuffer.data() + f.FNullOffset, &nullIndicator, sizeof(short));
            }
        }
    } catch (const FbException& e) {
        IBClient::RaiseStatus(e.getStatus());
    }
}

// The cursor is closed before the statement is freed. The statement is freed on the server only
// while connected; otherwise, or if free fails, only the local interface is released.
void TIBQuery::Unprepare() {
    CloseCursor();
    FActive = false;
    FEof = true;
    FFields.clear();
    FFieldIndex.clear();
    FNameCache.clear();
    FNameCacheNext = 0;
    FBuffer.clear();
    if (FOutMeta) {
        FOutMeta->release();
        FOutMeta = nullptr;
    }
    if (FStatement) {
        IStatement* stmt = FStatement;
        FStatement = nullptr;
        if (FDatabase && FDatabase->Connected()) {
            TStatus st;
            try {
                stmt->free(&st.w);
            } catch (const FbException&) {
                stmt->release();
            }
        } else {
            stmt->release();
        }
    }
}

// Builds the input message from the parameter values. Each value travels in its own type
// and the engine converts it to the column's; blobs are created here in the transaction.
QByteArray TIBQuery::BuildInput(IMessageMetadata*& AMeta) {
    AMeta = nullptr;
    QByteArray buffer;
    TStatus st;
    IMessageMetadata* in = nullptr;
    IMetadataBuilder* builder = nullptr;
    try {
        in = FStatement->getInputMetadata(&st.w);
        const unsigned count = in->getCount(&st.w);
        if (count == 0) {
            in->release();
            return buffer;
        }
        builder = in->getBuilder(&st.w);
        // Remembers which String and Bytes parameters go as blobs, for the second pass below.
        std::vector<bool> asBlob(count, false);
        for (unsigned i = 0; i < count; ++i) {
            // FParamPositions maps engine position i to its TIBParam; Prepare guaranteed the two
            // counts match.
            const TIBParam& p = *FParams[static_cast<size_t>(FParamPositions[i])];
            const unsigned serverType = in->getType(&st.w, i) & ~1u;
            switch (p.FKind) {
            case TIBParam::TKind::Null:
                // A null keeps the column's own type with the nullable bit, so no conversion is
                // needed.
                builder->setType(&st.w, i, serverType | 1);
                break;
            case TIBParam::TKind::Integer:
                builder->setType(&st.w, i, SQL_LONG | 1);
                builder->setLength(&st.w, i, sizeof(qint32));
                builder->setScale(&st.w, i, 0);
                break;
            case TIBParam::TKind::Int64:
                builder->setType(&st.w, i, SQL_INT64 | 1);
                builder->setLength(&st.w, i, sizeof(qint64));
                builder->setScale(&st.w, i, 0);
                break;
            case TIBParam::TKind::Double:
                builder->setType(&st.w, i, SQL_DOUBLE | 1);
                builder->setLength(&st.w, i, sizeof(double));
                builder->setScale(&st.w, i, 0);
                break;
            case TIBParam::TKind::DateTime:
                builder->setType(&st.w, i, SQL_TIMESTAMP | 1);
                builder->setLength(&st.w, i, sizeof(ISC_TIMESTAMP));
                builder->setScale(&st.w, i, 0);
                break;
            case TIBParam::TKind::String:
            case TIBParam::TKind::Bytes:
                if (serverType == SQL_BLOB) {
                    asBlob[i] = true;
                    builder->setType(&st.w, i, SQL_BLOB | 1);
                    builder->setLength(&st.w, i, sizeof(ISC_QUAD));
                } else {
                    builder->setType(&st.w, i, SQL_VARYING | 1);
                    // The VARCHAR length is the byte length, and an empty value still gets length
                    // 1.
                    builder->setLength(
                        &st.w, i, static_cast<unsigned>(std::max<qsizetype>(1, p.FBytes.size())));
                    builder->setScale(&st.w, i, 0);
                    // Bytes are marked OCTETS. A string going to a non-text column gets character
                    // set 0, while a string going to a text column keeps the column's character
                    // set from the copied metadata.
                    if (p.FKind == TIBParam::TKind::Bytes)
                        builder->setCharSet(&st.w, i, kCharsetOctets);
                    else if (serverType != SQL_TEXT && serverType != SQL_VARYING)
                        builder->setCharSet(&st.w, i, 0);
                }
                break;
            }
        }
        AMeta = builder->getMetadata(&st.w);
        builder->release();
        builder = nullptr;
        in->release();
        in = nullptr;

        // The second pass writes values at the offsets of the final metadata into a zero-filled
        // buffer.
        buffer.fill('\0', AMeta->getMessageLength(&st.w));
        unsigned char* base = reinterpret_cast<unsigned char*>(buffer.data());
        for (unsigned i = 0; i < count; ++i) {
            const TIBParam& p = *FParams[static_cast<size_t>(FParamPositions[i])];
            unsigned char* data = base + AMeta->getOffset(&st.w, i);
            const short nullIndicator = p.IsNull() ? -1 : 0;
            std::memcpy(base + AMeta->getNullOffset(&st.w, i), &nullIndicator, sizeof(short));
            switch (p.FKind) {
            case TIBParam::TKind::Null:
                break;
            case TIBParam::TKind::Integer: {
                const auto v = static_cast<qint32>(p.FInt);
                std::memcpy(data, &v, sizeof(v));
                break;
            }
            case TIBParam::TKind::Int64:
                std::memcpy(data, &p.FInt, sizeof(p.FInt));
                break;
            case TIBParam::TKind::Double:
                std::memcpy(data, &p.FDouble, sizeof(p.FDouble));
                break;
            case TIBParam::TKind::DateTime: {
                ISC_TIMESTAMP ts;
                DateTimeToIsc(p.FDouble, ts.timestamp_date, ts.timestamp_time);
                std::memcpy(data, &ts, sizeof(ts));
                break;
            }
            case TIBParam::TKind::String:
            case TIBParam::TKind::Bytes:
                if (asBlob[i]) {
                    ISC_QUAD id;
                    // The blob is created in the query's transaction and written in segments of at
                    // most 65535 bytes, so 100000 bytes go as 65535 and then 34465. Only the id is
                    // placed in the message.
                    IBlob* blob = FDatabase->Attachment()->createBlob(&st.w, FTransaction->Handle(),
                                                                      &id, 0, nullptr);
                    try {
                        const char* bytes = p.FBytes.constData();
                        qsizetype left = p.FBytes.size();
                        while (left > 0) {
                            const unsigned part =
                                static_cast<unsigned>(std::min<qsizetype>(left, 65535));
                            blob->putSegment(&st.w, part, bytes);
                            bytes += part;
                            left -= part;
                        }
                        blob->close(&st.w);
                    } catch (...) {
                        blob->release();
                        throw;
                    }
                    std::memcpy(data, &id, sizeof(id));
                } else {
                    // Values longer than 32765 bytes throw before anything is copied.
                    const auto len = static_cast<unsigned short>(p.FBytes.size());
                    if (p.FBytes.size() > 32765)
                        throw EIBError(
                            QStringLiteral("Value of parameter \"%1\" is too long").arg(p.Name()));
                    std::memcpy(data, &len, sizeof(len));
                    std::memcpy(data + 2, p.FBytes.constData(), len);
                }
                break;
            }
        }
    } catch (const FbException& e) {
        if (builder)
            builder->release();
        if (in)
            in->release();
        if (AMeta) {
            AMeta->release();
            AMeta = nullptr;
        }
        FTransaction->RaiseStatus(e.getStatus());
    } catch (...) {
        if (builder)
            builder->release();
        if (in)
            in->release();
        if (AMeta) {
            AMeta->release();
            AMeta = nullptr;
        }
        throw;
    }
    return buffer;
}

// A statement that is not a select is run through ExecSQL, and Open reaches end of data at once
// when the statement has no output columns. For a select, the first row is fetched immediately, so
// fields show it right after Open and FEof is true for an empty result.
void TIBQuery::Open() {
    Close();
    CheckReady();
    Prepare();
    if (FStatementType != isc_info_sql_stmt_select &&
        FStatementType != isc_info_sql_stmt_select_for_upd) {
        ExecSQL();
        FActive = true;
        FEof = FFields.empty();
        return;
    }
    IMessageMetadata* inMeta = nullptr;
    QByteArray input = BuildInput(inMeta);
    TStatus st;
    try {
        ITransaction* transaction = FTransaction->Handle();
        FCursor = FStatement->openCursor(&st.w, transaction, inMeta,
                                         input.isEmpty() ? nullptr : input.data(), FOutMeta, 0);
        // Records the transaction handle the cursor was opened in; CloseCursor clears it together
        // with the cursor.
        FCursorTransaction = transaction;
        if (inMeta)
            inMeta->release();
        inMeta = nullptr;
        FActive = true;
        FEof = FCursor->fetchNext(&st.w, FBuffer.data()) != IStatus::RESULT_OK;
    } catch (const FbException& e) {
        if (inMeta)
            inMeta->release();
        CloseCursor();
        FTransaction->RaiseStatus(e.getStatus());
    }
}

void TIBQuery::Next() {
    // A wait for a rollback serves the windows: what an event handled meanwhile did to this
    // query is seen after it.
    if (FDatabase && FDatabase->Connected() && FActive && !FEof)
        FDatabase->Ready();
    // A closed query throws, a query at its end returns quietly, and a query without a cursor ends
    // after the one row ExecSQL left in the buffer.
    if (!FActive)
        throw EIBError(QStringLiteral("Query is not open"));
    if (FEof)
        return;
    if (!FCursor) {
        FEof = true;
        return;
    }
    if (!FFetchStatus)
        FFetchStatus = std::make_unique<TFetchStatus>();
    try {
        FEof = FCursor->fetchNext(&FFetchStatus->Status.w, FBuffer.data()) != IStatus::RESULT_OK;
    } catch (const FbException& e) {
        IBClient::RaiseStatus(e.getStatus());
    }
}

// The member is cleared before closing so that an error cannot leave it pointing at a dead cursor.
// FActive and FEof change here only when a cursor existed; Close resets them in every case.
void TIBQuery::CloseCursor() {
    if (FCursor) {
        IResultSet* cursor = FCursor;
        FCursor = nullptr;
        FCursorTransaction = nullptr;
        if (FDatabase && FDatabase->Connected()) {
            TStatus st;
            try {
                cursor->close(&st.w);
            } catch (const FbException&) {
                cursor->release();
            }
        } else {
            cursor->release();
        }
        FActive = false;
        FEof = true;
    }
}

void TIBQuery::Close() {
    CloseCursor();
    FActive = false;
    FEof = true;
}

// A select is handed to Open. Otherwise the affected count is stored as an int, and an output row,
// if there is one, stays in FBuffer with the query active and FEof false.
void TIBQuery::ExecSQL() {
    Close();
    CheckReady();
    Prepare();
    if (FStatementType == isc_info_sql_stmt_select ||
        FStatementType == isc_info_sql_stmt_select_for_upd) {
        Open();
        return;
    }
    IMessageMetadata* inMeta = nullptr;
    QByteArray input = BuildInput(inMeta);
    TStatus st;
    try {
        const bool hasOutput = !FFields.empty();
        FStatement->execute(&st.w, FTransaction->Handle(), inMeta,
                            input.isEmpty() ? nullptr : input.data(),
                            hasOutput ? FOutMeta : nullptr, hasOutput ? FBuffer.data() : nullptr);
        if (inMeta)
            inMeta->release();
        inMeta = nullptr;
        const ISC_UINT64 affected = FStatement->getAffectedRecords(&st.w);
        FRowsAffected = static_cast<int>(affected);
        if (hasOutput) {
            FActive = true;
            FEof = false;
        }
    } catch (const FbException& e) {
        if (inMeta)
            inMeta->release();
        FTransaction->RaiseStatus(e.getStatus());
    }
}

TIBField& TIBQuery::Fields(int AIndex) {
    if (AIndex < 0 || AIndex >= static_cast<int>(FFields.size()))
        throw EIBError(QStringLiteral("Field index %1 out of range").arg(AIndex));
    return FFields[static_cast<size_t>(AIndex)];
}

// An upper-case name matches on the first lookup; any other spelling matches after upper-casing,
// so "name" finds "NAME".
TIBField* TIBQuery::FindField(const QString& AName) {
    auto it = FFieldIndex.constFind(AName);
    if (it == FFieldIndex.constEnd())
        it = FFieldIndex.constFind(AName.toUpper());
    if (it == FFieldIndex.constEnd())
        return nullptr;
    return &FFields[static_cast<size_t>(it.value())];
}

TIBField& TIBQuery::FieldByName(const QString& AName) {
    TIBField* f = FindField(AName);
    if (!f)
        throw EIBError(QStringLiteral("Field \"%1\" not found").arg(AName));
    return *f;
}

TIBField* TIBQuery::FindField(const char* AName) {
    // A row loop asks for the same names in the same order, row after row: the search starts
    // after the last name found, so that it usually ends at its first entry. Names the query
    // has no column for are remembered too.
    const size_t count = FNameCache.size();
    // The cache is keyed by the pointer's address, and the stored text catches an address that now
    // holds different text. Example: with cache [ID, NAME] and next at 0, asking for "ID" hits
    // entry 0 and sets next to 1, then "NAME" hits entry 1 and wraps next to 0.
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (FNameCacheNext + k) % count;
        TNameCacheEntry& e = FNameCache[i];
        if (e.Name != AName)
            continue;
        if (std::strcmp(e.Text.constData(), AName) != 0) {
            // The address holds another text now.
            TIBField* f = FindField(QString::fromLatin1(AName));
            e.Text = QByteArray(AName);
            e.Index = f ? static_cast<int>(f - FFields.data()) : -1;
        }
        FNameCacheNext = (i + 1) % count;
        return e.Index < 0 ? nullptr : &FFields[static_cast<size_t>(e.Index)];
    }
    // A name not yet cached is looked up by text and appended, misses included, and the search
    // restarts at entry 0. BuildFields and Unprepare empty the cache, so cached indexes always
    // refer to the current FFields.
    TIBField* f = FindField(QString::fromLatin1(AName));
    FNameCache.push_back({AName, QByteArray(AName), f ? static_cast<int>(f - FFields.data()) : -1});
    FNameCacheNext = 0;
    return f;
}

TIBField& TIBQuery::FieldByName(const char* AName) {
    TIBField* f = FindField(AName);
    if (!f)
        throw EIBError(QStringLiteral("Field \"%1\" not found").arg(QLatin1String(AName)));
    return *f;
}
