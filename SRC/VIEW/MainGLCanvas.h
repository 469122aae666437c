// One 3D view: an OpenGL canvas (view 0 makes the GL context, the others share it) with its
// camera poses, projection, settings blocks "Panel<n>Camera" and "Panel<n>Canvas", redraw
// requests, mouse navigation and its GL set-up; plus the settings and lock flags shared by all
// views. Owned by its view panel (GLCanvasCtrl_cls); the main window schedules the repaints.
#pragma once
#include <wx/stopwatch.h>
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "VIEW/GLCameraProperty.h"
#include "VIEW/GLPerspective.h"
#include "VIEW/HitTest.h"
#include "VIEW/Distortion.h"
#include "VIEW/DrawInfo.h"
#include "VIEW/TagObject.h"
#include "VIEW/MouseCtrl.h"
#include "VIEW/MoveItem.h"
#include "VIEW/Navigators.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/TextureBase.h"
#include <atomic>
#include <istream>
#include <functional>
#include <memory>
#include <vector>
#include <wx/glcanvas.h>
#include <wx/string.h>
#include "BASE/MenuCommandId.h"

class Overlay_cls;
class FilterBase_cls;
class GLInfo_cls;
class TimeCtrl_cls;
class PDataSequence_cls;
class GLCanvasCtrl_cls;
class FBO_cls;
class ImgSequence_cls;
class GLTexture_cls;
class DrawTimeIndex_cls;
class DrawClrLegend_cls;
class Exposure_cls;
class GLGuides_cls;
class ColorCurve_cls;
class DataExporter_cls;
class Information_cls;
class SceneObj_cls;
class CameraPath_cls;
class AnchorPath_cls;

// A paint is refused while any lock is set.
extern std::atomic<bool> GbGLLockProjectLoading;
extern bool GbGLLockPlayWait;
// Set while the GUI thread waits for a reader; defined with the particle snapshots.
extern std::atomic<bool> GbGLLockForLoadingData;
extern bool GbGLLockModalDialog;
extern bool GbGLLockDrawing;
extern int GRefreshQueueCounter;
extern bool GbRefreshEX;
extern class MainGLCanvas_cls* GpCurrentGLPanel;
// Scene pass being drawn: 0 normal, 1 shadow volumes into the stencil, 2 inside the shadow.
extern int GDrawingStage;

class MainGLCanvas_cls : public wxGLCanvas {
public:
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied by UnlinkStatics.
    // The main window's GL record (filled at the first GL set-up) and the scene clock (frame and
    // throttle of requests).
    static GLInfo_cls* mspCGLInfoLink;
    static TimeCtrl_cls* mspCTimeCtrlLink;
    // The main object's exposure pass and particle information.
    static Exposure_cls* mspCExposureLink;
    static Information_cls* mspCInformationLink;
    // The main object's camera and anchor, whose keyed translate and rotation the views follow in
    // camera-path mode and key from the view.
    static CameraPath_cls* mspCCameraPathLink;
    static AnchorPath_cls* mspCAnchorPathLink;
    // Takes the drawing loops' abort warnings ("Forced Abort. ", "Auto Aborted. "), emptying them.
    static wxString (*msfnTakeDrawWarning)();
    // The main object's POV-Ray animation export, asked for by view 0's paint.
    static std::function<void()> msfnExportPovAnim;
    // The camera of an ensemble pass after the first, turned about the focal point for the
    // focal-blur settings (unset, every pass uses the frame's camera).
    static std::function<PositionAndDirection_cls(const PositionAndDirection_cls&, int pass)> msfnEnsemblePose;
    // Makes a popup entry through the main window's shortcut table (label, tab, key); unset, the
    // entry gets its plain label.
    static std::function<void(wxMenu* menu, int menuId)> msfnShortcutMenuItem;
    // The main object's selection of a picked scene object (pick names 0 ... 19).
    static void (*msfnSelectObject)(int pickName);
    // The scene objects' names and their current and next-step poses, camera path and anchor path
    // first (the main object's lists).
    static std::function<void(std::vector<wxString>& names, std::vector<PositionAndDirection_cls*>& current,
                              std::vector<PositionAndDirection_cls*>& next)>
        msfnSceneObjectLinks;

