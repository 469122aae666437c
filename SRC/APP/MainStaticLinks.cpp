// The class-wide hooks and links of the lower folders as the main object sees them: the one place
// where it fills those it serves (LinkStatics, at the three moments of the start), empties them
// when it goes (UnlinkStatics), and the table of every hook and link of the program with who
// fills it and why the few it does not fill are left where they are (the start-up test reads it).
#include "APP/BtmHalfPanel.h"
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Shortcut.h"
#include "APP/UpdateStatusBar.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "BASE/Filename.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/ObjectGlyph.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterObject.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaModifySnap.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaSetData.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamTL.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrlGUI.h"
#include "PARAM/TimeCtrlGUIBox.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PeriodicBoundaryGUI.h"
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovObjectMesh.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRayGUI.h"
#include "POVRAY/PovSerialize.h"
#include "SCENE/CameraPathGUI.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/SceneObj.h"
#include "SCENE/SceneObjTexture.h"
#include "SCENE/TexPropertyGUI.h"
#include "VIEW/Exposure.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/MouseCtrl.h"
#include "VIEW/MoveItem.h"
#include "VIEW/StereoGram.h"
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/InputItem.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/app.h>
#include <string>
#include <wx/clipbrd.h>

namespace {
// Time lines and keys travel as Unicode text; any clipboard content that offers plain text is
// taken, whoever put it there.
bool SetClipboardText(const wxString& text)
{
    if (!wxTheApp || !wxTheClipboard->Open())
        return false;
    const bool ok = wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    return ok;
}

bool GetClipboardText(wxString& text)
{
    if (!wxTheApp || !wxTheClipboard->Open())
        return false;
    bool ok = false;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        ok = wxTheClipboard->GetData(data);
        if (ok)
            text = data.GetText();
    }
    wxTheClipboard->Close();
    return ok;
}

ObjectGlyph_cls* ObjectGlyphOfIndex(int n)
{
    FilterCtrl_cls* ctrl = GLAttribute_cls::mspCFilterCtrlObjectLink;
    return ctrl ? static_cast<FilterObject_cls*>(ctrl->GetPCObject(n)) : nullptr;
}
}  // namespace

void Main_cls::LinkStatics(LinkStage stage)
{
    switch (stage) {
    case LinkStage::Start:
        // WIDGET: the owners' dialogs below the application take the main window as a plain
        // window.
        DialogControl_cls::msfnMainWindow = [](FrameMain_cls* frame) -> wxWindow* { return frame; };
        // PARAM
        Parameters_cls::mspCMainLink = this;
        // APPEARANCE: the attribute and draw-option panels; DRAW: the sequences' drawers. Both
        // are made with the first filters and the sequence, in this thread and in thread A.
        RegisterAppearanceGUI();
        GLDrawData_cls::RegisterWithSequences();
        return;
    case LinkStage::Objects:
        LinkObjectStatics();
        return;
    case LinkStage::Ready:
        break;
    }
    // APPEARANCE, DRAW, POVRAY: the Object list's glyphs and the draw options.
    GLAttribute_cls::mspCFilterCtrlObjectLink = mpCFilterCtrl[1];
    GLAttribute_cls::mspCDrawOptionLink = mpCDrawOption;
    // Draw types Object and Pseudo Object find their glyph by its place in the Object list.
    GLDrawSphere_cls::msfnGetObject = &ObjectGlyphOfIndex;
    // The sphere drawers call the shared sphere's lists (made with the window's contents, or in
    // the start without a window).
    GLDrawSphere_cls::mspCSphereLink = GpCSphere;
    PovObjectMesh_cls::mspCPovRayLink = mpCPovRayCtrl;
    FilterObject_cls::LinkAttributeHooks();
    if (mpCFrameMain)
        GpStrLastFileOBJ = &mpCFrameMain->mCLastFileOBJ.mStr;
    // PARAM: the time line's clipboard, and the tracks' answer where the pointer is for key
    // selection.
    if (mbWithWindows) {
        ParamGroup_cls::msfnSetClipboardText = &SetClipboardText;
        ParamGroup_cls::msfnGetClipboardText = &GetClipboardText;
        ParamGroup_cls::msfnTrackState = &ParamTL_cls::State;
    }
    // A group that goes away while the Graph Editor shows it is taken off the page first; a
    // group chosen on the time line is shown there.
    ParamGroup_cls::msfnDestroyed = &Main_cls::OnParamGroupDestroyed;
    ParamGroup_cls::msfnChosen = [](ParamGroup_cls* group) {
        if (GraphEditorCtrl_cls* ctrl = GCClassProvider.GetPCGraphEditorCtrl())
            ctrl->LinkParamGroup(group);
    };
    // APPEARANCE: a curve that goes away while the colour-curve page shows it is taken off the
    // page first. Straight through the main object: the editor's own curves go while the main
    // window's children are destroyed, after the window itself has ended.
    ColorCurve_cls::msfnUnlinkColorCurve = [](ColorCurve_cls* curve) {
        Main_cls* main = GCClassProvider.GetPCMain();
        if (main && main->mpCColorCurveCtrl)
            main->mpCColorCurveCtrl->DetachLink(curve);
    };
    // PARAM, PDATA, DRAW, LUA, FILTER: the data components' links (MainLinks.cpp).
    LinkedLinkStatics();
    if (!mpCFrameMain)
        return;
    // LUA: a script running on the GUI thread looks at the main window's abort button.
    LuaBase_cls::msfnGuiAbortPressed = [](bool firstLook) {
        return GpCMainFrameCLS && GpCMainFrameCLS->LookForAbortPress(firstLook);
    };
    // SCENE: a material that goes away tells the texture dialog showing it (made by the
    // texture controller's window above).
    SceneObjTexture_cls::msfnDetachDialog = &TexPropertyGUI_cls::DetachDialog;
    // WIDGET: the text and script editors' main window, script folder and scene objects.
    TextEntryDialogEX_cls::mspCFrameMainLink = mpCFrameMain;
    TextEntryDialogEX_cls::msfnGetScriptPath = []() -> wxString* {
        FrameMain_cls* frame = TextEntryDialogEX_cls::mspCFrameMainLink;
        return frame ? &frame->mstrScriptPath : nullptr;
    };
    TextEntryDialogEX_cls::msfnGetSceneObjects = []() {
        Main_cls* main = GCClassProvider.GetPCMain();
        return main ? main->GetVstrSceneObjects() : std::vector<wxString>();
    };
}

