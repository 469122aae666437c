// Locus trails in the real main window on the example series: a Locus from the Filter menu traces
// particles 0-9 (typed into its panel); after the eight snapshots have been shown, the trail
// segments lie on the window places (gluProject) between the particles' snapshot positions read
// from the data files. The same with a series whose particles are shuffled in every file: the
// trails follow the IDs, not the indices.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypesGUI.h"
#include "FILTER/FilterTypes.h"
#include "MainWindowHarness.h"
#include "PARAM/TimeCtrl.h"
#include "RecordingMsgBox.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <GL/glu.h>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <vector>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {
// A snapshot file of the example: float time, int32 count, then 40-byte records (x, y, z,
// vx, vy, vz, radius, ID, type, value1).
struct DiscFile {
    std::vector<char> head;
    std::vector<std::vector<char>> records;
    bool Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        head.resize(8);
        if (!in.read(head.data(), 8))
            return false;
        int32_t n;
        std::memcpy(&n, head.data() + 4, 4);
        records.assign(static_cast<size_t>(n), std::vector<char>(40));
        for (auto& r : records)
            if (!in.read(r.data(), 40))
                return false;
        return true;
    }
    void Write(const std::string& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out.write(head.data(), 8);
        for (const auto& r : records)
            out.write(r.data(), 40);
    }
    int32_t ID(size_t i) const
    {
        int32_t id;
        std::memcpy(&id, records[i].data() + 28, 4);
        return id;
    }
    std::array<float, 3> Pos(size_t i) const
    {
        std::array<float, 3> p;
        std::memcpy(p.data(), records[i].data(), 12);
        return p;
    }
};

