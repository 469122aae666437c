// A series loaded again through the Data Loader dialog (the same first file, another
// interpolation), on the step the view shows or while it plays, then stepped with the play row,
// draws what a fresh main object draws when it loads that series the same way: no crash while
// the steps are read again, and no empty or stale view after the reload.
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawData.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/FileDialogEX.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/time.h>
#include <wx/timer.h>

namespace {
constexpr int kParticles = 50000;
constexpr int kFiles = 3;

// What a user sees of the frame shown: the view's picture and the drawn positions.
struct Shown {
    std::vector<unsigned char> picture;
    std::vector<float> positions;
    int32_t types[4] = {0, 0, 0, 0};
};

class GuiLoaderReload : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}));
        WriteSeries();
        wxFileDialogEX::msAnswerHook = [this](wxFileDialogEX&) { return mAnswer; };
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
    }
    void TearDown() override
    {
        wxFileDialogEX::msAnswerHook = nullptr;
        End();
    }

    // Three ASCII files in the loader's default layout (time and count on their own lines, then
    // x y z vx vy vz radius id type value1): the particles drift along their velocities.
    void WriteSeries()
    {
        for (int f = 0; f < kFiles; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "step%04d.txt", f);
            FILE* out = std::fopen(mDir.File(name).c_str(), "w");
            ASSERT_NE(out, nullptr);
            std::fprintf(out, "%d\n%d\n", f, kParticles);
            for (int i = 0; i < kParticles; ++i) {
                const double a = i * 0.618034, b = i * 0.414214;
                const float v[3] = {float(0.1 * std::cos(b)), float(0.1 * std::sin(b)), float(0.05 * std::cos(a))};
                const float p[3] = {float(std::fmod(a, 2.0) - 1.0) + f * v[0], float(std::sin(a * 3.0)) + f * v[1],
                                    float(std::cos(b * 5.0)) * 0.5f + f * v[2] + f * f * 0.01f};
                std::fprintf(out, "%.6f %.6f %.6f %.6f %.6f %.6f %.4f %d %d %.4f\n", p[0], p[1], p[2], v[0], v[1], v[2],
                             0.02, i, i % 4, 0.001 * (i % 1000));
            }
            std::fclose(out);
        }
        mAnswer = wxString::FromUTF8(mDir.File("step0000.txt"));
    }

    MainGLCanvas_cls* View0() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    PlayCtrlGUI_cls* PlayRow() { return mMain->mpCTimeCtrl->mpCPlayCtrlGUI; }

    // Serves events until ok() holds (false after about 10 s).
    template <class F> bool WaitFor(F ok)
    {
        for (int i = 0; i < 1000; ++i) {
            if (ok())
                return true;
            Pump();
            wxMilliSleep(10);
        }
        return ok();
    }
    static void Press(wxWindow* button)
    {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    }
    // What a user clicks while the event loop runs (playback keeps it busy): after a delay, at the
    // first moment when() holds (at the latest a second later).
    struct Clicks : wxTimer {
        Clicks(int ms, std::function<bool()> when, std::function<void()> what)
            : mWhen(std::move(when)), mWhat(std::move(what)), mAt(wxGetLocalTimeMillis() + ms)
        {
            Start(2);
        }
        void Notify() override
        {
            const wxLongLong now = wxGetLocalTimeMillis();
            if (mDone || now < mAt || (!mWhen() && now < mAt + 1000))
                return;
            Stop();
            mDone = true;
            mWhat();
        }
        std::function<bool()> mWhen;
        std::function<void()> mWhat;
        wxLongLong mAt;
        bool mDone = false;
    };
    // The loader's command, "Simple Ascii", the interpolation and "Open File Sequence" with the
    // first file, each served at once (inside a running event loop); whether the loader closed.
    bool OpenThroughLoader(int interpolation)
    {
        wxCommandEvent menu(wxEVT_MENU, MenuCommandId::LoadParticleData);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(menu);
        DataLoaderGUI_cls* d = DataLoaderGUI_cls::mspCInstance;
        if (!d || !d->IsShown())
            return false;
        for (auto [item, choice] : {std::pair<int, int>{1, 1}, {2, interpolation}}) {
            if (!dynamic_cast<wxComboBox*>(d->mpCMain->GetPCwxWindow(item)))
                return false;
            panelinput::Choose(d->mpCMain, item, unsigned(choice), nullptr);
        }
        Press(d->mpCOpen);
        return !d->IsShown();
    }
    // The same, then the events that follow served.
    void LoadThroughLoader(int interpolation)
    {
        ASSERT_TRUE(OpenThroughLoader(interpolation)) << "the loader stays open: the series was not opened";
        Pump();
        ASSERT_EQ(mMain->mpCDataLoader->mInterpolateType, unsigned(interpolation));
        ASSERT_EQ(mMain->mpCDataLoader->GetGrammer().GetDataType(), 1);
        ASSERT_EQ(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetStepCount(), kFiles);
    }
    // The play row's Interval field set as a user commits it.
    void SetInterval(int n)
    {
        wxSpinCtrl* spin = PlayRow()->mpCSpinInterp;
        spin->SetValue(n);
        wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
        e.SetEventObject(spin);
        e.SetInt(n);
        spin->GetEventHandler()->ProcessEvent(e);
        Pump();
        ASSERT_EQ(mMain->mpCTimeCtrl->miTimeAnimInterp, n);
    }
    // Waits (bounded) until view 0 has drawn the clock's frame and step with particles, then
    // reads its picture and the drawn snapshot back.
    void Capture(Shown& out)
    {
        MainGLCanvas_cls* v = View0();
        v->mCShowMessage.mValue = false;  // its drawing time and frame rate differ from paint to paint
        // The particles only: a second main object of one process shows its camera's path over
        // another working area than the first one did.
        v->mCShowItems.mValue = false;
        TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
        // A paint that found the frame's files still being read drew no particles (the shown
        // snapshot is then the one drawn before): the idle loop paints again once they are read.
        const bool drawn = WaitFor([&] {
            const SnapData_cls* s = GLDrawBillboard_cls::GetShownSnapShot();
            return v->miLastDrawnFrame == clock->miFrame && v->miLastDrawnStep == clock->miInterpStep &&
                   !v->mbWaitsForData && v->mbParticlesReady && s &&
                   s->particleNum == kParticles && s->typeNum[0] + s->typeNum[1] + s->typeNum[2] + s->typeNum[3] > 0;
        });
        const SnapData_cls* shown = GLDrawBillboard_cls::GetShownSnapShot();
        ASSERT_TRUE(drawn) << "frame " << clock->miFrame << " step " << clock->miInterpStep
                           << " is not drawn with its particles: drawn frame " << v->miLastDrawnFrame << " step "
                           << v->miLastDrawnStep << ", snapshot "
                           << (shown ? wxString::Format("N=[%d:%d:%d:%d]:%d", shown->typeNum[0], shown->typeNum[1],
                                                        shown->typeNum[2], shown->typeNum[3], shown->particleNum)
                                     : wxString("none"));
        int w = 0, h = 0;
        ASSERT_TRUE(PaintAndRead(v, [this] { Pump(); }, out.picture, w, h));
        ASSERT_TRUE(v->mbParticlesReady) << "the read-back paint drew no particles";
        shown = GLDrawBillboard_cls::GetShownSnapShot();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->particleNum, kParticles);
        out.positions.assign(&shown->position[0][0], &shown->position[0][0] + 3 * size_t(shown->particleNum));
        std::copy(shown->typeNum, shown->typeNum + 4, out.types);
    }
    // Closes the main object and starts another one as the first started, not from what the
    // first one saved on closing.
    void RestartMain()
    {
        const std::string configuration = mMain->GetConfigurePath().ToStdString();
        StopMain();
        ASSERT_EQ(DataLoaderGUI_cls::mspCInstance, nullptr);
        std::remove(configuration.c_str());
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
    }
    // The play row's step-forward button up to the last step of the series.
    void ToLastStep()
    {
        for (int i = 1; i < kFiles; ++i) {
            Press(PlayRow()->mpCButton[3]);
            Pump();
        }
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, kFiles - 1);
    }
    // Interval 2, the first frame, then one step forward: half way from step 0 to step 1.
    void StepHalfway()
    {
        ASSERT_NO_FATAL_FAILURE(SetInterval(2));
        Press(PlayRow()->mpCButton[0]);
        Pump();
        Press(PlayRow()->mpCButton[3]);
        Pump();
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 0);
        ASSERT_EQ(mMain->mpCTimeCtrl->miInterpStep, 1);
    }
    static void ExpectSame(const Shown& fresh, const Shown& again, const char* what)
    {
        EXPECT_TRUE(fresh.positions == again.positions) << what << ": drawn positions differ";
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(fresh.types[t], again.types[t]) << what << ": drawn count of type " << t;
        size_t differing = 0;
        for (size_t i = 0; i < std::min(fresh.picture.size(), again.picture.size()); ++i)
            differing += fresh.picture[i] != again.picture[i];
        EXPECT_TRUE(fresh.picture == again.picture) << what << ": picture differs in " << differing << " bytes";
    }

    RecordingMsgBox mBoxes;
    wxString mAnswer;
};
}  // namespace

