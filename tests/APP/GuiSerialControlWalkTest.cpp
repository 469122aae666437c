// Walks what a user can bring on screen with the example open, met with the real pointer (XTest):
// a panel of every filter type with its detail folds opened by a click, the main window's pages,
// every window of the Dialog and View menus and the POV-Ray configuration. Every shown control
// lies inside the windows around it and is at least as large as the toolkit needs to draw it
// (and a colour button as large as its switch and a colour); a click at the centre of every
// colour button opens the colour chooser or the colour-curve editor; the toolkit logs nothing.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros clash with it
#include "APP/FrameMain.h"
#include "GtkProbe.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "MainWindowHarness.h"
#include "PointerInput.h"
#include "RecordingMsgBox.h"
#include "StderrCapture.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include "SnapshotWait.h"
#include <dlfcn.h>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {
using namespace gtkprobe;
struct GtkSize {
    int width, height;
};

// The width GTK gives the label inside a control and the width its text needs; false when the
// control has no label of the toolkit's.
bool LabelWidths(wxWindow* w, int& given, int& needed)
{
    static auto allocation = Gtk<void (*)(void*, GdkRect*)>("gtk_widget_get_allocation");
    static auto preferred = Gtk<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_width");
    void* label = LabelInside(w->GetHandle());
    if (!label || !allocation || !preferred)
        return false;
    GdkRect r{};
    allocation(label, &r);
    int least = 0;
    preferred(label, &least, &needed);
    given = r.width;
    return true;
}

std::string Name(wxWindow* w)
{
    std::string kind = w->GetClassInfo() ? std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) : "";
    if (dynamic_cast<ColorCurveBtn_cls*>(w))
        kind = "ColorCurveBtn_cls";
    else if (dynamic_cast<BitmapPanel_cls*>(w))
        kind = "BitmapPanel_cls";
    return kind + " \"" + std::string(w->GetLabel().utf8_str()) + "\"";
}

