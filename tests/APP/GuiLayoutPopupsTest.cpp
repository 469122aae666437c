// The Data Loader's layout lists in the real main window (under Xvfb), driven by a real pointer
// (XTest): every entry of the header list's and the body list's popups, those in submenus too,
// is chosen by clicks alone, the submenu opened by a click on its entry.
#include "APP/Main.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DATAIO/GrammerBaseGUI.h"
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include <X11/Xlib.h>
#include <algorithm>
#include <X11/extensions/XTest.h>
#include <atomic>
#include <functional>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <wx/listctrl.h>
#include <wx/menu.h>

namespace {
// Records the entry the pointer highlights in any menu: its label, with " >" for a submenu's.
class HighlightRecorder : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU_HIGHLIGHT)
            return Event_Skip;
        auto& e = static_cast<wxMenuEvent&>(event);
        wxMenuItem* item = e.GetMenu() ? e.GetMenu()->FindItem(e.GetId()) : nullptr;
        if (item) {
            std::lock_guard<std::mutex> lock(mMutex);
            mLabel = item->GetItemLabelText() + (item->IsSubMenu() ? " >" : "");
        }
        return Event_Skip;
    }
    std::string Label()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::string(mLabel.utf8_str());
    }
    void Forget()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLabel.clear();
    }

private:
    std::mutex mMutex;
    wxString mLabel;
};

// A pointer of its own connection to the display, used from a thread while the GUI thread runs
// the popup's loop.
class Pointer {
public:
    Pointer() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Pointer()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    bool Ok() const { return mDisplay != nullptr; }
    void Move(int x, int y)
    {
        XTestFakeMotionEvent(mDisplay, -1, x, y, CurrentTime);
        XFlush(mDisplay);
    }
    void Click(int button)
    {
        XTestFakeButtonEvent(mDisplay, button, True, CurrentTime);
        XTestFakeButtonEvent(mDisplay, button, False, CurrentTime);
        XFlush(mDisplay);
    }
    struct Menu {
        Window window;
        XWindowAttributes attributes;
    };
    // Where a window is now; false when it is gone.
    bool Place(Window w, XWindowAttributes& a) { return XGetWindowAttributes(mDisplay, w, &a) != 0; }
    // The shown menu windows (override-redirect), lowest first.
    std::vector<Menu> Menus()
    {
        std::vector<Menu> out;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &count))
            return out;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(mDisplay, children[i], &a) && a.map_state == IsViewable &&
                a.override_redirect && a.width > 20 && a.height > 20)
                out.push_back({children[i], a});
        }
        if (children)
            XFree(children);
        return out;
    }

private:
    Display* mDisplay;
};

using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& done, int ms = 5000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class GuiSerialLayoutPopups : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}}));
        StartShownMain();
        wxEvtHandler::AddFilter(&mHighlights);
    }
    void TearDown() override
    {
        wxEvtHandler::RemoveFilter(&mHighlights);
        End();
    }

    // Walks the pointer down the menu window that opened after those in `known` (which it joins)
    // until the entry is highlighted, and clicks it; false when the menu or the entry did not
    // come. The new window, not the topmost: a loaded machine may restack a parent above it.
    bool ClickEntry(Pointer& pointer, std::vector<Window>& known, const std::string& label, std::string& why)
    {
        XWindowAttributes m{};
        Window shown = 0;
        const auto opened = [&] {
            for (const Pointer::Menu& menu : pointer.Menus())
                if (std::find(known.begin(), known.end(), menu.window) == known.end()) {
                    known.push_back(shown = menu.window);
                    m = menu.attributes;
                    return true;
                }
            return false;
        };
        if (!WaitUntil(opened)) {
            why = "no menu shown for " + label;
            return false;
        }
        // The toolkit may map a menu before it moves it to its place: walk it once it stays put.
        int still = 0;
        WaitUntil([&] {
            XWindowAttributes now{};
            if (!pointer.Place(shown, now))
                return true;
            still = now.x == m.x && now.y == m.y && now.width == m.width && now.height == m.height ? still + 1 : 0;
            m = now;
            return still >= 3;
        });
        mHighlights.Forget();
        for (int y = m.y + 2; y < m.y + m.height; y += 3) {
            pointer.Move(m.x + 24, y);
            if (WaitUntil([&] { return mHighlights.Label() == label; }, 20)) {
                pointer.Click(1);
                return true;
            }
        }
        why = "no entry " + label + " (last highlighted: " + mHighlights.Label() + ")";
        return false;
    }

    // Right click on the list, then the entry (a submenu's entry first when given), by pointer;
    // runs on a thread while this one serves the popup's loop. False when it did not get there.
    bool Choose(wxListCtrl* list, const std::string& submenu, const std::string& entry, std::string& why)
    {
        const wxRect r = list->GetScreenRect();
        const int x = r.x + r.width / 3, y = r.y + r.height / 2 + 10;
        std::atomic<bool> finished{false};
        bool ok = false;
        std::thread driver([&] {
            Pointer pointer;
            if (!pointer.Ok()) {
                why = "no display";
                finished = true;
                return;
            }
            const size_t before = pointer.Menus().size();
            std::vector<Window> known;
            for (const Pointer::Menu& menu : pointer.Menus())
                known.push_back(menu.window);
            pointer.Move(x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pointer.Click(3);
            ok = submenu.empty() ? ClickEntry(pointer, known, entry, why)
                                 : ClickEntry(pointer, known, submenu + " >", why) &&
                                       ClickEntry(pointer, known, entry, why);
            if (!ok) {
                // Out of the popup's loop: a click away from the menus closes them.
                pointer.Move(x, r.y - 40);
                pointer.Click(1);
            }
            // Chosen: the menus close.
            WaitUntil([&] { return pointer.Menus().size() <= before; });
            finished = true;
        });
        while (!finished) {
            Pump();
            wxMilliSleep(5);
        }
        driver.join();
        Pump();
        return ok;
    }

    static std::vector<wxString> Rows(wxListCtrl* list)
    {
        std::vector<wxString> out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out.push_back(list->GetItemText(r, 1));
        return out;
    }

    HighlightRecorder mHighlights;
    RecordingMsgBox mBoxes;
};
}  // namespace

