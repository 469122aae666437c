// Billboard vertex arithmetic without GL: corner templates from a model-view, quads that face a
// point, atlas cells, the weight in the block path only, and the threaded path's chunking.
#include "DRAW/BillboardThreaded.h"
#include "DRAW/BillboardVertex.h"
#include <gtest/gtest.h>
#include <cmath>
#include <thread>
#include <vector>

namespace {

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Sub(const float* a, const float* b, float* o)
{
    for (int i = 0; i < 3; ++i)
        o[i] = a[i] - b[i];
}

void Cross(const float* a, const float* b, float* o)
{
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
}

// Column-major model-view of a rotation by deg about the axis (x, y, z).
void Rotation(float deg, float x, float y, float z, float* m)
{
    float l = std::sqrt(x * x + y * y + z * z);
    x /= l, y /= l, z /= l;
    float a = deg * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a), t = 1 - c;
    float r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                     {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                     {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    for (int i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            m[4 * col + row] = r[row][col];
}

}  // namespace

TEST(BillboardVertex, TemplateLiesInTheScreenPlane)
{
    float mv[16], id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Rotation(37, 1, 2, 0.5f, mv);
    float tpl[12];
    BillboardVertex_cls::MakeCornerTemplate(mv, id, tpl);
    // Taken back to eye space, corner j is the unit quad corner j: screen-aligned, z = 0.
    for (int j = 0; j < 4; ++j) {
        float eye[3];
        for (int i = 0; i < 3; ++i)
            eye[i] = mv[i] * tpl[3 * j] + mv[4 + i] * tpl[3 * j + 1] + mv[8 + i] * tpl[3 * j + 2];
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(eye[i], BillboardVertex_cls::msVertexArrayOrg[3 * j + i], 1e-5) << j << i;
    }
    // The inverse data-box scale is applied twice.
    float inv[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    float base[12], scaled[12];
    BillboardVertex_cls::MakeCornerTemplate(id, id, base);
    BillboardVertex_cls::MakeCornerTemplate(id, inv, scaled);
    for (int j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(scaled[3 * j], base[3 * j] * 0.25f);
        EXPECT_FLOAT_EQ(scaled[3 * j + 1], base[3 * j + 1]);
    }
}

TEST(BillboardVertex, FacingQuadsTurnTowardThePoint)
{
    const float up[3] = {0, 1, 0}, one[3] = {1, 1, 1};
    struct Case {
        float facing[3], pos[3];
    } cases[] = {{{0, 0, 10}, {0, 0, 0}}, {{3, -4, 2}, {1, 1, 1}}, {{-5, 2, 0.5f}, {0.2f, 0.1f, -0.3f}}};
    for (const Case& c : cases) {
        float corners[12], n[3], t[3];
        BillboardVertex_cls::GetVertexArrayLookAtCamera(c.facing, up, c.pos, corners, n, t, one, false);
        float d[3];
        Sub(c.facing, c.pos, d);
        float dl = std::sqrt(Dot(d, d));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(n[i], d[i] / dl, 1e-5);
        EXPECT_NEAR(Dot(t, t), 1, 1e-5);
        EXPECT_NEAR(Dot(t, up), 0, 1e-5);  // the quad's horizontal edge stays level
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(Dot(corners + 3 * j, n), 0, 1e-5);  // the quad is perpendicular to the view line
            EXPECT_NEAR(Dot(corners + 3 * j, corners + 3 * j), 2, 1e-5);
        }
        // Counter-clockwise as seen from the facing point: the front face looks at it.
        float e1[3], e2[3], cr[3];
        Sub(corners + 3, corners, e1);
        Sub(corners + 6, corners, e2);
        Cross(e1, e2, cr);
        EXPECT_GT(Dot(cr, n), 0);
    }
    // A particle exactly at the facing point: fixed normal, complete zero tangent.
    float n[3], t[3] = {7, 7, 7};
    const float p[3] = {1, 2, 3};
    BillboardVertex_cls::GetNormalTangentLookAtCamera(p, up, p, n, t, one, false);
    EXPECT_EQ(n[2], -1);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 0);
}

TEST(BillboardVertex, AtlasCellsAndTheSequentialTable)
{
    float c[8];
    BillboardVertex_cls::AtlasCell(5, 4, c);
    const float want[8] = {0.25f, 0.25f, 0.5f, 0.25f, 0.5f, 0.5f, 0.25f, 0.5f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(c[i], want[i]);
    EXPECT_EQ(BillboardVertex_cls::PointSubIndex(4, 5), 1029);

    float table[21 * 8];
    BillboardVertex_cls::MakeSequentialAtlasTable(table);
    const float whole[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(table[i], whole[i]);
    // Entry 1 + 3: the upper right cell of the 2 x 2 grid; entry 5 + 15: the last 4 x 4 cell.
    const float two3[8] = {0.5f, 0.5f, 1, 0.5f, 1, 1, 0.5f, 1};
    const float four15[8] = {0.75f, 0.75f, 1, 0.75f, 1, 1, 0.75f, 1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(table[8 * 4 + i], two3[i]);
        EXPECT_FLOAT_EQ(table[8 * 20 + i], four15[i]);
    }
}

TEST(BillboardVertex, QuadBlocksSizeColourAndWeight)
{
    const float pos[2][3] = {{1, 2, 3}, {-1, 0, 4}};
    const float radius[2] = {2, 0};
    const uint16_t rgba[2][4] = {{4096, 2048, 0, 4096}, {1024, 1024, 1024, 2048}};
    ArrayAndIndex_cls order[2];
    order[0].index = 1, order[0].weight = 4096;
    order[1].index = 0, order[1].weight = 2048;
    BillboardSource_cls src;
    src.order = order, src.position = pos, src.radius = radius, src.rgba = rgba;
    float tpl[12];
    const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    BillboardVertex_cls::MakeCornerTemplate(id, id, tpl);
    BillboardShape_cls shape;
    shape.corners = tpl, shape.size = 0.5f, shape.constantSize = false;
    float v[24], col[32];
    BillboardVertex_cls::FillQuads(src, shape, 0, 2, v, nullptr, nullptr, nullptr, col, true);
    // Entry 0 is particle 1 with radius 0: a quad of zero extent at its position, no NaN.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(v[3 * j + i], pos[1][i]);
    // Entry 1 is particle 0: half side 0.5 * 2.
    EXPECT_FLOAT_EQ(v[12 + 0], 0.0f);
    EXPECT_FLOAT_EQ(v[12 + 1], 1.0f);
    EXPECT_FLOAT_EQ(v[12 + 6], 2.0f);
    EXPECT_FLOAT_EQ(v[12 + 7], 3.0f);
    EXPECT_FLOAT_EQ(col[16 + 1], 0.5f);
    EXPECT_FLOAT_EQ(col[16 + 3], 0.5f);  // weight 2048 halves the alpha in the block path
    EXPECT_FLOAT_EQ(col[3], 0.5f);
    BillboardVertex_cls::FillQuads(src, shape, 0, 2, v, nullptr, nullptr, nullptr, col, false);
    EXPECT_FLOAT_EQ(col[16 + 3], 1.0f);  // ...and not in the threaded path
}

TEST(BillboardVertex, ThreadedChunksAndBatchLimits)
{
    auto c = BillboardVertex_cls::SplitChunks(1000000, 400000);
    ASSERT_EQ(c.size(), 3u);
    const int start[3] = {0, 400000, 800000}, count[3] = {400000, 400000, 200000};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(c[k].start, start[k]);
        EXPECT_EQ(c[k].count, count[k]);
        EXPECT_EQ(c[k].firstHalf, count[k] / 2);
    }
    EXPECT_TRUE(BillboardVertex_cls::SplitChunks(10, 0).empty());
    EXPECT_EQ(BillboardVertex_cls::StatusStepChunks(1000000, 400000), 1);
    EXPECT_EQ(BillboardVertex_cls::StatusStepChunks(1000000, 20000), 10);
    EXPECT_EQ(BillboardVertex_cls::StatusStepChunks(4000000, 20000), 10);
    struct {
        int kind, maxVertices, want;
    } limits[] = {{2, 0, 6400}, {3, 100000, 6400}, {1, 100000, 1600}, {4, 4000, 1000}, {2, 4000, 1000}, {1, 2, 1}};
    for (const auto& l : limits)
        EXPECT_EQ(BillboardVertex_cls::SequentialBatchLimit(l.kind, l.maxVertices), l.want) << l.kind << l.maxVertices;
}

TEST(BillboardVertex, WorkersFillTheirSlicesLikeOneBlock)
{
    const int n = 5001;
    std::vector<float> pos(3 * n), radius(n);
    std::vector<uint16_t> rgba(4 * n);
    std::vector<ArrayAndIndex_cls> order(n);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k)
            pos[3 * i + k] = float((i * 37 + k * 11) % 101) / 10.0f;
        radius[i] = 0.5f + float(i % 7);
        for (int k = 0; k < 4; ++k)
            rgba[4 * i + k] = uint16_t((i * 13 + k * 500) % 4097);
        order[i].index = (i * 7919) % n;
    }
    BillboardSource_cls src;
    src.order = order.data();
    src.position = reinterpret_cast<const float(*)[3]>(pos.data());
    src.radius = radius.data();
    src.rgba = reinterpret_cast<const uint16_t(*)[4]>(rgba.data());
    BillboardShape_cls shape;
    shape.facing = true, shape.constantSize = false, shape.size = 0.1f;
    shape.facingPoint[2] = 50;
    std::vector<float> v(12 * n), nn(12 * n), t(12 * n), col(16 * n);
    BillboardVertex_cls::FillQuads(src, shape, 0, n, v.data(), nn.data(), t.data(), nullptr, col.data(), false);
    std::vector<float> v2(12 * n), nn2(12 * n), t2(12 * n), col2(16 * n), tex(8 * n);
    std::atomic<bool> done[2];
    ThreadCalcVertex_cls w[2];
    int half = n / 2;
    for (int k = 0; k < 2; ++k) {
        done[k] = false;
        int first = k ? half : 0, count = k ? n - half : half;
        w[k].SetParameters(&done[k], first, count, v2.data() + 12 * first, tex.data() + 8 * first,
                           col2.data() + 16 * first, nn2.data() + 12 * first, t2.data() + 12 * first, src, shape, false);
    }
    std::thread a([&] { w[0].Entry(); }), b([&] { w[1].Entry(); });
    a.join();
    b.join();
    EXPECT_TRUE(done[0] && done[1]);
    EXPECT_EQ(v, v2);
    EXPECT_EQ(nn, nn2);
    EXPECT_EQ(t, t2);
    EXPECT_EQ(col, col2);
}

