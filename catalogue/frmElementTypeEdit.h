#pragma once

// The card of an element type: name (required), marking, description, class (required), case,
// maker, the data sheet (a file or a web address, stored as typed and opened by the editor's
// button) and the picture of the type, a JPEG no larger than 300 × 300 pixels shown under the
// editors while the view button is down.
//
// A new type starts in the class and with the maker it is given. A save that moves a stored
// type to another class unbinds its parameter values from the old class's base parameters and,
// as option ParamRebinding says, binds them to the new class's (under option 1 after a question
// asked before the save's transaction starts, and only when some value would be bound); the
// class the card compares with is the one last committed, so a save that failed binds again on
// the next try.

#include "core/KVElementType.h"
#include "views/KVPictureBox.h"
#include "views/KVRecordCard.h"

class QAction;
class QPlainTextEdit;

class TfrmElementTypeEdit : public TKVBookCard<TKVElementType> {
    Q_OBJECT
public:
    explicit TfrmElementTypeEdit(QWidget* AParent = nullptr);

    const TKVElementType* ElementType() const { return Row(); }

    // Opens the type (ADBId, AId), a new type for (0, 0) in class (AETClassDBId, AETClassId)
    // and with maker (AMakerDBId, AMakerId) (0, 0: none), or a copy of (ADBId, AId) with
    // ACreateCopyFlag. A default class or maker that does not exist is left out.
    bool Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag, quint32 AETClassDBId,
              quint32 AETClassId, quint32 AMakerDBId, quint32 AMakerId);

    // The class the stored type had when it was last loaded or saved.
    const TKVDBKey& OldETClass() const { return FOldETClass; }
    // The card closes when its class, case or maker is deleted.
    bool LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override;

    // --- Components
    TKVPictureBox* ElementType_Image() const { return PictureBox(); }
    QAction* pmiOpenImage() const;

    // --- Event handlers
    // The data-sheet button: opens the document or address the editor names; with an empty
    // editor, a file chosen in the file dialog becomes its text.
    void ElementTypeDS_ButtonEditPropertiesButtonClick();

protected:
    bool ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) override;
    // The names of the default class and maker.
    bool ReadNewRecord(TIBQuery& AQuery) override;
    // Decides whether the values of a type moved to another class are bound to the new one's.
    bool PrepareSave() override;
    // The type's UPDATE, and the binding of its values when its class changed.
    int ExecUpdate(TIBQuery& AQuery) override;
    void RecordCommitted() override;
    void FillEditors() override;
    // A class is chosen; the data sheet is stored as typed.
    bool CheckEditors() override;
    void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) override;
    void OpenCopy() override;
    // Enter in the data-sheet editor presses its button.
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    // The stored type is moving to another class.
    bool ClassChanged() const;
    // The maker of a new type (Init's argument).
    TKVDBKey FInitMaker;
    TKVDBKey FOldETClass;
    // The binding of the values to the new class, decided by PrepareSave.
    TCarriedChange FRebinding;

    QLineEdit* FNameEdit = nullptr;
    QLineEdit* FMarkingEdit = nullptr;
    QPlainTextEdit* FDescMemo = nullptr;
    TKVButtonEdit* FClassEdit = nullptr;
    TKVButtonEdit* FCaseEdit = nullptr;
    TKVButtonEdit* FMakerEdit = nullptr;
    TKVButtonEdit* FDataSheetEdit = nullptr;
};

// Opens the card of type (ADBId, AId), of a new type for (0, 0) in class (AETClassDBId,
// AETClassId) and with maker (AMakerDBId, AMakerId) (0, 0: none), or of a copy of (ADBId, AId)
// with ACreateCopyFlag. Returns the card; nullptr when the type was not found.
TfrmElementTypeEdit* OpenCardElementType(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                         quint32 AETClassDBId, quint32 AETClassId,
                                         quint32 AMakerDBId, quint32 AMakerId);

// The main window's command for a new element type: asks for a class and opens a blank card of
// a type in it.
void NewElementTypeOnClass();
