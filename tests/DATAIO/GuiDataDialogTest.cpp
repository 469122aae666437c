// The Data Loader and Data Exporter dialogs of the HDF5 build, reached through the real main
// window's commands under Xvfb: a series opened from the dialog loads, layout files are saved
// and loaded, a naming script stopped by its limit holds one open once, HDF5 and PDC files are
// checked and listed, the layout editor's popups and drag,
// and the exporter dialog's reference name and word lengths. File choosers are answered by
// the test through the shared chooser's hook.
#include "WxTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/Preference.h"
#include "DATAIO/DataExporter.h"
#include "DATAIO/DataExporterGUI.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/DataLoaderGUI.h"
#include "DATAIO/ReadAttributeBase.h"
#include "LoaderHarness.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PARAM/TimeCtrl.h"
#include "APP/TopHalfPanel.h"
#include "VIEW/MainGLCanvas.h"
#include "PDATA/SnapDataModifier.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "ScriptEditorAnswer.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "TempDataDir.h"
#include "RecordingLog.h"
#include "CpuClock.h"
#include "LUA/LuaBase.h"
#include "PDATA/PDataSnap.h"
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// The toolkit is started once for the suite: GTK's cached theme widgets (list headers) do not
// survive a second start in one process.
class GuiDataDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        wxApp::SetInstance(new TestApp);
        static char name[] = "test_dataio";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        msStarted = wxEntryStart(argc, argv);
        if (!msStarted)
            return;
        wxTheApp->CallOnInit();
        wxSetAssertHandler(AbortOnAssert);
        mLoop = new wxEventLoop;
        wxEventLoopBase::SetActive(mLoop);
    }
    static void TearDownTestSuite()
    {
        if (!msStarted)
            return;
        wxEventLoopBase::SetActive(nullptr);
        delete mLoop;
        mLoop = nullptr;
        wxEntryCleanup();
    }
    void SetUp() override
    {
        ASSERT_TRUE(msStarted) << "needs an X display (run under xvfb-run)";
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        wxLog::SetActiveTarget(new wxLogStderr);
        mMain = new Main_cls(true);
        Pump();
        ReadHDF5Data_cls freshH;
        GetSharedReadHDF5().CopyTagsFrom(freshH);
        ReadPDCData_cls freshP;
        GetSharedReadPDC().CopyTagsFrom(freshP);
        wxFileDialogEX::msAnswerHook = [this](wxFileDialogEX& fd) {
            mChooserMessage = fd.GetMessage();
            mChooserWildcard = fd.GetWildcard();
            return mAnswer;
        };
        DataLoaderListCtrlBase_cls::msPopupHook = [this](wxMenu* m) { mPopped = m; };
    }
    void TearDown() override
    {
        wxFileDialogEX::msAnswerHook = nullptr;
        DataLoaderListCtrlBase_cls::msPopupHook = nullptr;
        if (mMain) {
            LoaderHarness::WaitIdle();
            Pump();
            if (mMain->mpCFrameMain)
                mMain->mpCFrameMain->Close(true);
            Pump();
            delete mMain;
        }
        wxLog::SetActiveTarget(new wxLogStderr);
        (void)chdir(mOldDir.c_str());
    }
    void Pump()
    {
        for (int i = 0; i < 20; ++i) {
            wxTheApp->ProcessPendingEvents();
            wxTheApp->ProcessIdle();
            mLoop->YieldFor(wxEVT_CATEGORY_ALL);
        }
    }
    void Menu(int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    static void Button(wxWindow* w, int id)
    {
        wxCommandEvent e(wxEVT_BUTTON, id);
        w->GetEventHandler()->ProcessEvent(e);
    }
    static void PopupCommand(wxWindow* w, int id)
    {
        wxCommandEvent e(wxEVT_MENU, id);
        w->GetEventHandler()->ProcessEvent(e);
    }
    // A right press on the list; the list passes it on to its dialog, which pops the menu up.
    void RightClick(wxListCtrl* list)
    {
        wxMouseEvent e(wxEVT_RIGHT_DOWN);
        e.SetId(list->GetId());
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
        Pump();
    }
    static void Select(wxListCtrl* list, int row)
    {
        for (int r = 0; r < list->GetItemCount(); ++r)
            list->SetItemState(r, r == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    static std::vector<wxString> Column(wxListCtrl* list, int col)
    {
        std::vector<wxString> out;
        for (int r = 0; r < list->GetItemCount(); ++r)
            out.push_back(list->GetItemText(r, col));
        return out;
    }
    DataLoaderGUI_cls* OpenLoader()
    {
        Menu(6015);
        DataLoaderGUI_cls* d = DataLoaderGUI_cls::mspCInstance;
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(d && d->IsShown());
        return d;
    }
    PDataSnap_cls* LoadStep(int i)
    {
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        seq->PrepareIndex(i, 0.0, false, true);
        return seq->GetSnap(i);
    }
    std::string Fixture(const char* script)
    {
        EXPECT_TRUE(RunFixture(script, {mDir.Path()}));
        return mDir.Path();
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    static inline wxEventLoop* mLoop = nullptr;
    static inline bool msStarted = false;
    Main_cls* mMain = nullptr;
    wxString mAnswer, mChooserMessage, mChooserWildcard;
    wxMenu* mPopped = nullptr;
};

std::vector<wxString> Labels(wxMenu* m)
{
    std::vector<wxString> out;
    for (size_t i = 0; i < m->GetMenuItemCount(); ++i) {
        wxMenuItem* it = m->FindItemByPosition(i);
        out.push_back(it->IsSeparator() ? wxString("-") : it->GetItemLabelText());
    }
    return out;
}
}  // namespace

TEST_F(GuiDataDialogs, OpensASimpleSeriesThatLoadsThroughTheMainObject)
{
    ASSERT_TRUE(MakeParticles(mDir.Path(), {"snap.dat", "--n", "321"}));
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTitle(), "Data Loader");
    EXPECT_EQ(Column(d->mpCListBody, 1), (std::vector<wxString>{"x y z", "Vx Vy Vz", "Radius", "ID", "Type", "Value1"}));
    EXPECT_EQ(d->mpCListBody->GetItemText(0, 3), "12");
    EXPECT_EQ(d->mpCOpen->GetLabel(), "Open File Sequence");
    mAnswer = wxString::FromUTF8((mDir.Path() + "/snap.dat").c_str());
    Button(d, 6500);
    Pump();
    EXPECT_EQ(mChooserMessage, "Choose first file");
    EXPECT_EQ(mChooserWildcard, "*");
    EXPECT_FALSE(d->IsShown());
    EXPECT_EQ(mMain->mpCDataLoader->mLastOpenedFile, mAnswer);
    PDataSnap_cls* s = LoadStep(0);
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_EQ(s->GetParticleNumber(), 321);
    EXPECT_TRUE(mBoxes.Boxes().empty());

    // No position item and no external file: refused before any chooser.
    d = OpenLoader();
    d->mpCListBody->DeleteAllItems();
    mChooserMessage.clear();
    Button(d, 6500);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_EQ(mBoxes.Boxes()[0].message, "No data for position.");
    EXPECT_EQ(mBoxes.Boxes()[0].caption, "Grammer Error");
    EXPECT_TRUE(mChooserMessage.empty());
}

TEST_F(GuiDataDialogs, LayoutFilesSaveAndLoadAndTheEditorPopups)
{
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    // Empty body list: every insertion offered.
    d->mpCListBody->DeleteAllItems();
    RightClick(d->mpCListBody);
    ASSERT_EQ(mPopped, d->mpCMenuBody);
    EXPECT_EQ(Labels(mPopped), (std::vector<wxString>{"Delete item", "-", "Position", "Velocity", "Raius", "ID", "Type",
                                                      "Value1", "Color", "Dummy"}));
    EXPECT_FALSE(mPopped->FindItem(6591)->IsEnabled());
    PopupCommand(d, 6605);  // X
    RightClick(d->mpCListBody);
    EXPECT_FALSE(mPopped->FindItem(6594)->IsEnabled());  // XYZ
    EXPECT_FALSE(mPopped->FindItem(6605)->IsEnabled());  // X
    EXPECT_TRUE(mPopped->FindItem(6606)->IsEnabled());   // Y
    PopupCommand(d, 6600);  // ID
    RightClick(d->mpCListBody);
    EXPECT_NE(Labels(mPopped).end(), std::find(Labels(mPopped).begin(), Labels(mPopped).end(), "Long ID"));
    PopupCommand(d, 6611);
    PopupCommand(d, 6596);  // Dummy, any number of times
    PopupCommand(d, 6596);
    EXPECT_EQ(Column(d->mpCListBody, 1), (std::vector<wxString>{"x", "ID", "Long ID", "Dummy", "Dummy"}));
    // Drag the row at 1 onto the row at 3.
    Select(d->mpCListBody, 1);
    d->mpCListBody->miDragSourceRow = 1;
    d->mpCListBody->miDropTargetRow = 3;
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetId(d->mpCListBody->GetId());
    d->ProcMouseGrammer(up);
    EXPECT_EQ(Column(d->mpCListBody, 1), (std::vector<wxString>{"x", "Long ID", "Dummy", "ID", "Dummy"}));
    EXPECT_EQ(Column(d->mpCListBody, 0), (std::vector<wxString>{"0", "1", "2", "3", "4"}));

    // Save writes the lists; a changed layout comes back from the file.
    const wxString grm = wxString::FromUTF8((mDir.Path() + "/layout.grm").c_str());
    mAnswer = grm;
    Button(d, 6510);
    EXPECT_EQ(mChooserMessage, "Select grammer file name to save");
    EXPECT_EQ(mChooserWildcard, "Grammer file (*.grm)|*.grm");
    EXPECT_TRUE(mDir.Read("layout.grm").find("DataLoadGrammerBody=16 22 2 6 2") != std::string::npos)
        << mDir.Read("layout.grm");
    EXPECT_EQ(mMain->mpCFrameMain->mCLastFileGRM.mStr, grm);
    mMain->mpCDataLoader->GetGrammer().SetBodyGrammer({0});
    d->UpdateListFromGrammer();
    Button(d, 6509);
    EXPECT_EQ(mMain->mpCDataLoader->GetGrammer().GetBodyItems(), (std::vector<int>{16, 22, 2, 6, 2}));
    EXPECT_EQ(Column(d->mpCListBody, 1), (std::vector<wxString>{"x", "Long ID", "Dummy", "ID", "Dummy"}));
    // A file that can't be written is reported with its path.
    mAnswer = "/no/such/dir/x.grm";
    Button(d, 6510);
    ASSERT_FALSE(mBoxes.Boxes().empty());
    EXPECT_EQ(mBoxes.Boxes().back().caption, "File Writing Failed");
    EXPECT_EQ(mMain->mpCFrameMain->mCLastFileGRM.mStr, grm);

    // "Default" answered No changes nothing; Yes resets the lists and the options.
    mMain->mpCDataLoader->mPNumLimit = 77;
    Button(d, 6508);
    EXPECT_EQ(Column(d->mpCListBody, 1).size(), 5u);
    EXPECT_EQ(mMain->mpCDataLoader->mPNumLimit, 77u);
    mBoxes.QueueAnswer(true);
    Button(d, 6508);
    EXPECT_EQ(Column(d->mpCListBody, 1).size(), 6u);
    EXPECT_EQ(mMain->mpCDataLoader->mPNumLimit, 0u);

    // The open button follows the modifier and the post-process mode.
    mMain->mpCDataLoader->mTranslate[0] = 1.0f;
    d->HookFuncHS(0, nullptr);
    EXPECT_EQ(d->mpCOpen->GetLabel(), "Open Data and Modify");
    mMain->mpCDataLoader->mPostProcessMode = 2;
    d->HookFuncHS(0, nullptr);
    EXPECT_EQ(d->mpCOpen->GetLabel(), "Data open disabled: Script Only");
    EXPECT_FALSE(d->mpCOpen->IsEnabled());
    EXPECT_TRUE(d->mpCPostProc->GetPCwxWindow(d->miScriptOnly)->IsEnabled());
    mMain->mpCDataLoader->mSequenceType = 1;
    d->HookFuncHS(0, nullptr);
    EXPECT_TRUE(d->mpCSequence->GetPCwxWindow(d->miSeqEditor)->IsEnabled());
    EXPECT_FALSE(d->mpCSequence->GetPCwxWindow(d->miSeqInterval)->IsEnabled());
}

TEST_F(GuiDataDialogs, ChecksAPdcFileListsItAndTagsAnAttribute)
{
    Fixture("make_pdc.py");
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    mMain->mpCDataLoader->GetGrammer().SetDataType(4);
    d->HookFunc01(0, nullptr);
    EXPECT_TRUE(d->mpCCheckPDC->IsShown());
    EXPECT_FALSE(d->mpCLoad->IsShown());
    EXPECT_FALSE(d->mpCSave->IsShown());
    mAnswer = wxString::FromUTF8((mDir.Path() + "/good.pdc").c_str());
    Button(d, 6502);
    EXPECT_EQ(mChooserWildcard, "Maya pdc(.pdc)|*.pdc;*.PDC");
    EXPECT_EQ(Column(d->mpCPDC->mpCListHead, 1),
              (std::vector<wxString>{"Format Version", "Particle Number", "Attribute Number"}));
    EXPECT_EQ(Column(d->mpCPDC->mpCListHead, 2), (std::vector<wxString>{"3", "7", "8"}));
    const std::vector<wxString> names = Column(d->mpCPDC->mpCListBody, 1);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names[0], "[xyz]position");
    EXPECT_EQ(names[2], "[ID]particleID");
    EXPECT_EQ(names[3], "[val1]mass");
    EXPECT_EQ(d->mpCPDC->mpCListBody->GetItemText(0, 2), "Vector Array");
    EXPECT_EQ(mMain->mpCDataLoader->GetGrammerPDC().GetBodyItems(), (std::vector<int>{0, 1, 6, 8, 7, 5, 12}));

    // The header list's menu is empty; the attribute menu connects the selected row.
    RightClick(d->mpCPDC->mpCListHead);
    EXPECT_EQ(mPopped->GetMenuItemCount(), 0u);
    RightClick(d->mpCPDC->mpCListBody);
    EXPECT_EQ(Labels(mPopped).front(), "Detatch item");
    PopupCommand(d, 6617);  // no row selected: nothing
    EXPECT_EQ(GetSharedReadPDC().mTagRadius.mStr, "radius");
    Select(d->mpCPDC->mpCListBody, 7);
    PopupCommand(d, 6617);
    EXPECT_EQ(d->mpCPDC->mpCListBody->GetItemText(7, 1), "[rad]unused");
    PopupCommand(d, 6612);
    EXPECT_EQ(d->mpCPDC->mpCListBody->GetItemText(7, 1), "unused");
    EXPECT_EQ(GetSharedReadPDC().mTagRadius.mStr, "NONE");

    // A broken file is refused with its message and opens nothing.
    mAnswer = wxString::FromUTF8((mDir.Path() + "/notpdc.pdc").c_str());
    Button(d, 6500);
    ASSERT_EQ(mBoxes.Boxes().size(), 1u);
    EXPECT_TRUE(mBoxes.Boxes()[0].message.Contains("PDC tag does not exist."));
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(mMain->mpCDataLoader->mLastOpenedFile, "NONE");
}

