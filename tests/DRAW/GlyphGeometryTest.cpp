// Geometry of the glyphs and built-in shapes without a GL context: counts of every builder,
// outward winding, normals, texture sets, the closed shadow sphere, open edges of the other
// shadow meshes, triangle adjacency, and the icosphere lists' vertices and seam rule.
#include "DRAW/Glyphs.h"
#include "DRAW/Sphere.h"
#include "DRAW/VBOBaseObject.h"
#include "DRAW/VBOCommon.h"
#include "DRAW/VBOShapes.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

// Checks mesh builders and vertex generators numerically, with no GL context. A table of six
// shapes pairs each visible and shadow mesh with its expected counts, and three of the tests loop
// over that table. Shadow meshes go through the adjacency builder, whose output is then searched
// for edges without a partner. The icosphere and cylinder tests instead capture emitted vertices
// through static or member record hooks, which have to be set before drawing and cleared
// afterwards. Expected numbers are tied to each builder's fixed subdivision, so changing a
// subdivision means changing the table too.
struct Built {
    const char* name;
    VBOMeshData_cls visible, shadow;
    int vertices, triangles, openEdges;
};

// Builds every shape twice: the flag true gives the visible mesh with normals and texture
// coordinates, false the shadow mesh. The vertex and triangle counts describe the shadow mesh; the
// visible one shares the triangle count but may have more vertices.
std::vector<Built> AllShapes()
{
    std::vector<Built> out(6);
    out[0].name = "cone", out[0].vertices = 99, out[0].triangles = 94, out[0].openEdges = 98;
    VBOCone_cls().ConstructTriangles(out[0].visible, true);
    VBOCone_cls().ConstructTriangles(out[0].shadow, false);
    out[1].name = "cylinder", out[1].vertices = 100, out[1].triangles = 92, out[1].openEdges = 98;
    VBOCylinder_cls().ConstructTriangles(out[1].visible, true);
    VBOCylinder_cls().ConstructTriangles(out[1].shadow, false);
    // Each cube face has four vertices of its own, so 6 * 4 = 24. No index is shared across faces,
    // hence the four border edges of every face stay open, again 24, although the cube looks
    // closed in space.
    out[2].name = "cube", out[2].vertices = 24, out[2].triangles = 12, out[2].openEdges = 24;
    VBOCube_cls().ConstructTriangles(out[2].visible, true);
    VBOCube_cls().ConstructTriangles(out[2].shadow, false);
    out[3].name = "plane", out[3].vertices = 4, out[3].triangles = 2, out[3].openEdges = 4;
    VBOPlane_cls().ConstructTriangles(out[3].visible, true);
    VBOPlane_cls().ConstructTriangles(out[3].shadow, false);
    // The torus is a 48 by 24 grid with a repeated row and column: 49 * 25 = 1225 vertices and 2 *
    // 48 * 24 = 2304 triangles. The repeats leave the sheet's border open by index, 2 * (48 + 24)
    // = 144 edges.
    out[4].name = "torus", out[4].vertices = 1225, out[4].triangles = 2304, out[4].openEdges = 144;
    VBOTorus_cls().ConstructTriangles(out[4].visible, true);
    VBOTorus_cls().ConstructTriangles(out[4].shadow, false);
    out[5].name = "sphere", out[5].vertices = 2562, out[5].triangles = 5120, out[5].openEdges = 0;
    VBOSphere_cls().ConstructTriangles(out[5].visible, true, 4);
    VBOSphere_cls().ConstructTriangles(out[5].shadow, false, 4);
    return out;
}

// Returns six indices per triangle: the even slots hold its own corners, and the odd slot after a
// corner holds the vertex across the edge that starts there.
std::vector<unsigned> Adjacency(const VBOMeshData_cls& m)
{
    std::vector<unsigned> adj(6 * static_cast<size_t>(m.TriangleCount()));
    // Positions are stored as a flat float array, so the cast views them as triples; this needs
    // exactly three floats per vertex.
    VBOCommon_cls().ConstructAdjStructure(reinterpret_cast<const float(*)[3]>(m.position.data()), m.triangle.data(),
                                         adj.data(), m.TriangleCount());
    return adj;
}

