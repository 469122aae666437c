// The attribute panel (see GLAttributeGUI.h).
#include "APPEARANCE/GLAttributeGUI.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "BASE/MenuCommandId.h"

namespace {
// The script editor with Lua colouring, the Particle, Basic Obj., Math and Ctrl snippets and the
// Open/Save buttons.
bool EditWithDialog(wxWindow* parent, const wxString& help, wxString& text)
{
    // The dialog works on its own copy; text is written only after OK, so a cancelled edit leaves
    // the caller's string alone.
    TextEntryDialogEX_cls dialog(parent, help, _("Expression Editor"), text, 1, 15, 1);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    text = dialog.GetValue();
    return true;
}

bool In(int v, std::initializer_list<int> set)
{
    for (int s : set)
        if (v == s)
            return true;
    return false;
}
}  // namespace

// The editor is reached through this pointer, so another function can take the dialog's place. It
// must return true only when text holds an accepted expression.
bool (*GLAttributeGUI_cls::msfnEditExpression)(wxWindow*, const wxString&, wxString&) = EditWithDialog;

// Gives the attribute and draw option classes their way to make and delete panels without linking
// to them. It has to run before a panel is requested. The delete hooks sit here because deleting
// needs the full panel types, which GLAttribute.h only declares.
void RegisterAppearanceGUI()
{
    GLAttribute_cls::msfnNewGUI = [](GLAttribute_cls* a, wxWindow* parent) {
        return new GLAttributeGUI_cls(a, parent);
    };
    GLAttribute_cls::msfnDeleteGUI = [](GLAttributeGUI_cls* p) { delete p; };
    DrawOption_cls::msfnNewGUI = [](DrawOption_cls* o, wxWindow* parent) { return new DrawOptionGUI_cls(o, parent); };
    DrawOption_cls::msfnDeleteGUI = [](DrawOptionGUI_cls* p) { delete p; };
}

// Only keeps the pointers; the controls come with SetPanel, and the methods that may run earlier
// test mpCPanel.
GLAttributeGUI_cls::GLAttributeGUI_cls(GLAttribute_cls* attributes, wxWindow* parent)
    : mpCAttributes(attributes), mpCParent(parent)
{
}

