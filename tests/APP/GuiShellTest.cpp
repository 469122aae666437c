// The main window inside the test process (under Xvfb): title, status fields, menus labelled
// from the shortcut table, requests served in posting order, and a project that survives a
// restart byte for byte. Each test runs in a temp data folder.
#include "WxTestSupport.h"
#include "APP/FrameMain.h"
#include "PARAM/PlayCtrlGUI.h"
#include "APP/Main.h"
#include "APP/MyApp.h"
#include "APP/ClassProvider.h"
#include "DRAW/Grid.h"
#include "APP/AboutBox.h"
#include "APP/Preference.h"
#include "APP/PreferenceGUI.h"
#include "APP/Shortcut.h"
#include "BASE/UndoManager.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/NumberCtrl.h"
#include "APP/UpdateStatusBar.h"
#include "BASE/UseGZ.h"
#include "LUA/LuaBase.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "ScriptEditorAnswer.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MyArtProvider.h"
#include "VIEW/GLInfo.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "APPEARANCE/DrawOption.h"
#include "APP/TopHalfPanel.h"
#include <wx/uiaction.h>
#include <wx/stattext.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/image.h>
#include <filesystem>
#include <wx/button.h>
#include "BASE/MenuCommandSink.h"
#include "LUA/LuaTable.h"
#include "SCENE/TexPropertyCtrl.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "LUA/LuaTableGUI.h"
#include "DRAW/Sphere.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "RecordingMsgBox.h"
#include "MainWindowHarness.h"
#include <algorithm>
#include <thread>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include "APP/MenuCommandId.h"
#include "PanelInput.h"
#include "PaintWait.h"
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/combobox.h>
#include <wx/checkbox.h>
#include <wx/mimetype.h>
#include <filesystem>
#include <fstream>
#include <zlib.h>
#include <sys/stat.h>

namespace {
// Records the menu events that reach the main window, in the order they are handled.
class MenuRecorder : public wxEventFilter {
public:
    std::vector<int> ids;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetEventObject() == nullptr)
            ids.push_back(event.GetId());
        return Event_Skip;
    }
};

wxKeyEvent KeyDown(wxWindow* w, int code, int modifiers = 0) { return KeyDownEvent(w, code, modifiers); }

class GuiShell : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override { ASSERT_TRUE(Begin({})); }
    void TearDown() override { End(); }
    void Start() { StartMain(); }
    void Stop() { StopMain(); }
    wxString MenuLabel(int id)
    {
        wxMenuItem* item = mMain->mpCFrameMain->GetMenuBar()->FindItem(id);
        return item ? item->GetItemLabel() : wxString("(missing)");
    }

    // The Preference window, opened by its menu command.
    PreferenceGUI_cls* OpenPreferences()
    {
        wxCommandEvent open(wxEVT_MENU, 6074);
        mMain->mpCFrameMain->ProcessWindowEvent(open);
        Pump();
        return dynamic_cast<PreferenceGUI_cls*>(GCClassProvider.GetPCPreference()->GetPDialog());
    }

    RecordingMsgBox mBoxes;
};
}  // namespace

// The program started as it starts itself, in a folder that lacks some or all of its run-time
// folders: one box over the main window names the folder it looked in and the folders missing;
// with all of them there, no box.
TEST(GuiShellStart, StartedAwayFromItsRunTimeFoldersItSaysSoInOneBox)
{
    const struct {
        std::vector<MainWindowHarness::RunTimeFolder> folders;
        bool keepResource;
        const char* missing;  // nullptr: no box
    } rows[] = {
        {{}, false, "GL/, ICONS/, Texture/, Resource/"},
        {{{"GL", false}, {"ICONS", false}}, true, "Texture/."},
        {{{"GL", false}, {"ICONS", false}, {"Texture", false}}, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.missing ? row.missing : "none");
        RecordingMsgBox boxes;
        MainWindowHarness session;
        if (!row.keepResource)
            std::filesystem::remove_all(session.mDir.File("Resource"));
        ASSERT_TRUE(session.Begin(row.folders));
        Main_cls* main = session.StartAsTheProgram();
        ASSERT_NE(main, nullptr);
        session.Pump();
        const auto shown = boxes.Boxes();
        if (!row.missing) {
            EXPECT_TRUE(shown.empty()) << shown.front().message;
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_FALSE(shown[0].question);
            EXPECT_TRUE(shown[0].hadParent) << "the box belongs over the main window";
            EXPECT_EQ(shown[0].caption, kRunTimeFoldersCaption);
            EXPECT_TRUE(shown[0].message.Contains("\n" + wxString::FromUTF8(session.mDir.Path()) + "\n"))
                << shown[0].message;
            EXPECT_TRUE(shown[0].message.Contains(wxString("There it lacks ") + row.missing)) << shown[0].message;
            EXPECT_TRUE(shown[0].message.Contains("scripts/run.sh")) << shown[0].message;
        }
        session.End();
    }
}

TEST_F(GuiShell, WindowTitleStatusFieldsAndMenus)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "Pelistra 3 ver 1.04");
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 5);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_EQ(bar->GetMenuCount(), 8u);
    EXPECT_EQ(bar->GetMenuLabel(3), "Pov-Ray(&P)");
    EXPECT_EQ(MenuLabel(6001), "Save Project\tCtrl-S");
    EXPECT_EQ(MenuLabel(6002), "Save Project As\tShift-Ctrl-S");
    EXPECT_EQ(MenuLabel(6074), "Preference\tAlt-Ctrl-P");
    for (int id : {6127, 6128, 6129, 6130, 6070, 6017, 6065, 6069, 6071, 6066, 6067, 6068, 6072, 6073, 6074, 6075})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    EXPECT_EQ(MenuLabel(6014), "empty...");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Every command of the menu bar acts: each entry is enabled and the main window handles it. The
// recent list's "empty..." line is no command, and "Special (for Debug)" is an entry that does
// nothing by design.
TEST_F(GuiShell, EveryMenuEntryHasAHandler)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    wxMenuBar* bar = frame->GetMenuBar();
    std::vector<wxString> idle;
    int walked = 0;
    std::function<void(wxMenu*)> walk = [&](wxMenu* menu) {
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator())
                continue;
            if (item->IsSubMenu()) {
                walk(item->GetSubMenu());
                continue;
            }
            const int id = item->GetId();
            if (id == MenuCommandId::RecentEmpty || id == MenuCommandId::SpecialDebug)
                continue;
            ++walked;
            if (!item->IsEnabled() || !frame->IsCommandHandled(id))
                idle.push_back(wxString::Format("%d %s", id, item->GetItemLabelText()));
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        walk(bar->GetMenu(i));
    EXPECT_GT(walked, 40);
    wxString list;
    for (const wxString& s : idle)
        list += s + "\n";
    EXPECT_TRUE(idle.empty()) << list;
}

