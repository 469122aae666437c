// Imported meshes at the size of a large model: reading a 1M-triangle OBJ (text in memory, and
// the whole load from a file with normals, runs and adjacency), writing its mesh2 text, and the
// shadow adjacency of 1M triangles. Each checks what it made.
#include "BASE/UseGZ.h"
#include "POVRAY/PovObjectMesh.h"
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace {
// A wavy height field of (kSide + 1)^2 vertices and 2 kSide^2 triangles (1,000,000 for 707),
// written the way modellers write it: six decimals, normals and texture coordinates per vertex,
// faces with all three numbers.
constexpr int kSide = 707;
constexpr int64_t kTriangles = 2LL * kSide * kSide;
constexpr size_t kVertices = static_cast<size_t>(kSide + 1) * (kSide + 1);

const std::string& ObjText()
{
    static const std::string text = [] {
        std::string s;
        s.reserve(80u << 20);
        char line[128];
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-0.01f, 0.01f);
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x) {
                const double h = 0.05 * std::sin(x * 0.05) * std::cos(y * 0.07) + u(rng);
                s.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n",
                                                                 x / double(kSide) - 0.5, y / double(kSide) - 0.5, h)));
            }
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x)
                s.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "vt %.6f %.6f\n", x / double(kSide),
                                                                 y / double(kSide))));
        s += "vn 0.0000 0.0000 1.0000\n";
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int a = y * (kSide + 1) + x + 1, b = a + 1, c = a + kSide + 1, d = c + 1;
                s.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a,
                                                                 a, b, b, d, d)));
                s.append(line, static_cast<size_t>(std::snprintf(line, sizeof line, "f %d/%d/1 %d/%d/1 %d/%d/1\n", a,
                                                                 a, d, d, c, c)));
            }
        return s;
    }();
    return text;
}

void CheckMesh(benchmark::State& state, const PovObjectMesh_cls& m)
{
    if (m.mesh.GetVertexCount() != kVertices || m.GetFaceNumTriangle() != kTriangles)
        state.SkipWithError("wrong vertex or triangle count");
}