// Ties the controls to the addresses of the attribute values, so the attributes must outlive the
// panel. The item numbers returned are kept for HideAndShow.
void GLAttributeGUI_cls::SetPanel()
{
    GLAttribute_cls* a = mpCAttributes;
    MultiInputPanel_cls* p = MultiInputPanel_cls::Initialize(&mpCPanel, mpCParent);
    p->miLabelWidth = 80;
    p->miUpdateBits = 0x1003;  // attributes, GL redraw, snapshot refresh
    // The position of each text is the stored value, so these lists must keep the order of the
    // draw type codes and of the shader cases: index 4 here is DRAW_PSEUDO_SPHERE.
    static wxString drawTypes[9] = {"Point", "Billboard", "Sphere", "Object", "Pseudo Sphere", "Pseudo Object",
                                    "Bill+Sphere", "Bill+Object", "Hide"};
    static wxString quality[3] = {"Low", "Middle", "High"};
    static wxString blend[2] = {"AlphaBlend", "Additive"};
    static wxString shader[8] = {"original", "Gouroud", "Phong", "Toon", "NormalMap", "Custom 0", "Custom 1",
                                 "Custom 2"};
    static wxString gas[5] = {"original", "Scatter", "Alpha Clip", "NormalMap", "PointSprite"};
    static wxString point[3] = {"original", "Point", "Circular"};
    static wxString radius[2] = {"Use Data", "Constant (unity)"};
    static wxString alpha[3] = {"Constant (unity)", "Depend on R (power -2)", "Expression"};

    // Choices are as wide as their longest text (GTK's are wider than fixed widths allow).
    p->CombinePointerSizer(3, _("Type/Quality"));
    p->CombinePointerListFit(&a->mCDrawType.mValue, 9, drawTypes, "");
    miDrawQuality = p->CombinePointerListFit(&a->mCDrawQuality.mValue, 3, quality, "");
    miObjectIndex = p->CombinePointer(ITEM_INT_SPIN, &a->mCObjectIndex.mValue, "");
    p->SetRange(-1, 0, 99, 1);
    p->CombinePointerSizer(5, _("Modes"));
    miBlendType = p->CombinePointerListFit(&a->mCBlendType.mValue, 2, blend, "");
    miBlendTypeObj = p->CombinePointerListFit(&a->mCBlendTypeObj.mValue, 2, blend, "");
    miShaderType = p->CombinePointerListFit(&a->mCShaderType.mValue, 8, shader, "");
    miGasShader = p->CombinePointerListFit(&a->mCGasShader.mValue, 5, gas, "");
    miPointShader = p->CombinePointerListFit(&a->mCPointShader.mValue, 3, point, "");
    miRadiusType = p->CombinePointerListFit(&a->mCRadiusType.mValue, 2, radius, _("Radius"));
    // Two controls with one label, each for its own value; HideAndShow shows the one
    // GetRadiusFactor reads for the current radius type.
    miRadiusFactor = p->CombinePointer(ITEM_FLOAT, &a->mCRadiusFactor.mValue, _("Radius Factor"));
    miRadiusFactorConst = p->CombinePointer(ITEM_FLOAT, &a->mCRadiusFactorForConst.mValue, _("Radius Factor"));
    miPointSize = p->SetInputAndSlider(ITEM_INT, &a->mCPointSize.mValue, _("Point Size"), -1, -1);
    // The slider starts at 1, while a value from a settings file may be lower; GetDrawnPointSize
    // raises that when drawing.
    p->SetRange(-1, 1, 50, 1);
    p->CombinePointerSizer(2, _("Alpha"));
    miAlphaType = p->CombinePointerListFit(&a->mCAlphaType.mValue, 3, alpha, _("Alpha"));
    miEditor = p->CombinePointerButton(wxNewId(), _("Editor"));
    miAlphaFactor = p->SetInputAndSlider(ITEM_FLOAT, &a->mCAlphaFactor.mValue, _("Alpha Factor"), -1, -1);
    p->SetRange(-1, 0, 100, 100);
    miAlphaFactorObj =
        p->SetInputAndSlider(ITEM_FLOAT, &a->mCAlphaFactorObj.mValue, _("Alpha Factor"), -1, -1);
    p->SetRange(-1, 0, 100, 100);
    miRowBaseMax = p->CombinePointerSizer(2, _("Base/Max"));
    p->CombinePointer(ITEM_FLOAT, &a->mCAlphaDependBase.mValue, "");
    p->CombinePointer(ITEM_FLOAT, &a->mCAlphaMax.mValue, "");
    // The buttons are made ahead of their rows because ITEM_WINDOW takes a finished window. Their
    // index is the curve slot.
    for (int s = 0; s < 4; ++s)
        mpCButton[s] = new ColorCurveBtn_cls(p, a->GetColorCurve(s), true, true, false);
    miRowColor = p->CombinePointerSizer(2, _("Color"));
    p->CombinePointer(ITEM_WINDOW, mpCButton[GLAttribute_cls::CURVE_COL], _("Color"));
    miGasScattering = p->CombinePointer(ITEM_FLOAT, &a->mCGasScattering.mValue, "");
    miRowMaterial = p->CombinePointerSizer(3, _("Material"));
    p->CombinePointer(ITEM_WINDOW, mpCButton[GLAttribute_cls::CURVE_AMBIENT], "Ambient");
    p->CombinePointer(ITEM_WINDOW, mpCButton[GLAttribute_cls::CURVE_DIFFUSE], "Diffuse");
    p->CombinePointer(ITEM_WINDOW, mpCButton[GLAttribute_cls::CURVE_SPECULAR], "Specular");
    p->FinishSetting();
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFuncMouse, 1, -1);
    p->SetHook(this, &HookItem_cls::HookFunc01, 6, miEditor);
    // Comes last, since it uses the item numbers collected above.
    HideAndShow();
}

