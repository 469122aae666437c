// Colour curves, window side: the on-screen colour and the colour strip that the colour-curve
// button and the colour legend draw.
#include "APPEARANCE/ColorCurve.h"
#include "WIDGET/MyArtProvider.h"
#include <wx/artprov.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/window.h>

// Paints a colour curve as a strip, either into a window or into a bitmap. Both entry points work
// out the area right of the icon and hand it to DrawOnDC, which takes one colour per pixel column
// through GetWXColor. There the given background goes on to GetRGBBytes, or null when there is
// none, and the result is a fully opaque wxColour.
wxColour ColorCurve_cls::GetWXColor(const wxColour* background, float position, bool opaque) const
{
    uint8_t bg[3] = {0, 0, 0};
    if (background) {
        bg[0] = background->Red();
        bg[1] = background->Green();
        bg[2] = background->Blue();
    }
    uint8_t rgb[3];
    GetRGBBytes(rgb, background ? bg : nullptr, position, opaque);
    return wxColour(rgb[0], rgb[1], rgb[2], 255);
}

void ColorCurve_cls::DrawOnDC(wxDC& dc, bool withIcon, const wxRect& rect, int xStart, bool opaque)
{
    const int right = rect.x + rect.width;
    int bottom = rect.y + rect.height - 1;
    wxBitmap icon;
    if (withIcon) {
        icon = wxArtProvider::GetBitmap(IsUse() ? wxART_GRAPH_P : wxART_GRAPH_N, wxART_OTHER);
        // A strip taller than its icon shrinks to it: with 24 rows and a 20-pixel icon, bottom
        // goes from 23 to 19 and height becomes 20.
        if (icon.IsOk() && icon.GetHeight() < bottom)
            bottom = icon.GetHeight() - 1;
    }
    const int height = bottom + 1;
    dc.Clear();
    if (IsUse()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Row 0 and the last row are left to the frame. With bottom at 19, half is 9: the upper
        // band covers rows 1 to 9, the lower 10 to 18.
        const int half = bottom / 2;
        // The last column belongs to the frame. With xStart 20 and right 120, i runs to 98 and is
        // divided by 99. When the divisor would be 0 the loop does not run.
        for (int x = xStart; x <= right - 2; ++x) {
            const int i = x - xStart;
            const float t = static_cast<float>(GetMappedXInv(static_cast<double>(i) / (right - 1 - xStart)));
            wxColour upper(0, 0, 0), lower(0, 0, 0);
            if (!opaque) {
                // The two bands swap greys, which makes a chequerboard behind translucent colours.
                const bool odd = x % 20 > 10;
                upper = odd ? wxColour(192, 192, 192) : wxColour(64, 64, 64);
                lower = odd ? wxColour(64, 64, 64) : wxColour(192, 192, 192);
            }
            dc.SetBrush(wxBrush(GetWXColor(&upper, t, opaque)));
            dc.DrawRectangle(x, 1, 1, half);
            dc.SetBrush(wxBrush(GetWXColor(&lower, t, opaque)));
            dc.DrawRectangle(x, half + 1, 1, half);
        }
        // The frame comes after the columns and has no fill, so it leaves them visible.
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, right, height);
    } else {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(GetWXColor(nullptr, 0.0f, true)));
        dc.DrawRectangle(0, 0, right, height);
    }
    // Drawn last, because the frame and the constant-colour fill start at x = 0 and would cover
    // it.
    if (withIcon && icon.IsOk())
        dc.DrawBitmap(icon, 0, 0, true);
}

void ColorCurve_cls::DrawColorOnPaintDC(wxPaintDC& dc, wxWindow* window, bool withIcon)
{
    const wxSize size = window->GetClientSize();
    const int x0 = withIcon ? 20 : 0;
    const wxRect rect(x0, 0, size.x - x0, size.y);
    if (window->IsExposed(rect))
        DrawOnDC(dc, withIcon, rect, x0, false);
}

// A height of zero or less means the full height of the bitmap.
void ColorCurve_cls::DrawColorOnMemoryDC(wxMemoryDC& dc, bool withIcon, int height, bool opaque)
{
    const wxSize size = dc.GetSize();
    const int x0 = withIcon ? 20 : 0;
    DrawOnDC(dc, withIcon, wxRect(x0, 0, size.x - x0, height > 0 ? height : size.y), x0, opaque);
}
