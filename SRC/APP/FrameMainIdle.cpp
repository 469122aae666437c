// The main window's idle loop (render and playback loop) and the reader-slot timer.
#include "APP/FrameMain.h"
#include "POVRAY/PovRayCtrl.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "DATAIO/ThreadFileReader.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/LoadFailures.h"
#include <cmath>
#include <cstdio>
#include "VIEW/MainGLCanvas.h"
#include "APP/GLExtraFrame.h"
#include "APP/TopHalfPanel.h"
#include "VIEW/GLCanvasCtrl.h"
#include <chrono>
#include <thread>
#include <wx/splitter.h>
#include <wx/time.h>

namespace {
bool AnyReaderSlotTaken()
{
    for (int i = 0; i < GReaderSlotCount; ++i)
        if (GApCThreadReader[i].load(std::memory_order_acquire))
            return true;
    return false;
}
}  // namespace

// The idle pass is the render and playback loop. Its steps run in this order, each served by
// the component named:
//   1. the reader-slot timer starts while a reader holds a slot (this window's timer);
//   2. a queued stop of playback (TimeCtrl_cls::ServeQueuedStop);
//   3. the next run of a queued POV-Ray animation render (PovRayCtrl_cls::ProcessRenderPovAnim);
//   4. the status bar's drawing field empties between paints (this window's status bar);
//   5. a finished project load repaints the views and ends the pass (EndProjectLoading);
//   6. the loaded snapshots are kept within the memory budget around the current frame, steps
//      that playback's stepping skips released first (PDataSeqCtrl_cls::CleanUpMemory);
//   7. the first pass lays out the splitter and ends there (this window's layout);
//   8. the end of the start-up refreshes the time line;
//   9. frame readiness: views that painted before their data arrived paint again, frames ahead
//      are prepared, or the current frame is requested (ProcFrameReadiness);
//  10. the views turn by inertia and repaint where their time changed (TopHalfPanel_cls::ProcIdle);
//  11. playback waits until the views have drawn its last step (WaitForPlayStepPaint), else
//  12. takes its next step (ProcPlayback).
// What the pass read ahead and failed to load is told once, after it, per cause.
void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    struct ShowFailuresAfterThePass {
        FrameMain_cls* frame;
        // A told failure leaves the current step empty: the status line says so at once.
        ~ShowFailuresAfterThePass()
        {
            if (ShowNotedLoadFailures())
                frame->UpdateStatusText();
        }
    } showFailures{this};
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    StartSlotTimerWhileReading();
    if (time) {
        time->ServeQueuedStop(GbQueueStopPlaying.exchange(false, std::memory_order_acq_rel), [this] {
            // The step onto the scene's last frame is shown before its stop is served (the
            // paint ends the play wait), or repeat would wrap away from it unseen; an output
            // run writes it first.
            if (GbGLLockPlayWait)
                return true;
            MainGLCanvas_cls* output = GetOutputRunView();
            return output && output->IsOutputFramePending();
        });
        HoldPlaybackAfterWrap();
    }
    if (mpCMain->mpCPovRayCtrl)
        mpCMain->mpCPovRayCtrl->ProcessRenderPovAnim();
    EmptyDrawingFieldBetweenPaints();
    if (EndProjectLoading()) {
        event.Skip();
        return;
    }
    if (time && mpCMain->mpCPDataSeqCtrl) {
        PDataSeqCtrl_cls* data = mpCMain->mpCPDataSeqCtrl;
        const int shownMB = data->UsedMemoryMB;
        data->CleanUpMemory(time->GetRemappedIndex(-1, -1), time->GetAnimStep());
        // The time line shows the figure: a snapshot read before this pass (during an open, say)
        // is counted only here, and the time line must show it.
        if (data->UsedMemoryMB != shownMB)
            wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MenuCommandId::RefreshTimeLine));
    }
    if (!mbFirstIdlePassDone) {
        mbFirstIdlePassDone = true;
        FitSplitterWindow(true);
        return;
    }
    if (GbInitializing) {
        GbInitializing = false;
        wxQueueEvent(GetEventHandler(), new wxCommandEvent(wxEVT_MENU, MenuCommandId::RefreshTimeLine));
    }
    ProcFrameReadiness();
    if (mpCTopHalfPanel && time)
        mpCTopHalfPanel->ProcIdle(time->mbPlaying, time->miFrame, time->miInterpStep);
    if (WaitForPlayStepPaint(event))
        return;
    ProcPlayback();
}

