// The POV-Ray dialog: its rows, the option pages bound to the option objects' settings, the
// button states of a running export or render, and the checks of the two paths.
#include "POVRAY/PovRayGUI.h"
#include "BASE/MsgBox.h"
#include "PARAM/TimeCtrl.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRadiosity.h"
#include "POVRAY/PovRender.h"
#include "VIEW/ImgSequence.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/WidgetCommon.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/settings.h>
#include "BASE/MenuCommandId.h"

namespace {
// A label at least minWidth wide that never cuts its own text.
wxStaticText* Label(wxStaticText* t, int minWidth)
{
    // The best size is measured before the minimum is set, and the wider of the two wins: with
    // minWidth 80, a translated text needing 112 pixels gets 112 and one needing 50 gets 80. A
    // height of -1 leaves the height to the control. The same pointer comes back, so the call can
    // sit inside a sizer's Add.
    t->SetMinSize(wxSize(std::max(minWidth, t->GetBestSize().GetWidth()), -1));
    return t;
}
}  // namespace

namespace {
// The four action ids from kIdExportSnap to kIdRenderAnim must stay consecutive and in this order,
// because OnButton subtracts kIdExportSnap from the id to index kPostedCommand. For example 6562 -
// 6560 = 2 selects the snapshot render.
enum {
    kIdPathPovButton = 6558,
    kIdWorkDirButton = 6559,
    kIdExportSnap = 6560,
    kIdExportAnim = 6561,
    kIdRenderSnap = 6562,
    kIdRenderAnim = 6563,
    kIdCalcAuto = 6564,
    kIdAdvanced = 6565,
    kIdDefault = 6566,
    kIdPathPov = 6567,
    kIdWorkDir = 6568,
    kIdBook1 = 9006,
    kIdBook2 = 9007,
};
// Both tables share the order export snapshot, export animation, render snapshot, render
// animation. The mpCButtons array and the states returned by GetActionStates are indexed the same
// way, so a change of order has to be made in all of them.
const int kPostedCommand[4] = {MenuCommandId::PovExportSnapshot, MenuCommandId::PovExportAnimation,
                               MenuCommandId::PovRenderSnapshot, MenuCommandId::PovRenderAnimation};
const char* const kActionLabel[4] = {"ExportSnap", "ExportAnim", "RenderSnap", "RenderAnim"};

// Cuts the text at the first carriage return or line feed, so a pasted multi-line text yields a
// single path. Text without a line break comes back whole.
wxString FirstLine(const wxTextCtrl* t)
{
    const wxString v = t->GetValue();
    const size_t n = v.find_first_of("\r\n");
    return n == wxString::npos ? v : v.Left(n);
}

// A null colour takes the custom colour off again, so the button returns to the platform's own
// look instead of a fixed grey.
void Paint(wxButton* b, bool running)
{
    if (running) {
        b->SetBackgroundColour(wxColour("RED"));
        b->SetForegroundColour(wxColour("WHITE"));
    } else {
        b->SetBackgroundColour(wxNullColour);
        b->SetForegroundColour(wxNullColour);
    }
}
}  // namespace

// Edits a temporary copy of the values in the controls and writes them back after OK; Cancel
// returns false with both objects unchanged. Two of the settings groups are touched, advanced
// itself and the format object it points to, so both pointers must be valid. The dialog lives on
// the stack and destroys its child controls when the function returns.
bool PovRayGUI_cls::OpenAdvancedDialog(PovAdvanced_cls* advanced, wxWindow* parent)
{
    PovFormat_cls* format = advanced->format;
    wxDialog dialog(parent, wxID_ANY, wxGetTranslation("Pov-Ray Advanced Settings"));
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 4);
    const auto label = [&](const char* text) {
        grid->Add(Label(new wxStaticText(&dialog, wxID_ANY, text), 100), 0,
                  wxALIGN_CENTER_VERTICAL);
    };
    const auto number = [&](float v) {
        return new wxTextCtrl(&dialog, wxID_ANY, wxString::FromCDouble(v), wxDefaultPosition, wxSize(100, -1));
    };
    label("max_trace_level");
    auto* trace = new wxSpinCtrl(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100,
                                 advanced->mCMaxTraceLevel.mValue);
    grid->Add(trace);
    label("Texture Gamma");
    wxTextCtrl* gamma = number(advanced->mCTextureGamma.mValue);
    grid->Add(gamma);
    label("AA Threshold");
    wxTextCtrl* threshold = number(format->mCAntiAliasThreshold.mValue);
    grid->Add(threshold);
    label("AA Depth");
    auto* depth = new wxSpinCtrl(&dialog, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 2, 5,
                                 format->mCAntiAliasDepth.mValue);
    grid->Add(depth);
    label("Line Width Base");
    wxTextCtrl* width = number(advanced->mCLineWidthBase.mValue);
    grid->Add(width);
    label("Line Type");
    auto* type = new wxChoice(&dialog, wxID_ANY);
    type->Append("Jointed");
    type->Append("Open");
    // A stored value outside the two entries shows the first one. Since OK writes the shown
    // selection back, a stored 5 becomes 0 once the dialog is confirmed.
    type->SetSelection(advanced->mCLineType.mValue < 2 ? int(advanced->mCLineType.mValue) : 0);
    grid->Add(type);
    label("Bounding Method");
    auto* bounding = new wxChoice(&dialog, wxID_ANY);
    bounding->Append("default");
    bounding->Append("Binary Partitioning");
    // Here the fallback is the second entry, not the first: a stored 7 shows Binary Partitioning
    // and is saved as 1 on OK.
    bounding->SetSelection(format->mCBoundingMethod.mValue < 2 ? int(format->mCBoundingMethod.mValue) : 1);
    grid->Add(bounding);
    top->Add(grid, 0, wxALL, 8);
    top->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    dialog.SetSizerAndFit(top);
    if (dialog.ShowModal() != wxID_OK) return false;
    // Tries the number with a decimal point first and then in the user's locale, so where the
    // comma is the decimal sign both 0.5 and 0,5 are read. Text that is no number leaves the
    // setting at its old value, without a message.
    const auto read = [](wxTextCtrl* t, float& v) {
        double d = 0;
        if (t->GetValue().ToCDouble(&d) || t->GetValue().ToDouble(&d)) v = float(d);
    };
    advanced->mCMaxTraceLevel.mValue = trace->GetValue();
    read(gamma, advanced->mCTextureGamma.mValue);
    read(threshold, format->mCAntiAliasThreshold.mValue);
    format->mCAntiAliasDepth.mValue = depth->GetValue();
    read(width, advanced->mCLineWidthBase.mValue);
    if (type->GetSelection() >= 0) advanced->mCLineType.mValue = unsigned(type->GetSelection());
    if (bounding->GetSelection() >= 0) format->mCBoundingMethod.mValue = unsigned(bounding->GetSelection());
    return true;
}