// Point sprites take only the entries of the draw order (a filter or thinning drops particles):
// position, size from the radius, sub-index with the atlas grid, colour with the entry's weight,
// capped at 1; only an order that keeps every particle in file order may use the raw positions.
TEST(BillboardVertex, SpritesFollowTheDrawOrder)
{
    const float pos[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    const float radius[4] = {1, 2, 3, 4};
    const uint16_t rgba[4][4] = {{4096, 0, 0, 4096}, {0, 4096, 0, 4096}, {0, 0, 4096, 2048}, {4096, 4096, 0, 8192}};
    const unsigned char sub[4] = {0, 1, 5, 3};
    ArrayAndIndex_cls order[3];
    order[0].index = 3, order[1].index = 0, order[2].index = 2;  // particle 1 dropped
    order[2].weight = 2048;
    BillboardSource_cls src;
    src.order = order, src.position = pos, src.radius = radius, src.rgba = rgba, src.subIndex = sub;
    BillboardShape_cls shape;
    shape.size = 0.5f;
    shape.constantSize = false;
    shape.atlasGrid = 4;
    float v[9], sizes[3], colours[12];
    int subs[3];
    BillboardVertex_cls::FillSprites(src, shape, 0, 3, v, sizes, subs, nullptr, nullptr, colours);
    const float wantX[3] = {3, 0, 2}, wantSize[3] = {2, 0.5f, 1.5f}, wantAlpha[3] = {1, 1, 0.25f};
    const int wantSub[3] = {4 * 256 + 3, 4 * 256 + 0, 4 * 256 + 5};
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(v[3 * k], wantX[k]) << k;
        EXPECT_FLOAT_EQ(sizes[k], wantSize[k]) << k;
        EXPECT_EQ(subs[k], wantSub[k]) << k;
        EXPECT_FLOAT_EQ(colours[4 * k + 3], wantAlpha[k]) << k;
    }
    struct Row {
        std::vector<int> indices;
        int particles;
        uint16_t lastWeight;
        bool identity;
    } rows[] = {
        {{0, 1, 2, 3}, 4, 4096, true},
        {{0, 1, 2}, 4, 4096, false},     // the last particle filtered out
        {{0, 2, 1, 3}, 4, 4096, false},  // sorted
        {{0, 1, 2, 3}, 4, 1024, false},  // a weighted entry
    };
    for (const Row& r : rows) {
        std::vector<ArrayAndIndex_cls> o(r.indices.size());
        for (size_t j = 0; j < o.size(); ++j)
            o[j].index = r.indices[j];
        o.back().weight = r.lastWeight;
        EXPECT_EQ(BillboardVertex_cls::IsIdentityOrder(o.data(), int(o.size()), r.particles), r.identity);
    }
}
