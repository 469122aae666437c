// The toolkit stays quiet on choices made with the real pointer (XTest) through the popups a user
// meets: the Stereogram page's "Camera Setting" list opened and "1: Off-Axis" clicked, and the
// script editor's object chooser reached from the view's popup ("Depth Range Expression", then
// "Basic Obj." > "Other Position"), cancelled with its button. No GTK critical or warning on stderr.
// Submenus of the time line's, the script editor's and the menu bar's menus open on a click.
#include <gtest/gtest.h>  // before Xlib, whose None and Bool macros clash with it
#include "APP/FrameMain.h"
#include "FILTER/FilterCtrl.h"
#include "GtkProbe.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "MainWindowHarness.h"
#include "PARAM/TimeCtrl.h"
#include "PARAM/TimeCtrlGUITics.h"
#include "PointerInput.h"
#include "PopupPointer.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/CameraPathGUI.h"
#include "StderrCapture.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "VIEW/StereoGramGUI.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "SnapshotWait.h"
#include <sstream>
#include <string>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/timer.h>

namespace {
using namespace gtkprobe;
// Closes every shown menu with the Escape key (out of a popup's own loop).
void CloseMenus()
{
    wxUIActionSimulator sim;
    for (size_t n = popup::ShownMenus().size(); n > 0; --n) {
        sim.Char(WXK_ESCAPE);
        wxMilliSleep(20);
    }
}

// A click at the centre of a window (a button of a dialog that may be modal).
void ClickCentre(wxWindow* w)
{
    const wxPoint at = w->GetScreenRect().GetPosition() + wxPoint(w->GetSize().x / 2, w->GetSize().y / 2);
    wxUIActionSimulator sim;
    sim.MouseMove(at);
    wxMilliSleep(20);
    sim.MouseClick();
}

class GuiSerialGtkCriticals : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}, "test_criticals"));
        wxInitAllImageHandlers();
        StartShownMain();
        mFrame = mMain->mpCFrameMain;
        mFrame->SetSize(1280, 1000);
        mFrame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }));
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 10; ++i) {
            Pump();
            wxMilliSleep(10);
        }
    }
    // Serves events until the condition holds, at most about two seconds.
    bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i) {
            Pump();
            wxMilliSleep(10);
        }
        return done();
    }
    FrameMain_cls* mFrame = nullptr;
};
}  // namespace

// "View and Camera Config", its Stereogram page shown, the "Camera Setting" list opened by a click
// on its arrow and "1: Off-Axis" clicked in it: the stereogram takes the setting and its rows show,
// and the toolkit logs nothing (no check box of the grown page allocated below its size).
TEST_F(GuiSerialGtkCriticals, OffAxisClickedInTheCameraSettingList)
{
    Post(MenuCommandId::CameraConfig);
    Settle();
    CameraPathGUI_cls* dialog = mMain->mpCCameraPathCtrl->mpCDialog;
    ASSERT_NE(dialog, nullptr);
    StereoGramPanel_cls* stereo = dialog->stereoPanel;
    ASSERT_NE(stereo, nullptr);
    MultiInputPanel_cls* page = stereo->GetPanel();
    auto* combo = dynamic_cast<wxComboBox*>(page->GetPCwxWindow(stereo->miCamera));
    ASSERT_NE(combo, nullptr);
    StderrCapture err;
    pointer::Reveal(combo, [this] { Pump(); });
    ASSERT_TRUE(combo->IsShownOnScreen());
    ASSERT_EQ(combo->GetSelection(), 0);
    const wxSize size = combo->GetSize();
    pointer::ClickAt(combo, wxPoint(size.x - 12, size.y / 2), [this] { Pump(); });  // the arrow
    ASSERT_TRUE(WaitFor([] { return !popup::ShownMenus().empty(); })) << "the list did not open";
    ASSERT_TRUE(popup::ClickEntryAt(1));
    EXPECT_TRUE(WaitFor([] { return popup::ShownMenus().empty(); })) << "the list did not close";
    Settle();
    EXPECT_EQ(combo->GetSelection(), 1);
    EXPECT_EQ(combo->GetValue(), "1: Off-Axis");
    const std::string text = err.Text();
    EXPECT_EQ(ToolkitComplaints(text), "");
    // Back to "0: Monogram" the same way: the rows go again, quietly.
    StderrCapture back;
    pointer::ClickAt(combo, wxPoint(size.x - 12, size.y / 2), [this] { Pump(); });
    ASSERT_TRUE(WaitFor([] { return !popup::ShownMenus().empty(); })) << "the list did not open";
    ASSERT_TRUE(popup::ClickEntryAt(0));
    EXPECT_TRUE(WaitFor([] { return popup::ShownMenus().empty(); }));
    Settle();
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_EQ(ToolkitComplaints(back.Text()), "");
}

