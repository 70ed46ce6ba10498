/*
 * Implements the pin card. The constructor builds four editors: the number spin box, the
 * designation editor with its drop-down of standard names, the description and the pin-type combo.
 * The base card then drives reading, filling, checking and storing through the overrides here.
 * Init must fix the element type first, because ReadNewRecord, NextPinNum and the uniqueness query
 * in CheckEditors all filter by it. A new pin or a copy (Id() 0) is offered the number after the
 * type's largest. The standard names live in dmMain->PinNameDesc and are read again from the
 * user's file after the list editor closes with OK.
 */
#include "catalogue/frmPinEdit.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/frmUserListEdit.h"
#include "shell/uMessage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The largest number the pin table's column holds.
constexpr int kLargestPinNum = 32767;
// Bare file name for the list-editor dialog; it is prefixed with dmMain->AppFolder() when the
// edited list is read back.
const QString kPinNameFile = QStringLiteral("pindesc.txt");

// The SELECT joins the element type only to get its name, and the LEFT JOIN still returns a pin
// whose type row is missing, with a null type name. The UPDATE writes neither the element type nor
// C_TIMESTAMP, so this card never moves a pin to another type. The INSERT passes both to the
// INSERT_PIN procedure.
TKVCardBook PinCardBook() {
    TKVCardBook book(itPin);
    book.ClientSize = QSize(377, 156);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TP.V_NUM, TP.S_NAME, TP.S_DESCRIPTION, TP.V_ASSIGN, "
        "TET.S_TYPENAME AS ELEMENTTYPENAME, TP.C_TIMESTAMP, TP.U_TIMESTAMP, TP.R_TIMESTAMP FROM "
        "T_PIN TP LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = TP.ELEMENTTYPEDBID AND TET.ID = "
        "TP.ELEMENTTYPEID WHERE TP.DBID = :VAR_DBID AND TP.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_PIN SET V_NUM = :VAR_V_NUM, S_NAME = :VAR_S_NAME, S_DESCRIPTION = "
        ":VAR_S_DESCRIPTION, V_ASSIGN = :VAR_V_ASSIGN, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = "
        ":VAR_U_TIMESTAMP WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_PIN (:I_ELEMENTTYPEDBID, :I_ELEMENTTYPEID, :I_V_NUM, "
        ":I_S_NAME, :I_S_DESCRIPTION, :I_V_ASSIGN, :I_V_FLAG, :I_C_TIMESTAMP);");
    return book;
}

} // namespace

TfrmPinEdit::TfrmPinEdit(QWidget* AParent) : TKVBookCard(PinCardBook(), AParent) {
    FNumEdit = new TKVIntSpinEdit(this);
    FNumEdit->setObjectName(QStringLiteral("PinNum_SpinEdit"));
    // Wider than the valid numbers, so that a number out of range is told, not clipped.
    FNumEdit->setRange(0, 999999);
    connect(FNumEdit, &QSpinBox::valueChanged, this, &TfrmPinEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Номер"), FNumEdit);
    FNameEdit = AddButtonTextEditor("PinName_MRUEdit", tr("Обозначение"), KVNameLength,
                                    tr("Редактировать список стандартных обозначений"), true);
    connect(FNameEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmPinEdit::PinName_MRUEditPropertiesButtonClick);
    FDescEdit = AddTextEditor("PinDesc_TextEdit", tr("Описание"), KVDescriptionLength);
    FTypeBox = new QComboBox(this);
    FTypeBox->setObjectName(QStringLiteral("PinAssign_ComboBox"));
    // The combo index equals the pin type's ordinal, from ptUnknown (a blank item) to ptNotUsage.
    // FillEditors relies on this when it sets the index straight from PinType(), and StoreEditors
    // when it maps the index back with IndexToPinType.
    for (int i = ptUnknown; i <= ptNotUsage; ++i)
        FTypeBox->addItem(i == ptUnknown ? QString() : PinTypeToStr(i));
    connect(FTypeBox, &QComboBox::currentIndexChanged, this,
            &TfrmPinEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Назначение"), FTypeBox);
    // Without dmMain the drop-down starts empty.
    if (dmMain)
        SetStandardNames(dmMain->PinNameDesc);
}

bool TfrmPinEdit::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
                       quint32 AElementTypeId) {
    // The owner and FElementType are set before the base Init, since the reading overrides
    // (ReadNewRecord, NextPinNum) filter by FElementType.
    FElementType = {AElementTypeDBId, AElementTypeId};
    SetOwner(FElementType);
    return TKVRecordCard::Init(ADBId, AId, ACreateCopyFlag);
}

bool TfrmPinEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // True only for the card's own element type key; any other kind or key gives false.
    return AItemType == itElementType && TKVDBKey{ADBId, AId} == FElementType;
}