class GuiSerialControlWalk : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}, {"Texture", false}}, "test_walk"));
        wxInitAllImageHandlers();  // the windows' icons, as the program's start has them
        StartShownMain();
        mFrame = mMain->mpCFrameMain;
        mFrame->SetSize(1280, 1000);
        mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }));
        Settle();
        mOldChooser = ColorCurveBtn_cls::msfnChooseColour;
        ColorCurveBtn_cls::msfnChooseColour = [](wxWindow*, float*) {
            ++msAsked;
            return false;  // cancelled: the walk changes no colour
        };
    }
    void TearDown() override
    {
        ColorCurveBtn_cls::msfnChooseColour = mOldChooser;
        End();
    }
    void Settle()
    {
        for (int i = 0; i < 6; ++i) {
            Pump();
            wxMilliSleep(5);
        }
    }
    std::function<void()> Pumper()
    {
        return [this] { Pump(); };
    }

    void Fault(const std::string& where, wxWindow* w, const std::string& what)
    {
        std::string chain;
        for (wxWindow* p = w->GetParent(); p && !p->IsTopLevel(); p = p->GetParent())
            chain += " < " + Name(p) + "(" + std::string(p->GetName().utf8_str()) + ")";
        const std::string line = where + ": " + Name(w) + " " + what + "\n   in" + chain;
        if (mSeen.insert(line).second)
            mFaults.push_back(line);
    }

    // Selects every notebook page on the way up to the window's top-level window, scrolls every
    // scrolled window around it so that it is in view, and raises its top-level window.
    void Reveal(wxWindow* w)
    {
        bool changed = false;
        for (wxWindow* c = w; c && c->GetParent() && !c->IsTopLevel(); c = c->GetParent())
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(c->GetParent())) {
                const int page = book->FindPage(c);
                if (page != wxNOT_FOUND && book->GetSelection() != page) {
                    book->SetSelection(size_t(page));
                    changed = true;
                }
            }
        if (changed)
            Settle();
        for (wxWindow* a = w->GetParent(); a && !a->IsTopLevel(); a = a->GetParent())
            if (auto* scroll = dynamic_cast<wxScrollHelperBase*>(a)) {
                int ux = 0, uy = 0;
                scroll->GetScrollPixelsPerUnit(&ux, &uy);
                const wxPoint at = scroll->CalcUnscrolledPosition(a->ScreenToClient(w->GetScreenPosition()));
                const wxSize room = a->GetClientSize(), own = w->GetSize();
                const int x = ux > 0 ? std::max(0, (at.x - std::max(0, room.x - own.x) / 2) / ux) : -1;
                const int y = uy > 0 ? std::max(0, (at.y - std::max(0, room.y - own.y) / 2) / uy) : -1;
                scroll->Scroll(x, y);
                Settle();
            }
        if (wxWindow* top = wxGetTopLevelParent(w))
            top->Raise();
        Settle();
    }

    // Whether the control lies inside the client area of every window around it; a scrolled
    // window lets its content reach past its sides in the direction it scrolls.
    std::string Clipping(wxWindow* w)
    {
        const wxRect own = w->GetScreenRect();
        bool vertical = true, horizontal = true;
        for (wxWindow* a = w->GetParent(); a; a = a->GetParent()) {
            if (auto* scroll = dynamic_cast<wxScrollHelperBase*>(a)) {
                int ux = 0, uy = 0;
                scroll->GetScrollPixelsPerUnit(&ux, &uy);
                vertical = vertical && uy == 0;
                horizontal = horizontal && ux == 0;
            }
            // A frame's status bar lies outside its client area, inside the window.
            wxRect area = a->IsTopLevel() ? a->GetScreenRect() : wxRect(a->ClientToScreen(wxPoint(0, 0)), a->GetClientSize());
            area.Inflate(1);  // a control's outermost pixel is its frame line
            const bool side = own.GetLeft() < area.GetLeft() || own.GetRight() > area.GetRight();
            const bool foot = own.GetTop() < area.GetTop() || own.GetBottom() > area.GetBottom();
            if ((horizontal && side) || (vertical && foot))
                return "at " + std::to_string(own.x) + "," + std::to_string(own.y) + " " + std::to_string(own.width) +
                       "x" + std::to_string(own.height) + " runs out of " + Name(a) + " (" + std::to_string(area.x) +
                       "," + std::to_string(area.y) + " " + std::to_string(area.width) + "x" +
                       std::to_string(area.height) + ")";
            if (a->IsTopLevel())
                break;
        }
        return "";
    }

    // A control: what a user sees and points at (every native control, and every window of ours
    // without children, which draws itself).
    static bool IsControl(wxWindow* w)
    {
        if (typeid(*w) == typeid(wxPanel))
            return false;  // a plain panel holds a row or keeps a space
        return dynamic_cast<wxControl*>(w) || dynamic_cast<ColorCurveBtn_cls*>(w) || w->GetChildren().empty();
    }

    void CheckControl(wxWindow* w, const std::string& where)
    {
        if (dynamic_cast<wxStaticLine*>(w))
            return;  // a line drawn between rows, no target
        const bool text = dynamic_cast<wxStaticText*>(w) != nullptr;
        if (text && w->GetLabel().empty())
            return;  // an empty label keeps a place in its row
        const wxSize size = w->GetSize();
        wxSize least = text ? wxSize(1, 1) : wxSize(8, 8);
        if (auto* colour = dynamic_cast<ColorCurveBtn_cls*>(w))
            least = colour->LeastSize();
        if (size.x < least.x || size.y < least.y)
            Fault(where, w,
                  "at " + std::to_string(w->GetScreenPosition().x) + "," + std::to_string(w->GetScreenPosition().y) +
                      " is " + std::to_string(size.x) + "x" + std::to_string(size.y) + ", less than a pointer can use (" +
                      std::to_string(least.x) + "x" + std::to_string(least.y) + ")");
        // A button's or check box's text squeezed to less than half its width is drawn as nothing
        // (GTK leaves the padding of its kind and gives the label what is left).
        int given = 0, needed = 0;
        if (!text && !w->GetLabel().empty() && LabelWidths(w, given, needed) && 2 * given < needed)
            Fault(where, w,
                  "gives its text " + std::to_string(given) + " pixels of the " + std::to_string(needed) + " it needs");
        if (const std::string clip = Clipping(w); !clip.empty())
            Fault(where, w, clip);
    }

    // Checks every shown control under the window, each page of its notebooks in turn (as a click
    // on its tab shows it), and notes the colour buttons met.
    void Walk(wxWindow* root, const std::string& where)
    {
        std::vector<wxBookCtrlBase*> books;
        std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
            for (wxWindow* c : w->GetChildren()) {
                if (c->IsTopLevel() || !c->IsShownOnScreen())
                    continue;
                if (IsControl(c))
                    CheckControl(c, where);
                if (auto* colour = dynamic_cast<ColorCurveBtn_cls*>(c)) {
                    if (colour->OpensOnClick() && mColourSeen.insert(colour).second)
                        mColours.push_back({colour, where});
                    continue;
                }
                if (auto* book = dynamic_cast<wxBookCtrlBase*>(c))
                    books.push_back(book);
                else
                    visit(c);
            }
        };
        visit(root);
        for (wxBookCtrlBase* book : books) {
            const int shown = book->GetSelection();
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                book->SetSelection(i);
                Settle();
                Walk(book->GetPage(i), where + " > " + std::string(book->GetPageText(i).utf8_str()));
            }
            book->SetSelection(size_t(shown));
            Settle();
        }
    }

    // Clicks every colour button met so far at its centre with the pointer: a constant colour
    // opens the colour chooser, a curve goes to the colour-curve editor, which is shown.
    void ClickColours()
    {
        for (const auto& [button, where] : mColours) {
            Reveal(button);
            if (!button->IsShownOnScreen())
                continue;
            ColorCurve_cls* curve = button->GetPCColorCurve();
            if (!curve) {
                Fault(where, button, "has no colour to show or choose");
                continue;
            }
            const bool useCurve = curve->IsUse();
            wxWindow* editor = mMain->mpCGraphEditorDialogCtrl->GetPCGUI();
            if (editor && editor->IsShown()) {
                editor->Hide();
                Settle();
            }
            msAsked = 0;
            const wxSize size = button->GetClientSize();
            pointer::ClickAt(button, wxPoint(size.x / 2, size.y / 2), Pumper());
            Settle();
            editor = mMain->mpCGraphEditorDialogCtrl->GetPCGUI();
            if (useCurve) {
                const bool shown = editor && editor->IsShown() &&
                                   ColorCurveBtn_cls::mspCColorCurveCtrlLinked &&
                                   ColorCurveBtn_cls::mspCColorCurveCtrlLinked->GetPCColorCurveLinked() == curve;
                if (!shown)
                    Fault(where, button, "clicked at its centre does not show its curve in the colour-curve editor");
            } else if (msAsked != 1) {
                Fault(where, button,
                      "clicked at its centre opened the colour chooser " + std::to_string(msAsked) + " times");
            }
            if (editor && editor->IsShown()) {
                editor->Hide();
                Settle();
            }
        }
        mClicked += mColours.size();
        mColours.clear();
    }

    // Opens the detail folds of a filter panel (every fold toggle but the panel's own, in the
    // header) with a click, as a user unfolds them.
    void OpenFolds(MultiInputPanel_cls* panel, const std::string& where)
    {
        for (bool again = true; again;) {
            again = false;
            for (wxWindow* c : panel->GetChildren()) {
                auto* fold = dynamic_cast<BitmapPanel_cls*>(c);
                if (!fold || fold == panel->GetPCwxWindow(1) || !fold->mbButtonMode || fold->GetStatus() != 1 ||
                    !fold->IsShownOnScreen())
                    continue;
                Reveal(fold);
                pointer::ClickAt(fold, wxPoint(fold->GetClientSize().x / 2, fold->GetClientSize().y / 2), Pumper());
                Settle();
                if (fold->GetStatus() == 1) {
                    Fault(where, fold, "did not open on a click at its centre");
                    continue;
                }
                again = true;  // the rows it showed may hold folds of their own
                break;
            }
        }
    }

    // The top-level windows shown now.
    static std::set<wxWindow*> ShownWindows()
    {
        std::set<wxWindow*> shown;
        for (wxWindow* top : wxTopLevelWindows)
            if (top->IsShown())
                shown.insert(top);
        return shown;
    }

    void ReportFaults()
    {
        for (const std::string& fault : mFaults)
            ADD_FAILURE() << fault;
        mFaults.clear();
        for (const RecordedBox& b : mBoxes.Boxes())
            ADD_FAILURE() << "box " << b.caption << ": " << b.message;
    }

    FrameMain_cls* mFrame = nullptr;
    std::vector<std::string> mFaults;
    std::set<std::string> mSeen;
    std::vector<std::pair<ColorCurveBtn_cls*, std::string>> mColours;
    std::set<ColorCurveBtn_cls*> mColourSeen;
    size_t mClicked = 0;
    bool (*mOldChooser)(wxWindow*, float*) = nullptr;
    static int msAsked;
    RecordingMsgBox mBoxes;
};
int GuiSerialControlWalk::msAsked = 0;
}  // namespace

