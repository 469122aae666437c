// An indexed polygon mesh read from a file: positions, normals, texture coordinates, per-corner
// index lists, the draw list with material switches and array runs, and the shadow adjacency.
// Filled and owned by PovObjectMesh_cls; read by the mesh2 writer and the object drawer.
#pragma once
#include <cstdint>
#include <vector>
#include <wx/string.h>

class VBOBaseObject_cls;

// Receives the material switches of the draw walk.
class CallBackMaterial_cls {
public:
    virtual ~CallBackMaterial_cls() = default;
    virtual void CallMaterial(int materialIndex) = 0;
};

class MeshBase_cls {
public:
    // Draw-list codes: an entry n >= 0 is one polygon of n corners.
    static constexpr int LIST_MATERIAL = -1;  // -1, m: switch to material m
    static constexpr int LIST_RUN = -2;       // -2, GL mode (4 or 7), polygon count
    static constexpr int MODE_TRIANGLES = 4;  // GL_TRIANGLES
    static constexpr int MODE_QUADS = 7;      // GL_QUADS

    CallBackMaterial_cls* callback;
    wxString stamp;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> uvs;
    std::vector<uint32_t> vertexIndices;
    std::vector<uint32_t> normalIndices;
    std::vector<uint32_t> uvIndices;
    std::vector<int32_t> polygonList;
    std::vector<uint32_t> adjacency;

    explicit MeshBase_cls(CallBackMaterial_cls* cb) : callback(cb) {}

    void ClearAll();
    void MinimizeMemoryUse();
    // Negative counts reserve or resize nothing.
    void ReserveVertexNumber(int n);
    void ReserveFaceNumber(int n);
    void SetVertexNumber(int n);
    void SetFaceNumber(int n);

    // Asks for huge pages on the whole 2 MiB blocks of a large, not yet written array (fresh
    // memory of a big model is otherwise faulted in 4 KiB at a time).
    static void AdviseHugePages(const void* data, size_t bytes);
    template <class T>
    static void AdviseHugePages(const std::vector<T>& v)
    {
        AdviseHugePages(v.data(), v.capacity() * sizeof(T));
    }

    size_t GetVertexCount() const { return vertices.size() / 3; }
    bool IsFullyTriangular() const;
    // Rebuilds the adjacency of a fully triangular mesh through the shadow meshes' directed-edge
    // pairing; six indices per triangle in the order of vertexIndices.
    void ConstructAdjStructure();

    void GLDraw(bool useNormals, bool useTexture);
    void GLDrawUseNormal();
    void GLDrawUseNormalUseTexture();
    void GLDrawArrayMesh(int mode, int count, size_t& cornerOffset, bool useNormals, bool useTexture);
    void GLDrawTrianglesAdj();
    void SetVBOShadowGeometry(VBOBaseObject_cls* target);

private:
    void GLDrawWalk(bool useNormals, bool useTexture);
};
