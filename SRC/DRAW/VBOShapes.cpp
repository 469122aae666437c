// The six shape builders: vertex, normal, texture and index tables of each built-in shape,
// their upload as a visible mesh and as a shadow mesh with triangle adjacency.
#include "DRAW/VBOShapes.h"
#include "BASE/MyVector.h"
#include "DRAW/Sphere.h"
#include "DRAW/VBOBaseObject.h"
#include <cmath>
#include <cstring>

// Builds the built-in shapes as tables in memory and hands them to a target's buffers. SetGeometry
// asks the shape's ConstructTriangles for a textured mesh and uploads it; SetShadowGeometry asks
// for an untextured one, joins vertices of equal position, derives the adjacency and uploads just
// positions and indices. Both clear the target before generating buffers. Apart from the sphere,
// which looks its vertices up, the shapes compute indices from the order in which vertices are
// appended, so a change to a vertex loop must be matched in the index loops after it.
void VBOMeshData_cls::AddVertex(float x, float y, float z, float nx, float ny, float nz, float s3, float t3,
                                bool textured, float factor)
{
    position.insert(position.end(), {x, y, z});
    normal.insert(normal.end(), {nx, ny, nz});
    if (!textured)
        return;
    // Sets 0 to 2 project the point along x, y and z; set 3 takes the shape's own pair. With
    // factor 0.5, a coordinate of -1 maps to 0 and 1 maps to 1.
    uv[0].insert(uv[0].end(), {y * factor + 0.5f, z * factor + 0.5f});
    uv[1].insert(uv[1].end(), {x * factor + 0.5f, z * factor + 0.5f});
    uv[2].insert(uv[2].end(), {x * factor + 0.5f, y * factor + 0.5f});
    uv[3].insert(uv[3].end(), {s3, t3});
}

namespace {
template <class T>
const T* DataOrNull(const std::vector<T>& v)
{
    // data() of an empty vector need not be null, while MakeVBO skips a set without data only on
    // null.
    return v.empty() ? nullptr : v.data();
}
}  // namespace

void VBOShapeBuilder_cls::SetGeometry(VBOBaseObject_cls* target) const
{
    VBOMeshData_cls mesh;
    ConstructTriangles(mesh, true);
    // GenBuffers overwrites the names, so the old buffers must go first.
    target->Clear();
    target->GenBuffers(miTextureSets);
    const auto uv = [&mesh](int i) { return reinterpret_cast<const float(*)[2]>(DataOrNull(mesh.uv[i])); };
    target->MakeVBO(reinterpret_cast<const float(*)[3]>(mesh.position.data()),
                    reinterpret_cast<const float(*)[3]>(mesh.normal.data()), uv(0), uv(1), uv(2), uv(3),
                    mesh.VertexCount());
    target->MakeElements(mesh.triangle.data(), 3 * mesh.TriangleCount());
    VBOBaseObject_cls::FinishClientState();
    target->miShapeCode = miShapeCode;
}

void VBOShapeBuilder_cls::SetShadowGeometry(VBOBaseObject_cls* target) const
{
    VBOMeshData_cls mesh;
    ConstructTriangles(mesh, false);
    // Faces with their own normals (the cube's, the caps) repeat a corner under several indices.
    VBOCommon_cls::WeldByPosition(reinterpret_cast<const float(*)[3]>(mesh.position.data()),
                                  static_cast<size_t>(mesh.VertexCount()), mesh.triangle.data(), mesh.triangle.size());
    target->Clear();
    target->GenBuffers(0);
    std::vector<unsigned int> adjacency(6 * static_cast<size_t>(mesh.TriangleCount()));
    // Edges pair by vertex index, so this must follow the weld, which leaves the cube's 24
    // vertices with 8 distinct indices in use. The positions keep their places and are uploaded in
    // full.
    ConstructAdjStructure(reinterpret_cast<const float(*)[3]>(mesh.position.data()), mesh.triangle.data(),
                          adjacency.data(), mesh.TriangleCount());
    target->MakeVBOShadow(reinterpret_cast<const float(*)[3]>(mesh.position.data()), mesh.VertexCount(),
                          adjacency.data(), mesh.TriangleCount());
    VBOBaseObject_cls::FinishClientState();
    target->miShapeCode = miShapeCode;
}

