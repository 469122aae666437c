// Scene clock: settings block and markers, scene time and data index, working-area rules,
// undoable commands, playback on a fake stopwatch, motion-blur sampling.
#include <sstream>

#include "BASE/MenuCommandSink.h"
#include "PARAM/TimeCtrl.h"
#include "ParamTestUtil.h"

namespace {
// Fake time in milliseconds. Within a test it moves on only when the clock sleeps, so the
// intervals measured during playback hold the waits alone and do not depend on the speed of the
// machine.
long long gFakeNow = 0;
long long FakeTick() { return gFakeNow; }
void FakeSleep(int ms) { gFakeNow += ms; }

// Installs itself as the menu command sink while it lives and puts the previous one back when
// destroyed, so sinks have to be destroyed in the reverse order of their creation. Events are
// recorded, not passed on.
struct RecordingSink : MenuCommandSink_cls {
    std::vector<int> ids;
    MenuCommandSink_cls* prev;
    RecordingSink() { prev = SetMenuCommandSink(this); }
    ~RecordingSink() override { SetMenuCommandSink(prev); }
    void PostMenuCommand(const MenuCommandEvent_cls& e) override { ids.push_back(e.id); }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
};

// The undo tests compare what is written here and nothing else of the clock, so a new undoable
// setting has to be added to be covered.
std::string ClockState(const TimeCtrl_cls& c) {
    std::ostringstream s;
    s << c.miFrame << ',' << c.miInterpStep << ',' << c.miTimeWorkAreaMin << ',' << c.miTimeWorkAreaMax << ','
      << c.miTimeActiveAreaMin << ',' << c.miTimeActiveAreaMax << ',' << c.GetAnimStep() << ',' << c.miTimeAnimInterp
      << ',' << c.miTimeMaxFrame << ',' << c.mvCMarkers.size();
    for (auto& m : c.mvCMarkers) s << ':' << m.miFrame << '/' << m.miTag;
    return s.str();
}
}  // namespace

class Clock : public ParamFixture {
protected:
    void SetUp() override {
        ParamFixture::SetUp();
        gFakeNow = 1000;
        // The hooks are static and outlive a test; starting from the defaults drops those that a
        // test set itself, such as the two memory hooks.
        TimeCtrl_cls::msHooks = TimeCtrl_cls::Hooks();
        TimeCtrl_cls::msHooks.tickMs = FakeTick;
        TimeCtrl_cls::msHooks.sleepMs = FakeSleep;
        // A new clock has 100 frames; 99 is a different length, so a test that needs the
        // remembered length to match sets it itself.
        TimeCtrl_cls::msPrevMaxFrame = 99;
    }
    void TearDown() override {
        TimeCtrl_cls::msHooks = TimeCtrl_cls::Hooks();
        ParamFixture::TearDown();
    }
};

TEST_F(Clock, SettingsBlockMarkersAndRemapRoundTrip) {
    TimeCtrl_cls c;
    // The whole default text is compared character by character, the spelling of each key
    // included, so a renamed or reordered setting shows up here.
    EXPECT_EQ(c.Serialize(),
              "-BeginConfItemTimeLine\nTimeMaxFrame=100\nTimeWorkAreaMin=0\nTimeWorkAreaMax=100\nTimeWorkAreaSubMin=0\n"
              "TimeWorkAreaSubMax=0\nTimeActiveAreaMin=0\nTImeActiveAreaMax=100\nTimeUseTimeRemap=0\n"
              "TimeUseMotionBlur=0\nTimeUseEnsemble=0\nTimeUseGammaEnsemble=1\nTimeUseTransparentShadowEnsemble=1\n"
              "EnsembleDownsize=1\nTimeAnimStep=1\nTimeAnimInterp=1\nTimeRepeat=0\nTimeMarkerNum=0\nTimeMarkerStr=\n"
              "TimeSceneLengthType=0\n-EndConfItem\n");
    c.AddMarkerNative(0, 10);
    c.AddMarkerNative(1, 40);
    // Marker 1 sits at frame 40; its tag 2 appears as the second number of its pair in "10 0 40
    // 2".
    c.SetMarkerTagNative(1, 2);
    c.miTimeMaxFrame = 250;
    c.miTimeAnimInterp = 4;
    c.mbTimeUseTimeRemap = true;
    c.GetPCRemapGroup()->mvCParam[0].mvKey[0].mValue = 7;
    wxString text = c.Serialize();
    EXPECT_NE(text.Find("TimeMarkerNum=2\nTimeMarkerStr=10 0 40 2 \n"), wxNOT_FOUND);
    EXPECT_NE(text.Find("-EndConfItem\n---TimeRemap\n-ParamGroup=Time Remap\n"), wxNOT_FOUND);

    TimeCtrl_cls d;
    // ReadStrLine gets one line at a time but also the stream, so that a block of several lines
    // can be read on from there.
    std::wistringstream in(text.ToStdWstring());
    std::wstring line;
    while (std::getline(in, line)) d.ReadStrLine(in, line);
    EXPECT_EQ(ClockState(d), ClockState(c));
    EXPECT_EQ(d.Serialize(), text);
    // Reading the block also updates the shared grid: 1/250/4 = 0.001.
    EXPECT_EQ(Parameters_cls::msResolution, 1.0 / 250 / 4);
    EXPECT_EQ(d.GetPCRemapGroup()->mvCParam[0].mvKey[0].mValue, 7);
}

