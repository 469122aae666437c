// The main window's own commands inside the test process (under Xvfb): a project dropped on the
// window, the example series opened from the menu and from the recent list after a restart,
// the status fields, and the filter menus, Edit routing and filter panels with their undo.
#include "WxTestSupport.h"
#include "APP/FilterPanelPain.h"
#include "APP/Shortcut.h"
#include "DATAIO/DataLoaderGUI.h"
#include "LUA/LuaTable.h"
#include "LUA/LuaTableGUI.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MyApp.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "DATAIO/ThreadFileReader.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include <wx/notebook.h>
#include "RecordingMsgBox.h"
#include "MainWindowHarness.h"
#include "WIDGET/FileDialogEX.h"
#include "VIEW/ImageIO.h"
#include "VIEW/Exposure.h"
#include "VIEW/Overlay.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/GLCanvasCtrl.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/PeriodicBoundaryGUI.h"
#include "PDATA/SnapData.h"
#include "PositionSeries.h"
#include "PointerInput.h"
#include <wx/uiaction.h>
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include <random>
#include <cstring>
#include <fstream>
#include <functional>
#include <wx/button.h>
#include <wx/image.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <zlib.h>
#include <fstream>
#include "GtkDialogDriver.h"
#include "APP/MenuCommandId.h"
#include "BASE/MenuCommandSink.h"
#include "PARAM/ParametersPanel.h"
#include "APP/ClassProvider.h"
#include "APP/Preference.h"
#include "APP/PreferenceGUI.h"
#include "WIDGET/MultiInput.h"
#include <wx/combobox.h>
#include <wx/stattext.h>
#include "PARAM/PlayCtrlGUI.h"
#include "SCENE/CameraPath.h"
#include "WIDGET/ControlsEX.h"
#include "PaintWait.h"
#include "SnapshotWait.h"
#include <set>
#include <cmath>

namespace {
// Records the requests (menu events without a sender) that reach the main window.
class RequestRecorder : public wxEventFilter {
public:
    std::vector<std::pair<int, long>> requests;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_MENU && event.GetEventObject() == nullptr)
            requests.push_back({event.GetId(), static_cast<wxCommandEvent&>(event).GetExtraLong()});
        return Event_Skip;
    }
    bool Saw(int id) const
    {
        for (auto& r : requests)
            if (r.first == id)
                return true;
        return false;
    }
};

class GuiMainWindow : public ::testing::Test, public MainWindowHarness {
protected:
    // The example series, with its relative paths, and the shader sources in the run-time folder.
    void SetUp() override
    {
        ASSERT_TRUE(Begin({{"Example", true}, {"GL", true}}));
        wxEvtHandler::AddFilter(&mRecorder);
    }
    void TearDown() override
    {
        wxEvtHandler::RemoveFilter(&mRecorder);
        End();
    }
    // The control of a panel's row, found by the row's label.
    static wxWindow* RowControl(MultiInputPanel_cls* panel, const wxString& label)
    {
        for (size_t i = 0; i < panel->GetItemCount(); ++i)
            if (panel->GetItem(int(i))->mstrLabel == label)
                return panel->GetPCwxWindow(int(i));
        return nullptr;
    }
    // Opens the example project as File > Open Project does; true once its first step is loaded.
    bool OpenExampleAndWaitForFirstStep()
    {
        mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        return WaitForLoadedFrame(mMain, 0, [&] { Pump(); });
    }
    void Start() { StartMain(); }
    void Stop() { StopMain(); }
    void Drop(std::vector<wxString> files)
    {
        wxString* list = new wxString[files.size()];  // the event owns the list
        for (size_t i = 0; i < files.size(); ++i)
            list[i] = files[i];
        wxDropFilesEvent drop(wxEVT_DROP_FILES, static_cast<int>(files.size()), list);
        mMain->mpCFrameMain->GetEventHandler()->ProcessEvent(drop);
        Pump();
    }
    wxString Field(int i) { return mMain->mpCFrameMain->GetStatusBar()->GetStatusText(i); }
    int SeriesLength() { return mMain->mpCPDataSeqCtrl->GetActiveFileSequenceLength(); }

    RecordingMsgBox mBoxes;
    RequestRecorder mRecorder;
};

void GzipFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gzFile out = gzopen(to.c_str(), "wb");
    gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(out);
}
}  // namespace

// Only the first dropped file counts, only when it exists and its name ends in ".rkv" or
// ".rkv.gz" (letter case as written); the title then names the project.
TEST_F(GuiMainWindow, DroppedProjectOpensAndTheTitleNamesIt)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    EXPECT_EQ(frame->GetTitle(), "Pelistra 3 ver 1.04");
    GzipFile(mDir.File("Example/Disc.rkv"), mDir.File("disc.rkv.gz"));
    std::filesystem::copy_file(mDir.File("Example/Disc.rkv"), mDir.File("UPPER.RKV"));
    const wxString gz = wxString::FromUTF8(mDir.File("disc.rkv.gz"));

    Drop({wxString::FromUTF8(mDir.File("UPPER.RKV"))});
    Drop({wxString::FromUTF8(mDir.File("missing.rkv"))});
    Drop({wxString::FromUTF8(mDir.File("Example/disc_0000.dat"))});
    EXPECT_EQ(SeriesLength(), 0);
    EXPECT_EQ(frame->GetTitle(), "Pelistra 3 ver 1.04");

    Drop({gz, wxString::FromUTF8(mDir.File("Example/Disc.rkv"))});
    EXPECT_EQ(SeriesLength(), 8);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 7);
    EXPECT_EQ(frame->GetTitle(), "Pelistra3 - " + gz);
    EXPECT_EQ(mMain->mastrRecent[0], gz);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// File > Open Project with the example's project chosen in the file chooser; after a restart
// the recent list's first entry opens it again with the same settings.
TEST_F(GuiMainWindow, ExampleOpensFromTheMenuAndAgainFromTheRecentListAfterARestart)
{
    Start();
    const wxString project = wxString::FromUTF8(mDir.File("Example/Disc.rkv"));
    bool chose = false;
    int ticks = 0;
    wxTimer chooser;
    chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The chooser selects the file once it has listed the folder, as a user's click would.
        wxFileDialog* d = GpCFileDialog ? GpCFileDialog->GetPDialog() : nullptr;
        if (!d || !d->IsModal())
            return;
        if (ticks++ == 0)
            d->SetPath(project);
        else if (d->GetPath() == project) {
            chose = true;
            d->EndModal(wxID_OK);
        } else if (ticks > 100) {
            d->EndModal(wxID_CANCEL);
        }
    });
    chooser.Start(50);
    Post(6000);
    chooser.Stop();
    ASSERT_TRUE(chose);
    ASSERT_EQ(SeriesLength(), 8);
    FrameMain_cls* frame = mMain->mpCFrameMain;
    EXPECT_EQ(frame->GetTitle(), "Pelistra3 - " + frame->GetProjectPath());
    EXPECT_TRUE(frame->GetProjectPath().EndsWith("Example/Disc.rkv"));
    mMain->mpCTimeCtrl->miFrame = 3;
    frame->UpdateStatusText();
    // The current step's file, then what the open found.
    EXPECT_EQ(Field(0), "Example/disc_0003.dat  [8 files disc_%04d.dat]");
    const wxString opened = frame->GetProjectPath();
    Stop();

    Start();
    EXPECT_EQ(SeriesLength(), 0);
    EXPECT_EQ(mMain->mastrRecent[0], opened);
    Post(6004);
    EXPECT_EQ(SeriesLength(), 8);
    EXPECT_EQ(mMain->mpCFrameMain->GetTitle(), "Pelistra3 - " + opened);
    EXPECT_EQ(mMain->mpCTimeCtrl->miTimeMaxFrame, 7);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The views paint without waiting for the readers: an opened series is drawn once its first