// Counts edges without a neighbour. For such an edge the adjacency slot repeats the triangle's own
// opposite corner: edge c0-c1 is open when slot 1 holds c2, c1-c2 when slot 3 holds c0, and c2-c0
// when slot 5 holds c1. An edge with a neighbour would be miscounted only if both triangles had
// the same third corner.
int OpenEdges(const VBOMeshData_cls& m, const std::vector<unsigned>& adj)
{
    int open = 0;
    for (int t = 0; t < m.TriangleCount(); ++t) {
        const unsigned* c = &m.triangle[3 * t];
        open += adj[6 * t + 1] == c[2];
        open += adj[6 * t + 3] == c[0];
        open += adj[6 * t + 5] == c[1];
    }
    return open;
}

// Points at the three floats of vertex i inside the mesh, so the pointer lasts only while the
// mesh's vector is neither resized nor destroyed.
const float* P(const VBOMeshData_cls& m, unsigned i) { return &m.position[3 * i]; }
const float* N(const VBOMeshData_cls& m, unsigned i) { return &m.normal[3 * i]; }

}  // namespace

TEST(GlyphGeometry, BuilderCountsFormulasAndBuiltMeshes)
{
    EXPECT_EQ(VBOCone_cls::GetTotalVertex(48), 99);
    EXPECT_EQ(VBOCone_cls::GetTotalTriangle(48), 94);
    EXPECT_EQ(VBOCylinder_cls::GetTotalVertex(24), 100);
    EXPECT_EQ(VBOCylinder_cls::GetTotalTriangle(24), 92);
    EXPECT_EQ(VBOCube_cls::GetTotalVertex(6), 24);
    EXPECT_EQ(VBOCube_cls::GetTotalTriangle(6), 12);
    EXPECT_EQ(VBOPlane_cls::GetTotalVertex(1), 4);
    EXPECT_EQ(VBOTorus_cls::GetTotalVertex(48, 24), 1225);
    EXPECT_EQ(VBOTorus_cls::GetTotalTriangle(48, 24), 2304);
    // The candidate size is an upper bound for the textured sphere, not its final count: here it
    // is the triangle count plus 4, as in 20 + 4 = 24, 80 + 4 = 84 and 5120 + 4 = 5124.
    EXPECT_EQ(VBOSphere_cls::GetTotalVertexCandid(0), 24);
    EXPECT_EQ(VBOSphere_cls::GetTotalTriangle(0), 20);
    EXPECT_EQ(VBOSphere_cls::GetTotalVertexCandid(1), 84);
    EXPECT_EQ(VBOSphere_cls::GetTotalTriangle(1), 80);
    EXPECT_EQ(VBOSphere_cls::GetTotalVertexCandid(4), 5124);

    for (const Built& b : AllShapes()) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(b.shadow.VertexCount(), b.vertices);
        EXPECT_EQ(b.shadow.TriangleCount(), b.triangles);
        EXPECT_EQ(b.visible.TriangleCount(), b.triangles);
        if (std::string(b.name) == "sphere") {
            // Seam and pole copies for their own texture pairs, within the candidate size.
            EXPECT_GT(b.visible.VertexCount(), 2562);
            EXPECT_LE(b.visible.VertexCount(), 5124);
        } else {
            EXPECT_EQ(b.visible.VertexCount(), b.vertices);
        }
        // An index past the last vertex would make a draw call read outside the vertex arrays.
        for (unsigned i : b.visible.triangle)
            ASSERT_LT(static_cast<int>(i), b.visible.VertexCount());
    }
}

