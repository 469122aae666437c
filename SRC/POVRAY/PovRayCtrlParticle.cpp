// POV-Ray text of the particles: the SP0 ... SP3 macros, the particle list of the drawn snapshot,
// colour-mapped textures, union references, tube macros and photon switches.
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/DrawOption.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/ObjectGlyph.h"
#include "DRAW/ZSort.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovMaterialColor.h"
#include "POVRAY/PovMaterialText.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovPhotons.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"
#include "POVRAY/ThreadSPString.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
using P = PovSerialize_cls;
constexpr float kRoughness = 0.024336f;

wxString F6(double x) { return P::PovOutd(x, 6); }

// The material values the particle macros read: the type's own material.
PovMaterialSettings MaterialSettings(const GLAttribute_cls* a)
{
    return a ? a->mCMaterial.GetPovMaterialSettings() : PovMaterialSettings();
}

// Values shared by the macro writer and the list writer.
struct TypeValues {
    bool use = false;
    int drawType = 2;
    bool constRadius = true;
    float size = 1.f;
    bool constColor = true;
    bool noWeight = true;
    bool noClrMod = true;
    // The particle colour is one constant colour (the main curve off): the macro declares it as
    // clrMod itself and the lines carry none.
    bool constTint = false;
    float tint[4] = {1.f, 1.f, 1.f, 1.f};
    // Material components (ambient, diffuse, specular) that show the particle colour.
    bool ownColour[3] = {false, false, false};
    float alpha = 1.f;
};

// The draw type the scene writes for a type: a billboard with an object is written as its object
// (the glyph), as a billboard with a sphere is written as its sphere; the billboard half has no
// counterpart in the scene.
int SceneDrawType(const GLAttribute_cls* a)
{
    const int d = a->GetDrawType();
    return d == GLAttribute_cls::DRAW_BILL_OBJECT ? int(GLAttribute_cls::DRAW_OBJECT) : d;
}

bool IsSphereKind(int drawType)
{
    return drawType == GLAttribute_cls::DRAW_SPHERE || drawType == GLAttribute_cls::DRAW_BILL_SPHERE;
}

// A material curve that takes the particle's own colour: on, with the dependence RGBA (the views
// then give the sphere the particle colour in that component, not a colour of the curve's keys).
bool TakesParticleColour(const GLAttribute_cls* a, int k)
{
    const ColorCurve_cls* c = a ? a->GetColorCurve(GLAttribute_cls::CURVE_AMBIENT + k) : nullptr;
    return c && c->IsUse() && c->GetDependType() == ColorCurve_cls::DEPEND_RGBA;
}

// The material components the particle colour clrMod tints: on spheres those whose curve takes
// the particle colour, on the other kinds all.
bool TintsComponent(const GLAttribute_cls* a, int k)
{
    return !a || !IsSphereKind(a->GetDrawType()) || TakesParticleColour(a, k);
}

// A material curve whose keys colour the particles by their values.
bool Mapped(const GLAttribute_cls* a, int k)
{
    return a && a->IsColorCurve(k) && !TakesParticleColour(a, k);
}

// True when a filter weighs some particle of the draw order (a weight other than 1).
bool IsWeighted()
{
    const ZSortOrder_cls* order = GLDrawBillboard_cls::mspIndexAndZ;
    const int m = GLDrawBillboard_cls::msDownsizedAtFBO0;
    // The file order, or a sorted order kept as its indices: every particle at full weight.
    if (!order || (!order->entries && (order->identity >= m || order->Indices(m)))) return false;
    if (!order->Entries()) return false;
    for (int i = 0; i < m; ++i)
        if (order->entries[i].weight != 4096) return true;
    return false;
}

