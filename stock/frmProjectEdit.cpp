/*
 * Builds the project card on TKVBookCard. ProjectCardBook supplies the SQL to read, update and
 * insert a T_PROJECT row. The overrides move the row between TKVProject and the editors:
 * FillEditors, CheckEditors, StoreEditors and ReadNewRecord. PrepareSave asks TKVProjectWriteOff
 * how many newly completed devices to write off. ExecUpdate runs the UPDATE, then the write-off in
 * the same query, and collects the linked stock records when the planned count changed.
 * RecordCommitted moves the baseline counts forward and reports those stock records as changed.
 * FFilling keeps programmatic filling of the icon combo and date editors from marking the card
 * modified.
 */
#include "stock/frmProjectEdit.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/SysUtils.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVDateEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/KVWidgets.h"
#include "shell/frmUserListEdit.h"
#include "shell/uMessage.h"
#include "stock/KVProjectWriteOff.h"

#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStringListModel>

namespace {

constexpr quint32 kIcon = 2114;
// Limit for the description memo; the category editor uses KVDescriptionLength instead.
constexpr int kDescriptionLength = 2047;
// Category list file, looked up under dmMain->AppFolder() and handed to the user list editor.
const QString kCategoryFile = QStringLiteral("projcatdesc.txt");

TKVCardBook ProjectCardBook() {
    TKVCardBook book(itProject);
    // A copy opens OpenCardProject(AId, true); the first id argument is ignored.
    book.OpenCopy = [](quint32, quint32 AId) { OpenCardProject(AId, true); };
    book.ClientSize = QSize(377, 420);
    // FIRST 1 SKIP 0 limits the read to one row.
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 S_NAME, S_DESCRIPTION, V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE, "
        "S_CATEGORY, D_BEGIN, D_END, F_PROGRESS, ICONID, C_TIMESTAMP, U_TIMESTAMP FROM T_PROJECT "
        "WHERE ID = :VAR_ID;");
    // An update sets U_TIMESTAMP only; C_TIMESTAMP is written by the insert procedure alone.
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_PROJECT SET S_NAME = :VAR_S_NAME, S_DESCRIPTION = :VAR_S_DESCRIPTION, "
        "V_COUNTDEV_SCHEDULED = :VAR_V_COUNTDEV_SCHEDULED, V_COUNTDEV_COMPLETE = "
        ":VAR_V_COUNTDEV_COMPLETE, S_CATEGORY = :VAR_S_CATEGORY, D_BEGIN = :VAR_D_BEGIN, D_END = "
        ":VAR_D_END, F_PROGRESS = :VAR_F_PROGRESS, ICONID = :VAR_ICONID, V_FLAG = :VAR_V_FLAG, "
        "U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    // Inserts go through the INSERT_PROJECT procedure, whose parameters use the I_ prefix instead
    // of VAR_.
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_PROJECT (:I_S_NAME, :I_S_DESCRIPTION, :I_V_COUNTDEV_SCHEDULED, "
        ":I_V_COUNTDEV_COMPLETE, :I_S_CATEGORY, :I_D_BEGIN, :I_D_END, :I_F_PROGRESS, :I_ICONID, "
        ":I_V_FLAG, :I_C_TIMESTAMP);");
    return book;
}

// An empty editor gives 0, the value FillEditors treats as no date; a set date becomes midnight of
// that day.
TDateTime DateValue(const TKVDateEdit* AEditor) {
    const QDate date = AEditor->date();
    return date.isValid() ? DateTimeFromQDateTime(QDateTime(date, QTime(0, 0))) : 0;
}

} // namespace

TfrmProjectEdit::TfrmProjectEdit(QWidget* AParent) : TKVBookCard(ProjectCardBook(), AParent) {
    FNameEdit = AddTextEditor("ProjectName_TextEdit", tr("Название"), KVNameLength, true);

    const auto spin = [this](const char* AName, const QString& ALabel) {
        auto* editor = new TKVIntSpinEdit(this);
        editor->setObjectName(QLatin1String(AName));
        // Counts range from 0 to 65535; CheckEditors further refuses fewer than one planned
        // device.
        editor->setRange(0, 65535);
        connect(editor, &QSpinBox::valueChanged, this, &TfrmProjectEdit::TextEditPropertiesChange);
        editor->installEventFilter(this);
        AddEditorRow(ALabel, editor);
        return editor;
    };
    FScheduledSpin =
        spin("ProjectDeviceScheduledCount_SpinEdit", tr("Количество запланированных устройств"));
    FCompleteSpin =
        spin("ProjectDeviceCompleteCount_SpinEdit", tr("Количество созданных устройств"));

    FCategoryEdit = AddButtonTextEditor("ProjectCategory_MRUEdit", tr("Категория"),
                                        KVDescriptionLength, tr("Список категорий"));
    // The completer starts empty; FillCategoryList fills it in Init and after the list is edited.
    auto* completer = new QCompleter(new QStringListModel(this), this);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    FCategoryEdit->LineEdit()->setCompleter(completer);
    connect(FCategoryEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmProjectEdit::ProjectCategory_MRUEditPropertiesButtonClick);

    FIconBox = new QComboBox(this);
    FIconBox->setObjectName(QStringLiteral("ProjectIcon_ImageComboBox"));
    FIconBox->installEventFilter(this);
    // FillIconCombo moves the index while filling; FFilling keeps that from marking the card
    // modified.
    connect(FIconBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            TextEditPropertiesChange();
    });
    AddEditorRow(tr("Иконка проекта"), FIconBox);

    FBeginEdit = NewDateEdit("ProjectBegin_DateEdit");
    AddEditorRow(tr("Дата реализации проекта с"), FBeginEdit);
    FEndEdit = NewDateEdit("ProjectEnd_DateEdit");
    AddEditorRow(tr("по"), FEndEdit);

    FProgressBox = new QComboBox(this);
    FProgressBox->setObjectName(QStringLiteral("ProjectProgress_ComboBox"));
    FProgressBox->addItems({tr("В работе"), tr("Архив")});
    FProgressBox->installEventFilter(this);
    connect(FProgressBox, &QComboBox::currentIndexChanged, this,
            &TfrmProjectEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Статус"), FProgressBox);

    FDescMemo = AddMemoEditor("ProjectDesc_Memo", tr("Описание"), kDescriptionLength);
}

