// The tables dialog and the window side of LuaTable_cls (InitGUI, UpdateItems, OpenWindow).
#include "LUA/LuaTableGUI.h"
#include "LUA/LuaTable.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UseGZ.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/textfile.h>
#include "BASE/MenuCommandId.h"

namespace {
// Edits the eight table file names of LuaTable_cls in a modeless dialog and changes the text of
// the files they name. The panel's file fields work directly on the owner's name strings, so the
// dialog holds no second copy of them. A button reaches its handler through a hook carrying a row
// number; the handler changes the name or file, then the rows are enabled and coloured again.
// InitGUI must run first, since OpenWindow and UpdateItems do nothing without a dialog.
bool IsReadableText(const wxString& path)
{
    // A named pipe would block the editor for good: only a plain file is read.
    return wxFileName::FileExists(path) && UseGZ_cls::PlainFileProblem(path).empty();
}
}  // namespace

// The table stays empty because buttons and fields are wired through the panel's hooks in SetMNum.
wxBEGIN_EVENT_TABLE(LuaTableGUI_cls, wxDialogEXKey)
wxEND_EVENT_TABLE()

void LuaTable_cls::InitGUI(FrameMain_cls* parent)
{
    mpCFrameMain = parent;
    mpCDialog = new LuaTableGUI_cls(this, DialogControl_cls::AsWindow(parent));
}

void LuaTable_cls::UpdateItems(bool)
{
    // The null checks let this be called before InitGUI has built the dialog.
    if (mpCDialog && mpCDialog->GetPanel()) {
        mpCDialog->GetPanel()->UpdateValues(-3);
        mpCDialog->HideAndShow();
    }
}

void LuaTable_cls::OpenWindow(wxWindow*)
{
    if (!mpCDialog)
        return;
    // A window already on screen is only raised; the fields and file checks are refreshed just
    // when it is about to appear.
    if (!mpCDialog->IsShownOnScreen()) {
        UpdateItems(true);
        mpCDialog->Show(true);
    }
    mpCDialog->Raise();
}

