/*
 * Implements the note card on top of the generic book card. NoteCardBook supplies the SQL that
 * reads, updates and inserts T_NOTE, and the overridden hooks move the text between the TKVNote
 * row and the memo. Each Init rebuilds the marker menu with one item per tag from -1 to 15.
 * Choosing an item writes its tag into the row at once and marks the card modified, so
 * StoreEditors only has to save the text.
 */
#include "stock/frmNoteEdit.h"

#include "core/udmMain.h"
#include "platform/sys/SysUtils.h"
#include "shell/KVWidgets.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr quint32 kIcon = 2010;
// The smallest client area of the card.
const QSize kMinClientSize(380, 180);
// The caption shows at most this many characters of the text.
constexpr int kCardNameLength = 64;

// Select reads one row by id. Update binds marker, text, flag and update time; insert goes through
// INSERT_NOTE. OpenCopy ignores its first argument and opens a copy card of the id.
TKVCardBook NoteCardBook() {
    TKVCardBook book(itNote);
    book.ClientSize = QSize(372, 153);
    book.SelectSQL = QStringLiteral("SELECT FIRST 1 SKIP 0 V_MARKER, S_TEXT, C_TIMESTAMP, "
                                    "U_TIMESTAMP FROM T_NOTE WHERE ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_NOTE SET V_MARKER = :VAR_V_MARKER, S_TEXT = :VAR_S_TEXT, V_FLAG = :VAR_V_FLAG, "
        "U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_NOTE (:I_V_MARKER, :I_S_TEXT, :I_V_FLAG, :I_C_TIMESTAMP)");
    book.OpenCopy = [](quint32, quint32 AId) { OpenCardNote(AId, true); };
    return book;
}

} // namespace

TfrmNoteEdit::TfrmNoteEdit(QWidget* AParent) : TKVBookCard<TKVNote>(NoteCardBook(), AParent) {
    setObjectName(QStringLiteral("frmNoteEdit"));
    FMemo = AddMemoEditor("NoteText_Memo", tr("Заметка:"), MaxTextLength);
    // The memo fills the card: its label only names the field in messages.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->buddy() == FMemo)
            label->hide();

    ToolBar()->addSeparator();
    FMarkerButton = AddCaptionToolButton(ToolBar(), "Marker_ToolButton", tr("Маркер"), tr("Маркер"),
                                         -1, QSize(75, 36));
    // In MenuButtonPopup mode the arrow opens the menu and a click on the main part goes to
    // Marker_ToolButtonClick, which opens the same menu.
    FMarkerButton->setPopupMode(QToolButton::MenuButtonPopup);
    FMarkerMenu = new QMenu(this);
    FMarkerMenu->setObjectName(QStringLiteral("NoteEditMarker_PopupMenu"));
    FMarkerButton->setMenu(FMarkerMenu);
    LockEditor(FMarkerButton);
    connect(FMarkerButton, &QToolButton::clicked, this, &TfrmNoteEdit::Marker_ToolButtonClick);
}

void TfrmNoteEdit::BuildMarkerMenu() {
    // Clearing first keeps a repeated Init from doubling the items.
    FMarkerMenu->clear();
    // Seventeen items: tag -1 first, the no-marker item, then 0 to 15. The object names use tag +
    // 1, so they run from pmiNoteMarker0 to pmiNoteMarker16.
    for (int tag = -1; tag <= 15; ++tag) {
        QAction* item = FMarkerMenu->addAction(QString());
        item->setObjectName(QStringLiteral("pmiNoteMarker%1").arg(tag + 1));
        item->setData(tag);
        // Without the data module the items get no pictures.
        if (dmMain)
            item->setIcon(dmMain->NoteMarkerImgList.Icon(tag));
        // Each item captures its own tag, so the handler gets it directly rather than reading the
        // action's data.
        connect(item, &QAction::triggered, this, [this, tag] { pmiNoteMarkerEditClick(tag); });
    }
}

bool TfrmNoteEdit::Init(quint32 AId, bool ACreateCopyFlag) {
    BuildMarkerMenu();
    if (!TKVRecordCard::Init(0, AId, ACreateCopyFlag))
        return false;
    FMarkerButton->setEnabled(!ReadOnly());
    // For a new note the preset text from ReadNewRecord is selected, so typing replaces it.
    if (Id() == 0)
        FMemo->selectAll();
    FMemo->setFocus();
    return true;
}

void TfrmNoteEdit::FitSubWindow(QMdiSubWindow& ASub) {
    TKVBookCard::FitSubWindow(ASub);
    QMdiSubWindow* sub = &ASub;
    sub->setWindowFlags(sub->windowFlags() | Qt::WindowMaximizeButtonHint);
    const QMargins frame = sub->contentsMargins();
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    sub->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The smallest size given is the client minimum plus the frame. With a margin of 4 on each
    // side that is 388 x 188.
    FitWindowToContent(sub, kMinClientSize + margins, sub->size(), QSize(0, 0), false);
    sub->show();
}

void TfrmNoteEdit::Marker_ToolButtonClick() {
    if (FMarkerButton->isEnabled())
        FMarkerButton->showMenu();
}

void TfrmNoteEdit::pmiNoteMarkerEditClick(int ATag) {
    // A read-only card, or one with no row loaded, ignores the choice.
    if (ReadOnly() || !Row())
        return;
    Row()->UpdateMarkerData(ATag);
    SetModifedData(true);
}

bool TfrmNoteEdit::ReadNewRecord(TIBQuery&) {
    // The new row gets -1, the tag of the no-marker item, the book's preset text and the current
    // time; the query is not read.
    Row()->UpdateData(-1, Book().NewRecordText, Now(), 0);
    return true;
}

void TfrmNoteEdit::FillEditors() {
    FMemo->setPlainText(Row()->Text());
}

bool TfrmNoteEdit::CheckEditors() {
    // A note of blanks alone is not saved; the card stays as it is.
    return !FMemo->toPlainText().trimmed().isEmpty();
}

void TfrmNoteEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // The marker is not passed here, since the row already holds it from the menu.
    Row()->UpdateData(FMemo->toPlainText(), ACreateDateTime, AUpdateDateTime);
}

QString TfrmNoteEdit::RecordCardName() const {
    // A caption holds one line: line breaks of the first characters show as blanks.
    QString name = FMemo->toPlainText().trimmed().left(kCardNameLength);
    for (QChar& ch : name)
        if (ch == u'\r' || ch == u'\n' || ch == u'\t')
            ch = u' ';
    // A blank memo gives "?", so the caption is never empty.
    return name.isEmpty() ? QStringLiteral("?") : name;
}

TfrmNoteEdit* OpenCardNote(quint32 AId, bool ACreateCopyFlag) {
    return OpenRecordCard<TfrmNoteEdit>(kIcon, 0, AId, ACreateCopyFlag);
}
