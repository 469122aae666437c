// Filter controller: making, naming, removing, moving and selecting filters, look-ups, and the
// values and keys the undo commands address by filter name.
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterPeriodic.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterCopy.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterGUI.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroupGUI.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "VIEW/MoveItem.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include <mutex>
#include <wx/sizer.h>
#include <wx/thread.h>
#include <wx/window.h>

wxMutex GCMutexFilters;
Main_cls* FilterCtrl_cls::mspCParentMainLink = nullptr;
FilterCtrl_cls* FilterCtrl_cls::mspCInstances[3] = {nullptr, nullptr, nullptr};
ParamGUICtrl_cls* FilterCtrl_cls::mspCParamGUICtrl = nullptr;
void (*FilterCtrl_cls::msfnSelectFilter)(FilterBase_cls* filter) = nullptr;

FilterCtrl_cls::FilterCtrl_cls(Main_cls* main, int category) : miCategory(category)
{
    // With a null main object the static links stay as they are. A category outside 0-2 gives a
    // working controller that GetPCCtrl cannot find.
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
    // Removes the filters one by one through RemoveFilter, so their panels, time-line groups and
    // selection are released before the members of this object go.
    ClearFilters();
    // Only an entry that still points here is emptied. A controller made later for the same
    // category keeps its own entry.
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

wxSizer* PaneSizer(wxWindow* pane)
{
    // A missing pane and a pane without a sizer both give null, so callers need a single test
    // before they touch the layout.
    return pane ? pane->GetSizer() : nullptr;
}
}  // namespace

void FilterCtrl_cls::DeletePolymorph(FilterBase_cls* filter)
{
    // The deletion goes ahead even when the lock cannot be taken; the result is remembered so that
    // a mutex this thread failed to lock is not unlocked.
    const bool locked = GCMutexFilters.Lock() == wxMUTEX_NO_ERROR;
    delete filter;
    if (locked)
        GCMutexFilters.Unlock();
}

// Tries candidates against the current list until one is free. With "Text%02d" and the names
// Text00 and Text01 in use, the result is Text02. With a plain "Box" that is in use, the result is
// Box_2, or Box_3 when that is taken too.
wxString FilterCtrl_cls::GetNewName(const wxString& pattern) const
{
    auto taken = [this](const wxString& name) { return GetPCFilter(name) != nullptr; };
    if (pattern.EndsWith("%02d")) {
        // Cuts off the four characters of "%02d". The rest is joined as plain text, so a percent
        // sign in a user's name does no harm.
        const wxString word = pattern.Left(pattern.length() - 4);
        // Names stay unique past 99: the numbers simply grow a digit.
        for (int i = 0;; ++i) {
            wxString candidate = word + (i < 10 ? "0" : "") + wxString::Format("%d", i);
            if (!taken(candidate))
                return candidate;
        }
    }
    if (!taken(pattern))
        return pattern;
    // Counting starts at 2 because the unnumbered name stands for the first one.
    for (int i = 2;; ++i) {
        wxString candidate = pattern + wxString::Format("_%d", i);
        if (!taken(candidate))
            return candidate;
    }
}

