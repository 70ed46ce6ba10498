/*
 * A base card that edits one database record. Derived cards add labelled editors to a grid under a
 * tool bar, and the card keeps them in lists used for read-only switching, text checks and the
 * link editors' keys. LoadData reads the record, a copy's source or a new record's defaults in a
 * transaction through ReadRecord or ReadNewRecord, then fills the editors. SaveItem checks and
 * stores the editors, runs ExecUpdate or ExecInsert in a transaction and broadcasts the changes.
 * An optional picture box sits in a panel under the editors, and the card's size follows whether
 * it is shown.
 */
#include "views/KVRecordCard.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "shell/KVButtonEdit.h"
#include "shell/KVDateEdit.h"
#include "shell/KVNumberEdit.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVStorableText.h"
#include "shell/KVWidgets.h"
#include "shell/frmItemInfo.h"
#include "shell/uHelpContext.h"
#include "shell/uMessage.h"
#include "views/KVPictureBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every read and write of the card returns false at once unless all three hold: the data module
// exists, the application counts as connected, and the main database is connected.
bool Connected() {
    return dmMain && dmMain->DBConnected() && dmMain->MainIBDatabase.Connected();
}

// A label's text without its closing colon, as messages name the field.
QString FieldName(const QString& ALabel) {
    // For example "Name:" becomes "Name"; only one trailing colon is removed, and a label without
    // one is kept as it is.
    QString name = ALabel;
    if (name.endsWith(u':'))
        name.chop(1);
    return name;
}

} // namespace

// The new-record text is "New" followed by Name with a space before each capital letter. For
// example, "ClientGroup" gives "New Client Group", while a name that starts in lower case gets no
// space after "New".
TKVCardBook::TKVCardBook(TKVItemType AItemType) : TKVBook(AItemType, "Card") {
    NewRecordText = QStringLiteral("New");
    for (const QChar c : Name) {
        if (c.isUpper())
            NewRecordText += QLatin1Char(' ');
        NewRecordText += c;
    }
}

TKVRecordCard::TKVRecordCard(TKVCardBook ABook, QWidget* AParent)
    : TKVCard(AParent), FCardBook(std::move(ABook)) {
    // The outer layout holds the tool bar, the editors' grid widget and a trailing stretch.
    // AddMemoEditor and AddPicture both rely on that stretch being the layout's last item.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FToolBar = new QToolBar(this);
    FToolBar->setObjectName(FCardBook.Name + QStringLiteral("_ToolBar"));
    FToolBar->setIconSize(QSize(16, 16));
    connect(NewToolButton("Copy_ToolButton", tr("Копия"), tr("Создать копию"), 30),
            &QToolButton::clicked, this, &TKVRecordCard::Copy_ToolButtonClick);
    connect(NewToolButton("Save_ToolButton", tr("Сохранить"), tr("Сохранить"), 37),
            &QToolButton::clicked, this, &TKVRecordCard::Save_ToolButtonClick);
    connect(NewToolButton("SaveAndClose_ToolButton", tr("Сохр. и закр."), tr("Сохранить и закрыть"),
                          38),
            &QToolButton::clicked, this, &TKVRecordCard::SaveAndClose_ToolButtonClick);
    connect(NewToolButton("Close_ToolButton", tr("Закрыть"), tr("Закрыть без сохранения"), 39),
            &QToolButton::clicked, this, &TKVRecordCard::Close_ToolButtonClick);
    // A fixed 8-pixel spacer sets the info button apart from the save and close buttons.
    auto* divider = new QWidget(FToolBar);
    divider->setObjectName(QStringLiteral("Div0_Tools"));
    divider->setFixedWidth(8);
    FToolBar->addWidget(divider);
    connect(
        NewToolButton("ItemInfo_ToolButton", tr("Инфо"), tr("Подробная информация о записи"), 35),
        &QToolButton::clicked, this, &TKVRecordCard::ItemInfo_ToolButtonClick);
    layout->addWidget(FToolBar);

    auto* editors = new QWidget(this);
    FEditorsLayout = new QGridLayout(editors);
    FEditorsLayout->setContentsMargins(8, 8, 8, 8);
    // Only the editors' column stretches; the labels keep their natural width.
    FEditorsLayout->setColumnStretch(1, 1);
    layout->addWidget(editors);
    layout->addStretch(1);

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(FCardBook.Name + QStringLiteral("Edit_PopupMenu"));
    QAction* help = FPopupMenu->addAction(MainToolIcon(46), tr("Помощь по карточке"));
    help->setObjectName(QStringLiteral("pmiHelpContext"));
    connect(help, &QAction::triggered, this, &TKVRecordCard::pmiHelpContextClick);

    // This is the starting size from the book; FitCard replaces it once the card sits in a
    // sub-window.
    resize(FCardBook.ClientSize);
}

