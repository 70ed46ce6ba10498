/*
 * Shows the supplier prices stored in T_ELEMENT_SUPPLIER in one of three modes: one element type,
 * one supplier, or one class. Init stores the key of the chosen mode and sets up which kinds of
 * change the frame follows. The overrides then give the list object, the SQL, the parameter
 * binding and the cells of each row. ModeCondition writes the one WHERE clause shared by the
 * count, the full select and the single-row select. BindContext fills exactly the parameters that
 * clause names, so both switch on the same FMode. Init must run before any read, because NewList,
 * the SQL and the binding all depend on the mode and keys it stores.
 */
#include "catalogue/_frmElementSupplier.h"

#include "catalogue/frmElementSupplierEdit.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmSupplierEdit.h"

#include <QMenu>
#include <QToolBar>

namespace {

// The select list and FROM clause, without the SELECT keyword, so that SelectSQL and SelectOneSQL
// can put different heads before it. The LEFT JOINs keep a price whose type, supplier or class row
// is missing; its name and icon columns then come back as null. The class is joined through the
// element type, so the icon is that of the type's class.
const QString kFields = QStringLiteral(
    "TES.ID, TES.ELEMENTTYPEDBID, TES.ELEMENTTYPEID, TES.SUPPLIERID, TES.V_PRICE, TES.S_TEXT, "
    "TS.S_NAME AS SUPPLIERNAME, TET.S_TYPENAME AS ELEMENTTYPENAME, TC.ICONID AS CLASSICONID, "
    "TES.C_TIMESTAMP, TES.U_TIMESTAMP FROM T_ELEMENT_SUPPLIER TES LEFT JOIN T_ELEMENT_TYPE TET ON "
    "TET.DBID = TES.ELEMENTTYPEDBID AND TET.ID = TES.ELEMENTTYPEID LEFT JOIN T_SUPPLIER TS ON "
    "TS.ID = TES.SUPPLIERID LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = "
    "TET.CLASSID");

// The translated caption that ExportDataSetName puts after the type name.
QString PricesCaption() {
    return T_frmElementSupplier::tr("Поставщики и цены");
}

TKVListBook ElementSupplierBook() {
    TKVListBook book(itElementSupplier);
    // The currency name is read once, when the book is built for the constructor, so a later
    // change does not rename the column. Without dmMain the header reads "Цена ()".
    const QString currency = dmMain ? QString(dmMain->CurrencyName()) : QString();
    book.Columns = {{T_frmElementSupplier::tr("Тип элемента"), 160, lckText},
                    {T_frmElementSupplier::tr("Поставщик"), 160, lckText},
                    {T_frmElementSupplier::tr("Цена (%1)").arg(currency), 100, lckFloat},
                    {T_frmElementSupplier::tr("Примечание"), 160, lckText}};
    book.CopyNameColumn = -1;
    book.DeleteFailedText = T_frmElementSupplier::tr("Запись не была удалена");
    book.ManageObjType = otPriceList;
    book.SelectObjType = otPriceList;
    book.DefaultWidth = 400;
    return book;
}

} // namespace

// The image list is the one that MakeRow's ImageIndex, the class icon id, points into.
T_frmElementSupplier::T_frmElementSupplier(QWidget* AParent)
    : TKVBookListFrame<TKVElementSupplierList>(ElementSupplierBook(), AParent) {
    if (dmMain)
        Model()->SetImageList(&dmMain->ElementClassImgList);
}

void T_frmElementSupplier::Init(TKVElementSupplierListSelectDataMode AMode,
                                quint32 AElementTypeDBId, quint32 AElementTypeId,
                                quint32 AESClassDBId, quint32 AESClassId, quint32 ASupplierId) {
    // Only the key of the chosen mode is kept and the others are reset to zero. A repeated Init
    // therefore keeps no key from an earlier mode, and OpenCard can pass all three keys as they
    // stand.
    FMode = AMode;
    FElementType =
        AMode == essdmOnElementType ? TKVDBKey{AElementTypeDBId, AElementTypeId} : TKVDBKey();
    FClass = AMode == essdmOnClass ? TKVDBKey{AESClassDBId, AESClassId} : TKVDBKey();
    FSupplierId = AMode == essdmOnSupplier ? ASupplierId : 0;
    // The rows show their element type with its class's icon, and their supplier.
    FollowReferences(itElementType,
                     [](const TKVElementSupplier& APrice, const TKVKeySet& AChanged) {
                         // Element types are matched on both halves of their key.
                         return AChanged.Contains(APrice.ElementTypeDBId(), APrice.ElementTypeId());
                     });
    FollowReferences(itSupplier, [](const TKVElementSupplier& APrice, const TKVKeySet& AChanged) {
        // Suppliers are keyed by ID alone with DBId 0, the same way ReadContextName and
        // BoundToRecord treat them.
        return AChanged.Contains(0, APrice.SupplierId());
    });
    // Class changes are followed with no per-row test, since each row's icon comes from the class
    // of its type.
    FollowKind(itClass, fmAnyChange);
    // The base frame is initialised only after the subscriptions are in place, with the action
    // state on, which is the same parameter T_frmElementType passes its AActionState in.
    TKVListFrame::Init(true);
}

