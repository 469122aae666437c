// The fifteen filter types: data constructors with their settings, filter constructors, the
// factories by type number.
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypesGUI.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "APPEARANCE/ColorCurve.h"
#include "POVRAY/PovObjectSticks.h"
#include "SCENE/SceneObjTexture.h"
#include <wx/intl.h>

namespace {
const wxString kXYZ[3] = {"x", "y", "z"};

// Gives a new filter its name pattern in the language set at the moment it is made. The word of
// type 9, "BG", is used as it is, without translation.
wxString Pattern(int type)
{
    const wxString word = FilterTypeWord(type);
    return FilterCtrl_cls::NamePattern(type == 9 ? word : wxGetTranslation(word));
}
}  // namespace

// The position in the table is the type number, which Pattern, the Construct calls and both
// factories below use too, so a new type goes at the end and into all of them. The words are
// returned untranslated; a number outside 0 to 14 gives an empty string instead of reading past
// the table.
const char* FilterTypeWord(int type)
{
    static const char* const words[15] = {"Boolean", "DataBox", "Object", "Grid", "Text", "Fog", "Filtering",
                                          "CopyBox", "Stick", "BG", "Periodic", "Box Culling", "Analytics",
                                          "Locus", "Info"};
    return type >= 0 && type < 15 ? words[type] : "";
}

// Sets up like the other data classes here: a default name, then settings that are each joined to
// a key and a default given as text. The members must stay in place as long as confList is used,
// since it is given their addresses.
FilterBooleanData_cls::FilterBooleanData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(0);
    confList.Add(&mCOperatorType, "OperatorType=", "0");
    confList.Add(&mCRegionType, "RegionType=", "0");
    confList.Add(&mCBorderFactor, "BorderFactor=", "0.01");
    confList.Add(&mCWedgeR, "WedgeR=", "0 1");
    confList.Add(&mCWedgeTheta, "WedgeTheta=", "-90 90");
    confList.Add(&mCWedgePhi, "WedgePhi=", "0 360");
    // A new region is the unit shape at the origin.
    SetInitValueScale(1, 1, 1);
}

// Makes the data and the panel object for type 0 and passes both to Construct with the filter's
// number. That number must be the one for which NewFilterOfType makes this class.
FilterBoolean_cls::FilterBoolean_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(0, new FilterBooleanData_cls, new FilterBooleanGUI_cls(this), pane);
}

FilterDataBoxData_cls::FilterDataBoxData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(1);
    confList.Add(&mCDataBoxInfluence, "DataBoxInfluence=", "1");
    confList.Add(&mCRotateOrder, "RotateOrder=", "0");
    // The anchor is a parameter group of its own, with the ids x, y and z, beside the pose groups
    // of the base class; AddExtraGroup makes it known to that class.
    mpCAnchor = new ParamGroup_cls("Filter Anchor", 3, kXYZ, 0x806, true);
    AddExtraGroup(mpCAnchor);
}

FilterDataBox_cls::FilterDataBox_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(1, new FilterDataBoxData_cls, new FilterDataBoxGUI_cls(this), pane);
}

