/*
 * Lists the pins of one element type, ordered by pin number, inside a host window whose caption
 * shows the type's name and its case pin count. T_frmPin keeps the element-type key set in Init
 * and uses it to build the list, bind query parameters, open pin cards and tie itself to that
 * type. LoadContext reads the name and count and passes them to the pin list, and
 * LoadRecordDetails copies the refreshed caption to the enclosing TfrmPin. ShowPinsOfElementType
 * reuses an open window for the same type before opening a new one.
 */
#include "catalogue/frmPin.h"

#include "catalogue/frmPinEdit.h"
#include "core/KVUserInterface.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/ufrmMain.h"

namespace {

constexpr quint32 kIcon = 2014;

// The shared fragment ends inside the WHERE clause, so the list query appends ORDER BY and the
// single-row query appends extra AND conditions.
const QString kFields = QStringLiteral(
    "DBID, ID, ELEMENTTYPEDBID, ELEMENTTYPEID, V_NUM, S_NAME, S_DESCRIPTION, V_ASSIGN, "
    "C_TIMESTAMP, U_TIMESTAMP, R_TIMESTAMP FROM T_PIN WHERE ELEMENTTYPEDBID = "
    ":VAR_ELEMENTTYPEDBID AND ELEMENTTYPEID = :VAR_ELEMENTTYPEID");

TKVListBook PinBook() {
    TKVListBook book(itPin);
    book.Columns = {{T_frmPin::tr("Номер"), 50, lckInteger},
                    {T_frmPin::tr("Обозначение"), 160, lckText},
                    {T_frmPin::tr("Описание"), 200, lckText},
                    {T_frmPin::tr("Назначение"), 120, lckText}};
    // Column 1 is the designation column, counting from 0.
    book.CopyNameColumn = 1;
    book.CountSQL = QStringLiteral("SELECT COUNT(ID) FROM T_PIN WHERE ELEMENTTYPEDBID = "
                                   ":VAR_ELEMENTTYPEDBID AND ELEMENTTYPEID = :VAR_ELEMENTTYPEID;");
    book.SelectSQL = QStringLiteral("SELECT ") + kFields + QStringLiteral(" ORDER BY V_NUM;");
    // A pin of another element type never joins the list.
    book.SelectOneSQL = QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
                        QStringLiteral(" AND DBID = :VAR_DBID AND ID = :VAR_ID;");
    book.ManageObjType = otPinList;
    book.SelectObjType = otPinList;
    return book;
}

} // namespace

T_frmPin::T_frmPin(QWidget* AParent) : TKVBookListFrame<TKVPinList>(PinBook(), AParent) {}

void T_frmPin::Init(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    FElementType = {AElementTypeDBId, AElementTypeId};
    // The element type is set before the list frame's Init, because NewList and BindContext read
    // it.
    TKVListFrame::Init(true);
}

QString T_frmPin::Caption() const {
    // Worked example: type "K1" with a case of 8 pins gives "K1 - Выводы (8)".
    return QStringLiteral("%1 - %2 (%3)").arg(FElementTypeName, tr("Выводы")).arg(FPinCount);
}

bool T_frmPin::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // The frame is bound to its own element type as well as to whatever the base class binds it
    // to.
    return (AItemType == itElementType && TKVDBKey{ADBId, AId} == FElementType) ||
           TKVBookListFrame<TKVPinList>::BoundToRecord(AItemType, ADBId, AId);
}

TKVRecordChanges T_frmPin::RelatedDeleteChanges(const TKVDBKey&) const {
    // Deleting any pin reports its element type as changed, whichever pin key is passed.
    return {{itElementType, FElementType.DBId, FElementType.Id}};
}

std::unique_ptr<TKVPinList> T_frmPin::NewList() const {
    return std::make_unique<TKVPinList>(FElementType.DBId, FElementType.Id);
}

TKVListRow T_frmPin::MakeRow(const TKVPin& ARecord) const {
    return {ARecord.PKey(),
            {QString::number(ARecord.Num()), ARecord.Name(), ARecord.Description(),
             ARecord.PinType() == ptUnknown ? QString() : PinTypeToStr(ARecord.PinType())},
            std::nullopt};
}

bool T_frmPin::RecordMatchesText(const TKVPin& ARecord) const {
    // The text filter is matched only against the pin's designation.
    return MatchesFilter(ARecord.Name());
}

void T_frmPin::OpenCard(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    OpenCardPin(ADBId, AId, ACreateCopyFlag, FElementType.DBId, FElementType.Id);
}

void T_frmPin::LoadContext(TIBQuery& AQuery) {
    AQuery.SetSQL(QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TET.S_TYPENAME, TCS.V_PINCOUNT AS CASEPINCOUNT FROM "
        "T_ELEMENT_TYPE TET LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = "
        "TET.CASEID WHERE TET.DBID = :VAR_ELEMENTTYPEDBID AND TET.ID = :VAR_ELEMENTTYPEID;"));
    BindContext(AQuery);
    AQuery.Open();
    // If the element type is gone, the name is cleared, the count becomes 0 and the not-found
    // notice is shown. A case with no pin count also gives 0.
    if (AQuery.Eof()) {
        FElementTypeName.clear();
        FPinCount = 0;
        ShowObjectNotFound(FElementType.DBId, FElementType.Id);
    } else {
        FElementTypeName = AQuery.FieldByName("S_TYPENAME").AsString();
        const TIBField& count = AQuery.FieldByName("CASEPINCOUNT");
        FPinCount = count.IsNull() ? 0 : static_cast<quint16>(count.AsInt64());
    }
    AQuery.Close();
    if (PinList()) {
        PinList()->SetElementTypeName(FElementTypeName);
        PinList()->SetPinCount(FPinCount);
    }
}

void T_frmPin::BindContext(TIBQuery& AQuery) {
    // FindParam is used so a query without these parameters is bound without failing.
    if (TIBParam* dbId = AQuery.FindParam(QStringLiteral("VAR_ELEMENTTYPEDBID")))
        dbId->SetAsKey(FElementType.DBId);
    if (TIBParam* id = AQuery.FindParam(QStringLiteral("VAR_ELEMENTTYPEID")))
        id->SetAsKey(FElementType.Id);
}

void T_frmPin::LoadRecordDetails() {
    // A refresh shows a changed type name or case pin count in the caption.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* host = qobject_cast<TfrmPin*>(w)) {
            host->setWindowTitle(Caption());
            if (frmMain && host->Registered())
                frmMain->SetNameMDIForm(host);
            break;
        }
}

QString T_frmPin::ExportDataSetName() const {
    return FElementTypeName + QStringLiteral(" - ") + tr("Выводы");
}

TfrmPin::TfrmPin(QWidget* AParent) : TKVBookHost({QSize(392, 153), QSize(300, 180)}, AParent) {}

TfrmPin* OpenRBPin(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    return OpenListHost<TfrmPin>(
        kIcon, [&](T_frmPin& AFrame) { AFrame.Init(AElementTypeDBId, AElementTypeId); },
        [](T_frmPin& AFrame) { return AFrame.Caption(); });
}

void ShowPinsOfElementType(quint32 AElementTypeDBId, quint32 AElementTypeId) {
    // An open pin window for the same element type is brought to the front, and a new one is
    // opened only when none exists.
    if (frmMain && frmMain->BringToFrontMDIChildren<TfrmPin>([&](const TfrmPin& AHost) {
            return AHost.BookFrame() &&
                   AHost.BookFrame()->ElementType() == TKVDBKey{AElementTypeDBId, AElementTypeId};
        }))
        return;
    OpenRBPin(AElementTypeDBId, AElementTypeId);
}
