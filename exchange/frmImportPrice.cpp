/*
 * Builds the supplier price-list import dialog on the workbook dialog. Two read-only pickers set
 * the class and the supplier, the grid holds the workbook, and buttons make a template, clear
 * element-type names, save the log or run the import. SetClass and SetSupplier are the only places
 * the choices change, and each one enables import by whether a supplier is set. Import checks for
 * an active sheet, calls ShowModePage(false) and hands the run to a TKVPriceImporter given the
 * class and the supplier. The importer's stop flag, skipped count and data-row count are copied
 * back, and they choose the closing message.
 */
#include "exchange/frmImportPrice.h"

#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "exchange/KVPriceImport.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmSupplier.h"
#include "resources/KVResources.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVWidgets.h"
#include "shell/KVWorkbookGrid.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The picture of the import button among the main tool images.
constexpr int kImportImage = 4;
} // namespace

TfrmImportPrice::TfrmImportPrice(QWidget* AParent)
    : TKVWorkbookDialog({"frmImportPrice", "ImportPrice", "ImportPrice_PopupMenu",
                         "ImportPriceLog_Memo", "ImportPrice_Label", "ImportPrice_ProgressBar",
                         "ImportPrice_SpreadSheetBook", "ImportPrice_Notebook",
                         "ImportPriceMode_PopupMenu"},
                        AParent) {
    setWindowTitle(tr("Импорт прайсов поставщика"));
    // The text columns come from the price template columns built for an empty currency name, so
    // the grid knows them before any template is made.
    SpreadSheetBook()->SetTextColumns(TemplateTextColumns(PriceTemplateColumns(QString())));

    FClass_ButtonEdit = new TKVButtonEdit(this);
    FClass_ButtonEdit->setObjectName(QStringLiteral("ImportPriceClass_ButtonEdit"));
    FSupplier_ButtonEdit = new TKVButtonEdit(this);
    FSupplier_ButtonEdit->setObjectName(QStringLiteral("ImportPriceSupplier_ButtonEdit"));
    // The editors are read-only, so a choice only comes from a picker; their line edits send their
    // keys through eventFilter, where Delete and Enter are handled.
    for (TKVButtonEdit* edit : {FClass_ButtonEdit, FSupplier_ButtonEdit}) {
        edit->LineEdit()->setReadOnly(true);
        edit->LineEdit()->installEventFilter(this);
    }
    connect(FClass_ButtonEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmImportPrice::SelectClass_Click);
    connect(FSupplier_ButtonEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmImportPrice::SelectSupplier_Click);

    FSaveLog_Button = AddButton("SaveLog_Button", tr("&Сохран. журнал"), tr("Сохранить журнал"));
    QPushButton* createPattern =
        AddButton("CreatePattern_Button", tr("Со&здать шаблон"), tr("Создать шаблон для импорта"));
    QPushButton* addFunct =
        AddButton("AddFunct_Button", tr("&Доп. функц."), tr("Дополнительные функции"));
    FImport_Button =
        AddButton("Import_Button", tr("&Импорт"), tr("Импортировать данные"), kImportImage);
    FImport_Button->setDefault(true);

    QStackedWidget* notebook = ModeNotebook();
    // The choices sit above the mode notebook, which takes all the extra height through its
    // stretch of 1.
    notebook->setMinimumSize(594, 240);

    auto* choices = new QFormLayout;
    choices->addRow(tr("Класс типов элементов"), FClass_ButtonEdit);
    choices->addRow(tr("Поставщик"), FSupplier_ButtonEdit);
    auto* main = new QWidget(this);
    auto* mainLayout = new QVBoxLayout(main);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addLayout(choices);
    mainLayout->addWidget(notebook, 1);
    SetMainWidget(main);

    auto* functMenu = new QMenu(this);
    functMenu->setObjectName(QStringLiteral("AddFunct_PopupMenu"));
    QAction* clearNames =
        AddMenuItem(functMenu, "pmiClearElementTypeNames", tr("Очистить названия типов элементов"));
    addFunct->setMenu(functMenu);
    // The extra functions button opens a menu whose single item clears the element-type names of
    // the active sheet.
    connect(clearNames, &QAction::triggered, this, &TfrmImportPrice::ClearElementTypeNames);

    auto* importMenu = new QMenu(this);
    importMenu->setObjectName(QStringLiteral("ImportMode_PopupMenu"));
    QAction* testImportItem = AddMenuItem(importMenu, "pmiTestImport", tr("&Тестовый импорт"));
    QAction* importItem = AddMenuItem(importMenu, "pmiImport", tr("&Импорт"));
    FImport_Button->setMenu(importMenu);
    // Both items run Import and differ only in the test flag.
    connect(testImportItem, &QAction::triggered, this, [this] { Import(true); });
    connect(importItem, &QAction::triggered, this, [this] { Import(false); });

    connect(FSaveLog_Button, &QPushButton::clicked, this, &TfrmImportPrice::SaveLog_ButtonClick);
    connect(createPattern, &QPushButton::clicked, this, &TfrmImportPrice::CreatePattern);

    // Import waits for a supplier through SetSupplier; saving the log waits for the first run.
    FImport_Button->setEnabled(false);
    FSaveLog_Button->setEnabled(false);
    setMinimumSize(minimumSizeHint().expandedTo(QSize(793, 377)));
    resize(minimumSize());
}

