// Panels of the fifteen filter types: the common header, the type's settings inputs and, for the
// types with a placement, the T/R/S rows the type shows.
#pragma once
#include "FILTER/FilterGUI.h"

class FilterBooleanGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterDataBoxGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // The anchor row keys the anchor group like the placement rows (FilterPlacementGUI.cpp).
    void HookFuncAssign(int item, void* p) override;
};

class FilterObjectGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterGridGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterTextGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterFogGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterFilteringGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // A committed list text redraws, so that the next depth sort reads it (FilterRangeGUI.cpp).
    void HookFuncAssign(int item, void* p) override;
    int miListItem = -1;  // the panel item of the list text
};

class FilterCopyGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // "Boundary Size" opens the periodic box window, "Editor" the copy script (FilterPlacementGUI.cpp).
    void HookFuncHideButton(int item, void* p) override;
    int miBoundaryButton = -1, miEditorButton = -1;  // window ids
};

// The Stick filter's rows (FilterStickGUI.cpp): type and source, radius or line width, the
// criterion rows while calculating, the path row while loading a file.
class FilterStickGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    void HookFuncHS(int item, void* p) override;
    void HideAndShow() override;
    void HookFunc01(int item, void* p) override;
    // Asks for a stick list file; the new path is one undoable value.
    void PathSelection();

    int miRadius = -1, miWidth = -1, miCritType = -1, miCrit = -1, miCritB = -1, miSpecType = -1, miSpec = -1,
        miPath = -1, miPathButton = -1;
};

class FilterBGGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterPeriodicGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // "Boundary Size": the periodic box window (menu command 6072).
    void HookFunc01(int item, void* p) override;
    // "Centering": the cell centred on a chosen point.
    void HookFunc02(int item, void* p) override;
    void HookFuncHideButton(int item, void* p) override;
    int miBoundaryButton = -1, miCenteringButton = -1;  // window ids
};

class FilterBoxCullingGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    void HookFuncHideButton(int item, void* p) override;
    // A committed box count becomes one undoable value command per changed axis.
    void HookFuncAssign(int item, void* p) override;
    // The box counts shown again from the settings (after an undo, a paste, a read).
    void HideAndShow() override;
    int miBoundaryButton = -1, miCenteringButton = -1;  // window ids
    int miBoxNum[3] = {4, 4, 4};  // the fields' values; the settings hold 64-bit counts
};

class FilterAnalyticsGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // "Editor": the script editor.
    void HookFuncHideButton(int item, void* p) override;
    int miEditorButton = -1;  // window id
};

class FilterLocusGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterInfoGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // A committed list text redraws, so that the next depth sort reads it (FilterRangeGUI.cpp).
    void HookFuncAssign(int item, void* p) override;
    int miListItem = -1;  // the panel item of the list text
};
