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

// Fog and BG panels (FilterAtmosphereGUI.cpp).
class FilterFogGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // Density for the exponential types, near and far for the linear one.
    void HideAndShow() override;
    void HookFuncHS(int item, void* p) override;
    int miEffectBG = -1, miFogType = -1, miColor = -1, miDensity = -1, miNearFar = -1;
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
    // The rows of the background type: stars, texture map or colour curve.
    void HideAndShow() override;
    void HookFuncHS(int item, void* p) override;
    // The ".." buttons: 0 texture A, 1 texture B, 2 the star list, chosen in the file chooser and
    // set as an undoable filter value.
    void HookFunc01(int item, void* p) override;
    void PathSelection(int which);
    // The star list's box turns light red while its file is missing.
    void UpdateTextCtrlColor();
    int miBGType = -1, miStarType = -1, miStarFile = -1, miStarFileText = -1, miStarFileButton = -1;
    int miNumSize = -1, miMapping = -1, miColorMap = -1, miColor = -1;
    int miTextureA = -1, miTextureAText = -1, miTextureAButton = -1;
    int miTextureB = -1, miTextureBText = -1, miTextureBButton = -1;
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