TEST_F(GuiLoaderReload, SeriesLoadedAgainWithAnotherInterpolationDrawsWhatAFreshLoadDraws)
{
    // The reference: a fresh main object loads the series with Linear, shows its last step, then
    // steps half way from the first step to the second.
    Shown freshLast, freshHalf;
    ASSERT_NO_FATAL_FAILURE(LoadThroughLoader(0));
    ASSERT_NO_FATAL_FAILURE(ToLastStep());
    ASSERT_NO_FATAL_FAILURE(Capture(freshLast));
    ASSERT_NO_FATAL_FAILURE(StepHalfway());
    ASSERT_NO_FATAL_FAILURE(Capture(freshHalf));
    ASSERT_NO_FATAL_FAILURE(RestartMain());

    // A user's session: Hermite first, looked at up to the last step, then the same series again
    // with Linear.
    Shown hermite, reloaded, half;
    ASSERT_NO_FATAL_FAILURE(LoadThroughLoader(1));
    ASSERT_NO_FATAL_FAILURE(ToLastStep());
    ASSERT_NO_FATAL_FAILURE(Capture(hermite));
    ExpectSame(freshLast, hermite, "the first load");
    ASSERT_NO_FATAL_FAILURE(LoadThroughLoader(0));
    // The view stays on the last step and draws it read again, without the user moving the time.
    ASSERT_NO_FATAL_FAILURE(Capture(reloaded));
    ExpectSame(freshLast, reloaded, "loaded again");
    ASSERT_NO_FATAL_FAILURE(StepHalfway());
    ASSERT_NO_FATAL_FAILURE(Capture(half));
    ExpectSame(freshHalf, half, "loaded again, then half way to step 1");
    EXPECT_EQ(mMain->mpCDataLoader->mInterpolateType, 0u);
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;
}

