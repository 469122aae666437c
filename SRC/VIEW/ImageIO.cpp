// The image writer: settings, the slot ring of worker threads, reading the back buffer and
// frame buffers, resizing by coverage, un-premultiplying, overlays, and writing through the
// toolkit's image handlers. Failures go to the main window's log with their reason and are kept
// for the views, which show them after their next paint.
#include "VIEW/ImageIO.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/BuildInfo.h"
#include "BASE/UseGZ.h"
#include "HDRI/ThreadHDRISave.h"
#include "VIEW/FBO.h"
#include "WIDGET/FileDialogEX.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <chrono>
#include <new>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include "BASE/MenuCommandId.h"

namespace {
// Larger buffers than this (a 4K frame's RGBA is 33 MB) are given back after their image.
constexpr size_t kKeptBufferBytes = size_t(40) << 20;
void Sleep3ms() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

// Reverses the order of `rows` rows of `row` bytes.
void FlipRows(unsigned char* data, size_t row, int rows)
{
    std::vector<unsigned char> keep(row);
    for (int y = 0, z = rows - 1; y < z; ++y, --z) {
        unsigned char* a = data + size_t(y) * row;
        unsigned char* b = data + size_t(z) * row;
        std::memcpy(keep.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, keep.data(), row);
    }
}
}  // namespace

// ---------------------------------------------------------------- ExtTemplate_cls

ExtTemplate_cls::ExtTemplate_cls() : mvExt{"png", "jpg", "tiff", "tga", "bmp"}
{
    if (ExrWriterAvailable())
        mvExt.push_back("exr");
}

void ExtTemplate_cls::SetIndexFromExt(const wxString& name)
{
    miIndex = 0;
    wxString ext = wxFileName(name).GetExt().Lower();
    for (size_t i = 0; i < mvExt.size(); ++i)
        if (ext == mvExt[i])
            miIndex = int(i);
}

// ---------------------------------------------------------------- ImageIO_cls

ImageIO_cls::ImageIO_cls()
{
    for (auto& f : mabFinished)
        f.store(false);
    for (auto& f : exrSlotDone)
        f.store(false);
    SetToDefault();
}

ImageIO_cls::~ImageIO_cls() { WaitAll(); }

void ImageIO_cls::SetToDefault()
{
    mCConfList.Clear();
    mCConfList.Add(&mCJpegQuality, "ImageJpegQuality=", "95");
    mCConfList.Add(&mCPngLevel, "ImagePngLevel=", "1");
    mCConfList.Add(&mCPngFilter, "ImagePngFilter=", "0");
    mCConfList.Add(&mCMultiThread, "ImageMultiThrad=", "1");
    mCConfList.Add(&mCExrDepth, "ImageExrDepth=", "0");
    mCConfList.Add(&mCExrCompress, "ImageExrCompress=", "0");
}

ImageWriteOptions ImageIO_cls::GetWriteOptions() const
{
    ImageWriteOptions o;
    o.mJpegQuality = mCJpegQuality.mValue;
    o.mPngLevel = mCPngLevel.mValue;
    o.mPngFilter = mCPngFilter.mValue;
    return o;
}

wxString ImageIO_cls::Serialize() const { return mCConfList.SerializeAll(); }

void ImageIO_cls::ReadStrLine(const wxString& line) { mCConfList.ReadStrLineAll(line); }

bool ImageIO_cls::SelectFile(const wxString& path, wxWindow* parent)
{
    // The run's shared chooser, made a save chooser with the overwrite question for this use.
    wxFileDialogEX* dialog = GetSharedFileDialog(parent);
    dialog->SetMessage(wxGetTranslation("Select a image file to save"));
    dialog->SetWildcard("IMAGE");
    dialog->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog->SetWriteKind(FileKind_e::Image);
    if (path == "None")
        dialog->SetInitPath(wxEmptyString, "snapshot.png");
    else if (!path.empty())
        dialog->SetInitPathFull(path);
    if (dialog->ShowModal() != wxID_OK)
        return false;
    mStrSnapshotName = dialog->GetPath();
    return true;
}

