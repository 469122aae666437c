// Material colour text: the fast single-pigment texture, the GL-like averaged texture map, the
// two-layer textures and their finishes and pigments.
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovSerialize.h"
#include <cmath>

namespace {
using P = PovSerialize_cls;
wxString F6(double x) { return P::PovOutd(x, 6); }
wxString Int(int n) { return wxString::Format("%d", n); }
}  // namespace

// Appends a complete finish block without a line end. The tail follows the roughness number
// directly, so a tail that is not empty has to bring its own leading blank. Because of "metallic"
// the highlight takes the colour of the pigment beside it.
void PovMaterialColor_cls::GetStrPovFinishIndividual(wxString& out, const wxString& tab, const float emission[3],
                                                     float diffuse, float specular, float roughness,
                                                     const wxString& tail)
{
    out += tab + "finish { " + P::PovOut3f("emission ", emission, 3) + " diffuse " + P::PovOutf(diffuse, 3) +
           " specular " + P::PovOutf(specular, 3) + " metallic roughness " + P::PovOutf(roughness, 3) + tail + "}";
}

// Leaves one light term switched on and writes the others as zero. An unknown component gives an
// empty finish block, without finishExtra but still followed by afterFinish. As finishExtra comes
// right behind a number, it needs a leading blank.
void PovMaterialColor_cls::GetStrPovTextureFinish(wxString& out, const wxString& tab, int component, float roughness,
                                                  const wxString& finishExtra, const wxString& afterFinish, int value)
{
    out += tab + "finish { ";
    switch (component) {
    case 0:
        out += "emission " + Int(value) + " diffuse 0 specular 0" + finishExtra;
        break;
    case 1:
        out += "emission 0 diffuse " + Int(value) + " specular 0" + finishExtra;
        break;
    case 2:
        out += "emission 0 diffuse 0 specular " + Int(value) + " metallic roughness " + F6(roughness) + finishExtra;
        break;
    default:
        break;
    }
    out += "}" + afterFinish;
}

wxString PovMaterialColor_cls::GetStrPovTextureFinishAmbSp(float roughness, const float ambient[],
                                                           const float specular[], const wxString& finishExtra,
                                                           const wxString& afterFinish, bool)
{
    // POV-Ray multiplies the emission by the pigment, which the callers here normally set to the
    // specular colour; dividing by that colour cancels it. Ambient 0.2 and specular 0.5 give 0.4 /
    // 0.502 = 0.797, which the pigment turns into about 0.4, and the average of two textures
    // halves to about 0.2. The 0.002 keeps a zero specular channel from dividing by zero.
    float e[3];
    for (int i = 0; i < 3; ++i) {
        const float twice = 2.0f * ambient[i];
        e[i] = static_cast<float>(static_cast<double>(twice) / (static_cast<double>(specular[i]) + 0.002));
    }
    return "finish { emission " + P::PovOut3f("rgb ", e, 4) + " diffuse 0" + " specular 2 metallic roughness " +
           F6(roughness) + " " + finishExtra + "}" + afterFinish;
}

namespace {
// A material colour tinted by the particle's own colour clrMod (its first three components; the
// colour's own transmit stays): each channel written as the product.
wxString TintedMaterialColor(const float rgba[4], bool filterAlpha)
{
    wxString c;
    // The products are written as text, not computed, because clrMod has a value only when POV-Ray
    // runs the macro.
    for (int i = 0; i < 3; ++i) c += (i ? "," : "") + F6(rgba[i]) + "*clrMod." + wxString("xyz")[i];
    if (filterAlpha) return "pigment { rgbt <" + c + ",1-" + F6(rgba[3]) + "*FilterAlpha>}";
    // Only an alpha of exactly 1 drops the fourth component; otherwise transmit is one minus
    // alpha, so 0.75 gives 0.25.
    if (rgba[3] == 1.0f) return "pigment { rgb <" + c + ">}";
    return "pigment { rgbt <" + c + "," + F6(1.0f - rgba[3]) + ">}";
}
}  // namespace

