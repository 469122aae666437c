// The Stick filter's drawing and POV-Ray text: it refreshes its stick list (file or distance
// search) for the drawn frame, draws it after the particles of each copy, and writes its tube
// macro and STICKS unions. Called by the views' copy loop and the POV-Ray scene writer.
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterTypes.h"
#include "APPEARANCE/ColorCurve.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawData.h"
#include "DRAW/ZSort.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovObjectSticks.h"
#include "POVRAY/PovSerialize.h"
#include "SCENE/SceneObjTexture.h"
#include <GL/gl.h>

bool FilterStick_cls::msbPovFastColoring = true;

FilterStickData_cls::~FilterStickData_cls() = default;

// The position among the parent's Stick filters, from which the POV-Ray names are made. The macro
// and the unions of one export must be written with the same filter order, or the unions would
// call a macro under another name.
int FilterStick_cls::GetStickSlot() const
{
    if (!mpCParent)
        return 0;
    const std::vector<FilterBase_cls*> sticks = mpCParent->GetVpCSticks();
    for (size_t i = 0; i < sticks.size(); ++i)
        if (sticks[i] == this)
            return static_cast<int>(i);
    return 0;
}

namespace {
// Slot 0 gives the plain name CY, slot 2 gives CY_F2, so the macros of several Stick filters do
// not redefine each other.
wxString MacroName(int slot) { return slot == 0 ? wxString("CY") : wxString::Format("CY_F%d", slot); }
// The copy number is appended to this prefix. The closing underscore keeps it apart from the slot:
// slot 1, copy 2 is STICKS_F1_2, while slot 0 gives STICKS2.
wxString UnionPrefix(int slot) { return slot == 0 ? wxString("STICKS") : wxString::Format("STICKS_F%d_", slot); }
}  // namespace

// The list is refreshed first, then its message is collected, the shader chosen and the sticks
// drawn, so that message and picture belong to the same list.
void FilterStick_cls::GLDrawStick(bool update, GLDrawData_cls* drawer, PeriodicBoundary_cls* box, int boundaryBits,
                                  int frame, const PositionAndDirection_cls& camera, int shaderPass, bool adjacency,
                                  int pass, wxString* message)
{
    (void)drawer;
    FilterStickData_cls* d = GetPCData();
    if (!d->IsValid())
        return;
    SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    PovObjectSticks_cls& list = *d->mpCSticks;
    const ArrayAndIndex_cls* order = GLDrawBillboard_cls::mspIndexAndZ ? GLDrawBillboard_cls::mspIndexAndZ->Entries()
                                                                       : nullptr;
    // Without a sorted order the count must be 0 too, as it says how many entries of order may be
    // read.
    const int orderCount = order ? GLDrawBillboard_cls::msDownsizedAtFBO0 : 0;
    // With update false or no snapshot, the list of the last refresh is drawn again. A calculated
    // list takes its criteria from the panel's values, a file list depends on the path and the
    // frame.
    if (update && snap) {
        if (d->mCCalcType.mValue == 1)
            list.CalcFromData(snap, order, orderCount, static_cast<int>(d->mCCritType.mValue), d->mCCritA.mValue,
                              d->mCCritB.mValue, static_cast<int>(d->mCSpecType.mValue), d->mCSpecA.mValue,
                              d->mCSpecB.mValue);
        else
            list.ReadListFromFile(d->mCStickPath.mStr, frame);
    }
    if (message && !list.GetStrMessage().empty())
        *message += d->GetName() + ": " + list.GetStrMessage() + "\n";
    glDisable(GL_TEXTURE_2D);
    ShaderCtrl_cls* shaders = GLAttribute_cls::mspCShaderCtrl;
    // In an adjacency pass the shader bound by the caller stays in place. Otherwise it is ended
    // here, and a new one is begun for cylinders alone; lines are drawn without it.
    if (shaders && !adjacency) {
        shaders->EndShader(0);
        shaders->SetTextureState(0);
        if (d->mCStickType.mValue == 1)
            shaders->BeginShader(d->mpCTexture.get(), shaderPass, false);
    }
    list.CheckValidity(snap);
    if (box)
        list.SetPPeriodicBoundary(box);
    // Lines and cylinders have separate alpha values in the same texture object.
    const float alpha = d->mCStickType.mValue == 1 ? d->mpCTexture->mCAlpha.mValue : d->mpCTexture->mCAlphaLine.mValue;
    list.GLDraw(update, snap, order, orderCount, static_cast<int>(d->mCStickType.mValue), alpha, d->mCStickRadius.mValue,
                d->mCStickWidth.mValue, boundaryBits, pass, camera, d->mvpCColorCurve, d->mpCTexture.get(), adjacency);
    if (shaders && !adjacency)
        shaders->EndShader(0);
}

