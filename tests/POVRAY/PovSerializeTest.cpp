// The POV-Ray text base: exact texts of numbers, vectors, colours, rotations, item lists and image
// maps, the same bytes under a German locale, and small-scale values that keep their digits.
#include "POVRAY/PovSerialize.h"
#include "PovTestSupport.h"
#include <gtest/gtest.h>

namespace {
using P = PovSerialize_cls;
using povtest::Std;
using povtest::TextCase;

wxString Items(int n)
{
    // The object counts its items to break the row after each third one, so every call needs a
    // fresh one.
    P p;
    wxString out;
    for (int i = 1; i <= n; ++i) p.SerializeItem(out, wxString::Format("%d", i));
    // Closing ends a row that is still open: after 7 items the lone 7 gets its newline, while
    // after 6 the row has already ended and no blank line is added. The comma after the last item
    // stays.
    p.SerializeCloseItem(out);
    return out;
}

wxString ImageMap(const wxString& file, bool interp, bool uv, int mapType, float alpha, float gamma)
{
    // The leading # shows that the writer appends: an empty file name must add nothing to it, even
    // though the other arguments ask for text.
    wxString out = "#";
    // Optional parts are left out at their neutral values: transmit all appears for alpha 0.25 as
    // 1 - 0.25 = 0.750 but not for 1, and map_type not for 0. The keyword follows the file
    // extension, jpg giving jpeg, and backslashes and quotes in the name are escaped.
    P::GetStrPovPigmentImageMap(out, file, interp, uv, mapType, alpha, gamma);
    return out;
}

wxString Layer2(float a)
{
    // Changes its argument in place. Opacity 0.75 becomes 0.5, as two layers of 0.5 let through
    // 0.5 * 0.5 = 0.25, the same as one layer of 0.75; 0 and 1 stay as they are.
    P::GetAlphaForMultiLayer2(a);
    return P::PovOutf(a, 3);
}

const std::vector<TextCase>& Cases()
{
    // Static arrays can be used in the lambdas without a capture, and they are still there when a
    // case runs after this function has returned.
    static const float v3[3] = {1.f, 2.5f, -0.0001f};
    static const float grey[4] = {0.5f, 0.5f, 0.5f, 1.f};
    static const float greyQ[4] = {0.5f, 0.5f, 0.5f, 0.25f};
    static const float rgbft[5] = {0.1f, 0.2f, 0.3f, 0.4f, 0.6f};
    static const float v2[2] = {0.25f, -3.f};
    static const float v4[4] = {1.f, 0.f, 0.00002f, 1e6f};
    static const double d3[3] = {1e-5, 2.0, -7.25};
    // The largest 32-bit unsigned value is written as signed and comes out as -1.
    static const unsigned u3[3] = {1u, 2u, 4294967295u};
    // The last element is the z angle and is written first, then the x angle from element 1; zero
    // angles get no line.
    static const double rot[4] = {0, 30, 0, 90};
    static const double rot0[4] = {0, 0, 0, 0};
    // PovOutf takes its number as decimals for ordinary values, but a small nonzero value gets
    // enough decimals to keep that many significant digits: 1.23456e-4 at 3 is 0.000123, not
    // 0.000, and 0.0004 carries no trailing zeros. Zero itself stays 0.000. The short forms cut
    // zeros only after a decimal point, so 100 stays 100.
    static const std::vector<TextCase> cases = {
        {"vector3", [] { return P::PovOut3f("translate ", v3, 3); }, "translate <1.000,2.500,-0.0001>"},
        {"vector3 short", [] { return P::PovOut3fS("translate ", v3, 3); }, "translate <1,2.5,-0.0001>"},
        {"vector3 no prefix", [] { return P::PovOut3f(v3, 2); }, "<1.00,2.50,-0.0001>"},
        {"vector3 double", [] { return P::PovOut3d("scale ", d3, 3); }, "scale <0.00001,2.000,-7.250>"},
        {"vector3 double short", [] { return P::PovOut3dS("", d3, 3); }, "<0.00001,2,-7.25>"},
        {"vector2", [] { return P::PovOut2f("uv ", v2, 3); }, "uv <0.250,-3.000>"},
        {"vector4", [] { return P::PovOut4f("", v4, 1); }, "<1.0,0.0,0.00002,1000000.0>"},
        {"unsigned as signed", [] { return P::PovOut3ui("n ", u3); }, "n <1,2,-1>"},
        {"g vector", [] { return P::PovOut3("", 1e-7f, 1234567.f, 0.5f); }, "<1e-07,1.23457e+06,0.5>"},
        {"g vector 4", [] { return P::PovOut4("c ", 0.f, 1.f, 2.25f, -3.f); }, "c <0,1,2.25,-3>"},
        {"g scalar", [] { return P::PovOutg(0.3); }, "0.3"},
        {"short tiny", [] { return P::PovOutfS(0.00004f, 3); }, "0.00004"},
        {"short 12.5", [] { return P::PovOutfS(12.5f, 6); }, "12.5"},
        {"short float 100", [] { return P::GetShortString(100.f); }, "100"},
        {"short text 1.500", [] { return P::GetShortString(wxString("1.500")); }, "1.5"},
        {"short text 2.000", [] { return P::GetShortString(wxString("2.000")); }, "2"},
        {"short text 0.000", [] { return P::GetShortString(wxString("0.000")); }, "0"},
        {"short text -0.000", [] { return P::GetShortString(wxString("-0.000")); }, "-0"},
        {"short text .000", [] { return P::GetShortString(wxString(".000")); }, ""},
        {"short text 100", [] { return P::GetShortString(wxString("100")); }, "100"},
        {"fixed prefix", [] { return P::PovOutf("radius ", 35.f, 0); }, "radius 35"},
        {"fixed rounds", [] { return P::PovOutf(2.7f, 0); }, "3"},
        {"fixed half below one", [] { return P::PovOutf(0.5f, 0); }, "0.5"},
        {"fixed small radius", [] { return P::PovOutf(0.0004f, 3); }, "0.0004"},
        {"fixed small scale", [] { return P::PovOutf(1.23456e-4f, 3); }, "0.000123"},
        {"fixed rounds up a decade", [] { return P::PovOutf(9.99996e-5f, 3); }, "0.0001"},
        {"fixed zero", [] { return P::PovOutf(0.f, 3); }, "0.000"},
        {"fixed negative zero", [] { return P::PovOutf(-0.f, 3); }, "-0.000"},
        {"fixed large", [] { return P::PovOutf(707.10678f, 3); }, "707.107"},
        {"fixed very large", [] { return P::PovOutf(1e10f, 3); }, "10000000000.000"},
        {"cutoff", [] { return P::GetCutoffString(0.3333333f, 3); }, "0.333"},
        {"push back", [] { wxString s = "a"; P::PushBackPovOut3f(&s, " b ", v3, 1); return s; }, "a b <1.0,2.5,-0.0001>"},
        {"tab 7", [] { return P::GetTab(7); }, "\t\t\t\t\t\t\t"},
        {"tab 0", [] { return P::GetTab(0); }, ""},
        {"tab 8", [] { return P::GetTab(8); }, ""},
        {"tab -1", [] { return P::GetTab(-1); }, ""},
        {"rgb opaque", [] { return P::PovOut4fRGBTfromRGBA(grey, 4, true, false); }, "rgb <0.5000,0.5000,0.5000>"},
        {"rgbt", [] { return P::PovOut4fRGBTfromRGBA(greyQ, 4, true, false); }, "rgbt <0.5000,0.5000,0.5000,0.7500>"},
        {"rgbt no keyword", [] { return P::PovOut4fRGBTfromRGBA(greyQ, 3, false, false); }, "<0.500,0.500,0.500,0.750>"},
        {"rgbt filter alpha", [] { return P::PovOut4fRGBTfromRGBA(grey, 4, true, true); },
         "rgbt <0.5000,0.5000,0.5000,1-1.0000*FilterAlpha>"},
        {"rgbft", [] { return P::PovOut5rgbft(rgbft, 3); }, "rgbft <0.100,0.200,0.300,0.400,0.600>"},
        {"rotation", [] { return P::PovOutRotation("\t", rot); }, "\trotate<0,0,90>\n\trotate<30,0,0>\n"},
        {"rotation zero", [] { return P::PovOutRotation("\t", rot0); }, ""},
        {"items 7", [] { return Items(7); }, "\t1,2,3,\n\t4,5,6,\n\t7,\n}\n"},
        {"items 6", [] { return Items(6); }, "\t1,2,3,\n\t4,5,6,\n}\n"},
        {"image map empty", [] { return ImageMap("", true, true, 1, 0.5f, 2.2f); }, "#"},
        {"image map png", [] { return ImageMap("Texture/a.png", true, false, 0, 1.f, 2.2f); },
         "#image_map { png \"Texture/a.png\" gamma 2.20 interpolate 2}"},
        {"image map all", [] { return ImageMap("b.jpg", false, true, 1, 0.25f, 1.f); },
         "#uv_mapping image_map { jpeg \"b.jpg\" gamma 1.00 transmit all 0.750 map_type 1}"},
        {"image map quoted", [] { return ImageMap("x\\y\"z.tga", false, false, 0, 1.f, 1.f); },
         "#image_map { tga \"x\\\\y\\\"z.tga\" gamma 1.00}"},
        {"two layers 0", [] { return Layer2(0.f); }, "0.000"},
        {"two layers 1", [] { return Layer2(1.f); }, "1.000"},
        {"two layers 0.75", [] { return Layer2(0.75f); }, "0.500"},
    };
    return cases;
}

}  // namespace

