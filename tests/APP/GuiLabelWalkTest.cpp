// Walks everything a user can bring on screen in the main window at its default size (every page
// of its notebooks, a panel of every filter type added from the Filter menu, the view headers in
// the one- and four-view layouts) and every tab of the Preference window, and checks that each
// label, check box, button, choice and number field shows its whole text.
#include "APP/ClassProvider.h"
#include "GtkProbe.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/PreferenceGUI.h"
#include "APP/TopHalfPanel.h"
#include "FILTER/FilterCtrl.h"
#include "MainWindowHarness.h"
#include "RecordingMsgBox.h"
#include "VIEW/Exposure.h"
#include "VIEW/ExposureGUI.h"
#include "VIEW/GLCanvasCtrl.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/Information.h"
#include "WIDGET/DualSlider.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include "SnapshotWait.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

namespace {
using namespace gtkprobe;
// GTK is reached through the library the toolkit has loaded: the toolkit's own measure of a
// widget (what it needs to show its text) and of what a notebook shows of its tabs.

// The width the toolkit asks for to show the widget's whole content.
int NaturalWidth(wxWindow* w)
{
    static auto preferred = Gtk<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_width");
    int least = 0, natural = 0;
    if (preferred && w->GetHandle())
        preferred(w->GetHandle(), &least, &natural);
    return natural;
}

// The width of the text area of an entry (a combo box's entry, a text or spin field); -1 when the
// widget has none.
int EntryTextWidth(wxWindow* w)
{
    static auto isA = Gtk<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    static auto entryType = Gtk<unsigned long (*)()>("gtk_entry_get_type");
    static auto binType = Gtk<unsigned long (*)()>("gtk_bin_get_type");
    static auto binChild = Gtk<void* (*)(void*)>("gtk_bin_get_child");
    static auto textArea = Gtk<void (*)(void*, GdkRect*)>("gtk_entry_get_text_area");
    void* widget = w->GetHandle();
    if (!widget || !isA || !entryType || !textArea)
        return -1;
    if (!isA(widget, entryType()) && isA(widget, binType()))
        widget = binChild(widget);
    if (!widget || !isA(widget, entryType()))
        return -1;
    GdkRect r{};
    textArea(widget, &r);
    return r.width;
}

int WidestLine(wxWindow* w, const wxString& text)
{
    int widest = 0;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
        widest = std::max(widest, w->GetTextExtent(lines.GetNextToken()).x);
    return widest;
}

std::string Name(wxWindow* w)
{
    std::string kind = w->GetClassInfo() ? std::string(wxString(w->GetClassInfo()->GetClassName()).utf8_str()) : "";
    wxString text = w->GetLabel();
    if (auto* combo = dynamic_cast<wxComboBox*>(w))
        text = combo->GetValue();
    else if (auto* field = dynamic_cast<wxTextCtrl*>(w))
        text = field->GetValue();
    return kind + " \"" + std::string(text.utf8_str()) + "\"";
}

class GuiLabelWalk : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override { ASSERT_TRUE(Begin({{"Example", true}, {"GL", true}})); }
    void TearDown() override { End(); }