void GetTypeValues(TypeValues v[4], GLAttribute_cls** attrs)
{
    const DrawOption_cls* option = GLAttribute_cls::mspCDrawOptionLink;
    const double k = option ? option->GetDownSizing() : 1;
    const bool weighted = IsWeighted();
    for (int t = 0; t < 4; ++t) {
        const GLAttribute_cls* a = attrs ? attrs[t] : nullptr;
        if (!a) continue;
        TypeValues& x = v[t];
        x.use = true;
        x.drawType = SceneDrawType(a);
        x.constRadius = a->mCRadiusType.mValue == 1;
        x.size = static_cast<float>(a->GetRadiusFactor() * std::sqrt(1.0 + (0.2 + 0.6 * k / 100.0) * (k - 1.0)));
        x.constColor = !Mapped(a, 0) && !Mapped(a, 1) && !Mapped(a, 2);
        x.noWeight = !weighted;
        const ColorCurve_cls* main = a->GetColorCurve(GLAttribute_cls::CURVE_COL);
        // The kinds the views colour with the particle's own colour: points and billboards take
        // it as their colour, glyphs tint their material with it. Spheres (and the sphere of a
        // billboard with a sphere) take their material curves alone, the particle colour only in
        // a component whose curve depends on RGBA. (The billboard of that pair is not written.)
        bool tint = false;
        if (IsSphereKind(x.drawType)) {
            for (int k = 0; k < 3; ++k) {
                x.ownColour[k] = TakesParticleColour(a, k);
                tint = tint || x.ownColour[k];
            }
        } else if (x.drawType != GLAttribute_cls::DRAW_HIDE) {
            tint = true;
            if (x.drawType == GLAttribute_cls::DRAW_POINT || x.drawType == GLAttribute_cls::DRAW_BILLBOARD)
                x.ownColour[1] = x.ownColour[2] = true;
        }
        const bool perParticle = main && main->IsUse();
        x.noClrMod = !(tint && perParticle);
        x.constTint = tint && !perParticle && main;
        if (x.constTint) main->GetColor4fScaled(x.tint, 0.f);
        x.alpha = a->mCAlphaFactorObj.mValue;
    }
}

bool IsFast() { return PovRayCtrl_cls::mspCThis && PovRayCtrl_cls::mspCThis->IsFastColor(); }

// True when the type draws glyphs (Object, Pseudo Object, the object of Bill+Object) but no Object filter stands at its
// "ObjectIndex=": the views draw nothing for it.
bool LacksGlyph(const GLAttribute_cls* a)
{
    if (!a) return false;
    const int drawType = SceneDrawType(a);
    if (drawType != GLAttribute_cls::DRAW_OBJECT && drawType != GLAttribute_cls::DRAW_PSEUDO_OBJECT) return false;
    return !GLDrawSphere_cls::msfnGetObject || !GLDrawSphere_cls::msfnGetObject(a->mCObjectIndex.mValue);
}

// The Object filter a type draws as its glyph when its script picks a slot per particle (draw
// types Object and Pseudo Object with "MultipleMesh=" on); null otherwise.
const ObjectGlyph_cls* SlotGlyph(const GLAttribute_cls* a)
{
    if (!a) return nullptr;
    const int drawType = SceneDrawType(a);
    if (drawType != GLAttribute_cls::DRAW_OBJECT && drawType != GLAttribute_cls::DRAW_PSEUDO_OBJECT) return nullptr;
    const ObjectGlyph_cls* o =
        GLDrawSphere_cls::msfnGetObject ? GLDrawSphere_cls::msfnGetObject(a->mCObjectIndex.mValue) : nullptr;
    return o && o->IsUseSubIndexLua() ? o : nullptr;
}

// The type bytes the list is written with: none (every particle type 0) without classification,
// as the views then draw every particle with type 0's attributes, whatever the snapshot's bytes
// still hold from an earlier classification.
const uint8_t* ListTypes(const SnapData_cls* snap)
{
    return snap && SnapData_cls::GetClassifyMode() != 0 ? snap->type : nullptr;
}
}  // namespace

