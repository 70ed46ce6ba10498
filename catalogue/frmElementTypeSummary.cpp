/*
 * A workspace window that summarises one element type. Toolbar buttons switch a stacked widget
 * between the General page (caption/value labels and a picture) and one tree list per summary
 * page, whose columns come from TKVElementTypeSummary. Init stores the type's key; LoadData reads
 * everything into FSummary in one transaction, and FillWindow copies it into the widgets.
 * SetPartsActive enables only the pages that loaded. Column widths are first fitted to their
 * content, then replaced by widths stored in CFG_LOCAL, which FormClose writes back. Refresh and
 * record-change notifications reload the type, and a type that has disappeared closes the window.
 */
#include "catalogue/frmElementTypeSummary.h"

#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "resources/KVResources.h"
#include "shell/KVWidgets.h"
#include "shell/uHelpContext.h"
#include "shell/ufrmMain.h"
#include "views/KVPictureBox.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

constexpr quint32 kIcon = 2130;
constexpr int kViewElementGlyph = 84;
constexpr int kViewCaseGlyph = 85;
// This is the S_PARAM key under which column widths are stored in CFG_LOCAL.
const QString kColumnWidth = QStringLiteral("CW");

struct TPageButton {
    const char* Name;
    const char* Caption;
    const char* Hint;
};
// The buttons follow the notebook's order: button i shows notebook page i. General comes first,
// and each list page p sits at index p + 1.
const TPageButton kPageButtons[] = {{"General_ToolButton", "Общ. информ.", "Общая информация"},
                                    {"Param_ToolButton", "Параметры", "Параметры"},
                                    {"Pin_ToolButton", "Выводы", "Выводы"},
                                    {"Avail_ToolButton", "Наличие", "Наличие"},
                                    {"Supplier_ToolButton", "Поставщики", "Поставщики и цены"},
                                    {"Analog_ToolButton", "Аналоги", "Аналоги"},
                                    {"Project_ToolButton", "Проекты", "Использование в проектах"}};
// The order matches the values array in FillWindow, one caption per value label.
const char* const kCaptions[] = {"Класс",  "Наименование",  "Описание",       "Маркировка",
                                 "Корпус", "Опис. корпуса", "Парам. корпуса", "Производитель"};

// This uses the same translation context as the class's own tr, so these table literals are
// translated alongside its other texts.
QString Tr(const char* AText) {
    return QCoreApplication::translate("TfrmElementTypeSummary", AText);
}

// The result is every column index; for a list with three columns, {0, 1, 2}.
QList<int> AllColumns(const QTreeWidget* AList) {
    QList<int> columns;
    for (int i = 0; i < AList->columnCount(); ++i)
        columns << i;
    return columns;
}

} // namespace

