/*
 * Builds the notes list on the shared book-list frame. NoteBook describes the two columns, the
 * queries and how a card opens, and the constructor passes it to the base, attaches the marker
 * pictures and sets tooltips on the standard tool buttons. CompleteRecord cuts each kept note's
 * text to its first line, so the row text and the text filter see only that line.
 */
#include "stock/_frmNote.h"

#include "core/KVTypedValue.h"
#include "core/udmMain.h"
#include "platform/sys/SysUtils.h"
#include "stock/frmNoteEdit.h"

#include <QToolButton>

namespace {

TKVListBook NoteBook() {
    TKVListBook book(itNote);
    book.Columns = {{T_frmNote::tr("Заметка"), 200, lckText}, {T_frmNote::tr("Дата"), 100, lckDate}};
    book.CopyNameColumn = -1;
    book.SelectSQL =
        QStringLiteral("SELECT ID, V_MARKER, S_TEXT, C_TIMESTAMP, U_TIMESTAMP FROM T_NOTE;");
    // Reads one note by its id with the same fields as the full select, so a single changed note
    // can be read again.
    book.SelectOneSQL = QStringLiteral("SELECT FIRST 1 SKIP 0 ID, V_MARKER, S_TEXT, C_TIMESTAMP, "
                                       "U_TIMESTAMP FROM T_NOTE WHERE ID = :VAR_ID;");
    book.DeleteFailedText = T_frmNote::tr("Запись не была удалена");
    book.ManageObjType = otNoteList;
    book.SelectObjType = otNoteList;
    book.DefaultWidth = 300;
    // The DB id argument is ignored; a note's card is opened by its id alone.
    book.OpenCard = [](quint32, quint32 AId, bool ACreateCopyFlag) {
        OpenCardNote(AId, ACreateCopyFlag);
    };
    return book;
}

} // namespace

T_frmNote::T_frmNote(QWidget* AParent) : TKVBookListFrame<TKVNoteList>(NoteBook(), AParent) {
    if (dmMain)
        Model()->SetImageList(&dmMain->NoteMarkerImgList);
    const struct {
        const char* Name;
        QString Hint;
    } hints[] = {{"Add_ToolButton", tr("Добавить заметку")},
                 {"Copy_ToolButton", tr("Создать копию заметки")},
                 {"Edit_ToolButton", tr("Изменить заметку")},
                 {"Delete_ToolButton", tr("Удалить заметку")},
                 {"Refresh_ToolButton", tr("Обновить список заметок")}};
    // A button the frame does not have is skipped and gets no tooltip.
    for (const auto& hint : hints)
        if (QToolButton* button = ToolButton(QLatin1String(hint.Name)))
            button->setToolTip(hint.Hint);
}

TKVListRow T_frmNote::MakeRow(const TKVNote& ARecord) const {
    // The first pair is the key (DB id 0, note id); the date column keeps only the date part of
    // the creation time.
    TKVListRow row{
        {0, ARecord.Id()},
        {ARecord.Text(), DateToStrKV(DecodeDateAndTime(ARecord.CreateDateTime()).Date)},
        std::nullopt};
    // The marker number picks the picture from the list attached in the constructor.
    row.ImageIndex = ARecord.Marker();
    return row;
}

bool T_frmNote::RecordMatchesText(const TKVNote& ARecord) const {
    return MatchesFilter(ARecord.Text());
}

void T_frmNote::CompleteRecord(TKVNote& ARecord) const {
    // Both timestamps are kept; only the text is replaced by its first line.
    ARecord.UpdateData(FirstLineStr(ARecord.Text()), ARecord.CreateDateTime(),
                       ARecord.UpdateDateTime());
}
