// The main object's filter and attribute selection and the edits of the selected filter over the
// three controllers: delete, move, copy to the clipboard and paste. Used by the main window's filter
// menus, the filter panels and the views' picks.
#include "APP/BtmHalfPanel.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "SCENE/TexPropertyCtrl.h"
#include "BASE/MenuCommandId.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "SCENE/SceneObjTexture.h"
#include "PARAM/ParamGUICtrl.h"
#include "VIEW/MoveItem.h"
#include "WIDGET/WidgetCommon.h"
#include <sstream>
#include <wx/app.h>
#include <wx/clipbrd.h>

namespace {
void RequestRedraw(Main_cls* main)
{
    if (main->mpCFrameMain)
        WidgetCommon_cls::SendMenuEvent(main->mpCFrameMain, MenuCommandId::RedrawViews);
}

// The material of a filter that has one (Object, Grid, Text, Stick, Locus), else null.
SceneObjTexture_cls* MaterialOf(FilterBase_cls* filter)
{
    FilterData_cls* d = filter ? filter->GetPCData() : nullptr;
    if (!d)
        return nullptr;
    switch (filter->GetType()) {
    case 2: return &static_cast<FilterObjectData_cls*>(d)->mCTexture;
    case 3: return &static_cast<FilterGridData_cls*>(d)->mCTexture;
    case 4: return &static_cast<FilterTextData_cls*>(d)->mCTexture;
    case 8: return static_cast<FilterStickData_cls*>(d)->mpCTexture.get();
    case 13: return &static_cast<FilterLocusData_cls*>(d)->mCMaterial;
    default: return nullptr;
    }
}

// The scene objects' selection on the time line ends; the move tool takes what is left.
void DeselectSceneObjects()
{
    SceneObj_cls* left = nullptr;
    if (BtmHalfPanel_cls* half = BtmHalfPanel_cls::mspCThis; half && half->mpCParamGUICtrl)
        left = half->mpCParamGUICtrl->SelectObject(nullptr);
    MoveItem_cls::SetSelection(left);
}
}  // namespace

void Main_cls::SelectFilter(FilterBase_cls* filter, bool deselectObjects)
{
    mpCSelectedFilter = filter;
    // The Edit menu now routes copy, cut and paste to the filters.
    if (mpCFrameMain)
        mpCFrameMain->mActiveSelection = "Filter";
    if (deselectObjects)
        DeselectSceneObjects();
    int changed = 0;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            changed |= ctrl->SelectFilter(filter);
    if (changed)
        RequestRedraw(this);
    if (filter)
        MoveItem_cls::SetSelection(filter->GetPCData());
    // The texture window shows the chosen filter's material, when it has one.
    if (SceneObjTexture_cls* material = MaterialOf(filter))
        ConnectTextureToDialog(material, filter->GetPCData()->GetName());
}

void Main_cls::SelectFilterByObject(SceneObj_cls* object, bool deselectObjects)
{
    FilterBase_cls* found = nullptr;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            if (FilterBase_cls* f = ctrl->GetPCFilterByObject(object))
                found = f;
    if (found)
        SelectFilter(found, deselectObjects);
}

void Main_cls::SelectFilterByHittest(int pickName, bool deselectObjects)
{
    int category = -1, position = -1;
    if (!FilterCtrl_cls::DecodePickName(pickName, category, position))
        return;
    FilterCtrl_cls* ctrl = category >= 0 && category < 3 ? mpCFilterCtrl[category] : nullptr;
    if (FilterBase_cls* f = ctrl ? ctrl->GetIterN(position) : nullptr)
        SelectFilter(f, deselectObjects);
}

void Main_cls::SelectGLAttrib(GLAttribute_cls* attribute)
{
    mpCSelectedGLAttrib = attribute;
    mpCSelectedFilter = nullptr;
    if (mpCFrameMain)
        mpCFrameMain->mActiveSelection = "Filter";
    DeselectSceneObjects();
    int changed = 0;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            changed |= ctrl->SelectFilter(nullptr);
    if (changed)
        RequestRedraw(this);
    // The texture window shows the chosen type's material.
    if (attribute)
        ConnectTextureToDialog(&attribute->mCMaterial, wxString::Format("Attrib %d", attribute->miType));
}

void Main_cls::ConnectTextureToDialog(SceneObjTexture_cls* material, const wxString& name)
{
    if (mpCTexPropertyCtrl)
        mpCTexPropertyCtrl->ReconnectTexture(material, name);
}

FilterBase_cls* Main_cls::GetPCSelectedFilter() const
{
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            for (FilterBase_cls* f : ctrl->mvpCFilters)
                if (f->IsSelected())
                    return f;
    return nullptr;
}

void Main_cls::DeleteSelectedFilter()
{
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            ctrl->DeleteSelectedFilter();
    mpCSelectedFilter = nullptr;
}

void Main_cls::MoveSelectedFilter(int offset)
{
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            ctrl->MoveSelectedFilter(offset);
}

void Main_cls::CopySelectedFilter()
{
    wxString text;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            text += ctrl->GetStrSerialSelectedFilter();
    if (text.empty())
        return;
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
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = data.GetText();
        }
        wxTheClipboard->Close();
    }
    // Clipboard text is outside input: only a section of a known controller is read, and the
    // reader refuses unknown types.
    std::wistringstream stream(text.ToStdWstring());
    std::wstring raw;
    if (!std::getline(stream, raw))
        return;
    wxString first(raw);
    first.Trim(true);
    for (int c = 0; c < 3; ++c)
        if (mpCFilterCtrl[c] && first == wxString::Format("---FilterCtrl%dBegin", c))
            mpCFilterCtrl[c]->ReadStrLine(stream, first, true);
    ReportSkippedFilterRecords();
    if (mpCFrameMain)
        WidgetCommon_cls::SendMenuEvent(mpCFrameMain, MenuCommandId::RelayoutFilters);
}

void Main_cls::ReportSkippedFilterRecords()
{
    wxString text;
    for (FilterCtrl_cls* ctrl : mpCFilterCtrl)
        if (ctrl)
            for (const wxString& line : ctrl->TakeSkippedRecords())
                text += line + "\n";
    if (!text.empty())
        MsgBox(mpCFrameMain, "Some filter records could not be read:\n" + text, "Warning");
}
