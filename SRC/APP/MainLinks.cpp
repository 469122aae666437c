// The places where the main object meets components of subsystems that are built elsewhere
// (data loader and exporter, time control, Lua tables, data sequence, periodic box, snapshot
// modifier, constant positions) and the undo list, and the main object's data operations: the
// undoable open and close of particle data. Each place is one component's creation, link,
// block or clean-up; until the component is present it does nothing, and its block is absent
// from the project text.
#include "APP/ClassProvider.h"
#include "APP/CommandLoadData.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/UpdateStatusBar.h"
#include "BASE/FileSequence.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/Filename.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "DATAIO/DataFileIO.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataExporter.h"
#include "DATAIO/DataExporterGUI.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DATAIO/ThreadFileReader.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "LUA/LuaMiniCalc.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaSetData.h"
#include "LUA/LuaTable.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/ConstantPos.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/PeriodicBoundaryGUI.h"
#include "PDATA/SnapDataModifier.h"
#include "PDATA/ThreadInterpolator.h"
#include "WIDGET/NumberCtrl.h"
#include "DRAW/GLDrawData.h"
#include <chrono>
#include <thread>

namespace {
// Number fields hand their arithmetic to the main object's calculator. The calculator keeps no
// state, so a field used while no main object exists gets a calculator of its own.
bool EvaluateNumberFieldText(const wxString& expression, double& value, wxString& why)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    if (main && main->mpCLuaMiniCalc)
        return main->mpCLuaMiniCalc->Evaluate(expression, value, why);
    return LuaMiniCalc_cls().Evaluate(expression, value, why);
}

// The sequence's project lines: its settings key and value, then the path the series was
// opened with (empty when none).
const wxString kSequenceKey = "DataSequence0=";

void WaitForReaderSlots()
{
    for (int i = 0; i < GReaderSlotCount; ++i) {
        if (!GApCThreadReader[i].load(std::memory_order_acquire))
            continue;
        while (!GAbThreadReaderFinished[i].load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        GApCThreadReader[i].store(nullptr, std::memory_order_release);
    }
}

// The readers, then the interpolation thread (it reads the blocks the readers fill).
void WaitForDataThreads()
{
    WaitForReaderSlots();
    ThreadInterpolator_cls::WaitFinished(10);
}
}  // namespace

void Main_cls::LinkedCreateMain()
{
    // PDC and HDF5 readers are the data loader's shared ones; Lua tables come with their subsystem.
    mpCLuaMiniCalc = new LuaMiniCalc_cls();
    mpCLuaTable = new LuaTable_cls();
    SetNumberFieldEvaluator(&EvaluateNumberFieldText);
}

void Main_cls::LinkedCreateThreadA()
{
    // Random table, exporter, snapshot modifier and scene dialog object come with their
    // subsystems.
    mpCDataLoader = new DataLoader_cls();
    mpCDataExporter = new DataExporter_cls(mpCDataLoader);
    mpCDataExporterCtrl = new DataExporterControl_cls(mpCDataExporter);
    mpCConstantPos = new ConstantPos_cls();
    mpCPeriodic = new PeriodicBoundary_cls();
    mpCPDataSeqCtrl = new PDataSeqCtrl_cls();
    mpCTimeCtrl = new TimeCtrl_cls(this);
    mpCSnapDataModifier = new SnapDataModifier_cls();
}

void Main_cls::LinkedDelete()
{
    // Commands in the history point at this object.
    UndoManager_cls::DropCommandsOn(this, sizeof *this);
    // The readers write into the sequence's blocks and call back into the loader: they end
    // before either goes.
    WaitForDataThreads();
    // Their hooks and links go before they do (MainStaticLinks.cpp).
    UnlinkDataStatics();
    delete mpCPDataSeqCtrl;
    mpCPDataSeqCtrl = nullptr;
    delete mpCPeriodic;
    mpCPeriodic = nullptr;
    delete mpCConstantPos;
    mpCConstantPos = nullptr;
    UndoManager_cls::DropCommandsOn(mpCDataExporter, sizeof(DataExporter_cls));
    delete mpCDataExporterCtrl;
    mpCDataExporterCtrl = nullptr;
    delete mpCDataExporter;
    mpCDataExporter = nullptr;
    delete mpCDataLoader;
    mpCDataLoader = nullptr;
    delete mpCTimeCtrl;
    mpCTimeCtrl = nullptr;
    delete mpCLuaMiniCalc;
    mpCLuaMiniCalc = nullptr;
    delete mpCLuaTable;
    mpCLuaTable = nullptr;
    // Snapshot builds of the data threads are over (waited for above).
    delete mpCSnapDataModifier;
    mpCSnapDataModifier = nullptr;
    SetNumberFieldEvaluator(nullptr);
}