TEST_F(GuiShell, RegistryHoldsTheSharedShapesWhileTheWindowLives)
{
    Start();
    ASSERT_NE(mMain->mpCFrameMain, nullptr);
    EXPECT_NE(GCClassProvider.GetGPCSphere(), nullptr);
    // The lists are made by the first view's GL set-up, not before: the shown window may have
    // painted already.
    EXPECT_EQ(GCClassProvider.GetGPCSphere()->IsInitialized(), MainGLCanvas_cls::msbSharedGLInitialized);
    EXPECT_NE(GCClassProvider.GetGPCVBOCube(), nullptr);
    EXPECT_NE(GCClassProvider.GetGPCVBOCylinder(), nullptr);
    EXPECT_NE(GCClassProvider.GetGPCVBOCone(), nullptr);
    EXPECT_NE(GCClassProvider.GetGPCVBOSphere(), nullptr);
    EXPECT_NE(GCClassProvider.GetGPCVBOCircle(), nullptr);
    EXPECT_NE(GCClassProvider.GetGPCVBOPlane(), nullptr);
    EXPECT_NE(GCClassProvider.GetGPCVBOTorus(), nullptr);
    EXPECT_EQ(Grid_cls::mspCircle, GCClassProvider.GetGPCVBOCircle());  // grids draw the shared circle
    Stop();
    EXPECT_EQ(GCClassProvider.GetGPCSphere(), nullptr);
    EXPECT_EQ(Grid_cls::mspCircle, nullptr);
    EXPECT_EQ(GCClassProvider.GetGPCVBOTorus(), nullptr);
}

TEST_F(GuiShell, AboutWindowsShowTheirTexts)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    wxArrayString lines = wxSplit(frame->GetStrAbout().BeforeLast('\n'), '\n');
    ASSERT_EQ(lines.size(), 9u) << frame->GetStrAbout();
    EXPECT_EQ(lines[0], "Pelistra 3 ver 1.04");
    EXPECT_TRUE(lines[1].StartsWith("Powered by wxWidgets 3.2"));
    EXPECT_TRUE(lines[3].StartsWith("free memory ") && lines[3].EndsWith(" MB"));
    EXPECT_TRUE(lines[4].StartsWith("CoreNumber: "));
    EXPECT_TRUE(lines[5].StartsWith("InitializeTimeA:"));
    EXPECT_EQ(lines[7], wxString::Format("InitializeTimeC:%d", mMain->mInitializeTimeC));
    EXPECT_EQ(lines[8], wxString("zlib Version:") + zlibVersion());

    // Each window is modal; it is closed from inside its own loop and reports what it showed.
    struct Shown {
        wxString title, text;
        bool link;
    };
    std::vector<Shown> shown;
    auto closeBox = [&shown] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* box = dynamic_cast<AboutBox_cls*>(w); box && box->IsModal()) {
                wxString text;
                for (wxWindow* c : box->GetChildren())
                    if (auto* label = dynamic_cast<wxStaticText*>(c))
                        text = label->GetLabel();
                shown.push_back({box->GetTitle(), text, box->mpCHyperLink->IsShown()});
                box->EndModal(wxID_OK);
            }
    };
    for (int id : {5014, 6082}) {
        wxTheApp->CallAfter(closeBox);
        wxCommandEvent e(wxEVT_MENU, id);
        frame->ProcessWindowEvent(e);
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "About Pelistra3");
    EXPECT_TRUE(shown[0].link);
    EXPECT_TRUE(shown[0].text.StartsWith("Pelistra 3 ver 1.04"));
    EXPECT_EQ(shown[1].title, "About Network");
    EXPECT_FALSE(shown[1].link);
    // The network text lists the addresses the kernel reports, read without running a tool.
    ASSERT_NE(mMain->mpCMacAddress, nullptr);
    for (const wxString& a : mMain->mpCMacAddress->mvstrAddress) {
        EXPECT_TRUE(shown[1].text.Contains(a + " : "));
        EXPECT_EQ(a.length(), 17u);
        EXPECT_FALSE(a.Contains(":"));
    }
    EXPECT_FALSE(GbGLLockModalDialog);
}

// About Open GL shows the long extension list in a scrolled text, so that the box and its OK
// button fit the screen; in each About box OK is the default button and holds the focus, so that
// Return presses OK and never follows the web link.
TEST_F(GuiShell, AboutBoxesFitTheScreenAndReturnPressesOK)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    Pump();
    struct Seen {
        int height = 0;
        bool okInside = false;
        bool okDefault = false;
        bool okFocused = false;
        wxString text;
    };
    std::vector<Seen> seen;
    auto inspect = [&seen] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* box = dynamic_cast<AboutBox_cls*>(w);
            if (!box || !box->IsModal())
                continue;
            Seen s;
            s.height = box->GetSize().y;
            wxWindow* ok = box->FindWindow(wxID_OK);
            s.okInside = ok && wxRect(box->GetClientSize()).Contains(ok->GetRect());
            s.okDefault = ok && box->GetDefaultItem() == ok;
            s.okFocused = ok && wxWindow::FindFocus() == ok;
            for (wxWindow* c : box->GetChildren()) {
                if (auto* field = dynamic_cast<wxTextCtrl*>(c))
                    s.text = field->GetValue();
                else if (auto* label = dynamic_cast<wxStaticText*>(c))
                    s.text = label->GetLabel();
            }
            seen.push_back(s);
            box->EndModal(wxID_OK);
            return;
        }
    };
    for (int id : {6081, 5014}) {
        wxTheApp->CallAfter(inspect);
        wxCommandEvent e(wxEVT_MENU, id);
        frame->ProcessWindowEvent(e);
    }
    ASSERT_EQ(seen.size(), 2u);
    const int screen = wxGetDisplaySize().y;
    for (const Seen& s : seen) {
        EXPECT_LE(s.height, screen);
        EXPECT_TRUE(s.okInside);
        EXPECT_TRUE(s.okDefault);
        EXPECT_TRUE(s.okFocused) << "Return would not go to OK";
    }
    wxString glText;
    ASSERT_NE(frame->mpCGLInfo, nullptr);
    frame->mpCGLInfo->GetAllGLInfo(glText);
    EXPECT_EQ(seen[0].text, glText) << "the whole extension list is there to scroll";
}

