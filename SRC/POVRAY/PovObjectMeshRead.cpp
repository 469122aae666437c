// The readers of the mesh object: Wavefront OBJ (with MTL libraries) and POV-Ray mesh2 text, the
// per-vertex normals of meshes without normals and the merging of equal polygons into array runs.
// Mesh files come from anywhere: every count, index and number is checked, a bad file is refused
// with its name and line, and a refused file leaves nothing half-read behind.
#include "POVRAY/PovObjectMesh.h"
#include "BASE/Filename.h"
#include "BASE/MsgBox.h"
#include "POVRAY/MeshTextScan.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <wx/datetime.h>
#include <wx/filename.h>

namespace {
constexpr uint32_t kMissing = std::numeric_limits<uint32_t>::max();
// Indices are 32-bit; one value stays free as the "no index" mark.
constexpr size_t kMaxItems = std::numeric_limits<uint32_t>::max() - 1;

wxString FromFileText(std::string_view s)
{
    wxString w = wxString::FromUTF8(s.data(), s.size());
    if (w.empty() && !s.empty()) w = wxString(s.data(), wxConvLocal, s.size());
    return w;
}

// Resolves one OBJ index (1-based, or negative counted back from the last item read) against
// the items read so far.
bool ResolveObjIndex(std::string_view word, size_t count, uint32_t& out)
{
    int64_t v;
    if (!meshtext::ParseInt(word, v) || v == 0) return false;
    int64_t k = v > 0 ? v - 1 : static_cast<int64_t>(count) + v;
    if (k < 0 || static_cast<uint64_t>(k) >= count) return false;
    out = static_cast<uint32_t>(k);
    return true;
}
}  // namespace

namespace {
// A whole mesh file in memory, released when the reading ends. (Not mapped: a file cut short by
// another program while it is read would end the process.)
class MeshFileText {
public:
    explicit MeshFileText(const wxString& path) : mBuffer(mReader.GetMemoryBufferFromFile(path)) {}
    ~MeshFileText() { delete[] mBuffer; }
    MeshFileText(const MeshFileText&) = delete;
    MeshFileText& operator=(const MeshFileText&) = delete;
    bool Ok() const { return mBuffer != nullptr; }
    const char* Text() const { return mBuffer; }
    size_t Length() const { return static_cast<size_t>(mReader.mLength); }

private:
    AsciiReader_cls mReader;
    char* mBuffer;
};
}  // namespace

// ---------------------------------------------------------------------------------------------
// Loading by extension

bool PovObjectMesh_cls::ReadMeshFromFile(const wxString& path)
{
    const wxString ext = wxFileName(path).GetExt();
    bool ok = false;
    if (ext == "pov" || ext == "POV")
        ok = ReadMesh2File(path);
    else if (ext == "obj" || ext == "OBJ")
        ok = ReadObjFile(path);
    else {
        // Another kind of file: the mesh read before must not stay drawn under the new name.
        ClearMesh();
        filePath = path;
        mstrWarning.clear();
        mstrError = wxString::Format("Can't read mesh file \"%s\": not a mesh file (.obj or .pov)", path);
    }
    if (!mstrError.empty()) MsgBox(nullptr, mstrError, wxString("Error!"));
    if (!mstrWarning.empty()) MsgBox(nullptr, mstrWarning, wxString("Warning"));
    if (!ok) return false;
    FinishLoad();
    return true;
}

void PovObjectMesh_cls::FinishLoad()
{
    CheckGeometry();
    mesh.ConstructAdjStructure();
    mesh.MinimizeMemoryUse();
    mesh.stamp = wxDateTime::UNow().Format("%d:%H:%M:%S:%l");
}

// ---------------------------------------------------------------------------------------------
// OBJ

bool PovObjectMesh_cls::ReadObjFile(const wxString& path)
{
    mstrError.clear();
    mstrWarning.clear();
    if (path == filePath) return false;
    // Opened without waiting (a named pipe would block) and read only when it is a plain file:
    // a device or pipe has no end that bounds the reading.
    long long size = 0;
    Filename_cls::PlainFileError error = Filename_cls::PLAIN_OK;
    std::FILE* f = Filename_cls::FOpenPlainFile(path, size, &error);
    if (!f) {
        ClearMesh();
        filePath = path;
        mstrError = error == Filename_cls::PLAIN_CANNOT_OPEN
                        ? wxString::Format("Can't open mesh file \"%s\"", path)
                        : wxString::Format("Can't read mesh file \"%s\": not a plain file", path);
        return false;
    }
    wxString dir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    bool ok;
    {
        meshtext::FileLines lines(f);
        // A mesh named without a folder has its libraries in the working folder, not in "/".
        ok = ReadObjLines(lines, path, dir.empty() ? wxString() : dir + "/");
    }
    std::fclose(f);
    if (!ok) ClearMesh();  // nothing of a refused file is kept, and it is not read again
    filePath = path;
    return ok;
}

