// The fifteen filter types: for each its filter class and its data class (settings with their
// defaults, in the order of its record). The panel classes are in FilterTypesGUI.h. What each type
// does with its settings is written with the type; here they are made, named, saved and copied.
#pragma once
#include "FILTER/FilterBase.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterRangeList.h"
#include "VIEW/PositionAndDirection.h"
#include <cstdint>
#include <memory>
#include <vector>

class FilterCtrl_cls;
class wxWindow;
class GLDrawData_cls;
class PovRayCtrl_cls;
class TagObject_cls;

// The type word of each type (0-14) as names show it before translation, and whether the name
// pattern goes through the message catalogue (BG does not).
const char* FilterTypeWord(int type);
// A new data object of the type (0-14); null for other numbers.
FilterData_cls* NewFilterDataOfType(int type);
// A new filter of the type (0-14) with its panel in the pane (none without a pane); null otherwise.
FilterBase_cls* NewFilterOfType(int type, FilterCtrl_cls* parent, wxWindow* pane);

class FilterBooleanData_cls : public FilterData_cls {
public:
    FilterBooleanData_cls();
    ConfItemUINT_cls mCOperatorType;
    ConfItemUINT_cls mCRegionType;
    ConfItemFLOAT_cls mCBorderFactor;
    ConfItemFLOATARRAY_cls mCWedgeR;
    ConfItemFLOATARRAY_cls mCWedgeTheta;
    ConfItemFLOATARRAY_cls mCWedgePhi;
    // The wedge's outline in the filter's placement with its scale (FilterBooleanGL.cpp).
    void GLDrawWireframeWedge();
};

class ArrayAndIndex_cls;

class FilterBoolean_cls : public FilterBase_cls {
public:
    FilterBoolean_cls(FilterCtrl_cls* parent, wxWindow* pane);
    // Folds the region's factor into factors[0 .. count-1] by the operator (FilterBoolean.cpp);
    // an invalid filter leaves them as they are.
    void CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], int count, float* factors, double t);
    // The world-to-unit-frame matrix at t (column-major) and whether it rotates.
    void GetInvertMatrix(float* m, bool& rotate, double t);
    // What the factors depend on at the time: a change makes the depth sort run the chain again.
    wxString GetStrFilterStatus(double t);
    // The region's wireframe; the gizmo pass has set the colour and the pick name.
    void GLDraw();
    FilterBooleanData_cls* GetPCData() override { return static_cast<FilterBooleanData_cls*>(mpCData); }
};

class FilterDataBoxData_cls : public FilterData_cls {
public:
    FilterDataBoxData_cls();
    ConfItemUINT_cls mCDataBoxInfluence;
    ConfItemUINT_cls mCRotateOrder;
    ParamGroup_cls* mpCAnchor = nullptr;  // under the root group, owned by the base

    // The box's pose at normalised time t (FilterDataBox.cpp): position T + A - R A, the rotation in
    // the order of "RotateOrder=", scale S. The general update of the controller lands here too.
    void UpdateCurrentObj(double t);
    bool UpdateCurrentObj(double t, int index, SceneObjVisited_cls visited) override;
    // The pose at t without storing it.
    PositionAndDirection_cls ComputeBoxPose(double t) const;
    // A world pose (a camera) rewritten into the box's data coordinates at t.
    void CalcRelativePositionAll(PositionAndDirection_cls& pose, double t) const;
    // The box's POV-Ray transform at t; what 0 for the particles, 1 for the objects (nothing with
    // influence 0).
    void GetStrPovModelView(wxString& text, double t, int what);
    // Rotation matrix (row-major; columns are the turned local axes) of an order code and angles in degrees.
    static void GetRotationMatrix(int order, const double degrees[3], double R[3][3]);
};

class FilterDataBox_cls : public FilterBase_cls {
public:
    FilterDataBox_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterDataBoxData_cls* GetPCData() override { return static_cast<FilterDataBoxData_cls*>(mpCData); }
};

class FilterObjectData_cls : public FilterData_cls {
public:
    FilterObjectData_cls();
    ConfItemUINT_cls mCObjectType;
    ConfItemUINT_cls mCMaterialType;
    ConfItemSTR_cls mCImportPath;
    ConfItemBOOL_cls mCDrawLater;
    ConfItemBOOL_cls mCCullFace;
    ConfItemBOOL_cls mCWorldCoord;
    ConfItemBOOL_cls mCDataBoxCoord;
    ConfItemBOOL_cls mCMultipleMesh;
    ConfItemUINT_cls mCMeshGrid;
    ConfItemSTR_cls mCSubIndexExpression;
    ConfItemFLOATARRAY_cls mCArrayVector0;
    ConfItemFLOATARRAY_cls mCArrayVector1;
    ConfItemFLOATARRAY_cls mCArrayVector2;
};

