// The script editor in real windows under Xvfb: Lua, GLSL and line-comment colouring read back
// through the control's styles at known positions, search, the line indicator, snippet rows,
// menus and insertions, keys, OK/Cancel/close box, remembered size and place, Open and Save.
#include "WxTestSupport.h"
#include <gtest/gtest.h>
#include "BASE/MsgBox.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>

namespace {
void StartWx()
{
    ASSERT_TRUE(StartWxOnce("test_widget")) << "needs an X display";
    static bool art = (wxArtProvider::Push(new MyArtProvider), true);
    (void)art;
}

void Pump(int ms = 50) { PumpFor(ms); }

wxColour ColourAt(TextEntryDialogEX_cls* d, long pos)
{
    wxRichTextAttr attr;
    EXPECT_TRUE(d->GetPCRichText()->GetStyle(pos, attr));
    return attr.GetTextColour();
}

const wxColour kBlack(0, 0, 0), kGrey(128, 128, 128), kGreen(64, 196, 64), kRed(196, 64, 64);

// Colour of every character of the text, one letter each: k black, c grey, d green, r red, and
// '/' for a line feed.
std::string ColourMap(TextEntryDialogEX_cls* d)
{
    std::string out;
    wxString text = d->GetValue();
    long n = text.length();
    for (long i = 0; i < n; ++i) {
        // A line feed is a paragraph end in the control; it has no colour of its own to show.
        if (text[i] == '\n') {
            out += '/';
            continue;
        }
        wxColour c = ColourAt(d, i);
        out += c == kBlack ? 'k' : c == kGrey ? 'c' : c == kGreen ? 'd' : c == kRed ? 'r' : '?';
    }
    return out;
}

struct Editor {
    TextEntryDialogEX_cls* d;
    Editor(const wxString& text, int mode, int buttons = 0, int files = 0, const wxString& prompt = "")
    {
        d = new TextEntryDialogEX_cls(nullptr, prompt, "Edit", text, mode, buttons, files);
        d->Show();
        Pump(30);
    }
    ~Editor() { d->Destroy(); Pump(10); }
};

void PostMenu(wxWindow* w, int id)
{
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

wxKeyEvent KeyDown(wxWindow* w, int code, int modifiers)
{
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.m_keyCode = code;
    e.m_controlDown = modifiers & wxMOD_CONTROL;
    e.m_altDown = modifiers & wxMOD_ALT;
    e.SetId(w->GetId());
    e.SetEventObject(w);
    return e;
}

// Button clicks that reach the dialog (posted by keys), recorded and kept from the handlers so
// that no popup menu opens.
class ClickRecorder : public wxEventFilter {
public:
    std::vector<int> ids;
    ClickRecorder() { wxEvtHandler::AddFilter(this); }
    ~ClickRecorder() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& e) override
    {
        if (e.GetEventType() == wxEVT_BUTTON && e.GetId() >= 6630 && e.GetId() <= 6694) {
            ids.push_back(e.GetId());
            return Event_Processed;
        }
        return Event_Skip;
    }
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(GuiTextEntry, LuaColouringFollowsMarkersToLineEnd)
{
    StartWx();
    // The dashes inside the string start a comment too: there is no knowledge of strings.
    wxString text = "x = 1 -- note\ny = 2\nprint(#t)\ns = \"a--b\"";
    Editor e(text, 1);
    std::string expected = std::string(6, 'k') + std::string(7, 'c') + "/"  // line 1 and its line feed
                           + std::string(5, 'k') + "/"                        // "y = 2\n"
                           + std::string(6, 'k') + std::string(3, 'd') + "/"  // "print(" then "#t)"
                           + std::string(6, 'k') + std::string(4, 'c');
    EXPECT_EQ(ColourMap(e.d), expected);

    // Every edit recolours the whole text.
    e.d->GetPCRichText()->SetInsertionPoint(0);
    e.d->WriteText("-- top\n");
    Pump(20);
    EXPECT_EQ(ColourMap(e.d).substr(0, 7), "cccccc/");
    EXPECT_EQ(ColourAt(e.d, 7), kBlack);
}

TEST(GuiTextEntry, GlslColouringOfCommentsDirectivesAndDeclarations)
{
    StartWx();
    struct Case {
        const char* text;
        const char* colours;
    } cases[] = {
        // A declaration at the very start is not coloured; after a line feed only the line feed,
        // the keyword and its blank are red.
        {"uniform float a;\nuniform float b;", "kkkkkkkkkkkkkkkk/rrrrrrrrkkkkkkkk"},
        {"x;\nvarying vec3 n;", "kk/rrrrrrrrkkkkkkk"},
        // Block comment followed by text: grey through "*/", then black.
        {"/* c */ x", "ccccccckk"},
        // Unterminated block comment runs to the end; "/*/" is already complete.
        {"a /* open", "kkccccccc"},
        {"/*/ b", "ccckk"},
        // Line comment includes its line feed; directive green to the line end with its line feed.
        {"// c\n#version 120\nx", "cccc/dddddddddddd/k"},
    };
    for (const Case& c : cases) {
        Editor e(c.text, 2);
        EXPECT_EQ(ColourMap(e.d), c.colours) << c.text;
    }
}

TEST(GuiTextEntry, LineCommentModeAndModeZero)
{
    StartWx();
    {
        Editor e("a // b\n# c", 3);
        EXPECT_EQ(ColourMap(e.d), "kkcccc/kkk");
    }
    {
        Editor e("a -- b\n# c // d", 0);
        EXPECT_EQ(ColourMap(e.d), "kkkkkk/kkkkkkkk");
    }
}

TEST(GuiTextEntry, SearchStepsFromMatchToMatchAndWraps)
{
    StartWx();
    Editor e("alpha beta\nbeta gamma\nbeta\n", 1);
    wxRichTextCtrl* rt = e.d->GetPCRichText();
    // An empty box gives the box the focus.
    EXPECT_FALSE(e.d->Search(false));
    // Focus arrives through the X server: wait for it (a loaded machine may take a while).
    for (int i = 0; i < 100 && wxWindow::FindFocus() != e.d->GetPCSearchBox(); ++i)
        Pump(20);
    EXPECT_EQ(wxWindow::FindFocus(), e.d->GetPCSearchBox());

    e.d->GetPCSearchBox()->SetValue("beta");
    rt->SetInsertionPoint(0);
    std::vector<long> stops;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(e.d->Search(false));
        stops.push_back(rt->GetInsertionPoint());
    }
    EXPECT_EQ(stops, (std::vector<long>{6, 11, 22, 6}));  // the fourth wraps to the first match
    rt->SetInsertionPoint(22);
    EXPECT_FALSE(e.d->Search(true));  // from the last match no wrapping is allowed
    EXPECT_EQ(rt->GetInsertionPoint(), 22);

    // A word only at the very beginning: the caret jumps to 0. A missing word: the caret stays.
    e.d->GetPCSearchBox()->SetValue("alpha");
    rt->SetInsertionPoint(15);
    EXPECT_TRUE(e.d->Search(false));
    EXPECT_EQ(rt->GetInsertionPoint(), 0);
    e.d->GetPCSearchBox()->SetValue("delta");
    rt->SetInsertionPoint(15);
    EXPECT_FALSE(e.d->Search(false));
    EXPECT_EQ(rt->GetInsertionPoint(), 15);

    // Enter in the search box and Ctrl+F in the editor search too.
    e.d->GetPCSearchBox()->SetValue("gamma");
    rt->SetInsertionPoint(0);
    wxKeyEvent enter = KeyDown(e.d->GetPCSearchBox(), 13, 0);
    e.d->GetPCSearchBox()->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(rt->GetInsertionPoint(), 16);
    rt->SetInsertionPoint(0);
    wxKeyEvent ctrlF = KeyDown(rt, 'F', wxMOD_CONTROL);
    rt->GetEventHandler()->ProcessEvent(ctrlF);
    EXPECT_EQ(rt->GetInsertionPoint(), 16);
}

TEST(GuiTextEntry, LineIndicatorFollowsTheCaretAtIdleTime)
{
    StartWx();
    Editor e("one\ntwo\nthree\nfour\n", 1);
    EXPECT_EQ(e.d->GetPCLineIndicator()->GetLabel(), "line: 1");
    e.d->GetPCRichText()->SetInsertionPoint(9);  // inside "three"
    EXPECT_EQ(e.d->GetLinePos(), 3);
    wxTheApp->ProcessIdle();
    Pump(30);
    EXPECT_EQ(e.d->GetPCLineIndicator()->GetLabel(), "line: 3");
}

TEST(GuiTextEntry, SnippetRowsMenusAndInsertedTexts)
{
    StartWx();
    auto labelsLeftToRight = [](TextEntryDialogEX_cls* d) {
        std::vector<std::pair<int, wxString>> found;
        for (int id : {6630, 6638, 6649, 6665, 6672, 6683, 6689, 6694})
            if (wxWindow* w = d->FindWindow(id))
                found.push_back({w->GetPosition().x, static_cast<wxButton*>(w)->GetLabel()});
        std::sort(found.begin(), found.end());
        std::vector<wxString> out;
        for (auto& f : found)
            out.push_back(f.second);
        return out;
    };
    {
        Editor e("", 1, 0x1D);
        EXPECT_EQ(labelsLeftToRight(e.d), (std::vector<wxString>{"Particle", "Math", "Ctrl", "Set Data"}));
        // Set Data sits at the right end of the row.
        wxWindow* setData = e.d->FindWindow(6672);
        wxWindow* ctrl = e.d->FindWindow(6665);
        EXPECT_GT(setData->GetPosition().x, ctrl->GetPosition().x + ctrl->GetSize().x + 20);
        std::unique_ptr<wxMenu> menu(e.d->MakeSnippetMenu(6672));
        EXPECT_EQ(menu->GetMenuItemCount(), 10u);
        PostMenu(e.d, 6675);
        EXPECT_EQ(e.d->GetValue(), "C.SetDataPosition(i, x, y, z)");
    }
    {
        Editor e("", 1, 0x2D);
        std::unique_ptr<wxMenu> menu(e.d->MakeSnippetMenu(6672));
        EXPECT_EQ(menu->GetMenuItemCount(), 6u);
        PostMenu(e.d, 6680);
        EXPECT_EQ(e.d->GetValue(), "C.SetDataColorRGBA(r, g, b, a)");
    }
    {
        Editor e("", 2, 2);
        EXPECT_EQ(labelsLeftToRight(e.d), (std::vector<wxString>{"Vector Op.", "Color Mat.", "Light", "Math"}));
        std::unique_ptr<wxMenu> math(e.d->MakeSnippetMenu(6649));
        EXPECT_EQ(math->GetMenuItemCount(), 3u);  // Trigonometric, Pow and Exp, Integer
        PostMenu(e.d, 6657);
        PostMenu(e.d, 6697);
        PostMenu(e.d, 6653);  // random has no GLSL form: nothing
        EXPECT_EQ(e.d->GetValue(), "pow(arg1, arg2)constantAttenuation");
    }
    {
        // A GLSL editor with button set 1 has no row, but Alt+M and Alt+P still post their clicks.
        Editor e("", 2, 1);
        EXPECT_TRUE(labelsLeftToRight(e.d).empty());
        ClickRecorder clicks;
        wxRichTextCtrl* rt = e.d->GetPCRichText();
        wxKeyEvent altM = KeyDown(rt, 'M', wxMOD_ALT);
        rt->GetEventHandler()->ProcessEvent(altM);
        wxKeyEvent altP = KeyDown(rt, 'P', wxMOD_ALT);
        rt->GetEventHandler()->ProcessEvent(altP);
        Pump(30);
        EXPECT_EQ(clicks.ids, (std::vector<int>{6649, 6630}));
    }
    {
        // Texts of the table, the multi-line control snippets and the object and filter calls.
        Editor e("", 1, 0x1F);
        struct {
            int id;
            const char* text;
        } cases[] = {
            {6631, "C.GetDataPosition(i)"},
            {6636, "C.GetDataType(i)"},
            {6660, "math.log10(arg1)"},
            {6654, "math.random(a,b)"},
            {6668, "if (1) then\n\t[DO SOMETHING]\nelse\n\t[DO SOMETHING]\nend\n"},
            {6670, "repeat\n\t[DO SOMETHING]\nuntil (1)\n"},
            {6671, "C.GetTableValue(index, 0)"},
            {6641, "C.GetObjectInfo(\"camerapath\",\"direction\")"},
            {6645, "C.GetObjectInfo(\"anchorpath\",\"position\")"},
            {6648, "C.GetFilterInfo(\"analytics\")"},
        };
        for (auto& c : cases) {
            e.d->GetPCRichText()->Clear();
            PostMenu(e.d, c.id);
            EXPECT_EQ(e.d->GetValue(), c.text) << c.id;
        }
        EXPECT_EQ(TextEntryDialogEX_cls::GetStrObjectInfo("light0", "position", "2"),
                  "C.GetObjectInfo(\"light0\",\"position\",2)");
    }
}

TEST(GuiTextEntry, OkCancelCloseBoxAndRememberedGeometry)
{
    StartWx();
    TextEntryDialogEX_cls::msDialogPosition = wxDefaultPosition;
    wxString thirty;
    for (int i = 0; i < 20; ++i)
        thirty += "x\n";
    wxString prompt = "p\np\np\np\np\np\np\np\np\np\n";  // ten more
    {
        TextEntryDialogEX_cls d(nullptr, prompt, "Edit", thirty, 1, 0, 1);
        EXPECT_EQ(d.GetSize().GetHeight(), 660);
        d.SetSize(700, 660);
        d.Move(100, 80);
        Pump(30);
        wxPoint where = d.GetPosition();
        d.CallAfter([&d] {
            d.GetPCRichText()->SetValue("return 1");
            wxCommandEvent ok(wxEVT_BUTTON, 6543);
            d.GetEventHandler()->AddPendingEvent(ok);
        });
        EXPECT_EQ(d.ShowModal(), wxID_OK);
        EXPECT_EQ(d.GetValue(), "return 1");
        EXPECT_EQ(TextEntryDialogEX_cls::msDialogWidth, 700);
        EXPECT_EQ(TextEntryDialogEX_cls::msDialogPosition, where);
    }
    {
        // The next editor opens as wide as the last one and where it was closed; few lines: 300.
        TextEntryDialogEX_cls d(nullptr, "", "Edit", "a", 1, 0, 0);
        EXPECT_EQ(d.GetSize().GetWidth(), 700);
        EXPECT_EQ(d.GetSize().GetHeight(), 300);
        d.CallAfter([&d] {
            wxCommandEvent cancel(wxEVT_BUTTON, 6544);
            d.GetEventHandler()->AddPendingEvent(cancel);
        });
        EXPECT_EQ(d.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(d.GetValue(), "a");
    }
    {
        TextEntryDialogEX_cls d(nullptr, "", "Edit", "b", 1, 0, 0);
        d.CallAfter([&d] { d.Close(); });
        EXPECT_EQ(d.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(d.GetValue(), "");  // the close box drops the text
    }
}

TEST(GuiTextEntry, OpenAndSaveScriptFiles)
{
    StartWx();
    char dirTemplate[] = "/tmp/p3editorXXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    std::string dir = dirTemplate;
    {
        std::ofstream(dir + "/ab.txt") << "a\nb";
        std::ofstream(dir + "/other.txt") << "c\xc3\xa9\n";  // UTF-8
    }
    Editor e("", 1, 0, 1);
    EXPECT_FALSE(e.d->OpenFile(wxString(dir + "/missing.txt")));
    EXPECT_EQ(e.d->GetValue(), "");
    ASSERT_TRUE(e.d->OpenFile(wxString(dir + "/ab.txt")));
    // The control keeps a final line feed as the end of the last paragraph: of the two line feeds
    // set after the last line it shows one.
    EXPECT_EQ(e.d->GetValue(), "a\nb\n");
    EXPECT_EQ(*TextEntryDialogEX_cls::GetPScriptPath(), wxString(dir + "/ab.txt"));
    EXPECT_EQ(e.d->GetTitle(), "Edit");  // no target file: the title stays
    ASSERT_TRUE(e.d->SaveFile(wxString(dir + "/out.txt")));
    EXPECT_EQ(ReadFile(dir + "/out.txt"), "a\nb");

    // With a target file Save asks for nothing; Open of another file becomes the target.
    e.d->SetTargetFilePath(wxString(dir + "/target.txt"));
    e.d->GetPCRichText()->SetValue("x = 1  \n\n");
    wxCommandEvent save(wxEVT_BUTTON, 6629);
    e.d->GetEventHandler()->ProcessEvent(save);
    EXPECT_EQ(ReadFile(dir + "/target.txt"), "x = 1");
    ASSERT_TRUE(e.d->OpenFile(wxString(dir + "/other.txt")));
    EXPECT_EQ(e.d->GetValue(), wxString::FromUTF8("c\xc3\xa9\n"));
    EXPECT_EQ(e.d->GetTargetFilePath(), wxString(dir + "/other.txt"));
    EXPECT_EQ(e.d->GetTitle(), wxString("Text File Editor - " + dir + "/other.txt"));

    // A save that cannot be written reports failure and leaves the old file whole.
    class Boxes : public MsgBoxSink_cls {
    public:
        int count = 0;
        void ShowMessage(wxWindow*, const wxString&, const wxString&) override { ++count; }
        bool AskYesNo(wxWindow*, const wxString&, const wxString&) override { return false; }
    } boxes;
    MsgBoxSink_cls* old = SetMsgBoxSink(&boxes);
    EXPECT_FALSE(e.d->SaveFile(wxString(dir + "/no/such/folder.txt")));
    SetMsgBoxSink(old);
    EXPECT_EQ(boxes.count, 1);
    std::string cmd = "rm -rf " + dir;
    EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST(GuiTextEntry, ColouringOfA5000LineScript)
{
    StartWx();
    wxString text;
    for (int i = 0; i < 5000; ++i)
        text += wxString::Format("local v%d = C.GetDataValue1(i) * %d -- scale %d\n", i, i, i);
    {
        Editor plain("", 0);
        auto t0 = std::chrono::steady_clock::now();
        plain.d->GetPCRichText()->SetValue(text);
        printf("5000-line script without colouring: SetValue %.0f ms\n",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    Editor e("", 1);
    auto t0 = std::chrono::steady_clock::now();
    e.d->GetPCRichText()->SetValue(text);
    auto t1 = std::chrono::steady_clock::now();
    e.d->HilitAll();
    auto t2 = std::chrono::steady_clock::now();
    double setMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    double hilitMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
    printf("5000-line Lua script: SetValue with colouring %.0f ms, colouring alone %.0f ms\n", setMs, hilitMs);
    // One typed character recolours the whole text.
    e.d->GetPCRichText()->SetInsertionPoint(100);
    auto t3 = std::chrono::steady_clock::now();
    e.d->GetPCRichText()->WriteText("x");
    double typeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t3).count();
    printf("one character typed into it: %.0f ms\n", typeMs);
    long last = e.d->GetValue().rfind("--");
    EXPECT_EQ(ColourAt(e.d, last), kGrey);
    EXPECT_EQ(ColourAt(e.d, last - 2), kBlack);
}
