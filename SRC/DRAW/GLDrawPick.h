// The drawn particles under GL selection names, for the views' pick pass: each kept particle of
// the current draw order is one point named by its particle index. Kept apart from the drawing
// paths, so a pick draws positions only, whatever the draw type.
#pragma once

class SnapData_cls;
class ArrayAndIndex_cls;

class GLDrawPick_cls {
public:
    // The snapshot and draw order of the last drawing; returns the number of named points.
    static int DrawParticleNames();
    // entries of order (particle indexes into snap); indexes outside the snapshot are skipped.
    static int DrawParticleNames(const SnapData_cls* snap, const ArrayAndIndex_cls* order, int entries);
};