void PovRayCtrl_cls::GetGlyphSlots(std::vector<uint8_t>& slots, bool use[4], GLAttribute_cls** attrs)
{
    slots.clear();
    SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    const ObjectGlyph_cls* glyph[4] = {nullptr, nullptr, nullptr, nullptr};
    int cells[4] = {ObjectGlyph_cls::kSlots, ObjectGlyph_cls::kSlots, ObjectGlyph_cls::kSlots,
                    ObjectGlyph_cls::kSlots};
    bool any = false;
    for (int t = 0; t < 4; ++t) {
        glyph[t] = snap && attrs ? SlotGlyph(attrs[t]) : nullptr;
        use[t] = glyph[t] != nullptr;
        any = any || use[t];
        // A Pseudo Object billboard shows the atlas cell of its slot, as the view draws it.
        if (glyph[t] && attrs[t]->GetDrawType() == GLAttribute_cls::DRAW_PSEUDO_OBJECT) {
            const int g = glyph[t]->GetTexGridSize();
            cells[t] = g * g;
        }
    }
    if (!any) return;
    // The script sees what the view's drawers give it: the particle index and the drawn
    // snapshot's time and normalised time.
    slots.assign(static_cast<size_t>(std::max(snap->particleNum, 0)), 0);
    const uint8_t* types = ListTypes(snap);
    for (int i = 0; i < snap->particleNum; ++i) {
        const int t = types ? (types[i] & 3) : 0;
        if (use[t])
            slots[i] = static_cast<uint8_t>(glyph[t]->CallLuaSubIndex(i, snap->time, snap->normalizedTime) % cells[t]);
    }
}

int PovRayCtrl_cls::GetFastColorCurve(const GLAttribute_cls* a)
{
    if (!a || Mapped(a, 0)) return 0;
    return Mapped(a, 1) ? 1 : 2;
}

void PovRayCtrl_cls::GetStrPovTexColorMap(wxString& out, const wxString& tab, const float colors[3][4],
                                          float roughness, const wxString& finishExtra, const wxString& afterFinish,
                                          GLAttribute_cls* attribute, bool filterAlpha, bool clrMod)
{
    out += tab + "texture {\n";
    const wxString t2 = tab + "\t";
    if (IsFast())
        GetStrPovTexColorMapFast(out, t2, colors, roughness, finishExtra, afterFinish, attribute, filterAlpha, clrMod);
    else
        GetStrPovTexColorMapGL(out, t2, colors, roughness, finishExtra, afterFinish, attribute, filterAlpha, clrMod);
    out += tab + "}\n";
}

void PovRayCtrl_cls::GetStrPovTexColorMapFast(wxString& out, const wxString& t2, const float[3][4], float,
                                              const wxString& finishExtra, const wxString& afterFinish,
                                              GLAttribute_cls* attribute, bool filterAlpha, bool clrMod)
{
    const int k = GetFastColorCurve(attribute);
    GetStrPovTexColorMapPigment(out, t2, filterAlpha, attribute, k, clrMod);
    wxString em = P::PovOutg(0.3);
    if (k != 0 && attribute) em = attribute->GetColorCurve(GLAttribute_cls::CURVE_AMBIENT)->GetStrPov();
    out += t2 + "finish { emission " + em + " diffuse 1 specular 0.3" + finishExtra + t2 + "}\n";
    if (!afterFinish.empty()) out += t2 + afterFinish;
}

void PovRayCtrl_cls::GetStrPovTexColorMapPigment(wxString& out, const wxString& tab, bool filterAlpha,
                                                 GLAttribute_cls* attribute, int k, bool clrMod)
{
    out += tab + "pigment{ ";
    const ColorCurve_cls* curve = attribute ? attribute->GetColorCurve(GLAttribute_cls::CURVE_AMBIENT + k) : nullptr;
    if (curve) {
        curve->GetStrPovScaling(out, wxString(), k);
        curve->GetStrPovColorMap(out, tab + P::GetTab(2), filterAlpha, attribute->mCAlphaFactorObj.mValue, clrMod);
    }
    out += tab + "}\n";
}

