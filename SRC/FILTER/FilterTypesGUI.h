// Panels of the fifteen filter types: the common header, the type's settings inputs and, for the
// types with a placement, the T/R/S rows the type shows.
#pragma once
#include "FILTER/FilterGUI.h"
#include <vector>
#include "BASE/MenuCommandId.h"

class ColorCurveBtn_cls;

// The Boolean filter's panel (FilterBooleanGUI.cpp): operator and region, the wedge's limits
// (shown for the wedge only), the placement and the soft border.
class FilterBooleanGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    void HideAndShow() override;
    void HookFuncHS(int item, void* p) override;
    int miRegionType = -1;  // the region choice
    int miWedgeRows[3] = {-1, -1, -1};  // "R min/max", "Theta", "Phi"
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
    ColorCurveBtn_cls* mpCColorButton[3] = {nullptr, nullptr, nullptr};  // ambient, diffuse, specular
};

// The grid's panel (FilterGridGUI.cpp): type, tag and label switches, the axis labels, the grid
// text or min/max/number, and the colour.
class FilterGridGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    void HideAndShow() override;
    void HookFuncHS(int item, void* p) override;
    int miRowAxis[3] = {-1, -1, -1};
    int miRowString = -1;
    int miRowMinMax = -1;
};

// The text's panel (FilterTextGUI.cpp): switches, the text or the list file with their editors,
// the font, the placement and the background and rim.
class BitmapPanel_cls;
class ConfItemSTR_cls;
class FilterTextGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    void HideAndShow() override;
    void HookFuncHS(int item, void* p) override;
    // The buttons: the text's editor, the list's editor, the font and the list chooser.
    void HookFunc01(int item, void* p) override;
    void PathSelection();
    int miRowText = -1, miRowList = -1, miRowFont = -1;
    int miRowTranslate = -1, miRowRotation = -1, miRowScale = -1;
    int miRowColor = -1, miRowPaint = -1, miRowScaling = -1;
    int miListEditor = -1;  // item of the list's "Editor" button
    int mIdTextEditor = 0, mIdListEditor = 0, mIdFont = 0, mIdPath = 0, mIdDetail = 0;
    BitmapPanel_cls* mpCDetail = nullptr;
    // The main window's "LastFileTXT=", where the chooser opens: linked by Main_cls::LinkStatics,
    // emptied when the main object goes.
    static ConfItemSTR_cls* mspCLastFileTXT;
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
    // "Boundary Size": the periodic box window (menu command PeriodicBoundary).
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
    // The Locus panel (FilterLocusGUI.cpp): switches, list kind, region box rows or the index
    // text, blend mode and length.
    void SetMNumPanel(wxWindow* pane) override;
    // Region rows in Region mode, the index text otherwise.
    void HideAndShow() override;
    void HookFuncAssign(int item, void* p) override;
    // The "Editor" button: the selection expression's editor.
    void HookFunc01(int item, void* p) override;
    // The fold toggle opens and closes the region box's rows.
    void HookFuncHideButton(int item, void* p) override;
    static constexpr int kDetailsId = 6575;
    std::vector<int> mvRegionRows;  // the T, R, S rows and the "Time Index" row
    int miStringRow = -1;
    int miListTypeItem = -1;
    int miDetailsRow = -1;
    BitmapPanel_cls* mpCDetails = nullptr;
};

class FilterInfoGUI_cls : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    void SetMNumPanel(wxWindow* pane) override;
    // A committed list text redraws, so that the next depth sort reads it (FilterRangeGUI.cpp).
    void HookFuncAssign(int item, void* p) override;
    int miListItem = -1;  // the panel item of the list text
};
