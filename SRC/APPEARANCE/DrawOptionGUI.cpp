// The draw-options panel (see DrawOptionGUI.h).
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/DrawOption.h"
#include "DRAW/ShadowVolume.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "WIDGET/MultiInput.h"
#include <algorithm>

DrawOptionGUI_cls::DrawOptionGUI_cls(DrawOption_cls* options, wxWindow* parent)
    : mpCDrawOption(options), mpCParent(parent)
{
}

void DrawOptionGUI_cls::SetPanel(wxBoxSizer* sizer)
{
    DrawOption_cls* o = mpCDrawOption;
    MultiInputPanel_cls* p = MultiInputPanel_cls::Initialize(&mpCPanel, mpCParent);
    p->miUpdateBits = 0x1082;  // draw options, GL redraw, snapshot refresh
    // Labels as wide as the longest of them in the toolkit's font, choices as wide as their
    // longest text: nothing is cut at the main window's default size.
    for (const wxString& label : {_("Downsize"), _("Zsort Type"), _("Classification"), _("Shadow"), _("Q./Length")})
        p->miLabelWidth = std::max(p->miLabelWidth, p->GetTextExtent(label).x + 8);
    static wxString sort[5] = {"No Sort (fast)", "Zsort (desc.)", "Zsort (asc.)", "Sort by type", "Random"};
    static wxString classify[3] = {"Use Attrib0 (fast)", "Use All Attrib", "Expression"};
    p->SetInputAndSlider(ITEM_INT, &o->mCDownSizing.mValue, _("Downsize"), -1, -1);
    p->SetRange(-1, 1, 1000, 1);
    p->CombinePointerListFit(&o->mCSortOrder.mValue, 5, sort, _("Zsort Type"));
    miClassification = p->CombinePointerSizer(2, _("Classification"));
    p->CombinePointerListFit(&o->mCClassify.mValue, 3, classify, "");
    miEditor = p->CombinePointerButton(wxNewId(), _("Editor"));
    // The shadow settings of the shadow-volume drawer; the colour button and the opacity field
    // follow the shadow colour curve once LinkShadow connects them.
    static wxString shadow[5] = {"No Shadow", "Shadow Volume", "Show Shadow", "Shadow Only", "Mark Shadow"};
    static wxString quality[3] = {"Low", "Middle", "High"};
    miShadow = p->CombinePointerSizer(3, _("Shadow"));
    p->CombinePointerListFit(&ShadowVolume_cls::msCShadowType.mValue, 5, shadow, "");
    mpCShadowColor = new ColorCurveBtn_cls(p, nullptr, true, false, false);
    // Its colour is painted right of the 20-pixel curve switch: the button keeps room for both
    // (a minimum size alone is replaced by the button's own best size when the row is made).
    mpCShadowColor->SetInitialSize(wxSize(40, 20));
    miShadowColor = p->CombinePointer(ITEM_WINDOW, mpCShadowColor, "");
    const int width = p->miControlWidth;
    p->miControlWidth = 40;
    miShadowOpacity = p->CombinePointer(ITEM_FLOAT, &mfShadowOpacity, "");
    miQLength = p->CombinePointerSizer(2, _("Q./Length"));
    p->miControlWidth = width;
    p->CombinePointerListFit(&ShadowVolume_cls::msCShadowQuality.mValue, 3, quality, "");
    p->miControlWidth = 65;
    p->CombinePointer(ITEM_FLOAT, &ShadowVolume_cls::msCShadowLength.mValue, "");
    p->miControlWidth = width;
    p->FinishSetting(sizer);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFunc01, 6, miEditor);
    HideAndShow();
}

void DrawOptionGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    mpCPanel->Freeze();
    mpCPanel->EnableItem(miEditor, mpCDrawOption->GetClassify() == 2);
    const unsigned shadow = ShadowVolume_cls::msCShadowType.mValue;
    mpCPanel->EnableItem(miQLength, shadow != 0);
    mpCPanel->ShowItem(unsigned(miShadowColor), shadow > 1);
    mpCPanel->ShowItem(unsigned(miShadowOpacity), shadow > 1);
    mpCPanel->Layout();
    mpCPanel->Thaw();
}

void DrawOptionGUI_cls::LinkShadow()
{
    if (!mpCPanel)
        return;
    ColorCurve_cls* colour = ShadowVolume_cls::mspCColor;
    mpCShadowColor->LinkColorCurve(colour);
    mpCPanel->Reconnect(miShadowOpacity, colour ? &colour->mCConstantColor.mValues[3] : &mfShadowOpacity);
    mpCPanel->UpdateValues(-3);
    HideAndShow();
}

void DrawOptionGUI_cls::HookFuncHS(int, void*)
{
    HideAndShow();
}

void DrawOptionGUI_cls::HookFunc01(int, void*)
{
    mpCDrawOption->OpenExpressionDialog();
}

void DrawOption_cls::OpenExpressionDialog()
{
    wxWindow* parent = mpCGUI ? static_cast<wxWindow*>(mpCGUI->mpCPanel) : nullptr;
    wxString text = mCClassifyExpression.mStr;
    if (GLAttributeGUI_cls::msfnEditExpression &&
        GLAttributeGUI_cls::msfnEditExpression(parent, GetExpressionHelpText(), text))
        SetClassifyExpressionCommand(text);
}
