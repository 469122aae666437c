// The BoxCulling filter: the periodic cell cut into sub-boxes, every particle of a drawn snapshot
// marked with its sub-box, and per drawn copy the list of sub-boxes that may be in the view.
// The snapshot builds mark, the views build the list, the particle drawer skips by it.
#pragma once
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include <cstdint>
#include <vector>

struct FilterFrameCopy_cls;
class SnapData_cls;

namespace BoxCullingMath {
// The sub-box grid: nx, ny, nz boxes over the cell spanned by b[0], b[1], b[2], placed by the pose
// matrix m (column-major, position and rotation) with its inverse mInv.
struct Grid_cls {
    int n[3] = {4, 4, 4};
    float b[3][3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double mInv[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool ortho = true;
};
// False for a cell that does not span space (its marks would divide by zero).
bool IsUsable(const Grid_cls& grid);
// Marks positions [first, end): ix + nx (iy + ny iz) of the sub-box, wrapped periodically so that
// every position, inside the cell or not, gets a box; a position that is not finite gets 0.
void MarkRange(const Grid_cls& grid, const float (*positions)[3], uint16_t* marks, int first, int end);
// The whole array, split over the worker pool by the particle count (each part its own slice).
void MarkAll(const Grid_cls& grid, const float (*positions)[3], uint16_t* marks, int count);
// Every particle of the snapshot, its mark array made when it has none; without room for the
// marks the snapshot keeps none, so nothing is culled.
void MarkSnapshot(const Grid_cls& grid, SnapData_cls* snapshot);
// One byte per sub-box (1: some part may be in the view) under the model-view, projection and
// the margin (a fraction of a sub-box on each side). A box is culled only when all its corners
// lie outside one clipping plane, so nothing visible is ever dropped.
void MakeValidity(const Grid_cls& grid, float margin, const double* modelView, const double* projection,
                  std::vector<uint8_t>& list);
}  // namespace BoxCullingMath

class FilterBoxCulling_cls : public FilterBase_cls {
public:
    FilterBoxCulling_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterBoxCullingData_cls* GetPCData() override { return static_cast<FilterBoxCullingData_cls*>(mpCData); }

    // Marks every particle of the snapshot (after its positions are final); an invalid filter or
    // an unusable cell leaves the snapshot without marks, so nothing is culled.
    void MarkSnapshot(SnapData_cls* snapshot);
    // The list for the current GL matrices (the data box and the copy's shift included).
    void MakeValidityList();
    const std::vector<uint8_t>& GetValidityList() const { return mvValidity; }
    // The grid of the current settings and pose; false when the cell cannot be cut.
    bool GetGrid(BoxCullingMath::Grid_cls& grid);
    // The list applies to the snapshot: marks made for the current box total and a list that long.
    bool IsCullingReady(const SnapData_cls* snapshot) const;
    // Gizmo: the outline of the periodic cell in the filter's pose.
    void GLDraw();
    // The matrices and viewport the last list was made under (for the views' log and tests).
    double mdLastModelView[16] = {};
    double mdLastProjection[16] = {};
    int miLastViewport[4] = {0, 0, 0, 0};
    int miListBuilds = 0;

private:
    std::vector<uint8_t> mvValidity;
};

// After a drawn snapshot is built (and folded): the grid of the Filtering controller's first valid
// BoxCulling filter, copied for the frame, marks it.
void MarkSnapshotBoxCulling(const FilterFrameCopy_cls& filters, SnapData_cls* snapshot);
