/*
 * Card editor for one stock record in T_ELEMENT_AVAIL. ElementAvailCardBook supplies the SQL that
 * TKVBookCard runs to read, update and insert. The constructor builds editors whose link callbacks
 * keep class, type, free name, units and storage consistent in the row. Loading fills the row
 * through ReadRecord or ReadNewRecord, and FillEditors then shows it. Saving uses CheckEditors to
 * parse the numbers into the FChecked fields and StoreEditors to copy them into the row, while
 * ExecUpdate and ExecInsert check references before the base writes. FFilling is set while code
 * fills editors, so that their change handlers do not treat this as user input.
 */
#include "stock/frmElementAvailEdit.h"

#include "catalogue/frmElementType.h"
#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmStorage.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVNumberEdit.h"
#include "stock/KVStockOperations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

namespace {

constexpr quint32 kIcon = 2123;

// Left joins to type, class, both units and storage let one read yield every name the card shows,
// and keep a record whose links point nowhere. Update writes U_TIMESTAMP but leaves C_TIMESTAMP.
// Insert goes through a stored procedure with the same fields plus the creation timestamp.
TKVCardBook ElementAvailCardBook() {
    TKVCardBook book(itElementAvail);
    book.ClientSize = QSize(377, 380);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TEA.ELEMENTTYPEDBID, TEA.ELEMENTTYPEID, TEA.S_TYPENAME, "
        "TEA.V_COUNT_FLOAT, V_NEED_FLOAT, TEA.V_NOMINAL, TEA.S_MARKING, TEA.S_CELL, TEA.S_TEXT, "
        "TEA.V_FLAG, TEA.UNITNOMDBID, TEA.UNITNOMID, TEA.UNITCOUNTDBID, TEA.UNITCOUNTID, "
        "TEA.STORAGEID, TET.S_TYPENAME AS ELEMENTTYPENAME, TU0.S_PREFIX AS UNITNOMPREFIX, "
        "TU1.S_PREFIX AS UNITCOUNTPREFIX, TS.S_NAME AS STORAGENAME, TS.S_CELLLIST AS "
        "STORAGECELLLIST, TC.DBID AS CLASSDBID, TC.ID AS CLASSID, TC.S_NAME AS CLASSNAME, "
        "TEA.C_TIMESTAMP, TEA.U_TIMESTAMP FROM T_ELEMENT_AVAIL TEA LEFT JOIN T_ELEMENT_TYPE TET "
        "ON TET.DBID = TEA.ELEMENTTYPEDBID AND TET.ID = TEA.ELEMENTTYPEID LEFT JOIN T_CLASS TC ON "
        "TC.DBID = TET.CLASSDBID AND TC.ID = TET.CLASSID LEFT JOIN T_UNIT TU0 ON TU0.DBID = "
        "TEA.UNITNOMDBID AND TU0.ID = TEA.UNITNOMID LEFT JOIN T_UNIT TU1 ON TU1.DBID = "
        "TEA.UNITCOUNTDBID AND TU1.ID = TEA.UNITCOUNTID LEFT JOIN T_STORAGE TS ON TS.ID = "
        "TEA.STORAGEID WHERE TEA.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_ELEMENT_AVAIL SET ELEMENTTYPEDBID = :VAR_ELEMENTTYPEDBID, ELEMENTTYPEID = "
        ":VAR_ELEMENTTYPEID, UNITNOMDBID = :VAR_UNITNOMDBID, UNITNOMID = :VAR_UNITNOMID, "
        "UNITCOUNTDBID = :VAR_UNITCOUNTDBID, UNITCOUNTID = :VAR_UNITCOUNTID, STORAGEID = "
        ":VAR_STORAGEID, S_TYPENAME = :VAR_S_TYPENAME, V_COUNT_FLOAT = :VAR_V_COUNT_FLOAT, "
        "V_NEED_FLOAT = :VAR_V_NEED_FLOAT, V_NOMINAL = :VAR_V_NOMINAL, S_MARKING = :VAR_S_MARKING, "
        "S_CELL = :VAR_S_CELL, S_TEXT = :VAR_S_TEXT, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = "
        ":VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_ELEMENT_AVAIL (:I_ELEMENTTYPEDBID, :I_ELEMENTTYPEID, "
        ":I_UNITNOMDBID, :I_UNITNOMID, :I_UNITCOUNTDBID, :I_UNITCOUNTID, :I_STORAGEID, "
        ":I_S_TYPENAME, :I_V_COUNT_FLOAT, :I_V_NEED_FLOAT, :I_V_NOMINAL, :I_S_MARKING, "
        ":I_S_CELL, :I_S_TEXT, :I_V_FLAG, :I_C_TIMESTAMP)");
    return book;
}

