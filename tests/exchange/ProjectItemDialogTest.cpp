// The workbook dialog of a project's items: shown only for a project, its import and log
// buttons off whatever the user does, the five-column template written and read back (by our
// reader and by xlrd), a filled workbook saved and read back equal, and the two questions: the
// one before replacing a file and the one before replacing a table by the template.

#include "tests/exchange/ExchangeTestSupport.h"
#include "tests/support/TestComponents.h"

#include "exchange/KVLogView.h"
#include "exchange/KVWorkbookTemplate.h"
#include "exchange/frmImportProjectItem.h"
#include "platform/xls/XlsFile.h"
#include "platform/xls/XlsWorkbook.h"
#include "shell/KVFileDialog.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/uMessage.h"
#include "tests/support/XlrdSheet.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>

namespace {

// The template's five header titles in column order. FillItems writes them as row 0, and the
// template tests compare each saved header cell with the title at the same index.
const QStringList kTitles{"Наименование", "Треб. кол.", "Номинал", "Ед. изм. номинала",
                          "Примечание"};
// Column widths in grid pixels, one per title in kTitles. The template must give the sheet and the
// view exactly these widths.
const int kWidths[] = {200, 100, 100, 160, 300};

// Returns the whole file, or an empty array when it cannot be opened. Tests compare these bytes
// before and after a refused or stopped save.
QByteArray FileBytes(const QString& AFileName) {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The package fixture supplies File, FUI and FFiles. The message base records every box in
// Messages and Kinds and answers the boxes from Answers.
class TProjectItemDialogTest : public TPackageTest, protected TMessageAnswers {
protected:
    // Each test gets a new dialog, so its grid, mode and stop state never carry over between
    // tests.
    void SetUp() override {
        TPackageTest::SetUp();
        FDialog = std::make_unique<TfrmImportProjectItem>();
    }
    // The dialog is destroyed before the package fixture tears down, in reverse order to SetUp.
    void TearDown() override {
        FDialog.reset();
        TPackageTest::TearDown();
    }
    TfrmImportProjectItem& Dlg() { return *FDialog; }
    // Tests that change this workbook directly call WorkbookChanged before they use the grid or
    // the dialog's commands.
    TXlsWorkbook& Book() { return Dlg().SpreadSheetBook()->Workbook(); }

    // Clicks "&Сохранить" with AFileName chosen in the save dialog.
    void SaveAs(const QString& AFileName) {
        // The object returned by AnswerFiles is held in a local until the click returns.
        const auto files = AnswerFiles(AFileName);
        Dlg().SaveButton()->click();
    }
    // Loads AFileName through "&Открыть".
    void OpenThrough(const QString& AFileName) {
        const auto files = AnswerFiles(AFileName);
        Dlg().OpenButton()->click();
    }
    // A sheet of two project items under the template's header.
    void FillItems(TXlsSheet& ASheet) {
        // Row 0 is the header and rows 1 and 2 are items. The second item has a quote, a
        // semicolon, a decimal comma kept as text and a line break.
        for (int c = 0; c < kTitles.size(); ++c)
            ASheet.SetCellText(c, 0, kTitles[c]);
        ASheet.SetCellText(0, 1, QStringLiteral("К561ИЕ1"));
        ASheet.SetCellNumber(1, 1, 2);
        ASheet.SetCellText(0, 2, QStringLiteral("Резистор \"R1\"; 5%"));
        ASheet.SetCellNumber(1, 2, 0.25);
        ASheet.SetCellText(2, 2, QStringLiteral("4,7"));
        ASheet.SetCellText(3, 2, QStringLiteral("кОм"));
        ASheet.SetCellText(4, 2, QStringLiteral("в цепь питания\nна плате 2"));
    }

    std::unique_ptr<TfrmImportProjectItem> FDialog;
};

} // namespace

TEST_F(TProjectItemDialogTest, ShownOnlyForAProject) {
    int shown = 0;
    // Arms a handler for the next modal TfrmImportProjectItem. The handler counts the showing,
    // checks the title and modality, and closes the dialog with Esc.
    const auto answer = [&] {
        AnswerModal<TfrmImportProjectItem>([&](TfrmImportProjectItem* ADialog) {
            ++shown;
            EXPECT_EQ(ADialog->windowTitle(), "Импорт состава проекта");
            EXPECT_TRUE(ADialog->isModal());
            QTest::keyClick(ADialog->OpenButton(), Qt::Key_Escape);
        });
    };
    answer();
    // With project 0 the call returns 0 without showing anything. The short wait gives the armed
    // handler a chance to fire, and it must not.
    EXPECT_EQ(ShowImportProjectItemDlg(0), 0);
    QTest::qWait(50);
    EXPECT_EQ(shown, 0);
    // The timer still waits: a dialog for a project is answered by it and closes with Esc.
    EXPECT_EQ(ShowImportProjectItemDlg(7), int(mrCancel));
    // Exactly one showing: the single armed answer served the call for project 7.
    EXPECT_EQ(shown, 1);
    // Neither call raised a message box.
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(TProjectItemDialogTest, ImportAndLogStayOffInEveryState) {
    const QString file = File(QStringLiteral("items.xls"));
    // The steps run in order on one dialog, and each builds on the state the one before it left.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"created", [] {}},
        {"template", [this] { Dlg().CreatePatternButton()->click(); }},
        {"saved", [&] { SaveAs(file); }},
        {"log page", [this] { Dlg().LogModeItem()->trigger(); }},
        {"opened", [&] { OpenThrough(file); }},
        {"table page", [this] { Dlg().SelectDataModeItem()->trigger(); }},
        {"refused file", [this] { OpenThrough(File(QStringLiteral("none.xls"))); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // After every step, including the save, the open and the refused open, both buttons stay
        // disabled and the log stays empty.
        EXPECT_FALSE(Dlg().ImportItemButton()->isEnabled()) << name;
        EXPECT_FALSE(Dlg().SaveLogButton()->isEnabled()) << name;
        EXPECT_TRUE(Dlg().LogLines().isEmpty()) << name;
    }
    // Import stays the default button even though it is disabled.
    EXPECT_TRUE(Dlg().ImportItemButton()->isDefault());
    EXPECT_EQ(FUI.Errors.size(), 1u); // the file that does not exist
}

TEST_F(TProjectItemDialogTest, ModeMenuSwitchesPagesAndFileCommandsShowTheTable) {
    // Mode() true means the table page. A new dialog starts there, with only the table item
    // checked.
    EXPECT_TRUE(Dlg().Mode());
    EXPECT_TRUE(Dlg().SelectDataModeItem()->isChecked());
    EXPECT_FALSE(Dlg().LogModeItem()->isChecked());
    Dlg().LogModeItem()->trigger();
    EXPECT_FALSE(Dlg().Mode());
    // The log page puts the log memo in front of the stacked widget.
    EXPECT_EQ(Dlg().ModeNotebook()->currentWidget(), static_cast<QWidget*>(Dlg().LogMemo()));
    EXPECT_TRUE(Dlg().LogModeItem()->isChecked());
    EXPECT_FALSE(Dlg().SelectDataModeItem()->isChecked());

    // The template shows the table but leaves the check marks alone.
    Dlg().CreatePatternButton()->click();
    // The template brings back the table page, yet the log item stays checked. Only the menu items
    // change the checks.
    EXPECT_TRUE(Dlg().Mode());
    EXPECT_TRUE(Dlg().LogModeItem()->isChecked());
    Dlg().SelectDataModeItem()->trigger();
    EXPECT_TRUE(Dlg().SelectDataModeItem()->isChecked());
    EXPECT_FALSE(Dlg().LogModeItem()->isChecked());
}

TEST_F(TProjectItemDialogTest, TemplateIsWrittenAndReadBack) {
    Dlg().CreatePatternButton()->click();
    EXPECT_TRUE(Messages.isEmpty());
    // The name has no extension; the save adds ".xls", as the next line expects.
    const QString file = File(QStringLiteral("blank"));
    SaveAs(file);
    const QString saved = file + QStringLiteral(".xls");
    ASSERT_TRUE(QFile::exists(saved));

    // Reads the saved file through xlrd and returns the first sheet's name, row count, header
    // height, cells and column widths as JSON.
    const QJsonObject dump = XlrdHeaderDump(saved, 5);
    ASSERT_FALSE(dump.isEmpty());
    EXPECT_EQ(dump["name"].toString(), "blank");
    EXPECT_EQ(dump["rows"].toInt(), 1);
    // xlrd reports the header's 30 grid pixels in twips; our reader returns 30 for RowHeight(0)
    // below.
    EXPECT_EQ(dump["height"].toInt(), XlsPixelsToTwips(30));
    const QJsonArray cells = dump["cells"].toArray();
    ASSERT_EQ(cells.size(), 5);
    for (int c = 0; c < 5; ++c) {
        const QJsonObject cell = cells[c].toObject();
        EXPECT_EQ(cell["text"].toString(), kTitles[c]);
        EXPECT_TRUE(cell["bold"].toBool()) << c;
        EXPECT_EQ(cell["h"].toInt(), 2) << c; // centred
        EXPECT_EQ(cell["v"].toInt(), 1) << c; // centred
        // The background xlrd reports is the style's background 3 plus 8; the same 3 appears as
        // FBackground below.
        EXPECT_EQ(cell["bg"].toInt(), 3 + 8) << c;
    }
    // xlrd gives widths in its own unit: their order shows which column is which.
    const QJsonArray widths = dump["widths"].toArray();
    ASSERT_EQ(widths.size(), 5);
    // With pixel widths 200, 100, 100, 160 and 300, columns 1 and 2 are equal, then 3 < 0 < 4,
    // which is the chain checked here.
    EXPECT_EQ(widths[1].toInt(), widths[2].toInt());
    EXPECT_LT(widths[2].toInt(), widths[3].toInt());
    EXPECT_LT(widths[3].toInt(), widths[0].toInt());
    EXPECT_LT(widths[0].toInt(), widths[4].toInt());

    // Our reader, through the dialog's open command, gives the same workbook to the grid.
    Book().Clear();
    Dlg().SpreadSheetBook()->WorkbookChanged();
    OpenThrough(saved);
    const TXlsSheet* sheet = Dlg().SpreadSheetBook()->ActiveSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(Book().SheetCount(), 1);
    EXPECT_EQ(sheet->Name(), "blank");
    EXPECT_EQ(sheet->RowCount(), 1);
    EXPECT_EQ(sheet->RowHeight(0), 30);
    // The style every header cell must have: bold, centred both ways, background 3. Other fields
    // keep the TXlsCellStyle defaults.
    TXlsCellStyle header;
    header.FFontStyle = xfsBold;
    header.FHorzAlign = xhaCenter;
    header.FVertAlign = xvaCenter;
    header.FBackground = 3;
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(sheet->CellText(c, 0), kTitles[c]);
        EXPECT_EQ(sheet->ColumnWidth(c), kWidths[c]);
        EXPECT_EQ(sheet->CellStyle(c, 0), header) << c;
        // The view's widths must match too, which shows the grid applied the widths it loaded.
        EXPECT_EQ(Dlg().SpreadSheetBook()->View()->columnWidth(c), kWidths[c]);
    }
}

TEST_F(TProjectItemDialogTest, FilledWorkbookIsSavedAndReadBackEqual) {
    // The dialog is shown so the grid can open a cell editor.
    Dlg().show();
    FillItems(Book().AddSheet(QStringLiteral("Плата 1")));
    TXlsSheet& second = Book().AddSheet(QStringLiteral("Плата 2"));
    second.SetCellText(0, 0, QStringLiteral("КТ315Б"));
    second.SetCellNumber(1, 0, 1e-7);
    // The second sheet holds 1e-7, a small double that must come back exactly.
    Dlg().SpreadSheetBook()->WorkbookChanged();

    // A cell typed in the grid and still in its editor when the user saves is saved too.
    TKVSheetView* view = Dlg().SpreadSheetBook()->View();
    // Model index (row 1, column 2) is sheet cell (2, 1), the first item's nominal, left empty by
    // FillItems. Its editor's text is never committed before the save.
    const QModelIndex cell = view->model()->index(1, 2);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("100"));
    const QString file = File(QStringLiteral("items.xls"));
    SaveAs(file);

    // A separate workbook read from disk, compared cell by cell with the dialog's workbook. After
    // the save, the dialog's workbook also holds the edited "100".
    TXlsWorkbook back;
    back.LoadFromFile(file);
    ASSERT_EQ(back.SheetCount(), Book().SheetCount());
    for (int i = 0; i < back.SheetCount(); ++i) {
        const TXlsSheet& a = Book().Sheet(i);
        const TXlsSheet& b = back.Sheet(i);
        EXPECT_EQ(b.Name(), a.Name());
        ASSERT_EQ(b.ColumnCount(), a.ColumnCount()) << i;
        ASSERT_EQ(b.RowCount(), a.RowCount()) << i;
        for (int r = 0; r < a.RowCount(); ++r)
            for (int c = 0; c < a.ColumnCount(); ++c) {
                EXPECT_EQ(b.CellText(c, r), a.CellText(c, r)) << i << ' ' << c << ' ' << r;
                EXPECT_EQ(b.Cell(c, r).Kind(), a.Cell(c, r).Kind()) << i << ' ' << c << ' ' << r;
                // Numbers are compared exactly, so every double, 1e-7 included, must survive bit
                // for bit.
                EXPECT_EQ(b.Cell(c, r).Number(), a.Cell(c, r).Number());
            }
    }
    EXPECT_EQ(back.Sheet(0).CellText(2, 1), "100");
    EXPECT_EQ(back.Sheet(0).CellText(4, 2), "в цепь питания\nна плате 2");
    EXPECT_EQ(back.Sheet(1).Cell(1, 0).Number(), 1e-7);
}

TEST_F(TProjectItemDialogTest, ReplacingAFileIsAskedFirst) {
    const QString file = File(QStringLiteral("items.xls"));
    FillItems(Book().AddSheet(QStringLiteral("Лист1")));
    Dlg().SpreadSheetBook()->WorkbookChanged();
    SaveAs(file);
    EXPECT_TRUE(Messages.isEmpty());
    // The first save's bytes, the reference for the refused replacement below.
    const QByteArray first = FileBytes(file);
    ASSERT_FALSE(first.isEmpty());

    Book().ActiveSheet()->SetCellText(0, 1, QStringLiteral("К561ИЕ2"));
    // No to the replace question. The file must stay byte for byte as it was, though the sheet has
    // changed.
    Answers = {mrNo};
    SaveAs(file);
    // The question names the file without its folder.
    EXPECT_EQ(Messages, QStringList{"Файл items.xls уже существует. Заменить его?"});
    EXPECT_EQ(FileBytes(file), first);

    // The name without its extension is the same file.
    Answers = {mrYes};
    // "items" resolves to items.xls, so the question comes a second time, and Yes writes the
    // changed cell.
    SaveAs(File(QStringLiteral("items")));
    EXPECT_EQ(Messages.size(), 2);
    TXlsWorkbook back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Sheet(0).CellText(0, 1), "К561ИЕ2");
}

