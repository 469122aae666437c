// The preference store: its blocks, the per-user lines, mouse emulation and binding tests,
// and the clamping of values read from a project (and what the consumers then take).
#include "APP/Preference.h"
#include "BASE/UpdateBits.h"
#include "DRAW/ZSort.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {
void Read(Preference_cls& p, const wxString& text)
{
    std::wistringstream stream(text.ToStdWstring());
    std::wstring line;
    while (std::getline(stream, line))
        p.ReadStrLine(stream, wxString(line));
}
}  // namespace

TEST(Preference, BlocksAndConfigureLines)
{
    Preference_cls p;
    wxString text;
    p.Serialize(text);
    EXPECT_TRUE(text.StartsWith("-BeginConfItemPREF_MOUSE\nGUI_GYRATION=0\nGUI_GYRATION_MOD=0 0 0\n"
                                "GUI_GYRATION_INVERT=0\n"));
    EXPECT_NE(text.Find("GUI_MBUTTON_EMULATE=2\n-EndConfItem\n-BeginConfItemPREF_PARAM\n"
                        "PREF_SORT_TYPE=0\n"),
              wxNOT_FOUND);
    EXPECT_TRUE(text.EndsWith("PREF_SWITCH_FOR_DEBUG=0\n-EndConfItem\n"));
    EXPECT_EQ(p.SerializeForConfigure(), "PREF_USE_FBO=1\nPREF_USE_QUADBUFFER=1\n"
                                         "PREF_GL_DEPTH_BIT=0\nPREF_IO_THREAD=1\nPREF_FORCE_REFRESH=0\n");

    Preference_cls q;
    Read(q, "-BeginConfItemPREF_MOUSE\nGUI_ZOOM=2\n-EndConfItem\n");
    EXPECT_EQ(q.mCZoom.mValue, 2u);
    EXPECT_EQ(q.mCGyration.mValue, 0u);
    // The loose lines of the configuration file (and of a project) are not read by the store:
    // only the two blocks are.
    Read(q, "PREF_USE_FBO=0\nPREF_USE_QUADBUFFER=0\nPREF_GL_DEPTH_BIT=1\nPREF_IO_THREAD=3\n"
            "PREF_FORCE_REFRESH=1\n");
    EXPECT_EQ(q.SerializeForConfigure(), p.SerializeForConfigure());
    Read(q, "-BeginConfItemPREF_PARAM\nPREF_USE_FBO=0\nPREF_IO_THREAD=3\n-EndConfItem\n");
    EXPECT_EQ(q.mCUseFBO.mValue, 0u);
    EXPECT_EQ(q.mCIOThread.mValue, 3);
    // The views' two requests are taken at start-up, line by line.
    Preference_cls r;
    for (const char* line : {"PREF_USE_FBO=0", "PREF_USE_QUADBUFFER=0", "PREF_GL_DEPTH_BIT=1", "PREF_IO_THREAD=3",
                             "PREF_FORCE_REFRESH=1"})
        r.ReadStartupLine(line);
    EXPECT_EQ(r.SerializeForConfigure(), "PREF_USE_FBO=1\nPREF_USE_QUADBUFFER=0\n"
                                         "PREF_GL_DEPTH_BIT=1\nPREF_IO_THREAD=1\nPREF_FORCE_REFRESH=0\n");
    q.mCUseFBO.mValue = 2;
    EXPECT_EQ(q.GetFBODepth(), 8);
}

TEST(Preference, ValuesThatIndexOrSizeArraysAreClamped)
{
    Preference_cls p;
    GbZSortRefresh.store(false);
    Read(p, "-BeginConfItemPREF_MOUSE\nGUI_GYRATION=7\nGUI_MBUTTON_EMULATE=4000000000\n-EndConfItem\n"
            "-BeginConfItemPREF_PARAM\nPREF_IO_THREAD=9\nPREF_SORT_TYPE=12\n"
            "PREF_BILLBOARD_BUFFER_MAX=-5\n-EndConfItem\n");
    EXPECT_EQ(p.mCGyration.mValue, 3u);
    EXPECT_EQ(p.mCMButtonEmulate.mValue, 3u);
    EXPECT_EQ(p.mCIOThread.mValue, 4);
    EXPECT_EQ(p.mCSortType.mValue, 3u);
    // The depth sort takes the clamped choice; it asks no refresh of every order (each order
    // knows the choice it was sorted by).
    EXPECT_EQ(ZSort_cls::msPrefSortType.load(), 3);
    EXPECT_FALSE(GbZSortRefresh.load());
    Preference_cls defaults;
    EXPECT_EQ(ZSort_cls::msPrefSortType.load(), 0);
    EXPECT_EQ(p.mCBillboardBufferMax.mValue, 1);
    bool mods[4] = {false, false, false, false}, buttons[4] = {true, false, false, false};
    EXPECT_FALSE(p.IsMouse4Gyration(mods, buttons));  // "Not Assigned" never matches
}

TEST(Preference, MiddleButtonEmulationAndBindingTests)
{
    Preference_cls p;
    struct Case {
        bool shift, ctrl, alt;
        bool zoom, gyration, center, innertia;
    };
    const Case cases[] = {
        {false, false, true, true, false, false, false},   // left+Alt: middle, zoom
        {true, false, true, false, false, false, false},   // left+Alt+Shift: middle+Shift
        {false, false, false, false, true, false, false},  // left: gyration
        {true, true, false, false, false, true, false},    // left+Shift+Ctrl: move centre
        {false, true, false, false, false, false, true},   // left+Ctrl: inertia
    };
    for (const Case& c : cases) {
        bool mods[4] = {c.shift, c.ctrl, c.alt, false}, buttons[4] = {true, false, false, false};
        p.ModulateBTN(mods, buttons);
        EXPECT_EQ(p.IsMouse4Zoom(mods, buttons), c.zoom);
        EXPECT_EQ(p.IsMouse4Gyration(mods, buttons), c.gyration);
        EXPECT_EQ(p.IsMouse4MoveCenter(mods, buttons), c.center);
        EXPECT_EQ(p.IsMouse4Innertia(mods, buttons), c.innertia);
    }
    p.mCMButtonEmulate.mValue = 3;
    bool mods[4] = {false, false, true, false}, buttons[4] = {true, false, false, false};
    p.ModulateBTN(mods, buttons);
    EXPECT_TRUE(buttons[0]);
    EXPECT_FALSE(p.IsMouse4Gyration(mods, buttons));
}
