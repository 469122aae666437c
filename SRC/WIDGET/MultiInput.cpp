// Item list, row rule, build, write-back with hooks and the event handlers of the generic input
// panel; the modal input dialog around one panel (see MultiInput.h).
#include "WIDGET/MultiInput.h"
#include "BASE/MenuCommandSink.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/NumberCtrl.h"
#include <wx/combobox.h>
#include "BASE/MenuCommandId.h"

// Turns a list of bound variables into controls and carries values between the two. The owner adds
// items first; AppendItem gives each the panel's current settings and counts down the members of
// the open row, so the order of calls decides the layout. MakeGeometryBase then creates the
// controls and connects their events by control id. An event finds its items by that id, and
// AssignBase writes the value, runs the owner's hooks and refreshes other items bound to the same
// variable. The dialog at the end wraps one panel and writes its items when OK is pressed.
MultiInputBase_cls::MultiInputBase_cls(wxWindow* parent) : mpCParent(parent), mpCHook(new HookCtrl_cls) {}

MultiInputBase_cls::~MultiInputBase_cls()
{
    delete mpCHook;
}

// Maps the relative indexes to positions: with 5 items, -1 gives 4 and -2 gives 3. Other values
// pass through unchecked, so a caller that gives -3 or -5 a meaning has to handle it before coming
// here.
int MultiInputBase_cls::ResolveIndex(int index) const
{
    const int n = (int)mvCItem.size();
    if (index == -1)
        return n - 1;
    if (index == -2)
        return n - 2;
    return index;
}

int MultiInputBase_cls::AppendItem(InputItem_cls item)
{
    // The item takes the panel's settings as they are now; changing miUndoMode or miUpdateBits
    // later affects only items added after that.
    item.miLabelWidth = miLabelWidth;
    item.miUpdateBits = miUpdateBits;
    item.miUndoMode = miUndoMode;
    item.mpCFilterCtrl = mpCFilterCtrl;
    item.SetParameter(miMembersLeftInRow, miLabelWidth, miListWidthInRow, miControlWidth);
    mvCItem.push_back(item);
    const int k = (int)mvCItem.size() - 1;
    // push_back stored a copy, so the row fields must be set on that copy and not on the
    // parameter.
    InputItem_cls& it = mvCItem.back();
    // A row of 2 claims the next two items: the counter goes 2, 1, 0, and the item after them
    // stands alone again.
    if (miMembersLeftInRow > 0) {
        it.mbInRow = true;
        it.miRowGroup = miCurrentRowGroup;
        --miMembersLeftInRow;
    }
    if (it.muType == ITEM_ROW) {
        miCurrentRowGroup = k;
        miMembersLeftInRow = it.mpVariable ? *(int*)it.mpVariable : 0;
        it.mpVariable = nullptr;  // the count is read once
    }
    return k;
}

int MultiInputBase_cls::CombinePointer(int type, void* variable, wxString label, bool enabled)
{
    InputItem_cls item;
    item.CombinePointer(type, variable, label, enabled);
    return AppendItem(item);
}

int MultiInputBase_cls::CombinePointerSizer(int count, wxString label, bool enabled)
{
    InputItem_cls item;
    // The address of the local count is enough, because AppendItem reads the number and clears the
    // pointer before this call returns.
    item.CombinePointer(ITEM_ROW, &count, label, enabled);
    return AppendItem(item);
}

int MultiInputBase_cls::CombinePointerListFit(void* variable, unsigned count, wxString* labels, wxString label)
{
    const int width = miControlWidth, inRow = miListWidthInRow;
    // Width -1 is meant for this one list; both widths are put back below so that later items keep
    // the panel's fixed ones.
    miControlWidth = miListWidthInRow = -1;
    const int item = CombinePointerList(variable, count, labels, label);
    miControlWidth = width;
    miListWidthInRow = inRow;
    return item;
}

