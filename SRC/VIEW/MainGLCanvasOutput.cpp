// Image-sequence runs of a view: the start (size and frame-buffer checks, the clock at the
// working area's start), the frame saved after every paint (the composed eye buffers of an
// off-screen frame, or the picture drawn again at the output size) with the overlays in a buffer
// of their own, while playback steps through the working area; with motion blur every paint
// renders one sample, summed into a buffer of its own and saved at the last one.
// Started by the main window's BeginImgSequence and ended by its StopPlayback.
#include "VIEW/MainGLCanvas.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/FBO.h"
#include "VIEW/FishEye.h"
#include "VIEW/Overlay.h"
#include "VIEW/GLInfo.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>
#include <algorithm>
#include <wx/filename.h>
#include <wx/app.h>
#include <wx/intl.h>
#include "BASE/MenuCommandId.h"

bool MainGLCanvas_cls::StartSaveImgSeqProcess(ImgSequence_cls* seq)
{
    if (!seq || !seq->mbRunning)
        return false;
    mStrFailureMessage.clear();
    // A refusal leaves the tool idle, so either button can start again.
    GLint maxTexture = 0;
    if (mpCContext && mbGLInitialized) {
        SetCurrent(*mpCContext);
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    } else if (mspCGLInfoLink) {
        maxTexture = mspCGLInfoLink->mMaxTextureSize;
    }
    if (!seq->IsSizeValid(maxTexture)) {
        seq->OutputFinish();
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Size over flow. Open GL Texture size limit is reached,");
        return false;
    }
    if (!FBO_cls::msbSupported) {
        seq->OutputFinish();
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Tried image from FBO but FBO is not supported. ");
        return false;
    }
    seq->InitializeOutputState();
    mCDrawInfo.ForceNewDraw();
    mbImgSeqRunning = true;
    // The frame the clock stands on after the start is the first one saved.
    mbOutputFramePending = true;
    if (TimeCtrl_cls* clock = mspCTimeCtrlLink) {
        // Playback from the working-area start (from the current frame for one image); the
        // caller has made sure the clock is not playing, or the command would stop it instead.
        clock->StartImgSeqCommand(seq->mbSingleFrame);
        // The start's paint takes the first motion-blur sample; playback steps through the rest.
        if (clock->mCMotionBlur.mbActive)
            clock->mCMotionBlur.Increment(clock->miPlayDirection);
    }
    Refresh(true);
    return true;
}

