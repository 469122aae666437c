// The Analytics filter through the World controller of the main object: centre and weighted
// centre against numpy, the small cases (plain centre without values, repaints of one snapshot
// not recomputed), the custom script (missing results are 0, a failing script leaves the results,
// runs again on the next frame and is reported once per text), and "GetFilterInfo" of a script state reading what the controller holds.
#include "APP/Main.h"
#include "ChildProcess.h"
#include "FILTER/FilterAnalytics.h"
#include "FILTER/FilterCtrl.h"
#include "InterpTestSupport.h"
#include "LUA/LuaReadSnapData.h"
#include "RecordingLog.h"
#include "TempDataDir.h"
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {
class AnalyticsFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
        mWorld = FilterCtrl_cls::GetPCCtrl(2);
        ASSERT_NE(mWorld, nullptr);
    }
    void TearDown() override
    {
        mSnap.reset();
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    FilterAnalytics_cls* Add(unsigned type)
    {
        const int at = mWorld->AddFilter(12, -1, nullptr, nullptr, nullptr, nullptr);
        auto* f = static_cast<FilterAnalytics_cls*>(mWorld->GetPCBase(at));
        f->GetPCData()->mCAnalyticsType.mValue = type;
        return f;
    }
    // A drawn snapshot of the positions (and values, when given).
    SnapData_cls* Snapshot(const std::vector<std::array<float, 3>>& p, const std::vector<float>& values = {})
    {
        mSnap.reset();
        mData = MakeSnap(0, static_cast<int>(p.size()), 2, 0.0, false);
        PDataBlock_cls* b = mData->Block;
        for (size_t i = 0; i < p.size(); ++i) {
            for (int k = 0; k < 3; ++k)
                b->Pos[i][k] = p[i][k];
            b->Value1[i] = values.empty() ? 0.0f : values[i];
        }
        if (values.empty()) {
            b->UseValue1 = false;
        }
        mSnap = std::make_unique<SnapData_cls>(b, mAttrs.get(), 0, 1, 0, 0, true);
        if (values.empty())
            mSnap->value1 = nullptr;
        return mSnap.get();
    }
    std::vector<float> Results() { return mWorld->GetVAnalysisResult(); }
    static int Count(RecordingLog& log, const wxString& tag)
    {
        int n = 0;
        for (const RecordedLogLine& l : log.Boxes())
            n += l.message.Contains(tag) ? 1 : 0;
        return n;
    }

    TempDataDir mDir;
    std::string mOldDir;
    std::unique_ptr<Main_cls> mMain;
    FilterCtrl_cls* mWorld = nullptr;
    std::unique_ptr<PDataSnap_cls> mData;
    TypeAttributes mAttrs;
    std::unique_ptr<SnapData_cls> mSnap;
};
}  // namespace

TEST_F(AnalyticsFilter, SmallCasesAndTheSnapshotStamp)
{
    FilterAnalytics_cls* f = Add(1);
    EXPECT_EQ(mWorld->GetPCAnalytics(), f);
    SnapData_cls* s = Snapshot({{0, 0, 0}, {2, 4, 6}}, {1, 3});
    f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{1, 2, 3, 0, 0, 0}));
    // The mean of value times position, not divided by the values' sum.
    f->GetPCData()->mCAnalyticsType.mValue = 2;
    f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{3, 6, 9, 0, 0, 0}));
    // A repaint of the same snapshot does not look at the positions again.
    s->position[1][0] = 100;
    f->Analysis(s);
    EXPECT_FLOAT_EQ(Results()[0], 3);
    f->GetPCData()->mCAnalyticsType.mValue = 1;
    f->Analysis(s);
    EXPECT_FLOAT_EQ(Results()[0], 1);
    // A rebuilt snapshot is computed afresh.
    s->ReconstructData(mData->Block, mAttrs.get(), 0, 1, 0, 0, true);
    s->position[1][0] = 100;
    f->Analysis(s);
    EXPECT_FLOAT_EQ(Results()[0], 50);
    // Without values the weighted centre is the plain one.
    s = Snapshot({{0, 0, 0}, {2, 4, 6}});
    f->GetPCData()->mCAnalyticsType.mValue = 2;
    f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{1, 2, 3, 0, 0, 0}));
    // An empty snapshot gives 0, and no valid filter keeps the last published values.
    s = Snapshot({});
    f->GetPCData()->mCAnalyticsType.mValue = 1;
    f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{0, 0, 0, 0, 0, 0}));
}