int MultiInputBase_cls::CombinePointerList(void* variable, unsigned count, wxString* labels, wxString label,
                                           bool enabled)
{
    // Pulls a stored choice beyond the list back to the last entry. The comparison is unsigned, so
    // with 3 entries both 7 and a stored -1 become 2. The variable changes at once, with no hook
    // run.
    if (variable && count > 0 && *(unsigned*)variable >= count)
        *(unsigned*)variable = count - 1;
    InputItem_cls item;
    item.CombinePointer(ITEM_LIST, variable, label, enabled);
    item.CombineList(count, labels);
    return AppendItem(item);
}

int MultiInputBase_cls::CombinePointerButton(int id, wxString label, int type, bool enabled)
{
    InputItem_cls item;
    item.CombinePointerButton(id, label, type, enabled);
    return AppendItem(item);
}

int MultiInputBase_cls::SetInputAndSlider(int type, void* variable, wxString label, int inputWidth,
                                          int sliderWidth)
{
    // Types other than float and double, such as ITEM_INT or ITEM_INT_SPIN, get the int slider.
    int sliderType = ITEM_INT_SLIDER;
    if (type == ITEM_FLOAT)
        sliderType = ITEM_FLOAT_SLIDER;
    else if (type == ITEM_DOUBLE)
        sliderType = ITEM_DOUBLE_SLIDER;
    // The row has to come first so that the next two items become its members.
    // ReconnectInputAndSlider relies on this order of group, input, slider.
    int group = CombinePointerSizer(2, label);
    // -2 keeps the current width. A width given here stays in miControlWidth and so also applies
    // to items added after the pair.
    if (inputWidth != -2)
        miControlWidth = inputWidth;
    CombinePointer(type, variable, wxEmptyString);
    if (sliderWidth != -2)
        miControlWidth = sliderWidth;
    // Bound to the same variable as the input, which is how UpdateOtherItems finds one when the
    // other is changed.
    CombinePointer(sliderType, variable, wxEmptyString);
    return group;
}

void MultiInputBase_cls::SetRange(int index, double min, double max, int resolution)
{
    // -5 covers the last two items, the pair just made by SetInputAndSlider, so that both get the
    // same limits. With fewer than two items the start is held at 0.
    if (index == -5) {
        const int n = (int)mvCItem.size();
        for (int i = std::max(0, n - 2); i < n; ++i)
            mvCItem[i].SetRange(min, max, resolution);
        return;
    }
    mvCItem[ResolveIndex(index)].SetRange(min, max, resolution);
}

void MultiInputBase_cls::SetHook(HookItem_cls* target, HookItem_cls::HookFunction function, int event,
                                 int index, void* data)
{
    // Here -1 means no particular control, not the last item, and -2 is not resolved. Otherwise
    // the index must be a real position, and the hook is registered under the control id the item
    // has at this moment.
    int item = index == -1 ? -1 : mvCItem[index].miControlID;
    mpCHook->SetHookItem(target, function, event, item, data);
}

