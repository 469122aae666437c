// Colour-curve scalars of the drawn snapshot: SnapData_cls::SetPValue1, SetValue1Dash and
// their workers.
#include "PDATA/SnapDataValue1Dash.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/SnapData.h"
#include "PDATA/SnapDataWorkers.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include <cmath>
#include <vector>

// Without a snapshot the frame and both times are 0, but the slot is still handed on, because the
// expression workers open and close their Lua state by it.
void SetTimeVariables(LuaTimeVariables_cls& variables, const SnapData_cls* snapshot, int slot)
{
    if (snapshot)
        variables.SetParameters(snapshot->frame, snapshot->normalizedTime, snapshot->time, slot);
    else
        variables.SetParameters(0, 0.0, 0.0, slot);
}

// The dependence kind is read from the curve once, so the per-particle loop need not ask the curve
// again. A null curve gives kind 0, for which Value1DashScalar returns 0.
void ThreadSetValue1DashBase_cls::SetParameters(const SnapData_cls* snapshot, int slot, ColorCurve_cls* curve)
{
    SetTimeVariables(*this, snapshot, slot);
    mpCCurve = curve;
    miDependType = curve ? curve->GetDependType() : 0;
    mbMainLink = snapshot ? snapshot->isMainLink : true;
}

// A missing array never stops the pass: a particle without radii counts as 1, one without
// positions or velocities as 0. Kinds 2 and 6 are vector lengths, so position (3, 4, 0) gives 5
// for kind 2.
float Value1DashScalar(int kind, int i, const float (*pos)[3], const float (*vel)[3], const int32_t* ids,
                       const int64_t* longIds, const float* radii)
{
    switch (kind) {
    case 1:
        return radii ? radii[i] : 1.0f;
    case 2:
        return pos ? std::sqrt(pos[i][0] * pos[i][0] + pos[i][1] * pos[i][1] + pos[i][2] * pos[i][2]) : 0.0f;
    case 3:
    case 4:
    case 5:
        // The kind doubles as the component index: kind 4 reads pos[i][1].
        return pos ? pos[i][kind - 3] : 0.0f;
    case 6:
        return vel ? std::sqrt(vel[i][0] * vel[i][0] + vel[i][1] * vel[i][1] + vel[i][2] * vel[i][2]) : 0.0f;
    case 7:
    case 8:
    case 9:
        return vel ? vel[i][kind - 7] : 0.0f;
    case 10:
        // 64-bit ids win over 32-bit ones, and the index stands in when there are neither. A float
        // holds whole numbers exactly only up to 16777216, so larger ids are rounded.
        if (longIds)
            return static_cast<float>(longIds[i]);
        if (ids)
            return static_cast<float>(ids[i]);
        return static_cast<float>(i);
    default:
        return 0.0f;
    }
}

void ThreadSetValue1DashType0_cls::SetParameters(std::atomic<bool>* finish, const SnapData_cls* snapshot, int slot,
                                                 int first, int end, int k, ColorCurve_cls* curve, float* out,
                                                 float (*pos)[3], float (*vel)[3], int32_t* ids, int64_t* longIds,
                                                 float* radii, float* value1)
{
    ThreadSetValue1DashBase_cls::SetParameters(snapshot, slot, curve);
    mpbFinish = finish;
    mFirst = first;
    mEnd = end;
    // A step below 1 becomes 1, since the loops advance by mK and would not end with 0.
    mK = k < 1 ? 1 : k;
    mpOut = out;
    mpPos = pos;
    mpVel = vel;
    mpID = ids;
    mpIDLong = longIds;
    mpRadius = radii;
    mpValue1 = value1;
}

void ThreadSetValue1DashClassify_cls::SetParameters(std::atomic<bool>* finish, const SnapData_cls* snapshot,
                                                    int slot, int first, int end, int k, ColorCurve_cls* curve,
                                                    float* out, float (*pos)[3], float (*vel)[3], int32_t* ids,
                                                    int64_t* longIds, float* radii, float* value1, int selectedType,
                                                    uint8_t* types)
{
    ThreadSetValue1DashType0_cls::SetParameters(finish, snapshot, slot, first, end, k, curve, out, pos, vel, ids,
                                                longIds, radii, value1);
    // These two fields alone turn the selection on; a worker set up through the base version keeps
    // -1 and takes particles of all types.
    miSelectedType = selectedType;
    mpType = types;
}

void ThreadSetValue1DashType0_cls::Entry()
{
    if (miDependType == 12)
        SetValue1DashExpression();
    else
        SetValue1Dash();
    // The flag is stored last and with release order, so a thread that sees it with an acquire
    // load also sees the scalars written before it.
    if (mpbFinish)
        mpbFinish->store(true, std::memory_order_release);
}