    // Opens the example with the main window at its default size shown.
    void OpenExample()
    {
        StartMain();
        mMain->mpCFrameMain->Show();
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }));
        Settle();
    }

    void Settle()
    {
        for (int i = 0; i < 6; ++i) {
            Pump();
            wxMilliSleep(5);
        }
    }

    // Records one fault once, with the place where it was seen.
    void Fault(const std::string& where, wxWindow* w, const std::string& what)
    {
        const std::string line = where + ": " + Name(w) + " " + what;
        if (mSeen.insert(line).second)
            mFaults.push_back(line);
    }

    // Whether the widget lies whole inside the client area of every window around it; a scrolled
    // window lets its content reach past its foot (the user scrolls to it), and past its side too
    // only while it shows a horizontal scroll bar.
    std::string Clipping(wxWindow* w)
    {
        const wxRect own = w->GetScreenRect();
        bool vertical = true, horizontal = true;
        for (wxWindow* a = w->GetParent(); a; a = a->GetParent()) {
            if (dynamic_cast<wxScrollHelperBase*>(a)) {
                vertical = false;
                horizontal = horizontal && !a->HasScrollbar(wxHORIZONTAL);
            }
            wxRect area(a->ClientToScreen(wxPoint(0, 0)), a->GetClientSize());
            std::string chain;
            for (wxWindow* b = w->GetParent(); b && b != a->GetParent(); b = b->GetParent())
                chain += " < " + Name(b) + "(" + std::string(b->GetName().utf8_str()) + ")";
            // A control's outermost pixel is its frame line, never its text: a one-pixel overlap
            // with a panel's border hides no text.
            area.Inflate(1);
            if (horizontal && (own.GetLeft() < area.GetLeft() || own.GetRight() > area.GetRight()))
                return "runs past the side of" + chain + " by " +
                       std::to_string(std::max(area.GetLeft() - own.GetLeft(), own.GetRight() - area.GetRight()));
            if (vertical && (own.GetTop() < area.GetTop() || own.GetBottom() > area.GetBottom()))
                return "runs past the foot of" + chain + " by " +
                       std::to_string(std::max(area.GetTop() - own.GetTop(), own.GetBottom() - area.GetBottom()));
            if (a->IsTopLevel())
                break;
        }
        return "";
    }

    // Checks every shown label, check box, radio button, button, choice and number field under
    // the window.
    void CheckTexts(wxWindow* root, const std::string& where)
    {
        for (wxWindow* c : root->GetChildren()) {
            if (!c->IsShownOnScreen() || c->IsTopLevel())
                continue;
            CheckOne(c, where);
            CheckTexts(c, where);
        }
    }

    void CheckOne(wxWindow* w, const std::string& where)
    {
        bool checked = true;
        if (auto* label = dynamic_cast<wxStaticText*>(w)) {
            if (label->GetLabel().empty())
                return;
            const int text = WidestLine(label, label->GetLabel());
            if (label->GetClientSize().x < text)
                Fault(where, w, "is " + std::to_string(label->GetClientSize().x) + " wide for a text of " +
                                    std::to_string(text));
        } else if (dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
                   dynamic_cast<wxAnyButton*>(w)) {
            if (w->GetLabel().empty())
                return;
            // The toolkit's own label inside the button: what it is given against what its text needs.
            void* label = LabelInside(w->GetHandle());
            if (!label) {
                Fault(where, w, "has no label to measure");
            } else {
                static auto allocation = Gtk<void (*)(void*, GdkRect*)>("gtk_widget_get_allocation");
                static auto preferred = Gtk<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_width");
                int least = 0, text = 0;
                preferred(label, &least, &text);
                GdkRect box{}, inside{};
                allocation(w->GetHandle(), &box);
                allocation(label, &inside);
                // A button centres its text and may draw it over its padding, up to its frame line;
                // a check box's text starts at its label and runs to the right.
                const bool centred = dynamic_cast<wxAnyButton*>(w) != nullptr;
                const int room = centred ? box.width - 2 : box.x + box.width - inside.x;
                if (room < text)
                    Fault(where, w, "has " + std::to_string(room) + " pixels for a text of " + std::to_string(text));
            }
        } else if (auto* combo = dynamic_cast<wxComboBox*>(w)) {
            int longest = 0;
            for (unsigned k = 0; k < combo->GetCount(); ++k)
                longest = std::max(longest, combo->GetTextExtent(combo->GetString(k)).x);
            const int area = EntryTextWidth(combo);
            if (area < 0)
                Fault(where, w, "has no entry to measure");
            else if (area < longest)
                Fault(where, w, "shows " + std::to_string(area) + " pixels of texts " + std::to_string(longest) +
                                    " wide");
        } else if (auto* choice = dynamic_cast<wxChoice*>(w)) {
            const int natural = NaturalWidth(choice);
            if (choice->GetSize().x < natural)
                Fault(where, w, "is " + std::to_string(choice->GetSize().x) + " wide where it needs " +
                                    std::to_string(natural));
        } else if (dynamic_cast<AtofTextCtrl_cls*>(w) || dynamic_cast<AtoiTextCtrl_cls*>(w) ||
                   dynamic_cast<wxSpinCtrl*>(w)) {
            wxString value = dynamic_cast<wxSpinCtrl*>(w) ? wxString::Format("%d", static_cast<wxSpinCtrl*>(w)->GetValue())
                                                          : static_cast<wxTextCtrl*>(w)->GetValue();
            const int area = EntryTextWidth(w);
            int text = w->GetTextExtent(value).x;
            // The particle information shows any value: its float fields hold the widest one.
            if (dynamic_cast<AtofTextCtrl_cls*>(w) && mpInfoPanel && mpInfoPanel->IsDescendant(w))
                text = std::max(text, w->GetTextExtent(AtofTextCtrl_cls::FormatG(-0.000123456789)).x);
            if (area >= 0 && area < text)
                Fault(where, w, "shows " + std::to_string(area) + " pixels of a number " + std::to_string(text) +
                                    " wide");
        } else {
            checked = false;
        }
        if (checked)
            if (std::string clip = Clipping(w); !clip.empty())
                Fault(where, w, clip);
    }

    // Every tab of a shown notebook stands whole in its row (none behind the scroll arrows).
    void CheckTabs(wxNotebook* book, const std::string& where)
    {
        static auto tabLabel = Gtk<void* (*)(void*, void*)>("gtk_notebook_get_tab_label");
        static auto childVisible = Gtk<int (*)(void*)>("gtk_widget_get_child_visible");
        static auto mapped = Gtk<int (*)(void*)>("gtk_widget_get_mapped");
        static auto allocation = Gtk<void (*)(void*, GdkRect*)>("gtk_widget_get_allocation");
        static auto preferred = Gtk<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_width");
        ASSERT_TRUE(tabLabel && childVisible && mapped && allocation && preferred);
        GdkRect bookArea{};
        allocation(book->GetHandle(), &bookArea);
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            void* tab = tabLabel(book->GetHandle(), book->GetPage(i)->GetHandle());
            const std::string name = where + ": tab \"" + std::string(book->GetPageText(i).utf8_str()) + "\"";
            if (!tab) {
                mFaults.push_back(name + " has no label");
                continue;
            }
            GdkRect r{};
            allocation(tab, &r);
            int least = 0, natural = 0;
            preferred(tab, &least, &natural);
            if (!childVisible(tab) || !mapped(tab))
                mFaults.push_back(name + " is hidden behind the notebook's scroll arrows (the notebook is " +
                                  std::to_string(bookArea.width) + " wide)");
            else if (r.width < natural || r.x < bookArea.x || r.x + r.width > bookArea.x + bookArea.width)
                mFaults.push_back(name + " is cut");
        }
    }

    // Shows each page of every notebook under the window in turn, as a click on its tab does,
    // and checks the texts of each page (and of the notebooks on it).
    void WalkPages(wxWindow* root, const std::string& where)
    {
        std::vector<wxNotebook*> books;
        std::function<void(wxWindow*)> find = [&](wxWindow* w) {
            for (wxWindow* c : w->GetChildren()) {
                if (c->IsTopLevel() || !c->IsShownOnScreen())
                    continue;
                if (auto* book = dynamic_cast<wxNotebook*>(c))
                    books.push_back(book);
                else
                    find(c);
            }
        };
        find(root);
        CheckTexts(root, where);
        for (wxNotebook* book : books) {
            CheckTabs(book, where);
            const int shown = book->GetSelection();
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                book->SetSelection(i);
                Settle();
                const std::string page = where + " > " + std::string(book->GetPageText(i).utf8_str());
                WalkPages(book->GetPage(i), page);
            }
            book->SetSelection(shown);
            Settle();
        }
    }

    wxWindow* mpInfoPanel = nullptr;
    std::vector<std::string> mFaults;
    std::set<std::string> mSeen;
    RecordingMsgBox mBoxes;
};
}  // namespace

