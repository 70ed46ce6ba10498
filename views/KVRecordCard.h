#pragma once

// The record card of every table: the window in which one record is created, copied, viewed and
// edited. It loads its record (or the copy source) with the table's one-row SELECT, shows it in
// labelled editors, applies the read-only rule, marks its caption, checks what was typed, saves
// with the table's UPDATE or its INSERT_ procedure, and then reports the change to every open
// window (NotifyRecordChanged), so lists that show such records read it again. The save
// question and the forced close come from TKVCard.
//
// A card gives:
// - as data (TKVCardBook, made from its item type): the client size, its SELECT, UPDATE and
//   INSERT_ statements and the opener of a copy; the component names, key shape, help topic and
//   the text of a new record come from the kind of its record (TKVBook, TKVItemKind) unless the
//   card sets a text of its own;
// - through TKVBookCard<TRow>: the record object, read by the table's row reader and written
//   to its statements by the table's row writer (BindFields; a card overrides it only to bind
//   more);
// - its editors, made with AddTextEditor / AddLinkEditor / AddEditorRow, and FillEditors,
//   CheckEditors (required editors and values that must parse), StoreEditors;
// - where it has them: the record a new row belongs to (SetOwner), the names of a new record's
//   context (ReadNewRecord), statements that follow its own (ExecUpdate), a name other than the
//   row's (RecordCardName), NewRecordEditor and the records it is linked to (LinkedToRecord:
//   the card closes when one of them is deleted);
// - a picture of the record (AddPicture): a JPEG in the column B_IMAGE that its SELECT reads and
//   its statements write (BindPicture), shown in a box under the editors while the view button
//   is down; the card's height follows the box.
// Text editors made with AddTextEditor (and AddButtonTextEditor, AddMemoEditor) are limited to
// their column's length, and CheckData refuses, with a message, a text that is longer or holds a
// character the database cannot keep.

#include "core/KVCommon.h"
#include "core/KVRowReaders.h"
#include "core/KVRowWriters.h"
#include "core/KVUserInterface.h"
#include "platform/ib/IBQuery.h"
#include "resources/KVResources.h"
#include "shell/KVCard.h"
#include "shell/ufrmMain.h"
#include "views/KVBook.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class QAction;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QToolButton;
class TIBParam;
class TIBQuery;
class TKVButtonEdit;
class TKVPictureBox;

// What a card states about itself. Name (TKVBook) is the stem of the component names:
// Name + "_ToolBar", Name + "Edit_PopupMenu".
struct TKVCardBook : TKVBook {
    TKVCardBook() = default;
    // The card of a record of AItemType: the kind's name and key shape, help topic "Card" + the
    // name, and "New" followed by the words of the name as the text of a new record
    // ("New Element Type").
    explicit TKVCardBook(TKVItemType AItemType);

    // The card name of a new or copied record.
    QString NewRecordText;
    // The window's client size, the least it opens at (the card cannot be resized).
    QSize ClientSize{377, 213};
    // The one-row SELECT of a key (:VAR_DBID, :VAR_ID), the UPDATE of the record (every field
    // as :VAR_ and the column, U_TIMESTAMP, the key) and the EXECUTE PROCEDURE of its INSERT_
    // procedure (every field as :I_ and the column, I_C_TIMESTAMP).
    QString SelectSQL;
    QString UpdateSQL;
    QString InsertSQL;
    // Opens a card on a copy of the record of the key.
    std::function<void(quint32 ADBId, quint32 AId)> OpenCopy;
};

// A link editor: a record of another book chosen through its picker.
struct TKVCardLink {
    // Runs the picker with the current link preselected.
    std::function<void(TKVSelectedItemDBData& AResult)> Pick;
    // Stores a link in the record: key and display text (key 0 and empty text: no link).
    std::function<void(quint32 ADBId, quint32 AId, const QString& AName)> Set;
    // Del clears the link.
    bool Optional = true;
    // A picked record is tested against the DBID hierarchy (records keyed by ID alone have
    // no DBID to test).
    bool CheckDBId = true;
};

