#pragma once

// The filters by case that the lists of element types and of stock records share, in their
// menu order: by case ("Показать только по к&орпусу..."), by mount type and by the case's
// visualisation. A record names its case through CaseDBId, CaseId and CaseMountType; the list
// says which of its records have a visualisation.

#include "core/KVCommon.h"
#include "views/KVClientFilters.h"

#include <functional>

struct TKVCaseFilters {
    // The chosen case and mount type (while their filters are on).
    TKVFilterRecord Case;
    TKVCaseMountType MountType = cmtUnknown;
    // The filters' indexes in the list.
    int CaseFilter = -1;
    int MountTypeFilter = -1;
    int PttVisualFilter = -1;

    template <class TFrame>
    void AddTo(TFrame& AFrame, std::function<bool(const typename TFrame::TRecord&)> AHasPttVisual) {
        using TRecord = typename TFrame::TRecord;
        CaseFilter = AFrame.AddClientFilter(CaseFilterItem(), [this](const TRecord& ARecord) {
            return ARecord.CaseDBId() == Case.Key.DBId && ARecord.CaseId() == Case.Key.Id;
        });
        MountTypeFilter =
            AFrame.AddClientFilter(MountTypeFilterItem(), [this](const TRecord& ARecord) {
                return ARecord.CaseMountType() == MountType;
            });
        PttVisualFilter = AFrame.AddClientFilter(PttVisualFilterItem(), std::move(AHasPttVisual));
    }

private:
    TKVClientFilter CaseFilterItem();
    TKVClientFilter MountTypeFilterItem();
    static TKVClientFilter PttVisualFilterItem();
};
