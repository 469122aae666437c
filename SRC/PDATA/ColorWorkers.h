// Colour pass of the drawn snapshot: per-particle RGBA (bytes, or 4096 = 1.0 where values above
// 1 must be kept) from the type's colour curve or the data's RGBA bytes, with the type's alpha
// rule and the downsizing multiplier.
#pragma once
#include "PDATA/SnapDataValue1Dash.h"
#include <atomic>
#include <cstdint>

class ColorCurve_cls;
class GLAttribute_cls;
class PDataBlock_cls;
class SnapData_cls;

class ThreadSnapInterpColor_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int first, int end, int k, SnapData_cls* snapshot,
                       float** scalars, ColorCurve_cls** curves, int* alphaRules, float* bases, float* maxima,
                       float* factors, float* expressionValues);
    void Entry();
    void InterpolateColor();
    void InterpolateColorParticle0();
    void InterpolateColorParticle0RGBA();
    void InterpolateColorParticle0Const();
    static float GetDownsizeAlphaFactor(int k);
    // A 16-bit channel (4096 = 1.0) as a byte for drawing: saturates at 255, never wraps.
    static uint8_t ToByte(uint16_t channel) { return channel >= 4080 ? 255 : static_cast<uint8_t>(channel >> 4); }
    // Packs a colour and an alpha (already multiplied) into the 16-bit record.
    static void Store(uint16_t* rec, const float* rgb, float alpha);
    // The same as bytes (255 = 1.0, rounded); false, with nothing written, when a channel is
    // above 1 and so needs the 16-bit record.
    static bool Store8(uint8_t* rec, const float* rgb, float alpha);

    std::atomic<bool>* mpbFinish = nullptr;
    SnapData_cls* mpCSnap = nullptr;
    PDataBlock_cls* mpCBlock = nullptr;
    float* mpScalar[4] = {};
    ColorCurve_cls* mpCCurve[4] = {};
    int32_t miAlphaRule[4] = {};
    float mfBase[4] = {};
    float mfMax[4] = {};
    float mfFactor[4] = {};
    float* mpExpression = nullptr;
    int mFirst = 0, mEnd = 0, mK = 1;
    float mfMultiplier = 1.0f;
    int miClassify = 1;
    // The snapshot's colour array, one of the two; set when a channel left [0, 1] (a compact
    // pass stops writing then: it is run again wide).
    uint16_t (*mpWide)[4] = nullptr;
    uint8_t (*mpCompact)[4] = nullptr;
    bool mbOutOfRange = false;

private:
    float Alpha(int t, int i, float curveAlpha) const;
    void Put(int i, const float* rgb, float alpha);
};

class ThreadSnapSetAlphaExpressionList : public LuaTimeVariables_cls {
public:
    void SetParameters(std::atomic<bool>* finish, int slot, int first, int end, int k, GLAttribute_cls* attrs,
                       float factor, SnapData_cls* snapshot, float* output, uint8_t* types, int selectedType);
    void Entry();

    std::atomic<bool>* mpbFinish = nullptr;
    std::atomic<bool>* mpbErrorReported = nullptr;  // shared by the workers of one pass
    bool mbMainLink = true;
    int mFirst = 0, mEnd = 0, mK = 1;
    float mfFactor = 1.0f;
    float* mpOut = nullptr;
    float (*mpPos)[3] = nullptr;
    float (*mpVel)[3] = nullptr;
    int32_t* mpID = nullptr;
    int64_t* mpIDLong = nullptr;
    float* mpValue1 = nullptr;
    float* mpRadius = nullptr;
    uint8_t* mpType = nullptr;
    int32_t miSelectedType = 0;
    GLAttribute_cls* mpCAttrs = nullptr;
};
