// One variable of an owner bound to one control of the generic input panel: its type, range and
// undo mode; Assign writes the control's value back (undoably), UpdateDisplay shows the variable.
#pragma once
#include <vector>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/string.h>

class wxStaticTextEX;
class TextCtrlEX_cls;
class wxWindow;
class FilterCtrl_cls;

// Item type codes: what the bound variable is and which control shows it.
enum InputItemType : unsigned {
    ITEM_INT = 1,
    ITEM_INT_SPIN = 2,
    ITEM_INT_SLIDER = 3,
    ITEM_FLOAT = 4,
    ITEM_FLOAT_SLIDER = 5,
    ITEM_DOUBLE = 6,
    ITEM_DOUBLE_SLIDER = 7,
    ITEM_BOOL = 8,
    ITEM_UINT_SHOW = 9,
    ITEM_LIST = 10,
    ITEM_UINT_SPIN = 11,
    ITEM_STRING = 12,
    ITEM_DUAL_SLIDER = 13,
    ITEM_ICON = 14,
    ITEM_WINDOW = 15,
    ITEM_STATIC_TEXT = 16,
    ITEM_INT64_SHOW = 17,
    ITEM_BUTTON = 40,
    ITEM_ROW = 60,
};

class InputItem_cls {
public:
    InputItem_cls() = default;
    void CombinePointer(int type, void* variable, wxString label, bool enabled);
    void CombinePointerButton(int id, wxString label, int type, bool enabled);
    void SetParameter(int membersLeftInRow, int labelWidth, int listWidthInRow, int controlWidth);
    void SetRange(double min, double max, int resolution);
    void CombineList(unsigned count, wxString* labels);

    long long GetValueInt() const;
    bool GetValueBool() const;
    float GetValueFloat() const;
    double GetValueDouble(int i) const;
    wxString GetValueStr() const;
    wxWindow* GetPCwxWindow() const;
    bool IsButton() const { return muType == ITEM_BUTTON; }
    // Whether the panel puts a label of this item's text before its control (a row's own label,
    // or a control alone on its row; check boxes in a row carry their text themselves).
    bool MakesLabel() const { return !mstrLabel.empty() && (muType == ITEM_ROW || (!mbInRow && !IsButton())); }
    void Show(bool show);
    void Hide() { Show(false); }
    void Enable(bool enable);

    // Build (called by the panel only).
    wxBoxSizer* GetPNewSizer(wxWindow* window);
    int ConnectBoxSizer(wxBoxSizer* mainSizer, wxWindow* window);
    void ItemConnect(wxBoxSizer* sizer, wxWindow* window);
    void ApplyRange();

    // Assign writes only what the user typed: a text field showing what the panel last put in it
    // is shown again instead. UpdateDisplay leaves a field the user is editing (clicked or typed
    // into and not yet committed, or holding typed text) unless told to.
    bool Assign();
    void UpdateDisplay(bool evenWhileEdited = false);
    bool IsBeingEdited() const;

    wxString mstrLabel;
    wxStaticTextEX* mpCLabel = nullptr;
    unsigned muType = 0;
    int miControlID = -1;
    int miUpdateBits = 0;
    int miUndoMode = 1;
    FilterCtrl_cls* mpCFilterCtrl = nullptr;
    // ---- Class-wide hook: installed by the first filter panel (FilterGUI_cls).
    // Undo mode 2 records a change as a filter value command addressed by the filter's name, so that
    // it still finds its filter after a delete and its undo; installed by the filters. kind: 0 float,
    // 1 double, 2 int, 3 unsigned, 4 bool, 10 text. False when the variable is no filter setting.
    using RecordFilterValueFn = bool (*)(FilterCtrl_cls* ctrl, void* variable, int kind, const void* newValue,
                                         const void* oldValue, int bits);
    static RecordFilterValueFn msfnRecordFilterValue;
    int miLabelWidth = -1;
    int miControlWidth = -1;
    void* mpVariable = nullptr;
    wxWindow* mpCControl = nullptr;  // for a row group the row sizer is kept in mpCRowSizer
    wxBoxSizer* mpCRowSizer = nullptr;
    bool mbEnabled = true;
    double mdMin = 0, mdMax = 0;
    int miResolution = 1;
    unsigned muLabelCount = 0;
    std::vector<wxString> mvstrList;
    std::vector<wxIcon>* mpvCIcons = nullptr;
    bool mbInRow = false;
    int miRowGroup = -1;
    int miRightAligned = 0;
    int miTextStyle = 0;

private:
    TextCtrlEX_cls* TextField() const;
    void NoteDisplayed();
    bool AssignValue();
    wxString mstrDisplayed;  // the text field's text as the panel last wrote or took it
    bool mbDisplayedKnown = false;
    // False (the variable's value shown again, and the reason given) when a float or double
    // field's text is no number the variable can hold.
    bool StorableText(bool doublePrecision);
    void AddControlToSizer(wxBoxSizer* sizer);
    wxStaticTextEX* MakeLabel(wxWindow* window);
};
