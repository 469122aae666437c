// Helpers of the interpolation tests: two snapshots with hand-filled blocks, the four type
// attributes and a periodic box installed for the duration of a test.
#pragma once
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "PDATA/ThreadInterpolator.h"
#include "APPEARANCE/GLAttribute.h"
#include <gtest/gtest.h>
#include <memory>

// A snapshot whose block holds n particles with the arrays of the given mode
// (0 linear, 1 Hermite, 2 no interpolation), 64-bit or 32-bit IDs, radius and value1.
inline std::unique_ptr<PDataSnap_cls> MakeSnap(int index, int n, int arrayMode, double time, bool longIds = true)
{
    auto s = std::make_unique<PDataSnap_cls>(nullptr, index);
    PDataBlock_cls* b = s->Block;
    b->ArrayMode = arrayMode;
    b->InterpolateType = arrayMode;
    b->UseID = !longIds;
    b->UseIDLong = longIds;
    b->UseRadius = true;
    b->UseValue1 = true;
    b->UseColorRGBA = true;
    b->Allocate(n);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            b->Pos[i][k] = 0;
            if (b->Vel)
                b->Vel[i][k] = 0;
        }
        b->Radius[i] = 1;
        b->Value1[i] = 0;
        b->Type[i] = 0;
        if (b->ID)
            b->ID[i] = i;
        if (b->IDLong)
            b->IDLong[i] = i;
    }
    s->Time = time;
    return s;
}

// Runs the one driver between two snapshots and waits for it.
inline void RunDriver(PDataSnap_cls& a, PDataSnap_cls& b, int pairingMode, int searchLimit = 0)
{
    const float dt = static_cast<float>(b.Time - a.Time);
    ASSERT_TRUE(ThreadInterpolator_cls::Start(&a.InterpolationFinished, nullptr,
                                              static_cast<int>(a.Block->ParticleNumber),
                                              static_cast<int>(b.Block->ParticleNumber), dt == 0 ? 1.0f : dt,
                                              a.Block->ArrayMode, pairingMode, searchLimit, a.Block->Pointers,
                                              b.Block->Pointers));
    ThreadInterpolator_cls::WaitFinished(1);
    ASSERT_TRUE(a.InterpolationFinished.load());
}

struct TypeAttributes {
    GLAttribute_cls a0{nullptr, 0}, a1{nullptr, 1}, a2{nullptr, 2}, a3{nullptr, 3};
    GLAttribute_cls* list[4] = {&a0, &a1, &a2, &a3};
    GLAttribute_cls** get() { return list; }
};

// Installs a periodic box as the program's one for the scope.
struct ScopedBox {
    PeriodicBoundary_cls box;
    PeriodicBoundary_cls* previous;
    ScopedBox(int type, int effect, float L) : previous(PeriodicBoundary_cls::mspCInstance)
    {
        box.mCPeriodicType.mValue = static_cast<unsigned>(type);
        box.mCPeriodicEffect.mValue = static_cast<unsigned>(effect);
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                box.mCBaseVector[i].mValues[k] = i == k ? L : 0.0f;
        PeriodicBoundary_cls::mspCInstance = &box;
    }
    ~ScopedBox() { PeriodicBoundary_cls::mspCInstance = previous; }
};
