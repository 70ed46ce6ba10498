/*
 * Builds a report's rows from a plug-in library and a SQL statement. BuildReportData checks the
 * file, and ReadDescription reads the caption, columns and statement from the library. The
 * statement is prepared in a read-only transaction. TKVReportBinder then binds each RV_ parameter,
 * asking the user through TKVReportAsker at most once per value family or picked record in a
 * build. Each row's fields are turned to text by ReportValueText and folded into their report
 * columns by CombineReportCellText. TKVSequenceSnapshot records the sequences before the statement
 * runs and puts back any it moved, and that move is reported as an error.
 */
#include "reports/KVReportBuild.h"

#include "core/KVCommon.h"
#include "core/KVTypedValue.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/RegularFile.h"

#include <QDate>
#include <QHash>
#include <QLocale>

#include <firebird/Interface.h>
#include <ibase.h>

namespace {

// More report columns than any list can show: a plug-in that names more is faulty.
constexpr std::int32_t kMaxReportColumns = 1000;

// The RV_ names and what each binds.
enum TRvName {
    rvNull,
    rvUserDBId,
    rvNow,
    rvLastMonth,
    rvLastQuarter,
    rvLastSixMonth,
    rvLastYear,
    rvEscape,
    rvDate,
    rvBeginDate,
    rvEndDate,
    rvInt,
    rvMinInt,
    rvMaxInt,
    rvFloat,
    rvMinFloat,
    rvMaxFloat,
    rvString,
    rvText,
    rvCount,
    rvClassDBId,
    rvClassId,
    rvMakerDBId,
    rvMakerId,
    rvCaseDBId,
    rvCaseId,
    rvUnitDBId,
    rvUnitId,
    rvBaseParamDBId,
    rvBaseParamId,
    rvElementTypeDBId,
    rvElementTypeId,
    rvProjectId,
    rvStorageId,
    rvSupplierId,
    rvElementAvailId
};

// The table is built once, on the first call. Its keys are upper case and Bind upper-cases each
// parameter's name, so :rv_int and :RV_INT match alike. Bind stops with brUnknown at any name
// missing from the table.
const QHash<QString, TRvName>& RvNames() {
    static const QHash<QString, TRvName> names = {
        {QStringLiteral("RV_NULL"), rvNull},
        {QStringLiteral("RV_USER_DBID"), rvUserDBId},
        {QStringLiteral("RV_NOW"), rvNow},
        {QStringLiteral("RV_LAST_MONTH"), rvLastMonth},
        {QStringLiteral("RV_LAST_QUARTER"), rvLastQuarter},
        {QStringLiteral("RV_LAST_SIXMONTH"), rvLastSixMonth},
        {QStringLiteral("RV_LAST_YEAR"), rvLastYear},
        {QStringLiteral("RV_ESCAPE"), rvEscape},
        {QStringLiteral("RV_DATE"), rvDate},
        {QStringLiteral("RV_BEGIN_DATE"), rvBeginDate},
        {QStringLiteral("RV_END_DATE"), rvEndDate},
        {QStringLiteral("RV_INT"), rvInt},
        {QStringLiteral("RV_MIN_INT"), rvMinInt},
        {QStringLiteral("RV_MAX_INT"), rvMaxInt},
        {QStringLiteral("RV_FLOAT"), rvFloat},
        {QStringLiteral("RV_MIN_FLOAT"), rvMinFloat},
        {QStringLiteral("RV_MAX_FLOAT"), rvMaxFloat},
        {QStringLiteral("RV_STRING"), rvString},
        {QStringLiteral("RV_TEXT"), rvText},
        {QStringLiteral("RV_COUNT"), rvCount},
        {QStringLiteral("RV_CLASSDBID"), rvClassDBId},
        {QStringLiteral("RV_CLASSID"), rvClassId},
        {QStringLiteral("RV_MAKERDBID"), rvMakerDBId},
        {QStringLiteral("RV_MAKERID"), rvMakerId},
        {QStringLiteral("RV_CASEDBID"), rvCaseDBId},
        {QStringLiteral("RV_CASEID"), rvCaseId},
        {QStringLiteral("RV_UNITDBID"), rvUnitDBId},
        {QStringLiteral("RV_UNITID"), rvUnitId},
        {QStringLiteral("RV_BASEPARAMDBID"), rvBaseParamDBId},
        {QStringLiteral("RV_BASEPARAMID"), rvBaseParamId},
        {QStringLiteral("RV_ELEMENTTYPEDBID"), rvElementTypeDBId},
        {QStringLiteral("RV_ELEMENTTYPEID"), rvElementTypeId},
        {QStringLiteral("RV_PROJECTID"), rvProjectId},
        {QStringLiteral("RV_STORAGEID"), rvStorageId},
        {QStringLiteral("RV_SUPPLIERID"), rvSupplierId},
        {QStringLiteral("RV_ELEMENTAVAILID"), rvElementAvailId}};
    return names;
}

// The range names of the value families: with one of them in a statement the family's
// question asks for a range, whichever of its names comes first.
bool IsRangeName(TRvName AName) {
    switch (AName) {
    case rvBeginDate:
    case rvEndDate:
    case rvMinInt:
    case rvMaxInt:
    case rvMinFloat:
    case rvMaxFloat:
        return true;
    default:
        return false;
    }
}

TDateTime DateOf(const QDate& ADate) {
    return EncodeDateTime(ADate.year(), ADate.month(), ADate.day());
}

} // namespace

