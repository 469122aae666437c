// The Fog filter without a display: its data (the FogColor curve, the density and alpha group
// under the root group) and the POV-Ray background and fog text for the fog types.
#include "APPEARANCE/ColorCurve.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include <gtest/gtest.h>

TEST(FogFilter, NewFogHasItsColourCurveAndOneParameterGroup)
{
    // The undo list is shared by all tests, so it is emptied first; the zero count below then
    // speaks only for building this filter and fetching its data.
    GCUndoList.Clear();
    FilterFog_cls fog(nullptr, nullptr);
    FilterFogData_cls* d = fog.GetPCData();
    EXPECT_EQ(GCUndoList.GetCount(), 0u) << "making the data is no edit";
    // ASSERT rather than EXPECT, since the next line indexes element 0 and would read past an
    // empty vector.
    ASSERT_EQ(d->mvpCColorCurve.size(), 1u);
    EXPECT_EQ(d->mvpCColorCurve[0]->mStrName, "FogColor");
    ASSERT_EQ(d->rootGroup->mvpCChild.size(), 1u);
    EXPECT_EQ(d->rootGroup->mvpCChild[0], d->mpCParameter);
    ASSERT_EQ(d->mpCParameter->GetDimension(), 2);
    // Density and alpha start at -1, a value neither check accepts, so they pass only if
    // EvaluateFog writes both.
    float colour[4], density = -1, alpha = -1;
    fog.EvaluateFog(0.5, colour, density, alpha);
    EXPECT_FLOAT_EQ(density, 0.0f);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    EXPECT_FLOAT_EQ(colour[0], 0.5f);
    // Density 0: no POV-Ray text at all.
    EXPECT_EQ(fog.GetStrPovFog(0), "");
}

TEST(FogFilter, PovRayTextByType)
{
    struct Case {
        unsigned type;
        double density, alpha;
        bool valid;
        const char* text;
    };
    // Types 0 and 1 expect distance 1 / density (0.5 gives 2, 0.25 gives 4); type 2 expects half
    // of mCFogEnd (10 gives 5) even at density 0. The fog colour's last number is 1 - alpha: 0.25
    // gives 0.75. The last case repeats the first with only the valid flag cleared, so that flag
    // alone empties the text.
    const Case cases[] = {
        {2, 0, 1, true,
         "background {rgbt <0.5000,0.5000,0.5000,0.0000>}\nfog { \n\tdistance 5.000000\n"
         "\tcolor rgbt <0.5000,0.5000,0.5000,0.0000>\n}\n"},
        {0, 0.5, 0.5, true,
         "background {rgbt <0.5000,0.5000,0.5000,1.0000>}\nfog { \n\tdistance 2.000000\n"
         "\tcolor rgbt <0.5000,0.5000,0.5000,0.5000>\n}\n"},
        {1, 0.25, 0.25, true,
         "background {rgbt <0.5000,0.5000,0.5000,1.0000>}\nfog { \n\tdistance 4.000000\n"
         "\tcolor rgbt <0.5000,0.5000,0.5000,0.7500>\n}\n"},
        {2, 0, 1, false, ""},
    };
    for (const Case& c : cases) {
        FilterFog_cls fog(nullptr, nullptr);
        FilterFogData_cls* d = fog.GetPCData();
        d->mCFogType.mValue = c.type;
        d->mCFogEnd.mValue = 10;
        d->mCFilterValid.mValue = c.valid;
        // Density first, then alpha: one value for each of the parameter's two dimensions.
        const double values[2] = {c.density, c.alpha};
        d->mpCParameter->SetKeyFrame(values, true, -1, -1);
        EXPECT_EQ(fog.GetStrPovFog(0.3), c.text) << "type " << c.type;
    }
}