TEST(GlyphGeometry, VisibleMeshesFaceOutwardWithUnitNormals)
{
    for (const Built& b : AllShapes()) {
        SCOPED_TRACE(b.name);
        const VBOMeshData_cls& m = b.visible;
        for (int t = 0; t < m.TriangleCount(); ++t) {
            const unsigned* c = &m.triangle[3 * t];
            const float *a = P(m, c[0]), *p1 = P(m, c[1]), *p2 = P(m, c[2]);
            float e1[3] = {p1[0] - a[0], p1[1] - a[1], p1[2] - a[2]};
            float e2[3] = {p2[0] - a[0], p2[1] - a[1], p2[2] - a[2]};
            // The cross product of two edges gives the face normal implied by the corner order.
            // Only its sign against the stored normals matters, so neither vector is normalised.
            float g[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
            float avg[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
                for (int a2 = 0; a2 < 3; ++a2)
                    avg[a2] += N(m, c[k])[a2];
            // The strict comparison also rejects a triangle of zero area, whose cross product is
            // zero.
            ASSERT_GT(g[0] * avg[0] + g[1] * avg[1] + g[2] * avg[2], 0.0f) << "triangle " << t;
        }
        for (int v = 0; v < m.VertexCount(); ++v) {
            const float* n = N(m, v);
            ASSERT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0, 1e-5) << "vertex " << v;
        }
    }
}

TEST(GlyphGeometry, ShapeDetails)
{
    VBOMeshData_cls cyl, cone, cube, sphere;
    VBOCylinder_cls().ConstructTriangles(cyl, true);
    // The first 50 vertices belong to the side, where normals have no z part; the other 50 belong
    // to the caps, where normals run straight along z.
    for (int v = 0; v < 50; ++v)
        EXPECT_EQ(N(cyl, v)[2], 0.0f);
    for (int v = 50; v < 100; ++v)
        EXPECT_EQ(std::fabs(N(cyl, v)[2]), 1.0f);

    VBOCone_cls().ConstructTriangles(cone, true);
    // Vertex 0 is skipped, and the next 49 are the slanted side's ring. The line from (0, 0, 1) to
    // a ring point lies in the surface, so a correct normal is perpendicular to it and the dot
    // product is zero.
    for (int v = 1; v <= 49; ++v) {
        const float* p = P(cone, v);
        float toRing[3] = {p[0], p[1], p[2] - 1.0f};
        const float* n = N(cone, v);
        EXPECT_NEAR(n[0] * toRing[0] + n[1] * toRing[1] + n[2] * toRing[2], 0.0, 1e-6);
    }

    VBOCube_cls().ConstructTriangles(cube, true);
    EXPECT_EQ(cube.triangle.size(), 36u);
    // The mesh keeps each texture set as a flat array, so entries 0 and 1 are the first vertex's
    // pair.
    EXPECT_EQ(cube.uv[0][0], 0.0f);
    EXPECT_EQ(cube.uv[0][1], 1.0f);
    float set3[24][2];
    VBOCube_cls::ConstructUV(set3, 3);
    EXPECT_EQ(set3[0][0], 0.25f);
    EXPECT_EQ(set3[0][1], 2.0f / 3.0f);

    // A textured sphere triangle never spans more than half the texture in u'.
    VBOSphere_cls().ConstructTriangles(sphere, true, 4);
    for (int t = 0; t < sphere.TriangleCount(); ++t) {
        // The start values lie outside the range of texture coordinates, so the first corner
        // replaces both. A triangle across the seam with u' of 0.98 and 0.02 would span 0.96 and
        // fail; a seam copy at 1.02 brings the span down to 0.04.
        float lo = 10, hi = -10;
        for (int k = 0; k < 3; ++k) {
            float u = sphere.uv[3][2 * sphere.triangle[3 * t + k]];
            lo = std::min(lo, u), hi = std::max(hi, u);
        }
        ASSERT_LT(hi - lo, 0.5f) << "triangle " << t;
    }
}

TEST(GlyphGeometry, ShadowMeshesClosedSphereAndOpenEdges)
{
    for (const Built& b : AllShapes()) {
        SCOPED_TRACE(b.name);
        std::vector<unsigned> adj = Adjacency(b.shadow);
        EXPECT_EQ(OpenEdges(b.shadow, adj), b.openEdges);
    }
    // The level-4 shadow sphere: unit vertices, every edge used by exactly two triangles,
    // Euler characteristic 2.
    VBOMeshData_cls s;
    VBOSphere_cls().ConstructTriangles(s, false, 4);
    for (int v = 0; v < s.VertexCount(); ++v) {
        const float* p = P(s, v);
        ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 2e-7);
    }
    // The key orders the two ends, so both directions of an edge count as one. A count of 1 would
    // mean a hole and 3 a surplus face.
    std::map<std::pair<unsigned, unsigned>, int> edges;
    for (int t = 0; t < s.TriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            unsigned a = s.triangle[3 * t + k], b = s.triangle[3 * t + (k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    for (const auto& e : edges)
        ASSERT_EQ(e.second, 2);
    // With 5120 triangles and two per edge there are 5120 * 3 / 2 = 7680 edges, and 2562 - 7680 +
    // 5120 = 2.
    EXPECT_EQ(s.VertexCount() - static_cast<int>(edges.size()) + s.TriangleCount(), 2);
}

TEST(TriangleAdjacency, PlaneFlatGridAndWinding)
{
    VBOMeshData_cls plane;
    VBOPlane_cls().ConstructTriangles(plane, false);
    // The triangles are (0, 1, 2) and (2, 3, 0). They share edge 2-0, so slot 5 of the first names
    // vertex 3 and slot 5 of the second names vertex 1; the other four odd slots repeat the
    // triangle's own opposite corner.
    std::vector<unsigned> want = {0, 2, 1, 0, 2, 3, 2, 0, 3, 2, 0, 1};
    EXPECT_EQ(Adjacency(plane), want);

    // A large flat grid: every inner edge finds its neighbour however far apart the two
    // triangles are in any order; only the border is open.
    const int W = 400, H = 300;
    VBOMeshData_cls grid;
    for (int y = 0; y <= H; ++y)
        for (int x = 0; x <= W; ++x)
            grid.position.insert(grid.position.end(), {float(x), float(y), 0.0f});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // For the first cell a = 0, b = 1, c = 401 and d = 402. The triangles (0, 1, 402) and
            // (402, 401, 0) run along the diagonal in opposite directions, as neighbours must.
            unsigned a = y * (W + 1) + x, b = a + 1, c = a + W + 1, d = c + 1;
            grid.triangle.insert(grid.triangle.end(), {a, b, d, d, c, a});
        }
    std::vector<unsigned> adj = Adjacency(grid);
    // The border has 2 * (400 + 300) = 1400 edges.
    EXPECT_EQ(OpenEdges(grid, adj), 2 * (W + H));
    // Each named neighbour holds the edge the other way round with that vertex opposite.
    std::set<std::tuple<unsigned, unsigned, unsigned>> directed;
    // Each entry is an edge's start, its end and the corner opposite, taken in winding order.
    for (int t = 0; t < grid.TriangleCount(); ++t)
        for (int k = 0; k < 3; ++k)
            directed.insert({grid.triangle[3 * t + k], grid.triangle[3 * t + (k + 1) % 3],
                             grid.triangle[3 * t + (k + 2) % 3]});
    for (int t = 0; t < grid.TriangleCount(); ++t)
        for (int k = 0; k < 3; ++k) {
            // x and y are the ends of edge k and n is the slot between them. The modulo wraps the
            // third edge from slot 4 back to slot 0.
            unsigned x = adj[6 * t + 2 * k], y = adj[6 * t + (2 * k + 2) % 6], n = adj[6 * t + 2 * k + 1];
            // Open edges are skipped here because their number was already checked above.
            if (n != grid.triangle[3 * t + (k + 2) % 3]) {
                ASSERT_TRUE(directed.count({y, x, n})) << t;
            }
        }

    // Two triangles holding their shared edge the same way round are no neighbours.
    unsigned same[6] = {0, 1, 2, 0, 1, 3};
    float pos[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    unsigned out[12];
    // Both triangles run along their common edge from 0 to 1, so each keeps its own third corner,
    // 2 and 3, in the slot of that edge.
    VBOCommon_cls().ConstructAdjStructure(pos, same, out, 2);
    EXPECT_EQ(out[1], 2u);
    EXPECT_EQ(out[7], 3u);
}

TEST(IcosphereLists, VerticesNormalsAndSeam)
{
    Sphere_cls sphere;
    for (int level = 0; level <= 2; ++level) {
        std::vector<float> rec;
        // While this pointer is set, the vertices of the divided triangles are collected in rec,
        // eight floats each: a normal, the texture pair s and t, and the position.
        sphere.mpRecord = &rec;
        for (int f = 0; f < 20; ++f) {
            float a[3], b[3], c[3];
            std::copy(Sphere_cls::msIcosaVertex[Sphere_cls::msIcosaFace[f][0]],
                      Sphere_cls::msIcosaVertex[Sphere_cls::msIcosaFace[f][0]] + 3, a);
            std::copy(Sphere_cls::msIcosaVertex[Sphere_cls::msIcosaFace[f][1]],
                      Sphere_cls::msIcosaVertex[Sphere_cls::msIcosaFace[f][1]] + 3, b);
            std::copy(Sphere_cls::msIcosaVertex[Sphere_cls::msIcosaFace[f][2]],
                      Sphere_cls::msIcosaVertex[Sphere_cls::msIcosaFace[f][2]] + 3, c);
            sphere.DivideTriangle(a, b, c, true, level, 3);
        }
        const size_t vertices = rec.size() / 8;
        // Twenty faces give 60 vertices, and every level splits a triangle into four: 60, 240,
        // 960.
        EXPECT_EQ(vertices, 60u << (2 * level));
        for (size_t v = 0; v < vertices; ++v) {
            const float* p = &rec[8 * v + 5];
            ASSERT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 1.0, 1e-6);
            // On an undivided face the normal equals the position, since the corners lie on the
            // unit sphere.
            if (level == 0) {
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(rec[8 * v + k], p[k], 1e-6);
            }
        }
        // Seam rule: s values of one triangle lie within half the texture.
        for (size_t t = 0; t < vertices / 3; ++t) {
            // A triangle takes 3 * 8 = 24 floats, and s is the fourth float of each vertex, hence
            // the offsets 3, 11 and 19.
            float s0 = rec[24 * t + 3], s1 = rec[24 * t + 11], s2 = rec[24 * t + 19];
            ASSERT_LT(std::max({s0, s1, s2}) - std::min({s0, s1, s2}), 0.5f);
        }
        if (level == 0) {
            // Face (1, 2, 0): the north pole takes the mean longitude of the other two, t = 1.
            float s0 = rec[3], s1 = rec[11], s2 = rec[19], t2 = rec[20];
            // The expression reduces to (s0 + s1) / 2; for 0.2 and 0.4 it gives 1 - (0.8 + 0.6) /
            // 2 = 0.3.
            EXPECT_NEAR(s2, 1.0f - ((1.0f - s0) + (1.0f - s1)) / 2.0f, 1e-6);
            EXPECT_NEAR(t2, 1.0f, 1e-6);
        }
        // rec dies at the end of this pass while the sphere lives on, so the pointer must not be
        // left set.
        sphere.mpRecord = nullptr;
    }
    // Before the lists exist every id names no list.
    EXPECT_EQ(sphere.GetDList(4, 3), -1);
    EXPECT_EQ(sphere.GetDListNoTex(0), -1);
}

TEST(CircleStrip, FirstAndLastPointsCoincide)
{
    float points[73][3];
    VBOCircle_cls::ConstructPoints(points);
    // Compared exactly, because any rounding difference would leave a gap where the 72-segment
    // strip closes.
    EXPECT_EQ(points[0][0], points[72][0]);
    EXPECT_EQ(points[0][1], points[72][1]);
    // Point 18 of 72 is a quarter turn, where y reaches the radius 1.
    EXPECT_NEAR(points[18][1], 1.0f, 1e-5);
}

namespace {
std::vector<std::array<float, 4>> gCylinderPoints;
void RecordCylinder(int primitive, const float* p)
{
    // The primitive type travels in the fourth float, so fans can be picked out later.
    gCylinderPoints.push_back({p[0], p[1], p[2], float(primitive)});
}
}  // namespace

TEST(ShadowCylinder, ArraysForThePointShadowProgram)
{
    Cylinder_cls::ConstructVertexArrayEX(0, 0, 0, 25, 1, 1, 1);
    // The list has one strip for the side and one for each end, each enclosed by -1. With n sides
    // that is (2n + 4) + 2 * (n + 2) = 4n + 8 entries: 40 for 8 sides, 72 for 16 and 104 for 24.
    EXPECT_EQ(Cylinder_cls::msIndexListSize, 40);
    const std::vector<int> want = {-1, 0,  1,  2, 3, 4,  5, 6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 0, 1, -1,
                                   -1, 0,  2, 14, 4, 12, 6, 10, 8, -1, -1, 9,  7,  11, 5,  13, 3,  15, 1, -1};
    EXPECT_EQ(std::vector<int>(Cylinder_cls::msIndexList, Cylinder_cls::msIndexList + 40), want);
    EXPECT_FLOAT_EQ(Cylinder_cls::msVertex[0][0], 0.03f);
    EXPECT_FLOAT_EQ(Cylinder_cls::msVertex[0][1], 0.98f);
    EXPECT_FLOAT_EQ(Cylinder_cls::msVertex[0][2], 0.0f);
    // Even vertices lie on the near ring and odd ones on the far ring. Vertex 3 is therefore the
    // far end of the second side line, an eighth of a turn on.
    EXPECT_FLOAT_EQ(Cylinder_cls::msVertex[3][0], 25.0f);
    EXPECT_NEAR(Cylinder_cls::msVertex[3][1], 0.98 * std::cos(M_PI / 4), 1e-6);
    EXPECT_NEAR(Cylinder_cls::msVertex[3][2], -0.98 * std::sin(M_PI / 4), 1e-6);

    Cylinder_cls::ConstructVertexArrayEX(0, 0, 5, 25, 1, 1, 1);  // unknown types are 8 sides
    EXPECT_EQ(Cylinder_cls::msIndexListSize, 40);
    Cylinder_cls::ConstructVertexArrayEX(0, 0, 1, 25, 1, 1, 1);
    EXPECT_EQ(Cylinder_cls::msIndexListSize, 72);
    Cylinder_cls::ConstructVertexArrayEX(0.3f, -0.7f, 2, 25, 2, 1, 0.5f);
    EXPECT_EQ(Cylinder_cls::msIndexListSize, 104);
    // Twenty-four sides need 2 * 24 = 48 vertices; the -1 separators pass this upper bound as
    // well.
    for (int i = 0; i < Cylinder_cls::msIndexListSize; ++i)
        ASSERT_LT(Cylinder_cls::msIndexList[i], 48);

    // The cross-section scales about each end's centre; the length does not.
    float nearC[3] = {0.03f, 0, 0}, farC[3] = {25, 0, 0};
    Cylinder_cls::Rotate(0.3f, -0.7f, nearC);
    Cylinder_cls::Rotate(0.3f, -0.7f, farC);
    float sumN[3] = {0, 0, 0}, sumF[3] = {0, 0, 0};
    for (int i = 0; i < 24; ++i)
        for (int a = 0; a < 3; ++a) {
            // Points spaced evenly round a ring average to its centre, and scaling about that
            // centre leaves the average in place, so the means must match the rotated ends of the
            // axis.
            sumN[a] += Cylinder_cls::msVertex[2 * i][a] / 24;
            sumF[a] += Cylinder_cls::msVertex[2 * i + 1][a] / 24;
        }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(sumN[a], nearC[a], 1e-5);
        // The tolerance is wider than at the near end because coordinates around 25 carry larger
        // float rounding errors.
        EXPECT_NEAR(sumF[a], farC[a], 1e-4);
    }
}

TEST(ShadowCylinder, ReversedEndsGiveTheSamePointsInTheOtherWinding)
{
    // The hook is static and would go on recording in later tests, so it is cleared once both
    // drawings are done.
    Cylinder_cls::mspRecord = RecordCylinder;
    gCylinderPoints.clear();
    Cylinder_cls::DrawMainNoNormal(0, -0.4f, 0.2f, 0, 10);
    auto forward = gCylinderPoints;
    // The recorder only appends, so without this the second recording would also contain the
    // first; forward already holds its own copy.
    gCylinderPoints.clear();
    Cylinder_cls::DrawMainNoNormal(1, -0.4f, 0.2f, 0, 10);
    auto reverse = gCylinderPoints;
    Cylinder_cls::mspRecord = nullptr;
    ASSERT_EQ(forward.size(), reverse.size());
    // Takes its argument by value, so zeroing the primitive and sorting leave the recorded order
    // intact for the winding check below. Repeated points are kept, so their number has to match
    // too.
    auto key = [](std::vector<std::array<float, 4>> v) {
        for (auto& p : v)
            p[3] = 0;
        std::sort(v.begin(), v.end());
        return v;
    };
    EXPECT_EQ(key(forward), key(reverse));
    // The first fan's triangles: the winding flips with the ends.
    auto fanNormal = [](const std::vector<std::array<float, 4>>& v) {
        // Gathers the points of all fans in drawing order, but uses only the first three, the
        // first fan's first triangle. At least three such points must have been recorded.
        std::vector<std::array<float, 4>> fan;
        for (const auto& p : v)
            if (p[3] == 1)
                fan.push_back(p);
        float e1[3], e2[3];
        for (int a = 0; a < 3; ++a)
            e1[a] = fan[1][a] - fan[0][a], e2[a] = fan[2][a] - fan[0][a];
        return std::array<float, 3>{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                    e1[0] * e2[1] - e1[1] * e2[0]};
    };
    auto a = fanNormal(forward), b = fanNormal(reverse);
    // The first fan keeps its turn: it faces out of the near end, and into the far end when the
    // ends are swapped, so every face of the reversed cylinder is wound the other way.
    float axis[3] = {1, 0, 0};
    // The unit x axis turned by the same two angles points from the near end to the far end.
    Cylinder_cls::Rotate(-0.4f, 0.2f, axis);
    EXPECT_LT(a[0] * axis[0] + a[1] * axis[1] + a[2] * axis[2], 0);
    EXPECT_LT(b[0] * axis[0] + b[1] * axis[1] + b[2] * axis[2], 0);
}
