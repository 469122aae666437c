// The Text filter's panel in the Object controller's pane and its actions: the text editor, the
// list file's editor and chooser, and the font dialog (see FilterTypesGUI.h, FilterTypes.h).
#include "FILTER/FilterTypesGUI.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/Commands.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "BASE/UseGZ.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/filename.h>
#include <wx/fontdlg.h>
#include <wx/intl.h>
#include <wx/textfile.h>
#include "BASE/MenuCommandId.h"

// Static, so the Text filters' panels share one remembered list path. It starts as null, so
// PathSelection tests it both before reading and before writing.
ConfItemSTR_cls* FilterTextGUI_cls::mspCLastFileTXT = nullptr;

namespace {
constexpr int kTextBits = 0x807;

// Changes one text setting through the undo list. The commands find the setting by controller and
// header name instead of by its address, so without a controller, or with a variable the
// controller has no header for, the value is simply assigned.
void PushFilterString(FilterText_cls* filter, wxString* variable, const wxString& value)
{
    FilterCtrl_cls* ctrl = filter->mpCParent;
    const wxString header = ctrl ? ctrl->GetHeaderStrFromPointer(variable) : wxString();
    if (header.empty()) {
        *variable = value;  // a filter outside the controller lists has nothing to undo
        return;
    }
    // Both commands are built while *variable still holds the old text, which the second one needs
    // for undo; ExecCurrent has to come after that to apply the new value.
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(ctrl, header, value, kTextBits),
                              new CommandFilterValue_cls(ctrl, header, *variable, kTextBits));
    GCUndoList.ExecCurrent();
}

wxWindow* PanelOf(FilterText_cls* filter)
{
    return filter->mpCGUI ? static_cast<wxWindow*>(filter->mpCGUI->mpCPanel) : nullptr;
}
}  // namespace

// Cancel changes nothing. The edited text loses its trailing white space before the comparison, so
// typing blank lines after "Text" gives "Text" again and adds no undo step.
void FilterText_cls::OpenEditor()
{
    FilterTextData_cls* d = GetPCData();
    TextEntryDialogEX_cls dialog(PanelOf(this), "", _("Text Editor"), d->mCTextText.mStr,
                                 TextEntryDialogEX_cls::HILIT_COMMENT_OUT, 0, 1);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString text = dialog.GetValue();
    text.Trim(true);
    if (text != d->mCTextText.mStr)
        PushFilterString(this, &d->mCTextText.mStr, text);
}

// Edits the file that the import path points to, not a setting: it is read whole, edited as one
// string, and written back after a second confirmation. An empty path, the default "NONE" or a
// missing file ends it silently.
void FilterText_cls::OpenEditor2()
{
    const wxString path = GetPCData()->mCTextImportLath.mStr;
    if (path.empty() || path == "NONE" || !wxFileName::FileExists(path))
        return;
    const wxString problem = UseGZ_cls::PlainFileProblem(path);
    if (!problem.empty()) {
        MsgBox(nullptr, problem, wxString("Error!"));
        return;
    }
    wxTextFile file;
    if (!file.Open(path))
        return;
    wxString text;
    // GetLine leaves out the line ending, so one "\n" is put back after each line whatever the
    // file used: lines a and b reach the editor as "a\nb\n\n", with the extra one added below.
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        text += file.GetLine(i) + "\n";
    text += "\n";
    file.Close();
    TextEntryDialogEX_cls dialog(PanelOf(this), "", _("Text Editor"), text, TextEntryDialogEX_cls::HILIT_COMMENT_OUT,
                                 0, 1);
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxString edited = dialog.GetValue();
    // Trimming the end and adding a single "\n" on saving keeps repeated edits from piling up
    // blank lines: "a\nb\n\n" is written as "a\nb\n".
    edited.Trim(true);
    // The list file is not part of the project: writing it cannot be undone, so ask first.
    if (!MsgBoxYesno(PanelOf(this), _("Text Editor").wc_str(),
                     wxString::Format(_("Overwrite the text list file\n%s ?"), path).wc_str()))
        return;
    if (!UseGZ_cls::SaveTextToFile(path, edited + "\n")) {
        MsgBox(PanelOf(this), wxString::Format(_("Can't write the text list file\n%s"), path), _("Error!"));
        return;
    }
    // The path setting is the same as before although the file's content is not, so the flag has
    // to be cleared by hand. A cancelled or failed save returns earlier and leaves it alone.
    mbBuildRecorded = false;
}

