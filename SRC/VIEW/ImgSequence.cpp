// Image-sequence output: the file pattern and its default, the run state, the output size and
// the saving of one numbered image per frame through the image writer.
#include "VIEW/ImgSequence.h"
#include "BASE/UndoManager.h"
#include "BASE/MenuCommandSink.h"
#include "VIEW/FBO.h"
#include "VIEW/ImageIO.h"
#include "VIEW/ImgSequenceGUI.h"
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include "BASE/MenuCommandId.h"

// Keeps the state of an image-sequence run and turns each rendered frame into a numbered file.
// RenderSnap and RenderAnim check the file pattern, raise mbRunning and post a command; the images
// come later through SaveImageFromFBO, which builds the name from the pattern, the initial number
// and the frame offset and hands the frame buffer to the writer. InitializeOutputState belongs
// before the first image of a run, and OutputFinish ends the run. The dialog is optional: the
// calls that refresh it do nothing until OpenWindow has made it.
ImgSequence_cls* ImgSequence_cls::mspCInstance = nullptr;

ImgSequence_cls::ImgSequence_cls(Main_cls* main) : mpCMain(main)
{
    mCConfList.SetTag("ImgSequence");
    mCFileSequence.Set(wxGetCwd() + "/" + "Preview%04d.png", 0, 1);
    SetToDefault();
    if (!mspCInstance)
        mspCInstance = this;
}

ImgSequence_cls::~ImgSequence_cls()
{
    if (mspCInstance == this)
        mspCInstance = nullptr;
    // The dialog's undo steps are made with addresses of members of this object, so they have to
    // go before its memory does; a later undo would otherwise write through a dangling pointer.
    UndoManager_cls::DropCommandsOn(this, sizeof(*this));
}

void ImgSequence_cls::SetToDefault()
{
    mCConfList.Clear();
    mCInitNum.SetItem("ImgSequenceInitNum=", "0");
}

wxString ImgSequence_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void ImgSequence_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}

void ImgSequence_cls::InitGUI(FrameMain_cls*)
{
    // The dialog is made when the main window first opens the tool (OpenWindow).
}

void ImgSequence_cls::OpenWindow(wxWindow* caller)
{
    // Made on the first call and reused afterwards, since its Close button hides it. The member is
    // a plain wxWindow pointer, so the static casts in this file rely on nothing but an
    // ImgSequenceGUI_cls being stored in it.
    if (!mpCDialog)
        mpCDialog = new ImgSequenceGUI_cls(caller, this);
    static_cast<ImgSequenceGUI_cls*>(mpCDialog)->UpdateItems();
    mpCDialog->Show();
    mpCDialog->Raise();
}

void ImgSequence_cls::SetDefaultPath(const wxString& path)
{
    if (path.empty() || path == "None")
        return;
    wxFileName name(path);
    wxString text = path;
    // A snapshot name becomes a numbered one: "my_snapshot_a.png" turns into
    // "my_preview%04d_a.png". Other names are taken unchanged, with or without a number field.
    if (name.GetName().Matches("*snapshot*")) {
        wxString stem = name.GetName();
        stem.Replace("snapshot", "preview%04d");
        name.SetName(stem);
        text = name.GetFullPath();
    }
    mCFileSequence.Set(text, 0, 1);
    mstrDefaultPath = text;
}

void ImgSequence_cls::SetGeom(int width, int height, float angle, bool output)
{
    miPreviewWidth = width;
    miPreviewHeight = height;
    mfPreviewAngle = angle;
    if (output) {
        miOutputWidth = width;
        miOutputHeight = height;
    }
}

void ImgSequence_cls::InitializeOutputState()
{
    miFrameCounter = 0;
    // Without this reset, a new run starting at offset 0 would have its images skipped by
    // SaveImageFromFBO whenever the last run ended at a higher offset with the same eye.
    mbHasSaved = false;
    mCExpectTime.Start();
}

wxString ImgSequence_cls::GetProgressText(double percent) const
{
    // Both conditions must hold for the empty answer: a run already past 0.1 percent gets its text
    // at once, and a slow one gets it as soon as Time() exceeds 2999.
    if (percent < 0.1 && mCExpectTime.Time() <= 2999)
        return wxString();
    return wxString::Format("%d", int(percent)) + "% : " + mCExpectTime.GetStrCurrentLapseTime() +
           " : expected finish time = " + mCExpectTime.GetStrExpectedFinishTime(percent);
}

void ImgSequence_cls::UpdateGauge(double percent)
{
    if (mpCDialog)
        static_cast<ImgSequenceGUI_cls*>(mpCDialog)->UpdateGauge(percent);
}

namespace {
// The two tables are read in parallel and the index is also the position in the dialog's list, so
// a new size goes at the same place in both and kCount grows with it. Index 6, for example, is
// 1920x1080.
const int kPresetW[ImgSizeTemplate_cls::kCount] = {-1, 1024, 1600, 800, 640, 320, 1920, 3840, 7680, 1366, 960, 1024, 2048, 4096};
const int kPresetH[ImgSizeTemplate_cls::kCount] = {-1, 768, 1200, 600, 480, 240, 1080, 2160, 4320, 768, 540, 1024, 2048, 4096};
}  // namespace