// Storage is keyed by Id alone, so the picker's local result becomes the link form with DBId 0.
TKVSelectedItemDBData FromLocal(const TKVSelectedLocalItemDBData& ASelected) {
    return SetSelectedItemDBData(ASelected.Select, 0, ASelected.Id, ASelected.Tag, ASelected.Name);
}

} // namespace

TfrmElementAvailEdit::TfrmElementAvailEdit(QWidget* AParent)
    : TKVBookCard(ElementAvailCardBook(), AParent) {
    TKVCardLink classLink;
    classLink.CheckDBId = false;
    classLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectClass(Row()->EAClassDBId(), Row()->EAClassId(), 0, 0, AResult);
    };
    classLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        // Another class (or none) leaves no type chosen.
        Row()->UpdateClassData(ADBId, AId, AName);
        Row()->UpdateElementTypeData(0, 0, QString());
        FTypeEdit->setText(QString());
        // The free name is editable only while no class is chosen.
        FNameEdit->setEnabled(AId == 0);
    };
    FClassEdit = AddLinkEditor("ElementAvailClass_ButtonEdit", tr("Класс элемента"), classLink);

    TKVCardLink typeLink;
    typeLink.CheckDBId = false;
    typeLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        AResult = TKVSelectedItemDBData();
        // Without a class there is no type to pick: the result is cleared and focus moves to the
        // class editor.
        if (Row()->EAClassId() == 0) {
            FClassEdit->LineEdit()->setFocus();
            return;
        }
        SelectElementType(Row()->ElementTypeDBId(), Row()->ElementTypeId(), Row()->EAClassDBId(),
                          Row()->EAClassId(), AResult);
    };
    typeLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateElementTypeData(ADBId, AId, AName);
        // Clearing the type re-enables the free name only if no class is left.
        if (AId == 0) {
            FNameEdit->setEnabled(Row()->EAClassId() == 0);
            return;
        }
        FNameEdit->setEnabled(false);
        // A type with a stored nominal fills nominal and unit in the row; ShowNominal is needed
        // because only the row changed, not the editors.
        if (TakeNominalFromElementType()) {
            FNominalBox->setChecked(true);
            ShowNominal();
        }
    };
    FTypeEdit = AddLinkEditor("ElementAvailType_ButtonEdit", tr("Тип элемента"), typeLink);

    FNameEdit = AddTextEditor("ElementAvailName_TextEdit", tr("Название элемента"), KVNameLength);
    // User edits of the name lock or unlock class and type; fills by code under FFilling leave the
    // state FillEditors set.
    connect(FNameEdit, &QLineEdit::textChanged, this, [this] {
        if (!FFilling)
            UpdateNamingEditors();
    });

    // Count, need and nominal are plain line edits whose text is parsed only in CheckEditors; each
    // change is just reported to TextEditPropertiesChange.
    FCountEdit = new QLineEdit(this);
    FCountEdit->setObjectName(QStringLiteral("ElementAvailCount_SpinEdit"));
    connect(FCountEdit, &QLineEdit::textChanged, this,
            &TfrmElementAvailEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Количество элементов"), FCountEdit);

    FApproxBox = new QCheckBox(tr("Количество указано приблизительно"), this);
    FApproxBox->setObjectName(QStringLiteral("ElementAvailAppoxCount_CheckBox"));
    connect(FApproxBox, &QCheckBox::toggled, this, &TfrmElementAvailEdit::TextEditPropertiesChange);
    AddEditorRow(QString(), FApproxBox);

    TKVCardLink countUnitLink;
    countUnitLink.CheckDBId = false;
    countUnitLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectUnit(Row()->UnitCountDBId(), Row()->UnitCountId(), AResult);
    };
    countUnitLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateCountUnitData(ADBId, AId, AName);
    };
    FCountUnitEdit = AddLinkEditor("ElementAvailCountUnit_ButtonEdit", tr("Единица измерения кол."),
                                   countUnitLink);

    FNeedEdit = new QLineEdit(this);
    FNeedEdit->setObjectName(QStringLiteral("ElementAvailNeed_SpinEdit"));
    connect(FNeedEdit, &QLineEdit::textChanged, this,
            &TfrmElementAvailEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Потребность"), FNeedEdit);

    FNominalBox = new QCheckBox(tr("Указать номинал"), this);
    FNominalBox->setObjectName(QStringLiteral("ElementAvailNominal_CheckBox"));
    connect(FNominalBox, &QCheckBox::toggled, this,
            &TfrmElementAvailEdit::TextEditPropertiesChange);
    AddEditorRow(QString(), FNominalBox);

    FNominalEdit = new QLineEdit(this);
    FNominalEdit->setObjectName(QStringLiteral("ElementAvailNominal_SpinEdit"));
    connect(FNominalEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
        TextEditPropertiesChange();
        // A nominal above 0 asks for the nominal to be stored.
        if (FFilling)
            return;
        // Example: typing 4.7 ticks the box; 0, a negative number or unparsed text leaves it as it
        // is, so this never unticks it.
        const std::optional<double> value = StrToFloatKV(AText);
        if (value && *value > 0)
            FNominalBox->setChecked(true);
    });
    AddEditorRow(tr("Номинал"), FNominalEdit);

    TKVCardLink nominalUnitLink;
    nominalUnitLink.CheckDBId = false;
    nominalUnitLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectUnit(Row()->UnitNominalDBId(), Row()->UnitNominalId(), AResult);
    };
    nominalUnitLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        // The third value is always 1.0 here; choosing a unit ticks the nominal box and clearing
        // it unticks the box.
        Row()->UpdateNominalUnitData(ADBId, AId, 1.0, AName);
        FNominalBox->setChecked(AId != 0);
    };
    FNominalUnitEdit = AddLinkEditor("ElementAvailNominalUnit_ButtonEdit",
                                     tr("Единица измерения ном."), nominalUnitLink);

    TKVCardLink storageLink;
    storageLink.CheckDBId = false;
    storageLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        TKVSelectedLocalItemDBData selected;
        TfrmSelectStorage::SelectStorage(Row()->StorageId(), 0, selected);
        AResult = FromLocal(selected);
    };
    storageLink.Set = [this](quint32, quint32 AId, const QString& AName) {
        Row()->UpdateStorageData(AId, AName);
        // Clearing the place empties both the cell text and its list.
        if (AId == 0) {
            FCellBox->setEditText(QString());
            SetCellList(QString());
            return;
        }
        // The new place's cells; its cell text stays.
        if (!dmMain || !dmMain->DBConnected())
            return;
        // Without a connection the early return keeps the previous place's cells in the list;
        // otherwise the query runs in a transaction of dmMain.
        TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
        dmMain->ExecuteInTransaction([&] {
            query.SetSQL(QStringLiteral(
                "SELECT FIRST 1 SKIP 0 S_CELLLIST FROM T_STORAGE WHERE ID = :VAR_ID;"));
            query.ParamByName("VAR_ID").SetAsKey(AId);
            query.Open();
            if (!query.Eof())
                SetCellList(query.FieldByName("S_CELLLIST").AsString());
            query.Close();
        });
    };
    FStorageEdit =
        AddLinkEditor("ElementAvailStorage_ButtonEdit", tr("Место хранения"), storageLink);

    FCellBox = new QComboBox(this);
    FCellBox->setObjectName(QStringLiteral("ElementAvailCell_ComboBox"));
    // NoInsert keeps a typed cell as text without adding it to the place's list; the length limit
    // matches the one CheckEditors checks.
    FCellBox->setEditable(true);
    FCellBox->setInsertPolicy(QComboBox::NoInsert);
    FCellBox->lineEdit()->setMaxLength(KVNameLength);
    connect(FCellBox, &QComboBox::editTextChanged, this,
            &TfrmElementAvailEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Ячейка места хранения"), FCellBox);

    FMarkingEdit = AddTextEditor("ElementAvailMarking_TextEdit", tr("Маркировка"), KVNameLength);
    FTextEdit = AddTextEditor("ElementAvailText_TextEdit", tr("Примечание"), KVDescriptionLength);
}

