// Locus trails in POV-Ray scenes: a union of tubes (the TUBE, TUBECLR and TUBECLRN macros of the
// scene writer) declared as "LOCUS_" + the filter's name, and the object statement that places it.
// Called through the Object controller by the POV-Ray scene writer.
#include "FILTER/FilterTypes.h"
#include "POVRAY/PovOptions.h"
#include "POVRAY/PovRayCtrl.h"
#include "POVRAY/PovRender.h"

namespace {
// Writes the trail as POV-Ray text in two steps. GetStrPovLocusDefine declares the finish, the
// optional normal and a union with one tube line per particle and trail piece, taken from the same
// WalkTrail pieces as the GL drawing. GetStrPovRealLocus then places that union by the name kept
// in mStrPovName, so the definition has to be written first. The three LocusSnap_cls::GetStrPov
// overloads append to the text and leave the slot unchanged.
wxString Point(const float* p)
{
    return PovSerialize_cls::PovOut3f(p, 4);
}

wxString Colour(const float* c)
{
    return PovSerialize_cls::PovOut4fRGBTfromRGBA(c, 3, true, false);
}

wxString RadiusF(float r)
{
    return PovSerialize_cls::PovOutf(r, 6);
}

// The line refers to F_tmp, and with normal also to N_tmp, so these must be declared earlier in
// the scene. It ends in exactly one newline, which GetStrPovLocusDefine relies on to count tubes.
wxString Coloured(bool normal, const wxString& p0, const wxString& p1, const wxString& r, const float* colour)
{
    if (normal)
        return "TUBECLRN(" + p0 + "," + p1 + "," + r + "," + Colour(colour) + ", F_tmp, N_tmp)\n";
    return "TUBECLR(" + p0 + "," + p1 + "," + r + "," + Colour(colour) + ", F_tmp)\n";
}
}  // namespace

// Writes one tube for each particle usable at both ends. A single-coloured trail uses TUBE without
// a colour and takes the pigment and finish of the surrounding union. Otherwise the whole tube
// gets colorA, the colour at the piece's start, with no gradient to its end.
void LocusSnap_cls::GetStrPov(wxString& out, bool normal, const LocusSnap_cls* next, const float* colorA, float radius,
                              bool single) const
{
    if (!next || next->mLocusNum != mLocusNum)
        return;
    const wxString r = PovSerialize_cls::PovOutfS(radius, 5);
    for (size_t k = 0; k < static_cast<size_t>(mLocusNum); ++k) {
        if (!mpValid[k] || !next->mpValid[k])
            continue;
        const wxString p0 = Point(&mpPos[k * 3]), p1 = Point(&next->mpPos[k * 3]);
        if (single)
            out += "TUBE(" + p0 + "," + p1 + "," + r + ")\n";
        else
            out += Coloured(normal, p0, p1, r, colorA);
    }
}

// The tail tube starts part way, at the position moved by velocity * dt. With x = 0.5 and times 4
// and 6, dt is 1. Without velocities the whole segment is written, still with its own colour.
void LocusSnap_cls::GetStrPov(wxString& out, bool normal, const LocusSnap_cls* next, float x, const float* colorA,
                              float radius) const
{
    if (!HasVelocity()) {
        GetStrPov(out, normal, next, colorA, radius, false);
        return;
    }
    if (!next || next->mLocusNum != mLocusNum)
        return;
    const float dt = static_cast<float>(x * (mTimeNext - mTime));
    const wxString r = RadiusF(radius);
    for (size_t k = 0; k < static_cast<size_t>(mLocusNum); ++k) {
        if (!mpValid[k] || !next->mpValid[k])
            continue;
        const float* p = &mpPos[k * 3];
        const float* v = &mpV[k * 3];
        const float q[3] = {p[0] + v[0] * dt, p[1] + v[1] * dt, p[2] + v[2] * dt};
        out += Coloured(normal, Point(q), Point(&next->mpPos[k * 3]), r, colorA);
    }
}