void PovRayCtrl_cls::GetStrPovTexColorMapGL(wxString& out, const wxString& t, const float colors[3][4],
                                            float roughness, const wxString& finishExtra,
                                            const wxString& afterFinish, GLAttribute_cls* attribute,
                                            bool filterAlpha, bool clrMod)
{
    out += t + "average\n" + t + "texture_map {\n";
    const wxString t3 = t + "\t";
    const bool ambBlack = attribute && attribute->IsBlack(0);
    const bool spcBlack = attribute && attribute->IsBlack(2);
    const bool ambMap = Mapped(attribute, 0);
    const bool spcMap = Mapped(attribute, 2);
    auto entry = [&](int k, int n) {
        if (Mapped(attribute, k)) {
            out += t3 + "[\n";
            GetStrPovTexColorMapPigment(out, t3 + "\t", filterAlpha, attribute, k, clrMod);
            PovMaterialColor_cls::GetStrPovTextureFinish(out, t3, k, roughness, finishExtra, afterFinish, n);
            out += "\n" + t3 + "]\n";
        } else {
            out += t3 + "[";
            PovMaterialColor_cls::GetStrPovMaterialColor(out, colors[k], filterAlpha,
                                                         clrMod && TintsComponent(attribute, k));
            PovMaterialColor_cls::GetStrPovTextureFinish(out, wxString(), k, roughness, finishExtra, afterFinish, n);
            out += "]\n";
        }
    };
    if (!ambBlack && !spcBlack && !ambMap && !spcMap) {
        // Ambient and specular constant: the diffuse map and one folded ambient-specular entry.
        out += t3 + "[\n";
        GetStrPovTexColorMapPigment(out, t3 + "\t", filterAlpha, attribute, 1, clrMod);
        PovMaterialColor_cls::GetStrPovTextureFinish(out, t3, 1, roughness, finishExtra, afterFinish, 2);
        out += "\n" + t3 + "]\n";
        out += t3 + "[";
        PovMaterialColor_cls::GetStrPovMaterialColor(out, colors[2], filterAlpha,
                                                     clrMod && TintsComponent(attribute, 2));
        out += PovMaterialColor_cls::GetStrPovTextureFinishAmbSp(roughness, colors[0], colors[2], finishExtra,
                                                                 afterFinish) +
               t3 + "]\n";
        out += t3 + "}\n";
        return;
    }
    const int n = 1 + (ambBlack ? 0 : 1) + (spcBlack ? 0 : 1);
    if (!ambBlack) entry(0, n);
    entry(1, n);
    if (!spcBlack) entry(2, n);
    out += t3 + "}\n";
}

namespace {
// The parameter list of a sphere macro; writer 0 various colour, 1 various alpha, 2 constant colour.
wxString SphereParams(int writer, bool constRadius, bool clrMod, const wxString& names)
{
    wxString s = "(VPos";
    if (writer == 0) s += "," + names;
    if (!constRadius) s += writer == 0 ? ",Radi" : ",Radi";
    if (writer != 2) s += ",FilterAlpha";
    if (clrMod) s += writer == 0 ? ", clrMod" : ",clrMod";
    return s + ")";
}

wxString SphereBody(bool constRadius, float size, const wxString& texture, const wxString& translateScale,
                    const wxString& scale)
{
    wxString s = constRadius ? "sphere{ <0,0,0>," + F6(size) + "\n" : wxString("sphere{ <0,0,0>, Radi\n");
    s += texture;
    s += "\ttranslate VPos" + translateScale + "\n";
    s += "\t" + scale;
    return s;
}
}  // namespace

// The texture of the sphere macros with constant colours. A sphere tinted in some of its material
// components alone takes the GL form with those tinted, in the fast mode too: the fast form's one
// pigment would tint its ambient light with the rest.
void PovRayCtrl_cls::SphereTexture(wxString& texture, const float colors[3][4], float roughness,
                                   const PovMaterialSettings& m, GLAttribute_cls* attribute, bool filterAlpha,
                                   bool clrMod)
{
    const wxString finish = PovMaterialText_cls::GetStrPovFinishOptions(m, false);
    const wxString normal = PovMaterialText_cls::GetStrPovNormal(m, 1);
    if (clrMod && attribute && IsSphereKind(attribute->GetDrawType())) {
        const bool tint[3] = {TintsComponent(attribute, 0), TintsComponent(attribute, 1), TintsComponent(attribute, 2)};
        texture += "\ttexture {\n" +
                   PovMaterialColor_cls::GetStrPovTextureGLColorTinted("\t", colors, roughness, finish, normal,
                                                                      filterAlpha, tint) +
                   "\t}\n";
        return;
    }
    GetStrPovTextureColor(texture, "\t", IsFastColor(), colors, roughness, wxString(), finish, normal, wxString(),
                          filterAlpha, false, clrMod);
}

