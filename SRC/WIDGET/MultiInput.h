// The generic input panel: owners list their variables (type, address, label), group them on
// rows, set ranges and hooks and build once; the panel creates and lays out the controls, writes
// edits back (undoably) and tells the owner through hooks. Also the small modal input dialog.
#pragma once
#include "WIDGET/ControlsEX.h"
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/InputItem.h"
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/panel.h>

// Splits the input panel into a window-independent part and a wx part. MultiInputBase_cls holds
// the item list, the hooks and the handler bodies, and reaches the window only through the Connect
// methods. MultiInputPanel_cls is the wxPanel that implements those and forwards its events to the
// bodies, while MultiInputDialog_cls puts one such panel above OK and Cancel. Owners set widths
// and undo mode, add items, set ranges, and then build; the variables must outlive the panel,
// since items keep their addresses.
class MultiInputBase_cls : public WidgetCommon_cls {
public:
    explicit MultiInputBase_cls(wxWindow* parent);
    virtual ~MultiInputBase_cls();
    virtual void ConnectButton(wxWindow* window, int id) = 0;
    virtual void ConnectClick(wxWindow* window, int id) = 0;
    virtual void ConnectBool(wxWindow* window, int id) = 0;
    virtual void ConnectComboBox(wxWindow* window, int id) = 0;
    virtual void ConnectScroll(wxWindow* window, int id) = 0;

    // The calls that add an item return its position in mvCItem. Positions stay good because the
    // class only appends.
    int CombinePointer(int type, void* variable, wxString label, bool enabled = true);
    int CombinePointerSizer(int count, wxString label, bool enabled = true);
    int CombinePointerList(void* variable, unsigned count, wxString* labels, wxString label, bool enabled = true);
    // A choice as wide as its longest text, in a row or alone (fixed widths cut GTK's texts).
    int CombinePointerListFit(void* variable, unsigned count, wxString* labels, wxString label);
    int CombinePointerButton(int id, wxString label, int type = ITEM_BUTTON, bool enabled = true);
    int SetInputAndSlider(int type, void* variable, wxString label, int inputWidth, int sliderWidth);
    void SetRange(int index, double min, double max, int resolution);
    void SetHook(HookItem_cls* target, HookItem_cls::HookFunction function, int event, int index,
                 void* data = nullptr);
    // The list must not be empty, and the pointer goes stale when another item is added, because
    // mvCItem may move its storage.
    InputItem_cls* GetLastItem() { return &mvCItem.back(); }
    InputItem_cls* GetItem(int index) { return &mvCItem[ResolveIndex(index)]; }
    int GetItemId(int index) { return mvCItem[ResolveIndex(index)].miControlID; }
    wxWindow* GetPCwxWindow(int index) { return mvCItem[ResolveIndex(index)].GetPCwxWindow(); }
    size_t GetItemCount() const { return mvCItem.size(); }
    HookCtrl_cls* GetPCHook() { return mpCHook; }

    void MakeGeometryBase(wxBoxSizer* mainSizer, wxWindow* window);

    // Only UpdateValues and AssignBase take -3 for all items; the other methods with an index do
    // not know it.
    void UpdateValues(int index);
    void UpdateOtherItems(int index);
    void AssignBase(int index, bool flag = false, bool force = false);
    void AssignBaseById(int id);
    void AssignAllAtClose();
    void Reconnect(int index, void* variable);
    void ReconnectInputAndSlider(int groupIndex, int type, void* variable);

    void ShowItem(unsigned index, bool show);
    void HideItem(unsigned index) { ShowItem(index, false); }
    void ShowItemAll(bool show);
    void EnableItem(int index, bool enable);
    void EnableItemAll(bool enable);
    void TogglePanelOpenStatus(unsigned first);
    void UpdatePanelOpenStatus(unsigned first);
    std::vector<bool> GetVbShownItems() const;
    void SetColorForXYZ(unsigned first);

    // Handler bodies (the panel's event handlers call these).
    void OnCharBase(wxKeyEvent& event);
    void OnScrollBase(wxScrollEvent& event);
    void OnScrollBaseChanged(wxScrollEvent& event);
    void OnCheckBoxBase(wxCommandEvent& event);
    void OnComboBoxBase(wxCommandEvent& event);
    void OnButtonBase(wxCommandEvent& event);
    void OnMouseBase(wxMouseEvent& event);
    void OnMouseOnItemBase(wxMouseEvent& event);
    void OnKeyDownBase(wxKeyEvent& event);

