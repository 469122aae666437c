// The view and camera configuration window and its controller's window side: building the view,
// path, camera, background, render, stereo and ensemble pages, keying edited path values, and
// the show/hide rules of the fish-eye, buffer and blending rows.
#include "SCENE/CameraPathGUI.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/CameraPathCtrl.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include "VIEW/StereoGramGUI.h"
#include "VIEW/TagObject.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <cmath>
#include <wx/artprov.h>
#include <wx/fontdlg.h>
#include <wx/intl.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include "BASE/MenuCommandId.h"

namespace {
// Binds the fields of a settings window straight to the values of five views, the keyed camera and
// anchor, and program-wide settings. An edit has therefore already reached its value when a hook
// runs; the hook then turns a camera to typed angles, keys changed path values and asks for a
// redraw. The other way, UpdateValuesAll reads angles and keyed values back, refreshes the pages
// and reapplies the row visibility. shownAngles joins the two directions: it holds the angles last
// read, against which HookFuncAssign recognises an edit. The controller makes the window at first
// opening and forgets it when it is destroyed.
constexpr int kViewDefault = 6554;
// The position in this list is the geometry code stored in a view or the camera, so the order must
// stay: HookFuncHS tests for 2 and 4, "Fisheye" and "FisheyeB".
wxString gGeometries[8] = {"Perspective", "Orthographic", "Fisheye",         "Panoramic",
                           "FisheyeB",    "Equirectangular", "Dual Fisheye", "Spherical Fisheye"};

// text is both the proposal and the result, and stays untouched when the user cancels.
bool AskTextByDialog(wxWindow* parent, const wxString& message, const wxString& caption, wxString& text)
{
    wxTextEntryDialog box(parent, message, caption, text);
    if (box.ShowModal() != wxID_OK)
        return false;
    text = box.GetValue();
    return true;
}

// The description is written in the form that the wxFont constructor above reads, so a chosen font
// comes back as the proposal next time. A description that gives no valid font opens the dialog
// without a proposal.
bool ChooseFontByDialog(wxWindow* parent, wxString& description)
{
    wxFont font(description);
    wxFontData data;
    if (font.IsOk())
        data.SetInitialFont(font);
    wxFontDialog box(parent, data);
    if (box.ShowModal() != wxID_OK)
        return false;
    wxFont chosen = box.GetFontData().GetChosenFont();
    if (!chosen.IsOk())
        return false;
    description = chosen.GetNativeFontInfoUserDesc();
    return true;
}

// A view camera's direction (vectors and angles) set as one undoable step: an angle typed on a
// view page turns the camera, and its undo turns it back.
class CommandSetPose_cls : public CommandItem_cls {
public:
    // Holds a full copy of the pose but only a pointer to the target, so the view must outlive the
    // command or the command must be dropped first.
    CommandSetPose_cls(PositionAndDirection_cls* target, const PositionAndDirection_cls& value, int bits)
        : CommandItem_cls(bits), mpTarget(target), mValue(value)
    {
    }
    // Ignores its flag: doing and undoing are two commands, each with its own pose, and both
    // simply assign it.
    void Execute(bool) override
    {
        *mpTarget = mValue;
        UpdateBit();
    }
    // Tells whether the target starts inside the given block of memory. The end is exclusive: for
    // a block of 100 bytes, offset 99 belongs to it and offset 100 does not.
    bool RefersTo(const void* begin, std::size_t size) const override
    {
        const char* at = reinterpret_cast<const char*>(mpTarget);
        const char* from = static_cast<const char*>(begin);
        return at >= from && at < from + size;
    }

private:
    PositionAndDirection_cls* mpTarget;
    PositionAndDirection_cls mValue;
};

// Edits of the window are undo steps that redraw the views and refresh this window.
constexpr int kEditBits = UPDATE_GL | UPDATE_CAMCONF;

// Display states remembered by the whole program: the rows are shown or hidden only on a change.
bool gViewIsFishEye[5] = {false, false, false, false, false};
// This and the FBO mode outlive the window, so a window made later starts from them instead of
// from the defaults.
unsigned gLastRenderType = 0;
unsigned gLastFboMode = 0;
// The stereo type and eye the Stereogram page's rows were last brought in line with.
unsigned gLastStereo[2] = {~0u, ~0u};
}  // namespace

// The dialogs are reached through pointers so that they can be replaced; the hooks treat a null
// pointer like a cancelled dialog.
bool (*CameraPathGUI_cls::msfnAskText)(wxWindow*, const wxString&, const wxString&, wxString&) = &AskTextByDialog;
bool (*CameraPathGUI_cls::msfnChooseFont)(wxWindow*, wxString&) = &ChooseFontByDialog;

// The id 9004 must equal the one given to viewBook. The "Default" buttons of all five view pages
// share one id, so their handler asks the notebook which page is open.
wxBEGIN_EVENT_TABLE(CameraPathGUI_cls, wxDialogEXKey)
    EVT_NOTEBOOK_PAGE_CHANGED(9004, CameraPathGUI_cls::OnNotebookChanged)
    EVT_BUTTON(kViewDefault, CameraPathGUI_cls::OnButtonViewDefault)
    EVT_MENU(MenuCommandId::RelayoutDialog, CameraPathGUI_cls::OnMenuResize)
wxEND_EVENT_TABLE()

