#pragma once

// The empty template workbooks that the workbook dialogs of the data exchange make for the user
// to fill: one sheet "blank" with a header row of column titles.

#include <QList>
#include <QSet>
#include <QString>

class TXlsWorkbook;

// A column of a template: its header title, its width in pixels, and whether what the user
// types into it stays a text (names, notes) or is read as a number or a date (counts, prices).
struct TKVTemplateColumn {
    QString Title;
    int Width = 0;
    bool Text = true;
};

// The positions of the text columns among AColumns.
QSet<int> TemplateTextColumns(const QList<TKVTemplateColumn>& AColumns);

// Makes the workbook a template: its sheets are removed and one active sheet "blank" is added
// whose columns take the widths given and whose row 0, 30 pixels high, holds the titles in bold,
// centred both ways on palette colour 3.
void MakeWorkbookTemplate(TXlsWorkbook& ABook, const QList<TKVTemplateColumn>& AColumns);

// The workbook holds a table worth asking about before it is replaced: a sheet with more than
// two columns and more than one row.
bool WorkbookHoldsTable(const TXlsWorkbook& ABook);

// The columns of a project's items: element name, required count, nominal value, unit of the
// nominal and note; and their template.
QList<TKVTemplateColumn> ProjectItemTemplateColumns();
void MakeProjectItemTemplate(TXlsWorkbook& ABook);