// Builds the filter completely (data, panel state, name) before it enters the list, so readers
// that walk the list under the shared lock do not meet a half-made one. The panel, the depth sort
// and the time line follow afterwards.
int FilterCtrl_cls::AddFilter(int type, int position, FilterData_cls* proto, ParamGroup_cls* translate,
                              ParamGroup_cls* rotate, ParamGroup_cls* scale)
{
    if (type < 0 || type > 14)
        return -1;
    // The count itself is a valid position and means the end. With three filters, 0 to 3 are taken
    // as given, while -1 or 5 becomes 3.
    if (position < 0 || position > GetCount())
        position = GetCount();
    // Every path from here must reach the Thaw below, or the pane stops repainting; an early
    // return belongs above this line.
    if (mpCPane)
        mpCPane->Freeze();
    FilterBase_cls* filter = ::NewFilterOfType(type, this, mpCPane);
    FilterData_cls* data = filter->GetPCData();
    // Must come before the panel and name steps, which read the settings this call may replace.
    if (proto)
        data->CopyFilterDataFromP(proto, translate, rotate, scale);
    if (filter->mpCGUI && filter->mpCGUI->mpCPanel) {
        MultiInputPanel_cls* panel = filter->mpCGUI->mpCPanel;
        panel->mbOpen = data->mCFilterGUIOpen.mValue;
        // The button's status is the reverse of the open flag: 0 for an open panel, 1 for a folded
        // one.
        filter->mpCGUI->mpCFoldButton->SetStatus(panel->mbOpen ? 0 : 1);
        panel->UpdatePanelOpenStatus(4);
    }
    // After the fold state, which shows every row of an open panel: the rows that the copied
    // settings leave out (a Boolean box's wedge limits, ...) are hidden again.
    filter->CallHideAndShow();
    // The name is chosen while the filter is still outside the list, so it does not count as taken
    // by itself. A copy whose name is in use gets a suffix, while a filter restored after a
    // deletion can have its old name back, which matters because the undo values address filters
    // by name.
    const wxString name = GetNewName(data->mCFilterName.mStr);
    data->mCFilterName.mStr = name;
    data->ReplaceParameterName(name);
    data->ReplaceColorName(name);
    if (filter->mpCGUI && filter->mpCGUI->mpCPanel) {
        filter->mpCGUI->UpdateButtonName();
        filter->mpCGUI->mpCPanel->UpdateValues(-3);
    }
    {
        // Inserting may move the vector's storage, so readers must be kept out. The lock covers
        // just this step, not the window work around it.
        std::unique_lock<std::shared_mutex> lock(mCListMutex);
        mvpCFilters.insert(mvpCFilters.begin() + position, filter);
        mStructureCounter.fetch_add(1, std::memory_order_relaxed);
    }
    if (wxSizer* sizer = PaneSizer(mpCPane)) {
        // The sizer index equals the list index, which keeps the panels in the order in which the
        // filters are applied.
        sizer->Insert(static_cast<size_t>(position), filter->mpCGUI->mpCPanel, 0, wxEXPAND);
        mpCPane->Layout();
        mpCPane->FitInside();
    }
    if (mpCPane)
        mpCPane->Thaw();
    if (ChangesDepthSort(type))
        GbZSortRefresh.store(true, std::memory_order_release);
    // The placed filters' groups join the time line, folded.
    if (data->HasPlacement() && mspCParamGUICtrl && data->rootGroup) {
        // Done last, when the filter has its final name and place.
        mspCParamGUICtrl->AddParamGroup(data->rootGroup);
        data->rootGroup->HideItems();
        mspCParamGUICtrl->HideAndShow();
    }
    return position;
}

