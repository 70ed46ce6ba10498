#pragma once

// The grid that shows and edits an Excel 97-2003 workbook in the program's dialogs: the cells of
// the workbook's active sheet, with the sheet's bold font, alignment, background colours, column
// widths and row heights, and tabs to switch between the sheets. Edited cells go into the
// workbook at once; a column the user widens keeps its width in the sheet, so a saved file has
// what the grid shows.
//
// What the user types keeps its type: in a column that holds numbers a number typed in the
// user's format becomes a number cell and a date a date cell; text columns take every text as
// it stands. A cell the user leaves as it was keeps what it was read with.
//
// With row editing on, the grid works as a spreadsheet does: an empty row is always offered
// under the last one, Enter (and Down while typing) moves down a row, rows are inserted and
// deleted, and a block of cells copied from a spreadsheet (tab-separated text) is pasted.

#include "platform/xls/XlsWorkbook.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QTabBar;

// The name of a sheet column as spreadsheets show it: A to Z, then AA, AB, ...
QString XlsColumnLetters(int AColumn);

// The text a cell shows in the program: a text as it stands, a number as the program shows
// numbers (FloatToStrKV), a date and time of day in the program's date format and as
// "HH:MM:SS".
QString XlsCellDisplayText(const TXlsCell& ACell);

// What a text typed outside a text column holds: a number (StrToFloatKV), or a date of the
// years 1900 to 9999 (StrToDateKV) with or without a time of day after a blank ("HH:MM" or
// "HH:MM:SS"), as the kind and value of its cell (a date's serial); else kind xckText.
struct TKVTypedText {
    TXlsCellKind Kind = xckText;
    double Value = 0;
    TXlsDateParts DateParts = xdpDate;
};
TKVTypedText ReadTypedText(const QString& AText);

// Puts a text the user typed or pasted into a cell. In a text column (ATextColumn) it stays the
// text it is; elsewhere a number becomes a number cell and a date, with or without its time of
// day, a date cell (ReadTypedText), anything else a text. An empty text empties the cell.
void SetTypedCellText(TXlsSheet& ASheet, int AColumn, int ARow, const QString& AText,
                      bool ATextColumn);

// The cells of a block of tab-separated text as spreadsheets copy it: rows end at line breaks
// (LF or CR LF; one at the very end ends the last row), cells at tabs, and a cell that starts
// with a double quote runs to its closing quote, taking tabs, line breaks and doubled quotes
// inside as they stand. Every row holds at least one cell; an empty text is no row.
QList<QStringList> ParseCellBlock(const QString& AText);

// The cells of one sheet (the one ASheet gives at each call; none: no rows), editable. The
// horizontal header shows the column letters, the vertical one the row numbers from 1.
class TKVSheetModel : public QAbstractTableModel {
public:
    TKVSheetModel(std::function<TXlsSheet*()> ASheet, QObject* AParent);

    // The sheet or its content was replaced.
    void Reset();
    // Offers an empty row under the sheet's last (and one column on a sheet without any); a
    // text typed into it makes it a row of the sheet and offers the next.
    void SetOpenEnd(bool AOpenEnd);
    bool OpenEnd() const { return FOpenEnd; }
    // The columns whose typed texts stay texts (see SetTypedCellText).
    void SetTextColumns(const QSet<int>& AColumns) { FTextColumns = AColumns; }
    bool IsTextColumn(int AColumn) const { return FTextColumns.contains(AColumn); }

    int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex& AIndex, int ARole) const override;
    // Takes a typed text (SetTypedCellText); a text the cell shows already leaves it as it is.
    bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole) override;
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;

private:
    std::function<TXlsSheet*()> FSheet;
    QSet<int> FTextColumns;
    bool FOpenEnd = false;
};

