// A user's files, fields and scripts in the real main window: what is typed into an integer
// field, what the project chooser proposes and replaces, filters added at a later frame,
// named pipes given as projects, projects too large or damaged to read, scripts whose one
// library call would outrun their limit, and the abort button on scripts of the paint and of a
// reader thread.
#include "FilterMenuEntries.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "APP/MenuCommandId.h"
#include "APP/Shortcut.h"
#include "APPEARANCE/GLAttributeGUI.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/SnapData.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DRAW/GLDrawData.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "FILTER/FilterTypesGUI.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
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
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/richtext/richtextctrl.h>
#include "PanelInput.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>
#include <iterator>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <zlib.h>
#include <atomic>
#include <chrono>
#include <thread>
// Last: Xlib's macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
class GuiUserSession : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", false}, {"ICONS", false}}));
        StartShownMain();
    }
    // Types the text into the field and commits it with the field's own Enter.
    void Type(wxTextCtrl* field, const wxString& text) { panelinput::TypeAndEnter(field, text, [this] { Pump(); }); }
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
    // The example with an Analytics filter (Filter > Analytics) set to a custom script; commit
    // hands a text to its script editor and commits it, then paints the view a few times.
    void AddCustomAnalytics(FilterAnalytics_cls*& f, std::function<void(const wxString&)>& commit)
    {
        OpenExample();
        Post(6103);  // Filter > Analytics
        FilterCtrl_cls* world = mMain->mpCFilterCtrl[2];
        f = static_cast<FilterAnalytics_cls*>(world->GetPCAnalytics());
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
        commit = [this, editor, view](const wxString& text) {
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

// A named pipe given as the first file of a series (the loader's Open File Sequence) and as an
// Object filter's texture: each is said once to be no plain file, not to be missing or skipped
// without a word, and the open series stays.
TEST_F(GuiUserSession, ANamedPipeAsDataOrTextureIsNamedAsNoPlainFile)
{
    OpenExample();
    const wxString series = mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath();
    ASSERT_FALSE(series.empty());
    const std::string pipe = mDir.File("pipe_0000.dat");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    Post(6015);  // File > Load Particle Data
    DataLoaderGUI_cls* dialog = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(dialog, nullptr);
    mBoxes.Clear();
    wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX&) { return wxString::FromUTF8(pipe); };
    wxCommandEvent open(wxEVT_BUTTON, dialog->mpCOpen->GetId());
    open.SetEventObject(dialog->mpCOpen);
    dialog->mpCOpen->GetEventHandler()->ProcessEvent(open);
    wxFileDialogEX::msAnswerHook = nullptr;
    Pump();
    auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("pipe_0000.dat\" is not a plain file")) << boxes[0].message;
    EXPECT_FALSE(boxes[0].message.Contains("Can't find")) << boxes[0].message;
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetStrActiveFileSequencePath(), series);

    const std::string texture = mDir.File("pipe.png");
    ASSERT_EQ(mkfifo(texture.c_str(), 0600), 0);
    Post(6096);  // Filter > Object
    FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
    ASSERT_EQ(objects->GetCount(), 1);
    FilterObjectData_cls* object = static_cast<FilterObject_cls*>(objects->GetPCBase(0))->GetPCData();
    mBoxes.Clear();
    object->mCTexture.mCTexFormat0.mStr = wxString::FromUTF8(texture);
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    // The texture is read by the paint, which a loaded machine may deliver after more passes.
    view->RefreshEX(true);
    for (int i = 0; i < 200 && mBoxes.Boxes().empty(); ++i)
        Pump();
    for (int i = 0; i < 3; ++i)  // further paints read the texture again and say nothing more
        ASSERT_TRUE(PaintAndWait(view, [this] { Pump(); }));
    Pump();
    boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("pipe.png\" is not a plain file")) << boxes[0].message;
    EXPECT_TRUE(boxes[0].message.Contains("texture")) << boxes[0].message;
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

namespace {
// The keys of one component of a saved parameter group ("-ParamGroup=<group>", then
// "Parameter_<id>", "itemnum n" and n lines "time ... value ..."): (time, value) pairs.
std::vector<std::pair<double, double>> SavedKeys(const std::string& text, const std::string& group,
                                                 const std::string& id)
{
    std::istringstream in(text);
    std::string line;
    bool inGroup = false;
    std::vector<std::pair<double, double>> keys;
    while (std::getline(in, line)) {
        if (line.rfind("-ParamGroup=", 0) == 0) {
            inGroup = line == "-ParamGroup=" + group;
            continue;
        }
        if (!inGroup || line != "Parameter_" + id)
            continue;
        while (std::getline(in, line) && line.rfind("itemnum ", 0) != 0) {
        }
        const int n = std::atoi(line.c_str() + 8);
        for (int k = 0; k < n && std::getline(in, line); ++k) {
            std::istringstream key(line);
            double t = 0, unused = 0, v = 0;
            key >> t >> unused >> v;
            keys.push_back({t, v});
        }
        return keys;
    }
    return keys;
}
}  // namespace