TEST_F(GuiDataDialogs, ChecksAnHdf5FileAndOpensItsSteps)
{
    Fixture("make_hdf5.py");
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->mpCHDF5, nullptr);
    mMain->mpCDataLoader->GetGrammer().SetDataType(2);
    d->HookFunc01(0, nullptr);
    EXPECT_TRUE(d->mpCCheckHDF5->IsShown());
    EXPECT_FALSE(d->mpCCheckPDC->IsShown());
    // A pattern name is checked as the series' first file.
    mMain->mpCDataLoader->mSequenceInit = 0;
    mAnswer = wxString::FromUTF8((mDir.Path() + "/simple.h5").c_str());
    Button(d, 6501);
    EXPECT_EQ(mChooserWildcard, "HDF5(.h5, .hdf5)|*.h5;*.H5;*.hdf5;*.HDF5");
    wxListCtrl* head = d->mpCHDF5->mpCListHead;
    wxListCtrl* body = d->mpCHDF5->mpCListBody;
    const std::vector<wxString> owners = Column(head, 1);
    ASSERT_GE(owners.size(), 3u);
    EXPECT_EQ(owners[0], "File");
    EXPECT_EQ(owners[1], "step0");
    EXPECT_EQ(owners[2], "");  // the same group once
    EXPECT_EQ(head->GetItemText(1, 2), "[time]time");
    EXPECT_EQ(head->GetItemText(2, 2), "[num]number");
    const std::vector<wxString> data = Column(body, 2);
    EXPECT_NE(std::find(data.begin(), data.end(), "[xyz]xyz"), data.end());
    EXPECT_EQ(body->GetItemText(0, 1), "Header");
    EXPECT_EQ(mMain->mpCDataLoader->GetGrammerHDF5().GetBodyItems(), (std::vector<int>{6, 8, 7, 0}));

    // Connect a dataset as Index and detach it again.
    int massRow = -1;
    for (int r = 0; r < body->GetItemCount(); ++r)
        if (body->GetItemText(r, 2) == "[val1]mass" && massRow < 0)
            massRow = r;
    ASSERT_GE(massRow, 0);
    RightClick(body);
    EXPECT_EQ(Labels(mPopped).back(), "Connect as Index");
    Select(body, massRow);
    PopupCommand(d, 6623);
    EXPECT_EQ(body->GetItemText(massRow, 2), "[index][val1]mass");
    PopupCommand(d, 6612);
    EXPECT_EQ(body->GetItemText(massRow, 2), "mass");
    ReadHDF5Data_cls fresh;
    GetSharedReadHDF5().CopyTagsFrom(fresh);

    // Open: three steps of one file load in one pass.
    Button(d, 6500);
    Pump();
    EXPECT_FALSE(d->IsShown());
    ASSERT_EQ(mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetStepCount(), 3);
    PDataSnap_cls* s = LoadStep(2);
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_EQ(s->GetParticleNumber(), 5);
    EXPECT_DOUBLE_EQ(s->Time, 2.0);
}