TEST_F(GuiShell, HelpStartsOneViewerAtATime)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    auto help = [frame] {
        wxCommandEvent e(wxEVT_MENU, 6078);
        frame->ProcessWindowEvent(e);
    };
    // No help file: a message, nothing started.
    help();
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("Resource/HELP/Pelistra3.chm"));
    EXPECT_EQ(frame->mpCHelpLauncher, nullptr);

    // A viewer that notes each start and stays open for a moment.
    std::filesystem::create_directories(mDir.File("Resource/HELP"));
    mDir.Write("Resource/HELP/Pelistra3.chm", "help");
    const std::string stub = mDir.File("viewer.sh"), log = mDir.File("viewer.log");
    {
        std::ofstream f(stub);
        f << "#!/bin/sh\necho \"$1\" >> '" << log << "'\nsleep 0.5\n";
    }
    chmod(stub.c_str(), 0755);
    wxFileTypeInfo info("application/x-pelistra-help");
    info.SetOpenCommand(wxString(stub) + " %s");
    info.SetDescription("help");
    info.AddExtension("chm");
    std::unique_ptr<wxFileType>(wxTheMimeTypesManager->Associate(info));  // in memory only
    help();
    ASSERT_NE(frame->mpCHelpLauncher, nullptr);
    help();  // still running: nothing
    for (int i = 0; i < 300 && frame->mpCHelpLauncher; ++i) {
        wxMilliSleep(10);
        Pump();
    }
    EXPECT_EQ(frame->mpCHelpLauncher, nullptr);
    help();  // ended: a new one
    EXPECT_NE(frame->mpCHelpLauncher, nullptr);
    for (int i = 0; i < 300 && frame->mpCHelpLauncher; ++i) {
        wxMilliSleep(10);
        Pump();
    }
    std::ifstream in(log);
    std::string line;
    int starts = 0;
    while (std::getline(in, line)) {
        ++starts;
        EXPECT_EQ(line, "Resource/HELP/Pelistra3.chm");
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(mBoxes.Boxes().size(), 1u);
}

TEST_F(GuiShell, PreferencesDialogEditsValuesTheProgramKeeps)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    Preference_cls* pref = GCClassProvider.GetPCPreference();
    ASSERT_NE(pref, nullptr);
    wxCommandEvent open(wxEVT_MENU, 6074);
    frame->ProcessWindowEvent(open);
    Pump();
    auto* gui = dynamic_cast<PreferenceGUI_cls*>(pref->GetPDialog());
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->IsShown());
    EXPECT_EQ(gui->GetTitle(), "Preference");
    ASSERT_EQ(gui->mpCNotebook->GetPageCount(), 5u);
    EXPECT_EQ(gui->mpCNotebook->GetPageText(2), "OpenGL");
    EXPECT_EQ(gui->mpCNotebook->GetPageText(4), "Shortcut");

    // "Thread (Data I/O)": typed and committed with Enter, one undo entry; out of range is pulled back.
    auto* threads = static_cast<AtoiTextCtrl_cls*>(gui->mpCPanelPerformance->GetPCwxWindow(3));
    const int before = pref->mCIOThread.mValue;
    const auto undoBefore = GCUndoList.muPosition;
    auto type = [&](wxWindow* w, const wxString& text) {
        panelinput::TypeAndEnter(static_cast<wxTextCtrl*>(w), text, [this] { Pump(); });
    };
    type(threads, "3");
    EXPECT_EQ(pref->mCIOThread.mValue, 3);
    EXPECT_EQ(GCUndoList.muPosition, undoBefore + 1);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(pref->mCIOThread.mValue, before);
    type(gui->mpCPanelRendering->GetPCwxWindow(7), "-5");  // "Element Max"
    EXPECT_EQ(pref->mCVertexArrayMax.mValue, 1);
    type(threads, "3");

    // The mouse template and the middle-button emulation tint.
    auto choose = [&](MultiInputPanel_cls* panel, int index, int selection) {
        panelinput::Choose(panel, index, unsigned(selection), [this] { Pump(); });
    };
    Preference_cls reference;
    reference.SetToDefaultMouse(1);
    choose(gui->mpCPanelMouse, 0, 1);
    EXPECT_EQ(pref->mCGyration.mValue, reference.mCGyration.mValue);
    EXPECT_EQ(pref->mCZoom.mValue, reference.mCZoom.mValue);
    choose(gui->mpCPanelMouse, 36, 1);  // "Left BTN + Ctrl"
    EXPECT_EQ(pref->mCMButtonEmulate.mValue, 1u);
    const wxColour tint(216, 191, 191);
    EXPECT_EQ(gui->mpCPanelMouse->GetPCwxWindow(4)->GetBackgroundColour(), tint);
    EXPECT_EQ(gui->mpCPanelMouse->GetPCwxWindow(34)->GetBackgroundColour(), tint);
    EXPECT_NE(gui->mpCPanelMouse->GetPCwxWindow(5)->GetBackgroundColour(), tint);
    choose(gui->mpCPanelMouse, 36, 3);
    EXPECT_NE(gui->mpCPanelMouse->GetPCwxWindow(4)->GetBackgroundColour(), tint);

    // The shortcut list: one row per binding; a cancelled editor changes nothing.
    Shortcut_cls* sc = frame->mpCShortcut;
    ASSERT_EQ(gui->mpCShortcutList->GetItemCount(), static_cast<int>(sc->mvItems.size()));
    const int save = sc->GetIndexFromBase("Save Project");
    EXPECT_EQ(gui->mpCShortcutList->GetItemText(save, 1), "ctrl");
    EXPECT_EQ(gui->mpCShortcutList->GetItemText(save, 3), "S");
    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal())
                d->EndModal(wxID_CANCEL);
    });
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, gui->mpCShortcutList->GetId());
    activate.m_itemIndex = save;
    activate.SetEventObject(gui->mpCShortcutList);
    gui->mpCShortcutList->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(sc->GetStrShortcut(save), "Ctrl-S");

    // The configuration written at quit holds the value, but a start reads back only the views'
    // two requests from it: the reader slots are the default again (a project carries them).
    Stop();
    EXPECT_NE(mDir.Read("Pelistra3Configure.txt").find("PREF_IO_THREAD=3\n"), std::string::npos);
    Start();
    EXPECT_EQ(GCClassProvider.GetPCPreference()->mCIOThread.mValue, 1);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiShell, PostedRequestsAreServedInPostingOrder)
{
    Start();
    MenuRecorder recorder;
    wxEvtHandler::AddFilter(&recorder);
    PostMenuCommand(6057, 0, 0, "first");
    PostMenuCommand(6080);
    PostMenuCommand(6057, 0, 0, "second");
    PostMenuCommand(6022);  // no entry: ignored
    PostMenuCommand(6057, 0, 0, "third");
    Pump();
    wxEvtHandler::RemoveFilter(&recorder);
    std::vector<int> served;
    for (int id : recorder.ids)
        if (id == 6057 || id == 6080 || id == 6022)
            served.push_back(id);
    EXPECT_EQ(served, (std::vector<int>{6057, 6080, 6057, 6022, 6057}));
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3], "first");
    EXPECT_EQ(log[log.size() - 2], "second");
    EXPECT_EQ(log[log.size() - 1], "third");
}