TKVRecordCard::~TKVRecordCard() = default;

QToolButton* TKVRecordCard::NewToolButton(const char* AName, const QString& ACaption,
                                          const QString& AHint, int AImage) {
    // Every tool button of the card is a captioned button of the same 75×36 size.
    return AddCaptionToolButton(FToolBar, AName, ACaption, AHint, AImage, QSize(75, 36));
}

QToolButton* TKVRecordCard::ToolButton(const QString& AName) const {
    // Returns nullptr for a name that was not created. Init and SaveItem call through the result
    // directly, so the names they pass must match those given in the constructor.
    return FToolBar->findChild<QToolButton*>(AName);
}

TIBQuery& TKVRecordCard::Query() {
    // One query serves every read and write and is made on first use. UnInit drops it, and the
    // next call makes a new one.
    if (!FQuery)
        FQuery = std::make_unique<TIBQuery>(&dmMain->MainIBDatabase, &dmMain->MainIBTransaction);
    return *FQuery;
}

// ------------------------------------------------------------------------------- editors

QLineEdit* TKVRecordCard::AddTextEditor(const char* AName, const QString& ALabel, int AMaxLength,
                                        bool ARequired) {
    // The editor joins FTextEditors, so SetEditorsReadOnly and CheckTextEditors include it. When
    // ARequired is set, CheckData also requires a non-blank value, and the first required editor
    // receives the new-record text in LoadData.
    auto* editor = new QLineEdit(this);
    editor->setObjectName(QLatin1String(AName));
    editor->setMaxLength(AMaxLength);
    connect(editor, &QLineEdit::textChanged, this, &TKVRecordCard::TextEditPropertiesChange);
    FTextEditors.push_back({editor, ALabel, AMaxLength, ARequired});
    AddEditorRow(ALabel, editor);
    return editor;
}

TKVButtonEdit* TKVRecordCard::AddLinkEditor(const char* AName, const QString& ALabel,
                                            TKVCardLink ALink) {
    auto* editor = new TKVButtonEdit(this);
    editor->setObjectName(QLatin1String(AName));
    // The link's text cannot be typed; it changes only through a pick (the button or Enter) or a
    // clear (Delete).
    editor->LineEdit()->setReadOnly(true);
    connect(editor, &TKVButtonEdit::ButtonClick, this, [this, editor] { LinkButtonClick(editor); });
    FLinkEditors.push_back({editor, std::move(ALink)});
    AddEditorRow(ALabel, editor);
    return editor;
}

TKVButtonEdit* TKVRecordCard::AddButtonTextEditor(const char* AName, const QString& ALabel,
                                                  int AMaxLength, const QString& AButtonHint,
                                                  bool ADropDown) {
    auto* editor = new TKVButtonEdit(this, ADropDown);
    editor->setObjectName(QLatin1String(AName));
    editor->LineEdit()->setMaxLength(AMaxLength);
    editor->Button()->setToolTip(AButtonHint);
    connect(editor->LineEdit(), &QLineEdit::textChanged, this,
            &TKVRecordCard::TextEditPropertiesChange);
    // The inner line edit is registered for the length and storable-text checks, without a
    // Required flag.
    FTextEditors.push_back({editor->LineEdit(), ALabel, AMaxLength});
    AddEditorRow(ALabel, editor);
    return editor;
}

QPlainTextEdit* TKVRecordCard::AddMemoEditor(const char* AName, const QString& ALabel,
                                             int AMaxLength) {
    auto* editor = new QPlainTextEdit(this);
    editor->setObjectName(QLatin1String(AName));
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves the focus on to the next editor instead of being typed into the memo.
    editor->setTabChangesFocus(true);
    connect(editor, &QPlainTextEdit::textChanged, this, &TKVRecordCard::TextEditPropertiesChange);
    FMemoEditors.push_back({editor, ALabel, AMaxLength});
    // The row is read before AddEditorRow adds at this same count, so it is the memo's row.
    const int row = FEditorsLayout->rowCount();
    AddEditorRow(ALabel, editor);
    // The memo takes the height the card has left.
    if (QLayoutItem* label = FEditorsLayout->itemAtPosition(row, 0))
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FEditorsLayout->setRowStretch(row, 1);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->setStretch(outer->indexOf(FEditorsLayout->parentWidget()), 1);
    // The trailing stretch drops to zero so that the height left over goes to the editors' widget,
    // and within it to the memo's row.
    outer->setStretch(outer->count() - 1, 0); // the space under the editors
    return editor;
}

