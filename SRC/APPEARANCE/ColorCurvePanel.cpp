// The Graph Editor's colour-curve page and its scale strip (see ColorCurvePanel.h).
#include "APPEARANCE/ColorCurvePanel.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurveTemplate.h"
#include "APPEARANCE/GraphPanel.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <wx/dcbuffer.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
// The four channel buttons need consecutive ids in the order R, G, B, A: the constructor creates
// them as ID_R + i and OnButtonRGBA subtracts ID_R to get the channel. The event table names them
// by number, so a change here must be made there too.
enum {
    ID_ADD_KEY = 6574,
    ID_REM_KEY = 6575,
    ID_COLOR = 6577,
    ID_R = 6578,
    ID_A = 6581,
    ID_LEFT = 6582,
    ID_RIGHT = 6583,
};
constexpr long long kMappingUpdateBits = 0x1823;
}  // namespace

// ---- scale strip ----

// clang-format off
wxBEGIN_EVENT_TABLE(ColorCurveTics_cls, wxPanel)
    EVT_PAINT(ColorCurveTics_cls::OnPaint)
wxEND_EVENT_TABLE()
// clang-format on

ColorCurveTics_cls::ColorCurveTics_cls(ColorCurvePanel_cls* page)
    : wxPanel(page, wxID_ANY, wxDefaultPosition, wxSize(-1, 16), wxTAB_TRAVERSAL | wxNO_BORDER), Tics_cls(false),
      mpCPage(page)
{
    // wxAutoBufferedPaintDC in OnPaint needs this style; it keeps the system from erasing the
    // background before the buffered picture is copied over it.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
}

// The range is asked of the linked curve at each paint, so a change of curve, limits or expression
// needs no more than a Refresh of the strip. Without a curve it shows 0 to 1.
void ColorCurveTics_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    ColorCurve_cls* curve = mpCPage->mpCCtrl->GetPCColorCurveLinked();
    float min = 0, max = 1;
    if (curve)
        curve->GetScale(min, max, -1, -1, -1);
    mfLabelMin = min, mfLabelMax = max;
    SetParameter(GetClientSize(), min, max, 1);
    DrawTics(dc);
}

// ---- the page ----

