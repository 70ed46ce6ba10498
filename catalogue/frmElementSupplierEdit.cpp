/*
 * Implements the card of one supplier price for an element type on top of TKVBookCard. The card
 * holds the type (picked within its class), the supplier, an optional price shown with the main
 * currency name, and a note. Records are read and written by Id alone, and all three links have
 * CheckDBId turned off. ReadRecord remembers the stored type, so that RecordCommitted can report
 * both the old and the new type after a save. The price check box decides whether a price is
 * stored: CheckEditors reads the price only while the box is checked and keeps the number for
 * StoreEditors.
 */
#include "catalogue/frmElementSupplierEdit.h"

#include "catalogue/frmElementType.h"
#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmSupplier.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/uMessage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <optional>

namespace {

constexpr quint32 kIcon = 2124;

TKVCardBook ElementSupplierCardBook() {
    TKVCardBook book(itElementSupplier);
    // The DBId given is dropped, because the card is keyed by Id only, and the copy gets no
    // defaults.
    book.OpenCopy = [](quint32, quint32 AId) { OpenCardElementSupplier(AId, true, 0, 0, 0, 0, 0); };
    book.ClientSize = QSize(377, 183);
    // Every join is a LEFT JOIN, so a price whose supplier, type or class row is missing is still
    // read, with empty names.
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TES.ELEMENTTYPEDBID, TES.ELEMENTTYPEID, TES.SUPPLIERID, "
        "TES.V_PRICE, TES.S_TEXT, TS.S_NAME AS SUPPLIERNAME, TET.S_TYPENAME AS ELEMENTTYPENAME, "
        "TET.CLASSDBID AS CLASSDBID, TET.CLASSID AS CLASSID, TC.S_NAME AS CLASSNAME, "
        "TES.C_TIMESTAMP, TES.U_TIMESTAMP FROM T_ELEMENT_SUPPLIER TES LEFT JOIN T_SUPPLIER TS ON "
        "TS.ID = TES.SUPPLIERID LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = TES.ELEMENTTYPEDBID "
        "AND TET.ID = TES.ELEMENTTYPEID LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID "
        "= TET.CLASSID WHERE TES.ID = :VAR_ID;");
    // The creation stamp is not updated; only the insert procedure writes it.
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_ELEMENT_SUPPLIER SET ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID, ELEMENTTYPEID = "
        ":VAR_ELEMENTTYPEID, SUPPLIERID = :VAR_SUPPLIERID, V_PRICE = :VAR_V_PRICE, S_TEXT = "
        ":VAR_S_TEXT, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_ELEMENT_SUPPLIER (:I_ELEMENTTYPEDBID, :I_ELEMENTTYPEID, "
        ":I_SUPPLIERID, :I_V_PRICE, :I_S_TEXT, :I_V_FLAG, :I_C_TIMESTAMP);");
    return book;
}

} // namespace

// %8.2f rounds to two decimals and pads to at least eight characters; trimmed() removes the
// padding. The '.' is then replaced by the locale's decimal point. For example, 12.5 becomes
// "12.50", and with a comma locale "12,50".
QString KVPriceText(double APrice) {
    return QString::asprintf("%8.2f", APrice).trimmed().replace(u'.', QLocale().decimalPoint());
}

