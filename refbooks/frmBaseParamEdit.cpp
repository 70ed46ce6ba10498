/*
 * Builds the card of a base parameter and carries a changed unit or UPID into the parameter values
 * that use it. The stored unit and UPID are remembered after every read and commit. PrepareSave
 * runs before the save's transaction: it compares the edited row with those stored values, checks
 * that some T_PARAM row uses this base parameter, and settles FUnitCarry and FUPIDCarry.
 * ExecUpdate then runs the UPDATE, and PropagateChanges applies the carries in the same
 * transaction and counts the rows it touched. RecordCommitted reports those counts, resets the
 * carries and remembers the new stored values.
 */
#include "refbooks/frmBaseParamEdit.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmUnit.h"
#include "shell/KVButtonEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

namespace {

// The combo holds one line per value type, from index 0 up to and including svtBoolFromType.
constexpr int kValueTypeCount = svtBoolFromType + 1;

TKVCardBook BaseParamCardBook() {
    TKVCardBook book(itBaseParam);
    book.ClientSize = QSize(377, 213);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TBP.UNITDBID, TBP.UNITID, TBP.S_NAME, TBP.S_DESCRIPTION, "
        "TBP.UPID, TBP.V_SELVALTYPE, TBP.C_TIMESTAMP, TBP.U_TIMESTAMP, TBP.R_TIMESTAMP, "
        "TCL.S_NAME AS CLASSNAME, TU.S_PREFIX AS UNITPREFIX FROM T_BASE_PARAM TBP LEFT JOIN "
        "T_CLASS TCL ON TCL.DBID = TBP.CLASSDBID AND TCL.ID = TBP.CLASSID LEFT JOIN T_UNIT TU "
        "ON TU.DBID = TBP.UNITDBID AND TU.ID = TBP.UNITID WHERE TBP.DBID = :VAR_DBID AND "
        "TBP.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_BASE_PARAM SET UNITDBID = :VAR_UNITDBID, UNITID = :VAR_UNITID, S_NAME = "
        ":VAR_S_NAME, S_DESCRIPTION = :VAR_S_DESCRIPTION, V_SELVALTYPE = :VAR_V_SELVALTYPE, "
        "UPID = :VAR_UPID, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = "
        ":VAR_DBID AND ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_BASE_PARAM (:I_CLASSDBID, :I_CLASSID, :I_UNITDBID, "
        ":I_UNITID, :I_S_NAME, :I_S_DESCRIPTION, :I_V_SELVALTYPE, :I_UPID, :I_V_FLAG, "
        ":I_C_TIMESTAMP);");
    return book;
}

// Keeps what is typed upper case.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& AInput, int&) const override {
        // Every input is turned upper case and accepted, so typing is never refused; the cursor
        // position is not touched.
        AInput = AInput.toUpper();
        return Acceptable;
    }
};

} // namespace

TfrmBaseParamEdit::TfrmBaseParamEdit(QWidget* AParent) : TKVBookCard(BaseParamCardBook(), AParent) {
    // The class is shown, never edited here.
    FClassEdit = new QLineEdit(this);
    FClassEdit->setObjectName(QStringLiteral("BaseParamClass_TextEdit"));
    FClassEdit->setReadOnly(true);
    QPalette grey = FClassEdit->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    FClassEdit->setPalette(grey);
    AddEditorRow(tr("Класс"), FClassEdit);

    FNameEdit = AddTextEditor("BaseParamName_TextEdit", tr("Обозначение"), KVNameLength, true);
    FDescEdit = AddTextEditor("BaseParamDesc_TextEdit", tr("Описание"), KVDescriptionLength);

    // The unit picker starts from the row's current unit, and a pick is written straight into the
    // row.
    TKVCardLink unit;
    unit.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectUnit(Row()->UnitDBId(), Row()->UnitId(), AResult);
    };
    unit.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateUnitData(ADBId, AId, AName);
    };
    FUnitEdit = AddLinkEditor("BaseParamUnit_ButtonEdit", tr("Единица измерения"), unit);

    FValTypeCombo = new QComboBox(this);
    FValTypeCombo->setObjectName(QStringLiteral("BaseParamParamValType_ComboBox"));
    AddEditorRow(tr("Тип отбора значения"), FValTypeCombo);

    FUPIDEdit = AddTextEditor("BaseParamParamUPID_TextEdit", tr("Униф. парам. индекс (UPID)"),
                              KVSmallNameLength, true);
    FUPIDEdit->setValidator(new TUpperCaseValidator(FUPIDEdit));
}

