// The Filtering filter's check: shows, hides or forces the particles of its typed list (indices,
// or IDs when the data has them) in the factor chain that the Filtering controller runs.
#include "BASE/MsgBox.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterTypes.h"

std::shared_ptr<const FilterRangeList_cls> FilterFiltering_cls::MakeFilterList()
{
    // The intervals need no cap by the particle count: an index past the snapshot is never listed.
    std::vector<wxString> bad;
    auto list = mCList.Get(GetPCData()->mCFilteringString.mStr, false, &bad);
    if (!bad.empty())
        MsgBox(nullptr, FilterRangeMessage(GetPCData()->GetName(), bad), wxString("Filtering"));
    return list;
}

void FilterFiltering_cls::CheckFiltering(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                                         int particles, int count, float* factors)
{
    (void)positions;
    const FilterFilteringData_cls* d = GetPCData();
    if (!d->IsValid() || !order || !factors)
        return;
    const std::shared_ptr<const FilterRangeList_cls> list = MakeFilterList();
    ApplyList(*list, d->mCFilteringType.mValue, d->mCIndexType.mValue != 0, order, ids, particles, count, factors);
}

void FilterFiltering_cls::ApplyList(const FilterRangeList_cls& listRef, unsigned type, bool byIdChoice,
                                    const ArrayAndIndex_cls* order, const int32_t* ids, int particles, int count,
                                    float* factors)
{
    const FilterRangeList_cls* list = &listRef;
    if (type > 2)
        return;
    // ID mode without IDs in the data falls back on the indices, as the Info labels do.
    const int32_t* byId = byIdChoice ? ids : nullptr;
    // The common single range is tested inline; other lists by a search of their intervals.
    int64_t lo = 0, hi = -1;
    const bool single = list->GetSingleInterval(&lo, &hi);
    for (int k = 0; k < count; ++k) {
        const int i = order[k].index;
        bool listed = false;
        if (i >= 0 && i < particles) {
            const int64_t key = byId ? int64_t(byId[i]) : int64_t(i);
            listed = single ? (key >= lo && key <= hi) : (key >= 0 && list->Contains(key));
        }
        switch (type) {
        case 0:
            if (!listed)
                factors[k] = 0.0f;
            break;
        case 1:
            if (listed)
                factors[k] = 0.0f;
            break;
        default:
            if (listed)
                factors[k] = 1.0f;  // over what earlier filters of the chain did
            break;
        }
    }
}
