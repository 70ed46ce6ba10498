/*
 * Builds the storage-place card on the shared book-card base. StorageCardBook's statements key a
 * place by ID alone, and the select joins the parent place to read its name. The constructor
 * builds the name and description editors, a hand-built cell-list memo, the parent link and the
 * icon combo. FillEditors turns the stored cell list into memo lines and the icon id into a combo
 * index. CheckEditors tests the memo's length, and StoreEditors turns the memo and combo back into
 * the stored forms. Throughout, an icon of -1 means none.
 */
#include "refbooks/frmStorageEdit.h"

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmStorage.h"
#include "shell/KVButtonEdit.h"
#include "shell/uMessage.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTextCursor>

namespace {

constexpr quint32 kCardIcon = 2116;

TKVCardBook StorageCardBook() {
    TKVCardBook book(itStorage);
    book.ClientSize = QSize(377, 231);
    book.SelectSQL = QStringLiteral(
        "SELECT FIRST 1 SKIP 0 TS.PARENTID, TS.S_NAME, TS.S_DESCRIPTION, TS.S_CELLLIST, "
        "TS.ICONID, TS2.S_NAME AS PARENTSTORAGENAME, TS.C_TIMESTAMP, TS.U_TIMESTAMP FROM "
        "T_STORAGE TS LEFT JOIN T_STORAGE TS2 ON TS2.ID = TS.PARENTID WHERE TS.ID = :VAR_ID;");
    book.UpdateSQL = QStringLiteral(
        "UPDATE T_STORAGE SET PARENTID = :VAR_PARENTID, S_NAME = :VAR_S_NAME, S_DESCRIPTION = "
        ":VAR_S_DESCRIPTION, S_CELLLIST = :VAR_S_CELLLIST, ICONID = :VAR_ICONID, V_FLAG = "
        ":VAR_V_FLAG, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE ID = :VAR_ID;");
    book.InsertSQL = QStringLiteral(
        "EXECUTE PROCEDURE INSERT_STORAGE (:I_PARENTID, :I_S_NAME, :I_S_DESCRIPTION, "
        ":I_S_CELLLIST, :I_ICONID, :I_V_FLAG, :I_C_TIMESTAMP);");
    // Places carry no DBID, so the copy ignores the first key.
    book.OpenCopy = [](quint32, quint32 AId) { OpenCardStorage(AId, true); };
    return book;
}

} // namespace

TfrmStorageEdit::TfrmStorageEdit(QWidget* AParent) : TKVBookCard(StorageCardBook(), AParent) {
    FNameEdit = AddTextEditor("StorageName_TextEdit", tr("Название"), KVNameLength, true);
    FDescEdit = AddTextEditor("StorageDesc_TextEdit", tr("Описание"), KVDescriptionLength);

    // The memo has no line wrap, so each cell shows on one line of its own. Tab moves the focus
    // instead of entering a tab character. Its length limit is kept by CellListMemoChange.
    FCellListMemo = new QPlainTextEdit(this);
    FCellListMemo->setObjectName(QStringLiteral("StorageCellList_Memo"));
    FCellListMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FCellListMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FCellListMemo->setTabChangesFocus(true);
    connect(FCellListMemo, &QPlainTextEdit::textChanged, this,
            &TfrmStorageEdit::CellListMemoChange);
    AddEditorRow(tr("Список ячеек"), FCellListMemo);

    TKVCardLink parent;
    parent.Pick = [this](TKVSelectedItemDBData& AResult) {
        TKVSelectedLocalItemDBData picked;
        // The picker gets the current parent to preselect and the place's own Id. Its local result
        // is turned into a link result with DBID 0.
        TfrmSelectStorage::SelectStorage(Row()->ParentId(), Id(), picked);
        AResult = SetSelectedItemDBData(picked.Select, 0, picked.Id, picked.Tag, picked.Name);
    };
    parent.Set = [this](quint32, quint32 AId, const QString& AName) {
        Row()->UpdateParentStorageData(AId, AName);
    };
    // Storage places belong to the open database alone: no DBID rule applies to the parent.
    parent.CheckDBId = false;
    FParentEdit = AddLinkEditor("StorageParentStorage_ButtonEdit", tr("Базовое место хранения"),
                                std::move(parent));

    FIconCombo = new QComboBox(this);
    FIconCombo->setObjectName(QStringLiteral("StorageIcon_ImageComboBox"));
    // Without dmMain the combo stays empty, and FillEditors then shows every stored icon as none.
    if (dmMain) {
        const TKVImageList& images = dmMain->StorageImgList;
        FIconCombo->setIconSize(images.TileSize());
        for (int i = 0; i < images.Count(); ++i)
            FIconCombo->addItem(images.Icon(i), tr("Иконка ") + QString::number(i), i);
    }
    // Index -1 shows no icon. Any later change of index, by the card or by the user, runs the
    // handler that marks the card changed.
    FIconCombo->setCurrentIndex(-1);
    connect(FIconCombo, &QComboBox::currentIndexChanged, this,
            &TfrmStorageEdit::TextEditPropertiesChange);
    AddEditorRow(tr("Иконка места хранения"), FIconCombo);
}

