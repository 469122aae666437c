// A time-line marker: a bookmarked frame with a one-letter tag, kept by value in the scene
// clock's list and drawn on the time-line ruler.
#pragma once

class wxWindow;

class TLMarker_cls {
public:
    TLMarker_cls(wxWindow* panel, int frame, int tag) : mpPanel(panel), miFrame(frame), miTag(tag) {}

    wxWindow* mpPanel;  // ruler panel it is drawn on (not owned)
    int miFrame;
    int miHeight = 0;
    int miTag;  // shown as 'A' + tag
};