// The exporter's reference name chosen onto a script: the question names it as text, not
// exported data, and No keeps the name and the script; onto an ASCII data file of earlier exports
// nothing is asked.
TEST_F(GuiDataDialogs, ExportReferenceOntoAScriptNamesItAndNoKeepsTheName)
{
    Menu(6016);
    auto* d = mMain->mpCDataExporterCtrl->GetPDialogExporter();
    ASSERT_NE(d, nullptr);
    DataExporter_cls* ex = mMain->mpCDataExporter;
    const std::string script = mDir.Path() + "/colour.lua", ascii = mDir.Path() + "/old0000.txt";
    std::ofstream(script) << "return C.GetDataValue1(i) * 2\n";
    std::ofstream(ascii) << "0.5\n2\n0.1 0.2 0.3\n0.4 0.5 0.6\n";
    const struct {
        std::string path;
        bool asks;
    } rows[] = {{script, true}, {ascii, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        mBoxes.Clear();
        const wxString before = ex->mstrPattern;
        mAnswer = wxString::FromUTF8(row.path.c_str());
        Button(d, 6520);  // Reference
        const auto boxes = mBoxes.Boxes();
        if (row.asks) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].question);
            EXPECT_TRUE(boxes[0].message.Contains("is a text file, not exported data")) << boxes[0].message;
            EXPECT_EQ(ex->mstrPattern, before) << "No changed the name";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(ex->mstrPattern.Contains("old")) << ex->mstrPattern;
        }
    }
    std::ifstream kept(script, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()),
              "return C.GetDataValue1(i) * 2\n");
}

