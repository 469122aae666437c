// The filter controller's per-frame operations: bringing filters to the time, the Lua states
// around drawing, the copy of a frame's settings, the particle factor chain with the compaction of
// the draw order, the status text the depth sort compares, the periodic wrap and the gizmos under
// their pick names.
#include "FILTER/FilterCtrl.h"
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterFrameCopy.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

void FilterCtrl_cls::UpdateInterpolatedValue(double time)
{
    // Every paint poses the filters here on the GUI thread, without the list lock: the next
    // frame's preparation reads the poses from a copy (CopyFrameSettings) made before it starts.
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
// The chain runs block by block: each part of a team walks its share of the draw order in
// blocks small enough for their factors to stay in the cache, folds every filter into a block's
// factors and compacts the block at once, in place, behind the part's earlier blocks. The parts'
// kept runs are then closed up through a scratch order. The buffers are kept per thread so that
// a frame allocates nothing.
constexpr int kBlock = 4096;
constexpr int kMinPart = 100000;  // smaller parts cost more to hand out than they save
thread_local std::vector<ArrayAndIndex_cls> tlvScratch;

// Compacts order[0 .. n-1] by the factors to `out` (which may be order itself); the kept count.
inline int CompactInto(ArrayAndIndex_cls* out, const ArrayAndIndex_cls* order, const float* factors, int n)
{
    // Every entry is written and the write index moves on only for a kept one: no branch for the
    // random pattern of kept entries to mispredict. Writing at k <= i never overtakes the reads.
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const float f = factors[i];
        // Zero, negative and NaN factors drop the entry (the comparison is false for NaN).
        const bool keep = f > 0.0f;
        const float w = keep ? f * 4096.0f : 0.0f;
        const int index = order[i].index;
        const float key = order[i].key;
        out[k].index = index;
        out[k].key = key;
        out[k].weight = static_cast<uint16_t>(static_cast<int>(w) & 0xFFFF);
        k += keep;
    }
    return k;
}

// Closes up the parts' kept runs: run t sits at first[t] and goes to the sum of the runs before it.
int CloseUpRuns(ArrayAndIndex_cls* order, const std::vector<int>& first, const std::vector<int>& kept)
{
    const int parts = static_cast<int>(kept.size());
    std::vector<int> at(parts + 1, 0);
    for (int t = 0; t < parts; ++t)
        at[t + 1] = at[t] + kept[t];
    const int total = at[parts];
    // Runs up to the first gap are in place already.
    int moved = 0;
    while (moved < parts && at[moved] == first[moved])
        ++moved;
    if (moved == parts)
        return total;
    const int base = at[moved];
    if (tlvScratch.size() < static_cast<size_t>(total - base))
        tlvScratch.resize(static_cast<size_t>(total - base));
    ArrayAndIndex_cls* scratch = tlvScratch.data();
    WorkerPool_cls::RunTeam(parts - moved, [&](int i) {
        const int t = moved + i;
        std::copy(order + first[t], order + first[t] + kept[t], scratch + (at[t] - base));
    });
    const int span = total - base, pieces = parts - moved;
    WorkerPool_cls::RunTeam(pieces, [&](int i) {
        const int a = static_cast<int>(static_cast<int64_t>(span) * i / pieces);
        const int b = static_cast<int>(static_cast<int64_t>(span) * (i + 1) / pieces);
        std::copy(scratch + a, scratch + b, order + base + a);
    });
    return total;
}
}  // namespace

int FilterCtrl_cls::CompactByFactors(ArrayAndIndex_cls* order, const float* factors, int entries)
{
    return CompactInto(order, order, factors, entries);
}

FilterFrameCopy_cls FilterCtrl_cls::CopyFrameSettings(double time)
{
    FilterFrameCopy_cls copy;
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    copy.hasFilters = !mvpCFilters.empty();
    bool boxSeen = false;
    for (FilterBase_cls* f : mvpCFilters) {
        if (!f->IsValid())
            continue;
        switch (f->GetType()) {
        case 0: {
            FilterFrameCopy_cls::Step s;
            if (static_cast<FilterBoolean_cls*>(f)->PreparePass(s.boolean, time))
                copy.steps.push_back(std::move(s));
            break;
        }
        case 6: {
            auto* filtering = static_cast<FilterFiltering_cls*>(f);
            FilterFrameCopy_cls::Step s;
            s.list = filtering->MakeFilterList();
            s.filteringType = filtering->GetPCData()->mCFilteringType.mValue;
            s.byId = filtering->GetPCData()->mCIndexType.mValue != 0;
            if (s.list)
                copy.steps.push_back(std::move(s));
            break;
        }
        case 10: {
            FilterFrameCopy_cls::Fold fold;
            if (static_cast<FilterPeriodic_cls*>(f)->GetCell(fold.cell, fold.usable))
                copy.folds.push_back(fold);
            break;
        }
        case 11:
            // The first valid one marks, or none when its cell cannot be cut.
            if (!boxSeen)
                copy.boxCulling = static_cast<FilterBoxCulling_cls*>(f)->GetGrid(copy.boxGrid);
            boxSeen = true;
            break;
        default:
            break;
        }
    }
    copy.status = StatusBoolean(time);
    return copy;
}

