// Buffer-object meshes: the buffers of one triangle mesh (visible or shadow with adjacency),
// position-only line strips sharing one index buffer, and the shared unit circle. Filled by
// the shape builders, the object filter and the mesh code; drawn by the sphere and object
// drawer and the circle and grid glyphs.
#pragma once
#include <GL/gl.h>
#include <wx/string.h>

class VBOBaseObject_cls {
public:
    // The drawing state of shadow meshes: positions and adjacency indices only.
    static constexpr int STATE_SHADOW = 10;

    VBOBaseObject_cls() = default;
    ~VBOBaseObject_cls() { Clear(); }
    VBOBaseObject_cls(const VBOBaseObject_cls&) = delete;
    VBOBaseObject_cls& operator=(const VBOBaseObject_cls&) = delete;

    void Clear();
    static void DeleteVBOIfGenerated(GLuint& id);
    void GenBuffers(int textureSets);
    void MakeVBO(const float (*positions)[3], const float (*normals)[3], const float (*uv0)[2], const float (*uv1)[2],
                 const float (*uv2)[2], const float (*uv3)[2], int vertexCount);
    void MakeVBOShadow(const float (*positions)[3], int vertexCount, const unsigned int* adjacency, int triangles);
    // Uploads the triangle indices (3 per triangle) into the element buffer.
    void MakeElements(const unsigned int* indices, int count);
    void PrepareState(int state);
    void Draw(int state, bool prepared);
    static void FinishClientState();

    GLuint mVertexBuffer = 0;
    GLuint mNormalBuffer = 0;
    GLuint mTexCoordBuffer[5] = {0, 0, 0, 0, 0};
    GLuint mElementBuffer = 0;
    GLuint mElementBuffer2 = 0;
    int miShapeCode = -1;
    int miTextureSet = 0;
    int miElementCount = 0;
    wxString mStrName;
};

class SimpleVBO_cls {
public:
    static constexpr int MAX_POINTS = 1024;
    SimpleVBO_cls() = default;
    ~SimpleVBO_cls() { DeleteVBOIfGenerated(mBuffer); }
    SimpleVBO_cls(const SimpleVBO_cls&) = delete;
    SimpleVBO_cls& operator=(const SimpleVBO_cls&) = delete;

    static void DeleteVBOIfGenerated(GLuint& id) { VBOBaseObject_cls::DeleteVBOIfGenerated(id); }
    void GenBuffers();
    // Uploads at most MAX_POINTS points (the size of the shared index buffer).
    void MakeVBO(const float (*points)[3], int count);
    void PrepareClientState();
    void DrawVBO();
    static void FinishClientState();

    GLuint mBuffer = 0;
    int miCount = 0;
    static GLuint msVBOIndexStandard;
    static int msVBOState;
};

class VBOCircle_cls : public SimpleVBO_cls {
public:
    void InitializeIfNot()
    {
        if (mBuffer == 0)
            SetGeometry();
    }
    void SetGeometry();
    void Draw() { DrawVBO(); }
    // The 73 points of the circle, first and last the same.
    static void ConstructPoints(float (*points)[3]);
};
