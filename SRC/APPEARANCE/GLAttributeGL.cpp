// Particle-type attributes: textures, blend functions and the programs of the type (GL state;
// the GUI thread with a context current).
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cmath>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

namespace {
void DeleteTextures(unsigned* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (names[i]) {
            GLuint n = names[i];
            glDeleteTextures(1, &n);
            names[i] = 0;
        }
}
}  // namespace

bool GLAttribute_cls::RefreshTex(int slot)
{
    if (slot < 0 || slot > 1)
        return false;
    msfnDeleteTextures = DeleteTextures;
    const wxString name = (slot == 0 ? mCTexFormat0 : mCTexFormat1).mStr;
    if (name == mstrTexFile[slot])
        return false;
    wxImage image;
    if (!name.empty() && name != "NONE") {
        mbHasTexture[slot] = true;
        // A missing or broken file is not a modal error: the next refresh tries again.
        wxLogNull quiet;
        if (!wxFileExists(name) || !image.LoadFile(name, wxBITMAP_TYPE_ANY))
            return false;
    } else {
        mbHasTexture[slot] = false;
        image.Create(1, 1);
        image.SetRGB(0, 0, 255, 255, 255);
    }
    if (!image.IsOk())
        return false;
    mstrTexFile[slot] = name;
    const int w = image.GetWidth(), h = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    // Rows bottom up, as GL addresses textures.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t from = static_cast<size_t>(h - 1 - y) * w + x;
            unsigned char* to = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            to[0] = rgb[from * 3];
            to[1] = rgb[from * 3 + 1];
            to[2] = rgb[from * 3 + 2];
            to[3] = alpha ? alpha[from] : 255;
        }
    DeleteTextures(&muTexture[slot], 1);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    muTexture[slot] = tex;
    miTexWidth[slot] = w;
    miTexHeight[slot] = h;
    return true;
}

void GLAttribute_cls::BindTexture(int drawType) const
{
    if (drawType == -1)
        drawType = GetDrawType();
    if (drawType == DRAW_BILLBOARD || drawType == DRAW_BILL_SPHERE || drawType == DRAW_BILL_OBJECT)
        glBindTexture(GL_TEXTURE_2D, muTexture[0]);
    else if (drawType == DRAW_SPHERE)
        glBindTexture(GL_TEXTURE_2D, muTexture[1]);
    // Pseudo spheres and objects bind their billboard images, which the frame buffers make.
}

void GLAttributeApplyBlend(unsigned blend)
{
    const bool plain = GLAttribute_cls::msBlendType != 0;
    if (blend == 0) {
        if (plain)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else if (blend == 1) {
        if (plain)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    }
}

void GLAttribute_cls::SetBlendFunc() const
{
    const int d = GetDrawType();
    if (d > 7)
        return;
    GLAttributeApplyBlend(d == DRAW_SPHERE || d == DRAW_OBJECT ? mCBlendTypeObj.mValue : mCBlendType.mValue);
}

void GLAttribute_cls::SetBlendFuncObj() const
{
    GLAttributeApplyBlend(mCBlendTypeObj.mValue);
}

void GLAttribute_cls::BeginPointShader(bool highQuality, bool fog, int dissolve)
{
    ShaderCtrl_cls* set = mspCShaderCtrl;
    if (!set)
        return;
    const float size = static_cast<float>(mCPointSize.mValue);
    const float base = mCDistantDependent.mValue != 0 ? mCBaseDistance.mValue : 0.0f;
    switch (mCPointShader.mValue) {
    case 0:
        set->CloseShader();  // fixed-function points
        break;
    case 1:
        set->BeginBasicPointShader(size, fog, dissolve);
        break;
    case 2:
        if (highQuality)
            set->BeginCircularPointHQShader(size, base, fog, dissolve);
        else
            set->BeginCircularPointShader(size, base, fog, dissolve);
        break;
    default:
        break;
    }
}

float GLAttribute_cls::GetAspectAngleFactor() const
{
    if (miProjectionKind == 1) {
        float projection[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        return projection[0];
    }
    if (msbUseFBO && mfAspect != 0.0f) {
        const float t = std::tan(mfViewAngle * 3.14159f * 0.5f / 180.0f);
        return t != 0.0f ? 1.0f / t / mfAspect : 1.0f;
    }
    return 1.0f;
}

void GLAttribute_cls::BeginGasShader(bool target, int lightNumber, const bool* lightReceive, bool fog,
                                     float clipThreshold, int dissolve)
{
    ShaderCtrl_cls* set = mspCShaderCtrl;
    if (!set)
        return;
    const float s = GetAspectAngleFactor();
    switch (mCGasShader.mValue) {
    case 0:
        set->BeginShader(nullptr, lightNumber, false);  // closes the current program
        break;
    case 1:
        set->BeginScatterShader(fog, &mCMaterial, lightNumber, lightReceive, mCGasScattering.mValue, clipThreshold,
                                dissolve, target, s);
        break;
    case 2:
        set->BeginAlphaClipShader(&mCMaterial, dissolve);
        break;
    case 3:
        set->BeginUseNormalPSShader(fog, lightNumber, lightReceive, clipThreshold, target, s, dissolve);
        break;
    case 4:
        set->BeginPSpriteShader(fog, clipThreshold, dissolve, target, s);
        break;
    default:
        break;
    }
}

void GLAttribute_cls::BeginShader(int lightNumber, bool pointObject, bool baseColour)
{
    ShaderCtrl_cls* set = mspCShaderCtrl;
    if (!set)
        return;
    if (baseColour)
        set->BeginBaseColorShader();
    else
        set->BeginShader(&mCMaterial, lightNumber, pointObject);
}

void GLAttribute_cls::EndShader()
{
    if (ShaderCtrl_cls* set = mspCShaderCtrl)
        set->EndShader(mCMaterial.GetShaderType());
}