void TfrmImportPrice::SetClass(quint32 AClassDBId, quint32 AClassId, const QString& AName) {
    FClass = {AClassDBId, AClassId};
    // A (0, 0) key clears the text whatever name is passed; the class stays optional, so import
    // still depends only on the supplier.
    FClass_ButtonEdit->setText(AClassDBId == 0 && AClassId == 0 ? QString() : AName);
    FImport_Button->setEnabled(FSupplierId != 0);
}

void TfrmImportPrice::SetSupplier(quint32 ASupplierId, const QString& AName) {
    FSupplierId = ASupplierId;
    FSupplier_ButtonEdit->setText(ASupplierId == 0 ? QString() : AName);
    // Clearing the supplier with 0 disables import again, even when a class is chosen.
    FImport_Button->setEnabled(FSupplierId != 0);
}

void TfrmImportPrice::SelectClass_Click() {
    TKVSelectedItemDBData selected;
    // The picker starts on the current class; a cancelled pick leaves Select false and the choice
    // unchanged.
    SelectClass(FClass.DBId, FClass.Id, 0, 0, selected);
    if (selected.Select)
        SetClass(selected.DBId, selected.Id, selected.Name);
}

void TfrmImportPrice::SelectSupplier_Click() {
    TKVSelectedLocalItemDBData selected;
    // As with the class, a cancelled pick keeps the current supplier.
    SelectSupplier(FSupplierId, selected);
    if (selected.Select)
        SetSupplier(selected.Id, selected.Name);
}

// Only key presses on the two line edits are taken: Delete clears that choice, and Return or Enter
// opens its picker. Both return true, so the event goes no further and does not also reach the
// default import button. Every other event goes to the base filter.
bool TfrmImportPrice::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        const bool isClass = AWatched == FClass_ButtonEdit->LineEdit();
        const bool isSupplier = AWatched == FSupplier_ButtonEdit->LineEdit();
        if (isClass || isSupplier) {
            if (key == Qt::Key_Delete) {
                if (isClass)
                    SetClass(0, 0, QString());
                else
                    SetSupplier(0, QString());
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (isClass)
                    SelectClass_Click();
                else
                    SelectSupplier_Click();
                return true;
            }
        }
    }
    return TKVExchangeDialog::eventFilter(AWatched, AEvent);
}

void TfrmImportPrice::SaveLog_ButtonClick() {
    // The log is saved with no proposed file name, unlike the package import, which derives one
    // from the package time.
    ShowModePage(false);
    SaveLog(QString());
}

