// Wavefront MTL materials of an imported mesh: reading a library, applying a material to OpenGL
// during the mesh's draw walk, and the POV-Ray texture declarations, list and reference that the
// mesh2 writer puts around the mesh.
#include "POVRAY/WavefrontMaterial.h"
#include "POVRAY/MeshTextScan.h"
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "BASE/AsciiReader.h"
#include "BASE/UseGZ.h"
#include "VIEW/GLTexture.h"
#include <GL/gl.h>
#include <algorithm>
#include <cstring>
#include <wx/filename.h>

namespace {
// Reads MTL text into a list of materials and hands each one on in two ways: as OpenGL state for
// drawing and as POV-Ray declarations for export. Parsing gathers a library's materials aside and
// appends them only when the whole text was read, so a refused library leaves the list as it was.
// A material's index in the list is its identity afterwards: it selects the material in
// GLSetMaterial and forms the "_Tex" number in the exported names. The list's overrideTexture,
// when set, takes the place of each material's own map in both outputs.
constexpr float kPovRoughness = 0.024336f;

// FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty result from a
// non-empty input means another encoding, and the local one is tried. The length is passed along
// because the view points into the file text and has no terminating zero.
wxString FromFileText(std::string_view s)
{
    wxString w = wxString::FromUTF8(s.data(), s.size());
    if (w.empty() && !s.empty()) w = wxString(s.data(), wxConvLocal, s.size());
    return w;
}

bool WordIs(std::string_view w, const char* key) { return w == key; }
}  // namespace

// ---------------------------------------------------------------------------------------------
// WavefrontMaterialItem_cls

WavefrontMaterialItem_cls::WavefrontMaterialItem_cls() = default;

// Colours and opacity keep their defaults, so a "newmtl" with no further statements ends as an
// opaque 0.5 grey.
WavefrontMaterialItem_cls::WavefrontMaterialItem_cls(const wxString& materialName) : name(materialName) {}

// Written by hand because the unique_ptr texture cannot be copied; the copy loads its own at its
// first bind. The base has to be named here, or it would be default-constructed instead of copied.
WavefrontMaterialItem_cls::WavefrontMaterialItem_cls(const WavefrontMaterialItem_cls& o)
    : PovSerialize_cls(o), name(o.name), opacity(o.opacity), mapFile(o.mapFile), overrideTexture(o.overrideTexture)
{
    std::copy(o.diffuse, o.diffuse + 4, diffuse);
    std::copy(o.ambient, o.ambient + 4, ambient);
    std::copy(o.specular, o.specular + 4, specular);
}

// Builds the full copy first and then moves it in, so an exception while copying leaves this item
// unchanged. The move also replaces the texture with the copy's null one.
WavefrontMaterialItem_cls& WavefrontMaterialItem_cls::operator=(const WavefrontMaterialItem_cls& o)
{
    // Without this test, assigning an item to itself would drop its loaded texture.
    if (this != &o) {
        WavefrontMaterialItem_cls copy(o);
        *this = std::move(copy);
    }
    return *this;
}

// Being noexcept lets the vector move its items when it grows; otherwise it would fall back to the
// copy constructor and the loaded textures would be lost.
WavefrontMaterialItem_cls::WavefrontMaterialItem_cls(WavefrontMaterialItem_cls&&) noexcept = default;
WavefrontMaterialItem_cls& WavefrontMaterialItem_cls::operator=(WavefrontMaterialItem_cls&&) noexcept = default;
// Defined here, where GLTexture_cls is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
WavefrontMaterialItem_cls::~WavefrontMaterialItem_cls() = default;

// Runs when a material ends, because "d" or "Tr" may stand before or after the colour lines, and
// those write only red, green and blue. With "d 0.3" all three alphas become 0.3.
void WavefrontMaterialItem_cls::FinishColours()
{
    diffuse[3] = ambient[3] = specular[3] = opacity;
}

// The rows are ambient, diffuse, specular, in that order, and a source must be laid out the same
// way: source[5] lands in block[1][1], the green of diffuse.
void WavefrontMaterialItem_cls::GetClrInfo(float (*block)[4], const float* source) const
{
    if (source) {
        for (int i = 0; i < 12; ++i) block[i / 4][i % 4] = source[i];
        return;
    }
    std::copy(ambient, ambient + 4, block[0]);
    std::copy(diffuse, diffuse + 4, block[1]);
    std::copy(specular, specular + 4, block[2]);
}