class TKVRecordCard : public TKVCard {
    Q_OBJECT
public:
    ~TKVRecordCard() override;

    const TKVCardBook& Book() const { return FCardBook; }
    TKVItemType CardItemType() const { return FCardBook.ItemType; }
    // The record's key; 0 while it is new or a copy not yet saved.
    virtual quint32 DBId() const = 0;
    virtual quint32 Id() const = 0;
    // Whether the record refers to the record (AItemType, ADBId, AId) of another book: a
    // card closed when that record is deleted.
    virtual bool LinkedToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const;
    // The card's own stored record, or a record it is linked to.
    bool BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override;

    // Option ReadOnly, a read-only database, and for records keyed by (DBID, ID): a stored
    // system record (DBID 0) without option BLIMod, a stored record of another database
    // without option NSIMod.
    bool ReadOnly() const override;

    // Loads the record: (ACopyFromDBId, ACopyFromId) is the source of a copy, (0, 0) none.
    bool LoadData(quint32 ACopyFromDBId, quint32 ACopyFromId);
    // Opens the record (ADBId, AId), a new record for (0, 0), or a copy of (ADBId, AId).
    // When the record is not found the card says so and closes: false.
    bool Init(quint32 ADBId, quint32 AId, bool ACreateCopyFlag);
    void UnInit();
    bool CheckData();
    bool UpdateData();
    bool InsertData();
    // Reports the saved record to every open window (lists of its kind read it again), with
    // the other records the save changed (AddCommittedChange).
    void RefreshRB();
    bool SaveItem() override;
    void ItemInfo();

    // Places the card in the main window's workspace (TKVMDIChild::ShowMDIChild) at its fixed
    // size: the book's (a card with a picture: the book's width and the height of its editors
    // or its shown picture box), or what the tool bar and the editors need when that is more. A
    // card that can be resized fits its sub-window otherwise (FitSubWindow).
    void ShowCard();

    // --- Components
    QToolBar* ToolBar() const { return FToolBar; }
    QToolButton* ToolButton(const QString& AName) const;
    QMenu* PopupMenu() const { return FPopupMenu; }

    // --- The record's picture (cards made with AddPicture)
    TKVPictureBox* PictureBox() const { return FPicture ? FPicture->Box : nullptr; }
    // The JPEG bytes of the picture box; empty without a picture.
    QByteArray ImageData() const;
    // A picture came from the database when the card was loaded.
    bool ImageLoaded() const { return FPicture && FPicture->Loaded; }
    // The picture box is shown.
    bool EnableView() const { return FPicture && FPicture->EnableView; }
    // The view button's image: 40 while the box holds a picture, 34 while it is empty.
    int ViewImageIndex() const { return FPicture ? FPicture->ViewImageIndex : kViewImageEmpty; }

    // --- Event handlers
    void TextEditPropertiesChange();
    void Copy_ToolButtonClick();
    void Save_ToolButtonClick() { SaveItem(); }
    void SaveAndClose_ToolButtonClick();
    void Close_ToolButtonClick() { ForciblyCloseItem(); }
    void ItemInfo_ToolButtonClick() { ItemInfo(); }
    void pmiHelpContextClick();
    // The button of a link editor (also Enter in it).
    void LinkButtonClick(TKVButtonEdit* AEditor);
    // Del in a link editor.
    void LinkClear(TKVButtonEdit* AEditor);
    // Shows or hides the picture box ("Вн. вид").
    void View_ToolButtonClick();

protected:
    explicit TKVRecordCard(TKVCardBook ABook, QWidget* AParent = nullptr);

    // The card's frame and the fixed size ShowCard describes.
    void FitSubWindow(QMdiSubWindow& ASub) override;

