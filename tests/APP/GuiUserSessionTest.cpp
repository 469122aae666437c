// A user's files, fields and scripts in the real main window: what is typed into an integer
// field, what the project chooser proposes and replaces, filters added at a later frame,
// named pipes given as projects, and scripts whose one library call would outrun their limit.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "APP/MenuCommandId.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "APP/TopHalfPanel.h"
#include "LUA/LuaBase.h"
#include "LUA/LuaMiniCalc.h"
#include "MainWindowHarness.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/PlayCtrlGUI.h"
#include "PARAM/TimeCtrl.h"
#include "GtkDialogDriver.h"
#include "RecordingMsgBox.h"
#include "ScriptEditorAnswer.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/MultiInput.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/NumberCtrl.h"
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>
#include <iterator>
#include <wx/combobox.h>
#include <wx/filename.h>

namespace {
class GuiUserSession : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}));
        StartShownMain();
    }
    // Types the text into the field and commits it with the field's own Enter.
    void Type(wxTextCtrl* field, const wxString& text)
    {
        field->ChangeValue(text);
        wxKeyEvent enter(wxEVT_CHAR);
        enter.m_keyCode = WXK_RETURN;
        enter.SetId(field->GetId());
        enter.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(enter);
        Pump();
    }
    void OpenExample()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        Pump();
    }
    // The example's type 0 Point Size field and its attribute.
    AtoiTextCtrl_cls* PointSizeField(GLAttribute_cls*& type0)
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        if (!seq)
            return nullptr;
        type0 = seq->GetPPCGLAttribute()[0];
        if (!type0 || !type0->mpCGUI)
            return nullptr;
        GLAttributeGUI_cls* gui = type0->mpCGUI;
        return dynamic_cast<AtoiTextCtrl_cls*>(gui->mpCPanel->GetPCwxWindow(gui->miPointSize + 1));
    }
    RecordingMsgBox mBoxes;
};
}  // namespace

// Point Size takes a whole number within an int; a text that would wrap, cut or read as 0 is
// refused where it is typed: the field shows the kept value and a box says why.
TEST_F(GuiUserSession, IntegerFieldsRefuseTextsNoIntCanHold)
{
    OpenExample();
    GLAttribute_cls* type0 = nullptr;
    AtoiTextCtrl_cls* field = PointSizeField(type0);
    ASSERT_NE(field, nullptr);
    Type(field, "7");
    ASSERT_EQ(type0->mCPointSize.mValue, 7);
    struct Case {
        const char* text;
        const char* why;
    } refused[] = {
        {"99999999999", "too large"}, {"4294967306", "too large"}, {"-3000000000", "too large"},
        {"1e39", "too large"},        {"inf", "not a finite number"}, {"nan", "not a finite number"},
        {"abc", "not a number"},      {"2^40*1", "too large"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.text);
        mBoxes.Clear();
        Type(field, c.text);
        EXPECT_EQ(type0->mCPointSize.mValue, 7);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), "7");
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains(c.why)) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains("keeps its value")) << boxes[0].message;
    }
    // The limits of an int still go in, and a number in exponent form shows what it stores.
    mBoxes.Clear();
    Type(field, "2147483647");
    EXPECT_EQ(type0->mCPointSize.mValue, 2147483647);
    Type(field, "1e3");
    EXPECT_EQ(type0->mCPointSize.mValue, 1000);
    EXPECT_EQ(field->wxTextCtrl::GetValue(), "1000");
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// A named pipe given as a project, through the chooser of File > Open Project, the recent list
// and a drop: each is refused at once with a message saying what it is, and the open example
// stays as it was. The same pipe as a layout or a script file is refused without waiting.
TEST_F(GuiUserSession, ANamedPipeAsAProjectIsRefusedAtOnce)
{
    OpenExample();
    const std::string pipe = mDir.File("pipe.rkv");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const wxString pipeName = wxString::FromUTF8(pipe);
    const wxString example = mMain->mpCFrameMain->GetProjectPath();
    auto check = [&](const char* route) {
        SCOPED_TRACE(route);
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains("Read Configure Fails")) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains("is not a plain file")) << boxes[0].message;
        EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), example);
        EXPECT_NE(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(), nullptr);
        mBoxes.Clear();
    };
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX&) { return pipeName; };
    Post(MenuCommandId::OpenProject);
    wxFileDialogEX::msAnswerHook = nullptr;
    check("File > Open Project");

    mMain->mastrRecent[0] = pipeName;
    Post(MenuCommandId::RecentFirst);
    check("recent list");

    wxString* list = new wxString[1];  // the event owns the list
    list[0] = pipeName;
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 1, list);
    mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(drop);
    Pump();
    check("drop");

    // Other files named by the user: a layout and the shortcut template say no at once too.
    EXPECT_FALSE(mMain->mpCDataLoader->LoadGrammer(pipeName));
    mMain->GetPCShortcut()->ReadTemplate(pipeName);
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("is not a plain file")) << boxes[0].message;

    // An Object filter's mesh whose material libraries are a pipe and a folder: each is named as
    // not a plain file, not as missing; a library that is not there is "not found".
    mBoxes.Clear();
    ASSERT_EQ(mkfifo(mDir.File("pipe.mtl").c_str(), 0600), 0);
    std::filesystem::create_directory(mDir.File("folder.mtl"));
    {
        std::ofstream obj(mDir.File("mesh.obj"));
        obj << "mtllib pipe.mtl\nmtllib folder.mtl\nmtllib gone.mtl\nv -1 -1 0\nv 1 -1 0\nv 0 1 0\nf 1 2 3\n";
    }
    Post(6096);  // Filter > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    FilterObjectData_cls* mesh = static_cast<FilterObject_cls*>(objects->GetPCBase(0))->GetPCData();
    mesh->mCObjectType.mValue = 6;
    mesh->mCImportPath.mStr = "mesh.obj";
    mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0)->RefreshEX(true);
    // The mesh is read by the paint, which a loaded machine may deliver after more passes.
    for (int i = 0; i < 200 && mBoxes.Boxes().empty(); ++i)
        Pump();
    Pump();
    boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("pipe.mtl\" is not a plain file")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("folder.mtl\" is not a plain file")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("\"gone.mtl\" of \"")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("not found")) << boxes[0].message;
}