// Every entry of the Filter menu (its three sub-menus, fifteen types) chosen at the last frame
// (the play row's end button): at the first frame the view shows what the same filter added at
// the first frame shows, the scale reads 1 on every axis, and the saved project keys the scale 1
// at every key (an added filter is not scaled to nothing before the frame it was added at).
TEST_F(GuiUserSession, EveryFilterMenuTypeAddedAtTheLastFrameHasItsPoseAtTheFirst)
{
    const std::vector<FilterMenuEntry> entries = FilterMenuEntries(mMain->mpCFrameMain->GetMenuBar());
    ASSERT_EQ(entries.size(), 15u);
    auto press = [&](wxWindow* button) {
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
    };
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    // The view's picture once the frame's data is read and drawn (bounded by passes, not time).
    auto picture = [&](std::vector<unsigned char>& rgb) {
        int w = 0, h = 0;
        return WaitForLoadedFrame(mMain, mMain->mpCTimeCtrl->GetRemappedIndex(-1, -1), [&] { Pump(); },
                                  [&] { view->RefreshEX(true); }) &&
               PaintAndRead(view, [&] { Pump(); }, rgb, w, h) && view->mbParticlesReady;
    };
    // The filter the entry made: the last of its controller.
    auto added = [&](int before[3]) -> FilterBase_cls* {
        for (int c = 0; c < 3; ++c)
            if (mMain->mpCFilterCtrl[c]->GetCount() == before[c] + 1)
                return mMain->mpCFilterCtrl[c]->GetPCBase(before[c]);
        return nullptr;
    };
    // The entry as the menu bar holds it now (opening a project makes the menus anew).
    auto choose = [&](const FilterMenuEntry& e) {
        wxMenu* menu = nullptr;
        ASSERT_NE(mMain->mpCFrameMain->GetMenuBar()->FindItem(e.id, &menu), nullptr);
        ASSERT_NE(menu, nullptr);
        menu->SendEvent(e.id);
        Pump();
    };
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    for (const FilterMenuEntry& e : entries) {
        SCOPED_TRACE(std::string(e.label.utf8_str()));
        std::vector<unsigned char> reference, shown;
        // The same filter added at the first frame, for the picture it gives there.
        OpenExample();
        int before[3];
        for (int c = 0; c < 3; ++c)
            before[c] = mMain->mpCFilterCtrl[c]->GetCount();
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 0);
        choose(e);
        ASSERT_NE(added(before), nullptr);
        ASSERT_TRUE(picture(reference));

        OpenExample();
        press(row->mpCButton[5]);  // the end button
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 7);
        ASSERT_TRUE(picture(shown));
        choose(e);
        FilterBase_cls* f = added(before);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(picture(shown));  // drawn at the frame it was added at
        press(row->mpCButton[0]);  // the start button
        ASSERT_EQ(mMain->mpCTimeCtrl->miFrame, 0);
        ASSERT_TRUE(picture(shown));
        ASSERT_EQ(shown.size(), reference.size());
        size_t differing = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            differing += std::abs(int(shown[i]) - int(reference[i])) > 24;
        EXPECT_LT(differing, shown.size() / 1000) << "the picture at frame 0 differs in " << differing << " of "
                                                  << shown.size() << " channels";
        FilterData_cls* data = f->GetPCData();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(data->mpCScale->mvCParam[k].GetInterpolatedValue(0.0, -1, false), 1.0) << k;
            EXPECT_EQ(data->mpCTranslate->mvCParam[k].GetInterpolatedValue(0.0, -1, false), 0.0) << k;
        }
        const wxString saved = wxString::FromUTF8(mDir.File("added.rkv"));
        ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(saved));
        const std::string text = TempDataDir::ReadFile(mDir.File("added.rkv"));
        const std::string group = std::string(data->mpCScale->mStrName.utf8_str());
        for (const char* id : {"x", "y", "z"}) {
            const auto keys = SavedKeys(text, group, id);
            ASSERT_FALSE(keys.empty()) << group << " " << id << " not saved";
            for (const auto& key : keys)
                EXPECT_EQ(key.second, 1.0) << group << " " << id << " key at " << key.first;
        }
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

namespace {
// Loader sections, the one section a project repeats when a script writes it in a loop.
std::string LoaderSections(size_t bytes)
{
    const std::string block = "-BeginConfItemDataLoader\nDataLoadDataType=0\nInterpolateType=1\nReadAsSequence=1\n"
                              "SearchLimit=3\nLoaderTranslate=0.000000 0.000000 0.000000\nLoaderSequenceScript=return "
                              "index\nLoaderPostProcessString=return\n-EndConfItem\n";
    std::string text;
    text.reserve(bytes + block.size());
    while (text.size() < bytes)
        text += block;
    return text;
}

// Writes the text as gzip data, its 1 MB piece repeated until the whole is that long.
void WriteGzip(const std::string& path, const std::string& piece, size_t total)
{
    gzFile gz = gzopen(path.c_str(), "wb1");
    ASSERT_NE(gz, nullptr);
    for (size_t done = 0; done < total; done += piece.size())
        ASSERT_EQ(gzwrite(gz, piece.data(), unsigned(piece.size())), int(piece.size()));
    ASSERT_EQ(gzclose(gz), Z_OK);
}
}  // namespace