void Main_cls::LinkedSerialize(Linked which, wxString& text) const
{
    switch (which) {
    case Linked::DataLoader:
        if (mpCDataLoader)
            mpCDataLoader->Serialize(text);
        break;
    case Linked::TimeCtrl:
        if (mpCTimeCtrl)
            text += mpCTimeCtrl->Serialize();
        break;
    case Linked::PDataSeqCtrl:
        if (mpCPDataSeqCtrl)
        {
            text += kSequenceKey + "0\n" + mpCPDataSeqCtrl->GetStrActiveFileSequencePath() + "\n";
            mpCPDataSeqCtrl->GetPCActiveFileSequence()->SerializeAttributes(text);
        }
        break;
    case Linked::Periodic:
        if (mpCPeriodic)
            text += mpCPeriodic->Serialize();
        break;
    case Linked::ConstantPos:
        if (mpCConstantPos)
            mpCConstantPos->Serialize(text);
        break;
    case Linked::LuaTable:
        if (mpCLuaTable)
            mpCLuaTable->Serialize(text);
        break;
    case Linked::SnapModifier:
        if (mpCSnapDataModifier)
            mpCSnapDataModifier->Serialize(text);
        break;
    case Linked::DataExporter:
        if (mpCDataExporter)
            mpCDataExporter->Serialize(text);
        break;
    }
}

void Main_cls::LinkedReadStrLine(Linked which, std::wistream& stream, const wxString& line)
{
    switch (which) {
    case Linked::DataLoader:
        if (mpCDataLoader)
            mpCDataLoader->ReadStrLine(stream, line);
        break;
    case Linked::TimeCtrl:
        if (mpCTimeCtrl)
            mpCTimeCtrl->ReadStrLine(stream, line);
        break;
    case Linked::PDataSeqCtrl:
        if (mpCPDataSeqCtrl && mpCPDataSeqCtrl->GetPCActiveFileSequence()->ReadStrLineAttributes(stream, line))
            break;
        // The path line that follows the key reopens the series with the loader settings in
        // force now; an empty one opens nothing.
        if (mpCPDataSeqCtrl && mpCDataLoader && line.StartsWith(kSequenceKey)) {
            std::wstring raw;
            if (std::getline(stream, raw)) {
                wxString path(raw);
                if (path.EndsWith("\r"))
                    path.RemoveLast();
                if (!path.empty() && !RefuseControlCharacters(path)) {
                    // The loader block came first: its layout (data type, HDF5 steps per file)
                    // is the one this series is opened and read with, as on an open by hand.
                    mpCDataLoader->SetLoadInfo();
                    int frames = mpCTimeCtrl ? mpCTimeCtrl->miTimeMaxFrame + 1 : 1;
                    // A first file that is missing, a pipe or a folder is said as on the loader's
                    // road. The series is still named, so that the project keeps its path.
                    const wxString why = path == "EmptyFile" ? wxString() : FirstDataFileProblem(path);
                    mpCPDataSeqCtrl->OpenDataFile(path, *mpCDataLoader, frames);
                    if (!why.empty()) {
                        // The step of that file has been told already: no second box for it.
                        PDataSequence_cls* sequence = mpCPDataSeqCtrl->GetPCActiveFileSequence();
                        if (sequence->GetSeqLength() > 0)
                            for (PDataSnap_cls* s : sequence->GetSnap(0)->SnapsInFile)
                                s->FilenameStatus = 2;
                        MsgBox(mpCFrameMain, why, wxString("Error!"));
                    }
                }
            }
        }
        break;
    case Linked::Periodic:
        if (mpCPeriodic)
            mpCPeriodic->ReadStrLine(line);
        break;
    case Linked::ConstantPos:
        if (mpCConstantPos)
            mpCConstantPos->ReadStrLine(line);
        break;
    case Linked::LuaTable:
        if (mpCLuaTable)
            mpCLuaTable->ReadStrLine(stream, line);
        break;
    case Linked::SnapModifier:
        if (mpCSnapDataModifier)
            mpCSnapDataModifier->ReadStrLine(stream, line);
        break;
    case Linked::DataExporter:
        if (mpCDataExporter)
            mpCDataExporter->ReadStrLine(line);
        break;
    }
}

void Main_cls::LinkedClearUndo()
{
    // Commands recorded before a read point into replaced objects.
    GCUndoList.Clear();
}

bool Main_cls::RefuseControlCharacters(const wxString& path)
{
    // A NUL cuts the native name short (so a folder or another file would be opened for every
    // index of the series); no data path the user means holds a control character.
    if (!Filename_cls::HasControlCharacter(path))
        return false;
    MsgBox(mpCFrameMain,
           "The data path \"" + Filename_cls::ShowControlCharacters(path) +
               "\" holds a NUL or control character (shown as \\xNN) and was refused.",
           wxString("Error!"));
    return true;
}

void Main_cls::LinkedBeforeQuit()
{
    // Reader threads end on their own; the slots are emptied once they have.
    WaitForDataThreads();
}

