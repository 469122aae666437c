// The scene clock: current position, scene length, working and active areas, playback
// settings, time remap, motion blur and time-line markers. Created by the main object;
// changed through undoable commands (CommandsTimeCtrl.h) whose appliers are the ...Native
// operations below. The window side (time-line panels, play buttons) reaches it through hooks.
#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>
#include <wx/string.h>

#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "PARAM/MotionBlurCtrl.h"
#include "PARAM/TLMarker.h"

class Main_cls;
class ParamGroup_cls;
class wxWindow;
class TimeCtrlGUI_cls;
class TimeCtrlGUIAA_cls;
class TimeCtrlGUIAtoi_cls;
class TimeCtrlGUIButtons_cls;
class TimeCtrlGUIZoom_cls;
class TimeCtrlGUITics_cls;
class PlayCtrlGUI_cls;

class TimeCtrl_cls {
public:
    explicit TimeCtrl_cls(Main_cls* owner = nullptr);
    ~TimeCtrl_cls();
    TimeCtrl_cls(const TimeCtrl_cls&) = delete;
    TimeCtrl_cls& operator=(const TimeCtrl_cls&) = delete;

    // ---- services of the program around the clock (set once at start; tests fake them) ----
    struct Hooks {
        long long (*tickMs)() = nullptr;          // free-running stopwatch in ms
        void (*sleepMs)(int ms) = nullptr;        // pacing sleep
        void (*refreshGUI)(TimeCtrl_cls*) = nullptr;        // time-line panels and play panel values
        void (*updateButtonColor)(TimeCtrl_cls*) = nullptr; // play buttons
        int (*averageMemoryMB)() = nullptr;       // -1: nothing loaded
        int (*memoryLimitMB)() = nullptr;
        bool (*isIndexReady)(int index, double fraction) = nullptr;
        bool (*isIndexLoaded)(int index) = nullptr;
        void (*clearDataSnipping)() = nullptr;    // the sequence's snipping marks
        void (*markParamSnipping)(std::vector<bool>* tags) = nullptr;  // every listed group marks its key frames
        void (*remapParameterKeys)(double ratio) = nullptr;  // every listed group rescales its keys
        void (*commitTypedText)() = nullptr;      // a text typed without Enter is taken before the frame changes
    };
    static Hooks msHooks;

    // ---- appliers: write one field and ask for its refreshes ----
    void SetFrameNative(int frame, int bits);
    // Lets the field last typed in commit its text (the hook); called before the frame changes
    // outside an undo command (a command's own applier must not push another).
    static void CommitTypedText();
    void SetInterpStepNative(int step, int bits);
    void SetWAMinNative(int frame);
    void SetWAMaxNative(int frame);
    void SetWASubMinNative(int step);
    void SetWASubMaxNative(int step);
    void SetAAMinNative(int frame);
    void SetAAMaxNative(int frame);
    void SetRepeatNative(bool repeat);
    void SetAnimStepNative(int frames);
    // Frames per play step ("TimeAnimStep="), at least 1: every position rule divides by it.
    int GetAnimStep() const { return miTimeAnimStep > 0 ? miTimeAnimStep : 1; }
    void SetAnimInterpNative(int steps);
    void SetPrefetchNative(int frames);
    void SetMaxFrameNative(int frame);
    void CheckAfterMaxFrameChange();

    // ---- undoable commands ----
    void SetValueCommand(int kind, int value, int old);
    void SetFrameCommand(int frame, int old);
    void SetInterpStepCommand(int step);
    void SetWASubMinCommand(int value, int old);
    void SetWASubMaxCommand(int value, int old);
    void SetAAMinCommand(int value, int old);
    void SetAAMaxCommand(int value, int old);
    void SetRepeatCommand(int value, int old);
    void SetPrefetchCommand(int value, int old);
    void SetMaxFrameCommand(int n);
    void SetWAMinCommand(int start, int old);
    void SetWAMaxCommand(int end, int old);
    void SetAnimStepCommand(int n, int old);
    void SetAnimInterpCommand(int n, int old);
    void MoveFrameCommand(int n);
    void MoveInterpStepCommand(int n);
    void MoveFrameCommandLarge(int n);
    void MoveFrameCommandSnip(int n);
    void SetFrameFromDoubleCommand(double t);
    void ExpandAACommand(bool zoomIn);
    void RemapParameterKeys(double ratio);

