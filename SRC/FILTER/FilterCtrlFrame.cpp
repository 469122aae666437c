// The filter controller's per-frame operations: bringing filters to the time, the Lua states
// around drawing, the particle factor chain with the compaction of the draw order, the status
// text the depth sort compares, the periodic wrap and the gizmos under their pick names.
#include "FILTER/FilterCtrl.h"
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

void FilterCtrl_cls::UpdateInterpolatedValue(double time)
{
    for (FilterBase_cls* f : mvpCFilters)
        f->GetPCData()->UpdateCurrentObj(time, 0, SceneObjVisited_cls());
}

void FilterCtrl_cls::OpenLua()
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 7)
            static_cast<FilterCopy_cls*>(f)->OpenLua();
        else if (f->GetType() == 2)
            static_cast<FilterObject_cls*>(f)->OpenLua();
}

void FilterCtrl_cls::CloseLua()
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 7)
            static_cast<FilterCopy_cls*>(f)->CloseLua();
        else if (f->GetType() == 2)
            static_cast<FilterObject_cls*>(f)->CloseLua();
}

namespace {
// Large orders are compacted by a team: each part counts its kept entries, writes them at its
// offset into a scratch order, and the scratch is copied back. The buffers are kept per thread
// so that a frame allocates nothing.
thread_local std::vector<float> tlvFactors;
thread_local std::vector<ArrayAndIndex_cls> tlvScratch;
constexpr int kParallelCompaction = 1000000;

int CompactParallel(ArrayAndIndex_cls* order, const float* factors, int entries)
{
    const int parts = std::max(2, std::min({WorkerPool_cls::TeamWidth(), 16, entries / 250000}));
    std::vector<int> first(parts + 1), kept(parts + 1, 0);
    for (int t = 0; t <= parts; ++t)
        first[t] = static_cast<int>(static_cast<int64_t>(entries) * t / parts);
    WorkerPool_cls::RunTeam(parts, [&](int t) {
        int n = 0;
        for (int i = first[t]; i < first[t + 1]; ++i)
            n += factors[i] > 0.0f;
        kept[t + 1] = n;
    });
    for (int t = 0; t < parts; ++t)
        kept[t + 1] += kept[t];
    const int total = kept[parts];
    if (tlvScratch.size() < static_cast<size_t>(total))
        tlvScratch.resize(total);
    ArrayAndIndex_cls* out = tlvScratch.data();
    WorkerPool_cls::RunTeam(parts, [&](int t) {
        int k = kept[t];
        for (int i = first[t]; i < first[t + 1]; ++i) {
            const float f = factors[i];
            if (!(f > 0.0f))
                continue;
            out[k].index = order[i].index;
            out[k].key = order[i].key;
            out[k].weight = static_cast<uint16_t>(static_cast<int>(f * 4096.0f) & 0xFFFF);
            ++k;
        }
    });
    WorkerPool_cls::RunTeam(parts, [&](int t) {
        const int a = static_cast<int>(static_cast<int64_t>(total) * t / parts);
        const int b = static_cast<int>(static_cast<int64_t>(total) * (t + 1) / parts);
        std::copy(out + a, out + b, order + a);
    });
    return total;
}
}  // namespace

int FilterCtrl_cls::CompactByFactors(ArrayAndIndex_cls* order, const float* factors, int entries)
{
    if (entries > kParallelCompaction)
        return CompactParallel(order, factors, entries);
    int k = 0;
    for (int i = 0; i < entries; ++i) {
        const float f = factors[i];
        // Zero, negative and NaN factors drop the entry (the comparison is false for NaN).
        if (!(f > 0.0f))
            continue;
        order[k].index = order[i].index;
        order[k].key = order[i].key;
        order[k].weight = static_cast<uint16_t>(static_cast<int>(f * 4096.0f) & 0xFFFF);
        ++k;
    }
    return k;
}