    // --- The book's record and SQL
    // Makes the record object with the key (context keys are the book's own fields).
    virtual void CreateRecord(quint32 ADBId, quint32 AId) = 0;
    // Runs the one-row SELECT of the key and fills the record; false when no row came.
    virtual bool ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) = 0;
    // A new record: reads the names of its context; false when the context is missing.
    virtual bool ReadNewRecord(TIBQuery& AQuery);
    // Runs the UPDATE of the record (and the book's follow-up statements); returns the number
    // of rows the record's own UPDATE changed (0: the row is gone).
    virtual int ExecUpdate(TIBQuery& AQuery) = 0;
    // Runs the INSERT_ procedure; its O_ID (and O_DBID) are read after.
    virtual void ExecInsert(TIBQuery& AQuery) = 0;
    // Gives the saved new record its key.
    virtual void SetRecordKey(quint32 ADBId, quint32 AId) = 0;
    // The hook between the checks and the write: the record has passed CheckData and is about
    // to be saved. What the save's statements still need from the user is asked here, before
    // its transaction starts (none stays open across a question), and a card changes its
    // record here rather than in its own SaveItem, so that its checks run once; false saves
    // nothing and keeps the card as it is.
    virtual bool PrepareSave() { return true; }
    // The save of the record (UPDATE or insert) has been committed; values the card remembers
    // from the stored record follow only here, so a rolled-back save leaves them as they were.
    virtual void RecordCommitted() {}
    // From RecordCommitted: a record the save changed besides the card's own (an owner whose
    // windows show it, records the save's statements wrote), told with the card's own change.
    void AddCommittedChange(const TKVRecordChange& AChange) {
        FCommittedChanges.push_back(AChange);
    }
    // The card's record changed elsewhere: a card with no unsaved changes reads it again; one
    // whose record is gone closes.
    void FollowRecordChanges(const TKVRecordChanges& AChanges, const QObject* ASource) override;

    // --- The book's editors
    virtual void FillEditors() = 0;
    // Values that must parse (a message) beyond the required editors, which are checked
    // first; false keeps the card as it is.
    virtual bool CheckEditors() { return true; }
    // Copies the editors into the record with the given times.
    virtual void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) = 0;
    virtual TDateTime RecordCreateDateTime() const = 0;
    // The name of a stored record shown in the caption.
    virtual QString RecordCardName() const = 0;
    // The name LoadData shows in the caption: a stored record's, or the book's new-record text
    // for a new record or a copy.
    virtual QString LoadedCardName() const;
    // The editor that shows the new-record text of a new record: the first required text
    // editor (nullptr: none).
    virtual QLineEdit* NewRecordEditor() const;
    // Opens a card on a copy of this record (the book's OpenCopy).
    virtual void OpenCopy();

    // A labelled text editor limited to AMaxLength characters; its changes mark the card. A
    // required editor may not stay empty (after trimming): a save then puts the focus on the
    // first empty one, with no message.
    QLineEdit* AddTextEditor(const char* AName, const QString& ALabel, int AMaxLength,
                             bool ARequired = false);
    // A labelled link editor: read-only text with a button that runs ALink.Pick.
    TKVButtonEdit* AddLinkEditor(const char* AName, const QString& ALabel, TKVCardLink ALink);
    // A labelled text editor with an ellipsis button (hint AButtonHint) whose click the book
    // handles: the text is typed, limited and checked as AddTextEditor's, and the button works
    // on a read-only card too. With ADropDown the editor also offers a list of texts to take
    // (TKVButtonEdit::SetDropDownItems).
    TKVButtonEdit* AddButtonTextEditor(const char* AName, const QString& ALabel, int AMaxLength,
                                       const QString& AButtonHint, bool ADropDown = false);
    // A labelled memo with a vertical scroll bar; a text longer than AMaxLength characters is
    // refused by CheckData as a text editor's is.
    QPlainTextEdit* AddMemoEditor(const char* AName, const QString& ALabel, int AMaxLength);
    // A labelled editor of another kind; the book connects its change signal to
    // TextEditPropertiesChange. A combo box, a button, a spin box, a date editor, a memo or a
    // line editor that is not read-only from the start follows the card's read-only state
    // (LockEditor); labels and panels do not.
    void AddEditorRow(const QString& ALabel, QWidget* AEditor);
    // Makes AEditor follow the card's read-only state: a line editor, a memo, a spin box or a
    // date editor becomes read-only, any other widget (combo box, button) is disabled. For
    // editors that AddEditorRow does not take so: those inside a panel, tool buttons.
    void LockEditor(QWidget* AEditor);
    // Makes every editor read-only (link buttons do nothing then).
    virtual void SetEditorsReadOnly(bool AValue);
    // The first empty (after trimming) editor gets the focus: false.
    static bool CheckRequired(QLineEdit* AEditor);
    // A text of at most AMaxLength characters that the database can keep; else a message
    // naming the field labelled ALabel, and AEditor gets the focus: false. The text editors
    // are checked so by CheckData; a card checks its other texts with it in CheckEditors.
    static bool CheckEditorText(QWidget* AEditor, const QString& AText, const QString& ALabel,
                                int AMaxLength);
    // Shows the DBID-hierarchy warning when the record may not refer to a record of
    // APickedDBId.
    void CheckLinkDBId(quint32 APickedDBId);
    // Whether a link of the record (ALinkDBId, ALinkId) is set (ID not 0) and refers to the
    // record (ADBId, AId): LinkedToRecord's test of each link.
    static bool LinkIs(quint32 ALinkDBId, quint32 ALinkId, quint32 ADBId, quint32 AId) {
        return ALinkId != 0 && ALinkDBId == ADBId && ALinkId == AId;
    }
    // The key parameters :VAR_DBID (records keyed by (DBID, ID)) and :VAR_ID.
    void BindKey(TIBQuery& AQuery, quint32 ADBId, quint32 AId) const;

    // A change that a save carries into other records as a processing option says: decided in
    // PrepareSave (DecideCarry), written by the save's statements (they set Count), reported
    // in RecordCommitted (ReportCarried). No question waits while the transaction is open.
    struct TCarriedChange {
        bool Wanted = false; // the save writes the change
        int Option = 0;      // the processing option (TKVAutoActionMode)
        int Count = 0;       // records the write changed
    };
    // Applies option AOption (AutoActionWanted of the user interface): never, after AQuestion
    // is answered Yes, always.
    static TCarriedChange DecideCarry(int AOption, const QString& AQuestion);
    // After the commit: "Обновлено записей: N" when the option asked and N records changed.
    static void ReportCarried(const TCarriedChange& AChange);
    // Runs ARead with the card's query in a short transaction of its own, as PrepareSave's
    // reads do before the save's transaction starts; false when it failed (the error is
    // shown).
    bool ReadInTransaction(const std::function<void(TIBQuery&)>& ARead);

    // Gives the card a picture of its record: the view button "Вн. вид" at the end of the tool
    // bar and the box AName + "_Image" of ABoxSize under the editors, 9 pixels below the last
    // editor and at least AMinTop from the top of the card. The box is shown while the view
    // button is down: at opening when a picture came from the database and option HideImage is
    // off. The card is as high as its editors, or its box while the box is shown, plus 9.
    TKVPictureBox* AddPicture(const QString& AName, const QSize& ABoxSize, int AMinTop = 0);
    // The record's stored picture, from field B_IMAGE of the SELECT (ReadRecord reads it).
    void ReadPicture(TIBQuery& AQuery);
    // The statement parameter of the picture (APrefix + "B_IMAGE"), for a card that has one: the
    // box's JPEG bytes, NULL without a picture.
    void BindPicture(TIBQuery& AQuery, const QString& APrefix) const;

    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void FormClose() override;
    void showEvent(QShowEvent* AEvent) override;

