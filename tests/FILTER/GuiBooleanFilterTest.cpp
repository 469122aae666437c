// A Boolean sphere added from the Filter menu of the real main window on the example series: the
// view draws exactly the particles inside it, counted here from the data file itself.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/UndoManager.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSeqCtrl.h"
#include "RecordingMsgBox.h"
#include "WIDGET/MultiInput.h"
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {
// Particles of a snapshot file inside the ball of the radius about the origin. The file is a
// float time and an int32 count, then per particle 40 bytes starting with x, y, z as float32.
int CountInside(const std::string& path, double radius)
{
    std::ifstream in(path, std::ios::binary);
    char head[8];
    if (!in.read(head, 8))
        return -1;
    int32_t n;
    std::memcpy(&n, head + 4, 4);
    int inside = 0;
    std::vector<char> rec(40);
    for (int i = 0; i < n; ++i) {
        if (!in.read(rec.data(), 40))
            return -1;
        float p[3];
        std::memcpy(p, rec.data(), 12);
        const double r2 = double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2];
        inside += r2 < radius * radius;
    }
    return inside;
}

class GuiBooleanWindow : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}, "test_filter"));
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        GCUndoList.Clear();
    }
    // The item after the label (a labelled input, or the first field of a row).
    static int After(MultiInputPanel_cls* panel, const wxString& label)
    {
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(static_cast<int>(i))->mstrLabel == label)
                return panel->GetItem(static_cast<int>(i))->muType == ITEM_STATIC_TEXT ? int(i) + 1 : int(i);
        return -1;
    }
    void Type(MultiInputPanel_cls* panel, int item, const wxString& text)
    {
        auto* w = dynamic_cast<wxTextCtrl*>(panel->GetPCwxWindow(item));
        ASSERT_NE(w, nullptr) << item;
        w->ChangeValue(text);
        wxKeyEvent e(wxEVT_CHAR);
        e.m_keyCode = WXK_RETURN;
        e.SetId(w->GetId());
        e.SetEventObject(w);
        panel->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    void Spin(MultiInputPanel_cls* panel, int item, int value)
    {
        auto* w = dynamic_cast<wxSpinCtrl*>(panel->GetPCwxWindow(item));
        ASSERT_NE(w, nullptr) << item;
        w->SetValue(value);
        wxSpinEvent e(wxEVT_SPINCTRL, w->GetId());
        e.SetEventObject(w);
        e.SetPosition(value);
        w->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // The number of entries the view drew, once it equals want or after some seconds of paints.
    int DrawnWhen(int want)
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        int drawn = -1;
        for (int i = 0; i < 1000; ++i) {
            GLDrawData_cls* d = seq ? seq->GetPCGLDrawData() : nullptr;
            drawn = d ? d->miDrawnEntryCount : -1;
            if (drawn == want)
                break;
            mMain->mpCFrameMain->Refresh();
            Pump();
            wxMilliSleep(10);
        }
        return drawn;
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

TEST_F(GuiBooleanWindow, SphereFromTheMenuKeepsTheParticlesInside)
{
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    ASSERT_EQ(DrawnWhen(2000), 2000);

    Post(6094);  // Filter > Boolean
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterBoolean_cls*>(ctrl->GetPCBase(0));
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    Spin(panel, After(panel, "RegionType"), 2);  // sphere, operator Intersect by default
    EXPECT_EQ(f->GetPCData()->mCRegionType.mValue, 2u);
    Type(panel, After(panel, "BorderFactor"), "0");
    EXPECT_EQ(f->GetPCData()->mCBorderFactor.mValue, 0.0f);
    const int s = After(panel, "S");
    ASSERT_GT(s, 0);
    for (int k = 0; k < 3; ++k)
        Type(panel, s + k, "10");  // radius 5

    const int inside = CountInside(mDir.File("Example/disc_0000.dat"), 5.0);
    ASSERT_GT(inside, 100);
    ASSERT_LT(inside, 1900);
    EXPECT_EQ(DrawnWhen(inside), inside);
    EXPECT_FALSE(ctrl->IsBooleanChangeConstantColor());

    // Difference keeps the rest; undoing the filter's addition brings all back at full weight.
    Spin(panel, After(panel, "OperatorType"), 1);
    EXPECT_EQ(DrawnWhen(2000 - inside), 2000 - inside);
    mMain->SelectFilter(f, true);
    Post(6109);  // delete the filter
    ASSERT_EQ(ctrl->GetCount(), 0);
    EXPECT_EQ(DrawnWhen(2000), 2000);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
