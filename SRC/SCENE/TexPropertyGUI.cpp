// The texture window and its controller's window side: the eleven pages bound to the connected
// material, connecting and disconnecting, the show/hide rules per owner kind, the texture files
// with their thumbnails, the time sheet and the custom shader editor.
#include "SCENE/TexPropertyGUI.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "SCENE/TexPropertyCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <algorithm>
#include <cmath>
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
// Update bits that NewPage gives to every page. The texture page switches them off for its file
// rows and back on for the rows after them.
constexpr int kPageBits = 0x2803;
// Colour-curve buttons paint their colour right of a 20-pixel curve switch: room for both.
constexpr int kColourButtonWidth = 60;
// Hook data is handed over as void* and read back as int, so the hooks get the addresses of these
// variables. They have static storage and therefore outlive each panel that holds such an address.
int gZero = 0, gOne = 1, gTwo = 2;
using Var = std::function<void*(SceneObjTexture_cls*)>;
// Yields a function that finds the member's address in whatever material it is given, instead of
// one fixed address. That is what lets one row move from the placeholders to a material and back.
// It captures nothing, so rows that depend on a loop index write their own lambda.
#define VAR(member) [](SceneObjTexture_cls* m) -> void* { return &m->member; }

}  // namespace

// Called for a material that is going away. The pointer is cleared first so that ReconnectTexture
// does not write into that material; the call then moves every row back to the placeholders and
// shows the window as not selected. A null dialog is ignored.
void TexPropertyGUI_cls::DetachDialog(TexPropertyGUI_cls* dialog)
{
    if (dialog) {
        dialog->connectedTexture = nullptr;
        dialog->ReconnectTexture(nullptr, wxEmptyString);
    }
}

wxString TexPropertyGUI_cls::msstrLastTexturePath;

