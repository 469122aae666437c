// The Boolean filter's region tests against formulas written here from the region definitions:
// every shape with and without a soft border and a rotation under each operator, the same
// results at the worker tiers' sizes, the boundary cases, and the chain's weights.
#include "BASE/ThreadCommon.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "SCENE/SceneObj.h"
#include "UndoTestSupport.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {
FilterBoolean_cls* AddBoolean(FilterCtrl_cls& ctrl)
{
    return static_cast<FilterBoolean_cls*>(ctrl.GetPCBase(ctrl.AddFilter(0, -1, nullptr, nullptr, nullptr, nullptr)));
}

struct Region {
    int region, op;
    double border;
    bool rotate;
};

void Place(FilterBoolean_cls* f, const Region& s)
{
    FilterBooleanData_cls* d = f->GetPCData();
    d->mCRegionType.mValue = s.region;
    d->mCOperatorType.mValue = s.op;
    d->mCBorderFactor.mValue = static_cast<float>(s.border);
    d->SetInitValueTrans(0.3, -0.2, 0.1);
    d->SetInitValueScale(1.5, 0.8, 1.2);
    d->SetInitValueRot(s.rotate ? 30.0 : 0.0, s.rotate ? -20.0 : 0.0, s.rotate ? 55.0 : 0.0);
    d->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
}

// Unit-frame coordinates from the forward placement: p = position + sx x' view + sy y' left + sz z' up.
void UnitFrame(const FilterBooleanData_cls* d, const float* p, double* u)
{
    double F[16];
    d->currentPose.GetGLMatrix(F);
    const double s[3] = {1.5, 0.8, 1.2};
    for (int a = 0; a < 3; ++a) {
        double v = 0;
        for (int i = 0; i < 3; ++i)
            v += (p[i] - F[12 + i]) * F[4 * a + i];
        u[a] = v / s[a];
    }
}

// Soft ramp of a coordinate against the half-width 1/2, by the definition.
double Fade(double u, double b)
{
    const double out = std::fabs(u) - 0.5;  // distance outside the face
    if (out <= 0)
        return 1;
    return std::max(0.0, 1 - out / (b / 2));
}

// The region factor of the shape at u, and whether u is near a hard edge (skipped by the table).
double Expected(int region, double b, const double* u, bool& nearEdge)
{
    const double x = u[0], y = u[1], z = u[2];
    const double rho = std::hypot(x, y), r = std::sqrt(x * x + y * y + z * z);
    const double eps = 1e-5;
    auto near = [&](double v, double edge) { return std::fabs(v - edge) < eps; };
    nearEdge = false;
    switch (region) {
    case 0:
        nearEdge = near(std::fabs(x), 0.5) || near(std::fabs(y), 0.5) || near(std::fabs(z), 0.5);
        if (b == 0)
            return std::fabs(x) < 0.5 && std::fabs(y) < 0.5 && std::fabs(z) < 0.5;
        return Fade(x, b) * Fade(y, b) * Fade(z, b);
    case 1:
        nearEdge = near(z, 0);
        if (b == 0)
            return z < 0;
        return z <= 0 ? 1 : std::max(0.0, 1 - z / b);
    case 2:
        nearEdge = near(r, 0.5);
        return b == 0 ? double(r < 0.5) : Fade(r, b);
    case 3:
        nearEdge = near(rho, 0.5) || near(std::fabs(z), 0.5);
        if (b == 0)
            return rho < 0.5 && std::fabs(z) < 0.5;
        return Fade(rho, b) * Fade(z, b);
    default: {
        // The default wedge (radii 0 and 1, full angles) is the ball of radius 1.
        nearEdge = near(r, 1);
        if (b == 0)
            return r <= 1;
        return r <= 1 ? 1 : std::max(0.0, 1 - (r - 1) / b);
    }
    }
}

