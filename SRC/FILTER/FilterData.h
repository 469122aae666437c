// Data side of the filters: the settings and placement groups every filter type holds, and
// one data class per filter type. The controller (FilterCtrl.h) creates and copies them.
#pragma once
#include "CONFITEM/ConfItemList.h"
#include <wx/string.h>

class ParamGroup_cls;

class FilterData_cls {
public:
    explicit FilterData_cls(wxString namePattern);
    virtual ~FilterData_cls();
    FilterData_cls(const FilterData_cls&) = delete;
    FilterData_cls& operator=(const FilterData_cls&) = delete;

    // Copies settings (by position) and the three placement groups from a data object of the
    // same type; a null group means the source's own group. extra is for types that hold one.
    virtual void CopyFilterDataFromP(FilterData_cls* source, ParamGroup_cls* translate,
                                     ParamGroup_cls* rotation, ParamGroup_cls* scale,
                                     ParamGroup_cls* extra = nullptr);

    // Key of the own settings item whose value lies at the address, or empty.
    wxString GetHeaderStrFromPointer(const void* address) const;
    // Sets the item named by a header ("KEY=" or "KEY=::DIM=j") from the fitting argument.
    void SetValue(wxString address, double d, int i, wxString s);
    // The placement group whose name ends with the tag ("Translate", "Rotation", "Scale").
    ParamGroup_cls* GetPCParamGroupFromTag(const wxString& tag) const;

    wxString GetName() const { return mCFilterName.mStr; }

    ConfItemList_cls mCConfList;
    ConfItemBOOL_cls mCFilterValid;
    ConfItemSTR_cls mCFilterName;
    ConfItemBOOL_cls mCFilterGUIOpen;
    ParamGroup_cls* mpCTranslate;
    ParamGroup_cls* mpCRotation;
    ParamGroup_cls* mpCScale;
};

// One data class per filter type; constructed without arguments.
#define P3_FILTER_DATA_CLASS(NAME, PATTERN)                   \
    class NAME : public FilterData_cls {                      \
    public:                                                   \
        NAME() : FilterData_cls(PATTERN) {}                   \
    };
P3_FILTER_DATA_CLASS(FilterBooleanData_cls, "Boolean")
P3_FILTER_DATA_CLASS(FilterDataBoxData_cls, "DataBox")
P3_FILTER_DATA_CLASS(FilterObjectData_cls, "Object")
P3_FILTER_DATA_CLASS(FilterGridData_cls, "Grid")
P3_FILTER_DATA_CLASS(FilterTextData_cls, "Text")
P3_FILTER_DATA_CLASS(FilterFogData_cls, "Fog")
P3_FILTER_DATA_CLASS(FilterFilteringData_cls, "Filtering")
P3_FILTER_DATA_CLASS(FilterStickData_cls, "Stick")
P3_FILTER_DATA_CLASS(FilterBGData_cls, "BG")
P3_FILTER_DATA_CLASS(FilterPeriodicData_cls, "Periodic")
P3_FILTER_DATA_CLASS(FilterBoxCullingData_cls, "BoxCulling")
P3_FILTER_DATA_CLASS(FilterAnalyticsData_cls, "Analytics")
P3_FILTER_DATA_CLASS(FilterLocusData_cls, "Locus")
P3_FILTER_DATA_CLASS(FilterInfoData_cls, "Info")
#undef P3_FILTER_DATA_CLASS

// The CopyBox filter's settings: the block of periodic cells drawn (end exclusive per axis), the
// per-copy frustum test and the copy script.
class FilterCopyData_cls : public FilterData_cls {
public:
    FilterCopyData_cls();
    ConfItemINT_cls mCArrayMin[3], mCArrayMax[3];
    ConfItemBOOL_cls mCUseBoxCulling;
    ConfItemBOOL_cls mCUseExpression;
    ConfItemSTR_cls mCExpression;
};

// A new data object of the class that belongs to a filter type (0-14); null for other numbers.
FilterData_cls* NewFilterDataOfType(int type);
