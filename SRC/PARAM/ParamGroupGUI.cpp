// The group header row and the group's own window operations: build, fold, unfold and refresh
// its rows in the parameter area.
#include "PARAM/ParamGroupGUI.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "PARAM/ParamGUICtrl.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "PARAM/ParametersPanel.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/TextCtrlEX.h"
#include "WIDGET/TextEntryDialogEX.h"
#include <wx/choicdlg.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

Main_cls* ParamGroupGUI_cls::mspCMainLink = nullptr;
void (*ParamGroupGUI_cls::msfnObjectChosen)(SceneObj_cls* object) = nullptr;
std::vector<wxString> (*ParamGroupGUI_cls::msfnGetVstrSceneObjects)() = nullptr;
void (*ParamGroupGUI_cls::msfnCheckReferenceLoop)() = nullptr;
std::function<void(wxMenu*)> ParamGroupGUI_cls::msPopupHook;

namespace {
// A header toggle is one undoable change of the group's setting; the time-line refresh it raises
// puts the buttons (and, for shy, the layout) back in step after an undo.
void SetGroupFlagCommand(bool* flag, bool on, int bits)
{
    if (*flag == on)
        return;
    GCUndoList.PushNewCommand(new CommandSetValue_cls(flag, on, bits), new CommandSetValue_cls(flag, !on, bits));
    GCUndoList.ExecCurrent();
}

bool NamesParent(const ParamObjectFields_cls& object)
{
    return object.parentObjectName && !object.parentObjectName->mStr.empty() &&
           object.parentObjectName->mStr != "NONE";
}

enum {
    kMenuSetParentObj = MenuCommandId::ParamSetParentObject,
    kMenuUseParentScale = MenuCommandId::ParamUseParentScale,
    kMenuDetachFromParent = MenuCommandId::ParamDetachFromParent
};
}  // namespace

