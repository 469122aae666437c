// Labels drawn over the views and over saved images: the data time ("Time=" and the number) and
// the colour legends of the particle types. Overlay_cls holds the settings (Main_cls owns it);
// DrawTimeIndex_cls and DrawClrLegend_cls paint them for the views' overlay step.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <cstdint>
#include <wx/string.h>

class ColorCurve_cls;
class OverlayGUI_cls;
class Tics_cls;
class wxBitmap;
class wxImage;
class wxWindow;

class Overlay_cls {
public:
    OverlayGUI_cls* mpCGUI = nullptr;
    ConfItemList_cls mCConfList;
    ConfItemUINT_cls mCTimeFontFamily;
    ConfItemINT_cls mCTimeFontPoint;
    ConfItemUINT_cls mCTimePos;
    ConfItemSTR_cls mCTimeTag;
    ConfItemSTR_cls mCTimeCustomFont;
    ConfItemBOOLARRAY_cls mCShowLegend;
    ConfItemUINT_cls mCLegendPos;
    ConfItemUINT_cls mCLegendIgnoreAlpha;
    ConfItemUINT_cls mCLegendIgnoreTics;

    Overlay_cls();
    ~Overlay_cls();
    Overlay_cls(const Overlay_cls&) = delete;
    Overlay_cls& operator=(const Overlay_cls&) = delete;

    void InstantiateGUI(wxWindow* parent);
    bool IsOverlayExist() const;
    // The font dialog for "Custom": on OK the face name is kept (not the size).
    void SetCustomFont();
    void SetToDefault();
    wxString Serialize() const;
    void ReadStrLine(const wxString& line);
    // The label text for a data time; -9999 means the data gives none.
    wxString GetTimeText(double t) const;
};

class OverlayBase_cls {
public:
    Overlay_cls* mpCOverlay;
    int mBoxWidth = 240, mBoxHeight = 36;
    int mBoxX = 0, mBoxY = 0;
    unsigned char* mpBuffer = nullptr;
    int mBufferWidth = 0, mBufferHeight = 0;
    // Texture builds so far (they happen only when a label's content changes).
    int mBuildCount = 0;

    explicit OverlayBase_cls(Overlay_cls* overlay) : mpCOverlay(overlay) {}
    ~OverlayBase_cls() { FreeBuffer(); }
    OverlayBase_cls(const OverlayBase_cls&) = delete;
    OverlayBase_cls& operator=(const OverlayBase_cls&) = delete;
    // RGBA rows of first, then of second below them; black pixels are transparent.
    void GenerateBufferRGBA(const wxImage* first, const wxImage* second);
    void FreeBuffer();
    // Uploads the buffer to the texture (clamped, linear) and frees it.
    void UploadBuffer(unsigned texture);
};

class DrawTimeIndex_cls : public OverlayBase_cls {
public:
    unsigned mTexture = 0;
    wxString mStrBuiltKey;

    explicit DrawTimeIndex_cls(Overlay_cls* overlay);
    ~DrawTimeIndex_cls();
    void Initialize();
    void GetTimeOnBitmap(double t, wxBitmap* bitmap);
    void MakeTimeTexture(double t);
    void DrawTimeInfo(double t, int w, int h);
};

class DrawClrLegend_cls : public OverlayBase_cls {
public:
    unsigned mTexture[4] = {0, 0, 0, 0};
    wxString mStrBuiltKey[4];

    explicit DrawClrLegend_cls(Overlay_cls* overlay);
    ~DrawClrLegend_cls();
    void Initialize();
    void GetClrCurveOnBitmap(ColorCurve_cls* curve, wxBitmap* bitmap);
    void GetTicsOnBitmap(Tics_cls* tics, wxBitmap* bitmap);
    void MakeClrCurveTexture(ColorCurve_cls* curve, int index);
    void DrawClrLegend(ColorCurve_cls** curves, int w, int h);
    // The legend box size for a w x h target.
    static void GetBoxSize(int w, int h, int& boxW, int& boxH);
};