    // ---- markers ----
    void AddMarkerNative(int position, int frame);
    void RemoveMarkerNative(int position);
    void SetMarkerNative(int position, int frame);
    void SetMarkerTagNative(int position, int tag);
    void AddMarkerCommand(int frame);
    void RemoveMarkerCommand(int i);
    void SetMarkerCommand(int i, int frame, int old);
    void SetMarkerTagCommand(int i, int tag);

    // ---- playback ----
    void StartPlayCommand(int direction);
    void StartPlay(int direction);
    void StopAnimationAt(int frame, int step);
    // byUser: a stop press (play button, shortcut, abort), which never wraps under repeat.
    void ProcStopPlaying(bool byUser = false);
    // The main window's idle step for a queued stop (this clock's own, or one queued from
    // elsewhere: queuedElsewhere). lastFrameUnwritten: an output run still writes the frame.
    void ServeQueuedStop(bool queuedElsewhere, const std::function<bool()>& lastFrameUnwritten);
    bool ProcPlaying();
    void Wait();
    bool IsTimeLapsedEnough(int view);
    // The position the next play step shows, the repeat wrap at a working area's end included.
    bool GetNextStepInfo(int& frame, int& step);
    // Where the stop sequence would leave the clock (its reset position, then the repeat wrap),
    // the clock unchanged; true when playback goes on from there.
    bool PositionAfterStop(int& frame, int& step) const;
    void SetResetPosition();
    void StartImgSeqCommand(bool fromCurrent);
    void BeginMotionBlur() { mCMotionBlur.BeginMotionBlur(miPlayDirection); }

    // ---- scene time and data index ----
    double GetDoubleIndex(int frame, double step, int blurSample) const;
    double GetDoubleIndexAAMin() const;
    double GetDoubleIndexAAMax() const;
    double GetDoubleIndexWAMin() const;
    double GetDoubleIndexWAMax() const;
    int GetIndexFromDouble(double t) const;
    int RoundFrame(int f) const;
    double GetPercentage() const;
    int GetWAStepNumber() const;
    int GetOffsetForImgSeq(int frame, int step) const;
    int GetOffsetForImgSeqWA(int frame, int step) const;
    int GetRemappedIndex(int frame, int step) const;
    double GetRemappedIndexDouble(int frame, int step, int blurSample) const;
    double GetRemappedInterpStepDouble(int frame, int step, int blurSample) const;
    bool IsTheFrameReady(int frame, bool whole) const;
    bool IsTheFrameLoaded(int frame) const;

    // ---- working-area position rules ----
    void CalcNextFrameFromStep(int* frame, int* step, bool useRange, bool useRepeat) const;
    int CalcNextFrame(int frame, int n, bool useRange, bool useRepeat) const;
    int CalcNextStep(int step, int n) const { return (step == -1 ? miInterpStep : step) + n; }
    void AdjustFrameByRange(int* frame, int* step, int direction, bool useRange, bool useRepeat) const;
    bool IsWorkingArea(int frame, int step) const;
    bool IsPlayConditionSatisfied(int frame, int step) const { return IsWorkingArea(frame, step); }
    void SetIndexWithinWA();
    void CheckWorkingArea();
    void SetIndex(unsigned frame);
    void SetWAInHere();
    void SetWAOutHere();
    void SetWorkingArea(int n);

    // ---- other services ----
    void RefreshGUI();
    void SetBUseTimeRemap(bool) {}
    bool IsUseEnsemble() const { return muEnsembleDownsize != 0 && mbTimeUseEnsemble; }
    int GetEnsembleSampleNum() const { return IsUseEnsemble() ? mCMotionBlur.miEnsembleSampleNum : 1; }
    float GetGammaEnsemble() const { return (mbTimeUseEnsemble && mbTimeUseGammaEnsemble) ? 0.4545f : 1.0f; }
    int GetExpectedPrefetchMax() const;
    static int GetInterval(int n);
    void EmptySnippingTag();
    void UpdateSnippingTag();
    int GetSnipNext() const;
    int GetSnipPrev() const;
    wxString Serialize();
    void ReadStrLine(std::wistream& in, const wxString& line);
    ParamGroup_cls* GetPCRemapGroup() const { return mpCRemap; }

