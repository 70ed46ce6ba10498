// Export of a list to a file: the preview built from a list's columns and rows, the web page
// written from it (compared byte for byte), the workbook read back by our reader and by an
// independent one (python3-xlrd), the save command with its file dialog, replace question and
// failures, and the export data taken from a list's model and header.

#include "shell/frmExportDataToFile.h"

#include "core/KVSortCompare.h"
#include "platform/sys/Win1251.h"
#include "shell/KVFileDialog.h"
#include "shell/KVStoppableLoad.h"
#include "shell/frmHelp.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"
#include "tests/support/TestComponents.h"
#include "tests/support/TestUserInterface.h"
#include "tests/support/XlrdSheet.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A list with Cyrillic, numeric, empty and markup texts, a column without a caption and a
// hidden column, a character that Windows-1251 lacks and one outside the basic plane.
TKVExportData SampleData() {
    TKVExportData data;
    data.Columns = {{"Наименование", 120}, {"Кол-во", 80}, {"", 60}, {"Примечание", 0}};
    data.Items = {{"К155ЛА3", "12,5", "", "4 элемента <И-НЕ>"},
                  {"R&D \"тест\"", "100", "ё", ""},
                  {"", "-3", "Ω 😀", "x"}};
    data.DataSetName = "Резисторы & <конденсаторы>";
    return data;
}

// The page up to the table's rows, with %1 for the title.
const char kPageHead[] = R"(<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"
"http://www.w3.org/TR/html4/loose.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1251">
<title>%1</title>
<style type="text/css">
body {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #000000;
text-decoration: none;
margin: 0px;
background-color: #FFFFFF;}
table {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #000000;
text-decoration: none;}
td {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #000000;
text-decoration: none;}
th {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #000000;
text-decoration: none;}
.table_head {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: bold;
font-variant: normal;
text-transform: none;
color: #000000;
text-decoration: none;
background-color: #CCCCCC;
border-top-width: 1px;
border-right-width: 1px;
border-bottom-width: 1px;
border-left-width: 1px;
border-top-style: solid;
border-right-style: solid;
border-bottom-style: solid;
border-left-style: solid;
border-top-color: #FFFFFF;
border-right-color: #666666;
border-bottom-color: #666666;
border-left-color: #FFFFFF;}
.table_item {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #000000;
text-decoration: none;
border-right-width: 1px;
border-bottom-width: 1px;
border-top-style: none;
border-right-style: solid;
border-bottom-style: solid;
border-left-style: none;
border-right-color: #CCCCCC;
border-bottom-color: #CCCCCC;}
a:link {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #0033CC;
text-decoration: none;}
a:visited {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #993366;
text-decoration: none;}
a:hover {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #0033CC;
text-decoration: underline;}
a:active {
font-family: Verdana, Arial, Helvetica, sans-serif;
font-size: 8pt;
font-style: normal;
line-height: normal;
font-weight: normal;
font-variant: normal;
text-transform: none;
color: #0033CC;
text-decoration: underline;}
</style>
</head>
<body>
<table border="0" cellpadding="2" cellspacing="0">

)";

const char kPageFoot[] = R"(</table>
<p>Справочные данные экспортированы из программы <a href="https://korvant.example/" target="_blank">Корвант</a>.<br />
Больше справочной информации Вы можете найти на сайте.</p>
</body>
</html>
)";

const char kSampleTable[] = R"(<tr>
<td width="120" class="table_head">Наименование</td>
<td width="80" class="table_head">Кол-во</td>
<td width="60" class="table_head"></td>
<td width="0" class="table_head">Примечание</td>
</tr>
<tr>
<td class="table_item">К155ЛА3</td>
<td class="table_item">12,5</td>
<td class="table_item">&nbsp;</td>
<td class="table_item">4 элемента &lt;И-НЕ&gt;</td>
</tr>
<tr>
<td class="table_item">R&amp;D &quot;тест&quot;</td>
<td class="table_item">100</td>
<td class="table_item">ё</td>
<td class="table_item">&nbsp;</td>
</tr>
<tr>
<td class="table_item">&nbsp;</td>
<td class="table_item">-3</td>
<td class="table_item">&#937; &#128512;</td>
<td class="table_item">x</td>
</tr>
)";

// The bytes of a page: Windows-1251 with CR LF line ends.
QByteArray PageBytes(const QString& ATitle, const QString& ATable) {
    QString page = QString::fromUtf8(kPageHead).arg(ATitle) + ATable + QString::fromUtf8(kPageFoot);
    page.replace(u'\n', QStringLiteral("\r\n"));
    return ToWin1251(page);
}

QByteArray ReadFile(const QString& AFileName) {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& AFileName, const QByteArray& AData) {
    QFile file(AFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AData);
}

