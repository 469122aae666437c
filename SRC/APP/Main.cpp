// Construction, linking and deletion of every component, and the start-up threads' shares.
#include "APP/Main.h"
#include "APP/ClassProvider.h"
#include "APP/AboutBox.h"
#include "APP/FrameMain.h"
#include "APP/InitializeParallel.h"
#include "DRAW/GLDrawData.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MenuCommandId.h"
#include "APP/Preference.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/ColorCurveCtrl.h"
#include "APPEARANCE/ColorCurveBtn.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/GraphEditorCtrl.h"
#include "APPEARANCE/GraphEditorDialogCtrl.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/Glyphs.h"
#include "BASE/BuildInfo.h"
#include "BASE/MsgBox.h"
#include "BASE/ThreadCommon.h"
#include "BASE/UseGZ.h"
#include "LUA/FileSequenceScript.h"
#include "LUA/LuaBase.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MyArtProvider.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataExporterGUI.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DRAW/ShadowVolume.h"
#include "LUA/LuaTable.h"
#include "LUA/LuaTableGUI.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "DRAW/GLDrawSphere.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRender.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "SCENE/AnchorPath.h"
#include "SCENE/CameraPath.h"
#include "SCENE/CameraPathCtrl.h"
#include "SCENE/LightSRCCtrl.h"
#include "SCENE/TexPropertyCtrl.h"
#include "APPEARANCE/DrawOption.h"
#include "VIEW/Exposure.h"
#include "VIEW/GLInfo.h"
#include "VIEW/ImgSequence.h"
#include "VIEW/Information.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "VIEW/StereoGram.h"
#include <chrono>
#include <thread>
#include <unistd.h>
#include <wx/display.h>
#include <wx/filefn.h>

const char* const GstrConfigureFileName = "Pelistra3Configure.txt";
const char* const GstrRecentFileName = "Pelistra3Recent.txt";

namespace {
}

