// Billboards, grid glyphs and circles drawn in a real GL context (Mesa under Xvfb), read back
// from a frame buffer with an ortho camera: quad extent and facing against gluProject, a block
// of 1601, the threaded path against the block path, and line counts through GL feedback.
#include "TestFBO.h"
#include "DRAW/BillboardThreaded.h"
#include "DRAW/Grid.h"
#include "DRAW/VBOBaseObject.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const int kSize = 200;

void BeginFrame(double half, const float* modelView)
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-half, half, -half, half, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    if (modelView)
        glLoadMatrixf(modelView);
    else
        glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glColor4f(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void EndFrame()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glFinish();
}

std::vector<unsigned char> Pixels()
{
    std::vector<unsigned char> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Covered pixels (red above half) and their bounding box, within a window-coordinate box.
struct Coverage {
    int count = 0, x0 = kSize, y0 = kSize, x1 = -1, y1 = -1;
};
Coverage Cover(const std::vector<unsigned char>& px, int bx0 = 0, int by0 = 0, int bx1 = kSize, int by1 = kSize)
{
    Coverage c;
    for (int y = std::max(0, by0); y < std::min(kSize, by1); ++y)
        for (int x = std::max(0, bx0); x < std::min(kSize, bx1); ++x)
            if (px[4 * (y * kSize + x)] > 128) {
                ++c.count;
                c.x0 = std::min(c.x0, x), c.x1 = std::max(c.x1, x);
                c.y0 = std::min(c.y0, y), c.y1 = std::max(c.y1, y);
            }
    return c;
}

void Project(const float* p, double* win)
{
    double mv[16], pr[16];
    int vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(p[0], p[1], p[2], mv, pr, vp, &win[0], &win[1], &win[2]);
}

// Column-major rotation by deg about (x, y, z).
void Rotation(float deg, float x, float y, float z, float* m)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRotatef(deg, x, y, z);
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    glPopMatrix();
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Particles {
    std::vector<float> pos;
    std::vector<float> radius;
    std::vector<uint16_t> rgba;
    std::vector<ArrayAndIndex_cls> order;
    BillboardSource_cls Source()
    {
        BillboardSource_cls s;
        s.order = order.data();
        s.position = reinterpret_cast<const float(*)[3]>(pos.data());
        s.radius = radius.empty() ? nullptr : radius.data();
        s.rgba = reinterpret_cast<const uint16_t(*)[4]>(rgba.data());
        return s;
    }
    void Add(float x, float y, float z, float r = 1, uint16_t red = 4096)
    {
        int i = int(order.size());
        pos.insert(pos.end(), {x, y, z});
        radius.push_back(r);
        rgba.insert(rgba.end(), {red, uint16_t(i * 37 % 4096), uint16_t(i * 101 % 4096), 4096});
        order.emplace_back();
        order.back().index = i;
    }
};

}  // namespace

TEST(GuiBillboardDraw, QuadsHaveTheirExtentAndFaceTheCamera)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    float mv[16];
    Rotation(40, 1, 2, 0.3f, mv);
    Particles p;
    const float where[3][3] = {{0, 0, 0}, {1, -0.5f, 0.3f}, {-1, 0.7f, -0.6f}};
    for (auto& w : where)
        p.Add(w[0], w[1], w[2], 1);
    p.radius[2] = 2;  // twice the size
    // 50 pixels per unit; half side 0.2 gives 20 x 20 pixels, 40 x 40 for the doubled one.
    for (bool facing : {false, true}) {
        BeginFrame(2, mv);
        float tpl[12];
        BillboardVertex_cls::MakeCornerTemplate(mv, kIdentity, tpl);
        BillboardShape_cls shape;
        shape.corners = tpl, shape.size = 0.2f, shape.constantSize = false, shape.facing = facing;
        // The facing point lies far out on the camera axis (the eye-space +z in world space), up is
        // the camera's up: facing quads are then almost screen-aligned.
        for (int i = 0; i < 3; ++i) {
            shape.facingPoint[i] = 1000 * mv[4 * i + 2];
            shape.up[i] = mv[4 * i + 1];
        }
        glEnable(GL_CULL_FACE);  // front faces only: the quads must be wound toward the camera
        ASSERT_EQ(DrawBillboardBlocks(p.Source(), shape, 3, true), 1);
        glDisable(GL_CULL_FACE);
        EndFrame();
        auto px = Pixels();
        for (int k = 0; k < 3; ++k) {
            double win[3];
            Project(where[k], win);
            int half = k == 2 ? 20 : 10;
            Coverage c = Cover(px, int(win[0]) - 30, int(win[1]) - 30, int(win[0]) + 30, int(win[1]) + 30);
            int side = 2 * half;
            EXPECT_NEAR(c.count, side * side, facing ? 3 * side : side) << k << facing;
            EXPECT_NEAR(c.x1 - c.x0 + 1, side, 1) << k << facing;
            EXPECT_NEAR(c.y1 - c.y0 + 1, side, 1) << k << facing;
            EXPECT_NEAR((c.x0 + c.x1 + 1) / 2.0, win[0], 1) << k << facing;
            EXPECT_NEAR((c.y0 + c.y1 + 1) / 2.0, win[1], 1) << k << facing;
        }
        EXPECT_EQ(Cover(px).count, Cover(px, 0, 0, kSize, kSize).count);
    }
}