// Appends a whole pigment block, braces included, in both branches. With filterAlpha the opacity
// stays an expression in FilterAlpha, which must then be known where the text is used.
void PovMaterialColor_cls::GetStrPovMaterialColor(wxString& out, const float rgba[4], bool filterAlpha, bool clrMod)
{
    if (clrMod)
        out += TintedMaterialColor(rgba, filterAlpha);
    else
        out += "pigment { " + P::PovOut4fRGBTfromRGBA(rgba, 4, true, filterAlpha) + "}";
}

// Emulates three material colours with one pigment. The pigment carries the diffuse colour, and
// the finish holds ambient and specular relative to it, since POV-Ray multiplies the emission and
// the metallic highlight by the pigment. An override pigment has no known colour, so the finish
// then takes the amounts undivided. Returns only the inside of a texture block;
// GetStrPovTextureColor adds the frame.
wxString PovMaterialColor_cls::GetStrPovTextureFastColor(const wxString& tab, const float colors[3][4],
                                                         float roughness, const wxString& finishExtra,
                                                         const wxString& pigmentOverride, bool filterAlpha,
                                                         bool noDiffuse, bool clrMod)
{
    const float* amb = colors[0];
    const float* dif = colors[1];
    const float* spc = colors[2];
    // The finish takes single numbers for diffuse and specular, so each colour is reduced to the
    // length of its RGB vector.
    const float d = std::sqrt(dif[0] * dif[0] + dif[1] * dif[1] + dif[2] * dif[2]);
    const float s = std::sqrt(spc[0] * spc[0] + spc[1] * spc[1] + spc[2] * spc[2]);
    float f = noDiffuse ? 0.0f : 1.0f;
    wxString body;
    float specular;
    float emission[3];
    if (!pigmentOverride.empty()) {
        body = pigmentOverride;
        // The diffuse colour is not in the override pigment, so its length goes into the diffuse
        // weight. With noDiffuse the weight stays 0.
        f *= d;
        specular = s;
        for (int i = 0; i < 3; ++i) emission[i] = amb[i];
    } else {
        if (filterAlpha)
            body = "rgbt <" + F6(dif[0]) + "," + F6(dif[1]) + "," + F6(dif[2]) + ",1-" + F6(dif[3]) + "*FilterAlpha>";
        else if (dif[3] == 1.0f)
            body = P::PovOut3f("rgb ", dif, 4);
        else
            body = P::PovOut4fRGBTfromRGBA(dif, 4, true, false);
        // clrMod is the particle's RGBA: an rgb colour takes its first three components only (the
        // whole vector after "rgb" is a colour of four, which POV-Ray warns of).
        if (clrMod) body += body.StartsWith("rgb ") ? "*<clrMod.x,clrMod.y,clrMod.z>" : "* clrMod";
        // Taken relative to the pigment: a grey diffuse of 0.8 and a grey specular of 0.4 give
        // 0.5. A black diffuse colour gives no highlight instead of a division by zero.
        specular = d != 0.0f ? s / d : 0.0f;
        // With ambient 0.2 and diffuse 0.8 the emission is 0.25, and the pigment brings it back to
        // 0.2. A zero diffuse channel keeps the ambient value undivided.
        for (int i = 0; i < 3; ++i) emission[i] = dif[i] != 0.0f ? amb[i] / dif[i] : amb[i];
    }
    wxString r = tab + "\tpigment {" + body + "}\n";
    r += tab + "\tfinish {" + P::PovOut3f(" emission ", emission, 4) + " diffuse " + F6(f) + " specular " +
         F6(specular);
    // Has to come straight after the specular number, so that POV-Ray reads the two as one
    // product.
    if (filterAlpha) r += "*FilterAlpha ";
    r += " metallic roughness " + F6(roughness) + finishExtra + "}\n";
    return r;
}

