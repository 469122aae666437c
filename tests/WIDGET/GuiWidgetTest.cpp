// Real windows under Xvfb: tool-window close keys and reuse, key forwarding, number fields with
// arithmetic, Tab/Enter commits, one undo entry per slider drag, the generic panel's write-back and
// hook order, and a screenshot of an input dialog with every item type and of the icon sheets.
#include "WxTestSupport.h"
#include <gtest/gtest.h>
#include "BASE/UndoManager.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/DualSlider.h"
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/NumberCtrl.h"
#include "WIDGET/FileDialogEX.h"
#include "GtkDialogDriver.h"
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/stattext.h>

namespace {
void StartWx()
{
    ASSERT_TRUE(StartWxOnce("test_widget")) << "needs an X display";
    static bool art = (wxArtProvider::Push(new MyArtProvider), true);
    (void)art;
}

// Runs the event loop for a while (posted events, paints, timers).
void Pump(int ms = 50) { PumpFor(ms); }

wxKeyEvent KeyDown(wxWindow* w, int code, int modifiers = 0) { return KeyDownEvent(w, code, modifiers); }

class ToolOwner : public DialogControl_cls {
public:
    void InitGUI(FrameMain_cls*) override
    {
        dialog = new wxDialogEXKey(nullptr, wxID_ANY, "Tool");
        button = new wxButtonEX(dialog, wxID_ANY, "Press");
        SetPDialog(dialog);
    }
    void UpdateItems(bool) override { ++updates; }
    wxDialogEXKey* dialog = nullptr;
    wxButtonEX* button = nullptr;
    int updates = 0;
};

class GuiWidget : public ::testing::Test {
protected:
    void SetUp() override { StartWx(); }
};
}  // namespace

TEST_F(GuiWidget, EscAndCtrlWCloseToolWindowWhichIsReused)
{
    ToolOwner owner;
    owner.InitGUI(nullptr);
    owner.OpenWindow(nullptr);
    Pump(150);
    ASSERT_TRUE(owner.IsGUIShownOnScreen());
    EXPECT_EQ(owner.updates, 1);
    owner.OpenWindow(nullptr);  // already shown: only raised
    EXPECT_EQ(owner.updates, 1);

    wxKeyEvent esc = KeyDown(owner.button, WXK_ESCAPE);  // Esc on a forwarding control
    owner.button->GetEventHandler()->ProcessEvent(esc);
    Pump(150);
    EXPECT_FALSE(owner.IsGUIShownOnScreen());
    wxDialog* first = owner.GetPDialog();

    owner.OpenWindow(nullptr);
    Pump(150);
    EXPECT_TRUE(owner.IsGUIShownOnScreen());
    EXPECT_EQ(owner.GetPDialog(), first);  // same window, refreshed again
    EXPECT_EQ(owner.updates, 2);

    wxKeyEvent ctrlShiftW = KeyDown(owner.dialog, 'W', wxMOD_CONTROL | wxMOD_SHIFT);
    owner.dialog->GetEventHandler()->ProcessEvent(ctrlShiftW);
    Pump(100);
    EXPECT_TRUE(owner.IsGUIShownOnScreen());
    wxKeyEvent ctrlW = KeyDown(owner.dialog, 'W', wxMOD_CONTROL);
    owner.dialog->GetEventHandler()->ProcessEvent(ctrlW);
    Pump(150);
    EXPECT_FALSE(owner.IsGUIShownOnScreen());

    owner.OpenWindow(nullptr);
    Pump(150);
    owner.dialog->SetCloseButtonID(-3);  // Ctrl+W off, Esc still closes
    wxKeyEvent ctrlW2 = KeyDown(owner.dialog, 'W', wxMOD_CONTROL);
    owner.dialog->GetEventHandler()->ProcessEvent(ctrlW2);
    Pump(100);
    EXPECT_TRUE(owner.IsGUIShownOnScreen());
    owner.dialog->Destroy();
    Pump(20);
}

