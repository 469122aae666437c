// The colour-curve templates (see ColorCurveTemplate.h).
#include "APPEARANCE/ColorCurveTemplate.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurvePanel.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// Builds a foldable strip of twelve preset colour curves, each shown as a label and a button. The
// constructor turns the constant table into curve objects and links one button to each; a click
// finds the button by its window id, passes that curve to the page's control and then updates the
// page's inputs. The folder icon's status decides whether labels and buttons are shown, and the
// resize handler reads the same status. The strip owns the curves.
struct Template {
    const char* name;
    // Number of rows in use. The rows after it are zero-filled and must not be taken for keys.
    int n;
    // Seven fits the longest templates, Spectrum and Skyline. In the table the positions rise from
    // 0 to 1.
    ColorCurveKeyRow rows[7];
};
// {position, red, green, blue, alpha}
const Template kTemplates[ColorCurveTemplate_cls::kCount] = {
    {"Red Yellow", 2, {{0, 1, 0, 0, 1}, {1, 1, 1, 0, 1}}},
    {"Green Red", 2, {{0, 0, 1, 0, 1}, {1, 1, 0, 0, 1}}},
    {"Black White", 2, {{0, 0, 0, 0, 1}, {1, 1, 1, 1, 1}}},
    {"Cold Color", 2, {{0, 0, 0, 1, 1}, {1, 0, 1, 1, 1}}},
    {"Moderate Gray", 2, {{0, 0.5, 0.5, 0.5, 1}, {1, 0.75, 0.75, 0.75, 1}}},
    {"Spectrum",
     7,
     {{0, 0.03, 0, 0.07, 1},
      {0.167, 0.32, 0, 0.77, 1},
      {0.333, 0, 0.31, 0.59, 1},
      {0.5, 0, 0.78, 0, 1},
      {0.666, 0.82, 0.56, 0, 1},
      {0.833, 0.84, 0, 0, 1},
      {1, 0.26, 0, 0, 1}}},
    {"SpectrumRGB",
     5,
     {{0, 1, 0, 0, 1}, {0.25, 0.5, 0, 0.5, 1}, {0.5, 0, 0, 1, 1}, {0.75, 0, 0.5, 0.5, 1}, {1, 0, 1, 0, 1}}},
    {"Incandescent",
     5,
     {{0, 0, 0, 0, 1}, {0.594, 0.73, 0, 0, 1}, {0.809, 1, 0.55, 0.2, 1}, {0.9, 0.97, 0.94, 0.07, 1},
      {1, 0.97, 0.97, 0.83, 1}}},
    {"ColdSteel", 3, {{0, 1, 1, 1, 1}, {0.645, 0.05, 0.02, 0.14, 1}, {1, 0.36, 0.73, 0.76, 1}}},
    {"Coldest Color", 3, {{0, 0, 0, 1, 1}, {0.5, 0, 1, 1, 1}, {1, 1, 1, 1, 1}}},
    {"Height Map", 4, {{0, 0, 0, 1, 1}, {0.02, 0, 1, 0, 1}, {0.5, 0.66, 0.5, 0.15, 1}, {1, 1, 1, 1, 1}}},
    {"Skyline",
     7,
     {{0, 0, 0, 0, 1},
      {0.365, 0.11, 0.06, 0.56, 1},
      {0.75, 0.92, 0.04, 0.04, 1},
      {0.864, 1, 0.53, 0, 1},
      {0.896, 0.94, 0.93, 0.22, 1},
      {0.934, 0.53, 0.39, 0.03, 1},
      {1, 0, 0, 0, 1}}},
};
}  // namespace

