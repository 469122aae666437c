// The Filtering and Info filters in the real main window on the example series: a Filtering
// filter from the Filter menu with "Show following particles" and the list 0-999 leaves 1000 of
// the 2000 particles drawn and undo brings all back; an Info filter with 0-9 puts ten tags on the
// view at the projected places of particles 0 to 9, and by "Particle ID" on a snapshot whose
// records are shuffled, at the places of the IDs 0 to 9. Playing, panel edits meet the next
// frame's preparation on its worker.
#include "APP/Main.h"
#include "APP/FrameMain.h"
#include "APP/TopHalfPanel.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "RecordingMsgBox.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "PanelInput.h"
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {
class GuiFilterRange : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiFilterRange> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Example", ShuffledIDs()}}, "test_filter"));
        if (ShuffledIDs())
            ShuffleRecords();
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        ASSERT_TRUE(WaitDrawn([](int n) { return n == 2000; }));
    }
    // The copied example's first snapshot with its records in another order: the IDs stay with
    // their particles, so ID and index differ.
    virtual bool ShuffledIDs() const { return false; }
    void ShuffleRecords()
    {
        const std::string path = mDir.File("Example/disc_0000.dat");
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        ASSERT_EQ(bytes.size(), 8u + 2000u * 40u);
        std::vector<std::array<char, 40>> records(2000);
        std::memcpy(records.data(), bytes.data() + 8, 2000 * 40);
        std::mt19937 rng(5);
        std::shuffle(records.begin(), records.end(), rng);
        std::memcpy(bytes.data() + 8, records.data(), 2000 * 40);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        mRecords = records;
    }
    // The file's position of the particle with the ID (none: false).
    bool PositionOfID(int id, float* p) const
    {
        for (const auto& r : mRecords) {
            int32_t v;
            std::memcpy(&v, r.data() + 28, 4);
            if (v == id) {
                std::memcpy(p, r.data(), 12);
                return true;
            }
        }
        return false;
    }
    std::vector<std::array<char, 40>> mRecords;
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    int Drawn()
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        GLDrawData_cls* drawer = seq ? seq->GetPCGLDrawData() : nullptr;
        return drawer ? drawer->miDrawnEntryCount : 0;
    }
    // Serves events until the view's drawn count satisfies the test (false after 5 s).
    template <class F> bool WaitDrawn(F ok)
    {
        for (int i = 0; i < 500; ++i) {
            if (ok(Drawn()))
                return true;
            Pump();
            wxMilliSleep(10);
        }
        return false;
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

TEST_F(GuiFilterRange, ShowZeroTo999DrawsAThousandAndUndoBringsAllBack)
{
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    Post(6100);  // Filter > Filtering
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterFiltering_cls*>(ctrl->GetPCBase(0));
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    // A new filter shows particle 0 only.
    Post(6032);
    EXPECT_TRUE(WaitDrawn([](int n) { return n == 1; })) << Drawn();
    const int type = Item(panel, "Type"), list = Item(panel, "Particles");
    ASSERT_GE(type, 0);
    ASSERT_GE(list, 0);
    Choose(panel, type, 1);  // hide, through the undo list
    EXPECT_EQ(f->GetPCData()->mCFilteringType.mValue, 1u);
    EXPECT_TRUE(WaitDrawn([](int n) { return n == 1999; })) << Drawn();
    Choose(panel, type, 0);  // "Show following particles"
    Type(panel, list, "0-999");
    EXPECT_EQ(f->GetPCData()->mCFilteringString.mStr, "0-999");
    EXPECT_TRUE(WaitDrawn([](int n) { return n == 1000; })) << Drawn();
    // The kept entries are particles 0 to 999.
    const ZSortOrder_cls* order = GLDrawBillboard_cls::mspIndexAndZ;
    ASSERT_NE(order, nullptr);
    std::set<int> kept;
    for (int k = 0; k < 1000; ++k)
        kept.insert(order->Entries()[k].index);
    EXPECT_EQ(kept.size(), 1000u);
    EXPECT_EQ(*kept.rbegin(), 999);
    // A bad item is named once; the good ones stay.
    Type(panel, list, "0-499, 5oo");
    EXPECT_TRUE(WaitDrawn([](int n) { return n == 500; })) << Drawn();
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_NE(mBoxes.Boxes()[0].message.Find("\"5oo\""), wxNOT_FOUND);
    Type(panel, list, "0-999");
    EXPECT_TRUE(WaitDrawn([](int n) { return n == 1000; })) << Drawn();
    // Edit > Undo (Ctrl+Z): the two choices (the list text is no undo step), then the filter itself.
    Post(6023);
    Post(6023);
    Post(6023);
    EXPECT_EQ(ctrl->GetCount(), 0);
    EXPECT_TRUE(WaitDrawn([](int n) { return n == 2000; })) << Drawn();
}

TEST_F(GuiFilterRange, InfoZeroToNineDrawsTenTagsAtTheParticles)
{
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    Post(6105);  // Filter > Info
    ASSERT_EQ(ctrl->GetCount(), 1);
    MultiInputPanel_cls* panel = ctrl->GetPCBase(0)->mpCGUI->mpCPanel;
    const int list = Item(panel, "Particles");
    ASSERT_GE(list, 0);
    Type(panel, list, "0-9");
    MainGLCanvas_cls* v = View();
    for (int i = 0; i < 300 && v->mCLastTags.mvCTags.size() != 10; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    const TagObjectCtrl_cls& tags = v->mCLastTags;
    ASSERT_EQ(tags.mvCTags.size(), 10u);
    const SnapData_cls* snap = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_NE(snap, nullptr);
    std::set<wxString> texts;
    for (const TagObject_cls& t : tags.mvCTags) {
        texts.insert(t.mStrText);
        long i = -1;
        ASSERT_TRUE(t.mStrText.ToLong(&i));
        ASSERT_TRUE(i >= 0 && i < 10);
        // The particle's own place in the window under the pass's matrices.
        double x, y, z;
        gluProject(snap->position[i][0], snap->position[i][1], snap->position[i][2], tags.mModelView,
                   tags.mProjection, tags.mViewport, &x, &y, &z);
        EXPECT_NEAR(t.mWinX, x, 2.0) << i;
        EXPECT_NEAR(t.mWinY, y, 2.0) << i;
        EXPECT_GT(z, 0.0);  // in front of the camera: the scene's matrices, not the overlay's
        EXPECT_LT(z, 1.0);
    }
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
class GuiFilterRangeShuffled : public GuiFilterRange {
protected:
    bool ShuffledIDs() const override { return true; }
};
}  // namespace

// Info "0-9" by "Particle ID" on a snapshot whose IDs are not its indices: the ten tags name the
// IDs 0 to 9 and sit where gluProject puts the positions the data file gives those IDs; by
// "Particle index" they go back to the indices.
TEST_F(GuiFilterRangeShuffled, InfoByIDFollowsTheIDs)
{
    int moved = 0;
    for (int id = 0; id < 10; ++id) {
        int32_t v;
        std::memcpy(&v, mRecords[size_t(id)].data() + 28, 4);
        moved += v != id;
    }
    ASSERT_GE(moved, 8) << "the shuffle left the IDs at their indices";
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    Post(6105);  // Filter > Info
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterInfo_cls*>(ctrl->GetPCBase(0));
    MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
    const int list = Item(panel, "Particles"), by = Item(panel, "Classify by");
    ASSERT_GE(list, 0);
    ASSERT_GE(by, 0);
    Type(panel, list, "0-9");
    Choose(panel, by, 1);  // "Particle ID"
    ASSERT_EQ(f->GetPCData()->mCIndexType.mValue, 1u);
    MainGLCanvas_cls* v = View();
    // Tags whose texts are the IDs 0-9, at the file positions of those IDs.
    auto placedByID = [&]() {
        const TagObjectCtrl_cls& tags = v->mCLastTags;
        if (tags.mvCTags.size() != 10)
            return false;
        for (const TagObject_cls& t : tags.mvCTags) {
            long id = -1;
            float p[3];
            if (!t.mStrText.ToLong(&id) || !PositionOfID(int(id), p))
                return false;
            double x, y, z;
            gluProject(p[0], p[1], p[2], tags.mModelView, tags.mProjection, tags.mViewport, &x, &y, &z);
            if (std::fabs(t.mWinX - x) > 2.0 || std::fabs(t.mWinY - y) > 2.0)
                return false;
        }
        return true;
    };
    for (int i = 0; i < 300 && !placedByID(); ++i) {
        v->Refresh();
        Pump();
        wxMilliSleep(10);
    }
    const TagObjectCtrl_cls& tags = v->mCLastTags;
    ASSERT_EQ(tags.mvCTags.size(), 10u);
    std::set<wxString> texts;
    for (const TagObject_cls& t : tags.mvCTags) {
        texts.insert(t.mStrText);
        long id = -1;
        float p[3];
        ASSERT_TRUE(t.mStrText.ToLong(&id));
        ASSERT_TRUE(id >= 0 && id < 10) << id;
        ASSERT_TRUE(PositionOfID(int(id), p));
        double x, y, z;
        gluProject(p[0], p[1], p[2], tags.mModelView, tags.mProjection, tags.mViewport, &x, &y, &z);
        EXPECT_NEAR(t.mWinX, x, 2.0) << "ID " << id;
        EXPECT_NEAR(t.mWinY, y, 2.0) << "ID " << id;
    }
    EXPECT_EQ(texts.size(), 10u);

    // By index the tags sit at the records 0-9 of the file.
    Choose(panel, by, 0);
    auto placedByIndex = [&]() {
        if (v->mCLastTags.mvCTags.size() != 10)
            return false;
        for (const TagObject_cls& t : v->mCLastTags.mvCTags) {
            long i = -1;
            if (!t.mStrText.ToLong(&i) || i < 0 || i > 9)
                return false;
            float p[3];
            std::memcpy(p, mRecords[size_t(i)].data(), 12);
            double x, y, z;
            gluProject(p[0], p[1], p[2], v->mCLastTags.mModelView, v->mCLastTags.mProjection,
                       v->mCLastTags.mViewport, &x, &y, &z);
            if (std::fabs(t.mWinX - x) > 2.0 || std::fabs(t.mWinY - y) > 2.0)
                return false;
        }
        return true;
    };
    for (int i = 0; i < 300 && !placedByIndex(); ++i) {
        v->Refresh();
        Pump();
        wxMilliSleep(10);
    }
    EXPECT_TRUE(placedByIndex());
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Playing the example, each paint starts the next frame's preparation on a worker and brings the
// filters to the time, while the user commits the Filtering list and the Boolean box's S row in
// their panels. The worker builds from the settings of the frame it was made for: no list text
// is torn (no bad item is named), and every drawn count is one of the two lists' counts. Run
// under ThreadSanitizer as well (scripts/tsan-startup.sh), where any unguarded read is a report.
TEST_F(GuiFilterRange, PanelEditsWhileTheNextFrameIsPreparedStayWhole)
{
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    Post(6094);  // Filter > Boolean: a box at the origin, Intersect
    Post(6100);  // Filter > Filtering
    ASSERT_EQ(ctrl->GetCount(), 2);
    MultiInputPanel_cls* box = ctrl->GetPCBase(0)->mpCGUI->mpCPanel;
    auto* filtering = static_cast<FilterFiltering_cls*>(ctrl->GetPCBase(1));
    MultiInputPanel_cls* panel = filtering->mpCGUI->mpCPanel;
    const int list = Item(panel, "Particles");
    int scale = -1;
    for (size_t i = 0; i < box->GetItemCount() && scale < 0; ++i)
        if (box->GetItem(int(i))->mstrLabel == "S")
            scale = int(i) + 1;  // the row's first field follows its label
    ASSERT_GE(list, 0);
    ASSERT_GT(scale, 0);
    // A box far larger than the disc keeps every particle; the list decides the count.
    for (int k = 0; k < 3; ++k)
        Type(box, scale + k, "1000");
    Type(panel, list, "0-499");
    ASSERT_TRUE(WaitDrawn([](int n) { return n == 500; })) << Drawn();

    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    press(row->mpCButton[6]);  // repeat
    press(row->mpCButton[4]);  // play forward
    ASSERT_TRUE(clock->mbPlaying);
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    GLDrawData_cls* drawer = seq ? seq->GetPCGLDrawData() : nullptr;
    ASSERT_NE(drawer, nullptr);
    const int swapped = drawer->miPrecalcSuccess;
    std::set<int> counts;
    int commits = 0;
    // Commits between paints until enough prepared frames were shown (or for 30 s at most).
    const auto start = std::chrono::steady_clock::now();
    for (; commits < 5000; ++commits) {
        Commit(panel, list, commits % 2 ? "0-499" : "0-1499");
        if (commits % 5 == 0)
            Commit(box, scale + commits % 3, commits % 2 ? "1000" : "2000");
        // The play step's idle passes, each followed by the paint it asked for, as the program
        // meets them: one frame per paint.
        for (int i = 0; i < 2; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            View()->Update();
        }
        counts.insert(Drawn());
        if ((commits >= 100 && drawer->miPrecalcSuccess - swapped >= 30) ||
            std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
            break;
    }
    press(row->mpCButton[4]);  // stop
    EXPECT_FALSE(clock->mbPlaying);
    if (drawer->IsPreparingNext())
        drawer->WaitThreadPreparingNext();
    EXPECT_GE(drawer->miPrecalcSuccess - swapped, 20) << "prepared frames shown while editing";
    for (int n : counts)
        EXPECT_TRUE(n == 500 || n == 1500) << n << " drawn in " << commits << " commits";
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
    // Stopped, the other list is drawn.
    const bool last = commits % 2 == 1;  // the loop's last commit was "0-499"
    Type(panel, list, last ? "0-1499" : "0-499");
    EXPECT_TRUE(WaitDrawn([&](int n) { return n == (last ? 1500 : 500); })) << Drawn();
}
