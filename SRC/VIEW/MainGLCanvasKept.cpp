// A view's kept scene: the picture of its last paint, put back with a new navigator and status
// line when a move of the clock changes nothing it shows (a step past the data's last file with
// nothing animated), so that the particles are not drawn again. Used by the view's paint.
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "APPEARANCE/ColorCurve.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/TagObject.h"
#include <GL/gl.h>
#include <algorithm>

bool (*MainGLCanvas_cls::msfnTimeKeysSame)(double t0, double t1) = nullptr;

void MainGLCanvas_cls::Refresh(bool eraseBackground, const wxRect* rect)
{
    mbFullRepaintAsked = true;
    wxGLCanvas::Refresh(eraseBackground, rect);
}

void MainGLCanvas_cls::RequestPositionRepaint()
{
    // Throttled as every other repaint request (the idle loop's frame check catches a dropped one).
    if (mspCTimeCtrlLink && !mspCTimeCtrlLink->IsTimeLapsedEnough(int(muPanelIndex)))
        return;
    ++GRefreshQueueCounter;
    mbPositionRepaintAsked = true;
    wxGLCanvas::Refresh(false);
    if (muPanelIndex == 0)
        for (MainGLCanvas_cls* other : mvpCOtherCanvas)
            if (other->muPanelIndex == 4 && other->IsShownOnScreen() && other->GetDisplayMode() == 9)
                other->RequestPositionRepaint();
}

namespace {
void TagColour(double time, float* out)
{
    std::fill(out, out + 4, 0.0f);
    if (ColorCurve_cls* curve = TagObjectCtrl_cls::mspCClrCurveTag)
        curve->GetColor4fNormal(out, static_cast<float>(time));
}
}  // namespace

void MainGLCanvas_cls::PrepareKeptPictureCopy()
{
    // The software renderer builds the program of a context's first picture copy when it is
    // asked for (about 50 ms): paid here, when the view starts, not in a data file's first picture.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glReadBuffer(GL_BACK);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
}

void MainGLCanvas_cls::KeepPicture()
{
    // Only a plain picture of settled particles is kept: everything else draws again.
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    PDataSequence_cls* seq = GetActiveSequence();
    PDataSnap_cls* snap = seq ? seq->GetSnap(miRemappedIndex) : nullptr;
    GLDrawData_cls* drawer = seq ? seq->GetPCGLDrawData() : nullptr;
    mCKept.valid = false;
    if (!clock || clock->mbPlaying || clock->mCMotionBlur.mbActive || !mbParticlesReady || mbWaitsForData ||
        !snap || !snap->Block || !drawer || IsDrawingAborted() || HasOutputRun() || mbRequestSaveImage ||
        mbRequestClipboard || mbRequestPickObject || mbRequestPickHandle || mbRequestSnapshotTake ||
        mbRequestSnapshotShow || !mStrMessage.empty())
        return;
    // Only the last step of the data (or one past it, which shows the same snapshot) can be
    // followed by a move that draws the same particles; elsewhere the copy is not paid. It is not
    // free beyond its time either: the software renderer keeps more of a large scene's data after
    // a frame that read its picture back.
    if (miRemappedIndex < seq->GetStepCount() - 1)
        return;
    if (!mpCKeptPicture)
        mpCKeptPicture = std::make_unique<TextureBase_cls>();
    glReadBuffer(GL_BACK);
    if (!mpCKeptPicture->mTexture)
        mpCKeptPicture->GenerateAndBindTexture();
    else
        mpCKeptPicture->BindTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The storage is made once per window size and then written over: a fresh image at every
    // paint leaves the old ones to the driver's deferred release.
    if (mCKept.storageWidth != mWidth || mCKept.storageHeight != mHeight) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        mCKept.storageWidth = mWidth;
        mCKept.storageHeight = mHeight;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, mWidth, mHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (glGetError() != GL_NO_ERROR)
        return;
    mCKept.width = mWidth;
    mCKept.height = mHeight;
    mCKept.sequence = seq;
    mCKept.block = snap->Block;
    mCKept.normalisedTime = mdNormalisedTime;
    mCKept.fraction = mdFraction;
    mCKept.dataTime = GetDrawnDataTime();
    TagColour(mdNormalisedTime, mCKept.tagColour);
    mCKept.camera = mCCamera;
    mCKept.changes = GCUndoList.mllChangeCount;
    // A script run or a frame-numbered file used since the data was opened may have made the
    // picture depend on the position, now or through a cache keyed by the time.
    mCKept.frameUses = std::min(mllFrameUsesAtPaintStart, drawer->mllFrameUsesAtStart);
    mCKept.valid = true;
}

bool MainGLCanvas_cls::ShowKeptPictureIfSame()
{
    const KeptPicture& k = mCKept;
    // A change of anything since (raised bits that asked for no redraw too) draws again.
    if (!k.valid || !mpCKeptPicture || k.width != mWidth || k.height != mHeight ||
        k.changes != GCUndoList.mllChangeCount)
        return false;
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    if (!clock || clock->mbPlaying || clock->mCMotionBlur.mbActive || IsDrawingOffscreen() || HasOutputRun() ||
        mbRequestSaveImage || mbRequestClipboard || mbRequestPickObject || mbRequestPickHandle ||
        mbRequestSnapshotTake || mbRequestSnapshotShow || !mStrMessage.empty())
        return false;
    // The same data: one snapshot, read and whole, at the same interpolation and data time.
    PDataSequence_cls* seq = GetActiveSequence();
    PDataSnap_cls* snap = seq ? seq->GetSnap(miRemappedIndex) : nullptr;
    if (!snap || seq != k.sequence || snap->Block != k.block ||
        !snap->LoadingFinished.load(std::memory_order_acquire) || snap->LoadingFailed.load(std::memory_order_acquire) ||
        mdFraction != k.fraction || GetDrawnDataTime() != k.dataTime)
        return false;
    // No keyed value differs between the two times.
    if (!msfnTimeKeysSame || !msfnTimeKeysSame(k.normalisedTime, mdNormalisedTime))
        return false;
    float tag[4];
    TagColour(mdNormalisedTime, tag);
    if (!std::equal(tag, tag + 4, k.tagColour))
        return false;
    // The camera this position gives (a camera path, the anchor, a mouse-moved path camera).
    UpdateCamera();
    if (!(mCCamera == k.camera))
        return false;
    // Last: the checks above may run scripts themselves.
    return FrameDependentUses() == k.frameUses;
}

void MainGLCanvas_cls::DrawTextureOverWindow(TextureBase_cls& texture)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    texture.BindTexture();
    // A view resized since the recording shows it stretched over the window.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
