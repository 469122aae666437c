// The main window's data commands: the Data Loader dialog ("load data") and the Data Exporter
// dialog (command 6016), both reaching the main object's loader and exporter.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "DATAIO/DataExporter.h"
#include "DATAIO/DataExporterGUI.h"
#include "DATAIO/DataLoaderGUI.h"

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

// Request 6040 (the exporter's refresh bit, e.g. after an undone name change).
void FrameMain_cls::RefreshDataExporter()
{
    if (mpCMain && mpCMain->mpCDataExporterCtrl && mpCMain->mpCDataExporterCtrl->GetPDialog())
        mpCMain->mpCDataExporterCtrl->UpdateItems(false);
}
