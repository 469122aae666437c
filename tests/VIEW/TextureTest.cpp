// Screen textures: RGB uploads of widths that are and are not multiples of 4, remembered file
// loads (unchanged, failed, "NONE"), the fitting rule and the fitted drawing read back.
#include "GLTestContext.h"
#include "VIEW/FBO.h"
#include "VIEW/GLTexture.h"
#include <GL/freeglut.h>
#include <GL/gl.h>
#include <algorithm>
#include "VIEW/GLPerspective.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/brush.h>
#include <wx/pen.h>

namespace {
// Copies level 0 of a texture into tightly packed RGB bytes, first stored row first. The caller
// must pass the texture's real size, because glGetTexImage writes the whole level whatever the
// buffer holds. Leaves no texture bound and the pack alignment at 1.
std::vector<unsigned char> TexRGB(unsigned tex, int w, int h)
{
    std::vector<unsigned char> out(size_t(w) * h * 3);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The default alignment of 4 would pad a 9-byte row (width 3) to 12 bytes, shifting the later
    // rows and writing past the end of the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return out;
}

// Builds an image whose pixels differ by column and row, so shifted or swapped rows show up. Green
// depends on the row alone: 2 in row 0, 52 in row 1. Red wraps from x = 7 on, where 281 becomes
// 25.
wxImage Pattern(int w, int h)
{
    wxImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetRGB(x, y, (unsigned char)(x * 40 + 1), (unsigned char)(y * 50 + 2), (unsigned char)(x + y * 7));
    return img;
}
}  // namespace

TEST(GuiTexture, RgbWidthsUploadExactly)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    // Rows take 9, 12 and 15 bytes; only the 12-byte row already ends on a 4-byte boundary.
    for (int w : {3, 4, 5}) {
        wxImage img = Pattern(w, 3);
        GLTexture_cls tex;
        tex.CopyFromImage(img);
        std::vector<unsigned char> got = TexRGB(tex.mTexture, w, 3);
        std::vector<unsigned char> want(img.GetData(), img.GetData() + w * 3 * 3);
        EXPECT_EQ(got, want) << "width " << w;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GuiTexture, FileLoadsAreRememberedAndFailuresAreNotRetried)
{
    // The PNG handler must be registered before the image can be saved or loaded.
    wxInitAllImageHandlers();
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    // mkdtemp replaces the X characters in place, so the name is kept in a writable string.
    std::string dir = "/tmp/p3texXXXXXX";
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    std::string file = dir + "/a.png";
    ASSERT_TRUE(Pattern(5, 2).SaveFile(file, wxBITMAP_TYPE_PNG));
    GLTexture_cls tex;
    wxImage work;
    EXPECT_EQ(tex.LoadImage(file, false, work), GLTexture_cls::LoadResult::Loaded);
    // Kept to show that later loads refill the same GL texture instead of making another.
    unsigned name = tex.mTexture;
    EXPECT_EQ(tex.LoadImage(file, false, work), GLTexture_cls::LoadResult::Unchanged);
    // Path and mirror flag stay the same here, so the changed wrap mode alone has to cause the
    // reload.
    tex.mWrap = GL_REPEAT;
    EXPECT_EQ(tex.LoadImage(file, false, work), GLTexture_cls::LoadResult::Loaded);
    EXPECT_EQ(tex.mTexture, name);
    // "NONE" keeps the texture; the file again reloads it.
    EXPECT_EQ(tex.LoadImage("NONE", false, work), GLTexture_cls::LoadResult::None);
    EXPECT_EQ(tex.mTexture, name);
    EXPECT_EQ(work.GetWidth(), 1);
    EXPECT_EQ(tex.LoadImage(file, true, work), GLTexture_cls::LoadResult::Loaded);
    // Mirrored: the first texture row is the image's last row.
    std::vector<unsigned char> rows = TexRGB(tex.mTexture, 5, 2);
    // Byte 1 is the green of the first texel: 1 * 50 + 2 = 52 for the image's last row, where an
    // unmirrored upload would give 2.
    EXPECT_EQ(rows[1], 52);
    // A missing file: white pixel, reported failed once, then not reloaded.
    std::string missing = dir + "/missing.png";
    EXPECT_EQ(tex.LoadImage(missing, false, work), GLTexture_cls::LoadResult::Failed);
    EXPECT_TRUE(tex.IsLastLoadFailed());
    EXPECT_EQ(TexRGB(tex.mTexture, 1, 1), std::vector<unsigned char>({255, 255, 255}));
    EXPECT_EQ(tex.LoadImage(missing, false, work), GLTexture_cls::LoadResult::Unchanged);
    EXPECT_TRUE(tex.IsLastLoadFailed());
    // A named pipe or a folder under an image name fails at once, as a missing file does.
    const std::string pipe = dir + "/pipe.png", folder = dir + "/folder.png";
    // Opening a pipe that has no writer normally blocks, so a loader that simply opened it would
    // hang the test here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    EXPECT_EQ(tex.LoadImage(pipe, false, work), GLTexture_cls::LoadResult::Failed);
    EXPECT_EQ(tex.LoadImage(folder, false, work), GLTexture_cls::LoadResult::Failed);
    EXPECT_TRUE(tex.ClearImage());
    EXPECT_FALSE(tex.ClearImage());
    // rmdir removes only empty folders, so the contents go before the folder itself.
    std::remove(file.c_str());
    std::remove(pipe.c_str());
    rmdir(folder.c_str());
    rmdir(dir.c_str());
}

