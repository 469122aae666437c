// The views' shared overlay painters, manipulator guides, exposure link and wide-angle renderer:
// made with the views' shared state, given their GL objects at the first GL set-up, and the
// overlay step that draws the time label and colour legends over a picture; the navigator over
// an off-screen frame composed on the view.
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderBase.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "VIEW/Exposure.h"
#include "VIEW/FishEye.h"
#include "VIEW/GLGuides.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include <GL/freeglut.h>
#include <cmath>

// Holds one set of overlay painters and guides in static pointers that every view shares, so
// replacing or deleting them affects all views at once. The painters must exist before the first
// paint sets up GL, because that set-up initializes only the pointers that are not null. A direct
// picture ends with the overlay step, which works out the data time and passes it down to the
// label and legend painters. The navigator takes a separate path, drawn after the frame's outputs
// so that saved pictures lack it.
DrawTimeIndex_cls* MainGLCanvas_cls::mspCDrawTimeIndex = nullptr;
DrawClrLegend_cls* MainGLCanvas_cls::mspCDrawClrLegend = nullptr;
Exposure_cls* MainGLCanvas_cls::mspCExposureLink = nullptr;
GLGuides_cls* MainGLCanvas_cls::mspCGuides[3] = {nullptr, nullptr, nullptr};

// Can be called again, since the old set is deleted first. A null overlay leaves both painters
// null, which the drawing code skips, but the three guides are still made.
void MainGLCanvas_cls::InitializeOverlayStatics(Overlay_cls* overlay)
{
    DestructOverlayStatics();
    if (overlay) {
        mspCDrawTimeIndex = new DrawTimeIndex_cls(overlay);
        mspCDrawClrLegend = new DrawClrLegend_cls(overlay);
    }
    for (int kind = 0; kind < 3; ++kind)
        mspCGuides[kind] = new GLGuides_cls(kind);
}

void MainGLCanvas_cls::DestructOverlayStatics()
{
    // Each pointer is nulled after its delete, so a second call does no harm. The exposure link is
    // not deleted here.
    delete mspCDrawTimeIndex;
    mspCDrawTimeIndex = nullptr;
    delete mspCDrawClrLegend;
    mspCDrawClrLegend = nullptr;
    for (GLGuides_cls*& g : mspCGuides) {
        delete g;
        g = nullptr;
    }
    FishEye_cls::DeleteFishEye();
}

void MainGLCanvas_cls::InitializeOverlayGL()
{
    if (mspCDrawTimeIndex)
        mspCDrawTimeIndex->Initialize();
    if (mspCDrawClrLegend)
        mspCDrawClrLegend->Initialize();
    if (mspCExposureLink) {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        mspCExposureLink->Initialize(wxGetTopLevelParent(this), glslInit() == 0);
        glPopAttrib();
    }
}

// Turns the clock's frame and interpolation step into a data time; -9999 means there is none. A
// remapped index of 3.25, for example, asks for the time at index 3 with fraction 0.25.
double MainGLCanvas_cls::GetDrawnDataTime()
{
    PDataSeqCtrl_cls* ctrl = Parameters_cls::GetPCPDataSeqCtrl();
    PDataSequence_cls* seq = ctrl ? ctrl->GetPCActiveFileSequence() : nullptr;
    if (!seq || !mspCTimeCtrlLink || seq->GetSeqLength() <= 0)
        return -9999;
    double v = mspCTimeCtrlLink->GetRemappedIndexDouble(mspCTimeCtrlLink->miFrame, mspCTimeCtrlLink->miInterpStep, -1);
    int index = 0;
    double fraction = 0;
    // A negative or non-finite index falls back to the first entry; converting NaN to int would be
    // undefined.
    if (v >= 0.0 && std::isfinite(v)) {
        index = int(v);
        fraction = v - index;
    }
    double time = -9999, offset = 0;
    seq->GetTimeInfo(time, offset, index, fraction);
    // The offset must not be added to -9999, or callers would no longer recognise it.
    return time == -9999 ? time : time + offset;
}

void MainGLCanvas_cls::DrawOverlays(double time, int w, int h)
{
    // The labels are modulated by the current colour: white, whatever the picture left current.
    glPushAttrib(GL_CURRENT_BIT);
    glColor4f(1, 1, 1, 1);
    DrawOverlayLabels(time, w, h);
    glPopAttrib();
}

void MainGLCanvas_cls::DrawOverlayLabels(double time, int w, int h)
{
    if (mspCDrawTimeIndex)
        mspCDrawTimeIndex->DrawTimeInfo(time, w, h);
    if (!mspCDrawClrLegend)
        return;
    // Entries stay null without an active sequence or attribute.
    ColorCurve_cls* curves[4] = {nullptr, nullptr, nullptr, nullptr};
    PDataSeqCtrl_cls* ctrl = Parameters_cls::GetPCPDataSeqCtrl();
    PDataSequence_cls* seq = ctrl ? ctrl->GetPCActiveFileSequence() : nullptr;
    for (int i = 0; i < 4 && seq; ++i)
        if (GLAttribute_cls* a = seq->GetPCGLAttribute(i))
            curves[i] = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
    mspCDrawClrLegend->DrawClrLegend(curves, w, h);
}

void MainGLCanvas_cls::DrawOverlayStep()
{
    if (mbOverlayDeferred)
        return;
    DrawOverlays(GetDrawnDataTime(), mWidth, mHeight);
    // The warning joins this paint's message line, which is drawn later.
    if (mspCExposureLink)
        if (wxString w = mspCExposureLink->GetDirectModeWarning(); !w.empty())
            mStrMessage += w + "\n";
}

void MainGLCanvas_cls::DrawNavigatorAndButtons()
{
    if (!mpCNavigators || !mCShowNavigator.mValue)
        return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    mpCNavigators->MakeImage(mCCamera);
    // The navigator's image is made first, then the viewport is set to the whole view for
    // composing it.
    glViewport(0, 0, mWidth, mHeight);
    mpCNavigators->Show(mWidth, mHeight);
    mpCNavigators->DrawButton(mWidth, mHeight);
    if (Navigators_cls::msbQuickInput) {
        GLStrings2D_cls text;
        text.SetWindowGeometry(mWidth, mHeight);
        glDisable(GL_DEPTH_TEST);
        glColor3f(1, 1, 0.4f);
        // The height counts from the top here: in a view 600 high, the text sits at 504.
        text.Draw(GLUT_BITMAP_HELVETICA_12, std::string(mpCNavigators->GetStrQuickInput().ToUTF8()), 4, mHeight - 96, 1);
    }
    glPopAttrib();
}
