// Progress reporting and the abort rules of long drawing loops.
#include "APP/UpdateStatusBar.h"
#include "APP/FrameMain.h"

// Set by CheckAbortion() on a timeout and read there by each later call; it stays set until
// ClearAbort(), so one abort ends every loop that asks.
bool GbForceAbort = false;
int32_t GbAbortCounter = 0;

wxStopWatch UpdateStatusBar_cls::msCStopWatch;
int32_t UpdateStatusBar_cls::msDispatchTime = 0;
float UpdateStatusBar_cls::msIniFactor = 0.0f;
float UpdateStatusBar_cls::msFinFactor = 0.0f;
bool UpdateStatusBar_cls::msbUseAbortion = false;
int32_t UpdateStatusBar_cls::msAbortLimitMS = 1000;
wxString UpdateStatusBar_cls::msstrWarning;

void UpdateStatusBar_cls::BeginProgress()
{
    msCStopWatch.Start();
    msDispatchTime = 0;
}

void UpdateStatusBar_cls::ClearAbort()
{
    GbForceAbort = false;
    GbAbortCounter = 0;
}

bool UpdateStatusBar_cls::IsTimeLapsedEnough()
{
    // Both times count in milliseconds from BeginProgress(): after an update at 350, the next is
    // due from 551.
    return msCStopWatch.Time() > msDispatchTime + 200;
}

void UpdateStatusBar_cls::UpdateStatusBar()
{
    if (!IsTimeLapsedEnough())
        return;
    if (GpCMainFrameCLS)
        GpCMainFrameCLS->UpdateStatusText();
    // Stamped after the status text is redrawn, so a slow redraw does not use up the 200 ms pause.
    msDispatchTime = static_cast<int32_t>(msCStopWatch.Time());
    if (GpCMainFrameCLS)
        GpCMainFrameCLS->CheckAbortion();
}

bool UpdateStatusBar_cls::CheckAbortion()
{
    if (GbForceAbort) {
        // The counter limits the warning to one entry per abort. The timeout branch below raises
        // it too, so a timed-out drawing is not also reported as forced.
        if (GbAbortCounter == 0) {
            msstrWarning += "Forced Abort. ";
            ++GbAbortCounter;
        }
        return true;
    }
    if (msbUseAbortion && msCStopWatch.Time() > msAbortLimitMS) {
        msstrWarning += "Auto Aborted. ";
        GbForceAbort = true;
        ++GbAbortCounter;
        return true;
    }
    return false;
}

wxString UpdateStatusBar_cls::TakeWarning()
{
    wxString text;
    text.swap(msstrWarning);
    return text;
}

int UpdateStatusBar_cls::GetProgressInterval(int count)
{
    mItemCount = count;
    // The two branches meet at the threshold: 2000000 items give 100000, 4000000 give 200000.
    return count > 2000000 ? count / 20 : 100000;
}

// Part 1 of 4 covers 0.25 to 0.5 of the whole; CalcPercentage() then maps item 500 of 1000 to
// 37.5, cut to 37.
void UpdateStatusBar_cls::SetFactor(int part, int parts)
{
    if (parts <= 0)
        return;  // no sub-range to cover
    msIniFactor = static_cast<float>(part) / static_cast<float>(parts);
    msFinFactor = static_cast<float>(part + 1) / static_cast<float>(parts);
}

bool UpdateStatusBar_cls::DrawingProgress(int index, int count)
{
    if (index == -2) {
        // An abort pressed since the last paint (the button's own click) has its effects left: it
        // stops playback, and the painting view stops its inertia turn (told by the result).
        // Then this paint starts without it.
        const bool pending = GbForceAbort;
        // Must come before ClearAbort(), while the flag is still set.
        if (pending && GpCMainFrameCLS)
            GpCMainFrameCLS->CheckAbortionAt(false, wxPoint());
        BeginProgress();
        ClearAbort();
        if (GpCMainFrameCLS)
            GpCMainFrameCLS->BeginAbortWatch();
        return pending;
    }
    // Other negative indexes skip the 200 ms throttle and report no percentage.
    if (index < 0)
        return CheckAbortion();
    if (!IsTimeLapsedEnough())
        return false;
    UpdateStatusBar_cls loop;
    loop.mItemCount = count;
    GDrawingPercentage.store(loop.CalcPercentage(index), std::memory_order_release);
    UpdateStatusBar();
    return CheckAbortion();
}

int UpdateStatusBar_cls::CalcPercentage(int index) const
{
    // An empty loop counts as finished, which also avoids dividing by zero.
    if (mItemCount <= 0)
        return static_cast<int>(100.0f * msFinFactor);
    float fraction = static_cast<float>(index) / static_cast<float>(mItemCount);
    return static_cast<int>(100.0f * (msIniFactor + (msFinFactor - msIniFactor) * fraction));
}
