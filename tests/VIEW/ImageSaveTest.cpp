// The image writer: extension table, stereo names, coverage resizing, un-premultiplying, and
// files written from a frame buffer in every format, decoded by Pillow (Debian's python3) as
// the outside oracle; failures reported to the main window's log with their reason.
#include "GLTestContext.h"
#include "RecordingMenuSink.h"
#include "VIEW/FBO.h"
#include "VIEW/ImageIO.h"
#include <GL/gl.h>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <wx/image.h>

namespace {
std::string RunCommand(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

// The program registers these at start; tests without an application object do it here.
void Handlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_BMP))
        wxImage::AddHandler(new wxBMPHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_TIFF))
        wxImage::AddHandler(new wxTIFFHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_TGA))
        wxImage::AddHandler(new wxTGAHandler);
}

std::string TempDir()
{
    std::string dir = "/tmp/p3imgXXXXXX";
    return mkdtemp(&dir[0]) ? dir : std::string();
}
}  // namespace

TEST(ImageSave, ExtensionsAndStereoNames)
{
    ExtTemplate_cls ext;
    const std::pair<const char*, int> cases[] = {{"a.JPG", 1}, {"a.jpeg", 0}, {"a", 0}, {"x/b.tga", 3},
                                                 {"c.bmp", 4}, {"d.tiff", 2}};
    for (const auto& c : cases) {
        ext.SetIndexFromExt(c.first);
        EXPECT_EQ(ext.miIndex, c.second) << c.first;
    }
    // This program links the plain writer variant: five formats, and ".exr" is not OpenEXR here.
    EXPECT_EQ(ext.mvExt.size(), 5u);
    ext.SetIndexFromExt("a.exr");
    EXPECT_EQ(ext.miIndex, 0);
    EXPECT_FALSE(ImageIO_cls::IsExrName("a.exr"));
    ImageIO_cls io;
    io.mStrSnapshotName = "/tmp/dir/shotR.png";
    io.SetFilenameStereo(1);
    EXPECT_EQ(io.mStrSnapshotName, "/tmp/dir/shotL.png");
    io.SetFilenameStereo(0);
    EXPECT_EQ(io.mStrSnapshotName, "/tmp/dir/shot.png");
    wxString text = io.Serialize();
    EXPECT_TRUE(text.StartsWith("ImageJpegQuality=95\nImagePngLevel=1\n")) << text;
    io.ReadStrLine("ImageJpegQuality=80");
    EXPECT_EQ(io.mCJpegQuality.mValue, 80);
}

