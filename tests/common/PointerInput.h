// Real pointer input for the window tests (XTest, through wxUIActionSimulator): a slider dragged by
// its knob as a hand does and a click on a point of a control, so that the tests meet the track
// and the visible part the toolkit really draws. Used by the GuiSerial* suites, which run alone.
#pragma once
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "WIDGET/InputItem.h"
#include "WIDGET/MultiInput.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/bookctrl.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace pointer {
// Serves events for a while, so that the toolkit delivers what the X server sent.
inline void Settle(const std::function<void()>& pump, int rounds = 6)
{
    for (int i = 0; i < rounds; ++i) {
        pump();
        wxMilliSleep(10);
    }
}

// Screen x of a fraction of the slider's track; the knob's half width is kept free at both ends,
// so 0.5 is the middle of the control whatever the theme draws.
inline int TrackX(wxSlider* slider, double fraction)
{
    const wxRect r = slider->GetScreenRect();
    const int margin = 10;
    return r.GetLeft() + margin + static_cast<int>(std::lround(fraction * (r.GetWidth() - 2 * margin)));
}

// Where the knob stands now, as a fraction of the slider's range.
inline double KnobFraction(wxSlider* slider)
{
    const int span = slider->GetMax() - slider->GetMin();
    return span > 0 ? double(slider->GetValue() - slider->GetMin()) / span : 0.0;
}

// Presses on the knob, moves to the fraction of the track in a few steps and releases there.
inline void DragSlider(wxSlider* slider, double fraction, const std::function<void()>& pump)
{
    wxUIActionSimulator sim;
    const wxRect r = slider->GetScreenRect();
    const int y = r.GetTop() + r.GetHeight() / 2;
    const int from = TrackX(slider, KnobFraction(slider)), to = TrackX(slider, fraction);
    sim.MouseMove(from, y);
    Settle(pump);
    // The hand moves at once: a knob held still for the long-press time switches the toolkit's
    // slider to fine tuning, where the knob no longer follows the pointer.
    sim.MouseDown();
    for (int i = 1; i <= 3; ++i)
        sim.MouseMove(from + (to - from) * i / 3, y);
    // The knob must have reached the pointer before the release, which ends the drag where it stands.
    Settle(pump, 12);
    sim.MouseUp();
    Settle(pump);
}

// A left click at a point of the window (window coordinates).
inline void ClickAt(wxWindow* window, wxPoint at, const std::function<void()>& pump)
{
    const wxPoint screen = window->ClientToScreen(at);
    wxUIActionSimulator sim;
    sim.MouseMove(screen.x, screen.y);
    Settle(pump);
    sim.MouseClick();
    Settle(pump);
}

// Brings a window to the screen: every notebook page on the way up to its top-level window is
// selected and that window raised.
inline void Reveal(wxWindow* window, const std::function<void()>& pump)
{
    for (wxWindow* w = window; w && w->GetParent(); w = w->GetParent())
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(w->GetParent())) {
            const int page = book->FindPage(w);
            if (page != wxNOT_FOUND && book->GetSelection() != page)
                book->SetSelection(static_cast<size_t>(page));
        }
    if (wxWindow* top = wxGetTopLevelParent(window))
        top->Raise();
    Settle(pump);
}

// Clicks the colour part of a colour button with the pointer (right of its 20-pixel curve switch)
// and answers the colour chooser it opens with the colour; the button's curve must take it.
inline void PickColour(ColorCurveBtn_cls* button, const std::array<float, 3>& colour, const std::string& what,
                       const std::function<void()>& pump)
{
    static std::array<float, 3> answer;
    static int asked;
    answer = colour;
    asked = 0;
    bool (*const oldChooser)(wxWindow*, float*) = ColorCurveBtn_cls::msfnChooseColour;
    ColorCurveBtn_cls::msfnChooseColour = [](wxWindow*, float* rgb) {
        std::copy(answer.begin(), answer.end(), rgb);
        ++asked;
        return true;
    };
    Reveal(button, pump);
    const wxSize size = button->GetClientSize();
    EXPECT_TRUE(button->IsShownOnScreen()) << what;
    EXPECT_GE(size.x, 40) << what << ": too narrow to show its colour (" << size.x << " pixels)";
    // A button in curve mode is switched to one colour first, by a click on its curve switch.
    if (button->GetPCColorCurve() && button->GetPCColorCurve()->IsUse())
        ClickAt(button, wxPoint(10, size.y / 2), pump);
    ClickAt(button, wxPoint(20 + std::max(0, size.x - 20) / 2, size.y / 2), pump);
    ColorCurveBtn_cls::msfnChooseColour = oldChooser;
    EXPECT_EQ(asked, 1) << what << ": the click did not open the colour chooser";
    ASSERT_NE(button->GetPCColorCurve(), nullptr) << what;
    const float* now = button->GetPCColorCurve()->mCConstantColor.mValues;
    for (int c = 0; c < 3; ++c)
        EXPECT_FLOAT_EQ(now[c], colour[c]) << what << " component " << c;
}