std::unique_ptr<TKVElementSupplierList> T_frmElementSupplier::NewList() const {
    // essdmOnElementType breaks out to the final return, which also serves any mode value outside
    // the three cases.
    switch (FMode) {
    case essdmOnSupplier:
        return TKVElementSupplierList::CreateOnSupplier(FSupplierId);
    case essdmOnClass:
        return TKVElementSupplierList::CreateOnClass(FClass.DBId, FClass.Id);
    case essdmOnElementType:
        break;
    }
    return TKVElementSupplierList::CreateOnElementType(FElementType.DBId, FElementType.Id);
}

QString T_frmElementSupplier::ElementTypeName() const {
    return List() ? QString(List()->ElementTypeName()) : QString();
}
QString T_frmElementSupplier::SupplierName() const {
    return List() ? QString(List()->SupplierName()) : QString();
}
QString T_frmElementSupplier::ESClassName() const {
    return List() ? QString(List()->ESClassName()) : QString();
}

bool T_frmElementSupplier::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    switch (FMode) {
    case essdmOnElementType:
        return AItemType == itElementType && TKVDBKey{ADBId, AId} == FElementType;
    case essdmOnSupplier:
        // A supplier window compares the ID only; ADBId is ignored because suppliers carry no
        // DBId.
        return AItemType == itSupplier && AId == FSupplierId;
    case essdmOnClass:
        return AItemType == itClass && TKVDBKey{ADBId, AId} == FClass;
    }
    return false;
}

// ------------------------------------------------------------------------------- SQL

QString T_frmElementSupplier::ModeCondition() const {
    // Class mode tests TET columns, so every query that uses this condition must join
    // T_ELEMENT_TYPE as TET. That is why CountSQL joins it even though it counts TES rows alone.
    switch (FMode) {
    case essdmOnSupplier:
        return QStringLiteral("TES.SUPPLIERID = :VAR_SUPPLIERID");
    case essdmOnClass:
        return QStringLiteral("TET.CLASSDBID = :VAR_CLASSDBID AND TET.CLASSID = :VAR_CLASSID");
    case essdmOnElementType:
        break;
    }
    return QStringLiteral(
        "TES.ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID AND TES.ELEMENTTYPEID = :VAR_ELEMENTTYPEID");
}

// Only the name of the mode's own key is read. When ReadContextName returns nothing, the list
// keeps whatever name it had before.
void T_frmElementSupplier::LoadContext(TIBQuery& AQuery) {
    switch (FMode) {
    case essdmOnElementType:
        if (const auto name =
                ReadContextName(AQuery, itElementType, FElementType.DBId, FElementType.Id))
            List()->SetElementTypeName(*name);
        break;
    case essdmOnSupplier:
        if (const auto name = ReadContextName(AQuery, itSupplier, 0, FSupplierId))
            List()->SetSupplierName(*name);
        break;
    case essdmOnClass:
        if (const auto name = ReadContextName(AQuery, itClass, FClass.DBId, FClass.Id))
            List()->SetESClassName(*name);
        break;
    }
}

QString T_frmElementSupplier::CountSQL() const {
    // In class mode, a price whose type row is missing has a null TET.CLASSDBID and is not
    // counted. SelectSQL leaves it out the same way, so the count and the rows agree.
    return QStringLiteral("SELECT COUNT(TES.ID) FROM T_ELEMENT_SUPPLIER TES LEFT JOIN "
                          "T_ELEMENT_TYPE TET ON TET.DBID = TES.ELEMENTTYPEDBID AND TET.ID = "
                          "TES.ELEMENTTYPEID WHERE ") +
           ModeCondition() + QLatin1Char(';');
}

QString T_frmElementSupplier::SelectSQL() const {
    return QStringLiteral("SELECT ") + kFields + QStringLiteral(" WHERE ") + ModeCondition() +
           QLatin1Char(';');
}

