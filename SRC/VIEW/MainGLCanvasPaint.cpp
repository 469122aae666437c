// Painting a view: the shared GL set-up on the first paint of any view (GLUT, frame buffers, GL
// information, the shader program set), the per-view set-up, and the picture: clear, camera and
// projection, the ground grid, the axes and the pivot cross.
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/Exposure.h"
#include "VIEW/FBO.h"
#include "VIEW/GLInfo.h"
#include "VIEW/ImageIO.h"
#include "BASE/UpdateBits.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "VIEW/MainGLCanvas.h"
#include "SCENE/CameraPath.h"
#include "VIEW/StereoGram.h"
#include "DRAW/Glyphs.h"
#include "DRAW/Grid.h"
#include "DRAW/ShadowVolume.h"
#include "FILTER/FilterCtrl.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/ZSort.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/Sphere.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include <GL/freeglut.h>
#include <algorithm>
#include <functional>
#include "SCENE/LightSRC.h"
#include "SCENE/LightSRCCtrl.h"
#include <cmath>
#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/app.h>
#include "BASE/MenuCommandId.h"

bool MainGLCanvas_cls::InitializeGLIfNot()
{
    if (mbGLInitialized)
        return false;
    const bool firstOfContext = !msbSharedGLInitialized;
    if (!msbSharedGLInitialized) {
        msbSharedGLInitialized = true;
        static bool glutReady = false;
        if (!glutReady) {
            static char dummy[] = "dummy";
            static char* argv[] = {dummy, nullptr};
            int argc = 1;
            glutInit(&argc, argv);
            glutReady = true;
        }
        msStrInitReport.clear();
        // Display lists of the glyph and grid statics belong to the context they were made in;
        // a new shared context (the program started again in one process) makes them anew.
        Grid_cls::mbInitialized = false;
        Camera_cls::mbInitialized = false;
        Cone_cls::mbInitialized = false;
        if (!FBO_cls::Initialize())
            msStrInitReport += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        if (mspCGLInfoLink)
            mspCGLInfoLink->Initialize();
        msCHittest.Initialize();
        if (ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            shaders->InitializeShader(wxGetTopLevelParent(this), glslInit() == 0);
            glPopAttrib();
        }
        InitializeOverlayGL();
        LoadScreenTextures();
        // The sphere meshes' lists take 10-15 ms to build: made with the context, not inside
        // the first picture that draws particles.
        if (Sphere_cls* sphere = GLDrawSphere_cls::mspCSphereLink)
            sphere->InitializeIfNot();
    }
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glLineStipple(2, 0xAAAA);
    glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glDepthFunc(GL_LEQUAL);
    PrepareKeptPictureCopy();
    // In the state just set, which the scene's draws start from.
    if (firstOfContext)
        GLDrawData_cls::WarmPointStates();
    mpCMouse = std::make_unique<MouseCtrl_cls>();
    mpCMouseInertia = std::make_unique<MouseCtrl_cls>();
    mpCDolly = std::make_unique<Dolly_cls>();
    mbGLInitialized = true;
    return true;
}

void MainGLCanvas_cls::OnPaint(wxPaintEvent&)
{
    // No wxPaintDC: the picture is GL's, and posted paint requests have no native paint context.
    if (GbGLLockDrawing || GbGLLockForLoadingData.load(std::memory_order_acquire) ||
        GbGLLockProjectLoading.load(std::memory_order_acquire) || GbGLLockModalDialog) {
        // A skipped paint still consumes its request, so later requests are not blocked.
        GRefreshQueueCounter = 0;
        return;
    }
    if (!IsShownOnScreen() || !mpCContext) {
        GRefreshQueueCounter = 0;
        return;
    }
    // No modal box opens inside the paint (a reader's header failure, a failed save): they are
    // shown after it, once each.
    MsgBoxDeferral_cls deferral;
    // Every redraw request made so far is this paint's to serve.
    mlPaintedRedrawStamp = LatestRedrawStamp();
    // Every paint starts its progress clock and abort state afresh, whatever it draws: a paint
    // without particles (no data, ShowData off, a frame still loading) must not inherit the last
    // paint's abort or measure its time limit from an old start.
    // An abort pending as the paint begins also stops the view's inertia turn, which would
    // otherwise ask for the next paint at once.
    if (GLDrawData_cls::msfnDrawProgress && GLDrawData_cls::msfnDrawProgress(-2, 0))
        mbRefreshRequest = false;
    GLDrawMain();
}

