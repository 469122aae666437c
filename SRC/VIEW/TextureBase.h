// One GL 2D texture drawn as a rectangle in pixel coordinates (placed, fitted, tiled or as an
// atlas cell); the colour and depth textures of the frame buffers and the base of image textures.
#pragma once

class TextureBase_cls {
public:
    unsigned mTexture = 0;

    TextureBase_cls() = default;
    ~TextureBase_cls();
    TextureBase_cls(const TextureBase_cls&) = delete;
    TextureBase_cls& operator=(const TextureBase_cls&) = delete;

    void GenerateAndBindTexture();
    void BindTexture() const;
    void DeleteTexture();
    static void Push2DMatrix(int w, int h);
    static void Pop2DMatrix();
    // fit 0: a square as wide as the target, centred vertically; 1: as high, centred
    // horizontally; other: the whole target.
    static void GetFittingGeom(int W, int H, int fit, int& x, int& y, int& w, int& h);
    void DrawOnScreen2D(int W, int H, int w, int h, int x, int y, bool keepState) const;
    void DrawOnScreen2DFit(int W, int H, int fit, bool keepState) const;
    void DrawOnScreen2DTileFit(int W, int H, int fit, int tileW, int tileH) const;
    void DrawOnScreen2DAtras(int W, int H, int cell, int n, int fit) const;
};
