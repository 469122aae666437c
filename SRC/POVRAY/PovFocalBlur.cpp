// Focal blur: sample table, quality lines, camera and template text, GL pass poses.
#include "POVRAY/PovFocalBlur.h"
#include "POVRAY/PovSerialize.h"

namespace {
// Mirrors the digits of n in the given base behind the point: the lowest digit gets firstWeight,
// the next firstWeight / base and so on. The caller passes 1 / base as firstWeight. For n = 7 in
// base 5 the digits are 2, then 1, so the result is 2 * 0.2 + 1 * 0.04 = 0.44.
float RadicalInverse(int n, int base, float firstWeight)
{
    float r = 0.f, w = firstWeight;
    while (n > 0) {
        r += static_cast<float>(n % base) * w;
        n /= base;
        w /= static_cast<float>(base);
    }
    return r;
}
wxString F6(double x) { return PovSerialize_cls::PovOutd(x, 6); }
}  // namespace

PovFocalBlur_cls::PovFocalBlur_cls()
{
    SetToDefault();
    int stored = 0;
    // Draws points of the unit square centred on zero and keeps those inside the disk, so n runs
    // on past SAMPLES until the table is full. n = 1 gives (-0.3, -0.357) and is kept; n = 5 gives
    // (-0.46, 0.214), whose squared length 0.257 exceeds 0.25, and is skipped.
    for (int n = 1; stored < SAMPLES; ++n) {
        const float x = RadicalInverse(n, 5, 0.2f) - 0.5f;
        const float y = RadicalInverse(n, 7, 0.14285715f) - 0.5f;
        if (y * y + x * x <= 0.25f) {
            mAfSampleX[stored] = x;
            mAfSampleY[stored] = y;
            ++stored;
        }
    }
}

void PovFocalBlur_cls::SetToDefault()
{
    // Emptied first, so that a repeated call does not enter the same items twice.
    list.Clear();
    list.Add(&mCUse, "PovFocalBlur=", "0");
    list.Add(&mCScale, "PovFocalBlurScale=", "0");
    list.Add(&mCFactor, "PovFocalBlurFactor=", "0.1");
    list.Add(&mCQuality, "PovFocalBlurQuality=", "1");
    list.Add(&mCLocationType, "PovFocusLocationType=", "0");
    list.Add(&mCDistance, "PovFocusDistance=", "1");
    list.Add(&mCLocation, "PovFocusLocation=", "0 0 0");
}

void PovFocalBlur_cls::GetStrPovFocalBlurParameters(wxString& text) const
{
    const long long q = mCQuality.mValue;
    // Quality 1 gives 8 samples and variance 1/128, quality 2 gives 32 and 1/640. Quality 0 would
    // give no samples at all, so it falls back to 3 with variance 1/64. The confidence is one
    // minus the variance.
    long long samples = 8 * q * q;
    if (samples == 0) samples = 3;
    const long long v = q == 0 ? 64 : 128 + 256 * q * (q - 1);
    const float confidence = 1.0f - 1.0f / static_cast<float>(v);
    text += wxString::Format("\tblur_samples %lld\n", samples);
    text += "\tconfidence " + F6(confidence) + "\n";
    text += wxString::Format("\tvariance 1/%lld\n", v);
}

void PovFocalBlur_cls::GetFocalPoint(double* f, const PositionAndDirection_cls& pose, const Position_cls& anchor,
                                     double stereoFocus) const
{
    const double* p = pose.mCPosition.mPos;
    const double* v = pose.mCDirection.mView;
    // Type 0 and unknown types keep this origin, and so do the components that a numeric location
    // of fewer than three values leaves unset.
    f[0] = f[1] = f[2] = 0.0;
    switch (mCLocationType.mValue) {
    case 1:
        for (int i = 0; i < 3; ++i) f[i] = anchor.mPos[i];
        break;
    case 2:
        for (int i = 0; i < 3; ++i) f[i] = p[i] + stereoFocus * v[i];
        break;
    case 3:
        for (int i = 0; i < 3; ++i) f[i] = p[i] + static_cast<double>(mCDistance.mValue) * v[i];
        break;
    case 4:
        for (int i = 0; i < 3 && i < mCLocation.mDim; ++i) f[i] = mCLocation.mValues[i];
        break;
    default:
        break;
    }
}

wxString PovFocalBlur_cls::GetPovStrFocalBlur(PositionAndDirection_cls pose, Position_cls anchor,
                                              double stereoFocus) const
{
    if (mCUse.mValue == 0) return wxString();
    wxString s = "\taperture " + F6(mCScale.mValue * mCFactor.mValue) + "\n";
    GetStrPovFocalBlurParameters(s);
    double f[3];
    GetFocalPoint(f, pose, anchor, stereoFocus);
    s += PovSerialize_cls::PovOut3d("\tfocal_point ", f, 4) + "\n";
    return s;
}

// Writes scene identifiers instead of numbers for the anchor and the camera, so these and tgt3
// must be declared in the scene before this text is parsed.
void PovFocalBlur_cls::GetStrPovFocalBlurExpression(wxString& text) const
{
    if (mCUse.mValue == 0) return;
    text += "\taperture " + F6(mCScale.mValue * mCFactor.mValue) + "\n";
    GetStrPovFocalBlurParameters(text);
    switch (mCLocationType.mValue) {
    case 0:
        text += "\tfocal_point <0, 0, 0>\n";
        break;
    case 1:
        text += "\tfocal_point <Anchor_Translate_x,Anchor_Translate_y,Anchor_Translate_z>\n";
        break;
    case 3:
        text += "\tfocal_point <Camera_Translate_x,Camera_Translate_y,Camera_Translate_z> + tgt3 * " +
                F6(mCDistance.mValue) + "\n";
        break;
    default:
        break;
    }
}

PositionAndDirection_cls PovFocalBlur_cls::GetModifiedPos(PositionAndDirection_cls pose, Position_cls anchor,
                                                          int index, double stereoFocus) const
{
    if (mCUse.mValue == 0) return pose;
    double f[3];
    GetFocalPoint(f, pose, anchor, stereoFocus);
    // The focal point becomes the anchor of this copy of the pose before the turn; the caller's
    // pose stays as it was.
    pose.SetAncPos(f);
    // Pass numbers beyond the table wrap around it.
    const int i = ((index % SAMPLES) + SAMPLES) % SAMPLES;
    // Table values reach at most 0.5, so each turn argument is at most 0.01 times the scale.
    // mCFactor plays no part here; it only scales the POV-Ray aperture.
    const double k = static_cast<double>(mCScale.mValue) * 0.02;
    pose.TrackBall(static_cast<float>(k * mAfSampleX[i]), static_cast<float>(k * mAfSampleY[i]), 0.0, 0.0);
    return pose;
}
