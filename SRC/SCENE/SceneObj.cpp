// A placed scene object: groups, poses with the parent walk, loop check, undoable copy and the
// conversions between the world and the object's frame. The OpenGL side is in SceneObjGL.cpp.
#include "SCENE/SceneObj.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamUndo.h"
#include <algorithm>
#include <cmath>

// Computes where a scene object stands at a given time from its keyed translate, rotation and
// scale groups, and creates, copies and keys those groups. UpdateCurrentObj and UpdateNextObj
// climb the chain of parents first; ComputePose then joins the object's own values with the
// parent's pose into currentPose or nextPose. The Calc methods convert single points and vectors
// straight from the groups and take no account of a parent. Parents are held by label and looked
// up through msfnGetSceneObjFromGroupLabel, so until that is set no object has a parent.
Main_cls* SceneObj_cls::mspCMainLink = nullptr;
SceneObj_cls::FindByLabelFn SceneObj_cls::msfnGetSceneObjFromGroupLabel = nullptr;

namespace {
const wxString kXYZ[3] = {"x", "y", "z"};
// Degrees to radians with the program's own pi, as stored paths expect.
constexpr double kDegToRad = 0.017453277777777776;

// Elementary right-handed rotations about the world axes, rounded to single precision.
void RotX(float* v, double a)
{
    // Both results are computed before either is stored, since each needs the old y and z. A
    // quarter turn takes (0, 1, 0) to (0, 0, 1).
    const double c = std::cos(a), s = std::sin(a);
    const float y = static_cast<float>(c * v[1] - s * v[2]), z = static_cast<float>(s * v[1] + c * v[2]);
    v[1] = y;
    v[2] = z;
}

void RotY(float* v, double a)
{
    // A positive angle carries z towards x, so the minus sign sits in the z line here: a quarter
    // turn takes (0, 0, 1) to (1, 0, 0).
    const double c = std::cos(a), s = std::sin(a);
    const float x = static_cast<float>(c * v[0] + s * v[2]), z = static_cast<float>(-s * v[0] + c * v[2]);
    v[0] = x;
    v[2] = z;
}

void RotZ(float* v, double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const float x = static_cast<float>(c * v[0] - s * v[1]), y = static_cast<float>(s * v[0] + c * v[1]);
    v[0] = x;
    v[1] = y;
}

// The inverse of the rotation of an order code: the rotation applied last is undone first.
void InverseRotation(float* v, const double* r, int order)
{
    const double x = -r[0] * kDegToRad, y = -r[1] * kDegToRad, z = -r[2] * kDegToRad;
    // Case 0 undoes CalcGlobalVector, which turns about X, then Y, then Z; case 5 undoes Z, then
    // Y, then X. The six cases cover every order of the three axes, and any other code leaves the
    // vector as it was.
    switch (order) {
    case 0: RotZ(v, z); RotY(v, y); RotX(v, x); break;
    case 1: RotY(v, y); RotZ(v, z); RotX(v, x); break;
    case 2: RotX(v, x); RotZ(v, z); RotY(v, y); break;
    case 3: RotZ(v, z); RotX(v, x); RotY(v, y); break;
    case 4: RotY(v, y); RotX(v, x); RotZ(v, z); break;
    case 5: RotX(v, x); RotY(v, y); RotZ(v, z); break;
    default: break;
    }
}

// What the parameter area reads and sets of an object (its headers on the time line).
ParamObjectFields_cls FieldsForParamArea(SceneObj_cls* object)
{
    // Most fields are addresses of the object's own members, so the receiver reads and changes the
    // live object and must not use them after the object is gone.
    ParamObjectFields_cls fields;
    fields.selected = &object->selected;
    fields.referenceLoop = &object->referenceLoop;
    fields.pickId = object->pickId;
    // The anchor, lights and Object filters take a parent from the header menu (the camera's
    // settings list has no parent key).
    if (object->filterType == -1 || object->filterType == 2)
        for (size_t i = 0; i < object->confList.GetCount(); ++i)
            if (object->confList.GetItem(i) == &object->parentObjectName)
                fields.takesParent = true;
    fields.parentObjectName = &object->parentObjectName;
    fields.useParentScale = &object->useParentScale;
    fields.rootGroup = object->rootGroup;
    fields.translateGroup = object->translateGroup;
    fields.rotationGroup = object->rotationGroup;
    fields.scaleGroup = object->scaleGroup;
    return fields;
}

// Makes a change through the undo list: the new and the old value go in as a pair, and running the
// current command does the assignment. Both values are passed by copy, so the old one survives the
// change; the target must outlive the commands that point to it.
template <typename T>
void PushSet(T* target, T value, T old)
{
    GCUndoList.PushNewCommand(new CommandSetValue_cls(target, value, 0x10806),
                              new CommandSetValue_cls(target, old, 0x10806));
    GCUndoList.ExecCurrent();
}
}  // namespace