namespace {
class KeyCatcher : public wxFrame {
public:
    KeyCatcher() : wxFrame(nullptr, wxID_ANY, "keys")
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { ids.push_back(e.GetId()), codes.push_back(e.GetKeyCode()); });
    }
    std::vector<int> ids, codes;
};
class PanelCatcher : public wxPanel {
public:
    explicit PanelCatcher(wxWindow* p) : wxPanel(p, wxID_ANY)
    {
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { ids.push_back(e.GetId()); });
    }
    std::vector<int> ids;
};
}  // namespace

TEST_F(GuiWidget, KeysForwardToParentOrTopLevelWindow)
{
    auto* frame = new KeyCatcher;
    auto* outer = new PanelCatcher(frame);
    auto* inner = new PanelCatcher(outer);
    auto* button = new wxButtonEX(inner, wxID_ANY, "b");
    auto* slider = new wxSliderEX(inner, wxID_ANY, 5, 0, 10);
    frame->Show();
    Pump(100);

    wxKeyEvent k1 = KeyDown(button, 'A');
    button->GetEventHandler()->ProcessEvent(k1);  // target 1: the parent
    button->SetKeyEventSkipTarget(0);
    wxKeyEvent k2 = KeyDown(button, 'B');
    button->GetEventHandler()->ProcessEvent(k2);  // target 0: the top-level window
    button->SetKeyEventSkipTarget(2);
    wxKeyEvent k3 = KeyDown(button, 'C');
    button->GetEventHandler()->ProcessEvent(k3);  // dropped
    wxKeyEvent k4 = KeyDown(slider, WXK_RIGHT);
    slider->GetEventHandler()->ProcessEvent(k4);
    Pump(100);

    EXPECT_EQ(inner->ids, (std::vector<int>{inner->GetId(), inner->GetId()}));  // 'A' and the slider's arrow
    EXPECT_EQ(frame->ids, (std::vector<int>{frame->GetId()}));
    EXPECT_EQ(frame->codes, (std::vector<int>{'B'}));
    EXPECT_EQ(slider->GetValue(), 5);  // the arrow did not move the slider
    frame->Destroy();
    Pump(20);
}

namespace {
// Stands in for the expression calculator: a/b, a*b, a+b and a-b.
bool Divide(const wxString& text, double& value, wxString&)
{
    double a = 0, b = 0;
    char op = 0;
    value = 0;
    if (sscanf(text.mb_str(), "%lf %c %lf", &a, &op, &b) == 3)
        value = op == '/' ? a / b : op == '*' ? a * b : op == '+' ? a + b : a - b;
    return true;
}

struct Owner : HookItem_cls {
    std::vector<std::string> log;
    void HookFuncAssign(int, void* p) override { log.push_back("8:" + std::to_string(*(int*)p)); }
    void HookFunc02(int item, void*) override { log.push_back("2"); }
    void HookFunc04(int, void*) override { log.push_back("4"); }
    void HookFunc05(int, void*) override { log.push_back("5"); }
    void HookFunc01(int, void*) override { log.push_back("0"); }
    void HookFunc03(int, void*) override { log.push_back("6"); }
};

void RegisterAll(MultiInputPanel_cls* p, Owner* o)
{
    p->SetHook(o, &HookItem_cls::HookFuncAssign, 8, -1);
    p->SetHook(o, &HookItem_cls::HookFunc02, 2, -1);
    p->SetHook(o, &HookItem_cls::HookFunc04, 4, -1);
    p->SetHook(o, &HookItem_cls::HookFunc05, 5, -1);
    p->SetHook(o, &HookItem_cls::HookFunc01, 0, -1);
    p->SetHook(o, &HookItem_cls::HookFunc03, 6, -1);
}

void PressChar(wxWindow* w, int code, int modifiers = 0)
{
    wxKeyEvent e(wxEVT_CHAR);
    e.m_keyCode = code;
    e.m_shiftDown = modifiers & wxMOD_SHIFT;
    e.SetId(w->GetId());
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}
}  // namespace