TEST_F(GuiDataDialogs, ExporterDialogFromItsCommand)
{
    Menu(6016);
    auto* d = mMain->mpCDataExporterCtrl->GetPDialogExporter();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsShown());
    EXPECT_EQ(d->GetTitle(), "Data Exporter");
    // The down-sizing kind is the preference's.
    ASSERT_TRUE(mMain->mpCDataExporter->mDownsizeTypeSource);
    EXPECT_EQ(mMain->mpCDataExporter->mDownsizeTypeSource(), 0);
    mMain->GetPCPreference()->mCDownsizeType.mValue = 1;
    EXPECT_EQ(mMain->mpCDataExporter->mDownsizeTypeSource(), 1);
    mMain->GetPCPreference()->mCDownsizeType.mValue = 0;
    EXPECT_EQ(d->mpCListBody->GetItemText(0, 3), "12");
    // Double words double the byte column of the word items; ID and Type stay at 4.
    *mMain->mpCDataExporter->GetPBodyBase() = 1;
    d->HookFunc03(0, nullptr);
    EXPECT_EQ(d->mpCListBody->GetItemText(0, 3), "24");
    EXPECT_EQ(d->mpCListBody->GetItemText(3, 3), "4");
    // Reference: a name ending in 0100 becomes a four-digit pattern starting at 100.
    mAnswer = wxString::FromUTF8((mDir.Path() + "/out0100.dat").c_str());
    Button(d, 6520);
    EXPECT_EQ(mChooserMessage, "Select filename to export data");
    EXPECT_EQ(mMain->mpCDataExporter->mInitNum.mValue, 100);
    EXPECT_EQ(mMain->mpCDataExporter->mstrPattern, wxString::FromUTF8((mDir.Path() + "/out%04d.dat").c_str()));
    // The exporter's settings are part of the project text.
    const wxString text = mMain->BuildProjectText(true);
    EXPECT_TRUE(text.Contains("DataExportInitNum=100")) << text;
    EXPECT_TRUE(text.Contains("DataExportGrammerBaseBody=1"));
    mMain->mpCDataExporter->mInitNum.mValue = 5;
    mMain->ReadProjectText(text);
    EXPECT_EQ(mMain->mpCDataExporter->mInitNum.mValue, 100);
    // Undoing the reference restores the name and refreshes the dialog's field.
    mMain->Undo();
    Pump();
    EXPECT_EQ(mMain->mpCDataExporter->mstrPattern, "");
    // Export: the button turns into Abort and posts the start request; Abort stops.
    struct Recorder : wxEventFilter {
        std::vector<int> ids;
        int FilterEvent(wxEvent& e) override
        {
            if (e.GetEventType() == wxEVT_MENU)
                ids.push_back(e.GetId());
            return Event_Skip;
        }
    } recorder;
    wxEvtHandler::AddFilter(&recorder);
    mBoxes.QueueAnswer(false);  // keep the initial number
    Button(d, 6518);
    EXPECT_EQ(d->mpCExport->GetLabel(), "Abort Export");
    EXPECT_TRUE(mMain->mpCDataExporter->mbRun);
    Button(d, 6518);
    EXPECT_EQ(d->mpCExport->GetLabel(), "Export Data");
    EXPECT_FALSE(mMain->mpCDataExporter->mbRun);
    Pump();
    wxEvtHandler::RemoveFilter(&recorder);
    const bool begin = std::find(recorder.ids.begin(), recorder.ids.end(), 6088) != recorder.ids.end();
    const bool stop = std::find(recorder.ids.begin(), recorder.ids.end(), 6083) != recorder.ids.end();
    EXPECT_TRUE(begin);
    EXPECT_TRUE(stop);
}

