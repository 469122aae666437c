// Vertex arithmetic of the billboard paths (templates, facing quads, atlas cells, quad blocks,
// threaded chunks), used by the billboard drawer and its vertex workers.
#include "DRAW/BillboardVertex.h"
#include <algorithm>
#include <cmath>

// Computes the vertex data of billboards on plain arrays, without GL calls or state kept between
// calls. A pass either shares one screen-parallel corner template, made by MakeCornerTemplate, or
// builds a separate quad for each particle that faces a given point. FillQuads and FillSprites
// walk a range of the draw order, look up each particle by its index and write packed output from
// element 0. Because of that, separate ranges can be filled at once into separate memory. The
// remaining functions cut atlas cells and work out chunk, status step and batch sizes.
const float BillboardVertex_cls::msVertexArrayOrg[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};

void BillboardVertex_cls::MultiplyMatrixOnVertexArrayOrg(const float* m, float* out)
{
    for (int j = 0; j < 4; ++j) {
        const float* c = msVertexArrayOrg + 3 * j;
        // Only the upper 3x3 is used; the translation in m[12] to m[14] is ignored, as the corners
        // are offsets from a centre.
        for (int i = 0; i < 3; ++i)
            out[3 * j + i] = m[i] * c[0] + m[4 + i] * c[1] + m[8 + i] * c[2];
    }
}

void BillboardVertex_cls::MultiplyMatrixOnVertexArray(const float* m, float* v)
{
    for (int j = 0; j < 4; ++j) {
        // Saved first because the result overwrites the same corner.
        float x = v[3 * j], y = v[3 * j + 1], z = v[3 * j + 2];
        for (int i = 0; i < 3; ++i)
            v[3 * j + i] = m[i] * x + m[4 + i] * y + m[8 + i] * z;
    }
}

void BillboardVertex_cls::MakeCornerTemplate(const float* modelView, const float* dataBoxInv, float* out)
{
    float t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = modelView[4 * r + c];
    // The transpose undoes a pure rotation. If the model-view is a rotation times a diagonal scale
    // S, its transpose still carries S, so the inverse of S is needed twice: once to cancel it and
    // once to invert it. With a scale of 2 the factors are 2, then 1, then 0.5.
    MultiplyMatrixOnVertexArrayOrg(t, out);
    MultiplyMatrixOnVertexArray(dataBoxInv, out);
    MultiplyMatrixOnVertexArray(dataBoxInv, out);
}

namespace {

void Cross(const float* up, const float* n, float* t)
{
    // This is up x n, in that order; swapping the two would mirror the quad.
    t[0] = n[2] * up[1] - n[1] * up[2];
    t[1] = up[2] * n[0] - n[2] * up[0];
    t[2] = up[0] * n[1] - n[0] * up[1];
}

}  // namespace

void BillboardVertex_cls::GetVertexArrayLookAtCamera(const float* facing, const float* up, const float* pos,
                                                     float* corners, float* normal, float* tangent,
                                                     const float* scale, bool scaleNecessary)
{
    float d[3] = {facing[0] - pos[0], facing[1] - pos[1], facing[2] - pos[2]};
    // Directions are taken in the space where coordinates are divided by scale, so the quad is
    // square and perpendicular to the view line there, not in the data's own coordinates.
    if (scaleNecessary)
        for (int i = 0; i < 3; ++i)
            d[i] /= scale[i];
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float n[3] = {d[0] / len, d[1] / len, d[2] / len};
    float t[3];
    Cross(up, n, t);
    float tl = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    for (float& x : t)
        x /= tl;
    // b = n x t completes the frame, with t as the quad's x axis and b as its y axis. For up
    // (0,1,0) and n (0,0,1), t is (1,0,0) and b is (0,1,0), which gives the corners of
    // msVertexArrayOrg in the same order.
    float b[3] = {n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0]};
    for (int i = 0; i < 3; ++i) {
        corners[i] = -t[i] - b[i];
        corners[3 + i] = t[i] - b[i];
        corners[6 + i] = t[i] + b[i];
        corners[9 + i] = b[i] - t[i];
        normal[i] = n[i];
        tangent[i] = t[i];
    }
    if (scaleNecessary)
        for (int i = 0; i < 3; ++i) {
            // Brings the corner offsets back to data coordinates, where the caller adds them to
            // the position.
            for (int j = 0; j < 4; ++j)
                corners[3 * j + i] *= scale[i];
            tangent[i] /= scale[i];
        }
}

