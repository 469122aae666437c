// The Filtering controller as the particle drawer sees it, in two parts: the controller (its
// change check, its soft-border question and its BoxCulling boxes) and the copy of its filters
// it makes for one drawn frame (the factor chain over a draw order, the Periodic fold and the
// box marks of a snapshot). The filter controller and its per-frame copy implement them; the
// drawer, the depth sort and the next frame's preparation call them once per frame or per
// drawn copy, never per particle: the loops over the particles run inside the filters.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include <wx/string.h>

class ArrayAndIndex_cls;
class SnapData_cls;

// The filters of one frame, copied at one moment: the next frame's preparation uses it on its
// own thread while the panels go on changing the filters.
class DrawFilterFrame_cls {
public:
    virtual ~DrawFilterFrame_cls() = default;
    // The factor chain over the first entries of the draw order (ids may be null); the kept ones
    // are compacted to the front. Returns the kept count.
    virtual int RunChainOn(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                           int particleCount, int entries) const = 0;
    // Equal texts mean equal chains: the depth sort keeps its order while the text stays.
    virtual const wxString& GetChainStatus() const = 0;
    // True when the chain keeps every entry at full weight whatever the particles (no filter).
    virtual bool KeepsAll() const { return false; }
    // The Periodic filters fold the snapshot's positions into their cells, then the BoxCulling
    // filter marks each particle's box.
    virtual void FoldAndMark(SnapData_cls* snapshot) const = 0;
};

class DrawFilterSource_cls {
public:
    virtual ~DrawFilterSource_cls() = default;
    virtual bool IsDifferenceExist() const = 0;
    virtual void Memorize() = 0;
    virtual void UpdateInterpolatedValue(double time) = 0;
    // Whether the filters weight particles one by one (a soft Boolean border).
    virtual bool IsBooleanChangeConstantColor() const = 0;
    // The frame's filters at the time, as they are now.
    virtual std::unique_ptr<DrawFilterFrame_cls> CopyDrawFilterFrame(double time) = 0;
    // The first valid BoxCulling filter's visibility per box (0 hidden) when its marks fit the
    // snapshot; null when nothing is to be culled.
    virtual const std::vector<uint8_t>* GetBoxCullingValidity(const SnapData_cls* snapshot) const = 0;
};
