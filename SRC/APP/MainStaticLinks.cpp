// The class-wide hooks and links of the lower folders as the main object sees them: the one place
// where it fills those it serves (LinkStatics, at the four moments of the start), empties them
// when it goes (UnlinkStatics and its two earlier parts), and the table of every hook and link of
// the program with what each must point at, or who else fills it and why (the start-up test
// reads it).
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
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRender.h"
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
#include "APP/Preference.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "BASE/UndoManager.h"
#include "DATAIO/DataExporter.h"
#include "DATAIO/DataExporterGUI.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DRAW/Glyphs.h"
#include "DRAW/Grid.h"
#include "DRAW/VBOShapes.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/ConstantPos.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapDataModifier.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/TextCtrlEX.h"
#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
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

// The data components' hooks (filled at Ready with the rest below).
Parameters_cls* FindInGroup(ParamGroup_cls* group, const wxString& fullName)
{
    return group ? group->GetPCParamFromID(fullName) : nullptr;
}

// The clock's per-frame key marks (next/previous-key jumps, protected steps of the memory
// policy): every group keyed over time marks the frames that hold its keys.
void MarkParamSnipping(std::vector<bool>* tags)
{
    if (Main_cls* main = GCClassProvider.GetPCMain())
        main->ForEachTimeKeyedGroup([tags](ParamGroup_cls* g) { g->CheckSnippingTag(tags); });
}

// A new scene length keeps keys on their frames: every group keyed over time rescales its keys.
void RemapParameterKeysOfGroups(double ratio)
{
    if (Main_cls* main = GCClassProvider.GetPCMain())
        main->ForEachTimeKeyedGroup([ratio](ParamGroup_cls* g) { g->RemapKeys(ratio); });
}

// A view's kept scene stands for another scene time only when no group keyed over time gives
// another value there: no expression (a script may read the time), no edit not yet keyed (a
// move of the clock drops it), the same values and rates at both times, wrapped or not.
bool TimeKeysSame(double t0, double t1)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    if (!main)
        return false;
    bool same = true;
    main->ForEachTimeKeyedGroup([&](ParamGroup_cls* g) {
        if (!same)
            return;
        if (g->mCExpression.mValue) {
            same = false;
            return;
        }
        for (const Parameters_cls& p : g->mvCParam) {
            if (p.IsCurrentValueEdited()) {
                same = false;
                return;
            }
            if (!p.IsTimeDependent())
                continue;
            for (bool wrap : {false, true})
                if (p.GetInterpolatedValue(t0, -1, wrap) != p.GetInterpolatedValue(t1, -1, wrap)) {
                    same = false;
                    return;
                }
            if (p.GetVelocityValue(t0) != p.GetVelocityValue(t1)) {
                same = false;
                return;
            }
        }
    });
    return same;
}

void SelectFilterFromPanel(FilterBase_cls* filter)
{
    if (Main_cls* main = GCClassProvider.GetPCMain())
        main->SelectFilter(filter, true);
}

// Undo commands find their scalar again by full name: every keyed group of the scene is searched.
Parameters_cls* FindParamInAllGroups(const wxString& fullName)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    Parameters_cls* found = nullptr;
    if (main)
        main->ForEachKeyedGroup([&](ParamGroup_cls* g, Main_cls::KeyAxis) {
            if (!found)
                found = FindInGroup(g, fullName);
        });
    return found;
}

// The clock's window side: its time-line panels live in the main window's bottom half.
void RefreshTimeLinePanels(TimeCtrl_cls*)
{
    if (FrameMain_cls* frame = GpCMainFrameCLS)
        if (frame->mpCBtmHalfPanel)
            frame->mpCBtmHalfPanel->Refresh(false);
}

// Called whenever the clock starts, stops or steps playback: the stop request (StopPlayback) that it
// posts then ends output runs without stopping playback a second time.
void PlayStateChanged(TimeCtrl_cls* clock)
{
    // The play row's buttons show the state on every start and stop, a stop at the end too.
    if (clock && clock->mpCPlayCtrlGUI)
        clock->mpCPlayCtrlGUI->UpdateButtonColor();
    if (FrameMain_cls* frame = GpCMainFrameCLS)
        frame->mbPlayStateHandled = true;
}

// The clock's and the parameters' view of the particle data: figures and readiness of the
// main object's sequence controller.
PDataSeqCtrl_cls* SeqCtrl()
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main ? main->mpCPDataSeqCtrl : nullptr;
}

int AverageMemoryOfData()
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main ? main->GetAverageMemoryMB() : -1;
}

int MemoryLimitOfData()
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main ? main->GetMemoryLimitMB() : 0;
}

bool IsDataIndexReady(int index, double fraction)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main && main->IsTheIndexReady(index, fraction);
}

bool IsDataIndexLoaded(int index)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main && main->IsTheIndexLoaded(index);
}

void ClearDataSnipping()
{
    if (PDataSeqCtrl_cls* ctrl = SeqCtrl())
        ctrl->GetPCActiveFileSequence()->ClearSnipping();
}

void SetDataSnipping(int index)
{
    if (PDataSeqCtrl_cls* ctrl = SeqCtrl())
        ctrl->GetPCActiveFileSequence()->SetSnipping(index);
}

// The post-process script's nt: read from reader threads without a lock, as the clock's
// scene length changes only on the GUI thread between opens.
double NormalisedTimeOfIndex(int index)
{
    Main_cls* main = GCClassProvider.GetPCMain();
    return main && main->mpCTimeCtrl ? main->mpCTimeCtrl->GetDoubleIndex(index, 0.0, 0) : 0.0;
}

// The Periodic Boundary dialog calibrates from the snapshot the views drew last.
const SnapData_cls* ShownSnapshot()
{
    return GLDrawBillboard_cls::GetShownSnapShot();
}

// The class provider's shape builders in the order of the Object filters' shape kinds.
using ShapeBuilderTable = VBOShapeBuilder_cls* [6];
const ShapeBuilderTable& ShapeBuilders()
{
    static ShapeBuilderTable now;
    VBOShapeBuilder_cls* const kinds[6] = {GpCVBOCube, GpCVBOPlane, GpCVBOSphere, GpCVBOCylinder, GpCVBOCone, GpCVBOTorus};
    std::copy(std::begin(kinds), std::end(kinds), std::begin(now));
    return now;
}

ObjectGlyph_cls* ObjectGlyphOfIndex(int n)
{
    FilterCtrl_cls* ctrl = GLAttribute_cls::mspCFilterCtrlObjectLink;
    return ctrl ? static_cast<FilterObject_cls*>(ctrl->GetPCObject(n)) : nullptr;
}
}  // namespace

void (*Main_cls::msfnAfterLinkStage)(const Main_cls&, LinkStage) = nullptr;

void Main_cls::LinkStatics(LinkStage stage)
{
    FillStatics(stage);
    if (msfnAfterLinkStage)
        msfnAfterLinkStage(*this, stage);
}

