// The POV-Ray text of a mesh object: texture declarations and an inline mesh2 of all its
// triangles, or an include of the .pov file it was read from. The vertex, normal, texture and
// index lists are formatted in parallel, each by its own worker into its own buffer.
#include "POVRAY/PovObjectMesh.h"
#include "BASE/MsgBox.h"
#include "POVRAY/PovRayCtrl.h"
#include <charconv>
#include <cmath>
#include <memory>
#include <system_error>
#include <thread>
#include <wx/filename.h>

namespace {
// Room for one list item in the fast forms (numbers below 1e12, indices of ten digits).
constexpr size_t kItemRoom = 160;

// Fixed notation with p decimals in the C locale, written at e; returns the end, or null when
// the value needs the general path. A float times 10^p (p <= 6) is exact in double, so rounding
// that product to an integer gives the correctly rounded decimal. Values that would show fewer
// significant digits than p, and very large ones, take the formatting base's path (which adds
// the decimals they need), as do the other precisions.
inline char* FixedFast(char* e, float xf, int p)
{
    static const double kPow10[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double x = std::isfinite(xf) ? static_cast<double>(xf) : 0.0;
    const double ax = std::fabs(x);
    if (p > 6 || p < 0 || (ax != 0.0 && ax < 0.1) || ax >= 1e12) return nullptr;
    const uint64_t scaled = static_cast<uint64_t>(std::nearbyint(ax * kPow10[p]));
    const uint64_t unit = static_cast<uint64_t>(kPow10[p]);
    if (std::signbit(x)) *e++ = '-';
    e = std::to_chars(e, e + 24, scaled / unit).ptr;
    if (p > 0) {
        *e++ = '.';
        uint64_t frac = scaled % unit;
        for (int i = p - 1; i >= 0; --i) {
            e[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        e += p;
    }
    return e;
}

inline char* UIntAt(char* e, uint64_t v) { return std::to_chars(e, e + 24, v).ptr; }

inline void AppendUInt(std::string& out, uint64_t v)
{
    char buf[24];
    out.append(buf, UIntAt(buf, v));
}
}  // namespace

// One list formatter; each runs on its own thread and writes only its own buffer.
class ThreadWriterBase_cls {
public:
    virtual ~ThreadWriterBase_cls() = default;
    int64_t mnItems = 0;
    int mnItemsPerLine = 3;
    std::string mBuffer;

    void Run()
    {
        try {
            mThread = std::thread([this] { Entry(); });
        } catch (const std::system_error&) {
            MsgBoxExit(nullptr, "Error!", "Can't create thread");
        }
    }
    void Wait()
    {
        if (mThread.joinable()) mThread.join();
    }

protected:
    virtual void Entry() = 0;
    // The line layout shared by every list: a tab before the first item of a line, a line feed
    // after the last; an unfinished last line gets a tab before the closing "\t}\n". Items are
    // built in a chunk that goes to the buffer in large pieces.
    char* ItemStart()
    {
        if (mChunkLen + kItemRoom > sizeof mChunk) Flush();
        char* e = mChunk + mChunkLen;
        if (mnLinePos == 0) *e++ = '\t';
        return e;
    }
    void ItemEnd(char* e)
    {
        ++mnItems;
        if (++mnLinePos == mnItemsPerLine) {
            *e++ = '\n';
            mnLinePos = 0;
        }
        mChunkLen = static_cast<size_t>(e - mChunk);
    }
    // Keeps what ItemStart wrote (the tab) up to itemStart, then text, then counts the item.
    void CommitRaw(char* itemStart, const std::string& text)
    {
        mChunkLen = static_cast<size_t>(itemStart - mChunk);
        Flush();
        mBuffer += text;
        ItemEnd(mChunk);
    }
    void Flush()
    {
        mBuffer.append(mChunk, mChunkLen);
        mChunkLen = 0;
    }
    void SerializeClose()
    {
        Flush();
        if (mnLinePos != 0) mBuffer += '\t';
        mBuffer += "\t}\n";
    }

private:
    int mnLinePos = 0;
    size_t mChunkLen = 0;
    char mChunk[1 << 16];
    std::thread mThread;
};

class ThreadWriterVectors_cls : public ThreadWriterBase_cls {
public:
    void SetParameters(const float* data, size_t floatCount, int dimension, int precision, int perLine)
    {
        mData = data;
        mCount = floatCount;
        mDim = dimension;
        mPrecision = precision;
        mnItemsPerLine = perLine;
        mBuffer.reserve(floatCount * static_cast<size_t>(precision + 6) + 16);
        MeshBase_cls::AdviseHugePages(mBuffer.data(), mBuffer.capacity());
    }

protected:
    void Entry() override
    {
        const size_t items = mCount / static_cast<size_t>(mDim);
        std::string slow;
        for (size_t i = 0; i < items; ++i) {
            const float* v = mData + i * static_cast<size_t>(mDim);
            char* start = ItemStart();
            char* e = start;
            *e++ = '<';
            bool fast = true;
            for (int k = 0; k < mDim && fast; ++k) {
                if (k) *e++ = ',';
                char* next = FixedFast(e, v[k], mPrecision);
                if (next) e = next;
                else fast = false;
            }
            if (!fast) {
                // Rare long numbers: the item through the formatting base, straight to the buffer
                // after the line's tab; the line is then counted and ended as for any item.
                slow.assign("<");
                for (int k = 0; k < mDim; ++k) {
                    if (k) slow += ',';
                    PovSerialize_cls::AppendFixed(slow, std::isfinite(v[k]) ? v[k] : 0.0f, mPrecision);
                }
                slow += ">,";
                CommitRaw(start, slow);
                continue;
            }
            *e++ = '>';
            *e++ = ',';
            ItemEnd(e);
        }
        SerializeClose();
    }

private:
    const float* mData = nullptr;
    size_t mCount = 0;
    int mDim = 3;
    int mPrecision = 6;
};

class ThreadWriterVectors3_cls : public ThreadWriterVectors_cls {};
class ThreadWriterVectors2_cls : public ThreadWriterVectors_cls {};

class ThreadWriterFaces_cls : public ThreadWriterBase_cls {
public:
    void SetParameters(const std::vector<int32_t>* list, const std::vector<uint32_t>* indices, int materialCount,
                       int perLine)
    {
        mList = list;
        mIndices = indices;
        mMaterialCount = materialCount;
        mnItemsPerLine = perLine;
        mBuffer.reserve(indices->size() / 3 * 40 + 16);
        MeshBase_cls::AdviseHugePages(mBuffer.data(), mBuffer.capacity());
    }
    void WriteToBuffer()
    {
        const std::vector<int32_t>& list = *mList;
        const std::vector<uint32_t>& idx = *mIndices;
        size_t offset = 0;
        int material = 0;
        auto polygon = [&](size_t n) {
            if (offset + n > idx.size()) {
                offset = idx.size();
                return;
            }
            for (size_t k = 2; k < n; ++k) {
                char* e = ItemStart();
                *e++ = '<';
                e = UIntAt(e, idx[offset]);
                *e++ = ',';
                e = UIntAt(e, idx[offset + k - 1]);
                *e++ = ',';
                e = UIntAt(e, idx[offset + k]);
                *e++ = '>';
                *e++ = ',';
                if (mMaterialCount >= 2) {
                    e = UIntAt(e, static_cast<uint64_t>(material));
                    *e++ = ',';
                }
                ItemEnd(e);
            }
            offset += n;
        };
        for (size_t i = 0; i < list.size();) {
            const int v = list[i];
            if (v == MeshBase_cls::LIST_MATERIAL) {
                if (mMaterialCount >= 2 && i + 1 < list.size()) {
                    // A number outside the texture list would stop POV-Ray; such faces take the first.
                    const int m = list[i + 1];
                    material = (m >= 0 && m < mMaterialCount) ? m : 0;
                }
                i += 2;
            } else if (v == MeshBase_cls::LIST_RUN) {
                const size_t per = (i + 1 < list.size() && list[i + 1] == MeshBase_cls::MODE_QUADS) ? 4 : 3;
                const int count = i + 2 < list.size() ? list[i + 2] : 0;
                for (int k = 0; k < count; ++k) polygon(per);
                i += 3;
            } else {
                polygon(static_cast<size_t>(std::max(v, 0)));
                ++i;
            }
        }
        SerializeClose();
    }

protected:
    void Entry() override { WriteToBuffer(); }

private:
    const std::vector<int32_t>* mList = nullptr;
    const std::vector<uint32_t>* mIndices = nullptr;
    int mMaterialCount = 1;
};

int64_t PovObjectMesh_cls::GetFaceNumTriangle() const
{
    int64_t n = 0;
    const auto& list = mesh.polygonList;
    for (size_t i = 0; i < list.size();) {
        const int v = list[i];
        if (v == MeshBase_cls::LIST_MATERIAL) {
            i += 2;
        } else if (v == MeshBase_cls::LIST_RUN) {
            if (i + 2 < list.size() && list[i + 2] > 0)
                n += static_cast<int64_t>(list[i + 2]) * (list[i + 1] == MeshBase_cls::MODE_QUADS ? 2 : 1);
            i += 3;
        } else {
            if (v >= 3) n += v - 2;
            ++i;
        }
    }
    return n;
}

void PovObjectMesh_cls::GetStrMesh2Parts(std::vector<std::string>& parts) const
{
    const int materialCount = static_cast<int>(materials.items.size());
    // On the heap: each writer carries its own 64 KiB chunk.
    auto vertexWriter = std::make_unique<ThreadWriterVectors3_cls>();
    auto normalWriter = std::make_unique<ThreadWriterVectors3_cls>();
    auto uvWriter = std::make_unique<ThreadWriterVectors2_cls>();
    auto faceWriter = std::make_unique<ThreadWriterFaces_cls>();
    auto normalIndexWriter = std::make_unique<ThreadWriterFaces_cls>();
    auto uvIndexWriter = std::make_unique<ThreadWriterFaces_cls>();
    vertexWriter->SetParameters(mesh.vertices.data(), mesh.vertices.size(), 3, 6, 3);
    normalWriter->SetParameters(mesh.normals.data(), mesh.normals.size(), 3, 3, 4);
    uvWriter->SetParameters(mesh.uvs.data(), mesh.uvs.size(), 2, 6, 5);
    faceWriter->SetParameters(&mesh.polygonList, &mesh.vertexIndices, materialCount, 5);
    normalIndexWriter->SetParameters(&mesh.polygonList, &mesh.normalIndices, 1, 5);
    uvIndexWriter->SetParameters(&mesh.polygonList, &mesh.uvIndices, 1, 5);
    const bool withNormalIndices = !mesh.normalIndices.empty();
    const bool withUVIndices = !mesh.uvIndices.empty();
    const bool withUV = !mesh.uvs.empty();
    // The longest lists first, so that they start at once.
    faceWriter->Run();
    if (withNormalIndices) normalIndexWriter->Run();
    if (withUVIndices) uvIndexWriter->Run();
    vertexWriter->Run();
    normalWriter->Run();
    if (withUV) uvWriter->Run();
    const std::initializer_list<ThreadWriterBase_cls*> all = {vertexWriter.get(), normalWriter.get(),
                                                               uvWriter.get(), faceWriter.get(),
                                                               normalIndexWriter.get(), uvIndexWriter.get()};
    for (ThreadWriterBase_cls* w : all) w->Wait();

    const std::string triangles = std::to_string(GetFaceNumTriangle());
    auto block = [&](const char* head, const std::string& count, std::string& body) {
        parts.push_back(std::string("\t") + head + "{\n\t\t" + count + ",\n");
        parts.push_back(std::move(body));
    };
    block("vertex_vectors", std::to_string(mesh.vertices.size() / 3), vertexWriter->mBuffer);
    block("normal_vectors", std::to_string(mesh.normals.size() / 3), normalWriter->mBuffer);
    if (withUV) block("uv_vectors", std::to_string(mesh.uvs.size() / 2), uvWriter->mBuffer);
    wxString list;
    materials.GetStrPovTextureList(list, meshName);
    if (!list.empty()) parts.push_back(std::string(list.ToAscii()));
    block("face_indices", triangles, faceWriter->mBuffer);
    if (withNormalIndices) block("normal_indices", triangles, normalIndexWriter->mBuffer);
    if (withUVIndices) block("uv_indices", triangles, uvIndexWriter->mBuffer);
}

void PovObjectMesh_cls::GetStrMesh2Ascii(std::string& out) const
{
    std::vector<std::string> parts;
    GetStrMesh2Parts(parts);
    size_t total = out.size();
    for (const auto& p : parts) total += p.size();
    out.reserve(total);
    MeshBase_cls::AdviseHugePages(out.data() + out.size(), out.capacity() - out.size());
    for (const auto& p : parts) out += p;
}

std::function<void(const char*, size_t)> PovObjectMesh_cls::msfnSceneBytes;

void PovObjectMesh_cls::GetStrPovMesh2(wxString& out, bool fileColours, const float (*colours)[4],
                                       const wxString& finish, const wxString& normal)
{
    materials.GetStrPovTextureDeclare(out, meshName, fileColours || !colours ? nullptr : colours[0], finish, normal);
    out += "#declare " + meshName + "=mesh2{\n";
    std::vector<std::string> parts;
    GetStrMesh2Parts(parts);
    if (msfnSceneBytes) {
        // The scene writer's path: the text so far, then the lists as they are, to the file.
        const wxScopedCharBuffer head = out.utf8_str();
        msfnSceneBytes(head.data(), head.length());
        out.clear();
        for (std::string& p : parts) {
            msfnSceneBytes(p.data(), p.size());
            std::string().swap(p);
        }
    } else {
        for (std::string& p : parts) {
            out += wxString::FromAscii(p.data(), p.size());
            std::string().swap(p);  // the ASCII copy goes as soon as it is appended
        }
    }
    materials.GetStrPovTextureSingle(out, meshName);
    out += "};\n";
}

void PovObjectMesh_cls::GetStrPovInclude(wxString& out, const wxString& tag, bool fileColours,
                                         const float (*colours)[4], const wxString& finish, const wxString& normal)
{
    meshName = SanitizeIdentifier("MESH_" + tag);
    const wxString ext = wxFileName(filePath).GetExt();
    if (ext == "pov" || ext == "POV") {
        materials.GetStrPovTextureDeclare(out, meshName, colours ? colours[0] : nullptr, finish, normal);
        wxString path = filePath;
        PovRayCtrl_cls* pov = mspCPovRayLink;
        if (pov && !pov->IsFileAbsolute()) {
            wxFileName f(filePath);
            f.MakeAbsolute();
            if (f.MakeRelativeTo(pov->GetWorkingDirWithSep(true))) path = f.GetFullPath(wxPATH_UNIX);
        } else {
            wxFileName f(filePath);
            f.MakeAbsolute();
            path = f.GetFullPath();
        }
        out += "#include " + PovQuote(path) + "\n";
        out += "#declare " + meshName + "=object{\n\t" + SanitizeIdentifier(declaredName) + "\n";
        materials.GetStrPovTextureSingle(out, meshName);
        out += "};\n";
        return;
    }
    if (mesh.vertices.empty()) {
        out += "#declare " + meshName + "=" + UnionOpen(0) + "};\n";
        return;
    }
    GetStrPovMesh2(out, fileColours, colours, finish, normal);
}
