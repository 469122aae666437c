// The warp mesh: reading (clamped texture coordinates, extents, checked faces with one report
// for the bad ones), the transformed coordinates, and a picture drawn through a small mesh on
// llvmpipe, read back pixel by pixel.
#include "GLTestContext.h"
#include "RecordingMenuSink.h"
#include "VIEW/Distortion.h"
#include "VIEW/FBO.h"
#include <GL/gl.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {
// One quad over the whole view; texture coordinates given per corner (top-left, top-right,
// bottom-right, bottom-left on screen).
std::string OneQuad(const char* vt, const char* faces = "f 1/1/1 2/2/1 3/3/1 4/4/1\n")
{
    return std::string("# mesh\n# made by the test\no quad\n"
                       "v -1 0 -1\nv 1 0 -1\nv 1 0 1\nv -1 0 1\n") +
           vt + "vn 0 -1 0\ns off\nusemtl none\n" + faces;
}

class MeshFile {
public:
    explicit MeshFile(const std::string& text)
    {
        char name[] = "/tmp/p3meshXXXXXX";
        int fd = mkstemp(name);
        close(fd);
        mPath = name;
        std::ofstream(mPath) << text;
    }
    ~MeshFile() { std::remove(mPath.c_str()); }
    std::string mPath;
};
}  // namespace

TEST(Distortion, ReadingClampsAndMeasures)
{
    MeshFile f(OneQuad("vt 0 1.2\nvt 1 1\nvt 1 0\nvt -0.1 0\n"));
    Distortion_cls mesh;
    mesh.ReadWavefrontObject(f.mPath);
    ASSERT_TRUE(mesh.mbLoaded);
    EXPECT_EQ(mesh.GetQuadCount(), 1u);
    EXPECT_EQ(mesh.mV[0], 1.0f);
    EXPECT_EQ(mesh.mU[3], 0.0f);
    EXPECT_EQ(mesh.mWidth, 2.0f);
    EXPECT_EQ(mesh.mHeight, 2.0f);
    EXPECT_TRUE(mesh.IsDefault());
    mesh.UpdateTransformedTex(0, 0, 180);
    EXPECT_TRUE(mesh.IsDefault());
    EXPECT_EQ(mesh.mUT, mesh.mU);
    mesh.UpdateTransformedTex(90, 0, 180);
    EXPECT_FALSE(mesh.IsDefault());
    Distortion_cls missing;
    missing.ReadWavefrontObject("/nonexistent/distortion.obj");
    EXPECT_FALSE(missing.mbLoaded);
}

TEST(Distortion, BadFacesAreSkippedWithOneMessage)
{
    RecordingMenuSink sink;
    const char* faces = "f 1/1/1 2/2/1 3/3/1 4/4/1\n"  // good
                        "f 0/1/1 2/2/1 3/3/1 4/4/1\n"  // index 0
                        "f 1/1/1 2/2/1 3/3/1 9/4/1\n"  // vertex beyond the count
                        "f 1/1/1 2/2/1 3/3/1 4/99/1\n" // texture coordinate beyond the count
                        "f 1/1/1 2/2/1 3/3/1\n"        // three corners
                        "f 1/1 2/2 3/3 4/4\n"          // corners without normals
                        "f a/b/c 2/2/1 3/3/1 4/4/1\n"  // not numbers
                        "f -5/1/1 2/2/1 3/3/1 4/4/1\n"; // negative
    MeshFile f(OneQuad("vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\n", faces));
    Distortion_cls mesh;
    mesh.ReadWavefrontObject(f.mPath);
    EXPECT_EQ(mesh.GetQuadCount(), 1u);
    EXPECT_EQ(mesh.miSkippedFaces, 7);
    auto events = sink.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, 6057);
    EXPECT_TRUE(events[0].text.Contains("7 face(s) skipped")) << events[0].text;
}

TEST(GuiDistortion, MeshBendsTheKnownPicture)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    // The picture: left half red, right half blue (two texels).
    const unsigned char texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    GLuint tex;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    struct Case {
        const char* vt;
        bool mirrored;
    } cases[] = {{"vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\n", false}, {"vt 1 1\nvt 0 1\nvt 0 0\nvt 1 0\n", true}};
    for (const Case& c : cases) {
        MeshFile f(OneQuad(c.vt));
        Distortion_cls mesh;
        mesh.ReadWavefrontObject(f.mPath);
        FBO_cls target(64, 32);  // aspect 2: the quad fills the view
        target.SetDepth(8);
        ASSERT_TRUE(target.MakeFBO(true, false));
        target.Begin(true, false);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindTexture(GL_TEXTURE_2D, tex);
        Distortion_cls::SetGLSetting(64, 32);
        mesh.GLDrawDistortedTexture(2.0, 1.0, false, 1);
        std::vector<unsigned char> px(64 * 32 * 4);
        glReadPixels(0, 0, 64, 32, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        target.End();
        auto at = [&](int x, int y, int ch) { return px[(size_t(y) * 64 + x) * 4 + ch]; };
        // Every corner of the view is covered; the left half shows red, or blue when mirrored.
        for (int y : {1, 16, 30}) {
            EXPECT_EQ(at(2, y, c.mirrored ? 2 : 0), 255) << y;
            EXPECT_EQ(at(61, y, c.mirrored ? 0 : 2), 255) << y;
        }
    }
    glDeleteTextures(1, &tex);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