// Every text cell of the first sheet as xlrd reads it: "column,row" -> [text, bold]; a cell
// of another type is reported by its type number.
const char kXlrdCells[] = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
cells = {}
for r in range(sh.nrows):
    for c in range(sh.row_len(r)):
        cell = sh.cell(r, c)
        if cell.ctype == xlrd.XL_CELL_TEXT:
            font = book.font_list[book.xf_list[cell.xf_index].font_index]
            cells["%d,%d" % (c, r)] = [cell.value, font.weight >= 700]
        elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
            cells["%d,%d" % (c, r)] = ["type %d" % cell.ctype, False]
print(json.dumps(cells))
)PY";

QJsonObject XlrdCells(const QString& AFileName) {
    return PythonJson(kXlrdCells, {AFileName});
}

class ExportDataToFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FForm.LoadDataFromTable(SampleData().Columns, SampleData().Items);
        FForm.SetDataSetName(SampleData().DataSetName);
    }

    QString Path(const QString& AName) const { return FDir.filePath(AName); }

    // Runs the save command with the file dialog answered by AFileName and AFilterIndex
    // (an empty name cancels it) and message boxes by AAnswer; returns the boxes shown.
    std::vector<TMessageDlgRequest> Save(const QString& AFileName, int AFilterIndex,
                                         int AAnswer = mrYes) {
        std::vector<TMessageDlgRequest> boxes;
        TKVFileDialogResponderScope files([&](const TKVFileDialogRequest& ARequest) {
            FFileRequests.push_back(ARequest);
            return TKVFileDialogAnswer{!AFileName.isEmpty(), AFileName, AFilterIndex};
        });
        TMessageDlgResponderScope messages([&](const TMessageDlgRequest& ARequest) {
            boxes.push_back(ARequest);
            return AAnswer;
        });
        FForm.Save_ToolButtonClick();
        return boxes;
    }

    QTemporaryDir FDir;
    TTestUserInterface FUI;
    TfrmExportDataToFile FForm;
    std::vector<TKVFileDialogRequest> FFileRequests;
};

TEST_F(ExportDataToFileTest, PreviewHoldsHeaderRowsStylesAndWidths) {
    EXPECT_EQ(FForm.ColumnsCount(), 4);
    EXPECT_EQ(FForm.ItemsCount(), 3);
    const TXlsSheet& sheet = FForm.Sheet();
    ASSERT_EQ(sheet.ColumnCount(), 4);
    ASSERT_EQ(sheet.RowCount(), 4);
    const TKVExportData data = SampleData();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(sheet.CellText(c, 0), data.Columns[size_t(c)].Caption);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(sheet.CellText(c, r + 1), data.Items[size_t(r)].at(c));
            EXPECT_NE(sheet.Cell(c, r + 1).Kind(), xckNumber); // "12,5" and "100" stay texts
        }
    }

    TXlsCellStyle header;
    header.FFontStyle = xfsBold;
    header.FHorzAlign = xhaLeft;
    header.FVertAlign = xvaCenter;
    header.FBackground = 14;
    header.FBorderColor = 0;
    TXlsCellStyle caption;
    caption.FHorzAlign = xhaLeft;
    caption.FVertAlign = xvaCenter;
    caption.FBackground = 1;
    EXPECT_EQ(sheet.CellStyle(2, 0), header);  // a header cell without a caption is styled too
    EXPECT_EQ(sheet.CellStyle(0, 3), caption); // a row's empty caption cell too
    EXPECT_EQ(sheet.CellStyle(1, 2), TXlsCellStyle());

    const int widths[] = {120, 80, 60, 0};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(sheet.ColumnWidth(c), widths[c]) << c;

    // The grid shows the sheet: its cells, widths, the hidden column, bold header cells.
    TExportSpreadSheet* grid = FForm.SpreadSheet();
    ASSERT_EQ(grid->objectName(), "ExportDataToFile_SpreadSheet");
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->columnCount(), 4);
    EXPECT_EQ(grid->model()->index(1, 0).data().toString(), "К155ЛА3");
    EXPECT_TRUE(grid->model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(grid->columnWidth(0), 120);
    EXPECT_EQ(grid->columnWidth(1), 80);
    EXPECT_TRUE(grid->isColumnHidden(3));

    // The fixed parts of the window.
    auto* selCol = FForm.findChild<QToolButton*>("SelCol_ToolButton");
    ASSERT_NE(selCol, nullptr);
    EXPECT_FALSE(selCol->isEnabled());
    auto* save = FForm.findChild<QToolButton*>("Save_ToolButton");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Сохранить");
    EXPECT_EQ(FForm.windowTitle(), "Экспорт данных в файл");
}