wxString PovRayCtrl_cls::GetPovMacroSphereVariousColor(int type, const float colors[3][4], bool constantRadius,
                                                       float size, float roughness, GLAttribute_cls* attribute,
                                                       bool clrMod, const wxString& translateScale,
                                                       const wxString& scale)
{
    // In fast mode the one value is that of the curve the fast texture colours with.
    const wxString names = IsFastColor() ? wxString::Format("value1_%d", GetFastColorCurve(attribute))
                                         : wxString("value1_0, value1_1, value1_2");
    const PovMaterialSettings m = MaterialSettings(attribute);
    wxString texture;
    GetStrPovTexColorMap(texture, "\t", colors, roughness, PovMaterialText_cls::GetStrPovFinishOptions(m, false),
                         PovMaterialText_cls::GetStrPovNormal(m, 1), attribute, true, clrMod);
    return wxString::Format("#macro SP%d", type) + SphereParams(0, constantRadius, clrMod, names) + "\n" +
           SphereBody(constantRadius, size, texture, translateScale, scale);
}

wxString PovRayCtrl_cls::GetPovMacroSphereVariousAlpha(int type, const float colors[3][4], bool constantRadius,
                                                       float size, float roughness, GLAttribute_cls* attribute,
                                                       bool clrMod, const wxString& translateScale,
                                                       const wxString& scale)
{
    const PovMaterialSettings m = MaterialSettings(attribute);
    wxString texture;
    SphereTexture(texture, colors, roughness, m, attribute, true, clrMod);
    return wxString::Format("#macro SP%d", type) + SphereParams(1, constantRadius, clrMod, wxString()) + "\n" +
           SphereBody(constantRadius, size, texture, translateScale, scale);
}

wxString PovRayCtrl_cls::GetPovMacroSphereConstColor(int type, const float colors[3][4], bool constantRadius,
                                                     float size, float roughness, GLAttribute_cls* attribute,
                                                     bool clrMod, const wxString& translateScale,
                                                     const wxString& scale)
{
    const PovMaterialSettings m = MaterialSettings(attribute);
    wxString texture;
    SphereTexture(texture, colors, roughness, m, attribute, false, clrMod);
    return wxString::Format("#macro SP%d", type) + SphereParams(2, constantRadius, clrMod, wxString()) + "\n" +
           SphereBody(constantRadius, size, texture, translateScale, scale);
}

void PovRayCtrl_cls::GetStrPovParticleMacroObject(wxString& out, int objectIndex, double time,
                                                  const wxString& transform, bool clrMod, int slot)
{
    // The glyph is the Object filter at the type's place in the Object list, written even when
    // the filter itself is hidden; the macro closes the object. The views draw a glyph as the
    // slot's list (its pose and shape) under the particle's place and size, without the object's
    // affine map, and so does the scene.
    if (msfnGlyphText) msfnGlyphText(objectIndex, out, time, transform, clrMod, slot);
}

void PovRayCtrl_cls::GetStrPovParticleMacro(wxString& out, double time, GLAttribute_cls** attrs)
{
    if (GLDrawBillboard_cls::GetShownSnapShot()) GetStrPovParticleMacros(out, time, attrs);
}