TfrmElementTypeSummary::TfrmElementTypeSummary(QWidget* AParent) : TKVMDIChild(AParent) {
    setObjectName(QStringLiteral("frmElementTypeSummary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ElementTypeSummary_ToolBar"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolBar);
    for (size_t i = 0; i < FPageButtons.size(); ++i) {
        auto* button = new QToolButton(toolBar);
        button->setObjectName(QLatin1String(kPageButtons[i].Name));
        button->setText(Tr(kPageButtons[i].Caption));
        button->setToolTip(Tr(kPageButtons[i].Hint));
        button->setCheckable(true);
        button->setAutoRaise(true);
        toolBar->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, i] { SelectPage(static_cast<int>(i)); });
        FPageButtons[i] = button;
    }
    toolBar->addSeparator();
    FRefreshButton = new QToolButton(toolBar);
    FRefreshButton->setObjectName(QStringLiteral("Refresh_ToolButton"));
    FRefreshButton->setText(tr("Обновить"));
    FRefreshButton->setToolTip(tr("Обновить данные"));
    FRefreshButton->setAutoRaise(true);
    toolBar->addWidget(FRefreshButton);
    connect(FRefreshButton, &QToolButton::clicked, this,
            &TfrmElementTypeSummary::Refresh_ToolButtonClick);

    FNotebook = new QStackedWidget(this);
    FNotebook->setObjectName(QStringLiteral("ElementTypeSummary_Notebook"));
    layout->addWidget(FNotebook, 1);

    // GENERAL: the caption/value pairs on a white panel, the picture area to the right.
    auto* general = new QWidget(FNotebook);
    general->setObjectName(QStringLiteral("GENERAL"));
    general->setAutoFillBackground(true);
    QPalette white = general->palette();
    white.setColor(QPalette::Window, Qt::white);
    general->setPalette(white);
    auto* generalLayout = new QHBoxLayout(general);
    auto* labels = new QGridLayout;
    QFont valueFont = font();
    // Values are shown two points larger than the window's font so they stand out from their
    // captions.
    valueFont.setPointSize(valueFont.pointSize() + 2);
    for (size_t i = 0; i < FValueLabels.size(); ++i) {
        auto* caption = new QLabel(Tr(kCaptions[i]), general);
        auto* value = new QLabel(general);
        value->setObjectName(QStringLiteral("Value%1_Label").arg(i));
        value->setFont(valueFont);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long value wraps within its column, beside the picture.
        value->setWordWrap(true);
        // Values wrap between 220 and 300 pixels wide. FillWindow compares text width against this
        // maximum to decide whether to add a tooltip.
        value->setMinimumWidth(220);
        value->setMaximumWidth(300);
        labels->addWidget(caption, static_cast<int>(i), 0, Qt::AlignTop);
        labels->addWidget(value, static_cast<int>(i), 1, Qt::AlignTop);
        FValueLabels[i] = value;
    }
    // An empty stretching row under the last pair keeps all pairs at the top of the panel.
    labels->setRowStretch(static_cast<int>(FValueLabels.size()), 1);
    generalLayout->addLayout(labels, 1);
    auto* pictureColumn = new QVBoxLayout;
    auto* toggles = new QHBoxLayout;
    const auto makeToggle = [&](const char* AName, const QString& AHint, int AGlyph) {
        auto* button = new QToolButton(general);
        button->setObjectName(QLatin1String(AName));
        button->setToolTip(AHint);
        button->setCheckable(true);
        if (dmMain)
            button->setIcon(dmMain->MainToolImgList.Icon(AGlyph));
        toggles->addWidget(button);
        return button;
    };
    FViewElementButton =
        makeToggle("ViewElement_Button", tr("Внешний вид типа элемента"), kViewElementGlyph);
    FViewCaseButton = makeToggle("ViewCase_Button", tr("Внешний вид корпуса"), kViewCaseGlyph);
    toggles->addStretch(1);
    connect(FViewElementButton, &QToolButton::clicked, this,
            [this] { ViewMode_ButtonClick(true); });
    connect(FViewCaseButton, &QToolButton::clicked, this, [this] { ViewMode_ButtonClick(false); });
    pictureColumn->addLayout(toggles);
    // A read-only box that only displays the element or case image chosen by the toggles.
    FViewArea = new TKVPictureBox(QStringLiteral("ViewArea"), QSize(300, 307), general);
    FViewArea->SetReadOnly(true);
    pictureColumn->addWidget(FViewArea);
    pictureColumn->addStretch(1);
    generalLayout->addLayout(pictureColumn);
    FNotebook->addWidget(general);

    const char* const pageNames[] = {"PARAM", "PIN", "AVAIL", "SUPPLIER", "ANALOG", "PROJECT"};
    // List page p is added after General, so it lands at notebook index p + 1, matching page
    // button p + 1.
    for (int page = 0; page < KVSummaryPageCount; ++page) {
        auto* list = new QTreeWidget(FNotebook);
        list->setObjectName(QLatin1String(pageNames[page]));
        list->setRootIsDecorated(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setUniformRowHeights(true);
        const auto columns = TKVElementTypeSummary::Columns(static_cast<TKVSummaryPage>(page));
        QStringList captions;
        for (const auto& column : columns)
            captions << column.Caption;
        list->setHeaderLabels(captions);
        for (int c = 0; c < static_cast<int>(columns.size()); ++c)
            list->setColumnWidth(c, columns[static_cast<size_t>(c)].Width);
        FLists[static_cast<size_t>(page)] = list;
        FNotebook->addWidget(list);
    }

    setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("ElementTypeSummary_PopupMenu"));
    QAction* help = menu->addAction(tr("Помощь по карточке"));
    help->setObjectName(QStringLiteral("pmiHelpContext"));
    connect(help, &QAction::triggered, this,
            [] { ShowHelpTopic(QStringLiteral("CardElementTypeSummary")); });
    // The menu belongs to the window and opens at the clicked point, converted to screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& APos) { menu->popup(mapToGlobal(APos)); });
    setMinimumSize(649, 361);
}

