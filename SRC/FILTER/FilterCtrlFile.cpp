// The filter controller's section text: writing it, reading it back from a project or the
// clipboard (damaged records are skipped and named), the selected filter's text and the change
// detection of the frame preparation.
#include "FILTER/FilterCtrl.h"
#include "BASE/InputStream.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/SettingsStamp.h"
#include <istream>
#include <memory>

namespace {
// Writes one controller's filters as a text section and reads such sections back. A section is
// framed by a begin and an end line carrying the category number, and each filter sits between
// "-FilterBegin" and "-FilterEnd". ReadStrLine finds the section and hands each record to
// ReadStrLineFilter, which adds the filter directly for a project or through the undo list for a
// paste. Refused or cut-off records leave messages in mvstrSkipped until TakeSkippedRecords
// collects them. The same section text, guarded by a cheaper stamp, serves the change detection.
wxString BeginLine(int category)
{
    return wxString::Format("---FilterCtrl%dBegin", category);
}

wxString EndLine(int category)
{
    return wxString::Format("---FilterCtrl%dEnd", category);
}

// Maps a filter type to the category of the controller that holds it: type 2 gives 1, while 15 or
// a negative type gives -1.
int CategoryOfType(int type)
{
    static const int categories[15] = {0, 2, 1, 1, 1, 2, 0, 2, 1, 2, 0, 0, 2, 1, 0};
    return type >= 0 && type < 15 ? categories[type] : -1;
}

// A display form of a name read from a file: short, one line.
wxString Shown(wxString name)
{
    // Only the display copy is changed, as the name is passed by value. A name of 50 characters
    // becomes its first 40 plus three dots.
    name.Replace("\n", " ");
    return name.length() > 40 ? name.Left(40) + "..." : name;
}
}  // namespace

void FilterCtrl_cls::Serialize(wxString& out) const
{
    out += BeginLine(miCategory) + "\n";
    for (FilterBase_cls* filter : mvpCFilters) {
        out += "-FilterBegin\n";
        out += filter->Serialize();
        out += "-FilterEnd\n";
    }
    out += EndLine(miCategory) + "\n";
}

// Each selected filter gets a whole section of its own, so two selected filters give two sections
// that ReadStrLine takes in two calls. With nothing selected the text is empty.
wxString FilterCtrl_cls::GetStrSerialSelectedFilter() const
{
    wxString out;
    for (FilterBase_cls* filter : mvpCFilters) {
        if (!filter->IsSelected())
            continue;
        out += BeginLine(miCategory) + "\n-FilterBegin\n";
        out += filter->Serialize();
        out += "-FilterEnd\n" + EndLine(miCategory) + "\n";
    }
    return out;
}

bool FilterCtrl_cls::ReadStrLine(std::wistream& stream, const wxString& lineIn, bool paste)
{
    // Every line of a project comes here: only one that opens a filter list is looked at closer.
    if (!lineIn.StartsWith(L"---FilterCtrl"))
        return false;
    wxString line = lineIn;
    line.Trim(true);
    // A section of another category is declined before anything is read from the stream, so the
    // caller can still offer the line elsewhere.
    if (line != BeginLine(miCategory))
        return false;
    const wxString end = EndLine(miCategory);
    miRecordCount = 0;
    wxString l;
    // The loop also stops when the stream runs out, so a missing section end line is tolerated.
    while (ReadStreamLine(stream, l)) {
        l.Trim(true);
        if (l == end)
            break;
        if (l == "-FilterBegin")
            ReadStrLineFilter(stream, paste);
    }
    return true;
}