TEST_F(GuiShell, NumberFieldsEvaluateWithTheCalculator)
{
    Start();
    auto* field = new AtofTextCtrl_cls(mMain->mpCFrameMain->mpCBtmHalfPanel, wxID_ANY, 0.0f);
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Lua arithmetic: ^ is a power and % a modulo, which a plain number reader would not know.
    const Case cases[] = {{"360/7", "51.4286"}, {"2^10-24", "1000"}, {"-7%3+0.5", "2.5"}};
    for (const Case& c : cases) {
        field->ChangeValue(c.typed);
        field->UpdateValueFromText(false);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), c.shown) << c.typed;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
    // A broken expression shows 0 and is reported once by the calculator, in the log window
    // (request 6057), never in a box.
    size_t before = mMain->mpCFrameMain->GetLogLines().size();
    field->ChangeValue("1+");
    field->UpdateValueFromText(false);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "0");
    Pump();
    const wxArrayString& log = mMain->mpCFrameMain->GetLogLines();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_TRUE(log.Last().EndsWith("MiniCalc::DoString::")) << log.Last();
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiShell, KeyInAnInputPanelReachesTheShortcutTable)
{
    Start();
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    ASSERT_EQ(GCClassProvider.GetPCTimeCtrl(), time);
    auto* panel = new MultiInputPanel_cls(mMain->mpCFrameMain->mpCBtmHalfPanel);
    MenuRecorder recorder;
    wxEvtHandler::AddFilter(&recorder);
    // RIGHT twice: next frame; B: working area starts here; Ctrl+B: the Periodic Boundary menu
    // command, so the modifier mask travels with the key.
    for (wxKeyEvent key : {KeyDown(panel, WXK_RIGHT), KeyDown(panel, WXK_RIGHT), KeyDown(panel, 'B'),
                           KeyDown(panel, 'B', wxMOD_CONTROL)})
        panel->GetEventHandler()->ProcessEvent(key);
    Pump();
    wxEvtHandler::RemoveFilter(&recorder);
    EXPECT_EQ(time->miFrame, 2);
    EXPECT_EQ(time->miTimeWorkAreaMin, 2);
    EXPECT_EQ(GShortcutKeycode, 'B');
    EXPECT_EQ(GShortcutModifier, 2);
    // Alt+Ctrl+T: the Time Remap switch follows its check item, on and off again.
    for (bool expected : {true, false}) {
        wxKeyEvent key = KeyDown(panel, 'T', wxMOD_CONTROL | wxMOD_ALT);
        panel->GetEventHandler()->ProcessEvent(key);
        Pump();
        EXPECT_EQ(time->mbTimeUseTimeRemap, expected);
        EXPECT_EQ(mMain->mpCFrameMain->GetMenuBar()->IsChecked(6026), expected);
    }
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), 6050), 4);
    EXPECT_EQ(std::count(recorder.ids.begin(), recorder.ids.end(), 6072), 1);
    // Each key was one undoable clock command.
    mMain->Undo();
    mMain->Undo();
    EXPECT_EQ(time->miFrame, 1);
    EXPECT_EQ(time->miTimeWorkAreaMin, 0);
}

TEST_F(GuiShell, ClockRequestsAreServedByTheMainWindow)
{
    Start();
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    MenuRecorder recorder;
    wxEvtHandler::AddFilter(&recorder);
    GDrawingStage = 0;
    GDrawingPercentage = 40;
    time->mbTimeUseMotionBlur = true;
    // As while a paint runs: between paints the idle pass empties the drawing field.
    GbGLLockDrawing = true;
    time->SetFrameCommand(7, -1);
    Pump();
    GbGLLockDrawing = false;
    wxEvtHandler::RemoveFilter(&recorder);
    for (int id : {6032, 6034, 6035})
        EXPECT_NE(std::find(recorder.ids.begin(), recorder.ids.end(), id), recorder.ids.end()) << id;
    EXPECT_EQ(mMain->mpCFrameMain->GetStatusBar()->GetStatusText(2),
              "Drawing 40%" + time->mCMotionBlur.GetStrBlur());
    GDrawingPercentage = 100;
    time->mbTimeUseMotionBlur = false;

    // A stop queued for the idle loop ends playback.
    time->StartPlayCommand(1);
    EXPECT_TRUE(time->mbPlaying);
    GbQueueStopPlaying = true;
    Pump();
    EXPECT_FALSE(time->mbPlaying);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(GuiShell, ProjectAndConfigurationSurviveARestart)
{
    Start();
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time, nullptr);
    time->miTimeMaxFrame = 300;
    time->miTimeWorkAreaMax = 280;
    time->mbTimeUseTimeRemap = true;
    time->AddMarkerNative(0, 42);
    wxString project = wxString::FromUTF8(mDir.File("scene.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(project));
    std::string saved = mDir.Read("scene.rkv");
    size_t clock = saved.find("-BeginConfItemTimeLine");
    ASSERT_NE(clock, std::string::npos);
    EXPECT_LT(clock, saved.find("---TimeRemap"));
    EXPECT_LT(saved.find("---TimeRemap"), saved.find("-BeginConfItemDrawOption"));
    EXPECT_NE(saved.find("TimeMaxFrame=300"), std::string::npos);
    EXPECT_EQ(mMain->mpCFrameMain->GetTitle(), "Pelistra3 - " + project);
    Stop();  // quitting writes the configuration and recent files

    std::string config = mDir.Read("Pelistra3Configure.txt");
    ASSERT_NE(config.find("-ShortcutBegin"), std::string::npos);
    // Rebind Save Project to F2 in the configuration file.
    size_t at = config.find("Save Project\n0 1 0 83\n");
    ASSERT_NE(at, std::string::npos);
    config.replace(at, 22, "Save Project\n0 0 0 341\n");
    mDir.Write("Pelistra3Configure.txt", config);

    Start();
    EXPECT_EQ(MenuLabel(6001), "Save Project\tF2");
    EXPECT_EQ(mMain->mastrRecent[0], project);
    EXPECT_EQ(MenuLabel(6004), "scene.rkv\tAlt-Shift-Ctrl-P");
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 100);  // the configuration holds no clock
    mMain->mpCFrameMain->OpenProject(project);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 300);
    ASSERT_EQ(mMain->mpCTimeCtrl->mvCMarkers.size(), 1u);
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProject());
    EXPECT_EQ(mDir.Read("scene.rkv"), saved);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A file that cannot be opened as a project changes nothing: not the scene, its path, title or
