// The CopyBox filter: repeats the periodic cell as a block of shifted copies of the data (and of
// the drawn objects), drawn back to front, each copy optionally shown or shifted by a script and
// skipped when its cell lies outside the view. The views' copy loops drive it.
#pragma once
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "LUA/LuaReadSnapData.h"
#include <array>
#include <vector>

class FilterCopy_cls : public FilterBase_cls, public LuaReadSnapData_cls {
public:
    FilterCopy_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterCopyData_cls* GetPCData() override { return static_cast<FilterCopyData_cls*>(mpCData); }
    const FilterCopyData_cls* GetData() const { return static_cast<const FilterCopyData_cls*>(mpCData); }
    bool IsValid() const { return mpCData->IsValid(); }

    // Loads the copy script when "UseExpression=" is set (before a drawing or export pass).
    void OpenLua();
    void CloseLua() { CloseLuaBase(); }

    // Number of copies: the product of the per-axis counts (a range whose end is not above its
    // start has none), or 1 (the base cell) while the filter is not valid; none when the product
    // exceeds kMaxCopies (GetRequestedNumber tells how many were asked for).
    static constexpr int kMaxCopies = 100000;
    int GetNumber() const;
    long long GetRequestedNumber() const;
    // Copies whose particles are shown at data time t; 0 when there are no copies.
    int GetNumberValid(double t);
    // Whether copy i (or the copy at position i of the depth order) is shown; which 0: particles,
    // 1: objects.
    bool GetBValidity(int i, double t, bool sorted, int which);
    std::array<int, 3> GetVIxIyIzFromIndex(int i) const;
    bool IsCopyInstance(int i, bool sorted) const;
    // Bits 1, 2, 4: copy i is not the last along the first, second, third axis.
    int GetBitBoundary(int i) const;
    // Shift of copy i (not sorted); empty while the filter is not valid.
    std::vector<float> GetVTranslate(int i, double t);
    // "translate" and the shift of copy i (not sorted) for POV-Ray; empty while not valid
    // (FilterCopyPov.cpp).
    wxString GetStrPovTranslate(int i, double t);
    void GetCopyTranslate(float* out, int position, double t);
    void GLTranslate(int position, double t);
    // Back-to-front order of the copies along the view direction, for one pass.
    void ZSortBegin(const double* cameraPosition, const double* viewDirection, double t);
    void ZSortEnd() { mvOrder.clear(); }
    int GetCopyIndex(int position) const;
    // Whether the current copy's cell (under the current GL matrices) may be in the view.
    bool IsBoxInFrustum() const;

    // The copy script's editor; OK stores the text as one undoable step (FilterPlacementGUI.cpp).
    void OpenExpressionDialog();

    bool CallLuaValidity(int i, int nx, int ny, int nz, float t, int which);
    bool CallLuaTranslate(int i, int nx, int ny, int nz, float t, float& x, float& y, float& z);
    lua_State* RunCopyScript(int i, int nx, int ny, int nz, float t, const char* where);

private:
    int Count(int axis) const;
    std::vector<int> mvOrder;
    wxString mStrReportedExpression;  // the last script text whose failure was reported
};