Main_cls::Main_cls(bool withWindows) : mbWithWindows(withWindows)
{
    GCClassProvider.SetMain(this);
    // A main object is a running program: the quit flag of an earlier one of this process
    // (whose window was closed) must not stop this one's readers.
    GbQuitApplication.store(false, std::memory_order_release);
    mCStopWatch.Start();
    if (mbWithWindows) {
        // This is the GUI thread: boxes asked for by workers wait for it and show between events.
        SetMsgBoxGuiThread([] {
            if (wxAppConsole* app = wxTheApp)
                app->CallAfter([] { ShowQueuedMsgBoxes(); });
        });
    }
    mstrExeDir = wxGetCwd();
    // The worker-count rule of the threaded loops depends on the processors there are.
    ThreadCommon_cls::msCPUCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    mpCThreadA = std::make_unique<InitializeParallel_cls>(InitializeParallel_cls::KindA);

    RegisterFileSequenceScript();
    LinkStatics(LinkStage::Start);
    if (mbWithWindows) {
        // The program's icons answer before the stock ones; the font slots and font list.
        mpCArtProvider = new MyArtProvider();
        wxArtProvider::Push(mpCArtProvider);
        FontProvider_cls::InitializeStatic();
    }
    mpCDrawOption = new DrawOption_cls();
    mpCDrawOption->Initialize();
    for (int i = 0; i < 3; ++i)
        mpCFilterCtrl[i] = new FilterCtrl_cls(this, i);
    mpCExposure = new Exposure_cls();
    mpCInformation = new Information_cls();
    mpCOverlay = new Overlay_cls();
    LinkedCreateMain();

    int height = 1020;
    if (mbWithWindows) {
        wxRect area = wxDisplay(0u).GetClientArea();
        mDisplayWidth = area.width;
        mDisplayHeight = area.height;
        height = mDisplayHeight > 960 ? 1020 : 960;
    }
    GbGLLockProjectLoading.store(true, std::memory_order_release);

    if (mbWithWindows) {
        wxRect rect(0, 0, 1280, height);
        rect.width = std::min(rect.width, std::max(mDisplayWidth, 320));
        rect.height = std::min(rect.height, std::max(mDisplayHeight, 240));
        mpCFrameMain = new FrameMain_cls(wxString::FromUTF8(BuildInfo::TitleText()), this, rect.x,
                                         rect.y, rect.width, rect.height);
    }

    StartThread(mpCThreadA.get(), &mbThreadAFinished);
    if (mpCFrameMain)
        mpCFrameMain->SetContents();  // waits for thread A before it uses what A builds
    mInitializeTimeA = static_cast<int32_t>(mCStopWatch.Time());
    WaitForThreadA();
    // The main window has linked what thread A built as it made its contents.
    if (!mpCFrameMain)
        LinkStatics(LinkStage::Objects);
    if (!mpCFrameMain) {
        mpCPreferenceNoWindow = new Preference_cls();
        mpCShortcutNoWindow = new Shortcut_cls(nullptr);
        MainGLCanvas_cls::InitializeStaticMembers(mpCOverlay);  // the main window does this otherwise
        ClassProvider_cls::CreateInstances();
    }
    // The shared shapes and the main window's contents are there.
    LinkStatics(LinkStage::Contents);
    mInitializeTimeB = static_cast<int32_t>(mCStopWatch.Time());

    // The configuration is read before the dialog windows are built, so that no component is
    // read by one thread while another builds its window.
    mpCThreadB = std::make_unique<InitializeParallel_cls>(InitializeParallel_cls::KindB);
    StartThread(mpCThreadB.get(), &mbThreadBFinished);
    WaitFlag(mbThreadBFinished);
    mpCThreadB.reset();

    if (mpCFrameMain) {
        GetPCPreference()->InitGUI(mpCFrameMain);
        mpCCameraPathCtrl->mpuPrefUseFBO = &GetPCPreference()->mCUseFBO.mValue;
        mpCCameraPathCtrl->mpuPrefBlendType = &GetPCPreference()->mCBlendType.mValue;
        mpCCameraPathCtrl->InitGUI(mpCFrameMain);
        mpCLightSRCCtrl->InitGUI(mpCFrameMain);
        mpCLuaTable->InitGUI(mpCFrameMain);
        mpCGraphEditorDialogCtrl->InitGUI(mpCFrameMain);
        mpCTexPropertyCtrl->InitGUI(mpCFrameMain);
        mpCImgSequence->InitGUI(mpCFrameMain);
        mpCFrameMain->InitPovLink();
    }

    LinkStatics(LinkStage::Ready);

    UpdateGUIItems();
    if (mpCFrameMain)
        mpCFrameMain->UpdateRecentMenu();

    UseGZ_cls::VersionCheck();
    GbGLLockProjectLoading.store(false, std::memory_order_release);
    PostMenuCommand(MenuCommandId::RedrawViews);
    mInitializeTimeC = static_cast<int32_t>(mCStopWatch.Time());
}