// Hands the dialog out through its link interface, so the caller needs no knowledge of the widget
// class.
PovRayDialogLink_cls* PovRayGUI_cls::Create(PovRayCtrl_cls* ctrl, wxWindow* parent)
{
    return new PovRayGUI_cls(ctrl, parent);
}

PovRayGUI_cls::PovRayGUI_cls(PovRayCtrl_cls* ctrl, wxWindow* parent)
    : wxDialogEXKey(parent, -1, wxGetTranslation("Pov-Ray Rendering Configure"), wxDefaultPosition, wxDefaultSize,
                    wxNullBitmap, wxDEFAULT_DIALOG_STYLE, "dialogBox"),
      mpCCtrl(ctrl)
{
    SetContents();
    // Bound without an id, so it receives the clicks of buttons nested in panels and notebooks
    // too, such as Calc. Auto: command events travel up the parent windows until a handler takes
    // them. OnButton then sorts them by id.
    Bind(wxEVT_BUTTON, &PovRayGUI_cls::OnButton, this);
    Bind(wxEVT_TEXT, &PovRayGUI_cls::OnTextRefPov, this, kIdPathPov);
    Bind(wxEVT_TEXT, &PovRayGUI_cls::OnTextRefWorkdir, this, kIdWorkDir);
    // The render side reports its end as a menu event, and the button states are then read anew
    // from the controller.
    Bind(wxEVT_MENU, &PovRayGUI_cls::OnMenuPovUpdateLabel, this, MenuCommandId::PovRenderDone);
}

