// Undoable commands: each kind applies its new state, undoes to its old state and redoes.
#include "BASE/Commands.h"
#include "PARAM/CommandsTimeCtrl.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMenuSink.h"
#include "UndoTestSupport.h"
#include <functional>
#include <memory>

namespace {
using Commands = UndoFixture;

// Applies a pair, then checks undo and redo against the two expected states.
void CheckRoundTrip(CommandItem_cls* doCommand, CommandItem_cls* undoCommand,
                    const std::function<void()>& expectNew, const std::function<void()>& expectOld)
{
    // Apply runs the first command and puts the pair on GCUndoList. The function ends after a
    // redo, so the new state stays in force and a following check starts from it.
    Apply(doCommand, undoCommand);
    expectNew();
    GCUndoList.UndoCurrent();
    expectOld();
    GCUndoList.ExecCurrent();
    expectNew();
}
}  // namespace

TEST_F(Commands, SetValueOfEveryType)
{
    float f = 1.5f;
    double d = 2.25;
    int i = 3;
    unsigned u = 4;
    bool b = false;
    wxString s = "old";
    struct Case {
        // The expected command name; int and bool share "value".
        const char* name;
        CommandSetValue_cls* doCommand;
        CommandSetValue_cls* undoCommand;
        std::function<bool()> isNew;
        std::function<bool()> isOld;
    };
    // All undo commands are made here, before any command runs, so each one captures the old
    // value. The lambdas hold references and therefore see the later changes. The uint case uses
    // 4000000000, which does not fit an int, so a detour through int would show.
    Case cases[] = {
        {"float", new CommandSetValue_cls(&f, 9.5f, 0), new CommandSetValue_cls(&f, f, 0),
         [&] { return f == 9.5f; }, [&] { return f == 1.5f; }},
        {"double", new CommandSetValue_cls(&d, 7.125, 0), new CommandSetValue_cls(&d, d, 0),
         [&] { return d == 7.125; }, [&] { return d == 2.25; }},
        {"value", new CommandSetValue_cls(&i, 5, 0), new CommandSetValue_cls(&i, i, 0),
         [&] { return i == 5; }, [&] { return i == 3; }},
        {"uint", new CommandSetValue_cls(&u, 4000000000u, 0), new CommandSetValue_cls(&u, u, 0),
         [&] { return u == 4000000000u; }, [&] { return u == 4u; }},
        {"value", new CommandSetValue_cls(&b, true, 0), new CommandSetValue_cls(&b, b, 0),
         [&] { return b; }, [&] { return !b; }},
        {"str", new CommandSetValue_cls(&s, wxString("new"), 0), new CommandSetValue_cls(&s, s, 0),
         [&] { return s == "new"; }, [&] { return s == "old"; }},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.doCommand->mStrName, c.name);
        EXPECT_EQ(c.doCommand->miKind, 0);
        CheckRoundTrip(
            c.doCommand, c.undoCommand, [&] { EXPECT_TRUE(c.isNew()) << c.name; },
            [&] { EXPECT_TRUE(c.isOld()) << c.name; });
    }
}

TEST_F(Commands, SetValueRaisesItsBitsBothWays)
{
    RecordingMenuSink sink;
    int v = 3;
    // Written as a subtraction because the literal 0x80000000 is unsigned in C++, and negating it
    // would stay positive. This command never goes to the undo list, so the test deletes it
    // itself.
    auto* doCommand = new CommandSetValue_cls(&v, 5, -0x7fffffff - 1);
    EXPECT_EQ(doCommand->mllUpdateBits, -0x80000000LL);  // widened with sign
    delete doCommand;
    Apply(new CommandSetValue_cls(&v, 5, 0x3), new CommandSetValue_cls(&v, v, 0x3));
    EXPECT_EQ(v, 5);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(v, 3);
    // The two bits of 0x3 send 6036 and 6032, once for the execution and once for the undo.
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6036, 6032, 6036, 6032}));
    CommandSetValue_cls unknown(&v, 9, 0);
    // 7 stands for none of the value types, so Execute must write nothing and v keeps the 3 from
    // the undo.
    unknown.miValueType = 7;
    unknown.Execute(false);
    EXPECT_EQ(v, 3);
}