namespace {
// Particles of a snapshot of the example below the plane z = 0 (the file: a float time and an
// int32 count, then 40 bytes per particle starting with x, y, z as float32).
int CountBelowPlane(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8];
    if (!in.read(head, 8))
        return -1;
    int32_t n;
    std::memcpy(&n, head + 4, 4);
    int below = 0;
    std::vector<char> rec(40);
    for (int i = 0; i < n; ++i) {
        if (!in.read(rec.data(), 40))
            return -1;
        float p[3];
        std::memcpy(p, rec.data(), 12);
        below += p[2] < 0.0f;
    }
    return below;
}
}  // namespace

// A Boolean plane (hard border) added from the Filter menu at the last frame (the play row's end
// button) keeps its pose at every frame: at the first frame it keeps the particles below the
// plane, counted from the data file, and its scale reads 1 there; the same after the example is
// opened again while the clock stood at the last frame.
TEST_F(GuiUserSession, AFilterAddedAtTheLastFrameHasItsPoseAtTheFirst)
{
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    auto drawnWhen = [&](int want) {
        int drawn = -1;
        for (int i = 0; i < 1000; ++i) {
            PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
            GLDrawData_cls* d = seq ? seq->GetPCGLDrawData() : nullptr;
            drawn = d ? d->miDrawnEntryCount : -1;
            if (drawn == want)
                break;
            mMain->mpCFrameMain->Refresh();
            Pump();
            wxMilliSleep(10);
        }
        return drawn;
    };
    const int below = CountBelowPlane(mDir.File("Example/disc_0000.dat"));
    ASSERT_GT(below, 100);
    ASSERT_LT(below, 1900);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "added at the last frame" : "added after reopening at the last frame");
        OpenExample();
        ASSERT_EQ(drawnWhen(2000), 2000);
        PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
        press(row->mpCButton[5]);  // the end button
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 7);
        if (round == 1) {
            OpenExample();
            EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 0);
            EXPECT_EQ(Parameters_cls::msCurrentDoubleIndex, 0.0);
            press(row->mpCButton[5]);
            ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 7);
        }
        Post(6094);  // Filter > Boolean
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
        ASSERT_EQ(ctrl->GetCount(), 1);
        auto* f = static_cast<FilterBoolean_cls*>(ctrl->GetPCBase(0));
        auto* gui = dynamic_cast<FilterBooleanGUI_cls*>(f->mpCGUI);
        ASSERT_NE(gui, nullptr);
        wxWindow* region = gui->mpCPanel->GetPCwxWindow(gui->miRegionType);
        auto* choice = dynamic_cast<wxItemContainer*>(region);
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(1);  // Plane
        wxCommandEvent pick(dynamic_cast<wxComboBox*>(region) ? wxEVT_COMBOBOX : wxEVT_CHOICE, region->GetId());
        pick.SetEventObject(region);
        pick.SetInt(1);
        region->GetEventHandler()->ProcessEvent(pick);
        Pump();
        ASSERT_EQ(f->GetPCData()->mCRegionType.mValue, 1u);
        // A hard border, so that the plane keeps exactly the particles below it.
        wxTextCtrl* border = nullptr;
        for (size_t i = 0; i < gui->mpCPanel->GetItemCount(); ++i)
            if (gui->mpCPanel->GetItem(int(i))->mpVariable == &f->GetPCData()->mCBorderFactor.mValue)
                border = dynamic_cast<wxTextCtrl*>(gui->mpCPanel->GetPCwxWindow(int(i)));
        ASSERT_NE(border, nullptr);
        Type(border, "0");
        ASSERT_EQ(f->GetPCData()->mCBorderFactor.mValue, 0.0f);

        press(row->mpCButton[0]);  // the start button
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 0);
        EXPECT_EQ(drawnWhen(below), below);
        ParamGroup_cls* scale = f->GetPCData()->scaleGroup;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(scale->mvCParam[k].GetInterpolatedValue(0.0, -1, false), 1.0) << k;
        mMain->SelectFilter(f, true);
        Post(6109);  // delete the filter
        ASSERT_EQ(ctrl->GetCount(), 0);
    }
}

