/*
 * Implements the analog-relation card on top of TKVBookCard. The book built here gives the card
 * its select, update and insert statements and its copy opener. The constructor wires four link
 * editors whose Pick and Set callbacks read and write the row: changing a class clears the type
 * under it, and picking a type needs a class and refuses the type already on the other side. Init
 * stores the default types before the base Init, so ReadNewRecord can use them. FillEditors shows
 * the row, CheckEditors validates it, and StoreEditors writes the grades and the note back.
 */
#include "catalogue/frmElementAnalogEdit.h"

#include "catalogue/frmElementType.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmClass.h"
#include "shell/KVButtonEdit.h"
#include "shell/uMessage.h"

#include <QComboBox>
#include <QLineEdit>

#include <utility>

namespace {

constexpr quint32 kIcon = 2125;

// The select reads one relation by its DBId/Id pair. Every join is a LEFT JOIN, so a relation
// whose type or class row is missing is still read, with empty (null) names, instead of being
// lost.
TKVCardBook ElementAnalogCardBook() {
    TKVCardBook book(itElementAnalog);
    // The copy opener passes zeros for both default types, so a copy gets its types from the
    // source row and not from defaults.
    book.OpenCopy = [](quint32 ADBId, quint32 AId) {
        OpenCardElementAnalog(ADBId, AId, true, 0, 0, 0, 0);
    };
    book.ClientSize = QSize(377, 292);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TEAN.PELEMENTTYPEDBID, TEAN.PELEMENTTYPEID, TEAN.AELEMENTTYPEDBID, "
        "TEAN.AELEMENTTYPEID, TEAN.V_FUNCTIONAL, TEAN.V_FEATURES, TEAN.V_CASE, TEAN.V_PINOUT, "
        "TEAN.S_TEXT, TEAN.C_TIMESTAMP, TEAN.U_TIMESTAMP, TEAN.R_TIMESTAMP, TET.S_TYPENAME AS "
        "PELEMENTTYPENAME, TET2.S_TYPENAME AS AELEMENTTYPENAME, TC.S_NAME AS "
        "PELEMENTTYPECLASSNAME, TC.DBID AS PELEMENTTYPECLASSDBID, TC.ID AS PELEMENTTYPECLASSID, "
        "TC2.S_NAME AS AELEMENTTYPECLASSNAME, TC2.DBID AS AELEMENTTYPECLASSDBID, TC2.ID AS "
        "AELEMENTTYPECLASSID FROM T_ELEMENT_ANALOG TEAN LEFT JOIN T_ELEMENT_TYPE TET ON TET.DBID = "
        "TEAN.PELEMENTTYPEDBID AND TET.ID = TEAN.PELEMENTTYPEID LEFT JOIN T_ELEMENT_TYPE TET2 ON "
        "TET2.DBID = TEAN.AELEMENTTYPEDBID AND TET2.ID = TEAN.AELEMENTTYPEID LEFT JOIN T_CLASS TC "
        "ON TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID LEFT JOIN T_CLASS TC2 ON TC2.DBID = "
        "TET2.CLASSDBID AND TC2.ID = TET2.CLASSID WHERE TEAN.DBID = :VAR_DBID AND TEAN.ID = "
        ":VAR_ID;");
    // The update writes both type keys, the four grades, the note, the flag and the update stamp.
    // The creation stamp is written only by the insert.
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_ELEMENT_ANALOG SET PELEMENTTYPEDBID = :VAR_PELEMENTTYPEDBID, PELEMENTTYPEID = "
        ":VAR_PELEMENTTYPEID, AELEMENTTYPEDBID = :VAR_AELEMENTTYPEDBID, AELEMENTTYPEID = "
        ":VAR_AELEMENTTYPEID, V_FUNCTIONAL = :VAR_V_FUNCTIONAL, V_FEATURES = :VAR_V_FEATURES, "
        "V_CASE = :VAR_V_CASE, V_PINOUT = :VAR_V_PINOUT, S_TEXT = :VAR_S_TEXT, V_FLAG = "
        ":VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    // The insert goes through a stored procedure with the same values plus the creation stamp. No
    // DBId or Id is passed in, so the new key does not come from the card.
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_ELEMENT_ANALOG (:I_PELEMENTTYPEDBID, :I_PELEMENTTYPEID, "
        ":I_AELEMENTTYPEDBID, :I_AELEMENTTYPEID, :I_V_FUNCTIONAL, :I_V_FEATURES, :I_V_CASE, "
        ":I_V_PINOUT, :I_S_TEXT, :I_V_FLAG, :I_C_TIMESTAMP);");
    return book;
}