bool PovObjectMesh_cls::ReadObjText(const char* text, size_t length, const wxString& name, const wxString& dir)
{
    meshtext::Lines lines(text, length);
    return ReadObjLines(lines, name, dir);
}

namespace {
struct ObjCorner {
    uint32_t v, t, n;
};

// What the statement lines of one OBJ file build up, and why a line was refused.
struct ObjReading {
    ObjReading(MeshBase_cls& mesh, WavefrontMaterialCtrl_cls& materials, const wxString& file, const wxString& folder,
               wxString& warnings)
        : m(mesh), mats(materials), name(file), dir(folder), warning(warnings)
    {
    }
    MeshBase_cls& m;
    WavefrontMaterialCtrl_cls& mats;
    const wxString& name;  // the file, for messages
    const wxString& dir;   // its folder with a trailing "/", or empty
    wxString& warning;     // libraries that are missing or refused
    std::vector<wxString> usedNames;  // material names of the usemtl lines, in order
    std::vector<size_t> usedAt;       // where their numbers go in the draw list
    size_t withUV = 0, withNormal = 0;
    std::vector<ObjCorner> corners;
    wxString why;
};

// Reservations from a first pass that counts the statement lines (bounded by the file size),
// so that the arrays neither grow step by step nor keep spare room. False when the file could
// not be read or read again.
bool ReserveForStatements(meshtext::LineSource& lines, MeshBase_cls& m)
{
    size_t nv = 0, nvt = 0, nvn = 0, nf = 0;
    std::string_view line;
    while (lines.Next(line)) {
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (line.size() - i < 2) continue;
        const char c = line[i], d = line[i + 1];
        if (c == 'v') {
            nv += meshtext::IsBlank(d);
            nvt += d == 't';
            nvn += d == 'n';
        } else if (c == 'f' && meshtext::IsBlank(d)) {
            ++nf;
        }
    }
    if (lines.Failed() || !lines.Rewind()) return false;
    m.vertices.reserve(3 * nv);
    m.uvs.reserve(2 * nvt);
    m.normals.reserve(3 * nvn);
    m.vertexIndices.reserve(3 * nf);
    if (nvt) m.uvIndices.reserve(3 * nf);
    if (nvn) m.normalIndices.reserve(3 * nf);
    m.polygonList.reserve(nf);
    MeshBase_cls::AdviseHugePages(m.vertices);
    MeshBase_cls::AdviseHugePages(m.uvs);
    MeshBase_cls::AdviseHugePages(m.normals);
    MeshBase_cls::AdviseHugePages(m.vertexIndices);
    MeshBase_cls::AdviseHugePages(m.uvIndices);
    MeshBase_cls::AdviseHugePages(m.normalIndices);
    MeshBase_cls::AdviseHugePages(m.polygonList);
    return true;
}

bool Refused(wxString& why, const wxString& text)
{
    why = text;
    return false;
}

// "v x y z" or "vn x y z".
bool ReadVectorLine(meshtext::Words words, std::string_view word, MeshBase_cls& m, wxString& why)
{
    std::vector<float>& target = word.size() == 1 ? m.vertices : m.normals;
    float xyz[3];
    std::string_view w;
    for (float& f : xyz) {
        if (!words.Next(w)) return Refused(why, wxString(word.data(), word.size()) + " line needs three numbers");
        if (!meshtext::ParseFloat(w, f)) return Refused(why, "not a number: " + FromFileText(w));
    }
    if (target.size() / 3 >= kMaxItems) return Refused(why, "too many vertices");
    target.insert(target.end(), xyz, xyz + 3);
    return true;
}

// "vt u [v]".
bool ReadUvLine(meshtext::Words words, MeshBase_cls& m, wxString& why)
{
    float uv[2] = {0.0f, 0.0f};
    std::string_view w;
    if (!words.Next(w)) return Refused(why, "vt line needs a number");
    if (!meshtext::ParseFloat(w, uv[0])) return Refused(why, "not a number: " + FromFileText(w));
    if (words.Next(w) && !meshtext::ParseFloat(w, uv[1])) return Refused(why, "not a number: " + FromFileText(w));
    if (m.uvs.size() / 2 >= kMaxItems) return Refused(why, "too many texture coordinates");
    m.uvs.insert(m.uvs.end(), uv, uv + 2);
    return true;
}

// The corners "v", "v/t", "v//n" or "v/t/n" of a face line, each index resolved against the
// items read so far.
bool ReadFaceCorners(meshtext::Words words, const MeshBase_cls& m, std::vector<ObjCorner>& corners, wxString& why)
{
    corners.clear();
    const size_t nv = m.vertices.size() / 3, nt = m.uvs.size() / 2, nn = m.normals.size() / 3;
    std::string_view w;
    while (words.Next(w)) {
        ObjCorner c{kMissing, kMissing, kMissing};
        const size_t s1 = w.find('/');
        const std::string_view vw = w.substr(0, s1);
        if (!ResolveObjIndex(vw, nv, c.v))
            return Refused(why, wxString::Format("vertex index %s is not one of the %zu vertices read",
                                                 FromFileText(vw), nv));
        if (s1 != std::string_view::npos) {
            const std::string_view tail = w.substr(s1 + 1);
            const size_t s2 = tail.find('/');
            const std::string_view tw = tail.substr(0, s2);
            if (!tw.empty() && !ResolveObjIndex(tw, nt, c.t))
                return Refused(why, wxString::Format(
                                        "texture coordinate index %s is not one of the %zu texture coordinates read",
                                        FromFileText(tw), nt));
            if (s2 != std::string_view::npos) {
                const std::string_view nw = tail.substr(s2 + 1);
                if (!nw.empty() && !ResolveObjIndex(nw, nn, c.n))
                    return Refused(why, wxString::Format("normal index %s is not one of the %zu normals read",
                                                         FromFileText(nw), nn));
            }
        }
        corners.push_back(c);
    }
    if (corners.empty()) return Refused(why, "a face without corners");
    if (corners.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2))
        return Refused(why, "a face with too many corners");
    return true;
}