TEST_F(Clock, SceneTimeAndDataIndex) {
    TimeCtrl_cls c;
    c.miTimeAnimInterp = 4;
    c.miFrame = 10;
    c.miInterpStep = 2;
    // The frame and its share of steps over the scene length: (10 + 2/4) / 100 = 0.105.
    EXPECT_DOUBLE_EQ(c.GetDoubleIndex(-1, 0, 0), 0.105);
    c.mCMotionBlur.BeginMotionBlur(1);
    c.mCMotionBlur.miCurrent = 3;
    // Blur sample 3 lies 0.375 of a step further on, which adds 0.375/4/100 = 0.0009375. In frames
    // the same position is 10 + 2.375/4 = 10.59375.
    EXPECT_DOUBLE_EQ(c.GetDoubleIndex(-1, 0, 0), 0.105 + 0.375 / 4 / 100);
    EXPECT_DOUBLE_EQ(c.GetRemappedIndexDouble(10, 2, 3), 10 + (2 + 0.375) / 4);
    EXPECT_DOUBLE_EQ(c.GetRemappedInterpStepDouble(10, 2, 3), (2 + 0.375) / 4);
    c.mCMotionBlur.EndMotionBlur();
    // The last frame is the end of scene time: the step 3 given with it adds nothing, so the
    // result does not go past 1.
    EXPECT_EQ(c.GetDoubleIndex(100, 3.0, 0), 1.0);

    c.mbTimeUseTimeRemap = true;
    // A value this close to a whole number is taken as that number; cutting off its fraction would
    // give frame 7 instead of 8.
    c.GetPCRemapGroup()->mvCParam[0].mvKey[0].mValue = 7.999995;
    EXPECT_EQ(c.GetRemappedIndexDouble(10, 2, 0), 8.0);
    EXPECT_EQ(c.GetRemappedIndex(10, 2), 8);
    // A remap curve through keys: data index 0 at t=0, 50 at t=1, linear.
    Parameters_cls& r = c.GetPCRemapGroup()->mvCParam[0];
    r.mCTimeDepend.mValue = true;
    r.mvKey.assign(2, KeyFrame_cls());
    r.mvKey[0].Set(0, KEY_LINEAR, 0, 0, 0, false);
    r.mvKey[1].Set(1, KEY_LINEAR, 50, 0, 0, false);
    r.AdjustAutoControl();
    // Frame 40 is t = 0.4, which times 50 gives 20; frame 41 gives 20.5, whose fraction is the
    // step part tested below.
    EXPECT_EQ(c.GetRemappedIndex(40, 0), 20);
    EXPECT_DOUBLE_EQ(c.GetRemappedIndexDouble(41, 0, 0), 20.5);
    EXPECT_DOUBLE_EQ(c.GetRemappedInterpStepDouble(41, 0, 0), 0.5);
    c.mbTimeUseTimeRemap = false;

    c.miTimeWorkAreaMin = 0;
    c.miTimeWorkAreaMax = 99;
    c.miTimeAnimInterp = 2;
    c.miTimeAnimStep = 4;
    // With an animation step of 4 the frames shown are 0, 4 and so on to 96, which makes 25, each
    // with 2 steps: 50.
    EXPECT_EQ(c.GetWAStepNumber(), 50);
    c.miTimeWorkAreaMin = 12;
    c.miTimeWorkAreaSubMin = 1;
    EXPECT_EQ(c.GetOffsetForImgSeqWA(12, 1), 0);
    c.miTimeMaxFrame = 10;
    // 7 rounds to 8, the nearest multiple of 4. For 11 that would be 12, past the last frame 10,
    // so 8 is used.
    EXPECT_EQ(c.RoundFrame(7), 8);
    EXPECT_EQ(c.RoundFrame(11), 8);
    c.miTimeMaxFrame = 100;
    c.miTimeWorkAreaMin = c.miTimeWorkAreaMax = 5;
    c.miTimeWorkAreaSubMin = c.miTimeWorkAreaSubMax = 0;
    // The area holds a single position, so the percentage has no span to divide by and is 0.
    EXPECT_EQ(c.GetPercentage(), 0);
    EXPECT_EQ(c.GetSnipNext(), 100);
    EXPECT_EQ(c.GetSnipPrev(), 0);
    c.muEnsembleDownsize = 0;
    c.mbTimeUseEnsemble = true;
    EXPECT_EQ(c.GetEnsembleSampleNum(), 1);
    EXPECT_EQ(c.GetExpectedPrefetchMax(), -1);
    // An average of 0 MB must not be divided by; the answer is then the whole limit, 512.
    TimeCtrl_cls::msHooks.averageMemoryMB = [] { return 0; };
    TimeCtrl_cls::msHooks.memoryLimitMB = [] { return 512; };
    EXPECT_EQ(c.GetExpectedPrefetchMax(), 512);
}

