// Reading GLSL sources, splicing the shared snippets, compiling and linking one program with
// its attribute bindings, and collecting the driver's logs for the owner to show.
#include "APPEARANCE/ShaderBase.h"
#include "BASE/AsciiReader.h"
#include "BASE/Filename.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace {
// Whole file as text (UTF-8); false when it cannot be read.
bool ReadTextFile(const wxString& path, wxString& text)
{
    // Shader files may be named by a project: read with the checks of every such file (no pipe,
    // folder or device).
    AsciiReader_cls reader;
    // The reader hands over an array that the unique_ptr frees on every return path; mLength gives
    // its byte count, so the text is built without relying on a terminating zero.
    std::unique_ptr<char[]> data(reader.GetMemoryBufferFromFile(path));
    if (!data)
        return false;
    const std::string bytes(data.get(), static_cast<size_t>(reader.mLength));
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, such as a single accented
    // Latin-1 letter in a comment. Empty text from a non-empty file therefore means a second try
    // in the locale's encoding, while a truly empty file stays empty and still counts as read.
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.data(), wxConvLibc, bytes.size());
    return true;
}

// Snippet text: every line followed by a newline; empty when missing.
wxString ReadSnippet(const wxString& path)
{
    wxString text;
    if (!ReadTextFile(path, text))
        return wxString();
    text.Replace("\r\n", "\n");
    // The closing newline keeps a last line that is a // comment or a # directive from swallowing
    // whatever follows the marker in the host source.
    if (!text.empty() && !text.EndsWith("\n"))
        text += "\n";
    return text;
}
}  // namespace

// ---------------------------------------------------------------- ShaderBase_cls

ShaderBase_cls::ShaderBase_cls(const wxString& folder)
{
    mStrSmoothClipping = ReadSnippet(folder + "SmoothClipping.txt");
    mStrEnsembleDithering = ReadSnippet(folder + "EnsembleDithering.txt");
    mStrFogEffect = ReadSnippet(folder + "FogEffect.txt");
    mStrSpotEffect = ReadSnippet(folder + "SpotEffect.txt");
}

// Returns the attribute location the name will have: 5 for the first name, 6 for the second.
// MakeShader binds with the same 5 + index, and a binding takes effect only at link time, so names
// must be registered before the programs that use them are built.
int ShaderBase_cls::RegisterCommonIDTag(const wxString& name)
{
    mVStrAttribNames.push_back(name);
    return 5 + int(mVStrAttribNames.size()) - 1;
}

void ShaderBase_cls::AppendLogText(const wxString& entry)
{
    // The length is tested before joining, so a text can grow past the limit: 1,000 characters
    // plus a log of 500 become one text of 1,500, and the next entry starts a new one.
    if (!mVStrCompileLog.empty() && mVStrCompileLog.back().length() <= 1023)
        mVStrCompileLog.back() += entry;
    else
        mVStrCompileLog.push_back(entry);
}

