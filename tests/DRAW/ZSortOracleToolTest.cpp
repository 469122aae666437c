// Draw orders of the depth sort against numpy's stable argsort of the same keys: every sort
// order, both key modes, downsizing steps that do not divide the count, ties, NaN positions,
// and counts on both sides of the threaded sort.
#include "DRAW/ZSort.h"
#include "APPEARANCE/DrawOption.h"
#include "ChildProcess.h"
#include "InterpTestSupport.h"
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// One sort to compare: `step` is the downsizing step, and the same four numbers go to both the
// script and the sort under test.
struct Case {
    int n, step, sortType, keyMode;
};

// Writes the inputs to a temporary file, runs the Python script on it and reads back the particle
// indices it chose. If the script cannot start, exits non-zero or leaves no count, the result is
// empty.
std::vector<int> Oracle(const Case& c, const float (*pos)[3], const std::vector<uint8_t>& classes, const float* cam,
                        const float* dir)
{
    // A writable array, because mkstemp replaces the X's in place. Only the unique name is needed,
    // so the descriptor is closed at once.
    char in[] = "/tmp/zsort-inXXXXXX";
    int fd = mkstemp(in);
    close(fd);
    std::string out = std::string(in) + ".out";
    {
        // The enclosing block closes and flushes this stream before the script starts reading. The
        // script depends on this field order; 12 bytes are three floats.
        std::ofstream f(in, std::ios::binary);
        int32_t head[4] = {c.n, c.step, c.sortType, c.keyMode};
        f.write(reinterpret_cast<const char*>(head), sizeof head);
        f.write(reinterpret_cast<const char*>(cam), 12);
        f.write(reinterpret_cast<const char*>(dir), 12);
        f.write(reinterpret_cast<const char*>(pos), 12 * static_cast<size_t>(c.n));
        f.write(reinterpret_cast<const char*>(classes.data()), c.n);
    }
    pid_t pid = testproc::Spawn({"/usr/bin/python3", P3_SOURCE_DIR "/tests/DRAW/zsort_oracle.py", in, out}, "/tmp");
    int rc = pid > 0 ? testproc::WaitExit(pid, 60000) : -1;
    std::vector<int> order;
    std::ifstream f(out, std::ios::binary);
    int32_t count = -1;
    if (rc == 0 && f.read(reinterpret_cast<char*>(&count), 4)) {
        order.resize(count);
        f.read(reinterpret_cast<char*>(order.data()), 4 * static_cast<size_t>(count));
    }
    std::remove(in);
    std::remove(out.c_str());
    return order;
}

}  // namespace

TEST(ToolZSortOracle, OrdersEqualNumpyStableArgsort)
{
    // The step shrinks what is sorted: 250007 particles with step 3 leave about 83300 entries,
    // with step 1 all of them.
    const Case cases[] = {
        {250, 3, 1, 1},    {250, 3, 2, 0},    {1001, 1, 3, 1},   {99999, 7, 2, 1},
        {100000, 1, 1, 0}, {100001, 1, 2, 1}, {250007, 3, 1, 1}, {250007, 1, 3, 0},
        {1200013, 2, 2, 0},
    };
    const float cam[3] = {1.0f, 2.0f, 3.0f};
    const float dir[3] = {0.5f, -0.25f, 1.0f};
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        auto data = MakeSnap(0, c.n, 2, 0.0, false);
        std::vector<uint8_t> classes(c.n);
        for (int i = 0; i < c.n; ++i) {
            // Whole coordinates from -20 to 20 give at most 41^3 = 68921 positions, so the larger
            // cases must contain ties. The inner cast keeps the subtraction signed.
            for (int k = 0; k < 3; ++k)
                data->Block->Pos[i][k] = static_cast<float>(static_cast<int>(rng() % 41) - 20);
            if (rng() % 1000 == 0)
                data->Block->Pos[i][1] = NAN;
            classes[i] = static_cast<uint8_t>(rng() % 4);
        }
        TypeAttributes attrs;
        SnapData_cls snap(data->Block, attrs.get(), 0, 1, 0, 0, true);
        DrawOption_cls o;
        o.mCDownSizing.mValue = c.step;
        o.mCSortOrder.mValue = c.sortType;
        // Fresh per case, so no order is reused from the case before.
        ZSort_cls sort;
        ZSortOrder_cls order;
        int kept = sort.BuildOrder(order, &snap, &o, classes.data(), cam, dir, c.keyMode, 0, nullptr);
        std::vector<int> want = Oracle(c, snap.position, classes, cam, dir);
        // Checked before the loop indexes `want`; an empty oracle result also stops here.
        ASSERT_EQ(kept, static_cast<int>(want.size())) << "n " << c.n << " step " << c.step << " type " << c.sortType;
        // Large sorted orders are held as their indices: read through Entries(), as the drawers do.
        const ArrayAndIndex_cls* e = order.Entries();
        ASSERT_NE(e, nullptr);
        for (int i = 0; i < kept; ++i)
            ASSERT_EQ(e[i].index, want[i])
                << "n " << c.n << " step " << c.step << " type " << c.sortType << " at " << i;
    }
}