ParamGroupGUI_cls::ParamGroupGUI_cls(ParamGroup_cls* group, ParamGUICtrl_cls* area, wxString label, int level,
                                     int id, wxPoint position, wxSize size)
    : wxPanel(area, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER), mpCGroup(group), mpCArea(area),
      miLevel(level)
{
    auto make = [&](std::initializer_list<const char*> arts, const char* disabled) {
        auto* b = new BitmapPanel_cls(this, NewControlId(), wxDefaultPosition, wxSize(14, 16));
        for (const char* a : arts)
            b->AddBitmapStr(a);
        if (disabled)
            b->SetBitmapStrDisable(disabled);
        return b;
    };
    const int n = group->GetDimension();
    mpCOpen = make({"wxART_OPEN_FOLDER", "wxART_CLOSE_FOLDER"}, "wxART_CLOSE_FOLDER");
    mpCShy = make({"wxART_KILROY_HERE", "wxART_KILROY_THERE"}, nullptr);
    // Names are the user's text: an '&' is shown, not taken as a mnemonic.
    mpCLabel = new wxStaticTextEX(this, wxID_ANY, wxControl::EscapeMnemonics(label));
    mpCLabel->SetFont(FontProvider_cls::GetFont(0));
    mpCParentTag = new wxStaticTextEX(this, wxID_ANY, wxEmptyString);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    if (level > 0)
        sizer->AddSpacer(12);
    sizer->Add(mpCOpen, 0, wxALL, 1);
    sizer->AddSpacer(2);
    sizer->Add(mpCShy, 0, wxALL, 1);
    sizer->Add(mpCLabel, 0, wxEXPAND);
    auto add = [&](BitmapPanel_cls* b) {
        sizer->AddSpacer(2);
        sizer->Add(b, 0, wxALL, 1);
    };
    if (level == 0 && n != 1) {
        mpCEye = make({"wxART_EYE_P", "wxART_EYE_N"}, "wxART_EYE_N");
        add(mpCEye);
    } else {
        if (n != 1) {
            mpCLink = make({"wxART_LINKED", "wxART_UNLINKED"}, "wxART_UNLINKED");
            add(mpCLink);
        }
        mpCExpression = make({"wxART_EXPRESSION_NOT", "wxART_EXPRESSION"}, "wxART_EXPRESSION_NOT");
        add(mpCExpression);
        mpCInput = make({"wxART_INPUT"}, nullptr);
        add(mpCInput);
    }
    sizer->Add(mpCParentTag, 0, wxEXPAND);
    SetSizer(sizer);
    for (BitmapPanel_cls* b : {mpCOpen, mpCShy, mpCLink, mpCExpression, mpCInput, mpCEye})
        if (b)
            b->SetAspect(8, 1.0f);
    // A bitmap button passes its completed click to this row as a left-up with its own id.
    auto connect = [&](BitmapPanel_cls* b, void (ParamGroupGUI_cls::*h)(wxMouseEvent&)) {
        if (b)
            Bind(wxEVT_LEFT_UP, h, this, b->GetId());
    };
    connect(mpCOpen, &ParamGroupGUI_cls::OnMouseLOpen);
    connect(mpCShy, &ParamGroupGUI_cls::OnMouseLKilroy);
    connect(mpCLink, &ParamGroupGUI_cls::OnMouseLLink);
    connect(mpCExpression, &ParamGroupGUI_cls::OnMouseLExpression);
    connect(mpCInput, &ParamGroupGUI_cls::OnMouseLInput);
    connect(mpCEye, &ParamGroupGUI_cls::OnMouseLVisible);
    for (wxWindow* w : {static_cast<wxWindow*>(mpCLabel), static_cast<wxWindow*>(mpCParentTag),
                        static_cast<wxWindow*>(this)}) {
        w->Bind(wxEVT_LEFT_DOWN, &ParamGroupGUI_cls::OnMouseLSelect, this);
        w->Bind(wxEVT_RIGHT_DOWN, &ParamGroupGUI_cls::OnMouseRSelect, this);
    }
    // A click on the header takes the keyboard focus (its first button gets it, and hands its
    // keys up here); the header uses no key itself, so the keys go on to the shortcut table.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { SendKeyEventToTop(this, event); });
    Bind(wxEVT_MENU, &ParamGroupGUI_cls::OnMenuSetParentObj, this, kMenuSetParentObj);
    Bind(wxEVT_MENU, &ParamGroupGUI_cls::OnMenuUseParentScale, this, kMenuUseParentScale);
    Bind(wxEVT_MENU, &ParamGroupGUI_cls::OnMenuDetachFromParent, this, kMenuDetachFromParent);
    SetParamBackgroundColour();
    UpdateParentTag();
}

void ParamGroupGUI_cls::UpdateButtonStatus()
{
    if (mpCLink)
        mpCLink->SetStatus(mpCGroup->mCLink.mValue ? 0 : 1);
    if (mpCExpression)
        mpCExpression->SetStatus(mpCGroup->mCExpression.mValue ? 1 : 0);
    mpCShy->SetStatus(mpCGroup->mCShy.mValue ? 1 : 0);
}

void ParamGroupGUI_cls::ShowButtons(bool show)
{
    if (mpCLink)
        mpCLink->Show(show);
    if (mpCExpression)
        mpCExpression->Show(show);
    if (mpCInput)
        mpCInput->Show(show && mpCGroup->mCExpression.mValue);
    Layout();
}

void ParamGroupGUI_cls::SetParamBackgroundColour()
{
    // The rows of the selected scene object stand out.
    const ParamObjectFields_cls object = ParamGroup_cls::ObjectFields(mpCGroup->mpCSceneObj);
    if (object.selected && *object.selected)
        SetBackgroundColour(wxColour(192, 192, 255));
    else
        SetBackgroundColour(miLevel == 0 ? wxColour(255, 255, 96) : wxColour(255, 255, 164));
    Refresh();
}