void BM_ObjParseText(benchmark::State& state)
{
    const std::string& text = ObjText();
    for (auto _ : state) {
        PovObjectMesh_cls m;
        if (!m.ReadObjText(text.data(), text.size(), "bench.obj", "/nonexistent/")) state.SkipWithError("refused");
        CheckMesh(state, m);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ObjParseText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole load the Object filter asks for: file, parse, runs, adjacency, shrink.
void BM_ObjLoadFile(benchmark::State& state)
{
    const std::string& text = ObjText();
    const std::string path = "/tmp/p3bench_mesh_" + std::to_string(getpid()) + ".obj";
    std::ofstream(path, std::ios::binary) << text;
    for (auto _ : state) {
        PovObjectMesh_cls m;
        if (!m.ReadMeshFromFile(path)) state.SkipWithError("refused");
        CheckMesh(state, m);
        if (m.mesh.adjacency.size() != 6 * static_cast<size_t>(kTriangles)) state.SkipWithError("no adjacency");
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ObjLoadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

const PovObjectMesh_cls& Loaded()
{
    static PovObjectMesh_cls m = [] {
        PovObjectMesh_cls r;
        r.ReadObjText(ObjText().data(), ObjText().size(), "bench.obj", "/nonexistent/");
        return r;
    }();
    return m;
}

// One bracketed item per vertex, normal, texture coordinate and (for each index list) triangle.
bool ItemsComplete(const PovObjectMesh_cls& m, size_t brackets)
{
    const size_t expected = m.mesh.vertices.size() / 3 + m.mesh.normals.size() / 3 + m.mesh.uvs.size() / 2 +
                            static_cast<size_t>(kTriangles) *
                                (1 + !m.mesh.normalIndices.empty() + !m.mesh.uvIndices.empty());
    return brackets == expected;
}

// The lists as the parts a scene writer streams to its file.
void BM_Mesh2WriteParts(benchmark::State& state)
{
    const PovObjectMesh_cls& m = Loaded();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::string> parts;
        m.GetStrMesh2Parts(parts);
        state.PauseTiming();
        bytes = 0;
        size_t brackets = 0;
        for (const auto& p : parts) {
            bytes += p.size();
            brackets += static_cast<size_t>(std::count(p.begin(), p.end(), '<'));
        }
        if (!ItemsComplete(m, brackets)) state.SkipWithError("wrong item count in the mesh2 text");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Mesh2WriteParts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same joined into one text.
void BM_Mesh2WriteJoined(benchmark::State& state)
{
    const PovObjectMesh_cls& m = Loaded();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        m.GetStrMesh2Ascii(out);
        state.PauseTiming();
        bytes = out.size();
        if (!ItemsComplete(m, static_cast<size_t>(std::count(out.begin(), out.end(), '<'))))
            state.SkipWithError("wrong item count in the mesh2 text");
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Mesh2WriteJoined)->Unit(benchmark::kMillisecond)->UseRealTime();

// The path the scene writer takes: the include of an imported mesh written with the file
// installed as the mesh's byte sink (the lists go to the file as they are made), through the
// program's atomic file writer, sync and rename included.
std::string gSceneMeshBytes;  // what that path wrote, for the plain write below

void BM_Mesh2SceneWriterPath(benchmark::State& state)
{
    PovObjectMesh_cls& m = const_cast<PovObjectMesh_cls&>(Loaded());
    const std::string path = "/tmp/p3bench_scene_" + std::to_string(getpid()) + ".pov";
    const float colours[3][4] = {{0.1f, 0.1f, 0.1f, 1}, {0.6f, 0.6f, 0.6f, 1}, {1, 1, 1, 1}};
    long long bytes = 0;
    for (auto _ : state) {
        AtomicFileWriter_cls file;
        if (!file.Open(wxString::FromUTF8(path))) state.SkipWithError("cannot open");
        bytes = 0;
        PovObjectMesh_cls::msfnSceneBytes = [&](const char* d, size_t n) {
            file.Write(d, static_cast<long long>(n));
            bytes += static_cast<long long>(n);
        };
        wxString text;
        m.GetStrPovInclude(text, "bench", false, colours, "", "");
        PovObjectMesh_cls::msfnSceneBytes = nullptr;
        const wxScopedCharBuffer tail = text.utf8_str();
        file.Write(tail.data(), static_cast<long long>(tail.length()));
        bytes += static_cast<long long>(tail.length());
        if (!file.Commit()) state.SkipWithError("write failed");
    }
    std::string written;
    {
        std::ifstream in(path, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The lists lie between the first list's head and the texture reference after the last one.
    const size_t from = written.find("\tvertex_vectors{"), to = written.rfind("\ttexture {");
    if (from == std::string::npos || to == std::string::npos || to < from ||
        !ItemsComplete(m, static_cast<size_t>(std::count(written.begin() + long(from), written.begin() + long(to), '<'))))
        state.SkipWithError("wrong item count in the mesh2 text");
    gSceneMeshBytes = std::move(written);
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_Mesh2SceneWriterPath)->Unit(benchmark::kMillisecond)->UseRealTime();

// The oracle of the same run: the same bytes written in one piece through the same writer.
void BM_Mesh2PlainWriteSameBytes(benchmark::State& state)
{
    if (gSceneMeshBytes.empty()) {
        state.SkipWithError("run BM_Mesh2SceneWriterPath first");
        return;
    }
    const std::string path = "/tmp/p3bench_plain_" + std::to_string(getpid()) + ".pov";
    for (auto _ : state) {
        AtomicFileWriter_cls file;
        if (!file.Open(wxString::FromUTF8(path)) ||
            !file.Write(gSceneMeshBytes.data(), static_cast<long long>(gSceneMeshBytes.size())) || !file.Commit())
            state.SkipWithError("write failed");
    }
    std::remove(path.c_str());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(gSceneMeshBytes.size()));
}
BENCHMARK(BM_Mesh2PlainWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Adjacency1M(benchmark::State& state)
{
    MeshBase_cls mesh = Loaded().mesh;
    mesh.polygonList.assign(static_cast<size_t>(kTriangles), 3);
    // The field's border edges have no neighbour: 4 kSide of them; every other edge pairs.
    const size_t border = 4 * static_cast<size_t>(kSide);
    for (auto _ : state) {
        mesh.ConstructAdjStructure();
        state.PauseTiming();
        size_t unpaired = 0;
        const auto& a = mesh.adjacency;
        const auto& idx = mesh.vertexIndices;
        for (size_t t = 0; t < static_cast<size_t>(kTriangles); ++t)
            for (int k = 0; k < 3; ++k) unpaired += a[6 * t + 2 * k + 1] == idx[3 * t + (k + 2) % 3];
        if (unpaired != border) state.SkipWithError("wrong number of unpaired edges");
        state.ResumeTiming();
    }
    state.counters["triangles"] = static_cast<double>(kTriangles);
}
BENCHMARK(BM_Adjacency1M)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