void TfrmBaseParamEdit::FillValTypeComboBox() {
    // Returns at once when the combo already holds every type, so a repeated Init neither refills
    // it nor loses its index. UniqueConnection keeps a refill from connecting the handler twice.
    if (FValTypeCombo->count() == kValueTypeCount)
        return;
    FValTypeCombo->clear();
    for (int i = 0; i < kValueTypeCount; ++i)
        FValTypeCombo->addItem(SelectValueTypeToStr(i));
    connect(FValTypeCombo, &QComboBox::currentIndexChanged, this,
            &TfrmBaseParamEdit::TextEditPropertiesChange, Qt::UniqueConnection);
}

bool TfrmBaseParamEdit::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AClassDBId,
                             quint32 AClassId) {
    // The owning class is set, and the combo filled, before the base Init reads the record;
    // ReadNewRecord looks the class name up by the row's class key.
    SetOwner({AClassDBId, AClassId});
    FillValTypeComboBox();
    return TKVBookCard::Init(ADBId, AId, ACreateCopyFlag);
}

bool TfrmBaseParamEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    switch (AItemType) {
    case itClass:
        // The class is compared key for key, while the unit goes through LinkIs.
        return Row()->BPClassDBId() == ADBId && Row()->BPClassId() == AId;
    case itUnit:
        return LinkIs(Row()->UnitDBId(), Row()->UnitId(), ADBId, AId);
    default:
        return false;
    }
}

// ------------------------------------------------------------------------- the record

bool TfrmBaseParamEdit::ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    if (!TKVBookCard::ReadRecord(AQuery, ADBId, AId))
        return false;
    // After a successful read, the old unit and UPID equal the stored ones, so a save that changes
    // neither carries nothing.
    RememberStored();
    return true;
}

bool TfrmBaseParamEdit::ReadNewRecord(TIBQuery& AQuery) {
    const std::optional<QString> className =
        ReadRecordName(AQuery, itClass, Row()->BPClassDBId(), Row()->BPClassId());
    // A class that cannot be found fails the open; otherwise the new row is blank apart from the
    // class name.
    if (!className)
        return false;
    Row()->UpdateData(0, 0, QString(), QString(), svtDefault, QString(), 0, 0, 0, *className,
                      QString());
    return true;
}

bool TfrmBaseParamEdit::PrepareSave() {
    // Both carries are cleared first, so a decision from an earlier save that failed is never
    // applied.
    FUnitCarry = {};
    FUPIDCarry = {};
    // A record that is not yet stored (Id 0) has no parameter values.
    if (Id() == 0)
        return true;
    // The values on the old unit follow the base parameter; values on another unit were given
    // it on purpose, and values without a unit have none to follow, so both keep theirs. A base
    // parameter that had no unit therefore has nothing to carry.
    const bool unitChanged =
        FOldUnit.Id != 0 && TKVDBKey{Row()->UnitDBId(), Row()->UnitId()} != FOldUnit;
    const bool upidChanged = Row()->UPId() != FOldUPID;
    // For example, an old unit (1, 5) edited to (1, 7) or to (0, 0) counts as changed; an old unit
    // (0, 0) edited to (1, 7) does not, because FOldUnit.Id is 0.
    if (!unitChanged && !upidChanged)
        return true;
    // Only a base parameter that parameter values use has anything to carry (or to ask).
    bool used = false;
    // A failed read makes PrepareSave return false. The query yields one row exactly when some
    // T_PARAM row names this base parameter.
    if (!ReadInTransaction([&](TIBQuery& AQuery) {
            AQuery.SetSQL(QStringLiteral(
                "SELECT 1 FROM RDB$DATABASE WHERE EXISTS(SELECT FIRST 1 SKIP 0 ID FROM T_PARAM "
                "WHERE BASEPARAMDBID = :VAR_BASEPARAMDBID AND BASEPARAMID = :VAR_BASEPARAMID);"));
            AQuery.ParamByName("VAR_BASEPARAMDBID").SetAsKey(Row()->DBId());
            AQuery.ParamByName("VAR_BASEPARAMID").SetAsKey(Row()->Id());
            AQuery.Open();
            used = !AQuery.Eof();
        }))
        return false;
    if (!used)
        return true;
    // DecideCarry gets the option and the question; any question is asked here, before the
    // transaction opens.
    if (unitChanged)
        FUnitCarry = DecideCarry(::ChangeUnitOnBaseParam,
                                 tr("Изменить однотипную единицу измерения во всех связанных "
                                    "параметрах?"));
    if (upidChanged)
        FUPIDCarry =
            DecideCarry(::ChangeUPIDOnBaseParam, tr("Изменить UPID во всех связанных параметрах?"));
    return true;
}

