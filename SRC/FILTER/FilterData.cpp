// Filter data: common settings, placement groups, copying and setting values by header.
#include "FILTER/FilterData.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"

namespace {
const wxString kXYZ[3] = {"x", "y", "z"};
}

FilterData_cls::FilterData_cls(wxString namePattern)
    : mpCTranslate(new ParamGroup_cls("Filter Translate", 3, kXYZ, 0, true)),
      mpCRotation(new ParamGroup_cls("Filter Rotation", 3, kXYZ, 0, true)),
      mpCScale(new ParamGroup_cls("Filter Scale", 3, kXYZ, 0, true))
{
    mCConfList.Add(&mCFilterValid, "FilterValid=", "1");
    mCConfList.Add(&mCFilterName, "FilterName=", namePattern);
    mCConfList.Add(&mCFilterGUIOpen, "FilterGUIOpen=", "1");
}

FilterCopyData_cls::FilterCopyData_cls() : FilterData_cls("CopyBox")
{
    for (int k = 0; k < 3; ++k) {
        mCConfList.Add(&mCArrayMin[k], wxString::Format("CopyArrayMin%d=", k), "0");
        mCConfList.Add(&mCArrayMax[k], wxString::Format("CopyArrayMax%d=", k), "1");
    }
    mCConfList.Add(&mCUseBoxCulling, "UseBoxCulling=", "0");
    mCConfList.Add(&mCUseExpression, "UseExpression=", "0");
    mCConfList.Add(&mCExpression, "Expression=", "return nx,ny,nz,true,true");
}

FilterData_cls::~FilterData_cls()
{
    delete mpCTranslate;
    delete mpCRotation;
    delete mpCScale;
}

void FilterData_cls::CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate,
                                         ParamGroup_cls* rotation, ParamGroup_cls* scale, ParamGroup_cls*)
{
    if (!source || source == this)
        return;
    // Both lists belong to the same class, so positions and types match.
    if (source->mCConfList.GetCount() >= mCConfList.GetCount())
        mCConfList.CopyListComponentFromP(&source->mCConfList);
    mpCTranslate->CopyFromP(translate ? translate : source->mpCTranslate);
    mpCRotation->CopyFromP(rotation ? rotation : source->mpCRotation);
    mpCScale->CopyFromP(scale ? scale : source->mpCScale);
}

wxString FilterData_cls::GetHeaderStrFromPointer(const void* address) const
{
    return mCConfList.GetHeaderStrFromPointer(address);
}

void FilterData_cls::SetValue(wxString address, double d, int i, wxString s)
{
    wxString key = address;
    long element = 0;
    int sep = address.Find("::");
    if (sep != wxNOT_FOUND) {
        key = address.Left(sep);
        wxString rest = address.Mid(sep + 2);
        int eq = rest.Find('=');
        if (eq == wxNOT_FOUND || !rest.Mid(eq + 1).ToLong(&element))
            return;
    }
    ConfItem_cls* item = mCConfList.GetPCItem(key);
    if (!item)
        return;
    const bool inArray = element >= 0 && element < CONFITEM_MAX_DIM;
    switch (item->GetType()) {
    case CONFITEM_STR: item->mStr = s; break;
    case CONFITEM_INT: static_cast<ConfItemINT_cls*>(item)->mValue = i; break;
    case CONFITEM_UINT: static_cast<ConfItemUINT_cls*>(item)->mValue = static_cast<uint32_t>(i); break;
    case CONFITEM_FLOAT: static_cast<ConfItemFLOAT_cls*>(item)->mValue = static_cast<float>(d); break;
    case CONFITEM_DOUBLE: static_cast<ConfItemDOUBLE_cls*>(item)->mValue = d; break;
    case CONFITEM_BOOL: static_cast<ConfItemBOOL_cls*>(item)->mValue = i != 0; break;
    // Array elements: only those inside the item's dimension (a stored header may be stale).
    case CONFITEM_INTARRAY: {
        auto* a = static_cast<ConfItemINTARRAY_cls*>(item);
        if (inArray && element < a->mDim)
            a->mValues[element] = i;
        break;
    }
    case CONFITEM_FLOATARRAY: {
        auto* a = static_cast<ConfItemFLOATARRAY_cls*>(item);
        if (inArray && element < a->mDim)
            a->mValues[element] = static_cast<float>(d);
        break;
    }
    case CONFITEM_DOUBLEARRAY: {
        auto* a = static_cast<ConfItemDOUBLEARRAY_cls*>(item);
        if (inArray && element < a->mDim)
            a->mValues[element] = d;
        break;
    }
    default: break;
    }
}

ParamGroup_cls* FilterData_cls::GetPCParamGroupFromTag(const wxString& tag) const
{
    for (ParamGroup_cls* g : {mpCTranslate, mpCRotation, mpCScale})
        if (g->mStrName == tag || g->mStrName.EndsWith(" " + tag))
            return g;
    return nullptr;
}

FilterData_cls* NewFilterDataOfType(int type)
{
    switch (type) {
    case 0: return new FilterBooleanData_cls;
    case 1: return new FilterDataBoxData_cls;
    case 2: return new FilterObjectData_cls;
    case 3: return new FilterGridData_cls;
    case 4: return new FilterTextData_cls;
    case 5: return new FilterFogData_cls;
    case 6: return new FilterFilteringData_cls;
    case 7: return new FilterCopyData_cls;
    case 8: return new FilterStickData_cls;
    case 9: return new FilterBGData_cls;
    case 10: return new FilterPeriodicData_cls;
    case 11: return new FilterBoxCullingData_cls;
    case 12: return new FilterAnalyticsData_cls;
    case 13: return new FilterLocusData_cls;
    case 14: return new FilterInfoData_cls;
    default: return nullptr;
    }
}
