// The draw-options panel (see DrawOptionGUI.h).
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "WIDGET/MultiInput.h"

DrawOptionGUI_cls::DrawOptionGUI_cls(DrawOption_cls* options, wxWindow* parent)
    : mpCDrawOption(options), mpCParent(parent)
{
}

void DrawOptionGUI_cls::SetPanel(wxBoxSizer* sizer)
{
    DrawOption_cls* o = mpCDrawOption;
    MultiInputPanel_cls* p = MultiInputPanel_cls::Initialize(&mpCPanel, mpCParent);
    p->miUpdateBits = 0x1082;  // draw options, GL redraw, snapshot refresh
    static wxString sort[5] = {"No Sort (fast)", "Zsort (desc.)", "Zsort (asc.)", "Sort by type", "Random"};
    static wxString classify[3] = {"Use Attrib0 (fast)", "Use All Attrib", "Expression"};
    p->SetInputAndSlider(ITEM_INT, &o->mCDownSizing.mValue, _("Downsize"), -1, -1);
    p->SetRange(-1, 1, 1000, 1);
    p->CombinePointerList(&o->mCSortOrder.mValue, 5, sort, _("Zsort Type"));
    miClassification = p->CombinePointerSizer(2, _("Classification"));
    p->CombinePointerList(&o->mCClassify.mValue, 3, classify, "");
    miEditor = p->CombinePointerButton(wxNewId(), _("Editor"));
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
    mpCPanel->Layout();
    mpCPanel->Thaw();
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
