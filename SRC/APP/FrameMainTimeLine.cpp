// The main window's time-line side: the bottom half and the play row are built into their
// slots, and the commands that reach them (Scene Config, Periodic Boundary, time-line refresh
// and resize, time-remap rows, the Edit menu's key commands) are served here.
#include "APP/BtmHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "BASE/UpdateBits.h"
#include "APP/TopHalfPanel.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PeriodicBoundaryGUI.h"
#include "SCENE/LightSRCCtrl.h"
#include <wx/sizer.h>

namespace MC = MenuCommandId;

void FrameMain_cls::SetTimeLineContents()
{
    TimeCtrl_cls* clock = mpCMain->mpCTimeCtrl;
    if (!clock || !mpCBtmHalfPanel)
        return;
    mpCBtmHalf = new BtmHalfPanel_cls(mpCBtmHalfPanel, this);
    auto* bottom = new wxBoxSizer(wxVERTICAL);
    bottom->Add(mpCBtmHalf, 1, wxEXPAND);
    mpCBtmHalfPanel->SetSizer(bottom);
    // The play row sits at the foot of the view half, under the views.
    clock->InstantiateGUIB(mpCTopHalfPanel);
    if (wxSizer* top = mpCTopHalfPanel->GetSizer()) {
        top->Add(clock->mpCPlayCtrlGUI, 0, wxEXPAND);
    } else {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->AddStretchSpacer(1);
        column->Add(clock->mpCPlayCtrlGUI, 0, wxEXPAND);
        mpCTopHalfPanel->SetSizer(column);
    }
    mpCTopHalfPanel->Layout();

    Bind(wxEVT_MENU, &FrameMain_cls::OnMenuSceneConfig, this, MC::SceneConfig);
    Bind(wxEVT_MENU, &FrameMain_cls::OnMenuPeriodicBoundary, this, MC::PeriodicBoundary);
    Bind(wxEVT_MENU, &FrameMain_cls::OnMenuTimeLineResized, this, MC::TimeLineResized);
    Bind(wxEVT_MENU, &FrameMain_cls::OnMenuRefreshTimeLinePanels, this, MC::RefreshTimeLine);
    Bind(wxEVT_MENU, &FrameMain_cls::OnMenuTimeRemapRows, this, MC::TimeRemap);
    Bind(wxEVT_MENU, &FrameMain_cls::OnMenuEditToTrack, this, MC::Copy, MC::DeselectAll);
    // Whatever an undo or redo changed, keys and the periodic box included, is shown afterwards.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        event.Skip();
        CallAfter([this] {
            // An undone "+" or "-" of the Light Source Editor changes which light rows show.
            if (mpCMain && mpCMain->mpCLightSRCCtrl)
                mpCMain->mpCLightSRCCtrl->UpdateTLShown();
            if (mpCBtmHalf)
                mpCBtmHalf->RefreshTLPanels();
            if (PeriodicBoundaryGUI_cls* periodic = PeriodicBoundaryGUI_cls::GetInstance())
                periodic->UpdateItems();
        });
    }, MC::Undo, MC::Redo);
}

void FrameMain_cls::OnMenuSceneConfig(wxCommandEvent&)
{
    if (mpCBtmHalf)
        mpCBtmHalf->OpenSceneConfig();
}

void FrameMain_cls::OnMenuPeriodicBoundary(wxCommandEvent&)
{
    PeriodicBoundaryGUI_cls::OpenWindow(mpCMain->mpCPeriodic, this);
}

void FrameMain_cls::OnMenuTimeLineResized(wxCommandEvent& event)
{
    // Served even while the program starts: the parameter area stays frozen until it is.
    if (mpCBtmHalf)
        mpCBtmHalf->RecheckSize();
    event.Skip();
}

void FrameMain_cls::OnMenuRefreshTimeLinePanels(wxCommandEvent& event)
{
    if (mpCBtmHalf && !GbInitializing)
        mpCBtmHalf->RefreshTLPanels(event.GetInt() == kTimeLineForPositionOnly);
    event.Skip();
}

void FrameMain_cls::OnMenuTimeRemapRows(wxCommandEvent& event)
{
    event.Skip();
    // The remap switch is written by the main handler, which runs after this one.
    CallAfter([this] {
        if (mpCBtmHalf)
            mpCBtmHalf->mpCParamGUICtrl->HideAndShow();
    });
}

void FrameMain_cls::OnMenuEditToTrack(wxCommandEvent& event)
{
    // Copy, cut and paste go to the selected filter when a filter holds the selection, and to
    // the track of the scalar last clicked; select all and deselect all only to that track.
    event.Skip();
    const int id = event.GetId();
    auto post = [this](int request) {
        GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, request));
    };
    if (mActiveSelection == "Filter") {
        if (id == MC::Copy)
            post(MC::FilterCopy);
        else if (id == MC::Cut)
            post(MC::FilterDelete);
    }
    ParamTL_cls* track = nullptr;
    if (mpCBtmHalf && !mActiveSelection.empty() && mActiveSelection != "Filter")
        for (ParamGroup_cls* g : mpCBtmHalf->mpCParamGUICtrl->mvGroups)
            for (Parameters_cls& p : g->mvCParam)
                if (!track && p.mStrName == mActiveSelection && p.mpCParamTL)
                    track = p.mpCParamTL;
    if (track) {
        wxCommandEvent request(wxEVT_MENU, MenuCommandId::TimeLineCopyKeys + (id - MC::Copy));
        track->GetEventHandler()->ProcessEvent(request);
    } else if (id == MC::Paste) {
        post(MC::FilterPaste);
    }
}
