// The keyframe graph (see GraphPanel.h): coordinate mapping, painting, mouse picking and drags,
// keys, the popup menu and the key operations. Every change goes through the group's undoable
// operations; a key drag changes the model once, on release.
#include "APPEARANCE/GraphPanel.h"
#include "APPEARANCE/GraphEditorPanel.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamTL.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "VIEW/MouseCtrl.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/MultiInput.h"
#include <algorithm>
#include <cmath>
#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include "BASE/MenuCommandId.h"

namespace {
// OnMenu is bound to the range from ID_INSERT to ID_COLOR, so these ids stay consecutive, and a
// new entry has to fall inside that range to be handled.
enum { ID_INSERT = 6569, ID_DELETE = 6570, ID_EDIT = 6571, ID_COLOR = 6572 };
}  // namespace

wxColour GraphPanel_cls::msColorRGBA[4] = {wxColour(255, 0, 0), wxColour(0, 255, 0), wxColour(0, 0, 255),
                                           wxColour(255, 255, 255)};

// clang-format off
wxBEGIN_EVENT_TABLE(GraphPanel_cls, wxPanel)
    EVT_PAINT(GraphPanel_cls::OnPaint)
    EVT_ERASE_BACKGROUND(GraphPanel_cls::OnEraseBackground)
    EVT_MOUSE_EVENTS(GraphPanel_cls::OnMouse)
    EVT_KEY_DOWN(GraphPanel_cls::OnKeyDown)
    EVT_MENU_RANGE(ID_INSERT, ID_COLOR, GraphPanel_cls::OnMenu)
    EVT_MOUSE_CAPTURE_LOST(GraphPanel_cls::OnCaptureLost)
wxEND_EVENT_TABLE()
// clang-format on

GraphPanel_cls::GraphPanel_cls(wxWindow* parent, GraphEditorPanel_cls* owner, int id, wxPoint pos, wxSize size,
                               bool colourMode, bool clampValues)
    : wxPanel(parent, id, pos, size, wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS)
{
    // wxAutoBufferedPaintDC in OnPaint needs a background style that leaves erasing to the paint
    // handler.
    SetBackgroundStyle(wxBG_STYLE_CUSTOM);
    mpCOwnerPage = owner;
    mbColourMode = colourMode;
    // In colour mode the value axis is fixed: OnMouse then skips panning and zooming, and the red
    // current-time line is left out as well.
    mbFixedValueAxis = colourMode;
    mbClampValues = clampValues;
    mbShowCurrentTime = !colourMode;
    mpCMouse = new MouseCtrl_cls;
    mpCMenu = new wxMenu;
    mpCMenu->Append(ID_INSERT, wxGetTranslation("Insert Key"));
    mpCMenu->Append(ID_DELETE, wxGetTranslation("Delete Key"));
    mpCMenu->Append(ID_EDIT, wxGetTranslation("Edit Key"));
    if (colourMode)
        mpCMenu->Append(ID_COLOR, wxGetTranslation("Select Color"));
    mCIcon.CopyFromBitmap(wxArtProvider::GetBitmap("wxART_INPUT", "wxART_OTHER_C"));
    // The coordinate mapping divides by the size, so it is taken here for calls made before the
    // first paint; OnPaint reads it again each time.
    wxSize client = GetClientSize();
    miWidth = client.GetWidth();
    miHeight = client.GetHeight();
}

// PopupMenu does not take ownership of the menu, so it is deleted here together with the mouse
// helper.
GraphPanel_cls::~GraphPanel_cls()
{
    delete mpCMenu;
    delete mpCMouse;
}

// Returns 0 when there is no time controller; callers have to treat 0 as having no frame grid
// before dividing by it.
int GraphPanel_cls::FrameCount() const
{
    TimeCtrl_cls* time = Parameters_cls::GetPCTimeCtrl();
    return time ? time->miTimeMaxFrame : 0;
}

// Goes from the time to a frame index and back to that frame's time. Without a controller or
// without frames the time comes back unchanged.
double GraphPanel_cls::SnapToFrame(double t) const
{
    TimeCtrl_cls* time = Parameters_cls::GetPCTimeCtrl();
    if (!time || time->miTimeMaxFrame == 0)
        return t;
    return time->GetDoubleIndex(time->GetIndexFromDouble(t), 0, 0);
}

// ---- coordinates ----

int GraphPanel_cls::GetCoordX(double t) const
{
    // The view's start maps to pixel 1 and the result is truncated: with a view of 0 to 1 and an
    // inner width of 100, time 0 gives 1, 0.5 gives 51 and 1 gives 101. The view must not have
    // zero width, since the span is a divisor.
    const double span = static_cast<float>(mdXViewMax - mdXViewMin);
    return static_cast<int>((t - mdXViewMin) / span * InnerWidth() + 1);
}