TexPropertyGUI_cls::TexPropertyGUI_cls(TexPropertyCtrl_cls* c, wxWindow* parent)
    : wxDialogEXKey(parent, -1, wxGetTranslation("Texture"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap("wxART_TEXTURE", "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      ctrl(c), placeholders(std::make_unique<SceneObjTexture_cls>())
{
    // The placeholder material needs its defaults and curves before the pages are built, because
    // each Bind call takes an address inside it. The rows point there whenever no material is
    // connected.
    placeholders->AppendDefaultItems(placeholderList, 0, wxEmptyString);
    titlePrefix = wxGetTranslation("Texture::");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    drawBook = new wxNotebook(this, 9008);
    materialBook = new wxNotebook(this, 9009);
    lightBook = new wxNotebook(this, 9010);
    // These calls create the panels and store them in the members; the page arrays below copy
    // those pointers, so they can only be filled afterwards. The notebook pages follow the order
    // of the arrays.
    SetMNumObject(drawBook);
    SetMNumBillboard(drawBook);
    SetMNumPoint(drawBook);
    SetMNumLine(drawBook);
    SetMNumTexFormat(materialBook);
    SetMNumBump(materialBook);
    SetMNumMirror(materialBook);
    SetMNumInterior(materialBook);
    SetMNumPhotons(lightBook);
    SetMNumRecieve(lightBook);
    SetMNumCast(lightBook);
    const char* draw[4] = {"Object", "Billboard", "Point", "Line"};
    MultiInputPanel_cls* drawPages[4] = {objectPanel, billboardPanel, pointPanel, linePanel};
    for (int i = 0; i < 4; ++i)
        drawBook->AddPage(drawPages[i], wxGetTranslation(draw[i]));
    const char* material[4] = {"Texture", "Bump Map", "Mirror", "Interior"};
    MultiInputPanel_cls* materialPages[4] = {texturePanel, bumpPanel, mirrorPanel, interiorPanel};
    for (int i = 0; i < 4; ++i)
        materialBook->AddPage(materialPages[i], wxGetTranslation(material[i]));
    const char* light[3] = {"Photons", "Recieve", "Cast"};
    MultiInputPanel_cls* lightPages[3] = {photonsPanel, recievePanel, castPanel};
    for (int i = 0; i < 3; ++i)
        lightBook->AddPage(lightPages[i], wxGetTranslation(light[i]));
    for (wxNotebook* book : {drawBook, materialBook, lightBook})
        sizer->Add(book, 0, wxEXPAND);
    SetSizerAndFit(sizer);
    // Starts in the unconnected state. This needs all panels and colour buttons to exist, since it
    // rebinds and hides rows on them. It also changes the notebooks' minimum sizes without fitting
    // the window, hence the Fit after it.
    ReconnectTexture(nullptr, wxEmptyString);
    Fit();
}

// A material can outlive the window, so its pointer back to the window is cleared here; otherwise
// it would later ask a destroyed window to detach.
TexPropertyGUI_cls::~TexPropertyGUI_cls()
{
    if (connectedTexture)
        connectedTexture->mpCTextureDialog = nullptr;
    connectedTexture = nullptr;
}

// The address is taken once, while the pages are built, and is not recorded in mvBindings, so
// connecting another material leaves it alone. The shader controller has to exist before this
// window for the boxes to act on the real switch; without it they change a scratch value.
bool* TexPropertyGUI_cls::SmoothSwitch()
{
    // One switch of the shader programs for the whole program, shown on four pages.
    return GLAttribute_cls::mspCShaderCtrl ? &GLAttribute_cls::mspCShaderCtrl->mbSmoothClipping : &placeholderSmooth;
}

// ReconnectBase and UpdateValuesAll walk this list to enable and refresh the pages. A new page has
// to be added here as well as to a notebook, or its controls keep their old state and values.
std::vector<MultiInputPanel_cls*> TexPropertyGUI_cls::Pages() const
{
    return {objectPanel, billboardPanel, pointPanel, linePanel, texturePanel, bumpPanel,
            mirrorPanel, interiorPanel, photonsPanel, recievePanel, castPanel};
}

// Sets the starting widths and the undo and update modes of a page. The page builders change them
// between rows, so a setting holds for the rows added after it, and the order of statements in the
// builders matters.
MultiInputPanel_cls* TexPropertyGUI_cls::NewPage(wxNotebook* book, int labelWidth)
{
    auto* p = new MultiInputPanel_cls(book);
    p->miLabelWidth = labelWidth;
    p->miControlWidth = 100;
    p->miUndoMode = 1;
    p->miUpdateBits = kPageBits;
    return p;
}

// Creates the control on the placeholder's value and records the panel, the item index and the
// address function. ReconnectBase later evaluates that function for the new material. A control
// made with CombinePointer directly is not recorded and needs its own rebinding, as the custom
// value and the Fog box have.
int TexPropertyGUI_cls::BindItem(MultiInputPanel_cls* p, int type, Var variable, const wxString& label)
{
    const int item = p->CombinePointer(type, variable(placeholders.get()), label);
    mvBindings.push_back({p, item, variable});
    return item;
}

// The stored value is the index into labels, so the order of the names is part of the settings
// format: reordering them changes what saved values mean. The count must match the array's length.
int TexPropertyGUI_cls::BindList(MultiInputPanel_cls* p, Var variable, unsigned count, wxString* labels,
                                 const wxString& label)
{
    const int item = p->CombinePointerList(variable(placeholders.get()), count, labels, label);
    mvBindings.push_back({p, item, variable});
    return item;
}

// Makes one row of two bound controls: the number field is item row + 1 and the slider row + 2.
// Callers keep the returned row to show or hide the whole line, and use the two following indices
// to enable the controls.
int TexPropertyGUI_cls::BindSlider(MultiInputPanel_cls* p, int type, Var variable, const wxString& label, double min,
                                   double max, double step)
{
    // Both controls are bound to the same variable, so both are recorded below; leaving one out
    // would keep it pointing at the previous material.
    const int row = p->SetInputAndSlider(type, variable(placeholders.get()), label, 70, 120);
    // The field takes the range in values; the slider counts steps (value = units / resolution).
    const int resolution = std::max(1, static_cast<int>(std::lround(1.0 / step)));
    // With a step of 0.01 the resolution is 100, so a range of 0 to 2 becomes 0 to 200 slider
    // units and unit 150 stands for 1.5. Rounding absorbs the inexact quotient, and the lower
    // bound of 1 keeps the divisor from becoming zero for steps above 2.
    p->SetRange(row + 1, min, max, resolution);
    p->SetRange(row + 2, std::lround(min * resolution), std::lround(max * resolution), resolution);
    mvBindings.push_back({p, row + 1, variable});
    mvBindings.push_back({p, row + 2, variable});
    return row;
}

void TexPropertyGUI_cls::SetMNumObject(wxNotebook* book)
{
    // The position of a name is the stored shader value: Toon is 3, which HideAndShowObject tests
    // for, and the last three places, 5 to 7, are filled below with the custom shaders 0 to 2.
    static wxString shaders[8] = {"original", "Gouroud", "Phong", "Toon", "NormalMap"};
    for (int k = 0; k < 3; ++k)
        shaders[5 + k] = wxString::Format("%ls %d", wxGetTranslation("Custom").wc_str(), k);
    static wxString dissolve[3] = {"No Dissolve", "Dissolve", "Dissolve Full"};
    static wxString transmit[3] = {"no transmit", "transmit", "filtered"};
    auto* p = objectPanel = NewPage(book, 120);
    // The next two items belong to this row and get the indices objShaderRow + 1 and + 2, which
    // HideAndShowObject relies on. An item inserted between them would shift the wrong control
    // into the enable rule.
    objShaderRow = p->CombinePointerSizer(2, wxGetTranslation("Shader"));
    BindList(p, VAR(mCShaderType.mValue), 8, shaders, wxEmptyString);
    BindList(p, VAR(mCUseDissolveObj.mValue), 3, dissolve, wxEmptyString);
    objSmooth = p->CombinePointer(ITEM_BOOL, SmoothSwitch(), wxGetTranslation("Smooth Clip"));
    objEdge = BindSlider(p, ITEM_FLOAT, VAR(mCCartoonBold.mValue), wxGetTranslation("Edge threshold"), 0, 1, 0.01);
    objOutline = BindSlider(p, ITEM_FLOAT, VAR(mCOutlineBold.mValue), wxGetTranslation("Outline Width"), 0, 1, 0.01);
    objShininess = BindSlider(p, ITEM_INT, VAR(mCShininess.mValue), wxGetTranslation("Shininess"), 0, 100, 1);
    objTransmit = BindList(p, VAR(mCTransmitType.mValue), 3, transmit, wxGetTranslation("Transmit Type"));
    objAlpha = BindSlider(p, ITEM_FLOAT, VAR(mCAlpha.mValue), wxGetTranslation("Alpha"), 0, 1, 0.01);
    objCustomRow = p->CombinePointerSizer(3, wxGetTranslation("Custom Shader"));
    // Created without a curve, since which of the three custom curves it edits depends on the
    // shader type; RebindCustom links it.
    customButton = new ColorCurveBtn_cls(p, nullptr, true, true, false);
    customButton->SetInitialSize(wxSize(kColourButtonWidth, 20));
    p->CombinePointer(ITEM_WINDOW, customButton, wxEmptyString);
    p->miControlWidth = 60;
    // Bound directly and not through BindItem, because the parameter slot follows the chosen
    // custom shader. ReconnectBase and the page's hook call RebindCustom to move it.
    objCustomValue = p->CombinePointer(ITEM_FLOAT, &placeholders->mCCustomParam[0].mValue, wxEmptyString);
    objEditor = p->CombinePointerButton(wxWindow::NewControlId(), "Editor");
    p->FinishSetting(nullptr);
    // The panel is passed as the hook's data, which is how HookFuncHS tells the pages apart. The
    // Editor button below passes 2 instead, which selects the shader branch of HookFunc03.
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, p);
    p->SetHook(this, &HookItem_cls::HookFunc03, 6, objEditor, &gTwo);
}

void TexPropertyGUI_cls::SetMNumBillboard(wxNotebook* book)
{
    // The row rules go by position here too: 0 hides the clipping, smoothing and ambient rows, and
    // 1, Scatter, is the one value that shows the ambient factor.
    static wxString shaders[5] = {"original", "Scatter", "Alpha Clip", "NormalMap", "PointSprite"};
    static wxString dissolve[3] = {"No Dissolve", "Dissolve", "Dissolve Full"};
    static wxString mask[2] = {"do not use", "use"};
    auto* p = billboardPanel = NewPage(book, 120);
    bbShaderRow = p->CombinePointerSizer(2, wxGetTranslation("Shader"));
    BindList(p, VAR(mCGasShader.mValue), 5, shaders, wxEmptyString);
    BindList(p, VAR(mCUseDissolve.mValue), 3, dissolve, wxEmptyString);
    bbSmooth = p->CombinePointer(ITEM_BOOL, SmoothSwitch(), wxGetTranslation("Smooth Clip"));
    bbDepth = BindList(p, VAR(mCUseDepthMask.mValue), 2, mask, wxGetTranslation("Depth Mask"));
    bbClip = BindSlider(p, ITEM_FLOAT, VAR(mCAlphaClipping.mValue), wxGetTranslation("Alpha Clipping"), 0, 1, 0.01);
    bbAmbient = BindSlider(p, ITEM_FLOAT, VAR(mCScatterAmbient.mValue), wxGetTranslation("Ambient Factor"), 0, 1, 0.01);
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, p);
}

void TexPropertyGUI_cls::SetMNumPoint(wxNotebook* book)
{
    static wxString shaders[3] = {"original", "point", "circular"};
    // Points have a fourth dissolve choice, value 3, which the other pages lack; the count passed
    // to BindList below is 4 accordingly.
    static wxString dissolve[4] = {"No Dissolve", "Dissolve", "Dissolve Full", "Dissolve Particle"};
    static wxString mask[2] = {"do not use", "use"};
    auto* p = pointPanel = NewPage(book, 120);
    ptShaderRow = p->CombinePointerSizer(2, wxGetTranslation("Shader"));
    BindList(p, VAR(mCPointShader.mValue), 3, shaders, wxEmptyString);
    BindList(p, VAR(mCUseDissolvePoint.mValue), 4, dissolve, wxEmptyString);
    ptSmooth = p->CombinePointer(ITEM_BOOL, SmoothSwitch(), wxGetTranslation("Smooth Clip"));
    ptDepth = BindList(p, VAR(mCUseDepthMaskPoint.mValue), 2, mask, wxGetTranslation("Depth Mask"));
    // The box and the base distance share this row, so hiding ptSizeRow hides both.
    // HideAndShowPoint shows it for shader value 2, circular.
    ptSizeRow = p->CombinePointerSizer(2, wxGetTranslation("Size Dependency"));
    BindItem(p, ITEM_BOOL, VAR(mCDistantDependent.mValue), wxGetTranslation("Distance base"));
    BindItem(p, ITEM_FLOAT, VAR(mCBaseDistance.mValue), wxEmptyString);
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, p);
}

