// The places where the main object meets components of subsystems that are built elsewhere
// (data loader and exporter, time control, Lua tables, data sequence, periodic box, snapshot
// modifier, constant positions) and the undo list. Each place is one component's creation, link,
// block or clean-up; until the component is present it does nothing, and its block is absent
// from the project text.
#include "APP/Main.h"
#include "BASE/UndoManager.h"

void Main_cls::LinkedCreateMain()
{
    // PDC and HDF5 readers, Lua tables and the expression calculator.
}

void Main_cls::LinkedCreateThreadA()
{
    // Random table, data loader and exporter, constant positions, periodic box, data sequence
    // controller, time control, snapshot modifier, scene dialog object.
}

void Main_cls::LinkedLinkStatics()
{
    // Static links of the parameter, time-line, data-block and drawer classes.
}

void Main_cls::LinkedDelete() {}

void Main_cls::LinkedSerialize(Linked which, wxString& text) const
{
    switch (which) {
    case Linked::DataLoader:
    case Linked::DataExporter:
    case Linked::TimeCtrl:
    case Linked::LuaTable:
    case Linked::PDataSeqCtrl:
    case Linked::Periodic:
    case Linked::SnapModifier:
    case Linked::ConstantPos:
        break;
    }
}

void Main_cls::LinkedReadStrLine(Linked which, std::wistream& stream, const wxString& line) {}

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
