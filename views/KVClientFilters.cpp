/*
 * Builds a client filter whose choose step runs APick into a local record and copies it into
 * AChosen only when a record was picked, so a cancelled pick leaves the earlier choice in place.
 * Both lambdas hold AChosen by reference, so the tag always reads the current name.
 */
#include "views/KVClientFilters.h"

#include <QLatin1Char>

TKVClientFilter FilterOnPickedRecord(QString AItemName, QString ACaption,
                                     std::function<bool(TKVFilterRecord&)> APick,
                                     TKVFilterRecord& AChosen) {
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