// snapshot has arrived, with no click or repaint request from the user.
TEST_F(GuiMainWindow, AnOpenedSeriesIsDrawnWhenItsDataArrives)
{
    Start();
    mMain->mpCFrameMain->Show();
    MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    // The first paint (GL set-up, shaders) waited for, however long a busy machine takes.
    ASSERT_TRUE(WaitForPaints(v, 0, [this] { Pump(); })) << "the view did not paint";
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    auto drawn = [&] {
        GLDrawData_cls* drawer = seq->GetPCGLDrawData();
        return drawer ? drawer->miDrawnEntryCount : 0;
    };
    // Nothing asks the view to paint here: the program must draw once the data is in.
    EXPECT_TRUE(framewait::Until([&] { return drawn() > 0; }, [this] { Pump(); }));
    EXPECT_TRUE(mMain->IsTheIndexLoaded(0));
    EXPECT_EQ(drawn(), 2000) << "the view did not draw the series after its data arrived";
}

TEST_F(GuiMainWindow, StatusFieldsShowDrawingReadingAndTheFile)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    GDrawingStage = 0;
    GDrawingPercentage = 45;
    GTotalFBO = 4;
    GDrawingFBO = 1;
    GTotalStereo = 2;
    GDrawingStereo = 1;
    for (int slot = 0; slot < GReaderSlotCount; ++slot)
        GAThreadReaderPercentage[slot] = 100;
    GAThreadReaderIndex[1] = 12;
    GAThreadReaderPercentage[1] = 30;
    frame->UpdateStatusText();
    EXPECT_EQ(Field(2), "Drawing 45%(2/4)R");
    EXPECT_EQ(Field(3), "12-Load30% ");
    EXPECT_EQ(Field(0), "");

    GDrawingPercentage = -1;
    GTotalFBO = 1;
    GTotalStereo = 1;
    GAThreadReaderPercentage[1] = 100;
    // A reader's progress request (6035) rewrites the fields.
    Post(6035);
    EXPECT_EQ(Field(2), "");
    EXPECT_EQ(Field(3), "");

    // A data file name over 50 characters shows as two dots and its last 50.
    const std::string longName = std::string(56, 'n') + "0000.dat";
    std::filesystem::copy_file(mDir.File("Example/disc_0000.dat"), mDir.File(longName));
    ASSERT_TRUE(mMain->mpCFrameMain->mpCMain->OpenDataFileCommand(wxString::FromUTF8(longName)));
    frame->UpdateStatusText();
    EXPECT_EQ(Field(0), ".." + wxString::FromUTF8(longName).Right(50) + "  [1 file " + std::string(56, 'n') + "%04d.dat]");
    GDrawingPercentage = 100;
}

// A step whose file holds no particle says so beside its name (the view then shows nothing).
TEST_F(GuiMainWindow, StatusFieldSaysWhenTheStepsFileHoldsNoParticle)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    std::string bytes;
    {
        std::ifstream in(mDir.File("Example/disc_0000.dat"), std::ios::binary);
        bytes.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 8u);
    std::memset(&bytes[4], 0, 4);  // the header's count
    std::ofstream(mDir.File("Example/none_0000.dat"), std::ios::binary) << bytes;
    ASSERT_TRUE(mMain->OpenDataFileCommand(wxString::FromUTF8(mDir.File("Example/none_0000.dat"))));
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }));
    frame->UpdateStatusText();
    EXPECT_TRUE(Field(0).EndsWith("none_0000.dat (0 particles)  [1 file none_%04d.dat]")) << Field(0);
}

// Filters are added from the Filter menu as one undo step each, selected, and then reached by
// the Edit menu (copy, cut, paste go to the filters) and the filter panels' clicks.
TEST_F(GuiMainWindow, FilterMenusEditRoutingAndPanels)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    FilterCtrl_cls** ctrl = mMain->mpCFilterCtrl;
    GCUndoList.Clear();

    Post(6094);  // Boolean into the Filtering list
    Post(6106);  // CopyBox into the World list
    ASSERT_EQ(ctrl[0]->GetCount(), 1);
    ASSERT_EQ(ctrl[2]->GetCount(), 1);
    EXPECT_EQ(ctrl[0]->GetPCBase(0)->GetType(), 0);
    EXPECT_EQ(ctrl[2]->GetPCBase(0)->GetType(), 7);
    EXPECT_EQ(mMain->GetPCSelectedFilter(), ctrl[2]->GetPCBase(0));
    EXPECT_EQ(frame->mActiveSelection, "Filter");

    mMain->Undo();  // one undo removes the whole addition
    EXPECT_EQ(ctrl[2]->GetCount(), 0);
    EXPECT_EQ(mMain->GetPCSelectedFilter(), nullptr);
    mMain->Redo();
    ASSERT_EQ(ctrl[2]->GetCount(), 1);
    EXPECT_EQ(ctrl[2]->GetPCBase(0)->GetType(), 7);

    // Copy with a filter selected asks for the filter copy; Paste, which names no parameter,
    // pastes it at the end of its own list; Cut deletes (after copying).
    mMain->SelectFilter(ctrl[2]->GetPCBase(0), true);
    mRecorder.requests.clear();
    Post(6027);
    EXPECT_TRUE(mRecorder.Saw(6112));
    EXPECT_FALSE(mRecorder.Saw(6109));
    Post(6028);
    EXPECT_TRUE(mRecorder.Saw(6113));
    ASSERT_EQ(ctrl[2]->GetCount(), 2);
    EXPECT_EQ(ctrl[2]->GetPCBase(1)->GetType(), 7);
    EXPECT_NE(ctrl[2]->GetPCBase(1)->mpCData->GetName(), ctrl[2]->GetPCBase(0)->mpCData->GetName());
    const wxString pastedName = ctrl[2]->GetPCBase(1)->mpCData->GetName();
    Post(6110);  // Up: the pasted filter moves to the top
    EXPECT_EQ(ctrl[2]->GetPCBase(0)->mpCData->GetName(), pastedName);
    mRecorder.requests.clear();
    Post(6029);
    EXPECT_TRUE(mRecorder.Saw(6109));
    ASSERT_EQ(ctrl[2]->GetCount(), 1);
    mMain->Undo();  // the cut filter comes back at its place
    ASSERT_EQ(ctrl[2]->GetCount(), 2);
    EXPECT_EQ(ctrl[2]->GetPCBase(0)->mpCData->GetName(), pastedName);

    // The panels: a left click on the background drops the selection; a right click asks for
    // the add menu of the panel's own list.
    TopHalfPanel_cls* top = frame->mpCTopHalfPanel;
    ASSERT_NE(top->mpCFilterPanel[2], nullptr);
    EXPECT_EQ(ctrl[2]->mpCPane, top->mpCFilterPanel[2]);
    mMain->SelectFilter(ctrl[2]->GetPCBase(0), true);
    wxMouseEvent left(wxEVT_LEFT_DOWN);
    left.SetId(top->mpCFilterPanel[2]->GetId());
    top->mpCFilterPanel[2]->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(mMain->GetPCSelectedFilter(), nullptr);
    std::vector<long> popups;
    // The pop-up itself would wait for a click; the test takes the request instead.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { popups.push_back(e.GetExtraLong()); }, 6090);
    for (int page : {2, 0}) {
        wxMouseEvent right(wxEVT_RIGHT_DOWN);
        right.SetId(top->mpCFilterPanel[page]->GetId());
        top->mpCFilterPanel[page]->GetEventHandler()->ProcessEvent(right);
        Pump();
    }
    EXPECT_EQ(popups, (std::vector<long>{2, 0}));
    EXPECT_EQ(FilterPanelPain_cls::WheelViewStart(10, -240, 120, 5), 16);
    EXPECT_EQ(FilterPanelPain_cls::WheelViewStart(2, 360, 120, 5), 0);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// The side column beside the views: one attribute page per particle type and the draw options;