FilterObjectData_cls::FilterObjectData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(2);
    confList.Add(&mCObjectType, "ObjectType=", "0");
    confList.Add(&mCMaterialType, "MaterialType=", "0");
    confList.Add(&mCImportPath, "ImportPath=", "NONE");
    confList.Add(&mCDrawLater, "DrawLater=", "0");
    confList.Add(&mCCullFace, "CullFace=", "1");
    confList.Add(&mCWorldCoord, "WorldCoord=", "1");
    confList.Add(&mCDataBoxCoord, "DataBoxCoord=", "1");
    confList.Add(&mCMultipleMesh, "MultipleMesh=", "0");
    confList.Add(&mCMeshGrid, "MeshGrid=", "0");
    confList.Add(&mCSubIndexExpression, "SubIndexExpression=", "return 0");
    confList.Add(&mCArrayVector0, "ArrayVector0=", "1 0 0");
    confList.Add(&mCArrayVector1, "ArrayVector1=", "0 1 0");
    confList.Add(&mCArrayVector2, "ArrayVector2=", "0 0 1");
    // The texture's settings go into the same confList as the filter's own, so serialising the
    // list covers them as well.
    mCTexture.AppendDefaultItems(confList, 1, "");
    mvpCColorCurve.push_back(new ColorCurve_cls("Ambient", "Ambient", "0.2 0.2 0.2 1", 0, nullptr));
    mvpCColorCurve.push_back(new ColorCurve_cls("Diffuse", "Diffuse", "0.7 0.7 0.7 1", 0, nullptr));
    mvpCColorCurve.push_back(new ColorCurve_cls("Specular", "Specular", "0.7 0.7 0.7 1", 0, nullptr));
    // Each slot of a multiple object has its own pose: the groups' expressions see the slot.
    for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
        if (g)
            g->mstrIndexText = "Multiobject index";
}

FilterGridData_cls::FilterGridData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(3);
    confList.Add(&mCGridType, "GridType=", "0");
    confList.Add(&mCGridMin, "GridMin=", "-1");
    confList.Add(&mCGridMax, "GridMax=", "+1");
    confList.Add(&mCGridLineNum, "GridLineNum=", "20");
    confList.Add(&mCGridCoord, "GridCoord=", "1");
    confList.Add(&mCGridAxis, "GridAxis=", "0");
    confList.Add(&mCGridUseString, "GridUseString=", "0");
    confList.Add(&mCGridString, "GridString=", "0");
    confList.Add(&mCGridAxisXMin, "GridAxisXMin=", "-X");
    confList.Add(&mCGridAxisXMax, "GridAxisXMax=", "+X");
    confList.Add(&mCGridAxisYMin, "GridAxisYMin=", "-Y");
    confList.Add(&mCGridAxisYMax, "GridAxisYMax=", "+Y");
    confList.Add(&mCGridAxisZMin, "GridAxisZMin=", "-Z");
    confList.Add(&mCGridAxisZMax, "GridAxisZMax=", "+Z");
    // This has to come before the two assignments below: it registers the texture's settings with
    // their general defaults, which would otherwise replace the grid's own values.
    mCTexture.AppendDefaultItems(confList, 2, "");
    // Grids draw thicker lines than other objects and cast no shadow unless asked to.
    mCTexture.mCWidthLine.mValue = 4;
    mCTexture.mCCastShadow.mValue = 0;
    mvpCColorCurve.push_back(new ColorCurve_cls("Color", "Color", "0.5 0.5 0.5 1", 0, nullptr));
}

// With these defaults the panel shows the typed text and hides the list row, because the import is
// off, and hides the rotation row, because the text faces the camera.
FilterTextData_cls::FilterTextData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(4);
    confList.Add(&mCTextAdjustType, "TextAdjustType=", "0");
    confList.Add(&mCTextText, "TextText=", "Text");
    confList.Add(&mCTextFontDesc, "TextFontDesc=", kDefaultFont);
    confList.Add(&mCTextFaceCamera, "TextFaceCamera=", "1");
    confList.Add(&mCTextCastShadow, "TextCastShadow=", "0");
    confList.Add(&mCTextImportList, "TextImportList=", "0");
    // OpenEditor2 and HideAndShow compare with this very "NONE", in capitals, to tell that no list
    // file is set.
    confList.Add(&mCTextImportLath, "TextImportLath=", "NONE");
    confList.Add(&mCPaintBG, "PaintBG=", "0");
    confList.Add(&mCPaintRim, "PaintRim=", "0");
    confList.Add(&mCPaintScaleX, "PaintScaleX=", "1");
    confList.Add(&mCPaintScaleY, "PaintScaleY=", "1");
    confList.Add(&mCPaintOffsetY, "PaintOffsetY=", "0");
    mCTexture.AppendDefaultItems(confList, 1, "");
    // SetMNumPanel reaches these three by position, 0 to 2, so their order has to stay and none
    // may be missing.
    mvpCColorCurve.push_back(new ColorCurve_cls("Color", "Color", "0.8 0.8 0.8 1", 0, nullptr));
    mvpCColorCurve.push_back(new ColorCurve_cls("ColorBG", "ColorBG", "0.2 0.2 0.8 1", 0, nullptr));
    mvpCColorCurve.push_back(new ColorCurve_cls("ColorRim", "ColorRim", "1.0 1.0 1.0 1", 0, nullptr));
}