// Used by both PickType and CheckEditors, so refusing a pick and refusing a save show the same
// warning.
QString SelfAnalogText() {
    return TfrmElementAnalogEdit::tr("Тип элемента не может быть аналогом самого себя");
}

} // namespace

TfrmElementAnalogEdit::TfrmElementAnalogEdit(QWidget* AParent)
    : TKVBookCard(ElementAnalogCardBook(), AParent) {
    TKVCardLink primaryClass;
    // The class picker opens on the primary class that is current in the row.
    primaryClass.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectClass(Row()->PrimaryElementTypeClassDBId(), Row()->PrimaryElementTypeClassId(), 0, 0,
                    AResult);
    };
    primaryClass.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        // A type belongs to its class: another class (or none) drops it.
        Row()->UpdatePrimaryElementTypeClassData(ADBId, AId, AName);
        Row()->UpdatePrimaryElementTypeData(0, 0, QString());
        // The shown name is cleared as well, so the editor does not keep a type name that the row
        // no longer holds.
        FPrimaryTypeEdit->setText(QString());
    };
    FPrimaryClassEdit = AddLinkEditor("ElementAnalogPrimaryClass_ButtonEdit",
                                      tr("Класс осн. элемента"), primaryClass);

    TKVCardLink primaryType;
    // The primary picker gets the analog's key as the type to refuse, and the primary class editor
    // as the editor to focus when no class is set.
    primaryType.Pick = [this](TKVSelectedItemDBData& AResult) {
        PickType(Row()->PrimaryElementTypeClassDBId(), Row()->PrimaryElementTypeClassId(),
                 Row()->PrimaryElementTypeDBId(), Row()->PrimaryElementTypeId(),
                 Row()->AnalogElementTypeDBId(), Row()->AnalogElementTypeId(), FPrimaryClassEdit,
                 AResult);
    };
    primaryType.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdatePrimaryElementTypeData(ADBId, AId, AName);
    };
    FPrimaryTypeEdit =
        AddLinkEditor("ElementAnalogPrimaryType_ButtonEdit", tr("Тип осн. элемента"), primaryType);

    TKVCardLink analogClass;
    analogClass.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectClass(Row()->AnalogElementTypeClassDBId(), Row()->AnalogElementTypeClassId(), 0, 0,
                    AResult);
    };
    analogClass.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateAnalogElementTypeClassData(ADBId, AId, AName);
        // Same rule as for the primary side: a new analog class drops the analog type, both in the
        // row and in its editor.
        Row()->UpdateAnalogElementTypeData(0, 0, QString());
        FAnalogTypeEdit->setText(QString());
    };
    FAnalogClassEdit =
        AddLinkEditor("ElementAnalogClass_ButtonEdit", tr("Класс элемента"), analogClass);

    TKVCardLink analogType;
    // This mirrors the primary picker: the primary type is the one refused here, and the analog
    // class editor gets the focus.
    analogType.Pick = [this](TKVSelectedItemDBData& AResult) {
        PickType(Row()->AnalogElementTypeClassDBId(), Row()->AnalogElementTypeClassId(),
                 Row()->AnalogElementTypeDBId(), Row()->AnalogElementTypeId(),
                 Row()->PrimaryElementTypeDBId(), Row()->PrimaryElementTypeId(), FAnalogClassEdit,
                 AResult);
    };
    analogType.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateAnalogElementTypeData(ADBId, AId, AName);
    };
    FAnalogTypeEdit = AddLinkEditor("ElementAnalogType_ButtonEdit", tr("Тип элемента"), analogType);

    FFunctionalCombo =
        AddGradeCombo("ElementAnalogFunctionalType_ComboBox", tr("Схожесть функционала"));
    FFeaturesCombo =
        AddGradeCombo("ElementAnalogFeaturesType_ComboBox", tr("Схожесть характеристик"));
    FCaseCombo = AddGradeCombo("ElementAnalogCaseType_ComboBox", tr("Схожесть корпусировки"));
    FPinoutCombo = AddGradeCombo("ElementAnalogPinoutType_ComboBox", tr("Схожесть распиновки"));
    FTextEdit = AddTextEditor("ElementAnalogText_TextEdit", tr("Примечание"), KVDescriptionLength);
    // Filled only after all four combo boxes exist, because the fill reaches each of them through
    // its member pointer.
    FillSimilarityCombos();
}

