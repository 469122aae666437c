// Colour map of one quantity: constant colour or four keyed channels over the curve position
// 0..1, the scaling of data values into that position and the dependence kind that feeds it.
// Owned by particle-type attributes, filters, lights and scene objects; the drawn snapshot's
// colour pass reads it from several threads at once.
#pragma once
#include "APPEARANCE/LuaDepend.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <istream>
#include <vector>
#include <wx/string.h>

// One row of a creator's key table: {position, R, G, B, A}.
using ColorCurveKeyRow = double[5];

class ColorCurve_cls {
public:
    ColorCurve_cls(const wxString& name, const wxString& title, const wxString& defaultColour, int n,
                   const ColorCurveKeyRow* rows);
    ColorCurve_cls(const ColorCurve_cls&) = delete;
    ColorCurve_cls& operator=(const ColorCurve_cls&) = delete;

    static int msCurrentFrame;
    static double msCurrentDoubleIndex;
    static double msCurrentTime;

    // Dependence kinds ("DependType=").
    enum { DEPEND_VALUE1 = 0, DEPEND_RADIUS = 1, DEPEND_RGBA = 11, DEPEND_EXPRESSION = 12 };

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

    bool IsUse() const { return mCUseColorCurve.mValue; }
    int GetDependType() const { return static_cast<int>(mCDependType.mValue); }

    // Channel keys: per channel (R, G, B, A) positions ascending, values 0..1.
    void ClearKeys();
    void SetKey(int channel, double position, double value);
    size_t GetKeyCount(int channel) const { return mvKeys[channel].size(); }

    void GetScale(float& min, float& max, int frame, double nt, double time);
    void PreCalcScaleFactor(int frame, double nt);
    void GetColor4fScaled(float* out, float value) const;
    void GetColor4fNormal(float* out, float position) const;
    float GetAlphaScaled(float value) const;

    wxString Serialize() const;
    bool ReadStrLine(std::wistream& in, const wxString& line);

private:
    struct Key {
        double position;
        double value;
    };
    float Channel(int c, float t) const;
    std::vector<Key> mvKeys[4];
};
