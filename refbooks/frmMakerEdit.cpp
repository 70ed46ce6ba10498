/*
 * Builds the maker card on the shared book-card base. MakerCardBook supplies the statements that
 * read, update and insert a maker keyed by DBID and ID. The constructor lays out the name, site
 * and description editors. FillEditors copies the row into those editors, and StoreEditors copies
 * them back into the row when the card is saved.
 */
#include "refbooks/frmMakerEdit.h"

#include "platform/ib/IBQuery.h"
#include "refbooks/KVOpenSite.h"
#include "shell/KVButtonEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The description's limit in the card (the column holds one character more).
constexpr int kDescriptionLength = 2047;

TKVCardBook MakerCardBook() {
    TKVCardBook book(itMaker);
    book.ClientSize = QSize(377, 249);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 S_NAME, S_URL, S_DESCRIPTION, C_TIMESTAMP, U_TIMESTAMP, "
        "R_TIMESTAMP FROM T_MAKER WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_MAKER SET S_NAME = :VAR_S_NAME, S_URL = :VAR_S_URL, S_DESCRIPTION = "
        ":VAR_S_DESCRIPTION, V_FLAG = :VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = "
        ":VAR_DBID AND ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral("EXECUTE PROCEDURE INSERT_MAKER (:I_S_NAME, :I_S_URL, "
                                    ":I_S_DESCRIPTION, :I_V_FLAG, :I_C_TIMESTAMP);");
    // A copy is opened through OpenCardMaker with the copy flag set. The new card is filled from
    // the maker (ADBId, AId).
    book.OpenCopy = [](quint32 ADBId, quint32 AId) { OpenCardMaker(ADBId, AId, true); };
    return book;
}

} // namespace

TfrmMakerEdit::TfrmMakerEdit(QWidget* AParent) : TKVBookCard(MakerCardBook(), AParent) {
    FNameEdit = AddTextEditor("MakerName_TextEdit", tr("Название"), KVNameLength, true);
    FUrlEdit = AddButtonTextEditor("MakerUrl_ButtonEdit", tr("Адрес сайта"), KVDescriptionLength,
                                   tr("Открыть сайт"));
    ConnectOpenSite(FUrlEdit);
    // The memo accepts at most 2047 characters, one fewer than the column holds.
    FDescMemo = AddMemoEditor("MakerDesc_Memo", tr("Описание"), kDescriptionLength);
}

void TfrmMakerEdit::FillEditors() {
    FNameEdit->setText(Row()->Name());
    FUrlEdit->setText(Row()->Url());
    FDescMemo->setPlainText(Row()->Description());
}

void TfrmMakerEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // UpdateData takes the description before the URL, which is not the order of the editors. The
    // replication stamp is passed back unchanged from the row.
    Row()->UpdateData(FNameEdit->text(), FDescMemo->toPlainText(), FUrlEdit->text(),
                      ACreateDateTime, AUpdateDateTime, Row()->ReplDateTime());
}

TfrmMakerEdit* OpenCardMaker(quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
    return OpenRecordCard<TfrmMakerEdit>(2111, ADBId, AId, ACreateCopyFlag);
}