bool TfrmElementTypeSummary::Init(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    FElementTypeDBId = AElementTypeDBId;
    FElementTypeId = AElementTypeId;
    // A zero Id is reported as not found without a query. At this point the window is not yet
    // registered, so ReportNotFound only shows the message, and the caller discards the window.
    if (AElementTypeId == 0 || !LoadData()) {
        ReportNotFound();
        return false;
    }
    SetPartsActive();
    SelectPage(0);
    // Every list opens with its captions and texts whole; stored widths take their place.
    for (size_t page = 0; page < FLists.size(); ++page) {
        FitHeaderSections(FLists[page]->header());
        FFittedColumns[page] = FitColumnsToContent(FLists[page], AllColumns(FLists[page]));
    }
    LoadRBLocalConfig();
    return true;
}

void TfrmElementTypeSummary::FitSubWindow(QMdiSubWindow& ASub) {
    QMdiSubWindow* sub = &ASub;
    sub->adjustSize();
    // The window grows by what the widest list needs beyond the notebook. For example, a need of
    // 700 with a notebook 600 wide widens the window by 100; then every list's fitted columns are
    // spread over the final width.
    int need = 0;
    for (const QTreeWidget* list : FLists)
        need = std::max(need, ColumnsViewWidth(list));
    if (const int more = need - FNotebook->width(); more > 0)
        FitWindowToContent(sub, QSize(0, 0), sub->size() + QSize(more, 0));
    for (size_t page = 0; page < FLists.size(); ++page)
        FitColumnsToWidth(FLists[page], FFittedColumns[page], FNotebook->width());
}

bool TfrmElementTypeSummary::LoadData() {
    // This returns false for no connection, a zero Id, a failed transaction or a missing type.
    // Only a found type refills the widgets.
    if (!dmMain || !dmMain->DBConnected() || FElementTypeId == 0)
        return false;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    bool found = false;
    // A transaction that fails returns before FillWindow, so the widgets keep what they showed.
    if (!dmMain->ExecuteInTransaction(
            [&] { found = FSummary.Load(query, FElementTypeDBId, FElementTypeId); }))
        return false;
    if (found)
        FillWindow();
    return found;
}

void TfrmElementTypeSummary::FillWindow() {
    const TKVSummaryGeneral& general = FSummary.General();
    const QString values[] = {general.ClassName,  general.TypeName, general.Description,
                              general.Marking,    general.CaseName, general.CaseDescription,
                              general.CaseParams, general.MakerName};
    for (size_t i = 0; i < FValueLabels.size(); ++i) {
        QLabel* label = FValueLabels[i];
        label->setText(values[i]);
        // A value wider than its label shows whole in its hint.
        label->setToolTip(label->fontMetrics().horizontalAdvance(values[i]) > label->maximumWidth()
                              ? values[i]
                              : QString());
    }
    // A toggle without an image is disabled. The element's image is shown first, and the case
    // image only when the element has none.
    FViewElementButton->setEnabled(!general.ElementImage.isEmpty());
    FViewCaseButton->setEnabled(!general.CaseImage.isEmpty());
    FViewElementButton->setChecked(false);
    FViewCaseButton->setChecked(false);
    FViewArea->SetImage(QByteArray());
    if (!general.ElementImage.isEmpty())
        ViewMode_ButtonClick(true);
    else if (!general.CaseImage.isEmpty())
        ViewMode_ButtonClick(false);

    FCardName = general.TypeName + QStringLiteral(" - ") + tr("Сводная информация");
    setWindowTitle(FCardName);

    for (int page = 0; page < KVSummaryPageCount; ++page) {
        QTreeWidget* list = FLists[static_cast<size_t>(page)];
        list->clear();
        QList<QTreeWidgetItem*> items;
        // Each list is cleared and rebuilt from FSummary's rows for its page.
        for (const QStringList& row : FSummary.Rows(static_cast<TKVSummaryPage>(page)))
            items << new QTreeWidgetItem(row);
        list->addTopLevelItems(items);
    }
}