LuaTableGUI_cls::LuaTableGUI_cls(LuaTable_cls* owner, wxWindow* parent)
    : wxDialogEXKey(parent, -1, wxGetTranslation("Tables for Lua"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(wxART_TABLE, "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      mpCOwner(owner)
{
    // Each hook gets a pointer to its element here, not the number itself, so the array has to be
    // filled and live as long as the dialog.
    for (int r = 0; r < kRows; ++r)
        maRow[r] = r;
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    SetMNum(sizer);
    SetSizerAndFit(sizer);
}

LuaTableGUI_cls::~LuaTableGUI_cls() = default;

void LuaTableGUI_cls::SetMNum(wxBoxSizer* sizer)
{
    MultiInputPanel_cls::Initialize(&mpCPanel, this);
    mpCPanel->miControlWidth = 260;
    for (int r = 0; r < kRows; ++r) {
        mpCPanel->CombinePointerSizer(4, wxString::Format("List %d", r));
        // Binds the field to the address of the owner's string, so the owner must outlive the
        // panel.
        maFileItem[r] = mpCPanel->CombinePointer(ITEM_STRING, &mpCOwner->mCTableFile[r].mStr, wxEmptyString);
        maChooseItem[r] = mpCPanel->CombinePointerButton(wxWindow::NewControlId(), "..");
        maClearItem[r] = mpCPanel->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Clear"));
        maEditItem[r] = mpCPanel->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Edit"));
    }
    mpCPanel->FinishSetting(sizer);
    for (int r = 0; r < kRows; ++r) {
        // One handler serves all eight buttons of a kind; the pointer tells it the row. For row 3
        // it receives &maRow[3] and reads 3.
        mpCPanel->SetHook(this, &HookItem_cls::HookFunc01, 6, maChooseItem[r], &maRow[r]);
        mpCPanel->SetHook(this, &HookItem_cls::HookFunc02, 6, maClearItem[r], &maRow[r]);
        mpCPanel->SetHook(this, &HookItem_cls::HookFunc03, 6, maEditItem[r], &maRow[r]);
    }
    mpCPanel->SetHook(this, &HookItem_cls::HookFuncHS, 8, -1);
    // Must come last, because it uses the item numbers stored by the loop above.
    HideAndShow();
}

wxWindow* LuaTableGUI_cls::GetFileField(int row) const { return mpCPanel->GetPCwxWindow(maFileItem[row]); }
wxWindow* LuaTableGUI_cls::GetChooseButton(int row) const { return mpCPanel->GetPCwxWindow(maChooseItem[row]); }
wxWindow* LuaTableGUI_cls::GetClearButton(int row) const { return mpCPanel->GetPCwxWindow(maClearItem[row]); }
wxWindow* LuaTableGUI_cls::GetEditButton(int row) const { return mpCPanel->GetPCwxWindow(maEditItem[row]); }

void LuaTableGUI_cls::HideAndShow()
{
    for (int r = 0; r < kRows; ++r) {
        const wxString& name = mpCOwner->GetFileName(r);
        const bool none = name == "None";
        // "None" is tested first, so an empty slot costs no file check. A name whose file is
        // missing gives none = false, readable = false: the field turns red, Edit is disabled, and
        // Clear stays enabled to remove the name.
        const bool readable = !none && IsReadableText(name);
        mpCPanel->EnableItem(maClearItem[r], !none);
        mpCPanel->EnableItem(maEditItem[r], readable);
        if (wxWindow* field = GetFileField(r)) {
            field->SetBackgroundColour(none || readable ? wxColour(255, 255, 255) : wxColour(255, 128, 128));
            field->Refresh();
        }
    }
}

void LuaTableGUI_cls::AfterChange()
{
    // The owner's string was set directly, not typed into the field, so the panel has to fetch it
    // again.
    mpCPanel->UpdateValues(-3);
    PostMenuCommand(MenuCommandId::RedrawViews);
    HideAndShow();
}

void LuaTableGUI_cls::ChooseFile(int row, const wxString& path)
{
    mpCOwner->SetFileName(row, path);
    AfterChange();
}

void LuaTableGUI_cls::ClearRow(int row)
{
    // "None" is the mark for an empty slot that UpdateTables and HideAndShow compare against; an
    // empty string would count as a file name.
    mpCOwner->SetFileName(row, "None");
    AfterChange();
}

void LuaTableGUI_cls::HookFunc01(int, void* p)
{
    const int row = *static_cast<int*>(p);
    // The program's one file chooser, which keeps its folder between uses.
    wxFileDialogEX* chooser = GetSharedFileDialog(this);
    chooser->SetMessage("Select a table file");
    chooser->SetWildcard("Text file (*.txt)|*.txt|all|*");
    if (chooser->ShowModal() == wxID_OK)
        ChooseFile(row, chooser->GetPath());
}

void LuaTableGUI_cls::HookFunc02(int, void* p)
{
    ClearRow(*static_cast<int*>(p));
}

bool LuaTableGUI_cls::LoadEditText(int row, wxString& text) const
{
    const wxString& path = mpCOwner->GetFileName(row);
    // Checked again here because the file may have changed since the Edit button was enabled.
    if (path == "None" || !IsReadableText(path))
        return false;
    wxTextFile file;
    if (!file.Open(path))
        return false;
    text.clear();
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        text += file.GetLine(i) + "\n";
    return true;
}

bool LuaTableGUI_cls::SaveEditedText(int row, const wxString& text)
{
    return SaveEditedTextTo(mpCOwner->GetFileName(row), text);
}

bool LuaTableGUI_cls::SaveEditedTextTo(const wxString& path, const wxString& text)
{
    wxString body = text;
    // Only the end is trimmed: a bare value takes its row from its line number, so blank lines
    // above a value must stay. "5\n\n7\n" becomes "5\n\n7", and 7 remains in row 2.
    body.Trim(true);
    // A temporary file beside the target, renamed over it only when fully written.
    wxTempFile out;
    // The steps stop at the first failure, and without Commit the old file stays as it was.
    if (!out.Open(path) || !out.Write(body, *wxConvFileName) || !out.Commit())
        return false;
    // The name is unchanged after an edit, so UpdateTables(false) would skip the file as already
    // loaded. Forgetting all names also refreshes other rows that name the same file.
    mpCOwner->UpdateTables(true);
    HideAndShow();
    return true;
}

void LuaTableGUI_cls::HookFunc03(int, void* p)
{
    const int row = *static_cast<int*>(p);
    wxString text;
    if (!LoadEditText(row, text))
        return;
    const wxString path = mpCOwner->GetFileName(row);
    // The script editor without colouring or snippets, with Open/Save; the table file is its
    // target, which Open may replace with the file it opened.
    TextEntryDialogEX_cls editor(mpCPanel, wxEmptyString, wxGetTranslation("Text File Editor") + " - " + path, text,
                                 TextEntryDialogEX_cls::HILIT_NONE, 0, 1);
    editor.SetTargetFilePath(path);
    // Saving to another file opened in the editor does not change the row's name.
    if (editor.ShowModal() == wxID_OK)
        SaveEditedTextTo(editor.GetTargetFilePath(), editor.GetValue());
}

void LuaTableGUI_cls::HookFuncHS(int, void*)
{
    HideAndShow();
}