void PovRayCtrl_cls::GetStrPovParticleMacros(wxString& out, double time, GLAttribute_cls** attrs)
{
    TypeValues v[4];
    GetTypeValues(v, attrs);
    const float* m = GLDrawBillboard_cls::msDataBoxScaleInvMatrix;
    const auto inv = [](float x) { return x != 0.f ? 1.f / x : 1.f; };
    const wxString translateScale = "* <" + F6(inv(m[0])) + "," + F6(inv(m[5])) + "," + F6(inv(m[10])) + ">";
    const wxString scale = "scale <" + F6(m[0]) + "," + F6(m[5]) + "," + F6(m[10]) + ">";
    const int types = SnapData_cls::GetClassifyMode() != 0 ? 4 : 1;
    std::vector<uint8_t> slots;
    bool useSlot[4];
    GetGlyphSlots(slots, useSlot, attrs);
    SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    for (int t = 0; t < types; ++t) {
        // Every type a list line can call gets its macro, also one with no particle now.
        if (!v[t].use || v[t].drawType == GLAttribute_cls::DRAW_HIDE) continue;
        GLAttribute_cls* a = attrs[t];
        // clrMod: a parameter of the macro, or the one constant particle colour it declares.
        const bool clrMod = !v[t].noClrMod || v[t].constTint;
        const wxString localTint =
            v[t].constTint ? "#local clrMod = " + P::PovOut4f("", v[t].tint, 6) + ";\n" : wxString();
        if (v[t].drawType == GLAttribute_cls::DRAW_OBJECT || v[t].drawType == GLAttribute_cls::DRAW_PSEUDO_OBJECT) {
            wxString params = v[t].constRadius ? "(Vpos" : "(Vpos,Radi";
            if (!v[t].noClrMod) params += ",clrMod";
            if (useSlot[t]) params += ",Slot";
            out += wxString::Format("#macro SP%d", t) + params + ")\n" + localTint;
            const wxString transform = (v[t].constRadius ? "scale " + F6(v[t].size) : wxString("scale Radi")) + "\n" +
                                       "\ttranslate Vpos" + translateScale;
            if (!useSlot[t]) {
                wxString glyph;
                GetStrPovParticleMacroObject(glyph, a->mCObjectIndex.mValue, time, transform, clrMod);
                // No Object filter at that place: the view draws nothing for the type, and so does
                // the macro (an empty body, not a lone closing brace).
                if (!glyph.empty()) out += glyph + "\t" + scale + "}\n";
                out += "#end\n";
                continue;
            }
            // The glyph's script picks a slot per particle: one case per slot a particle of the
            // type shows (slot 0 always, so the switch is never empty).
            bool shown[ObjectGlyph_cls::kSlots] = {true};
            const uint8_t* types = ListTypes(snap);
            for (size_t i = 0; i < slots.size(); ++i)
                if ((types ? (types[i] & 3) : 0) == t) shown[slots[i]] = true;
            out += "#switch (Slot)\n";
            for (int k = 0; k < ObjectGlyph_cls::kSlots; ++k) {
                if (!shown[k]) continue;
                wxString glyph;
                GetStrPovParticleMacroObject(glyph, a->mCObjectIndex.mValue, time, transform, clrMod, k);
                out += wxString::Format("#case (%d)\n", k) + glyph + "\t" + scale + "}\n#break\n";
            }
            out += "#end\n#end\n";
            continue;
        }
        float colors[3][4];
        for (int c = 0; c < 3; ++c) {
            a->GetColorCurve(GLAttribute_cls::CURVE_AMBIENT + c)->GetColor4fScaled(colors[c], 0.f);
            colors[c][3] = v[t].alpha;
        }
        // A component that shows the particle's own colour (all light of points and billboards,
        // a sphere's component whose curve depends on RGBA) is white light tinted by clrMod.
        if (clrMod)
            for (int c = 0; c < 3; ++c)
                if (v[t].ownColour[c]) std::fill(colors[c], colors[c] + 3, 1.0f);
        wxString macro;
        if (!v[t].constColor)
            macro = GetPovMacroSphereVariousColor(t, colors, v[t].constRadius, v[t].size, kRoughness, a, clrMod,
                                                  translateScale, scale);
        else if (!v[t].noWeight)
            macro = GetPovMacroSphereVariousAlpha(t, colors, v[t].constRadius, v[t].size, kRoughness, a, clrMod,
                                                  translateScale, scale);
        else
            macro = GetPovMacroSphereConstColor(t, colors, v[t].constRadius, v[t].size, kRoughness, a, clrMod,
                                                translateScale, scale);
        // The declared colour goes after the header line, before the sphere that uses it; the
        // header names no clrMod then.
        if (v[t].constTint) {
            const size_t eol = macro.find('\n');
            wxString header = macro.substr(0, eol);
            for (const char* param : {", clrMod)", ",clrMod)"})
                if (header.EndsWith(param)) header = header.substr(0, header.size() - strlen(param)) + ")";
            macro = header + "\n" + localTint + macro.substr(eol + 1);
        }
        out += macro;
        const SceneObjTexture_cls& mat = a->mCMaterial;
        if (mat.GetCastShadow() == 0) out += "\tno_shadow\n";
        const PovMaterialSettings ms = MaterialSettings(a);
        PovMaterialText_cls::GetStrPovInterior(out, ms);
        GetStrPovPhotonSetting(out, mat.GetAlpha(), ms.reflectMin, ms.reflectMax, mat.mCPhotonTarget.mValue,
                               mat.mCPhotonCollect.mValue);
        out += "}\n#end\n";
    }
}

