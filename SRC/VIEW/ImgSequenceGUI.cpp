// The "Save Image Sequence" dialog: its layout, the fields' values both ways, and the buttons.
#include "VIEW/ImgSequenceGUI.h"
#include "BASE/MsgBox.h"
#include "BASE/FileCheker.h"
#include "BASE/UpdateBits.h"
#include "BASE/UndoManager.h"
#include "BASE/Commands.h"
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
#include <type_traits>
#include <utility>
#include <vector>

namespace {
// A labelled row of the settings panel.
wxBoxSizer* Row(wxWindow* parent, wxSizer* top, const wxString& label)
{
    // The caller adds its controls to the returned row, which is already in the panel. The fixed
    // label width makes the first controls of all rows line up.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxSize(190, -1)), 0,
             wxALIGN_CENTER_VERTICAL | wxALL, 4);
    top->Add(row, 0, wxEXPAND);
    return row;
}

// Text that is not a whole number, such as "" or "12a", gives the fallback. CommitFields passes
// the stored value as fallback, so a mistyped field counts as unchanged.
long TextToLong(const wxTextCtrl* text, long fallback)
{
    long v = 0;
    return text->GetValue().ToLong(&v) ? v : fallback;
}

double TextToDouble(const wxTextCtrl* text, double fallback)
{
    double v = 0;
    // The form with a decimal point is tried first and the user's locale second, so "0.5" is read
    // everywhere and "0,5" where the comma is the decimal sign. The || binds tighter than the ?:,
    // so either success returns v.
    return text->GetValue().ToCDouble(&v) || text->GetValue().ToDouble(&v) ? v : fallback;
}
}  // namespace