// First cuts every link that leads to the filter from the pane, the time line and the selection,
// then takes it from the list and deletes it. The order matters, as these links would otherwise
// point to freed memory.
void FilterCtrl_cls::RemoveFilter(int position)
{
    if (position < 0 || position >= GetCount())
        return;
    FilterBase_cls* filter = mvpCFilters[position];
    FilterData_cls* data = filter->GetPCData();
    if (filter->mpCGUI && filter->mpCGUI->mpCPanel) {
        if (wxSizer* sizer = PaneSizer(mpCPane))
            sizer->Detach(filter->mpCGUI->mpCPanel);
        filter->mpCGUI->mpCPanel->Destroy();
        // Destroy gives the window to wxWidgets, so the pointer is cleared at once and later null
        // tests skip the panel.
        filter->mpCGUI->mpCPanel = nullptr;
    }
    if (mspCParamGUICtrl && data->rootGroup) {
        mspCParamGUICtrl->RemoveParamGroup(data->rootGroup);
        mspCParamGUICtrl->ResizeTL();
    }
    // The selection holds a bare pointer to the filter's data and has to be dropped while that
    // data still exists.
    if (MoveItem_cls::mspCSelectedObject == data)
        MoveItem_cls::SetSelection(nullptr);
    {
        // The entry is erased and the filter deleted under one exclusive lock, so a reader holding
        // the shared lock sees the filter either whole or not at all.
        std::unique_lock<std::shared_mutex> lock(mCListMutex);
        mvpCFilters.erase(mvpCFilters.begin() + position);
        mStructureCounter.fetch_add(1, std::memory_order_relaxed);
        // Read before the deletion because the type is needed afterwards for the depth-sort test.
        const int type = filter->GetType();
        // Takes GCMutexFilters while mCListMutex is held. Code that needs both must lock them in
        // this order, or two threads can block each other.
        DeletePolymorph(filter);
        if (ChangesDepthSort(type))
            GbZSortRefresh.store(true, std::memory_order_release);
    }
    if (mpCPane) {
        mpCPane->Layout();
        mpCPane->FitInside();
    }
}

void FilterCtrl_cls::MoveFilterExe(int position, int step)
{
    const int other = position + step;
    if (position < 0 || position >= GetCount() || other < 0 || other >= GetCount())
        return;
    FilterBase_cls* moving = mvpCFilters[position];
    if (wxSizer* sizer = PaneSizer(mpCPane); sizer && moving->mpCGUI && moving->mpCGUI->mpCPanel) {
        sizer->Detach(moving->mpCGUI->mpCPanel);
        sizer->Insert(static_cast<size_t>(other), moving->mpCGUI->mpCPanel, 0, wxEXPAND);
        mpCPane->Layout();
    }
    std::unique_lock<std::shared_mutex> lock(mCListMutex);
    std::swap(mvpCFilters[position], mvpCFilters[other]);
    mStructureCounter.fetch_add(1, std::memory_order_relaxed);
    // After the swap the entry at position is the other filter, so the test covers both filters
    // that changed places.
    if (ChangesDepthSort(moving->GetType()) || ChangesDepthSort(mvpCFilters[position]->GetType()))
        GbZSortRefresh.store(true, std::memory_order_release);
}

void FilterCtrl_cls::ClearFilters()
{
    // Every open and new project clears the filters: its own degenerate box is told again.
    PeriodicFold::ForgetDegenerateReport();
    // The count is taken once, since GetCount shrinks with each removal. Position 0 is removed
    // each time because the remaining filters move down.
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        RemoveFilter(0);
}

// Only forgets the windows and destroys none of them. Afterwards the null tests in this class skip
// all panel work, so the filters can still be removed once the pane is gone.
void FilterCtrl_cls::ForgetPane()
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->mpCGUI) {
            f->mpCGUI->mpCPanel = nullptr;
            f->mpCGUI->mpCFoldButton = nullptr;
        }
    mpCPane = nullptr;
}

int FilterCtrl_cls::SelectFilter(FilterBase_cls* selected)
{
    int changed = 0;
    // The |= has no short circuit, so every filter is told its new state and the former selection
    // is cleared. Null, or a filter of another controller, deselects all of this one's filters.
    for (FilterBase_cls* f : mvpCFilters)
        changed |= f->Select(f == selected);
    return changed;
}

int FilterCtrl_cls::GetPosition(const FilterBase_cls* filter) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (mvpCFilters[i] == filter)
            return i;
    return -1;
}

