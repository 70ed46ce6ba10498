/*
 * The edit card of one element type, built on TKVBookCard: it adds the editors and link pickers,
 * supplies the SELECT, UPDATE and INSERT statements, and rebinds parameter values when a stored
 * type moves to another class. The calls follow a fixed order. ReadRecord remembers the loaded
 * class. PrepareSave, outside the save's transaction, checks whether the move would bind any value
 * and asks only then. ExecUpdate runs the rebinding after the UPDATE inside the transaction.
 * RecordCommitted reports the result and takes the saved class as the new reference. The
 * data-sheet button, and Enter in its editor, either fill an empty editor from a file dialog or
 * open what the editor names.
 */
#include "catalogue/frmElementTypeEdit.h"

#include "catalogue/KVDataSheet.h"
#include "catalogue/KVParamRebinding.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmCase.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmMaker.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVFileDialog.h"
#include "shell/uMessage.h"

#include <QAction>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr quint32 kIcon = 2119;
// The description's limit in the card (the column holds one character more).
constexpr int kDescriptionLength = 2047;
// The description shows this many lines.
constexpr int kDescriptionLines = 4;
constexpr QSize kImageBoxSize(361, 307);

TKVCardBook ElementTypeCardBook() {
    TKVCardBook book(itElementType);
    book.ClientSize = QSize(377, 300);
    // The LEFT JOINs bring in the class, case and maker names. A link to a record that is gone
    // yields a null name rather than losing the whole row.
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TET.CLASSDBID, TET.CLASSID, TET.CASEDBID, TET.CASEID, "
        "TET.MAKERDBID, TET.MAKERID, TET.S_TYPENAME, TET.S_MARKING, TET.S_DESCRIPTION, "
        "TET.S_DATASHEET, TET.C_TIMESTAMP, TET.U_TIMESTAMP, TET.R_TIMESTAMP, TET.B_IMAGE, "
        "TC.S_NAME AS CLASSNAME, TCS.S_TYPENAME AS CASENAME, TM.S_NAME AS MAKERNAME FROM "
        "T_ELEMENT_TYPE TET LEFT JOIN T_CLASS TC ON TC.DBID = TET.CLASSDBID AND TC.ID = "
        "TET.CLASSID LEFT JOIN T_CASE TCS ON TCS.DBID = TET.CASEDBID AND TCS.ID = TET.CASEID "
        "LEFT JOIN T_MAKER TM ON TM.DBID = TET.MAKERDBID AND TM.ID = TET.MAKERID WHERE TET.DBID "
        "= :VAR_DBID AND TET.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_ELEMENT_TYPE SET CLASSDBID = :VAR_CLASSDBID, CLASSID = :VAR_CLASSID, CASEDBID "
        "= :VAR_CASEDBID, CASEID = :VAR_CASEID, MAKERDBID = :VAR_MAKERDBID, MAKERID = "
        ":VAR_MAKERID, S_TYPENAME = :VAR_S_TYPENAME, S_MARKING = :VAR_S_MARKING, S_DESCRIPTION = "
        ":VAR_S_DESCRIPTION, S_DATASHEET = :VAR_S_DATASHEET, B_IMAGE = :VAR_B_IMAGE, V_FLAG = "
        ":VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    // The insert goes through a stored procedure with I_ parameters, while the update sets the
    // columns directly with VAR_ parameters. Both write V_FLAG, which the SELECT does not read
    // back.
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_ELEMENT_TYPE (:I_CLASSDBID, :I_CLASSID, :I_CASEDBID, "
        ":I_CASEID, :I_MAKERDBID, :I_MAKERID, :I_S_TYPENAME, :I_S_MARKING, :I_S_DESCRIPTION, "
        ":I_B_IMAGE, :I_S_DATASHEET, :I_V_FLAG, :I_C_TIMESTAMP);");
    return book;
}

QString AppFolder() {
    // With no data module this returns an empty string. QDir("").filePath("DataSheet") then gives
    // the relative path "DataSheet".
    return dmMain ? dmMain->AppFolder() : QString();
}

} // namespace