namespace {
// What the script editor showed when it was answered.
struct EditorSeen {
    bool shown = false;
    wxString title, prompt;
    int highlight = -1, buttonSet = -1;
    std::vector<wxString> snippetRow;
    bool openSave = false;
};

// Answers the next modal script editor: records what it shows, replaces its text and presses
// OK (or Cancel) on it.
void AnswerEditor(EditorSeen& seen, bool ok, const wxString& text)
{
    seen = EditorSeen();
    AnswerNextScriptEditor(
        [&seen](TextEntryDialogEX_cls& d) {
            seen.shown = true;
            seen.title = d.GetTitle();
            seen.highlight = d.GetHighlightMode();
            seen.buttonSet = d.GetButtonSet();
            seen.openSave = d.FindWindow(6628) && d.FindWindow(6629);
            for (int id : {6630, 6638, 6649, 6665, 6672})
                if (wxWindow* b = d.FindWindow(id))
                    seen.snippetRow.push_back(b->GetLabel());
            for (wxWindow* c : d.GetChildren())
                if (auto* label = dynamic_cast<wxStaticText*>(c); label && seen.prompt.empty())
                    seen.prompt = label->GetLabel();
        },
        ok, text);
}
}  // namespace

// The loader's three "Editor" buttons open the program's script editor with the snippets of
// their scripts and Open/Save. The post-process text is stored as it is (not undoable); the
// sequence script and the snapshot modifier's body are one undoable change each, and the
// modifier's change rebuilds the drawn snapshot and redraws the views.
TEST_F(GuiDataDialogs, ScriptEditorsOfTheLoader)
{
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    EditorSeen seen;
    // Post-process: stored without trailing white space, not on the undo list.
    const size_t undoBefore = GCUndoList.GetCount();
    AnswerEditor(seen, true, "x = 1  \n\n");
    Button(d, 6512);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Expression Editor");
    EXPECT_TRUE(seen.prompt.StartsWith("-----Predefined Variables\nPNum = ParticleNumber\n")) << seen.prompt;
    EXPECT_EQ(seen.highlight, 1);
    EXPECT_EQ(seen.buttonSet, 29);
    EXPECT_EQ(seen.snippetRow, (std::vector<wxString>{"Particle", "Math", "Ctrl", "Set Data"}));
    EXPECT_TRUE(seen.openSave);
    EXPECT_EQ(mMain->mpCDataLoader->mPostProcessString, "x = 1");
    EXPECT_EQ(GCUndoList.GetCount(), undoBefore);
    // Cancel changes nothing.
    AnswerEditor(seen, false, "y = 2");
    Button(d, 6512);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(mMain->mpCDataLoader->mPostProcessString, "x = 1");

    // Sequence script: one undoable change.
    const wxString before = mMain->mpCDataLoader->mSequenceScript;
    AnswerEditor(seen, true, "return index * 2\n");
    Button(d, 6517);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.prompt.Contains("index = index"));
    EXPECT_EQ(seen.buttonSet, 12);
    EXPECT_EQ(seen.snippetRow, (std::vector<wxString>{"Math", "Ctrl"}));
    EXPECT_TRUE(seen.openSave);
    EXPECT_EQ(mMain->mpCDataLoader->mSequenceScript, "return index * 2");
    mMain->Undo();
    EXPECT_EQ(mMain->mpCDataLoader->mSequenceScript, before);

    // The snapshot modifier's body: the main object's modifier, one undo pair, with the rebuild
    // of the drawn snapshot and a redraw.
    SnapDataModifier_cls* modifier = SnapDataModifier_cls::mspCInstance.load();
    ASSERT_NE(modifier, nullptr);
    const wxString old = modifier->GetExpression();
    GbSnapDataRefresh.store(false);
    RecordingCommands commands;
    AnswerEditor(seen, true, "C.SetDataRadius(2)\n");
    Button(d, 6513);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.prompt.Contains("i = index"));
    EXPECT_EQ(seen.buttonSet, 45);
    EXPECT_EQ(seen.snippetRow, (std::vector<wxString>{"Particle", "Math", "Ctrl", "Set Data"}));
    EXPECT_EQ(modifier->GetExpression(), "C.SetDataRadius(2)");
    EXPECT_TRUE(GbSnapDataRefresh.load());
    auto redraws = [&] {
        int n = 0;
        for (auto& p : commands.Posted())
            n += p.first == 6032;
        return n;
    };
    const int afterEdit = redraws();
    EXPECT_GE(afterEdit, 1);
    GbSnapDataRefresh.store(false);
    mMain->Undo();
    EXPECT_EQ(modifier->GetExpression(), old);
    EXPECT_TRUE(GbSnapDataRefresh.load());
    EXPECT_GT(redraws(), afterEdit);
    mMain->Redo();
    EXPECT_EQ(modifier->GetExpression(), "C.SetDataRadius(2)");
    mMain->Undo();
    EXPECT_EQ(modifier->GetExpression(), old);
}

