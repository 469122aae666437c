// The BoxCulling filter without a display: sub-box marks against an independent integer formula
// (faces of the cell, positions far outside, an oblique cell), the validity list against
// gluProject of each box's corners, a turned filter that never culls a particle the camera sees,
// and the filter through the Filtering controller of the main object (first valid filter, the
// box counts held to 1-16 and the marks of other counts never used).
#include "APP/Main.h"
#include "FILTER/FilterBoxCulling.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "TempDataDir.h"
#include <GL/glu.h>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {
using BoxCullingMath::Grid_cls;

// Floor division that never rounds toward zero, and the periodic index of a coordinate.
long FloorDiv(double x, double step)
{
    return static_cast<long>(std::floor(x / step));
}
int WrapIndex(long i, int n)
{
    return static_cast<int>(((i % n) + n) % n);
}

// A look-at view and a perspective projection, column-major, written out from their definitions.
void LookAt(const double eye[3], const double at[3], const double up[3], double m[16])
{
    double f[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    const double lf = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& v : f)
        v /= lf;
    double s[3] = {f[1] * up[2] - f[2] * up[1], f[2] * up[0] - f[0] * up[2], f[0] * up[1] - f[1] * up[0]};
    const double ls = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& v : s)
        v /= ls;
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    for (int c = 0; c < 3; ++c) {
        m[4 * c + 0] = s[c];
        m[4 * c + 1] = u[c];
        m[4 * c + 2] = -f[c];
        m[4 * c + 3] = 0;
    }
    m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
    m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
    m[14] = f[0] * eye[0] + f[1] * eye[1] + f[2] * eye[2];
    m[15] = 1;
}

void Perspective(double fovy, double aspect, double zn, double zf, double m[16])
{
    const double f = 1.0 / std::tan(fovy * M_PI / 360.0);
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zf + zn) / (zn - zf);
    m[11] = -1;
    m[14] = 2 * zf * zn / (zn - zf);
}

// The sub-box test by projecting the eight corners of the enlarged box (corners all in front).
bool OracleVisible(const Grid_cls& g, int ix, int iy, int iz, double margin, const double* mv, const double* pr,
                   const int* vp)
{
    const int idx[3] = {ix, iy, iz};
    double lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        const double w = 1.0 / g.n[a];
        lo[a] = idx[a] * w - margin * w;
        hi[a] = (idx[a] + 1) * w + margin * w;
    }
    bool left = true, right = true, below = true, above = true, nearer = true, beyond = true;
    for (int c = 0; c < 8; ++c) {
        const double f[3] = {(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]};
        double local[3], p[3];
        for (int k = 0; k < 3; ++k)
            local[k] = f[0] * g.b[0][k] + f[1] * g.b[1][k] + f[2] * g.b[2][k];
        for (int k = 0; k < 3; ++k)
            p[k] = g.m[k] * local[0] + g.m[4 + k] * local[1] + g.m[8 + k] * local[2] + g.m[12 + k];
        double wx, wy, wz;
        gluProject(p[0], p[1], p[2], mv, pr, vp, &wx, &wy, &wz);
        left = left && wx < vp[0];
        right = right && wx > vp[0] + vp[2];
        below = below && wy < vp[1];
        above = above && wy > vp[1] + vp[3];
        nearer = nearer && wz <= 0;
        beyond = beyond && wz >= 1;
    }
    return !(left || right || below || above || nearer || beyond);
}

// A pose matrix turned about z by the angle (degrees) and moved by t, and its inverse.
void Pose(double degrees, const double t[3], Grid_cls& g)
{
    const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
    const double m[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1};
    std::copy(m, m + 16, g.m);
    const double inv[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, -(c * t[0] + s * t[1]), -(-s * t[0] + c * t[1]), -t[2], 1};
    std::copy(inv, inv + 16, g.mInv);
}
}  // namespace