ColorCurveTemplate_cls::ColorCurveTemplate_cls(ColorCurvePanel_cls* page, wxWindow* parent, int id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER), mpCPage(page)
{
    // Set before the children are made, because they take over the parent's font at creation.
    SetFont(FontProvider_cls::GetFont(0));
    for (int i = 0; i < kCount; ++i) {
        mpCCurve[i] = new ColorCurve_cls("", kTemplates[i].name, "1 0.8 0.6 1", kTemplates[i].n, kTemplates[i].rows);
        mpCCurve[i]->mCUseColorCurve.mValue = true;
    }
    // Needs the finished curves, since each button receives its curve's pointer on construction.
    for (int i = 0; i < kCount; ++i) {
        mpCButton[i] = new ColorCurveBtn_cls(this, mpCCurve[i], false, false, true);
        Bind(wxEVT_BUTTON, &ColorCurveTemplate_cls::OnButtonTemplate, this, mpCButton[i]->GetId());
    }
    mpCFolder = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(14, 14));
    mpCFolder->AddBitmapStr("wxART_OPEN_FOLDER");
    mpCFolder->AddBitmapStr("wxART_CLOSE_FOLDER");
    mpCFolder->SetBitmapStrDisable("wxART_CLOSE_FOLDER");
    mpCFolder->SetBoarder(2, 2);
    // The icon posts its release to this strip with its own id.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        // Releases on the strip itself arrive here too; skipping them leaves the default handling
        // in place.
        if (e.GetId() == mpCFolder->GetId())
            OnMouseL(e);
        else
            e.Skip();
    });
    Bind(wxEVT_SIZE, &ColorCurveTemplate_cls::OnSize, this);
    wxBoxSizer* header = new wxBoxSizer(wxHORIZONTAL);
    header->Add(mpCFolder, 0, wxALIGN_CENTER_VERTICAL);
    header->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation("Color Curve Template")), 0,
                wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < kCount; ++i)
        mpCLabel[i] = new wxStaticText(this, wxID_ANY, kTemplates[i].name, wxDefaultPosition, wxDefaultSize,
                                       wxALIGN_CENTRE_HORIZONTAL);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(header, 0, wxEXPAND);
    // Four rows of three must equal kCount, or templates are dropped or the arrays overrun. Row 2,
    // column 1 gives index 7, Incandescent.
    for (int r = 0; r < 4; ++r) {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        for (int c = 0; c < 3; ++c) {
            int i = r * 3 + c;
            row->Add(mpCLabel[i], 2, wxEXPAND);
            row->Add(mpCButton[i], 3, wxEXPAND);
        }
        sizer->Add(row, 0, wxEXPAND);
    }
    SetSizer(sizer);
}

// This body runs before the wxPanel base destroys the children, so the buttons can still be
// unlinked before their curves are deleted.
ColorCurveTemplate_cls::~ColorCurveTemplate_cls()
{
    // The buttons go with the window; their curves are ours.
    for (auto* b : mpCButton)
        if (b)
            b->LinkColorCurve(nullptr);
    for (auto* c : mpCCurve)
        delete c;
}

void ColorCurveTemplate_cls::OnButtonTemplate(wxCommandEvent& event)
{
    for (int i = 0; i < kCount; ++i)
        if (mpCButton[i] && mpCButton[i]->GetId() == event.GetId())
            mpCPage->mpCCtrl->CopyColorFromP(mpCCurve[i], true);
    // Comes after the copy, so that the inputs read the new keys.
    mpCPage->mpCMapping->UpdateValues(-3);
}

void ColorCurveTemplate_cls::OnMouseL(wxMouseEvent&)
{
    // Status 0 counts as unfolded. Visibility is set from the status, not flipped, so it cannot
    // drift from the icon.
    const bool show = mpCFolder->GetStatus() == 0;
    // Keeps the 24 Show calls from repainting one by one.
    mpCPage->Freeze();
    for (int i = 0; i < kCount; ++i) {
        mpCButton[i]->Show(show);
        mpCLabel[i]->Show(show);
    }
    mpCPage->Thaw();
    // Drops the cached best size, which still counts the old visibility, before the dialog is
    // resized.
    if (wxWindow* notebook = mpCPage->GetParent())
        notebook->InvalidateBestSize();
    // The cast yields null under another kind of top-level window; the strip then folds without a
    // resize.
    if (auto* dialog = dynamic_cast<wxDialogEXKey*>(wxGetTopLevelParent(this)))
        dialog->ResizeDialog();
}

void ColorCurveTemplate_cls::OnSize(wxSizeEvent& event)
{
    if (mpCFolder && mpCFolder->GetStatus() == 0)
        for (auto* b : mpCButton)
            if (b)
                b->Refresh(false);
    // Lets the default size handling lay out the sizer.
    event.Skip();
}