class FilterGridData_cls : public FilterData_cls {
public:
    FilterGridData_cls();
    ConfItemUINT_cls mCGridType;
    ConfItemFLOAT_cls mCGridMin;
    ConfItemFLOAT_cls mCGridMax;
    ConfItemINT_cls mCGridLineNum;
    ConfItemBOOL_cls mCGridCoord;
    ConfItemBOOL_cls mCGridAxis;
    ConfItemBOOL_cls mCGridUseString;
    ConfItemSTR_cls mCGridString;
    ConfItemSTR_cls mCGridAxisXMin;
    ConfItemSTR_cls mCGridAxisXMax;
    ConfItemSTR_cls mCGridAxisYMin;
    ConfItemSTR_cls mCGridAxisYMax;
    ConfItemSTR_cls mCGridAxisZMin;
    ConfItemSTR_cls mCGridAxisZMax;
};

class FilterGrid_cls : public FilterBase_cls {
public:
    FilterGrid_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterGridData_cls* GetPCData() override { return static_cast<FilterGridData_cls*>(mpCData); }
    // The grid at normalised time t for a view with the camera pose (FilterGrid.cpp); the tag list
    // passed in is not touched.
    void GLDrawRealGrid(double t, PositionAndDirection_cls camera, std::vector<TagObject_cls>* tags);
    // The grid as POV-Ray objects, each line prefixed by the indent; copy is set for CopyBox copies.
    void GetStrPovRealGrid(wxString& out, double t, bool copy, const wxString& indent, PositionAndDirection_cls camera);
};

class FilterTextData_cls : public FilterData_cls {
public:
    FilterTextData_cls();
    ConfItemUINT_cls mCTextAdjustType;
    ConfItemSTR_cls mCTextText;
    ConfItemSTR_cls mCTextFontDesc;
    ConfItemBOOL_cls mCTextFaceCamera;
    ConfItemBOOL_cls mCTextCastShadow;
    ConfItemBOOL_cls mCTextImportList;
    ConfItemSTR_cls mCTextImportLath;
    ConfItemBOOL_cls mCPaintBG;
    ConfItemBOOL_cls mCPaintRim;
    ConfItemFLOAT_cls mCPaintScaleX;
    ConfItemFLOAT_cls mCPaintScaleY;
    ConfItemFLOAT_cls mCPaintOffsetY;
};

class FilterText_cls : public FilterBase_cls {
public:
    FilterText_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterTextData_cls* GetPCData() override { return static_cast<FilterTextData_cls*>(mpCData); }
    // Draws all pieces of the text (FilterText.cpp); nothing for a CopyBox copy.
    void GLDrawRealText(bool isCopy, PositionAndDirection_cls camera);
    // The text as POV-Ray objects at normalised time t; copy is set for CopyBox copies.
    void GetStrPovRealText(wxString& out, double t, bool copy, PositionAndDirection_cls camera);
};

class FilterFogData_cls : public FilterData_cls {
public:
    FilterFogData_cls();
    ConfItemUINT_cls mCFogType;
    ConfItemFLOAT_cls mCFogStart;
    ConfItemBOOL_cls mCFogEffectBG;
    ConfItemFLOAT_cls mCFogEnd;
    ParamGroup_cls* mpCParameter = nullptr;  // under the root group, owned by the base
};

class FilterFog_cls : public FilterBase_cls {
public:
    FilterFog_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterFogData_cls* GetPCData() override { return static_cast<FilterFogData_cls*>(mpCData); }
    // GL fog of the type at the time, enabled (FilterFog.cpp); nothing when the filter is off.
    void SetGLFog(double time);
    // The clear colour pulled from the view's background R, G, B toward the fog colour by the
    // fog alpha; the caller's clear colour stays when the filter is off or leaves the background.
    // The caller's clear alpha stays too, so a transparent render keeps its clear background.
    void SetGLClearColor(double time, const float* background);
    // POV-Ray "background" and "fog" blocks, or empty.
    wxString GetStrPovFog(double time);
    // The fog colour, density and alpha at the time.
    void EvaluateFog(double time, float* colour, float& density, float& alpha);
};

