// The polygon mesh of an imported model: storage, the draw walk (corner by corner or as indexed
// array runs) and the shadow adjacency, which comes from the shadow meshes' edge pairing.
#include "POVRAY/MeshBase.h"
#include "BASE/HugePages.h"
#include "DRAW/VBOBaseObject.h"
#include "DRAW/VBOCommon.h"
#include <GL/gl.h>
#include <GL/glext.h>

// Holds an imported mesh in flat arrays, draws it and derives the triangle adjacency used for
// shadows. Drawing walks polygonList while a running offset counts the corners used so far in the
// index lists, so list order and corner order must agree. ConstructAdjStructure has to run after
// the vertices and indices are final, because GLDrawTrianglesAdj and SetVBOShadowGeometry use the
// adjacency as it stands.
void MeshBase_cls::AdviseHugePages(const void* data, size_t bytes)
{
    // Arrays under two huge pages are left to the kernel.
    if (bytes >= size_t(4) << 20)
        ::AdviseHugePages(data, bytes);
}

// Swapping with an empty temporary gives the memory back, which clear() would not do. The callback
// and the stamp stay.
void MeshBase_cls::ClearAll()
{
    std::vector<float>().swap(vertices);
    std::vector<float>().swap(normals);
    std::vector<float>().swap(uvs);
    std::vector<uint32_t>().swap(vertexIndices);
    std::vector<uint32_t>().swap(normalIndices);
    std::vector<uint32_t>().swap(uvIndices);
    std::vector<int32_t>().swap(polygonList);
    std::vector<uint32_t>().swap(adjacency);
}

// May move the arrays, so pointers taken from them earlier are no longer valid. The adjacency is
// not shrunk.
void MeshBase_cls::MinimizeMemoryUse()
{
    vertices.shrink_to_fit();
    normals.shrink_to_fit();
    uvs.shrink_to_fit();
    vertexIndices.shrink_to_fit();
    normalIndices.shrink_to_fit();
    uvIndices.shrink_to_fit();
    polygonList.shrink_to_fit();
}

void MeshBase_cls::ReserveVertexNumber(int n)
{
    if (n < 0) return;
    vertices.reserve(3 * static_cast<size_t>(n));
    normals.reserve(3 * static_cast<size_t>(n));
    uvs.reserve(2 * static_cast<size_t>(n));
}

// Four corners per face leave room for quads; triangles use only three of them.
void MeshBase_cls::ReserveFaceNumber(int n)
{
    if (n < 0) return;
    vertexIndices.reserve(4 * static_cast<size_t>(n));
    normalIndices.reserve(4 * static_cast<size_t>(n));
    uvIndices.reserve(4 * static_cast<size_t>(n));
}

void MeshBase_cls::SetVertexNumber(int n)
{
    if (n < 0) return;
    vertices.resize(3 * static_cast<size_t>(n));
    normals.resize(3 * static_cast<size_t>(n));
    uvs.resize(2 * static_cast<size_t>(n));
}

// Sizes for quads as well: 10 faces give 40 entries. Since the list size is later read as the
// corner count, a mesh of 10 triangles must end with 30 entries, or ConstructAdjStructure would
// count 13 triangles.
void MeshBase_cls::SetFaceNumber(int n)
{
    if (n < 0) return;
    vertexIndices.resize(4 * static_cast<size_t>(n));
    normalIndices.resize(4 * static_cast<size_t>(n));
    uvIndices.resize(4 * static_cast<size_t>(n));
}

// An empty draw list counts as triangular, and so does a run in any mode but quads.
bool MeshBase_cls::IsFullyTriangular() const
{
    const size_t n = polygonList.size();
    for (size_t i = 0; i < n;) {
        const int v = polygonList[i];
        // Steps over the operand too, or a material number would be read as a corner count.
        if (v == LIST_MATERIAL) {
            i += 2;
        } else if (v == LIST_RUN) {
            if (i + 1 < n && polygonList[i + 1] == MODE_QUADS) return false;
            i += 3;
        } else {
            if (v != 3) return false;
            ++i;
        }
    }
    return true;
}

