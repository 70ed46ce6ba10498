#pragma once

// The kinds of records, described once: for every item type the table that holds its rows, its
// key (DBID and ID, or ID alone), the column that names a row, and the Russian captions that the
// record details, the database information, the package code and the favourites show. The
// table-name lists of the structure checks come from here too. Nothing here touches the
// database.

#include "core/KVCommon.h"

#include <QString>

#include <span>

struct TKVItemKind {
    TKVItemType ItemType;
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
    QString CaptionText() const { return QString::fromUtf8(Caption); }
    QString ObjectNameText() const { return QString::fromUtf8(ObjectName); }
    QString ListCaptionText() const { return QString::fromUtf8(ListCaption); }
};

// Every kind, once: the system tables, the shared tables in the order in which a package is made
// (a class before what refers to it), then the tables keyed by ID alone.
std::span<const TKVItemKind> ItemKinds();
// The kind of an item type; nullptr for itUnknown and values outside the enumeration.
const TKVItemKind* FindItemKind(TKVItemType AItemType);
// The same for a type that has a kind (a programming error otherwise: it throws).
const TKVItemKind& ItemKind(TKVItemType AItemType);
