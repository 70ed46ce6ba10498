/*
 * Builds the supplier card on the shared book-card base. SupplierCardBook's statements key a
 * supplier by ID alone, and the description goes to column S_TEXT. The constructor lays out the
 * name, address, phone, site and description editors. FillEditors copies the row into those
 * editors, and StoreEditors copies them back in the same order when the card is saved.
 */
#include "refbooks/frmSupplierEdit.h"

#include "platform/ib/IBQuery.h"
#include "refbooks/KVOpenSite.h"
#include "shell/KVButtonEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// The description's limit in the card (the column holds one character more).
constexpr int kDescriptionLength = 2047;

TKVCardBook SupplierCardBook() {
    TKVCardBook book(itSupplier);
    book.ClientSize = QSize(377, 307);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 S_NAME, S_ADDRESS, S_PHONE, S_URL, S_TEXT, C_TIMESTAMP, "
        "U_TIMESTAMP FROM T_SUPPLIER WHERE ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_SUPPLIER SET S_NAME = :VAR_S_NAME, S_ADDRESS = :VAR_S_ADDRESS, S_PHONE = "
        ":VAR_S_PHONE ,S_URL = :VAR_S_URL, S_TEXT = :VAR_S_TEXT, V_FLAG = :VAR_V_FLAG, "
        "U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_SUPPLIER (:I_S_NAME, :I_S_ADDRESS, :I_S_PHONE, :I_S_URL, "
        ":I_S_TEXT, :I_V_FLAG, :I_C_TIMESTAMP)");
    // Suppliers carry no DBID, so the copy ignores the first key and opens a copy of AId.
    book.OpenCopy = [](quint32, quint32 AId) { OpenCardSupplier(AId, true); };
    return book;
}

} // namespace

TfrmSupplierEdit::TfrmSupplierEdit(QWidget* AParent) : TKVBookCard(SupplierCardBook(), AParent) {
    FNameEdit = AddTextEditor("SupplierName_TextEdit", tr("Название"), KVNameLength, true);
    FAddressEdit = AddTextEditor("SupplierAddress_TextEdit", tr("Адрес"), KVDescriptionLength);
    FPhoneEdit = AddTextEditor("SupplierPhone_TextEdit", tr("Телефон (ы)"), KVDescriptionLength);
    FUrlEdit = AddButtonTextEditor("SupplierUrl_ButtonEdit", tr("Адрес сайта"), KVDescriptionLength,
                                   tr("Открыть сайт"));
    // The site editor's button opens the address typed in it.
    ConnectOpenSite(FUrlEdit);
    // The memo accepts at most 2047 characters, one fewer than the column holds.
    FDescMemo = AddMemoEditor("SupplierDesc_Memo", tr("Описание"), kDescriptionLength);
}

void TfrmSupplierEdit::FillEditors() {
    FNameEdit->setText(Row()->Name());
    FAddressEdit->setText(Row()->Address());
    FPhoneEdit->setText(Row()->Phone());
    FUrlEdit->setText(Row()->Url());
    FDescMemo->setPlainText(Row()->Text());
}

void TfrmSupplierEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    // Unlike the maker and unit cards, no replication stamp is passed back here, because the
    // supplier statements read none.
    Row()->UpdateData(FNameEdit->text(), FAddressEdit->text(), FPhoneEdit->text(), FUrlEdit->text(),
                      FDescMemo->toPlainText(), ACreateDateTime, AUpdateDateTime);
}

TfrmSupplierEdit* OpenCardSupplier(quint32 AId, bool ACreateCopyFlag) {
    // The DBId is 0 because suppliers are keyed by ID alone.
    return OpenRecordCard<TfrmSupplierEdit>(2117, 0, AId, ACreateCopyFlag);
}