class GuiLocusTrail : public ::testing::Test, public MainWindowHarness, public panelinput::Steps<GuiLocusTrail> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Example", true}}, "test_filter"));
    }
    void Open()
    {
        StartMain();
        mMain->mpCFrameMain->Show();
        Pump();
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    }
    MainGLCanvas_cls* View() { return mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0); }
    // Shows frame (= snapshot) k and waits, bounded, until its data is read and drawn.
    void Show(int k)
    {
        TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
        if (clock->miFrame != k)
            clock->MoveFrameCommand(k - clock->miFrame);
        ASSERT_TRUE(WaitForLoadedFrame(mMain, clock->GetRemappedIndex(-1, -1), [this] { Pump(); },
                                       [this] { View()->RefreshEX(true); }));
        ASSERT_TRUE(PaintAndWait(View(), [this] { Pump(); }));
        EXPECT_EQ(View()->miLastDrawnFrame, k);
    }
    // Adds a Locus from the menu, types the list, colours it pure red and shows every snapshot.
    FilterLocus_cls* TraceTenOverAllSnapshots()
    {
        Show(0);
        // The wheel backs the camera off until the whole disc is in the view.
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_x = wheel.m_y = 20;
        wheel.m_wheelRotation = 14 * 120;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(View());
        View()->GetEventHandler()->ProcessEvent(wheel);
        Pump();
        Post(6104);  // Filter > Locus
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
        EXPECT_EQ(ctrl->GetCount(), 1);
        auto* f = static_cast<FilterLocus_cls*>(ctrl->GetPCBase(0));
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        const int list = Item(panel, "String Input");
        EXPECT_GE(list, 0);
        Type(panel, list, "0-9");
        EXPECT_EQ(f->GetPCData()->mCLocusString.mStr, "0-9");
        // Pure red through the panel's "Color" button (its chooser answered): one undo step.
        ColorCurve_cls* curve = f->GetPCData()->GetColorCurve();
        const int colour = Item(panel, "Color");
        EXPECT_GE(colour, 0);
        auto* button = colour >= 0 ? dynamic_cast<ColorCurveBtn_cls*>(panel->GetPCwxWindow(colour)) : nullptr;
        EXPECT_NE(button, nullptr);
        if (!button)
            return f;
        EXPECT_EQ(button->GetPCColorCurve(), curve);
        auto* oldChooser = ColorCurveBtn_cls::msfnChooseColour;
        ColorCurveBtn_cls::msfnChooseColour = [](wxWindow*, float* rgb) {
            rgb[0] = 1;
            rgb[1] = rgb[2] = 0;
            return true;
        };
        const auto steps = GCUndoList.muPosition;
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = 40;
        down.m_y = 5;
        down.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(down);
        Pump();
        ColorCurveBtn_cls::msfnChooseColour = oldChooser;
        EXPECT_EQ(GCUndoList.muPosition, steps + 1);
        EXPECT_EQ(curve->mCConstantColor.mValues[0], 1.f);
        EXPECT_EQ(curve->mCConstantColor.mValues[1], 0.f);
        for (int k = 0; k < 8; ++k)
            Show(k);
        return f;
    }
    // The red pixels near the midpoints of the trail segments of the traced IDs, out of all
    // segments, on the picture of the last snapshot; files holds the series as read.
    void CheckTrails(FilterLocus_cls* f, const std::vector<DiscFile>& files)
    {
        MainGLCanvas_cls* v = View();
        v->SetCurrent(*v->mpCContext);
        v->GLDrawMain();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        std::vector<unsigned char> rgb;
        int w = 0, h = 0;
        ASSERT_TRUE(ReadLastPaint(v, rgb, w, h));
        // The traced IDs: those at indices 0-9 of the first file.
        std::vector<int32_t> ids;
        for (size_t i = 0; i < 10; ++i)
            ids.push_back(files[0].ID(i));
        std::vector<long long> want(ids.begin(), ids.end());
        EXPECT_EQ(f->GetIndexList(), want);
        auto redNear = [&](double x, double y) {
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int px = int(x) + dx, py = int(y) + dy;
                    if (px < 0 || py < 0 || px >= w || py >= h)
                        continue;
                    const unsigned char* c = &rgb[(size_t(py) * w + px) * 3];
                    if (c[0] > 200 && c[1] < 60 && c[2] < 60)
                        return true;
                }
            return false;
        };
        int segments = 0, red = 0, redOff = 0;
        for (int32_t id : ids) {
            std::array<float, 3> prev{};
            for (int k = 0; k < 8; ++k) {
                const DiscFile& file = files[static_cast<size_t>(k)];
                size_t at = 0;
                while (at < file.records.size() && file.ID(at) != id)
                    ++at;
                ASSERT_LT(at, file.records.size());
                const std::array<float, 3> p = file.Pos(at);
                if (k > 0) {
                    double x, y, z;
                    gluProject(0.5 * (p[0] + prev[0]), 0.5 * (p[1] + prev[1]), 0.5 * (p[2] + prev[2]), model, proj,
                               view, &x, &y, &z);
                    if (x < 2 || y < 2 || x > w - 3 || y > h - 3)
                        continue;
                    ++segments;
                    red += redNear(x, y);
                    // A place beside the segment: mirrored through the disc's centre.
                    gluProject(-0.5 * (p[0] + prev[0]), -0.5 * (p[1] + prev[1]), 0.5 * (p[2] + prev[2]), model, proj,
                               view, &x, &y, &z);
                    redOff += redNear(x, y);
                }
                prev = p;
            }
        }
        // Particles drawn in front of the trails hide some midpoints; most must show them.
        ASSERT_GE(segments, 60);
        EXPECT_GE(red, segments * 3 / 4) << red << " of " << segments;
        EXPECT_LE(redOff, segments / 10) << redOff << " of " << segments;
        // The trail slots hold one snapshot each.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(f->GetSnap(k)->mLocusNum, 10) << k;
        EXPECT_TRUE(mBoxes.Boxes().empty());
    }
    RecordingMsgBox mBoxes;
};

std::vector<DiscFile> ReadSeries(MainWindowHarness& h)
{
    std::vector<DiscFile> files(8);
    for (int k = 0; k < 8; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "Example/disc_%04d.dat", k);
        EXPECT_TRUE(files[static_cast<size_t>(k)].Read(h.mDir.File(name))) << name;
    }
    return files;
}
}  // namespace

