// The light source editor dialog: a selector of the lights in use and the chosen light's settings
// rows, bound directly to the light's values; edits redraw the views.
#include "BASE/UpdateBits.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "SCENE/LightSRCGUI.h"
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <algorithm>
#include "WIDGET/WidgetCommon.h"
#include <wx/artprov.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
}

// Builds two panels of bound input items, an icon strip that chooses a light and the rows of its
// settings, and keeps both in step with the light set. The rows are created once against light 0;
// ReconnectParam later points the same rows at the chosen light's variables, so the item numbers
// stay valid whichever light is shown. Choices and edits come back through the hook methods, which
// work from the values the panels have already written. The light set's mSelectedLight decides
// which light is bound, shown and keyed, while selectedIndex is the strip's own copy of the
// choice.
LightSRCGUI_cls::LightSRCGUI_cls(LightSRCCtrl_cls* ctrl, wxWindow* parent, wxPoint pos, wxSize size)
    : wxDialogEXKey(parent, -1, wxGetTranslation("Light Source Editor"), pos, size,
                    wxArtProvider::GetBitmap("wxART_LIGHT", "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      controller(ctrl)
{
    // RemakeIconList picks from this vector by position, so the order of the two icons matters,
    // and both must be in before it runs below.
    lightIcons.push_back(wxArtProvider::GetIcon("wxART_LIGHT", "wxART_OTHER_C", wxSize(16, 16)));
    lightIcons.push_back(wxArtProvider::GetIcon("wxART_SPOTLIGHT", "wxART_OTHER_C", wxSize(16, 16)));
    // A changed key of a light (here, on the time line or by undo) refreshes this editor too.
    for (int i = 0; i < LightSRCCtrl_cls::kLights; ++i)
        for (ParamGroup_cls* g : {ctrl->lights[i]->translateGroup, ctrl->lights[i]->rotationGroup,
                                  ctrl->lights[i]->scaleGroup})
            g->AddUpdateBit(UPDATE_LIGHT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    selectorPanel = new MultiInputPanel_cls(this);
    paramPanel = new MultiInputPanel_cls(this);
    // These two calls assign the item numbers that the range, the hooks and the show and hide code
    // use, so they come before all of those.
    SetMNumMain();
    SetMNumParam();
    selectorPanel->FinishSetting(nullptr);
    paramPanel->FinishSetting(nullptr);
    // A fade over a distance below 1 (0 above all: infinite factors) is refused by the box,
    // which keeps the value between 1 and 1000.
    if (auto* box = dynamic_cast<AtofTextCtrl_cls*>(paramPanel->GetPCwxWindow(iFadeDistance)))
        box->SetRange(1.0, 1000.0);
    sizer->Add(selectorPanel, 0, wxEXPAND);
    sizer->Add(paramPanel, 0, wxEXPAND);
    SetSizerAndFit(sizer);
    selectorPanel->SetHook(this, &HookItem_cls::HookFunc01, 0, iSelector);
    selectorPanel->SetHook(this, &HookItem_cls::HookFunc02, 6, iAdd);
    selectorPanel->SetHook(this, &HookItem_cls::HookFunc03, 6, iRemove);
    // HookFuncAssign ignores its arguments and goes through all the placement and strength groups,
    // so it need not know which row was edited.
    paramPanel->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    // The items hooked here and in the next loop decide which other rows apply, so a change of one
    // must run the show and hide pass.
    for (int i : {iType, iFade})
        paramPanel->SetHook(this, &HookItem_cls::HookFuncHS, 0, i);
    for (int i : {iArea, iDrawObject})
        paramPanel->SetHook(this, &HookItem_cls::HookFuncHS, 4, i);
    // The strip takes its choice from the light set first, since selectedIndex still holds its
    // initial 0; then the rows, so far bound to light 0, move to the chosen light.
    RemakeIconList(-2);
    ReconnectParam();
}

void LightSRCGUI_cls::SetMNumMain()
{
    selectorPanel->miLabelWidth = 0;
    // The width allows for all kLights icons and not just the lights in use, so the strip has room
    // for lights added later: 8 lights would give 20 * 8 + 40 = 200.
    selectorPanel->miControlWidth = 20 * LightSRCCtrl_cls::kLights + 40;
    // The strip edits no project value: the light set's choice follows it in HookFunc01.
    selectorPanel->miUndoMode = 0;
    selectorPanel->CombinePointerSizer(3, wxEmptyString);
    iSelector = selectorPanel->CombinePointer(ITEM_ICON, &selectedIndex, wxEmptyString);
    // The item holds the address of the member vector, which is still empty here; RemakeIconList
    // refills that same vector in place.
    selectorPanel->GetLastItem()->mpvCIcons = &selectorIcons;
    selectorPanel->SetRange(-1, 0, controller->GetLightNumber(), 1);
    selectorPanel->miControlWidth = 40;
    iAdd = selectorPanel->CombinePointerButton(6536, "+");
    iRemove = selectorPanel->CombinePointerButton(6537, "-");
}

// Creates each settings row with light 0 as a first binding. That object is read without a look at
// the number of lights, so it must exist even when no light is in use. A new row also needs its
// line in ReconnectParam, or it would go on editing light 0.
void LightSRCGUI_cls::SetMNumParam()
{
    LightSRC_cls* l = controller->lights[0];
    MultiInputPanel_cls* p = paramPanel;
    p->miLabelWidth = 100;
    p->miControlWidth = 110;
    // An edit (and its undo) refreshes this editor, the time line and the views.
    p->miUpdateBits = UPDATE_LIGHT | UPDATE_TIMELINE | UPDATE_GL;
    iValid = p->CombinePointer(ITEM_BOOL, &l->enable.mValue, wxGetTranslation("Valid"));
    iShadow = p->CombinePointer(ITEM_BOOL, &l->castShadow.mValue, wxGetTranslation("Cast Shadow"));
    // A choice's position in its list is the value the setting holds, so the order is fixed: fade
    // 0 is "No Fade", which HideAndShowAll tests, and target 1 is "Target Origin", which
    // SceneObj_cls acts on.
    static wxString types[4] = {"Point Light", "Spot Light", "Cylinder Light", "Parallel Light"};
    static wxString fades[3] = {"No Fade", "power 1", "power 2"};
    static wxString targets[3] = {"No Target", "Target Origin", "Target Anchor"};
    static wxString objects[2] = {"Sphere", "Billboard"};
    p->CombinePointerSizer(2, wxGetTranslation("Type/Fade"));
    iType = p->CombinePointerList(&l->type.mValue, 4, types, wxEmptyString);
    iFade = p->CombinePointerList(&l->fade.mValue, 3, fades, wxEmptyString);
    iTarget = p->CombinePointerList(&l->targetMode.mValue, 3, targets, wxGetTranslation("Target"));
    // Placement and strength edit the current values; HookFuncAssign turns them into keys, and
    // that key is the edit's one undo step.
    p->miUndoMode = 0;
    ParamGroup_cls* groups[3] = {l->translateGroup, l->rotationGroup, l->scaleGroup};
    const char* placeLabels[3] = {"Translate", "Rotate", "Scale"};
    int* firsts[3] = {&iTranslate, &iRotate, &iScale};
    // Only the first box of each row is remembered. ReconnectParam reaches the others by adding 1
    // and 2, so the three boxes must be made one after another: if x were item 8, y and z would
    // have to be 9 and 10.
    for (int g = 0; g < 3; ++g) {
        const int row = p->CombinePointerSizer(3, wxGetTranslation(placeLabels[g]));
        // The scale row is the one placement row that HideAndShowAll hides, so its row number is
        // kept as well.
        if (g == 2)
            rowScale = row;
        for (int k = 0; k < 3; ++k) {
            const int item = p->CombinePointer(ITEM_DOUBLE, &groups[g]->mvCParam[k].mCurrentValue, wxEmptyString);
            if (k == 0)
                *firsts[g] = item;
        }
        p->SetColorForXYZ(static_cast<unsigned>(*firsts[g]));
    }
    // Number boxes with sliders; a slider's range is in slider units (value = units / resolution).
    iStrength = p->SetInputAndSlider(ITEM_DOUBLE, &l->strengthGroup->mvCParam[0].mCurrentValue,
                                     wxGetTranslation("L. Strength"), 70, 140) + 1;
    p->SetRange(iStrength, 0.0, 2.0, 100);
    // 200 units at resolution 100 reach 200 / 100 = 2.0, the box's upper limit; a strength of 0.5
    // sits at unit 50.
    p->SetRange(iStrength + 1, 0, 200, 100);
    // The settings from here on are not keyed by HookFuncAssign, so the panel's own undo is
    // switched on again for them.
    p->miUndoMode = 1;
    rowFadeDistance = p->SetInputAndSlider(ITEM_FLOAT, &l->fadeDistance.mValue, wxGetTranslation("Fade Distance"), 70,
                                           140);
    iFadeDistance = rowFadeDistance + 1;
    p->SetRange(iFadeDistance, 1.0, 1000.0, 100);
    // Slider units of 1/100: its track spans 1 to 10, so it never goes below the box's least value.
    p->SetRange(iFadeDistance + 1, 100, 1000, 100);
    rowSpotAngle = p->SetInputAndSlider(ITEM_INT, &l->spotAngle.mValue, wxGetTranslation("Spot Angle"), 70, 140);
    iSpotAngle = rowSpotAngle + 1;
    p->SetRange(-5, 0, 180, 1);
    p->miControlWidth = 110;
    iArea = p->CombinePointer(ITEM_BOOL, &l->lightArea.mValue, wxGetTranslation("Area Light"));
    rowAreaSize = p->CombinePointerSizer(2, wxGetTranslation("Size/Quality"));
    iAreaSize = p->CombinePointer(ITEM_FLOAT, &l->lightAreaSize.mValue, wxEmptyString);
    iAreaQuality = p->CombinePointer(ITEM_UINT_SPIN, &l->lightAreaQuality.mValue, wxEmptyString);
    rowDrawObject = p->CombinePointerSizer(2, wxGetTranslation("Draw Object"));
    iDrawObject = p->CombinePointer(ITEM_BOOL, &l->drawObject.mValue, wxEmptyString);
    iObjectType = p->CombinePointerList(&l->objectType.mValue, 2, objects, wxGetTranslation("Type"));
}

void LightSRCGUI_cls::ReconnectParam()
{
    const int n = controller->GetLightNumber();
    if (n <= 0) {
        paramPanel->EnableItemAll(false);
        return;
    }
    paramPanel->EnableItemAll(true);
    // A choice outside the lights in use, such as 3 when three are left, falls back to light 0
    // without changing mSelectedLight. HideAndShowAll repeats the same fallback, so the visible
    // rows and the bound values belong to one light.
    int chosen = controller->mSelectedLight;
    if (chosen < 0 || chosen >= n)
        chosen = 0;
    selectedIndex = static_cast<unsigned>(chosen);
    selectorPanel->UpdateValues(-3);
    LightSRC_cls* l = controller->lights[chosen];
    // The rows are always rebound together, so the "Valid" row stands for all of them: if it
    // already points at this light, the rebinding is skipped and only the values are refreshed.
    if (paramPanel->GetItem(iValid)->mpVariable != &l->enable.mValue) {
        MultiInputPanel_cls* p = paramPanel;
        p->Reconnect(iValid, &l->enable.mValue);
        p->Reconnect(iShadow, &l->castShadow.mValue);
        p->Reconnect(iType, &l->type.mValue);
        p->Reconnect(iFade, &l->fade.mValue);
        p->Reconnect(iTarget, &l->targetMode.mValue);
        p->ReconnectInputAndSlider(rowFadeDistance, ITEM_FLOAT, &l->fadeDistance.mValue);
        p->ReconnectInputAndSlider(rowSpotAngle, ITEM_INT, &l->spotAngle.mValue);
        p->Reconnect(iArea, &l->lightArea.mValue);
        p->Reconnect(iAreaSize, &l->lightAreaSize.mValue);
        p->Reconnect(iAreaQuality, &l->lightAreaQuality.mValue);
        p->Reconnect(iDrawObject, &l->drawObject.mValue);
        p->Reconnect(iObjectType, &l->objectType.mValue);
        ParamGroup_cls* groups[3] = {l->translateGroup, l->rotationGroup, l->scaleGroup};
        const int firsts[3] = {iTranslate, iRotate, iScale};
        for (int g = 0; g < 3; ++g)
            for (int k = 0; k < 3; ++k)
                p->Reconnect(firsts[g] + k, &groups[g]->mvCParam[k].mCurrentValue);
        p->ReconnectInputAndSlider(iStrength - 1, ITEM_DOUBLE, &l->strengthGroup->mvCParam[0].mCurrentValue);
    }
    // The boxes show the keyed values at the current time (after an undo of a key, too).
    for (ParamGroup_cls* g : {l->translateGroup, l->rotationGroup, l->scaleGroup, l->strengthGroup})
        g->CalcInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false);
    HideAndShowAll();
    // The refresh comes after the rebinding and the interpolation, so the boxes show the chosen
    // light's values for the current time.
    paramPanel->UpdateValues(-3);
}

// Chooses the rows by light type and switches, then shrinks or grows the dialog to fit. A spot
// light with fade 0 and drawObject off, for example, shows the angle and the draw switch but hides
// the fade distance, the object type and the scale.
void LightSRCGUI_cls::HideAndShowAll()
{
    const int n = controller->GetLightNumber();
    if (n <= 0)
        return;
    int chosen = controller->mSelectedLight;
    if (chosen < 0 || chosen >= n)
        chosen = 0;
    const LightSRC_cls* l = controller->lights[chosen];
    const int type = l->type.mValue;
    const bool pointOrSpot = type == LightSRC_cls::POINT_LIGHT || type == LightSRC_cls::SPOT_LIGHT;
    MultiInputPanel_cls* p = paramPanel;
    p->ShowItem(static_cast<unsigned>(rowAreaSize), l->lightArea.mValue);
    p->ShowItem(static_cast<unsigned>(rowSpotAngle), type == LightSRC_cls::SPOT_LIGHT);
    p->ShowItem(static_cast<unsigned>(rowFadeDistance), pointOrSpot && l->fade.mValue != 0);
    p->ShowItem(static_cast<unsigned>(rowDrawObject), pointOrSpot);
    p->EnableItem(iFade, pointOrSpot);
    // For the other light types the whole row was hidden above, so this item within it is left
    // alone.
    if (pointOrSpot)
        p->ShowItem(static_cast<unsigned>(iObjectType), l->drawObject.mValue);
    p->ShowItem(static_cast<unsigned>(rowScale), pointOrSpot && l->drawObject.mValue);
    // The panel is laid out before the dialog, so that Fit measures the rows now visible.
    p->Layout();
    Layout();
    Fit();
}

// The icons are rebuilt as well, because the edited item may be the type, which decides between
// the plain and the spot icon.
void LightSRCGUI_cls::HookFuncHS(int, void*)
{
    if (controller->GetLightNumber() >= 1)
        HideAndShowAll();
    RemakeIconList(-1);
}

void LightSRCGUI_cls::RemakeIconList(int select)
{
    const int n = controller->GetLightNumber();
    selectorIcons.clear();
    for (int i = 0; i < n; ++i)
        selectorIcons.push_back(lightIcons[controller->lights[i]->type.mValue == LightSRC_cls::SPOT_LIGHT ? 1 : 0]);
    if (select > 0)
        selectedIndex = static_cast<unsigned>(select);
    else if (select == -2)
        selectedIndex = static_cast<unsigned>(std::max(0, controller->mSelectedLight));
    // The images are replaced before the value is set, so the index refers to the new list.
    if (auto* strip = dynamic_cast<IconSelector_cls*>(selectorPanel->GetPCwxWindow(iSelector))) {
        strip->RemakeImageList(&selectorIcons);
        strip->SetValueInt(static_cast<int>(selectedIndex));
    }
}

void LightSRCGUI_cls::HookFuncAssign(int, void*)
{
    const int n = controller->GetLightNumber();
    const int chosen = controller->mSelectedLight;
    if (chosen >= 0 && chosen < n) {
        // An edited current value becomes a key at the current time.
        LightSRC_cls* l = controller->lights[chosen];
        for (ParamGroup_cls* g : {l->translateGroup, l->rotationGroup, l->scaleGroup, l->strengthGroup})
            g->SetKeyFrameIfChanged(-1);
    }
    // The redraw is requested even when no valid light is chosen and no key was made.
    WidgetCommon_cls::SendMenuEventToTopParent(this, MenuCommandId::RedrawViews);
}

// The strip's choice (the panel has written it into selectedIndex already): the light is chosen
// here and selected on the time line and for the move tool.
void LightSRCGUI_cls::HookFunc01(int, void*)
{
    // The choice is copied because ReconnectParam may write selectedIndex. SelectLight has to run
    // before ReconnectParam, which takes the light from mSelectedLight.
    const int chosen = static_cast<int>(selectedIndex);
    controller->SelectLight(chosen);
    ReconnectParam();
    if (LightSRCCtrl_cls::msfnSelectObject && chosen >= 0 && chosen < controller->GetLightNumber())
        LightSRCCtrl_cls::msfnSelectObject(controller->lights[chosen]->pickId);
}

void LightSRCGUI_cls::HookFunc02(int, void*)
{
    controller->AddLight();
    // RemakeIconList takes over only an index above 0, so light 0 goes through -2: a choice of 2
    // is passed as 2, while 0 is passed as -2 and ends as max(0, 0) = 0.
    RemakeIconList(controller->mSelectedLight > 0 ? controller->mSelectedLight : -2);
}

void LightSRCGUI_cls::HookFunc03(int, void*)
{
    if (controller->GetLightNumber() >= 1) {
        controller->RemoveLight();
        RemakeIconList(-1);
    }
}
