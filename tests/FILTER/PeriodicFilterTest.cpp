// The Periodic filter without a display: its fold through the Filtering controller of the main
// object against a fold written here independently (orthogonal, moved, turned and oblique cells),
// the cell's half-open bounds, a second fold that changes nothing, and degenerate boxes.
#include "APP/Main.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterPeriodic.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PeriodicBoundary.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {
using Vec = std::vector<std::array<float, 3>>;

// Reference fold: fractional coordinates by Gaussian elimination with pivoting, wrapped with fmod.
std::array<double, 3> ReferenceFold(const double b[3][3], const double origin[3], const float p[3])
{
    double a[3][4];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            a[r][c] = b[c][r];
        a[r][3] = double(p[r]) - origin[r];
    }
    for (int c = 0; c < 3; ++c) {
        int best = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[best][c]))
                best = r;
        std::swap(a[c], a[best]);
        for (int r = 0; r < 3; ++r)
            if (r != c) {
                const double k = a[r][c] / a[c][c];
                for (int j = c; j < 4; ++j)
                    a[r][j] -= k * a[c][j];
            }
    }
    std::array<double, 3> out{origin[0], origin[1], origin[2]};
    for (int i = 0; i < 3; ++i) {
        double f = std::fmod(a[i][3] / a[i][i], 1.0);
        if (f < 0)
            f += 1.0;
        for (int k = 0; k < 3; ++k)
            out[k] += f * b[i][k];
    }
    return out;
}

class PeriodicFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        mBox = PeriodicBoundary_cls::GetPCPeriodic();
        ASSERT_NE(mBox, nullptr);
        mCtrl = FilterCtrl_cls::GetPCCtrl(0);
        ASSERT_NE(mCtrl, nullptr);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    FilterPeriodic_cls* AddPeriodic(double tx, double ty, double tz, double rx = 0, double ry = 0, double rz = 0)
    {
        auto* f = static_cast<FilterPeriodic_cls*>(mCtrl->GetPCBase(mCtrl->AddFilter(10, -1, nullptr, nullptr, nullptr, nullptr)));
        f->GetPCData()->SetInitValueTrans(tx, ty, tz);
        f->GetPCData()->SetInitValueRot(rx, ry, rz);
        mCtrl->UpdateInterpolatedValue(-1);
        return f;
    }
    void SetBox(const float v[3][3], const float size[3])
    {
        for (int i = 0; i < 3; ++i) {
            mBox->mCBaseVector[i].mDim = 3;
            mBox->mCBoxSize.mValues[i] = size[i];
            for (int k = 0; k < 3; ++k)
                mBox->mCBaseVector[i].mValues[k] = v[i][k];
        }
        mBox->mCBoxSize.mDim = 3;
    }
    void Fold(Vec& p) { mCtrl->CheckPeriodic(reinterpret_cast<float(*)[3]>(p.data()), static_cast<int>(p.size())); }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
    PeriodicBoundary_cls* mBox = nullptr;
    FilterCtrl_cls* mCtrl = nullptr;
};

Vec RandomPositions(int n, float spread, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-spread, spread);
    Vec p(static_cast<size_t>(n));
    for (auto& q : p)
        q = {d(rng), d(rng), d(rng)};
    return p;
}
}  // namespace