void TKVRecordCard::AddEditorRow(const QString& ALabel, QWidget* AEditor) {
    const int row = FEditorsLayout->rowCount();
    auto* label = new QLabel(ALabel, this);
    // The buddy lets the label's mnemonic move the focus into the editor.
    label->setBuddy(AEditor);
    FEditorsLayout->addWidget(label, row, 0);
    FEditorsLayout->addWidget(AEditor, row, 1);
    // Every editor shares the card's key handler (Enter and Del in link editors).
    AEditor->installEventFilter(this);
    if (auto* link = qobject_cast<TKVButtonEdit*>(AEditor))
        link->LineEdit()->installEventFilter(this);
    // The first editor added gets the focus in showEvent when nothing else has it.
    if (!FFirstEditor)
        FFirstEditor = AEditor;
    // Link and text editors with a button, labels and panels have rules of their own.
    const auto* line = qobject_cast<QLineEdit*>(AEditor);
    // A line edit that is already read-only when added is not locked, so SetEditorsReadOnly(false)
    // never makes it editable through this list.
    if (qobject_cast<TKVDateEdit*>(AEditor) || (line && !line->isReadOnly()) ||
        qobject_cast<QPlainTextEdit*>(AEditor) || qobject_cast<QAbstractSpinBox*>(AEditor) ||
        qobject_cast<QComboBox*>(AEditor) || qobject_cast<QAbstractButton*>(AEditor))
        LockEditor(AEditor);
}

void TKVRecordCard::LockEditor(QWidget* AEditor) {
    // An editor is kept only once, so a repeated call does not switch it twice.
    if (std::find(FLockedEditors.begin(), FLockedEditors.end(), AEditor) == FLockedEditors.end())
        FLockedEditors.push_back(AEditor);
}

// Text and memo editors switch their read-only state, and link editors only enable or disable
// their button. Locked editors switch by type, with the date editor tested first so that its own
// setReadOnly is used; any other type (combo box, button) is disabled instead. The picture box
// follows as well.
void TKVRecordCard::SetEditorsReadOnly(bool AValue) {
    FEditorsReadOnly = AValue;
    for (const TTextEditor& text : FTextEditors)
        text.Editor->setReadOnly(AValue);
    for (const TMemoEditor& memo : FMemoEditors)
        memo.Editor->setReadOnly(AValue);
    for (const TLinkEditor& link : FLinkEditors)
        link.Editor->Button()->setEnabled(!AValue);
    for (QWidget* editor : FLockedEditors) {
        if (auto* date = qobject_cast<TKVDateEdit*>(editor))
            date->setReadOnly(AValue);
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setReadOnly(AValue);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->setReadOnly(AValue);
        else if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
            spin->setReadOnly(AValue);
        else
            editor->setEnabled(!AValue);
    }
    if (FPicture)
        FPicture->Box->SetReadOnly(AValue);
}

QLineEdit* TKVRecordCard::NewRecordEditor() const {
    // Returns the first required text editor in the order added, or nullptr when none is required.
    for (const TTextEditor& text : FTextEditors)
        if (text.Required)
            return text.Editor;
    return nullptr;
}

bool TKVRecordCard::CheckRequired(QLineEdit* AEditor) {
    // A value of spaces alone counts as empty. Only the focus moves here; no message is shown.
    if (!AEditor->text().trimmed().isEmpty())
        return true;
    AEditor->setFocus();
    return false;
}

bool TKVRecordCard::CheckEditorText(QWidget* AEditor, const QString& AText, const QString& ALabel,
                                    int AMaxLength) {
    // The length is counted in UTF-16 code units. For example, with a maximum of 50, a 51-unit
    // value moves the focus and warns with the field's name and 50.
    if (AText.size() > AMaxLength) {
        AEditor->setFocus();
        ShowMessageDlg(
            tr("Значение поля «%1» длиннее %2 символов").arg(FieldName(ALabel)).arg(AMaxLength),
            mdkWarning, mdbOK);
        return false;
    }
    return CheckStorableFieldText(AText, FieldName(ALabel), AEditor);
}