// Needs a current OpenGL context. The texture object is made at the first bind, then filled from
// the override or the map, or with one white pixel when there is neither.
void WavefrontMaterialItem_cls::BindCurrentTexture()
{
    const wxString file = GetStrTexDiffuse();
    if (!texture) texture = std::make_unique<GLTexture_cls>();
    if (!file.empty()) {
        texture->mWrap = GL_CLAMP;
        // Called at each bind, so a changed override or map name takes effect at the next draw
        // without any other notice.
        texture->LoadImage(file, true, GLTexture_cls::msCImgWorkSpace);
    } else if (texture->mStrFileName != "WHITE") {
        // No map: a white pixel, so that the texture stage leaves the material colour as it is.
        // Clamped to its edge: filtering one texel against the black border would darken the faces.
        static const unsigned char white[4] = {255, 255, 255, 255};
        texture->mWrap = GL_CLAMP_TO_EDGE;
        texture->CopyFromDataRGBA(white, 1, 1);
        // The name marks the white pixel as loaded, so that later binds skip the upload.
        texture->mStrFileName = "WHITE";
    }
    texture->BindTexture();
}

// With setColours false only the texture changes and the OpenGL colours stay as the caller set
// them.
void WavefrontMaterialItem_cls::GLSetMaterial(bool setColours)
{
    BindCurrentTexture();
    if (setColours) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
    }
}

// Binds at once, so the new texture is current on return.
void WavefrontMaterialItem_cls::GLOverwriteTexture(const wxString& file)
{
    overrideTexture = file;
    BindCurrentTexture();
}

// ---------------------------------------------------------------------------------------------
// WavefrontMaterialCtrl_cls: reading

wxString WavefrontMaterialCtrl_cls::ResolveTextureFile(const wxString& dir, const wxString& fileName)
{
    // dir must end with "/", as the parts are simply joined: "/m/" and "a.png" try
    // "/m/textures/a.png", then "/m/a.png".
    const wxString inTextures = dir + "textures/" + fileName;
    if (wxFileName::FileExists(inTextures)) return inTextures;
    const wxString beside = dir + fileName;
    if (wxFileName::FileExists(beside)) return beside;
    return fileName;
}

// dir comes without its closing "/". libraryDir is set before the file is opened, so it changes
// even when the library can't be read.
bool WavefrontMaterialCtrl_cls::ReadMtllib(const wxString& dir, const wxString& file)
{
    mstrError.clear();
    libraryDir = dir + "/";
    const wxString path = wxFileName(file).IsAbsolute() ? file : libraryDir + file;
    AsciiReader_cls reader;
    char* text = reader.GetMemoryBufferFromFile(path);
    if (!text) {
        // A pipe or a folder under the library's name is not a missing library: say what it is.
        if (wxFileName::Exists(path)) mstrError = UseGZ_cls::PlainFileProblem(path);
        return false;
    }
    const bool ok = ParseMtlText(text, static_cast<size_t>(reader.mLength), path, libraryDir);
    // The buffer belongs to this method. The parser works on views into it, but the names it keeps
    // are converted to strings of their own, so nothing points here any more.
    delete[] text;
    return ok;
}

