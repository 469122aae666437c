// What the Filtering controller's work on one drawn snapshot reads, copied at one moment: the
// factor chain's steps, the status text the depth sort compares, the Periodic filters' cells and
// the BoxCulling grid. Made by FilterCtrl_cls::CopyFrameSettings; read by the depth sort, the
// periodic fold and the box marks, on the GUI thread and in the next frame's preparation, which
// reach it as the drawer's frame of filters (DrawFilterFrame_cls).
#pragma once
#include "DRAW/DrawFilters.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterPeriodic.h"
#include "FILTER/FilterTypes.h"
#include <memory>
#include <vector>
#include <wx/string.h>

class FilterRangeList_cls;

struct FilterFrameCopy_cls : public DrawFilterFrame_cls {
    // One valid filter of the chain, in list order: a Filtering list when list is set, else a
    // Boolean pass.
    struct Step {
        FilterBoolean_cls::Pass boolean;
        std::shared_ptr<const FilterRangeList_cls> list;
        unsigned filteringType = 0;
        bool byId = false;
    };
    // One valid Periodic filter with a periodic box: its cell, and whether the cell spans space.
    struct Fold {
        PeriodicFold::Cell_cls cell;
        bool usable = false;
    };
    // Any filter in the list, valid or not: an empty list resets the weights of an order.
    bool hasFilters = false;
    std::vector<Step> steps;
    wxString status;
    std::vector<Fold> folds;
    // The first valid BoxCulling filter and its grid, when its cell can be cut.
    bool boxCulling = false;
    BoxCullingMath::Grid_cls boxGrid;

    // The drawer's view of the copy (FilterCtrlFrame.cpp).
    int RunChainOn(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids, int particleCount,
                   int entries) const override;
    const wxString& GetChainStatus() const override { return status; }
    bool KeepsAll() const override { return !hasFilters; }
    void FoldAndMark(SnapData_cls* snapshot) const override;
};
