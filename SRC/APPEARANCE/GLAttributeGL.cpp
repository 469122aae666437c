// Particle-type attributes: textures, blend functions and the programs of the type (GL state;
// the GUI thread with a context current).
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "VIEW/GLTexture.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <algorithm>
#include <cmath>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

namespace {
// Wrapping and filtering of the bound 2D texture.
void SetTextureParameters(GLint wrap, GLint filter)
{
    // Acts on whatever texture is bound to the active unit, so callers bind first. The filter must
    // be one without mipmaps: only level 0 is ever uploaded here, and GL's default minifying
    // filter would leave such a texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
}

// Zeroes each name it frees, so a second call on the same array does nothing. The functions here
// that make textures store its address in msfnDeleteTextures, which lets code without GL free
// them.
void DeleteTextures(unsigned* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (names[i]) {
            GLuint n = names[i];
            glDeleteTextures(1, &n);
            names[i] = 0;
        }
}
}  // namespace

// Compares the file name the material gives now with the one the slot was loaded from, and works
// only on a change. On true the new texture is in muTexture[slot] and still bound to the active
// unit. On a failed load the old texture and mstrTexFile stay, so the next call sees the
// difference again.
bool GLAttribute_cls::RefreshTex(int slot)
{
    if (slot < 0 || slot > 1)
        return false;
    msfnDeleteTextures = DeleteTextures;
    // The material names the file: the slot's own, or the image of its sequence now.
    const wxString name = mCMaterial.GetStrTexFile(slot, -1);
    // mstrTexFile starts empty, so a slot that never had a file returns here and keeps GL name 0,
    // while "NONE" goes on to make the white texel below.
    if (name == mstrTexFile[slot])
        return false;
    wxImage image;
    if (!name.empty() && name != "NONE") {
        mbHasTexture[slot] = true;
        // A missing or broken file is not a modal error: the next refresh tries again.
        wxLogNull quiet;
        if (!GLTexture_cls::LoadImageFile(image, name))
            return false;
    } else {
        mbHasTexture[slot] = false;
        // One opaque white texel stands in for no file: multiplied with a colour it changes
        // nothing.
        image.Create(1, 1);
        image.SetRGB(0, 0, 255, 255, 255);
    }
    if (!image.IsOk())
        return false;
    // Recorded only once the pixels are in hand; setting it earlier would make a failed file look
    // loaded and stop the retries.
    mstrTexFile[slot] = name;
    mCMaterial.UpdateThumbnail(slot, image.GetData(), image.HasAlpha() ? image.GetAlpha() : nullptr,
                               image.GetWidth(), image.GetHeight(), 64, 64, name);
    const int w = image.GetWidth(), h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // Rows bottom up, as GL addresses textures.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // wxImage stores the top row first. With h = 4, target row y = 0 reads source row 3
            // and y = 3 reads row 0. The size_t casts keep the products of large images out of int
            // range trouble.
            const size_t from = static_cast<size_t>(h - 1 - y) * w + x;
            unsigned char* to = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            to[0] = rgb[from * 3];
            to[1] = rgb[from * 3 + 1];
            to[2] = rgb[from * 3 + 2];
            to[3] = alpha ? alpha[from] : 255;
        }
    // The previous texture is freed only now that its successor is ready, so no earlier return
    // leaves the slot without one.
    DeleteTextures(&muTexture[slot], 1);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    SetTextureParameters(GL_REPEAT, GL_NEAREST);
    // The RGBA rows are packed without padding. The setting is not put back, so later uploads in
    // this context start from alignment 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    muTexture[slot] = tex;
    miTexWidth[slot] = w;
    miTexHeight[slot] = h;
    return true;
}