bool WavefrontMaterialCtrl_cls::ParseMtlText(const char* text, size_t length, const wxString& fileName,
                                             const wxString& dir)
{
    mstrError.clear();
    // Materials collect here, not in items, so that each refusing return discards them all.
    std::vector<WavefrontMaterialItem_cls> read;
    meshtext::Lines lines(text, length);
    std::string_view line, word;
    auto refuse = [&](const char* why) {
        mstrError = wxString::Format("Can't read material library \"%s\", line %lld: %s", fileName,
                                     static_cast<long long>(lines.LineNumber()), why);
        return false;
    };
    while (lines.Next(line)) {
        meshtext::Words words(line);
        if (!words.Next(word) || word.front() == '#') continue;
        if (WordIs(word, "newmtl")) {
            // The next "newmtl" is what ends a material; the last one is finished after the loop.
            if (!read.empty()) read.back().FinishColours();
            read.emplace_back(FromFileText(words.Rest()));
            continue;
        }
        // Also keeps read.back() below from being called on an empty vector.
        if (read.empty()) continue;  // lines before the first material belong to none
        WavefrontMaterialItem_cls& m = read.back();
        if (WordIs(word, "Kd") || WordIs(word, "Ka") || WordIs(word, "Ks")) {
            float rgb[3];
            std::string_view w;
            int n = 0;
            // n counts the values read and decides what follows: 0 leaves the colour as it was, 1
            // or 2 are filled up.
            for (; n < 3 && words.Next(w); ++n) {
                // "Kd spectral ..." and "Kd xyz ..." forms are not colours this program uses.
                if (n == 0 && (w == "spectral" || w == "xyz")) break;
                if (!meshtext::ParseFloat(w, rgb[n])) return refuse("a colour value is not a number");
            }
            if (n == 0) continue;
            // Repeats the last value read: "Kd 0.2 0.4" becomes 0.2, 0.4, 0.4.
            for (; n < 3; ++n) rgb[n] = rgb[n - 1];  // "Kd 0.5" is a grey
            // The second letter tells the three statements apart; 's' is what remains after 'd'
            // and 'a'.
            float* target = word[1] == 'd' ? m.diffuse : word[1] == 'a' ? m.ambient : m.specular;
            std::copy(rgb, rgb + 3, target);
        } else if (WordIs(word, "d") || WordIs(word, "Tr")) {
            std::string_view w;
            if (!words.Next(w)) return refuse("an opacity line has no value");
            if (w == "-halo") continue;  // halo opacity is not a plain opacity
            float v;
            if (!meshtext::ParseFloat(w, v)) return refuse("an opacity value is not a number");
            v = std::clamp(v, 0.0f, 1.0f);
            // "Tr" counts the other way round: "Tr 0.3" gives an opacity of 0.7. When a material
            // has several such lines, the last one holds.
            m.opacity = word == "d" ? v : 1.0f - v;
        } else if (WordIs(word, "map_Kd") || WordIs(word, "map_Ka")) {
            std::string_view rest = words.Rest();
            // Options ("-s 1 1 1", "-bm 0.5", ...) come before the file name; the name is the
            // last word then. A name without options is the whole rest and may hold blanks.
            if (!rest.empty() && rest.front() == '-') {
                // "-s 1 1 1 wood.png" is cut after its last blank and leaves "wood.png"; an option
                // with nothing after it leaves an empty name.
                const size_t cut = rest.find_last_of(" \t");
                rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
            }
            wxString mapName = FromFileText(rest);
            mapName.Replace("\\", "/");
            // Both map statements write this one field, so the later line wins, and an empty name
            // removes an earlier map.
            m.mapFile = mapName.empty() ? wxString() : ResolveTextureFile(dir, mapName);
        }
        // Ns, Ni, Tf, illum and every other statement have no effect here.
    }
    if (!read.empty()) read.back().FinishColours();
    // Appending keeps the indices of materials from earlier libraries valid.
    for (auto& m : read) items.push_back(std::move(m));
    return true;
}

// Gives index 0, which GetIndexFromTag returns for unknown names, a material to stand on.
void WavefrontMaterialCtrl_cls::MakeMaterialIfEmpty()
{
    if (items.empty()) items.emplace_back();
}

// The first match wins, so of two materials with the same name the earlier one is used. An unknown
// name gives 0, which the caller can't tell from a match at 0.
int WavefrontMaterialCtrl_cls::GetIndexFromTag(const wxString& materialName) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == materialName) return static_cast<int>(i);
    return 0;
}

// -1 applies all materials in turn, which leaves the last one current; other indices outside the
// list change nothing.
void WavefrontMaterialCtrl_cls::GLSetMaterial(int index, bool setColours)
{
    auto apply = [&](WavefrontMaterialItem_cls& m) {
        // Copied before each use, so clearing the list's override brings the materials' own maps
        // back.
        m.overrideTexture = overrideTexture;
        m.GLSetMaterial(setColours);
    };
    if (index == -1) {
        for (auto& m : items) apply(m);
    } else if (index >= 0 && static_cast<size_t>(index) < items.size()) {
        apply(items[static_cast<size_t>(index)]);
    }
}

