// The main object's scene objects: the "Camera Path" folder, look-ups by label and parameter
// name, pose lists, parent-loop checks, per-frame updates and the selection of a picked object.
#include "APP/BtmHalfPanel.h"
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "FILTER/FilterCtrl.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/MoveItem.h"

void Main_cls::LinkSceneObjects()
{
    // The camera's root becomes the time line's "Camera Path" folder, which also holds the
    // anchor's position (still owned by the anchor).
    CameraPath_cls* camera = mpCCameraPath;
    auto* folder = new ParamGroup_cls("Camera Path", 0, nullptr, 0x10806, true);
    folder->mpCSceneObj = camera;
    for (ParamGroup_cls* g : {camera->translateGroup, camera->rotationGroup, camera->scaleGroup,
                              camera->propertyGroup, mpCAnchorPath->translateGroup})
        folder->mvpCChild.push_back(g);
    delete camera->rootGroup;
    camera->rootGroup = folder;
    mpCCameraPathGroup = folder;
    // Its hooks (parents by label, selection from the time line and the views) are filled by
    // LinkStatics once this thread is over.
    UpdateSceneObjects(-1);
}

std::vector<wxString> Main_cls::GetVstrSceneObjects() const
{
    // Every scene object by the label of its root group, by which parents are named.
    std::vector<wxString> names;
    if (mpCCameraPath)
        names.push_back(mpCCameraPath->GetLabel());
    if (mpCAnchorPath)
        names.push_back(mpCAnchorPath->GetLabel());
    if (mpCLightSRCCtrl)
        for (const wxString& l : mpCLightSRCCtrl->GetVstrLights())
            names.push_back(l);
    // Object filters are placed objects too: parents and position links.
    if (mpCFilterCtrl[1])
        for (const wxString& l : mpCFilterCtrl[1]->GetVstrObjects())
            names.push_back(l);
    return names;
}

Parameters_cls* Main_cls::GetPCParamFromID(const wxString& id) const
{
    if (mpCCameraPathGroup)
        if (Parameters_cls* p = mpCCameraPathGroup->GetPCParamFromID(id))
            return p;
    if (mpCAnchorPath && mpCAnchorPath->rootGroup)
        if (Parameters_cls* p = mpCAnchorPath->rootGroup->GetPCParamFromID(id))
            return p;
    if (mpCLightSRCCtrl)
        if (Parameters_cls* p = mpCLightSRCCtrl->GetPCParamFromID(id))
            return p;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            if (Parameters_cls* p = ctrl->GetPCParamFromID(id))
                return p;
    return nullptr;
}

SceneObj_cls* Main_cls::GetPCSceneObjFromGroupLabel(const wxString& label) const
{
    if (mpCCameraPath && mpCCameraPath->GetLabel() == label)
        return mpCCameraPath;
    if (mpCAnchorPath && mpCAnchorPath->GetLabel() == label)
        return mpCAnchorPath;
    if (mpCLightSRCCtrl)
        if (SceneObj_cls* light = mpCLightSRCCtrl->GetPCLightsFromGroupLabel(label))
            return light;
    // Object filters are placed objects too, named by their root group's label.
    return mpCFilterCtrl[1] ? mpCFilterCtrl[1]->GetPCObjectFromGroupLabel(label) : nullptr;
}

std::vector<SceneObj_cls*> Main_cls::GetVpCSceneObjects() const
{
    std::vector<SceneObj_cls*> objects;
    if (mpCCameraPath)
        objects.push_back(mpCCameraPath);
    if (mpCAnchorPath)
        objects.push_back(mpCAnchorPath);
    if (mpCLightSRCCtrl)
        for (int i = 0; i < mpCLightSRCCtrl->GetLightNumber(); ++i)
            objects.push_back(mpCLightSRCCtrl->lights[i]);
    return objects;
}

