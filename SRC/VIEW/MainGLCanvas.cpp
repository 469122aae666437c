// The view: construction, settings blocks, the display-mode predicates, camera update from the
// source pose, and redraw scheduling; the shared settings block and the view lock globals.
#include "VIEW/MainGLCanvas.h"
#include "APPEARANCE/ColorCurve.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "BASE/UndoManager.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/GLInfo.h"
#include "VIEW/FBO.h"
#include "VIEW/ImgSequence.h"
#include <algorithm>
#include "BASE/MenuCommandId.h"

// Holds the state a 3D view needs between paints and turns its display mode and geometry into a
// camera pose and a projection. UpdateCamera fills the source pose of the mode and copies it to
// mCCamera, SetAngleIfLinked sets the lens, and SetPerspective hands size and pose to the
// projection. Pivots, buffer settings and the request counter are static or global, so a change in
// one view reaches the others. Settings are registered in tagged lists, which both writing and
// reading of the text go through.
std::atomic<bool> GbGLLockProjectLoading{false};
bool GbGLLockPlayWait = false;
bool GbGLLockModalDialog = false;
bool GbGLLockDrawing = false;
int GRefreshQueueCounter = 0;
bool GbRefreshEX = false;
MainGLCanvas_cls* GpCurrentGLPanel = nullptr;

ConfItemList_cls MainGLCanvas_cls::msCConfList;
// Each entry is 256 shifted left by its index, so entry 3 is 2048; valid indices run from 0 to 6.
const int MainGLCanvas_cls::msAFBOSize[7] = {256, 512, 1024, 2048, 4096, 8192, 16384};
ConfItemUINT_cls MainGLCanvas_cls::msCFBOSizeIndex;
ConfItemUINT_cls MainGLCanvas_cls::msCFBOSizeFishEye;
ConfItemFLOAT_cls MainGLCanvas_cls::msCLineWidth;
ConfItemUINT_cls MainGLCanvas_cls::msCRenderType;
Position_cls MainGLCanvas_cls::msCAnchorPos;
Position_cls MainGLCanvas_cls::msCAnchorPosOrtho;
GLInfo_cls* MainGLCanvas_cls::mspCGLInfoLink = nullptr;
TimeCtrl_cls* MainGLCanvas_cls::mspCTimeCtrlLink = nullptr;
bool MainGLCanvas_cls::msbSharedGLInitialized = false;
wxString MainGLCanvas_cls::msStrInitReport;
HitTest_cls MainGLCanvas_cls::msCHittest;
int MainGLCanvas_cls::msPrefUpdateOrderType = 0;
MainGLCanvas_cls* MainGLCanvas_cls::mspCActiveCanvas = nullptr;
Distortion_cls* MainGLCanvas_cls::mspCDistortion = nullptr;
GLTexture_cls* MainGLCanvas_cls::mspCCheckerboard = nullptr;

void MainGLCanvas_cls::InitializeStaticMembers(Overlay_cls* overlay)
{
    InitializeOverlayStatics(overlay);
    CreateBackgroundCurves();
    // Cleared first so that a second call does not register the same static items twice; the
    // delete before the new distortion object serves the same end.
    msCConfList.Clear();
    msCConfList.SetTag("GLCanvasStatic");
    msCConfList.Add(&msCFBOSizeIndex, "FBOBufferSize=", "3");
    msCConfList.Add(&msCFBOSizeFishEye, "FBOBufferFishEye=", "1");
    msCConfList.Add(&msCLineWidth, "LineWidth=", "5");
    msCConfList.Add(&msCRenderType, "GLRenderType=", "0");
    TagObjectCtrl_cls::InitializeStaticMembers();
    delete mspCDistortion;
    mspCDistortion = new Distortion_cls();
    mspCDistortion->ReadWavefrontObject("Resource/distortion.obj");
}

void MainGLCanvas_cls::DestructStaticMembers()
{
    DestructOverlayStatics();
    DestructBackgroundCurves();
    msCConfList.Clear();
    TagObjectCtrl_cls::DestructStaticMembers();
    delete mspCDistortion;
    mspCDistortion = nullptr;
}

wxString MainGLCanvas_cls::SerializeStaticMember()
{
    wxString text;
    msCConfList.SerializeAllWithTag(text);
    // The curves exist only between InitializeStaticMembers and DestructStaticMembers, so writing
    // and reading both test the pointers.
    if (mspCClrCurveBG)
        text += mspCClrCurveBG->Serialize();
    if (mspCClrCurveOut)
        text += mspCClrCurveOut->Serialize();
    text += TagObjectCtrl_cls::SerializeStaticMember();
    return text;
}