double Apply(int op, double q, double f)
{
    if (op == 0)
        return q * f;
    if (op == 1)
        return q * (1 - f);
    return std::min(1.0, q + f);
}

struct Trial {
    std::vector<ArrayAndIndex_cls> order;
    std::vector<float> pos, factors, start;
};

// n particles in a box a little larger than every shape with its border, entries in a shuffled
// order, factors starting at random values so that every operator shows.
Trial MakeRun(int n, unsigned seed)
{
    Trial r;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> coord(-1.6f, 1.6f), q(0.0f, 1.0f);
    r.pos.resize(3 * size_t(n));
    for (float& v : r.pos)
        v = coord(rng);
    r.order.resize(n);
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[i] = i;
    std::shuffle(perm.begin(), perm.end(), rng);
    for (int i = 0; i < n; ++i)
        r.order[i].index = perm[i];
    r.factors.resize(n);
    for (float& v : r.factors)
        v = q(rng);
    r.start = r.factors;
    return r;
}

const float (*Positions(const Trial& r))[3] { return reinterpret_cast<const float(*)[3]>(r.pos.data()); }

// Checks every entry against the formula; returns how many were compared.
int Compare(FilterBoolean_cls* f, const Region& s, const Trial& r)
{
    int compared = 0, wrong = 0;
    for (size_t k = 0; k < r.order.size(); ++k) {
        double u[3];
        UnitFrame(f->GetPCData(), &r.pos[3 * size_t(r.order[k].index)], u);
        bool edge = false;
        const double e = Apply(s.op, r.start[k], Expected(s.region, s.border, u, edge));
        if (edge)
            continue;
        ++compared;
        if (std::fabs(e - r.factors[k]) > 2e-4 && ++wrong <= 5)
            ADD_FAILURE() << "region " << s.region << " op " << s.op << " border " << s.border << " rotate "
                          << s.rotate << " entry " << k << ": " << r.factors[k] << " expected " << e;
    }
    return compared;
}

class BooleanRegion : public UndoFixture {};
}  // namespace

// Region x border x rotation x operator against the formulas, on 3,000 shuffled entries.
TEST_F(BooleanRegion, EveryShapeBorderRotationAndOperatorMatchesTheFormulas)
{
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* f = AddBoolean(ctrl);
    for (int region = 0; region < 5; ++region)
        for (double border : {0.0, 0.3})
            for (bool rotate : {false, true})
                for (int op = 0; op < 3; ++op) {
                    const Region s{region, op, border, rotate};
                    Place(f, s);
                    float m[16];
                    bool rotates = !rotate;
                    f->GetInvertMatrix(m, rotates, 0.0);
                    EXPECT_EQ(rotates, rotate);
                    Trial r = MakeRun(3000, 7 + region * 10 + op);
                    f->CheckBoolean(r.order.data(), Positions(r), 3000, r.factors.data(), 0.0);
                    EXPECT_GT(Compare(f, s, r), 2900);
                    // Something is inside and something outside, so the case shows.
                    int changed = 0;
                    for (size_t k = 0; k < r.factors.size(); ++k)
                        changed += r.factors[k] != r.start[k];
                    EXPECT_GT(changed, 20) << region << " " << op;
                    EXPECT_LT(changed, 2990) << region << " " << op;
                }
}

// The worker tiers (1, 2 and 4 workers) split the entries but give the same factors.
TEST_F(BooleanRegion, WorkerTiersGiveTheSameResults)
{
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* f = AddBoolean(ctrl);
    for (const Region s : {Region{0, 0, 0.0, true}, Region{2, 1, 0.2, true}, Region{4, 2, 0.1, false}}) {
        Place(f, s);
        for (int n : {9999, 10001, 2000000}) {
            Trial r = MakeRun(n, 99);
            f->CheckBoolean(r.order.data(), Positions(r), n, r.factors.data(), 0.0);
            EXPECT_GT(Compare(f, s, r), n * 97 / 100) << n;
        }
    }
}

