// The "Save Image Sequence" dialog: its layout, the fields' values both ways, and the buttons.
#include "VIEW/ImgSequenceGUI.h"
#include "BASE/MsgBox.h"
#include "BASE/BuildInfo.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/StereoGram.h"
#include "VIEW/MainGLCanvas.h"
#include "PARAM/TimeCtrl.h"
#include <algorithm>
#include <wx/checkbox.h>
#include <vector>
#include <wx/filename.h>
#include <wx/intl.h>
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

namespace {
// A labelled row of the settings panel.
wxBoxSizer* Row(wxWindow* parent, wxSizer* top, const wxString& label)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(190, -1)), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(row, 0, wxEXPAND);
    return row;
}

long TextToLong(const wxTextCtrl* text, long fallback)
{
    long v = 0;
    return text->GetValue().ToLong(&v) ? v : fallback;
}

double TextToDouble(const wxTextCtrl* text, double fallback)
{
    double v = 0;
    return text->GetValue().ToCDouble(&v) || text->GetValue().ToDouble(&v) ? v : fallback;
}
}  // namespace

ImgSequenceGUI_cls::ImgSequenceGUI_cls(wxWindow* parent, ImgSequence_cls* controller)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation("Save Image Sequence"), wxDefaultPosition, wxDefaultSize,
                    wxNullBitmap, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialogBox"),
      mpCImgSequence(controller)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* preview = Row(this, top, wxGetTranslation("Preview (W, H, V)"));
    mpCPreviewW = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1));
    mpCPreviewH = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1));
    mpCPreviewV = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1));
    for (wxTextCtrl* t : {mpCPreviewW, mpCPreviewH, mpCPreviewV})
        preview->Add(t, 0, wxALL, 4);
    auto* size = Row(this, top, wxGetTranslation("Output Size"));
    mpCWidth = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32768, 640);
    mpCHeight = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32768, 480);
    mpCSizePreset = new wxChoice(this, 6539);
    for (int i = 0; i < ImgSizeTemplate_cls::kCount; ++i)
        mpCSizePreset->Append(ImgSizeTemplate_cls::GetStrGeom(i));
    size->Add(mpCWidth, 0, wxALL, 4);
    size->Add(mpCHeight, 0, wxALL, 4);
    size->Add(mpCSizePreset, 0, wxALL, 4);
    auto* format = Row(this, top, wxGetTranslation("Initial sequence"));
    mpCInitNum = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(70, -1));
    mpCCalcAuto = new wxButton(this, 6534, wxGetTranslation("Calc. Auto"), wxDefaultPosition, wxSize(-1, -1));
    mpCFormat = new wxChoice(this, 6540);
    for (const wxString& ext : controller->mCExtTemplate.mvExt)
        mpCFormat->Append(ext);
    format->Add(mpCInitNum, 0, wxALL, 4);
    format->Add(mpCCalcAuto, 0, wxALL, 4);
    format->Add(mpCFormat, 0, wxALL, 4);
    auto* pattern = new wxBoxSizer(wxHORIZONTAL);
    mpCPattern = new wxTextCtrl(this, wxID_ANY, "");
    pattern->Add(mpCPattern, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    mpCReference = new wxButton(this, 6535, "..", wxDefaultPosition, wxSize(40, -1));
    pattern->Add(mpCReference, 0, wxALL, 4);
    top->Add(pattern, 0, wxEXPAND);
    mpCQualityRow = Row(this, top, wxGetTranslation("Compression Quality"));
    mpCQuality = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 95);
    mpCQualityRow->Add(mpCQuality, 0, wxALL, 4);
    mpCExrGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "OpenEXR Format");
    mpCExrDepth = new wxChoice(mpCExrGroup->GetStaticBox(), 6537);
    mpCExrDepth->Append(wxGetTranslation("Half Float Base"));
    mpCExrDepth->Append(wxGetTranslation("Float Base"));
    mpCExrCompress = new wxChoice(mpCExrGroup->GetStaticBox(), 6538);
    for (const char* c : {"ZIP", "PIZ", "RLE", "Pxr24(lossy)"})
        mpCExrCompress->Append(c);
    mpCExrGroup->Add(mpCExrDepth, 0, wxALL, 4);
    mpCExrGroup->Add(mpCExrCompress, 0, wxALL, 4);
    top->Add(mpCExrGroup, 0, wxEXPAND | wxALL, 4);
    auto* thread = Row(this, top, wxGetTranslation("Thread (Image I/O)"));
    mpCThread = new wxChoice(this, 6536);
    mpCThread->Append("off");
    mpCThread->Append("on");
    thread->Add(mpCThread, 0, wxALL, 4);
    auto* blur = Row(this, top, wxGetTranslation("Motion Blur (Length/Quality)"));
    mpCUseBlur = new wxCheckBox(this, wxID_ANY, wxGetTranslation("Use"));
    mpCBlurLength = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1));
    mpCBlurQuality = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 2, 16, 4);
    blur->Add(mpCUseBlur, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    blur->Add(mpCBlurLength, 0, wxALL, 4);
    blur->Add(mpCBlurQuality, 0, wxALL, 4);
    auto* tiling = Row(this, top, wxGetTranslation("Tiling (Res./Index)"));
    mpCUseTiling = new wxCheckBox(this, wxID_ANY, wxGetTranslation("Use"));
    mpCTileRes = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 64, 2);
    mpCTileIndex = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 4095, 0);
    tiling->Add(mpCUseTiling, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    tiling->Add(mpCTileRes, 0, wxALL, 4);
    tiling->Add(mpCTileIndex, 0, wxALL, 4);
    auto* time = new wxBoxSizer(wxHORIZONTAL);
    mpCExpectedTime = new wxStaticText(this, wxID_ANY, wxGetTranslation("Expected Time"));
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
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonInitSeq, this, 6534);
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonReference, this, 6535);
    Bind(wxEVT_BUTTON, &ImgSequenceGUI_cls::OnButtonClose, this, 5101);
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceFormat, this, 6540);
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceImageIO, this, 6536, 6538);
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceSize, this, 6539);
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        CommitFields();
        HideAndShow();
    });
    mSizes.SetIndexFromGeometry(controller->miPreviewWidth, controller->miPreviewHeight);
    UpdateItems();
    mpCRenderAnim->SetFocus();
}

