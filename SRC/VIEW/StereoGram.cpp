// The stereo controller: defaults and the settings block, renders and eyes per frame, the eye
// cameras and the focus distance.
#include "VIEW/StereoGram.h"
#include "VIEW/FBO.h"
#include "VIEW/PositionAndDirection.h"
#include <cmath>

StereoGram_cls* StereoGram_cls::mspCInstance = nullptr;

StereoGram_cls::StereoGram_cls()
{
    mCConfList.SetTag("StereoGram");
    SetToDefault();
    if (!mspCInstance)
        mspCInstance = this;
}

StereoGram_cls::~StereoGram_cls()
{
    if (mspCInstance == this)
        mspCInstance = nullptr;
}

void StereoGram_cls::SetToDefault()
{
    mCConfList.Clear();
    mCConfList.Add(&mCStereogramType, "StereogramType=", "0");
    mCConfList.Add(&mCStereogramEye, "StereogramEye=", "0");
    mCConfList.Add(&mCToeInAngle, "StereoGramToeInAngle=", "0.5");
    mCConfList.Add(&mCDualOutput, "SterogramDualOutput=", "1");
    mCConfList.Add(&mCFlip, "StereoGramFlip=", "0");
    mdDistanceOfEye = 0.1;
}

wxString StereoGram_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void StereoGram_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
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
    return render == 0 ? 1 : 2;
}

void StereoGram_cls::ModifyByStereogram(PositionAndDirection_cls& pose, int eye) const
{
    if (!IsOn() || eye == 0)
        return;
    const double d = (eye == 1 ? -0.5 : 0.5) * mdDistanceOfEye;
    for (int i = 0; i < 3; ++i)
        pose.mCPosition.mPos[i] += d * pose.mCDirection.mRight[i];
    if (mCStereogramType.mValue == 2) {
        const double angle = mCToeInAngle.mValue;
        pose.mCDirection.RotateYPR(eye == 1 ? -angle : angle, 0, 0);
    }
}

double StereoGram_cls::GetDistanceToFocus() const
{
    const double angle = mCToeInAngle.mValue;
    if (angle == 0)
        return 99999;
    return 0.5 * mdDistanceOfEye / std::tan(3.141592653589793 * angle / 180.0);
}
