// Output requests a view's paint serves besides the picture: a particle-data export run (each
// frame of the working area written by the main object's exporter instead of being drawn), and
// the recorded picture that the time line's snapshot buttons take and show for comparison.
// Started by the main window's BeginDataExport, TakeSnapshot, ShowSnapshot and ShowSnapshotReleased;
// the paint of MainGLCanvasPaint.cpp calls them.
#include "VIEW/MainGLCanvas.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "BASE/MsgBox.h"
#include "DATAIO/DataExporter.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "VIEW/StereoGram.h"
#include "VIEW/TextureBase.h"
#include <algorithm>
#include <GL/gl.h>
#include <wx/app.h>
#include "BASE/MenuCommandId.h"

void MainGLCanvas_cls::StartExportDataProcess(DataExporter_cls* exporter)
{
    mpCDataExporterLink = exporter;
    mbRequestExportData = true;
    if (exporter) {
        exporter->miFileCounter = 0;
        exporter->miLastExportedIndex = -1;
    }
    mCDrawInfo.ForceNewDraw();
    // The main window then starts playback from the working-area start; that frame is the first.
    mbOutputFramePending = true;
    Refresh(false);
}

std::function<void()> MainGLCanvas_cls::msfnExportPovAnim;
std::function<PositionAndDirection_cls(const PositionAndDirection_cls&, int)> MainGLCanvas_cls::msfnEnsemblePose;

void MainGLCanvas_cls::StartExportPovStringProcess()
{
    mbRequestExportPov = true;
    mbExportPovPending = true;
    mCDrawInfo.ForceNewDraw();
    Refresh(false);
}

void MainGLCanvas_cls::StopExportDataProcess()
{
    const bool running = mbRequestExportData;
    mbRequestExportData = false;
    if (!mbImgSeqRunning)
        mbOutputFramePending = false;
    if (running && mpCDataExporterLink)
        mpCDataExporterLink->ExportFinish();
}

void MainGLCanvas_cls::ProcessDataExport()
{
    // Only a frame that playback has reached is written (once); other paints write nothing.
    if (!mbOutputFramePending)
        return;
    PDataSequence_cls* seq = GetActiveSequence();
    TimeCtrl_cls* clock = mspCTimeCtrlLink;
    if (!mpCDataExporterLink || !seq) {
        StopExportDataProcess();
        if (clock && clock->mbPlaying)
            clock->ProcStopPlaying();
        return;
    }
    if (!mbParticlesReady) {
        Refresh(false);  // still being read: a later paint writes this frame
        return;
    }
    PDataSnap_cls* snap = seq->GetSnap(miRemappedIndex);
    if (!snap || !snap->Block) {
        Refresh(false);
        return;
    }
    DrawOption_cls* options = GLAttribute_cls::mspCDrawOptionLink;
    const int downsizing = options ? std::max(1, options->GetDownSizing()) : 1;
    // The snapshot's own place in the sequence: frames past the last snapshot show the last one,
    // which is written once.
    if (!mpCDataExporterLink->ExportData(snap->Block, downsizing, seq->ClampIndexWithinRange(miRemappedIndex))) {
        // A file that can't be written ends the run; the box opens once, after this paint.
        const wxString reason = mpCDataExporterLink->mstrFailure + "\nThe data export was stopped.";
        StopExportDataProcess();
        if (clock && clock->mbPlaying)
            clock->ProcStopPlaying();
        CallAfter([this, reason] { MsgBox(wxGetTopLevelParent(this), reason, wxString("Export Failed")); });
        return;
    }
    // Written: playback takes its next step; its stop at the end of the working area ends the
    // run through StopPlayback.
    mbOutputFramePending = false;
    wxWakeUpIdle();
}

void MainGLCanvas_cls::RequestSnapshotTake()
{
    mbRequestSnapshotTake = true;
    Refresh(false);
}

void MainGLCanvas_cls::RequestSnapshotShow(bool show)
{
    mbRequestSnapshotShow = show;
    Refresh(false);
}

void MainGLCanvas_cls::RecordSnapshot()
{
    // The picture as drawn (before the status line) goes into a texture of the window's size.
    if (!mpCSnapshot)
        mpCSnapshot = std::make_unique<TextureBase_cls>();
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    if (bound == 0)
        glReadBuffer(GL_BACK);
    if (!mpCSnapshot->mTexture)
        mpCSnapshot->GenerateAndBindTexture();
    else
        mpCSnapshot->BindTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 0, 0, mWidth, mHeight, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    miSnapshotWidth = mWidth;
    miSnapshotHeight = mHeight;
}

bool MainGLCanvas_cls::DrawRecordedSnapshot()
{
    StereoGram_cls* stereo = StereoGram_cls::mspCInstance;
    if (mbSnapshotInFBO && stereo && stereo->HasRecordedFBO()) {
        stereo->SetInfo(mWidth, mHeight);
        ClearCanvas();
        stereo->DrawOnScreen2D(false, &mStrMessage, true);
        const double time = GetDrawnDataTime();
        stereo->DrawFunctionOnScreen([this, time] { DrawOverlays(time, mWidth, mHeight); });
        return true;
    }
    if (!mpCSnapshot || miSnapshotWidth <= 0)
        return false;
    glViewport(0, 0, mWidth, mHeight);
    SetOutClearColor();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    DrawTextureOverWindow(*mpCSnapshot);
    return true;
}
