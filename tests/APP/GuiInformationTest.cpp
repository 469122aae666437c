// The Info page of the real main window against the data files it shows: an ASCII series whose
// layout names the velocity columns (x y z vx vy vz mass id), IDs shuffled in every file, linear
// interpolation by ID and two frames per file step. The page's own fields are read back and
// compared with values the test computes from the files it wrote.
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "DATAIO/DataLoader.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "SnapshotWait.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <random>
#include <vector>
#include <wx/notebook.h>
#include <wx/spinctrl.h>

namespace {

// One particle of one file, as written.
struct Row {
    std::array<float, 3> p, v;
    float mass;
    int id;
};

class GuiInformation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"GL", false}}));
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
    }
    void TearDown() override { mHarness.End(); }
    void Pump()
    {
        for (int i = 0; i < 3; ++i) {
            mHarness.Pump();
            wxMilliSleep(5);
        }
    }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }

    // Files at times 0, 2, 4; particle k moves with its own constant velocity (so the file's
    // velocities and the rates between files agree), its mass changes from file to file, and
    // every file lists the particles in another order.
    void WriteSeries(int files, int count)
    {
        std::mt19937 rng(51);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<std::array<float, 3>> start(count), vel(count);
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 3; ++c) {
                start[size_t(k)][size_t(c)] = u(rng);
                vel[size_t(k)][size_t(c)] = 0.1f * u(rng);
            }
        for (int f = 0; f < files; ++f) {
            const float t = 2.0f * f;
            std::vector<int> order(size_t(count), 0);
            for (int k = 0; k < count; ++k)
                order[size_t(k)] = k;
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<Row> rows;
            char line[256];
            std::string text = std::to_string(t) + "\n" + std::to_string(count) + "\n";
            for (int k : order) {
                Row r;
                for (int c = 0; c < 3; ++c) {
                    r.p[size_t(c)] = start[size_t(k)][size_t(c)] + vel[size_t(k)][size_t(c)] * t;
                    r.v[size_t(c)] = vel[size_t(k)][size_t(c)];
                }
                r.mass = 1.0f + 0.25f * k + 0.5f * f;
                r.id = 1000 + 7 * k;
                std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.6f %.6f %.6f %d\n", r.p[0], r.p[1], r.p[2],
                              r.v[0], r.v[1], r.v[2], r.mass, r.id);
                text += line;
                // What the reader gets from the text.
                std::sscanf(line, "%f %f %f %f %f %f %f %d", &r.p[0], &r.p[1], &r.p[2], &r.v[0], &r.v[1], &r.v[2],
                            &r.mass, &r.id);
                rows.push_back(r);
            }
            char name[32];
            std::snprintf(name, sizeof name, "s%04d.txt", f);
            mHarness.mDir.Write(name, text);
            mFiles.push_back(rows);
        }
    }
    // Opens the series as Load Particle Data does, with the layout x y z, Vx Vy Vz, Value1, ID,
    // linear interpolation by ID.
    void OpenSeries()
    {
        DataLoader_cls* loader = mMain->mpCDataLoader;
        GrammerBase_cls& g = loader->GetGrammer();
        g.SetDataType(1);
        g.SetHeaderGrammer({0, 1});
        g.SetBodyGrammer({0, 1, 8, 6});
        loader->mReadAsSequence = 1;
        loader->mInterpolateType = 0;
        loader->mVariableNumber = 1;
        loader->SetLoadInfo();
        loader->OpenDataFile(wxString::FromUTF8(mHarness.mDir.File("s0000.txt")));
        Pump();
    }
    // Paints until the drawn snapshot is the one of scene time t (bounded by passes).
    bool WaitForDrawnTime(double t)
    {
        const auto drawn = [t] {
            const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
            return s && s->time == t && s->particleNum > 0;
        };
        return framewait::Until(drawn, [this] { Pump(); }, [this] { View()->RefreshEX(true); });
    }
    // The page's field bound to the shown value v.
    wxString Field(void* v)
    {
        MultiInputPanel_cls* p = mMain->mpCInformation->mpCGUI->mpCPanel;
        for (const InputItem_cls& item : p->mvCItem)
            if (item.mpVariable == v)
                if (auto* text = dynamic_cast<wxTextCtrl*>(item.mpCControl))
                    return text->GetValue();
        return "(none)";
    }
    double Number(void* v)
    {
        double d = -12345;
        Field(v).ToCDouble(&d);
        return d;
    }
    // The user types an index into the page's spin field and commits it with Enter.
    void TypeIndex(int index)
    {
        MultiInputPanel_cls* p = mMain->mpCInformation->mpCGUI->mpCPanel;
        auto* spin = dynamic_cast<wxSpinCtrl*>(p->GetPCwxWindow(1));
        ASSERT_NE(spin, nullptr);
        spin->SetValue(index);
        wxKeyEvent enter(wxEVT_CHAR);
        enter.m_keyCode = WXK_RETURN;
        enter.SetId(spin->GetId());
        enter.SetEventObject(spin);
        spin->GetEventHandler()->ProcessEvent(enter);
        Pump();
    }
    // The user's choice of a page of the option notebook.
    void ShowPage(const char* title)
    {
        wxNotebook* book = mMain->mpCFrameMain->mpCTopHalfPanel->mpCNotebookOption;
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (book->GetPageText(i) == title)
                book->SetSelection(i);
        Pump();
    }
    void Press(wxWindow* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    // Checks every field of the page against the expected values.
    void ExpectPage(const Row& want, const char* where)
    {
        ParticleInfo_cls& s = mMain->mpCInformation->mpCGUI->mCShown;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(Number(&s.mPos[c]), want.p[size_t(c)], 2e-5) << where << " x" << c << " " << Field(&s.mPos[c]);
            EXPECT_NEAR(Number(&s.mVel[c]), want.v[size_t(c)], 2e-5) << where << " v" << c << " " << Field(&s.mVel[c]);
        }
        EXPECT_EQ(Number(&s.mType), 0) << where;
        EXPECT_EQ(Number(&s.mID), want.id) << where;
        EXPECT_EQ(Number(&s.mRadius), 1.0) << where << ": the files have no radii";
        EXPECT_NEAR(Number(&s.mValue), want.mass, 2e-5) << where;
    }
    // Particle i of file f at the fraction w of the way to file f + 1, paired by ID.
    Row Between(int f, int i, float w)
    {
        const Row& a = mFiles[size_t(f)][size_t(i)];
        const Row* b = nullptr;
        for (const Row& r : mFiles[size_t(f + 1)])
            if (r.id == a.id)
                b = &r;
        Row out = a;
        for (int c = 0; c < 3; ++c) {
            out.p[size_t(c)] = a.p[size_t(c)] + w * (b->p[size_t(c)] - a.p[size_t(c)]);
            out.v[size_t(c)] = (b->p[size_t(c)] - a.p[size_t(c)]) / 2.0f;  // the rate over the 2 time units
        }
        out.mass = a.mass + w * (b->mass - a.mass);
        return out;
    }

    MainWindowHarness mHarness;
    RecordingMsgBox mBoxes;
    Main_cls* mMain = nullptr;
    std::vector<std::vector<Row>> mFiles;
};

}  // namespace

