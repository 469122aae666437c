// The main object's filter and attribute selection and the undoable edits of the selected filter: delete,
// move, copy to the clipboard and paste. Used by the main window's filter menus and panels.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APP/MenuCommandId.h"
#include "APP/FilterPanelPain.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include <sstream>
#include <wx/app.h>
#include <wx/clipbrd.h>

void Main_cls::SelectFilter(FilterBase_cls* filter, bool clearObject)
{
    (void)clearObject;  // the scene objects' own selection comes with the placed objects
    mpCSelectedFilter = filter;
    // The Edit menu now routes copy, cut and paste to the filters.
    if (mpCFrameMain)
        mpCFrameMain->mActiveSelection = "Filter";
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl && ctrl->mpCPane)
            ctrl->mpCPane->Refresh(false);
}

void Main_cls::SelectGLAttrib(GLAttribute_cls* attribute)
{
    mpCSelectedGLAttrib = attribute;
    mpCSelectedFilter = nullptr;
    if (mpCFrameMain)
        mpCFrameMain->mActiveSelection = "Filter";
}

FilterBase_cls* Main_cls::GetPCSelectedFilter() const
{
    // A filter removed by an undo or a project read leaves no dangling selection behind.
    if (!mpCSelectedFilter)
        return nullptr;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            for (FilterBase_cls* f : ctrl->mvpCFilters)
                if (f == mpCSelectedFilter)
                    return f;
    return nullptr;
}

namespace {
void PushAndExecute(CommandItem_cls* doCommand, CommandItem_cls* undoCommand)
{
    GCUndoList.PushNewCommand(doCommand, undoCommand);
    GCUndoList.ExecCurrent();
}

int SlotOf(FilterBase_cls* filter)
{
    const auto& list = filter->mpCParent->mvpCFilters;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == filter)
            return static_cast<int>(i);
    return -1;
}
}  // namespace

void Main_cls::DeleteSelectedFilter()
{
    FilterBase_cls* filter = GetPCSelectedFilter();
    if (!filter)
        return;
    FilterCtrl_cls* ctrl = filter->mpCParent;
    const int slot = SlotOf(filter);
    mpCSelectedFilter = nullptr;
    // Undo makes the filter again from a copy of its data, at its old place.
    GCUndoList.OpenBlock("DeleteFilter");
    PushAndExecute(new CommandFilterMake_cls(ctrl, -1, slot, nullptr),
                              new CommandFilterMake_cls(ctrl, filter->miType, slot, filter->mpCData));
    GCUndoList.CloseBlock("DeleteFilter");
}

void Main_cls::MoveSelectedFilter(int offset)
{
    FilterBase_cls* filter = GetPCSelectedFilter();
    if (!filter)
        return;
    FilterCtrl_cls* ctrl = filter->mpCParent;
    const int slot = SlotOf(filter);
    if (slot + offset < 0 || slot + offset >= ctrl->GetCount())
        return;
    GCUndoList.OpenBlock("MoveFilter");
    PushAndExecute(new CommandFilterMove_cls(ctrl, slot, offset),
                              new CommandFilterMove_cls(ctrl, slot, offset));
    GCUndoList.CloseBlock("MoveFilter");
}

void Main_cls::CopySelectedFilter()
{
    FilterBase_cls* filter = GetPCSelectedFilter();
    if (!filter)
        return;
    // The controller's own block holding just this filter: the project's text of one filter.
    const int category = filter->mpCParent->miCategory;
    wxString text = wxString::Format("---FilterCtrl%dBegin\n", category);
    text += wxString::Format("FilterType=%d\n", filter->miType);
    text += filter->mpCData->mCConfList.SerializeAll();
    text += wxString::Format("---FilterCtrl%dEnd\n", category);
    mstrFilterClipboard = text;
    if (mbWithWindows && wxTheApp && wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

void Main_cls::PasteFilter()
{
    wxString text = mstrFilterClipboard;
    if (mbWithWindows && wxTheApp && wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data) && data.GetText().StartsWith("---FilterCtrl"))
                text = data.GetText();
        }
        wxTheClipboard->Close();
    }
    // Clipboard text is outside input: only a filter block of a known category is taken, and
    // the controller's reader refuses unknown types.
    std::wistringstream stream(text.ToStdWstring());
    std::wstring raw;
    if (!std::getline(stream, raw))
        return;
    wxString first(raw);
    first.Trim();
    int category = -1;
    for (int c = 0; c < 3; ++c)
        if (first == wxString::Format("---FilterCtrl%dBegin", c))
            category = c;
    if (category < 0 || !mpCFilterCtrl[category])
        return;
    FilterCtrl_cls parsed(nullptr, category);
    parsed.ReadStrLine(stream, first, false);
    FilterCtrl_cls* ctrl = mpCFilterCtrl[category];
    if (parsed.GetCount() == 0)
        return;
    GCUndoList.OpenBlock("PasteFilter");
    for (FilterBase_cls* f : parsed.mvpCFilters) {
        const int slot = ctrl->GetCount();
        PushAndExecute(new CommandFilterMake_cls(ctrl, f->miType, slot, f->mpCData),
                                  new CommandFilterMake_cls(ctrl, -1, slot, nullptr));
    }
    GCUndoList.CloseBlock("PasteFilter");
    SelectFilter(ctrl->GetPCBase(ctrl->GetCount() - 1), true);
}
