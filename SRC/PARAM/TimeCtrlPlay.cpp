// Scene clock: the appliers, the working-area position rules, the undoable time-control and
// marker commands, and playback (one play step per idle pass, paced to the frame interval).
#include <algorithm>

#include "BASE/CommandItem.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include "PARAM/CommandsTimeCtrl.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "BASE/MenuCommandId.h"

namespace {

void RefreshGLPanels() {
    PostMenuCommand(MenuCommandId::RedrawViews);
    PostMenuCommand(MenuCommandId::RefreshFilters);
}
}  // namespace

// ---- appliers ----

// The redraw a position move asks for is marked as such: a view whose picture does not depend
// on the position may keep it.
static void RaisePositionBits(int bits) {
    GCUndoList.mbRaisingPositionBits = true;
    CommandItem_cls::UpdateBit(bits);
    GCUndoList.mbRaisingPositionBits = false;
}

void TimeCtrl_cls::SetFrameNative(int frame, int bits) {
    miFrame = frame;
    Parameters_cls::msCurrentDoubleIndex = GetDoubleIndex(-1, 0, 0);
    RaisePositionBits(bits);
    PostMenuCommand(MenuCommandId::RefreshGraphEditor);
    // The filter panels show the values of the new time after every step, drag, undo and play.
    PostMenuCommand(MenuCommandId::RefreshFilters);
}

void TimeCtrl_cls::SetInterpStepNative(int step, int bits) {
    miInterpStep = step;
    // The step is part of the scene time (an undo restores it after the frame).
    Parameters_cls::msCurrentDoubleIndex = GetDoubleIndex(-1, 0, 0);
    RaisePositionBits(bits);
    PostMenuCommand(MenuCommandId::RefreshGraphEditor);
}