void MeshBase_cls::ConstructAdjStructure()
{
    // Adjacency exists only for triangles; a mesh with other polygons frees any it had.
    if (!IsFullyTriangular()) {
        std::vector<uint32_t>().swap(adjacency);
        return;
    }
    adjacency.clear();  // a rebuild of the same size reuses the storage
    const size_t triangles = vertexIndices.size() / 3;
    // The upper limit keeps six indices per triangle within a signed 32-bit count.
    if (triangles == 0 || triangles > static_cast<size_t>(INT32_MAX / 6)) {
        std::vector<uint32_t>().swap(adjacency);
        return;
    }
    // Reserve, advise, then resize: the resize writes zeros and so touches the pages, after which
    // the advice would come too late.
    if (adjacency.capacity() < 6 * triangles) {
        adjacency.reserve(6 * triangles);
        AdviseHugePages(adjacency);
    }
    adjacency.resize(6 * triangles);
    VBOCommon_cls().ConstructAdjStructure(reinterpret_cast<const float(*)[3]>(vertices.data()), vertexIndices.data(),
                                          adjacency.data(), static_cast<int>(triangles));
    // Imported faces often carry their own copies of a corner (per-face normals or texture
    // coordinates), and the edges pair by index. An edge left without a neighbour (it names the
    // triangle's own third corner) may have one among such copies: the corners of those edges are
    // welded by position and, when any was a copy, the edges are paired again. A welded mesh pays
    // one scan.
    const size_t count = GetVertexCount();
    std::vector<bool> open;
    for (size_t t = 0; t < triangles; ++t)
        for (int k = 0; k < 3; ++k) {
            // Corners sit at even places and neighbours at odd ones. For k = 1 the edge runs from
            // a[2] to a[4], its neighbour is a[3] and the triangle's own third corner is a[0];
            // equality of the last two marks an open edge.
            const uint32_t* a = &adjacency[6 * t];
            if (a[2 * k + 1] != a[(2 * k + 4) % 6])
                continue;
            // Allocated at the first open edge, so an empty vector afterwards means that every
            // edge found a neighbour.
            if (open.empty())
                open.assign(count, false);
            for (uint32_t v : {a[2 * k], a[(2 * k + 2) % 6]})
                if (v < count)
                    open[v] = true;
        }
    if (open.empty())
        return;
    // Welding works on a copy, because the drawn corners must keep their own indices. The second
    // pairing overwrites the whole adjacency.
    std::vector<uint32_t> welded(vertexIndices.begin(), vertexIndices.begin() + 3 * triangles);
    if (VBOCommon_cls::WeldByPosition(reinterpret_cast<const float(*)[3]>(vertices.data()), count, welded.data(),
                                      welded.size(), &open) > 0)
        VBOCommon_cls().ConstructAdjStructure(reinterpret_cast<const float(*)[3]>(vertices.data()), welded.data(),
                                              adjacency.data(), static_cast<int>(triangles));
}

// Texture is used only together with normals; asking for texture alone draws plain positions.
void MeshBase_cls::GLDraw(bool useNormals, bool useTexture)
{
    if (useNormals && useTexture)
        GLDrawUseNormalUseTexture();
    else if (useNormals)
        GLDrawUseNormal();
    else
        GLDrawWalk(false, false);
}

void MeshBase_cls::GLDrawUseNormal()
{
    // A mesh without normal indices has its normals numbered like its vertices. The copy stays in
    // the mesh; without it the walk would see differing list sizes and leave the normals out.
    if (normalIndices.empty()) normalIndices = vertexIndices;
    GLDrawWalk(true, false);
}

void MeshBase_cls::GLDrawUseNormalUseTexture()
{
    if (normalIndices.empty()) normalIndices = vertexIndices;
    if (uvIndices.empty()) uvIndices = vertexIndices;
    GLDrawWalk(true, true);
}

