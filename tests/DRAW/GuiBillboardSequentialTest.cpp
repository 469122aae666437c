// Sequential billboard commands in a real GL context (Mesa under Xvfb): batches of three or
// fewer are immediate, larger ones one glDrawElements; the batch limit and a change of kind
// flush; every element lands on its pixel.
#include "DRAW/BillboardSequential.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

const int kSize = 128;

void Begin()
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSize, 0, kSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glPointSize(1);
}

int Lit()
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

TEST(GuiBillboardSequential, BatchesFlushByCountKindAndLimit)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    const unsigned short white[4] = {4096, 4096, 4096, 4096};
    struct Case {
        int points;
        int drawCalls, immediate;
    } cases[] = {{3, 0, 1}, {4, 1, 0}, {1000, 1, 0}};
    for (const Case& c : cases) {
        BillboardSequential_cls seq;
        Begin();
        for (int i = 0; i < c.points; ++i) {
            const float p[3] = {float(i % 100) + 0.5f, float(i / 100) * 2 + 0.5f, 0};
            seq.GLDrawBillboardSequentialPSprite(3, p, 1, 0, false, white, nullptr, nullptr);
        }
        EXPECT_EQ(seq.GetCount(), c.points);
        seq.CloseGLDrawingCommands();
        EXPECT_EQ(seq.GetKind(), 0);
        EXPECT_EQ(seq.miDrawElementsCalls, c.drawCalls) << c.points;
        EXPECT_EQ(seq.miImmediateBatches, c.immediate) << c.points;
        EXPECT_EQ(Lit(), c.points) << c.points;
    }
    // The GL hint of 4000 vertices caps every kind at 1000 elements: 2500 points give three batches.
    BillboardSequential_cls seq;
    seq.miMaxElementsVertices = 4000;
    Begin();
    for (int i = 0; i < 2500; ++i) {
        const float p[3] = {float(i % 125) + 0.5f, float(i / 125) + 0.5f, 0};
        seq.GLDrawBillboardSequentialPSprite(3, p, 1, 0, true, white, nullptr, nullptr);
    }
    seq.CloseGLDrawingCommands();
    EXPECT_EQ(seq.miDrawElementsCalls, 3);
    EXPECT_EQ(Lit(), 2500);

    // A quad after points closes the points first; immediate quads (the default) are one glBegin
    // batch; buffered quads of four or more are one glDrawElements.
    for (bool buffered : {false, true}) {
        BillboardSequential_cls q;
        q.mbBufferedQuads = buffered;
        Begin();
        const float p0[3] = {120.5f, 120.5f, 0};
        q.GLDrawBillboardSequentialPSprite(3, p0, 1, 0, false, white, nullptr, nullptr);
        const float tex[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        for (int k = 0; k < 5; ++k) {
            float corners[12] = {-5, -5, 0, 5, -5, 0, 5, 5, 0, -5, 5, 0};
            const float pos[3] = {float(10 + 20 * k), 20, 0};
            const float n[3] = {0, 0, 1}, t[3] = {1, 0, 0};
            q.GLDrawBillboardSequential(pos, corners, tex, n, t, false, white);
            EXPECT_FLOAT_EQ(corners[0], pos[0] - 5);  // the caller's offsets become the corners
        }
        if (!buffered)
            glColor4f(1, 1, 1, 1);
        q.CloseGLDrawingCommands();
        EXPECT_EQ(q.miImmediateBatches, buffered ? 1 : 2) << buffered;  // the point, then the quads
        EXPECT_EQ(q.miDrawElementsCalls, buffered ? 1 : 0) << buffered;
        EXPECT_EQ(Lit(), 1 + 5 * 100) << buffered;
    }
}