bool TKVRecordCard::CheckTextEditors() {
    // Checking stops at the first failing editor, text editors first and memos after, so the focus
    // lands on that editor.
    for (const TTextEditor& text : FTextEditors)
        if (!CheckEditorText(text.Editor, text.Editor->text(), text.Label, text.MaxLength))
            return false;
    for (const TMemoEditor& memo : FMemoEditors)
        if (!CheckEditorText(memo.Editor, memo.Editor->toPlainText(), memo.Label, memo.MaxLength))
            return false;
    return true;
}

const TKVRecordCard::TLinkEditor* TKVRecordCard::FindLink(const TKVButtonEdit* AEditor) const {
    for (const TLinkEditor& link : FLinkEditors)
        if (link.Editor == AEditor)
            return &link;
    return nullptr;
}

void TKVRecordCard::LinkButtonClick(TKVButtonEdit* AEditor) {
    // Does nothing on a read-only card, for an unknown editor, or for a link without Pick. A pick
    // whose Select is false is taken as cancelled.
    const TLinkEditor* link = FindLink(AEditor);
    if (!link || ReadOnly() || !link->Link.Pick)
        return;
    TKVSelectedItemDBData picked;
    link->Link.Pick(picked);
    if (!picked.Select)
        return;
    if (link->Link.Set)
        link->Link.Set(picked.DBId, picked.Id, picked.Name);
    AEditor->setText(picked.Name);
    SetModifedData(true);
    // The DBId check only warns; the pick stays in place and the card stays modified.
    if (link->Link.CheckDBId)
        CheckLinkDBId(picked.DBId);
}

void TKVRecordCard::LinkClear(TKVButtonEdit* AEditor) {
    const TLinkEditor* link = FindLink(AEditor);
    // Only optional links can be cleared; Set then receives a zero key and an empty name.
    if (!link || !link->Link.Optional || ReadOnly())
        return;
    if (link->Link.Set)
        link->Link.Set(0, 0, QString());
    AEditor->setText(QString());
    SetModifedData(true);
}

void TKVRecordCard::CheckLinkDBId(quint32 APickedDBId) {
    // A saved record uses its own DBId as the owner; a new one uses the current database's id, or
    // 0 without a data module.
    const quint32 owner = Id() != 0 ? DBId() : (dmMain ? dmMain->CurrentDBId() : 0);
    if (!IsDBIdLinkAllowed(owner, APickedDBId))
        ShowMessageDlg(
            tr("Базовый объект не отвечает требованиям ссылочной иерархичности идентификаторов БД"),
            mdkWarning, mdbOK);
}

TKVRecordCard::TCarriedChange TKVRecordCard::DecideCarry(int AOption, const QString& AQuestion) {
    // The count of changed records starts at 0 and is raised by the caller as rows are updated.
    return {AutoActionWanted(AOption, AQuestion), AOption, 0};
}

void TKVRecordCard::ReportCarried(const TCarriedChange& AChange) {
    // The count is reported only when the option's mode is "ask" and at least one record was
    // updated.
    if (IntToAutoActionMode(AChange.Option) == aamAsk && AChange.Count > 0)
        ShowMessageDlg(tr("Обновлено записей: %1").arg(AChange.Count), mdkInformation, mdbOK);
}

bool TKVRecordCard::ReadInTransaction(const std::function<void(TIBQuery&)>& ARead) {
    // Returns false when disconnected, otherwise ExecuteInTransaction's result. The query is
    // closed both before and after ARead, so ARead always starts with a closed query.
    if (!Connected())
        return false;
    TIBQuery& query = Query();
    return dmMain->ExecuteInTransaction([&] {
        query.Close();
        ARead(query);
        query.Close();
    });
}

void TKVRecordCard::BindKey(TIBQuery& AQuery, quint32 ADBId, quint32 AId) const {
    // VAR_DBID is bound only for books whose key has a DBId; VAR_ID is always bound.
    if (FCardBook.KeyHasDBId)
        AQuery.ParamByName("VAR_DBID").SetAsKey(ADBId);
    AQuery.ParamByName("VAR_ID").SetAsKey(AId);
}

bool TKVRecordCard::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AEvent->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(AEvent);
        // Only the link editors and their line edits are handled here. Enter or Return without
        // Ctrl picks, and a plain Delete clears; both are consumed, and every other event goes on
        // to TKVCard.
        for (const TLinkEditor& link : FLinkEditors) {
            if (AObject != link.Editor && AObject != link.Editor->LineEdit())
                continue;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & Qt::ControlModifier)) {
                LinkButtonClick(link.Editor);
                return true;
            }
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                LinkClear(link.Editor);
                return true;
            }
        }
    }
    return TKVCard::eventFilter(AObject, AEvent);
}