// A naming script that never ends, set with the loader's sequence editor: one open through the
// dialog expands the pattern in more than one sequence, yet the script runs (and is stopped by its
// limit) once, with one log line and one "Sequence Script" box, and the files are numbered as in
// a regular sequence. The next open does not run it again; the editor's OK with the same text
// does.
TEST_F(GuiDataDialogs, AStoppedNamingScriptHoldsAnOpenForOneLimit)
{
    for (const char* name : {"run0000.dat", "run0001.dat", "run0002.dat"})
        ASSERT_TRUE(MakeParticles(mDir.Path(), {name, "--n", "50"}));
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    mMain->mpCDataLoader->mSequenceType = 1;  // "Irregular Sequence"
    EditorSeen seen;
    AnswerEditor(seen, true, "while true do end");
    Button(d, 6517);
    ASSERT_TRUE(seen.shown);
    ASSERT_EQ(mMain->mpCDataLoader->mSequenceScript, "while true do end");
    const double limit = LuaBase_cls::GetDefaultTimeLimit();
    const double seconds = 0.5;
    LuaBase_cls::SetDefaultTimeLimit(seconds);
    mAnswer = wxString::FromUTF8((mDir.Path() + "/run0000.dat").c_str());
    // Opens the series through the dialog; the log lines of the naming script's stops.
    auto open = [&] {
        RecordingLog log;
        d = OpenLoader();
        Button(d, 6500);
        Pump();
        int stops = 0;
        for (const RecordedLogLine& line : log.Boxes())
            stops += line.message.EndsWith("FileSequence");
        return stops;
    };
    auto told = [&] {
        int n = 0;
        for (const RecordedBox& b : mBoxes.Boxes())
            n += b.caption == "Sequence Script" && b.message.Contains("ran longer than");
        return n;
    };
    double start = testcpu::ProcessSeconds();
    EXPECT_EQ(open(), 1) << "the script ran once per sequence";
    EXPECT_LT(testcpu::SecondsSince(start), seconds + 1.0);
    EXPECT_EQ(told(), 1);
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    EXPECT_EQ(seq->GetSeqLength(), 3);
    PDataSnap_cls* s = LoadStep(2);
    ASSERT_TRUE(s->IsItLoaded());
    EXPECT_EQ(s->GetParticleNumber(), 50);
    // The series summary (the status line's bracket) says what numbered the files: the regular
    // sequence, not the script.
    const wxString status = seq->GetSeriesSummary();
    EXPECT_TRUE(status.Contains("numbered regularly: the naming script failed")) << status;
    EXPECT_FALSE(status.Contains("named by script")) << status;
    // Opened again: the stopped text waits.
    start = testcpu::ProcessSeconds();
    EXPECT_EQ(open(), 0);
    EXPECT_LT(testcpu::SecondsSince(start), seconds);
    EXPECT_EQ(told(), 1);
    // Set anew with the same text: it runs, and is stopped and told, once more.
    d = OpenLoader();
    AnswerEditor(seen, true, "while true do end");
    Button(d, 6517);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(told(), 2);
    LuaBase_cls::SetDefaultTimeLimit(limit);
}

namespace {
// Counts the key presses that windows handle while the loop runs.
struct KeyCounter : wxEventFilter {
    int keys = 0;
    int FilterEvent(wxEvent& e) override
    {
        if (e.GetEventType() == wxEVT_KEY_DOWN)
            ++keys;
        return Event_Skip;
    }
};
}  // namespace

// A key on a focused button of either dialog (one placed on the dialog, one in an input panel):
// the key is handled a few times on its way and then the queue is empty again (no dialog hands
// a key back to itself), a program shortcut reaches the main window, Tab moves the focus on and
// Escape closes the dialog.
TEST_F(GuiDataDialogs, KeysOnAFocusedButtonReachTheMainWindowAndEscapeCloses)
{
    auto loader = [this]() -> wxDialog* { return OpenLoader(); };
    auto exporter = [this]() -> wxDialog* {
        Menu(6016);
        return mMain->mpCDataExporterCtrl->GetPDialogExporter();
    };
    auto loaderShown = [] { return DataLoaderGUI_cls::mspCInstance && DataLoaderGUI_cls::mspCInstance->IsShown(); };
    auto exporterShown = [this] {
        wxDialog* d = mMain->mpCDataExporterCtrl->GetPDialogExporter();
        return d && d->IsShown();
    };
    struct Case {
        const char* what;
        std::function<wxDialog*()> open;
        int button;
        int shortcutKey, shortcutModifiers;  // a shortcut that opens the other dialog
        std::function<bool()> otherShown;
        std::function<void()> hideOther;
    };
    const Case cases[] = {
        {"loader, open button", loader, 6500, 'E', wxMOD_CONTROL, exporterShown,
         [this] { mMain->mpCDataExporterCtrl->GetPDialogExporter()->Hide(); }},
        {"loader, panel button", loader, 6515, 'E', wxMOD_CONTROL, exporterShown,
         [this] { mMain->mpCDataExporterCtrl->GetPDialogExporter()->Hide(); }},
        {"exporter, export button", exporter, 6518, 'O', wxMOD_CONTROL | wxMOD_ALT, loaderShown,
         [] { DataLoaderGUI_cls::mspCInstance->Hide(); }},
        {"exporter, panel button", exporter, 6519, 'O', wxMOD_CONTROL | wxMOD_ALT, loaderShown,
         [] { DataLoaderGUI_cls::mspCInstance->Hide(); }},
    };
    KeyCounter counter;
    wxEvtHandler::AddFilter(&counter);
    auto press = [&](wxWindow* w, int code, int modifiers) {
        counter.keys = 0;
        wxKeyEvent e = KeyDownEvent(w, code, modifiers);
        const auto start = std::chrono::steady_clock::now();
        w->GetEventHandler()->ProcessEvent(e);
        for (int i = 0; i < 200; ++i)
            wxTheApp->ProcessPendingEvents();
        Pump();
        // A frozen dialog never returns; the bound is wide, so that a loaded machine passes.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
        return counter.keys;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxDialog* d = c.open();
        ASSERT_TRUE(d && d->IsShown());
        wxWindow* button = d->FindWindow(c.button);
        ASSERT_NE(button, nullptr);
        button->SetFocus();
        EXPECT_LE(press(button, 'A', 0), 4);
        EXPECT_TRUE(d->IsShown());
        EXPECT_LE(press(button, c.shortcutKey, c.shortcutModifiers), 4);
        EXPECT_TRUE(c.otherShown());
        if (c.otherShown())
            c.hideOther();
        button->SetFocus();
        Pump();
        if (wxWindow::FindFocus() == button) {
            EXPECT_LE(press(button, WXK_TAB, 0), 4);
            EXPECT_NE(wxWindow::FindFocus(), button);
        }
        EXPECT_TRUE(d->IsShown());
        EXPECT_LE(press(button, WXK_ESCAPE, 0), 4);
        EXPECT_FALSE(d->IsShown());
    }
    wxEvtHandler::RemoveFilter(&counter);
}

