// Particle colours in the POV-Ray render against view 0's picture (example project, Pov-Ray menu
// of the real main window, the installed POV-Ray): spheres whose material takes the particle
// colour, a constant main colour, the sphere of a billboard with a sphere, and an export without
// classification while the snapshot still holds the types of an earlier one. Each on both drawing
// roads: classification on (the mixed depth-ordered drawer) and off (the per-kind drawers).
#include "PovViewSession.h"
#include "APPEARANCE/ColorCurve.h"
#include <cmath>

namespace {
using povview::Picture;

// How the pixels lit in both pictures (and not washed out to white in the view) compare in hue.
struct HueMatch {
    int compared = 0, agree = 0, coloured = 0;
};

HueMatch CompareHues(const Picture& view, const Picture& pov)
{
    HueMatch m;
    for (int y = 0; y < view.h; ++y)
        for (int x = 0; x < view.w; ++x) {
            if (!view.Lit(x, y) || !pov.Lit(x, y)) continue;
            const unsigned char *a = view.At(x, y), *b = pov.At(x, y);
            if (a[0] > 240 && a[1] > 240 && a[2] > 240) continue;
            double sa[3], sb[3];
            povview::Share(a, sa);
            povview::Share(b, sb);
            ++m.compared;
            m.coloured += std::fabs(sa[0] - sa[2]) > 0.1;
            m.agree += std::fabs(sa[0] - sb[0]) < 0.1 && std::fabs(sa[1] - sb[1]) < 0.1 && std::fabs(sa[2] - sb[2]) < 0.1;
        }
    return m;
}

class GuiPovColour : public povview::Session {
protected:
    // Every type drawn alike: kind, constant radius, the main curve red at 0 and blue at 1 (on or
    // off, its constant colour a red), the diffuse curve on or off with the dependence given.
    void SetTypes(int drawType, bool mainCurve, bool diffuseCurve, unsigned diffuseDepend, float radius = 0.04f)
    {
        const ColorCurveKeyRow rows[2] = {{0.0, 1, 0, 0, 1}, {1.0, 0, 0, 1, 1}};
        const float red[4] = {0.9f, 0.15f, 0.1f, 1.f};
        for (int t = 0; t < 4; ++t) {
            GLAttribute_cls* a = Type(t);
            a->mCDrawType.mValue = drawType;
            a->mCRadiusType.mValue = 1;
            a->mCRadiusFactorForConst.mValue = radius;
            ColorCurve_cls* main = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
            main->SetKeysDirect(2, rows);
            std::copy(red, red + 4, main->mCConstantColor.mValues);
            main->mCUseColorCurve.mValue = mainCurve;
            ColorCurve_cls* diffuse = a->GetColorCurve(GLAttribute_cls::CURVE_DIFFUSE);
            diffuse->SetKeysDirect(2, rows);
            diffuse->mCDependType.mValue = diffuseDepend;
            diffuse->mCUseColorCurve.mValue = diffuseCurve;
        }
    }
    // The view and the render on both roads: the overlap of the foregrounds (in cells when cell
    // is above 1) and the hues where both are lit; coloured: the view shows the particles in
    // colour (else grey).
    void CompareOnBothRoads(const std::string& tag, int threshold, bool coloured, int cell = 1)
    {
        for (unsigned classify : {1u, 0u}) {
            SCOPED_TRACE(classify ? "classified: mixed drawer" : "one class: per-kind drawers");
            ASSERT_NO_FATAL_FAILURE(SetClassify(classify));
            Picture view = ViewPicture();
            view.threshold = threshold;
            ASSERT_GT(view.Shown(), view.w * view.h / 100) << "the view shows the particles";
            std::string why;
            Picture pov = Render(view, tag + std::to_string(classify), why);
            ASSERT_EQ(why, "");
            pov.threshold = threshold;
            const double overlap = cell > 1 ? povview::CellIoU(view, pov, cell) : povview::IoU(view, pov);
            EXPECT_GE(overlap, 0.9) << "view " << view.Shown() << " pixels, render " << pov.Shown();
            const HueMatch m = CompareHues(view, pov);
            EXPECT_GT(m.compared, 1000);
            if (coloured)
                EXPECT_GT(m.coloured, m.compared / 4) << "the view shows the particles in colour";
            else
                EXPECT_LT(m.coloured, m.compared / 20) << "the view shows the particles grey";
            EXPECT_GE(m.agree, m.compared * 9 / 10) << m.agree << " of " << m.compared << " pixels of the same hue";
        }
    }
};
}  // namespace