void TfrmElementTypeSummary::SetPartsActive() {
    for (int page = 0; page < KVSummaryPageCount; ++page)
        FPageButtons[static_cast<size_t>(page) + 1]->setEnabled(
            FSummary.PageLoaded(static_cast<TKVSummaryPage>(page)));
    FPageButtons[0]->setEnabled(true);
    FRefreshButton->setEnabled(true);
}

void TfrmElementTypeSummary::SelectPage(int APage) {
    // Exactly one button ends up checked, the one for the page shown.
    for (size_t i = 0; i < FPageButtons.size(); ++i)
        FPageButtons[i]->setChecked(static_cast<int>(i) == APage);
    FNotebook->setCurrentIndex(APage);
}

void TfrmElementTypeSummary::ViewMode_ButtonClick(bool AElement) {
    FViewElementButton->setChecked(AElement);
    FViewCaseButton->setChecked(!AElement);
    const TKVSummaryGeneral& general = FSummary.General();
    FViewArea->SetImage(AElement ? general.ElementImage : general.CaseImage);
}

void TfrmElementTypeSummary::Refresh_ToolButtonClick() {
    // The view returns to General first, so it never stays on a page that the reload may disable.
    SelectPage(0);
    if (!LoadData()) {
        // A failed read leaves the window as it was; a type deleted meanwhile closes it.
        if (dmMain && dmMain->DBConnected() && !FSummary.Found())
            ReportNotFound();
        return;
    }
    SetPartsActive();
}

void TfrmElementTypeSummary::FollowRecordChanges(const TKVRecordChanges& AChanges, const QObject*) {
    // The pages show a few rows of one type: any change of a kind they show reads the type
    // again, once for all the changes of a write, rather than asking whether a row shows it.
    const bool shown =
        std::any_of(AChanges.begin(), AChanges.end(), [this](const TKVRecordChange& AChange) {
            switch (AChange.ItemType) {
            case itElementType:
                // A change to element types of kind iatChangeAll reloads regardless of its key.
                // Any other element-type change reloads only when it is this type.
                return AChange.ActionType == iatChangeAll ||
                       (AChange.DBId == FElementTypeDBId && AChange.Id == FElementTypeId);
            case itNote:
            case itSysVar:
            case itLocalConfig:
            case itUnknown:
                return false;
            default:
                return true;
            }
        });
    if (!shown || !dmMain || !dmMain->DBConnected())
        return;
    // The page shown is remembered before the reload and restored if its button is still enabled;
    // otherwise the view falls back to General.
    const int page = FNotebook->currentIndex();
    if (!LoadData()) {
        // A failed read leaves the window as it was; a type gone closes it.
        if (!FSummary.Found())
            CloseOnRecordDeleted();
        return;
    }
    SetPartsActive();
    SelectPage(FPageButtons[static_cast<size_t>(page)]->isEnabled() ? page : 0);
}

void TfrmElementTypeSummary::ReportNotFound() {
    ShowObjectNotFound(FElementTypeDBId, FElementTypeId);
    // CloseWindow is called only for a window that is already registered. During Init only the
    // message appears.
    if (Registered())
        CloseWindow();
}

void TfrmElementTypeSummary::LoadRBLocalConfig() {
    if (!dmMain || !dmMain->DBConnected() || !::LocalConfig)
        return;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    dmMain->ExecuteInTransaction([&] {
        query.SetSQL(QStringLiteral(
            "SELECT OBJ_MODE, V_PARAMID, V_INTEGER FROM CFG_LOCAL WHERE S_PARAM = :VAR_S_PARAM "
            "AND OBJ_TYPE = :VAR_OBJ_TYPE AND OBJ_MODE IS NOT NULL ORDER BY OBJ_MODE;"));
        query.ParamByName(QStringLiteral("VAR_S_PARAM")).SetAsString(kColumnWidth);
        query.ParamByName(QStringLiteral("VAR_OBJ_TYPE"))
            .SetAsInteger(ObjTypeToInt(otElementTypeSummary));
        query.Open();
        while (!query.Eof()) {
            const qint64 page = query.FieldByName("OBJ_MODE").AsInt64();
            const qint64 column = query.FieldByName("V_PARAMID").AsInt64();
            const qint64 width = query.FieldByName("V_INTEGER").AsInt64();
            // A stored width is used only when its page is in range and loaded, its column is
            // non-negative and exists in the list, and its width is between 1 and 99999.
            if (page >= 0 && page < KVSummaryPageCount &&
                FSummary.PageLoaded(static_cast<TKVSummaryPage>(page)) && column >= 0 &&
                width > 0 && width < 100000) {
                QTreeWidget* list = FLists[static_cast<size_t>(page)];
                if (column < list->columnCount())
                    list->setColumnWidth(static_cast<int>(column), static_cast<int>(width));
            }
            query.Next();
        }
        query.Close();
    });
}