// recent list. A failed Save As keeps path, title and recent list too. A configuration that
// cannot be written at quit is reported.
TEST_F(GuiShell, FailedOpenAndSaveChangeNothingAndAFailedQuitSaveIsReported)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    time->miTimeMaxFrame = 300;
    wxString project = wxString::FromUTF8(mDir.File("scene.rkv"));
    ASSERT_TRUE(frame->SaveProjectAs(project));
    time->miTimeMaxFrame = 250;  // an unsaved change that a failed open must keep
    const wxString title = frame->GetTitle();
    const wxString text = mMain->BuildProjectText(true);
    mDir.Write("notes.txt", "just some text\nno settings here\n");
    const std::string failing[] = {"notes.txt", "missing.rkv"};
    for (const std::string& name : failing) {
        SCOPED_TRACE(name);
        mBoxes.Clear();
        frame->OpenProject(wxString::FromUTF8(mDir.File(name)));
        Pump();
        ASSERT_EQ(mBoxes.Boxes().size(), 1u);
        EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains(wxString::FromUTF8(name)));
        EXPECT_EQ(frame->GetProjectPath(), project);
        EXPECT_EQ(frame->GetTitle(), title);
        EXPECT_EQ(mMain->mastrRecent[0], project);
        EXPECT_EQ(time->miTimeMaxFrame, 250);
        EXPECT_EQ(mMain->BuildProjectText(true), text);
    }

    mBoxes.Clear();
    EXPECT_FALSE(frame->SaveProjectAs(wxString::FromUTF8(mDir.File("no/such/folder/x.rkv"))));
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(frame->GetProjectPath(), project);
    EXPECT_EQ(frame->GetTitle(), title);
    EXPECT_EQ(mMain->mastrRecent[0], project);
    EXPECT_TRUE(mMain->mastrRecent[1].empty());

    // The configuration's name is taken by a folder: quitting cannot write it and says so.
    ASSERT_EQ(mkdir(mDir.File("Pelistra3Configure.txt").c_str(), 0755), 0);
    mBoxes.Clear();
    Stop();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("configuration could not be written")) << boxes[0].message;
    rmdir(mDir.File("Pelistra3Configure.txt").c_str());
}

TEST_F(GuiShell, TablesForLuaDialogFromItsMenuCommand)
{
    Start();
    PostMenuCommand(6077);
    Pump();
    LuaTable_cls* tables = mMain->mpCLuaTable;
    ASSERT_NE(tables, nullptr);
    LuaTableGUI_cls* dialog = tables->GetPDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Tables for Lua");
    const wxColour red(255, 128, 128), white(255, 255, 255);

    // A file that does not exist: red, "Edit" off, "Clear" on.
    dialog->ChooseFile(2, wxString::FromUTF8(mDir.File("later.txt")));
    EXPECT_EQ(dialog->GetFileField(2)->GetBackgroundColour(), red);
    EXPECT_FALSE(dialog->GetEditButton(2)->IsEnabled());
    EXPECT_TRUE(dialog->GetClearButton(2)->IsEnabled());
    // Once it exists, the next value change turns the row white; the redraw request re-reads it.
    mDir.Write("later.txt", "1 5\n");
    dialog->HookFuncHS(0, nullptr);
    EXPECT_EQ(dialog->GetFileField(2)->GetBackgroundColour(), white);
    EXPECT_TRUE(dialog->GetEditButton(2)->IsEnabled());
    PostMenuCommand(6032);
    Pump();
    EXPECT_EQ(tables->GetTable(2), (std::vector<float>{0, 5}));

    // Editing saves the text without trailing white space and re-reads every table.
    wxString text;
    ASSERT_TRUE(dialog->LoadEditText(2, text));
    EXPECT_EQ(text, "1 5\n");
    ASSERT_TRUE(dialog->SaveEditedText(2, "7\n8\n  \n"));
    EXPECT_EQ(mDir.Read("later.txt"), "7\n8");
    EXPECT_EQ(tables->GetTable(2), (std::vector<float>{7, 8}));

    // Opening a project shows its names in the dialog at once.
    mDir.Write("tables.rkv", "-BeginConfItemLuaTables\nLuaTable5=" + mDir.File("later.txt") + "\n-EndConfItem\n");
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("tables.rkv")));
    Pump();
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog->GetFileField(5))->GetValue(), wxString::FromUTF8(mDir.File("later.txt")));
    EXPECT_TRUE(dialog->GetEditButton(5)->IsEnabled());
    EXPECT_EQ(tables->GetTable(5), (std::vector<float>{7, 8}));

    // "Clear": the field reads None, both buttons off.
    dialog->ClearRow(2);
    EXPECT_EQ(tables->GetFileName(2), "None");
    EXPECT_EQ(static_cast<wxTextCtrl*>(dialog->GetFileField(2))->GetValue(), "None");
    EXPECT_FALSE(dialog->GetEditButton(2)->IsEnabled());
    EXPECT_FALSE(dialog->GetClearButton(2)->IsEnabled());
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// A click on a button as the toolkit sends it: the click travels from the button to its panel.
void ClickButton(wxWindow* button)
{
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
}
}  // namespace

