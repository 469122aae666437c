// The stereo controller's eye pictures: one square frame buffer per render, and their composition
// on the view (one eye, line by line, anaglyph, side by side, quad buffering). Used by the views.
#include "VIEW/FBO.h"
#include "DRAW/Glyphs.h"
#include "VIEW/GLPerspective.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/StereoGram.h"
#include "PARAM/ParamGroup.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <functional>

// Gives each eye its own square frame buffer and later composes those pictures on the view. For a
// render, PrepareStereogram sets the buffer's size, DrawOnFBOBegin makes and binds it, the scene
// is drawn, and DrawOnFBOEnd releases it. DrawOnScreen2D then chooses the composition from the eye
// type, the flip, the placement and whether GL offers quad buffers. CombineStereoBuffer instead
// folds buffer 1 into buffer 0, and RecordFBO keeps a copy of buffer 0 that DrawOnScreen2D can
// show in place of the live picture.
void StereoGram_cls::PrepareStereogram(int render)
{
    if (render < 0 || render > 1)
        return;
    if (!mpCFBO[render])
        mpCFBO[render] = std::make_unique<FBO_cls>(miSide, miSide);
    mpCFBO[render]->SetGeometryBuffer(miSide, miSide);
}

// Returning true leaves one attribute push open for DrawOnFBOEnd to pop. On false the attribute
// stack is already balanced, so DrawOnFBOEnd must not follow.
bool StereoGram_cls::DrawOnFBOBegin(int render, int depth)
{
    FBO_cls* fbo = GetFBO(render);
    if (!fbo)
        return false;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Only 16 is passed on as it is; every other request, 32 for example, becomes 8.
    fbo->SetDepth(depth == 16 ? 16 : 8);
    if (!fbo->MakeFBO(true, false)) {
        glPopAttrib();
        return false;
    }
    fbo->Begin(false, true);
    return true;
}

void StereoGram_cls::DrawOnFBOEnd(int render)
{
    if (FBO_cls* fbo = GetFBO(render))
        fbo->End();
    glPopAttrib();
}

void StereoGram_cls::ClearFBO()
{
    for (auto& fbo : mpCFBO)
        if (fbo && fbo->IsComplete())
            fbo->ClearFBO();
}

// The flag is passed on inverted as keepState. With blended set, the quad uses white and
// source-alpha blending of its own; without it, the caller's blend function applies, and the
// colour is made white here because the texture is multiplied by it.
void StereoGram_cls::DrawBuffer(int index, int mode, bool blended) const
{
    FBO_cls* fbo = GetFBO(index);
    if (!fbo || !fbo->IsComplete())
        return;
    if (!blended)
        glColor4f(1, 1, 1, 1);
    fbo->mCTexture.DrawOnScreen2DFit(miWidth, miHeight, mode, !blended);
}

// Shares the colour channels out so that each is written for exactly one eye. Type 4 gives slot 0
// red and slot 1 green and blue; type 5 gives slot 0 red and green and slot 1 blue. The flip swaps
// the slots: eye 0 then takes slot 1. Other types keep the current mask, and the colour becomes
// white in every case.
void StereoGram_cls::ColorMaskBegin(int eye) const
{
    glColor4f(1, 1, 1, 1);
    const unsigned type = mCStereogramEye.mValue;
    if (!IsOn() || (type != 4 && type != 5))
        return;
    const int slot = mCFlip.mValue ? 1 - eye : eye;
    if (type == 4)
        glColorMask(slot == 0, slot == 1, slot == 1, GL_TRUE);
    else
        glColorMask(slot == 0, slot == 0, slot == 1, GL_TRUE);
}

void StereoGram_cls::ColorMaskEnd() const
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Marks every second row with 1 in the stencil: for height 5, start 0 marks rows 0, 2 and 4, start
// 1 marks rows 1 and 3. The stencil test is still on at return and passes only marked rows, so the
// caller has to save and restore the attributes around the call.
void StereoGram_cls::MakeStripePatternOnStencil(int width, int height, int start) const
{
    GLPerspective_cls::Push2DMatrix(width, height);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    // With colour and depth writes off, the stripes change nothing but the stencil.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    // One-pixel-high rectangles: a polygon covers exactly the pixel centres inside it, so each
    // stripe spans its whole row (a line's end rule can drop the last column).
    for (int y = start; y < height; y += 2)
        glRecti(0, y, width, y + 1);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    GLPerspective_cls::Pop2DMatrix();
    glStencilFunc(GL_EQUAL, 1, ~0u);
}

