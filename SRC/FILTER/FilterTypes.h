// The fifteen filter types: for each its filter class and its data class (settings with their
// defaults, in the order of its record). The panel classes are in FilterTypesGUI.h. What each type
// does with its settings is written with the type; here they are made, named, saved and copied.
#pragma once
#include "FILTER/FilterBase.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterLocus.h"
#include "FILTER/FilterRangeList.h"
#include "SCENE/SceneObjTexture.h"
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

class FilterStickData_cls : public FilterData_cls {
public:
    FilterStickData_cls();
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
};

class FilterStick_cls : public FilterBase_cls {
public:
    FilterStick_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterStickData_cls* GetPCData() override { return static_cast<FilterStickData_cls*>(mpCData); }
    // The tube macro of this filter's sticks and their data for the drawn snapshot (FilterStick.cpp).
    wxString GetStrPovCylinderMacro();
    void GetStrPovSticksRef(wxString& out, GLDrawData_cls* drawer);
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
    FilterPeriodicData_cls* GetPCData() override { return static_cast<FilterPeriodicData_cls*>(mpCData); }
};

class FilterBoxCullingData_cls : public FilterData_cls {
public:
    FilterBoxCullingData_cls();
    ConfItemINTARRAY_cls mCBoxNum;
    ConfItemFLOAT_cls mCMargin;
};

class FilterBoxCulling_cls : public FilterBase_cls {
public:
    FilterBoxCulling_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterBoxCullingData_cls* GetPCData() override { return static_cast<FilterBoxCullingData_cls*>(mpCData); }
};

class FilterAnalyticsData_cls : public FilterData_cls {
public:
    FilterAnalyticsData_cls();
    ConfItemUINT_cls mCAnalyticsType;
    ConfItemSTR_cls mCExpression;
};

class FilterAnalytics_cls : public FilterBase_cls {
public:
    FilterAnalytics_cls(FilterCtrl_cls* parent, wxWindow* pane);
    FilterAnalyticsData_cls* GetPCData() override { return static_cast<FilterAnalyticsData_cls*>(mpCData); }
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
    // The trail's material ("WidthLine=", "AlphaLine=", "UseDissolveLine=", "CastShadow=", finish
    // and normal), its keys after the Locus keys in the same list.
    SceneObjTexture_cls mCMaterial;
    void CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate, ParamGroup_cls* rotation,
                             ParamGroup_cls* scale, ParamGroup_cls* extra = nullptr) override;
    ColorCurve_cls* GetColorCurve() const { return mvpCColorCurve.empty() ? nullptr : mvpCColorCurve[0]; }
};

class FilterLocus_cls : public FilterBase_cls {
public:
    FilterLocus_cls(FilterCtrl_cls* parent, wxWindow* pane);
    ~FilterLocus_cls() override;
    FilterLocusData_cls* GetPCData() override { return static_cast<FilterLocusData_cls*>(mpCData); }

    // Once a paint, before drawing (FilterLocus.cpp): brings the traced list up to date on the
    // drawn step's block and fills that step's locus snapshot. offset is the drawn time past the
    // block's time (data time units), time the normalised scene time.
    void MakeLocusStructure(PDataBlock_cls* block, float offset, double time);
    // The traced list: string mode, its plain form, region mode, and the expression's refinement.
    void MakeIndexList(PDataBlock_cls* block);
    void MakeIndexListSimple(PDataBlock_cls* block);
    void MakeIndexListFromRegion(PDataBlock_cls* block, int index, double time);
    void MakeIndexListExpression(PDataBlock_cls* block, unsigned char* flags);
    // The world-to-region-box matrix at a normalised time (column-major) and whether it rotates.
    void GetInvertMatrix(float* out16, bool& rotated, double time);
    bool CheckMatrix(const float* m) const;
    // Empties every locus snapshot (and deletes their GL buffers).
    void ClearLocusSnaps();
    // The region box gizmo in Region mode.
    void GLDraw();
    // The editor of "LocusExpression=" (FilterLocusGUI.cpp); OK stores the text as a value command.
    void OpenExpressionDialog();

    // The trails in the scene (FilterLocusGL.cpp): index is the current snapshot, offset the drawn
    // time past its time; pass 0 before the particles, any other after them.
    void GLDrawRealObject(int index, float offset, bool copyInstance, int pass);
    void SetBlendFunc();
    float CalcNormalColorIndex(float s) const;
    // The trails' POV-Ray declaration and their reference (FilterLocusPov.cpp).
    void GetStrPovLocusDefine(wxString& out, int index, float offset);
    void GetStrPovRealLocus(wxString& out, int index, float offset, bool copy);

    LocusSnap_cls* GetSnap(int k) { return k >= 0 && k < kLocusSnapCount ? mpLocusSnap[k].get() : nullptr; }
    const std::vector<long long>& GetIndexList() const { return mvIndexList; }
    // Why the last snapshot was not filled (the memory budget), empty when it was.
    const wxString& GetStrWarning() const { return mStrWarning; }

    std::vector<std::unique_ptr<LocusSnap_cls>> mpLocusSnap;
    wxString mStrLocusString;
    wxString mStrLocusExpression;
    bool mbSearchID = false;
    unsigned mListType = 0;
    bool mbUseExpression = false;
    bool mbListBuilt = false;
    unsigned mDataGeneration = 0;  // of the data the slots were filled from
    int mRegionIndex = -1;
    float mRegionMatrix[15] = {};
    std::vector<long long> mvIndexList;
    float mColorIndexMin = 0, mColorIndexMax = 1;
    wxString mStrPovName;
    wxString mStrWarning;

private:
    // The trail geometry shared by drawing and the declaration: x, the colour range and the first
    // segment, for the current snapshot k (see GLDrawRealObject).
    struct Geometry {
        float x = 0;
        int start = 1;
        bool interpolateTail = false;
    };
    Geometry CalcGeometry(int index, float offset);
    void ColorAt(float s, float* out) const;
    void GetBoundaryVectors(float b[3][3]) const;
    // The list from the flags of a block (index order), as the list's entries.
    void AppendFlagged(PDataBlock_cls* block, const unsigned char* flags);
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