bool SceneObjVisited_cls::Contains(const SceneObj_cls* object) const
{
    for (int i = 0; i < mCount; ++i)
        if (mItems[i] == object)
            return true;
    return false;
}

// A full list refuses the object and reports false. The pose and loop walks stop on that, so even
// a chain without a loop is followed only to kCapacity objects.
bool SceneObjVisited_cls::push_back(SceneObj_cls* object)
{
    if (mCount >= kCapacity)
        return false;
    mItems[mCount++] = object;
    return true;
}

// Registers the settings, and with makeGroups also creates the root group and the three pose
// groups. An object made without groups stops early, which is why methods such as EvalGroup3 and
// InitGroup accept a missing group.
SceneObj_cls::SceneObj_cls(wxString name, bool addToRoot, bool makeGroups)
{
    // Installed once, by whichever thread makes the first object.
    static const bool linked = (ParamGroup_cls::msfnObjectFields = &FieldsForParamArea, true);
    (void)linked;
    confList.Clear();
    // The default "NONE" has to match the name that GetPCParent takes for no parent.
    confList.Add(&parentObjectName, "ParentObjectName=", "NONE");
    confList.Add(&useParentScale, "UseParentScale=", "1");
    targetMode.mValue = 0;
    if (!makeGroups)
        return;
    rootGroup = new ParamGroup_cls(name, 0, nullptr, 0x10806, true);
    rootGroup->mpCSceneObj = this;
    translateGroup = new ParamGroup_cls(name + " Translate", 3, kXYZ, 0x10806, true);
    rotationGroup = new ParamGroup_cls(name + " Rotation", 3, kXYZ, 0x10806, true);
    scaleGroup = new ParamGroup_cls(name + " Scale", 3, kXYZ, 0x10806, true);
    for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
        g->mpCSceneObj = this;
    // The camera's roll and yaw take the shorter way round.
    if (name == "Camera")
        for (int i : {0, 2}) {
            // With a period of 360, a key at 350 followed by one at 10 is 20 degrees of turning
            // instead of 340 the other way. The number and its text are set together so that they
            // agree.
            rotationGroup->mvCParam[i].mCPeriodic.mValue = 360;
            rotationGroup->mvCParam[i].mCPeriodic.mStr = "360";
        }
    // AssignSceneObjParam keys only the root's children, so for an object made without addToRoot
    // it does not reach these three groups unless they are added later.
    if (addToRoot) {
        for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
            rootGroup->mvpCChild.push_back(g);
    } else {
        rootGroup->mbListed = false;
    }
}

// The object owns its four groups. The root goes last because its child list may still name the
// other three; further children hung on the root are not deleted here.
SceneObj_cls::~SceneObj_cls()
{
    delete translateGroup;
    delete rotationGroup;
    delete scaleGroup;
    delete rootGroup;
}

void SceneObj_cls::AssignSceneObjParam()
{
    if (!rootGroup)
        return;
    for (ParamGroup_cls* g : rootGroup->mvpCChild)
        g->SetKeyFrameIfChanged(-1);
}

void SceneObj_cls::UpdateCurrentValues(double t)
{
    auto pose = [t](ParamGroup_cls* g) {
        if (g)
            for (Parameters_cls& p : g->mvCParam)
                p.CalcInterpolatedValue(t, -1, false);
    };
    // The pose groups are refreshed through their own pointers, because they need not be children
    // of the root. The loop after this skips them, so none is evaluated twice.
    for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
        pose(g);
    if (rootGroup)
        for (ParamGroup_cls* g : rootGroup->mvpCChild)
            if (g != translateGroup && g != rotationGroup && g != scaleGroup)
                pose(g);
}

namespace {
void InitGroup(ParamGroup_cls* group, double x, double y, double z)
{
    if (!group)
        return;
    // A new object's place is not an edit the user could undo.
    const double v[3] = {x, y, z};
    // Undo recording stays off until the matching call below, so a return added between the two
    // would leave it off. The count passed on is capped at 3, the size of v.
    ParamUndo::Mute(true);
    group->SetInitialValue(v, std::min(group->GetDimension(), 3));
    ParamUndo::Mute(false);
}
}  // namespace

void SceneObj_cls::SetInitValueTrans(double x, double y, double z)
{
    InitGroup(translateGroup, x, y, z);
}

