// The periodic box: settings, boundary vectors, calibration from a drawn snapshot and the
// minimal-image arithmetic of the rate workers.
#include "PDATA/PeriodicBoundary.h"
#include "BASE/UndoManager.h"
#include "PDATA/SnapData.h"
#include <cmath>

PeriodicBoundary_cls* PeriodicBoundary_cls::mspCInstance = nullptr;

PeriodicBoundary_cls::PeriodicBoundary_cls()
{
    SetToDefault();
}

void PeriodicBoundary_cls::SetToDefault()
{
    mCConfItemList.Clear();
    mCConfItemList.Add(&mCPeriodicType, "PeriodicType=", "0");
    mCConfItemList.Add(&mCBoxSize, "PeriodicSize=", "1 1 1");
    mCConfItemList.Add(&mCPeriodicEffect, "PeriodicEffect=", "0");
    mCConfItemList.Add(&mCBaseVector[0], "PeriodicBaseVector0=", "10 0 0");
    mCConfItemList.Add(&mCBaseVector[1], "PeriodicBaseVector1=", "0 10 0");
    mCConfItemList.Add(&mCBaseVector[2], "PeriodicBaseVector2=", "0 0 10");
}

void PeriodicBoundary_cls::GetBoundaryVector(float* out, int i) const
{
    if (i < 0 || i > 2) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    for (int k = 0; k < 3; ++k)
        out[k] = mCBaseVector[i].mValues[k] * mCBoxSize.mValues[k];
}

bool PeriodicBoundary_cls::IsOrthographic() const
{
    const float* a = mCBaseVector[0].mValues;
    const float* b = mCBaseVector[1].mValues;
    const float* c = mCBaseVector[2].mValues;
    // Exact comparisons: NaN is not 0, so a NaN off-diagonal makes the box oblique.
    return a[1] == 0.0f && a[2] == 0.0f && b[0] == 0.0f && b[2] == 0.0f && c[0] == 0.0f && c[1] == 0.0f;
}

std::vector<float> PeriodicBoundary_cls::GetCenter() const
{
    return {-0.5f * mCBoxSize.mValues[0] * mCBaseVector[0].mValues[0],
            -0.5f * mCBoxSize.mValues[1] * mCBaseVector[1].mValues[1],
            -0.5f * mCBoxSize.mValues[2] * mCBaseVector[2].mValues[2]};
}

void PeriodicBoundary_cls::AutoCalculate(const SnapData_cls* shown)
{
    if (!shown)
        return;
    const std::vector<float> r = shown->GetVParticleRange();
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            mCBaseVector[i].mValues[k] = i == k ? r[static_cast<size_t>(2 * k + 1)] - r[static_cast<size_t>(2 * k)] : 0.0f;
}

PeriodicBoundary_cls::~PeriodicBoundary_cls()
{
    // Its dialog's edits are undo commands on these values.
    UndoManager_cls::DropCommandsOn(this, sizeof *this);
}

wxString PeriodicBoundary_cls::Serialize() const
{
    return mCConfItemList.SerializeAll();
}

bool PeriodicBoundary_cls::ReadStrLine(const wxString& line)
{
    return mCConfItemList.ReadStrLineAll(line);
}

namespace Periodic {

static bool Usable(float d, float L)
{
    return std::isfinite(d) && std::isfinite(L) && L > 0.0f;
}

float WrapDisplacement(float d, float L)
{
    if (!Usable(d, L))
        return d;
    const float half = L * 0.5f;
    if (d > half) {
        // Fewest whole boxes that bring d to at most half a box; floor, never a loop. The
        // double result rounds to the same float as d - L for one box.
        const double n = -std::floor((static_cast<double>(half) - d) / L);
        return static_cast<float>(d - n * L);
    }
    if (d < -half) {
        const double n = -std::floor((static_cast<double>(half) + d) / L);
        return static_cast<float>(d + n * L);
    }
    return d;
}

bool IsJump(float d, float L)
{
    if (!Usable(d, L))
        return false;
    const float half = L * 0.5f;
    return d > half || d < -half;
}

}  // namespace Periodic