TEST_F(ExportDataToFileTest, PageIsWrittenByteForByteWithEscapes) {
    FForm.ExportTableDataToHTML(Path("page.html"));
    EXPECT_EQ(ReadFile(Path("page.html")),
              PageBytes("Резисторы &amp; &lt;конденсаторы&gt;", QString::fromUtf8(kSampleTable)));
}

TEST_F(ExportDataToFileTest, EmptyListsGiveHeaderOnlyOrOneEmptyRow) {
    // Columns without rows: the header row alone.
    TfrmExportDataToFile headerOnly;
    headerOnly.LoadDataFromTable({{"А", 50}, {"Б", 70}}, {});
    EXPECT_EQ(headerOnly.Sheet().RowCount(), 1);
    headerOnly.ExportTableDataToHTML(Path("header.html"));
    EXPECT_EQ(ReadFile(Path("header.html")),
              PageBytes("", "<tr>\n<td width=\"50\" class=\"table_head\">А</td>\n"
                            "<td width=\"70\" class=\"table_head\">Б</td>\n</tr>\n"));

    // Neither columns nor rows: an empty preview and one empty table row.
    TfrmExportDataToFile nothing;
    nothing.LoadDataFromTable({}, {});
    EXPECT_EQ(nothing.Sheet().RowCount(), 0);
    EXPECT_EQ(nothing.SpreadSheet()->model()->rowCount(), 0);
    nothing.ExportTableDataToHTML(Path("empty.html"));
    EXPECT_EQ(ReadFile(Path("empty.html")), PageBytes("", "<tr>\n</tr>\n"));
}

TEST_F(ExportDataToFileTest, EditsInThePreviewReachThePage) {
    FForm.show();
    TExportSpreadSheet* grid = FForm.SpreadSheet();
    QAbstractItemModel* model = grid->model();
    ASSERT_TRUE(model->setData(model->index(0, 0), "Имя", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(1, 1), "", Qt::EditRole));
    grid->setColumnWidth(0, 150);
    // An edit still open in its editor when the user saves counts too.
    grid->setCurrentIndex(model->index(2, 2));
    grid->edit(model->index(2, 2));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(model->index(2, 2)));
    ASSERT_NE(editor, nullptr);
    editor->setText("Изменено");

    ASSERT_TRUE(Save(Path("edited.html"), 1).empty());
    QString table = QString::fromUtf8(kSampleTable);
    table.replace("<td width=\"120\" class=\"table_head\">Наименование",
                  "<td width=\"150\" class=\"table_head\">Имя");
    table.replace("<td class=\"table_item\">12,5", "<td class=\"table_item\">&nbsp;");
    table.replace("<td class=\"table_item\">ё", "<td class=\"table_item\">Изменено");
    EXPECT_EQ(ReadFile(Path("edited.html")),
              PageBytes("Резисторы &amp; &lt;конденсаторы&gt;", table));
    EXPECT_EQ(FForm.Sheet().ColumnWidth(0), 150);
}

TEST_F(ExportDataToFileTest, WorkbookReadsBackWithBothReaders) {
    // A name without extension, the workbook chosen: ".xls" is added, nothing is asked.
    ASSERT_TRUE(Save(Path("список"), 0).empty());
    ASSERT_EQ(FFileRequests.size(), 1u);
    EXPECT_EQ(FFileRequests[0].Kind, fdkSave);
    EXPECT_EQ(FFileRequests[0].Caption, "Экспортировать данные в файл");
    EXPECT_EQ(FFileRequests[0].Filter, "Книга MS Excel 97-2003 (*.xls);;Веб-страница (*.html)");
    const QString fileName = Path("список.xls");
    ASSERT_TRUE(QFile::exists(fileName));
    EXPECT_TRUE(FUI.Errors.empty());

    TXlsWorkbook book;
    book.LoadFromFile(fileName);
    ASSERT_EQ(book.SheetCount(), 1);
    const TXlsSheet& got = book.Sheet(0);
    const TXlsSheet& preview = FForm.Sheet();
    int texts = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            EXPECT_EQ(got.CellText(c, r), preview.CellText(c, r));
            EXPECT_EQ(got.CellStyle(c, r), preview.CellStyle(c, r));
            texts += preview.CellText(c, r).isEmpty() ? 0 : 1;
        }
    }
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(got.ColumnWidth(c), preview.ColumnWidth(c)) << c;

    const QJsonObject cells = XlrdCells(fileName);
    EXPECT_EQ(cells.size(), texts);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QString text = preview.CellText(c, r);
            if (text.isEmpty())
                continue;
            const QJsonArray cell = cells[QStringLiteral("%1,%2").arg(c).arg(r)].toArray();
            EXPECT_EQ(cell.at(0).toString(), text) << c << "," << r;
            EXPECT_EQ(cell.at(1).toBool(), r == 0) << c << "," << r;
        }
    }
}

