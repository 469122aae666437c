// A view's off-screen frame: per eye of the stereo controller, the scene drawn once per part of
// the view's geometry (one part for plain views, up to six for wide-angle ones) and per ensemble
// pass into the wide-angle renderer's part buffers, the parts gathered into the eye's square
// buffer through the exposure pass, then the eyes composed on the view with the overlays and the
// message line over them; with two or more shadow-casting lights each light's share is added per
// part. Used by the view's paint when frame buffers are on and the frame needs them (stereo, a
// wide-angle geometry, ensemble averaging, exposure away from its defaults, the depth picture or
// the transparent background over the checkerboard).
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/LightSRCCtrl.h"
#include "VIEW/Distortion.h"
#include "VIEW/Exposure.h"
#include "VIEW/FBO.h"
#include "VIEW/FishEye.h"
#include "VIEW/GLTexture.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Navigators.h"
#include "VIEW/MouseCtrl.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>
#include <cmath>
#include <wx/dcmemory.h>
#include <wx/pen.h>
#include <algorithm>
#include <functional>
#include <vector>

bool MainGLCanvas_cls::IsDrawingOffscreen() const
{
    ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
    if (!FBO_cls::msbSupported || (prefs && !prefs->IsUseFBO()))
        return false;
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    if (!stereo)
        return false;
    // The depth picture and the transparent background exist only in the eye buffers.
    return stereo->IsOn() || GetMultiPanelMode() > 0 || (mspCTimeCtrlLink && mspCTimeCtrlLink->mbTimeUseEnsemble) ||
           (mspCExposureLink && !mspCExposureLink->IsDefault()) || msCRenderType.mValue != 0;
}

void MainGLCanvas_cls::LoadCheckerboard()
{
    // Called at each new shared context: a texture name of an earlier context means nothing here.
    if (mspCCheckerboard)
        mspCCheckerboard->mTexture = 0;
    delete mspCCheckerboard;
    mspCCheckerboard = new GLTexture_cls();
    wxImage image;
    if (mspCCheckerboard->LoadImage("Resource/Checkerboard.png", true, image) != GLTexture_cls::LoadResult::Loaded) {
        // Without the file the same 16 x 16 repeat is made here.
        std::vector<unsigned char> rgba(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const unsigned char grey = ((x / 8) + (y / 8)) % 2 == 0 ? 153 : 102;
                unsigned char* p = &rgba[size_t(y * 16 + x) * 4];
                p[0] = p[1] = p[2] = grey;
                p[3] = 255;
            }
        mspCCheckerboard->CopyFromDataRGBA(rgba.data(), 16, 16);
    }
}

GLTexture_cls* MainGLCanvas_cls::mspCWhite = nullptr;
GLTexture_cls* MainGLCanvas_cls::mspCMask = nullptr;
GLTexture_cls* MainGLCanvas_cls::mspCFisheyeGrid = nullptr;

namespace {
// A texture made anew for a new shared context (the names of an earlier one mean nothing here).
GLTexture_cls* Renew(GLTexture_cls*& texture)
{
    if (texture)
        texture->mTexture = 0;
    delete texture;
    texture = new GLTexture_cls();
    return texture;
}
}  // namespace

void MainGLCanvas_cls::LoadScreenTextures()
{
    wxImage image;
    // Without the files the loader gives the white pixel, which is what both stand for.
    Renew(mspCWhite)->LoadImage("Resource/White.png", true, image);
    Renew(mspCMask)->LoadImage("Resource/DefaultMask.png", true, image);
    LoadCheckerboard();
    MakeFisheyeGridTexture();
    // The navigator's button images belong to the shared context too.
    Navigators_cls::InitializeStaticMembers();
}