wxString FilterStick_cls::GetStrPovCylinderMacro()
{
    FilterStickData_cls* d = GetPCData();
    d->mpCSticks->IsConstantFactor();
    const SceneObjTexture_cls& tex = *d->mpCTexture;
    // GetStrPovSticksRef passes the same MacroName to the stick list, so a change of this name or
    // its three parameters must be made on both sides.
    wxString out = "#macro " + MacroName(GetStickSlot()) + "(VPos0,VPos1,FilterAlpha)\n";
    // Cylinder sticks have their radius; line sticks are as thick as their line width, turned
    // into a tube radius as the grid's and the locus's lines are.
    const double radius = d->mCStickType.mValue == 1
                              ? double(d->mCStickRadius.mValue)
                              : double(d->mCStickWidth.mValue) *
                                    (FilterGrid_cls::mspLineWidthBase ? *FilterGrid_cls::mspLineWidthBase : 0.001f);
    // A line width of 3 with the fallback base 0.001 gives a radius of 0.003. The word open leaves
    // off the two end discs of the cylinder.
    out += "cylinder{ VPos0,VPos1," + PovSerialize_cls::PovOutd(radius, 6) + " open\n";
    // These colours stand in when the filter has fewer than three curves; each curve present
    // overwrites its row with its colour at 0.
    float colours[3][4] = {{0.2f, 0.16f, 0.04f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.7f, 0.7f, 0.7f, 1}};
    for (size_t k = 0; k < 3 && k < d->mvpCColorCurve.size(); ++k)
        d->mvpCColorCurve[k]->GetColor4fNormal(colours[k], 0.f);
    tex.GetAlphaInfo(colours);
    PovSerialize_cls::GetStrPovTextureColor(out, "\t", msbPovFastColoring, colours, 0.024336f, wxString(),
                                            tex.GetStrPovFinishOptions(false), tex.GetStrPovNormal(1), wxString(), true,
                                            false, false);
    tex.GetStrPovInterior(out);
    // It has to stand before the closing brace, since no_shadow is a modifier of the cylinder.
    if (tex.mCCastShadow.mValue == 0)
        out += "\tno_shadow\n";
    out += "}\n#end\n\n";
    return out;
}

void FilterStick_cls::GetStrPovSticksRef(wxString& out, GLDrawData_cls* drawer)
{
    (void)drawer;
    FilterStickData_cls* d = GetPCData();
    if (!d->IsValid())
        return;
    const int slot = GetStickSlot();
    const ArrayAndIndex_cls* order = GLDrawBillboard_cls::mspIndexAndZ ? GLDrawBillboard_cls::mspIndexAndZ->Entries()
                                                                       : nullptr;
    const int orderCount = order ? GLDrawBillboard_cls::msDownsizedAtFBO0 : 0;
    SnapData_cls* snap = GLDrawBillboard_cls::GetShownSnapShot();
    if (PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic())
        d->mpCSticks->SetPPeriodicBoundary(box);
    const wxString prefix = UnionPrefix(slot);
    // Written straight onto out (the text of many sticks is large).
    const size_t at = out.length();
    d->mpCSticks->GetStrPovSticksRef(out, snap, order, orderCount, prefix, MacroName(slot));
    // Whether a list was written is read from the new text itself: it counts as written if it
    // starts with "#declare" at the old end of out.
    if (out.compare(at, 8, "#declare") != 0) {
        // No list for this snapshot: a comment, and objects without a surface so that every name
        // the scene refers to exists.
        out += "\n";
        for (int c = 0; c < 8; ++c)
            out += wxString::Format("#declare %s%d=\n%s\n};\n", prefix, c, UnionOpen(0));
    }
    // Each later filter wraps the union declared so far and adds its own: after slots 0, 1 and 2,
    // STICKS3 holds the sticks of all three. The scene can keep to the names STICKS0 to STICKS7,
    // but slot 0 must be written first.
    if (slot > 0)
        for (int c = 0; c < 8; ++c)
            out += wxString::Format("#declare STICKS%d=union{object{STICKS%d} object{%s%d}}\n", c, c, prefix, c);
}