TEST_F(TProjectItemDialogTest, TemplateAsksOnlyOverATable) {
    // (columns, rows) of the one sheet before the template; whether that is a table.
    const struct {
        int Columns;
        int Rows;
        bool Asks;
    } cases[] = {{0, 0, false}, {5, 1, false}, {2, 9, false}, {3, 2, true}};
    for (const auto& c : cases) {
        Book().Clear();
        if (c.Columns > 0) {
            TXlsSheet& sheet = Book().AddSheet(QStringLiteral("s"));
            // One cell at (Columns-1, Rows-1) sets the sheet's size. For example, (3, 2) puts "x"
            // at column 2, row 1.
            sheet.SetCellText(c.Columns - 1, c.Rows - 1, QStringLiteral("x"));
        }
        Dlg().SpreadSheetBook()->WorkbookChanged();
        Messages.clear();
        Answers = {mrNo};
        Dlg().CreatePatternButton()->click();
        EXPECT_EQ(Messages, c.Asks ? QStringList{"Создать пустой шаблон?"} : QStringList())
            << c.Columns << 'x' << c.Rows;
        EXPECT_EQ(Book().Sheet(0).Name(), c.Asks ? "s" : "blank") << c.Columns << 'x' << c.Rows;
        // Cleared so that a No nobody used does not carry into the next case.
        Answers.clear();
    }

    // A loaded table is replaced on Yes; a table on a sheet that is not active counts too.
    Book().Clear();
    Book().AddSheet(QStringLiteral("пусто"));
    FillItems(Book().AddSheet(QStringLiteral("Лист2")));
    Dlg().SpreadSheetBook()->WorkbookChanged();
    Messages.clear();
    Answers = {mrYes};
    Dlg().CreatePatternButton()->click();
    EXPECT_EQ(Messages, QStringList{"Создать пустой шаблон?"});
    // Yes drops both sheets, the empty one and the filled one, and leaves only the template's
    // sheet.
    ASSERT_EQ(Book().SheetCount(), 1);
    EXPECT_EQ(Book().Sheet(0).Name(), "blank");
    // The view shows the template: model index (0, 3) is the fourth header title.
    EXPECT_EQ(Dlg().SpreadSheetBook()->View()->model()->index(0, 3).data().toString(),
              "Ед. изм. номинала");
}