TEST(ImageSave, ResizeTakesTheCentredPartAndUnpremultiplies)
{
    // 4 x 4 source whose rows hold their own index; a 4 x 2 output takes source rows 1 and 2.
    ThreadSave_cls t;
    t.SetParameters(nullptr, nullptr, 4, 2, "x.png", 0, false, false);
    t.DeclareResizing(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                t.mBufferSrc[(y * 4 + x) * 3 + c] = (unsigned char)(y * 10 + c);
    t.ResizeImage();
    EXPECT_EQ(t.mBuffer[0], 10);
    EXPECT_EQ(t.mBuffer[(1 * 4 + 3) * 3 + 2], 22);
    // Premultiplied colours back to straight ones.
    ThreadSave_cls u;
    u.SetParameters(nullptr, nullptr, 2, 1, "x.png", 1, false, false);
    const unsigned char px[6] = {0, 2, 200, 64, 64, 64};
    std::copy(px, px + 6, u.mBuffer.begin());
    u.AdjustColor({0, 128});
    EXPECT_EQ(std::vector<unsigned char>(u.mBuffer.begin(), u.mBuffer.end()),
              (std::vector<unsigned char>{0, 255, 255, 127, 127, 127}));
}

TEST(ImageSave, FailuresAreReportedWithTheirReason)
{
    Handlers();
    RecordingMenuSink sink;
    std::string dir = TempDir();
    ImageIO_cls io;
    // No writer for the extension; a folder that cannot be written; a missing folder.
    for (const std::string& name : {dir + "/a.xyz", std::string("/proc/p3shot.png")}) {
        ThreadSave_cls t;
        std::atomic<bool> done{false};
        t.SetParameters(&done, &io, 3, 2, name, 0, false, false);
        t.Entry();
        EXPECT_TRUE(done.load());
    }
    // Each failure: its log line, and a request for the views to paint, which report it.
    std::vector<MenuCommandEvent_cls> events;
    int redraws = 0;
    for (const MenuCommandEvent_cls& e : sink.Events()) {
        if (e.id == 6057)
            events.push_back(e);
        redraws += e.id == 6032;
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(redraws, 2);
    EXPECT_TRUE(events[0].text.Contains("no image writer")) << events[0].text;
    EXPECT_TRUE(events[1].text.StartsWith("Image save failed: /proc/p3shot.png: ")) << events[1].text;
    ASSERT_TRUE(io.HasWriteFailure());
    const std::vector<wxString> failed = io.TakeWriteFailures();
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_TRUE(failed[1].StartsWith("/proc/p3shot.png: ")) << failed[1];
    EXPECT_FALSE(io.HasWriteFailure()) << "taken once";
    EXPECT_FALSE(wxFileExists(dir + "/a@.xyz"));  // no retry under another name
    EXPECT_FALSE(io.SaveImageFromFBO(nullptr, nullptr, 4, 4, "/nonexistent/dir/a.png", 0, false, 0, 0, false));
    // A name without extension is written as PNG.
    ThreadSave_cls t;
    t.SetParameters(nullptr, &io, 3, 2, dir + "/plain", 0, false, false);
    t.Entry();
    EXPECT_TRUE(wxFileExists(dir + "/plain.png"));
    std::system(("rm -rf " + dir).c_str());
}

TEST(ImageSave, PngLevelAndFilterSettingsReachTheEncoder)
{
    // The written stream is read back by Python's zlib: the zlib header's level class (0 for
    // levels 0-1, 1 for 2-5, 2 for 6, 3 for 7-9) and the filter byte that opens every row.
    Handlers();
    RecordingMenuSink sink;
    std::string dir = TempDir();
    struct Case {
        const char* level;
        const char* filter;
        int levelClass, rowFilter;
    } cases[] = {{"0", "0", 0, 0}, {"9", "4", 3, 4}, {"6", "1", 2, 1}, {"-1", "2", 2, 2}, {"3", "3", 1, 3}};
    const int w = 40, h = 12;
    for (const Case& c : cases) {
        ImageIO_cls io;
        io.ReadStrLine(wxString("ImagePngLevel=") + c.level);
        io.ReadStrLine(wxString("ImagePngFilter=") + c.filter);
        ThreadSave_cls t;
        const std::string name = dir + "/l" + c.level + "f" + c.filter + ".png";
        t.SetParameters(nullptr, &io, w, h, name, 0, false, false);
        io.ReadStrLine("ImagePngLevel=5");  // a later edit does not reach a worker already set up
        for (size_t i = 0; i < t.mBuffer.size(); ++i)
            t.mBuffer[i] = (unsigned char)((i * 7) ^ (i >> 5));
        t.Entry();
        std::string out = RunCommand(
            "/usr/bin/python3 -c \"import zlib,struct,sys\n"
            "d=open('" + name + "','rb').read(); i=8; idat=b''\n"
            "while i < len(d):\n"
            "  n,=struct.unpack('>I',d[i:i+4]); t=d[i+4:i+8]\n"
            "  idat+=d[i+8:i+8+n] if t==b'IDAT' else b''; i+=12+n\n"
            "raw=zlib.decompress(idat); row=1+3*" + std::to_string(w) + "\n"
            "print(idat[1]>>6, len(raw)//row, *sorted(set(raw[r*row] for r in range(len(raw)//row))))\"");
        int levelClass = -1, rows = 0, filter = -1, extra = -1;
        ASSERT_GE(std::sscanf(out.c_str(), "%d %d %d %d", &levelClass, &rows, &filter, &extra), 3)
            << c.level << "/" << c.filter << ": " << out;
        EXPECT_EQ(levelClass, c.levelClass) << c.level;
        EXPECT_EQ(rows, h);
        EXPECT_EQ(filter, c.rowFilter) << "filter " << c.filter << ": " << out;
        EXPECT_EQ(extra, -1) << "more than one row filter: " << out;
    }
    for (const auto& e : sink.Events())
        ADD_FAILURE() << e.text;
    std::system(("rm -rf " + dir).c_str());
}

TEST(GuiImageSave, FrameBufferPicturesDecodeWithSizeAndColour)
{
    Handlers();
    RecordingMenuSink sink;
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    FBO_cls fbo(37, 23);  // odd width: nothing is cut off
    fbo.SetDepth(8);
    ASSERT_TRUE(fbo.MakeFBO(true, false));
    fbo.Begin(false, false);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fbo.End();
    std::string dir = TempDir();
    ImageIO_cls io;
    struct Case {
        const char* name;
        int w, h, tolerance;
    } cases[] = {{"a.png", 37, 23, 0}, {"a.jpg", 37, 23, 3}, {"a.bmp", 37, 23, 0}, {"a.tiff", 37, 23, 0},
                 {"small.png", 20, 10, 1}};
    for (const Case& c : cases)
        ASSERT_TRUE(io.SaveImageFromFBO(&fbo, nullptr, c.w, c.h, dir + "/" + c.name, 0, false, 0, 0, false));
    io.WaitAll();
    for (const auto& e : sink.Events())
        ADD_FAILURE() << e.text;
    for (const Case& c : cases) {
        std::string out = RunCommand("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + dir + "/" +
                              c.name + "').convert('RGB'); print(im.size[0], im.size[1], *im.getpixel((5, 5)))\"");
        int w = 0, h = 0, r = 0, g = 0, b = 0;
        ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %d %d %d", &w, &h, &r, &g, &b), 5) << c.name << ": " << out;
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
        EXPECT_NEAR(r, 51, c.tolerance) << c.name;
        EXPECT_NEAR(g, 102, c.tolerance) << c.name;
        EXPECT_NEAR(b, 153, c.tolerance) << c.name;
    }
    std::system(("rm -rf " + dir).c_str());
}

TEST(GuiImageSave, RingWorkersKeepNothingFromTheirLastPicture)
{
    // Six pictures through the four workers of one writer: the two that take a worker for the
    // second time follow an overlaid and a resized picture and must be the plain frame. The
    // frame is red in its lower 15 GL rows and blue above, with an odd height (31), so every
    // picture also shows that rows are written top first. Pillow reads each file: one letter
    // per row, R, G or B for a row of that colour (the resize may round 255 down), x otherwise.
    Handlers();
    RecordingMenuSink sink;
    GLTestContext gl;
    ASSERT_TRUE(gl.IsCurrent()) << gl.Error();
    FBO_cls::msbInitialized = false;
    ASSERT_TRUE(FBO_cls::Initialize());
    const int w = 40, h = 31;
    FBO_cls scene(w, h), overlay(w, h);
    scene.SetDepth(8);
    overlay.SetDepth(8);
    ASSERT_TRUE(scene.MakeFBO(true, false));
    ASSERT_TRUE(overlay.MakeFBO(true, false));
    scene.Begin(false, false);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, w, 15);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, 15, w, h - 15);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    scene.End();
    overlay.Begin(false, false);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    overlay.End();

    const std::string dir = TempDir();
    const std::string plain = std::string(16, 'B') + std::string(15, 'R');
    struct Case {
        const char* name;
        bool overlaid;
        int outW, outH;
        std::string rows;  // empty: only the first and last row are checked
    } cases[] = {{"overlaid.png", true, w, h, std::string(h, 'G')},
                 {"resized.png", false, 20, 20, ""},
                 {"p2.png", false, w, h, plain},
                 {"p3.png", false, w, h, plain},
                 {"after-overlay.png", false, w, h, plain},
                 {"after-resize.png", false, w, h, plain}};
    ImageIO_cls io;
    for (const Case& c : cases)
        ASSERT_TRUE(io.SaveImageFromFBO(&scene, c.overlaid ? &overlay : nullptr, c.outW, c.outH,
                                        dir + "/" + c.name, 0, false, 0, 0, false));
    io.WaitAll();
    for (const auto& e : sink.Events())
        ADD_FAILURE() << e.text;
    for (const Case& c : cases) {
        const std::string out = RunCommand(
            "/usr/bin/python3 -c \"from PIL import Image\n"
            "im = Image.open('" + dir + "/" + c.name + "').convert('RGB'); W, H = im.size; px = im.load()\n"
            "def name(p): return 'RGB'[p.index(max(p))] if sorted(p)[:2] == [0, 0] and max(p) > 250 else 'x'\n"
            "rows = [set(name(px[x, y]) for x in range(W)) for y in range(H)]\n"
            "print(W, H, ''.join(next(iter(r)) if len(r) == 1 else 'x' for r in rows))\"");
        int W = 0, H = 0;
        char rows[256] = "";
        ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %255s", &W, &H, rows), 3) << c.name << ": " << out;
        EXPECT_EQ(W, c.outW) << c.name;
        EXPECT_EQ(H, c.outH) << c.name;
        if (!c.rows.empty()) {
            EXPECT_EQ(std::string(rows), c.rows) << c.name;
        } else {
            EXPECT_EQ(rows[0], 'B') << c.name << ": " << rows;
            EXPECT_EQ(rows[H - 1], 'R') << c.name << ": " << rows;
        }
    }
    std::system(("rm -rf " + dir).c_str());
}
