// Draw options and the scripted classification workers (see DrawOption.h).
#include "APPEARANCE/DrawOption.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "LUA/LuaBase.h"
#include "PDATA/ParticleRecords.h"
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

std::mutex GCMutexClassify;

namespace {
// Of every run (the runs' objects are made afresh each time), guarded by GCMutexClassify: the
// last text whose failure was shown, and a text a limit stopped, which waits for a new setting.
wxString gstrReportedExpression;
wxString gstrStoppedExpression;
}  // namespace

DrawOptionGUI_cls* (*DrawOption_cls::msfnNewGUI)(DrawOption_cls*, wxWindow*) = nullptr;
void (*DrawOption_cls::msfnDeleteGUI)(DrawOptionGUI_cls*) = nullptr;

void DrawOption_cls::InstantiateGUI(wxWindow* parent)
{
    if (mpCGUI || !msfnNewGUI)
        return;
    mpCGUI = msfnNewGUI(this, parent);
}

DrawOption_cls::~DrawOption_cls()
{
    if (mpCGUI && msfnDeleteGUI)
        msfnDeleteGUI(mpCGUI);
}

void DrawOption_cls::Initialize()
{
    mCConfItemList.Clear();
    mCConfItemList.Add(&mCDownSizing, "DownSizing=", "1");
    mCConfItemList.Add(&mCSortOrder, "SortOrder=", "0");
    mCConfItemList.Add(&mCClassify, "Classify=", "1");
    mCConfItemList.Add(&mCClassifyExpression, "ClassifyExpression=", "return 0");
}

namespace {
// One classification worker: its slot, its range and copies of everything it reads.
struct ThreadLuaClassify_cls : public LuaTimeVariables_cls {
    std::atomic<bool>* finish = nullptr;
    int first = 0, end = 0;
    bool mainLink = true;
    float (*positions)[3] = nullptr;
    float (*velocities)[3] = nullptr;
    int32_t* ids = nullptr;
    float* values = nullptr;
    float* radii = nullptr;
    uint8_t* dataTypes = nullptr;
    uint8_t* output = nullptr;
    LuaClassify_cls* classifier = nullptr;
    wxString script;
    LuaClassifyRun_cls* run = nullptr;

    void Entry()
    {
        classifier->OpenLua(mSlot, mainLink, script);
        classifier->CalcDepend(mSlot, first, end, 1, mFrame, mNt, mTime, output, positions, velocities, ids,
                               values, radii, dataTypes, run);
        classifier->CloseLua(mSlot);
        finish->store(true, std::memory_order_release);
    }
};
}  // namespace

void DrawOption_cls::GetTypeClassified(SnapRecords_cls* snapshot, uint8_t* out)
{
    if (!snapshot || !out || snapshot->particleNum <= 0)
        return;
    std::lock_guard<std::mutex> lock(GCMutexClassify);
    const int n = snapshot->particleNum;
    if (!snapshot->position)
        return;
    const wxString script = mCClassifyExpression.mStr;
    if (!gstrStoppedExpression.empty() && script == gstrStoppedExpression)
        return;
    // The workers write a copy: the snapshot's classes change only when the whole run succeeds.
    std::vector<uint8_t> classes(out, out + n);
    int count = 0;
    std::atomic<bool>* flags = GetNewPCbFinishList(count, n);
    if (count > kClassifierCount)
        count = kClassifierCount;
    miLastThreadCount = count;
    LuaClassifyRun_cls run;
    std::vector<ThreadLuaClassify_cls> workers(static_cast<size_t>(count));
    const BlockRecords_cls* block = snapshot->GetBlockRecords();
    for (int i = 0; i < count; ++i) {
        ThreadLuaClassify_cls& w = workers[static_cast<size_t>(i)];
        GetIniAndFin(w.first, w.end, i, count, n);
        w.SetParameters(snapshot->frame, snapshot->normalizedTime, snapshot->time, i);
        w.finish = &flags[i];
        w.mainLink = snapshot->isMainLink;
        w.positions = snapshot->position;
        w.velocities = snapshot->GetVelocity();
        w.ids = snapshot->id;
        w.values = snapshot->value1;
        w.radii = snapshot->radius;
        w.dataTypes = block ? block->Type : nullptr;
        w.output = classes.data();
        w.classifier = &mCLuaClassify[i];
        w.script = wxString(script.wc_str());  // a copy of its own for each thread
        w.run = &run;
    }
    for (int i = 0; i < count; ++i) {
        ThreadLuaClassify_cls* w = &workers[static_cast<size_t>(i)];
        StartDetached([w] { w->Entry(); });
    }
    // A GUI thread that waits here still answers the abort button, which stops the workers.
    bool firstLook = true;
    auto lastLook = std::chrono::steady_clock::now();
    for (;;) {
        bool finished = true;
        for (int i = 0; i < count && finished; ++i)
            finished = flags[i].load(std::memory_order_acquire);
        if (finished)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        const auto now = std::chrono::steady_clock::now();
        if (now - lastLook >= std::chrono::milliseconds(50) && !run.stop.load(std::memory_order_acquire)) {
            lastLook = now;
            if (LuaBase_cls::LookForGuiAbort(firstLook))
                run.stop.store(true, std::memory_order_release);
            firstLook = false;
        }
    }
    WaitThreadsAndDeleteFlag(flags, count, 3);
    if (!run.failed.load(std::memory_order_acquire) && !run.stop.load(std::memory_order_acquire)) {
        std::memcpy(out, classes.data(), static_cast<size_t>(n));
        return;
    }
    wxString cause = run.errorText;
    if (!run.failed.load(std::memory_order_acquire))
        cause = "script stopped: the abort button was pressed";  // every worker ended before it looked
    const bool stopped = run.timedOut || !run.failed.load(std::memory_order_acquire);
    if (stopped)
        gstrStoppedExpression = script;
    if (script != gstrReportedExpression) {
        gstrReportedExpression = script;
        LuaBase_cls::ReportOnScreen("Classification", cause,
                                    stopped ? "The particles keep their previous classes; the expression runs again once it is set anew."
                                            : "The particles keep their previous classes.");
    }
}

void DrawOption_cls::SetClassifyExpressionCommand(const wxString& text)
{
    wxString t = text;
    t.Trim(true);
    {
        // Set anew: a text a limit stopped runs again, and its failure is told again.
        std::lock_guard<std::mutex> lock(GCMutexClassify);
        gstrStoppedExpression.clear();
        gstrReportedExpression.clear();
    }
    if (t == mCClassifyExpression.mStr) {
        // The same text: no undo entry, but the snapshot is classified again.
        CommandItem_cls::UpdateBit(0x1002);
        GCUndoList.ExecUpdate();
        return;
    }
    const int bits = 0x1002;
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&mCClassifyExpression.mStr, t, bits),
                              new CommandSetValue_cls(&mCClassifyExpression.mStr, mCClassifyExpression.mStr, bits));
    GCUndoList.ExecCurrent();
}

wxString DrawOption_cls::GetExpressionHelpText() const
{
    return "-----Predefined Variables\n" + LuaOptimize_cls::GetStrVariableList() + "-----Return Value\ntype\n";
}
