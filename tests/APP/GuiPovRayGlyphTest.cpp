// The POV-Ray image shows what view 0 shows, judged by the installed POV-Ray on the program's own
// export (Pov-Ray menu of the real main window, example project): particle glyphs whose script
// picks mesh slots, a glyph under its Object's affine map, particles of a type drawn as Object
// without an Object filter, types drawn as Bill+Object, types drawn as Pseudo Object without an
// Object filter, and billboards coloured by their main colour curve; each on both
// drawing roads (classification on: the mixed depth-ordered drawer; off: the per-kind drawers).
#include "ChildProcess.h"
#include "PovViewSession.h"
#include "UnweldedCubeObj.h"
#include "../POVRAY/PovTestSupport.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/SnapData.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/DrawOptionGUI.h"
#include "WIDGET/MultiInput.h"
#include "APPEARANCE/GLAttribute.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSequence.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRayGUI.h"
#include "VIEW/Exposure.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/Overlay.h"
#include "PaintWait.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/image.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace {
bool Exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && st.st_size > 0;
}

// Foreground: anything brighter than the black background (by more than dark).
bool Lit(const unsigned char* p, int dark = 24) { return p[0] + p[1] + p[2] > dark; }

// The view's picture (bottom row first, as GL reads it) and POV-Ray's image of one size.
struct Pictures {
    std::vector<unsigned char> gl;
    wxImage pov;
    int w = 0, h = 0;
    const unsigned char* View(int x, int y) const { return &gl[(size_t(h - 1 - y) * w + x) * 3]; }
    const unsigned char* Render(int x, int y) const { return pov.GetData() + (size_t(y) * w + x) * 3; }
    // Intersection over union of the two foreground masks, in cells of cell x cell pixels (a cell
    // is foreground when any of its pixels is).
    double IoU(int cell, int* shownCells = nullptr, int dark = 24) const
    {
        const int cw = w / cell, ch = h / cell;
        std::vector<char> a(size_t(cw) * ch, 0), b(size_t(cw) * ch, 0);
        for (int y = 0; y < ch * cell; ++y)
            for (int x = 0; x < cw * cell; ++x) {
                const size_t k = size_t(y / cell) * cw + x / cell;
                a[k] |= Lit(View(x, y), dark);
                b[k] |= Lit(Render(x, y), dark);
            }
        int both = 0, either = 0, shown = 0;
        for (size_t k = 0; k < a.size(); ++k) {
            both += a[k] && b[k];
            either += a[k] || b[k];
            shown += a[k];
        }
        if (shownCells) *shownCells = shown;
        return either ? double(both) / either : 0.0;
    }
    int LitPixels(bool render) const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += Lit(render ? Render(x, y) : View(x, y));
        return n;
    }
};

using povview::Share;

class GuiPovRayGlyph : public povview::Session {
protected:
    // An Object filter from the Filter menu, hidden itself: only the particles show it.
    FilterObjectData_cls* AddGlyph()
    {
        mHarness.Post(6096);  // Filter > Object
        FilterCtrl_cls* objects = mMain->mpCFilterCtrl[1];
        EXPECT_EQ(objects->GetCount(), 1);
        FilterObjectData_cls* data = static_cast<FilterObject_cls*>(objects->GetPCBase(0))->GetPCData();
        data->mCFilterValid.mValue = false;
        return data;
    }

    // Paints the view, exports the frame from the Pov-Ray menu at the view's size and renders the
    // option file the program wrote with the real POV-Ray; what POV-Ray's log says is wrong
    // (exit status, parse error, warning) goes into problems.
    bool ExportAndRender(const std::string& tag, Pictures& pictures, std::string& problems)
    {
        Paint();
        if (!PaintAndRead(View0(), [this] { Pump(2); }, pictures.gl, pictures.w, pictures.h)) return false;
        mPov->mpCFormat->mCWidth.mValue = pictures.w;
        mPov->mpCFormat->mCHeight.mValue = pictures.h;
        std::filesystem::remove(mWork + "/povsnap0000.pov");
        mHarness.Post(MenuCommandId::PovExportSnapshot);
        if (!Exists(mWork + "/povsnap0000.pov") || !Exists(mWork + "/povsnap0000.ini")) return false;
        const std::string log = tag + ".log", png = tag + ".png";
        const pid_t pid = testproc::Spawn({"/usr/bin/povray", "povsnap0000.ini", "+W" + std::to_string(pictures.w),
                                           "+H" + std::to_string(pictures.h), "-D", "-P", "+WT2", "+GA" + log,
                                           "+O" + png, "+FN"},
                                          mWork);
        if (pid < 0) return false;
        testproc::ChildGuard guard(pid);
        const int status = guard.Wait(300000);
        const std::string text = TempDataDir::ReadFile(mWork + "/" + log);
        problems.clear();
        if (status != 0) problems += "exit status " + std::to_string(status) + "; ";
        problems += povtest::PovLogProblems(text);
        if (!problems.empty()) problems += "\n" + text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
        pictures.pov = wxImage(wxString::FromUTF8(mWork + "/" + png), wxBITMAP_TYPE_PNG);
        return pictures.pov.IsOk() && pictures.pov.GetWidth() == pictures.w && pictures.pov.GetHeight() == pictures.h;
    }
};
}  // namespace

