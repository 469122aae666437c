// Shadow volumes without GL: the camera-inside check (one type and mixed types on worker
// threads), which particles of a transparent ensemble cast, and the class-wide settings text.
#include "APPEARANCE/ColorCurve.h"
#include "BASE/RandomTable.h"
#include "DRAW/Glyphs.h"
#include "DRAW/ShadowVolume.h"
#include <gtest/gtest.h>
#include <cmath>
#include <sstream>
#include <vector>

TEST(ShadowVolumeCheck, CameraCloserThanTwiceTheSizeToTheAxis)
{
    ShadowVolume_cls::InitializeStaticMembers();
    // Particles at growing distance from the camera's line along the light (+z through the origin).
    const float pos[5][3] = {{0, 0, -5}, {1.9f, 0, 3}, {2, 0, 0}, {0, 2.1f, 7}, {0.5f, 0.5f, 100}};
    const float radii[5] = {1, 1, 1, 1, 0.2f};
    const float camera[3] = {0, 0, 0}, light[3] = {0, 0, 1};
    ShadowVolume_cls shadow;  // no draw order: entry j is particle j
    shadow.CheckShadow(5, pos, radii, 1, true, camera, light, 0, 0, 1, 1, 1);
    const unsigned char want[5] = {1, 1, 0, 0, 1};  // exactly 2 is outside
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(shadow.GetFlags()[j], want[j]) << j;
    EXPECT_FLOAT_EQ(shadow.GetLightDirection()[2], 1);
    // Per-particle radii: particle 4 at distance 0.707 with size 1 x 0.2 is outside.
    shadow.CheckShadow(5, pos, radii, 1, false, camera, light, 0, 0, 1, 1, 1);
    EXPECT_EQ(shadow.GetFlags()[4], 0);
    // The cylinder tables follow the quality setting.
    ShadowVolume_cls::msCShadowQuality.mValue = 2;
    shadow.CheckShadow(1, pos, nullptr, 1, true, camera, light, 0, 0, 1, 1, 1);
    EXPECT_EQ(Cylinder_cls::msIndexListSize, 104);
    ShadowVolume_cls::msCShadowQuality.mValue = 1;
    // A light without direction: no NaN, the plain distance decides.
    const float none[3] = {0, 0, 0};
    shadow.CheckShadow(2, pos, nullptr, 3, true, camera, none, 0, 0, 1, 1, 1);
    EXPECT_EQ(shadow.GetFlags()[0], 1);
    EXPECT_EQ(shadow.GetFlags()[1], 1);
    ShadowVolume_cls::DestructStaticMembers();
}

TEST(ShadowVolumeCheck, MixedTypesOnWorkersSkipHiddenAndBillboards)
{
    const int n = 30001;  // several workers
    std::vector<float> pos(3 * n), radii(n);
    std::vector<unsigned char> types(n);
    std::vector<ArrayAndIndex_cls> order(n);
    for (int i = 0; i < n; ++i) {
        pos[3 * i] = float(i % 5) * 0.6f;  // 0 .. 2.4 from the axis
        pos[3 * i + 2] = float(i);
        radii[i] = (i % 3) ? 1.0f : 0.5f;
        types[i] = uint8_t(i % 4);
        order[i].index = n - 1 - i;
    }
    const int drawType[4] = {2, 1, 3, 8};
    const int radiusType[4] = {0, 0, 1, 0};
    const float factor[4] = {1, 1, 0.5f, 1};
    ArrayAndIndex_cls* link = order.data();
    ShadowVolume_cls shadow(&link);
    const float camera[3] = {0, 0, 0}, light[3] = {0, 0, -1};
    shadow.CheckShadowSequential(n, drawType, radiusType, factor, types.data(),
                                 reinterpret_cast<const float(*)[3]>(pos.data()), radii.data(), camera, light, 0, 0, 1,
                                 1, 1);
    for (int j = 0; j < n; ++j) {
        int p = order[j].index, t = types[p];
        float a = factor[t] * (radiusType[t] != 1 ? radii[p] : 1.0f);
        float d = pos[3 * p];
        int want = (drawType[t] == 8 || drawType[t] == 1) ? 0 : (4 * a * a > d * d);
        ASSERT_EQ(shadow.GetFlags()[j], want) << j;
    }
}

