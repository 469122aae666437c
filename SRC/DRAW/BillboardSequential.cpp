// Gathering and flushing of the sequential billboard commands.
#include "DRAW/BillboardSequential.h"
#include "DRAW/BillboardVertex.h"
#include <GL/gl.h>
#include <GL/glext.h>

// Collects billboards, as points or quads, into static arrays shared by all instances and draws
// them in batches. miKind tells which kind is pending and miCount how many elements it has; adding
// another kind, or adding to a full batch, draws the pending one first. Unbuffered quads are the
// exception: they go to GL at once inside a glBegin that stays open between calls.
// CloseGLDrawingCommands must therefore be called after the last element, or the batch stays
// undrawn or the glBegin open.
float BillboardSequential_cls::msVertex[MAX_ELEMENTS][3];
float BillboardSequential_cls::msColour[MAX_ELEMENTS][4];
float BillboardSequential_cls::msNormal[MAX_ELEMENTS][3];
float BillboardSequential_cls::msTangent[MAX_ELEMENTS][3];
float BillboardSequential_cls::msSize[MAX_ELEMENTS];
int BillboardSequential_cls::msSubIndex[MAX_ELEMENTS];
float BillboardSequential_cls::msTexCoord[MAX_ELEMENTS][2];
unsigned BillboardSequential_cls::msIndices[MAX_ELEMENTS];

// The result is in units of miCount: points for the point kinds, whole quads for the quad kinds.
int BillboardSequential_cls::Limit(int kind) const
{
    return BillboardVertex_cls::SequentialBatchLimit(kind, miMaxElementsVertices);
}

// Draws a full batch now instead of at the next add. The add methods make the same test before
// storing, so a batch that has just reached its limit otherwise stays pending.
void BillboardSequential_cls::CheckGLDrawElementNumber()
{
    if (miKind != KIND_NONE && miCount >= Limit(miKind))
        CloseGLDrawingCommands();
}

namespace {

void Colour4(const unsigned short* rgba, float* out)
{
    // 4096 stands for full intensity: 2048 becomes 0.5. Larger values pass 1.0, as nothing is
    // clamped here.
    for (int i = 0; i < 4; ++i)
        out[i] = rgba[i] / 4096.0f;
}

}  // namespace

// Queues one point. Whether colours and normals are sent per element is settled by the first point
// of a batch, so if that one had a normal, every later point of the batch must pass one too. A
// null tangent is stored as zeros.
void BillboardSequential_cls::GLDrawBillboardSequentialPSprite(int kind, const float* pos, float size, int subIndex,
                                                               bool constantColour, const unsigned short* rgba,
                                                               const float* normal, const float* tangent)
{
    if (miKind != KIND_NONE && (miKind != kind || miCount >= Limit(miKind)))
        CloseGLDrawingCommands();  // another kind never joins a pending command
    if (miKind == KIND_NONE) {
        miKind = kind;
        miCount = 0;
        mbColourPerElement = !constantColour;
        mbNormals = normal != nullptr;
        if (constantColour) {
            float c[4];
            Colour4(rgba, c);
            // The flush sends no colours for such a batch, so it is drawn in the current GL colour
            // set here.
            glColor4fv(c);
        }
    }
    int e = miCount++;
    for (int i = 0; i < 3; ++i) {
        msVertex[e][i] = pos[i];
        if (mbNormals) {
            msNormal[e][i] = normal[i];
            msTangent[e][i] = tangent ? tangent[i] : 0.0f;
        }
    }
    msSize[e] = size;
    msSubIndex[e] = kind == KIND_SPRITES ? subIndex : 0;
    Colour4(rgba, msColour[e]);
}

