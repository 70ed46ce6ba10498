/*
 * Copies a list's columns and rows into a one-sheet spreadsheet preview and saves that preview as
 * an .xls workbook or as a Windows-1251 HTML page. The list comes either as ready TKVExportData or
 * from a model via ExportDataFromModel. ShowExportWindow builds the dialog, fills it through
 * LoadDataFromTable inside a stoppable long job, and then runs it modally. Save_ToolButtonClick
 * settles the target name and type with ExportTargetFileName and writes through
 * Workbook().SaveToFile or ExportTableDataToHTML; the latter writes through THtmlWriter and reads
 * FColumnsCount, FItemsCount and FItems, so it depends on a completed load. The folder of the last
 * successful save is shared by every window through gSaveFolder.
 */
#include "shell/frmExportDataToFile.h"

#include "core/KVSortCompare.h"
#include "core/KVTypedValue.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/sys/UserFile.h"
#include "platform/sys/Win1251.h"
#include "resources/KVResources.h"
#include "shell/KVFileDialog.h"
#include "shell/KVLongJob.h"
#include "shell/KVShellUserInterface.h"
#include "shell/KVStoppableLoad.h"
#include "shell/KVWidgets.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

const QString TfrmExportDataToFile::SiteUrl = QStringLiteral("https://korvant.example/");

namespace {

// The rows between two moves of the main window's progress display.
constexpr int kProgressStep = 100;

// The main window's progress display while the object lives.
class TProgressDisplay {
public:
    // Showing on construction and hiding in the destructor keeps the progress display from staying
    // up when a stop or a write failure throws out of the job. Each member does nothing while
    // frmMain is null.
    TProgressDisplay() {
        if (frmMain)
            frmMain->ShowProgress();
    }
    ~TProgressDisplay() {
        if (frmMain)
            frmMain->HideProgress();
    }
    TProgressDisplay(const TProgressDisplay&) = delete;
    TProgressDisplay& operator=(const TProgressDisplay&) = delete;

    // Restarts the range at 0..AMax with the position at 0; LoadDataFromTable calls it twice, once
    // for the columns and once for the rows.
    void Init(int AMax, TProgressInfoType AKind) {
        if (frmMain)
            frmMain->InitProgress(0, AMax, 0, AKind);
    }
    void Change(int APos) {
        if (frmMain)
            frmMain->ChangeProgress(APos);
    }
};

// Styles of the preview: the header row and the rows' first column.
TXlsCellStyle HeaderCellStyle() {
    TXlsCellStyle style;
    style.FFontStyle = xfsBold;
    style.FHorzAlign = xhaLeft;
    style.FVertAlign = xvaCenter;
    style.FBackground = 14;
    style.FBorderColor = 0;
    return style;
}

TXlsCellStyle CaptionCellStyle() {
    TXlsCellStyle style;
    style.FHorzAlign = xhaLeft;
    style.FVertAlign = xvaCenter;
    style.FBackground = 1;
    return style;
}

// A text as page content: the markup characters & < > " as entities, and every character that
// the page's code page (Windows-1251) lacks as a numeric character reference, so that any name
// reaches the page intact and none can change its markup.
QString HtmlText(const QString& AText) {
    // The first pass only decides whether any character needs changing. TryToWin1251 is attempted
    // below only when some character is at or above 0x80.
    bool markup = false;
    bool ascii = true;
    for (const QChar c : AText) {
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"')
            markup = true;
        else if (c.unicode() >= 0x80)
            ascii = false;
    }
    QByteArray encoded;
    const bool representable = ascii || TryToWin1251(AText, encoded);
    // Plain ASCII, or Windows-1251 text without markup characters, comes back unchanged and is not
    // copied.
    if (!markup && representable)
        return AText;

    QString result;
    result.reserve(AText.size() + 16);
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            continue;
        case u'<':
            result += QStringLiteral("&lt;");
            continue;
        case u'>':
            result += QStringLiteral("&gt;");
            continue;
        case u'"':
            result += QStringLiteral("&quot;");
            continue;
        default:
            break;
        }
        // When the whole text encodes, only the four markup characters were replaced above.
        // Otherwise each non-ASCII character is tested on its own.
        if (representable || c.unicode() < 0x80) {
            result += c;
            continue;
        }
        char32_t codePoint = c.unicode();
        qsizetype length = 1;
        // A valid surrogate pair becomes one reference to the whole code point. For example, the
        // pair D83D DE00 gives U+1F600, written as "&#128512;".
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, AText.at(i + 1));
            length = 2;
        } else if (c.isSurrogate()) {
            // A lone surrogate is written as "&#65533;".
            codePoint = 0xFFFD; // half of a pair: not a character
        }
        QByteArray single;
        // A single character that Windows-1251 holds, such as a Cyrillic letter, stays literal.
        // One it lacks becomes a reference: "中" (U+4E2D) is written as "&#20013;".
        if (length == 1 && codePoint == c.unicode() && TryToWin1251(QString(c), single))
            result += c;
        else
            result += QStringLiteral("&#%1;").arg(static_cast<quint32>(codePoint));
        // Skips the low surrogate already consumed with its pair.
        i += length - 1;
    }
    return result;
}

