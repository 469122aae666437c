// Filter panel: a left click on the background clears the filter selection, a right click asks
// the main window for the add-filter menu of the panel's category, the wheel scrolls.
#include "APP/FilterPanelPain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "FILTER/FilterCtrl.h"
#include <wx/sizer.h>

FilterPanelPain_cls::FilterPanelPain_cls(wxWindow* parent, FilterCtrl_cls* ctrl)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL),
      mpCFilterCtrl(ctrl)
{
    SetScrollbars(5, 5, 50, 50, 0, 0);
    EnableScrolling(true, true);
    if (mpCFilterCtrl)
        mpCFilterCtrl->mpCPane = this;
    mpSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(mpSizer);
    Bind(wxEVT_LEFT_DOWN, &FilterPanelPain_cls::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &FilterPanelPain_cls::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &FilterPanelPain_cls::OnMouse, this);
}

FilterPanelPain_cls::~FilterPanelPain_cls()
{
    if (mpCFilterCtrl && mpCFilterCtrl->mpCPane == this)
        mpCFilterCtrl->ForgetPane();
}

int FilterPanelPain_cls::WheelViewStart(int viewStart, int rotation, int delta, int pixelsPerUnit)
{
    // One notch moves 16 pixels, as the time-line's parameter panel does; the view start
    // never goes above the top.
    if (delta == 0 || pixelsPerUnit <= 0)
        return viewStart;
    int notches = rotation / delta;
    int y = viewStart - notches * 16 / pixelsPerUnit;
    return y < 0 ? 0 : y;
}

void FilterPanelPain_cls::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_LEFT_DOWN) {
        if (Main_cls* main = FilterCtrl_cls::mspCParentMainLink)
            main->SelectFilter(nullptr, true);
        SetFocus();
    } else if (event.GetEventType() == wxEVT_RIGHT_DOWN) {
        if (event.GetId() == GetId() && mpCFilterCtrl) {
            wxCommandEvent* request = new wxCommandEvent(wxEVT_MENU, MenuCommandId::FilterAddPopup);
            request->SetInt(mpCFilterCtrl->miCategory);
            request->SetExtraLong(mpCFilterCtrl->miCategory);
            if (wxWindow* top = wxGetTopLevelParent(this))
                top->GetEventHandler()->QueueEvent(request);
            else
                delete request;
        }
    } else if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        int x, y, ux, uy;
        GetViewStart(&x, &y);
        GetScrollPixelsPerUnit(&ux, &uy);
        Scroll(0, WheelViewStart(y, event.GetWheelRotation(), event.GetWheelDelta(), uy));
    }
    event.Skip();
}
