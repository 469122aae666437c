// The overlay panel (see OverlayGUI.h).
#include "VIEW/OverlayGUI.h"
#include "VIEW/Overlay.h"
#include "WIDGET/MultiInput.h"

// Builds the panel that edits an Overlay_cls in place: the controls get pointers to its values, so
// the settings object must outlive them. Picking a font runs HookFunc01, which opens the font
// dialog for the custom choice.
OverlayGUI_cls::OverlayGUI_cls(Overlay_cls* overlay, wxWindow* parent) : mpCOverlay(overlay), mpCParent(parent) {}

wxWindow* OverlayGUI_cls::GetPanelWindow() const
{
    // Falls back to the parent window while the panel has not been built.
    return mpCPanel ? static_cast<wxWindow*>(mpCPanel) : mpCParent;
}

void OverlayGUI_cls::SetPanel(wxBoxSizer* sizer)
{
    Overlay_cls* o = mpCOverlay;
    MultiInputPanel_cls* p = MultiInputPanel_cls::Initialize(&mpCPanel, mpCParent);
    p->miUpdateBits = 0x2;  // GL redraw
    // The order is a contract with Overlay.cpp: entries 0 to 3 index its corner tables, and 4
    // hides the label.
    static wxString positions[5] = {_("Top Left"), _("Top Right"), _("Btm Left"), _("Btm Right"), _("Do not show")};
    static wxString fonts[8] = {"Default", "Decorative", "Roman", "Script", "Swiss", "Modern", "Teletype", "Custom"};
    static wxString alpha[2] = {_("Show Alpha"), _("Hide Alpha")};
    static wxString tics[2] = {_("Show Tics"), _("Hide Tics")};
    p->CombinePointerSizer(2, _("Time"));
    p->CombinePointerList(&o->mCTimePos.mValue, 5, positions, "");
    p->CombinePointer(ITEM_STRING, &o->mCTimeTag.mStr, "");
    p->CombinePointerSizer(2, _("Time Style"));
    miFontList = p->CombinePointerList(&o->mCTimeFontFamily.mValue, 8, fonts, "");
    p->CombinePointer(ITEM_INT_SPIN, &o->mCTimeFontPoint.mValue, "");
    p->SetRange(-1, 4, 200, 1);
    p->CombinePointerSizer(5, _("Legend"));
    p->CombinePointerList(&o->mCLegendPos.mValue, 5, positions, "");
    // The four check boxes carry no text: 64 pixels each keep this row, with its label and
    // choice at their text widths, within the side column's width at the default size.
    const int width = p->miControlWidth;
    p->miControlWidth = 64;
    for (int i = 0; i < 4; ++i)
        p->CombinePointer(ITEM_BOOL, &o->mCShowLegend.mValues[i], "");
    // Restores the width so that the lists below are not squeezed to 64 pixels.
    p->miControlWidth = width;
    p->CombinePointerList(&o->mCLegendIgnoreAlpha.mValue, 2, alpha, _("Alpha"));
    p->CombinePointerList(&o->mCLegendIgnoreTics.mValue, 2, tics, _("Tics"));
    p->FinishSetting(sizer);
    // Ties the hook to the font list's index, kept from above.
    p->SetHook(this, &HookItem_cls::HookFunc01, 0, miFontList);
}

void OverlayGUI_cls::HookFunc01(int, void*)
{
    // 7 is "Custom", the last entry of the font list.
    if (mpCOverlay->mCTimeFontFamily.mValue == 7)
        mpCOverlay->SetCustomFont();
}
