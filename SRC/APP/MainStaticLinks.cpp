// The class-wide hooks and links of the lower folders as the main object sees them: the one place
// where it fills those it serves (LinkStatics), empties them when it goes (UnlinkStatics), and the
// table of every hook and link of the program with who fills it (the start-up test reads it).
#include "APP/FrameMain.h"
#include "APP/Main.h"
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
#include "POVRAY/PovObjectMesh.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovSerialize.h"
#include "SCENE/CameraPathGUI.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/SceneObj.h"
#include "SCENE/SceneObjTexture.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/MouseCtrl.h"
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

void Main_cls::LinkStatics()
{
    GLAttribute_cls::mspCFilterCtrlObjectLink = mpCFilterCtrl[1];
    GLAttribute_cls::mspCDrawOptionLink = mpCDrawOption;
    // Draw types Object and Pseudo Object find their glyph by its place in the Object list.
    GLDrawSphere_cls::msfnGetObject = &ObjectGlyphOfIndex;
    PovObjectMesh_cls::mspCPovRayLink = mpCPovRayCtrl;
    FilterObject_cls::LinkAttributeHooks();
    if (mpCFrameMain)
        GpStrLastFileOBJ = &mpCFrameMain->mCLastFileOBJ.mStr;
    // The time line's clipboard, and the tracks' answer where the pointer is for key selection.
    if (mbWithWindows) {
        ParamGroup_cls::msfnSetClipboardText = &SetClipboardText;
        ParamGroup_cls::msfnGetClipboardText = &GetClipboardText;
        ParamGroup_cls::msfnTrackState = &ParamTL_cls::State;
    }
    LinkedLinkStatics();
    LinkEditorStatics();
}