// clang-format off
wxBEGIN_EVENT_TABLE(ColorCurvePanel_cls, wxPanel)
    EVT_PAINT(ColorCurvePanel_cls::OnPaint)
    EVT_MENU(MenuCommandId::RefreshEditorPage, ColorCurvePanel_cls::OnMenuRefreshButton)
    EVT_BUTTON(ID_ADD_KEY, GraphEditorPanelBase_cls::OnButtonAddKey)
    EVT_BUTTON(ID_REM_KEY, GraphEditorPanelBase_cls::OnButtonRemKey)
    EVT_BUTTON(ID_COLOR, ColorCurvePanel_cls::OnButtonColor)
    EVT_BUTTON(6578, ColorCurvePanel_cls::OnButtonRGBA)
    EVT_BUTTON(6579, ColorCurvePanel_cls::OnButtonRGBA)
    EVT_BUTTON(6580, ColorCurvePanel_cls::OnButtonRGBA)
    EVT_BUTTON(6581, ColorCurvePanel_cls::OnButtonRGBA)
    EVT_BUTTON(ID_LEFT, ColorCurvePanel_cls::OnButtonLft)
    EVT_BUTTON(ID_RIGHT, ColorCurvePanel_cls::OnButtonRgt)
    EVT_KEY_DOWN(ColorCurvePanel_cls::OnKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

ColorCurvePanel_cls::ColorCurvePanel_cls(ColorCurveCtrl_cls* ctrl, wxNotebook* notebook)
    : GraphEditorPanelBase_cls(notebook), mpCCtrl(ctrl)
{
    SetBackgroundColour(wxColour(216, 216, 192));
    SetFont(FontProvider_cls::GetFont(0));

    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    left->Add(34, 34);
    const char* rgba[4] = {"R", "G", "B", "A"};
    for (int i = 0; i < 4; ++i) {
        mpCButtonRGBA[i] = new wxButtonEX(this, ID_R + i, rgba[i], wxDefaultPosition, wxSize(40, -1));
        left->Add(mpCButtonRGBA[i]);
    }

    // Not editable and without a switch area, so this strip only displays. LinkColorCurve gives it
    // the curve later.
    mpCPreview = new ColorCurveBtn_cls(this, nullptr, false, false, false);
    mpCTics = new ColorCurveTics_cls(this);
    mpCGraphPanel = new GraphPanel_cls(this, nullptr, wxID_ANY, wxDefaultPosition, wxSize(480, 180), true, true);
    mpCGraphPanel->mbSnapToFrames = false;
    mpCButtonLeft = new wxButtonEX(this, ID_LEFT, "<", wxDefaultPosition, wxSize(40, -1));
    mpCButtonInsert = new wxButtonEX(this, ID_ADD_KEY, wxGetTranslation("Insert Key"));
    mpCButtonDelete = new wxButtonEX(this, ID_REM_KEY, wxGetTranslation("Delete Key"));
    mpCButtonColor = new wxButtonEX(this, ID_COLOR, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
    mpCButtonRight = new wxButtonEX(this, ID_RIGHT, ">", wxDefaultPosition, wxSize(40, -1));
    wxBoxSizer* keys = new wxBoxSizer(wxHORIZONTAL);
    keys->AddStretchSpacer();
    keys->Add(mpCButtonLeft);
    keys->AddSpacer(12);
    keys->Add(mpCButtonInsert);
    keys->Add(mpCButtonDelete);
    keys->Add(mpCButtonColor);
    keys->AddSpacer(12);
    keys->Add(mpCButtonRight);
    keys->AddStretchSpacer();
    wxBoxSizer* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(mpCPreview, 0, wxEXPAND);
    middle->Add(mpCTics, 0, wxEXPAND);
    middle->Add(mpCGraphPanel, 1, wxEXPAND);
    middle->Add(keys, 0, wxEXPAND);

    // Preview, scale strip and graph get the same horizontal range, so that a position sits at the
    // same place in all three. Change them together. The range is 1.1 wide, which puts position 0
    // at 0.05 / 1.1, about 4.5 % from the left edge.
    mpCPreview->mViewXMin = -0.05, mpCPreview->mViewXMax = 1.05;
    mpCTics->SetXViewRange(-0.05f, 1.05f);
    mpCGraphPanel->SetXViewRange(-0.05, 1.05);
    // The view reaches 0.1 beyond the value range on both sides, so keys at 0 and 1 do not lie on
    // the graph's border.
    mpCGraphPanel->SetYViewRange(-0.1, 1.1);
    mpCGraphPanel->SetYValueRange(0, 1);

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    mpCMapping = new MultiInputPanel_cls(this);
    mpCColor = new MultiInputPanel_cls(this);
    // The item numbers set by these two calls are used by ReconnectColor and HideAndShow, so both
    // must run before the constructor's closing HideAndShow.
    SetMNumScale();
    SetMNumColor();
    right->Add(mpCMapping, 0, wxEXPAND);
    right->Add(mpCColor, 0, wxEXPAND);
    mpCFlip = new wxButtonEX(this, wxID_ANY, wxGetTranslation("Flip Color"));
    mpCSwap = new wxButtonEX(this, wxID_ANY, wxGetTranslation("Swap RGB"));
    // These two buttons have automatic ids, which the static event table cannot name, so they are
    // bound once they exist.
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnButtonFlip, this, mpCFlip->GetId());
    Bind(wxEVT_BUTTON, &ColorCurvePanel_cls::OnButtonSwapRGB, this, mpCSwap->GetId());
    wxBoxSizer* flips = new wxBoxSizer(wxHORIZONTAL);
    flips->Add(mpCFlip, 1, wxEXPAND);
    flips->Add(mpCSwap, 1, wxEXPAND);
    right->Add(flips, 0, wxEXPAND);

    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(middle, 1, wxEXPAND);
    columns->Add(right, 0, wxEXPAND);
    mpCTemplate = new ColorCurveTemplate_cls(this, this, wxID_ANY);
    wxBoxSizer* all = new wxBoxSizer(wxVERTICAL);
    all->Add(columns, 1, wxEXPAND);
    all->Add(mpCTemplate, 0, wxEXPAND);
    SetSizer(all);
    HideAndShow();
}

// The controller outlives or replaces its page, so its pointer is cleared, but only if it still
// names this page. The constructor does not set that pointer.
ColorCurvePanel_cls::~ColorCurvePanel_cls()
{
    if (mpCCtrl && mpCCtrl->mpCPage == this)
        mpCCtrl->mpCPage = nullptr;
}

// Builds the mapping controls on placeholders; ReconnectColor later points them at a curve. The
// number given to each CombinePointerSizer is the number of items that follow in its row, for
// example a list and its Editor button for 2, so adding an item means raising that number.
void ColorCurvePanel_cls::SetMNumScale()
{
    MultiInputPanel_cls* p = mpCMapping;
    p->miUpdateBits = static_cast<int>(kMappingUpdateBits);
    p->miLabelWidth = 60;
    p->miListWidthInRow = 95;
    p->miControlWidth = -1;
    // The position of an entry in these lists is the value stored in the curve. HideAndShow relies
    // on it: scaling 1 and dependence 12 are the Expression entries, so inserting or reordering
    // entries would change what existing curves mean.
    static wxString scaling[2], wrapping[2], depend[13];
    scaling[0] = wxGetTranslation("Numeric"), scaling[1] = wxGetTranslation("Expression");
    wrapping[0] = wxGetTranslation("Clamp to Edge"), wrapping[1] = wxGetTranslation("Repeat");
    const char* translated[9] = {"Radius",      "Distance to origin", "Position(X)", "Position(Y)", "Position(Z)",
                                 "Velocity",    "Velocity(X)",        "Velocity(Y)", "Velocity(Z)"};
    depend[0] = "VALUE1";
    for (int i = 0; i < 9; ++i)
        depend[1 + i] = wxGetTranslation(translated[i]);
    depend[10] = "ID", depend[11] = "RGBA", depend[12] = wxGetTranslation("Expression");

    miRowMinMax = p->CombinePointerSizer(2, "Min/Max");
    miItemScaleType = p->CombinePointerList(&miPlaceholderInt, 2, scaling, wxEmptyString);
    // The width applies to the items created after it, so it is set for the button alone and put
    // back to -1 afterwards.
    p->miControlWidth = 65;
    miItemScaleEditor = p->CombinePointerButton(-1, wxGetTranslation("Editor"));
    p->miControlWidth = -1;
    miRowRange = p->CombinePointerSizer(2, " ");
    miItemMin = p->CombinePointer(ITEM_FLOAT, &mfPlaceholder, wxEmptyString);
    miItemMax = p->CombinePointer(ITEM_FLOAT, &mfPlaceholder, wxEmptyString);
    miRowWrap = p->CombinePointerSizer(1, wxGetTranslation("Wrapping"));
    miItemWrap = p->CombinePointerList(&miPlaceholderInt, 2, wrapping, wxEmptyString);
    miRowDepend = p->CombinePointerSizer(2, wxGetTranslation("Depend on"));
    miDependList = p->CombinePointerList(&miPlaceholderInt, 13, depend, wxEmptyString);
    p->miControlWidth = 65;
    miItemDependEditor = p->CombinePointerButton(-1, wxGetTranslation("Editor"));
    p->miControlWidth = -1;
    p->FinishSetting();
    // Hooks of one control name it by its id, which it has only once the panel is built.
    p->SetHook(this, &HookItem_cls::HookFunc01, 8, -1, nullptr);
    // A change of scaling or dependence must also switch the Editor buttons and the range row,
    // which HookFuncHS does; HookFunc01 above only redraws.
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, nullptr);
    p->SetHook(this, &HookItem_cls::HookFunc03, 6, miItemScaleEditor, nullptr);
    p->SetHook(this, &HookItem_cls::HookFunc04, 6, miItemDependEditor, nullptr);
}