void MainGLCanvas_cls::GLDrawMain()
{
    // Asked for by moves of the clock alone: the kept scene may do (ShowKeptPictureIfSame).
    const bool positionOnly = mbPositionRepaintAsked && !mbFullRepaintAsked;
    mbPositionRepaintAsked = mbFullRepaintAsked = false;
    mllFrameUsesAtPaintStart = FrameDependentUses();
    GbGLLockDrawing = true;
    // The filters' scripts (copy shifts and visibility) live for this paint: World, Object,
    // Filtering open; closed in the reverse order at its end.
    for (int category : {2, 1, 0})
        if (FilterCtrl_cls* ctrl = FilterCtrl_cls::GetPCCtrl(category))
            ctrl->OpenLua();
    // "AlphaBlend" accurate (0) or classic (1): the drawers' shared blend setting, every paint.
    if (ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink)
        GLAttribute_cls::msBlendType = prefs->GetBlendType();
    SetCurrent(*mpCContext);
    InitializeGLIfNot();
    wxSize size = GetClientSize();
    mWidth = size.x > 0 ? size.x : 1;
    mHeight = size.y > 0 ? size.y : 1;
    if (mspCTimeCtrlLink) {
        miLastDrawnFrame = mspCTimeCtrlLink->miFrame;
        miLastDrawnStep = mspCTimeCtrlLink->miInterpStep;
    } else {
        miLastDrawnFrame = miLastDrawnStep = 0;
    }
    if (!DrawWarning()) {
        // The warning is this paint's picture: it counts like a drawn scene.
        SwapBuffers();
        ++miPaintCount;
        EndPaint();
        return;
    }
    mStrMessage += mStrHeldMessage;
    mStrHeldMessage.clear();
    // (A run that ended on the failure holds its lines already.)
    if (!mStrFailureMessage.empty() && mStrMessage.Find(mStrFailureMessage) == wxNOT_FOUND)
        mStrMessage += mStrFailureMessage;
    SetCurrentTimeParameter();
    if (positionOnly && ShowKeptPictureIfSame()) {
        // The kept scene holds neither navigator nor status line: this position's go over it.
        DrawOnEveryBackBuffer([this] {
            glViewport(0, 0, mWidth, mHeight);
            DrawTextureOverWindow(*mpCKeptPicture);
            DrawNavigatorAndButtons();
        });
        TakeStatusLine();
        DrawOnEveryBackBuffer([this] { DrawMessageLine(); });
        SwapBuffers();
        GbRefreshEX = true;
        ++miPaintCount;
        mStrLastMessage = mStrMessage;
        mStrMessage.clear();
        EndPaint();
        return;
    }
    ++miScenePaintCount;
    const bool particlesFirst = msPrefUpdateOrderType == 0;
    if (particlesFirst)
        GLDrawPrepareParticleSnap();
    UpdateCamera();
    PrepareDrawOrPovOut();
    PrepareBaseObjectSettings();
    TakeDrawInfo();
    if (!particlesFirst)
        GLDrawPrepareParticleSnap();
    RunAnalytics();
    MakeLocusTrails();
    UpdateDepthRange();
    if (muPanelIndex == 0 && !(mCDrawInfo.mCCamera == mCDrawInfoPrev.mCCamera))
        RefreshCopyViews();
    // Programs on or off by the preference, every frame; the shader set reads fog once per frame.
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
    if (shaders) {
        shaders->EnableShader(prefs ? prefs->IsUseShader() : true);
        shaders->ClearStatus();
    }
    if (mbRequestExportData) {
        // An export run draws nothing and does not swap: the paint only writes this frame.
        mbRequestRebakeOnly = false;
        ProcessDataExport();
        EndPaint();
        return;
    }
    const bool offscreen = IsDrawingOffscreen();
    if (!offscreen)
        CheckWarningForDirectDraw();
    // The distortion mesh bends only fish-eye discs (on their way into the eye buffers); a
    // direct picture is never bent.
    const bool recorded = mbRequestSnapshotShow && DrawRecordedSnapshot();
    mbDrewOffscreen = offscreen && !recorded;
    if (!recorded) {
        if (offscreen)
            DrawOffscreen();
        else
            DrawScene();
    }
    // A re-bake request lasts one paint (a direct picture has nothing to re-bake: it is drawn).
    mbRequestRebakeOnly = false;
    const bool picked = mbRequestPickObject || mbRequestPickHandle;
    if (picked)
        ProcPicking();
    // Motion blur spans several paints: a still save and the swap wait for the last sample, so
    // intermediate samples never reach the screen or a file.
    const bool lastSample = !mspCTimeCtrlLink || mspCTimeCtrlLink->mCMotionBlur.IsOutputConditionOK();
    // A combined picture of a two-eye type is saved from the first eye buffer: both eyes go into it.
    // The sequence frame comes before a still save: at its last sample the summed picture
    // replaces the sample's on the view, and a still save made meanwhile takes that picture.
    if (mbImgSeqRunning && mbOutputFramePending && offscreen)
        if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance)
            if (stereo->GetStereoNum() == 2 && !stereo->IsDualOutput()) {
                stereo->CombineStereoBuffer();
                InvalidateEyeBuffers();  // the first eye's buffer now holds both
            }
    ProcessImageSequence();
    if (mbRequestExportPov && mbExportPovPending && muPanelIndex == 0 && msfnExportPovAnim) {
        // Each frame is written once (other paints of it write nothing); a frame whose particles
        // are still being read is written by a later paint.
        if (mbParticlesReady || !GetActiveSequence()) {
            msfnExportPovAnim();
            // Playback waits in the idle loop for this frame's scene: wake it.
            mbExportPovPending = false;
            wxWakeUpIdle();
        } else
            Refresh(false);
    }
    if ((mbRequestSaveImage || mbRequestClipboard) && lastSample) {
        glReadBuffer(GL_BACK);
        if (mbRequestSaveImage && IsDualStillOutput()) {
            if (!SaveStillPerEye())
                ReportImageSavingFailure(GCImgIO.mStrSnapshotName);
        } else if (mbRequestSaveImage) {
            if (GCImgIO.SaveImageFromGL(mWidth, mHeight))
                mbImageWritesStarted = true;
            else
                ReportImageSavingFailure(GCImgIO.mStrSnapshotName);
        }
        if (mbRequestClipboard)
            GCImgIO.CopyImageFromGLToClipboard(mWidth, mHeight, 0, 0);
        mbRequestSaveImage = mbRequestClipboard = false;
    }
    // Files of this view's earlier saves (or of this one, written at once) that could not be
    // written: the message line of this paint and one box after it.
    ReportWriterFailures();
    // The scene as drawn, for a later move of the clock that changes nothing in it.
    if (!offscreen && !recorded && !picked && lastSample)
        KeepPicture();
    else
        mCKept.valid = false;
    // The view's own furniture comes after every output of the frame, so that no saved picture
    // holds it: the navigator with its buttons, then the status and message lines.
    // Both back buffers of a quad-buffered context get them. A snapshot take records the
    // picture with its navigator, under the message lines.
    // A recorded eye buffer holds no navigator: the live one goes over it.
    if (!recorded || mbSnapshotInFBO)
        DrawOnEveryBackBuffer([this] { DrawNavigatorAndButtons(); });
    TakeStatusLine();
    DrawOnEveryBackBuffer([this] { DrawMessageLine(); });
    if (lastSample) {
        SwapBuffers();
        GbRefreshEX = true;
    }
    ++miPaintCount;
    // The camera configuration and the light editor show the frame just drawn by the view the
    // user works in (view 0 until a view has been used with the mouse): its camera and settings
    // (a projection toggled by key leaves the pose as it was) and the lights.
    // Another view's page follows its camera when that moved.
    const bool current = GpCurrentGLPanel == this || (!GpCurrentGLPanel && muPanelIndex == 0);
    if (msbCameraConfigShown && (current || !(mCDrawInfo.mCCamera == mCDrawInfoPrev.mCCamera)))
        PostMenuCommand(MenuCommandId::RefreshCamera);
    if (current)
        PostMenuCommand(MenuCommandId::RefreshLights);
    if (msbQueueRefreshTexGUI) {
        msbQueueRefreshTexGUI = false;
        PostMenuCommand(MenuCommandId::RefreshTexture);
    }
    mStrLastMessage = mStrMessage;
    mStrMessage.clear();
    // A changed selection (a pick or the end of an item drag) redraws the other views too, unless
    // playback redraws them anyway; only while this view's status line runs (a second at most).
    if (mbSelectionChanged && !(mspCTimeCtrlLink && mspCTimeCtrlLink->mbPlaying)) {
        mbSelectionChanged = false;
        if (mCPaintWatch.Time() <= 999)
            PostMenuCommand(MenuCommandId::RedrawViews);
    }
    EndPaint();
}