TEST_F(GuiWidget, NumberFieldEvaluatesArithmeticAndCommitsOnEnterAndTab)
{
    SetNumberFieldEvaluator(Divide);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "fields");
    auto* panel = new MultiInputPanel_cls(frame);
    float f = 1.0f;
    double d = 0.1;
    int i = 3;
    Owner owner;
    panel->CombinePointer(ITEM_FLOAT, &f, "float");
    panel->CombinePointer(ITEM_DOUBLE, &d, "double");
    panel->CombinePointer(ITEM_INT, &i, "int");
    panel->MakeGeometry();
    RegisterAll(panel, &owner);
    frame->Show();
    Pump(100);
    auto* ff = static_cast<AtofTextCtrl_cls*>(panel->GetPCwxWindow(0));
    auto* df = static_cast<AtofTextCtrl_cls*>(panel->GetPCwxWindow(1));
    auto* inf = static_cast<AtoiTextCtrl_cls*>(panel->GetPCwxWindow(2));
    EXPECT_EQ(df->wxTextCtrl::GetValue(), "0.1");  // double precision shown exactly

    const auto undoBefore = GCUndoList.muPosition;
    ff->ChangeValue("360/7");
    PressChar(ff, WXK_RETURN);
    Pump(100);
    EXPECT_EQ(ff->wxTextCtrl::GetValue(), "51.4286");
    EXPECT_FLOAT_EQ(f, 51.4286f);
    EXPECT_EQ(GCUndoList.muPosition, undoBefore + 1);
    // The forwarded Enter and the field's own Enter: two write-backs, one change.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"8:0", "2", "2"}));

    owner.log.clear();
    PressChar(df, WXK_TAB);  // tabbing through a double field changes nothing
    Pump(100);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(GCUndoList.muPosition, undoBefore + 1);

    inf->ChangeValue("10/4");
    PressChar(inf, WXK_TAB);  // Tab commits
    Pump(100);
    EXPECT_EQ(inf->wxTextCtrl::GetValue(), "2");
    EXPECT_EQ(i, 2);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(i, 3);
    frame->Destroy();
    Pump(20);
    SetNumberFieldEvaluator(nullptr);
}

TEST_F(GuiWidget, SliderDragIsOneUndoEntry)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "slider");
    auto* panel = new MultiInputPanel_cls(frame);
    float v = 0.5f;
    panel->SetInputAndSlider(ITEM_FLOAT, &v, "value", 50, -1);
    panel->SetRange(-5, 0, 300, 100);
    panel->MakeGeometry();
    frame->Show();
    Pump(100);
    auto* slider = static_cast<SliderFloat_cls*>(panel->GetPCwxWindow(2));
    EXPECT_EQ(slider->wxSlider::GetValue(), 50);
    const auto before = GCUndoList.muPosition;
    for (int pos : {60, 80, 120}) {
        slider->SetValue(pos);
        wxScrollEvent e(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), pos);
        e.SetEventObject(slider);
        slider->GetEventHandler()->ProcessEvent(e);
        Pump(20);
    }
    wxScrollEvent rel(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), 120);
    rel.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(rel);
    Pump(100);
    EXPECT_FLOAT_EQ(v, 1.2f);
    EXPECT_EQ(static_cast<AtofTextCtrl_cls*>(panel->GetPCwxWindow(1))->wxTextCtrl::GetValue(), "1.2");
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
    GCUndoList.UndoCurrent();  // one step takes the whole drag back
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_EQ(GCUndoList.muPosition, before);
    frame->Destroy();
    Pump(20);
}

