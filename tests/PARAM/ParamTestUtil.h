// Helpers of the parameter tests: a fixture that resets the shared scene-time state and the
// undo list, and a check that an edit undoes and redoes exactly.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"

// Full state of a scalar as text: the saved block plus the selection marks.
inline std::string ScalarState(const Parameters_cls& p) {
    std::string s = p.Serialize().ToStdString();
    for (const auto& k : p.mvKey) s += k.mbSelect ? '1' : '0';
    return s;
}

inline std::string GroupState(const ParamGroup_cls& g) {
    std::string s = g.Serialize().ToStdString();
    for (const auto& p : g.mvCParam) s += ScalarState(p);
    return s;
}

class ParamFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GCUndoList.Clear();
        GCUndoList.miBlockDepth = 0;
        Parameters_cls::SetFrameNumber(100, 1);
        Parameters_cls::msCurrentDoubleIndex = 0;
        Parameters_cls::msCurrentTime = 0;
        Parameters_cls::msbUndoCommandMake = true;
    }
    void TearDown() override { GCUndoList.Clear(); }

    // Runs the edit, then checks that one undo restores the state before it exactly and one
    // redo the state after it. Returns the number of undo steps the edit recorded (0 or 1).
    template <class State>
    void ExpectUndoRedo(State state, const std::function<void()>& edit, bool expectChange = true) {
        std::string before = state();
        uint32_t pos0 = GCUndoList.muPosition;
        edit();
        std::string after = state();
        if (!expectChange) {
            EXPECT_EQ(before, after);
            EXPECT_EQ(GCUndoList.muPosition, pos0);
            return;
        }
        EXPECT_NE(before, after);
        EXPECT_EQ(GCUndoList.miBlockDepth, 0);
        GCUndoList.UndoCurrent();
        EXPECT_EQ(GCUndoList.muPosition, pos0) << "the edit is more than one undo step";
        EXPECT_EQ(state(), before);
        GCUndoList.ExecCurrent();
        EXPECT_EQ(state(), after);
    }
};
