// Image-sequence output: the numbered file pattern, the run state (Render Anim, Render Snap),
// the output size and the saving of one frame-buffer image per frame under its number. The main
// object owns it; the first view's paint runs it (MainGLCanvasOutput.cpp).
#pragma once
#include "BASE/ExpectTime.h"
#include "BASE/FileSequence.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "VIEW/ImageIO.h"
#include <istream>
#include <wx/string.h>

class Main_cls;
class FrameMain_cls;
class FBO_cls;
class ImageIO_cls;
class wxWindow;

// The preset output sizes the image-sequence dialog offers; entry 0 is "Custom".
class ImgSizeTemplate_cls {
public:
    static constexpr int kCount = 14;
    int miIndex = 0;
    static wxString GetStrGeom(int index);
    // Writes the entry's size and returns 0; returns 1 and writes nothing for "Custom".
    static int SetGeometry(int index, int* w, int* h);
    // The entry whose width and height both match, 0 when none does.
    void SetIndexFromGeometry(int w, int h);
};

class ImgSequence_cls {
public:
    ConfItemList_cls mCConfList;
    Main_cls* mpCMain;
    int mWAStartFrame = 0;
    // The one object of the program (set by its constructor) for the views' paint.
    static ImgSequence_cls* mspCInstance;

    FileSequence_cls mCFileSequence;
    ConfItemINT_cls mCInitNum;  // "ImgSequenceInitNum=", in no settings list
    int miFrameCounter = 0;
    int miEye = 0;
    int miTilesPerSide = 2;
    int miTileIndex = 0;
    bool mbRunning = false;
    bool mbSingleFrame = false;
    bool mbTiled = false;
    int miPreviewWidth = 640, miPreviewHeight = 480;
    float mfPreviewAngle = 35;
    int miOutputWidth = 640, miOutputHeight = 480;
    float mfDepthNear = 0, mfDepthFar = 0;
    bool mbHasSaved = false;  // an image of this run was saved (the counter rule needs one)
    // The formats of the dialog's list ("exr" sixth in the OpenEXR program).
    ExtTemplate_cls mCExtTemplate;

    void SetDefaultPath(const wxString& path);
    wxString mstrDefaultPath;
    explicit ImgSequence_cls(Main_cls* main);
    ~ImgSequence_cls();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
    wxWindow* mpCDialog = nullptr;
    void InitGUI(FrameMain_cls* frame);
    // The dialog's fields from the values (after an undo, a new project).
    void UpdateItems(bool all);
    void OpenWindow(wxWindow* caller);

    void SetGeom(int width, int height, float angle, bool output);
    void InitializeOutputState();
    bool IsSizeValid(int maxTextureSize) const;
    // The near and far planes of the perspective projection the next frame is drawn with; the
    // writer gets that projection's depth coefficients (DepthCoefficients).
    void SetDepthInfo(float nearPlane, float farPlane)
    {
        mfDepthNear = nearPlane;
        mfDepthFar = farPlane;
    }
    // Saves one image of the run; false when it could not be written (nothing is saved, and
    // true is answered, for a frame earlier than the last one of the same eye).
    bool SaveImageFromFBO(ImageIO_cls* writer, FBO_cls* colour, FBO_cls* overlay, int renderType, int viewWidth,
                          int viewHeight, int offset, int eye, bool sideBySide, bool depth);
    void OutputFinish();
    // The run's stopwatch (restarted when a run starts) and its progress text:
    // "p% : elapsed : expected finish time = total"; empty while too early to tell.
    ExpectTime_cls mCExpectTime;
    wxString GetProgressText(double percent) const;
    // The dialog's gauge and expected-time text after a saved image of a run.
    void UpdateGauge(double percent);
    // Elements 14 and 10 (column-major) of a perspective projection with planes n and f:
    // -2fn/(f-n) and -(f+n)/(f-n); the OpenEXR depth writer turns window depth into distance with them.
    static void DepthCoefficients(float nearPlane, float farPlane, float& a, float& b);
    // Replaces the pattern's extension by the chosen format's.
    void SetExtension(int index);

    // The dialog's two buttons: both can always be pressed again after a refusal. Render Snap
    // writes the current frame; Render Anim the working area (pressed while running it aborts).
    // They answer false (with the reason) when the pattern cannot number the files.
    bool RenderSnap(wxString* reason = nullptr);
    bool RenderAnim(wxString* reason = nullptr);
};