namespace {
// Saves the X root window as PNG (the screen as a user would see it).
bool SaveScreen(const wxString& path, wxRect area)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    Screen* screen = DefaultScreenOfDisplay(d);
    area.Intersect(wxRect(0, 0, WidthOfScreen(screen), HeightOfScreen(screen)));
    // picture-wait: a picture for looking at only (no verdict is drawn from its pixels).
    XImage* img = XGetImage(d, DefaultRootWindow(d), area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
    if (!img) {
        XCloseDisplay(d);
        return false;
    }
    wxImage out(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        for (int x = 0; x < area.width; ++x) {
            unsigned long p = XGetPixel(img, x, y);
            out.SetRGB(x, y, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
        }
    XDestroyImage(img);
    XCloseDisplay(d);
    return out.SaveFile(path, wxBITMAP_TYPE_PNG);
}
}  // namespace

TEST_F(GuiWidget, PanelOfEveryItemTypeWritesBackWithHooksInOrder)
{
    int i1 = 4, i2 = 7, i3 = 30;
    float f4 = 0.25f, f5 = 0.5f;
    double d6 = 0.1, d7 = 1.5, dual[2] = {0.2, 0.7};
    bool b8 = false;
    unsigned u9 = 9, u10 = 7, u11 = 2, u14 = 1;
    wxString s12 = "text";
    long long l17 = 5000000000LL;
    wxString labels[3] = {"red", "green", "blue"};
    std::vector<wxIcon> icons;
    for (const char* id : {wxART_PLAY, wxART_CAMERA, wxART_LIGHT, wxART_TABLE})
        icons.push_back(wxArtProvider::GetIcon(id, wxART_OTHER, wxSize(16, 16)));

    MultiInputDialog_cls dlg(nullptr, wxID_ANY, "Every item type", wxPoint(20, 20));
    MultiInputPanel_cls* p = dlg.mpCPanel;
    p->miLabelWidth = 90;
    p->miControlWidth = -1;
    p->CombinePointer(ITEM_INT, &i1, "int");
    p->CombinePointer(ITEM_INT_SPIN, &i2, "int spin");
    p->CombinePointer(ITEM_INT_SLIDER, &i3, "int slider");
    p->SetRange(-1, 0, 100, 1);
    p->CombinePointer(ITEM_FLOAT, &f4, "float");
    p->CombinePointer(ITEM_FLOAT_SLIDER, &f5, "float slider");
    p->SetRange(-1, 0, 100, 100);
    p->CombinePointer(ITEM_DOUBLE, &d6, "double");
    p->CombinePointer(ITEM_DOUBLE_SLIDER, &d7, "double slider");
    p->SetRange(-1, 0, 300, 100);
    p->CombinePointer(ITEM_UINT_SHOW, &u9, "uint shown");
    const int list = p->CombinePointerList(&u10, 3, labels, "list");
    p->CombinePointer(ITEM_UINT_SPIN, &u11, "uint spin");
    p->CombinePointer(ITEM_STRING, &s12, "string");
    p->CombinePointer(ITEM_DUAL_SLIDER, dual, "dual slider");
    p->SetRange(-1, 0, 100, 100);
    const int icon = p->CombinePointer(ITEM_ICON, &u14, "icon");
    p->GetLastItem()->mpvCIcons = &icons;
    p->SetRange(-1, 0, 4, 1);
    p->CombinePointer(ITEM_STATIC_TEXT, nullptr, "a static text item");
    p->CombinePointer(ITEM_INT64_SHOW, &l17, "int64 shown");
    p->CombinePointerSizer(2, "row");
    const int check = p->CombinePointer(ITEM_BOOL, &b8, "check");
    p->CombinePointerButton(4711, "Button");
    EXPECT_EQ(u10, 2u);  // the list index was clamped to the labels
    dlg.MakeGeometry();
    Owner owner;
    RegisterAll(p, &owner);
    dlg.Show();
    Pump(400);

    EXPECT_EQ(static_cast<AtoiTextCtrl_cls*>(p->GetPCwxWindow(14))->wxTextCtrl::GetValue(), "5000000000");
    EXPECT_EQ(static_cast<SliderFloat_cls*>(p->GetPCwxWindow(4))->wxSlider::GetValue(), 50);

    auto* box = static_cast<wxCheckBoxEX*>(p->GetPCwxWindow(check));
    box->SetValue(true);
    wxCommandEvent click(wxEVT_COMMAND_CHECKBOX_CLICKED, box->GetId());
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(b8);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"8:" + std::to_string(check), "2", "4"}));

    owner.log.clear();
    auto* combo = static_cast<AtoiComboCtrl_cls*>(p->GetPCwxWindow(list));
    combo->SetSelection(0);
    wxCommandEvent pick(wxEVT_COMMAND_COMBOBOX_SELECTED, combo->GetId());
    pick.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(pick);
    EXPECT_EQ(u10, 0u);
    EXPECT_EQ(owner.log, (std::vector<std::string>{"8:" + std::to_string(list), "2", "5", "0"}));

    owner.log.clear();
    auto* strip = static_cast<IconSelector_cls*>(p->GetPCwxWindow(icon));
    strip->SetValueInt(3);
    wxCommandEvent sel(wxEVT_COMMAND_COMBOBOX_SELECTED, strip->GetId());
    p->GetEventHandler()->ProcessEvent(sel);
    EXPECT_EQ(u14, 3u);

    wxCommandEvent button(wxEVT_COMMAND_BUTTON_CLICKED, 4711);
    p->GetEventHandler()->ProcessEvent(button);
    EXPECT_EQ(owner.log.back(), "6");

    // Typed values of every editable kind are written back by OK.
    static_cast<AtoiTextCtrl_cls*>(p->GetPCwxWindow(0))->ChangeValue("12");
    static_cast<AtofTextCtrl_cls*>(p->GetPCwxWindow(3))->ChangeValue("0.75");
    static_cast<AtoSTextCtrl_cls*>(p->GetPCwxWindow(10))->ChangeValue("typed");
    static_cast<DualSlider_cls*>(p->GetPCwxWindow(11))->SetValueDouble(0.3, 0.9);
    Pump(300);
    const char* shot = getenv("P3_WIDGET_SCREENSHOT");
    if (shot) {
        EXPECT_TRUE(SaveScreen(shot, wxRect(dlg.GetScreenPosition(), dlg.GetSize()).Inflate(4)));
    }
    wxCommandEvent ok(wxEVT_COMMAND_BUTTON_CLICKED, wxID_OK);
    ok.SetEventObject(dlg.mpCOK);
    dlg.mpCOK->GetEventHandler()->ProcessEvent(ok);
    EXPECT_EQ(i1, 12);
    EXPECT_FLOAT_EQ(f4, 0.75f);
    EXPECT_EQ(s12, "typed");
    EXPECT_DOUBLE_EQ(dual[0], 0.3);
    EXPECT_DOUBLE_EQ(dual[1], 0.9);
    EXPECT_EQ(d6, 0.1);
    dlg.Hide();
    Pump(20);
}

