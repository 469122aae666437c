// The light set's POV-Ray text through the program's light set: the default lights as parallel
// light_source blocks far along their directions, a spot light's cone, disabled and unused lights.
#include "SCENE/LightSRCCtrl.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {
std::string Std(const wxString& s) { return std::string(s.utf8_str()); }

size_t Count(const std::string& s, const std::string& what)
{
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}
}  // namespace

TEST(LightSRCPov, DefaultSetWritesTwoParallelLights)
{
    LightSRCCtrl_cls set;
    const std::string text = Std(set.GetStrPovLights(0.0));
    EXPECT_EQ(Count(text, "light_source {\n"), 2u) << text;
    EXPECT_EQ(Count(text, "\tparallel\n\tpoint_at <0, 0, 0>\n"), 2u) << text;
    // Light 0 faces the origin from (2, 2, 2.83): its place is about (0.5, 0.5, 0.7071) x 1000.
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "light_source {\n\t<%lf,%lf,%lf>", &x, &y, &z), 3) << text;
    EXPECT_NEAR(x, 500.0, 1.0);
    EXPECT_NEAR(y, 500.0, 1.0);
    EXPECT_NEAR(z, 707.1, 1.0);
    // Light 1 sits opposite at a tenth of the strength.
    const size_t second = text.find("light_source {", 1);
    ASSERT_NE(second, std::string::npos);
    double s = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + second, "light_source {\n\t<%lf,%lf,%lf>\n\tcolor<%lf", &x, &y, &z, &s), 4);
    EXPECT_NEAR(x, -500.0, 1.0);
    EXPECT_NEAR(z, -707.1, 1.0);
    EXPECT_NEAR(s, 0.1, 1e-6);
}

TEST(LightSRCPov, SpotDisabledAndUnusedLights)
{
    LightSRCCtrl_cls set;
    set.lights[0]->type.mValue = LightSRC_cls::SPOT_LIGHT;
    set.lights[0]->spotAngle.mValue = 35;
    set.lights[0]->fade.mValue = 2;
    set.lights[0]->fadeDistance.mValue = 4;
    set.lights[1]->enable.mValue = false;
    set.lights[2]->type.mValue = LightSRC_cls::POINT_LIGHT;  // not in use
    const std::string text = Std(set.GetStrPovLights(0.0));
    EXPECT_EQ(Count(text, "light_source {\n"), 1u) << text;
    EXPECT_NE(text.find("\tspotlight\n\tpoint_at<"), std::string::npos) << text;
    EXPECT_NE(text.find("\tradius 35\n\tfalloff 42\n\tfade_distance 4.000000\n\tfade_power 2\n}\n"), std::string::npos)
        << text;
    // The spot aims one unit from its place towards the origin.
    double p[3], a[3];
    ASSERT_EQ(std::sscanf(text.c_str(), "light_source {\n\t<%lf,%lf,%lf>", &p[0], &p[1], &p[2]), 3);
    const size_t at = text.find("point_at<");
    ASSERT_EQ(std::sscanf(text.c_str() + at, "point_at<%lf,%lf,%lf>", &a[0], &a[1], &a[2]), 3);
    double len = 0, dot = 0;
    for (int i = 0; i < 3; ++i) {
        len += (p[i] - a[i]) * (p[i] - a[i]);
        dot += (p[i] - a[i]) * p[i];
    }
    EXPECT_NEAR(len, 1.0, 1e-4);
    EXPECT_GT(dot, 0.0);
    set.lightNumber.mValue = 0;
    EXPECT_EQ(Std(set.GetStrPovLights(0.0)), "");
}
