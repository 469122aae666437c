// Scene clock: construction, settings block and project text, scene time and data index,
// snipping tags and ensemble figures. Position rules, commands and playback are in
// TimeCtrlPlay.cpp.
#include "PARAM/TimeCtrl.h"

#include <chrono>
#include <cmath>
#include <cwchar>
#include <istream>
#include <thread>

#include "BASE/CommandItem.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include "CONFITEM/ConfItemText.h"
#include "PARAM/NumText.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"

// Turns the clock's position, a frame plus a sub-step, into a scene time from 0 to 1 and from
// there, through the optional remap curve, into a data index. It also carries the clock's settings
// to and from the project text. The plain fields are the working state; the config items are
// copies, filled from the fields before writing and emptied into them after reading. The time
// formulas divide by the scene length M and the sub-steps per frame N, so reading keeps N at 1 or
// more and a length of 0 is answered separately. Services outside the clock are reached through
// static hooks that all clocks share, with a fallback when one is unset.
int TimeCtrl_cls::msPrevMaxFrame = 99;
TimeCtrl_cls::Hooks TimeCtrl_cls::msHooks;

namespace {
// The steady clock has no meaningful zero, only differences count, and it does not jump when the
// system time is set.
long long SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The items are registered first and then copied into the fields, so for these settings the
// initialisers in the header are overwritten. The key grid is set after that copy because it needs
// the length and sub-steps just taken over.
TimeCtrl_cls::TimeCtrl_cls(Main_cls* owner) : mpCMain(owner), mCMotionBlur(this) {
    // The length before the next change is this clock's own, not an earlier clock's of the process.
    msPrevMaxFrame = 99;
    mCConfList.SetTag("TimeLine");
    mCConfList.Add(&mCItemMaxFrame, "TimeMaxFrame=", "100");
    mCConfList.Add(&mCItemWAMin, "TimeWorkAreaMin=", "0");
    mCConfList.Add(&mCItemWAMax, "TimeWorkAreaMax=", "100");
    mCConfList.Add(&mCItemWASubMin, "TimeWorkAreaSubMin=", "0");
    mCConfList.Add(&mCItemWASubMax, "TimeWorkAreaSubMax=", "0");
    mCConfList.Add(&mCItemAAMin, "TimeActiveAreaMin=", "0");
    mCConfList.Add(&mCItemAAMax, "TImeActiveAreaMax=", "100");
    mCConfList.Add(&mCItemUseRemap, "TimeUseTimeRemap=", "0");
    mCConfList.Add(&mCItemUseBlur, "TimeUseMotionBlur=", "0");
    mCConfList.Add(&mCItemUseEnsemble, "TimeUseEnsemble=", "0");
    mCConfList.Add(&mCItemGammaEnsemble, "TimeUseGammaEnsemble=", "1");
    mCConfList.Add(&mCItemShadowEnsemble, "TimeUseTransparentShadowEnsemble=", "1");
    mCConfList.Add(&mCItemEnsembleDownsize, "EnsembleDownsize=", "1");
    mCConfList.Add(&mCItemAnimStep, "TimeAnimStep=", "1");
    mCConfList.Add(&mCItemAnimInterp, "TimeAnimInterp=", "1");
    mCConfList.Add(&mCItemRepeat, "TimeRepeat=", "0");
    mCConfList.Add(&mCItemMarkerNum, "TimeMarkerNum=", "0");
    mCConfList.Add(&mCItemMarkerStr, "TimeMarkerStr=", "");
    mCConfList.Add(&mCItemSceneLengthType, "TimeSceneLengthType=", "0");
    mCItemMarkerStr.mStr = "";
    ItemsToValues();
    // The scalars' key grid and current time are this clock's, not an earlier clock's of the
    // process (whose last series may have been a few frames long).
    Parameters_cls::SetFrameNumber(miTimeMaxFrame, miTimeAnimInterp);
    Parameters_cls::msCurrentDoubleIndex = 0.0;
    Parameters_cls::msCurrentTime = 0.0;
    wxString id = "Time";
    // Owned by the clock and deleted in the destructor; GetPCRemapGroup only lends it out.
    mpCRemap = new ParamGroup_cls("Time Remap", 1, &id, 0x4806, false);
    mllLastStepTime = 0;
    mllStartTick = SteadyMs();
}

TimeCtrl_cls::~TimeCtrl_cls() {
    // Commands on the undo list point at this clock: they go with it.
    UndoManager_cls::DropCommandsOn(this, sizeof(*this));
    delete mpCRemap;
}

// Without the hook the count starts near 0 when the clock is built. A hook's value is returned as
// it is, with no start subtracted, so ticks from the two sources must not be mixed.
long long TimeCtrl_cls::Tick() const { return msHooks.tickMs ? msHooks.tickMs() : SteadyMs() - mllStartTick; }

void TimeCtrl_cls::Sleep(int ms) const {
    if (msHooks.sleepMs)
        msHooks.sleepMs(ms);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TimeCtrl_cls::RefreshGUI() {
    if (msHooks.refreshGUI) msHooks.refreshGUI(this);
}

// ---- settings block ----

void TimeCtrl_cls::ValuesToItems() {
    // The marker items are not filled here; Serialize builds them from the marker list.
    mCItemMaxFrame.mValue = miTimeMaxFrame;
    mCItemWAMin.mValue = miTimeWorkAreaMin;
    mCItemWAMax.mValue = miTimeWorkAreaMax;
    mCItemWASubMin.mValue = miTimeWorkAreaSubMin;
    mCItemWASubMax.mValue = miTimeWorkAreaSubMax;
    mCItemAAMin.mValue = miTimeActiveAreaMin;
    mCItemAAMax.mValue = miTimeActiveAreaMax;
    mCItemUseRemap.mValue = mbTimeUseTimeRemap;
    mCItemUseBlur.mValue = mbTimeUseMotionBlur;
    mCItemUseEnsemble.mValue = mbTimeUseEnsemble;
    mCItemGammaEnsemble.mValue = mbTimeUseGammaEnsemble;
    mCItemShadowEnsemble.mValue = mbTimeUseTransparentShadowEnsemble;
    mCItemEnsembleDownsize.mValue = muEnsembleDownsize;
    mCItemAnimStep.mValue = GetAnimStep();
    mCItemAnimInterp.mValue = miTimeAnimInterp;
    mCItemRepeat.mValue = mbTimeRepeat;
    mCItemSceneLengthType.mValue = muTimeSceneLengthType;
}

// Takes over the scalar settings only; ReadStrLine rebuilds the marker list itself. The area ends
// are copied as read, without being fitted to the length.
void TimeCtrl_cls::ItemsToValues() {
    miTimeMaxFrame = mCItemMaxFrame.mValue;
    miTimeWorkAreaMin = mCItemWAMin.mValue;
    miTimeWorkAreaMax = mCItemWAMax.mValue;
    miTimeWorkAreaSubMin = mCItemWASubMin.mValue;
    miTimeWorkAreaSubMax = mCItemWASubMax.mValue;
    miTimeActiveAreaMin = mCItemAAMin.mValue;
    miTimeActiveAreaMax = mCItemAAMax.mValue;
    mbTimeUseTimeRemap = mCItemUseRemap.mValue;
    mbTimeUseMotionBlur = mCItemUseBlur.mValue;
    mbTimeUseEnsemble = mCItemUseEnsemble.mValue;
    mbTimeUseGammaEnsemble = mCItemGammaEnsemble.mValue;
    mbTimeUseTransparentShadowEnsemble = mCItemShadowEnsemble.mValue;
    muEnsembleDownsize = mCItemEnsembleDownsize.mValue;
    // Values that divide: a broken file must not leave them at 0 or below.
    miTimeAnimStep = mCItemAnimStep.mValue > 0 ? mCItemAnimStep.mValue : 1;
    miTimeAnimInterp = mCItemAnimInterp.mValue > 0 ? mCItemAnimInterp.mValue : 1;
    // A length of 0 is a legal scene of one frame, which the time functions test for before
    // dividing.
    if (miTimeMaxFrame < 0) miTimeMaxFrame = 0;
    mbTimeRepeat = mCItemRepeat.mValue;
    muTimeSceneLengthType = mCItemSceneLengthType.mValue;
}

wxString TimeCtrl_cls::Serialize() {
    ValuesToItems();
    mCItemMarkerNum.mValue = static_cast<int>(mvCMarkers.size());
    wxString str;
    // Markers at frame 10 with tag 1 and frame 25 with tag 0 become "10 1 25 0 ", with the count
    // kept in its own item.
    for (const auto& m : mvCMarkers) str += wxString::Format("%d %d ", m.miFrame, m.miTag);
    mCItemMarkerStr.mStr = str;
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    // The curve is written only while the remap is on. ReadStrLine looks for exactly this head
    // line.
    if (mbTimeUseTimeRemap) text += "---TimeRemap\n" + mpCRemap->Serialize();
    return text;
}

void TimeCtrl_cls::ReadStrLine(std::wistream& in, const wxString& line) {
    // Only a section head is looked at closer: other lines are passed over in place, with no
    // copy and no literal converted (the list's own test allows the CRs of a line end).
    static const wchar_t kRemap[] = L"---TimeRemap";
    // The subtraction leaves out the terminating null: 12 characters.
    constexpr size_t kRemapLength = sizeof kRemap / sizeof kRemap[0] - 1;
    // The length is tested first so that the comparison cannot read past the end of a shorter
    // line.
    const bool remap = line.length() >= kRemapLength && std::wmemcmp(line.wx_str(), kRemap, kRemapLength) == 0;
    if (!remap && mCConfList.ReadStrLineAllWithTag(in, line)) {
        ItemsToValues();
        // The work and active areas read are measured against this length: data opened next
        // moves an area that ended at the scene's end to the new end.
        msPrevMaxFrame = miTimeMaxFrame;
        Parameters_cls::SetFrameNumber(miTimeMaxFrame, miTimeAnimInterp);
        RefreshGUI();
        mvCMarkers.clear();
        wxString rest = mCItemMarkerStr.mStr;
        // The count is checked against the text: no more markers than pairs written.
        int count = std::max(0, std::min(mCItemMarkerNum.mValue, 100000));
        for (int i = 0; i < count; ++i) {
            long long frame = 0, tag = 0;
            rest.Trim(false);
            if (rest.empty()) break;
            NumText::ParseLong(rest, frame);
            // Each cut drops one number: "10 1 25 0 " becomes "1 25 0 " and then "25 0 ", the
            // start of the next pair.
            rest = rest.AfterFirst(' ');
            NumText::ParseLong(rest, tag);
            rest = rest.AfterFirst(' ');
            mvCMarkers.emplace_back(nullptr, static_cast<int>(frame), static_cast<int>(tag));
        }
    }
    // The whole line must be the head. A longer line that merely begins with it is ignored here,
    // and the settings list was not asked about it either.
    if (remap && ConfText::WithoutTrailingCR(line.wx_str(), line.length()) == kRemapLength) {
        std::wstring w;
        // Lines before the group's own head are skipped. The section has to contain that head, as
        // the search otherwise runs to the end of the stream.
        while (std::getline(in, w)) {
            wxString l(w);
            if (l.EndsWith("\r")) l.RemoveLast();
            if (l.Contains("ParamGroup=")) {
                mpCRemap->ReadStrLine(in, l);
                break;
            }
        }
    }
}

// ---- ensemble, memory and snipping ----

int TimeCtrl_cls::GetExpectedPrefetchMax() const {
    // The result is a number of data steps: a limit of 8000 MB at 300 MB each gives 26. It is -1
    // when the average is unknown, and an average rounded down to 0 counts as 1 MB to keep the
    // division valid.
    int a = msHooks.averageMemoryMB ? msHooks.averageMemoryMB() : -1;
    if (a == -1) return -1;
    int limit = msHooks.memoryLimitMB ? msHooks.memoryLimitMB() : 0;
    return limit / (a == 0 ? 1 : a);
}

// The thresholds are uneven: 200 gives 1, 201 and 500 give 2, 501 and 1000 give 5, 1001 gives 10.
int TimeCtrl_cls::GetInterval(int n) {
    if (n > 1000) return 10;
    if (n > 500) return 5;
    if (n >= 201) return 2;
    return 1;
}

// Frames 0 and M both exist, so a length of 100 needs 101 flags.
void TimeCtrl_cls::EmptySnippingTag() { mvbSnippingTag.assign(std::max(0, miTimeMaxFrame) + 1, false); }

// The flags must be resized and cleared before the hook marks them; without that hook they all
// stay false.
void TimeCtrl_cls::UpdateSnippingTag() {
    EmptySnippingTag();
    if (msHooks.clearDataSnipping) msHooks.clearDataSnipping();
    if (msHooks.markParamSnipping) msHooks.markParamSnipping(&mvbSnippingTag);
}

int TimeCtrl_cls::GetSnipNext() const {
    // The flags date from the last update and may be fewer than the frames now, hence both bounds.
    // The search starts after the current frame, so a mark on that frame is not found again.
    for (int f = miFrame + 1; f <= miTimeMaxFrame && f < static_cast<int>(mvbSnippingTag.size()); ++f)
        if (mvbSnippingTag[f]) return f;
    return miTimeMaxFrame;
}

int TimeCtrl_cls::GetSnipPrev() const {
    // At frame 0 the loop does not run and the result stays 0.
    for (int f = std::min(miFrame - 1, static_cast<int>(mvbSnippingTag.size()) - 1); f >= 0; --f)
        if (mvbSnippingTag[f]) return f;
    return 0;
}

// ---- scene time and data index ----

double TimeCtrl_cls::BlurOffset(int sample) const {
    // The offset counts in sub-steps, not frames, so callers divide it by N.
    if (!mCMotionBlur.mbActive) return 0.0;
    return mCMotionBlur.GetFactor(sample);
}

// The argument is a scene time from 0 to 1, but the result is used as a data index.
double TimeCtrl_cls::Remap(double t) const {
    std::vector<double> v = mpCRemap->GetExpressionValue(t, 0, 0, false);
    return v.empty() ? 0.0 : v[0];
}

// Frames -1, -2 and -3 stand for the current position and the active area's start and end.
// Otherwise frame 10, step 1 with N = 2 and M = 100 gives 10.5 / 100 = 0.105. Only the upper side
// is capped, since a sub-step on the last frame would pass 1.
double TimeCtrl_cls::GetDoubleIndex(int frame, double step, int blurSample) const {
    const double M = miTimeMaxFrame, N = miTimeAnimInterp;
    if (miTimeMaxFrame == 0) return 0.0;
    if (frame == -2) return miTimeActiveAreaMin / M;
    if (frame == -3) return miTimeActiveAreaMax / M;
    // The current position brings its own sub-step, so the step and blur sample passed in are
    // dropped.
    if (frame == -1) {
        frame = miFrame;
        step = miInterpStep;
        blurSample = -1;
    }
    double t = (frame + step / N) / M + BlurOffset(blurSample) / N / M;
    return std::min(1.0, t);
}

double TimeCtrl_cls::GetDoubleIndexAAMin() const {
    return miTimeMaxFrame ? static_cast<double>(miTimeActiveAreaMin) / miTimeMaxFrame : 0.0;
}

double TimeCtrl_cls::GetDoubleIndexAAMax() const {
    return miTimeMaxFrame ? static_cast<double>(miTimeActiveAreaMax) / miTimeMaxFrame : 0.0;
}

double TimeCtrl_cls::GetDoubleIndexWAMin() const {
    if (!miTimeMaxFrame) return 0.0;
    const double M = miTimeMaxFrame, N = miTimeAnimInterp;
    // A sub-step counts only while it is below N; one left from a finer setting is ignored. Start
    // 10 with sub-step 1 gives 0.1025 for N = 4 and M = 100, but 0.1 once N is 1.
    if (miTimeWorkAreaSubMin < miTimeAnimInterp) return (miTimeWorkAreaMin + miTimeWorkAreaSubMin / N) / M;
    return miTimeWorkAreaMin / M;
}

double TimeCtrl_cls::GetDoubleIndexWAMax() const {
    if (!miTimeMaxFrame) return 0.0;
    const double M = miTimeMaxFrame, N = miTimeAnimInterp;
    if (miTimeWorkAreaSubMax < miTimeAnimInterp) return std::min(1.0, (miTimeWorkAreaMax + miTimeWorkAreaSubMax / N) / M);
    return miTimeWorkAreaMax / M;
}

int TimeCtrl_cls::GetIndexFromDouble(double t) const {
    if (!miTimeMaxFrame) return 0;
    // The 0.1 makes up for rounding: 0.29 * 100 comes out just below 29 and would be cut to 28.
    return static_cast<int>(t * miTimeMaxFrame + 0.1);
}

int TimeCtrl_cls::RoundFrame(int f) const {
    const int A = GetAnimStep();
    // Rounds to the nearest multiple of the play step: with A = 5, frame 12 gives 10 and 13 gives
    // 15. If that passes the scene's end, whole steps are taken back, so with M = 98 frame 98
    // gives 95.
    int r = A * ((f + A / 2) / A);
    while (r > miTimeMaxFrame) r -= A;
    return r;
}

double TimeCtrl_cls::GetPercentage() const {
    if (!miTimeMaxFrame) return 0.0;
    // The current sub-step is included despite the 0 passed. The result is not clamped: a position
    // outside the working area gives less than 0 or more than 100.
    double t = GetDoubleIndex(-1, 0, 0), s = GetDoubleIndexWAMin(), e = GetDoubleIndexWAMax();
    if (s == e) return 0.0;
    return (t - s) / (e - s) * 100.0;
}

int TimeCtrl_cls::GetWAStepNumber() const {
    return (miTimeWorkAreaMax - miTimeWorkAreaMin + 1) * miTimeAnimInterp / GetAnimStep();
}

int TimeCtrl_cls::GetOffsetForImgSeq(int frame, int step) const {
    if (frame == -1) frame = miFrame;
    if (step == -1) step = miInterpStep;
    // Counts the images before this position: frame 10, step 1 with A = 5 and N = 2 gives 2 * 2 +
    // 1 = 5.
    return (frame / GetAnimStep()) * miTimeAnimInterp + step;
}

int TimeCtrl_cls::GetOffsetForImgSeqWA(int frame, int step) const {
    if (frame == -1) frame = miFrame;
    if (step == -1) step = miInterpStep;
    int r = ((frame - miTimeWorkAreaMin) / GetAnimStep()) * miTimeAnimInterp + step;
    // Makes the area's start image 0 even when it begins on a sub-step.
    if (miTimeWorkAreaSubMin < miTimeAnimInterp) r -= miTimeWorkAreaSubMin;
    return r;
}

int TimeCtrl_cls::GetRemappedIndex(int frame, int step) const {
    if (!mbTimeUseTimeRemap) return std::max(0, frame == -1 ? miFrame : frame);
    if (step == -1) step = miInterpStep;
    // The small addition lets a curve value such as 11.999999 count as index 12.
    double v = Remap(GetDoubleIndex(frame, step, 0)) + 1e-5;
    // Written this way round, the test also catches a NaN; the bound below it keeps the cast from
    // overflowing.
    if (!(v > 0)) return 0;
    return v > 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

// Frame and step are resolved separately, so frame -1 with an explicit step keeps that step,
// unlike in GetDoubleIndex. With the remap off the result is not capped at the scene's end.
double TimeCtrl_cls::GetRemappedIndexDouble(int frame, int step, int blurSample) const {
    const double N = miTimeAnimInterp, M = miTimeMaxFrame;
    if (frame == -1) frame = miFrame;
    if (step == -1) step = miInterpStep;
    double u = step + BlurOffset(blurSample);
    if (!mbTimeUseTimeRemap) return std::max(0.0, frame + u / N);
    double t;
    if (miTimeMaxFrame == 0)
        t = 0;
    else if (frame == -2)
        t = miTimeActiveAreaMin / M;
    else if (frame == -3)
        t = miTimeActiveAreaMax / M;
    else
        t = std::min(1.0, (frame + u / N) / M);
    double v = Remap(t);
    // Snaps 11.999995 to 12, in line with the same tolerance in GetRemappedIndex.
    if (v - std::trunc(v) > 0.99999) v = std::trunc(v + 1e-5);
    return std::max(0.0, v);
}

// Gives the distance from the whole index that GetRemappedIndex finds: without remap, frame 10,
// step 1 of 4 gives 10.25 - 10 = 0.25. Blur can push it outside 0 to 1.
double TimeCtrl_cls::GetRemappedInterpStepDouble(int frame, int step, int blurSample) const {
    double base;
    if (!mbTimeUseTimeRemap) {
        base = std::max(0, frame == -1 ? miFrame : frame);
    } else {
        double v = Remap(GetDoubleIndex(frame, step == -1 ? miInterpStep : step, 0)) + 1e-5;
        base = v > 0 ? std::trunc(v) : 0.0;
    }
    return GetRemappedIndexDouble(frame, step, blurSample) - base;
}

bool TimeCtrl_cls::IsTheFrameReady(int frame, bool whole) const {
    // The current sub-step is used whatever frame is asked for; "whole" then replaces the
    // resulting fraction by 1.0.
    double v = GetRemappedIndexDouble(frame, -1, -1);
    int index = 0;
    double fraction = 0;
    if (v >= 0) {
        index = static_cast<int>(v);
        fraction = v - index;
    }
    return msHooks.isIndexReady ? msHooks.isIndexReady(index, whole ? 1.0 : fraction) : false;
}

bool TimeCtrl_cls::IsTheFrameLoaded(int frame) const {
    return msHooks.isIndexLoaded ? msHooks.isIndexLoaded(GetRemappedIndex(frame, -1)) : false;
}
