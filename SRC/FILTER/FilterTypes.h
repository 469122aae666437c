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
#include "PARAM/Parameters.h"
#include <wx/image.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class FilterCtrl_cls;
class wxWindow;
class GLDrawData_cls;
class PovRayCtrl_cls;
class TagObject_cls;
class GLTexture_cls;
class PovObjectGrid_cls;
class LuaLocusExpression_cls;
class FilterText_cls;
class Sphere_cls;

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
    // Everything one pass of the region test needs, read once at a time so that slices of the
    // draw order can be folded on any thread without touching the filter again.
    struct Pass {
        unsigned region = 0;
        int op = 0;
        float border = 0.0f;
        float matrix[16];
        bool rotate = false;
        float r0 = 0, r1 = 1, t0 = -90, t1 = 90, p0 = 0, p1 = 360;
    };
    // Fills the pass at t; false when the filter is off or its region has no test.
    bool PreparePass(Pass& pass, double t);
    // Folds the region into factors[0 .. count-1] for the entries order[0 .. count-1].
    static void RunPass(const Pass& pass, const ArrayAndIndex_cls* order, const float (*positions)[3], int count,
                        float* factors);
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
    // Material and texture (keys unprefixed after the ones above) and the three colour curves
    // Ambient, Diffuse, Specular in the curve list.
    SceneObjTexture_cls mCTexture;

    void CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate, ParamGroup_cls* rotation,
                             ParamGroup_cls* scale, ParamGroup_cls* extra = nullptr) override;
    // The texture matrix while a list is compiled ("TextureMatrix=" on): scale and translate.
    void SetTextureMatrix(bool begin);
    // The affine map as a POV-Ray matrix line.
    wxString GetStrPovMatrix() const;

private:
    int miSavedMatrixMode = 0;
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
    // Line width, fog, line alpha and shadow of the grid (its items follow the ones above).
    SceneObjTexture_cls mCTexture;
};

// One range of a grid: lines from ini to fin every inc.
struct LoopItem {
    LoopItem(float i, float f, float s) : ini(i), fin(f), inc(s) {}
    float ini, fin, inc;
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
    // Background image (slot 0) and fog of the text (its items follow the ones above).
    SceneObjTexture_cls mCTexture;
    // The font every new text starts with: one that Resource/FontList.txt ships.
    static const char* const kDefaultFont;
};

// One piece of a text: its lines, placement and the size of its texture.
struct TextItem {
    explicit TextItem(const wxString& t) : text(t) {}
    wxString text;
    float offset[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    int texWidth = 0, texHeight = 0;
    // The font's descent over the height of one line: where the baseline sits in a line.
    float descentRatio = 0;
};

class FilterText_cls : public FilterBase_cls {
public:
    // Without a pane the filter has no panel (the grid's label holder).
    FilterText_cls(FilterCtrl_cls* parent, wxWindow* pane);
    ~FilterText_cls() override;
    FilterTextData_cls* GetPCData() override { return static_cast<FilterTextData_cls*>(mpCData); }
    // Draws all pieces of the text (FilterText.cpp); nothing for a CopyBox copy.
    void GLDrawRealText(bool isCopy, PositionAndDirection_cls camera);
    // The text as POV-Ray objects at normalised time t; copy is set for CopyBox copies.
    void GetStrPovRealText(wxString& out, double t, bool copy, PositionAndDirection_cls camera);

    // Text source: appends its pieces to the list.
    void ReadString(const wxString& source);
    // The list file's text through ReadString; a missing file gives nothing.
    void ReadList();
    // Pieces, their sizes and (with textures) their GL textures from the settings.
    void MakeTextTexture(bool textures = true);
    // MakeTextTexture when the settings differ from the last build (or textures are wanted and
    // the last build made none).
    void CheckAndPrepare(bool textures = true);
    bool IsBuildCurrent(bool textures) const;
    // Multiplies the GL matrix by the placement of piece i; returns its aspect ratio.
    float SetMatrix(int i);
    void SetBGTexture(int frame);
    // The gizmo outlines.
    void GLDraw();
    // The object's orientation turned to face the camera.
    static void FaceCamera(PositionAndDirection_cls& object, const PositionAndDirection_cls& camera);