MainGLCanvas_cls* CameraPathGUI_cls::GetView(int n)
{
    // The other views hang on the first one, so without it there are none. They are matched by
    // panel index, not by their place in the list, and null is returned when the number is
    // missing; callers must allow for that.
    MainGLCanvas_cls* first = MainGLCanvas_cls::GetFirstView();
    if (!first || n == 0)
        return first;
    for (MainGLCanvas_cls* other : first->mvpCOtherCanvas)
        if (other && static_cast<int>(other->muPanelIndex) == n)
            return other;
    return nullptr;
}

// The order of the steps matters: pages are built before they are added, the padding needs the
// fitted width, and the row states need the item numbers that the build methods store.
CameraPathGUI_cls::CameraPathGUI_cls(CameraPathCtrl_cls* c, wxWindow* parent)
    : wxDialogEXKey(parent, -1, wxGetTranslation("View and Camera Config"), wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap("wxART_CAMERA", "wxART_FRAME_ICON_C"),
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "dialogBox"),
      ctrl(c)
{
    // A changed key of the path (here, in a view or by undo) refreshes this window too.
    for (ParamGroup_cls* g : {ctrl->mpCCamera->translateGroup, ctrl->mpCCamera->rotationGroup, ctrl->mpCCamera->scaleGroup,
                              ctrl->mpCCamera->propertyGroup, ctrl->mpCAnchor->translateGroup})
        g->AddUpdateBit(UPDATE_CAMCONF);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    viewBook = new wxNotebook(this, 9004);
    settingsBook = new wxNotebook(this, 9005);
    wxFont font;
    FontProvider_cls::GetBasicFont(font, 10);
    if (font.IsOk()) {
        viewBook->SetFont(font);
        settingsBook->SetFont(font);
    }
    sizer->Add(viewBook, 0, wxEXPAND);
    sizer->Add(settingsBook, 0, wxEXPAND);
    for (int n = 0; n < 5; ++n)
        BuildViewPage(n);
    BuildPathPage();
    BuildCameraPage();
    BuildBGPage();
    BuildRenderPage();
    BuildEnsemblePage();
    // Without a StereoGram object there is no stereo page and stereoPanel stays null, which is why
    // its later uses test it.
    if (StereoGram_cls* stereo = StereoGram_cls::mspCInstance)
        stereoPanel = new StereoGramPanel_cls(stereo, settingsBook);
    const char* viewLabels[5] = {"V0", "V1", "V2", "V3", "EX"};
    // The five views come first so that a page's index equals its view number, as the page change
    // and "Default" handlers assume.
    for (int n = 0; n < 5; ++n)
        viewBook->AddPage(viewPanels[n], viewLabels[n]);
    viewBook->AddPage(pathPanel, wxGetTranslation("Path"));
    viewBook->AddPage(cameraPanel, wxGetTranslation("Camera"));
    settingsBook->AddPage(bgPanel, wxGetTranslation("BG"));
    settingsBook->AddPage(renderPanel, wxGetTranslation("Render"));
    if (stereoPanel)
        settingsBook->AddPage(stereoPanel->GetPanel(), wxGetTranslation("Stereogram"));
    // Added after the stereo page, which is thereby at index 2, behind BG and Render, as
    // SelectStereogram expects.
    settingsBook->AddPage(ensemblePanel, wxGetTranslation("Ensemble"));
    SetSizerAndFit(sizer);
    bgPanel->SetPaddingWidth(GetClientSize().x - 8);
    renderPanel->SetPaddingWidth(GetClientSize().x - 8);
    // The conditional rows start as the remembered states say.
    for (int n = 0; n < 5; ++n)
        viewPanels[n]->ShowItem(static_cast<unsigned>(fisheyeRowItem), gViewIsFishEye[n]);
    // Must be done here for a new window: HookFuncHS acts only when a state differs from the
    // remembered one, so after a reopening it would find no change and leave the rows wrong.
    renderPanel->ShowItem(static_cast<unsigned>(bufferRowItem), gLastFboMode > 0);
    renderPanel->ShowItem(static_cast<unsigned>(alphaBlendItem), gLastRenderType == 1);
    UpdateValuesAll();
    CheckNoteBookResize();
    // Keeps the shared flag right when the window is closed or hidden by any route. Skip lets the
    // dialog's own handling of the event go on.
    Bind(wxEVT_SHOW, [](wxShowEvent& e) {
        MainGLCanvas_cls::msbCameraConfigShown = e.IsShown();
        e.Skip();
    });
}

CameraPathGUI_cls::~CameraPathGUI_cls()
{
    // A window destroyed while still shown must not leave the flag set.
    MainGLCanvas_cls::msbCameraConfigShown = false;
    // Deleted here, while the notebook that holds its page still exists: this body runs before the
    // base class destroys the child windows.
    delete stereoPanel;
}

