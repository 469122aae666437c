// The main window's data commands: the Data Loader dialog ("load data") and the Data Exporter
// dialog (command ExportParticleData), both reaching the main object's loader and exporter.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "DATAIO/DataExporter.h"
#include "DATAIO/DataExporterGUI.h"
#include "DATAIO/DataLoaderGUI.h"
#include "BASE/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/MainGLCanvas.h"

void FrameMain_cls::OnLoadData(wxCommandEvent&)
{
    if (mpCMain && mpCMain->mpCDataLoader)
        DataLoaderGUI_cls::OpenWindow(this, mpCMain->mpCDataLoader);
}

void FrameMain_cls::OnExportData(wxCommandEvent&)
{
    if (!mpCMain || !mpCMain->mpCDataExporterCtrl)
        return;
    if (!mpCMain->mpCDataExporterCtrl->GetPDialog())
        mpCMain->mpCDataExporterCtrl->InitGUIWindow(this);
    mpCMain->mpCDataExporterCtrl->OpenWindow(this);
}

// A stop request ends a running export: the exporter tells its dialog to restore its button.
void FrameMain_cls::StopDataExport()
{
    if (mpCMain && mpCMain->mpCDataExporter && mpCMain->mpCDataExporter->mbRun)
        mpCMain->mpCDataExporter->ExportFinish();
}

// Request RefreshDataExporter (the exporter's refresh bit, e.g. after an undone name change).
void FrameMain_cls::RefreshDataExporter()
{
    if (mpCMain && mpCMain->mpCDataExporterCtrl && mpCMain->mpCDataExporterCtrl->GetPDialog())
        mpCMain->mpCDataExporterCtrl->UpdateItems(false);
}

namespace {
MainGLCanvas_cls* ActiveView(TopHalfPanel_cls* top)
{
    MainGLCanvas_cls* view = MainGLCanvas_cls::mspCActiveCanvas;
    if (!view && top)
        view = top->GetCanvas(0);
    return view;
}
}  // namespace

// Request BeginDataExport (the exporter's Export button): the active view writes every frame of the
// working area through the exporter in its paints, while playback runs through the area from
// its start at one step per frame; playback's stop at its end (StopPlayback) ends the run. The clock's
// changes are one undo step.
void FrameMain_cls::OnBeginDataExport(wxCommandEvent&)
{
    if (!mpCMain || !mpCMain->mpCDataExporter)
        return;
    MainGLCanvas_cls* view = ActiveView(mpCTopHalfPanel);
    if (!view)
        return;
    HaltPlaybackForOutputRun();
    view->StartExportDataProcess(mpCMain->mpCDataExporter);
    if (TimeCtrl_cls* time = mpCMain->mpCTimeCtrl) {
        GCUndoList.OpenBlock("");
        if (time->miTimeAnimInterp != 1)
            time->SetAnimInterpCommand(1, time->miTimeAnimInterp);
        time->MoveFrameCommandLarge(-1);
        time->StartPlayCommand(1);
        GCUndoList.CloseBlock("");
    }
    RefreshGLPanels();
}

// The time line's snapshot buttons: TakeSnapshot records the active view's next picture,
// ShowSnapshot shows the recording while the button is held, ShowSnapshotReleased draws the
// scene again.
void FrameMain_cls::OnSnapshotCompare(wxCommandEvent& event)
{
    MainGLCanvas_cls* view = ActiveView(mpCTopHalfPanel);
    if (!view)
        return;
    if (event.GetId() == MenuCommandId::TakeSnapshot)
        view->RequestSnapshotTake();
    else
        view->RequestSnapshotShow(event.GetId() == MenuCommandId::ShowSnapshot);
}