void TKVRecordCard::contextMenuEvent(QContextMenuEvent* AEvent) {
    // The card's help menu pops up wherever the context menu is asked for within the card.
    FPopupMenu->popup(AEvent->globalPos());
}

void TKVRecordCard::TextEditPropertiesChange() {
    // Any edit marks the card modified, and so does filling the editors. That is why LoadData
    // resets the flag last.
    SetModifedData(true);
}

// ------------------------------------------------------------------------- the record

bool TKVRecordCard::LinkedToRecord(TKVItemType, quint32, quint32) const {
    // A derived card overrides this to claim records it refers to; by default it claims none.
    return false;
}

bool TKVRecordCard::BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const {
    // The card's own record matches on item type and Id, and also on DBId when the key has one. A
    // new, unsaved card never matches itself.
    if (AItemType == CardItemType() && Id() != 0 && Id() == AId &&
        (!FCardBook.KeyHasDBId || DBId() == ADBId))
        return true;
    return LinkedToRecord(AItemType, ADBId, AId);
}

bool TKVRecordCard::ReadOnly() const {
    // Without a data module the base card's rule applies; otherwise the data module decides per
    // record key.
    if (!dmMain)
        return TKVCard::ReadOnly();
    return dmMain->RecordReadOnly(FCardBook.KeyHasDBId, DBId(), Id());
}

bool TKVRecordCard::ReadNewRecord(TIBQuery&) {
    // By default a new record reads nothing and counts as found.
    return true;
}

bool TKVRecordCard::LoadData(quint32 ACopyFromDBId, quint32 ACopyFromId) {
    if (!Connected())
        return false;
    bool found = false;
    TIBQuery& query = Query();
    // A non-zero ACopyFromId makes the copy's source the record read; otherwise the card's own key
    // is used. An unsaved card reads a new record instead.
    if (Id() != 0 || ACopyFromId != 0) {
        const quint32 dbId = ACopyFromId != 0 ? ACopyFromDBId : DBId();
        const quint32 id = ACopyFromId != 0 ? ACopyFromId : Id();
        dmMain->ExecuteInTransaction([&] {
            query.Close();
            found = ReadRecord(query, dbId, id);
            query.Close();
        });
    } else {
        dmMain->ExecuteInTransaction([&] {
            query.Close();
            found = ReadNewRecord(query);
            query.Close();
        });
    }
    // The editors are filled and set read-only even when the record was not found; the caller
    // decides from the returned flag.
    SetEditorsReadOnly(ReadOnly());
    FillEditors();
    if (FPicture)
        FPicture->Box->SetImage(FPicture->LoadedImage);
    SetCardName(LoadedCardName());
    if (Id() == 0) {
        // The new-record text is put in only for a blank new record; a copy keeps the texts it
        // read.
        if (QLineEdit* editor = NewRecordEditor(); editor && ACopyFromId == 0) {
            editor->setText(FCardBook.NewRecordText);
            editor->selectAll();
            editor->setFocus();
        }
    }
    setWindowTitle(CardName());
    // Filling the editors has just marked the card modified through textChanged, so the flag is
    // cleared last.
    SetModifedData(false);
    return found;
}

QString TKVRecordCard::LoadedCardName() const {
    return Id() != 0 ? RecordCardName() : FCardBook.NewRecordText;
}

bool TKVRecordCard::Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    // A copy starts as an unsaved record (key 0, 0) that reads its data from the source. The
    // picture's state is cleared first so that nothing from before survives a read that sets no
    // picture.
    const bool copy = AId != 0 && ACreateCopyFlag;
    if (FPicture) {
        FPicture->LoadedImage.clear();
        FPicture->Loaded = false;
    }
    bool loaded;
    if (copy) {
        CreateRecord(0, 0);
        loaded = LoadData(ADBId, AId);
    } else {
        CreateRecord(ADBId, AId);
        loaded = LoadData(0, 0);
    }
    if (!loaded) {
        // A record that cannot be read shows the not-found message and closes the card at once.
        ShowObjectNotFound(ADBId, AId, FCardBook.KeyHasDBId);
        ForciblyCloseItem();
        return false;
    }
    ToolButton(QStringLiteral("Copy_ToolButton"))
        ->setEnabled(Id() != 0 && dmMain && dmMain->CanWriteDataBase());
    ToolButton(QStringLiteral("Save_ToolButton"))->setEnabled(!ReadOnly());
    ToolButton(QStringLiteral("SaveAndClose_ToolButton"))->setEnabled(!ReadOnly());
    ToolButton(QStringLiteral("ItemInfo_ToolButton"))->setEnabled(Id() != 0);
    if (FPicture) {
        // The picture view opens only when a picture was read and the global HideImage setting is
        // off.
        FPicture->EnableView = FPicture->Loaded && !::HideImage;
        SetViewImageIndex(FPicture->Loaded ? kViewImageLoaded : kViewImageEmpty);
        UpdatePictureView();
    }
    return true;
}