// The page is built even when view n doesn't exist: its fields are then bound to placeholder
// members and disabled, so that item numbers and page indices are the same for all five.
void CameraPathGUI_cls::BuildViewPage(int n)
{
    MainGLCanvas_cls* v = GetView(n);
    auto* p = viewPanels[n] = new MultiInputPanel_cls(viewBook);
    p->miLabelWidth = 110;
    p->miControlWidth = 70;
    // Each edit is one undo step; a typed angle turns the camera in HookFuncAssign (one step too).
    p->miUndoMode = 1;
    p->miUpdateBits = kEditBits;
    const int row = p->CombinePointerSizer(2, wxGetTranslation("Geometry"));
    // The width holds for the items added after it, so it is widened for the list and set back for
    // the button.
    p->miControlWidth = 140;
    geometryItem = p->CombinePointerList(v ? &v->mCGLGeometry.mValue : &placeholderInt, 8, gGeometries, wxEmptyString);
    p->miControlWidth = 70;
    p->CombinePointerButton(kViewDefault, wxGetTranslation("Default"));
    (void)row;
    PositionAndDirection_cls* pose = v ? &v->mCFreeCamera : nullptr;
    const int t = p->CombinePointerSizer(3, wxGetTranslation("Translate"));
    for (int k = 0; k < 3; ++k)
        p->CombinePointer(ITEM_DOUBLE, pose ? &pose->mCPosition.mPos[k] : &placeholderDouble[k], wxEmptyString);
    p->SetColorForXYZ(static_cast<unsigned>(t + 1));
    const int r = p->CombinePointerSizer(3, wxGetTranslation("Rotate"));
    // The fields are numbered on from their row's own item, so r + 1 is the first angle.
    rotateItem = r + 1;
    double* angles[3] = {pose ? &pose->mCDirection.mRoll : &placeholderDouble[3],
                         pose ? &pose->mCDirection.mPitch : &placeholderDouble[4],
                         pose ? &pose->mCDirection.mYaw : &placeholderDouble[5]};
    // The angles are bound without an undo step of their own, because HookFuncAssign records the
    // whole turn; otherwise one typed angle would take two undos.
    p->miUndoMode = 0;
    for (int k = 0; k < 3; ++k)
        p->CombinePointer(ITEM_DOUBLE, angles[k], wxEmptyString);
    p->miUndoMode = 1;
    p->SetColorForXYZ(static_cast<unsigned>(r + 1));
    const int a = p->CombinePointerSizer(3, wxGetTranslation("Pivot"));
    // The pivot is one static value shared by all views, so an edit on one view page changes it
    // for the others too.
    for (int k = 0; k < 3; ++k)
        p->CombinePointer(ITEM_DOUBLE, &MainGLCanvas_cls::msCAnchorPos.mPos[k], wxEmptyString);
    p->SetColorForXYZ(static_cast<unsigned>(a + 1));
    viewAngleItem = p->SetInputAndSlider(ITEM_FLOAT, v ? &v->mCCameraProperty.mCPersAngle.mValue : &placeholderFloat[0],
                                         wxGetTranslation("View Angle"), 70, 140);
    // Slider ranges are in slider units: the value is units / resolution (here whole degrees).
    p->SetRange(-5, 1, 180, 1);
    p->miControlWidth = 70;
    p->CombinePointerSizer(3, wxGetTranslation("DepthMIN/MAX"));
    p->CombinePointer(ITEM_FLOAT, v ? &v->mCCameraProperty.mCDepthMin.mValue : &placeholderFloat[1], wxEmptyString);
    p->CombinePointer(ITEM_FLOAT, v ? &v->mCCameraProperty.mCDepthMax.mValue : &placeholderFloat[2], wxEmptyString);
    editorButtonItem = p->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Editor"));
    fisheyeRowItem = p->CombinePointerSizer(2, wxEmptyString);
    p->miControlWidth = 110;
    p->CombinePointer(ITEM_BOOL, v ? &v->mCDistortion.mValue : &placeholderBool[0], wxGetTranslation("Distortion"));
    p->CombinePointer(ITEM_BOOL, v ? &v->mCFisheyeGrid.mValue : &placeholderBool[1], wxGetTranslation("Fisheye Grid"));
    p->FinishSetting(nullptr);
    // Placeholders would accept input that leads nowhere, so the whole page is disabled.
    if (!v)
        p->EnableItemAll(false);
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFunc02, 0, -1);
    // The view travels as n + 1: a null datum would stand for the panel, and view 0 would be lost.
    p->SetHook(this, &HookItem_cls::HookFunc03, 6, editorButtonItem,
               reinterpret_cast<void*>(static_cast<intptr_t>(n + 1)));
    // Text and slider edits end in the same method, which finds out by comparison what was
    // changed.
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 4, -1);
}

void CameraPathGUI_cls::BuildPathPage()
{
    auto* p = pathPanel = new MultiInputPanel_cls(viewBook);
    p->miLabelWidth = 110;
    p->miControlWidth = 70;
    p->miUndoMode = 0;  // the edited current values become keys in HookFuncAssign
    CameraPath_cls* cam = ctrl->mpCCamera;
    AnchorPath_cls* anc = ctrl->mpCAnchor;
    // Runs in step with the labels: row g edits group g. Each of the four groups has to have three
    // parameters, one per axis.
    ParamGroup_cls* groups[4] = {cam->translateGroup, cam->rotationGroup, cam->scaleGroup, anc->translateGroup};
    const char* labels[4] = {"Translae", "Rotation", "Scale", "Anchor"};  // the first is spelled so
    for (int g = 0; g < 4; ++g) {
        const int row = p->CombinePointerSizer(3, wxGetTranslation(labels[g]));
        for (int k = 0; k < 3; ++k)
            p->CombinePointer(ITEM_DOUBLE, &groups[g]->mvCParam[k].mCurrentValue, wxEmptyString);
        p->SetColorForXYZ(static_cast<unsigned>(row + 1));
    }
    p->miControlWidth = 140;
    anchorDistanceItem = p->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Anchor Distance"));
    p->FinishSetting(nullptr);
    // An edit changes only the current value at the present time; HookFuncAssign makes it a key.
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    p->SetHook(this, &HookItem_cls::HookFunc05, 6, anchorDistanceItem);
}