// Ctrl+O on a project larger than any real one: the 250 MB gzip project is refused once 64 MiB
// are inflated, with the size its gzip data states; one whose gzip trailer hides its length the
// same way; a plain one of 65 MiB by its size, before it is read. A damaged gzip project says so. Each
// time the open project, its scene, its path and the undo history stay as they were, and the
// refusal takes a small part of a second of the process's CPU time.
TEST_F(GuiUserSession, AProjectTooLargeOrDamagedIsRefusedAndChangesNothing)
{
    OpenExample();
    GLAttribute_cls* type0 = nullptr;
    AtoiTextCtrl_cls* field = PointSizeField(type0);
    ASSERT_NE(field, nullptr);
    Type(field, "7");  // an edit to undo
    ASSERT_EQ(type0->mCPointSize.mValue, 7);
    const wxString example = mMain->mpCFrameMain->GetProjectPath();
    const size_t undoCount = GCUndoList.GetCount();
    const size_t undoPosition = GCUndoList.muPosition;
    ASSERT_GT(undoCount, 0u);

    const std::string piece = LoaderSections(1 << 20);
    WriteGzip(mDir.File("huge.rkv.gz"), piece, size_t(250) << 20);
    WriteGzip(mDir.File("hidden.rkv.gz"), piece, size_t(80) << 20);
    {
        // The trailer of the last member says 1000 bytes.
        std::fstream f(mDir.File("hidden.rkv.gz"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(-4, std::ios::end);
        const char small[4] = {char(0xe8), 3, 0, 0};
        f.write(small, 4);
    }
    {
        std::ofstream f(mDir.File("plain.rkv"), std::ios::binary);
        for (int i = 0; i < 65; ++i)
            f << piece;
        f << "x";
    }
    {
        std::ifstream in(mDir.File("Example/Disc.rkv"), std::ios::binary);
        const std::string project((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WriteGzip(mDir.File("whole.rkv.gz"), project, project.size());
        const std::string bytes = TempDataDir::ReadFile(mDir.File("whole.rkv.gz"));
        mDir.Write("damaged.rkv.gz", bytes.substr(0, bytes.size() / 2));
    }
    const struct {
        const char* file;
        std::vector<const char*> says;
    } cases[] = {
        {"huge.rkv.gz", {"is too large to read", "states 250.0 MiB of text", "64.0 MiB"}},
        {"hidden.rkv.gz", {"is too large to read", "more than 64.0 MiB of text when inflated"}},
        {"plain.rkv", {"is too large to read", "65.0 MiB of text", "64.0 MiB"}},
        {"damaged.rkv.gz", {"the gzip data is damaged or truncated"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        mBoxes.Clear();
        const double start = ProcessCpuSeconds();
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File(c.file)));
        Pump();
        EXPECT_LT(ProcessCpuSeconds() - start, 0.8);
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains(wxString::FromUTF8(mDir.File(c.file)))) << boxes[0].message;
        for (const char* words : c.says)
            EXPECT_TRUE(boxes[0].message.Contains(words)) << boxes[0].message;
        EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), example);
        EXPECT_EQ(GCUndoList.GetCount(), undoCount);
        EXPECT_EQ(GCUndoList.muPosition, undoPosition);
        ASSERT_NE(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(), nullptr);
        EXPECT_EQ(type0->mCPointSize.mValue, 7);
        EXPECT_NE(mMain->mpCDataLoader->mSearchLimit, 3u);
    }
    // The same loader sections as a project of 8 MB open, and the last one is read.
    mDir.Write("many.rkv", TempDataDir::ReadFile(mDir.File("Example/Disc.rkv")) + LoaderSections(size_t(8) << 20));
    mBoxes.Clear();
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("many.rkv")));
    Pump();
    EXPECT_TRUE(mBoxes.Boxes().empty());
    EXPECT_EQ(mMain->mpCDataLoader->mSearchLimit, 3u);
    EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), wxString::FromUTF8(mDir.File("many.rkv")));
}