TEST(GuiBillboardDraw, BlockOf1601AndTheThreadedPathDrawTheSamePixels)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    // One particle per pixel centre in window units: each quad of half side 0.5 covers its pixel.
    Particles p;
    for (int i = 0; i < 1601; ++i)
        p.Add(float(i % 41) * 2 + 10.5f, float(i / 41) * 2 + 10.5f, 0, 1, uint16_t(2400 + i % 1696));
    const int n = int(p.order.size());
    std::reverse(p.order.begin(), p.order.end());  // a draw order unlike the particle order
    auto frame = [&](bool facing, int mode) {
        glViewport(0, 0, kSize, kSize);
        BeginFrame(1, nullptr);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kSize, 0, kSize, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glEnableClientState(GL_COLOR_ARRAY);
        float tpl[12];
        BillboardVertex_cls::MakeCornerTemplate(kIdentity, kIdentity, tpl);
        BillboardShape_cls shape;
        shape.corners = tpl, shape.size = 0.5f, shape.facing = facing;
        shape.facingPoint[0] = 100, shape.facingPoint[1] = 100, shape.facingPoint[2] = 1e6f;
        if (mode == 0) {
            EXPECT_EQ(DrawBillboardBlocks(p.Source(), shape, n, false), 2);
        } else {
            BillboardThreaded_cls threaded;
            std::string log = threaded.Draw(p.Source(), shape, n, 500, 300, false);
            EXPECT_EQ(threaded.GetCapacity(), 500);
            EXPECT_EQ(std::count(log.begin(), log.end(), 'A'), 4);  // chunks 500, 500, 500, 101
        }
        EndFrame();
        return Pixels();
    };
    for (bool facing : {false, true}) {
        auto block = frame(facing, 0);
        Coverage c = Cover(block);
        EXPECT_EQ(c.count, 1601) << facing;
        // The 1601st particle (the second block's only quad) is there with its colour.
        int last = 4 * ((10 + 2 * (1600 / 41)) * kSize + 10 + 2 * (1600 % 41));
        EXPECT_GT(block[last], 128);
        EXPECT_NEAR(block[last + 1], 255.0 * (1600 * 37 % 4096) / 4096, 1.5);
        auto threaded = frame(facing, 1);
        EXPECT_EQ(block, threaded) << facing;
    }
}

namespace {

// Counts the line segments a drawing produces, through GL feedback.
template <class F>
int FeedbackLines(F draw, std::vector<float>* points = nullptr)
{
    std::vector<GLfloat> buf(400000);
    glFeedbackBuffer(GLsizei(buf.size()), GL_3D, buf.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    int size = glRenderMode(GL_RENDER);
    EXPECT_GE(size, 0);
    int lines = 0;
    for (int i = 0; i < size;) {
        GLfloat token = buf[i++];
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            ++lines;
            if (points)
                points->insert(points->end(), buf.begin() + i, buf.begin() + i + 6);
            i += 6;
        } else if (token == GL_POINT_TOKEN) {
            i += 3;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            i += 1;
        } else {
            ADD_FAILURE() << "unexpected token " << token;
            break;
        }
    }
    return lines;
}

}  // namespace

