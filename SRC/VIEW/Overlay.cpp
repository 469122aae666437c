// Overlays: the settings, the RGBA label buffers, the time label and the colour legends drawn as
// textured quads in a pixel projection. A label's texture is rebuilt only when its text, font,
// curve or size changes.
#include "VIEW/Overlay.h"
#include "APPEARANCE/ColorCurve.h"
#include "VIEW/OverlayGUI.h"
#include "VIEW/TextureBase.h"
#include "WIDGET/Tics.h"
#include <GL/gl.h>
#include <cstring>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/fontdlg.h>
#include <wx/image.h>

// Keeps the label settings and paints the time label and the legends from them. Overlay_cls
// registers its settings in one list that serves defaults, saving and reading; the two drawing
// classes read them through mpCOverlay at each draw. Content goes from a wxBitmap through
// GenerateBufferRGBA into a buffer that UploadBuffer hands to a texture and frees. A key string
// built from what affects the look decides whether that path runs again, so a new setting that
// changes a label must join its key. Drawing needs a current GL context.
Overlay_cls::Overlay_cls() { SetToDefault(); }

Overlay_cls::~Overlay_cls() { delete mpCGUI; }

// The list is emptied first because the constructor has already filled it when this is called
// again. Serialize and ReadStrLine work through this list alone, so a setting not added here is
// neither saved nor read.
void Overlay_cls::SetToDefault()
{
    mCConfList.Clear();
    mCConfList.Add(&mCTimePos, "OverLayTimePos=", "4");
    mCConfList.Add(&mCTimeFontFamily, "OverLayTimeFontFamily=", "2");
    mCConfList.Add(&mCTimeFontPoint, "OverLayTimeFontPoint=", "18");
    mCConfList.Add(&mCTimeCustomFont, "OverLayTimeCustomFont=", "");
    mCTimeCustomFont.mStr.clear();
    mCConfList.Add(&mCTimeTag, "OverLayTimeTag=", "Time=");
    mCConfList.Add(&mCShowLegend, "OverLayShowLegend=", "1 0 0 0");
    mCConfList.Add(&mCLegendPos, "OverLayLegendPos=", "3");
    mCConfList.Add(&mCLegendIgnoreAlpha, "OverLayLegendIgnoreAlphe=", "0");
    mCConfList.Add(&mCLegendIgnoreTics, "OverLayLegendIgnoreTics=", "0");
}

void Overlay_cls::InstantiateGUI(wxWindow* parent)
{
    if (!mpCGUI)
        mpCGUI = new OverlayGUI_cls(this, parent);
}

bool Overlay_cls::IsOverlayExist() const
{
    // Position 4 is the "Do not show" choice, the same value at which DrawTimeInfo returns early.
    if (mCTimePos.mValue != 4)
        return true;
    for (int i = 0; i < 4; ++i)
        if (mCShowLegend.mValues[i])
            return true;
    return false;
}

// The %g format keeps six significant digits, so 0.1234567 shows as 0.123457. Times that print
// alike also share one texture, since MakeTimeTexture builds its key from this text.
wxString Overlay_cls::GetTimeText(double t) const
{
    if (t == -9999)
        return mCTimeTag.mStr + "Not Defined";
    return mCTimeTag.mStr + wxString::Format("%g", t);
}

// Blocks until the dialog closes; on cancel the old face name stays.
void Overlay_cls::SetCustomFont()
{
    wxFontData data;
    data.SetInitialFont(wxFont(mCTimeFontPoint.mValue, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT,
                               false, mCTimeCustomFont.mStr));
    wxWindow* parent = mpCGUI ? mpCGUI->GetPanelWindow() : nullptr;
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() == wxID_OK)
        mCTimeCustomFont.mStr = dialog.GetFontData().GetChosenFont().GetFaceName();
}

wxString Overlay_cls::Serialize() const { return mCConfList.SerializeAll(); }

void Overlay_cls::ReadStrLine(const wxString& line) { mCConfList.ReadStrLineAll(line); }

// ---- the RGBA buffer

