// Loading and building GLSL programs from the sources under "GL/": one program item, and the
// shared part of a program set (snippets spliced at marker comments, attribute names bound to
// fixed locations, the compile log). Used by the program set and the exposure pass.
#pragma once
#include <string>
#include <vector>
#include <wx/string.h>

class ShaderBase_cls {
public:
    bool mbAvailable = false;
    bool mbEnabled = false;
    std::vector<wxString> mVStrCompileLog;
    wxString mStrSmoothClipping;
    wxString mStrEnsembleDithering;
    wxString mStrFogEffect;
    wxString mStrSpotEffect;
    std::vector<wxString> mVStrAttribNames;

    // Reads the four snippet files below the data folder (normally "GL/").
    explicit ShaderBase_cls(const wxString& folder = "GL/");
    void EnableShader(bool enable) { mbEnabled = enable; }
    int RegisterCommonIDTag(const wxString& name);
    // handle -1 reports "Unrecognized Error"; a label holding "Link:" reads the program log.
    void AppendLog(int handle, const wxString& label);
    void ClearLog() { mVStrCompileLog.clear(); }
    // Adds one entry, joining it to the last text while that holds at most 1,023 characters.
    void AppendLogText(const wxString& entry);

    // The fragment text with the snippets spliced in at their markers.
    wxString SpliceFragment(const wxString& text, bool smoothClipping) const;
    wxString SpliceVertex(const wxString& text) const;
};

class ShaderItem_cls {
public:
    int mProgramId = 0;
    wxString mStrVertexPath;
    wxString mStrGeometryPath;
    wxString mStrFragment;
    ShaderBase_cls* mpCOwner = nullptr;
    unsigned mProgram = 0;
    bool mbBuilt = false;
    int mGeometryInputType = 4;
    int mGeometryOutputType = 4;
    int mVerticesOut = 3;
    bool mbSmoothClipping = false;
    // Folder of the program sources; "GL/" in the program.
    wxString mStrFolder = "GL/";

    ShaderItem_cls() = default;
    void Clear();
    void SetShaderInfo(ShaderBase_cls* owner, int id, const wxString& vertexName, const wxString& geometryName,
                       const wxString& fragment, bool smoothClipping, bool fromFiles);
    bool MakeShader(bool fromFiles);
    static bool ReadShaderString(unsigned& shader, const wxString& text);
    // Applies one "SetParameter KEY=VALUE" line of a geometry source (a GLSL comment there).
    void ReadGeometryShaderStrForParameter(const wxString& line);
    static int GetGLGeometryConstant(const wxString& name);
};

int readShaderSource(unsigned shader, const char* path);
int glslInit();
