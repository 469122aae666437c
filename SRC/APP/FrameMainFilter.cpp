// The main window's filter commands (add, pop-up menus, delete, move, copy, paste, refresh and
// re-layout of the filter panels) and Move Frame of the Edit menu.
#include "APP/BtmHalfPanel.h"
#include "APP/ClassProvider.h"
#include "APP/FilterPanelPain.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "APP/TopHalfPanel.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "VIEW/MoveItem.h"
#include "PARAM/TimeCtrl.h"
#include <wx/menu.h>
#include <wx/numdlg.h>

namespace MC = MenuCommandId;

// Routes menu commands to the filter controllers, the main object's filter selection and the
// clock. An add command's id becomes a filter type, the type picks a controller, and ProcAddFilter
// makes the filter there as one undo step and selects it. Edit commands act on the selected filter
// through the main object, while refresh and re-layout work on the controllers and panels
// directly. Until BindFilterCommands has run, the handlers receive no events.
int FrameMain_cls::GetFilterTypeFromEnum(int id)
{
    // Indexed by the id's distance from AddFilterDataBox, so the order follows the menu ids:
    // distance 5 gives type 6, distance 6 gives 10 and distance 11 gives 7. The ids up to
    // AddFilterLast must not outnumber the 14 entries.
    static const int types[14] = {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 7, 8, 9};
    const int first = MC::AddFilterDataBox;
    return id >= first && id <= MC::AddFilterLast ? types[id - first] : 0;
}

void FrameMain_cls::BindFilterCommands()
{
    // One handler serves the whole id range and tells the commands apart by the event's id.
    Bind(wxEVT_MENU, &FrameMain_cls::OnAddFilter, this, MC::AddFilterFirst, MC::AddFilterLast);
    Bind(wxEVT_MENU, &FrameMain_cls::OnFilterAddPopup, this, MC::FilterAddPopup);
    Bind(wxEVT_MENU, &FrameMain_cls::OnFilterEditPopup, this, MC::FilterEditPopup);
    Bind(wxEVT_MENU, &FrameMain_cls::OnFilterEdit, this, MC::FilterDelete, MC::FilterPaste);
    Bind(wxEVT_MENU, &FrameMain_cls::OnRefreshFilters, this, MC::RefreshFilters);
    Bind(wxEVT_MENU, &FrameMain_cls::OnRelayoutFilters, this, MC::RelayoutFilters);
    Bind(wxEVT_MENU, &FrameMain_cls::OnMoveFrame, this, MC::MoveFrame);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { mpCMain->SelectFilterByObject(MoveItem_cls::mspCSelectedObject, true); },
         MC::SelectFilterOfObject);
    // The parameter panel drops its object first, and what SelectObject returns becomes the new
    // selection; without a panel, left stays null and the selection is cleared.
    Bind(wxEVT_MENU, [](wxCommandEvent&) {
        SceneObj_cls* left = nullptr;
        if (BtmHalfPanel_cls* half = BtmHalfPanel_cls::mspCThis; half && half->mpCParamGUICtrl)
            left = half->mpCParamGUICtrl->SelectObject(nullptr);
        MoveItem_cls::SetSelection(left);
    }, MC::DeselectObject);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        if (mpCTopHalfPanel)
            mpCMain->SelectGLAttrib(mpCTopHalfPanel->GetPCGLAttrib(-1));
    }, MC::SelectShownAttribute);
}

void FrameMain_cls::OnAddFilter(wxCommandEvent& event)
{
    // An id outside the table gives type 0; when no controller is found for a type, the command
    // does nothing.
    const int type = GetFilterTypeFromEnum(event.GetId());
    if (FilterCtrl_cls* ctrl = GCClassProvider.GetPCFilterCtrlFromType(type))
        ProcAddFilter(ctrl, type);
}