QStringList TfrmPinEdit::StandardNames() const {
    return FNameEdit->DropDownItems();
}

void TfrmPinEdit::SetStandardNames(const QStringList& ANames) {
    FNameEdit->SetDropDownItems(ANames);
}

void TfrmPinEdit::PinName_MRUEditPropertiesButtonClick() {
    // Only answer 1 from the list editor reloads the list. If the file no longer exists, the old
    // PinNameDesc is kept and applied to this card's drop-down again.
    if (ShowUserListEditDlg(kPinNameFile) != 1 || !dmMain)
        return;
    const QString file = dmMain->AppFolder() + kPinNameFile;
    if (QFileInfo::exists(file))
        dmMain->PinNameDesc = TdmMain::ReadUserListFile(file);
    SetStandardNames(dmMain->PinNameDesc);
}

quint16 TfrmPinEdit::NextPinNum(TIBQuery& AQuery) const {
    AQuery.Close();
    // MAX is null when the type has no pins, which gives 1; with pins 1 to 8 the result is 9. The
    // clamp keeps the result a valid pin number: for a type whose largest is 32767 it proposes
    // 32767 again, which CheckEditors then reports as used.
    AQuery.SetSQL(QStringLiteral(
        "SELECT MAX(V_NUM) AS MAXNUM FROM T_PIN WHERE ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID "
        "AND ELEMENTTYPEID = :VAR_ELEMENTTYPEID;"));
    AQuery.ParamByName(QStringLiteral("VAR_ELEMENTTYPEDBID")).SetAsKey(FElementType.DBId);
    AQuery.ParamByName(QStringLiteral("VAR_ELEMENTTYPEID")).SetAsKey(FElementType.Id);
    AQuery.Open();
    const TIBField& top = AQuery.FieldByName("MAXNUM");
    const qint64 largest = top.IsNull() ? 0 : top.AsInt64();
    AQuery.Close();
    return static_cast<quint16>(std::clamp<qint64>(largest + 1, 1, kLargestPinNum));
}

bool TfrmPinEdit::ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    if (!TKVBookCard<TKVPin>::ReadRecord(AQuery, ADBId, AId))
        return false;
    // A copy is a new pin of the type: it takes the next free number.
    if (Id() == 0)
        Row()->UpdateData(NextPinNum(AQuery), Row()->Name(), Row()->Description(), Row()->PinType(),
                          0, 0, 0, Row()->ElementTypeName());
    return true;
}

bool TfrmPinEdit::ReadNewRecord(TIBQuery& AQuery) {
    // The element type's name is read for the caption; when the type is not found, the read fails
    // and no card is shown.
    const std::optional<QString> typeName =
        ReadRecordName(AQuery, itElementType, FElementType.DBId, FElementType.Id);
    if (!typeName)
        return false;
    Row()->UpdateData(NextPinNum(AQuery), QString(), QString(), ptUnknown, 0, 0, 0, *typeName);
    return true;
}

void TfrmPinEdit::FillEditors() {
    FNumEdit->setValue(Row()->Num());
    FDescEdit->setText(Row()->Description());
    FTypeBox->setCurrentIndex(Row()->PinType());
    if (Id() != 0) {
        FNameEdit->setText(Row()->Name());
        return;
    }
    // A new pin, a copy too, proposes the new-record text, all of it selected: a copy saved
    // unchanged never repeats its source's designation.
    FNameEdit->setText(Book().NewRecordText);
    FNameEdit->LineEdit()->selectAll();
    FNameEdit->LineEdit()->setFocus();
}

