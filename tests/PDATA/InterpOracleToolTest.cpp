// Drawn positions between two snapshots against an analytic oracle written by numpy
// (fixtures/interp_oracle.py): straight lines, cubics with given velocities, shuffled IDs
// with particles vanishing and appearing, and particles crossing a periodic box.
#include "InterpTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Checks drawn positions and value1 between two snapshots against values computed outside the
// program. For each suite parameter the fixture runs the Python script into a directory of its
// own, ReadCase loads the binary file found there, and Fill turns each side into a snapshot.
// RunDriver then interpolates between the two, and SnapData_cls draws the first block at each
// fraction of the interval. The periodic box stays installed from before the driver runs until the
// last draw.
struct Case {
    int64_t n0 = 0, n1 = 0, mode = 0, interp = 0, ptype = 0, effect = 0, nf = 0;
    double t0 = 0, t1 = 0, L = 1;
    std::vector<float> pos[2], vel[2], v1[2];
    std::vector<int64_t> id[2];
    std::vector<double> fracs;
    std::vector<float> expPos, expV1;
};

// Takes n raw elements as they lie in the file, so T must have the width and byte order the script
// wrote.
template <class T>
void ReadVec(std::ifstream& in, std::vector<T>& v, size_t n)
{
    v.resize(n);
    in.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(n * sizeof(T)));
}

// The file carries no tags, so the order of reads is the format: seven 64-bit integers and three
// doubles (80 bytes), both snapshots, the fractions, then the expected values.
bool ReadCase(const std::string& path, Case& c)
{
    std::ifstream in(path, std::ios::binary);
    int64_t head[7];
    double times[3];
    in.read(reinterpret_cast<char*>(head), sizeof head);
    in.read(reinterpret_cast<char*>(times), sizeof times);
    c.n0 = head[0], c.n1 = head[1], c.mode = head[2], c.interp = head[3], c.ptype = head[4], c.effect = head[5];
    c.nf = head[6];
    c.t0 = times[0], c.t1 = times[1], c.L = times[2];
    for (int s = 0; s < 2; ++s) {
        const size_t n = static_cast<size_t>(s == 0 ? c.n0 : c.n1);
        // Each particle takes 36 bytes per snapshot (12 + 12 + 4 + 8), stored array after array,
        // not particle after particle.
        ReadVec(in, c.pos[s], 3 * n);
        ReadVec(in, c.vel[s], 3 * n);
        ReadVec(in, c.v1[s], n);
        ReadVec(in, c.id[s], n);
    }
    ReadVec(in, c.fracs, static_cast<size_t>(c.nf));
    // Expected values cover the particles of the first snapshot only, one run per fraction: 3
    // fractions of 100 particles give 900 position floats and 300 for value1.
    ReadVec(in, c.expPos, static_cast<size_t>(c.nf * c.n0 * 3));
    ReadVec(in, c.expV1, static_cast<size_t>(c.nf * c.n0));
    // A failed stream stays failed, so this one test catches a missing file or a short read at any
    // step above.
    return static_cast<bool>(in);
}

std::unique_ptr<PDataSnap_cls> Fill(const Case& c, int s)
{
    const int n = static_cast<int>(s == 0 ? c.n0 : c.n1);
    auto snap = MakeSnap(s, n, static_cast<int>(c.interp), s == 0 ? c.t0 : c.t1);
    PDataBlock_cls* b = snap->Block;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            // The file holds flat triples: axis 1 of particle 2 is element 7.
            b->Pos[i][k] = c.pos[s][3 * i + k];
            b->Vel[i][k] = c.vel[s][3 * i + k];
        }
        b->Value1[i] = c.v1[s][i];
        b->IDLong[i] = c.id[s][i];
    }
    return snap;
}

class ToolInterpOracle : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Process ID and case name keep test processes running at the same time out of each
        // other's directories.
        mDir = (std::filesystem::temp_directory_path() /
                ("p3_interp_oracle_" + std::to_string(::getpid()) + "_" + GetParam()))
                   .string();
        const std::string cmd =
            "/usr/bin/python3 '" P3_SOURCE_DIR "/fixtures/interp_oracle.py' '" + mDir + "' " + GetParam();
        // Only noted here; the test body asserts it, so a missing numpy shows up as a failure with
        // a readable message.
        mReady = std::system(cmd.c_str()) == 0;
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }
    std::string mDir;
    bool mReady = false;
};

TEST_P(ToolInterpOracle, DrawnPositionsMatchTrajectories)
{
    ASSERT_TRUE(mReady) << "the oracle script failed (python3 with numpy needed)";
    Case c;
    ASSERT_TRUE(ReadCase(mDir + "/" + GetParam() + ".case", c));
    ScopedBox box(static_cast<int>(c.ptype), static_cast<int>(c.effect), static_cast<float>(c.L));
    auto s0 = Fill(c, 0);
    auto s1 = Fill(c, 1);
    RunDriver(*s0, *s1, static_cast<int>(c.mode));
    TypeAttributes attrs;
    const size_t n0 = static_cast<size_t>(c.n0);
    for (int64_t f = 0; f < c.nf; ++f) {
        // The draw takes time since the first snapshot, not a fraction: 0.25 between times 1 and 3
        // becomes 0.5.
        const double dt = c.fracs[static_cast<size_t>(f)] * (c.t1 - c.t0);
        SnapData_cls snap(s0->Block, attrs.get(), dt, 1, 0.0, 0, true);
        ASSERT_EQ(snap.particleNum, c.n0);
        int bad = 0;
        // Limits the output per fraction. The count is tested between particles, so with up to
        // four failures each it can end at 8.
        for (size_t i = 0; i < n0 && bad < 5; ++i) {
            for (int k = 0; k < 3; ++k) {
                const float want = c.expPos[(static_cast<size_t>(f) * n0 + i) * 3 + static_cast<size_t>(k)];
                const float got = snap.position[i][k];
                // Written as a negated <= so that a NaN counts as a mismatch. The tolerance is
                // absolute plus relative: for an expected 10 it is 4e-4.
                if (!(std::fabs(got - want) <= 2e-4f + 2e-5f * std::fabs(want))) {
                    ADD_FAILURE() << GetParam() << " fraction " << c.fracs[static_cast<size_t>(f)] << " particle "
                                  << i << " axis " << k << ": drawn " << got << ", oracle " << want;
                    ++bad;
                }
            }
            const float wantV = c.expV1[static_cast<size_t>(f) * n0 + i];
            if (!(std::fabs(snap.value1[i] - wantV) <= 2e-4f + 2e-5f * std::fabs(wantV))) {
                ADD_FAILURE() << GetParam() << " value1 of particle " << i << ": " << snap.value1[i] << " vs " << wantV;
                ++bad;
            }
        }
    }
}

// Each name is both the argument given to the script and the stem of the .case file read back.
INSTANTIATE_TEST_SUITE_P(Cases, ToolInterpOracle,
                         ::testing::Values("linear_index", "linear_ids", "linear_sorted", "hermite_index",
                                           "hermite_ids", "periodic_linear", "periodic_hermite"));

}  // namespace