TfrmElementTypeEdit::TfrmElementTypeEdit(QWidget* AParent)
    : TKVBookCard(ElementTypeCardBook(), AParent) {
    FNameEdit = AddTextEditor("ElementTypeName_TextEdit", tr("Наименование"), KVNameLength, true);
    FMarkingEdit = AddTextEditor("ElementTypeMarking_TextEdit", tr("Маркировка"), KVNameLength);
    FDescMemo = AddMemoEditor("ElementTypeDesc_Memo", tr("Описание"), kDescriptionLength);
    // The height is four line spacings plus twice the frame and the document margin. For example,
    // a spacing of 16, a frame of 1 and a margin of 4 give 16 × 4 + 2 × (1 + 4) = 74 pixels.
    const int lines =
        FDescMemo->fontMetrics().lineSpacing() * kDescriptionLines +
        2 * (FDescMemo->frameWidth() + static_cast<int>(FDescMemo->document()->documentMargin()));
    // Never below what its scroll bar needs.
    FDescMemo->setFixedHeight(std::max(lines, FDescMemo->minimumSizeHint().height()));

    TKVCardLink classLink;
    // Each link works the same way: Pick opens its chooser at the row's current link, and Set
    // writes the chosen key and name into the row. The case and maker links below follow this
    // pattern.
    classLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectClass(Row()->ETClassDBId(), Row()->ETClassId(), 0, 0, AResult);
    };
    classLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateClassData(ADBId, AId, AName);
    };
    FClassEdit = AddLinkEditor("ElementTypeClass_ButtonEdit", tr("Класс элемента"), classLink);

    TKVCardLink caseLink;
    caseLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectCase(Row()->CaseDBId(), Row()->CaseId(), AResult);
    };
    caseLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateCaseData(ADBId, AId, AName);
    };
    FCaseEdit = AddLinkEditor("ElementTypeCase_ButtonEdit", tr("Корпус элемента"), caseLink);

    TKVCardLink makerLink;
    makerLink.Pick = [this](TKVSelectedItemDBData& AResult) {
        SelectMaker(Row()->MakerDBId(), Row()->MakerId(), AResult);
    };
    makerLink.Set = [this](quint32 ADBId, quint32 AId, const QString& AName) {
        Row()->UpdateMakerData(ADBId, AId, AName);
    };
    FMakerEdit = AddLinkEditor("ElementTypeMaker_ButtonEdit", tr("Производитель"), makerLink);

    FDataSheetEdit = AddButtonTextEditor("ElementTypeDS_ButtonEdit", tr("DataSheet"),
                                         KVDescriptionLength, tr("Открыть документацию"));
    LockEditor(FDataSheetEdit->Button());
    connect(FDataSheetEdit, &TKVButtonEdit::ButtonClick, this,
            &TfrmElementTypeEdit::ElementTypeDS_ButtonEditPropertiesButtonClick);

    AddPicture(QStringLiteral("ElementType"), kImageBoxSize);
}

QAction* TfrmElementTypeEdit::pmiOpenImage() const {
    return ElementType_Image()->pmiOpenImage();
}

bool TfrmElementTypeEdit::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                               quint32 AETClassDBId, quint32 AETClassId, quint32 AMakerDBId,
                               quint32 AMakerId) {
    // The default class reaches the new row through SetOwner, and ReadNewRecord reads it back from
    // Row(). The maker has no such path, so it is kept in FInitMaker until ReadNewRecord applies
    // it.
    SetOwner({AETClassDBId, AETClassId});
    FInitMaker = {AMakerDBId, AMakerId};
    return TKVBookCard::Init(ADBId, AId, ACreateCopyFlag);
}

bool TfrmElementTypeEdit::LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    switch (AItemType) {
    case itClass:
        // Each case compares the row's link of that kind with the deleted record's key. Kinds the
        // card does not link to never close it.
        return LinkIs(Row()->ETClassDBId(), Row()->ETClassId(), ADBId, AId);
    case itCase:
        return LinkIs(Row()->CaseDBId(), Row()->CaseId(), ADBId, AId);
    case itMaker:
        return LinkIs(Row()->MakerDBId(), Row()->MakerId(), ADBId, AId);
    default:
        return false;
    }
}