// Draw types without a branch here (point, object, hide) bind nothing and leave the current
// binding as it is.
void GLAttribute_cls::BindTexture(int drawType) const
{
    if (drawType == -1)
        drawType = GetDrawType();
    if (drawType == DRAW_BILLBOARD || drawType == DRAW_BILL_SPHERE || drawType == DRAW_BILL_OBJECT) {
        glBindTexture(GL_TEXTURE_2D, muTexture[0]);
    } else if (drawType == DRAW_SPHERE) {
        glBindTexture(GL_TEXTURE_2D, muTexture[1]);
    } else if (drawType == DRAW_PSEUDO_SPHERE || drawType == DRAW_PSEUDO_OBJECT) {
        // The billboard images: image 1 on unit 1 for the normal-map shading, image 0 on unit 0.
        if (mCGasShader.mValue == 3 && muBillboardTexture[1]) {
            // Unit 0 is made active again before going on, because the bind of image 0 below and
            // the callers' later texture calls act on the active unit.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, muBillboardTexture[1]);
            glActiveTexture(GL_TEXTURE0);
        }
        if (muBillboardTexture[0])
            glBindTexture(GL_TEXTURE_2D, muBillboardTexture[0]);
    }
}

namespace {
// The frame buffers the billboard images are drawn with, shared by every attribute set (one GL
// context serves all views): a work buffer of twice the image size with depth, and a frame
// buffer that takes the image texture for the reduction.
struct BillboardTargets {
    GLuint work = 0, workColour = 0, workDepth = 0, image = 0;
    int workSize = 0;
    GLXContext context = nullptr;
    // Makes the buffers on first use, fits them to a square of the given edge and leaves the work
    // buffer bound for drawing and reading. False means the buffer is not complete and nothing may
    // be drawn into it.
    bool Prepare(int size)
    {
        // Frame buffers belong to the context that made them: a main window made again in the
        // same process (a new context) makes its own instead of binding names it never had.
        if (glXGetCurrentContext() != context) {
            // The names are dropped, not deleted: in the new context the same numbers could belong
            // to other objects.
            work = workColour = workDepth = image = 0;
            workSize = 0;
            context = glXGetCurrentContext();
        }
        if (!work) {
            glGenFramebuffers(1, &work);
            glGenFramebuffers(1, &image);
            glGenRenderbuffers(1, &workColour);
            glGenRenderbuffers(1, &workDepth);
        }
        // Attribute sets with different image sizes share these buffers, so the storage follows
        // the latest request. Both attachments are resized together.
        if (workSize != size) {
            glBindRenderbuffer(GL_RENDERBUFFER, workColour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
            glBindRenderbuffer(GL_RENDERBUFFER, workDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size, size);
            glBindRenderbuffer(GL_RENDERBUFFER, 0);
            glBindFramebuffer(GL_FRAMEBUFFER, work);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, workColour);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, workDepth);
            workSize = size;
        }
        // GL_FRAMEBUFFER replaces the draw and the read binding at once, which is why the callers
        // save and restore both.
        glBindFramebuffer(GL_FRAMEBUFFER, work);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
};
BillboardTargets gBillboardTargets;
}  // namespace

// Only the two pseudo types have billboard images; other types return with nothing changed. The
// hooks checked here are the ones MakeTextureAtras calls without a test of its own.
void GLAttribute_cls::UpdateBillboardTexture(const float* forward, const float* up, int lightCount)
{
    if (GetDrawType() == DRAW_PSEUDO_OBJECT) {
        const int index = mCObjectIndex.mValue;
        if (!msfnObjectGridSize || msfnObjectGridSize(index) <= 0 || !msfnObjectRenderCell)
            return;  // no Object filter there: the billboards keep their last image
        const bool sub = msfnObjectUseSubTexture && msfnObjectUseSubTexture(index);
        MakeTextureAtras(forward, up, lightCount, sub ? 2 : 1);
        return;
    }
    if (GetDrawType() != DRAW_PSEUDO_SPHERE)
        return;
    MakePseudoSphere(forward, up, lightCount, IsUseSubTexture(DRAW_PSEUDO_SPHERE) ? 2 : 1);
}

