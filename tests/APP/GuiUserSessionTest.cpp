// A user's files, fields and scripts in the real main window: what is typed into an integer
// field, what the project chooser proposes and replaces, filters added at a later frame,
// named pipes given as projects, and scripts whose one library call would outrun their limit.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "APP/MenuCommandId.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "DATAIO/DataLoader.h"
#include "MainWindowHarness.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/NumberCtrl.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
class GuiUserSession : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}));
        StartShownMain();
    }
    // Types the text into the field and commits it with the field's own Enter.
    void Type(wxTextCtrl* field, const wxString& text)
    {
        field->ChangeValue(text);
        wxKeyEvent enter(wxEVT_CHAR);
        enter.m_keyCode = WXK_RETURN;
        enter.SetId(field->GetId());
        enter.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(enter);
        Pump();
    }
    void OpenExample()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        Pump();
    }
    // The example's type 0 Point Size field and its attribute.
    AtoiTextCtrl_cls* PointSizeField(GLAttribute_cls*& type0)
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        if (!seq)
            return nullptr;
        type0 = seq->GetPPCGLAttribute()[0];
        if (!type0 || !type0->mpCGUI)
            return nullptr;
        GLAttributeGUI_cls* gui = type0->mpCGUI;
        return dynamic_cast<AtoiTextCtrl_cls*>(gui->mpCPanel->GetPCwxWindow(gui->miPointSize + 1));
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

// Point Size takes a whole number within an int; a text that would wrap, cut or read as 0 is
// refused where it is typed: the field shows the kept value and a box says why.
TEST_F(GuiUserSession, IntegerFieldsRefuseTextsNoIntCanHold)
{
    OpenExample();
    GLAttribute_cls* type0 = nullptr;
    AtoiTextCtrl_cls* field = PointSizeField(type0);
    ASSERT_NE(field, nullptr);
    Type(field, "7");
    ASSERT_EQ(type0->mCPointSize.mValue, 7);
    struct Case {
        const char* text;
        const char* why;
    } refused[] = {
        {"99999999999", "too large"}, {"4294967306", "too large"}, {"-3000000000", "too large"},
        {"1e39", "too large"},        {"inf", "not a finite number"}, {"nan", "not a finite number"},
        {"abc", "not a number"},      {"2^40*1", "too large"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        mBoxes.Clear();
        Type(field, c.text);
        EXPECT_EQ(type0->mCPointSize.mValue, 7);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), "7");
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains(c.why)) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains("keeps its value")) << boxes[0].message;
    }
    // The limits of an int still go in, and a number in exponent form shows what it stores.
    mBoxes.Clear();
    Type(field, "2147483647");
    EXPECT_EQ(type0->mCPointSize.mValue, 2147483647);
    Type(field, "1e3");
    EXPECT_EQ(type0->mCPointSize.mValue, 1000);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "1000");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A named pipe given as a project, through the chooser of File > Open Project, the recent list
// and a drop: each is refused at once with a message saying what it is, and the open example
// stays as it was. The same pipe as a layout or a script file is refused without waiting.
TEST_F(GuiUserSession, ANamedPipeAsAProjectIsRefusedAtOnce)
{
    OpenExample();
    const std::string pipe = mDir.File("pipe.rkv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const wxString pipeName = wxString::FromUTF8(pipe);
    const wxString example = mMain->mpCFrameMain->GetProjectPath();
    auto check = [&](const char* route) {
        SCOPED_TRACE(route);
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains("Read Configure Fails")) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains("is not a plain file")) << boxes[0].message;
        EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), example);
        EXPECT_NE(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(), nullptr);
        mBoxes.Clear();
    };
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX&) { return pipeName; };
    Post(MenuCommandId::OpenProject);
    wxFileDialogEX::msAnswerHook = nullptr;
    check("File > Open Project");

    mMain->mastrRecent[0] = pipeName;
    Post(MenuCommandId::RecentFirst);
    check("recent list");

    wxString* list = new wxString[1];  // the event owns the list
    list[0] = pipeName;
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, list);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(drop);
    Pump();
    check("drop");

    // Other files named by the user: a layout and the shortcut template say no at once too.
    EXPECT_FALSE(mMain->mpCDataLoader->LoadGrammer(pipeName));
    mMain->GetPCShortcut()->ReadTemplate(pipeName);
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("is not a plain file")) << boxes[0].message;
}