// Acts on the first selected filter through the undo list rather than calling RemoveFilter
// directly, so the deletion can be taken back.
void FilterCtrl_cls::DeleteSelectedFilter()
{
    for (int i = 0; i < GetCount(); ++i) {
        FilterBase_cls* f = mvpCFilters[i];
        if (!f->IsSelected())
            continue;
        // Undo makes a filter of the same type again, at the same place, from a copy of its data.
        GCUndoList.PushNewCommand(new CommandFilterMake_cls(this, -1, i, nullptr),
                                  new CommandFilterMake_cls(this, f->GetType(), i, f->GetPCData()));
        GCUndoList.ExecCurrent();
        // The list has changed, so the index and the pointer are stale and the loop must not go
        // on.
        return;
    }
}

void FilterCtrl_cls::MoveSelectedFilter(int step)
{
    // A selected filter whose target lies outside the list is passed over, and no undo step is
    // stored for it.
    for (int i = 0; i < GetCount(); ++i) {
        if (!mvpCFilters[i]->IsSelected() || i + step < 0 || i + step >= GetCount())
            continue;
        // The second command starts from where the first leaves the filter. Moving from position 2
        // by -1 is undone by moving from position 1 by +1.
        GCUndoList.PushNewCommand(new CommandFilterMove_cls(this, i, step),
                                  new CommandFilterMove_cls(this, i + step, -step));
        GCUndoList.ExecCurrent();
        return;
    }
}

FilterBase_cls* FilterCtrl_cls::GetPCBase(int n) const
{
    return n >= 0 && n < GetCount() ? mvpCFilters[n] : nullptr;
}

FilterData_cls* FilterCtrl_cls::GetPCData(int n) const
{
    FilterBase_cls* f = GetPCBase(n);
    return f ? f->GetPCData() : nullptr;
}

// Returns the first match in list order. GetNewName uses this look-up to test whether a name is
// free.
FilterBase_cls* FilterCtrl_cls::GetPCFilter(const wxString& name) const
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetPCData()->GetName() == name)
            return f;
    return nullptr;
}

FilterBase_cls* FilterCtrl_cls::GetPCFilterByObject(const SceneObj_cls* object) const
{
    if (!object)
        return nullptr;
    // Compares as SceneObj_cls pointers, because a base part may have another address than the
    // whole object.
    for (FilterBase_cls* f : mvpCFilters)
        if (static_cast<const SceneObj_cls*>(f->GetPCData()) == object)
            return f;
    return nullptr;
}

Parameters_cls* FilterCtrl_cls::GetPCParamFromID(const wxString& id) const
{
    for (FilterBase_cls* f : mvpCFilters) {
        FilterData_cls* d = f->GetPCData();
        if (d->rootGroup)
            if (Parameters_cls* p = d->rootGroup->GetPCParamFromID(id))
                return p;
        // Filters without a placement have their three groups searched directly, besides the root
        // group if there is one. No null test is made, so these groups must exist for every such
        // filter.
        if (!d->HasPlacement())
            for (ParamGroup_cls* g : {d->translateGroup, d->rotationGroup, d->scaleGroup})
                if (Parameters_cls* p = g->GetPCParamFromID(id))
                    return p;
    }
    return nullptr;
}

// Collects the same groups that GetPCParamFromID searches; the two must stay in step. The pointers
// belong to the filters and end with them.
std::vector<ParamGroup_cls*> FilterCtrl_cls::GetVpCRootGroups() const
{
    std::vector<ParamGroup_cls*> groups;
    for (FilterBase_cls* f : mvpCFilters) {
        FilterData_cls* d = f->GetPCData();
        if (d->rootGroup)
            groups.push_back(d->rootGroup);
        if (!d->HasPlacement())
            for (ParamGroup_cls* g : {d->translateGroup, d->rotationGroup, d->scaleGroup})
                groups.push_back(g);
    }
    return groups;
}

// List order decides when several filters of a type are valid, so moving a filter can change which
// one takes effect. Invalid ones are passed over.
FilterBase_cls* FilterCtrl_cls::FirstValid(int type) const
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == type && f->IsValid())
            return f;
    return nullptr;
}