// The sliders work on mafColor, a copy of the colour at the guide, not on the curve. The channel
// number travels in the hook's pointer argument as an integer and is turned back in HookFunc02; it
// is never a real address.
void ColorCurvePanel_cls::SetMNumColor()
{
    MultiInputPanel_cls* p = mpCColor;
    p->miUndoMode = 0;  // the read-out; a committed value becomes a key through HookFunc02
    p->miLabelWidth = 60;
    p->miControlWidth = -1;
    const char* rows[4] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) {
        maiColorRow[c] = p->SetInputAndSlider(ITEM_FLOAT, &mafColor[c], rows[c], -2, -2);
        p->SetRange(-1, 0, 255, 255);
    }
    p->FinishSetting();
    // The text and the slider of row c set a key of component c alone.
    for (int c = 0; c < 4; ++c)
        for (int k = 1; k <= 2; ++k)
            p->SetHook(this, &HookItem_cls::HookFunc02, 8, maiColorRow[c] + k, reinterpret_cast<void*>(intptr_t(c)));
}

void ColorCurvePanel_cls::SetTabText(const wxString& text)
{
    // Without a notebook, or when this page is not in it, the text is dropped.
    int page = mpCNotebook ? mpCNotebook->FindPage(this) : wxNOT_FOUND;
    if (page != wxNOT_FOUND)
        mpCNotebook->SetPageText(page, text);
}