// A binary series opened through the Data Loader's chooser, then File > Save Project: the chooser
// proposes a project name beside the series, never the data file the loader chose. A data file
// chosen as the target is not replaced without a question that says it is not a project (No
// keeps it byte for byte); a name typed without ".rkv" gets it. The layout's Save proposes a
// layout name too.
TEST_F(GuiUserSession, TheProjectChooserNeverOffersADataFile)
{
    std::vector<wxString> proposed, answers;
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX& fd) {
        proposed.push_back(wxFileName(fd.GetProposedDirectory(), fd.GetProposedFileName()).GetFullPath());
        const wxString a = answers.empty() ? wxString() : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    };
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    const wxString data = wxString::FromUTF8(mDir.File("Example/disc_0003.dat"));
    std::ifstream in(mDir.File("Example/disc_0003.dat"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 10000u);

    Post(6015);  // File > Load Particle Data
    DataLoaderGUI_cls* dialog = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(dialog, nullptr);
    answers = {wxString::FromUTF8(mDir.File("Example/Disc.grm"))};
    press(dialog->mpCLoad);
    answers = {data};
    press(dialog->mpCOpen);
    ASSERT_NE(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(), nullptr);

    // Cancelled: the proposal is a project name beside the series.
    proposed.clear();
    Post(MenuCommandId::SaveProject);
    ASSERT_EQ(proposed.size(), 1u);
    const wxFileName offered(proposed[0]);
    EXPECT_EQ(offered.GetExt(), "rkv") << proposed[0];
    EXPECT_EQ(offered.GetPath(), wxFileName(data).GetPath()) << proposed[0];
    EXPECT_FALSE(wxFileName::Exists(proposed[0])) << proposed[0];

    // The data file as the target: a question naming it as no project; No keeps it.
    mBoxes.Clear();
    answers = {data};
    Post(MenuCommandId::SaveProjectAs);
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].question);
    EXPECT_TRUE(boxes[0].message.Contains("is a data file, not a project")) << boxes[0].message;
    std::ifstream again(mDir.File("Example/disc_0003.dat"), std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()) == bytes);
    EXPECT_FALSE(mMain->mpCFrameMain->mbProjectNamed);

    // A bare name gets ".rkv"; saving it again offers that project.
    mBoxes.Clear();
    answers = {wxString::FromUTF8(mDir.File("Example/mine"))};
    Post(MenuCommandId::SaveProjectAs);
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(mDir.File("Example/mine.rkv"))));
    EXPECT_FALSE(wxFileName::Exists(wxString::FromUTF8(mDir.File("Example/mine"))));
    EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), wxString::FromUTF8(mDir.File("Example/mine.rkv")));
    proposed.clear();
    Post(MenuCommandId::SaveProjectAs);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], wxString::FromUTF8(mDir.File("Example/mine.rkv")));

    // The layout's Save proposes a layout, not the data file.
    Post(6015);
    dialog = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(dialog, nullptr);
    answers = {data};
    press(dialog->mpCOpen);  // the loader's chooser holds the data file again
    Post(6015);
    dialog = DataLoaderGUI_cls::mspCInstance;
    proposed.clear();
    press(dialog->mpCSave);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(wxFileName(proposed[0]).GetExt(), "grm") << proposed[0];
    wxFileDialogEX::msAnswerHook = nullptr;
}

