// The "Periodic Boundary" tool window: box size and the three base vectors of the one periodic
// box, and a button that calibrates the vectors from the drawn particles. Modeless, made once
// and opened by the main window's Periodic Boundary command.
#pragma once
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"

class PeriodicBoundary_cls;
class MultiInputPanel_cls;
class SnapData_cls;

class PeriodicBoundaryGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    PeriodicBoundaryGUI_cls(PeriodicBoundary_cls* owner, wxWindow* parent);
    ~PeriodicBoundaryGUI_cls() override = default;

    void SetMNum(wxBoxSizer* sizer);
    void HookFunc01(int item, void* p) override;
    // Shows the owner's current values in every field.
    void UpdateItems();
    // Refreshes and shows the window (made on first use).
    static void OpenWindow(PeriodicBoundary_cls* owner, wxWindow* parent);
    static PeriodicBoundaryGUI_cls* GetInstance() { return mspCInstance; }

    // ---- Class-wide hook: filled by Main_cls::LinkStatics, dropped by Main_cls::LinkedDelete.
    // The drawn snapshot the calibration measures (the views'; null when none is drawn).
    static const SnapData_cls* (*msfnShownSnapshot)();

    PeriodicBoundary_cls* mpCOwner;
    MultiInputPanel_cls* mpCPanel = nullptr;

private:
    static PeriodicBoundaryGUI_cls* mspCInstance;
    void OnDestroy(wxWindowDestroyEvent& event);
};