    void GetStrPovColorTexture(wxString& out, int k);
    void MakeTextureMacro(wxString& out, const float* rgb);
    void GetStrPovRealObjectTexDeclare(wxString& out, const wxString& name, const float* rgb, int mapType,
                                       const wxString& finish, const wxString& transform);
    // The TrueType file of the text's font from the font list, as the scene names it; empty when
    // the list gives no file that exists (reported once per font).
    wxString GetPovFontFile();

    // Panel actions (FilterTextGUI.cpp).
    void OpenEditor();
    void OpenEditor2();
    void SelectFont();

    std::vector<TextItem> mvCItems;
    std::vector<std::unique_ptr<GLTexture_cls>> mvpCTextures;
    std::unique_ptr<GLTexture_cls> mpCBGTexture;
    std::unique_ptr<GLTexture_cls> mpCWhite;  // plain rectangles under the alpha-clip program
    void BindWhite();
    bool builtListMode = false;
    wxString builtText, builtFont, builtListPath;
    bool mbBuildRecorded = false;  // the record above is of a finished build
    bool mbTexturesMade = false;   // ... which made GL textures
    PositionAndDirection_cls cameraPose;
    // Texture builds so far: the text is rendered only when text, font or list change.
    int mnTextureBuilds = 0;
    wxString mstrReportedFont;  // a font without a file is reported once
};

class FilterGrid_cls : public FilterBase_cls {
public:
    FilterGrid_cls(FilterCtrl_cls* parent, wxWindow* pane);
    ~FilterGrid_cls() override;
    FilterGridData_cls* GetPCData() override { return static_cast<FilterGridData_cls*>(mpCData); }
    // The grid at normalised time t for a view with the camera pose (FilterGrid.cpp); the tag list
    // passed in is not touched.
    void GLDrawRealGrid(double t, PositionAndDirection_cls camera, std::vector<TagObject_cls>* tags);
    // The grid as POV-Ray objects, each line prefixed by the indent; copy is set for CopyBox copies.
    void GetStrPovRealGrid(wxString& out, double t, bool copy, const wxString& indent, PositionAndDirection_cls camera);
    // The ranges of this draw or write, from min/max/number or from the grid text.
    void RegisterLoop();
    // Lines of a range in one direction: trunc((fin - ini) / inc), held between 1 and kMaxDivisions.
    static int GetDivisions(const LoopItem& item);
    // Parses grid text ("a", "a-b", "a-step-b" blocks joined by commas) into ranges.
    static void ParseGridText(const wxString& text, std::vector<LoopItem>& out);
    // More divisions than this per range are drawn and written as this many.
    static constexpr int kMaxDivisions = 10000;
    // The POV-Ray settings the tubes use ("PovLineWidthBase=", "PovLineUnicolor=") and the shared
    // sphere glyph; linked by Main_cls::LinkStatics (the sphere once the registry has made it,
    // which drops it again with its shapes), defaults (0.001, off, no sphere) without it.
    static const float* mspLineWidthBase;
    static const bool* mspLineUnicolor;
    static Sphere_cls* mspCSphere;

    std::vector<LoopItem> mvCLoop;
    wxString mstrLastGridText;
    bool mbLoopFromText = false;
    std::unique_ptr<FilterText_cls> mpCLabel;  // the coordinate tags and axis labels
    std::unique_ptr<PovObjectGrid_cls> mpCPovGrid;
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
    std::shared_ptr<const FilterRangeList_cls> MakeFilterList();
    // The check with a list and the two choices ("FilteringType=", and "IndexType=" as byId) taken
    // earlier, for slices of the draw order on any thread: reads nothing of the filter.
    static void ApplyList(const FilterRangeList_cls& list, unsigned type, bool byId, const ArrayAndIndex_cls* order,
                          const int32_t* ids, int particles, int count, float* factors);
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
    ParamGroupStatus_cls mCClrStatus;  // change counters of the "BGColor" curve's keys
    ColorCurve_cls* GetBGColorCurve() const { return mvpCColorCurve.empty() ? nullptr : mvpCColorCurve[0]; }
};

class GLTexture_cls;

class FilterBG_cls : public FilterBase_cls {
public:
    FilterBG_cls(FilterCtrl_cls* parent, wxWindow* pane);
    ~FilterBG_cls() override;
    FilterBGData_cls* GetPCData() override { return static_cast<FilterBGData_cls*>(mpCData); }

