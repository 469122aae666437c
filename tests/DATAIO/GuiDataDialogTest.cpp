// The Data Loader and Data Exporter dialogs of the HDF5 build, reached through the real main
// window's commands under Xvfb: a series opened from the dialog loads, layout files are saved
// and loaded, HDF5 and PDC files are checked and listed, the layout editor's popups and drag,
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
#include "PDATA/SnapDataModifier.h"
#include "WIDGET/FileDialogEX.h"
#include "TempDataDir.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/log.h>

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
    static void RightClick(wxListCtrl* list)
    {
        wxMouseEvent e(wxEVT_RIGHT_DOWN);
        e.SetId(list->GetId());
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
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
wxString gEditorHelp;
bool AnswerEditor(wxWindow*, const wxString& help, wxString& text)
{
    gEditorHelp = help;
    text = "x = 1  \n\n";
    return true;
}
}  // namespace

TEST_F(GuiDataDialogs, ScriptEditorsOfTheLoader)
{
    DataLoaderGUI_cls* d = OpenLoader();
    ASSERT_NE(d, nullptr);
    auto* old = DataLoaderGUI_cls::msfnEditScript;
    DataLoaderGUI_cls::msfnEditScript = AnswerEditor;
    // Post-process: stored without trailing white space, not on the undo list.
    Button(d, 6512);
    EXPECT_TRUE(gEditorHelp.StartsWith("-----Predefined Variables\nPNum = ParticleNumber\n")) << gEditorHelp;
    EXPECT_EQ(mMain->mpCDataLoader->mPostProcessString, "x = 1");
    // Sequence script: one undoable change.
    const wxString before = mMain->mpCDataLoader->mSequenceScript;
    Button(d, 6517);
    EXPECT_TRUE(gEditorHelp.Contains("index = index"));
    EXPECT_EQ(mMain->mpCDataLoader->mSequenceScript, "x = 1");
    mMain->Undo();
    EXPECT_EQ(mMain->mpCDataLoader->mSequenceScript, before);
    // The snapshot modifier's expression is the main object's modifier's.
    ASSERT_NE(SnapDataModifier_cls::mspCInstance.load(), nullptr);
    Button(d, 6513);
    EXPECT_TRUE(gEditorHelp.Contains("i = index"));
    EXPECT_EQ(SnapDataModifier_cls::mspCInstance.load()->GetExpression(), "x = 1");
    DataLoaderGUI_cls::msfnEditScript = old;
}