int GraphPanel_cls::GetCoordY(double v) const
{
    // Pixels grow downwards while values grow upwards, hence the subtraction. With a view of 0 to
    // 1 and an inner height of 100, value 1 lands on 1, 0.25 on 76 and 0 on 101.
    const double span = static_cast<float>(mdYViewMax - mdYViewMin);
    return static_cast<int>(InnerHeight() - (v - mdYViewMin) / span * InnerHeight() + 1);
}

// Inverse of GetCoordX, aimed at the middle of the pixel: with a view of 0 to 1 and an inner width
// of 100, pixel 51 covers 0.50 to 0.51 and gives 0.505. The result is held to the allowed time
// range, which is separate from the visible view, so pixels beyond the range all return its end.
double GraphPanel_cls::GetDoubleX(int px) const
{
    const double span = static_cast<float>(mdXViewMax - mdXViewMin);
    double t = (px - 0.5) / InnerWidth() * span + mdXViewMin;
    return std::min(std::max(t, mdXRangeMin), mdXRangeMax);
}

// Inverse of GetCoordY; pixel 76 in a height of 100 gives 0.25 again for a view of 0 to 1.
// Clamping is optional because a key drag needs the raw value to measure how far the pointer went,
// even past the range.
double GraphPanel_cls::GetDoubleY(int py, bool clamp) const
{
    const double span = static_cast<float>(mdYViewMax - mdYViewMin);
    double v = (1.0 - (py - 1.0) / InnerHeight()) * span + mdYViewMin;
    if (clamp)
        v = std::min(std::max(v, mdYRangeMin), mdYRangeMax);
    return v;
}

// Samples the curves, or their velocities, across the visible width and keeps one common minimum
// and maximum for all components. The first sample replaces the old extent instead of widening it;
// if nothing is sampled, the old extent stays.
void GraphPanel_cls::UpdateYValueRange()
{
    if (!mpCParamGroup || miWidth <= 0)
        return;
    const int s = SamplingStep(miWidth);
    bool first = true;
    for (int px = 0; px < miWidth; px += s) {
        double t = GetDoubleX(px);
        std::vector<double> v =
            mbVelocityDisplay ? mpCParamGroup->GetVelocityValue(t) : mpCParamGroup->CalcInterpolatedValue(t, -1, false);
        for (double x : v) {
            if (first || x < mdYExtentMin)
                mdYExtentMin = x;
            if (first || x > mdYExtentMax)
                mdYExtentMax = x;
            first = false;
        }
    }
}

void GraphPanel_cls::UpdateCurrentNT(double t)
{
    // An unchanged time must not touch the guide, otherwise a repeated notification would pull it
    // back from where the user dragged it.
    if (t == mdCurrentTime)
        return;
    mdCurrentTime = t;
    SetGuide(t);
}

void GraphPanel_cls::SetGuide(double t)
{
    miGuideX = GetCoordX(t);
    Refresh(false);
}

// Reads the colour at the guide, not at the current time. Components the group lacks stay 0, and
// without a group the result is black.
void GraphPanel_cls::GetCurrentColor(float* rgb)
{
    rgb[0] = rgb[1] = rgb[2] = 0;
    if (!mpCParamGroup)
        return;
    // The current values are saved before the interpolation and put back after it, so that asking
    // for a colour leaves the group's state as it was.
    std::vector<double> saved;
    for (auto& p : mpCParamGroup->mvCParam)
        saved.push_back(p.mCurrentValue);
    std::vector<double> v = mpCParamGroup->CalcInterpolatedValue(GetDoubleX(miGuideX), -1, false);
    for (size_t i = 0; i < saved.size(); ++i)
        mpCParamGroup->mvCParam[i].mCurrentValue = saved[i];
    for (size_t i = 0; i < 3 && i < v.size(); ++i)
        rgb[i] = static_cast<float>(v[i]);
}

// ---- painting ----

void GraphPanel_cls::SetPenColor(wxDC& dc, int i)
{
    // The active component gets a two pixel line. The mask keeps the index within the four
    // colours.
    int width = (mpCParamGroup && mpCParamGroup->mActiveComponent == i) ? 2 : 1;
    dc.SetPen(wxPen(msColorRGBA[i & 3], width, wxPENSTYLE_SOLID));
}

void GraphPanel_cls::SetBrushColor(wxDC& dc, int i)
{
    dc.SetBrush(wxBrush(msColorRGBA[i & 3], wxBRUSHSTYLE_SOLID));
}