// Builds the rows from top to bottom, binds the events and then fills the fields from the
// controller. The numeric ids tie each control to its Bind call further down, so the two places
// have to change together.
ImgSequenceGUI_cls::ImgSequenceGUI_cls(wxWindow* parent, ImgSequence_cls* controller)
    : wxDialogEXKey(parent, wxID_ANY, wxGetTranslation("Save Image Sequence"), wxDefaultPosition, wxDefaultSize,
                    wxNullBitmap, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialogBox"),
      mpCImgSequence(controller)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* preview = Row(this, top, wxGetTranslation("Preview (W, H, V)"));
    mpCPreviewW = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    mpCPreviewH = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    mpCPreviewV = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    for (wxTextCtrl* t : {mpCPreviewW, mpCPreviewH, mpCPreviewV})
        preview->Add(t, 0, wxALL, 4);
    auto* size = Row(this, top, wxGetTranslation("Output Size"));
    mpCWidth = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32768, 640);
    mpCHeight = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 32768, 480);
    mpCSizePreset = new wxChoice(this, 6539);
    // Appended in index order, so that the selected position can be used directly as the preset
    // index; position 0 is the custom size.
    for (int i = 0; i < ImgSizeTemplate_cls::kCount; ++i)
        mpCSizePreset->Append(ImgSizeTemplate_cls::GetStrGeom(i));
    size->Add(mpCWidth, 0, wxALL, 4);
    size->Add(mpCHeight, 0, wxALL, 4);
    size->Add(mpCSizePreset, 0, wxALL, 4);
    auto* format = Row(this, top, wxGetTranslation("Initial sequence"));
    mpCInitNum = new wxTextCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    mpCCalcAuto = new wxButton(this, 6534, wxGetTranslation("Calc. Auto"), wxDefaultPosition, wxSize(-1, -1));
    mpCFormat = new wxChoice(this, 6540);
    // The list follows the order of mvExt, because OnChoiceFormat passes the selected position to
    // SetExtension as an index into it.
    for (const wxString& ext : controller->mCExtTemplate.mvExt)
        mpCFormat->Append(ext);
    format->Add(mpCInitNum, 0, wxALL, 4);
    format->Add(mpCCalcAuto, 0, wxALL, 4);
    format->Add(mpCFormat, 0, wxALL, 4);
    auto* pattern = new wxBoxSizer(wxHORIZONTAL);
    mpCPattern = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    pattern->Add(mpCPattern, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    mpCReference = new wxButton(this, 6535, "..", wxDefaultPosition, wxSize(40, -1));
    pattern->Add(mpCReference, 0, wxALL, 4);
    top->Add(pattern, 0, wxEXPAND);
    // This row and the OpenEXR group below are kept as members because ShowFormatItems shows or
    // hides them with the chosen format.
    mpCQualityRow = Row(this, top, wxGetTranslation("Compression Quality"));
    mpCQuality = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 95);
    mpCQualityRow->Add(mpCQuality, 0, wxALL, 4);
    mpCExrGroup = new wxStaticBoxSizer(wxHORIZONTAL, this, "OpenEXR Format");
    mpCExrDepth = new wxChoice(mpCExrGroup->GetStaticBox(), 6537);
    mpCExrDepth->Append(wxGetTranslation("Half Float Base"));
    mpCExrDepth->Append(wxGetTranslation("Float Base"));
    mpCExrCompress = new wxChoice(mpCExrGroup->GetStaticBox(), 6538);
    // The position in this list is the value stored in mCExrCompress, 0 for ZIP up to 3 for Pxr24,
    // so reordering the entries would change the meaning of stored settings.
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
    mpCBlurLength = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(70, -1), wxTE_PROCESS_ENTER);
    mpCBlurQuality = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 2, 16, 4);
    blur->Add(mpCUseBlur, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    blur->Add(mpCBlurLength, 0, wxALL, 4);
    blur->Add(mpCBlurQuality, 0, wxALL, 4);
    auto* tiling = Row(this, top, wxGetTranslation("Tiling (Res./Index)"));
    mpCUseTiling = new wxCheckBox(this, wxID_ANY, wxGetTranslation("Use"));
    mpCTileRes = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 64, 2);
    // The upper end fits the finest tiling: 64 tiles per side make 4096 tiles, numbered 0 to 4095.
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
    // One handler serves the id range 6536 to 6538, which holds the thread, depth and compression
    // lists. The size and format lists lie just outside it with handlers of their own, so a new id
    // must not fall into the range by accident.
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceImageIO, this, 6536, 6538);
    Bind(wxEVT_CHOICE, &ImgSequenceGUI_cls::OnChoiceSize, this, 6539);
    // Bound without an id, so it serves both check boxes. The commit comes first because
    // HideAndShow enables the fields from the stored values, not from the boxes.
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        CommitFields();
        HideAndShow();
    });
    // A value is committed (one undoable step) by Enter in its field or by its spin buttons.
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
        CommitFields();
        // Writes the stored values back into the fields, so text that could not be read is
        // replaced by the value still in force.
        UpdateItems();
    });
    Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) {
        CommitFields();
        HideAndShow();
    });
    mSizes.SetIndexFromGeometry(controller->miPreviewWidth, controller->miPreviewHeight);
    UpdateItems();
    mpCRenderAnim->SetFocus();
}

