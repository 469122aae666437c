// The unit sphere glyphs: display lists of a subdivided icosahedron for levels 0-4, in four
// texture-coordinate variants and untextured. One shared instance (GpCSphere) serves the
// particle drawers, the pseudo-sphere image, the sky sphere, grids and light glyphs.
#pragma once
#include <vector>

class Sphere_cls {
public:
    Sphere_cls();
    // Builds the 25 lists once; needs a current GL context.
    void InitializeIfNot();
    void Draw(int level, int variant) const;
    void DrawNoTex(int level) const;
    int GetDList(int level, int variant) const { return miDList[level][variant]; }
    int GetDListNoTex(int level) const { return miDListNoTex[level]; }

    void DivideTriangle(float* a, float* b, float* c, bool textured, int level, int variant);
    void DrawTriangle(float* a, float* b, float* c, bool textured, int variant);
    static void ChangeCoordinate3Dto2D(const float* p, float* uv);
    static void AdjustVec2DOverBoundary(float* uv, const float* reference);

    // The icosahedron shared with the buffer-object sphere builder.
    static const float msIcosaVertex[12][3];
    static const int msIcosaFace[20][3];

    // When set, emitted vertices are appended here (normal 3, texture 2, position 3 floats per
    // vertex) instead of going to GL; lets the geometry be checked without a context.
    std::vector<float>* mpRecord = nullptr;

    bool IsInitialized() const { return mbInitialized; }

private:
    bool mbInitialized;
    int miDList[5][4];
    int miDListNoTex[5];
    float mVertex[12][3];
    int mFace[20][3];
};
