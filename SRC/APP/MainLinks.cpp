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

Parameters_cls* FindInGroup(ParamGroup_cls* group, const wxString& fullName)
{
    return group ? group->GetPCParamFromID(fullName) : nullptr;
}

// The clock's per-frame key marks (next/previous-key jumps, protected steps of the memory
// policy): every group keyed over time marks the frames that hold its keys.
void MarkParamSnipping(std::vector<bool>* tags)
{
    if (Main_cls* main = GCClassProvider.GetPCMain())
        main->ForEachTimeKeyedGroup([tags](ParamGroup_cls* g) { g->CheckSnippingTag(tags); });
}

// A new scene length keeps keys on their frames: every group keyed over time rescales its keys.
void RemapParameterKeysOfGroups(double ratio)
{
    if (Main_cls* main = GCClassProvider.GetPCMain())
        main->ForEachTimeKeyedGroup([ratio](ParamGroup_cls* g) { g->RemapKeys(ratio); });
}

void SelectFilterFromPanel(FilterBase_cls* filter)
{
    if (Main_cls* main = GCClassProvider.GetPCMain())
        main->SelectFilter(filter, true);
}

// Undo commands find their scalar again by full name: every keyed group of the scene is searched.
Parameters_cls* FindParamInAllGroups(const wxString& fullName)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    Parameters_cls* found = nullptr;
    if (main)
        main->ForEachKeyedGroup([&](ParamGroup_cls* g, Main_cls::KeyAxis) {
            if (!found)
                found = FindInGroup(g, fullName);
        });
    return found;
}

// The clock's window side: its time-line panels live in the main window's bottom half.
void RefreshTimeLinePanels(TimeCtrl_cls*)
{
    if (FrameMain_cls* frame = GpCMainFrameCLS)
        if (frame->mpCBtmHalfPanel)
            frame->mpCBtmHalfPanel->Refresh(false);
}

// Called whenever the clock starts, stops or steps playback: the stop request (StopPlayback) that it
// posts then ends output runs without stopping playback a second time.
void PlayStateChanged(TimeCtrl_cls* clock)
{
    // The play row's buttons show the state on every start and stop, a stop at the end too.
    if (clock && clock->mpCPlayCtrlGUI)
        clock->mpCPlayCtrlGUI->UpdateButtonColor();
    if (FrameMain_cls* frame = GpCMainFrameCLS)
        frame->mbPlayStateHandled = true;
}

// The clock's and the parameters' view of the particle data: figures and readiness of the
// main object's sequence controller.
PDataSeqCtrl_cls* SeqCtrl()
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main ? main->mpCPDataSeqCtrl : nullptr;
}

int AverageMemoryOfData()
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main ? main->GetAverageMemoryMB() : -1;
}

int MemoryLimitOfData()
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main ? main->GetMemoryLimitMB() : 0;
}

bool IsDataIndexReady(int index, double fraction)
{
    PDataSeqCtrl_cls* ctrl = SeqCtrl();
    TimeCtrl_cls* time = GCClassProvider.GetPCMain() ? GCClassProvider.GetPCMain()->mpCTimeCtrl : nullptr;
    if (!ctrl)
        return false;
    bool blur = time && time->mbTimeUseMotionBlur;
    return ctrl->GetPCActiveFileSequence()->IsTheIndexReady(index, fraction, blur);
}

bool IsDataIndexLoaded(int index)
{
    PDataSeqCtrl_cls* ctrl = SeqCtrl();
    return ctrl && ctrl->GetPCActiveFileSequence()->IsTheIndexLoaded(index);
}

void ClearDataSnipping()
{
    if (PDataSeqCtrl_cls* ctrl = SeqCtrl())
        ctrl->GetPCActiveFileSequence()->ClearSnipping();
}

void SetDataSnipping(int index)
{
    if (PDataSeqCtrl_cls* ctrl = SeqCtrl())
        ctrl->GetPCActiveFileSequence()->SetSnipping(index);
}

