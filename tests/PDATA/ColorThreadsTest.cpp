// Classification and colour/alpha dependence on sixteen threads at once, each worker with its
// own Lua slot and range: the result equals a one-thread run (also run under ThreadSanitizer).
#include "InterpTestSupport.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/LuaDepend.h"
#include "BASE/ThreadCommon.h"
#include "LUA/LuaClassify.h"
#include <gtest/gtest.h>
#include <array>
#include <thread>
#include <vector>

namespace {
// Checks that per-particle classes, colours and alphas computed by concurrent workers match a
// single run or counts known in advance. The first two tests fill Arrays with a fixed pattern,
// take a reference on slot 0, then let Split give sixteen workers separate index ranges, each
// opening, using and closing its own slot. The last two go through SnapData_cls: one counts the
// types classified through the draw options, the other builds two snapshots on two threads and
// compares them with builds made alone.
constexpr int kThreads = 16;
constexpr int kCount = 16 * 1500;

// Input derived from the index alone, so the reference and the threaded run read identical data.
// Particle 5, for example, has position (-25, -20, -15), velocity (0, 5, 5), radius 6, ID 36 and
// type 1.
struct Arrays {
    std::vector<float> pos, vel, value1, radius;
    std::vector<int32_t> ids;
    std::vector<uint8_t> types;
    Arrays() : pos(kCount * 3), vel(kCount * 3), value1(kCount), radius(kCount), ids(kCount), types(kCount)
    {
        for (int i = 0; i < kCount; ++i) {
            for (int k = 0; k < 3; ++k) {
                pos[i * 3 + k] = static_cast<float>((i * (k + 3)) % 97) - 40.0f;
                vel[i * 3 + k] = static_cast<float>(i % (k + 5));
            }
            value1[i] = static_cast<float>(i % 113) / 7.0f;
            radius[i] = 1.0f + static_cast<float>(i % 13);
            ids[i] = 7 * i + 1;
            types[i] = static_cast<uint8_t>(i % 4);
        }
    }
    // Views the flat vector as rows of three without copying: row i starts at element i * 3. The
    // pointer holds only while the vector is not resized.
    float (*P())[3] { return reinterpret_cast<float(*)[3]>(pos.data()); }
    float (*V())[3] { return reinterpret_cast<float(*)[3]>(vel.data()); }
};

// Runs work(slot, first, end) on `threads` detached workers over kCount items and waits.
template <class F>
void Split(int threads, F work)
{
    // Split has no delete of its own; the array is handed to WaitThreadsAndDeleteFlag at the end.
    // Clearing the flags before any worker starts keeps a finished worker's true from being
    // overwritten.
    std::atomic<bool>* flags = new std::atomic<bool>[threads];
    for (int i = 0; i < threads; ++i)
        flags[i].store(false);
    for (int i = 0; i < threads; ++i) {
        int first, end;
        ThreadCommon_cls::GetIniAndFin(first, end, i, threads, kCount);
        // The workers are detached and refer to work and flags in this stack frame, so Split must
        // not return before they finish. Slot and range are copied because they change with each
        // iteration.
        ThreadCommon_cls::StartDetached([&work, &flags, i, first, end] {
            work(i, first, end);
            // Last action of the worker: the release store publishes its results to a thread that
            // sees true through an acquire load.
            flags[i].store(true, std::memory_order_release);
        });
    }
    ThreadCommon_cls::WaitThreadsAndDeleteFlag(flags, threads, 1);
}
}  // namespace