// The shared chooser is made by the toolkit as what each use asks for: GTK fixes open or save and
// the overwrite question when the chooser is made, so a save style set between uses must give a
// save chooser that asks, and the next open use an open chooser again.
TEST_F(GuiWidget, SharedChooserIsASaveChooserWithTheQuestionWhenAskedFor)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    frame->Show();
    auto chooserOwner = std::make_unique<wxFileDialogEX>(frame);  // gone before its parent
    wxFileDialogEX& chooser = *chooserOwner;
    auto confirms = gtkdrive::Symbol<int (*)(void*)>("gtk_file_chooser_get_do_overwrite_confirmation");
    ASSERT_NE(confirms, nullptr);
    const struct {
        long style;
        int action;
        bool asks;
    } uses[] = {{wxFD_OPEN, 0, false},
                {wxFD_SAVE | wxFD_OVERWRITE_PROMPT, gtkdrive::kActionSave, true},
                {wxFD_OPEN | wxFD_FILE_MUST_EXIST, 0, false},
                {wxFD_SAVE | wxFD_OVERWRITE_PROMPT, gtkdrive::kActionSave, true}};
    for (const auto& use : uses) {
        int action = -1, asks = -1;
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (void* shown = gtkdrive::VisibleFileChooser()) {
                action = gtkdrive::ChooserAction(shown);
                asks = confirms(shown);
                gtkdrive::Respond(shown, gtkdrive::kCancel);
            }
        });
        closer.Start(50);
        chooser.SetMessage("Pick");
        chooser.SetStyle(use.style);
        EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL);
        closer.Stop();
        EXPECT_EQ(action, use.action) << use.style;
        EXPECT_EQ(asks, use.asks ? 1 : 0) << use.style;
        EXPECT_EQ(chooser.GetPDialog()->GetParent(), frame);
    }
    chooserOwner.reset();
    frame->Destroy();
    Pump();
}