void FrameMain_cls::StartSlotTimerWhileReading()
{
    // The slot timer runs only while a reader holds a slot; at rest nothing wakes the program.
    if (!mCTimer.IsRunning() && AnyReaderSlotTaken())
        mCTimer.Start(500, wxTIMER_CONTINUOUS);
}

void FrameMain_cls::EmptyDrawingFieldBetweenPaints()
{
    // Between paints no drawing runs: the drawing field empties and its gauge shows full.
    if (!GbGLLockDrawing && GDrawingPercentage.load(std::memory_order_acquire) != -1) {
        GDrawingPercentage.store(-1, std::memory_order_release);
        UpdateStatusText();
    }
}

bool FrameMain_cls::EndProjectLoading()
{
    if (!GbGLLockProjectLoading.load(std::memory_order_acquire))
        return false;
    GbGLLockProjectLoading.store(false, std::memory_order_release);
    GRefreshQueueCounter = 0;
    RefreshGLPanels();
    PaintRequestedViewsNow();
    ReleaseHeldPanels();
    return true;
}

void FrameMain_cls::PaintRequestedViewsNow()
{
    // The views' refresh throttle may have dropped that redraw: an open's own redraw came less
    // than a frame interval before, and its paint was refused by the open's lock. Asked again
    // here unthrottled, or the picture would wait for a later idle pass's frame check.
    if (mpCTopHalfPanel)
        for (int i = 0; i < 4; ++i)
            if (MainGLCanvas_cls* view = mpCTopHalfPanel->GetCanvas(i); view && view->IsShownOnScreen()) {
                view->Refresh(false);
                view->Update();
            }
    if (mpCExtraFrame && mpCExtraFrame->IsShownOnScreen() && mpCExtraFrame->mpCCanvasCtrl &&
        mpCExtraFrame->mpCCanvasCtrl->mpCCanvas)
        mpCExtraFrame->mpCCanvasCtrl->mpCCanvas->Update();
}

void FrameMain_cls::ProcFrameReadiness()
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time || !mpCMain->mpCPDataSeqCtrl)
        return;
    if (IsTheFrameReady(-1)) {
        // The views paint without waiting for a reader: those that painted this frame
        // before its data arrived draw it again now.
        bool waiting = mpCTopHalfPanel && mpCTopHalfPanel->TakeViewsWaitingForData();
        if (mpCExtraFrame && mpCExtraFrame->mpCCanvasCtrl && mpCExtraFrame->mpCCanvasCtrl->mpCCanvas) {
            MainGLCanvas_cls* extra = mpCExtraFrame->mpCCanvasCtrl->mpCCanvas;
            waiting = waiting || (extra->mbWaitsForData && extra->IsShownOnScreen());
            extra->mbWaitsForData = false;
        }
        if (waiting) {
            RefreshGLPanels();
            PaintRequestedViewsNow();
        }
        PrepareFramesAhead(time->miPlayDirection);
    }
    else if (ThreadFileReader_cls::IsReadThreadIdleAny())
        RequestCurrentFrame();
}