// One corner into the index lists. The texture and normal lists are kept only from the first
// corner that names one; the corners before it are marked as without.
inline void AddCorner(MeshBase_cls& m, size_t& withUV, size_t& withNormal, const ObjCorner& c)
{
    const size_t before = m.vertexIndices.size();
    m.vertexIndices.push_back(c.v);
    if (c.t != kMissing || withUV) {
        if (!withUV) m.uvIndices.assign(before, kMissing);
        m.uvIndices.push_back(c.t);
    }
    if (c.n != kMissing || withNormal) {
        if (!withNormal) m.normalIndices.assign(before, kMissing);
        m.normalIndices.push_back(c.n);
    }
    withUV += c.t != kMissing;
    withNormal += c.n != kMissing;
}

// The face of the corners read: quads and pentagons become triangles; other polygons stay whole.
// The corner counts are kept in locals while the corners are added, so that they stay in registers.
inline bool AddFace(ObjReading& r)
{
    MeshBase_cls& m = r.m;
    const std::vector<ObjCorner>& corners = r.corners;
    size_t withUV = r.withUV, withNormal = r.withNormal;
    const size_t d = corners.size();
    for (const ObjCorner& c : corners) AddCorner(m, withUV, withNormal, c);
    if (d == 5) {
        for (int k : {0, 2, 3, 0}) AddCorner(m, withUV, withNormal, corners[static_cast<size_t>(k)]);
        m.polygonList.insert(m.polygonList.end(), {3, 3, 3});
    } else if (d == 4) {
        AddCorner(m, withUV, withNormal, corners[0]);
        AddCorner(m, withUV, withNormal, corners[2]);
        m.polygonList.insert(m.polygonList.end(), {3, 3});
    } else {
        m.polygonList.push_back(static_cast<int32_t>(d));
    }
    r.withUV = withUV;
    r.withNormal = withNormal;
    if (m.vertexIndices.size() >= kMaxItems) return Refused(r.why, "too many face corners");
    return true;
}

// "usemtl name": a material mark in the draw list, numbered when every library has been read.
void UseMaterial(ObjReading& r, std::string_view rest)
{
    r.usedNames.push_back(FromFileText(rest));
    r.m.polygonList.push_back(MeshBase_cls::LIST_MATERIAL);
    r.usedAt.push_back(r.m.polygonList.size());
    r.m.polygonList.push_back(0);
}

