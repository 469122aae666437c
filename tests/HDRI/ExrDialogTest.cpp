// The OpenEXR program's image-sequence tool inside the real main window: the dialog opened by its
// menu command lists six formats and shows the "OpenEXR Format" group for "exr" only (chosen from
// the list or by browsing to a name), its choices reach the image writer's settings, and Render
// Snap writes the view's frame as an OpenEXR file.
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/TopHalfPanel.h"
#include "APP/MenuCommandId.h"
#include "ExrTestSupport.h"
#include "MainWindowHarness.h"
#include "VIEW/ImageIO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/ImgSequenceGUI.h"
#include "WIDGET/FileDialogEX.h"
#include <chrono>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {
// Fixture that runs the real main window and opens the sequence dialog by posting its menu
// command. The tests then send events straight to the dialog's controls and check the dialog, the
// sequence object and the global GCImgIO.
class GuiExrDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}}, "test_hdri"));
        GCImgIO.SetToDefault();
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        mHarness.Pump();
        mSeq = GCClassProvider.GetPCImgSequence();
        ASSERT_NE(mSeq, nullptr);
        mHarness.Post(MenuCommandId::SaveImageSequence);
        // Read only after the menu command was posted, since that command is what opens the
        // dialog.
        mDialog = static_cast<ImgSequenceGUI_cls*>(mSeq->mpCDialog);
        ASSERT_NE(mDialog, nullptr);
    }
    void TearDown() override
    {
        // Clear the hook first: it is static, and the browsing test's lambda captures locals by
        // reference that are gone by now.
        wxFileDialogEX::msAnswerHook = nullptr;
        GCImgIO.WaitAll();
        GCImgIO.SetToDefault();
    }
    void Choose(wxChoice* choice, int index)
    {
        // SetSelection raises no event in wxWidgets, so the event is built by hand. ProcessEvent
        // runs the handler before it returns, and callers can check the result at once.
        choice->SetSelection(index);
        wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
        e.SetEventObject(choice);
        e.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(e);
    }
    void Click(wxButton* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }
    MainWindowHarness mHarness;
    Main_cls* mMain = nullptr;
    ImgSequence_cls* mSeq = nullptr;
    ImgSequenceGUI_cls* mDialog = nullptr;
};
}  // namespace

TEST_F(GuiExrDialog, TheExrEntryShowsItsGroupAndBrowsingOffersExr)
{
    const wxString dir = wxString::FromUTF8(mHarness.mDir.Path().c_str());
    mDialog->mpCPattern->ChangeValue(dir + "/shot%04d.png");
    // ChangeValue sends no text event, so the new pattern has to be committed explicitly before
    // the items are refreshed.
    mDialog->CommitFields();
    mDialog->UpdateItems();
    ASSERT_EQ(mDialog->mpCFormat->GetCount(), 6u);
    EXPECT_EQ(mDialog->mpCFormat->GetString(5), "exr");
    EXPECT_FALSE(mDialog->IsExrGroupShown());

    // Picking a format swaps only the pattern's extension, in both the sequence and the text
    // field: shot%04d.png becomes shot%04d.exr.
    Choose(mDialog->mpCFormat, 5);
    EXPECT_TRUE(mDialog->IsExrGroupShown());
    EXPECT_EQ(mSeq->mCFileSequence.mstrSource, dir + "/shot%04d.exr");
    EXPECT_EQ(mDialog->mpCPattern->GetValue(), dir + "/shot%04d.exr");
    Choose(mDialog->mpCExrDepth, 1);
    Choose(mDialog->mpCExrCompress, 3);
    Choose(mDialog->mpCThread, 0);
    EXPECT_EQ(GCImgIO.mCExrDepth.mValue, 1u);
    EXPECT_EQ(GCImgIO.mCExrCompress.mValue, 3u);
    EXPECT_EQ(GCImgIO.mCMultiThread.mValue, 0u);

    // Leaving exr hides the group again, so its return after browsing below can only come from the
    // browsed name.
    Choose(mDialog->mpCFormat, 1);
    EXPECT_FALSE(mDialog->IsExrGroupShown());
    EXPECT_EQ(mSeq->mCFileSequence.mstrSource, dir + "/shot%04d.jpg");

    wxString wildcard, message;
    // Stands in for the user: it notes what the file dialog would show and answers with an
    // upper-case extension.
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX& fd) {
        wildcard = fd.GetWildcard();
        message = fd.GetMessage();
        return dir + "/depth%04d.EXR";
    };
    Click(mDialog->mpCReference);
    EXPECT_EQ(message, "Select a image file to save");
    EXPECT_TRUE(wildcard.Contains("*.exr;*.EXR")) << wildcard;
    EXPECT_EQ(mSeq->mCFileSequence.mstrSource, dir + "/depth%04d.EXR");
    EXPECT_EQ(mSeq->mCExtTemplate.miIndex, 5);
    EXPECT_EQ(mDialog->mpCFormat->GetSelection(), 5);
    EXPECT_TRUE(mDialog->IsExrGroupShown());
}

