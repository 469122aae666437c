// Multi-part wide-angle rendering: part cameras and buffers, ensemble accumulation, part masks and
// the gathers that compose the parts into fish-eye discs, panorama and equirectangular bands.
#include "VIEW/FishEye.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <cmath>

namespace {
// Renders a scene in several turned square parts and composes them into one wide-angle picture.
// For each part MakeFishEyePrepare sets up the buffers, MakeFishEyeProcessFH opens one and aims
// the camera, and MakeFishEyeProcessLH closes it, averaging ensemble passes on the way. A gather
// then draws the part textures on meshes, usually inside a stencil mask. The mode number has to be
// the same throughout, since it selects the camera turns, the part count and the part angle, and
// part i's texture goes with mesh i.
FishEye_cls* GpCFishEye = nullptr;

// Camera turns (yaw, pitch) per part and multi-panel mode.
const double kTurnFishEye[6][2] = {{45, 0}, {-45, 0}, {-45, 90}, {45, -90}, {-135, 0}, {135, 0}};
// With a 90-degree part angle these four headings close the circle: 45 covers 0 to 90, -45 covers
// -90 to 0, 135 covers 90 to 180, and -135 the rest.
const double kTurnCylinder[4][2] = {{45, 0}, {-45, 0}, {135, 0}, {-135, 0}};
const double kTurnER[6][2] = {{0, 0}, {90, 0}, {180, 0}, {270, 0}, {0, 90}, {0, -90}};

void Turn(int mode, int index, double& yaw, double& pitch)
{
    // A mode or index without a table entry keeps zero angles, so the camera is not turned.
    yaw = pitch = 0;
    const double* t = nullptr;
    if ((mode == 1 || mode == 5 || mode == 6) && index >= 0 && index < 6)
        t = kTurnFishEye[index];
    else if (mode == 3 && index >= 0 && index < 3)
        t = kTurnFishEye[index];
    else if (mode == 2 && index >= 0 && index < 4)
        t = kTurnCylinder[index];
    else if (mode == 4 && index >= 0 && index < 6)
        t = kTurnER[index];
    if (t) {
        yaw = t[0];
        pitch = t[1];
    }
}

}  // namespace

FishEye_cls* FishEye_cls::GetPCFishEye()
{
    if (!GpCFishEye)
        GpCFishEye = new FishEye_cls();
    return GpCFishEye;
}

void FishEye_cls::DeleteFishEye()
{
    // Pointers handed out earlier by GetPCFishEye are dead after this; the next call there makes a
    // new object.
    delete GpCFishEye;
    GpCFishEye = nullptr;
}

int FishEye_cls::GetPartCount(int mode)
{
    // These counts match the turn tables and the number of parts the gathers draw; change them
    // together.
    switch (mode) {
    case 1: case 2: return 4;
    case 3: return 3;
    case 4: case 5: case 6: return 6;
    default: return 1;
    }
}

double FishEye_cls::GetPartViewAngle(int mode, double viewAngle)
{
    switch (mode) {
    // Neighbouring headings are 90 degrees apart, so 94 makes the parts overlap by 4 degrees, 2 on
    // either side of a seam.
    case 1: case 5: case 6: return 94;
    case 2: case 4: return 90;
    case 3: return kCubeCornerAngle;
    default: return viewAngle;
    }
}

FishEye_cls::~FishEye_cls()
{
    // Lists belong to whichever context was current when they were made; with none current the
    // names are simply dropped with the process.
}

FBO_cls* FishEye_cls::GetPCFBO(bool ensemble, int index) const
{
    // Null also comes back for a part that MakeFishEyePrepare has not created.
    if (index < 0 || index >= 6)
        return nullptr;
    return ensemble ? mpCFBOEnsemble[index].get() : mpCFBO[index].get();
}

