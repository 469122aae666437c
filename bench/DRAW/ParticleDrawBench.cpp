// One frame of a million particles drawn as points, billboards (block and threaded paths, point
// sprites expanded by the sprite program) and spheres, each until glFinish, in a GL context on the
// X display (run under Xvfb with Mesa).
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/BillboardSprite.h"
#include "DRAW/BillboardThreaded.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/Sphere.h"
#include "GLTestContext.h"
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

const int kSize = 512;

// Owns the GL context and the particle data that the benchmarks share. gl is declared first, so it
// is destroyed last, after the sphere. The constructor stores pointers to its own members in
// static variables, so a Scene must stay at one address and outlive the drawing; the static object
// in GetScene() does both.
struct Scene {
    std::unique_ptr<GLTestContext> gl;
    std::vector<float> pos;
    std::vector<uint16_t> rgba;
    ZSortOrder_cls order;
    Sphere_cls sphere;
    int n = 0;
    explicit Scene(int count) : n(count)
    {
        // The context has to exist before sphere.InitializeIfNot() below.
        gl = std::make_unique<GLTestContext>(kSize, kSize);
        pos.resize(3 * size_t(n));
        rgba.resize(4 * size_t(n));
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        for (float& v : pos)
            v = u(rng);
        // Colours run on a scale where 4096 is full: every fourth value is an alpha of 4096
        // (opaque), the others wrap within 0 to 4095. For example, i = 1 gives 97 and i = 44 gives
        // 4268 % 4096 = 172.
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = uint16_t(i % 4 == 3 ? 4096 : (i * 97) % 4096);
        order.entries = new ArrayAndIndex_cls[size_t(n)];
        order.capacity = n;
        // Identity order: entry i names particle i, so particles are listed as generated and not
        // sorted by depth.
        for (int i = 0; i < n; ++i)
            order.entries[i].index = i;
        GLDrawBillboard_cls::mspIndexAndZ = &order;
        sphere.InitializeIfNot();
        GLDrawSphere_cls::mspCSphereLink = &sphere;
    }
    // Lends pointers into the scene's arrays without copying; they hold as long as the vectors are
    // not resized. The casts view the flat arrays as rows of three coordinates and four colour
    // values.
    BillboardSource_cls Source() const
    {
        BillboardSource_cls s;
        s.order = order.entries;
        s.position = reinterpret_cast<const float(*)[3]>(pos.data());
        s.rgba = reinterpret_cast<const uint16_t(*)[4]>(rgba.data());
        return s;
    }
};

Scene& GetScene()
{
    // The first call creates the context, so a benchmark must call GetScene() before any GL
    // function.
    static Scene scene(1000000);
    return scene;
}