// Draws the marker for an interpolation type around the key's pixel with whatever pen and brush
// are set, so the caller decides by the brush whether it looks filled or hollow. Types above 4
// draw nothing.
void GraphPanel_cls::DrawKeyGlyph(wxDC& dc, unsigned type, int x, int y)
{
    switch (type) {
    case 0: {
        static const wxPoint diamond[4] = {wxPoint(-4, 0), wxPoint(0, -4), wxPoint(4, 0), wxPoint(0, 4)};
        dc.DrawPolygon(4, diamond, x, y, wxODDEVEN_RULE);
        break;
    }
    case 1:
        dc.DrawRoundedRectangle(x - 3, y - 3, 7, 7, 2);
        break;
    case 2:
        dc.DrawRoundedRectangle(x - 4, y - 4, 9, 9, 3);
        break;
    case 3:
        dc.DrawRoundedRectangle(x - 4, y - 4, 9, 9, 3);
        dc.DrawRoundedRectangle(x - 2, y - 2, 5, 5, 1);
        break;
    case 4:
        dc.DrawRectangle(x - 4, y - 3, 8, 8);
        break;
    default:
        break;
    }
}

// wxRect orders the two corners itself, so the box may be dragged in any direction.
void GraphPanel_cls::DrawSelectionBox(wxDC& dc)
{
    dc.DrawRectangle(wxRect(wxPoint(miPressX, miPressY), wxPoint(miMouseX, miMouseY)));
}

// Samples up to four components into polylines, draws them, then puts the key markers on top.
// Sampling goes through the same interpolation as GetCurrentColor, so the current values are saved
// first and restored at the end; an early return in between would skip that.
void GraphPanel_cls::DrawGraphOfParamGroup(wxDC& dc)
{
    ParamGroup_cls* g = mpCParamGroup;
    const int n = std::min(g->GetDimension(), 4);
    std::vector<double> saved;
    for (auto& p : g->mvCParam)
        saved.push_back(p.mCurrentValue);
    const int s = SamplingStep(miWidth);
    mvvCLastPolyline.assign(n, {});
    for (int px = 0; px < miWidth; px += s) {
        double t = GetDoubleX(px);
        std::vector<double> v = mbVelocityDisplay ? g->GetVelocityValue(t) : g->CalcInterpolatedValue(t, -1, false);
        for (int i = 0; i < n; ++i)
            mvvCLastPolyline[i].push_back(wxPoint(GetCoordX(t), GetCoordY(v[i])));
    }
    for (int i = 0; i < n; ++i) {
        SetPenColor(dc, i);
        dc.DrawLines(static_cast<int>(mvvCLastPolyline[i].size()), mvvCLastPolyline[i].data());
    }
    // A curve hidden under a later one stays visible as dashes.
    if (g->GetDimension() == 3 || g->GetDimension() == 4) {
        for (int j = 0; j < 2; ++j) {
            SetPenColor(dc, j);
            const auto& line = mvvCLastPolyline[j];
            // Each dash is one segment out of three, and starting at j shifts the two curves: the
            // first redraws segments 0, 3, 6 and the second 1, 4, 7, so neither covers the other's
            // dashes.
            for (size_t k = j; k + 1 < line.size() && static_cast<int>(k) * s < miWidth - 6; k += 3)
                dc.DrawLine(line[k], line[k + 1]);
        }
    }
    int dx = 0, dy = 0;
    GetSnippedDelta(dx, dy);
    // A key drag has no flag of its own: it is the case where the mouse is captured and neither
    // the guide nor the selection box is being dragged.
    const bool dragging = HasCapture() && !mbGuideDragging && !mbBoxSelecting;
    for (int i = 0; i < n; ++i) {
        const Parameters_cls& p = g->mvCParam[i];
        if (!p.IsTimeDependent() || p.mvKey.empty())
            continue;
        SetPenColor(dc, i);
        for (const KeyFrame_cls& k : p.mvKey) {
            int x = GetCoordX(k.mDoubleIndex);
            int y = GetCoordY(mbVelocityDisplay ? k.GetVelocity() : k.mValue);
            if (k.mbSelect) {
                // During a drag a selected key is drawn twice, as a preview at the shifted
                // position and, below, at its stored position, because the model has not changed
                // yet.
                if (dragging) {
                    bool hollow = mbVelocityDisplay && k.mType != KEY_HERMITE_SEMIAUTO && k.mType != KEY_HERMITE;
                    if (hollow)
                        dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    else
                        SetBrushColor(dc, i);
                    if (mbColourMode)
                        dc.DrawRectangle(x + dx - 3, y + dy - 3, 7, 7);
                    else
                        DrawKeyGlyph(dc, k.mType, x + dx, y + dy);
                }
                // Set again because a hollow preview may have left the transparent brush in the
                // device context.
                SetBrushColor(dc, i);
            } else {
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
            }
            if (mbColourMode)
                dc.DrawRectangle(x - 3, y - 3, 7, 7);
            else
                DrawKeyGlyph(dc, k.mType, x, y);
        }
    }
    for (size_t i = 0; i < saved.size(); ++i)
        g->mvCParam[i].mCurrentValue = saved[i];
}

