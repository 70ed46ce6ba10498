#include "views/KVClientFilters.h"

#include <QLatin1Char>

namespace {

TKVClientFilter FilterOn(QString AItemName, QString ACaption,
                         std::function<bool(TKVFilterRecord&)> APick, TKVFilterRecord& AChosen) {
    return {std::move(AItemName), std::move(ACaption),
            [APick = std::move(APick), &AChosen] {
                TKVFilterRecord picked;
                if (!APick(picked))
                    return false;
                AChosen = picked;
                return true;
            },
            [&AChosen] { return QLatin1Char('[') + AChosen.Name + QLatin1Char(']'); }};
}

} // namespace

TKVClientFilter FilterOnRecord(QString AItemName, QString ACaption,
                               std::function<void(TKVSelectedItemDBData&)> APick,
                               TKVFilterRecord& AChosen) {
    return FilterOn(
        std::move(AItemName), std::move(ACaption),
        [APick = std::move(APick)](TKVFilterRecord& ARecord) {
            TKVSelectedItemDBData selected;
            APick(selected);
            ARecord = {{selected.DBId, selected.Id}, selected.Name};
            return selected.Select;
        },
        AChosen);
}

TKVClientFilter FilterOnLocalRecord(QString AItemName, QString ACaption,
                                    std::function<void(TKVSelectedLocalItemDBData&)> APick,
                                    TKVFilterRecord& AChosen) {
    return FilterOn(
        std::move(AItemName), std::move(ACaption),
        [APick = std::move(APick)](TKVFilterRecord& ARecord) {
            TKVSelectedLocalItemDBData selected;
            APick(selected);
            ARecord = {{0, selected.Id}, selected.Name};
            return selected.Select;
        },
        AChosen);
}
