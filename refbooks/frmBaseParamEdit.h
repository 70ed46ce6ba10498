#pragma once

// The card of a base parameter of one element class: designation and UPID (both required),
// description, unit (picked from the unit book) and value-selection type. When a save changes
// the unit or the UPID of a base parameter that parameter values use, the change may be carried
// into those values: options ChangeUnitOnBaseParam and ChangeUPIDOnBaseParam say never (0),
// after a question (1, asked before the save's transaction starts) or always (2). The parameter
// values on the old unit follow the base parameter to its new unit; values on other units and
// values without a unit keep theirs.

#include "core/KVBaseParam.h"
#include "views/KVRecordCard.h"

class QComboBox;

class TfrmBaseParamEdit : public TKVBookCard<TKVBaseParam> {
    Q_OBJECT
public:
    explicit TfrmBaseParamEdit(QWidget* AParent = nullptr);

    // Opens base parameter (ADBId, AId) of class (AClassDBId, AClassId), a new one for (0, 0),
    // or a copy of (ADBId, AId) with ACreateCopyFlag; a copy belongs to the class given here.
    bool Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AClassDBId,
              quint32 AClassId);

    const TKVBaseParam* BaseParam() const { return Row(); }
    // The UPID and unit as last read or saved: a save carries changes against these into the
    // parameter values.
    const TKVSmallName& OldUPID() const { return FOldUPID; }
    const TKVDBKey& OldUnit() const { return FOldUnit; }

    // The card of a base parameter is bound to its class and to its unit.
    bool LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override;

protected:
    bool ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) override;
    bool ReadNewRecord(TIBQuery& AQuery) override;
    // Decides whether a changed unit and UPID are carried into the parameter values.
    bool PrepareSave() override;
    // The UPDATE, then the unit and UPID carried into the parameter values as decided.
    int ExecUpdate(TIBQuery& AQuery) override;
    void RecordCommitted() override;
    void FillEditors() override;
    void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) override;
    void OpenCopy() override;

private:
    void FillValTypeComboBox();
    // Carries a changed unit or UPID into the parameter values of the base parameter, inside
    // the save's transaction, as PrepareSave decided.
    void PropagateChanges(TIBQuery& AQuery);
    // The unit and UPID of the stored record, which a save compares with.
    void RememberStored();

    TKVSmallName FOldUPID;
    TKVDBKey FOldUnit;
    TCarriedChange FUnitCarry;
    TCarriedChange FUPIDCarry;
    QLineEdit* FClassEdit = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QLineEdit* FDescEdit = nullptr;
    TKVButtonEdit* FUnitEdit = nullptr;
    QComboBox* FValTypeCombo = nullptr;
    QLineEdit* FUPIDEdit = nullptr;
};

// Opens the card of base parameter (ADBId, AId), of a new one for (0, 0), or of a copy of
// (ADBId, AId) with ACreateCopyFlag, in class (AClassDBId, AClassId). Returns the card;
// nullptr when the record or the class was not found.
TfrmBaseParamEdit* OpenCardBaseParam(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                     quint32 AClassDBId, quint32 AClassId);
