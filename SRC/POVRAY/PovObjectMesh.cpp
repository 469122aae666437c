// The mesh object of an Object-filter slot: life cycle, copies, OpenGL drawing with material
// switches, and POV-Ray identifiers made safe.
#include "POVRAY/PovObjectMesh.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "VIEW/GLTexture.h"
#include <GL/gl.h>

PovRayCtrl_cls* PovObjectMesh_cls::mspCPovRayLink = nullptr;

PovObjectMesh_cls::PovObjectMesh_cls() : mesh(this) {}

PovObjectMesh_cls::~PovObjectMesh_cls() = default;

PovObjectMesh_cls::PovObjectMesh_cls(const PovObjectMesh_cls& o)
    : AsciiReader_cls(o), PovSerialize_cls(o), CallBackMaterial_cls(o), materials(o.materials), mesh(o.mesh),
      useFileColours(o.useFileColours), filePath(o.filePath), declaredName(o.declaredName), meshName(o.meshName)
{
    mesh.callback = this;
}

PovObjectMesh_cls& PovObjectMesh_cls::operator=(const PovObjectMesh_cls& o)
{
    if (this == &o) return *this;
    AsciiReader_cls::operator=(o);
    PovSerialize_cls::operator=(o);
    materials = o.materials;
    mesh = o.mesh;
    mesh.callback = this;
    useFileColours = o.useFileColours;
    filePath = o.filePath;
    declaredName = o.declaredName;
    meshName = o.meshName;
    currentMaterial = -1;
    return *this;
}

void PovObjectMesh_cls::ClearMesh()
{
    materials.Clear();
    mesh.ClearAll();
    filePath.clear();
    declaredName.clear();
    meshName.clear();
}

void PovObjectMesh_cls::GLDraw(bool fileColours)
{
    if (mesh.vertices.empty()) return;
    currentMaterial = -1;
    useFileColours = fileColours;
    ShaderCtrl_cls* shader = GLAttribute_cls::mspCShaderCtrl;
    const bool withNormals = !mesh.normals.empty();
    if (!mesh.uvs.empty()) {
        glEnable(GL_TEXTURE_2D);
        if (shader) shader->SetTextureState(1);
        // Faces before any usemtl line (all of them in a file without materials) take the first
        // material: its texture, the object's texture, or white; never the unbound texture 0.
        CallMaterial(0);
        mesh.GLDraw(withNormals, true);
    } else {
        glDisable(GL_TEXTURE_2D);
        if (shader) shader->SetTextureState(0);
        // A lit program that samples a texture anyway (its texture mode is set by whoever drew
        // before, as for particle glyphs) must find white, not the unbound texture 0: black.
        if (GLTexture_cls* white = WhiteTexture(false)) white->BindTexture();
        mesh.GLDraw(withNormals, false);
    }
}

void PovObjectMesh_cls::CallMaterial(int materialIndex)
{
    if (materialIndex == currentMaterial) return;
    materials.GLSetMaterial(materialIndex, useFileColours);
    currentMaterial = materialIndex;
}

void PovObjectMesh_cls::CallAllMaterial()
{
    // Made here, before a display list is compiled: made inside one, its image would only be
    // recorded in the list.
    WhiteTexture(true);
    materials.GLSetMaterial(-1, useFileColours);
}

GLTexture_cls* PovObjectMesh_cls::WhiteTexture(bool make)
{
    if (!mpCWhite && make) {
        static const unsigned char texel[4] = {255, 255, 255, 255};
        mpCWhite = std::make_unique<GLTexture_cls>();
        mpCWhite->mWrap = GL_CLAMP_TO_EDGE;
        mpCWhite->CopyFromDataRGBA(texel, 1, 1);
    }
    return mpCWhite.get();
}

wxString PovObjectMesh_cls::SanitizeIdentifier(const wxString& text)
{
    return PovIdentifier(text);
}