void StereoGram_cls::DrawOnScreenSideBySide(int mode) const
{
    const int w = miWidth, h = miHeight, d = w / 2;
    const int left = mLeftLookup[mCFlip.mValue ? 1 : 0], right = mRightLookup[mCFlip.mValue ? 1 : 0];
    auto draw = [&](int index, int x, int y, int bw, int bh, bool blended) {
        FBO_cls* fbo = GetFBO(index);
        if (!fbo || !fbo->IsComplete())
            return;
        glColor4f(1, 1, 1, 1);
        fbo->mCTexture.DrawOnScreen2D(w, h, bw, bh, x, y, !blended);
    };
    if (mode == 2) {
        draw(0, 0, 0, d, h, true);
        draw(1, d, 0, d, h, true);
    } else if (mode == 1) {
        // Each picture is twice as high as it is wide and is centred in its half. A 1000 x 600
        // view gives d = 500 and e = 300, so the pictures are 300 x 600 at x = 100 and x = 600. In
        // a 400 x 600 view d = 200 is the tighter limit, giving 200 x 400 at y = 100.
        const int e = h / 2;
        if (d >= e) {
            draw(left, (d - e) / 2, 0, e, h, false);
            draw(right, d + (d - e) / 2, 0, e, h, false);
        } else {
            draw(left, 0, (h - 2 * d) / 2, d, 2 * d, false);
            draw(right, d, (h - 2 * d) / 2, d, 2 * d, false);
        }
    } else {
        // The full half width is used, so in a view wider than high the top and bottom are cut
        // off: 1000 x 600 gives 500 x 1000 at y = -200.
        draw(left, 0, (h - w) / 2, d, w, false);
        draw(right, d, (h - w) / 2, d, w, false);
    }
}

void StereoGram_cls::DrawOnScreenAnaglyph(int mode) const
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_BLEND);
    // Plain addition lets the second eye add its channels without erasing those of the first. It
    // takes effect because DrawBuffer is called unblended and so keeps this blend function.
    glBlendFunc(GL_ONE, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    for (int i = 0; i < 2; ++i) {
        ColorMaskBegin(i);
        DrawBuffer(i, mode, false);
        ColorMaskEnd();
    }
    glPopAttrib();
}

// Buffer 0 is drawn over the whole area first, then buffer 1 replaces every second row. The
// stencil has to be made between the two, or buffer 0 would be limited to the stripes as well. The
// flip moves buffer 1 from the even rows to the odd ones, and the final pop ends the stencil test.
void StereoGram_cls::DrawOnScreenScanLine(int mode) const
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_BLEND);
    DrawBuffer(0, mode, false);
    if (mCStereogramEye.mValue == 3)
        MakeStripePatternOnStencil(miWidth, miHeight, mCFlip.mValue ? 1 : 0);
    DrawBuffer(1, mode, false);
    glPopAttrib();
}

// With quad buffers the function runs twice, once per back buffer, so it must be repeatable and
// must not select a draw buffer itself.
void StereoGram_cls::DrawFunctionOnScreen(const std::function<void()>& draw)
{
    GLboolean quad = GL_FALSE;
    glGetBooleanv(GL_STEREO, &quad);
    mbQuadBuffer = quad == GL_TRUE;
    if (!mbQuadBuffer) {
        draw();
        return;
    }
    glDrawBuffer(GL_BACK_LEFT);
    draw();
    glDrawBuffer(GL_BACK_RIGHT);
    draw();
    // Later drawing must reach both back buffers again, not just the right one.
    glDrawBuffer(GL_BACK);
}

bool StereoGram_cls::HasRecordedFBO() const { return mpCFBORecorded && mpCFBORecorded->IsComplete(); }

bool StereoGram_cls::RecordFBO()
{
    FBO_cls* source = GetFBO(0);
    if (!source || !source->IsComplete())
        return false;
    const int w = source->mMadeWidth, h = source->mMadeHeight;
    // A recording buffer of another size or colour depth is dropped and made anew; otherwise the
    // existing one is reused.
    if (mpCFBORecorded && (mpCFBORecorded->mMadeWidth != w || mpCFBORecorded->mMadeHeight != h ||
                           mpCFBORecorded->mMadeColorDepth != source->mMadeColorDepth))
        mpCFBORecorded.reset();
    if (!mpCFBORecorded)
        mpCFBORecorded = std::make_unique<FBO_cls>(w, h);
    mpCFBORecorded->SetGeometryBuffer(w, h);
    mpCFBORecorded->SetDepth(source->mMadeColorDepth);
    if (!mpCFBORecorded->MakeFBO(source->mbMadeAlpha, false))
        return false;
    mpCFBORecorded->Begin(false, false);
    GLint drawn = 0;
    // Begin has bound the recording buffer, and the blit needs the source on the read side only.
    // The draw binding is remembered so that the read side can be put back to the same buffer
    // before End.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source->mFrameBuffer);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(drawn));
    mpCFBORecorded->End();
    // The placement is stored with the picture, so changing the live placement later does not move
    // the recording.
    miRecordedPlacement = miPlacement;
    return true;
}

