// Filter controller: the ordered list of filters of one category (Filtering, Object, World).
// Owned by the main object; its filters are changed through the undo commands of
// CommandsFilter.h. Only the data side is here; panels attach later.
#pragma once
#include <istream>
#include <vector>
#include <wx/string.h>

class Main_cls;
class FilterCtrl_cls;
class FilterData_cls;
class FilterPanelPain_cls;
class ParamGroup_cls;
class ArrayAndIndex_cls;

// One filter: its type and its data object (owned).
class FilterBase_cls {
public:
    FilterBase_cls(FilterCtrl_cls* parent, int type, FilterData_cls* data);
    virtual ~FilterBase_cls();
    FilterBase_cls(const FilterBase_cls&) = delete;
    FilterBase_cls& operator=(const FilterBase_cls&) = delete;

    virtual FilterData_cls* GetPCData() { return mpCData; }
    int GetType() const { return miType; }

    FilterCtrl_cls* mpCParent;
    int miType;
    FilterData_cls* mpCData;
};

class FilterCtrl_cls {
public:
    FilterCtrl_cls(Main_cls* main, int category);
    ~FilterCtrl_cls();
    FilterCtrl_cls(const FilterCtrl_cls&) = delete;
    FilterCtrl_cls& operator=(const FilterCtrl_cls&) = delete;

    // Creates a filter of the type at the slot (-1 or past the end: appended), copying the
    // given data and groups when given. Returns the new filter, null for an unknown type.
    FilterBase_cls* AddFilter(int type, int slot, FilterData_cls* data, ParamGroup_cls* translate,
                              ParamGroup_cls* rotate, ParamGroup_cls* scale);
    void RemoveFilter(int slot);              // a slot outside the list does nothing
    void MoveFilterExe(int slot, int offset); // swaps slot and slot + offset when both exist
    void ClearFilters();

    wxString GetHeaderStrFromPointer(const void* variable) const;
    void SetValue(wxString key, double number, int integer, wxString text);
    void SetParamInit(wxString filterName, wxString tag, int count, const double* values);

    // Project block "---FilterCtrl<n>Begin" ... "---FilterCtrl<n>End" (FilterCtrlFile.cpp).
    void Serialize(wxString& out) const;
    // Reads the block when the line is its begin line (true then); paste adds to the list.
    bool ReadStrLine(std::wistream& stream, const wxString& line, bool paste);
    wxString GetStrSerialSelectedFilter() const { return wxString(); }

    // The Boolean step of the draw order: drops entries whose filter factor is 0 and weights the
    // rest; returns the kept count. No filter type here selects particles yet, so every entry is
    // kept and no weight is written.
    int CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], int particleCount, int entries,
                     double time);
    // Text of everything the Boolean step depends on at the time; a change forces a new order.
    wxString GetStrFilterStatusBoolean(double time) const;

    FilterBase_cls* GetPCBase(int position) const;
    FilterBase_cls* GetPCFilterByName(const wxString& name) const;
    int GetCount() const { return static_cast<int>(mvpCFilters.size()); }

    static Main_cls* mspCParentMainLink;
    // The controller of each category (0 Filtering, 1 Object, 2 World) that the main object made;
    // the views' drawing passes reach the filters through it.
    static FilterCtrl_cls* mspCInstances[3];
    static FilterCtrl_cls* GetPCCtrl(int category)
    {
        return category >= 0 && category < 3 ? mspCInstances[category] : nullptr;
    }
    // The first valid CopyBox filter, or null.
    class FilterCopy_cls* GetPCCopy() const;
    // Lua states of the filters that run scripts, around a drawing or export pass.
    void OpenLua();
    void CloseLua();

    int miCategory;
    FilterPanelPain_cls* mpCPane = nullptr;
    std::vector<FilterBase_cls*> mvpCFilters;

private:
    wxString UniqueName(const wxString& pattern) const;
};