void MainGLCanvas_cls::ProcessImageSequence()
{
    ImgSequence_cls* seq = ImgSequence_cls::mspCInstance;
    if (!mbImgSeqRunning || !seq)
        return;
    if (!seq->mbRunning) {  // aborted from the tool; its StopPlayback stops playback
        mbImgSeqRunning = false;
        mbOutputFramePending = false;
        if (mspCTimeCtrlLink)
            mspCTimeCtrlLink->mCMotionBlur.EndMotionBlur();  // else the view would never swap again
        return;
    }
    // Only the paint of a frame playback has reached saves it (once); other paints of the run
    // (a resize, a redraw request) only show it.
    if (!mbOutputFramePending)
        return;
    if (mCShowData.mValue && GetActiveSequence() && !mbParticlesReady) {
        Refresh(false);  // the frame's data is still being read: this frame is saved by a later paint
        return;
    }
    const int w = seq->miOutputWidth, h = seq->miOutputHeight;
    // An OpenEXR sequence keeps the rendering's range: the picture is drawn again into a
    // half-float buffer, with alpha for a transparent background and a depth texture for depth
    // frames.
    const int renderType = static_cast<int>(msCRenderType.mValue);
    const bool exr = ImageIO_cls::IsExrName(seq->mCFileSequence.mstrSource);
    const bool depthFrame = exr && renderType == 2;
    // One render per eye; with one file per eye the names carry "L" and "R".
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    const int renders = stereo ? stereo->GetStereoNum() : 1;
    const bool dual = stereo && stereo->IsDualOutput();
    TimeCtrl_cls* clockNow = mspCTimeCtrlLink;
    MotionBlurCtrl_cls* blur = clockNow && clockNow->mCMotionBlur.mbActive ? &clockNow->mCMotionBlur : nullptr;
    const bool lastSample = !blur || blur->IsOutputConditionOK();
    // The time label and legends go into their own buffer of the output size, which the writer
    // lays over the picture (once per image, at its last sample).
    FBO_cls* overlay = lastSample ? MakeOverlayBuffer(w, h) : nullptr;
    // An off-screen frame is saved from the eye buffers this paint has composed (wide-angle
    // views included); a direct one is drawn again off screen at the output size.
    // A tile of a mosaic is drawn again at the output size with the tile's frustum (plain views).
    const bool tiled = seq->mbTiled && GetMultiPanelMode() == 0;
    const bool offscreen = IsDrawingOffscreen() && !exr && !tiled;
    bool saved = true;
    for (int r = 0; r < renders && saved; ++r) {
        const int eye = stereo ? stereo->GetStereoEye(r) : 0;
        if (renders == 2 && !dual && r == 1)
            break;  // combined output: both eyes are in the first eye buffer (off screen), or the left eye stands for them
        FBO_cls* source = nullptr;
        bool depth = false;
        if (offscreen && stereo) {
            source = stereo->GetFBO(r);
            if (msCRenderType.mValue == 2) {
                source = FishEye_cls::GetPCFishEye()->GetPCFBO(false, 0);
                depth = true;
            }
            if (!source || !source->IsComplete()) {
                saved = false;
                break;
            }
        } else {
            if (!mpCFBOImage)
                mpCFBOImage = std::make_unique<FBO_cls>(w, h);
            mpCFBOImage->SetGeometryBuffer(w, h);
            mpCFBOImage->SetDepth(exr ? 16 : 8);
            if (!mpCFBOImage->MakeFBO(exr && renderType == 1, depthFrame)) {
                mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
                saved = false;
                break;
            }
            const int keepW = mWidth, keepH = mHeight;
            const PositionAndDirection_cls keepCamera = mCCamera;
            if (stereo)
                stereo->ModifyByStereogram(mCCamera, eye);
            mpCFBOImage->Begin(true, false);
            mWidth = w;
            mHeight = h;
            mbOverlayDeferred = true;
            mbDrawTile = tiled;
            DrawScene();
            mbDrawTile = false;
            mbOverlayDeferred = false;
            mWidth = keepW;
            mHeight = keepH;
            mCCamera = keepCamera;
            mpCFBOImage->End();
            source = mpCFBOImage.get();
            depth = depthFrame;
        }
        glViewport(0, 0, mWidth, mHeight);
        // Depth frames are not averaged: a mean depth is no surface's depth; the last sample's is saved.
        if (blur && !depth) {
            source = AccumulateBlurSample(r, source, blur->IsInitBluring(), blur->GetAlpha());
            if (!source) {
                saved = false;
                break;
            }
        }
        if (!lastSample)
            continue;
        TimeCtrl_cls* clock = mspCTimeCtrlLink;
        const int offset = clock ? clock->GetOffsetForImgSeqWA(-1, -1) : 0;
        const int fileEye = (renders == 2 && !dual) ? 0 : eye;
        seq->SetDepthInfo(static_cast<float>(mCPerspective.mNear), static_cast<float>(mCPerspective.mFar));
        saved = seq->SaveImageFromFBO(&GCImgIO, source, overlay, static_cast<int>(msCRenderType.mValue), mWidth,
                                      mHeight, offset, fileEye, false, depth);
        mbImageWritesStarted = mbImageWritesStarted || saved;
    }
    if (!saved) {
        // The run and playback end; the box waits for the end of the paint.
        TimeCtrl_cls* clock = mspCTimeCtrlLink;
        const int offset = clock ? clock->GetOffsetForImgSeqWA(-1, -1) : 0;
        ReportImageSavingFailure(seq->mCFileSequence.GetModifiedStr(seq->mCInitNum.mValue + offset, 0, wxString()));
        StopSaveImgSeqProcess();
        if (clock && clock->mbPlaying)
            clock->ProcStopPlaying();
        return;
    }
    if (lastSample && mspCTimeCtrlLink)
        seq->UpdateGauge(mspCTimeCtrlLink->GetPercentage());
    if (blur && lastSample && mpCFBOBlur[0] && mpCFBOBlur[0]->IsComplete()) {
        // The view shows the image as saved, not its last sample alone.
        glViewport(0, 0, mWidth, mHeight);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glUseProgram(0);
        glColor4f(1, 1, 1, 1);
        // Placed as the view places its pictures: the square eye buffer by the stereo
        // controller's fit, the output-sized one across the view's width.
        FBO_cls* sum = mpCFBOBlur[0].get();
        if (offscreen && stereo) {
            sum->mCTexture.DrawOnScreen2DFit(mWidth, mHeight, stereo->miPlacement, true);
        } else {
            const int bh = sum->mWidth > 0 ? mWidth * sum->mHeight / sum->mWidth : mHeight;
            sum->mCTexture.DrawOnScreen2D(mWidth, mHeight, mWidth, bh, 0, (mHeight - bh) / 2, true);
        }
        glPopAttrib();
    }
    // This frame (or motion-blur sample) is done: playback may take its next step, and stops
    // at the end of the working area, which ends the run through StopPlayback.
    mbOutputFramePending = false;
    if (seq->mbSingleFrame && lastSample) {
        // One image: the run ends with it, and so does the playback that carried it.
        StopSaveImgSeqProcess();
        if (mspCTimeCtrlLink && mspCTimeCtrlLink->mbPlaying)
            mspCTimeCtrlLink->ProcStopPlaying();
        return;
    }
    wxWakeUpIdle();
}

