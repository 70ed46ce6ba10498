/*
 * Imports a supplier's prices from a spreadsheet sheet into T_ELEMENT_SUPPLIER. Row 0 of the sheet
 * is a header, and each later row gives an element type's name, a price and an optional note.
 * ImportPriceData reads the element types (of one class when a class key is set) into a name-keyed
 * hash and the types this supplier already prices into a set. It then updates or inserts one row
 * per sheet row inside a single transaction that is committed only at the end. A test run makes
 * the same checks and log lines but writes nothing. The template helpers build the same three
 * columns that the import reads by index.
 */
#include "exchange/KVPriceImport.h"

#include "core/KVTransaction.h"
#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "exchange/KVPackageTables.h"
#include "exchange/KVWorkbookTemplate.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/Win1251.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/KVLongJob.h"
#include "shell/KVRecordNotice.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <optional>

namespace {

// Columns of the price list.
constexpr int kNameColumn = 0;
// Messages report cells by these zero-based indices and the zero-based sheet row, so a bad price
// in the third sheet row is shown as [2; 1].
constexpr int kPriceColumn = 1;
constexpr int kNoteColumn = 2;

// The current date and time as the log's first and last lines show them.
QString NowText() {
    return DateToStrKV(QDate::currentDate()) + QLatin1Char(' ') + TimeToStrKV(QTime::currentTime());
}

// Why the real run could not write the row r with APrice and ANote into T_ELEMENT_SUPPLIER
// (V_PRICE DOUBLE PRECISION, S_TEXT VARCHAR(255) in Windows-1251); empty when it can. The test
// run asks the same, so both skip the same rows with the same line.
QString RowRefusal(int ARow, double APrice, const QString& ANote) {
    // A numeric cell can still hold a non-finite value, so this test also covers prices that did
    // not come from parsing text.
    if (!std::isfinite(APrice))
        return QStringLiteral("Ошибка: не удалось опеределить значение в ячейке [%1; %2];")
            .arg(ARow)
            .arg(kPriceColumn);
    // size() counts UTF-16 units, so a character outside the Basic Multilingual Plane counts twice
    // toward the limit.
    if (ANote.size() > KVDescriptionLength)
        return QStringLiteral("Ошибка: примечание в ячейке [%1; %2] длиннее %3 символов;")
            .arg(ARow)
            .arg(kNoteColumn)
            .arg(KVDescriptionLength);
    // Checked after the length, so a note that is both too long and badly encoded is reported only
    // for its length.
    if (const QString lacked = Win1251LackedChar(ANote); !lacked.isEmpty())
        return QStringLiteral("Ошибка: примечание в ячейке [%1; %2] содержит знак %3, которого "
                              "нет в базе данных;")
            .arg(ARow)
            .arg(kNoteColumn)
            .arg(CharForMessage(lacked));
    return QString();
}

// The key under which a sheet's name and a catalogue's name meet.
QString NameKey(const QString& AName) {
    // Trimming and upper-casing make " res-1 " and "RES-1" meet; QString::toUpper also folds
    // Cyrillic letters.
    return AName.trimmed().toUpper();
}

} // namespace

// Keeps the text before the first space, comma, period or semicolon: "AB12, 5%" gives "AB12", and
// ",x" gives an empty name. Text without any of these comes back whole.
QString CutElementTypeName(const QString& AText) {
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (c == u' ' || c == u',' || c == u'.' || c == u';')
            return AText.left(i);
    }
    return AText;
}

// Row 0 is the header and is left alone. The cell is trimmed before cutting, so leading blanks do
// not cut the name to nothing. The result is compared with the raw cell, so a cell that differs
// only by surrounding blanks is also rewritten.
void ClearElementTypeNames(TXlsSheet& ASheet, TKVExchangeMonitor* AMonitor) {
    const int rows = ASheet.RowCount();
    if (rows <= 1)
        return;
    if (AMonitor)
        AMonitor->InitProgress(0, rows);
    for (int r = 1; r < rows; ++r) {
        const QString text = ASheet.CellText(kNameColumn, r).trimmed();
        const QString name = CutElementTypeName(text);
        if (name != ASheet.CellText(kNameColumn, r))
            ASheet.SetCellText(kNameColumn, r, name);
        if (AMonitor)
            AMonitor->SetProgressPosition(r);
    }
    if (AMonitor)
        AMonitor->SetProgressPosition(0);
}

