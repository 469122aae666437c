// Two particle types drawn as points in the real main window: the example project dropped on
// the window, its picture read back from the view with the point arrays and again with the
// per-particle road, without and with the depth sort chosen on the Option page, with per-type
// sizes through the point program, with per-type blending and with colours above 1; a depth
// order drawn from its gathered points and through an index list, and opaque points drawn with
// and without blending, give the same pictures in 16-bit and 8-bit buffers; a large sorted order
// is held as its particle indices and drawn from them, in slices, as one draw would.
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "DRAW/GLDrawData.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/SnapData.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "PaintWait.h"
#include "PositionSeries.h"
#include "SnapshotWait.h"
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <wx/notebook.h>

namespace {

class GuiMixedPoints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mHarness.Begin({{"Example", false}, {"GL", false}}));
        mMain = mHarness.StartMain();
        mMain->mpCFrameMain->Show();
        mHarness.Pump();
    }
    void TearDown() override { mHarness.End(); }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    // The project dropped on the main window, as a user opens it.
    void DropProject(const std::string& file)
    {
        wxString* list = new wxString[1];  // the event owns the list
        list[0] = wxString::FromUTF8(file);
        wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, list);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(drop);
        mHarness.Pump();
    }
    // The view painted once more and read back (RGB rows).
    std::vector<unsigned char> Picture()
    {
        // A loaded machine may deliver the paint after more passes than an idle one: wait for it.
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        EXPECT_TRUE(PaintAndRead(View(), [this] { mHarness.Pump(); }, rgb, w, h)) << "the view did not paint";
        return rgb;
    }
    // The user's choice in the Option page's "Zsort Type" list.
    void ChooseSort(unsigned index)
    {
        DrawOption_cls* o = mMain->mpCDrawOption;
        MultiInputPanel_cls* p = o->mpCGUI->mpCPanel;
        for (const InputItem_cls& item : p->mvCItem)
            if (item.mpVariable == &o->mCSortOrder.mValue) {
                auto* combo = dynamic_cast<AtoiComboCtrl_cls*>(item.mpCControl);
                ASSERT_NE(combo, nullptr);
                combo->SetValueInt(index);
                wxCommandEvent pick(wxEVT_COMMAND_COMBOBOX_SELECTED, combo->GetId());
                pick.SetEventObject(combo);
                combo->GetEventHandler()->ProcessEvent(pick);
                mHarness.Pump();
                return;
            }
        FAIL() << "no sort list on the Option page";
    }

    MainWindowHarness mHarness;
    RecordingMsgBox mBoxes;
    Main_cls* mMain = nullptr;
};

}  // namespace

