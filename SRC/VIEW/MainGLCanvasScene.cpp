// The particles in a view's picture: the frame's time from the scene clock, the drawn snapshot
// of the active data sequence prepared for it, and its drawing (one part, one sample). Called by
// the paint of MainGLCanvasPaint.cpp.
#include "VIEW/MainGLCanvas.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>

PDataSequence_cls* MainGLCanvas_cls::GetActiveSequence()
{
    PDataSeqCtrl_cls* ctrl = Parameters_cls::GetPCPDataSeqCtrl();
    PDataSequence_cls* seq = ctrl ? ctrl->GetPCActiveFileSequence() : nullptr;
    return seq && seq->GetSeqLength() > 0 ? seq : nullptr;
}

void MainGLCanvas_cls::SetCurrentTimeParameter()
{
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    if (!clock) {
        miFrameNow = miStepNow = miRemappedIndex = 0;
        mdNormalisedTime = mdFraction = mdSceneTime = 0;
        return;
    }
    miFrameNow = clock->miFrame;
    miStepNow = clock->miInterpStep;
    mdNormalisedTime = clock->GetDoubleIndex(-1, 0, 0);
    miRemappedIndex = clock->GetRemappedIndex(-1, -1);
    double base = 0;
    mdFraction = 0;
    if (PDataSequence_cls* seq = GetActiveSequence())
        seq->GetTimeInfo(base, mdFraction, miRemappedIndex, clock->GetRemappedInterpStepDouble(-1, -1, -1));
    mdSceneTime = base + mdFraction;
    GLDrawData_cls::msCurrentIndex = miRemappedIndex;
    GLDrawData_cls::msCurrentDoubleIndex = mdNormalisedTime;
}

void MainGLCanvas_cls::GLDrawPrepareParticleSnap()
{
    mbParticlesReady = false;
    mbWaitsForData = false;
    PDataSequence_cls* seq = GetActiveSequence();
    if (!mCShowData.mValue || !seq || !seq->GetPCGLDrawData())
        return;
    // The frame's reader or interpolation is started and not waited for: a paint never blocks
    // on I/O; the main window's idle loop repaints the view once the frame is ready.
    const bool interpolate = mdFraction != 0.0;
    if (!seq->IsTheIndexReady(miRemappedIndex, mdFraction, interpolate)) {
        seq->PrepareIndex(miRemappedIndex, mdFraction, interpolate, false);
        if (!seq->IsTheIndexReady(miRemappedIndex, mdFraction, interpolate)) {
            mbWaitsForData = true;
            return;
        }
    }
    PDataSnap_cls* snap = seq->GetSnap(miRemappedIndex);
    if (!snap || !snap->Block)
        return;
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    drawer->SetCameraPos(mCCamera.mCPosition.mPos);
    drawer->SetCameraDir(mCCamera.mCDirection.mView);
    drawer->SetCameraBaseDir(mCCamera.mCDirection.mView, mCCamera.mCDirection.mUp);
    drawer->GLDrawPrepareParticleSnap(snap->Block, seq->GetPPCGLAttribute(), mdFraction, mdNormalisedTime, miFrameNow,
                                      mspCTimeCtrlLink);
    mbParticlesReady = true;
    InformationGUI_cls::UpdateFromDraw(GLDrawData_cls::mspCSnapShot, snap->Block);  // the information panel
}

void MainGLCanvas_cls::DrawDataCopyLoop(int part, int sample)
{
    PDataSequence_cls* seq = GetActiveSequence();
    if (!mbParticlesReady || !seq || !seq->GetPCGLDrawData())
        return;
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    GLAttribute_cls** attrs = seq->GetPPCGLAttribute();
    for (int t = 0; t < 4; ++t)
        if (attrs[t])
            attrs[t]->SetGLCanvasInfo(IsOrthographic() ? 1 : 0, static_cast<float>(mCPerspective.mViewAngle), mWidth,
                                      mHeight);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushMatrix();
    // One copy: the data box's copies and light shadows come with their own passes.
    const float noTranslation[3] = {0, 0, 0};
    drawer->SetCopyTranslateInfo(noTranslation);
    drawer->mbShadowPass = false;
    drawer->GLDraw(part, sample, false, attrs);
    drawer->GLDrawEnd();
    if (drawer->miLastPath == 5)
        mStrMessage += "This draw type is not drawn yet\n";
    glPopMatrix();
    glPopAttrib();
}

void MainGLCanvas_cls::WaitParticlePreparation()
{
    if (PDataSequence_cls* seq = GetActiveSequence())
        if (GLDrawData_cls* drawer = seq->GetPCGLDrawData())
            if (drawer->IsPreparingNext())
                drawer->WaitThreadPreparingNext();
}

void MainGLCanvas_cls::CheckWarningForDirectDraw()
{
    const wxString head = "Direct Display Mode does not support ";
    if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance)
        if (stereo->GetStereoNum() == 2)
            mStrMessage += head + "stereogram.\n";
    if (IsFishEye())
        mStrMessage += head + "fisheye or panorama.\n";
    if (mspCTimeCtrlLink && mspCTimeCtrlLink->mbTimeUseEnsemble)
        mStrMessage += head + "ensemble averaging\n";
    if (msCRenderType.mValue == 2)
        mStrMessage += head + "depth buffer output\n";
}