// showing another attribute page selects that type's attribute set.
TEST_F(GuiMainWindow, SideColumnShowsAttributePagesAndSelectsTheShownOne)
{
    Start();
    TopHalfPanel_cls* top = mMain->mpCFrameMain->mpCTopHalfPanel;
    ASSERT_NE(top->mpCNotebookAttrib, nullptr);
    ASSERT_EQ(top->mpCNotebookAttrib->GetPageCount(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(top->mpCNotebookAttrib->GetPageText(i), wxString::Format("Attrib %d", i));
    ASSERT_EQ(top->mpCNotebookOption->GetPageCount(), 4u);
    const char* const options[4] = {"Option", "Overlay", "Exposure", "Info"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(top->mpCNotebookOption->GetPageText(i), options[i]);
    EXPECT_NE(mMain->mpCExposure->mpCGUI, nullptr);
    EXPECT_NE(mMain->mpCOverlay->mpCGUI, nullptr);
    EXPECT_EQ(top->mpCNotebookFilter->GetPageCount(), 3u);
    mMain->mpCFrameMain->mActiveSelection = "X";
    top->mpCNotebookAttrib->SetSelection(2);  // sends the page-change event
    Pump();
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    EXPECT_EQ(mMain->mpCSelectedGLAttrib, seq->GetPCGLAttribute(2));
    EXPECT_EQ(mMain->mpCFrameMain->mActiveSelection, "Filter");
    Post(6036);  // the attribute refresh request runs on the pages
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

namespace {
// Pixels that are neither the black background nor the grey ground grid: the particles.
size_t ColouredPixels(const std::vector<unsigned char>& rgb)
{
    size_t n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += !(rgb[i] == rgb[i + 1] && rgb[i + 1] == rgb[i + 2]) || rgb[i] > 200;
    return n;
}

double MeanAbsDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    if (a.size() != b.size() || a.empty())
        return 1e9;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}
}  // namespace

// The example from end to end: open it, see the disc, step, save a snapshot image and the
// project, quit; start again, open it from the recent list and get the same picture.
TEST_F(GuiMainWindow, ExamplePictureStepSnapshotSaveAndReopenGiveTheSamePicture)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    Start();
    mMain->mpCFrameMain->Show();
    MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    auto picture = [&](std::vector<unsigned char>& rgb) {
        // Wait until the frame's data is read (when there is a series), then for the view's paint of it.
        int w = 0, h = 0;
        const bool series = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetSeqLength() > 0;
        return (!series || WaitForLoadedFrame(mMain, mMain->mpCTimeCtrl->GetRemappedIndex(-1, -1), [this] { Pump(); },
                                                [v] { v->RefreshEX(true); })) &&
               PaintAndRead(v, [this] { Pump(); }, rgb, w, h);
    };
    std::vector<unsigned char> empty, first, stepped, reopened;
    ASSERT_TRUE(picture(empty));
    mMain->mpCFrameMain->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    ASSERT_TRUE(picture(first));
    EXPECT_GT(ColouredPixels(first), ColouredPixels(empty) + 200) << "no particles drawn";

    mMain->mpCTimeCtrl->MoveFrameCommand(1);  // step as the play row's step button does
    ASSERT_TRUE(picture(stepped));
    EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 1);
    EXPECT_GT(MeanAbsDifference(first, stepped), 0.01) << "the disc did not turn";

    const wxString shot = wxString::FromUTF8(mDir.File("shot.png"));
    GCImgIO.mStrSnapshotName = shot;
    // The image is written by the paint the request asks for: wait for that paint.
    const int beforeSave = v->miPaintCount;
    v->RequestSaveImage();
    ASSERT_TRUE(WaitForPaints(v, beforeSave, [this] { Pump(); }));
    GCImgIO.WaitAll();
    wxImage image;
    ASSERT_TRUE(image.LoadFile(shot));
    EXPECT_EQ(image.GetWidth(), v->GetClientSize().x);

    const wxString project = wxString::FromUTF8(mDir.File("turned.rkv"));
    ASSERT_TRUE(mMain->mpCFrameMain->SaveProjectAs(project));
    Stop();

    Start();
    mMain->mpCFrameMain->Show();
    v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    ASSERT_EQ(mMain->mastrRecent[0], project);
    Post(6004);
    EXPECT_EQ(mMain->mpCTimeCtrl->miFrame, 0);  // opening a project starts at frame 0
    mMain->mpCTimeCtrl->MoveFrameCommand(1);
    ASSERT_TRUE(picture(reopened));
    EXPECT_LT(MeanAbsDifference(stepped, reopened), 0.5);
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// At rest (start-up paints done, no reader busy) the drawing and reading fields are empty.
TEST_F(GuiMainWindow, StatusFieldsAreEmptyAtRest)
{
    // The reader slots as the program starts with them: no step index, no percentage.
    for (int slot = 0; slot < GReaderSlotCount; ++slot) {
        GAThreadReaderIndex[slot] = -1;
        GAThreadReaderPercentage[slot] = 0;
    }
    GDrawingPercentage = 100;
    Start();
    mMain->mpCFrameMain->Show();
    MainGLCanvas_cls* v = mMain->mpCFrameMain->mpCTopHalfPanel->GetCanvas(0);
    // The first paint (GL set-up, shaders) waited for, however long a busy machine takes.
    ASSERT_TRUE(WaitForPaints(v, 0, [this] { Pump(); })) << "the view did not paint";
    Post(6035);
    EXPECT_EQ(Field(2), "");
    EXPECT_EQ(Field(3), "");
}

// "Calibrate from data" of the Periodic Boundary window sets the base vectors to the extent of
// the particles the views drew.
TEST_F(GuiMainWindow, PeriodicBoundaryCalibratesFromTheDrawnParticles)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    frame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
    auto drawn = [&] {
        GLDrawData_cls* drawer = seq->GetPCGLDrawData();
        return drawer ? drawer->miDrawnEntryCount : 0;
    };
    for (int i = 0; i < 500 && drawn() == 0; ++i) {
        Pump();
        wxMilliSleep(10);
    }
    const SnapData_cls* shown = GLDrawBillboard_cls::mspCSnapShot;
    ASSERT_NE(shown, nullptr);
    ASSERT_GT(shown->particleNum, 0);
    float low[3], high[3];
    for (int k = 0; k < 3; ++k)
        low[k] = high[k] = shown->position[0][k];
    for (int i = 1; i < shown->particleNum; ++i)
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], shown->position[i][k]);
            high[k] = std::max(high[k], shown->position[i][k]);
        }
    PeriodicBoundary_cls* box = mMain->mpCPeriodic;
    const float before = box->mCBaseVector[0].mValues[0];
    Post(6072);
    PeriodicBoundaryGUI_cls* dialog = PeriodicBoundaryGUI_cls::GetInstance();
    ASSERT_NE(dialog, nullptr);
    wxButton* calibrate = nullptr;
    std::function<void(wxWindow*)> find = [&](wxWindow* w) {
        for (wxWindow* c : w->GetChildren()) {
            if (auto* b = dynamic_cast<wxButton*>(c); b && b->GetLabel() == "Calibrate from data")
                calibrate = b;
            find(c);
        }
    };
    find(dialog);
    ASSERT_NE(calibrate, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, calibrate->GetId());
    click.SetEventObject(calibrate);
    calibrate->GetEventHandler()->ProcessEvent(click);
    Pump();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(box->mCBaseVector[i].mValues[k], i == k ? high[k] - low[k] : 0.0f) << i << " " << k;
    EXPECT_GT(box->mCBaseVector[0].mValues[0], 0.0f);
    // One undo step puts the previous vectors back.
    mMain->Undo();
    EXPECT_FLOAT_EQ(box->mCBaseVector[0].mValues[0], before);
}

