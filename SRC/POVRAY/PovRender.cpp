// Render region and animation type; the advanced global settings.
#include "POVRAY/PovRender.h"
#include "PARAM/TimeCtrl.h"

// Holds two groups of export settings and turns the chosen region into frame numbers. Both
// constructors call SetToDefault, which registers each value in an item list under its key with a
// default text. The render class then derives a frame range or a start number from those values
// and a clock passed in per call.
PovRender_cls::PovRender_cls(PovRayCtrl_cls* o) : owner(o) { SetToDefault(); }

void PovRender_cls::SetToDefault()
{
    // Clearing first keeps a repeated call from registering the same items twice.
    list.Clear();
    list.Add(&mCAnimationType, "PovAnimationType=", "0");
    list.Add(&mCRegion, "PovRenderRegion=", "0");
    list.Add(&mCCustomMin, "PovRegionCustomMin=", "0");
    list.Add(&mCCustomMax, "PovRegionCustomMax=", "100");
    list.Add(&mCAnimNinit, "PovRenderAnimNinit=", "0");
}

void PovRender_cls::GetRenderRegion(int& first, int& last, const TimeCtrl_cls* clock) const
{
    if (clock && mCRegion.mValue == 0) {
        first = clock->miTimeWorkAreaMin;
        last = clock->miTimeWorkAreaMax;
    } else if (clock && mCRegion.mValue == 1) {
        first = 0;
        last = clock->miTimeMaxFrame;
    } else {
        first = mCCustomMin.mValue;
        last = mCCustomMax.mValue;
    }
}

void PovRender_cls::AutoCalc(const TimeCtrl_cls* clock)
{
    if (!clock) return;
    const int step = clock->GetAnimStep();
    const int interp = clock->miTimeAnimInterp;
    switch (mCRegion.mValue) {
    case 0: {
        // With interp 5, step 10, a minimum of 20 and a sub-minimum of 3 this gives 5 * 2 = 10,
        // and the next line makes it 13.
        int n = interp * (clock->miTimeWorkAreaMin / step);
        if (interp > clock->miTimeWorkAreaSubMin) n += clock->miTimeWorkAreaSubMin;
        mCAnimNinit.mValue = n;
        break;
    }
    case 1:
        mCAnimNinit.mValue = 0;
        break;
    case 2:
        // The integer division drops a partial step: minimum 25, step 10 and interp 5 give 2 * 5 =
        // 10.
        mCAnimNinit.mValue = (mCCustomMin.mValue / step) * interp;
        break;
    default:
        break;
    }
}

PovAdvanced_cls::PovAdvanced_cls(PovFormat_cls* f) : format(f) { SetToDefault(); }

void PovAdvanced_cls::SetToDefault()
{
    list.Clear();
    list.Add(&mCMaxTraceLevel, "PovMaxTraceLevel=", "12");
    list.Add(&mCTextureGamma, "PovTextureGamma=", "1");
    list.Add(&mCLineWidthBase, "PovLineWidthBase=", "0.001");
    list.Add(&mCLineType, "PovLineType=", "0");
}

wxString PovAdvanced_cls::GetStrPovGlobal() const
{
    return wxString::Format("\tmax_trace_level %d\n", mCMaxTraceLevel.mValue);
}
