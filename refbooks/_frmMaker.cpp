/*
 * Builds the list frame of the maker book. MakerBook gives the SQL, the name and web-address
 * columns, the delete probe and the card opener. MakeRow fills those two cells from each TKVMaker,
 * and RecordMatchesText tests the name alone. The constructor sets two views of a maker: its card,
 * and its element types, which depend on the TOpenElementTypesOfMaker opener being registered.
 */
#include "refbooks/_frmMaker.h"

#include "refbooks/frmMakerEdit.h"
#include "shell/KVOpeners.h"

#include <QToolBar>
#include <QToolButton>

namespace {

// Columns of the load and of the one-row SELECT.
const QString kFields = QStringLiteral(
    "DBID, ID, S_NAME, S_DESCRIPTION, S_URL, C_TIMESTAMP, U_TIMESTAMP, R_TIMESTAMP FROM T_MAKER");

TKVListBook MakerBook() {
    TKVListBook book(itMaker);
    book.Columns = {{T_frmMaker::tr("Производитель"), 160, lckText},
                    {T_frmMaker::tr("Сайт производителя"), 160, lckText}};
    book.CopyNameColumn = -1; // the name alone, never the web address
    book.SelectSQL = QStringLiteral("SELECT ") + kFields + QStringLiteral(";");
    book.SelectOneSQL = QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
                        QStringLiteral(" WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
    // A maker that any element type refers to cannot be deleted.
    book.DeleteProbes = {
        ReferenceProbe("T_ELEMENT_TYPE WHERE MAKERDBID = :VAR_DBID AND MAKERID = :VAR_ID")};
    book.ManageObjType = otMakerList;
    book.SelectObjType = otMakerSelect;
    book.DefaultWidth = 400;
    book.OpenCard = [](quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
        OpenCardMaker(ADBId, AId, ACreateCopyFlag);
    };
    return book;
}

} // namespace

T_frmMaker::T_frmMaker(QWidget* AParent) : TKVBookListFrame<TKVMakerList>(MakerBook(), AParent) {
    SetDataViews({{odmtMaker, [this] { OpenItem(); }},
                  {odmtElementTypesOnMaker, [this] { OpenReferenceBook_ElementTypesByMaker(); },
                   [] { return TKVOpener<TOpenElementTypesOfMaker>::Registered(); }}});
    // Only the buttons already on the toolbar at this point get the minimum width.
    for (QToolButton* button : ToolBar()->findChildren<QToolButton*>())
        button->setMinimumWidth(63);
}

TKVListRow T_frmMaker::MakeRow(const TKVMaker& ARecord) const {
    // Cells follow the Columns order (name, then web address), and the row has no image.
    return {ARecord.PKey(), {ARecord.Name(), ARecord.Url()}, std::nullopt};
}

bool T_frmMaker::RecordMatchesText(const TKVMaker& ARecord) const {
    return MatchesFilter(ARecord.Name());
}

void T_frmMaker::AddExtraCommands(QMenu* AMenu) {
    ToolBar()->addSeparator()->setObjectName(QStringLiteral("Div0_Tools"));
    AddRecordCommand(AMenu, {"pmiElementTypes", tr("&Типы элементов"), 13,
                             QKeySequence(Qt::CTRL | Qt::Key_E),
                             [this] { OpenReferenceBook_ElementTypesByMaker(); },
                             "ElementTypes_ToolButton", tr("Типы элем."), tr("Типы элементов"),
                             false, [] { return TKVOpener<TOpenElementTypesOfMaker>::Registered(); }});
}

void T_frmMaker::OpenReferenceBook_ElementTypesByMaker() {
    // Opens nothing without a selection and a connection.
    const TKVSelectedItemDBData& selected = SelectedItemDBData();
    if (selected.Select && Connected())
        TKVOpener<TOpenElementTypesOfMaker>::Open(selected.DBId, selected.Id);
}
