// The six built-in object shapes as buffer-object meshes: cube, plane, sphere, cylinder, cone
// and torus, each as a visible mesh (normals, four texture sets) and as a shadow mesh with
// triangle adjacency. Shared builders live in the class registry; the object filter calls them.
#pragma once
#include "DRAW/VBOCommon.h"
#include <vector>

class VBOBaseObject_cls;

// The arrays a builder makes before uploading them; checked directly by the tests.
struct VBOMeshData_cls {
    std::vector<float> position;  // 3 per vertex
    std::vector<float> normal;    // 3 per vertex
    std::vector<float> uv[4];     // 2 per vertex, only when textured
    std::vector<unsigned int> triangle;  // 3 per triangle
    int VertexCount() const { return static_cast<int>(position.size() / 3); }
    int TriangleCount() const { return static_cast<int>(triangle.size() / 3); }
    // Appends a vertex with the projection texture sets 0-2 (factor maps the extent onto 0..1).
    void AddVertex(float x, float y, float z, float nx, float ny, float nz, float s3, float t3, bool textured,
                   float factor = 0.5f);
};

// Shared steps of the builders: the visible mesh (normals, texture sets) and the shadow mesh
// (positions with triangle adjacency) of one shape, built and uploaded.
class VBOShapeBuilder_cls : public VBOCommon_cls {
public:
    virtual ~VBOShapeBuilder_cls() = default;
    void SetGeometry(VBOBaseObject_cls* target) const;
    void SetShadowGeometry(VBOBaseObject_cls* target) const;
    virtual void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const = 0;

protected:
    VBOShapeBuilder_cls(int textureSets, int shapeCode) : miTextureSets(textureSets), miShapeCode(shapeCode) {}

private:
    int miTextureSets;
    int miShapeCode;
};

class VBOCone_cls : public VBOShapeBuilder_cls {
public:
    VBOCone_cls() : VBOShapeBuilder_cls(4, 4) {}
    static constexpr int SEGMENTS = 48;
    static int GetTotalVertex(int n) { return 2 * n + 3; }
    static int GetTotalTriangle(int n) { return 2 * n - 2; }
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const override;
};

class VBOCylinder_cls : public VBOShapeBuilder_cls {
public:
    VBOCylinder_cls() : VBOShapeBuilder_cls(4, 3) {}
    static constexpr int SEGMENTS = 24;
    static int GetTotalVertex(int n) { return 4 * n + 4; }
    static int GetTotalTriangle(int n) { return 4 * n - 4; }
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const override;
};

class VBOCube_cls : public VBOShapeBuilder_cls {
public:
    VBOCube_cls() : VBOShapeBuilder_cls(4, 0) {}
    static int GetTotalVertex(int n) { return 4 * n; }
    static int GetTotalTriangle(int n) { return 2 * n; }
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const override;
    // Texture set (0-3) of the 24 cube vertices.
    static void ConstructUV(float (*uv)[2], int set);
};

class VBOPlane_cls : public VBOShapeBuilder_cls {
public:
    VBOPlane_cls() : VBOShapeBuilder_cls(1, 1) {}
    static int GetTotalVertex(int n) { return 4 * n; }
    static int GetTotalTriangle(int n) { return 2 * n; }
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const override;
    static void ConstructUV(float (*uv)[2]);
};

class VBOTorus_cls : public VBOShapeBuilder_cls {
public:
    VBOTorus_cls() : VBOShapeBuilder_cls(4, 5) {}
    static constexpr int RING = 48;
    static constexpr int TUBE = 24;
    static int GetTotalVertex(int a, int b) { return (a + 1) * (b + 1); }
    static int GetTotalTriangle(int a, int b) { return 2 * a * b; }
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const override;
};

class VBOSphere_cls : public VBOShapeBuilder_cls {
public:
    static constexpr int LEVEL = 4;
    VBOSphere_cls();
    static int GetTotalVertexCandid(int level);
    static int GetTotalTriangle(int level);
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured, int level) const;
    void ConstructTriangles(VBOMeshData_cls& mesh, bool textured) const override
    {
        ConstructTriangles(mesh, textured, LEVEL);
    }

private:
    // Index of the vertex at p (and uv when textured), appended when none matches.
    int FindOrAdd(VBOMeshData_cls& mesh, const float* p, const float* uv, bool textured) const;
    void DivideTriangle(VBOMeshData_cls& mesh, bool textured, int level, int i0, int i1, int i2) const;
    float mVertex[12][3];
    int mFace[20][3];
};
