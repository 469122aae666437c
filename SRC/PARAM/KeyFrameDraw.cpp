// The key glyph of the parameter tracks: its shape tells the interpolation type.
#include "PARAM/KeyFrame.h"
#include <wx/dc.h>

// Picks brush and pen from the mode, the selection and the flag, then draws the shape for mType
// around the given centre. The brush and pen stay set in the drawing context afterwards.
void KeyFrame_cls::DrawKey(wxDC& dc, int x, int y, int mode, bool flag) const
{
    if (mode == 0) {
        dc.SetBrush(wxBrush(mbSelect ? wxColour(255, 230, 0) : wxColour(150, 150, 150)));
        dc.SetPen(*wxBLACK_PEN);
    } else if (flag) {
        dc.SetBrush(wxBrush(wxColour(128, 128, 128)));
        dc.SetPen(wxPen(wxColour(96, 96, 96)));
    } else {
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(*wxLIGHT_GREY_PEN);
    }
    switch (mType) {
    case KEY_LINEAR: {
        const wxPoint diamond[4] = {{0, -5}, {5, 0}, {0, 5}, {-5, 0}};
        dc.DrawPolygon(4, diamond, x, y);
        break;
    }
    // Nine pixels from x - 4 to x + 4, so the centre pixel is x.
    case KEY_STEP: dc.DrawRectangle(x - 4, y - 4, 9, 9); break;
    case KEY_HERMITE_SEMIAUTO: {
        // The corner order makes the sides cross at the centre, giving two triangles.
        const wxPoint hourglass[4] = {{-4, -5}, {4, -5}, {-4, 5}, {4, 5}};
        dc.DrawPolygon(4, hourglass, x, y);
        break;
    }
    case KEY_HERMITE: {
        const wxPoint triangle[3] = {{0, -5}, {5, 4}, {-5, 4}};
        dc.DrawPolygon(3, triangle, x, y);
        break;
    }
    // Takes automatic Hermite keys and any code outside the enum.
    default: dc.DrawCircle(x, y, 5); break;
    }
}