TEST_F(GuiMixedPoints, TwoTypesDrawTheSamePictureAsTheParticleRoad)
{
    DropProject(mHarness.mDir.File("Example/Disc.rkv"));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    ASSERT_EQ(seq->GetStepCount(), 8);
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    GLAttribute_cls** attrs = seq->GetPPCGLAttribute();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { mHarness.Pump(); }, [&] { View()->RefreshEX(true); }));
    ASSERT_EQ(mMain->mpCDrawOption->mCClassify.mValue, 1u) << "the example draws each type with its attributes";
    // The message line and the items carry the draw's own timing: the particles alone compared.
    View()->mCShowMessage.mValue = false;
    View()->mCShowItems.mValue = false;
    struct Case {
        unsigned sort;
        float size1;
        unsigned shader;  // "PointShader=" of both types
        unsigned blend1;  // "BlendType=" of type 1
        int draws;        // at most
        int differ;       // pixels allowed to differ
        bool wide = false;  // type 1's red above 1: the snapshot keeps wide colours
        bool gathered = false;  // the depth order's points copied in order into buffers
    } cases[] = {
        {0, 10, 0, 0, 1, 0},     // the example as it is: one draw
        {1, 10, 0, 0, 1, 0, false, true},  // depth-sorted, one state: still one draw in depth order
        {1, 4, 1, 0, 1, 0},      // sizes per type through the point program
        {1, 10, 0, 1, 2000, 0},  // per-type blending in depth order: one draw per run
        // Without the sort one draw per type: where a pink point and a nearer one of the other
        // type share a pixel at equal depth, the type drawn last shows.
        {0, 4, 0, 1, 2, 200},
        {1, 10, 0, 0, 1, 0, true, true},  // wide colours, clamped as the pipeline clamps them
        {1, 4, 1, 0, 1, 0, true},   // the same under the point program
    };
    ColorCurve_cls* curve1 = attrs[1]->GetColorCurve(GLAttribute_cls::CURVE_COL);
    const float red1 = curve1->mCConstantColor.mValues[0];
    // In 8-bit part buffers, then in the 16-bit (half-float) ones of the default preference.
    Preference_cls* prefs = mMain->GetPCPreference();
    for (unsigned fbo : {2u, 1u})
    for (const Case& c : cases) {
        prefs->mCUseFBO.mValue = fbo;
        SCOPED_TRACE(fbo == 1 ? "16-bit buffers" : "8-bit buffers");
        ChooseSort(c.sort);
        attrs[1]->mCPointSize.mValue = c.size1;
        attrs[1]->mCBlendType.mValue = c.blend1;
        for (int t = 0; t < 2; ++t)
            attrs[t]->mCPointShader.mValue = c.shader;
        curve1->mCConstantColor.mValues[0] = c.wide ? 1.6f : red1;
        drawer->mbPointArrays = true;
        Picture();  // a colour above 1 makes the next build of the snapshot wide
        const int gatheredBefore = drawer->miGatheredDraws, unblendedBefore = drawer->miUnblendedPointDraws;
        const std::vector<unsigned char> arrays = Picture();
        if (fbo == 2) {  // (a snapshot that has gone wide may stay so for its readers in the next round)
            EXPECT_EQ(GLDrawData_cls::mspCSnapShot->GetColor().IsCompact(), !c.wide);
        }
        EXPECT_EQ(drawer->miGatheredDraws > gatheredBefore, c.gathered) << "sort " << c.sort << " size " << c.size1;
        const int draws = drawer->miSequentialPointDraws;
        // Opaque groups drawn without blending: the same pixels as blended.
        drawer->mbOpaquePointsUnblended = false;
        const int unblended = drawer->miUnblendedPointDraws;
        EXPECT_TRUE(Picture() == arrays) << "unblended and blended pictures differ, sort " << c.sort << " size "
                                         << c.size1 << " shader " << c.shader << " blend " << c.blend1;
        EXPECT_EQ(drawer->miUnblendedPointDraws, unblended);
        drawer->mbOpaquePointsUnblended = true;
        EXPECT_EQ(unblended > unblendedBefore, c.shader == 0 && c.sort != 0) << "sort " << c.sort << " blend " << c.blend1;
        if (c.gathered) {
            // The same points through an index list over the whole arrays: the same pixels.
            drawer->mbGatherPointLists = false;
            EXPECT_TRUE(Picture() == arrays) << "gathered and index-list pictures differ, wide " << c.wide;
            drawer->mbGatherPointLists = true;
            // Gathered copies let go after every draw, as large ones are: painted twice, the
            // same pixels, and no storage kept between the paints.
            const size_t kept = drawer->muKeptGatherBytes;
            drawer->muKeptGatherBytes = 0;
            for (int round = 0; round < 2; ++round) {
                EXPECT_TRUE(Picture() == arrays) << "a gathered copy let go changed the picture, round " << round;
                EXPECT_EQ(drawer->muGatherBytes[0], 0u);
            }
            drawer->muKeptGatherBytes = kept;
            // The gathered points sent in slices of a few points with at most three unfinished,
            // as millions are: the same pixels, in more than one slice.
            const int slice = drawer->miDrawSlicePoints;
            drawer->miDrawSlicePoints = 7;
            EXPECT_TRUE(Picture() == arrays) << "a draw sent in slices changed the picture, wide " << c.wide;
            EXPECT_GT(drawer->miLastDrawSlices, GLDrawData_cls::DRAW_SLICES_IN_FLIGHT);
            drawer->miDrawSlicePoints = slice;
        }
        EXPECT_EQ(drawer->miLastPath, 4);
        EXPECT_GE(draws, 1) << "sort " << c.sort << " size " << c.size1;
        EXPECT_LE(draws, c.draws) << "sort " << c.sort << " size " << c.size1;
        drawer->mbPointArrays = false;
        const std::vector<unsigned char> road = Picture();
        EXPECT_EQ(drawer->miSequentialPointDraws, 0);
        ASSERT_EQ(arrays.size(), road.size());
        // Both types are in the picture, each pixel as the per-particle road drew it.
        int lit = 0, differ = 0, pink = 0;
        for (size_t i = 0; i < road.size(); i += 3) {
            const int r = road[i], g = road[i + 1], b = road[i + 2];
            lit += r + g + b > 60;
            pink += r > 150 && b > 100 && g < r - 40;
            differ += std::abs(r - arrays[i]) + std::abs(g - arrays[i + 1]) + std::abs(b - arrays[i + 2]) > 6;
        }
        EXPECT_GT(lit, 2000) << "sort " << c.sort;
        EXPECT_GT(pink, 100) << "type 1's points";
        EXPECT_LE(differ, c.differ) << "sort " << c.sort << " size " << c.size1 << " blend " << c.blend1;
    }
    prefs->mCUseFBO.mValue = 1;
    drawer->mbPointArrays = true;
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Without a depth sort the example's points are drawn in file order from the snapshot's own
// arrays: no draw order entries and no index list are held for it (4 + 12 bytes a particle), the
// picture is the per-particle road's, and a reader that needs the order's entries (that road)
// gets them in file order. A depth sort chosen between brings entries back; "No Sort (fast)"
// chosen again lets them go.
TEST_F(GuiMixedPoints, FileOrderIsDrawnWithoutADrawOrderOrAnIndexList)
{
    DropProject(mHarness.mDir.File("Example/Disc.rkv"));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    GLDrawData_cls* drawer = seq->GetPCGLDrawData();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { mHarness.Pump(); }, [&] { View()->RefreshEX(true); }));
    View()->mCShowMessage.mValue = false;
    View()->mCShowItems.mValue = false;
    ChooseSort(1);
    const std::vector<unsigned char> sorted = Picture();
    ASSERT_NE(GLDrawData_cls::mspIndexAndZ->entries, nullptr) << "a depth order holds its entries";
    ChooseSort(0);
    const std::vector<unsigned char> arrays = Picture();
    const SnapData_cls* snap = GLDrawData_cls::mspCSnapShot;
    ASSERT_NE(snap, nullptr);
    const int n = snap->particleNum;
    ASSERT_GT(n, 1000);
    auto heldNothing = [&] {
        const ZSortOrder_cls* order = GLDrawData_cls::mspIndexAndZ;
        EXPECT_EQ(order->entries, nullptr) << "the file order kept as entries";
        EXPECT_EQ(order->identity, n);
        EXPECT_EQ(drawer->mpPointIndexList, nullptr) << "an index list 0, 1, 2 ... kept";
        EXPECT_EQ(drawer->mvSequentialPointList.capacity(), 0u);
        EXPECT_EQ(drawer->mvSequentialPointGrouped.capacity(), 0u);
        EXPECT_EQ(drawer->miDrawnEntryCount, n);
        EXPECT_EQ(drawer->miLastPath, 4);
        EXPECT_EQ(drawer->miSequentialPointDraws, 1);
    };
    heldNothing();

    // The per-particle road reads the order's entries: the same picture, entries in file order.
    drawer->mbPointArrays = false;
    const std::vector<unsigned char> road = Picture();
    drawer->mbPointArrays = true;
    EXPECT_EQ(drawer->miSequentialPointDraws, 0);
    EXPECT_TRUE(road == arrays) << "the file order drawn from the arrays differs from the per-particle road";
    const ArrayAndIndex_cls* e = GLDrawData_cls::mspIndexAndZ->entries;
    ASSERT_NE(e, nullptr);
    int out = 0;
    for (int i = 0; i < n; ++i)
        out += e[i].index != i || e[i].weight != 4096;
    EXPECT_EQ(out, 0) << "entries of the file order";
    int lit = 0;
    for (size_t i = 0; i < road.size(); i += 3)
        lit += road[i] + road[i + 1] + road[i + 2] > 60;
    EXPECT_GT(lit, 2000);

    // Sorted and unsorted again: the entries go with the next file order, the picture stays.
    ChooseSort(1);
    EXPECT_TRUE(Picture() == sorted);
    EXPECT_EQ(GLDrawData_cls::mspIndexAndZ->identity, -1);
    ChooseSort(0);
    EXPECT_TRUE(Picture() == arrays);
    heldNothing();
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The drawn order as it is held: every particle once, far first along the view direction d.
static void CheckFarFirst(const std::vector<std::array<float, 3>>& points, const int* indices, const float* d)
{
    ASSERT_NE(indices, nullptr);
    const int n = static_cast<int>(points.size());
    std::vector<char> seen(points.size(), 0);
    int twice = 0, descents = 0;
    float last = -INFINITY;
    for (int j = 0; j < n; ++j) {
        const int i = indices[j];
        if (i < 0 || i >= n || seen[i]++) {
            ++twice;
            continue;
        }
        const auto& p = points[i];
        const float key = -(p[0] * d[0] + p[1] * d[1] + p[2] * d[2]);
        descents += key < last;
        last = key;
    }
    EXPECT_EQ(twice, 0) << "particles out of range or drawn twice";
    EXPECT_EQ(descents, 0) << "not far first";
}