// The head tube needs only this snapshot and its velocities. Its colour is written into the line
// even for a single-coloured trail, and in POV-Ray a part's own texture takes precedence over the
// union's.
void LocusSnap_cls::GetStrPov(wxString& out, bool normal, float offset, const float* colorA, float radius) const
{
    if (!HasVelocity())
        return;
    const wxString r = RadiusF(radius);
    for (size_t k = 0; k < static_cast<size_t>(mLocusNum); ++k) {
        if (!mpValid[k])
            continue;
        const float* p = &mpPos[k * 3];
        const float* v = &mpV[k * 3];
        const float q[3] = {p[0] + v[0] * offset, p[1] + v[1] * offset, p[2] + v[2] * offset};
        out += Coloured(normal, Point(p), Point(q), r, colorA);
    }
}

void FilterLocus_cls::GetStrPovLocusDefine(wxString& out, int index, float offset)
{
    FilterLocusData_cls* d = GetPCData();
    // Paired with ChangeCustomName(1) at the end; a return added in between would skip the second
    // call.
    d->ChangeCustomName(0);
    // Kept in the filter because GetStrPovRealLocus refers to the object by this name.
    mStrPovName = PovRayCtrl_cls::GetPovIdentifier(this, "LOCUS_" + d->GetName());
    const Geometry g = CalcGeometry(index, offset);
    PovRayCtrl_cls* pov = PovRayCtrl_cls::mspCThis;
    const bool unicolor = pov && pov->mpCFormat ? pov->mpCFormat->mCLineUnicolor.mValue : true;
    out += "#declare F_tmp=finish{" + d->mCMaterial.GetStrPovFinishOptions(unicolor) + "}\n";
    const wxString normalText = d->mCMaterial.GetStrPovNormal(0);
    const bool normal = !normalText.empty();
    // N_tmp is declared only when there is normal text, and the same flag decides whether the
    // tubes and the union mention it.
    if (normal)
        out += "#declare N_tmp=" + normalText + "\n";
    out += "#declare " + mStrPovName + "=";
    // Marks where the union text starts, for the tube count and FitUnion below.
    const size_t open = out.length();
    out += "union{\n";
    // The radius is the line width times the base: width 3 with the fallback 0.001 gives 0.003.
    const float base = pov && pov->mpCAdvanced ? pov->mpCAdvanced->mCLineWidthBase.mValue : 0.001f;
    const float radius = static_cast<float>(d->mCMaterial.mCWidthLine.mValue) * base;
    float colour0[4];
    ColorAt(mColorIndexMin, colour0);  // parameter 0
    const ColorCurve_cls* curve = d->GetColorCurve();
    const bool single = curve && !curve->IsUse();
    WalkTrail(index, offset, g, [&](const TrailPiece& p) {
        float a[4];
        ColorAt(p.from, a);
        if (p.kind == TrailPiece::Tail)
            p.snap->GetStrPov(out, normal, p.next, g.x, a, radius);
        else if (p.kind == TrailPiece::Segment)
            p.snap->GetStrPov(out, normal, p.next, a, radius, single);
        else
            p.snap->GetStrPov(out, normal, offset, a, radius);
    });
    // One tube per line.
    size_t tubes = 0;
    // The "union{" line is counted too, so tubes is at least 1 and tubes - 1 cannot wrap below
    // zero. One tube gives 2 newlines and passes 1. Counting stops at 3, so a 2 passed on means
    // two or more and a long trail is not scanned to its end.
    for (size_t k = open; k < out.length() && tubes < 3; ++k)
        tubes += out[k] == '\n' ? 1 : 0;
    FitUnion(out, open, tubes - 1);
    // Supplies the texture for the TUBE lines, which carry none of their own.
    if (single) {
        out += "pigment { " + Colour(colour0) + "}\nfinish { F_tmp}\n";
        if (normal)
            out += "normal { N_tmp}\n";
    }
    if (d->mCMaterial.mCCastShadow.mValue == 0)
        out += "no_shadow";
    out += "}\n";
    d->ChangeCustomName(1);
}

void FilterLocus_cls::GetStrPovRealLocus(wxString& out, int index, float offset, bool copy)
{
    (void)index;
    (void)offset;
    FilterLocusData_cls* d = GetPCData();
    // The same rule as in GLDrawRealObject: a trail in world coordinates is placed once and not
    // again for copies.
    if (!d->IsValid() || (d->mCWorldCoord.mValue && copy))
        return;
    out += "object {" + GetTab(1) + "\n" + mStrPovName + "\n}\n";
}
