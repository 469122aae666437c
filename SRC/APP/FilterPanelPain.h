// The scrolled panel that lists one filter controller's filters on a page of the top half's
// filter notebook; it handles clicks on its empty background. Built by TopHalfPanel_cls.
#pragma once
#include <wx/scrolwin.h>

class FilterCtrl_cls;
class wxBoxSizer;

class FilterPanelPain_cls : public wxScrolledWindow {
public:
    FilterPanelPain_cls(wxWindow* parent, FilterCtrl_cls* ctrl);
    ~FilterPanelPain_cls() override;

    FilterCtrl_cls* mpCFilterCtrl;
    wxBoxSizer* mpSizer;

    // The new vertical view start (scroll units) after a wheel turn of rotation / delta notches.
    static int WheelViewStart(int viewStart, int rotation, int delta, int pixelsPerUnit);

private:
    void OnMouse(wxMouseEvent& event);
};