void GraphPanel_cls::DrawTicsBox(wxDC& dc)
{
    wxPen pen(wxColour(128, 128, 128), 1, wxPENSTYLE_USER_DASH);
    // wxPen keeps a pointer to the dash array instead of copying it, so the array has to outlive
    // the pen; static storage ensures that.
    static wxDash dashes[2] = {2, 3};
    pen.SetDashes(2, dashes);
    dc.SetPen(pen);
    for (double v : mvdTimeReference)
        dc.DrawLine(GetCoordX(v), 0, GetCoordX(v), miHeight);
    for (double v : mvdValueReference)
        dc.DrawLine(0, GetCoordY(v), miWidth, GetCoordY(v));
}

// The painting order decides what stays visible: background, selection box, curves and keys,
// reference lines, the guide, and the current-time line last. The box is a filled rectangle, so
// drawing it after the curves would hide them.
void GraphPanel_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    wxSize client = GetClientSize();
    miWidth = client.GetWidth();
    miHeight = client.GetHeight();
    // The guide is put at time 0 on the first paint, when the real client width is known.
    if (!mbInitialized) {
        mbInitialized = true;
        miGuideX = GetCoordX(0);
    }
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(*wxLIGHT_GREY, wxBRUSHSTYLE_SOLID));
    dc.DrawRectangle(0, 0, miWidth, miHeight);
    dc.SetPen(*wxGREY_PEN);
    if (mbBoxSelecting)
        DrawSelectionBox(dc);
    if (mpCParamGroup)
        DrawGraphOfParamGroup(dc);
    DrawTicsBox(dc);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawLine(miGuideX, 0, miGuideX, miHeight);
    if (mbVelocityDisplay) {
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText("velocity", 2, 2);
    }
    if (mbShowCurrentTime) {
        dc.SetPen(*wxRED_PEN);
        TimeCtrl_cls* time = Parameters_cls::GetPCTimeCtrl();
        int x = GetCoordX(time ? time->GetDoubleIndex(-1, 0, 0) : 0.0);
        if (miHeight > 4)
            for (int y = 0; y < miHeight - 4; y += 4)
                dc.DrawLine(x, y, x, y + 2);
    }
}

// ---- picking and drags ----

bool GraphPanel_cls::SelectionCheck(bool additive, bool rightButton)
{
    ParamGroup_cls* g = mpCParamGroup;
    // The factor 320 / width makes the time tolerance a constant 6.4 pixels: it is 2% of the span
    // at 320 pixels and 1% at 640. The value tolerance is 2% of the value span at any height.
    const double tt = (mdXViewMax - mdXViewMin) * 0.02 * 320.0 / std::max(miWidth, 1);
    const double vt = (mdYViewMax - mdYViewMin) * 0.02;
    // Tested before the selection is cleared; the other way round, pressing on one of several
    // selected keys would drop the rest and they could not be dragged together.
    if (g->SelectSelectedKeyByXY(mdMouseTime, mdMouseValue, tt, vt, mbVelocityDisplay))
        return false;  // a drag moves every selected key
    bool changed = false;
    if (!additive) {
        g->SelectAll(false);
        changed = true;
    }
    if (g->SelectKeyByXY(mdMouseTime, mdMouseValue, tt, vt, mbVelocityDisplay))
        return true;
    // The right button opens the menu, so it must not start a guide or box drag.
    if (rightButton)
        return changed;
    // Within five pixels of the guide the press grabs it; anywhere else on empty ground it starts
    // a box. Keys were tested earlier, so a key lying on the guide wins.
    if (miGuideX - 5 <= miMouseX && miMouseX <= miGuideX + 5)
        mbGuideDragging = true;
    else
        mbBoxSelecting = true;
    return changed;
}

