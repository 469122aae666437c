// The BG filter without a display: the random sky's private sequence and star appearance, star
// list parsing, the POV-Ray include files (names kept inside the working directory, one per
// constant background, write failures reported, switched-off filters left out), and every
// background form and the fog rendered by the real POV-Ray 3.7.
#include "../POVRAY/PovTestSupport.h"
#include "APPEARANCE/ColorCurve.h"
#include "BASE/UndoManager.h"
#include "ChildProcess.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "POVRAY/PovRayCtrl.h"
#include "RecordingMsgBox.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <wx/image.h>

namespace {
std::string MakeDir()
{
    char tmpl[] = "/tmp/p3bgXXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Std(const wxString& s) { return std::string(s.utf8_str()); }

struct TempDir {
    std::string path = MakeDir();
    ~TempDir() { std::filesystem::remove_all(path); }
};
}  // namespace

// The private sequence is the C library's rand() for seed 1, and using it leaves rand() alone.
TEST(BGFilter, StarRandomIsTheSeedOneSequenceAndPrivate)
{
    std::srand(1);
    std::vector<int> expected(2000);
    for (int& v : expected)
        v = std::rand();
    std::srand(77);
    const int next77 = std::rand();
    std::srand(77);
    FilterBG_cls::StarRandom random;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(random.Next(), expected[i]) << "value " << i;
    EXPECT_EQ(std::rand(), next77) << "the sky does not touch the C library's generator";
}

// 4000 random stars with StarScale 3: star 0 faint and small, the last bright; the same sky twice.
TEST(BGFilter, RandomStarsAppearanceAndRepeatability)
{
    std::vector<FilterBG_cls::Star> a, b;
    FilterBG_cls::MakeRandomStars(4000, 1000, 3, a);
    FilterBG_cls::MakeRandomStars(4000, 1000, 3, b);
    ASSERT_EQ(a.size(), 4000u);
    EXPECT_NEAR(a[0].rgba[3], 1 / 3.5, 1e-5);
    EXPECT_NEAR(a[0].size, 5.6125, 1e-3);
    EXPECT_NEAR(a[3999].rgba[3], 1.0, 1e-6);
    EXPECT_NEAR(a[3999].size, 9.4819, 2e-3);
    // Colour cycle of six: 3 is warm, 4 cool.
    EXPECT_FLOAT_EQ(a[3].rgba[2], 0.8f);
    EXPECT_FLOAT_EQ(a[4].rgba[0], 0.8f);
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(std::memcmp(a[i].pos, b[i].pos, sizeof a[i].pos), 0) << i;
        const float r = std::sqrt(a[i].pos[0] * a[i].pos[0] + a[i].pos[1] * a[i].pos[1] + a[i].pos[2] * a[i].pos[2]);
        ASSERT_NEAR(r, 1000.0f, 0.5f) << i;
    }
    FilterBG_cls::MakeRandomStars(0, 1000, 3, a);
    EXPECT_TRUE(a.empty());
}

// A star list: comments, blank and short lines give no star (the short ones are counted), the
// other lines one star each with the magnitude's size and the colour shifts.
TEST(BGFilter, StarListLines)
{
    const std::vector<wxString> lines = {
        "# longitude latitude magnitude blue red",
        "0 0 0 0 0",
        "",
        "   ",
        "90 0 5 1 2 trailing words",
        "10 20 30",
        "0 90 10 0 0",
        "nonsense",
        "0 0 -2000 0 0",
    };
    std::vector<FilterBG_cls::Star> stars;
    int bad = -1, firstBad = -1;
    FilterBG_cls::ParseStarList(lines, 1000, 3, stars, bad, firstBad);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_EQ(bad, 3);
    EXPECT_EQ(firstBad, 6);
    // Magnitude 0 on +x, 5 on +y, 10 near +z.
    EXPECT_NEAR(stars[0].size, 37.858, 2e-3);
    EXPECT_NEAR(stars[0].pos[0], 1000 / (1 + 1e-5), 1e-2);
    EXPECT_NEAR(stars[0].rgba[3], 1.0, 1e-6);
    EXPECT_NEAR(stars[1].size, 12.154, 2e-3);
    EXPECT_NEAR(stars[1].pos[1], 1000, 0.02);
    EXPECT_NEAR(stars[1].rgba[0], 0.9, 1e-6);
    EXPECT_NEAR(stars[1].rgba[2], 0.6, 1e-6);
    EXPECT_NEAR(stars[2].size, 10.960, 3e-3);
    EXPECT_NEAR(stars[2].rgba[3], 0.3226, 1e-4);
    EXPECT_NEAR(stars[2].pos[2], 1000, 0.02);
}

