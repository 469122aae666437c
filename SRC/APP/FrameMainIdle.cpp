// The main window's idle loop (render and playback loop) and the reader-slot timer.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "VIEW/MainGLCanvas.h"
#include <chrono>
#include <thread>
#include <wx/splitter.h>

void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    if (GbQueueStopPlaying.exchange(false, std::memory_order_acq_rel)) {
        // Playback belongs to the time control; nothing plays until it is present.
    }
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
}

void FrameMain_cls::OnTimer(wxTimerEvent&)
{
    // Releases reader slots whose threads have finished (the slots belong to the readers).
}