// Boundary cases without rotation, where the unit frame is exact: faces, the border's middle,
// the plane's band, a wedge through 0 degrees, an invalid filter and an empty order.
TEST_F(BooleanRegion, EdgesWedgeLimitsInvalidAndEmpty)
{
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* f = AddBoolean(ctrl);
    FilterBooleanData_cls* d = f->GetPCData();
    d->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
    struct Case {
        int region;
        float border;
        float x, y, z;
        float expected;
    };
    const Case cases[] = {
        {0, 0.0f, 0.5f, 0, 0, 0.0f},      // on a face: outside for the hard box
        {0, 0.01f, 0.5f, 0, 0, 1.0f},     // and at 1 for the soft one
        {0, 0.01f, 0.5025f, 0, 0, 0.5f},  // halfway through the band of width b/2
        {0, 0.01f, 0.506f, 0, 0, 0.0f},   // beyond the band
        {0, 0.01f, 0.49f, 0.49f, -0.49f, 1.0f},
        {1, 0.2f, 5, 5, -3, 1.0f},        // the whole -z side
        {1, 0.2f, 0, 0, 0.1f, 0.5f},      // the band has width b
        {1, 0.0f, 0, 0, 0.0f, 0.0f},
        {2, 0.0f, 0.3f, 0.3f, 0.2f, 1.0f},
        {2, 0.0f, 0.3f, 0.3f, 0.3f, 0.0f},
        {3, 0.0f, 0.4f, 0.2f, 0.45f, 1.0f},
        {3, 0.0f, 0.4f, 0.2f, 0.55f, 0.0f},
        {4, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}, // the origin of the default wedge
        {4, 0.0f, 0.0f, 0.0f, 1.01f, 0.0f},
    };
    for (const Case& c : cases) {
        d->mCRegionType.mValue = c.region;
        d->mCBorderFactor.mValue = c.border;
        ArrayAndIndex_cls e[1];
        e[0].index = 0;
        const float p[1][3] = {{c.x, c.y, c.z}};
        float q = 1.0f;
        f->CheckBoolean(e, p, 1, &q, 0.0);
        EXPECT_NEAR(q, c.expected, 1e-4) << c.region << " " << c.border << " " << c.x << " " << c.y << " " << c.z;
    }

    // Azimuth limits 300 and 420 pass through 0: 330, 10 and 50 degrees in, 70 and 200 out.
    d->mCRegionType.mValue = 4;
    d->mCBorderFactor.mValue = 0.0f;
    d->mCWedgePhi.SetItem("WedgePhi=", "300 420");
    const float az[5] = {330, 10, 50, 70, 200};
    const float in[5] = {1, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        const double a = az[i] * 3.14159265358979 / 180;
        const float p[1][3] = {{float(0.5 * std::cos(a)), float(0.5 * std::sin(a)), 0.1f}};
        ArrayAndIndex_cls e[1];
        e[0].index = 0;
        float q = 1.0f;
        f->CheckBoolean(e, p, 1, &q, 0.0);
        EXPECT_EQ(q, in[i]) << az[i];
    }
    // An upper elevation below the lower one admits nothing; an elevation band fades a soft wedge.
    d->mCWedgePhi.SetItem("WedgePhi=", "0 360");
    d->mCWedgeTheta.SetItem("WedgeTheta=", "10 -10");
    {
        const float p[1][3] = {{0.5f, 0, 0}};
        ArrayAndIndex_cls e[1];
        e[0].index = 0;
        float q = 1.0f;
        f->CheckBoolean(e, p, 1, &q, 0.0);
        EXPECT_EQ(q, 0.0f);
    }
    d->mCWedgeTheta.SetItem("WedgeTheta=", "0 90");
    d->mCBorderFactor.mValue = 0.2f;  // angular band 18 degrees
    {
        const double a = -9 * 3.14159 / 180;  // halfway through the band below 0 degrees
        const float p[1][3] = {{float(0.5 * std::cos(a)), 0, float(0.5 * std::sin(a))}};
        ArrayAndIndex_cls e[1];
        e[0].index = 0;
        float q = 1.0f;
        f->CheckBoolean(e, p, 1, &q, 0.0);
        EXPECT_NEAR(q, 0.5f, 1e-3);
    }

    // Invalid: the factors stay. Count 0: nothing is touched and the call returns.
    ctrl.SetValue(d->GetName() + "::FilterValid=", 0, 0, "");
    const float far[1][3] = {{9, 9, 9}};
    ArrayAndIndex_cls e[1];
    e[0].index = 0;
    float q = 0.7f;
    f->CheckBoolean(e, far, 1, &q, 0.0);
    EXPECT_EQ(q, 0.7f);
    ctrl.SetValue(d->GetName() + "::FilterValid=", 0, 1, "");
    f->CheckBoolean(e, far, 0, &q, 0.0);
    EXPECT_EQ(q, 0.7f);
}