TEST_F(ExportDataToFileTest, SaveAddsExtensionAndAsksBeforeReplacing) {
    // The web page chosen for a name without extension.
    ASSERT_TRUE(Save(Path("page"), 1).empty());
    const QString fileName = Path("page.html");
    const QByteArray page =
        PageBytes("Резисторы &amp; &lt;конденсаторы&gt;", QString::fromUtf8(kSampleTable));
    EXPECT_EQ(ReadFile(fileName), page);

    // The question names the completed file; No (or a closed box) writes nothing.
    for (const int answer : {mrNo, mrCancel}) {
        WriteFile(fileName, "old");
        const std::vector<TMessageDlgRequest> boxes = Save(Path("page"), 1, answer);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text,
                  QStringLiteral("Файл %1 уже существует. Заменить его?").arg(fileName));
        EXPECT_EQ(boxes[0].Kind, mdkWarning);
        EXPECT_EQ(boxes[0].Buttons, mdbYes | mdbNo);
        EXPECT_EQ(ReadFile(fileName), "old");
    }
    EXPECT_EQ(Save(Path("page"), 1, mrYes).size(), 1u);
    EXPECT_EQ(ReadFile(fileName), page);

    // A name with its own extension keeps it, whatever the type.
    ASSERT_TRUE(Save(Path("page.htm"), 1).empty());
    EXPECT_EQ(ReadFile(Path("page.htm")), page);

    // A cancelled dialog does nothing.
    const QStringList before = QDir(FDir.path()).entryList(QDir::Files);
    EXPECT_TRUE(Save(QString(), 0).empty());
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(FUI.Errors.empty());
}

// A save is a long job: Esc or the window's "Прервать" stops it, and the file is as it was (none
// when it was not there); after the replace question only an information box says so, and the
// window stays open.
TEST_F(ExportDataToFileTest, AStoppedSaveLeavesTheFileAsItWas) {
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    FForm.show();
    bool stopShown = false;
    const struct {
        const char* Name;
        int Type;
        bool Exists;
        bool ByEsc;
    } cases[] = {{"page, new", 1, false, true},
                 {"page over a file", 1, true, false},
                 {"workbook, new", 0, false, false},
                 {"workbook over a file", 0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString fileName = Path(c.Type == 1 ? "list.html" : "list.xls");
        QFile::remove(fileName);
        if (c.Exists)
            WriteFile(fileName, "old");
        const QStringList before = QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.ByEsc)
            QCoreApplication::postEvent(
                &FForm, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        else
            QMetaObject::invokeMethod(
                &FForm,
                [&] {
                    stopShown = FForm.StopButton()->isVisible();
                    ClickThroughWindow(FForm.StopButton());
                },
                Qt::QueuedConnection);
        const std::vector<TMessageDlgRequest> boxes = Save(fileName, c.Type);
        ASSERT_EQ(boxes.size(), c.Exists ? 2u : 1u);
        EXPECT_EQ(boxes.back().Text,
                  QStringLiteral("Прервано пользователем: экспорт списка; файл «%1» не записан;")
                      .arg(QFileInfo(fileName).fileName()));
        EXPECT_EQ(boxes.back().Kind, mdkInformation);
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), before);
        EXPECT_EQ(ReadFile(fileName), c.Exists ? QByteArray("old") : QByteArray());
        EXPECT_TRUE(FForm.isVisible());
        EXPECT_FALSE(FForm.StopButton()->isVisible());
        EXPECT_TRUE(FUI.Errors.empty());
    }
    EXPECT_TRUE(stopShown);
    // Not stopped, the save goes through.
    EXPECT_EQ(Save(Path("list.html"), 1).size(), 1u);
    EXPECT_TRUE(ReadFile(Path("list.html")).startsWith("<!DOCTYPE"));
}

// Filling the preview is a long job too: stopped, no window is shown, and an information box says
// so.
TEST(ExportDataToFileStop, AStoppedPreviewShowsNoWindow) {
    TKVStoppableLoad::SetPaintInterval(0);
    const auto interval = qScopeGuard([] { TKVStoppableLoad::SetPaintInterval(100); });
    QStandardItemModel model(0, 2);
    for (int i = 0; i < 5; ++i)
        model.appendRow({new QStandardItem(QStringLiteral("R%1").arg(i)), new QStandardItem()});
    bool shown = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&shown] {
        if (auto* window = qobject_cast<TfrmExportDataToFile*>(QApplication::activeModalWidget())) {
            shown = true;
            window->reject();
        }
    });
    guard.start(10);
    std::vector<TMessageDlgRequest> boxes;
    TMessageDlgResponderScope messages([&boxes](const TMessageDlgRequest& ARequest) {
        boxes.push_back(ARequest);
        return int(mrOk);
    });
    const std::function<int()> shows[] = {
        [] { return ShowExportDataToFileDlg(SampleData()); },
        [&model] { return ShowExportDataToFileDlg(model, nullptr, QStringLiteral("Резисторы")); }};
    for (const auto& show : shows) {
        QMetaObject::invokeMethod(
            qApp, [] { TKVStoppableLoad::Current()->Stop(); }, Qt::QueuedConnection);
        boxes.clear();
        EXPECT_EQ(show(), QDialog::Rejected);
        EXPECT_FALSE(shown);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, QStringLiteral("Прервано пользователем: экспорт списка;"));
        EXPECT_EQ(boxes[0].Kind, mdkInformation);
    }
}

