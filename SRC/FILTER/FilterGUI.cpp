// Filter panel base: header with fold button, name and valid box; placement rows; inputs for a
// type's settings; the common hooks and the hide-and-show bracket.
#include "FILTER/FilterGUI.h"
#include "BASE/UndoManager.h"
#include "FILTER/CommandsFilter.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "PARAM/ParamGroup.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/MultiInput.h"
#include <wx/artprov.h>
#include <wx/control.h>
#include "BASE/MenuCommandId.h"

void (*FilterGUI_cls::msfnSelectFilter)(FilterBase_cls* filter) = nullptr;

namespace {
constexpr int kFirstTypeItem = 4;
}  // namespace

namespace {
template <class T>
void PushValue(FilterCtrl_cls* ctrl, const wxString& header, const void* newValue, const void* oldValue, int bits)
{
    GCUndoList.PushNewCommand(new CommandFilterValue_cls(ctrl, header, *static_cast<const T*>(newValue), bits),
                              new CommandFilterValue_cls(ctrl, header, *static_cast<const T*>(oldValue), bits));
    GCUndoList.ExecCurrent();
}

// Panel edits of filter settings become value commands keyed "name::key" through the controller.
bool RecordFilterValue(FilterCtrl_cls* ctrl, void* variable, int kind, const void* newValue, const void* oldValue,
                       int bits)
{
    const wxString header = ctrl->GetHeaderStrFromPointer(variable);
    if (header.empty())
        return false;
    switch (kind) {
    case 0: PushValue<float>(ctrl, header, newValue, oldValue, bits); return true;
    case 1: PushValue<double>(ctrl, header, newValue, oldValue, bits); return true;
    case 2: PushValue<int>(ctrl, header, newValue, oldValue, bits); return true;
    case 3: PushValue<unsigned int>(ctrl, header, newValue, oldValue, bits); return true;
    case 4: PushValue<bool>(ctrl, header, newValue, oldValue, bits); return true;
    case 10: PushValue<wxString>(ctrl, header, newValue, oldValue, bits); return true;
    default: return false;
    }
}
}  // namespace

FilterGUI_cls::FilterGUI_cls(FilterBase_cls* filter) : mpCFilter(filter)
{
    InputItem_cls::msfnRecordFilterValue = &RecordFilterValue;
}

FilterGUI_cls::~FilterGUI_cls() = default;

MultiInputPanel_cls* FilterGUI_cls::InitializeMInputCommon(wxWindow* parent, const wxString& title, int style)
{
    (void)style;
    FilterData_cls* data = mpCFilter->GetPCData();
    auto* panel = new MultiInputPanel_cls(parent);
    mpCPanel = panel;
    panel->SetBackgroundColour(mpCFilter->mCColor[0]);
    panel->mpCFilterCtrl = mpCFilter->mpCParent;
    panel->mbOpen = data->mCFilterGUIOpen.mValue;
    // Every edit redraws, refreshes the filter panels and redoes the depth sort's filtering.
    panel->miUpdateBits = 0x8802;
    panel->miUndoMode = 0;
    int three = 3;
    panel->CombinePointer(ITEM_ROW, &three, "");
    mpCFoldButton = new BitmapPanel_cls(panel, kFoldButtonId, wxDefaultPosition, wxSize(12, 12));
    mpCFoldButton->AddBitmapStr("wxART_OPEN_FOLDER");
    mpCFoldButton->AddBitmapStr("wxART_CLOSE_FOLDER");
    mpCFoldButton->mbButtonMode = true;
    mpCFoldButton->SetStatus(panel->mbOpen ? 0 : 1);
    panel->CombinePointer(ITEM_WINDOW, mpCFoldButton, "");
    panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, wxControl::EscapeMnemonics(title));  // '&' is a letter of the name
    panel->miUndoMode = 2;
    panel->CombinePointer(ITEM_BOOL, &data->mCFilterValid.mValue, "");
    // The fold button's presses reach the panel as button events.
    panel->Bind(wxEVT_BUTTON, [panel](wxCommandEvent& e) { panel->OnButtonBase(e); }, kFoldButtonId);
    return panel;
}