bool FrameMain_cls::WaitForPlayStepPaint(wxIdleEvent& event)
{
    if (!GbGLLockPlayWait)
        return false;
    // The toolkit paints at its own pace, often after more than one idle pass: the next step
    // waits until the views on screen have drawn this one, so that playback shows every
    // frame. A view that cannot paint (a lock, a hidden window) holds it a quarter second.
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    // The first pass after the step finds the paint asked for but not yet made, as the
    // toolkit paints after the pass: it does not sleep, later ones do.
    if (time && time->mbPlaying && mpCTopHalfPanel && !mpCTopHalfPanel->DrewFrame(time->miFrame, time->miInterpStep) &&
        wxGetLocalTimeMillis().GetValue() - mllPlayWaitStart < 250) {
        if (miPlayWaitPasses++ > 0)
            wxMilliSleep(1);
        event.RequestMore();
        return true;
    }
    GbGLLockPlayWait = false;
    wxQueueEvent(GetEventHandler(), new wxIdleEvent());
    return true;
}

void FrameMain_cls::ProcPlayback()
{
    // One play step per pass; the views clear the wait flag after painting the new frame, and
    // until they do the next pass only re-queues itself.
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time || !time->mbPlaying)
        return;
    // An output run (image sequence, data export, POV-Ray text) writes every frame from its
    // view's paint: the next step waits until the current frame is written (its particles may
    // still be read), so that no frame of the working area is skipped and the last one is
    // written before the stop at its end (StopPlayback) ends the run.
    MainGLCanvas_cls* output = GetOutputRunView();
    if (output && output->IsOutputFramePending()) {
        output->Refresh(false);
        return;
    }
    bool due = time->ProcPlaying();
    mbPlayStateHandled = true;
    if (due) {
        HoldPlaybackForPaint();
        if (output && time->mbPlaying)
            output->SetOutputFramePending();
    } else {
        HoldPlaybackAfterWrap();  // the step could not move and repeat wrapped
    }
}

void FrameMain_cls::HoldPlaybackForPaint()
{
    // The next step waits until the views have drawn the clock's new position
    // (WaitForPlayStepPaint).
    GbGLLockPlayWait = true;
    mllPlayWaitStart = wxGetLocalTimeMillis().GetValue();
    miPlayWaitPasses = 0;
}

void FrameMain_cls::HoldPlaybackAfterWrap()
{
    // The stop sequence's repeat wrap (the clock's restart flag, taken here) moved the clock
    // without a play step: the other end is shown before the next step, as a step's position is.
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time || !time->mbRestartPlaying)
        return;
    time->mbRestartPlaying = false;
    if (time->mbPlaying)
        HoldPlaybackForPaint();
}

MainGLCanvas_cls* FrameMain_cls::GetOutputRunView()
{
    if (mpCTopHalfPanel)
        for (int i = 0; i < 4; ++i)
            if (MainGLCanvas_cls* view = mpCTopHalfPanel->GetCanvas(i); view && view->HasOutputRun())
                return view;
    // A data export runs on the active view, which may be the extra window's.
    if (MainGLCanvas_cls* active = MainGLCanvas_cls::mspCActiveCanvas; active && active->HasOutputRun())
        return active;
    return nullptr;
}

void FrameMain_cls::HaltPlaybackForOutputRun()
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time || !time->mbPlaying)
        return;
    time->StopAnimationAt(time->miFrame, time->miInterpStep);
    time->mbRangeOverride = false;
    time->mCMotionBlur.EndMotionBlur();
}

void FrameMain_cls::OnTimer(wxTimerEvent&)
{
    // Releases reader slots whose threads have finished; the thread objects delete themselves.
    for (int i = 0; i < GReaderSlotCount; ++i) {
        ThreadFileReader_cls* reader = GApCThreadReader[i].load(std::memory_order_acquire);
        if (reader && GAbThreadReaderFinished[i].load(std::memory_order_acquire))
            GApCThreadReader[i].compare_exchange_strong(reader, nullptr);
    }
    if (!AnyReaderSlotTaken())
        mCTimer.Stop();
}

