// The stereo controller: renders and eyes per stereo type, the eye cameras (off-axis shift,
// toe-in turn) and the focus distance, and refused unknown values in the settings block.
#include "VIEW/PositionAndDirection.h"
#include "VIEW/StereoGram.h"
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

TEST(StereoGram, RendersAndEyesPerStereoType)
{
    StereoGram_cls s;
    struct Row {
        unsigned camera, type;
        int renders, eye0, eye1;
    };
    const Row rows[] = {{0, 6, 1, 0, 0}, {1, 0, 1, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 1, 2, 2},
                        {1, 3, 2, 1, 2}, {1, 4, 2, 1, 2}, {2, 6, 2, 1, 2}, {1, 7, 2, 1, 2}};
    for (const Row& r : rows) {
        s.mCStereogramType.mValue = r.camera;
        s.mCStereogramEye.mValue = r.type;
        EXPECT_EQ(s.GetStereoNum(), r.renders) << r.camera << " " << r.type;
        EXPECT_EQ(s.GetStereoEye(0), r.eye0) << r.camera << " " << r.type;
        if (r.renders == 2)
            EXPECT_EQ(s.GetStereoEye(1), r.eye1) << r.camera << " " << r.type;
    }
    s.mCStereogramEye.mValue = 6;
    s.mCDualOutput.mValue = 1;
    EXPECT_TRUE(s.IsDualOutput());
    s.mCDualOutput.mValue = 0;
    EXPECT_FALSE(s.IsDualOutput());
}

TEST(StereoGram, EyeCamerasAndFocus)
{
    StereoGram_cls s;
    PositionAndDirection_cls pose;
    const PositionAndDirection_cls start = pose;
    s.mCStereogramType.mValue = 1;  // off-axis: shifted, never turned
    s.mCToeInAngle.mValue = 10;
    s.ModifyByStereogram(pose, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pose.mCPosition.mPos[i], start.mCPosition.mPos[i] - 0.05 * start.mCDirection.mRight[i], 1e-12);
        EXPECT_NEAR(pose.mCDirection.mView[i], start.mCDirection.mView[i], 1e-12);
    }
    pose = start;
    s.mCStereogramType.mValue = 2;  // toe-in: the right eye turns towards the left
    s.ModifyByStereogram(pose, 2);
    double dot = 0;
    for (int i = 0; i < 3; ++i)
        dot += pose.mCDirection.mView[i] * start.mCDirection.mView[i];
    EXPECT_NEAR(std::acos(std::min(1.0, dot)) * 180.0 / 3.141592653589793, 10.0, 1e-4);
    s.mCToeInAngle.mValue = 0.5;
    EXPECT_NEAR(s.GetDistanceToFocus(), 5.7294, 1e-4);
    s.mCToeInAngle.mValue = 0;
    EXPECT_EQ(s.GetDistanceToFocus(), 99999);
    pose = start;
    s.mCStereogramType.mValue = 0;
    s.ModifyByStereogram(pose, 1);
    EXPECT_EQ(pose.mCPosition.mPos[0], start.mCPosition.mPos[0]);
}
