#pragma once
// What a view's paint does to get a snapshot: ask the active sequence for it, then wait for its
// reader. The wait is only a guard against a reader that never ends: a busy machine may take
// long, and how long is no verdict.
#include "APP/Main.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include <chrono>
#include <thread>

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
