// Triangle adjacency for the shadow meshes: turns an indexed triangle list into the
// GL_TRIANGLES_ADJACENCY order that the shadow-volume geometry shader reads. Used by every
// shape builder's shadow mesh and by loaded meshes.
#pragma once

#include <cstddef>
#include <vector>

class VBOCommon_cls {
public:
    // Renames, in triangles (corners entries), every vertex index to the first vertex of the same
    // position. Faces with their own normals or texture coordinates repeat a corner under several
    // indices; the edges pair by index, so unwelded corners would leave every face edge open.
    // With only given, just the vertices it marks take part. Indexes past vertexCount are left as
    // they are. Returns how many vertices were renamed.
    static size_t WeldByPosition(const float (*positions)[3], size_t vertexCount, unsigned int* triangles,
                                 size_t corners, const std::vector<bool>* only = nullptr);

    // positions are not needed to pair edges; they stay in the signature the callers use.
    // adjacency receives count x 6 indices (a, n_ab, b, n_bc, c, n_ca); an edge without a
    // neighbour names the triangle's own third vertex.
    void ConstructAdjStructure(const float (*positions)[3], const unsigned int* triangles, unsigned int* adjacency,
                               int count) const;
};
