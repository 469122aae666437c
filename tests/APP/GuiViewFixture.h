// What the views' window tests of the GuiView suites share (GuiViewTest.cpp and its Camera, Item,
// Picture and Shadow files): the main object made and shown on a wx session of its own, in a fresh
// folder with GL/ and ICONS/; the picture of a paint with its matrices; the series loads, paints
// and lens references that several of them use.
#pragma once
#include "ChildProcess.h"
#include "WxTestSupport.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/TopHalfPanel.h"
#include "APP/GLExtraFrame.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/combobox.h>
#include "PARAM/TimeCtrl.h"
#include "BASE/MenuCommandSink.h"
#include "RecordingMsgBox.h"
#include "PositionSeries.h"
#include "TempDataDir.h"
#include "VIEW/FBO.h"
#include "VIEW/GLCanvasCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/richtext/richtextctrl.h>
#include "BASE/UndoManager.h"
#include "VIEW/GLInfo.h"
#include "VIEW/MainGLCanvas.h"
#include "PARAM/ParamGroup.h"
#include "SCENE/SceneObj.h"
#include "SCENE/CameraPath.h"
#include "SCENE/AnchorPath.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/GLDrawData.h"
#include "VIEW/Exposure.h"
#include "VIEW/Overlay.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/ImgSequenceGUI.h"
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include "VIEW/StereoGram.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include <array>
#include <functional>
#include <sys/wait.h>
#include <wx/log.h>
#include "FILTER/FilterCopy.h"
#include "DRAW/ShadowVolume.h"
#include "PointerInput.h"
#include "APPEARANCE/DrawOption.h"
#include "SCENE/LightSRCCtrl.h"
#include "PARAM/ParamGroupGUI.h"
#include <sstream>
#include "DATAIO/DataExporter.h"
#include "PDATA/PeriodicBoundary.h"
#include "PaintWait.h"
#include "SnapshotWait.h"

namespace guiview {
// The picture of a view's paint together with the matrices it was drawn with, read right after
// the paint, for checks at the pixels gluProject gives.
struct DrawnPicture {
    GLdouble model[16], proj[16];
    GLint view[4];
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    bool Read(MainGLCanvas_cls* v)
    {
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        // picture-wait: the caller's own paint just before (GLDrawMain, or PaintAndWait).
        return ReadLastPaint(v, rgb, w, h);
    }
    // The pixel where a world point lands, or null when it lies within margin of the border,
    // outside the picture or outside the depth range.
    const unsigned char* At(double x, double y, double z, int margin = 0) const
    {
        double wx, wy, wz;
        gluProject(x, y, z, model, proj, view, &wx, &wy, &wz);
        const int px = static_cast<int>(wx), py = static_cast<int>(wy);
        if (px < margin || py < margin || px >= w - margin || py >= h - margin || wz < 0 || wz > 1)
            return nullptr;
        return &rgb[3 * (static_cast<size_t>(py) * w + px)];
    }
    int BrightnessAt(double x, double y, double z) const
    {
        const unsigned char* c = At(x, y, z);
        return c ? c[0] + c[1] + c[2] : -1;
    }
};

// Poses equal up to rounding: each paint points the free camera at the pivot again.
inline bool NearPose(const PositionAndDirection_cls& a, const PositionAndDirection_cls& b, double tol = 1e-9)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a.mCPosition.mPos[i] - b.mCPosition.mPos[i]) > tol ||
            std::fabs(a.mCDirection.mView[i] - b.mCDirection.mView[i]) > tol ||
            std::fabs(a.mCDirection.mUp[i] - b.mCDirection.mUp[i]) > tol)
            return false;
    return true;
}

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class GuiView : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        // The program reads its shader sources from GL/ below its working folder, and its button
        // images from ICONS/.
        std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/GL", mDir.Path() + "/GL");
        std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/ICONS", mDir.Path() + "/ICONS");
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        wxApp::SetInstance(new TestApp);
        static char name[] = "test_app";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "needs an X display (run under xvfb-run)";
        wxTheApp->CallOnInit();
        wxSetAssertHandler(AbortOnAssert);
        // The image handlers the program's application object registers at start.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        mLoop = new wxEventLoop;
        wxEventLoopBase::SetActive(mLoop);
        wxLog::SetActiveTarget(new wxLogStderr);
        mMain = new Main_cls(true);
        mMain->mpCFrameMain->Show();
        Pump();
    }
    void TearDown() override
    {
        if (mMain) {
            if (mMain->mpCFrameMain)
                mMain->mpCFrameMain->Close(true);
            Pump();
            delete mMain;
        }
        wxLog::SetActiveTarget(new wxLogStderr);
        wxEventLoopBase::SetActive(nullptr);
        delete mLoop;
        wxEntryCleanup();
        (void)chdir(mOldDir.c_str());
    }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mLoop->YieldFor(wxEVT_CATEGORY_ALL);
            wxMilliSleep(5);
        }
    }
    TopHalfPanel_cls* Top() { return mMain->mpCFrameMain->mpCTopHalfPanel; }
    MainGLCanvas_cls* View(int i) { return Top()->GetCanvas(i); }
    void Mouse(MainGLCanvas_cls* view, wxEventType type, int x, int y, bool left, int wheel = 0)
    {
        wxMouseEvent e(type);
        e.m_x = x;
        e.m_y = y;
        e.m_leftDown = left;
        if (type == wxEVT_MOUSEWHEEL) {
            e.m_wheelRotation = wheel * 120;
            e.m_wheelDelta = 120;
        }
        e.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(e);
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    wxEventLoop* mLoop = nullptr;
    Main_cls* mMain = nullptr;
};

