#pragma once

// Client filters that several lists share (see TKVListFrame::AddClientFilter).

#include "core/KVCommon.h"
#include "core/KVList.h"
#include "views/KVListFrame.h"

#include <QString>

#include <functional>

// The record of another book that a filter keeps a list to: its key (DBId 0 in a book keyed by
// ID alone) and its name, the filter's tag.
struct TKVFilterRecord {
    TKVDBKey Key;
    QString Name;
};

// The filter "only of one record of another book": turning it on runs the book's picker APick
// (a cancelled picker keeps the filter off) and keeps the chosen record in AChosen, which must
// outlive the filter; the count panel's tag is the record's name in brackets.
TKVClientFilter FilterOnRecord(QString AItemName, QString ACaption,
                               std::function<void(TKVSelectedItemDBData&)> APick,
                               TKVFilterRecord& AChosen);
// The same for a book keyed by ID alone.
TKVClientFilter FilterOnLocalRecord(QString AItemName, QString ACaption,
                                    std::function<void(TKVSelectedLocalItemDBData&)> APick,
                                    TKVFilterRecord& AChosen);
