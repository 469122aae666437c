// The places where the main object meets components of subsystems that are built elsewhere
// (data loader and exporter, time control, Lua tables, data sequence, periodic box, snapshot
// modifier, constant positions) and the undo list. Each place is one component's creation, link,
// block or clean-up; until the component is present it does nothing, and its block is absent
// from the project text.
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "LUA/LuaMiniCalc.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/NumberCtrl.h"

namespace {
// Number fields hand their arithmetic to the main object's calculator. The calculator keeps no
// state, so a field used while no main object exists gets a calculator of its own.
double EvaluateNumberFieldText(const wxString& expression)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    if (main && main->mpCLuaMiniCalc)
        return main->mpCLuaMiniCalc->GetValueDouble(expression);
    return LuaMiniCalc_cls().GetValueDouble(expression);
}

Parameters_cls* FindInGroup(ParamGroup_cls* group, const wxString& fullName)
{
    return group ? group->GetPCParamFromID(fullName) : nullptr;
}

// Undo commands find their scalar again by full name: every group the main object reaches is
// searched (time remap, camera path, the placement groups of every filter).
Parameters_cls* FindParamInAllGroups(const wxString& fullName)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    if (!main)
        return nullptr;
    if (main->mpCTimeCtrl)
        if (Parameters_cls* p = FindInGroup(main->mpCTimeCtrl->GetPCRemapGroup(), fullName))
            return p;
    if (Parameters_cls* p = FindInGroup(main->mpCCameraPathGroup, fullName))
        return p;
    for (FilterCtrl_cls* ctrl : main->mpCFilterCtrl) {
        if (!ctrl)
            continue;
        for (FilterBase_cls* filter : ctrl->mvpCFilters) {
            FilterData_cls* data = filter ? filter->GetPCData() : nullptr;
            if (!data)
                continue;
            for (ParamGroup_cls* g : {data->mpCTranslate, data->mpCRotation, data->mpCScale})
                if (Parameters_cls* p = FindInGroup(g, fullName))
                    return p;
        }
    }
    return nullptr;
}

// The clock's window side: its time-line panels live in the main window's bottom half.
void RefreshTimeLinePanels(TimeCtrl_cls*)
{
    if (FrameMain_cls* frame = GpCMainFrameCLS)
        if (frame->mpCBtmHalfPanel)
            frame->mpCBtmHalfPanel->Refresh(false);
}

// Called whenever the clock starts, stops or steps playback: the stop request (6083) that it
// posts then ends output runs without stopping playback a second time.
void PlayStateChanged(TimeCtrl_cls*)
{
    if (FrameMain_cls* frame = GpCMainFrameCLS)
        frame->mbPlayStateHandled = true;
}
}  // namespace

void Main_cls::LinkedCreateMain()
{
    // PDC and HDF5 readers and Lua tables are built with the data loaders.
    Parameters_cls::mspCMainLink = this;
    mpCLuaMiniCalc = new LuaMiniCalc_cls();
    SetNumberFieldEvaluator(&EvaluateNumberFieldText);
}

void Main_cls::LinkedCreateThreadA()
{
    // Random table, data loader and exporter, constant positions, periodic box, data sequence
    // controller, snapshot modifier and scene dialog object come with their subsystems.
    mpCTimeCtrl = new TimeCtrl_cls(this);
}

void Main_cls::LinkedLinkStatics()
{
    Parameters_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    Parameters_cls::msfnFindParam = &FindParamInAllGroups;
    TimeCtrl_cls::msHooks.refreshGUI = &RefreshTimeLinePanels;
    TimeCtrl_cls::msHooks.updateButtonColor = &PlayStateChanged;
    // The camera-path folder waits for the camera and anchor objects to carry their groups.
}

void Main_cls::LinkedDelete()
{
    if (Parameters_cls::msfnFindParam == &FindParamInAllGroups)
        Parameters_cls::msfnFindParam = nullptr;
    if (TimeCtrl_cls::msHooks.refreshGUI == &RefreshTimeLinePanels)
        TimeCtrl_cls::msHooks.refreshGUI = nullptr;
    if (TimeCtrl_cls::msHooks.updateButtonColor == &PlayStateChanged)
        TimeCtrl_cls::msHooks.updateButtonColor = nullptr;
    if (Parameters_cls::mspCTimeCtrlLink == mpCTimeCtrl)
        Parameters_cls::mspCTimeCtrlLink = nullptr;
    if (Parameters_cls::mspCMainLink == this)
        Parameters_cls::mspCMainLink = nullptr;
    delete mpCTimeCtrl;
    mpCTimeCtrl = nullptr;
    delete mpCLuaMiniCalc;
    mpCLuaMiniCalc = nullptr;
    SetNumberFieldEvaluator(nullptr);
}

void Main_cls::LinkedSerialize(Linked which, wxString& text) const
{
    switch (which) {
    case Linked::TimeCtrl:
        if (mpCTimeCtrl)
            text += mpCTimeCtrl->Serialize();
        break;
    case Linked::DataLoader:
    case Linked::DataExporter:
    case Linked::LuaTable:
    case Linked::PDataSeqCtrl:
    case Linked::Periodic:
    case Linked::SnapModifier:
    case Linked::ConstantPos:
        break;
    }
}

void Main_cls::LinkedReadStrLine(Linked which, std::wistream& stream, const wxString& line)
{
    if (which == Linked::TimeCtrl && mpCTimeCtrl)
        mpCTimeCtrl->ReadStrLine(stream, line);
}

void Main_cls::LinkedClearUndo()
{
    // Commands recorded before a read point into replaced objects.
    GCUndoList.Clear();
}

void Main_cls::LinkedBeforeQuit()
{
    // Waits for the reader slots and the interpolation thread (10 ms polls).
}

void Main_cls::Undo()
{
    GCUndoList.UndoCurrent();
}

void Main_cls::Redo()
{
    GCUndoList.ExecCurrent();
}