// Builds two textures and lets POV-Ray average them: one lit by diffuse light in the diffuse
// colour, one with highlight and emission in the specular colour. Each counts for half, so their
// diffuse and specular weights are 2 instead of 1. Like the fast variant it returns only the
// inside of a texture block.
wxString PovMaterialColor_cls::GetStrPovTextureGLColor(const wxString& tab, const float colors[3][4],
                                                       float roughness, const wxString& finishExtra,
                                                       const wxString& afterFinish, const wxString& pigmentOverride,
                                                       bool filterAlpha, bool clrMod)
{
    const wxString t = tab + "\t";
    wxString a, b;
    if (!pigmentOverride.empty()) {
        // An override wins over clrMod and colours both textures. It is the inner text of a
        // pigment, as the braces are added here.
        a = b = "pigment { " + pigmentOverride + "}";
    } else if (clrMod) {
        a = TintedMaterialColor(colors[1], filterAlpha);
        b = TintedMaterialColor(colors[2], filterAlpha);
    } else {
        GetStrPovMaterialColor(a, colors[1], filterAlpha);
        GetStrPovMaterialColor(b, colors[2], filterAlpha);
    }
    wxString r = t + "average\n" + t + "texture_map {\n";
    // finishExtra and afterFinish go into both map entries, since each entry is a texture of its
    // own with its own finish.
    r += t + "\t[" + a + " finish { emission 0 diffuse 2 specular 0" + finishExtra + "}" + afterFinish + "]\n";
    r += t + "\t[" + b + " " +
         GetStrPovTextureFinishAmbSp(roughness, colors[0], colors[2], finishExtra, afterFinish) + "]\n";
    r += t + "}\n";
    return r;
}

wxString PovMaterialColor_cls::GetStrPovTextureGLColorTinted(const wxString& tab, const float colors[3][4],
                                                             float roughness, const wxString& finishExtra,
                                                             const wxString& afterFinish, bool filterAlpha,
                                                             const bool tint[3])
{
    const wxString t = tab + "\t";
    wxString a, b;
    // The diffuse and specular tints are applied through the pigments of their own textures; the
    // ambient one needs the finish changed below.
    GetStrPovMaterialColor(a, colors[1], filterAlpha, tint[1]);
    GetStrPovMaterialColor(b, colors[2], filterAlpha, tint[2]);
    wxString finish = GetStrPovTextureFinishAmbSp(roughness, colors[0], colors[2], finishExtra, afterFinish);
    // The ambient light is the emission of the specular layer, which its pigment colours: an
    // ambient component of the particle colour under an untinted specular one is tinted there.
    if (tint[0] && !tint[2]) {
        // With tint[2] also set, the specular pigment already multiplies the emission by clrMod,
        // and tinting here as well would apply the particle colour twice. The formula repeats that
        // of GetStrPovTextureFinishAmbSp and has to change together with it.
        float e[3];
        for (int i = 0; i < 3; ++i)
            e[i] = static_cast<float>(2.0 * colors[0][i] / (static_cast<double>(colors[2][i]) + 0.002));
        wxString c;
        for (int i = 0; i < 3; ++i) c += (i ? "," : "") + P::PovOutf(e[i], 4) + "*clrMod." + wxString("xyz")[i];
        // Apart from the emission, this must match what GetStrPovTextureFinishAmbSp returns,
        // because it replaces that text completely.
        finish = "finish { emission rgb <" + c + "> diffuse 0 specular 2 metallic roughness " + F6(roughness) + " " +
                 finishExtra + "}" + afterFinish;
    }
    wxString r = t + "average\n" + t + "texture_map {\n";
    r += t + "\t[" + a + " finish { emission 0 diffuse 2 specular 0" + finishExtra + "}" + afterFinish + "]\n";
    r += t + "\t[" + b + " " + finish + "]\n";
    r += t + "}\n";
    return r;
}

wxString PovMaterialColor_cls::GetStrPovTextureBase(const wxString& tab, const wxString& pigment,
                                                    const wxString& finish, const wxString& closingExtra)
{
    // The pigment is passed without its braces, but the finish as a finished block that may carry
    // its own indent. An empty closingExtra leaves no blank line.
    wxString r = tab + "texture {\n" + tab + "\tpigment {" + pigment + "}\n" + tab + finish + "\n";
    if (!closingExtra.empty()) r += tab + closingExtra + "\n";
    return r + tab + "}\n";
}