void StereoGram_cls::DrawOnScreen2D(bool stretch, wxString* message, bool showRecorded)
{
    GLboolean quad = GL_FALSE;
    glGetBooleanv(GL_STEREO, &quad);
    mbQuadBuffer = quad == GL_TRUE;
    // A recording goes before any stereo type and is shown as one picture. If none exists, the
    // live buffers are drawn despite the request.
    if (showRecorded && HasRecordedFBO()) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        DrawFunctionOnScreen([this] {
            mpCFBORecorded->mCTexture.DrawOnScreen2DFit(miWidth, miHeight, miRecordedPlacement, false);
        });
        glPopAttrib();
        return;
    }
    const int mode = stretch ? 2 : miPlacement;
    const int left = mLeftLookup[mCFlip.mValue ? 1 : 0], right = mRightLookup[mCFlip.mValue ? 1 : 0];
    // Stereo off counts as type 0 and ends in the last branch, which shows buffer 0 alone.
    const unsigned type = IsOn() ? mCStereogramEye.mValue : 0;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The eye pictures are final colours: no lighting or culling applies to their quads.
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    auto eachBackBuffer = [&](const std::function<void()>& draw) { DrawFunctionOnScreen(draw); };
    if ((type == 3 || type == 7) && mbQuadBuffer) {
        if (type == 3 && message)
            *message += "Scanline in Quad buffering mode is not supported.\n";
        glDrawBuffer(GL_BACK_LEFT);
        DrawBuffer(left, mode, false);
        glDrawBuffer(GL_BACK_RIGHT);
        DrawBuffer(right, mode, false);
        glDrawBuffer(GL_BACK);
    } else if (type == 3) {
        DrawOnScreenScanLine(mode);
    } else if (type == 7) {
        DrawBuffer(0, mode, true);
        if (message)
            *message += "Quad buffering is not supported.\n";
    } else if (type == 6) {
        // The composed picture already holds both eyes, so with quad buffers both back buffers
        // receive the same image.
        eachBackBuffer([&] { DrawOnScreenSideBySide(mode); });
    } else if (type == 4 || type == 5) {
        eachBackBuffer([&] { DrawOnScreenAnaglyph(mode); });
    } else {
        eachBackBuffer([&] { DrawBuffer(0, mode, true); });
    }
    glPopAttrib();
}

void StereoGram_cls::CombineStereoBuffer()
{
    // Both eyes into buffer 0, for a saved picture of a two-eye type: side by side at half width
    // (buffer 0's eye on the left whatever the flip), otherwise buffer 1 added over buffer 0
    // (the masked channels of an anaglyph make the anaglyph).
    FBO_cls* a = GetFBO(0);
    FBO_cls* b = GetFBO(1);
    if (!a || !b || !a->IsComplete() || !b->IsComplete())
        return;
    const int side = a->mMadeWidth;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glUseProgram(0);
    glColor4f(1, 1, 1, 1);
    if (mCStereogramEye.mValue == 6) {
        // Buffer 0 cannot be sampled while it is being drawn to, so its picture goes through a
        // temporary copy. With side 512 the copy fills columns 0 to 255 and buffer 1 columns 256
        // to 511. If the copy cannot be made, buffer 0 stays as it was.
        FBO_cls copy(side, side);
        copy.SetDepth(a->mMadeColorDepth);
        if (copy.MakeFBO(true, false)) {
            copy.Begin(true, false);
            glDisable(GL_BLEND);
            a->mCTexture.DrawOnScreen2DFit(side, side, 2, true);
            copy.End();
            a->Begin(true, false);
            glDisable(GL_BLEND);
            glDisable(GL_DEPTH_TEST);
            glColor4f(1, 1, 1, 1);
            copy.mCTexture.DrawOnScreen2D(side, side, side / 2, side, 0, 0, true);
            b->mCTexture.DrawOnScreen2D(side, side, side / 2, side, side / 2, 0, true);
            a->End();
        }
    } else {
        a->Begin(false, false);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Buffer 1 is weighted by its alpha before being added, so its fully transparent pixels
        // leave buffer 0 unchanged.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor4f(1, 1, 1, 1);
        b->mCTexture.DrawOnScreen2DFit(side, side, 2, true);
        a->End();
    }
    glPopAttrib();
}

void StereoGram_cls::DrawFocus(const PositionAndDirection_cls& pose, double time, double scale) const
{
    // Only toe-in eyes converge on a point; the group that keys the eye distance is on the time
    // line exactly while stereo is on.
    if (mCStereogramType.mValue != 2 || mCStereogramEye.mValue == 0 || !mpCParamGroup->mbShownOnTL)
        return;
    const double focus = GetDistanceToFocus(time);
    Camera_cls::InitializeIfNot();
    glColor4f(0.2f, 1.0f, 0.2f, 1.0f);  // the camera glyph's colour
    glPushMatrix();
    // The mark lies at position + focus * direction: position (0, 0, 10), direction (0, 0, -1) and
    // focus 4 give (0, 0, 6).
    glTranslated(pose.mCPosition.mPos[0] + focus * pose.mCDirection.mView[0],
                 pose.mCPosition.mPos[1] + focus * pose.mCDirection.mView[1],
                 pose.mCPosition.mPos[2] + focus * pose.mCDirection.mView[2]);
    glScaled(0.02 * scale, 0.02 * scale, 0.02 * scale);
    glCallList(static_cast<GLuint>(Camera_cls::mDListCrosshair));
    glPopMatrix();
}