namespace {
// The process's CPU seconds: a bound on what the program did that holds on a busy machine.
double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
// A script whose one table.sort call compares two 1 MB strings n log n times.
std::string SlowSortScript(int n)
{
    return "local a = string.rep('x', 2^20) .. 'a' local b = string.rep('x', 2^20) .. 'b' local t = {} for i = 1, " +
           std::to_string(n) + " do t[i] = i % 2 == 0 and a or b end table.sort(t)";
}
}  // namespace

// Scripts typed into Point Size (the calculator's limit) whose time goes into one library call:
// string.rep of an empty text 2^31 - 1 times, a sort of long strings, the compiling of a 40 MB
// chunk. Each ends within the limit and a second of the process's CPU time, and the field keeps
// its value.
TEST_F(GuiUserSession, OneLongLibraryCallEndsAtTheNumberFieldsLimit)
{
    OpenExample();
    GLAttribute_cls* type0 = nullptr;
    AtoiTextCtrl_cls* field = PointSizeField(type0);
    ASSERT_NE(field, nullptr);
    Type(field, "5");
    ASSERT_EQ(type0->mCPointSize.mValue, 5);
    const double limit = LuaMiniCalc_cls::GetTimeLimit();
    const struct {
        std::string script;
        bool stopped;  // by the limit; else it fails at once (a failing calculation gives 0)
    } cases[] = {
        {"(function() local s = string.rep('', 2^31-1) error('x') end)() + 1", false},
        {"(function() " + SlowSortScript(20000) + " return 1 end)() + 1", true},
        {"(function() local s = 'return {' .. string.rep('1,', 2e7) .. '1}' local f = load(s) return 1 end)() + 1", true},
        {"(function() local s = 'return {' .. string.rep('1,', 2e7) .. '1}' local f = load(function() local p = s "
         "s = nil return p end) return 1 end)() + 1",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        Type(field, "5");
        mBoxes.Clear();
        const double start = ProcessCpuSeconds();
        Type(field, wxString::FromUTF8(c.script));
        const double used = ProcessCpuSeconds() - start;
        EXPECT_LT(used, limit + 1.0);
        if (!c.stopped)
            continue;
        EXPECT_EQ(type0->mCPointSize.mValue, 5);
        EXPECT_EQ(field->wxTextCtrl::GetValue(), "5");
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains("ran longer than")) << boxes[0].message;
    }
    // The library functions still do their work.
    Type(field, "#string.rep('ab', 3, ',') + #table.concat({'a', 'b', 'c'}, '--') + (function() local t = {3, 1, 2} "
                "table.sort(t) return t[1] end)() + load('return 1 + 2')()");
    EXPECT_EQ(type0->mCPointSize.mValue, 8 + 7 + 1 + 3);
}