void FilterText_cls::SelectFont()
{
    FilterTextData_cls* d = GetPCData();
    wxFont current;
    // A description that wxWidgets can't parse falls back to the font and size of kDefaultFont, so
    // the font dialog has a usable font to start from.
    if (!current.SetNativeFontInfoUserDesc(d->mCTextFontDesc.mStr))
        current = wxFont(24, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "DejaVu Sans");
    const wxFont chosen = wxGetFontFromUser(PanelOf(this), current, "");
    if (!chosen.IsOk())
        return;
    const wxString desc = chosen.GetNativeFontInfoUserDesc();
    if (desc != d->mCTextFontDesc.mStr)
        PushFilterString(this, &d->mCTextFontDesc.mStr, desc);
}

void FilterTextGUI_cls::PathSelection()
{
    auto* filter = static_cast<FilterText_cls*>(mpCFilter);
    FilterTextData_cls* d = filter->GetPCData();
    wxFileDialogEX dialog(mpCPanel);
    dialog.SetMessage(_("Select Text List File"));
    dialog.SetWildcard("Text List(*.txt)|*.txt;*.TXT");
    if (mspCLastFileTXT && mspCLastFileTXT->mStr != "None" && !mspCLastFileTXT->mStr.empty()) {
        const wxFileName last(mspCLastFileTXT->mStr);
        dialog.SetInitPath(last.GetPath(), last.GetFullName());
    }
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxString path = dialog.GetPath();
    // These commands take the setting's address, unlike those of PushFilterString. The old path is
    // read while the second command is built, before ExecCurrent changes it. Choosing the same
    // file again still adds an undo step.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&d->mCTextImportLath.mStr, path, 0x802),
                              new CommandSetValue_cls(&d->mCTextImportLath.mStr, d->mCTextImportLath.mStr, 0x802));
    GCUndoList.ExecCurrent();
    if (mspCLastFileTXT)
        mspCLastFileTXT->mStr = path;
    filter->mbBuildRecorded = false;
    if (mpCPanel)
        mpCPanel->UpdateValues(-1);
    HideAndShow();
}

// Each CombinePointerSizer call starts a row and the CombinePointer calls after it fill that row,
// so their order is the layout. The returned row numbers are kept for HideAndShow, which therefore
// runs last.
void FilterTextGUI_cls::SetMNumPanel(wxWindow* pane)
{
    auto* filter = static_cast<FilterText_cls*>(mpCFilter);
    FilterTextData_cls* d = filter->GetPCData();
    MultiInputPanel_cls* p = InitializeMInputCommon(pane, d->GetName(), 0);
    p->miUpdateBits = 0x806;
    mIdTextEditor = wxWindow::NewControlId();
    mIdListEditor = wxWindow::NewControlId();
    mIdFont = wxWindow::NewControlId();
    mIdPath = wxWindow::NewControlId();
    mIdDetail = wxWindow::NewControlId();
    static wxString adjust[3];
    adjust[0] = _("Perspective");
    adjust[1] = _("Sqrt");
    adjust[2] = _("Constant");

    p->CombinePointerSizer(3, "");
    p->CombinePointer(ITEM_BOOL, &d->mCTextFaceCamera.mValue, _("Face Camera"));
    p->CombinePointer(ITEM_BOOL, &d->mCTextImportList.mValue, _("Import List"));
    p->CombinePointerList(&d->mCTextAdjustType.mValue, 3, adjust, "");
    miRowText = p->CombinePointerSizer(2, "");
    p->CombinePointer(ITEM_STRING, &d->mCTextText.mStr, "");
    p->CombinePointerButton(mIdTextEditor, _("Editor"));
    miRowList = p->CombinePointerSizer(3, "");
    p->CombinePointer(ITEM_STRING, &d->mCTextImportLath.mStr, "");
    p->CombinePointerButton(mIdPath, "..");
    miListEditor = p->CombinePointerButton(mIdListEditor, _("Editor"));
    miRowFont = p->CombinePointerSizer(2, "");
    p->CombinePointer(ITEM_STRING, &d->mCTextFontDesc.mStr, "");
    p->CombinePointerButton(mIdFont, _("Font"));
    mpCDetail = new BitmapPanel_cls(p, mIdDetail, wxDefaultPosition, wxSize(16, 16));
    mpCDetail->AddBitmapStr("wxART_OPEN_FOLDER");
    mpCDetail->AddBitmapStr("wxART_CLOSE_FOLDER");
    mpCDetail->mbButtonMode = true;
    mpCDetail->SetStatus(0);
    p->CombinePointerSizer(1, "");
    p->CombinePointer(ITEM_WINDOW, mpCDetail, "");
    p->Bind(wxEVT_BUTTON, [p](wxCommandEvent& e) { p->OnButtonBase(e); }, mIdDetail);
    const std::vector<int> rows = SetMNumBasic(p, d, {true, true, true});
    if (rows.size() == 3) {
        miRowTranslate = rows[0];
        miRowRotation = rows[1];
        miRowScale = rows[2];
    }
    miRowColor = p->CombinePointerSizer(3, _("Color"));
    // Each colour is painted right of its 20-pixel curve switch: the buttons need room for both.
    for (size_t k = 0; k < 3; ++k) {
        // The index follows the order in which FilterTextData_cls adds its curves: Color, ColorBG,
        // ColorRim.
        auto* colour = new ColorCurveBtn_cls(p, d->mvpCColorCurve[k], true, true, false);
        colour->SetInitialSize(wxSize(56, 20));
        p->CombinePointer(ITEM_WINDOW, colour, "");
    }
    miRowPaint = p->CombinePointerSizer(3, "");
    p->CombinePointer(ITEM_BOOL, &d->mCPaintBG.mValue, _("Paint"));
    p->CombinePointer(ITEM_BOOL, &d->mCPaintRim.mValue, _("Rim"));
    p->CombinePointer(ITEM_BOOL, &d->mCTextCastShadow.mValue, _("Cast Shadow"));
    miRowScaling = p->CombinePointerSizer(3, _("Scaling"));
    p->CombinePointer(ITEM_FLOAT, &d->mCPaintScaleX.mValue, "");
    p->CombinePointer(ITEM_FLOAT, &d->mCPaintScaleY.mValue, "");
    p->CombinePointer(ITEM_FLOAT, &d->mCPaintOffsetY.mValue, "");
    SetHookBasic(p);
    p->FinishSetting();
    p->SetHook(this, &HookItem_cls::HookFuncHS, 4, -1);
    p->SetHook(this, &HookItem_cls::HookFunc01, 6, -1);
    p->UpdatePanelOpenStatus(4);
    HideAndShow();
}