void BillboardSequential_cls::GLDrawBillboardSequential(const float* pos, float* corners, const float* tex,
                                                        const float* normal, const float* tangent,
                                                        bool constantColour, const unsigned short* rgba)
{
    // The corners come in as offsets from pos and are changed in place. The caller must refill
    // them before each call: an offset of -1 with pos 5 becomes 4, and reusing it would give 9.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i)
            corners[3 * j + i] += pos[i];
    int kind = mbBufferedQuads ? KIND_QUADS : KIND_IMMEDIATE_QUADS;
    if (miKind != KIND_NONE && (miKind != kind || miCount >= Limit(miKind)))
        CloseGLDrawingCommands();
    if (mbBufferedQuads) {
        if (miKind == KIND_NONE) {
            miKind = KIND_QUADS;
            miCount = 0;
            mbColourPerElement = !constantColour;
            if (constantColour) {
                float c[4];
                Colour4(rgba, c);
                glColor4fv(c);
            }
        }
        int q = miCount++;
        // Buffered quads get the unit square in corner order; tex is read only on the immediate
        // path.
        const float unit[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        for (int j = 0; j < 4; ++j) {
            // Quad q owns vertices 4q to 4q + 3, so quad 2 fills 8 to 11. The limit for this kind
            // must stay within a quarter of MAX_ELEMENTS.
            int v = 4 * q + j;
            for (int i = 0; i < 3; ++i) {
                msVertex[v][i] = corners[3 * j + i];
                msNormal[v][i] = normal ? normal[i] : 0.0f;
                msTangent[v][i] = tangent ? tangent[i] : 0.0f;
            }
            msTexCoord[v][0] = unit[2 * j], msTexCoord[v][1] = unit[2 * j + 1];
            if (mbColourPerElement)
                Colour4(rgba, msColour[v]);
        }
        return;
    }
    if (miKind == KIND_NONE) {
        miKind = KIND_IMMEDIATE_QUADS;
        miCount = 0;
        // Until the matching glEnd, GL accepts little more than vertex and attribute calls, so
        // other state changes have to wait for the flush.
        glBegin(GL_QUADS);
    }
    // GL attaches the current normal and tangent to each vertex as it is issued, so both must
    // precede the corners. The tangent travels as the coordinate of texture unit 1.
    if (normal)
        glNormal3fv(normal);
    if (tangent)
        glMultiTexCoord3fv(GL_TEXTURE1, tangent);
    for (int j = 0; j < 4; ++j) {
        glTexCoord2fv(tex + 2 * j);
        glVertex3fv(corners + 3 * j);
    }
    ++miCount;
}

void BillboardSequential_cls::CloseGLDrawingCommands()
{
    if (miKind == KIND_NONE)
        return;
    // The table maps each index to itself and is filled once: entry 1 is zero only before that.
    if (msIndices[1] == 0)
        for (unsigned i = 0; i < unsigned(MAX_ELEMENTS); ++i)
            msIndices[i] = i;
    const int n = miCount;
    switch (miKind) {
    case KIND_IMMEDIATE_QUADS:
        glEnd();
        ++miImmediateBatches;
        break;
    case KIND_SPRITES:
        // Always immediate: each point carries its own integer sub-index.
        glBegin(GL_POINTS);
        for (int e = 0; e < n; ++e) {
            if (mbColourPerElement)
                glColor4fv(msColour[e]);
            // A negative location means the shader has no such input, so the value is skipped.
            if (miSizeLocation >= 0)
                glVertexAttrib1f(GLuint(miSizeLocation), msSize[e]);
            // The integer form of the call hands the sub-index to the shader without conversion to
            // float.
            if (miSubIndexLocation >= 0)
                glVertexAttribI1i(GLuint(miSubIndexLocation), msSubIndex[e]);
            if (mbNormals) {
                if (miTangentLocation >= 0)
                    glVertexAttrib3fv(GLuint(miTangentLocation), msTangent[e]);
                glNormal3fv(msNormal[e]);
            }
            // Issuing the vertex emits the point with the attributes set so far, so it comes last.
            glVertex3fv(msVertex[e]);
        }
        glEnd();
        ++miImmediateBatches;
        break;
    case KIND_POINTS:
        // Batches of one to three points go out one by one; from four on, a single indexed draw is
        // used.
        if (n > 3) {
            glEnableClientState(GL_VERTEX_ARRAY);
            // These are addresses in client memory. No buffer may be bound to GL_ARRAY_BUFFER
            // here, nor to GL_ELEMENT_ARRAY_BUFFER at the draw, or GL would take them as buffer
            // offsets.
            glVertexPointer(3, GL_FLOAT, 0, msVertex);
            if (mbColourPerElement) {
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(4, GL_FLOAT, 0, msColour);
            }
            if (miSizeLocation >= 0) {
                glEnableVertexAttribArray(GLuint(miSizeLocation));
                glVertexAttribPointer(GLuint(miSizeLocation), 1, GL_FLOAT, GL_FALSE, 0, msSize);
            }
            glDrawElements(GL_POINTS, n, GL_UNSIGNED_INT, msIndices);
            if (miSizeLocation >= 0)
                glDisableVertexAttribArray(GLuint(miSizeLocation));
            glDisableClientState(GL_COLOR_ARRAY);
            ++miDrawElementsCalls;
        } else {
            glBegin(GL_POINTS);
            for (int e = 0; e < n; ++e) {
                if (mbColourPerElement)
                    glColor4fv(msColour[e]);
                if (miSizeLocation >= 0)
                    glVertexAttrib1f(GLuint(miSizeLocation), msSize[e]);
                glVertex3fv(msVertex[e]);
            }
            glEnd();
            ++miImmediateBatches;
        }
        break;
    case KIND_QUADS:
        if (n > 3) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, msVertex);
            glTexCoordPointer(2, GL_FLOAT, 0, msTexCoord);
            glNormalPointer(GL_FLOAT, 0, msNormal);
            if (mbColourPerElement) {
                glEnableClientState(GL_COLOR_ARRAY);
                glColorPointer(4, GL_FLOAT, 0, msColour);
            }
            // miCount holds quads, but GL wants indices: five quads need 20.
            glDrawElements(GL_QUADS, 4 * n, GL_UNSIGNED_INT, msIndices);
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            ++miDrawElementsCalls;
        } else {
            glBegin(GL_QUADS);
            for (int q = 0; q < n; ++q) {
                // Colour, normal and tangent were stored alike for all four corners, so the first
                // corner's copy serves the whole quad.
                if (mbColourPerElement)
                    glColor4fv(msColour[4 * q]);
                glNormal3fv(msNormal[4 * q]);
                glMultiTexCoord3fv(GL_TEXTURE1, msTangent[4 * q]);
                for (int j = 0; j < 4; ++j) {
                    glTexCoord2fv(msTexCoord[4 * q + j]);
                    glVertex3fv(msVertex[4 * q + j]);
                }
            }
            glEnd();
            ++miImmediateBatches;
        }
        break;
    default:
        break;
    }
    // Back to no kind, so the next add opens a new batch and settles its colour mode afresh.
    miKind = KIND_NONE;
    miCount = 0;
}
