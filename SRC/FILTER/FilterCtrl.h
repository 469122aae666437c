// One filter controller: the ordered list of filters of one category (0 Filtering, 1 Object,
// 2 World). The main object owns the three; they write "---FilterCtrl<n>Begin" ... "End".
#pragma once
#include <istream>
#include <wx/string.h>

class Main_cls;

class FilterCtrl_cls {
public:
    static Main_cls* mspCParentMainLink;
    int mCategory;
    int mFilterCount = 0;
    void* mpCPanel = nullptr;  // the filter panel showing this list (set by the panel)

    FilterCtrl_cls(Main_cls* main, int category);
    void SetToDefault();
    void Serialize(wxString& out) const;
    // Reads the block when the line is its begin line; returns true then.
    bool ReadStrLine(std::wistream& stream, const wxString& line, bool paste);
    wxString GetStrSerialSelectedFilter() const { return wxString(); }
    void ClearFilters() { mFilterCount = 0; }
    wxString GetBeginLine() const;
    wxString GetEndLine() const;
};