TKVReportValues& ReportValues() {
    // One set of values for the whole program. Bind reads Date1 and Date2, Int1 and Int2, Float1
    // and Float2, and Text from it after the matching family's question has been answered.
    static TKVReportValues values;
    return values;
}

// Folds a field's text into its cell according to AProcType. With old "A" and new "B": 0 gives
// "B", 1 gives "B", 2 gives "A B", 3 gives "A,B" and 4 gives "AB". With type 0 an empty new text
// keeps "A", and with type 3 an empty old text gives just "B". Any other type yields an empty
// cell.
QString CombineReportCellText(const QString& AOldText, const QString& ANewText, int AProcType) {
    switch (AProcType) {
    case 0:
        return !AOldText.isEmpty() && ANewText.isEmpty() ? AOldText : ANewText;
    case 1:
        return ANewText;
    case 2:
        return AOldText + QLatin1Char(' ') + ANewText;
    case 3:
        return AOldText.isEmpty() ? ANewText : AOldText + QLatin1Char(',') + ANewText;
    case 4:
        return AOldText + ANewText;
    default:
        return QString();
    }
}

QString ReportValueText(const TIBField& AField) {
    // A null field gives empty text, so under proc type 0 it leaves the cell's earlier text in
    // place.
    if (AField.IsNull())
        return QString();
    const QLocale locale;
    switch (AField.SQLType()) {
    case SQL_VARYING:
    case SQL_TEXT:
        return AField.AsString();
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (AField.SQLScale() == 0)
            return QString::number(AField.AsInt64());
        // Scaled decimals keep their digits after the point, shown with the locale's separator.
        return AField.AsString().replace(QLatin1Char('.'), locale.decimalPoint());
    case SQL_BOOLEAN:
        // Booleans are shown as the fixed words True and False, not in the locale's language.
        return AField.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FloatToStrKV(AField.AsDouble());
    case SQL_TYPE_DATE:
        return DateToStrKV(QDateTimeFromDateTime(AField.AsDateTime()).date(), locale);
    case SQL_TYPE_TIME:
        return TimeToStrKV(QDateTimeFromDateTime(AField.AsDateTime()).time());
    case SQL_TIMESTAMP:
        return DateTimeToStr(AField.AsDateTime());
    case SQL_BLOB:
        // A text blob is shown with CR LF line ends, and any other blob shows nothing.
        return AField.IsTextBlob() ? TextAsCRLFLines(AField.AsString()) : QString();
    default:
        return QString();
    }
}

int ReportWindowWidth(int AColumnWidthSum, int ACurrentWidth, int ABorderWidth,
                      int AScrollBarWidth) {
    // Example: a sum of 900 gives 800. A sum of 600 with border 2 and scroll bar 17 gives 600 + 4
    // + 17 = 621. A sum of 400 keeps the current width.
    if (AColumnWidthSum > 800)
        return 800;
    if (AColumnWidthSum > 500)
        return AColumnWidthSum + 2 * ABorderWidth + AScrollBarWidth;
    return ACurrentWidth;
}