// What start-up thread A built: the scene objects, the colour-curve editor, the clock, the
// views' records; with a window, also the hooks its views, menus, time line and POV-Ray
// dialog use from the moment they are built. The configuration is read after this.
void Main_cls::LinkObjectStatics()
{
    // SCENE: parents are found by the label of their root group.
    SceneObj_cls::mspCMainLink = this;
    SceneObj_cls::msfnGetSceneObjFromGroupLabel = [](const wxString& label) -> SceneObj_cls* {
        Main_cls* main = GCClassProvider.GetPCMain();
        return main ? main->GetPCSceneObjFromGroupLabel(label) : nullptr;
    };
    // PARAM: a scene object's header on the time line: selection for the item mover and the
    // light editor, the parent choice and its loop check.
    ParamGroupGUI_cls::msfnObjectChosen = [](SceneObj_cls* object) {
        if (Main_cls* main = GCClassProvider.GetPCMain(); main && object)
            main->ThisObjectIsSelected(object->pickId);
        MoveItem_cls::SetSelection(object);
    };
    ParamGroupGUI_cls::msfnGetVstrSceneObjects = []() {
        Main_cls* main = GCClassProvider.GetPCMain();
        return main ? main->GetVstrSceneObjects() : std::vector<wxString>();
    };
    ParamGroupGUI_cls::msfnCheckReferenceLoop = []() {
        if (Main_cls* main = GCClassProvider.GetPCMain())
            main->CheckReferenceLoop();
    };
    // SCENE: a light chosen in the Light Source Editor is selected like a picked one.
    LightSRCCtrl_cls::msfnSelectObject = [](int pickName) {
        if (Main_cls* main = GCClassProvider.GetPCMain())
            main->SelectObject(pickName, 0);
    };
    // VIEW: the views hand every scene object's pose to the scripts under its name, for this
    // frame and for the next step.
    MainGLCanvas_cls::msfnSceneObjectLinks = [](std::vector<wxString>& names,
                                                std::vector<PositionAndDirection_cls*>& current,
                                                std::vector<PositionAndDirection_cls*>& next) {
        if (Main_cls* main = GCClassProvider.GetPCMain()) {
            names = main->GetVstrSceneObjects();
            current = main->GetVpCObjectPositionLink();
            next = main->GetVpCObjectPositionLinkSub();
        }
    };
    // A view's pick of a scene object selects it here.
    MainGLCanvas_cls::msfnSelectObject = [](int pickName) {
        if (Main_cls* main = GCClassProvider.GetPCMain()) {
            if (pickName >= 20) {
                main->SelectFilterByHittest(pickName, true);
                return;
            }
            main->SelectObject(pickName, 0);
            main->SelectFilter(nullptr, false);
        }
    };
    // APPEARANCE: a colour strip switched to a curve shows it in the colour-curve editor.
    ColorCurveBtn_cls::mspCColorCurveCtrlLinked = mpCColorCurveCtrl;
    FrameMain_cls* frame = mpCFrameMain;
    if (!frame)
        return;
    // VIEW: the main window's GL record, the scene clock, the exposure pass, the particle
    // information, the camera and the anchor, and the draw warnings of the status bar.
    MainGLCanvas_cls::mspCGLInfoLink = frame->mpCGLInfo;
    MainGLCanvas_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    MainGLCanvas_cls::mspCExposureLink = mpCExposure;
    MainGLCanvas_cls::mspCInformationLink = mpCInformation;
    MainGLCanvas_cls::mspCCameraPathLink = mpCCameraPath;
    MainGLCanvas_cls::mspCAnchorPathLink = mpCAnchorPath;
    MainGLCanvas_cls::msfnTakeDrawWarning = &UpdateStatusBar_cls::TakeWarning;
    // FILTER: grid lines and text filters draw once per level of the views' exposure pass.
    FilterBase_cls::msfnExposureLevel = [] {
        const Exposure_cls* e = MainGLCanvas_cls::mspCExposureLink;
        return e && e->mCLevel.mDim >= 2 ? static_cast<float>(e->mCLevel.mValues[1]) : 1.0f;
    };
    // VIEW: the views' popup entries with keys are made from the same table as the menu bar's.
    MainGLCanvas_cls::msfnShortcutMenuItem = [frame](wxMenu* menu, int id) {
        if (frame->mpCShortcut)
            frame->mpCShortcut->SetMenuItem(menu, id, wxString(), wxString());
        else
            menu->Append(id, "!!");
    };
    // VIEW, POVRAY: the POV-Ray export a view's paint asks for, the focal-blur ensemble of a
    // view's passes, and the POV-Ray dialog made with the main window as its parent.
    MainGLCanvas_cls::msfnExportPovAnim = [this]() { ExportPovAnim(); };
    MainGLCanvas_cls::msfnEnsemblePose = [this](const PositionAndDirection_cls& pose, int pass) {
        PovRayCtrl_cls* p = mpCPovRayCtrl;
        const StereoGram_cls* stereo = mpCStereoGram;
        if (!p)
            return pose;
        return p->mpCFocalBlur->GetModifiedPos(pose, MainGLCanvas_cls::msCAnchorPos, pass, stereo ? stereo->mdFocus : 0.0);
    };
    PovRayCtrl_cls::msfnCreateDialog = &PovRayGUI_cls::Create;
    // PARAM: the clock's window-side services, the tracks' clock and the headers' main object;
    // the time line below is built after this.
    TimeCtrlGUI_cls::msfnUsedMemoryMB = &BtmHalfPanel_cls::UsedMemoryMB;
    TimeCtrlGUIButtons_cls::msfnHideAndShow = &BtmHalfPanel_cls::HideAndShowArea;
    ParamTL_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    ParamGroupGUI_cls::mspCMainLink = this;
}