// The extension typed decides the format, whatever type the dialog was left at; another name
// gets the chosen type's extension. So no file holds one format under the other's name: read
// back, each file is what its name says.
TEST_F(ExportDataToFileTest, TypedExtensionDecidesTheFormat) {
    const QByteArray page =
        PageBytes("Резисторы &amp; &lt;конденсаторы&gt;", QString::fromUtf8(kSampleTable));
    ASSERT_TRUE(Save(Path("makers.html"), eftWorkbook).empty());
    EXPECT_EQ(ReadFile(Path("makers.html")), page);

    ASSERT_TRUE(Save(Path("MAKERS.XLS"), eftWebPage).empty());
    TXlsWorkbook book;
    book.LoadFromFile(Path("MAKERS.XLS"));
    ASSERT_EQ(book.SheetCount(), 1);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(book.Sheet(0).CellText(c, 1), FForm.Sheet().CellText(c, 1)) << c;

    ASSERT_TRUE(Save(Path("makers.v2"), eftWebPage).empty());
    EXPECT_EQ(ReadFile(Path("makers.v2.html")), page);

    QStringList files = QDir(FDir.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("MAKERS.XLS"), QStringLiteral("makers.html"),
                                  QStringLiteral("makers.v2.html")}));
    EXPECT_TRUE(FUI.Errors.empty());

    const struct {
        const char* Typed;
        TKVExportFileType Chosen;
        const char* Written;
        TKVExportFileType Type;
    } cases[] = {
        {"a.xls", eftWebPage, "a.xls", eftWorkbook},
        {"a.Htm", eftWorkbook, "a.Htm", eftWebPage},
        {"a", eftWorkbook, "a.xls", eftWorkbook},
        {"a", eftWebPage, "a.html", eftWebPage},
        {"a.b.txt", eftWorkbook, "a.b.txt.xls", eftWorkbook},
        {"dir.html/a", eftWorkbook, "dir.html/a.xls", eftWorkbook},
    };
    for (const auto& c : cases) {
        TKVExportFileType type = c.Chosen == eftWorkbook ? eftWebPage : eftWorkbook;
        EXPECT_EQ(ExportTargetFileName(QString::fromUtf8(c.Typed), c.Chosen, type),
                  QString::fromUtf8(c.Written));
        EXPECT_EQ(type, c.Type) << c.Typed;
    }
}

// The save dialog proposes the list's name and starts in the folder of the last file saved
// (the home folder before the first save and when that folder is gone).
TEST_F(ExportDataToFileTest, DialogProposesTheListsNameInTheFolderLastUsed) {
    TfrmExportDataToFile::SetSaveFolder(QString());
    FForm.SetFileName(QStringLiteral("Корпуса: SMD/THT"));
    Save(QString(), 0);
    ASSERT_EQ(FFileRequests.size(), 1u);
    EXPECT_EQ(FFileRequests[0].Folder, QDir::homePath());
    EXPECT_EQ(FFileRequests[0].FileName, QStringLiteral("Корпуса_ SMD_THT.xls"));
    EXPECT_EQ(FFileRequests[0].FilterIndex, 0);

    ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("out")));
    ASSERT_TRUE(Save(Path("out/list"), 1).empty());
    Save(QString(), 0);
    ASSERT_EQ(FFileRequests.size(), 3u);
    EXPECT_EQ(FFileRequests[2].Folder, Path("out"));

    ASSERT_TRUE(QDir(Path("out")).removeRecursively());
    Save(QString(), 0);
    ASSERT_EQ(FFileRequests.size(), 4u);
    EXPECT_EQ(FFileRequests[3].Folder, QDir::homePath());

    // No name to propose: none is.
    FForm.SetFileName(QStringLiteral(" .. "));
    Save(QString(), 0);
    EXPECT_EQ(FFileRequests.back().FileName, QString());
    TfrmExportDataToFile::SetSaveFolder(QString());
}