// The order must match kNameColumn, kPriceColumn and kNoteColumn, because the import reads cells
// by those indices and not by header text.
QList<TKVTemplateColumn> PriceTemplateColumns(const QString& ACurrencyName) {
    return {{QStringLiteral("Тип элемента"), 200},
            {QStringLiteral("Цена (%1)").arg(ACurrencyName), 60, false},
            {QStringLiteral("Примечание"), 300}};
}

void MakePriceTemplate(TXlsWorkbook& ABook, const QString& ACurrencyName) {
    MakeWorkbookTemplate(ABook, PriceTemplateColumns(ACurrencyName));
}

TKVPriceImporter::TKVPriceImporter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor)
    : FDataModule(ADataModule), FMonitor(AMonitor) {}

// The counters are reset first, so an early return leaves zeros. With no connection, no sheet or a
// supplier ID of 0, it returns true without logging. Otherwise it returns true only when the
// transaction committed and no row was skipped.
bool TKVPriceImporter::ImportPriceData(const TXlsSheet* ASheet, bool ATestImport) {
    FImportedCount = 0;
    FSkippedCount = 0;
    FDataRowCount = 0;
    FStopped = false;
    if (!FDataModule.DBConnected() || ASheet == nullptr || FSupplierId == 0)
        return true;
    FMonitor.AddLogMsg(QStringLiteral("[%1] Импорт данных начат...").arg(NowText()));
    if (ATestImport)
        FMonitor.AddLogMsg(QStringLiteral("ВНИМАНИЕ! Импорт производится в тестовом режиме. "
                                          "Данные не будут записаны в БД!"));
    const TXlsSheet& sheet = *ASheet;
    const int rowCount = sheet.RowCount();
    // The note column may be left out.
    const bool hasRows = sheet.ColumnCount() >= 2 && rowCount >= 2;
    bool done = true;
    if (hasRows) {
        FMonitor.InitProgress(0, rowCount);
        TIBDatabase* db = &FDataModule.MainIBDatabase;
        TIBTransaction* tr = &FDataModule.MainIBTransaction;
        done = false;
        try {
            // Without an undo log: the rows written are many, and a stop's rollback ends at once.
            TIBTransactionScope scope(*tr, iulNone);
            // Every element type under its name (the first of several with one name), and the
            // types that have a price at the supplier, each read once.
            FMonitor.SetStepLabel(QStringLiteral("Чтение типов элементов..."));
            // Maps a NameKey to the packed (DBID, ID) key; when several types share a name, the
            // first one read wins.
            QHash<QString, quint64> types;
            {
                TIBQuery select(db, tr);
                // Filters by class when either half of the class key is non-zero.
                const bool byClass = FClassDBId != 0 || FClassId != 0;
                select.SetSQL(byClass ? QStringLiteral("SELECT DBID, ID, S_TYPENAME FROM "
                                                       "T_ELEMENT_TYPE WHERE CLASSDBID = "
                                                       ":VAR_CLASSDBID AND CLASSID = :VAR_CLASSID;")
                                      : QStringLiteral("SELECT DBID, ID, S_TYPENAME FROM "
                                                       "T_ELEMENT_TYPE;"));
                if (byClass) {
                    select.ParamByName("VAR_CLASSDBID").SetAsKey(FClassDBId);
                    select.ParamByName("VAR_CLASSID").SetAsKey(FClassId);
                }
                RunLongStep([&select] { select.Open(); }, {db});
                TIBField& dbid = select.Fields(0);
                TIBField& id = select.Fields(1);
                TIBField& name = select.Fields(2);
                for (; !select.Eof(); select.Next()) {
                    const QString key = NameKey(name.AsString());
                    if (!types.contains(key))
                        types.insert(key, PackageKeyOf(dbid.AsKey(), id.AsKey()));
                    // Each row checks for a stop; a stop reaches the EJobStopped handler below
                    // before any commit.
                    ContinueJob();
                }
            }
            // Keys of the types that already have a row for this supplier. Membership chooses
            // UPDATE over INSERT.
            QSet<quint64> priced;
            {
                TIBQuery select(db, tr);
                select.SetSQL(QStringLiteral("SELECT ELEMENTTYPEDBID, ELEMENTTYPEID FROM "
                                             "T_ELEMENT_SUPPLIER WHERE SUPPLIERID = "
                                             ":VAR_SUPPLIERID;"));
                select.ParamByName("VAR_SUPPLIERID").SetAsKey(FSupplierId);
                RunLongStep([&select] { select.Open(); }, {db});
                for (; !select.Eof(); select.Next()) {
                    priced.insert(PackageKeyOf(select.Fields(0).AsKey(), select.Fields(1).AsKey()));
                    ContinueJob();
                }
            }
            FMonitor.SetStepLabel(QStringLiteral("Импорт цен поставщика..."));

            TIBQuery update(db, tr);
            update.SetSQL(QStringLiteral(
                "UPDATE T_ELEMENT_SUPPLIER SET V_PRICE = :VAR_V_PRICE, S_TEXT = :VAR_S_TEXT, "
                "V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ELEMENTTYPEDBID = "
                ":VAR_ELEMENTTYPEDBID AND ELEMENTTYPEID = :VAR_ELEMENTTYPEID AND SUPPLIERID = "
                ":VAR_SUPPLIERID;"));
            TIBQuery insert(db, tr);
            // The insert sets C_TIMESTAMP and leaves U_TIMESTAMP NULL; the update sets only
            // U_TIMESTAMP.
            insert.SetSQL(QStringLiteral(
                "INSERT INTO T_ELEMENT_SUPPLIER (ID, ELEMENTTYPEDBID, ELEMENTTYPEID, SUPPLIERID, "
                "V_PRICE, S_TEXT, V_FLAG, C_TIMESTAMP, U_TIMESTAMP) VALUES (NULL, "
                ":VAR_ELEMENTTYPEDBID, :VAR_ELEMENTTYPEID, :VAR_SUPPLIERID, :VAR_V_PRICE, "
                ":VAR_S_TEXT, :VAR_V_FLAG, :VAR_C_TIMESTAMP, NULL);"));

            // Starts at 1 to skip the header row.
            for (int r = 1; r < rowCount; ++r) {
                FMonitor.SetProgressPosition(r);
                ContinueJob();
                const QString name = NameKey(sheet.CellText(kNameColumn, r));
                // A row with an empty name is not a data row and is neither counted nor logged.
                if (name.isEmpty())
                    continue;
                ++FDataRowCount;
                const auto type = types.constFind(name);
                if (type == types.cend()) {
                    // The log shows the normalised (trimmed, upper-cased) name, not the cell as
                    // typed.
                    FMonitor.AddLogMsg(
                        QStringLiteral("Тип элемента \" %1 \" не найден;").arg(name));
                    ++FSkippedCount;
                    continue;
                }
                // A price cell holds a number, or a text typed as every window takes a number.
                const TXlsCell& priceCell = sheet.Cell(kPriceColumn, r);
                QString priceError;
                // A numeric cell is taken as is. Any other cell's text is parsed, and on failure
                // the parser's message in priceError is logged after the cell reference.
                const std::optional<double> price =
                    priceCell.Kind() == xckNumber ? std::optional<double>(priceCell.Number())
                                                  : StrToFloatKV(priceCell.Text(), &priceError);
                if (!price) {
                    FMonitor.AddLogMsg(
                        QStringLiteral("Ошибка: не удалось опеределить значение в ячейке [%1; %2];")
                            .arg(r)
                            .arg(kPriceColumn));
                    FMonitor.AddLogMsg(priceError + QLatin1Char(';'));
                    ++FSkippedCount;
                    continue;
                }
                const QString note = sheet.CellText(kNoteColumn, r).trimmed();
                // The note is checked here for both runs, so a test run skips exactly the rows a
                // real run would skip.
                if (const QString refusal = RowRefusal(r, *price, note); !refusal.isEmpty()) {
                    FMonitor.AddLogMsg(refusal);
                    ++FSkippedCount;
                    continue;
                }
                if (!ATestImport) {
                    // One statement per row: a row the database refuses changes nothing and
                    // the run goes on.
                    const bool exists = priced.contains(*type);
                    // Both statements are prepared once before the loop; each row only rebinds
                    // parameters.
                    TIBQuery& write = exists ? update : insert;
                    try {
                        // The high 32 bits of the packed key are the DBID and the low 32 bits the
                        // ID: DBID 3, ID 7 packs to 0x0000000300000007.
                        write.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(quint32(*type >> 32));
                        write.ParamByName("VAR_ELEMENTTYPEID")
                            .SetAsKey(quint32(*type & 0xFFFFFFFFu));
                        write.ParamByName("VAR_SUPPLIERID").SetAsKey(FSupplierId);
                        write.ParamByName("VAR_V_PRICE").SetAsDouble(*price);
                        // An empty note is written as NULL rather than as an empty text.
                        if (note.isEmpty())
                            write.ParamByName("VAR_S_TEXT").Clear();
                        else
                            write.ParamByName("VAR_S_TEXT").SetAsString(note);
                        write.ParamByName("VAR_V_FLAG").Clear();
                        // Each statement has only one of the two timestamp parameters, so the name
                        // is chosen by the statement in use.
                        write.ParamByName(exists ? "VAR_U_TIMESTAMP" : "VAR_C_TIMESTAMP")
                            .SetAsDateTime(Now());
                        write.ExecSQL();
                    } catch (const Exception& e) {
                        FMonitor.AddLogMsg(QStringLiteral("Ошибка: строка %1 не импортирована: "
                                                          "база данных не приняла запись;")
                                               .arg(r));
                        FMonitor.AddLogMsg(
                            QStringLiteral("Ответ базы данных: %1").arg(ExceptionText(e)));
                        // The refused row is counted as skipped, and the transaction stays open
                        // for the rows that follow.
                        ++FSkippedCount;
                        continue;
                    }
                    // After an insert, a later sheet row naming the same type updates that row
                    // instead of inserting a second one.
                    priced.insert(*type);
                }
                // In a test run this counts the rows that would have been written.
                ++FImportedCount;
            }
            ContinueJob();
            // The commit cannot be stopped: once under way it goes through, and the prices are
            // written. It runs beside the windows, "Прервать" disabled.
            scope.Commit();
            done = true;
        } catch (const Exception& e) {
            // Reached when an open, the commit or anything else outside the per-row catch fails;
            // done stays false and nothing is committed.
            ReportTransactionError(e, epShowError, {});
        } catch (const EJobStopped&) {
            FMonitor.AddLogMsg(JobStopReport(ATestImport ? QStringLiteral("тестовый импорт прайса")
                                                         : QStringLiteral("импорт прайса"),
                                             QStringLiteral("цены в базе данных не изменены"),
                                             {tr}));
            FStopped = true;
        }
        FMonitor.SetProgressPosition(0);
        FMonitor.SetStepLabel(QString());
        // The transaction was rolled back, so rows counted as written did not reach the database.
        if (!done && !ATestImport)
            FImportedCount = 0; // nothing was committed
        // The open windows show the prices written.
        if (done && !ATestImport && FImportedCount > 0)
            NotifyRecordChanged(itElementSupplier, 0, 0, iatChangeAll);
    }
    // Also logged when the sheet has only a header or fewer than two columns, because done stays
    // true in that case.
    if (done && FDataRowCount == 0)
        FMonitor.AddLogMsg(
            QStringLiteral("На листе «%1» нет строк с данными для импорта;").arg(sheet.Name()));
    FMonitor.AddLogMsg(QStringLiteral("Всего импортировано записей: %1;").arg(FImportedCount));
    if (FSkippedCount > 0)
        FMonitor.AddLogMsg(QStringLiteral("Пропущено записей с ошибками: %1;").arg(FSkippedCount));
    FMonitor.AddLogMsg(QStringLiteral("[%1] Импорт данных завершен;").arg(NowText()));
    // A run with skipped rows returns false even though its other rows were committed.
    return done && FSkippedCount == 0;
}
