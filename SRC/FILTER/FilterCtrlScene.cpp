// The Object controller's scene objects: the Object, Locus, Text and Grid filters drawn in the
// views (shadow, object and grid passes) and written into POV-Ray scenes, and the World
// controller's backgrounds. Each type draws and writes itself; here they are visited in list
// order with the data box frame their settings ask for.
#include "FILTER/FilterCtrl.h"
#include "APPEARANCE/GLAttribute.h"
#include "DRAW/VBOBaseObject.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "VIEW/PositionAndDirection.h"
#include "VIEW/TagObject.h"
#include <GL/gl.h>

namespace {

// The data box frame of an Object (2) or Locus (13) filter: applied when a data box is given, its
// influence is not 0 and the filter's "DataBoxCoord=" is on.
bool UsesDataBoxFrame(FilterBase_cls* filter, FilterData_cls* dataBox)
{
    // The data box is never placed inside its own frame.
    if (!dataBox || dataBox == filter->GetPCData())
        return false;
    // The cast is unchecked: the caller must pass the data of a data box filter, or null for no
    // frame.
    auto* box = static_cast<FilterDataBoxData_cls*>(dataBox);
    if (box->mCDataBoxInfluence.mValue == 0)
        return false;
    FilterData_cls* d = filter->GetPCData();
    if (filter->GetType() == 2)
        return static_cast<FilterObjectData_cls*>(d)->mCDataBoxCoord.mValue;
    if (filter->GetType() == 13)
        return static_cast<FilterLocusData_cls*>(d)->mCDataBoxCoord.mValue;
    return false;
}

}  // namespace

// Draws the shadows of the Object filters only; Locus and Text filters are passed over here. The
// frame test is written out instead of using UsesDataBoxFrame because it is narrower: the
// influence must be 1 or 2, not merely different from 0.
void FilterCtrl_cls::GLDrawShadow(FilterData_cls* dataBox, double time, int light, int sample, bool copy,
                                  const PositionAndDirection_cls& pose)
{
    (void)time;
    (void)light;
    (void)pose;
    // Counts by index because the filter's list position is handed to its shadow drawing.
    for (int i = 0; i < GetCount(); ++i) {
        FilterBase_cls* f = mvpCFilters[i];
        if (f->GetType() != 2)
            continue;
        // The push and pop around each filter keep a data box matrix set for one from reaching the
        // next.
        glPushMatrix();
        if (dataBox && dataBox != f->GetPCData()) {
            auto* box = static_cast<FilterDataBoxData_cls*>(dataBox);
            const unsigned influence = box->mCDataBoxInfluence.mValue;
            if ((influence == 1 || influence == 2) &&
                static_cast<FilterObjectData_cls*>(f->GetPCData())->mCDataBoxCoord.mValue)
                box->GLSetMatrix();
        }
        static_cast<FilterObject_cls*>(f)->GLDrawShadow(copy, i, sample);
        glPopMatrix();
    }
}

// Makes two passes over the list: Object and Locus filters first, each in the data box frame if it
// asks for it, then the Text filters. A Text placed first in the list is therefore still drawn
// last.
void FilterCtrl_cls::GLDrawRealObject(FilterData_cls* dataBox, int index, double time, float offset, int lightNumber,
                                      bool copy, int pass, const PositionAndDirection_cls& pose)
{
    for (FilterBase_cls* f : mvpCFilters) {
        const int type = f->GetType();
        if (type != 2 && type != 13)
            continue;
        glPushMatrix();
        if (UsesDataBoxFrame(f, dataBox))
            dataBox->GLSetMatrix();
        if (type == 2)
            static_cast<FilterObject_cls*>(f)->GLDrawRealObject(index, time, lightNumber, copy, pass);
        else
            static_cast<FilterLocus_cls*>(f)->GLDrawRealObject(index, offset, copy, pass);
        glPopMatrix();
    }
    // Texts after every object and trail.
    for (FilterBase_cls* f : mvpCFilters) {
        if (f->GetType() != 4)
            continue;
        // Texts get a saved matrix but no data box frame; they receive the view pose instead.
        glPushMatrix();
        static_cast<FilterText_cls*>(f)->GLDrawRealText(copy, pose);
        glPopMatrix();
    }
    // Called once after both passes, so no drawing in this method follows it.
    VBOBaseObject_cls::FinishClientState();
}

// Grids are drawn without a data box frame or a matrix push here; the tag list is only passed
// through to each grid.
void FilterCtrl_cls::GLDrawRealGrid(double time, const PositionAndDirection_cls& pose, std::vector<TagObject_cls>* tags)
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 3)
            static_cast<FilterGrid_cls*>(f)->GLDrawRealGrid(time, pose, tags);
}

// Writes the includes of each Object filter and tells it whether a particle attribute calls it as
// a glyph. One calling attribute out of the four is enough.
void FilterCtrl_cls::GetStrPovInclude(wxString& out, GLAttribute_cls** attributes)
{
    // The index runs over the whole list, not over the Objects alone: in a list of a Grid and then
    // an Object, the attributes are asked about object 1.
    for (int i = 0; i < GetCount(); ++i) {
        FilterBase_cls* f = mvpCFilters[i];
        if (f->GetType() != 2)
            continue;
        bool glyph = false;
        // Both the array and its entries may be null; a non-null array must have four entries.
        for (int t = 0; attributes && t < 4; ++t)
            if (attributes[t] && attributes[t]->IsObjectCalling(i))
                glyph = true;
        static_cast<FilterObject_cls*>(f)->GetStrPovInclude(out, glyph);
    }
}

// Writes only the definitions of the Locus filters; their use in the scene is written by
// GetStrPovRealObject, which takes the same index and offset.
void FilterCtrl_cls::GetStrPovRealLocusDefinitions(wxString& out, int index, float offset)
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 13)
            static_cast<FilterLocus_cls*>(f)->GetStrPovLocusDefine(out, index, offset);
}

// Backgrounds are written only here, since GetStrPovRealObject has no case for type 9.
void FilterCtrl_cls::GetStrPovBG(wxString& out, double time, PovRayCtrl_cls* pov)
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 9)
            static_cast<FilterBG_cls*>(f)->GetStrPovBG(out, time, pov);
}

// Writes the scene objects in one pass in list order, so a Text keeps its list position here,
// unlike in GLDrawRealObject.
void FilterCtrl_cls::GetStrPovRealObject(wxString& out, int index, double time, float offset, bool copy, int tabs,
                                         const PositionAndDirection_cls& pose)
{
    // A negative tab count must be cut to 0 before the cast, which would turn -1 into a huge
    // length. A count of 2 gives two tab characters.
    const wxString indent(wxUniChar('\t'), static_cast<size_t>(tabs > 0 ? tabs : 0));
    for (FilterBase_cls* f : mvpCFilters) {
        switch (f->GetType()) {
        case 2:
            static_cast<FilterObject_cls*>(f)->GetStrPovRealObject(out, time, mStrCopyTranslate, copy, indent, false,
                                                                   false, true);
            break;
        case 3:
            static_cast<FilterGrid_cls*>(f)->GetStrPovRealGrid(out, time, copy, indent, pose);
            break;
        case 4:
            static_cast<FilterText_cls*>(f)->GetStrPovRealText(out, time, copy, pose);
            break;
        case 13:
            static_cast<FilterLocus_cls*>(f)->GetStrPovRealLocus(out, index, offset, copy);
            break;
        // Types without a scene object write nothing, so the list may hold any mixture.
        default:
            break;
        }
    }
}
