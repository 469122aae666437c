// Typing into a field of an input panel as a user does: the text, then Enter, which the panel
// takes as the commit of the field.
#pragma once
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <functional>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

namespace panelinput {
inline void TypeAndCommit(MultiInputPanel_cls* p, int item, const wxString& text, const std::function<void()>& pump)
{
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(item));
    ASSERT_NE(box, nullptr) << "item " << item << " is no text field";
    box->ChangeValue(text);
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(box->GetId());
    enter.SetEventObject(box);
    p->GetEventHandler()->ProcessEvent(enter);
    pump();
}

// Ticks or clears a check box as a click does: its value, then its own event.
inline void Tick(wxCheckBox* box, bool value, const std::function<void()>& pump)
{
    box->SetValue(value);
    wxCommandEvent check(wxEVT_CHECKBOX, box->GetId());
    check.SetEventObject(box);
    check.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(check);
    pump();
}

// Picks entry `index` of a choice field as the user's pick does: the value, then the box's own
// selection event.
inline void Choose(MultiInputPanel_cls* p, int item, unsigned index, const std::function<void()>& pump)
{
    auto* combo = dynamic_cast<AtoiComboCtrl_cls*>(p->GetPCwxWindow(item));
    ASSERT_NE(combo, nullptr) << "item " << item << " is no choice";
    combo->SetValueInt(index);
    wxCommandEvent pick(wxEVT_COMMAND_COMBOBOX_SELECTED, combo->GetId());
    pick.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(pick);
    pump();
}

// What a text field shows; "(none)" when the item is no text field.
inline wxString FieldText(MultiInputPanel_cls* p, int item)
{
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(item));
    return box ? box->GetValue() : wxString("(none)");
}
}  // namespace panelinput