void Main_cls::FillStatics(LinkStage stage)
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
    case LinkStage::Contents:
        LinkContentStatics();
        return;
    case LinkStage::Ready:
        break;
    }
    // APPEARANCE, DRAW, POVRAY: the Object list's glyphs and the draw options.
    GLAttribute_cls::mspCFilterCtrlObjectLink = mpCFilterCtrl[1];
    GLAttribute_cls::mspCDrawOptionLink = mpCDrawOption;
    // Draw types Object and Pseudo Object find their glyph by its place in the Object list.
    GLDrawSphere_cls::msfnGetObject = &ObjectGlyphOfIndex;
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
    // PARAM, PDATA, DRAW, LUA, FILTER: the data components' links.
    LinkDataStatics();
    if (!mpCFrameMain)
        return;
    // FILTER: the Text filter's file chooser starts where the last text file was.
    FilterTextGUI_cls::mspCLastFileTXT = &mpCFrameMain->mCLastFileTXT;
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
    // APPEARANCE: the shader programs; the point-object program expands points into the shadow
    // cylinder glyph thread A built.
    GLAttribute_cls::mspCShaderCtrl = mpCShaderCtrl;
    ShaderCtrl_cls::mspPObjectVertex = &Cylinder_cls::msVertex[0][0];
    ShaderCtrl_cls::mspPObjectIndexList = Cylinder_cls::msIndexList;
    ShaderCtrl_cls::mspPObjectIndexListSize = &Cylinder_cls::msIndexListSize;
    // FILTER: grid tubes in POV-Ray take their width base and colouring from the POV-Ray
    // settings.
    FilterGrid_cls::mspLineWidthBase = &mpCPovRayCtrl->mpCAdvanced->mCLineWidthBase.mValue;
    FilterGrid_cls::mspLineUnicolor = &mpCPovRayCtrl->mpCFormat->mCLineUnicolor.mValue;
    // PARAM: the play row's abort button and "auto abort" box, built with the time line.
    PlayCtrlGUI_cls::mspbForceAbort = &GbForceAbort;
    PlayCtrlGUI_cls::mspbUseAbortion = &UpdateStatusBar_cls::msbUseAbortion;
    PlayCtrlGUI_cls::msfnAbortPressed = &DataLoader_cls::StopRunningPostProcess;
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
    MainGLCanvas_cls::msfnTimeKeysSame = &TimeKeysSame;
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

// The shared shapes exist (made at the end of the main window's contents, or by the start
// without a window), and so do the main window's views and time line; the configuration is read
// after this.
void Main_cls::LinkContentStatics()
{
    // DRAW, FILTER: the sphere drawers, the Spherical grid, the circular grids and the Object
    // filters' primitives use the shared shapes of the class provider.
    GLDrawSphere_cls::mspCSphereLink = GpCSphere;
    FilterGrid_cls::mspCSphere = GpCSphere;
    Grid_cls::mspCircle = GpCVBOCircle;
    const ShapeBuilderTable& builders = ShapeBuilders();
    std::copy(std::begin(builders), std::end(builders), std::begin(FilterObject_cls::mspCShapeBuilder));
    if (!mpCFrameMain)
        return;
    // WIDGET: the one file chooser and colour chooser of the run, parented by the main window
    // (which deletes them).
    if (!GpCFileDialog)
        GpCFileDialog = new wxFileDialogEX(mpCFrameMain);
    if (!GpCClrDialog)
        GpCClrDialog = new wxColourDialogEX(mpCFrameMain, wxColour("BLACK"), true);
    // FILTER: placed filters list their groups in the time line's parameter area.
    if (mpCFrameMain->mpCBtmHalf)
        FilterCtrl_cls::mspCParamGUICtrl = mpCFrameMain->mpCBtmHalf->mpCParamGUICtrl;
}

// The data components' hooks and links: the clock's, the parameters', the loader's, the
// billboards' and the filter selection.
void Main_cls::LinkDataStatics()
{
    Parameters_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    Parameters_cls::mspCPDataSeqCtrlLink = mpCPDataSeqCtrl;
    Parameters_cls::msfnFindParam = &FindParamInAllGroups;
    Parameters_cls::msfnSetSnipping = &SetDataSnipping;
    PDataBlock_cls::mspCDataLoaderLink = mpCDataLoader;
    PeriodicBoundary_cls::mspCInstance = mpCPeriodic;
    PeriodicBoundaryGUI_cls::msfnShownSnapshot = &ShownSnapshot;
    ConstantPos_cls::mspCInstance = mpCConstantPos;
    SnapDataModifier_cls::mspCInstance.store(mpCSnapDataModifier, std::memory_order_release);
    mpCDataLoader->mOpenDataFileCommand = [this](const wxString& path) { OpenDataFileCommand(path); };
    mpCDataLoader->mNormalisedTimeOfIndex = &NormalisedTimeOfIndex;
    TimeCtrl_cls::msHooks.refreshGUI = &RefreshTimeLinePanels;
    TimeCtrl_cls::msHooks.updateButtonColor = &PlayStateChanged;
    TimeCtrl_cls::msHooks.averageMemoryMB = &AverageMemoryOfData;
    TimeCtrl_cls::msHooks.memoryLimitMB = &MemoryLimitOfData;
    TimeCtrl_cls::msHooks.isIndexReady = &IsDataIndexReady;
    TimeCtrl_cls::msHooks.isIndexLoaded = &IsDataIndexLoaded;
    TimeCtrl_cls::msHooks.clearDataSnipping = &ClearDataSnipping;
    TimeCtrl_cls::msHooks.markParamSnipping = &MarkParamSnipping;
    TimeCtrl_cls::msHooks.remapParameterKeys = &RemapParameterKeysOfGroups;
    TimeCtrl_cls::msHooks.commitTypedText = &TextCtrlEX_cls::CommitTypedText;
    mpCDataExporter->mRecommendedInitNum = [this] { return mpCTimeCtrl ? -mpCTimeCtrl->GetOffsetForImgSeqWA(0, 0) : 0; };
    mpCDataExporter->mWorkingAreaStart = [this] { return mpCTimeCtrl ? mpCTimeCtrl->miTimeWorkAreaMin : 0; };
    mpCDataExporter->mDownsizeTypeSource = [this] {
        Preference_cls* p = GetPCPreference();
        return p ? static_cast<int>(p->mCDownsizeType.mValue) : 0;
    };
    if (mpCFrameMain) {
        DataLoaderGUI_cls::mspCLastFileGRM = &mpCFrameMain->mCLastFileGRM;
        DataLoaderGUI_cls::mspCLastFileRKV = &mpCFrameMain->mCLastFileRKV;
        DataExporterGUI_cls::mspCLastFileGRM = &mpCFrameMain->mCLastFileGRM;
        if (!mpCDataExporterCtrl->GetPDialog())
            mpCDataExporterCtrl->InitGUIWindow(mpCFrameMain);
    }
    GLDrawBillboard_cls::mspCTimeCtrlLink = mpCTimeCtrl;
    GLDrawBillboard_cls::msfnDrawProgress = &UpdateStatusBar_cls::DrawingProgress;
    GLDrawBillboard_cls::msfnDrawFactor = &UpdateStatusBar_cls::SetFactor;
    GLDrawBillboard_cls::mspCFilterCtrlFilteringLink = GCClassProvider.GetPCFilterCtrlFromType(10);
    GLDrawBillboard_cls::mspCFilterCtrlWorldLink = GCClassProvider.GetPCFilterCtrlFromType(1);
    // Scripts read the Analytics results the World controller holds.
    LuaReadSnapData_cls::msfnAnalysisResult = [] {
        FilterCtrl_cls* world = FilterCtrl_cls::GetPCCtrl(2);
        return world ? world->GetVAnalysisResult() : std::vector<float>(6, 0.0f);
    };
    // A click on a filter's panel, and a pasted filter, select it through the main object.
    FilterGUI_cls::msfnSelectFilter = &SelectFilterFromPanel;
    FilterCtrl_cls::msfnSelectFilter = &SelectFilterFromPanel;
    // The camera-path folder waits for the camera and anchor objects to carry their groups.
}

