// Answers the next modal script editor of a GUI test as a user would: the caller looks at it,
// then its text is replaced and OK or Cancel is pressed on it.
#pragma once
#include "WIDGET/TextEntryDialogEX.h"
#include <functional>
#include <wx/app.h>
#include <wx/richtext/richtextctrl.h>

inline void AnswerNextScriptEditor(std::function<void(TextEntryDialogEX_cls&)> look, bool ok, const wxString& text)
{
    wxTheApp->CallAfter([look, ok, text] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
            if (!d || !d->IsModal())
                continue;
            if (look)
                look(*d);
            d->GetPCRichText()->SetValue(text);
            wxCommandEvent e(wxEVT_BUTTON, ok ? 6543 : 6544);
            d->GetEventHandler()->AddPendingEvent(e);
        }
    });
}