void FilterTextGUI_cls::HookFuncHS(int, void*)
{
    HideAndShow();
}

// The dialogs are modal, so the refresh at the end sees their result; it also runs after a cancel.
// An item that is none of these ids returns before it.
void FilterTextGUI_cls::HookFunc01(int item, void*)
{
    auto* filter = static_cast<FilterText_cls*>(mpCFilter);
    if (item == mIdTextEditor)
        filter->OpenEditor();
    else if (item == mIdListEditor)
        filter->OpenEditor2();
    else if (item == mIdFont)
        filter->SelectFont();
    else if (item == mIdPath)
        PathSelection();
    else if (item == mIdDetail)
        HideAndShow();
    else
        return;
    if (mpCPanel) {
        mpCPanel->UpdateValues(-1);
        SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
    }
}

void FilterTextGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    const FilterTextData_cls* d = static_cast<FilterText_cls*>(mpCFilter)->GetPCData();
    const bool open = mpCPanel->mbOpen;
    // Status 0 means the details are shown, and so does a missing button. It governs the
    // translate, scale, colour, paint and scaling rows; the text, list and rotation rows need only
    // an open panel and their own switch.
    const bool details = open && (!mpCDetail || mpCDetail->GetStatus() == 0);
    HideAndShowBegin();
    for (int row : {miRowTranslate, miRowScale, miRowColor, miRowPaint})
        if (row >= 0)
            mpCPanel->ShowItem(static_cast<unsigned>(row), details);
    mpCPanel->ShowItem(static_cast<unsigned>(miRowScaling),
                       details && (d->mCPaintBG.mValue || d->mCPaintRim.mValue));
    if (miRowRotation >= 0)
        mpCPanel->ShowItem(static_cast<unsigned>(miRowRotation), open && !d->mCTextFaceCamera.mValue);
    mpCPanel->ShowItem(static_cast<unsigned>(miRowText), open && !d->mCTextImportList.mValue);
    mpCPanel->ShowItem(static_cast<unsigned>(miRowList), open && d->mCTextImportList.mValue);
    const wxString path = d->mCTextImportLath.mStr;
    // The same test as at the start of OpenEditor2, so the button is enabled just when there is a
    // file to open.
    mpCPanel->EnableItem(miListEditor, !path.empty() && path != "NONE" && wxFileName::FileExists(path));
    HideAndShowEnd();
}
