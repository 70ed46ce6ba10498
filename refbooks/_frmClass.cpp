/*
 * Builds the tree frame of the element-class book. ClassBook gives the list SQL, delete probes and
 * card opener, and ClassTreeBook gives the per-node element-type counts and images. The
 * constructor sets the views offered for a selected class, and AddExtraCommands adds commands for
 * element types, base parameters, prices and the base-parameter copy. CopyBaseParamFromClass
 * counts in one transaction, asks the user with no transaction open, then reads and inserts in a
 * second transaction. It shows progress through TProgressScope and notifies other windows only
 * after that transaction succeeds.
 */
#include "refbooks/_frmClass.h"

#include "core/KVBaseParam.h"
#include "core/KVRowReaders.h"
#include "core/KVRowWriters.h"
#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/frmBaseParam.h"
#include "refbooks/frmClass.h"
#include "refbooks/frmClassEdit.h"
#include "shell/KVOpeners.h"
#include "shell/KVRecordNotice.h"
#include "shell/KVWidgets.h"
#include "shell/frmOpenDataMode.h"
#include "shell/uMessage.h"
#include "shell/ufrmMain.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// Columns of the load and of the one-row SELECTs.
const QString kFields = QStringLiteral(
    "TC.DBID, TC.ID, TC.PARENTDBID, TC.PARENTID, TC.S_NAME, TC.S_DESCRIPTION, TC.ICONID, "
    "TC.C_TIMESTAMP, TC.U_TIMESTAMP, TC.R_TIMESTAMP");

TKVListBook ClassBook() {
    TKVListBook book(itClass);
    book.CopyNameColumn = -1;
    // KeySortSQL orders the rows by DBID, then ID.
    book.SelectSQL =
        QStringLiteral("SELECT ") + kFields +
        QStringLiteral(" FROM T_CLASS TC ORDER BY %1, %2;")
            .arg(KeySortSQL(QStringLiteral("TC.DBID")), KeySortSQL(QStringLiteral("TC.ID")));
    // ELEMENTCOUNT counts the class's element types, so a row refreshed by key carries the number
    // shown on its node.
    book.SelectOneSQL =
        QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
        QStringLiteral(", (SELECT COUNT(TET.ID) FROM T_ELEMENT_TYPE TET WHERE TET.CLASSDBID = "
                       "TC.DBID AND TET.CLASSID = TC.ID) AS ELEMENTCOUNT FROM T_CLASS TC WHERE "
                       "DBID = :VAR_DBID AND ID = :VAR_ID;");
    // In select mode ELEMENTCOUNT is the constant 0, so the count subquery is not run, but the row
    // keeps the same columns as SelectOneSQL.
    book.SelectOneSelectModeSQL =
        QStringLiteral("SELECT FIRST 1 SKIP 0 ") + kFields +
        QStringLiteral(", 0 AS ELEMENTCOUNT FROM T_CLASS TC WHERE DBID = :VAR_DBID AND ID = "
                       ":VAR_ID;");
    // A class with child classes, element types or base parameters referring to it cannot be
    // deleted; each probe checks one of these.
    book.DeleteProbes = {
        ReferenceProbe("T_CLASS WHERE PARENTDBID = :VAR_DBID AND PARENTID = :VAR_ID"),
        ReferenceProbe("T_ELEMENT_TYPE WHERE CLASSDBID = :VAR_DBID AND CLASSID = :VAR_ID"),
        ReferenceProbe("T_BASE_PARAM WHERE CLASSDBID = :VAR_DBID AND CLASSID = :VAR_ID")};
    book.ManageObjType = otClassList;
    book.SelectObjType = otClassSelect;
    book.DefaultWidth = 270;
    book.DefaultHeight = 300;
    book.OpenCard = [](quint32 ADBId, quint32 AId, bool ACreateCopyFlag) {
        OpenCardClass(ADBId, AId, ACreateCopyFlag);
    };
    return book;
}

TKVTreeBook ClassTreeBook() {
    TKVTreeBook book;
    // Each row pairs a class key with its element-type count; NodeDBIdColumn and NodeIdColumn name
    // the same key columns by the TC alias.
    book.NodesCountSQL = QStringLiteral(
        "SELECT TC.DBID AS NODEDBID, TC.ID AS NODEID, (SELECT COUNT(TET.ID) FROM T_ELEMENT_TYPE "
        "TET WHERE TET.CLASSDBID = TC.DBID AND TET.CLASSID = TC.ID) AS \"COUNT\" FROM T_CLASS TC");
    book.NodeDBIdColumn = QStringLiteral("TC.DBID");
    book.NodeIdColumn = QStringLiteral("TC.ID");
    book.Images = &TdmMain::ElementClassImgList;
    book.ToolButtonSize = QSize(65, 36);
    book.CountedItemType = itElementType;
    return book;
}