std::vector<FilterBase_cls*> FilterCtrl_cls::AllValid(int type) const
{
    std::vector<FilterBase_cls*> out;
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == type && f->IsValid())
            out.push_back(f);
    return out;
}

FilterData_cls* FilterCtrl_cls::GetPCDataBox() const
{
    FilterBase_cls* f = FirstValid(1);
    return f ? f->GetPCData() : nullptr;
}

// Without a valid box filter the result is the identity, so callers can multiply by it in either
// case.
void FilterCtrl_cls::GetMatrixDataboxScaleInvd(double m16[16]) const
{
    if (FilterData_cls* box = GetPCDataBox()) {
        box->GetGLMatrixScaleInvd(m16);
        return;
    }
    // The diagonal of a 4 x 4 matrix lies at 0, 5, 10 and 15, the indices divisible by 5.
    for (int i = 0; i < 16; ++i)
        m16[i] = i % 5 == 0 ? 1.0 : 0.0;
}

FilterCopy_cls* FilterCtrl_cls::GetPCCopy() const
{
    // The cast is unchecked and relies on type 7 being a FilterCopy_cls.
    return static_cast<FilterCopy_cls*>(FirstValid(7));
}

// The number is a position in the whole list, not a count of objects; a filter of another type
// there gives null. Validity is not tested.
FilterBase_cls* FilterCtrl_cls::GetPCObject(int n) const
{
    FilterBase_cls* f = GetPCBase(n);
    return f && f->GetType() == 2 ? f : nullptr;
}

FilterBase_cls* FilterCtrl_cls::GetPCLocus(int n) const
{
    FilterBase_cls* f = GetPCBase(n);
    return f && f->GetType() == 13 ? f : nullptr;
}

SceneObj_cls* FilterCtrl_cls::GetPCObjectFromGroupLabel(const wxString& label) const
{
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 2 && f->GetPCData()->rootGroup && f->GetPCData()->GetLabel() == label)
            return f->GetPCData();
    return nullptr;
}

std::vector<wxString> FilterCtrl_cls::GetVstrObjects() const
{
    std::vector<wxString> names;
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 2 && f->GetPCData()->rootGroup)
            names.push_back(f->GetPCData()->GetLabel());
    return names;
}

// Validity is not tested here, so switched-off objects are included. Both pose lists below are
// built from this one, so the same index means the same object in each.
std::vector<SceneObj_cls*> FilterCtrl_cls::GetVpCSceneObjects() const
{
    std::vector<SceneObj_cls*> objects;
    for (FilterBase_cls* f : mvpCFilters)
        if (f->GetType() == 2 && f->GetPCData()->rootGroup)
            objects.push_back(f->GetPCData());
    return objects;
}

std::vector<PositionAndDirection_cls*> FilterCtrl_cls::GetVpCObjectPositionLink() const
{
    std::vector<PositionAndDirection_cls*> poses;
    // These are addresses inside the filters' data, usable only until the filter is removed.
    for (SceneObj_cls* o : GetVpCSceneObjects())
        poses.push_back(&o->currentPose);
    return poses;
}

std::vector<PositionAndDirection_cls*> FilterCtrl_cls::GetVpCObjectPositionLinkSub() const
{
    std::vector<PositionAndDirection_cls*> poses;
    for (SceneObj_cls* o : GetVpCSceneObjects())
        poses.push_back(&o->nextPose);
    return poses;
}

void FilterCtrl_cls::CheckReferenceLoop()
{
    for (SceneObj_cls* o : GetVpCSceneObjects())
        o->CheckReferenceLoop(false, nullptr);
}

void FilterCtrl_cls::UpdateParentTag()
{
    for (FilterBase_cls* f : mvpCFilters)
        if (ParamGroup_cls* root = f->GetPCData()->rootGroup)
            if (root->mpCParamGroupGUI)
                root->mpCParamGroupGUI->UpdateParentTag();
}

