// Filter panels in the real main window met with the real pointer (XTest): the header shows a
// filter's whole name once the controller has named it (a name from a project, longer than the
// type's name pattern the panel was built with), and the Locus and Text colour buttons answer a
// click on their switch and on their colour, while a click past a button changes nothing.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "APPEARANCE/GraphEditorGUI.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterGUI.h"
#include "MainWindowHarness.h"
#include "PointerInput.h"
#include "RecordingMsgBox.h"
#include "WIDGET/MultiInput.h"
#include <string>
#include <vector>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

namespace {
class GuiSerialFilterPanel : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"GL", false}, {"ICONS", false}, {"Example", false}}, "test_filter"));
        StartShownMain();
        mMain->mpCFrameMain->SetSize(1280, 960);
        Pump();
    }
    std::function<void()> Pumper()
    {
        return [this] { Pump(); };
    }
    // The filter a Filter menu command added (the last of the controller that grew).
    FilterBase_cls* Add(int command)
    {
        int before[3];
        for (int c = 0; c < 3; ++c)
            before[c] = mMain->mpCFilterCtrl[c]->GetCount();
        Post(command);
        for (int c = 0; c < 3; ++c)
            if (mMain->mpCFilterCtrl[c]->GetCount() > before[c])
                return mMain->mpCFilterCtrl[c]->GetPCBase(mMain->mpCFilterCtrl[c]->GetCount() - 1);
        return nullptr;
    }
    // Scrolls the filter pane so that the window is in view, as a user scrolls to a row.
    void ScrollTo(wxWindow* w)
    {
        for (wxWindow* p = w->GetParent(); p; p = p->GetParent())
            if (auto* pane = dynamic_cast<wxScrolledWindow*>(p)) {
                int ux = 0, uy = 0;
                pane->GetScrollPixelsPerUnit(&ux, &uy);
                const wxPoint at = pane->CalcUnscrolledPosition(pane->ScreenToClient(w->GetScreenPosition()));
                if (uy > 0)
                    pane->Scroll(-1, std::max(0, (at.y - 20) / uy));
                break;
            }
        Pump();
    }
    RecordingMsgBox mBoxes;
};

// Dark pixels (the header's text) in the columns [x0, x1) of a screen rectangle.
int DarkPixels(const wxRect& screen, int x0, int x1)
{
    wxBitmap shot(screen.width, screen.height);
    {
        // picture-wait: the caller has pumped after the scroll; GTK widgets give no paint count.
        wxScreenDC from;
        wxMemoryDC to(shot);
        to.Blit(0, 0, screen.width, screen.height, &from, screen.x, screen.y);
    }
    const wxImage image = shot.ConvertToImage();
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = std::max(0, x0); x < std::min(x1, image.GetWidth()); ++x)
            n += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 300 ? 1 : 0;
    return n;
}