// Points the mapping controls straight at the curve's members, so edits reach the curve without a
// copy step. The controller's link must already be set to the same curve, because UpdateMNumValues
// and HideAndShow, called below, read it from there and not from the argument.
void ColorCurvePanel_cls::ReconnectColor(ColorCurve_cls* curve)
{
    MultiInputPanel_cls* p = mpCMapping;
    if (curve) {
        p->Reconnect(miItemScaleType, &curve->mCScalingType.mValue);
        p->Reconnect(miItemMin, &curve->mCScalingMin.mValue);
        p->Reconnect(miItemMax, &curve->mCScalingMax.mValue);
        p->Reconnect(miItemWrap, &curve->mCWrapType.mValue);
        p->Reconnect(miDependList, &curve->mCDependType.mValue);
    } else {
        // With no curve the controls are bound to members of the page, so that none keeps an
        // address inside a curve that may be going away.
        p->Reconnect(miItemScaleType, &miPlaceholderInt);
        p->Reconnect(miItemMin, &mfPlaceholder);
        p->Reconnect(miItemMax, &mfPlaceholder);
        p->Reconnect(miItemWrap, &miPlaceholderInt);
        p->Reconnect(miDependList, &miPlaceholderInt);
    }
    if (mpCGraphPanel->GetPCParamGroup())
        UpdateMNumValues();
    p->UpdateValues(-3);
    HideAndShow();
}

// Enables the controls that fit the present scaling and dependence, and has to be called whenever
// either may have changed.
void ColorCurvePanel_cls::HideAndShow()
{
    ColorCurve_cls* curve = mpCCtrl->GetPCColorCurveLinked();
    int scaling = curve ? static_cast<int>(curve->mCScalingType.mValue) : miPlaceholderInt;
    int depend = curve ? static_cast<int>(curve->mCDependType.mValue) : miPlaceholderInt;
    // Held still so that the three changes appear in one step.
    Freeze();
    // The scale Editor button and the range row exclude each other: scaling 1 enables the button
    // and disables Min and Max, scaling 0 does the reverse.
    mpCMapping->EnableItem(miItemScaleEditor, scaling == 1);
    mpCMapping->EnableItem(miRowRange, scaling != 1);
    mpCMapping->EnableItem(miItemDependEditor, depend == 12);
    Thaw();
    Layout();
    mpCTics->Refresh(false);
}

