// The colour-curve button: a 20-pixel strip that shows one colour curve and, on a click,
// switches it between constant colour and keyed curve, opens the colour chooser or sends the
// curve to the colour-curve editor; its menu copies and pastes colours as clipboard text.
// Used by the attribute panel, the draw options, filters, lights and scene objects.
#pragma once
#include "WIDGET/WidgetCommon.h"
#include <wx/menu.h>
#include <wx/panel.h>
#include <array>
#include "BASE/MenuCommandId.h"

class ColorCurve_cls;
class ColorCurveCtrl_cls;

class ColorCurveBtn_cls : public wxPanel, public WidgetCommon_cls {
public:
    enum {
        ID_COPY_COLOR = MenuCommandId::CopyColor,
        ID_PASTE_COLOR = MenuCommandId::PasteColor,
        ID_COLOR_CURVE_EDITOR = MenuCommandId::ColorCurveEditor
    };
    static constexpr int kUpdateBits = 0xC03;

    ColorCurveBtn_cls(wxWindow* parent, ColorCurve_cls* curve, bool editable, bool toggleArea, bool actsAsButton);
    ~ColorCurveBtn_cls() override;

    void LinkColorCurve(ColorCurve_cls* curve);
    ColorCurve_cls* GetPCColorCurve() const { return mpCColorCurve; }
    // A click on the strip opens the colour chooser or the curve editor (not a template button
    // or a preview).
    bool OpensOnClick() const { return mbEditable && !mbActsAsButton; }
    // The least size a pointer can use: the 20-pixel curve switch (when there is one) and as much
    // colour beside it.
    wxSize LeastSize() const { return wxSize(mbEditable && mbToggleArea ? 40 : 20, 12); }

    // ---- Class-wide hooks and links: the editor link by Main_cls::LinkStatics; the dialog and
    // clipboard defaults are this file's own.
    // The colour-curve editor a strip switched to a curve shows it in.
    static ColorCurveCtrl_cls* mspCColorCurveCtrlLinked;
    // The colour chooser: shows rgb (0..1) and returns true with the chosen colour on OK.
    // Replaceable so that tests answer it instead of a modal dialog.
    static bool (*msfnChooseColour)(wxWindow* parent, float* rgb);
    // Clipboard text access (replaceable for tests without a clipboard owner).
    static bool (*msfnSetClipboardText)(const wxString& text);
    static bool (*msfnGetClipboardText)(wxString& text);

    // Handlers, public so that the menu entries and tests reach them directly.
    void ClickAt(int x);
    void CopyColor();
    void PasteColor();
    wxString GetCopyText() const;
    void PasteText(const wxString& text);

    double mViewXMin = 0.0, mViewXMax = 1.0;

protected:
    // Without a size given by its panel the strip still shows its switch and its colour.
    wxSize DoGetBestClientSize() const override;

private:
    ColorCurve_cls* mpCColorCurve;
    bool mbEditable;
    bool mbToggleArea;
    bool mbActsAsButton;
    wxMenu* mpCMenu;
    // The use flag and the constant colour (or -1 without a curve): as last painted, and as last
    // asked for by a refresh that has not painted yet (a strip on a page not shown paints only
    // once it is shown, and is asked once meanwhile, not at every idle pass).
    using ShownState_t = std::array<float, 5>;
    ShownState_t mPainted{{-2, 0, 0, 0, 0}};
    ShownState_t mAsked{{-2, 0, 0, 0, 0}};

    ShownState_t ShownState() const;

    void OnMouse(wxMouseEvent& event);
    void OnBtnRight(wxMouseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnCopyColor(wxCommandEvent& event) { CopyColor(); }
    void OnPasteColor(wxCommandEvent& event) { PasteColor(); }
    DECLARE_EVENT_TABLE()
};