// ------------------------------------------------------------------------------ cell list

QString TfrmStorageEdit::CellListFromText(const QString& AText) {
    return TextAsCRLFLines(AText);
}

QString TfrmStorageEdit::TextFromCellList(const QString& ACellList) {
    // Example: "A\r\nB\r\n" splits into "A", "B" and "". The empty last part is dropped, which
    // gives "A\nB". An empty list splits into one empty string, which is dropped, so the memo is
    // empty.
    QStringList lines = ACellList.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

void TfrmStorageEdit::CellListMemoChange() {
    const QString text = FCellListMemo->toPlainText();
    if (text.size() > CellListMaxLength) {
        // What does not fit is dropped, as a length-limited editor refuses it.
        const QSignalBlocker blocker(FCellListMemo);
        FCellListMemo->setPlainText(text.left(CellListMaxLength));
        FCellListMemo->moveCursor(QTextCursor::End);
    }
    // The card is marked changed on every edit, whether or not the text was cut.
    TextEditPropertiesChange();
}

// -------------------------------------------------------------------------------- record

// ------------------------------------------------------------------------------- editors

void TfrmStorageEdit::FillEditors() {
    // Only the memo's signals are held here, so loading it does not run CellListMemoChange.
    const QSignalBlocker blocker(FCellListMemo);
    FNameEdit->setText(Row()->Name());
    FDescEdit->setText(Row()->Description());
    FCellListMemo->setPlainText(TextFromCellList(Row()->CellList()));
    FParentEdit->setText(Row()->ParentStorageName());
    const qint32 icon = Row()->IconId();
    // An id that is negative or not below the item count shows no icon.
    FIconCombo->setCurrentIndex(icon >= 0 && icon < FIconCombo->count() ? icon : -1);
}

bool TfrmStorageEdit::CheckEditors() {
    return CheckEditorText(FCellListMemo, FCellListMemo->toPlainText(), tr("Список ячеек"),
                           CellListMaxLength);
}

void TfrmStorageEdit::StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) {
    Row()->UpdateData(FNameEdit->text(), FDescEdit->text(),
                      CellListFromText(FCellListMemo->toPlainText()), FIconCombo->currentIndex(),
                      ACreateDateTime, AUpdateDateTime, Row()->ElementAvailsCount());
}

void TfrmStorageEdit::StorageParentStorage_ButtonEditPropertiesButtonClick() {
    LinkButtonClick(FParentEdit);
}

bool TfrmStorageEdit::eventFilter(QObject* AObject, QEvent* AEvent) {
    if (AObject == FIconCombo && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete &&
        static_cast<QKeyEvent*>(AEvent)->modifiers() == Qt::NoModifier) {
        // The key is consumed whether or not it clears the icon, so the combo never receives it.
        if (!ReadOnly() && FIconCombo->currentIndex() >= 0)
            FIconCombo->setCurrentIndex(-1); // marks the card through the change handler
        return true;
    }
    return TKVBookCard::eventFilter(AObject, AEvent);
}

TfrmStorageEdit* OpenCardStorage(quint32 AId, bool ACreateCopyFlag) {
    // The DBId is 0 because places are keyed by ID alone.
    return OpenRecordCard<TfrmStorageEdit>(kCardIcon, 0, AId, ACreateCopyFlag);
}