void Main_cls::UnlinkStatics()
{
    // Runs last in the destructor: the objects these point at are gone already. The colour-curve,
    // Graph Editor and colour-strip hooks went already in ~Main_cls before the curves and groups
    // destroyed there, so that those reach no editor; they are emptied here again with the
    // rest. The data components' links of PARAM, PDATA, DRAW and FILTER (the clock's, the
    // parameters', the loader's, the billboards' and the filter selection) are dropped by
    // LinkedDelete before their objects go, while they still hold what this object installed.
    // WIDGET
    DialogControl_cls::msfnMainWindow = nullptr;
    TextEntryDialogEX_cls::mspCFrameMainLink = nullptr;
    TextEntryDialogEX_cls::msfnGetScriptPath = nullptr;
    TextEntryDialogEX_cls::msfnGetSceneObjects = nullptr;
    // LUA
    LuaBase_cls::msfnGuiAbortPressed = nullptr;
    // PARAM
    ParamGroup_cls::msfnChosen = nullptr;
    DropLink(ParamGroup_cls::msfnDestroyed, &Main_cls::OnParamGroupDestroyed);
    // Hooks only while they still hold what this object installed.
    DropLink(ParamGroup_cls::msfnSetClipboardText, &SetClipboardText);
    DropLink(ParamGroup_cls::msfnGetClipboardText, &GetClipboardText);
    DropLink(ParamGroup_cls::msfnTrackState, &ParamTL_cls::State);
    ParamGroupGUI_cls::mspCMainLink = nullptr;
    ParamGroupGUI_cls::msfnObjectChosen = nullptr;
    ParamGroupGUI_cls::msfnGetVstrSceneObjects = nullptr;
    ParamGroupGUI_cls::msfnCheckReferenceLoop = nullptr;
    // Owned by the time line, which goes with the main window before this object.
    ParamTL_cls::mspCTimeCtrlLink = nullptr;
    DropLink(TimeCtrlGUI_cls::msfnUsedMemoryMB, &BtmHalfPanel_cls::UsedMemoryMB);
    DropLink(TimeCtrlGUIButtons_cls::msfnHideAndShow, &BtmHalfPanel_cls::HideAndShowArea);
    // PDATA: installed at the start (the drawers of the sequences); the next main object
    // installs them again.
    PDataSequence_cls::msfnNewDrawer = nullptr;
    PDataSequence_cls::msfnDeleteDrawer = nullptr;
    // DRAW
    DropLink(GLDrawSphere_cls::msfnGetObject, &ObjectGlyphOfIndex);
    GLDrawSphere_cls::mspCSphereLink = nullptr;
    ObjectGlyph_cls::msfnHoldGlyphs = nullptr;
    // APPEARANCE: the attribute and draw-option panels and the object glyphs' hooks.
    ColorCurve_cls::msfnUnlinkColorCurve = nullptr;
    ColorCurveBtn_cls::mspCColorCurveCtrlLinked = nullptr;
    DrawOption_cls::msfnNewGUI = nullptr;
    DrawOption_cls::msfnDeleteGUI = nullptr;
    GLAttribute_cls::msfnNewGUI = nullptr;
    GLAttribute_cls::msfnDeleteGUI = nullptr;
    GLAttribute_cls::msfnObjectColours = nullptr;
    GLAttribute_cls::msfnObjectGridSize = nullptr;
    GLAttribute_cls::msfnObjectPrepareAtlas = nullptr;
    GLAttribute_cls::msfnObjectRenderCell = nullptr;
    GLAttribute_cls::msfnObjectUseSubTexture = nullptr;
    GLAttribute_cls::mspCFilterCtrlObjectLink = nullptr;
    GLAttribute_cls::mspCDrawOptionLink = nullptr;
    GpStrLastFileOBJ = nullptr;
    // FILTER
    FilterBase_cls::msfnExposureLevel = nullptr;
    FilterCtrl_cls::mspCParentMainLink = nullptr;
    // SCENE
    LightSRCCtrl_cls::msfnSelectObject = nullptr;
    DropLink(SceneObjTexture_cls::msfnDetachDialog, &TexPropertyGUI_cls::DetachDialog);
    SceneObj_cls::mspCMainLink = nullptr;
    SceneObj_cls::msfnGetSceneObjFromGroupLabel = nullptr;
    // POVRAY
    PovObjectMesh_cls::mspCPovRayLink = nullptr;
    PovRayCtrl_cls::msfnCreateDialog = nullptr;
    PovRayCtrl_cls::msfnGlyphText = nullptr;
    // VIEW
    MainGLCanvas_cls::msfnEnsemblePose = nullptr;
    MainGLCanvas_cls::msfnExportPovAnim = nullptr;
    MainGLCanvas_cls::msfnSceneObjectLinks = nullptr;
    MainGLCanvas_cls::msfnSelectObject = nullptr;
    MainGLCanvas_cls::msfnShortcutMenuItem = nullptr;
    MainGLCanvas_cls::msfnTakeDrawWarning = nullptr;
    MainGLCanvas_cls::mspCAnchorPathLink = nullptr;
    MainGLCanvas_cls::mspCCameraPathLink = nullptr;
    MainGLCanvas_cls::mspCExposureLink = nullptr;
    MainGLCanvas_cls::mspCGLInfoLink = nullptr;
    MainGLCanvas_cls::mspCInformationLink = nullptr;
    MainGLCanvas_cls::mspCTimeCtrlLink = nullptr;
}