// A pointer to a literal is set before any constructor runs, so it is ready for FilterTextData_cls
// although it stands below it. SelectFont falls back to the same font and size.
const char* const FilterTextData_cls::kDefaultFont = "DejaVu Sans 24";

FilterFogData_cls::FilterFogData_cls() : FilterData_cls(false, true)
{
    mCFilterName.mStr = Pattern(5);
    confList.Add(&mCFogType, "FogType=", "0");
    confList.Add(&mCFogStart, "FogStart=", "0");
    confList.Add(&mCFogEffectBG, "FogEffectBG=", "1");
    confList.Add(&mCFogEnd, "FogEnd=", "1");
    mvpCColorCurve.push_back(new ColorCurve_cls("FogColor", "FogColor", "0.5 0.5 0.5 1", 0, nullptr));
    static const wxString kFogIds[2] = {"deinsity", "alpha"};
    mpCParameter = new ParamGroup_cls("Filter Parameter", 2, kFogIds, 0x806, false);
    const double first[2] = {0.0, 1.0};
    // The first keys are part of the new object, not an edit to undo.
    const bool undo = Parameters_cls::msbUndoCommandMake;
    // SetKeyFrame would otherwise put its change on the undo list. The former value is put back
    // afterwards, not plain true, so a caller that has already switched the commands off keeps
    // them off.
    Parameters_cls::msbUndoCommandMake = false;
    mpCParameter->SetKeyFrame(first, true, -1, -1);
    Parameters_cls::msbUndoCommandMake = undo;
    AddExtraGroup(mpCParameter);
}

FilterFog_cls::FilterFog_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(5, new FilterFogData_cls, new FilterFogGUI_cls(this), pane);
}

FilterFilteringData_cls::FilterFilteringData_cls() : FilterData_cls(false, true)
{
    mCFilterName.mStr = Pattern(6);
    confList.Add(&mCFilteringType, "FilteringType=", "0");
    confList.Add(&mCIndexType, "IndexType=", "0");
    confList.Add(&mCFilteringString, "FilteringString=", "0");
}

FilterFiltering_cls::FilterFiltering_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(6, new FilterFilteringData_cls, new FilterFilteringGUI_cls(this), pane);
}

FilterStickData_cls::FilterStickData_cls() : FilterData_cls(false, true)
{
    mCFilterName.mStr = Pattern(8);
    confList.Add(&mCStickType, "StickType=", "0");
    confList.Add(&mCStickRadius, "StickRadius=", "0.5");
    confList.Add(&mCStickWidth, "StickWidth=", "10");
    confList.Add(&mCCalcType, "CalcType=", "0");
    confList.Add(&mCStickPath, "StickPath=", "NONE");
    confList.Add(&mCCritType, "CritType=", "0");
    confList.Add(&mCCritA, "CritA=", "1");
    confList.Add(&mCCritB, "CritB=", "2");
    confList.Add(&mCSpecType, "SpecType=", "0");
    confList.Add(&mCSpecA, "SpecA=", "0");
    confList.Add(&mCSpecB, "SpecB=", "1");
    // The texture has to exist before its settings are registered, and must not be replaced later,
    // as confList would be left with addresses inside the old object. The unique_ptr frees it
    // together with this data.
    mpCTexture = std::make_unique<SceneObjTexture_cls>();
    mpCTexture->AppendDefaultItems(confList, 3, wxString());
    mpCSticks = std::make_unique<PovObjectSticks_cls>();
    // The first name is the same in every language; only the second, translated by _(), changes.
    mvpCColorCurve.push_back(new ColorCurve_cls("Ambient", _("Ambient"), "0.2 0.16 0.04 1", 0, nullptr));
    mvpCColorCurve.push_back(new ColorCurve_cls("Diffuse", _("Diffuse"), "0.7 0.7 0.7 1", 0, nullptr));
    mvpCColorCurve.push_back(new ColorCurve_cls("Specular", _("Specular"), "0.7 0.7 0.7 1", 0, nullptr));
}