// Runs first in the destructor: the links into objects the destructor deletes before the rest,
// and the hooks that must reach no editor while curves and groups go.
void Main_cls::UnlinkStaticsFirst()
{
    // APPEARANCE: curves destroyed from here on do not reach the colour-curve editor.
    ColorCurve_cls::msfnUnlinkColorCurve = nullptr;
    ColorCurveBtn_cls::mspCColorCurveCtrlLinked = nullptr;
    // FILTER: the POV-Ray settings and the main window's last text file.
    FilterGrid_cls::mspLineWidthBase = nullptr;
    FilterGrid_cls::mspLineUnicolor = nullptr;
    FilterTextGUI_cls::mspCLastFileTXT = nullptr;
}

// The data components' hooks and links, once their threads have ended and before the components
// go (LinkedDelete), while they still hold what this object installed.
void Main_cls::UnlinkDataStatics()
{
    DropLink(Parameters_cls::msfnFindParam, &FindParamInAllGroups);
    DropLink(Parameters_cls::msfnSetSnipping, &SetDataSnipping);
    DropLink(TimeCtrl_cls::msHooks.refreshGUI, &RefreshTimeLinePanels);
    DropLink(TimeCtrl_cls::msHooks.updateButtonColor, &PlayStateChanged);
    DropLink(TimeCtrl_cls::msHooks.averageMemoryMB, &AverageMemoryOfData);
    DropLink(TimeCtrl_cls::msHooks.memoryLimitMB, &MemoryLimitOfData);
    DropLink(TimeCtrl_cls::msHooks.isIndexReady, &IsDataIndexReady);
    DropLink(TimeCtrl_cls::msHooks.isIndexLoaded, &IsDataIndexLoaded);
    DropLink(TimeCtrl_cls::msHooks.clearDataSnipping, &ClearDataSnipping);
    DropLink(TimeCtrl_cls::msHooks.markParamSnipping, &MarkParamSnipping);
    DropLink(TimeCtrl_cls::msHooks.remapParameterKeys, &RemapParameterKeysOfGroups);
    DropLink(TimeCtrl_cls::msHooks.commitTypedText, &TextCtrlEX_cls::CommitTypedText);
    DropLink(Parameters_cls::mspCTimeCtrlLink, mpCTimeCtrl);
    DropLink(GLDrawBillboard_cls::mspCTimeCtrlLink, mpCTimeCtrl);
    DropLink(GLDrawBillboard_cls::msfnDrawProgress, &UpdateStatusBar_cls::DrawingProgress);
    DropLink(GLDrawBillboard_cls::msfnDrawFactor, &UpdateStatusBar_cls::SetFactor);
    GLDrawBillboard_cls::mspCFilterCtrlFilteringLink = nullptr;
    GLDrawBillboard_cls::mspCFilterCtrlWorldLink = nullptr;
    LuaReadSnapData_cls::msfnAnalysisResult = nullptr;
    DropLink(FilterGUI_cls::msfnSelectFilter, &SelectFilterFromPanel);
    DropLink(FilterCtrl_cls::msfnSelectFilter, &SelectFilterFromPanel);
    DropLink(Parameters_cls::mspCPDataSeqCtrlLink, mpCPDataSeqCtrl);
    DropLink(Parameters_cls::mspCMainLink, this);
    DropLink(PeriodicBoundary_cls::mspCInstance, mpCPeriodic);
    DropLink(PeriodicBoundaryGUI_cls::msfnShownSnapshot, &ShownSnapshot);
    DropLink(ConstantPos_cls::mspCInstance, mpCConstantPos);
    DropLink(PDataBlock_cls::mspCDataLoaderLink, mpCDataLoader);
    DropLink(SnapDataModifier_cls::mspCInstance, mpCSnapDataModifier);
}

void Main_cls::UnlinkStatics()
{
    // Runs last in the destructor: the objects these point at are gone already. The colour-curve
    // and colour-strip hooks went already (UnlinkStaticsFirst) before the curves and groups
    // destroyed there, so that those reach no editor; they are emptied here again with the
    // rest. The data components' links of PARAM, PDATA, DRAW and FILTER (the clock's, the
    // parameters', the loader's, the billboards' and the filter selection) are dropped by
    // UnlinkDataStatics before their objects go.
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
    // The play row's abort flags.
    PlayCtrlGUI_cls::mspbForceAbort = nullptr;
    PlayCtrlGUI_cls::mspbUseAbortion = nullptr;
    PlayCtrlGUI_cls::msfnAbortPressed = nullptr;
    // The frames marked for the time line: the clock's, which went with the data components.
    ParamTL_cls::mspVBSnippingTag = nullptr;
    // DATAIO: the loader's and the exporter's last files, members of the main window.
    DataLoaderGUI_cls::mspCLastFileGRM = nullptr;
    DataLoaderGUI_cls::mspCLastFileRKV = nullptr;
    DataExporterGUI_cls::mspCLastFileGRM = nullptr;
    // PDATA: installed at the start (the drawers of the sequences); the next main object
    // installs them again.
    PDataSequence_cls::msfnNewDrawer = nullptr;
    PDataSequence_cls::msfnDeleteDrawer = nullptr;
    // DRAW, FILTER: the shared shapes went with the main window (or just before, without one).
    DropLink(GLDrawSphere_cls::msfnGetObject, &ObjectGlyphOfIndex);
    GLDrawSphere_cls::mspCSphereLink = nullptr;
    FilterGrid_cls::mspCSphere = nullptr;
    Grid_cls::mspCircle = nullptr;
    for (VBOShapeBuilder_cls*& b : FilterObject_cls::mspCShapeBuilder)
        b = nullptr;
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
    GLAttribute_cls::mspCShaderCtrl = nullptr;
    GpStrLastFileOBJ = nullptr;
    // FILTER
    FilterBase_cls::msfnExposureLevel = nullptr;
    FilterCtrl_cls::mspCParentMainLink = nullptr;
    FilterCtrl_cls::mspCParamGUICtrl = nullptr;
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
    DropLink(MainGLCanvas_cls::msfnTimeKeysSame, &TimeKeysSame);
    MainGLCanvas_cls::mspCAnchorPathLink = nullptr;
    MainGLCanvas_cls::mspCCameraPathLink = nullptr;
    MainGLCanvas_cls::mspCExposureLink = nullptr;
    MainGLCanvas_cls::mspCGLInfoLink = nullptr;
    MainGLCanvas_cls::mspCInformationLink = nullptr;
    MainGLCanvas_cls::mspCTimeCtrlLink = nullptr;
    // The scene object the item mover holds (chosen by a header click or a pick) went with the
    // scene objects and the filters.
    MoveItem_cls::mspCSelectedObject = nullptr;
}

