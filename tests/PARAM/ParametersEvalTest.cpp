// Keyframed scalar evaluation against an independent cubic Hermite, tolerance and periodic
// rules, and the key queries.
#include <cmath>

#include "ParamTestUtil.h"

namespace {

// The order is time, value, type, unlike KeyFrame_cls::Set, so Build swaps the two.
struct K {
    double t, v;
    unsigned type;
    double d1, d2;
};

// Independent reference: the curve through the keys with the standard Hermite basis. Tangents:
// LINEAR keys the slope to their successor, AUTO/SEMIAUTO keys the slope between their
// neighbours (one-sided at the ends), SEMIAUTO scaled by d2, HERMITE keys their own d1.
double Nearest(double ref, double v, double P) {
    if (P <= 0) return v;
    // Moves v by whole periods to the copy closest to ref: for ref 350, v 10 and P 360 the
    // quotient is -0.94, k is -1 and the result 370. A tie rounds away from zero, so v 180 at ref
    // 0 gives -180.
    double k = std::round((v - ref) / P);
    return v - k * P;
}

double Reference(const std::vector<K>& keys, double t, double P) {
    size_t n = keys.size();
    // These two returns hold the end values outside the keys and also bound the search below,
    // which stops before the last key because t is less than its time.
    if (t <= keys[0].t) return keys[0].v;
    if (t >= keys[n - 1].t) return keys[n - 1].v;
    auto slope = [&](size_t a, size_t b) {
        return (Nearest(keys[a].v, keys[b].v, P) - keys[a].v) / (keys[b].t - keys[a].t);
    };
    auto tangent = [&](size_t k) {
        const K& key = keys[k];
        double m;
        if (key.type == KEY_HERMITE) return key.d1;
        if (key.type == KEY_STEP) return 0.0;
        // A linear key's tangent only matters for the segment that ends at it, when the key before
        // is a Hermite one; the segment it starts is a straight line.
        if (key.type == KEY_LINEAR)
            m = (k + 1 < n) ? slope(k, k + 1) : 0.0;
        else
            m = slope(k == 0 ? 0 : k - 1, k + 1 < n ? k + 1 : n - 1);
        // In the mixed case the key at 0.6 has the neighbours -2 at 0.45 and 0 at 0.8: the slope
        // 2/0.35, about 5.71, is halved by its d2 to 2.86.
        return key.type == KEY_HERMITE_SEMIAUTO ? m * key.d2 : m;
    };
    size_t i = 0;
    while (!(t < keys[i + 1].t)) ++i;
    double h = keys[i + 1].t - keys[i].t, s = (t - keys[i].t) / h;
    double y0 = keys[i].v, y1 = Nearest(y0, keys[i + 1].v, P);
    switch (keys[i].type) {
        case KEY_STEP: return y0;
        case KEY_LINEAR: return y0 + s * (y1 - y0);
        default: {
            double m0 = tangent(i), m1 = tangent(i + 1);
            double h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
            double h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
            return h00 * y0 + h10 * h * m0 + h01 * y1 + h11 * h * m1;
        }
    }
}

Parameters_cls Build(const std::vector<K>& keys, int period) {
    Parameters_cls p("G x", "x", 0, true);
    // The period has to be set before AdjustAutoControl, since the automatic tangents follow the
    // short way round the period.
    p.mCPeriodic.mValue = period;
    p.mvKey.clear();
    for (const K& k : keys) {
        KeyFrame_cls f;
        f.Set(k.t, k.type, k.v, k.d1, k.d2, false);
        p.mvKey.push_back(f);
    }
    p.AdjustAutoControl();
    return p;
}

}  // namespace

class ParamEval : public ParamFixture {};