    // --- shared by all views
    static ConfItemList_cls msCConfList;  // FBOBufferSize=, FBOBufferFishEye=, LineWidth=, GLRenderType=
    static const int msAFBOSize[7];
    static ConfItemUINT_cls msCFBOSizeIndex;
    static ConfItemUINT_cls msCFBOSizeFishEye;
    static ConfItemFLOAT_cls msCLineWidth;
    static ConfItemUINT_cls msCRenderType;
    static Position_cls msCAnchorPos, msCAnchorPosOrtho;
    static bool msbSharedGLInitialized;
    static wxString msStrInitReport;        // problems of the shared GL set-up, shown in the views
    static HitTest_cls msCHittest;
    // "Data Update Order" (PREF_UPDATE_OREDER_TYPE): 0 a paint prepares the drawn snapshot before
    // the camera and the scene objects take this frame's poses (its depth order and the scripts'
    // poses are the last frame's), 1 after them.
    static int msPrefUpdateOrderType;
    // The view that the main window's view commands act on (GpCurrentGLPanel is the view last
    // used with the mouse).
    static MainGLCanvas_cls* mspCActiveCanvas;
    // View 0, the one that draws image sequences (null before the views exist).
    static MainGLCanvas_cls* GetFirstView();
    static MainGLCanvas_cls* mspCFirstView;
    // Set while the view and camera configuration window is shown: a view whose camera moved
    // asks it to refresh (RefreshCamera) after its paint.
    static bool msbCameraConfigShown;
    // Set by the texture window after a file change: the next paint (which loads the file and
    // makes its thumbnail) asks that window to refresh (RefreshTexture).
    static bool msbQueueRefreshTexGUI;
    static Distortion_cls* mspCDistortion;
    // Tiled behind a transparent-background picture (GLRenderType= 1) on the window.
    static GLTexture_cls* mspCCheckerboard;
    static void LoadCheckerboard();
    // The white pixel, the default mask and the drawn fish-eye guide ("FisheyeGrid"), made with
    // the checkerboard once per shared context (MainGLCanvasFBO.cpp).
    static GLTexture_cls* mspCWhite;
    static GLTexture_cls* mspCMask;
    static GLTexture_cls* mspCFisheyeGrid;
    static void LoadScreenTextures();
    // Nine circles and 24 rays every 15 degrees, white on black, drawn on 1024 x 1024.
    static void MakeFisheyeGridTexture();
    // The window behind the composed picture: the OutColor, or the checkerboard for a transparent background.
    void ClearCanvas();

    static void InitializeStaticMembers(Overlay_cls* overlay);
    // --- background colours and fog (MainGLCanvasBackground.cpp)
    static ColorCurve_cls* mspCClrCurveBG;   // "BGColor": clear colour of the scene
    static ColorCurve_cls* mspCClrCurveOut;  // "OutColor": clear colour of composed pictures and the window
    static void CreateBackgroundCurves();
    static void DestructBackgroundCurves();
    // Clear colour of a scene pass: BGColor (alpha 0 for a transparent render, else 1), pulled
    // toward the fog colour by the first valid Fog filter.
    static void SetSceneClearColor(double time);
    // GL fog of the first valid Fog filter at the scene time, or fog off.
    static void SetSceneFog(double time);
    // Clear colour of composed pictures and of the window: OutColor, opaque.
    static void SetOutClearColor();
    // Every valid BG filter of the World controller, in its order, at the normalised time: right
    // after the clear, in the view's model-view matrix, without fog.
    static void DrawBackgroundFilters(double time);
    // --- overlays, guides, exposure and wide-angle output (MainGLCanvasOverlay.cpp)
    static DrawTimeIndex_cls* mspCDrawTimeIndex;  // both built for the application's overlay settings
    static DrawClrLegend_cls* mspCDrawClrLegend;
    static GLGuides_cls* mspCGuides[3];           // manipulator guides: move, scale, rotate
    static void InitializeOverlayStatics(Overlay_cls* overlay);
    static void DestructOverlayStatics();
    void InitializeOverlayGL();
    // Data time of the drawn frame (-9999 when the data gives none).
    static double GetDrawnDataTime();
    // The overlay step: time label, then the colour legends of the active sequence's types.
    static void DrawOverlays(double time, int w, int h);
    static void DrawOverlayLabels(double time, int w, int h);
    // The scene drawing's overlay step: the overlays over the view's direct picture, and what
    // the direct picture cannot show of the exposure settings. Off screen (mbOverlayDeferred)
    // the overlays wait for the composed picture instead.
    bool mbOverlayDeferred = false;
    void DrawOverlayStep();
    // The navigator and its buttons over an off-screen frame composed on the view (the direct
    // picture draws them with its items).
    void DrawNavigatorAndButtons();
    // Runs draw once per back buffer of the window (both of a quad-buffered stereo context).
    void DrawOnEveryBackBuffer(const std::function<void()>& draw);
    static void DestructStaticMembers();
    static wxString SerializeStaticMember();
    static void ReadStrLineStaticMember(std::wistream& stream, const wxString& line);