TEST(BGFilter, IncludeNamesStayInTheWorkingDirectory)
{
    EXPECT_EQ(FilterBG_cls::GetPovIncludeName("BG01"), "CommonBG01.pov");
    EXPECT_EQ(FilterBG_cls::GetPovIncludeName("../x"), "Common___x.pov");
    EXPECT_EQ(FilterBG_cls::GetPovIncludeName("a/b\"c d"), "Commona_b_c_d.pov");
}

namespace {
struct PovFixture {
    TempDir dir;
    PovRayCtrl_cls pov;
    RecordingMsgBox boxes;
    PovFixture() { pov.mCPathPovWork.mStr = dir.path; }
};

// A background whose placement is not time dependent (the time line's switch off for all nine).
std::unique_ptr<FilterBG_cls> MakeBG(const wxString& name, unsigned type)
{
    auto bg = std::make_unique<FilterBG_cls>(nullptr, nullptr);
    for (ParamGroup_cls* g : {bg->GetPCData()->translateGroup, bg->GetPCData()->rotationGroup, bg->GetPCData()->scaleGroup})
        for (auto& p : g->mvCParam)
            p.mCTimeDepend.mValue = false;
    bg->GetPCData()->mCFilterName.mStr = name;
    bg->GetPCData()->mCBGType.mValue = type;
    bg->GetPCData()->mCBGStarNumber.mValue = 40;
    return bg;
}
}  // namespace

// Two constant backgrounds write two include files once per export; a switched-off one and a
// colour-curve one write none; a later frame only includes.
TEST(BGFilter, ConstantBackgroundsWriteOneIncludeEach)
{
    GCUndoList.Clear();
    PovFixture f;
    auto a = MakeBG("BG01", 0), b = MakeBG("../BG02", 0), off = MakeBG("BG03", 0), sky = MakeBG("BG04", 2);
    off->GetPCData()->mCFilterValid.mValue = false;
    f.pov.mbCommonBGWritten = 0;
    wxString frame1;
    for (FilterBG_cls* bg : {a.get(), b.get(), off.get(), sky.get()})
        bg->GetStrPovBG(frame1, 0, &f.pov);
    const std::string s1 = Std(frame1);
    EXPECT_NE(s1.find("#include \"CommonBG01.pov\"\n"), std::string::npos) << s1;
    EXPECT_NE(s1.find("#include \"Common___BG02.pov\"\n"), std::string::npos);
    EXPECT_EQ(s1.find("CommonBG03"), std::string::npos) << "a switched-off background is not exported";
    EXPECT_NE(s1.find("sky_sphere{"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(f.dir.path))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"CommonBG01.pov", "Common___BG02.pov"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(f.dir.path).parent_path() / "CommonBG02.pov"));
    const std::string included = ReadFile(f.dir.path + "/CommonBG01.pov");
    EXPECT_EQ(included.rfind("union{\nSP(<", 0), 0u) << included.substr(0, 60);
    EXPECT_NE(included.find("\tno_shadow\n}\n"), std::string::npos);
    // Second frame of the same export: the files stay as they are, the includes come again.
    std::filesystem::remove(f.dir.path + "/CommonBG01.pov");
    wxString frame2;
    a->GetStrPovBG(frame2, 0.5, &f.pov);
    EXPECT_NE(Std(frame2).find("#include \"CommonBG01.pov\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(f.dir.path + "/CommonBG01.pov"));
    // Every star colour has four numbers.
    size_t at = 0;
    int stars = 0;
    while ((at = included.find("SP(<", at)) != std::string::npos) {
        const size_t colour = included.rfind(",<", included.find('\n', at));
        const std::string tail = included.substr(colour, included.find('\n', at) - colour);
        EXPECT_EQ(std::count(tail.begin(), tail.end(), ','), 4) << tail;
        ++stars;
        ++at;
    }
    EXPECT_EQ(stars, 40);
    EXPECT_TRUE(f.boxes.Boxes().empty());
}

TEST(BGFilter, IncludeWriteFailureIsReported)
{
    GCUndoList.Clear();
    PovFixture f;
    f.pov.mCPathPovWork.mStr = f.dir.path + "/missing/folder";
    auto a = MakeBG("BG01", 0);
    wxString out;
    a->GetStrPovBG(out, 0, &f.pov);
    // Collected for the export's one box, shown when the export ends.
    EXPECT_TRUE(f.boxes.Boxes().empty());
    EXPECT_TRUE(f.pov.ReportExportFailures());
    const auto boxes = f.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.Contains("CommonBG01.pov")) << boxes[0].message;
}