// The view's popup opened by a right click, "Depth Range Expression" clicked, in the script editor
// the "Basic Obj." button and then "Other Position" clicked: the object chooser opens over the
// editor listing the scene's objects; its Cancel and then the editor's are clicked. The toolkit
// logs nothing, and the cancelled chooser inserts nothing.
TEST_F(GuiSerialGtkCriticals, TheScriptEditorsObjectChooserReachedByThePointer)
{
    MainGLCanvas_cls* view = mFrame->mpCTopHalfPanel->GetCanvas(0);
    ASSERT_NE(view, nullptr);
    StderrCapture err;
    // The steps run inside the popups' and the dialogs' own loops, on a timer, one per look.
    enum Step { kMenu, kEditor, kBasic, kOther, kChooser, kClose, kDone } step = kMenu;
    int quiet = 0, ticks = 0;
    bool chooserSeen = false;
    wxString listed, before, after;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (++ticks > 600 || step == kDone || quiet-- > 0)
            return;
        TextEntryDialogEX_cls* editor = nullptr;
        wxSingleChoiceDialog* chooser = nullptr;
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* e = dynamic_cast<TextEntryDialogEX_cls*>(w); e && e->IsModal())
                editor = e;
            if (auto* c = dynamic_cast<wxSingleChoiceDialog*>(w); c && c->IsModal() && c->IsShownOnScreen())
                chooser = c;
        }
        quiet = 3;  // the toolkit answers a click before the next look
        switch (step) {
        case kMenu:
            if (popup::ClickEntry("Depth Range Expression"))
                step = kEditor;
            break;
        case kEditor:
            if (editor) {
                before = editor->GetPCRichText()->GetValue();
                if (wxWindow* basic = editor->FindWindow(6638)) {  // "Basic Obj."
                    ClickCentre(basic);
                    step = kBasic;
                }
            }
            break;
        case kBasic:
            if (popup::ClickEntry("Other Position"))
                step = kOther;
            break;
        case kOther:
            if (chooser) {
                chooserSeen = true;
                // The scene's objects after the camera and the anchor path.
                for (wxWindow* c : chooser->GetChildren())
                    if (auto* list = dynamic_cast<wxListBox*>(c))
                        for (unsigned i = 0; i < list->GetCount(); ++i)
                            listed += list->GetString(i) + "\n";
                if (wxWindow* cancel = chooser->FindWindow(wxID_CANCEL)) {
                    ClickCentre(cancel);
                    step = kChooser;
                }
            }
            break;
        case kChooser:
            if (!chooser && editor) {
                after = editor->GetPCRichText()->GetValue();
                if (wxWindow* cancel = editor->FindWindow(6544)) {
                    ClickCentre(cancel);
                    step = kClose;
                }
            }
            break;
        case kClose:
            if (!editor)
                step = kDone;
            break;
        case kDone:
            break;
        }
    });
    driver.Start(50);
    const wxSize size = view->GetClientSize();
    pointer::ClickAt(view, wxPoint(size.x / 2, size.y / 2), [this] { Pump(); });  // the view gets the focus
    wxUIActionSimulator sim;
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(WaitFor([&] { return step == kDone; }) || WaitFor([&] { return step == kDone; }) ||
                WaitFor([&] { return step == kDone; }))
        << "stopped at step " << step;
    driver.Stop();
    EXPECT_TRUE(chooserSeen) << "the object chooser did not open";
    EXPECT_EQ(listed, "LightSRC0\nLightSRC1\n");
    EXPECT_EQ(after, before) << "the cancelled chooser inserted text";
    Settle();
    EXPECT_EQ(ToolkitComplaints(err.Text()), "");
}