void SceneObj_cls::SetInitValueRot(double x, double y, double z)
{
    InitGroup(rotationGroup, x, y, z);
}

void SceneObj_cls::SetInitValueScale(double x, double y, double z)
{
    InitGroup(scaleGroup, x, y, z);
}

// Copies the parent name, the target mode and the groups through the undo list. A null source or
// the object itself is ignored, and a group is copied only where both objects have it.
void SceneObj_cls::CopyFromP_SceneObj(SceneObj_cls* source)
{
    if (!source || source == this)
        return;
    PushSet(&parentObjectName.mStr, source->parentObjectName.mStr, parentObjectName.mStr);
    PushSet(&targetMode.mValue, source->targetMode.mValue, targetMode.mValue);
    ParamGroup_cls* mine[4] = {rootGroup, translateGroup, rotationGroup, scaleGroup};
    ParamGroup_cls* theirs[4] = {source->rootGroup, source->translateGroup, source->rotationGroup,
                                 source->scaleGroup};
    for (int i = 0; i < 4; ++i)
        if (mine[i] && theirs[i])
            mine[i]->CopyFromP(theirs[i]);
}

ParamGroup_cls* SceneObj_cls::GetPCParamGroupFromTag(const wxString& tag) const
{
    for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup, rootGroup})
        if (g && g->mStrName == tag)
            return g;
    return nullptr;
}

bool SceneObj_cls::IsVisible() const
{
    return rootGroup && rootGroup->mbVisible;
}

void SceneObj_cls::Select(bool on)
{
    selected = on;
    if (rootGroup && rootGroup->mpCParamGroupGUI)
        rootGroup->mpCParamGroupGUI->SetParamBackgroundColour();
}

const wxString& SceneObj_cls::GetLabel() const
{
    // The method returns a reference, so the empty label must be a static that outlives the call.
    static const wxString kNone;
    return rootGroup ? rootGroup->mstrLabel : kNone;
}

// The parent is looked up by label on each call and no pointer is kept, so a renamed or removed
// parent takes effect at once. An object that names itself counts as having no parent; longer
// loops are left to the callers.
SceneObj_cls* SceneObj_cls::GetPCParent() const
{
    // "NONE" (the default) names no object: no look-up in the frame's update.
    static const wxString kNoParent("NONE");
    if (!msfnGetSceneObjFromGroupLabel || parentObjectName.mStr.empty() || parentObjectName.mStr == kNoParent)
        return nullptr;
    SceneObj_cls* parent = msfnGetSceneObjFromGroupLabel(parentObjectName.mStr);
    return parent == this ? nullptr : parent;
}

