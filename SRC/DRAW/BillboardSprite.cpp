// The block loop of the point-sprite billboards.
#include "DRAW/BillboardSprite.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <algorithm>
#include <vector>

// Gathers up to 1600 particles at a time through FillSprites into static arrays, points the GL
// client arrays and shader attributes at them and issues one GL_POINTS call per block. The static
// arrays are shared by all calls and refilled for each block, so two calls must not overlap. No
// array is enabled here, so that has to be done before the call.
int DrawBillboardSprites(const BillboardSource_cls& src, const BillboardShape_cls& shape, int n, bool constantColour,
                         bool directPositions, const SpriteAttribs_cls& attribs,
                         const std::function<bool(int)>& abort)
{
    const int kBlock = 1600;
    static std::vector<float> vertices(3 * kBlock), sizes(kBlock), normals(3 * kBlock), tangents(3 * kBlock),
        colors(4 * kBlock);
    static std::vector<int> subIndices(kBlock);
    static std::vector<unsigned> indices;
    if (shape.size <= 0 || n <= 0)
        return 0;
    if (indices.empty()) {
        indices.resize(kBlock);
        for (int i = 0; i < kBlock; ++i)
            indices[size_t(i)] = unsigned(i);
    }
    // Sizes and sub-indices are filled through the draw order but direct positions bypass it, so
    // the two match only while entry j is particle j.
    const bool direct = directPositions && constantColour && !shape.facing;
    int blocks = 0;
    for (int s = 0; s < n; s += kBlock) {
        // 800000 is 500 whole blocks, so block starts do land on its multiples; start 0 asks too.
        if (s % 800000 == 0 && abort && abort(s))
            break;
        const int c = std::min(kBlock, n - s);
        BillboardVertex_cls::FillSprites(src, shape, s, c, vertices.data(), sizes.data(), subIndices.data(),
                                         normals.data(), tangents.data(), constantColour ? nullptr : colors.data());
        if (attribs.size >= 0)
            glVertexAttribPointer(GLuint(attribs.size), 1, GL_FLOAT, GL_FALSE, 0, sizes.data());
        if (attribs.subIndex >= 0)
            glVertexAttribIPointer(GLuint(attribs.subIndex), 1, GL_INT, 0, subIndices.data());
        if (shape.facing) {
            glNormalPointer(GL_FLOAT, 0, normals.data());
            if (attribs.tangent >= 0)
                glVertexAttribPointer(GLuint(attribs.tangent), 3, GL_FLOAT, GL_FALSE, 0, tangents.data());
        }
        if (!constantColour)
            glColorPointer(4, GL_FLOAT, 0, colors.data());
        glVertexPointer(3, GL_FLOAT, 0, direct ? &src.position[s][0] : vertices.data());
        glDrawElements(GL_POINTS, c, GL_UNSIGNED_INT, indices.data());
        ++blocks;
    }
    return blocks;
}