namespace {

// A workbook as a spreadsheet writes it, with a number, a date (built-in format 14) and a
// formula whose last result is 0.1 + 0.2, in row 1 under a text.
QByteArray SpreadsheetWorkbook() {
    // bof(0x0005) starts the part with the formats and the sheet list; bof(0x0010) starts the part
    // with the cells.
    TBiffStream s;
    const auto bof = [&s](int AKind) {
        TBiffBuffer body;
        body.U16(0x0600);
        body.U16(AKind);
        body.U16(0x0DBB);
        body.U16(0x07CC);
        body.U32(0);
        body.U32(6);
        s.Record(XlsRecord::Bof, body);
    };
    bof(0x0005);
    // Seventeen XF records, so that indices 15 and 16 exist for the cells below. Only XF 16
    // carries format 14.
    for (int i = 0; i < 17; ++i) {
        TBiffBuffer xf;
        xf.U16(0);
        xf.U16(i == 16 ? 14 : 0); // XF 16: a date
        xf.U16(i < 15 ? 0xFFF5 : 0x0001);
        xf.Zeros(14);
        s.Record(XlsRecord::Xf, xf);
    }
    TBiffBuffer sheet;
    sheet.U32(0);
    sheet.U8(0);
    sheet.U8(0);
    sheet.U8(5);
    sheet.U8(1);
    sheet.Utf16(u"Плата");
    // Position of the first field in the BoundSheet body, past the record's four-byte header. It
    // is patched once the first part ends, so it holds the offset where the cells' BOF begins.
    const qsizetype position = s.Size() + 4;
    s.Record(XlsRecord::BoundSheet, sheet);
    s.EmptyRecord(XlsRecord::Eof);
    s.PatchU32(position, quint32(s.Size()));
    bof(0x0010);
    TBiffBuffer value;
    value.U16(4);
    value.U8(1);
    value.Utf16(u"Итог");
    // The cells are a label at (0, 0), the number 2 at (0, 1), the date at (1, 1) with XF 16, and
    // the formula at (2, 1).
    s.CellRecord(XlsRecord::Label, 0, 0, 15, value);
    value.Clear();
    value.F64(2);
    s.CellRecord(XlsRecord::Number, 0, 1, 15, value);
    value.Clear();
    value.F64(45308);
    s.CellRecord(XlsRecord::Number, 1, 1, 16, value);
    value.Clear();
    // The cached result 0.1 + 0.2 differs from the formula's own expression, 2. A saved 0.1 + 0.2
    // therefore shows that the cached result was kept.
    value.F64(0.1 + 0.2);
    value.U16(0);
    value.U32(0);
    value.U16(3);
    value.Append(QByteArray("\x1E\x02\x00", 3)); // the formula's own text: the integer 2
    s.CellRecord(XlsRecord::Formula, 2, 1, 15, value);
    s.EmptyRecord(XlsRecord::Eof);
    return XlsWrapStream(s.Data());
}

} // namespace