void MainGLCanvas_cls::UpdateDepthRange()
{
    // Once per paint, at the frame's scene time and normalised time, so that an expression can
    // animate the range; every eye and part of the frame uses the same planes.
    float nearPlane = 0.03f, farPlane = 5000.0f;
    mCCameraProperty.GetMinAndMax(nearPlane, farPlane, float(mdSceneTime), mdNormalisedTime);
    // In camera-path mode the clipping distances are the camera's keyed "Clip Min" and "Clip Max".
    if (GetDisplayMode() == 8 && mspCCameraPathLink) {
        nearPlane = mspCCameraPathLink->clipMin;
        farPlane = mspCCameraPathLink->clipMax;
    }
    mCPerspective.mNear = nearPlane;
    mCPerspective.mFar = farPlane;
}

void MainGLCanvas_cls::EndPaint()
{
    GRefreshQueueCounter = 0;
    GbGLLockPlayWait = false;
    for (int category : {0, 1, 2})
        if (FilterCtrl_cls* ctrl = FilterCtrl_cls::GetPCCtrl(category))
            ctrl->CloseLua();
    GbGLLockDrawing = false;
    // The next frame's preparation ran beside this paint's drawing; it ends before the next one.
    WaitParticlePreparation();
}

void MainGLCanvas_cls::DrawScene()
{
    glViewport(0, 0, mWidth, mHeight);
    // A transparent-background output keeps alpha 0 wherever the scene leaves the background.
    SetSceneClearColor(mdNormalisedTime);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    SetUpSceneView();
    // The backgrounds first, unfogged, in the view's (or the wide-angle part's) matrices.
    DrawBackgroundFilters(mdNormalisedTime);
    // Set before the programs read GL's fog below.
    SetSceneFog(mdNormalisedTime);
    MoveItem_cls::GetGLMatrixInfo();
    // The programs get this frame's viewport and inverse projection, the common settings, and
    // read GL's fog once.
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    if (shaders && shaders->mbInitialized) {
        double projection[16];
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        float inv11 = 0, inv15 = 1;
        ShaderCtrl_cls::GetProjInvFromProjection(projection, inv11, inv15);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        shaders->SetCommonShaderViewport(viewport, inv11, inv15);
        ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
        shaders->SetCommonShaderSetting(prefs ? prefs->GetUseTextureAlpha() : 1);
        shaders->ClearStatus();
    }

    // The scene's lights at full strength; the shadow stages redraw what a casting light cannot
    // reach. Two or more casting lights in an off-screen part: only the lights without shadow
    // (and the ambient light) here, each casting light adds its own share afterwards.
    if (LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance) {
        // With "DataBoxInfluence=" 2 the lights move with the data box.
        const LightDataBox_cls box = GetLightDataBox();
        if (miWideAnglePart >= 0 && GetShadowLightCount() >= 2)
            lights->SetBasicLight(mdNormalisedTime, miEnsemblePass, int(ShadowVolume_cls::msCShadowType.mValue), &box);
        else
            lights->SetNonShadowLight(mdNormalisedTime, 0, &box);
    }
    glLineWidth(std::max(1.0f, msCLineWidth.mValue / 3.0f));
    DrawDataMain(std::max(miWideAnglePart, 0), GetShadowLightCount(), miEnsemblePass);
    const double* eye = mCCamera.mCPosition.mPos;
    const double* pivot = GetPivot()->mPos;
    const double distance = std::sqrt((eye[0] - pivot[0]) * (eye[0] - pivot[0]) + (eye[1] - pivot[1]) * (eye[1] - pivot[1]) +
                                      (eye[2] - pivot[2]) * (eye[2] - pivot[2]));
    if (!IsDrawingAborted())
        DrawOtherObjects(distance, GetGridStep(distance));
    // The manipulator's guide and drag line belong to the view on screen, not to saved pictures.
    if (!mbRequestSaveImage && !mbImgSeqRunning)
        DrawItemPass();
    // The Info filters' labels of the drawn particles, then every tag of this pass, projected with
    // its matrices and drawn flat over it.
    if (FilterCtrl_cls* filtering = FilterCtrl_cls::GetPCCtrl(0)) {
        const SnapData_cls* snap = GLDrawBillboard_cls::mspCSnapShot;
        const ZSortOrder_cls* order = GLDrawBillboard_cls::mspIndexAndZ;
        if (snap && snap->position && order && filtering->HasInfoFilter() && order->Entries())
            filtering->CheckInfo(&mCTagCtrl, order->entries, snap->position, snap->id, snap->particleNum,
                                 std::min(GLDrawBillboard_cls::msDownsizedAtFBO0, order->capacity));
    }
    if (!mCTagCtrl.mvCTags.empty()) {
        mCTagCtrl.CalcTagCoordinate();
        GLStrings2D_cls drawer;
        drawer.SetWindowGeometry(mWidth, mHeight);
        mCTagCtrl.DrawTags(&drawer);
        mCLastTags = mCTagCtrl;
        mCTagCtrl.Clear();  // tags live for one frame
    } else {
        mCLastTags.Clear();
    }
    // Overlays over the view; exposure needs the frame-buffer road, which this direct picture is not.
    DrawOverlayStep();
}