// The tables dialog's ".." asks the program's shared file chooser; "Edit" opens the script
// editor on the table file as its target, and OK writes the edited text there and re-reads
// the tables.
TEST_F(GuiShell, TablesDialogChoosesWithTheSharedChooserAndEditsInTheScriptEditor)
{
    Start();
    PostMenuCommand(6077);
    Pump();
    LuaTable_cls* tables = mMain->mpCLuaTable;
    LuaTableGUI_cls* dialog = tables->GetPDialog();
    ASSERT_NE(dialog, nullptr);
    mDir.Write("numbers.txt", "1 5\n");
    const wxString path = wxString::FromUTF8(mDir.File("numbers.txt"));
    wxString message, wildcard;
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX& fd) {
        message = fd.GetMessage();
        wildcard = fd.GetWildcard();
        return path;
    };
    ClickButton(dialog->GetChooseButton(3));
    wxFileDialogEX::msAnswerHook = nullptr;
    EXPECT_EQ(message, "Select a table file");
    EXPECT_EQ(wildcard, "Text file (*.txt)|*.txt|all|*");
    EXPECT_EQ(tables->GetFileName(3), path);
    EXPECT_TRUE(dialog->GetEditButton(3)->IsEnabled());

    struct Seen {
        bool shown = false;
        wxString title, target;
        int highlight = -1, buttons = -1;
        bool openSave = false;
        wxString text;
    } seen;
    AnswerNextScriptEditor(
        [&seen](TextEntryDialogEX_cls& d) {
            seen.shown = true;
            seen.title = d.GetTitle();
            seen.target = d.GetTargetFilePath();
            seen.highlight = d.GetHighlightMode();
            seen.buttons = d.GetButtonSet();
            seen.openSave = d.FindWindow(6628) && d.FindWindow(6629);
            seen.text = d.GetValue();
        },
        true, "7\n8\n  \n");
    ClickButton(dialog->GetEditButton(3));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Text File Editor - " + path);
    EXPECT_EQ(seen.target, path);
    EXPECT_EQ(seen.highlight, 0);
    EXPECT_EQ(seen.buttons, 0);
    EXPECT_TRUE(seen.openSave);
    EXPECT_TRUE(seen.text.StartsWith("1 5")) << seen.text;
    EXPECT_EQ(mDir.Read("numbers.txt"), "7\n8");
    EXPECT_EQ(tables->GetTable(3), (std::vector<float>{7, 8}));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The progress reporter's abort check in the real window: a left press on the play-control
// row's abort button sets the abort flag and stops playback; a press elsewhere does nothing. A
// stop request (6083) from another source during playback stops it; the clock's own report does not.
TEST_F(GuiShell, AbortClickAndStopRequestsReachPlayback)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    ASSERT_NE(time->mpCPlayCtrlGUI, nullptr);
    wxWindow* abort = time->mpCPlayCtrlGUI->mpCAbort;
    ASSERT_NE(abort, nullptr);
    for (int i = 0; i < 20 && !abort->IsShownOnScreen(); ++i)
        Pump();
    ASSERT_TRUE(abort->IsShownOnScreen());
    const wxRect r = abort->GetScreenRect();

    UpdateStatusBar_cls::ClearAbort();
    time->StartPlayCommand(1);
    ASSERT_TRUE(time->mbPlaying);
    frame->CheckAbortionAt(true, wxPoint(r.GetRight() + 50, r.GetBottom() + 50));
    frame->CheckAbortionAt(false, r.GetPosition() + wxPoint(5, 5));
    EXPECT_FALSE(GbForceAbort);
    EXPECT_TRUE(time->mbPlaying);
    frame->CheckAbortionAt(true, r.GetPosition() + wxPoint(5, 5));
    EXPECT_TRUE(GbForceAbort);
    EXPECT_FALSE(time->mbPlaying);
    EXPECT_TRUE(UpdateStatusBar_cls::CheckAbortion());  // the drawing loops stop
    UpdateStatusBar_cls::ClearAbort();
    Pump();

    time->StartPlayCommand(1);
    Pump();  // a play step has run
    ASSERT_TRUE(time->mbPlaying);
    PostMenuCommand(6083, 1);  // the clock's own report after a stop: playback goes on
    Pump();
    EXPECT_TRUE(time->mbPlaying);
    PostMenuCommand(6083);  // a stop from elsewhere (an output run, a shortcut)
    Pump();
    EXPECT_FALSE(time->mbPlaying);
}

// With the main object running, a box asked for by a worker thread never opens on the worker:
// it waits for the GUI thread, which shows it between events. A Lua error from a worker goes to
// the log window.
TEST_F(GuiShell, WorkerMessagesReachTheGuiThread)
{
    Start();
    std::thread worker([] {
        MsgBox(nullptr, std::string("Warning"), std::string("from a reader"));
        PostMenuCommand(6057, 0, 0, "a log line from a reader");
    });
    worker.join();
    EXPECT_TRUE(mBoxes.Boxes().empty());
    Pump();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, "from a reader");
    EXPECT_EQ(mMain->mpCFrameMain->GetLogLines().Last(), "a log line from a reader");
}

// The start-up steps run through the main object: the program's icons answer the art ids, the
// font list is read, the shared choosers exist with the main window as parent, the zlib version
// is recorded and the time-variable help text is there. The main window's Open Project command
// goes through the shared file chooser (closed here from inside its modal run).
TEST_F(GuiShell, StartUpStepsAndTheSharedFileChooser)
{
    LuaTimeVariables_cls::msstrVariables.clear();
    UseGZ_cls::msVersionMajor = 0;
    // The icon sheets are run-time data found relative to the working folder, as the program's.
    std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/ICONS", mDir.File("ICONS"),
                          std::filesystem::copy_options::recursive);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    EXPECT_TRUE(wxArtProvider::GetBitmap(wxART_PLAY, wxART_TOOLBAR, wxSize(16, 16)).IsOk());
    EXPECT_FALSE(FontProvider_cls::msVCFontFile.empty());
    ASSERT_NE(GpCFileDialog, nullptr);
    ASSERT_NE(GpCClrDialog, nullptr);
    EXPECT_EQ(GpCFileDialog->GetPDialog()->GetParent(), frame);
    // The tool windows the owners below the application build at start float on the main window.
    ASSERT_NE(mMain->mpCLuaTable->GetPDialog(), nullptr);
    EXPECT_EQ(mMain->mpCLuaTable->GetPDialog()->GetParent(), frame);
    ASSERT_NE(mMain->mpCGraphEditorDialogCtrl->GetPCGUI(), nullptr);
    EXPECT_EQ(static_cast<wxWindow*>(mMain->mpCGraphEditorDialogCtrl->GetPCGUI())->GetParent(), frame);
    ASSERT_NE(mMain->mpCTexPropertyCtrl->mpCDialog, nullptr);
    EXPECT_EQ(mMain->mpCTexPropertyCtrl->mpCDialog->GetParent(), frame);
    EXPECT_EQ(UseGZ_cls::msVersionMajor, 1);
    EXPECT_TRUE(LuaTimeVariables_cls::msstrVariables.Contains("nt = normalized time\n"));

    bool sawChooser = false;
    wxTimer closer;
    closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* d = GpCFileDialog ? GpCFileDialog->GetPDialog() : nullptr;
        if (d && d->IsModal()) {
            sawChooser = true;
            d->EndModal(wxID_CANCEL);
        }
    });
    closer.Start(50);
    wxCommandEvent open(wxEVT_MENU, 6000);
    frame->GetEventHandler()->ProcessEvent(open);
    closer.Stop();
    EXPECT_TRUE(sawChooser);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A lack of memory inside a command handler does not end the program: the application reports
