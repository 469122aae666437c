// Buffer-object meshes and line strips: generation, upload, client state and drawing.
#include "DRAW/VBOBaseObject.h"
#include <GL/glext.h>
#include <algorithm>
#include <cmath>

// Owns OpenGL buffer names and drives the fixed-function vertex arrays with them. A mesh goes
// through Clear, GenBuffers, an upload and then Draw, which sets up the arrays itself unless told
// they are ready. Line strips share one index buffer and one static state flag, so what a strip
// draws depends on what the previous one left bound. The GL calls need a current context, those
// made from destructors included.
GLuint SimpleVBO_cls::msVBOIndexStandard = 0;
// -1 means no strip is set up, 1 means one is. The flag does not say which, so FinishClientState
// or PrepareClientState has to run before a different strip is drawn.
int SimpleVBO_cls::msVBOState = -1;

void VBOBaseObject_cls::DeleteVBOIfGenerated(GLuint& id)
{
    if (id != 0) {
        glDeleteBuffers(1, &id);
        id = 0;
    }
}

void VBOBaseObject_cls::Clear()
{
    DeleteVBOIfGenerated(mVertexBuffer);
    DeleteVBOIfGenerated(mNormalBuffer);
    for (GLuint& t : mTexCoordBuffer)
        DeleteVBOIfGenerated(t);
    DeleteVBOIfGenerated(mElementBuffer);
    DeleteVBOIfGenerated(mElementBuffer2);
    miElementCount = 0;
}

// Overwrites the stored names without deleting them, so Clear must come first on a mesh that
// already has buffers.
void VBOBaseObject_cls::GenBuffers(int textureSets)
{
    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mNormalBuffer);
    textureSets = std::min(std::max(textureSets, 0), 5);
    for (int i = 0; i < textureSets; ++i)
        glGenBuffers(1, &mTexCoordBuffer[i]);
    glGenBuffers(1, &mElementBuffer);
    glGenBuffers(1, &mElementBuffer2);
}

void VBOBaseObject_cls::MakeVBO(const float (*positions)[3], const float (*normals)[3], const float (*uv0)[2],
                                const float (*uv1)[2], const float (*uv2)[2], const float (*uv3)[2], int vertexCount)
{
    // A missing buffer or null data skips the upload, which lets a mesh with fewer texture sets
    // pass null for the rest.
    auto upload = [](GLuint id, const void* data, size_t bytes) {
        if (id == 0 || data == nullptr)
            return;
        glBindBuffer(GL_ARRAY_BUFFER, id);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STATIC_DRAW);
    };
    const size_t n = static_cast<size_t>(std::max(vertexCount, 0));
    // Three floats take 12 bytes and a texture pair 8: 24 vertices need 288 bytes of positions and
    // 192 per texture set.
    upload(mVertexBuffer, positions, n * 12);
    upload(mNormalBuffer, normals, n * 12);
    const float (*uv[4])[2] = {uv0, uv1, uv2, uv3};
    for (int i = 0; i < 4; ++i)
        upload(mTexCoordBuffer[i], uv[i], n * 8);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VBOBaseObject_cls::MakeElements(const unsigned int* indices, int count)
{
    miElementCount = count;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mElementBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(unsigned int) * std::max(count, 0)), indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void VBOBaseObject_cls::MakeVBOShadow(const float (*positions)[3], int vertexCount, const unsigned int* adjacency,
                                      int triangles)
{
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(12 * static_cast<size_t>(std::max(vertexCount, 0))),
                 positions, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Six indices per triangle, so 12 triangles store a count of 72; Draw must then get
    // STATE_SHADOW to read them in sixes.
    MakeElements(adjacency, 6 * std::max(triangles, 0));
}

void VBOBaseObject_cls::PrepareState(int state)
{
    if (state != STATE_SHADOW) {
        GLuint tex = (miTextureSet >= 0 && miTextureSet < 4) ? mTexCoordBuffer[miTextureSet] : 0;
        if (tex != 0) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // The pointer call records the buffer bound at that moment, so the bind must precede
            // it; the null is a byte offset of 0.
            glBindBuffer(GL_ARRAY_BUFFER, tex);
            glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    if (state != STATE_SHADOW) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glBindBuffer(GL_ARRAY_BUFFER, mNormalBuffer);
        glNormalPointer(GL_FLOAT, 0, nullptr);
    } else {
        // An earlier mesh may have left these arrays enabled, and a shadow mesh uploads no data
        // for them.
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mElementBuffer);
}

void VBOBaseObject_cls::Draw(int state, bool prepared)
{
    // With prepared true, the arrays and element buffer of an earlier PrepareState are reused; it
    // must have been for this mesh and the same state.
    if (!prepared)
        PrepareState(state);
    glDrawElements(state == STATE_SHADOW ? GL_TRIANGLES_ADJACENCY : GL_TRIANGLES, miElementCount, GL_UNSIGNED_INT,
                   nullptr);
}

void VBOBaseObject_cls::FinishClientState()
{
    // While a buffer stays bound, later pointer calls take client memory addresses as offsets into
    // it. The enabled arrays are left enabled.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void SimpleVBO_cls::GenBuffers()
{
    DeleteVBOIfGenerated(mBuffer);
    glGenBuffers(1, &mBuffer);
    // Built once by the first strip and then shared; the destructor deletes only mBuffer, so this
    // buffer outlives the strip that made it.
    if (msVBOIndexStandard == 0) {
        unsigned short index[MAX_POINTS];
        for (int i = 0; i < MAX_POINTS; ++i)
            index[i] = static_cast<unsigned short>(i);
        glGenBuffers(1, &msVBOIndexStandard);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, msVBOIndexStandard);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof index, index, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
}

void SimpleVBO_cls::MakeVBO(const float (*points)[3], int count)
{
    // The shared index buffer ends at MAX_POINTS, so 2000 points are cut to the first 1024.
    count = std::min(std::max(count, 0), MAX_POINTS);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(12 * count), points, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    miCount = count;
}

void SimpleVBO_cls::PrepareClientState()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, msVBOIndexStandard);
    msVBOState = 1;
}

void SimpleVBO_cls::DrawVBO()
{
    if (msVBOState == -1)
        PrepareClientState();
    glDrawElements(GL_LINE_STRIP, miCount, GL_UNSIGNED_SHORT, nullptr);
}

void SimpleVBO_cls::FinishClientState()
{
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    msVBOState = -1;
}

void VBOCircle_cls::ConstructPoints(float (*points)[3])
{
    for (int k = 0; k <= 72; ++k) {
        float theta = static_cast<float>(k * 5) * 3.14159f / 180.0f;
        points[k][0] = std::cos(theta);
        points[k][1] = std::sin(theta);
        points[k][2] = 0.0f;
    }
    // The program's pi is short of the real one; the strip must still close.
    points[72][0] = points[0][0];
    points[72][1] = points[0][1];
}

void VBOCircle_cls::SetGeometry()
{
    float points[73][3];
    ConstructPoints(points);
    GenBuffers();
    MakeVBO(points, 73);
}