// File > Open on projects of many short lines: the example followed by 16 MiB of blank lines (as
// gzip data of a few KB), by 16 MiB of one-character lines, and with 8 MiB of blank lines inside its
// first block. Each reads the example's loader block, opens its series, says nothing and takes
// under 2 s of the process's CPU time.
TEST_F(GuiUserSession, AProjectOfManyShortLinesOpensThroughFileOpenAtOnce)
{
    const std::string project = TempDataDir::ReadFile(mDir.File("Example/Disc.rkv"));
    std::string oneChar;
    for (size_t i = 0; i < (size_t(16) << 20) / 2; ++i)
        oneChar += "x\n";
    const struct {
        const char* file;
        std::string text;
    } cases[] = {
        {"blank.rkv.gz", project + std::string(size_t(16) << 20, '\n')},
        {"short.rkv", project + oneChar},
        {"inside.rkv", "-BeginConfItemDataLoader\n" + std::string(size_t(8) << 20, '\n') + project.substr(25)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (wxString(c.file).EndsWith(".gz"))
            WriteGzip(mDir.File(c.file), c.text, c.text.size());
        else
            mDir.Write(c.file, c.text);
        mMain->mpCDataLoader->mSearchLimit = 99;  // the example's loader block says 0
        mBoxes.Clear();
        const wxString path = wxString::FromUTF8(mDir.File(c.file));
        wxFileDialogEX::msAnswerHook = [&](wxFileDialogEX&) { return path; };
        const double start = ProcessCpuSeconds();
        Post(MenuCommandId::OpenProject);
        const double used = ProcessCpuSeconds() - start;
        wxFileDialogEX::msAnswerHook = nullptr;
        EXPECT_LT(used, 2.0);
        EXPECT_TRUE(mBoxes.Boxes().empty()) << (mBoxes.Boxes().empty() ? wxString() : mBoxes.Boxes()[0].message);
        EXPECT_EQ(mMain->mpCFrameMain->GetProjectPath(), path);
        EXPECT_EQ(mMain->mpCDataLoader->mSearchLimit, 0u);
        EXPECT_NE(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence(), nullptr);
    }
}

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
    // A quarter of the field's usual limit: the 40 MB chunk compiles in about 1.5-3 s of CPU
    // time depending on the machine, so at 2 s a fast machine finishes it before the limit.
    struct LimitGuard {
        double saved = LuaBase_cls::GetDefaultTimeLimit();
        ~LimitGuard() { LuaBase_cls::SetDefaultTimeLimit(saved); }
    } guard;
    LuaBase_cls::SetDefaultTimeLimit(LuaMiniCalc_cls::kTimeLimitSeconds / 4);
    const double limit = LuaMiniCalc_cls::GetTimeLimit();
    ASSERT_EQ(limit, LuaMiniCalc_cls::kTimeLimitSeconds / 4);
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

// An Analytics filter with a custom script committed through its editor: the script runs once
// for every paint of a view with the frame's particles (never twice for one paint), a script
// that reads the camera follows it when the wheel over the view moves it, and a script whose one
// sort would take far longer ends within the filter's limit and a second of CPU time.
TEST_F(GuiUserSession, AnAnalyticsScriptRunsOncePerPaintFollowsTheCameraAndEndsAtItsLimit)
{
    FilterAnalytics_cls* f = nullptr;
    std::function<void(const wxString&)> commit;
    ASSERT_NO_FATAL_FAILURE(AddCustomAnalytics(f, commit));
    TopHalfPanel_cls* top = mMain->mpCFrameMain->mpCTopHalfPanel;
    MainGLCanvas_cls* view = top->GetCanvas(0);
    // Paints of every view so far, and the paints with the frame's particles (bounded by passes).
    auto paints = [&] {
        int n = 0;
        for (int i = 0; i < 4; ++i)
            if (MainGLCanvas_cls* v = top->GetCanvas(i))
                n += v->miPaintCount;
        return n;
    };
    auto ready = [&] {
        return WaitForLoadedFrame(mMain, mMain->mpCTimeCtrl->GetRemappedIndex(-1, -1), [&] { Pump(); },
                                  [&] { view->RefreshEX(true); }) &&
               PaintAndWait(view, [&] { Pump(); }) && view->mbParticlesReady;
    };
    ASSERT_TRUE(ready());
    // Every run starts in a fresh state: a global the last paint's run set is gone again. The
    // runs are counted by the filter, outside the script.
    commit("N = (N or 0) + 1\nlocal x, y, z = C.GetObjectInfo('camera', 'position')\nreturn N, x, y, z");
    const float* r = f->GetPCData()->mfResult;
    ASSERT_TRUE(ready());
    const unsigned runs0 = f->GetRunCount();
    const int paints0 = paints();
    EXPECT_GE(runs0, 1u);
    // Four more paints, asked for one at a time; the wait counts no pass a busy machine spends
    // before the paint comes.
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(PaintAndWait(view, [&] { Pump(); })) << "paint " << k << " never came";
    ASSERT_TRUE(view->mbParticlesReady);
    EXPECT_GE(paints() - paints0, 4);
    EXPECT_EQ(int(f->GetRunCount() - runs0), paints() - paints0) << "one run for each paint";
    EXPECT_EQ(r[0], 1.0f) << "a global survived from one run to the next";
    // The wheel over view 0 moves its camera: the next paint's run reads where it is now.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const float before[3] = {r[1], r[2], r[3]};
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_x = wheel.m_y = 40;
        wheel.m_wheelRotation = -120;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(view);
        const int p0 = paints();
        view->GetEventHandler()->ProcessEvent(wheel);
        for (int i = 0; i < 200 && paints() == p0; ++i) {
            view->RefreshEX(true);
            Pump();
        }
        const double* camera = view->mCCamera.mCPosition.mPos;
        const bool moved = before[0] != r[1] || before[1] != r[2] || before[2] != r[3];
        EXPECT_TRUE(moved) << "the result stayed at the camera's old place";
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r[1 + k], camera[k], 1e-4 * (1 + std::abs(camera[k]))) << k;
    }

    // The slow script is stopped once: the paints after it do not wait for it again.
    const float kept = r[0];
    const double start = ProcessCpuSeconds();
    const int paintsBefore = paints();
    commit(wxString::FromUTF8(SlowSortScript(400000) + "\nreturn 7"));
    for (int i = 0; i < 200 && paints() - paintsBefore < 3; ++i) {
        view->RefreshEX(true);
        Pump();
    }
    const double used = ProcessCpuSeconds() - start;
    EXPECT_GE(paints() - paintsBefore, 3);
    EXPECT_LT(used, LuaBase_cls::GetDefaultTimeLimit() + 1.0);
    EXPECT_EQ(r[0], kept) << "a stopped script leaves the results";
    // The stop is told on screen once, with the script's place and the cause.
    int told = 0;
    for (const RecordedBox& b : mBoxes.Boxes())
        if (b.caption == "Analytics") {
            ++told;
            EXPECT_TRUE(b.message.StartsWith("Analytics: ")) << b.message;
            EXPECT_TRUE(b.message.Contains("ran longer than")) << b.message;
        }
    EXPECT_EQ(told, 1);
    // The editor's OK on a quick text runs it at once.
    commit("return 42");
    ASSERT_TRUE(PaintAndWait(view, [this] { Pump(); }));
    EXPECT_EQ(r[0], 42.0f);
}