// The main window's progress bar, shown for the life of the object.
class TProgressScope {
public:
    // frmMain may be null; every member checks it, so the scope also works with no main window.
    TProgressScope() {
        if (frmMain)
            frmMain->ShowProgress();
    }
    // Runs on every exit from the enclosing scope, including early returns and exceptions, so the
    // bar is always hidden again.
    ~TProgressScope() {
        if (frmMain)
            frmMain->HideProgress();
    }
    // Copying is deleted so that one shown bar is hidden by exactly one destructor.
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

    // Restarts the bar at 0 with AMax as its end; CopyBaseParamFromClass calls it again between
    // its read pass and its insert pass.
    void Init(int AMax) {
        if (frmMain)
            frmMain->InitProgress(0, AMax, 0, witCreating);
    }
    void Change(int APos) {
        if (frmMain)
            frmMain->ChangeProgress(APos);
    }
};

} // namespace

T_frmClass::T_frmClass(QWidget* AParent)
    : TKVBookTreeFrame<TKVClassList>(ClassBook(), ClassTreeBook(), AParent) {
    // Each entry pairs a data-view kind with its action; where present, the third lambda tests
    // whether that view's opener is registered.
    SetDataViews({{odmtClass, [this] { OpenItem(); }},
                  {odmtElementTypesOnClass, [this] { OpenReferenceBook_ElementTypesByClass(); },
                   [] { return TKVOpener<TOpenElementTypesOfClass>::Registered(); }},
                  {odmtBaseParamsOnClass, [this] { OpenReferenceBook_BaseParams(); }},
                  {odmtElementSupplierOnClass, [this] { OpenReferenceBook_ElementSupplier(); },
                   [] { return TKVOpener<TOpenPricesOfClass>::Registered(); }}});
}

void T_frmClass::AddExtraCommands(QMenu* AMenu) {
    AddRecordCommand(
        AMenu, {"pmiElementTypes", tr("&Типы элементов"), 13, QKeySequence(Qt::CTRL | Qt::Key_E),
                [this] { OpenReferenceBook_ElementTypesByClass(); }, "ElementTypes_ToolButton",
                tr("Типы элем."), tr("Типы элементов"), false,
                [] { return TKVOpener<TOpenElementTypesOfClass>::Registered(); }});
    AddRecordCommand(AMenu, {"pmiBaseParams", tr("&Базовые параметры"), 14,
                             QKeySequence(Qt::CTRL | Qt::Key_B),
                             [this] { OpenReferenceBook_BaseParams(); }, "BaseParams_ToolButton",
                             tr("Баз. парам."), tr("Базовые параметры")});
    AddRecordCommand(AMenu,
                     {"pmiElementSuppliers", tr("Пра&йс"), 82,
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P),
                      [this] { OpenReferenceBook_ElementSupplier(); },
                      "ElementSuppliers_ToolButton", tr("Прайс"), tr("Типы элементов и цены"),
                      false, [] { return TKVOpener<TOpenPricesOfClass>::Registered(); }});

    AMenu->addSeparator()->setObjectName(QStringLiteral("pmidivAddFunct"));
    QMenu* addFunct = AddFunctionsMenu(AMenu);
    QAction* copyBP =
        addFunct->addAction(MainToolIcon(30), tr("&Скопировать базовые параметры из класса..."));
    copyBP->setObjectName(QStringLiteral("pmiAddFunct_CopyBPFromClass"));
    connect(copyBP, &QAction::triggered, this, &T_frmClass::CopyBaseParamFromClass);
    AddRecordAction(copyBP, true);
}

// --------------------------------------------------------------------------- the views

void T_frmClass::OpenReferenceBook_ElementTypesByClass() {
    const TKVSelectedItemDBData selected = SelectedItemDBData();
    if (selected.Select && Connected())
        TKVOpener<TOpenElementTypesOfClass>::Open(selected.DBId, selected.Id);
}

void T_frmClass::OpenReferenceBook_ElementSupplier() {
    const TKVSelectedItemDBData selected = SelectedItemDBData();
    if (selected.Select && Connected())
        TKVOpener<TOpenPricesOfClass>::Open(selected.DBId, selected.Id);
}

