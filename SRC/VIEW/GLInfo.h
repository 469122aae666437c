// Versions and limits of the views' OpenGL context, filled when a view sets up OpenGL; shown in
// the "About Open GL" box and read by the drawers (batch sizes) and image output (texture size).
#pragma once
#include <string>
#include <wx/string.h>

class GLInfo_cls {
public:
    std::string mStrVendor, mStrRenderer;
    std::string mStrGLVersion, mStrExtensions, mStrGLSLVersion;
    int mGLMajor = 0, mGLMinor = 0;
    int mGLSLMajor = 0, mGLSLMinor = 0;
    int mMaxElementsVertices = 0, mMaxElementsIndices = 0;
    int mMaxTextureSize = 0, mMaxLights = 0;
    int mStencilBits = 0, mDepthBits = 0;
    bool mbInitialized = false;

    GLInfo_cls() = default;
    // Queries the current context.
    void Initialize();
    // Fills the record from texts and numbers already known (a 1.x context, or a test).
    void SetFromStrings(const std::string& vendor, const std::string& renderer, const std::string& version,
                        const std::string& extensions, const std::string& glslVersion);

    wxString GetGLVersionStr() const;
    wxString GetGLSLVersionStr() const;
    wxString GetGLMaxElementsVertices() const;
    wxString GetGLMaxElementsIndices() const;
    wxString GetGLMaxTextureSize() const;
    wxString GetGLMaxLightNum() const;
    wxString GetGLStencilBit() const;
    wxString GetGLDepthBit() const;
    // Version, GLSL and the six limit lines, then vendor, renderer and the extension names.
    void GetAllGLInfo(wxString& text) const;
};