void MainGLCanvas_cls::MakeFisheyeGridTexture()
{
    GLTexture_cls* grid = Renew(mspCFisheyeGrid);
    wxMemoryDC* dc = grid->BeginDC(1024, 1024);
    dc->SetBackground(*wxBLACK_BRUSH);
    dc->Clear();
    dc->SetPen(wxPen(*wxWHITE, 2));
    const double pi = 3.14159;
    auto at = [pi](double degrees, double r) {
        const double a = degrees * pi / 180.0;
        return wxPoint(static_cast<int>((std::cos(a) * r + 1.0) * 512.0), static_cast<int>((std::sin(a) * r + 1.0) * 512.0));
    };
    for (double r : {0.997, 8.0 / 9, 7.0 / 9, 6.0 / 9, 5.0 / 9, 4.0 / 9, 3.0 / 9, 2.0 / 9, 1.0 / 9}) {
        wxPoint points[73];
        for (int i = 0; i <= 72; ++i)
            points[i] = at(5.0 * i, r);
        dc->DrawLines(73, points);
    }
    for (int i = 0; i <= 24; ++i)
        dc->DrawLine(wxPoint(512, 512), at(15.0 * i, 0.997));
    // Lines as luminance: the overlay blends by the source colour.
    grid->EndDC(false);
}

void MainGLCanvas_cls::ClearCanvas()
{
    glViewport(0, 0, mWidth, mHeight);
    SetOutClearColor();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (msCRenderType.mValue != 1 || !mspCCheckerboard || !mspCCheckerboard->mTexture)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    mspCCheckerboard->DrawOnScreen2DTileFit(mWidth, mHeight, IsFishEye() ? 1 : 2, 16, 16);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

int MainGLCanvas_cls::GetEyeBufferEdge() const
{
    const int plain = FBO_cls::GetBufferSizeFromIndex(int(msCFBOSizeIndex.mValue));
    if (GetMultiPanelMode() == 0 || msCFBOSizeFishEye.mValue > 2)
        return plain;
    // 2048, 4096 or 8192, as far as the context can make them.
    return FBO_cls::GetBufferSizeFromIndex(int(msCFBOSizeFishEye.mValue) + 3);
}

void MainGLCanvas_cls::SetUpWideAnglePart()
{
    if (miWideAnglePart < 0 || miWideAngleMode <= 0)
        return;
    // The scene drawing has set the view's projection for the part's square; the part's own
    // direction, angle and (for the cube corner) shifted viewport replace it.
    FishEye_cls* fishEye = FishEye_cls::GetPCFishEye();
    PositionAndDirection_cls camera = mCCamera;
    fishEye->SetUptoViewport(mCPerspective, camera, miWideAnglePart, miWideAngleMode);
    mCPerspectivePart = mCPerspective;
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits > 0 && IsFishEye() && fishEye->MakeStencilMaskForParts(miWideAnglePart, miWideAngleMode)) {
        // Only the half of the part that the disc samples is drawn.
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0);
        glStencilFunc(GL_EQUAL, 0, ~0u);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
}

int MainGLCanvas_cls::GetBufferDepth()
{
    // "Use 16bit FBO as buffers" or "Use 8bit FBO as buffers": the channels of every buffer a
    // view draws its picture through (part, light, composition and eye buffers).
    ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
    return prefs ? prefs->GetFBODepth() : 16;
}