Main_cls::~Main_cls()
{
    UnlinkStaticsFirst();
    if (mbWithWindows)
        ClearMsgBoxGuiThread();
    delete mpCMacAddress;
    delete mpCIpAddress;
    if (mpCArtProvider)
        wxArtProvider::Delete(mpCArtProvider);
    delete mpCDrawOption;
    for (FilterCtrl_cls*& f : mpCFilterCtrl) {
        delete f;
        f = nullptr;
    }
    delete mpCOverlay;
    delete mpCExposure;
    delete mpCInformation;
    delete mpCCameraPath;
    delete mpCColorCurveCtrl;
    delete mpCTexPropertyCtrl;
    delete mpCPovRayCtrl;
    delete mpCAnchorPath;
    delete mpCLightSRCCtrl;
    delete mpCCameraPathCtrl;
    delete mpCImgSequence;
    delete mpCStereoGram;
    LinkedDelete();
    ShadowVolume_cls::DestructStaticMembers();
    ClassProvider_cls::DeleteInstances();
    // Taken off the registry before they go: a group or curve that goes meanwhile finds no Graph
    // Editor to leave (the hooks that look for it stay until UnlinkStatics).
    GraphEditorDialogCtrl_cls* dialogCtrl = mpCGraphEditorDialogCtrl;
    GraphEditorCtrl_cls* editorCtrl = mpCGraphEditorCtrl;
    mpCGraphEditorDialogCtrl = nullptr;
    mpCGraphEditorCtrl = nullptr;
    delete dialogCtrl;
    delete editorCtrl;
    delete mpCShaderCtrl;
    mpCShaderCtrl = nullptr;
    delete mpCPreferenceNoWindow;
    delete mpCShortcutNoWindow;
    UnlinkStatics();
    // The quit that closed this object's window is over (its threads have ended): readers of the
    // process started later, with a new main object or without one, are not stopped by it.
    GbQuitApplication.store(false, std::memory_order_release);
    GCClassProvider.SetMain(nullptr);
}

void Main_cls::StartThread(InitializeParallel_cls* thread, std::atomic<bool>* finished)
{
    finished->store(false, std::memory_order_release);
    if (!thread->SetParameters(finished, this))
        MsgBoxExit(nullptr, "Error!", "Can't create thread");
}

void Main_cls::WaitFlag(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_acquire))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void Main_cls::WaitForThreadA()
{
    WaitFlag(mbThreadAFinished);
    if (mpCThreadA)
        mpCThreadA.reset();  // the thread has ended its work; joining it is immediate
}

void Main_cls::InitializeParallelA()
{
    mProcessId = static_cast<int32_t>(getpid());
    mpCCameraPath = new CameraPath_cls();
    mpCAnchorPath = new AnchorPath_cls();
    mpCCameraPathCtrl = new CameraPathCtrl_cls(mpCCameraPath, mpCAnchorPath);
    mpCLightSRCCtrl = new LightSRCCtrl_cls();
    LinkSceneObjects();
    mpCColorCurveCtrl = new ColorCurveCtrl_cls();
    mpCGraphEditorCtrl = new GraphEditorCtrl_cls();
    mpCGraphEditorDialogCtrl = new GraphEditorDialogCtrl_cls(mpCGraphEditorCtrl, mpCColorCurveCtrl);
    mpCTexPropertyCtrl = new TexPropertyCtrl_cls();
    mpCImgSequence = new ImgSequence_cls(this);
    mpCStereoGram = new StereoGram_cls();
    mpCPovRayCtrl = new PovRayCtrl_cls();
    LinkedCreateThreadA();
    if (mpCFrameMain) {
        // Only thread A writes these two members; the main window reads them after waiting.
        mpCFrameMain->mpCGLInfo = new GLInfo_cls();
        mpCFrameMain->mpCShortcut = new Shortcut_cls(mpCFrameMain);
    }
    ShadowVolume_cls::InitializeStaticMembers();
    mpCShaderCtrl = new ShaderCtrl_cls();
    // The point-object program expands points into the shadow cylinder glyph (linked with the
    // rest of this thread's objects).
    Cylinder_cls::ConstructVertexArrayEX(0, 0, 0, 25, 1, 1, 1);
}

void Main_cls::InitializeParallelB()
{
    ReadProjectFile(GetConfigurePath());
    ReadRecentList(GetRecentPath());
    // The help text of the predefined variables shown by the expression editors.
    LuaTimeVariables_cls::AppendVariablesText();
}

Preference_cls* Main_cls::GetPCPreference() const
{
    return mpCFrameMain ? mpCFrameMain->mpCPreference : mpCPreferenceNoWindow;
}

Shortcut_cls* Main_cls::GetPCShortcut() const
{
    return mpCFrameMain ? mpCFrameMain->mpCShortcut : mpCShortcutNoWindow;
}

