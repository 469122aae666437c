// The glyph lists and buffer-object meshes in a real GL context (Mesa under Xvfb): list
// building once, drawn coverage read back against the analytic area, shadow meshes drawn as
// triangles with adjacency, and the shared index buffer of the line strips.
#include "DRAW/Glyphs.h"
#include "DRAW/Sphere.h"
#include "DRAW/VBOBaseObject.h"
#include "DRAW/VBOShapes.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

const int kSize = 200;

// Clears to black, sets an ortho view of [-2, 2]^2 and white unlit drawing.
void BeginFrame()
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glColor3f(1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int CoveredPixels()
{
    glFinish();
    std::vector<unsigned char> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int n = 0;
    for (int i = 0; i < kSize * kSize; ++i)
        n += px[4 * i] > 128;
    return n;
}

}  // namespace

TEST(GuiGlyphDraw, IcosphereListsBuildOnceAndCoverTheDisc)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    Sphere_cls sphere;
    BeginFrame();
    sphere.Draw(3, 0);  // before the lists exist: nothing
    EXPECT_EQ(CoveredPixels(), 0);

    sphere.InitializeIfNot();
    ASSERT_TRUE(sphere.IsInitialized());
    int first = sphere.GetDList(0, 0), last = sphere.GetDListNoTex(4);
    EXPECT_TRUE(glIsList(static_cast<GLuint>(first)));
    EXPECT_TRUE(glIsList(static_cast<GLuint>(last)));
    sphere.InitializeIfNot();
    EXPECT_EQ(sphere.GetDList(0, 0), first);
    EXPECT_EQ(static_cast<int>(glGenLists(1)), last + 1);  // the second call made no lists

    glDisable(GL_NORMALIZE);
    BeginFrame();
    sphere.DrawNoTex(3);
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    // Radius 1 in a 4-unit view of 200 pixels: a disc of radius 50 px.
    const double want = M_PI * 50.0 * 50.0;
    EXPECT_NEAR(CoveredPixels(), want, want * 0.02);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GuiGlyphDraw, MeshesDrawFromTheirBuffers)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();

    VBOBaseObject_cls fresh;
    fresh.Clear();  // nothing to delete, twice
    fresh.Clear();

    // The cube seen along z covers a 2x2 square: 100 x 100 pixels.
    VBOBaseObject_cls cube;
    VBOCube_cls().SetGeometry(&cube);
    EXPECT_EQ(cube.miShapeCode, 0);
    EXPECT_EQ(cube.miElementCount, 36);
    BeginFrame();
    cube.Draw(0, false);
    VBOBaseObject_cls::FinishClientState();
    EXPECT_NEAR(CoveredPixels(), 10000, 300);

    // The plane's shadow mesh: 4 vertices, 2 triangles, 12 adjacency indices, drawn as
    // triangles with adjacency.
    VBOBaseObject_cls shadow;
    VBOPlane_cls().SetShadowGeometry(&shadow);
    EXPECT_EQ(shadow.miElementCount, 12);
    EXPECT_EQ(shadow.miShapeCode, 1);
    BeginFrame();
    shadow.Draw(VBOBaseObject_cls::STATE_SHADOW, false);
    VBOBaseObject_cls::FinishClientState();
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_NEAR(CoveredPixels(), 10000, 300);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The sphere mesh covers the disc like the list sphere does.
    VBOBaseObject_cls ball;
    VBOSphere_cls().SetGeometry(&ball);
    BeginFrame();
    ball.Draw(2, false);
    VBOBaseObject_cls::FinishClientState();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    const double disc = M_PI * 50.0 * 50.0;
    EXPECT_NEAR(CoveredPixels(), disc, disc * 0.02);
}

TEST(GuiGlyphDraw, LineStripsShareOneIndexBuffer)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    SimpleVBO_cls::msVBOIndexStandard = 0;  // a new context has none yet
    VBOCircle_cls a, b;
    a.InitializeIfNot();
    GLuint shared = SimpleVBO_cls::msVBOIndexStandard;
    EXPECT_NE(shared, 0u);
    b.InitializeIfNot();
    EXPECT_EQ(SimpleVBO_cls::msVBOIndexStandard, shared);
    GLuint id = a.mBuffer;
    a.InitializeIfNot();  // filled already: nothing happens
    EXPECT_EQ(a.mBuffer, id);
    EXPECT_EQ(a.miCount, 73);
    BeginFrame();
    a.PrepareClientState();
    a.Draw();
    SimpleVBO_cls::FinishClientState();
    glDisableClientState(GL_VERTEX_ARRAY);
    int covered = CoveredPixels();
    EXPECT_GT(covered, 250);  // a circle of radius 50 px, one pixel wide
    EXPECT_LT(covered, 450);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GuiGlyphDraw, CameraAndConeGlyphs)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    Camera_cls::mbInitialized = false;  // lists belong to the context of this test
    Cone_cls::mbInitialized = false;
    Cone_cls::InitializeIfNot();
    int cone = Cone_cls::mDList;
    Cone_cls::InitializeIfNot();
    EXPECT_EQ(Cone_cls::mDList, cone);

    // Seen from +x the cone's base (radius 0.3 of a 4-unit view) is a disc of 15 px radius.
    BeginFrame();
    glRotatef(-90, 0, 1, 0);
    Cone_cls::Draw();
    const double disc = M_PI * 15.0 * 15.0;
    EXPECT_NEAR(CoveredPixels(), disc, disc * 0.15);

    // Glyphs look along +x: seen from above, a perspective camera's rays spread in y, the
    // crosshair is a cross, and unknown types draw nothing.
    int covered[4];
    for (int type = 0; type < 4; ++type) {
        BeginFrame();
        Camera_cls::Draw(type, 1.0, 60.0);
        covered[type] = CoveredPixels();
    }
    EXPECT_GT(covered[0], 100);
    EXPECT_GT(covered[1], covered[0]);
    EXPECT_NEAR(covered[2], 2 * 50 - 1, 4);  // two crossing 1-unit (50 px) segments; z collapses
    EXPECT_EQ(covered[3], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