void ImgSequenceGUI_cls::UpdateItems()
{
    ImgSequence_cls* s = mpCImgSequence;
    mpCPreviewW->ChangeValue(wxString::Format("%d", s->miPreviewWidth));
    mpCPreviewH->ChangeValue(wxString::Format("%d", s->miPreviewHeight));
    mpCPreviewV->ChangeValue(wxString::FromCDouble(s->mfPreviewAngle));
    mpCPattern->ChangeValue(s->mCFileSequence.mstrSource);
    mpCWidth->SetValue(s->miOutputWidth);
    mpCHeight->SetValue(s->miOutputHeight);
    mpCSizePreset->SetSelection(mSizes.miIndex);
    mpCInitNum->ChangeValue(wxString::Format("%d", s->mCInitNum.mValue));
    s->mCExtTemplate.SetIndexFromExt(s->mCFileSequence.mstrSource);
    mpCFormat->SetSelection(s->mCExtTemplate.miIndex);
    mpCQuality->SetValue(GCImgIO.mCJpegQuality.mValue);
    mpCThread->SetSelection(GCImgIO.mCMultiThread.mValue ? 1 : 0);
    mpCExrDepth->SetSelection(GCImgIO.mCExrDepth.mValue ? 1 : 0);
    mpCExrCompress->SetSelection(GCImgIO.mCExrCompress.mValue <= 3 ? int(GCImgIO.mCExrCompress.mValue) : wxNOT_FOUND);
    if (TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink) {
        mpCUseBlur->SetValue(clock->mbTimeUseMotionBlur);
        mpCBlurLength->ChangeValue(wxString::FromCDouble(clock->mCMotionBlur.mfShutter));
        mpCBlurQuality->SetValue(clock->mCMotionBlur.miSampleNum);
    }
    mpCUseTiling->SetValue(s->mbTiled);
    mpCTileRes->SetValue(s->miTilesPerSide);
    mpCTileIndex->SetValue(s->miTileIndex);
    HideAndShow();
    if (!s->mbRunning)
        OutputFinish();
}

void ImgSequenceGUI_cls::HideAndShow()
{
    TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink;
    const bool blur = clock && clock->mbTimeUseMotionBlur;
    mpCBlurLength->Enable(blur);
    mpCBlurQuality->Enable(blur);
    mpCTileRes->Enable(mpCImgSequence->mbTiled);
    mpCTileIndex->Enable(mpCImgSequence->mbTiled);
    const bool custom = mSizes.miIndex == 0;
    mpCWidth->Enable(custom);
    mpCHeight->Enable(custom);
    ShowFormatItems();
}

void ImgSequenceGUI_cls::OnChoiceSize(wxCommandEvent&)
{
    CommitFields();
    mSizes.miIndex = std::max(0, mpCSizePreset->GetSelection());
    int w = 0, h = 0;
    if (ImgSizeTemplate_cls::SetGeometry(mSizes.miIndex, &w, &h) == 0) {
        mpCImgSequence->miOutputWidth = w;
        mpCImgSequence->miOutputHeight = h;
    }
    UpdateItems();
}