void WavefrontMaterialCtrl_cls::GLOverwriteTexture(const wxString& file)
{
    for (auto& m : items) m.GLOverwriteTexture(file);
}

// ---------------------------------------------------------------------------------------------
// POV-Ray text

void WavefrontMaterialCtrl_cls::GetStrPovTextureDeclare(wxString& out, const wxString& name, const float* colours,
                                                        const wxString& finish, const wxString& normal) const
{
    // Without a controller the export falls back to fast colour and a gamma of 1.
    bool fast = true;
    float gamma = 1.0f;
    if (PovRayCtrl_cls* pov = PovRayCtrl_cls::mspCThis) {
        fast = pov->IsFastColor();
        if (pov->mpCAdvanced) gamma = pov->mpCAdvanced->mCTextureGamma.mValue;
    }
    GetStrPovTextureDeclare(out, name, colours, finish, normal, fast, gamma);
}

void WavefrontMaterialCtrl_cls::GetStrPovTextureDeclareNoMap(wxString& out, const wxString& textureName,
                                                             const float (*colours)[4], const wxString& finish,
                                                             const wxString& normal, bool fastColor)
{
    out += "#declare " + textureName + "=" + "\n";
    GetStrPovTextureColor(out, wxString(), fastColor, colours, kPovRoughness, wxString(), finish, normal, wxString(),
                          false, false, false);
}

// Writes one declaration per material, in list order; material 1 of name "M" becomes "M_Tex1". A
// null colours uses each material's own colours, otherwise all of them share the twelve given.
void WavefrontMaterialCtrl_cls::GetStrPovTextureDeclare(wxString& out, const wxString& name, const float* colours,
                                                        const wxString& finish, const wxString& normal,
                                                        bool fastColor, float textureGamma) const
{
    for (size_t i = 0; i < items.size(); ++i) {
        const WavefrontMaterialItem_cls& m = items[i];
        const wxString tex = name + "_Tex" + wxString::Format("%d", static_cast<int>(i));
        float block[3][4];
        m.GetClrInfo(block, colours);
        // As the view draws it: the owner's texture replaces every material's map, and a material
        // without a map takes it too.
        const wxString map = overrideTexture.empty() ? m.mapFile : overrideTexture;
        if (map.empty()) {
            GetStrPovTextureDeclareNoMap(out, tex, block, finish, normal, fastColor);
            continue;
        }
        const wxString pig = tex + "_PIGMENT";
        // The ambient row's alpha serves for the whole pigment; for a material's own colours it
        // equals the opacity. The call adjusts this copy in place and leaves the block as it was.
        float a = block[0][3];
        GetAlphaForMultiLayer2(a);
        // The pigment is declared first because the texture below refers to it by name.
        out += "#declare " + pig + "=pigment{";
        GetStrPovPigmentImageMap(out, map, true, true, 0, a, textureGamma);
        out += "}\n";
        // Lit as the view lights a textured mesh, with fast colouring or without.
        out += "#declare " + tex + "=" + "\n";
        PovMaterialColor_cls::GetStrPovTextureImageLit(out, pig, block, kPovRoughness, finish, normal, wxString());
        out += ";\n";
    }
}

// The entries follow list order, since mesh2 faces pick a texture by its position. One material
// needs no list and gets its reference from GetStrPovTextureSingle; an empty list gets neither.
void WavefrontMaterialCtrl_cls::GetStrPovTextureList(wxString& out, const wxString& name) const
{
    if (items.size() < 2) return;
    out += GetTab(1) + "texture_list {\n";
    out += GetTab(1) + wxString::Format("%d", static_cast<int>(items.size())) + ",\n";
    for (size_t i = 0; i < items.size(); ++i)
        out += GetTab(1) + "texture { " + name + "_Tex" + wxString::Format("%d", static_cast<int>(i)) + "}\n";
    out += GetTab(1) + "}\n";
}

void WavefrontMaterialCtrl_cls::GetStrPovTextureSingle(wxString& out, const wxString& name) const
{
    if (items.size() != 1) return;
    out += GetTab(1) + "texture { " + name + "_Tex0}\n";
}
