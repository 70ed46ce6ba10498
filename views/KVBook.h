#pragma once

// What the book of a list frame (TKVListBook) and the book of a record card (TKVCardBook) both
// state: the stem of their component names, the key shape and the item type, which come from the
// kind of the records (KVItemKinds.h), and the help topic, the kind's name after the prefix of
// the window ("RB" for a list, "Card" for a card).

#include "core/KVCommon.h"

#include <QString>

struct TKVBook {
    TKVBook() = default;
    // The book of the kind of AItemType: its name and key shape; help topic AHelpPrefix + Name.
    TKVBook(TKVItemType AItemType, const char* AHelpPrefix);

    // The stem of the component names: Name + "_ToolBar" ...
    QString Name;
    // Rows keyed by (DBID, ID); false for rows keyed by ID alone (DBId 0 in the rows).
    bool KeyHasDBId = true;
    // The kind of the records: record details, and the cards that show one record.
    TKVItemType ItemType = itUnknown;
    QString HelpTopic;
};
