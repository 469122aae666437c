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
    // The Locus panel (FilterLocusGUI.cpp): switches, list kind, region box rows or the index
    // text, blend mode and length.
    void SetMNumPanel(wxWindow* pane) override;
    // Region rows in Region mode, the index text otherwise.
    void HideAndShow() override;
    void HookFuncAssign(int item, void* p) override;
    // The "Editor" button: the selection expression's editor.
    void HookFunc01(int item, void* p) override;
    std::vector<int> mvRegionRows;  // the T, R, S rows and the "Time Index" row
    int miStringRow = -1;
    int miListTypeItem = -1;
};

class FilterInfoGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // A committed list text redraws, so that the next depth sort reads it (FilterRangeGUI.cpp).
    void HookFuncAssign(int item, void* p) override;
    int miListItem = -1;  // the panel item of the list text
};