TfrmElementSupplierEdit::TfrmElementSupplierEdit(QWidget* AParent)
    : TKVBookCard(ElementSupplierCardBook(), AParent) {
    TKVCardLink classLink;
    classLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectClass(Row()->ESClassDBId(), Row()->ESClassId(), 0, 0, AResult);
    };
    classLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        // A type belongs to its class: another class (or none) drops it.
        Row()->UpdateClassData(ADBId, AId, AName);
        Row()->UpdateElementTypeData(0, 0, QString());
        FTypeEdit->setText(QString());
    };
    classLink.CheckDBId = false;
    FClassEdit = AddLinkEditor("ElementSupplierClass_ButtonEdit", tr("Класс"), classLink);

    TKVCardLink typeLink;
    typeLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        // With no class, no picker opens and the class editor gets the focus, so AResult stays as
        // it came in.
        if (Row()->ESClassId() == 0) {
            FClassEdit->LineEdit()->setFocus();
            return;
        }
        SelectElementType(Row()->ElementTypeDBId(), Row()->ElementTypeId(), Row()->ESClassDBId(),
                          Row()->ESClassId(), AResult);
    };
    typeLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateElementTypeData(ADBId, AId, AName);
    };
    typeLink.CheckDBId = false;
    FTypeEdit = AddLinkEditor("ElementSupplierType_ButtonEdit", tr("Тип элемента"), typeLink);

    TKVCardLink supplierLink;
    supplierLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        TKVSelectedLocalItemDBData picked;
        SelectSupplier(Row()->SupplierId(), picked);
        // The supplier picker returns Id-only data. It is repacked with DBId 0 into the common
        // result that the link editor expects.
        AResult = SetSelectedItemDBData(picked.Select, 0, picked.Id, picked.Tag, picked.Name);
    };
    // The DBId is ignored, because a supplier is stored by Id alone.
    supplierLink.Set = [this](quint32, quint32 AId, const QString& AName) {
        Row()->UpdateSupplierData(AId, AName);
    };
    supplierLink.CheckDBId = false;
    FSupplierEdit =
        AddLinkEditor("ElementSupplierSupplier_ButtonEdit", tr("Поставщик"), supplierLink);

    FPriceCheck = new QCheckBox(tr("Указать цену"), this);
    FPriceCheck->setObjectName(QStringLiteral("ElementSupplierPrice_CheckBox"));
    connect(FPriceCheck, &QCheckBox::toggled, this,
            &TfrmElementSupplierEdit::TextEditPropertiesChange);
    AddEditorRow(QString(), FPriceCheck);

    auto* pricePanel = new QWidget(this);
    auto* priceLayout = new QHBoxLayout(pricePanel);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    FPriceEdit = new QLineEdit(pricePanel);
    FPriceEdit->setObjectName(QStringLiteral("ElementSupplierPrice_CurrencyEdit"));
    FPriceEdit->setAlignment(Qt::AlignRight);
    // Typing a price goes through PriceChanged, which marks the card edited and may tick the check
    // box.
    connect(FPriceEdit, &QLineEdit::textChanged, this, &TfrmElementSupplierEdit::PriceChanged);
    priceLayout->addWidget(FPriceEdit, 1);
    FCurrencyLabel = new QLabel(pricePanel);
    FCurrencyLabel->setObjectName(QStringLiteral("ElementSupplierCurrStr_Label"));
    priceLayout->addWidget(FCurrencyLabel);
    AddEditorRow(QString(), pricePanel);
    LockEditor(FPriceEdit);

    FTextEdit =
        AddTextEditor("ElementSupplierDesk_TextEdit", tr("Примечание"), KVDescriptionLength);
}

bool TfrmElementSupplierEdit::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                   quint32 AElementTypeDBId, quint32 AElementTypeId,
                                   quint32 ASupplierId, quint32 AESClassDBId, quint32 AESClassId) {
    FInitElementType = {AElementTypeDBId, AElementTypeId};
    FInitSupplierId = ASupplierId;
    // The class is a default only for a price without a type.
    FInitClass = AElementTypeId == 0 ? TKVDBKey{AESClassDBId, AESClassId} : TKVDBKey();
    // Without dmMain the currency label is left empty.
    FCurrencyLabel->setText(dmMain ? QString(dmMain->CurrencyName()) : QString());
    return TKVBookCard::Init(ADBId, AId, ACreateCopyFlag);
}

bool TfrmElementSupplierEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId,
                                             quint32 AId) const {
    switch (AItemType) {
    case itElementType:
        return LinkIs(Row()->ElementTypeDBId(), Row()->ElementTypeId(), ADBId, AId);
    case itSupplier:
        // A price with no supplier (Id 0) never matches, even a changed supplier with Id 0.
        return Row()->SupplierId() != 0 && Row()->SupplierId() == AId;
    default:
        return false;
    }
}

// ------------------------------------------------------------------------- the record

bool TfrmElementSupplierEdit::ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    // If the base read fails, FStoredElementType keeps its earlier value.
    if (!TKVBookCard::ReadRecord(AQuery, ADBId, AId))
        return false;
    // Keeps the type as it was loaded, so that a save which moves the price to another type can
    // also report the old type.
    FStoredElementType = {Row()->ElementTypeDBId(), Row()->ElementTypeId()};
    return true;
}

void TfrmElementSupplierEdit::RecordCommitted() {
    // Reports the new type and the old one. For example, moving a price from type A to type B
    // reports both A and B, so the lists of both types learn of the change.
    AddCommittedChange({itElementType, Row()->ElementTypeDBId(), Row()->ElementTypeId()});
    AddCommittedChange({itElementType, FStoredElementType.DBId, FStoredElementType.Id});
    // The next save compares against the type just saved.
    FStoredElementType = {Row()->ElementTypeDBId(), Row()->ElementTypeId()};
}