void TexPropertyGUI_cls::SetMNumLine(wxNotebook* book)
{
    static wxString dissolve[3] = {"No Dissolve", "Dissolve", "Dissolve Full"};
    static wxString mask[2] = {"do not use", "use"};
    auto* p = linePanel = NewPage(book, 120);
    // The dissolve choice and the line width are the items lnRow + 1 and + 2. HideAndShowLine
    // enables them by these indices.
    lnRow = p->CombinePointerSizer(
        2, wxString::Format("%s/%s", wxGetTranslation("Shader"), wxGetTranslation("Width")));
    BindList(p, VAR(mCUseDissolveLine.mValue), 3, dissolve, wxGetTranslation("Shader"));
    BindItem(p, ITEM_INT, VAR(mCWidthLine.mValue), wxEmptyString);
    lnSmooth = p->CombinePointer(ITEM_BOOL, SmoothSwitch(), wxGetTranslation("Smooth Clip"));
    lnDepth = BindList(p, VAR(mCUseDepthMaskLine.mValue), 2, mask, wxGetTranslation("Depth Mask"));
    lnAlpha = BindSlider(p, ITEM_FLOAT, VAR(mCAlphaLine.mValue), wxGetTranslation("Alpha"), 0, 1, 0.01);
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, p);
}

void TexPropertyGUI_cls::SetMNumTexFormat(wxNotebook* book)
{
    static wxString sizes[6] = {"128x128", "256x256", "512x512", "1024x1024", "1536x1536", "2048x2048"};
    static wxString interp[2] = {"No Interpolate", "Linear"};
    static wxString wrap[2] = {"Clamp", "Repeat"};
    static wxString mapping[4] = {"X", "Y", "Z", "UV"};
    static wxString matrix[2] = {"No Transform", "Use Transform"};
    static wxString frameBase[2] = {"Scene Length", "Work Area"};
    auto* p = texturePanel = NewPage(book, 120);
    // File names are written straight into the material (no undo); the rest undoably from "Baked texture size" on.
    p->miUndoMode = 0;
    // Off together with undo for the file name rows; both are switched on again before the baked
    // size row. A row moved across that point would change its undo behaviour.
    p->miUpdateBits = 0;
    const char* captions[2] = {"Object", "Billboard"};
    for (int s = 0; s < 2; ++s) {
        // The panels are created before the rows, as children of the page, and are placed later as
        // window items. Each starts with an empty bitmap at index 0, the one that SetBitmapC
        // replaces when a thumbnail arrives.
        thumbnailPanels[s] = new BitmapPanel_cls(p, wxWindow::NewControlId(), wxDefaultPosition, wxSize(64, 64));
        thumbnailPanels[s]->SetMinSize(wxSize(64, 64));
        thumbnailPanels[s]->mbFrameMode = true;
        thumbnailPanels[s]->mstrLabel = captions[s];
        thumbnailPanels[s]->AddBitmapC(wxNullBitmap);
    }
    // Slot 0 and slot 1 are built by the same loop; rows points at the members that keep each
    // row's index, so the indices end up in texFile0Row and texFile1Row.
    Var files[2] = {VAR(mCTexFormat0.mStr), VAR(mCTexFormat1.mStr)};
    int* rows[2] = {&texFile0Row, &texFile1Row};
    for (int s = 0; s < 2; ++s) {
        *rows[s] = p->CombinePointerSizer(3, s == 0 ? wxGetTranslation("Billboard") : wxGetTranslation("Sphere"));
        p->miControlWidth = 200;
        BindItem(p, ITEM_STRING, files[s], wxEmptyString);
        p->miControlWidth = 40;  // room for the label inside the toolkit's button padding
        texBrowse[s] = p->CombinePointerButton(wxWindow::NewControlId(), "..");
        p->miControlWidth = 50;
        texClear[s] = p->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Clear"));
    }
    p->miControlWidth = 64;
    texThumbRow = p->CombinePointerSizer(2, wxEmptyString);
    texThumb[0] = p->CombinePointer(ITEM_WINDOW, thumbnailPanels[0], wxEmptyString);
    texThumb[1] = p->CombinePointer(ITEM_WINDOW, thumbnailPanels[1], wxEmptyString);
    p->miUndoMode = 1;
    p->miUpdateBits = kPageBits;
    p->miControlWidth = 110;
    texSizeRow = p->CombinePointerSizer(2, wxGetTranslation("Baked texture size"));
    BindList(p, VAR(mCTextureSize.mValue), 6, sizes, wxEmptyString);
    texDefault = p->CombinePointerButton(wxWindow::NewControlId(), "Default");
    texInterp = p->CombinePointerSizer(2, wxGetTranslation("Interpolation"));
    BindList(p, VAR(mCTextureInterpolate.mValue), 2, interp, wxEmptyString);
    BindList(p, VAR(mCTextureWrap.mValue), 2, wrap, wxEmptyString);
    texMapping = p->CombinePointerSizer(2, wxGetTranslation("Mapping Type"));
    BindList(p, VAR(mCMapping.mValue), 4, mapping, wxEmptyString);
    texMatrixChoice = BindList(p, VAR(mCTextureMatrix.mValue), 2, matrix, wxEmptyString);
    p->miControlWidth = 70;
    texTranslate = p->CombinePointerSizer(3, "Translate");
    // The component index has to be captured by value, because the function runs again at every
    // reconnection, long after the loop has ended. The same holds for the scale fields below.
    for (int k = 0; k < 3; ++k)
        BindItem(p, ITEM_FLOAT, [k](SceneObjTexture_cls* m) -> void* { return &m->mCTextureTranslate.mValues[k]; },
             wxEmptyString);
    // The colouring starts at the first of the three fields, which is the item right after the row
    // itself.
    p->SetColorForXYZ(static_cast<unsigned>(texTranslate + 1));
    texScale = p->CombinePointerSizer(3, "Scale");
    for (int k = 0; k < 3; ++k)
        BindItem(p, ITEM_FLOAT, [k](SceneObjTexture_cls* m) -> void* { return &m->mCTextureScale.mValues[k]; },
             wxEmptyString);
    p->SetColorForXYZ(static_cast<unsigned>(texScale + 1));
    p->miControlWidth = 110;
    texSequence = p->CombinePointerSizer(2, wxGetTranslation("Sequence"));
    texUse = BindItem(p, ITEM_BOOL, VAR(mCUseImgSeq.mValue), wxGetTranslation("Use"));
    BindItem(p, ITEM_BOOL, VAR(mCImgSeqRepeat.mValue), wxGetTranslation("Repeat"));
    texOffset = p->CombinePointerSizer(2, wxGetTranslation("Offset/Length"));
    BindItem(p, ITEM_INT, VAR(mCImgSeqOffset.mValue), wxEmptyString);
    BindItem(p, ITEM_INT, VAR(mCImgSeqLength.mValue), wxEmptyString);
    texFrameBase = p->CombinePointerSizer(2, wxGetTranslation("Frame Base"));
    BindList(p, VAR(mCImgFrameBase.mValue), 2, frameBase, wxEmptyString);
    texEditor = p->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Editor"));
    p->FinishSetting(nullptr);
    if (p->GetItem(texOffset)->mpCLabel)
        p->GetItem(texOffset)->mpCLabel->SetToolTip(wxGetTranslation("Legnth < 0 means automatic."));
    p->SetHook(this, &HookItem_cls::HookFunc01, 6, texBrowse[0], &gZero);
    p->SetHook(this, &HookItem_cls::HookFunc01, 6, texBrowse[1], &gOne);
    // Thumbnails share the browse buttons' handler and data, so using a picture opens the file
    // dialog for the same slot as the button in its file row.
    p->SetHook(this, &HookItem_cls::HookFunc01, 9, texThumb[0], &gZero);
    p->SetHook(this, &HookItem_cls::HookFunc01, 9, texThumb[1], &gOne);
    p->SetHook(this, &HookItem_cls::HookFunc02, 6, texDefault);
    p->SetHook(this, &HookItem_cls::HookFunc03, 6, texClear[0], &gZero);
    p->SetHook(this, &HookItem_cls::HookFunc03, 6, texClear[1], &gOne);
    // Two settings decide which rows this page shows: the matrix choice brings up Translate and
    // Scale, and the Use box brings up the offset and frame base rows. Each therefore has a hook
    // that runs the show and hide rules again.
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, texMatrixChoice, p);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 4, texUse, p);
    p->SetHook(this, &HookItem_cls::HookFunc04, 6, texEditor, p);
    // A typed file name redraws the views like a chosen one.
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
}