// A panel of every filter type, each added through its entry of the Filter menu, its detail
// folds opened by a click: each panel's controls and the clicks on its colour buttons.
TEST_F(GuiSerialControlWalk, EveryFilterPanelWithItsFoldsOpen)
{
    StderrCapture err;
    int added = 0;
    for (wxMenu* menu : mFrame->mpCMenuFilterAdd) {
        ASSERT_NE(menu, nullptr);
        for (wxMenuItem* item : menu->GetMenuItems()) {
            const std::string name = std::string(item->GetItemLabelText().utf8_str());
            size_t before[3];
            for (int c = 0; c < 3; ++c)
                before[c] = size_t(mMain->mpCFilterCtrl[c]->GetCount());
            Post(item->GetId());
            FilterBase_cls* filter = nullptr;
            for (int c = 0; c < 3; ++c)
                if (size_t(mMain->mpCFilterCtrl[c]->GetCount()) > before[c])
                    filter = mMain->mpCFilterCtrl[c]->GetPCBase(mMain->mpCFilterCtrl[c]->GetCount() - 1);
            ASSERT_NE(filter, nullptr) << name;
            ++added;
            MultiInputPanel_cls* panel = filter->mpCGUI->mpCPanel;
            ASSERT_NE(panel, nullptr) << name;
            Reveal(panel);
            OpenFolds(panel, name);
            Walk(panel, "filter " + name);
            ClickColours();
        }
    }
    EXPECT_EQ(added, 15);
    EXPECT_GE(mClicked, 8u) << "colour buttons clicked";
    EXPECT_EQ(ToolkitComplaints(err.Text()), "");
    ReportFaults();
}

