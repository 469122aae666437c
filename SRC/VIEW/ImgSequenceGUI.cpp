// The "Save Image Sequence" dialog: its layout, the fields' values both ways, and the buttons.
#include "VIEW/ImgSequenceGUI.h"
#include "BASE/MsgBox.h"
#include "VIEW/ImgSequence.h"
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ImgSequenceGUI_cls::ImgSequenceGUI_cls(wxWindow* parent, ImgSequence_cls* controller)
    : wxDialogEXKey(parent, wxID_ANY, "Save Image Sequence", wxDefaultPosition, wxDefaultSize, wxNullBitmap,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialogBox"),
      mpCImgSequence(controller)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* size = new wxBoxSizer(wxHORIZONTAL);
    size->Add(new wxStaticText(this, wxID_ANY, "Output Size"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    mpCWidth = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32768, 640);
    mpCHeight = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32768, 480);
    size->Add(mpCWidth, 0, wxALL, 4);
    size->Add(mpCHeight, 0, wxALL, 4);
    top->Add(size, 0, wxEXPAND);
    mpCPattern = new wxTextCtrl(this, wxID_ANY, "");
    top->Add(mpCPattern, 0, wxEXPAND | wxALL, 4);
    auto* time = new wxBoxSizer(wxHORIZONTAL);
    mpCExpectedTime = new wxStaticText(this, wxID_ANY, "Expected Time");
    time->Add(mpCExpectedTime, 1, wxALL, 4);
    top->Add(time, 0, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    mpCRenderAnim = new wxButton(this, 6532, "Render Anim", wxDefaultPosition, wxSize(140, -1));
    mpCRenderSnap = new wxButton(this, 6533, "Render Snap", wxDefaultPosition, wxSize(140, -1));
    mpCGauge = new wxGauge(this, wxID_ANY, 100);
    buttons->Add(mpCRenderAnim, 0, wxALL, 4);
    buttons->Add(mpCRenderSnap, 0, wxALL, 4);
    buttons->Add(mpCGauge, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    buttons->Add(new wxButton(this, 5101, "Close", wxDefaultPosition, wxSize(140, -1)), 0, wxALL, 4);
    top->Add(buttons, 0, wxEXPAND);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonRender, this, 6532);
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonSnap, this, 6533);
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonClose, this, 5101);
    UpdateItems();
    mpCRenderAnim->SetFocus();
}

void ImgSequenceGUI_cls::UpdateItems()
{
    ImgSequence_cls* s = mpCImgSequence;
    mpCPattern->ChangeValue(s->mCFileSequence.mstrSource);
    mpCWidth->SetValue(s->miOutputWidth);
    mpCHeight->SetValue(s->miOutputHeight);
    if (!s->mbRunning)
        OutputFinish();
}

void ImgSequenceGUI_cls::CommitFields()
{
    ImgSequence_cls* s = mpCImgSequence;
    s->miOutputWidth = mpCWidth->GetValue();
    s->miOutputHeight = mpCHeight->GetValue();
    s->mCFileSequence.Set(mpCPattern->GetValue(), 0, 1);
}

void ImgSequenceGUI_cls::OutputFinish()
{
    mpCRenderAnim->SetLabel("Render Anim");
    mpCRenderAnim->SetBackgroundColour(wxNullColour);
    mpCRenderAnim->SetForegroundColour(wxNullColour);
    mpCGauge->SetValue(0);
}

void ImgSequenceGUI_cls::OnButtonRender(wxCommandEvent&)
{
    if (mpCImgSequence->mbRunning) {
        mpCImgSequence->RenderAnim();  // acts as "Abort Anim"
        OutputFinish();
        return;
    }
    CommitFields();
    wxString reason;
    if (!mpCImgSequence->RenderAnim(&reason)) {
        MsgBox(this, reason, "Sequence Format error");
        return;
    }
    mpCRenderAnim->SetLabel("Abort Anim");
    mpCRenderAnim->SetBackgroundColour(wxColour("RED"));
    mpCRenderAnim->SetForegroundColour(wxColour("WHITE"));
}

void ImgSequenceGUI_cls::OnButtonSnap(wxCommandEvent&)
{
    if (mpCImgSequence->mbRunning)
        return;
    CommitFields();
    wxString reason;
    if (!mpCImgSequence->RenderSnap(&reason))
        MsgBox(this, reason, "Error");
}

void ImgSequenceGUI_cls::OnButtonClose(wxCommandEvent&)
{
    UpdateItems();
    Hide();
}