void MainGLCanvas_cls::TakeDrawInfo()
{
    mCDrawInfoPrev = mCDrawInfo;
    mCDrawInfo.mbForceNewDraw = false;
    mCDrawInfo.mCCamera = mCCamera;
    mCDrawInfo.mCRelativeCamera = mCRelativeCamera;
    mCDrawInfo.mCRelativeNextCamera = mCRelativeNextCamera;
    PDataSequence_cls* seq = GetActiveSequence();
    if (GLDrawData_cls* drawer = seq ? seq->GetPCGLDrawData() : nullptr)
        drawer->SetCameraInfo(mCDrawInfo.GetDrawCameras());
}

void MainGLCanvas_cls::SetUpSceneView()
{
    mCPerspective.SetWindowSize(mWidth, mHeight);
    SetAngleIfLinked();
    mCPerspective.SetViewportOnGL();
    SetPerspective(mCCamera);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(mCCamera, GL_MODELVIEW);
    SetUpWideAnglePart();  // inside a wide-angle part pass: the part's projection instead
}

void MainGLCanvas_cls::TakeStatusLine()
{
    // A snapshot take records the picture under the view's furniture.
    if (mbRequestSnapshotTake && !mbRequestSnapshotShow) {
        // An off-screen frame is recorded from the stereo controller's first eye buffer (the
        // picture without the view's furniture), a direct one from the back buffer.
        StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
        mbSnapshotInFBO = mbDrewOffscreen && stereo && stereo->RecordFBO();
        if (!mbSnapshotInFBO)
            RecordSnapshot();
        mbRequestSnapshotTake = false;
    }
    // An aborted drawing says so in the message of the view that drew it.
    if (msfnTakeDrawWarning)
        mStrMessage += msfnTakeDrawWarning();
    if (mCShowMessage.mValue)
        mStrStatusLine = NextStatusLine();
}

