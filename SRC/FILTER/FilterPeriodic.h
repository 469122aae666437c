// The Periodic filter's fold: every drawn position is moved by whole boundary vectors into the
// filter's cell. Used by the Periodic filter, the drawer's snapshot builds and the tests.
#pragma once

struct FilterFrameCopy_cls;
class SnapData_cls;

namespace PeriodicFold {
// The cell: three boundary vectors b[i] in the filter's frame, the frame's matrix and its inverse
// (column-major, position and rotation only).
struct Cell_cls {
    double m[16];
    double mInv[16];
    float b[3][3];
    bool ortho = true;
};

// True when the cell spans space: an orthogonal cell with positive lengths, an oblique one with
// a determinant clearly apart from zero, all components finite.
bool IsUsable(const Cell_cls& cell);
// The same test on base vectors alone (the BoxCulling filter's cell uses it too).
bool IsUsableBox(const float b[3][3], bool ortho);
// Folds positions [first, end) in place. Positions already in the cell (and positions that are not
// finite) are left exactly as they are; a folded coordinate lies in [0, L), never L itself.
void FoldRange(const Cell_cls& cell, float (*positions)[3], int first, int end);
// The whole array, split over the worker pool by the particle count.
void FoldAll(const Cell_cls& cell, float (*positions)[3], int count);
// The whole array when the cell is usable; otherwise the positions stay and the user is told once
// (until a usable cell folds again).
void FoldOrReport(const Cell_cls& cell, bool usable, float (*positions)[3], int count);
// A new project (its filters cleared) hears of a degenerate box again.
void ForgetDegenerateReport();
}  // namespace PeriodicFold

// After a drawn snapshot is built: the cells of the Filtering controller's valid Periodic filters,
// copied for the frame, fold its positions in list order (the snapshot first takes its own copy
// of the block's positions).
void FoldSnapshotPeriodic(const FilterFrameCopy_cls& filters, SnapData_cls* snapshot);