namespace {
// The window of a report list that the pointer moves over (the generic list draws its rows in
// a child window, which passes the pointer's events on to the list).
wxWindow* RowsWindow(wxListCtrl* list)
{
    // Of the list's two children, the column header is the short one at the top.
    wxWindow* rows = list;
    for (wxWindow* c : list->GetChildren())
        if (rows == list || c->GetSize().y > rows->GetSize().y)
            rows = c;
    return rows;
}

// A point of the rows window over the given row.
wxPoint RowPoint(wxListCtrl* list, int row)
{
    const wxSize size = RowsWindow(list)->GetClientSize();
    for (int y = 0; y < size.y; ++y) {
        int flags = 0;
        if (list->HitTest(wxPoint(30, y), flags) == row)
            return wxPoint(30, y + 2);
    }
    ADD_FAILURE() << "row " << row << " is not shown";
    return wxPoint(30, 0);
}

void SendPointer(wxWindow* w, wxEventType type, wxPoint at, bool leftDown)
{
    wxMouseEvent e(type);
    e.m_x = at.x;
    e.m_y = at.y;
    e.m_leftDown = leftDown;
    e.SetEventObject(w);
    e.SetId(w->GetId());
    w->GetEventHandler()->ProcessEvent(e);
}
}  // namespace

