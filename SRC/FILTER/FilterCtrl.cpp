// The filter controller's list and its block in project files.
#include "FILTER/FilterCtrl.h"

Main_cls* FilterCtrl_cls::mspCParentMainLink = nullptr;

FilterCtrl_cls::FilterCtrl_cls(Main_cls* main, int category) : mCategory(category)
{
    mspCParentMainLink = main;
    SetToDefault();
}

void FilterCtrl_cls::SetToDefault()
{
    mFilterCount = 0;
}

wxString FilterCtrl_cls::GetBeginLine() const
{
    return wxString::Format("---FilterCtrl%dBegin", mCategory);
}

wxString FilterCtrl_cls::GetEndLine() const
{
    return wxString::Format("---FilterCtrl%dEnd", mCategory);
}

void FilterCtrl_cls::Serialize(wxString& out) const
{
    out += GetBeginLine() + "\n";
    out += GetEndLine() + "\n";
}

bool FilterCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line, bool paste)
{
    wxString begin = line;
    if (!begin.empty() && begin.Last() == '\r')
        begin.RemoveLast();
    if (begin != GetBeginLine())
        return false;
    std::wstring raw;
    wxString end = GetEndLine();
    while (std::getline(stream, raw)) {
        wxString l(raw);
        if (!l.empty() && l.Last() == '\r')
            l.RemoveLast();
        if (l == end)
            break;
    }
    return true;
}