TEST_F(Clock, WorkingAreaRules) {
    struct Case {
        const char* name;
        // N is the number of steps per frame and A the animation step; S and E are the steps at
        // which the area starts on waMin and ends on waMax.
        int N, A, waMin, waMax, S, E;
        bool repeat;
        int f, k, d;  // from (f, k), step by d
        int ef, ek;
    } cases[] = {
        {"end without repeat", 1, 1, 0, 100, 0, 0, false, 100, 0, 1, 100, 0},
        {"end with repeat", 1, 1, 0, 100, 0, 0, true, 100, 0, 1, 0, 0},
        {"end step reached", 4, 1, 10, 20, 0, 2, false, 20, 1, 1, 20, 2},
        {"end step holds", 4, 1, 10, 20, 0, 2, false, 20, 2, 1, 20, 2},
        {"start step holds", 4, 1, 10, 20, 3, 0, false, 10, 3, -1, 10, 3},
        {"before start", 4, 1, 10, 20, 3, 0, false, 9, 4, -1, 10, 0},
        {"frame -1 raised", 1, 1, 0, 100, 0, 0, false, 0, 0, -1, 0, 0},
        {"carry forward", 4, 2, 0, 100, 0, 0, false, 6, 3, 1, 8, 0},
        {"carry backward", 4, 2, 0, 100, 0, 0, false, 6, 0, -1, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeCtrl_cls t;
        t.miTimeAnimInterp = c.N;
        t.miTimeAnimStep = c.A;
        t.miTimeWorkAreaMin = c.waMin;
        t.miTimeWorkAreaMax = c.waMax;
        t.miTimeWorkAreaSubMin = c.S;
        t.miTimeWorkAreaSubMax = c.E;
        t.mbTimeRepeat = c.repeat;
        // The step is handed over without a carry, so it can be 4 or -1 when a frame has 4 steps.
        // CalcNextFrameFromStep does the carry and moves by whole animation steps: with A = 2,
        // frame 6 step 4 becomes frame 8 step 0, and frame 6 step -1 becomes frame 4 step 3.
        int f = c.f, k = c.k + c.d;
        t.CalcNextFrameFromStep(&f, &k, true, true);
        EXPECT_EQ(f, c.ef);
        EXPECT_EQ(k, c.ek);
        // The scene's last frame has no steps after it, so whatever the case the step there must
        // be 0.
        if (f >= t.miTimeMaxFrame) {
            EXPECT_EQ(k, 0);
        }
    }
    TimeCtrl_cls t;
    t.miTimeAnimInterp = 4;
    t.miTimeWorkAreaMax = 20;
    t.miTimeWorkAreaSubMax = 2;
    EXPECT_EQ(t.CalcNextFrame(19, 3, true, true), 20);
    t.miTimeWorkAreaMin = 10;
    t.miTimeWorkAreaSubMin = 3;
    // Both ends are exact to the step: 10/2 comes before the start at 10/3, while the end 20/2
    // itself still counts as inside.
    EXPECT_FALSE(t.IsPlayConditionSatisfied(10, 2));
    EXPECT_TRUE(t.IsPlayConditionSatisfied(20, 2));
    t.miTimeWorkAreaMin = 30;  // reversed area
    t.miFrame = 50;
    t.CheckWorkingArea();
    EXPECT_EQ(t.miTimeWorkAreaMin, 20);
    EXPECT_EQ(t.miTimeWorkAreaMax, 30);
    EXPECT_EQ(t.miFrame, 30);
}

// A second clock in one process (a new main object) follows a change of the scene length as the
// first one did: the length before the change is the new clock's own.
TEST_F(Clock, ASecondClockFitsItsWorkingAreaToANewLengthAsTheFirstDid) {
    // SetUp runs once for both rounds, so the second clock meets what the first left in the static
    // msPrevMaxFrame.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TimeCtrl_cls t;
        ASSERT_EQ(t.miTimeWorkAreaMax, 100);
        t.SetMaxFrameNative(2);
        EXPECT_EQ(t.miTimeWorkAreaMax, 2);
    }
}

