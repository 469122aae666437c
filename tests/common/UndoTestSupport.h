// Test helpers for the undo list: a fixture that starts every test from an empty GCUndoList.
#pragma once
#include "BASE/UndoManager.h"
#include <gtest/gtest.h>

inline void ResetUndoList()
{
    GCUndoList.Clear();
    GCUndoList.miBlockDepth = 0;
    GCUndoList.mllUpdateBits = 0;
    GCUndoList.SetLimit(UndoManager_cls::kDefaultLimit);
    GbSnapDataRefresh = false;
    GbZSortRefresh = false;
}

class UndoFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetUndoList(); }
    void TearDown() override { ResetUndoList(); }
};

// Pushes a pair and applies it, as every editing component does.
inline void Apply(CommandItem_cls* doCommand, CommandItem_cls* undoCommand)
{
    GCUndoList.PushNewCommand(doCommand, undoCommand);
    GCUndoList.ExecCurrent();
}