// A row of the layout editor dragged with the pointer onto another row moves there, in the
// loader's and in the exporter's body list; the rows between move up one place.
TEST_F(GuiDataDialogs, LayoutRowsMoveWhenDraggedWithThePointer)
{
    const std::vector<wxString> before{"x y z", "Vx Vy Vz", "Radius", "ID", "Type", "Value1"};
    const std::vector<wxString> after{"x y z", "Radius", "ID", "Vx Vy Vz", "Type", "Value1"};
    struct Case {
        const char* what;
        std::function<GrammerBaseGUI_cls*()> open;
    };
    const Case cases[] = {
        {"loader", [this]() -> GrammerBaseGUI_cls* { return OpenLoader(); }},
        {"exporter", [this]() -> GrammerBaseGUI_cls* {
             Menu(6016);
             return mMain->mpCDataExporterCtrl->GetPDialogExporter();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GrammerBaseGUI_cls* d = c.open();
        ASSERT_NE(d, nullptr);
        wxListCtrlEX* list = d->mpCListBody;
        for (int i = 0; i < 20 && !list->IsShownOnScreen(); ++i)
            Pump();
        ASSERT_EQ(Column(list, 1), before);
        wxWindow* rows = RowsWindow(list);
        const wxPoint from = RowPoint(list, 1), over = RowPoint(list, 2), to = RowPoint(list, 3);
        SendPointer(rows, wxEVT_LEFT_DOWN, from, true);
        Pump();
        SendPointer(rows, wxEVT_MOTION, over, true);
        SendPointer(rows, wxEVT_MOTION, to, true);
        SendPointer(rows, wxEVT_LEFT_UP, to, false);
        Pump();
        EXPECT_EQ(Column(list, 1), after);
        EXPECT_EQ(Column(list, 0), (std::vector<wxString>{"0", "1", "2", "3", "4", "5"}));
        // The lists are copied into the layout before it is used.
        d->UpdateGrammerFromList();
        EXPECT_EQ(d->mpCGrammer->GetBodyItems(), (std::vector<int>{0, 5, 6, 1, 7, 8}));
        // A press and release on one row moves nothing.
        SendPointer(rows, wxEVT_LEFT_DOWN, to, true);
        SendPointer(rows, wxEVT_LEFT_UP, to, false);
        Pump();
        EXPECT_EQ(Column(list, 1), after);
        d->Hide();
    }
}

namespace {
int CountFiles(const std::string& dir, const std::string& prefix)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

// Export runs started with the exporter dialog's button over a series of one file, which the
// scene shows for 101 frames: one file is written, equal to its source; a name that cannot be
// written gives one box once the paint is over and ends the run; the confirmation names the
// working area's first frame.
TEST_F(GuiDataDialogs, ExportRunsWriteOneFilePerSnapshotAndStopAtAFailure)
{
    ASSERT_TRUE(MakeParticles(mDir.Path(), {"snap.dat", "--n", "50"}));
    DataLoaderGUI_cls* loader = OpenLoader();
    ASSERT_NE(loader, nullptr);
    mMain->mpCDataLoader->mReadAsSequence = 0;
    mAnswer = wxString::FromUTF8((mDir.Path() + "/snap.dat").c_str());
    Button(loader, 6500);
    Pump();
    ASSERT_EQ(mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(), 1);
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    ASSERT_EQ(clock->miTimeMaxFrame, 100);
    Menu(6016);
    DataExporterGUI_cls* d = mMain->mpCDataExporterCtrl->GetPDialogExporter();
    ASSERT_NE(d, nullptr);
    DataExporter_cls* ex = mMain->mpCDataExporter;
    Button(d, 6521);  // Copy From Loader
    auto run = [&](const std::string& name) {
        mAnswer = wxString::FromUTF8(name.c_str());
        Button(d, 6520);  // Reference
        Button(d, 6518);  // Export Data
        EXPECT_TRUE(ex->mbRun);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (ex->mbRun && std::chrono::steady_clock::now() < end) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_FALSE(ex->mbRun) << "the run ends";
        EXPECT_EQ(d->mpCExport->GetLabel(), "Export Data");
    };
    run(mDir.Path() + "/out0000.dat");
    EXPECT_EQ(CountFiles(mDir.Path(), "out"), 1);
    // The same layout: the same size, header (time, count) and first position as the source.
    const std::string written = FileBytes(mDir.Path() + "/out0000.dat"), source = FileBytes(mDir.Path() + "/snap.dat");
    EXPECT_EQ(written.size(), source.size());
    EXPECT_EQ(written.substr(0, 20), source.substr(0, 20));
    EXPECT_TRUE(mBoxes.Boxes().empty());

    run("/no/such/dir/gone0000.dat");
    std::vector<RecordedBox> failures;
    for (const RecordedBox& b : mBoxes.Boxes())
        if (b.caption == "Export Failed")
            failures.push_back(b);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].message.Contains("/no/such/dir/gone0000.dat")) << failures[0].message;
    EXPECT_TRUE(failures[0].message.Contains("stopped")) << failures[0].message;
    for (int v = 0; v < 5; ++v) {
        MainGLCanvas_cls* view = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(v);
        EXPECT_FALSE(view && view->mbRequestExportData) << "view " << v;
    }

    // A working area from frame 10: the confirmation names frame 10 and the number it suggests.
    mBoxes.Clear();
    clock->miTimeWorkAreaMin = 10;
    const int recommended = -clock->GetOffsetForImgSeqWA(0, 0);
    mAnswer = wxString::FromUTF8((mDir.Path() + "/wa0000.dat").c_str());
    Button(d, 6520);
    mBoxes.QueueAnswer(false);
    Button(d, 6518);
    ASSERT_FALSE(mBoxes.Boxes().empty());
    EXPECT_EQ(mBoxes.Boxes()[0].caption, "Confirmation");
    EXPECT_EQ(mBoxes.Boxes()[0].message, wxString::Format("Initial Number is set to 0\nWorking area starts at 10\n"
                                                           "Recommended Initial Number is %d\nChange Initial Number ?",
                                                           recommended));
    Button(d, 6518);  // Abort
    Pump();
    EXPECT_FALSE(ex->mbRun);
}

// "Grammer Load" reads the loader's options with the layout: the word-base choices and the
// option pages show the loaded values, and the post-process editor follows the loaded mode.
TEST_F(GuiDataDialogs, GrammerLoadShowsEveryLoadedSetting)
{
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    mDir.Write("opts.grm", "-BeginConfItemDataLoader\nDataLoadGrammerBaseHead=1\nDataLoadGrammerBaseBody=2\n"
                           "DataLoadGrammerBody=0 1 5 6 7 8\nPNumLimit=12\nLoaderSequenceInterval=3\n"
                           "LoaderPostProcessMode=1\nLoaderPostProcessString=return\n-EndConfItem\n");
    auto shown = [](MultiInputPanel_cls* panel, int item) {
        wxWindow* w = panel->GetPCwxWindow(item);
        if (auto* c = dynamic_cast<wxComboBox*>(w))
            return c->GetValue();
        if (auto* t = dynamic_cast<wxTextCtrl*>(w))
            return t->GetValue();
        return wxString("?");
    };
    EXPECT_EQ(shown(d->mpCHeadBase, 0), "Float Base");
    EXPECT_EQ(shown(d->mpCPostProc, 0), "No Post Process");
    EXPECT_FALSE(d->mpCPostProc->GetPCwxWindow(d->miPostProcEditor)->IsEnabled());
    mAnswer = wxString::FromUTF8((mDir.Path() + "/opts.grm").c_str());
    Button(d, 6509);
    EXPECT_EQ(mMain->mpCDataLoader->mPostProcessMode, 1u);
    EXPECT_EQ(shown(d->mpCHeadBase, 0), "Double Base");
    EXPECT_EQ(shown(d->mpCBodyBase, 0), "Half Float Base");
    EXPECT_EQ(shown(d->mpCPostProc, 0), "Execute Script after Loading");
    EXPECT_EQ(shown(d->mpCSequence, d->miSeqInterval), "3");
    EXPECT_TRUE(d->mpCPostProc->GetPCwxWindow(d->miPostProcEditor)->IsEnabled());
    EXPECT_EQ(d->mpCOpen->GetLabel(), "Open Data with Post Process");
}