void BillboardVertex_cls::GetNormalTangentLookAtCamera(const float* facing, const float* up, const float* pos,
                                                       float* normal, float* tangent, const float* scale,
                                                       bool scaleNecessary)
{
    float d[3] = {facing[0] - pos[0], facing[1] - pos[1], facing[2] - pos[2]};
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A particle at the facing point gets a fixed normal and a complete zero tangent, so that no
    // stale components from the previous particle are sent.
    if (len == 0) {
        normal[0] = 0, normal[1] = 0, normal[2] = -1;
        tangent[0] = tangent[1] = tangent[2] = 0;
        return;
    }
    float n[3] = {d[0] / len, d[1] / len, d[2] / len};
    float t[3];
    Cross(up, n, t);
    float tl = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    // The view line is parallel to up, so the cross product vanishes and no tangent can be
    // normalised; the same fixed values are used as above.
    if (tl == 0) {
        normal[0] = 0, normal[1] = 0, normal[2] = -1;
        tangent[0] = tangent[1] = tangent[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i) {
        normal[i] = n[i];
        tangent[i] = t[i] / tl;
        if (scaleNecessary)
            tangent[i] *= scale[i];
    }
}

void BillboardVertex_cls::AtlasCell(int sub, int g, float* out)
{
    // The column is the remainder and the row the quotient. Cell 6 of a 4 x 4 atlas is column 2,
    // row 1: u from 0.5 to 0.75, v from 0.25 to 0.5. g must be above 0, and sub below g * g to
    // stay inside the texture.
    float c = float(sub % g), r = float(sub / g), fg = float(g);
    float u0 = c / fg, u1 = (c + 1) / fg, w0 = r / fg, w1 = (r + 1) / fg;
    // Same corner order as the quad template, so each pair belongs to the corner of equal number.
    const float v[8] = {u0, w0, u1, w0, u1, w1, u0, w1};
    std::copy(v, v + 8, out);
}

void BillboardVertex_cls::MakeAtrasForSequential(float* out, int n)
{
    if (n <= 1) {
        const float v[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        std::copy(v, v + 8, out);
        return;
    }
    for (int i = 0; i < n * n; ++i)
        AtlasCell(i, n, out + 8 * i);
}

void BillboardVertex_cls::MakeSequentialAtlasTable(float* out)
{
    MakeAtrasForSequential(out, 1);
    MakeAtrasForSequential(out + 8, 2);
    // The offsets follow from 8 floats per quad: 1 quad ends at 8, 4 more end at 40, and 16 more
    // end at 168.
    MakeAtrasForSequential(out + 40, 4);
}

void BillboardVertex_cls::FillQuads(const BillboardSource_cls& src, const BillboardShape_cls& shape, int first,
                                    int count, float* vertices, float* normals, float* tangents, float* texCoords,
                                    float* colors, bool useWeight)
{
    const float k = 1.0f / 4096.0f;
    for (int q = 0; q < count; ++q) {
        // Only the source is offset by first; output index q starts at 0, so callers pass pointers
        // already moved to their slice.
        const ArrayAndIndex_cls& e = src.order[first + q];
        int p = e.index;
        const float* pos = src.position[p];
        float r = (shape.constantSize || !src.radius) ? shape.size : shape.size * src.radius[p];
        float* v = vertices + 12 * q;
        if (shape.facing) {
            float corners[12], n[3], t[3];
            GetVertexArrayLookAtCamera(shape.facingPoint, shape.up, pos, corners, n, t, shape.scale,
                                       shape.scaleNecessary);
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 3; ++i) {
                    // One normal and tangent per quad, repeated at all four corners because vertex
                    // arrays hold a value for each vertex.
                    v[3 * j + i] = pos[i] + r * corners[3 * j + i];
                    if (normals)
                        normals[12 * q + 3 * j + i] = n[i];
                    if (tangents)
                        tangents[12 * q + 3 * j + i] = t[i];
                }
        } else {
            // This branch needs shape.corners to be set; the facing branch does not read it.
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 3; ++i)
                    v[3 * j + i] = pos[i] + r * shape.corners[3 * j + i];
        }
        // Without sub-indices each quad gets cell 0. Without a grid the array stays untouched.
        if (shape.atlasGrid > 0 && texCoords)
            AtlasCell(src.subIndex ? src.subIndex[p] : 0, shape.atlasGrid, texCoords + 8 * q);
        if (colors) {
            float c[4];
            src.rgba.Get4f(static_cast<size_t>(p), c);
            float a = c[3];
            if (useWeight)
                a *= e.weight * k;
            for (int j = 0; j < 4; ++j) {
                float* o = colors + 16 * q + 4 * j;
                o[0] = c[0], o[1] = c[1], o[2] = c[2], o[3] = a;
            }
        }
    }
}