void ParamGroupGUI_cls::UpdateParentTag()
{
    // " - parent" (with " +s" when the parent's scale is used); red when the chain loops back.
    wxString text;
    // The tag stands on the object's own folder, or on its position row when the folder is not
    // on the time line (the anchor's, inside "Camera Path").
    const ParamObjectFields_cls object = ParamGroup_cls::ObjectFields(mpCGroup->mpCSceneObj);
    const bool tagged = object.selected && (mpCGroup == object.rootGroup ||
                                            (mpCGroup == object.translateGroup && object.rootGroup &&
                                             !object.rootGroup->mpCParamGroupGUI));
    if (tagged && NamesParent(object)) {
        text = " - " + object.parentObjectName->mStr;
        if (object.useParentScale && object.useParentScale->mValue)
            text += " +s";
        mpCParentTag->SetForegroundColour(object.referenceLoop && *object.referenceLoop ? wxColour(255, 96, 96)
                                                                                       : wxColour(96, 96, 128));
    }
    mpCParentTag->SetLabel(wxControl::EscapeMnemonics(text));
    Layout();
}

bool ParamGroupGUI_cls::IsFolded() const
{
    return mpCOpen->GetStatus() == 1;
}

void ParamGroupGUI_cls::OnMouseLOpen(wxMouseEvent&)
{
    mpCArea->HideAndShow();
}

// A click on a flag button toggles the group's flag, not what the button shows: a refresh queued
// before the click (a snapshot read, a played step) is served between the button's click and this
// handler and sets the button back to the flag, which would lose the click.
void ParamGroupGUI_cls::OnMouseLLink(wxMouseEvent&)
{
    SetGroupFlagCommand(&mpCGroup->mCLink.mValue, !mpCGroup->mCLink.mValue, UPDATE_TIMELINE | UPDATE_GRAPH);
    UpdateButtonStatus();
    SendMenuEventToTop(this, MenuCommandId::RefreshGraphEditor);
}

void ParamGroupGUI_cls::OnMouseLVisible(wxMouseEvent&)
{
    mpCGroup->mbVisible = mpCEye->GetStatus() == 0;
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
}

void ParamGroupGUI_cls::OnMouseLKilroy(wxMouseEvent&)
{
    mpCGroup->SetModeShy(!mpCGroup->mCShy.mValue);
    UpdateButtonStatus();
}

void ParamGroupGUI_cls::OnMouseLExpression(wxMouseEvent&)
{
    SetGroupFlagCommand(&mpCGroup->mCExpression.mValue, !mpCGroup->mCExpression.mValue, UPDATE_TIMELINE | UPDATE_GL);
    UpdateButtonStatus();
    ShowButtons(true);
    SendMenuEventToTop(this, MenuCommandId::RefreshTimeLine);
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
}

void ParamGroupGUI_cls::OnMouseLInput(wxMouseEvent&)
{
    mpCGroup->OpenExpressionDialog();
    SendMenuEventToTop(this, MenuCommandId::RefreshTimeLine);
}

void ParamGroupGUI_cls::OnMouseLSelect(wxMouseEvent& event)
{
    if (ParamGroup_cls::msfnChosen)
        ParamGroup_cls::msfnChosen(mpCGroup);
    // A scene object's header selects the object, for the views' item mover as well.
    if (SceneObj_cls* object = mpCGroup->mpCSceneObj) {
        mpCArea->SelectObject(object);
        const ParamObjectFields_cls fields = ParamGroup_cls::ObjectFields(object);
        if (msfnObjectChosen)
            msfnObjectChosen(fields.selected && *fields.selected ? object : nullptr);
        SendMenuEventToTop(this, MenuCommandId::SelectFilterOfObject);
        SetFocus();
    }
    event.Skip();
}

