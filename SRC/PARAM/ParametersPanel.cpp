// The component row: its controls, key navigation, key box and time-dependence switch.
#include "PARAM/ParametersPanel.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "WIDGET/BitmapPanel.h"
#include "WIDGET/ControlsEX.h"
#include <algorithm>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

double ParametersPanel_cls::msCurrentDoubleIndex = 0.0;

wxBEGIN_EVENT_TABLE(ParametersPanel_cls, wxPanel)
    EVT_PAINT(ParametersPanel_cls::OnPaint)
    EVT_KEY_DOWN(ParametersPanel_cls::OnKeyDown)
wxEND_EVENT_TABLE()

ParametersPanel_cls::ParametersPanel_cls(Parameters_cls* parameter, wxWindow* parent, bool show, wxPoint position,
                                         wxSize size, int id)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxNO_BORDER), mpCParameter(parameter)
{
    auto make = [&](std::initializer_list<const char*> arts, const char* disabled) {
        auto* b = new BitmapPanel_cls(this, NewControlId(), wxDefaultPosition, wxSize(14, 16));
        for (const char* a : arts)
            b->AddBitmapStr(a);
        b->SetBitmapStrDisable(disabled);
        return b;
    };
    mpCTimeSwitch = make({"wxART_TIME_N", "wxART_TIME_P"}, "wxART_TIME_D");
    mpCLeft = make({"wxART_LEFT"}, "wxART_LEFT_DISABLED");
    mpCRight = make({"wxART_RIGHT"}, "wxART_RIGHT_DISABLED");
    // 17 x 14 pixels, or what the toolkit's check mark needs when that is more.
    mpCKeyBox = new wxCheckBoxEX(this, NewControlId(), wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "checkBox");
    mpCKeyBox->FitLowRow();
    mpCKeyBox->SetMinSize(wxSize(std::max(17, mpCKeyBox->GetBestSize().x), std::max(14, mpCKeyBox->GetBestSize().y)));
    mpCParamTL = new ParamTL_cls(parameter, this, wxDefaultPosition, wxSize(-1, 16), -1);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // The track starts 73 pixels in, under the time-line strips beside the 73-pixel boxes: the
    // lead spacer (12) gives way when the toolkit's check box is wider than 17.
    const int box = mpCKeyBox->GetMinSize().x;
    sizer->AddSpacer(std::max(0, 73 - (3 * 14 + box + 2)));
    sizer->Add(mpCTimeSwitch, 0, wxEXPAND);
    sizer->Add(mpCLeft, 0, wxEXPAND);
    sizer->Add(mpCKeyBox, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(mpCRight, 0, wxEXPAND);
    sizer->AddSpacer(2);
    sizer->Add(mpCParamTL, 1, wxEXPAND);
    SetSizer(sizer);
    mpCTimeSwitch->SetAspect(4, 1.0f);
    Connect(mpCTimeSwitch->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(ParametersPanel_cls::OnMouseL));
    Connect(mpCTimeSwitch->GetId(), wxEVT_RIGHT_UP, wxMouseEventHandler(ParametersPanel_cls::OnMouseR));
    Connect(mpCLeft->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(ParametersPanel_cls::OnButtonKeyLFT));
    Connect(mpCRight->GetId(), wxEVT_LEFT_UP, wxMouseEventHandler(ParametersPanel_cls::OnButtonKeyRGT));
    Connect(mpCKeyBox->GetId(), wxEVT_CHECKBOX, wxCommandEventHandler(ParametersPanel_cls::OnCheckBoxKey));
    // The track's presses that it passes on arrive here as pending events with its id.
    Connect(mpCParamTL->GetId(), wxEVT_LEFT_DOWN, wxMouseEventHandler(ParametersPanel_cls::OnMouseL));
    Connect(mpCParamTL->GetId(), wxEVT_RIGHT_DOWN, wxMouseEventHandler(ParametersPanel_cls::OnMouseR));
    // The whole row's state now: its paint no longer sets it.
    UpdateDisplay();
    Show(show);
}

void ParametersPanel_cls::UpdatePanelBitmapState()
{
    mpCTimeSwitch->SetStatus(mpCParameter && mpCParameter->IsTimeDependent() ? 1 : 0);
}

void ParametersPanel_cls::UpdateDisplay(bool positionOnly)
{
    if (positionOnly)
        mpCParamTL->RefreshPosition();
    else
        mpCParamTL->Refresh(false);
    UpdatePanelBitmapState();
    if (mpCParameter) {
        const bool on = mpCParameter->IsTimeDependent();
        mpCKeyBox->Enable(on);
        mpCLeft->Enable(on);
        mpCRight->Enable(on);
        mpCTimeSwitch->Enable(true);
        mpCKeyBox->SetValue(mpCParameter->IsKeyFrame(msCurrentDoubleIndex, -1));
    } else {
        mpCKeyBox->Enable(false);
        mpCLeft->Enable(false);
        mpCRight->Enable(false);
        mpCTimeSwitch->Enable(false);
    }
}

void ParametersPanel_cls::OnPaint(wxPaintEvent& event)
{
    // The paint only measures: the row's controls are set where their state changes (the
    // switch, the key box, the clock's refresh of the rows), because a refresh asked for from
    // inside a paint paints the row again, and again, with the program at rest.
    wxPaintDC dc(this);
    SetMemberSize(dc.GetSize());
    event.Skip();
}

void ParametersPanel_cls::EmuCheckBox()
{
    mpCKeyBox->SetValue(!mpCKeyBox->GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, mpCKeyBox->GetId());
    event.SetInt(mpCKeyBox->GetValue() ? 1 : 0);
    OnCheckBoxKey(event);
}

bool ParametersPanel_cls::IsKeyFrame(double t) const
{
    return mpCParameter && mpCParameter->IsKeyFrame(t, -1);
}

void ParametersPanel_cls::SetDoubleIndex()
{
    ParamTL_cls::SetDoubleIndex();
    msCurrentDoubleIndex = ParamTL_cls::msCurrentDoubleIndex;
}

void ParametersPanel_cls::OnButtonKeyLFT(wxMouseEvent& event)
{
    if (mpCParameter && ParamTL_cls::mspCTimeCtrlLink)
        ParamTL_cls::mspCTimeCtrlLink->SetFrameFromDoubleCommand(
            mpCParameter->GetPrevKeyPosDoubleIndex(msCurrentDoubleIndex, -1));
    event.Skip();
}

void ParametersPanel_cls::OnButtonKeyRGT(wxMouseEvent& event)
{
    if (mpCParameter && ParamTL_cls::mspCTimeCtrlLink)
        ParamTL_cls::mspCTimeCtrlLink->SetFrameFromDoubleCommand(
            mpCParameter->GetNextKeyPosDoubleIndex(msCurrentDoubleIndex, -1));
    event.Skip();
}

void ParametersPanel_cls::OnCheckBoxKey(wxCommandEvent& event)
{
    if (!mpCParameter)
        return;
    if (mpCKeyBox->GetValue())
        mpCParameter->InsertKeyQueue(-1);
    else
        mpCParameter->DeleteKeyQueue(msCurrentDoubleIndex);
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.m_shiftDown = true;
    press.SetId(mpCParamTL->GetId());
    if (GetParent())
        GetParent()->GetEventHandler()->AddPendingEvent(press);
    mpCParameter->GroupRefresh();
    mpCParamTL->Refresh(false);
    event.Skip();
}

void ParametersPanel_cls::OnMouseL(wxMouseEvent& event)
{
    event.Skip();
    if (event.GetId() != mpCTimeSwitch->GetId() || !mpCParameter)
        return;
    // The row's own state decides, not what the switch shows: a refresh queued before the click
    // is served between the switch's click and this handler and sets the switch back.
    const bool on = !mpCParameter->IsTimeDependent();
    ParamGroup_cls* group = mpCParameter->mpCParamGroup;
    if (group && group->IsLinked())
        group->SetTimeDependent(on);
    else
        mpCParameter->SetTimeDependent(on);
    mpCParameter->GroupRefresh();
    UpdateDisplay();
    SendMenuEventToTop(this, MenuCommandId::RefreshGraphEditor);
}

void ParametersPanel_cls::OnMouseR(wxMouseEvent& event)
{
    if (GetParent())
        GetParent()->GetEventHandler()->AddPendingEvent(event);
    event.Skip();
}

void ParametersPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    wxKeyEvent copy(event);
    copy.SetId(parent->GetId());
    parent->GetEventHandler()->AddPendingEvent(copy);
}
