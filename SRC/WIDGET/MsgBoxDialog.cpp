// Modal message and yes/no boxes through wxMessageDialog (see MsgBoxDialog.h).
#include "WIDGET/MsgBoxDialog.h"
#include <wx/msgdlg.h>

// Each call builds a wxMessageDialog on the stack and blocks in ShowModal until the user answers,
// so the answer is known when the call returns.
void MsgBoxDialogSink_cls::ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption)
{
    wxMessageDialog dlg(parent, message, caption, wxOK | wxCENTRE);
    dlg.ShowModal();
}

bool MsgBoxDialogSink_cls::AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption)
{
    wxMessageDialog dlg(parent, message, caption, wxYES_NO | wxCENTRE | wxICON_QUESTION);
    return dlg.ShowModal() == wxID_YES;
}

bool MsgBoxDialogSink_cls::AskYesNoDefaultNo(wxWindow* parent, const wxString& message, const wxString& caption)
{
    wxMessageDialog dlg(parent, message, caption, wxYES_NO | wxNO_DEFAULT | wxCENTRE | wxICON_QUESTION);
    // Closing the box in some other way than Yes also counts as no.
    return dlg.ShowModal() == wxID_YES;
}

MsgBoxSink_cls* InstallMsgBoxDialogSink()
{
    // Static, so that the pointer given to SetMsgBoxSink stays valid after this function returns.
    static MsgBoxDialogSink_cls sink;
    return SetMsgBoxSink(&sink);
}