// Copies the stored values into the controls and never the other way. Text typed but not yet
// committed is lost here, so handlers that want to keep it call CommitFields first.
void ImgSequenceGUI_cls::UpdateItems()
{
    ImgSequence_cls* s = mpCImgSequence;
    // ChangeValue sets the text without sending a text event, unlike SetValue on a text control.
    mpCPreviewW->ChangeValue(wxString::Format("%d", s->miPreviewWidth));
    mpCPreviewH->ChangeValue(wxString::Format("%d", s->miPreviewHeight));
    mpCPreviewV->ChangeValue(wxString::FromCDouble(s->mfPreviewAngle));
    mpCPattern->ChangeValue(s->mCFileSequence.mstrSource);
    mpCWidth->SetValue(s->miOutputWidth);
    mpCHeight->SetValue(s->miOutputHeight);
    mpCSizePreset->SetSelection(mSizes.miIndex);
    mpCInitNum->ChangeValue(wxString::Format("%d", s->mCInitNum.mValue));
    // The format list follows the extension of the pattern, so a name typed with another extension
    // also moves the selection, and HideAndShow below then shows the matching options.
    s->mCExtTemplate.SetIndexFromExt(s->mCFileSequence.mstrSource);
    mpCFormat->SetSelection(s->mCExtTemplate.miIndex);
    mpCQuality->SetValue(GCImgIO.mCJpegQuality.mValue);
    mpCThread->SetSelection(GCImgIO.mCMultiThread.mValue ? 1 : 0);
    mpCExrDepth->SetSelection(GCImgIO.mCExrDepth.mValue ? 1 : 0);
    // A stored value above 3 has no entry and shows as no selection; OnChoiceImageIO then leaves
    // that value alone.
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
    // During a run the button has to keep reading "Abort Anim", so its normal look is restored
    // only when nothing is running.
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
    // The size fields can be edited for the custom entry alone; with a preset chosen they just
    // display its numbers.
    const bool custom = mSizes.miIndex == 0;
    mpCWidth->Enable(custom);
    mpCHeight->Enable(custom);
    ShowFormatItems();
}

void ImgSequenceGUI_cls::OnChoiceSize(wxCommandEvent&)
{
    // Commits before the new size is set, since UpdateItems at the end rewrites every field and
    // would drop what was typed elsewhere.
    CommitFields();
    // No selection is -1 and is treated as custom. For the custom entry SetGeometry returns 1 and
    // the current output size stays; position 6 would set 1920 and 1080.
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
    // Typed values are stored first so that the refresh at the end does not discard them. If the
    // clock then answers -100, the initial number becomes 100, and the image at offset 0 is file
    // 100.
    CommitFields();
    // The number that makes every frame's file number its position counted from frame 0.
    if (TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink)
        mpCImgSequence->mCInitNum.mValue = -clock->GetOffsetForImgSeqWA(0, 0);
    UpdateItems();
}

void ImgSequenceGUI_cls::UpdateGauge(double percent)
{
    // A report that arrives after the run has ended clears the gauge instead of leaving it part
    // filled.
    if (!mpCImgSequence->mbRunning) {
        mpCGauge->SetValue(0);
        return;
    }
    // The value is cut to a whole number and held within 0 to 100, the range the gauge was made
    // with: 99.9 shows as 99.
    mpCGauge->SetValue(std::max(0, std::min(100, int(percent))));
    const wxString text = mpCImgSequence->GetProgressText(percent);
    // An empty text means it is too early for an estimate, and the label keeps what it showed
    // before.
    if (!text.empty())
        mpCExpectedTime->SetLabel(text);
}

void ImgSequenceGUI_cls::ShowFormatItems()
{
    const ExtTemplate_cls& ext = mpCImgSequence->mCExtTemplate;
    // The index is checked against the list before it is used. At most one of the two flags is
    // true, and for a format such as png both option rows disappear.
    const bool exr = ext.miIndex >= 0 && size_t(ext.miIndex) < ext.mvExt.size() && ext.mvExt[ext.miIndex] == "exr";
    const bool jpg = ext.miIndex >= 0 && size_t(ext.miIndex) < ext.mvExt.size() && ext.mvExt[ext.miIndex] == "jpg";
    // The last argument makes the search go into nested sizers. Layout and Fit follow so that the
    // window closes the gap of a hidden row or grows for a shown one.
    GetSizer()->Show(mpCExrGroup, exr, true);
    GetSizer()->Show(mpCQualityRow, jpg, true);
    Layout();
    GetSizer()->Fit(this);
}

bool ImgSequenceGUI_cls::IsExrGroupShown() const { return mpCExrGroup->GetStaticBox()->IsShown(); }