void MainGLCanvas_cls::DrawMessageLine()
{
    // The status line at the top; problems of this frame and of the GL set-up at the bottom,
    // one line each, the first lowest.
    if (!mCShowMessage.mValue)
        return;
    wxString messages = msStrInitReport + mStrMessage;
    GLStrings2D_cls text;
    text.SetWindowGeometry(mWidth, mHeight);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.7f, 0.7f, 0.7f);
    text.Draw(GLUT_BITMAP_HELVETICA_12, std::string(mStrStatusLine.ToAscii()), 5, 10, 1);
    if (!messages.empty()) {
        glColor3f(1, 0.5f, 0.5f);
        text.Draw(GLUT_BITMAP_HELVETICA_12, std::string(messages.ToAscii()), 100, 10, 0);
    }
    glPopAttrib();
}

bool MainGLCanvas_cls::ReadPixels(std::vector<unsigned char>& rgb, int& w, int& h)
{
    if (!mpCContext || !mbGLInitialized)
        return false;
    SetCurrent(*mpCContext);
    w = mWidth;
    h = mHeight;
    rgb.resize(size_t(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return glGetError() == GL_NO_ERROR;
}

bool MainGLCanvas_cls::DrawWarning()
{
    ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
    if (FBO_cls::msbSupported || (prefs && !prefs->IsUseFBO()))
        return true;
    // Frame buffers wanted but missing: this text replaces the picture. (Posted paints have no
    // device context here, so GL writes it.)
    const wxString version = mspCGLInfoLink ? mspCGLInfoLink->GetGLVersionStr() : wxString("OpenGL");
    const wxString text = "Your OpenGL version is " + version +
                          "\nFBO is NOT supported. Plase upgrade your OpenGL environment.\nYou can not use most "
                          "advanced openGL functions on remote desktop.";
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(212, 212, 212);
    GLStrings2D_cls drawer;
    drawer.SetWindowGeometry(mWidth, mHeight);
    const wxArrayString lines = wxSplit(text, '\n');
    const int lineHeight = 24;
    int y = mHeight / 2 + (int(lines.size()) * lineHeight) / 2 - lineHeight;
    for (const wxString& line : lines) {
        const std::string ascii(line.ToAscii());
        const int width = glutBitmapLength(GLUT_BITMAP_HELVETICA_12, reinterpret_cast<const unsigned char*>(ascii.c_str()));
        drawer.Draw(GLUT_BITMAP_HELVETICA_12, ascii, std::max(0, (mWidth - width) / 2), y, 0);
        y -= lineHeight;
    }
    glPopAttrib();
    return false;
}

void MainGLCanvas_cls::DrawOnEveryBackBuffer(const std::function<void()>& draw)
{
    if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance)
        stereo->DrawFunctionOnScreen(draw);
    else
        draw();
}
