// Progress and abort for long drawing loops: the views and particle drawers derive from this
// class; it refreshes the status bar at most every 200 ms and decides when a paint must stop.
#pragma once
#include <cstdint>
#include <wx/stopwatch.h>
#include <wx/string.h>

extern bool GbForceAbort;
extern int32_t GbAbortCounter;

class UpdateStatusBar_cls {
public:
    int32_t mItemCount = 0;

    static wxStopWatch msCStopWatch;
    static int32_t msDispatchTime;
    static float msIniFactor;
    static float msFinFactor;
    static bool msbUseAbortion;
    static int32_t msAbortLimitMS;
    static wxString msstrWarning;

    static void BeginProgress();
    static void ClearAbort();
    static bool IsTimeLapsedEnough();
    static void UpdateStatusBar();
    static bool CheckAbortion();
    int GetProgressInterval(int count);
    static void SetFactor(int part, int parts);
    int CalcPercentage(int index) const;
    // The particle drawers' progress points (the drawers sit below this class): index of count
    // at a loop's progress point, true to stop; -1 only asks for an abort; -2 a paint begins
    // (true when a forced abort was pending, which it clears).
    static bool DrawingProgress(int index, int count);
    // The abort warnings so far, emptied: the view that paints next shows them in its message.
    static wxString TakeWarning();
};