bool ImageIO_cls::IsFolderExist(const wxString& name)
{
    wxFileName f(name);
    wxString folder = f.GetPath(wxPATH_GET_VOLUME);
    return folder.empty() || wxFileName::DirExists(folder);
}

void ImageIO_cls::WaitForSlot()
{
    while (mabRunning[miSlot] && !mabFinished[miSlot].load(std::memory_order_acquire))
        Sleep3ms();
    mabRunning[miSlot] = false;
    mabFinished[miSlot].store(false, std::memory_order_release);
}

ThreadSave_cls* ImageIO_cls::SlotWorker()
{
    std::unique_ptr<ThreadSave_cls>& worker = mpCSlotWorker[miSlot];
    if (!worker)
        worker = std::make_unique<ThreadSave_cls>();
    return worker.get();
}

void ImageIO_cls::RunWorker(ThreadSave_cls* worker)
{
    mabRunning[miSlot] = true;
    mabFinished[miSlot].store(false, std::memory_order_release);
    try {
        // The worker stays with its slot; the slot is taken again only after it has finished.
        std::thread([worker]() { worker->Entry(); }).detach();
    } catch (const std::system_error&) {
        MsgBoxExit(nullptr, "Error!", "Can't create thread");
    }
}

void ImageIO_cls::WaitAll()
{
    // Both rings: a frame still being written at the end of the program is finished, not cut.
    for (int i = 0; i < 4; ++i) {
        while (mabRunning[i] && !mabFinished[i].load(std::memory_order_acquire))
            Sleep3ms();
        while (exrSlotBusy[i] && !exrSlotDone[i].load(std::memory_order_acquire))
            Sleep3ms();
    }
}

void ImageIO_cls::NoteWriteFailure(const wxString& name, const wxString& reason)
{
    {
        std::lock_guard<std::mutex> lock(mFailureMutex);
        mvFailures.push_back(name + ": " + reason);
    }
    mbWriteFailed.store(true, std::memory_order_release);
    PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Image save failed: " + name + ": " + reason);
    // A view reports it in its next paint; at rest nothing else would paint.
    PostMenuCommand(MenuCommandId::RedrawViews);
}

std::vector<wxString> ImageIO_cls::TakeWriteFailures()
{
    std::lock_guard<std::mutex> lock(mFailureMutex);
    mbWriteFailed.store(false, std::memory_order_release);
    std::vector<wxString> taken;
    taken.swap(mvFailures);
    return taken;
}

bool ImageIO_cls::SaveImageFromGL(int width, int height, const wxString& name, int x, int y)
{
    WaitForSlot();
    if (!IsFolderExist(name) || width <= 0 || height <= 0)
        return false;
    ThreadSave_cls* worker = SlotWorker();
    worker->SetParameters(&mabFinished[miSlot], this, width, height, name, 0, false, false);
    // The whole width: rows are packed byte-tight, so no column is dropped for alignment.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, worker->mBuffer.data());
    RunWorker(worker);
    miSlot = (miSlot + 1) % 4;
    return true;
}

namespace {
// Level 0 of the bound texture (w x h, channels bytes a pixel, rows packed) straight into out:
// a pixel-pack buffer would be one more allocation and copy of the frame per image. A buffer
// too small for the texture is left as it is.
void ReadTexture(GLenum format, int w, int h, int channels, std::vector<unsigned char>& out)
{
    if (out.size() < size_t(w) * h * channels)
        return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, out.data());
}
}  // namespace

