// What a view drew, two records per view (current and previous): the drawing pose and the
// cameras the depth sort takes inside the data box at this frame's time and at the next step's.
// The views fill it; the particle drawer's next-frame preparation sorts with its next camera.
#pragma once
#include "VIEW/PositionAndDirection.h"

struct StructDrawInfo {
    bool mbForceNewDraw = false;
    PositionAndDirection_cls mCCamera;
    PositionAndDirection_cls mCRelativeCamera;
    PositionAndDirection_cls mCRelativeNextCamera;
    void ForceNewDraw() { mbForceNewDraw = true; }
    int GetDifference(const StructDrawInfo& other) const
    {
        if (mbForceNewDraw)
            return 999;
        if (other.mbForceNewDraw)
            return 998;
        return mCCamera == other.mCCamera ? 0 : 1;
    }
    bool operator==(const StructDrawInfo& o) const
    {
        return !mbForceNewDraw && !o.mbForceNewDraw && mCCamera == o.mCCamera;
    }
};