// Draws the g * g cells one after another at full work-buffer size and shrinks each into its place
// in the atlas. The caller must have checked that the grid and cell hooks are set. Matrices,
// attributes and frame buffer bindings are restored at the end.
void GLAttribute_cls::MakeTextureAtras(const float* forward, const float* up, int lightCount, int images)
{
    msfnDeleteTextures = DeleteTextures;
    const int index = mCObjectIndex.mValue;
    const int g = std::max(1, msfnObjectGridSize(index));
    // With d = 1024 and g = 4 the work buffer is 1024 wide and each cell 256; with g = 1 it is
    // 2048 for a single cell of 1024, so there is still a reduction that smooths edges. If g does
    // not divide d the rest stays empty: d = 1024 and g = 3 give cells of 341 and one unused row
    // and column.
    const int d = GetTextureSize(), w = g > 1 ? d : 2 * d, cell = d / g;
    if (msfnObjectPrepareAtlas)
        msfnObjectPrepareAtlas(index);
    // Frame buffer bindings are not part of what glPushAttrib saves, so they are read and restored
    // by hand.
    GLint drawFbo = 0, readFbo = 0, texture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int i = 0; i < images && i < 2; ++i) {
        // The texture keeps its name when the size changes; only its storage is made again. The
        // new storage has undefined contents, which the clear at cell 0 takes care of.
        if (!muBillboardTexture[i] || miBillboardSize[i] != d) {
            GLuint name = muBillboardTexture[i];
            if (!name)
                glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            SetTextureParameters(GL_CLAMP_TO_EDGE, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d, d, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            muBillboardTexture[i] = name;
            miBillboardSize[i] = d;
        }
        for (int j = 0; j < g * g; ++j) {
            // Called for every cell, since the copy at the end of the previous one left the image
            // frame buffer as the draw target.
            if (!gBillboardTargets.Prepare(w))
                break;
            glViewport(0, 0, w, w);
            // glClear obeys the scissor test and the write masks, so all three are set before it.
            glDisable(GL_SCISSOR_TEST);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glDepthMask(GL_TRUE);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            gluPerspective(2.0, 1.0, 1.0, 100.0);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            // The negative factor puts the eye behind the origin, looking along forward. This
            // relies on forward having unit length and on up not being parallel to it.
            const float k = -57.290010031389244f;
            gluLookAt(k * forward[0], k * forward[1], k * forward[2], 0, 0, 0, up[0], up[1], up[2]);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glEnable(GL_LIGHTING);
            glEnable(GL_NORMALIZE);
            glEnable(GL_BLEND);
            // Alpha gathers as coverage over the cleared, transparent background: a layer of alpha
            // 0.5 over another of 0.5 gives 0.5 * 0.5 + 0.5 = 0.75. The plain two-factor form
            // would give 0.5 there.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
            msfnObjectRenderCell(index, j, i == 1, lightCount);
            if (ShaderCtrl_cls* set = mspCShaderCtrl)
                if (set->mbInitialized)
                    set->CloseShader();
            // The work buffer into cell j of billboard image i (cell 0 starts a clean image).
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gBillboardTargets.image);
            glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, muBillboardTexture[i], 0);
            if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                continue;
            if (j == 0) {
                // The image frame buffer is the draw target by now and the scissor test is off, so
                // this wipes the whole atlas and must not be repeated for later cells.
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, gBillboardTargets.work);
            // Cells fill rows from the bottom left. With g = 4 and cells of 256, j = 6 lands at x0
            // = 512, y0 = 256.
            const int x0 = (j % g) * cell, y0 = (j / g) * cell;
            glBlitFramebuffer(0, 0, w, w, x0, y0, x0 + cell, y0 + cell, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
    }
    // The caller's frame buffers come back before glPopAttrib, because the saved draw buffer
    // choice is applied to the frame buffer bound at that moment. The pop also returns the
    // caller's matrix mode, so it follows the matrix pops.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
}