void ParamGroupGUI_cls::OnMouseRSelect(wxMouseEvent& event)
{
    // Only scene objects that take parents have the menu (not the camera, not data filters).
    SceneObj_cls* object = mpCGroup->mpCSceneObj;
    const ParamObjectFields_cls fields = ParamGroup_cls::ObjectFields(object);
    if (!fields.selected || !fields.takesParent) {
        event.Skip();
        return;
    }
    mpCArea->SelectObject(object);
    if (msfnObjectChosen)
        msfnObjectChosen(*fields.selected ? object : nullptr);
    SendMenuEventToTop(this, MenuCommandId::SelectFilterOfObject);
    wxMenu menu;
    menu.Append(kMenuSetParentObj, wxGetTranslation("Set Parent Object"));
    if (NamesParent(fields)) {
        menu.AppendCheckItem(kMenuUseParentScale, wxGetTranslation("Use Parent Scale"));
        menu.Check(kMenuUseParentScale, fields.useParentScale && fields.useParentScale->mValue);
        menu.Append(kMenuDetachFromParent, wxGetTranslation("Detach from Parent Obj"));
    }
    if (msPopupHook)
        msPopupHook(&menu);
    else
        PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void ParamGroupGUI_cls::OnMenuSetParentObj(wxCommandEvent&)
{
    const ParamObjectFields_cls object = ParamGroup_cls::ObjectFields(mpCGroup->mpCSceneObj);
    if (!object.parentObjectName)
        return;
    wxArrayString choices;
    if (msfnGetVstrSceneObjects)
        for (const wxString& name : msfnGetVstrSceneObjects())
            choices.Add(name);
    // A cancelled choice leaves the object without a parent.
    const wxString chosen = wxGetSingleChoice(wxGetTranslation("Select parent object."),
                                              wxGetTranslation("Parent-Child Relation"), choices, this, -1, -1, true,
                                              200, 150);
    object.parentObjectName->mStr = chosen;
    if (msfnCheckReferenceLoop)
        msfnCheckReferenceLoop();
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
}

void ParamGroupGUI_cls::OnMenuUseParentScale(wxCommandEvent& event)
{
    if (ConfItemBOOL_cls* scale = ParamGroup_cls::ObjectFields(mpCGroup->mpCSceneObj).useParentScale)
        scale->mValue = event.IsChecked();
    UpdateParentTag();
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
}

void ParamGroupGUI_cls::OnMenuDetachFromParent(wxCommandEvent&)
{
    ConfItemSTR_cls* parent = ParamGroup_cls::ObjectFields(mpCGroup->mpCSceneObj).parentObjectName;
    if (!parent)
        return;
    parent->mStr.clear();
    if (msfnCheckReferenceLoop)
        msfnCheckReferenceLoop();
    SendMenuEventToTop(this, MenuCommandId::RedrawViews);
}

// ---- the group's window operations ----

void ParamGroup_cls::MakeParamGUI(ParamGUICtrl_cls* area, wxBoxSizer* sizer, int level)
{
    mpCParamGUICtrl = area;
    mpCParamGroupGUI = new ParamGroupGUI_cls(this, area, mstrLabel.empty() ? mStrName : mstrLabel, level, -1,
                                             wxDefaultPosition, wxSize(-1, 12));
    sizer->Add(mpCParamGroupGUI, 0, wxEXPAND);
    for (Parameters_cls& p : mvCParam) {
        auto* panel = new ParametersPanel_cls(&p, area, true, wxDefaultPosition, wxSize(-1, 16), -1);
        mvpCPanel.push_back(panel);
        sizer->Add(panel, 0, wxEXPAND);
    }
    UpdateButtonStatus();
}

void ParamGroup_cls::DestroyGUI()
{
    if (mpCParamGroupGUI) {
        mpCParamGroupGUI->Destroy();
        mpCParamGroupGUI = nullptr;
    }
    for (ParametersPanel_cls* panel : mvpCPanel) {
        if (panel->mpCParameter)
            panel->mpCParameter->mpCParamTL = nullptr;
        panel->Destroy();
    }
    mvpCPanel.clear();
}

void ParamGroup_cls::UpdateButtonStatus()
{
    if (!mpCParamGroupGUI)
        return;
    mpCParamGroupGUI->UpdateButtonStatus();
    for (ParametersPanel_cls* panel : mvpCPanel)
        panel->UpdatePanelBitmapState();
}

bool ParamGroup_cls::SelectObject(SceneObj_cls* object)
{
    bool changed = false;
    for (ParamGroup_cls* child : mvpCChild)
        changed |= child->SelectObject(object);
    if (bool* selected = ObjectFields(mpCSceneObj).selected) {
        // The object passed becomes selected, every other one reached is unselected; each
        // header of an object (its folder and its own groups) is marked with it.
        const bool on = mpCSceneObj == object;
        if (*selected != on) {
            *selected = on;
            changed = true;
        }
        if (mbSelected != on) {
            mbSelected = on;
            changed = true;
        }
        if (mpCParamGroupGUI)
            mpCParamGroupGUI->SetParamBackgroundColour();
    }
    return changed;
}

void ParamGroup_cls::OpenExpressionDialog()
{
    // The editor on the group's expression; OK stores the text (trailing blanks removed) as one
    // undoable change, even when it is the same text; Cancel changes nothing.
    wxWindow* parent = mpCParamGroupGUI ? static_cast<wxWindow*>(mpCParamGroupGUI) : nullptr;
    TextEntryDialogEX_cls editor(parent, GetExpressionHelpText(), wxGetTranslation("Expression Editor"),
                                 mCStrExpression.mStr, 1, 15, 1);
    if (editor.ShowModal() == wxID_OK)
        SetExpressionCommand(editor.GetValue());
}

SceneObj_cls* ParamGroup_cls::GetPCObject(int pickName) const
{
    if (mpCSceneObj && ObjectFields(mpCSceneObj).pickId == pickName)
        return mpCSceneObj;
    for (const ParamGroup_cls* child : mvpCChild)
        if (SceneObj_cls* o = child->GetPCObject(pickName))
            return o;
    return nullptr;
}

void ParamGroup_cls::SetModeShy(bool shy)
{
    SetGroupFlagCommand(&mCShy.mValue, shy, UPDATE_TIMELINE);
    if (mpCParamGUICtrl)
        mpCParamGUICtrl->HideAndShow();
}

void ParamGroup_cls::HideAndShowOnTL()
{
    if (mpCParamGUICtrl)
        mpCParamGUICtrl->HideAndShow();
}

bool ParamGroup_cls::IsFolded() const
{
    return mpCParamGroupGUI && mpCParamGroupGUI->IsFolded();
}

void ParamGroup_cls::HideItems()
{
    if (mpCParamGroupGUI) {
        mpCParamGroupGUI->ShowButtons(false);
        if (mpCParamGroupGUI->mpCInput)
            mpCParamGroupGUI->mpCInput->Hide();
    }
    for (ParametersPanel_cls* panel : mvpCPanel)
        panel->Hide();
    for (ParamGroup_cls* child : mvpCChild) {
        if (child->mpCParamGroupGUI)
            child->mpCParamGroupGUI->Hide();
        child->HideItems();
    }
    if (mpCParamGroupGUI)
        mpCParamGroupGUI->mpCOpen->SetStatus(1);
    if (mpCParamGUICtrl)
        mpCParamGUICtrl->ResizeTL();
}

void ParamGroup_cls::ShowItems()
{
    if (mpCParamGroupGUI)
        mpCParamGroupGUI->ShowButtons(true);
    for (ParametersPanel_cls* panel : mvpCPanel)
        panel->Show();
    for (ParamGroup_cls* child : mvpCChild) {
        if (child->mpCParamGroupGUI) {
            child->mpCParamGroupGUI->Show();
            if (!child->mpCParamGroupGUI->IsFolded())
                child->ShowItems();
        }
    }
    if (mpCParamGUICtrl)
        mpCParamGUICtrl->ResizeTL();
}

// Installed as ParamGroup_cls::msfnRefreshPanels by the parameter area.
void ParamGroupRefreshPanels(ParamGroup_cls* g)
{
    for (ParamGroup_cls* child : g->mvpCChild)
        ParamGroupRefreshPanels(child);
    ParamGroupRefreshRows(g, false);
}

void ParamGroupRefreshRows(ParamGroup_cls* g, bool positionOnly)
{
    if (g->mpCParamGroupGUI)
        g->mpCParamGroupGUI->UpdateButtonStatus();
    if (!g->mbShownOnTL || !g->mpCParamGroupGUI || g->mpCParamGroupGUI->IsFolded())
        return;
    // The row repaints its track (the current time moved) and any control whose state changed.
    for (ParametersPanel_cls* panel : g->mvpCPanel)
        panel->UpdateDisplay(positionOnly);
}