// ------------------------------------------------------------------------- the record

bool TfrmElementTypeEdit::ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) {
    if (!TKVBookCard::ReadRecord(AQuery, ADBId, AId))
        return false;
    // This is taken only after a successful read, so ClassChanged compares against the class the
    // stored type really has.
    FOldETClass = {Row()->ETClassDBId(), Row()->ETClassId()};
    return true;
}

bool TfrmElementTypeEdit::ReadNewRecord(TIBQuery& AQuery) {
    // A default that does not exist is left out rather than stored as a link to nothing.
    if (Row()->ETClassId() != 0) {
        // A default class that no longer exists is cleared to (0, 0), and CheckEditors then
        // refuses to save until a class is chosen.
        if (const auto name =
                ReadRecordName(AQuery, itClass, Row()->ETClassDBId(), Row()->ETClassId()))
            Row()->UpdateClassData(Row()->ETClassDBId(), Row()->ETClassId(), *name);
        else
            Row()->UpdateClassData(0, 0, QString());
    }
    // A missing maker is simply not applied, so the new row keeps no maker.
    if (FInitMaker.Id != 0)
        if (const auto name = ReadRecordName(AQuery, itMaker, FInitMaker.DBId, FInitMaker.Id))
            Row()->UpdateMakerData(FInitMaker.DBId, FInitMaker.Id, *name);
    return true;
}

bool TfrmElementTypeEdit::ClassChanged() const {
    // A record not yet stored (Id 0) never counts as moved, so new types skip the rebinding
    // entirely.
    return Id() != 0 && TKVDBKey{Row()->ETClassDBId(), Row()->ETClassId()} != FOldETClass;
}

bool TfrmElementTypeEdit::PrepareSave() {
    // The reset keeps a decision from an earlier save out of a save that does not move the type.
    FRebinding = {};
    if (!ClassChanged())
        return true;
    // The question comes only when the move would bind some value.
    bool bindable = false;
    // The check runs in its own read transaction before the save. If that read fails, the save
    // stops here.
    if (!ReadInTransaction([&](TIBQuery& AQuery) {
            TKVParamRebinding rebinding(AQuery, TKVParamRebinding::PermissionFromOptions());
            bindable = rebinding.Bindable({Row()->ETClassDBId(), Row()->ETClassId()},
                                          {DBId(), Id()}, true);
        }))
        return false;
    // When nothing would be bound, FRebinding stays empty and no question is asked.
    if (bindable)
        FRebinding = DecideCarry(::ParamRebinding, tr("Перепривязать параметры типа элемента к "
                                                      "базовым параметрам нового класса?"));
    return true;
}

int TfrmElementTypeEdit::ExecUpdate(TIBQuery& AQuery) {
    const int changed = TKVBookCard::ExecUpdate(AQuery);
    // The query is closed so the rebinding can reuse it in the same transaction.
    AQuery.Close();
    // Inside the save's transaction: the type's new class and its values are written together
    // or not at all.
    if (changed > 0 && ClassChanged()) {
        TKVParamRebinding rebinding(AQuery, TKVParamRebinding::PermissionFromOptions());
        FRebinding.Count = rebinding.ClassChanged({Row()->ETClassDBId(), Row()->ETClassId()},
                                                  {DBId(), Id()}, FRebinding.Wanted);
    }
    return changed;
}

void TfrmElementTypeEdit::RecordCommitted() {
    // FOldETClass moves to the new class only here, after the commit. A failed save therefore
    // leaves the old class in place, and the next attempt rebinds again.
    ReportCarried(FRebinding);
    FRebinding = {};
    FOldETClass = {Row()->ETClassDBId(), Row()->ETClassId()};
}

// ------------------------------------------------------------------------------- editors

void TfrmElementTypeEdit::FillEditors() {
    FNameEdit->setText(Row()->TypeName());
    FMarkingEdit->setText(Row()->Marking());
    FDescMemo->setPlainText(Row()->Description());
    FClassEdit->setText(Row()->ETClassName());
    FCaseEdit->setText(Row()->CaseName());
    FMakerEdit->setText(Row()->MakerName());
    FDataSheetEdit->setText(Row()->DataSheet());
}