bool ImageIO_cls::SaveImageFromFBO(FBO_cls* fbo, FBO_cls* overlay, int outWidth, int outHeight, const wxString& name,
                                   int renderType, bool sideBySide, int, int, bool depth)
{
    if (!fbo || !IsFolderExist(name) || outWidth <= 0 || outHeight <= 0)
        return false;
    if (IsExrName(name))
        return SaveEXRFromFBO(fbo, overlay, outWidth, outHeight, name, renderType, sideBySide, 0, 0,
                              renderType == 1 ? 4 : 3, depth);
    WaitForSlot();
    ThreadSave_cls* worker = SlotWorker();
    worker->SetParameters(&mabFinished[miSlot], this, outWidth, outHeight, name, renderType, overlay != nullptr,
                          sideBySide);
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glEnable(GL_TEXTURE_2D);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (overlay && overlay->mWidth == outWidth && overlay->mHeight == outHeight) {
        overlay->mCTexture.BindTexture();
        ReadTexture(GL_RGBA, outWidth, outHeight, 4, worker->mBufferOverlay);
    } else {
        worker->mbOverlay = false;
        worker->mBufferOverlay.clear();
    }
    fbo->mCTexture.BindTexture();
    int srcW = fbo->mWidth, srcH = fbo->mHeight;
    if (renderType != 1 && srcW == outWidth && srcH == outHeight) {
        ReadTexture(GL_RGB, srcW, srcH, 3, worker->mBuffer);
    } else {
        worker->DeclareResizing(srcW, srcH);
        ReadTexture(renderType == 1 ? GL_RGBA : GL_RGB, srcW, srcH, renderType == 1 ? 4 : 3,
                    worker->mBufferSrc);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
    glPopAttrib();
    int slot = miSlot;
    RunWorker(worker);
    if (mCMultiThread.mValue == 0)
        while (!mabFinished[slot].load(std::memory_order_acquire))
            Sleep3ms();
    miSlot = (miSlot + 1) % 4;
    return true;
}

bool ImageIO_cls::IsExrName(const wxString& name)
{
    // Letter case as written: "exr" or "EXR"; a mixed case goes to the 8-bit writer.
    const wxString ext = wxFileName(name).GetExt();
    return (ext == "exr" || ext == "EXR") && ExrWriterAvailable();
}

void ImageIO_cls::TakeExrSlot(int slot)
{
    // A writer always sets its done flag on leaving (failure included), so this wait ends.
    if (exrSlotBusy[slot])
        while (!exrSlotDone[slot].load(std::memory_order_acquire))
            Sleep3ms();
    exrSlotBusy[slot] = false;
    exrSlotDone[slot].store(false, std::memory_order_release);
}

bool ImageIO_cls::SaveEXRFromFBO(FBO_cls* fbo, FBO_cls*, int outWidth, int outHeight, const wxString& name, int,
                                 bool, int, int, int channels, bool depth)
{
    // No overlay and no side-by-side composition on this path: the file holds the rendering.
    if (!fbo || outWidth <= 0 || outHeight <= 0)
        return false;
    const int w = fbo->mWidth, h = fbo->mHeight;
    const TextureBase_cls* texture = depth ? fbo->mpCDepthTexture.get() : &fbo->mCTexture;
    if (depth)
        channels = 1;
    if (!texture || texture->mTexture == 0 || w <= 0 || h <= 0) {
        PostMenuCommand(MenuCommandId::LogLine, 0, 0,
                        "Image save failed: " + name + ": the frame buffer has no " +
                            (depth ? "depth texture" : "colour texture"));
        return false;
    }
    float* pixels = new (std::nothrow) float[size_t(w) * h * channels];
    if (!pixels) {
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Image save failed: " + name + ": not enough memory for the frame");
        return false;
    }
    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    texture->BindTexture();
    glGetTexImage(GL_TEXTURE_2D, 0, depth ? GL_DEPTH_COMPONENT : (channels == 4 ? GL_RGBA : GL_RGB), GL_FLOAT,
                  pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
    glPopAttrib();

    const int slot = exrSlotIndex;
    TakeExrSlot(slot);
    auto* writer = new ThreadHDRISave_cls();
    exrSlotWriter[slot] = writer;
    writer->mfnOnFailure = [this](const wxString& file, const wxString& why) { NoteWriteFailure(file, why); };
    writer->SetParameters(&exrSlotDone[slot], name, pixels, w, h, outWidth, outHeight, channels,
                          int(mCExrDepth.mValue), int(mCExrCompress.mValue), mDepthA, mDepthB);
    exrSlotBusy[slot] = true;
    try {
        std::thread([writer]() {
            writer->Entry();
            delete writer;
        }).detach();
    } catch (const std::system_error&) {
        MsgBoxExit(nullptr, "Error!", "Can't create thread");
    }
    if (mCMultiThread.mValue == 0)
        while (!exrSlotDone[slot].load(std::memory_order_acquire))
            Sleep3ms();
    exrSlotIndex = (slot + 1) % 4;
    return true;
}

bool ImageIO_cls::CopyImageFromGLToClipboard(int width, int height, int x, int y)
{
    if (width <= 0 || height <= 0)
        return false;
    wxImage image(width, height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, image.GetData());
    image = image.Mirror(false);
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
        wxTheClipboard->Close();
    }
    return true;
}

void ImageIO_cls::SetFilenameStereo(int eye)
{
    wxFileName f(mStrSnapshotName);
    wxString base = f.GetName();
    if (base.EndsWith("L") || base.EndsWith("R"))
        base.RemoveLast();
    if (eye == 1)
        base += "L";
    else if (eye == 2)
        base += "R";
    f.SetName(base);
    mStrSnapshotName = f.GetFullPath();
}

bool ImageIO_cls::WriteImage(const wxString& name, int w, int h, unsigned char* rgb, unsigned char* alpha,
                             const ImageWriteOptions& options, wxString& reason)
{
    wxImage image(w, h, rgb, alpha, true);
    if (!image.IsOk()) {
        reason = "no image";
        return false;
    }
    wxString ext = wxFileName(name).GetExt().Lower();
    wxImageHandler* handler = wxImage::FindHandler(ext, wxBITMAP_TYPE_ANY);
    if (ext == "jpg")
        handler = wxImage::FindHandler(wxBITMAP_TYPE_JPEG);
    else if (ext == "tif")
        handler = wxImage::FindHandler(wxBITMAP_TYPE_TIFF);
    if (!handler) {
        reason = "no image writer for \"." + ext + "\" files";
        return false;
    }
    image.SetOption("quality", options.mJpegQuality);
    if (handler->GetType() == wxBITMAP_TYPE_PNG) {
        // The dialog's filter list in libpng's single-filter flags: None, Sub, Up, Average, Paeth.
        static const int kPngFilters[5] = {0x08, 0x10, 0x20, 0x40, 0x80};
        if (options.mPngLevel >= 0)
            image.SetOption(wxIMAGE_OPTION_PNG_COMPRESSION_LEVEL, std::min(options.mPngLevel, 9));
        image.SetOption(wxIMAGE_OPTION_PNG_FILTER, kPngFilters[std::min(options.mPngFilter, 4u)]);
    }
    // Formats without alpha drop it; the others keep the transparent background.
    // Encode in memory, then the program's one file writer puts the bytes in place (temporary
    // file, checked writes, rename), so a failed save leaves an older picture intact.
    wxMemoryOutputStream encoded;
    bool ok;
    {
        // Handler messages would reach a log dialog; the reason goes to the log instead. (On a
        // worker thread of the running program this switches off that thread's logging only.)
        wxLogNull quiet;
        ok = image.SaveFile(encoded, handler->GetType());
    }
    if (!ok) {
        reason = "the picture cannot be encoded";
        return false;
    }
    std::vector<char> bytes(encoded.GetLength());
    encoded.CopyTo(bytes.data(), bytes.size());
    ok = UseGZ_cls::SaveMemoryToFile(name, bytes.data(), (long long)bytes.size(), false);
    if (!ok) {
        wxFileName f(name);
        wxString folder = f.GetPath();
        if (access((folder.empty() ? wxString(".") : folder).fn_str(), W_OK) != 0)
            reason = "the folder cannot be written";
        else
            reason = "the file cannot be written";
    }
    return ok;
}

// ---------------------------------------------------------------- ThreadSave_cls

void ThreadSave_cls::SetParameters(std::atomic<bool>* finished, ImageIO_cls* owner, int outW, int outH,
                                   const wxString& name, int renderType, bool overlay, bool sideBySide)
{
    mpbFinished = finished;
    mpCOwner = owner;
    if (owner)
        mOptions = owner->GetWriteOptions();
    mOutW = outW;
    mOutH = outH;
    mStrName = name;
    miRenderType = renderType == 1 ? 1 : 0;  // depth output is written as its colour here
    mbOverlay = overlay;
    mbSideBySide = sideBySide;
    // A slot's worker serves image after image: nothing of the one before is left in effect.
    mbResize = false;
    mSrcW = mSrcH = 0;
    mBufferSrc.clear();
    mBuffer.assign(size_t(outW) * outH * 3, 0);
    if (overlay)
        mBufferOverlay.assign(size_t(outW) * outH * 4, 0);
    else
        mBufferOverlay.clear();
}

void ThreadSave_cls::DeclareResizing(int srcW, int srcH)
{
    mSrcW = srcW;
    mSrcH = srcH;
    mbResize = true;
    mBufferSrc.assign(size_t(srcW) * srcH * (miRenderType == 1 ? 4 : 3), 0);
}

void ThreadSave_cls::GetAverageRGB(double x0, double y0, double x1, double y1, unsigned char* out, int step) const
{
    if (x1 >= mSrcW)
        x1 = mSrcW - 0.001;
    if (y1 >= mSrcH)
        y1 = mSrcH - 0.001;
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int y = int(std::floor(y0)); y <= y1; ++y) {
        double wy = y0 > y ? 1 - (y0 - y) : 1;
        if (y1 - y < 1)
            wy -= y + 1 - y1;
        for (int x = int(std::floor(x0)); x <= x1; ++x) {
            double wx = x0 > x ? 1 - (x0 - x) : 1;
            if (x1 - x < 1)
                wx -= x + 1 - x1;
            double wgt = wx * wy;
            const unsigned char* p = &mBufferSrc[(size_t(y) * mSrcW + x) * step];
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c] * wgt;
            weight += wgt;
        }
    }
    for (int c = 0; c < 3; ++c)
        out[c] = weight > 0 ? (unsigned char)(sum[c] / weight) : 0;
}

