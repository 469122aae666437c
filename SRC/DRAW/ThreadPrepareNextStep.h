// The next-frame preparation: while one frame is shown, builds the drawer's spare snapshot and
// spare depth order for the next frame on a pool thread. Started and consumed by GLDrawData_cls.
#pragma once
#include "DRAW/DrawFilters.h"
#include <atomic>
#include <memory>
#include <vector>
#include <wx/string.h>

class GLDrawData_cls;
class PDataBlock_cls;
class GLAttribute_cls;
class ObjectGlyph_cls;

class ThreadPrepareNextStep_cls {
public:
    ThreadPrepareNextStep_cls() = default;
    ThreadPrepareNextStep_cls(const ThreadPrepareNextStep_cls&) = delete;
    ThreadPrepareNextStep_cls& operator=(const ThreadPrepareNextStep_cls&) = delete;

    // Copies everything the build needs, the Filtering controller's settings at the frame's time
    // included; the thread reads nothing the GUI thread may change but the drawer's spare objects,
    // which the GUI thread leaves alone until finish is set. Called on the GUI thread.
    void SetParameters(std::atomic<bool>* finish, GLDrawData_cls* drawer, const float* cameraPos,
                       const float* cameraDir, PDataBlock_cls* block, GLAttribute_cls** attrs, double offset,
                       double normalisedTime, int downSizing, int frame, int keyMode, int downsizeType);
    // Starts the build on a pool thread (failure to create one ends the program).
    void Run();
    void Entry();
    void MakeSnapshotData();
    void MakeZSortData();
    // Pseudo Object atlases: each particle's cell from its type's object script, run in the
    // object's worker-thread state (opened and closed around the loop).
    void MarkAtlasCells();

private:
    std::atomic<bool>* mpbFinish = nullptr;
    GLDrawData_cls* mpCDrawer = nullptr;
    PDataBlock_cls* mpCBlock = nullptr;
    std::vector<PDataBlock_cls*> mvReadBlocks;  // marked as read by this worker (a release waits)
    GLAttribute_cls* mpCAttrs[4] = {nullptr, nullptr, nullptr, nullptr};
    double mdOffset = 0;
    double mdNormalisedTime = 0;
    int miDownSizing = 1;
    int miFrame = 0;
    bool mbMakeZSort = true;
    float mfCameraPos[3] = {0, 0, 0};
    float mfCameraDir[3] = {0, 0, -1};
    int miKeyMode = 1;
    int miDownsizeType = 0;
    int miSortAlgorithm = 0;  // "Z-Sort Algorithm" as it was when the job was made
    // The chain, folds and box marks of the next frame, as the panels and the paint had set them
    // when the job was made (null without a Filtering controller).
    std::unique_ptr<DrawFilterFrame_cls> mpCFilters;
    // Copied at the start: the type, its object (by place and identity), the grid and the script.
    struct AtlasJob {
        int type;
        int objectIndex;
        const ObjectGlyph_cls* object;
        int grid;
        wxString script;
    };
    std::vector<AtlasJob> mvAtlasJobs;
};
