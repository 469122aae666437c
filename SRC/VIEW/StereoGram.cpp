// The stereo controller: defaults and the settings block, renders and eyes per frame, the eye
// cameras and the focus distance.
#include "VIEW/StereoGram.h"
#include "VIEW/FBO.h"
#include "VIEW/PositionAndDirection.h"
#include "BASE/InputStream.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/KeyFrame.h"
#include "PARAM/Parameters.h"
#include <cmath>

namespace {
const wxString kEyeIds[1] = {"DistanceOfEye"};
// Written by Serialize and matched whole by ReadStrLine, so both must share it.
const wxString kSectionLine = "--StereoGram";
}  // namespace

StereoGram_cls* StereoGram_cls::mspCInstance = nullptr;

// The group must exist before SetToDefault, which writes into its component. The first object
// becomes the shared instance; later ones leave it alone.
StereoGram_cls::StereoGram_cls()
{
    mCConfList.SetTag("StereoGram");
    // Time line, camera configuration and redraw follow a changed eye distance.
    mpCParamGroup = new ParamGroup_cls("Stereogram", 1, kEyeIds, 0x16, true);
    SetToDefault();
    if (!mspCInstance)
        mspCInstance = this;
}

StereoGram_cls::~StereoGram_cls()
{
    if (mspCInstance == this)
        mspCInstance = nullptr;
    delete mpCParamGroup;
}

void StereoGram_cls::SetToDefault()
{
    // Emptied first, because this method can run again and would otherwise list the same members
    // twice.
    mCConfList.Clear();
    // The key texts are what saved projects contain, so their spelling has to stay as it is.
    mCConfList.Add(&mCStereogramType, "StereogramType=", "0");
    mCConfList.Add(&mCStereogramEye, "StereogramEye=", "0");
    mCConfList.Add(&mCToeInAngle, "StereoGramToeInAngle=", "0.5");
    mCConfList.Add(&mCDualOutput, "SterogramDualOutput=", "1");
    mCConfList.Add(&mCFlip, "StereoGramFlip=", "0");
    // One key: the eye distance 0.1 for the whole scene.
    Parameters_cls& eye = mpCParamGroup->mvCParam[0];
    eye.mvKey.assign(1, KeyFrame_cls());
    eye.mvKey[0].mDoubleIndex = 0;
    eye.mvKey[0].mValue = 0.1;
    eye.mCurrentValue = 0.1;
}

// The group's block must come last: ReadStrLine takes settings until it meets that block.
wxString StereoGram_cls::Serialize() const
{
    return kSectionLine + "\n" + mCConfList.SerializeAll() + mpCParamGroup->Serialize();
}

// Accepts the section line followed by settings and group, or a bare settings block. Both ways end
// in the range checks below.
void StereoGram_cls::ReadStrLine(std::wistream& stream, const wxString& lineIn)
{
    wxString line = lineIn;
    line.Trim(true);
    if (line == kSectionLine) {
        // The five settings, then the group's block, which ends the section.
        wxString l;
        bool more = false;
        while ((more = ReadStreamLine(stream, l))) {
            l.Trim(true);
            // This line opens the group's block and is passed on to the group's reader, since it
            // is already taken from the stream.
            if (l.Contains("ParamGroup="))
                break;
            mCConfList.ReadStrLineAll(l);
        }
        // The stream ended without a group block; the leftover line must not pass for its opening.
        if (!more)
            l.clear();
        mpCParamGroup->ReadStrLine(stream, l);
    } else if (!mCConfList.ReadStrLineAllWithTag(stream, lineIn)) {
        // Projects written before the eye distance was keyed hold the settings block alone.
        return;
    }
    // Unknown values are refused rather than drawn as some other mode.
    if (mCStereogramType.mValue > 2)
        mCStereogramType.mValue = 0;
    if (mCStereogramEye.mValue > 7)
        mCStereogramEye.mValue = 0;
}

int StereoGram_cls::GetStereoNum() const
{
    return IsOn() && mCStereogramEye.mValue >= 3 && mCStereogramEye.mValue <= 7 ? 2 : 1;
}

int StereoGram_cls::GetStereoEye(int render) const
{
    if (!IsOn() || mCStereogramEye.mValue == 0)
        return 0;
    if (mCStereogramEye.mValue == 1)
        return 1;
    if (mCStereogramEye.mValue == 2)
        return 2;
    // For the two-eye settings the first render is the left eye and the second the right.
    return render == 0 ? 1 : 2;
}

void StereoGram_cls::ModifyByStereogram(PositionAndDirection_cls& pose, int eye) const
{
    if (!IsOn() || eye == 0)
        return;
    // Each eye takes half: a distance of 0.1 puts left at -0.05 and right at +0.05 along the right
    // vector. The shift comes before the toe-in turn, which changes that vector.
    const double d = (eye == 1 ? -0.5 : 0.5) * GetDistanceOfEye();
    for (int i = 0; i < 3; ++i)
        pose.mCPosition.mPos[i] += d * pose.mCDirection.mRight[i];
    if (mCStereogramType.mValue == 2) {
        const double angle = mCToeInAngle.mValue;
        // A positive yaw turns away from right, so these signs turn both eyes inwards.
        pose.mCDirection.RotateYPR(eye == 1 ? -angle : angle, 0, 0);
    }
}

double StereoGram_cls::GetDistanceOfEye(double t) const
{
    const ParamGroup_cls* g = mpCParamGroup;
    if (t < 0)
        t = Parameters_cls::msCurrentDoubleIndex;
    // An active expression takes precedence over the keys.
    if (g->mCExpression.mValue)
        return const_cast<ParamGroup_cls*>(g)->GetExpressionValue(t, -1, 0, false)[0];
    return g->mvCParam[0].GetInterpolatedValue(t, -1, false);
}

// Where the two toed-in lines of sight cross: half the eye distance over the tangent of the angle.
// For 0.1 and 0.5 degrees that is 0.05 / 0.008727, about 5.73.
double StereoGram_cls::GetDistanceToFocus(double t) const
{
    const double angle = mCToeInAngle.mValue;
    // Parallel views never meet; a large fixed distance stands in for the division by zero.
    if (angle == 0)
        return 99999;
    return 0.5 * GetDistanceOfEye(t) / std::tan(3.141592653589793 * angle / 180.0);
}

// Recomputes and stores mdFocus before returning it, so the result matches the current scene time.
float StereoGram_cls::GetStereoFocus()
{
    UpdateItems(true);
    return static_cast<float>(mdFocus);
}

void StereoGram_cls::UpdateItems(bool)
{
    mpCParamGroup->mvCParam[0].CalcInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false);
    mdFocus = GetDistanceToFocus();
}

void StereoGram_cls::UpdateTLShown()
{
    // The shown state is set before the time line is told to apply it.
    mpCParamGroup->SetShownOnTLRecursive(IsOn());
    mpCParamGroup->HideAndShowOnTL();
}