QComboBox* TfrmElementAnalogEdit::AddGradeCombo(const char* AName, const QString& ALabel) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QLatin1String(AName));
    AddEditorRow(ALabel, combo);
    // Any change of the selected grade marks the card as edited through TextEditPropertiesChange.
    connect(combo, &QComboBox::currentIndexChanged, this,
            &TfrmElementAnalogEdit::TextEditPropertiesChange);
    return combo;
}

void TfrmElementAnalogEdit::FillSimilarityCombos() {
    // Adds the items for the values 0 to ALast in order, named by AName(value), so an item's index
    // equals its grade value. For example, an ALast of 3 gives four items, for the values 0, 1, 2
    // and 3.
    const auto fill = [](QComboBox* ACombo, int ALast, QString (*AName)(int)) {
        // Blocking signals keeps clear() and addItem from firing currentIndexChanged, which would
        // mark the card edited while it is still being built.
        const QSignalBlocker blocker(ACombo);
        ACombo->clear();
        for (int value = 0; value <= ALast; ++value)
            ACombo->addItem(AName(value));
    };
    // The last constant of each grade type sets the size of its list. StoreEditors maps the index
    // back with the matching IndexTo function.
    fill(FFunctionalCombo, sfntPossibleAnalog, SimilalFunctionalTypeToStr);
    fill(FFeaturesCombo, sfttNoAnalog, SimilalFeaturesTypeToStr);
    fill(FCaseCombo, sctAnotherCase, SimilalCaseTypeToStr);
    fill(FPinoutCombo, spotNoAnalog, SimilalPinoutTypeToStr);
}

bool TfrmElementAnalogEdit::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                 quint32 APrimaryElementTypeDBId, quint32 APrimaryElementTypeId,
                                 quint32 AAnalogElementTypeDBId, quint32 AAnalogElementTypeId) {
    // A default key with Id 0 means no default type on that side.
    FInitPrimary = {APrimaryElementTypeDBId, APrimaryElementTypeId};
    FInitAnalog = {AAnalogElementTypeDBId, AAnalogElementTypeId};
    return TKVBookCard::Init(ADBId, AId, ACreateCopyFlag);
}

bool TfrmElementAnalogEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId,
                                           quint32 AId) const {
    // Both sides are tested, so a change to either type, or to either of their classes, matches
    // this card.
    switch (AItemType) {
    case itElementType:
        return LinkIs(Row()->PrimaryElementTypeDBId(), Row()->PrimaryElementTypeId(), ADBId, AId) ||
               LinkIs(Row()->AnalogElementTypeDBId(), Row()->AnalogElementTypeId(), ADBId, AId);
    case itClass:
        return LinkIs(Row()->PrimaryElementTypeClassDBId(), Row()->PrimaryElementTypeClassId(),
                      ADBId, AId) ||
               LinkIs(Row()->AnalogElementTypeClassDBId(), Row()->AnalogElementTypeClassId(), ADBId,
                      AId);
    default:
        return false;
    }
}

// ------------------------------------------------------------------------- the record

bool TfrmElementAnalogEdit::ReadNewRecord(TIBQuery& AQuery) {
    // A given type that does not exist is left out rather than kept as a link to nothing.
    TKVElementTypeRef ref;
    // An Id of 0 skips the lookup. ref is shared by both sides, but each side reads it only after
    // its own lookup succeeded.
    if (FInitPrimary.Id != 0 &&
        ReadElementTypeRef(AQuery, FInitPrimary.DBId, FInitPrimary.Id, ref)) {
        Row()->UpdatePrimaryElementTypeData(FInitPrimary.DBId, FInitPrimary.Id, ref.Name);
        // The class comes from the type's own row, so a new relation opens with a class and type
        // that belong together.
        Row()->UpdatePrimaryElementTypeClassData(ref.ClassKey.DBId, ref.ClassKey.Id, ref.ClassName);
    }
    if (FInitAnalog.Id != 0 && ReadElementTypeRef(AQuery, FInitAnalog.DBId, FInitAnalog.Id, ref)) {
        Row()->UpdateAnalogElementTypeData(FInitAnalog.DBId, FInitAnalog.Id, ref.Name);
        Row()->UpdateAnalogElementTypeClassData(ref.ClassKey.DBId, ref.ClassKey.Id, ref.ClassName);
    }
    // Always true: a default type that cannot be read does not stop a new card from opening.
    return true;
}

// ------------------------------------------------------------------------------- editors

