// Keyboard-aware bases of the entry fields: explicit tab order (TabCtrl_cls), text and spin
// fields that commit on Tab, Enter and focus loss, and a static text whose clicks reach its parent.
#pragma once
#include <vector>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

class TabCtrl_cls {
public:
    void PushBackNextWindow(wxWindow* w) { mvpNext.push_back(w); }
    void PushBackPrevWindow(wxWindow* w) { mvpPrev.push_back(w); }
    // True when it moved the focus to the first shown window of the list for the direction.
    bool OnCharTab(wxKeyEvent& event);
    static bool IsBackwards(const wxKeyEvent& event);

protected:
    std::vector<wxWindow*> mvpNext;
    std::vector<wxWindow*> mvpPrev;
};

class TextCtrlEX_cls : public wxTextCtrl, public TabCtrl_cls {
public:
    TextCtrlEX_cls(wxWindow* parent, int id, wxString value, wxPoint pos, wxSize size, long style);
    virtual void UpdateValueFromText(bool notify) = 0;
    void EnableHookSpace(bool on) { mbHookSpace = on; }
    void SetEventOnTab(wxWindow* target, short type, int id);
    // From the user's click or key in the field until its text is committed (or the focus leaves)
    // the user is editing it: refreshes of its value leave it alone. A focus the program gave
    // (the window's first field) is no edit.
    bool IsBeingEdited() const { return mbEditing; }
    void EndEditing() { mbEditing = false; }
    ~TextCtrlEX_cls() override;
    // The field last typed in gives its text to its panel now, as Enter does (a text equal to the
    // one shown changes nothing): the scene clock calls it before the frame changes, so that a
    // value typed without Enter is taken at the frame it was typed at, not at the next one.
    static void CommitTypedText();

    bool mbUpdateOnTab = true;
    bool mbUpdateOnEnter = true;
    bool mbNavigateAfterEnter = false;

protected:
    // Queues a synthetic Enter (char 13 with this field's id) on the parent: "value may have changed".
    void PostEnterToParent();
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);

    bool mbHookSpace = true;
    bool mbEditing = false;
    static TextCtrlEX_cls* mspCLastTyped;
    bool mbEventOnTab = false;
    wxWindow* mpEventTarget = nullptr;
    int miEventType = 0;
    int miEventId = 0;
};

class SpinCtrlEX_cls : public wxSpinCtrl, public TabCtrl_cls {
public:
    SpinCtrlEX_cls(wxWindow* parent, int id, wxString value, wxPoint pos, wxSize size, long style,
                   int min, int max);
    virtual void UpdateValueFromText(bool notify) = 0;
    void EnableHookSpace(bool on) { mbHookSpace = on; }

    bool mbUpdateOnTab = true;
    bool mbUpdateOnEnter = true;
    bool mbNavigateAfterEnter = false;

protected:
    void PostEnterToParent();
    void FitToolkitWidth();
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSpin(wxSpinEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnChar(wxKeyEvent& event);

    bool mbHookSpace = true;
    int miRequestedWidth = -1;
};

class wxStaticTextEX : public wxStaticText {
public:
    wxStaticTextEX(wxWindow* parent, int id, const wxString& label,
                   const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0, const wxString& name = "staticText");

private:
    void OnMouse(wxMouseEvent& event);
};
