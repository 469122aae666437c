#pragma once
// The one way window tests read a view's picture: ask for a paint, wait until the view has ended
// a paint since the ask, then read what it left. A busy machine delivers paints late (or skips one
// while a snapshot is read, consuming the request), so a fixed number of loop passes may read a
// buffer nothing has drawn yet. The bounds only guard against a paint that never comes; how long
// a paint takes is no verdict. scripts/check-picture-waits.sh finds reads that bypass this.
#include "VIEW/MainGLCanvas.h"
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace paintwait {
// Passes of the test's pump without the paint before the request is made again (a skipped paint
// has consumed it), and the bounds of the whole wait.
constexpr int kPassesPerAsk = 50;
constexpr int kMaxPasses = 5000;
constexpr auto kGuard = std::chrono::minutes(2);  // below the test's own time limit

// Pumps until done() holds (bounded); each pass without it sleeps a moment so that the bound in
// passes is also some time on an idle loop. `again` runs every kPassesPerAsk passes.
inline bool Until(const std::function<bool()>& done, const std::function<void()>& pump,
                  const std::function<void()>& again = {})
{
    const auto until = std::chrono::steady_clock::now() + kGuard;
    for (int i = 1; !done(); ++i) {
        if (i > kMaxPasses || std::chrono::steady_clock::now() > until)
            return false;
        pump();
        if (done())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (again && i % kPassesPerAsk == 0)
            again();
    }
    return true;
}

// Counts the paint events one window receives while the counter lives.
class Counter : public wxEventFilter {
public:
    explicit Counter(const wxWindow* window) : mWindow(window) { wxEvtHandler::AddFilter(this); }
    ~Counter() override { wxEvtHandler::RemoveFilter(this); }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    int FilterEvent(wxEvent& e) override
    {
        if (e.GetEventType() == wxEVT_PAINT && e.GetEventObject() == mWindow)
            ++count;
        return Event_Skip;
    }
    int count = 0;

private:
    const wxWindow* mWindow;
};
}  // namespace paintwait

// Asks the view for a paint and pumps until `paints` paints have ended after the ask and the last
// one was drawn at the view's present size (a resize after it leaves a new, empty back buffer).
// False when none came within the bounds.
inline bool PaintAndWait(MainGLCanvas_cls* v, const std::function<void()>& pump, int paints = 1)
{
    const int until = v->miPaintCount + paints;
    v->RefreshEX(true);
    const auto drawn = [v, until] {
        if (v->miPaintCount < until)
            return false;
        const wxSize size = v->GetClientSize();
        return size.x <= 0 || size.y <= 0 || (size.x == v->mWidth && size.y == v->mHeight);
    };
    return paintwait::Until(drawn, pump, [v] { v->RefreshEX(true); });
}

// The view's picture after a paint asked for now: RGB rows bottom-up, w x h. False (and nothing
// read) when no paint came or the read failed.
inline bool PaintAndRead(MainGLCanvas_cls* v, const std::function<void()>& pump, std::vector<unsigned char>& rgb,
                         int& w, int& h)
{
    if (!PaintAndWait(v, pump))
        return false;
    return v->ReadPixels(rgb, w, h);
}

// What the last paint left, read without a new paint: for a test that has just waited for a
// paint of its own kind (an output frame, a motion-blur sum) with PaintAndWait or WaitForPaints.
inline bool ReadLastPaint(MainGLCanvas_cls* v, std::vector<unsigned char>& rgb, int& w, int& h)
{
    return v->ReadPixels(rgb, w, h);
}

// Pumps (asking for nothing) until the view has ended `paints` paints after `before`, its count
// then; for paints the program makes itself (playback, an output run, an edit's redraw).
inline bool WaitForPaints(MainGLCanvas_cls* v, int before, const std::function<void()>& pump, int paints = 1)
{
    return paintwait::Until([v, before, paints] { return v->miPaintCount >= before + paints; }, pump);
}
