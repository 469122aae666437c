// Triangle adjacency for the shadow meshes: turns an indexed triangle list into the
// GL_TRIANGLES_ADJACENCY order that the shadow-volume geometry shader reads. Used by every
// shape builder's shadow mesh and by loaded meshes.
#pragma once

class VBOCommon_cls {
public:
    // positions are not needed to pair edges; they stay in the signature the callers use.
    // adjacency receives count x 6 indices (a, n_ab, b, n_bc, c, n_ca); an edge without a
    // neighbour names the triangle's own third vertex.
    void ConstructAdjStructure(const float (*positions)[3], const unsigned int* triangles, unsigned int* adjacency,
                               int count) const;
};
