// Owner-drawn controls: BitmapPanel_cls, a picture button cycling through states (bitmaps or art
// ids), and IconSelector_cls, a strip of 16x16 icons with a "chosen/count" counter.
#pragma once
#include "WIDGET/TextCtrlEX.h"
#include "WIDGET/WidgetCommon.h"
#include <vector>
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/imaglist.h>
#include <wx/panel.h>

// Keeps the pictures and state behind two panels that draw themselves through wx event tables. The
// picture panel holds bitmaps and art ids in separate vectors, and its status number goes with
// whichever of them supplies the states. Its small setters for pictures, border and mouse target
// just store a value, so a caller that changes the look after the panel is shown has to cause the
// repaint; replacing a bitmap asks for one itself. The icon strip keeps its selection, its count
// and its image list as separate members.
class BitmapPanel_cls : public wxPanel, public WidgetEX_cls, public WidgetCommon_cls {
public:
    BitmapPanel_cls(wxWindow* parent, int id, wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize);
    ~BitmapPanel_cls() override;
    wxWindow* GetPWindow() override { return this; }
    void AddBitmapC(wxBitmap b) { mvCBitmap.push_back(b); }
    // Replaces picture i (an empty one draws the frame with the label in frame mode).
    void SetBitmapC(unsigned i, wxBitmap b)
    {
        // An index past the end is ignored, so this can replace a picture but not add one. The
        // repaint is requested in both cases.
        if (i < mvCBitmap.size())
            mvCBitmap[i] = b;
        Refresh(true);
    }
    // Throws std::out_of_range when i has no bitmap, unlike SetBitmapC. The reference points into
    // the vector, so a later AddBitmapC can invalidate it.
    const wxBitmap& GetBitmapC(unsigned i) const { return mvCBitmap.at(i); }
    void AddBitmapStr(wxString artId) { mvstrArtID.push_back(artId); }
    void SetStatus(unsigned int s);
    bool Enable(bool enable = true) override;
    unsigned int GetStatus() const { return muStatus; }
    void SetBoarder(int x, int y) { miBoarderX = x, miBoarderY = y; }
    void SetMouseEventTarget(wxWindow* w) { mpCMouseEventTarget = w; }
    void SetBitmapCDisable(wxBitmap b) { mCBitmapDisable = b; }
    void SetBitmapStrDisable(wxString artId) { mstrArtIDDisable = artId; }
    void SetAspect(int orientation, float ratio);
    bool IsPressed() const { return mbPressed; }

    bool mbButtonMode = false;
    bool mbCaptureMode = false;
    bool mbFrameMode = false;
    wxString mstrLabel;
    wxString mstrArtIDPressed;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event) { ProcessKeyEvent(event); }
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    // A single bitmap is enough to leave the art ids out of the count: 2 bitmaps and 5 ids give 2,
    // no bitmap and 5 ids give 5.
    size_t StateCount() const { return mvCBitmap.empty() ? mvstrArtID.size() : mvCBitmap.size(); }
    void DrawFrame(wxDC& dc, int w, int h, bool withLabel);

    int miBoarderX = 0, miBoarderY = 0;
    bool mbPressed = false;
    unsigned int muStatus = 0;
    wxWindow* mpCMouseEventTarget = nullptr;
    std::vector<wxBitmap> mvCBitmap;
    std::vector<wxString> mvstrArtID;
    wxBitmap mCBitmapDisable;
    wxString mstrArtIDDisable;

    DECLARE_EVENT_TABLE()
};

class IconSelector_cls : public wxPanel, public WidgetEX_cls, public TabCtrl_cls {
public:
    IconSelector_cls(wxWindow* parent, int id, int value, int count, std::vector<wxIcon>* icons,
                     wxPoint pos = wxDefaultPosition, wxSize size = wxDefaultSize);
    wxWindow* GetPWindow() override { return this; }
    void RemakeImageList(std::vector<wxIcon>* icons);
    int GetValueInt() const { return miSelected; }
    void SetValueInt(int v);
    int GetSelected(wxMouseEvent& event) const;
    int GetIconCount() const { return miCount; }
    // The selection and the image list stay as they are; the repaint does not erase the background
    // first.
    void SetIconCount(int n) { miCount = n, Refresh(false); }
    // The counter text, e.g. "3/10".
    wxString GetCounterText() const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);

    wxImageList mCImageList{16, 16, true};
    int miSelected = 0;
    int miCount = 0;
    int miTextHeight = 18;
    int miClientWidth = 0, miClientHeight = -1;

    DECLARE_EVENT_TABLE()
};