void BillboardVertex_cls::FillSprites(const BillboardSource_cls& src, const BillboardShape_cls& shape, int first,
                                      int count, float* vertices, float* sizes, int* subIndices, float* normals,
                                      float* tangents, float* colors)
{
    const float k = 1.0f / 4096.0f;
    for (int q = 0; q < count; ++q) {
        const ArrayAndIndex_cls& e = src.order[first + q];
        const int p = e.index;
        const float* pos = src.position[p];
        for (int i = 0; i < 3; ++i)
            vertices[3 * q + i] = pos[i];
        sizes[q] = (shape.constantSize || !src.radius) ? shape.size : shape.size * src.radius[p];
        // Both numbers share one integer: grid 4 with sub-index 6 gives 1030, and dividing by 256
        // returns 4 with remainder 6.
        subIndices[q] = shape.atlasGrid > 0 ? PointSubIndex(shape.atlasGrid, src.subIndex ? src.subIndex[p] : 0) : 0;
        if (shape.facing && normals && tangents)
            GetNormalTangentLookAtCamera(shape.facingPoint, shape.up, pos, normals + 3 * q, tangents + 3 * q,
                                         shape.scale, shape.scaleNecessary);
        if (colors) {
            float* o = colors + 4 * q;
            src.rgba.Get4f(static_cast<size_t>(p), o);
            o[3] *= e.weight * k;
            // The programs read colours as given (the fixed pipeline clamps them): alpha scaled up
            // for thinned frames stays at most 1, as on the quads.
            for (int i = 0; i < 4; ++i)
                o[i] = std::min(1.0f, o[i]);
        }
    }
}

bool BillboardVertex_cls::IsIdentityOrder(const ArrayAndIndex_cls* order, int n, int particleCount)
{
    if (!order || n != particleCount)
        return false;
    for (int j = 0; j < n; ++j)
        if (order[j].index != j || order[j].weight != 4096)
            return false;
    return true;
}

std::vector<BillboardVertex_cls::Chunk> BillboardVertex_cls::SplitChunks(int n, int bufferMax)
{
    std::vector<Chunk> out;
    if (bufferMax <= 0)
        return out;
    for (int s = 0; s < n; s += bufferMax) {
        int c = std::min(bufferMax, n - s);
        // An odd quad goes to the second worker: 5 splits into 2 and 3. A chunk of 1 gives the
        // first worker nothing, but it still runs and sets its flag.
        out.push_back({s, c, c / 2});
    }
    return out;
}

int BillboardVertex_cls::StatusStepChunks(int n, int bufferMax)
{
    if (bufferMax <= 0)
        return 1;
    // Aims at a check every 200000 quads, or every twentieth of n above 2000000. Chunks of 50000
    // give 4 for a million quads and 3 for three million. With chunks of 400000 the division
    // yields 0, and the minimum of 1 keeps Draw's remainder from dividing by zero.
    return std::max(1, (n > 2000000 ? n / 20 : 200000) / bufferMax);
}

int BillboardVertex_cls::SequentialBatchLimit(int kind, int maxElementsVertices)
{
    int limit = (kind == 2 || kind == 3) ? 6400 : 1600;
    // A quad has four vertices, hence the division: 4096 vertices lower the limit to 1024. Zero
    // means unknown and changes nothing, while values 1 to 3 divide to 0 and are raised to 1
    // below.
    if (maxElementsVertices > 0)
        limit = std::min(limit, maxElementsVertices / 4);
    return std::max(limit, 1);
}