FilterStick_cls::FilterStick_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(8, new FilterStickData_cls, new FilterStickGUI_cls(this), pane);
}

FilterBGData_cls::FilterBGData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(9);
    confList.Add(&mCBGType, "BGType=", "0");
    confList.Add(&mCStarType, "StarType=", "0");
    confList.Add(&mCBGStarNumber, "BGStarNumber=", "4000");
    confList.Add(&mCBGStarField, "BGStarField=", "NONE");
    confList.Add(&mCBGScale, "BGScale=", "1000");
    confList.Add(&mCStarScale, "StarScale=", "3");
    confList.Add(&mCBGBrightness, "BGBrightness=", "1");
    confList.Add(&mCBGMappingType, "BGMappingType=", "0");
    confList.Add(&mCBGTectureA, "BGTectureA=", "NONE");
    confList.Add(&mCBGTectureB, "BGTectureB=", "NONE");
    confList.Add(&mCBGColorMap, "BGColorMap=", "1");
    mvpCColorCurve.push_back(new ColorCurve_cls("BGColor", "BGColor", "0.1 0.3 0.5 1", 0, nullptr));
    // A new background surrounds the scene at its own scale ("BGScale="), unscaled.
    SetInitValueScale(1, 1, 1);
    // It stays where it is placed until its placement is switched to follow time, so its
    // POV-Ray text goes once per export into an include file of its own.
    for (ParamGroup_cls* g : {translateGroup, rotationGroup, scaleGroup})
        if (g)
            for (Parameters_cls& p : g->mvCParam)
                p.mCTimeDepend.mValue = false;
}

FilterBG_cls::FilterBG_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(9, new FilterBGData_cls, new FilterBGGUI_cls(this), pane);
}

// Adds no settings to confList, so a filter of this type is described by what the base class
// provides, such as its pose groups.
FilterPeriodicData_cls::FilterPeriodicData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(10);
}

FilterPeriodic_cls::FilterPeriodic_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(10, new FilterPeriodicData_cls, new FilterPeriodicGUI_cls(this), pane);
}

FilterBoxCullingData_cls::FilterBoxCullingData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(11);
    confList.Add(&mCBoxNum, "BoxNum=", "4 4 4");
    confList.Add(&mCMargin, "Margin=", "0.05");
}

FilterAnalyticsData_cls::FilterAnalyticsData_cls() : FilterData_cls(false, true)
{
    mCFilterName.mStr = Pattern(12);
    confList.Add(&mCAnalyticsType, "AnalyticsType=", "1");
    // A Lua script that returns the mean position: it sums the positions of the indices 0 to
    // PNum-1 and divides by PNum. Two positions (0,0,0) and (2,4,6) add up to 2, 4, 6 and give 1,
    // 2, 3. The upper limit of a Lua loop is inclusive, hence PNum-1.
    confList.Add(&mCExpression, "Expression=", "x,y,z = 0, 0, 0\nfor i=0, PNum-1 do\n\tlx,ly,lz = C.GetDataPosition(i)\n\tx = x + lx\n\ty = y + ly\n\tz = z + lz\nend\nx,y,z = x/PNum, y/PNum, z/PNum\nreturn x,y,z");
}

