// The program's message-box sink: real modal wxMessageDialog boxes. Installed at start-up by
// the application (tests keep their recording sink instead).
#pragma once
#include "BASE/MsgBox.h"

class MsgBoxDialogSink_cls : public MsgBoxSink_cls {
public:
    void ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption) override;
    bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption) override;
    bool AskYesNoDefaultNo(wxWindow* parent, const wxString& message, const wxString& caption) override;
};

// Installs one dialog sink for the rest of the run and returns the previous sink.
MsgBoxSink_cls* InstallMsgBoxDialogSink();