// The seven font declarations of the page's style rules, bold or normal.
QStringList FontDeclarations(bool ABold) {
    return {QStringLiteral("font-family: Verdana, Arial, Helvetica, sans-serif;"),
            QStringLiteral("font-size: 8pt;"),
            QStringLiteral("font-style: normal;"),
            QStringLiteral("line-height: normal;"),
            ABold ? QStringLiteral("font-weight: bold;") : QStringLiteral("font-weight: normal;"),
            QStringLiteral("font-variant: normal;"),
            QStringLiteral("text-transform: none;")};
}

// The head of the page up to and with the empty line after the table's start.
QStringList HtmlHead(const QString& ATitle) {
    QStringList lines = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\""),
        QStringLiteral("\"http://www.w3.org/TR/html4/loose.dtd\">"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral(
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"),
        QStringLiteral("<title>") + HtmlText(ATitle) + QStringLiteral("</title>"),
        QStringLiteral("<style type=\"text/css\">")};

    // Emits the selector line, then one line per declaration, and appends the closing brace to the
    // last line. Every list passed here is non-empty, so the brace ends a declaration line.
    const auto rule = [&](const QString& ASelector, const QStringList& ADeclarations) {
        lines << ASelector;
        lines << ADeclarations;
        lines.last() += u'}';
    };
    const QStringList normal = FontDeclarations(false);
    const QStringList plainColour = {QStringLiteral("color: #000000;"),
                                     QStringLiteral("text-decoration: none;")};
    rule(QStringLiteral("body {"), normal + plainColour +
                                       QStringList{QStringLiteral("margin: 0px;"),
                                                   QStringLiteral("background-color: #FFFFFF;")});
    rule(QStringLiteral("table {"), normal + plainColour);
    rule(QStringLiteral("td {"), normal + plainColour);
    rule(QStringLiteral("th {"), normal + plainColour);
    rule(QStringLiteral(".table_head {"),
         FontDeclarations(true) + plainColour +
             QStringList{QStringLiteral("background-color: #CCCCCC;"),
                         QStringLiteral("border-top-width: 1px;"),
                         QStringLiteral("border-right-width: 1px;"),
                         QStringLiteral("border-bottom-width: 1px;"),
                         QStringLiteral("border-left-width: 1px;"),
                         QStringLiteral("border-top-style: solid;"),
                         QStringLiteral("border-right-style: solid;"),
                         QStringLiteral("border-bottom-style: solid;"),
                         QStringLiteral("border-left-style: solid;"),
                         QStringLiteral("border-top-color: #FFFFFF;"),
                         QStringLiteral("border-right-color: #666666;"),
                         QStringLiteral("border-bottom-color: #666666;"),
                         QStringLiteral("border-left-color: #FFFFFF;")});
    rule(QStringLiteral(".table_item {"),
         normal + plainColour +
             QStringList{QStringLiteral("border-right-width: 1px;"),
                         QStringLiteral("border-bottom-width: 1px;"),
                         QStringLiteral("border-top-style: none;"),
                         QStringLiteral("border-right-style: solid;"),
                         QStringLiteral("border-bottom-style: solid;"),
                         QStringLiteral("border-left-style: none;"),
                         QStringLiteral("border-right-color: #CCCCCC;"),
                         QStringLiteral("border-bottom-color: #CCCCCC;")});
    // Link rules carry the font declarations and a colour only. Hover and active add an underline.
    const auto link = [&](const QString& ASelector, const QString& AColour, bool AUnderline) {
        rule(ASelector,
             normal + QStringList{QStringLiteral("color: %1;").arg(AColour),
                                  AUnderline ? QStringLiteral("text-decoration: underline;")
                                             : QStringLiteral("text-decoration: none;")});
    };
    link(QStringLiteral("a:link {"), QStringLiteral("#0033CC"), false);
    link(QStringLiteral("a:visited {"), QStringLiteral("#993366"), false);
    link(QStringLiteral("a:hover {"), QStringLiteral("#0033CC"), true);
    link(QStringLiteral("a:active {"), QStringLiteral("#0033CC"), true);

    // The head ends with the table opened and an empty line. ExportTableDataToHTML writes the rows
    // and the closing tags after it.
    lines << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>")
          << QStringLiteral("<table border=\"0\" cellpadding=\"2\" cellspacing=\"0\">")
          << QString();
    return lines;
}