bool TfrmElementSupplierEdit::ReadNewRecord(TIBQuery& AQuery) {
    // A new price starts with 0.0, an empty note, zero stamps and an icon id of -1, before any
    // default is applied.
    Row()->UpdateData(QVariant(0.0), QString(), 0, 0, -1);
    // A default that does not exist is left out rather than kept as a link to nothing.
    if (FInitElementType.Id != 0) {
        TKVElementTypeRef ref;
        if (ReadElementTypeRef(AQuery, FInitElementType.DBId, FInitElementType.Id, ref)) {
            Row()->UpdateElementTypeData(FInitElementType.DBId, FInitElementType.Id, ref.Name);
            Row()->UpdateClassData(ref.ClassKey.DBId, ref.ClassKey.Id, ref.ClassName);
        }
    } else if (FInitClass.Id != 0) {
        if (const auto name = ReadRecordName(AQuery, itClass, FInitClass.DBId, FInitClass.Id))
            Row()->UpdateClassData(FInitClass.DBId, FInitClass.Id, *name);
    }
    // The supplier default is applied whatever the type and class defaults were.
    if (FInitSupplierId != 0)
        if (const auto name = ReadRecordName(AQuery, itSupplier, 0, FInitSupplierId))
            Row()->UpdateSupplierData(FInitSupplierId, *name);
    return true;
}

// ------------------------------------------------------------------------------- editors

void TfrmElementSupplierEdit::FillEditors() {
    FClassEdit->setText(Row()->ESClassName());
    FTypeEdit->setText(Row()->ElementTypeName());
    FSupplierEdit->setText(Row()->SupplierName());
    // The price text is filled even when the row does not use a price.
    FPriceEdit->setText(KVPriceText(Row()->Price()));
    // This must follow setText. The text change runs PriceChanged, which ticks the box for a
    // positive price, and setting the box afterwards restores the row's own flag.
    FPriceCheck->setChecked(Row()->UsagePrice());
    FTextEdit->setText(Row()->Text());
}

void TfrmElementSupplierEdit::PriceChanged() {
    TextEditPropertiesChange();
    // Only a positive number ticks the box. Zero, a negative number or text that cannot be read
    // leaves the box as it is, and the box is never unticked here.
    const std::optional<double> price = StrToFloatKV(FPriceEdit->text());
    if (price && *price > 0)
        FPriceCheck->setChecked(true);
}

bool TfrmElementSupplierEdit::CheckEditors() {
    const auto refuse = [](QWidget* AEditor, const QString& AText) {
        AEditor->setFocus();
        ShowMessageDlg(AText, mdkWarning, mdbOK);
        return false;
    };
    // Checked in the order class, type, supplier. The first one missing gets the focus and a
    // warning.
    if (Row()->ESClassId() == 0)
        return refuse(FClassEdit->LineEdit(), tr("Выберите класс элемента"));
    if (Row()->ElementTypeId() == 0)
        return refuse(FTypeEdit->LineEdit(), tr("Выберите тип элемента"));
    if (Row()->SupplierId() == 0)
        return refuse(FSupplierEdit->LineEdit(), tr("Выберите поставщика"));
    if (FPriceCheck->isChecked()) {
        // If the price cannot be read, false is returned without a message from this method.
        const std::optional<double> price = ReadNumberEdit(FPriceEdit, tr("Цена"));
        if (!price)
            return false;
        // Zero passes; only a price below zero is refused.
        if (*price < 0)
            return refuse(FPriceEdit, tr("Цена не может быть отрицательной"));
        // StoreEditors uses this value, so it depends on CheckEditors having passed with the box
        // checked.
        FCheckedPrice = *price;
    }
    return true;
}

void TfrmElementSupplierEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // An unchecked box stores a null QVariant, not zero. The icon id is carried over from the row
    // unchanged.
    Row()->UpdateData(FPriceCheck->isChecked() ? QVariant(FCheckedPrice) : QVariant(),
                      FTextEdit->text(), ACreateDateTime, AUpdateDateTime,
                      Row()->ElementTypeIconId());
}

// ------------------------------------------------------------------------------ opener

TfrmElementSupplierEdit* OpenCardElementSupplier(quint32 AId, bool ACreateCopyFlag,
                                                 quint32 AElementTypeDBId, quint32 AElementTypeId,
                                                 quint32 ASupplierId, quint32 AESClassDBId,
                                                 quint32 AESClassId) {
    // The DBId is passed as 0 because a price card is keyed by Id alone.
    return OpenRecordCard<TfrmElementSupplierEdit>(kIcon, 0, AId, ACreateCopyFlag, AElementTypeDBId,
                                                   AElementTypeId, ASupplierId, AESClassDBId,
                                                   AESClassId);
}