// it and the window goes on serving requests.
TEST_F(GuiShell, OutOfMemoryInAHandlerIsReportedAndTheProgramGoesOn)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    constexpr int kThrowing = wxID_HIGHEST + 77;
    frame->Bind(wxEVT_MENU, [](wxCommandEvent&) { throw std::bad_alloc(); }, kThrowing);
    // The toolkit hands its events (menu clicks, keys) to handlers through its safe dispatch.
    wxCommandEvent click(wxEVT_MENU, kThrowing);
    EXPECT_FALSE(frame->GetEventHandler()->SafelyProcessEvent(click));
    PostMenuCommand(6057, 0, 0, "still serving");
    Pump();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Not enough memory")) << boxes[0].message;
    EXPECT_EQ(frame->GetLogLines().Last(), "still serving");
}

namespace {
// The compression the gzip header of a file states (its XFL byte): 2 for level 9, 4 for level 1.
int GzipHeaderFlags(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[10] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (!in || header[0] != 0x1f || header[1] != 0x8b)
        return -1;
    return header[8];
}
}  // namespace

// A value committed in the Preference window reaches what uses it at once: the ".gz Quality"
// choice sets the level of the next gzip save, without a restart or a project read.
TEST_F(GuiShell, PreferenceCommitsApplyAtOnce)
{
    Start();
    Preference_cls* pref = GCClassProvider.GetPCPreference();
    PreferenceGUI_cls* gui = OpenPreferences();
    ASSERT_NE(gui, nullptr);
    auto choose = [&](MultiInputPanel_cls* panel, int index, int selection) {
        panelinput::Choose(panel, index, unsigned(selection), [this] { Pump(); });
    };
    const struct {
        int selection;  // ".gz Quality": 0 "Low", 1 "High"
        int headerFlags;
    } cases[] = {{1, 4}, {0, 2}, {1, 4}};
    int n = 0;
    for (const auto& c : cases) {
        choose(gui->mpCPanelPerformance, 4, c.selection);
        ASSERT_EQ(pref->mCGzQuality.mValue, static_cast<unsigned>(c.selection));
        const std::string path = mDir.File("quality" + std::to_string(n++) + ".rkv.gz");
        ASSERT_TRUE(mMain->SaveProjectFile(wxString::FromUTF8(path), true));
        EXPECT_EQ(GzipHeaderFlags(path), c.headerFlags) << "\".gz Quality\" " << c.selection;
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Reading a configuration file replaces the key bindings: the Preference window's shortcut list
// and the menu labels show the bindings read.
TEST_F(GuiShell, ReadBindingsReachTheShortcutListAndTheMenus)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    PreferenceGUI_cls* gui = OpenPreferences();
    ASSERT_NE(gui, nullptr);
    Shortcut_cls* sc = frame->mpCShortcut;
    const int save = sc->GetIndexFromBase("Save Project");
    ASSERT_EQ(gui->mpCShortcutList->GetItemText(save, 3), "S");
    // A configuration whose "Save Project" is Ctrl+P.
    sc->mvItems[save].mKeyCode = 'P';
    std::filesystem::create_directories(mDir.File("other"));
    const wxString config = wxString::FromUTF8(mDir.File("other/Pelistra3Configure.txt"));
    ASSERT_TRUE(mMain->SaveProjectFile(config, false));
    sc->mvItems[save].mKeyCode = 'S';
    frame->UpdateMenu();
    frame->OpenProject(config);
    Pump();
    EXPECT_EQ(sc->GetStrShortcut(save), "Ctrl-P");
    EXPECT_EQ(gui->mpCShortcutList->GetItemText(save, 3), "P");
    EXPECT_TRUE(MenuLabel(6001).EndsWith("\tCtrl-P")) << MenuLabel(6001);
}

// Every entry of the menu bar as the toolkit shows it: its place, label (with the key), help
// text, kind, picture, and the enabled and check states of the wx entry and of its GTK widget.
static std::vector<std::string> MenuBarStates(wxMenuBar* bar)
{
    using Getter = int (*)(GtkWidget*);
    using Label = const char* (*)(GtkWidget*);
    static const auto sensitive = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "gtk_widget_get_sensitive"));
    static const auto active = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "gtk_check_menu_item_get_active"));
    static const auto label = reinterpret_cast<Label>(dlsym(RTLD_DEFAULT, "gtk_menu_item_get_label"));
    std::vector<std::string> states;
    std::function<void(wxMenu*, const wxString&)> walk = [&](wxMenu* menu, const wxString& where) {
        int place = 0;
        for (wxMenuItem* item : menu->GetMenuItems()) {
            const wxString at = wxString::Format("%s/%d", where, place++);
            if (item->IsSeparator()) {
                states.push_back((at + " separator").ToStdString());
                continue;
            }
            GtkWidget* widget = item->GetMenuItem();
            // (A submenu's entry has an id of its own at each build.)
            const int id = item->IsSubMenu() ? 0 : item->GetId();
            states.push_back(wxString::Format("%s id %d '%s' help '%s' kind %d bitmap %d enabled %d/%d checked %d/%d gtk '%s'", at,
                                              id, item->GetItemLabel(), item->GetHelp(), int(item->GetKind()),
                                              int(item->GetBitmap().IsOk()), int(item->IsEnabled()),
                                              widget ? sensitive(widget) : -1, int(item->IsCheckable() && item->IsChecked()),
                                              widget && item->IsCheckable() ? active(widget) : -1,
                                              widget && label(widget) ? wxString::FromUTF8(label(widget)) : wxString("-"))
                                 .ToStdString());
            if (item->IsSubMenu())
                walk(item->GetSubMenu(), at);
        }
    };
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        states.push_back(wxString::Format("menu %d '%s' enabled %d", int(i), bar->GetMenuLabel(i),
                                          int(bar->IsEnabledTop(i))).ToStdString());
        walk(bar->GetMenu(i), wxString::Format("%d", int(i)));
    }
    return states;
}