// Every value kind of the scene clock, with the field it sets.
TEST_F(Commands, TimeCtrlValueKinds)
{
    TimeCtrl_cls clock;
    struct Case {
        int kind;
        int value;
        std::function<int()> get;
    };
    // The kind number alone selects the field, so this table fixes the numbering; renumbering the
    // kinds would make commands set the wrong field.
    const Case cases[] = {
        {0, 42, [&] { return clock.miFrame; }},
        {1, 2, [&] { return clock.miInterpStep; }},
        {2, 10, [&] { return clock.miTimeWorkAreaMin; }},
        {3, 90, [&] { return clock.miTimeWorkAreaMax; }},
        {4, 5, [&] { return clock.miTimeActiveAreaMin; }},
        {5, 95, [&] { return clock.miTimeActiveAreaMax; }},
        {6, 1, [&] { return int(clock.mbTimeRepeat); }},
        {7, 3, [&] { return clock.GetAnimStep(); }},
        {8, 4, [&] { return clock.miTimeAnimInterp; }},
        {9, 7, [&] { return clock.miPrefetch; }},
        {10, 200, [&] { return clock.miTimeMaxFrame; }},
        {11, 1, [&] { return clock.miTimeWorkAreaSubMin; }},
        {12, 2, [&] { return clock.miTimeWorkAreaSubMax; }},
    };
    for (const Case& c : cases) {
        // Read just before the change because all cases share one clock, and each leaves its new
        // value behind. The undo command needs this value.
        const int old = c.get();
        CheckRoundTrip(
            new CommandSetTimeCtrlValue_cls(&clock, c.kind, c.value),
            new CommandSetTimeCtrlValue_cls(&clock, c.kind, old),
            [&] { EXPECT_EQ(c.get(), c.value) << "kind " << c.kind; },
            [&] { EXPECT_EQ(c.get(), old) << "kind " << c.kind; });
    }
    // Repeat is on for any non-zero value; a kind outside the table does nothing.
    CommandSetTimeCtrlValue_cls(&clock, 6, 0).Execute(false);
    // The table's case 6 left repeat on and the 0 above turned it off, so finding it on afterwards
    // is the work of the 7.
    CommandSetTimeCtrlValue_cls(&clock, 6, 7).Execute(false);
    EXPECT_TRUE(clock.mbTimeRepeat);
    CommandSetTimeCtrlValue_cls(&clock, 13, 55).Execute(false);
    CommandSetTimeCtrlValue_cls(&clock, -1, 55).Execute(false);
    EXPECT_NE(clock.miFrame, 55);
}

TEST_F(Commands, FrameChangeRefreshes)
{
    TimeCtrl_cls clock;
    RecordingMenuSink sink;
    Apply(new CommandSetTimeCtrlValue_cls(&clock, 0, 12), new CommandSetTimeCtrlValue_cls(&clock, 0, 0));
    // At once: time line, status bar, graph and the filter panels (they show the values of the
    // new time); at the refresh: 0x4006 in refresh order.
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6034, 6035, 6045, 6091, 6034, 6035, 6032}));
}