// Writes lines to a file that appears under its name only when complete.
class THtmlWriter {
public:
    explicit THtmlWriter(const QString& AFileName) : FFileName(AFileName) {
        // The file is opened inside Guard, so a file that cannot be created is reported as
        // EInOutError naming it. FFile is optional so that the writer can be emplaced inside that
        // try block.
        Guard([&] { FFile.emplace(AFileName); });
    }
    void Write(const QStringList& ALines) {
        // Each call ends its last line with CRLF, so successive calls join into whole lines.
        const QByteArray bytes =
            ToWin1251(ALines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        Guard([&] { FFile->Write(bytes); });
    }
    void Commit() {
        // Only after Commit does the written file take its name. An exception thrown earlier skips
        // this call.
        Guard([&] { FFile->Commit(); });
    }

private:
    // Runs AWork; a file that cannot be written is told as this window tells it.
    template <class TWork> void Guard(TWork&& AWork) {
        try {
            AWork();
        } catch (const EFileWriteError& e) {
            // Only EFileWriteError is translated, using the native-separator form of the name.
            // Other exceptions, EJobStopped among them, pass through unchanged.
            throw EInOutError(QObject::tr("Не удалось записать файл «%1»: %2")
                                  .arg(QDir::toNativeSeparators(FFileName), e.Details()));
        }
    }

    QString FFileName;
    std::optional<TSafeFileWriter> FFile;
};

} // namespace

// ---------------------------------------------------------------------------------------------

TKVExportData ExportDataFromModel(const QAbstractItemModel& AModel, const QHeaderView* AHeader,
                                  const QString& ADataSetName) {
    TKVExportData data;
    data.DataSetName = ADataSetName;

    const int columnCount = AModel.columnCount();
    // The header is used only when it has as many sections as the model has columns. Otherwise
    // columns follow model order and keep the default width.
    const bool useHeader = AHeader != nullptr && AHeader->count() == columnCount;
    std::vector<int> columns; // model columns in the order shown
    columns.reserve(static_cast<size_t>(columnCount));
    for (int visual = 0; visual < columnCount; ++visual) {
        // Maps each shown position to its model column. The columns vector records that mapping so
        // that every row's texts follow the shown order too.
        const int logical = useHeader ? AHeader->logicalIndex(visual) : visual;
        columns.push_back(logical);
        TKVExportColumn column;
        column.Caption = AModel.headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        const int kind = AModel.headerData(logical, Qt::Horizontal, KVColumnKindRole).toInt();
        column.Numeric = IsNumericColumnKind(kind);
        column.Date = IsDateColumnKind(kind);
        if (useHeader)
            column.Width = AHeader->isSectionHidden(logical) ? 0 : AHeader->sectionSize(logical);
        data.Columns.push_back(std::move(column));
    }

    // A std::function rather than a plain lambda, so the lambda can call itself for child rows.
    const std::function<void(const QModelIndex&)> addRows = [&](const QModelIndex& AParent) {
        const int rowCount = AModel.rowCount(AParent);
        for (int row = 0; row < rowCount; ++row) {
            QStringList texts;
            texts.reserve(columnCount);
            for (const int column : columns)
                texts << AModel.index(row, column, AParent).data(Qt::DisplayRole).toString();
            data.Items.push_back(std::move(texts));
            // Once per row, so a long copy stays responsive and can be stopped with EJobStopped.
            ContinueJob();
            // Children are looked up under the row's first column, depth first. A row A with
            // children A1 and A2, followed by B, yields A, A1, A2, B.
            const QModelIndex first = AModel.index(row, 0, AParent);
            if (AModel.hasChildren(first))
                addRows(first);
        }
    };
    addRows(QModelIndex());
    return data;
}