// An open leaves the menu bar as a bar built anew would be, whether it builds one or keeps the
// one it has (the shortcut table gives the same texts): every entry enabled again (the POV-Ray
// entries a render disabled, any other), every check mark taken off but "Time Remap", which
// follows the project, the recent list rebuilt. Opened by the recent list's menu command.
TEST_F(GuiShell, AnOpenLeavesTheMenuBarAsANewBarWouldBe)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    wxMenuBar* bar = frame->GetMenuBar();
    mMain->mpCTimeCtrl->mbTimeUseTimeRemap = true;
    const wxString path = wxString::FromUTF8(mDir.File("remap.rkv"));
    ASSERT_TRUE(mMain->SaveProjectFile(path, true));
    ASSERT_EQ(mMain->mastrRecent[0], path);
    // What a session leaves on the bar before the open.
    const auto useTheBar = [&] {
        frame->EnableMenuItemPov(false, false, false, true);
        bar->Enable(MenuCommandId::SaveProjectAs, false);
        bar->Enable(MenuCommandId::Undo, false);
        bar->Check(MenuCommandId::TimeRemap, false);
        mMain->mpCTimeCtrl->mbTimeUseTimeRemap = false;
    };
    const std::vector<std::string> unopened = MenuBarStates(bar);
    useTheBar();
    ASSERT_NE(MenuBarStates(bar), unopened);
    // The texts the bar was built from forgotten: this open builds it anew, as it always did.
    // (A mark on the old bar's first menu tells a kept bar from a new one: a new menu may take
    // the old one's address.)
    int mark = 0;
    frame->mstrMenuBuiltFrom.clear();
    bar->GetMenu(0)->SetClientData(&mark);
    Post(MenuCommandId::RecentFirst);
    ASSERT_TRUE(mMain->mpCTimeCtrl->mbTimeUseTimeRemap);
    ASSERT_NE(bar->GetMenu(0)->GetClientData(), &mark) << "the open did not build the bar anew";
    const std::vector<std::string> built = MenuBarStates(bar);
    EXPECT_TRUE(bar->IsChecked(MenuCommandId::TimeRemap));
    for (int id : {MenuCommandId::PovExportSnapshot, MenuCommandId::PovExportAnimation, MenuCommandId::PovRenderSnapshot,
                   MenuCommandId::SaveProjectAs, MenuCommandId::Undo})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
    // The same open again: the bar is kept, and every entry comes out as the new bar's.
    useTheBar();
    bar->GetMenu(0)->SetClientData(&mark);
    Post(MenuCommandId::RecentFirst);
    ASSERT_EQ(bar->GetMenu(0)->GetClientData(), &mark) << "the open built the bar anew";
    bar->GetMenu(0)->SetClientData(nullptr);
    EXPECT_EQ(MenuBarStates(bar), built);
    // (A project whose shortcut table gives other texts builds the bar anew:
    // ReadBindingsReachTheShortcutListAndTheMenus.)
}

// The choice boxes of the Preference pages are wide enough for their longest entry.
TEST_F(GuiShell, PreferenceChoiceBoxesShowTheirWholeTexts)
{
    Start();
    PreferenceGUI_cls* gui = OpenPreferences();
    ASSERT_NE(gui, nullptr);
    int checked = 0;
    for (MultiInputPanel_cls* panel :
         {gui->mpCPanelMouse, gui->mpCPanelPerformance, gui->mpCPanelOpenGL, gui->mpCPanelRendering}) {
        for (wxWindow* child : panel->GetChildren()) {
            auto* combo = dynamic_cast<wxComboBox*>(child);
            if (!combo)
                continue;
            int longest = 0;
            for (unsigned i = 0; i < combo->GetCount(); ++i)
                longest = std::max(longest, combo->GetTextExtent(combo->GetString(i)).x);
            // The text, and the drop-down button beside it.
            EXPECT_GE(combo->GetSize().x, longest + 30) << combo->GetString(0);
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);
}

// Starting an image sequence (6087) refuses a size beyond the OpenGL texture limit in a message
// box, then asks its four questions; answering yes links view 0 to the camera, hides its items,
// plays every frame and draws every particle.
TEST_F(GuiShell, ImageSequenceStartAsksItsQuestionsAndShowsTheSizeRefusal)
{
    // The frames are written as the program writes them (a missing writer is a failure shown).
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    MainGLCanvas_cls* view = frame->mpCTopHalfPanel->GetCanvas(0);
    // The first paint (GL set-up, shaders) waited for, however long a busy machine takes.
    ASSERT_TRUE(WaitForPaints(view, 0, [this] { Pump(); })) << "the view did not paint";
    ASSERT_NE(frame->mpCGLInfo, nullptr);
    const int maxTexture = frame->mpCGLInfo->mMaxTextureSize;
    ASSERT_GT(maxTexture, 0);
    Post(6020);  // Save Image Sequence: its window
    ImgSequence_cls* seq = GCClassProvider.GetPCImgSequence();
    ASSERT_NE(seq, nullptr);
    std::filesystem::create_directory(mDir.File("out"));
    seq->mCFileSequence.Set(wxString::FromUTF8(mDir.File("out/seq%04d.png")), 0, 1);
    seq->miOutputWidth = maxTexture + 1;
    seq->miOutputHeight = 48;
    ASSERT_TRUE(seq->RenderSnap());
    Pump();
    EXPECT_FALSE(seq->mbRunning);
    std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].question);
    EXPECT_EQ(boxes[0].message, "Size over flow. Open GL Texture size limit is reached,");
    EXPECT_EQ(boxes[0].caption, "Save Image Sequence");
    mBoxes.Clear();

    TimeCtrl_cls* time = mMain->mpCTimeCtrl;
    time->SetAnimStepNative(3);
    mMain->mpCDrawOption->mCDownSizing.mValue = 2;
    view->mCShowItems.mValue = true;
    ASSERT_LT(view->GetDisplayMode(), 8);
    for (int i = 0; i < 4; ++i)
        mBoxes.QueueAnswer(true);
    seq->miOutputWidth = 64;
    ASSERT_TRUE(seq->RenderSnap());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seq->mbRunning && std::chrono::steady_clock::now() < until)
        Pump();
    GCImgIO.WaitAll();
    EXPECT_FALSE(seq->mbRunning);
    boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    const wxString expected[4] = {"Panel 0 is not linked to camera", "Items are shown. Hide them ?",
                                  "Playing mode is Skipping: 3\nChange Skipping to 1 ?",
                                  "Partiecles are downsized.\nShow full particles?"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(boxes[i].question);
        EXPECT_EQ(boxes[i].message, expected[i]);
        EXPECT_EQ(boxes[i].caption, "Save Image Sequence");
    }
    EXPECT_EQ(view->GetDisplayMode(), 8);
    EXPECT_FALSE(view->mCShowItems.mValue);
    EXPECT_EQ(time->GetAnimStep(), 1);
    EXPECT_EQ(mMain->mpCDrawOption->mCDownSizing.mValue, 1);
}