bool MainGLCanvas_cls::DrawOnFBO(int edge)
{
    FishEye_cls* fishEye = FishEye_cls::GetPCFishEye();
    const int mode = miWideAngleMode;
    const int parts = FishEye_cls::GetPartCount(mode);
    const bool depthOutput = msCRenderType.mValue == 2;
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    const bool ensemble = clock && clock->IsUseEnsemble();
    const int passes = ensemble ? std::max(1, clock->GetEnsembleSampleNum()) : 1;
    const bool gamma = ensemble && clock->mbTimeUseGammaEnsemble;
    if (depthOutput && ensemble)
        mStrMessage += "Ensemble averaging for depth buffer output is not supported\n";
    fishEye->MakeFishEyePrepare(edge, edge, edge, GetBufferDepth(), parts, ensemble);
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    mWidth = mHeight = edge;
    bool drawn = true;
    for (int part = 0; part < parts && drawn; ++part) {
        miWideAnglePart = part;
        for (int pass = 0; pass < passes; ++pass) {
            if (shaders && ensemble)
                shaders->SetEnsembleShaderSetting(pass);
            // Every pass but the first looks from a point of the lens: the average is the focal blur.
            const PositionAndDirection_cls pose =
                pass > 0 && msfnEnsemblePose ? msfnEnsemblePose(mCCamera, pass) : mCCamera;
            fishEye->MakeFishEyeProcessFH(part, pose, mCPerspective, mode, depthOutput, true, ensemble);
            FBO_cls* target = fishEye->GetPCFBO(ensemble, part);
            if (!target || !target->IsComplete()) {
                fishEye->MakeFishEyeProcessLH(part, false, false, 0, 1);
                mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
                drawn = false;
                break;
            }
            glColor4f(1, 1, 1, 1);
            miEnsemblePass = pass;
            DrawScene();
            if (GetShadowLightCount() >= 2)
                DrawOnFBOShadow(part, pass, edge);
            miEnsemblePass = 0;
            glStencilMask(~0u);
            fishEye->MakeFishEyeProcessLH(part, ensemble, gamma, pass, passes);
            // An aborted drawing ends after this pass: the picture shows what was drawn.
            if (DrawingProgressPoint(part * passes + pass + 1, parts * passes))
                break;
        }
    }
    miWideAnglePart = -1;
    if (shaders && ensemble)
        shaders->SetEnsembleShaderSetting(0);
    return drawn;
}

void MainGLCanvas_cls::DrawOnFBOShadow(int part, int ensemble, int edge)
{
    LightSRCCtrl_cls* lights = LightSRCCtrl_cls::mspCInstance;
    if (!lights)
        return;
    for (std::unique_ptr<FBO_cls>* buffer : {&mpCFBOLight, &mpCFBOLightDark}) {
        if (!*buffer)
            *buffer = std::make_unique<FBO_cls>(edge, edge);
        (*buffer)->SetGeometryBuffer(edge, edge);
        (*buffer)->SetDepth(GetBufferDepth());
        if (!(*buffer)->MakeFBO(true, false)) {
            mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
            return;
        }
    }
    // Lays a buffer's picture over the bound target with the blending set by blend.
    const auto lay = [edge](FBO_cls* layer, const std::function<void()>& blend) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glUseProgram(0);
        glViewport(0, 0, edge, edge);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_STENCIL_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_FOG);
        glEnable(GL_BLEND);
        blend();
        glColor4f(1, 1, 1, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        layer->mCTexture.DrawOnScreen2D(edge, edge, edge, edge, 0, 0, true);
        glBindTexture(GL_TEXTURE_2D, 0);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    };
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    const float width = std::max(1.0f, msCLineWidth.mValue / 3.0f);
    for (int i = 0; i < lights->GetLightNumber(); ++i) {
        if (!lights->lights[i]->enable.mValue || !lights->lights[i]->castShadow.mValue)
            continue;
        // Light i alone (in the programs' first slot), its shadowed pixels black; the
        // background stays clear, so only lit surfaces add to the part. What no light lights
        // (points, unlit billboards) is drawn in full colour by this pass too, and the base pass
        // has drawn it already: the same pass with light i dark is taken off again, so that the
        // part gets light i's own share and nothing more, however many lights cast.
        for (FBO_cls* target : {mpCFBOLight.get(), mpCFBOLightDark.get()}) {
            const bool dark = target == mpCFBOLightDark.get();
            target->Begin(true, false);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            SetUpSceneView();
            ShaderCtrl_cls::msbSingleLightingMode = true;
            ShaderCtrl_cls::msSingleLightingIndex = i;
            if (shaders)
                shaders->ClearStatus();
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glLineWidth(width);
            DrawDataLitDiffuse(part, ensemble, i, dark);
            glPopAttrib();
            glLineWidth(width);
            target->End();
        }
        // Light share := lit pass - dark pass (colour; the lit pass's alpha stays).
        mpCFBOLight->Begin(false, false);
        lay(mpCFBOLightDark.get(), [] {
            glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
            glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
        });
        mpCFBOLight->End();
        // Added over the part (still bound): colour weighted by its alpha, alpha kept.
        lay(mpCFBOLight.get(), [] { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE); });
    }
    ShaderCtrl_cls::msbSingleLightingMode = false;
    if (shaders)
        shaders->ClearStatus();
}