bool TKVReportBinder::AskFamily(TValueFamily AFamily, bool ARange) {
    // A family is asked once per binder, so later parameters of the same family reuse the values
    // already given.
    if (FAsked[AFamily])
        return true;
    static const TInputRepValType kSingle[] = {irvtInt, irvtFloat, irvtDate, irvtText};
    static const TInputRepValType kRange[] = {irvtIntRange, irvtFloatRange, irvtDateRange,
                                              irvtText};
    // Both tables are indexed by the family's value, so their order follows TValueFamily's. Text
    // has no range form, so both tables hold irvtText. If the asker refuses, FAsked stays false
    // and the caller cancels.
    if (!FAsker.AskValue(ARange ? kRange[AFamily] : kSingle[AFamily]))
        return false;
    FAsked[AFamily] = true;
    return true;
}

bool TKVReportBinder::PickOnce(TKVReportPick AWhat, TKVDBKey& AAnswer) {
    // An Id above 0 means the record is already picked. Its DBID and ID parameters therefore both
    // come from that one pick.
    if (AAnswer.Id > 0)
        return true;
    // The base parameters and element types are those of a class: the class is asked first,
    // once for the whole build.
    if ((AWhat == rpBaseParam || AWhat == rpElementType) && !PickOnce(rpClass, FClass))
        return false;
    TKVDBKey answer;
    // FClass is passed to every pick, whether or not a class has been picked.
    if (!FAsker.Pick(AWhat, FClass, answer))
        return false;
    // The key is written only on success, so a cancelled pick leaves it unpicked.
    AAnswer = answer;
    return true;
}

TKVReportBinder::TResult TKVReportBinder::Bind(TIBQuery& AQuery) {
    const int count = AQuery.ParamCount();
    // The first pass marks every family in which any range name appears. The family's single
    // question is then a range question even when a plain name such as RV_DATE comes before
    // RV_BEGIN_DATE. Unknown names are skipped here and rejected in the second pass.
    bool range[vfCount] = {};
    for (int i = 0; i < count; ++i) {
        const auto name = RvNames().constFind(AQuery.Params(i).Name().toUpper());
        if (name == RvNames().constEnd() || !IsRangeName(*name))
            continue;
        const TRvName rv = *name;
        range[rv == rvBeginDate || rv == rvEndDate ? vfDate
              : rv == rvMinInt || rv == rvMaxInt   ? vfInt
                                                   : vfFloat] = true;
    }

    // Today is read once, so every period start bound in one build refers to the same day.
    const QDate today = QDate::currentDate();
    for (int i = 0; i < count; ++i) {
        TIBParam& param = AQuery.Params(i);
        const auto found = RvNames().constFind(param.Name().toUpper());
        if (found == RvNames().constEnd())
            return brUnknown;
        TKVReportValues& values = ReportValues();
        // Binds one of the two keys of a picked record.
        const auto bindPicked = [&](TKVReportPick AWhat, TKVDBKey& AAnswer, bool ADBId) {
            if (!PickOnce(AWhat, AAnswer))
                return false;
            param.SetAsKey(ADBId ? AAnswer.DBId : AAnswer.Id);
            return true;
        };
        bool ok = true;
        switch (*found) {
        case rvNull:
            param.Clear();
            break;
        case rvUserDBId:
            param.SetAsKey(FCurrentDBId);
            break;
        case rvNow:
            param.SetAsDateTime(Now());
            break;
        case rvLastMonth:
            // This binds the first day of the current month. The next three cases bind the first
            // day of the current quarter, half-year and year in the same way.
            param.SetAsDateTime(DateOf(QDate(today.year(), today.month(), 1)));
            break;
        case rvLastQuarter:
            // Example: month 5 gives (5 - 1) / 3 * 3 + 1 = 4, and month 12 gives 10. For the
            // half-year case, months 1 to 6 give 1 and months 7 to 12 give 7.
            param.SetAsDateTime(DateOf(QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1)));
            break;
        case rvLastSixMonth:
            param.SetAsDateTime(DateOf(QDate(today.year(), today.month() <= 6 ? 1 : 7, 1)));
            break;
        case rvLastYear:
            param.SetAsDateTime(DateOf(QDate(today.year(), 1, 1)));
            break;
        case rvEscape:
            param.SetAsString(QStringLiteral("/"));
            break;
        case rvDate:
        case rvBeginDate:
        case rvEndDate:
            if ((ok = AskFamily(vfDate, range[vfDate])))
                param.SetAsDateTime(*found == rvEndDate ? values.Date2 : values.Date1);
            break;
        case rvInt:
        case rvMinInt:
        case rvMaxInt:
            if ((ok = AskFamily(vfInt, range[vfInt])))
                param.SetAsInteger(*found == rvMaxInt ? values.Int2 : values.Int1);
            break;
        case rvFloat:
        case rvMinFloat:
        case rvMaxFloat:
            if ((ok = AskFamily(vfFloat, range[vfFloat])))
                param.SetAsDouble(*found == rvMaxFloat ? values.Float2 : values.Float1);
            break;
        case rvString:
        case rvText:
            if ((ok = AskFamily(vfText, false)))
                param.SetAsString(*found == rvText ? MakeSQLContainsMask(values.Text)
                                                   : values.Text);
            break;
        case rvCount:
            // The count is asked once per binder and kept in FCount. A refusal leaves FCountAsked
            // false, and the binding is cancelled.
            if (!FCountAsked) {
                double value = 0;
                if ((ok = FAsker.AskCount(value))) {
                    FCount = value;
                    FCountAsked = true;
                }
            }
            if (ok)
                param.SetAsDouble(FCount);
            break;
        case rvClassDBId:
        case rvClassId:
            ok = bindPicked(rpClass, FClass, *found == rvClassDBId);
            break;
        case rvMakerDBId:
        case rvMakerId:
            ok = bindPicked(rpMaker, FMaker, *found == rvMakerDBId);
            break;
        case rvCaseDBId:
        case rvCaseId:
            ok = bindPicked(rpCase, FCase, *found == rvCaseDBId);
            break;
        case rvUnitDBId:
        case rvUnitId:
            ok = bindPicked(rpUnit, FUnit, *found == rvUnitDBId);
            break;
        case rvBaseParamDBId:
        case rvBaseParamId:
            ok = bindPicked(rpBaseParam, FBaseParam, *found == rvBaseParamDBId);
            break;
        case rvElementTypeDBId:
        case rvElementTypeId:
            ok = bindPicked(rpElementType, FElementType, *found == rvElementTypeDBId);
            break;
        case rvProjectId:
            // Projects, places, suppliers and availabilities bind their ID only, never a DBID.
            ok = bindPicked(rpProject, FProject, false);
            break;
        case rvStorageId:
            ok = bindPicked(rpStorage, FStorage, false);
            break;
        case rvSupplierId:
            ok = bindPicked(rpSupplier, FSupplier, false);
            break;
        case rvElementAvailId:
            ok = bindPicked(rpElementAvail, FElementAvail, false);
            break;
        }
        if (!ok)
            return brCancelled;
    }
    return brBound;
}