int TfrmBaseParamEdit::ExecUpdate(TIBQuery& AQuery) {
    const int changed = TKVBookCard::ExecUpdate(AQuery);
    // The query is closed so that PropagateChanges can reuse it with new SQL in the same
    // transaction.
    AQuery.Close();
    // A base parameter that is gone has no parameter values to carry anything into.
    if (changed > 0)
        PropagateChanges(AQuery);
    return changed;
}

void TfrmBaseParamEdit::PropagateChanges(TIBQuery& AQuery) {
    const auto bindBaseParam = [&] {
        AQuery.ParamByName("VAR_BASEPARAMDBID").SetAsKey(Row()->DBId());
        AQuery.ParamByName("VAR_BASEPARAMID").SetAsKey(Row()->Id());
    };
    // Only values still on the old unit move. SetLinkOrNull binds the new unit, which may be none.
    if (FUnitCarry.Wanted) {
        AQuery.SetSQL(QStringLiteral(
            "UPDATE T_PARAM SET UNITDBID = :VAR_UNITDBID, UNITID = :VAR_UNITID WHERE "
            "BASEPARAMDBID = :VAR_BASEPARAMDBID AND BASEPARAMID = :VAR_BASEPARAMID AND "
            "UNITDBID = :VAR_OLDUNITDBID AND UNITID = :VAR_OLDUNITID;"));
        SetLinkOrNull(AQuery.ParamByName("VAR_UNITDBID"), AQuery.ParamByName("VAR_UNITID"),
                      Row()->UnitDBId(), Row()->UnitId());
        bindBaseParam();
        AQuery.ParamByName("VAR_OLDUNITDBID").SetAsKey(FOldUnit.DBId);
        AQuery.ParamByName("VAR_OLDUNITID").SetAsKey(FOldUnit.Id);
        AQuery.ExecSQL();
        // These counts are what RecordCommitted reports, and a count above 0 marks the parameter
        // records changed.
        FUnitCarry.Count = AQuery.RowsAffected();
        AQuery.Close();
    }
    // The UPID goes to every parameter value of this base parameter, whatever UPID it had before.
    if (FUPIDCarry.Wanted) {
        AQuery.SetSQL(QStringLiteral("UPDATE T_PARAM SET UPID = :VAR_UPID WHERE BASEPARAMDBID = "
                                     ":VAR_BASEPARAMDBID AND BASEPARAMID = :VAR_BASEPARAMID;"));
        SetTextOrNull(AQuery.ParamByName("VAR_UPID"), Row()->UPId());
        bindBaseParam();
        AQuery.ExecSQL();
        FUPIDCarry.Count = AQuery.RowsAffected();
        AQuery.Close();
    }
}

// If a carry touched rows, every parameter record is marked changed. Resetting the carries and
// calling RememberStored makes the next save compare against what was just committed.
void TfrmBaseParamEdit::RecordCommitted() {
    // The parameter values of every element type that took the change.
    if (FUnitCarry.Count > 0 || FUPIDCarry.Count > 0)
        AddCommittedChange(AllRecordsChanged(itParam));
    ReportCarried(FUnitCarry);
    ReportCarried(FUPIDCarry);
    FUnitCarry = {};
    FUPIDCarry = {};
    RememberStored();
}

void TfrmBaseParamEdit::RememberStored() {
    FOldUPID = Row()->UPId();
    FOldUnit = {Row()->UnitDBId(), Row()->UnitId()};
}

// ------------------------------------------------------------------------------- editors

void TfrmBaseParamEdit::FillEditors() {
    FClassEdit->setText(Row()->BPClassName());
    FNameEdit->setText(Row()->Name());
    FDescEdit->setText(Row()->Description());
    FUnitEdit->setText(Row()->UnitPrefix());
    FValTypeCombo->setCurrentIndex(Row()->SelectValueTypeIndex());
    FUPIDEdit->setText(Row()->UPId());
}

void TfrmBaseParamEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // The UPID is stored trimmed, so " AB " is saved as "AB", and the next save compares against
    // the trimmed text.
    Row()->UpdateData(
        FNameEdit->text(), FDescEdit->text(), IndexToSelectValueType(FValTypeCombo->currentIndex()),
        FUPIDEdit->text().trimmed(), ACreateDateTime, AUpdateDateTime, Row()->ReplDateTime());
}

void TfrmBaseParamEdit::OpenCopy() {
    // The copy belongs to the same class as this record.
    OpenCardBaseParam(DBId(), Id(), true, Row()->BPClassDBId(), Row()->BPClassId());
}

TfrmBaseParamEdit* OpenCardBaseParam(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                     quint32 AClassDBId, quint32 AClassId) {
    return OpenRecordCard<TfrmBaseParamEdit>(2120, ADBId, AId, ACreateCopyFlag, AClassDBId,
                                             AClassId);
}
