// The Analytics filter: the centre and weighted centre of the drawn snapshot, the custom script,
// the results handed to the World controller, and the script editor. Called by the views' paint.
#include "FILTER/FilterAnalytics.h"
#include "BASE/ThreadCommon.h"
#include "BASE/WorkerPool.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypesGUI.h"
#include "PDATA/SnapData.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <algorithm>
#include <array>
#include <vector>
#include <wx/intl.h>
#include "BASE/MenuCommandId.h"

FilterAnalytics_cls::FilterAnalytics_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(12, new FilterAnalyticsData_cls, new FilterAnalyticsGUI_cls(this), pane);
}

void FilterAnalytics_cls::CenterOf(const float (*positions)[3], const float* weights, int n, double out[3])
{
    out[0] = out[1] = out[2] = 0;
    if (!positions || n <= 0)
        return;
    // Sums in double over slices on the worker pool (a float sum would lose the small terms of a
    // large set), then the mean; value times position is formed in single precision.
    const int workers = ThreadCommon_cls::GetThreadCount(n);
    std::vector<std::array<double, 3>> part(static_cast<size_t>(std::max(1, workers)), {0, 0, 0});
    auto sum = [&](int t) {
        int first = 0, end = n;
        if (workers > 1)
            ThreadCommon_cls::GetIniAndFin(first, end, t, workers, n);
        double s0 = 0, s1 = 0, s2 = 0;
        if (weights) {
            for (int i = first; i < end; ++i) {
                const float w = weights[i];
                s0 += positions[i][0] * w;
                s1 += positions[i][1] * w;
                s2 += positions[i][2] * w;
            }
        } else {
            for (int i = first; i < end; ++i) {
                s0 += positions[i][0];
                s1 += positions[i][1];
                s2 += positions[i][2];
            }
        }
        part[t] = {s0, s1, s2};
    };
    if (workers <= 1)
        sum(0);
    else
        WorkerPool_cls::RunTeam(workers, sum);
    for (const auto& p : part)
        for (int c = 0; c < 3; ++c)
            out[c] += p[c];
    for (int c = 0; c < 3; ++c)
        out[c] /= n;
}

void FilterAnalytics_cls::RefreshPanel()
{
    if (mpCGUI && mpCGUI->mpCPanel)
        mpCGUI->mpCPanel->UpdateValues(-3);
}

void FilterAnalytics_cls::CalcCenter(SnapData_cls* snapshot)
{
    if (!snapshot)
        return;
    float* r = GetPCData()->mfResult;
    if (mbCenterDone && mCenterStamp == snapshot->timeStamp) {
        // The same snapshot: no pass over the particles (the results may have been another type's).
        std::copy(mfCenter, mfCenter + 3, r);
        return;
    }
    double m[3] = {0, 0, 0};
    if (snapshot->position && snapshot->particleNum > 0)
        CenterOf(snapshot->position, nullptr, snapshot->particleNum, m);
    for (int c = 0; c < 3; ++c)
        r[c] = mfCenter[c] = static_cast<float>(m[c]);
    RefreshPanel();
    mCenterStamp = snapshot->timeStamp;
    mbCenterDone = true;
}

void FilterAnalytics_cls::CalcCenterWeighted(SnapData_cls* snapshot)
{
    if (!snapshot)
        return;
    if (!snapshot->value1) {
        CalcCenter(snapshot);
        return;
    }
    float* r = GetPCData()->mfResult;
    if (mbWeightedDone && mWeightedStamp == snapshot->timeStamp) {
        std::copy(mfWeighted, mfWeighted + 3, r);
        return;
    }
    double m[3] = {0, 0, 0};
    if (snapshot->position && snapshot->particleNum > 0)
        CenterOf(snapshot->position, snapshot->value1, snapshot->particleNum, m);
    for (int c = 0; c < 3; ++c)
        r[c] = mfWeighted[c] = static_cast<float>(m[c]);
    RefreshPanel();
    mWeightedStamp = snapshot->timeStamp;
    mbWeightedDone = true;
}