    // ---- window side (TimeCtrlGUIInstantiate.cpp, in the parameter GUI library) ----
    // The six time-line panels, as children of the main window's bottom half.
    void InstantiateGUIA(wxWindow* parent);
    // The play-control row.
    void InstantiateGUIB(wxWindow* parent);
    // Redraws the panels made above and shows the clock's values in the play row. After a move
    // of the position only (a played step) the time line's three picture buttons, which show
    // no position, are not drawn again.
    void RefreshPanels(bool positionOnly = false);
    TimeCtrlGUI_cls* mpCTimeCtrlGUI = nullptr;
    TimeCtrlGUIAA_cls* mpCTimeCtrlGUIAA = nullptr;
    TimeCtrlGUIAtoi_cls* mpCTimeCtrlGUIAtoi = nullptr;
    TimeCtrlGUIButtons_cls* mpCTimeCtrlGUIButtons = nullptr;
    TimeCtrlGUIZoom_cls* mpCTimeCtrlGUIZoom = nullptr;
    TimeCtrlGUITics_cls* mpCTimeCtrlGUITics = nullptr;
    PlayCtrlGUI_cls* mpCPlayCtrlGUI = nullptr;

    // ---- state ----
    Main_cls* mpCMain;
    long long mllLastStepTime = 0;
    long long mllFrameInterval = 30;
    long long mllWaitedMs = 0;  // time Wait() has slept, summed (benchmarks tell the pacing apart)
    long long mallViewRefreshTime[5] = {0, 0, 0, 0, 0};
    bool mbHideShy = false;
    bool mbPlaying = false;
    bool mbRangeOverride = false;
    int miOverrideFirst = 0;
    int miOverrideLast = 0;
    int miPlayDirection = 1;
    int miPrefetch = 3;
    std::vector<bool> mvbSnippingTag;
    int miFrame = 0;
    int miInterpStep = 0;
    int miResetFrame = -1;
    int miResetStep = -1;
    MotionBlurCtrl_cls mCMotionBlur;
    std::vector<TLMarker_cls> mvCMarkers;
    // Requests to the main window's idle loop: a queued stop, and the restart that keeps
    // playback running after a repeat wrap (the idle loop takes it to show the other end before
    // the next step).
    bool mbQueueStopPlaying = false;
    bool mbRestartPlaying = false;

    // Values of the "TimeLine" settings block.
    int miTimeMaxFrame = 100;
    int miTimeWorkAreaMin = 0;
    int miTimeWorkAreaMax = 100;
    int miTimeWorkAreaSubMin = 0;
    int miTimeWorkAreaSubMax = 0;
    int miTimeActiveAreaMin = 0;
    int miTimeActiveAreaMax = 100;
    bool mbTimeUseTimeRemap = false;
    bool mbTimeUseMotionBlur = false;
    bool mbTimeUseEnsemble = false;
    bool mbTimeUseGammaEnsemble = true;
    bool mbTimeUseTransparentShadowEnsemble = true;
    unsigned muEnsembleDownsize = 1;
    int miTimeAnimStep = 1;
    int miTimeAnimInterp = 1;
    bool mbTimeRepeat = false;
    unsigned muTimeSceneLengthType = 0;

    // The scene length before the last change (the scene-length rule compares against it).
    static int msPrevMaxFrame;

private:
    ParamGroup_cls* mpCRemap;
    long long mllStartTick = 0;
    ConfItemList_cls mCConfList;
    ConfItemINT_cls mCItemMaxFrame, mCItemWAMin, mCItemWAMax, mCItemWASubMin, mCItemWASubMax, mCItemAAMin, mCItemAAMax;
    ConfItemBOOL_cls mCItemUseRemap, mCItemUseBlur, mCItemUseEnsemble, mCItemGammaEnsemble, mCItemShadowEnsemble;
    ConfItemUINT_cls mCItemEnsembleDownsize;
    ConfItemINT_cls mCItemAnimStep, mCItemAnimInterp;
    ConfItemBOOL_cls mCItemRepeat;
    ConfItemINT_cls mCItemMarkerNum;
    ConfItemSTR_cls mCItemMarkerStr;
    ConfItemUINT_cls mCItemSceneLengthType;
    void ValuesToItems();
    void ItemsToValues();

    long long Tick() const;
    void Sleep(int ms) const;
    double BlurOffset(int sample) const;
    double Remap(double t) const;
    void PushPair(int kind, int value, int undoValue);
    // Position rules; lo/hi is the play range.
    void PlayRange(int& lo, int& hi) const;
    void Rule1(int& f, bool u, bool forward) const;
    void Rule2(int& f) const;
    void Rule3(int& f, int& k) const;
    void Rule4(int f, int& k) const { if (f >= miTimeMaxFrame) k = 0; }
    void Rule5(int& f) const;
};