void PovMaterialColor_cls::GetStrPovTextureColorFilter(wxString& out, const wxString& tab, const float rgba[4])
{
    const float v[5] = {rgba[0], rgba[1], rgba[2], rgba[3], 1.0f - rgba[3]};
    out += tab + "texture { pigment { " + P::PovOut5rgbft(v, 3) + "}}\n";
}

// Ends a block that the caller has opened: depth is the indent of the closing brace, and the
// pigment and finish lines stand one step deeper.
void PovMaterialColor_cls::GetStrPovMonoColor(wxString& out, const float rgba[4], int depth, const wxString& finish)
{
    out += P::GetTab(depth + 1) + "pigment{ " + P::PovOut4fRGBTfromRGBA(rgba, 3, true, false) + "}\n";
    if (!finish.empty()) out += P::GetTab(depth + 1) + "finish {" + finish + "}\n";
    out += P::GetTab(depth) + "}\n";
}

// Frames the inner text of either variant as a texture block. noDiffuse has an effect only in the
// fast variant.
void PovSerialize_cls::GetStrPovTextureColor(wxString& out, const wxString& tab, bool fast, const float colors[3][4],
                                             float roughness, const wxString& closingExtra,
                                             const wxString& finishExtra, const wxString& afterFinish,
                                             const wxString& pigmentOverride, bool filterAlpha, bool noDiffuse,
                                             bool clrMod)
{
    out += tab + "texture {\n";
    if (fast) {
        out += PovMaterialColor_cls::GetStrPovTextureFastColor(tab, colors, roughness, finishExtra, pigmentOverride,
                                                               filterAlpha, noDiffuse, clrMod);
        // The fast variant does not take afterFinish, so it is added here, once, behind the
        // finish; the averaged variant places it in both of its map entries. No line end is added.
        if (!afterFinish.empty()) out += tab + afterFinish;
    } else {
        out += PovMaterialColor_cls::GetStrPovTextureGLColor(tab, colors, roughness, finishExtra, afterFinish,
                                                             pigmentOverride, filterAlpha, clrMod);
    }
    if (!closingExtra.empty()) out += closingExtra + "\n";
    out += tab + "}\n";
}

void PovMaterialColor_cls::GetStrPovTextureImageLit(wxString& out, const wxString& pigment,
                                                    const float colors[3][4], float roughness,
                                                    const wxString& finishExtra, const wxString& afterFinish,
                                                    const wxString& closingExtra)
{
    // The lit programs multiply the image by the vertex colour (the diffuse colour) before the
    // material's terms: image * diffuse * (ambient + diffuse * light), and a highlight of the
    // specular colour on top. The image layer takes ambient / diffuse as emission and the light
    // at full diffuse; the filtering layer over it multiplies all of that by diffuse squared.
    // POV-Ray's default ambient would add light the views do not have.
    const float* amb = colors[0];
    const float* dif = colors[1];
    float emission[3], square[3];
    for (int i = 0; i < 3; ++i) {
        // The upper layer later multiplies by diffuse squared, which leaves diffuse times ambient:
        // with diffuse 0.8 and ambient 0.2, 0.25 * 0.64 = 0.16. A channel without diffuse light
        // gets no emission, which also avoids dividing by zero.
        emission[i] = dif[i] > 0.0f ? amb[i] / dif[i] : 0.0f;
        square[i] = dif[i] * dif[i];
    }
    const float meanSquare = (square[0] + square[1] + square[2]) / 3.0f;
    const float meanSpecular = (colors[2][0] + colors[2][1] + colors[2][2]) / 3.0f;
    // The upper layer darkens the highlight too, so it is raised beforehand: a mean specular of
    // 0.32 under a mean square of 0.64 gives 0.5. Specular is one number, hence the means over the
    // channels. For a nearly black diffuse colour the quotient would grow without bound, so the
    // highlight is dropped.
    const float specular = meanSquare > 1e-4f ? meanSpecular / meanSquare : 0.0f;
    out += "texture {\n\tpigment {" + pigment + "}\n\tfinish { ambient 0" + P::PovOut3f(" emission rgb ", emission, 4) +
           " diffuse 1 specular " + F6(specular) + " roughness " + F6(roughness) + finishExtra + "}\n";
    if (!afterFinish.empty()) out += "\t" + afterFinish + "\n";
    if (!closingExtra.empty()) out += "\t" + closingExtra + "\n";
    out += "}\n";
    // Adjusted in a local copy, as the material colours are const here.
    float a = dif[3];
    P::GetAlphaForMultiLayer2(a);
    const float filter[4] = {square[0], square[1], square[2], a};
    // Must follow the image texture directly: in POV-Ray a later texture lies over the one before
    // it.
    GetStrPovTextureColorFilter(out, wxString(), filter);
}

