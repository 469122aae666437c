// The snapshot modifier's settings, its run over a drawn snapshot and its worker threads.
#include "PDATA/SnapDataModifier.h"
#include "BASE/ThreadCommon.h"
#include "LUA/LuaModifySnap.h"
#include "PDATA/SnapData.h"
#include <chrono>
#include <memory>
#include <thread>

std::atomic<SnapDataModifier_cls*> SnapDataModifier_cls::mspCInstance{nullptr};

namespace {
// Serialises runs of the interface thread and the next-frame preparation thread, which share
// the modifier's states and the process-wide snapshot link.
std::mutex GCMutexLuaModifier;
}  // namespace

SnapDataModifier_cls::SnapDataModifier_cls()
{
    mCConfItemList.SetTag("SnapModifier");
    mCConfItemList.Add(&mCUse, "SnapModifierUse=", "1");
    mCConfItemList.Add(&mCExpression, "SnapModifierExpression=", "return");
    // One memory cap for the workers' states together.
    const std::shared_ptr<LuaMemoryGroup_cls> group = LuaBase_cls::NewMemoryGroup();
    for (int k = 0; k < kThreadCount; ++k) {
        mapCLuaModifySnap[k] = new LuaModifySnap_cls(k);
        mapCLuaModifySnap[k]->SetMemoryGroup(group);
    }
}

SnapDataModifier_cls::~SnapDataModifier_cls()
{
    SnapDataModifier_cls* self = this;
    mspCInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    std::lock_guard<std::mutex> run(GCMutexLuaModifier);
    for (LuaModifySnap_cls*& s : mapCLuaModifySnap) {
        delete s;
        s = nullptr;
    }
}

bool SnapDataModifier_cls::DoesUseModifier() const
{
    std::lock_guard<std::mutex> lock(mCSettingsMutex);
    return mCUse.mValue && mCExpression.mStr != "return";
}

wxString SnapDataModifier_cls::GetExpression() const
{
    std::lock_guard<std::mutex> lock(mCSettingsMutex);
    return wxString(mCExpression.mStr.wc_str());  // a deep copy for the other thread
}

void SnapDataModifier_cls::SetExpression(const wxString& body)
{
    std::lock_guard<std::mutex> lock(mCSettingsMutex);
    mCExpression.mStr = body;
}

void SnapDataModifier_cls::SetUse(bool use)
{
    std::lock_guard<std::mutex> lock(mCSettingsMutex);
    mCUse.mValue = use;
}

void SnapDataModifier_cls::Serialize(wxString& text) const
{
    std::lock_guard<std::mutex> lock(mCSettingsMutex);
    mCConfItemList.SerializeAllWithTag(text);
}

bool SnapDataModifier_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    std::lock_guard<std::mutex> lock(mCSettingsMutex);
    return mCConfItemList.ReadStrLineAllWithTag(in, line);
}

wxString SnapDataModifier_cls::GetStrVariables()
{
    return "PNum = ParticleNumber\ni = index\n" + LuaTimeVariables_cls::msstrVariables;
}

void SnapDataModifier_cls::GetRange(int64_t n, int k, int count, int64_t& first, int64_t& end)
{
    first = static_cast<int64_t>(k) * n / count;
    end = static_cast<int64_t>(k + 1) * n / count;
}

void SnapDataModifier_cls::ModifySnapData(SnapData_cls* snapshot)
{
    ModifySnapData(snapshot, kThreadCount);
}

void SnapDataModifier_cls::ModifySnapData(SnapData_cls* snapshot, int threadCount)
{
    const wxString body = GetExpression();
    if (body == "return" || !snapshot)
        return;
    // A body that failed (an error, or stopped at its time limit) is not run again until it is
    // changed: one message, and no frame waits for the same runaway loop twice.
    {
        std::lock_guard<std::mutex> lock(mCSettingsMutex);
        if (body == mstrFailedExpression)
            return;
    }
    if (threadCount < 1 || threadCount > kThreadCount)
        threadCount = kThreadCount;
    // Bodies read and write colours in steps of 1/4096 (a build with the modifier in use is
    // coloured wide already; this covers a snapshot made before it was switched on).
    snapshot->WidenColor();
    std::lock_guard<std::mutex> run(GCMutexLuaModifier);
    LuaModifySnap_cls::mspCSnapDataLink.store(snapshot, std::memory_order_release);
    LuaModifySnap_cls::msbErrorReported.store(false, std::memory_order_release);
    LuaModifySnap_cls::ClearLogData();
    const wxString script = "function script(i)\n" + body + "\nend";
    std::unique_ptr<std::atomic<bool>[]> finished(new std::atomic<bool>[threadCount]);
    std::unique_ptr<ThreadDataModifier_cls[]> workers(new ThreadDataModifier_cls[threadCount]);
    for (int k = 0; k < threadCount; ++k)
        finished[k].store(false, std::memory_order_relaxed);
    for (int k = 0; k < threadCount; ++k)
        workers[k].SetParameters(&finished[k], mapCLuaModifySnap[k], script, threadCount);
    for (int k = 0; k < threadCount; ++k)
        while (!finished[k].load(std::memory_order_acquire))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    LuaModifySnap_cls::mspCSnapDataLink.store(nullptr, std::memory_order_release);
    if (LuaModifySnap_cls::msbErrorReported.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(mCSettingsMutex);
        mstrFailedExpression = body;
    }
}

bool ThreadDataModifier_cls::SetParameters(std::atomic<bool>* finish, LuaModifySnap_cls* state,
                                           const wxString& script, int threadCount)
{
    mpbFinish = finish;
    mpCState = state;
    mstrScript = wxString(script.wc_str());  // each worker its own copy of the text
    mThreadCount = threadCount;
    ThreadCommon_cls::StartDetached([this] { Entry(); });
    return true;
}

void ThreadDataModifier_cls::Entry()
{
    const SnapRecords_cls* s = LuaModifySnap_cls::mspCSnapDataLink.load(std::memory_order_acquire);
    const int64_t n = s && s->particleNum > 0 ? s->particleNum : 0;
    int64_t first = 0, end = 0;
    SnapDataModifier_cls::GetRange(n, mpCState->GetSlot(), mThreadCount, first, end);
    if (first < end) {
        mpCState->OpenLuaBase(mstrScript);
        lua_State* L = mpCState->GetLuaState();
        if (L && lua_gettop(L) > 0) {
            // The body did not compile: its own message is the one worth reading.
            LuaModifySnap_cls::ReportOnce(L);
        } else if (L) {
            // The time limit covers the worker's whole range.
            LuaBase_cls::ArmDeadline(L);
            mpCState->SetGlobalVariables();
            for (int64_t i = first; i < end; ++i)
                if (!mpCState->CallLua(static_cast<int>(i)))
                    break;
        }
        mpCState->CloseLuaBase();
    }
    mpbFinish->store(true, std::memory_order_release);
}