TEST(ColorThreads, SixteenClassificationWorkersEqualOne)
{
    Arrays a;
    // Lua's % takes the sign of the divisor, so even a negative sum gives a remainder from 0 to
    // below 6, and the script returns -1 to below 5. That reaches past both ends of the types 0 to
    // 3.
    const wxString script = "local s = x * vx + y - z * radius + value1 + id % 5 + type\n"
                            "return (s + index + frame) % 6 - 1";
    // 9 is no valid type: an entry skipped by both runs would still compare equal, but fails the
    // upper bound check below.
    std::vector<uint8_t> one(kCount, 9), many(kCount, 9);
    LuaClassify_cls single;
    single.OpenLua(0, true, script);
    single.CalcDepend(0, 0, kCount, 1, 3, 0.5, 2.0, one.data(), a.P(), a.V(), a.ids.data(), a.value1.data(),
                      a.radius.data(), a.types.data());
    single.CloseLua(0);
    std::vector<LuaClassify_cls> classifiers(kThreads);
    LuaClassifyRun_cls run;
    Split(kThreads, [&](int slot, int first, int end) {
        // One classifier per worker, as the draw options hold them.
        classifiers[slot].OpenLua(slot, true, script);
        classifiers[slot].CalcDepend(slot, first, end, 1, 3, 0.5, 2.0, many.data(), a.P(), a.V(), a.ids.data(),
                                     a.value1.data(), a.radius.data(), a.types.data(), &run);
        classifiers[slot].CloseLua(slot);
    });
    EXPECT_FALSE(run.failed.load());
    EXPECT_EQ(one, many);
    int counts[4] = {};
    for (uint8_t t : one) {
        ASSERT_LE(t, 3);
        ++counts[t];
    }
    EXPECT_GT(counts[0], 0);  // -1 clamps to 0
    EXPECT_GT(counts[3], 0);  // 3 and 4 clamp to 3
}

TEST(ColorThreads, SixteenDependenceWorkersShareOneEvaluatorEach)
{
    Arrays a;
    ColorCurve_cls curve("T", "T", "1 1 1 1", 0, nullptr);
    curve.mCDependExpression.mStr = "return x * vx - value1 * radius + id / 3 + index";
    GLAttribute_cls attrs(nullptr, 1);
    // With alpha 0.75 the expression gives -0.25, 0.125, 0.5, 0.875 and 1.25 for index % 5 from 0
    // to 4, so the first and last must be clamped to pass the range checks below.
    attrs.mCExpAlpha.mStr = "return alpha * (index % 5) / 2 - 0.25";
    std::vector<float> colourOne(kCount, -1), colourMany(kCount, -1), alphaOne(kCount, -1), alphaMany(kCount, -1);
    // The pointers address the whole arrays and start and end pick the worker's part, so index and
    // output position mean the same in both runs.
    auto args = [&](int slot, int first, int end, float* out) {
        DependArgs_cls d;
        d.slot = slot;
        d.start = first;
        d.end = end;
        d.out = out;
        d.positions = a.P();
        d.velocities = a.V();
        d.ids = a.ids.data();
        d.value1 = a.value1.data();
        d.radii = a.radius.data();
        d.types = a.types.data();
        // Only particles of type 1, every fourth index, are evaluated; the rest must keep the -1
        // they were filled with.
        d.selectedType = 1;
        d.alpha = 0.75f;
        return d;
    };
    // All workers share the one curve and the one attribute object; the slot and the range are
    // what keep them apart.
    auto run = [&](int slot, int first, int end, float* colour, float* alpha) {
        curve.mCLuaColorDepend.OpenLua(slot);
        curve.mCLuaColorDepend.CalcDepend(args(slot, first, end, colour));
        curve.mCLuaColorDepend.CloseLua(slot);
        attrs.mCLuaAlphaDepend.OpenLua(slot, false);
        attrs.mCLuaAlphaDepend.CalcDepend(args(slot, first, end, alpha));
        attrs.mCLuaAlphaDepend.CloseLua(slot);
    };
    // The reference closes slot 0 before Split starts, where worker 0 opens it again.
    run(0, 0, kCount, colourOne.data(), alphaOne.data());
    Split(kThreads, [&](int slot, int first, int end) { run(slot, first, end, colourMany.data(), alphaMany.data()); });
    EXPECT_EQ(colourOne, colourMany);
    EXPECT_EQ(alphaOne, alphaMany);
    for (int i = 0; i < kCount; ++i) {
        if (a.types[i] != 1) {
            ASSERT_EQ(colourMany[i], -1.0f) << i;  // other types keep their values
            continue;
        }
        ASSERT_GE(alphaMany[i], 0.0f);
        ASSERT_LE(alphaMany[i], 1.0f);
    }
}