bool MainGLCanvas_cls::msbCameraConfigShown = false;
wxString (*MainGLCanvas_cls::msfnTakeDrawWarning)() = nullptr;
bool MainGLCanvas_cls::msbQueueRefreshTexGUI = false;
MainGLCanvas_cls* MainGLCanvas_cls::mspCFirstView = nullptr;

MainGLCanvas_cls* MainGLCanvas_cls::GetFirstView() { return mspCFirstView; }

// Offers the line to one owner after another and stops at the first that recognises it. The stream
// goes along because a block continues past its tag line, so no later reader may try once one has
// accepted.
void MainGLCanvas_cls::ReadStrLineStaticMember(std::wistream& stream, const wxString& line)
{
    if (msCConfList.ReadStrLineAllWithTag(stream, line))
        return;
    if (mspCClrCurveBG && mspCClrCurveBG->ReadStrLine(stream, line))
        return;
    if (mspCClrCurveOut && mspCClrCurveOut->ReadStrLine(stream, line))
        return;
    TagObjectCtrl_cls::ReadStrLineStaticMember(stream, line);
}

// The menu range is inclusive and rests on the numeric order of the ids: a view command numbered
// outside these two bounds never reaches OnMenu.
wxBEGIN_EVENT_TABLE(MainGLCanvas_cls, wxGLCanvas)
    EVT_PAINT(MainGLCanvas_cls::OnPaint)
    EVT_SIZE(MainGLCanvas_cls::OnSize)
    EVT_ERASE_BACKGROUND(MainGLCanvas_cls::OnEraseBackground)
    EVT_MOUSE_EVENTS(MainGLCanvas_cls::OnMouse)
    EVT_MENU_RANGE(MenuCommandId::ViewPopupFirst, MenuCommandId::ViewDepthExpression, MainGLCanvas_cls::OnMenu)
    EVT_KEY_DOWN(MainGLCanvas_cls::OnKeyDown)
wxEND_EVENT_TABLE()

MainGLCanvas_cls::MainGLCanvas_cls(wxWindow* parent, GLCanvasCtrl_cls* panel, const wxGLAttributes& attributes, long style,
                                   const wxString& name, unsigned panelIndex, int displayMode,
                                   const wxGLContext* shared)
    : wxGLCanvas(parent, attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                 shared ? style | wxFULL_REPAINT_ON_RESIZE : style, name),
      mpCParentPanel(panel), muPanelIndex(panelIndex), mCCameraProperty(panelIndex),
      mCPerspective(640, 480, 35, 0.03, 5000), mCPerspectivePart(640, 480, 35, 0.03, 5000)
{
    SetBackgroundColour(*wxBLACK);
    // Together with the empty OnEraseBackground this keeps wx from painting a background before
    // each GL picture, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
    SetCameraToDefaultPos();
    mpCMoveItem = std::make_unique<MoveItem_cls>();
    mpCNavigators = std::make_unique<Navigators_cls>(this);
    // The panel number is part of the tag, so each view recognises only its own block when the
    // settings text is read.
    mCConfList.SetTag(wxString::Format("Panel%uCanvas", panelIndex));
    mCConfList.Add(&mCShowMessage, "ShowMessage=", panelIndex == 4 ? "0" : "1");
    mCConfList.Add(&mCShowItems, "ShowItems=", "1");
    mCConfList.Add(&mCShowGrid, "ShowGrid=", "1");
    mCConfList.Add(&mCShowData, "ShowData=", "1");
    mCConfList.Add(&mCShowNavigator, "ShowNavigator=", "1");
    mCConfList.Add(&mCPivotMode, "PivotMode=", "0");
    mCConfList.Add(&mCDisplayMode, "DisplayMode=", "0");
    mCConfList.Add(&mCGLGeometry, "GLGeometry=", "0");
    mCConfList.Add(&mCGLPathIndex, "GLPathIndex=", "0");
    mCConfList.Add(&mCGridType, "GridType=", "0");
    mCConfList.Add(&mCShowOtherCam, "ShowOtherCam=", "0");
    mCConfList.Add(&mCDrawItemByXOR, "DrawItemByXOR=", "0");
    mCConfList.Add(&mCGridAntialias, "GridAntialias=", "0");
    mCConfList.Add(&mCGridShowTag, "GridShowTag=", "0");
    mCConfList.Add(&mCDistortion, "Distortion", "0");
    mCConfList.Add(&mCFisheyeGrid, "FisheyeGrid", "0");
    // Comes after the registrations, so the requested mode stands whatever value they left in the
    // item. It also picks the matching geometry.
    SetDisplayMode(displayMode, false);
    // Here the projection's starting angle of 35 goes into the setting; from then on
    // SetAngleIfLinked copies the other way, from the setting to the projection.
    mCCameraProperty.mCPersAngle.mValue = float(mCPerspective.mViewAngle);
    mpCContext = std::make_unique<wxGLContext>(this, shared);
    // A context that shares with none starts a new set of GL objects: the shared set-up runs again.
    if (!shared)
        msbSharedGLInitialized = false;
    if (panelIndex == 0)
        mspCFirstView = this;
}