// A Boolean filter saved, its name changed in the file to a long one and to a one-letter one, and
// the project opened: the controller names the filter after its panel was built with the type's
// name pattern. The header is as wide as the name it shows (the filter's check box starts right of
// the whole name), and the name's last letters are drawn on the screen.
TEST_F(GuiSerialFilterPanel, HeaderTakesTheWidthOfTheNameGiven)
{
    Post(6094);  // Filter > Boolean
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(ctrl->GetCount(), 1);
    const wxString file = wxString::FromUTF8(mDir.File("named.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(file));
    const std::string saved = mDir.Read("named.rkv");
    for (const char* name : {"Boolean filter of the outer ring, wide", "B"}) {
        SCOPED_TRACE(name);
        std::string text = saved;
        const size_t at = text.find("FilterName=Boolean00");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string("FilterName=Boolean00").size(), std::string("FilterName=") + name);
        mDir.Write("named.rkv", text);
        mMain->mpCFrameMain->OpenProject(file);
        Pump();
        ASSERT_EQ(ctrl->GetCount(), 1);
        FilterBase_cls* f = ctrl->GetPCBase(0);
        ASSERT_EQ(f->GetPCData()->GetName(), name);
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        pointer::Reveal(panel, Pumper());
        auto* header = dynamic_cast<wxStaticText*>(panel->GetPCwxWindow(2));
        auto* valid = dynamic_cast<wxCheckBox*>(panel->GetPCwxWindow(3));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(valid, nullptr);
        ASSERT_EQ(header->GetLabelText(), name);
        const int wide = header->GetTextExtent(name).x;
        EXPECT_GE(header->GetSize().x, wide) << "the header kept the width of the first name";
        const int pattern = header->GetTextExtent("Boolean%02d").x;
        if (wide < pattern) {
            EXPECT_LT(header->GetMinSize().x, pattern) << "the header keeps the width of the name pattern it was built with";
        }
        EXPECT_GE(valid->GetPosition().x, header->GetPosition().x + wide) << "the check box covers the name";
        // The last letters of the name, where the text ends on the screen.
        const wxRect shown = header->GetScreenRect();
        const int tail = header->GetTextExtent(wxString(name).Right(1)).x;
        EXPECT_GT(DarkPixels(wxRect(shown.x, shown.y, wide, shown.height), wide - tail, wide), 0)
            << "the name's last letter is not drawn";
    }
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}

// The Locus and Text filters' colour buttons clicked with the pointer: a click on the 20-pixel
// switch turns the curve on and off (one undoable change each), a click on the colour opens the
// colour chooser and the curve takes its answer, and a click 20 pixels past the right end of the
// button opens nothing and changes nothing.
TEST_F(GuiSerialFilterPanel, ColourButtonsAnswerClicksOnTheirVisibleParts)
{
    static int asked;
    bool (*const oldChooser)(wxWindow*, float*) = ColorCurveBtn_cls::msfnChooseColour;
    for (int command : {6104, 6098}) {  // Filter > Locus, Filter > Text
        SCOPED_TRACE(command == 6104 ? "Locus" : "Text");
        FilterBase_cls* f = Add(command);
        ASSERT_NE(f, nullptr);
        MultiInputPanel_cls* panel = f->mpCGUI->mpCPanel;
        std::vector<ColorCurveBtn_cls*> buttons;
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (auto* b = dynamic_cast<ColorCurveBtn_cls*>(panel->GetPCwxWindow(int(i))))
                buttons.push_back(b);
        ASSERT_FALSE(buttons.empty());
        ColorCurveBtn_cls* button = buttons.back();  // the last of its row
        ColorCurve_cls* curve = button->GetPCColorCurve();
        ASSERT_NE(curve, nullptr);
        pointer::Reveal(button, Pumper());
        ScrollTo(button);
        ASSERT_TRUE(button->IsShownOnScreen());
        const wxSize size = button->GetClientSize();
        const int y = size.y / 2;
        // The switch, twice: on and off again. Turned on, the curve goes to the colour-curve
        // editor, which is closed again so that the next click meets the panel.
        wxWindow* editor = mMain->mpCGraphEditorDialogCtrl->GetPCGUI();
        auto toggle = [&](bool expected) {
            const size_t undo = GCUndoList.GetCount();
            pointer::ClickAt(button, wxPoint(10, y), Pumper());
            EXPECT_EQ(curve->mCUseColorCurve.mValue, expected) << "the switch did not toggle";
            EXPECT_EQ(GCUndoList.GetCount(), undo + 1);
            editor = mMain->mpCGraphEditorDialogCtrl->GetPCGUI();
            if (curve->IsUse()) {
                ASSERT_NE(editor, nullptr);
                EXPECT_TRUE(editor->IsShown()) << "the curve switched on does not open its editor";
            }
            if (editor && editor->IsShown()) {
                editor->Hide();
                Pump();
            }
        };
        const bool use = curve->mCUseColorCurve.mValue;
        toggle(!use);
        toggle(use);
        if (curve->IsUse())
            toggle(false);
        ASSERT_FALSE(curve->IsUse());
        // The colour: the chooser opens and its answer is taken.
        const std::array<float, 3> colour{0.25f, 0.5f, 0.75f};
        pointer::PickColour(button, colour, "colour part", Pumper());
        // Past the right end of the button: no chooser, no change, nothing to undo.
        asked = 0;
        ColorCurveBtn_cls::msfnChooseColour = [](wxWindow*, float*) {
            ++asked;
            return true;
        };
        const wxPoint beyond(size.x + 20, y);
        const wxPoint onPanel = panel->ScreenToClient(button->ClientToScreen(beyond));
        ASSERT_LT(onPanel.x, panel->GetClientSize().x) << "no room right of the button";
        const size_t undo = GCUndoList.GetCount();
        const bool useBefore = curve->mCUseColorCurve.mValue;
        pointer::ClickAt(button, beyond, Pumper());
        ColorCurveBtn_cls::msfnChooseColour = oldChooser;
        EXPECT_EQ(asked, 0) << "a click past the button opened the chooser";
        EXPECT_EQ(curve->mCUseColorCurve.mValue, useBefore);
        EXPECT_EQ(GCUndoList.GetCount(), undo) << "a click past the button changed something";
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(curve->mCConstantColor.mValues[c], colour[c]);
    }
    ColorCurveBtn_cls::msfnChooseColour = oldChooser;
    for (const RecordedBox& b : mBoxes.Boxes())
        ADD_FAILURE() << b.caption << ": " << b.message;
}
}  // namespace