bool TfrmElementTypeEdit::CheckEditors() {
    // Moving focus to the class editor's line shows the user which field is missing.
    if (Row()->ETClassId() == 0) {
        FClassEdit->LineEdit()->setFocus();
        return false;
    }
    // The data sheet is stored as typed, also when it names a file not there now (a drive not
    // mounted, a share offline, a document not copied yet): the button decides what it opens.
    return true;
}

void TfrmElementTypeEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // The replication time is carried over unchanged from the row.
    Row()->UpdateData(FNameEdit->text(), FMarkingEdit->text(), FDescMemo->toPlainText(),
                      FDataSheetEdit->text(), ACreateDateTime, AUpdateDateTime,
                      Row()->ReplDateTime(), -1, false);
}

void TfrmElementTypeEdit::OpenCopy() {
    // The copy opens with this type's class and maker as its defaults.
    OpenCardElementType(DBId(), Id(), true, Row()->ETClassDBId(), Row()->ETClassId(),
                        Row()->MakerDBId(), Row()->MakerId());
}

bool TfrmElementTypeEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    // Both the button editor and its inner line edit are watched, since the key press may arrive
    // at either one.
    if (AEvent->type() == QEvent::KeyPress &&
        (AObject == FDataSheetEdit || AObject == FDataSheetEdit->LineEdit())) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Ctrl+Enter is passed on to the card.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ControlModifier)) {
            // Plain Enter is consumed even when the button is disabled, so it never reaches the
            // card.
            if (FDataSheetEdit->Button()->isEnabled())
                ElementTypeDS_ButtonEditPropertiesButtonClick();
            return true;
        }
    }
    return TKVBookCard::eventFilter(AObject, AEvent);
}

void TfrmElementTypeEdit::ElementTypeDS_ButtonEditPropertiesButtonClick() {
    // A read-only card neither picks a file nor opens one.
    if (ReadOnly())
        return;
    const QString text = FDataSheetEdit->text();
    if (text.trimmed().isEmpty()) {
        // This is the app folder's "DataSheet" subfolder. When that folder does not exist, the
        // dialog starts in the app folder itself.
        const QString folder = QDir(AppFolder()).filePath(QStringLiteral("DataSheet"));
        QString fileName;
        if (!KVOpenFileDialog(this, tr("Открыть"), tr("Все файлы (*)"),
                              QDir(folder).exists() ? folder : AppFolder(), fileName))
            return;
        // A name the editor would cut could not be opened again.
        if (fileName.size() > KVDescriptionLength)
            ShowMessageDlg(tr("Имя файла «%1» длиннее %2 символов: его нельзя сохранить в поле "
                              "«DataSheet»")
                               .arg(fileName)
                               .arg(KVDescriptionLength),
                           mdkWarning, mdbOK);
        else
            FDataSheetEdit->setText(fileName);
        return;
    }
    // DataSheetTarget resolves the text against the app folder. If opening fails, the user sees
    // the refusal message built for that target and text.
    const TKVDataSheetTarget target = DataSheetTarget(text, AppFolder());
    if (!OpenDataSheet(target))
        ShowMessageDlg(DataSheetRefusal(target, text), mdkWarning, mdbOK);
}

// ------------------------------------------------------------------------------ openers

TfrmElementTypeEdit* OpenCardElementType(quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                                         quint32 AETClassDBId, quint32 AETClassId,
                                         quint32 AMakerDBId, quint32 AMakerId) {
    return OpenRecordCard<TfrmElementTypeEdit>(kIcon, ADBId, AId, ACreateCopyFlag, AETClassDBId,
                                               AETClassId, AMakerDBId, AMakerId);
}

void NewElementTypeOnClass() {
    // Without a connected database the command does nothing.
    if (!dmMain || !dmMain->DBConnected())
        return;
    TKVSelectedItemDBData selected;
    SelectClass(0, 0, 0, 0, selected);
    // When the class chooser is cancelled, Select stays false and no card opens.
    if (selected.Select)
        OpenCardElementType(0, 0, false, selected.DBId, selected.Id, 0, 0);
}