// One slider of an input panel with the number field beside it (the item before it, bound to the
// same value) and the label of its row.
struct PanelSlider {
    wxSlider* slider = nullptr;
    wxWindow* field = nullptr;
    wxString label;
};

inline std::vector<PanelSlider> SlidersOf(MultiInputPanel_cls* panel)
{
    std::vector<PanelSlider> out;
    for (size_t i = 0; i < panel->GetItemCount(); ++i) {
        InputItem_cls* item = panel->GetItem(static_cast<int>(i));
        if (item->muType != ITEM_INT_SLIDER && item->muType != ITEM_FLOAT_SLIDER && item->muType != ITEM_DOUBLE_SLIDER)
            continue;
        PanelSlider s;
        s.slider = dynamic_cast<wxSlider*>(item->mpCControl);
        if (i > 0 && panel->GetItem(static_cast<int>(i) - 1)->mpVariable == item->mpVariable)
            s.field = panel->GetItem(static_cast<int>(i) - 1)->mpCControl;
        s.label = item->miRowGroup >= 0 ? panel->GetItem(item->miRowGroup)->mstrLabel : item->mstrLabel;
        out.push_back(s);
    }
    return out;
}

// The number a field shows (a text field or a spin field); NaN when it shows none.
inline double FieldNumber(wxWindow* field)
{
    double v = NAN;
    if (auto* text = dynamic_cast<wxTextCtrl*>(field)) {
        if (!text->GetValue().ToCDouble(&v))
            v = NAN;
    } else if (auto* spin = dynamic_cast<wxSpinCtrl*>(field)) {
        v = spin->GetValue();
    }
    return v;
}

// The range a slider row's label promises.
struct LabelRange {
    const char* label;
    double lo, hi;
};

// Drags every shown and enabled slider of a notebook page (or of a panel, without a book) with the
// pointer: the knob starts at the value, a quarter of the track gives a quarter of the label range
// and the middle of the track its middle. Returns the labels of the sliders it dragged.
inline std::vector<wxString> DragEverySlider(wxNotebook* book, int page, MultiInputPanel_cls* panel,
                                             const std::vector<LabelRange>& ranges,
                                             const std::function<void()>& pump)
{
    std::vector<wxString> dragged;
    if (book)
        book->SetSelection(page);
    Settle(pump);
    for (const PanelSlider& s : SlidersOf(panel)) {
        const std::string where = (book ? book->GetPageText(page).ToStdString() : std::string()) + " \"" +
                                  s.label.ToStdString() + "\"";
        EXPECT_NE(s.slider, nullptr) << where;
        EXPECT_NE(s.field, nullptr) << where;
        if (!s.slider || !s.field || !s.slider->IsShownOnScreen() || !s.slider->IsEnabled())
            continue;
        const LabelRange* range = nullptr;
        for (const LabelRange& r : ranges)
            if (s.label == r.label)
                range = &r;
        EXPECT_NE(range, nullptr) << where << " has no label range in the test";
        if (!range)
            continue;
        const double span = range->hi - range->lo;
        const double shown = FieldNumber(s.field);
        EXPECT_NEAR(KnobFraction(s.slider), std::clamp((shown - range->lo) / span, 0.0, 1.0), 0.02)
            << where << " knob at the start (field " << shown << ")";
        // The pointer lands on whole pixels and the knob's own width is a guess: a few pixels' worth.
        const double perPixel = span / std::max(1, TrackX(s.slider, 1.0) - TrackX(s.slider, 0.0));
        for (double f : {0.25, 0.5}) {
            DragSlider(s.slider, f, pump);
            EXPECT_NEAR(FieldNumber(s.field), range->lo + f * span, 0.02 * span + 3 * perPixel)
                << where << " dragged to " << f << " of its track";
        }
        dragged.push_back(s.label);
    }
    return dragged;
}
}  // namespace pointer