namespace {
// Whether a hook or link is set: a pointer, a hook object, an atomic link, a table of links.
template <class T>
bool IsSetSlot(const T& slot)
{
    return static_cast<bool>(slot);
}
template <class T>
bool IsSetSlot(const std::atomic<T*>& slot)
{
    return slot.load(std::memory_order_acquire) != nullptr;
}
template <class T, size_t N>
bool IsSetSlot(T* const (&slot)[N])
{
    for (T* p : slot)
        if (!p)
            return false;
    return true;
}

// Whether a link points at its target (which must exist): an object, a function, a table.
template <class S, class T>
bool SameAs(const S& slot, T* target)
{
    return target != nullptr && slot == target;
}
template <class T, class U>
bool SameAs(const std::atomic<T*>& slot, U* target)
{
    return target != nullptr && slot.load(std::memory_order_acquire) == target;
}
template <class R, class... A, class F>
bool SameAs(const std::function<R(A...)>& slot, F* target)
{
    R (*const* fn)(A...) = slot.template target<R (*)(A...)>();
    return target != nullptr && fn && *fn == target;
}
template <class T, size_t N, class U>
bool SameAsTable(T* const (&slot)[N], U* const (&targets)[N])
{
    for (size_t i = 0; i < N; ++i)
        if (!targets[i] || slot[i] != targets[i])
            return false;
    return true;
}
}  // namespace

// Filled by LinkStatics at a stage, pointing at the target named; owners are the other files that
// write it (dropping it when their object goes, or filling it for the main object).
#define P3_MAIN(slot, stage, owners, target, expected)                                                   \
    {#slot, [] { return IsSetSlot(slot); }, StaticLink_cls::Main, true, owners, LinkStage::stage, target, \
     [](const Main_cls& m) { (void)m; return SameAs(slot, expected); }}
// The same for a link to something that lives as long as the process (it is left set).
#define P3_MAIN_LASTING(slot, stage, target, expected)                                                 \
    {#slot, [] { return IsSetSlot(slot); }, StaticLink_cls::Main, false, "", LinkStage::stage, target, \
     [](const Main_cls& m) { (void)m; return SameAs(slot, expected); }}