void TKVRecordCard::UnInit() {
    FQuery.reset();
}

void TKVRecordCard::FormClose() {
    UnInit();
}

void TKVRecordCard::showEvent(QShowEvent* AEvent) {
    TKVCard::showEvent(AEvent);
    // LoadData may already have put the focus on the new-record editor; the first editor gets it
    // only when nothing has.
    if (!focusWidget() && FFirstEditor)
        FFirstEditor->setFocus();
}

bool TKVRecordCard::CheckData() {
    // Checks run in this order: read-only, then required fields, then whole numbers, then the
    // derived card's CheckEditors, then text lengths. The first failure stops the save before
    // StoreEditors runs.
    if (ReadOnly())
        return false;
    for (const TTextEditor& text : FTextEditors)
        if (text.Required && !CheckRequired(text.Editor))
            return false;
    // Whole numbers still being typed are read now: one that is refused keeps the card unsaved.
    for (TKVIntSpinEdit* spin : findChildren<TKVIntSpinEdit*>())
        if (!spin->Read())
            return false;
    if (!CheckEditors() || !CheckTextEditors())
        return false;
    TDateTime created;
    TDateTime updated;
    if (Id() != 0) {
        // An existing record keeps its creation time and gets the current time as its update time;
        // a new one is created now, with an update time of zero.
        created = RecordCreateDateTime();
        updated = Now();
    } else {
        created = Now();
        updated = 0;
    }
    StoreEditors(created, updated);
    return true;
}

bool TKVRecordCard::UpdateData() {
    if (!Connected())
        return false;
    TIBQuery& query = Query();
    bool found = true;
    // ok is false when the transaction failed, and found is false when the update touched no row.
    // Only a saved and found record counts as committed.
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.Close();
        // The record is gone (deleted elsewhere): nothing was written, and saying so beats
        // reporting a save that did not happen.
        found = ExecUpdate(query) > 0;
        query.Close();
    });
    if (ok && !found)
        ShowMessageDlg(tr("Запись не найдена в базе данных: возможно, она была удалена. "
                          "Изменения не сохранены."),
                       mdkError, mdbOK);
    if (ok && found)
        RecordCommitted();
    return ok && found;
}

bool TKVRecordCard::InsertData() {
    if (!Connected())
        return false;
    TIBQuery& query = Query();
    quint32 newDBId = 0;
    quint32 newId = 0;
    const bool ok = dmMain->ExecuteInTransaction([&] {
        query.Close();
        ExecInsert(query);
        // The new key comes from the insert's output fields O_ID, and also O_DBID when the key has
        // a DBId.
        newId = FieldKey(query, "O_ID");
        if (FCardBook.KeyHasDBId)
            newDBId = FieldKey(query, "O_DBID");
        query.Close();
    });
    // The record takes its key only once the row is committed: a failed commit must not
    // leave the card bound to a row that does not exist.
    if (ok) {
        SetRecordKey(newDBId, newId);
        RecordCommitted();
    }
    return ok;
}

void TKVRecordCard::RefreshRB() {
    // The card's own change goes first, followed by the changes the save collected; the collected
    // list is emptied once they are sent.
    TKVRecordChanges changes{{CardItemType(), DBId(), Id(), iatChange}};
    changes.insert(changes.end(), FCommittedChanges.begin(), FCommittedChanges.end());
    FCommittedChanges.clear();
    // The card itself is the source: it shows what it has just written.
    NotifyRecordsChanged(changes, this);
}

