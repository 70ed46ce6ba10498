#pragma once

// The import of a supplier's price list from a workbook sheet into T_ELEMENT_SUPPLIER, and the
// sheet helpers of the price-import dialog: the empty template and the shortening of the type
// names.
//
// The sheet's row 0 is a header; every further row holds an element-type name in column A, the
// price in column B and an optional note in column C. A row's element type is found by its
// upper-cased name (only within the chosen class, when one is chosen); the price of that type at
// the chosen supplier is inserted or updated. The names are looked up in one pass over the
// element types and the supplier's prices are read once, so the run does not read the catalogue
// once per row. A row that cannot be imported (no such type, a price that is not a number, a
// note the column cannot hold, a database error) is logged and skipped; the others are written,
// in one transaction, and the run reports how many were skipped. A test run checks each row as
// the real run does, so it skips the same rows with the same lines; only a refusal of the
// database itself at the write is left to the real run. A sheet without a row of data says so.
// A price is a number cell, or a text cell read as every window reads a typed number
// (StrToFloatKV); a refused text is logged with the reason.

#include "core/KVCommon.h"
#include "exchange/KVExchangeMonitor.h"
#include "exchange/KVWorkbookTemplate.h"

#include <QString>

class TdmMain;
class TXlsSheet;
class TXlsWorkbook;

// The text before the first blank, comma, point or semicolon; the whole text when it has none.
QString CutElementTypeName(const QString& AText);
// Replaces the text of column A of every row from 1 on by CutElementTypeName of its trimmed
// text; row 0 is left alone.
void ClearElementTypeNames(TXlsSheet& ASheet, TKVExchangeMonitor* AMonitor = nullptr);
// The columns of a price list: "Тип элемента", "Цена (<currency>)" (numbers), "Примечание".
QList<TKVTemplateColumn> PriceTemplateColumns(const QString& ACurrencyName);
// Makes the workbook the empty template: one active sheet "blank" with the header row of
// those columns.
void MakePriceTemplate(TXlsWorkbook& ABook, const QString& ACurrencyName);

class TKVPriceImporter {
public:
    TKVPriceImporter(TdmMain& ADataModule, TKVExchangeMonitor& AMonitor);

    // The class the element types are looked up in ((0, 0): all) and the supplier (required).
    void SetClass(quint32 AClassDBId, quint32 AClassId) {
        FClassDBId = AClassDBId;
        FClassId = AClassId;
    }
    void SetSupplier(quint32 ASupplierId) { FSupplierId = ASupplierId; }

    // Imports the sheet (ATestImport: decides and logs the same, writes nothing). True when no
    // row was skipped; also true, doing nothing, without a database, sheet or supplier.
    bool ImportPriceData(const TXlsSheet* ASheet, bool ATestImport);
    // The rows of the last run that were imported, and those that were skipped.
    int ImportedCount() const { return FImportedCount; }
    int SkippedCount() const { return FSkippedCount; }
    // The rows of the last run that named an element type: 0 when the sheet held no data.
    int DataRowCount() const { return FDataRowCount; }
    // The import is a long job (shell/KVLongJob.h): a stop of the user rolls back every row
    // of the run, logs that the user stopped it and makes the result false. Whether the last
    // run was so stopped.
    bool Stopped() const { return FStopped; }

private:
    TdmMain& FDataModule;
    TKVExchangeMonitor& FMonitor;
    quint32 FClassDBId = 0;
    quint32 FClassId = 0;
    quint32 FSupplierId = 0;
    int FImportedCount = 0;
    int FSkippedCount = 0;
    int FDataRowCount = 0;
    bool FStopped = false;
};