void T_frmClass::OpenReferenceBook_BaseParams() {
    const TKVSelectedItemDBData selected = SelectedItemDBData();
    // Nothing happens without a main window, a selection and a connection.
    if (!frmMain || !selected.Select || !Connected())
        return;
    // A base-parameter window whose frame shows this class (same class DBID and ID) is brought to
    // the front instead of opening a new one; a window with no BookFrame never matches.
    const bool found =
        frmMain->BringToFrontMDIChildren<TfrmBaseParam>([&](const TfrmBaseParam& AWindow) {
            const T_frmBaseParam* frame = AWindow.BookFrame();
            return frame && frame->BPClassDBId() == selected.DBId &&
                   frame->BPClassId() == selected.Id;
        });
    if (!found)
        OpenRBBaseParam(selected.DBId, selected.Id);
}

// ------------------------------------------------------------ copy of base parameters

void T_frmClass::CopyBaseParamFromClass() {
    const TKVSelectedItemDBData target = SelectedItemDBData();
    // The target is the selected class; the copy also needs a connection and a writable book.
    if (!Connected() || !target.Select || !Writable())
        return;
    TKVSelectedItemDBData source;
    SelectClass(0, 0, 0, 0, source);
    // If source.Select is false after the picker, nothing was chosen and the copy ends.
    if (!source.Select)
        return;
    // Copying a class onto itself is refused with an error message.
    if (source.DBId == target.DBId && source.Id == target.Id) {
        ShowMessageDlg(tr("Этот класс не может быть использован в качестве источника базовых "
                          "параметров"),
                       mdkError, mdbOK);
        return;
    }

    TIBQuery& query = Query();
    int count = 0;
    bool targetHasParams = false;
    // The first transaction only counts, and the copy ends silently if it fails. The target is
    // counted only when the source has parameters. Example: source has 3 and target 0, so no
    // question is asked; if the target has 2, the user is asked.
    if (!dmMain->ExecuteInTransaction([&] {
            count = CountClassBaseParams(query, source.DBId, source.Id);
            if (count < 1)
                return;
            targetHasParams = CountClassBaseParams(query, target.DBId, target.Id) > 0;
        }))
        return;
    if (count < 1) {
        ShowMessageDlg(tr("Класс не содержит базовых параметров"), mdkError, mdbOK);
        return;
    }
    // The question is asked with no transaction open.
    if (targetHasParams &&
        ShowMessageDlg(tr("Класс \"%1\" уже имеет базовые параметры. \r\nСкопировать "
                          "дополнительные из класса \"%2\"?")
                           .arg(target.Name, source.Name),
                       mdkConfirmation, mdbYes | mdbNo) != mrYes)
        return;

    // The bar is shown from here until the method returns, across both passes.
    TProgressScope progress;
    // The copies, told to the open windows once they are committed.
    TKVRecordChanges copies;
    const bool ok = dmMain->ExecuteInTransaction([&] {
        // Cleared first, so each run of the lambda starts with no recorded copies.
        copies.clear();
        TKVBaseParamList params(source.DBId, source.Id);
        // Read pass: the bar runs up to count, the number found by the first transaction.
        progress.Init(count);
        int read = 0;
        ReadClassBaseParams(query, source.DBId, source.Id, params,
                            [&](TKVBaseParam&) { progress.Change(++read); });
        // If the source has lost all its parameters since the count, nothing is inserted.
        if (params.Empty())
            return;
        // Insert pass: the bar restarts from 0.
        progress.Init(count);
        query.SetSQL(QStringLiteral(
            "EXECUTE PROCEDURE INSERT_BASE_PARAM (:I_CLASSDBID, :I_CLASSID, :I_UNITDBID, "
            ":I_UNITID, :I_S_NAME, :I_S_DESCRIPTION, :I_V_SELVALTYPE, :I_UPID, :I_V_FLAG, "
            ":I_C_TIMESTAMP);"));
        int inserted = 0;
        for (params.First(); !params.Eof(); params.Next()) {
            // The copy keeps every field of its source but belongs to the target class.
            BindRow(query, QStringLiteral("I_"), *params.GetRecord());
            // These overwrite the class key and creation time that BindRow copied from the source
            // row.
            query.ParamByName("I_CLASSDBID").SetAsKey(target.DBId);
            query.ParamByName("I_CLASSID").SetAsKey(target.Id);
            query.ParamByName("I_C_TIMESTAMP").SetAsDateTime(Now());
            query.ExecSQL();
            // The procedure's O_DBID and O_ID outputs give the new key of each copy, kept for the
            // notice after the commit.
            copies.push_back({itBaseParam, FieldKey(query, "O_DBID"), FieldKey(query, "O_ID")});
            query.Close();
            progress.Change(++inserted);
        }
    });
    // The base-parameter lists of the class show the copies; the element-type lists of the class
    // with base-parameter columns take theirs.
    if (ok)
        NotifyRecordsChanged(copies, this);
}