namespace {
// Runs POV-Ray on a scene in dir; empty on success, else what went wrong with the log's tail.
std::string Render(const std::string& dir, const std::string& scene)
{
    std::ofstream(dir + "/scene.pov") << scene;
    const std::vector<std::string> argv = {"/usr/bin/povray", "scene.pov", "+W48", "+H36", "-D", "-P", "+WT1",
                                           "+GAscene.log", "+Oscene.png", "+FN"};
    const pid_t pid = testproc::Spawn(argv, dir);
    if (pid < 0)
        return "cannot start povray";
    testproc::ChildGuard guard(pid);
    const int status = guard.Wait(120000);
    const std::string log = ReadFile(dir + "/scene.log");
    std::string why;
    if (status != 0)
        why += "exit status " + std::to_string(status) + "; ";
    why += povtest::PovLogProblems(log);
    struct stat st;
    if (stat((dir + "/scene.png").c_str(), &st) != 0 || st.st_size == 0)
        why += "no image; ";
    if (!why.empty())
        why += "\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    return why;
}

void WriteQuadrantImage(const std::string& path, int w, int h, bool alpha)
{
    wxImage image(w, h);
    if (alpha)
        image.InitAlpha();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            image.SetRGB(x, y, right ? 255 : 0, bottom ? 0 : 255, bottom && !right ? 255 : 0);
            if (alpha)
                image.SetAlpha(x, y, 255);
        }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_PNG));
}

// The pixel of the rendered picture at (x, y) as RGB.
std::array<int, 3> Pixel(const std::string& png, int x, int y)
{
    wxImage image;
    if (!image.LoadFile(png, wxBITMAP_TYPE_PNG))
        return {-1, -1, -1};
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}
}  // namespace