void OverlayBase_cls::GenerateBufferRGBA(const wxImage* first, const wxImage* second)
{
    // Releases a buffer that was generated but not uploaded, which would otherwise leak.
    FreeBuffer();
    // The first image sets the width: a wider second image is cut at the right, and a narrower one
    // is filled up with black, which comes out transparent.
    mBufferWidth = first->GetWidth();
    int h1 = first->GetHeight();
    int h2 = second ? second->GetHeight() : 0;
    mBufferHeight = h1 + h2;
    mpBuffer = new unsigned char[size_t(mBufferWidth) * mBufferHeight * 4];
    const wxImage* images[2] = {first, second};
    int row = 0;
    for (const wxImage* image : images) {
        if (!image)
            continue;
        const unsigned char* src = image->GetData();
        int iw = image->GetWidth();
        for (int y = 0; y < image->GetHeight(); ++y, ++row)
            for (int x = 0; x < mBufferWidth; ++x) {
                unsigned char* d = &mpBuffer[(size_t(row) * mBufferWidth + x) * 4];
                if (x < iw) {
                    const unsigned char* s = &src[(size_t(y) * iw + x) * 3];
                    d[0] = s[0], d[1] = s[1], d[2] = s[2];
                } else {
                    d[0] = d[1] = d[2] = 0;
                }
                // Transparency is all or nothing: (0, 0, 0) gets alpha 0 and even (1, 0, 0) gets
                // 255. Drawing code therefore uses pure black as its background.
                d[3] = (d[0] || d[1] || d[2]) ? 255 : 0;
            }
    }
}

void OverlayBase_cls::FreeBuffer()
{
    delete[] mpBuffer;
    // The null pointer makes a repeated call harmless, as when the destructor runs after
    // UploadBuffer has already freed the buffer.
    mpBuffer = nullptr;
}

// Call GenerateBufferRGBA before each upload, as the buffer is gone afterwards. The texture stays
// bound on return, and the draw methods undo that with glPopAttrib.
void OverlayBase_cls::UploadBuffer(unsigned texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    // Clamping keeps linear filtering from mixing in pixels of the opposite edge at the label's
    // border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mBufferWidth, mBufferHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, mpBuffer);
    FreeBuffer();
    ++mBuildCount;
}

// ---- time label

DrawTimeIndex_cls::DrawTimeIndex_cls(Overlay_cls* overlay) : OverlayBase_cls(overlay)
{
    mBoxX = 20;
    mBoxY = 20;
}

DrawTimeIndex_cls::~DrawTimeIndex_cls()
{
    // The texture name goes with the GL context that made it.
}

// Name 0 means not created yet. Creation waits for the first draw because it needs a current GL
// context.
void DrawTimeIndex_cls::Initialize()
{
    if (!mTexture)
        glGenTextures(1, &mTexture);
}

void DrawTimeIndex_cls::GetTimeOnBitmap(double t, wxBitmap* bitmap)
{
    const Overlay_cls* o = mpCOverlay;
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    static const wxFontFamily families[7] = {wxFONTFAMILY_DEFAULT, wxFONTFAMILY_DECORATIVE, wxFONTFAMILY_ROMAN,
                                             wxFONTFAMILY_SCRIPT,  wxFONTFAMILY_SWISS,      wxFONTFAMILY_MODERN,
                                             wxFONTFAMILY_TELETYPE};
    unsigned family = o->mCTimeFontFamily.mValue;
    int point = o->mCTimeFontPoint.mValue > 0 ? o->mCTimeFontPoint.mValue : 18;
    // Families 0 to 6 index the table; 7, the panel's "Custom", and anything above use the stored
    // face name. The table order must match the font list in OverlayGUI_cls::SetPanel.
    wxFont font = family < 7 ? wxFont(point, families[family], wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT, false)
                             : wxFont(point, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_LIGHT, false,
                                      o->mCTimeCustomFont.mStr);
    dc.SetFont(font);
    dc.SetTextForeground(*wxWHITE);
    dc.DrawText(o->GetTimeText(t), 0, 0);
    // The bitmap must be released from the DC before the caller converts it to an image.
    dc.SelectObject(wxNullBitmap);
}