// Submenus of two popups opened by a click on their entry, as a user clicks through them: the time
// line's ruler ("Add Marker", then on the marker "Marker Tag" > "C") and the script editor's
// "Basic Obj." button ("Camera Path" > "direction"). A click on a submenu's entry before hovering
// has opened it used to close it at once, so neither choice could be made by clicks.
TEST_F(GuiSerialGtkCriticals, SubmenusOfTheTimeLineAndTheEditorsPopupsOpenOnAClick)
{
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_NE(clock, nullptr);
    TimeCtrlGUITics_cls* ruler = clock->mpCTimeCtrlGUITics;
    ASSERT_NE(ruler, nullptr);
    StderrCapture err;
    // The steps run inside the popups' and the dialogs' own loops, on a timer, one per look. A step
    // that needs a submenu open looks for a second shown menu.
    enum Step { kAdd, kRuler, kTag, kTagEntry, kTagDone, kView, kEditor, kBasic, kCamera, kDirection, kClose, kDone };
    Step step = kAdd;
    int quiet = 0, ticks = 0;
    bool tagSubmenuOpened = false, cameraSubmenuOpened = false;
    wxString before, after;
    wxTimer driver;
    const int markerX = ruler->GetClientSize().x / 3;
    auto rightClickRuler = [ruler](int x) {
        wxUIActionSimulator sim;
        sim.MouseMove(ruler->ClientToScreen(wxPoint(x, ruler->GetClientSize().y / 2)));
        wxMilliSleep(20);
        sim.MouseClick(wxMOUSE_BTN_RIGHT);
    };
    MainGLCanvas_cls* view = mFrame->mpCTopHalfPanel->GetCanvas(0);
    ASSERT_NE(view, nullptr);
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (step == kDone || quiet-- > 0)
            return;
        TextEntryDialogEX_cls* editor = nullptr;
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* e = dynamic_cast<TextEntryDialogEX_cls*>(w); e && e->IsModal())
                editor = e;
        if (++ticks > 600) {  // stuck: out of every popup and dialog so the test can report
            CloseMenus();
            if (editor)
                editor->EndModal(wxID_CANCEL);
            step = kDone;
            return;
        }
        quiet = 3;  // the toolkit answers a click before the next look
        switch (step) {
        case kAdd:
            if (popup::ClickEntry("Add Marker"))
                step = kRuler;
            break;
        case kRuler:
            if (popup::ShownMenus().empty() && clock->mvCMarkers.size() == 1) {
                // On the new marker's pole: the marker stands on a whole frame left of the press.
                rightClickRuler(ruler->PixelOfFrame(clock->mvCMarkers[0].miFrame, clock->miTimeActiveAreaMin,
                                                    clock->miTimeActiveAreaMax) + 1);
                step = kTag;
            }
            break;
        case kTag:
            if (popup::ClickEntry("Marker Tag"))
                step = kTagEntry;
            break;
        case kTagEntry:
            // Looked at before hovering could open it (the toolkit waits longer than a look).
            if (popup::ShownMenus().size() == 2) {
                tagSubmenuOpened = true;
                if (popup::ClickEntry("C"))
                    step = kTagDone;
            } else {
                CloseMenus();  // the click closed the submenu: out of the popup's loop
                step = kDone;
            }
            break;
        case kTagDone:
            if (popup::ShownMenus().empty()) {
                const wxSize size = view->GetClientSize();
                wxUIActionSimulator sim;
                sim.MouseMove(view->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
                wxMilliSleep(20);
                sim.MouseClick(wxMOUSE_BTN_RIGHT);
                step = kView;
            }
            break;
        case kView:
            if (popup::ClickEntry("Depth Range Expression"))
                step = kEditor;
            break;
        case kEditor:
            if (editor) {
                before = editor->GetPCRichText()->GetValue();
                if (wxWindow* basic = editor->FindWindow(6638)) {  // "Basic Obj."
                    ClickCentre(basic);
                    step = kCamera;
                }
            }
            break;
        case kCamera:
            if (popup::ClickEntry("Camera Path"))
                step = kDirection;
            break;
        case kDirection:
            if (popup::ShownMenus().size() == 2) {
                cameraSubmenuOpened = true;
                if (popup::ClickEntry("direction"))
                    step = kBasic;
            } else {
                CloseMenus();
                if (editor)
                    if (wxWindow* cancel = editor->FindWindow(6544))
                        ClickCentre(cancel);
                step = kDone;
            }
            break;
        case kBasic:
            if (popup::ShownMenus().empty() && editor) {
                after = editor->GetPCRichText()->GetValue();
                if (wxWindow* cancel = editor->FindWindow(6544)) {
                    ClickCentre(cancel);
                    step = kClose;
                }
            }
            break;
        case kClose:
            if (!editor)
                step = kDone;
            break;
        case kDone:
            break;
        }
    });
    driver.Start(50);
    pointer::ClickAt(ruler, wxPoint(markerX, ruler->GetClientSize().y / 2), [this] { Pump(); });
    rightClickRuler(markerX);
    for (int round = 0; round < 6 && step != kDone; ++round)
        WaitFor([&] { return step == kDone; });
    driver.Stop();
    EXPECT_EQ(step, kDone);
    EXPECT_TRUE(tagSubmenuOpened) << "a click on \"Marker Tag\" did not open its submenu";
    ASSERT_EQ(clock->mvCMarkers.size(), 1u);
    EXPECT_EQ(clock->mvCMarkers[0].miTag, 2) << "\"C\" was not chosen by its click";
    EXPECT_TRUE(cameraSubmenuOpened) << "a click on \"Camera Path\" did not open its submenu";
    EXPECT_NE(after, before);
    EXPECT_NE(after.Find("direction"), wxNOT_FOUND) << after.ToStdString();
    Settle();
    EXPECT_EQ(ToolkitComplaints(err.Text()), "");
}