TEST(ShadowVolumeCast, TransparentEnsembleSelection)
{
    RandomTable_cls random;
    ShadowVolume_cls::CastSelection sel;
    sel.ensemble = true, sel.random = &random;
    // Constant colour: alpha factor x alpha against the entry sample + index.
    float r13 = random.GetValue(13), r14 = random.GetValue(14);
    EXPECT_EQ(ShadowVolume_cls::IsCasting(sel, 10, 3, 1, true, 0.5f, 0.5f, nullptr, nullptr), r13 <= 0.25f);
    EXPECT_EQ(ShadowVolume_cls::IsCasting(sel, 10, 4, 1, true, 0.5f, 0.5f, nullptr, nullptr), r14 <= 0.25f);
    EXPECT_EQ(ShadowVolume_cls::IsCasting(sel, 4095, 1, 1, true, 1, 1, nullptr, nullptr), true);  // index wraps
    // AlphaType 1 with base 2 and sigma 4 scales the opacity by 0.25: an RGBA-dependent curve gives
    // the particle's alpha (1.0 here), so the particle casts exactly when the entry is at most 0.25.
    ColorCurve_cls ambient("Ambient", "Ambient", "1 1 1 1", 0, nullptr);
    ambient.mCDependType.mValue = ColorCurve_cls::DEPEND_RGBA;
    sel.ambient = &ambient, sel.alphaType = 1, sel.alphaBase = 2;
    const uint16_t rgba[1][4] = {{0, 0, 0, 4096}};
    int casting = 0, expected = 0;
    for (int sample = 0; sample < 400; ++sample) {
        casting += ShadowVolume_cls::IsCasting(sel, 0, sample, 4, false, 1, 1, nullptr, rgba);
        expected += random.GetValue(sample) <= 0.25f;
    }
    EXPECT_EQ(casting, expected);
    EXPECT_GT(casting, 50);
    EXPECT_LT(casting, 150);
    sel.ensemble = false;  // every particle casts
    EXPECT_TRUE(ShadowVolume_cls::IsCasting(sel, 0, 0, 4, false, 0, 0, nullptr, rgba));
}

TEST(ShadowVolumeSettings, DefaultsTextAndRead)
{
    ShadowVolume_cls::InitializeStaticMembers();
    EXPECT_EQ(ShadowVolume_cls::msCShadowType.mValue, 0u);
    EXPECT_EQ(ShadowVolume_cls::msCShadowQuality.mValue, 1u);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::msCShadowLength.mValue, 20);
    ASSERT_NE(ShadowVolume_cls::mspCColor, nullptr);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::mspCColor->mCConstantColor.mValues[3], 1);
    wxString text = ShadowVolume_cls::SerializeStaticMember();
    int colour = text.Find("ShadowColorConstantColor="), type = text.Find("ShadowType=0"),
        quality = text.Find("ShadowQuality=1"), length = text.Find("ShadowLength=20");
    EXPECT_GE(colour, 0);
    EXPECT_GT(type, colour);  // the curve first, then the three lines
    EXPECT_GT(quality, type);
    EXPECT_GT(length, quality);

    std::wistringstream empty;
    ShadowVolume_cls::ReadStrLineStaticMember(empty, "ShadowType=3");
    ShadowVolume_cls::ReadStrLineStaticMember(empty, "ShadowLength=7.5");
    ShadowVolume_cls::ReadStrLineStaticMember(empty, "ShadowColorConstantColor=0.25 0.5 0.75 1");
    EXPECT_EQ(ShadowVolume_cls::msCShadowType.mValue, 3u);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::msCShadowLength.mValue, 7.5f);
    EXPECT_FLOAT_EQ(ShadowVolume_cls::mspCColor->mCConstantColor.mValues[1], 0.5f);
    ShadowVolume_cls::DestructStaticMembers();
    EXPECT_EQ(ShadowVolume_cls::mspCColor, nullptr);
}

// The two light angles the view hands on turn the cylinder's axis (+x) onto the light vector, in
// every octant and straight up or down; a light without length leaves the axis as it is.
TEST(ShadowVolumeCheck, LightAnglesTurnTheCylinderOntoTheLight)
{
    const float lights[][3] = {{0, 0, -1}, {0, 0, 2}, {1, 1, -1}, {-3, 2, 0.5f}, {0.2f, -5, 1}, {-1, -1, -1}};
    for (const auto& l : lights) {
        double a1 = 0, a2 = 0;
        ShadowVolume_cls::GetLightAngles(l, a1, a2);
        float axis[3] = {1, 0, 0};
        // As UpdateDisplayList turns the cylinder's vertices.
        Cylinder_cls::Rotate(float(-a1 * 3.14159 / 180.0), float(a2 * 3.14159 / 180.0), axis);
        const float len = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(axis[i], l[i] / len, 1e-5) << l[0] << " " << l[1] << " " << l[2] << " component " << i;
    }
    const float none[3] = {0, 0, 0};
    double a1 = 7, a2 = 7;
    ShadowVolume_cls::GetLightAngles(none, a1, a2);
    EXPECT_EQ(a1, 0);
    EXPECT_EQ(a2, 0);
}