TKVDateEdit* TfrmProjectEdit::NewDateEdit(const char* AName) {
    // Empty while the project has no period; Del empties it.
    auto* editor = new TKVDateEdit(true, this);
    editor->setObjectName(QLatin1String(AName));
    // dateChanged also fires when FillEditors sets or clears dates, hence the check; Edited is
    // connected without it.
    connect(editor, &TKVDateEdit::dateChanged, this, [this] {
        if (!FFilling)
            TextEditPropertiesChange();
    });
    connect(editor, &TKVDateEdit::Edited, this, &TfrmProjectEdit::TextEditPropertiesChange);
    return editor;
}

bool TfrmProjectEdit::Init(quint32 AId, bool ACreateCopyFlag) {
    // Both lists are filled before the base Init loads the record, so FillEditors can check the
    // stored icon index against the combo's count.
    FillCategoryList();
    FillIconCombo();
    return TKVBookCard::Init(0, AId, ACreateCopyFlag);
}

void TfrmProjectEdit::FillIconCombo() {
    FFilling = true;
    FIconBox->clear();
    if (dmMain) {
        const int count = dmMain->ProjectImgList.Count();
        for (int i = 0; i < count; ++i) {
            // A missing description falls back to a numbered caption, for example "Иконка 3" for
            // index 3.
            const QString desc = dmMain->ProjectIconDesc.value(i);
            FIconBox->addItem(dmMain->ProjectImgList.Icon(i),
                              desc.isEmpty() ? tr("Иконка %1").arg(i) : desc);
        }
    }
    // No icon is selected until FillEditors picks the row's icon.
    FIconBox->setCurrentIndex(-1);
    FFilling = false;
}

void TfrmProjectEdit::FillCategoryList() {
    // Nothing happens unless the completer's model is a QStringListModel; without dmMain the list
    // becomes empty.
    if (auto* model =
            qobject_cast<QStringListModel*>(FCategoryEdit->LineEdit()->completer()->model()))
        model->setStringList(dmMain ? dmMain->ProjectCategoryDesc : QStringList());
}

void TfrmProjectEdit::ProjectCategory_MRUEditPropertiesButtonClick() {
    // The file is reread only after OK and only when it exists; the completer is refilled in every
    // case.
    if (ShowUserListEditDlg(kCategoryFile) == mrOk && dmMain &&
        QFile::exists(dmMain->AppFolder() + kCategoryFile))
        dmMain->ProjectCategoryDesc =
            TdmMain::ReadUserListFile(dmMain->AppFolder() + kCategoryFile);
    FillCategoryList();
}

// ------------------------------------------------------------------------- the record

void TfrmProjectEdit::FillEditors() {
    FFilling = true;
    const TKVProject& row = *Row();
    FNameEdit->setText(row.Name());
    FDescMemo->setPlainText(row.Description());
    FScheduledSpin->setValue(row.CountDeviceScheduled());
    FCompleteSpin->setValue(row.CountDeviceComplete());
    FCategoryEdit->setText(row.Category());
    // An out-of-range index, such as -1, or 7 with 5 icons, shows no icon.
    FIconBox->setCurrentIndex(row.IconId() >= 0 && row.IconId() < FIconBox->count() ? row.IconId()
                                                                                    : -1);
    // Both dates must be positive; if only one is, both editors are cleared.
    if (row.DateBegin() > 0 && row.DateEnd() > 0) {
        FBeginEdit->setDate(QDateTimeFromDateTime(row.DateBegin()).date());
        FEndEdit->setDate(QDateTimeFromDateTime(row.DateEnd()).date());
    } else {
        FBeginEdit->Clear();
        FEndEdit->Clear();
    }
    // Index 0 means in work and 1 means archive; StoreEditors reads it back the same way.
    FProgressBox->setCurrentIndex(row.InProgress() ? 0 : 1);
    // The loaded counts are the baselines that PrepareSave and ExecUpdate compare against.
    FOldDeviceCompleteCount = row.CountDeviceComplete();
    FOldDeviceScheduledCount = row.CountDeviceScheduled();
    FFilling = false;
}