namespace {
// The poses of the scene objects in the order of GetVstrSceneObjects (camera path, anchor,
// lights, Object filters): the current ones, or those kept for the next frame's preparation.
std::vector<PositionAndDirection_cls*> PositionLinks(const Main_cls& main, bool sub)
{
    std::vector<PositionAndDirection_cls*> poses;
    if (main.mpCCameraPath)
        poses.push_back(sub ? &main.mpCCameraPath->nextPose : &main.mpCCameraPath->currentPose);
    if (main.mpCAnchorPath)
        poses.push_back(sub ? &main.mpCAnchorPath->nextPose : &main.mpCAnchorPath->currentPose);
    auto append = [&poses](const std::vector<PositionAndDirection_cls*>& more) {
        poses.insert(poses.end(), more.begin(), more.end());
    };
    if (main.mpCLightSRCCtrl)
        append(sub ? main.mpCLightSRCCtrl->GetVpCObjectPositionLinkSub() : main.mpCLightSRCCtrl->GetVpCObjectPositionLink());
    if (FilterCtrl_cls* objects = main.mpCFilterCtrl[1])
        append(sub ? objects->GetVpCObjectPositionLinkSub() : objects->GetVpCObjectPositionLink());
    return poses;
}
}  // namespace

std::vector<PositionAndDirection_cls*> Main_cls::GetVpCObjectPositionLink() const
{
    return PositionLinks(*this, false);
}

std::vector<PositionAndDirection_cls*> Main_cls::GetVpCObjectPositionLinkSub() const
{
    return PositionLinks(*this, true);
}

void Main_cls::UpdateSceneObjects(double t)
{
    if (mpCCameraPath)
        mpCCameraPath->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
    if (mpCAnchorPath)
        mpCAnchorPath->UpdateCurrentObj(t, 0, SceneObjVisited_cls());
    if (mpCLightSRCCtrl)
        mpCLightSRCCtrl->UpdateCurrentObj(t);
}

void Main_cls::CheckReferenceLoop()
{
    if (mpCCameraPath)
        mpCCameraPath->CheckReferenceLoop(false, nullptr);
    if (mpCAnchorPath)
        mpCAnchorPath->CheckReferenceLoop(false, nullptr);
    if (mpCLightSRCCtrl)
        mpCLightSRCCtrl->CheckReferenceLoop();
    if (mpCFilterCtrl[1])
        mpCFilterCtrl[1]->CheckReferenceLoop();
    // Every listed header shows its object's parent tag again (the anchor's included).
    if (BtmHalfPanel_cls* half = BtmHalfPanel_cls::mspCThis; half && half->mpCParamGUICtrl)
        for (ParamGroup_cls* g : half->mpCParamGUICtrl->mvGroups)
            if (g->mpCParamGroupGUI)
                g->mpCParamGroupGUI->UpdateParentTag();
    if (mpCLightSRCCtrl)
        mpCLightSRCCtrl->UpdateParentTag();
    for (int c : {1, 2})
        if (mpCFilterCtrl[c])
            mpCFilterCtrl[c]->UpdateParentTag();
}

std::vector<wxString> Main_cls::GetVstrReferenceLoops() const
{
    // The scene's own objects, then the Object filters (which are selected as filters).
    std::vector<SceneObj_cls*> objects = GetVpCSceneObjects();
    if (mpCFilterCtrl[1])
        for (SceneObj_cls* o : mpCFilterCtrl[1]->GetVpCSceneObjects())
            objects.push_back(o);
    std::vector<wxString> labels;
    for (SceneObj_cls* o : objects)
        if (o->referenceLoop)
            labels.push_back(o->GetLabel());
    return labels;
}

void Main_cls::SelectObject(int type, int index)
{
    (void)index;
    SceneObj_cls* chosen = nullptr;
    for (SceneObj_cls* o : GetVpCSceneObjects())
        if (o->pickId == type && !chosen)
            chosen = o;
    for (SceneObj_cls* o : GetVpCSceneObjects())
        o->selected = o == chosen;
    // The time line marks the object's rows; choosing the selected object again keeps it.
    if (BtmHalfPanel_cls* half = BtmHalfPanel_cls::mspCThis; half && half->mpCParamGUICtrl)
        half->mpCParamGUICtrl->SelectObject(chosen);
    if (chosen)
        ThisObjectIsSelected(chosen->pickId);
    MoveItem_cls::SetSelection(chosen);
}

void Main_cls::ThisObjectIsSelected(int pickName)
{
    if (pickName >= 10 && pickName <= 16 && mpCLightSRCCtrl)
        mpCLightSRCCtrl->SelectLight(pickName - 10);
}