// True as soon as one valid filter of any of the four listed types is found.
bool FilterCtrl_cls::IsObjectExist() const
{
    for (int t : {2, 3, 4, 13})
        if (FirstValid(t))
            return true;
    return false;
}

// Asks each filter whether the address is one of its settings; an empty key means it is not. The
// result, name and "::" and key, is what GetPCFilterFromHeader takes apart again.
wxString FilterCtrl_cls::GetHeaderStrFromPointer(const void* address) const
{
    for (FilterBase_cls* f : mvpCFilters) {
        wxString key = f->GetPCData()->GetHeaderStrFromPointer(address);
        if (!key.empty())
            return f->GetPCData()->GetName() + "::" + key;
    }
    return wxString();
}

FilterBase_cls* FilterCtrl_cls::GetPCFilterFromHeader(const wxString& id, wxString& address) const
{
    // Names are the user's text and may hold "::" themselves: the filter is the one whose name
    // and "::" begin the id and whose settings have the rest as a key (the longest such name, so
    // that "A" never takes the edits of "A::B").
    FilterBase_cls* found = nullptr;
    size_t length = 0;
    for (FilterBase_cls* f : mvpCFilters) {
        const wxString prefix = f->GetPCData()->GetName() + "::";
        // Only a prefix longer than the best so far is considered. For the id "A::B::x", "A::" has
        // length 3 and "A::B::" has length 6, so the second wins in either list order if its
        // settings know "x".
        if (prefix.length() <= length || !id.StartsWith(prefix))
            continue;
        const wxString rest = id.Mid(prefix.length());
        if (!f->GetPCData()->HasAddress(rest))
            continue;
        found = f;
        length = prefix.length();
        // Written only on a match, so the caller's string is left unchanged when null is returned.
        address = rest;
    }
    return found;
}

void FilterCtrl_cls::SetValue(wxString id, double d, int i, wxString s)
{
    wxString address;
    FilterBase_cls* f = GetPCFilterFromHeader(id, address);
    // The filter may have been removed or renamed since the id was made; the value is then dropped
    // without a message.
    if (!f)
        return;
    {
        // The next frame's preparation reads the settings under the shared lock.
        std::unique_lock<std::shared_mutex> lock(mCListMutex);
        f->GetPCData()->SetValue(address, d, i, s);
        mStructureCounter.fetch_add(1, std::memory_order_relaxed);
        if (ChangesDepthSort(f->GetType()))
            GbZSortRefresh.store(true, std::memory_order_release);
    }
    // The panel is refreshed after the lock is released, so readers do not wait for window work.
    if (f->mpCGUI && f->mpCGUI->mpCPanel)
        f->mpCGUI->mpCPanel->UpdateValues(-3);
}

void FilterCtrl_cls::SetParamInit(wxString name, wxString tag, int dimension, const double* values)
{
    FilterBase_cls* f = GetPCFilter(name);
    if (!f)
        return;
    ParamGroup_cls* group = f->GetPCData()->GetPCParamGroupFromTag(tag);
    // A group of another dimension is left alone, since the array is read by the given dimension
    // and must hold that many values.
    if (group && group->GetDimension() == dimension)
        group->SetInitialValue(values, dimension);
    mStructureCounter.fetch_add(1, std::memory_order_relaxed);
}

void FilterCtrl_cls::UpdateValuesOnPanel()
{
    // The panels show the keyed values at the current frame, whatever frame they showed before.
    for (FilterBase_cls* f : mvpCFilters) {
        // Must precede the panel refresh, which would otherwise show values of an earlier frame.
        f->GetPCData()->UpdateCurrentValues(-1);
        if (f->mpCGUI && f->mpCGUI->mpCPanel)
            f->mpCGUI->mpCPanel->UpdateValues(-3);
    }
}

void FilterCtrl_cls::HideAndShowOnPanel()
{
    for (FilterBase_cls* f : mvpCFilters)
        f->CallHideAndShow();
}
