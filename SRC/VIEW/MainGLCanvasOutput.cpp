// Image-sequence runs of a view: the start (size and frame-buffer checks, the clock at the
// working area's start), the off-screen picture of the output size saved after every frame, and
// the step to the next frame until the working area ends. Started by the main window's 6087.
#include "VIEW/MainGLCanvas.h"
#include "BASE/MenuCommandSink.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/FBO.h"
#include "VIEW/GLInfo.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>

bool MainGLCanvas_cls::StartImgSequence()
{
    ImgSequence_cls* seq = ImgSequence_cls::mspCInstance;
    if (!seq || !seq->mbRunning)
        return false;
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
        PostMenuCommand(6057, 0, 0, "Size over flow. Open GL Texture size limit is reached,");
        return false;
    }
    if (!FBO_cls::msbSupported) {
        seq->OutputFinish();
        PostMenuCommand(6057, 0, 0, "Tried image from FBO but FBO is not supported. ");
        return false;
    }
    seq->InitializeOutputState();
    if (TimeCtrl_cls* clock = mspCTimeCtrlLink) {
        if (clock->mbPlaying)
            clock->ProcStopPlaying();
        if (!seq->mbSingleFrame) {
            clock->SetInterpStepNative(clock->miTimeWorkAreaSubMin < clock->miTimeAnimInterp ? clock->miTimeWorkAreaSubMin : 0, 6);
            clock->SetFrameNative(clock->miTimeWorkAreaMin, 0x4006);
        }
    }
    mbImgSeqRunning = true;
    Refresh(false);
    return true;
}

void MainGLCanvas_cls::ProcessImageSequence()
{
    ImgSequence_cls* seq = ImgSequence_cls::mspCInstance;
    if (!mbImgSeqRunning || !seq)
        return;
    if (!seq->mbRunning) {  // aborted from the tool
        mbImgSeqRunning = false;
        return;
    }
    if (mCShowData.mValue && GetActiveSequence() && !mbParticlesReady) {
        Refresh(false);  // the frame's data is still being read: this frame is saved by a later paint
        return;
    }
    // The picture again, off screen at the output size.
    const int w = seq->miOutputWidth, h = seq->miOutputHeight;
    if (!mpCFBOImage)
        mpCFBOImage = std::make_unique<FBO_cls>(w, h);
    mpCFBOImage->SetGeometryBuffer(w, h);
    // An OpenEXR sequence keeps the rendering's range: a half-float buffer, with alpha for a
    // transparent background and a depth texture for depth frames.
    const int renderType = static_cast<int>(msCRenderType.mValue);
    const bool exr = ImageIO_cls::IsExrName(seq->mCFileSequence.mstrSource);
    const bool depthFrame = exr && renderType == 2;
    mpCFBOImage->SetDepth(exr ? 16 : 8);
    // One render per eye; with one file per eye the names carry "L" and "R".
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    const int renders = stereo ? stereo->GetStereoNum() : 1;
    const bool dual = stereo && stereo->IsDualOutput();
    bool saved = true;
    for (int r = 0; r < renders && saved; ++r) {
        const int eye = stereo ? stereo->GetStereoEye(r) : 0;
        if (renders == 2 && !dual && r == 1)
            break;  // combined output: the composition of both eyes is not made; the left eye stands for it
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
        DrawScene();
        mWidth = keepW;
        mHeight = keepH;
        mCCamera = keepCamera;
        mpCFBOImage->End();
        glViewport(0, 0, mWidth, mHeight);
        TimeCtrl_cls* clock = mspCTimeCtrlLink;
        const int offset = clock ? clock->GetOffsetForImgSeqWA(-1, -1) : 0;
        const int fileEye = (renders == 2 && !dual) ? 0 : eye;
        seq->SetDepthInfo(static_cast<float>(mCPerspective.mNear), static_cast<float>(mCPerspective.mFar));
        saved = seq->SaveImageFromFBO(&GCImgIO, mpCFBOImage.get(), nullptr, static_cast<int>(msCRenderType.mValue),
                                      mWidth, mHeight, offset, fileEye, false, depthFrame);
    }
    if (!saved) {
        // No dialog inside a paint: the failure goes to the log line and the run ends.
        PostMenuCommand(6057, 0, 0, "Image Saving Failed.");
        FinishImgSequence();
        return;
    }
    if (seq->mbSingleFrame) {
        FinishImgSequence();
        return;
    }
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    if (!clock) {
        FinishImgSequence();
        return;
    }
    // The next frame of the working area, as playback would step; the end stops the run.
    int f = clock->miFrame, k = clock->miInterpStep + 1;
    if (k >= clock->miTimeAnimInterp) {
        f = clock->miFrame + clock->miTimeAnimStep;
        k = 0;
    }
    clock->AdjustFrameByRange(&f, &k, 1, true, false);
    if ((f == clock->miFrame && k == clock->miInterpStep) || !clock->IsWorkingArea(f, k)) {
        FinishImgSequence();
        return;
    }
    clock->SetInterpStepNative(k, 6);
    clock->SetFrameNative(f, 0x4006);
    Refresh(false);
}

void MainGLCanvas_cls::FinishImgSequence()
{
    mbImgSeqRunning = false;
    if (ImgSequence_cls* seq = ImgSequence_cls::mspCInstance)
        seq->OutputFinish();
}