// Sets the whole view again for each frame, so nothing is carried over from the matrices of the
// frame before. It leaves GL_MODELVIEW as the current matrix mode, which the push, scale and
// read-back in the callers rely on.
void Begin()
{
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Positions lie within 1.74 of the origin, so the depth range of 10 either way never clips
    // them, whatever the rotation.
    glOrtho(-1.2, 1.2, -1.2, 1.2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(20, 1, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
}

void BM_Points(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<float> colors(4 * size_t(s.n));
    // Converts to floats where 4096 becomes 1.0, before the timed loop, so the frames measure
    // drawing only.
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = s.rgba[i] / 4096.0f;
    // glDrawElements wants tightly packed indices, so they are copied out of the order entries
    // once.
    std::vector<unsigned> idx(size_t(s.n));
    for (int i = 0; i < s.n; ++i)
        idx[size_t(i)] = unsigned(s.order.entries[i].index);
    for (auto _ : state) {
        Begin();
        glPointSize(2);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, s.pos.data());
        glColorPointer(4, GL_FLOAT, 0, colors.data());
        glDrawElements(GL_POINTS, s.n, GL_UNSIGNED_INT, idx.data());
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * s.n);
}

void BillboardFrame(bool threaded, bool facing)
{
    Scene& s = GetScene();
    // Static, so one object serves all frames and is constructed only once.
    static BillboardThreaded_cls chunks;
    Begin();
    float mv[16], tpl[12];
    const float id[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Must follow Begin(), so that the corner template is made from the rotated view.
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    BillboardVertex_cls::MakeCornerTemplate(mv, id, tpl);
    BillboardShape_cls shape;
    shape.corners = tpl, shape.size = 0.003f, shape.facing = facing;
    // Far outside the particle cube, which reaches only from -1 to 1 on each axis.
    shape.facingPoint[2] = 100;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    if (facing)
        glEnableClientState(GL_NORMAL_ARRAY);
    if (threaded)
        chunks.Draw(s.Source(), shape, s.n, 400000, 20000, false);
    else
        DrawBillboardBlocks(s.Source(), shape, s.n, false);
    // Disabling an array that was never enabled does nothing, so this needs no test of facing.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFinish();
}

void BM_BillboardBlocks(benchmark::State& state)
{
    // The benchmark argument selects facing: 0 off, 1 on.
    for (auto _ : state)
        BillboardFrame(false, state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * GetScene().n);
}

void BM_BillboardThreaded(benchmark::State& state)
{
    for (auto _ : state)
        BillboardFrame(true, state.range(0) != 0);
    state.SetItemsProcessed(state.iterations() * GetScene().n);
}

// The same frame as point sprites: one point per particle, the quad made by the sprite program.
void BM_BillboardSprites(benchmark::State& state)
{
    Scene& s = GetScene();
    // The library may call this function several times, for each argument and while it settles the
    // iteration count. The static pointer keeps shader building to the first call, and GetScene()
    // above has already made the context that building needs.
    static ShaderCtrl_cls* set = nullptr;
    if (!set) {
        set = new ShaderCtrl_cls(P3_SOURCE_DIR "/GL/");
        set->InitializeShader(nullptr, true);
        set->EnableShader(true);
    }
    // Checked on every call, so a failed build skips each run before the timed loop starts.
    if (!set->IsBuilt(ShaderCtrl_cls::P_SPRITE)) {
        state.SkipWithError("the sprite program did not build");
        return;
    }
    const bool facing = state.range(0) != 0;
    BillboardShape_cls shape;
    shape.size = 0.003f, shape.facing = facing;
    shape.facingPoint[2] = 100;
    SpriteAttribs_cls attribs;
    attribs.size = set->mIDPointSize, attribs.subIndex = set->mIDSubIndex;
    // A location of -1 means the attribute is not used, and the loops below pass over it.
    attribs.tangent = facing ? set->mIDTangent : -1;
    for (auto _ : state) {
        Begin();
        set->BeginPSpriteShader(false, 0.01f, 0, facing, 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        if (facing)
            glEnableClientState(GL_NORMAL_ARRAY);
        for (int loc : {attribs.size, attribs.subIndex, attribs.tangent})
            if (loc >= 0)
                glEnableVertexAttribArray(GLuint(loc));
        DrawBillboardSprites(s.Source(), shape, s.n, false, false, attribs);
        // An enabled attribute array stays enabled in the context, so each one is switched off
        // again before other benchmarks draw from it.
        for (int loc : {attribs.size, attribs.subIndex, attribs.tangent})
            if (loc >= 0)
                glDisableVertexAttribArray(GLuint(loc));
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        set->CloseShader();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * s.n);
}

void BM_Spheres(benchmark::State& state)
{
    Scene& s = GetScene();
    GLDrawSphere_cls drawer;
    const float size = 0.003f;
    for (auto _ : state) {
        Begin();
        glColor3f(1, 1, 1);
        glPushMatrix();
        // The matrix scale and the size handed to the drawer are the same value; change them
        // together.
        glScalef(size, size, size);
        drawer.GLDrawSOAll_ConstRadiusConstColor(s.n, false, reinterpret_cast<const float(*)[3]>(s.pos.data()), size,
                                                 int(state.range(0)), nullptr, nullptr);
        glPopMatrix();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * s.n);
}

}  // namespace

BENCHMARK(BM_Points)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BillboardBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is reported, since CPU time of the main thread would leave out work done on other
// threads.
BENCHMARK(BM_BillboardThreaded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BillboardSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Three frames per argument, fixed, instead of a count chosen by the library.
BENCHMARK(BM_Spheres)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