// The Info page in "Interp." mode shows the particle at that index of the drawn snapshot at a
// file's own time and between files, with its ID and its velocity (read from the file, or the
// rate toward the next file that moves it), and follows a typed index at once.
TEST_F(GuiInformation, InterpolatedPageShowsTheDrawnParticleBetweenSteps)
{
    WriteSeries(3, 12);
    OpenSeries();
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_EQ(seq->GetStepCount(), 3);
    // Two frames per file step, as the play row's "Interval" sets it.
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    row->mpCSpinInterp->SetValue(2);
    wxSpinEvent interval(wxEVT_SPINCTRL, row->mpCSpinInterp->GetId());
    interval.SetEventObject(row->mpCSpinInterp);
    row->mpCSpinInterp->GetEventHandler()->ProcessEvent(interval);
    ASSERT_EQ(clock->miTimeAnimInterp, 2);

    ShowPage("Info");
    ASSERT_TRUE(mMain->mpCInformation->mpCGUI->IsShown());
    ASSERT_FALSE(mMain->mpCInformation->IsRawData());
    TypeIndex(5);
    ASSERT_EQ(mMain->mpCInformation->GetIndex(), 5);

    // At the first file's time: its line 5 as written.
    ASSERT_TRUE(WaitForDrawnTime(0.0));
    ExpectPage(mFiles[0][5], "T=0");

    // One frame on while another page is in front, halfway to the second file: once the Info
    // page is back it shows the drawn particle, paired by ID, without another paint.
    ShowPage("Option");
    Press(row->mpCButton[3]);
    ASSERT_TRUE(WaitForDrawnTime(1.0));
    ShowPage("Info");
    ExpectPage(Between(0, 5, 0.5f), "T=0.5");

    // Another index typed while the frame stands: shown at once, from the same drawn snapshot.
    TypeIndex(9);
    ExpectPage(Between(0, 9, 0.5f), "T=0.5 index 9");

    // One more frame: the second file's own time, the rate toward the third file.
    Press(row->mpCButton[3]);
    ASSERT_TRUE(WaitForDrawnTime(2.0));
    Row second = Between(1, 9, 0.0f);
    ExpectPage(second, "T=1");
}