    // --- one view
    GLCanvasCtrl_cls* mpCParentPanel;
    unsigned muPanelIndex;
    std::unique_ptr<wxGLContext> mpCContext;
    std::vector<MainGLCanvas_cls*> mvpCOtherCanvas;
    int mWidth = 640, mHeight = 480;
    bool mbGLInitialized = false;
    bool mbRefreshRequest = false;
    int miLastDrawnFrame = -1, miLastDrawnStep = -1;
    // Paints that left a picture in the back buffer (the scene, or the warning that replaces
    // it); an export paint draws nothing and is not counted.
    int miPaintCount = 0;
    // The latest redraw stamp (LatestRedrawStamp) when this view's last paint began: the redraw
    // requests it has drawn already.
    long mlPaintedRedrawStamp = 0;
    bool HasDrawnRequest(long stamp) const { return stamp > 0 && stamp <= mlPaintedRedrawStamp; }
    // Paints that drew the scene; the others put the kept picture back (below).
    int miScenePaintCount = 0;
    // A move of the clock alone (a step, a jump) asks for a paint through RequestPositionRepaint;
    // every other request goes through Refresh. A paint asked for by moves alone puts the scene
    // kept from the last paint back, under a new navigator and status line, when nothing it
    // shows depends on the position: the same data drawn the same way, no keyed value changed
    // between the two times, the same camera, and no script run nor frame-numbered file used
    // since that data was built.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void RequestPositionRepaint();
    // Every time-keyed group of the scene gives the same values at both scene times (the main
    // object's groups; unset, nothing is taken as the same).
    static bool (*msfnTimeKeysSame)(double t0, double t1);
    wxString mStrMessage;      // problems of the frame being drawn, shown in it
    wxString mStrLastMessage;  // those of the last frame
    // The problems of the paint that ended an output run, drawn again by the repaint that
    // follows the run's end (which would otherwise wipe them at once).
    wxString mStrHeldMessage;
    // Images that could not be written: drawn by every paint until the user's next action in
    // the view (a click, the wheel, a key) or the next image request.
    wxString mStrFailureMessage;

    GLCameraProperty_cls mCCameraProperty;
    ConfItemList_cls mCConfList;
    ConfItemBOOL_cls mCShowMessage, mCShowItems, mCShowGrid, mCShowData, mCShowNavigator, mCPivotMode;
    ConfItemINT_cls mCDisplayMode, mCGLGeometry, mCGLPathIndex;
    ConfItemUINT_cls mCGridType;
    ConfItemBOOL_cls mCShowOtherCam, mCDrawItemByXOR, mCGridAntialias, mCGridShowTag, mCDistortion, mCFisheyeGrid;

    StructDrawInfo mCDrawInfo, mCDrawInfoPrev;
    GLPerspective_cls mCPerspective, mCPerspectivePart;
    PositionAndDirection_cls mCCamera;      // the drawing pose of this frame
    PositionAndDirection_cls mCFreeCamera;  // source pose of modes 0, 7 and 9
    PositionAndDirection_cls mCPathCamera;  // source pose of mode 8
    PositionAndDirection_cls mCAxisCamera;  // source pose of modes 1 to 6

