// Filter controller: creating, removing, moving filters; values and keys addressed by name.
#include "FILTER/FilterCtrl.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterCopy.h"
#include "PARAM/ParamGroup.h"

Main_cls* FilterCtrl_cls::mspCParentMainLink = nullptr;
FilterCtrl_cls* FilterCtrl_cls::mspCInstances[3] = {nullptr, nullptr, nullptr};

FilterBase_cls::FilterBase_cls(FilterCtrl_cls* parent, int type, FilterData_cls* data)
    : mpCParent(parent), miType(type), mpCData(data) {}

FilterBase_cls::~FilterBase_cls()
{
    delete mpCData;
}

FilterCtrl_cls::FilterCtrl_cls(Main_cls* main, int category) : miCategory(category)
{
    if (main) {
        mspCParentMainLink = main;
        if (category >= 0 && category < 3)
            mspCInstances[category] = this;
    }
}

FilterCtrl_cls::~FilterCtrl_cls()
{
    // Undo commands address filters through this controller: they go with it.
    UndoManager_cls::DropCommandsOn(this, sizeof(*this));
    ClearFilters();
    for (FilterCtrl_cls*& p : mspCInstances)
        if (p == this)
            p = nullptr;
}

namespace {
// Boolean and Filtering filters change which particles are drawn: the depth sort is redone.
bool ChangesDepthSort(int type)
{
    return type == 0 || type == 6;
}
}  // namespace

wxString FilterCtrl_cls::UniqueName(const wxString& pattern) const
{
    if (!GetPCFilterByName(pattern))
        return pattern;
    for (int n = 1;; n++) {
        wxString name = pattern + wxString::Format("%d", n);
        if (!GetPCFilterByName(name))
            return name;
    }
}

FilterBase_cls* FilterCtrl_cls::AddFilter(int type, int slot, FilterData_cls* data, ParamGroup_cls* translate,
                                          ParamGroup_cls* rotate, ParamGroup_cls* scale)
{
    FilterData_cls* own = NewFilterDataOfType(type);
    if (!own)
        return nullptr;
    if (data) {
        own->CopyFilterDataFromP(data, translate, rotate, scale);
        // A pasted copy beside its original gets a name of its own: commands find filters by name.
        own->mCFilterName.mStr = UniqueName(own->mCFilterName.mStr);
    } else {
        own->mCFilterName.mStr = UniqueName(own->mCFilterName.mStr);
    }
    FilterBase_cls* filter = type == 7 ? new FilterCopy_cls(this, static_cast<FilterCopyData_cls*>(own))
                                       : new FilterBase_cls(this, type, own);
    if (slot < 0 || slot > GetCount())
        slot = GetCount();
    mvpCFilters.insert(mvpCFilters.begin() + slot, filter);
    if (ChangesDepthSort(type))
        GbZSortRefresh = true;
    return filter;
}

void FilterCtrl_cls::RemoveFilter(int slot)
{
    if (slot < 0 || slot >= GetCount())
        return;
    FilterBase_cls* filter = mvpCFilters[slot];
    mvpCFilters.erase(mvpCFilters.begin() + slot);
    if (ChangesDepthSort(filter->miType))
        GbZSortRefresh = true;
    delete filter;
}

void FilterCtrl_cls::MoveFilterExe(int slot, int offset)
{
    const int other = slot + offset;
    if (slot < 0 || slot >= GetCount() || other < 0 || other >= GetCount())
        return;
    std::swap(mvpCFilters[slot], mvpCFilters[other]);
}

void FilterCtrl_cls::ClearFilters()
{
    while (!mvpCFilters.empty())
        RemoveFilter(0);
}

wxString FilterCtrl_cls::GetHeaderStrFromPointer(const void* variable) const
{
    wxString header;
    for (FilterBase_cls* f : mvpCFilters) {
        wxString key = f->GetPCData()->GetHeaderStrFromPointer(variable);
        if (!key.empty())
            header = f->GetPCData()->GetName() + "::" + key;
    }
    return header;
}

void FilterCtrl_cls::SetValue(wxString key, double number, int integer, wxString text)
{
    int sep = key.Find("::");
    if (sep == wxNOT_FOUND)
        return;
    if (FilterBase_cls* f = GetPCFilterByName(key.Left(sep)))
        f->GetPCData()->SetValue(key.Mid(sep + 2), number, integer, text);
}

void FilterCtrl_cls::SetParamInit(wxString filterName, wxString tag, int count, const double* values)
{
    FilterBase_cls* f = GetPCFilterByName(filterName);
    if (!f)
        return;
    ParamGroup_cls* group = f->GetPCData()->GetPCParamGroupFromTag(tag);
    if (group && group->miDimension == count)
        group->SetKeyFrame(values, count);
}

FilterBase_cls* FilterCtrl_cls::GetPCBase(int position) const
{
    return position >= 0 && position < GetCount() ? mvpCFilters[position] : nullptr;
}

FilterBase_cls* FilterCtrl_cls::GetPCFilterByName(const wxString& name) const
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->mpCData->GetName() == name)
            return f;
    return nullptr;
}

int FilterCtrl_cls::CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], int particleCount,
                                 int entries, double time)
{
    return entries;
}

wxString FilterCtrl_cls::GetStrFilterStatusBoolean(double time) const
{
    return wxString();
}

FilterCopy_cls* FilterCtrl_cls::GetPCCopy() const
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->miType == 7 && f->mpCData->mCFilterValid.mValue)
            return static_cast<FilterCopy_cls*>(f);
    return nullptr;
}

void FilterCtrl_cls::OpenLua()
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->miType == 7)
            static_cast<FilterCopy_cls*>(f)->OpenLua();
}

void FilterCtrl_cls::CloseLua()
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->miType == 7)
            static_cast<FilterCopy_cls*>(f)->CloseLua();
}
