// Parameter group: group-wide key edits as one undo step, active component, swap, linked
// selection, folders, the change detector and the drag of several components.
#include "ParamTestUtil.h"

namespace {
// Component names; a group appends them to its own name, as in "C R", and a smaller group uses
// only the first ones.
const wxString kRGBA[4] = {"R", "G", "B", "A"};
}

class Group : public ParamFixture {};

TEST_F(Group, KeyEditsAndActiveComponent) {
    ParamGroup_cls g("Curve ColorCurve", 3, kRGBA, 0x1823, true);
    double same[3] = {0, 0, 0};
    // The components already read 0 at 0.5, so keying 0 there must change nothing and leave no
    // undo step.
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.SetKeyFrame(same, false, 0.5, -1); }, false);
    double one[3] = {0, 4, 0};
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.SetKeyFrame(one, false, 0.5, -1); });
    // Only the middle value differed, yet each component gets a key at 0.5 besides its first one.
    for (auto& p : g.mvCParam) EXPECT_EQ(p.GetKeyNumber(), 2);

    g.mActiveComponent = 1;
    // Component -1 stands for the active one, so just component 1 gains a key.
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.InsertKey(-1, 0.8, -9999, -1); });
    EXPECT_EQ(g.mvCParam[0].GetKeyNumber(), 2);
    EXPECT_EQ(g.mvCParam[1].GetKeyNumber(), 3);
    // Component 2 already has a key at 0.5. A new one 0.01 away is refused without an undo step,
    // while 0.02 away is accepted.
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.InsertKey(2, 0.51, -9999, -1); }, false);
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.InsertKey(2, 0.52, -9999, -1); });

    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.SetTimeDependent(false); });
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.Flip(); });
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.DeleteKey(0.5); });
}

TEST_F(Group, SwapRotatesComponentsAndKeepsNames) {
    ParamGroup_cls g("C", 4, kRGBA, 0, true);
    for (int i = 0; i < 4; ++i) g.mvCParam[i].mvKey[0].mValue = i + 1;
    // Swap(3) rotates the first three curves by one place: 1, 2, 3, 4 becomes 2, 3, 1, 4. Names
    // belong to the slot and do not travel with the keys, so lookup by "C B" still finds slot 2.
    ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.Swap(3); });
    EXPECT_EQ(g.mvCParam[0].mvKey[0].mValue, 2);
    EXPECT_EQ(g.mvCParam[1].mvKey[0].mValue, 3);
    EXPECT_EQ(g.mvCParam[2].mvKey[0].mValue, 1);
    EXPECT_EQ(g.mvCParam[3].mvKey[0].mValue, 4);
    EXPECT_EQ(g.mvCParam[0].mStrName, "C R");
    EXPECT_EQ(g.GetPCParamFromID("C B"), &g.mvCParam[2]);
    ParamGroup_cls single("S", 1, kRGBA, 0, true);
    // Rotating one component changes nothing, so no undo step may appear.
    ExpectUndoRedo([&] { return GroupState(single); }, [&] { single.Swap(1); }, false);
}

TEST_F(Group, LinkedPickSelectsSameTimeEverywhere) {
    ParamGroup_cls g("C", 3, kRGBA, 0, true);
    for (auto& p : g.mvCParam) {
        // The keys are written straight into the vector, so the test must keep them in time order
        // itself: the default key first, then the one at 0.4.
        p.mvKey.assign(2, KeyFrame_cls());
        p.mvKey[1].Set(0.4, 0, 1, 0, 0, false);
    }
    EXPECT_TRUE(g.SelectKeyByXY(0.4, 1, 0.01, 0.1, false));
    for (auto& p : g.mvCParam) EXPECT_TRUE(p.mvKey[1].mbSelect);
    EXPECT_FALSE(g.mvCParam[1].mvKey[0].mbSelect);
}