TEST_F(GuiLocusTrail, TenParticlesOverEightSnapshotsLieOnTheirProjectedPlaces)
{
    const std::vector<DiscFile> files = ReadSeries(*this);
    Open();
    FilterLocus_cls* f = TraceTenOverAllSnapshots();
    CheckTrails(f, files);
}

TEST_F(GuiLocusTrail, ShuffledIDsAreFollowed)
{
    // Every file's records in another order; the IDs stay with their particles.
    std::vector<DiscFile> files = ReadSeries(*this);
    std::mt19937 rng(11);
    for (int k = 0; k < 8; ++k) {
        DiscFile& file = files[static_cast<size_t>(k)];
        std::shuffle(file.records.begin(), file.records.end(), rng);
        char name[64];
        std::snprintf(name, sizeof name, "Example/disc_%04d.dat", k);
        file.Write(mDir.File(name));
    }
    ASSERT_NE(files[0].ID(0), files[1].ID(0));
    Open();
    FilterLocus_cls* f = TraceTenOverAllSnapshots();
    CheckTrails(f, files);
}

// The panel's rows: "Region" shows the fold toggle and the region box rows and hides the index
// text; a click on the toggle folds the box rows away and a second one opens them again;
// "String Input" hides the toggle. The list kind is one undo step.
TEST_F(GuiLocusTrail, RegionFoldToggleShowsAndHidesTheBoxRows)
{
    Open();
    Post(6104);  // Filter > Locus
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(ctrl->GetCount(), 1);
    auto* f = static_cast<FilterLocus_cls*>(ctrl->GetPCBase(0));
    auto* gui = static_cast<FilterLocusGUI_cls*>(f->mpCGUI);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    ASSERT_NE(gui->mpCDetails, nullptr);
    auto shown = [&](int item) { return panel->GetPCwxWindow(item) && panel->GetPCwxWindow(item)->IsShown(); };
    const int stringText = Item(panel, "String Input"), timeIndex = Item(panel, "Time Index");
    const int boxX = gui->mvRegionRows[0] + 2;
    ASSERT_GT(stringText, 0);
    ASSERT_GT(timeIndex, 0);
    EXPECT_FALSE(gui->mpCDetails->IsShown());
    EXPECT_FALSE(shown(boxX));
    EXPECT_TRUE(shown(stringText));

    auto* kind = dynamic_cast<wxComboBox*>(panel->GetPCwxWindow(gui->miListTypeItem));
    ASSERT_NE(kind, nullptr);
    const auto steps = GCUndoList.muPosition;
    kind->SetSelection(1);
    wxCommandEvent pick(wxEVT_COMBOBOX, kind->GetId());
    pick.SetEventObject(kind);
    pick.SetInt(1);
    kind->GetEventHandler()->ProcessEvent(pick);
    Pump();
    EXPECT_EQ(f->GetPCData()->mCLocusListType.mValue, 1u);
    EXPECT_EQ(GCUndoList.muPosition, steps + 1);
    EXPECT_TRUE(gui->mpCDetails->IsShown());
    EXPECT_TRUE(shown(boxX));
    EXPECT_TRUE(shown(timeIndex));
    EXPECT_FALSE(shown(stringText));

    auto click = [&] {
        wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        down.SetEventObject(gui->mpCDetails);
        up.SetEventObject(gui->mpCDetails);
        gui->mpCDetails->GetEventHandler()->ProcessEvent(down);
        gui->mpCDetails->GetEventHandler()->ProcessEvent(up);
        Pump();
    };
    click();
    EXPECT_FALSE(shown(boxX));
    EXPECT_FALSE(shown(timeIndex));
    EXPECT_TRUE(gui->mpCDetails->IsShown());
    EXPECT_TRUE(f->GetPCData()->mCFilterGUIOpen.mValue) << "the toggle folds the box rows, not the panel";
    click();
    EXPECT_TRUE(shown(boxX));
    EXPECT_TRUE(shown(timeIndex));

    GCUndoList.UndoCurrent();
    Pump();
    EXPECT_EQ(f->GetPCData()->mCLocusListType.mValue, 0u);
    EXPECT_FALSE(gui->mpCDetails->IsShown());
    EXPECT_TRUE(shown(stringText));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}