class FilterFilteringData_cls : public FilterData_cls {
public:
    FilterFilteringData_cls();
    ConfItemUINT_cls mCFilteringType;
    ConfItemUINT_cls mCIndexType;
    ConfItemSTR_cls mCFilteringString;
};

class FilterFiltering_cls : public FilterBase_cls {
public:
    FilterFiltering_cls(FilterCtrl_cls* parent, wxWindow* pane);
    // The listed particles' factors (by index, or by ID when ids are given and the type asks).
    void CheckFiltering(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids, int particles,
                        int count, float* factors);
    // The list of "FilteringString=", rebuilt when the text changed; bad items are reported once.
    std::shared_ptr<const FilterRangeList_cls> MakeFilterList(int particles);
    wxString GetStrFilterStatus();
    FilterRangeCache_cls mCList;
    FilterFilteringData_cls* GetPCData() override { return static_cast<FilterFilteringData_cls*>(mpCData); }
};

// The CopyBox filter's settings: the block of periodic cells drawn (end exclusive per axis), the
// per-copy frustum test and the copy script. Its filter class is in FilterCopy.h.
class FilterCopyData_cls : public FilterData_cls {
public:
    FilterCopyData_cls();
    ConfItemINT_cls mCArrayMin[3], mCArrayMax[3];
    ConfItemBOOL_cls mCUseBoxCulling;
    ConfItemBOOL_cls mCUseExpression;
    ConfItemSTR_cls mCExpression;
};

class SceneObjTexture_cls;
class PovObjectSticks_cls;
class PeriodicBoundary_cls;

class FilterStickData_cls : public FilterData_cls {
public:
    FilterStickData_cls();
    ~FilterStickData_cls() override;
    ConfItemUINT_cls mCStickType;
    ConfItemFLOAT_cls mCStickRadius;
    ConfItemINT_cls mCStickWidth;
    ConfItemUINT_cls mCCalcType;
    ConfItemSTR_cls mCStickPath;
    ConfItemUINT_cls mCCritType;
    ConfItemFLOAT_cls mCCritA;
    ConfItemFLOAT_cls mCCritB;
    ConfItemUINT_cls mCSpecType;
    ConfItemINT_cls mCSpecA;
    ConfItemINT_cls mCSpecB;
    // The material (keys after the settings above; "Alpha=", "AlphaLine=", "CastShadow=") and
    // the stick list; the "Ambient", "Diffuse" and "Specular" curves are the data's colour curves.
    std::unique_ptr<SceneObjTexture_cls> mpCTexture;
    std::unique_ptr<PovObjectSticks_cls> mpCSticks;
};

class FilterStick_cls : public FilterBase_cls {
public:
    FilterStick_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterStickData_cls* GetPCData() override { return static_cast<FilterStickData_cls*>(mpCData); }
    // The tube macro of this filter's sticks and their data for the drawn snapshot (FilterStick.cpp).
    // The first valid Stick filter writes the macro "CY" and the unions STICKS0 ... STICKS7; a
    // later one its own "CY_F<k>" and "STICKS_F<k>_<c>", which it then adds to STICKS<c>, so
    // the scene's references to STICKS<c> take the sticks of every filter.
    wxString GetStrPovCylinderMacro();
    void GetStrPovSticksRef(wxString& out, GLDrawData_cls* drawer);
    // Draws the sticks after the particles of a copy (boundaryBits: the copy's boundary bits, 0
    // without copies); update refreshes the list (first pass of a frame); adjacency draws the
    // shadow volumes. Messages about the list go to message.
    void GLDrawStick(bool update, GLDrawData_cls* drawer, PeriodicBoundary_cls* box, int boundaryBits, int frame,
                     const PositionAndDirection_cls& camera, int shaderPass, bool adjacency, int pass,
                     wxString* message = nullptr);
    // "PovFastColoring=" of the POV-Ray settings, set by the export before it asks for macros.
    static bool msbPovFastColoring;
    // Position of this filter among the controller's valid Stick filters (0 when alone).
    int GetStickSlot() const;
};

class FilterBGData_cls : public FilterData_cls {
public:
    FilterBGData_cls();
    ConfItemUINT_cls mCBGType;
    ConfItemUINT_cls mCStarType;
    ConfItemINT_cls mCBGStarNumber;
    ConfItemSTR_cls mCBGStarField;
    ConfItemFLOAT_cls mCBGScale;
    ConfItemFLOAT_cls mCStarScale;
    ConfItemFLOAT_cls mCBGBrightness;
    ConfItemUINT_cls mCBGMappingType;
    ConfItemSTR_cls mCBGTectureA;
    ConfItemSTR_cls mCBGTectureB;
    ConfItemUINT_cls mCBGColorMap;
};