void TKVRecordCard::FollowRecordChanges(const TKVRecordChanges& AChanges, const QObject* ASource) {
    // The card does not follow changes while it is unsaved or modified, when it made the change
    // itself, or when disconnected. It reloads on a change of every record of its type, or on a
    // change of its own key.
    if (Id() == 0 || ModifedData() || ChangedHere(ASource) || !Connected())
        return;
    const bool changed =
        std::any_of(AChanges.begin(), AChanges.end(), [&](const TKVRecordChange& AChange) {
            return AChange.ItemType == CardItemType() &&
                   (AChange.ActionType == iatChangeAll ||
                    (AChange.ActionType == iatChange && AChange.Id == Id() &&
                     (!FCardBook.KeyHasDBId || AChange.DBId == DBId())));
        });
    if (!changed)
        return;
    // Unsaved edits are never overwritten; a record gone in a change in bulk closes its card.
    if (!LoadData(0, 0))
        CloseOnRecordDeleted();
}

void TKVRecordCard::OpenCopy() {
    if (FCardBook.OpenCopy)
        FCardBook.OpenCopy(DBId(), Id());
}

bool TKVRecordCard::SaveItem() {
    // Changes collected by an earlier save are dropped, so RefreshRB sends only this save's
    // changes.
    FCommittedChanges.clear();
    if (!CheckData() || !PrepareSave())
        return false;
    const bool ok = Id() != 0 ? UpdateData() : InsertData();
    // The name is refreshed even after a failed save, and the card then stays modified.
    SetCardName(RecordCardName());
    SetModifedData(!ok);
    if (ok) {
        RefreshRB();
        if (frmMain && Registered())
            frmMain->SetNameMDIForm(this);
    }
    // After a failed save the copy and info buttons are disabled, even for a record saved before.
    ToolButton(QStringLiteral("Copy_ToolButton"))->setEnabled(ok);
    ToolButton(QStringLiteral("ItemInfo_ToolButton"))->setEnabled(ok);
    return ok;
}

void TKVRecordCard::ItemInfo() {
    ShowItemInfoDlg(FCardBook.ItemType, DBId(), Id());
}

void TKVRecordCard::Copy_ToolButtonClick() {
    // Only a saved record can be copied.
    if (Id() != 0)
        OpenCopy();
}

void TKVRecordCard::SaveAndClose_ToolButtonClick() {
    if (SaveItem())
        CloseWindow();
}

void TKVRecordCard::pmiHelpContextClick() {
    ShowHelpTopic(FCardBook.HelpTopic);
}

void TKVRecordCard::ShowCard() {
    ShowMDIChild();
    // The editors' heights are final once they are shown: the picture box goes below them.
    if (FPicture && SubWindow())
        UpdatePictureView();
}

void TKVRecordCard::FitSubWindow(QMdiSubWindow& ASub) {
    // A single border that cannot be resized, with the system menu and the minimise button.
    ASub.setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The card is sized before the sub-window is shown, so it first appears at its fitted size.
    FitCard();
    ASub.show();
}

void TKVRecordCard::FitCard() {
    const QSize client = CardClientSize();
    QMdiSubWindow* sub = SubWindow();
    // Without a sub-window the card itself is resized. Otherwise the sub-window's frame margins
    // are added: for example, a 400×300 client with 4-pixel margins gives 408×308.
    if (!sub) {
        resize(client);
        return;
    }
    const QMargins frame = sub->contentsMargins();
    const QSize size(client.width() + frame.left() + frame.right(),
                     client.height() + frame.top() + frame.bottom());
    // The card's size, or what the tool bar and the editors need when that is more.
    FitWindowToContent(sub, size, size, QSize(0, 0), true);
}

// ------------------------------------------------------------------------- the picture

namespace {

// Below the last editor, and below the picture box.
constexpr int kPictureGap = 9;

} // namespace

