// The snapshot modifier: one user Lua body run per particle of every drawn snapshot, after its
// interpolation, classification and colours, on 16 worker threads. One component of the main
// object (reached through the registry); its settings block "SnapModifier" is saved in projects.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <atomic>
#include <cstdint>
#include <istream>
#include <mutex>
#include <wx/string.h>

class SnapData_cls;
class LuaModifySnap_cls;

class SnapDataModifier_cls {
public:
    static constexpr int kThreadCount = 16;

    SnapDataModifier_cls();
    ~SnapDataModifier_cls();
    SnapDataModifier_cls(const SnapDataModifier_cls&) = delete;
    SnapDataModifier_cls& operator=(const SnapDataModifier_cls&) = delete;

    // The program's modifier, which snapshot builds run; set by the main object.
    static std::atomic<SnapDataModifier_cls*> mspCInstance;

    ConfItemList_cls mCConfItemList;
    ConfItemBOOL_cls mCUse;
    ConfItemSTR_cls mCExpression;

    // Use flag on and a body other than exactly "return".
    bool DoesUseModifier() const;
    void ModifySnapData(SnapData_cls* snapshot);
    // Same run on a chosen number of workers (1..16); the program always uses 16.
    void ModifySnapData(SnapData_cls* snapshot, int threadCount);
    void Serialize(wxString& text) const;
    // True when the line opened the "SnapModifier" block (which is then read).
    bool ReadStrLine(std::wistream& in, const wxString& line);

    // The body, read and written under the settings lock (builds run on two threads).
    wxString GetExpression() const;
    void SetExpression(const wxString& body);
    void SetUse(bool use);

    // The predefined variables the expression editor lists for a modifier body.
    static wxString GetStrVariables();

    // Range [first, end) of worker k of count over n particles, computed in 64 bits.
    static void GetRange(int64_t n, int k, int count, int64_t& first, int64_t& end);

private:
    LuaModifySnap_cls* mapCLuaModifySnap[kThreadCount];
    mutable std::mutex mCSettingsMutex;
    wxString mstrFailedExpression;  // the last body that failed; not run again
};

// One worker of a modifier run: its share of the particles in its own Lua state.
class ThreadDataModifier_cls {
public:
    // Stores the parameters and starts the detached thread (failure ends the program).
    bool SetParameters(std::atomic<bool>* finish, LuaModifySnap_cls* state, const wxString& script, int threadCount);
    void Entry();

private:
    std::atomic<bool>* mpbFinish = nullptr;
    LuaModifySnap_cls* mpCState = nullptr;
    wxString mstrScript;
    int mThreadCount = kDefaultThreads;
    static constexpr int kDefaultThreads = SnapDataModifier_cls::kThreadCount;
};