namespace {
// Splits a remapped double index into snapshot and interpolation fraction.
void SplitIndex(double v, int& index, double& fraction)
{
    index = 0;
    fraction = 0.0;
    if (v >= 0.0 && std::isfinite(v)) {
        index = static_cast<int>(v);
        fraction = v - index;
    }
}
}  // namespace

bool FrameMain_cls::IsTheFrameReady(int frame)
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    PDataSeqCtrl_cls* ctrl = mpCMain->mpCPDataSeqCtrl;
    if (!time || !ctrl)
        return false;
    if (frame == -1)
        frame = time->miFrame;
    int index;
    double fraction;
    SplitIndex(time->GetRemappedIndexDouble(frame, time->miInterpStep, -1), index, fraction);
    return ctrl->GetPCActiveFileSequence()->IsTheIndexReady(index, fraction, time->mbTimeUseMotionBlur);
}

void FrameMain_cls::PrepareTheFrame(int frame)
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    PDataSeqCtrl_cls* ctrl = mpCMain->mpCPDataSeqCtrl;
    if (!time || !ctrl)
        return;
    const bool forced = frame == -1;
    if (forced)
        frame = time->miFrame;
    int index;
    double fraction;
    SplitIndex(time->GetRemappedIndexDouble(frame, -1, -1), index, fraction);
    if (GbGLLockForLoadingData.load(std::memory_order_acquire))
        std::printf("GbGLLockForLoadingData == TRUE\n");
    ctrl->GetPCActiveFileSequence()->PrepareIndex(index, fraction, time->mbTimeUseMotionBlur, forced);
}

// The current frame without waiting for its reader: until the views ask for the frame they
// paint, the idle pass does, so that an opened series loads and plays.
void FrameMain_cls::RequestCurrentFrame()
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    PDataSequence_cls* seq = mpCMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    int index;
    double fraction;
    SplitIndex(time->GetRemappedIndexDouble(time->miFrame, -1, -1), index, fraction);
    if (seq->GetSeqLength() > 0 && !seq->IsTheIndexReading(index))
        seq->PrepareIndex(index, fraction, time->mbTimeUseMotionBlur, false);
}

void FrameMain_cls::PrepareFramesAhead(int direction)
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    PDataSeqCtrl_cls* ctrl = mpCMain->mpCPDataSeqCtrl;
    if (!time || !ctrl || !IsShown())
        return;  // nothing on screen needs particle data
    if (!ThreadFileReader_cls::IsReadThreadIdleAny())
        return;
    PDataSequence_cls* seq = ctrl->GetPCActiveFileSequence();
    const bool blur = time->mbTimeUseMotionBlur;
    const int n = direction * time->miPrefetch;
    auto request = [&](int frame, bool forced) {
        int index;
        double fraction;
        SplitIndex(time->GetRemappedIndexDouble(frame, -1, -1), index, fraction);
        if (GbGLLockForLoadingData.load(std::memory_order_acquire))
            std::printf("GbGLLockForLoadingData == TRUE\n");
        seq->PrepareIndex(index, fraction, blur, forced);
    };
    auto readyAt = [&](int frame) {
        int index;
        double fraction;
        SplitIndex(time->GetRemappedIndexDouble(frame, time->miInterpStep, -1), index, fraction);
        return seq->IsTheIndexReady(index, fraction, blur) || seq->IsTheIndexReading(index);
    };
    if (n > 0) {
        for (int j = 1; j <= n; ++j) {
            const int f = time->CalcNextFrame(-1, j, false, true);
            if (f > time->miTimeMaxFrame)
                continue;
            if (f == -1) {
                if (!readyAt(time->miFrame)) {
                    request(time->miFrame, true);
                    return;
                }
                continue;
            }
            if (!readyAt(f)) {
                request(f, false);
                return;
            }
        }
    } else if (n < 0) {
        for (int j = -1; j >= n; --j) {
            const int f = time->CalcNextFrame(-1, j, false, true);
            if (f < 0)
                continue;
            if (!readyAt(f)) {
                request(f, false);
                return;
            }
        }
    }
}