namespace {

// Example: InternalError("SQL") names block SQL, the part of the plug-in's description that could
// not be read.
QString InternalError(const char* ABlock) {
    return QStringLiteral("Internal report error in block %1").arg(QLatin1String(ABlock));
}

// Reads the plug-in's description into AData; false (with the message set) when the build
// stops before the statement runs.
bool ReadDescription(const QString& AFile, TKVReportLibrary& ALibrary, TKVReportData& AData,
                     QString& ASQL) {
    // Every failure sets roError and its message, then returns false so the caller can return the
    // data at once.
    const auto fail = [&](const QString& AMessage) {
        AData.Outcome = roError;
        AData.Message = AMessage;
        return false;
    };
    if (!ALibrary.Refusal().isEmpty())
        return fail(ALibrary.Refusal());
    if (!ALibrary.Loaded() || !ALibrary.ResolveAll())
        return fail(QStringLiteral("The specified routine cannot be found"));
    // The name is read before the caption is built, so the caption carries it even when a later
    // check fails. A name that cannot be read shows as empty.
    const bool emptyName = ALibrary.NameLength() == 0;
    const std::optional<QString> name = ALibrary.Name();
    AData.Caption = QStringLiteral("Отчет \"%1\" (версия %2)")
                        .arg(name.value_or(QString()), ReportVersionToStr(ALibrary.Version()));
    Q_UNUSED(AFile);
    // The version check comes before the name and column checks, so an unsupported plug-in reports
    // that first.
    if (!ALibrary.SupportsDBVersion())
        return fail(QStringLiteral("Этот отчет не поддерживается текущей версией программы"));
    if (emptyName || !name)
        return fail(InternalError("INF"));
    const std::int32_t count = ALibrary.ColumnCount();
    // The column count must be from 1 to 1000. Zero, a negative count or anything larger is a
    // STRUCT error.
    if (count < 1 || count > kMaxReportColumns)
        return fail(InternalError("STRUCT"));
    std::vector<TKVReportColumn> columns;
    for (std::int32_t i = 0; i < count; ++i) {
        // A column that cannot be read fails the whole description. AData.Columns is set only
        // after every column has been read.
        std::optional<TKVReportColumn> column = ALibrary.Column(i);
        if (!column)
            return fail(InternalError("STRUCT"));
        columns.push_back(std::move(*column));
    }
    AData.Columns = std::move(columns);
    const std::optional<QString> sql = ALibrary.SQLQuery();
    if (!sql)
        return fail(InternalError("SQL"));
    ASQL = *sql;
    return true;
}

// The values of the database's sequences before a statement runs, to put back any that the
// statement moved. A sequence stands outside every transaction: GEN_ID with a step and NEXT
// VALUE FOR move it for good, in a read-only transaction and through a rollback alike, and a
// sequence moved back makes the next new row collide with a stored one.
class TKVSequenceSnapshot {
public:
    // Reads the name and value of every sequence of the database (the system's own aside).
    void Take(TIBDatabase& ADatabase, TIBTransaction& ATransaction) {
        TIBQuery query(&ADatabase, &ATransaction);
        // Only the database's own sequences are read. TRIM removes the padding of the stored name,
        // so the name can be quoted exactly.
        query.SetSQL(QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE "
                                    "COALESCE(RDB$SYSTEM_FLAG, 0) = 0;"));
        for (query.Open(); !query.Eof(); query.Next())
            FNames << query.Fields(0).AsString();
        query.Close();
        // The values are read in one statement after the names, in the same order.
        FValues = Values(query);
        FTaken = true;
    }