// A target that cannot be written gives an error report naming it and leaves nothing under
// its name (and no temporary file beside it).
TEST_F(ExportDataToFileTest, UnwritableTargetLeavesNothing) {
    WriteFile(Path("plain-file"), "x");
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.html"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.xls"));
    ASSERT_TRUE(QDir(FDir.path()).mkdir("locked"));
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const bool root = geteuid() == 0; // permissions do not stop root

    struct TCase {
        const char* Name;
        int FilterIndex;
        QString Target;
        bool Refused; // refused before anything is written, in a message box
    };
    std::vector<TCase> cases;
    for (const auto& [filter, ext] :
         {std::pair{0, QStringLiteral(".xls")}, std::pair{1, QStringLiteral(".html")}}) {
        cases.push_back({"folder gone", filter, Path("gone/list") + ext, false});
        cases.push_back({"parent is a file", filter, Path("plain-file/list") + ext, false});
        cases.push_back({"target is a folder", filter, Path("folder") + ext, true});
        if (!root)
            cases.push_back({"no permission", filter, Path("locked/list") + ext, false});
    }
    const QStringList before = QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Name << " " << c.Target.toStdString());
        FUI.Clear();
        const std::vector<TMessageDlgRequest> boxes = Save(c.Target, c.FilterIndex, mrYes);
        if (c.Refused) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].Text, QStringLiteral("Файл %1 нельзя записать: это папка, а не "
                                                    "файл. Выберите другое имя файла.")
                                         .arg(c.Target));
            EXPECT_EQ(boxes[0].Kind, mdkError);
            EXPECT_TRUE(FUI.Errors.empty());
            EXPECT_TRUE(QDir(c.Target).isEmpty());
            continue;
        }
        ASSERT_EQ(FUI.Errors.size(), 1u);
        EXPECT_EQ(FUI.Errors[0].Caption, QStringLiteral("Ошибка"));
        EXPECT_TRUE(FUI.Errors[0].Text.contains(QDir::toNativeSeparators(c.Target)))
            << FUI.Errors[0].Text.toStdString();
        EXPECT_FALSE(QFileInfo(c.Target).isFile());
        EXPECT_EQ(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        EXPECT_TRUE(QDir(Path("folder.html")).isEmpty());
        EXPECT_TRUE(QDir(Path("locked")).isEmpty());
    }
    QFile::setPermissions(Path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(ExportDataToFileTest, EscClosesAndF1OpensHelp) {
    FForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&FForm));
    auto* help = FForm.findChild<QAction*>("pmiHelpContext");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    help->trigger();
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_EQ(HelpWindow()->CurrentTopic(), "ExportDataToFile");
    HelpWindow()->close();

    FForm.activateWindow();
    FForm.SpreadSheet()->setFocus();
    QTest::keyClick(FForm.SpreadSheet(), Qt::Key_Escape);
    EXPECT_FALSE(FForm.isVisible());
    EXPECT_EQ(FForm.result(), QDialog::Rejected);
}