// Draws a unit sphere with this type's material at twice the image size and halves it by a linear
// copy, so each texel averages a 2 x 2 block. Image 0 is the shaded and possibly textured sphere,
// image 1 its base colour.
void GLAttribute_cls::MakePseudoSphere(const float* forward, const float* up, int lightCount, int images)
{
    msfnDeleteTextures = DeleteTextures;
    const int d = GetTextureSize(), w = 2 * d;
    GLint drawFbo = 0, readFbo = 0, texture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    for (int i = 0; i < images && i < 2; ++i) {
        if (!gBillboardTargets.Prepare(w))
            break;  // no complete work buffer: the billboards keep their last image
        glViewport(0, 0, w, w);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);  // the drawers leave depth writes off, which would keep the old depths
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A 2 degree view from 1 / tan(1 degree) away: the unit sphere just fills the image. The
        // lights keep their eye-space places, as the view's orientation is the camera's.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(2.0, 1.0, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The sphere then lies between about 56.3 and 58.3 from the eye, well inside the 1 to 100
        // depth range.
        const float k = -57.290010031389244f;
        gluLookAt(k * forward[0], k * forward[1], k * forward[2], 0, 0, 0, up[0], up[1], up[2]);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Without blending the sphere's own alpha is stored as it is, and the corners outside its
        // outline keep the cleared alpha 0.
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
        for (int c = CURVE_AMBIENT; c <= CURVE_SPECULAR; ++c)
            mpCColorCurve[c]->PreCalcScaleFactor(-1, -1.0);
        float colours[3][4];
        GetColor4fScaled(colours, 1.0f, 0.0f);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, colours[0]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colours[1]);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colours[2]);
        // The setting runs opposite to GL's exponent: 0 gives 128, 15 gives 8 and 127 gives 1, so
        // larger values widen the highlight.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128.0f / (mCShininess.mValue + 1.0f));
        // Fixed-function lighting takes its alpha from the diffuse material; the current colour
        // carries the same alpha for programs that read it.
        glColor4f(1, 1, 1, colours[1][3]);
        const bool textured = i == 0 && mbHasTexture[1] && muTexture[1];
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, muTexture[1]);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        ShaderCtrl_cls* set = mspCShaderCtrl;
        // Without a built program set the sphere is still drawn, by fixed-function lighting.
        const bool programs = set && set->mbInitialized;
        if (programs)
            BeginShader(lightCount, false, i == 1);
        GLUquadric* sphere = gluNewQuadric();
        // The quadric's normal and texture modes count only if set before gluSphere, which emits
        // the vertices at once.
        gluQuadricNormals(sphere, GLU_SMOOTH);
        gluQuadricTexture(sphere, textured ? GL_TRUE : GL_FALSE);
        gluSphere(sphere, 1.0, 64, 32);
        gluDeleteQuadric(sphere);
        if (programs) {
            EndShader();
            set->CloseShader();
        }
        // Reduce the work buffer into billboard image i.
        if (!muBillboardTexture[i] || miBillboardSize[i] != d) {
            GLuint name = muBillboardTexture[i];
            if (!name)
                glGenTextures(1, &name);
            glBindTexture(GL_TEXTURE_2D, name);
            SetTextureParameters(GL_CLAMP_TO_EDGE, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, d, d, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            muBillboardTexture[i] = name;
            miBillboardSize[i] = d;
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, gBillboardTargets.image);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, muBillboardTexture[i], 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, gBillboardTargets.work);
        // No clear is needed here, as the copy covers the whole image.
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            glBlitFramebuffer(0, 0, w, w, 0, 0, d, d, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
}