void TexPropertyGUI_cls::SetMNumBump(wxNotebook* book)
{
    // Value 0 means no pattern; HideAndShowBump hides the degree and scale rows of that pattern
    // then.
    static wxString patterns[12] = {"no normal pattern", "agate", "bozo",    "bumps",  "brick",  "cells",
                                    "checker",           "crackle", "dents", "facets", "marble", "ridged_mf"};
    auto* p = bumpPanel = NewPage(book, 80);
    // The two patterns are independent and edit element i of each array. Their sliders differ in
    // range: degree goes from 0 to 1 in 100 units, scale from 0 to 10 in 1000 units.
    for (int i = 0; i < 2; ++i) {
        BindList(p, [i](SceneObjTexture_cls* m) -> void* { return &m->mCNormalPattern[i].mValue; }, 12, patterns,
                 wxGetTranslation("Normal"));
        bumpDegree[i] = BindSlider(p, ITEM_FLOAT, [i](SceneObjTexture_cls* m) -> void* { return &m->mCNormalDegree[i].mValue; },
                                   wxGetTranslation("degree"), 0, 1, 0.01);
        bumpScale[i] = BindSlider(p, ITEM_FLOAT, [i](SceneObjTexture_cls* m) -> void* { return &m->mCNormalScale[i].mValue; },
                                  wxGetTranslation("scale"), 0, 10, 0.01);
    }
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, p);
}

void TexPropertyGUI_cls::SetMNumMirror(wxNotebook* book)
{
    static wxString types[3] = {"no mirror", "mirror like", "metal like"};
    auto* p = mirrorPanel = NewPage(book, 90);
    // Kept only for the tool tip below; the rows that depend on this choice are found through the
    // members.
    const int type = BindList(p, VAR(mCReflectType.mValue), 3, types, wxGetTranslation("Reflex Type"));
    mirrorMin = BindSlider(p, ITEM_FLOAT, VAR(mCReflectMin.mValue), wxGetTranslation("Reflex min"), 0, 1, 0.01);
    mirrorMax = BindSlider(p, ITEM_FLOAT, VAR(mCReflectMax.mValue), wxGetTranslation("Reflex max"), 0, 1, 0.01);
    mirrorFresnelRow = p->CombinePointerSizer(2, wxEmptyString);
    mirrorFresnel = BindItem(p, ITEM_BOOL, VAR(mCReflectFresnel.mValue), wxGetTranslation("Fresnel"));
    BindItem(p, ITEM_BOOL, VAR(mCReflectConserve.mValue), wxGetTranslation("Conserve En."));
    p->FinishSetting(nullptr);
    const std::pair<int, const char*> tips[3] = {
        {type, "Metal like reflection is affected by the color of material itself."},
        {mirrorMin, "Reflection when viewed from a direction parallel to its normal."},
        {mirrorMax, "Reflection when viewed from shallow angle. Many materials are more reflective in shallow angle."}};
    for (const auto& [item, tip] : tips)
        if (wxWindow* label = p->GetItem(item)->mpCLabel)
            label->SetToolTip(wxGetTranslation(tip));
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1, p);
    // Fresnel needs a hook of its own because it changes another page: with a reflection type
    // chosen, it decides whether the Interior rows are shown even without transmission.
    p->SetHook(this, &HookItem_cls::HookFuncHS, 4, mirrorFresnel, p);
}

