// The light set's OpenGL passes read back from GL: which lights are on, their colours, position,
// attenuation and spot, for the cases the views rely on.
#include "GLTestContext.h"
#include "PARAM/ParamGroup.h"
#include "SCENE/LightSRCCtrl.h"
#include <GL/gl.h>
#include <cmath>
#include <gtest/gtest.h>

namespace {
// The colours have four floats because OpenGL returns red, green, blue and alpha for each light
// colour.
struct LightState {
    bool on;
    float ambient[4], diffuse[4];
};

// OpenGL numbers its lights consecutively from GL_LIGHT0, so slot i is found by adding. The result
// is a copy, so a later pass does not change a state that was read before.
LightState Read(int i)
{
    LightState s;
    s.on = glIsEnabled(GL_LIGHT0 + i) == GL_TRUE;
    glGetLightfv(GL_LIGHT0 + i, GL_AMBIENT, s.ambient);
    glGetLightfv(GL_LIGHT0 + i, GL_DIFFUSE, s.diffuse);
    return s;
}

// One number stands for red, green and blue, as the expected colours are all grey. Alpha has its
// own value because it can differ from them.
void ExpectColour(const float* got, float r, float a, const char* what)
{
    EXPECT_FLOAT_EQ(got[0], r) << what;
    EXPECT_FLOAT_EQ(got[1], r) << what;
    EXPECT_FLOAT_EQ(got[2], r) << what;
    EXPECT_FLOAT_EQ(got[3], a) << what;
}

class GuiLightPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mGL.IsCurrent()) << mGL.Error();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();  // light positions then read back in world coordinates
    }
    // The context is declared before the light set, so it is built first and destroyed last.
    GLTestContext mGL{16, 16};
    LightSRCCtrl_cls mSet;
};
}  // namespace

TEST_F(GuiLightPass, TypesAndGLLightNumbers)
{
    EXPECT_EQ(LightSRCCtrl_cls::GetLightType(0), GL_LIGHT0);
    EXPECT_EQ(LightSRCCtrl_cls::GetLightType(3), GL_LIGHT0 + 3);
    // Numbers outside the valid range, too large or negative, fall back to the first light.
    EXPECT_EQ(LightSRCCtrl_cls::GetLightType(9), GL_LIGHT0);
    EXPECT_EQ(LightSRCCtrl_cls::GetLightType(-1), GL_LIGHT0);
}

TEST_F(GuiLightPass, BasicLightGivesCastingLightsOnlyTheirAmbient)
{
    // With three lights in use, slots 3 to 6 must come out disabled below.
    mSet.lightNumber.mValue = 3;
    mSet.lights[0]->enable.mValue = false;
    mSet.lights[1]->castShadow.mValue = true;
    mSet.lights[2]->castShadow.mValue = false;
    mSet.SetNonShadowLight(0, 0);  // leaves colours in every slot first
    mSet.SetBasicLight(0, 0, 1);
    LightState l0 = Read(0), l1 = Read(1), l2 = Read(2);
    EXPECT_FALSE(l0.on);
    ExpectColour(l0.diffuse, 0, 0, "light 0 diffuse");
    // Light 0 is disabled, so light 1 is the first enabled light and carries the ambient term. As
    // it casts a shadow, its diffuse colour is held at zero in this pass.
    EXPECT_TRUE(l1.on);
    ExpectColour(l1.ambient, 1, 1, "light 1 ambient");
    ExpectColour(l1.diffuse, 0, 1, "light 1 diffuse");
    EXPECT_TRUE(l2.on);
    ExpectColour(l2.ambient, 0, 0, "light 2 ambient");
    ExpectColour(l2.diffuse, 1, 0, "light 2 diffuse (strength 1)");
    for (int i = 3; i < 7; ++i)
        EXPECT_FALSE(Read(i).on) << i;
}

