#pragma once

// The kinds of records, described once: for every item type the table that holds its rows, its
// key (DBID and ID, or ID alone), the column that names a row, the name its list window and card
// are known by, and the Russian captions that the record details, the database information, the
// package code and the favourites show. The table-name lists of the structure checks and the
// plain statements of a record by its key come from here too. Nothing here touches the
// database.

#include "core/KVCommon.h"

#include <QString>

#include <span>

struct TKVItemKind {
    TKVItemType ItemType;
    // The stem of the component names of the kind's list window and card ("ElementAvail":
    // "ElementAvail_ToolBar") and of their help topics ("RBElementAvail", "CardElementAvail");
    // nullptr for the system tables, which have neither.
    const char* Name;
    // The table of the kind's rows ("T_CLASS").
    const char* Table;
    // The key is (DBID, ID); otherwise ID alone.
    bool KeyedByDBId;
    // The rows travel in data packages.
    bool InPackage;
    // The column that names a row ("S_NAME"); nullptr for a row that has no name of its own
    // (it is named after the element type it refers to) and for the system tables.
    const char* NameColumn;
    // The kind's name: the record details and the favourites show it ("Класс").
    const char* Caption;
    // The name of the kind's objects in package logs and labels and in the checks before a
    // package is deleted ("Базовый параметр" where Caption says "Базовый параметр класса").
    const char* ObjectName;
    // The kind's rows as a group in the database information ("Классы"); nullptr for the
    // system tables, which are not counted.
    const char* ListCaption;

    QString TableName() const { return QLatin1String(Table); }
    QString NameText() const { return QLatin1String(Name); }
    QString CaptionText() const { return QString::fromUtf8(Caption); }
    QString ObjectNameText() const { return QString::fromUtf8(ObjectName); }
    QString ListCaptionText() const { return QString::fromUtf8(ListCaption); }

    // The condition that picks one row by its key in :VAR_DBID and :VAR_ID ("DBID = :VAR_DBID
    // AND ID = :VAR_ID", or "ID = :VAR_ID" for a kind keyed by ID alone).
    QString KeyCondition() const;
    // "DELETE FROM T_X WHERE <key condition>;"
    QString DeleteSQL() const;
    // "SELECT COUNT(ID) FROM T_X;", read as field COUNT.
    QString CountSQL() const;
};

// Every kind, once: the system tables, the shared tables in the order in which a package is made
// (a class before what refers to it), then the tables keyed by ID alone.
std::span<const TKVItemKind> ItemKinds();
// The kind of an item type; nullptr for itUnknown and values outside the enumeration.
const TKVItemKind* FindItemKind(TKVItemType AItemType);
// The same for a type that has a kind (a programming error otherwise: it throws).
const TKVItemKind& ItemKind(TKVItemType AItemType);