    // Puts back, in a transaction of its own, every sequence whose value is not the one taken;
    // true when one had moved.
    bool Restore(TIBDatabase& ADatabase) {
        // If nothing was taken, because the build stopped before the statement, or if there are no
        // sequences, nothing is restored.
        if (!FTaken || FNames.isEmpty())
            return false;
        TIBTransaction transaction(&ADatabase);
        TIBQuery query(&ADatabase, &transaction);
        TIBTransactionScope scope(transaction);
        const std::vector<qint64> now = Values(query);
        bool moved = false;
        for (qsizetype i = 0; i < FNames.size(); ++i) {
            // Example: taken 10 and now 12 gives step -2, and GEN_ID(name, -2) brings the sequence
            // back to 10.
            const qint64 step = FValues[size_t(i)] - now[size_t(i)];
            if (step == 0)
                continue;
            moved = true;
            query.SetSQL(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE;")
                             .arg(QuotedName(FNames[i]))
                             .arg(step));
            query.Open();
            query.Close();
        }
        scope.Commit();
        return moved;
    }

private:
    // A name as a quoted identifier: taken exactly as the database stores it.
    static QString QuotedName(const QString& AName) {
        // Example: a"b becomes "a""b". Quoting keeps the name's case and any special characters as
        // stored.
        return QLatin1Char('"') + QString(AName).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    }

    // The current value of every sequence, in the order of FNames, read without moving any.
    std::vector<qint64> Values(TIBQuery& AQuery) const {
        std::vector<qint64> values;
        // With no sequences, no statement is run, since its select list would be empty.
        if (FNames.isEmpty())
            return values;
        QStringList reads;
        for (const QString& name : FNames)
            reads << QStringLiteral("GEN_ID(%1, 0)").arg(QuotedName(name));
        // GEN_ID with step 0 returns the current value without moving the sequence.
        AQuery.SetSQL(QStringLiteral("SELECT ") + reads.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM RDB$DATABASE;"));
        AQuery.Open();
        for (int i = 0; i < AQuery.FieldCount(); ++i)
            values.push_back(AQuery.Fields(i).AsInt64());
        AQuery.Close();
        return values;
    }

    QStringList FNames;
    std::vector<qint64> FValues;
    bool FTaken = false;
};

} // namespace