// "mtllib ...": one name, which may hold blanks; failing that, a list of names. A library that
// is missing or refused is a warning.
void ReadMaterialLibraries(ObjReading& r, std::string_view rest)
{
    if (rest.empty()) return;
    const wxString& dir = r.dir;
    std::vector<std::string_view> names{rest};
    wxString lib = FromFileText(rest);
    if (!wxFileName::FileExists(wxFileName(lib).IsAbsolute() ? lib : dir + lib)) {
        names.clear();
        meshtext::Words libs(rest);
        std::string_view one;
        while (libs.Next(one)) names.push_back(one);
    }
    for (std::string_view one : names) {
        lib = FromFileText(one);
        lib.Replace("\\", "/");
        if (!r.mats.ReadMtllib(dir.empty() ? wxString(".") : dir.Left(dir.size() - 1), lib)) {
            if (!r.warning.empty()) r.warning += "\n";
            r.warning += r.mats.mstrError.empty()
                             ? wxString::Format("Material library \"%s\" of \"%s\" not found", lib, r.name)
                             : r.mats.mstrError;
        }
    }
}

// One line of the file; false (with r.why) when it refuses the file. The statement readers
// take the rest of the line's words by value: a copy of their own stays in registers.
bool ReadObjStatement(ObjReading& r, std::string_view line)
{
    if (std::memchr(line.data(), 0, line.size())) return Refused(r.why, "not a text file (zero byte)");
    meshtext::Words words(line);
    std::string_view word;
    if (!words.Next(word)) return true;
    if (word[0] == '#') return true;
    if (word == "v" || word == "vn") return ReadVectorLine(words, word, r.m, r.why);
    if (word == "vt") return ReadUvLine(words, r.m, r.why);
    if (word == "f") return ReadFaceCorners(words, r.m, r.corners, r.why) && AddFace(r);
    if (word == "usemtl")
        UseMaterial(r, words.Rest());
    else if (word == "mtllib")
        ReadMaterialLibraries(r, words.Rest());
    // g, o, s, l, p and every other statement are passed over.
    return true;
}

// Per-corner texture and normal numbers: kept when every corner has one; corners without a
// texture coordinate get a (0, 0) of their own; normals given for only some corners are
// dropped and computed for all.
void SettleCornerLists(MeshBase_cls& m, size_t withUV, size_t withNormal)
{
    const size_t cornerCount = m.vertexIndices.size();
    const size_t withoutUV = cornerCount - withUV;
    const size_t withoutNormal = cornerCount - withNormal;
    if (withUV == 0) {
        std::vector<uint32_t>().swap(m.uvIndices);
    } else if (withoutUV != 0) {
        const uint32_t zero = static_cast<uint32_t>(m.uvs.size() / 2);
        m.uvs.insert(m.uvs.end(), {0.0f, 0.0f});
        for (uint32_t& t : m.uvIndices)
            if (t == kMissing) t = zero;
    }
    if (withNormal == 0 || withoutNormal != 0) std::vector<uint32_t>().swap(m.normalIndices);
    if (m.normalIndices.empty() && m.normals.size() != m.vertices.size()) m.normals.clear();
    // Texture coordinates without per-corner numbers belong to the vertex of the same number.
    if (m.uvIndices.empty() && m.uvs.size() / 2 != m.vertices.size() / 3) m.uvs.clear();
}
}  // namespace

bool PovObjectMesh_cls::ReadObjLines(meshtext::LineSource& lines, const wxString& name, const wxString& dir)
{
    mstrError.clear();
    mstrWarning.clear();
    MeshBase_cls m(this);
    WavefrontMaterialCtrl_cls mats;
    auto refuse = [&](const wxString& why) {
        mstrError = wxString::Format("Can't read mesh file \"%s\", line %lld: %s", name,
                                     static_cast<long long>(lines.LineNumber()), why);
        return false;
    };
    if (!ReserveForStatements(lines, m)) return refuse("the file could not be read");
    ObjReading r(m, mats, name, dir, mstrWarning);
    std::string_view line;
    while (lines.Next(line))
        if (!ReadObjStatement(r, line)) return refuse(r.why);
    if (lines.Failed()) return refuse("the file could not be read to its end");
    // Material numbers by name, now that every library has been read.
    for (size_t i = 0; i < r.usedAt.size(); ++i) m.polygonList[r.usedAt[i]] = mats.GetIndexFromTag(r.usedNames[i]);
    SettleCornerLists(m, r.withUV, r.withNormal);
    TakeOverObjMesh(m, mats, dir);
    return true;
}