void MainGLCanvas_cls::ReportImageSavingFailure(const wxString& name)
{
    wxString reason;
    if (name.empty())
        reason = "no file name";
    else if (!ImageIO_cls::IsFolderExist(name))
        reason = name + ": the folder does not exist";
    else
        reason = name + ": could not be written";
    const wxString line = "Image Saving Failed. " + reason + "\n";
    mStrMessage += line;
    mStrFailureMessage += line;
    PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Image save failed: " + reason);
    // Asked for inside the paint, the box is shown after it (the paint defers its boxes).
    MsgBox(this, wxGetTranslation("Image Saving Failed.") + "\n" + reason, wxGetTranslation("Error"));
}

void MainGLCanvas_cls::ReportWriterFailures()
{
    // Only a view that handed files to the writer reports (another view may paint first).
    if (!mbImageWritesStarted || !GCImgIO.HasWriteFailure())
        return;
    // Frames still being written join this report: a run gives one box.
    GCImgIO.WaitAll();
    const std::vector<wxString> failed = GCImgIO.TakeWriteFailures();
    if (failed.empty())
        return;
    const size_t shown = std::min<size_t>(failed.size(), 3);
    wxString lines, reasons;
    for (size_t i = 0; i < shown; ++i) {
        lines += "Image Saving Failed. " + failed[i] + "\n";
        reasons += "\n" + failed[i];
    }
    if (failed.size() > shown) {
        lines += wxString::Format("Image Saving Failed. %d more files\n", int(failed.size() - shown));
        reasons += wxString::Format("\n%d more files", int(failed.size() - shown));
    }
    mStrMessage += lines;
    mStrFailureMessage += lines;
    // Asked for inside the paint, the box is shown after it (the paint defers its boxes); it
    // names the files and why they could not be written.
    MsgBox(this, wxGetTranslation("Image Saving Failed.") + reasons, wxGetTranslation("Error"));
    // A run ends at the first frame that could not be written, with the playback carrying it.
    MainGLCanvas_cls* runner = mbImgSeqRunning ? this : GetFirstView();
    if (runner && runner->mbImgSeqRunning) {
        runner->StopSaveImgSeqProcess();
        if (mspCTimeCtrlLink && mspCTimeCtrlLink->mbPlaying)
            mspCTimeCtrlLink->ProcStopPlaying();
    }
}