void ThreadSave_cls::GetAverageAlpha(double x0, double y0, double x1, double y1, unsigned char* out) const
{
    if (x1 >= mSrcW)
        x1 = mSrcW - 0.001;
    if (y1 >= mSrcH)
        y1 = mSrcH - 0.001;
    double sum = 0, weight = 0;
    for (int y = int(std::floor(y0)); y <= y1; ++y) {
        double wy = y0 > y ? 1 - (y0 - y) : 1;
        if (y1 - y < 1)
            wy -= y + 1 - y1;
        for (int x = int(std::floor(x0)); x <= x1; ++x) {
            double wx = x0 > x ? 1 - (x0 - x) : 1;
            if (x1 - x < 1)
                wx -= x + 1 - x1;
            sum += mBufferSrc[(size_t(y) * mSrcW + x) * 4 + 3] * wx * wy;
            weight += wx * wy;
        }
    }
    *out = weight > 0 ? (unsigned char)(sum / weight) : 0;
}

namespace {
// The source rectangle of output pixel (j, i): the source spans the longer output side, the
// shorter side takes its centred part.
void SourceRect(int j, int i, int outW, int outH, int srcW, int srcH, double& x0, double& y0, double& x1,
                double& y1)
{
    double L = outW < outH ? outH : outW;
    if (outW < outH) {
        x0 = (j / L + (1.0 - double(outW) / outH) / 2) * srcW;
        y0 = (i / L) * srcH;
    } else {
        x0 = (j / L) * srcW;
        y0 = (i / L + (1.0 - double(outH) / outW) / 2) * srcH;
    }
    x1 = x0 + srcW / L;
    y1 = y0 + srcH / L;
}
}  // namespace

