// Colour map of one quantity: constant colour or four keyed channels (a parameter group) over
// the curve position 0..1, the scaling of data values into that position (numeric limits or a
// Lua expression), the dependence kind that feeds it, its colour table and POV-Ray texts.
// Owned by particle-type attributes, filters, lights and scene objects; the drawn snapshot's
// colour pass reads it from several threads at once.
#pragma once
#include "APPEARANCE/LuaDepend.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "LUA/LuaBase.h"
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>
#include <wx/string.h>

class ParamGroup_cls;
class wxColour;
class wxDC;
class wxMemoryDC;
class wxPaintDC;
class wxRect;
class wxWindow;

// One row of a creator's key table: {position, R, G, B, A}.
using ColorCurveKeyRow = double[5];

class ColorCurve_cls {
public:
    ColorCurve_cls(const wxString& name, const wxString& title, const wxString& defaultColour, int n,
                   const ColorCurveKeyRow* rows);
    ~ColorCurve_cls();
    ColorCurve_cls(const ColorCurve_cls&) = delete;
    ColorCurve_cls& operator=(const ColorCurve_cls&) = delete;

    static int msCurrentFrame;
    static double msCurrentDoubleIndex;
    static double msCurrentTime;
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, emptied when ~Main_cls begins.
    // The graph editor forgets a curve that goes away.
    static void (*msfnUnlinkColorCurve)(ColorCurve_cls* curve);
    // Update mask of the channel keys: attributes, GL redraw, colour panel, filter refresh,
    // snapshot refresh.
    static constexpr long long kKeyUpdateBits = 0x1823;

    // Dependence kinds ("DependType=").
    enum { DEPEND_VALUE1 = 0, DEPEND_RADIUS = 1, DEPEND_RGBA = 11, DEPEND_EXPRESSION = 12 };
    // Entries of the per-frame lookup table over the keyed range.
    static constexpr int kTableCells = 1024;

    // View range of the strip (the colour-curve button narrows it while it paints).
    double mViewXMin = 0.0, mViewXMax = 1.0;
    double GetMappedXInv(double fraction) const { return fraction * (mViewXMax - mViewXMin) + mViewXMin; }

    LuaBase_cls mCLua;  // scale expression; open only during one evaluation
    wxString mStrName;
    wxString mStrTitle;
    LuaColorDepend_cls mCLuaColorDepend;
    ConfItemList_cls mCConfItemList;
    ConfItemBOOL_cls mCUseColorCurve;
    ConfItemFLOATARRAY_cls mCConstantColor;
    ConfItemFLOAT_cls mCScalingMin;
    ConfItemFLOAT_cls mCScalingMax;
    ConfItemUINT_cls mCWrapType;
    ConfItemUINT_cls mCDependType;
    ConfItemUINT_cls mCScalingType;
    ConfItemSTR_cls mCScaleExpression;
    ConfItemSTR_cls mCDependExpression;
    float mfScaleMin = 0.0f;
    float mfScaleRange = 1.0f;
    std::unique_ptr<ParamGroup_cls> mpCParamGroup;

    bool IsUse() const { return mCUseColorCurve.mValue; }
    int GetDependType() const { return static_cast<int>(mCDependType.mValue); }
    bool IsWrap() const { return mCWrapType.mValue == 1; }
    ParamGroup_cls* GetPCParamGroup() const { return mpCParamGroup.get(); }

    // Direct key edits without undo (construction, tests, templates): a key at the position
    // (within the parameter resolution) is overwritten.
    void SetKeyDirect(int channel, double position, double value);
    // Replaces every channel's keys by the rows (n >= 1), linear keys.
    void SetKeysDirect(int n, const ColorCurveKeyRow* rows);
    int GetKeyCount(int channel) const;

    void CopyColorFromP(const ColorCurve_cls* source, bool keysOnly);
    void Flip();
    void SwapRGB();

    void OpenLua();
    void GetScale(float& min, float& max, int frame, double nt, double time);
    void PreCalcScaleFactor(int frame, double nt);
    bool IsTimeDepend() const;

    // Lookups. The scaled forms use the scale and the table of the last PreCalcScaleFactor and
    // never allocate or search the keys; GetColor4fNormal evaluates the keys directly.
    void GetColor4fScaled(float* out, float value) const;
    void GetColor4fNormal(float* out, float position) const;
    float GetAlphaScaled(float value) const;
    // Table lookup at a curve position (valid after PreCalcScaleFactor).
    void GetColor4fTable(float* out, float position) const;

    // Bytes of the on-screen colour (GetWXColor without the toolkit type): RGB over the
    // background, clamped to 0..255.
    void GetRGBBytes(uint8_t* out3, const uint8_t* background3, float position, bool opaque) const;
    // A new array of count x 4 bytes the caller frees with delete[]; mode 0 ramp, 1 mirrored.
    uint8_t* GetPNewClrMap(int count, int mode) const;

    wxString GetStrPov() const;
    void GetStrPovScaling(wxString& out, const wxString& prefix, int column) const;
    void GetStrPovColorMap(wxString& out, const wxString& indent, bool filterAlpha, float alphaFactor,
                           bool colourModifier) const;

    wxString Serialize() const;
    bool ReadStrLine(std::wistream& in, const wxString& line);

    // Window side (ColorCurveDraw.cpp): the on-screen colour and the colour strip.
    wxColour GetWXColor(const wxColour* background, float position, bool opaque) const;
    void DrawOnDC(wxDC& dc, bool withIcon, const wxRect& rect, int xStart, bool opaque);
    void DrawColorOnPaintDC(wxPaintDC& dc, wxWindow* window, bool withIcon);
    void DrawColorOnMemoryDC(wxMemoryDC& dc, bool withIcon, int height, bool opaque);

    // The editor's change of the numeric limits, one undo entry; equal limits make the
    // maximum minimum + 1 inside the same entry.
    void SetScalingLimitsCommand(float min, float max);

private:
    // The table: the key positions of all four channels merged; between two neighbours every
    // channel is one polynomial in s = (t - p0) * invH, y0 + s * (c1 + s * (c2 + s * c3)), with
    // the p0 and invH of the channel's own segment, so values equal the keys' own evaluation
    // (linear keys: c2 = c3 = 0; step keys and the parts beyond a channel's end keys: constant).
    struct Segment {
        double p0[4], invH[4], y0[4], c1[4], c2[4], c3[4];
    };
    std::vector<double> mvTablePosition;  // merged positions, ascending
    std::vector<Segment> mvTableSegment;  // one per gap between merged positions
    std::vector<int32_t> mvTableCell;     // last position at or before each cell start
    float mfTableFirst[4] = {0, 0, 0, 0}, mfTableLast[4] = {0, 0, 0, 0};
    double mTableLo = 0.0, mTableScale = 0.0;
    bool mbTableValid = false;
    void BuildTable();
    void SetScaleRange(float min, float max);
};

// Texts of POV-Ray colours: "rgb <r,g,b>" / "rgbt <r,g,b,t>" with three decimals.
wxString PovColorText(const float* rgba, bool filterAlpha, float filterAlphaFactor);
// A number with three decimals in the C locale.
wxString PovNumber3(double v);