void ThreadSetValue1DashType0_cls::SetValue1Dash()
{
    if (!mpOut)
        return;
    const bool select = miSelectedType >= 0 && mpType;
    // Starting at a multiple of mK makes the particles visited independent of how the range was
    // split: for [10, 20) and step 4 they are 12 and 16.
    for (int i = SnapFirstMultiple(mFirst, mK); i < mEnd; i += mK) {
        if (select && mpType[i] != miSelectedType)
            continue;
        mpOut[i] = Value1DashScalar(miDependType, i, mpPos, mpVel, mpID, mpIDLong, mpRadius);
    }
}

void ThreadSetValue1DashType0_cls::SetValue1DashExpression()
{
    if (!mpCCurve || !mpOut)
        return;
    // The workers of a pass share this curve object and are kept apart by slot, so CloseLua must
    // get the same slot as OpenLua.
    LuaColorDepend_cls& lua = mpCCurve->mCLuaColorDepend;
    lua.OpenLua(mSlot, mbMainLink);
    DependArgs_cls a;
    FillDependArgs(a, *this);
    a.types = miSelectedType >= 0 ? mpType : nullptr;
    a.selectedType = miSelectedType >= 0 ? miSelectedType : -1;
    lua.CalcDepend(a);
    lua.CloseLua(mSlot);
}

// Yields a pointer to existing data where it can (value1 for kind 0, the radii for kind 1) and
// otherwise to value1Dash[s]. The result stays null without a curve, for kind 11, or when s is
// outside 0 to 3 and an array of its own would be needed. With a equal to -1 nothing is computed
// and the array is returned as it stands.
void SnapData_cls::SetPValue1(float** out, GLAttribute_cls* attributes, int a, int s)
{
    *out = nullptr;
    ColorCurve_cls* curve = attributes ? attributes->GetColorCurve(s) : nullptr;
    if (!curve)
        return;
    const int d = curve->GetDependType();
    if (d == 0) {
        *out = value1;
        return;
    }
    if (d == 11)
        return;
    if (d == 1 && radius) {
        *out = radius;
        return;
    }
    if (d >= 2 && d <= 12 && d != 11) {
        if (a != -1 && curve->IsUse())
            SetValue1Dash(a, curve, s);
        *out = s >= 0 && s < 4 ? value1Dash[s] : nullptr;
        if (*out)
            return;
    }
    // Reached by kind 1 without radii, by kinds outside 0 to 12, and by a derived kind whose array
    // is still null, for example because the curve is not in use.
    if (a != -1)
        SetValue1Dash(a, curve, s);
    *out = s >= 0 && s < 4 ? value1Dash[s] : nullptr;
}

void SnapData_cls::SetValue1Dash(int a, ColorCurve_cls* curve, int s)
{
    if (!curve || s < 0 || s > 3 || particleNum <= 0)
        return;
    AllocateValue1Dash(s);
    const int k = GetEffectiveStep();
    const int kind = curve->GetDependType();
    const bool classify = GetClassifyMode() != 0;
    // With classification off, one pass serves every type, so an array already filled for this
    // kind is kept. With it on, each call fills in only the particles of type a and has to run.
    if (!classify && value1DashDepend[s] == kind)
        return;
    int64_t* longIds = block ? block->IDLong : nullptr;
    // An expression that fails leaves defined inputs: the curve's minimum.
    if (kind == ColorCurve_cls::DEPEND_EXPRESSION) {
        float* out = value1Dash[s];
        // The fill ignores the step but respects the type, so scalars already written for other
        // types survive.
        for (int i = 0; i < particleNum; ++i)
            if (!classify || !type || type[i] == a)
                out[i] = curve->mfScaleMin;
    }
    std::atomic<bool> errorReported{false};
    // Velocities only for the kinds that read them (a linear block computes its rates then).
    float (*velocity)[3] = (kind >= 6 && kind <= 9) || kind == ColorCurve_cls::DEPEND_EXPRESSION ? GetVelocity() : nullptr;
    int count = 0;
    std::atomic<bool>* flags = GetNewPCbFinishList(count, particleNum);
    // Sized once before the first thread starts: growing the vector later would move the workers
    // while threads hold pointers to them.
    std::vector<ThreadSetValue1DashClassify_cls> workers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        int first, end;
        GetIniAndFin(first, end, i, count, particleNum);
        ThreadSetValue1DashClassify_cls* w = &workers[static_cast<size_t>(i)];
        // The qualified call in the else branch skips the type parameters, so the worker's
        // selected type stays -1.
        if (classify)
            w->SetParameters(&flags[i], this, i, first, end, k, curve, value1Dash[s], position, velocity, id,
                             longIds, radius, value1, a, type);
        else
            w->ThreadSetValue1DashType0_cls::SetParameters(&flags[i], this, i, first, end, k, curve, value1Dash[s],
                                                           position, velocity, id, longIds, radius, value1);
        w->mpbErrorReported = &errorReported;
        StartDetached([w] { w->Entry(); });
    }
    // The threads are detached and use workers, flags and errorReported, which end with this call,
    // so it must not return before they are done.
    WaitThreadsAndDeleteFlag(flags, count, 3);
    if (!classify)
        value1DashDepend[s] = kind;
}