namespace {
// Real X input goes to whatever lies under the pointer: these tests run alone on the display.
class GuiSerialMainWindow : public GuiMainWindow {
protected:
    // The main window shown, with the example project opened through it.
    FrameMain_cls* ShowWithTheExample()
    {
        Start();
        FrameMain_cls* frame = mMain->mpCFrameMain;
        frame->Show();
        Pump();
        frame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        return frame;
    }
};

std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

// Save Project As proposes the open project's own file. The chooser is a save chooser: its
// "Save" button on an existing file brings the overwrite question; "Cancel" there (and then in
// the chooser) leaves the file byte for byte as it was, "Replace" writes the project over it.
TEST_F(GuiSerialMainWindow, SaveAsOntoAnExistingFileAsksBeforeReplacingIt)
{
    FrameMain_cls* frame = ShowWithTheExample();
    ASSERT_EQ(SeriesLength(), 8);
    const std::string project = mDir.File("Example/Disc.rkv");
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    const struct {
        int answer;
        bool replaced;
    } rows[] = {{gtkdrive::kCancel, false}, {gtkdrive::kAccept, true}, {gtkdrive::kCancel, false}};
    for (const auto& row : rows) {
        // Bytes the program does not write: any save over the file changes it.
        std::ofstream(project, std::ios::app) << "-- kept by the user\n";
        const std::string before = FileBytes(project);
        gtkdrive::ChooserClicks clicks(row.answer);
        clicks.Start();
        Post(MenuCommandId::SaveProjectAs);
        EXPECT_FALSE(clicks.timedOut);
        ASSERT_TRUE(clicks.sawChooser);
        EXPECT_EQ(clicks.chooserAction, gtkdrive::kActionSave);
        EXPECT_TRUE(clicks.sawQuestion) << "the file was replaced without a question";
        EXPECT_NE(clicks.question.find("Disc.rkv"), std::string::npos) << clicks.question;
        const std::string after = FileBytes(project);
        if (row.replaced) {
            EXPECT_TRUE(after != before) << "the answer was Replace";
            EXPECT_EQ(after.find("-- kept by the user"), std::string::npos);
            EXPECT_EQ(frame->GetTitle(), "Pelistra3 - " + wxString::FromUTF8(project));
        } else {
            EXPECT_TRUE(after == before) << "the answer was No, the file changed";
        }
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// Save Project As onto a file of the program's that is no project, chosen with the real chooser's
// "Save" and its "Replace": a second question names what the file is, and its default No keeps the
// file byte for byte. The configuration, recent list and shortcut text are the ones the program
// writes; a real project is replaced after the chooser's question alone.
TEST_F(GuiSerialMainWindow, SaveAsOntoASettingsFileThatIsNoProjectNamesItAndNoKeepsIt)
{
    ShowWithTheExample();
    ASSERT_EQ(SeriesLength(), 8);
    const std::string project = mDir.File("Example/Disc.rkv");
    const std::string projectBytes = FileBytes(project);
    const std::string recent = mDir.File("recent.txt");
    mMain->PushBackRecent(wxString::FromUTF8(project));
    ASSERT_TRUE(mMain->SaveRecentFile(wxString::FromUTF8(recent)));
    const std::string configuration = mMain->BuildProjectText(false).utf8_string();
    const std::string shortcuts = mMain->GetPCShortcut()->SerializeForConfigure().utf8_string();
    const struct {
        std::string bytes;
        const char* named;  // nullptr: a project, replaced
    } rows[] = {
        {FileBytes(mDir.File("Example/Disc.grm")), "is a layout file, not a project"},
        {configuration, "is the configuration file, not a project"},
        {FileBytes(recent), "is the recent-projects list, not a project"},
        {shortcuts, "is a shortcut file, not a project"},
        {projectBytes, nullptr},
    };
    for (const auto& row : rows) {
        std::ofstream(project, std::ios::binary | std::ios::trunc) << row.bytes;  // under the project's name
        mBoxes.Clear();
        gtkdrive::ChooserClicks clicks(gtkdrive::kAccept);
        clicks.Start();
        Post(MenuCommandId::SaveProjectAs);
        EXPECT_FALSE(clicks.timedOut);
        ASSERT_TRUE(clicks.sawChooser);
        EXPECT_EQ(clicks.proposedName, "Disc.rkv");
        EXPECT_TRUE(clicks.sawQuestion) << "the chooser's own question";
        const auto boxes = mBoxes.Boxes();
        if (row.named) {
            ASSERT_EQ(boxes.size(), 1u) << row.named;
            EXPECT_TRUE(boxes[0].question);
            EXPECT_TRUE(boxes[0].message.Contains(row.named)) << boxes[0].message;
            EXPECT_TRUE(FileBytes(project) == row.bytes) << row.named << ": No changed the file";
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(FileBytes(project) != row.bytes) << "the project was not replaced";
        }
    }
}

// A name typed over the part of the proposal the chooser selects ("Disc" of "Disc.rkv"), with
// its extension: the project is saved under that name, the extension once.
TEST_F(GuiSerialMainWindow, SaveAsWithATypedNameAndExtensionKeepsTheExtensionOnce)
{
    FrameMain_cls* frame = ShowWithTheExample();
    ASSERT_EQ(SeriesLength(), 8);
    gtkdrive::ChooserClicks clicks(gtkdrive::kCancel, "melt.rkv");
    clicks.Start();
    Post(MenuCommandId::SaveProjectAs);
    EXPECT_FALSE(clicks.timedOut);
    ASSERT_TRUE(clicks.sawChooser);
    EXPECT_FALSE(clicks.sawQuestion);
    EXPECT_TRUE(std::filesystem::exists(mDir.File("Example/melt.rkv")));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("Example/melt.rkv.rkv")));
    EXPECT_EQ(frame->GetProjectPath(), wxString::FromUTF8(mDir.File("Example/melt.rkv")));
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// After Save Project, the Data Loader's "Grammer Save" proposes the project's name as a layout
// beside it. A project under that name is named as such, and No keeps it.
TEST_F(GuiSerialMainWindow, GrammerSaveProposesTheProjectsLayoutAndKeepsAProjectOnNo)
{
    ShowWithTheExample();
    ASSERT_EQ(SeriesLength(), 8);
    const std::string project = mDir.File("Example/Disc.rkv");
    Post(MenuCommandId::SaveProject);
    ASSERT_TRUE(mBoxes.Boxes().empty());
    const std::string layout = mDir.File("Example/Disc.grm");
    std::filesystem::copy_file(project, layout, std::filesystem::copy_options::overwrite_existing);
    const std::string before = FileBytes(layout);
    Post(6015);  // File > Load Particle Data
    DataLoaderGUI_cls* dialog = DataLoaderGUI_cls::mspCInstance;
    ASSERT_NE(dialog, nullptr);
    gtkdrive::ChooserClicks clicks(gtkdrive::kAccept);
    clicks.Start();
    wxCommandEvent press(wxEVT_BUTTON, dialog->mpCSave->GetId());
    press.SetEventObject(dialog->mpCSave);
    dialog->mpCSave->GetEventHandler()->ProcessEvent(press);
    Pump();
    EXPECT_FALSE(clicks.timedOut);
    ASSERT_TRUE(clicks.sawChooser);
    EXPECT_EQ(clicks.chooserAction, gtkdrive::kActionSave);
    EXPECT_EQ(clicks.proposedName, "Disc.grm");
    EXPECT_EQ(clicks.proposedFolder, std::filesystem::canonical(mDir.File("Example")).string());
    EXPECT_TRUE(clicks.sawQuestion);
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("is a project file, not a layout file")) << boxes[0].message;
    EXPECT_TRUE(FileBytes(layout) == before) << "No changed the project";
    dialog->Hide();
}

// Save Snapshot (F7) onto the project's own file, with the chooser's "Save" and "Replace": the
// question names it as a project, and No keeps it byte for byte (no image is written over it).
TEST_F(GuiSerialMainWindow, SnapshotOntoAProjectNamesItAndNoKeepsIt)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    ASSERT_TRUE(OpenExampleAndWaitForFirstStep());
    const std::string project = mDir.File("Example/Disc.rkv");
    const std::string before = FileBytes(project);
    GCImgIO.mStrSnapshotName = wxString::FromUTF8(project);
    gtkdrive::ChooserClicks clicks(gtkdrive::kAccept);
    clicks.Start();
    Post(MenuCommandId::SaveSnapshot);
    EXPECT_FALSE(clicks.timedOut);
    ASSERT_TRUE(clicks.sawChooser);
    EXPECT_EQ(clicks.proposedName, "Disc.rkv");
    EXPECT_TRUE(clicks.sawQuestion);
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(5);
    }
    const auto boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].question);
    EXPECT_TRUE(boxes[0].message.Contains("is a project file, not an image")) << boxes[0].message;
    EXPECT_TRUE(FileBytes(project) == before) << "No changed the project";
}