// The file is read: its mesh and materials replace the ones held.
void PovObjectMesh_cls::TakeOverObjMesh(MeshBase_cls& m, WavefrontMaterialCtrl_cls& mats, const wxString& dir)
{
    mats.libraryDir = dir;
    std::swap(materials.items, mats.items);
    materials.libraryDir = mats.libraryDir;
    const wxString stamp = mesh.stamp;
    mesh = std::move(m);
    mesh.callback = this;
    mesh.stamp = stamp;
    declaredName.clear();
    if (mesh.normals.empty()) ConstructNormalVectors();
    // A mesh without (usable) materials is drawn and exported opaque.
    materials.MakeMaterialIfEmpty();
}

// ---------------------------------------------------------------------------------------------
// Normals and runs

void PovObjectMesh_cls::ConstructNormalVectors()
{
    const size_t nv = mesh.vertices.size() / 3;
    std::vector<double> sum(3 * nv, 0.0);
    const std::vector<float>& p = mesh.vertices;
    const auto& idx = mesh.vertexIndices;
    auto polygon = [&](size_t offset, size_t n) {
        if (n < 3 || offset + n > idx.size()) return;
        const float* p0 = &p[3 * static_cast<size_t>(idx[offset])];
        const float* p1 = &p[3 * static_cast<size_t>(idx[offset + 1])];
        const float* p2 = &p[3 * static_cast<size_t>(idx[offset + 2])];
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        double f[3] = {static_cast<double>(a[1]) * b[2] - static_cast<double>(a[2]) * b[1],
                       static_cast<double>(a[2]) * b[0] - static_cast<double>(a[0]) * b[2],
                       static_cast<double>(a[0]) * b[1] - static_cast<double>(a[1]) * b[0]};
        const double len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        if (len > 0.0 && std::isfinite(len)) {
            for (double& x : f) x /= len;
        } else {
            f[0] = f[1] = 0.0;
            f[2] = 1.0;
        }
        // The sum of unit face normals points where their running mean does.
        for (size_t k = 0; k < n; ++k) {
            double* s = &sum[3 * static_cast<size_t>(idx[offset + k])];
            s[0] += f[0];
            s[1] += f[1];
            s[2] += f[2];
        }
    };
    size_t offset = 0;
    const auto& list = mesh.polygonList;
    for (size_t i = 0; i < list.size();) {
        const int v = list[i];
        if (v == MeshBase_cls::LIST_MATERIAL) {
            i += 2;
        } else if (v == MeshBase_cls::LIST_RUN) {
            const size_t per = (i + 1 < list.size() && list[i + 1] == MeshBase_cls::MODE_QUADS) ? 4 : 3;
            const size_t count = i + 2 < list.size() ? static_cast<size_t>(std::max(list[i + 2], 0)) : 0;
            for (size_t k = 0; k < count; ++k, offset += per) polygon(offset, per);
            i += 3;
        } else {
            polygon(offset, static_cast<size_t>(std::max(v, 0)));
            offset += static_cast<size_t>(std::max(v, 0));
            ++i;
        }
    }
    mesh.normals.assign(3 * nv, 0.0f);
    for (size_t k = 0; k < nv; ++k) {
        const double* s = &sum[3 * k];
        const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        float* n = &mesh.normals[3 * k];
        if (len > 0.0 && std::isfinite(len)) {
            n[0] = static_cast<float>(s[0] / len);
            n[1] = static_cast<float>(s[1] / len);
            n[2] = static_cast<float>(s[2] / len);
        } else {
            n[2] = 1.0f;
        }
    }
}

void PovObjectMesh_cls::FlushPolyList(std::vector<int32_t>& list, int& cornerCount, int& runLength)
{
    if (runLength >= 16 && (cornerCount == 3 || cornerCount == 4)) {
        list.insert(list.end(), {MeshBase_cls::LIST_RUN, GetGLPolygon(cornerCount), runLength});
    } else {
        list.insert(list.end(), static_cast<size_t>(std::max(runLength, 0)), cornerCount);
    }
    cornerCount = 0;
    runLength = 0;
}

void PovObjectMesh_cls::CheckGeometry()
{
    if (!mesh.normalIndices.empty() || !mesh.uvIndices.empty()) return;
    const std::vector<int32_t>& old = mesh.polygonList;
    std::vector<int32_t> merged;
    merged.reserve(old.size());
    int n = 0, r = 0;
    for (size_t i = 0; i < old.size();) {
        const int v = old[i];
        if (v == MeshBase_cls::LIST_MATERIAL || v == MeshBase_cls::LIST_RUN) {
            FlushPolyList(merged, n, r);
            const size_t len = v == MeshBase_cls::LIST_MATERIAL ? 2 : 3;
            for (size_t k = 0; k < len && i + k < old.size(); ++k) merged.push_back(old[i + k]);
            i += len;
            continue;
        }
        if (v == n && r > 0 && r < std::numeric_limits<int32_t>::max()) {
            ++r;
        } else {
            FlushPolyList(merged, n, r);
            n = v;
            r = 1;
        }
        ++i;
    }
    FlushPolyList(merged, n, r);
    mesh.polygonList.swap(merged);
}