TEST(ExportDataToFileNumbers, NumericColumnsAreNumberCellsAndThePageKeepsTheListsTexts) {
    QTemporaryDir dir;
    TfrmExportDataToFile form;
    form.LoadDataFromTable(
        {{"Наименование", 100}, {"Кол-во", 60, true}, {"Цена", 60, true}},
        {{"0805", "10", "9,50"}, {"C1", "~12", "1E-6"}, {"R1", "", "нет"}, {"12", "3", "2,5"}});
    const QString workbook = dir.filePath("list.xls");
    form.Workbook().SaveToFile(workbook);
    const TXlrdSheet sheet = XlrdFirstSheet(workbook);
    const struct {
        int Column;
        int Row;
        const char* Kind;
        const char* Text;
        double Number;
    } cells[] = {{1, 0, "text", "Кол-во", 0}, {0, 1, "text", "0805", 0}, {1, 1, "number", "", 10},
                 {2, 1, "number", "", 9.5},   {1, 2, "text", "~12", 0},  {2, 2, "number", "", 1e-6},
                 {1, 3, "", "", 0},           {2, 3, "text", "нет", 0},  {0, 4, "text", "12", 0}};
    for (const auto& c : cells) {
        const TXlrdCell cell = sheet.Cell(c.Column, c.Row);
        EXPECT_EQ(cell.Kind, c.Kind) << c.Column << ',' << c.Row;
        EXPECT_EQ(cell.Text, c.Text) << c.Column << ',' << c.Row;
        EXPECT_EQ(cell.Number, c.Number) << c.Column << ',' << c.Row;
    }
    EXPECT_EQ(sheet.ColumnSum(1), 13);
    EXPECT_DOUBLE_EQ(sheet.ColumnSum(2), 12.000001);

    // The preview shows numbers as the program does; the page keeps a list's own text while
    // its cell holds that number, and shows an edited number as the preview does.
    QAbstractItemModel* model = form.SpreadSheet()->model();
    EXPECT_EQ(model->index(1, 2).data().toString(), "9,5");
    ASSERT_TRUE(model->setData(model->index(4, 2), "2,75", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(2, 1), "5", Qt::EditRole));
    EXPECT_EQ(form.Sheet().Cell(1, 2).Kind(), xckNumber);
    const QString page = dir.filePath("list.html");
    form.ExportTableDataToHTML(page);
    const QString html = FromWin1251(ReadFile(page));
    for (const char* text : {">9,50<", ">1E-6<", ">нет<", ">2,75<", ">5<", ">0805<"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
}

TEST(ExportDataToFileDates, DateColumnsAreDateCellsAndThePageKeepsTheListsTexts) {
    QTemporaryDir dir;
    TfrmExportDataToFile form;
    form.LoadDataFromTable(
        {{"Заметка", 100}, {"Дата", 80, false, true}, {"Ревизия", 120, false, true}},
        {{"a", "15.10.2023", "15.10.2023 14:05"},
         {"b", "30.09.2023", "30.09.2023 08:30:15"},
         {"c", "", "нет"},
         {"15.10.2023", "01.01.1899", "1"}});
    const QString workbook = dir.filePath("list.xls");
    form.Workbook().SaveToFile(workbook);
    const TXlrdSheet sheet = XlrdFirstSheet(workbook);
    const QDateTime none;
    const struct {
        int Column;
        int Row;
        const char* Kind;
        QDateTime Date;
        const char* Text;
    } cells[] = {
        {1, 0, "text", none, "Дата"},
        {1, 1, "date", QDate(2023, 10, 15).startOfDay(), ""},
        {2, 1, "date", QDateTime(QDate(2023, 10, 15), QTime(14, 5)), ""},
        {1, 2, "date", QDate(2023, 9, 30).startOfDay(), ""},
        {2, 2, "date", QDateTime(QDate(2023, 9, 30), QTime(8, 30, 15)), ""},
        {1, 3, "", none, ""},
        {2, 3, "text", none, "нет"},
        // A text column keeps a date as text; a day the format cannot hold stays text.
        {0, 4, "text", none, "15.10.2023"},
        {1, 4, "text", none, "01.01.1899"},
    };
    for (const auto& c : cells) {
        const TXlrdCell cell = sheet.Cell(c.Column, c.Row);
        EXPECT_EQ(cell.Kind, c.Kind) << c.Column << ',' << c.Row;
        EXPECT_EQ(cell.Date, c.Date) << c.Column << ',' << c.Row;
        EXPECT_EQ(cell.Text, QString::fromUtf8(c.Text)) << c.Column << ',' << c.Row;
    }
    // Dates compare as days: the later day is the larger number whatever its day of the month.
    EXPECT_GT(sheet.Cell(2, 1).Number, sheet.Cell(2, 2).Number);

    // A date typed into the preview becomes a date cell; the page keeps a list's own text while
    // its cell holds that date, and shows an edited date as the preview does.
    QAbstractItemModel* model = form.SpreadSheet()->model();
    ASSERT_TRUE(model->setData(model->index(4, 2), "01.11.2023 10:00", Qt::EditRole));
    EXPECT_EQ(form.Sheet().Cell(2, 4).Kind(), xckDate);
    EXPECT_EQ(form.Sheet().Cell(2, 4).DateParts(), xdpDateTime);
    const QString page = dir.filePath("list.html");
    form.ExportTableDataToHTML(page);
    const QString html = FromWin1251(ReadFile(page));
    for (const char* text : {">15.10.2023 14:05<", ">30.09.2023<", ">30.09.2023 08:30:15<",
                             ">01.11.2023 10:00:00<", ">нет<"})
        EXPECT_TRUE(html.contains(QString::fromUtf8(text))) << text;
}

// The preview shows a long text from its start and whole: its row as high as the text wrapped
// at the column's width, its cells from the top, rows fitted as they come into view; a bold
// caption wider than the list's column widens the column, in the sheet too.
TEST(ExportDataToFilePreview, LongTextsWrapInRowsAsHighAsTheyNeedAndCaptionsShowWhole) {
    const QString longText = QStringLiteral(
        "Сдвоенный операционный усилитель общего применения с однополярным питанием от 3 до 32 "
        "вольт и входами, работающими от нуля");
    std::vector<QStringList> items = {{"LM358P", longText, "1"}, {"NE555", "таймер", ""}};
    for (int i = 0; i < 200; ++i)
        items.push_back({QStringLiteral("R%1").arg(i), longText, ""});
    TfrmExportDataToFile form;
    form.LoadDataFromTable({{"Наименование", 120}, {"Примечание", 90}, {"Зарезервировано", 40}},
                           items);
    form.resize(800, 400);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TExportSpreadSheet* grid = form.SpreadSheet();

    // The caption's text and margins, and the grid line.
    const int caption = grid->sizeHintForIndex(grid->model()->index(0, 2)).width() + 1;
    EXPECT_GT(caption, 40);
    EXPECT_EQ(grid->columnWidth(2), caption);
    EXPECT_EQ(form.Sheet().ColumnWidth(2), caption);
    EXPECT_EQ(form.Sheet().ColumnWidth(0), 120);

    // The long text needs many lines of its 90 pixels; a row of short texts keeps its height.
    const int line = grid->fontMetrics().height();
    EXPECT_GE(grid->rowHeight(1), 5 * line);
    EXPECT_GE(grid->rowHeight(1), static_cast<const QAbstractItemView*>(grid)->sizeHintForRow(1));
    EXPECT_EQ(grid->rowHeight(2), grid->verticalHeader()->defaultSectionSize());
    // A row far below waits until it is scrolled into view.
    EXPECT_EQ(grid->rowHeight(180), grid->verticalHeader()->defaultSectionSize());
    grid->scrollTo(grid->model()->index(180, 1), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();
    EXPECT_GE(grid->rowHeight(180), 5 * line);
    grid->scrollToTop();
    QCoreApplication::processEvents();

    // "LM358P" is drawn at the top of its tall cell: no ink in the lower half.
    const QRect cell = grid->visualRect(grid->model()->index(1, 0));
    const QImage image = grid->viewport()->grab().toImage();
    int inkBottom = -1;
    for (int y = cell.top() + 1; y < cell.bottom(); ++y)
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                inkBottom = y;
    ASSERT_GE(inkBottom, 0);
    EXPECT_LT(inkBottom, cell.top() + cell.height() / 2);
}

TEST(ExportDataFromModelTest, TakesColumnsAsShownAndEveryRow) {
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({"Имя", "Тип", "Кол-во"});
    const auto row = [](const QStringList& ATexts) {
        QList<QStandardItem*> items;
        for (const QString& text : ATexts)
            items << new QStandardItem(text);
        return items;
    };
    model.appendRow(row({"R1", "резистор", "10"}));
    model.appendRow(row({"C1", "", "5"}));
    model.item(1)->appendRow(row({"C1.1", "конденсатор", "1"}));
    model.appendRow(row({"VD1", "диод", ""}));

    QTreeView view;
    view.setModel(&model);
    view.header()->resizeSection(0, 111);
    view.header()->resizeSection(1, 77);
    view.header()->resizeSection(2, 55);
    view.header()->moveSection(2, 0); // the count column shown first
    view.header()->hideSection(1);

    const TKVExportData data = ExportDataFromModel(model, view.header(), "Набор");
    EXPECT_EQ(data.DataSetName, "Набор");
    ASSERT_EQ(data.Columns.size(), 3u);
    EXPECT_EQ(data.Columns[0].Caption, "Кол-во");
    EXPECT_EQ(data.Columns[0].Width, 55);
    EXPECT_EQ(data.Columns[1].Caption, "Имя");
    EXPECT_EQ(data.Columns[1].Width, 111);
    EXPECT_EQ(data.Columns[2].Caption, "Тип");
    EXPECT_EQ(data.Columns[2].Width, 0);
    const std::vector<QStringList> expected = {{"10", "R1", "резистор"},
                                               {"5", "C1", ""},
                                               {"1", "C1.1", "конденсатор"},
                                               {"", "VD1", "диод"}};
    EXPECT_EQ(data.Items, expected);

    // The kinds the model gives its columns: only the count column holds numbers.
    EXPECT_FALSE(data.Columns[0].Numeric);
    model.setHeaderData(2, Qt::Horizontal, int(lckFloat), KVColumnKindRole);
    model.setHeaderData(1, Qt::Horizontal, int(lckDate), KVColumnKindRole);
    const TKVExportData kinds = ExportDataFromModel(model, view.header(), QString());
    EXPECT_TRUE(kinds.Columns[0].Numeric);
    EXPECT_FALSE(kinds.Columns[1].Numeric);
    EXPECT_FALSE(kinds.Columns[2].Numeric);
    EXPECT_FALSE(kinds.Columns[0].Date);
    EXPECT_FALSE(kinds.Columns[1].Date);
    EXPECT_TRUE(kinds.Columns[2].Date);
    model.setHeaderData(1, Qt::Horizontal, int(lckDateTime), KVColumnKindRole);
    EXPECT_TRUE(ExportDataFromModel(model, view.header(), QString()).Columns[2].Date);

    // Without a header: model order, default widths.
    const TKVExportData plain = ExportDataFromModel(model, nullptr, QString());
    ASSERT_EQ(plain.Columns.size(), 3u);
    EXPECT_EQ(plain.Columns[0].Caption, "Имя");
    EXPECT_EQ(plain.Columns[0].Width, TXlsSheet::DefaultColumnWidth);
    EXPECT_EQ(plain.Items[0], QStringList({"R1", "резистор", "10"}));
}

} // namespace