    // Receives a queued copy of each button click; may be null, and then only hook 6 reports the
    // click.
    wxWindow* mpCParent = nullptr;
    wxBoxSizer* mpCMainSizer = nullptr;
    // Null until MakeGeometryBase has run.
    wxSizerItem* mpCPadding = nullptr;
    // Created and deleted by this class. Events raised here: 0 list selection, 1 mouse on the
    // panel, 2 single item assigned, 4 check box changed, 5 list value changed, 6 button, 8 item
    // written, 9 mouse on an item.
    HookCtrl_cls* mpCHook = nullptr;
    bool mbOpen = true;
    // The widths are read when an item is added, so set them before the items they are meant for.
    // The label width is a lower limit that the build may raise.
    int miLabelWidth = 40;
    int miListWidthInRow = 95;
    int miControlWidth = 80;
    int miPaddingWidth = 255;
    int miUpdateBits = 0;
    int miUndoMode = 1;
    FilterCtrl_cls* mpCFilterCtrl = nullptr;
    // Rows are items too and take a position: a row with two members fills three.
    std::vector<InputItem_cls> mvCItem;
    // Position of the row opened last; it counts only while miMembersLeftInRow is above 0.
    int miCurrentRowGroup = 0;
    int miMembersLeftInRow = 0;

protected:
    int ResolveIndex(int index) const;
    int AppendItem(InputItem_cls item);
    bool SameVariable(const InputItem_cls& a, const InputItem_cls& b) const;
};

// Window and item list in one object, so the build can pass this as the window and the connected
// handlers find the items on the same object. The parent window is also the mpCParent that button
// clicks are sent to.
class MultiInputPanel_cls : public wxPanel, public MultiInputBase_cls {
public:
    explicit MultiInputPanel_cls(wxWindow* parent);
    static MultiInputPanel_cls* Initialize(MultiInputPanel_cls** out, wxWindow* parent);
    // Call it after the last item has been added: items added later get no control. The result is
    // 0 in all cases.
    int FinishSetting(wxBoxSizer* ownerSizer = nullptr);
    void MakeGeometry();
    void AddThisToSizer(wxBoxSizer* sizer);
    void SetPaddingWidth(int w);
    int GetPaddingWidth(int w);
    void SetItemWidthFit(int unused = 0);
    void RefreshSlider();

    void ConnectButton(wxWindow* window, int id) override;
    void ConnectClick(wxWindow* window, int id) override;
    void ConnectBool(wxWindow* window, int id) override;
    void ConnectComboBox(wxWindow* window, int id) override;
    void ConnectScroll(wxWindow* window, int id) override;

private:
    void OnChar(wxKeyEvent& event) { OnCharBase(event); }
    void OnMouse(wxMouseEvent& event) { OnMouseBase(event); }
    void OnKeyDown(wxKeyEvent& event);
    void OnButton(wxCommandEvent& event) { OnButtonBase(event); }
    void OnMouseOnItem(wxMouseEvent& event) { OnMouseOnItemBase(event); }
    void OnCheckBox(wxCommandEvent& event) { OnCheckBoxBase(event); }
    void OnComboBox(wxCommandEvent& event) { OnComboBoxBase(event); }
    void OnScroll(wxScrollEvent& event) { OnScrollBase(event); }
    void OnScrollChanged(wxScrollEvent& event) { OnScrollBaseChanged(event); }
    DECLARE_EVENT_TABLE()
};

// Use it in this order: construct, add items through mpCPanel, MakeGeometry, ShowModal. OK writes
// all items, while Cancel has no handler of its own here.
class MultiInputDialog_cls : public wxDialogEXKey {
public:
    MultiInputDialog_cls(wxWindow* parent, int id, wxString title, wxPoint pos = wxDefaultPosition,
                         wxSize size = wxDefaultSize, wxFont font = wxNullFont, wxBitmap icon = wxNullBitmap,
                         long style = wxDEFAULT_DIALOG_STYLE);
    void MakeGeometry();
    void UpdateValues(int index) { mpCPanel->UpdateValues(index); }
    // The cast turns a negative index into a huge one, which ShowItem ignores.
    void ShowItem(int index) { mpCPanel->ShowItem((unsigned)index, true); }
    void HideItem(int index) { mpCPanel->ShowItem((unsigned)index, false); }

    MultiInputPanel_cls* mpCPanel = nullptr;
    wxButtonEX* mpCOK = nullptr;
    wxButtonEX* mpCCancel = nullptr;

private:
    void OnOK(wxCommandEvent& event);
};