class FilterBG_cls : public FilterBase_cls {
public:
    FilterBG_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterBGData_cls* GetPCData() override { return static_cast<FilterBGData_cls*>(mpCData); }
    // The background as POV-Ray text; a constant one goes to a shared include file (FilterBG.cpp).
    void GetStrPovBG(wxString& out, double time, PovRayCtrl_cls* pov);
};

class FilterPeriodicData_cls : public FilterData_cls {
public:
    FilterPeriodicData_cls();
};

class FilterPeriodic_cls : public FilterBase_cls {
public:
    FilterPeriodic_cls(FilterCtrl_cls* parent, wxWindow* pane);
    // Folds the first count positions into the filter's cell (FilterPeriodic.cpp); returns when done.
    void CheckPeriodic(float (*positions)[3], int count);
    // Gizmo: the periodic box's edges through the filter's placement (FilterPeriodic.cpp).
    void GLDraw();
    FilterPeriodicData_cls* GetPCData() override { return static_cast<FilterPeriodicData_cls*>(mpCData); }
};

// The BoxCulling filter's settings; its filter class is in FilterBoxCulling.h.
class FilterBoxCullingData_cls : public FilterData_cls {
public:
    FilterBoxCullingData_cls();
    ConfItemINTARRAY_cls mCBoxNum;
    ConfItemFLOAT_cls mCMargin;
    // The count along an axis, held to 1-16 whatever a file says (FilterBoxCulling.cpp).
    int GetBoxNum(int axis) const;
    int GetBoxNumTotal() const;
};

// The Analytics filter's settings and its six results (not saved); its filter class is in
// FilterAnalytics.h.
class FilterAnalyticsData_cls : public FilterData_cls {
public:
    FilterAnalyticsData_cls();
    ConfItemUINT_cls mCAnalyticsType;
    ConfItemSTR_cls mCExpression;
    float mfResult[6] = {0, 0, 0, 0, 0, 0};
};

class FilterLocusData_cls : public FilterData_cls {
public:
    FilterLocusData_cls();
    ConfItemBOOL_cls mCLocusSearchIDNearBy;
    ConfItemBOOL_cls mCLocusCheckBoundary;
    ConfItemBOOL_cls mCLocusAutoRelease;
    ConfItemBOOL_cls mCWorldCoord;
    ConfItemBOOL_cls mCDataBoxCoord;
    ConfItemINT_cls mCLocusLength;
    ConfItemUINT_cls mCLocusListType;
    ConfItemINT_cls mCLocusRegionIndex;
    ConfItemUINT_cls mCLocusBlendType;
    ConfItemBOOL_cls mCLocusUseExpression;
    ConfItemSTR_cls mCLocusString;
    ConfItemSTR_cls mCLocusExpression;
};

class FilterLocus_cls : public FilterBase_cls {
public:
    FilterLocus_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterLocusData_cls* GetPCData() override { return static_cast<FilterLocusData_cls*>(mpCData); }
    // The trails in the scene (FilterLocus.cpp): index is the current snapshot, offset the drawn
    // time past its time; pass 0 before the particles, any other after them.
    void GLDrawRealObject(int index, float offset, bool copyInstance, int pass);
    // The trails' POV-Ray declaration and their reference.
    void GetStrPovLocusDefine(wxString& out, int index, float offset);
    void GetStrPovRealLocus(wxString& out, int index, float offset, bool copy);
};

class FilterInfoData_cls : public FilterData_cls {
public:
    FilterInfoData_cls();
    ConfItemUINT_cls mCIndexType;
    ConfItemSTR_cls mCInfoString;
};

class TagObjectCtrl_cls;

class FilterInfo_cls : public FilterBase_cls {
public:
    FilterInfo_cls(FilterCtrl_cls* parent, wxWindow* pane);
    // One tag per listed particle of the draw order, at its position, showing its index or ID.
    void CheckInfo(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids, int particles, int count,
                   TagObjectCtrl_cls* tags);
    // The list of "InfoString=" ("all" lists every particle), rebuilt when the text changed.
    std::shared_ptr<const FilterRangeList_cls> MakeInfoList(int particles);
    FilterRangeCache_cls mCList;
    FilterInfoData_cls* GetPCData() override { return static_cast<FilterInfoData_cls*>(mpCData); }
};
