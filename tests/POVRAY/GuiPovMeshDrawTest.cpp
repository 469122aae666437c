// An imported mesh drawn with OpenGL: the cube of a modeller's OBJ file covers its square, each
// face shows its own MTL material (file colours) through the draw walk's material switches, a
// mesh of 20 triangles drawn as one array run covers the same pixels as drawn corner by corner,
// and the shadow upload holds the adjacency. Pixels are read back from an off-screen buffer.
#include "DRAW/VBOBaseObject.h"
#include "GLTestContext.h"
#include "POVRAY/PovObjectMesh.h"
#include "RecordingMsgBox.h"
#include "TestFBO.h"
#include <GL/gl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr int kSize = 64;

const char* kMtl = "newmtl grey\nKd 0.8 0.8 0.8\nKa 0 0 0\nKs 0 0 0\n"
                   "newmtl red\nKd 1.0 0.0 0.0\nKa 0 0 0\nKs 0 0 0\n";
// A unit cube around the origin: the face towards +z in "grey", the face towards -z in "red".
const char* kObj = "mtllib m.mtl\n"
                   "v -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\nv -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\n"
                   "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                   "vn 0 0 1\nvn -1 0 0\nvn 1 0 0\nvn 0 0 -1\nvn 0 -1 0\nvn 0 1 0\n"
                   "usemtl grey\nf 5/1/1 6/2/1 7/3/1 8/4/1\nf 1/1/2 5/2/2 8/3/2 4/4/2\nf 2/1/3 3/2/3 7/3/3 6/4/3\n"
                   "usemtl red\nf 1/1/4 4/2/4 3/3/4 2/4/4\nf 1/1/5 2/2/5 6/3/5 5/4/5\nf 4/1/6 8/2/6 7/3/6 3/4/6\n";

std::vector<unsigned char> Draw(PovObjectMesh_cls& m, float turnY, bool lighting)
{
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    if (lighting) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float dir[4] = {0, 0, 1, 0}, white[4] = {1, 1, 1, 1}, none[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, dir);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightfv(GL_LIGHT0, GL_SPECULAR, none);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    } else {
        glDisable(GL_LIGHTING);
        glColor3f(1, 1, 1);
    }
    glRotatef(turnY, 0, 1, 0);
    m.GLDraw(true);
    glFinish();
    std::vector<unsigned char> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    return px;
}

const unsigned char* At(const std::vector<unsigned char>& px, int x, int y) { return &px[4 * (y * kSize + x)]; }

int Covered(const std::vector<unsigned char>& px)
{
    int n = 0;
    for (int i = 0; i < kSize * kSize; ++i) n += px[4 * i] + px[4 * i + 1] + px[4 * i + 2] > 60;
    return n;
}
}  // namespace

TEST(GuiPovMeshDraw, FacesShowTheirMaterialsAndRunsDrawLikeCorners)
{
    GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    TestFBO fbo(kSize, kSize);
    ASSERT_TRUE(fbo.Complete());
    RecordingMsgBox boxes;
    char tmpl[] = "/tmp/p3meshglXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::string dir = tmpl;
    std::ofstream(dir + "/m.mtl") << kMtl;
    std::ofstream(dir + "/cube.obj") << kObj;

    PovObjectMesh_cls cube;
    ASSERT_TRUE(cube.ReadMeshFromFile(dir + "/cube.obj")) << std::string(cube.mstrError.utf8_str());
    ASSERT_EQ(cube.materials.items.size(), 2u);
    // The square of side 2 in a view of side 4: the middle half of the picture, 32 x 32 pixels.
    const auto plain = Draw(cube, 0, false);
    EXPECT_NEAR(Covered(plain), 32 * 32, 2 * 32 + 2);
    EXPECT_GT(At(plain, 32, 32)[0], 200);
    EXPECT_EQ(At(plain, 4, 4)[0], 0);
    // Lit from the viewer: the near face in grey (0.8), turned round the red face (1, 0, 0).
    const auto front = Draw(cube, 0, true);
    const auto back = Draw(cube, 180, true);
    const unsigned char* grey = At(front, 32, 32);
    const unsigned char* red = At(back, 32, 32);
    EXPECT_GT(grey[0], 150);
    EXPECT_NEAR(grey[0], grey[1], 2);
    EXPECT_NEAR(grey[0], grey[2], 2);
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 5);
    EXPECT_LT(red[2], 5);
    // Diffuse 1.0 against 0.8 under the same light.
    EXPECT_NEAR(static_cast<double>(red[0]) / grey[0], 1.25, 0.03);

    // Twenty triangles as one array run and as twenty corner-drawn polygons: the same pixels.
    std::string strip = "v -1.5 -1.5 0\nv 1.5 -1.5 0\n";
    for (int i = 1; i <= 20; ++i) strip += "v " + std::to_string(-1.5 + 3.0 * i / 20) + " 1.5 0\n";
    std::string run = strip, corners = strip + "vt 0 0\n";
    for (int i = 0; i < 20; ++i) {
        run += "f 1 2 " + std::to_string(i + 3) + "\n";
        corners += "f 1/1 2/1 " + std::to_string(i + 3) + "/1\n";
    }
    std::ofstream(dir + "/run.obj") << run;
    std::ofstream(dir + "/corners.obj") << corners;
    PovObjectMesh_cls r, c;
    ASSERT_TRUE(r.ReadMeshFromFile(dir + "/run.obj"));
    ASSERT_TRUE(c.ReadMeshFromFile(dir + "/corners.obj"));
    ASSERT_EQ(r.mesh.polygonList, (std::vector<int32_t>{-2, 4, 20}));
    ASSERT_EQ(c.mesh.polygonList.size(), 20u);
    const auto pr = Draw(r, 0, false), pc = Draw(c, 0, false);
    EXPECT_GT(Covered(pr), 400);
    EXPECT_EQ(pr, pc);

    // The shadow upload: six indices per triangle of the fully triangular mesh, tagged with the
    // load's stamp; the cube's quads were split into triangles, so it has adjacency too.
    VBOBaseObject_cls shadow;
    cube.mesh.SetVBOShadowGeometry(&shadow);
    EXPECT_EQ(shadow.miElementCount, 6 * 12);
    EXPECT_EQ(shadow.mStrName, cube.mesh.stamp);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::filesystem::remove_all(dir);
}
