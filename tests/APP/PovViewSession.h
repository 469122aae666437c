// Shared by the window tests that judge a POV-Ray render by view 0's picture: the real main window
// on the example project, the view's pixels read back, the export through the Pov-Ray menu and the
// installed POV-Ray run on the option file the program wrote, at the view's size.
#pragma once
#include "ChildProcess.h"
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "../POVRAY/PovTestSupport.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRayGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "WIDGET/MultiInput.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/combobox.h>
#include <wx/image.h>

namespace povview {
// A picture, top row first; its foreground is every pixel whose channel sum is above threshold.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    int threshold = 24;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
    bool Lit(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return p[0] + p[1] + p[2] > threshold;
    }
    int Shown() const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += Lit(x, y);
        return n;
    }
    // Mean brightness of the whole picture: light that antialiased edges spread over more pixels
    // counts the same.
    double Brightness() const
    {
        double sum = 0;
        for (unsigned char c : rgb) sum += c;
        return rgb.empty() ? 0.0 : sum / rgb.size();
    }
    // Mean of one channel (-1: of the three) over the foreground.
    double Mean(int channel = -1) const
    {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Lit(x, y)) {
                    const unsigned char* p = At(x, y);
                    sum += channel < 0 ? (p[0] + p[1] + p[2]) / 3.0 : p[channel];
                    ++n;
                }
        return n ? sum / n : 0.0;
    }
};

// Overlap of the two foregrounds, pixel by pixel.
inline double IoU(const Picture& a, const Picture& b)
{
    int both = 0, either = 0;
    for (int y = 0; y < a.h && y < b.h; ++y)
        for (int x = 0; x < a.w && x < b.w; ++x) {
            both += a.Lit(x, y) && b.Lit(x, y);
            either += a.Lit(x, y) || b.Lit(x, y);
        }
    return either ? double(both) / either : 0.0;
}

// Overlap of the two foregrounds in cells of cell x cell pixels (a cell is foreground when any of
// its pixels is): for soft shapes whose faint rims the two renderers spread differently.
inline double CellIoU(const Picture& a, const Picture& b, int cell)
{
    const int cw = a.w / cell, ch = a.h / cell;
    std::vector<char> ma(size_t(cw) * ch, 0), mb(size_t(cw) * ch, 0);
    for (int y = 0; y < ch * cell; ++y)
        for (int x = 0; x < cw * cell; ++x) {
            const size_t k = size_t(y / cell) * cw + x / cell;
            ma[k] |= a.Lit(x, y);
            mb[k] |= b.Lit(x, y);
        }
    int both = 0, either = 0;
    for (size_t k = 0; k < ma.size(); ++k) {
        both += ma[k] && mb[k];
        either += ma[k] || mb[k];
    }
    return either ? double(both) / either : 0.0;
}

// The share of each channel in a pixel's colour: its hue and saturation apart from the light.
inline void Share(const unsigned char* p, double s[3])
{
    const double sum = double(p[0]) + p[1] + p[2];
    for (int k = 0; k < 3; ++k) s[k] = sum > 0 ? p[k] / sum : 1.0 / 3;
}

