// The "Save Image Sequence" dialog: its layout, the fields' values both ways, and the buttons.
#include "VIEW/ImgSequenceGUI.h"
#include "BASE/MsgBox.h"
#include "BASE/BuildInfo.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "WIDGET/FileDialogEX.h"
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/choice.h>
#include <wx/statbox.h>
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
    auto* pattern = new wxBoxSizer(wxHORIZONTAL);
    mpCPattern = new wxTextCtrl(this, wxID_ANY, "");
    pattern->Add(mpCPattern, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    mpCReference = new wxButton(this, 6534, "...", wxDefaultPosition, wxSize(40, -1));
    pattern->Add(mpCReference, 0, wxALL, 4);
    top->Add(pattern, 0, wxEXPAND);
    auto* format = new wxBoxSizer(wxHORIZONTAL);
    mpCFormat = new wxChoice(this, 6535);
    for (const wxString& ext : controller->mCExtTemplate.mvExt)
        mpCFormat->Append(ext);
    format->Add(new wxStaticText(this, wxID_ANY, "Format"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    format->Add(mpCFormat, 0, wxALL, 4);
    mpCThread = new wxChoice(this, 6536);
    mpCThread->Append("off");
    mpCThread->Append("on");
    format->Add(new wxStaticText(this, wxID_ANY, "Thread (Image I/O)"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    format->Add(mpCThread, 0, wxALL, 4);
    top->Add(format, 0, wxEXPAND);
    mpCExrGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "OpenEXR Format");
    mpCExrDepth = new wxChoice(mpCExrGroup->GetStaticBox(), 6537);
    mpCExrDepth->Append("Half Float Base");
    mpCExrDepth->Append("Float Base");
    mpCExrCompress = new wxChoice(mpCExrGroup->GetStaticBox(), 6538);
    for (const char* c : {"ZIP", "PIZ", "RLE", "Pxr24(lossy)"})
        mpCExrCompress->Append(c);
    mpCExrGroup->Add(mpCExrDepth, 0, wxALL, 4);
    mpCExrGroup->Add(mpCExrCompress, 0, wxALL, 4);
    top->Add(mpCExrGroup, 0, wxEXPAND | wxALL, 4);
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
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonReference, this, 6534);
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceFormat, this, 6535);
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceImageIO, this, 6536, 6538);
    UpdateItems();
    mpCRenderAnim->SetFocus();
}

void ImgSequenceGUI_cls::UpdateItems()
{
    ImgSequence_cls* s = mpCImgSequence;
    mpCPattern->ChangeValue(s->mCFileSequence.mstrSource);
    mpCWidth->SetValue(s->miOutputWidth);
    mpCHeight->SetValue(s->miOutputHeight);
    s->mCExtTemplate.SetIndexFromExt(s->mCFileSequence.mstrSource);
    mpCFormat->SetSelection(s->mCExtTemplate.miIndex);
    mpCThread->SetSelection(GCImgIO.mCMultiThread.mValue ? 1 : 0);
    mpCExrDepth->SetSelection(GCImgIO.mCExrDepth.mValue ? 1 : 0);
    mpCExrCompress->SetSelection(GCImgIO.mCExrCompress.mValue <= 3 ? int(GCImgIO.mCExrCompress.mValue) : wxNOT_FOUND);
    ShowFormatItems();
    if (!s->mbRunning)
        OutputFinish();
}

void ImgSequenceGUI_cls::ShowFormatItems()
{
    const ExtTemplate_cls& ext = mpCImgSequence->mCExtTemplate;
    const bool exr = ext.miIndex >= 0 && size_t(ext.miIndex) < ext.mvExt.size() && ext.mvExt[ext.miIndex] == "exr";
    GetSizer()->Show(mpCExrGroup, exr, true);
    Layout();
    GetSizer()->Fit(this);
}

bool ImgSequenceGUI_cls::IsExrGroupShown() const { return mpCExrGroup->GetStaticBox()->IsShown(); }

void ImgSequenceGUI_cls::OnChoiceFormat(wxCommandEvent&)
{
    mpCImgSequence->mCFileSequence.Set(mpCPattern->GetValue(), 0, 1);
    mpCImgSequence->SetExtension(mpCFormat->GetSelection());
    mpCPattern->ChangeValue(mpCImgSequence->mCFileSequence.mstrSource);
    ShowFormatItems();
}

void ImgSequenceGUI_cls::OnChoiceImageIO(wxCommandEvent&)
{
    GCImgIO.mCMultiThread.mValue = mpCThread->GetSelection() == 1 ? 1 : 0;
    GCImgIO.mCExrDepth.mValue = mpCExrDepth->GetSelection() == 1 ? 1 : 0;
    if (mpCExrCompress->GetSelection() != wxNOT_FOUND)
        GCImgIO.mCExrCompress.mValue = unsigned(mpCExrCompress->GetSelection());
}

void ImgSequenceGUI_cls::OnButtonReference(wxCommandEvent&)
{
    wxFileDialogEX* dialog = GetSharedFileDialog(this);
    dialog->SetMessage("Select a image file to save");
    dialog->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog->SetWildcard(ExrWriterAvailable() ? "IMAGE|EXR" : "IMAGE");
    dialog->SetInitPathFull(mpCPattern->GetValue());
    if (dialog->ShowModal() != wxID_OK)
        return;
    mpCImgSequence->mCFileSequence.Set(dialog->GetPath(), 0, 1);
    UpdateItems();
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