// Locks a drag to one axis when it is nearly horizontal or vertical, using the angle for short
// drags and pixel distances for longer ones. For example (40, 5) becomes (40, 0), (5, 40) becomes
// (0, 40), (10, 100) becomes (0, 100) and (100, 20) becomes (100, 0), while (30, 100) and (100,
// 30) stay free.
void GraphPanel_cls::SnipDelta(int& dx, int& dy, bool velocityDisplay)
{
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / 3.14159;
    bool lockVertical = true;  // step 3 applies
    if (std::abs(dx) <= 50) {
        if (-15 < a && a < 15)
            dy = 0;
        if (a > 165 || a < -165) {
            dy = 0;
        } else if (std::abs(dy) <= 50) {
        } else if (std::abs(dx) <= 24) {
            dx = 0;
            lockVertical = false;
        } else {
            lockVertical = false;
        }
    } else {
        if (std::abs(dy) <= 24)
            dy = 0;
        else if (std::abs(dy) > 50)
            lockVertical = false;
    }
    if (lockVertical && ((75 < a && a < 105) || (-105 < a && a < -75)))
        dx = 0;
    // In the velocity view a drag changes the velocity alone, so any sideways motion is dropped.
    if (velocityDisplay)
        dx = 0;
}

// Both the preview in DrawGraphOfParamGroup and the release in OnMouse take their offset from
// here, so the same axis lock applies to what is shown and what is stored.
void GraphPanel_cls::GetSnippedDelta(int& dx, int& dy) const
{
    dx = miMouseX - miPressX;
    dy = miMouseY - miPressY;
    SnipDelta(dx, dy, mbVelocityDisplay);
}

// wxWidgets requires a window that captures the mouse to handle this event. A key drag needs no
// clean-up here: its preview depends on HasCapture, and the model is untouched until release.
void GraphPanel_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    mbGuideDragging = mbBoxSelecting = false;
    Refresh(false);
}