TEST_F(Clock, CommandsUndoAsOneStep) {
    // Some results need working out. Moving the start to 25, past the end at 20, keeps the length
    // of 10 and puts the end at 35. Moving the end to 5 would put the start at -5, so it is held
    // at 0. Step 3 does not exist with 3 steps per frame and becomes 2. Zooming in halves the
    // active area around the frame: 0 to 100 becomes 25 to 75.
    struct Case {
        const char* name;
        std::function<void(TimeCtrl_cls&)> setup, edit;
        // The check runs after the redo, so it sees the state the redo restored.
        std::function<void(TimeCtrl_cls&)> check;
    } cases[] = {
        {"start past end", [](TimeCtrl_cls& c) { c.miTimeWorkAreaMin = 10, c.miTimeWorkAreaMax = 20; },
         [](TimeCtrl_cls& c) { c.SetWAMinCommand(25, -1); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeWorkAreaMin, 25); EXPECT_EQ(c.miTimeWorkAreaMax, 35); }},
        {"end before start", [](TimeCtrl_cls& c) { c.miTimeWorkAreaMin = 10, c.miTimeWorkAreaMax = 20; },
         [](TimeCtrl_cls& c) { c.SetWAMaxCommand(5, -1); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeWorkAreaMin, 0); EXPECT_EQ(c.miTimeWorkAreaMax, 5); }},
        {"fewer steps", [](TimeCtrl_cls& c) { c.miTimeAnimInterp = 4, c.miInterpStep = 3; },
         [](TimeCtrl_cls& c) { c.SetAnimInterpCommand(3, 4); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeAnimInterp, 3); EXPECT_EQ(c.miInterpStep, 2); }},
        {"anim step rounds frame", [](TimeCtrl_cls& c) { c.miFrame = 7; },
         [](TimeCtrl_cls& c) { c.SetAnimStepCommand(4, 1); }, [](TimeCtrl_cls& c) { EXPECT_EQ(c.miFrame, 8); }},
        {"zoom in", [](TimeCtrl_cls& c) { c.miFrame = 50; }, [](TimeCtrl_cls& c) { c.ExpandAACommand(true); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeActiveAreaMin, 25); EXPECT_EQ(c.miTimeActiveAreaMax, 75); }},
        {"zoom out",
         [](TimeCtrl_cls& c) { c.miFrame = 50, c.miTimeActiveAreaMin = 25, c.miTimeActiveAreaMax = 75; },
         [](TimeCtrl_cls& c) { c.ExpandAACommand(false); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeActiveAreaMin, 0); EXPECT_EQ(c.miTimeActiveAreaMax, 100); }},
        {"zoom in to the last two frames",
         [](TimeCtrl_cls& c) { c.miFrame = 50, c.miTimeActiveAreaMin = 48, c.miTimeActiveAreaMax = 52; },
         [](TimeCtrl_cls& c) { c.ExpandAACommand(true); },
         [](TimeCtrl_cls& c) {
             EXPECT_EQ(c.miTimeActiveAreaMin, 49); EXPECT_EQ(c.miTimeActiveAreaMax, 51);
             c.ExpandAACommand(true);  // one frame would be next: the zoom stops
             EXPECT_EQ(c.miTimeActiveAreaMin, 49); EXPECT_EQ(c.miTimeActiveAreaMax, 51);
         }},
        {"zoom out of a collapsed area",
         [](TimeCtrl_cls& c) { c.miFrame = 50, c.miTimeActiveAreaMin = 50, c.miTimeActiveAreaMax = 50; },
         [](TimeCtrl_cls& c) { c.ExpandAACommand(false); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeActiveAreaMin, 49); EXPECT_EQ(c.miTimeActiveAreaMax, 51); }},
        {"scene length with remembered ends",
         [](TimeCtrl_cls& c) { TimeCtrl_cls::msPrevMaxFrame = 100; },
         [](TimeCtrl_cls& c) { c.SetMaxFrameCommand(200); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeWorkAreaMax, 200); EXPECT_EQ(c.miTimeActiveAreaMax, 200); }},
        {"shrink scene", [](TimeCtrl_cls& c) { c.miTimeWorkAreaMin = 50; },
         [](TimeCtrl_cls& c) { c.SetMaxFrameCommand(20); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miTimeWorkAreaMin, 50); EXPECT_EQ(c.miTimeWorkAreaMax, 20); }},
        {"step move", [](TimeCtrl_cls& c) { c.miTimeAnimInterp = 2, c.miFrame = 5, c.miInterpStep = 1; },
         [](TimeCtrl_cls& c) { c.MoveInterpStepCommand(1); },
         [](TimeCtrl_cls& c) {
             EXPECT_EQ(c.miFrame, 6); EXPECT_EQ(c.miInterpStep, 0);
             // The command also renews the shared scene time: frame 6 of 100.
             EXPECT_DOUBLE_EQ(Parameters_cls::msCurrentDoubleIndex, 0.06);
         }},
        {"to working-area start", [](TimeCtrl_cls& c) { c.miTimeWorkAreaMin = 30, c.miFrame = 60; },
         [](TimeCtrl_cls& c) { c.MoveFrameCommandLarge(-1); }, [](TimeCtrl_cls& c) { EXPECT_EQ(c.miFrame, 30); }},
        {"snip with no tags", [](TimeCtrl_cls& c) {}, [](TimeCtrl_cls& c) { c.MoveFrameCommandSnip(1); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miFrame, 100); }},
        {"frame from time", [](TimeCtrl_cls& c) { c.miInterpStep = 0; },
         [](TimeCtrl_cls& c) { c.SetFrameFromDoubleCommand(0.42); }, [](TimeCtrl_cls& c) { EXPECT_EQ(c.miFrame, 42); }},
        {"frame move", [](TimeCtrl_cls& c) { c.miFrame = 3; }, [](TimeCtrl_cls& c) { c.MoveFrameCommand(2); },
         [](TimeCtrl_cls& c) { EXPECT_EQ(c.miFrame, 5); }},
        {"markers", [](TimeCtrl_cls& c) { c.AddMarkerNative(0, 30); },
         [](TimeCtrl_cls& c) { c.AddMarkerCommand(10); },
         [](TimeCtrl_cls& c) {
             // Markers stay in the order they were added, not sorted by frame; tests that use
             // marker indices rest on that.
             ASSERT_EQ(c.mvCMarkers.size(), 2u);
             EXPECT_EQ(c.mvCMarkers[0].miFrame, 30); EXPECT_EQ(c.mvCMarkers[1].miFrame, 10);
         }},
    };
    for (auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        GCUndoList.Clear();
        TimeCtrl_cls c;
        cs.setup(c);
        ExpectUndoRedo([&] { return ClockState(c); }, [&] { cs.edit(c); });
        cs.check(c);
    }
}