void CameraPathGUI_cls::BuildCameraPage()
{
    auto* p = cameraPanel = new MultiInputPanel_cls(viewBook);
    p->miLabelWidth = 110;
    p->miControlWidth = 140;
    // Plain settings are undo steps of their own; the lens values become keys in HookFuncAssign,
    // and the key is their one undo step.
    p->miUndoMode = 1;
    p->miUpdateBits = kEditBits;
    CameraPath_cls* cam = ctrl->mpCCamera;
    p->CombinePointerSizer(1, wxGetTranslation("Camera Geom."));
    p->CombinePointerList(&cam->cameraGeometry.mValue, 8, gGeometries, wxEmptyString);
    p->CombinePointer(ITEM_BOOL, &cam->lookAnchor.mValue, wxGetTranslation("Look Anchor"));
    p->miUndoMode = 0;
    // The lens values are read by index: 0 is the view angle, 1 and 2 the near and far clip depth,
    // in the order in which CameraPath_cls names them.
    cameraAngleItem = p->SetInputAndSlider(ITEM_DOUBLE, &cam->propertyGroup->mvCParam[0].mCurrentValue, wxGetTranslation("View Angle"),
                         70, 140);
    p->SetRange(-5, 1, 180, 1);
    p->miControlWidth = 70;
    // Bound to a member of the window and not to the camera; UpdateValuesAll computes it.
    horizontalAngleItem = p->CombinePointer(ITEM_FLOAT, &horizontalAngle, wxGetTranslation("Hor. Angle"));
    p->CombinePointerSizer(2, wxGetTranslation("DepthMIN/MAX"));
    p->CombinePointer(ITEM_DOUBLE, &cam->propertyGroup->mvCParam[1].mCurrentValue, wxEmptyString);
    p->CombinePointer(ITEM_DOUBLE, &cam->propertyGroup->mvCParam[2].mCurrentValue, wxEmptyString);
    // Set back to 1, since the fish-eye offset is a plain setting without keys and so needs an
    // undo step of its own.
    p->miUndoMode = 1;
    p->SetInputAndSlider(ITEM_FLOAT, &cam->fishEyeOffset.mValue, wxGetTranslation("Fisheye Offset"), 70, 140);
    p->SetRange(-5, -90, 90, 1);
    p->FinishSetting(nullptr);
    // The horizontal angle follows the view angle; typing into it changes nothing.
    p->EnableItem(horizontalAngleItem, false);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 4, -1);
}

void CameraPathGUI_cls::BuildBGPage()
{
    static wxString grids[3] = {"Grid", "Circle", "Polar"};
    static wxString fonts[5] = {"HELVETICA_10", "HELVETICA_12", "HELVETICA_18", "TIMES_ROMAN_10", "TIMES_ROMAN_24"};
    auto* p = bgPanel = new MultiInputPanel_cls(settingsBook);
    p->miLabelWidth = 110;
    p->miControlWidth = 70;
    p->miUpdateBits = kEditBits;
    // Curves, tips and buttons share one index, so the three lists must keep the same order.
    ColorCurve_cls* curves[3] = {MainGLCanvas_cls::mspCClrCurveBG, MainGLCanvas_cls::mspCClrCurveOut,
                                 TagObjectCtrl_cls::mspCClrCurveTag};
    const char* tips[3] = {"Background Color", "Mask Color", "Tag Color"};
    p->CombinePointerSizer(3, wxGetTranslation("BG Colors"));
    for (int i = 0; i < 3; ++i) {
        bgButtons[i] = new ColorCurveBtn_cls(p, curves[i], true, true, false);
        bgButtons[i]->SetToolTip(wxGetTranslation(tips[i]));
        // The colour is painted right of the 20-pixel curve switch: the button needs room for both.
        bgButtons[i]->SetInitialSize(wxSize(p->miControlWidth, 20));
        p->CombinePointer(ITEM_WINDOW, bgButtons[i], wxEmptyString);
    }
    p->CombinePointerSizer(3, wxGetTranslation("Grid and Width"));
    MainGLCanvas_cls* current = GpCurrentGLPanel ? GpCurrentGLPanel : GetView(0);
    // The grid type belongs to a single view. The item number is kept because BindGridChoice
    // points this list at another view when the page changes.
    gridItem = p->CombinePointerList(current ? &current->mCGridType.mValue : &placeholderGrid, 3, grids, wxEmptyString);
    p->CombinePointer(ITEM_FLOAT, &MainGLCanvas_cls::msCLineWidth.mValue, wxEmptyString);
    // The slider is bound to the same value as the field before it, so the two are two ways to
    // edit one width.
    p->CombinePointer(ITEM_FLOAT_SLIDER, &MainGLCanvas_cls::msCLineWidth.mValue, wxEmptyString);
    p->SetRange(-1, 10, 100, 10);  // widths 1 to 10 in tenths
    p->miControlWidth = 140;
    p->CombinePointerList(&TagObjectCtrl_cls::msCTagFontIndex.mValue, 5, fonts, wxGetTranslation("GL Font"));
    p->CombinePointerSizer(3, wxGetTranslation("Tag Font"));
    p->CombinePointer(ITEM_STRING, &TagObjectCtrl_cls::msCTagFontDesc.mStr, wxEmptyString);
    p->miControlWidth = 50;
    fontButtonItem = p->CombinePointerButton(wxWindow::NewControlId(), wxGetTranslation("Font"));
    p->CombinePointer(ITEM_FLOAT, &TagObjectCtrl_cls::msCTagScale.mValue, wxEmptyString);
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFunc04, 6, fontButtonItem);
}

