// The views' image writer (one object, GCImgIO): image settings, the snapshot file name, and
// saving pixels of the back buffer or of a frame buffer as image files on a ring of four worker
// threads (resize, un-premultiply, overlay, encode); clipboard copies; the image extension list.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <atomic>
#include <mutex>
#include <istream>
#include <memory>
#include <vector>
#include <wx/string.h>

class FBO_cls;
class ThreadHDRISave_cls;
class wxWindow;

class ExtTemplate_cls {
public:
    int miIndex = 0;
    std::vector<wxString> mvExt;
    ExtTemplate_cls();
    void SetIndexFromExt(const wxString& name);
};

class ImageIO_cls;

// The encoder settings one image is written with, copied from the image settings when its worker
// is set up (the GUI thread may change the settings while the worker encodes).
struct ImageWriteOptions {
    int mJpegQuality = 95;
    int mPngLevel = 1;      // zlib level 0 to 9; below 0 zlib's default
    unsigned mPngFilter = 0;  // 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth (the dialog's order)
};

// One image being written: the pixels read on the GUI thread and what to do with them.
class ThreadSave_cls {
public:
    std::atomic<bool>* mpbFinished = nullptr;
    ImageIO_cls* mpCOwner = nullptr;
    std::vector<unsigned char> mBuffer;         // outW x outH x 3, rows bottom first
    std::vector<unsigned char> mBufferSrc;      // srcW x srcH x 3 or 4, when resizing
    std::vector<unsigned char> mBufferOverlay;  // outW x outH x 4, when overlaying
    bool mbResize = false;
    int miRenderType = 0;
    bool mbOverlay = false, mbSideBySide = false;
    int mOutW = 0, mOutH = 0, mSrcW = 0, mSrcH = 0;
    wxString mStrName;
    ImageWriteOptions mOptions;

    void SetParameters(std::atomic<bool>* finished, ImageIO_cls* owner, int outW, int outH, const wxString& name,
                       int renderType, bool overlay, bool sideBySide);
    void DeclareResizing(int srcW, int srcH);
    // The whole work of a worker; also callable on the calling thread (tests).
    void Entry();
    void ResizeImage();
    void ResizeAlpha(std::vector<unsigned char>& alpha) const;
    void GetAverageRGB(double x0, double y0, double x1, double y1, unsigned char* out, int step) const;
    void GetAverageAlpha(double x0, double y0, double x1, double y1, unsigned char* out) const;
    void AdjustColor(const std::vector<unsigned char>& alpha);
    void OverlaySingle();
    void OverlayAlphaSingle(std::vector<unsigned char>& alpha) const;
    void OverlaySideBySide();
};

class ImageIO_cls {
public:
    ConfItemList_cls mCConfList;
    ConfItemINT_cls mCJpegQuality;
    ConfItemINT_cls mCPngLevel;
    ConfItemUINT_cls mCPngFilter;
    ConfItemUINT_cls mCMultiThread;
    ConfItemUINT_cls mCExrDepth;
    ConfItemUINT_cls mCExrCompress;
    float mDepthA = 0, mDepthB = 0;
    int miSlot = 0;
    std::atomic<bool> mabFinished[4];
    bool mabRunning[4] = {false, false, false, false};
    wxString mStrSnapshotName;
    // The OpenEXR writers' own ring of four slots, beside the 8-bit ring: a slot is free while
    // not busy; done is set by its writer, and both are cleared by the next frame taking it.
    int exrSlotIndex = 0;
    std::atomic<bool> exrSlotDone[4];
    bool exrSlotBusy[4] = {false, false, false, false};
    ThreadHDRISave_cls* exrSlotWriter[4] = {nullptr, nullptr, nullptr, nullptr};  // not owned, never read
    // The 8-bit ring's workers, one per slot, kept from one image to the next: a frame of the
    // same size then reads into and writes from pages that are already mapped.
    std::unique_ptr<ThreadSave_cls> mpCSlotWorker[4];

    ImageIO_cls();
    ~ImageIO_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);

    bool SelectFile(const wxString& path, wxWindow* parent);
    bool SaveImageFromGL(int width, int height, const wxString& name, int x, int y);
    bool SaveImageFromGL(int width, int height) { return SaveImageFromGL(width, height, mStrSnapshotName, 0, 0); }
    bool SaveImageFromFBO(FBO_cls* fbo, FBO_cls* overlay, int outWidth, int outHeight, const wxString& name,
                          int renderType, bool sideBySide, int, int, bool depth);
    // OpenEXR frames (names ending in "exr" or "EXR", OpenEXR program only): reads the colour
    // (channels 3 or 4) or depth texture of fbo as floats and hands it to a writer of the second
    // ring. False, with the reason in the log, when the frame cannot be read.
    bool SaveEXRFromFBO(FBO_cls* fbo, FBO_cls* overlay, int outWidth, int outHeight, const wxString& name,
                        int renderType, bool sideBySide, int, int, int channels, bool depth);
    // The name goes to the OpenEXR writer: extension "exr" or "EXR" in a program that has it.
    static bool IsExrName(const wxString& name);
    bool CopyImageFromGLToClipboard(int width, int height, int x, int y);
    void SetDepthInfo(float a, float b)
    {
        mDepthA = a;
        mDepthB = b;
    }
    void SetFilenameStereo(int eye);
    // Waits until every started worker has finished (program end, tests).
    void WaitAll();

    // Files the workers could not write. A worker notes its failure (any thread): the log gets
    // the line, and the views are asked to paint, so that the next paint reports it (the box,
    // the message line) and ends a running sequence. The GUI thread takes the notes: each
    // "name: reason", once.
    void NoteWriteFailure(const wxString& name, const wxString& reason);
    bool HasWriteFailure() const { return mbWriteFailed.load(std::memory_order_acquire); }
    std::vector<wxString> TakeWriteFailures();

    // The folder of name exists (an empty folder means the working folder).
    static bool IsFolderExist(const wxString& name);
    // Writes an image (rows top first) and says why when it cannot; used by the workers.
    static bool WriteImage(const wxString& name, int w, int h, unsigned char* rgb, unsigned char* alpha,
                           const ImageWriteOptions& options, wxString& reason);
    // The encoder settings of the image settings as they are now.
    ImageWriteOptions GetWriteOptions() const;

private:
    std::mutex mFailureMutex;
    std::vector<wxString> mvFailures;
    std::atomic<bool> mbWriteFailed{false};

    void WaitForSlot();
    // The current slot's worker, free (WaitForSlot first).
    ThreadSave_cls* SlotWorker();
    void RunWorker(ThreadSave_cls* worker);
    void TakeExrSlot(int slot);
};

// The one image writer.
extern ImageIO_cls GCImgIO;