bool FilterCtrl_cls::ReadStrLineFilter(std::wistream& stream, bool paste)
{
    // Refused records count too, so the number in a message is the record's place in its section,
    // starting at 1.
    const int record = ++miRecordCount;
    const wxString where = wxString::Format("Filter section %d, record %d", miCategory, record);
    // Skips the rest of a refused record, up to its end line or the start of what follows it.
    auto skipRecord = [&stream]() {
        wxString l;
        std::wistream::pos_type start;
        while (ReadStreamLine(stream, l, &start)) {
            l.Trim(true);
            if (l == "-FilterEnd")
                return;
            if (l == "-FilterBegin" || l.StartsWith("---FilterCtrl")) {
                // The boundary line is put back because ReadStrLine's loop must see it to open the
                // next record or close the section.
                UnreadStreamLine(stream, start);
                return;
            }
        }
    };
    wxString first;
    std::wistream::pos_type firstStart;
    if (!ReadStreamLine(stream, first, &firstStart)) {
        mvstrSkipped.push_back(where + ": the record is empty.");
        return false;
    }
    first.Trim(true);
    ConfItemINT_cls typeItem("FilterType=", "");
    // Starts outside the accepted range 0 to 14, so a value that was never filled in is refused.
    typeItem.mValue = -1;
    if (!first.StartsWith("FilterType=") || !typeItem.ReadStrLine(first) || typeItem.mValue < 0 ||
        typeItem.mValue > 14) {
        // A boundary line in place of the type is put back. If it is "-FilterEnd", the record is
        // already over and nothing is left to skip.
        if (first == "-FilterBegin" || first.StartsWith("---FilterCtrl"))
            UnreadStreamLine(stream, firstStart);
        else if (first != "-FilterEnd")
            skipRecord();
        mvstrSkipped.push_back(where + ": unknown filter type \"" + Shown(first) + "\"; the record was skipped.");
        return false;
    }
    const int type = typeItem.mValue;
    // The data object is destroyed when this method returns; whatever receives data.get() below
    // must not keep that pointer.
    std::unique_ptr<FilterData_cls> data(NewFilterDataOfType(type));
    // The type decides the receiving controller, not the section the record was found in.
    FilterCtrl_cls* target = GetPCCtrl(CategoryOfType(type));
    if (!target)
        target = this;
    bool complete;
    {
        NoParamUndo_cls quiet;
        // Taken before the read, which may overwrite the preset name with the one in the text.
        const wxString pattern = data->mCFilterName.mStr;
        // A pasted filter gets the first free name of its type in the controller whose text is read.
        const wxString pastedName = paste ? GetNewName(pattern) : wxString();
        complete = data->ReadStrLine(stream, type);
        if (paste) {
            data->mCFilterName.mStr = pastedName;
            data->ReplaceParameterName(pastedName);
            data->ReplaceColorName(pastedName);
        }
    }
    if (!complete)
        mvstrSkipped.push_back(where + " (\"" + Shown(data->GetName()) + "\"): the end line is missing; what was read is kept.");
    if (!paste) {
        NoParamUndo_cls quiet;
        target->AddFilter(type, -1, data.get(), nullptr, nullptr, nullptr);
        return complete;
    }
    // The count before the insertion is the new filter's index: with three filters at 0 to 2, the
    // new one is 3. Both commands and the selection below rely on it.
    const int m = target->GetCount();
    GCUndoList.OpenBlock("!!");
    GCUndoList.PushNewCommand(new CommandFilterMake_cls(target, type, m, data.get()),
                              new CommandFilterMake_cls(target, -1, m, nullptr));
    GCUndoList.ExecCurrent();
    GCUndoList.CloseBlock("!!");
    // The selection comes after ExecCurrent, because the filter has to exist before GetPCBase(m)
    // can find it.
    if (msfnSelectFilter)
        msfnSelectFilter(target->GetPCBase(m));
    return complete;
}

std::vector<wxString> FilterCtrl_cls::TakeSkippedRecords()
{
    // The swap empties the member list, so each message is handed out once.
    std::vector<wxString> out;
    out.swap(mvstrSkipped);
    return out;
}

uint64_t FilterCtrl_cls::GetChangeStamp() const
{
    SettingsStamp st;
    st.Add(mStructureCounter.load(std::memory_order_relaxed));
    st.Add(mvpCFilters.size());
    for (const FilterBase_cls* f : mvpCFilters) {
        const FilterData_cls* d = f->GetData();
        st.Add(f->GetType());
        for (size_t i = 0; i < d->confList.GetCount(); ++i)
            st.AddItem(d->confList.GetItem(i));
        if (d->rootGroup)
            st.AddGroup(d->rootGroup);
        if (!d->HasPlacement())
            for (const ParamGroup_cls* g : {d->translateGroup, d->rotationGroup, d->scaleGroup})
                st.AddGroup(g);
    }
    return st.h;
}

void FilterCtrl_cls::Memorize()
{
    // Per frame: the text is rebuilt only when the stamp says something changed.
    const uint64_t stamp = GetChangeStamp();
    if (stamp == mMemorizedStamp && !mStrMemorized.empty())
        return;
    // Serialize appends to its argument, so the old text must go first.
    mStrMemorized.clear();
    Serialize(mStrMemorized);
    mMemorizedStamp = stamp;
}

bool FilterCtrl_cls::IsDifferenceExist() const
{
    // Serialize writes at least the two section lines, so an empty memorized text means nothing
    // was memorized yet. A differing stamp alone does not prove a difference; the texts then
    // decide.
    if (GetChangeStamp() == mMemorizedStamp && !mStrMemorized.empty())
        return false;
    wxString now;
    Serialize(now);
    return now != mStrMemorized;
}