// Cone: apex at +z, base circle of radius 1 at z = -1.
void VBOCone_cls::ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const
{
    // The index loops rest on this vertex order: apex 0, side ring 1 to n + 1, cap ring n + 2 to
    // 2n + 2. For n = 8 the rings are 1 to 9 and 10 to 18.
    const int n = SEGMENTS;
    const float step = 2.0f * 3.14159265f / static_cast<float>(n);
    mesh.AddVertex(0, 0, 1, 0, 0, 1, 0, 1, textured);
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) * step, c = std::cos(t), s = std::sin(t);
        // The side drops 2 over a radius of 1, so the outward normal is (2c, 2s, 1) / sqrt(5). The
        // ring runs to k = n to repeat the first point with texture coordinate 1 instead of 0.
        mesh.AddVertex(c, s, -1, 0.8944272f * c, 0.8944272f * s, 0.4472136f, static_cast<float>(k) / n, 0, textured);
    }
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) * step, c = std::cos(t), s = std::sin(t);
        // Negating s reverses the ring, so the fan winds counterclockwise seen from below,
        // matching its normal.
        mesh.AddVertex(c, -s, -1, 0, 0, -1, 0, 0, textured);
    }
    for (int k = 0; k < n; ++k)
        mesh.triangle.insert(mesh.triangle.end(), {unsigned(k + 2), 0u, unsigned(k + 1)});
    // A fan over n rim points needs n - 2 triangles, so the repeated last point is left out. For n
    // = 8, j runs from 11 to 16 and the last triangle is (10, 16, 17).
    for (int j = n + 3; j <= 2 * n; ++j)
        mesh.triangle.insert(mesh.triangle.end(), {unsigned(n + 2), unsigned(j), unsigned(j + 1)});
}

// Cylinder: radius 1 from z = -1 to z = 1, side strips and two cap fans.
void VBOCylinder_cls::ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const
{
    const int n = SEGMENTS;
    const float step = 2.0f * 3.14159265f / static_cast<float>(n);
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) * step, c = std::cos(t), s = std::sin(t);
        mesh.AddVertex(c, s, -1, c, s, 0, static_cast<float>(k) / n, 0, textured);
        mesh.AddVertex(c, s, 1, c, s, 0, static_cast<float>(k) / n, 1, textured);
    }
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) * step, c = std::cos(t), s = std::sin(t);
        mesh.AddVertex(c, -s, -1, 0, 0, -1, 0, 0, textured);
    }
    for (int k = 0; k <= n; ++k) {
        float t = static_cast<float>(k) * step, c = std::cos(t), s = std::sin(t);
        mesh.AddVertex(c, s, 1, 0, 0, 1, 1, 1, textured);
    }
    for (int k = 0; k < n; ++k) {
        unsigned a = 2 * k;
        // Side vertices alternate, 2k at the bottom and 2k + 1 at the top. For k = 1 the quad
        // becomes (3, 2, 4) and (3, 4, 5), counterclockwise seen from outside.
        mesh.triangle.insert(mesh.triangle.end(), {a + 1, a, a + 2, a + 1, a + 2, a + 3});
    }
    // First vertex of each cap, after 2(n + 1) side vertices and n + 1 bottom ones; for n = 8
    // these are 18 and 27.
    const unsigned bottom = 2 * n + 2, top = 3 * n + 3;
    for (unsigned j = bottom + 1; j <= bottom + n - 2; ++j)
        mesh.triangle.insert(mesh.triangle.end(), {bottom, j, j + 1});
    for (unsigned j = top + 1; j <= top + n - 2; ++j)
        mesh.triangle.insert(mesh.triangle.end(), {top, j, j + 1});
}