TEST_F(Commands, MarkersAddRemoveMoveAndTag)
{
    TimeCtrl_cls clock;
    // Takes the markers as (frame, tag) pairs in list order, so one comparison covers position,
    // frame and tag.
    auto frames = [&] {
        std::vector<std::pair<int, int>> v;
        for (const auto& m : clock.mvCMarkers)
            v.push_back({m.miFrame, m.miTag});
        return v;
    };
    using V = std::vector<std::pair<int, int>>;
    // The arguments are list position, then frame. An add is undone by removing at the same
    // position, which holds because undo runs in reverse order.
    Apply(new CommandAddTimeCtrlMarker_cls(&clock, 0, 30), new CommandRemoveTimeCtrlMarker_cls(&clock, 0));
    Apply(new CommandAddTimeCtrlMarker_cls(&clock, 1, 10), new CommandRemoveTimeCtrlMarker_cls(&clock, 1));
    EXPECT_EQ(frames(), (V{{30, 0}, {10, 0}}));  // list order, not frame order
    CheckRoundTrip(new CommandSetMarkerTag_cls(&clock, 0, 2), new CommandSetMarkerTag_cls(&clock, 0, 0),
                   [&] { EXPECT_EQ(frames(), (V{{30, 2}, {10, 0}})); },
                   [&] { EXPECT_EQ(frames(), (V{{30, 0}, {10, 0}})); });
    CheckRoundTrip(new CommandSetTimeCtrlMarker_cls(&clock, 1, 15),
                   new CommandSetTimeCtrlMarker_cls(&clock, 1, 10),
                   [&] { EXPECT_EQ(frames(), (V{{30, 2}, {15, 0}})); },
                   [&] { EXPECT_EQ(frames(), (V{{30, 2}, {10, 0}})); });
    // Takes back the move, so the list is frame 30 with tag 2, then frame 10 with tag 0. The add
    // command carries no tag, so the 2 is lost when the removal is undone.
    GCUndoList.UndoCurrent();
    // Undoing a removal brings the marker back at its position, tagged 0.
    CheckRoundTrip(new CommandRemoveTimeCtrlMarker_cls(&clock, 0),
                   new CommandAddTimeCtrlMarker_cls(&clock, 0, 30),
                   [&] { EXPECT_EQ(frames(), (V{{10, 0}})); },
                   [&] { EXPECT_EQ(frames(), (V{{30, 0}, {10, 0}})); });
    // Positions outside the list are ignored.
    CommandRemoveTimeCtrlMarker_cls(&clock, 5).Execute(false);
    CommandSetTimeCtrlMarker_cls(&clock, -1, 3).Execute(false);
    // For an add, the position just past the end is valid, as position 1 was for the second marker
    // above; 9 leaves a gap and is refused.
    CommandAddTimeCtrlMarker_cls(&clock, 9, 3).Execute(false);
    EXPECT_EQ(frames(), (V{{10, 0}}));
}

TEST_F(Commands, StartAndStopPlayback)
{
    TimeCtrl_cls clock;
    clock.miFrame = 5;
    clock.miInterpStep = 1;
    // The stop command carries the frame and interpolation step to return to, here the state set
    // just above.
    CheckRoundTrip(new CommandStartAnim_cls(&clock, -1), new CommandStopAnim_cls(&clock, 5, 1),
                   [&] {
                       EXPECT_TRUE(clock.mbPlaying);
                       EXPECT_EQ(clock.miPlayDirection, -1);
                   },
                   [&] { EXPECT_FALSE(clock.mbPlaying); });
    // Stands in for playback having moved on. The undo must go back to frame 5 and step 1, not
    // merely stop at 20.
    clock.miFrame = 20;
    GCUndoList.UndoCurrent();
    EXPECT_EQ(clock.miFrame, 5);
    EXPECT_EQ(clock.miInterpStep, 1);
}

TEST_F(Commands, DeletedClockDropsItsCommands)
{
    // The pair on this plain int does not involve the clock and has to survive its deletion.
    int kept = 0;
    auto clock = std::make_unique<TimeCtrl_cls>();
    Apply(new CommandSetValue_cls(&kept, 1, 0), new CommandSetValue_cls(&kept, 0, 0));
    Apply(new CommandAddTimeCtrlMarker_cls(clock.get(), 0, 30),
          new CommandRemoveTimeCtrlMarker_cls(clock.get(), 0));
    Apply(new CommandSetTimeCtrlValue_cls(clock.get(), 0, 12),
          new CommandSetTimeCtrlValue_cls(clock.get(), 0, 0));
    // Three pairs are listed and two are applied, so the clock has one pair on each side of the
    // current position.
    GCUndoList.UndoCurrent();  // a redo tail on the clock as well
    // The list holds raw pointers to the clock, so its pairs must go with it; undoing one later
    // would write to freed memory.
    clock.reset();
    EXPECT_EQ(GCUndoList.GetCount(), 1u);
    // The position counts applied pairs and must drop with the removed ones, from 2 to 1. If it
    // stayed at 2 it would point past the one pair left.
    EXPECT_EQ(GCUndoList.muPosition, 1u);
    // Nothing is left to redo, so this does nothing; the undo after it must then reach the pair on
    // kept.
    GCUndoList.ExecCurrent();
    GCUndoList.UndoCurrent();
    EXPECT_EQ(kept, 0);
    GCUndoList.ExecCurrent();
    EXPECT_EQ(kept, 1);
}
