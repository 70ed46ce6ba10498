/*
 * Two frames each build a list book and a tree book from SQL text and hand both to
 * TKVBookTreeFrame. The list book lists, counts, fetches one record and deletes it by key. The
 * tree book's NodesCountSQL returns each node's key and a "COUNT" column, and its column names
 * tell the frame which columns hold the node key. TTestTreeHost creates its frame as a child in
 * its constructor, and Open initialises that frame before showing the host. The class card reads a
 * row with SelectSQL and writes it back with UpdateSQL or the INSERT_CLASS procedure, binding
 * parameters through BindFields with the prefix of the statement in use.
 */
#pragma once

// Small tree books for the tests of the tree frame: element classes (T_CLASS, keys (DBID, ID),
// counted by their element types) and storage places (T_STORAGE, keys ID alone, counted by
// their stock records; the class frame may be given another tree book), each with a host window;
// and a class card that renames a class and moves it under another, reporting its save to the open
// class windows.

#include "core/udmMain.h"
#include "platform/ib/IBQuery.h"
#include "refbooks/_frmClass.h"
#include "refbooks/_frmStorage.h"
#include "views/KVListHost.h"
#include "views/KVRecordCard.h"
#include "views/KVTreeFrame.h"

#include <QLineEdit>

class TTestClassFrame : public TKVBookTreeFrame<TKVClassList> {
public:
    // The tree book defaults to TreeBook(), so a test can pass a different tree book and keep the
    // same list book.
    explicit TTestClassFrame(QWidget* AParent = nullptr, const TKVTreeBook& ATreeBook = TreeBook())
        : TKVBookTreeFrame<TKVClassList>(ListBook(), ATreeBook, AParent) {}

    TKVClassList* ClassList() const { return List(); }

