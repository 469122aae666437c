// Draw options and the scripted classification workers (see DrawOption.h).
#include "APPEARANCE/DrawOption.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "LUA/LuaBase.h"
#include "PDATA/ParticleRecords.h"
#include <cstring>
#include <vector>

std::mutex GCMutexClassify;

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
    std::atomic<bool>* errorReported = nullptr;

    void Entry()
    {
        classifier->OpenLua(mSlot, mainLink, script);
        classifier->CalcDepend(mSlot, first, end, 1, mFrame, mNt, mTime, output, positions, velocities, ids,
                               values, radii, dataTypes, errorReported);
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
    std::memset(out, 0, static_cast<size_t>(n));
    if (!snapshot->position)
        return;
    int count = 0;
    std::atomic<bool>* flags = GetNewPCbFinishList(count, n);
    if (count > kClassifierCount)
        count = kClassifierCount;
    miLastThreadCount = count;
    std::atomic<bool> errorReported{false};
    std::vector<ThreadLuaClassify_cls> workers(static_cast<size_t>(count));
    const wxString script = mCClassifyExpression.mStr;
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
        w.output = out;
        w.classifier = &mCLuaClassify[i];
        w.script = wxString(script.wc_str());  // a copy of its own for each thread
        w.errorReported = &errorReported;
    }
    for (int i = 0; i < count; ++i) {
        ThreadLuaClassify_cls* w = &workers[static_cast<size_t>(i)];
        StartDetached([w] { w->Entry(); });
    }
    WaitThreadsAndDeleteFlag(flags, count, 3);
}

void DrawOption_cls::SetClassifyExpressionCommand(const wxString& text)
{
    wxString t = text;
    t.Trim(true);
    if (t == mCClassifyExpression.mStr)
        return;
    const int bits = 0x1002;
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&mCClassifyExpression.mStr, t, bits),
                              new CommandSetValue_cls(&mCClassifyExpression.mStr, mCClassifyExpression.mStr, bits));
    GCUndoList.ExecCurrent();
}

wxString DrawOption_cls::GetExpressionHelpText() const
{
    return "-----Predefined Variables\n" + LuaOptimize_cls::GetStrVariableList() + "-----Return Value\ntype\n";
}