TEST_F(TProjectItemDialogTest, ItemsTypedIntoTheTemplateAreSavedWithTheirTypesAndOpenedAgain) {
    // Counts and nominals are typed in the Russian format.
    const QLocale locale;
    // Russian locale, so "4,7" and "0,25" are typed as numbers. The guard restores the old default
    // on every exit, an early ASSERT return included.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const auto restore = qScopeGuard([locale] { QLocale::setDefault(locale); });
    Dlg().show();
    // Keys go to the active window, so the test waits until the dialog is active before typing.
    QApplication::setActiveWindow(&Dlg());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    Dlg().CreatePatternButton()->click();
    TGridKeys keys(Dlg().SpreadSheetBook());
    keys.Go(0, 0);
    TGridKeys::Key(Qt::Key_Return);
    TGridKeys::TypeRow({"К561ИЕ1", "2", "4,7", "кОм", "0805"});
    // Home goes back to the first column before the paste fills rows 2 and 3.
    TGridKeys::Key(Qt::Key_Home);
    // Tab-separated text for two rows. A quoted cell keeps its line break, and the empty nominal
    // of the second row must stay an empty cell.
    TGridKeys::Paste(QStringLiteral("КТ315Б\t10\t\tшт\t\"в коробке\n№ 3\"\nR1\t0,25\t100\tОм\t\n"));
    const QString file = File(QStringLiteral("items.xls"));
    SaveAs(file);

    const TXlrdSheet saved = XlrdFirstSheet(file);
    EXPECT_EQ(saved.Rows, 4);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(saved.Cell(0, r).Kind, "text") << r;
        EXPECT_EQ(saved.Cell(1, r).Kind, "number") << r;
    }
    // The counts 2 + 10 + 0.25 make 12.25, and all three are stored as numbers.
    EXPECT_EQ(saved.ColumnSum(1), 12.25);
    EXPECT_EQ(saved.Cell(2, 1).Number, 4.7);
    // The blank nominal is saved with no kind at all.
    EXPECT_EQ(saved.Cell(2, 2).Kind, "");
    EXPECT_EQ(saved.Cell(2, 3).Number, 100);
    EXPECT_EQ(saved.Cell(3, 1).Text, "кОм");
    EXPECT_EQ(saved.Cell(4, 1).Text, "0805"); // a note stays a text
    EXPECT_EQ(saved.Cell(4, 2).Text, "в коробке\n№ 3");

    // Opened again, the grid holds the same cells of the same kinds.
    Book().Clear();
    Dlg().SpreadSheetBook()->WorkbookChanged();
    OpenThrough(file);
    const TXlsSheet& sheet = *Dlg().SpreadSheetBook()->ActiveSheet();
    EXPECT_EQ(sheet.RowCount(), 4);
    EXPECT_EQ(sheet.Cell(1, 3).Kind(), xckNumber);
    EXPECT_EQ(sheet.Cell(1, 3).Number(), 0.25);
    EXPECT_EQ(sheet.Cell(3, 3).Text(), "Ом");
    // The model reports one row past the sheet's four.
    EXPECT_EQ(Dlg().SpreadSheetBook()->View()->model()->rowCount(), 5);
}