TEST_F(GuiExrDialog, RenderSnapWritesTheViewsFrameAsOpenExr)
{
    // Each render type through the first view's sequence run: colour, colour with alpha, and
    // depth, where the empty background lies on the view's far plane.
    const std::string dir = mHarness.mDir.Path();
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    ASSERT_NE(view, nullptr);
    struct Case {
        unsigned renderType;
        const char* pattern;
        std::vector<std::string> channels;
    };
    // Channel names are listed alphabetically because Pixels keeps them in a std::map, and the
    // vectors are compared in order.
    const Case cases[] = {{0, "/rgb%04d.exr", {"B", "G", "R"}},
                          {1, "/rgba%04d.exr", {"A", "B", "G", "R"}},
                          {2, "/depth%04d.EXR", {"Y"}}};
    // The render type is static and shared by the canvases, so it is put back after the loop.
    const unsigned keepType = MainGLCanvas_cls::msCRenderType.mValue;
    for (const Case& c : cases) {
        MainGLCanvas_cls::msCRenderType.mValue = c.renderType;
        mDialog->mpCPattern->ChangeValue(wxString::FromUTF8(dir.c_str()) + c.pattern);
        mDialog->mpCWidth->SetValue(64);
        mDialog->mpCHeight->SetValue(48);
        Choose(mDialog->mpCExrDepth, 1);
        Choose(mDialog->mpCExrCompress, 1);
        Click(mDialog->mpCRenderSnap);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The run advances through the event loop, so it must be pumped while waiting; the 30
        // second limit turns a stalled run into a failed check instead of a hang.
        while (mSeq->mbRunning && std::chrono::steady_clock::now() < until)
            mHarness.Pump();
        EXPECT_FALSE(mSeq->mbRunning);
        // The file is read next, so its writer must have finished, not just the run.
        GCImgIO.WaitAll();
        std::string file = dir + c.pattern;
        file.replace(file.find("%04d"), 4, "0000");
        const std::string header = exrtest::Header(file);
        EXPECT_NE(header.find("compression (type compression): piz"), std::string::npos) << header;
        EXPECT_NE(header.find("dataWindow (type box2i): (0 0) - (63 47)"), std::string::npos) << header;
        exrtest::Pixels p = exrtest::Read(file);
        std::vector<std::string> names;
        for (const auto& ch : p.channels)
            names.push_back(ch.first);
        EXPECT_EQ(names, c.channels) << file;
        // The coefficients travel as floats: at a far plane thousands of times the near one
        // that leaves a relative error of some 1e-3.
        if (c.renderType == 2 && p.channels.count("Y")) {
            // Pixel (1, 1) is background near the corner. The tolerance is 1% of the far distance,
            // about ten times the expected error.
            EXPECT_NEAR(p.At("Y", 1, 1), view->mCPerspective.mFar, 1e-2 * view->mCPerspective.mFar) << header;
        }
    }
    MainGLCanvas_cls::msCRenderType.mValue = keepType;
}
