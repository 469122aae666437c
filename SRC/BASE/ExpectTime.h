// Stopwatch with the elapsed and expected-total texts shown beside progress gauges
// (image-sequence writer, POV-Ray renderer).
#pragma once
#include <chrono>
#include <wx/string.h>

class ExpectTime_cls {
public:
    ExpectTime_cls() { Start(); }
    // Restarts the stopwatch as if startMs milliseconds had already passed.
    void Start(long long startMs = 0);
    long long Time() const;

    // The elapsed time, e.g. "1hour2min5sec".
    wxString GetStrCurrentLapseTime() const;
    // The expected total time of a run that has reached the given percentage; "estimating..." at 0.
    wxString GetStrExpectedFinishTime(double percent) const;

    // A duration as days, hours and minutes (when not 0) and always seconds: "1day1hour1min1sec".
    static wxString GetStrTime(long long milliseconds);
    static wxString GetStrExpectedFinishTime(long long elapsedMs, double percent);

private:
    std::chrono::steady_clock::time_point mStart;
};