// Filled by LinkStatics with a function made here (a lambda): it can only be seen to be set.
#define P3_MAIN_HOOK(slot, stage, owners, target) \
    {#slot, [] { return IsSetSlot(slot); }, StaticLink_cls::Main, true, owners, LinkStage::stage, target, nullptr}
// Filled by someone else: a part of the main window, its folder, or its folder on use; goes says
// whether it must be empty once the main object is gone.
#define P3_OTHER(slot, filler, goes, owners, why) \
    {#slot, [] { return IsSetSlot(slot); }, StaticLink_cls::filler, goes, owners, LinkStage::Ready, why, nullptr}
// A class's own record of itself or of its buffers, written only in its own files.
#define P3_OWN(slot, owners, why) {#slot, nullptr, StaticLink_cls::Own, false, owners, LinkStage::Ready, why, nullptr}

const std::vector<Main_cls::StaticLink_cls>& Main_cls::StaticLinks()
{
    static const std::vector<StaticLink_cls> links = {
        // ---- APP: the start-up test's look at the links after each stage.
        P3_OTHER(Main_cls::msfnAfterLinkStage, OnUse, false, "", "the start-up test's look after each stage of LinkStatics"),
        // ---- WIDGET
        P3_MAIN_HOOK(DialogControl_cls::msfnMainWindow, Start, "", "the main window as a plain window"),
        P3_MAIN_HOOK(TextEntryDialogEX_cls::msfnGetSceneObjects, Ready, "", "the main object's scene object names"),
        P3_MAIN_HOOK(TextEntryDialogEX_cls::msfnGetScriptPath, Ready, "", "the main window's script folder"),
        P3_MAIN(TextEntryDialogEX_cls::mspCFrameMainLink, Ready, "", "the main window", m.mpCFrameMain),
        P3_MAIN_HOOK(GpCFileDialog, Contents, "APP/FrameMain.cpp WIDGET/FileDialogEX.cpp",
                     "the file chooser made for the main window (which deletes it; made on first use without one)"),
        P3_MAIN_HOOK(GpCClrDialog, Contents, "APP/FrameMain.cpp", "the colour chooser made for the main window (which deletes it)"),
        P3_OTHER(InputItem_cls::msfnRecordFilterValue, OnUse, false, "FILTER/FilterGUI.cpp",
                 "the filter panels' undoable value record, installed by the first filter panel"),
        P3_OWN(TextCtrlEX_cls::mspCLastTyped, "WIDGET/TextCtrlEX.cpp", "the field typed in last, for its commit before a frame change"),
        // ---- LUA
        P3_MAIN_HOOK(LuaBase_cls::msfnGuiAbortPressed, Ready, "", "the main window's abort button, for scripts on the GUI thread"),
        P3_OTHER(LuaModifySnap_cls::mspCSnapDataLink, OnUse, false, "LUA/", "the snapshot a modifier script runs on, for that run"),
        P3_MAIN_HOOK(LuaReadSnapData_cls::msfnAnalysisResult, Ready, "", "the World controller's Analytics results"),
        P3_OTHER(LuaReadSnapData_cls::mspCSnapShotLink, OnUse, false, "LUA/", "the snapshot a reading script runs on, for that run"),
        P3_OWN(LuaReadSnapData_cls::mspCSnapShotLinkSubThread, "LUA/", "the same for a script on a reader thread"),
        P3_OTHER(LuaSetData_cls::mspCDataBlockLink, OnUse, false, "LUA/", "the block a data script fills, for that run"),
        P3_OWN(LuaSetData_cls::mspCBlockEditor, "LUA/", "the block editor of the running data script"),
        P3_OWN(LuaTable_cls::mspCThis, "LUA/LuaTable.cpp", "the Lua tables' own instance"),
        // ---- PARAM
        P3_MAIN(Parameters_cls::msfnFindParam, Ready, "", "the search over every keyed group of the scene", &FindParamInAllGroups),
        P3_MAIN(Parameters_cls::msfnSetSnipping, Ready, "", "the active sequence's snipping mark", &SetDataSnipping),
        P3_MAIN(Parameters_cls::mspCMainLink, Start, "", "the main object", &m),
        P3_MAIN(Parameters_cls::mspCPDataSeqCtrlLink, Ready, "", "the main object's sequence controller", m.mpCPDataSeqCtrl),
        P3_MAIN(Parameters_cls::mspCTimeCtrlLink, Ready, "", "the main object's clock", m.mpCTimeCtrl),
        P3_MAIN_HOOK(ParamGroup_cls::msfnChosen, Ready, "", "the Graph Editor showing the group chosen"),
        P3_MAIN(ParamGroup_cls::msfnDestroyed, Ready, "", "the Graph Editor leaving a group that goes", &Main_cls::OnParamGroupDestroyed),
        P3_MAIN(ParamGroup_cls::msfnSetClipboardText, Ready, "", "the toolkit's clipboard, written", &SetClipboardText),
        P3_MAIN(ParamGroup_cls::msfnGetClipboardText, Ready, "", "the toolkit's clipboard, read", &GetClipboardText),
        P3_MAIN(ParamGroup_cls::msfnTrackState, Ready, "", "the time line's answer where the pointer is", &ParamTL_cls::State),
        // The parameter area installs these for its own life and drops them when it goes (its
        // rows are the ones they refresh and remove).
        P3_OTHER(ParamGroup_cls::msfnRefreshPanels, Window, true, "PARAM/ParamGUICtrl.cpp", "the parameter area's refresh"),
        P3_OTHER(ParamGroup_cls::msfnForgetGUI, Window, true, "PARAM/ParamGUICtrl.cpp", "the parameter area's row removal"),
        P3_OTHER(ParamGroup_cls::msfnObjectFields, Folder, false, "SCENE/SceneObj.cpp",
                 "the scene objects' fields, installed by the first scene object, also where no main object runs"),
        P3_MAIN_HOOK(ParamGroupGUI_cls::msfnCheckReferenceLoop, Objects, "", "the main object's parent-loop check"),
        P3_MAIN_HOOK(ParamGroupGUI_cls::msfnGetVstrSceneObjects, Objects, "", "the main object's scene object names"),
        P3_MAIN_HOOK(ParamGroupGUI_cls::msfnObjectChosen, Objects, "", "the main object's and the item mover's selection"),
        P3_MAIN(ParamGroupGUI_cls::mspCMainLink, Objects, "", "the main object", &m),
        P3_MAIN(ParamTL_cls::mspCTimeCtrlLink, Objects, "PARAM/ParamGUICtrl.cpp", "the main object's clock (also given by the parameter area it shows)",
                m.mpCTimeCtrl),
        P3_OTHER(ParamTL_cls::mspVBSnippingTag, Own, true, "PARAM/ParamTL.cpp", "the clock's frame marks the time line drew last"),
        P3_MAIN(PlayCtrlGUI_cls::mspbForceAbort, Objects, "", "the program's abort flag", &GbForceAbort),
        P3_MAIN(PlayCtrlGUI_cls::mspbUseAbortion, Objects, "", "the status bar's auto-abort flag", &UpdateStatusBar_cls::msbUseAbortion),
        P3_MAIN(PlayCtrlGUI_cls::msfnAbortPressed, Objects, "", "the loader's stop of a running post-process",
                &DataLoader_cls::StopRunningPostProcess),
        P3_MAIN(TimeCtrlGUI_cls::msfnUsedMemoryMB, Objects, "APP/BtmHalfPanel.cpp", "the time-line half's memory figure",
                &BtmHalfPanel_cls::UsedMemoryMB),
        P3_MAIN(TimeCtrlGUIButtons_cls::msfnHideAndShow, Objects, "APP/BtmHalfPanel.cpp", "the time-line half's re-layout",
                &BtmHalfPanel_cls::HideAndShowArea),
        P3_OTHER(TimeCtrl_cls::msHooks.tickMs, OnUse, false, "", "the clock's own stopwatch unless a test fakes it"),
        P3_OTHER(TimeCtrl_cls::msHooks.sleepMs, OnUse, false, "", "the clock's own pacing unless a test fakes it"),
        P3_MAIN(TimeCtrl_cls::msHooks.refreshGUI, Ready, "", "the time-line half's refresh", &RefreshTimeLinePanels),
        P3_MAIN(TimeCtrl_cls::msHooks.updateButtonColor, Ready, "", "the play row's state", &PlayStateChanged),
        P3_MAIN(TimeCtrl_cls::msHooks.averageMemoryMB, Ready, "", "the main object's memory figure", &AverageMemoryOfData),
        P3_MAIN(TimeCtrl_cls::msHooks.memoryLimitMB, Ready, "", "the main object's memory limit", &MemoryLimitOfData),
        P3_MAIN(TimeCtrl_cls::msHooks.isIndexReady, Ready, "", "the active sequence's readiness", &IsDataIndexReady),
        P3_MAIN(TimeCtrl_cls::msHooks.isIndexLoaded, Ready, "", "the active sequence's loaded steps", &IsDataIndexLoaded),
        P3_MAIN(TimeCtrl_cls::msHooks.clearDataSnipping, Ready, "", "the active sequence's snipping marks", &ClearDataSnipping),
        P3_MAIN(TimeCtrl_cls::msHooks.markParamSnipping, Ready, "", "every keyed group's key frames", &MarkParamSnipping),
        P3_MAIN(TimeCtrl_cls::msHooks.remapParameterKeys, Ready, "", "every keyed group's key rescale", &RemapParameterKeysOfGroups),
        P3_MAIN(TimeCtrl_cls::msHooks.commitTypedText, Ready, "", "the commit of the field typed in last", &TextCtrlEX_cls::CommitTypedText),
        // ---- PDATA
        P3_MAIN(PDataBlock_cls::mspCDataLoaderLink, Ready, "", "the main object's data loader", m.mpCDataLoader),
        P3_OTHER(PDataBlock_cls::mspCReaderLink, Folder, false, "DATAIO/DataLoader.cpp", "the data loader's reader side, which lives as long as the process"),
        P3_MAIN_HOOK(PDataSequence_cls::msfnNewDrawer, Start, "DRAW/GLDrawData.cpp", "the particle drawers (GLDrawData_cls::RegisterWithSequences)"),
        P3_MAIN_HOOK(PDataSequence_cls::msfnDeleteDrawer, Start, "DRAW/GLDrawData.cpp", "the particle drawers (GLDrawData_cls::RegisterWithSequences)"),
        P3_MAIN(PeriodicBoundaryGUI_cls::msfnShownSnapshot, Ready, "", "the snapshot the views drew last", &ShownSnapshot),
        P3_OWN(PeriodicBoundaryGUI_cls::mspCInstance, "PDATA/PeriodicBoundaryGUI.cpp", "the open Periodic Boundary dialog"),
        P3_MAIN(PeriodicBoundary_cls::mspCInstance, Ready, "", "the main object's periodic box", m.mpCPeriodic),
        P3_MAIN(ConstantPos_cls::mspCInstance, Ready, "", "the main object's constant positions", m.mpCConstantPos),
        P3_MAIN(SnapDataModifier_cls::mspCInstance, Ready, "PDATA/SnapDataModifier.cpp", "the main object's snapshot modifier (which leaves it when it goes)",
                m.mpCSnapDataModifier),
        // ---- DATAIO
        P3_OWN(DataLoaderGUI_cls::mspCInstance, "DATAIO/DataLoaderGUI.cpp", "the open Data Loader dialog"),
        P3_MAIN(DataLoaderGUI_cls::mspCLastFileGRM, Ready, "", "the main window's last layout file", &m.mpCFrameMain->mCLastFileGRM),
        P3_MAIN(DataLoaderGUI_cls::mspCLastFileRKV, Ready, "", "the main window's last project file", &m.mpCFrameMain->mCLastFileRKV),
        P3_MAIN(DataExporterGUI_cls::mspCLastFileGRM, Ready, "", "the main window's last layout file", &m.mpCFrameMain->mCLastFileGRM),
        // ---- DRAW
        P3_MAIN(GLDrawBillboard_cls::msfnDrawFactor, Ready, "", "the status bar's drawing part", &UpdateStatusBar_cls::SetFactor),
        P3_MAIN(GLDrawBillboard_cls::msfnDrawProgress, Ready, "", "the status bar's drawing gauge", &UpdateStatusBar_cls::DrawingProgress),
        P3_MAIN(GLDrawBillboard_cls::mspCFilterCtrlFilteringLink, Ready, "", "the Filtering controller", GCClassProvider.GetPCFilterCtrlFromType(10)),
        P3_MAIN(GLDrawBillboard_cls::mspCFilterCtrlWorldLink, Ready, "", "the World controller", GCClassProvider.GetPCFilterCtrlFromType(1)),
        P3_MAIN(GLDrawBillboard_cls::mspCTimeCtrlLink, Ready, "", "the main object's clock", m.mpCTimeCtrl),
        // The same two hooks, named through the drawer class that inherits them.
        P3_MAIN(GLDrawData_cls::msfnDrawFactor, Ready, "", "the status bar's drawing part", &UpdateStatusBar_cls::SetFactor),
        P3_MAIN(GLDrawData_cls::msfnDrawProgress, Ready, "", "the status bar's drawing gauge", &UpdateStatusBar_cls::DrawingProgress),
        P3_OWN(GLDrawData_cls::mspCSnapShot, "DRAW/GLDrawData.cpp", "the snapshot the drawers draw (GLDrawBillboard_cls::mspCSnapShot)"),
        P3_OWN(GLDrawBillboard_cls::mspCSnapShot, "DRAW/GLDrawBillboard.cpp DRAW/GLDrawData.cpp", "the snapshot the drawers draw"),
        P3_OWN(GLDrawBillboard_cls::mspIndexAndZ, "DRAW/GLDrawBillboard.cpp DRAW/GLDrawData.cpp", "the drawers' depth order"),
        P3_OWN(GLDrawBillboard_cls::mspIndexAndZPrepare, "DRAW/GLDrawBillboard.cpp DRAW/GLDrawData.cpp", "the depth order being prepared"),
        P3_OWN(GLDrawBillboard_cls::mspIndices, "DRAW/GLDrawBillboard.cpp DRAW/GLDrawData.cpp", "the drawers' index buffer"),
        P3_OWN(GLDrawBillboard_cls::mspIndicesForMulti, "DRAW/GLDrawBillboard.cpp DRAW/GLDrawData.cpp", "the drawers' index buffer of the threaded path"),
        P3_OWN(GLDrawBillboard_cls::mspTexBasicCoord, "DRAW/GLDrawBillboard.cpp DRAW/GLDrawData.cpp", "the drawers' texture coordinates"),
        P3_OWN(BillboardThreaded_cls::mspIndicesForMulti, "DRAW/BillboardThreaded.cpp", "the threaded billboards' index buffer"),
        P3_OWN(BillboardThreaded_cls::mspTexBasicCoord, "DRAW/BillboardThreaded.cpp", "the threaded billboards' texture coordinates"),
        P3_OWN(ShadowVolume_cls::mspIndices, "DRAW/ShadowVolume.cpp", "the shadow volumes' index table"),
        P3_OWN(ShadowVolume_cls::mspCColor, "DRAW/ShadowVolume.cpp", "the shadow colour curve the shadow volumes made"),
        P3_OWN(Cylinder_cls::mspRecord, "DRAW/", "where a check records the cylinder's vertices instead of drawing them"),
        P3_MAIN(GLDrawSphere_cls::msfnGetObject, Ready, "", "the Object list's glyph of an index", &ObjectGlyphOfIndex),
        P3_MAIN(GLDrawSphere_cls::mspCSphereLink, Contents, "APP/ClassProvider.cpp", "the class provider's sphere (dropped with it)",
                GCClassProvider.GetGPCSphere()),
        P3_MAIN(Grid_cls::mspCircle, Contents, "APP/ClassProvider.cpp", "the class provider's unit circle (dropped with it)",
                GCClassProvider.GetGPCVBOCircle()),
        P3_MAIN_HOOK(ObjectGlyph_cls::msfnHoldGlyphs, Ready, "FILTER/FilterObjectDraw.cpp", "the Object filters' glyphs (FilterObject_cls::LinkAttributeHooks)"),
        // ---- APPEARANCE
        P3_MAIN_HOOK(ColorCurve_cls::msfnUnlinkColorCurve, Ready, "", "the colour-curve editor leaving a curve that goes"),
        // The folders' own defaults (the toolkit's dialogs and clipboard); tests replace them.
        P3_OTHER(ColorCurveBtn_cls::msfnChooseColour, Folder, false, "APPEARANCE/ColorCurveBtn.cpp", "the toolkit's colour chooser"),
        P3_OTHER(ColorCurveBtn_cls::msfnGetClipboardText, Folder, false, "APPEARANCE/ColorCurveBtn.cpp", "the toolkit's clipboard, read"),
        P3_OTHER(ColorCurveBtn_cls::msfnSetClipboardText, Folder, false, "APPEARANCE/ColorCurveBtn.cpp", "the toolkit's clipboard, written"),
        P3_MAIN(ColorCurveBtn_cls::mspCColorCurveCtrlLinked, Objects, "APPEARANCE/ColorCurveBtn.cpp", "the main object's colour-curve editor",
                m.mpCColorCurveCtrl),
        P3_MAIN_HOOK(DrawOption_cls::msfnNewGUI, Start, "APPEARANCE/GLAttributeGUI.cpp", "the draw-option page (RegisterAppearanceGUI)"),
        P3_MAIN_HOOK(DrawOption_cls::msfnDeleteGUI, Start, "APPEARANCE/GLAttributeGUI.cpp", "the draw-option page (RegisterAppearanceGUI)"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnNewGUI, Start, "APPEARANCE/GLAttributeGUI.cpp", "the attribute panels (RegisterAppearanceGUI)"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnDeleteGUI, Start, "APPEARANCE/GLAttributeGUI.cpp", "the attribute panels (RegisterAppearanceGUI)"),
        P3_OTHER(GLAttribute_cls::msfnDeleteTextures, OnUse, false, "APPEARANCE/GLAttributeGL.cpp", "the attributes' texture release, installed with their first textures"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnObjectColours, Ready, "FILTER/FilterObjectDraw.cpp", "the Object glyphs (FilterObject_cls::LinkAttributeHooks)"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnObjectGridSize, Ready, "FILTER/FilterObjectDraw.cpp", "the Object glyphs (FilterObject_cls::LinkAttributeHooks)"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnObjectPrepareAtlas, Ready, "FILTER/FilterObjectDraw.cpp", "the Object glyphs (FilterObject_cls::LinkAttributeHooks)"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnObjectRenderCell, Ready, "FILTER/FilterObjectDraw.cpp", "the Object glyphs (FilterObject_cls::LinkAttributeHooks)"),
        P3_MAIN_HOOK(GLAttribute_cls::msfnObjectUseSubTexture, Ready, "FILTER/FilterObjectDraw.cpp", "the Object glyphs (FilterObject_cls::LinkAttributeHooks)"),
        P3_MAIN(GLAttribute_cls::mspCDrawOptionLink, Ready, "", "the main object's draw options", m.mpCDrawOption),
        P3_MAIN(GLAttribute_cls::mspCFilterCtrlObjectLink, Ready, "", "the Object controller", m.mpCFilterCtrl[1]),
        P3_MAIN(GLAttribute_cls::mspCShaderCtrl, Objects, "", "the main object's shader programs", m.mpCShaderCtrl),
        P3_OTHER(GLAttributeGUI_cls::msfnEditExpression, Folder, false, "APPEARANCE/", "the script editor of its folder"),
        P3_MAIN_LASTING(ShaderCtrl_cls::mspPObjectVertex, Objects, "the shadow cylinder's vertices", &Cylinder_cls::msVertex[0][0]),
        P3_MAIN_LASTING(ShaderCtrl_cls::mspPObjectIndexList, Objects, "the shadow cylinder's index list", &Cylinder_cls::msIndexList[0]),
        P3_MAIN_LASTING(ShaderCtrl_cls::mspPObjectIndexListSize, Objects, "the shadow cylinder's index count", &Cylinder_cls::msIndexListSize),
        P3_OWN(ShaderCtrl_cls::mspPObjectColor, "APPEARANCE/ShaderCtrl.cpp", "the point objects' shadow colour"),
        // ---- FILTER
        P3_MAIN_HOOK(FilterBase_cls::msfnExposureLevel, Objects, "", "the views' exposure level"),
        P3_MAIN(FilterCtrl_cls::msfnSelectFilter, Ready, "", "the main object's filter selection", &SelectFilterFromPanel),
        P3_MAIN(FilterCtrl_cls::mspCParentMainLink, Objects, "FILTER/FilterCtrl.cpp", "the main object (its filter controllers give it)", &m),
        P3_OWN(FilterCtrl_cls::mspCInstances, "FILTER/FilterCtrl.cpp", "the three filter controllers by category"),
        P3_MAIN(FilterCtrl_cls::mspCParamGUICtrl, Contents, "APP/BtmHalfPanel.cpp", "the time line's parameter area (which drops it when it goes)",
                m.mpCFrameMain->mpCBtmHalf->mpCParamGUICtrl),
        P3_MAIN(FilterGUI_cls::msfnSelectFilter, Ready, "", "the main object's filter selection", &SelectFilterFromPanel),
        P3_MAIN(FilterGrid_cls::mspCSphere, Contents, "APP/ClassProvider.cpp", "the class provider's sphere (dropped with it)",
                GCClassProvider.GetGPCSphere()),
        P3_MAIN(FilterGrid_cls::mspLineUnicolor, Objects, "", "the POV-Ray format's \"PovLineUnicolor=\"", &m.mpCPovRayCtrl->mpCFormat->mCLineUnicolor.mValue),
        P3_MAIN(FilterGrid_cls::mspLineWidthBase, Objects, "", "the POV-Ray settings' \"PovLineWidthBase=\"",
                &m.mpCPovRayCtrl->mpCAdvanced->mCLineWidthBase.mValue),
        {"FilterObject_cls::mspCShapeBuilder", [] { return IsSetSlot(FilterObject_cls::mspCShapeBuilder); }, StaticLink_cls::Main, true,
         "APP/ClassProvider.cpp", LinkStage::Contents, "the class provider's six shape builders (dropped with them)",
         [](const Main_cls&) { return SameAsTable(FilterObject_cls::mspCShapeBuilder, ShapeBuilders()); }},
        P3_MAIN(FilterTextGUI_cls::mspCLastFileTXT, Ready, "", "the main window's last text file", &m.mpCFrameMain->mCLastFileTXT),
        P3_MAIN(GpStrLastFileOBJ, Ready, "", "the main window's last object file", &m.mpCFrameMain->mCLastFileOBJ.mStr),
        // ---- SCENE
        P3_OTHER(CameraPathGUI_cls::msfnAskText, Folder, false, "SCENE/", "the toolkit's text question"),
        P3_OTHER(CameraPathGUI_cls::msfnChooseFont, Folder, false, "SCENE/", "the toolkit's font chooser"),
        P3_MAIN_HOOK(LightSRCCtrl_cls::msfnSelectObject, Objects, "", "the main object's selection of a light"),
        P3_OWN(LightSRCCtrl_cls::mspCInstance, "SCENE/LightSRCCtrl.cpp", "the light sources' controller"),
        P3_MAIN_HOOK(SceneObj_cls::msfnGetSceneObjFromGroupLabel, Objects, "", "the main object's scene object of a label"),
        P3_MAIN(SceneObj_cls::mspCMainLink, Objects, "", "the main object", &m),
        P3_MAIN(SceneObjTexture_cls::msfnDetachDialog, Ready, "", "the texture dialog leaving a material that goes", &TexPropertyGUI_cls::DetachDialog),
        // ---- POVRAY
        P3_OTHER(PovObjectMesh_cls::msfnSceneBytes, OnUse, false, "APP/MainPovRay.cpp", "the scene file being written, for that write"),
        P3_MAIN(PovObjectMesh_cls::mspCPovRayLink, Ready, "", "the main object's POV-Ray controller", m.mpCPovRayCtrl),
        P3_MAIN(PovRayCtrl_cls::msfnCreateDialog, Objects, "", "the POV-Ray dialog's maker", &PovRayGUI_cls::Create),
        P3_MAIN_HOOK(PovRayCtrl_cls::msfnGlyphText, Ready, "FILTER/FilterObjectDraw.cpp", "the Object glyphs' POV-Ray text (FilterObject_cls::LinkAttributeHooks)"),
        P3_OWN(PovRayCtrl_cls::mspCThis, "POVRAY/PovRayCtrl.cpp", "the POV-Ray controller's own instance"),
        P3_OTHER(PovSerialize_cls::msfnPovFilePath, Folder, false, "POVRAY/PovRayCtrl.cpp", "the POV-Ray controller's scene file names, for as long as it lives"),
        // ---- VIEW
        P3_MAIN_HOOK(MainGLCanvas_cls::msfnEnsemblePose, Objects, "APP/FrameMainCommands.cpp", "the focal-blur ensemble of the POV-Ray controller"),
        P3_MAIN_HOOK(MainGLCanvas_cls::msfnExportPovAnim, Objects, "APP/FrameMainCommands.cpp", "the main object's POV-Ray export"),
        P3_MAIN_HOOK(MainGLCanvas_cls::msfnSceneObjectLinks, Objects, "", "the main object's scene object poses"),
        P3_MAIN_HOOK(MainGLCanvas_cls::msfnSelectObject, Objects, "", "the main object's selection of a pick"),
        P3_MAIN_HOOK(MainGLCanvas_cls::msfnShortcutMenuItem, Objects, "APP/FrameMain.cpp", "the main window's shortcut table"),
        P3_MAIN(MainGLCanvas_cls::msfnTakeDrawWarning, Objects, "", "the status bar's draw warning", &UpdateStatusBar_cls::TakeWarning),
        P3_MAIN(MainGLCanvas_cls::msfnTimeKeysSame, Objects, "", "every time-keyed group's values at two times", &TimeKeysSame),
        P3_MAIN(MainGLCanvas_cls::mspCAnchorPathLink, Objects, "APP/TopHalfPanel.cpp", "the main object's anchor path", m.mpCAnchorPath),
        P3_MAIN(MainGLCanvas_cls::mspCCameraPathLink, Objects, "APP/TopHalfPanel.cpp", "the main object's camera path", m.mpCCameraPath),
        P3_MAIN(MainGLCanvas_cls::mspCExposureLink, Objects, "APP/TopHalfPanel.cpp", "the main object's exposure pass", m.mpCExposure),
        P3_MAIN(MainGLCanvas_cls::mspCGLInfoLink, Objects, "APP/TopHalfPanel.cpp", "the main window's GL record", m.mpCFrameMain->mpCGLInfo),
        P3_MAIN(MainGLCanvas_cls::mspCInformationLink, Objects, "APP/TopHalfPanel.cpp", "the main object's particle information", m.mpCInformation),
        P3_MAIN(MainGLCanvas_cls::mspCTimeCtrlLink, Objects, "APP/TopHalfPanel.cpp", "the main object's clock", m.mpCTimeCtrl),
        P3_OWN(MainGLCanvas_cls::mspCActiveCanvas, "VIEW/MainGLCanvas", "the view that has the focus"),
        P3_OWN(MainGLCanvas_cls::mspCFirstView, "VIEW/MainGLCanvas", "view 0"),
        P3_OWN(MainGLCanvas_cls::mspCDistortion, "VIEW/MainGLCanvas", "the views' lens distortion"),
        P3_OWN(MainGLCanvas_cls::mspCCheckerboard, "VIEW/MainGLCanvas", "the views' checkerboard texture"),
        P3_OWN(MainGLCanvas_cls::mspCWhite, "VIEW/MainGLCanvas", "the views' white texture"),
        P3_OWN(MainGLCanvas_cls::mspCMask, "VIEW/MainGLCanvas", "the views' mask texture"),
        P3_OWN(MainGLCanvas_cls::mspCFisheyeGrid, "VIEW/MainGLCanvas", "the views' fish-eye grid texture"),
        P3_OWN(MainGLCanvas_cls::mspCClrCurveBG, "VIEW/MainGLCanvas", "the views' background colour curve"),
        P3_OWN(MainGLCanvas_cls::mspCClrCurveOut, "VIEW/MainGLCanvas", "the views' outer colour curve"),
        P3_OWN(MainGLCanvas_cls::mspCDrawTimeIndex, "VIEW/MainGLCanvas", "the views' time index overlay"),
        P3_OWN(MainGLCanvas_cls::mspCDrawClrLegend, "VIEW/MainGLCanvas", "the views' colour legend overlay"),
        P3_OWN(MainGLCanvas_cls::mspCGuides, "VIEW/MainGLCanvas", "the views' manipulator guides"),
        P3_OWN(MainGLCanvas_cls::mspCEyeBufferOwner, "VIEW/MainGLCanvas", "the view whose pictures the eye buffers hold"),
        P3_OWN(GpCurrentGLPanel, "VIEW/", "the view whose context is current"),
        P3_OWN(GLCanvasCtrl_cls::mspStrMemo, "VIEW/GLCanvasCtrl.cpp APP/TopHalfPanel.cpp", "the main window's memo text, given by the views' half for its life"),
        // The views read it while the view half builds them, before thread A is waited for;
        // the link object belongs to the view half.
        P3_OTHER(MouseCtrl_cls::mspCPreferenceLink, Window, true, "APP/TopHalfPanel.cpp", "the views' half's preference link"),
        P3_OTHER(MoveItem_cls::mspCSelectedObject, Own, true, "VIEW/MoveItem.cpp", "the scene object the item mover holds (emptied when the main object goes)"),
        P3_OWN(InformationGUI_cls::mspCInstance, "VIEW/InformationGUI.cpp", "the open information window"),
        P3_OWN(ImgSequence_cls::mspCInstance, "VIEW/ImgSequence.cpp", "the image sequence writer"),
        P3_OWN(StereoGram_cls::mspCInstance, "VIEW/StereoGram.cpp", "the stereo settings"),
        P3_OWN(TagObjectCtrl_cls::mspCClrCurveTag, "VIEW/TagObject.cpp", "the tags' colour curve"),
        // ---- APP: the program's own records of itself and of the shared shapes.
        P3_OWN(FrameMain_cls::mspCThis, "APP/FrameMain.cpp", "the main window"),
        P3_OWN(GpCMainFrameCLS, "APP/FrameMain.cpp", "the main window"),
        P3_OWN(BtmHalfPanel_cls::mspCThis, "APP/BtmHalfPanel.cpp", "the main window's time-line half"),
        P3_OWN(GpCSphere, "APP/ClassProvider.cpp", "the class provider's shared sphere"),
        P3_OWN(GpCVBOCube, "APP/ClassProvider.cpp", "the class provider's cube builder"),
        P3_OWN(GpCVBOCylinder, "APP/ClassProvider.cpp", "the class provider's cylinder builder"),
        P3_OWN(GpCVBOCone, "APP/ClassProvider.cpp", "the class provider's cone builder"),
        P3_OWN(GpCVBOSphere, "APP/ClassProvider.cpp", "the class provider's sphere builder"),
        P3_OWN(GpCVBOCircle, "APP/ClassProvider.cpp", "the class provider's unit circle"),
        P3_OWN(GpCVBOPlane, "APP/ClassProvider.cpp", "the class provider's plane builder"),
        P3_OWN(GpCVBOTorus, "APP/ClassProvider.cpp", "the class provider's torus builder"),
        P3_OWN(GpCThreadInterpolate, "PDATA/ThreadInterpolator.cpp", "the running interpolation thread"),
        P3_OWN(GApCThreadReader, "DATAIO/", "the running reader threads by slot"),
    };
    return links;
}
#undef P3_MAIN
#undef P3_MAIN_LASTING
#undef P3_MAIN_HOOK
#undef P3_OTHER
#undef P3_OWN