// The drawn snapshot's classification through the draw options on as many workers as the
// tiers give with many processors.
TEST(ColorThreads, DrawOptionsClassifyOnTheTierWorkers)
{
    const int cpus = ThreadCommon_cls::msCPUCount;
    // A static shared with other tests, so the old count is put back at the end. The checks in
    // between are EXPECTs, which carry on after a failure and so still reach the restoring lines.
    ThreadCommon_cls::msCPUCount = 16;
    DrawOption_cls options;
    options.mCClassify.mValue = 2;
    options.mCClassifyExpression.mStr = "return index % 4";
    DrawOption_cls* previous = GLAttribute_cls::mspCDrawOptionLink;
    GLAttribute_cls::mspCDrawOptionLink = &options;
    TypeAttributes attrs;
    auto a = MakeSnap(0, 20000, 2, 0.0);
    SnapData_cls s(a->Block, attrs.get(), 0, 1, 0, 0, true);
    options.GetTypeClassified(&s, s.ownType);
    // Compared while msCPUCount is still 16, the value in force during the classification.
    EXPECT_EQ(options.miLastThreadCount, ThreadCommon_cls::GetThreadCount(20000));
    // index % 4 spreads 20000 particles evenly, 5000 to each type.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(s.typeNum[t], 5000);
    GLAttribute_cls::mspCDrawOptionLink = previous;
    ThreadCommon_cls::msCPUCount = cpus;
}

// The shown snapshot and the next frame's one coloured at the same time with the same
// attributes (curve on an expression, alpha expression): each equals a lone build.
TEST(ColorThreads, TwoSnapshotsColouredAtOnceWithTheSameAttributes)
{
    TypeAttributes attrs;
    ColorCurve_cls* c = attrs.a0.GetColorCurve(0);
    c->mCUseColorCurve.mValue = true;
    c->mCDependType.mValue = 12;
    c->mCDependExpression.mStr = "return x + index % 7";
    c->mCScalingType.mValue = 1;
    c->mCScaleExpression.mStr = "return 0, 40 + frame";
    attrs.a0.mCAlphaType.mValue = 2;
    // Gives alphas 0, 0.5 and 1 in turn, all within range.
    attrs.a0.mCExpAlpha.mStr = "return (index % 3) / 2";
    auto a = MakeSnap(0, 30000, 2, 0.0);
    for (int i = 0; i < 30000; ++i)
        a->Block->Pos[i][0] = static_cast<float>(i % 31);
    // Both references are finished before any thread starts, so they are built without
    // concurrency.
    SnapData_cls lone0(a->Block, attrs.get(), 0, 1, 0, 0, true);
    SnapData_cls lone5(a->Block, attrs.get(), 0, 1, 0, 5, false);
    std::unique_ptr<SnapData_cls> first, second;
    std::thread t1([&] { first.reset(new SnapData_cls(a->Block, attrs.get(), 0, 1, 0, 0, true)); });
    std::thread t2([&] { second.reset(new SnapData_cls(a->Block, attrs.get(), 0, 1, 0, 5, false)); });
    t1.join();
    t2.join();
    // Each concurrent build chose the form of its lone twin and wrote the same channels.
    ASSERT_EQ(first->GetColor().IsCompact(), lone0.GetColor().IsCompact());
    // The form is compared first because compact and wide channels may differ by rounding, while
    // the loop below demands exact equality.
    ASSERT_EQ(second->GetColor().IsCompact(), lone5.GetColor().IsCompact());
    auto channels = [](const SnapData_cls& s, int i) {
        std::array<float, 4> c;
        s.GetColor().Get4f(static_cast<size_t>(i), c.data());
        return c;
    };
    for (int i = 0; i < 30000; ++i) {
        ASSERT_EQ(channels(*first, i), channels(lone0, i)) << i;
        ASSERT_EQ(channels(*second, i), channels(lone5, i)) << i;
    }
    // Particle 30 has x 30 and 30 % 7 = 2, so the curve value is 32: position 0.8 on a scale to
    // 40, but about 0.71 on one to 45. This shows that the two snapshots really differ and a
    // mix-up would be noticed.
    EXPECT_NE(channels(lone0, 30)[0], channels(lone5, 30)[0]);  // frame 5 scales by 45
}