void MultiInputBase_cls::MakeGeometryBase(wxBoxSizer* mainSizer, wxWindow* window)
{
    // One label column as wide as the panel's widest label: the rows stay aligned and no label
    // is cut (a fixed width cuts longer texts, or any text in a larger font).
    int widest = 0;
    for (const InputItem_cls& it : mvCItem)
        if (it.MakesLabel())
            widest = std::max(widest, window->GetTextExtent(it.mstrLabel).x + 2);
    // The fixed width is only ever raised: 40 with a widest label of 63 becomes 63. Items with a
    // negative label width keep it.
    for (InputItem_cls& it : mvCItem)
        if (it.miLabelWidth >= 0)
            it.miLabelWidth = std::max(it.miLabelWidth, widest);
    for (size_t i = 0; i < mvCItem.size(); ++i) {
        InputItem_cls& it = mvCItem[i];
        // A row stands before its members in the list, so ConnectBoxSizer has run for it by the
        // time they fetch mpCRowSizer.
        if (it.muType == ITEM_ROW) {
            // Label clicks arrive as mouse events posted by the label; the panel's mouse handler takes them.
            it.ConnectBoxSizer(mainSizer, window);
            continue;
        }
        wxBoxSizer* sizer;
        if (it.mbInRow && it.miRowGroup >= 0) {
            sizer = mvCItem[it.miRowGroup].mpCRowSizer;
        } else {
            sizer = it.GetPNewSizer(window);
        }
        // Must come before the switch and ApplyRange, which work on the control; the list case
        // uses mpCControl directly.
        it.ItemConnect(sizer, window);
        const int id = it.miControlID;
        switch (it.muType) {
        case ITEM_INT_SLIDER: case ITEM_FLOAT_SLIDER: case ITEM_DOUBLE_SLIDER: case ITEM_DUAL_SLIDER:
            ConnectScroll(window, id);
            break;
        case ITEM_BOOL:
            ConnectBool(window, id);
            break;
        case ITEM_LIST:
            it.mpCControl->SetFont(FontProvider_cls::GetFont(0));
            ConnectComboBox(window, id);
            break;
        case ITEM_ICON:
            ConnectComboBox(window, id);
            break;
        case ITEM_WINDOW:
            ConnectClick(window, id);
            break;
        case ITEM_BUTTON:
            ConnectButton(window, id);
            break;
        default:
            break;
        }
        it.ApplyRange();
        // A member's sizer is its row's sizer, so adding it here would put the same row into the
        // main sizer once per member.
        if (!it.mbInRow)
            mainSizer->Add(sizer, 0, wxLEFT | wxFIXED_MINSIZE | (it.miRightAligned ? (int)wxALIGN_RIGHT : (int)wxEXPAND), 2);
    }
    // An empty spacer that holds the panel to a minimum width; the pointer is kept so that
    // SetPaddingWidth can change it after the build.
    mpCPadding = mainSizer->Add(miPaddingWidth, -1);
}

bool MultiInputBase_cls::SameVariable(const InputItem_cls& a, const InputItem_cls& b) const
{
    // Null never matches, so two items without a variable are not taken for views of the same one.
    return a.mpVariable && a.mpVariable == b.mpVariable;
}

void MultiInputBase_cls::UpdateValues(int index)
{
    // On an empty list -1 would resolve to -1 again and index outside it.
    if (mvCItem.empty())
        return;
    if (index == -3) {
        for (InputItem_cls& it : mvCItem)
            it.UpdateDisplay();
        return;
    }
    mvCItem[ResolveIndex(index)].UpdateDisplay();
}

void MultiInputBase_cls::UpdateOtherItems(int index)
{
    const int k = ResolveIndex(index);
    // The item itself is left out, so the control the user is working in is not rewritten by its
    // own change.
    for (size_t i = 0; i < mvCItem.size(); ++i)
        if ((int)i != k && SameVariable(mvCItem[i], mvCItem[k]))
            mvCItem[i].UpdateDisplay();
}

// Index -3 writes all items and does not run hook 2; a single index ends with hook 2 even when
// nothing was written. The unnamed flag has no effect.
void MultiInputBase_cls::AssignBase(int index, bool, bool force)
{
    // Hook 8 gets the address of this number: the resolved position for a single item, but -3 when
    // all are written.
    int passed = index;
    auto visit = [&](int i) {
        InputItem_cls& it = mvCItem[i];
        if (!it.mpVariable)
            return;
        // With force the hook and the refresh run even when Assign returns false. The siblings
        // come after the hook, so a value the hook adjusted reaches them too.
        if (it.Assign() || force) {
            mpCHook->CheckHook(8, &passed, it.miControlID);
            UpdateOtherItems(i);
        }
    };
    if (index == -3) {
        for (size_t i = 0; i < mvCItem.size(); ++i)
            visit((int)i);
        return;
    }
    const int k = ResolveIndex(index);
    passed = k;
    visit(k);
    mpCHook->CheckHook(2, &mvCItem[k], -1);
}

void MultiInputBase_cls::AssignBaseById(int id)
{
    // The loop does not stop at the first match, so all items sharing the id are written.
    for (size_t i = 0; i < mvCItem.size(); ++i)
        if (mvCItem[i].miControlID == id && mvCItem[i].muType != ITEM_ROW)
            AssignBase((int)i);
}