// Every background form and the fog, as the scene writer puts them after the lights: POV-Ray
// parses and renders them. The sky sphere's gradient runs from the curve's value 0 below to 1
// above, and a fogged scene shows the fog colour.
TEST(ToolBGPovRay, EveryBackgroundFormRenders)
{
    GCUndoList.Clear();
    PovFixture f;
    WriteQuadrantImage(f.dir.path + "/a.png", 32, 32, true);
    WriteQuadrantImage(f.dir.path + "/b.png", 32, 32, false);
    WriteQuadrantImage(f.dir.path + "/pano.png", 64, 32, false);
    const std::string head = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\ncamera {\n\tlocation <0,0,0>\n\tsky <0,0,1>\n\tup <0,0,1>\n\tright <-1.33,0,0>\n"
                             "\tlook_at <0,1,0>\n\tangle 120\n}\nlight_source { <10,-10,10> color rgb 1 }\n";
    struct Case {
        const char* name;
        unsigned type, mapping;
        const char* a;
        const char* b;
        bool moving;
    };
    const Case cases[] = {
        {"stars", 0, 0, "NONE", "NONE", false},
        {"stars moving", 0, 0, "NONE", "NONE", true},
        {"fish-eye both", 1, 0, "a.png", "b.png", false},
        {"fish-eye lower only", 1, 0, "NONE", "b.png", false},
        {"spherical", 1, 1, "pano.png", "NONE", false},
        {"spherical without image", 1, 1, "NONE", "NONE", false},
        {"colour curve", 2, 0, "NONE", "NONE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bg = MakeBG("BG01", c.type);
        FilterBGData_cls* d = bg->GetPCData();
        d->mCBGMappingType.mValue = c.mapping;
        // Images named as the views read them (here by their full names).
        const auto image = [&](const char* n) { return std::string(n) == "NONE" ? std::string(n) : f.dir.path + "/" + n; };
        d->mCBGTectureA.mStr = wxString::FromUTF8(image(c.a));
        d->mCBGTectureB.mStr = wxString::FromUTF8(image(c.b));
        d->mCBGScale.mValue = 100;
        if (c.moving) {
            for (auto& p : d->rotationGroup->mvCParam)
                p.mCTimeDepend.mValue = true;
            const double at0[3] = {0, 0, 0}, at1[3] = {0, 0, 45};
            d->rotationGroup->SetKeyFrame(at0, true, 0, -1);
            d->rotationGroup->SetKeyFrame(at1, true, 1, -1);
        }
        f.pov.mbCommonBGWritten = 0;
        wxString text;
        bg->GetStrPovBG(text, 0.5, &f.pov);
        EXPECT_EQ(Std(text).find("#include") == std::string::npos, c.moving || c.type == 2);
        EXPECT_EQ(Render(f.dir.path, head + Std(text)), "") << Std(text).substr(0, 2000);
        std::filesystem::remove(f.dir.path + "/CommonBG01.pov");
    }
    // The "Odd" gradient of a red-to-blue curve: blue overhead, red underfoot.
    {
        auto bg = MakeBG("BG05", 2);
        FilterBGData_cls* d = bg->GetPCData();
        d->mCBGColorMap.mValue = 0;
        ColorCurve_cls* curve = d->GetBGColorCurve();
        const ColorCurveKeyRow rows[2] = {{0.0, 1, 0, 0, 1}, {1.0, 0, 0, 1, 1}};
        curve->SetKeysDirect(2, rows);
        curve->mCUseColorCurve.mValue = true;
        wxString text;
        bg->GetStrPovBG(text, 0, &f.pov);
        // One object out of view, so that POV-Ray has a scene to render without a warning.
        const std::string aside = "sphere { <100,0,0>, 0.01 pigment { rgb 0 } }\n";
        const std::string up = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\ncamera {\n\tlocation <0,0,0>\n\tsky <0,1,0>\n\tlook_at <0,0,1>\n\tangle 60\n}\n" + aside;
        ASSERT_EQ(Render(f.dir.path, up + Std(text)), "") << Std(text);
        const auto top = Pixel(f.dir.path + "/scene.png", 24, 18);
        EXPECT_GT(top[2], 200);
        EXPECT_LT(top[0], 60);
        const std::string down = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\ncamera {\n\tlocation <0,0,0>\n\tsky <0,1,0>\n\tlook_at <0,0,-1>\n\tangle 60\n}\n" + aside;
        ASSERT_EQ(Render(f.dir.path, down + Std(text)), "");
        const auto bottom = Pixel(f.dir.path + "/scene.png", 24, 18);
        EXPECT_GT(bottom[0], 200);
        EXPECT_LT(bottom[2], 60);
    }
    // The fog's blocks: a white fog of alpha 1 over a black sphere far away turns it white.
    {
        FilterFog_cls fog(nullptr, nullptr);
        FilterFogData_cls* d = fog.GetPCData();
        d->mvpCColorCurve[0]->mCConstantColor.mValues[0] = 1;
        d->mvpCColorCurve[0]->mCConstantColor.mValues[1] = 1;
        d->mvpCColorCurve[0]->mCConstantColor.mValues[2] = 1;
        for (unsigned type : {0u, 1u, 2u}) {
            d->mCFogType.mValue = type;
            d->mCFogEnd.mValue = 2;
            const double values[2] = {1.0, 1.0};
            d->mpCParameter->SetKeyFrame(values, true, -1, -1);
            const std::string scene = head + Std(fog.GetStrPovFog(0)) +
                                      "sphere { <0,200,0>, 100 pigment { rgb 0 } finish { ambient 0 diffuse 0 } }\n";
            ASSERT_EQ(Render(f.dir.path, scene), "") << scene;
            const auto centre = Pixel(f.dir.path + "/scene.png", 24, 18);
            EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 240) << "fog type " << type;
        }
    }
    EXPECT_TRUE(f.boxes.Boxes().empty());
}