TEST_F(GuiLightPass, NonShadowSingleDiffuseAndAllOff)
{
    // Every light in use at full strength; only the first enabled one adds the ambient term.
    mSet.SetNonShadowLight(0, 0);
    // No number of lights was set, so this also checks the default of two lights in use.
    LightState l0 = Read(0), l1 = Read(1);
    EXPECT_TRUE(l0.on);
    EXPECT_TRUE(l1.on);
    ExpectColour(l0.ambient, 1, 1, "light 0 ambient");
    ExpectColour(l1.ambient, 0, 1, "light 1 ambient");
    ExpectColour(l1.diffuse, 0.1f, 0, "light 1 is a tenth");
    float position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // The light stands at about (2, 2, 2.83), whose length is 4 since 4 + 4 + 8 = 16. Divided by 4
    // this gives 0.5, 0.5 and the root of a half.
    EXPECT_NEAR(position[0], 0.5, 1e-5);
    EXPECT_NEAR(position[1], 0.5, 1e-5);
    EXPECT_NEAR(position[2], std::sqrt(0.5), 1e-5);
    EXPECT_EQ(position[3], 0) << "a parallel light is directional";
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_NEAR(position[0], -0.5, 1e-5);  // light 1 faces the origin from the other side

    // One light alone in slot 0, whichever it is.
    mSet.lightNumber.mValue = 4;
    mSet.lights[3]->type.mValue = LightSRC_cls::POINT_LIGHT;
    // Light 3 is loaded into slot 0, so the results are read from GL_LIGHT0. The number in use was
    // raised to 4 to include index 3.
    mSet.GLSetSingleDiffuse(3, 0, 0);
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(Read(i).on) << i;
    l0 = Read(0);
    EXPECT_TRUE(l0.on);
    ExpectColour(l0.ambient, 0, 1, "single light ambient");
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // A point light keeps its real place, so z is 2.828 and not the unit length value of a
    // parallel light.
    EXPECT_NEAR(position[2], 2.82842712, 1e-5);
    EXPECT_EQ(position[3], 1) << "a point light is positional";
    mSet.lights[3]->enable.mValue = false;
    mSet.GLSetSingleDiffuse(3, 0, 0);
    EXPECT_FALSE(Read(0).on) << "a disabled light leaves every light off";

    // Disabling also sets the colours to zero, so nothing from an earlier pass remains when a slot
    // is switched on again.
    mSet.GLDisableAllLight();
    for (int i = 0; i < 7; ++i) {
        LightState s = Read(i);
        EXPECT_FALSE(s.on) << i;
        ExpectColour(s.ambient, 0, 0, "ambient off");
        ExpectColour(s.diffuse, 0, 0, "diffuse off");
    }
}

TEST_F(GuiLightPass, SpotAndFadeSettings)
{
    LightSRC_cls* l = mSet.lights[0];
    // The fade number picks which attenuation term is set. With distance 4, fade 2 gives a
    // quadratic term of 1/16 = 0.0625, and fade 1 a linear term of 1/4 = 0.25. A cutoff of 180 is
    // OpenGL's value for a light without a cone.
    struct Case {
        int type, fade;
        float distance;
        float cutoff, linear, quadratic, diffuse;
    } cases[] = {
        {LightSRC_cls::SPOT_LIGHT, 0, 1, 35, 0, 0, 1},
        {LightSRC_cls::POINT_LIGHT, 2, 4, 180, 0, 0.0625f, 2},
        {LightSRC_cls::POINT_LIGHT, 1, 4, 180, 0.25f, 0, 2},
        {LightSRC_cls::PARALLEL_LIGHT, 0, 1, 180, 0, 0, 1},
    };
    // The same light goes through the rows in turn, so the last one, without fade, also shows that
    // the attenuation of the rows before it is reset to 0.
    for (const Case& c : cases) {
        l->type.mValue = c.type;
        l->fade.mValue = c.fade;
        l->fadeDistance.mValue = c.distance;
        mSet.SetNonShadowLight(0, 0);
        float v = 0, diffuse[4];
        glGetLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, &v);
        EXPECT_FLOAT_EQ(v, c.cutoff) << c.type;
        glGetLightfv(GL_LIGHT0, GL_LINEAR_ATTENUATION, &v);
        EXPECT_FLOAT_EQ(v, c.linear) << c.type;
        glGetLightfv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, &v);
        EXPECT_FLOAT_EQ(v, c.quadratic) << c.type;
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(diffuse[0], c.diffuse) << "fade doubles the colour";
        if (c.type == LightSRC_cls::SPOT_LIGHT) {
            float dir[3];
            glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, dir);
            EXPECT_NEAR(dir[0], -0.5, 1e-5);  // towards the origin
            EXPECT_NEAR(dir[2], -std::sqrt(0.5), 1e-5);
        }
    }
}