// ---------------------------------------------------------------------------------------------
// mesh2

bool PovObjectMesh_cls::ReadMesh2File(const wxString& path)
{
    mstrError.clear();
    mstrWarning.clear();
    if (path == filePath) return false;
    MeshFileText file(path);
    if (!file.Ok()) {
        // As for OBJ files, the path is kept so that the failure is reported once, not at every
        // rebuild of the owner's drawing.
        ClearMesh();
        filePath = path;
        mstrError = wxString::Format("Can't open mesh file \"%s\"", path);
        return false;
    }
    const bool ok = ReadMesh2Text(file.Text(), file.Length(), path);
    if (!ok) ClearMesh();
    filePath = path;
    return ok;
}

namespace {
// A small scanner of POV-Ray text: blanks, line ends and comments passed over; the position of
// an error is turned into a line number only when a message needs one.
class PovScan {
public:
    PovScan(const char* text, size_t length) : mBegin(text), mP(text), mEnd(text + length) {}
    void Skip()
    {
        for (;;) {
            while (mP < mEnd && (meshtext::IsBlank(*mP) || *mP == '\n')) ++mP;
            if (mEnd - mP >= 2 && mP[0] == '/' && mP[1] == '/') {
                const void* nl = memchr(mP, '\n', static_cast<size_t>(mEnd - mP));
                mP = nl ? static_cast<const char*>(nl) : mEnd;
            } else if (mEnd - mP >= 2 && mP[0] == '/' && mP[1] == '*') {
                const char* e = mP + 2;
                while (e + 1 < mEnd && !(e[0] == '*' && e[1] == '/')) ++e;
                mP = e + 1 < mEnd ? e + 2 : mEnd;
            } else {
                return;
            }
        }
    }
    bool AtEnd()
    {
        Skip();
        return mP >= mEnd;
    }
    char Peek()
    {
        Skip();
        return mP < mEnd ? *mP : '\0';
    }
    bool Take(char c)
    {
        if (Peek() != c) return false;
        ++mP;
        return true;
    }
    static bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#'; }
    std::string_view Word()
    {
        Skip();
        const char* s = mP;
        while (mP < mEnd && IsWordChar(*mP)) ++mP;
        return std::string_view(s, static_cast<size_t>(mP - s));
    }
    std::string_view Number()
    {
        Skip();
        const char* s = mP;
        while (mP < mEnd && (std::isalnum(static_cast<unsigned char>(*mP)) || *mP == '.' || *mP == '-' || *mP == '+'))
            ++mP;
        return std::string_view(s, static_cast<size_t>(mP - s));
    }
    bool Float(float& f) { return meshtext::ParseFloat(Number(), f); }
    bool Int(int64_t& v) { return meshtext::ParseInt(Number(), v); }
    // Passes a balanced { ... } block; the opening brace is the next character.
    bool SkipBlock()
    {
        if (!Take('{')) return false;
        int depth = 1;
        while (mP < mEnd && depth > 0) {
            Skip();
            if (mP >= mEnd) break;
            const char c = *mP++;
            if (c == '{') ++depth;
            else if (c == '}') --depth;
            else if (c == '"') {
                while (mP < mEnd && *mP != '"' && *mP != '\n') ++mP;
                if (mP < mEnd) ++mP;
            }
        }
        return depth == 0;
    }
    // Passes one character that starts no word.
    void SkipOne()
    {
        Skip();
        if (mP < mEnd) ++mP;
    }
    size_t Remaining() const { return static_cast<size_t>(mEnd - mP); }
    long long Line() const { return 1 + std::count(mBegin, mP, '\n'); }

private:
    const char* mBegin;
    const char* mP;
    const char* mEnd;
};

bool IsIdentifier(std::string_view w)
{
    if (w.empty() || std::isdigit(static_cast<unsigned char>(w[0]))) return false;
    for (char c : w)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}
}  // namespace

