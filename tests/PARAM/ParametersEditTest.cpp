// Key editing of a keyframed scalar: every edit is one undo step that undoes and redoes
// exactly; moving, merging, deleting, time dependence, flip and drags.
#include "ParamTestUtil.h"
#include "PARAM/ComParam.h"

namespace {
// The pairs replace the key a new scalar starts with and are appended as given; the callers list
// them in rising time.
Parameters_cls Keys(std::initializer_list<std::pair<double, double>> keys, unsigned type = KEY_LINEAR) {
    Parameters_cls p("G x", "x", 0, true);
    p.mvKey.clear();
    for (auto& kv : keys) {
        KeyFrame_cls k;
        k.Set(kv.first, type, kv.second, 0, 0, false);
        p.mvKey.push_back(k);
    }
    p.AdjustAutoControl();
    return p;
}
std::vector<double> Positions(const Parameters_cls& p) {
    std::vector<double> v;
    for (auto& k : p.mvKey) v.push_back(k.mDoubleIndex);
    return v;
}
}  // namespace

// The inherited reset of 100 frames with one step each puts key times on a grid of 0.01, which the
// rounding and the half-step tolerance of 0.005 in these tests rest on.
class ParamEdit : public ParamFixture {};

TEST_F(ParamEdit, EveryEditIsOneExactUndoStep) {
    // Selection is not recorded in the undo list, so each case selects before the edit.
    struct Case {
        // The name also picks the tangent drag out of the loop below, so renaming that case
        // changes how it is checked.
        const char* name;
        std::vector<int> selected;
        std::function<void(Parameters_cls&)> edit;
    } cases[] = {
        {"insert between", {}, [](Parameters_cls& p) { p.InsertKey(0.3, 7, 0, 0, -1, -1); }},
        {"insert at existing time overwrites", {1}, [](Parameters_cls& p) { p.InsertKey(0.504, 9, 0, 0, -1, 3); }},
        {"insert at the scene end", {}, [](Parameters_cls& p) { p.InsertKey(1.0, 2, 0, 0, -1, -1); }},
        {"insert on the curve", {}, [](Parameters_cls& p) { p.InsertKeyQueue(0.25); }},
        {"changed value key", {2},
         [](Parameters_cls& p) {
             // The new value is taken from mCurrentValue, not from an argument, so it has to be
             // set before the call.
             p.mCurrentValue = 42;
             p.SetChangedValueKey(0.52, 0, 0, -1, -1);
         }},
        {"move", {}, [](Parameters_cls& p) { p.MoveKey(1, 0.1234, 0xFFFFFFFFu); }},
        {"move and merge", {}, [](Parameters_cls& p) { p.MoveKey(2, -0.5, 0xFFFFFFFFu); }},
        {"delete at time", {}, [](Parameters_cls& p) { p.DeleteKey(0.503, -1); }},
        {"delete selected", {0, 2}, [](Parameters_cls& p) { p.DeleteSelectedKey(); }},
        {"delete every key", {0, 1, 2, 3}, [](Parameters_cls& p) { p.DeleteSelectedKey(); }},
        {"type", {}, [](Parameters_cls& p) { p.SetKeyType(1, KEY_STEP); }},
        {"types of selection", {0, 1, 2, 3}, [](Parameters_cls& p) { p.SetKeyTypeMulti(KEY_HERMITE_AUTO); }},
        {"time dependence off", {}, [](Parameters_cls& p) { p.SetTimeDependent(false); }},
        {"flip", {}, [](Parameters_cls& p) { p.Flip(); }},
        {"init", {}, [](Parameters_cls& p) { p.InitSet(3); }},
        {"remap keys", {}, [](Parameters_cls& p) { p.RemapKeys(0.5); }},
        {"drag selected", {1}, [](Parameters_cls& p) { p.MoveSelectedKeyByXY(0.1, 2, -1, 0, 0, 0, 0); }},
        {"drag selected left over a key", {3}, [](Parameters_cls& p) { p.MoveSelectedKeyByXY(-0.45, 0, -1, 0, 0, 0, 0); }},
        {"drag value only", {1}, [](Parameters_cls& p) { p.MoveSelectedKeyByXY(0, 2, -1, 0, 0, 0, 0); }},
        {"drag with limits", {1, 2}, [](Parameters_cls& p) { p.MoveSelectedKeyByXY(0.3, 3, -1, 0.1, 0.7, 0.5, 7); }},
        {"tangent drag", {1},
         [](Parameters_cls& p) {
             p.SetKeyType(1, KEY_HERMITE);
             p.MoveSelectedKeyByVY(1.5, -1, 0, 0);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The steps left by the case before refer to a scalar that no longer exists, so they are
        // dropped first.
        GCUndoList.Clear();
        Parameters_cls p = Keys({{0, 1}, {0.5, 5}, {0.52, 6}, {0.9, 2}});
        for (int i : c.selected) p.mvKey[i].mbSelect = true;
        if (std::string(c.name) == "tangent drag") {
            // Two steps here (type, then tangent): check the tangent step alone.
            p.SetKeyType(1, KEY_HERMITE);
            p.mvKey[1].mbSelect = true;
            ExpectUndoRedo([&] { return ScalarState(p); }, [&] { p.MoveSelectedKeyByVY(1.5, -1, 0, 0); });
            continue;
        }
        ExpectUndoRedo([&] { return ScalarState(p); }, [&] { c.edit(p); });
    }
}

TEST_F(ParamEdit, MoveKeyTable) {
    Parameters_cls p = Keys({{0, 0}, {0.5, 1}});
    // 0.5 + 0.1234 is 0.6234, which the grid rounds to 0.62. The result tells what happened: 1 for
    // a move, 0 for no change, 3 for a merge.
    EXPECT_EQ(p.MoveKey(1, 0.1234, 0xFFFFFFFFu), 1);
    EXPECT_DOUBLE_EQ(p.mvKey[1].mDoubleIndex, 0.62);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(p.mvKey[1].mDoubleIndex, 0.5);

    uint32_t pos = GCUndoList.muPosition;
    // 0.504 rounds back to 0.5, so nothing moves and no undo step is recorded.
    EXPECT_EQ(p.MoveKey(1, 0.004, 0xFFFFFFFFu), 0);
    EXPECT_EQ(GCUndoList.muPosition, pos);
    EXPECT_EQ(p.MoveKey(1, 0.9, 0xFFFFFFFFu), 1);
    EXPECT_EQ(p.mvKey[1].mDoubleIndex, 1.0);

    Parameters_cls m = Keys({{0.3, 1}, {0.5, 2}}, KEY_HERMITE);
    // The type is KEY_HERMITE so that the tangent set by hand stays; an auto key's tangent is
    // worked out from its neighbours.
    m.mvKey[1].mD1 = 4;
    // The key moves from 0.5 onto the one at 0.3. The moved key wins: its value 2 and tangent 4
    // replace the other's, and it ends up selected.
    EXPECT_EQ(m.MoveKey(1, -0.2, 0xFFFFFFFFu), 3);
    ASSERT_EQ(m.GetKeyNumber(), 1);
    EXPECT_DOUBLE_EQ(m.mvKey[0].mDoubleIndex, 0.3);
    EXPECT_EQ(m.mvKey[0].mValue, 2);
    EXPECT_EQ(m.mvKey[0].mD1, 4);
    EXPECT_TRUE(m.mvKey[0].mbSelect);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(Positions(m), (std::vector<double>{0.3, 0.5}));
}

TEST_F(ParamEdit, RemapKeysMergesAndKeepsScaling) {
    Parameters_cls p = Keys({{0, 0}, {0.5, 1}, {0.52, 2}});
    p.RemapKeys(0.5);
    EXPECT_EQ(Positions(p), (std::vector<double>{0, 0.25, 0.26}));
    Parameters_cls q = Keys({{0, 0}, {0.5, 1}, {0.51, 2}, {0.8, 3}});
    q.RemapKeys(0.5);  // 0.51 lands on 0.26 (rounded), 0.5 on 0.25: distinct steps here
    EXPECT_EQ(q.GetKeyNumber(), 4);
    // 0.5 and 0.505 become 0.25 and 0.2525, the same grid step, so one is dropped. The key after
    // the pair must still be scaled, 0.8 to 0.4, and not be skipped by the removal.
    Parameters_cls r = Keys({{0, 0}, {0.5, 1}, {0.505, 2}, {0.8, 3}});
    r.RemapKeys(0.5);
    EXPECT_EQ(Positions(r), (std::vector<double>{0, 0.25, 0.4}));
}

TEST_F(ParamEdit, SetKeyToleranceAndDeleteRules) {
    Parameters_cls p = Keys({{0, 0}, {0.5, 1}});
    KeyFrame_cls k;
    // 0.504 is within half a step of the key at 0.5 and overwrites it; 0.51, a full step away,
    // becomes a key of its own.
    k.Set(0.504, 0, 9, 0, 0, false);
    p.SetKey(k, -1);
    EXPECT_EQ(p.GetKeyNumber(), 2);
    k.mDoubleIndex = 0.506 + 0.004;
    p.SetKey(k, -1);
    EXPECT_EQ(p.GetKeyNumber(), 3);

    Parameters_cls one = Keys({{0.4, 3}});
    // A scalar keeps at least one key: deleting the last one moves it to time 0 and returns false,
    // yet records a step, so undo brings back 0.4.
    EXPECT_FALSE(one.DeleteKey(0.4, -1));
    EXPECT_EQ(one.mvKey[0].mDoubleIndex, 0.0);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(one.mvKey[0].mDoubleIndex, 0.4);

    Parameters_cls all = Keys({{0.1, 1}, {0.5, 2}, {0.9, 3}});
    all.SelectAll(true);
    all.DeleteSelectedKey();
    ASSERT_EQ(all.GetKeyNumber(), 1);
    EXPECT_EQ(all.mvKey[0].mDoubleIndex, 0.0);

    Parameters_cls constant = Keys({{0, 1}});
    constant.mCTimeDepend.mValue = false;
    constant.mCurrentValue = 5;
    constant.SetChangedValueKey(0.7, 0, 0, -1, -1);
    ASSERT_EQ(constant.GetKeyNumber(), 1);
    EXPECT_EQ(constant.mvKey[0].mValue, 5);
}

TEST_F(ParamEdit, TimeDependenceFlipAndNoOps) {
    Parameters_cls p = Keys({{0, 0}, {0.5, 4}, {1, 1}});
    Parameters_cls::msCurrentDoubleIndex = 0.3;
    p.mCurrentValue = 2;
    // Switching off keeps one key, placed at the current scene time 0.3 with the type
    // KEY_HERMITE_AUTO, though the keys were linear before.
    p.SetTimeDependent(false);
    ASSERT_EQ(p.GetKeyNumber(), 1);
    EXPECT_EQ(p.mvKey[0].mDoubleIndex, 0.3);
    EXPECT_EQ(p.mvKey[0].mType, unsigned(KEY_HERMITE_AUTO));
    EXPECT_FALSE(p.IsTimeDependent());
    GCUndoList.UndoCurrent();
    EXPECT_EQ(p.GetKeyNumber(), 3);
    EXPECT_TRUE(p.IsTimeDependent());

    Parameters_cls f = Keys({{0.2, 1}, {0.9, 5}});
    // Each time t becomes 1 - t and the order turns round: 0.9 with value 5 becomes the first key
    // at 0.1, and 0.2 the second at 0.8.
    f.Flip();
    EXPECT_DOUBLE_EQ(f.mvKey[0].mDoubleIndex, 0.1);
    EXPECT_EQ(f.mvKey[0].mValue, 5);
    EXPECT_DOUBLE_EQ(f.mvKey[1].mDoubleIndex, 0.8);

    Parameters_cls n = Keys({{0.2, 1}});
    n.mvKey[0].mbSelect = true;
    ExpectUndoRedo([&] { return ScalarState(n); }, [&] { EXPECT_FALSE(n.MoveSelectedKeyByXY(0, 0, -1, 0, 0, 0, 0)); },
                   false);
}

TEST_F(ParamEdit, ChangeCounterAndDeadTarget) {
    auto* p = new Parameters_cls("Lonely x", "x", 0, true);
    int c = p->mChangeCounter;
    ComParamDelKey_cls none(p, 0xFFFFFFFFu);
    none.Execute(false);
    EXPECT_EQ(p->mChangeCounter, c + 1);
    ComParamSetKey_cls late(p, 0.5, 1, 0, 0, 0);
    delete p;
    late.Execute(false);  // the scalar is gone: nothing is touched
    SUCCEED();
}

TEST_F(ParamEdit, MementoRestoresKeysPeriodAndTimeDependence) {
    Parameters_cls p = Keys({{0, 1}, {1, 2}});
    Parameters_cls other = Keys({{0.5, 9}});
    // The source differs in period and time dependence as well as in keys, so a step that restored
    // only the keys would leave another state text.
    other.mCPeriodic.mValue = 360;
    other.mCTimeDepend.mValue = false;
    ExpectUndoRedo([&] { return ScalarState(p); }, [&] { p.CopyParameterFromP(&other); });
    EXPECT_EQ(p.mStrName, "G x");
}

TEST_F(ParamEdit, WholeDragIsOneUndoEntry) {
    Parameters_cls p = Keys({{0, 0}, {0.5, 1}, {1, 0}});
    p.mvKey[1].mbSelect = true;
    // Ten moves between BeginDrag and EndDrag add up to 0.2 in time and 1 in value, from 0.5 to
    // 0.7 and from 1 to 2. Without the bracket each move would be a step of its own and one undo
    // would take back only the last.
    ExpectUndoRedo([&] { return ScalarState(p); }, [&] {
        p.BeginDrag();
        for (int i = 0; i < 10; ++i) p.MoveSelectedKeyByXY(0.02, 0.1, -1, 0, 0, 0, 0);
        p.EndDrag();
    });
    EXPECT_DOUBLE_EQ(p.mvKey[1].mDoubleIndex, 0.7);
    EXPECT_NEAR(p.mvKey[1].mValue, 2.0, 1e-9);
}