void DrawTimeIndex_cls::MakeTimeTexture(double t)
{
    const Overlay_cls* o = mpCOverlay;
    // With time 0.5, tag "Time=", family 2 and size 18 the key begins "Time=0.5|2|18|" and ends
    // with the custom face name.
    wxString key = o->GetTimeText(t) + wxString::Format("|%u|%d|", o->mCTimeFontFamily.mValue,
                                                       o->mCTimeFontPoint.mValue) + o->mCTimeCustomFont.mStr;
    if (key == mStrBuiltKey)
        return;
    // The size is fixed and matches the 260 x 40 quad in DrawTimeInfo, so text is drawn unscaled;
    // longer text is cut off.
    wxBitmap bitmap(260, 40);
    GetTimeOnBitmap(t, &bitmap);
    wxImage image = bitmap.ConvertToImage();
    GenerateBufferRGBA(&image, nullptr);
    UploadBuffer(mTexture);
    mStrBuiltKey = key;
}

void DrawTimeIndex_cls::DrawTimeInfo(double t, int w, int h)
{
    unsigned pos = mpCOverlay->mCTimePos.mValue;
    if (pos >= 4)
        return;
    // The texture name must exist before MakeTimeTexture uploads into it.
    Initialize();
    MakeTimeTexture(t);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glEnable(GL_BLEND);
    // Adds the text's light to the scene instead of covering it, so the dark edge pixels of
    // smoothed letters leave no dark rim.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    TextureBase_cls::Push2DMatrix(w, h);
    // Indexed by position: top left, top right, bottom left, bottom right. In an 800 x 600 view
    // the top right label has x 540 and y 564, and its quad spans y 550 to 590. The early return
    // above keeps the index below 4.
    const int xs[4] = {20, w - 240 - 20, 20, w - 240 - 20};
    const int ys[4] = {h - 36, h - 36, 20, 20};
    mBoxX = xs[pos];
    mBoxY = ys[pos];
    int x = mBoxX, y = mBoxY;
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    // The buffer's first row is the top of the text, so t 0 belongs to the upper edge.
    glTexCoord2d(1, 0);
    glVertex2i(x + 260, y + 26);
    glTexCoord2d(0, 0);
    glVertex2i(x, y + 26);
    glTexCoord2d(0, 1);
    glVertex2i(x, y - 14);
    glTexCoord2d(1, 1);
    glVertex2i(x + 260, y - 14);
    glEnd();
    TextureBase_cls::Pop2DMatrix();
    glPopAttrib();
}

// ---- colour legends

DrawClrLegend_cls::DrawClrLegend_cls(Overlay_cls* overlay) : OverlayBase_cls(overlay)
{
    mBoxX = 20;
    mBoxY = 80;
}

DrawClrLegend_cls::~DrawClrLegend_cls() = default;

void DrawClrLegend_cls::Initialize()
{
    // The four names are created together, so testing the first is enough.
    if (!mTexture[0])
        glGenTextures(4, mTexture);
}

// A width of 800 gives a quarter of 200, below 240, so the box is 240 x 36. For 1600 x 900 it is
// 400 wide, and the height of 60 is cut to 5 percent of the view, 45. For 1200 x 600 that limit
// gives 30, which is raised to 36.
void DrawClrLegend_cls::GetBoxSize(int w, int h, int& boxW, int& boxH)
{
    int quarter = int(0.25 * w);
    if (quarter < 240) {
        boxW = 240;
        boxH = 36;
        return;
    }
    boxW = quarter;
    boxH = int(0.15 * boxW);
    if (h > 480 && boxH > 0.05 * h)
        boxH = int(0.05 * h);
    if (boxH <= 35)
        boxH = 36;
}