// An Analytics script that never ends runs on the GUI thread in the paint: short presses on the
// play row's abort button (real X input, from a thread of the test until the paint is over) stop
// it long before its limit (bounded by the process's CPU time), the paint ends, and one box says
// that the abort button stopped it.
TEST_F(GuiUserSession, TheAbortButtonStopsAnAnalyticsScriptInThePaint)
{
    FilterAnalytics_cls* f = nullptr;
    std::function<void(const wxString&)> commit;
    ASSERT_NO_FATAL_FAILURE(AddCustomAnalytics(f, commit));
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    commit("return 1");
    ASSERT_EQ(f->GetPCData()->mfResult[0], 1.0f);
    mBoxes.Clear();
    const double limit = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(30);
    const wxRect button = row->mpCAbort->GetScreenRect();
    std::atomic<bool> done{false};
    std::thread presser([&] {
        Display* x = XOpenDisplay(nullptr);
        if (!x)
            return;
        XTestFakeMotionEvent(x, -1, button.x + button.width / 2, button.y + button.height / 2, CurrentTime);
        XSync(x, False);
        // The presses' pace, not a verdict: nothing waits for a result by time.
        while (!done.load()) {
            XTestFakeButtonEvent(x, 1, True, CurrentTime);
            XSync(x, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            XTestFakeButtonEvent(x, 1, False, CurrentTime);
            XSync(x, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        XCloseDisplay(x);
    });
    const double start = ProcessCpuSeconds();
    commit("while true do end");
    done = true;
    presser.join();
    const double used = ProcessCpuSeconds() - start;
    LuaBase_cls::SetDefaultTimeLimit(limit);
    EXPECT_LT(used, 10.0) << "the script ran on to its limit";
    EXPECT_EQ(f->GetPCData()->mfResult[0], 1.0f) << "a stopped script leaves the results";
    Pump();
    int told = 0;
    for (const RecordedBox& b : mBoxes.Boxes())
        if (b.caption == "Analytics") {
            ++told;
            EXPECT_TRUE(b.message.Contains("abort button")) << b.message;
        }
    EXPECT_EQ(told, 1);
    (void)view;
}

namespace {
// Short presses on the play row's abort button, real X input from a thread of its own, from its
// start until the caller ends it.
class AbortPresser {
public:
    explicit AbortPresser(PlayCtrlGUI_cls* row) : mButton(row->mpCAbort->GetScreenRect())
    {
        mThread = std::thread([this] {
            Display* x = XOpenDisplay(nullptr);
            if (!x)
                return;
            XTestFakeMotionEvent(x, -1, mButton.x + mButton.width / 2, mButton.y + mButton.height / 2, CurrentTime);
            XSync(x, False);
            // The presses' pace, not a verdict: nothing waits for a result by time.
            while (!mDone.load()) {
                XTestFakeButtonEvent(x, 1, True, CurrentTime);
                XSync(x, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                XTestFakeButtonEvent(x, 1, False, CurrentTime);
                XSync(x, False);
                ++mPresses;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            XCloseDisplay(x);
        });
    }
    ~AbortPresser() { Stop(); }
    int Stop()
    {
        mDone = true;
        if (mThread.joinable())
            mThread.join();
        return mPresses.load();
    }

private:
    wxRect mButton;
    std::atomic<bool> mDone{false};
    std::atomic<int> mPresses{0};
    std::thread mThread;
};
}  // namespace

// A loader script that never ends runs on a reader thread while the window answers its events:
// short presses on the play row's abort button (real X input) stop it long before its limit
// (bounded by the process's CPU time), the step ends loaded with the file's particles as they
// were read, one "Data Script" box says that the abort button stopped the script, and the next
// file loads without it.
TEST_F(GuiUserSession, TheAbortButtonStopsALoaderScriptOnAReaderThread)
{
    std::stringstream example;
    example << std::ifstream(mDir.File("Example/Disc.rkv")).rdbuf();
    std::string project = example.str();
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"LoaderPostProcessMode=0", "LoaderPostProcessMode=1"},
                                   {"LoaderPostProcessString=return", "LoaderPostProcessString=while true do end"}}) {
        const size_t at = project.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        project.replace(at, from.size(), to);
    }
    std::ofstream(mDir.File("Example/Endless.rkv")) << project;
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    ASSERT_NE(row, nullptr);
    const double limit = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(30);  // a post-process gets twelve times this
    mBoxes.Clear();
    const double start = ProcessCpuSeconds();
    int presses = 0;
    {
        AbortPresser presser(row);
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Endless.rkv")));
        // The window's loop runs while the reader works; the CPU bound only ends a run that failed.
        while (!mMain->IsTheIndexLoaded(0) && ProcessCpuSeconds() - start < 60)
            Pump();
        presses = presser.Stop();
    }
    const double used = ProcessCpuSeconds() - start;
    LuaBase_cls::SetDefaultTimeLimit(limit);
    ASSERT_TRUE(mMain->IsTheIndexLoaded(0)) << presses << " presses";
    EXPECT_LT(used, 10.0) << "the script ran on towards its limit";
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    EXPECT_EQ(seq->GetParticleNumber(0), 2000) << "the step keeps what was read";
    Pump();
    int told = 0;
    for (const RecordedBox& b : mBoxes.Boxes())
        if (b.caption == "Data Script") {
            ++told;
            EXPECT_TRUE(b.message.Contains("script stopped: the abort button was pressed")) << b.message;
        }
    EXPECT_EQ(told, 1);
    // The stopped text is not run on the next file of this open.
    const double next = ProcessCpuSeconds();
    seq->PrepareIndex(1, 0.0, false, false);
    while (!mMain->IsTheIndexLoaded(1) && ProcessCpuSeconds() - next < 30)
        Pump();
    ASSERT_TRUE(mMain->IsTheIndexLoaded(1));
    EXPECT_LT(ProcessCpuSeconds() - next, 5.0);
    EXPECT_EQ(seq->GetParticleNumber(1), 2000);
    Pump();
    EXPECT_EQ(mBoxes.Boxes().size(), size_t(told));
}

// The window tests' frame wait counts no pass while the reader works: bounded by three passes it
// still sees the step of a project whose loader script keeps the reader busy for a while (as a
// busy machine keeps a plain read), however many passes the window is pumped meanwhile.
TEST_F(GuiUserSession, TheFrameWaitCountsNoPassWhileTheReaderWorks)
{
    std::stringstream example;
    example << std::ifstream(mDir.File("Example/Disc.rkv")).rdbuf();
    std::string project = example.str();
    // Half a second of the process's CPU in the reader, whatever the machine's load.
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"LoaderPostProcessMode=0", "LoaderPostProcessMode=1"},
          {"LoaderPostProcessString=return",
           "LoaderPostProcessString=local t = os.clock() while os.clock() - t < 0.5 do end return"}}) {
        const size_t at = project.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        project.replace(at, from.size(), to);
    }
    std::ofstream(mDir.File("Example/Slow.rkv")) << project;
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Slow.rkv")));
    int pumps = 0;
    const auto pump = [&] {
        ++pumps;
        Pump();
    };
    EXPECT_TRUE(framewait::Until([&] { return mMain->IsTheIndexLoaded(0); }, pump, {}, 3));
    EXPECT_GT(pumps, 3) << "the reader ended within the bound: nothing was shown";
    EXPECT_EQ(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetParticleNumber(0), 2000);
}

