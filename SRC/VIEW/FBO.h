// Off-screen render target: a colour texture (8-bit or half-float, with or without alpha), a
// depth-stencil render buffer or a depth texture. Used by the views for every frame-buffer
// output (parts of wide-angle images, stereo eyes, overlays, picking, saving) and by the
// particle attributes' baked billboard textures. Buffers nest.
#pragma once
#include "VIEW/TextureBase.h"
#include <memory>
#include <string>
#include <vector>

class FBO_cls {
public:
    TextureBase_cls mCTexture;
    int mWidth, mHeight;
    std::unique_ptr<TextureBase_cls> mpCDepthTexture;
    bool mbMade = false;
    int mMadeWidth = 0, mMadeHeight = 0;
    int mColorDepth = 16;
    int mMadeColorDepth = 0;
    bool mbMadeAlpha = false, mbMadeDepthTexture = false;
    unsigned mRenderBuffer = 0;
    unsigned mFrameBuffer = 0;
    // The last MakeFBO produced a complete buffer that drawing may go to.
    bool mbComplete = false;

    // Frame buffers usable at all: decided by Initialize on a current context.
    static bool msbSupported;
    static bool msbInitialized;
    // Buffers begun and not yet ended, innermost last, with whether their Begin pushed the
    // GL attributes (End pops only what its Begin pushed).
    static std::vector<FBO_cls*> msVpCStack;
    static std::vector<bool> msVbPushedStack;
    // Text of the last failed build, for the view's message line; empty after a good build.
    static std::string msStrLastError;

    FBO_cls(int w, int h);
    ~FBO_cls();
    FBO_cls(const FBO_cls&) = delete;
    FBO_cls& operator=(const FBO_cls&) = delete;

    // Decides support on the current context: frame-buffer objects, packed depth-stencil and a
    // test buffer that is complete. Runs once; later calls return the first answer.
    static bool Initialize();
    // Square buffer side for the buffer-size setting: 256 << index, the index clamped to 0..6
    // and the side to what the context can make.
    static int GetBufferSizeFromIndex(int index);

    void SetGeometryBuffer(int w, int h)
    {
        mWidth = w;
        mHeight = h;
    }
    void SetDepth(int bits) { mColorDepth = bits; }
    // (Re)makes the GL objects when a setting changed; false when the buffer cannot be used
    // (no support, out of memory, or incomplete: msStrLastError says which).
    bool MakeFBO(bool alpha, bool depthTexture);
    bool IsComplete() const { return msbSupported && mbMade && mbComplete; }
    void Begin(bool clear, bool keepAttributes);
    void End();
    void ClearFBO();
    double GetLineWidthFactor() const;

private:
    void DeleteObjects();
    void BindAndAttach() const;
};
