// The bottom half of the main window: layout of the time-line panels and the parameter area,
// and the clock's window-side services (key marks, key remap, memory figure, shy re-layout).
#include "APP/BtmHalfPanel.h"
#include "VIEW/StereoGram.h"
#include "FILTER/FilterCtrl.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/UpdateStatusBar.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamTL.h"
#include "PARAM/ParametersPanel.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PARAM/TimeCtrlGUI.h"
#include "PARAM/TimeCtrlGUIBox.h"
#include "PARAM/TimeCtrlGUITics.h"
#include "SCENE/LightSRCCtrl.h"
#include <wx/sizer.h>

BtmHalfPanel_cls* BtmHalfPanel_cls::mspCThis = nullptr;

namespace {
ParamGUICtrl_cls* Area()
{
    return BtmHalfPanel_cls::mspCThis ? BtmHalfPanel_cls::mspCThis->mpCParamGUICtrl : nullptr;
}

}  // namespace

int BtmHalfPanel_cls::UsedMemoryMB()
{
    BtmHalfPanel_cls* half = BtmHalfPanel_cls::mspCThis;
    return half && half->mpCFrameMain->mpCMain ? half->mpCFrameMain->mpCMain->GetUsedTotalMemoryMB() : 0;
}

void BtmHalfPanel_cls::HideAndShowArea()
{
    if (ParamGUICtrl_cls* area = Area())
        area->HideAndShow();
}

wxBEGIN_EVENT_TABLE(BtmHalfPanel_cls, wxPanel)
    EVT_KEY_DOWN(BtmHalfPanel_cls::OnKeyDown)
    EVT_MOUSEWHEEL(BtmHalfPanel_cls::OnMouse)
wxEND_EVENT_TABLE()

BtmHalfPanel_cls::BtmHalfPanel_cls(wxWindow* parent, FrameMain_cls* frame)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxTAB_TRAVERSAL),
      mpCFrameMain(frame), mCScene(frame, frame->mpCMain->mpCTimeCtrl)
{
    mspCThis = this;
    TimeCtrl_cls* clock = frame->mpCMain->mpCTimeCtrl;
    mpCTimeCtrl = clock;
    clock->InstantiateGUIA(this);
    mpCParamGUICtrl = new ParamGUICtrl_cls(frame->mpCMain, clock, this, wxID_ANY, wxDefaultPosition, wxDefaultSize);

    auto row = [&](wxWindow* fixed, wxWindow* stretch) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(fixed, 0, wxEXPAND);
        r->Add(stretch, 1, wxEXPAND);
        return r;
    };
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row(clock->mpCTimeCtrlGUIZoom, clock->mpCTimeCtrlGUIAA), 0, wxEXPAND);
    column->Add(row(clock->mpCTimeCtrlGUIButtons, clock->mpCTimeCtrlGUITics), 0, wxEXPAND);
    column->Add(row(clock->mpCTimeCtrlGUIAtoi, clock->mpCTimeCtrlGUI), 0, wxEXPAND);
    column->Add(mpCParamGUICtrl, 1, wxEXPAND);
    column->Add(228, 0);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(column, 1, wxEXPAND);
    SetSizer(sizer);

    // The clock's window-side services (UsedMemoryMB, HideAndShowArea), the tracks' clock, the
    // headers' main object, the play row's abort flags and the filters' link to the parameter
    // area below are linked by the main object (Main_cls::LinkStatics).

    // The time-remap group is the first listed group; its rows show only while remap is on.
    if (ParamGroup_cls* remap = clock->GetPCRemapGroup())
        mpCParamGUICtrl->AddParamGroup(remap);
    // Then the scene objects: the "Camera Path" folder and every light (rows of the lights not
    // in use stay hidden until the Light Source Editor adds them).
    Main_cls* main = frame->mpCMain;
    if (main->mpCCameraPathGroup)
        mpCParamGUICtrl->AddParamGroup(main->mpCCameraPathGroup);
    if (main->mpCLightSRCCtrl)
        for (int i = 0; i < LightSRCCtrl_cls::kLights; ++i)
            mpCParamGUICtrl->AddParamGroup(main->mpCLightSRCCtrl->GetRootGroup(i));
    // The stereo eye distance, shown while stereo is on.
    if (main->mpCStereoGram) {
        mpCParamGUICtrl->AddParamGroup(main->mpCStereoGram->mpCParamGroup);
        main->mpCStereoGram->UpdateTLShown();
    }
    mpCParamGUICtrl->HideAndShow();
}

BtmHalfPanel_cls::~BtmHalfPanel_cls()
{
    if (TimeCtrlGUI_cls::msfnUsedMemoryMB == &BtmHalfPanel_cls::UsedMemoryMB)
        TimeCtrlGUI_cls::msfnUsedMemoryMB = nullptr;
    if (TimeCtrlGUIButtons_cls::msfnHideAndShow == &BtmHalfPanel_cls::HideAndShowArea)
        TimeCtrlGUIButtons_cls::msfnHideAndShow = nullptr;
    if (TimeCtrl_cls* clock = mpCTimeCtrl) {
        // The panels die with this window; the clock outlives it.
        clock->mpCTimeCtrlGUI = nullptr;
        clock->mpCTimeCtrlGUIAA = nullptr;
        clock->mpCTimeCtrlGUIAtoi = nullptr;
        clock->mpCTimeCtrlGUIButtons = nullptr;
        clock->mpCTimeCtrlGUIZoom = nullptr;
        clock->mpCTimeCtrlGUITics = nullptr;
        clock->mpCPlayCtrlGUI = nullptr;  // the play row goes with the same main window
    }
    if (FilterCtrl_cls::mspCParamGUICtrl == mpCParamGUICtrl)
        FilterCtrl_cls::mspCParamGUICtrl = nullptr;
    if (mspCThis == this)
        mspCThis = nullptr;
}

void BtmHalfPanel_cls::RecheckSize()
{
    mpCParamGUICtrl->RecheckSize();
}

void BtmHalfPanel_cls::RefreshTLPanels(bool positionOnly)
{
    // A shy flag changed by an undo needs the rows laid out again.
    std::vector<bool> shy;
    for (ParamGroup_cls* g : mpCParamGUICtrl->mvGroups)
        shy.push_back(g->mCShy.mValue);
    if (shy != mvbShyShown) {
        mvbShyShown = shy;
        mpCParamGUICtrl->HideAndShow();
    }
    ParametersPanel_cls::SetDoubleIndex();
    mpCParamGUICtrl->RefreshPanels(positionOnly);
    TimeCtrl_cls* clock = mpCFrameMain->mpCMain->mpCTimeCtrl;
    if (clock)
        clock->RefreshPanels(positionOnly);
}

void BtmHalfPanel_cls::OpenSceneConfig()
{
    if (mCScene.Open())
        RefreshTLPanels();
}

void BtmHalfPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    wxKeyEvent copy(event);
    copy.SetId(mpCFrameMain->GetId());
    mpCFrameMain->GetEventHandler()->AddPendingEvent(copy);
}

void BtmHalfPanel_cls::OnMouse(wxMouseEvent& event)
{
    const int delta = event.GetWheelDelta() ? event.GetWheelDelta() : 120;
    mpCParamGUICtrl->ProcWheel(static_cast<float>(event.GetWheelRotation()) / delta);
}
