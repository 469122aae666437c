// The custom fragment shaders' editor: the script and shader editor on the text of one slot of
// the program set. Used by the material panel's custom-shader button.
#include "APPEARANCE/ShaderCtrl.h"
#include "WIDGET/TextEntryDialogEX.h"

bool ShaderCtrl_cls::OpenCustomEditor(wxWindow* parent, int slot)
{
    if (slot < 0 || slot > 2)
        return false;
    TextEntryDialogEX_cls editor(parent, wxEmptyString, wxGetTranslation("Text Editor"), mCCustomString[slot].mStr, 2,
                                 1, 1);
    editor.mstrWildCard = "fragment shader (*.frag)|*.frag;*.FLAG|all (*.*)|*.*;*";
    if (editor.ShowModal() != wxID_OK)
        return false;
    wxString text = editor.GetValue();
    text.Trim(true);
    mCCustomString[slot].mStr = text;
    return true;
}