bool TfrmElementAvailEdit::Init(quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
                                quint32 AElementTypeId, quint32 AStorageId) {
    // The type key and the storage are presets for a new record, which ReadNewRecord resolves
    // against the database; the base receives DBId 0.
    SetOwner({AElementTypeDBId, AElementTypeId});
    FInitStorageId = AStorageId;
    return TKVBookCard::Init(0, AId, ACreateCopyFlag);
}

// The leading DBId is ignored; this overload matches the argument list that OpenCardElementAvail
// passes through OpenRecordCard.
bool TfrmElementAvailEdit::Init(quint32, quint32 AId, bool ACreateCopyFlag,
                                quint32 AElementTypeDBId, quint32 AElementTypeId,
                                quint32 AStorageId) {
    return Init(AId, ACreateCopyFlag, AElementTypeDBId, AElementTypeId, AStorageId);
}

bool TfrmElementAvailEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // Id 0 means no record, so an empty link never matches.
    if (AId == 0)
        return false;
    switch (AItemType) {
    case itClass:
        return Row()->EAClassDBId() == ADBId && Row()->EAClassId() == AId;
    case itElementType:
        return Row()->ElementTypeDBId() == ADBId && Row()->ElementTypeId() == AId;
    case itUnit:
        // A unit matches whether it is the nominal unit or the count unit.
        return (Row()->UnitNominalDBId() == ADBId && Row()->UnitNominalId() == AId) ||
               (Row()->UnitCountDBId() == ADBId && Row()->UnitCountId() == AId);
    case itStorage:
        // Storage is compared by Id alone; its DBId plays no part.
        return Row()->StorageId() == AId;
    default:
        return false;
    }
}