// Builds the whole window once. Check boxes, choices and float boxes are created without their
// values; these come from the closures collected in mvRefresh, which UpdateItems runs before
// OpenWindow shows the dialog. The controls must exist before the closing HideAndShow and
// RecalcSize, which work on the pages and sizers stored here.
void PovRayGUI_cls::SetContents()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    // Starts a labelled line and returns its sizer for the controls. The line is added with
    // proportion 0, so extra height goes to the scrolled option pages, which have proportion 1.
    auto row = [&](const wxString& label) {
        auto* r = new wxBoxSizer(wxHORIZONTAL);
        r->Add(Label(new wxStaticText(this, wxID_ANY, label), 80), 0,
               wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
        top->Add(r, 0, wxEXPAND | wxALL, 2);
        return r;
    };
    wxBoxSizer* r = row(wxGetTranslation("Exe Path"));
    mpCPathPovRay = new wxTextCtrl(this, kIdPathPov, mpCCtrl->mCPathPovRay.mStr);
    r->Add(mpCPathPovRay, 1, wxEXPAND);
    // mpCOther collects the four buttons that EnableButtons switches together through its last
    // argument: the two choosers, Advanced and the defaults button.
    mpCOther[0] = new wxButton(this, kIdPathPovButton, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The chooser buttons keep the margin of the labels on the left from the window's edge.
    r->Add(mpCOther[0], 0, wxRIGHT, 4);
    r = row(wxGetTranslation("WorkPath"));
    mpCPathWork = new wxTextCtrl(this, kIdWorkDir, mpCCtrl->mCPathPovWork.mStr);
    r->Add(mpCPathWork, 1, wxEXPAND);
    mpCOther[1] = new wxButton(this, kIdWorkDirButton, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    r->Add(mpCOther[1], 0, wxRIGHT, 4);
    r = row("SnapFile");
    mpCFileSnap = new wxTextCtrl(this, wxID_ANY, mpCCtrl->mCFilePovSnap.mStr);
    r->Add(mpCFileSnap, 1, wxEXPAND);
    r->Add(new wxStaticText(this, wxID_ANY, "current"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    mpCSnapNumber = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 999999,
                                   mpCCtrl->miSnapNumber);
    r->Add(mpCSnapNumber, 0, wxRIGHT, 4);
    r = row("AnimFile");
    mpCFileAnim = new wxTextCtrl(this, wxID_ANY, mpCCtrl->mCFilePovAnim.mStr);
    r->Add(mpCFileAnim, 1, wxEXPAND | wxRIGHT, 4);

    // The option pages scroll, so that the paths and the action buttons stay on a small screen.
    mpCScroll = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    mpCScroll->SetScrollRate(0, 10);
    auto* books = new wxBoxSizer(wxVERTICAL);
    mpCBook2 = new wxNotebook(mpCScroll, kIdBook2);
    // The index in mpCPages is fixed by meaning, not by creation order: 0 and 1 are the pages of
    // the lower book, 2 to 4 those of the upper one. EnableAllOptions picks pages by these
    // numbers.
    mpCPages[2] = BuildRadiosityPage(mpCBook2);
    mpCPages[3] = BuildPhotonsPage(mpCBook2);
    mpCPages[4] = BuildFocalBlurPage(mpCBook2);
    mpCBook2->AddPage(mpCPages[2], wxGetTranslation("Radiosity"));
    mpCBook2->AddPage(mpCPages[3], wxGetTranslation("Photons"));
    mpCBook2->AddPage(mpCPages[4], wxGetTranslation("Focal Blur"));
    books->Add(mpCBook2, 0, wxEXPAND | wxALL, 2);
    mpCBook1 = new wxNotebook(mpCScroll, kIdBook1);
    mpCPages[0] = BuildFormatPage(mpCBook1);
    mpCPages[1] = BuildRenderPage(mpCBook1);
    mpCBook1->AddPage(mpCPages[0], wxGetTranslation("Format"));
    mpCBook1->AddPage(mpCPages[1], wxGetTranslation("RenderType"));
    books->Add(mpCBook1, 0, wxEXPAND | wxALL, 2);
    mpCScroll->SetSizer(books);
    top->Add(mpCScroll, 1, wxEXPAND);

    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    const int ids[4] = {kIdExportSnap, kIdExportAnim, kIdRenderSnap, kIdRenderAnim};
    for (int i = 0; i < 4; ++i) {
        mpCButtons[i] = new wxButton(this, ids[i], kActionLabel[i]);
        actions->Add(mpCButtons[i], 1, wxEXPAND);
    }
    top->Add(actions, 0, wxEXPAND | wxALL, 2);
    mpCExpected = new wxStaticText(this, wxID_ANY, "Expected Time");
    top->Add(mpCExpected, 0, wxEXPAND | wxALL, 2);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    mpCOther[2] = new wxButton(this, kIdAdvanced, wxGetTranslation("Advanced"));
    bottom->Add(mpCOther[2], 0);
    mpCGauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    bottom->Add(mpCGauge, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    mpCOther[3] = new wxButton(this, kIdDefault, wxGetTranslation("Set to Defalt"));
    bottom->Add(mpCOther[3], 0);
    top->Add(bottom, 0, wxEXPAND | wxALL, 2);
    // This first fit still counts the rows that do not apply to the current settings. HideAndShow
    // then hides them, and RecalcSize measures again, so the order of these three calls matters.
    SetSizerAndFit(top);
    HideAndShow();
    RecalcSize();
}

// ---- bound controls ----

void PovRayGUI_cls::AddCheck(wxWindow* page, wxSizer* row, const wxString& label, ConfItem_cls* item,
                             const wxString& tip)
{
    // The cast is unchecked, so the item must really be a boolean setting. The box and the setting
    // are tied in both directions: a click writes the setting, and the closure in mvRefresh reads
    // it back. Both closures keep raw pointers, so the setting has to live as long as the dialog.
    // wxCheckBox::SetValue sends no event, so a refresh does not write back.
    auto* b = static_cast<ConfItemBOOL_cls*>(item);
    auto* c = new wxCheckBox(page, wxID_ANY, label);
    c->SetToolTip(tip);
    c->Bind(wxEVT_CHECKBOX, [b, c](wxCommandEvent&) { b->mValue = c->GetValue(); });
    mvRefresh.push_back([b, c] { c->SetValue(b->mValue); });
    row->Add(c, 1, wxALL, 2);
}

// The stored number is the position in the list, so the order of the choices is part of the
// meaning of the setting. In the region list the third entry stores 2, the value HideAndShow tests
// to show the custom row. Inserting or sorting entries would change what saved values stand for.
// The item must be an unsigned setting.
void PovRayGUI_cls::AddChoice(wxWindow* page, wxSizer* sizer, const wxString& label, ConfItem_cls* item,
                              const std::vector<wxString>& choices)
{
    auto* u = static_cast<ConfItemUINT_cls*>(item);
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    r->Add(Label(new wxStaticText(page, wxID_ANY, label), 120), 0, wxALIGN_CENTER_VERTICAL);
    auto* c = new wxChoice(page, wxID_ANY);
    for (const wxString& s : choices) c->Append(s);
    // The setting is stored first because the calls after it read the settings, not the controls:
    // HideAndShow decides on the rows, and RecalcSize then fits the window to what is left
    // visible.
    c->Bind(wxEVT_CHOICE, [this, u, c](wxCommandEvent&) {
        if (c->GetSelection() >= 0) u->mValue = unsigned(c->GetSelection());
        HideAndShow();
        UpdateButtonLabel();
        RecalcSize();
    });
    mvRefresh.push_back([u, c] {
        // A stored value past the end of the list leaves the current selection as it is and does
        // not alter the setting.
        if (u->mValue < c->GetCount()) c->SetSelection(int(u->mValue));
    });
    r->Add(c, 1);
    sizer->Add(r, 0, wxEXPAND | wxALL, 2);
}

// Binds an integer setting to a spin box and, when slider is set, to a slider over the same range
// lo to hi. Whichever of the two the user moves stores the value and updates the other. An empty
// label adds no text, for rows that already carry one. The item must be an integer setting.
void PovRayGUI_cls::AddInt(wxWindow* page, wxSizer* sizer, const wxString& label, ConfItem_cls* item, int lo, int hi,
                           bool slider)
{
    auto* n = static_cast<ConfItemINT_cls*>(item);
    if (!label.empty())
        sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    auto* s = new wxSpinCtrl(page, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, lo, hi, n->mValue);
    mvRefresh.push_back([n, s] { s->SetValue(n->mValue); });
    sizer->Add(s, 0, wxALL, 2);
    wxSlider* track = nullptr;
    if (slider)
        track = AddSlider(
            page, sizer, lo, hi, 1, [n] { return double(n->mValue); }, [n](double v) { n->mValue = int(std::lround(v)); },
            [n, s] { s->SetValue(n->mValue); });
    // The slider pointer is captured by value, so the slider has to be created before this
    // closure; without one it is null and is skipped.
    const auto typed = [n, s, track](wxCommandEvent&) {
        n->mValue = s->GetValue();
        if (track) track->SetValue(n->mValue);
    };
    s->Bind(wxEVT_SPINCTRL, typed);
    // Typing is handled besides the arrows, so the setting follows the digits without waiting for
    // Enter or a loss of focus.
    s->Bind(wxEVT_TEXT, typed);
}

// Here lo and hi are slider steps, not values: the value is the step divided by resolution. The
// error bound with 1, 200 and 100 runs from 0.01 to 2.00, and minimum_reuse with 1, 30 and 1000
// from 0.001 to 0.030. A resolution of zero or less gives the box alone, with no range applied.
void PovRayGUI_cls::AddFloat(wxWindow* page, wxSizer* sizer, const wxString& label, ConfItem_cls* item, int lo, int hi,
                             int resolution)
{
    float* value = &static_cast<ConfItemFLOAT_cls*>(item)->mValue;
    if (resolution <= 0) {
        AddFloatValue(page, sizer, label, value);
        return;
    }
    // The slider stands right of the box and follows what is typed into it.
    auto track = std::make_shared<wxSlider*>(nullptr);
    // The box must be created first to stand on the left, yet its callback needs the slider that
    // comes after it. The shared holder solves this: it is empty now and filled once the slider
    // exists, and the test for null covers the time between.
    wxTextCtrl* box = AddFloatValue(page, sizer, label, value, [track, value, lo, hi, resolution] {
        // The range limits the slider, not the typed number. Typing 5 for the error bound stores
        // 5, while the slider is asked for 500 and stops at 200.
        if (*track) (*track)->SetValue(std::clamp(int(std::lround(double(*value) * resolution)), lo, hi));
    });
    *track = AddSlider(
        page, sizer, lo, hi, resolution, [value] { return double(*value); },
        [value](double v) { *value = float(v); }, [value, box] { box->ChangeValue(wxString::FromCDouble(*value)); });
}

// The general slider behind AddInt and AddFloat. It knows nothing of the setting's type: get reads
// the value, set stores it and show brings the neighbouring box up to date. Resolution is a
// divisor and must not be zero.
wxSlider* PovRayGUI_cls::AddSlider(wxWindow* page, wxSizer* sizer, int lo, int hi, int resolution,
                                   std::function<double()> get, std::function<void(double)> set,
                                   std::function<void()> show)
{
    // Turns a value into the nearest step within the range. With resolution 100 a value of 1.234
    // gives step 123; rounding also keeps a float stored as slightly below 0.29 from falling to
    // step 28.
    const auto position = [get, lo, hi, resolution] {
        return std::clamp(int(std::lround(get() * resolution)), lo, hi);
    };
    auto* slider = new wxSlider(page, wxID_ANY, position(), lo, hi, wxDefaultPosition, wxSize(160, -1));
    // The value is stored before show runs, because show reads the setting again. The division is
    // done in double, so step 150 at resolution 100 gives 1.5 and not 1.
    slider->Bind(wxEVT_SLIDER, [slider, set, show, resolution](wxCommandEvent&) {
        set(double(slider->GetValue()) / resolution);
        show();
    });
    // A refresh moves the slider without storing anything, so a value beyond the slider's range
    // survives it.
    mvRefresh.push_back([slider, position] { slider->SetValue(position()); });
    sizer->Add(slider, 1, wxEXPAND | wxALL, 2);
    return slider;
}

// A box bound straight to a float in memory, which must outlive the dialog. The text counts on
// Enter or when the focus leaves, not at each key, so half-typed numbers such as "1." are not
// rewritten under the user's hands. The optional committed callback runs after that, with the new
// value already stored.
wxTextCtrl* PovRayGUI_cls::AddFloatValue(wxWindow* page, wxSizer* sizer, const wxString& label, float* value,
                                         std::function<void()> committed)
{
    if (!label.empty())
        sizer->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 2);
    // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER, and Enter could go to
    // the dialog's default button instead.
    auto* t = new wxTextCtrl(page, wxID_ANY, "", wxDefaultPosition, wxSize(80, -1), wxTE_PROCESS_ENTER);
    const auto commit = [value, t, committed] {
        double d = 0;
        if (t->GetValue().ToCDouble(&d) || t->GetValue().ToDouble(&d)) *value = float(d);
        // The box is rewritten from the setting whether or not the text was a number, so invalid
        // input is replaced by the last good value. ChangeValue is used because it sends no text
        // event.
        t->ChangeValue(wxString::FromCDouble(*value));
        if (committed) committed();
    };
    t->Bind(wxEVT_TEXT_ENTER, [commit](wxCommandEvent&) { commit(); });
    t->Bind(wxEVT_KILL_FOCUS, [commit](wxFocusEvent& e) {
        commit();
        // The native control needs the focus event as well; swallowing it can upset the caret and
        // the focus handling.
        e.Skip();
    });
    mvRefresh.push_back([value, t] { t->ChangeValue(wxString::FromCDouble(*value)); });
    sizer->Add(t, 0, wxALL, 2);
    return t;
}

wxPanel* PovRayGUI_cls::BuildFormatPage(wxWindow* book)
{
    PovFormat_cls* f = mpCCtrl->mpCFormat;
    auto* page = new wxPanel(book);
    auto* s = new wxBoxSizer(wxVERTICAL);
    // Preset sizes and output type.
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    r->Add(Label(new wxStaticText(page, wxID_ANY, wxGetTranslation("Output Format")), 120), 0,
           wxALIGN_CENTER_VERTICAL);
    auto* preset = new wxChoice(page, wxID_ANY);
    for (int i = 0; i < ImgSizeTemplate_cls::kCount; ++i) preset->Append(ImgSizeTemplate_cls::GetStrGeom(i));
    mpCSizePreset = preset;
    preset->Bind(wxEVT_CHOICE, [this, f, preset](wxCommandEvent&) {
        int w = f->mCWidth.mValue, h = f->mCHeight.mValue;
        // Entry 0 keeps the present width and height and opens the size row for free input. The
        // flag is needed because the size may still equal a preset, and the refresh below would
        // otherwise jump back to that preset. Choosing another entry clears the flag and takes the
        // size from the template.
        mbCustomSize = preset->GetSelection() == 0;
        if (preset->GetSelection() > 0) ImgSizeTemplate_cls::SetGeometry(preset->GetSelection(), &w, &h);
        f->mCWidth.mValue = w;
        f->mCHeight.mValue = h;
        // The new size has to reach the two spin boxes, and the size row has to appear or vanish,
        // so the full refresh runs here.
        UpdateItems();
    });
    mvRefresh.push_back([this, f, preset] {
        ImgSizeTemplate_cls t;
        t.SetIndexFromGeometry(f->mCWidth.mValue, f->mCHeight.mValue);
        preset->SetSelection(mbCustomSize ? 0 : t.miIndex);
    });
    r->Add(preset, 1);
    auto* type = new wxChoice(page, wxID_ANY);
    for (const char* label : PovFormat_cls::msOutputLabel) type->Append(label);
    type->Bind(wxEVT_CHOICE, [f, type](wxCommandEvent&) {
        if (type->GetSelection() >= 0) f->mCOutputFormat.mValue = unsigned(type->GetSelection());
    });
    mvRefresh.push_back([f, type] {
        // A value the list does not have clears the selection with -1 instead of showing a wrong
        // format.
        type->SetSelection(f->mCOutputFormat.mValue < type->GetCount() ? int(f->mCOutputFormat.mValue) : -1);
    });
    r->Add(type, 1);
    s->Add(r, 0, wxEXPAND | wxALL, 2);
    // The size boxes sit in a panel of their own so that HideAndShow can hide label and boxes with
    // one call. The custom region row on the render page is built the same way.
    auto* sizePanel = new wxPanel(page);
    auto* sr = new wxBoxSizer(wxHORIZONTAL);
    sr->Add(Label(new wxStaticText(sizePanel, wxID_ANY, "Width,Height"), 120), 0,
            wxALIGN_CENTER_VERTICAL);
    AddInt(sizePanel, sr, "", &f->mCWidth, 40, 8192);
    AddInt(sizePanel, sr, "", &f->mCHeight, 30, 8192);
    sizePanel->SetSizer(sr);
    mpCSizeRow = sizePanel;
    s->Add(sizePanel, 0, wxEXPAND);
    auto* c1 = new wxBoxSizer(wxHORIZONTAL);
    AddCheck(page, c1, "Antialias(+A)", &f->mCAntialias, "Antialias to decrease jaggies");
    AddCheck(page, c1, "Jitter(+J)", &f->mCJitter, "Add noise to decrease jaggies");
    AddCheck(page, c1, "Display(+D)", &f->mCDisplay, "Show rendering image on the display");
    s->Add(c1, 0, wxEXPAND);
    auto* c2 = new wxBoxSizer(wxHORIZONTAL);
    AddCheck(page, c2, "Pause(+P)", &f->mCPauseWhenDone, "Pause when the rendering is finished");
    AddCheck(page, c2, "Alpha(+UA)", &f->mCOutputAlpha, "Sets alpha output on");
    AddCheck(page, c2, "Absolute path", &f->mCFileAbsolute, "Use absolute file path");
    s->Add(c2, 0, wxEXPAND);
    auto* c3 = new wxBoxSizer(wxHORIZONTAL);
    AddCheck(page, c3, "Fast Coloring", &f->mCFastColoring,
             "Use simple and fast coloring method. If disabled, GL coloring will be emulated (slower)");
    AddCheck(page, c3, "Unicolor Line", &f->mCLineUnicolor, "Use no diffuse or specular effect for lines. (locus and grids)");
    s->Add(c3, 0, wxEXPAND);
    page->SetSizer(s);
    return page;
}

wxPanel* PovRayGUI_cls::BuildRenderPage(wxWindow* book)
{
    PovRender_cls* r = mpCCtrl->mpCRender;
    auto* page = new wxPanel(book);
    auto* s = new wxBoxSizer(wxVERTICAL);
    AddChoice(page, s, "Animation Type", &r->mCAnimationType, {"Sequential", "Flythrough"});
    AddChoice(page, s, "Region to render", &r->mCRegion, {"Render Working Area", "Render All Scene", "Custum"});
    auto* custom = new wxPanel(page);
    auto* cr = new wxBoxSizer(wxHORIZONTAL);
    cr->Add(Label(new wxStaticText(custom, wxID_ANY, "Custom Region"), 120), 0,
            wxALIGN_CENTER_VERTICAL);
    AddInt(custom, cr, "", &r->mCCustomMin, -1000000, 1000000);
    cr->Add(Label(new wxStaticText(custom, wxID_ANY, " - "), 30), 0, wxALIGN_CENTER_VERTICAL);
    AddInt(custom, cr, "", &r->mCCustomMax, -1000000, 1000000);
    custom->SetSizer(cr);
    mpCCustomRegionRow = custom;
    s->Add(custom, 0, wxEXPAND);
    auto* ir = new wxBoxSizer(wxHORIZONTAL);
    ir->Add(Label(new wxStaticText(page, wxID_ANY, "Initial sequence"), 120), 0,
            wxALIGN_CENTER_VERTICAL);
    AddInt(page, ir, "", &r->mCAnimNinit, 0, 100000000);
    ir->Add(new wxButton(page, kIdCalcAuto, "Calc. Auto"), 0);
    s->Add(ir, 0, wxEXPAND);
    page->SetSizer(s);
    return page;
}

// Adds a line to a page and records its sizer in rows. HideAndShow addresses the lines by their
// position in that list, so a line added or moved in a page builder shifts the rules for those
// after it.
wxSizer* PovRayGUI_cls::AddRow(wxWindow* page, wxSizer* pageSizer, std::vector<wxSizer*>& rows, const wxString& label)
{
    auto* r = new wxBoxSizer(wxHORIZONTAL);
    if (!label.empty())
        r->Add(Label(new wxStaticText(page, wxID_ANY, label), 140), 0, wxALIGN_CENTER_VERTICAL);
    pageSizer->Add(r, 0, wxEXPAND);
    rows.push_back(r);
    return r;
}

wxPanel* PovRayGUI_cls::BuildRadiosityPage(wxWindow* book)
{
    PovRadiosity_cls* r = mpCCtrl->mpCRadiosity;
    auto* page = new wxPanel(book);
    auto* s = new wxBoxSizer(wxVERTICAL);
    mpCRadiositySizer = s;
    mvRadiosityRows.clear();
    // Ten rows, top to bottom; HideAndShow shows them by the radiosity panel's own rule.
    const auto row = [&](const wxString& label) { return AddRow(page, s, mvRadiosityRows, label); };
    // This row is number 1 for IsRowShown, which counts from one; the reuse choice at the end is
    // number 10. The rule there and the order here must agree.
    AddChoice(page, row(""), "radiosity", &r->mCType, {"No Radiosity (fast)", "Pretrace Only", "Fully Trace"});
    AddInt(page, row("recursion_limit"), "", &r->mCRecursionLimit, 1, 20, true);
    AddInt(page, row("ray count"), "", &r->mCCount, 35, 3200, true);
    AddFloat(page, row("error bound"), "", &r->mCError, 1, 200, 100);
    AddFloat(page, row("minimum_reuse"), "", &r->mCMinimumReuse, 1, 30, 1000);
    AddInt(page, row("nearest_count"), "", &r->mCNearestCount, 3, 20, true);
    AddChoice(page, row(""), "High Reproducibility", &r->mCHighReproduce, {"off", "on"});
    wxSizer* trace = row("Trace Start/End");
    AddFloat(page, trace, "", &r->mCTraceStart);
    AddFloat(page, trace, "", &r->mCTraceEnd);
    wxSizer* checks = row("");
    AddCheck(page, checks, "ambient off", &r->mCZeroAmbient, "");
    AddCheck(page, checks, "media on", &r->mCMedia, "");
    AddCheck(page, checks, "normal on", &r->mCNormal, "");
    AddChoice(page, row(""), "reuse pretrace", &r->mCReuse, {"Not reuse pretrace", "Save Pretrace", "Load Pretrace"});
    page->SetSizer(s);
    return page;
}

wxPanel* PovRayGUI_cls::BuildPhotonsPage(wxWindow* book)
{
    PovPhotons_cls* p = mpCCtrl->mpCPhotons;
    auto* page = new wxPanel(book);
    auto* s = new wxBoxSizer(wxVERTICAL);
    mpCPhotonSizer = s;
    mvPhotonRows.clear();
    const auto row = [&](const wxString& label) { return AddRow(page, s, mvPhotonRows, label); };
    // The switch itself is row 0. HideAndShow starts at row 1, so the switch stays visible when
    // photons are off and they can be turned on again.
    AddChoice(page, row(""), "Photon Mapping", &p->mCType, {"No Photons", "Use Photons"});
    AddInt(page, row("photon (x1000)"), "", &p->mCCount, 2, 2500, true);
    AddInt(page, row("max_trace_level"), "", &p->mCMaxTrace, 2, 10, true);
    page->SetSizer(s);
    return page;
}

wxPanel* PovRayGUI_cls::BuildFocalBlurPage(wxWindow* book)
{
    PovFocalBlur_cls* f = mpCCtrl->mpCFocalBlur;
    auto* page = new wxPanel(book);
    auto* s = new wxBoxSizer(wxVERTICAL);
    mpCFocalSizer = s;
    mvFocalRows.clear();
    const auto row = [&](const wxString& label) { return AddRow(page, s, mvFocalRows, label); };
    AddChoice(page, row(""), "Focal Blur", &f->mCUse, {"No Focal Blur", "Use Focal Blur"});
    wxSizer* scale = row("scale/factor");
    AddFloat(page, scale, "", &f->mCScale);
    AddFloat(page, scale, "", &f->mCFactor);
    AddInt(page, row("Quality"), "", &f->mCQuality, 0, 5, true);
    // The order matters to HideAndShow: entry 3, Distance, opens the slider row below, and entry
    // 4, Numeric, opens the row with the three coordinates.
    AddChoice(page, row(""), "Focus location", &f->mCLocationType,
              {"Origin", "Anchor Pos", "Stereo Focus", "Distance", "Numeric"});
    AddFloat(page, row("Distance"), "", &f->mCDistance, 0, 1000, 100);
    // The numeric focal point, its boxes tinted as the program's other x, y, z fields.
    wxSizer* location = row("location");
    static const wxColour tint[3] = {wxColour(255, 244, 244), wxColour(244, 255, 244), wxColour(244, 244, 255)};
    // The label belongs to the row, so the three boxes get none; box k writes component k of the
    // location directly.
    for (int k = 0; k < 3; ++k)
        AddFloatValue(page, location, "", &f->mCLocation.mValues[k])->SetBackgroundColour(tint[k]);
    page->SetSizer(s);
    return page;
}

// Shows the rows that matter for the current settings and hides the rest. It reads the option
// objects, never the controls, so a handler must store its value before calling. It does not
// resize the window; RecalcSize has to follow. The null tests let it skip parts that have not been
// built.
void PovRayGUI_cls::HideAndShow()
{
    if (mpCCustomRegionRow) mpCCustomRegionRow->Show(mpCCtrl->mpCRender->mCRegion.mValue == 2);
    if (mpCPhotonSizer)
        for (size_t i = 1; i < mvPhotonRows.size(); ++i)
            mpCPhotonSizer->Show(mvPhotonRows[i], mpCCtrl->mpCPhotons->mCType.mValue != 0, true);
    if (mpCFocalSizer) {
        const PovFocalBlur_cls* f = mpCCtrl->mpCFocalBlur;
        const bool on = f->mCUse.mValue != 0;
        for (size_t i = 1; i < mvFocalRows.size(); ++i) {
            // Rows 1 to 3 (scale, quality, focus location) follow the switch alone. With blur on
            // and location type 3, row 4 is shown and row 5 hidden; with type 4 it is the reverse;
            // with types 0 to 2 both are hidden.
            const bool show = i <= 3 ? on : i == 4 ? on && f->mCLocationType.mValue == 3 : on && f->mCLocationType.mValue == 4;
            mpCFocalSizer->Show(mvFocalRows[i], show, true);
        }
    }
    if (mpCRadiositySizer)
        for (size_t i = 0; i < mvRadiosityRows.size(); ++i)
            mpCRadiositySizer->Show(mvRadiosityRows[i], mpCCtrl->mpCRadiosity->IsRowShown(int(i) + 1), true);
    if (mpCSizeRow) {
        ImgSizeTemplate_cls t;
        t.SetIndexFromGeometry(mpCCtrl->mpCFormat->mCWidth.mValue, mpCCtrl->mpCFormat->mCHeight.mValue);
        // The row is shown when the user asked for a custom size or when the stored size matches
        // no preset and the template index is 0.
        mpCSizeRow->Show(mbCustomSize || t.miIndex == 0);
    }
    // Showing or hiding sizer items does not move the others, so each page is laid out again to
    // close the gaps.
    for (wxPanel* p : mpCPages)
        if (p) p->Layout();
}

// Fits the window to the visible rows in stages: each notebook to its largest page, the scrolled
// area to both notebooks, the dialog to the screen. Call it after HideAndShow, since hidden rows
// take no space in a sizer's minimum size.
void PovRayGUI_cls::RecalcSize()
{
    for (wxNotebook* book : {mpCBook1, mpCBook2}) {
        if (!book) continue;
        wxSize page(0, 0);
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* p = book->GetPage(i);
            p->InvalidateBestSize();
            const wxSize best = p->GetSizer() ? p->GetSizer()->GetMinSize() : p->GetBestSize();
            // Takes the larger width and height over the pages, so switching tabs does not need
            // another window size.
            page.IncTo(best);
        }
        // The tabs and the frame around the page, as the notebook itself measures them (a fixed
        // allowance cut the last row of the Format page).
        book->SetMinSize(wxDefaultSize);
        book->SetMinSize(book->CalcSizeFromPage(page));
    }
    if (!GetSizer()) return;
    if (!mpCScroll) {
        GetSizer()->SetSizeHints(this);
        return;
    }
    // The pages at full size; when the dialog would then be taller than the screen's work area,
    // they get the room that is left and scroll.
    const wxSize pages = mpCScroll->GetSizer()->GetMinSize();
    // The full height is set first so that the dialog's minimum size below tells how tall the
    // window would be without scrolling.
    mpCScroll->SetMinSize(pages);
    const wxSize decoration = GetSize() - GetClientSize();
    const wxSize whole = GetSizer()->GetMinSize();
    const int index = wxDisplay::GetFromWindow(this);
    // A window that lies on no display yields wxNOT_FOUND, and the first display is used instead.
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    const int room = area.height - std::max(0, decoration.y) - 8;
    if (whole.y > room) {
        const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        // The overshoot is taken from the pages alone. With room 1000, a whole height of 1200 and
        // pages of 900, the scrolled area gets 900 - 200 = 700, and never less than 80. The scroll
        // bar's width is added so that it does not cover the controls; at least 16 is used because
        // the metric can be -1 when unknown.
        mpCScroll->SetMinSize(wxSize(pages.x + std::max(bar, 16), std::max(80, pages.y - (whole.y - room))));
    }
    // Sets the scrollable extent from the sizer, which has changed when rows were shown or hidden.
    mpCScroll->FitInside();
    // The old minimum size is dropped first; otherwise the window could not become smaller after
    // rows were hidden.
    SetMinSize(wxDefaultSize);
    GetSizer()->SetSizeHints(this);
    // A window that grew past the bottom or the right of the work area comes back into it.
    wxRect frame = GetScreenRect();
    // With a work area ending at 1039, a frame 600 high at y 700 moves to 1039 - 600 + 1 = 440, so
    // its last row is 1039. The lower limit area.y keeps the title bar in reach when the frame is
    // taller than the area.
    if (frame.GetBottom() > area.GetBottom()) frame.y = std::max(area.y, area.GetBottom() - frame.height + 1);
    if (frame.GetRight() > area.GetRight()) frame.x = std::max(area.x, area.GetRight() - frame.width + 1);
    if (frame.GetPosition() != GetScreenPosition()) Move(frame.GetPosition());
}

// ---- the controller's side ----

void PovRayGUI_cls::UpdateFromText()
{
    // Copies the fields into the controller, the opposite direction of UpdateTextFields. The
    // option pages need no such step, because their controls write their settings as they are
    // used.
    mpCCtrl->mCPathPovRay.mStr = FirstLine(mpCPathPovRay);
    mpCCtrl->mCPathPovWork.mStr = FirstLine(mpCPathWork);
    mpCCtrl->mCFilePovSnap.mStr = FirstLine(mpCFileSnap);
    mpCCtrl->mCFilePovAnim.mStr = FirstLine(mpCFileAnim);
    mpCCtrl->miSnapNumber = mpCSnapNumber->GetValue();
}

// Overwrites the fields with the controller's values, so typed text that UpdateFromText has not
// yet taken is replaced. ChangeValue sends no text event, which means the path checks do not run
// by themselves here.
void PovRayGUI_cls::UpdateTextFields()
{
    mpCPathPovRay->ChangeValue(mpCCtrl->mCPathPovRay.mStr);
    mpCPathWork->ChangeValue(mpCCtrl->mCPathPovWork.mStr);
    mpCFileSnap->ChangeValue(mpCCtrl->mCFilePovSnap.mStr);
    mpCFileAnim->ChangeValue(mpCCtrl->mCFilePovAnim.mStr);
    mpCSnapNumber->SetValue(mpCCtrl->miSnapNumber);
}

// A hidden dialog can leave its option pages stale, since OpenWindow refreshes them before
// showing. The text fields are still kept current, so that a later UpdateFromText does not put old
// strings back into the controller.
void PovRayGUI_cls::UpdateItemsIfShown()
{
    if (IsShown())
        UpdateItems();
    else
        UpdateTextFields();
}

// Brings the whole window in line with the controller and the options. The rows are chosen before
// the size is computed, and the two path checks are called explicitly because the fields were set
// without events.
void PovRayGUI_cls::UpdateItems()
{
    UpdateTextFields();
    for (auto& refresh : mvRefresh) refresh();
    HideAndShow();
    RecalcSize();
    CheckFileExistencePov();
    CheckFileExistenceWorkdir();
    UpdateButtonLabel();
}

// A dialog already on screen is just raised, so text being typed stays. A hidden one is refreshed
// and sized before it appears.
void PovRayGUI_cls::OpenWindow()
{
    if (!IsShownOnScreen()) {
        UpdateItems();
        Show(true);
    }
    Raise();
}

void PovRayGUI_cls::SetGauge(int percent)
{
    if (!mpCGauge->IsEnabled()) mpCGauge->Enable(true);
    // Values outside the gauge's range of 0 to 100 are cut to it, so 130 shows as 100.
    mpCGauge->SetValue(std::max(0, std::min(100, percent)));
}

void PovRayGUI_cls::SetProgressText(const wxString& text) { mpCExpected->SetLabel(text); }

// Tests the text in the field, not the controller's copy, so it can judge a path while it is being
// typed. A relative path is resolved against the current directory. Besides returning the result
// it tints the field, and Refresh makes the new colour visible at once.
bool PovRayGUI_cls::CheckFileExistencePov()
{
    wxFileName f(FirstLine(mpCPathPovRay));
    f.MakeAbsolute();
    const bool ok = f.FileExists() && f.IsFileExecutable();
    mpCPathPovRay->SetBackgroundColour(ok ? *wxWHITE : wxColour(255, 128, 128));
    mpCPathPovRay->Refresh();
    return ok;
}

bool PovRayGUI_cls::IsWorkingDirOk()
{
    const wxString dir = FirstLine(mpCPathWork);
    // The empty text is refused first, because adding the slash would turn it into the root
    // directory, which exists.
    return !dir.empty() && wxDirExists(dir + "/");
}

bool PovRayGUI_cls::CheckFileExistenceWorkdir()
{
    const bool ok = IsWorkingDirOk();
    mpCPathWork->SetBackgroundColour(ok ? *wxWHITE : wxColour(255, 128, 128));
    mpCPathWork->Refresh();
    return ok;
}

// A missing or non-executable program is a warning, not a stop: the user may go on, and the answer
// is the result. With a good path no question is asked.
bool PovRayGUI_cls::CheckConsistency(int)
{
    wxString message;
    if (!CheckFileExistencePov()) message += wxGetTranslation("Path discrepancy.") + "\n";
    if (message.empty()) return true;
    message += wxGetTranslation("Above warnings detected. Continue?") + "\n";
    return MsgBoxYesno(this, std::string("Warning"), std::string(message.utf8_str()));
}

// Applies the same four states to the buttons and to the matching menu items, so the two ways to
// start an action cannot disagree.
void PovRayGUI_cls::EnableButtons(bool exportSnap, bool exportAnim, bool renderSnap, bool renderAnim, bool others)
{
    const bool on[4] = {exportSnap, exportAnim, renderSnap, renderAnim};
    for (int i = 0; i < 4; ++i) mpCButtons[i]->Enable(on[i]);
    for (wxButton* b : mpCOther) b->Enable(others);
    mpCCtrl->EnableMenuItem(exportSnap, exportAnim, renderSnap, renderAnim);
}

void PovRayGUI_cls::EnableAllOptions(bool enable)
{
    for (int i : {0, 1, 2, 3})
        if (mpCPages[i]) mpCPages[i]->Enable(enable);
}

// Derives labels, colours and enabled states afresh from the controller, so it can be called after
// any change without knowing what changed. While an animation is exported or rendered, the button
// that started it turns into Abort. Its click still posts the same command, so the receiver has to
// tell start from abort by the running state.
void PovRayGUI_cls::UpdateButtonLabel()
{
    const bool exporting = mpCCtrl->mbExportingAnim, rendering = mpCCtrl->mbRenderingAnim;
    const bool idle = mpCCtrl->IsRenderIdle();
    bool on[4];
    mpCCtrl->GetActionStates(on);
    EnableAllOptions(!exporting && !rendering);
    EnableButtons(on[0], on[1], on[2], on[3], !exporting && !rendering);
    if (rendering) {
        // Rendering takes precedence: when an export runs along with it, the render button is the
        // one offering Abort and the export button merely reports its state.
        mpCButtons[3]->SetLabel(wxGetTranslation("Abort"));
        Paint(mpCButtons[3], true);
        mpCButtons[1]->SetLabel(exporting ? "Exporting..." : "ExportAnim");
    } else {
        mpCButtons[3]->SetLabel("RenderAnim");
        Paint(mpCButtons[3], false);
        mpCButtons[1]->SetLabel(exporting ? wxGetTranslation("Abort") : wxString("ExportAnim"));
        Paint(mpCButtons[1], exporting);
    }
    // A render in progress is shown on this button by the idle test, apart from the two animation
    // flags.
    mpCButtons[2]->SetLabel(idle ? "RenderSnap" : "Rendering..");
    Paint(mpCButtons[2], !idle);
}

// ---- events ----

void PovRayGUI_cls::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The dialog does no export or render itself; it asks about a bad program path and then posts
    // the menu command to the top window. Answering no posts nothing.
    if (id >= kIdExportSnap && id <= kIdRenderAnim) {
        const int i = id - kIdExportSnap;
        if (CheckConsistency(i >= 2 ? 1 : 0)) WidgetCommon_cls::SendMenuEventToTopParent(this, kPostedCommand[i]);
    } else if (id == kIdPathPovButton) {
        // The file dialog is shared, so message, filter and style are set before use, as an
        // earlier use may have left others. With no path stored, its starting place is left alone.
        wxFileDialogEX* chooser = GetSharedFileDialog(this);
        chooser->SetMessage(wxGetTranslation("Choose path of Pov-Ray"));
        if (!mpCCtrl->mCPathPovRay.mStr.empty())
            chooser->SetInitPathFull(mpCCtrl->mCPathPovRay.mStr);
        chooser->SetWildcard("povray files (povray)|*povray*");
        chooser->SetStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (chooser->ShowModal() == wxID_OK) {
            mpCCtrl->mCPathPovRay.mStr = chooser->GetPath();
            mpCPathPovRay->ChangeValue(chooser->GetPath());
        }
        // Setting the field by ChangeValue raised no event, so the tint is updated here, after
        // Cancel too.
        CheckFileExistencePov();
    } else if (id == kIdWorkDirButton) {
        wxFileDialogEX* chooser = GetSharedFileDialog(this);
        if (chooser->ShowFolderModal(this, "Choose Working Directory", mpCCtrl->GetWorkingDirAbsolute()) == wxID_OK) {
            mpCCtrl->mCPathPovWork.mStr = chooser->GetPath();
            mpCPathWork->ChangeValue(chooser->GetPath());
        }
        CheckFileExistenceWorkdir();
    } else if (id == kIdDefault) {
        mpCCtrl->SetToDefault();
        // The snapshot number is a plain member of the controller and is set back here next to the
        // defaults.
        mpCCtrl->miSnapNumber = 0;
        // The fields show the defaults, so that the next read of them keeps the defaults.
        UpdateItems();
    } else if (id == kIdCalcAuto) {
        mpCCtrl->mpCRender->AutoCalc(mpCCtrl->GetPCTimeCtrl());
        // Just the bound option controls are read again; the path and file fields are left alone,
        // so text typed there stays.
        for (auto& refresh : mvRefresh) refresh();
    } else if (id == kIdAdvanced) {
        // The result is not needed, since on OK the values are already in the option objects.
        OpenAdvancedDialog(mpCCtrl->mpCAdvanced, this);
    } else {
        // Unknown buttons are passed on, so that wxWidgets' own handling of them still runs.
        event.Skip();
    }
}

void PovRayGUI_cls::OnTextRefPov(wxCommandEvent&) { CheckFileExistencePov(); }

void PovRayGUI_cls::OnTextRefWorkdir(wxCommandEvent&) { CheckFileExistenceWorkdir(); }

void PovRayGUI_cls::OnMenuPovUpdateLabel(wxCommandEvent&) { UpdateButtonLabel(); }