void TexPropertyGUI_cls::SetMNumInterior(wxNotebook* book)
{
    // This page registers no hooks. Its visibility follows from the transmit type on the Object
    // page and the reflection settings on the Mirror page, whose hooks call HideAndShowInterior.
    auto* p = interiorPanel = NewPage(book, 80);
    interiorRows[0] = BindSlider(p, ITEM_FLOAT, VAR(mCIOR.mValue), wxGetTranslation("IOR"), 0, 2, 0.01);
    p->miControlWidth = 60;
    // The three buttons get their curves in ReconnectBase and not through mvBindings, since a
    // button is linked to a curve object and not to the address of a value.
    emissionButton = new ColorCurveBtn_cls(p, nullptr, true, true, false);
    absorptionButton = new ColorCurveBtn_cls(p, nullptr, true, true, false);
    scatteringButton = new ColorCurveBtn_cls(p, nullptr, true, true, false);
    for (ColorCurveBtn_cls* button : {emissionButton, absorptionButton, scatteringButton})
        button->SetInitialSize(wxSize(kColourButtonWidth, 20));
    interiorRows[1] = p->CombinePointerSizer(4, wxGetTranslation("Emi./Abs."));
    BindItem(p, ITEM_FLOAT, VAR(mCEmission.mValue), wxEmptyString);
    p->CombinePointer(ITEM_WINDOW, emissionButton, wxEmptyString);
    BindItem(p, ITEM_FLOAT, VAR(mCAbsorption.mValue), wxEmptyString);
    p->CombinePointer(ITEM_WINDOW, absorptionButton, wxEmptyString);
    interiorRows[2] = p->CombinePointerSizer(3, wxGetTranslation("Scat./Sample"));
    BindItem(p, ITEM_FLOAT, VAR(mCScattering.mValue), wxEmptyString);
    p->CombinePointer(ITEM_WINDOW, scatteringButton, wxEmptyString);
    BindItem(p, ITEM_INT, VAR(mCSamples.mValue), wxEmptyString);
    p->FinishSetting(nullptr);
}

void TexPropertyGUI_cls::SetMNumPhotons(wxNotebook* book)
{
    auto* p = photonsPanel = NewPage(book, 80);
    BindItem(p, ITEM_BOOL, VAR(mCPhotonTarget.mValue), "target");
    BindItem(p, ITEM_BOOL, VAR(mCPhotonCollect.mValue), "collect");
    p->FinishSetting(nullptr);
}

void TexPropertyGUI_cls::SetMNumRecieve(wxNotebook* book)
{
    auto* p = recievePanel = NewPage(book, 80);
    p->CombinePointerSizer(7, wxGetTranslation("Lighting"));
    p->miControlWidth = 44;  // the check mark and its one-digit label
    // One box for each light 0 to 6, the same seven that IsLightRecieve accepts. The element's
    // address is taken directly, so the array needs seven entries in any material shown, the
    // placeholders included.
    for (int i = 0; i < 7; ++i)
        BindItem(p, ITEM_BOOL, [i](SceneObjTexture_cls* m) -> void* { return &m->mCLightRecieve.mValues[i]; },
             wxString::Format("%d", i));
    p->miControlWidth = 100;
    // Starts on a scratch value instead of the placeholder material, so it is not in mvBindings
    // and ReconnectBase moves it separately.
    recieveFog = p->CombinePointer(ITEM_BOOL, &placeholderFog, wxGetTranslation("Fog"));
    p->FinishSetting(nullptr);
}

void TexPropertyGUI_cls::SetMNumCast(wxNotebook* book)
{
    static wxString shadows[4] = {"No Shadow", "Spherical Shadow", "Polygon Shadow (slow)", "Shadow Only"};
    auto* p = castPanel = NewPage(book, 120);
    p->CombinePointerSizer(2, wxGetTranslation("Shadow Volume"));
    p->miControlWidth = 150;
    BindList(p, VAR(mCCastShadow.mValue), 4, shadows, wxEmptyString);
    p->miControlWidth = 60;
    BindItem(p, ITEM_FLOAT, VAR(mCShadowLength.mValue), wxEmptyString);
    p->CombinePointerSizer(7, wxGetTranslation("Lighting"));
    p->miControlWidth = 44;  // the check mark and its one-digit label
    // Light i's box sets the flag that IsCastShadow combines with the shadow kind above: with "No
    // Shadow", value 0, these flags have no effect there.
    for (int i = 0; i < 7; ++i)
        BindItem(p, ITEM_BOOL, [i](SceneObjTexture_cls* m) -> void* { return &m->mCCastShadowRespective.mValues[i]; },
             wxString::Format("%d", i));
    p->FinishSetting(nullptr);
}

// ---- connecting

void TexPropertyGUI_cls::ReconnectTexture(SceneObjTexture_cls* material, const wxString& name)
{
    // The old material's pointer is cleared before the new one's is set. In this order, connecting
    // the material that is already shown still leaves it pointing at this window.
    if (connectedTexture)
        connectedTexture->mpCTextureDialog = nullptr;
    if (material) {
        SetTitle(titlePrefix + name);
        // Has to be set before ReconnectBase, which passes the material on for the bindings, while
        // RebindCustom and the show and hide rules read this member.
        connectedTexture = material;
        material->mpCTextureDialog = this;
        ReconnectBase(material);
        Layout();
        Fit();
    } else {
        SetTitle(titlePrefix + wxGetTranslation("Not selected"));
        connectedTexture = nullptr;
        ReconnectBase(nullptr);
    }
}

// Moves every control to the given material, or to the placeholders for null, then refreshes
// values, enabling, thumbnails and row visibility. Addresses come first because everything after
// them reads through the new bindings.
void TexPropertyGUI_cls::ReconnectBase(SceneObjTexture_cls* material)
{
    // Holds back repainting while the rows change; the Thaw at the end must be reached, so an
    // early return in between would leave the window frozen.
    Freeze();
    SceneObjTexture_cls* m = material ? material : placeholders.get();
    for (const Binding& b : mvBindings)
        b.panel->Reconnect(b.item, b.variable(m));
    // The Fog box of the Recieve page: bound to nothing (a scratch value) while nothing is shown.
    recievePanel->Reconnect(recieveFog, material ? static_cast<void*>(&material->mCFogRecieve.mValue)
                                                 : static_cast<void*>(&placeholderFog));
    RebindCustom();
    emissionButton->LinkColorCurve(material ? material->GetMediaCurve(SceneObjTexture_cls::CURVE_EMISSION) : nullptr);
    absorptionButton->LinkColorCurve(material ? material->GetMediaCurve(SceneObjTexture_cls::CURVE_ABSORPTION) : nullptr);
    scatteringButton->LinkColorCurve(material ? material->GetMediaCurve(SceneObjTexture_cls::CURVE_SCATTERING) : nullptr);
    // Enables or disables whole pages first; the HideAndShow calls further down then narrow this
    // by owner kind. Run the other way round, this would enable again what they had disabled.
    for (MultiInputPanel_cls* p : Pages()) {
        p->EnableItemAll(material != nullptr);
        p->UpdateValues(-3);
    }
    // Without a material this one box stays usable; it then only changes the scratch value it was
    // bound to above.
    if (!material)
        recievePanel->EnableItem(recieveFog, true);
    for (int s = 0; s < 2; ++s) {
        if (material && material->mCThumbnails[s].IsOk())
            UpdateThumbnail(s);
        else {
            // Clearing the name along with the picture lets CheckThumbnail notice the material's
            // thumbnail as soon as it has a name.
            thumbnailPanels[s]->SetBitmapC(0, wxNullBitmap);
            shownThumbnailNames[s].clear();
        }
    }
    HideAndShowObject();
    HideAndShowBillboard();
    HideAndShowPoint();
    HideAndShowLine();
    HideAndShowTexFormat();
    HideAndShowBump();
    HideAndShowMirror();
    HideAndShowInterior();
    // Comes after the rules, because the notebooks are measured by the rows that are visible now.
    RecalcSize();
    Thaw();
}

