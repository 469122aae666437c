// The Info filter's labels: a text tag with the index or ID of each listed particle of the drawn
// order, at its position; the Filtering controller collects them for the view every painted frame.
#include "BASE/MsgBox.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "VIEW/TagObject.h"
#include <mutex>

std::shared_ptr<const FilterRangeList_cls> FilterInfo_cls::MakeInfoList(int particles)
{
    (void)particles;  // "all" and the intervals need no size: the check bounds the index itself
    std::vector<wxString> bad;
    auto list = mCList.Get(GetPCData()->mCInfoString.mStr, true, &bad);
    if (!bad.empty())
        MsgBox(nullptr, FilterRangeMessage(GetPCData()->GetName(), bad), wxString("Info"));
    return list;
}

void FilterInfo_cls::CheckInfo(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                               int particles, int count, TagObjectCtrl_cls* tags)
{
    const FilterInfoData_cls* d = GetPCData();
    if (!d->IsValid() || !order || !positions || !tags)
        return;
    const std::shared_ptr<const FilterRangeList_cls> list = MakeInfoList(particles);
    // ID mode labels by ID; without IDs in the data it labels (and shows) indices.
    const int32_t* byId = d->mCIndexType.mValue != 0 ? ids : nullptr;
    for (int k = 0; k < count; ++k) {
        const int i = order[k].index;
        if (i < 0 || i >= particles)
            continue;
        const int64_t key = byId ? int64_t(byId[i]) : int64_t(i);
        // "all" lists the particles' numbers 0 .. count-1, also when they are IDs.
        if (!list->Contains(key) || (list->IsAll() && key >= particles))
            continue;
        tags->AddItem(wxString::Format("%lld", static_cast<long long>(key)), positions[i][0], positions[i][1],
                      positions[i][2]);
    }
}

bool FilterCtrl_cls::HasInfoFilter() const
{
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 14 && f->IsValid())
            return true;
    return false;
}

void FilterCtrl_cls::CheckInfo(TagObjectCtrl_cls* tags, ArrayAndIndex_cls* order, const float (*positions)[3],
                               const int32_t* ids, int particleCount, int entries)
{
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 14 && f->IsValid())
            static_cast<FilterInfo_cls*>(f)->CheckInfo(order, positions, ids, particleCount, entries, tags);
}