TEST_F(Group, FolderDetectorAndDrag) {
    ParamGroup_cls folder("Obj", 0, nullptr, 0, false);
    // A folder has no components of its own, so its value list is empty and the questions about
    // all components hold trivially.
    EXPECT_TRUE(folder.CalcInterpolatedValue(0.5, -1, false).empty());
    EXPECT_TRUE(folder.IsConstant());
    EXPECT_TRUE(folder.IsKeyFrameAll(0.3, -1));
    ParamGroup_cls child("Obj Translate", 3, kRGBA, 0, true);
    // The folder refers to the child by address, so lookups and renames made through the folder
    // reach this same object.
    folder.mvpCChild.push_back(&child);
    EXPECT_EQ(folder.GetPCParamFromID("Obj Translate G"), &child.mvCParam[1]);
    // The rename reaches the child's component names but not the child's own mStrName, which is
    // why the text below still says "Obj Translate".
    folder.ReplaceID("Obj", "Box");
    EXPECT_EQ(child.mvCParam[1].mStrName, "Box Translate G");
    EXPECT_EQ(child.mStrName, "Obj Translate");
    EXPECT_TRUE(folder.Serialize().StartsWith("-ParamGroup=Obj\ndimension=0\n"));
    EXPECT_NE(folder.Serialize().Find("Start\n-ParamGroup=Obj Translate\n"), wxNOT_FOUND);

    ParamGroupStatus_cls status;
    // The first question about a group counts as a change. Each call remembers what it saw, so
    // asking again without an edit gives false.
    EXPECT_TRUE(status.IsParamGroupChanged(&child));
    EXPECT_FALSE(status.IsParamGroupChanged(&child));
    child.mvCParam[0].InitSet(2);
    EXPECT_TRUE(status.IsParamGroupChanged(&child));
    GCUndoList.UndoCurrent();
    EXPECT_TRUE(status.IsParamGroupChanged(&child));  // undo is a change too

    for (auto& p : child.mvCParam) {
        p.mvKey.assign(2, KeyFrame_cls());
        p.mvKey[1].Set(0.4, 0, 1, 0, 0, true);
    }
    ExpectUndoRedo([&] { return GroupState(child); }, [&] {
        // BeginDrag and EndDrag bracket the five moves so that they undo as one step. Every
        // component's selected key moves along: 0.4 + 5 * 0.03 = 0.55.
        child.BeginDrag();
        for (int i = 0; i < 5; ++i) child.MoveSelectedKeyByXY(0.03, 0, -1, 0, 0, 0, 0);
        child.EndDrag();
    });
    EXPECT_DOUBLE_EQ(child.mvCParam[2].mvKey[1].mDoubleIndex, 0.55);
}

// A value written at a frame is keyed there; the others still hold the pose of the frame they were
// last brought to (a panel not refreshed since) and are never keyed with it: unlinked, they get no
// key; linked, their key at the time is the curve's own value. A write of nothing keys nothing.
TEST_F(Group, OnlyTheWrittenValueIsKeyedAtAnotherFrame) {
    const wxString kXYZ[3] = {"x", "y", "z"};
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "unlinked");
        ParamGroup_cls g("Obj Scale", 3, kXYZ, 0, true);
        g.mCLink.mValue = linked;
        for (auto& p : g.mvCParam) p.mvKey[0].mValue = 1;
        Parameters_cls& x = g.mvCParam[0];
        x.InsertKey(1.0, 8, 0, 0, -1, -1);
        // Leaves mCurrentValue at the pose of frame 0, where x reads 1 although its curve holds 8
        // at time 1.
        for (auto& p : g.mvCParam) p.CalcInterpolatedValue(0.0, -1, false);  // shown at frame 0
        Parameters_cls::msCurrentDoubleIndex = 1.0;
        // x now differs from its curve at the new time only because it is stale, so no key and no
        // undo step may result.
        ExpectUndoRedo([&] { return GroupState(g); }, [&] { g.SetKeyFrameIfChanged(-1); }, false);
        EXPECT_EQ(x.mCurrentValue, 8);  // brought to the time instead
        // The one real edit: component 1 gets a key of 5 at time 1 and keeps 1 at time 0.
        g.mvCParam[1].mCurrentValue = 5;
        g.SetKeyFrameIfChanged(-1);
        ASSERT_EQ(x.GetKeyNumber(), 2);
        EXPECT_EQ(x.mvKey[1].mValue, 8);
        EXPECT_EQ(g.mvCParam[1].GetInterpolatedValue(1.0, -1, false), 5);
        EXPECT_EQ(g.mvCParam[1].GetInterpolatedValue(0.0, -1, false), 1);
        // Linking gives the unwritten component a key too, but with its curve's value 1, so its
        // shape stays the same.
        EXPECT_EQ(g.mvCParam[2].GetKeyNumber(), linked ? 2 : 1);
        EXPECT_EQ(g.mvCParam[2].GetInterpolatedValue(1.0, -1, false), 1);
        // The current time is static and shared by all groups, so it is put back for the next pass
        // and later tests.
        Parameters_cls::msCurrentDoubleIndex = 0;
    }
}