    static TKVTreeBook TreeBook() {
        TKVTreeBook book;
        // Each T_CLASS row gives its two-part key and the number of T_ELEMENT_TYPE rows that point
        // to it with both CLASSDBID and CLASSID; a class with no element types counts 0.
        book.NodesCountSQL = QStringLiteral(
            "SELECT TC.DBID AS NODEDBID, TC.ID AS NODEID, (SELECT COUNT(TET.ID) FROM "
            "T_ELEMENT_TYPE TET WHERE TET.CLASSDBID = TC.DBID AND TET.CLASSID = TC.ID) AS "
            "\"COUNT\" FROM T_CLASS TC");
        // These name the node key in terms of the TC alias used by the SQL, pairing with the
        // NODEDBID and NODEID aliases above.
        book.NodeDBIdColumn = QStringLiteral("TC.DBID");
        book.NodeIdColumn = QStringLiteral("TC.ID");
        book.Images = &TdmMain::ElementClassImgList;
        book.ToolButtonSize = QSize(65, 36);
        return book;
    }

private:
    static TKVListBook ListBook() {
        const QString fields = QStringLiteral(
            "TC.DBID, TC.ID, TC.PARENTDBID, TC.PARENTID, TC.S_NAME, TC.S_DESCRIPTION, "
            "TC.ICONID, TC.C_TIMESTAMP, TC.U_TIMESTAMP, TC.R_TIMESTAMP");
        TKVListBook book;
        book.Name = QStringLiteral("Class");
        book.ItemType = itClass;
        book.CopyNameColumn = -1;
        book.CountSQL = QStringLiteral("SELECT COUNT(ID) FROM T_CLASS;");
        book.SelectSQL = QStringLiteral("SELECT ") + fields +
                         QStringLiteral(" FROM T_CLASS TC ORDER BY TC.DBID, TC.ID;");
        // ELEMENTCOUNT uses the same subquery as the tree counts, so a record fetched alone
        // carries the figure shown in its tree node.
        book.SelectOneSQL =
            QStringLiteral("SELECT FIRST 1 SKIP 0 ") + fields +
            QStringLiteral(", (SELECT COUNT(TET.ID) FROM T_ELEMENT_TYPE TET WHERE TET.CLASSDBID = "
                           "TC.DBID AND TET.CLASSID = TC.ID) AS ELEMENTCOUNT FROM T_CLASS TC "
                           "WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
        // Select mode returns the same columns but a constant 0 for ELEMENTCOUNT, which skips
        // counting element types.
        book.SelectOneSelectModeSQL =
            QStringLiteral("SELECT FIRST 1 SKIP 0 ") + fields +
            QStringLiteral(", 0 AS ELEMENTCOUNT FROM T_CLASS TC WHERE DBID = :VAR_DBID AND ID = "
                           ":VAR_ID;");
        book.DeleteSQL =
            QStringLiteral("DELETE FROM T_CLASS WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
        book.ManageObjType = otClassList;
        book.SelectObjType = otClassSelect;
        book.DefaultWidth = 270;
        book.DefaultHeight = 300;
        book.HelpTopic = QStringLiteral("RBClass");
        return book;
    }
};

class TTestStorageFrame : public TKVBookTreeFrame<TKVStorageList> {
public:
    explicit TTestStorageFrame(QWidget* AParent = nullptr)
        : TKVBookTreeFrame<TKVStorageList>(ListBook(), TreeBook(), AParent) {}

    TKVStorageList* StorageList() const { return List(); }

private:
    static TKVListBook ListBook() {
        const QString fields = QStringLiteral("TS.ID, TS.PARENTID, TS.S_NAME, TS.S_DESCRIPTION, "
                                              "TS.ICONID, TS.C_TIMESTAMP, TS.U_TIMESTAMP");
        TKVListBook book;
        book.Name = QStringLiteral("Storage");
        // Storage records are keyed by ID alone, so every statement here binds only :VAR_ID and
        // the tree book sets no node DBID column.
        book.KeyHasDBId = false;
        book.ItemType = itStorage;
        book.CopyNameColumn = -1;
        book.CountSQL = QStringLiteral("SELECT COUNT(ID) FROM T_STORAGE;");
        book.SelectSQL = QStringLiteral("SELECT ") + fields +
                         QStringLiteral(" FROM T_STORAGE TS ORDER BY TS.ID;");
        book.SelectOneSQL =
            QStringLiteral("SELECT FIRST 1 SKIP 0 ") + fields +
            QStringLiteral(", (SELECT COUNT(TEA.ID) FROM T_ELEMENT_AVAIL TEA WHERE TEA.STORAGEID = "
                           "TS.ID) AS ELEMENTCOUNT FROM T_STORAGE TS WHERE TS.ID = :VAR_ID;");
        book.DeleteSQL = QStringLiteral("DELETE FROM T_STORAGE WHERE ID = :VAR_ID;");
        book.ManageObjType = otStorageList;
        book.SelectObjType = otStorageSelect;
        return book;
    }
    static TKVTreeBook TreeBook() {
        TKVTreeBook book;
        // NODEID has no DBID partner, matching the one-part key; the count is of T_ELEMENT_AVAIL
        // rows in that storage place.
        book.NodesCountSQL = QStringLiteral(
            "SELECT TS.ID AS NODEID, (SELECT COUNT(TEA.ID) FROM T_ELEMENT_AVAIL TEA WHERE "
            "TEA.STORAGEID = TS.ID) AS \"COUNT\" FROM T_STORAGE TS");
        book.NodeIdColumn = QStringLiteral("TS.ID");
        book.Images = &TdmMain::StorageImgList;
        book.CountPanelBorder = true;
        return book;
    }
};

// A host window of a test tree book, placed in the main window's workspace.
template <class TFrame> class TTestTreeHost : public TKVListHost {
public:
    TTestTreeHost() : TKVListHost({QSize(270, 300), QSize(160, 180)}) {
        // The host is the frame's Qt parent, so the frame is destroyed with the host, and FFrame
        // is set before SetFrame receives it.
        FFrame = new TFrame(this);
        SetFrame(FFrame);
    }
    TFrame* TreeFrame() const { return FFrame; }

    // Opens a host in manage mode; the workspace owns it.
    static TTestTreeHost* Open() {
        auto* host = new TTestTreeHost;
        host->TreeFrame()->Init(true);
        host->ShowHost();
        return host;
    }

private:
    TFrame* FFrame = nullptr;
};

using TTestClassHost = TTestTreeHost<TTestClassFrame>;
using TTestStorageHost = TTestTreeHost<TTestStorageFrame>;

// A class card: the name in ClassName_TextEdit, the parent set by the test.
class TTestClassCard : public TKVBookCard<TKVClass> {
public:
    // The card book is built before the base constructor runs, and the name editor is created once
    // here so FillEditors and StoreEditors always have it.
    TTestClassCard() : TKVBookCard(CardBook()) {
        FNameEdit =
            AddTextEditor("ClassName_TextEdit", QStringLiteral("Наименование"), KVNameLength, true);
    }

    QLineEdit* NameEdit() const { return FNameEdit; }
    // A parent picked for the class (0, 0: none).
    void SetParentClass(quint32 ADBId, quint32 AId) {
        // The row gets the parent key with an empty name, and the card is marked modified so the
        // next save writes the new parent. For example, SetParentClass(0, 0) clears the parent.
        Row()->UpdateParentClassData(ADBId, AId, QString());
        SetModifedData(true);
    }

    static TTestClassCard* Open(quint32 ADBId, quint32 AId) {
        return OpenRecordCard<TTestClassCard>(2110, ADBId, AId, false);
    }

protected:
    void BindFields(TIBQuery& AQuery, const QString& APrefix) const override {
        // The parent's DBID and ID are bound together from the row, under whichever prefix the
        // statement uses.
        SetLinkOrNull(AQuery.ParamByName(APrefix + QStringLiteral("PARENTDBID")),
                      AQuery.ParamByName(APrefix + QStringLiteral("PARENTID")), Row()->ParentDBId(),
                      Row()->ParentId());
        AQuery.ParamByName(APrefix + QStringLiteral("S_NAME")).SetAsString(Row()->Name());
        // Only INSERT_CLASS takes description, icon and flag. The card does not edit them, so a
        // new class gets NULL, NULL and 0. UpdateSQL never names those columns, so an edit leaves
        // their stored values alone.
        if (APrefix == QLatin1String("I_")) {
            AQuery.ParamByName("I_S_DESCRIPTION").Clear();
            AQuery.ParamByName("I_ICONID").Clear();
            AQuery.ParamByName("I_V_FLAG").SetAsInteger(0);
        }
    }
    void FillEditors() override { FNameEdit->setText(Row()->Name()); }
    // Only the name comes from the editor; the row receives the create and update times passed in,
    // and the other arguments are fixed values.
    void StoreEditors(TDateTime ACreateDateTime, TDateTime AUpdateDateTime) override {
        Row()->UpdateData(FNameEdit->text(), QString(), -1, ACreateDateTime, AUpdateDateTime, 0,
                          -1);
    }

private:
    static TKVCardBook CardBook() {
        TKVCardBook book;
        book.Name = QStringLiteral("Class");
        book.ItemType = itClass;
        book.NewRecordText = QStringLiteral("New Class");
        book.HelpTopic = QStringLiteral("CardClass");
        book.ClientSize = QSize(377, 158);
        // The card reads only the parent, the name and the creation time, which are the fields it
        // shows or binds back.
        book.SelectSQL = QStringLiteral("SELECT PARENTDBID, PARENTID, S_NAME, C_TIMESTAMP FROM "
                                        "T_CLASS WHERE DBID = :VAR_DBID AND ID = :VAR_ID;");
        book.UpdateSQL = QStringLiteral(
            "UPDATE T_CLASS SET PARENTDBID = :VAR_PARENTDBID, PARENTID = :VAR_PARENTID, S_NAME = "
            ":VAR_S_NAME, U_TIMESTAMP = :VAR_U_TIMESTAMP WHERE DBID = :VAR_DBID AND ID = "
            ":VAR_ID;");
        book.InsertSQL =
            QStringLiteral("EXECUTE PROCEDURE INSERT_CLASS (:I_PARENTDBID, :I_PARENTID, :I_S_NAME, "
                           ":I_S_DESCRIPTION, :I_ICONID, :I_V_FLAG, :I_C_TIMESTAMP);");
        return book;
    }

    QLineEdit* FNameEdit = nullptr;
};