void CameraPathGUI_cls::BuildRenderPage()
{
    static wxString fbo[3] = {"Direct Drawing", "Use 16bit FBO as buffers", "Use 8bit FBO as buffers"};
    static wxString sizes[7] = {"256x256", "512x512", "1024x1024", "2048x2048", "4096x4096", "8192x8192", "16384x16384"};
    static wxString fishSizes[3] = {"FishEye 2K", "FishEye 4K", "FishEye 8K"};
    static wxString types[3] = {"RGB", "RGBA", "Depth Buffer"};
    static wxString blends[2] = {"accurate", "classic"};
    // The panel keeps pointers to the bound values, so these must outlive the call. There are two,
    // so that the FBO and blending lists don't change each other when no preferences are set.
    static unsigned noPreference[2] = {0, 0};
    auto* p = renderPanel = new MultiInputPanel_cls(settingsBook);
    p->miLabelWidth = 110;
    p->miControlWidth = 200;
    // Each choice is one undo step that redraws the views and refreshes this window.
    p->miUpdateBits = UPDATE_GL | UPDATE_CAMCONF;
    p->CombinePointerList(ctrl->mpuPrefUseFBO ? ctrl->mpuPrefUseFBO : &noPreference[0], 3, fbo, wxGetTranslation("FBO"));
    // HookFuncHS hides or shows the size lists through this row's number: they matter only when an
    // FBO is used, that is for a choice above 0.
    bufferRowItem = p->CombinePointerSizer(2, wxGetTranslation("Buffer Size"));
    p->miControlWidth = 110;
    p->CombinePointerList(&MainGLCanvas_cls::msCFBOSizeIndex.mValue, 7, sizes, wxEmptyString);
    p->CombinePointerList(&MainGLCanvas_cls::msCFBOSizeFishEye.mValue, 3, fishSizes, wxEmptyString);
    p->miControlWidth = 200;
    renderTypeItem = p->CombinePointerList(&MainGLCanvas_cls::msCRenderType.mValue, 3, types, wxGetTranslation("RenderType"));
    alphaBlendItem = p->CombinePointerList(ctrl->mpuPrefBlendType ? ctrl->mpuPrefBlendType : &noPreference[1], 2, blends,
                                           wxGetTranslation("AlphaBlend"));
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 0, -1);
    // The buffer and blending rows follow their choices here too, not only after a view page's change.
    p->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1);
}

void CameraPathGUI_cls::BuildEnsemblePage()
{
    static wxString downsize[3] = {"do not use", "Downsize points", "Adjust size"};
    // These values take the bindings when there is no time controller; being static, they stay
    // valid as long as the fields that point at them.
    static bool noBool[3] = {};
    static int noInt = 4;
    static unsigned noUnsigned = 1;
    TimeCtrl_cls* time = Parameters_cls::GetPCTimeCtrl();
    auto* p = ensemblePanel = new MultiInputPanel_cls(settingsBook);
    p->miLabelWidth = 110;
    p->miControlWidth = 110;
    p->miUpdateBits = kEditBits;
    p->CombinePointerSizer(3, wxEmptyString);
    p->CombinePointer(ITEM_BOOL, time ? &time->mbTimeUseEnsemble : &noBool[0], wxGetTranslation("Ensemble"));
    p->miControlWidth = 60;
    // The number field and the slider below share this one count and must get the same range.
    int* samples = time ? &time->mCMotionBlur.miEnsembleSampleNum : &noInt;
    p->CombinePointer(ITEM_INT, samples, wxEmptyString);
    p->SetRange(-1, 1, 256, 255);
    p->miControlWidth = 120;
    p->CombinePointer(ITEM_INT_SLIDER, samples, wxEmptyString);
    p->SetRange(-1, 1, 256, 255);
    p->miControlWidth = 150;
    p->CombinePointerSizer(2, wxEmptyString);
    p->CombinePointer(ITEM_BOOL, time ? &time->mbTimeUseGammaEnsemble : &noBool[1], wxGetTranslation("Gamma Correction"));
    p->CombinePointer(ITEM_BOOL, time ? &time->mbTimeUseTransparentShadowEnsemble : &noBool[2],
                      wxGetTranslation("Transparent Shadow"));
    p->CombinePointerList(time ? &time->muEnsembleDownsize : &noUnsigned, 3, downsize, wxGetTranslation("Downsize"));
    p->FinishSetting(nullptr);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 2, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 0, -1);
    p->SetHook(this, &HookItem_cls::HookFuncAssign, 4, -1);
}

