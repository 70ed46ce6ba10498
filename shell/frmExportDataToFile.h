#pragma once

// Export of a list to a file: the columns and rows of any list window are copied into an
// editable spreadsheet preview, which the user saves, as often as wanted, as an Excel 97-2003
// workbook (.xls) or as an HTML page (.html) titled with the list's data-set name.
//
// A list window calls
//     ShowExportDataToFileDlg(*view->model(), view->header(), title);
// The list window itself is not touched.

#include "platform/sys/SysUtils.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/KVWorkbookGrid.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <vector>

class QAbstractItemModel;
class QHeaderView;
class QToolButton;

// A file that cannot be created or written.
KV_DECLARE_EXCEPTION(EInOutError, Exception)

// One column of a list: its caption, its width in pixels (0 for a hidden column), and whether
// it holds numbers or dates (its texts that read as numbers are written as number cells, those
// that read as dates, with or without their time of day, as date cells).
struct TKVExportColumn {
    QString Caption;
    int Width = TXlsSheet::DefaultColumnWidth;
    bool Numeric = false;
    bool Date = false;
};

// What a list window hands to the export: its columns, its rows (each the texts of the row's
// columns, the caption first), the data-set name that titles the page (may be empty) and the
// name the save dialog proposes for the file (empty: the data-set name).
struct TKVExportData {
    std::vector<TKVExportColumn> Columns;
    std::vector<QStringList> Items;
    QString DataSetName;
    QString FileName;
};

// The file types of the save dialog, in the order of its filter.
enum TKVExportFileType { eftWorkbook = 0, eftWebPage = 1 };

// The file a save writes when AFileName was given with AChosenType chosen in the dialog, and
// its type in AFileType: a name with the extension of a type (.xls; .html or .htm, in any case)
// is written as that type, whatever was chosen; any other name gets the chosen type's extension
// appended. So a file never holds one format under the other's name.
QString ExportTargetFileName(const QString& AFileName, TKVExportFileType AChosenType,
                             TKVExportFileType& AFileType);

// AText made fit to be a file name: characters that file systems refuse or that separate
// folders become "_"; empty when nothing usable is left.
QString ExportFileBaseName(const QString& AText);

// The export data of a list shown by a view: the columns of AModel's horizontal header in the
// order AHeader shows them, with its captions, widths (without AHeader: in model order, of the
// default width) and whether their kind (KVColumnKindRole) holds numbers or dates, and every row's
// display texts, rows in the order of the model (the rows
// under a row follow it).
TKVExportData ExportDataFromModel(const QAbstractItemModel& AModel, const QHeaderView* AHeader,
                                  const QString& ADataSetName);

// The preview's grid.
using TExportSpreadSheet = TKVSheetView;

class TfrmExportDataToFile : public QDialog {
    Q_OBJECT
public:
    // The saved page's link to the program's web site.
    static const QString SiteUrl;

    explicit TfrmExportDataToFile(QWidget* AParent = nullptr);
    ~TfrmExportDataToFile() override;

    // While true, the web-page choice writes nothing.
    bool DataTreeType() const { return FDataTreeType; }
    void SetDataTreeType(bool AValue) { FDataTreeType = AValue; }
    const QString& DataSetName() const { return FDataSetName; }
    void SetDataSetName(const QString& AValue) { FDataSetName = AValue; }
    // The name, without extension, that the save dialog proposes (empty: none).
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& AValue) { FFileName = ExportFileBaseName(AValue); }
    // The folder the save dialog starts in: the folder of the last file saved by any export
    // window of this run, the home folder before the first save.
    static QString SaveFolder();
    static void SetSaveFolder(const QString& AFolder);
    // The columns and rows loaded into the preview.
    int ColumnsCount() const { return FColumnsCount; }
    int ItemsCount() const { return FItemsCount; }

    // Fills the preview: the column captions in row 0, row r of the list in row r + 1, the
    // sheet's columns as wide as the list's, or as their bold captions need where that is more.
    // The texts of numeric and date columns that read as numbers or dates are number or date
    // cells, every other text a text cell; what the user types into the preview follows the
    // same rule. The preview's rows are as high as their texts wrapped at the column widths. The
    // main window's progress display moves meanwhile; in a long job (shell/KVLongJob.h) the
    // windows answer, and a stop raises EJobStopped.
    void LoadDataFromTable(const std::vector<TKVExportColumn>& AColumns,
                           const std::vector<QStringList>& AItems);
    // Writes the web page of the preview: the loaded columns and rows, with the texts and
    // column widths the preview has now (a number or date cell that still holds the value of
    // its list text, such as "9,50" or "12.03.2016 09:07", shows that text). The file appears only
    // complete; a file that cannot be written raises EInOutError and leaves a file of that name as
    // it was. The progress display moves meanwhile; in a long job a stop raises EJobStopped and
    // leaves the file as it was too.
    void ExportTableDataToHTML(const QString& AFileName);

    // "Прервать", shown while a save runs.
    QToolButton* StopButton() const { return FStop_ToolButton; }

    // The preview: the workbook that the .xls choice saves, and its grid.
    TXlsWorkbook& Workbook() { return FGrid->Workbook(); }
    TXlsSheet& Sheet() { return *FGrid->ActiveSheet(); }
    TExportSpreadSheet* SpreadSheet() const { return FGrid->View(); }

public slots:
    // Asks for a file name and type and saves the preview; reports a failure. The save is a
    // long job that "Прервать" (StopButton) and Esc stop, leaving the file as it was, which a box
    // then tells.
    void Save_ToolButtonClick();
    void pmiHelpContextClick();

private:
    bool FDataTreeType = false;
    int FColumnsCount = 0;
    int FItemsCount = 0;
    // The texts of the loaded rows.
    std::vector<QStringList> FItems;
    QString FDataSetName;
    QString FFileName;

    TKVWorkbookGrid* FGrid = nullptr;
    QToolButton* FStop_ToolButton = nullptr;
};

// Shows the export window modally for the columns and rows of a list; returns the modal
// result. The filling of the preview is a long job that the status bar's "Прервать" and Esc
// stop: then a box tells so instead of the window, and the result is QDialog::Rejected.
int ShowExportDataToFileDlg(const TKVExportData& AData);
// The same for the list AModel holds, as ExportDataFromModel takes it, the copying of its rows
// part of the job; AFileName as TKVExportData::FileName.
int ShowExportDataToFileDlg(const QAbstractItemModel& AModel, const QHeaderView* AHeader,
                            const QString& ADataSetName, const QString& AFileName = QString());