    // The background in the view at normalised time t, in the filter's placement (FilterBGGL.cpp);
    // nothing when the filter is off. Needs the view's GL context.
    void GLDraw(double time);
    void GLDrawTextureFishEye();
    void GLDrawTextureSpherical(int mode);
    void GLDrawDome(int lower, float scale);
    void CompileDome();
    void CheckTextureA();
    void CheckTextureB();
    // Copies the content just inside the inscribed circle of a square image with alpha 1.5 pixels
    // outward, so that linear filtering at the dome's rim does not pick up the outside.
    static void ProcessFisheyeRim(wxImage& image);
    void CheckTextureClrCurve();
    bool IsClrStatusChanged();

    // Star field (FilterBGStars.cpp). One star square: centre, size, colour with alpha.
    struct Star {
        float pos[3];
        float size;
        float rgba[4];
    };
    // Rebuilds the star list when its settings changed and replays it by the brightness.
    void GLDrawStarField();
    void CompileStars();
    void LoadAndCompileStarField();
    // Records one square turned to face the centre (inside glBegin(GL_QUADS)).
    static void DrawCenterfacedSquare(float x, float y, float z, float size);
    // The random sky: the same stars for the same number and scales, every time.
    static void MakeRandomStars(int number, float bgScale, float starScale, std::vector<Star>& out);
    // Stars of a star list's lines ("#" comments and empty lines skipped). Lines without five
    // numbers are counted in bad and the first of them noted (1-based); the others give stars.
    static void ParseStarList(const std::vector<wxString>& lines, float bgScale, float starScale,
                              std::vector<Star>& out, int& bad, int& firstBad);
    // Appearance shared by both builders from a brightness B: alpha and size.
    static void StarAppearance(float brightness, float starScale, float& alpha, float& size);
    // The private sequence of the random sky: the C library's rand() sequence for seed 1, kept
    // apart so that nobody else's use of rand() changes the sky and the sky changes nobody's.
    class StarRandom {
    public:
        StarRandom();
        int Next();

    private:
        std::vector<uint32_t> mR;
        size_t mI = 0;
    };
    // How many times the star list has been recorded (a changed setting records it again).
    int GetStarCompileCount() const { return miStarCompileCount; }
    int GetStarCount() const { return miStarCount; }
    int GetStarFileStatus() const { return miStarFileStatus; }

    // The background as POV-Ray text; a constant one goes to a shared include file (FilterBG.cpp).
    void GetStrPovBG(wxString& out, double time, PovRayCtrl_cls* pov);
    void GetStrPovBGMain(wxString& out, double time);
    void GetStrPovSkySphere(wxString& out, double time);
    void GetStrPovStars(wxString& out);
    void GetStrPovTextureFishEye(wxString& out, int which);
    void GetStrPovTextureSpherical(wxString& out);
    void GetStrPovMacroForStars(wxString& out);
    void GetStrPovMacroForFishEye(wxString& out);
    wxString GetStrPovImageMap(wxString path, int spherical);
    wxString GetStrPovFinish();
    // The include file's name for a filter name: "Common", the name with every character other
    // than a letter, a digit, "_" or "-" turned into "_", and ".pov"; never leaves the folder.
    static wxString GetPovIncludeName(const wxString& filterName);