void MainGLCanvas_cls::StopSaveImgSeqProcess()
{
    mbImgSeqRunning = false;
    mbOutputFramePending = false;
    if (mspCTimeCtrlLink)
        mspCTimeCtrlLink->mCMotionBlur.EndMotionBlur();
    if (ImgSequence_cls* seq = ImgSequence_cls::mspCInstance)
        seq->OutputFinish();
    // The eye buffers hold the run's last frame, framed for the output size: the view draws its
    // own picture again at once rather than whenever something else repaints it.
    InvalidateEyeBuffers();
    mCDrawInfo.ForceNewDraw();
    mStrHeldMessage = mStrMessage;
    Refresh(false);
}

FBO_cls* MainGLCanvas_cls::MakeOverlayBuffer(int width, int height)
{
    Overlay_cls* settings = mspCDrawTimeIndex ? mspCDrawTimeIndex->mpCOverlay : nullptr;
    if (!settings || !settings->IsOverlayExist()) {
        mpCFBOOverlay.reset();
        return nullptr;
    }
    if (!mpCFBOOverlay)
        mpCFBOOverlay = std::make_unique<FBO_cls>(width, height);
    mpCFBOOverlay->SetGeometryBuffer(width, height);
    mpCFBOOverlay->SetDepth(8);
    if (!mpCFBOOverlay->MakeFBO(true, false)) {
        mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        return nullptr;
    }
    mpCFBOOverlay->Begin(true, false);
    DrawOverlays(GetDrawnDataTime(), width, height);
    mpCFBOOverlay->End();
    glViewport(0, 0, mWidth, mHeight);
    return mpCFBOOverlay.get();
}

FBO_cls* MainGLCanvas_cls::AccumulateBlurSample(int render, FBO_cls* source, bool first, float weight)
{
    // Half floats, so that the quarter-weight sums of 8-bit samples keep their steps.
    std::unique_ptr<FBO_cls>& sum = mpCFBOBlur[render == 1 ? 1 : 0];
    const int w = source->mWidth, h = source->mHeight;
    if (!sum)
        sum = std::make_unique<FBO_cls>(w, h);
    sum->SetGeometryBuffer(w, h);
    sum->SetDepth(16);
    if (!sum->MakeFBO(true, false)) {
        mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        return nullptr;
    }
    sum->Begin(first, false);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glUseProgram(0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4f(weight, weight, weight, weight);
    source->mCTexture.DrawOnScreen2D(w, h, w, h, 0, 0, true);
    sum->End();
    glViewport(0, 0, mWidth, mHeight);
    return sum.get();
}

bool MainGLCanvas_cls::IsDualStillOutput() const
{
    // Views along an axis (modes 1 to 6) save the combined picture.
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    const int mode = GetDisplayMode();
    return stereo && stereo->IsDualOutput() && (mode == 0 || mode == 8 || mode == 9) && IsDrawingOffscreen();
}

bool MainGLCanvas_cls::SaveStillPerEye()
{
    // Each eye from its own buffer (the back buffer holds their composition), at the view's size,
    // named like the sequence's eye files: the stem followed by "L" or "R".
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    const wxString name = GCImgIO.mStrSnapshotName;
    // The overlays the view shows go over each eye's file, laid by the writer.
    FBO_cls* overlay = MakeOverlayBuffer(mWidth, mHeight);
    bool ok = true;
    for (int r = 0; r < 2 && ok; ++r) {
        FBO_cls* eye = stereo->GetFBO(r);
        wxFileName file(name);
        file.SetName(file.GetName() + (stereo->GetStereoEye(r) == 1 ? "L" : "R"));
        ok = eye && eye->IsComplete() &&
             GCImgIO.SaveImageFromFBO(eye, overlay, mWidth, mHeight, file.GetFullPath(),
                                      static_cast<int>(msCRenderType.mValue), false, 0, 0, false);
        mbImageWritesStarted = mbImageWritesStarted || ok;
    }
    glViewport(0, 0, mWidth, mHeight);
    return ok;
}