TEST(GuiTexture, FittedDrawingCoversTheFittedRectangle)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    // The flag is static and outlasts the context of an earlier test, so it is cleared before
    // Initialize is called for this one.
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    FBO_cls target(80, 60);
    target.SetDepth(8);
    ASSERT_TRUE(target.MakeFBO(true, false));
    GLTexture_cls tex;
    const unsigned char red[4] = {255, 0, 0, 255};
    tex.CopyFromDataRGBA(red, 1, 1);
    target.Begin(true, false);
    tex.DrawOnScreen2DFit(80, 60, 1, false);  // 60 x 60 square centred horizontally: x 10..70
    std::vector<unsigned char> px(80 * 60 * 4);
    // Read before End, while the target is still the one drawn to. Rows of 320 bytes need no
    // padding at the default pack alignment.
    glReadPixels(0, 0, 80, 60, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    target.End();
    // Red channel of a pixel, with y counted from the bottom as glReadPixels delivers it.
    auto at = [&](int x, int y) { return px[(size_t(y) * 80 + x) * 4]; };
    EXPECT_EQ(at(5, 30), 0);
    EXPECT_EQ(at(12, 30), 255);
    EXPECT_EQ(at(67, 59), 255);
    EXPECT_EQ(at(75, 0), 0);
}

