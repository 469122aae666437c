// Material POV-Ray pieces: texture placement, interior and media, finish options, normal patterns.
#include "POVRAY/PovMaterialText.h"
#include "POVRAY/PovSerialize.h"

namespace {
using P = PovSerialize_cls;
wxString F6(double x) { return P::PovOutd(x, 6); }
wxString Int(int n) { return wxString::Format("%d", n); }
// Pattern 0 means none and fails, as do negative numbers and 12 or more, so an index that passes
// can be looked up in msNormalPatternName directly.
bool PatternOk(int p) { return p > 0 && p < PovMaterialText_cls::NORMAL_PATTERN_COUNT; }
}  // namespace

// A material's normalPattern number is the position in this table, so reordering the entries
// changes what stored numbers mean. Raising NORMAL_PATTERN_COUNT without adding a name would leave
// a null pointer that PatternOk lets through.
const char* const PovMaterialText_cls::msNormalPatternName[NORMAL_PATTERN_COUNT] = {
    "no normal pattern", "agate", "bozo", "bumps", "brick", "cells", "checker", "crackle", "dents", "facets",
    "marble", "function { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) }"};

void PovMaterialText_cls::GetStrPovTexGeometry(wxString& out, const PovMaterialSettings& m)
{
    const float* t = m.textureTranslate;
    const float* s = m.textureScale;
    // POV-Ray applies transformations in the order written, so the scale below also acts on this
    // translation; swapping the two would move the texture.
    if (t[0] != 0.f || t[1] != 0.f || t[2] != 0.f) out += P::GetTab(1) + P::PovOut3f("translate ", t, 8) + "\n";
    if (s[0] != 1.f || s[1] != 1.f || s[2] != 1.f) {
        // A zero component cannot be inverted: that axis stays unscaled.
        float inv[3];
        // The reciprocal is written: a textureScale of 4 becomes 0.25 and shrinks the texture on
        // that axis.
        for (int i = 0; i < 3; ++i) inv[i] = s[i] != 0.f ? 1.f / s[i] : 1.f;
        out += P::GetTab(1) + P::PovOut3f("scale ", inv, 8) + "\n";
    }
}

void PovMaterialText_cls::GetStrPovMediaOptions(wxString& out, const PovMaterialSettings& m)
{
    // Leaving out untouched is how GetStrPovInterior learns that there is no media: it then drops
    // "hollow", and the whole interior block if ior is 1 as well.
    if (m.emission == 0.f && m.absorption == 0.f && m.scattering == 0.f) return;
    out += P::GetTab(2) + "media{\n";
    if (m.emission != 0.f)
        out += P::GetTab(3) + "emission " + F6(m.emission) + P::PovOut3f("*", m.mediaColor[0], 3) + "\n";
    if (m.absorption != 0.f)
        out += P::GetTab(3) + "absorption " + F6(m.absorption) + P::PovOut3f("*", m.mediaColor[1], 3) + "\n";
    if (m.scattering != 0.f)
        out += P::GetTab(3) + "scattering { 1, " + F6(m.scattering) + P::PovOut3f("*", m.mediaColor[2], 3) + "}\n";
    out += P::GetTab(3) + "method 3\n";
    out += P::GetTab(3) + "samples " + Int(m.samples) + "," + Int(4 * m.samples) + "\n";
    out += P::GetTab(2) + "}\n";
}

void PovMaterialText_cls::GetStrPovInterior(wxString& out, const PovMaterialSettings& m)
{
    wxString media, ior;
    GetStrPovMediaOptions(media, m);
    GetStrPovInteriorOptions(ior, m);
    if (media.empty() && ior.empty()) return;
    out += P::GetTab(1) + "interior {\n" + ior + media + P::GetTab(1) + "}\n";
    // This keyword belongs to the object, not to its interior, hence its place after the closing
    // brace. POV-Ray does not show media inside an object that is not hollow.
    if (!media.empty()) out += P::GetTab(1) + "hollow\n";
}

void PovMaterialText_cls::GetStrPovInteriorOptions(wxString& out, const PovMaterialSettings& m)
{
    if (m.ior != 1.f) out += " ior " + F6(m.ior);
}

wxString PovMaterialText_cls::GetStrPovFinishOptions(const PovMaterialSettings& m, bool emissive)
{
    wxString r;
    if (m.reflectType != 0) {
        r += " reflection{" + F6(m.reflectMin) + "," + F6(m.reflectMax);
        if (m.reflectType == 2) r += " metallic 1";
        if (m.reflectFresnel) r += " fresnel on";
        r += "}";
        // A keyword of the finish itself, so it has to follow the closed reflection braces.
        if (m.reflectConserve) r += " conserve_energy";
    }
    if (emissive) r += " diffuse 0 specular 0 emission 1";
    return r;
}

wxString PovMaterialText_cls::GetStrPovNormalBase(const PovMaterialSettings& m, int i, const float scale[3])
{
    const int p = m.normalPattern[i];
    if (!PatternOk(p)) return wxString();
    return wxString(msNormalPatternName[p]) + " " + F6(m.normalDegree[i]) + P::PovOut3f(" scale ", scale, 4);
}

wxString PovMaterialText_cls::GetStrPovNormal(const PovMaterialSettings& m, int k)
{
    // A pattern index outside the list (a hand-edited file) counts as no pattern.
    const bool p0 = PatternOk(m.normalPattern[0]);
    const bool p1 = PatternOk(m.normalPattern[1]);
    if (!p0 && !p1) return wxString();
    const float s0[3] = {m.normalScale[0], m.normalScale[0], m.normalScale[0]};
    const float s1[3] = {m.normalScale[1], m.normalScale[1], m.normalScale[1]};
    wxString r = P::GetTab(k) + "normal {\n";
    if (p0 && p1) {
        r += P::GetTab(k + 1) + "average\n";
        r += P::GetTab(k + 2) + "normal_map {\n";
        // Equal weights make both patterns count the same in the average.
        r += P::GetTab(k + 3) + "[ 1.00 " + GetStrPovNormalBase(m, 0, s0) + " ]\n";
        r += P::GetTab(k + 3) + "[ 1.00 " + GetStrPovNormalBase(m, 1, s1) + " ]\n";
        r += P::GetTab(k + 2) + "}\n";
        r += P::GetTab(k) + "}\n";
    } else {
        // Exactly one pattern is usable here, as the case of none has already returned, so a false
        // p0 means slot 1.
        r += P::GetTab(k + 1) + (p0 ? GetStrPovNormalBase(m, 0, s0) : GetStrPovNormalBase(m, 1, s1)) + " }";
    }
    return r;
}