void ShaderBase_cls::AppendLog(int handle, const wxString& label)
{
    if (handle == -1) {
        AppendLogText("Unrecognized Error" + label + "\n");
        return;
    }
    // GL has separate log queries for shaders and programs, and the bare handle does not tell
    // which it is, so the label decides.
    bool program = label.Contains("Link:");
    GLint length = 0;
    if (program)
        glGetProgramiv(GLuint(handle), GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(GLuint(handle), GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log.
    if (length <= 0)
        return;
    std::string log(size_t(length), '\0');
    GLsizei written = 0;
    if (program)
        glGetProgramInfoLog(GLuint(handle), length, &written, &log[0]);
    else
        glGetShaderInfoLog(GLuint(handle), length, &written, &log[0]);
    // The written count leaves out the terminating zero, so a length of 120 normally shrinks to
    // 119 characters; a log holding just the terminator ends up empty and adds no entry.
    log.resize(size_t(written > 0 ? written : 0));
    if (log.empty())
        return;
    wxString text = wxString::FromUTF8(log.data(), log.size());
    if (text.empty())
        text = wxString(log.data(), wxConvLibc, log.size());
    AppendLogText("Logs in " + label + "\n" + text);
}

// Works on a copy and replaces every occurrence of the marker. With an empty snippet the marker
// simply disappears.
wxString ShaderBase_cls::SpliceVertex(const wxString& text) const
{
    wxString out = text;
    out.Replace("//##FUNC_SPOT_EFFECT##", mStrSpotEffect);
    return out;
}

// FUNC markers receive a function's definition and APPLY markers the call to it, so a source has
// to place the FUNC marker above the APPLY one. The replacements run in sequence over the growing
// text, so a marker inside a snippet inserted earlier is also filled by a later step.
wxString ShaderBase_cls::SpliceFragment(const wxString& text, bool smoothClipping) const
{
    wxString out = text;
    out.Replace("//##FUNC_ENSEMBLE_DITHERING##", mStrEnsembleDithering);
    out.Replace("//##APPLY_ENSEMBLE_DITHERING##", "EnsembleDithering(alpha);");
    out.Replace("//##FUNC_FOG_EFFECT##", mStrFogEffect);
    out.Replace("//##APPLY_FOG_EFFECT##", "FogEffect();");
    out.Replace("//##FUNC_SPOT_EFFECT##", mStrSpotEffect);
    // Without smooth clipping these two markers stay in the text as harmless GLSL comments. The
    // setting is thus compiled into the program, and changing it takes a rebuild, not a uniform.
    if (smoothClipping) {
        out.Replace("//##FUNC_SMOOTHCLIPPING##", mStrSmoothClipping);
        out.Replace("//##APPLY_SMOOTHCLIPPING##", "alpha *= SmoothClipping();");
    }
    return out;
}

// ---------------------------------------------------------------- ShaderItem_cls

void ShaderItem_cls::Clear()
{
    // MakeShader stores a new handle without deleting the old one, so a rebuild has to come
    // through here first. The handle 0 stands for no program.
    if (mProgram != 0)
        glDeleteProgram(mProgram);
    mProgram = 0;
    mbBuilt = false;
}

// Records what the program is built from and builds it at once. With fromFiles the fragment
// argument is a file name below the folder, otherwise it is the GLSL source itself. The result of
// MakeShader is not passed on; callers see it in mbBuilt and mProgram.
void ShaderItem_cls::SetShaderInfo(ShaderBase_cls* owner, int id, const wxString& vertexName,
                                   const wxString& geometryName, const wxString& fragment, bool smoothClipping,
                                   bool fromFiles)
{
    mpCOwner = owner;
    mProgramId = id;
    mbSmoothClipping = smoothClipping;
    mStrVertexPath = vertexName.empty() ? wxString() : mStrFolder + vertexName;
    mStrGeometryPath = geometryName.empty() ? wxString() : mStrFolder + geometryName;
    if (fromFiles)
        mStrFragment = fragment.empty() ? wxString() : mStrFolder + fragment;
    else
        mStrFragment = fragment;
    MakeShader(fromFiles);
}

bool ShaderItem_cls::ReadShaderString(unsigned& shader, const wxString& text)
{
    // The buffer is as long as the source, however long that is.
    wxCharBuffer bytes = text.mb_str(wxConvLibc);
    // Text that the locale's encoding cannot express comes back without data, and is then passed
    // on as UTF-8.
    if (!bytes.data() && !text.empty())
        bytes = text.utf8_str();
    const char* source = bytes.data();
    if (!source)
        return false;
    GLint length = GLint(std::strlen(source));
    // The length is in bytes after conversion, not in characters. GL copies the source during the
    // call, so the temporary buffer may go away afterwards.
    glShaderSource(shader, 1, &source, &length);
    return true;
}

int ShaderItem_cls::GetGLGeometryConstant(const wxString& name)
{
    if (name == "GL_TRIANGLES_ADJACENCY_EXT")
        return GL_TRIANGLES_ADJACENCY;
    if (name == "GL_TRIANGLES")
        return GL_TRIANGLES;
    if (name == "GL_TRIANGLE_STRIP")
        return GL_TRIANGLE_STRIP;
    if (name == "GL_POINTS")
        return GL_POINTS;
    if (name == "GL_LINES")
        return GL_LINES;
    // An unknown name, including one with a stray blank, counts as triangles.
    return GL_TRIANGLES;
}

void ShaderItem_cls::ReadGeometryShaderStrForParameter(const wxString& line)
{
    int at = line.Find("SetParameter");
    int eq = line.Find('=');
    if (at == wxNOT_FOUND || eq == wxNOT_FOUND)
        return;
    // 13 is the 12 letters of "SetParameter" plus one separator. In "//SetParameter
    // GL_GEOMETRY_VERTICES_OUT_EXT=6" the word is found at 2, so the key starts at 15 and runs up
    // to the equals sign. Blanks are not trimmed, so none may surround the equals sign.
    int keyStart = at + 13;
    if (eq < keyStart)
        return;
    wxString key = line.Mid(keyStart, eq - keyStart);
    wxString value = line.Mid(eq + 1);
    if (key == "GL_GEOMETRY_INPUT_TYPE_EXT")
        mGeometryInputType = GetGLGeometryConstant(value);
    else if (key == "GL_GEOMETRY_OUTPUT_TYPE_EXT")
        mGeometryOutputType = GetGLGeometryConstant(value);
    else if (key == "GL_GEOMETRY_VERTICES_OUT_EXT") {
        long n = 0;
        value.ToLong(&n);
        mVerticesOut = int(n);
    }
}

// Loads all sources first, then compiles, then links, leaving at the first stage that fails.
// mbBuilt starts as true and is cleared by any failure, so it doubles as the running state and the
// result.
bool ShaderItem_cls::MakeShader(bool fromFiles)
{
    GLuint vertex = glCreateShader(GL_VERTEX_SHADER);
    GLuint fragmentShader = glCreateShader(GL_FRAGMENT_SHADER);
    GLuint geometry = 0;
    mbBuilt = true;
    // Deleting a shader that is attached to a program only marks it; GL frees it together with the
    // program. The same cleanup therefore serves the failure exits and the successful end.
    auto cleanup = [&]() {
        glDeleteShader(vertex);
        glDeleteShader(fragmentShader);
        if (geometry)
            glDeleteShader(geometry);
    };

    wxString vertexText;
    if (!ReadTextFile(mStrVertexPath, vertexText))
        mbBuilt = false;
    if (mbBuilt) {
        if (mpCOwner)
            vertexText = mpCOwner->SpliceVertex(vertexText);
        mbBuilt = ReadShaderString(vertex, vertexText);
    }
    // The geometry stage is optional, and its source goes to GL as it stands, without snippets.
    if (!mStrGeometryPath.empty()) {
        geometry = glCreateShader(GL_GEOMETRY_SHADER);
        if (readShaderSource(geometry, static_cast<const char*>(mStrGeometryPath.mb_str(wxConvLibc))) == -1)
            mbBuilt = false;
    }
    if (fromFiles) {
        wxString fragmentText;
        if (!ReadTextFile(mStrFragment, fragmentText))
            mbBuilt = false;
        if (mbBuilt) {
            if (mpCOwner)
                fragmentText = mpCOwner->SpliceFragment(fragmentText, mbSmoothClipping);
            mbBuilt = ReadShaderString(fragmentShader, fragmentText);
        }
    } else if (!ReadShaderString(fragmentShader, mStrFragment)) {
        mbBuilt = false;
    }
    // Loading failures leave here, before a program object exists, so mProgram keeps the 0 that
    // Clear gave it.
    if (!mbBuilt) {
        cleanup();
        return false;
    }

    // Compiles one stage and logs only a failure, so warnings from a successful compile are not
    // collected. The chained conditions below stop at the first stage that fails.
    auto compile = [&](GLuint shader, const wxString& label) {
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            if (mpCOwner)
                mpCOwner->AppendLog(int(shader), label);
            mbBuilt = false;
        }
        return mbBuilt;
    };
    if (!compile(vertex, mStrVertexPath) || (geometry && !compile(geometry, mStrGeometryPath)) ||
        !compile(fragmentShader, fromFiles ? mStrFragment : wxString("Fragment Shader"))) {
        cleanup();
        return false;
    }

    mProgram = glCreateProgram();
    if (mpCOwner)
        for (size_t i = 0; i < mpCOwner->mVStrAttribNames.size(); ++i)
            glBindAttribLocation(mProgram, GLuint(5 + i), mpCOwner->mVStrAttribNames[i].ToAscii().data());
    glAttachShader(mProgram, vertex);
    if (geometry) {
        // Reset on each build, since the item may still hold values from an earlier source whose
        // parameter lines are gone.
        mGeometryInputType = GL_TRIANGLES;
        mGeometryOutputType = GL_TRIANGLES;
        mVerticesOut = 3;
        // The layouts themselves are declared in the GLSL source; the parameter lines are kept
        // as the program's description of them.
        wxString geometryText;
        if (ReadTextFile(mStrGeometryPath, geometryText)) {
            wxString line;
            for (wxString::const_iterator it = geometryText.begin(); it != geometryText.end(); ++it) {
                if (*it == '\n') {
                    ReadGeometryShaderStrForParameter(line);
                    line.clear();
                } else if (*it != '\r') {
                    line += *it;
                }
            }
            // Handles a last line that has no newline after it.
            ReadGeometryShaderStrForParameter(line);
        }
        glAttachShader(mProgram, geometry);
        // Lets the shaders set the point size through gl_PointSize. This is context-wide state,
        // not part of the program, and it stays enabled after the build.
        glEnable(GL_VERTEX_PROGRAM_POINT_SIZE);
    }
    glAttachShader(mProgram, fragmentShader);
    glLinkProgram(mProgram);
    GLint linked = GL_FALSE;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // The link log belongs to the program object, so it is fetched before the object is
        // deleted.
        if (mpCOwner)
            mpCOwner->AppendLog(int(mProgram), "Link:" + mStrVertexPath + "And Other");
        // An unlinked program is never made current: the item falls back to fixed function.
        glDeleteProgram(mProgram);
        mProgram = 0;
        mbBuilt = false;
    }
    cleanup();
    return mbBuilt;
}

// Passes a file's bytes to GL unchanged, with no snippet splicing or text conversion. Returns -1
// when the file cannot be opened as a plain file and 0 once the source is set.
int readShaderSource(unsigned shader, const char* path)
{
    long long size = 0;
    FILE* fp = Filename_cls::FOpenPlainFile(wxString(path, wxConvLibc), size);
    if (!fp) {
        std::fprintf(stderr, "%s: not a readable plain file\n", path);
        return -1;
    }
    std::string buffer(size_t(size), '\0');
    size_t got = size > 0 ? std::fread(&buffer[0], 1, size_t(size), fp) : 0;
    std::fclose(fp);
    if (got != size_t(size)) {
        std::fprintf(stderr, "Could not read file: %s.\n", path);
        return 1;
    }
    const char* source = buffer.c_str();
    GLint length = GLint(buffer.size());
    glShaderSource(shader, 1, &source, &length);
    return 0;
}

int glslInit() { return 0; }