void FishEye_cls::MakeFishEyePrepare(int outW, int outH, int partSize, int colourDepth, int count, bool ensemble)
{
    mOutputWidth = outW;
    mOutputHeight = outH;
    mPartSize = partSize;
    // The buffer arrays hold six parts, so a larger count would run past them.
    count = std::clamp(count, 0, 6);
    // The second set is touched just for ensemble drawing. This stores size and depth; the GL
    // objects follow in MakeFBO. A smaller count than before leaves the surplus buffers in place.
    for (int pass = 0; pass < (ensemble ? 2 : 1); ++pass) {
        std::unique_ptr<FBO_cls>* set = pass == 0 ? mpCFBO : mpCFBOEnsemble;
        for (int i = 0; i < count; ++i) {
            if (!set[i])
                set[i] = std::make_unique<FBO_cls>(partSize, partSize);
            else
                set[i]->SetGeometryBuffer(partSize, partSize);
            set[i]->SetDepth(colourDepth);
        }
    }
}

void FishEye_cls::ModifyForFishEye(PositionAndDirection_cls& camera, int index)
{
    double yaw, pitch;
    Turn(1, index, yaw, pitch);
    // The caller's camera is turned in place, so turns add up: start each part from the unturned
    // camera, as SetPerspectiveAndViewport does with its copy.
    camera.mCDirection.RotateYPR(yaw, pitch, 0);
}

void FishEye_cls::ModifyForCylinder(PositionAndDirection_cls& camera, int index)
{
    double yaw, pitch;
    Turn(2, index, yaw, pitch);
    camera.mCDirection.RotateYPR(yaw, pitch, 0);
}

void FishEye_cls::ModifyForEquirectangular(PositionAndDirection_cls& camera, int index)
{
    double yaw, pitch;
    Turn(4, index, yaw, pitch);
    camera.mCDirection.RotateYPR(yaw, pitch, 0);
}

void FishEye_cls::ModifyForCubeCorner(PositionAndDirection_cls& camera, int index)
{
    double yaw, pitch;
    Turn(3, index, yaw, pitch);
    camera.mCDirection.RotateYPR(yaw, pitch, 0);
}

void FishEye_cls::SetUptoViewport(GLPerspective_cls& p, PositionAndDirection_cls& camera, int index, int mode)
{
    int s = mPartSize;
    p.SetWindowSize(s, s);
    if (mode <= 0 || mode > 6) {
        // Outside modes 1 to 6 there is one unturned view: the buffer is still square, but the
        // clip size follows the output.
        p.SetClipSize(mOutputWidth, mOutputHeight);
    } else {
        if (mode == 1 || mode == 5 || mode == 6)
            ModifyForFishEye(camera, index);
        else if (mode == 2)
            ModifyForCylinder(camera, index);
        else if (mode == 3)
            ModifyForCubeCorner(camera, index);
        else
            ModifyForEquirectangular(camera, index);
        if (mode != 4)
            p.mbTiled = false;
        // Modes 1 to 6 replace the view angle of the scene by the fixed angle of a part.
        p.mViewAngle = GetPartViewAngle(mode, p.mViewAngle);
        p.SetClipSize(s, s);
    }
    if (mode == 3) {
        // The viewport spans four thirds of the buffer so the buffer keeps the three quarters of
        // the frustum that the cube-corner mesh samples.
        int a = s / -3, b = s / 3 * 4;
        // With s 1024, a is -341 and b is 1364. Part 0 thus keeps the left and upper three
        // quarters of the viewport, part 1 the right and upper, part 2 the right and lower.
        if (index == 0)
            glViewport(0, a, b, b);
        else if (index == 1)
            glViewport(a, a, b, b);
        else
            glViewport(a, 0, b, b);
        // SetViewportOnGL is left out here because its viewport would replace the enlarged one, so
        // the projection is reset by hand.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    } else {
        p.SetViewportOnGL();
    }
    p.SetPerspectiveOnGL(camera, true);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(camera, GL_MODELVIEW);
}

void FishEye_cls::SetPerspectiveAndViewport(int index, const PositionAndDirection_cls& camera,
                                            const GLPerspective_cls& projection, int mode)
{
    // Copies, because SetUptoViewport turns the camera and changes the angle of what it is given.
    PositionAndDirection_cls c = camera;
    GLPerspective_cls p = projection;
    SetUptoViewport(p, c, index, mode);
}

