// Colour curves: settings, keyed channels, value scaling and the colour lookups.
#include "APPEARANCE/ColorCurve.h"
#include <algorithm>
#include <cmath>

int ColorCurve_cls::msCurrentFrame = 0;
double ColorCurve_cls::msCurrentDoubleIndex = 0.0;
double ColorCurve_cls::msCurrentTime = 0.0;

ColorCurve_cls::ColorCurve_cls(const wxString& name, const wxString& title, const wxString& defaultColour, int n,
                               const ColorCurveKeyRow* rows)
    : mStrName(name), mStrTitle(title)
{
    mCConfItemList.Add(&mCUseColorCurve, name + "UseColorCurve=", "0");
    mCConfItemList.Add(&mCConstantColor, name + "ConstantColor=", defaultColour);
    mCConfItemList.Add(&mCScalingMin, name + "ScalingMin=", "0");
    mCConfItemList.Add(&mCScalingMax, name + "ScalingMax=", "1");
    mCConfItemList.Add(&mCWrapType, name + "WrapType=", "0");
    mCConfItemList.Add(&mCDependType, name + "DependType=", "0");
    mCConfItemList.Add(&mCScalingType, name + "ScalingType=", "0");
    mCConfItemList.Add(&mCScaleExpression, name + "ScaleExpression=", "return 0, 1");
    mCConfItemList.Add(&mCDependExpression, name + "DependExpression=", "return value1");
    if (n > 0 && rows) {
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                SetKey(c, rows[i][0], rows[i][c + 1]);
    } else if (n == 0) {
        const double start[4] = {0, 1, 0, 1};
        const double end[4] = {1, 0, 0, 1};
        for (int c = 0; c < 4; ++c) {
            SetKey(c, msCurrentDoubleIndex, start[c]);
            SetKey(c, 1.0, end[c]);
        }
    }
}

void ColorCurve_cls::ClearKeys()
{
    for (auto& k : mvKeys)
        k.clear();
}

void ColorCurve_cls::SetKey(int channel, double position, double value)
{
    if (channel < 0 || channel > 3)
        return;
    auto& keys = mvKeys[channel];
    auto it = std::lower_bound(keys.begin(), keys.end(), position,
                               [](const Key& k, double p) { return k.position < p; });
    if (it != keys.end() && it->position == position)
        it->value = value;
    else
        keys.insert(it, Key{position, value});
}

void ColorCurve_cls::GetScale(float& min, float& max, int frame, double nt, double time)
{
    // The scale expression needs the Lua bridge; until it is there the numeric limits serve.
    min = mCScalingMin.mValue;
    max = mCScalingMax.mValue;
}

void ColorCurve_cls::PreCalcScaleFactor(int frame, double nt)
{
    float min = 0, max = 1;
    GetScale(min, max, frame, nt, msCurrentTime);
    mfScaleMin = min;
    mfScaleRange = max - min;
    if (mfScaleRange == 0.0f) {
        mfScaleRange = 1.0f;
        mCScalingMax.mValue = min + 1.0f;
    }
}

float ColorCurve_cls::Channel(int c, float t) const
{
    const auto& keys = mvKeys[c];
    if (keys.empty())
        return 0.0f;
    if (!(t > keys.front().position))  // also NaN
        return static_cast<float>(keys.front().value);
    if (t >= keys.back().position)
        return static_cast<float>(keys.back().value);
    auto it = std::upper_bound(keys.begin(), keys.end(), static_cast<double>(t),
                               [](double p, const Key& k) { return p < k.position; });
    const Key& b = *it;
    const Key& a = *(it - 1);
    const double u = (t - a.position) / (b.position - a.position);
    return static_cast<float>(a.value + (b.value - a.value) * u);
}

void ColorCurve_cls::GetColor4fNormal(float* out, float position) const
{
    if (!IsUse()) {
        for (int c = 0; c < 4; ++c)
            out[c] = mCConstantColor.mValues[c];
        return;
    }
    float t = position;
    if (mCWrapType.mValue == 1 && std::isfinite(t))
        t -= std::floor(t);
    for (int c = 0; c < 4; ++c)
        out[c] = Channel(c, t);
}

void ColorCurve_cls::GetColor4fScaled(float* out, float value) const
{
    GetColor4fNormal(out, (value - mfScaleMin) / mfScaleRange);
}

float ColorCurve_cls::GetAlphaScaled(float value) const
{
    float rgba[4];
    GetColor4fScaled(rgba, value);
    return rgba[3];
}

wxString ColorCurve_cls::Serialize() const
{
    return mCConfItemList.SerializeAll();
}

bool ColorCurve_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    return mCConfItemList.ReadStrLineAll(line);
}