private:
    struct TTextEditor {
        QLineEdit* Editor;
        QString Label;
        int MaxLength;
        bool Required = false;
    };
    struct TLinkEditor {
        TKVButtonEdit* Editor;
        TKVCardLink Link;
    };
    QToolButton* NewToolButton(const char* AName, const QString& ACaption, const QString& AHint,
                               int AImage);
    bool CheckTextEditors();
    const TLinkEditor* FindLink(const TKVButtonEdit* AEditor) const;
    TIBQuery& Query();

    TKVCardBook FCardBook;
    TKVRecordChanges FCommittedChanges;
    std::unique_ptr<TIBQuery> FQuery; // Name + "Edit_IBQuery"
    bool FEditorsReadOnly = false;
    QToolBar* FToolBar = nullptr;
    QGridLayout* FEditorsLayout = nullptr;
    QMenu* FPopupMenu = nullptr;
    std::vector<TTextEditor> FTextEditors;
    struct TMemoEditor {
        QPlainTextEdit* Editor;
        QString Label;
        int MaxLength;
    };
    std::vector<TMemoEditor> FMemoEditors;
    std::vector<TLinkEditor> FLinkEditors;
    std::vector<QWidget*> FLockedEditors;
    QWidget* FFirstEditor = nullptr;

    static constexpr int kViewImageLoaded = 40;
    static constexpr int kViewImageEmpty = 34;
    struct TPicture {
        TKVPictureBox* Box = nullptr;
        QWidget* Panel = nullptr; // the box and the space above it
        QToolButton* ViewButton = nullptr;
        int MinTop = 0;
        QByteArray LoadedImage; // what the database gave (shown by LoadData)
        bool Loaded = false;
        bool EnableView = false;
        int ViewImageIndex = kViewImageEmpty;
    };
    std::unique_ptr<TPicture> FPicture;
    void SetViewImageIndex(int AIndex);
    // The box was loaded or cleared by the user.
    void PictureChanged();
    // The bottom of the editors' panel and of its last editor, from the top of the card.
    int EditorsBottom() const;
    int LastEditorBottom() const;
    // The top of the picture box: 9 below the last editor, at least the book's least top.
    int PictureTop() const;
    // The client size the card takes now: the book's, or for a card with a picture the
    // book's width and the height of its editors or its box.
    QSize CardClientSize() const;
    // The view button, the box's visibility and the card's height after EnableView.
    void UpdatePictureView();
    // Sizes the card's sub-window to CardClientSize, or what its content needs when more.
    void FitCard();
};