namespace {
// One showing of the real chooser: what the caller sets, what the chooser must show, and what the
// user does in it before Cancel (pick a filter, browse into a folder).
struct ChooserUse {
    wxString wildcard;
    std::string setFolder;     // the caller's folder, or empty to leave it
    std::string showsFilter;   // the filter the chooser starts on
    std::string showsFolder;   // the folder it starts in
    int pickFilter;            // -1: leave it
    std::string browseTo;      // empty: stay
};

// Runs the use's checks and actions inside the chooser's modal loop and ends it with a click on
// its Cancel button.
class ChooserUser {
public:
    explicit ChooserUser(const ChooserUse& use) : mUse(use)
    {
        mTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        mTimer.Start(50);
    }
    ~ChooserUser() { mTimer.Stop(); }
    bool saw = false, clickLost = false;
    std::string filter, folder, afterBrowse;

private:
    void Tick()
    {
        void* shown = gtkdrive::VisibleFileChooser();
        ++mTicks;
        if (!shown)
            return;
        if (!saw) {
            saw = true;
            mSince = mTicks;
            return;
        }
        if (mTicks - mSince == 4) {  // the chooser has listed its folder
            filter = FilterName(shown);
            folder = Folder(shown);
            if (mUse.pickFilter >= 0) {
                auto list = gtkdrive::Symbol<GSList_s* (*)(void*)>("gtk_file_chooser_list_filters");
                auto set = gtkdrive::Symbol<void (*)(void*, void*)>("gtk_file_chooser_set_filter");
                auto freeList = gtkdrive::Symbol<void (*)(GSList_s*)>("g_slist_free");
                GSList_s* all = list(shown);
                GSList_s* l = all;
                for (int i = 0; l && i < mUse.pickFilter; ++i)
                    l = l->next;
                if (l)
                    set(shown, l->data);
                freeList(all);
            }
            if (!mUse.browseTo.empty())
                gtkdrive::Symbol<int (*)(void*, const char*)>("gtk_file_chooser_set_current_folder")(
                    shown, mUse.browseTo.c_str());
        } else if (mTicks - mSince == 8) {
            afterBrowse = Folder(shown);
            int x, y;
            if (gtkdrive::ButtonCentre(shown, gtkdrive::kCancel, x, y))
                mPointer.MoveTo(x, y);
        } else if (mTicks - mSince == 10) {
            mPointer.Click();
        } else if (mTicks - mSince > 80) {  // the click did not reach the button
            clickLost = true;
            gtkdrive::Respond(shown, gtkdrive::kCancel);
        }
    }
    struct GSList_s {
        void* data;
        GSList_s* next;
    };
    static std::string FilterName(void* chooser)
    {
        void* f = gtkdrive::Symbol<void* (*)(void*)>("gtk_file_chooser_get_filter")(chooser);
        const char* name = f ? gtkdrive::Symbol<const char* (*)(void*)>("gtk_file_filter_get_name")(f) : nullptr;
        return name ? name : "";
    }
    static std::string Folder(void* chooser)
    {
        char* dir = gtkdrive::Symbol<char* (*)(void*)>("gtk_file_chooser_get_current_folder")(chooser);
        std::string s = dir ? dir : "";
        gtkdrive::Symbol<void (*)(void*)>("g_free")(dir);
        return s;
    }
    ChooserUse mUse;
    int mTicks = 0, mSince = 0;
    gtkdrive::Pointer mPointer;
    wxTimer mTimer;
};
}  // namespace