// For the list 3, -1, 2, -2, 4, 10 the walk draws a triangle from corners 0 to 2, switches to
// material 2, then draws 10 triangles from corners 3 to 32 and ends with offset 33.
void MeshBase_cls::GLDrawWalk(bool useNormals, bool useTexture)
{
    // The readers keep every index inside its array; the walk still stops at the end of the
    // corner lists rather than trust the draw list blindly.
    const size_t corners = vertexIndices.size();
    // An attribute is used only when it has one index for each corner, since all three lists share
    // the same offset.
    const bool withNormals = useNormals && normalIndices.size() == corners;
    const bool withTexture = useTexture && uvIndices.size() == corners;
    // The vertex call comes last because it takes the texture coordinate and normal current at
    // that moment.
    auto corner = [&](size_t c) {
        if (withTexture) glTexCoord2fv(&uvs[2 * static_cast<size_t>(uvIndices[c])]);
        if (withNormals) glNormal3fv(&normals[3 * static_cast<size_t>(normalIndices[c])]);
        glVertex3fv(&vertices[3 * static_cast<size_t>(vertexIndices[c])]);
    };
    size_t offset = 0;
    const size_t n = polygonList.size();
    for (size_t i = 0; i < n;) {
        const int v = polygonList[i];
        if (v == LIST_MATERIAL) {
            if (i + 1 < n && callback) callback->CallMaterial(polygonList[i + 1]);
            i += 2;
        } else if (v == LIST_RUN) {
            // The offset is passed by reference and moved past the run by the callee.
            if (i + 2 < n) GLDrawArrayMesh(polygonList[i + 1], polygonList[i + 2], offset, useNormals, useTexture);
            i += 3;
        } else {
            ++i;
            // Zero and unknown negative codes use no corners.
            if (v <= 0) continue;
            // Stops altogether, as the offset of later polygons depends on this one.
            if (offset + static_cast<size_t>(v) > corners) break;
            glBegin(v == 3 ? GL_TRIANGLES : v == 4 ? GL_QUADS : GL_POLYGON);
            for (int k = 0; k < v; ++k) corner(offset + k);
            glEnd();
            offset += static_cast<size_t>(v);
        }
    }
}

void MeshBase_cls::GLDrawArrayMesh(int mode, int count, size_t& cornerOffset, bool useNormals, bool useTexture)
{
    if (count < 1) return;
    const size_t k = static_cast<size_t>(count) * (mode == MODE_QUADS ? 4 : 3);
    // A run reaching past the corner list is not drawn and leaves the offset where it was.
    if (cornerOffset + k > vertexIndices.size()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    // Array drawing has one index for all attributes, so normals are used only when they match the
    // vertices in number. The separate normal and texture index lists play no part here.
    if (useNormals && normals.size() == vertices.size()) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
    } else {
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    // Compares element counts: two floats per texture coordinate against three per position.
    if (useTexture && uvs.size() / 2 == vertices.size() / 3) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, uvs.data());
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // With the colour array off, the run takes the current colour, as set by the material switch
    // for example.
    glDisableClientState(GL_COLOR_ARRAY);
    // The indices are read from client memory, which requires that no element buffer is bound.
    glDrawElements(mode == MODE_QUADS ? GL_QUADS : GL_TRIANGLES, static_cast<GLsizei>(k), GL_UNSIGNED_INT,
                   vertexIndices.data() + cornerOffset);
    cornerOffset += k;
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

void MeshBase_cls::GLDrawTrianglesAdj()
{
    if (adjacency.size() < 6) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    // Rounds down to whole groups of six indices, one group per triangle.
    glDrawElements(GL_TRIANGLES_ADJACENCY, static_cast<GLsizei>(adjacency.size() / 6 * 6), GL_UNSIGNED_INT,
                   adjacency.data());
    glDisableClientState(GL_VERTEX_ARRAY);
}

void MeshBase_cls::SetVBOShadowGeometry(VBOBaseObject_cls* target)
{
    if (!target) return;
    target->Clear();
    target->GenBuffers(1);
    // The count is in triangles, so an adjacency of 60 indices passes 10, and an empty one passes
    // 0.
    target->MakeVBOShadow(reinterpret_cast<const float(*)[3]>(vertices.data()), static_cast<int>(GetVertexCount()),
                          adjacency.data(), static_cast<int>(adjacency.size() / 6));
    target->mStrName = stamp;
}
