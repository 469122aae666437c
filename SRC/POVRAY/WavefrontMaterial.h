// The material list of an imported mesh: Wavefront MTL materials (colours, opacity, diffuse map),
// applied to OpenGL when the draw walk switches material and written as POV-Ray textures around
// the mesh2 text. Owned by PovObjectMesh_cls.
#pragma once
#include "POVRAY/PovSerialize.h"
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class GLTexture_cls;

class WavefrontMaterialItem_cls : public PovSerialize_cls {
public:
    wxString name;
    float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float opacity = 1.0f;  // d, or 1 - Tr
    wxString mapFile;
    wxString overrideTexture;
    std::unique_ptr<GLTexture_cls> texture;  // made on first use; a copy starts without one

    WavefrontMaterialItem_cls();
    explicit WavefrontMaterialItem_cls(const wxString& materialName);
    WavefrontMaterialItem_cls(const WavefrontMaterialItem_cls& o);
    WavefrontMaterialItem_cls& operator=(const WavefrontMaterialItem_cls& o);
    WavefrontMaterialItem_cls(WavefrontMaterialItem_cls&&) noexcept;
    WavefrontMaterialItem_cls& operator=(WavefrontMaterialItem_cls&&) noexcept;
    ~WavefrontMaterialItem_cls();

    // Sets the alpha of the three colours to the opacity once the material's lines are read.
    void FinishColours();
    void GLSetMaterial(bool setColours);
    void GLOverwriteTexture(const wxString& file);
    wxString GetStrTexDiffuse() const { return overrideTexture.empty() ? mapFile : overrideTexture; }
    // Ambient, diffuse, specular RGBA; from source (twelve floats) when given.
    void GetClrInfo(float (*block)[4], const float* source) const;

private:
    void BindCurrentTexture();
};

class WavefrontMaterialCtrl_cls : public PovSerialize_cls {
public:
    std::vector<WavefrontMaterialItem_cls> items;
    wxString libraryDir;
    wxString overrideTexture;
    // Set by ReadMtllib: why the last library was refused, or empty.
    wxString mstrError;

    // Reads a library and appends its materials. A library that cannot be opened adds nothing and
    // returns false with an empty mstrError; a malformed one adds nothing, returns false and names
    // the file and line in mstrError.
    bool ReadMtllib(const wxString& dir, const wxString& file);
    // Parses MTL text (no terminating zero needed); the materials are appended only when all of
    // it is read. fileName names the text in messages, dir (with "/") resolves texture files.
    bool ParseMtlText(const char* text, size_t length, const wxString& fileName, const wxString& dir);
    // An opaque mid-grey material when the list is empty.
    void MakeMaterialIfEmpty();
    void Clear() { items.clear(); }
    int GetIndexFromTag(const wxString& materialName) const;
    void GLSetMaterial(int index, bool setColours);
    void GLOverwriteTexture(const wxString& file);

    // Texture names are name + "_Tex" + the material number. fastColor and textureGamma are the
    // export's settings; without them the POV-Ray controller's current ones are used.
    void GetStrPovTextureDeclare(wxString& out, const wxString& name, const float* colours, const wxString& finish,
                                 const wxString& normal) const;
    void GetStrPovTextureDeclare(wxString& out, const wxString& name, const float* colours, const wxString& finish,
                                 const wxString& normal, bool fastColor, float textureGamma) const;
    static void GetStrPovTextureDeclareNoMap(wxString& out, const wxString& textureName, const float (*colours)[4],
                                             const wxString& finish, const wxString& normal, bool fastColor);
    void GetStrPovTextureList(wxString& out, const wxString& name) const;
    void GetStrPovTextureSingle(wxString& out, const wxString& name) const;

    // The texture file of a map line: the "textures" folder beside the library, then the
    // library's folder, else the name as written.
    static wxString ResolveTextureFile(const wxString& dir, const wxString& fileName);
};