void GraphPanel_cls::OnMouse(wxMouseEvent& event)
{
    if (!mpCParamGroup)
        return;
    ParamGroup_cls* g = mpCParamGroup;
    mpCMouse->SetMouseInformation(event);
    MouseNormalized_cls normal(mpCMouse, GetClientSize());
    // Tells the page and the time line to refresh after this event. It is set by guide drags, a
    // left release, and value panning or zooming; plain pointer motion merely repaints the graph.
    bool notify = mbGuideDragging;
    if (mbGuideDragging)
        miGuideX = miMouseX;  // one event behind the pointer
    bool refresh = false;
    if (event.GetX() != miMouseX || event.GetY() != miMouseY) {
        miMouseX = event.GetX();
        miMouseY = event.GetY();
        refresh = true;
    }
    // These must follow the new pixel position and precede any pick, because SelectionCheck
    // compares keys with them.
    mdMouseTime = GetDoubleX(miMouseX);
    mdMouseValue = GetDoubleY(miMouseY, true);

    // With Ctrl the link flag is inverted for one pick, so one component's key can be taken alone.
    auto pick = [&](bool additive, bool right) {
        bool link = g->mCLink.mValue;
        if (event.ControlDown())
            g->mCLink.mValue = !link;
        bool changed = SelectionCheck(additive, right);
        // The flag belongs to the group, so it is put back straight after the pick.
        g->mCLink.mValue = link;
        return changed;
    };

    if (event.RightUp()) {
        if (HasCapture())
            ReleaseMouse();
        ShowMenu();
    }
    if (event.LeftDown() && !mpCMouse->IsMoveCenter()) {
        pick(event.ShiftDown(), false);
        // The press point is kept both in pixels and in graph units: pixels feed the axis lock and
        // the box drawing, units feed the distance and the region on release.
        miPressX = miMouseX, miPressY = miMouseY;
        mdPressTime = mdMouseTime, mdPressValue = mdMouseValue;
        if (!HasCapture())
            CaptureMouse();
        // Without the focus, OnKeyDown would not receive the component letters or Delete.
        SetFocus();
        refresh = true;
    }
    if (event.RightDown()) {
        // Edit Key depends on a last selected key, so the old one is forgotten before the pick
        // under the pointer.
        g->ClearLastSelectedKey();
        if (pick(false, true))
            refresh = true;
    }
    // Requiring the capture ignores a release whose press did not start here or whose capture was
    // lost. The flags then tell which of three drags ends: guide, box or keys.
    if (event.LeftUp() && HasCapture()) {
        ReleaseMouse();
        refresh = true;
        if (mpCOwnerPage)
            notify = true;
        if (mbGuideDragging) {
            mbGuideDragging = false;
            // The guide followed raw mouse pixels while dragged, so it is brought back into the
            // time range here and, if wanted, onto a frame.
            miGuideX = std::min(std::max(miGuideX, GetCoordX(mdXRangeMin)), GetCoordX(mdXRangeMax));
            if (mbSnapToFrames)
                miGuideX = GetCoordX(SnapToFrame(GetDoubleX(miGuideX)));
        } else if (mbBoxSelecting) {
            mbBoxSelecting = false;
            g->SelectKeyFrameRegion(mdPressTime, mdMouseTime, mdPressValue, mdMouseValue, -1, mbVelocityDisplay);
        } else {
            int dx = 0, dy = 0;
            GetSnippedDelta(dx, dy);
            // Both ends go through the same pixel conversion, so a press and release at one spot
            // gives a time distance of exactly 0. The value is left unclamped and the limits are
            // handed to the move instead.
            double dt = GetDoubleX(miPressX + dx) - mdPressTime;
            double dv = GetDoubleY(miPressY + dy, false) - mdPressValue;
            int frames = FrameCount();
            // With snapping on, the step is one frame, so 120 frames give 1/120, or 1.0 when there
            // are no frames. With it off, the step is 1% of the visible time span, 0.0105 for a
            // view from -0.025 to 1.025.
            double step = mbSnapping ? (frames ? 1.0 / frames : 1.0) : 0.01 * (mdXViewMax - mdXViewMin);
            double lo = mbClampValues ? mdYRangeMin : 0.0, hi = mbClampValues ? mdYRangeMax : 0.0;
            if (mbVelocityDisplay)
                g->MoveSelectedKeyByVY(dv, step, lo, hi);
            else if (dx != 0 || dy != 0)
                g->MoveSelectedKeyByXY(dt, dv, step, 0, 1, lo, hi);
        }
    }

    if (!mbFixedValueAxis) {
        if (mpCMouse->IsMoveCenter()) {
            float shift = static_cast<float>(normal.GetDY() * (mdYViewMax - mdYViewMin) * 0.5);
            mdYViewMin = static_cast<float>(mdYViewMin - shift);
            mdYViewMax = static_cast<float>(mdYViewMax - shift);
            // The clamping range follows the view, here and after a zoom, so that mouse values are
            // not held to limits that have scrolled away.
            mdYRangeMin = mdYViewMin, mdYRangeMax = mdYViewMax;
            notify = true;
            refresh = true;
        }
        if (mpCMouse->IsWheel() || mpCMouse->IsZoom()) {
            // One wheel notch counts as 1 and a zoom drag as three times its normalized motion. A
            // wheel event without a delta falls through to the drag formula, which avoids dividing
            // by zero.
            double a = mpCMouse->IsWheel() && event.GetWheelDelta()
                           ? static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta()
                           : 3.0 * normal.GetDY();
            if (MouseCtrl_cls::mspCPreferenceLink && MouseCtrl_cls::mspCPreferenceLink->IsZoomInvert())
                a = -a;
            double mid = (mdYViewMin + mdYViewMax) / 2;
            // Zooming keeps the middle fixed and changes the span by 20% per unit: a view of -0.1
            // to 1.1 becomes -0.22 to 1.22 for 1 and 0.02 to 0.98 for -1.
            double half = (mdYViewMax - mdYViewMin) * 0.5 * (1 + 0.2 * a);
            mdYViewMin = static_cast<float>(mid - half);
            mdYViewMax = static_cast<float>(mid + half);
            mdYRangeMin = mdYViewMin, mdYRangeMax = mdYViewMax;
            notify = true;
            refresh = true;
        }
    }
    // Comes after the pan and zoom so that they still see the motion since the last event.
    mpCMouse->SetPreviousPosition();
    if (refresh)
        Refresh(false);
    if (notify) {
        SendMenuEvent(GetParent(), MenuCommandId::RefreshEditorPage);
        // The graph sits in a tool window: the time line's refresh goes to the main window.
        PostMenuCommand(MenuCommandId::RefreshTimeLine);
    }
}

// ---- keys ----

void GraphPanel_cls::SetMode(int mode)
{
    if (!mpCParamGroup)
        return;
    // Choosing the active component a second time switches back to none, stored as -1.
    mpCParamGroup->mActiveComponent = mpCParamGroup->mActiveComponent == mode ? -1 : mode;
}

// Keys without modifiers choose a component by its position in the letters, so Y gives 1. Any
// other such key, Delete included, clears the choice.
void GraphPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (mpCParamGroup && event.GetModifiers() == wxMOD_NONE) {
        const char* letters = mbColourMode ? "RGBA" : "XYZ";
        // The range test comes before the cast because special keys have codes above 255: 344
        // would be cut to 88, the letter X.
        const char* hit = code > 0 && code < 128 ? strchr(letters, static_cast<char>(code)) : nullptr;
        if (hit && *hit)
            SetMode(static_cast<int>(hit - letters));
        else
            mpCParamGroup->mActiveComponent = -1;
        if (code == WXK_DELETE)
            mpCParamGroup->DeleteSelectedKey();
        SendMenuEvent(GetParent(), MenuCommandId::RefreshEditorPage);
        Refresh(false);
    }
    // Undo and redo are handled by the top window, so these keys are passed on to it.
    if (event.GetModifiers() == wxMOD_CONTROL && (code == 'Y' || code == 'Z'))
        SendKeyEventToTop(this, event);
    event.Skip();
}