TEST_F(TProjectItemDialogTest, CellsOfASpreadsheetKeepTheirTypesThroughASave) {
    const QString original = File(QStringLiteral("spreadsheet.xls"));
    {
        QFile out(original);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The record stream built above, written as a file for the dialog to open.
        out.write(SpreadsheetWorkbook());
    }
    OpenThrough(original);
    const TXlsSheet& sheet = *Dlg().SpreadSheetBook()->ActiveSheet();
    // The formula cell opens as a number that holds its cached result, and format 14 makes (1, 1)
    // a date.
    ASSERT_EQ(sheet.Cell(2, 1).Kind(), xckNumber);
    EXPECT_EQ(sheet.Cell(1, 1).Kind(), xckDate);

    // The formula's cell opened in its editor and left as it shows; another cell edited.
    Dlg().show();
    QApplication::setActiveWindow(&Dlg());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Dlg()));
    TGridKeys keys(Dlg().SpreadSheetBook());
    // F2 then Return opens and closes the editor of the formula cell, then of the date cell, with
    // no change. The save must keep both kinds.
    for (const int column : {2, 1}) {
        keys.Go(column, 1);
        TGridKeys::Key(Qt::Key_F2);
        TGridKeys::Key(Qt::Key_Return);
    }
    keys.Go(0, 1);
    // "3" goes into column 0, row 1, which held the number 2. The name column stores it as text.
    TGridKeys::TypeRow({"3"});
    const QString file = File(QStringLiteral("saved.xls"));
    SaveAs(file);

    const TXlrdSheet saved = XlrdFirstSheet(file);
    EXPECT_EQ(saved.Cell(0, 0).Text, "Итог");
    EXPECT_EQ(saved.Cell(0, 1).Kind, "text"); // typed into the name column
    EXPECT_EQ(saved.Cell(0, 1).Text, "3");
    EXPECT_EQ(saved.Cell(1, 1).Kind, "date");
    EXPECT_EQ(saved.Cell(1, 1).Date, QDateTime(QDate(2024, 1, 17), QTime(0, 0)));
    EXPECT_EQ(saved.Cell(2, 1).Kind, "number");
    EXPECT_EQ(saved.Cell(2, 1).Number, 0.1 + 0.2);
}