// Brings the whole window in line with the program's state: first the values are worked out, then
// the pages show them, then the rows follow. It also runs after an undo, so it can't assume that a
// change came from this window.
void CameraPathGUI_cls::UpdateValuesAll()
{
    // Mouse navigation moves the views' cameras without touching their angles: read them first.
    for (int n = 0; n < 5; ++n)
        if (MainGLCanvas_cls* v = GetView(n)) {
            Direction_cls& d = v->mCFreeCamera.mCDirection;
            d.UpdateYPR(false);
            // Remembered as the state before the next edit. If they were not read anew here, a
            // mouse turn would look like typed angles in HookFuncAssign.
            shownAngles[n][0] = d.mRoll;
            shownAngles[n][1] = d.mPitch;
            shownAngles[n][2] = d.mYaw;
        }
    CameraPath_cls* cam = ctrl->mpCCamera;
    // Puts the keyed values at the current time into the fields' variables, so an edited value has
    // to be made a key before this runs.
    for (Parameters_cls& p : cam->propertyGroup->mvCParam)
        p.CalcInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false);
    for (ParamGroup_cls* g : {cam->translateGroup, cam->rotationGroup, cam->scaleGroup, ctrl->mpCAnchor->translateGroup})
        for (Parameters_cls& p : g->mvCParam)
            p.CalcInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false);
    int w = 640, h = 480;
    if (ImgSequence_cls* seq = ImgSequence_cls::mspCInstance) {
        w = seq->miOutputWidth;
        // A height of 0 or less becomes 1, which keeps the aspect division valid.
        h = seq->miOutputHeight > 0 ? seq->miOutputHeight : 1;
    }
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const double v = cam->propertyGroup->mvCParam[0].mCurrentValue;
    // Half the view angle in radians: dividing by 360 instead of 180 takes the half.
    const float tangent = std::tan(static_cast<float>(v * 3.14159 / 360.0));
    // Widens the half angle by the aspect in tangent space, since angles don't scale linearly. At
    // 640 x 480 and a view angle of 35, tan(17.5) is 0.315, times 1.333 is 0.420, and the result
    // is about 45.6 degrees.
    horizontalAngle = static_cast<float>(2.0 * std::atan(aspect * tangent) * 180.0 / 3.14159);
    for (MultiInputPanel_cls* p : viewPanels)
        p->UpdateValues(-3);
    for (MultiInputPanel_cls* p : {bgPanel, renderPanel, ensemblePanel, pathPanel, cameraPanel})
        p->UpdateValues(-3);
    if (stereoPanel) {
        stereoPanel->UpdateValues();
        // An undone stereo choice hides or shows the page's rows as the choice itself did.
        if (const StereoGram_cls* stereo = StereoGram_cls::mspCInstance) {
            const unsigned now[2] = {stereo->mCStereogramType.mValue, stereo->mCStereogramEye.mValue};
            // Compared first, so that the stereo rows are laid out only after a change; the
            // starting values of ~0u make the first comparison differ.
            if (now[0] != gLastStereo[0] || now[1] != gLastStereo[1]) {
                gLastStereo[0] = now[0];
                gLastStereo[1] = now[1];
                stereoPanel->HideAndShowItems();
            }
        }
    }
    // An undone choice brings its rows back as the choice itself did.
    HookFuncHS(0, nullptr);
}

void CameraPathGUI_cls::SelectStereogram()
{
    settingsBook->SetSelection(2);
}

// Measures each notebook's pages, sets its least size, enlarges pages that are too small and
// finally fits the dialog. Call it after rows are shown or hidden, since the needed height changes
// with them.
void CameraPathGUI_cls::CheckNoteBookResize()
{
    // Each notebook is as large as its largest page needs (rows and page border), plus its tabs
    // as the toolkit draws them, so that no row is squeezed or cut.
    for (wxNotebook* book : {viewBook, settingsBook}) {
        book->Layout();
        wxSize largest(0, 0);
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            page->Layout();
            // The part of a page that its rows can't use; it is added to both measurements below,
            // which cover only the inside.
            const wxSize border = page->GetSize() - page->GetClientSize();
            // IncTo raises width and height separately, so the result can take its width from one
            // page and its height from another.
            largest.IncTo(page->GetSizer() ? page->GetSizer()->CalcMin() + border : page->GetBestSize());
            // The rows as laid out: a row shown by a choice can reach a pixel or two below what
            // the sizer's least size counts (a check box taller than its text), and the page
            // must hold it whole, or the toolkit squeezes the check box below its least height.
            wxSize rows(0, 0);
            for (wxWindow* child : page->GetChildren())
                if (child->IsShown()) {
                    const wxRect r = child->GetRect();
                    // GetRight and GetBottom name the last pixel inside: a child at x 10 with
                    // width 70 has its right edge at 79 and needs 80.
                    rows.IncTo(wxSize(r.GetRight() + 1, r.GetBottom() + 1));
                }
            largest.IncTo(rows + border);
        }
        book->SetMinSize(book->CalcSizeFromPage(largest));
        // GTK allocates every page of a notebook when the window is shown, with the rows as they
        // were last laid out: a page laid out at its first, tiny size (its rows shown or hidden
        // before the window had a size) would squeeze its check boxes and fields once.
        for (size_t i = 0; i < book->GetPageCount(); ++i) {
            wxWindow* page = book->GetPage(i);
            // A page too small in either direction gets the full common size; a page that is large
            // enough keeps its own, so nothing shrinks here.
            page->SetSize(page->GetSize().x < largest.x || page->GetSize().y < largest.y ? largest : page->GetSize());
            page->Layout();
        }
    }
    GetSizer()->Layout();
    Fit();
}