bool TfrmProjectEdit::CheckEditors() {
    // Zero planned devices is refused by moving the focus, with no message.
    if (FScheduledSpin->value() < 1) {
        FScheduledSpin->setFocus();
        return false;
    }
    // The dates as typed, the focus still in one of them or not; a text that is no date is named
    // and nothing is saved.
    if (!FBeginEdit->CheckDate() || !FEndEdit->CheckDate())
        return false;
    // A period has both its dates, the first not after the second, or none.
    const bool noBegin = FBeginEdit->IsEmpty();
    const bool noEnd = FEndEdit->IsEmpty();
    if (noBegin != noEnd) {
        TKVDateEdit* missing = noBegin ? FBeginEdit : FEndEdit;
        missing->setFocus();
        ShowMessageDlg(tr("Укажите обе даты реализации проекта или ни одной"), mdkWarning, mdbOK);
        return false;
    }
    // Equal dates pass, so a one-day period is accepted.
    if (!noBegin && FBeginEdit->date() > FEndEdit->date()) {
        FEndEdit->setFocus();
        ShowMessageDlg(tr("Дата начала проекта позже даты его завершения"), mdkWarning, mdbOK);
        return false;
    }
    return true;
}

void TfrmProjectEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // Argument order: name, description, planned, completed, category, begin, end, in-work flag,
    // icon index, then the two timestamps.
    Row()->UpdateData(FNameEdit->text(), FDescMemo->toPlainText(), FScheduledSpin->value(),
                      FCompleteSpin->value(), FCategoryEdit->text(), DateValue(FBeginEdit),
                      DateValue(FEndEdit), FProgressBox->currentIndex() == 0,
                      FIconBox->currentIndex(), ACreateDateTime, AUpdateDateTime);
}

// The query is not read; the new project's values are constants.
bool TfrmProjectEdit::ReadNewRecord(TIBQuery&) {
    // A new project: one planned device, none completed, in work, no icon.
    Row()->UpdateData(QString(), QString(), 1, 0, QString(), 0, 0, true, -1, 0, 0);
    return true;
}

bool TfrmProjectEdit::PrepareSave() {
    // Cleared first, so a retried save does not report stock records from an earlier attempt.
    FChangedAvail.clear();
    // The result is the number of devices to write off, 0 for none; a negative value stops the
    // save through PrepareSave's false.
    FWriteOffDevices = TKVProjectWriteOff::DevicesToWriteOff(
        Id(), Row()->InProgress(), FOldDeviceCompleteCount, Row()->CountDeviceComplete(),
        ::WriteOffAvailItemsInProject);
    return FWriteOffDevices >= 0;
}

int TfrmProjectEdit::ExecUpdate(TIBQuery& AQuery) {
    // changed is the UPDATE's result; at 0, both follow-up steps are skipped.
    const int changed = TKVBookCard::ExecUpdate(AQuery);
    // The write-off goes into the project's own transaction: the larger completed count is
    // never stored without it.
    if (changed > 0 && FWriteOffDevices > 0)
        FChangedAvail = TKVProjectWriteOff::WriteOffAvailItemsInProject(
            AQuery, Id(), static_cast<quint32>(FWriteOffDevices));
    // Compared with the baseline, which moves only on commit; the linked records are appended
    // after any written-off ones, without removing duplicates.
    if (changed > 0 && Row()->CountDeviceScheduled() != FOldDeviceScheduledCount) {
        const std::vector<quint32> linked = TKVProjectWriteOff::LinkedElementAvailIds(AQuery, Id());
        FChangedAvail.insert(FChangedAvail.end(), linked.begin(), linked.end());
    }
    return changed;
}

void TfrmProjectEdit::RecordCommitted() {
    // Baselines move only after commit, so after a failed transaction the next attempt is measured
    // against the same counts.
    FOldDeviceCompleteCount = Row()->CountDeviceComplete();
    FOldDeviceScheduledCount = Row()->CountDeviceScheduled();
    // The stock lists, the project's item list and the summaries show the new counts.
    for (const quint32 id : FChangedAvail)
        AddCommittedChange({itElementAvail, 0, id});
    FChangedAvail.clear();
}

bool TfrmProjectEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    // In a read-only card, Delete passes through to the base filter.
    if (AEvent->type() == QEvent::KeyPress && !ReadOnly()) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Plain Delete only; with modifiers the key reaches the base class.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
            if (AObject == FIconBox) {
                // When no icon is selected already, setCurrentIndex(-1) emits nothing, so the card
                // is also marked modified directly.
                FIconBox->setCurrentIndex(-1);
                SetModifedData(true);
                return true;
            }
        }
    }
    return TKVBookCard::eventFilter(AObject, AEvent);
}

TfrmProjectEdit* OpenCardProject(quint32 AId, bool ACreateCopyFlag) {
    return OpenRecordCard<TfrmProjectEdit>(kIcon, 0, AId, ACreateCopyFlag);
}
