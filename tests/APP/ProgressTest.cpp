// Progress intervals, percentages and the abort rules of long drawing loops.
#include "APP/UpdateStatusBar.h"
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(Progress, IntervalsAndPercentage)
{
    UpdateStatusBar_cls p;
    // The interval is a twentieth of the total in whole numbers (2000001 / 20 = 100000) but at
    // least 100000, which is what a total of 10 gets.
    EXPECT_EQ(p.GetProgressInterval(2000000), 100000);
    EXPECT_EQ(p.GetProgressInterval(2000001), 100000);
    EXPECT_EQ(p.GetProgressInterval(4000000), 200000);
    EXPECT_EQ(p.GetProgressInterval(10), 100000);
    UpdateStatusBar_cls::SetFactor(1, 4);
    // Called for its side effect: it stores 1000 as the total that CalcPercentage divides by. With
    // part 1 of 4, step 500 is (1 + 0.5) / 4 = 37.5 %, cut to 37, and step 1000 is (1 + 1) / 4 =
    // 50 %.
    p.GetProgressInterval(1000);
    EXPECT_EQ(p.CalcPercentage(500), 37);
    UpdateStatusBar_cls::SetFactor(0, 0);  // no parts: the sub-range stays
    EXPECT_EQ(p.CalcPercentage(1000), 50);
}

TEST(Progress, AbortWarningsAppearOncePerPaint)
{
    // The abort state is static and shared by the whole process, so it is set explicitly here and
    // put back at the end.
    UpdateStatusBar_cls::msstrWarning.clear();
    UpdateStatusBar_cls::msbUseAbortion = false;
    UpdateStatusBar_cls::BeginProgress();
    UpdateStatusBar_cls::ClearAbort();
    EXPECT_FALSE(UpdateStatusBar_cls::CheckAbortion());
    GbForceAbort = true;
    EXPECT_TRUE(UpdateStatusBar_cls::CheckAbortion());
    EXPECT_TRUE(UpdateStatusBar_cls::CheckAbortion());
    EXPECT_EQ(UpdateStatusBar_cls::msstrWarning, "Forced Abort. ");

    UpdateStatusBar_cls::msstrWarning.clear();
    UpdateStatusBar_cls::ClearAbort();
    UpdateStatusBar_cls::msbUseAbortion = true;
    UpdateStatusBar_cls::msAbortLimitMS = 30;
    UpdateStatusBar_cls::BeginProgress();
    EXPECT_FALSE(UpdateStatusBar_cls::CheckAbortion());
    // 60 ms is past the 30 ms limit, which counts from BeginProgress.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(UpdateStatusBar_cls::CheckAbortion());
    EXPECT_TRUE(UpdateStatusBar_cls::CheckAbortion());
    EXPECT_EQ(UpdateStatusBar_cls::msstrWarning, "Auto Aborted. ");
    UpdateStatusBar_cls::msbUseAbortion = false;
    UpdateStatusBar_cls::msAbortLimitMS = 1000;
    UpdateStatusBar_cls::ClearAbort();
}