void ImgSequenceGUI_cls::OnButtonInitSeq(wxCommandEvent&)
{
    CommitFields();
    // The number that makes every frame's file number its position counted from frame 0.
    if (TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink)
        mpCImgSequence->mCInitNum.mValue = -clock->GetOffsetForImgSeqWA(0, 0);
    UpdateItems();
}

void ImgSequenceGUI_cls::UpdateGauge(double percent)
{
    if (!mpCImgSequence->mbRunning) {
        mpCGauge->SetValue(0);
        return;
    }
    mpCGauge->SetValue(std::max(0, std::min(100, int(percent))));
    const wxString text = mpCImgSequence->GetProgressText(percent);
    if (!text.empty())
        mpCExpectedTime->SetLabel(text);
}

void ImgSequenceGUI_cls::ShowFormatItems()
{
    const ExtTemplate_cls& ext = mpCImgSequence->mCExtTemplate;
    const bool exr = ext.miIndex >= 0 && size_t(ext.miIndex) < ext.mvExt.size() && ext.mvExt[ext.miIndex] == "exr";
    const bool jpg = ext.miIndex >= 0 && size_t(ext.miIndex) < ext.mvExt.size() && ext.mvExt[ext.miIndex] == "jpg";
    GetSizer()->Show(mpCExrGroup, exr, true);
    GetSizer()->Show(mpCQualityRow, jpg, true);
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
    s->miPreviewWidth = int(TextToLong(mpCPreviewW, s->miPreviewWidth));
    s->miPreviewHeight = int(TextToLong(mpCPreviewH, s->miPreviewHeight));
    s->mfPreviewAngle = float(TextToDouble(mpCPreviewV, s->mfPreviewAngle));
    s->miOutputWidth = mpCWidth->GetValue();
    s->miOutputHeight = mpCHeight->GetValue();
    s->mCInitNum.mValue = int(TextToLong(mpCInitNum, s->mCInitNum.mValue));
    s->mCFileSequence.Set(mpCPattern->GetValue(), 0, 1);
    GCImgIO.mCJpegQuality.mValue = mpCQuality->GetValue();
    if (TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink) {
        clock->mbTimeUseMotionBlur = mpCUseBlur->GetValue();
        const double length = TextToDouble(mpCBlurLength, clock->mCMotionBlur.mfShutter);
        if (length > 0)
            clock->mCMotionBlur.mfShutter = float(length);
        clock->mCMotionBlur.miSampleNum = mpCBlurQuality->GetValue();
    }
    s->mbTiled = mpCUseTiling->GetValue();
    s->miTilesPerSide = mpCTileRes->GetValue();
    s->miTileIndex = mpCTileIndex->GetValue();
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
    if (!AskBeforeRenderAnim())
        return;
    wxString reason;
    if (!mpCImgSequence->RenderAnim(&reason)) {
        MsgBox(this, reason, "Sequence Format error");
        return;
    }
    mpCRenderAnim->SetLabel("Abort Anim");
    mpCRenderAnim->SetBackgroundColour(wxColour("RED"));
    mpCRenderAnim->SetForegroundColour(wxColour("WHITE"));
}

bool ImgSequenceGUI_cls::AskBeforeRenderAnim()
{
    ImgSequence_cls* s = mpCImgSequence;
    FileSequence_cls& pattern = s->mCFileSequence;
    if (pattern.miDigits == -1) {
        // Without a number field every frame would overwrite the same file.
        if (!MsgBoxYesno(this, wxGetTranslation("Sequence Format error").wc_str(),
                         wxGetTranslation("Not Sequence. Append 4-digit tag ?").wc_str()))
            return false;
        pattern.AppendDefaultSequenceTag();
        UpdateItems();
    }
    // The first image of the run, per eye that will be written.
    std::vector<int> eyes;
    if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance) {
        const unsigned t = stereo->mCStereogramType.mValue, e = stereo->mCStereogramEye.mValue;
        const bool dual = stereo->mCDualOutput.mValue == 1;
        if (t != 0 && e != 0 && (dual || e <= 2)) {
            if (e == 1 || (dual && e > 2))
                eyes.push_back(1);
            if (e == 2 || (dual && e > 2))
                eyes.push_back(2);
        }
    }
    if (eyes.empty())
        eyes.push_back(0);
    wxString existing;
    for (int eye : eyes) {
        const wxString name = pattern.GetModifiedStr(s->mCInitNum.mValue, eye, wxString());
        if (wxFileName::FileExists(name))
            existing += name + "\n";
    }
    if (!existing.empty() &&
        !MsgBoxYesno(this, wxGetTranslation("Confirmation").wc_str(),
                     (existing + wxGetTranslation("This file already exists. Overwrite it ?")).wc_str()))
        return false;
    return true;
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