TEST(BoxCullingMath, MarksWrapPeriodicallyOnEveryFaceAndFarOutside)
{
    Grid_cls g;  // 4 x 4 x 4 over a 10-box
    std::vector<std::array<float, 3>> p = {
        {10.0f, 0.0f, 0.0f},                 // the upper face: index 0 on x
        {-1e-4f, 0.0f, 0.0f},                // just below the lower face: n - 1
        {2.5f, 5.0f, 7.5f},                  // box edges belong to the upper box
        {2.4999f, 4.9999f, 7.4999f},
        {-37.3f, 123.4f, 9.99f},             // far outside on both sides
        {1e9f, -1e9f, 0.1f},
        {NAN, 1.0f, 1.0f},                   // not finite: a valid box all the same
        {INFINITY, 1.0f, 1.0f},
    };
    std::vector<uint16_t> marks(p.size(), 0xFFFF);
    BoxCullingMath::MarkRange(g, reinterpret_cast<const float(*)[3]>(p.data()), marks.data(), 0, int(p.size()));
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_LT(marks[i], 64) << i;
    EXPECT_EQ(marks[0], 0);
    EXPECT_EQ(marks[1], 3);
    EXPECT_EQ(marks[2], 1 + 4 * (2 + 4 * 3));
    EXPECT_EQ(marks[3], 0 + 4 * (1 + 4 * 2));
    for (size_t i = 4; i < 6; ++i) {
        int idx[3];
        for (int a = 0; a < 3; ++a)
            idx[a] = WrapIndex(FloorDiv(p[i][a], 2.5), 4);
        EXPECT_EQ(marks[i], idx[0] + 4 * (idx[1] + 4 * idx[2])) << i;
    }
    // A random cloud against the integer formula, moved and with other counts.
    Grid_cls h;
    h.n[0] = 3;
    h.n[1] = 16;
    h.n[2] = 1;
    const double t[3] = {-5, 2, 1};
    Pose(0, t, h);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-40, 40);
    std::vector<std::array<float, 3>> q(5000);
    for (auto& v : q)
        v = {u(rng), u(rng), u(rng)};
    std::vector<uint16_t> m(q.size());
    BoxCullingMath::MarkRange(h, reinterpret_cast<const float(*)[3]>(q.data()), m.data(), 0, int(q.size()));
    int mismatches = 0;
    for (size_t i = 0; i < q.size(); ++i) {
        int idx[3];
        for (int a = 0; a < 3; ++a)
            idx[a] = WrapIndex(FloorDiv(double(q[i][a]) - t[a], 10.0 / h.n[a]), h.n[a]);
        // A coordinate within float rounding of a box edge may land on either side.
        mismatches += m[i] != idx[0] + 3 * (idx[1] + 16 * idx[2]);
    }
    EXPECT_LE(mismatches, 2);
}

TEST(BoxCullingMath, ObliqueCellMarksByItsOwnFractions)
{
    Grid_cls g;
    g.ortho = false;
    const float b[3][3] = {{10, 0, 0}, {4, 8, 0}, {1, 2, 6}};
    std::copy(&b[0][0], &b[0][0] + 9, &g.b[0][0]);
    ASSERT_TRUE(BoxCullingMath::IsUsable(g));
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> f(-1.5, 2.5);
    std::vector<std::array<float, 3>> p;
    std::vector<int> want;
    for (int i = 0; i < 2000; ++i) {
        double fr[3] = {f(rng), f(rng), f(rng)};
        std::array<float, 3> v{};
        for (int k = 0; k < 3; ++k)
            v[k] = static_cast<float>(fr[0] * b[0][k] + fr[1] * b[1][k] + fr[2] * b[2][k]);
        // Away from the box edges so that float rounding cannot pick the neighbour.
        bool edge = false;
        for (double x : fr)
            edge |= std::fabs(x * 4 - std::round(x * 4)) < 1e-3;
        if (edge)
            continue;
        p.push_back(v);
        want.push_back(WrapIndex(static_cast<long>(std::floor(fr[0] * 4)), 4) +
                       4 * (WrapIndex(static_cast<long>(std::floor(fr[1] * 4)), 4) +
                            4 * WrapIndex(static_cast<long>(std::floor(fr[2] * 4)), 4)));
    }
    std::vector<uint16_t> m(p.size());
    BoxCullingMath::MarkRange(g, reinterpret_cast<const float(*)[3]>(p.data()), m.data(), 0, int(p.size()));
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_EQ(m[i], want[i]) << i;
    // A flat cell cannot be cut.
    g.b[2][0] = 14;
    g.b[2][1] = 8;
    g.b[2][2] = 0;
    EXPECT_FALSE(BoxCullingMath::IsUsable(g));
}