TEST(PovSerialize, ExactTexts) { povtest::ExpectTexts(Cases()); }

// A German decimal comma would split a number such as 0.5 into two vector components, so the
// writers must not follow the locale in force.
TEST(PovSerialize, SameBytesUnderGermanLocale) { povtest::ExpectSameUnderGermanLocale(Cases()); }

// Every nonzero value of any scale keeps at least p significant digits (p = 3 here) and reads back
// close to itself; none collapses to zero.
TEST(PovSerialize, SmallScaleKeepsDigits)
{
    for (double scale : {1e-1, 1e-3, 1e-4, 1e-6, 1e-9, 1e-20}) {
        for (double m : {1.0, 1.234567, 4.99949, 9.87654}) {
            const float x = static_cast<float>(m * scale);
            const std::string s = Std(P::PovOutf(x, 3));
            const double back = std::strtod(s.c_str(), nullptr);
            EXPECT_NE(back, 0.0) << s;
            // Three significant digits are off by at most half a unit in the third, which is about
            // 0.005 of the value at a leading 1.00 and less above it.
            EXPECT_NEAR(back / x, 1.0, 5e-3) << s;
            // The digits must come from more decimals, not from an exponent, even at 1e-20.
            EXPECT_EQ(s.find('e'), std::string::npos) << s;
        }
    }
}