// Two glyph slots of very different size (a small cube in slot 0, a large one in slot 1), the
// script putting odd particles on slot 1: the view shows the slot the script picks on both
// roads, as the render does.
TEST_F(GuiPovRayGlyph, GlyphSlotsPickedByTheScriptRenderAsTheViewShowsThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    std::filesystem::create_directory(mHarness.mDir.File("glyph"));
    {
        std::ofstream small(mHarness.mDir.File("glyph/shape0.obj"));
        small << UnweldedCubeObj(0.3);
        std::ofstream large(mHarness.mDir.File("glyph/shape1.obj"));
        large << UnweldedCubeObj(1.5);
    }
    FilterObjectData_cls* glyph = AddGlyph();
    glyph->mCObjectType.mValue = 6;
    glyph->mCImportPath.mStr = "glyph/shape%d.obj";
    glyph->mCMultipleMesh.mValue = true;
    glyph->mCMeshGrid.mValue = 0;
    glyph->mCSubIndexExpression.mStr = "return i % 2";
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = Type(t);
        a->mCDrawType.mValue = GLAttribute_cls::DRAW_OBJECT;
        a->mCObjectIndex.mValue = 0;
        a->mCRadiusType.mValue = 1;
        a->mCRadiusFactorForConst.mValue = 0.03f;
        a->GetColorCurve(GLAttribute_cls::CURVE_COL)->mCUseColorCurve.mValue = false;
    }
    for (unsigned classify : {1u, 0u}) {
        SCOPED_TRACE(classify ? "classified: mixed drawer" : "one class: object drawer");
        ASSERT_NO_FATAL_FAILURE(SetClassify(classify));
        Pictures p;
        std::string problems;
        ASSERT_TRUE(ExportAndRender("slots" + std::to_string(classify), p, problems)) << problems;
        EXPECT_EQ(problems, "");
        int shown = 0;
        EXPECT_GE(p.IoU(1, &shown), 0.9) << "view " << p.LitPixels(false) << " render " << p.LitPixels(true);
        EXPECT_GT(shown, p.w * p.h / 50) << "the view shows the glyphs";
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// A cube glyph whose Object stretches x three times ("ArrayVector0=" 3 0 0): particles show the
// slot's list under their own place and size, so the render shows the cubes the view shows.
TEST_F(GuiPovRayGlyph, GlyphOfAnObjectWithAnAffineMapRendersAsTheViewShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    FilterObjectData_cls* glyph = AddGlyph();
    glyph->mCObjectType.mValue = 0;
    glyph->mCArrayVector0.mValues[0] = 3.0f;
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = Type(t);
        a->mCDrawType.mValue = GLAttribute_cls::DRAW_OBJECT;
        a->mCObjectIndex.mValue = 0;
        a->mCRadiusType.mValue = 1;
        a->mCRadiusFactorForConst.mValue = 0.03f;
    }
    for (unsigned classify : {1u, 0u}) {
        SCOPED_TRACE(classify ? "classified: mixed drawer" : "one class: object drawer");
        ASSERT_NO_FATAL_FAILURE(SetClassify(classify));
        Pictures p;
        std::string problems;
        ASSERT_TRUE(ExportAndRender("affine" + std::to_string(classify), p, problems)) << problems;
        EXPECT_EQ(problems, "");
        int shown = 0;
        EXPECT_GE(p.IoU(1, &shown), 0.9) << "view " << p.LitPixels(false) << " render " << p.LitPixels(true);
        EXPECT_GT(shown, p.w * p.h / 50) << "the view shows the glyphs";
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Types drawn as Object with no Object filter at their "ObjectIndex=": the view draws nothing for
// them, and the scene parses without a warning and draws nothing for them either, with many, one
// and no particles shown. (The example's particles are of types 0 and 1.)
TEST_F(GuiPovRayGlyph, ObjectTypesWithoutAnObjectFilterParseAndDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    // The type of particle 0, the one a new Filtering filter shows, and the other one.
    const SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(snap->type, nullptr);
    const int first = snap->type[0], other = first == 0 ? 1 : 0;
    struct Case {
        const char* name;
        int otherType;     // draw type of the type particle 0 is not of; the others are drawn as Object
        bool onlyOne;      // a Filtering filter shows particle 0 alone
        bool viewShows;    // particles in the view
    };
    const Case cases[] = {
        {"many particles, the other type as spheres", GLAttribute_cls::DRAW_SPHERE, false, true},
        {"many particles, every type as Object", GLAttribute_cls::DRAW_OBJECT, false, false},
        {"one particle shown, as Object", GLAttribute_cls::DRAW_OBJECT, true, false},
        {"one particle shown, the other type as spheres", GLAttribute_cls::DRAW_SPHERE, true, false},
    };
    for (int t = 0; t < 4; ++t) {
        Type(t)->mCObjectIndex.mValue = 0;
        Type(t)->mCRadiusType.mValue = 1;
        Type(t)->mCRadiusFactorForConst.mValue = 0.03f;
    }
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int t = 0; t < 4; ++t) Type(t)->mCDrawType.mValue = t == other ? c.otherType : GLAttribute_cls::DRAW_OBJECT;
        FilterCtrl_cls* filtering = mMain->mpCFilterCtrl[0];
        if (c.onlyOne && filtering->GetCount() == 0) {
            mHarness.Post(6100);  // Filter > Filtering: a new one shows particle 0 alone
            ASSERT_EQ(filtering->GetCount(), 1);
        }
        Pictures p;
        std::string problems;
        ASSERT_TRUE(ExportAndRender("noglyph" + std::to_string(n++), p, problems)) << problems;
        EXPECT_EQ(problems, "");
        const int view = p.LitPixels(false), render = p.LitPixels(true);
        if (c.viewShows) {
            EXPECT_GT(view, p.w * p.h / 400);
            EXPECT_GE(p.IoU(1), 0.9) << "view " << view << " render " << render;
        } else {
            // Nothing but the Filtering filter's small axis mark in the view.
            EXPECT_LT(view, p.w * p.h / 200);
            EXPECT_EQ(render, 0);
        }
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Types drawn as Bill+Object with a cube Object filter: the view draws each particle's cube and
// its billboard. The render shows the cubes (the billboard half has no counterpart in the scene):
// the cubes the view draws for the same types drawn as Object, inside the view's own picture; its
// particle macros are the cube, not spheres. On both roads.
TEST_F(GuiPovRayGlyph, BillObjectTypesRenderTheirGlyph)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    FilterObjectData_cls* glyph = AddGlyph();
    ASSERT_EQ(glyph->mCObjectType.mValue, 0u);  // a cube
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = Type(t);
        a->mCObjectIndex.mValue = 0;
        a->mCRadiusType.mValue = 1;
        a->mCRadiusFactorForConst.mValue = 0.03f;
    }
    for (unsigned classify : {1u, 0u}) {
        SCOPED_TRACE(classify ? "classified" : "one class");
        ASSERT_NO_FATAL_FAILURE(SetClassify(classify));
        Pictures cubes, both;
        std::string problems;
        for (int t = 0; t < 4; ++t) Type(t)->mCDrawType.mValue = GLAttribute_cls::DRAW_OBJECT;
        ASSERT_TRUE(ExportAndRender("object" + std::to_string(classify), cubes, problems)) << problems;
        for (int t = 0; t < 4; ++t) Type(t)->mCDrawType.mValue = GLAttribute_cls::DRAW_BILL_OBJECT;
        ASSERT_TRUE(ExportAndRender("billobject" + std::to_string(classify), both, problems)) << problems;
        EXPECT_EQ(problems, "");
        ASSERT_EQ(cubes.w, both.w);
        ASSERT_EQ(cubes.h, both.h);
        int common = 0, either = 0, rendered = 0, inView = 0, cubePixels = 0;
        for (int y = 0; y < both.h; ++y)
            for (int x = 0; x < both.w; ++x) {
                const bool cube = Lit(cubes.View(x, y)), render = Lit(both.Render(x, y));
                common += cube && render;
                either += cube || render;
                cubePixels += cube;
                rendered += render;
                inView += render && Lit(both.View(x, y));
            }
        EXPECT_GT(cubePixels, both.w * both.h / 50) << "the view shows the cubes";
        EXPECT_GE(double(common) / std::max(either, 1), 0.9) << "cubes " << cubePixels << ", render " << rendered;
        EXPECT_GE(double(inView) / std::max(rendered, 1), 0.95) << "the render lies inside the view's picture";
        const std::string scene = TempDataDir::ReadFile(mWork + "/povsnap0000.pov");
        const size_t macro = scene.find("#macro SP0");
        ASSERT_NE(macro, std::string::npos);
        const std::string body = scene.substr(macro, scene.find("#end", macro) - macro);
        EXPECT_EQ(body.find("sphere{"), std::string::npos) << body;
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Types drawn as Pseudo Object with no Object filter at their "ObjectIndex=": the view draws
// nothing for them on every road (one class or classified; drawn straight or off screen), and
// the render shows nothing either.
TEST_F(GuiPovRayGlyph, PseudoObjectTypesWithoutAnObjectFilterShowNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    for (int t = 0; t < 4; ++t) {
        Type(t)->mCDrawType.mValue = GLAttribute_cls::DRAW_PSEUDO_OBJECT;
        Type(t)->mCObjectIndex.mValue = 0;
    }
    int n = 0;
    for (unsigned classify : {0u, 1u})
        for (float gamma : {1.0f, 1.01f}) {
            SCOPED_TRACE((classify ? std::string("classified, ") : std::string("one class, ")) +
                         (gamma == 1.0f ? "direct" : "off screen"));
            ASSERT_NO_FATAL_FAILURE(SetClassify(classify));
            mMain->mpCExposure->mCGamma.mValue = gamma;
            View0()->mCDrawInfo.ForceNewDraw();
            Pictures p;
            std::string problems;
            ASSERT_TRUE(ExportAndRender("pseudo" + std::to_string(n++), p, problems)) << problems;
            ASSERT_EQ(View0()->IsDrawingOffscreen(), gamma != 1.0f);
            EXPECT_EQ(problems, "");
            EXPECT_LT(p.LitPixels(false), p.w * p.h / 2000) << "the view shows no particle";
            EXPECT_EQ(p.LitPixels(true), 0) << "nor does the render";
        }
    mMain->mpCExposure->mCGamma.mValue = 1.0f;
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Billboards coloured by their main colour curve (red at one end, blue at the other): the render
// carries each particle's colour, with "Fast Coloring" on and off, on both roads. Compared at the
// pixels both pictures cover: the hue (channel shares) within a tolerance, and the silhouettes.
TEST_F(GuiPovRayGlyph, BillboardsColouredByTheirCurveRenderInTheViewsColours)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    const ColorCurveKeyRow rows[2] = {{0.0, 1, 0, 0, 1}, {1.0, 0, 0, 1, 1}};
    for (int t = 0; t < 4; ++t) {
        GLAttribute_cls* a = Type(t);
        a->mCDrawType.mValue = GLAttribute_cls::DRAW_BILLBOARD;
        a->mCRadiusType.mValue = 1;
        a->mCRadiusFactorForConst.mValue = 0.06f;
        ColorCurve_cls* curve = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        curve->SetKeysDirect(2, rows);
        curve->mCUseColorCurve.mValue = true;
    }
    int n = 0;
    for (bool fast : {false, true})
        for (unsigned classify : {1u, 0u}) {
            SCOPED_TRACE(std::string(fast ? "fast colouring, " : "GL colouring, ") +
                         (classify ? "classified" : "one class"));
            mPov->mpCFormat->mCFastColoring.mValue = fast;
            ASSERT_NO_FATAL_FAILURE(SetClassify(classify));
            Pictures p;
            std::string problems;
            ASSERT_TRUE(ExportAndRender("colour" + std::to_string(n++), p, problems)) << problems;
            EXPECT_EQ(problems, "");
            // Billboards are soft discs (a Gaussian texture, faint far out) where POV-Ray draws
            // spheres of their size: silhouettes of every pixel that is not black, compared in
            // cells of 16 x 16 pixels.
            int shown = 0;
            EXPECT_GE(p.IoU(16, &shown, 3), 0.9);
            EXPECT_GT(shown, 100);
            // Each pixel lit in both pictures (and not washed out to white in the view): its
            // channel shares agree.
            int compared = 0, agree = 0, reddish = 0, bluish = 0;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x) {
                    const unsigned char *a = p.View(x, y), *b = p.Render(x, y);
                    if (a[0] + a[1] + a[2] < 60 || b[0] + b[1] + b[2] < 60) continue;
                    if (a[1] > 200) continue;  // blended over others to white
                    double sa[3], sb[3];
                    Share(a, sa);
                    Share(b, sb);
                    ++compared;
                    reddish += sa[0] > sa[2] + 0.2;
                    bluish += sa[2] > sa[0] + 0.2;
                    agree += std::fabs(sa[0] - sb[0]) < 0.15 && std::fabs(sa[1] - sb[1]) < 0.15 &&
                             std::fabs(sa[2] - sb[2]) < 0.15;
                }
            EXPECT_GT(compared, 300);
            EXPECT_GT(reddish + bluish, compared / 2) << "the view is coloured by the curve";
            EXPECT_GE(agree, compared * 9 / 10) << agree << " of " << compared;
        }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}
