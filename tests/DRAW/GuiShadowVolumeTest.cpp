// Stencil shadow volumes in a real GL context (Mesa under Xvfb) with the program's own shadow
// program from GL/: one particle between a light and a plane darkens the analytic disc, and a
// particle whose volume the near plane cuts is counted right only through the camera-inside passes.
#include "TestFBO.h"
#include "APPEARANCE/ColorCurve.h"
#include "BASE/RandomTable.h"
#include "DRAW/Glyphs.h"
#include "DRAW/ShadowVolume.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

const int kSize = 200;
const GLuint kSizeLocation = 3;

std::string ReadSource(const char* name)
{
    std::ifstream in(std::string(P3_SOURCE_DIR) + "/GL/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

GLuint Compile(GLenum kind, const char* name, std::string& log)
{
    std::string text = ReadSource(name);
    const char* src = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2000];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += std::string(name) + ": " + buf;
    }
    return s;
}

GLuint ShadowProgram(std::string& log)
{
    GLuint p = glCreateProgram();
    glAttachShader(p, Compile(GL_VERTEX_SHADER, "PointObjectUnicolor.vert", log));
    glAttachShader(p, Compile(GL_GEOMETRY_SHADER, "PointObjectUnicolor.geom", log));
    glAttachShader(p, Compile(GL_FRAGMENT_SHADER, "PointObjectUnicolor.frag", log));
    glBindAttribLocation(p, kSizeLocation, "pointSize");
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok)
        log += "link failed";
    return p;
}

// The cylinder tables as the per-draw state hands them to the program.
void SetCylinderUniforms(GLuint p)
{
    glUniform3fv(glGetUniformLocation(p, "vertex"), 128, &Cylinder_cls::msVertex[0][0]);
    glUniform1iv(glGetUniformLocation(p, "indexList"), 128, Cylinder_cls::msIndexList);
    glUniform1i(glGetUniformLocation(p, "indexListSize"), Cylinder_cls::msIndexListSize);
    glUniform4f(glGetUniformLocation(p, "color"), 1, 0, 0, 1);
}

// Ortho camera on +z looking down at a white receiving plane at z = -1 (50 pixels a unit).
void DrawScene()
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 30);  // the volumes end before the far plane
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glVertex3f(-3, -3, -1), glVertex3f(3, -3, -1), glVertex3f(3, 3, -1), glVertex3f(-3, 3, -1);
    glEnd();
}

// Dark pixels (the plane is white, the shadow black) inside a window-coordinate disc.
int DarkIn(const std::vector<unsigned char>& px, double cx, double cy, double r)
{
    int n = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r && px[4 * (y * kSize + x)] < 128)
                ++n;
        }
    return n;
}

}  // namespace

TEST(GuiShadowVolume, ParticleBetweenLightAndPlaneDarkensTheDisc)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO frame(kSize, kSize);
    ASSERT_TRUE(frame.Complete());
    std::string log;
    GLuint program = ShadowProgram(log);
    ASSERT_TRUE(log.empty()) << log;
    ShadowVolume_cls::InitializeStaticMembers();
    ShadowVolume_cls::msCShadowLength.mValue = 80;  // volumes of 20 units at size 0.25

    // Particle 0 at (0.5, 0, 0) casts down onto the plane; particle 1 above the near plane (z = 10)
    // has its volume cut open there and needs the camera-inside passes.
    const float pos[2][3] = {{0.5f, 0, 0}, {-0.8f, 0.8f, 12}};
    ArrayAndIndex_cls order[2];
    order[0].index = 0, order[1].index = 1;
    ArrayAndIndex_cls* link = order;
    ShadowVolume_cls shadow(&link);
    shadow.SetSizeAttribLocation(int(kSizeLocation));
    const float size = 0.25f, light[3] = {0, 0, -1};
    // Light angles: yaw 0, pitch 90 turns the cylinder's +x onto -z.
    const float camera[3] = {-0.8f, 0.8f, 10};
    struct {
        int volumeType;
        bool checkCamera;
        int wantSecondDisc;  // without the check the cut-open volume loses its shadow
    } cases[] = {{1, true, 1}, {0, true, 1}, {1, false, 0}};
    const double r = 0.98 * size * 50;  // disc radius in pixels
    const double area = 0.5 * 16 * r * r * std::sin(2 * M_PI / 16);  // 16-sided cylinder
    for (const auto& c : cases) {
        ShadowVolume_cls::msShadowVolumeType = c.volumeType;
        DrawScene();
        shadow.CheckShadow(2, pos, nullptr, size, true, camera, light, 0, 90, 1, 1, 1);
        EXPECT_EQ(Cylinder_cls::msIndexListSize, 72);  // ShadowQuality 1: 16 sides
        EXPECT_EQ(shadow.GetFlags()[0], 0);
        EXPECT_EQ(shadow.GetFlags()[1], 1);
        if (!c.checkCamera)
            shadow.AllocateList(0);  // as if never checked: plain counting
        // The view's stencil set-up.
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 0, 0xff);
        glDepthMask(GL_FALSE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glUseProgram(program);
        SetCylinderUniforms(program);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableVertexAttribArray(kSizeLocation);
        shadow.miFlushCount = 0;
        ShadowVolume_cls::CastSelection sel;
        shadow.GLDrawCylinderConstantRadiusPO(2, pos, nullptr, nullptr, size, 1, 0, true, 1, nullptr, sel, false);
        glDisableVertexAttribArray(kSizeLocation);
        glDisableClientState(GL_VERTEX_ARRAY);
        EXPECT_EQ(shadow.miFlushCount, 1);
        glDisable(GL_CULL_FACE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilFunc(GL_NOTEQUAL, 0, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glDisable(GL_DEPTH_TEST);
        ShadowVolume_cls::PaintShadow();
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int all = DarkIn(px, 100, 100, 1000);
        int first = DarkIn(px, 125, 100, r + 1.5);
        int second = DarkIn(px, 60, 140, r + 1.5);
        EXPECT_NEAR(first, area, 0.06 * area) << c.volumeType << c.checkCamera;
        EXPECT_NEAR(second, c.wantSecondDisc * area, 0.06 * area) << c.volumeType << c.checkCamera;
        EXPECT_EQ(all, first + second) << "dark pixels outside the discs";
    }
    ShadowVolume_cls::msShadowVolumeType = 1;
    glUseProgram(0);
    glDeleteProgram(program);
    ShadowVolume_cls::DestructStaticMembers();
}