// Serves the edits of many pages and isn't told which field changed, so it compares every view's
// angles with the last shown ones and lets each path group check itself. Nothing is recorded for
// what is unchanged.
void CameraPathGUI_cls::HookFuncAssign(int, void*)
{
    // An edited angle of a view turns its camera to the angles typed. A free view keeps looking
    // at the pivot, so its camera goes round the pivot to look along the typed direction (the
    // view's re-aim then finds it already aimed and keeps the turn).
    for (int n = 0; n < 5; ++n) {
        MainGLCanvas_cls* v = GetView(n);
        if (!v)
            continue;
        PositionAndDirection_cls& pose = v->mCFreeCamera;
        Direction_cls& d = pose.mCDirection;
        const double angles[3] = {d.mRoll, d.mPitch, d.mYaw};
        if (angles[0] != shownAngles[n][0] || angles[1] != shownAngles[n][1] || angles[2] != shownAngles[n][2]) {
            const Direction_cls turned = SceneObj_cls::DirectionFromRotation(angles);
            // The typed angles are already in pose, as the fields are bound to it. The old state
            // therefore has to be rebuilt from shownAngles, or undo would restore the new numbers
            // beside the old vectors.
            PositionAndDirection_cls before = pose, after = pose;
            before.mCDirection.mRoll = shownAngles[n][0];
            before.mCDirection.mPitch = shownAngles[n][1];
            before.mCDirection.mYaw = shownAngles[n][2];
            // Only the three vectors are taken over, so that the angles stay as they were typed.
            for (int k = 0; k < 3; ++k) {
                after.mCDirection.mView[k] = turned.mView[k];
                after.mCDirection.mUp[k] = turned.mUp[k];
                after.mCDirection.mRight[k] = turned.mRight[k];
            }
            // Only in display mode 0 does the camera move as well; in other modes it turns where
            // it stands.
            if (v->GetDisplayMode() == 0) {
                const double* pivot = MainGLCanvas_cls::msCAnchorPos.mPos;
                double distance = 0;
                for (int k = 0; k < 3; ++k)
                    distance += (pivot[k] - pose.mCPosition.mPos[k]) * (pivot[k] - pose.mCPosition.mPos[k]);
                distance = std::sqrt(distance);
                // Keeps the distance to the pivot: with the pivot at the origin and the camera at
                // (-3, 0, 3) the distance is 4.243, and a typed direction of (1, 0, 0) puts the
                // camera at (-4.243, 0, 0). A camera standing on the pivot stays there.
                if (distance > 0)
                    for (int k = 0; k < 3; ++k)
                        after.mCPosition.mPos[k] = pivot[k] - distance * turned.mView[k];
            }
            // The new pose goes first and the old one second; ExecCurrent then applies the new
            // one, which brings the vectors in line with the angles.
            GCUndoList.PushNewCommand(new CommandSetPose_cls(&pose, after, kEditBits),
                                      new CommandSetPose_cls(&pose, before, kEditBits));
            GCUndoList.ExecCurrent();
            // Takes the edit as shown, so that the next call doesn't record it again.
            for (int k = 0; k < 3; ++k)
                shownAngles[n][k] = angles[k];
        }
    }
    CameraPath_cls* cam = ctrl->mpCCamera;
    // Each group sets a key only if its current values differ from its keyed ones, so an edit
    // elsewhere in the window adds none.
    for (ParamGroup_cls* g : {cam->translateGroup, cam->rotationGroup, cam->scaleGroup, cam->propertyGroup,
                              ctrl->mpCAnchor->translateGroup})
        g->SetKeyFrameIfChanged(-1);
    WidgetCommon_cls::SendMenuEventToTopParent(this, MenuCommandId::RedrawViews);
}

void CameraPathGUI_cls::HookFunc02(int, void*)
{
    WidgetCommon_cls::SendMenuEventToTopParent(this, MenuCommandId::UpdateViewControls);
}

void CameraPathGUI_cls::HookFunc03(int, void* data)
{
    // The datum holds the view number plus 1, as set when the page was built. The view is looked
    // up at the click, so one that no longer exists is passed over.
    if (MainGLCanvas_cls* v = GetView(static_cast<int>(reinterpret_cast<intptr_t>(data)) - 1))
        v->OpenExpressionDialog();
}

void CameraPathGUI_cls::HookFunc04(int, void*)
{
    wxString& desc = TagObjectCtrl_cls::msCTagFontDesc.mStr;
    // The dialog works on a copy, so cancelling leaves the description alone, and the undo command
    // can still take the old text from desc.
    wxString chosen = desc;
    if (!msfnChooseFont || !msfnChooseFont(bgPanel, chosen))
        return;
    const long long bits = 18;
    // Both commands must be made before ExecCurrent, since the second one reads the old value from
    // desc.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&desc, chosen, bits), new CommandSetValue_cls(&desc, desc, bits));
    GCUndoList.ExecCurrent();
    bgPanel->UpdateValues(-3);
}

// Moves the anchor onto the camera's line of sight at a distance the user types; the present
// distance is the proposal. A camera at (-3, 0, 3) that looks along (0.707, 0, -0.707) and the
// answer 2 give an anchor near (-1.586, 0, 1.586).
void CameraPathGUI_cls::HookFunc05(int, void*)
{
    CameraPath_cls* cam = ctrl->mpCCamera;
    AnchorPath_cls* anc = ctrl->mpCAnchor;
    double camPos[3], ancPos[3];
    for (int k = 0; k < 3; ++k) {
        camPos[k] = cam->translateGroup->mvCParam[k].mCurrentValue;
        ancPos[k] = anc->translateGroup->mvCParam[k].mCurrentValue;
    }
    const double d = std::sqrt((camPos[0] - ancPos[0]) * (camPos[0] - ancPos[0]) +
                               (camPos[1] - ancPos[1]) * (camPos[1] - ancPos[1]) +
                               (camPos[2] - ancPos[2]) * (camPos[2] - ancPos[2]));
    // "%g" rounds to six digits, so the answer is compared as text: confirming the proposal must
    // not move the anchor by the rounding.
    const wxString shown = wxString::Format("%g", d);
    wxString answer = shown;
    if (!msfnAskText ||
        !msfnAskText(this, wxGetTranslation("Set anchor position in ahead of camera, at a distance of this value"),
                     wxGetTranslation("Numerical Input"), answer))
        return;
    if (answer.empty() || answer == shown)
        return;
    double distance = 0;
    if (!answer.ToCDouble(&distance))
        distance = std::atof(answer.utf8_str());
    const double* view = cam->currentPose.mCDirection.mView;
    for (int k = 0; k < 3; ++k) {
        const double p = camPos[k] + distance * view[k];
        anc->translateGroup->mvCParam[k].mCurrentValue = p;
        // The pose is set too, so that code reading it before the next time update finds the new
        // place.
        anc->currentPose.mCPosition.mPos[k] = p;
    }
    // Must come before UpdateValuesAll, which recomputes the current values from the keys.
    anc->translateGroup->SetKeyFrameIfChanged(-1);
    UpdateValuesAll();
    WidgetCommon_cls::SendMenuEventToTopParent(this, MenuCommandId::RedrawViews);
}

