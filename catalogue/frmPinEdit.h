#pragma once

// The card of one pin of an element type: its number (1 to 32767, what the pin table holds,
// unique among the type's pins), designation (required; the drop-down offers the user's list of
// standard pin names, "pindesc.txt", which the button edits), description and pin type. A new
// pin, and a copy, is proposed the number after the largest the type has. The caption names the
// element type and the pin's number until a save names the card by the designation.

#include "core/KVPin.h"
#include "views/KVRecordCard.h"

class QComboBox;
class QSpinBox;
class TKVButtonEdit;

class TfrmPinEdit : public TKVBookCard<TKVPin> {
    Q_OBJECT
public:
    explicit TfrmPinEdit(QWidget* AParent = nullptr);

    bool Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
              quint32 AElementTypeId);

    const TKVPin* Pin() const { return Row(); }
    bool LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override;

    // The standard names the name editor offers.
    QStringList StandardNames() const;

    // The name editor's button: edits the standard-name list; after OK the drop-down takes the
    // list read again.
    void PinName_MRUEditPropertiesButtonClick();

protected:
    bool ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) override;
    bool ReadNewRecord(TIBQuery& AQuery) override;
    void FillEditors() override;
    void SetEditorsReadOnly(bool AValue) override;
    bool CheckEditors() override;
    void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) override;
    QString LoadedCardName() const override;
    QLineEdit* NewRecordEditor() const override;
    void OpenCopy() override;
    // The windows of the element type show whether it has pins.
    void RecordCommitted() override;

private:
    // The number after the largest of the element type's pins (at most 32767).
    quint16 NextPinNum(TIBQuery& AQuery) const;
    void SetStandardNames(const QStringList& ANames);

    // The element type of the pin (Init).
    TKVDBKey FElementType;
    QSpinBox* FNumEdit = nullptr;
    TKVButtonEdit* FNameEdit = nullptr;
    QLineEdit* FDescEdit = nullptr;
    QComboBox* FTypeBox = nullptr;
};

// Opens the card of pin (ADBId, AId), of a new pin for (0, 0), or of a copy of (ADBId, AId) with
// ACreateCopyFlag, all of element type (AElementTypeDBId, AElementTypeId). Returns the card;
// nullptr when the pin (or, for a new pin, the element type) was not found.
TfrmPinEdit* OpenCardPin(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AElementTypeDBId,
                         quint32 AElementTypeId);