void ThreadSave_cls::ResizeImage()
{
    int step = miRenderType == 1 ? 4 : 3;
    for (int i = 0; i < mOutH; ++i)
        for (int j = 0; j < mOutW; ++j) {
            double x0, y0, x1, y1;
            SourceRect(j, i, mOutW, mOutH, mSrcW, mSrcH, x0, y0, x1, y1);
            GetAverageRGB(x0, y0, x1, y1, &mBuffer[(size_t(i) * mOutW + j) * 3], step);
        }
}

void ThreadSave_cls::ResizeAlpha(std::vector<unsigned char>& alpha) const
{
    for (int i = 0; i < mOutH; ++i)
        for (int j = 0; j < mOutW; ++j) {
            double x0, y0, x1, y1;
            SourceRect(j, i, mOutW, mOutH, mSrcW, mSrcH, x0, y0, x1, y1);
            GetAverageAlpha(x0, y0, x1, y1, &alpha[size_t(i) * mOutW + j]);
        }
}

void ThreadSave_cls::AdjustColor(const std::vector<unsigned char>& alpha)
{
    for (size_t k = 0; k < alpha.size(); ++k) {
        float d = alpha[k] == 0 ? 1.0f / 255.0f : float(alpha[k]) / 255.0f;
        for (int c = 0; c < 3; ++c) {
            float v = float(mBuffer[k * 3 + c]) / d;
            mBuffer[k * 3 + c] = v > 255.0f ? 255 : (unsigned char)v;
        }
    }
}