// Classification "Expression" runs its script on workers while the paint waits for them on the
// GUI thread: short presses on the abort button (real X input) during a script far slower than
// its limit stop it well within the limit (the process's CPU time), the drawn particles keep the
// classes of the expression before, and one "Classification" box names the abort button.
TEST_F(GuiUserSession, TheAbortButtonStopsAClassificationScriptInThePaint)
{
    OpenExample();
    MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    PlayCtrlGUI_cls* row = mMain->mpCTimeCtrl->mpCPlayCtrlGUI;
    DrawOption_cls* options = mMain->mpCDrawOption;
    ASSERT_NE(row, nullptr);
    ASSERT_NE(options->mpCGUI, nullptr);
    MultiInputPanel_cls* panel = options->mpCGUI->mpCPanel;
    const int editor = options->mpCGUI->miEditor;
    // Classification > "Expression" with its own event.
    wxWindow* choice = panel->GetPCwxWindow(editor - 1);
    dynamic_cast<wxItemContainer*>(choice)->SetSelection(2);
    wxCommandEvent pick(dynamic_cast<wxComboBox*>(choice) ? wxEVT_COMBOBOX : wxEVT_CHOICE, choice->GetId());
    pick.SetEventObject(choice);
    pick.SetInt(2);
    choice->GetEventHandler()->ProcessEvent(pick);
    Pump();
    ASSERT_EQ(options->GetClassify(), 2);
    wxWindow* button = panel->GetPCwxWindow(editor);
    ASSERT_TRUE(button->IsEnabled());
    // The editor's OK on a text, then the paint that classifies with it.
    auto commit = [&](const wxString& text) {
        AnswerNextScriptEditor(nullptr, true, text);
        wxCommandEvent e(wxEVT_BUTTON, button->GetId());
        e.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(e);
        Pump();
        ASSERT_TRUE(PaintAndWait(view, [this] { Pump(); }));
    };
    commit("return 1");
    const SnapData_cls* shown = GLDrawBillboard_cls::GetShownSnapShot();
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->particleNum, 2000);
    ASSERT_EQ(shown->typeNum[1], 2000);
    mBoxes.Clear();
    const double limit = LuaBase_cls::GetDefaultTimeLimit();
    LuaBase_cls::SetDefaultTimeLimit(30);
    const double start = ProcessCpuSeconds();
    int presses = 0;
    {
        AbortPresser presser(row);
        // Some 25 ms a particle: its 2000 particles would outrun the limit.
        commit("for k = 1, 6000000 do end return 2");
        presses = presser.Stop();
    }
    const double used = ProcessCpuSeconds() - start;
    LuaBase_cls::SetDefaultTimeLimit(limit);
    // The example's 2000 particles make one worker: a third of the limit.
    EXPECT_LT(used, 10.0) << presses << " presses";
    shown = GLDrawBillboard_cls::GetShownSnapShot();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->typeNum[1], 2000) << "a stopped run keeps the previous classes";
    EXPECT_EQ(shown->typeNum[2], 0);
    Pump();
    int told = 0;
    for (const RecordedBox& b : mBoxes.Boxes())
        if (b.caption == "Classification") {
            ++told;
            EXPECT_TRUE(b.message.Contains("abort button was pressed")) << b.message;
            EXPECT_TRUE(b.message.Contains("previous classes")) << b.message;
        }
    EXPECT_EQ(told, 1);
}