void FishEye_cls::MakeFishEyeProcessFH(int index, const PositionAndDirection_cls& camera,
                                       const GLPerspective_cls& projection, int mode, bool depthTexture,
                                       bool clear, bool ensemble)
{
    if (index < 0 || index >= 6 || !mpCFBO[index])
        return;
    // The plain buffer is made even for an ensemble, since MakeFishEyeProcessLH accumulates into
    // it.
    FBO_cls* target = mpCFBO[index].get();
    target->MakeFBO(true, depthTexture);
    if (ensemble && mpCFBOEnsemble[index]) {
        target = mpCFBOEnsemble[index].get();
        target->MakeFBO(true, depthTexture);
    }
    // Stays open until MakeFishEyeProcessLH, which has to get the same index and ensemble flag to
    // end the right buffer.
    target->Begin(clear, true);
    SetPerspectiveAndViewport(index, camera, projection, mode);
}

void FishEye_cls::MakeFishEyeProcessLH(int index, bool ensemble, bool gamma, int pass, int passes)
{
    if (index < 0 || index >= 6 || !mpCFBO[index])
        return;
    // A stencil test left on by the part's drawing could cut holes into the accumulated image.
    glDisable(GL_STENCIL_TEST);
    if (ensemble && mpCFBOEnsemble[index]) {
        // Ended before its texture is read: sampling a texture that is attached to the bound frame
        // buffer is undefined.
        mpCFBOEnsemble[index]->End();
        // Pass 0 clears the sum and later passes add to it, so the passes have to start at 0.
        mpCFBO[index]->Begin(pass == 0, true);
        int s = mPartSize;
        glViewport(0, 0, s, s);
        glEnable(GL_BLEND);
        // Colour is weighted by source alpha and alpha is added as it is. With 4 passes the weight
        // is 0.25, so four opaque passes sum to 1 in both.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
        glColor4f(1, 1, 1, 1.0f / float(std::max(passes, 1)));
        ShaderCtrl_cls* shader = GLAttribute_cls::mspCShaderCtrl;
        if (shader) {
            shader->BeginBaseColorShader();
            if (gamma)
                shader->SetBaseColorGamma(2.2f);
            shader->SetTextureState(1);
        }
        glEnable(GL_TEXTURE_2D);
        mpCFBOEnsemble[index]->mCTexture.DrawOnScreen2DFit(s, s, 2, true);
        if (shader) {
            // The shader control is shared; a gamma left set would carry over into later drawing.
            shader->SetBaseColorGamma(0);
            shader->EndShader(0);
        }
        glDisable(GL_BLEND);
    }
    mpCFBO[index]->End();
}

bool FishEye_cls::MakeStencilMaskForParts(int index, int mode)
{
    // The first two parts of mode 1 need no mask; false tells the caller that nothing was marked.
    if (mode == 1 && index < 2)
        return false;
    int s = mPartSize;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    GLPerspective_cls::Push2DMatrix(s, s);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(~0u);
    // Always passing and replacing writes 1 wherever the triangle falls, while the colour and
    // depth masks keep the picture untouched.
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    const int tri[2][3][3][2] = {
        // mode 1: parts 2, 3
        {{{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0, 0}, {0, 0}}},
        // mode 3: parts 0, 1, 2
        {{{0, 0}, {1, 1}, {0, 1}}, {{1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}}}};
    // Mode 1, part 3 gives set 0 and k 1: the triangle (0,0), (s,s), (0,s), the upper left half of
    // the buffer. Other modes than 1 and 3 mark nothing.
    int set = mode == 1 ? 0 : mode == 3 ? 1 : -1;
    int k = mode == 1 ? index - 2 : index;
    if (set >= 0 && k >= 0 && k < 3) {
        glBegin(GL_TRIANGLES);
        for (int v = 0; v < 3; ++v)
            glVertex2i(tri[set][k][v][0] * s, tri[set][k][v][1] * s);
        glEnd();
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    GLPerspective_cls::Pop2DMatrix();
    // This restores the stencil test and function but not the stencil content: the marks stay, and
    // the caller has to choose the test that uses them.
    glPopAttrib();
    return true;
}

// ---- stencil helpers

void FishEye_cls::MakeStencilBegin()
{
    // The stencil is not cleared here, so successive patterns add up; GatherDualFishEye relies on
    // that for its two circles.
    glEnable(GL_STENCIL_TEST);
    glStencilMask(~0u);
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE);
}

