/*
 * Builds the template workbooks column by column from a list of TKVTemplateColumn, and judges
 * whether a workbook is worth a question before it is replaced. MakeWorkbookTemplate clears the
 * book before it adds its sheet, so that sheet is index 0, the one it then makes active.
 */
#include "exchange/KVWorkbookTemplate.h"

#include "platform/xls/XlsWorkbook.h"

#include <QCoreApplication>

namespace {
constexpr int kHeaderHeight = 30;
constexpr int kHeaderColour = 3;
} // namespace

void MakeWorkbookTemplate(TXlsWorkbook& ABook, const QList<TKVTemplateColumn>& AColumns) {
    ABook.Clear();
    // The sheet is added after Clear, so index 0 in the next line is always this sheet.
    TXlsSheet& sheet = ABook.AddSheet(QStringLiteral("blank"));
    ABook.SetActiveSheetIndex(0);
    sheet.SetRowHeight(0, kHeaderHeight);
    TXlsCellStyle header;
    header.FFontStyle = xfsBold;
    header.FHorzAlign = xhaCenter;
    header.FVertAlign = xvaCenter;
    header.FBackground = kHeaderColour;
    for (int c = 0; c < AColumns.size(); ++c) {
        sheet.SetColumnWidth(c, AColumns[c].Width);
        sheet.SetCellStyle(c, 0, header);
        sheet.SetCellText(c, 0, AColumns[c].Title);
    }
}

bool WorkbookHoldsTable(const TXlsWorkbook& ABook) {
    for (int i = 0; i < ABook.SheetCount(); ++i) {
        const TXlsSheet& sheet = ABook.Sheet(i);
        // Both bounds are strict: a sheet with only a header row, or with two columns, does not
        // count. The smallest that does has 3 columns and 2 rows.
        if (sheet.ColumnCount() > 2 && sheet.RowCount() > 1)
            return true;
    }
    return false;
}

QSet<int> TemplateTextColumns(const QList<TKVTemplateColumn>& AColumns) {
    QSet<int> columns;
    // Positions follow the list order: in the project item columns 0, 3 and 4 are text, and 1 and
    // 2 are not.
    for (int c = 0; c < AColumns.size(); ++c)
        if (AColumns[c].Text)
            columns.insert(c);
    return columns;
}

QList<TKVTemplateColumn> ProjectItemTemplateColumns() {
    // The titles are translated in the context TfrmImportProjectItem.
    const auto tr = [](const char* AText) {
        return QCoreApplication::translate("TfrmImportProjectItem", AText);
    };
    return {{tr("Наименование"), 200},
            {tr("Треб. кол."), 100, false},
            {tr("Номинал"), 100, false},
            {tr("Ед. изм. номинала"), 160},
            {tr("Примечание"), 300}};
}

void MakeProjectItemTemplate(TXlsWorkbook& ABook) {
    MakeWorkbookTemplate(ABook, ProjectItemTemplateColumns());
}
