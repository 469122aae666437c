// Answers the next modal single-choice dialog of a GUI test as a user would: the entry with the
// given text is chosen and OK pressed (or, without such an entry, the dialog is cancelled); what
// it offered is recorded. Used by the parent menus' tests.
#pragma once
#include <vector>
#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/listbox.h>

inline void AnswerChoice(const wxString& entry, std::vector<wxString>* offered)
{
    wxTheApp->CallAfter([entry, offered] {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxSingleChoiceDialog*>(w);
            if (!d || !d->IsModal())
                continue;
            wxListBox* list = nullptr;
            for (wxWindow* child : d->GetChildren())
                if (!list)
                    list = dynamic_cast<wxListBox*>(child);
            if (list && offered)
                for (unsigned i = 0; i < list->GetCount(); ++i)
                    offered->push_back(list->GetString(i));
            const int at = list ? list->FindString(entry) : wxNOT_FOUND;
            if (at == wxNOT_FOUND) {
                d->EndModal(wxID_CANCEL);
                continue;
            }
            d->SetSelection(at);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(d);
            d->GetEventHandler()->AddPendingEvent(ok);
        }
    });
}