TEST(BoxCullingMath, ValidityListEqualsGluProjectOfTheCorners)
{
    const int vp[4] = {0, 0, 800, 600};
    double pr[16];
    Perspective(45, 800.0 / 600, 0.1, 200, pr);
    struct Case {
        double eye[3], at[3];
        float margin;
        double turn;
    } cases[] = {
        {{-3, 5, 5}, {10, 5, 5}, 0.05f, 0},   // in front of one face, looking through the cell
        {{-3, 2, 8}, {10, 8, 2}, 0.0f, 0},    // askew, no margin
        {{25, 25, 25}, {0, 0, 0}, 0.3f, 0},   // from afar: everything visible
        {{-6, -6, 12}, {12, 7, 0}, 0.05f, 30}, // a turned grid
    };
    int culledSomewhere = 0;
    for (const Case& c : cases) {
        Grid_cls g;
        const double t[3] = {0, 0, 0};
        Pose(c.turn, t, g);
        double mv[16];
        const double up[3] = {0, 0, 1};
        LookAt(c.eye, c.at, up, mv);
        std::vector<uint8_t> list;
        BoxCullingMath::MakeValidity(g, c.margin, mv, pr, list);
        ASSERT_EQ(list.size(), 64u);
        for (int iz = 0; iz < 4; ++iz)
            for (int iy = 0; iy < 4; ++iy)
                for (int ix = 0; ix < 4; ++ix) {
                    const bool want = OracleVisible(g, ix, iy, iz, c.margin, mv, pr, vp);
                    EXPECT_EQ(list[ix + 4 * (iy + 4 * iz)] != 0, want) << ix << iy << iz << " eye " << c.eye[0];
                    culledSomewhere += !want;
                }
    }
    EXPECT_GT(culledSomewhere, 10);  // the cases do cull
}

TEST(BoxCullingMath, ATurnedFilterNeverCullsAParticleInTheView)
{
    // The camera sits inside the cell (boxes behind it too); the filter is turned and moved.
    const int vp[4] = {0, 0, 640, 480};
    double pr[16], mv[16];
    Perspective(60, 640.0 / 480, 0.05, 100, pr);
    for (double turn : {0.0, 35.0, 90.0, 200.0}) {
        Grid_cls g;
        const double t[3] = {1.5, -2, 0.5};
        Pose(turn, t, g);
        // The camera at a point of the cell off its centre, looking across it.
        double eye[3], at[3];
        const double up[3] = {0, 0, 1}, local[3] = {3, 4, 5};
        for (int k = 0; k < 3; ++k)
            eye[k] = g.m[k] * local[0] + g.m[4 + k] * local[1] + g.m[8 + k] * local[2] + g.m[12 + k];
        at[0] = eye[0] + 6;
        at[1] = eye[1] - 3;
        at[2] = eye[2] + 1;
        LookAt(eye, at, up, mv);
        std::vector<uint8_t> list;
        BoxCullingMath::MakeValidity(g, 0.0f, mv, pr, list);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-12, 22);
        std::vector<std::array<float, 3>> p(200000);
        for (auto& v : p)
            v = {u(rng), u(rng), u(rng)};
        std::vector<uint16_t> marks(p.size());
        BoxCullingMath::MarkRange(g, reinterpret_cast<const float(*)[3]>(p.data()), marks.data(), 0, int(p.size()));
        int seen = 0, culled = 0;
        for (size_t i = 0; i < p.size(); ++i) {
            double wx, wy, wz;
            gluProject(p[i][0], p[i][1], p[i][2], mv, pr, vp, &wx, &wy, &wz);
            // In front of the camera (eye z below -near) and inside the window and the depth range.
            const double eyeZ = mv[2] * p[i][0] + mv[6] * p[i][1] + mv[10] * p[i][2] + mv[14];
            const bool inView =
                eyeZ < -0.05 && wz > 0 && wz < 1 && wx >= 0 && wx <= vp[2] && wy >= 0 && wy <= vp[3];
            // Only particles inside the cell: the list speaks of the cell's own boxes.
            double local[3];
            for (int k = 0; k < 3; ++k)
                local[k] = g.mInv[k] * p[i][0] + g.mInv[4 + k] * p[i][1] + g.mInv[8 + k] * p[i][2] + g.mInv[12 + k];
            const bool inCell = local[0] >= 0 && local[0] < 10 && local[1] >= 0 && local[1] < 10 && local[2] >= 0 &&
                                local[2] < 10;
            if (!inCell)
                continue;
            if (inView) {
                ++seen;
                EXPECT_EQ(list[marks[i]], 1) << "turn " << turn << " particle " << i;
            }
            culled += list[marks[i]] == 0;
        }
        EXPECT_GT(seen, 100) << turn;
        EXPECT_GT(culled, 100) << turn;
    }
}