void FrameMain_cls::ProcAddFilter(FilterCtrl_cls* ctrl, int type)
{
    // One undo step makes the filter and gives it scale 1 on all three axes.
    const int n = ctrl->GetCount();
    // The count taken before the make serves as the new filter's index, in both commands and in
    // the lookups below.
    GCUndoList.OpenBlock("AddFilter");
    // The two commands differ only in the type: the real type makes the filter, -1 on the undo
    // side takes it away.
    GCUndoList.PushNewCommand(new CommandFilterMake_cls(ctrl, type, n, nullptr),
                              new CommandFilterMake_cls(ctrl, -1, n, nullptr));
    // The make has to run now, because the scale command needs the name and tag of the filter it
    // creates.
    GCUndoList.ExecCurrent();
    if (FilterBase_cls* made = ctrl->GetPCBase(n)) {
        const double ones[3] = {1.0, 1.0, 1.0};
        const wxString name = made->mpCData->GetName();
        const wxString tag = made->mpCData->mpCScale->mStrName;
        // Both sides carry the same ones: undoing the block removes the filter itself, so no
        // earlier scale has to be restored.
        GCUndoList.PushNewCommand(new CommandFilterParamInit_cls(ctrl, name, tag, 3, ones, 0),
                                  new CommandFilterParamInit_cls(ctrl, name, tag, 3, ones, 0));
        GCUndoList.ExecCurrent();
    }
    // Closed outside the if, so that the block ends even when no filter was made.
    GCUndoList.CloseBlock("AddFilter");
    mpCMain->SelectFilter(ctrl->GetPCBase(n), true);
}

void FrameMain_cls::OnFilterAddPopup(wxCommandEvent& event)
{
    // The sender passes the category in the event's extra long; it indexes the three add menus.
    const long category = event.GetExtraLong();
    if (category < 0 || category > 2 || !mpCMenuFilterAdd[category])
        return;
    wxMenu* menu = mpCMenuFilterAdd[category];
    // The add menus are kept between openings, so the separator and Paste are added for this
    // showing only and destroyed once PopupMenu returns; otherwise each opening would add another
    // pair.
    wxMenuItem* separator = menu->AppendSeparator();
    wxMenuItem* paste = menu->Append(MC::FilterPaste, wxString::Format("%s(&V)", wxGetTranslation("Paste")));
    PopupMenu(menu);
    menu->Destroy(paste);
    menu->Destroy(separator);
}

void FrameMain_cls::OnFilterEditPopup(wxCommandEvent&)
{
    if (mpCMenuFilterEdit)
        PopupMenu(mpCMenuFilterEdit);
}

void FrameMain_cls::OnFilterEdit(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case MC::FilterDelete:  // copied first, so that a deleted filter can be pasted back
        mpCMain->CopySelectedFilter();
        mpCMain->DeleteSelectedFilter();
        break;
    case MC::FilterUp: mpCMain->MoveSelectedFilter(-1); break;
    case MC::FilterDown: mpCMain->MoveSelectedFilter(1); break;
    case MC::FilterCopy: mpCMain->CopySelectedFilter(); break;
    case MC::FilterPaste: mpCMain->PasteFilter(); break;
    default: break;
    }
}

void FrameMain_cls::OnRefreshFilters(wxCommandEvent&)
{
    // Without a clock the filters are evaluated at index 0.
    const double now = mpCMain->mpCTimeCtrl ? mpCMain->mpCTimeCtrl->GetDoubleIndex(-1, 0.0, 0) : 0.0;
    for (FilterCtrl_cls* ctrl : mpCMain->mpCFilterCtrl) {
        if (!ctrl)
            continue;
        // Values for the current time are computed before the panel shows them.
        ctrl->UpdateInterpolatedValue(now);
        ctrl->UpdateValuesOnPanel();
        ctrl->HideAndShowOnPanel();
    }
}

void FrameMain_cls::OnRelayoutFilters(wxCommandEvent&)
{
    if (!mpCTopHalfPanel)
        return;
    // Frozen panels don't redraw while the sizes change. Each Freeze needs its Thaw, so both loops
    // walk the same array with the same null check.
    for (FilterPanelPain_cls* panel : mpCTopHalfPanel->mpCFilterPanel)
        if (panel)
            panel->Freeze();
    mpCTopHalfPanel->RecalcSize();
    mpCTopHalfPanel->RecalcSize();
    for (FilterPanelPain_cls* panel : mpCTopHalfPanel->mpCFilterPanel)
        if (panel)
            panel->Thaw();
}

void FrameMain_cls::OnMoveFrame(wxCommandEvent&)
{
    TimeCtrl_cls* time = mpCMain->mpCTimeCtrl;
    if (!time)
        return;
    long frame = wxGetNumberFromUser("Frame", "", wxGetTranslation("Move Frame"), time->miFrame, 0,
                                     time->miTimeMaxFrame, nullptr);
    // The dialog returns -1 on cancel, which can't be mistaken for an entry since the lowest
    // allowed frame is 0.
    if (frame != -1)
        time->SetFrameCommand(static_cast<int>(frame), -1);
}
