// The Grid filter's panel in the Object controller's pane (see FilterTypesGUI.h).
#include "FILTER/FilterTypesGUI.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "FILTER/FilterTypes.h"
#include "WIDGET/MultiInput.h"
#include <wx/intl.h>

// Builds the grid's panel and keeps its rows in step with the chosen input mode. The inputs are
// given pointers straight into the filter's data, so the panel keeps no copy of the settings.
// SetMNumPanel notes the row numbers as it adds the rows, and HideAndShow uses them later to
// choose what is visible, once at the end of the set-up and again whenever the hook is called.
void FilterGridGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* grid = static_cast<FilterGrid_cls*>(mpCFilter);
    FilterGridData_cls* d = grid->GetPCData();
    MultiInputPanel_cls* p = InitializeMInputCommon(pane, d->GetName(), 0);
    p->miUpdateBits = 0x806;
    static wxString types[6];
    // The position in this list is the grid type, so the order must match the cases 0 to 5 in
    // GLDrawRealGrid; entry 2, the x-z plane, is the one drawn by DrawBasicGridY.
    const char* words[6] = {"Cartesian(x-y)", "Cartesian(y-z)", "Cartesian(x-z)", "Cubic", "Circle", "Spherical"};
    for (int i = 0; i < 6; ++i)
        types[i] = wxGetTranslation(words[i]);
    p->CombinePointerSizer(1, _("Grid Type"));
    p->CombinePointerList(&d->mCGridType.mValue, 6, types, "");
    p->CombinePointerSizer(3, "");
    p->CombinePointer(ITEM_BOOL, &d->mCGridCoord.mValue, _("Coordinate"));
    p->CombinePointer(ITEM_BOOL, &d->mCGridAxis.mValue, _("Axis"));
    p->CombinePointer(ITEM_BOOL, &d->mCGridUseString.mValue, _("Text Input"));
    wxString* axisText[3][2] = {{&d->mCGridAxisXMin.mStr, &d->mCGridAxisXMax.mStr},
                                {&d->mCGridAxisYMin.mStr, &d->mCGridAxisYMax.mStr},
                                {&d->mCGridAxisZMin.mStr, &d->mCGridAxisZMax.mStr}};
    const char* suffix[3] = {"(X)", "(Y)", "(Z)"};
    for (int a = 0; a < 3; ++a) {
        miRowAxis[a] = p->CombinePointerSizer(2, wxString::Format("%s%s", _("Axis"), suffix[a]));
        p->CombinePointer(ITEM_STRING, axisText[a][0], "");
        p->CombinePointer(ITEM_STRING, axisText[a][1], "");
    }
    miRowString = p->CombinePointerSizer(1, _("Text Input"));
    p->CombinePointer(ITEM_STRING, &d->mCGridString.mStr, "");
    miRowMinMax = p->CombinePointerSizer(3, _("Min/Max/Num"));
    p->CombinePointer(ITEM_FLOAT, &d->mCGridMin.mValue, "");
    p->CombinePointer(ITEM_FLOAT, &d->mCGridMax.mValue, "");
    p->CombinePointer(ITEM_INT, &d->mCGridLineNum.mValue, "");
    // The colour is painted right of the 20-pixel curve switch: the button needs room for both.
    auto* colour = new ColorCurveBtn_cls(p, d->mvpCColorCurve[0], true, true, false);
    colour->SetInitialSize(wxSize(80, 20));
    p->CombinePointerSizer(1, _("Color"));
    p->CombinePointer(ITEM_WINDOW, colour, "");
    SetHookBasic(p);
    p->FinishSetting();
    p->SetHook(this, &HookItem_cls::HookFuncHS, 4, -1);
    p->UpdatePanelOpenStatus(4);
    // The hook answers later changes; this call sets the rows right for the values the data holds
    // at the start.
    HideAndShow();
}

void FilterGridGUI_cls::HookFuncHS(int, void*)
{
    HideAndShow();
}

void FilterGridGUI_cls::HideAndShow()
{
    // There is nothing to show or hide until the panel exists.
    if (!mpCPanel)
        return;
    const FilterGridData_cls* d = static_cast<FilterGrid_cls*>(mpCFilter)->GetPCData();
    // A closed panel hides all of these rows whatever the settings are. In an open one, either the
    // text row or the min/max/number row is shown, matching the one source RegisterLoop reads.
    const bool open = mpCPanel->mbOpen;
    HideAndShowBegin();
    for (int row : miRowAxis)
        mpCPanel->ShowItem(static_cast<unsigned>(row), open && d->mCGridAxis.mValue);
    mpCPanel->ShowItem(static_cast<unsigned>(miRowString), open && d->mCGridUseString.mValue);
    mpCPanel->ShowItem(static_cast<unsigned>(miRowMinMax), open && !d->mCGridUseString.mValue);
    HideAndShowEnd();
}