// Through the controller's chain: an Add after an Intersect brings particles back at full weight;
// a soft border gives fractional weights, the status text follows the settings and the placement,
// and removing the last soft filter leaves every entry at full weight.
TEST_F(BooleanRegion, ChainOperatorsStatusAndRemovingTheLastSoftFilter)
{
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* a = AddBoolean(ctrl);  // unit box at the origin, Intersect
    FilterBoolean_cls* b = AddBoolean(ctrl);
    a->GetPCData()->mCBorderFactor.mValue = 0.0f;
    b->GetPCData()->mCOperatorType.mValue = 2;  // Add
    b->GetPCData()->mCBorderFactor.mValue = 0.0f;
    b->GetPCData()->SetInitValueTrans(2, 0, 0);
    a->GetPCData()->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
    b->GetPCData()->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
    const float pos[4][3] = {{0, 0, 0}, {2, 0, 0}, {5, 0, 0}, {0.5025f, 0, 0}};
    auto fresh = [](ArrayAndIndex_cls* o) {
        for (int i = 0; i < 4; ++i)
            o[i].index = i;
    };
    ArrayAndIndex_cls order[4];
    fresh(order);
    ASSERT_EQ(ctrl.CheckBoolean(order, pos, nullptr, 4, 4, 0.0), 2);
    EXPECT_EQ(order[0].index, 0);
    EXPECT_EQ(order[1].index, 1);  // removed by the box, brought back by the Add
    EXPECT_EQ(order[1].weight, 4096);
    EXPECT_FALSE(ctrl.IsBooleanChangeConstantColor());

    const wxString before = ctrl.GetStrFilterStatusBoolean(0.0);
    a->GetPCData()->mCWedgeR.SetItem("WedgeR=", "0 2");  // unused by the box, still in the status
    EXPECT_NE(ctrl.GetStrFilterStatusBoolean(0.0), before);
    const wxString edited = ctrl.GetStrFilterStatusBoolean(0.0);
    a->GetPCData()->SetInitValueTrans(0.1, 0, 0);
    a->GetPCData()->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());
    EXPECT_NE(ctrl.GetStrFilterStatusBoolean(0.0), edited);
    a->GetPCData()->SetInitValueTrans(0, 0, 0);
    a->GetPCData()->UpdateCurrentObj(0.0, 0, SceneObjVisited_cls());

    ctrl.RemoveFilter(1);
    a->GetPCData()->mCBorderFactor.mValue = 0.01f;
    EXPECT_TRUE(ctrl.IsBooleanChangeConstantColor());
    fresh(order);
    ASSERT_EQ(ctrl.CheckBoolean(order, pos, nullptr, 4, 4, 0.0), 2);
    EXPECT_EQ(order[1].index, 3);
    EXPECT_NEAR(order[1].weight, 2048, 2);
    ctrl.RemoveFilter(0);
    EXPECT_FALSE(ctrl.IsBooleanChangeConstantColor());
    // The same order, rebuilt without touching the weights, as the unsorted depth sort does.
    fresh(order);
    ASSERT_EQ(ctrl.CheckBoolean(order, pos, nullptr, 4, 4, 0.0), 4);
    for (const ArrayAndIndex_cls& e : order)
        EXPECT_EQ(e.weight, 4096);
}