void TfrmImportPrice::CreatePattern() {
    // Without dmMain the template gets an empty currency name.
    const QString currency = dmMain ? dmMain->CurrencyName() : QString();
    // The template builder receives the currency through the callback that CreateTemplate calls
    // with the workbook.
    CreateTemplate([&currency](TXlsWorkbook& ABook) { MakePriceTemplate(ABook, currency); });
}

void TfrmImportPrice::ClearElementTypeNames() {
    // A pending cell edit is committed first, so the names being cleared include what the user has
    // just typed; WorkbookChanged then reports the changed sheet to the grid.
    SpreadSheetBook()->CommitEdit();
    TXlsSheet* sheet = SpreadSheetBook()->ActiveSheet();
    if (sheet == nullptr)
        return;
    TWaitCursor wait;
    ::ClearElementTypeNames(*sheet, this);
    SpreadSheetBook()->WorkbookChanged();
}

bool TfrmImportPrice::ImportPriceData(bool ATestImport) {
    ClearLog();
    SetStopped(false);
    // The counts are reset before anything else, so a run that ends early reports 0 skipped and 0
    // data rows. Without dmMain the run returns true with no rows, and Import then shows the
    // no-data warning.
    FSkippedCount = 0;
    FDataRowCount = 0;
    if (!dmMain)
        return true;
    // The edit is committed so the importer reads the cell being typed into as well.
    SpreadSheetBook()->CommitEdit();
    TJob job(*this);
    TKVPriceImporter importer(*dmMain, *this);
    importer.SetClass(FClass.DBId, FClass.Id);
    importer.SetSupplier(FSupplierId);
    // The active sheet is read again here; Import has already checked that it exists.
    const bool result = importer.ImportPriceData(SpreadSheetBook()->ActiveSheet(), ATestImport);
    SetStopped(importer.Stopped());
    FSkippedCount = importer.SkippedCount();
    FDataRowCount = importer.DataRowCount();
    return result;
}

void TfrmImportPrice::Import(bool ATestImport) {
    const TXlsSheet* sheet = SpreadSheetBook()->ActiveSheet();
    // Without an active sheet nothing runs, and the warning asks the user to open a workbook or
    // fill a template.
    if (sheet == nullptr) {
        ShowMessageDlg(tr("Нет листа с прайсом для импорта: откройте книгу MS Excel 97-2003 с "
                          "прайсом или создайте шаблон и заполните его"),
                       mdkWarning, mdbOK, 0);
        return;
    }
    ShowModePage(false);
    const bool result = ImportPriceData(ATestImport);
    FSaveLog_Button->setEnabled(true);
    // The user knows of a stop; the log tells what it left.
    if (Stopped())
        return;
    // A successful run that found no data rows gets a warning naming the sheet instead of the
    // success message, e.g. a result of true with FDataRowCount 0.
    if (result && FDataRowCount == 0) {
        ShowMessageDlg(tr("На листе «%1» нет строк с данными для импорта: под заголовком нет ни "
                          "одного названия типа элемента")
                           .arg(sheet->Name()),
                       mdkWarning, mdbOK, 0);
    } else if (result) {
        ShowMessageDlg(tr("Импорт данных завершен успешно"), mdkInformation, mdbOK, 0);
    } else {
        QString text = tr("Импорт данных завершен с ошибками");
        // The skipped count is added only when it is positive, e.g. FSkippedCount 3 puts 3 into
        // the appended note.
        if (FSkippedCount > 0)
            text += tr(" (пропущено записей: %1)").arg(FSkippedCount);
        ShowMessageDlg(text, mdkError, mdbOK, 0);
    }
}

int ShowImportPriceDlg() {
    // The dialog lives on the stack and is destroyed when exec returns.
    TfrmImportPrice dlg(TKVDialog::OwnerWindow());
    dlg.setWindowIcon(ResourceIcon(2032));
    TKVDialog::CenterOnScreen(&dlg);
    return dlg.exec();
}