// Sets only the blend function; GL_BLEND itself is left to the caller. The two forms treat colour
// alike and differ in the alpha they store: a fragment of alpha 0.5 over alpha 0 leaves 0.25 with
// the plain alpha blend and 0.5 with the separate one.
void GLAttributeApplyBlend(unsigned blend)
{
    const bool plain = GLAttribute_cls::msBlendType != 0;
    if (blend == 0) {
        if (plain)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else if (blend == 1) {
        if (plain)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    }
}

void GLAttribute_cls::SetBlendFunc() const
{
    const int d = GetDrawType();
    // DRAW_HIDE (8) draws nothing, so the current blend function stays.
    if (d > 7)
        return;
    // The mixed types 6 and 7 take the billboard key here; SetBlendFuncObj gives the object key
    // whatever the draw type.
    GLAttributeApplyBlend(d == DRAW_SPHERE || d == DRAW_OBJECT ? mCBlendTypeObj.mValue : mCBlendType.mValue);
}

void GLAttribute_cls::SetBlendFuncObj() const
{
    GLAttributeApplyBlend(mCBlendTypeObj.mValue);
}

void GLAttribute_cls::BeginPointShader(bool highQuality, bool fog, int dissolve)
{
    ShaderCtrl_cls* set = mspCShaderCtrl;
    if (!set)
        return;
    const float size = GetDrawnPointSize();
    // A base distance of 0 is what the circular programs get when "distance dependent" is off.
    const float base = mCDistantDependent.mValue != 0 ? mCBaseDistance.mValue : 0.0f;
    // Only the circular points have a separate high-quality program. A value outside 0 to 2 leaves
    // the current program in use.
    switch (mCPointShader.mValue) {
    case 0:
        set->CloseShader();  // fixed-function points
        break;
    case 1:
        set->BeginBasicPointShader(size, fog, dissolve);
        break;
    case 2:
        if (highQuality)
            set->BeginCircularPointHQShader(size, base, fog, dissolve);
        else
            set->BeginCircularPointShader(size, base, fog, dissolve);
        break;
    default:
        break;
    }
}

// Gives the horizontal scale of the projection. For kind 1 it is read from GL, so the projection
// matrix must be loaded before the call; otherwise it is computed from the values SetGLCanvasInfo
// keeps.
float GLAttribute_cls::GetAspectAngleFactor() const
{
    if (miProjectionKind == 1) {
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        return projection[0];
    }
    if (msbUseFBO && mfAspect != 0.0f) {
        // Half the view angle in radians. For 60 degrees and an aspect of 1.5 the result is 1 /
        // tan(30 degrees) / 1.5, about 1.155. An angle or aspect of 0 falls back to 1 instead of
        // dividing by zero.
        const float t = std::tan(mfViewAngle * 3.14159f * 0.5f / 180.0f);
        return t != 0.0f ? 1.0f / t / mfAspect : 1.0f;
    }
    return 1.0f;
}

void GLAttribute_cls::BeginGasShader(bool target, int lightNumber, const bool* lightReceive, bool fog,
                                     float clipThreshold, int dissolve)
{
    ShaderCtrl_cls* set = mspCShaderCtrl;
    if (!set)
        return;
    const float s = GetAspectAngleFactor();
    // The cases follow the order of the panel's billboard shader list. An unknown value leaves the
    // current program as it is.
    switch (mCGasShader.mValue) {
    case 0:
        set->BeginShader(nullptr, lightNumber, false);  // closes the current program
        break;
    case 1:
        set->BeginScatterShader(fog, &mCMaterial, lightNumber, lightReceive, mCGasScattering.mValue, clipThreshold,
                                dissolve, target, s);
        break;
    case 2:
        set->BeginAlphaClipShader(&mCMaterial, dissolve);
        break;
    case 3:
        set->BeginUseNormalPSShader(fog, lightNumber, lightReceive, clipThreshold, target, s, dissolve);
        break;
    case 4:
        set->BeginPSpriteShader(fog, clipThreshold, dissolve, target, s);
        break;
    default:
        break;
    }
}

void GLAttribute_cls::BeginShader(int lightNumber, bool pointObject, bool baseColour)
{
    ShaderCtrl_cls* set = mspCShaderCtrl;
    if (!set)
        return;
    // The base-colour program takes neither material nor lights, so lightNumber and pointObject
    // have no effect with it.
    if (baseColour)
        set->BeginBaseColorShader();
    else
        set->BeginShader(&mCMaterial, lightNumber, pointObject);
}

void GLAttribute_cls::EndShader()
{
    if (ShaderCtrl_cls* set = mspCShaderCtrl)
        set->EndShader(mCMaterial.GetShaderType());
}