void ImgSequenceGUI_cls::OnChoiceFormat(wxCommandEvent&)
{
    // The text in the field is taken over before the extension is replaced, so a name typed
    // without Enter survives: "shot%04d.png" with jpg chosen becomes "shot%04d.jpg".
    mpCImgSequence->mCFileSequence.Set(mpCPattern->GetValue(), 0, 1);
    mpCImgSequence->SetExtension(mpCFormat->GetSelection());
    mpCPattern->ChangeValue(mpCImgSequence->mCFileSequence.mstrSource);
    ShowFormatItems();
}

void ImgSequenceGUI_cls::OnChoiceImageIO(wxCommandEvent&)
{
    GCImgIO.mCMultiThread.mValue = mpCThread->GetSelection() == 1 ? 1 : 0;
    GCImgIO.mCExrDepth.mValue = mpCExrDepth->GetSelection() == 1 ? 1 : 0;
    // Without this test a missing selection, -1, would be stored as a huge unsigned number.
    if (mpCExrCompress->GetSelection() != wxNOT_FOUND)
        GCImgIO.mCExrCompress.mValue = unsigned(mpCExrCompress->GetSelection());
}

void ImgSequenceGUI_cls::OnButtonReference(wxCommandEvent&)
{
    wxFileDialogEX* dialog = GetSharedFileDialog(this);
    dialog->SetMessage("Select a image file to save");
    dialog->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog->SetWriteKind(FileKind_e::Image);
    dialog->SetWildcard(ExrWriterAvailable() ? "IMAGE|EXR" : "IMAGE");
    dialog->SetInitPathFull(mpCPattern->GetValue());
    if (dialog->ShowModal() != wxID_OK)
        return;
    FileSequence_cls& pattern = mpCImgSequence->mCFileSequence;
    // Set is used here to put the chosen path into the pattern's own form. The old text is
    // restored further down so that the change itself is made by an undoable command.
    const wxString old = pattern.mstrSource;
    pattern.Set(dialog->GetPath(), 0, 1);
    wxString chosen = pattern.mstrSource;
    // A file of one eye of an earlier stereo run: the eye tag goes, or every eye would write it.
    if ((chosen.Contains("L%") || chosen.Contains("R%")) &&
        MsgBoxYesno(this, wxGetTranslation("Confirmation").wc_str(),
                    wxGetTranslation("Detect stereogram tag (L or R) in ahead of sequence tag %d. Remove them ?").wc_str())) {
        // Finds the letter just before the percent sign and removes that one character:
        // "shotL%04d.png" becomes "shot%04d.png". A word that happens to end in L, as in
        // "BALL%04d.png", matches too, and answering no keeps it.
        const int at = chosen.Find("L%") != wxNOT_FOUND ? chosen.Find("L%") : chosen.Find("R%");
        chosen.erase(size_t(at), 1);
    }
    pattern.mstrSource = old;
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&pattern.mstrSource, chosen, UPDATE_IMGSEQ),
                              new CommandSetValue_cls(&pattern.mstrSource, old, UPDATE_IMGSEQ));
    GCUndoList.ExecCurrent();
    // The command was given the address of the text alone, so the pattern has to take the text in
    // again for miDigits to agree with it.
    pattern.Set(pattern.mstrSource, 0, 1);
    UpdateItems();
}