// A sheet's grid: a table view that can be told to finish an edit in progress.
class TKVSheetView : public QTableView {
    Q_OBJECT
public:
    explicit TKVSheetView(QWidget* AParent = nullptr);
    void setModel(QAbstractItemModel* AModel) override;
    // Whether a cell editor is open.
    bool Editing() const { return state() == EditingState; }
    // Stores the text of an open cell editor in the cell and closes the editor.
    void CommitEdit();
    // Enter, and Down in an open editor, store the edit and move to the row below.
    void SetEnterMovesDown(bool AOn) { FEnterMovesDown = AOn; }
    bool EnterMovesDown() const { return FEnterMovesDown; }
    // Makes the cell one row down current, when there is such a row.
    void MoveDown();
    // Rows as high as their texts need, wrapped at the widths of their columns, with the cells'
    // contents at their top (off at first): a long text shows from its start and whole. Rows are
    // fitted as they come into view, so a long sheet costs no more than a screenful.
    void SetRowsFitTexts(bool AOn);
    bool RowsFitTexts() const { return FRowsFitTexts; }
    // The texts or the columns' widths changed: the rows are fitted anew.
    void RefitRows();

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    // Fits the rows in view that were not fitted yet.
    void FitRowsInView();
    // The height of a row for which the sheet gives none (a pasted or typed row, the empty row
    // at the end): a spreadsheet's standard row (TXlsSheet::DefaultRowHeight), or what the row's
    // number and a line of text need at the grid's font when that is more.
    int NormalRowHeight() const;
    // Rows without a height of the sheet's are NormalRowHeight high.
    void UseNormalRowHeight();

    bool FEnterMovesDown = false;
    bool FRowsFitTexts = false;
    bool FFittingRows = false;
    // The rows fitted to their texts, by row.
    std::vector<bool> FFittedRows;
};

class TKVWorkbookGrid : public QWidget {
    Q_OBJECT
public:
    explicit TKVWorkbookGrid(QWidget* AParent = nullptr);
    ~TKVWorkbookGrid() override;

    TXlsWorkbook& Workbook() { return FWorkbook; }
    // The active sheet; nullptr when the workbook has none.
    TXlsSheet* ActiveSheet() { return FWorkbook.ActiveSheet(); }
    TKVSheetView* View() const { return FView; }
    QTabBar* SheetTabs() const { return FSheetTabs; }

    // Turns row editing on or off (off at first): the empty row at the end, Enter moving down,
    // and the pop-up menu of the grid (WorkbookGrid_PopupMenu) with its commands and their keys:
    // "Вставить строку" (pmiInsertRow, Ctrl++), "Удалить строку" (pmiDeleteRow, Ctrl+-) and
    // "Вставить" (pmiPaste, Ctrl+V, Shift+Ins).
    void SetRowEditing(bool AOn);
    // The columns whose typed texts stay texts; every other column reads numbers and dates.
    void SetTextColumns(const QSet<int>& AColumns);
    // The grid's pop-up menu.
    QMenu* PopupMenu() const { return FPopupMenu; }

    // Shows the workbook anew after it was changed other than through the grid (sheets added
    // or removed, cells, widths or heights set).
    void WorkbookChanged();
    // Finishes an edit in progress, so that the workbook holds what the grid shows.
    void CommitEdit();
    // Replaces the workbook with the file's; EXlsError when it cannot be read (the grid then
    // keeps what it had). In a long job (shell/KVLongJob.h) the windows answer meanwhile, and a
    // stop of the user raises EJobStopped with the grid as it was.
    void LoadFromFile(const QString& AFileName);
    // Writes the workbook with the edit in progress; EXlsError when it cannot be written. In a
    // long job as LoadFromFile; a stop leaves the file as it was.
    void SaveToFile(const QString& AFileName);

public slots:
    // Inserts empty rows above the selected rows, as many as are selected (one at least).
    void InsertRows();
    // Deletes the selected rows (the current row when none is selected).
    void DeleteRows();
    // Pastes the clipboard's text (PasteText).
    void Paste();
    // Puts the cells of a tab-separated block (ParseCellBlock) into the sheet from the current
    // cell (the top left of the selection) on, as typed texts, and selects them. A block that
    // would reach past the format's last row or column is refused with a message.
    void PasteText(const QString& AText);

private:
    void ApplySizes();
    // Shows the sheet anew after rows or cells were changed, keeping the view's place: the
    // cell (AColumn, ARow) becomes current and the rows and columns from there on, ARows ×
    // AColumns of them, selected.
    void SheetChanged(int AColumn, int ARow, int AColumns, int ARows);
    void SheetTabChanged(int AIndex);
    // Finishes an edit in progress and gives the rows a row command works on: those that hold
    // a selected cell (the current row when nothing is selected), in order; none when the
    // first of them lies past the sheet's rows (the empty row at the end) or there is no sheet.
    QList<int> RowsToChange();
    // Says that the sheet cannot grow past the format's limits.
    void ShowSheetFull();

    TXlsWorkbook FWorkbook;
    TKVSheetModel* FModel = nullptr;
    TKVSheetView* FView = nullptr;
    QTabBar* FSheetTabs = nullptr;
    QMenu* FPopupMenu = nullptr;
    bool FResettingView = false;
};