namespace {
// One gathered texture into the bound eye buffer, added to it through the exposure pass and
// the eye's colour mask.
void DrawThroughExposure(TextureBase_cls& texture, int width, int height, int pass, float gamma, Exposure_cls* exposure)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glEnable(GL_TEXTURE_2D);
    if (exposure)
        exposure->Begin(gamma);
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    if (stereo)
        stereo->ColorMaskBegin(pass);
    glColor4f(1, 1, 1, 1);
    texture.DrawOnScreen2DFit(width, height, 2, true);
    if (stereo)
        stereo->ColorMaskEnd();
    if (exposure)
        exposure->End();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}
}  // namespace

void MainGLCanvas_cls::GatherFBOImages(int width, int height, int pass)
{
    FishEye_cls* fishEye = FishEye_cls::GetPCFishEye();
    FBO_cls* part = fishEye->GetPCFBO(false, 0);
    if (!part || !part->IsComplete())
        return;
    TextureBase_cls* texture = &part->mCTexture;
    if (msCRenderType.mValue == 2 && part->mpCDepthTexture && part->mpCDepthTexture->mTexture)
        texture = part->mpCDepthTexture.get();
    const float gamma = mspCTimeCtrlLink ? mspCTimeCtrlLink->GetGammaEnsemble() : 1.0f;
    DrawThroughExposure(*texture, width, height, pass, gamma, mspCExposureLink);
}

bool MainGLCanvas_cls::GatherFBOMultiPanel(int width, int height, int pass)
{
    // All kinds are gathered into one square buffer first, so that the exposure pass applies to
    // every kind alike (the gathers use a program of their own).
    if (!mpCFBOGather)
        mpCFBOGather = std::make_unique<FBO_cls>(width, height);
    mpCFBOGather->SetGeometryBuffer(width, height);
    mpCFBOGather->SetDepth(GetBufferDepth());
    if (!mpCFBOGather->MakeFBO(true, false)) {
        mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        return false;
    }
    FishEye_cls* fishEye = FishEye_cls::GetPCFishEye();
    const double angle = mCCameraProperty.mCPersAngle.mValue;
    const bool showDepth = msCRenderType.mValue == 2;
    mpCFBOGather->Begin(true, false);
    SetOutClearColor();
    switch (miWideAngleMode) {
    case 1: fishEye->GatherFishEye(angle, false, width, height, pass, showDepth, false); break;
    case 2: fishEye->GatherCylinder(angle, false, width, height, pass, showDepth); break;
    case 3: fishEye->GatherFishEye(angle, false, width, height, pass, showDepth, true); break;
    case 4: fishEye->GatherEquirectangular(false, width, height, pass, showDepth); break;
    case 5: fishEye->GatherDualFishEye(false, width, height, pass, showDepth); break;
    case 6: fishEye->GatherSphericalFishEye(false, width, height, pass, showDepth); break;
    default: break;
    }
    if (miWideAngleMode == 1 || miWideAngleMode == 3)
        DrawDiscOverlays(width, height);
    mpCFBOGather->End();
    return true;
}