// The post-process script's nt: read from reader threads without a lock, as the clock's
// scene length changes only on the GUI thread between opens.
double NormalisedTimeOfIndex(int index)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main && main->mpCTimeCtrl ? main->mpCTimeCtrl->GetDoubleIndex(index, 0.0, 0) : 0.0;
}

// The Periodic Boundary dialog calibrates from the snapshot the views drew last.
const SnapData_cls* ShownSnapshot()
{
    return GLDrawBillboard_cls::GetShownSnapShot();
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

void Main_cls::LinkedLinkStatics()
{
    Parameters_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    Parameters_cls::mspCPDataSeqCtrlLink = mpCPDataSeqCtrl;
    Parameters_cls::msfnFindParam = &FindParamInAllGroups;
    Parameters_cls::msfnSetSnipping = &SetDataSnipping;
    PDataBlock_cls::mspCDataLoaderLink = mpCDataLoader;
    PeriodicBoundary_cls::mspCInstance = mpCPeriodic;
    PeriodicBoundaryGUI_cls::msfnShownSnapshot = &ShownSnapshot;
    ConstantPos_cls::mspCInstance = mpCConstantPos;
    SnapDataModifier_cls::mspCInstance.store(mpCSnapDataModifier, std::memory_order_release);
    mpCDataLoader->mOpenDataFileCommand = [this](const wxString& path) { OpenDataFileCommand(path); };
    mpCDataLoader->mNormalisedTimeOfIndex = &NormalisedTimeOfIndex;
    TimeCtrl_cls::msHooks.refreshGUI = &RefreshTimeLinePanels;
    TimeCtrl_cls::msHooks.updateButtonColor = &PlayStateChanged;
    TimeCtrl_cls::msHooks.averageMemoryMB = &AverageMemoryOfData;
    TimeCtrl_cls::msHooks.memoryLimitMB = &MemoryLimitOfData;
    TimeCtrl_cls::msHooks.isIndexReady = &IsDataIndexReady;
    TimeCtrl_cls::msHooks.isIndexLoaded = &IsDataIndexLoaded;
    TimeCtrl_cls::msHooks.clearDataSnipping = &ClearDataSnipping;
    TimeCtrl_cls::msHooks.markParamSnipping = &MarkParamSnipping;
    TimeCtrl_cls::msHooks.remapParameterKeys = &RemapParameterKeysOfGroups;
    TimeCtrl_cls::msHooks.commitTypedText = &TextCtrlEX_cls::CommitTypedText;
    mpCDataExporter->mRecommendedInitNum = [this] { return mpCTimeCtrl ? -mpCTimeCtrl->GetOffsetForImgSeqWA(0, 0) : 0; };
    mpCDataExporter->mWorkingAreaStart = [this] { return mpCTimeCtrl ? mpCTimeCtrl->miTimeWorkAreaMin : 0; };
    mpCDataExporter->mDownsizeTypeSource = [this] {
        Preference_cls* p = GetPCPreference();
        return p ? static_cast<int>(p->mCDownsizeType.mValue) : 0;
    };
    if (mpCFrameMain) {
        DataLoaderGUI_cls::mspCLastFileGRM = &mpCFrameMain->mCLastFileGRM;
        DataLoaderGUI_cls::mspCLastFileRKV = &mpCFrameMain->mCLastFileRKV;
        DataExporterGUI_cls::mspCLastFileGRM = &mpCFrameMain->mCLastFileGRM;
        if (!mpCDataExporterCtrl->GetPDialog())
            mpCDataExporterCtrl->InitGUIWindow(mpCFrameMain);
    }
    GLDrawBillboard_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    GLDrawBillboard_cls::msfnDrawProgress = &UpdateStatusBar_cls::DrawingProgress;
    GLDrawBillboard_cls::msfnDrawFactor = &UpdateStatusBar_cls::SetFactor;
    GLDrawBillboard_cls::mspCFilterCtrlFilteringLink = GCClassProvider.GetPCFilterCtrlFromType(10);
    GLDrawBillboard_cls::mspCFilterCtrlWorldLink = GCClassProvider.GetPCFilterCtrlFromType(1);
    // Scripts read the Analytics results the World controller holds.
    LuaReadSnapData_cls::msfnAnalysisResult = [] {
        FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
        return world ? world->GetVAnalysisResult() : std::vector<float>(6, 0.0f);
    };
    // A click on a filter's panel, and a pasted filter, select it through the main object.
    FilterGUI_cls::msfnSelectFilter = &SelectFilterFromPanel;
    FilterCtrl_cls::msfnSelectFilter = &SelectFilterFromPanel;
    // The camera-path folder waits for the camera and anchor objects to carry their groups.
}

void Main_cls::LinkedDelete()
{
    DropLink(Parameters_cls::msfnFindParam, &FindParamInAllGroups);
    DropLink(Parameters_cls::msfnSetSnipping, &SetDataSnipping);
    DropLink(TimeCtrl_cls::msHooks.refreshGUI, &RefreshTimeLinePanels);
    DropLink(TimeCtrl_cls::msHooks.updateButtonColor, &PlayStateChanged);
    DropLink(TimeCtrl_cls::msHooks.averageMemoryMB, &AverageMemoryOfData);
    DropLink(TimeCtrl_cls::msHooks.memoryLimitMB, &MemoryLimitOfData);
    DropLink(TimeCtrl_cls::msHooks.isIndexReady, &IsDataIndexReady);
    DropLink(TimeCtrl_cls::msHooks.isIndexLoaded, &IsDataIndexLoaded);
    DropLink(TimeCtrl_cls::msHooks.clearDataSnipping, &ClearDataSnipping);
    DropLink(TimeCtrl_cls::msHooks.markParamSnipping, &MarkParamSnipping);
    DropLink(TimeCtrl_cls::msHooks.remapParameterKeys, &RemapParameterKeysOfGroups);
    DropLink(TimeCtrl_cls::msHooks.commitTypedText, &TextCtrlEX_cls::CommitTypedText);
    DropLink(Parameters_cls::mspCTimeCtrlLink, mpCTimeCtrl);
    DropLink(GLDrawBillboard_cls::mspCTimeCtrlLink, mpCTimeCtrl);
    DropLink(GLDrawBillboard_cls::msfnDrawProgress, &UpdateStatusBar_cls::DrawingProgress);
    DropLink(GLDrawBillboard_cls::msfnDrawFactor, &UpdateStatusBar_cls::SetFactor);
    GLDrawBillboard_cls::mspCFilterCtrlFilteringLink = nullptr;
    GLDrawBillboard_cls::mspCFilterCtrlWorldLink = nullptr;
    LuaReadSnapData_cls::msfnAnalysisResult = nullptr;
    DropLink(FilterGUI_cls::msfnSelectFilter, &SelectFilterFromPanel);
    DropLink(FilterCtrl_cls::msfnSelectFilter, &SelectFilterFromPanel);
    DropLink(Parameters_cls::mspCPDataSeqCtrlLink, mpCPDataSeqCtrl);
    DropLink(Parameters_cls::mspCMainLink, this);
    DropLink(PeriodicBoundary_cls::mspCInstance, mpCPeriodic);
    DropLink(PeriodicBoundaryGUI_cls::msfnShownSnapshot, &ShownSnapshot);
    DropLink(ConstantPos_cls::mspCInstance, mpCConstantPos);
    // Commands in the history point at this object.
    UndoManager_cls::DropCommandsOn(this, sizeof *this);
    // The readers write into the sequence's blocks and call back into the loader: they end
    // before either goes.
    WaitForDataThreads();
    delete mpCPDataSeqCtrl;
    mpCPDataSeqCtrl = nullptr;
    delete mpCPeriodic;
    mpCPeriodic = nullptr;
    delete mpCConstantPos;
    mpCConstantPos = nullptr;
    if (PDataBlock_cls::mspCDataLoaderLink == mpCDataLoader)
        PDataBlock_cls::mspCDataLoaderLink = nullptr;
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
    return IsDataIndexReady(frame, fraction);
}

bool Main_cls::IsTheIndexLoaded(int frame)
{
    return IsDataIndexLoaded(frame);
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