void FilterGUI_cls::SetHookBasic(MultiInputPanel_cls* panel)
{
    panel->SetHook(this, &HookItem_cls::HookFuncAssign, 8, -1);
    // Button presses of any item arrive here; the fold button is told apart by its window id.
    panel->SetHook(this, &HookItem_cls::HookFuncHideButton, 6, -1);
    panel->SetHook(this, &HookItem_cls::HookFuncMouse, 1, -1);
    panel->SetHook(this, &HookItem_cls::HookFuncMouse, 9, -1);
}

std::vector<int> FilterGUI_cls::SetMNumBasic(MultiInputPanel_cls* panel, FilterData_cls* data, std::vector<bool> rows)
{
    if (rows.empty())
        rows = {true, true, true};
    rows.resize(3, false);
    const int before = panel->miUndoMode;
    panel->miUndoMode = 0;  // keyed on the time line through AssignSceneObjParam, not by value commands
    std::vector<int> ids;
    const char* labels[3] = {"T", "R", "S"};
    ParamGroup_cls* groups[3] = {data->translateGroup, data->rotationGroup, data->scaleGroup};
    for (int r = 0; r < 3; ++r) {
        if (!rows[r])
            continue;
        int four = 4;
        ids.push_back(panel->CombinePointer(ITEM_ROW, &four, ""));
        panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, labels[r]);
        for (int k = 0; k < 3; ++k)
            panel->CombinePointer(ITEM_DOUBLE, &groups[r]->mvCParam[k].mCurrentValue, "");
    }
    panel->miUndoMode = before;
    return ids;
}

void FilterGUI_cls::AddSettingsInputs(MultiInputPanel_cls* panel, FilterData_cls* data)
{
    // The scene object's two items and the three common ones come first; the header shows them.
    for (size_t i = 5; i < data->confList.GetCount(); ++i) {
        ConfItem_cls* item = data->confList.GetItem(i);
        wxString label = item->GetKey();
        label.Replace("=", "");
        switch (item->GetType()) {
        case CONFITEM_STR: panel->CombinePointer(ITEM_STRING, &item->mStr, label); break;
        case CONFITEM_INT: panel->CombinePointer(ITEM_INT, &static_cast<ConfItemINT_cls*>(item)->mValue, label); break;
        case CONFITEM_UINT:
            panel->CombinePointer(ITEM_UINT_SPIN, &static_cast<ConfItemUINT_cls*>(item)->mValue, label);
            break;
        case CONFITEM_FLOAT:
            panel->CombinePointer(ITEM_FLOAT, &static_cast<ConfItemFLOAT_cls*>(item)->mValue, label);
            break;
        case CONFITEM_BOOL: panel->CombinePointer(ITEM_BOOL, &static_cast<ConfItemBOOL_cls*>(item)->mValue, label); break;
        case CONFITEM_FLOATARRAY: {
            auto* a = static_cast<ConfItemFLOATARRAY_cls*>(item);
            int n = a->mDim + 1;
            panel->CombinePointer(ITEM_ROW, &n, "");
            panel->CombinePointer(ITEM_STATIC_TEXT, nullptr, label);
            for (int k = 0; k < a->mDim; ++k)
                panel->CombinePointer(ITEM_FLOAT, &a->mValues[k], "");
            break;
        }
        default: break;  // 64-bit arrays are edited by their types' own panels
        }
    }
}