int FilterCtrl_cls::CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                                 int particleCount, int entries, double time)
{
    // The next frame's preparation runs this on its worker while the GUI thread may add or remove
    // filters: the list and the settings are read under the shared lock.
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    if (!order || entries <= 0)
        return entries;
    if (mvpCFilters.empty()) {
        // The order may keep the weights of a chain that has since lost its last filter.
        for (int i = 0; i < entries; ++i)
            order[i].weight = 4096;
        return entries;
    }
    std::vector<float>& factors = tlvFactors;
    factors.assign(static_cast<size_t>(entries), 1.0f);
    for (FilterBase_cls* f : mvpCFilters) {
        if (!f->IsValid())
            continue;
        switch (f->GetType()) {
        case 0:
            static_cast<FilterBoolean_cls*>(f)->CheckBoolean(order, positions, entries, factors.data(), time);
            break;
        case 6:
            static_cast<FilterFiltering_cls*>(f)->CheckFiltering(order, positions, ids, particleCount, entries,
                                                                 factors.data());
            break;
        default:
            break;
        }
    }
    return CompactByFactors(order, factors.data(), entries);
}

wxString FilterCtrl_cls::GetStrFilterStatusBoolean(double time) const
{
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    wxString status;
    for (FilterBase_cls* f : mvpCFilters) {
        if (f->GetType() == 6)
            status += static_cast<FilterFiltering_cls*>(f)->GetStrFilterStatus();
        else if (f->GetType() == 0)
            status += static_cast<FilterBoolean_cls*>(f)->GetStrFilterStatus(time);
    }
    return status;
}

bool FilterCtrl_cls::IsBooleanChangeConstantColor() const
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 0 && f->IsValid() &&
            static_cast<FilterBoolean_cls*>(f)->GetPCData()->mCBorderFactor.mValue != 0.0f)
            return true;
    return false;
}

void FilterCtrl_cls::CheckPeriodic(float (*positions)[3], int count)
{
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 10 && f->IsValid())
            static_cast<FilterPeriodic_cls*>(f)->CheckPeriodic(positions, count);
}

int FilterCtrl_cls::GetPickName(int category, int position)
{
    // The first twenty filters of each list keep the names 20 x (category + 1) + position; later
    // ones take names from 80 on, interleaved by category, so that no two filters share a name.
    if (position < 20)
        return 20 * (category + 1) + position;
    return 80 + 3 * (position - 20) + category;
}

bool FilterCtrl_cls::DecodePickName(int name, int& category, int& position)
{
    if (name < 20)
        return false;
    if (name < 80) {
        category = name / 20 - 1;
        position = name % 20;
        return true;
    }
    category = (name - 80) % 3;
    position = 20 + (name - 80) / 3;
    return true;
}

void FilterCtrl_cls::GLDraw(FilterData_cls* dataBox)
{
    for (int i = 0; i < GetCount(); ++i) {
        FilterBase_cls* f = mvpCFilters[i];
        FilterData_cls* d = f->GetPCData();
        if (d->IsSelected())
            glColor4f(0.8f, 0.7f, 0.3f, 1.0f);
        else
            glColor4f(0.3f, 0.8f, 0.3f, 1.0f);
        glPushName(static_cast<GLuint>(GetPickName(miCategory, i)));
        switch (f->GetType()) {
        case 0:
            static_cast<FilterBoolean_cls*>(f)->GLDraw();
            break;
        case 4:
            // The outline of each piece's background rectangle.
            static_cast<FilterText_cls*>(f)->GLDraw();
            break;
        case 1:
            d->GLDrawWireframe(0, 1.0f);
            break;
        case 10:
            static_cast<FilterPeriodic_cls*>(f)->GLDraw();
            break;
        case 11:
            // The sub-box grid lives in data coordinates: it always follows the data box.
            glPushMatrix();
            if (dataBox && dataBox != d)
                dataBox->GLSetMatrix();
            static_cast<FilterBoxCulling_cls*>(f)->GLDraw();
            glPopMatrix();
            break;
        case 2: case 13: {
            glPushMatrix();
            if (dataBox && dataBox != d) {
                auto* box = static_cast<FilterDataBoxData_cls*>(dataBox);
                const bool coord = f->GetType() == 2 ? static_cast<FilterObjectData_cls*>(d)->mCDataBoxCoord.mValue
                                                     : static_cast<FilterLocusData_cls*>(d)->mCDataBoxCoord.mValue;
                if (coord && box->mCDataBoxInfluence.mValue != 0)
                    box->GLSetMatrix();
            }
            if (f->GetType() == 13)
                static_cast<FilterLocus_cls*>(f)->GLDraw();  // the region box, in Region mode only
            else
                d->GLDrawWireframe(0, 1.0f);
            glPopMatrix();
            break;
        }
        default:
            break;  // no gizmo, but the name is still pushed and popped
        }
        glPopName();
    }
}