TKVPictureBox* TKVRecordCard::AddPicture(const QString& AName, const QSize& ABoxSize, int AMinTop) {
    // The panel is added hidden, and UpdatePictureView later shows it or keeps it hidden.
    FPicture = std::make_unique<TPicture>();
    FPicture->MinTop = AMinTop;

    auto* divider = new QWidget(FToolBar);
    divider->setObjectName(QStringLiteral("Div1_Tools"));
    divider->setFixedWidth(8);
    FToolBar->addWidget(divider);
    QToolButton* view =
        NewToolButton("View_ToolButton", tr("Вн. вид"), tr("Внешний вид"), kViewImageEmpty);
    view->setCheckable(true);
    connect(view, &QToolButton::clicked, this, &TKVRecordCard::View_ToolButtonClick);
    FPicture->ViewButton = view;

    // Under the editors, before the space that ends the card.
    FPicture->Panel = new QWidget(this);
    auto* panel = new QVBoxLayout(FPicture->Panel);
    // The space under the box belongs to the panel, so that no editor that takes the height
    // left over (a memo) grows into it.
    panel->setContentsMargins(FEditorsLayout->contentsMargins().left(), 0, 0, kPictureGap);
    FPicture->Box = new TKVPictureBox(AName, ABoxSize, FPicture->Panel);
    connect(FPicture->Box, &TKVPictureBox::ImageChanged, this, &TKVRecordCard::PictureChanged);
    panel->addWidget(FPicture->Box, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // Inserting at count() - 1 puts the panel after the editors and before the trailing stretch.
    outer->insertWidget(outer->count() - 1, FPicture->Panel);
    FPicture->Panel->hide();
    return FPicture->Box;
}

QByteArray TKVRecordCard::ImageData() const {
    return FPicture ? FPicture->Box->Image() : QByteArray();
}

void TKVRecordCard::ReadPicture(TIBQuery& AQuery) {
    if (!FPicture)
        return;
    const TIBField& image = AQuery.FieldByName("B_IMAGE");
    // A NULL B_IMAGE counts as no picture: Loaded is false and the bytes are empty.
    FPicture->Loaded = !image.IsNull();
    FPicture->LoadedImage = FPicture->Loaded ? image.AsBytes() : QByteArray();
}

void TKVRecordCard::BindPicture(TIBQuery& AQuery, const QString& APrefix) const {
    if (!FPicture)
        return;
    TIBParam& param = AQuery.ParamByName(APrefix + QStringLiteral("B_IMAGE"));
    const QByteArray image = ImageData();
    // An empty image is written as NULL, never as an empty blob; the parameter's name is APrefix
    // followed by B_IMAGE.
    if (image.isEmpty())
        param.Clear();
    else
        param.SetAsBytes(image);
}

void TKVRecordCard::SetViewImageIndex(int AIndex) {
    // This needs a picture made by AddPicture; it is called only where FPicture exists.
    FPicture->ViewImageIndex = AIndex;
    FPicture->ViewButton->setIcon(MainToolIcon(AIndex));
}

void TKVRecordCard::PictureChanged() {
    // Loading a picture does not show the box; the button tells that one is there.
    SetViewImageIndex(ImageData().isEmpty() ? kViewImageEmpty : kViewImageLoaded);
    SetModifedData(true);
}

void TKVRecordCard::View_ToolButtonClick() {
    if (!FPicture)
        return;
    // The button toggles the view, and UpdatePictureView shows or hides the panel and fits the
    // card again.
    FPicture->EnableView = !FPicture->EnableView;
    UpdatePictureView();
}

int TKVRecordCard::EditorsBottom() const {
    // The tool bar and the editors stand at their preferred heights from the top.
    return FToolBar->sizeHint().height() + FEditorsLayout->parentWidget()->sizeHint().height();
}

int TKVRecordCard::LastEditorBottom() const {
    // The grid's bottom margin is left out, so this is the bottom of the last editor itself.
    return EditorsBottom() - FEditorsLayout->contentsMargins().bottom();
}

int TKVRecordCard::PictureTop() const {
    // For example, a 40-pixel tool bar and 200 pixels of editors give 240; less the 8-pixel margin
    // that is 232, plus the 9-pixel gap gives 241. A MinTop of 260 then wins.
    return std::max(FPicture->MinTop, LastEditorBottom() + kPictureGap);
}

QSize TKVRecordCard::CardClientSize() const {
    // The width always comes from the book; only the height follows the picture. For example, a
    // top of 260 and a box 120 pixels high give 260 + 120 + 9 = 389.
    if (!FPicture)
        return FCardBook.ClientSize;
    const int bottom =
        FPicture->EnableView ? PictureTop() + FPicture->Box->height() : LastEditorBottom();
    return {FCardBook.ClientSize.width(), bottom + kPictureGap};
}

void TKVRecordCard::UpdatePictureView() {
    FPicture->ViewButton->setChecked(FPicture->EnableView);
    if (FPicture->EnableView) {
        QMargins margins = FPicture->Panel->layout()->contentsMargins();
        // The panel follows the editors' widget, so a top margin of PictureTop minus EditorsBottom
        // places the box at PictureTop; for example, 260 − 240 gives 20.
        margins.setTop(PictureTop() - EditorsBottom());
        FPicture->Panel->layout()->setContentsMargins(margins);
    }
    FPicture->Panel->setVisible(FPicture->EnableView);
    FitCard();
}