// The menu bar's Filter menu, then "Object" and "Grid" clicked
// with the pointer: the click on "Object" opens its submenu (the menu bar shows the submenus
// again each time it opens a menu), and "Grid" adds a Grid filter to the Object filters.
TEST_F(GuiSerialGtkCriticals, TheFilterMenusSubmenuOpensOnAClickAndAddsTheFilter)
{
    StderrCapture err;
    const int before = mMain->mpCFilterCtrl[1]->GetCount();
    const wxSize size = mFrame->mpCTopHalfPanel->GetCanvas(0)->GetClientSize();
    pointer::ClickAt(mFrame->mpCTopHalfPanel->GetCanvas(0), wxPoint(size.x / 2, size.y / 2), [this] { Pump(); });
    // The Filter entry of the menu bar, found through the toolkit, clicked.
    using popup::Entry;
    using popup::GdkRect_s;
    using popup::GList_s;
    auto children = popup::Gtk<GList_s* (*)(void*)>("gtk_container_get_children");
    auto itemLabel = popup::Gtk<const char* (*)(void*)>("gtk_menu_item_get_label");
    auto widgetWindow = popup::Gtk<void* (*)(void*)>("gtk_widget_get_window");
    auto origin = popup::Gtk<int (*)(void*, int*, int*)>("gdk_window_get_origin");
    auto allocation = popup::Gtk<void (*)(void*, GdkRect_s*)>("gtk_widget_get_allocation");
    ASSERT_TRUE(children && itemLabel && widgetWindow && origin && allocation);
    Entry filterEntry;
    GList_s* items = children(mFrame->GetMenuBar()->m_widget);
    for (GList_s* i = items; i; i = i->next)
        if (const char* text = itemLabel(i->data); text && std::string(text).rfind("Filter", 0) == 0) {
            GdkRect_s r{};
            allocation(i->data, &r);
            int ox = 0, oy = 0;
            origin(widgetWindow(i->data), &ox, &oy);
            filterEntry = {text, ox + r.x + r.width / 2, oy + r.y + r.height / 2};
        }
    popup::Gtk<void (*)(GList_s*)>("g_list_free")(items);
    ASSERT_FALSE(filterEntry.label.empty()) << "no Filter entry in the menu bar";
    popup::Click(filterEntry);
    ASSERT_TRUE(WaitFor([] { return popup::ShownMenus().size() == 1; })) << "the Filter menu did not open";
    ASSERT_TRUE(popup::ClickEntry("Object"));
    const bool opened = WaitFor([] { return popup::ShownMenus().size() == 2; });
    EXPECT_TRUE(opened) << "a click on \"Object\" did not open its submenu";
    if (opened) {
        EXPECT_TRUE(popup::ClickEntry("Grid"));
    }
    if (!WaitFor([] { return popup::ShownMenus().empty(); }))
        CloseMenus();
    Settle();
    EXPECT_EQ(mMain->mpCFilterCtrl[1]->GetCount(), before + 1) << "no filter added by the click on \"Grid\"";
    EXPECT_EQ(ToolkitComplaints(err.Text()), "");
}