// A two-frame binary series of particles at the given positions, loaded through the main
// object's loader, type 0 drawn as 4-pixel points in one constant colour; the view's grid and
// items off. Waits (outside the paint) until frame 0 is read; false when it never was.
[[nodiscard]] inline bool LoadPointSeries(Main_cls* main, TempDataDir& dir, const std::vector<std::array<float, 3>>& points,
                            const float* colour, MainGLCanvas_cls* v, const std::function<void()>& pump)
{
    OpenPositionSeries(main, dir, "c", SamePositions(points));
    PDataSequence_cls* seq = main->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    GLAttribute_cls* a0 = seq->GetPCGLAttribute(0);
    a0->mCPointSize.mValue = 4;
    ColorCurve_cls* curve = a0->GetColorCurve(GLAttribute_cls::CURVE_COL);
    curve->mCUseColorCurve.mValue = false;
    for (int k = 0; k < 4; ++k)
        curve->mCConstantColor.mValues[k] = colour[k];
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    return WaitForLoadedFrame(main, 0, pump, [v] { v->RefreshEX(true); });
}

// The window pixel (x right, y up) where GLU puts a world point for a camera of that pose, view
// angle (over the wider side) and clipping, in a viewport of w x h: the outside reference of the lens.
inline std::array<double, 3> LensPixel(const PositionAndDirection_cls& pose, double angle, double nearPlane, double farPlane,
                                       int w, int h, const double* p)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The view angle spans the wider side of the picture.
    const double aspect = double(w) / h;
    if (aspect > 1)
        angle = 2 * std::atan(std::tan(angle * 3.14159 / 360) * aspect) * 180 / 3.14159;
    gluPerspective(angle, aspect, nearPlane, farPlane);
    GLdouble proj[16], model[16];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const double* e = pose.mCPosition.mPos;
    const double* v = pose.mCDirection.mView;
    const double* u = pose.mCDirection.mUp;
    gluLookAt(e[0], e[1], e[2], e[0] + v[0], e[1] + v[1], e[2] + v[2], u[0], u[1], u[2]);
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    const GLint viewport[4] = {0, 0, w, h};
    std::array<double, 3> out{};
    gluProject(p[0], p[1], p[2], model, proj, viewport, &out[0], &out[1], &out[2]);
    return out;
}

// The brightest pixel within radius of (x, y) (y up), and the distance from there to the centre
// of the bright pixels (over 150) around it.
inline std::pair<int, double> Brightest(const DrawnPicture& pic, double x, double y, int radius)
{
    int best = -1;
    double sx = 0, sy = 0, n = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = int(x) + dx, py = int(y) + dy;
            if (px < 0 || py < 0 || px >= pic.w || py >= pic.h)
                continue;
            const unsigned char* c = &pic.rgb[3 * (size_t(py) * pic.w + px)];
            const int b = c[0] + c[1] + c[2];
            best = std::max(best, b);
            if (b > 150)
                sx += px + 0.5, sy += py + 0.5, n += 1;
        }
    return {best, n > 0 ? std::hypot(sx / n - x, sy / n - y) : 1e9};
}
}  // namespace guiview