wxString Main_cls::GetConfigurePath() const
{
    return mstrExeDir + "/" + GstrConfigureFileName;
}

wxString Main_cls::GetRecentPath() const
{
    return mstrExeDir + "/" + GstrRecentFileName;
}

void Main_cls::WaitAllThreadFinish()
{
    // Reader and interpolation threads belong to the data model; see LinkedBeforeQuit. A worker
    // in a script (a reader's post-process with its long limit) must not hold the quit: every
    // script ends at its next check while the program waits.
    LuaBase_cls::AbortAllScripts(true);
    LinkedBeforeQuit();
    LuaBase_cls::AbortAllScripts(false);
}

bool Main_cls::QuitProcess()
{
    // The program is ending: a file that could not be written is said now, or never.
    bool ok = true;
    if (!SaveProjectFile(GetConfigurePath(), false)) {
        MsgBox(nullptr, wxString("The configuration could not be written to ") + GetConfigurePath(), wxString("Error"));
        ok = false;
    }
    if (!SaveRecentFile(GetRecentPath())) {
        MsgBox(nullptr, wxString("The recent-files list could not be written to ") + GetRecentPath(), wxString("Error"));
        ok = false;
    }
    return ok;
}

void Main_cls::UpdateGUIItems()
{
    if (mpCFrameMain)
        mpCFrameMain->Freeze();
    mpCDataLoader->SetLoadInfo();
    if (DataLoaderGUI_cls* loaderDialog = DataLoaderGUI_cls::mspCInstance) {
        loaderDialog->UpdateValues();
        loaderDialog->UpdateListFromGrammer();
        loaderDialog->HideAndShowAll();
    }
    if (mpCDataExporterCtrl)
        mpCDataExporterCtrl->UpdateItems(false);
    mpCLightSRCCtrl->UpdateTLShown();
    mpCStereoGram->UpdateTLShown();
    mpCStereoGram->UpdateItems(true);
    mpCCameraPathCtrl->UpdateItems(true);
    mpCLightSRCCtrl->UpdateItems(true);
    mpCPovRayCtrl->mpCTimeCtrl = mpCTimeCtrl;
    mpCPovRayCtrl->UpdateItems(true);
    GetPCPreference()->UpdateShortcutItems();
    // The tables dialog shows the names just read and marks unreadable files.
    if (mpCLuaTable)
        mpCLuaTable->UpdateItems(true);
    if (mpCFrameMain)
        mpCFrameMain->UpdateMenuIfChanged();
    PostMenuCommand(MenuCommandId::UpdateViewControls);
    mpCGraphEditorCtrl->UpdateItems(false);
    mpCColorCurveCtrl->UpdateItems(false);
    LinkedClearUndo();
    if (mpCFrameMain)
        mpCFrameMain->Thaw();
}




void Main_cls::OpenGraphEditorDialog()
{
    if (!mpCFrameMain)
        return;
    mpCGraphEditorDialogCtrl->OpenWindow(mpCFrameMain);
    mpCGraphEditorDialogCtrl->Select(0);
}

void Main_cls::OpenColorCurveDialog()
{
    if (!mpCFrameMain)
        return;
    mpCGraphEditorDialogCtrl->OpenWindow(mpCFrameMain);
    mpCGraphEditorDialogCtrl->Select(1);
}


// A group that goes away while the Graph Editor shows it is taken off the page first.
void Main_cls::OnParamGroupDestroyed(ParamGroup_cls* group)
{
    GraphEditorCtrl_cls* ctrl = GCClassProvider.GetPCGraphEditorCtrl();
    if (ctrl && ctrl->GetPCParamGroupLinked() == group)
        ctrl->LinkParamGroup(nullptr);
}


void Main_cls::ClearFilters()
{
    for (FilterCtrl_cls* f : mpCFilterCtrl)
        f->ClearFilters();
}
