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
#include "BASE/MenuCommandSink.h"
#include "VIEW/MainGLCanvas.h"
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

bool MainGLCanvas_cls::InitializeGLIfNot()
{
    if (mbGLInitialized)
        return false;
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
    GLDrawMain();
}

void MainGLCanvas_cls::GLDrawMain()
{
    GbGLLockDrawing = true;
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
    UpdateCamera();
    SetCurrentTimeParameter();
    GLDrawPrepareParticleSnap();
    mCDrawInfoPrev = mCDrawInfo;
    mCDrawInfo.mbForceNewDraw = false;
    mCDrawInfo.mCCamera = mCCamera;
    // Programs on or off by the preference, every frame; the shader set reads fog once per frame.
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
    if (shaders) {
        shaders->EnableShader(prefs ? prefs->IsUseShader() : true);
        shaders->ClearStatus();
    }
    const bool offscreen = IsDrawingOffscreen();
    if (!offscreen)
        CheckWarningForDirectDraw();
    if (offscreen)
        DrawOffscreen();
    else if (mCDistortion.mValue && mspCDistortion && mspCDistortion->mbLoaded && FBO_cls::msbSupported)
        DrawDistorted();
    else
        DrawScene();
    if (mbRequestPickObject || mbRequestPickHandle)
        ProcPicking();
    if (mbRequestSaveImage || mbRequestClipboard) {
        glReadBuffer(GL_BACK);
        if (mbRequestSaveImage && !GCImgIO.SaveImageFromGL(mWidth, mHeight))
            PostMenuCommand(6057, 0, 0,
                            "Image save failed: " + GCImgIO.mStrSnapshotName + ": the folder does not exist");
        if (mbRequestClipboard)
            GCImgIO.CopyImageFromGLToClipboard(mWidth, mHeight, 0, 0);
        mbRequestSaveImage = mbRequestClipboard = false;
    }
    ProcessImageSequence();
    SwapBuffers();
    GbRefreshEX = true;
    ++miPaintCount;
    mStrLastMessage = mStrMessage;
    mStrMessage.clear();
    GRefreshQueueCounter = 0;
    GbGLLockPlayWait = false;
    GbGLLockDrawing = false;
    // The next frame's preparation ran beside this paint's drawing; it ends before the next one.
    WaitParticlePreparation();
}

void MainGLCanvas_cls::DrawScene()
{
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    mCPerspective.SetWindowSize(mWidth, mHeight);
    SetAngleIfLinked();
    float nearPlane = 0.03f, farPlane = 5000.0f;
    double nt = 0;
    mCCameraProperty.GetMinAndMax(nearPlane, farPlane, 0.0f, nt);
    mCPerspective.mNear = nearPlane;
    mCPerspective.mFar = farPlane;
    mCPerspective.SetViewportOnGL();
    SetPerspective(mCCamera);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(mCCamera, GL_MODELVIEW);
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

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    float lineWidth = msCLineWidth.mValue / 3.0f;
    glLineWidth(lineWidth > 0 ? lineWidth : 1.0f);
    if (mCShowGrid.mValue) {
        // Ground grid of 21 x 21 lines on z = 0, one unit apart.
        glColor3f(0.35f, 0.35f, 0.35f);
        glBegin(GL_LINES);
        for (int i = -10; i <= 10; ++i) {
            glVertex3f(float(i), -10, 0);
            glVertex3f(float(i), 10, 0);
            glVertex3f(-10, float(i), 0);
            glVertex3f(10, float(i), 0);
        }
        glEnd();
    }
    if (mCShowItems.mValue) {
        // Axes x red, y green, z blue, and the pivot as a small yellow cross.
        glBegin(GL_LINES);
        glColor3f(1, 0, 0);
        glVertex3f(0, 0, 0);
        glVertex3f(2, 0, 0);
        glColor3f(0, 1, 0);
        glVertex3f(0, 0, 0);
        glVertex3f(0, 2, 0);
        glColor3f(0, 0, 1);
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0, 2);
        const double* a = GetPivot()->mPos;
        float s = 0.2f;
        glColor3f(1, 1, 0);
        for (int k = 0; k < 3; ++k) {
            float d[3] = {0, 0, 0};
            d[k] = s;
            glVertex3d(a[0] - d[0], a[1] - d[1], a[2] - d[2]);
            glVertex3d(a[0] + d[0], a[1] + d[1], a[2] + d[2]);
        }
        glEnd();
    }
    glPopAttrib();
    DrawDataCopyLoop(0, 0);
    DrawItemPass();
    // Tags added during this pass, projected with its matrices and drawn flat over it.
    if (!mCTagCtrl.mvCTags.empty()) {
        mCTagCtrl.CalcTagCoordinate();
        GLStrings2D_cls drawer;
        drawer.SetWindowGeometry(mWidth, mHeight);
        mCTagCtrl.DrawTags(&drawer);
        mCTagCtrl.Clear();  // tags live for one frame
    }
    // Overlays over the view; exposure needs the frame-buffer road, which this direct picture is not.
    DrawOverlays(GetDrawnDataTime(), mWidth, mHeight);
    if (mspCExposureLink)
        if (wxString w = mspCExposureLink->GetDirectModeWarning(); !w.empty())
            mStrMessage += w + "\n";
    if (!mbDrawingEye)
        DrawMessageLine();
}

void MainGLCanvas_cls::DrawMessageLine()
{
    // The status line at the top; problems of this frame and of the GL set-up at the bottom,
    // one line each, the first lowest.
    if (!mCShowMessage.mValue)
        return;
    mStrStatusLine = NextStatusLine();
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

void MainGLCanvas_cls::DrawDistorted()
{
    // The picture goes into the composition buffer, which the mesh then draws over the view.
    if (!mpCFBOCompose)
        mpCFBOCompose = std::make_unique<FBO_cls>(mWidth, mHeight);
    mpCFBOCompose->SetGeometryBuffer(mWidth, mHeight);
    mpCFBOCompose->SetDepth(8);
    if (!mpCFBOCompose->MakeFBO(true, false)) {
        mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        DrawScene();
        return;
    }
    mpCFBOCompose->Begin(true, false);
    DrawScene();
    mpCFBOCompose->End();
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    mpCFBOCompose->mCTexture.BindTexture();
    Distortion_cls::SetGLSetting(mWidth, mHeight);
    mspCDistortion->GLDrawDistortedTexture(double(mWidth) / mHeight, 1.0, false, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}
