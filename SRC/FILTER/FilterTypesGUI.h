// Panels of the fifteen filter types: the common header, the type's settings inputs and, for the
// types with a placement, the T/R/S rows the type shows.
#pragma once
#include "FILTER/FilterGUI.h"
#include <vector>

class FilterBooleanGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterDataBoxGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterObjectGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    void HideAndShow() override;
    void HookFunc01(int item, void* p) override;  // "..": the mesh file
    void HookFunc02(int item, void* p) override;  // "Affine map"
    void HookFunc03(int item, void* p) override;  // "Editor": the mesh-index script
    void HookFuncAssign(int item, void* p) override;
    void HookFuncHideButton(int item, void* p) override;
    void UpdateTextCtrlColor();
    void PathSelection();
    void ArrayVector();
    // Window ids of the panel's buttons (the tests press them).
    static constexpr int kPathButtonId = 6571, kAffineButtonId = 6572, kEditorButtonId = 6573, kDetailsId = 6574;
    int miPathItem = -1, miPathButton = -1, miMultiple = -1, miMeshGrid = -1, miEditor = -1, miMaterialType = -1,
        miTypeItem = -1;
    std::vector<int> mviPlacementRows;
    int miPlacementFirst = -1, miPlacementLast = -1;
    BitmapPanel_cls* mpCDetails = nullptr;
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
};

class FilterStickGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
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
};

class FilterBoxCullingGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
};

class FilterAnalyticsGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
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