// The compaction keeps the order of the kept entries and drops zero, negative and NaN factors.
TEST(FilterChain, LargeOrdersCompactLikeSmallOnes)
{
    const int n = 2500001;
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.5f, 1.0f);
    std::vector<float> factors(n);
    for (float& f : factors)
        f = u(rng);
    factors[17] = std::nanf("");
    std::vector<ArrayAndIndex_cls> order(n);
    for (int i = 0; i < n; ++i) {
        order[i].index = n - i;
        order[i].key = float(i);
    }
    std::vector<ArrayAndIndex_cls> expect;
    for (int i = 0; i < n; ++i)
        if (factors[i] > 0) {
            expect.push_back(order[i]);
            expect.back().weight = static_cast<uint16_t>(static_cast<int>(factors[i] * 4096.0f));
        }
    ASSERT_EQ(FilterCtrl_cls::CompactByFactors(order.data(), factors.data(), n), int(expect.size()));
    for (size_t k = 0; k < expect.size(); ++k)
        if (order[k].index != expect[k].index || order[k].key != expect[k].key || order[k].weight != expect[k].weight) {
            ADD_FAILURE() << "entry " << k;
            break;
        }
}

// The controller runs the chain block by block on a team of any width: the kept entries, their
// order and weights are those of the filters applied one after the other over the whole order
// and compacted at the end (a soft rotated box, a Filtering list, a hard sphere that adds back).
TEST_F(BooleanRegion, ChainOnAnyTeamWidthMatchesFilterByFilter)
{
    const int n = 2000003;
    Trial r = MakeRun(n, 41);
    for (int k = 0; k < n; ++k)
        r.order[k].key = float(k);
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterBoolean_cls* box = AddBoolean(ctrl);
    Place(box, Region{0, 0, 0.3, true});
    auto* list = static_cast<FilterFiltering_cls*>(ctrl.GetPCBase(ctrl.AddFilter(6, -1, nullptr, nullptr, nullptr, nullptr)));
    list->GetPCData()->mCFilteringType.mValue = 1;  // hide
    list->GetPCData()->mCFilteringString.mStr = "1000-500000, 700000-5-900000";
    FilterBoolean_cls* ball = AddBoolean(ctrl);
    Place(ball, Region{2, 2, 0.0, false});

    std::vector<ArrayAndIndex_cls> expect = r.order;
    std::vector<float> factors(n, 1.0f);
    box->CheckBoolean(expect.data(), Positions(r), n, factors.data(), 0.0);
    list->CheckFiltering(expect.data(), Positions(r), nullptr, n, n, factors.data());
    ball->CheckBoolean(expect.data(), Positions(r), n, factors.data(), 0.0);
    const int kept = FilterCtrl_cls::CompactByFactors(expect.data(), factors.data(), n);
    ASSERT_GT(kept, n / 20);
    ASSERT_LT(kept, n - n / 20);
    for (int width : {1, 3, 8, 16}) {
        ThreadCommon_cls::msCPUCount = width;
        std::vector<ArrayAndIndex_cls> order = r.order;
        EXPECT_EQ(ctrl.CheckBoolean(order.data(), Positions(r), nullptr, n, n, 0.0), kept) << width;
        for (int k = 0; k < kept; ++k)
            if (order[k].index != expect[k].index || order[k].key != expect[k].key ||
                order[k].weight != expect[k].weight) {
                ADD_FAILURE() << "team width " << width << ", entry " << k;
                break;
            }
    }
    ThreadCommon_cls::msCPUCount = 0;
}