// ------------------------------------------------------------------------- the record

bool TfrmElementAvailEdit::ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    if (!TKVBookCard::ReadRecord(AQuery, ADBId, AId))
        return false;
    // The cell list is not part of the row, so it is kept for FillEditors, which passes it to
    // SetCellList.
    FStorageCellList = AQuery.FieldByName("STORAGECELLLIST").AsString();
    return true;
}

// Each preset is resolved in the same query object, which is closed before the next SQL is set.
bool TfrmElementAvailEdit::ReadNewRecord(TIBQuery& AQuery) {
    // A preset that does not exist is left out rather than stored as a link to nothing.
    if (Row()->ElementTypeId() != 0) {
        AQuery.SetSQL(QStringLiteral(
            "SELECT FIRST 1 SKIP 0 S_TYPENAME, TC.DBID AS CLASSDBID, TC.ID AS CLASSID, TC.S_NAME "
            "AS CLASSNAME FROM T_ELEMENT_TYPE TET LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID "
            "AND TC.ID = TET.CLASSID WHERE TET.DBID = :VAR_ELEMENTTYPEDBID AND TET.ID = "
            ":VAR_ELEMENTTYPEID;"));
        AQuery.ParamByName("VAR_ELEMENTTYPEDBID").SetAsKey(Row()->ElementTypeDBId());
        AQuery.ParamByName("VAR_ELEMENTTYPEID").SetAsKey(Row()->ElementTypeId());
        AQuery.Open();
        // A missing type clears the preset; a found one also takes its class, so the class editor
        // shows it.
        if (AQuery.Eof()) {
            Row()->UpdateElementTypeData(0, 0, QString());
        } else {
            Row()->UpdateElementTypeData(Row()->ElementTypeDBId(), Row()->ElementTypeId(),
                                         AQuery.FieldByName("S_TYPENAME").AsString());
            Row()->UpdateClassData(FieldKey(AQuery, "CLASSDBID"), FieldKey(AQuery, "CLASSID"),
                                   AQuery.FieldByName("CLASSNAME").AsString());
        }
        AQuery.Close();
    }
    // A storage Id that is not found leaves the row without storage and the cell list empty.
    if (FInitStorageId != 0) {
        AQuery.SetSQL(QStringLiteral(
            "SELECT FIRST 1 SKIP 0 S_NAME, S_CELLLIST FROM T_STORAGE WHERE ID = :VAR_STORAGEID;"));
        AQuery.ParamByName("VAR_STORAGEID").SetAsKey(FInitStorageId);
        AQuery.Open();
        if (!AQuery.Eof()) {
            Row()->UpdateStorageData(FInitStorageId, AQuery.FieldByName("S_NAME").AsString());
            FStorageCellList = AQuery.FieldByName("S_CELLLIST").AsString();
        }
        AQuery.Close();
    }
    // The first unit is the count unit of a new record.
    AQuery.SetSQL(
        QStringLiteral("SELECT FIRST 1 SKIP 0 DBID, ID, S_PREFIX FROM T_UNIT ORDER BY %1, %2;")
            .arg(KeySortSQL(QStringLiteral("DBID")), KeySortSQL(QStringLiteral("ID"))));
    AQuery.Open();
    if (!AQuery.Eof())
        Row()->UpdateCountUnitData(FieldKey(AQuery, "DBID"), FieldKey(AQuery, "ID"),
                                   AQuery.FieldByName("S_PREFIX").AsString());
    AQuery.Close();
    return true;
}

