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
// Fixed notation with p decimals in the C locale. A float times 10^p (p <= 6) is exact in double,
// so rounding that product to an integer is the correctly rounded decimal; values that would show
// fewer significant digits than p, and very large ones, take the formatting base's general path.
inline void AppendFixedFast(std::string& out, float xf, int p)
{
    static const double kPow10[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    const double x = std::isfinite(xf) ? static_cast<double>(xf) : 0.0;
    const double ax = std::fabs(x);
    if (p > 6 || (ax != 0.0 && ax < 0.1) || ax >= 1e12) {
        PovSerialize_cls::AppendFixed(out, x, p);
        return;
    }
    const uint64_t scaled = static_cast<uint64_t>(std::nearbyint(ax * kPow10[p]));
    const uint64_t unit = static_cast<uint64_t>(kPow10[p]);
    char buf[48];
    char* e = buf;
    if (std::signbit(x)) *e++ = '-';
    e = std::to_chars(e, buf + sizeof buf, scaled / unit).ptr;
    if (p > 0) {
        *e++ = '.';
        uint64_t frac = scaled % unit;
        for (int i = p - 1; i >= 0; --i) {
            e[i] = static_cast<char>('0' + frac % 10);
            frac /= 10;
        }
        e += p;
    }
    out.append(buf, e);
}

inline void AppendUInt(std::string& out, uint64_t v)
{
    char buf[24];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
}  // namespace

// One list formatter; each runs on its own thread and writes only its own buffer.
class ThreadWriterBase_cls {
public:
    virtual ~ThreadWriterBase_cls() = default;
    int mnItems = 0;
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
    // after the last; an unfinished last line gets a tab before the closing "\t}\n".
    void BeginItem()
    {
        if (mnItems % mnItemsPerLine == 0) mBuffer += '\t';
    }
    void EndItem()
    {
        ++mnItems;
        if (mnItems % mnItemsPerLine == 0) mBuffer += '\n';
    }
    void SerializeClose()
    {
        if (mnItems % mnItemsPerLine != 0) mBuffer += '\t';
        mBuffer += "\t}\n";
    }

private:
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
    }

protected:
    void Entry() override
    {
        const size_t items = mCount / static_cast<size_t>(mDim);
        for (size_t i = 0; i < items; ++i) {
            BeginItem();
            mBuffer += '<';
            for (int k = 0; k < mDim; ++k) {
                if (k) mBuffer += ',';
                AppendFixedFast(mBuffer, mData[i * static_cast<size_t>(mDim) + static_cast<size_t>(k)], mPrecision);
            }
            mBuffer += ">,";
            EndItem();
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
                BeginItem();
                mBuffer += '<';
                AppendUInt(mBuffer, idx[offset]);
                mBuffer += ',';
                AppendUInt(mBuffer, idx[offset + k - 1]);
                mBuffer += ',';
                AppendUInt(mBuffer, idx[offset + k]);
                mBuffer += ">,";
                if (mMaterialCount >= 2) {
                    AppendUInt(mBuffer, static_cast<uint64_t>(material));
                    mBuffer += ',';
                }
                EndItem();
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

void PovObjectMesh_cls::GetStrMesh2Ascii(std::string& out) const
{
    const int materialCount = static_cast<int>(materials.items.size());
    ThreadWriterVectors3_cls vertexWriter, normalWriter;
    ThreadWriterVectors2_cls uvWriter;
    ThreadWriterFaces_cls faceWriter, normalIndexWriter, uvIndexWriter;
    vertexWriter.SetParameters(mesh.vertices.data(), mesh.vertices.size(), 3, 6, 3);
    normalWriter.SetParameters(mesh.normals.data(), mesh.normals.size(), 3, 3, 4);
    uvWriter.SetParameters(mesh.uvs.data(), mesh.uvs.size(), 2, 6, 5);
    faceWriter.SetParameters(&mesh.polygonList, &mesh.vertexIndices, materialCount, 5);
    normalIndexWriter.SetParameters(&mesh.polygonList, &mesh.normalIndices, 1, 5);
    uvIndexWriter.SetParameters(&mesh.polygonList, &mesh.uvIndices, 1, 5);
    const bool withNormalIndices = !mesh.normalIndices.empty();
    const bool withUVIndices = !mesh.uvIndices.empty();
    const bool withUV = !mesh.uvs.empty();
    vertexWriter.Run();
    normalWriter.Run();
    if (withUV) uvWriter.Run();
    faceWriter.Run();
    if (withNormalIndices) normalIndexWriter.Run();
    if (withUVIndices) uvIndexWriter.Run();
    for (ThreadWriterBase_cls* w : std::initializer_list<ThreadWriterBase_cls*>{
             &vertexWriter, &normalWriter, &uvWriter, &faceWriter, &normalIndexWriter, &uvIndexWriter})
        w->Wait();

    const std::string triangles = std::to_string(GetFaceNumTriangle());
    auto block = [&](const char* head, size_t count, const std::string& body) {
        out += '\t';
        out += head;
        out += "{\n\t\t";
        AppendUInt(out, count);
        out += ",\n";
        out += body;
    };
    out.reserve(out.size() + vertexWriter.mBuffer.size() + normalWriter.mBuffer.size() + uvWriter.mBuffer.size() +
                faceWriter.mBuffer.size() + normalIndexWriter.mBuffer.size() + uvIndexWriter.mBuffer.size() + 1024);
    block("vertex_vectors", mesh.vertices.size() / 3, vertexWriter.mBuffer);
    block("normal_vectors", mesh.normals.size() / 3, normalWriter.mBuffer);
    if (withUV) block("uv_vectors", mesh.uvs.size() / 2, uvWriter.mBuffer);
    wxString list;
    materials.GetStrPovTextureList(list, meshName);
    out += list.ToStdString();
    auto indexBlock = [&](const char* head, const std::string& body) {
        out += '\t';
        out += head;
        out += "{\n\t\t" + triangles + ",\n";
        out += body;
    };
    indexBlock("face_indices", faceWriter.mBuffer);
    if (withNormalIndices) indexBlock("normal_indices", normalIndexWriter.mBuffer);
    if (withUVIndices) indexBlock("uv_indices", uvIndexWriter.mBuffer);
}

void PovObjectMesh_cls::GetStrPovMesh2(wxString& out, bool fileColours, const float (*colours)[4],
                                       const wxString& finish, const wxString& normal)
{
    materials.GetStrPovTextureDeclare(out, meshName, fileColours || !colours ? nullptr : colours[0], finish, normal);
    std::string text = "#declare " + std::string(meshName.ToAscii()) + "=mesh2{\n";
    GetStrMesh2Ascii(text);
    out += wxString::FromAscii(text.data(), text.size());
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
        out += "#declare " + meshName + "=union{};\n";
        return;
    }
    GetStrPovMesh2(out, fileColours, colours, finish, normal);
}