// Writes two layers: the pigment lit by diffuse light alone at weight 2, and over it a filter in
// the diffuse colour. The pigment thus keeps its own pattern while the material colour tints it
// from above.
void PovSerialize_cls::GetStrPovTextureDiffuse(wxString& out, const wxString& pigment, const float colors[3][4],
                                               const wxString& finishTail, const wxString& closingExtra)
{
    const float black[3] = {0.f, 0.f, 0.f};
    wxString finish;
    // No specular light here; the roughness only keeps POV-Ray from warning of a zero one.
    PovMaterialColor_cls::GetStrPovFinishIndividual(finish, "\t", black, 2.f, 0.f, 0.024336f, finishTail);
    out += PovMaterialColor_cls::GetStrPovTextureBase(wxString(), pigment, finish, closingExtra);
    float a = colors[1][3];
    GetAlphaForMultiLayer2(a);
    // The diffuse colour enters only here, not in the finish of the layer below, so it is applied
    // once.
    const float filter[4] = {colors[1][0], colors[1][1], colors[1][2], a};
    PovMaterialColor_cls::GetStrPovTextureColorFilter(out, wxString(), filter);
}

// The counterpart of GetStrPovTextureDiffuse for the other two terms: the lower layer has no
// diffuse light, only emission and highlight, and the filter over it carries the specular colour.
void PovSerialize_cls::GetStrPovTextureAmbientSpecular(wxString& out, const wxString& pigment,
                                                       const float colors[3][4], const wxString& finishTail,
                                                       const wxString& closingExtra)
{
    float S[3];
    for (int i = 0; i < 3; ++i) {
        S[i] = 2.0f * colors[2][i];
        // The floor keeps S / 2 at 0.01 or more, as it is the divisor of the emission below. The
        // filter uses the same raised value, so division and filtering still cancel and a black
        // specular colour does not lose the ambient light.
        if (static_cast<double>(S[i]) < 0.02) S[i] = 0.02f;
    }
    float a = colors[2][3];
    // Has to come before the emission, the specular weight and the filter, which all use the
    // adjusted alpha.
    GetAlphaForMultiLayer2(a);
    float E[3];
    // With ambient 0.2, specular 0.5 and an alpha of 1, S is 1 and E is 0.4 / 0.5 = 0.8; the
    // filter colour of 0.5 brings that to 0.4, twice the ambient value. The pigment multiplies it
    // as well.
    for (int i = 0; i < 3; ++i) E[i] = 2.0f * colors[0][i] / (S[i] / 2.0f) * a;
    wxString finish;
    PovMaterialColor_cls::GetStrPovFinishIndividual(finish, "\t", E, 0.f, 2.f * a, 0.024336f, finishTail);
    out += PovMaterialColor_cls::GetStrPovTextureBase(wxString(), pigment, finish, closingExtra);
    // Halving S gives back the specular colour, with its floor of 0.01, exactly the divisor used
    // for E.
    const float filter[4] = {S[0] / 2.f, S[1] / 2.f, S[2] / 2.f, a};
    PovMaterialColor_cls::GetStrPovTextureColorFilter(out, wxString(), filter);
}