// The default 10-box with the cell at the origin, then moved to (-5, -5, -5): a table of points,
// among them the box length itself and points a hair below the cell's start.
TEST_F(PeriodicFilter, OrthogonalTableAgainstTheReference)
{
    struct Case {
        float in[3], out[3];
    };
    const Case atOrigin[] = {{{12, -3, 5}, {2, 7, 5}},        {{10, 0, 0}, {0, 0, 0}},   {{0, 0, 0}, {0, 0, 0}},
                             {{-10, 20, 9.5f}, {0, 0, 9.5f}}, {{-25, 35, -0.5f}, {5, 5, 9.5f}}};
    AddPeriodic(0, 0, 0);
    for (const Case& c : atOrigin) {
        Vec p{{c.in[0], c.in[1], c.in[2]}};
        Fold(p);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[0][k], c.out[k], 1e-5) << c.in[0] << " " << c.in[1] << " " << c.in[2];
    }
    // A hair below 0 must not come out as 10 (the cell is half open).
    Vec tiny{{-1e-9f, -1e-7f, -1e-30f}};
    Fold(tiny);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(tiny[0][k], 0.0f);
        EXPECT_LT(tiny[0][k], 10.0f);
    }

    mCtrl->GetPCBase(0)->GetPCData()->SetInitValueTrans(-5, -5, -5);
    mCtrl->UpdateInterpolatedValue(-1);
    const double b[3][3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, origin[3] = {-5, -5, -5};
    Vec p = RandomPositions(200000, 60, 7), before = p;
    Fold(p);  // several workers for this count
    for (size_t i = 0; i < p.size(); ++i) {
        const auto r = ReferenceFold(b, origin, before[i].data());
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(p[i][k], -5.0f);
            ASSERT_LT(p[i][k], 5.0f);
            ASSERT_NEAR(p[i][k], r[k], 1e-4 * 10) << i;
        }
    }
}

// A second fold changes no bit, with the cell at the origin and moved.
TEST_F(PeriodicFilter, FoldingTwiceChangesNothing)
{
    for (double t : {0.0, -5.0, 3.25}) {
        SCOPED_TRACE(t);
        mCtrl->ClearFilters();
        AddPeriodic(t, t, t);
        Vec p = RandomPositions(50000, 100, 3);
        Fold(p);
        Vec once = p;
        Fold(p);
        EXPECT_EQ(0, std::memcmp(p.data(), once.data(), p.size() * sizeof p[0]));
    }
}

// The unplaced fold takes four particles at a time and one at a time for the rest: a range of one
// particle gives the reference, bit for bit. Groups mix the faces, a hair below 0, -0, far values
// and values that are not finite (whose particle stays as it is, finite neighbours still fold).
TEST(PeriodicFold, GroupsOfFourFoldAsOneAtATime)
{
    PeriodicFold::Cell_cls cell;
    const float len[3] = {10.0f, 2.5f, 7.0f};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            cell.b[i][k] = i == k ? len[i] : 0.0f;
    for (int i = 0; i < 16; ++i)
        cell.m[i] = cell.mInv[i] = i % 5 == 0 ? 1.0 : 0.0;
    const float special[] = {0.0f, -0.0f, 10.0f, 2.5f, 7.0f, -1e-7f, -1e-30f, 9.9999995f, 3e9f, -2e7f, NAN, -INFINITY};
    Vec p = RandomPositions(4003, 40, 9);
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> pick(0, int(std::size(special)) - 1);
    for (size_t i = 0; i < p.size(); i += 2)
        p[i][i % 3] = special[pick(rng)];
    Vec all = p, one = p;
    PeriodicFold::FoldRange(cell, reinterpret_cast<float(*)[3]>(all.data()), 0, int(all.size()));
    for (int i = 0; i < int(one.size()); ++i)
        PeriodicFold::FoldRange(cell, reinterpret_cast<float(*)[3]>(one.data()), i, i + 1);
    int kept = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        ASSERT_EQ(0, std::memcmp(all[i].data(), one[i].data(), sizeof all[i])) << i;
        const bool finite = std::isfinite(p[i][0]) && std::isfinite(p[i][1]) && std::isfinite(p[i][2]);
        if (!finite) {
            ++kept;
            ASSERT_EQ(0, std::memcmp(all[i].data(), p[i].data(), sizeof p[i])) << i;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            ASSERT_GE(all[i][k], 0.0f) << i;
            ASSERT_LT(all[i][k], len[k]) << i;
        }
    }
    EXPECT_GT(kept, 50);
}

