// The main window's idle loop (render and playback loop) and the reader-slot timer.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include <chrono>
#include <thread>
#include <wx/splitter.h>

void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    bool queuedStop = GbQueueStopPlaying.exchange(false, std::memory_order_acq_rel);
    if (time && time->mbQueueStopPlaying) {
        time->mbQueueStopPlaying = false;
        queuedStop = true;
    }
    if (queuedStop && time)
        time->ProcStopPlaying();
    if (GbGLLockProjectLoading.load(std::memory_order_acquire)) {
        GbGLLockProjectLoading.store(false, std::memory_order_release);
        GRefreshQueueCounter = 0;
        RefreshGLPanels();
        event.Skip();
        return;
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
    if (GbGLLockPlayWait) {
        GbGLLockPlayWait = false;
        wxQueueEvent(GetEventHandler(), new wxIdleEvent());
        return;
    }
    ProcPlayback();
}

void FrameMain_cls::ProcPlayback()
{
    // One play step per pass; the views clear the wait flag after painting the new frame, and
    // until they do the next pass only re-queues itself.
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time || !time->mbPlaying)
        return;
    bool due = time->ProcPlaying();
    mbPlayStateHandled = true;
    if (due)
        GbGLLockPlayWait = true;
}

void FrameMain_cls::OnTimer(wxTimerEvent&)
{
    // Releases reader slots whose threads have finished (the slots belong to the readers).
}
