#pragma once
// Waits for a snapshot's reader, for tests with and without a window: what a view's paint does
// to get a snapshot (ask the active sequence, wait for its reader), and the window tests' wait
// for a frame their window loads. The waits bound passes and guard only against a reader that
// never ends: a busy machine may take long, and how long is no verdict.
#include "APP/Main.h"
#include "BASE/WorkerPool.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataReaderLink.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/ThreadInterpolator.h"
#include <chrono>
#include <functional>
#include <thread>

namespace framewait {
// Passes of the window's pump with no reader or interpolation at work before a wait gives up:
// the program starts a read at its next paint or idle pass, so these end only a wait for work
// that never starts (or failed); passes while the work runs are not counted.
constexpr int kIdlePasses = 1000;
// How long one wait on the work lasts before the window is pumped again (its reports and
// repaints queue meanwhile); the worker pool wakes it as soon as a task of the work ends.
constexpr int kWorkWaitMs = 20;
// Passes with the work running between two asks (a long run of reads, as while playing, may
// never leave a pass without one).
constexpr int kAskWhileWorking = 10;
// Only against work that hangs; below the test's own time limit.
constexpr auto kGuard = std::chrono::minutes(2);

// Whether a reader slot holds a read that has not ended, or the interpolation driver runs.
inline bool DataWorkRunning()
{
    return !PDataBlock_cls::ReaderLink().IsReadThreadIdleAll() ||
           GpCThreadInterpolate.load(std::memory_order_acquire) != nullptr;
}

// Pumps the window until done() holds. `ask` runs before each pass in which no data work runs
// (typically the view's RefreshEX(true): its paint asks for the frame it shows). While a reader
// or the interpolation works, the wait blocks on it instead of counting a pass, so a busy machine
// that slows that work cannot use the bound up. False when done() never came.
inline bool Until(const std::function<bool()>& done, const std::function<void()>& pump,
                  const std::function<void()>& ask = {}, int idlePasses = kIdlePasses)
{
    const auto until = std::chrono::steady_clock::now() + kGuard;
    int idle = 0, busy = 0;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        const bool working = DataWorkRunning();
        if (working) {
            // The pool holds its lock while it asks: only the work's own atomics are read there.
            WorkerPool_cls::WaitFor([] { return !DataWorkRunning(); }, kWorkWaitMs);
            if (ask && ++busy % kAskWhileWorking == 0)
                ask();
        } else {
            if (++idle > idlePasses)
                return false;
            if (ask)
                ask();
        }
        pump();
        if (!working && !done())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace framewait

inline bool LoadSnapshotAndWait(Main_cls& main, int index)
{
    PDataSequence_cls* seq = main.mpCPDataSeqCtrl->GetPCActiveFileSequence();
    if (!seq)
        return false;
    seq->PrepareIndex(index, 0.0, false, false);
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!main.IsTheIndexLoaded(index)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Pumps the window until the active sequence has step `index` loaded, the state the reader sets
// at its end (see framewait::Until for `ask` and the bound).
inline bool WaitForLoadedFrame(Main_cls* main, int index, const std::function<void()>& pump,
                               const std::function<void()>& ask = {})
{
    return framewait::Until([main, index] { return main->IsTheIndexLoaded(index); }, pump, ask);
}