    TagObjectCtrl_cls mCTagCtrl;  // text tags of the frame being drawn
    TagObjectCtrl_cls mCLastTags;  // the tags of the last pass with their places (for the tests)
    std::unique_ptr<MouseCtrl_cls> mpCMouse, mpCMouseInertia;
    std::unique_ptr<Dolly_cls> mpCDolly;
    std::unique_ptr<MoveItem_cls> mpCMoveItem;
    std::unique_ptr<Navigators_cls> mpCNavigators;
    bool mbRequestRebakeOnly = false;  // picture prepared again without drawing the scene
    bool mbSelectionChanged = false;   // the other views are redrawn after this paint

    MainGLCanvas_cls(wxWindow* parent, GLCanvasCtrl_cls* panel, const wxGLAttributes& attributes, long style, const wxString& name,
                     unsigned panelIndex, int displayMode, const wxGLContext* shared = nullptr);
    ~MainGLCanvas_cls() override;

    wxString Serialize() const;
    bool ReadStrLine(std::wistream& stream, const wxString& line);

    int GetDisplayMode() const { return mCDisplayMode.mValue; }
    void SetDisplayMode(int mode, bool keepGeometry);
    bool IsAlongAxis() const { return GetDisplayMode() >= 1 && GetDisplayMode() <= 6; }
    bool IsOrthographic() const;
    bool IsFishEye() const;
    int GetMultiPanelMode() const;
    PositionAndDirection_cls* GetSourcePose();
    Position_cls* GetPivot() { return IsAlongAxis() ? &msCAnchorPosOrtho : &msCAnchorPos; }
    void SetCameraToDefaultPos();
    void UpdateAnc();
    void UpdateCamera();
    // "Unlink but view remains here": the free camera takes the pose drawn at this frame.
    void KeepDrawnPoseAsFree();
    void ModifyOrthoCamera();
    // Perspective flag and view angle of this frame (perspective views stop at 120 degrees).
    void SetAngleIfLinked();
    CameraStructure_cls GetCCameraStructure(int) const;
    void SetPerspective(const PositionAndDirection_cls& pose);

    // Redraw scheduling.
    void RefreshEX(bool force);
    bool CheckGLRefresh(int frame, int step);
    void RefreshOtherOrthoCanvas();
    // View 0's paint changed its pose: the views that copy it paint again.
    void RefreshCopyViews();