TEST_F(GuiLabelWalk, EveryLabelAndChoiceReadsWholeAtTheDefaultSize)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    FrameMain_cls* frame = mMain->mpCFrameMain;
    const wxSize size = frame->GetSize();
    ASSERT_LE(size.x, 1280);
    ASSERT_LE(size.y, 1020);

    // One panel of every filter type, each added through its entry of the Filter menu.
    int added = 0;
    for (wxMenu* menu : frame->mpCMenuFilterAdd) {
        ASSERT_NE(menu, nullptr);
        for (wxMenuItem* item : menu->GetMenuItems()) {
            Post(item->GetId());
            ++added;
        }
    }
    EXPECT_EQ(added, 15);
    EXPECT_EQ(mMain->mpCFilterCtrl[0]->GetCount() + mMain->mpCFilterCtrl[1]->GetCount() +
                  mMain->mpCFilterCtrl[2]->GetCount(),
              15);
    Settle();
    EXPECT_EQ(frame->GetSize(), size) << "adding filters resized the main window";

    ASSERT_NE(InformationGUI_cls::mspCInstance, nullptr);
    mpInfoPanel = InformationGUI_cls::mspCInstance->mpCPanel;

    WalkPages(frame, "main window");
    // Four views: each view's header.
    Post(MenuCommandId::SplitFirst + 3);
    Settle();
    EXPECT_EQ(frame->GetSize(), size);
    for (int i = 0; i < 4; ++i)
        CheckTexts(frame->mpCTopHalfPanel->mpCGLCanvasCtrl[i], "view " + std::to_string(i) + " of four");

    Post(MenuCommandId::Preference);
    auto* preference = dynamic_cast<PreferenceGUI_cls*>(GCClassProvider.GetPCPreference()->GetPDialog());
    ASSERT_NE(preference, nullptr);
    ASSERT_TRUE(preference->IsShown());
    Settle();
    WalkPages(preference, "Preference");
    preference->Hide();

    for (const std::string& fault : mFaults)
        ADD_FAILURE() << fault;
}

