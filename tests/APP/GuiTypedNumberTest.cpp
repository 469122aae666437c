// Numbers typed into the real main window's fields: a long script in a number field ends at the
// calculator's limit and leaves the window responsive, and a value no variable can hold (not
// finite, or beyond a float) is refused where it is typed: the field keeps its value and says why.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "LUA/LuaMiniCalc.h"
#include "MainWindowHarness.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "RecordingMsgBox.h"
#include "CpuClock.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "PanelInput.h"
#include <chrono>
#include <gtest/gtest.h>
#include <wx/timer.h>

namespace {
class GuiTypedNumber : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}));
        StartShownMain();
    }
    // Types the text into the field and commits it with the field's own Enter; the seconds of CPU
    // it took (the same verdict on a loaded machine as on an idle one).
    double Type(wxTextCtrl* field, const wxString& text)
    {
        const double start = testcpu::ProcessSeconds();
        panelinput::TypeAndEnter(field, text, [this] { Pump(); });
        return testcpu::SecondsSince(start);
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

// Scripts typed into the Point Size field of the example's type 0: one that searches a 1 MB
// string ends at once (a search that is not linear would take hours), one that sorts forever is stopped at the calculator's limit and the field
// keeps its value with a message; the window serves its events throughout.
TEST_F(GuiTypedNumber, LongScriptsInANumberFieldLeaveTheWindowResponsive)
{
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    Pump();
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_NE(seq, nullptr);
    GLAttribute_cls* type0 = seq->GetPPCGLAttribute()[0];
    ASSERT_NE(type0->mpCGUI, nullptr);
    GLAttributeGUI_cls* gui = type0->mpCGUI;
    auto* field = dynamic_cast<AtoiTextCtrl_cls*>(gui->mpCPanel->GetPCwxWindow(gui->miPointSize + 1));
    ASSERT_NE(field, nullptr);
    int ticks = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { ++ticks; });
    timer.Start(20);

    const double limit = LuaMiniCalc_cls::GetTimeLimit();
    EXPECT_LE(limit, 2.0);
    const double search = Type(field, "(string.rep('a', 2^20)):find(string.rep('a', 2^19) .. 'b', 1, true) or 2*3");
    EXPECT_LT(search, limit + 1.0);
    EXPECT_EQ(type0->mCPointSize.mValue, 6);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "6");

    mBoxes.Clear();
    const double sort =
        Type(field, "(function() local t = {} for i = 1, 2e5 do t[i] = i end while true do table.sort(t) end end)() or 2*4");
    EXPECT_LT(sort, limit + 1.0);
    EXPECT_EQ(type0->mCPointSize.mValue, 6);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "6");
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("ran longer than")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("keeps its value")) << boxes[0].message;

    // Responsive: the timer keeps firing, and an ordinary expression works as before.
    ticks = 0;
    for (int i = 0; i < 10 && ticks < 3; ++i) {
        wxMilliSleep(25);
        Pump();
    }
    EXPECT_GE(ticks, 3);
    Type(field, "3*3");
    EXPECT_EQ(type0->mCPointSize.mValue, 9);
    timer.Stop();
}

// The Data Loader's Translate Y, typed through its field's commit: texts that give no finite
// float are refused with a message and leave the value, so the project never saves an infinity.
TEST_F(GuiTypedNumber, NonFiniteOrHugeNumbersAreRefusedWhereTyped)
{
    Post(6015);  // File > Load Particle Data
    DataLoaderGUI_cls* dialog = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(dialog, nullptr);
    DataLoader_cls* loader = mMain->mpCDataLoader;
    float* y = &loader->mTranslate[1];
    MultiInputPanel_cls* panel = dialog->mpCModifier;
    wxTextCtrl* field = nullptr;
    for (size_t i = 0; i < panel->GetItemCount(); ++i)
        if (panel->GetItem(static_cast<int>(i))->mpVariable == y)
            field = dynamic_cast<wxTextCtrl*>(panel->GetPCwxWindow(static_cast<int>(i)));
    ASSERT_NE(field, nullptr);

    Type(field, "2.5");
    EXPECT_EQ(*y, 2.5f);
    struct Case {
        const char* text;
        const char* why;
    } refused[] = {
        {"1e39", "too large"}, {"-1e39", "too large"}, {"inf", "not a finite number"},
        {"nan", "not a finite number"}, {"1e300*1e300", "not a finite number"}, {"1e38*10", "too large"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        mBoxes.Clear();
        Type(field, c.text);
        EXPECT_EQ(*y, 2.5f);
        EXPECT_EQ(field->GetValue(), "2.5");
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains(c.why)) << boxes[0].message;
    }
    // The largest float still goes in.
    Type(field, "3.4e38");
    EXPECT_EQ(*y, 3.4e38f);
    dialog->Close(true);
    Pump();
}