void GraphPanel_cls::GrayOutUnusedMenu()
{
    mpCMenu->SetLabel(ID_EDIT, wxGetTranslation("Edit Key"));
    ParamGroup_cls* g = mpCParamGroup;
    if (!g) {
        mpCMenu->Enable(ID_INSERT, false);
        mpCMenu->Enable(ID_DELETE, false);
        mpCMenu->Enable(ID_EDIT, false);
        return;
    }
    mpCMenu->Enable(ID_INSERT, true);
    bool anySelected = false, anyLast = false;
    for (const auto& p : g->mvCParam) {
        anySelected |= p.GetSelectedKeyNum() > 0;
        anyLast |= p.mLastSelectedKey >= 0;
    }
    mpCMenu->Enable(ID_DELETE, anySelected);
    // Editing needs more than a selection: EditKey finds its key through a component's last
    // selected index, so some component must have one.
    mpCMenu->Enable(ID_EDIT, anySelected && anyLast);
}

void GraphPanel_cls::ShowMenu()
{
    GrayOutUnusedMenu();
    PopupMenu(mpCMenu);
}

void GraphPanel_cls::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_INSERT:
        InsertKey();
        break;
    case ID_DELETE:
        DeleteKey();
        break;
    case ID_EDIT:
        EditKey();
        break;
    case ID_COLOR:
        SetKeyColor();
        break;
    default:
        break;
    }
    Refresh(false);
    SendMenuEvent(GetParent(), MenuCommandId::RefreshEditorPage);
}

// The key goes in at the guide, not where the right click happened, and the selection is then
// rebuilt from a narrow band around the guide.
void GraphPanel_cls::InsertKey()
{
    if (!mpCParamGroup)
        return;
    const double g = GetDoubleX(miGuideX);
    double t = mbSnapToFrames ? SnapToFrame(g) : g;
    mpCParamGroup->InsertKey(-1, t, -9999, 1.0 / 255);
    mpCParamGroup->SelectAll(false);
    mpCParamGroup->SelectKeyFrameRegion(g - 0.001, g + 0.001, 0, 0, -1, false);
    Refresh(false);
}

void GraphPanel_cls::DeleteKey()
{
    if (!mpCParamGroup)
        return;
    mpCParamGroup->DeleteSelectedKey();
    Refresh(false);
}