TEST_F(AnalyticsFilter, CustomScriptResultsAndOneReportPerBrokenText)
{
    RecordingLog log;
    FilterAnalytics_cls* f = Add(0);
    SnapData_cls* s = Snapshot({{1, 2, 3}, {3, 4, 5}, {5, 6, 7}});
    // The default script: the mean position through the snapshot functions.
    f->Analysis(s);
    const std::vector<float> r = Results();
    EXPECT_FLOAT_EQ(r[0], 3);
    EXPECT_FLOAT_EQ(r[1], 4);
    EXPECT_FLOAT_EQ(r[2], 5);
    EXPECT_EQ(r[3], 0);
    f->GetPCData()->mCExpression.mStr = "return PNum, 2, 'x', nil, 5, 6, 7";
    f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{3, 2, 0, 0, 5, 6}));
    // A broken text: one log line, the results stay, through any number of paints.
    f->GetPCData()->mCExpression.mStr = "return (";
    for (int i = 0; i < 3; ++i)
        f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{3, 2, 0, 0, 5, 6}));
    EXPECT_EQ(Count(log, "FilterAnalysis::"), 1);
    // A script that fails on some snapshots only runs again on the next frame's snapshot.
    f->GetPCData()->mCExpression.mStr = "if PNum < 3 then error('too few') end return PNum";
    const int counts[] = {2, 7, 2, 11};
    const float expected[] = {3, 7, 7, 11};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(counts[k]);
        s = Snapshot(std::vector<std::array<float, 3>>(counts[k], {0, 0, 0}));
        f->Analysis(s);
        EXPECT_FLOAT_EQ(Results()[0], expected[k]);
    }
    EXPECT_EQ(Count(log, "FilterAnalysis::"), 2) << "one report for the text, not one per failing frame";
    f->GetPCData()->mCExpression.mStr = "return 9";
    f->Analysis(s);
    EXPECT_EQ(Results(), (std::vector<float>{9, 0, 0, 0, 0, 0}));
}

TEST_F(AnalyticsFilter, ScriptsReadTheResultsWithGetFilterInfo)
{
    FilterAnalytics_cls* f = Add(1);
    f->Analysis(Snapshot({{0, 0, 0}, {2, 4, 6}}));
    LuaReadSnapData_cls script;
    script.OpenLuaBase("function script()\nreturn C.GetFilterInfo('analytics')\nend\n");
    lua_State* L = script.GetLuaState();
    ASSERT_NE(L, nullptr);
    lua_getglobal(L, "script");
    ASSERT_EQ(LuaBase_cls::PCall(L, 0, 6), LUA_OK);
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(lua_tonumber(L, k - 6), (std::vector<double>{1, 2, 3, 0, 0, 0})[k]) << k;
}

namespace {
// numpy's means of p and of v * p, in float64.
bool NumpyMeans(const std::vector<std::array<float, 3>>& p, const std::vector<float>& v, double centre[3],
                double weighted[3])
{
    char in[] = "/tmp/analytics-inXXXXXX";
    const int fd = mkstemp(in);
    close(fd);
    const std::string out = std::string(in) + ".out", py = std::string(in) + ".py";
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(p.data()), static_cast<std::streamsize>(12 * p.size()))
        .write(reinterpret_cast<const char*>(v.data()), static_cast<std::streamsize>(4 * v.size()));
    std::ofstream(py) << "import numpy as np, sys\n"
                         "n = " << p.size() << "\n"
                         "raw = np.fromfile(sys.argv[1], dtype='<f4')\n"
                         "p = raw[:3 * n].reshape(n, 3).astype(np.float64)\n"
                         "v = raw[3 * n:].astype(np.float64)\n"
                         "np.concatenate([p.mean(axis=0), (p * v[:, None]).mean(axis=0)]).tofile(sys.argv[2])\n";
    const pid_t pid = testproc::Spawn({"/usr/bin/python3", py, in, out}, "/tmp");
    const int rc = pid > 0 ? testproc::WaitExit(pid, 60000) : -1;
    double r[6];
    std::ifstream f(out, std::ios::binary);
    const bool ok = rc == 0 && f.read(reinterpret_cast<char*>(r), sizeof r);
    std::remove(in);
    std::remove(out.c_str());
    std::remove(py.c_str());
    for (int k = 0; k < 3 && ok; ++k) {
        centre[k] = r[k];
        weighted[k] = r[3 + k];
    }
    return ok;
}
}  // namespace

// The same fixture for the suite that runs numpy.
class ToolAnalyticsFilter : public AnalyticsFilter {};

TEST_F(ToolAnalyticsFilter, CentresEqualNumpy)
{
    std::mt19937 rng(5);
    std::normal_distribution<float> spread(0, 40);
    std::uniform_real_distribution<float> value(0.1f, 3);
    const int n = 200003;
    std::vector<std::array<float, 3>> p(n);
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) {
        p[i] = {1000 + spread(rng), -250 + spread(rng), spread(rng)};
        v[i] = value(rng);
    }
    double centre[3], weighted[3];
    ASSERT_TRUE(NumpyMeans(p, v, centre, weighted));
    FilterAnalytics_cls* f = Add(1);
    SnapData_cls* s = Snapshot(p, v);
    f->Analysis(s);
    std::vector<float> r = Results();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r[k], centre[k], 1e-5 * std::max(1.0, std::fabs(centre[k]))) << k;
    f->GetPCData()->mCAnalyticsType.mValue = 2;
    f->Analysis(s);
    r = Results();
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r[k], weighted[k], 1e-5 * std::max(1.0, std::fabs(weighted[k]))) << k;
}