    GLTexture_cls* mpCStarTexture = nullptr;
    GLTexture_cls* mpCTextureA = nullptr;
    GLTexture_cls* mpCTextureB = nullptr;
    GLTexture_cls* mpCTextureClrMap = nullptr;
    int miStarList = 0;
    int miLastStarNumber = -1;
    int miLastStarType = -1;
    float mfLastStarScale = -1.0f;
    float mfLastBGScale = -1.0f;
    int miDomeList = 0;
    wxString mStrLastStarFile;
    int miStarFileStatus = -1;
    bool mbLastClrUse = false;
    unsigned muLastColorMap = ~0u;
    float mfLastClr[3] = {-1.0f, -1.0f, -1.0f};
    wxString mStrLastTextureA, mStrLastTextureB;
    bool mbTextureAValid = false, mbTextureBValid = false;

private:
    bool mbStarsBuilt = false;
    int miStarCompileCount = 0;
    int miStarCount = 0;
    wxString mStrStarFileTried;     // the last list file tried (read or failed): not tried again
    wxString mStrStarFileReported;  // the last list file whose problem was shown: shown once
    void RecordStars(const std::vector<Star>& stars);
    void ReportStarFile(const wxString& message, const wxString& name);
    // The point-sprite program of the stars (0 not tried, -1 not available: squares instead).
    bool MakeStarProgram();
    int miStarProgram = 0;
    bool mbStarPoints = false;
    void LoadStarListFile();
};

class FilterPeriodicData_cls : public FilterData_cls {
public:
    FilterPeriodicData_cls();
};

// The periodic box's edges through a filter's placement, while its group is shown: the gizmo of
// the Periodic and the BoxCulling filters (FilterPeriodic.cpp).
void GLDrawPeriodicBoxPlaced(FilterData_cls* placement);

namespace PeriodicFold {
struct Cell_cls;
}

class FilterPeriodic_cls : public FilterBase_cls {
public:
    FilterPeriodic_cls(FilterCtrl_cls* parent, wxWindow* pane);
    // Folds the first count positions into the filter's cell (FilterPeriodic.cpp); returns when done.
    void CheckPeriodic(float (*positions)[3], int count);
    // The cell of the current settings, pose and periodic box, and whether it spans space; false
    // when the filter is off or there is no periodic box.
    bool GetCell(PeriodicFold::Cell_cls& cell, bool& usable);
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
    // The expression runs on the worker pool, one Lua slot per worker (FilterLocusSelect.cpp).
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
    // The ID look-up of the block being traced, kept from slot to slot (no fresh memory per slot).
    std::vector<int32_t> mvIDTable;
    float mColorIndexMin = 0, mColorIndexMax = 1;
    wxString mStrPovName;
    wxString mStrWarning;
    // The selection function's worker slots, made at the first expression.
    std::unique_ptr<LuaLocusExpression_cls> mpCLuaExpression;

private:
    // Particles of a block the list can name (its count, 0 without positions).
    static int BlockCount(const PDataBlock_cls* block);
    // The region test of n particles into flags, on the worker pool.
    void CheckRegion(PDataBlock_cls* block, int n, const float* matrix, unsigned char* flags);
    // The trail geometry shared by drawing and the declaration: x, the colour range and the first
    // segment, for the current snapshot k (see GLDrawRealObject).
    struct Geometry {
        float x = 0;
        int start = 1;
        bool interpolateTail = false;
    };
    Geometry CalcGeometry(int index, float offset);
    // One piece of the trail ending at snapshot index: the tail's segment cut at the geometry's
    // x, a whole segment between two neighbouring snapshots, or the head from the current
    // snapshot to the drawn time. from and to are its colour parameters (see ColorAt); next is
    // null for the head.
    struct TrailPiece {
        enum Kind { Tail, Segment, Head } kind;
        LocusSnap_cls* snap;
        LocusSnap_cls* next;
        float from, to;
    };
    // The trail's pieces, oldest first, as the view draws them and the render declares them:
    // only pairs of snapshots that both hold data, whole segments checked against the periodic
    // box first when the filter asks for it, and the head only with an offset.
    void WalkTrail(int index, float offset, const Geometry& g, const std::function<void(const TrailPiece&)>& piece);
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