void MainGLCanvas_cls::DrawDiscOverlays(int width, int height)
{
    // Over the composed disc, still bound: the guide's circles and rays in a dim red, then the
    // dome mask multiplied in for a distorted output.
    const bool guide = mCFisheyeGrid.mValue && mspCFisheyeGrid && mspCFisheyeGrid->mTexture;
    const bool mask = mCDistortion.mValue && mspCMask && mspCMask->mTexture;
    if (!guide && !mask)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    if (guide) {
        // The guide's luminance is its lines: where it is 1 the picture takes the blend colour.
        glBlendColor(0.5f, 0.25f, 0.25f, 1.0f);
        glBlendFunc(GL_CONSTANT_COLOR, GL_ONE_MINUS_SRC_COLOR);
        mspCFisheyeGrid->DrawOnScreen2DFit(width, height, 2, true);
        glBlendColor(1, 1, 1, 1);
    }
    if (mask) {
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        mspCMask->DrawOnScreen2DFit(width, height, 2, true);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopAttrib();
}

MainGLCanvas_cls* MainGLCanvas_cls::mspCEyeBufferOwner = nullptr;

MainGLCanvas_cls::EyeBufferState MainGLCanvas_cls::CurrentEyeBufferState(int passes) const
{
    EyeBufferState state;
    state.frame = miLastDrawnFrame;
    state.step = miLastDrawnStep;
    state.width = mWidth;
    state.height = mHeight;
    state.frameWidth = miFrameWidth;
    state.frameHeight = miFrameHeight;
    state.mode = miWideAngleMode;
    state.passes = passes;
    state.sceneTime = mdSceneTime;
    state.camera = mCCamera;
    return state;
}

bool MainGLCanvas_cls::FBODraw(int pass, bool bakeOnly)
{
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    if (!stereo)
        return false;
    if (pass < 0 || pass > 1)
        return false;
    // The eye buffer still holds this view's picture of this very scene: nothing to draw.
    if (bakeOnly && mspCEyeBufferOwner == this && mabEyeBufferValid[pass])
        return true;
    mabEyeBufferValid[pass] = false;
    ++miScenePassCount;
    stereo->PrepareStereogram(pass);
    // The parts are drawn as square views of the buffer's edge with the eye's camera (pitched for
    // the cube corner); the view's own size, pose and projection come back afterwards.
    const PositionAndDirection_cls pose = mCCamera;
    const GLPerspective_cls projection = mCPerspective;
    const int width = mWidth, height = mHeight;
    stereo->ModifyByStereogram(mCCamera, stereo->GetStereoEye(pass));
    if (miWideAngleMode == 3)
        mCCamera.mCDirection.RotateYPR(0, FishEye_cls::kCubeCornerPitch, 0);
    const int edge = miFrameWidth > 0 ? stereo->miSide : FBO_cls::GetBufferSizeFromIndex(int(msCFBOSizeIndex.mValue));
    bool drawn = DrawOnFBO(edge);
    mWidth = width;
    mHeight = height;
    mCCamera = pose;
    mCPerspective = projection;
    const int side = stereo->miSide;
    if (drawn && miWideAngleMode > 0)
        drawn = GatherFBOMultiPanel(side, side, pass);
    if (!drawn)
        return false;
    if (!stereo->DrawOnFBOBegin(pass, GetBufferDepth())) {
        mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        return false;
    }
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const bool disc = miWideAngleMode == 1 || miWideAngleMode == 3;
    if (disc && mCDistortion.mValue && mspCDistortion && mspCDistortion->mbLoaded) {
        // A fish-eye disc for a dome projector: through the distortion mesh.
        const float gamma = mspCTimeCtrlLink ? mspCTimeCtrlLink->GetGammaEnsemble() : 1.0f;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        if (mspCExposureLink)
            mspCExposureLink->Begin(gamma);
        mpCFBOGather->mCTexture.BindTexture();
        Distortion_cls::SetGLSetting(side, side);
        mspCDistortion->GLDrawDistortedTexture(1.0, 1.0, false, 1);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (mspCExposureLink)
            mspCExposureLink->End();
        glPopAttrib();
    } else if (miWideAngleMode > 0) {
        const float gamma = mspCTimeCtrlLink ? mspCTimeCtrlLink->GetGammaEnsemble() : 1.0f;
        DrawThroughExposure(mpCFBOGather->mCTexture, side, side, pass, gamma, mspCExposureLink);
    } else {
        GatherFBOImages(side, side, pass);
    }
    if (msCRenderType.mValue != 1) {
        // Only the transparent-background output keeps alpha: the picture is opaque, whatever
        // blended labels and icons left in the alpha channel.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    stereo->DrawOnFBOEnd(pass);
    mabEyeBufferValid[pass] = true;
    return true;
}

void MainGLCanvas_cls::DrawOffscreen()
{
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    miWideAngleMode = GetMultiPanelMode();
    stereo->SetInfo(mWidth, mHeight);
    stereo->miSide = GetEyeBufferEdge();
    // Discs fit the view's height; bands its width.
    stereo->miPlacement = IsFishEye() || miWideAngleMode == 6 ? 1 : 0;
    if (miWideAngleMode == 0) {
        // A plain view frames and sizes its picture as the direct road does: the square eye
        // buffer holds the frame's projection at one buffer pixel per frame pixel, and the view
        // shows it fitted to the longer side. A saved sequence frame is that frame at its size.
        miFrameWidth = mWidth;
        miFrameHeight = mHeight;
        ImgSequence_cls* seq = ImgSequence_cls::mspCInstance;
        if (mbImgSeqRunning && seq && seq->miOutputWidth > 0 && seq->miOutputHeight > 0) {
            miFrameWidth = seq->miOutputWidth;
            miFrameHeight = seq->miOutputHeight;
        }
        stereo->miSide = std::max(miFrameWidth, miFrameHeight);
        stereo->miPlacement = miFrameWidth >= miFrameHeight ? 0 : 1;
    }
    const int renders = stereo->GetStereoNum();
    // A bake-only request composes the eye buffers again when every one of them still holds
    // this view's drawing of the scene now due (an empty or stale buffer is never shown).
    const EyeBufferState state = CurrentEyeBufferState(renders);
    bool bakeOnly = mbRequestRebakeOnly && mspCEyeBufferOwner == this && state == mCEyeBufferState &&
                    !mCDrawInfoPrev.mbForceNewDraw;
    for (int pass = 0; pass < renders && bakeOnly; ++pass)
        bakeOnly = mabEyeBufferValid[pass];
    if (!bakeOnly) {
        // The buffers are shared: a drawing of another view leaves nothing of this one's.
        if (mspCEyeBufferOwner && mspCEyeBufferOwner != this)
            mspCEyeBufferOwner->InvalidateEyeBuffers();
        mspCEyeBufferOwner = this;
        InvalidateEyeBuffers();
        mCEyeBufferState = state;
        // Eyes not drawn this frame (one-eye types) stay empty rather than show an old picture.
        stereo->ClearFBO();
    }
    // The overlays belong to the view, not to each part: they wait for the composed picture
    // (the navigator and the message lines come after the frame's outputs).
    mbOverlayDeferred = true;
    for (int pass = 0; pass < renders; ++pass) {
        if (!FBODraw(pass, bakeOnly)) {
            // No usable buffer: the plain picture, with the reason in its message line.
            mbOverlayDeferred = false;
            miWideAngleMode = 0;
            miFrameWidth = miFrameHeight = 0;
            InvalidateEyeBuffers();
            DrawScene();
            return;
        }
    }
    mbOverlayDeferred = false;
    miFrameWidth = miFrameHeight = 0;
    stereo->DrawFunctionOnScreen([this] { ClearCanvas(); });
    stereo->DrawOnScreen2D(mCDistortion.mValue, &mStrMessage);
    const double time = GetDrawnDataTime();
    stereo->DrawFunctionOnScreen([this, time] { DrawOverlays(time, mWidth, mHeight); });
}