TEST_F(ParamEval, MatchesIndependentHermiteBetweenKeys) {
    struct Case {
        const char* name;
        std::vector<K> keys;
        int period;
    } cases[] = {
        {"mixed types",
         {{0, 1, KEY_HERMITE_AUTO, 0, 0},
          {0.2, 3, KEY_LINEAR, 0, 0},
          {0.45, -2, KEY_HERMITE, 5, 0},
          {0.6, 4, KEY_HERMITE_SEMIAUTO, 0, 0.5},
          {0.8, 0, KEY_STEP, 0, 0},
          {0.9, 2, KEY_HERMITE_AUTO, 0, 0},
          {1.0, -1, KEY_HERMITE_AUTO, 0, 0}},
         0},
        {"all auto", {{0.1, 0, 1, 0, 0}, {0.3, 10, 1, 0, 0}, {0.7, -4, 1, 0, 0}, {0.95, 6, 1, 0, 0}}, 0},
        {"periodic angles",
         {{0, 350, KEY_LINEAR, 0, 0}, {0.3, 10, KEY_HERMITE_AUTO, 0, 0}, {0.6, 200, KEY_HERMITE_AUTO, 0, 0},
          {1, 90, KEY_HERMITE_AUTO, 0, 0}},
         360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parameters_cls p = Build(c.keys, c.period);
        for (int i = 0; i <= 1000; ++i) {
            double t = i / 1000.0;
            // The second argument is a tolerance. With 0 the curve is followed right up to the
            // last key; with -1 a time within half a grid step of it would return its value and
            // differ from Reference.
            EXPECT_NEAR(p.GetInterpolatedValue(t, 0, false), Reference(c.keys, t, c.period), 1e-9) << "t=" << t;
            EXPECT_NEAR(p.GetInterpolatedValueFast(t), Reference(c.keys, t, c.period), 1e-9) << "t=" << t;
        }
    }
}

TEST_F(ParamEval, DerivativeMatchesFiniteDifference) {
    Parameters_cls p = Build({{0, 0, 1, 0, 0}, {0.4, 5, 3, -2, 0}, {1, 1, 1, 0, 0}}, 0);
    // The times keep clear of the key at 0.4 so that both samples of the difference lie in one
    // segment.
    for (double t : {0.1, 0.35, 0.5, 0.9}) {
        double h = 1e-6;
        double fd = (p.GetInterpolatedValue(t + h, 0, false) - p.GetInterpolatedValue(t - h, 0, false)) / (2 * h);
        EXPECT_NEAR(p.GetVelocityValue(t), fd, 1e-4);
    }
}

TEST_F(ParamEval, TableOfRules) {
    Parameters_cls fresh("G x", "x", 0, true);
    EXPECT_EQ(fresh.GetKeyNumber(), 1);
    EXPECT_EQ(fresh.CalcInterpolatedValue(0.7, -1, false), 0.0);

    Parameters_cls lin = Build({{0, 0, 0, 0, 0}, {1, 10, 0, 0, 0}}, 0);
    EXPECT_DOUBLE_EQ(lin.CalcInterpolatedValue(0.5, -1, false), 5);
    Parameters_cls::msCurrentDoubleIndex = 0.25;
    // A time of -1 stands for the current scene time, here 0.25, and the result is also kept in
    // mCurrentValue.
    EXPECT_DOUBLE_EQ(lin.CalcInterpolatedValue(-1, -1, false), 2.5);
    EXPECT_DOUBLE_EQ(lin.mCurrentValue, 2.5);
    // With the last argument true, 1.25 wraps to 0.25; with false it is held at the end value.
    EXPECT_DOUBLE_EQ(lin.GetInterpolatedValue(1.25, -1, true), 2.5);
    EXPECT_DOUBLE_EQ(lin.GetInterpolatedValue(1.25, -1, false), 10);
    lin.mCTimeDepend.mValue = false;
    EXPECT_EQ(lin.GetInterpolatedValue(0.5, -1, false), 0);

    Parameters_cls half = Build({{0, 0, 0, 0, 0}, {0.5, 8, 0, 0, 0}}, 0);
    EXPECT_EQ(half.GetInterpolatedValue(0.497, -1, false), 8);  // within half a step of the last key

    // From 350 the short way to 10 runs to 370, so halfway is 360, which is not brought back to 0.
    // The reverse runs from 10 down to -10, so halfway is 0.
    EXPECT_DOUBLE_EQ(Build({{0, 350, 0, 0, 0}, {1, 10, 0, 0, 0}}, 360).GetInterpolatedValue(0.5, -1, false), 360);
    EXPECT_DOUBLE_EQ(Build({{0, 10, 0, 0, 0}, {1, 350, 0, 0, 0}}, 360).GetInterpolatedValue(0.5, -1, false), 0);
    EXPECT_EQ(Parameters_cls::GetValue1Periodic(0, 180, 360), -180);
    EXPECT_EQ(Parameters_cls::GetValue1Periodic(180, 0, 360), 360);
    EXPECT_EQ(Parameters_cls::GetValue1Periodic(0, 1e12 + 30, 360), Nearest(0, 1e12 + 30, 360));

    Parameters_cls step = Build({{0.2, 3, KEY_STEP, 0, 0}, {0.8, 7, 0, 0, 0}}, 0);
    for (double t : {0.2, 0.5, 0.79}) EXPECT_EQ(step.GetInterpolatedValue(t, -1, false), 3);

    Parameters_cls autos = Build({{0, 0, 1, 0, 0}, {0.5, 1, 1, 0, 0}, {1, 0, 1, 0, 0}}, 0);
    // The end keys use a one-sided slope, 1/0.5 = 2 and -2; the middle one uses the slope between
    // its neighbours, (0 - 0)/1 = 0.
    EXPECT_DOUBLE_EQ(autos.mvKey[0].mD1, 2);
    EXPECT_DOUBLE_EQ(autos.mvKey[1].mD1, 0);
    EXPECT_DOUBLE_EQ(autos.mvKey[2].mD1, -2);

    // No frames gives a resolution of 1 instead of a division by zero; 100 frames of 2 steps give
    // 1/200 = 0.005.
    Parameters_cls::SetFrameNumber(0, 1);
    EXPECT_EQ(Parameters_cls::msResolution, 1.0);
    Parameters_cls::SetFrameNumber(100, 2);
    EXPECT_EQ(Parameters_cls::msResolution, 0.005);
    EXPECT_EQ(Parameters_cls::Quantize(0.125, 4), 0.25);
    EXPECT_EQ(Parameters_cls::Quantize(0.124, 4), 0.0);
}

TEST_F(ParamEval, KeyQueries) {
    Parameters_cls p = Build({{0.2, 1, 0, 0, 0}, {0.5, 2, 4, 0, 0}, {0.8, 3, 0, 0, 0}}, 0);
    // Beyond the outer keys the scene's ends, 1 and 0, are the answer.
    EXPECT_EQ(p.GetNextKeyPosDoubleIndex(0.9, -1), 1.0);
    EXPECT_EQ(p.GetPrevKeyPosDoubleIndex(0.1, -1), 0.0);
    EXPECT_EQ(p.GetNextKeyPosDoubleIndex(0.5, -1), 0.8);
    EXPECT_EQ(p.GetPrevKeyPosDoubleIndex(0.5, -1), 0.2);
    EXPECT_EQ(p.GetKeyFrameIndexFromDouble(0.504, -1, false), 1);
    EXPECT_EQ(p.GetKeyFrameIndexFromDouble(0.6, -1, false), -1);
    // With the last argument true the key that governs the time is returned: the one before it, or
    // the first key when there is none before.
    EXPECT_EQ(p.GetKeyFrameIndexFromDouble(0.6, -1, true), 1);
    EXPECT_EQ(p.GetKeyFrameIndexFromDouble(0.1, -1, true), 0);
    EXPECT_EQ(p.GetKeyFrameIndexFromDouble(0.95, -1, true), 2);
    EXPECT_EQ(p.GetInterpTypeFromDouble(0.6), 4u);
    EXPECT_EQ(p.GetAdjacentKey(0.5, 1), 2);
    EXPECT_EQ(p.GetAdjacentKey(0.8, 1), 2);
    EXPECT_EQ(p.GetAdjacentKey(0.6, -1), 1);
    EXPECT_EQ(p.GetAdjacentKey(0.6, 1), 2);
    EXPECT_TRUE(p.IsKeyFrame(0.505, -1));
    EXPECT_FALSE(p.IsKeyFrame(0.52, -1));
    EXPECT_EQ(p.GetKeyFrameIndexToInsert(0.6, -1), 2);
    // An index past the last key returns a marker value instead of reading outside the list.
    EXPECT_EQ(p.GetKeyFrameValue(3), -9999);
    EXPECT_EQ(p.GetKeyFrameDoubleIndex(3), -1);
}