void TexPropertyGUI_cls::RebindCustom()
{
    SceneObjTexture_cls* m = connectedTexture;
    // Shader types 5 to 7 map to the slots 0 to 2: type 6 gives slot 1. Other types are clamped
    // into the range, so type 2 gives -3 and then 0, while the row itself is hidden. The cast
    // comes before the subtraction because unsigned 2 - 5 would wrap to a huge number.
    const int k = m ? std::clamp(static_cast<int>(m->mCShaderType.mValue) - 5, 0, 2) : 0;
    objectPanel->Reconnect(objCustomValue, m ? &m->mCCustomParam[k].mValue : &placeholders->mCCustomParam[0].mValue);
    customButton->LinkColorCurve(m ? m->GetCustomCurve(k) : nullptr);
}

// ---- show and hide rules

void TexPropertyGUI_cls::HideAndShowObject()
{
    // False for no material as well as for owner kind 2, the Grid and Locus filters. The tests
    // below that read m stand behind f, so a null material is not dereferenced.
    const SceneObjTexture_cls* m = connectedTexture;
    const bool f = m && m->mOwnerKind != 2;
    const unsigned shader = m ? m->mCShaderType.mValue : 0;
    MultiInputPanel_cls* p = objectPanel;
    // These controls stay visible and are merely greyed out for an unsuitable owner, while the
    // rows below disappear when the chosen shader or transmit type does not use them.
    for (int item : {objShaderRow + 1, objShaderRow + 2, objShininess + 1, objShininess + 2, objTransmit})
        p->EnableItem(item, f);
    p->ShowItem(static_cast<unsigned>(objSmooth), f && shader != 0);
    p->ShowItem(static_cast<unsigned>(objEdge), f && shader == 3);
    p->ShowItem(static_cast<unsigned>(objOutline), f && shader == 3);
    // Same condition as GetAlpha, which returns 1 and ignores the alpha setting while the transmit
    // type is 0.
    p->ShowItem(static_cast<unsigned>(objAlpha), f && m->mCTransmitType.mValue != 0);
    p->ShowItem(static_cast<unsigned>(objCustomRow), f && shader >= 5 && shader <= 7);
    p->Layout();
}

// The owner kind decides what may be changed, the shader value which rows are seen. Only a
// particle type, kind 0, can edit the shader, dissolve and depth mask here.
void TexPropertyGUI_cls::HideAndShowBillboard()
{
    const SceneObjTexture_cls* m = connectedTexture;
    const bool own = m && m->mOwnerKind == 0;
    MultiInputPanel_cls* p = billboardPanel;
    for (int item : {bbShaderRow + 1, bbShaderRow + 2, bbDepth})
        p->EnableItem(item, own);
    const unsigned gas = m ? m->mCGasShader.mValue : 0;
    p->ShowItem(static_cast<unsigned>(bbClip), m && gas != 0);
    p->ShowItem(static_cast<unsigned>(bbSmooth), m && gas != 0);
    p->ShowItem(static_cast<unsigned>(bbAmbient), m && gas == 1);
    p->Layout();
}

void TexPropertyGUI_cls::HideAndShowPoint()
{
    const SceneObjTexture_cls* m = connectedTexture;
    const bool own = m && m->mOwnerKind == 0;
    MultiInputPanel_cls* p = pointPanel;
    for (int item : {ptShaderRow + 1, ptShaderRow + 2, ptDepth})
        p->EnableItem(item, own);
    // Value 0 stands in when there is no material, which hides both conditional rows.
    const unsigned shader = m ? m->mCPointShader.mValue : 0;
    p->ShowItem(static_cast<unsigned>(ptSizeRow), m && shader == 2);
    p->ShowItem(static_cast<unsigned>(ptSmooth), m && shader != 0);
    p->Layout();
}

void TexPropertyGUI_cls::HideAndShowLine()
{
    const SceneObjTexture_cls* m = connectedTexture;
    // Line settings apply to the Grid, Locus and Stick filters, kinds 2 and 3. Nothing here
    // depends on a value that can be edited on the page, so rows are only enabled or disabled and
    // never hidden.
    const bool lines = m && (m->mOwnerKind == 2 || m->mOwnerKind == 3);
    MultiInputPanel_cls* p = linePanel;
    for (int item : {lnRow + 1, lnRow + 2, lnSmooth, lnDepth, lnAlpha + 1, lnAlpha + 2})
        p->EnableItem(item, lines);
}

void TexPropertyGUI_cls::HideAndShowBump()
{
    const SceneObjTexture_cls* m = connectedTexture;
    for (int i = 0; i < 2; ++i) {
        const bool on = m && m->mCNormalPattern[i].mValue != 0;
        bumpPanel->ShowItem(static_cast<unsigned>(bumpDegree[i]), on);
        bumpPanel->ShowItem(static_cast<unsigned>(bumpScale[i]), on);
    }
    bumpPanel->Layout();
}

// Shows the reflection limits and the Fresnel row only with a reflection type chosen. It does not
// touch the Interior page, which depends on the same values, so HookFuncHS calls both.
void TexPropertyGUI_cls::HideAndShowMirror()
{
    const SceneObjTexture_cls* m = connectedTexture;
    const bool on = m && m->mCReflectType.mValue != 0;
    for (int row : {mirrorMin, mirrorMax, mirrorFresnelRow})
        mirrorPanel->ShowItem(static_cast<unsigned>(row), on);
    mirrorPanel->Layout();
}

