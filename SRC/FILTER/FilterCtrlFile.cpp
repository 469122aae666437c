// The filter controller's block in project files: each filter as its type line followed by
// its settings lines, between the controller's begin and end lines.
#include "FILTER/FilterCtrl.h"
#include "CONFITEM/ConfItem.h"
#include "FILTER/FilterData.h"

namespace {
const char* const kTypeKey = "FilterType=";

wxString Chomp(wxString line)
{
    if (!line.empty() && line.Last() == '\r')
        line.RemoveLast();
    return line;
}
}  // namespace

void FilterCtrl_cls::Serialize(wxString& out) const
{
    out += wxString::Format("---FilterCtrl%dBegin\n", miCategory);
    for (const FilterBase_cls* filter : mvpCFilters) {
        out += kTypeKey + ConfNum::FormatInt(filter->miType) + "\n";
        out += filter->mpCData->mCConfList.SerializeAll();
    }
    out += wxString::Format("---FilterCtrl%dEnd\n", miCategory);
}

bool FilterCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& line, bool paste)
{
    if (Chomp(line) != wxString::Format("---FilterCtrl%dBegin", miCategory))
        return false;
    if (!paste)
        ClearFilters();
    wxString end = wxString::Format("---FilterCtrl%dEnd", miCategory);
    FilterBase_cls* current = nullptr;
    std::wstring raw;
    while (std::getline(stream, raw)) {
        wxString l = Chomp(wxString(raw));
        if (l == end)
            break;
        if (l.StartsWith(kTypeKey)) {
            long long type = ConfNum::ParseLong(l.Mid(wxStrlen(kTypeKey)));
            // An unknown type creates nothing; its settings lines are skipped.
            current = (type >= 0 && type <= 14) ? AddFilter(static_cast<int>(type), -1, nullptr,
                                                            nullptr, nullptr, nullptr)
                                                : nullptr;
            continue;
        }
        if (current)
            current->mpCData->mCConfList.ReadStrLineAll(l);
    }
    return true;
}