// An Analytics filter with a custom script committed through its editor: the commit runs the
// script once, however often the same frame is painted after it, and a script whose one sort
// would take far longer ends within the filter's limit and a second of CPU time.
TEST_F(GuiUserSession, AnAnalyticsScriptRunsOncePerCommitAndEndsAtItsLimit)
{
    OpenExample();
    Post(6103);  // Filter > Analytics
    FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
    auto* f = static_cast<FilterAnalytics_cls*>(world->GetPCAnalytics());
    ASSERT_NE(f, nullptr);
    auto* gui = dynamic_cast<FilterAnalyticsGUI_cls*>(f->mpCGUI);
    ASSERT_NE(gui, nullptr);
    MultiInputPanel_cls* panel = gui->mpCPanel;
    int typeItem = -1;
    for (size_t i = 0; i < panel->GetItemCount(); ++i)
        if (panel->GetItem(int(i))->mpVariable == &f->GetPCData()->mCAnalyticsType.mValue)
            typeItem = int(i);
    ASSERT_GE(typeItem, 0);
    wxWindow* type = panel->GetPCwxWindow(typeItem);
    dynamic_cast<wxItemContainer*>(type)->SetSelection(0);
    wxCommandEvent pick(dynamic_cast<wxComboBox*>(type) ? wxEVT_COMBOBOX : wxEVT_CHOICE, type->GetId());
    pick.SetEventObject(type);
    pick.SetInt(0);
    type->GetEventHandler()->ProcessEvent(pick);
    Pump();
    ASSERT_EQ(f->GetPCData()->mCAnalyticsType.mValue, 0u);
    wxWindow* editor = wxWindow::FindWindowById(gui->miEditorButton, panel);
    ASSERT_NE(editor, nullptr);
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    auto commit = [&](const wxString& text) {
        AnswerNextScriptEditor(nullptr, true, text);
        wxCommandEvent e(wxEVT_BUTTON, editor->GetId());
        e.SetEventObject(editor);
        editor->GetEventHandler()->ProcessEvent(e);
        Pump();
        for (int i = 0; i < 3; ++i) {
            view->RefreshEX(true);
            Pump();
        }
    };
    // The state keeps its globals while its text stays: the count is the number of runs.
    commit("N = (N or 0) + 1\nreturn N");
    EXPECT_EQ(f->GetPCData()->mfResult[0], 1.0f);
    commit("N = (N or 0) + 1\nreturn N");
    EXPECT_EQ(f->GetPCData()->mfResult[0], 2.0f) << "a commit of the same text runs it once more";

    const double start = ProcessCpuSeconds();
    commit(wxString::FromUTF8(SlowSortScript(50000) + "\nreturn 7"));
    const double used = ProcessCpuSeconds() - start;
    EXPECT_LT(used, LuaBase_cls::GetDefaultTimeLimit() + 1.0);
    EXPECT_EQ(f->GetPCData()->mfResult[0], 2.0f) << "a stopped script leaves the results";
}

namespace {
class GuiSerialUserSession : public GuiUserSession {
};
}  // namespace

// The real GTK chooser of File > Save Project after the loader opened a data file (its
// choosers answered by the test), clicked with the pointer on its "Save" button: the name it
// proposed is a new project beside the series, written there without a question, and the data
// file stays byte for byte.
TEST_F(GuiSerialUserSession, SaveClickedOnTheProposedNameWritesAProjectBesideTheSeries)
{
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    const std::string dataFile = mDir.File("Example/disc_0003.dat");
    std::ifstream in(dataFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<wxString> answers = {wxString::FromUTF8(mDir.File("Example/Disc.grm")), wxString::FromUTF8(dataFile)};
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX&) {
        const wxString a = answers.front();
        answers.erase(answers.begin());
        return a;
    };
    Post(6015);  // File > Load Particle Data
    DataLoaderGUI_cls* dialog = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(dialog, nullptr);
    for (wxWindow* button : {static_cast<wxWindow*>(dialog->mpCLoad), static_cast<wxWindow*>(dialog->mpCOpen)}) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    wxFileDialogEX::msAnswerHook = nullptr;
    ASSERT_NE(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(), nullptr);

    gtkdrive::ChooserClicks clicks(gtkdrive::kCancel);
    clicks.Start();
    Post(MenuCommandId::SaveProject);
    EXPECT_FALSE(clicks.timedOut);
    ASSERT_TRUE(clicks.sawChooser);
    EXPECT_EQ(clicks.chooserAction, gtkdrive::kActionSave);
    EXPECT_FALSE(clicks.sawQuestion) << clicks.question;
    const std::string written = mDir.File("Example/disc.rkv");
    EXPECT_TRUE(wxFileName::FileExists(wxString::FromUTF8(written)));
    EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), wxString::FromUTF8(written));
    std::ifstream again(dataFile, std::ios::binary);
    EXPECT_TRUE(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()) == bytes);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Two wx sessions in one process, as a test program that runs several window tests runs them:
// the Data Loader's list headers are painted by the toolkit's renderer in each. The second
// session must not call into renderer state the first session's cleanup deleted.
TEST(GuiUserSessionsInOneProcess, TheDataLoaderPaintsItsListHeadersInEachSession)
{
    for (int session = 0; session < 2; ++session) {
        SCOPED_TRACE(session);
        MainWindowHarness h;
        ASSERT_TRUE(h.Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}));
        h.StartShownMain();
        h.Post(6015);  // File > Load Particle Data
        DataLoaderGUI_cls* dialog = DataLoaderGUI_cls::mspCInstance;
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->mpCListHead, nullptr);
        EXPECT_TRUE(dialog->mpCListHead->IsShownOnScreen());
        dialog->mpCListHead->Refresh();
        dialog->mpCListHead->Update();  // paints the header now
        h.Pump();
        h.End();
    }
}
