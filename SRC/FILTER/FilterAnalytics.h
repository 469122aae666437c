// The Analytics filter: six numbers computed from the drawn snapshot once per painted frame (the
// mean position, the value-weighted mean position, or a user's script), shown in its panel and
// published through the World controller to every script ("GetFilterInfo"). The views call it.
#pragma once
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include "LUA/LuaReadSnapData.h"
#include <cstdint>

class FilterCtrl_cls;
class SnapData_cls;

class FilterAnalytics_cls : public FilterBase_cls, public LuaReadSnapData_cls {
public:
    FilterAnalytics_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterAnalyticsData_cls* GetPCData() override { return static_cast<FilterAnalyticsData_cls*>(mpCData); }

    // Runs the chosen computation on the snapshot and copies the results to the controller.
    void Analysis(SnapData_cls* snapshot);
    // Mean position into r1-r3; skipped while the snapshot is the one last computed.
    void CalcCenter(SnapData_cls* snapshot);
    // Mean of value1 times position into r1-r3 (not divided by the sum of the values); the plain
    // centre without values.
    void CalcCenterWeighted(SnapData_cls* snapshot);
    // The script "function script(PNum, time, nt, frame)" on the linked snapshot; results 1-6.
    // It runs on every call (the views call once per paint: a script may read the camera), each
    // time in a state opened for the call and closed after it; a failure leaves the results and
    // is tried again on the next call, and each text is reported once; a text stopped by its time
    // limit runs again only after the editor's OK or a new text.
    void CalcCustom();
    // How many times the script was started (the owner's count, readable from outside).
    unsigned GetRunCount() const { return muRunCount; }
    // The script editor; OK stores the text and redraws.
    void OpenExpressionDialog();

    // The means of n points (times their weights, when given), summed in double on the worker
    // pool (also used by the benchmarks).
    static void CenterOf(const float (*positions)[3], const float* weights, int n, double out[3]);

private:
    void RefreshPanel();
    // The snapshot stamps each centre was last computed for (per filter).
    uint64_t mCenterStamp = 0, mWeightedStamp = 0;
    bool mbCenterDone = false, mbWeightedDone = false;
    // What each centre gave for its stamp: switching the type back on one snapshot shows it again.
    float mfCenter[3] = {0, 0, 0}, mfWeighted[3] = {0, 0, 0};
    unsigned muRunCount = 0;
    wxString mStrReported;  // the last text whose failure was reported
    // The text whose last run its time limit stopped: not run again until a new text or OK.
    wxString mStrTimedOut;
    bool mbTimedOut = false;
};