// The marking loop takes four particles at a time and one at a time for the rest: a range of one
// particle gives the reference. Groups mix box edges, the cell's faces, far values, values that
// are not finite and -0, under an unplaced, a moved and turned, and an oblique cell.
TEST(BoxCullingMath, GroupsOfFourMarkAsOneAtATime)
{
    std::vector<std::array<float, 3>> p;
    const float special[] = {0.0f, -0.0f, 2.5f, 5.0f, 7.5f, 10.0f, -2.5f, 9.9999995f, -1e-30f, 3e6f, -1e9f, NAN, INFINITY};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-30, 40);
    std::uniform_int_distribution<int> pick(0, int(std::size(special)) - 1);
    for (int i = 0; i < 4001; ++i) {  // not a multiple of four: the tail too
        std::array<float, 3> v{u(rng), u(rng), u(rng)};
        if (i % 3 == 0)
            v[i % 9 / 3] = special[pick(rng)];
        p.push_back(v);
    }
    Grid_cls unplaced, turned, oblique;
    turned.n[0] = 3;
    turned.n[1] = 16;
    turned.n[2] = 5;
    const double t[3] = {1.25, -4, 2};
    Pose(37, t, turned);
    oblique.ortho = false;
    const float b[3][3] = {{10, 0, 0}, {4, 8, 0}, {1, 2, 6}};
    std::copy(&b[0][0], &b[0][0] + 9, &oblique.b[0][0]);
    for (const Grid_cls* g : {&unplaced, &turned, &oblique}) {
        const int total = g->n[0] * g->n[1] * g->n[2];
        std::vector<uint16_t> all(p.size(), 0xFFFF), one(p.size(), 0xFFFF);
        const auto* pos = reinterpret_cast<const float(*)[3]>(p.data());
        BoxCullingMath::MarkRange(*g, pos, all.data(), 0, int(p.size()));
        for (int i = 0; i < int(p.size()); ++i)
            BoxCullingMath::MarkRange(*g, pos, one.data(), i, i + 1);
        for (size_t i = 0; i < p.size(); ++i) {
            ASSERT_LT(all[i], total) << i;
            ASSERT_EQ(all[i], one[i]) << i << ": " << p[i][0] << " " << p[i][1] << " " << p[i][2];
        }
        // The split over the pool gives the same marks.
        std::vector<std::array<float, 3>> big;
        for (int r = 0; r < 70; ++r)
            big.insert(big.end(), p.begin(), p.end());
        std::vector<uint16_t> pooled(big.size(), 0xFFFF);
        BoxCullingMath::MarkAll(*g, reinterpret_cast<const float(*)[3]>(big.data()), pooled.data(), int(big.size()));
        for (size_t i = 0; i < big.size(); ++i)
            ASSERT_EQ(pooled[i], all[i % p.size()]) << i;
    }
}

namespace {
class BoxCullingFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        mCtrl = FilterCtrl_cls::GetPCCtrl(0);
        ASSERT_NE(mCtrl, nullptr);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    FilterBoxCulling_cls* Add()
    {
        const int at = mCtrl->AddFilter(11, -1, nullptr, nullptr, nullptr, nullptr);
        mCtrl->UpdateInterpolatedValue(-1);
        return static_cast<FilterBoxCulling_cls*>(mCtrl->GetPCBase(at));
    }
    TempDataDir mDir;
    std::string mOldDir;
    std::unique_ptr<Main_cls> mMain;
    FilterCtrl_cls* mCtrl = nullptr;
};
}  // namespace

TEST_F(BoxCullingFilter, CountsAreHeldInRangeAndOnlyTheFirstValidFilterActs)
{
    FilterBoxCulling_cls* first = Add();
    FilterBoxCulling_cls* second = Add();
    EXPECT_EQ(mCtrl->GetPCBoxCulling(), first);
    EXPECT_EQ(first->GetPCData()->GetBoxNumTotal(), 64);
    // Counts from a file outside 1-16 are held there: the marks stay 16-bit.
    first->GetPCData()->mCBoxNum.ReadStrLine("BoxNum=0 99 -3");
    EXPECT_EQ(first->GetPCData()->GetBoxNum(0), 1);
    EXPECT_EQ(first->GetPCData()->GetBoxNum(1), 16);
    EXPECT_EQ(first->GetPCData()->GetBoxNum(2), 1);
    first->GetPCData()->mCFilterValid.mValue = false;
    EXPECT_EQ(mCtrl->GetPCBoxCulling(), second);
}
