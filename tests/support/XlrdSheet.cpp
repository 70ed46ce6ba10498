/*
 * Reads an Excel workbook's first sheet with the Python xlrd library in a python3 child process
 * and turns its JSON dump into a TXlrdSheet, so tests check written files with a reader of another
 * source. PythonJson runs a script and parses what it prints. XlrdFirstSheet maps each dumped cell
 * into Cells, keyed by column then row. ColumnSum adds up one column's number cells.
 */
#include "tests/support/XlrdSheet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Prints the first sheet as JSON: its size and per cell with a value [column, row, type, value]:
// texts as they stand, numbers as exact hexadecimal floats, dates as their serial in hexadecimal
// and their "YYYY-MM-DD HH:MM:SS" as xlrd converts them (empty for the days before 1 March 1900,
// which xlrd calls ambiguous).
const char kScript[] = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
sh = book.sheet_by_index(0)
kinds = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
         xlrd.XL_CELL_BOOLEAN: "boolean", xlrd.XL_CELL_ERROR: "error"}
cells = []
for r in range(sh.nrows):
    for c in range(sh.row_len(r)):
        cell = sh.cell(r, c)
        kind = kinds.get(cell.ctype)
        if kind is None:
            continue
        item = [c, r, kind, cell.value]
        if kind in ("number", "date"):
            item[3] = float(cell.value).hex()
        if kind == "date":
            try:
                item.append("%04d-%02d-%02d %02d:%02d:%02d" %
                            xlrd.xldate_as_tuple(cell.value, book.datemode))
            except xlrd.xldate.XLDateError:
                item.append("")
        cells.append(item)
print(json.dumps({"rows": sh.nrows, "columns": sh.ncols, "cells": cells}))
)PY";

} // namespace

double TXlrdSheet::ColumnSum(int AColumn) const {
    double sum = 0;
    // Walks every cell, since Cells is keyed by pairs; date cells hold a Number too but are left
    // out, e.g. a column with number 1.5, a date and a text sums to 1.5.
    for (auto it = Cells.cbegin(); it != Cells.cend(); ++it)
        if (it.key().first == AColumn && it->Kind == QLatin1String("number"))
            sum += it->Number;
    return sum;
}

QJsonObject PythonJson(const char* AScript, const QStringList& AArguments) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(AScript)} + AArguments);
    // Failures are recorded without stopping the test, so a failed run still returns, maybe an
    // empty object that gives no rows and no cells.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TXlrdSheet XlrdFirstSheet(const QString& AFileName) {
    const QJsonObject dump = PythonJson(kScript, {AFileName});
    TXlrdSheet sheet;
    sheet.Rows = dump[QStringLiteral("rows")].toInt();
    sheet.Columns = dump[QStringLiteral("columns")].toInt();
    for (const QJsonValue& value : dump[QStringLiteral("cells")].toArray()) {
        const QJsonArray item = value.toArray();
        TXlrdCell cell;
        cell.Kind = item[2].toString();
        if (cell.Kind == QLatin1String("number") || cell.Kind == QLatin1String("date"))
            cell.Number = std::strtod(item[3].toString().toLatin1().constData(), nullptr);
        else
            cell.Text = item[3].toVariant().toString();
        if (cell.Kind == QLatin1String("date"))
            cell.Date =
                QDateTime::fromString(item[4].toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The key is the column first, then the row, as the script writes them.
        sheet.Cells.insert({item[0].toInt(), item[1].toInt()}, cell);
    }
    return sheet;
}