// The shared chooser, shown for real again and again with different wildcards: each use starts on
// the filter last used with its own wildcard (the first for a new one, never an index of another
// list, which the toolkit refuses with an assertion), and in the folder the last use was left in,
// Cancel included, unless the caller names a folder.
TEST_F(GuiWidget, SharedChooserKeepsFolderAfterCancelAndEachWildcardsOwnFilter)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    frame->Show();
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    char tmpl[] = "/tmp/p3chooser.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string base = tmpl, first = base + "/first", second = base + "/second";
    std::filesystem::create_directory(first);
    std::filesystem::create_directory(second);
    const wxString text = "Text file (*.txt)|*.txt|all|*", layout = "Grammer file (*.grm)|*.grm";
    const ChooserUse uses[] = {
        {"IMAGE", first, "image (*.png, *.jpg, *.tiff, *.tga, *.bmp)", first, 1, second},
        {text, "", "Text file (*.txt)", second, -1, ""},
        {"IMAGE", "", "png (*.png)", second, 6, ""},
        {layout, "", "Grammer file (*.grm)", second, -1, ""},
        {text, "", "Text file (*.txt)", second, 1, first},
        {"IMAGE", "", "all", first, -1, ""},
        {text, second, "all", second, -1, ""},
    };
    {
        auto chooserOwner = std::make_unique<wxFileDialogEX>(frame);
        wxFileDialogEX& chooser = *chooserOwner;
        int n = 0;
        for (const ChooserUse& use : uses) {
            ChooserUser user(use);
            chooser.SetMessage("Pick");
            chooser.SetWildcard(use.wildcard);
            if (!use.setFolder.empty())
                chooser.SetInitPath(use.setFolder, wxEmptyString);
            EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL) << n;
            ASSERT_TRUE(user.saw) << n;
            EXPECT_FALSE(user.clickLost) << n;
            EXPECT_EQ(user.filter, use.showsFilter) << "use " << n;
            EXPECT_EQ(user.folder, use.showsFolder) << "use " << n;
            if (!use.browseTo.empty()) {
                EXPECT_EQ(user.afterBrowse, use.browseTo) << "use " << n;
            }
            ++n;
        }
    }
    frame->Destroy();
    Pump();
    std::filesystem::remove_all(base);
}