void TexPropertyGUI_cls::HideAndShowInterior()
{
    const SceneObjTexture_cls* m = connectedTexture;
    // The interior matters for light passing through or for a Fresnel reflection. Transmit 0 with
    // reflection type 1 and Fresnel on shows the rows; with Fresnel off they are hidden.
    const bool on = m && (m->mCTransmitType.mValue != 0 || (m->mCReflectType.mValue != 0 && m->mCReflectFresnel.mValue));
    for (int row : interiorRows)
        interiorPanel->ShowItem(static_cast<unsigned>(row), on);
    interiorPanel->Layout();
}

void TexPropertyGUI_cls::HideAndShowTexFormat()
{
    MultiInputPanel_cls* p = texturePanel;
    const SceneObjTexture_cls* m = connectedTexture;
    const int rows[] = {texFile0Row, texFile1Row, texThumbRow, texSizeRow, texInterp,  texMapping,
                        texTranslate, texScale,   texSequence, texOffset, texFrameBase};
    if (!m) {
        for (int row : rows)
            p->ShowItem(static_cast<unsigned>(row), false);
        p->Layout();
        return;
    }
    // Everything is shown first and the rules below then take rows away, so a row hidden for the
    // previous material or choice comes back without a rule of its own.
    for (int row : rows)
        p->ShowItem(static_cast<unsigned>(row), true);
    const int k = m->mOwnerKind;
    // The first file belongs to the billboards of a particle type; a filter object has a single
    // texture, so its row is just called path.
    if (wxWindow* label = p->GetItem(texFile0Row)->mpCLabel)
        label->SetLabel(k == 0 ? wxGetTranslation("Billboard") : wxString("path"));
    // Particle types have the second file, its thumbnail and the baked size; the other kinds have
    // interpolation, mapping and the image sequence instead.
    p->ShowItem(static_cast<unsigned>(texFile1Row), k == 0);
    p->ShowItem(static_cast<unsigned>(texThumb[1]), k == 0);
    p->ShowItem(static_cast<unsigned>(texSizeRow), k == 0);
    for (int row : {texInterp, texMapping, texSequence})
        p->ShowItem(static_cast<unsigned>(row), k != 0);
    p->ShowItem(static_cast<unsigned>(texTranslate), m->mCTextureMatrix.mValue == 1);
    p->ShowItem(static_cast<unsigned>(texScale), m->mCTextureMatrix.mValue == 1);
    // Both conditions are needed: the Use setting can be on in a material whose owner kind does
    // not show the sequence row. The time sheet's Editor button sits in the frame base row and
    // goes with it.
    p->ShowItem(static_cast<unsigned>(texOffset), k != 0 && m->mCUseImgSeq.mValue);
    p->ShowItem(static_cast<unsigned>(texFrameBase), k != 0 && m->mCUseImgSeq.mValue);
    p->Layout();
}

// Runs the rules of the page whose panel came as hook data, including rules on other pages that
// read the same setting, and then fits the window to the rows left.
void TexPropertyGUI_cls::HookFuncHS(int, void* panel)
{
    if (panel == texturePanel) {
        HideAndShowTexFormat();
    } else if (panel == mirrorPanel) {
        HideAndShowMirror();
        HideAndShowInterior();
    } else if (panel == bumpPanel) {
        HideAndShowBump();
    } else if (panel == objectPanel) {
        // The shader type may have changed, so the custom value and colour are moved to the new
        // slot before the page is refreshed; otherwise the row would show the previous custom
        // shader's parameter.
        RebindCustom();
        objectPanel->UpdateValues(-3);
        HideAndShowInterior();
        HideAndShowObject();
    } else if (panel == billboardPanel) {
        HideAndShowBillboard();
    } else if (panel == pointPanel) {
        HideAndShowPoint();
    } else {
        // The Line page ends here: its rules depend on the owner kind alone, so changing a value
        // there alters no row and needs no new layout.
        return;
    }
    RecalcSize();
    ResizeDialog();
}

void TexPropertyGUI_cls::RecalcSize()
{
    // Each notebook is as large as its largest page needs, plus its tabs as the toolkit draws them,
    // so that no row of any page is squeezed or cut.
    for (wxNotebook* book : {drawBook, materialBook, lightBook}) {
        // Width and height grow separately: pages of 200 x 100 and 150 x 300 give 200 x 300.
        // Sizers leave hidden rows out of their minimum, so this has to run after the show and
        // hide rules.
        wxSize largest(0, 0);
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            // The rows' own sizes and the page's border.
            const wxSize min = page->GetSizer() ? page->GetSizer()->CalcMin() + page->GetSize() - page->GetClientSize()
                                                : page->GetBestSize();
            largest.IncTo(min);
        }
        book->SetMinSize(book->CalcSizeFromPage(largest));
    }
}

// For values changed outside the controls, by undo for instance. The bindings stay as they are;
// only the displayed values, the rows and the sizes are brought up to date.
void TexPropertyGUI_cls::UpdateValuesAll()
{
    for (MultiInputPanel_cls* p : Pages())
        p->UpdateValues(-3);
    // Every conditional row follows its choice again (an undone choice too), on every page.
    HideAndShowObject();
    HideAndShowBillboard();
    HideAndShowPoint();
    HideAndShowLine();
    HideAndShowTexFormat();
    HideAndShowBump();
    HideAndShowMirror();
    HideAndShowInterior();
    // The colour buttons are not value rows recorded in mvBindings, so they are repainted
    // explicitly to show a changed colour.
    for (ColorCurveBtn_cls* button : {customButton, emissionButton, absorptionButton, scatteringButton})
        if (button)
            button->Refresh();
    RecalcSize();
    ResizeDialog();
}

// ---- texture files, thumbnails, time sheet, custom shader

void TexPropertyGUI_cls::RequestRedrawAndRefresh()
{
    // For changes written into the material directly by the handlers below. The redraw travels as
    // a menu command to the top-level window, and the flag is raised for the canvas. Handlers that
    // change a file name refresh its text field themselves.
    WidgetCommon_cls::SendMenuEventToTopParent(this, MenuCommandId::RedrawViews);
    MainGLCanvas_cls::msbQueueRefreshTexGUI = true;
}

void TexPropertyGUI_cls::HookFunc01(int, void* data)
{
    SceneObjTexture_cls* m = connectedTexture;
    if (!m || !GpCFileDialog || !data)
        return;
    // Data 1 selects the second file, any other value the first. The reference below lets the rest
    // of the handler treat both alike and write the choice straight into the material.
    const int slot = *static_cast<int*>(data) == 1 ? 1 : 0;
    wxString& name = slot == 0 ? m->mCTexFormat0.mStr : m->mCTexFormat1.mStr;
    GpCFileDialog->SetMessage(wxGetTranslation("Select Texture"));
    GpCFileDialog->SetWildcard("IMAGE");
    GpCFileDialog->SetStyle(wxFD_OPEN);
    // "NONE" marks a slot without a file, and then the folder of the last choice is offered.
    // Otherwise the dialog opens at the current file; the path is made absolute on a copy, so a
    // relative name in the material stays relative.
    if (name != "NONE") {
        wxFileName full(name);
        full.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
        GpCFileDialog->SetInitPathFull(full.GetFullPath());
    } else if (!msstrLastTexturePath.empty()) {
        GpCFileDialog->SetInitPathFull(msstrLastTexturePath);
    }
    if (GpCFileDialog->ShowModal() != wxID_OK)
        return;
    const wxString chosen = GpCFileDialog->GetPath();
    // Shared by all materials and both slots, and remembered even when the same file was picked
    // again. The redraw below is requested only for a real change.
    msstrLastTexturePath = chosen;
    if (chosen != name) {
        name = chosen;
        RequestRedrawAndRefresh();
    }
    texturePanel->UpdateValues(-3);
}

