// The main window's POV-Ray commands: export and render of a frame or an animation, the dialog,
// the camera path on the clipboard, the launcher's completion and the stop of a run; and the
// window's side of the export controller (enabling, status bar, menu items, wake-up).
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "PARAM/TimeCtrl.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRayGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "POVRAY/PovFocalBlur.h"
#include <wx/app.h>

namespace {
class FramePovLink_cls : public PovRayFrameLink_cls {
public:
    explicit FramePovLink_cls(FrameMain_cls* frame) : mpCFrame(frame) {}
    void EnableMainWindow(bool enable) override
    {
        // The dialog stays usable: only the main window's own contents are switched.
        if (mpCFrame->mpCTopHalfPanel) mpCFrame->mpCTopHalfPanel->Enable(enable);
    }
    void UpdateStatusText() override
    {
        PovRayCtrl_cls* pov = mpCFrame->mpCMain->mpCPovRayCtrl;
        const bool running = pov && (pov->mbExportingAnim || pov->mbRenderingAnim);
        GOutputPercentage.store(running ? pov->miPercent : 100, std::memory_order_release);
        mpCFrame->UpdateStatusText();
    }
    void EnableMenuItemPov(bool a, bool b, bool c, bool d) override { mpCFrame->EnableMenuItemPov(a, b, c, d); }
    void PostRenderDone() override
    {
        wxQueueEvent(mpCFrame->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MenuCommandId::PovRenderDone));
    }

private:
    FrameMain_cls* mpCFrame;
};

MainGLCanvas_cls* ViewZero(FrameMain_cls* frame)
{
    return frame->mpCTopHalfPanel ? frame->mpCTopHalfPanel->GetCanvas(0) : nullptr;
}
}  // namespace

void FrameMain_cls::OnPovExportSnap(wxCommandEvent&)
{
    mpCMain->ExportPovSnap(false);
}

void FrameMain_cls::OnPovRenderSnap(wxCommandEvent&)
{
    // The files are written again whatever becomes of the render.
    if (mpCMain->ExportPovSnap(true)) mpCMain->RenderPovSnap();
}

void FrameMain_cls::OnPovExportAnim(wxCommandEvent& event)
{
    PovRayCtrl_cls* pov = mpCMain->mpCPovRayCtrl;
    TimeCtrl_cls* clock = mpCMain->mpCTimeCtrl;
    if (!pov || !clock) return;
    const bool wasRunning = pov->mbExportingAnim || pov->mbRenderingAnim;
    if (!wasRunning && !mpCMain->PrepareWorkingDir()) return;
    if (!pov->StartExportPovAnim(event.GetId() == MenuCommandId::PovRenderAnimation ? 1 : 0)) {
        // A second request is the Abort of the running one: playback stops too.
        if (wasRunning) wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MenuCommandId::StopPlayback));
        return;
    }
    mpCMain->SetTimeForPovAnim();
    if (MainGLCanvas_cls* v = ViewZero(this)) v->StartExportPovStringProcess();
    clock->StartPlayCommand(1);
}

void FrameMain_cls::OnPovConfigure(wxCommandEvent&)
{
    if (mpCMain->mpCPovRayCtrl) mpCMain->mpCPovRayCtrl->OpenWindow(this);
}

void FrameMain_cls::OnPovExportPath(wxCommandEvent&)
{
    mpCMain->ExportPovPath();
}

void FrameMain_cls::OnPovRenderDone(wxCommandEvent&)
{
    PovRayCtrl_cls* pov = mpCMain->mpCPovRayCtrl;
    if (pov && pov->mpCDialog) pov->mpCDialog->UpdateButtonLabel();
    // The next queued run starts in the idle pass this event brings.
    wxWakeUpIdle();
}

void FrameMain_cls::StopPovRay(bool byUser)
{
    PovRayCtrl_cls* pov = mpCMain->mpCPovRayCtrl;
    if (!pov) return;
    if (MainGLCanvas_cls* v = ViewZero(this)) v->StopExportPovStringProcess();
    if (byUser && (pov->mbExportingAnim || pov->mbRenderingAnim)) {
        // The user's Stop ends the run: no queued render starts; a running POV-Ray finishes its image.
        if (mpCMain->mpCTimeCtrl) mpCMain->mpCTimeCtrl->mbRangeOverride = false;
        pov->AbortRenderPovAnim();
        if (pov->mpCFrameLink) pov->mpCFrameLink->EnableMainWindow(true);
    } else if (pov->mbExportingAnim) {
        pov->AbortExportPovAnim();
        if (mpCMain->mpCTimeCtrl) mpCMain->mpCTimeCtrl->mbRangeOverride = false;
    } else if (pov->mbRenderingAnim) {
        // Stop during the queue: no further run starts; the running POV-Ray finishes its image.
        pov->AbortRenderPovAnim();
    }
}

void FrameMain_cls::InitPovLink()
{
    PovRayCtrl_cls* pov = mpCMain->mpCPovRayCtrl;
    if (!pov) return;
    if (!mpCPovLink) mpCPovLink = std::make_unique<FramePovLink_cls>(this);
    pov->mpCFrameLink = mpCPovLink.get();
    pov->mpCTimeCtrl = mpCMain->mpCTimeCtrl;
    // The dialog comes through PovRayCtrl_cls::msfnCreateDialog, which the main object has set.
    pov->InitGUI(static_cast<wxWindow*>(this));
}
