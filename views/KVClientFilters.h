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

// The filter "only of one record of another book": turning it on runs APick, which asks for the
// record and says whether one was chosen (else the filter stays off); the chosen record is kept
// in AChosen, which must outlive the filter. The count panel's tag is its name in brackets.
TKVClientFilter FilterOnPickedRecord(QString AItemName, QString ACaption,
                                     std::function<bool(TKVFilterRecord&)> APick,
                                     TKVFilterRecord& AChosen);

// The same through a book's picker APick, which fills a picker's result: TSelected is
// TKVSelectedItemDBData, or TKVSelectedLocalItemDBData for a book keyed by ID alone.
template <class TSelected>
TKVClientFilter FilterOnRecord(QString AItemName, QString ACaption,
                               std::function<void(TSelected&)> APick, TKVFilterRecord& AChosen) {
    return FilterOnPickedRecord(
        std::move(AItemName), std::move(ACaption),
        [APick = std::move(APick)](TKVFilterRecord& ARecord) {
            TSelected selected;
            APick(selected);
            if constexpr (requires { selected.DBId; })
                ARecord = {{selected.DBId, selected.Id}, selected.Name};
            else
                ARecord = {{0, selected.Id}, selected.Name};
            return selected.Select;
        },
        AChosen);
}