void Main_cls::UnlinkStatics()
{
    // Runs last in the destructor: the objects these point at are gone already.
    GLAttribute_cls::mspCFilterCtrlObjectLink = nullptr;
    GLAttribute_cls::mspCDrawOptionLink = nullptr;
    PovObjectMesh_cls::mspCPovRayLink = nullptr;
    GpStrLastFileOBJ = nullptr;
    // Hooks only while they still hold what this object installed.
    DropLink(GLDrawSphere_cls::msfnGetObject, &ObjectGlyphOfIndex);
    DropLink(ParamGroup_cls::msfnSetClipboardText, &SetClipboardText);
    DropLink(ParamGroup_cls::msfnGetClipboardText, &GetClipboardText);
    DropLink(ParamGroup_cls::msfnTrackState, &ParamTL_cls::State);
    DialogControl_cls::msfnMainWindow = nullptr;
    // Owned by the time line, which goes with the main window before this object.
    ParamTL_cls::mspCTimeCtrlLink = nullptr;
    MainGLCanvas_cls::mspCTimeCtrlLink = nullptr;
    ParamGroupGUI_cls::mspCMainLink = nullptr;
    SceneObj_cls::mspCMainLink = nullptr;
    SceneObj_cls::msfnGetSceneObjFromGroupLabel = nullptr;
    ParamGroupGUI_cls::msfnObjectChosen = nullptr;
    ParamGroupGUI_cls::msfnGetVstrSceneObjects = nullptr;
    ParamGroupGUI_cls::msfnCheckReferenceLoop = nullptr;
    LightSRCCtrl_cls::msfnSelectObject = nullptr;
    MainGLCanvas_cls::msfnSelectObject = nullptr;
    MainGLCanvas_cls::msfnSceneObjectLinks = nullptr;
    TextEntryDialogEX_cls::mspCFrameMainLink = nullptr;
    TextEntryDialogEX_cls::msfnGetScriptPath = nullptr;
    TextEntryDialogEX_cls::msfnGetSceneObjects = nullptr;
    FilterCtrl_cls::mspCParentMainLink = nullptr;
    // Installed at the start (the drawers of the sequences, the attribute and draw-option panels,
    // the object glyphs' hooks); the next main object installs them again.
    PDataSequence_cls::msfnNewDrawer = nullptr;
    PDataSequence_cls::msfnDeleteDrawer = nullptr;
    DrawOption_cls::msfnNewGUI = nullptr;
    DrawOption_cls::msfnDeleteGUI = nullptr;
    GLAttribute_cls::msfnNewGUI = nullptr;
    GLAttribute_cls::msfnDeleteGUI = nullptr;
    GLAttribute_cls::msfnObjectColours = nullptr;
    GLAttribute_cls::msfnObjectGridSize = nullptr;
    GLAttribute_cls::msfnObjectPrepareAtlas = nullptr;
    GLAttribute_cls::msfnObjectRenderCell = nullptr;
    GLAttribute_cls::msfnObjectUseSubTexture = nullptr;
    ObjectGlyph_cls::msfnHoldGlyphs = nullptr;
    PovRayCtrl_cls::msfnGlyphText = nullptr;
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
        P3_LINK(ParamGroup_cls::msfnRefreshPanels, Window),
        P3_LINK(ParamGroup_cls::msfnForgetGUI, Window),
        P3_LINK(ParamGroup_cls::msfnObjectFields, Folder),
        P3_LINK(ParamGroupGUI_cls::msfnCheckReferenceLoop, Main),
        P3_LINK(ParamGroupGUI_cls::msfnGetVstrSceneObjects, Main),
        P3_LINK(ParamGroupGUI_cls::msfnObjectChosen, Main),
        P3_LINK(ParamGroupGUI_cls::mspCMainLink, Window),
        P3_LINK(ParamTL_cls::mspCTimeCtrlLink, Window),
        P3_LINK(TimeCtrlGUI_cls::msfnUsedMemoryMB, Window),
        P3_LINK(TimeCtrlGUIButtons_cls::msfnHideAndShow, Window),
        // PDATA
        P3_LINK(PDataBlock_cls::mspCDataLoaderLink, Main),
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
        P3_LINK(FilterBase_cls::msfnExposureLevel, Window),
        P3_LINK(FilterCtrl_cls::msfnSelectFilter, Main),
        P3_LINK(FilterCtrl_cls::mspCParentMainLink, Main),
        P3_LINK(FilterGUI_cls::msfnSelectFilter, Main),
        // SCENE
        P3_LINK(CameraPathGUI_cls::msfnAskText, Folder),
        P3_LINK(CameraPathGUI_cls::msfnChooseFont, Folder),
        P3_LINK(LightSRCCtrl_cls::msfnSelectObject, Main),
        P3_LINK(SceneObj_cls::msfnGetSceneObjFromGroupLabel, Main),
        P3_LINK(SceneObj_cls::mspCMainLink, Main),
        P3_LINK(SceneObjTexture_cls::msfnDetachDialog, Window),
        // POVRAY
        P3_LINK(PovObjectMesh_cls::msfnSceneBytes, OnUse),
        P3_LINK(PovObjectMesh_cls::mspCPovRayLink, Main),
        P3_LINK(PovRayCtrl_cls::msfnCreateDialog, Window),
        P3_LINK(PovRayCtrl_cls::msfnGlyphText, Main),
        P3_LINK(PovSerialize_cls::msfnPovFilePath, Folder),
        // VIEW
        P3_LINK(MainGLCanvas_cls::msfnEnsemblePose, Window),
        P3_LINK(MainGLCanvas_cls::msfnExportPovAnim, Window),
        P3_LINK(MainGLCanvas_cls::msfnSceneObjectLinks, Main),
        P3_LINK(MainGLCanvas_cls::msfnSelectObject, Main),
        P3_LINK(MainGLCanvas_cls::msfnShortcutMenuItem, Window),
        P3_LINK(MainGLCanvas_cls::msfnTakeDrawWarning, Window),
        P3_LINK(MainGLCanvas_cls::mspCAnchorPathLink, Window),
        P3_LINK(MainGLCanvas_cls::mspCCameraPathLink, Window),
        P3_LINK(MainGLCanvas_cls::mspCExposureLink, Window),
        P3_LINK(MainGLCanvas_cls::mspCGLInfoLink, Window),
        P3_LINK(MainGLCanvas_cls::mspCInformationLink, Window),
        P3_LINK(MainGLCanvas_cls::mspCTimeCtrlLink, Window),
        P3_LINK(MouseCtrl_cls::mspCPreferenceLink, Window),
    };
    return links;
}
#undef P3_LINK
#undef P3_LASTING_LINK
