/*
 * Fills a book from the kind of its item type: the name, the key shape, and a help topic made of
 * the prefix followed by the name.
 */
#include "views/KVBook.h"

#include "core/KVItemKinds.h"

TKVBook::TKVBook(TKVItemType AItemType, const char* AHelpPrefix) : ItemType(AItemType) {
    const TKVItemKind& kind = ItemKind(AItemType);
    Name = kind.NameText();
    KeyHasDBId = kind.KeyedByDBId;
    HelpTopic = QLatin1String(AHelpPrefix) + Name;
}