namespace {
// Loops whose every turn is one string or table call that grows with its text and runs in C
// without a Lua instruction: %q of 10^8 NULs (8 s with the stock library), a function or table
// replacement at each of 10^8 places, a back reference compared over megabytes at each place,
// upper over 300 MB. Each loop can only end by the script's limit.
const char* const kLongCalls[] = {
    "local z = string.rep(string.char(0), 1e8) while true do local s = string.format('%q', z) end",
    "local s = string.rep('a', 1e8) while true do s:gsub('.', string.upper) end",
    "local s = string.rep('a', 1e8) while true do s:gsub('.', {a = 'b'}) end",
    "local s = string.rep('a', 1e7) while true do s:find('(.*)%1b') end",
    "local s = string.rep('a', 3e8) while true do local u = s:upper() end",
};
}  // namespace

// The calls above typed into Point Size and committed as an Analytics script: each ends within
// the field's limit and half a second of the process's CPU time, says once that it ran too long,
// and leaves the field's value and the filter's results as they were.
TEST_F(GuiUserSession, LongStringCallsEndAtThePointSizeAndAnalyticsLimits)
{
    GLAttribute_cls* type0 = nullptr;
    {
        OpenExample();
        AtoiTextCtrl_cls* field = PointSizeField(type0);
        ASSERT_NE(field, nullptr);
        const double limit = LuaMiniCalc_cls::GetTimeLimit();
        for (const char* script : kLongCalls) {
            SCOPED_TRACE(script);
            Type(field, "5");
            ASSERT_EQ(type0->mCPointSize.mValue, 5);
            mBoxes.Clear();
            const double start = ProcessCpuSeconds();
            Type(field, wxString::FromUTF8(std::string("(function() ") + script + " return 1 end)() + 1"));
            const double used = ProcessCpuSeconds() - start;
            EXPECT_LT(used, limit + 0.5);
            RecordProperty(script, std::to_string(used));
            EXPECT_EQ(type0->mCPointSize.mValue, 5);
            const auto boxes = mBoxes.Boxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].message.Contains("ran longer than")) << boxes[0].message;
        }
    }
    // The filter's limit is longer: the calls that take longest with the stock library.
    FilterAnalytics_cls* f = nullptr;
    std::function<void(const wxString&)> commit;
    ASSERT_NO_FATAL_FAILURE(AddCustomAnalytics(f, commit));
    commit("return 3");
    ASSERT_EQ(f->GetPCData()->mfResult[0], 3.0f);
    for (const char* script : {kLongCalls[0], kLongCalls[1], kLongCalls[3]}) {
        SCOPED_TRACE(script);
        const double start = ProcessCpuSeconds();
        commit(wxString::FromUTF8(std::string(script) + "\nreturn 7"));
        const double used = ProcessCpuSeconds() - start;
        EXPECT_LT(used, LuaBase_cls::GetDefaultTimeLimit() + 0.5);
        RecordProperty(std::string("Analytics ") + script, std::to_string(used));
        EXPECT_EQ(f->GetPCData()->mfResult[0], 3.0f) << "a stopped script leaves the results";
    }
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