bool TfrmElementAvailEdit::TakeNominalFromElementType() {
    // Returns false without a row, a type or a connection, or when ReadElementTypeNominal finds
    // nothing.
    if (!Row() || Row()->ElementTypeId() == 0 || !dmMain || !dmMain->DBConnected())
        return false;
    std::optional<TKVElementTypeNominal> nominal;
    TIBQuery query(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    dmMain->ExecuteInTransaction([&] {
        nominal = ReadElementTypeNominal(query, Row()->ElementTypeDBId(), Row()->ElementTypeId());
    });
    if (!nominal)
        return false;
    Row()->UpdateNominalUnitData(nominal->UnitDBId, nominal->UnitId, 1.0, nominal->UnitPrefix);
    // The value is optional: a type with a unit but no value sets only the unit.
    if (nominal->Value)
        Row()->UpdateNominalData(*nominal->Value);
    return true;
}

int TfrmElementAvailEdit::ExecUpdate(TIBQuery& AQuery) {
    // CheckReferences runs on the same query before the base writes, for update and insert alike.
    TKVStockOperations::CheckReferences(AQuery, *Row());
    return TKVBookCard::ExecUpdate(AQuery);
}

void TfrmElementAvailEdit::ExecInsert(TIBQuery& AQuery) {
    TKVStockOperations::CheckReferences(AQuery, *Row());
    TKVBookCard::ExecInsert(AQuery);
}

// -------------------------------------------------------------------------- editors

void TfrmElementAvailEdit::SetCellList(const QString& ACellList) {
    // Saving and restoring FFilling lets this nest inside FillEditors, and it stops clear() from
    // being taken as a user edit. The typed cell is read before clear and set back afterwards.
    // Example: "A1\r\nB2\n\n" gives the items A1 and B2, because empty lines are skipped.
    FStorageCellList = ACellList;
    const QString text = FCellBox->currentText();
    const bool filling = FFilling;
    FFilling = true;
    FCellBox->clear();
    FCellBox->addItems(
        ACellList.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts));
    FCellBox->setEditText(text);
    FFilling = filling;
}