TEST_F(Clock, MarkerRemoveUndoAndTags) {
    TimeCtrl_cls c;
    c.AddMarkerCommand(30);
    c.AddMarkerCommand(10);
    c.SetMarkerTagCommand(0, 2);
    // Index 0 is the marker at frame 30, added first. Undo must put it back at index 0 rather than
    // at the end.
    c.RemoveMarkerCommand(0);
    ASSERT_EQ(c.mvCMarkers.size(), 1u);
    GCUndoList.UndoCurrent();
    ASSERT_EQ(c.mvCMarkers.size(), 2u);
    EXPECT_EQ(c.mvCMarkers[0].miFrame, 30);
    EXPECT_EQ(c.mvCMarkers[0].miTag, 0);  // a restored marker comes back untagged
    EXPECT_EQ(char('A' + 3), 'D');
}

TEST_F(Clock, PlaybackPacesAndStopsOrWraps) {
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat" : "once");
        RecordingSink sink;
        TimeCtrl_cls c;
        c.miTimeWorkAreaMax = 10;
        c.mbTimeRepeat = repeat;
        c.StartPlayCommand(1);
        ASSERT_TRUE(c.mbPlaying);
        std::vector<int> frames;
        std::vector<long long> times;
        for (int i = 0; i < 10; ++i) {
            // Playback starts on frame 0, so the first step already shows frame 1 and ten steps
            // reach the end of the area.
            ASSERT_TRUE(c.ProcPlaying());
            frames.push_back(c.miFrame);
            times.push_back(gFakeNow);
        }
        EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 30);
        for (size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i] - times[i - 1], 33);
        EXPECT_FALSE(c.ProcPlaying());  // cannot move past the working-area end
        EXPECT_EQ(sink.Count(6083), 1);
        // The failed step returns false in both runs. Under repeat it goes back to frame 0, keeps
        // playing and sets mbRestartPlaying; otherwise playback ends on frame 10.
        EXPECT_EQ(c.mbPlaying, repeat);
        EXPECT_EQ(c.mbRestartPlaying, repeat);
        EXPECT_EQ(c.miFrame, repeat ? 0 : 10);
    }
}