// Removes every pointer to this view that the class and the other views hold, since paints, menu
// commands and refresh loops follow them without further checks.
MainGLCanvas_cls::~MainGLCanvas_cls()
{
    if (mspCFirstView == this)
        mspCFirstView = nullptr;
    if (mspCEyeBufferOwner == this)
        mspCEyeBufferOwner = nullptr;
    if (GpCurrentGLPanel == this)
        GpCurrentGLPanel = nullptr;
    if (mspCActiveCanvas == this)
        mspCActiveCanvas = nullptr;
    // The object's size goes with its address so that undo entries on its embedded members are
    // covered too, not just those on the view itself.
    UndoManager_cls::DropCommandsOn(this, sizeof(*this));
    // Relies on the links being mutual: a view that lists this one without being listed here would
    // keep a dangling pointer.
    for (MainGLCanvas_cls* other : mvpCOtherCanvas) {
        auto& list = other->mvpCOtherCanvas;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

wxString MainGLCanvas_cls::Serialize() const
{
    wxString text;
    mCCameraProperty.Serialize(text);
    mCConfList.SerializeAllWithTag(text);
    return text;
}

bool MainGLCanvas_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    if (mCConfList.ReadStrLineAllWithTag(stream, line))
        return true;
    return mCCameraProperty.ReadStrLine(stream, line);
}

void MainGLCanvas_cls::SetDisplayMode(int mode, bool keepGeometry)
{
    mCDisplayMode.mValue = mode;
    // Axis views draw orthographic unless the view has a wide-angle geometry of its own.
    int g = mCGLGeometry.mValue;
    // Only plain perspective (0) and orthographic (1) are swapped. Mode 3 with geometry 0 becomes
    // 1, and going back to mode 0 restores 0, while geometry 4 stays 4 in both cases.
    if (!keepGeometry && (g == 0 || g == 1))
        mCGLGeometry.mValue = mode >= 1 && mode <= 6 ? 1 : 0;
    Refresh(false);
}

bool MainGLCanvas_cls::IsOrthographic() const
{
    int mode = GetDisplayMode();
    return mode != 7 && GetEffectiveGeometry() == 1;
}

// The axis modes and mode 7 never count as fish-eye, even when a wide-angle geometry is stored for
// the view.
bool MainGLCanvas_cls::IsFishEye() const
{
    int mode = GetDisplayMode();
    if (mode >= 1 && mode <= 7)
        return false;
    const int g = GetEffectiveGeometry();
    return g == 2 || g == 4;
}

int MainGLCanvas_cls::GetMultiPanelMode() const
{
    int mode = GetDisplayMode();
    int g = GetEffectiveGeometry();
    if (mode >= 1 && mode <= 7)
        return 0;
    // Geometries 2 to 7 map to panel modes 1 to 6, so geometry 5 gives 4; 0 means a single plain
    // picture.
    return g >= 2 && g <= 7 ? g - 1 : 0;
}

// Returns a pointer to the stored pose, not to mCCamera: UpdateCamera overwrites mCCamera from it,
// so a lasting camera change has to be made here.
PositionAndDirection_cls* MainGLCanvas_cls::GetSourcePose()
{
    int mode = GetDisplayMode();
    if (mode >= 1 && mode <= 6)
        return &mCAxisCamera;
    if (mode == 8)
        return &mCPathCamera;
    return &mCFreeCamera;
}

void MainGLCanvas_cls::SetCameraToDefaultPos()
{
    PositionAndDirection_cls p(-7.84, -5.6, 3.92, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    // The direction is the negated position divided by 7, so the default camera looks exactly at
    // the origin, with z up.
    double v[3] = {1.12, 0.8, -0.56}, u[3] = {0, 0, 1};
    p.mCDirection.Setv(v, u);
    p.mCDirection.UpdateYPR(true);
    mCCamera = p;
    mCFreeCamera = p;
    mCPathCamera = p;
}

void MainGLCanvas_cls::UpdateAnc()
{
    PositionAndDirection_cls* source = GetSourcePose();
    source->SetAncPos(*GetPivot());
}

void MainGLCanvas_cls::ModifyOrthoCamera()
{
    // The axis camera stands GLOrthoScale= away from the axis pivot and looks along its axis; the
    // scale is both that distance and the zoom of the orthographic picture.
    int mode = GetDisplayMode();
    double s = mCCameraProperty.mCOrthoScale.mValue;
    // Restarts from the pivot on each call, so the offset never accumulates. With pivot (1, 2, 3)
    // and scale 5, mode 1 puts the camera at (-4, 2, 3) and mode 6 at (1, 2, 8).
    mCAxisCamera.mCPosition = msCAnchorPosOrtho;
    switch (mode) {
    case 1: mCAxisCamera.mCPosition.mPos[0] -= s; break;
    case 2: mCAxisCamera.mCPosition.mPos[0] += s; break;
    case 3: mCAxisCamera.mCPosition.mPos[1] -= s; break;
    case 4: mCAxisCamera.mCPosition.mPos[1] += s; break;
    case 5: mCAxisCamera.mCPosition.mPos[2] -= s; break;
    case 6: mCAxisCamera.mCPosition.mPos[2] += s; break;
    default: break;
    }
    mCAxisCamera.SetAncPos(msCAnchorPosOrtho);
    mCAxisCamera.mCDirection.SetDirection(mode);
}

void MainGLCanvas_cls::UpdateCamera()
{
    int mode = GetDisplayMode();
    // Must run first: the anchor pose read just below and the path camera of mode 8 depend on this
    // frame's scene poses.
    UpdateSceneObjects();
    // "Pivot Follows Anchor": the pivot is where the anchor's keys put it at this time.
    if (mCPivotMode.mValue && mspCAnchorPathLink)
        msCAnchorPos = mspCAnchorPathLink->currentPose.mCPosition;
    if (mode == 0) {
        // The free camera keeps looking at the pivot.
        mCFreeCamera.PointAt(msCAnchorPos.mPos);
        mCCamera = mCFreeCamera;
    } else if (mode >= 1 && mode <= 6) {
        ModifyOrthoCamera();
        mCCamera = mCAxisCamera;
    } else if (mode == 8) {
        UpdatePathCamera();
        mCCamera = mCPathCamera;
        // The tilt goes on the drawing copy only. mCPathCamera survives repaints, so tilting it
        // would add the offset again at every paint.
        ModifyByDomeTilt(&mCCamera);
    } else if (mode == 9) {
        // Copy of View 0: this view draws from view 0's camera.
        for (MainGLCanvas_cls* other : mvpCOtherCanvas)
            if (other->muPanelIndex == 0) {
                other->UpdateCamera();  // view 0 may not have painted its newest pose yet
                mCFreeCamera = other->mCCamera;
                mCCamera = other->mCCamera;
                // View 0 has already set the anchor and angles of the copied pose, so the steps
                // below are skipped. With no view 0 in the list the loop falls through and the
                // last drawing pose stays.
                return;
            }
    }
    UpdateAnc();
    GetSourcePose()->mCDirection.UpdateYPR(true);
    // mCCamera was copied before the source pose got its anchor and angles, so it needs both
    // itself. In mode 7 no branch above copies anything, and this refreshes the pose it already
    // had.
    mCCamera.SetAncPos(*GetPivot());
    mCCamera.mCDirection.UpdateYPR(true);
}

void MainGLCanvas_cls::SetAngleIfLinked()
{
    int mode = GetDisplayMode();
    // Mode 7 is treated as plain perspective whatever geometry is stored.
    int g = mode == 7 ? 0 : GetEffectiveGeometry();
    mCPerspective.mbPerspective = g != 1;
    // In camera-path mode the lens is the camera's: its keyed view angle.
    double angle = mode == 8 && mspCCameraPathLink ? mspCCameraPathLink->viewAngle : mCCameraProperty.mCPersAngle.mValue;
    // Limits only the value used for drawing: a setting of 150 draws at 120 in perspective, yet a
    // fish-eye geometry still gets the full 150. The message is added again for each frame
    // concerned.
    if (g == 0 && angle >= 120) {
        angle = 120;
        mStrMessage += "View angle is limited to 120 deg in perspective view.\n";
    }
    mCPerspective.mViewAngle = angle;
}

CameraStructure_cls MainGLCanvas_cls::GetCCameraStructure(int) const
{
    int mode = GetDisplayMode();
    int g = GetEffectiveGeometry();
    // Mode 7 is in neither group, so all four projection flags are false for it. The int argument
    // is ignored.
    bool free = mode == 0 || mode == 8 || mode == 9;
    bool axis = mode >= 1 && mode <= 6;
    return CameraStructure_cls(mCCamera, msCAnchorPos, float(mCPerspective.mViewAngle), free && (g == 2 || g == 4),
                               (free || axis) && g == 1, free && g == 5, free && g == 7);
}

void MainGLCanvas_cls::SetPerspective(const PositionAndDirection_cls& pose)
{
    // Reset on every call, so a tile drawn earlier cannot leave its offset in the next ordinary
    // picture.
    mCPerspective.mbTiled = false;
    if (mbDrawTile) {
        if (ImgSequence_cls* seq = ImgSequence_cls::mspCInstance) {
            mCPerspective.mbTiled = true;
            mCPerspective.mTileIndex = seq->miTileIndex;
            mCPerspective.mTilesPerSide = seq->miTilesPerSide;
        }
    }
    // Both conditions matter: the frame size is 0 outside an off-screen plain frame, and the part
    // is -1 outside the part passes. Otherwise the window's own size applies.
    if (miFrameWidth > 0 && miWideAnglePart >= 0) {
        // A plain view's off-screen part: the frame's projection in a square buffer.
        mCPerspective.SetClipSize(miFrameWidth, miFrameHeight);
        mCPerspective.SetSquareOfClipOnGL(pose);
        return;
    }
    mCPerspective.SetClipSize(mWidth, mHeight);
    mCPerspective.SetPerspectiveOnGL(pose, true);
}

void MainGLCanvas_cls::RefreshEX(bool force)
{
    // An unforced request that comes too soon is dropped before the counter rises, so it leaves no
    // trace for CheckGLRefresh.
    if (!force && mspCTimeCtrlLink && !mspCTimeCtrlLink->IsTimeLapsedEnough(int(muPanelIndex)))
        return;
    ++GRefreshQueueCounter;
    bool forceRefresh = MouseCtrl_cls::mspCPreferenceLink && MouseCtrl_cls::mspCPreferenceLink->IsForceRefresh();
    // Both roads end in one queued paint of the whole window (wx keeps posted paint events
    // for itself).
    (void)forceRefresh;
    Refresh(false);
    // A copy of view 0 has to follow its redraws. The recursion ends there, because panel 4 does
    // not forward, and an unforced request is still throttled by the copy's own panel number.
    if (muPanelIndex == 0)
        for (MainGLCanvas_cls* other : mvpCOtherCanvas)
            if (other->muPanelIndex == 4 && other->IsShownOnScreen() && other->GetDisplayMode() == 9)
                other->RefreshEX(force);
}

// Returns false only when it has just queued a paint for the given frame and step. True means
// there is nothing to ask: the view is hidden, a request is already counted, or that position is
// the one drawn last.
bool MainGLCanvas_cls::CheckGLRefresh(int frame, int step)
{
    if (!IsShownOnScreen())
        return true;
    if (GRefreshQueueCounter > 0 || (frame == miLastDrawnFrame && step == miLastDrawnStep))
        return true;
    // Only the clock's position differs from the drawn one.
    mbPositionRepaintAsked = true;
    // Goes to the base class because this class's Refresh is the road for requests that may change
    // the scene; a move of the clock alone may reuse the kept picture.
    wxGLCanvas::Refresh(false);
    return false;
}

// The axis views share one pivot, msCAnchorPosOrtho, so moving it in one of them shifts the
// picture in the others.
void MainGLCanvas_cls::RefreshOtherOrthoCanvas()
{
    for (MainGLCanvas_cls* other : mvpCOtherCanvas)
        if (other->GetDisplayMode() >= 1 && other->GetDisplayMode() <= 6)
            other->Refresh(false);
}

void MainGLCanvas_cls::RefreshCopyViews()
{
    // A copy takes view 0's pose when it paints; one that painted before view 0 in the same round
    // would keep the older pose.
    for (MainGLCanvas_cls* other : mvpCOtherCanvas)
        if (other->muPanelIndex == 4 && other->GetDisplayMode() == 9 && other->IsShownOnScreen())
            other->Refresh(false);
}

void MainGLCanvas_cls::OnSize(wxSizeEvent& event)
{
    // The buffers hold a picture made for the old size; without this a bake-only paint could take
    // them as current.
    InvalidateEyeBuffers();
    Refresh(false);
    // Skipped so that wx still does its own size handling.
    event.Skip();
}