// A large depth-sorted order of particles at full weight is held as its particle indices alone
// (4 bytes a particle instead of the 12 of an entry with its key and weight), and the point road
// draws from those indices as they are, with no copy of its own: the same picture as the order
// kept with its entries, which the sort's switch brings back.
TEST_F(GuiMixedPoints, ASortedOrderIsHeldAsItsIndicesAndDrawnFromThem)
{
    const int n = 150000;  // above the size whose sort runs on the worker pool
    std::vector<std::array<float, 3>> points(n);
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (auto& p : points)
        p = {u(rng), u(rng), u(rng)};
    OpenPositionSeries(mMain, mHarness.mDir, "held", SamePositions(points));
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { mHarness.Pump(); }, [&] { View()->RefreshEX(true); }));
    View()->mCShowMessage.mValue = false;
    View()->mCShowItems.mValue = false;
    GLDrawData_cls* drawer = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);

    auto checkOrder = [&](const int* indices) { CheckFarFirst(points, indices, drawer->mfCameraDir); };

    drawer->miLastDrawSlices = 0;
    ChooseSort(1);  // "Zsort (desc.)"
    const std::vector<unsigned char> held = Picture();
    // Drawn in the drawer's own slices even at this size: the renderer's scenes then keep at
    // most a slice's binned data after the draw.
    EXPECT_GT(drawer->miLastDrawSlices, 1) << "a draw of " << n << " points went in one piece";
    {
        const ZSortOrder_cls* order = GLDrawData_cls::mspIndexAndZ;
        EXPECT_EQ(drawer->miDrawnEntryCount, n);
        EXPECT_EQ(order->entries, nullptr) << "the sorted order kept its entries";
        EXPECT_EQ(order->capacity, 0);
        EXPECT_EQ(order->indexCount, n);
        checkOrder(order->Indices(n));
        EXPECT_EQ(drawer->mpPointIndexList, order->indices) << "the point road copied the order's indices";
        EXPECT_TRUE(drawer->mbPointIndexListBorrowed);
        EXPECT_GE(drawer->miGatheredDraws, 1);
    }
    int lit = 0;
    for (size_t i = 0; i < held.size(); i += 3)
        lit += held[i] + held[i + 1] + held[i + 2] > 60;
    EXPECT_GT(lit, 2000);

    // The same order in one piece: the same pixels.
    {
        const int slice = drawer->miDrawSlicePoints;
        drawer->miDrawSlicePoints = n;
        const int gathered = drawer->miGatheredDraws;
        EXPECT_TRUE(Picture() == held) << "the slices drew another picture than one draw";
        EXPECT_GT(drawer->miGatheredDraws, gathered);
        drawer->miDrawSlicePoints = slice;
    }

    // The order kept with its entries, as it was before (and as played frames keep it): the
    // slices copy from the entries themselves, no list of their indices is made, the same pixels.
    drawer->mpCZSort->mbKeepIndicesOnly = false;
    drawer->mpCZSortPrepare->mbKeepIndicesOnly = false;
    ChooseSort(0);
    ChooseSort(1);
    drawer->miLastDrawSlices = 0;
    int gathered = drawer->miGatheredDraws;
    const std::vector<unsigned char> entries = Picture();
    {
        const ZSortOrder_cls* order = GLDrawData_cls::mspIndexAndZ;
        ASSERT_NE(order->entries, nullptr);
        EXPECT_EQ(order->indices, nullptr);
        std::vector<int> from(static_cast<size_t>(n));
        for (int j = 0; j < n; ++j)
            from[size_t(j)] = order->entries[j].index;
        checkOrder(from.data());
        EXPECT_FALSE(drawer->mbPointIndexListBorrowed);
        EXPECT_EQ(drawer->mpPointIndexList, nullptr) << "a list of the entries' indices was made";
        EXPECT_GT(drawer->miGatheredDraws, gathered);
        EXPECT_GT(drawer->miLastDrawSlices, 1);
    }
    EXPECT_TRUE(entries == held) << "the order held as indices drew another picture";
    // The same entries through an index list handed to GL: the same pixels.
    drawer->mbGatherPointLists = false;
    gathered = drawer->miGatheredDraws;
    EXPECT_TRUE(Picture() == held) << "the index list drew another picture than the slices' copies";
    EXPECT_EQ(drawer->miGatheredDraws, gathered);
    EXPECT_NE(drawer->mpPointIndexList, nullptr);
    drawer->mbGatherPointLists = true;
    drawer->mpCZSort->mbKeepIndicesOnly = true;
    drawer->mpCZSortPrepare->mbKeepIndicesOnly = true;

    // Sorted again: indices again; a reader that needs the entries gets them from the indices, at
    // full weight, and the picture stays.
    ChooseSort(0);
    ChooseSort(1);
    EXPECT_TRUE(Picture() == held);
    const ZSortOrder_cls* order = GLDrawData_cls::mspIndexAndZ;
    ASSERT_NE(order->Indices(n), nullptr);
    std::vector<int> kept(order->indices, order->indices + n);
    const ArrayAndIndex_cls* e = order->Entries();
    ASSERT_NE(e, nullptr);
    int differ = 0;
    for (int j = 0; j < n; ++j)
        differ += e[j].index != kept[size_t(j)] || e[j].weight != 4096;
    EXPECT_EQ(differ, 0) << "entries made from the indices";
    EXPECT_TRUE(Picture() == held);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Played with the depth sort from the play row, a large series' frames are sorted on the