wxString ImgSizeTemplate_cls::GetStrGeom(int index)
{
    if (index <= 0 || index >= kCount)
        return wxGetTranslation("Custom");
    return wxString::Format("%d", kPresetW[index]) + "x" + wxString::Format("%d", kPresetH[index]);
}

int ImgSizeTemplate_cls::SetGeometry(int index, int* w, int* h)
{
    if (index <= 0 || index >= kCount)
        return 1;
    *w = kPresetW[index];
    *h = kPresetH[index];
    return 0;
}

void ImgSizeTemplate_cls::SetIndexFromGeometry(int w, int h)
{
    miIndex = 0;
    for (int i = 1; i < kCount; ++i)
        if (kPresetW[i] == w && kPresetH[i] == h)
            miIndex = i;
}

bool ImgSequence_cls::IsSizeValid(int maxTextureSize) const
{
    // A side equal to the limit still passes. The dialog's size fields accept 0 to 32768, so both
    // ends need the test.
    return maxTextureSize >= miOutputWidth && maxTextureSize >= miOutputHeight && miOutputWidth > 0 &&
           miOutputHeight > 0;
}

bool ImgSequence_cls::SaveImageFromFBO(ImageIO_cls* writer, FBO_cls* colour, FBO_cls* overlay, int renderType,
                                       int viewWidth, int viewHeight, int offset, int eye, bool sideBySide,
                                       bool depth)
{
    (void)viewWidth;
    (void)viewHeight;
    // After offset 5 of eye 1, offset 4 of eye 1 is skipped, offset 5 is written again, and offset
    // 4 of eye 2 is written because the eye differs.
    if (mbHasSaved && eye == miEye && miFrameCounter > offset)
        return true;  // never an earlier frame of the same eye again
    miFrameCounter = offset;
    miEye = eye;
    if (!FBO_cls::msbSupported) {
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Tried image from FBO but FBO is not supported. ");
        return false;
    }
    float a = 0, b = 0;
    DepthCoefficients(mfDepthNear, mfDepthFar, a, b);
    writer->SetDepthInfo(a, b);
    // The file number is the sum of both: initial number 100 and offset 3 give 103, which "%04d"
    // shows as 0103.
    const wxString name = mCFileSequence.GetModifiedStr(mCInitNum.mValue + miFrameCounter, eye, wxString());
    // Set before the write is tried, so an image the writer refuses still counts for the skip rule
    // above.
    mbHasSaved = true;
    return writer->SaveImageFromFBO(colour, overlay, miOutputWidth, miOutputHeight, name, renderType, sideBySide, 0,
                                    0, depth);
}

void ImgSequence_cls::UpdateItems(bool)
{
    if (mpCDialog)
        static_cast<ImgSequenceGUI_cls*>(mpCDialog)->UpdateItems();
}

void ImgSequence_cls::OutputFinish()
{
    mbRunning = false;
    mbSingleFrame = false;
    if (mpCDialog)
        static_cast<ImgSequenceGUI_cls*>(mpCDialog)->OutputFinish();
}

bool ImgSequence_cls::RenderSnap(wxString* reason)
{
    if (mbRunning)
        return false;
    mCFileSequence.Set(mCFileSequence.mstrSource, 0, 1);
    if (mCFileSequence.mstrSource.empty()) {
        if (reason)
            *reason = "No file name";
        return false;
    }
    // Raised before the command is posted, so a second press before the command is handled is
    // already refused.
    mbRunning = true;
    mbSingleFrame = true;
    PostMenuCommand(MenuCommandId::BeginImgSequence);
    return true;
}

bool ImgSequence_cls::RenderAnim(wxString* reason)
{
    if (mbRunning) {
        // The button reads "Abort Anim": stop the run.
        PostMenuCommand(MenuCommandId::StopPlayback);
        OutputFinish();
        return false;
    }
    mCFileSequence.Set(mCFileSequence.mstrSource, 0, 1);
    if (mCFileSequence.miDigits == -1) {
        // Without a number field every frame would overwrite the same file.
        if (reason)
            *reason = "Not Sequence. Append 4-digit tag ?";
        return false;
    }
    mbRunning = true;
    mbSingleFrame = false;
    PostMenuCommand(MenuCommandId::BeginImgSequence);
    return true;
}

void ImgSequence_cls::DepthCoefficients(float nearPlane, float farPlane, float& a, float& b)
{
    const double n = nearPlane, f = farPlane;
    // Equal planes, as with the initial 0 and 0, would divide by zero. Otherwise near 1 and far 3
    // give a = -3 and b = -2.
    if (f == n) {
        a = b = 0;
        return;
    }
    a = float(-2.0 * f * n / (f - n));
    b = float(-(f + n) / (f - n));
}

void ImgSequence_cls::SetExtension(int index)
{
    // A list without a selection passes -1, which leaves the pattern as it is.
    if (index < 0 || index >= int(mCExtTemplate.mvExt.size()))
        return;
    mCExtTemplate.miIndex = index;
    wxFileName name(mCFileSequence.mstrSource);
    name.SetExt(mCExtTemplate.mvExt[size_t(index)]);
    mCFileSequence.Set(name.GetFullPath(), 0, 1);
}
