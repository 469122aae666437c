// Particle information: values taken from a drawn snapshot and from a raw block, the zeros past
// the end (also after a reload that shrank the data), and the update rule of the panel.
#include "InterpTestSupport.h"
#include "PDATA/ConstantPos.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include <gtest/gtest.h>

TEST(Information, SnapshotValuesRadiusDefaultAndZerosPastTheEnd)
{
    Information_cls info;
    EXPECT_EQ(info.GetIndex(), 0);
    EXPECT_FALSE(info.IsRawData());
    auto data = MakeSnap(0, 4, 2, 0.0, true);
    PDataBlock_cls* b = data->Block;
    for (int i = 0; i < 4; ++i) {
        b->Pos[i][0] = float(i);
        b->Pos[i][1] = 10.0f + i;
        b->Pos[i][2] = -float(i);
        b->Radius[i] = 0.5f * (i + 1);
        b->Value1[i] = 7.0f * i;
    }
    TypeAttributes attrs;
    SnapData_cls snap(b, attrs.get(), 0, 1, 0, 0, true);
    ParticleInfo_cls v;
    v.mVel[0] = 3;
    v.mID = 99;
    ASSERT_TRUE(Information_cls::TakeFromSnap(&snap, 2, v));
    EXPECT_FLOAT_EQ(v.mPos[0], 2.0f);
    EXPECT_FLOAT_EQ(v.mPos[1], 12.0f);
    EXPECT_FLOAT_EQ(v.mRadius, 1.5f);
    EXPECT_FLOAT_EQ(v.mValue, 14.0f);
    EXPECT_EQ(v.mType, 0);
    // Velocity and ID of the drawn particle: the block's (none loaded: 0), never what the
    // fields showed before.
    EXPECT_FLOAT_EQ(v.mVel[0], b->Vel ? b->Vel[2][0] : 0.0f);
    EXPECT_EQ(v.mID, 2);
    // An index equal to the count shows zeros.
    EXPECT_FALSE(Information_cls::TakeFromSnap(&snap, 4, v));
    EXPECT_FLOAT_EQ(v.mPos[1], 0.0f);
    EXPECT_FLOAT_EQ(v.mRadius, 0.0f);
    EXPECT_EQ(v.mID, 0);
    // Without radii the radius is 1.
    float* radius = snap.radius;
    snap.radius = nullptr;
    ASSERT_TRUE(Information_cls::TakeFromSnap(&snap, 0, v));
    EXPECT_FLOAT_EQ(v.mRadius, 1.0f);
    snap.radius = radius;
}

TEST(Information, BlockIdsConstantPositionsAndShrunkReload)
{
    auto data = MakeSnap(0, 3, 2, 0.0, true);
    PDataBlock_cls* b = data->Block;
    for (int i = 0; i < 3; ++i) {
        b->IDLong[i] = 1000000000000LL + i;
        if (b->Vel)
            b->Vel[i][2] = 0.25f * i;
        b->Type[i] = uint8_t(i);
    }
    ParticleInfo_cls v;
    ASSERT_TRUE(Information_cls::TakeFromBlock(b, 2, v));
    EXPECT_EQ(v.mID, 1000000000002LL);
    EXPECT_EQ(v.mType, 2);
    if (b->Vel) {
        EXPECT_FLOAT_EQ(v.mVel[2], 0.5f);
    }

    // Without IDs the index is the ID.
    int64_t* ids = b->IDLong;
    b->IDLong = nullptr;
    ASSERT_TRUE(Information_cls::TakeFromBlock(b, 1, v));
    EXPECT_EQ(v.mID, 1);
    b->IDLong = ids;

    // Without positions: the constant-position table, zeros past its length.
    float table[2][3] = {{5, 6, 7}, {8, 9, 10}};
    ConstantPos_cls* before = ConstantPos_cls::mspCInstance;
    ConstantPos_cls constant;
    constant.mpPos = table;
    constant.mllCount = 2;
    ConstantPos_cls::mspCInstance = &constant;
    float (*pos)[3] = b->Pos;
    b->Pos = nullptr;
    ASSERT_TRUE(Information_cls::TakeFromBlock(b, 1, v));
    EXPECT_FLOAT_EQ(v.mPos[2], 10.0f);
    ASSERT_TRUE(Information_cls::TakeFromBlock(b, 2, v));
    EXPECT_FLOAT_EQ(v.mPos[0], 0.0f);
    b->Pos = pos;
    constant.mpPos = nullptr;
    ConstantPos_cls::mspCInstance = before;

    // The panel follows the picked index; a reload that shrinks the same block below it shows
    // zeros instead of reading past the arrays.
    Information_cls info;
    info.mCType.mValue = 1;
    EXPECT_TRUE(info.IsRawData());
    info.InstantiateGUI(nullptr);
    InformationGUI_cls* gui = info.mpCGUI;
    gui->UpdateInfo(b);
    EXPECT_EQ(gui->mCShown.mID, 0) << "nothing is taken while the panel is hidden";
    gui->mbForceShown = true;
    info.SetIndex(2);
    gui->UpdateInfo(b);
    EXPECT_EQ(gui->mCShown.mID, 1000000000002LL);
    b->ReAllocate(2);
    gui->UpdateInfo(b);
    EXPECT_EQ(gui->mCShown.mID, 0);
    EXPECT_FLOAT_EQ(gui->mCShown.mRadius, 0.0f);
}