TEST(Texture, FittingRule)
{
    int x, y, w, h;
    // Rule 0 fits a square to the width: side 800, so y = (600 - 800) / 2 = -100 and the square
    // overhangs above and below.
    TextureBase_cls::GetFittingGeom(800, 600, 0, x, y, w, h);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -100);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 800);
    // Rule 1 fits the square to the height: side 600, so x = (800 - 600) / 2 = 100.
    TextureBase_cls::GetFittingGeom(800, 600, 1, x, y, w, h);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(w, 600);
    // Rule 2 gives up the square and fills the whole area.
    TextureBase_cls::GetFittingGeom(800, 600, 2, x, y, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

TEST(GuiTexture, AtlasCellTilesAndDrawings)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    FBO_cls target(64, 64);
    target.SetDepth(8);
    ASSERT_TRUE(target.MakeFBO(true, false));
    GLTexture_cls red;
    const unsigned char px[4] = {255, 0, 0, 255};
    red.CopyFromDataRGBA(px, 1, 1);
    // Cell 5 of a 4 x 4 atlas: second column, second row from the bottom (16..32 x 16..32).
    target.Begin(true, false);
    glColor4f(1, 1, 1, 1);
    // Cells count from the bottom left: 5 % 4 = 1 gives the column, 5 / 4 = 1 the row, and each
    // cell is 64 / 4 = 16 pixels wide.
    red.DrawOnScreen2DAtras(64, 64, 5, 4, 2);
    std::vector<unsigned char> out(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    target.End();
    // Captures the buffer by reference, so after the second glReadPixels it reads the checker
    // picture.
    auto r = [&](int x, int y) { return out[(size_t(y) * 64 + x) * 4]; };
    EXPECT_EQ(r(20, 20), 255);
    EXPECT_EQ(r(10, 20), 0);
    EXPECT_EQ(r(20, 40), 0);
    // A 2 x 2 checker tiled every 8 pixels repeats with period 8.
    GLTexture_cls checker;
    const unsigned char c[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    // Without blending, each 8-pixel tile splits into two flat 4-pixel halves, which puts x = 1
    // and x = 5 in texels of opposite colour.
    checker.mMinFilter = checker.mMagFilter = GL_NEAREST;
    checker.CopyFromDataRGBA(c, 2, 2);
    target.Begin(true, false);
    checker.DrawOnScreen2DTileFit(64, 64, 2, 8, 8);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    target.End();
    EXPECT_EQ(r(1, 1), r(9, 9));
    EXPECT_EQ(r(1, 1), r(17, 1));
    EXPECT_NE(r(1, 1), r(5, 1));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(GuiTexture, BitmapTextLinesRunDownFromTheTop)
{
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    static char dummy[] = "dummy";
    static char* argv[] = {dummy, nullptr};
    int argc = 1;
    // GLUT's bitmap fonts may only be used after glutInit; it opens no window, and the test
    // context stays in use.
    glutInit(&argc, argv);
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    FBO_cls target(100, 100);
    target.SetDepth(8);
    ASSERT_TRUE(target.MakeFBO(true, false));
    target.Begin(true, false);
    GLStrings2D_cls strings;
    strings.SetWindowGeometry(100, 100);
    glColor3f(1, 1, 1);
    strings.Draw(GLUT_BITMAP_HELVETICA_18, "I\nI", 10, 0, 1);
    std::vector<unsigned char> out(100 * 100 * 4);
    glReadPixels(0, 0, 100, 100, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    target.End();
    // Lit rows: the first line's baseline is 12 below the top (y = 88), the second 24 lower.
    int top = -1, bottom = 101;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (out[(size_t(y) * 100 + x) * 4] > 128) {
                top = std::max(top, y);
                bottom = std::min(bottom, y);
            }
    EXPECT_GE(top, 88);
    EXPECT_LE(top, 88 + 18);
    // The second baseline is 88 - 24 = 64, with a few rows of tolerance for the font.
    EXPECT_GE(bottom, 64 - 5);
    EXPECT_LE(bottom, 64 + 1);
}

TEST(GuiTexture, MemoryDrawingBecomesLuminanceAlpha)
{
    // Drawing on a memory DC needs the toolkit's GUI running.
    static char name[] = "test_view";
    static char* args[] = {name, nullptr};
    int count = 1;
    // The application object must be set before wxEntryStart, which initialises the one it finds.
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(count, args));
    {
        // The inner block ends the context and the texture before wxEntryCleanup shuts the toolkit
        // down.
        GLTestContext gl;
        ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
        // White text drawn on a memory DC becomes an opaque-where-drawn luminance-alpha texture.
        GLTexture_cls text;
        wxMemoryDC* dc = text.BeginDC(16, 8);
        dc->SetBackground(*wxBLACK_BRUSH);
        dc->Clear();
        dc->SetPen(*wxWHITE_PEN);
        dc->SetBrush(*wxWHITE_BRUSH);
        // Covers the left half over the full height, so the checks hold whichever way up the rows
        // are stored.
        dc->DrawRectangle(0, 0, 8, 8);
        text.EndDC(true);
        std::vector<unsigned char> la(16 * 8 * 2);
        glBindTexture(GL_TEXTURE_2D, text.mTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
        // Two bytes per texel, luminance then alpha: texel (2, 2) has its alpha at (2 * 16 + 2) *
        // 2 + 1 = 69.
        EXPECT_EQ(la[(2 * 16 + 2) * 2 + 1], 255);   // drawn: opaque
        EXPECT_EQ(la[(2 * 16 + 12) * 2 + 1], 0);    // background: transparent
        EXPECT_EQ(la[(2 * 16 + 12) * 2], 255);      // luminance always white
        EXPECT_EQ(text.mpBitmap, nullptr);
    }
    wxEntryCleanup();
}