void TfrmElementTypeSummary::SaveRBLocalConfig() {
    // Widths are written only when the database can be written.
    if (!dmMain || !dmMain->DBConnected() || !::LocalConfig || !dmMain->CanWriteDataBase())
        return;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    dmMain->ExecuteInTransaction([&] {
        // Rows have a null OBJ_DBID and OBJ_ID, so the widths are shared by the summaries of all
        // types. The MATCHING clause keeps one row per page and column.
        query.SetSQL(QStringLiteral(
            "UPDATE OR INSERT INTO CFG_LOCAL (OBJ_TYPE, OBJ_DBID, OBJ_ID, OBJ_MODE, S_PARAM, "
            "V_PARAMID, V_INTEGER) VALUES (:VAR_OBJ_TYPE, NULL, NULL, :VAR_OBJ_MODE, "
            ":VAR_S_PARAM, :VAR_V_PARAMID, :VAR_V_INTEGER) MATCHING (OBJ_TYPE, OBJ_DBID, OBJ_ID, "
            "OBJ_MODE, S_PARAM, V_PARAMID);"));
        for (int page = 0; page < KVSummaryPageCount; ++page) {
            // Pages that did not load are skipped, so their saved widths remain as they were.
            if (!FSummary.PageLoaded(static_cast<TKVSummaryPage>(page)))
                continue;
            const QTreeWidget* list = FLists[static_cast<size_t>(page)];
            for (int column = 0; column < list->columnCount(); ++column) {
                query.ParamByName(QStringLiteral("VAR_OBJ_TYPE"))
                    .SetAsInteger(ObjTypeToInt(otElementTypeSummary));
                query.ParamByName(QStringLiteral("VAR_OBJ_MODE")).SetAsInteger(page);
                query.ParamByName(QStringLiteral("VAR_S_PARAM")).SetAsString(kColumnWidth);
                query.ParamByName(QStringLiteral("VAR_V_PARAMID")).SetAsInteger(column);
                query.ParamByName(QStringLiteral("VAR_V_INTEGER"))
                    .SetAsInteger(list->columnWidth(column));
                query.ExecSQL();
            }
        }
    });
}

bool TfrmElementTypeSummary::BoundToRecord(TKVItemType AItemType, quint32 ADBId,
                                           quint32 AId) const {
    // Only this window's own type binds it.
    return AItemType == itElementType && ADBId == FElementTypeDBId && AId == FElementTypeId;
}

void TfrmElementTypeSummary::FormClose() {
    SaveRBLocalConfig();
}

TfrmElementTypeSummary* OpenCardElementTypeSummary(quint32 AElementTypeDBId,
                                                   quint32 AElementTypeId) {
    if (!frmMain)
        return nullptr;
    // If Init fails, the unique_ptr deletes the unshown window and nullptr is returned.
    auto window = std::make_unique<TfrmElementTypeSummary>();
    window->setWindowIcon(ResourceIcon(kIcon));
    if (!window->Init(AElementTypeDBId, AElementTypeId))
        return nullptr;
    TfrmElementTypeSummary* placed = window.release(); // the workspace owns it from here
    placed->ShowMDIChild();
    return placed;
}

void ShowElementTypeSummary(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // A window already showing this type is brought to the front instead of opening a second one.
    if (frmMain && frmMain->BringToFrontMDIChildren<TfrmElementTypeSummary>(
                       [&](const TfrmElementTypeSummary& AWindow) {
                           return AWindow.ElementTypeDBId() == AElementTypeDBId &&
                                  AWindow.ElementTypeId() == AElementTypeId;
                       }))
        return;
    OpenCardElementTypeSummary(AElementTypeDBId, AElementTypeId);
}
