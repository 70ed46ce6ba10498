/*
 * Builds the list frame of the case book from a TKVListBook description, which supplies the SQL,
 * columns, delete probe and card opener. MakeRow turns each TKVCase into a row, and
 * RecordMatchesText tests it against the name filter. The constructor registers two client
 * filters, one by mount type and one for having a drawing template, and keeps their handles so the
 * header's query methods can read them.
 */
#include "refbooks/_frmCase.h"

#include "core/udmMain.h"
#include "refbooks/frmCaseEdit.h"
#include "refbooks/frmCaseMountType.h"
#include "shell/KVOpeners.h"
#include "shell/uMessage.h"

#include <QAction>

namespace {

// Columns of the load and of the one-row SELECT; the drawing parameters are read by the card
// alone.
const QString kFields = QStringLiteral(
    "DBID, ID, S_TYPENAME, S_DESCRIPTION, V_PINCOUNT, V_MOUNTTYPE, V_CV_PTTTYPE, C_TIMESTAMP, "
    "U_TIMESTAMP, R_TIMESTAMP FROM T_CASE");

// The image of a case with a drawing template in the data module's case images.
constexpr int kTemplateImage = 0;

// SelectSQL and SelectOneSQL share kFields, so both return the same columns in the same order.
TKVListBook CaseBook() {
    TKVListBook book(itCase);
    book.Columns = {{T_frmCase::tr("Тип"), 120, lckText},
                    {T_frmCase::tr("Описание"), 160, lckText},
                    {T_frmCase::tr("Количество выводов"), 120, lckInteger},
                    {T_frmCase::tr("Тип монтажа"), 120, lckText}};
    book.CopyNameColumn = -1; // the type name alone
    book.SelectSQL = QStringLiteral("SELECT ") + kFields + QStringLiteral(";");
    book.SelectOneSQL = QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
                        QStringLiteral(" WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    // An element type that still refers to the case (T_ELEMENT_TYPE.CASEDBID/CASEID) blocks
    // deleting it.
    book.DeleteProbes = {
        ReferenceProbe("T_ELEMENT_TYPE WHERE CASEDBID = :VAR_DBID AND CASEID = :VAR_ID")};
    book.ManageObjType = otCaseList;
    book.SelectObjType = otCaseSelect;
    book.OpenCard = [](quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
        OpenCardCase(ADBId, AId, ACreateCopyFlag);
    };
    return book;
}

} // namespace

T_frmCase::T_frmCase(QWidget* AParent) : TKVBookListFrame<TKVCaseList>(CaseBook(), AParent) {
    // When dmMain is null the model gets no image list, and the kTemplateImage index set in
    // MakeRow has no images behind it.
    if (dmMain)
        Model()->SetImageList(&dmMain->CaseImageList);
    // This book's copy item has no mnemonic.
    MenuItem(QStringLiteral("pmiCopy"))->setText(tr("Копия"));

    // The predicate reads FFilterCaseMountType when it runs, not when it is registered. A later
    // change to that member therefore takes effect at the next filter pass.
    FMountTypeFilter =
        AddClientFilter(CaseMountTypeFilter(FFilterCaseMountType), [this](const TKVCase& ARecord) {
            return ARecord.MountType() == FFilterCaseMountType;
        });
    FPttVisualFilter = AddClientFilter(
        {QStringLiteral("pmiFTViewOnPttVisual"), tr("Показать только с &шаблонами визуализации"),
         nullptr, [] { return tr("[Шабл. визуал.]"); }},
        [](const TKVCase& ARecord) { return ARecord.PttVisualType() != cvtUntyped; });
}

// Cells follow CaseBook's column order. Example: a 16-pin case with a template gives "16" in the
// third cell, its mount-type text in the fourth, and ImageIndex 0.
TKVListRow T_frmCase::MakeRow(const TKVCase& ARecord) const {
    TKVListRow row{ARecord.PKey(),
                   {ARecord.TypeName(), ARecord.Description(), QString::number(ARecord.PinCount()),
                    CaseMountTypeToStr(ARecord.MountType())},
                   std::nullopt};
    if (ARecord.PttVisualType() != cvtUntyped)
        row.ImageIndex = kTemplateImage;
    return row;
}

// Only the type name is tested, so text in the description never matches.
bool T_frmCase::RecordMatchesText(const TKVCase& ARecord) const {
    return MatchesFilter(ARecord.TypeName());
}

void T_frmCase::AddExtraCommands(QMenu* AMenu) {
    // Offered for a selected case with a drawing template, once the catalogue registered it.
    AddRecordCommand(
        AMenu,
        {"pmiPttVisualView", tr("Прос&мотр визуализации"), 88,
         QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), [this] { OpenCaseVisual(); }, nullptr,
         QString(), QString(), false,
         [this] {
             const TKVSelectedItemDBData& selected = SelectedItemDBData();
             // With no selection the record stays null and the command is disabled.
             const TKVCase* record = selected.Select ? Peek({selected.DBId, selected.Id}) : nullptr;
             return TKVOpener<TOpenCaseDrawing>::Registered() && record &&
                    record->PttVisualType() != cvtUntyped;
         }});
}

void T_frmCase::OpenCaseVisual() {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (ActionState() && selected.Select && Connected())
        TKVOpener<TOpenCaseDrawing>::Open(selected.DBId, selected.Id);
}
