#pragma once

// The card of a project: its name, description, planned and completed device counts, category
// (offered from the user list of project categories), icon, period and status (in work or
// archived). The archive status does not make the card read-only: an archived project can be
// put back in work here.
//
// A save that raises the completed-device count of a project in work may write the stock of its
// items off (TKVProjectWriteOff): the question is asked first, then the project and the
// write-off are written in one transaction, so that both are stored or neither. The count that
// the next save measures against is the loaded one, then that of the last committed save.

#include "core/KVProject.h"
#include "views/KVRecordCard.h"

class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class TKVDateEdit;

class TfrmProjectEdit : public TKVBookCard<TKVProject> {
    Q_OBJECT
public:
    explicit TfrmProjectEdit(QWidget* AParent = nullptr);

    // The card of project AId, of a new project for 0, or of a copy of AId with
    // ACreateCopyFlag; false when the project was not found (the card closed).
    bool Init(quint32 AId, bool ACreateCopyFlag);
    bool Init(quint32, quint32 AId, bool ACreateCopyFlag) { return Init(AId, ACreateCopyFlag); }

    const TKVProject* Project() const { return Row(); }
    // The completed-device count the next write-off measures against.
    qint64 OldDeviceCompleteCount() const { return FOldDeviceCompleteCount; }

    // The category button: the user list of categories is edited, then offered again.
    void ProjectCategory_MRUEditPropertiesButtonClick();

protected:
    void FillEditors() override;
    bool CheckEditors() override;
    void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) override;
    bool ReadNewRecord(TIBQuery& AQuery) override;
    // Decides (asking under option 1) how many newly completed devices the save writes off.
    bool PrepareSave() override;
    // The UPDATE of the project, then in the same transaction its write-off.
    int ExecUpdate(TIBQuery& AQuery) override;
    void RecordCommitted() override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void FillIconCombo();
    void FillCategoryList();
    TKVDateEdit* NewDateEdit(const char* AName);

    qint64 FOldDeviceCompleteCount = 0;
    qint64 FWriteOffDevices = 0; // what the save under way writes off
    // The planned device count as loaded: the reserved counts of the linked stock records
    // follow it.
    qint64 FOldDeviceScheduledCount = 0;
    // The stock records the save under way changes: those written off, and those whose
    // reserved count follows a new planned count.
    std::vector<quint32> FChangedAvail;
    bool FFilling = false;
    QLineEdit* FNameEdit = nullptr;
    QPlainTextEdit* FDescMemo = nullptr;
    QSpinBox* FScheduledSpin = nullptr;
    QSpinBox* FCompleteSpin = nullptr;
    TKVButtonEdit* FCategoryEdit = nullptr;
    QComboBox* FIconBox = nullptr;
    TKVDateEdit* FBeginEdit = nullptr;
    TKVDateEdit* FEndEdit = nullptr;
    QComboBox* FProgressBox = nullptr;
};

// Opens the card of project AId, of a new project for 0, or of a copy of AId with
// ACreateCopyFlag; nullptr when the project was not found.
TfrmProjectEdit* OpenCardProject(quint32 AId, bool ACreateCopyFlag);