void DrawClrLegend_cls::GetClrCurveOnBitmap(ColorCurve_cls* curve, wxBitmap* bitmap)
{
    wxMemoryDC dc(*bitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    curve->DrawColorOnMemoryDC(dc, false, bitmap->GetHeight(), mpCOverlay->mCLegendIgnoreAlpha.mValue != 0);
    dc.SelectObject(wxNullBitmap);
}

void DrawClrLegend_cls::GetTicsOnBitmap(Tics_cls* tics, wxBitmap* bitmap)
{
    wxMemoryDC dc(*bitmap);
    if (mpCOverlay->mCLegendIgnoreTics.mValue == 1) {
        // Hidden tics still fill their bitmap, with black that turns transparent, so the colour
        // strip keeps its place in the box.
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    } else {
        tics->DrawTics(dc);
    }
    dc.SelectObject(wxNullBitmap);
}

void DrawClrLegend_cls::MakeClrCurveTexture(ColorCurve_cls* curve, int index)
{
    float vmin = 0, vmax = 1;
    curve->GetScale(vmin, vmax, -1, -1, -1);
    const Overlay_cls* o = mpCOverlay;
    // The box size is part of the key, so a resize that changes the box rebuilds the texture.
    wxString key = curve->Serialize() + wxString::Format("|%g|%g|%d|%d|%u|%u", vmin, vmax, mBoxWidth, mBoxHeight,
                                                         o->mCLegendIgnoreAlpha.mValue, o->mCLegendIgnoreTics.mValue);
    if (key == mStrBuiltKey[index])
        return;
    // A box height of 36 gives 19 rows of strip and 13 of tics; the quad stretches these 32 rows
    // over the full 36. The minimum of 1 avoids an empty bitmap.
    int stripH = std::max(1, int(0.55 * mBoxHeight));
    int ticsH = std::max(1, int(0.38 * mBoxHeight));
    wxBitmap strip(mBoxWidth, stripH);
    // The curve belongs to the caller, so its view range is only borrowed and then put back. The
    // range 0 to 1.1 must equal the one given to the tics below, or the numbers would not line up
    // with the colours.
    double oldMin = curve->mViewXMin, oldMax = curve->mViewXMax;
    curve->mViewXMin = 0;
    curve->mViewXMax = 1.1;
    GetClrCurveOnBitmap(curve, &strip);
    curve->mViewXMin = oldMin;
    curve->mViewXMax = oldMax;
    Tics_cls tics(false);
    tics.SetXViewRange(0, 1.1f);
    tics.SetParameter(wxSize(mBoxWidth, ticsH), vmin, vmax, 1);
    tics.SetColorParameter(*wxBLACK, *wxWHITE, wxColour(192, 192, 192));
    wxBitmap ticsBitmap(mBoxWidth, ticsH);
    GetTicsOnBitmap(&tics, &ticsBitmap);
    wxImage ticsImage = ticsBitmap.ConvertToImage();
    wxImage stripImage = strip.ConvertToImage();
    // The tics go first and so end up above the strip.
    GenerateBufferRGBA(&ticsImage, &stripImage);
    UploadBuffer(mTexture[index]);
    // Stored only after the upload, so the key describes what the texture holds.
    mStrBuiltKey[index] = key;
}

void DrawClrLegend_cls::DrawClrLegend(ColorCurve_cls** curves, int w, int h)
{
    const Overlay_cls* o = mpCOverlay;
    // The box size must be set first, since the textures, their keys and the positions below
    // depend on it.
    GetBoxSize(w, h, mBoxWidth, mBoxHeight);
    Initialize();
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    TextureBase_cls::Push2DMatrix(w, h);
    int d = 0;
    unsigned pos = o->mCLegendPos.mValue;
    for (int i = 0; i < 4; ++i) {
        if (!o->mCShowLegend.mValues[i])
            continue;
        // A checked legend takes its slot even when it has no curve, so the others do not move
        // when a curve is absent.
        int shown = d++;
        // Also guards the position tables below, which have four entries.
        if (pos >= 4 || !curves || !curves[i])
            continue;
        MakeClrCurveTexture(curves[i], i);
        const int xs[4] = {20, w - mBoxWidth - 20, 20, w - mBoxWidth - 20};
        // Top legends stack downwards and bottom ones upwards: with height 600 and a box of 36, y
        // is 564 then 528 at the top, and 20 then 56 at the bottom.
        const int ys[4] = {h - 36 - shown * mBoxHeight, h - 36 - shown * mBoxHeight, shown * mBoxHeight + 20,
                           shown * mBoxHeight + 20};
        mBoxX = xs[pos];
        mBoxY = ys[pos];
        int x = mBoxX, y = mBoxY;
        glDisable(GL_DEPTH_TEST);
        // Needed even after MakeClrCurveTexture, which binds nothing when the key is unchanged.
        glBindTexture(GL_TEXTURE_2D, mTexture[i]);
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2i(x, y + mBoxHeight);
        glTexCoord2d(0, 1);
        glVertex2i(x, y);
        glTexCoord2d(1, 1);
        glVertex2i(x + mBoxWidth, y);
        glTexCoord2d(1, 0);
        glVertex2i(x + mBoxWidth, y + mBoxHeight);
        glEnd();
    }
    TextureBase_cls::Pop2DMatrix();
    glPopAttrib();
}