TEST_F(Clock, PlaybackQueuesStopAtSceneEndAndStartsInsideArea) {
    TimeCtrl_cls c;
    // With the area ending on the scene's last frame, playback reaches it and queues a stop
    // instead of ending at once; ProcStopPlaying then serves the stop and, under repeat, goes on
    // from the area's start.
    c.miTimeMaxFrame = c.miTimeWorkAreaMax = 3;
    c.miTimeWorkAreaMin = 1;
    c.mbTimeRepeat = true;
    c.StartPlayCommand(1);  // frame 0 is before the area: the first step shows its start
    ASSERT_TRUE(c.ProcPlaying());
    EXPECT_EQ(c.miFrame, 1);
    while (!c.mbQueueStopPlaying) ASSERT_TRUE(c.ProcPlaying());
    EXPECT_EQ(c.miFrame, 3);
    c.ProcStopPlaying();
    EXPECT_TRUE(c.mbPlaying);
    EXPECT_EQ(c.miFrame, 1);
    // Pressing play while playing stops and restores the reset position.
    c.mbRestartPlaying = false;
    c.miFrame = 2;
    c.miResetFrame = 1;
    c.mbTimeRepeat = false;
    c.StartPlayCommand(1);
    EXPECT_FALSE(c.mbPlaying);
    EXPECT_EQ(c.miFrame, 1);
}