TEST(GuiGridDraw, FlatAndPlaneGridsWithTheirTags)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    BeginFrame(1000, nullptr);  // nothing is clipped
    // Inner 18 + 18 lines and 4 arrow strokes; outer 20 + 20, 4 and the 3 axes.
    EXPECT_EQ(FeedbackLines([] { Grid_cls::DListFlatDraw(10, GL_RENDER, 0); }), 40);
    EXPECT_EQ(FeedbackLines([] { Grid_cls::DListFlatDraw(10, GL_RENDER, 1); }), 47);
    EXPECT_EQ(FeedbackLines([] { Grid_cls::DListFlatDraw(1, GL_RENDER, 0); }), 8 + 4);  // n raised to 3
    std::vector<float> pts;
    EXPECT_EQ(FeedbackLines([] { Grid_cls::DrawGridFlat(1, 3); }, &pts), 40 + 40 + 47);
    EXPECT_TRUE(Grid_cls::mbInitialized);
    float maxX = 0;
    for (size_t i = 0; i < pts.size(); i += 3)
        maxX = std::max(maxX, pts[i]);
    EXPECT_NEAR(maxX, 100 + 110 * 0.1, 0.05);  // the arrow tip 1.1 at scale 100, 0.1 pixel a unit
    double before[16], after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);

    std::vector<GridTag_cls> tags;
    EXPECT_EQ(FeedbackLines([&] { Grid_cls::DrawBasicGridZ(0, 1, 4, 0, &tags); }), 10);
    ASSERT_EQ(tags.size(), 4u);
    const char* want[4] = {"(0, 0, 0)", "(1, 0, 0)", "(0, 1, 0)", "(1, 1, 0)"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tags[i].mStrText, want[i]);
    FeedbackLines([&] { Grid_cls::DrawBasicGridZ(0, 1, 4, 0, &tags); });
    EXPECT_EQ(tags.size(), 4u);  // a second call adds nothing
    tags.clear();
    EXPECT_EQ(FeedbackLines([&] { Grid_cls::DrawBasicGridX(2, 2, 1, 5, &tags); }), 2);  // min = max
    EXPECT_EQ(tags.size(), 1u);
    EXPECT_EQ(FeedbackLines([&] { Grid_cls::DrawBasicGridY(0, 1, -3, 0, nullptr); }), 4);  // n < 1 is 1

    // Looking along -z: the z = min face and both faces of x and y, 10 lines each; the shared
    // corners are tagged once.
    tags.clear();
    const float view[3] = {0, 0, -1};
    EXPECT_EQ(FeedbackLines([&] { Grid_cls::DrawCubicGrid(0, 1, 4, view, &tags); }), 50);
    EXPECT_EQ(tags.size(), 8u);
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(before[i], after[i]);
    tags.clear();
    const float oblique[3] = {1, -1, 2};
    EXPECT_EQ(FeedbackLines([&] { Grid_cls::DrawCubicGrid(0, 1, 4, oblique, &tags); }), 30);
    EXPECT_EQ(tags.size(), 7u);  // three far faces share one corner
    EndFrame();
}

TEST(GuiGridDraw, CirclesAndCircularGridsUseTheSharedCircle)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    BeginFrame(1000, nullptr);
    std::vector<GridTag_cls> tags;
    std::vector<float> pts;
    // Without the shared circle: the same 72-segment strip in immediate mode.
    Grid_cls::mspCircle = nullptr;
    EXPECT_EQ(FeedbackLines([&] { Circle_cls::DrawCircles(0, 1, 4, &tags); }), 5 * 72);
    ASSERT_EQ(tags.size(), 5u);
    const char* want[5] = {"0", "0.25", "0.5", "0.75", "1"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tags[i].mStrText, want[i]);
        EXPECT_FLOAT_EQ(tags[i].mX, float(i) / 4);
    }
    tags.clear();
    EXPECT_EQ(FeedbackLines([&] { Circle_cls::DrawCircles(-1, 0.5, 3, &tags); }), 2 * 72);  // -1, -0.5 skipped
    EXPECT_EQ(tags.size(), 2u);
    EXPECT_EQ(FeedbackLines([&] { Circle_cls::DrawCircles(2, 2, 1, nullptr); }), 72);

    SimpleVBO_cls::msVBOIndexStandard = 0;  // a new context has none yet
    VBOCircle_cls circle;
    Grid_cls::mspCircle = &circle;
    EXPECT_EQ(FeedbackLines([&] { Grid_cls::DrawGridCircular(1, 2); }, &pts), 2 * 9 * 72);
    // The largest circle has radius 9 (0.9 at the second decade), 0.1 pixel a unit.
    float maxX = 0;
    for (size_t i = 0; i < pts.size(); i += 3)
        maxX = std::max(maxX, pts[i]);
    EXPECT_NEAR(maxX, 100 + 9 * 0.1, 0.01);
    EXPECT_NE(circle.mBuffer, 0u);
    Grid_cls::mspCircle = nullptr;
    EndFrame();
}
