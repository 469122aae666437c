// Half-float conversion checked against numpy's float16 (reference tables written at test time
// by fixtures/half_float_table.py with Debian's /usr/bin/python3).
#include "BASE/HalfFloat.h"
#include "ChildProcess.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// Checks both conversion directions of HalfFloat_cls against tables that a Python script writes
// afresh for each test. The fixture makes a temporary directory, runs the script in it and waits
// for exit status 0, so a test body starts only once the tables are complete. The tests then load
// the raw binary files through ReadAll, whose element type must match what the script wrote. An
// unreadable file comes back as an empty vector, which the size assertions at the start of each
// test turn into a failure.
template <typename T>
std::vector<T> ReadAll(const std::string& path)
{
    std::vector<T> v;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return v;
    T x;
    // Only whole elements are kept: a leftover of fewer than sizeof x bytes ends the loop and is
    // dropped.
    while (std::fread(&x, sizeof x, 1, fp) == 1)
        v.push_back(x);
    std::fclose(fp);
    return v;
}

class ToolHalfFloat : public testing::Test {
protected:
    void SetUp() override
    {
        // Skipping or a failed assertion in SetUp keeps the test body from running, but TearDown
        // still runs.
        if (access("/usr/bin/python3", X_OK) != 0)
            GTEST_SKIP() << "/usr/bin/python3 not installed";
        char tmpl[] = "/tmp/p3halfXXXXXX";
        // mkdtemp replaces the X characters in place, so the template has to be a writable array
        // and not a string literal.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        mDir = tmpl;
        pid_t pid = testproc::Spawn(
            {"/usr/bin/python3", std::string(P3_SOURCE_DIR) + "/fixtures/half_float_table.py", mDir}, mDir);
        ASSERT_GT(pid, 0);
        testproc::ChildGuard guard(pid);
        ASSERT_EQ(guard.Wait(60000), 0) << "numpy reference script failed";
    }
    void TearDown() override
    {
        // mDir stays empty after a skip or a failed mkdtemp. Going on would then build paths
        // directly under the root directory.
        if (mDir.empty())
            return;
        // rmdir takes only an empty directory, so the tables go first. A table that was never
        // written just makes remove fail, which is ignored.
        for (const char* f : {"halves_to_singles.bin", "singles_in.bin", "singles_to_halves.bin"})
            std::remove((mDir + "/" + f).c_str());
        rmdir(mDir.c_str());
    }
    std::string mDir;
};
}  // namespace

TEST_F(ToolHalfFloat, EveryHalfPatternMatchesNumpy)
{
    std::vector<float> ref = ReadAll<float>(mDir + "/halves_to_singles.bin");
    ASSERT_EQ(ref.size(), 65536u);
    std::vector<uint16_t> halves(65536);
    // The index is the half's bit pattern, so ref[h] and ours[h] belong to the same input.
    for (int h = 0; h < 65536; ++h)
        halves[h] = static_cast<uint16_t>(h);
    std::vector<float> ours(65536);
    HalfFloat_cls::Half2Singles(ours.data(), halves.data(), 65536);
    for (int h = 0; h < 65536; ++h) {
        if (std::isnan(ref[h])) {
            EXPECT_TRUE(std::isnan(ours[h])) << std::hex << h;
            continue;
        }
        // Comparing the bits tells -0.0 from 0.0, which a float comparison would call equal.
        uint32_t a, b;
        std::memcpy(&a, &ref[h], 4);
        std::memcpy(&b, &ours[h], 4);
        EXPECT_EQ(a, b) << std::hex << "half " << h;  // bit-exact, signed zeros included
    }
}

TEST_F(ToolHalfFloat, SinglesRoundLikeNumpyExceptAtExactTies)
{
    std::vector<float> in = ReadAll<float>(mDir + "/singles_in.bin");
    std::vector<uint16_t> ref = ReadAll<uint16_t>(mDir + "/singles_to_halves.bin");
    ASSERT_EQ(in.size(), ref.size());
    ASSERT_GT(in.size(), 60000u);
    std::vector<uint16_t> ours(in.size());
    HalfFloat_cls::Singles2Half(ours.data(), in.data(), static_cast<int>(in.size()));
    int ties = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        if (ours[i] == ref[i])
            continue;
        // Only an exact tie may differ: numpy goes to the even neighbour, we go away from zero.
        double x = in[i];
        // Double holds these values exactly, so the distances compared below carry no rounding
        // error of their own.
        double a = HalfFloat_cls::HalfToSingle(ours[i]);
        double b = HalfFloat_cls::HalfToSingle(ref[i]);
        // For x = 1 + 2^-11, ours is 1 + 2^-10 and numpy's is 1, both 2^-11 away. If ours is
        // infinite no distance can be compared, so the input must be 65520 itself, halfway between
        // 65504 and 65536.
        bool tieAway = std::fabs(a) > std::fabs(b) && (std::isinf(a) ? std::fabs(x) == 65520.0
                                                                      : std::fabs(a - x) == std::fabs(x - b));
        ASSERT_TRUE(tieAway) << "input " << x << " ours " << std::hex << ours[i] << " numpy " << ref[i];
        ++ties;
    }
    EXPECT_GT(ties, 0);  // the tie rule is visible: the table holds midpoints
}