void ThreadSave_cls::OverlaySingle()
{
    for (size_t k = 0, n = size_t(mOutW) * mOutH; k < n; ++k) {
        const unsigned char* o = &mBufferOverlay[k * 4];
        float f = o[3] / 255.0f;
        for (int c = 0; c < 3; ++c)
            mBuffer[k * 3 + c] = (unsigned char)(o[c] * f + mBuffer[k * 3 + c] * (1.0f - f));
    }
}

void ThreadSave_cls::OverlayAlphaSingle(std::vector<unsigned char>& alpha) const
{
    for (size_t k = 0; k < alpha.size(); ++k)
        alpha[k] = std::max(alpha[k], mBufferOverlay[k * 4 + 3]);
}

void ThreadSave_cls::OverlaySideBySide()
{
    int half = mOutW / 2;
    for (int i = 0; i < mOutH; ++i)
        for (int j = 0; j < mOutW; j += 2) {
            const unsigned char* o = &mBufferOverlay[(size_t(i) * mOutW + j) * 4];
            float f = o[3] / 255.0f;
            for (int target : {j / 2, j / 2 + half}) {
                if (target >= mOutW)
                    continue;
                unsigned char* p = &mBuffer[(size_t(i) * mOutW + target) * 3];
                for (int c = 0; c < 3; ++c)
                    p[c] = (unsigned char)(o[c] * f + p[c] * (1.0f - f));
            }
        }
}

void ThreadSave_cls::Entry()
{
    if (mBuffer.empty()) {
        std::printf("Image Save Skipped!!\n");
    } else {
        if (mbResize)
            ResizeImage();
        std::vector<unsigned char> alpha;
        if (miRenderType == 1) {
            alpha.assign(size_t(mOutW) * mOutH, 255);
            if (mbResize)
                ResizeAlpha(alpha);
            AdjustColor(alpha);
        }
        if (mbOverlay && !mBufferOverlay.empty()) {
            if (mbSideBySide) {
                OverlaySideBySide();
            } else {
                OverlaySingle();
                if (miRenderType == 1)
                    OverlayAlphaSingle(alpha);
            }
        }
        // Files hold the top row first; GL rows come bottom first. Turned over in place.
        FlipRows(mBuffer.data(), size_t(mOutW) * 3, mOutH);
        if (!alpha.empty())
            FlipRows(alpha.data(), size_t(mOutW), mOutH);
        wxString name = mStrName;
        if (wxFileName(name).GetExt().empty())
            name += ".png";
        wxString reason;
        if (!ImageIO_cls::WriteImage(name, mOutW, mOutH, mBuffer.data(), alpha.empty() ? nullptr : alpha.data(),
                                     mOptions, reason)) {
            if (mpCOwner)
                mpCOwner->NoteWriteFailure(name, reason);
            else
                PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Image save failed: " + name + ": " + reason);
        }
    }
    // The buffers keep their memory for the slot's next image, unless a frame was very large.
    for (std::vector<unsigned char>* b : {&mBuffer, &mBufferOverlay, &mBufferSrc}) {
        b->clear();
        if (b->capacity() > kKeptBufferBytes)
            b->shrink_to_fit();
    }
    if (mpbFinished)
        mpbFinished->store(true, std::memory_order_release);
}

ImageIO_cls GCImgIO;