void TfrmElementAvailEdit::ShowNominal() {
    const bool filling = FFilling;
    FFilling = true;
    // Without a used nominal the editor stays empty rather than showing 0; the unit editor is
    // empty when no unit is linked.
    FNominalEdit->setText(Row()->UsageNominal() ? FloatToStrKV(Row()->Nominal()) : QString());
    FNominalUnitEdit->setText(Row()->UnitNominalId() != 0 ? QString(Row()->UnitPrefixNominal())
                                                          : QString());
    FFilling = filling;
}

void TfrmElementAvailEdit::UpdateNamingEditors() {
    // Read-only cards keep the enabled state they already have.
    if (ReadOnly())
        return;
    // Text in a disabled name editor does not count; any text in an enabled one locks class and
    // type.
    const bool hasName = !FNameEdit->text().isEmpty() && FNameEdit->isEnabled();
    FClassEdit->setEnabled(!hasName);
    FTypeEdit->setEnabled(!hasName);
}

void TfrmElementAvailEdit::FillEditors() {
    FFilling = true;
    const TKVElementAvail& row = *Row();
    const bool hasType = row.ElementTypeId() != 0;
    // The type name serves as the free name when no type is linked, so it goes to the name editor
    // instead of the type editor.
    FClassEdit->setText(hasType || row.EAClassId() != 0 ? QString(row.EAClassName()) : QString());
    FTypeEdit->setText(hasType ? QString(row.ElementTypeName()) : QString());
    FNameEdit->setText(hasType ? QString() : QString(row.ElementTypeName()));
    // A NaN count is shown as 0.
    FCountEdit->setText(FloatToStrKV(std::isnan(row.Count()) ? 0.0 : row.Count()));
    FNeedEdit->setText(FloatToStrKV(row.Need()));
    // Mask 1 of the flag marks an approximate count; StoreEditors writes 1 or 0 from the check
    // box.
    FApproxBox->setChecked(TestBitMask(row.Flag(), 1));
    FNominalBox->setChecked(row.UsageNominal());
    ShowNominal();
    FCountUnitEdit->setText(row.UnitPrefixCount());
    FStorageEdit->setText(row.StorageName());
    FCellBox->setEditText(row.Cell());
    SetCellList(FStorageCellList);
    FCellBox->setEditText(row.Cell());
    FMarkingEdit->setText(row.Marking());
    FTextEdit->setText(row.Text());
    // With a type: class and type; with a free name: the name; with neither: all three.
    const bool hasName = !hasType && !QString(row.ElementTypeName()).isEmpty();
    if (!ReadOnly()) {
        FClassEdit->setEnabled(!hasName);
        FTypeEdit->setEnabled(!hasName);
        FNameEdit->setEnabled(!hasType);
    }
    FFilling = false;
}

void TfrmElementAvailEdit::SetEditorsReadOnly(bool AValue) {
    TKVBookCard::SetEditorsReadOnly(AValue);
    // The base handles the editors it created; the line edits, check boxes and cell box made in
    // this class are set here.
    for (QLineEdit* editor : {FCountEdit, FNeedEdit, FNominalEdit})
        editor->setReadOnly(AValue);
    for (QCheckBox* box : {FApproxBox, FNominalBox})
        box->setEnabled(!AValue);
    FCellBox->setEnabled(!AValue);
}