// File > Open Project cancelled with the open project named in it, then Lua Script > Tables for
// Lua > "..": the table chooser shows its own filter and folder, and neither selects the project
// nor lists what its filter hides (Open would take the project as a table).
TEST_F(GuiSerialMainWindow, TheTableChooserAfterTheProjectChooserShowsOnlyTables)
{
    ShowWithTheExample();
    ASSERT_EQ(SeriesLength(), 8);
    gtkdrive::Pointer pointer;
    ASSERT_TRUE(pointer.Ok()) << "needs XTest";
    mDir.Write("Example/table.txt", "1 2 3\n");
    const std::string folder = std::filesystem::canonical(mDir.File("Example")).string();
    {
        gtkdrive::ChooserLook look(1);
        Post(MenuCommandId::OpenProject);
        ASSERT_TRUE(look.listed);
        EXPECT_EQ(look.again.filter, "Project file (*.rkv;*.rkv.gz)");
        EXPECT_EQ(look.again.selected, std::vector<std::string>{folder + "/Disc.rkv"});
    }
    Post(MenuCommandId::TablesForLua);
    LuaTableGUI_cls* tables = mMain->mpCLuaTable->GetPDialog();
    ASSERT_NE(tables, nullptr);
    gtkdrive::ChooserLook look(1);
    wxWindow* choose = tables->GetChooseButton(0);
    wxCommandEvent press(wxEVT_BUTTON, choose->GetId());
    press.SetEventObject(choose);
    choose->GetEventHandler()->ProcessEvent(press);
    Pump();
    ASSERT_TRUE(look.listed) << "rows " << look.view.rows;
    for (const gtkdrive::ChooserView& v : {look.view, look.again}) {
        EXPECT_EQ(v.filter, "Text file (*.txt)");
        EXPECT_EQ(v.folder, folder);
        EXPECT_EQ(v.rows, 1) << "the list shows files its filter hides";
        for (const std::string& file : v.selected)
            EXPECT_EQ(file, folder + "/table.txt");
    }
    EXPECT_EQ(mMain->mpCLuaTable->GetFileName(0), "None");
    tables->Hide();
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// File > Open Project with the project's path typed into the chooser's location entry and
// Return, as a keyboard user opens it: the chooser takes the typed file at once (GTK would
// hold its Open button down twice for a quarter of a second first), the project opens and
// goes on the toolkit's recent list.
TEST_F(GuiSerialMainWindow, OpenProjectTakesATypedPathAtItsReturn)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    Pump();
    const std::string project = std::filesystem::canonical(mDir.File("Example/Disc.rkv")).string();
    gtkdrive::ButtonActivations presses;
    ASSERT_TRUE(presses.Ok());
    gtkdrive::ChooserTyping typing({project});
    typing.Start();
    Post(MenuCommandId::OpenProject);
    EXPECT_FALSE(typing.timedOut);
    ASSERT_TRUE(typing.sawChooser);
    EXPECT_FALSE(typing.cancelled) << "the typed project was not taken";
    EXPECT_EQ(presses.count, 0) << "the chooser went through its Open button";
    EXPECT_EQ(frame->GetProjectPath(), wxString::FromUTF8(project));
    EXPECT_EQ(SeriesLength(), 8);
    auto toUri = gtkdrive::Symbol<char* (*)(const char*, const char*, void*)>("g_filename_to_uri");
    auto recent = gtkdrive::Symbol<void* (*)()>("gtk_recent_manager_get_default");
    auto has = gtkdrive::Symbol<int (*)(void*, const char*)>("gtk_recent_manager_has_item");
    ASSERT_TRUE(toUri && recent && has);
    char* uri = toUri(project.c_str(), nullptr, nullptr);
    // GTK adds the item once it has looked at the file (an answer in the event loop).
    EXPECT_TRUE(paintwait::Until([&] { return has(recent(), uri) != 0; }, [this] { Pump(); }))
        << "the project is not on the recent list";
    gtkdrive::Symbol<void (*)(void*)>("g_free")(uri);
    // The answered chooser is taken down after the opened picture, not left hidden: a GTK
    // chooser keeps watching its folder and would wake the idle program.
    auto list = gtkdrive::Symbol<gtkdrive::GList_s* (*)()>("gtk_window_list_toplevels");
    auto freeList = gtkdrive::Symbol<void (*)(gtkdrive::GList_s*)>("g_list_free");
    auto isA = gtkdrive::Symbol<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    auto chooserType = gtkdrive::Symbol<unsigned long (*)()>("gtk_file_chooser_dialog_get_type");
    ASSERT_TRUE(list && freeList && isA && chooserType);
    auto choosers = [&] {
        int n = 0;
        gtkdrive::GList_s* all = list();
        for (gtkdrive::GList_s* l = all; l; l = l->next)
            n += l->data && isA(l->data, chooserType());
        freeList(all);
        return n;
    };
    EXPECT_TRUE(paintwait::Until([&] { return choosers() == 0; }, [this] { Pump(); }))
        << "the answered chooser is still there";
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// An opened project's current frame is read beside the window's refresh: its reader has
// started when the open returns, and once it has finished, the first paint after the open is
// the picture with the particles (not the scene without them, drawn again at once).
TEST_F(GuiSerialMainWindow, AnOpenedProjectsFrameIsReadDuringTheOpenAndIsTheFirstPicture)
{
    FrameMain_cls* frame = ShowWithTheExample();
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [this] { Pump(); }));
    MainGLCanvas_cls* view = frame->mpCTopHalfPanel->mpCGLCanvasCtrl[0]->mpCCanvas;
    ASSERT_TRUE(PaintAndWait(view, [this] { Pump(); }));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        frame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
        PDataSequence_cls* seq = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence();
        ASSERT_NE(seq, nullptr);
        EXPECT_TRUE(seq->IsTheIndexReading(0) || seq->IsTheIndexLoaded(0)) << "the frame waits for the first paint";
        // The reader ends on its own thread; no paint is let run meanwhile.
        ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [] {}));
        const int before = view->miPaintCount;
        ASSERT_TRUE(paintwait::Until([&] { return view->miPaintCount > before; }, [this] { Pump(); }));
        EXPECT_TRUE(view->mbParticlesReady) << "the first paint after the open had no particles";
        EXPECT_FALSE(view->mbWaitsForData);
    }
    EXPECT_TRUE(mBoxes.Boxes().empty());
}