QString T_frmElementSupplier::SelectOneSQL() const {
    // The mode condition is kept next to the ID. A price re-read after its card changed it to
    // another type, supplier or class therefore returns no row.
    return QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields + QStringLiteral(" WHERE ") +
           ModeCondition() + QStringLiteral(" AND TES.ID = :VAR_ID;");
}

// The parameter names here must match ModeCondition letter for letter, one switch branch for each
// condition.
void T_frmElementSupplier::BindContext(TIBQuery& AQuery) {
    switch (FMode) {
    case essdmOnElementType:
        AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(FElementType.DBId);
        AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(FElementType.Id);
        break;
    case essdmOnSupplier:
        AQuery.ParamByName("VAR_SUPPLIERID").SetAsKey(FSupplierId);
        break;
    case essdmOnClass:
        AQuery.ParamByName("VAR_CLASSDBID").SetAsKey(FClass.DBId);
        AQuery.ParamByName("VAR_CLASSID").SetAsKey(FClass.Id);
        break;
    }
}

// ---------------------------------------------------------------------------- rows

TKVListRow T_frmElementSupplier::MakeRow(const TKVElementSupplier& ARecord) const {
    // The key is (0, ID) because prices are keyed by ID alone. SelectedRecord and
    // RelatedDeleteChanges look records up under the same form. Without UsagePrice the price cell
    // is empty.
    TKVListRow row{TKVDBKey{0, ARecord.Id()},
                   {ARecord.ElementTypeName(), ARecord.SupplierName(),
                    ARecord.UsagePrice() ? KVPriceText(ARecord.Price()) : QString(),
                    ARecord.Text()},
                   std::nullopt};
    row.ImageIndex = ARecord.ElementTypeIconId();
    return row;
}

bool T_frmElementSupplier::RecordMatchesText(const TKVElementSupplier& ARecord) const {
    // The text filter tests the type name only; the supplier name and the note are not searched.
    return MatchesFilter(ARecord.ElementTypeName());
}

T_frmElementSupplier::TLayoutKey T_frmElementSupplier::LayoutContextKey() const {
    // Every mode keys its layout by the element type; windows of a supplier or a class share
    // the rows of type (0, 0).
    return FElementType;
}

QString T_frmElementSupplier::ExportDataSetName() const {
    // For example "R1 - Поставщики и цены". LoadContext sets the list's type name only in
    // essdmOnElementType mode.
    return QStringLiteral("%1 - %2").arg(ElementTypeName(), PricesCaption());
}

// --------------------------------------------------------------------------- commands

void T_frmElementSupplier::OpenCard(quint32, quint32 AId, bool ACreateCopyFlag) {
    // An existing price is opened by its ID alone. A new one gets the mode's key prefilled and
    // zeros for the keys Init reset.
    if (AId != 0)
        OpenCardElementSupplier(AId, ACreateCopyFlag, 0, 0, 0, 0, 0);
    else
        OpenCardElementSupplier(0, false, FElementType.DBId, FElementType.Id, FSupplierId,
                                FClass.DBId, FClass.Id);
}

TKVRecordChanges T_frmElementSupplier::RelatedDeleteChanges(const TKVDBKey& AKey) const {
    // The record is looked up before it is deleted, so its type key can still be read. Without a
    // record no window is told of a change.
    const TKVElementSupplier* record = Peek(AKey);
    if (!record)
        return {};
    return {{itElementType, record->ElementTypeDBId(), record->ElementTypeId()}};
}

const TKVElementSupplier* T_frmElementSupplier::SelectedRecord() const {
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    // The selection is looked up under DBId 0, matching the key MakeRow gives each row.
    return selected.Select ? Peek({0, selected.Id}) : nullptr;
}

void T_frmElementSupplier::OpenSupplierOnElement() {
    const TKVElementSupplier* record = SelectedRecord();
    // Nothing opens when actions are off, nothing is selected, the price has no supplier (ID 0) or
    // there is no connection.
    if (ActionState() && record && record->SupplierId() != 0 && Connected())
        OpenCardSupplier(record->SupplierId(), false);
}

void T_frmElementSupplier::AddExtraCommands(QMenu* AMenu) {
    // The named separator goes onto the toolbar before the command's tool button.
    ToolBar()->addSeparator()->setObjectName(QStringLiteral("Div0_Tools"));
    AddRecordCommand(AMenu, {"pmiSupplierOnElement", tr("&Поставщик"), 19, QKeySequence(),
                             [this] { OpenSupplierOnElement(); }, "SupplierOnElement_ToolButton",
                             tr("Поставщик"), tr("Карточка поставщика")});
}
