// What a view drew, two records per view (current and previous): the drawing pose and the
// cameras the depth sort takes inside the data box at this frame's time and at the next step's.
// The views fill it; the particle drawer's next-frame preparation sorts with its next camera.
#pragma once
#include "DRAW/DrawCameras.h"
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
    // The two relative cameras as the particle drawer takes them.
    DrawCameras_cls GetDrawCameras() const
    {
        DrawCameras_cls c;
        for (int i = 0; i < 3; ++i) {
            c.position[i] = mCRelativeCamera.mCPosition.mPos[i];
            c.view[i] = mCRelativeCamera.mCDirection.mView[i];
            c.up[i] = mCRelativeCamera.mCDirection.mUp[i];
            c.nextPosition[i] = mCRelativeNextCamera.mCPosition.mPos[i];
            c.nextView[i] = mCRelativeNextCamera.mCDirection.mView[i];
        }
        return c;
    }
    bool operator==(const StructDrawInfo& o) const
    {
        return !mbForceNewDraw && !o.mbForceNewDraw && mCCamera == o.mCCamera;
    }
};