// Compares the choices with the remembered states and touches the rows only on a difference, so it
// is cheap to call after each edit and refresh. Changing sizes on each call would lay out the
// whole window again for nothing.
void CameraPathGUI_cls::HookFuncHS(int, void*)
{
    bool changed = false;
    for (int n = 0; n < 5; ++n) {
        MainGLCanvas_cls* v = GetView(n);
        const int geometry = v ? v->mCGLGeometry.mValue : 0;
        // Only these two geometries have the distortion and grid settings; the dual and spherical
        // fish-eye, 6 and 7, don't show the row.
        const bool fish = geometry == 2 || geometry == 4;
        if (fish != gViewIsFishEye[n]) {
            gViewIsFishEye[n] = fish;
            viewPanels[n]->ShowItem(static_cast<unsigned>(fisheyeRowItem), fish);
            viewPanels[n]->Layout();
            changed = true;
        }
    }
    const unsigned renderType = MainGLCanvas_cls::msCRenderType.mValue;
    const unsigned fboMode = ctrl->mpuPrefUseFBO ? *ctrl->mpuPrefUseFBO : 0;
    // Both branches end in the same resize. A view row changed above is covered by this one too,
    // so the notebooks are measured once even when several things changed.
    if (renderType != gLastRenderType || fboMode != gLastFboMode) {
        gLastRenderType = renderType;
        gLastFboMode = fboMode;
        renderPanel->ShowItem(static_cast<unsigned>(bufferRowItem), fboMode > 0);
        renderPanel->ShowItem(static_cast<unsigned>(alphaBlendItem), renderType == 1);
        renderPanel->Layout();
        if (stereoPanel)
            stereoPanel->HideAndShowItems();
        CheckNoteBookResize();
    } else if (changed) {
        if (stereoPanel)
            stereoPanel->HideAndShowItems();
        CheckNoteBookResize();
    }
}

void CameraPathGUI_cls::BindGridChoice(int view)
{
    MainGLCanvas_cls* v = GetView(view);
    // Reconnect changes where the list reads and writes; the refresh after it is needed to show
    // the new view's choice.
    bgPanel->Reconnect(gridItem, v ? &v->mCGridType.mValue : &placeholderGrid);
    bgPanel->UpdateValues(-3);
}

void CameraPathGUI_cls::OnNotebookChanged(wxBookCtrlEvent& event)
{
    const int page = event.GetSelection();
    // The Path and Camera pages, 5 and 6, belong to no view, so the grid list shows view 0 for
    // them.
    BindGridChoice(page >= 0 && page < 5 ? page : 0);
    event.Skip();
}

void CameraPathGUI_cls::OnButtonViewDefault(wxCommandEvent&)
{
    const int page = viewBook->GetSelection();
    if (MainGLCanvas_cls* v = GetView(page >= 0 && page < 5 ? page : 0))
        if (v->GetDisplayMode() == 0) {
            v->SetCameraToDefaultPos();
            // The reset gives the camera new vectors, so its angles have to be brought up to date
            // before the fields show them.
            v->mCFreeCamera.mCDirection.UpdateYPR(true);
        }
    UpdateValuesAll();
    WidgetCommon_cls::SendMenuEventToTopParent(this, MenuCommandId::RedrawViews);
}

void CameraPathGUI_cls::OnMenuResize(wxCommandEvent&)
{
    CheckNoteBookResize();
    ResizeDialog();
}

// ---- the controller's window side

void CameraPathCtrl_cls::InitGUI(FrameMain_cls*)
{
    // The window is made on first opening, with the main window as parent (the views it binds
    // exist by then).
}

void CameraPathCtrl_cls::UpdateItems(bool)
{
    // Until the first opening there is no window, and a refresh does nothing.
    if (mpCDialog)
        mpCDialog->UpdateValuesAll();
}

bool CameraPathCtrl_cls::IsGUIShownOnScreen() const
{
    return mpCDialog && mpCDialog->IsShownOnScreen();
}

// Makes the window at the first call and afterwards only refreshes, shows and raises the same one.
// The caller of that first call stays its parent.
void CameraPathCtrl_cls::OpenWindow(wxWindow* caller, bool stereo)
{
    if (!mpCDialog) {
        auto* dialog = new CameraPathGUI_cls(this, caller);
        mpCDialog = dialog;
        // The main window destroys its children; forget the window then.
        dialog->Bind(wxEVT_DESTROY, [this, dialog](wxWindowDestroyEvent& e) {
            // Destroy events travel up from child windows, so one from a single control arrives
            // here as well; only the dialog's own may clear the pointer.
            if (e.GetEventObject() == dialog)
                mpCDialog = nullptr;
            e.Skip();
        });
    }
    if (stereo)
        mpCDialog->SelectStereogram();
    // Done before showing, because views and keys may have changed while the window was hidden.
    mpCDialog->UpdateValuesAll();
    mpCDialog->Show(true);
    MainGLCanvas_cls::msbCameraConfigShown = true;
    mpCDialog->Raise();
}
