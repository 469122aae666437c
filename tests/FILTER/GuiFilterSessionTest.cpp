// Filters in the real main window on the example series as a user meets them over a session: a
// Locus whose expression answers with a comparison (a boolean) traces the particles it is true
// for, counted from the data file itself.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "MainWindowHarness.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "ScriptEditorAnswer.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace {
class GuiFilterSession : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Example", false}}, "test_filter"));
        StartShownMain();
    }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    void Open()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        for (int i = 0; i < 500 && !mMain->IsTheIndexLoaded(0); ++i) {
            Pump();
            wxMilliSleep(10);
        }
        Paint();
    }
    void Paint()
    {
        MainGLCanvas_cls* v = View();
        v->Refresh(false);
        v->Update();
        Pump();
    }
    int Item(MultiInputPanel_cls* panel, const wxString& label)
    {
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(int(i))->mstrLabel == label)
                return panel->GetItem(int(i))->muType == ITEM_STATIC_TEXT ? int(i) + 1 : int(i);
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
    void Check(MultiInputPanel_cls* panel, int item, bool on)
    {
        auto* box = dynamic_cast<wxCheckBox*>(panel->GetPCwxWindow(item));
        ASSERT_NE(box, nullptr) << item;
        box->SetValue(on);
        wxCommandEvent e(wxEVT_CHECKBOX, box->GetId());
        e.SetEventObject(box);
        e.SetInt(on ? 1 : 0);
        box->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    void Press(MultiInputPanel_cls* panel, int item)
    {
        wxWindow* b = panel->GetPCwxWindow(item);
        ASSERT_NE(b, nullptr) << item;
        wxCommandEvent e(wxEVT_BUTTON, b->GetId());
        e.SetEventObject(b);
        b->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    RecordingMsgBox mBoxes;
};

// The particles of the example's first file (IDs and x), read from the file itself.
struct FirstFile {
    std::vector<int32_t> ids;
    std::vector<float> x;
    explicit FirstFile(const std::string& text)
    {
        int32_t n = 0;
        if (text.size() >= 8)
            std::memcpy(&n, text.data() + 4, 4);
        for (int32_t i = 0; i < n && 8 + size_t(i + 1) * 40 <= text.size(); ++i) {
            float p;
            int32_t id;
            std::memcpy(&p, text.data() + 8 + size_t(i) * 40, 4);
            std::memcpy(&id, text.data() + 8 + size_t(i) * 40 + 28, 4);
            x.push_back(p);
            ids.push_back(id);
        }
    }
};

// A Locus from the Filter menu over every particle, refined through its "Use Expression" switch
// and its "Editor": a comparison answers true or false and traces the particles it is true for
// (as many as the file holds with x > 0), the same as the answer written as a number; false and
// a plain true trace none and all. No message: a boolean is an answer.
TEST_F(GuiFilterSession, LocusExpressionAnswersWithABoolean)
{
    Open();
    const FirstFile file(mDir.Read("Example/disc_0000.dat"));
    ASSERT_EQ(file.ids.size(), 2000u);
    std::vector<long long> positive, all;
    for (size_t i = 0; i < file.ids.size(); ++i) {
        all.push_back(file.ids[i]);
        if (file.x[i] > 0)
            positive.push_back(file.ids[i]);
    }
    std::sort(positive.begin(), positive.end());
    std::sort(all.begin(), all.end());
    ASSERT_GT(positive.size(), 100u);
    ASSERT_LT(positive.size(), 1900u);

    Post(6104);  // Filter > Locus
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterLocus_cls*>(ctrl->GetPCBase(0));
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    Type(panel, Item(panel, "String Input"), "0-1999");
    Check(panel, Item(panel, "Use Expression"), true);
    struct Case {
        const char* body;
        const std::vector<long long>& want;
    };
    const std::vector<long long> none;
    const Case cases[] = {{"return x > 0", positive},
                          {"return x > 0 and 1 or 0", positive},
                          {"return false", none},
                          {"return true", all},
                          {"return flag == 1 and x > 0", positive}};
    for (const Case& c : cases) {
        AnswerNextScriptEditor(nullptr, true, c.body);
        Press(panel, Item(panel, "Editor"));
        ASSERT_EQ(f->GetPCData()->mCLocusExpression.mStr, c.body);
        Paint();
        std::vector<long long> got = f->GetIndexList();
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got.size(), c.want.size()) << c.body;
        EXPECT_TRUE(got == c.want) << c.body;
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}
}  // namespace