// Both lists emptied, then every entry their popups offer chosen by pointer: the header's "Time",
// "Number" and its "Dummy" submenu; the body's "Position", "Velocity", "ID", "Color" and "Dummy"
// submenus and its plain entries (a second pass for the entries the first pass's rows disable).
TEST_F(GuiSerialLayoutPopups, EveryEntryOfBothListsPopupsIsChosenByClicks)
{
    Post(6015);  // File > Load Particle Data
    DataLoaderGUI_cls* loader = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(loader, nullptr);
    for (int i = 0; i < 100 && !loader->mpCListBody->IsShownOnScreen(); ++i)
        Pump();
    ASSERT_TRUE(loader->mpCListHead->IsShownOnScreen());
    loader->Raise();
    Pump();
    struct Pick {
        const char* submenu;
        const char* entry;
    };
    struct Pass {
        wxListCtrl* list;
        std::vector<Pick> picks;
        std::vector<wxString> rows;
    };
    const Pass passes[] = {
        {loader->mpCListHead,
         {{"", "Time"}, {"", "Number"}, {"Dummy", "Dummy"}, {"Dummy", "Dummy*3"}, {"Dummy", "Dummy*10"}},
         {"Time", "Number", "Dummy", "Dummy*3", "Dummy*10"}},
        {loader->mpCListBody,
         {{"Position", "XYZ"}, {"Velocity", "VXVYVZ"}, {"", "Raius"}, {"ID", "ID"}, {"", "Type"}, {"", "Value1"},
          {"Color", "Color RGB"}, {"Dummy", "Dummy"}, {"Dummy", "Dummy*3"}, {"Dummy", "Dummy*10"}},
         {"x y z", "Vx Vy Vz", "Radius", "ID", "Type", "Value1", "Color RGB", "Dummy", "Dummy*3", "Dummy*10"}},
        {loader->mpCListBody,
         {{"Position", "X"}, {"Position", "Y"}, {"Position", "Z"}, {"Velocity", "VX"}, {"Velocity", "VY"},
          {"Velocity", "VZ"}, {"ID", "Long ID"}, {"Color", "Color RGBA"}},
         {"x", "y", "z", "Vx", "Vy", "Vz", "Long ID", "Color RGBA"}},
    };
    for (const Pass& pass : passes) {
        pass.list->DeleteAllItems();
        for (const Pick& p : pass.picks) {
            SCOPED_TRACE(std::string(p.submenu) + " " + p.entry);
            std::string why;
            const size_t rows = static_cast<size_t>(pass.list->GetItemCount());
            ASSERT_TRUE(Choose(pass.list, p.submenu, p.entry, why)) << why;
            ASSERT_EQ(static_cast<size_t>(pass.list->GetItemCount()), rows + 1) << "the click inserted nothing";
        }
        // A right click on a row selects it and the next entry goes before it: the order is the
        // pointer's, the rows are those chosen.
        std::vector<wxString> got = Rows(pass.list), want = pass.rows;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}
