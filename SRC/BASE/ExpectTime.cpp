// Elapsed and expected-total time texts for long runs.
#include "BASE/ExpectTime.h"

void ExpectTime_cls::Start(long long startMs)
{
    mStart = std::chrono::steady_clock::now() - std::chrono::milliseconds(startMs);
}

long long ExpectTime_cls::Time() const
{
    auto d = std::chrono::steady_clock::now() - mStart;
    return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
}

wxString ExpectTime_cls::GetStrTime(long long milliseconds)
{
    // 64-bit throughout: a run of more than 24 days must not wrap to a negative time.
    long long sec = milliseconds > 0 ? milliseconds / 1000 : 0;
    long long days = sec / 86400;
    int hours = static_cast<int>(sec / 3600 % 24);
    int mins = static_cast<int>(sec / 60 % 60);
    int secs = static_cast<int>(sec % 60);
    wxString s;
    if (days > 0)
        s << wxString::Format("%lldday", days);
    if (hours != 0)
        s << wxString::Format("%dhour", hours);
    if (mins != 0)
        s << wxString::Format("%dmin", mins);
    s << wxString::Format("%dsec", secs);
    return s;
}

wxString ExpectTime_cls::GetStrCurrentLapseTime() const { return GetStrTime(Time()); }

wxString ExpectTime_cls::GetStrExpectedFinishTime(double percent) const
{
    return GetStrExpectedFinishTime(Time(), percent);
}

wxString ExpectTime_cls::GetStrExpectedFinishTime(long long elapsedMs, double percent)
{
    if (!(percent > 0.0))  // 0 (and nonsense below it) has nothing to extrapolate from
        return "estimating...";
    double total = static_cast<double>(elapsedMs) / percent * 100.0;
    long long ms = total < 9.0e18 ? static_cast<long long>(total) : 9000000000000000000LL;
    return GetStrTime(ms / 1000 * 1000);
}