void TexPropertyGUI_cls::HookFunc02(int, void*)
{
    SceneObjTexture_cls* m = connectedTexture;
    // The default textures are meant for particle types; filter objects do not show this button's
    // row either. The baked size next to the button is left as it is.
    if (!m || m->mOwnerKind != 0)
        return;
    m->mCTexFormat0.mStr = "Texture/ParticleA.png";
    m->mCTexFormat1.mStr = "NONE";
    RequestRedrawAndRefresh();
    texturePanel->UpdateValues(-3);
}

void TexPropertyGUI_cls::HookFunc03(int, void* data)
{
    SceneObjTexture_cls* m = connectedTexture;
    if (!m || !data)
        return;
    // 0 and 1 clear the file of that slot, 2 opens the shader editor. The editor branch returns
    // early so that it does not fall through and clear the first file.
    const int which = *static_cast<int*>(data);
    if (which == 2) {
        // The custom shader of the material's custom entry: edited, compiled when accepted.
        const int k = std::clamp(static_cast<int>(m->mCShaderType.mValue) - 5, 0, 2);
        if (ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl)
            if (shaders->OpenCustomEditor(this, k))
                shaders->CompileCustomShader(this, k);
        RequestRedrawAndRefresh();
        return;
    }
    (which == 1 ? m->mCTexFormat1.mStr : m->mCTexFormat0.mStr) = "NONE";
    texturePanel->UpdateValues(-3);
    RequestRedrawAndRefresh();
}

void TexPropertyGUI_cls::HookFunc04(int, void*)
{
    SceneObjTexture_cls* m = connectedTexture;
    if (!m)
        return;
    // The prompt names the variables that the expression can use and the value it returns, so it
    // has to be kept in step with what the time sheet is given.
    const wxString prompt = wxString("-----") + wxGetTranslation("Predefined Variables") + "\n" +
                            "seqFrame = sequential image index" + "\n" + "frame = frame" + "\n" +
                            "subFrame = sub frame" + "\n" + "PNum = particle number" + "\n" + "-----" +
                            wxGetTranslation("Return Value") + "\n" + "sequential image index" + "\n";
    TextEntryDialogEX_cls editor(this, prompt, wxGetTranslation("Time Sheet"), m->mCTimeSheetExpression.mStr, 1, 15, 1);
    if (editor.ShowModal() != wxID_OK)
        return;
    wxString text = editor.GetValue();
    // Trims the right end only: line breaks left at the end go, while indentation at the start is
    // kept.
    text.Trim(true);
    // The material may have gone while the editor was open.
    if (connectedTexture == m)
        m->mCTimeSheetExpression.mStr = text;
}

// Puts the connected material's stored preview into the slot's panel. Without a usable preview
// both picture and remembered name are cleared, so the panel never keeps the picture of another
// material.
void TexPropertyGUI_cls::UpdateThumbnail(int slot)
{
    SceneObjTexture_cls* m = connectedTexture;
    const MaterialThumbnail_cls* t = m ? &m->mCThumbnails[slot] : nullptr;
    // The buffer must hold width x height x 3 bytes, 12288 for 64 x 64, before that many are
    // copied. The product is computed in size_t so that large images do not overflow int.
    if (t && t->IsOk() && t->rgb.size() >= size_t(t->width) * t->height * 3) {
        wxImage image(t->width, t->height);
        // Both sides are packed RGB with the top row first, so the bytes can be copied as one
        // block.
        std::copy(t->rgb.begin(), t->rgb.begin() + size_t(t->width) * t->height * 3, image.GetData());
        thumbnailPanels[slot]->SetBitmapC(0, wxBitmap(image));
        // Records which image the panel shows; CheckThumbnail compares this name to decide whether
        // to build the bitmap again.
        shownThumbnailNames[slot] = m->mstrThumbnailNames[slot];
    } else {
        thumbnailPanels[slot]->SetBitmapC(0, wxNullBitmap);
        shownThumbnailNames[slot].clear();
    }
}

// Compares names instead of pixels, which keeps it cheap enough to call on each UpdateItems. It
// does nothing without a connected material.
void TexPropertyGUI_cls::CheckThumbnail()
{
    if (!connectedTexture)
        return;
    for (int s = 0; s < 2; ++s)
        if (shownThumbnailNames[s] != connectedTexture->mstrThumbnailNames[s])
            UpdateThumbnail(s);
}

// ---- the controller's window side

void TexPropertyCtrl_cls::InitGUI(FrameMain_cls* frame)
{
    mainWindow = frame;
    dialog = new TexPropertyGUI_cls(this, DialogControl_cls::AsWindow(frame));
    mpCDialog = dialog;
    // The main window destroys the dialog as its child, so the controller's two pointers are
    // cleared when that happens and its methods then do nothing. The handler captures this, so the
    // controller has to outlive the dialog.
    dialog->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        // Destroy events of child controls travel up to the dialog as well. Without this test, the
        // end of a single button would make the controller forget a living window.
        if (e.GetEventObject() == dialog)
            dialog = nullptr, mpCDialog = nullptr;
        e.Skip();
    });
}

void TexPropertyCtrl_cls::ReconnectTexture(SceneObjTexture_cls* material, const wxString& name)
{
    // Before InitGUI or after the window is gone the request is dropped: the material is not
    // remembered and has to be connected again later.
    if (!dialog)
        return;
    dialog->ReconnectTexture(material, name);
    dialog->ResizeDialog();
}

void TexPropertyCtrl_cls::UpdateItems(bool)
{
    if (dialog) {
        // Values and row visibility come first, then the thumbnails whose name has changed. The
        // argument is ignored; the whole window is updated either way.
        dialog->UpdateValuesAll();
        dialog->CheckThumbnail();
    }
}

void TexPropertyCtrl_cls::OpenWindow(wxWindow*)
{
    if (!dialog)
        return;
    // Shown without blocking the caller. Raise matters when the window is already open behind
    // another one, where Show alone would change nothing.
    dialog->Show(true);
    dialog->Raise();
}