// Samples the linked curve at the graph's guide into mafColor and then makes the controls show it.
// Without a group in the graph there is no guide position to use, so the last values stay.
void ColorCurvePanel_cls::UpdateMNumValues()
{
    if (!mpCGraphPanel->GetPCParamGroup())
        return;
    mfPosition = static_cast<float>(mpCGraphPanel->GetDoubleX(mpCGraphPanel->miGuideX));
    ColorCurve_cls* curve = mpCCtrl->GetPCColorCurveLinked();
    if (curve)
        curve->GetColor4fNormal(mafColor, mfPosition);
    else
        mafColor[0] = mafColor[1] = mafColor[2] = mafColor[3] = 0;
    // Both panels hold pointers to their values, so they must be told to read them again after
    // mafColor has been filled.
    mpCMapping->UpdateValues(-3);
    mpCColor->UpdateValues(-3);
}

void ColorCurvePanel_cls::UpdateButtons()
{
    float rgb[3];
    mpCGraphPanel->GetCurrentColor(rgb);
    // Each channel is scaled from 0..1 to 0..255 and cut, not rounded: 0.5 gives 127.5 and so 127.
    mpCButtonColor->SetBackgroundColour(wxColour(static_cast<int>(255 * rgb[0]) & 255,
                                                 static_cast<int>(255 * rgb[1]) & 255,
                                                 static_cast<int>(255 * rgb[2]) & 255, 255));
    mpCButtonColor->Refresh();
}

// Shows which channel the graph edits. The colours of all four buttons are reset before one is
// marked, so at most one stays lit; a mode of -1 leaves them all plain, and a mode above 3 changes
// nothing.
void ColorCurvePanel_cls::UpdateButtonsRGBA()
{
    int mode = GetControlMode();
    if (mode > 3)
        return;
    for (auto* b : mpCButtonRGBA) {
        b->SetBackgroundColour(wxNullColour);
        b->SetForegroundColour(wxNullColour);
    }
    static const wxColour colours[4] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255),
                                        wxColour(255, 255, 255)};
    if (mode >= 0) {
        mpCButtonRGBA[mode]->SetBackgroundColour(colours[mode]);
        if (mode == 2)
            mpCButtonRGBA[2]->SetForegroundColour(wxColour(255, 255, 255));
    }
    for (auto* b : mpCButtonRGBA)
        b->Refresh();
}

// Only a range that comes from an expression needs this; with numeric scaling the strip is redrawn
// when Min or Max is edited, through HookFunc01.
void ColorCurvePanel_cls::UpdateTics()
{
    ColorCurve_cls* curve = mpCCtrl->GetPCColorCurveLinked();
    if (curve && curve->mCScalingType.mValue == 1)
        mpCTics->Refresh(false);
}

// Turns a slider value into a key. The guide position is read afresh, so the key goes where the
// guide is now and not where mafColor was last sampled. The curve and the channel number are
// checked before anything is inserted.
void ColorCurvePanel_cls::SetColorComponent(int c)
{
    mfPosition = static_cast<float>(mpCGraphPanel->GetDoubleX(mpCGraphPanel->miGuideX));
    ColorCurve_cls* curve = mpCCtrl->GetPCColorCurveLinked();
    if (!curve || c < 0 || c > 3)
        return;
    // Only channel c receives a key; the other three components in mafColor are display values and
    // are not written back.
    curve->GetPCParamGroup()->InsertKey(c, mfPosition, mafColor[c], -1);
    mpCGraphPanel->Refresh(false);
    mpCPreview->Refresh(false);
    UpdateButtons();
}

void ColorCurvePanel_cls::HookFunc01(int, void*)
{
    Refresh(false);
    mpCPreview->Refresh(false);
    mpCTics->Refresh(false);
}

// Undoes the cast made in SetMNumColor: the pointer's value is the channel, 0 to 3.
void ColorCurvePanel_cls::HookFunc02(int, void* p)
{
    SetColorComponent(static_cast<int>(reinterpret_cast<intptr_t>(p)));
}

void ColorCurvePanel_cls::HookFuncHS(int, void*)
{
    HideAndShow();
}