// "Z-Sort Algorithm" picked as a hand picks it in the Preference window: a click on the box's arrow
// opens its list, Down, Down and Return choose "Approximate 100"; the view paints again by itself
// and the drawer builds its order with that choice.
TEST_F(GuiSerialMainWindow, ZSortAlgorithmPickedWithThePointerAndKeys)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    ASSERT_TRUE(OpenExampleAndWaitForFirstStep());
    GLDrawData_cls* drawer = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);
    MainGLCanvas_cls* v = frame->mpCTopHalfPanel->GetCanvas(0);
    Post(MenuCommandId::Preference);
    Preference_cls* pref = GCClassProvider.GetPCPreference();
    auto* gui = dynamic_cast<PreferenceGUI_cls*>(pref->GetPDialog());
    ASSERT_NE(gui, nullptr);
    auto* sortChoice = dynamic_cast<wxComboBox*>(RowControl(gui->mpCPanelPerformance, "Z-Sort Algorithm"));
    ASSERT_NE(sortChoice, nullptr);
    const auto pump = [this] { Pump(); };
    pointer::Reveal(sortChoice, pump);
    ASSERT_TRUE(sortChoice->IsShownOnScreen());
    ASSERT_EQ(pref->mCSortType.mValue, 0u);
    const int paints = v->miPaintCount;
    const wxSize size = sortChoice->GetSize();
    pointer::ClickAt(sortChoice, wxPoint(size.x - 12, size.y / 2), pump);  // the arrow
    wxUIActionSimulator keys;
    for (int key : {WXK_DOWN, WXK_DOWN, WXK_RETURN}) {
        keys.Char(key);
        pointer::Settle(pump);
    }
    for (int i = 0; i < 200 && (pref->mCSortType.mValue != 2u || v->miPaintCount == paints); ++i) {
        Pump();
        wxMilliSleep(5);
    }
    EXPECT_EQ(sortChoice->GetValue(), "Approximate 100");
    EXPECT_EQ(pref->mCSortType.mValue, 2u);
    EXPECT_EQ(ZSort_cls::msPrefSortType.load(), 2);
    ASSERT_GT(v->miPaintCount, paints) << "the view did not paint again";
    EXPECT_EQ(drawer->miSortAlgorithm, 2) << "the drawer's order was not built with the choice";
    pref->mCSortType.mValue = 0;
    pref->ApplyToConsumers();
}

// Save Snapshot (F7) to a file in a folder that exists but cannot be written, not even by root:
// the name is chosen with the chooser's own "Save" button; the writer's failure shows the
// "Image Saving Failed." box once and the reason in the log, and no file is there.
TEST_F(GuiSerialMainWindow, SnapshotIntoAFolderThatCannotBeWrittenShowsOneBox)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    frame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    for (int i = 0; i < 100; ++i) {
        Pump();
        wxMilliSleep(5);
    }
    // The chooser proposes the last snapshot name.
    GCImgIO.mStrSnapshotName = "/proc/p3shot.png";
    gtkdrive::ChooserClicks clicks(gtkdrive::kAccept);
    clicks.Start();
    Post(MenuCommandId::SaveSnapshot);
    EXPECT_FALSE(clicks.timedOut);
    ASSERT_TRUE(clicks.sawChooser);
    EXPECT_EQ(clicks.chooserAction, gtkdrive::kActionSave);
    EXPECT_FALSE(clicks.sawQuestion);
    for (int i = 0; i < 300 && mBoxes.Boxes().empty(); ++i) {
        Pump();
        wxMilliSleep(5);
    }
    for (int i = 0; i < 20; ++i) {
        Pump();
        wxMilliSleep(5);
    }
    const std::vector<RecordedBox> boxes = mBoxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith("Image Saving Failed.")) << boxes[0].message;
    EXPECT_TRUE(frame->GetLogLines().Last().StartsWith("Image save failed: /proc/p3shot.png: "))
        << frame->GetLogLines().Last();
    EXPECT_FALSE(std::filesystem::exists("/proc/p3shot.png"));
}

namespace {
// The frames of the clock at each paint of one view.
class PaintedFrames : public wxEventFilter {
public:
    PaintedFrames(wxWindow* view, TimeCtrl_cls* clock) : mView(view), mClock(clock) {}
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_PAINT && event.GetEventObject() == mView)
            frames.insert(mClock->miFrame);
        return Event_Skip;
    }
    std::set<int> frames;

private:
    wxWindow* mView;
    TimeCtrl_cls* mClock;
};
}  // namespace

