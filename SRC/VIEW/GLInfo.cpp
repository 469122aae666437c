// Reading versions, extensions and limits from the current GL context and formatting them.
#include "VIEW/GLInfo.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cstdio>
#include <sstream>

namespace {
// Copies the current GL context's names and limits into plain fields, from which the formatting
// methods build their lines without asking GL again. Initialize gathers the texts, passes them to
// SetFromStrings to be stored and parsed, then reads the limits itself. It needs a current
// context; the formatters do not, and show zeros for numbers not yet filled.
std::string GetStr(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}
int GetInt(GLenum name)
{
    // Stays 0 when GL rejects the name, because the call then leaves the variable alone.
    GLint v = 0;
    glGetIntegerv(name, &v);
    return v;
}
// Reads the leading pair and ignores what follows: "3.3 text" gives 3 and 3. Text that starts
// otherwise gives 0 and 0, and so does a lone number, whose half-read result is reset.
void ParseVersion(const std::string& text, int& major, int& minor)
{
    major = minor = 0;
    if (std::sscanf(text.c_str(), "%d.%d", &major, &minor) != 2)
        major = minor = 0;
}
}  // namespace

void GLInfo_cls::SetFromStrings(const std::string& vendor, const std::string& renderer, const std::string& version,
                                const std::string& extensions, const std::string& glslVersion)
{
    mStrVendor = vendor;
    mStrRenderer = renderer;
    mStrGLVersion = version;
    mStrExtensions = extensions;
    ParseVersion(mStrGLVersion, mGLMajor, mGLMinor);
    // Uses the major number parsed just above. Below 2 the given GLSL text is dropped for 0.0,
    // which GetGLSLVersionStr reports as not implemented.
    mStrGLSLVersion = mGLMajor < 2 ? "0.0" : glslVersion;
    ParseVersion(mStrGLSLVersion, mGLSLMajor, mGLSLMinor);
}

void GLInfo_cls::Initialize()
{
    // Clears older errors so that the check below is not misled into rejecting a good extension
    // list.
    while (glGetError() != GL_NO_ERROR) {
    }
    std::string extensions = GetStr(GL_EXTENSIONS);
    if (extensions.empty() || glGetError() != GL_NO_ERROR) {
        // A core context lists its extensions one by one only.
        extensions.clear();
        for (int i = 0, n = GetInt(GL_NUM_EXTENSIONS); i < n; ++i) {
            const GLubyte* e = glGetStringi(GL_EXTENSIONS, GLuint(i));
            if (e)
                extensions += std::string(reinterpret_cast<const char*>(e)) + " ";
        }
    }
    std::string version = GetStr(GL_VERSION);
    int major = 0, minor = 0;
    ParseVersion(version, major, minor);
    SetFromStrings(GetStr(GL_VENDOR), GetStr(GL_RENDERER), version, extensions,
                   major >= 2 ? GetStr(GL_SHADING_LANGUAGE_VERSION) : "0.0");
    mMaxElementsVertices = GetInt(GL_MAX_ELEMENTS_VERTICES);
    mMaxElementsIndices = GetInt(GL_MAX_ELEMENTS_INDICES);
    mMaxTextureSize = GetInt(GL_MAX_TEXTURE_SIZE);
    mMaxLights = GetInt(GL_MAX_LIGHTS);
    mStencilBits = GetInt(GL_STENCIL_BITS);
    mDepthBits = GetInt(GL_DEPTH_BITS);
    // A core context rejects old limits such as GL_MAX_LIGHTS, which then stay 0; their errors are
    // cleared here so that later checks do not meet them.
    while (glGetError() != GL_NO_ERROR) {
    }
    mbInitialized = true;
}

wxString GLInfo_cls::GetGLVersionStr() const { return wxString::Format("OpenGL ver. %d.%d", mGLMajor, mGLMinor); }

wxString GLInfo_cls::GetGLSLVersionStr() const
{
    if (mGLSLMajor == 0)
        return "GLSL Not Implemented";
    return wxString::Format("GLSL ver. %d.%d", mGLSLMajor, mGLSLMinor);
}

wxString GLInfo_cls::GetGLMaxElementsVertices() const
{
    return wxString::Format("Max Elements Vertices: %d", mMaxElementsVertices);
}
wxString GLInfo_cls::GetGLMaxElementsIndices() const
{
    return wxString::Format("Max Elements Indices: %d", mMaxElementsIndices);
}
wxString GLInfo_cls::GetGLMaxTextureSize() const { return wxString::Format("Max Texture Size: %d", mMaxTextureSize); }
wxString GLInfo_cls::GetGLMaxLightNum() const { return wxString::Format("Max Light Num: %d", mMaxLights); }
wxString GLInfo_cls::GetGLStencilBit() const { return wxString::Format("Stencil Bit: %d", mStencilBits); }
wxString GLInfo_cls::GetGLDepthBit() const { return wxString::Format("Depth Bit: %d", mDepthBits); }

// Appends to text and keeps what it already holds.
void GLInfo_cls::GetAllGLInfo(wxString& text) const
{
    text += GetGLVersionStr() + "\n";
    text += GetGLSLVersionStr() + "\n";
    text += GetGLMaxElementsVertices() + "\n";
    text += GetGLMaxElementsIndices() + "\n";
    text += GetGLMaxTextureSize() + "\n";
    text += GetGLMaxLightNum() + "\n";
    text += GetGLStencilBit() + "\n";
    text += GetGLDepthBit() + "\n";
    text += "Vendor: " + wxString::FromUTF8(mStrVendor) + "\n";
    text += "Renderer: " + wxString::FromUTF8(mStrRenderer) + "\n";
    text += "Version: " + wxString::FromUTF8(mStrGLVersion) + "\n";
    text += "Extensions:\n";
    // Splitting on white space means the trailing blank of a list built one by one adds no empty
    // line.
    std::istringstream names(mStrExtensions);
    std::string name;
    while (names >> name)
        text += "  " + wxString::FromUTF8(name) + "\n";
}