wxString Main_cls::FirstDataFileProblem(const wxString& path) const
{
    if (!mpCDataLoader)
        return wxString();
    FileSequence_cls names;
    names.Set(path, mpCDataLoader->mSequenceInit, mpCDataLoader->mSequenceInterval);
    const wxString script = mpCDataLoader->mSequenceType == 1 ? mpCDataLoader->mSequenceScript : wxString();
    const wxString first = mpCDataLoader->mReadAsSequence == 1 ? names.GetModifiedStr(0, 0, script) : path;
    if (!path.empty() && (DataFileCanOpen(first) || DataFileCanOpen(DataFileTwinName(first))))
        return wxString();
    // A name that is there but is a named pipe or a folder is named as such, not as missing.
    wxString why = path.empty() ? wxString() : Filename_cls::NotPlainFileMessage(first);
    if (why.empty() && !path.empty())
        why = Filename_cls::NotPlainFileMessage(DataFileTwinName(first));
    return why.empty() ? wxString::Format("Can't find the data file %s (nor %s).", first, DataFileTwinName(first))
                       : wxString::Format("Can't read the data file: %s.", why);
}

bool Main_cls::OpenDataFileCommand(const wxString& path)
{
    if (!mpCPDataSeqCtrl || !mpCDataLoader)
        return false;
    if (RefuseControlCharacters(path))
        return false;
    // A series whose first file cannot be found would replace the open data by nothing; it is
    // refused before the history or the data change.
    if (path != "EmptyFile") {
        const wxString why = FirstDataFileProblem(path);
        if (!why.empty()) {
            MsgBox(mpCFrameMain, why, wxString("Error!"));
            return false;
        }
    }
    const wxString previous = mpCPDataSeqCtrl->GetStrActiveFileSequencePath();
    GCUndoList.OpenBlock(wxString());
    GCUndoList.PushNewCommand(new CommandLoadData_cls(this, wxString()), new CommandLoadData_cls(this, previous));
    GCUndoList.ExecCurrent();
    GCUndoList.PushNewCommand(new CommandLoadData_cls(this, path), new CommandLoadData_cls(this, wxString()));
    GCUndoList.ExecCurrent();
    GCUndoList.CloseBlock(wxString());
    return true;
}

void Main_cls::CloseDataCommand()
{
    if (!mpCPDataSeqCtrl)
        return;
    GCUndoList.PushNewCommand(new CommandLoadData_cls(this, wxString()),
                              new CommandLoadData_cls(this, mpCPDataSeqCtrl->GetStrActiveFileSequencePath()));
    GCUndoList.ExecCurrent();
}

void Main_cls::OpenDataFile(const wxString& path)
{
    if (!mpCPDataSeqCtrl || !mpCDataLoader)
        return;
    // The constant positions are read again for the new data.
    if (mpCConstantPos)
        mpCConstantPos->ReleaseData();
    const int frames = mpCTimeCtrl ? mpCTimeCtrl->miTimeMaxFrame + 1 : 1;
    mpCPDataSeqCtrl->OpenDataFile(path, *mpCDataLoader, frames);
    // The sequence itself caps the file count at its snapshot slots and says so. The scene runs
    // from the first step of the first file to the last step of the last one, each file with
    // its own steps; a single file of one step gets a default length to animate the view over.
    int length = mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetStepCount() - 1;
    if (length <= 0)
        length = 100;
    if (mpCTimeCtrl && !mpCTimeCtrl->mbTimeUseTimeRemap)
        mpCTimeCtrl->SetMaxFrameNative(length);
    PostMenuCommand(MenuCommandId::RedrawViews);
    // The status line names what is open now, also when nothing of it can be read.
    PostMenuCommand(MenuCommandId::RefreshStatusBar);
}

void Main_cls::CloseData()
{
    if (!mpCPDataSeqCtrl)
        return;
    WaitForDataThreads();
    mpCPDataSeqCtrl->ClearData(-1, -2, true);
    // The views' cached drawn snapshot is dropped here once the views keep one.
    PostMenuCommand(MenuCommandId::RefreshStatusBar);
}

bool Main_cls::IsTheIndexReady(int frame, double fraction)
{
    if (!mpCPDataSeqCtrl)
        return false;
    const bool blur = mpCTimeCtrl && mpCTimeCtrl->mbTimeUseMotionBlur;
    return mpCPDataSeqCtrl->GetPCActiveFileSequence()->IsTheIndexReady(frame, fraction, blur);
}

bool Main_cls::IsTheIndexLoaded(int frame)
{
    return mpCPDataSeqCtrl && mpCPDataSeqCtrl->GetPCActiveFileSequence()->IsTheIndexLoaded(frame);
}

int Main_cls::GetUsedTotalMemoryMB() const
{
    return mpCPDataSeqCtrl ? mpCPDataSeqCtrl->UsedMemoryMB : 0;
}

int Main_cls::GetMemoryLimitMB() const
{
    return mpCPDataSeqCtrl ? mpCPDataSeqCtrl->MemoryLimitMB : 0;
}

int Main_cls::GetAverageMemoryMB() const
{
    if (!mpCPDataSeqCtrl)
        return -1;
    const int loaded = mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetLoadedFrameNumber();
    return loaded > 0 ? mpCPDataSeqCtrl->UsedMemoryMB / loaded : -1;
}

void Main_cls::Undo()
{
    GCUndoList.UndoCurrent();
}

void Main_cls::Redo()
{
    GCUndoList.ExecCurrent();
}