std::unique_ptr<DrawFilterFrame_cls> FilterCtrl_cls::CopyDrawFilterFrame(double time)
{
    return std::make_unique<FilterFrameCopy_cls>(CopyFrameSettings(time));
}

int FilterFrameCopy_cls::RunChainOn(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                                    int particleCount, int entries) const
{
    return FilterCtrl_cls::RunChain(*this, order, positions, ids, particleCount, entries);
}

void FilterFrameCopy_cls::FoldAndMark(SnapData_cls* snapshot) const
{
    FoldSnapshotPeriodic(*this, snapshot);
    MarkSnapshotBoxCulling(*this, snapshot);
}

const std::vector<uint8_t>* FilterCtrl_cls::GetBoxCullingValidity(const SnapData_cls* snapshot) const
{
    // Marks for other box counts (or none) would index the wrong boxes: then nothing is culled.
    auto* f = static_cast<FilterBoxCulling_cls*>(GetPCBoxCulling());
    if (!f || !f->IsCullingReady(snapshot))
        return nullptr;
    return &f->GetValidityList();
}

int FilterCtrl_cls::CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                                 int particleCount, int entries, double time)
{
    if (!order || entries <= 0)
        return entries;
    return RunChain(CopyFrameSettings(time), order, positions, ids, particleCount, entries);
}

int FilterCtrl_cls::RunChain(const FilterFrameCopy_cls& filters, ArrayAndIndex_cls* order,
                             const float (*positions)[3], const int32_t* ids, int particleCount, int entries)
{
    if (!order || entries <= 0)
        return entries;
    if (!filters.hasFilters) {
        // The order may keep the weights of a chain that has since lost its last filter.
        for (int i = 0; i < entries; ++i)
            order[i].weight = 4096;
        return entries;
    }
    const std::vector<FilterFrameCopy_cls::Step>& steps = filters.steps;
    const int parts = std::max(1, std::min({WorkerPool_cls::TeamWidth(), 16, entries / kMinPart}));
    std::vector<int> first(parts + 1), kept(parts, 0);
    for (int t = 0; t <= parts; ++t)
        first[t] = static_cast<int>(static_cast<int64_t>(entries) * t / parts);
    WorkerPool_cls::RunTeam(parts, [&](int t) {
        float factors[kBlock];
        int k = first[t];
        for (int s = first[t]; s < first[t + 1]; s += kBlock) {
            const int n = std::min(kBlock, first[t + 1] - s);
            std::fill(factors, factors + n, 1.0f);
            for (const FilterFrameCopy_cls::Step& step : steps) {
                if (step.list)
                    FilterFiltering_cls::ApplyList(*step.list, step.filteringType, step.byId, order + s, ids,
                                                   particleCount, n, factors);
                else
                    FilterBoolean_cls::RunPass(step.boolean, order + s, positions, n, factors);
            }
            // The block's kept entries follow the part's earlier ones: never ahead of the reads.
            k += CompactInto(order + k, order + s, factors, n);
        }
        kept[t] = k - first[t];
    });
    first.pop_back();
    return CloseUpRuns(order, first, kept);
}

wxString FilterCtrl_cls::GetStrFilterStatusBoolean(double time) const
{
    std::shared_lock<std::shared_mutex> lock(mCListMutex);
    return StatusBoolean(time);
}

wxString FilterCtrl_cls::StatusBoolean(double time) const
{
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
            // The data box's cube: only while it places the data and its group is shown.
            if (d->IsValid() && d->IsVisible())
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
                static_cast<FilterObject_cls*>(f)->GLDraw();  // its own form and size, hidden with its eye
            glPopMatrix();
            break;
        }
        default:
            break;  // no gizmo, but the name is still pushed and popped
        }
        glPopName();
    }
}