void MultiInputBase_cls::AssignAllAtClose()
{
    // Unlike AssignBase, this runs no hook and refreshes no sibling, so an owner cannot count on
    // hooks 2 and 8 at close.
    for (InputItem_cls& it : mvCItem)
        it.Assign();
}

void MultiInputBase_cls::Reconnect(int index, void* variable)
{
    InputItem_cls& it = mvCItem[ResolveIndex(index)];
    // Only the item's fields change here; the control is not touched, so the new variable's value
    // shows after the next UpdateValues.
    it.mpVariable = variable;
    it.mstrLabel.clear();
    it.mbEnabled = true;
}

void MultiInputBase_cls::ReconnectInputAndSlider(int groupIndex, int type, void* variable)
{
    if (type != ITEM_INT && type != ITEM_FLOAT && type != ITEM_DOUBLE) {
        // Spin and slider pairs: the input follows; the slider stays bound to the old variable.
        Reconnect(groupIndex + 1, variable);
        return;
    }
    // For group 4 the input is item 5 and the slider item 6, as SetInputAndSlider added them.
    Reconnect(groupIndex + 1, variable);
    Reconnect(groupIndex + 2, variable);
}

void MultiInputBase_cls::ShowItem(unsigned index, bool show)
{
    // A negative index arrives as a huge unsigned number and is ignored, so -1 does not mean the
    // last item here.
    if (index >= mvCItem.size())
        return;
    mvCItem[index].Show(show);
    // Members are separate items that know their row by its position, so each is switched along
    // with it.
    if (mvCItem[index].muType == ITEM_ROW)
        for (InputItem_cls& it : mvCItem)
            if (it.mbInRow && it.miRowGroup == (int)index)
                it.Show(show);
}

void MultiInputBase_cls::ShowItemAll(bool show)
{
    for (InputItem_cls& it : mvCItem)
        it.Show(show);
}

void MultiInputBase_cls::EnableItem(int index, bool enable)
{
    // Here -1 means all items, where ResolveIndex would take it for the last one.
    if (index == -1) {
        EnableItemAll(enable);
        return;
    }
    if (index < 0 || index >= (int)mvCItem.size())
        return;
    mvCItem[index].Enable(enable);
    if (mvCItem[index].muType == ITEM_ROW)
        for (InputItem_cls& it : mvCItem)
            if (it.mbInRow && it.miRowGroup == index)
                it.Enable(enable);
}

void MultiInputBase_cls::EnableItemAll(bool enable)
{
    for (InputItem_cls& it : mvCItem)
        it.Enable(enable);
}

void MultiInputBase_cls::TogglePanelOpenStatus(unsigned first)
{
    mbOpen = !mbOpen;
    UpdatePanelOpenStatus(first);
}

void MultiInputBase_cls::UpdatePanelOpenStatus(unsigned first)
{
    // Items before first are left alone, so a heading placed there stays visible while the rest
    // folds away.
    for (unsigned i = first; i < mvCItem.size(); ++i)
        mvCItem[i].Show(mbOpen);
}

std::vector<bool> MultiInputBase_cls::GetVbShownItems() const
{
    std::vector<bool> v;
    // One entry per item, rows included as false, keeps positions in the result equal to item
    // indexes. IsShownOnScreen also needs the parents to be shown, so every entry is false while
    // the panel itself is hidden.
    for (const InputItem_cls& it : mvCItem)
        v.push_back(it.muType != ITEM_ROW && it.mpCControl && it.mpCControl->IsShownOnScreen());
    return v;
}

void MultiInputBase_cls::SetColorForXYZ(unsigned first)
{
    static const wxColour colours[3] = {wxColour(255, 244, 244), wxColour(244, 255, 244), wxColour(244, 244, 255)};
    // Tints up to three items in a row and stops at the end of the list: with 5 items and first 4,
    // only item 4 is coloured.
    for (unsigned k = 0; k < 3 && first + k < mvCItem.size(); ++k)
        if (wxWindow* w = mvCItem[first + k].GetPCwxWindow())
            w->SetBackgroundColour(colours[k]);
}