// next-frame worker straight into their particle indices: every frame shown takes the prepared
// order, held without entries, far first for the frame's camera. Once a paint reads a played
// order's entries (billboards draw from them), the preparations keep entries again instead of
// having them made from the indices at every frame, and the next playback starts anew.
TEST_F(GuiMixedPoints, PlayedFramesAreSortedIntoTheirIndicesUntilAPaintReadsTheEntries)
{
    const int n = 150000;
    std::vector<std::array<float, 3>> points(n);
    std::mt19937 rng(43);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (auto& p : points)
        p = {u(rng), u(rng), u(rng)};
    OpenPositionSeries(mMain, mHarness.mDir, "played", SamePositions(points, 3));
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { mHarness.Pump(); }, [&] { View()->RefreshEX(true); }));
    GLDrawData_cls* drawer = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);
    ChooseSort(1);  // "Zsort (desc.)"
    Picture();
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    PlayCtrlGUI_cls* row = clock->mpCPlayCtrlGUI;
    auto press = [](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
    };
    auto step = [&] {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        mMain->mpCFrameMain->Update();
        mHarness.mLoop->YieldFor(wxEVT_CATEGORY_ALL);
    };
    if (!clock->mbTimeRepeat)
        press(row->mpCButton[6]);  // repeat
    // Plays until frames taken prepared number frames; calls each(order) at every new frame shown.
    auto play = [&](int frames, const std::function<void(const ZSortOrder_cls*)>& each) {
        const int used = drawer->miPreparedOrderUsed;
        press(row->mpCButton[4]);  // play
        EXPECT_TRUE(clock->mbPlaying);
        double shown = GLDrawData_cls::mspCSnapShot ? GLDrawData_cls::mspCSnapShot->time : -1.0;
        // Bounded only against a playback that hangs: a busy machine may take long.
        const auto until = std::chrono::steady_clock::now() + framewait::kGuard;
        while (drawer->miPreparedOrderUsed - used < frames && std::chrono::steady_clock::now() < until) {
            step();
            const SnapData_cls* s = GLDrawData_cls::mspCSnapShot;
            if (s && s->time != shown) {  // the shown order: the worker writes only the other one
                shown = s->time;
                each(GLDrawData_cls::mspIndexAndZ);
            }
        }
        press(row->mpCButton[4]);  // stop
        EXPECT_FALSE(clock->mbPlaying);
        if (drawer->IsPreparingNext())
            drawer->WaitThreadPreparingNext();
        EXPECT_GE(drawer->miPreparedOrderUsed - used, frames) << "prepared orders taken";
    };
    int indexed = 0;
    play(4, [&](const ZSortOrder_cls* order) {
        if (drawer->miPreparedOrderUsed == 0)
            return;  // the first frames are sorted on the GUI thread
        EXPECT_EQ(drawer->miDrawnEntryCount, n);
        if (!order->entries && order->Indices(n)) {
            ++indexed;
            CheckFarFirst(points, order->Indices(n), drawer->mfCameraDir);
        }
    });
    EXPECT_GT(indexed, 0) << "no played frame was held as its indices";
    EXPECT_TRUE(drawer->mpCZSortPrepare->mbSortsToIndices);

    // Billboards read the entries: from the first such paint on the preparations keep them.
    GLAttribute_cls* attr = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLAttribute(0);
    attr->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
    attr->mCRadiusFactor.mValue = attr->mCRadiusFactorForConst.mValue = 0.001f;  // small quads draw sooner
    int withEntries = 0;
    play(4, [&](const ZSortOrder_cls* order) { withEntries += order->entries != nullptr && !order->indices; });
    EXPECT_FALSE(drawer->mpCZSortPrepare->mbSortsToIndices) << "billboard frames had their entries made at every frame";
    EXPECT_GT(withEntries, 0);

    // Points again: a paint at rest, then playback sorts into the indices again.
    attr->mCDrawType.mValue = GLAttribute_cls::DRAW_POINT;
    Picture();
    indexed = 0;
    play(4, [&](const ZSortOrder_cls* order) { indexed += !order->entries && order->Indices(n) != nullptr; });
    EXPECT_GT(indexed, 0);
    EXPECT_TRUE(drawer->mpCZSortPrepare->mbSortsToIndices);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