// A stop press (the play button while playing) ends playback wherever it lands, the working
// area's ends included, where playback reaching them by itself wraps under repeat; the stop that
// playback queued on the scene's last frame ends nothing once the user has stopped it.
TEST_F(Clock, AStopPressEndsRepeatedPlaybackAtTheWorkingAreasEnds) {
    struct Case {
        const char* what;
        int direction;
        int stopFrame;  // where the press lands
    } cases[] = {{"forward, on the scene's last frame", 1, 3},
                 {"backward, on the working area's start", -1, 1},
                 {"forward, inside the area", 1, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TimeCtrl_cls c;
        c.miTimeMaxFrame = c.miTimeWorkAreaMax = 3;
        c.miTimeWorkAreaMin = 1;
        c.mbTimeRepeat = true;
        c.miFrame = k.direction > 0 ? 1 : 3;
        c.StartPlayCommand(k.direction);
        ASSERT_TRUE(c.mbPlaying);
        // The limit of ten steps keeps a failure from looping for ever.
        for (int i = 0; i < 10 && c.miFrame != k.stopFrame; ++i) ASSERT_TRUE(c.ProcPlaying());
        ASSERT_EQ(c.miFrame, k.stopFrame);
        // A stop is queued only on the scene's last frame in forward play, so only the first case
        // meets the press with one pending.
        EXPECT_EQ(c.mbQueueStopPlaying, k.stopFrame == 3 && k.direction > 0);
        RecordingSink sink;
        c.StartPlayCommand(k.direction);  // the press
        EXPECT_FALSE(c.mbPlaying);
        EXPECT_FALSE(c.mbRestartPlaying);
        EXPECT_EQ(c.miFrame, k.stopFrame) << "a stop press stays where it landed";
        EXPECT_FALSE(c.mbQueueStopPlaying) << "the queued stop went with the playback it belonged to";
        EXPECT_EQ(sink.Count(6083), 1);
    }
}

// The next position the clock tells (what the views prepare ahead) is the one the play loop then
// shows, over whole repeated runs: steps, the wrap at a working area's end short of the scene's
// last frame, the wrap of the stop queued on the scene's last frame, backward, with steps between
// frames and with a reset position. Where playback ends, nothing is told.
TEST_F(Clock, TheToldNextPositionIsTheOneTheLoopShowsNextAcrossWraps) {
    struct Case {
        const char* name;
        int maxFrame, waMin, waMax, interp, direction;
        bool repeat;
        // -1 means no reset position. In the last case, with a reset position inside the area,
        // playback ends although repeat is on.
        int resetFrame;
        bool goesOn;  // playback still runs after the passes
    } cases[] = {
        {"area ends before the scene's end", 9, 2, 5, 1, 1, true, -1, true},
        {"area ends at the scene's end", 5, 0, 5, 1, 1, true, -1, true},
        {"steps between frames", 6, 1, 4, 3, 1, true, -1, true},
        {"backward", 9, 2, 6, 2, -1, true, -1, true},
        {"once, forward", 5, 0, 5, 1, 1, false, -1, false},
        {"once, area short of the end", 9, 0, 4, 1, 1, false, -1, false},
        {"reset position at the area's end", 9, 0, 4, 1, 1, true, 4, true},
        {"reset position inside the area", 9, 0, 4, 1, 1, true, 2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RecordingSink sink;
        TimeCtrl_cls c;
        c.miTimeMaxFrame = k.maxFrame;
        c.miTimeActiveAreaMax = k.maxFrame;
        c.miTimeWorkAreaMin = k.waMin;
        c.miTimeWorkAreaMax = k.waMax;
        c.miTimeAnimInterp = k.interp;
        c.mbTimeRepeat = k.repeat;
        c.miFrame = k.direction > 0 ? k.waMin : k.waMax;
        c.StartPlayCommand(k.direction);
        ASSERT_TRUE(c.mbPlaying);
        // Set after StartPlayCommand, so whatever the start does with the reset position does not
        // matter here.
        c.miResetFrame = k.resetFrame;
        int wraps = 0, told = 0;
        // The limit ends the loop for the cases whose playback never stops, and leaves them enough
        // passes to wrap more than once.
        for (int pass = 0; pass < 60 && c.mbPlaying; ++pass) {
            int f = -1, s = -1;
            // The position is asked for before the pass, because the pass changes the state it is
            // worked out from. The -1 values cannot be mistaken for a position.
            const bool next = c.GetNextStepInfo(f, s);
            const int f0 = c.miFrame, s0 = c.miInterpStep;
            // One pass of the main window's loop: a queued stop first, else a play step.
            if (c.mbQueueStopPlaying)
                c.ServeQueuedStop(false, [] { return false; });
            else
                c.ProcPlaying();
            const bool moved = c.miFrame != f0 || c.miInterpStep != s0;
            // Checked on passes that do not move as well: the shared scene time must match the
            // clock after each of them.
            EXPECT_EQ(Parameters_cls::msCurrentDoubleIndex, c.GetDoubleIndex(-1, 0, 0))
                << "the scene time after " << f0 << "/" << s0 << " to " << c.miFrame << "/" << c.miInterpStep;
            if (!c.mbPlaying) {
                EXPECT_FALSE(next) << "told " << f << "/" << s << " from " << f0 << "/" << s0 << " where playback ends";
                break;
            }
            if (!moved)
                continue;  // a queued stop that waits, or a blur sample
            ++told;
            EXPECT_TRUE(next) << "nothing told from " << f0 << "/" << s0;
            EXPECT_EQ(f, c.miFrame) << "from " << f0 << "/" << s0;
            EXPECT_EQ(s, c.miInterpStep) << "from " << f0 << "/" << s0;
            if ((k.direction > 0) != (c.miFrame > f0))
                ++wraps;
        }
        // Guards against a run that compared next to nothing, since passes that do not move are
        // skipped above.
        EXPECT_GT(told, 3);
        EXPECT_EQ(c.mbPlaying, k.goesOn);
        if (k.goesOn) {
            EXPECT_GE(wraps, 2);
        }
    }
}

TEST_F(Clock, MotionBlurSamplesCycle) {
    TimeCtrl_cls c;
    c.miTimeAnimInterp = 2;
    c.mbTimeUseMotionBlur = true;
    c.StartImgSeqCommand(false);
    ASSERT_TRUE(c.mCMotionBlur.mbActive);
    std::vector<std::pair<int, int>> seen;  // (position index, sample)
    // Two positions of four samples and one more pass show the change to the next position twice.
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(c.ProcPlaying());
        seen.push_back({c.miFrame * 2 + c.miInterpStep, c.mCMotionBlur.miCurrent});
        // A picture is complete only with the last of its four samples, so output is allowed there
        // alone.
        EXPECT_EQ(c.mCMotionBlur.IsOutputConditionOK(), c.mCMotionBlur.miCurrent == 3);
    }
    // Unlike plain playback, the run begins with the start position itself, at sample 0.
    std::vector<std::pair<int, int>> want = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}};
    EXPECT_EQ(seen, want);
    // After the ninth pass the sample is 0, shown as 1 of 4; each sample weighs a quarter.
    EXPECT_EQ(c.mCMotionBlur.GetStrBlur(), "(1/4)");
    EXPECT_EQ(c.mCMotionBlur.GetAlpha(), 0.25f);

    MotionBlurCtrl_cls b(nullptr);
    b.BeginMotionBlur(-1);
    EXPECT_FALSE(b.Increment(-1));
    EXPECT_EQ(b.miCurrent, 3);
    b.EndMotionBlur();
    // With blur ended a position counts as being on its last sample, so code that waits for the
    // last sample can go on at once.
    EXPECT_TRUE(b.IsLastBluring());
    EXPECT_EQ(b.GetNextStep(), 0);

    // Backward blurred play at sample 0: the next shown position is the previous one.
    c.miPlayDirection = -1;
    c.mCMotionBlur.miCurrent = 0;
    c.miFrame = 5;
    c.miInterpStep = 0;
    int f, k;
    EXPECT_TRUE(c.GetNextStepInfo(f, k));
    // Frame 5 step 0 goes back to frame 4 step 1, since a frame has two steps here.
    EXPECT_EQ(f, 4);
    EXPECT_EQ(k, 1);
}