// Shows the controls that matter for the current draw type, alpha type, radius type and billboard
// shader. Nothing happens while these four are unchanged, which spares a new layout at every
// input. A rule that depends on a further setting must add it to this comparison and to the values
// stored at the end.
void GLAttributeGUI_cls::HideAndShow()
{
    if (!mpCPanel)
        return;
    GLAttribute_cls* a = mpCAttributes;
    const int d = a->GetDrawType(), r = static_cast<int>(a->mCRadiusType.mValue), al = a->GetAlphaType(),
              g = static_cast<int>(a->mCGasShader.mValue);
    if (d == miLastDrawType && al == miLastAlphaType && r == miLastRadiusType && g == miLastGasShader)
        return;
    MultiInputPanel_cls* p = mpCPanel;
    // Freezing holds back repainting until the layout is done, so the panel does not flicker; each
    // Freeze needs its Thaw.
    p->Freeze();
    p->ShowItem(miRadiusFactor, d != 0 && r != 1);
    p->ShowItem(miRadiusFactorConst, d != 0 && r == 1);
    p->ShowItem(miPointSize, d == 0);
    // The two lists split the nine draw types: each type shows either the single colour row or the
    // material row, never both.
    p->ShowItem(miRowColor, In(d, {0, 1, 3, 4, 5}));
    p->ShowItem(miRowMaterial, In(d, {2, 6, 7, 8}));
    // For "Hide" the mode controls stay as the previous draw type left them.
    if (d != 8) {
        p->ShowItem(miBlendType, In(d, {0, 1, 4, 5, 6, 7}));
        p->ShowItem(miBlendTypeObj, d == 2 || d == 3);
        p->ShowItem(miShaderType, d == 2 || d == 3);
        p->ShowItem(miGasShader, In(d, {1, 4, 5, 6, 7}));
        p->ShowItem(miPointShader, d == 0);
        p->ShowItem(miGasScattering, In(d, {1, 4, 5, 6, 7}) && g == 1);
    }
    p->ShowItem(miDrawQuality, d != 3);
    p->ShowItem(miObjectIndex, d == 3);
    // Alpha type 1 replaces both factors by the Base/Max row. Otherwise one factor shows: draw
    // type 2 with alpha type 0 gets the object factor, draw type 1 the other.
    p->ShowItem(miAlphaFactor, al != 1 && d != 2 && d != 3);
    p->ShowItem(miAlphaFactorObj, al != 1 && (d == 2 || d == 3));
    p->ShowItem(miRowBaseMax, al == 1);
    // The editor button is greyed out rather than hidden, so the alpha row keeps its shape.
    p->EnableItem(miEditor, al == 2);
    p->Layout();
    p->Thaw();
    ++miLayoutCount;
    miLastDrawType = d;
    miLastAlphaType = al;
    miLastRadiusType = r;
    miLastGasShader = g;
}

void GLAttributeGUI_cls::UpdateValues()
{
    if (!mpCPanel)
        return;
    // Visibility is settled first, so the values are then written to the controls of the new
    // layout. The curve buttons are repainted separately.
    HideAndShow();
    mpCPanel->UpdateValues(-3);
    for (ColorCurveBtn_cls* b : mpCButton)
        if (b)
            b->Refresh();
}

void GLAttributeGUI_cls::HookFuncHS(int, void*)
{
    HideAndShow();
}

void GLAttributeGUI_cls::HookFuncMouse(int, void* data)
{
    // The hook's data is taken as the mouse event; a left press anywhere that reports here makes
    // the top window select this attribute set.
    auto* event = static_cast<wxMouseEvent*>(data);
    if (event && event->LeftDown() && mpCPanel)
        SendMenuEventToTop(mpCPanel, MenuCommandId::SelectShownAttribute);
}

void GLAttributeGUI_cls::HookFunc01(int, void*)
{
    // Edits a copy, so cancelling changes nothing. An accepted text goes through
    // SetExpAlphaCommand rather than straight into the item, which makes it a single undo step.
    wxString text = mpCAttributes->mCExpAlpha.mStr;
    if (msfnEditExpression && msfnEditExpression(mpCPanel, mpCAttributes->GetAlphaExpressionHelpText(), text))
        mpCAttributes->SetExpAlphaCommand(text);
}