bool PovObjectMesh_cls::ReadMesh2Text(const char* text, size_t length, const wxString& name)
{
    mstrError.clear();
    mstrWarning.clear();
    PovScan s(text, length);
    auto refuse = [&](const wxString& why) {
        mstrError = wxString::Format("Can't read mesh file \"%s\", line %lld: %s", name, s.Line(), why);
        return false;
    };
    if (memchr(text, 0, length)) return refuse("not a text file (zero byte)");
    // Up to the first "#declare NAME = mesh2 {"; other declarations (textures) are passed over.
    std::string_view id;
    for (;;) {
        if (s.AtEnd()) return refuse("no \"#declare\" of a mesh2 found");
        const std::string_view w = s.Word();
        if (w.empty()) {
            s.SkipOne();
            continue;
        }
        if (w != "#declare") continue;
        id = s.Word();
        if (!IsIdentifier(id)) return refuse("the declared name is not a POV-Ray identifier");
        if (!s.Take('=')) return refuse("\"=\" expected after the declared name");
        if (s.Word() == "mesh2") break;
    }
    if (!s.Take('{')) return refuse("\"{\" expected after mesh2");

    MeshBase_cls m(this);
    std::vector<int32_t> faceMaterial;
    bool seen[6] = {false, false, false, false, false, false};
    // A list of vectors: count, then that many <...> of dim numbers.
    auto readVectors = [&](std::vector<float>& out, int dim, const char* what) -> bool {
        int64_t count;
        if (!s.Take('{')) return refuse(wxString::Format("\"{\" expected after %s", what));
        if (!s.Int(count) || count < 0) return refuse(wxString::Format("%s: the count is not a number", what));
        // Each vector takes at least 2 + 2 * dim - 1 characters ("<0,0>").
        if (static_cast<uint64_t>(count) > s.Remaining() / static_cast<size_t>(2 * dim + 1) ||
            static_cast<uint64_t>(count) > kMaxItems)
            return refuse(wxString::Format("%s: the count %lld is larger than the file can hold", what,
                                           static_cast<long long>(count)));
        out.clear();
        out.reserve(static_cast<size_t>(count) * static_cast<size_t>(dim));
        s.Take(',');
        for (int64_t i = 0; i < count; ++i) {
            if (!s.Take('<')) return refuse(wxString::Format("%s: %lld vectors announced, %lld found", what,
                                                             static_cast<long long>(count), static_cast<long long>(i)));
            for (int k = 0; k < dim; ++k) {
                float f;
                if (k && !s.Take(',')) return refuse(wxString::Format("%s: \",\" expected", what));
                if (!s.Float(f)) return refuse(wxString::Format("%s: not a number", what));
                out.push_back(f);
            }
            if (!s.Take('>')) return refuse(wxString::Format("%s: \">\" expected", what));
            s.Take(',');
        }
        if (!s.Take('}')) return refuse(wxString::Format("%s: more vectors than the count %lld", what,
                                                         static_cast<long long>(count)));
        return true;
    };
    // A list of index triples, each checked against the items it indexes; material numbers after
    // a face are kept in materialsOut when given.
    auto readIndices = [&](std::vector<uint32_t>& out, size_t items, const char* what,
                           std::vector<int32_t>* materialsOut) -> bool {
        int64_t count;
        if (!s.Take('{')) return refuse(wxString::Format("\"{\" expected after %s", what));
        if (!s.Int(count) || count < 0) return refuse(wxString::Format("%s: the count is not a number", what));
        if (static_cast<uint64_t>(count) > s.Remaining() / 7 || static_cast<uint64_t>(count) > kMaxItems / 3)
            return refuse(wxString::Format("%s: the count %lld is larger than the file can hold", what,
                                           static_cast<long long>(count)));
        out.clear();
        out.reserve(3 * static_cast<size_t>(count));
        if (materialsOut) materialsOut->clear();
        s.Take(',');
        for (int64_t i = 0; i < count; ++i) {
            if (!s.Take('<')) return refuse(wxString::Format("%s: %lld triangles announced, %lld found", what,
                                                             static_cast<long long>(count), static_cast<long long>(i)));
            for (int k = 0; k < 3; ++k) {
                int64_t v;
                if (k && !s.Take(',')) return refuse(wxString::Format("%s: \",\" expected", what));
                if (!s.Int(v)) return refuse(wxString::Format("%s: not an integer", what));
                if (v < 0 || static_cast<uint64_t>(v) >= items)
                    return refuse(wxString::Format("%s: index %lld is not one of the %zu items", what,
                                                   static_cast<long long>(v), items));
                out.push_back(static_cast<uint32_t>(v));
            }
            if (!s.Take('>')) return refuse(wxString::Format("%s: \">\" expected", what));
            // Texture numbers (one, or three for per-corner textures) may follow a face.
            s.Take(',');
            for (int k = 0; k < 3; ++k) {
                const char c = s.Peek();
                if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+')) break;
                int64_t t;
                if (!s.Int(t)) return refuse(wxString::Format("%s: not an integer", what));
                if (k == 0 && materialsOut)
                    materialsOut->push_back(static_cast<int32_t>(std::clamp<int64_t>(t, 0, INT32_MAX)));
                s.Take(',');
            }
        }
        if (!s.Take('}')) return refuse(wxString::Format("%s: more triangles than the count %lld", what,
                                                         static_cast<long long>(count)));
        return true;
    };
    std::vector<uint32_t> faces;
    for (;;) {
        if (s.AtEnd()) return refuse("the mesh2 is not closed");
        if (s.Take('}')) break;
        const std::string_view key = s.Word();
        auto once = [&](int k) {
            if (seen[k]) return false;
            seen[k] = true;
            return true;
        };
        if (key == "vertex_vectors") {
            if (!once(0) || !readVectors(m.vertices, 3, "vertex_vectors"))
                return mstrError.empty() ? refuse("vertex_vectors given twice") : false;
        } else if (key == "normal_vectors") {
            if (!once(1) || !readVectors(m.normals, 3, "normal_vectors"))
                return mstrError.empty() ? refuse("normal_vectors given twice") : false;
        } else if (key == "uv_vectors") {
            if (!once(2) || !readVectors(m.uvs, 2, "uv_vectors"))
                return mstrError.empty() ? refuse("uv_vectors given twice") : false;
        } else if (key == "face_indices") {
            if (!once(3) || !readIndices(faces, m.vertices.size() / 3, "face_indices", &faceMaterial))
                return mstrError.empty() ? refuse("face_indices given twice") : false;
        } else if (key == "normal_indices") {
            if (!once(4) || !readIndices(m.normalIndices, m.normals.size() / 3, "normal_indices", nullptr))
                return mstrError.empty() ? refuse("normal_indices given twice") : false;
        } else if (key == "uv_indices") {
            if (!once(5) || !readIndices(m.uvIndices, m.uvs.size() / 2, "uv_indices", nullptr))
                return mstrError.empty() ? refuse("uv_indices given twice") : false;
        } else if (!key.empty()) {
            // texture_list, texture, inside_vector, transformations ...: passed over.
            if (s.Peek() == '{') {
                if (!s.SkipBlock()) return refuse("unbalanced braces");
            } else if (s.Peek() == '<') {
                while (!s.AtEnd() && !s.Take('>')) s.SkipOne();
            }
        } else {
            // A stray character or number.
            if (s.Number().empty()) s.SkipOne();
        }
    }
    if (!seen[0]) return refuse("the mesh2 has no vertex_vectors");
    if (!m.normalIndices.empty() && m.normalIndices.size() != faces.size())
        return refuse("normal_indices and face_indices differ in count");
    if (!m.uvIndices.empty() && m.uvIndices.size() != faces.size())
        return refuse("uv_indices and face_indices differ in count");
    if (m.normalIndices.empty() && m.normals.size() != m.vertices.size()) m.normals.clear();
    if (m.uvIndices.empty() && m.uvs.size() / 2 != m.vertices.size() / 3) m.uvs.clear();
    m.vertexIndices.swap(faces);
    // Faces with texture numbers switch material where the number changes; the textures
    // themselves live in the scene text, so each number gets a default material.
    const size_t triangles = m.vertexIndices.size() / 3;
    int32_t maxMaterial = 0;
    if (faceMaterial.size() == triangles)
        for (int32_t t : faceMaterial) maxMaterial = std::max(maxMaterial, t);
    if (maxMaterial > 65535) return refuse("texture numbers above 65535");
    int32_t current = -1;
    m.polygonList.reserve(triangles);
    for (size_t i = 0; i < triangles; ++i) {
        if (maxMaterial > 0 && faceMaterial[i] != current) {
            current = faceMaterial[i];
            m.polygonList.insert(m.polygonList.end(), {MeshBase_cls::LIST_MATERIAL, current});
        }
        m.polygonList.push_back(3);
    }

    const wxString stamp = mesh.stamp;
    materials.Clear();
    if (maxMaterial > 0) materials.items.resize(static_cast<size_t>(maxMaterial) + 1);
    mesh = std::move(m);
    mesh.callback = this;
    mesh.stamp = stamp;
    declaredName = wxString::FromAscii(id.data(), id.size());
    if (mesh.normals.empty()) ConstructNormalVectors();
    materials.MakeMaterialIfEmpty();
    return true;
}