FilterLocusData_cls::FilterLocusData_cls() : FilterData_cls(true, true)
{
    mCFilterName.mStr = Pattern(13);
    confList.Add(&mCLocusSearchIDNearBy, "LocusSearchIDNearBy=", "1");
    confList.Add(&mCLocusCheckBoundary, "LocusCheckBoundary=", "0");
    confList.Add(&mCLocusAutoRelease, "LocusAutoRelease=", "0");
    confList.Add(&mCWorldCoord, "WorldCoord=", "1");
    confList.Add(&mCDataBoxCoord, "DataBoxCoord=", "1");
    confList.Add(&mCLocusLength, "LocusLength=", "8");
    confList.Add(&mCLocusListType, "LocusListType=", "0");
    confList.Add(&mCLocusRegionIndex, "LocusRegionIndex=", "0");
    confList.Add(&mCLocusBlendType, "LocusBlendType=", "0");
    confList.Add(&mCLocusUseExpression, "LocusUseExpression=", "0");
    confList.Add(&mCLocusString, "LocusString=", "0");
    // The default hands back flag as it was given, so the script decides nothing by itself until
    // it is edited.
    confList.Add(&mCLocusExpression, "LocusExpression=", "return flag");
    // The trail's material; a trail casts no shadow and is 8 pixels wide unless set otherwise.
    mCMaterial.AppendDefaultItems(confList, 2, "");
    mCMaterial.mCCastShadow.mValue = 0;
    mCMaterial.mCWidthLine.mValue = 8;
    mvpCColorCurve.push_back(new ColorCurve_cls("Color", "Color", "0.8 0.8 0.8 1", 0, nullptr));
}

// The base class can't know mCMaterial, which belongs to this class, so its curves are copied here
// after the common part.
void FilterLocusData_cls::CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate,
                                              ParamGroup_cls* rotation, ParamGroup_cls* scale, ParamGroup_cls* extra)
{
    FilterData_cls::CopyFilterDataFromP(source, translate, rotation, scale, extra);
    // A null source or one of another type makes the cast give null; then only the base class's
    // copy has been done. Copying from itself stops here as well.
    auto* other = dynamic_cast<FilterLocusData_cls*>(source);
    if (!other || other == this)
        return;
    // Colours are copied into the curves already here, and the pointers stay with their owners.
    // The shorter list ends the loop: with 3 curves here and 2 in the source, the third keeps its
    // own colour. The custom curves below are treated alike.
    for (size_t i = 0; i < mCMaterial.mvpCMediaCurves.size() && i < other->mCMaterial.mvpCMediaCurves.size(); ++i)
        mCMaterial.mvpCMediaCurves[i]->CopyColorFromP(other->mCMaterial.mvpCMediaCurves[i].get(), false);
    for (size_t i = 0; i < mCMaterial.mvpCCustomCurves.size() && i < other->mCMaterial.mvpCCustomCurves.size(); ++i)
        mCMaterial.mvpCCustomCurves[i]->CopyColorFromP(other->mCMaterial.mvpCCustomCurves[i].get(), false);
}

FilterInfoData_cls::FilterInfoData_cls() : FilterData_cls(false, true)
{
    mCFilterName.mStr = Pattern(14);
    confList.Add(&mCIndexType, "IndexType=", "0");
    confList.Add(&mCInfoString, "InfoString=", "0");
}

FilterInfo_cls::FilterInfo_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(14, new FilterInfoData_cls, new FilterInfoGUI_cls(this), pane);
}

