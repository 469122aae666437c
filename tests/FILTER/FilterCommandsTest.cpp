// Colour and filter commands: values by header, keying, creating/removing/moving filters,
// and a controller that goes away under its commands.
#include "BASE/Commands.h"
#include "CONFITEM/ConfItem.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "UndoTestSupport.h"
#include <functional>
#include <memory>

namespace {
using FilterCommands = UndoFixture;

// Runs one do/undo pair through its whole life: after Apply the new state must hold, after an undo
// the old one, after a redo the new one again. The state therefore stays "new" on return, and
// later checks in the tests build on that. The callers allocate both commands and never delete
// them.
void RoundTrip(CommandItem_cls* doCommand, CommandItem_cls* undoCommand, const std::function<void()>& isNew,
               const std::function<void()>& isOld)
{
    Apply(doCommand, undoCommand);
    isNew();
    GCUndoList.UndoCurrent();
    isOld();
    GCUndoList.ExecCurrent();
    isNew();
}
}  // namespace

TEST_F(FilterCommands, SetColorWritesFourElements)
{
    ConfItemFLOATARRAY_cls color("COLOR=", "0.1 0.2 0.3 0.4");
    const float newColor[4] = {1, 0.5f, 0.25f, 0};
    const float oldColor[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    auto* doCommand = new CommandSetColor_cls(&color, newColor, 0x20);
    EXPECT_TRUE(doCommand->mStrName.empty());
    // The undo command is built from color.mValues as an argument, so before Apply overwrites the
    // array. The old values can only come back if the command keeps its own copy.
    RoundTrip(doCommand, new CommandSetColor_cls(&color, color.mValues, 0x20),
              [&] { for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(color.mValues[i], newColor[i]); },
              [&] { for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(color.mValues[i], oldColor[i]); });
}

// Every value type reaches its settings item through the header the controller gives.
TEST_F(FilterCommands, FilterValueOfEveryType)
{
    ConfItemFLOAT_cls f("F=", "1.5");
    // Built without key or text; the list.Add below gives it "D=" and 2.25.
    ConfItemDOUBLE_cls d;
    ConfItemUINT_cls u("U=", "4");
    ConfItemINT_cls i("I=", "3");
    ConfItemBOOL_cls b("B=", "0");
    ConfItemSTR_cls s("S=", "old");
    ConfItemFLOATARRAY_cls a("A=", "0 0 7");
    FilterCtrl_cls ctrl(nullptr, 0);
    // Takes the name Boolean00, so the filter under test becomes Boolean01 and a header has to
    // pick the right one of two.
    ctrl.AddFilter(0, -1, nullptr, nullptr, nullptr, nullptr);
    FilterBase_cls* filter = ctrl.GetPCBase(ctrl.AddFilter(0, -1, nullptr, nullptr, nullptr, nullptr));
    ConfItemList_cls& list = filter->GetPCData()->mCConfList;
    list.Add(&f, "F=", "1.5");
    list.Add(&d, "D=", "2.25");
    list.Add(&u, "U=", "4");
    list.Add(&i, "I=", "3");
    list.Add(&b, "B=", "0");
    list.Add(&s, "S=", "old");
    list.Add(&a, "A=", "0 0 7");
    // A header is filter name, item key and, for an array, the element index, joined by "::". An
    // address that belongs to no item gives an empty header.
    EXPECT_EQ(ctrl.GetHeaderStrFromPointer(&a.mValues[2]), "Boolean01::A=::DIM=2");
    EXPECT_EQ(ctrl.GetHeaderStrFromPointer(&ctrl), "");

    auto h = [&](const void* p) { return ctrl.GetHeaderStrFromPointer(p); };
    struct Case {
        const char* name;
        CommandFilterValue_cls* doCommand;
        CommandFilterValue_cls* undoCommand;
        std::function<bool()> isNew, isOld;
    };
    // The C++ type of the value picks the constructor and with it the command name: 9.5f, 7.125,
    // 40u, -5 and true each take another one. The strings are wrapped in wxString because a bare
    // literal would rather convert to bool. The numbers are exact in binary, so == is enough.
    Case cases[] = {
        {"FilterFloat", new CommandFilterValue_cls(&ctrl, h(&f.mValue), 9.5f, 0),
         new CommandFilterValue_cls(&ctrl, h(&f.mValue), 1.5f, 0), [&] { return f.mValue == 9.5f; },
         [&] { return f.mValue == 1.5f; }},
        {"FilterDouble", new CommandFilterValue_cls(&ctrl, h(&d.mValue), 7.125, 0),
         new CommandFilterValue_cls(&ctrl, h(&d.mValue), 2.25, 0), [&] { return d.mValue == 7.125; },
         [&] { return d.mValue == 2.25; }},
        {"FilterUINT", new CommandFilterValue_cls(&ctrl, h(&u.mValue), 40u, 0),
         new CommandFilterValue_cls(&ctrl, h(&u.mValue), 4u, 0), [&] { return u.mValue == 40u; },
         [&] { return u.mValue == 4u; }},
        {"FilterINT", new CommandFilterValue_cls(&ctrl, h(&i.mValue), -5, 0),
         new CommandFilterValue_cls(&ctrl, h(&i.mValue), 3, 0), [&] { return i.mValue == -5; },
         [&] { return i.mValue == 3; }},
        {"FilterBOOL", new CommandFilterValue_cls(&ctrl, h(&b.mValue), true, 0),
         new CommandFilterValue_cls(&ctrl, h(&b.mValue), false, 0), [&] { return b.mValue; },
         [&] { return !b.mValue; }},
        {"FilterSTR", new CommandFilterValue_cls(&ctrl, h(&s.mStr), wxString("new"), 0),
         new CommandFilterValue_cls(&ctrl, h(&s.mStr), wxString("old"), 0), [&] { return s.mStr == "new"; },
         [&] { return s.mStr == "old"; }},
        {"FilterFloat", new CommandFilterValue_cls(&ctrl, h(&a.mValues[2]), 3.5f, 0),
         new CommandFilterValue_cls(&ctrl, h(&a.mValues[2]), 7.0f, 0), [&] { return a.mValues[2] == 3.5f; },
         [&] { return a.mValues[2] == 7.0f; }},
    };
    for (Case& c : cases) {
        // Checked before RoundTrip hands the command to the undo list. An array element goes by
        // "FilterFloat", like a single float.
        EXPECT_EQ(c.doCommand->mStrName, c.name);
        RoundTrip(c.doCommand, c.undoCommand, [&] { EXPECT_TRUE(c.isNew()) << c.name; },
                  [&] { EXPECT_TRUE(c.isOld()) << c.name; });
    }
    // A header naming no filter, or an element past the array, changes nothing.
    CommandFilterValue_cls(&ctrl, "Nobody::I=", 8, 0).Execute(false);
    CommandFilterValue_cls(&ctrl, "Boolean01::A=::DIM=9", 1.0f, 0).Execute(false);
    // -5 is what the redo of the FilterINT case left behind; the "Nobody" command would have made
    // it 8.
    EXPECT_EQ(i.mValue, -5);
    // The items are locals of this test, so they leave the list before the controller is
    // destroyed.
    list.Clear();
}

TEST_F(FilterCommands, ParamInitKeysTheGroupAndAddsFilterRefresh)
{
    FilterCtrl_cls ctrl(nullptr, 2);
    FilterBase_cls* filter = ctrl.GetPCBase(ctrl.AddFilter(5, -1, nullptr, nullptr, nullptr, nullptr));
    const double ones[3] = {1, 1, 1};
    const double old[3] = {0, 0, 0};
    auto* doCommand = new CommandFilterParamInit_cls(&ctrl, "Fog00", "Filter Scale", 3, ones, 0x2);
    // The constructor adds 0x800 to the bits it is given: 0x2 | 0x800 = 0x802.
    EXPECT_EQ(doCommand->mllUpdateBits, 0x802);
    EXPECT_EQ(doCommand->mStrName, "ParamInit");
    ParamGroup_cls* scale = filter->GetPCData()->mpCScale;
    RoundTrip(doCommand, new CommandFilterParamInit_cls(&ctrl, "Fog00", "Filter Scale", 3, old, 0x2),
              [&] { EXPECT_EQ(scale->mvdValues, std::vector<double>({1, 1, 1})); },
              [&] { EXPECT_EQ(scale->mvdValues, std::vector<double>({0, 0, 0})); });
    // The flag is static, so a command that left it false would affect whatever runs later.
    EXPECT_TRUE(Parameters_cls::msbUndoCommandMake);
    // Wrong dimension: nothing.
    CommandFilterParamInit_cls(&ctrl, "Fog00", "Filter Scale", 2, old, 0).Execute(false);
    // The redo left ones, so zeros here would show that the two-value command had written into the
    // three-value group.
    EXPECT_EQ(scale->mvdValues, std::vector<double>({1, 1, 1}));
}

// Adding, then deleting and restoring a filter of every type, between two other filters.
TEST_F(FilterCommands, MakeAndRemoveOfEveryType)
{
    for (int type = 0; type <= 14; type++) {
        ResetUndoList();
        FilterCtrl_cls ctrl(nullptr, 0);
        // The neighbours are types 0 and 6, with 1 standing in where that would repeat the tested
        // type: type 0 gives 1, 0, 6 and type 6 gives 0, 6, 1. A filter in the wrong slot then
        // shows by its type.
        ctrl.AddFilter(type == 0 ? 1 : 0, -1, nullptr, nullptr, nullptr, nullptr);
        ctrl.AddFilter(type == 6 ? 1 : 6, -1, nullptr, nullptr, nullptr, nullptr);
        // add at slot 1
        RoundTrip(new CommandFilterMake_cls(&ctrl, type, 1, nullptr), new CommandFilterMake_cls(&ctrl, -1, 1, nullptr),
                  [&] {
                      // A failed ASSERT leaves only this lambda, but that is enough to keep the
                      // next line from reading a missing slot.
                      ASSERT_EQ(ctrl.GetCount(), 3) << type;
                      EXPECT_EQ(ctrl.GetPCBase(1)->GetType(), type);
                  },
                  [&] { EXPECT_EQ(ctrl.GetCount(), 2) << type; });
        // Fetched after the round trip, because its undo removed the first filter and its redo
        // added one anew.
        FilterData_cls* data = ctrl.GetPCBase(1)->GetPCData();
        data->mCFilterName.mStr = "Renamed";
        data->mCFilterGUIOpen.mValue = false;
        data->mpCTranslate->mvdValues = {1, 2, 3};
        data->mpCScale->mvdValues = {4, 5, 6};
        // Has to be built while the filter still exists: the delete takes away the filter that
        // data belongs to, so the command must capture the settings and groups here. Type -1 in
        // the command below means remove the filter at that slot.
        auto* undoDelete = new CommandFilterMake_cls(&ctrl, type, 1, data);
        RoundTrip(new CommandFilterMake_cls(&ctrl, -1, 1, nullptr), undoDelete,
                  [&] {
                      EXPECT_EQ(ctrl.GetCount(), 2);
                      EXPECT_EQ(ctrl.GetPCFilterByName("Renamed"), nullptr);
                  },
                  [&] {
                      ASSERT_EQ(ctrl.GetCount(), 3);
                      FilterBase_cls* back = ctrl.GetPCBase(1);
                      EXPECT_EQ(back->GetType(), type);
                      EXPECT_EQ(back->GetPCData()->GetName(), "Renamed") << type;
                      EXPECT_FALSE(back->GetPCData()->mCFilterGUIOpen.mValue);
                      EXPECT_EQ(back->GetPCData()->mpCTranslate->mvdValues, std::vector<double>({1, 2, 3}));
                      EXPECT_EQ(back->GetPCData()->mpCScale->mvdValues, std::vector<double>({4, 5, 6}));
                  });
        EXPECT_TRUE(Parameters_cls::msbUndoCommandMake);
        // One entry for the add and one for the delete, each a do/undo pair.
        EXPECT_EQ(GCUndoList.GetCount(), 2u);  // nothing recorded while restoring
        // Drops the commands while the controller they point to is still alive.
        ResetUndoList();
    }
}

TEST_F(FilterCommands, MoveSwapsAndUndoesBack)
{
    FilterCtrl_cls ctrl(nullptr, 1);
    for (int type : {2, 3, 4})
        ctrl.AddFilter(type, -1, nullptr, nullptr, nullptr, nullptr);
    auto types = [&] {
        std::vector<int> v;
        for (int k = 0; k < ctrl.GetCount(); k++)
            v.push_back(ctrl.GetPCBase(k)->GetType());
        return v;
    };
    // The arguments are a position and an offset. 0 and 2 exchange slots 0 and 2, giving 4, 3, 2
    // and not the 3, 4, 2 of a shift; the undo starts at slot 2 and goes back by 2.
    RoundTrip(new CommandFilterMove_cls(&ctrl, 0, 2), new CommandFilterMove_cls(&ctrl, 2, -2),
              [&] { EXPECT_EQ(types(), std::vector<int>({4, 3, 2})); },
              [&] { EXPECT_EQ(types(), std::vector<int>({2, 3, 4})); });
    // 2 + 1 = 3 is one past the last of three slots.
    CommandFilterMove_cls(&ctrl, 2, 1).Execute(false);  // past the end: nothing
    EXPECT_EQ(types(), std::vector<int>({4, 3, 2}));
}

TEST_F(FilterCommands, DeletedControllerDropsItsCommands)
{
    auto ctrl = std::make_unique<FilterCtrl_cls>(nullptr, 0);
    int kept = 0;
    GCUndoList.OpenBlock("AddFilter");
    // Slot -1 appends, which in an empty controller is slot 0, the slot the undo removes.
    Apply(new CommandFilterMake_cls(ctrl.get(), 0, -1, nullptr), new CommandFilterMake_cls(ctrl.get(), -1, 0, nullptr));
    GCUndoList.CloseBlock("AddFilter");
    // Works on a plain int and has nothing to do with the controller, so it must outlive it.
    Apply(new CommandSetValue_cls(&kept, 1, 0), new CommandSetValue_cls(&kept, 0, 0));
    ctrl.reset();
    // The block around the filter command goes with the controller; only the entry for kept
    // remains.
    EXPECT_EQ(GCUndoList.GetCount(), 1u);
    GCUndoList.UndoCurrent();
    // One undo more than there are entries: it must do nothing, and neither may the second redo
    // below.
    GCUndoList.UndoCurrent();
    EXPECT_EQ(kept, 0);
    GCUndoList.ExecCurrent();
    GCUndoList.ExecCurrent();
    EXPECT_EQ(kept, 1);
}