// Always fills three numbers: zeros first, then as many as the group has. A missing group
// therefore gives 0, 0, 0, and a group of two values leaves out[2] at 0.
void SceneObj_cls::EvalGroup3(ParamGroup_cls* group, double t, double tolerance, int index, double* out)
{
    out[0] = out[1] = out[2] = 0;
    if (!group)
        return;
    const int n = std::min(3, group->GetDimension());
    if (group->mCExpression.mValue) {
        // The Lua expression sees the keyed values; only this path allocates.
        const std::vector<double> v = group->GetExpressionValue(t == -1 ? Parameters_cls::msCurrentDoubleIndex : t,
                                                                tolerance, index, false);
        // The expression may return fewer values than the group has, so its own count limits the
        // loop too; the rest stay 0.
        for (int i = 0; i < n && i < static_cast<int>(v.size()); ++i)
            out[i] = v[i];
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = group->mvCParam[i].GetInterpolatedValue(t, tolerance, false);
}

// Builds the view and up vectors directly from the angles, with r holding roll, pitch and yaw. A
// yaw of 90 alone gives view (0, 1, 0) and up (0, 0, 1); a positive pitch tilts the view down,
// since its z is -sin(pitch).
Direction_cls SceneObj_cls::DirectionFromRotation(const double* r)
{
    // Rz(yaw) Ry(pitch) Rx(roll) applied to the local axes: view = image of +X, up = image of +Z
    // (the same as turning view +X, up +Z by yaw, pitch and roll in turn, without the steps).
    const double cx = std::cos(r[0] * GPoseDegToRad), sx = std::sin(r[0] * GPoseDegToRad);
    const double cy = std::cos(r[1] * GPoseDegToRad), sy = std::sin(r[1] * GPoseDegToRad);
    const double cz = std::cos(r[2] * GPoseDegToRad), sz = std::sin(r[2] * GPoseDegToRad);
    Direction_cls d(cz * cy, sz * cy, -sy, cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx);
    const double* v = d.mView;
    const double* u = d.mUp;
    // Right is view cross up. Both are unit length and perpendicular by construction, so the
    // result needs no normalising; the yaw of 90 above gives (1, 0, 0).
    d.mRight[0] = v[1] * u[2] - v[2] * u[1];
    d.mRight[1] = v[2] * u[0] - v[0] * u[2];
    d.mRight[2] = v[0] * u[1] - v[1] * u[0];
    d.UpdateYPR(true);
    return d;
}

void SceneObj_cls::ComputePose(double t, int index, const PositionAndDirection_cls* parent,
                               PositionAndDirection_cls& out)
{
    double T[3], R[3], S[3] = {1, 1, 1};
    EvalGroup3(translateGroup, t, -1, index, T);
    EvalGroup3(rotationGroup, t, -1, index, R);
    // EvalGroup3 would write zeros for a missing group and flatten the object, so without a scale
    // group the ones set above are kept.
    if (scaleGroup)
        EvalGroup3(scaleGroup, t, -1, index, S);
    if (parent) {
        for (int i = 0; i < 3; ++i) {
            // The parent's scale stretches the offset whatever useParentScale says; that switch
            // governs only the object's own scale. An offset of 2 under a parent of scale 3 at
            // position 10 lands at 2 * 3 + 10 = 16. The parent's rotation is not inherited.
            T[i] = T[i] * parent->mCPosition.mScale[i] + parent->mCPosition.mPos[i];
            if (useParentScale.mValue)
                S[i] *= parent->mCPosition.mScale[i];
        }
    }
    out.mCPosition = Position_cls(T[0], T[1], T[2]);
    for (int i = 0; i < 3; ++i)
        out.mCPosition.mScale[i] = S[i];
    out.mCDirection = DirectionFromRotation(R);
}

// Recomputes the parents first, so the result does not depend on the order in which objects are
// updated. False means the object was already on the path, and its caller then goes without a
// parent. With A under B and B under A, a call on A reaches B, whose call back to A fails; B is
// placed on its own and A is placed under it.
bool SceneObj_cls::UpdateCurrentObj(double t, int index, SceneObjVisited_cls visited)
{
    SceneObj_cls* parent = GetPCParent();
    if (!visited.empty() && visited.Contains(this))
        return false;
    const PositionAndDirection_cls* parentPose = nullptr;
    // A chain deeper than the list holds is cut like a loop.
    if (parent && visited.push_back(this) && parent->UpdateCurrentObj(t, index, visited))
        parentPose = &parent->currentPose;
    ComputePose(t, index, parentPose, currentPose);
    return true;
}

bool SceneObj_cls::UpdateNextObj(double t, int index, SceneObjVisited_cls visited)
{
    // The next step's pose follows the parent's next step, as the current one follows its current.
    SceneObj_cls* parent = GetPCParent();
    if (!visited.empty() && visited.Contains(this))
        return false;
    const PositionAndDirection_cls* parentPose = nullptr;
    // The climb goes through UpdateNextObj as well, so the whole chain writes nextPose and each
    // currentPose stays untouched.
    if (parent && visited.push_back(this) && parent->UpdateNextObj(t, index, visited))
        parentPose = &parent->nextPose;
    ComputePose(t, index, parentPose, nextPose);
    return true;
}

// Flags the origin only if its own chain leads back to it. When A and B name each other, a walk
// from A passes B, meets A and sets the flag; a walk from C under A passes A and B, meets A again
// and ends with C unflagged. A recursive call starts at this object, needs the origin passed in
// and does not clear its flag.
void SceneObj_cls::CheckReferenceLoop(bool recursive, SceneObj_cls* origin)
{
    // Walk the parent chain once; a loop higher up that misses the origin ends the walk.
    if (!recursive) {
        referenceLoop = false;
        origin = this;
    }
    SceneObjVisited_cls passed;
    SceneObj_cls* at = recursive ? this : GetPCParent();
    while (at) {
        if (at == origin) {
            origin->referenceLoop = true;
            return;
        }
        if (passed.Contains(at) || !passed.push_back(at))
            return;
        at = at->GetPCParent();
    }
}

// Turns the object towards the world origin and keys the resulting angles. It works from
// currentPose, so the pose has to be updated first.
void SceneObj_cls::Targetting()
{
    if (targetMode.mValue != 1 || !rotationGroup)
        return;
    const double* p = currentPose.mCPosition.mPos;
    // An object standing on the origin has no direction towards it, so its rotation is left as it
    // is.
    if (p[0] == 0 && p[1] == 0 && p[2] == 0)
        return;
    const double origin[3] = {0, 0, 0};
    currentPose.PointAt(origin);
    currentPose.mCDirection.UpdateYPR(true);
    // The group's order is roll, pitch, yaw, the same as DirectionFromRotation reads it. The
    // angles go in as current values, which the last call turns into a key if they changed.
    rotationGroup->mvCParam[0].mCurrentValue = currentPose.mCDirection.mRoll;
    rotationGroup->mvCParam[1].mCurrentValue = currentPose.mCDirection.mPitch;
    rotationGroup->mvCParam[2].mCurrentValue = currentPose.mCDirection.mYaw;
    rotationGroup->SetKeyFrameIfChanged(-1);
}

// Turns v in place about X, then Y, then Z. With a rotation of (0, 0, 90), (1, 0, 0) becomes (0,
// 1, 0) within rounding. The order argument is unnamed and has no effect here.
void SceneObj_cls::CalcGlobalVector(float* v, double t, int, int index)
{
    double R[3];
    EvalGroup3(rotationGroup, t, -1, index, R);
    RotX(v, R[0] * kDegToRad);
    RotY(v, R[1] * kDegToRad);
    RotZ(v, R[2] * kDegToRad);
}

void SceneObj_cls::CalcRelativeVector(float* v, double t, int order, int index)
{
    double R[3];
    EvalGroup3(rotationGroup, t, -1, index, R);
    InverseRotation(v, R, order);
}

void SceneObj_cls::CalcGlobalPosition(float* p, double t, ParamGroup_cls* anchor, int, int index)
{
    double T[3], S[3];
    EvalGroup3(translateGroup, t, -1, index, T);
    EvalGroup3(scaleGroup, t, -1, index, S);
    // The translation is added before scaling, so it is scaled too: a coordinate of 1 with
    // translation 2 and scale 3 becomes (1 + 2) * 3 = 9.
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<float>((p[i] + T[i]) * S[i]);
    double A[3] = {0, 0, 0};
    if (anchor)
        EvalGroup3(anchor, t, -1, index, A);
    // Moving the anchor to the origin makes the turn go round it, and the last loop moves the
    // point back. Without an anchor A is zero and the turn is about the world origin.
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<float>(p[i] - A[i]);
    CalcGlobalVector(p, t, 0, 0);
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<float>(p[i] + A[i]);
}

void SceneObj_cls::CalcRelativePosition(float* p, double t, ParamGroup_cls* anchor, int order, int index)
{
    double T[3], S[3];
    EvalGroup3(translateGroup, t, -1, index, T);
    EvalGroup3(scaleGroup, t, -1, index, S);
    if (anchor) {
        double A[3], R[3];
        EvalGroup3(anchor, t, -1, index, A);
        EvalGroup3(rotationGroup, t, -1, 0, R);
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<float>(p[i] + A[i]);
        InverseRotation(p, R, 0);
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<float>(p[i] - A[i]);
    } else {
        CalcRelativeVector(p, t, order, 0);
    }
    for (int i = 0; i < 3; ++i)
        p[i] = static_cast<float>((p[i] - T[i]) / S[i]);
}

std::vector<double> SceneObj_cls::GetVDirectionVector(double t, int index) const
{
    std::vector<double> d(3);
    GetVDirectionVector(t, index, d.data());
    return d;
}

// Gives the unit vector that points against the object's view, and writes three numbers to out. In
// target mode 1 the view goes to the origin, so the opposite is the direction from the origin to
// the object.
void SceneObj_cls::GetVDirectionVector(double t, int index, double* out) const
{
    if (targetMode.mValue == 1) {
        double T[3];
        EvalGroup3(translateGroup, t, 0, index, T);
        const double l = std::sqrt(T[0] * T[0] + T[1] * T[1] + T[2] * T[2]);
        // At the origin there is no length to divide by, so (0, 0, -1) is given instead. Otherwise
        // a place of (0, 3, 4) has length 5 and gives (0, 0.6, 0.8).
        for (int k = 0; k < 3; ++k)
            out[k] = l == 0 ? (k == 2 ? -1 : 0) : T[k] / l;
        return;
    }
    double R[3];
    EvalGroup3(rotationGroup, t, 0, index, R);
    const double b = 3.14159 * R[1] / 180;
    // The added 1 is a half turn, which reverses the view: yaw 0 and pitch 0 give about (-1, 0,
    // 0), where DirectionFromRotation has (1, 0, 0). Roll is not used, since it does not move the
    // view axis.
    const double a = (R[2] / 180 + 1) * 3.14159;
    out[0] = std::cos(a) * std::cos(b);
    out[1] = std::sin(a) * std::cos(b);
    out[2] = std::sin(b);
}
