// A placed scene object: keyed Translate, Rotation and Scale groups under a root folder, a
// parent found by label, and the poses the views, lights and filters read each frame.
// The camera, the anchor, the lights and the filters' settings objects build on it.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "POVRAY/PovSerialize.h"
#include "VIEW/PositionAndDirection.h"
#include <vector>
#include <wx/string.h>

class Main_cls;
class ParamGroup_cls;
class SceneObj_cls;

// The objects a parent walk has passed. Held inline (no allocation in a frame's update); a chain
// deeper than its capacity is cut like a loop.
class SceneObjVisited_cls {
public:
    static constexpr int kCapacity = 32;
    bool empty() const { return mCount == 0; }
    int size() const { return mCount; }
    bool Contains(const SceneObj_cls* object) const;
    bool push_back(SceneObj_cls* object);

private:
    SceneObj_cls* mItems[kCapacity] = {};
    int mCount = 0;
};

class SceneObj_cls : public PovSerialize_cls {
public:
    bool selected = false;
    bool referenceLoop = false;
    int pickId = -1;
    // The filter type of a filter's settings object; -1 for the camera, the anchor and lights.
    // Only these and Object filters (2) take parents from the time line's header menu.
    int filterType = -1;
    ParamGroup_cls* translateGroup = nullptr;
    ParamGroup_cls* rotationGroup = nullptr;  // x roll, y pitch, z yaw, in degrees
    ParamGroup_cls* scaleGroup = nullptr;
    ParamGroup_cls* rootGroup = nullptr;
    ConfItemList_cls confList;
    ConfItemUINT_cls targetMode;  // 0 own rotation, 1 aimed at the origin (lights: 2 the anchor)
    ConfItemSTR_cls parentObjectName;
    ConfItemBOOL_cls useParentScale;
    PositionAndDirection_cls currentPose;
    PositionAndDirection_cls sparePose;
    PositionAndDirection_cls nextPose;

    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The main object, and its look-up of an object by its root group's label (parents).
    static Main_cls* mspCMainLink;
    using FindByLabelFn = SceneObj_cls* (*)(const wxString& label);
    static FindByLabelFn msfnGetSceneObjFromGroupLabel;

    SceneObj_cls(wxString name, bool addToRoot, bool makeGroups);
    virtual ~SceneObj_cls();
    SceneObj_cls(const SceneObj_cls&) = delete;
    SceneObj_cls& operator=(const SceneObj_cls&) = delete;

    // Current values edited in a panel become keys at the current time.
    virtual void AssignSceneObjParam();
    // Brings the values the panels show (every group's current values) to time t (-1: now).
    void UpdateCurrentValues(double t);
    // The pose at time t (normalised scene time, -1 the current one), following the parent's
    // position and scale. False, pose untouched, when this object is already in visited.
    virtual bool UpdateCurrentObj(double t, int index, SceneObjVisited_cls visited);
    // The pose at t from the object's own groups (no parent), into nextPose.
    virtual bool UpdateNextObj(double t, int index, SceneObjVisited_cls visited);

    void SetInitValueTrans(double x, double y, double z);
    void SetInitValueRot(double x, double y, double z);
    void SetInitValueScale(double x, double y, double z);
    // Undoable copy of another object's parent, target mode and groups.
    void CopyFromP_SceneObj(SceneObj_cls* source);
    ParamGroup_cls* GetPCParamGroupFromTag(const wxString& tag) const;
    bool IsVisible() const;
    bool IsSelected() const { return selected; }
    void Select(bool on);
    // The root group's label, by which parents are named.
    const wxString& GetLabel() const;
    // The parent by label; null for none, an unknown label or the object itself.
    SceneObj_cls* GetPCParent() const;
    void CheckReferenceLoop(bool recursive, SceneObj_cls* origin);
    void Targetting();

    // Group values at t; the Lua expression, when the group has one, gets index.
    static void EvalGroup3(ParamGroup_cls* group, double t, double tolerance, int index, double* out);
    // The direction an object with rotation (roll, pitch, yaw) in degrees has.
    static Direction_cls DirectionFromRotation(const double* rotation);

    // OpenGL.
    void GLSetMatrix();
    void GLSetMatrixInverse();
    void GetGLMatrixScaleInvd(double* out16) const;
    void GLDrawPath();
    static void GLVertexPolarCoord(float r, float elevation, float azimuth);
    void GLDrawWireframe(int type, float size);

    // Points and vectors between the world and this object's frame at t.
    void CalcRelativeVector(float* v, double t, int order, int index);
    void CalcRelativePosition(float* p, double t, ParamGroup_cls* anchor, int order, int index);
    void CalcGlobalVector(float* v, double t, int order, int index);
    void CalcGlobalPosition(float* p, double t, ParamGroup_cls* anchor, int order, int index);
    // Unit vector from what the object faces back towards the object.
    std::vector<double> GetVDirectionVector(double t, int index) const;
    void GetVDirectionVector(double t, int index, double* out) const;

    // POV-Ray placement at t (SceneObjPov.cpp): scale, the rotations of the order code (0 ... 5,
    // first applied first; others none) around the pivot when one is given, translate, then
    // the parent's scale and translate. A parent chain that comes back is cut.
    void GetStrPovModelView(wxString& out, double t, const std::vector<double>& pivot, int order, int index);
    // currentPose as one POV-Ray matrix statement (view, up x view, up, position).
    void GetStrPovModelViewMatrix(wxString& out) const;

private:
    void AppendPovModelView(wxString& out, double t, const std::vector<double>& pivot, int order, int index,
                            SceneObjVisited_cls visited);
    void ComputePose(double t, int index, const PositionAndDirection_cls* parent, PositionAndDirection_cls& out);
};