// Works in two passes: first every field is compared with its stored value and the differences are
// collected, then they are carried out. The number of changes is therefore known before an undo
// block is opened.
void ImgSequenceGUI_cls::CommitFields()
{
    // Every changed value is one undoable step (its undo refreshes this window), all of one
    // commit in one block.
    ImgSequence_cls* s = mpCImgSequence;
    std::vector<std::pair<CommandItem_cls*, CommandItem_cls*>> steps;
    auto change = [&steps](auto* target, auto value) {
        using T = std::remove_pointer_t<decltype(target)>;
        // The value is converted to the target's own type before it is compared, so a difference
        // that storing would remove does not create an undo step.
        const T now = static_cast<T>(value);
        if (*target == now)
            return;
        steps.emplace_back(new CommandSetValue_cls(target, now, UPDATE_IMGSEQ),
                           new CommandSetValue_cls(target, *target, UPDATE_IMGSEQ));
    };
    change(&s->miPreviewWidth, int(TextToLong(mpCPreviewW, s->miPreviewWidth)));
    change(&s->miPreviewHeight, int(TextToLong(mpCPreviewH, s->miPreviewHeight)));
    change(&s->mfPreviewAngle, float(TextToDouble(mpCPreviewV, s->mfPreviewAngle)));
    change(&s->miOutputWidth, mpCWidth->GetValue());
    change(&s->miOutputHeight, mpCHeight->GetValue());
    change(&s->mCInitNum.mValue, int(TextToLong(mpCInitNum, s->mCInitNum.mValue)));
    change(&s->mCFileSequence.mstrSource, mpCPattern->GetValue());
    change(&GCImgIO.mCJpegQuality.mValue, mpCQuality->GetValue());
    if (TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink) {
        change(&clock->mbTimeUseMotionBlur, mpCUseBlur->GetValue());
        const double length = TextToDouble(mpCBlurLength, clock->mCMotionBlur.mfShutter);
        // A length of zero or below is ignored, and the shutter keeps its former value.
        if (length > 0)
            change(&clock->mCMotionBlur.mfShutter, float(length));
        change(&clock->mCMotionBlur.miSampleNum, mpCBlurQuality->GetValue());
    }
    change(&s->mbTiled, mpCUseTiling->GetValue());
    change(&s->miTilesPerSide, mpCTileRes->GetValue());
    change(&s->miTileIndex, mpCTileIndex->GetValue());
    // Nothing changed means no entry in the undo list. One change stands alone, and two or more
    // share a block so that they belong to a single commit.
    if (!steps.empty()) {
        if (steps.size() > 1)
            GCUndoList.OpenBlock("Save Image Sequence");
        for (auto& [doCommand, undoCommand] : steps) {
            GCUndoList.PushNewCommand(doCommand, undoCommand);
            GCUndoList.ExecCurrent();
        }
        if (steps.size() > 1)
            GCUndoList.CloseBlock("Save Image Sequence");
    }
    // Done even when no field changed. RenderAnim and AskBeforeRenderAnim decide by miDigits,
    // which has to match the text just committed.
    s->mCFileSequence.Set(s->mCFileSequence.mstrSource, 0, 1);
}

void ImgSequenceGUI_cls::OutputFinish()
{
    // Undoes what OnButtonRender does to the button at the start of a run; wxNullColour returns it
    // to the default colours.
    mpCRenderAnim->SetLabel("Render Anim");
    mpCRenderAnim->SetBackgroundColour(wxNullColour);
    mpCRenderAnim->SetForegroundColour(wxNullColour);
    mpCGauge->SetValue(0);
}

void ImgSequenceGUI_cls::OnButtonRender(wxCommandEvent&)
{
    // Must come before the commit and the questions: the same button stops a run, and stopping
    // should neither change settings nor ask anything.
    if (mpCImgSequence->mbRunning) {
        mpCImgSequence->RenderAnim();  // acts as "Abort Anim"
        OutputFinish();
        return;
    }
    CommitFields();
    if (!AskBeforeRenderAnim())
        return;
    wxString reason;
    // The running case has been dealt with above, so a refusal here is about the pattern and
    // brings a reason to show. The button changes its look only after this has succeeded.
    if (!mpCImgSequence->RenderAnim(&reason)) {
        MsgBox(this, reason, "Sequence Format error");
        return;
    }
    mpCRenderAnim->SetLabel("Abort Anim");
    mpCRenderAnim->SetBackgroundColour(wxColour("RED"));
    mpCRenderAnim->SetForegroundColour(wxColour("WHITE"));
}

// True means go on, either because there is nothing to ask (no view, no fisheye, or a square
// output) or because the user agreed.
bool ImgSequenceGUI_cls::CheckFishEyeOutput()
{
    ImgSequence_cls* s = mpCImgSequence;
    MainGLCanvas_cls* view = MainGLCanvas_cls::GetFirstView();
    if (!view || !view->IsFishEye() || s->miOutputWidth == s->miOutputHeight)
        return true;
    return MsgBoxYesno(this, wxGetTranslation("Confirmation").wc_str(),
                       wxGetTranslation("Output is fisheye, but image size is not square. Continue ?").wc_str());
}