QLineEdit* TfrmPinEdit::NewRecordEditor() const {
    return FNameEdit->LineEdit();
}

void TfrmPinEdit::SetEditorsReadOnly(bool AValue) {
    TKVBookCard::SetEditorsReadOnly(AValue);
    FNumEdit->setReadOnly(AValue);
    FNameEdit->LineEdit()->setReadOnly(AValue);
    // Its list would change the text: it opens only where the text may change.
    FNameEdit->DropDown()->setEnabled(!AValue);
    FTypeBox->setEnabled(!AValue);
}

bool TfrmPinEdit::CheckEditors() {
    const int num = FNumEdit->value();
    if (num < 1 || num > kLargestPinNum) {
        FNumEdit->setFocus();
        ShowMessageDlg(tr("Номер вывода должен быть от 1 до %1").arg(kLargestPinNum), mdkWarning,
                       mdbOK);
        return false;
    }
    if (!CheckRequired(FNameEdit->LineEdit()))
        return false;
    // Two pins of one type never share a number: the drawing and the summary find a pin by it.
    bool used = false;
    // The check uses its own query on the main transaction. If ExecuteInTransaction fails, the
    // save is refused without the duplicate message.
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    if (!dmMain->ExecuteInTransaction([&] {
            // The NOT clause leaves out the card's own record, so saving a pin with its unchanged
            // number is no clash.
            query.SetSQL(QStringLiteral(
                "SELECT FIRST 1 SKIP 0 ID FROM T_PIN WHERE ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID "
                "AND ELEMENTTYPEID = :VAR_ELEMENTTYPEID AND V_NUM = :VAR_V_NUM AND NOT (DBID = "
                ":VAR_DBID AND ID = :VAR_ID);"));
            query.ParamByName(QStringLiteral("VAR_ELEMENTTYPEDBID")).SetAsKey(FElementType.DBId);
            query.ParamByName(QStringLiteral("VAR_ELEMENTTYPEID")).SetAsKey(FElementType.Id);
            query.ParamByName(QStringLiteral("VAR_V_NUM")).SetAsInteger(num);
            query.ParamByName(QStringLiteral("VAR_DBID")).SetAsKey(DBId());
            query.ParamByName(QStringLiteral("VAR_ID")).SetAsKey(Id());
            query.Open();
            used = !query.Eof();
            query.Close();
        }))
        return false;
    if (used) {
        FNumEdit->setFocus();
        ShowMessageDlg(tr("Вывод с номером %1 у этого типа элемента уже есть").arg(num), mdkWarning,
                       mdbOK);
        return false;
    }
    return true;
}

void TfrmPinEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // CheckEditors has already kept the number within 1 to 32767, so the cast keeps the value. The
    // designation is stored trimmed, the description as typed, and the replication timestamp as it
    // was read.
    Row()->UpdateData(static_cast<quint16>(FNumEdit->value()), FNameEdit->text().trimmed(),
                      FDescEdit->text(), IndexToPinType(FTypeBox->currentIndex()), ACreateDateTime,
                      AUpdateDateTime, Row()->ReplDateTime());
}

void TfrmPinEdit::RecordCommitted() {
    AddCommittedChange({itElementType, FElementType.DBId, FElementType.Id});
}

void TfrmPinEdit::OpenCopy() {
    // An unsaved pin (Id() 0) has no stored record to copy, so nothing opens.
    if (Id() != 0)
        OpenCardPin(DBId(), Id(), true, FElementType.DBId, FElementType.Id);
}

QString TfrmPinEdit::LoadedCardName() const {
    // The element type and the pin's number, for a new pin and a copy too; once saved the card
    // is named by the designation (RecordCardName).
    return QStringLiteral("%1 - %2 %3")
        .arg(Row()->ElementTypeName(), tr("Вывод"))
        .arg(Row()->Num());
}

TfrmPinEdit* OpenCardPin(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
                         quint32 AElementTypeId) {
    return OpenRecordCard<TfrmPinEdit>(2122, ADBId, AId, ACreateCopyFlag, AElementTypeDBId,
                                       AElementTypeId);
}