    // GL set-up and painting.
    bool InitializeGLIfNot();
    void GLDrawMain();
    // Every Locus filter takes this frame's step into its trails (before anything is drawn).
    void MakeLocusTrails();
    // The frame's time and the particles of the active sequence (MainGLCanvasScene.cpp).
    int miFrameNow = 0, miStepNow = 0, miRemappedIndex = 0;
    double mdNormalisedTime = 0, mdFraction = 0, mdSceneTime = 0;
    bool mbParticlesReady = false;
    bool mbWaitsForData = false;  // the last paint lacked the frame's particles: still being read
    void SetCurrentTimeParameter();
    // Scene time and the step's time offset from the active sequence's snapshot times.
    void TakeSceneTime();
    // The scene time again once the frame's preparation has read the snapshot's header.
    void RetakeSceneTime();
    // Near and far planes of this frame from the view's depth settings or expression.
    void UpdateDepthRange();
    void GLDrawPrepareParticleSnap();
    // The Analytics filter's one run of this paint, on the drawn snapshot.
    void RunAnalytics();
    void PrepareDrawOrPovOut();
    // The poses scripts of the next frame's preparation read: those of the next step.
    void PublishSubThreadLinks();
    // The camera of the next step: the path's next pose in camera-path mode, else the drawing pose.
    PositionAndDirection_cls GetNextCamera() const;
    // Once per paint: the item manipulator reads the selected object again when the time moved
    // (or a redraw request asked for it by setting the stamp to -1).
    void PrepareBaseObjectSettings();
    // The paint's abort (the abort button, or "Auto Abort" past its limit): asked between the
    // passes; a progress point also shows the progress and looks at the abort button.
    static bool IsDrawingAborted();
    static bool DrawingProgressPoint(int index, int count);
    // The drawing pose and the next step's camera in the data box's coordinates (at this frame's
    // and at the next step's time), and the box's inverse scale for the glyphs.
    void MakeRelativeCameras();
    PositionAndDirection_cls mCRelativeCamera, mCRelativeNextCamera;
    // This paint's draw-info record; the active sequence's drawer gets its cameras.
    void TakeDrawInfo();
    double mdManipulatorTime = -1;
    // Scene passes: particles (and, once they exist, objects) with the copies of the CopyBox
    // filter; the shadow stages (light -1: the first shadow-casting light's pass, else the
    // per-light diffuse pass of light `light`).
    int miDrawnCopies = 0;  // copies drawn by the last copy loop
    int GetShadowLightCount() const;
    // Gives the drawer the direction of light (of the light set) for its shadow volumes.
    void SetShadowLightInfo(int light, int ensemble);
    // The data box as the lights see it this frame (its pose, influence and model transform);
    // an empty one without a valid DataBox filter (MainGLCanvasScene.cpp).
    struct LightDataBox_cls GetLightDataBox() const;
    void DrawDataMain(int part, int shadowLights, int ensemble);
    void DrawDataLitDiffuse(int part, int ensemble, int light, bool dark = false);
    void DrawObjectAndData(int part, int ensemble);
    void DrawDataCopyLoop(int part, int ensemble, int lightCount, bool shadowStage);
    // The valid Stick filters' sticks of one copy (MainGLCanvasScene.cpp).
    void DrawSticks(const std::vector<FilterBase_cls*>& sticks, bool firstCopy, int boundaryBits, int lightCount,
                    bool shadowStage, int ensemble);
    // The Object controller's scene objects (pass 0 before the particles, 1 after), once per copy.
    void DrawRealObjectCopyLoop(int lightCount, int pass);
    // Their stencil shadows for a light: each valid copy, then the data itself.
    void DrawRealObjectCopyLoopShadow(int light, int ensemble);
    void DrawGridFilters();
    void DrawShadowStages(int part, int ensemble, int lightCount, int light);
    // Helpers over the scene: the view grid (GridType= 0 flat, 1 circular, spaced by the grid
    // step) and the anchor cross.
    static double GetGridStep(double distance);
    void DrawOtherObjects(double distance, double gridStep);
    void WaitParticlePreparation();
    // What this direct drawing cannot show, for the view's message.
    void CheckWarningForDirectDraw();
    static PDataSequence_cls* GetActiveSequence();
    // Image-sequence runs (MainGLCanvasOutput.cpp): the start links the sequence and starts
    // playback from the working-area start (one frame from the current one for a single-frame
    // render); each played frame is saved by the paint; the stop (StopPlayback) ends the run.
    bool mbImgSeqRunning = false;
    std::unique_ptr<FBO_cls> mpCFBOImage;
    bool StartSaveImgSeqProcess(ImgSequence_cls* seq);
    void StopSaveImgSeqProcess();
    std::unique_ptr<FBO_cls> mpCFBOOverlay;  // the overlays of a saved frame, at its size
    // Draws the overlays into the overlay buffer of the given size; null when nothing shows.
    FBO_cls* MakeOverlayBuffer(int width, int height);
    void ProcessImageSequence();
    // Motion blur: the samples of one output image summed with their weight, one buffer per
    // render; the first sample clears it. Returns the buffer, or null when it cannot be made.
    std::unique_ptr<FBO_cls> mpCFBOBlur[2];
    FBO_cls* AccumulateBlurSample(int render, FBO_cls* source, bool first, float weight);
    // A still image of a two-eye type saved as one file per eye (names with "L" and "R").
    bool IsDualStillOutput() const;
    bool SaveStillPerEye();
    // Output requests served by the next paint (the file was chosen before, outside the paint).
    bool mbRequestPickObject = false, mbRequestPickHandle = false;
    int miPickX = 0, miPickY = 0;
    // First and second name of the nearest object at the last pick (-1: none).
    int miPickedObject = -1, miPickedSub = -1;
    void ProcPicking();
    // Particle picks (MainGLCanvasPick.cpp): the index in the drawn snapshot of the particle
    // picked last (-1: the last pick found none); the pointer must lie within this many pixels.
    long long mllPickedParticle = -1;
    static constexpr float msPickHalfSize = 6.0f;
    bool PickParticle();
    bool mbRequestSaveImage = false;
    bool mbRequestClipboard = false;
    void RequestSaveImage()
    {
        mbRequestSaveImage = true;
        mStrFailureMessage.clear();
        Refresh(false);
    }
    void RequestClipboard()
    {
        mbRequestClipboard = true;
        Refresh(false);
    }
    // Particle-data export run and the recorded picture (MainGLCanvasPaintRequests.cpp): an
    // export run writes each frame of the working area through the exporter instead of drawing;
    // the snapshot take records the next picture, show draws it in place of the scene.
    DataExporter_cls* mpCDataExporterLink = nullptr;
    bool mbRequestExportData = false;
    bool mbRequestSnapshotTake = false, mbRequestSnapshotShow = false;
    std::unique_ptr<TextureBase_cls> mpCSnapshot;
    int miSnapshotWidth = 0, miSnapshotHeight = 0;
    // The last paint's scene for a position move that changes nothing drawn, and what it was
    // drawn from (MainGLCanvasKept.cpp).
    struct KeptPicture {
        bool valid = false;
        int width = 0, height = 0;
        int storageWidth = 0, storageHeight = 0;  // the texture's image, made once per size
        const void* sequence = nullptr;
        const void* block = nullptr;
        double normalisedTime = 0, fraction = 0, dataTime = 0;
        float tagColour[4] = {0, 0, 0, 0};
        long long frameUses = 0;
        long long changes = 0;  // GCUndoList's change count
        PositionAndDirection_cls camera;
    };
    KeptPicture mCKept;
    std::unique_ptr<TextureBase_cls> mpCKeptPicture;
    bool mbPositionRepaintAsked = false, mbFullRepaintAsked = false;
    long long mllFrameUsesAtPaintStart = 0;
    void KeepPicture();
    void PrepareKeptPictureCopy();
    bool ShowKeptPictureIfSame();
    void DrawTextureOverWindow(TextureBase_cls& texture);
    bool mbSnapshotInFBO = false;  // the last take went to the stereo controller's recorded buffer
    bool mbDrewOffscreen = false;  // this paint's picture came from the eye buffers
    void StartExportDataProcess(DataExporter_cls* exporter);
    // POV-Ray animation export: while set, every paint of view 0 writes the frame's scene after
    // drawing it, through the main object's export (msfnExportPovAnim).
    bool mbRequestExportPov = false;
    // The current frame's scene is not written yet: playback holds its next step until it is.
    bool mbExportPovPending = false;
    void StartExportPovStringProcess();
    void StopExportPovStringProcess() { mbRequestExportPov = mbExportPovPending = false; }
    void StopExportDataProcess();
    void ProcessDataExport();
    // Output runs (image sequence, data export, POV-Ray text) ride on playback: the frame a step
    // reached is written by this view's next paint, and playback holds its next step until then.
    bool mbOutputFramePending = false;
    bool HasOutputRun() const { return mbImgSeqRunning || mbRequestExportData || mbRequestExportPov; }
    bool IsOutputFramePending() const
    {
        return (mbRequestExportPov && mbExportPovPending) ||
               ((mbImgSeqRunning || mbRequestExportData) && mbOutputFramePending);
    }
    // Playback has stepped: the new frame is due for every run of this view.
    void SetOutputFramePending()
    {
        mbOutputFramePending = mbImgSeqRunning || mbRequestExportData;
        mbExportPovPending = mbRequestExportPov;
    }
    void RequestSnapshotTake();
    void RequestSnapshotShow(bool show);
    void RecordSnapshot();
    bool DrawRecordedSnapshot();
    // Reads the back buffer of the last paint as RGB rows bottom-up (tests and image output).
    bool ReadPixels(std::vector<unsigned char>& rgb, int& w, int& h);
    // Off-screen eyes (MainGLCanvasFBO.cpp): whether this frame is drawn per eye into the stereo
    // controller's buffers, drawing one eye, and the whole frame composed on the view.
    bool IsDrawingOffscreen() const;
    // A bake-only pass keeps its eye buffer when that still holds this view's drawing of the
    // scene now due; otherwise it draws the scene as any pass does.
    bool FBODraw(int pass, bool bakeOnly = false);
    void DrawOffscreen();
    // What the stereo controller's eye buffers hold of this view (they are shared by all views):
    // per pass, whether the last full drawing left its picture there, and what that drawing
    // showed. A bake-only paint reuses them only while all of this is unchanged; a resize, a
    // redraw request, another view's off-screen frame or a different time, camera or size
    // makes it draw the scene again.
    struct EyeBufferState {
        int frame = -1, step = -1, width = 0, height = 0, frameWidth = 0, frameHeight = 0, mode = 0, passes = 0;
        double sceneTime = 0;
        PositionAndDirection_cls camera;
        bool operator==(const EyeBufferState& o) const
        {
            return frame == o.frame && step == o.step && width == o.width && height == o.height &&
                   frameWidth == o.frameWidth && frameHeight == o.frameHeight && mode == o.mode && passes == o.passes &&
                   sceneTime == o.sceneTime && camera == o.camera;
        }
    };
    EyeBufferState mCEyeBufferState;
    bool mabEyeBufferValid[2] = {false, false};
    static MainGLCanvas_cls* mspCEyeBufferOwner;  // the view whose pictures the eye buffers hold
    EyeBufferState CurrentEyeBufferState(int passes) const;
    void InvalidateEyeBuffers() { mabEyeBufferValid[0] = mabEyeBufferValid[1] = false; }
    int miScenePassCount = 0;  // eye passes whose scene was drawn (bake-only passes draw none)
    // The status line of this paint (and the snapshot a take request records), then its drawing.
    void TakeStatusLine();
    void DrawMessageLine();
    // A failed image save: the reason in the message line of this paint and the "Image Saving
    // Failed." box after it.
    void ReportImageSavingFailure(const wxString& name);
    // Files this view handed to the image writer that its workers could not write: reported
    // like a failed save, once for all of them, and a running sequence ends.
    bool mbImageWritesStarted = false;
    void ReportWriterFailures();
    // Wide-angle parts, ensemble passes and the exposure pass of the off-screen frame
    // (MainGLCanvasFBO.cpp). The scene drawing calls SetUpWideAnglePart once its own projection
    // is set: inside a part pass it turns that projection into the part's.
    int miWideAnglePart = -1;  // part being drawn, -1 outside the part passes
    int miWideAngleMode = 0;   // multi-panel mode of the frame being drawn
    // A plain view drawn off screen: the frame (the view's size, or a running sequence's output
    // size) whose projection its square eye buffer holds, pixel for pixel along the longer side,
    // so that both drawing roads frame and size the picture alike; 0 outside such a frame.
    int miFrameWidth = 0, miFrameHeight = 0;
    // An image-sequence frame drawn as one tile of the tool's mosaic (its tiling fields).
    bool mbDrawTile = false;
    int miEnsemblePass = 0;    // ensemble pass being drawn: the particles' sample of this pass
    // The colour depth of the view's off-screen buffers (the preference's 8 or 16 bits).
    static int GetBufferDepth();
    std::unique_ptr<FBO_cls> mpCFBOGather;  // the parts gathered, before the exposure pass
    std::unique_ptr<FBO_cls> mpCFBOLight;   // one shadow-casting light's share of a part
    std::unique_ptr<FBO_cls> mpCFBOLightDark;  // the same pass with that light dark
    // Two or more shadow-casting lights: each light's diffuse light, its own shadows taken out,
    // drawn alone and added over the part that is being drawn (bound).
    void DrawOnFBOShadow(int part, int ensemble, int edge);
    void SetUpWideAnglePart();
    bool DrawOnFBO(int edge);
    void GatherFBOImages(int width, int height, int pass);
    bool GatherFBOMultiPanel(int width, int height, int pass);
    // The fish-eye guide ("FisheyeGrid") and the mask ("Distortion") over a composed disc.
    void DrawDiscOverlays(int width, int height);
    // Edge of the eye buffers: the fish-eye buffer setting for multi-part views, else the
    // buffer size.
    int GetEyeBufferEdge() const;
    // Status line (MainGLCanvasMessage.cpp): paint stopwatch and the last ten paint intervals.
    static wxString MakeStatusLine(double time, double normalisedTime, const long* typeCounts, long long count,
                                   int downsizing, int copies, long long kept, int milliseconds, double fps, int ddix);
    wxString NextStatusLine();
    wxStopWatch mCPaintWatch;
    int miPaintRing[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int miPaintRingIndex = 0;
    wxString mStrStatusLine;  // the one drawn in the last paint

    // Mouse.
    void ProcessMouseEvent(wxMouseEvent& event);
    bool ProcViewOrItemDragging(bool inertiaStep);
    void SetThisToBeActiveGL();
    bool SetOtherCanvasToBeActiveGL();
    bool IsMouseOnClient() const;

    // View menu and keys.
    void ShowMenu(int x, int y);
    void ProcMenuCommand(int id);
    void LinkageConnect();
    // Orthographic <-> perspective: in camera-path mode the camera path's "CameraGeometry=" (the
    // camera dialog is told), otherwise the view's own "GLGeometry=".
    void TogglePerspective();
    // The editor of the view's depth-range expression; true when OK stored a text (one undo step).
    bool OpenExpressionDialog();
    // Camera-path linkage (MainGLCanvasCamera.cpp): the main object's camera and anchor
    // (mspCCameraPathLink, mspCAnchorPathLink).
    // The pose a scene object's keys give at the current time, its parent followed.
    static PositionAndDirection_cls GetSceneObjPose(SceneObj_cls* object);
    // The frame's poses of the anchor, the camera (aimed at the anchor with "CareraLookAnchor=")
    // and the lights in use.
    static void UpdateSceneObjects();
    // The normalised time of the scene clock's next step; -1 (now) when there is none.
    static double GetNextStepTime();
    // The geometry drawn: in camera-path mode the camera's "CameraGeometry=", else the view's.
    int GetEffectiveGeometry() const;
    // The light gizmos and visible lights, the camera and anchor glyphs with their paths; in
    // picking mode the pickable ones under their names.
    void DrawSceneObjectGizmos(bool picking);
    // Camera-path mode with a fish-eye geometry: the drawing pose pitched by "FishEyeOffset=".
    void ModifyByDomeTilt(PositionAndDirection_cls* pose) const;
    // Mode 8: the path's pose after a change of frame or step, or of the path itself at this frame
    // (an edited key, the anchor it looks at); a mouse turn since then survives repaints and keeps
    // looking at the pivot.
    void UpdatePathCamera();
    int miPathFrame = -1, miPathStep = -1;
    PositionAndDirection_cls mCPathTaken;  // the path's pose when the view last took it
    // Keys of the camera path (position; position and rotation) and of the anchor from this view,
    // one undo step each.
    void SetKeyPos();
    void SetKeyPosRot();
    void SetKeyAnc();

    // Item manipulator and navigator.
    void ProcQuickInput();
    bool ProcQuickInput(int key);
    void ProcItemDraggingEnd();
    void SetPivotToItem(int which);
    void DrawItemPass();
    void DrawDragLine();
    void DrawItemGuide();

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnMenu(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void DrawScene();
    // The scene drawing's viewport, projection and camera for the current target (a wide-angle
    // part's inside a part pass).
    void SetUpSceneView();
    void EndPaint();
    // False when frame buffers are wanted but not supported: the warning replaced the picture.
    bool DrawWarning();
    void BeginDragRecord();
    void EndDragRecord();

    // The pose and orthographic scale at the start of the current drag, for its undo entry.
    bool mbDragRecorded = false;
    PositionAndDirection_cls mCDragStartPose;
    Position_cls mCDragStartPivot;
    float mDragStartOrthoScale = 1;
    bool mbDragChanged = false;
    wxDECLARE_EVENT_TABLE();
};
