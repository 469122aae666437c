// The mesh object of one Object-filter slot: reads a Wavefront OBJ (with its MTL library) or a
// POV-Ray mesh2 file into its mesh and material list, draws itself with OpenGL, and writes its
// POV-Ray text (texture declarations and mesh2, or an include of the .pov file it came from).
#pragma once
#include <functional>
#include "BASE/AsciiReader.h"
#include "POVRAY/MeshBase.h"
#include "POVRAY/PovSerialize.h"
#include "POVRAY/WavefrontMaterial.h"
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class GLTexture_cls;
class PovRayCtrl_cls;
namespace meshtext {
class LineSource;
}

class PovObjectMesh_cls : public AsciiReader_cls, public PovSerialize_cls, public CallBackMaterial_cls {
public:
    // ---- Class-wide hooks and links: the controller filled by Main_cls::LinkStatics and emptied by
    // UnlinkStatics; the scene sink set by a scene file's writer while it writes.
    // The export controller, for paths relative to the POV-Ray working directory; null: absolute.
    static PovRayCtrl_cls* mspCPovRayLink;
    // While a scene file is written, its writer installs the file as this sink: the mesh2 lists
    // then go to it as bytes (after the text gathered so far, which is handed over first and
    // cleared) instead of being widened into the text. False from the sink fails the file.
    static std::function<void(const char* data, size_t size)> msfnSceneBytes;

    WavefrontMaterialCtrl_cls materials;
    MeshBase_cls mesh;
    bool useFileColours = false;
    wxString filePath;
    wxString declaredName;
    wxString meshName;
    int currentMaterial = -1;
    // Why the last read failed (file and line), or empty; a warning that did not stop the read
    // (a material library that is missing or refused).
    wxString mstrError;
    wxString mstrWarning;

    PovObjectMesh_cls();
    PovObjectMesh_cls(const PovObjectMesh_cls& o);
    ~PovObjectMesh_cls();
    PovObjectMesh_cls& operator=(const PovObjectMesh_cls& o);

    void ClearMesh();
    // Reads by extension ("obj"/"OBJ", "pov"/"POV"); true when a file was read. A refused file
    // shows its message and leaves the mesh empty.
    bool ReadMeshFromFile(const wxString& path);
    bool ReadObjFile(const wxString& path);
    bool ReadMesh2File(const wxString& path);
    // The same readers on text in memory; name stands for the file in messages and dir (with a
    // trailing "/") is where material libraries are looked up. Nothing is changed on failure.
    bool ReadObjText(const char* text, size_t length, const wxString& name, const wxString& dir);
    bool ReadMesh2Text(const char* text, size_t length, const wxString& name);

    void ConstructNormalVectors();
    void CheckGeometry();
    static void FlushPolyList(std::vector<int32_t>& list, int& cornerCount, int& runLength);
    static int GetGLPolygon(int cornerCount) { return cornerCount == 4 ? MeshBase_cls::MODE_QUADS : MeshBase_cls::MODE_TRIANGLES; }

    void GLDraw(bool fileColours);
    void CallMaterial(int materialIndex) override;
    // Applies every material (loading their textures) before the mesh's display list is made.
    void CallAllMaterial();

    // POV-Ray text. colours is the owner's block (ambient, diffuse, specular RGBA).
    void GetStrPovInclude(wxString& out, const wxString& tag, bool fileColours, const float (*colours)[4],
                          const wxString& finish, const wxString& normal);
    void GetStrPovMesh2(wxString& out, bool fileColours, const float (*colours)[4], const wxString& finish,
                        const wxString& normal);
    // The lists of the mesh2 block (from "vertex_vectors" to the last index list, without the
    // declaration line, the texture reference and the closing) as ASCII parts in order, for a
    // writer that streams them to a file; and the same joined onto out.
    void GetStrMesh2Parts(std::vector<std::string>& parts) const;
    void GetStrMesh2Ascii(std::string& out) const;
    int64_t GetFaceNumTriangle() const;
    // A POV-Ray identifier made of a text: letters, digits and '_' kept, anything else '_',
    // a leading digit prefixed with '_'.
    static wxString SanitizeIdentifier(const wxString& text);

private:
    // The white texture bound under faces without texture coordinates; made only when asked
    // (a copy starts without one, as its materials' textures do).
    GLTexture_cls* WhiteTexture(bool make);
    std::unique_ptr<GLTexture_cls> mpCWhite;
    bool ReadObjLines(meshtext::LineSource& lines, const wxString& name, const wxString& dir);
    // Takes over the mesh and materials of a file read whole.
    void TakeOverObjMesh(MeshBase_cls& m, WavefrontMaterialCtrl_cls& mats, const wxString& dir);
    void FinishLoad();
};