void GraphPanel_cls::EditKey()
{
    ParamGroup_cls* g = mpCParamGroup;
    if (!g || g->GetDimension() == 0)
        return;
    Parameters_cls* p = nullptr;
    // The index is checked against the key count before it is used. If several components qualify,
    // the last one is edited.
    for (auto& c : g->mvCParam)
        if (c.mLastSelectedKey >= 0 && c.mLastSelectedKey < c.GetKeyNumber())
            p = &c;
    if (!p)
        return;
    const KeyFrame_cls& key = p->mvKey[p->mLastSelectedKey];
    mpCEditParam = p;
    mdEditTime = key.mDoubleIndex;
    mdEditValue = key.mValue;
    miEditType = static_cast<int>(key.mType);
    mdEditVelocity = key.mD1;
    mdEditEase = key.mD2;
    // The small addition guards the truncation: a product of 6.9999999 for frame 7 would otherwise
    // become 6.
    miEditFrame = static_cast<int>(FrameCount() * mdEditTime + 1e-5);
    // A linked group keyed in every component at that time is edited in its own key dialog,
    // which its time-line track provides.
    if (g->IsLinked() && g->IsKeyFrameAll(mdEditTime, 0) && g->mvCParam[0].mpCParamTL) {
        g->mvCParam[0].mpCParamTL->CreateGroupKeyDLG(0, 0, GetScreenPosition(), miEditFrame, mdEditTime);
        return;
    }

    MultiInputDialog_cls dialog(this, wxID_ANY, g->mStrName + " : " + p->mstrID, wxDefaultPosition, wxDefaultSize,
                                FontProvider_cls::GetFont(0), wxNullBitmap,
                                wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SetIcon(mCIcon);
    MultiInputPanel_cls* panel = dialog.mpCPanel;
    panel->miUndoMode = 0;  // the dialog edits copies; OK applies them as one undo block
    panel->miLabelWidth = 80;
    panel->miControlWidth = -1;
    panel->CombinePointer(ITEM_INT, &miEditFrame, wxGetTranslation("Frame"), false);
    panel->CombinePointer(ITEM_DOUBLE, &mdEditValue, p->mstrID);
    // This list has to stay the third row, since HideAndShowParameters reads the type from item 2.
    int typeItem = panel->CombinePointerList(&miEditType, 5, KeyFrame_cls::msAstrInterp,
                                             wxGetTranslation("Interpolate Type"));
    miEditRowEase = panel->SetInputAndSlider(ITEM_DOUBLE, &mdEditEase, "Ease Factor", -2, -2);
    panel->SetRange(-1, 0, 800, 200);
    miEditRowVelocity = panel->CombinePointer(ITEM_DOUBLE, &mdEditVelocity, "v" + p->mstrID);
    // A change of type calls HookFuncHS with the dialog's address. The dialog lives on this stack
    // frame, so the pointer must not be kept beyond this call.
    panel->SetHook(this, &HookItem_cls::HookFuncHS, 0, typeItem, &dialog);
    dialog.MakeGeometry();
    // Called once by hand so that the rows fit the key's present type before the dialog appears.
    HideAndShowParameters(&dialog);
    if (dialog.ShowModal() == wxID_OK) {
        UndoManager_cls& undo = GCUndoList;
        undo.OpenBlock("Edit Key");
        // The edited value is not an argument of SetChangedValueKey; it is handed over as the
        // current value, which therefore has to be set first.
        p->mCurrentValue = mdEditValue;
        p->SetChangedValueKey(mdEditTime, mdEditVelocity, mdEditEase, -1, -1);
        // The key is looked up again by its time instead of by the earlier index, and the type is
        // left alone if none is found.
        int index = p->GetKeyFrameIndexFromDouble(mdEditTime, -1, false);
        if (index >= 0)
            p->SetKeyType(index, miEditType);
        undo.CloseBlock("Edit Key");
        Refresh(false);
        SendMenuEvent(GetParent(), MenuCommandId::RefreshEditorPage);
    }
    SetFocusIgnoringChildren();
}

void GraphPanel_cls::HookFuncHS(int, void* dialog)
{
    HideAndShowParameters(dialog);
}

void GraphPanel_cls::HideAndShowParameters(void* d)
{
    auto* dialog = static_cast<MultiInputDialog_cls*>(d);
    MultiInputPanel_cls* panel = dialog->mpCPanel;
    // The list writes the chosen type at once; the rows follow it.
    int type = static_cast<int>(panel->GetItem(2)->GetValueInt());
    if (type >= 0 && type < 5)
        miEditType = type;
    // Both rows are hidden first and at most one is shown again: ease for the semi-automatic
    // Hermite type, velocity for the Hermite type, neither for the others.
    panel->ShowItem(miEditRowEase, false);
    panel->ShowItem(miEditRowVelocity, false);
    if (miEditType == KEY_HERMITE_SEMIAUTO) {
        int k = mpCEditParam ? mpCEditParam->GetKeyFrameIndexFromDouble(mdEditTime, -1, false) : -1;
        // Reloaded from the stored key on each call with this type; a key that is not yet of this
        // type starts with an ease of 0.
        mdEditEase = (k >= 0 && mpCEditParam->mvKey[k].mType == KEY_HERMITE_SEMIAUTO) ? mpCEditParam->mvKey[k].mD2 : 0;
        panel->ShowItem(miEditRowEase, true);
    } else if (miEditType == KEY_HERMITE) {
        panel->ShowItem(miEditRowVelocity, true);
    }
    dialog->Layout();
    if (dialog->GetSizer())
        dialog->GetSizer()->Fit(dialog);
    // Needed after the ease was reloaded, so that the row shows the new number.
    panel->UpdateValues(-3);
    SizeAdjuster_cls::AdjustWindowFitting(dialog);
}

void GraphPanel_cls::SetKeyColor()
{
    if (!mpCParamGroup)
        return;
    float rgb[3];
    GetCurrentColor(rgb);
    wxColourDialogEX chooser(this, wxColour(0, 0, 0), true);
    chooser.SetColourFloat(rgb);
    if (chooser.ShowModal() != wxID_OK)
        return;
    ApplyKeyColor(chooser.GetPColorFloat());
}

// Writes the colour at the guide's time with a fourth value of 1.0. Freeze and Thaw must stay
// paired, or the panel would remain without repaints.
void GraphPanel_cls::ApplyKeyColor(const float* c)
{
    if (!mpCParamGroup)
        return;
    double values[4] = {c[0], c[1], c[2], 1.0};
    Freeze();
    mpCParamGroup->SetKeyFrame(values, true, GetDoubleX(miGuideX), 0.01);
    Thaw();
    Refresh(false);
}