// A sphere takes its material curves; the main colour curve reaches it through a material curve
// that is on with the dependence RGBA (the particle's colour). With the diffuse curve on RGBA the
// view shows the main curve's red-to-blue colours and so does the render, in the fast and the GL
// colouring; with that curve off both show the material's grey, on both roads.
TEST_F(GuiPovColour, SpheresTakeTheParticleColourWhereTheirMaterialDoes)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    struct Case {
        const char* name;
        bool diffuseOn, fast;
    };
    const Case cases[] = {
        {"diffuse on RGBA, fast colouring", true, true},
        {"diffuse on RGBA, GL colouring", true, false},
        {"diffuse on RGBA but off", false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTypes(GLAttribute_cls::DRAW_SPHERE, true, c.diffuseOn, ColorCurve_cls::DEPEND_RGBA);
        mPov->mpCFormat->mCFastColoring.mValue = c.fast;
        CompareOnBothRoads("sphere" + std::to_string(n++), 24, c.diffuseOn);
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// The main colour curve switched off: its constant red is every particle's colour, which points'
// and billboards' own kinds show (billboards as soft discs, compared in cells of 16 x 16 pixels
// down to their faint rims), and so does the render.
TEST_F(GuiPovColour, ConstantMainColourRendersWhereTheViewShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    struct Case {
        const char* name;
        int drawType, threshold, cell;
        float radius;
    };
    const Case cases[] = {
        {"pseudo spheres", GLAttribute_cls::DRAW_PSEUDO_SPHERE, 24, 1, 0.04f},
        {"billboards", GLAttribute_cls::DRAW_BILLBOARD, 3, 16, 0.06f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTypes(c.drawType, false, false, 0, c.radius);
        CompareOnBothRoads("constant" + std::to_string(n++), c.threshold, true, c.cell);
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// A billboard with a sphere: the billboard glows in the main curve's colours around a sphere of
// the material's grey. The render's spheres lie where the view's do (the faint glow below the
// threshold) and are as grey, not tinted by the particle colour.
TEST_F(GuiPovColour, SphereOfABillboardWithASphereKeepsItsMaterial)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    SetTypes(GLAttribute_cls::DRAW_BILL_SPHERE, true, false, 0);
    CompareOnBothRoads("billsphere", 120, false);
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}

// Classification chosen on (types from the data: the example's particles are of types 0 and 1),
// then switched off as a project's "Classify=0" line does, without the panel: the snapshot keeps
// its types until it is classified again, while the views draw every particle as type 0. The
// scene written then calls only the macro it has (no line of type 1, drawn or hidden), parses
// without a warning and shows what the view shows, for a kind drawn by the per-kind drawer
// (spheres) and one drawn by the mixed drawer (billboards with spheres, compared above their glow).
TEST_F(GuiPovColour, ExportWithoutClassificationBeforeTheSnapshotIsClassifiedAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample());
    struct Case {
        const char* name;
        int drawType, threshold, others;  // others: the draw type of types 1 to 3
    };
    const Case cases[] = {
        {"spheres, the other types points", GLAttribute_cls::DRAW_SPHERE, 24, GLAttribute_cls::DRAW_POINT},
        {"spheres, the other types hidden", GLAttribute_cls::DRAW_SPHERE, 24, GLAttribute_cls::DRAW_HIDE},
        {"billboards with spheres, the other types points", GLAttribute_cls::DRAW_BILL_SPHERE, 120,
         GLAttribute_cls::DRAW_POINT},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetClassify(1));
        SetTypes(c.drawType, true, false, 0);
        for (int t = 1; t < 4; ++t) Type(t)->mCDrawType.mValue = c.others;
        Paint();
        mMain->mpCDrawOption->ReadStrLine("Classify=0");
        ASSERT_EQ(mMain->mpCDrawOption->GetClassify(), 0);
        Picture view = ViewPicture();
        view.threshold = c.threshold;
        ASSERT_GT(view.Shown(), view.w * view.h / 100) << "the view shows the particles of both data types";
        std::string why;
        Picture pov = Render(view, "stale" + std::to_string(n++), why);
        EXPECT_EQ(why, "");
        EXPECT_EQ(Scene().find("SP1("), std::string::npos);
        pov.threshold = c.threshold;
        EXPECT_GE(povview::IoU(view, pov), 0.9) << "view " << view.Shown() << " pixels, render " << pov.Shown();
    }
    for (const RecordedBox& b : mBoxes.Boxes()) ADD_FAILURE() << b.message;
}