namespace {
// The three cube tables share one face order, and corners and texture pairs one corner order, so
// they must change together.
const float kCubeNormal[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
// Corners run counterclockwise seen from outside, which gives both triangles of a face their
// winding.
const float kCubeCorner[6][4][3] = {
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
    {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
};
const float kThird = 1.0f / 3.0f, kTwoThirds = 2.0f / 3.0f;
// The cube unfolded on a grid of four columns and three rows: -x, -y, +x, +y fill the middle row,
// +z sits above -y and -z below it.
const float kCubeUV3[6][4][2] = {
    {{0.25f, kTwoThirds}, {0.5f, kTwoThirds}, {0.5f, 1}, {0.25f, 1}},
    {{0.25f, kThird}, {0.25f, 0}, {0.5f, 0}, {0.5f, kThird}},
    {{0.5f, kThird}, {0.75f, kThird}, {0.75f, kTwoThirds}, {0.5f, kTwoThirds}},
    {{0.25f, kThird}, {0.25f, kTwoThirds}, {0, kTwoThirds}, {0, kThird}},
    {{0.25f, kThird}, {0.5f, kThird}, {0.5f, kTwoThirds}, {0.25f, kTwoThirds}},
    {{1, kThird}, {1, kTwoThirds}, {0.75f, kTwoThirds}, {0.75f, kThird}},
};
}  // namespace

void VBOCube_cls::ConstructUV(float (*uv)[2], int set)
{
    // uv must have room for 24 pairs, written in the same order as the vertices of
    // ConstructTriangles.
    for (int f = 0; f < 6; ++f)
        for (int c = 0; c < 4; ++c) {
            const float* p = kCubeCorner[f][c];
            float* out = uv[4 * f + c];
            switch (set) {
            case 0: out[0] = (p[1] + 1) / 2, out[1] = (p[2] + 1) / 2; break;
            case 1: out[0] = (p[0] + 1) / 2, out[1] = (p[2] + 1) / 2; break;
            case 2: out[0] = (p[0] + 1) / 2, out[1] = (p[1] + 1) / 2; break;
            default: out[0] = kCubeUV3[f][c][0], out[1] = kCubeUV3[f][c][1]; break;
            }
        }
}

void VBOCube_cls::ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const
{
    for (int f = 0; f < 6; ++f) {
        for (int c = 0; c < 4; ++c) {
            const float* p = kCubeCorner[f][c];
            const float* nn = kCubeNormal[f];
            mesh.AddVertex(p[0], p[1], p[2], nn[0], nn[1], nn[2], kCubeUV3[f][c][0], kCubeUV3[f][c][1], textured);
        }
        unsigned b = 4 * f;
        mesh.triangle.insert(mesh.triangle.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
}

void VBOPlane_cls::ConstructUV(float (*uv)[2])
{
    const float t[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::memcpy(uv, t, sizeof t);
}

void VBOPlane_cls::ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const
{
    const float p[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh.position.insert(mesh.position.end(), {p[i][0], p[i][1], 0.0f});
        mesh.normal.insert(mesh.normal.end(), {0.0f, 0.0f, 1.0f});
    }
    if (textured) {
        // Room for the four pairs must exist before ConstructUV writes through the pointer. Sets 1
        // to 3 stay empty, so their upload is skipped.
        mesh.uv[0].resize(8);
        ConstructUV(reinterpret_cast<float(*)[2]>(mesh.uv[0].data()));
    }
    mesh.triangle = {0, 1, 2, 2, 3, 0};
}

// Torus: ring radius 1, tube radius 0.35; texture projections scaled by 1/2.7.
void VBOTorus_cls::ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const
{
    const float ringStep = 2.0f * 3.14159265f / RING, tubeStep = 2.0f * 3.14159265f / TUBE;
    // Both loops include their end value, repeating the first ring and the first tube point so
    // that set 3 can reach the far edge of the texture.
    for (int k = 0; k <= RING; ++k) {
        float phi = static_cast<float>(k) * ringStep;
        for (int i = 0; i <= TUBE; ++i) {
            float theta = static_cast<float>(i) * tubeStep;
            float nx = std::cos(theta) * std::cos(phi), ny = std::cos(theta) * std::sin(phi), nz = std::sin(theta);
            // The tube normal, scaled by 0.35, is added to the ring point. The outermost
            // coordinate is 1.35, and 1.35 * 0.37037 + 0.5 is about 1, so the projections stay
            // within 0 to 1.
            mesh.AddVertex(std::cos(phi) + 0.35f * nx, std::sin(phi) + 0.35f * ny, 0.35f * nz, nx, ny, nz,
                           static_cast<float>(k) / RING, 1.0f - static_cast<float>(i) / TUBE, textured, 0.37037036f);
        }
    }
    for (int k = 1; k <= RING; ++k)
        for (int i = 0; i < TUBE; ++i) {
            // A ring holds TUBE + 1 vertices. With TUBE = 4, k = 2 and i = 1, P is 6 and Q, the
            // same tube point one ring on, is 11.
            unsigned P = (TUBE + 1) * (k - 1) + i, Q = (TUBE + 1) * k + i;
            mesh.triangle.insert(mesh.triangle.end(), {P + 1, P, Q, Q, Q + 1, P + 1});
        }
}

// Sphere: the icosahedron subdivided with shared (welded) vertices.
VBOSphere_cls::VBOSphere_cls() : VBOShapeBuilder_cls(4, 2)
{
    std::memcpy(mVertex, Sphere_cls::msIcosaVertex, sizeof mVertex);
    std::memcpy(mFace, Sphere_cls::msIcosaFace, sizeof mFace);
}

int VBOSphere_cls::GetTotalVertexCandid(int level)
{
    // Keeps negative levels away from the shift. The formula would also give 24 at level 0; it
    // gives 84 at level 1 and fits an int up to level 13.
    if (level <= 0)
        return 24;
    return 2 * (10 * (1 << (2 * level)) + 2);
}

int VBOSphere_cls::GetTotalTriangle(int level)
{
    return 20 * (1 << (2 * (level < 0 ? 0 : level)));
}

namespace {
// The sphere's own pair of a unit point: (u', v), u' not mirrored.
void PairOf(const float* p, float* uv)
{
    Sphere_cls::ChangeCoordinate3Dto2D(p, uv);
}
// u has no definite value at a pole, so callers average it from two other points when this holds.
bool AtPole(const float* uv) { return uv[1] > 0.99f || uv[1] < 0.01f; }
}  // namespace

// Scans the vertices added so far and returns the first match, so building time grows with the
// square of the vertex count. A textured match must also agree in set 3, so one position can hold
// several vertices with different pairs. uv may be null only when textured is false.
int VBOSphere_cls::FindOrAdd(VBOMeshData_cls& mesh, const float* p, const float* uv, bool textured) const
{
    const int n = mesh.VertexCount();
    for (int i = 0; i < n; ++i) {
        const float* q = &mesh.position[3 * static_cast<size_t>(i)];
        if (std::fabs(q[0] - p[0]) >= 1e-5f || std::fabs(q[1] - p[1]) >= 1e-5f || std::fabs(q[2] - p[2]) >= 1e-5f)
            continue;
        if (textured) {
            const float* w = &mesh.uv[3][2 * static_cast<size_t>(i)];
            if (std::fabs(w[0] - uv[0]) >= 1e-5f || std::fabs(w[1] - uv[1]) >= 1e-5f)
                continue;
        }
        return i;
    }
    mesh.AddVertex(p[0], p[1], p[2], p[0], p[1], p[2], uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f, textured);
    return n;
}

void VBOSphere_cls::DivideTriangle(VBOMeshData_cls& mesh, bool textured, int level, int i0, int i1, int i2) const
{
    if (level < 1) {
        mesh.triangle.insert(mesh.triangle.end(), {unsigned(i0), unsigned(i1), unsigned(i2)});
        return;
    }
    float p[3][3];
    // Copied out because FindOrAdd may grow mesh.position and move its storage.
    for (int k = 0; k < 3; ++k)
        std::memcpy(p[k], &mesh.position[3 * static_cast<size_t>(k == 0 ? i0 : (k == 1 ? i1 : i2))], sizeof p[k]);
    float uv[3][2];
    PairOf(p[0], uv[0]);
    PairOf(p[1], uv[1]);
    // Has to run before the pole case, which averages the u values of both corners.
    Sphere_cls::AdjustVec2DOverBoundary(uv[1], uv[0]);
    PairOf(p[2], uv[2]);
    if (AtPole(uv[2]))
        uv[2][0] = (uv[0][0] + uv[1][0]) * 0.5f;
    else
        Sphere_cls::AdjustVec2DOverBoundary(uv[2], uv[0]);
    // Looked up again because a corner's pair is worked out per triangle; a textured corner may
    // get another index than the one passed in.
    const int c0 = FindOrAdd(mesh, p[0], uv[0], textured);
    const int c1 = FindOrAdd(mesh, p[1], uv[1], textured);
    const int c2 = FindOrAdd(mesh, p[2], uv[2], textured);

    float m[3][3];  // m01, m12, m20
    for (int a = 0; a < 3; ++a) {
        // The sums need no halving, as Normalize rescales them.
        m[0][a] = p[0][a] + p[1][a];
        m[1][a] = p[1][a] + p[2][a];
        m[2][a] = p[2][a] + p[0][a];
    }
    float muv[3][2];
    for (int k = 0; k < 3; ++k) {
        MyVector::Normalize(m[k], 1.0);
        PairOf(m[k], muv[k]);
    }
    Sphere_cls::AdjustVec2DOverBoundary(muv[0], uv[0]);
    Sphere_cls::AdjustVec2DOverBoundary(muv[1], uv[0]);
    if (AtPole(muv[2]))
        muv[2][0] = (muv[0][0] + muv[1][0]) * 0.5f;
    else
        Sphere_cls::AdjustVec2DOverBoundary(muv[2], uv[0]);
    const int m01 = FindOrAdd(mesh, m[0], muv[0], textured);
    const int m12 = FindOrAdd(mesh, m[1], muv[1], textured);
    const int m20 = FindOrAdd(mesh, m[2], muv[2], textured);
    // The four children keep the parent's winding, and c2 stays the last corner of its child, the
    // one place where the corner pole test looks.
    DivideTriangle(mesh, textured, level - 1, c0, m01, m20);
    DivideTriangle(mesh, textured, level - 1, c1, m12, m01);
    DivideTriangle(mesh, textured, level - 1, m01, m12, m20);
    DivideTriangle(mesh, textured, level - 1, m20, m12, c2);
}

void VBOSphere_cls::ConstructTriangles(VBOMeshData_cls& mesh, bool textured, int level) const
{
    // With the twelve corners in place, the face look-ups below add a vertex only where the
    // texture pair differs.
    for (int v = 0; v < 12; ++v) {
        float uv[2];
        PairOf(mVertex[v], uv);
        mesh.AddVertex(mVertex[v][0], mVertex[v][1], mVertex[v][2], mVertex[v][0], mVertex[v][1], mVertex[v][2], uv[0],
                       uv[1], textured);
    }
    for (int f = 0; f < 20; ++f) {
        const float* p[3] = {mVertex[mFace[f][0]], mVertex[mFace[f][1]], mVertex[mFace[f][2]]};
        float uv[3][2];
        PairOf(p[0], uv[0]);
        PairOf(p[1], uv[1]);
        Sphere_cls::AdjustVec2DOverBoundary(uv[1], uv[0]);
        PairOf(p[2], uv[2]);
        if (AtPole(uv[2]))
            uv[2][0] = (uv[0][0] + uv[1][0]) * 0.5f;
        else
            Sphere_cls::AdjustVec2DOverBoundary(uv[2], uv[1]);
        int i0 = FindOrAdd(mesh, p[0], uv[0], textured);
        int i1 = FindOrAdd(mesh, p[1], uv[1], textured);
        int i2 = FindOrAdd(mesh, p[2], uv[2], textured);
        // Level 0 writes these indices straight out, so they must already belong to vertices with
        // the adjusted pairs.
        DivideTriangle(mesh, textured, level, i0, i1, i2);
    }
}