TKVReportData BuildReportData(const QString& AFile, TIBDatabase& ADatabase, TKVReportAsker& AAsker,
                              quint32 ACurrentDBId) {
    TKVReportData data;
    // A name under which something other than a regular file stands is refused by the library
    // with its own message.
    if (FileKindOf(AFile) == fkMissing) {
        data.Outcome = roError;
        data.Message = QStringLiteral("File \"%1\" not found").arg(AFile);
        return data;
    }
    TKVReportLibrary library(AFile);
    QString sql;
    if (!ReadDescription(AFile, library, data, sql))
        return data;

    const int columnCount = static_cast<int>(data.Columns.size());
    TIBTransaction transaction(&ADatabase);
    // A report only reads: the engine refuses every write of the statement, also one it makes
    // in an autonomous transaction, which a rollback could not undo.
    transaction.SetReadOnly(true);
    TIBQuery query(&ADatabase, &transaction);
    TKVSequenceSnapshot sequences;
    try {
        transaction.StartTransaction();
        query.SetSQL(sql);
        query.Prepare();
        // A new binder is made for each build, so every "ask once" rule restarts with each report.
        TKVReportBinder binder(AAsker, ACurrentDBId);
        switch (binder.Bind(query)) {
        case TKVReportBinder::brUnknown:
            data.Outcome = roError;
            data.Message = QStringLiteral("Неизвестный параметр");
            break;
        case TKVReportBinder::brCancelled:
            data.Outcome = roCancelled;
            data.Message = QStringLiteral("Построение отчета отменено");
            break;
        case TKVReportBinder::brBound: {
            // Taken after the questions: a record the user adds in a picker meanwhile moves a
            // sequence rightly.
            sequences.Take(ADatabase, transaction);
            query.Open();
            const int fields = query.FieldCount();
            while (!query.Eof()) {
                // Each row starts with one empty cell per report column, so the first field folded
                // into a cell meets empty old text.
                QStringList& row = data.Rows.emplace_back();
                for (int c = 0; c < columnCount; ++c)
                    row.append(QString());
                for (int j = 0; j < fields; ++j) {
                    const std::int32_t column = library.ReportColumnOf(j);
                    const std::int32_t procType = library.ProcTypeOf(j);
                    // A field mapped to no valid column is dropped.
                    if (column < 0 || column >= columnCount)
                        continue;
                    row[column] = CombineReportCellText(row[column],
                                                        ReportValueText(query.Fields(j)), procType);
                }
                query.Next();
            }
            // A statement that changed rows is reported as an error even though its rows were
            // read. The rollback below undoes the change.
            if (query.RowsAffected() > 0) {
                data.Outcome = roError;
                data.Message = QStringLiteral("Данные не могут быть изменены");
            }
            query.Close();
            break;
        }
        }
        // A report only reads: whatever the statement did is undone.
        transaction.Rollback();
    } catch (const Exception& e) {
        // Rollback is tried only while the transaction is still open. A failure of the rollback
        // itself is swallowed so that the first error is the one reported.
        if (transaction.InTransaction()) {
            try {
                transaction.Rollback();
            } catch (const Exception&) {
                // The connection is broken: nothing more can be undone.
            }
        }
        const auto* engine = dynamic_cast<const EIBError*>(&e);
        // A write refused by the read-only transaction gets the same message as a statement that
        // changed rows.
        if (engine && engine->HasIBErrorCode(isc_read_only_trans)) {
            data.Outcome = roError;
            data.Message = QStringLiteral("Данные не могут быть изменены");
        } else {
            data.Outcome = roSystemError;
            data.ErrorClass = e.ClassName();
            data.Message = e.UserMessage();
            // Details are kept only when the full message differs from the message shown to the
            // user.
            if (data.Message != e.Message())
                data.Details = e.Message();
            // When the statement has an unnamed ? parameter, the message explains that and the
            // engine's message goes to Details.
            if (query.UnnamedParamCount() > 0) {
                data.Message = QStringLiteral(
                    "Запрос отчета содержит параметр «?» без имени, а программа задает значения "
                    "только параметрам с именами RV_ (например, :RV_INT): отчет построить "
                    "нельзя.");
                data.Details = e.Message();
            }
        }
    }
    // The statement may have moved a sequence before it ended, however it ended.
    try {
        // This runs after every outcome, including an exception. Restore does nothing unless the
        // snapshot was taken. A moved sequence overrides any earlier outcome with the "cannot be
        // changed" error and clears the class and details.
        if (sequences.Restore(ADatabase)) {
            data.Outcome = roError;
            data.Message = QStringLiteral("Данные не могут быть изменены");
            data.ErrorClass.clear();
            data.Details.clear();
        }
    } catch (const Exception& e) {
        // A failure while restoring the sequences becomes a system error carrying the engine's own
        // message.
        data.Outcome = roSystemError;
        data.ErrorClass = e.ClassName();
        data.Message = e.Message();
        data.Details.clear();
    }
    // Tells the caller whether the transaction is closed. It is still open only when the rollback
    // failed.
    data.TransactionEnded = !transaction.InTransaction();
    return data;
}