// Reading and writing a workbook are runs of the dialog: "Прервать" or Esc stops them, the grid
// and the files stay as they were, an information box says so (the log is not in sight), and the
// dialog stays open.
TEST_F(TProjectItemDialogTest, AStoppedReadingOrWritingKeepsTheGridAndTheFile) {
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    Dlg().show();
    FillItems(Book().AddSheet(QStringLiteral("Состав")));
    Dlg().SpreadSheetBook()->WorkbookChanged();
    const QString first = File(QStringLiteral("first.xls"));
    SaveAs(first);
    const QString second = File(QStringLiteral("second.xls"));
    Book().Sheet(0).SetCellText(0, 1, QStringLiteral("К176ИЕ2"));
    SaveAs(second);
    // The grid now holds first.xls, whose item differs from second.xls's, so an open that
    // completed would show.
    OpenThrough(first);
    ASSERT_EQ(Book().Sheet(0).CellText(0, 1), QStringLiteral("К561ИЕ1"));
    const QByteArray firstBytes = FileBytes(first);
    // An unsaved change that neither stopped run may disturb.
    Book().Sheet(0).SetCellText(0, 2, QStringLiteral("Изменено"));

    bool stopShown = false;
    const struct {
        const char* Name;
        std::function<void()> Stop;
    } stops[] = {
        {"Esc",
         [this] {
             // The Esc is posted before the open begins, so the event loop delivers it while the
             // load runs.
             QCoreApplication::postEvent(
                 &Dlg(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
         }},
        {"Прервать",
         [this, &stopShown] {
             // The queued call runs once the run turns the event loop. It records whether the stop
             // button was visible, then clicks it.
             QMetaObject::invokeMethod(
                 &Dlg(),
                 [this, &stopShown] {
                     stopShown = Dlg().StopButton()->isVisible();
                     ClickThroughWindow(Dlg().StopButton());
                 },
                 Qt::QueuedConnection);
         }},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.Name);
        // Each stop is armed just before the run it must stop: once for the open, once more for
        // the save.
        stop.Stop();
        Messages.clear();
        Kinds.clear();
        OpenThrough(second);
        EXPECT_TRUE(Dlg().Stopped());
        EXPECT_EQ(Book().Sheet(0).CellText(0, 1), QStringLiteral("К561ИЕ1"));
        EXPECT_EQ(Messages, QStringList{QStringLiteral("Прервано пользователем: загрузка книги "
                                                       "«second.xls»; таблица в окне не изменена;")});
        EXPECT_EQ(Kinds, std::vector<TMessageDlgKind>{mdkInformation});
        stop.Stop();
        Messages.clear();
        Kinds.clear();
        // Yes to the replace question, so the save begins and is then stopped.
        Answers.push_back(mrYes);
        SaveAs(first);
        EXPECT_TRUE(Dlg().Stopped());
        EXPECT_EQ(FileBytes(first), firstBytes);
        // The question before replacing the file, and what the stop left.
        EXPECT_EQ(Messages,
                  (QStringList{QStringLiteral("Файл first.xls уже существует. Заменить его?"),
                               QStringLiteral("Прервано пользователем: сохранение книги; файл "
                                              "«first.xls» не записан;")}));
        EXPECT_EQ(Kinds.back(), mdkInformation);
        EXPECT_TRUE(Dlg().isVisible());
        EXPECT_FALSE(Dlg().StopButton()->isVisible());
    }
    EXPECT_TRUE(stopShown);
    // Only the two saved files remain, hidden files included, so no stopped save left anything
    // behind.
    EXPECT_EQ(QDir(FFiles.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"first.xls", "second.xls"}));
    // Not stopped, both go through.
    OpenThrough(second);
    EXPECT_FALSE(Dlg().Stopped());
    EXPECT_EQ(Book().Sheet(0).CellText(0, 1), QStringLiteral("К176ИЕ2"));
}