// Typed into the opening chooser's location entry, each with Return: a folder and a name that
// is not there take GTK's own way through its Open button (the chooser stays open on the folder;
// the missing name is GTK's answer, as the toolkit gives it); an existing file is taken at once,
// without the button.
TEST_F(GuiWidget, TheChooserTakesATypedFileAtReturnAndLeavesFoldersAndMissingNamesToGtk)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    frame->Show();
    char tmpl[] = "/tmp/p3typed.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string base = tmpl, inner = base + "/inner", file = inner + "/melt.rkv";
    std::filesystem::create_directory(inner);
    // Two files: the entry completes no name of its own after the typed folder.
    std::ofstream(file) << "-BeginConfItem\n";
    std::ofstream(inner + "/other.rkv") << "-BeginConfItem\n";
    {
        auto chooserOwner = std::make_unique<wxFileDialogEX>(frame);
        wxFileDialogEX& chooser = *chooserOwner;
        chooser.SetMessage("Pick");
        chooser.SetWildcard("Project file (*.rkv;*.rkv.gz)|*.rkv;*.rkv.gz");
        const struct {
            std::vector<std::string> typed;
            size_t staysOpen;  // Returns after which the chooser is still open
            std::string chosen;
            bool throughTheButton;
        } uses[] = {
            {{inner, inner + "/nothere.rkv"}, 1, inner + "/nothere.rkv", true},
            {{file}, 0, file, false},
        };
        int n = 0;
        for (const auto& use : uses) {
            SCOPED_TRACE(n++);
            chooser.SetInitPath(wxString::FromUTF8(base), wxEmptyString);
            gtkdrive::ButtonActivations presses;
            ASSERT_TRUE(presses.Ok());
            gtkdrive::ChooserTyping typing(use.typed);
            typing.Start();
            EXPECT_EQ(chooser.ShowModal(), wxID_OK);
            EXPECT_FALSE(typing.timedOut);
            ASSERT_TRUE(typing.sawChooser);
            EXPECT_FALSE(typing.cancelled);
            EXPECT_EQ(typing.folders.size(), use.staysOpen);
            EXPECT_EQ(chooser.GetPath(), wxString::FromUTF8(use.chosen));
            EXPECT_EQ(presses.count > 0, use.throughTheButton) << presses.count << " presses";
        }
    }
    frame->Destroy();
    Pump();
    std::filesystem::remove_all(base);
}

// A project chooser named its project; a table chooser shown next with no name of its own shows
// its own filter and does not select the project (GTK would drop the filter to select it and list
// every file); the project chooser again selects the project it kept.
TEST_F(GuiWidget, AChooserOfAnotherWildcardGetsNoNameItsFilterHides)
{
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    frame->Show();
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    char tmpl[] = "/tmp/p3kept.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string folder = tmpl;
    for (const char* name : {"melt.rkv", "table.txt", "notes.dat"})
        std::ofstream(folder + "/" + name) << "1 2 3\n";
    const wxString project = "Project file (*.rkv;*.rkv.gz)|*.rkv;*.rkv.gz", table = "Text file (*.txt)|*.txt|all|*";
    const struct {
        wxString wildcard;
        bool named;  // the caller names the project
        const char* filter;
        int rows;  // files the filter lists
        const char* selected;
    } uses[] = {
        {project, true, "Project file (*.rkv;*.rkv.gz)", 1, "melt.rkv"},
        {table, false, "Text file (*.txt)", 1, nullptr},
        {project, false, "Project file (*.rkv;*.rkv.gz)", 1, "melt.rkv"},
    };
    {
        auto chooserOwner = std::make_unique<wxFileDialogEX>(frame);
        wxFileDialogEX& chooser = *chooserOwner;
        int n = 0;
        for (const auto& use : uses) {
            SCOPED_TRACE(n++);
            gtkdrive::ChooserLook look(use.rows);
            chooser.SetMessage("Pick");
            chooser.SetWildcard(use.wildcard);
            if (use.named)
                chooser.SetInitPathFull(wxString::FromUTF8(folder + "/melt.rkv"));
            EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL);
            ASSERT_TRUE(look.listed) << "rows " << look.view.rows << ", filter '" << look.view.filter << "'";
            for (const gtkdrive::ChooserView& v : {look.view, look.again}) {
                EXPECT_EQ(v.filter, use.filter);
                EXPECT_EQ(v.rows, use.rows) << "the list shows files its filter hides";
                EXPECT_EQ(v.folder, folder);
                if (use.selected) {
                    EXPECT_EQ(v.selected, std::vector<std::string>{folder + "/" + use.selected});
                } else {
                    // GTK's list may put its cursor on the first file it lists; never on the project.
                    for (const std::string& file : v.selected)
                        EXPECT_EQ(file.find("melt.rkv"), std::string::npos) << file;
                }
            }
        }
    }
    frame->Destroy();
    Pump();
    std::filesystem::remove_all(folder);
}
