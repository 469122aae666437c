// The main object's one walk over every keyed parameter group of the scene, listed on the time
// line or not: key rescaling after a new scene length, the clock's key marks (next and previous
// key jumps, protected frames of the memory policy) and the undo commands' look-up use it.
#include "APP/BtmHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/LightSRCCtrl.h"
#include "VIEW/StereoGram.h"
#include <algorithm>

void Main_cls::ForEachKeyedGroup(const std::function<void(ParamGroup_cls*, KeyAxis)>& fn) const
{
    // A group reached twice (an owner's group that is also listed, a folder's child) is
    // visited once: rescaling it twice would move its keys twice.
    std::vector<const ParamGroup_cls*> seen;
    std::function<void(ParamGroup_cls*, KeyAxis)> visit = [&](ParamGroup_cls* g, KeyAxis axis) {
        if (!g || std::find(seen.begin(), seen.end(), g) != seen.end())
            return;
        seen.push_back(g);
        fn(g, axis);
        for (ParamGroup_cls* child : g->mvpCChild)
            visit(child, axis);
    };
    auto sceneObject = [&](SceneObj_cls* object) {
        if (!object)
            return;
        visit(object->translateGroup, KeyAxis::Time);
        visit(object->rotationGroup, KeyAxis::Time);
        visit(object->scaleGroup, KeyAxis::Time);
    };
    if (mpCTimeCtrl)
        visit(mpCTimeCtrl->GetPCRemapGroup(), KeyAxis::Time);
    visit(mpCCameraPathGroup, KeyAxis::Time);
    if (mpCCameraPath) {
        sceneObject(mpCCameraPath);
        visit(mpCCameraPath->propertyGroup, KeyAxis::Time);
    }
    sceneObject(mpCAnchorPath);
    if (mpCLightSRCCtrl)
        for (LightSRC_cls* light : mpCLightSRCCtrl->lights) {
            sceneObject(light);
            if (light)
                visit(light->strengthGroup, KeyAxis::Time);
        }
    if (mpCStereoGram)
        visit(mpCStereoGram->mpCParamGroup, KeyAxis::Time);
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl) {
        if (!ctrl)
            continue;
        // The root groups with their children (placement, anchors, parameters) of every filter.
        for (ParamGroup_cls* g : ctrl->GetVpCRootGroups())
            visit(g, KeyAxis::Time);
    }
    // Colour curves key their channels along the curve, not along the scene's time.
    if (mpCPDataSeqCtrl && mpCPDataSeqCtrl->GetPCActiveFileSequence())
        for (int type = 0; type < 4; ++type)
            if (GLAttribute_cls* attribute = mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(type))
                for (int slot = 0; slot < 4; ++slot)
                    if (ColorCurve_cls* curve = attribute->GetColorCurve(slot))
                        visit(curve->GetPCParamGroup(), KeyAxis::Curve);
    // Whatever else an owner listed on the time line keys over time too.
    if (mpCFrameMain && mpCFrameMain->mpCBtmHalf && mpCFrameMain->mpCBtmHalf->mpCParamGUICtrl)
        for (ParamGroup_cls* g : mpCFrameMain->mpCBtmHalf->mpCParamGUICtrl->mvGroups)
            visit(g, KeyAxis::Time);
}

void Main_cls::ForEachTimeKeyedGroup(const std::function<void(ParamGroup_cls*)>& fn) const
{
    ForEachKeyedGroup([&fn](ParamGroup_cls* g, KeyAxis axis) {
        if (axis == KeyAxis::Time)
            fn(g);
    });
}