// Makes the data alone, with no filter, controller or panel. The object is made with new and
// passes to the caller; an unknown number gives null, which the caller has to test for.
FilterData_cls* NewFilterDataOfType(int type)
{
    switch (type) {
    case 0: return new FilterBooleanData_cls;
    case 1: return new FilterDataBoxData_cls;
    case 2: return new FilterObjectData_cls;
    case 3: return new FilterGridData_cls;
    case 4: return new FilterTextData_cls;
    case 5: return new FilterFogData_cls;
    case 6: return new FilterFilteringData_cls;
    case 7: return new FilterCopyData_cls;
    case 8: return new FilterStickData_cls;
    case 9: return new FilterBGData_cls;
    case 10: return new FilterPeriodicData_cls;
    case 11: return new FilterBoxCullingData_cls;
    case 12: return new FilterAnalyticsData_cls;
    case 13: return new FilterLocusData_cls;
    case 14: return new FilterInfoData_cls;
    default: return nullptr;
    }
}

// Makes a whole filter; the constructors in this file create the matching data and panel object
// themselves, so NewFilterDataOfType isn't needed first. The case numbers must stay in step with
// that function, or a filter and data made separately for the same number would no longer match.
// An unknown number gives null here too.
FilterBase_cls* NewFilterOfType(int type, FilterCtrl_cls* parent, wxWindow* pane)
{
    switch (type) {
    case 0: return new FilterBoolean_cls(parent, pane);
    case 1: return new FilterDataBox_cls(parent, pane);
    case 2: return new FilterObject_cls(parent, pane);
    case 3: return new FilterGrid_cls(parent, pane);
    case 4: return new FilterText_cls(parent, pane);
    case 5: return new FilterFog_cls(parent, pane);
    case 6: return new FilterFiltering_cls(parent, pane);
    case 7: return new FilterCopy_cls(parent, pane);
    case 8: return new FilterStick_cls(parent, pane);
    case 9: return new FilterBG_cls(parent, pane);
    case 10: return new FilterPeriodic_cls(parent, pane);
    case 11: return new FilterBoxCulling_cls(parent, pane);
    case 12: return new FilterAnalytics_cls(parent, pane);
    case 13: return new FilterLocus_cls(parent, pane);
    case 14: return new FilterInfo_cls(parent, pane);
    default: return nullptr;
    }
}


FilterCopy_cls::FilterCopy_cls(FilterCtrl_cls* parent, wxWindow* pane) : FilterBase_cls(parent)
{
    Construct(7, new FilterCopyData_cls, new FilterCopyGUI_cls(this), pane);
}

FilterCopyData_cls::FilterCopyData_cls() : FilterData_cls(false, true)
{
    mCFilterName.mStr = Pattern(7);
    // The index goes into the keys, so the loop adds CopyArrayMin0=, CopyArrayMax0=,
    // CopyArrayMin1= and so on up to CopyArrayMax2=: six settings, each pair starting as 0 and 1.
    for (int k = 0; k < 3; ++k) {
        confList.Add(&mCArrayMin[k], wxString::Format("CopyArrayMin%d=", k), "0");
        confList.Add(&mCArrayMax[k], wxString::Format("CopyArrayMax%d=", k), "1");
    }
    confList.Add(&mCUseBoxCulling, "UseBoxCulling=", "0");
    confList.Add(&mCUseExpression, "UseExpression=", "0");
    // The default script returns five values, nx, ny and nz unchanged and then true twice, which
    // shows the order of results to anyone who edits it.
    confList.Add(&mCExpression, "Expression=", "return nx,ny,nz,true,true");
}

// The validity goes in front because it isn't one of the settings: a valid filter gives "F1|" and
// then the settings of confList, an invalid one "F0|" and the same. A change of either therefore
// changes the text, while a setting left out of confList would go unnoticed.
wxString FilterFiltering_cls::GetStrFilterStatus()
{
    const FilterFilteringData_cls* d = GetPCData();
    return wxString::Format("F%d|", d->IsValid() ? 1 : 0) + d->confList.SerializeAll();
}
