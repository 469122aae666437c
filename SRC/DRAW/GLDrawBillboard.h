// The shared state of the particle drawers: the drawn snapshot and its draw orders (class-wide),
// the camera state of the drawer being painted, and the point buffer cache. Base of the sphere
// drawer and of GLDrawData_cls, the drawer each data sequence owns.
#pragma once
#include "DRAW/ZSort.h"
#include <cstdint>

class SnapData_cls;
class DrawFilterSource_cls;
class FilterCtrl_cls;
class TimeCtrl_cls;

// Buffer objects holding the points of a whole snapshot, one set per ensemble sample, replayed
// while the snapshot stays the same.
class GLDrawPointVBO_cls {
public:
    static constexpr int MAX_SETS = 256;
    GLDrawPointVBO_cls();
    ~GLDrawPointVBO_cls();
    GLDrawPointVBO_cls(const GLDrawPointVBO_cls&) = delete;
    GLDrawPointVBO_cls& operator=(const GLDrawPointVBO_cls&) = delete;

    void Clear();
    void GenBuffers(int n);
    bool IsTimeStampDifferent(uint64_t stamp) const { return !mbHasStamp || stamp != mTimeStamp; }
    void SetTimeStamp(uint64_t stamp)
    {
        mTimeStamp = stamp;
        mbHasStamp = true;
    }

    unsigned muPosition[MAX_SETS];
    unsigned muColor[MAX_SETS];
    unsigned muSize[MAX_SETS];
    unsigned muElement = 0;
    uint64_t mTimeStamp = 0;
    bool mbHasStamp = false;
    int miBufferSetNum = -1;
    int miLastParticleNum = -1;
    // What the size and element buffers hold, so a rebuild rewrites them only when that changes
    // (the size buffer holds one value; the element buffer 0 ... length - 1).
    float mfSizeFilled[MAX_SETS];
    int miSizeFilledLength[MAX_SETS];
    int miElementFilledLength = -1;
};

class GLDrawBillboard_cls {
public:
    // Quads per block of the billboard arrays.
    static constexpr int QUAD_BLOCK = 1600;

    GLDrawBillboard_cls() = default;
    ~GLDrawBillboard_cls() = default;
    GLDrawBillboard_cls(const GLDrawBillboard_cls&) = delete;
    GLDrawBillboard_cls& operator=(const GLDrawBillboard_cls&) = delete;

    // The snapshot being drawn and its current and prepared draw orders (each order carries its
    // capacity, so a swap exchanges both together).
    static SnapData_cls* mspCSnapShot;
    // The drawn snapshot for readers outside the paint (exporters, filters, dialogs, picks): null
    // while the block arrays it was built from are released or read again and no paint has
    // built it anew.
    static SnapData_cls* GetShownSnapShot();
    static ZSortOrder_cls* mspIndexAndZ;
    static ZSortOrder_cls* mspIndexAndZPrepare;
    static int msDownsizedAtFBO0;
    static float msDataBoxScaleInvMatrix[16];
    static bool msbDataBoxScaleInvNecessary;
    // The shared 1600-quad index and texture-coordinate arrays, and the per-block arrays of the
    // multi-quad billboard path.
    static int* mspIndices;
    static float* msTexCoordArray;
    static int* mspIndicesForMulti;
    static float* mspTexBasicCoord;
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The filtering controller (Boolean filters of the draw order), through the drawer's view of
    // it, and the world controller (the data-box scale).
    static DrawFilterSource_cls* mspCFilterCtrlFilteringLink;
    static FilterCtrl_cls* mspCFilterCtrlWorldLink;
    // The scene clock (ensemble samples).
    static TimeCtrl_cls* mspCTimeCtrlLink;
    // Progress and abort of the long drawing loops, installed by the main object (the status bar
    // and the abort button sit above the drawers): (index, count) at a loop's progress point,
    // true stops the loop; (-1, 0) only asks whether the paint was aborted; (-2, 0) a paint begins
    // and clears the abort, true when a forced abort was pending.
    static bool (*msfnDrawProgress)(int index, int count);
    // The share of the paint the next loops cover: the part-th of parts (a copy of the data).
    static void (*msfnDrawFactor)(int part, int parts);

    float mfCameraPos[3] = {0, 0, 0};
    float mfCameraDir[3] = {0, 0, -1};
    float mfCameraBaseForward[3] = {0, 0, -1};
    float mfCameraBaseUp[3] = {0, 1, 0};
    float mfCameraPosTranslated[3] = {0, 0, 0};
    int miIDPointSize = -1;
    int miIDSubIndex = -1;
    int miIDTangent = -1;

    GLDrawPointVBO_cls mCPointVBO;
};