// The rows of the parameter area set their state when it changes, not in their paint (which
// kept the program busy at rest): playback still draws every frame of the example, and the key
// box of a row follows the clock.
TEST_F(GuiMainWindow, PlaybackDrawsEveryFrameAndTheRowsFollowTheClock)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    OpenExampleAndWaitForFirstStep();
    TimeCtrl_cls* clock = mMain->mpCTimeCtrl;
    MainGLCanvas_cls* view = frame->mpCTopHalfPanel->GetCanvas(0);
    ParametersPanel_cls* row = mMain->mpCCameraPath->translateGroup->mvpCPanel[0];
    ASSERT_TRUE(row->IsShownOnScreen());
    EXPECT_TRUE(row->mpCKeyBox->GetValue()) << "the camera's key at frame 0";
    PaintedFrames painted(view, clock);
    wxEvtHandler::AddFilter(&painted);
    wxButton* play = clock->mpCPlayCtrlGUI->mpCButton[4];
    wxCommandEvent press(wxEVT_BUTTON, play->GetId());
    press.SetEventObject(play);
    play->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(clock->mbPlaying);
    // The toolkit's own loop, as in the program: paints and idle passes in the order it gives them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (clock->mbPlaying && std::chrono::steady_clock::now() < until)
        mLoop->DispatchTimeout(10);
    for (int i = 0; i < 20; ++i)  // the last frame's paint
        mLoop->DispatchTimeout(10);
    wxEvtHandler::RemoveFilter(&painted);
    ASSERT_FALSE(clock->mbPlaying);
    EXPECT_EQ(clock->miFrame, 7);
    for (int f = 1; f <= 7; ++f)
        EXPECT_EQ(painted.frames.count(f), 1u) << "frame " << f << " was not drawn";
    EXPECT_FALSE(row->mpCKeyBox->GetValue()) << "no key at frame 7";
    clock->SetFrameCommand(0, -1);
    Pump();
    EXPECT_TRUE(row->mpCKeyBox->GetValue()) << "the key at frame 0 again";
}

// "Data Update Order" chosen in the Preference window reaches the paint; under either choice the
// depth order is made for the camera of the frame being drawn: with "Particle First" the
// particles are prepared before the camera takes this frame's pose, and the drawer gets the
// camera only when the paint has it.
TEST_F(GuiMainWindow, DataUpdateOrderKeepsTheFramesCameraForTheDepthOrder)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    ASSERT_TRUE(OpenExampleAndWaitForFirstStep());
    Post(MenuCommandId::Preference);
    auto* gui = dynamic_cast<PreferenceGUI_cls*>(GCClassProvider.GetPCPreference()->GetPDialog());
    ASSERT_NE(gui, nullptr);
    auto* order = dynamic_cast<wxComboBox*>(RowControl(gui->mpCPanelRendering, "Data Update Order"));
    ASSERT_NE(order, nullptr);
    MainGLCanvas_cls* v = frame->mpCTopHalfPanel->GetCanvas(0);
    GLDrawData_cls* drawer = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);
    auto paintOnce = [&] {
        const int before = v->miPaintCount;
        v->Refresh(false);
        v->Update();
        ASSERT_EQ(v->miPaintCount, before + 1);
    };
    for (int choice : {1, 0}) {
        order->SetSelection(choice);
        wxCommandEvent e(wxEVT_COMBOBOX, order->GetId());
        e.SetEventObject(order);
        e.SetInt(choice);
        order->GetEventHandler()->ProcessEvent(e);
        Pump();
        ASSERT_EQ(GCClassProvider.GetPCPreference()->mCUpdateOrderType.mValue, unsigned(choice));
        paintOnce();
        const double last[3] = {v->mCCamera.mCPosition.mPos[0], v->mCCamera.mCPosition.mPos[1],
                                v->mCCamera.mCPosition.mPos[2]};
        v->mCFreeCamera.mCPosition.mPos[0] += 1.5;  // the user moved the camera
        paintOnce();
        const double* now = v->mCCamera.mCPosition.mPos;
        ASSERT_GT(std::fabs(now[0] - last[0]), 1.0);
        const double* expected = now;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(drawer->mfCameraPos[k], expected[k], 1e-4) << "choice " << choice << " axis " << k;
    }
}

// "Z-Sort Algorithm" chosen in the Preference window reaches the depth sort at once: with
// "Approximate 100" and "Approximate 1000" the view paints again by itself and draws a
// depth-sorted snapshot of 150,000 particles in groups of at most 100 or 1000 entries (every
// particle once, coarser than the exact order); back on "Precise" the exact order. Each change
// builds the order once, and a later paint of the unchanged scene builds nothing.
TEST_F(GuiMainWindow, ZSortAlgorithmChoiceReachesTheDrawnOrder)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    const int n = 150000;
    std::vector<std::array<float, 3>> points(n);
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (auto& p : points)
        p = {u(rng), u(rng), u(rng)};
    OpenPositionSeries(mMain, mDir, "z", SamePositions(points));
    MainGLCanvas_cls* v = frame->mpCTopHalfPanel->GetCanvas(0);
    ASSERT_TRUE(WaitForLoadedFrame(mMain, 0, [&] { Pump(); }, [&] { v->RefreshEX(true); }));
    GLDrawData_cls* drawer = mMain->mpCPDataSeqCtrl->GetPCActiveFileSequence()->GetPCGLDrawData();
    ASSERT_NE(drawer, nullptr);
    ASSERT_NE(GLAttribute_cls::mspCDrawOptionLink, nullptr);
    GLAttribute_cls::mspCDrawOptionLink->mCSortOrder.mValue = 1;  // "Zsort (desc.)"
    ASSERT_TRUE(PaintAndWait(v, [this] { Pump(); }));

    Post(MenuCommandId::Preference);
    auto* gui = dynamic_cast<PreferenceGUI_cls*>(GCClassProvider.GetPCPreference()->GetPDialog());
    ASSERT_NE(gui, nullptr);
    auto* sortChoice = dynamic_cast<wxComboBox*>(RowControl(gui->mpCPanelPerformance, "Z-Sort Algorithm"));
    ASSERT_NE(sortChoice, nullptr);
    ASSERT_TRUE(sortChoice->IsEnabled());
    ASSERT_EQ(sortChoice->GetCount(), 4u);
    EXPECT_EQ(sortChoice->GetString(2), "Approximate 100");

    // Picks a choice with the box's own event; the views must paint again without being asked,
    // and build the order once.
    auto pick = [&](int choice) {
        const uint64_t builds = drawer->mpCZSort->GetBuildCount();
        const int before = v->miPaintCount;
        sortChoice->SetSelection(choice);
        wxCommandEvent e(wxEVT_COMBOBOX, sortChoice->GetId());
        e.SetEventObject(sortChoice);
        e.SetInt(choice);
        sortChoice->GetEventHandler()->ProcessEvent(e);
        for (int i = 0; i < 400 && v->miPaintCount == before; ++i) {
            Pump();
            wxMilliSleep(5);
        }
        ASSERT_EQ(GCClassProvider.GetPCPreference()->mCSortType.mValue, unsigned(choice));
        ASSERT_GT(v->miPaintCount, before) << "choice " << choice << " did not repaint the view";
        EXPECT_EQ(drawer->mpCZSort->GetBuildCount(), builds + 1) << "choice " << choice;
        ASSERT_TRUE(PaintAndWait(v, [this] { Pump(); }));
        EXPECT_EQ(drawer->mpCZSort->GetBuildCount(), builds + 1) << "a paint after choice " << choice;
    };
    // The drawn order: every particle once, far first by the projection on the view direction.
    // Sorted, it is held as its particle indices alone (no entries with keys): the keys are
    // those the sort computes, the negated projection.
    auto drawnOrder = [&]() {
        std::vector<ArrayAndIndex_cls> drawn;
        EXPECT_EQ(drawer->miDrawnEntryCount, n);
        const ZSortOrder_cls* order = GLDrawBillboard_cls::mspIndexAndZ;
        const int m = GLDrawBillboard_cls::msDownsizedAtFBO0;
        EXPECT_EQ(order->entries, nullptr) << "a sorted order of 150,000 kept its 12-byte entries";
        const int* held = order->Indices(m);
        if (!held) {
            ADD_FAILURE() << "the sorted order holds no indices";
            return drawn;
        }
        drawn.resize(size_t(m));
        std::vector<char> seen(n, 0);
        const float* d = drawer->mfCameraDir;
        int twice = 0;
        for (int j = 0; j < m; ++j) {
            ArrayAndIndex_cls& x = drawn[size_t(j)];
            x.index = held[j];
            if (x.index < 0 || x.index >= n || seen[x.index]++) {
                ++twice;
                x.key = 0;
                continue;
            }
            const auto& p = points[x.index];
            x.key = -(p[0] * d[0] + p[1] * d[1] + p[2] * d[2]);
        }
        EXPECT_EQ(drawn.size(), size_t(n));
        EXPECT_EQ(twice, 0) << "entries out of range or drawn twice";
        return drawn;
    };
    auto descents = [](const std::vector<ArrayAndIndex_cls>& o) {
        int count = 0;
        for (size_t i = 1; i < o.size(); ++i)
            count += o[i].key < o[i - 1].key;
        return count;
    };
    // How far the order is from the exact one: the largest key up to i against the smallest
    // from i + group on.
    auto outOfGroup = [](const std::vector<ArrayAndIndex_cls>& o, int group) {
        std::vector<float> tailMin(o.size() + 1, INFINITY);
        for (size_t i = o.size(); i-- > 0;)
            tailMin[i] = std::min(tailMin[i + 1], o[i].key);
        float headMax = -INFINITY;
        int out = 0;
        for (size_t i = 0; i + group < o.size(); ++i) {
            headMax = std::max(headMax, o[i].key);
            out += headMax > tailMin[i + group];
        }
        return out;
    };

    for (int choice : {2, 3}) {
        SCOPED_TRACE(choice);
        pick(choice);
        const auto approximate = drawnOrder();
        EXPECT_GT(descents(approximate), 0) << "the approximate choice drew the exact order";
        EXPECT_EQ(outOfGroup(approximate, choice == 2 ? 100 : 1000), 0);
    }

    pick(0);
    const auto exact = drawnOrder();
    EXPECT_EQ(descents(exact), 0) << "\"Precise\" draws the exact order";
    GLAttribute_cls::mspCDrawOptionLink->mCSortOrder.mValue = 0;
}

