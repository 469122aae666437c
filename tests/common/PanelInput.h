// Input panels driven as a user does: a field found by its label, text typed then Enter (the
// panel's commit), a check box ticked, a choice picked, a spin set, a button pressed; each through
// the control's own event, then `pump` (when given) lets the window answer.
#pragma once
#include "WIDGET/MultiInput.h"
#include "WIDGET/NumberCtrl.h"
#include <functional>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace panelinput {
using Pump = std::function<void()>;

// The item of the field a label names: the first item with that label, or the one after it when
// the label is a text of its own (a static text before its field or row); -1 when none is.
inline int FieldOf(MultiInputPanel_cls* p, const wxString& label)
{
    for (size_t i = 0; i < p->GetItemCount(); ++i)
        if (p->GetItem(int(i))->mstrLabel == label)
            return p->GetItem(int(i))->muType == ITEM_STATIC_TEXT ? int(i) + 1 : int(i);
    return -1;
}

inline void TypeAndCommit(MultiInputPanel_cls* p, int item, const wxString& text, const Pump& pump)
{
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(item));
    ASSERT_NE(box, nullptr) << "item " << item << " is no text field";
    box->ChangeValue(text);
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(box->GetId());
    enter.SetEventObject(box);
    p->GetEventHandler()->ProcessEvent(enter);
    if (pump)
        pump();
}

// Types into a field that takes its own Enter (a field outside an input panel, or one whose
// commit its own handler makes): the text, then Enter to the field itself.
inline void TypeAndEnter(wxTextCtrl* field, const wxString& text, const Pump& pump)
{
    field->ChangeValue(text);
    wxKeyEvent enter(wxEVT_CHAR);
    enter.m_keyCode = WXK_RETURN;
    enter.SetId(field->GetId());
    enter.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(enter);
    if (pump)
        pump();
}

// Ticks or clears a check box as a click does: its value, then its own event.
inline void Tick(wxCheckBox* box, bool value, const Pump& pump)
{
    box->SetValue(value);
    wxCommandEvent check(wxEVT_CHECKBOX, box->GetId());
    check.SetEventObject(box);
    check.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(check);
    if (pump)
        pump();
}

inline void Tick(MultiInputPanel_cls* p, int item, bool value, const Pump& pump)
{
    auto* box = dynamic_cast<wxCheckBox*>(p->GetPCwxWindow(item));
    ASSERT_NE(box, nullptr) << "item " << item << " is no check box";
    Tick(box, value, pump);
}

// Picks entry `index` of a choice field (a combo box or a plain choice) as the user's pick does:
// the selection, then the box's own selection event carrying it.
inline void Choose(MultiInputPanel_cls* p, int item, unsigned index, const Pump& pump)
{
    wxWindow* w = p->GetPCwxWindow(item);
    auto* combo = dynamic_cast<wxComboBox*>(w);
    auto* choice = dynamic_cast<wxChoice*>(w);
    ASSERT_TRUE(combo || choice) << "item " << item << " is no choice";
    if (combo)
        combo->SetSelection(int(index));
    else
        choice->SetSelection(int(index));
    wxCommandEvent pick(combo ? wxEVT_COMBOBOX : wxEVT_CHOICE, w->GetId());
    pick.SetEventObject(w);
    pick.SetInt(int(index));
    w->GetEventHandler()->ProcessEvent(pick);
    if (pump)
        pump();
}

// Sets a spin field as its arrows do: the value, then the spin's own event.
inline void Spin(MultiInputPanel_cls* p, int item, int value, const Pump& pump)
{
    auto* spin = dynamic_cast<wxSpinCtrl*>(p->GetPCwxWindow(item));
    ASSERT_NE(spin, nullptr) << "item " << item << " is no spin field";
    spin->SetValue(value);
    wxSpinEvent e(wxEVT_SPINCTRL, spin->GetId());
    e.SetEventObject(spin);
    e.SetPosition(value);
    spin->GetEventHandler()->ProcessEvent(e);
    if (pump)
        pump();
}

// Presses a button of the panel as a click does: the button's own event.
inline void Press(MultiInputPanel_cls* p, int item, const Pump& pump)
{
    wxWindow* button = p->GetPCwxWindow(item);
    ASSERT_NE(button, nullptr) << "item " << item << " has no button";
    wxCommandEvent e(wxEVT_BUTTON, button->GetId());
    e.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(e);
    if (pump)
        pump();
}

// What a text field shows; "(none)" when the item is no text field.
inline wxString FieldText(MultiInputPanel_cls* p, int item)
{
    auto* box = dynamic_cast<wxTextCtrl*>(p->GetPCwxWindow(item));
    return box ? box->GetValue() : wxString("(none)");
}

// The steps above as members of a window test's fixture (derived from Steps<itself>), each
// followed by the fixture's Pump().
template <class Fixture>
class Steps {
public:
    static int Item(MultiInputPanel_cls* p, const wxString& label) { return FieldOf(p, label); }
    void Type(MultiInputPanel_cls* p, int item, const wxString& text) { TypeAndCommit(p, item, text, Pumped()); }
    // Typed and committed with no pump after it, for commits that follow each other at once.
    static void Commit(MultiInputPanel_cls* p, int item, const wxString& text) { TypeAndCommit(p, item, text, nullptr); }
    void Check(MultiInputPanel_cls* p, int item, bool on) { Tick(p, item, on, Pumped()); }
    void Choose(MultiInputPanel_cls* p, int item, int index) { panelinput::Choose(p, item, unsigned(index), Pumped()); }
    void Spin(MultiInputPanel_cls* p, int item, int value) { panelinput::Spin(p, item, value, Pumped()); }
    void Press(MultiInputPanel_cls* p, int item) { panelinput::Press(p, item, Pumped()); }

private:
    Pump Pumped()
    {
        return [this] { static_cast<Fixture*>(this)->Pump(); };
    }
};
}  // namespace panelinput