// The exposure page's range slider draws its two value labels clear of both thumbs, at the
// values the example has and at values that bring the thumbs together or to the ends: read
// back from the screen, each thumb's box holds nothing but the thumb, the track and the
// background.
TEST_F(GuiLabelWalk, LevelSliderLabelsStandClearOfTheThumbs)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    wxNotebook* book = mMain->mpCFrameMain->mpCTopHalfPanel->mpCNotebookOption;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
        if (book->GetPageText(i) == "Exposure")
            book->SetSelection(i);
    Settle();
    Exposure_cls* exposure = mMain->mpCExposure;
    ASSERT_TRUE(exposure && exposure->mpCGUI && exposure->mpCGUI->mpCPanel);
    DualSlider_cls* slider = nullptr;
    for (wxWindow* c : static_cast<wxWindow*>(exposure->mpCGUI->mpCPanel)->GetChildren())
        if (auto* s = dynamic_cast<DualSlider_cls*>(c))
            slider = s;
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(slider->IsShownOnScreen());

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const double pairs[][2] = {{0, 1}, {0, 2}, {0.5, 0.55}, {0, 0}, {2, 2}, {1.9, 2}, {0, 0.1}};
    for (const auto& pair : pairs) {
        exposure->mCLevel.mValues[0] = pair[0];
        exposure->mCLevel.mValues[1] = pair[1];
        Post(MenuCommandId::RefreshExposure);
        slider->Refresh();
        slider->Update();
        Settle();
        XSync(display, False);
        const wxRect r = slider->GetScreenRect();
        // picture-wait: Update() draws the slider at once and XSync waits until the server has it.
        XImage* image = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width),
                                  unsigned(r.height), AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        // Where the thumbs stand: the track runs from pixel 5 to width - 5 over the range 0 to 2.
        const int W = slider->GetClientSize().x;
        int stray = 0;
        for (double v : pair) {
            const int p = int(v / 2.0 * (W - 10) + 5.0);
            // Below the track (rows 11 to 18) a pixel more than a pixel and a half away from the
            // triangle's sides is background (another thumb at the same place is a thumb).
            for (int y = 11; y <= 18; ++y)
                for (int x = std::max(0, p - 5); x <= std::min(W - 1, p + 5); ++x) {
                    bool nearThumb = false;
                    for (double u : pair) {
                        const int q = int(u / 2.0 * (W - 10) + 5.0);
                        nearThumb = nearThumb || std::abs(x - q) <= (y - 8) / 2.0 + 1.5;
                    }
                    if (nearThumb)
                        continue;
                    const unsigned long px = XGetPixel(image, x, y);
                    const int red = int((px >> 16) & 255), green = int((px >> 8) & 255), blue = int(px & 255);
                    if (std::abs(red - 191) + std::abs(green - 216) + std::abs(blue - 216) > 24)
                        ++stray;
                }
        }
        // The labels themselves are on the screen: dark text pixels away from the thumbs' boxes.
        int text = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < W; ++x) {
                bool inBox = false;
                for (double u : pair) {
                    const int q = int(u / 2.0 * (W - 10) + 5.0);
                    inBox = inBox || (std::abs(x - q) <= 6 && y <= 19);
                }
                const unsigned long px = XGetPixel(image, x, y);
                text += !inBox && ((px >> 16) & 255) + ((px >> 8) & 255) + (px & 255) < 200;
            }
        XDestroyImage(image);
        EXPECT_GT(text, 20) << "no labels to be seen at " << pair[0] << ", " << pair[1];
        EXPECT_EQ(stray, 0) << "label pixels over the thumbs at " << pair[0] << ", " << pair[1] << " on a slider "
                            << W << " wide";
    }
    XCloseDisplay(display);
}