#define P3_LINK(slot, filler) {#slot, [] { return static_cast<bool>(slot); }, Main_cls::StaticLink_cls::filler, \
                               std::string(#slot).find("::msp") != std::string::npos}
// A link to an object that lives as long as the process.
#define P3_LASTING_LINK(slot, filler) {#slot, [] { return static_cast<bool>(slot); }, Main_cls::StaticLink_cls::filler, false}

const std::vector<Main_cls::StaticLink_cls>& Main_cls::StaticLinks()
{
    static const std::vector<StaticLink_cls> links = {
        // WIDGET
        P3_LINK(DialogControl_cls::msfnMainWindow, Main),
        P3_LINK(InputItem_cls::msfnRecordFilterValue, OnUse),
        P3_LINK(TextEntryDialogEX_cls::msfnGetSceneObjects, Main),
        P3_LINK(TextEntryDialogEX_cls::msfnGetScriptPath, Main),
        P3_LINK(TextEntryDialogEX_cls::mspCFrameMainLink, Main),
        // LUA
        P3_LINK(LuaBase_cls::msfnGuiAbortPressed, Main),
        P3_LINK(LuaModifySnap_cls::mspCSnapDataLink, OnUse),
        P3_LINK(LuaReadSnapData_cls::msfnAnalysisResult, Main),
        P3_LINK(LuaReadSnapData_cls::mspCSnapShotLink, OnUse),
        P3_LINK(LuaSetData_cls::mspCDataBlockLink, OnUse),
        // PARAM
        P3_LINK(Parameters_cls::msfnFindParam, Main),
        P3_LINK(Parameters_cls::msfnSetSnipping, Main),
        P3_LINK(Parameters_cls::mspCMainLink, Main),
        P3_LINK(Parameters_cls::mspCPDataSeqCtrlLink, Main),
        P3_LINK(Parameters_cls::mspCTimeCtrlLink, Main),
        P3_LINK(ParamGroup_cls::msfnChosen, Main),
        P3_LINK(ParamGroup_cls::msfnDestroyed, Main),
        P3_LINK(ParamGroup_cls::msfnSetClipboardText, Main),
        P3_LINK(ParamGroup_cls::msfnGetClipboardText, Main),
        P3_LINK(ParamGroup_cls::msfnTrackState, Main),
        // The parameter area installs these for its own life and drops them when it goes (its
        // rows are the ones they refresh and remove).
        P3_LINK(ParamGroup_cls::msfnRefreshPanels, Window),
        P3_LINK(ParamGroup_cls::msfnForgetGUI, Window),
        // Installed by the first scene object, also where no main object runs.
        P3_LINK(ParamGroup_cls::msfnObjectFields, Folder),
        P3_LINK(ParamGroupGUI_cls::msfnCheckReferenceLoop, Main),
        P3_LINK(ParamGroupGUI_cls::msfnGetVstrSceneObjects, Main),
        P3_LINK(ParamGroupGUI_cls::msfnObjectChosen, Main),
        P3_LINK(ParamGroupGUI_cls::mspCMainLink, Main),
        P3_LINK(ParamTL_cls::mspCTimeCtrlLink, Main),
        P3_LINK(TimeCtrlGUI_cls::msfnUsedMemoryMB, Main),
        P3_LINK(TimeCtrlGUIButtons_cls::msfnHideAndShow, Main),
        // PDATA
        P3_LINK(PDataBlock_cls::mspCDataLoaderLink, Main),
        // The data loader's reader side, which lives as long as the process.
        P3_LASTING_LINK(PDataBlock_cls::mspCReaderLink, Folder),
        P3_LINK(PDataSequence_cls::msfnNewDrawer, Main),
        P3_LINK(PDataSequence_cls::msfnDeleteDrawer, Main),
        P3_LINK(PeriodicBoundaryGUI_cls::msfnShownSnapshot, Main),
        // DRAW
        P3_LINK(GLDrawBillboard_cls::msfnDrawFactor, Main),
        P3_LINK(GLDrawBillboard_cls::msfnDrawProgress, Main),
        P3_LINK(GLDrawBillboard_cls::mspCFilterCtrlFilteringLink, Main),
        P3_LINK(GLDrawBillboard_cls::mspCFilterCtrlWorldLink, Main),
        P3_LINK(GLDrawBillboard_cls::mspCTimeCtrlLink, Main),
        P3_LINK(GLDrawData_cls::msfnDrawFactor, Main),
        P3_LINK(GLDrawData_cls::msfnDrawProgress, Main),
        P3_LINK(GLDrawSphere_cls::msfnGetObject, Main),
        P3_LINK(GLDrawSphere_cls::mspCSphereLink, Main),
        P3_LINK(ObjectGlyph_cls::msfnHoldGlyphs, Main),
        // APPEARANCE
        P3_LINK(ColorCurve_cls::msfnUnlinkColorCurve, Main),
        // The folders' own defaults (the toolkit's dialogs and clipboard); tests replace them.
        P3_LINK(ColorCurveBtn_cls::msfnChooseColour, Folder),
        P3_LINK(ColorCurveBtn_cls::msfnGetClipboardText, Folder),
        P3_LINK(ColorCurveBtn_cls::msfnSetClipboardText, Folder),
        P3_LINK(ColorCurveBtn_cls::mspCColorCurveCtrlLinked, Main),
        P3_LINK(DrawOption_cls::msfnNewGUI, Main),
        P3_LINK(DrawOption_cls::msfnDeleteGUI, Main),
        P3_LINK(GLAttribute_cls::msfnNewGUI, Main),
        P3_LINK(GLAttribute_cls::msfnDeleteGUI, Main),
        P3_LINK(GLAttribute_cls::msfnDeleteTextures, OnUse),
        P3_LINK(GLAttribute_cls::msfnObjectColours, Main),
        P3_LINK(GLAttribute_cls::msfnObjectGridSize, Main),
        P3_LINK(GLAttribute_cls::msfnObjectPrepareAtlas, Main),
        P3_LINK(GLAttribute_cls::msfnObjectRenderCell, Main),
        P3_LINK(GLAttribute_cls::msfnObjectUseSubTexture, Main),
        P3_LINK(GLAttribute_cls::mspCDrawOptionLink, Main),
        P3_LINK(GLAttribute_cls::mspCFilterCtrlObjectLink, Main),
        P3_LINK(GLAttributeGUI_cls::msfnEditExpression, Folder),
        // FILTER
        P3_LINK(FilterBase_cls::msfnExposureLevel, Main),
        P3_LINK(FilterCtrl_cls::msfnSelectFilter, Main),
        P3_LINK(FilterCtrl_cls::mspCParentMainLink, Main),
        P3_LINK(FilterGUI_cls::msfnSelectFilter, Main),
        // SCENE
        P3_LINK(CameraPathGUI_cls::msfnAskText, Folder),
        P3_LINK(CameraPathGUI_cls::msfnChooseFont, Folder),
        P3_LINK(LightSRCCtrl_cls::msfnSelectObject, Main),
        P3_LINK(SceneObj_cls::msfnGetSceneObjFromGroupLabel, Main),
        P3_LINK(SceneObj_cls::mspCMainLink, Main),
        P3_LINK(SceneObjTexture_cls::msfnDetachDialog, Main),
        // POVRAY
        P3_LINK(PovObjectMesh_cls::msfnSceneBytes, OnUse),
        P3_LINK(PovObjectMesh_cls::mspCPovRayLink, Main),
        P3_LINK(PovRayCtrl_cls::msfnCreateDialog, Main),
        P3_LINK(PovRayCtrl_cls::msfnGlyphText, Main),
        // The POV-Ray controller names its own scene files for as long as it lives.
        P3_LINK(PovSerialize_cls::msfnPovFilePath, Folder),
        // VIEW
        P3_LINK(MainGLCanvas_cls::msfnEnsemblePose, Main),
        P3_LINK(MainGLCanvas_cls::msfnExportPovAnim, Main),
        P3_LINK(MainGLCanvas_cls::msfnSceneObjectLinks, Main),
        P3_LINK(MainGLCanvas_cls::msfnSelectObject, Main),
        P3_LINK(MainGLCanvas_cls::msfnShortcutMenuItem, Main),
        P3_LINK(MainGLCanvas_cls::msfnTakeDrawWarning, Main),
        P3_LINK(MainGLCanvas_cls::mspCAnchorPathLink, Main),
        P3_LINK(MainGLCanvas_cls::mspCCameraPathLink, Main),
        P3_LINK(MainGLCanvas_cls::mspCExposureLink, Main),
        P3_LINK(MainGLCanvas_cls::mspCGLInfoLink, Main),
        P3_LINK(MainGLCanvas_cls::mspCInformationLink, Main),
        P3_LINK(MainGLCanvas_cls::mspCTimeCtrlLink, Main),
        // The views read it while the view half builds them, before thread A is waited for;
        // the link object belongs to the view half.
        P3_LINK(MouseCtrl_cls::mspCPreferenceLink, Window),
    };
    return links;
}
#undef P3_LINK
#undef P3_LASTING_LINK