// ---------------------------------------------------------------------------------------------

TfrmExportDataToFile::TfrmExportDataToFile(QWidget* AParent) : QDialog(AParent) {
    setObjectName(QStringLiteral("frmExportDataToFile"));
    setWindowTitle(tr("Экспорт данных в файл"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    resize(800, 400);
    setMinimumSize(400, 200);

    // The grid shows a single sheet with its tabs hidden. WorkbookChanged makes it pick up the
    // sheet just added.
    FGrid = new TKVWorkbookGrid(this);
    FGrid->SheetTabs()->hide();
    Workbook().AddSheet(QStringLiteral("Лист1"));
    FGrid->WorkbookChanged();

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ParamSearch_ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setMovable(false);

    const auto toolIcon = [](int AIndex) {
        // Without the data module the button gets an empty icon.
        return dmMain != nullptr ? dmMain->MainToolImgList.Icon(AIndex) : QIcon();
    };

    auto* selCol = new QToolButton(toolBar);
    selCol->setObjectName(QStringLiteral("SelCol_ToolButton"));
    selCol->setText(tr("Выбор полей"));
    selCol->setToolTip(tr("Выбор полей для экспорта"));
    selCol->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    selCol->setPopupMode(QToolButton::MenuButtonPopup);
    selCol->setMinimumSize(72, 36);
    selCol->setEnabled(false);
    toolBar->addWidget(selCol);

    toolBar->addSeparator()->setObjectName(QStringLiteral("Div0_Tools"));

    auto* save = new QToolButton(toolBar);
    save->setObjectName(QStringLiteral("Save_ToolButton"));
    save->setText(tr("Сохранить"));
    save->setToolTip(tr("Сохранить данные в файл"));
    save->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    save->setIcon(toolIcon(37));
    save->setMinimumSize(72, 36);
    toolBar->addWidget(save);
    ShowAllToolBarCommands(toolBar);
    connect(save, &QToolButton::clicked, this, &TfrmExportDataToFile::Save_ToolButtonClick);

    // Shown while a save runs.
    FStop_ToolButton = new QToolButton(this);
    FStop_ToolButton->setObjectName(QStringLiteral("Stop_ToolButton"));
    FStop_ToolButton->setText(tr("Прервать"));
    FStop_ToolButton->setToolTip(tr("Прервать (Esc)"));
    FStop_ToolButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FStop_ToolButton->hide();
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(toolBar, 1);
    top->addWidget(FStop_ToolButton);

    FGrid->View()->setObjectName(QStringLiteral("ExportDataToFile_SpreadSheet"));
    FGrid->View()->setFont(QFont(QStringLiteral("Tahoma")));
    // A long text shows from its start and whole.
    FGrid->View()->SetRowsFitTexts(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(FGrid, 1);

    connect(AddHelpPopupMenu(this, this, "ExportDataToFile_PopupMenu"), &QAction::triggered, this,
            &TfrmExportDataToFile::pmiHelpContextClick);
}

TfrmExportDataToFile::~TfrmExportDataToFile() = default;

void TfrmExportDataToFile::LoadDataFromTable(const std::vector<TKVExportColumn>& AColumns,
                                             const std::vector<QStringList>& AItems) {
    const TWaitCursor wait;
    TProgressDisplay progress;
    // Ends any edit in progress before the workbook is cleared and rebuilt.
    FGrid->CommitEdit();
    Workbook().Clear();
    // The counts and FItems are set only after their loops finish. A stop midway leaves them at
    // zero and empty, so the HTML export then writes no rows.
    FColumnsCount = 0;
    FItemsCount = 0;
    FItems.clear();
    TXlsSheet& sheet = Workbook().AddSheet(QStringLiteral("Лист1"));

    const int columns = static_cast<int>(AColumns.size());
    progress.Init(columns, witLoading);
    const TXlsCellStyle headerStyle = HeaderCellStyle();
    QSet<int> textColumns;
    for (int i = 0; i < columns; ++i) {
        const TKVExportColumn& column = AColumns[static_cast<size_t>(i)];
        // A negative width is clamped to 0.
        sheet.SetColumnWidth(i, std::max(0, column.Width));
        sheet.SetCellStyle(i, 0, headerStyle);
        sheet.SetCellText(i, 0, column.Caption);
        // Columns that are neither numeric nor date always hold text cells; the grid applies the
        // same set to typed input.
        if (!column.Numeric && !column.Date)
            textColumns.insert(i);
        progress.Change(i);
    }
    FColumnsCount = columns;
    FGrid->SetTextColumns(textColumns);

    const int items = static_cast<int>(AItems.size());
    progress.Init(items, witLoading);
    const TXlsCellStyle captionStyle = CaptionCellStyle();
    for (int r = 0; r < items; ++r) {
        const QStringList& texts = AItems[static_cast<size_t>(r)];
        // Data row r goes to sheet row r + 1, below the header row, and its first column gets the
        // caption style.
        sheet.SetCellStyle(0, r + 1, captionStyle);
        // Moves the progress display every kProgressStep rows: at rows 0, 100, 200 and so on.
        if (r % kProgressStep == 0)
            progress.Change(r);
        for (int j = 0; j < texts.size(); ++j)
            SetTypedCellText(sheet, j, r + 1, texts.at(j), textColumns.contains(j));
        ContinueJob();
    }
    FItemsCount = items;
    FItems = AItems;

    FGrid->WorkbookChanged();
    // A caption in the header row's bold font may need more than the list's column had: the
    // grid widens the sheet's column with its own (its text, margins and grid line).
    TExportSpreadSheet* view = FGrid->View();
    const int grid = view->showGrid() ? 1 : 0;
    for (int i = 0; i < FColumnsCount; ++i) {
        // Adds one pixel for the grid line when it is shown. For example, a 60-pixel column whose
        // caption hints 72 grows to 73; columns are only ever widened.
        const int need = view->sizeHintForIndex(view->model()->index(0, i)).width() + grid;
        if (view->columnWidth(i) < need)
            view->setColumnWidth(i, need);
    }
}

void TfrmExportDataToFile::ExportTableDataToHTML(const QString& AFileName) {
    // Returns before any file is opened, so nothing is created.
    if (FDataTreeType)
        return;
    // Commits the open edit so that a value just typed reaches the page.
    FGrid->CommitEdit();
    const TWaitCursor wait;
    TProgressDisplay progress;
    const TXlsSheet& sheet = Sheet();

    THtmlWriter writer(AFileName);
    writer.Write(HtmlHead(FDataSetName));

    QStringList lines{QStringLiteral("<tr>")};
    for (int c = 0; c < FColumnsCount; ++c) {
        // Each header cell carries the sheet's current column width and its escaped display text.
        lines
            << QStringLiteral("<td width=\"%1\" class=\"table_head\">").arg(sheet.ColumnWidth(c)) +
                   HtmlText(XlsCellDisplayText(sheet.Cell(c, 0))) + QStringLiteral("</td>");
    }
    lines << QStringLiteral("</tr>");
    writer.Write(lines);

    progress.Init(FItemsCount, witLoading);
    for (int r = 0; r < FItemsCount; ++r) {
        // Once per row, so the export can be stopped between rows.
        ContinueJob();
        lines = QStringList{QStringLiteral("<tr>")};
        for (int c = 0; c < FColumnsCount; ++c) {
            const TXlsCell& cell = sheet.Cell(c, r + 1);
            QString text = XlsCellDisplayText(cell);
            // A number or date still as the list gave it shows the list's text.
            if (cell.Kind() == xckNumber || cell.Kind() == xckDate) {
                // value() gives an empty string when the row has fewer texts than columns.
                const QString listText = FItems[static_cast<size_t>(r)].value(c);
                const TKVTypedText typed = ReadTypedText(listText);
                // For example, a list text "9,50" reads as 9.5. While the cell still holds 9.5,
                // the page shows "9,50"; after the user changes it to 10, the cell's display text
                // is used instead.
                if (typed.Kind == cell.Kind() && typed.Value == cell.Number())
                    text = listText;
            }
            lines << QStringLiteral("<td class=\"table_item\">") +
                         (text.isEmpty() ? QStringLiteral("&nbsp;") : HtmlText(text)) +
                         QStringLiteral("</td>");
        }
        lines << QStringLiteral("</tr>");
        // Each row is written as soon as it is built. The file only takes its name at Commit.
        writer.Write(lines);
        if (r % kProgressStep == 0)
            progress.Change(r);
    }

    writer.Write({QStringLiteral("</table>"),
                  QStringLiteral("<p>Справочные данные экспортированы из программы ") +
                      QStringLiteral("<a href=\"") + SiteUrl +
                      QStringLiteral("\" target=\"_blank\">Корвант</a>") +
                      QStringLiteral(".<br />"),
                  QStringLiteral("Больше справочной информации Вы можете найти на сайте.</p>"),
                  QStringLiteral("</body>"), QStringLiteral("</html>")});
    writer.Commit();
}

QString ExportTargetFileName(const QString& AFileName, TKVExportFileType AChosenType,
                             TKVExportFileType& AFileType) {
    // The suffix is compared in lower case and is taken after the last dot, so "a.b.XLS" counts as
    // a workbook.
    const QString suffix = QFileInfo(AFileName).suffix().toLower();
    if (suffix == QLatin1String("xls")) {
        AFileType = eftWorkbook;
        return AFileName;
    }
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm")) {
        AFileType = eftWebPage;
        return AFileName;
    }
    AFileType = AChosenType;
    // Other names get the chosen type's extension appended. "report.txt" with the web page chosen
    // becomes "report.txt.html".
    return AFileName +
           (AChosenType == eftWebPage ? QStringLiteral(".html") : QStringLiteral(".xls"));
}

QString ExportFileBaseName(const QString& AText) {
    // simplified() trims the text and collapses runs of whitespace first, then each control
    // character or reserved character becomes "_". "A/B:  C" becomes "A_B_ C".
    QString name = AText.simplified();
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    // A name of dots alone would name a folder.
    if (name.count(u'.') == name.size())
        return QString();
    return name;
}

namespace {
// The folder of the last file an export saved in this run.
QString gSaveFolder;
} // namespace

QString TfrmExportDataToFile::SaveFolder() {
    // Falls back to the home folder when nothing has been saved yet or the remembered folder no
    // longer exists.
    return !gSaveFolder.isEmpty() && QFileInfo(gSaveFolder).isDir() ? gSaveFolder
                                                                    : QDir::homePath();
}

void TfrmExportDataToFile::SetSaveFolder(const QString& AFolder) {
    gSaveFolder = AFolder;
}

void TfrmExportDataToFile::Save_ToolButtonClick() {
    FGrid->CommitEdit();
    // The dialog proposes the list's name with the extension of the type it starts with.
    QString fileName = FFileName.isEmpty() ? QString() : FFileName + QStringLiteral(".xls");
    // The dialog sets the index of the chosen filter here. Any value other than eftWebPage is
    // treated as the workbook.
    int chosen = eftWorkbook;
    if (!KVSaveFileDialog(this, tr("Экспортировать данные в файл"),
                          tr("Книга MS Excel 97-2003 (*.xls);;Веб-страница (*.html)"), SaveFolder(),
                          fileName, &chosen))
        return;
    TKVExportFileType fileType = eftWorkbook;
    fileName =
        ExportTargetFileName(fileName, chosen == eftWebPage ? eftWebPage : eftWorkbook, fileType);

    // A false answer ends the save and nothing is written.
    if (!KVConfirmSaveTarget(fileName, tr("Файл %1 уже существует. Заменить его?").arg(fileName),
                             mdkWarning))
        return;

    try {
        // A long job that the window's "Прервать" and Esc stop; the file is then as it was.
        TKVStoppableLoad load(FStop_ToolButton);
        if (fileType == eftWebPage) {
            ExportTableDataToHTML(fileName);
        } else {
            const TWaitCursor wait;
            // ContinueJob is passed to the workbook save so that it, too, can be stopped.
            Workbook().SaveToFile(fileName, ContinueJob);
        }
        // Reached only when writing succeeded, so a failed or stopped save leaves the start folder
        // unchanged.
        SetSaveFolder(QFileInfo(fileName).absolutePath());
    } catch (const Exception& e) {
        // EInOutError derives from Exception, so a file that cannot be written is reported here.
        ShowExceptionBox(e);
    } catch (const EJobStopped&) {
        ShowMessageDlg(JobStoppedText(tr("экспорт списка"), tr("файл «%1» не записан")
                                                             .arg(QFileInfo(fileName).fileName())),
                       mdkInformation, mdbOK, 0);
    }
}

void TfrmExportDataToFile::pmiHelpContextClick() {
    ShowHelpTopic(QStringLiteral("ExportDataToFile"));
}

namespace {

// Shows the export window for the data AData gives (a long job: a stop shows nothing).
int ShowExportWindow(const QString& ADataSetName, const QString& AFileName,
                     const std::function<TKVExportData()>& AData) {
    // The dialog lives on the stack, parented to the application's main window.
    TfrmExportDataToFile dialog(TKVShellUserInterface::ApplicationMainWindow());
    dialog.setWindowIcon(ResourceIcon(2010));
    dialog.resize(800, 400);
    dialog.SetDataTreeType(false);
    dialog.SetDataSetName(ADataSetName);
    // SetFileName passes the name through ExportFileBaseName, so characters unfit for a file name
    // are already replaced.
    dialog.SetFileName(AFileName.isEmpty() ? ADataSetName : AFileName);
    try {
        // The status bar's "Прервать" and Esc stop it.
        TKVStoppableLoad load;
        TProgressDisplay progress;
        progress.Init(0, witWait);
        // The data is produced inside the job, so copying rows from a model can also be stopped.
        const TKVExportData data = AData();
        dialog.LoadDataFromTable(data.Columns, data.Items);
    } catch (const EJobStopped&) {
        ShowMessageDlg(JobStoppedText(TfrmExportDataToFile::tr("экспорт списка")), mdkInformation,
                       mdbOK, 0);
        // On a stop the dialog is never shown.
        return QDialog::Rejected;
    }
    // The job and the progress display have ended before the modal loop starts.
    return dialog.exec();
}

} // namespace

int ShowExportDataToFileDlg(const TKVExportData& AData) {
    // The lambda returns a copy of AData, which the reference capture keeps valid while
    // ShowExportWindow runs.
    return ShowExportWindow(AData.DataSetName, AData.FileName, [&AData] { return AData; });
}

int ShowExportDataToFileDlg(const QAbstractItemModel& AModel, const QHeaderView* AHeader,
                            const QString& ADataSetName, const QString& AFileName) {
    // The model and header are captured by reference; this holds because ShowExportWindow calls
    // the lambda before it returns.
    return ShowExportWindow(ADataSetName, AFileName,
                            [&] { return ExportDataFromModel(AModel, AHeader, ADataSetName); });
}