// The main window's pages, then every window of the Dialog and View menus and the POV-Ray
// configuration, each opened from its menu entry and left open as a user leaves them (a modal
// window is walked while it is open and cancelled).
TEST_F(GuiSerialControlWalk, TheMainWindowAndEveryWindowOfTheDialogAndViewMenus)
{
    {
        StderrCapture err;
        Walk(mFrame, "main window");
        ClickColours();
        EXPECT_EQ(ToolkitComplaints(err.Text()), "") << "main window";
    }
    wxMenuBar* bar = mFrame->GetMenuBar();
    std::vector<std::pair<int, std::string>> commands;
    for (const char* title : {"Dialog(&D)", "View(&V)"}) {
        const int at = bar->FindMenu(wxGetTranslation(title));
        ASSERT_NE(at, wxNOT_FOUND) << title;
        for (wxMenuItem* item : bar->GetMenu(size_t(at))->GetMenuItems())
            if (!item->IsSeparator() && !item->GetSubMenu() && !item->IsCheckable())
                commands.push_back({item->GetId(), std::string(item->GetItemLabelText().utf8_str())});
    }
    commands.push_back({MenuCommandId::PovRayConfigure, "Pov-Ray Configure"});
    int opened = 0;
    for (const auto& [id, label] : commands) {
        SCOPED_TRACE(label);
        StderrCapture one;
        const std::set<wxWindow*> before = ShownWindows();
        bool modal = false;
        // A modal window is walked inside its own loop, then cancelled.
        std::function<void(int)> walkModal = [&](int tries) {
            wxTheApp->CallAfter([&, tries] {
                for (wxWindow* w : wxTopLevelWindows)
                    if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) {
                        modal = true;
                        Settle();
                        Walk(d, label);
                        d->EndModal(wxID_CANCEL);
                        return;
                    }
                if (tries > 0)
                    walkModal(tries - 1);
            });
        };
        walkModal(20);
        wxMenu* menu = nullptr;
        if (bar->FindItem(id, &menu))
            menu->SendEvent(id);
        else
            Post(id);
        Settle();
        Settle();
        if (modal) {
            ++opened;
            EXPECT_EQ(ToolkitComplaints(one.Text()), "") << label;
            continue;
        }
        int fresh = 0;
        for (wxWindow* top : ShownWindows())
            if (!before.count(top)) {
                ++fresh;
                Walk(top, label + " (" + std::string(top->GetLabel().utf8_str()) + ")");
                ClickColours();
            }
        // The split entries change the main window's views.
        if (id >= MenuCommandId::SplitFirst && id <= MenuCommandId::SplitFirst + 4)
            Walk(mFrame->mpCTopHalfPanel, label);
        else if (fresh > 0)
            ++opened;
        EXPECT_EQ(ToolkitComplaints(one.Text()), "") << label;
    }
    EXPECT_GE(opened, 10) << "windows opened from the menus";
    ReportFaults();
}