// The card over one row class TRow: it holds the record, reads it with the table's row reader
// and the book's SELECT, and writes it with the book's UPDATE and INSERT_ statements, whose
// fields the card binds (BindFields, with the prefix "VAR_" or "I_").
template <class TRow> class TKVBookCard : public TKVRecordCard {
public:
    quint32 DBId() const override {
        if constexpr (requires(const TRow& ARow) { ARow.DBId(); })
            return FRow ? FRow->DBId() : 0;
        else
            return 0;
    }
    quint32 Id() const override { return FRow ? FRow->Id() : 0; }
    // A card is bound to nothing before it holds its record, so LinkedToRecord may read the
    // record's links without testing for it.
    bool BoundToRecord(TKVItemType AItemType, quint32 ADBId, quint32 AId) const override {
        return FRow && TKVRecordCard::BoundToRecord(AItemType, ADBId, AId);
    }

protected:
    using TKVRecordCard::TKVRecordCard;

    TRow* Row() const { return FRow.get(); }
    // The record a new row belongs to (its class, element type or project), given to the row's
    // constructor after the key where the row takes one. Set before Init.
    void SetOwner(const TKVDBKey& AOwner) { FOwner = AOwner; }

    // Binds every field of the record that the UPDATE and the INSERT_ procedure share: the
    // table's row writer, then the picture of a card that has one.
    virtual void BindFields(TIBQuery& AQuery, const QString& APrefix) const {
        if constexpr (requires(const TRow& ARow) { BindRow(AQuery, APrefix, ARow); })
            BindRow(AQuery, APrefix, *FRow);
        BindPicture(AQuery, APrefix);
    }

    void CreateRecord([[maybe_unused]] quint32 ADBId, quint32 AId) override {
        // A row keyed by DBID and ID is made from both, other rows from their ID; a row that
        // belongs to a record takes its owner after the key.
        if constexpr (std::is_base_of_v<TKVDBRow, TRow>) {
            if constexpr (std::is_constructible_v<TRow, quint32, quint32, quint32, quint32>)
                FRow = std::make_unique<TRow>(ADBId, AId, FOwner.DBId, FOwner.Id);
            else
                FRow = std::make_unique<TRow>(ADBId, AId);
        } else {
            if constexpr (std::is_constructible_v<TRow, quint32, quint32, quint32>)
                FRow = std::make_unique<TRow>(AId, FOwner.DBId, FOwner.Id);
            else if constexpr (std::is_constructible_v<TRow, quint32, quint32>)
                FRow = std::make_unique<TRow>(AId, FOwner.Id);
            else
                FRow = std::make_unique<TRow>(AId);
        }
    }
    bool ReadRecord(TIBQuery& AQuery, quint32 ADBId, quint32 AId) override {
        AQuery.SetSQL(Book().SelectSQL);
        BindKey(AQuery, ADBId, AId);
        AQuery.Open();
        if (AQuery.Eof())
            return false;
        ReadRow(AQuery, *FRow);
        ReadPicture(AQuery);
        return true;
    }
    int ExecUpdate(TIBQuery& AQuery) override {
        AQuery.SetSQL(Book().UpdateSQL);
        BindFields(AQuery, QStringLiteral("VAR_"));
        AQuery.ParamByName(QStringLiteral("VAR_U_TIMESTAMP")).SetAsDateTime(FRow->UpdateDateTime());
        BindKey(AQuery, DBId(), Id());
        AQuery.ExecSQL();
        return AQuery.RowsAffected();
    }
    void ExecInsert(TIBQuery& AQuery) override {
        AQuery.SetSQL(Book().InsertSQL);
        BindFields(AQuery, QStringLiteral("I_"));
        AQuery.ParamByName(QStringLiteral("I_C_TIMESTAMP")).SetAsDateTime(FRow->CreateDateTime());
        AQuery.ExecSQL();
    }
    void SetRecordKey(quint32 ADBId, quint32 AId) override {
        if constexpr (requires(TRow & ARow) { ARow.SetPKey(ADBId, AId); })
            FRow->SetPKey(ADBId, AId);
        else
            FRow->SetPKey(AId);
    }
    TDateTime RecordCreateDateTime() const override { return FRow->CreateDateTime(); }
    // A card is named after its record: the row's name, its type name, or the name of the
    // element type the record is about.
    QString RecordCardName() const override {
        if constexpr (requires(const TRow& ARow) { ARow.Name(); })
            return FRow->Name();
        else if constexpr (requires(const TRow& ARow) { ARow.TypeName(); })
            return FRow->TypeName();
        else if constexpr (requires(const TRow& ARow) { ARow.ElementTypeName(); })
            return FRow->ElementTypeName();
        else if constexpr (requires(const TRow& ARow) { ARow.PrimaryElementTypeName(); })
            return FRow->PrimaryElementTypeName();
        else
            return QString();
    }

private:
    std::unique_ptr<TRow> FRow;
    TKVDBKey FOwner;
};

// The shared body of a book's card opener: Init, then the card is placed in the workspace.
// Returns the card, nullptr when it closed at once (record not found) or no main window exists.
template <class TCard, class... TArgs>
TCard* OpenRecordCard(quint32 AIconResource, quint32 ADBId, quint32 AId, bool ACreateCopyFlag,
                      TArgs&&... AContext) {
    if (!frmMain)
        return nullptr;
    auto card = std::make_unique<TCard>();
    card->setWindowIcon(ResourceIcon(AIconResource));
    if (!card->Init(ADBId, AId, ACreateCopyFlag, std::forward<TArgs>(AContext)...))
        return nullptr;
    TCard* placed = card.release(); // the workspace owns it from here
    placed->ShowCard();
    return placed;
}