class Session : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}, {"ICONS", false}, {"Example", false}, {"Texture", false}}));
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        mPov = mMain->mpCPovRayCtrl;
        ASSERT_NE(mPov, nullptr);
        mDialog = dynamic_cast<PovRayGUI_cls*>(mPov->mpCDialog);
        ASSERT_NE(mDialog, nullptr);
        mWork = mHarness.mDir.File("pov");
        std::filesystem::create_directory(mWork);
    }
    void TearDown() override { mHarness.End(); }
    void Pump(int rounds = 30)
    {
        for (int i = 0; i < rounds; i += 10) {
            mHarness.Pump();
            wxMilliSleep(5);
        }
    }
    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    void Paint()
    {
        MainGLCanvas_cls* v = View0();
        ASSERT_TRUE(PaintAndWait(v, [this] { Pump(2); })) << "the view did not paint";
    }
    // The example project with the view's grid, items, navigator, message line and legends off:
    // only the particles are drawn.
    void OpenExample()
    {
        ASSERT_TRUE(mMain->ReadProjectFile("Example/Disc.rkv"));
        mMain->UpdateGUIItems();
        MainGLCanvas_cls* v = View0();
        v->mCShowGrid.mValue = false;
        v->mCShowItems.mValue = false;
        v->mCShowNavigator.mValue = false;
        v->mCShowMessage.mValue = false;
        for (bool& legend : mMain->mpCOverlay->mCShowLegend.mValues) legend = false;
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(2); }, [&] { v->RefreshEX(true); }));
        Paint();
        mDialog->mpCPathWork->SetValue(wxString::FromUTF8(mWork));
        mPov->mpCFormat->mCDisplay.mValue = false;
        mSeq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(mSeq, nullptr);
    }
    GLAttribute_cls* Type(int t) { return mSeq->GetPCGLAttribute(t); }
    // Chooses the draw options' "Classification" as the user does: the choice's own event.
    void SetClassify(unsigned classify)
    {
        DrawOption_cls* options = mMain->mpCDrawOption;
        ASSERT_NE(options->mpCGUI, nullptr);
        MultiInputPanel_cls* panel = options->mpCGUI->mpCPanel;
        auto* box = dynamic_cast<wxComboBox*>(panel->GetPCwxWindow(options->mpCGUI->miClassification + 1));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->GetString(0), "Use Attrib0 (fast)");
        panelinput::Choose(panel, options->mpCGUI->miClassification + 1, classify, [this] { Pump(); });
        ASSERT_EQ(options->mCClassify.mValue, classify);
    }
    // View 0's picture after two paints.
    Picture ViewPicture()
    {
        Paint();
        Picture p;
        std::vector<unsigned char> gl;
        EXPECT_TRUE(PaintAndRead(View0(), [this] { Pump(2); }, gl, p.w, p.h));
        p.rgb.resize(gl.size());
        for (int y = 0; y < p.h; ++y)
            std::copy_n(&gl[size_t(p.h - 1 - y) * p.w * 3], size_t(p.w) * 3, &p.rgb[size_t(y) * p.w * 3]);
        return p;
    }
    // File > Pov-Ray > Export Snapshot at the view's size, then the real POV-Ray on the option file
    // it wrote, in the working folder; what the run shows wrong (exit status, a parse error, a
    // warning) goes to why, with the end of POV-Ray's log.
    Picture Render(const Picture& view, const std::string& tag, std::string& why)
    {
        mPov->mpCFormat->mCWidth.mValue = view.w;
        mPov->mpCFormat->mCHeight.mValue = view.h;
        std::filesystem::remove(mWork + "/povsnap0000.pov");
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        Picture out;
        const std::string log = tag + ".log", png = tag + ".png";
        const pid_t pid = testproc::Spawn({"/usr/bin/povray", "povsnap0000.ini", "+W" + std::to_string(view.w),
                                           "+H" + std::to_string(view.h), "-D", "-P", "+WT2", "+GA" + log,
                                           "+O" + png, "+FN"},
                                          mWork);
        if (pid < 0) {
            why = "cannot start povray";
            return out;
        }
        testproc::ChildGuard guard(pid);
        const int status = guard.Wait(300000);
        const std::string text = TempDataDir::ReadFile(mWork + "/" + log);
        if (status != 0) why += "exit status " + std::to_string(status) + "; ";
        why += povtest::PovLogProblems(text);
        wxImage image;
        if (!image.LoadFile(wxString::FromUTF8(mWork + "/" + png), wxBITMAP_TYPE_PNG) || image.GetWidth() != view.w ||
            image.GetHeight() != view.h) {
            why += "no image of the view's size; ";
        } else {
            out.w = view.w;
            out.h = view.h;
            out.rgb.assign(image.GetData(), image.GetData() + size_t(view.w) * view.h * 3);
        }
        if (!why.empty()) why += "\n" + text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        return out;
    }
    std::string Scene() const { return TempDataDir::ReadFile(mWork + "/povsnap0000.pov"); }

    MainWindowHarness mHarness;
    RecordingMsgBox mBoxes;
    Main_cls* mMain = nullptr;
    PovRayCtrl_cls* mPov = nullptr;
    PovRayGUI_cls* mDialog = nullptr;
    PDataSequence_cls* mSeq = nullptr;
    std::string mWork;
};
}  // namespace povview