void FishEye_cls::MakeStencilEnd()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void FishEye_cls::MakeCirclePatternOnStencil()
{
    MakeStencilBegin();
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_TRIANGLE_FAN);
    glVertex3d(0, 0, 0);
    // Steps of 5 degrees; the 73rd point repeats the first one and closes the fan.
    for (int i = 0; i <= 72; ++i) {
        double a = i / 72.0 * 2 * 3.1416;
        glVertex3d(0.5 * std::cos(a), 0.5 * std::sin(a), 0);
    }
    glEnd();
    MakeStencilEnd();
}

void FishEye_cls::MakePanoramaMaskPatternOnStencil(double f)
{
    MakeStencilBegin();
    // A wider angle gives a flatter band: f 180 gives a half height of 0.196, f 360 gives 0.098. f
    // must not be zero.
    double h = 0.196 * 180.0 / f;
    glBegin(GL_QUADS);
    glVertex3d(-1, -h, 0);
    glVertex3d(1, -h, 0);
    glVertex3d(1, h, 0);
    glVertex3d(-1, h, 0);
    glEnd();
    MakeStencilEnd();
}

// ---- gathers

void FishEye_cls::GatherGLSetting(bool additive, int w, int h)
{
    // Has to come before the mask is drawn, as it wipes the stencil. An additive gather keeps the
    // colours already there.
    glClear(GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT | GL_DEPTH_BUFFER_BIT |
            (additive ? 0 : GL_COLOR_BUFFER_BIT));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLPerspective_cls p(640, 480, 35, 0.03, 5000);
    p.SetWindowSize(w, h);
    p.SetClipSize(w, h);
    // No perspective: the meshes are flat and already hold the distortion, so they are drawn at
    // plain scale.
    p.mbPerspective = false;
    PositionAndDirection_cls camera(0, 0, -1, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    double origin[3] = {0, 0, 0};
    camera.SetAncPos(origin);
    p.SetViewportOnGL();
    p.SetPerspectiveOnGL(camera, false);
    GLPerspective_cls::SetModelOrProjectionViewOnGL(camera, GL_MODELVIEW);
    glEnable(GL_TEXTURE_2D);
    // Modulating with white leaves the texture colours as they are.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1, 1, 1, 1);
}

void FishEye_cls::GatherBegin(bool additive, int, bool blendOver, bool shader)
{
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    if (additive) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        // Clear the marked area to transparent black, then compose the parts over it.
        glDisable(GL_BLEND);
        // Without texture and blending, the quad writes plain zeros in colour and alpha. It
        // reaches well beyond the view, and the stencil test, where on, confines it to the mask.
        glDisable(GL_TEXTURE_2D);
        glColor4f(0, 0, 0, 0);
        glBegin(GL_QUADS);
        glVertex3d(-10, -10, 0);
        glVertex3d(10, -10, 0);
        glVertex3d(10, 10, 0);
        glVertex3d(-10, 10, 0);
        glEnd();
        glColor4f(1, 1, 1, 1);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        // The disc gathers ask for alpha blending; for the panorama and equirectangular bands the
        // blend function already in force stays.
        if (blendOver)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (shader && GLAttribute_cls::mspCShaderCtrl) {
        GLAttribute_cls::mspCShaderCtrl->BeginBaseColorShader();
        GLAttribute_cls::mspCShaderCtrl->SetTextureState(1);
    }
}

void FishEye_cls::GatherEnd(bool shader)
{
    if (shader && GLAttribute_cls::mspCShaderCtrl)
        GLAttribute_cls::mspCShaderCtrl->EndShader(0);
    // The caller must have pushed attributes and matrix, in that order; they come off in reverse.
    glDisable(GL_STENCIL_TEST);
    glPopMatrix();
    glPopAttrib();
}

// Each part's texture on its mesh: part i through display list i.
void FishEye_cls::DrawPartLists(const unsigned* lists, int n, bool showDepth)
{
    for (int i = 0; i < n; ++i) {
        BindPart(i, showDepth);
        glCallList(lists[i]);
    }
}

void FishEye_cls::BindPart(int index, bool showDepth)
{
    FBO_cls* fbo = mpCFBO[index].get();
    if (!fbo) {
        // Unbound, so that a missing part does not show the previous part's texture again.
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // A part built without a depth texture shows its colours instead.
    if (showDepth && fbo->mpCDepthTexture && fbo->mpCDepthTexture->mTexture)
        fbo->mpCDepthTexture->BindTexture();
    else
        fbo->mCTexture.BindTexture();
    // Clamping keeps linear filtering from mixing in the opposite edge along the seams. Filters
    // are set here because MakeFBO sets none for the depth texture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

static void PassOnlyMarked()
{
    glEnable(GL_STENCIL_TEST);
    // Drawing passes where a pattern wrote 1. Call it after the mask and before GatherBegin, or
    // the clearing quad would cover the whole picture.
    glStencilFunc(GL_EQUAL, 1, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void FishEye_cls::GatherFishEye(double angle, bool additive, int w, int h, int eye, bool showDepth, bool cubeCorner)
{
    // The meshes are built for one angle, so a new angle rebuilds the lists before any state is
    // changed.
    if (double(mFishEyeAngle) != angle) {
        MakeLists(angle);
        mFishEyeAngle = int(angle);
    }
    GatherGLSetting(additive, w, h);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    MakeCirclePatternOnStencil();
    PassOnlyMarked();
    GatherBegin(additive, eye, true, true);
    // The counts are those of GetPartCount for modes 3 and 1.
    DrawPartLists(cubeCorner ? mCubeCornerLists : mFishEyeLists, cubeCorner ? 3 : 4, showDepth);
    GatherEnd(true);
}

void FishEye_cls::GatherCylinder(double angle, bool additive, int w, int h, int eye, bool showDepth)
{
    // The angle given is half the one the mask and meshes use: 90 becomes 180. The mesh depends on
    // it, so it is drawn directly and not kept in a list.
    double f = 2 * angle;
    GatherGLSetting(additive, w, h);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    MakePanoramaMaskPatternOnStencil(f);
    PassOnlyMarked();
    GatherBegin(additive, eye, false, false);
    for (int i = 0; i < 4; ++i) {
        BindPart(i, showDepth);
        DrawPanoramaMesh(i, f);
    }
    GatherEnd(false);
}

void FishEye_cls::GatherEquirectangular(bool additive, int w, int h, int eye, bool showDepth)
{
    // The mesh does not depend on an angle, so one build serves later calls.
    if (!mbERListsMade)
        MakeListsER();
    GatherGLSetting(additive, w, h);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    // The picture fills the whole rectangle, so there is no mask, and a stencil test left on would
    // hide parts of it.
    glDisable(GL_STENCIL_TEST);
    GatherBegin(additive, eye, false, true);
    DrawPartLists(mERLists, 6, showDepth);
    GatherEnd(true);
}

void FishEye_cls::GatherDualFishEye(bool additive, int w, int h, int eye, bool showDepth)
{
    if (!mbDualListsMade)
        MakeListsDual();
    GatherGLSetting(additive, w, h);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    for (double shift : {-0.5, 0.5}) {
        glPushMatrix();
        // Scaling is applied after the shift, so the centres land at x -0.25 and 0.25 with radius
        // 0.25: two circles that touch in the middle.
        glScaled(0.5, 0.5, 1);
        glTranslated(shift, 0, 0);
        MakeCirclePatternOnStencil();
        glPopMatrix();
    }
    PassOnlyMarked();
    GatherBegin(additive, eye, true, true);
    DrawPartLists(mDualLists, 6, showDepth);
    GatherEnd(true);
}

void FishEye_cls::GatherSphericalFishEye(bool additive, int w, int h, int eye, bool showDepth)
{
    if (!mbSphericalListsMade)
        MakeListsSpherical();
    GatherGLSetting(additive, w, h);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    glDisable(GL_DEPTH_TEST);
    // All six parts go into one disc here, so a single circle is marked.
    MakeCirclePatternOnStencil();
    PassOnlyMarked();
    GatherBegin(additive, eye, true, true);
    DrawPartLists(mSphericalLists, 6, showDepth);
    GatherEnd(true);
}
