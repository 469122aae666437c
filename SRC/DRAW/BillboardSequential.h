// Sequential billboard commands: the mixed-type drawer hands over one particle at a time
// (quads, point sprites with size and sub-index, points with size); they are gathered and
// flushed in batches, with one draw call per batch. Used by the sequential drawer.
#pragma once

class BillboardSequential_cls {
public:
    enum { KIND_NONE = 0, KIND_IMMEDIATE_QUADS = 1, KIND_SPRITES = 2, KIND_POINTS = 3, KIND_QUADS = 4 };
    static constexpr int MAX_ELEMENTS = 6400;

    // GL max elements vertices (a hint; 0 when unknown) and the attribute locations (-1: none).
    int miMaxElementsVertices = 0;
    int miSizeLocation = -1, miSubIndexLocation = -1, miTangentLocation = -1;
    bool mbBufferedQuads = false;  // PREF_SWITCH_FOR_DEBUG not 0: quads gathered into arrays

    int GetKind() const { return miKind; }
    int GetCount() const { return miCount; }
    // Draw calls and immediate batches issued so far (for the views' messages and the tests).
    int miDrawElementsCalls = 0;
    int miImmediateBatches = 0;

    // One quad: corners are offsets (overwritten with the absolute corners), tex 8 floats.
    void GLDrawBillboardSequential(const float* pos, float* corners, const float* tex, const float* normal,
                                   const float* tangent, bool constantColour, const unsigned short* rgba);
    // One point of kind 2 (size and sub-index) or 3 (size).
    void GLDrawBillboardSequentialPSprite(int kind, const float* pos, float size, int subIndex, bool constantColour,
                                          const unsigned short* rgba, const float* normal, const float* tangent);
    void CloseGLDrawingCommands();
    void CheckGLDrawElementNumber();
    int Limit(int kind) const;

private:
    int miKind = KIND_NONE;
    int miCount = 0;
    bool mbColourPerElement = false;
    bool mbNormals = false;
    static float msVertex[MAX_ELEMENTS][3];
    static float msColour[MAX_ELEMENTS][4];
    static float msNormal[MAX_ELEMENTS][3];
    static float msTangent[MAX_ELEMENTS][3];
    static float msSize[MAX_ELEMENTS];
    static int msSubIndex[MAX_ELEMENTS];
    static float msTexCoord[MAX_ELEMENTS][2];
    static unsigned msIndices[MAX_ELEMENTS];
};
