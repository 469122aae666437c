// Thin subclasses of wx controls with the program's key and mouse rules: keys on buttons, check
// boxes and sliders go to the holding window, right clicks on buttons reach the parent, check
// boxes write their validator at once, and a report list offers row dragging with feedback; a
// single-choice question whose list GTK can draw however few its choices.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/slider.h>

class wxButtonEX : public wxButton, public WidgetEX_cls {
public:
    wxButtonEX(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = "button");
    wxWindow* GetPWindow() override { return this; }

private:
    void OnKeyDown(wxKeyEvent& event) { ProcessKeyEvent(event); }
    void OnMouse(wxMouseEvent& event);
};

class wxBitmapButtonEX : public wxBitmapButton, public WidgetEX_cls {
public:
    wxBitmapButtonEX(wxWindow* parent, int id, const wxBitmap& bitmap,
                     const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxBU_AUTODRAW, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = "button");
    wxWindow* GetPWindow() override { return this; }

private:
    void OnKeyDown(wxKeyEvent& event) { ProcessKeyEvent(event); }
    void OnMouse(wxMouseEvent& event);
};

class wxCheckBoxEX : public wxCheckBox, public WidgetEX_cls {
public:
    wxCheckBoxEX(wxWindow* parent, int id, const wxString& label, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0,
                 const wxValidator& validator = wxDefaultValidator, const wxString& name = "checkBox");
    wxWindow* GetPWindow() override { return this; }
    // Lets the check mark fit a row lower than the toolkit's check box asks for (the time line's
    // 16-pixel rows), without the toolkit's warnings about a mark drawn smaller than its minimum.
    void FitLowRow();

private:
    void OnKeyDown(wxKeyEvent& event) { ProcessKeyEvent(event); }
    void OnCheckBox(wxCommandEvent& event);
};

class wxSliderEX : public wxSlider, public WidgetEX_cls {
public:
    wxSliderEX(wxWindow* parent, int id, int value, int minValue, int maxValue,
               const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxSL_HORIZONTAL, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = "slider");
    wxWindow* GetPWindow() override { return this; }

private:
    void OnKeyDown(wxKeyEvent& event);
};

class wxListCtrlEX : public wxListCtrl {
public:
    wxListCtrlEX(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxLC_REPORT | wxSUNKEN_BORDER);
    void AddListItem(int row, std::vector<wxString> texts);
    void SetListItem(int row, std::vector<wxString> texts);

    int miDragSourceRow = -1;
    int miDropTargetRow = -1;
    static int msCursor;  // 1 while a list shows the drag cursor

private:
    void OnListKeyDown(wxListEvent& event);
    void OnMouse(wxMouseEvent& event);
    void SetRowsWhite();
    DECLARE_EVENT_TABLE()
};

// The single-choice dialog of wxGetSingleChoice (message, caption, centred on the parent, at least
// `size`), whose list is never lower than GTK draws its vertical scroll bar in: a list of one or
// two names was, and the toolkit logged a critical for its scroll bar. The chosen string, or an
// empty one on Cancel.
wxString SingleChoiceEX(const wxString& message, const wxString& caption, const wxArrayString& choices,
                        wxWindow* parent, wxSize size);