// At the main window's default size every label and choice of the side column's pages (the
// attribute page, the draw options) and the Preference window's shortcut template reads whole,
// and no placeholder text stands beside the status bar's gauges.
TEST_F(GuiMainWindow, LabelsAndChoicesReadWholeAtTheDefaultSize)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    frame->OpenProject(wxString::FromUTF8(mDir.File("Example/Disc.rkv")));
    for (int i = 0; i < 50; ++i) {
        Pump();
        wxMilliSleep(5);
    }
    EXPECT_TRUE(Field(1).empty()) << Field(1);
    EXPECT_TRUE(Field(4).empty()) << Field(4);
    std::vector<wxString> cut;
    // Labels as wide as their text; choices as wide as their longest text and the arrow beside it.
    std::function<void(wxWindow*)> check = [&](wxWindow* w) {
        for (wxWindow* c : w->GetChildren()) {
            if (!c->IsShownOnScreen())
                continue;
            if (dynamic_cast<MultiInputPanel_cls*>(w)) {
                if (auto* label = dynamic_cast<wxStaticText*>(c); label && !label->GetLabel().empty()) {
                    if (label->GetSize().x < label->GetTextExtent(label->GetLabel()).x)
                        cut.push_back("label " + label->GetLabel());
                } else if (auto* choice = dynamic_cast<wxComboBox*>(c)) {
                    int longest = 0;
                    for (unsigned k = 0; k < choice->GetCount(); ++k)
                        longest = std::max(longest, choice->GetTextExtent(choice->GetString(k)).x);
                    if (choice->GetSize().x < longest + 30)
                        cut.push_back("choice " + choice->GetValue());
                }
            }
            check(c);
        }
    };
    check(frame);
    Post(MenuCommandId::Preference);
    auto* gui = dynamic_cast<PreferenceGUI_cls*>(GCClassProvider.GetPCPreference()->GetPDialog());
    ASSERT_NE(gui, nullptr);
    auto* templates = dynamic_cast<wxComboBox*>(gui->mpCPanelShortcut->GetPCwxWindow(0));
    ASSERT_NE(templates, nullptr);
    EXPECT_GE(templates->GetSize().x, templates->GetTextExtent("Blender Like").x + 30);
    for (const wxString& what : cut)
        ADD_FAILURE() << what << " is cut";
}

// Each played step writes a line to the log: the log window keeps the newest ones (its list a
// thousand, its text about as many) instead of growing for as long as playback loops.
TEST_F(GuiMainWindow, TheLogWindowKeepsTheNewestLines)
{
    Start();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    frame->Show();
    Pump();
    const int posted = 3000;
    for (int i = 0; i < posted; ++i)
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, wxString::Format("played line %d", i));
    const wxString last = wxString::Format("played line %d", posted - 1);
    ASSERT_TRUE(PumpUntil([&] { return !frame->GetLogLines().empty() && frame->GetLogLines().Last() == last; }));
    EXPECT_EQ(static_cast<int>(frame->GetLogLines().size()), FrameMain_cls::LOG_LINES_KEPT);
    Post(MenuCommandId::LogDialog);  // the Log window, as its menu entry opens it
    ASSERT_NE(frame->mpCLogWindow, nullptr);
    wxFrame* window = frame->mpCLogWindow->GetFrame();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsShown());
    wxTextCtrl* text = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (!text)
            text = wxDynamicCast(child, wxTextCtrl);
    ASSERT_NE(text, nullptr);
    const int lines = text->GetNumberOfLines();
    EXPECT_GE(lines, FrameMain_cls::LOG_LINES_KEPT);
    EXPECT_LE(lines, FrameMain_cls::LOG_LINES_KEPT + FrameMain_cls::LOG_LINES_KEPT / 4 + 1);
    const wxString shown = text->GetValue();
    EXPECT_TRUE(shown.Contains("Log::" + last + "\n"));
    EXPECT_TRUE(shown.Contains(wxString::Format("Log::played line %d\n", posted - FrameMain_cls::LOG_LINES_KEPT)));
    EXPECT_FALSE(shown.Contains("Log::played line 0\n"));
    EXPECT_FALSE(shown.Contains(wxString::Format("Log::played line %d\n", posted / 2)));
}
