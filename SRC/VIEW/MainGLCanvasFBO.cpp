// A view's off-screen frame: each eye of the stereo controller drawn into its square buffer with
// that eye's camera, then the eyes composed on the view and the message line drawn over them.
// Used by the view's paint when frame buffers are on and stereo is on.
#include "VIEW/FBO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/MouseCtrl.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>

bool MainGLCanvas_cls::IsDrawingOffscreen() const
{
    ViewPreferenceLink_cls* prefs = MouseCtrl_cls::mspCPreferenceLink;
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    return FBO_cls::msbSupported && (!prefs || prefs->IsUseFBO()) && stereo && stereo->IsOn();
}

bool MainGLCanvas_cls::FBODraw(int pass)
{
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    if (!stereo)
        return false;
    stereo->PrepareStereogram(pass);
    if (!stereo->DrawOnFBOBegin(pass)) {
        mStrMessage += wxString::FromUTF8(FBO_cls::msStrLastError) + "\n";
        return false;
    }
    // The eye is drawn as a square view of the buffer's edge with the eye's camera; the view's
    // own size and pose come back afterwards.
    const PositionAndDirection_cls pose = mCCamera;
    const int width = mWidth, height = mHeight;
    stereo->ModifyByStereogram(mCCamera, stereo->GetStereoEye(pass));
    mWidth = mHeight = stereo->miSide;
    mbDrawingEye = true;
    glColor4f(1, 1, 1, 1);
    stereo->ColorMaskBegin(pass);
    DrawScene();
    stereo->ColorMaskEnd();
    mbDrawingEye = false;
    mWidth = width;
    mHeight = height;
    mCCamera = pose;
    stereo->DrawOnFBOEnd(pass);
    return true;
}

void MainGLCanvas_cls::DrawOffscreen()
{
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    stereo->SetInfo(mWidth, mHeight);
    stereo->miSide = FBO_cls::GetBufferSizeFromIndex(int(msCFBOSizeIndex.mValue));
    stereo->miPlacement = IsFishEye() ? 1 : 0;
    // Eyes not drawn this frame (one-eye types) stay empty rather than show an old picture.
    stereo->ClearFBO();
    const int renders = stereo->GetStereoNum();
    for (int pass = 0; pass < renders; ++pass) {
        if (!FBODraw(pass)) {
            // No usable eye buffer: the plain picture, with the reason in its message line.
            DrawScene();
            return;
        }
    }
    glViewport(0, 0, mWidth, mHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    stereo->DrawOnScreen2D(mCDistortion.mValue, &mStrMessage);
    DrawMessageLine();
}