void MultiInputBase_cls::OnCharBase(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Return and Space commit the item whose control sent the key; on other keys nothing is
    // written to the variable.
    if (key != WXK_RETURN && key != WXK_SPACE)
        return;
    for (size_t i = 0; i < mvCItem.size(); ++i)
        if (mvCItem[i].muType != ITEM_ROW && mvCItem[i].miControlID == event.GetId())
            AssignBase((int)i);
}

void MultiInputBase_cls::OnScrollBase(wxScrollEvent& event)
{
    // Runs for each step of a drag, so the hooks and the sibling items follow the thumb while it
    // moves.
    for (size_t i = 0; i < mvCItem.size(); ++i)
        if (mvCItem[i].muType != ITEM_ROW && mvCItem[i].miControlID == event.GetId())
            AssignBase((int)i);
    event.Skip();
}

// The drag has usually written the final value already, so Assign may find nothing new at the
// release. Force makes hook 8 run all the same, which lets an owner act once the drag is over.
void MultiInputBase_cls::OnScrollBaseChanged(wxScrollEvent& event)
{
    for (size_t i = 0; i < mvCItem.size(); ++i)
        if (mvCItem[i].muType != ITEM_ROW && mvCItem[i].miControlID == event.GetId())
            AssignBase((int)i, false, true);
    event.Skip();
}

void MultiInputBase_cls::OnCheckBoxBase(wxCommandEvent& event)
{
    bool changed = false;
    for (size_t i = 0; i < mvCItem.size(); ++i) {
        InputItem_cls& it = mvCItem[i];
        if (it.muType != ITEM_BOOL || it.miControlID != event.GetId())
            continue;
        // The value is compared before and after AssignBase, so hook 4 reports real changes only,
        // and once per click even if several items share the id.
        bool before = it.GetValueBool();
        AssignBase((int)i);
        changed = changed || before != it.GetValueBool();
    }
    if (changed)
        mpCHook->CheckHook(4, &event, event.GetId());
    event.Skip();
}

void MultiInputBase_cls::OnComboBoxBase(wxCommandEvent& event)
{
    bool changed = false;
    for (size_t i = 0; i < mvCItem.size(); ++i) {
        InputItem_cls& it = mvCItem[i];
        if ((it.muType != ITEM_LIST && it.muType != ITEM_ICON) || it.miControlID != event.GetId())
            continue;
        long long before = it.GetValueInt();
        AssignBase((int)i);
        changed = changed || before != it.GetValueInt();
    }
    // Hook 5 runs only when the value changed; hook 0 follows it on every selection, also when the
    // same entry is picked again.
    if (changed)
        mpCHook->CheckHook(5, &event, event.GetId());
    mpCHook->CheckHook(0, &event, event.GetId());
    event.Skip();
}

void MultiInputBase_cls::OnButtonBase(wxCommandEvent& event)
{
    // AddPendingEvent queues a copy for later, so hook 6 below runs before the parent handles the
    // click.
    for (InputItem_cls& it : mvCItem)
        if (it.muType == ITEM_BUTTON && it.miControlID == event.GetId() && mpCParent)
            mpCParent->GetEventHandler()->AddPendingEvent(event);
    mpCHook->CheckHook(6, &event, event.GetId());
}

void MultiInputBase_cls::OnMouseBase(wxMouseEvent& event)
{
    // The panel's table uses EVT_MOUSE_EVENTS, so hook 1 also gets motion, enter and leave events;
    // its receiver has to check the event type.
    mpCHook->CheckHook(1, &event, event.GetId());
}

void MultiInputBase_cls::OnMouseOnItemBase(wxMouseEvent& event)
{
    mpCHook->CheckHook(9, &event, event.GetId());
}

void MultiInputBase_cls::OnKeyDownBase(wxKeyEvent& event)
{
    // Modifier mask: bit 0 Alt, bit 1 Ctrl, bit 2 Shift, bit 3 Meta; the key code travels along.
    int modifiers = (event.AltDown() ? 1 : 0) | (event.ControlDown() ? 2 : 0) | (event.ShiftDown() ? 4 : 0) |
                    (event.MetaDown() ? 8 : 0);
    // Ctrl+Shift+S, for example, is sent as modifiers 2 + 4 = 6 with key code 83.
    PostMenuCommand(MenuCommandId::ForwardedShortcut, modifiers, event.GetKeyCode());
}

void MultiInputPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    // Inside a tool dialog, the keys that close it and Tab belong to the dialog, whichever of the
    // panel's controls has the focus; every other key goes to the shortcut table.
    auto* dialog = dynamic_cast<wxDialogEXKey*>(wxGetTopLevelParent(this));
    // The cast gives null when the top-level window is not a wxDialogEXKey; then closing keys and
    // Tab are forwarded as shortcuts too.
    if (dialog && (dialog->IsCloseKey(event) || event.GetKeyCode() == WXK_TAB)) {
        // The copy carries the dialog's id, as if the key had been pressed in the dialog itself.
        // It is queued, so the dialog cannot close while this handler is still running.
        wxKeyEvent copy(event);
        copy.SetId(dialog->GetId());
        dialog->GetEventHandler()->AddPendingEvent(copy);
        return;
    }
    OnKeyDownBase(event);
}

BEGIN_EVENT_TABLE(MultiInputPanel_cls, wxPanel)
EVT_CHAR(MultiInputPanel_cls::OnChar)
EVT_MOUSE_EVENTS(MultiInputPanel_cls::OnMouse)
EVT_KEY_DOWN(MultiInputPanel_cls::OnKeyDown)
END_EVENT_TABLE()

MultiInputPanel_cls::MultiInputPanel_cls(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxTAB_TRAVERSAL),
      MultiInputBase_cls(parent)
{
    SetBackgroundColour(wxColour(191, 216, 216));
    // Needed before the build, because MakeGeometryBase measures the labels in this window's font.
    SetFont(FontProvider_cls::GetFont(0));
}

MultiInputPanel_cls* MultiInputPanel_cls::Initialize(MultiInputPanel_cls** out, wxWindow* parent)
{
    *out = new MultiInputPanel_cls(parent);
    // The caller gets the same pointer twice but does not own it: wx destroys the panel together
    // with its parent.
    return *out;
}

int MultiInputPanel_cls::FinishSetting(wxBoxSizer* ownerSizer)
{
    MakeGeometry();
    // Without an owner sizer the caller has to place the panel itself, for example with
    // AddThisToSizer.
    if (ownerSizer)
        AddThisToSizer(ownerSizer);
    return 0;
}

void MultiInputPanel_cls::MakeGeometry()
{
    if (!mpCMainSizer)
        mpCMainSizer = new wxBoxSizer(wxVERTICAL);
    MakeGeometryBase(mpCMainSizer, this);
    // From here the window owns the sizer and deletes it.
    SetSizer(mpCMainSizer);
}

void MultiInputPanel_cls::AddThisToSizer(wxBoxSizer* sizer)
{
    sizer->Add(this, 0, wxALL, 2);
}

void MultiInputPanel_cls::SetPaddingWidth(int w)
{
    miPaddingWidth = w;
    // Before the build there is no spacer yet; the stored width is then used when MakeGeometryBase
    // creates it.
    if (mpCPadding)
        mpCPadding->SetMinSize(wxSize(w, -1));
    Fit();
}

int MultiInputPanel_cls::GetPaddingWidth(int w)
{
    return std::max(w, GetClientSize().x);
}

void MultiInputPanel_cls::SetItemWidthFit(int)
{
    // A third of what the parent leaves beside the label: a parent 412 wide and a label of 40 give
    // (412 - 12 - 40) / 3 = 120. It counts for items added afterwards, and the parent must already
    // have its size.
    if (wxWindow* p = GetParent())
        miControlWidth = (p->GetSize().x - 12 - miLabelWidth) / 3;
}