// World > Analytics > Editor > Save onto a copy of a binary and of an ASCII particle snapshot, with
// the real chooser's "Save" and "Replace": the editor proposes no name of a data file (the last
// script path named one), the name is typed, and the program's own question names the snapshot
// as what it is; No (also the question's default) keeps it byte for byte, Yes writes the script.
TEST_F(GuiSerialUserSession, AScriptSavedOntoASnapshotNamesItAndNoKeepsIt)
{
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    FilterAnalytics_cls* f = nullptr;
    std::function<void(const wxString&)> commit;
    ASSERT_NO_FATAL_FAILURE(AddCustomAnalytics(f, commit));
    auto* gui = dynamic_cast<FilterAnalyticsGUI_cls*>(f->mpCGUI);
    wxWindow* editorButton = wxWindow::FindWindowById(gui->miEditorButton, gui->mpCPanel);
    ASSERT_NE(editorButton, nullptr);
    // An ASCII snapshot as the data exporter and the ASCII readers know it: lines of numbers.
    std::string ascii;
    for (int i = 0; i < 2000; ++i)
        ascii += std::to_string(i * 0.25) + " " + std::to_string(1.5 - i) + " " + std::to_string(i % 7) + " 0.1 0.2 0.3\n";
    const struct {
        const char* name;
        bool binary;
        bool yes;
        const char* says;
    } rows[] = {
        // (names the pointer's typing reaches: no shifted characters)
        {"copy0007.dat", true, false, "is a data file, not a script or text file"},
        {"copy0007.dat", true, true, "is a data file, not a script or text file"},
        {"asc0000.txt", false, false, "is ASCII particle data (a text file of numbers), not a script or text file"},
        {"asc0000.txt", false, true, "is ASCII particle data (a text file of numbers), not a script or text file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + (row.yes ? " Yes" : " No"));
        const std::string copy = mDir.File(std::string("Example/") + row.name);
        if (row.binary)
            std::filesystem::copy_file(mDir.File("Example/disc_0007.dat"), copy,
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::ofstream(copy, std::ios::binary | std::ios::trunc) << ascii;
        std::ifstream in(copy, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(before.size(), 50000u);
        // The last script file of the run names the snapshot: its folder is proposed, its name not.
        *TextEntryDialogEX_cls::GetPScriptPath() = wxString::FromUTF8(copy);
        mBoxes.Clear();
        mBoxes.QueueAnswer(row.yes);
        gtkdrive::ChooserClicks clicks(gtkdrive::kAccept, row.name);
        // Inside the editor: its Save button, then (the chooser and the questions done) Cancel.
        wxTheApp->CallAfter([&clicks] {
            for (wxWindow* w : wxTopLevelWindows) {
                auto* d = dynamic_cast<TextEntryDialogEX_cls*>(w);
                if (!d || !d->IsModal())
                    continue;
                d->GetPCRichText()->SetValue("return 1, 2, 3\n");
                wxWindow* save = d->FindWindow(6629);
                clicks.Start();
                wxCommandEvent press(wxEVT_BUTTON, 6629);
                press.SetEventObject(save);
                save->GetEventHandler()->ProcessEvent(press);
                wxCommandEvent cancel(wxEVT_BUTTON, 6544);
                d->GetEventHandler()->AddPendingEvent(cancel);
            }
        });
        wxCommandEvent open(wxEVT_BUTTON, editorButton->GetId());
        open.SetEventObject(editorButton);
        editorButton->GetEventHandler()->ProcessEvent(open);
        Pump();
        EXPECT_FALSE(clicks.timedOut);
        ASSERT_TRUE(clicks.sawChooser);
        EXPECT_EQ(clicks.chooserAction, gtkdrive::kActionSave);
        EXPECT_EQ(clicks.proposedName, "");
        EXPECT_EQ(clicks.proposedFolder, mDir.File("Example"));
        EXPECT_TRUE(clicks.sawQuestion) << "the chooser's own question";
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].question);
        EXPECT_TRUE(boxes[0].message.Contains(row.says)) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.Contains(wxString::FromUTF8(copy))) << boxes[0].message;
        std::ifstream again(copy, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
        if (row.yes) {
            EXPECT_EQ(after, "return 1, 2, 3");
        } else {
            EXPECT_TRUE(after == before) << "No changed the snapshot";
        }
    }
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