void FilterAnalytics_cls::CalcCustom()
{
    const SnapRecords_cls* snapshot = LuaReadSnapData_cls::mspCSnapShotLink.load(std::memory_order_acquire);
    if (!snapshot || !snapshot->IsBlockCurrent())
        return;
    const wxString& text = GetPCData()->mCExpression.mStr;
    // A text stopped by its time limit would hold every paint for as long: it waits for a new
    // text or the editor's next OK.
    if (mbTimedOut && text == mStrTimedOut)
        return;
    mbTimedOut = false;
    // A fresh state for every run: nothing a script leaves in its globals reaches the next paint.
    CloseLuaBase();
    OpenLuaBase("function script(PNum, time, nt, frame)\n" + text + "\nend\n");
    lua_State* L = GetLuaState();
    if (!L)
        return;
    ++muRunCount;
    lua_settop(L, 0);
    lua_getglobal(L, "script");
    lua_pushnumber(L, snapshot->particleNum);
    lua_pushnumber(L, snapshot->time);
    lua_pushnumber(L, snapshot->normalizedTime);
    lua_pushnumber(L, snapshot->frame);
    if (PCall(L, 4, 6) != LUA_OK) {
        const bool stopped = IsTimedOut(L);
        if (stopped) {
            mbTimedOut = true;
            mStrTimedOut = text;
        }
        // The script may fail only on some snapshots: the next frame tries again, but one text
        // is reported once, not once per paint.
        if (text != mStrReported) {
            CheckErrorMessage(L, "FilterAnalysis::");
            mStrReported = text;
            ReportOnScreen("Analytics", GetPCData()->GetName() + ": " + GetErrorText(L),
                           stopped ? "Its values stay as they were; the script runs again once its text changes or "
                                     "the editor's OK is pressed."
                                   : "Its values stay as they were.");
        }
        CloseLuaBase();
        return;
    }
    float* r = GetPCData()->mfResult;
    for (int k = 0; k < 6; ++k) {
        // A missing or non-numeric result reads as 0.
        const int at = k - 6;
        r[k] = lua_type(L, at) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, at)) : 0.0f;
    }
    lua_settop(L, 0);
    CloseLuaBase();
    RefreshPanel();
}

void FilterAnalytics_cls::Analysis(SnapData_cls* snapshot)
{
    if (!snapshot)
        return;
    switch (GetPCData()->mCAnalyticsType.mValue) {
    case 0: CalcCustom(); break;
    case 1: CalcCenter(snapshot); break;
    case 2: CalcCenterWeighted(snapshot); break;
    default: break;
    }
    if (mpCParent)
        std::copy(GetPCData()->mfResult, GetPCData()->mfResult + 6, mpCParent->mfAnalysis);
}

void FilterAnalytics_cls::OpenExpressionDialog()
{
    const wxString prompt = "-----" + wxString(wxGetTranslation("Predefined Variables")) + "\n" +
                            "PNum = ParticleNumber" + "\n" + LuaTimeVariables_cls::msstrVariables;
    wxWindow* parent = mpCGUI && mpCGUI->mpCPanel ? static_cast<wxWindow*>(mpCGUI->mpCPanel) : nullptr;
    TextEntryDialogEX_cls editor(parent, prompt, wxGetTranslation("Expression Editor"), GetPCData()->mCExpression.mStr,
                                 TextEntryDialogEX_cls::HILIT_LUA, 1 | 4 | 8, 1);
    if (editor.ShowModal() != wxID_OK)
        return;
    wxString text = editor.GetValue();
    text.Trim(true);
    GetPCData()->mCExpression.mStr = text;
    mbTimedOut = false;  // an OK runs the text again, even one that was stopped
    mStrReported.clear();  // and tells its failure again
    if (parent)
        SendMenuEventToTop(parent, MenuCommandId::RedrawViews);
}