bool TfrmElementAvailEdit::CheckEditors() {
    const TKVElementAvail& row = *Row();
    // A free name stands in for both class and type. Otherwise the first missing link, in the
    // order class, type, count unit and nominal unit when ticked, gets focus and the save is
    // refused.
    const bool hasName = !FNameEdit->text().trimmed().isEmpty();
    QWidget* missing = nullptr;
    if (row.EAClassId() == 0 && !hasName)
        missing = FClassEdit->LineEdit();
    else if (row.ElementTypeId() == 0 && !hasName)
        missing = FTypeEdit->LineEdit();
    else if (row.UnitCountId() == 0)
        missing = FCountUnitEdit->LineEdit();
    else if (FNominalBox->isChecked() && row.UnitNominalId() == 0)
        missing = FNominalUnitEdit->LineEdit();
    if (missing) {
        missing->setFocus();
        return false;
    }
    // The numbers: an empty need or nominal is 0.
    const auto number = [](QLineEdit* AEditor, const QString& ALabel, bool AEmptyIsZero,
                           double& AValue) {
        // Example: an empty need gives 0, while an empty count goes to ReadNumberEdit, which
        // refuses it.
        if (AEmptyIsZero && AEditor->text().trimmed().isEmpty()) {
            AValue = 0;
            return true;
        }
        const std::optional<double> value = ReadNumberEdit(AEditor, ALabel);
        if (!value)
            return false;
        AValue = *value;
        return true;
    };
    if (!number(FCountEdit, tr("Количество элементов"), false, FCheckedCount) ||
        !number(FNeedEdit, tr("Потребность"), true, FCheckedNeed))
        return false;
    // With the box unticked the nominal stays 0 and its text is not parsed at all.
    FCheckedNominal = 0;
    if (FNominalBox->isChecked() && !number(FNominalEdit, tr("Номинал"), false, FCheckedNominal))
        return false;
    // The cell is a text of the card as the others are.
    return CheckEditorText(FCellBox, FCellBox->currentText(), tr("Ячейка места хранения"),
                           KVNameLength);
}

void TfrmElementAvailEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    TKVElementAvail& row = *Row();
    // Without a linked type, the trimmed free name is stored in the type-name field.
    if (row.ElementTypeId() == 0)
        row.UpdateElementTypeData(0, 0, FNameEdit->text().trimmed());
    QVariant nominal;
    // An empty QVariant means no nominal; unticking also drops the nominal unit from both the row
    // and its editor.
    if (FNominalBox->isChecked()) {
        nominal = FCheckedNominal;
    } else {
        row.UpdateNominalUnitData(0, 0, 1.0, QString());
        FNominalUnitEdit->setText(QString());
    }
    // Count, need and nominal come from the values CheckEditors parsed, not from the editors'
    // current text, so CheckEditors must have succeeded first.
    row.UpdateData(nominal, FCheckedCount, FCheckedNeed, FMarkingEdit->text(),
                   FCellBox->currentText(), FTextEdit->text(), FApproxBox->isChecked() ? 1u : 0u,
                   ACreateDateTime, AUpdateDateTime);
}

void TfrmElementAvailEdit::OpenCopy() {
    // The copy opens as a new card seeded from this record's Id.
    OpenCardElementAvail(Id(), true);
}

// ----------------------------------------------------------------------------- save

bool TfrmElementAvailEdit::PrepareSave() {
    // When MoveOnSave decides so from the row's count and storage, the record goes to dmMain's
    // storage for empty records and the editor shows its name; saving goes on in either case.
    if (TKVStockOperations::MoveOnSave(Row()->Count(), Row()->StorageId())) {
        Row()->UpdateStorageData(dmMain->StorageForEmptyId(), dmMain->StorageForEmptyName());
        FStorageEdit->setText(dmMain->StorageForEmptyName());
    }
    return true;
}

TfrmElementAvailEdit* OpenCardElementAvail(quint32 AId, bool ACreateCopyFlag,
                                           quint32 AElementTypeDBId, quint32 AElementTypeId,
                                           quint32 AStorageId) {
    // The icon and the DBId 0 go to OpenRecordCard with the other arguments, which reach the
    // six-argument Init.
    return OpenRecordCard<TfrmElementAvailEdit>(kIcon, 0, AId, ACreateCopyFlag, AElementTypeDBId,
                                                AElementTypeId, AStorageId);
}