TEST_F(GuiLoaderReload, SeriesLoadedAgainWhilePlayingDrawsWhatAFreshLoadDraws)
{
    // Hermite, played with two steps per snapshot (each paint prepares the next frame); while it
    // plays the loader opens the series again, with Linear, then with Hermite, then with Linear,
    // and the play button stops it. The event loop runs throughout: the user's clicks come from
    // timers.
    ASSERT_NO_FATAL_FAILURE(LoadThroughLoader(1));
    ASSERT_NO_FATAL_FAILURE(SetInterval(2));
    int reloads = 0;
    std::string playingAtReload;
    // The moment that matters: the drawer holds the next frame prepared from a block (the reload
    // must not let it be shown). A play that has stopped at the last step is started again.
    auto prepared = [this] {
        if (!mMain->mpCTimeCtrl->mbPlaying) {
            Press(PlayRow()->mpCButton[4]);
            return false;
        }
        GLDrawData_cls* drawer = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData();
        return drawer && drawer->IsPreparingNext();
    };
    std::vector<std::unique_ptr<Clicks>> clicks;
    for (int i = 0; i < 3; ++i)
        clicks.emplace_back(new Clicks(300 + 300 * i, prepared, [&, i] {
            playingAtReload += mMain->mpCTimeCtrl->mbPlaying ? "P" : "S";
            if (OpenThroughLoader(i % 2 == 0 ? 0 : 1))
                ++reloads;
        }));
    auto reloaded = [&clicks] { return clicks[0]->mDone && clicks[1]->mDone && clicks[2]->mDone; };
    clicks.emplace_back(new Clicks(1000, reloaded, [&] {
        if (mMain->mpCTimeCtrl->mbPlaying)
            Press(PlayRow()->mpCButton[4]);
    }));
    Press(PlayRow()->mpCButton[4]);
    ASSERT_TRUE(WaitFor([&] { return !mMain->mpCTimeCtrl->mbPlaying && clicks.back()->mDone; }));
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(playingAtReload, "PPP");
    Shown half;
    ASSERT_NO_FATAL_FAILURE(StepHalfway());
    ASSERT_NO_FATAL_FAILURE(Capture(half));
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.message;

    // The reference: a fresh main object loads the series with Linear and steps half way.
    ASSERT_NO_FATAL_FAILURE(RestartMain());
    Shown freshHalf;
    ASSERT_NO_FATAL_FAILURE(LoadThroughLoader(0));
    ASSERT_NO_FATAL_FAILURE(StepHalfway());
    ASSERT_NO_FATAL_FAILURE(Capture(freshHalf));
    ExpectSame(freshHalf, half, "loaded again while playing, then half way to step 1");
}