void TimeCtrl_cls::SetWAMinNative(int frame) {
    miTimeWorkAreaMin = frame;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetWAMaxNative(int frame) {
    miTimeWorkAreaMax = frame;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetWASubMinNative(int step) {
    miTimeWorkAreaSubMin = step;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetWASubMaxNative(int step) {
    miTimeWorkAreaSubMax = step;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetAAMinNative(int frame) {
    miTimeActiveAreaMin = frame;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
    PostMenuCommand(MenuCommandId::RefreshGraphEditor);
}

void TimeCtrl_cls::SetAAMaxNative(int frame) {
    miTimeActiveAreaMax = frame;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
    PostMenuCommand(MenuCommandId::RefreshGraphEditor);
}

void TimeCtrl_cls::SetRepeatNative(bool repeat) {
    mbTimeRepeat = repeat;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetAnimStepNative(int frames) {
    miTimeAnimStep = frames > 0 ? frames : 1;  // divides every position rule
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetAnimInterpNative(int steps) {
    const int before = miTimeAnimInterp;
    miTimeAnimInterp = steps > 0 ? steps : 1;
    Parameters_cls::SetFrameNumber(miTimeMaxFrame, miTimeAnimInterp);
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
    // Between two frames the steps now fall at other times; on a frame itself the drawn time
    // stays, and so does the picture.
    if (miInterpStep != 0 && miTimeAnimInterp != before)
        PostMenuCommand(MenuCommandId::RedrawViews);
}

void TimeCtrl_cls::SetPrefetchNative(int frames) {
    miPrefetch = frames;
    PostMenuCommand(MenuCommandId::RefreshTimeLine);
}

void TimeCtrl_cls::SetMaxFrameNative(int frame) {
    miTimeMaxFrame = frame;
    CheckAfterMaxFrameChange();
    Parameters_cls::SetFrameNumber(miTimeMaxFrame, miTimeAnimInterp);
    RefreshGUI();
}

void TimeCtrl_cls::CheckAfterMaxFrameChange() {
    const int p = msPrevMaxFrame;
    const int n = miTimeMaxFrame;
    if (n != p) {
        if (miTimeActiveAreaMax == p) {
            miTimeActiveAreaMax = n;
            if (miTimeWorkAreaMax == p || miTimeWorkAreaMax > n) miTimeWorkAreaMax = n;
        } else if (miTimeWorkAreaMax == p) {
            miTimeWorkAreaMax = n;
            if (miTimeActiveAreaMax > n) miTimeActiveAreaMax = n;
        } else {
            if (miTimeWorkAreaMax > n) miTimeWorkAreaMax = n;
            if (miTimeActiveAreaMax > n) miTimeActiveAreaMax = n;
        }
        msPrevMaxFrame = n;
    }
    if (miFrame > n) miFrame = 0;
}

// ---- position rules ----

void TimeCtrl_cls::PlayRange(int& lo, int& hi) const {
    lo = mbRangeOverride ? miOverrideFirst : miTimeWorkAreaMin;
    hi = mbRangeOverride ? miOverrideLast : miTimeWorkAreaMax;
}

void TimeCtrl_cls::Rule1(int& f, bool u, bool forward) const {
    if (f <= miTimeMaxFrame) return;
    if (forward)
        f = (u && mbTimeRepeat) ? 0 : miTimeMaxFrame;
    else
        f = (u && mbTimeRepeat) ? miTimeMaxFrame : 0;
}

void TimeCtrl_cls::Rule2(int& f) const {
    int lo, hi;
    PlayRange(lo, hi);
    if (f >= hi) f = hi;
    f = std::max(lo, f);
}

void TimeCtrl_cls::Rule3(int& f, int& k) const {
    int lo, hi;
    PlayRange(lo, hi);
    const int N = miTimeAnimInterp, S = miTimeWorkAreaSubMin, E = miTimeWorkAreaSubMax;
    if (f >= hi) {
        if (E >= N) {
            f = hi;
            k = 0;
        } else if (k >= E) {
            f = hi;
            k = E;
        } else {
            f = hi;
        }
    }
    if (f == lo) {
        if (S < N && k < S) k = S;
    } else if (f < lo) {
        f = lo;
        k = 0;
    }
}

void TimeCtrl_cls::Rule5(int& f) const { f = (f / GetAnimStep()) * GetAnimStep(); }

void TimeCtrl_cls::CalcNextFrameFromStep(int* frame, int* step, bool useRange, bool useRepeat) const {
    int f = (*frame == -1) ? miFrame : *frame;
    int k = *step;
    bool forward = true;
    if (k == -1) {
        f -= GetAnimStep();
        k = miTimeAnimInterp - 1;
        forward = false;
    } else if (k >= miTimeAnimInterp) {
        f += GetAnimStep();
        k = 0;
    }
    Rule1(f, useRepeat, forward);
    if (useRange) Rule3(f, k);
    Rule4(f, k);
    Rule5(f);
    *frame = f;
    *step = k;
}

int TimeCtrl_cls::CalcNextFrame(int frame, int n, bool useRange, bool useRepeat) const {
    int f = ((frame == -1) ? miFrame : frame) + n * GetAnimStep();
    Rule1(f, useRepeat, n >= 0);
    if (useRange) Rule2(f);
    Rule5(f);
    return f;
}

void TimeCtrl_cls::AdjustFrameByRange(int* frame, int* step, int direction, bool useRange, bool useRepeat) const {
    int f = *frame, k = *step;
    Rule1(f, useRepeat, direction >= 0);
    if (useRange) Rule3(f, k);
    Rule4(f, k);
    Rule5(f);
    *frame = f;
    *step = k;
}

bool TimeCtrl_cls::IsWorkingArea(int f, int k) const {
    bool afterStart = f > miTimeWorkAreaMin || (f == miTimeWorkAreaMin && k >= miTimeWorkAreaSubMin);
    bool beforeEnd = f < miTimeWorkAreaMax || (f == miTimeWorkAreaMax && k <= miTimeWorkAreaSubMax);
    return afterStart && beforeEnd && f <= miTimeMaxFrame;
}

void TimeCtrl_cls::SetIndexWithinWA() {
    miFrame = std::min(miFrame, miTimeWorkAreaMax);
    miFrame = std::max(miFrame, miTimeWorkAreaMin);
}

void TimeCtrl_cls::CheckWorkingArea() {
    if (miTimeWorkAreaMax > miTimeMaxFrame) miTimeWorkAreaMax = miTimeMaxFrame;
    if (miTimeWorkAreaMax < miTimeWorkAreaMin) std::swap(miTimeWorkAreaMin, miTimeWorkAreaMax);
    if (miTimeActiveAreaMax > miTimeMaxFrame) miTimeActiveAreaMax = miTimeMaxFrame;
    if (miTimeActiveAreaMax < miTimeActiveAreaMin) std::swap(miTimeActiveAreaMin, miTimeActiveAreaMax);
    if (miFrame < miTimeActiveAreaMin) miFrame = miTimeActiveAreaMin;
    int g = std::min(miFrame, miTimeActiveAreaMax);
    if (g > miTimeMaxFrame) g = mbTimeRepeat ? 0 : miTimeMaxFrame;
    Rule2(g);
    miFrame = (g / GetAnimStep()) * GetAnimStep();
}

void TimeCtrl_cls::SetIndex(unsigned frame) {
    long long f = frame;
    if (f > miTimeMaxFrame) f = mbTimeRepeat ? 0 : miTimeMaxFrame;
    int fi = static_cast<int>(f);
    Rule2(fi);
    miFrame = (fi / GetAnimStep()) * GetAnimStep();
    CheckWorkingArea();
}

void TimeCtrl_cls::SetWAInHere() {
    miTimeWorkAreaMin = miFrame;
    CheckWorkingArea();
}

void TimeCtrl_cls::SetWAOutHere() {
    miTimeWorkAreaMax = miFrame;
    CheckWorkingArea();
}

void TimeCtrl_cls::SetWorkingArea(int n) {
    miTimeActiveAreaMin = miTimeWorkAreaMin = 0;
    miTimeActiveAreaMax = miTimeWorkAreaMax = n;
}

// ---- commands ----

void TimeCtrl_cls::CommitTypedText() {
    // Before the frame or step changes: a value typed without Enter is keyed where it was typed.
    if (msHooks.commitTypedText) msHooks.commitTypedText();
}

void TimeCtrl_cls::PushPair(int kind, int value, int undoValue) {
    if (kind == 0 || kind == 1) CommitTypedText();
    GCUndoList.PushNewCommand(new CommandSetTimeCtrlValue_cls(this, kind, value),
                              new CommandSetTimeCtrlValue_cls(this, kind, undoValue));
    GCUndoList.ExecCurrent();
}

void TimeCtrl_cls::SetValueCommand(int kind, int value, int old) { PushPair(kind, value, old); }
void TimeCtrl_cls::SetFrameCommand(int frame, int old) { PushPair(0, frame, old == -1 ? miFrame : old); }
void TimeCtrl_cls::SetInterpStepCommand(int step) { PushPair(1, step, miInterpStep); }
void TimeCtrl_cls::SetWASubMinCommand(int v, int old) { PushPair(11, v, old == -1 ? miTimeWorkAreaSubMin : old); }
void TimeCtrl_cls::SetWASubMaxCommand(int v, int old) { PushPair(12, v, old == -1 ? miTimeWorkAreaSubMax : old); }
void TimeCtrl_cls::SetAAMinCommand(int v, int old) { PushPair(4, v, old == -1 ? miTimeActiveAreaMin : old); }
void TimeCtrl_cls::SetAAMaxCommand(int v, int old) { PushPair(5, v, old == -1 ? miTimeActiveAreaMax : old); }
void TimeCtrl_cls::SetRepeatCommand(int v, int old) { PushPair(6, v, old); }
void TimeCtrl_cls::SetPrefetchCommand(int v, int old) { PushPair(9, v, old); }
void TimeCtrl_cls::SetMaxFrameCommand(int n) { PushPair(10, n, miTimeMaxFrame); }

void TimeCtrl_cls::SetWAMinCommand(int start, int old) {
    if (old == -1) old = miTimeWorkAreaMin;
    if (start <= miTimeWorkAreaMax) {
        PushPair(2, start, old);
        return;
    }
    int curStart = miTimeWorkAreaMin, curEnd = miTimeWorkAreaMax;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(2, start, old);
    PushPair(3, std::min(miTimeMaxFrame, curEnd - curStart + start), curEnd);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::SetWAMaxCommand(int end, int old) {
    if (old == -1) old = miTimeWorkAreaMax;
    if (end >= miTimeWorkAreaMin) {
        PushPair(3, end, old);
        return;
    }
    int curStart = miTimeWorkAreaMin, curEnd = miTimeWorkAreaMax;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(2, std::max(0, curStart + end - curEnd), curStart);
    PushPair(3, end, old);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::SetAnimStepCommand(int n, int old) {
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(7, n, old);
    int r = RoundFrame(miFrame);
    if (r != miFrame) PushPair(0, r, miFrame);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::SetAnimInterpCommand(int n, int old) {
    if (miInterpStep >= n) {
        int cur = miInterpStep;
        CommitTypedText();  // outside the block: its own undo step
        GCUndoList.OpenBlock("");
        PushPair(8, n, old);
        PushPair(1, n - 1, cur);
        GCUndoList.CloseBlock("");
    } else {
        PushPair(8, n, old);
    }
}

void TimeCtrl_cls::MoveFrameCommand(int n) {
    int f = CalcNextFrame(-1, n, true, true);
    if (f != miFrame) PushPair(0, f, miFrame);
}

void TimeCtrl_cls::MoveInterpStepCommand(int n) {
    int f = miFrame, k = miInterpStep + n;
    CalcNextFrameFromStep(&f, &k, true, true);
    if (f == miFrame && k == miInterpStep) return;
    int curF = miFrame, curK = miInterpStep;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(1, k, curK);
    PushPair(0, f, curF);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::MoveFrameCommandLarge(int n) {
    int f, k;
    if (n < 0) {
        f = miTimeWorkAreaMin;
        k = miTimeWorkAreaSubMin < miTimeAnimInterp ? miTimeWorkAreaSubMin : 0;
    } else {
        f = miTimeWorkAreaMax;
        k = miTimeWorkAreaSubMax < miTimeAnimInterp ? miTimeWorkAreaSubMax : 0;
    }
    if (f == miFrame && k == miInterpStep) return;
    int curF = miFrame, curK = miInterpStep;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(1, k, curK);
    PushPair(0, f, curF);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::MoveFrameCommandSnip(int n) {
    int target = n >= 1 ? GetSnipNext() : GetSnipPrev();
    int curF = miFrame, curK = miInterpStep;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(1, 0, curK);
    PushPair(0, target, curF);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::SetFrameFromDoubleCommand(double t) {
    int f = GetIndexFromDouble(t);
    if (f == miFrame && miInterpStep == 0) return;
    int curF = miFrame, curK = miInterpStep;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(1, 0, curK);
    PushPair(0, f, curF);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::ExpandAACommand(bool zoomIn) {
    const int f = miFrame, s = miTimeActiveAreaMin, e = miTimeActiveAreaMax;
    int s2, e2;
    if (zoomIn) {
        s2 = f - (f - s) / 2;
        e2 = f + (e - f) / 2;
        // Zooming stops short of a single frame: an empty area would map every pixel to one
        // frame, and doubling its zero distances could never widen it again.
        if (e2 - s2 < 2) return;
    } else {
        // At least one frame more on each side, so that even a collapsed area grows.
        s2 = std::min(2 * s - f, s - 1);
        e2 = std::max(2 * e - f, e + 1);
    }
    s2 = std::min(std::max(s2, 0), f);
    e2 = std::max(std::min(e2, miTimeMaxFrame), f);
    if (s2 == s && e2 == e) return;
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    PushPair(4, s2, s);
    PushPair(5, e2, e);
    GCUndoList.CloseBlock("");
}

void TimeCtrl_cls::RemapParameterKeys(double ratio) {
    Parameters_cls::SetFrameNumber(miTimeMaxFrame, miTimeAnimInterp);
    CommitTypedText();  // outside the block: its own undo step
    GCUndoList.OpenBlock("");
    if (msHooks.remapParameterKeys) msHooks.remapParameterKeys(ratio);
    GCUndoList.CloseBlock("");
}

// ---- markers ----

void TimeCtrl_cls::AddMarkerNative(int position, int frame) {
    if (position < 0 || position > static_cast<int>(mvCMarkers.size())) return;
    mvCMarkers.insert(mvCMarkers.begin() + position, TLMarker_cls(nullptr, frame, 0));
}

void TimeCtrl_cls::RemoveMarkerNative(int position) {
    if (position < 0 || position >= static_cast<int>(mvCMarkers.size())) return;
    mvCMarkers.erase(mvCMarkers.begin() + position);
}

void TimeCtrl_cls::SetMarkerNative(int position, int frame) {
    if (position < 0 || position >= static_cast<int>(mvCMarkers.size())) return;
    mvCMarkers[position].miFrame = frame;
    RefreshGUI();
}

void TimeCtrl_cls::SetMarkerTagNative(int position, int tag) {
    if (position < 0 || position >= static_cast<int>(mvCMarkers.size())) return;
    mvCMarkers[position].miTag = tag;
}

void TimeCtrl_cls::AddMarkerCommand(int frame) {
    int pos = static_cast<int>(mvCMarkers.size());
    GCUndoList.PushNewCommand(new CommandAddTimeCtrlMarker_cls(this, pos, frame),
                              new CommandRemoveTimeCtrlMarker_cls(this, pos));
    GCUndoList.ExecCurrent();
}

void TimeCtrl_cls::RemoveMarkerCommand(int i) {
    if (i < 0 || i >= static_cast<int>(mvCMarkers.size())) return;
    GCUndoList.PushNewCommand(new CommandRemoveTimeCtrlMarker_cls(this, i),
                              new CommandAddTimeCtrlMarker_cls(this, i, mvCMarkers[i].miFrame));
    GCUndoList.ExecCurrent();
}

void TimeCtrl_cls::SetMarkerCommand(int i, int frame, int old) {
    GCUndoList.PushNewCommand(new CommandSetTimeCtrlMarker_cls(this, i, frame),
                              new CommandSetTimeCtrlMarker_cls(this, i, old));
    GCUndoList.ExecCurrent();
}

void TimeCtrl_cls::SetMarkerTagCommand(int i, int tag) {
    if (i < 0 || i >= static_cast<int>(mvCMarkers.size())) return;
    GCUndoList.PushNewCommand(new CommandSetMarkerTag_cls(this, i, tag),
                              new CommandSetMarkerTag_cls(this, i, mvCMarkers[i].miTag));
    GCUndoList.ExecCurrent();
}

// ---- playback ----

void TimeCtrl_cls::StartPlayCommand(int direction) {
    if (mbPlaying) {
        ProcStopPlaying(true);
    } else {
        GCUndoList.PushNewCommand(new CommandStartAnim_cls(this, direction),
                                  new CommandStopAnim_cls(this, miFrame, miInterpStep));
        GCUndoList.ExecCurrent();
    }
    if (msHooks.updateButtonColor) msHooks.updateButtonColor(this);
}

void TimeCtrl_cls::StartPlay(int direction) {
    mbPlaying = true;
    miPlayDirection = direction;
    int f = miFrame, k = miInterpStep + direction;
    CalcNextFrameFromStep(&f, &k, true, true);
    if (IsPlayConditionSatisfied(f, k)) return;
    // Outside the working area: move one anim step into it. Applied directly: this runs
    // inside the start command, and undoing the start restores the position anyway.
    int nf = CalcNextFrame(-1, direction, true, true);
    if (nf != miFrame) SetFrameNative(nf, 0x4006);
    RefreshGLPanels();
}

void TimeCtrl_cls::StopAnimationAt(int frame, int step) {
    mbPlaying = false;
    SetInterpStepNative(step, 6);
    SetFrameNative(frame, 0x4006);
}

void TimeCtrl_cls::ServeQueuedStop(bool queuedElsewhere, const std::function<bool()>& lastFrameUnwritten)
{
    const bool queued = queuedElsewhere || mbQueueStopPlaying;
    mbQueueStopPlaying = false;
    // A queued stop ends the playback that queued it; once playback has stopped (the user's
    // stop came first) it has nothing to end, and served, its repeat wrap would restart it.
    if (!queued || !mbPlaying)
        return;
    // The scene's last frame ends playback; an output run writes it first.
    if (lastFrameUnwritten())
        mbQueueStopPlaying = true;
    else
        ProcStopPlaying();
}

void TimeCtrl_cls::ProcStopPlaying(bool byUser) {
    mbPlaying = false;
    mbRangeOverride = false;
    // A stop the user asked for ends playback even on the working area's last frame: the wrap
    // of repeat is for playback reaching the end by itself. The end-of-scene stop that playback
    // may have queued belongs to the run just stopped; served later it would wrap and restart it.
    if (byUser)
        mbQueueStopPlaying = false;
    mCMotionBlur.EndMotionBlur();
    if (byUser) {
        // The reset position alone.
        if (miResetFrame != -1)
            miFrame = miResetFrame;
        if (miResetStep != -1)
            miInterpStep = miResetStep;
    } else {
        int frame = 0, step = 0;
        const bool wraps = PositionAfterStop(frame, step);
        miInterpStep = step;
        if (wraps) {
            // The wrap moves the clock as a play step does: the time line, the status bar and the
            // panels show the frame wrapped to, not the one wrapped from until the next step.
            SetFrameNative(frame, 0x4006);
            mbPlaying = true;
            mbRestartPlaying = true;
        } else {
            miFrame = frame;
        }
    }
    miResetFrame = miResetStep = -1;
    // The scene time follows the position: the wrap's first frame is drawn with its own keyed
    // camera and filters, not with those of the frame it wrapped from.
    Parameters_cls::msCurrentDoubleIndex = GetDoubleIndex(-1, 0, 0);
    if (msHooks.updateButtonColor) msHooks.updateButtonColor(this);
    // Integer 1: the clock has already stopped; the main window only ends output runs.
    PostMenuCommand(MenuCommandId::StopPlayback, 1);
}

bool TimeCtrl_cls::ProcPlaying() {
    int f = miFrame, k = miInterpStep;
    bool samePosition = false;
    if (mCMotionBlur.mbActive && !mCMotionBlur.Increment(miPlayDirection)) samePosition = true;
    if (!samePosition) {
        int carry = 1;
        k = miInterpStep + miPlayDirection;
        if (k == -1) {
            f = miFrame - GetAnimStep();
            k = miTimeAnimInterp - 1;
            carry = -1;
        } else if (k >= miTimeAnimInterp) {
            f = miFrame + GetAnimStep();
            k = 0;
        }
        AdjustFrameByRange(&f, &k, carry, true, true);
        if (f == miFrame && k == miInterpStep) {
            ProcStopPlaying();
            return false;
        }
    }
    Wait();
    CommitTypedText();
    // Step first, so that the frame applier publishes the scene time of the new position. The
    // frame applier raises the step's bits too (0x4006 holds 6): one raise per play step, so
    // the time line, the status bar and the graph editor are asked for once, not twice.
    miInterpStep = k;
    SetFrameNative(f, 0x4006);  // asks for the filter panels' refresh itself
    PostMenuCommand(MenuCommandId::RedrawViews);
    // The scene's last frame ends the run; a blurred frame only after its last sample, or the
    // stop would end the sampling before the frame is written.
    if (miFrame == miTimeMaxFrame && (!mCMotionBlur.mbActive || mCMotionBlur.IsLastBluring()))
        mbQueueStopPlaying = true;
    return true;
}

void TimeCtrl_cls::Wait() {
    const long long start = Tick();
    while (Tick() - mllLastStepTime < mllFrameInterval) Sleep(3);
    mllLastStepTime = Tick();
    mllWaitedMs += mllLastStepTime - start;
}

bool TimeCtrl_cls::IsTimeLapsedEnough(int view) {
    if (view < 0 || view > 4) return true;
    long long now = Tick();
    if (now - mallViewRefreshTime[view] < mllFrameInterval) return false;
    mallViewRefreshTime[view] = now;
    return true;
}

bool TimeCtrl_cls::GetNextStepInfo(int& frame, int& step) {
    if (mCMotionBlur.mbActive) {
        bool inside = miPlayDirection == 1 ? mCMotionBlur.miCurrent + 1 < mCMotionBlur.miSampleNum
                                           : mCMotionBlur.miCurrent - 1 >= 0;
        if (inside) {
            frame = miFrame;
            step = miInterpStep;
            return true;
        }
    }
    int f = miFrame, k = miInterpStep + miPlayDirection;
    if (!mbQueueStopPlaying)
        CalcNextFrameFromStep(&f, &k, true, true);
    // A stop queued on the scene's last frame is served before any further step, and a step that
    // cannot move runs the stop sequence: under repeat it wraps to the working area's other end,
    // which is then shown, so that is the next position to prepare.
    if (mbQueueStopPlaying || (f == miFrame && k == miInterpStep)) {
        int wf = 0, wk = 0;
        const bool goesOn = PositionAfterStop(wf, wk);
        f = goesOn ? wf : miFrame;  // where playback ends, nothing comes next
        k = goesOn ? wk : miInterpStep;
    }
    frame = f;
    step = k;
    return f != miFrame || k != miInterpStep;
}

bool TimeCtrl_cls::PositionAfterStop(int& frame, int& step) const
{
    // The reset position first, then the repeat wrap at the working area's end in the play
    // direction (the step stays).
    frame = miResetFrame != -1 ? miResetFrame : miFrame;
    step = miResetStep != -1 ? miResetStep : miInterpStep;
    if (!mbTimeRepeat)
        return false;
    if (miPlayDirection == 1 && frame == miTimeWorkAreaMax) {
        frame = miTimeWorkAreaMin;
        return true;
    }
    if (miPlayDirection == -1 && frame == miTimeWorkAreaMin) {
        frame = miTimeWorkAreaMax;
        return true;
    }
    return false;
}

void TimeCtrl_cls::SetResetPosition() {
    miResetFrame = miFrame;
    miResetStep = miInterpStep;
}

void TimeCtrl_cls::StartImgSeqCommand(bool fromCurrent) {
    if (fromCurrent) {
        StartPlayCommand(1);
    } else {
        CommitTypedText();  // outside the block: its own undo step
        GCUndoList.OpenBlock("");
        StartPlayCommand(1);
        MoveFrameCommandLarge(-1);
        GCUndoList.CloseBlock("");
    }
    if (mbTimeUseMotionBlur) mCMotionBlur.BeginMotionBlur(miPlayDirection);
}