// Asks its questions in turn and returns false at the first refusal. Changes accepted before that,
// such as the added tag or the new initial number, remain. The order matters: the tag and the
// initial number both shape the first file name, so they are settled before the check for existing
// files.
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
    if (!CheckFishEyeOutput())
        return false;
    // The first image is numbered by its frame's place counted from frame 0 unless the user
    // keeps another initial number.
    if (TimeCtrl_cls* clock = MainGLCanvas_cls::mspCTimeCtrlLink) {
        const int offset = clock->GetOffsetForImgSeqWA(0, 0);
        // The sum is the number of frame 0 and should be 0. With an offset of -100, an initial
        // number of 100 passes silently, while 0 brings up the question and recommends 100.
        if (s->mCInitNum.mValue + offset != 0) {
            const wxString text =
                wxGetTranslation("Initial Number is set to ") + wxString::Format("%d", s->mCInitNum.mValue) + "\n" +
                wxGetTranslation("Working area starts at ") + wxString::Format("%d", clock->miTimeWorkAreaMin) + "\n" +
                wxGetTranslation("Recommended Initial Number is ") + wxString::Format("%d", -offset) + "\n" +
                wxGetTranslation("Change Initial Number ?");
            if (MsgBoxYesno(this, wxGetTranslation("Confirmation").wc_str(), text.wc_str())) {
                // Both commands are built before either runs, so the undo half still holds the
                // number the user had.
                GCUndoList.PushNewCommand(new CommandSetValue_cls(&s->mCInitNum.mValue, -offset, UPDATE_IMGSEQ),
                                          new CommandSetValue_cls(&s->mCInitNum.mValue, s->mCInitNum.mValue, UPDATE_IMGSEQ));
                GCUndoList.ExecCurrent();
                UpdateItems();
            }
        }
    }
    // A transparent background in a format without alpha loses it.
    if (MainGLCanvas_cls::msCRenderType.mValue == 1) {
        const wxString type = FileCheker_cls(pattern.mstrSource).GetStrImageType();
        if ((type == "bmp" || type == "jpeg" || type == "gif") &&
            !MsgBoxYesno(this, wxGetTranslation("Confirmation").wc_str(),
                         (type + wxGetTranslation(" does can not have alpha channnel. Continue to save ?")).wc_str()))
            return false;
    }
    // The first image of the run, per eye that will be written.
    std::vector<int> eyes;
    if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance) {
        const unsigned t = stereo->mCStereogramType.mValue, e = stereo->mCStereogramEye.mValue;
        const bool dual = stereo->mCDualOutput.mValue == 1;
        // Eye setting 1 or 2 gives that eye alone. A setting above 2 gives both eyes with dual
        // output, so 3 yields 1 and 2; without dual output it yields none here and falls to eye 0
        // below.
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
        // The same call SaveImageFromFBO makes for offset 0, so the names tested are those the run
        // writes first. Names of both eyes are gathered into one question.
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
    // Needed before RenderSnap is called, because that also answers false during a run but gives
    // no reason, and the message box would be empty.
    if (mpCImgSequence->mbRunning)
        return;
    CommitFields();
    // Shows the values really in force, so that a field that could not be read does not suggest
    // the snap uses its text.
    UpdateItems();
    if (!CheckFishEyeOutput())
        return;
    wxString reason;
    if (!mpCImgSequence->RenderSnap(&reason))
        MsgBox(this, reason, "Error");
}

void ImgSequenceGUI_cls::OnButtonClose(wxCommandEvent&)
{
    // Resets the fields to the stored values, so typed text that was never committed is dropped.
    // The window is hidden and not destroyed, which keeps the controller's pointer to it valid for
    // the next OpenWindow.
    UpdateItems();
    Hide();
}
