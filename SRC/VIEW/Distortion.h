// The warp mesh through which a view can show its final picture: quads read from
// "Resource/distortion.obj" (a subset of Wavefront OBJ), each corner a screen position and a
// texture coordinate into the composed picture. One object serves all views.
#pragma once
#include <vector>
#include <wx/string.h>

class Distortion_cls {
public:
    bool mbLoaded = false;
    float mWidth = 0, mHeight = 0;
    float mMinU = 1, mMaxU = 0, mMinV = 1, mMaxV = 0;
    double mRotation = 0, mTilt = 0, mFieldOfView = 180;
    std::vector<float> mX, mY, mZ, mU, mV, mUT, mVT, mNX, mNY;
    std::vector<int> mVertexIndex, mTexIndex, mNormalIndex;
    // Faces skipped while reading (bad or out-of-range indexes), for the report.
    int miSkippedFaces = 0;

    Distortion_cls() = default;
    // Reads the mesh; a face whose corners do not all scan or point outside the read vertices
    // and texture coordinates is skipped, and the count is reported once to the log.
    void ReadWavefrontObject(const wxString& path);
    void CheckGeometry();
    static void SetGLSetting(int width, int height);
    void GLDrawDistortedTexture(double aspect, double scale, bool transformed, int flip) const;
    void GLDrawDistortedTextureOrg(double aspect, double scale, int flip) const
    {
        GLDrawDistortedTexture(aspect, scale, false, flip);
    }
    void UpdateTransformedTex(double rotation, double tilt, double fieldOfView);
    bool IsDefault() const { return mRotation == 0 && mTilt == 0 && mFieldOfView == 180; }
    size_t GetQuadCount() const { return mVertexIndex.size() / 4; }
};