bool PovRayCtrl_cls::GetParticleListData(PovParticleListData& d, GLAttribute_cls** attrs, bool fastColor,
                                         bool withSlots)
{
    SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    const ZSortOrder_cls* order = GLDrawBillboard_cls::mspIndexAndZ;
    if (!snap || !order || !order->Entries() || !snap->position) return false;
    d.order = order->entries;
    d.orderCount = GLDrawBillboard_cls::msDownsizedAtFBO0;
    d.particleCount = snap->particleNum;
    d.type = ListTypes(snap);
    d.pos = snap->position;
    d.radius = snap->radius;
    // The list writes the 16-bit channels as they are (values above 1 included).
    snap->EnsureWideColor(attrs);
    d.color = snap->color;
    GetParticleTypeData(d, attrs, fastColor);
    if (withSlots) {
        GetGlyphSlots(d.slotStore, d.useSlot, attrs);
        d.slot = d.slotStore.empty() ? nullptr : d.slotStore.data();
    }
    for (int t = 0; t < 4; ++t) {
        if (d.drawType[t] == GLAttribute_cls::DRAW_HIDE || d.constColor[t]) continue;
        float* values[3] = {nullptr, nullptr, nullptr};
        for (int c = 0; c < 3; ++c) snap->SetPValue1(&values[c], attrs[t], t, GLAttribute_cls::CURVE_AMBIENT + c);
        if (fastColor) {
            d.values[t][0] = values[GetFastColorCurve(attrs[t])];
        } else {
            for (int c = 0; c < 3; ++c) d.values[t][c] = values[c];
        }
    }
    return true;
}

void PovRayCtrl_cls::GetParticleTypeData(PovParticleListData& d, GLAttribute_cls** attrs, bool fastColor)
{
    TypeValues v[4];
    GetTypeValues(v, attrs);
    d.fastColor = fastColor;
    for (int t = 0; t < 4; ++t) {
        int drawType = v[t].use ? v[t].drawType : GLAttribute_cls::DRAW_HIDE;
        bool constColor = v[t].constColor, noWeight = v[t].noWeight;
        if (drawType == GLAttribute_cls::DRAW_OBJECT || drawType == GLAttribute_cls::DRAW_PSEUDO_OBJECT)
            constColor = noWeight = true;
        if (drawType == GLAttribute_cls::DRAW_PSEUDO_SPHERE) drawType = GLAttribute_cls::DRAW_SPHERE;
        // A glyph type without its Object filter has an empty macro: its particles get no line,
        // so that the list holds only calls that make an object.
        if (v[t].use && LacksGlyph(attrs[t])) drawType = GLAttribute_cls::DRAW_HIDE;
        d.drawType[t] = drawType;
        d.radiusType[t] = v[t].constRadius ? 1 : 0;
        d.size[t] = v[t].size;
        d.constColor[t] = constColor;
        d.noWeight[t] = noWeight;
        d.noClrMod[t] = v[t].noClrMod;
    }
}