void MultiInputPanel_cls::RefreshSlider()
{
    for (InputItem_cls& it : mvCItem) {
        if (it.muType != ITEM_INT_SLIDER && it.muType != ITEM_FLOAT_SLIDER && it.muType != ITEM_DOUBLE_SLIDER)
            continue;
        // The cast relies on the three types above being built as SliderInt_cls, and the panel
        // must be built already. Dual sliders are passed over.
        auto* s = static_cast<SliderInt_cls*>(it.mpCControl);
        // The qualified call reads the plain wxSlider position, past any GetValue of
        // SliderInt_cls. Moving to 0 and back makes the control take its position anew.
        int v = s->wxSlider::GetValue();
        s->SetValue(0);
        s->SetValue(v);
    }
}

void MultiInputPanel_cls::ConnectButton(wxWindow* window, int id)
{
    // Connect gets no separate event sink, so wx calls the handler on window itself. That window
    // must therefore be a MultiInputPanel_cls; MakeGeometry passes this. The same holds for the
    // four methods below.
    window->Connect(id, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(MultiInputPanel_cls::OnButton));
}

void MultiInputPanel_cls::ConnectClick(wxWindow* window, int id)
{
    window->Connect(id, wxEVT_LEFT_DOWN, wxMouseEventHandler(MultiInputPanel_cls::OnMouseOnItem));
    window->Connect(id, wxEVT_RIGHT_DOWN, wxMouseEventHandler(MultiInputPanel_cls::OnMouseOnItem));
}

void MultiInputPanel_cls::ConnectBool(wxWindow* window, int id)
{
    window->Connect(id, wxEVT_COMMAND_CHECKBOX_CLICKED, wxCommandEventHandler(MultiInputPanel_cls::OnCheckBox));
}

void MultiInputPanel_cls::ConnectComboBox(wxWindow* window, int id)
{
    window->Connect(id, wxEVT_COMMAND_COMBOBOX_SELECTED, wxCommandEventHandler(MultiInputPanel_cls::OnComboBox));
}

void MultiInputPanel_cls::ConnectScroll(wxWindow* window, int id)
{
    // Tracking goes to the plain write and the release to the forced one, so a drag ends with
    // OnScrollChanged.
    window->Connect(id, wxEVT_SCROLL_THUMBTRACK, wxScrollEventHandler(MultiInputPanel_cls::OnScroll));
    window->Connect(id, wxEVT_SCROLL_THUMBRELEASE, wxScrollEventHandler(MultiInputPanel_cls::OnScrollChanged));
}

MultiInputDialog_cls::MultiInputDialog_cls(wxWindow* parent, int id, wxString title, wxPoint pos, wxSize size,
                                           wxFont font, wxBitmap icon, long style)
    : wxDialogEXKey(parent, id, title, pos, size, icon, style, "dialogBox")
{
    SetBackgroundColour(wxColour("WHEAT"));
    SetWindowStyle(GetWindowStyle() | wxTAB_TRAVERSAL);
    // The default wxNullFont is not OK, and the dialog then keeps the font it has.
    if (font.IsOk())
        SetFont(font);
    // The panel is still empty here; the owner adds items through mpCPanel and then calls
    // MakeGeometry.
    mpCPanel = new MultiInputPanel_cls(this);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(mpCPanel, 0, wxEXPAND);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    mpCOK = new wxButtonEX(this, wxID_OK, "OK", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    mpCCancel = new wxButtonEX(this, wxID_CANCEL, "Calcel", wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "button");
    mpCCancel->SetLabel("Calcel");  // GTK would otherwise show its stock text for the cancel id
    row->Add(mpCOK, 1, wxEXPAND);
    row->Add(mpCCancel, 1, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND);
    SetSizer(sizer);
    Connect(wxID_OK, wxEVT_COMMAND_BUTTON_CLICKED, wxCommandEventHandler(MultiInputDialog_cls::OnOK));
}

void MultiInputDialog_cls::MakeGeometry()
{
    mpCPanel->MakeGeometry();
    // Must follow the panel's build, as there are no controls to size the dialog by before it.
    ResizeDialog();
}

void MultiInputDialog_cls::OnOK(wxCommandEvent& event)
{
    // Written before Skip passes the click on to the default handling, which closes the dialog;
    // the caller thus finds the variables up to date after ShowModal.
    mpCPanel->AssignAllAtClose();
    event.Skip();
}