void TfrmElementAnalogEdit::FillEditors() {
    FPrimaryClassEdit->setText(Row()->PrimaryElementTypeClassName());
    FPrimaryTypeEdit->setText(Row()->PrimaryElementTypeName());
    FAnalogClassEdit->setText(Row()->AnalogElementTypeClassName());
    FAnalogTypeEdit->setText(Row()->AnalogElementTypeName());
    // The row's grade index selects the item directly, because the item index equals the grade
    // value.
    FFunctionalCombo->setCurrentIndex(Row()->SimilalFunctionalTypeIndex());
    FFeaturesCombo->setCurrentIndex(Row()->SimilalFeaturesTypeIndex());
    FCaseCombo->setCurrentIndex(Row()->SimilalCaseTypeIndex());
    FPinoutCombo->setCurrentIndex(Row()->SimilalPinoutTypeIndex());
    FTextEdit->setText(Row()->Text());
}

void TfrmElementAnalogEdit::PickType(quint32 AClassDBId, quint32 AClassId, quint32 ATypeDBId,
                                     quint32 ATypeId, quint32 AOtherDBId, quint32 AOtherId,
                                     TKVButtonEdit* AClassEdit, TKVSelectedItemDBData& AResult) {
    // With no class, no picker is shown and AResult is returned as it came in.
    if (AClassId == 0) {
        AClassEdit->LineEdit()->setFocus();
        return;
    }
    SelectElementType(ATypeDBId, ATypeId, AClassDBId, AClassId, AResult);
    // Only a selected result is tested. An AOtherId of 0 means the other side is still empty, so
    // there is nothing to clash with. For example, with the primary at (1, 5), picking (1, 5) as
    // the analog is reset to an unselected result.
    if (AResult.Select && AOtherId != 0 && AResult.DBId == AOtherDBId && AResult.Id == AOtherId) {
        AResult = TKVSelectedItemDBData();
        ShowMessageDlg(SelfAnalogText(), mdkWarning, mdbOK);
    }
}

bool TfrmElementAnalogEdit::CheckEditors() {
    // The array order is the check order: the first reference with Id 0 gets the focus. Classes
    // come before types and the primary side before the analog side. Unlike the self-analog check,
    // no message is shown here.
    const std::pair<quint32, TKVButtonEdit*> references[] = {
        {Row()->PrimaryElementTypeClassId(), FPrimaryClassEdit},
        {Row()->PrimaryElementTypeId(), FPrimaryTypeEdit},
        {Row()->AnalogElementTypeClassId(), FAnalogClassEdit},
        {Row()->AnalogElementTypeId(), FAnalogTypeEdit}};
    // Only the Id is tested, so a reference with DBId 0 and a non-zero Id passes.
    for (const auto& [id, editor] : references)
        if (id == 0) {
            editor->LineEdit()->setFocus();
            return false;
        }
    // Both key parts are compared. For example, (1, 5) and (2, 5) are different types and may be
    // analogs of each other.
    if (Row()->PrimaryElementTypeDBId() == Row()->AnalogElementTypeDBId() &&
        Row()->PrimaryElementTypeId() == Row()->AnalogElementTypeId()) {
        FAnalogTypeEdit->LineEdit()->setFocus();
        ShowMessageDlg(SelfAnalogText(), mdkWarning, mdbOK);
        return false;
    }
    return true;
}

// The type and class links are already in the row from the Set callbacks. Only the grades, the
// note and the stamps are written here, each combo index turned back into its grade value.
void TfrmElementAnalogEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    Row()->UpdateData(IndexToSimilalFunctionalType(FFunctionalCombo->currentIndex()),
                      IndexToSimilalFeaturesType(FFeaturesCombo->currentIndex()),
                      IndexToSimilalCaseType(FCaseCombo->currentIndex()),
                      IndexToSimilalPinoutType(FPinoutCombo->currentIndex()), FTextEdit->text(),
                      ACreateDateTime, AUpdateDateTime);
}

// ------------------------------------------------------------------------------ opener

TfrmElementAnalogEdit* OpenCardElementAnalog(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                             quint32 APrimaryElementTypeDBId,
                                             quint32 APrimaryElementTypeId,
                                             quint32 AAnalogElementTypeDBId,
                                             quint32 AAnalogElementTypeId) {
    // Both DBId and Id are passed, because a relation is keyed by the pair; the supplier price
    // card uses the Id alone.
    return OpenRecordCard<TfrmElementAnalogEdit>(kIcon, ADBId, AId, ACreateCopyFlag,
                                                 APrimaryElementTypeDBId, APrimaryElementTypeId,
                                                 AAnalogElementTypeDBId, AAnalogElementTypeId);
}