void PovRayCtrl_cls::GetStrPovParticleParts(std::vector<std::string>& parts, GLAttribute_cls** attrs)
{
    parts.clear();
    PovParticleListData d;
    if (GetParticleListData(d, attrs, IsFastColor())) ThreadSPString_cls::WriteAll(parts, d);
    DeclareParticleParts(parts);
}

void PovRayCtrl_cls::DeclareParticleParts(std::vector<std::string>& parts)
{
    // One line per particle: fewer than two are written without the union POV-Ray warns on.
    size_t lines = 0;
    for (const std::string& p : parts) lines += static_cast<size_t>(std::count(p.begin(), p.end(), '\n'));
    parts.insert(parts.begin(), std::string("#declare PARTICLES=\n") + UnionOpen(lines) + "\n");
    parts.push_back("};\n\n");
}

void PovRayCtrl_cls::GetStrPovParticle(wxString& out, PDataBlock_cls*, GLAttribute_cls** attrs, double)
{
    std::vector<std::string> parts;
    GetStrPovParticleParts(parts, attrs);
    for (auto& p : parts) {
        out += wxString::FromAscii(p.data(), p.size());
        std::string().swap(p);
    }
}

wxString PovRayCtrl_cls::GetStrPovParticleObject(const wxString& name) const
{
    const wxString d = GetTab(miObjectIndent);
    wxString s = d + "object {\n" + d + "\t" + name + "\n";
    if (!mstrCopyTranslate.empty()) s += d + "\t" + mstrCopyTranslate + "\n";
    return s + d + "}\n";
}

void PovRayCtrl_cls::GetPovMacroTubeColor(wxString& out) const
{
    out += "#macro TUBEFIN(P0, P1, R)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n\tsphere{P1, R}\n}\n#end\n";
    const unsigned type = mpCAdvanced ? mpCAdvanced->mCLineType.mValue : 0;
    if (type == 0) {
        out += "#macro TUBE(P0, P1, R)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n}\n#end\n";
        out += "#macro TUBECLR(P0, P1, R, CLR, F_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
               "\tfinish {F_tmp}\n\tpigment { CLR }\n}\n#end\n";
        out += "#macro TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
               "\tfinish {F_tmp}\n\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n";
        out += "#macro TUBEFINCLR(P0, P1, R, CLR, F_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
               "\tsphere{P1, R}\n\tfinish {F_tmp}\n\tpigment { CLR }\n}\n#end\n";
        out += "#macro TUBEFINCLRN(P0, P1, R, CLR, F_tmp, N_tmp)\nunion{\n\tcylinder{P0, P1, R}\n\tsphere{P0, R}\n"
               "\tsphere{P1, R}\n\tfinish {F_tmp}\n\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n";
    } else if (type == 1) {
        out += "#macro TUBE(P0, P1, R)\ncylinder{P0, P1, R open\n}\n#end\n";
        const wxString clr = "cylinder{P0, P1, R open\n\tfinish {F_tmp}\n\tpigment { CLR }\n}\n#end\n";
        const wxString clrn = "cylinder{P0, P1, R open\n\tfinish {F_tmp}\n\tnormal {N_tmp}\n\tpigment { CLR }\n}\n#end\n";
        out += "#macro TUBECLR(P0, P1, R, CLR, F_tmp)\n" + clr;
        out += "#macro TUBECLRN(P0, P1, R, CLR, F_tmp, N_tmp)\n" + clrn;
        out += "#macro TUBEFINCLR(P0, P1, R, CLR, F_tmp)\n" + clr;
        out += "#macro TUBEFINCLRN(P0, P1, R, CLR, F_tmp, N_tmp)\n" + clrn;
    }
}

void PovRayCtrl_cls::GetStrPovPhotonSetting(wxString& out, double alpha, double reflectMin, double reflectMax,
                                            bool target, bool collect) const
{
    if (mpCPhotons) mpCPhotons->GetStrPovPhotonSetting(out, alpha, reflectMin, reflectMax, target, collect);
}
