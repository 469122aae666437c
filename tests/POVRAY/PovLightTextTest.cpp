// light_source text: point, parallel, spot, fade, visible object, shadowless, area lights; exact
// texts, the same bytes under a German locale.
#include "POVRAY/PovLightText.h"
#include "PovTestSupport.h"
#include <gtest/gtest.h>

namespace {
using L = PovLightText_cls;

// The edit starts from default-built settings, so a case names just the fields it changes and the
// rest of its text pins the defaults. The plain function pointer takes only lambdas without
// captures.
PovLightSettings Light(void (*edit)(PovLightSettings&))
{
    PovLightSettings l;
    edit(l);
    return l;
}

const std::vector<povtest::TextCase>& Cases()
{
    // Each case holds a function, not a finished text, so the one static table can be run again
    // after the locale has changed.
    static const std::vector<povtest::TextCase> cases = {
        {"point", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) {
             l.type = 0; l.position[0] = 1; l.position[1] = 2; l.position[2] = 3; l.strength = 0.5; })); },
         "light_source {\n\t<1.00000000,2.00000000,3.00000000>\n\tcolor<0.50000000,0.50000000,0.50000000>\n}\n"},
        {"parallel, fade ignored", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) {
             // The type stays at its default, which gives the parallel form: the direction is
             // pushed out by 1000, so 0.7071 becomes 707.1, and the fade of 2 leaves no fade
             // lines.
             l.position[0] = 0.5; l.position[1] = 0.5; l.position[2] = 0.7071; l.fade = 2; })); },
         "light_source {\n\t<500.00000000,500.00000000,707.10000000>\n\tcolor<1.00000000,1.00000000,1.00000000>\n"
         "\tparallel\n\tpoint_at <0, 0, 0>\n}\n"},
        {"spot", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) {
             // The spot aims one unit below its own position, z 5 to 4, and the angle of 35 comes
             // out as radius 35 with falloff 42.
             l.type = 1; l.position[2] = 5; l.spotAngle = 35; l.castShadow = false; })); },
         "light_source {\n\t<0.00000000,0.00000000,5.00000000>\n\tcolor<1.00000000,1.00000000,1.00000000>\n"
         "\tshadowless\n\tspotlight\n\tpoint_at<0.00000000,0.00000000,4.00000000>\n\tradius 35\n\tfalloff 42\n}\n"},
        {"point, fade 2, visible", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) {
             // The strength scales only the light colour; the looks_like sphere keeps full white
             // even at 0.0001.
             l.type = 0; l.fade = 2; l.fadeDistance = 4; l.drawObject = true; l.strength = 0.0001; })); },
         "light_source {\n\t<0.00000000,0.00000000,0.00000000>\n\tcolor<0.00010000,0.00010000,0.00010000>\n"
         "\tlooks_like { sphere { <0, 0, 0>, 0.05 texture { pigment { rgb <1, 1, 1> } finish { emission 1 } } }  }\n"
         "\tfade_distance 4.000000\n\tfade_power 2\n}\n"},
        {"cylinder, visible, fade", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) {
             // Type 2 writes neither the visible object nor the fade lines, though both are set.
             l.type = 2; l.drawObject = true; l.fade = 1; })); },
         "light_source {\n\t<0.00000000,0.00000000,0.00000000>\n\tcolor<1.00000000,1.00000000,1.00000000>\n}\n"},
        {"point, area quality 5", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) {
             l.type = 0; l.lightArea = true; l.lightAreaSize = 0.2f; l.lightAreaQuality = 5; })); },
         "light_source {\n\t<0.00000000,0.00000000,0.00000000>\n\tcolor<1.00000000,1.00000000,1.00000000>\n"
         "\tarea_light \tx * 0.2, y * 0.2,5,5\n\tcircular orient\n\tadaptive 1\n}\n"},
        {"parallel area", [] { return L::GetStrPovAreaLight(Light([](PovLightSettings& l) {
             // The distance multiplies the size, 0.2 * 1000 = 200, which matches the factor that
             // moves a parallel light out. Quality 5 above gives adaptive 1, quality 6 gives
             // adaptive 2.
             l.lightAreaSize = 0.2f; l.lightAreaQuality = 6; }), 1000.f); },
         "\tarea_light \tx * 200, y * 200,6,6\n\tcircular orient\n\tadaptive 2\n"},
        {"fade 1", [] { return L::GetStrPovAttenuation(Light([](PovLightSettings& l) { l.type = 1; l.fade = 1; l.fadeDistance = 2.5f; })); },
         "\tfade_distance 2.500000\n\tfade_power 1\n"},
        {"fade out of range", [] { return L::GetStrPovAttenuation(Light([](PovLightSettings& l) { l.type = 0; l.fade = 3; })); }, ""},
        {"disabled", [] { return L::GetStrPovLight(Light([](PovLightSettings& l) { l.enable = false; })); }, ""},
    };
    return cases;
}
}  // namespace

TEST(PovLightText, ExactTexts) { povtest::ExpectTexts(Cases()); }

TEST(PovLightText, SameBytesUnderGermanLocale) { povtest::ExpectSameUnderGermanLocale(Cases()); }
