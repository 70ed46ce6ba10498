#pragma once

// The card of a stock record: an element type (picked within its class) or a free name, the
// count with its unit and the flag of an approximate count, the need, an optional nominal value
// with its unit (a picked element type brings the value of its parameter flagged as the
// nominal), the storage place and its cell (offered from the place's cell list), the marking
// and a note.
//
// A save of a record whose count is not above 0 may move it to the storage place kept for
// emptied records, as option MoveEmptyAvailToSpecStorage says (never, after a question,
// always). A save whose element type, units or storage place were deleted meanwhile says so
// and writes nothing.

#include "core/KVElementAvail.h"
#include "views/KVRecordCard.h"

class QCheckBox;
class QComboBox;

class TfrmElementAvailEdit : public TKVBookCard<TKVElementAvail> {
    Q_OBJECT
public:
    explicit TfrmElementAvailEdit(QWidget* AParent = nullptr);

    const TKVElementAvail* ElementAvail() const { return Row(); }

    // Opens the record AId, a new record for 0 with the element type (AElementTypeDBId,
    // AElementTypeId) and the storage place AStorageId preset (0: none), or a copy of AId with
    // ACreateCopyFlag (the presets are not used then).
    bool Init(quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId, quint32 AElementTypeId,
              quint32 AStorageId);
    // The same for the shared card opener, which passes a DBID (stock records have none).
    bool Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
              quint32 AElementTypeId, quint32 AStorageId);

    // The card closes when its class, element type, a unit or its storage place is deleted.
    bool LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override;
    // The cell list of the storage place as last read.
    const QString& StorageCellList() const { return FStorageCellList; }

    // Takes the nominal value and unit of the element type's parameter flagged as the nominal
    // (the typical value, else the minimum, else the maximum); false when the type has none.
    bool TakeNominalFromElementType();

protected:
    bool ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) override;
    bool ReadNewRecord(TIBQuery& AQuery) override;
    int ExecUpdate(TIBQuery& AQuery) override;
    void ExecInsert(TIBQuery& AQuery) override;
    void FillEditors() override;
    // A class or a free name, an element type or a free name, a count unit, a nominal unit
    // while a nominal is asked for (each failure only moves the focus); the numbers.
    bool CheckEditors() override;
    void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) override;
    QLineEdit* NewRecordEditor() const override { return nullptr; }
    void SetEditorsReadOnly(bool AValue) override;
    void OpenCopy() override;
    // After the checks: the move of an emptied record (see above), asked before the save's
    // transaction.
    bool PrepareSave() override;

private:
    // Which of the class, type and name editors may be used.
    void UpdateNamingEditors();
    // The nominal editors from the record.
    void ShowNominal();
    // Replaces the cell drop-down's lines by the place's list.
    void SetCellList(const QString& ACellList);

    // The storage place of a new record (Init).
    quint32 FInitStorageId = 0;
    QString FStorageCellList;
    // The numbers CheckEditors read.
    double FCheckedCount = 0;
    double FCheckedNeed = 0;
    double FCheckedNominal = 0;
    bool FFilling = false;

    TKVButtonEdit* FClassEdit = nullptr;
    TKVButtonEdit* FTypeEdit = nullptr;
    QLineEdit* FNameEdit = nullptr;
    QLineEdit* FCountEdit = nullptr;
    QCheckBox* FApproxBox = nullptr;
    TKVButtonEdit* FCountUnitEdit = nullptr;
    QLineEdit* FNeedEdit = nullptr;
    QCheckBox* FNominalBox = nullptr;
    QLineEdit* FNominalEdit = nullptr;
    TKVButtonEdit* FNominalUnitEdit = nullptr;
    TKVButtonEdit* FStorageEdit = nullptr;
    QComboBox* FCellBox = nullptr;
    QLineEdit* FMarkingEdit = nullptr;
    QLineEdit* FTextEdit = nullptr;
};

// Opens the card of record AId, of a new record for 0 (with the element type and storage place
// given as presets, 0: none), or of a copy of AId with ACreateCopyFlag. Returns the card;
// nullptr when the record was not found.
TfrmElementAvailEdit* OpenCardElementAvail(quint32 AId, bool ACreateCopyFlag,
                                           quint32 AElementTypeDBId = 0, quint32 AElementTypeId = 0,
                                           quint32 AStorageId = 0);
