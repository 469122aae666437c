// The image-sequence dialog of the OpenEXR program: six formats, the "OpenEXR Format" group shown
// for "exr" only (chosen from the list or by browsing to a name), the browse filter offering
// OpenEXR, and the group's choices reaching the image writer's settings.
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/ImgSequenceGUI.h"
#include "WIDGET/FileDialogEX.h"
#include "WxTestSupport.h"
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace {
void Choose(wxChoice* choice, int index)
{
    choice->SetSelection(index);
    wxCommandEvent e(wxEVT_CHOICE, choice->GetId());
    e.SetEventObject(choice);
    e.SetInt(index);
    choice->GetEventHandler()->ProcessEvent(e);
}
}  // namespace

TEST(GuiExrDialog, TheExrEntryShowsItsGroupAndBrowsingOffersExr)
{
    ASSERT_TRUE(StartWxOnce("test_hdri"));
    GCImgIO.SetToDefault();
    ImgSequence_cls seq(nullptr);
    seq.mCFileSequence.Set("/tmp/out/shot%04d.png", 0, 1);
    auto* dialog = new ImgSequenceGUI_cls(nullptr, &seq);
    dialog->Show();
    PumpFor(50);
    ASSERT_EQ(dialog->mpCFormat->GetCount(), 6u);
    EXPECT_EQ(dialog->mpCFormat->GetString(5), "exr");
    EXPECT_FALSE(dialog->IsExrGroupShown());

    Choose(dialog->mpCFormat, 5);
    EXPECT_TRUE(dialog->IsExrGroupShown());
    EXPECT_EQ(seq.mCFileSequence.mstrSource, "/tmp/out/shot%04d.exr");
    EXPECT_EQ(dialog->mpCPattern->GetValue(), "/tmp/out/shot%04d.exr");
    Choose(dialog->mpCExrDepth, 1);
    Choose(dialog->mpCExrCompress, 3);
    Choose(dialog->mpCThread, 0);
    EXPECT_EQ(GCImgIO.mCExrDepth.mValue, 1u);
    EXPECT_EQ(GCImgIO.mCExrCompress.mValue, 3u);
    EXPECT_EQ(GCImgIO.mCMultiThread.mValue, 0u);
    EXPECT_TRUE(GCImgIO.Serialize().Contains("ImageExrCompress=3"));

    Choose(dialog->mpCFormat, 1);
    EXPECT_FALSE(dialog->IsExrGroupShown());
    EXPECT_EQ(seq.mCFileSequence.mstrSource, "/tmp/out/shot%04d.jpg");

    wxString wildcard, message;
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX& fd) {
        wildcard = fd.GetWildcard();
        message = fd.GetMessage();
        return wxString("/tmp/out/depth%04d.EXR");
    };
    wxCommandEvent browse(wxEVT_BUTTON, dialog->mpCReference->GetId());
    dialog->mpCReference->GetEventHandler()->ProcessEvent(browse);
    wxFileDialogEX::msAnswerHook = nullptr;
    EXPECT_EQ(message, "Select a image file to save");
    EXPECT_TRUE(wildcard.Contains("*.exr;*.EXR")) << wildcard;
    EXPECT_EQ(seq.mCFileSequence.mstrSource, "/tmp/out/depth%04d.EXR");
    EXPECT_EQ(seq.mCExtTemplate.miIndex, 5);
    EXPECT_TRUE(dialog->IsExrGroupShown());
    EXPECT_EQ(dialog->mpCFormat->GetSelection(), 5);
    dialog->Destroy();
    PumpFor(20);
    GCImgIO.SetToDefault();
}
