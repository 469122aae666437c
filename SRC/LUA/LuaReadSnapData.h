// Read-only script functions over the drawn snapshot and the tagged poses of the camera, its
// path, the anchor, its path, lights and objects: a main set for the frame being drawn and a
// sub-thread set for the frame being prepared. Base of filters, parameter groups and classifiers.
#pragma once
#include "LUA/LuaBase.h"
#include "LUA/LuaOptimize.h"
#include <atomic>
#include <functional>
#include <vector>
#include <wx/string.h>

class SnapRecords_cls;

// A pose as the scripts see it: position, the view, up and right vectors, and yaw, pitch and
// roll in degrees: a copy of a view pose (PositionAndDirection_cls of the views), which the views
// hand over when they fill the lists; kept apart so the scripts need no view code.
class LuaPose_cls {
public:
    float mPosition[3] = {0, 0, 0};
    float mDirection[3] = {0, 0, -1};
    float mTop[3] = {0, 1, 0};
    float mRight[3] = {1, 0, 0};
    float mYPR[3] = {0, 0, 0};
};

class LuaReadSnapData_cls : public LuaBase_cls, public LuaOptimize_cls {
public:
    // Main, sub-thread and worker slot states of one object share one memory cap.
    LuaReadSnapData_cls() { SetSlotMemoryGroup(GetMemoryGroup()); }

    // ---- Class-wide hooks and links: the analysis results filled by Main_cls::LinkStatics and
    // emptied by Main_cls::LinkedDelete; the drawn snapshot set by the particle drawer.
    // The six values of the World controller's Analytics filter (six zeros without a World controller).
    static std::function<std::vector<float>()> msfnAnalysisResult;
    // The drawn snapshots themselves (SnapData_cls), seen as their records.
    static std::atomic<SnapRecords_cls*> mspCSnapShotLink;
    static std::atomic<SnapRecords_cls*> mspCSnapShotLinkSubThread;

    static std::vector<LuaPose_cls> msVCPositionLink;
    static std::vector<wxString> msVstrPositionTag;
    static std::vector<LuaPose_cls> msVCPositionLinkSub;
    static std::vector<wxString> msVstrPositionTagSub;

    static void SetSnapshotLink(SnapRecords_cls* snapshot);
    static void SetSnapshotLinkSubThread(SnapRecords_cls* snapshot);
    static void ClearPositionLink();
    static void ClearPositionLinkSub();
    static void SetPositionLink(LuaPose_cls pose, const wxString& tag);
    static void SetPositionLinkSub(LuaPose_cls pose, const wxString& tag);
    // The whole sub-thread set at once, so that a script on another thread never sees it half made.
    static void ReplacePositionLinkSub(std::vector<LuaPose_cls> poses, std::vector<wxString> tags);

    // Append the functions of the main / sub-thread set that the text names, in table order.
    static void AppendLibTable(std::vector<luaL_Reg>& list, const wxString& script);
    static void AppendLibTableSub(std::vector<luaL_Reg>& list, const wxString& script);

    // Open the object's main / sub-thread state with the functions the chunk names (and
    // "GetTableValue" when named), then run the chunk.
    void OpenLuaBase(const wxString& chunk);
    void OpenLuaBaseSubThread(const wxString& chunk);
};