void ColorCurvePanel_cls::HookFunc03(int, void*)
{
    // The dialog is modal, so the strip is redrawn after the expression has been stored or the
    // edit cancelled.
    mpCCtrl->OpenExpressionDialog();
    mpCTics->Refresh(false);
}

void ColorCurvePanel_cls::HookFunc04(int, void*)
{
    mpCCtrl->OpenExpressionDialogB();
}

// A repaint of the page also asks for the preview and the scale strip. Callers such as UpdateItems
// therefore need only refresh the page.
void ColorCurvePanel_cls::OnPaint(wxPaintEvent& event)
{
    mpCPreview->Refresh(false);
    mpCTics->Refresh(false);
    // No paint DC is created here, so the event has to go on to the default handling, which
    // finishes the painting.
    event.Skip();
}

// Answers the menu event LinkColorCurve sends after a new curve is in place, bringing buttons,
// read-out and preview in line with it.
void ColorCurvePanel_cls::OnMenuRefreshButton(wxCommandEvent&)
{
    UpdateButtons();
    UpdateButtonsRGBA();
    UpdateMNumValues();
    mpCPreview->Refresh(false);
}

void ColorCurvePanel_cls::OnButtonColor(wxCommandEvent&)
{
    // The key colour is set first; the read-out and the button colour are then taken from the
    // result.
    mpCGraphPanel->SetKeyColor();
    UpdateMNumValues();
    UpdateButtons();
}

void ColorCurvePanel_cls::OnButtonRGBA(wxCommandEvent& event)
{
    // Id 6580 gives 2, the blue channel. A click on the channel already active returns to mode -1,
    // so the buttons act as switches.
    int component = event.GetId() - ID_R;
    SetControlMode(GetControlMode() == component ? -1 : component);
    UpdateButtonsRGBA();
}

// The read-outs follow ProcButtonLeft because they depend on the guide and the current key as it
// leaves them. OnButtonRgt keeps the same order.
void ColorCurvePanel_cls::OnButtonLft(wxCommandEvent&)
{
    ProcButtonLeft(1.0 / 255);
    UpdateMNumValues();
    UpdateButtons();
}

void ColorCurvePanel_cls::OnButtonRgt(wxCommandEvent&)
{
    ProcButtonRight(1.0 / 255);
    UpdateMNumValues();
    UpdateButtons();
}

// Unmodified R, G, B or A picks a channel. Unlike the buttons, a second press of the same letter
// does not switch it off; any other unmodified key does, since mode starts at -1. Keys with a
// modifier leave the mode alone.
void ColorCurvePanel_cls::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (event.GetModifiers() == wxMOD_NONE) {
        // Key-down reports letters in upper case; the lower-case codes are taken as well.
        int mode = -1;
        if (code == 114 || code == 'R')
            mode = 0;
        else if (code == 103 || code == 'G')
            mode = 1;
        else if (code == 98 || code == 'B')
            mode = 2;
        else if (code == 97 || code == 'A')
            mode = 3;
        SetControlMode(mode);
        UpdateButtonsRGBA();
    }
    // The page does not handle these two shortcuts itself but passes them to the top window.
    if (event.GetModifiers() == wxMOD_CONTROL && (code == 'Y' || code == 'Z'))
        SendKeyEventToTop(this, event);
    event.Skip();
}

// The curve itself does the change, and the graph and preview are redrawn from it. With no curve
// linked only the redraw happens.
void ColorCurvePanel_cls::OnButtonFlip(wxCommandEvent&)
{
    if (ColorCurve_cls* curve = mpCCtrl->GetPCColorCurveLinked())
        curve->Flip();
    mpCGraphPanel->Refresh(false);
    mpCPreview->Refresh(false);
}

void ColorCurvePanel_cls::OnButtonSwapRGB(wxCommandEvent&)
{
    if (ColorCurve_cls* curve = mpCCtrl->GetPCColorCurveLinked())
        curve->SwapRGB();
    mpCGraphPanel->Refresh(false);
    mpCPreview->Refresh(false);
}