// A turned cell: each result lies in the cell of the filter's frame and differs from its input by
// whole cell vectors of that frame.
TEST_F(PeriodicFilter, TurnedCellFoldsInTheFiltersFrame)
{
    FilterPeriodic_cls* f = AddPeriodic(1, 2, 3, 20, 35, 50);
    double mInv[16];
    f->GetPCData()->currentPose.GetGLMatrixInvd(mInv);
    auto local = [&](const double* v, double w, double* out) {
        for (int r = 0; r < 3; ++r)
            out[r] = mInv[r] * v[0] + mInv[4 + r] * v[1] + mInv[8 + r] * v[2] + w * mInv[12 + r];
    };
    Vec p = RandomPositions(20000, 40, 11), before = p;
    Fold(p);
    for (size_t i = 0; i < p.size(); ++i) {
        const double a[3] = {p[i][0], p[i][1], p[i][2]};
        const double d[3] = {p[i][0] - double(before[i][0]), p[i][1] - double(before[i][1]),
                             p[i][2] - double(before[i][2])};
        double u[3], du[3];
        local(a, 1, u);
        local(d, 0, du);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GT(u[k], -1e-3) << i;
            ASSERT_LT(u[k], 10 + 1e-3) << i;
            ASSERT_NEAR(du[k] / 10, std::round(du[k] / 10), 1e-4) << i;
        }
    }
}

// An oblique box folds along its own vectors: the reference fold matches, and a point moved by
// exactly b1 comes back where it was.
TEST_F(PeriodicFilter, ObliqueBoxAgainstTheReference)
{
    const float v[3][3] = {{8, 0, 0}, {3, 7, 0}, {1, 2, 9}}, size[3] = {1, 1, 1};
    SetBox(v, size);
    ASSERT_FALSE(mBox->IsOrthographic());
    AddPeriodic(0, 0, 0);
    const double b[3][3] = {{8, 0, 0}, {3, 7, 0}, {1, 2, 9}}, origin[3] = {0, 0, 0};
    Vec p = RandomPositions(30000, 50, 5), before = p;
    Fold(p);
    for (size_t i = 0; i < p.size(); ++i) {
        const auto r = ReferenceFold(b, origin, before[i].data());
        for (int k = 0; k < 3; ++k)
            ASSERT_NEAR(p[i][k], r[k], 1e-4 * 9) << i;
    }
    Vec q{{2, 3, 4}, {2 + 3, 3 + 7, 4}};
    Fold(q);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(q[1][k], q[0][k], 1e-5);
}

// Zero or negative sizes and flat vectors: one message, the positions untouched, no NaN.
TEST_F(PeriodicFilter, DegenerateBoxesGiveAMessageAndLeaveThePositions)
{
    struct Case {
        const char* name;
        float v[3][3], size[3];
    };
    const Case cases[] = {{"zero size", {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, {1, 0, 1}},
                          {"negative size", {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, {1, 1, -2}},
                          {"zero vector", {{10, 0, 0}, {0, 0, 0}, {0, 0, 10}}, {1, 1, 1}},
                          {"flat oblique", {{10, 0, 0}, {5, 5, 0}, {1, 1, 0}}, {1, 1, 1}}};
    AddPeriodic(0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A usable box in between re-arms the message.
        const float good[3][3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}}, one[3] = {1, 1, 1};
        SetBox(good, one);
        Vec warm{{1, 1, 1}};
        Fold(warm);
        mBoxes.Clear();
        SetBox(c.v, c.size);
        Vec p = RandomPositions(1000, 30, 1), before = p;
        Fold(p);
        Fold(p);
        EXPECT_EQ(0, std::memcmp(p.data(), before.data(), p.size() * sizeof p[0]));
        const auto boxes = mBoxes.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.Contains("zero or negative size"));
    }
}

// An invalid filter leaves the positions; two filters fold into the second one's cell.
TEST_F(PeriodicFilter, InvalidFilterAndTwoFiltersInListOrder)
{
    FilterPeriodic_cls* first = AddPeriodic(0, 0, 0);
    first->GetPCData()->mCFilterValid.mValue = false;
    Vec p{{12, -3, 5}};
    Fold(p);
    EXPECT_EQ(p[0][0], 12.0f);
    first->GetPCData()->mCFilterValid.mValue = true;
    AddPeriodic(-5, -5, -5);
    Fold(p);
    const float expect[3] = {2, -3, -5};  // 5 is the second cell's open end
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[0][k], expect[k], 1e-5);
}
