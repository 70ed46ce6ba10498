#pragma once

// What an independent reader of workbooks, python3-xlrd, reads of a written .xls file: the cells
// of its first sheet with the type xlrd gives each, so that tests check that numbers, dates and
// texts reach other programs as what they are.

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

struct TXlrdCell {
    // "text", "number", "date", "boolean" or "error"; empty for a cell without a value.
    QString Kind;
    QString Text;      // of a text
    double Number = 0; // of a number (exact), or the serial of a date
    QDateTime Date;    // of a date, as xlrd converts it; invalid for a time of day alone and
                       // for the days before 1 March 1900
};

struct TXlrdSheet {
    int Rows = 0;
    int Columns = 0;
    // The cells that hold a value, by (column, row).
    QMap<QPair<int, int>, TXlrdCell> Cells;

    TXlrdCell Cell(int AColumn, int ARow) const { return Cells.value({AColumn, ARow}); }
    // The sum of the number cells of a column, as a spreadsheet's SUM gives it.
    double ColumnSum(int AColumn) const;
};

// The first sheet of the file as xlrd reads it (run as /usr/bin/python3); the test fails when
// xlrd cannot read the file.
TXlrdSheet XlrdFirstSheet(const QString& AFileName);

// Runs a Python script (as /usr/bin/python3, where python3-xlrd is) with AArguments and reads
// the JSON object it prints; the test fails when the script fails.
QJsonObject PythonJson(const char* AScript, const QStringList& AArguments);