void FilterGUI_cls::UpdateButtonName()
{
    if (!mpCPanel || mpCPanel->GetItemCount() < 3)
        return;
    // The name is the user's text: an "&" in it is shown, not taken as a mnemonic.
    if (auto* w = dynamic_cast<wxControl*>(mpCPanel->GetPCwxWindow(2))) {
        w->SetLabelText(mpCFilter->GetPCData()->GetName());
        // The row holds the header at its size when made (the type's name pattern): it takes the
        // width of the name it shows now, longer or shorter. The toolkit measures a label no
        // narrower than its present size, hence the shrink first.
        w->SetMinSize(wxDefaultSize);
        w->SetSize(wxSize(1, w->GetSize().y));
        w->InvalidateBestSize();
        w->SetMinSize(w->GetBestSize());
        mpCPanel->Layout();
        if (wxWindow* pane = mpCPanel->GetParent(); pane && pane->GetSizer()) {
            pane->Layout();
            pane->FitInside();
        }
    }
    mpCPanel->GetItem(2)->mstrLabel = mpCFilter->GetPCData()->GetName();
}

void FilterGUI_cls::HideAndShowBegin()
{
    if (!mpCPanel)
        return;
    mpCPanel->Freeze();
    mvbShown = mpCPanel->GetVbShownItems();
}

void FilterGUI_cls::HideAndShowEnd()
{
    if (!mpCPanel)
        return;
    const std::vector<bool> now = mpCPanel->GetVbShownItems();
    if (now == mvbShown) {
        mpCPanel->Thaw();
        return;
    }
    mpCPanel->Layout();
    mpCPanel->Thaw();
    SendMenuEventToTop(mpCPanel, MenuCommandId::RelayoutFilters);
}

void FilterGUI_cls::SetOpen(bool open)
{
    if (!mpCPanel || mpCPanel->mbOpen == open)
        return;
    mpCPanel->TogglePanelOpenStatus(kFirstTypeItem);
    mpCFilter->GetPCData()->mCFilterGUIOpen.mValue = mpCPanel->mbOpen;
    if (mpCFoldButton)
        mpCFoldButton->SetStatus(mpCPanel->mbOpen ? 0 : 1);
    if (mpCPanel->mbOpen)
        mpCFilter->CallHideAndShow();
}

void FilterGUI_cls::HookFuncAssign(int item, void* p)
{
    FilterData_cls* data = mpCFilter->GetPCData();
    data->AssignSceneObjParam();
    if (mpCPanel && mpCPanel->GetItemCount() > 3 && item == mpCPanel->GetItemId(3))
        SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
}

void FilterGUI_cls::HookFuncHideButton(int item, void* p)
{
    if (!mpCPanel || item != kFoldButtonId)
        return;
    // The button has already turned to its other picture.
    mpCPanel->TogglePanelOpenStatus(kFirstTypeItem);
    mpCFilter->GetPCData()->mCFilterGUIOpen.mValue = mpCPanel->mbOpen;
    if (mpCPanel->mbOpen)
        mpCFilter->CallHideAndShow();
    SendMenuEventToTop(mpCPanel, MenuCommandId::RelayoutFilters);
}

void FilterGUI_cls::HookFuncMouse(int item, void* p)
{
    auto* event = static_cast<wxMouseEvent*>(p);
    if (!event || !mpCPanel)
        return;
    const wxEventType type = event->GetEventType();
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
        if (msfnSelectFilter)
            msfnSelectFilter(mpCFilter);
        mpCPanel->UpdateValues(-3);
        SendMenuEventToTop(mpCPanel, MenuCommandId::RedrawViews);
        mpCPanel->SetFocus();
        if (type == wxEVT_RIGHT_DOWN)
            SendMenuEventToTop(mpCPanel, MenuCommandId::FilterEditPopup);
    } else if (type == wxEVT_MOUSEWHEEL && mpCPanel->GetParent()) {
        wxMouseEvent* copy = static_cast<wxMouseEvent*>(event->Clone());
        copy->SetId(mpCPanel->GetParent()->GetId());
        copy->SetEventObject(mpCPanel->GetParent());
        mpCPanel->GetParent()->GetEventHandler()->QueueEvent(copy);
    }
}
