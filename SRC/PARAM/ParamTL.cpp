// The parameter timeline track: drawing, pointer handling (selection, rubber band, key drags
// and type changes of the whole group), context menu and Delete.
#include "PARAM/ParamTL.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "PARAM/ParametersPanel.h"
#include "PARAM/SettingsStamp.h"
#include "PARAM/TimeCtrl.h"
#include <algorithm>
#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include "BASE/MenuCommandId.h"

// The time values below are one snapshot shared by the tracks. SetDoubleIndex fills it from the
// linked time control, and drawing and pointer handling read only the copy, so after a change of
// the time control they work with old values until SetDoubleIndex runs again.
TimeCtrl_cls* ParamTL_cls::mspCTimeCtrlLink = nullptr;
int ParamTL_cls::msMaxFrame = 100;
int ParamTL_cls::msAAMin = 0;
int ParamTL_cls::msAAMax = 100;
int ParamTL_cls::msWAMin = 0;
int ParamTL_cls::msWAMax = 100;
int ParamTL_cls::msWASubMin = 0;
int ParamTL_cls::msWASubMax = 0;
double ParamTL_cls::msCurrentDoubleIndex = 0.0;
double ParamTL_cls::msDoubleIndexAAMin = 0.0;
double ParamTL_cls::msDoubleIndexAAMax = 1.0;
double ParamTL_cls::msDoubleIndexWAMin = 0.0;
double ParamTL_cls::msDoubleIndexWAMax = 1.0;
double ParamTL_cls::msDoubleIndexWAMinEX = 0.0;
double ParamTL_cls::msDoubleIndexWAMaxEX = 1.0;
bool ParamTL_cls::msbShowParameter = true;
wxPen ParamTL_cls::msCPenVeryLightGrey;
wxIcon ParamTL_cls::msCIcon;
bool ParamTL_cls::msbIsLoadIcon = false;
std::vector<bool>* ParamTL_cls::mspVBSnippingTag = nullptr;

// The popup menu is opened on this window, so its commands arrive here. The key copy, paste and
// cut commands and the two selection commands have no item in mpCMenu and must be sent to the
// track from elsewhere.
wxBEGIN_EVENT_TABLE(ParamTL_cls, wxPanel)
    EVT_PAINT(ParamTL_cls::OnPaint)
    EVT_MOUSE_EVENTS(ParamTL_cls::OnMouse)
    EVT_KEY_DOWN(ParamTL_cls::OnKeyDown)
    EVT_MENU(MenuCommandId::TimeLineInsertKey, ParamTL_cls::OnMenuInsert)
    EVT_MENU(MenuCommandId::TimeLineEditKey, ParamTL_cls::OnMenuEditKey)
    EVT_MENU(MenuCommandId::TimeLineExport, ParamTL_cls::OnMenuExport)
    EVT_MENU(MenuCommandId::TimeLineCopy, ParamTL_cls::OnMenuCopyTL)
    EVT_MENU(MenuCommandId::TimeLinePaste, ParamTL_cls::OnMenuPasteTL)
    EVT_MENU(MenuCommandId::TimeLineCopyKeys, ParamTL_cls::OnMenuCopyKeys)
    EVT_MENU(MenuCommandId::TimeLinePasteKeys, ParamTL_cls::OnMenuPasteKeys)
    EVT_MENU(MenuCommandId::TimeLineCutKeys, ParamTL_cls::OnMenuCutKeys)
    EVT_MENU(MenuCommandId::TimeLineSelectAll, ParamTL_cls::OnMenuSelectAll)
    EVT_MENU(MenuCommandId::TimeLineDeselectAll, ParamTL_cls::OnMenuDeselectAll)
wxEND_EVENT_TABLE()

template <class F>
void ParamTL_cls::ForEachGroupTrack(F f)
{
    // Components without a track are skipped. A parameter that belongs to no group, or a track
    // without a parameter, gets the call for this track alone, so callers need no separate case
    // for it.
    if (mpCParameter && mpCParameter->mpCParamGroup) {
        for (Parameters_cls& c : mpCParameter->mpCParamGroup->mvCParam)
            if (c.mpCParamTL)
                f(c.mpCParamTL);
    } else {
        f(this);
    }
}

// The track is a child window of its row and registers itself in the parameter, which is how
// ForEachGroupTrack finds it. wxWANTS_CHARS lets the keys that wxWidgets would use for navigation
// reach OnKeyDown.
ParamTL_cls::ParamTL_cls(Parameters_cls* parameter, ParametersPanel_cls* row, wxPoint pos, wxSize size, int id)
    : wxPanel(static_cast<wxWindow*>(row), id, pos, size, wxWANTS_CHARS | wxNO_BORDER),
      mpCParameter(parameter), mpCRow(row)
{
    SetBackgroundColour(wxColour(216, 216, 216));
    // wxAutoBufferedPaintDC in OnPaint requires this style. It also stops the toolkit from erasing
    // the background first, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (mpCParameter) {
        mpCParameter->mpCParamTL = this;
        mstrName = mpCParameter->mstrID;
    }
    mpCMenu = new wxMenu;
    mpCMenu->Append(MenuCommandId::TimeLineInsertKey, wxGetTranslation("Insert/Remove Key"));
    mpCMenu->Append(MenuCommandId::TimeLineEditKey, wxGetTranslation("Edit Key"));
    mpCMenu->Append(MenuCommandId::TimeLineCopy, wxGetTranslation("Copy timelile"));
    mpCMenu->Append(MenuCommandId::TimeLinePaste, wxGetTranslation("Paste timeline"));
    mpCMenu->AppendSeparator();
    mpCMenu->Append(MenuCommandId::TimeLineExport, wxGetTranslation("Export to clipborad (.pov)"));
    // The icon and the pen are shared by the tracks and made with the first one, when the art
    // provider can already be asked for bitmaps.
    if (!msbIsLoadIcon) {
        msCIcon.CopyFromBitmap(wxArtProvider::GetBitmap("wxART_INPUT", "wxART_OTHER_C"));
        msCPenVeryLightGrey = wxPen(wxColour(236, 236, 236), 1, wxPENSTYLE_SOLID);
        msbIsLoadIcon = true;
    }
}

ParamTL_cls::~ParamTL_cls()
{
    if (HasCapture())
        ReleaseMouse();
    // The parameter may already be linked to another track or to none (ParamGroup_cls::DestroyGUI
    // clears the link before it destroys the row), so the link is cleared only while it still
    // points here.
    if (mpCParameter && mpCParameter->mpCParamTL == this)
        mpCParameter->mpCParamTL = nullptr;
    // A menu that is only popped up is not owned by the window, so the track deletes it itself.
    delete mpCMenu;
}

// Passing null leaves the track without a parameter: it keeps its last name and OnPaint writes
// "Not Assigned".
void ParamTL_cls::LinkParameter(Parameters_cls* p)
{
    mpCParameter = p;
    if (p) {
        p->mpCParamTL = this;
        mstrName = p->mstrID;
    }
}

// Without a linked time control the previous snapshot stays in force.
void ParamTL_cls::SetDoubleIndex()
{
    TimeCtrl_cls* t = mspCTimeCtrlLink;
    if (!t)
        return;
    msMaxFrame = t->miTimeMaxFrame;
    msAAMin = t->miTimeActiveAreaMin;
    msAAMax = t->miTimeActiveAreaMax;
    msWAMin = t->miTimeWorkAreaMin;
    msWAMax = t->miTimeWorkAreaMax;
    const int n = t->miTimeAnimInterp;
    // A sub-frame is valid only below the number of steps per frame and otherwise falls back to 0:
    // with 5 steps, 4 is kept and 5 becomes 0.
    msWASubMin = t->miTimeWorkAreaSubMin < n ? t->miTimeWorkAreaSubMin : 0;
    msWASubMax = t->miTimeWorkAreaSubMax < n ? t->miTimeWorkAreaSubMax : 0;
    msCurrentDoubleIndex = t->GetDoubleIndex(-1, -1, 0);
    msDoubleIndexAAMin = t->GetDoubleIndex(msAAMin, 0, 0);
    msDoubleIndexAAMax = t->GetDoubleIndex(msAAMax, 0, 0);
    msDoubleIndexWAMin = t->GetDoubleIndex(msWAMin, 0, 0);
    msDoubleIndexWAMax = t->GetDoubleIndex(msWAMax, 0, 0);
    msDoubleIndexWAMinEX = t->GetDoubleIndex(msWAMin, msWASubMin, 0);
    msDoubleIndexWAMaxEX = t->GetDoubleIndex(msWAMax, msWASubMax, 0);
    // This is a pointer to the time control's own vector, not a copy: ProcDragging sees later
    // changes of the tags at once, and the time control must outlive its use.
    mspVBSnippingTag = &t->mvbSnippingTag;
}

// Maps a time to a pixel by its fraction of the active area. An active area of zero length would
// divide by zero, so every time then falls on the start of the strip. Times outside the area give
// fractions below 0 or above 1 and are not clamped here.
int ParamTL_cls::PixelOf(double d) const
{
    const double a = msDoubleIndexAAMin, b = msDoubleIndexAAMax;
    if (a == b)
        return GetDeviceX(0);
    return GetDeviceX(static_cast<float>((d - a) / (b - a)));
}

// The inverse of PixelOf. With an active area from 0.2 to 0.6 and a strip 400 pixels wide, a
// pointer 100 pixels right of the margin gives 0.2 + 0.25 * 0.4 = 0.3. The result is not clamped,
// so a pointer outside the strip gives a time outside the active area.
double ParamTL_cls::DoubleIndexAt(int x) const
{
    const double a = msDoubleIndexAAMin, b = msDoubleIndexAAMax;
    return a + static_cast<double>(x - miMargin) / std::max(1, GetStripWidth()) * (b - a);
}

// Three pixels expressed as time, so a key is equally easy to hit at any zoom: an area of 0.4 on
// 400 pixels gives 0.003.
double ParamTL_cls::KeyTolerance() const
{
    return (msDoubleIndexAAMax - msDoubleIndexAAMin) / std::max(1, GetStripWidth()) * 3.0;
}

// Collects what the group asks of a track about the pointer and the region drag. A null track
// gives the default state.
ParamGroup_cls::TrackState_cls ParamTL_cls::State(const ParamTL_cls* track)
{
    ParamGroup_cls::TrackState_cls state;
    if (track) {
        state.mouseOn = track->IsMouseOn();
        state.mouseBelow = track->IsMouseBelow();
        state.regionOriginRow = track->miRegionOriginComponent;
    }
    return state;
}

bool ParamTL_cls::IsMouseOn() const
{
    return GetScreenRect().Contains(wxGetMousePosition());
}

// Only the height is compared. The row r.y + r.height is the first one below the track, so it
// already counts as below.
bool ParamTL_cls::IsMouseBelow() const
{
    const wxRect r = GetScreenRect();
    return wxGetMousePosition().y >= r.y + r.height;
}

namespace {
// The font of the name and the value texts, made once.
const wxFont& TrackFont()
{
    // Made at the first call rather than at program start, because a wxFont needs the toolkit to
    // be running.
    static const wxFont font(11, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false);
    return font;
}
// The width a value text may take ("%g" of a double is at most 13 characters), measured once.
int gValueTextWidth = -1;
constexpr int kValueX = 150, kExpressionX = 250, kNameX = 15;

// What the track draws of its keys: their times, types and selection.
uint64_t KeysStamp(const std::vector<KeyFrame_cls>& keys)
{
    SettingsStamp stamp;
    stamp.Add(keys.size());
    for (const KeyFrame_cls& k : keys) {
        stamp.Add(k.mDoubleIndex);
        stamp.Add(k.mType);
        stamp.Add(k.mbSelect);
    }
    return stamp.h;
}

// Where the time line of pixel x is drawn (a one-pixel rectangle), with room for its edges.
wxRect TimeLineStrip(int x, int height) { return wxRect(x - 2, 0, 5, height); }
}  // namespace

// Compares everything that needs a whole repaint when it differs. The time line's pixel and the
// value text are left out on purpose, since RefreshPosition can renew those by repainting their
// strips alone. Anything new that OnPaint draws must be added here and in PaintedNow, or a played
// step will leave it stale.
bool ParamTL_cls::Painted::SameFrame(const Painted& o) const
{
    return size == o.size && aaMin == o.aaMin && aaMax == o.aaMax && waMin == o.waMin && waMax == o.waMax &&
           dragging == o.dragging && dropAllowed == o.dropAllowed && timeDependent == o.timeDependent &&
           showValues == o.showValues && expression == o.expression && dragTarget == o.dragTarget &&
           regionComponent == o.regionComponent && regionOrigin == o.regionOrigin &&
           dragPosition == o.dragPosition && dragOrigin == o.dragOrigin && parameter == o.parameter &&
           name == o.name && keys == o.keys;
}

wxString ParamTL_cls::ValueText() const
{
    if (!mpCParameter || !msbShowParameter)
        return wxString();
    return wxString::Format("%g", mpCParameter->CalcInterpolatedValue(-1, -1, false));
}

// Gathers the state a paint would show at this moment. RefreshPosition compares it with the last
// paint and OnPaint stores it. PixelOf depends on the member size, so callers run SetMemberSize
// first.
ParamTL_cls::Painted ParamTL_cls::PaintedNow() const
{
    Painted p;
    p.valid = true;
    p.size = GetClientSize();
    p.aaMin = msDoubleIndexAAMin;
    p.aaMax = msDoubleIndexAAMax;
    p.waMin = msDoubleIndexWAMinEX;
    p.waMax = msDoubleIndexWAMaxEX;
    p.dragging = mbDragging;
    p.dropAllowed = mbDropAllowed;
    p.dragTarget = miDragTarget;
    p.regionComponent = miRegionOriginComponent;
    p.regionOrigin = mdRegionOrigin;
    p.dragPosition = mdDragPosition;
    p.dragOrigin = mdDragOrigin;
    p.parameter = mpCParameter;
    p.name = mstrName;
    p.showValues = msbShowParameter && mpCParameter;
    if (mpCParameter) {
        p.timeDependent = mpCParameter->IsTimeDependent();
        p.keys = KeysStamp(mpCParameter->mvKey);
        const ParamGroup_cls* g = mpCParameter->mpCParamGroup;
        p.expression = p.showValues && g && g->mCExpression.mValue;
    }
    p.cursorX = PixelOf(msCurrentDoubleIndex);
    p.value = ValueText();
    // With a text width of 80 the values end at 150 + 80 + 4 = 234, or at 334 when the
    // expression's column is shown too. Before the first paint the width is -1 and counts as 0.
    p.valuesEnd = (p.expression ? kExpressionX : kValueX) + std::max(0, gValueTextWidth) + 4;
    return p;
}

// Asks for the smallest repaint after the current time has moved. mCPainted is left alone here:
// only OnPaint knows what has really reached the screen.
void ParamTL_cls::RefreshPosition()
{
    // A track not painted since its last refresh is off screen or waits for its paint: it is
    // asked for whole (no paint comes while it is off screen).
    if (!mCFollow.PaintedSinceRefresh() || !mCPainted.valid || gValueTextWidth < 0)
        return mCFollow.AskWhole(this);
    SetMemberSize(GetClientSize());
    const Painted now = PaintedNow();
    if (!now.SameFrame(mCPainted))
        return mCFollow.AskWhole(this);
    bool asked = false;
    if (now.cursorX != mCPainted.cursorX) {
        // The old strip is repainted to remove the line and the new one to draw it. A move from
        // 100 to 104 asks for the columns 98 to 102 and 102 to 106.
        RefreshRect(TimeLineStrip(mCPainted.cursorX, miHeight), false);
        RefreshRect(TimeLineStrip(now.cursorX, miHeight), false);
        asked = true;
    }
    // An expression's value is not known here: its texts are drawn again at every move.
    if (now.value != mCPainted.value || now.expression) {
        RefreshRect(wxRect(kValueX - 2, 0, std::max(now.valuesEnd, mCPainted.valuesEnd) - (kValueX - 2), miHeight),
                    false);
        asked = true;
    }
    mCFollow.AskedParts(asked);
}

void ParamTL_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
    dc.Clear();
    SetMemberSize(GetClientSize());
    // What lies outside the region asked for is not drawn (the toolkit clips it anyway): a played
    // step asks only for the strips of the time line and the values.
    const wxRegion& update = GetUpdateRegion();
    const wxRect box = update.GetBox();
    // Tests against the bounding box of the region. Two strips far apart therefore let through
    // what lies between them, which costs some drawing but shows nothing wrong, as it is clipped.
    auto touches = [&box](int x0, int x1) { return x1 > box.x && x0 <= box.GetRight(); };
    int x0 = PixelOf(msDoubleIndexWAMinEX);
    // A work area that ends at time 0 is drawn up to the end of the strip instead of with no
    // width.
    int x1 = msDoubleIndexWAMaxEX == 0.0 ? GetDeviceX(1) : PixelOf(msDoubleIndexWAMaxEX);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(x0, 0, x1 - x0, miHeight);
    // A drag target of -1 means that the press hit no key, so the drag is a rubber band. The track
    // it started on draws the band in red, the others in grey.
    if (mbDragging && miDragTarget == -1) {
        const int xa = PixelOf(mdRegionOrigin), xb = PixelOf(mdDragPosition);
        if (xa != xb) {
            const bool own = mpCParameter && miRegionOriginComponent == mpCParameter->mComponentIndex;
            dc.SetPen(wxPen(own ? wxColour(196, 128, 128) : wxColour(128, 128, 128), 1));
            dc.DrawRectangle(xa, 2, xb - xa, miHeight - 4);
        }
    }
    dc.SetTextForeground(wxColour(128, 128, 128));
    dc.SetFont(TrackFont());
    // Must come before PaintedNow below, which derives valuesEnd from this width. Until it is
    // measured, RefreshPosition asks for whole repaints.
    if (gValueTextWidth < 0)
        gValueTextWidth = dc.GetTextExtent("-8.88888e-888").x;
    if (mstrNameMeasured != mstrName || miNameWidth < 0) {
        miNameWidth = dc.GetTextExtent(mstrName).x;
        mstrNameMeasured = mstrName;
    }
    if (touches(kNameX, kNameX + miNameWidth + 2))
        dc.DrawText(mstrName, kNameX, -2);
    dc.SetTextForeground(*wxLIGHT_GREY);
    dc.SetPen(msCPenVeryLightGrey);
    dc.DrawRectangle(0, 0, miWidth, 1);
    if (!mpCParameter) {
        dc.DrawText("Not Assigned", 110, -2);
        // Nothing usable was recorded, so the next RefreshPosition asks for the whole track again.
        mCPainted.valid = false;
        mCFollow.Painted();
        return;
    }
    const Painted now = PaintedNow();
    if (msbShowParameter) {
        if (touches(kValueX, kValueX + gValueTextWidth + 2))
            dc.DrawText(now.value, kValueX, -2);
        ParamGroup_cls* g = mpCParameter->mpCParamGroup;
        // The expression is evaluated only when its column is being painted. It may yield fewer
        // values than the group has components, hence the check of the index below.
        if (g && g->mCExpression.mValue && touches(kExpressionX, kExpressionX + gValueTextWidth + 2)) {
            std::vector<double> e = g->GetExpressionValue(msCurrentDoubleIndex, -1, 0, false);
            const size_t i = static_cast<size_t>(mpCParameter->mComponentIndex);
            if (i < e.size()) {
                dc.SetTextForeground(wxColour(214, 128, 128));
                dc.DrawText(wxString::Format("%g", e[i]), kExpressionX, -2);
            }
        }
    }
    // Keys, and while dragging their ghosts; only those within (or a glyph away from) the strip
    // and the region painted.
    const double span = msDoubleIndexAAMax - msDoubleIndexAAMin;
    const double perPixel = span / std::max(1, GetStripWidth());
    // Keys slightly outside the strip are kept because part of their glyph can still be visible.
    // The limits are then narrowed to 8 pixels around the painted box: a box starting at pixel 100
    // needs the keys from pixel 92 on.
    const double pad = perPixel * (miMargin + 6);
    double lo = msDoubleIndexAAMin - pad, hi = msDoubleIndexAAMax + pad;
    if (span > 0) {
        lo = std::max(lo, DoubleIndexAt(box.x) - 8 * perPixel);
        hi = std::min(hi, DoubleIndexAt(box.GetRight()) + 8 * perPixel);
    }
    const auto& keys = mpCParameter->mvKey;
    if (mpCParameter->IsTimeDependent()) {
        dc.SetPen(*wxBLACK_PEN);
        // The binary search, and the loop's stop at hi, rely on mvKey being sorted by time.
        auto first = std::lower_bound(keys.begin(), keys.end(), lo,
                                      [](const KeyFrame_cls& k, double t) { return k.mDoubleIndex < t; });
        for (auto it = first; it != keys.end() && it->mDoubleIndex <= hi; ++it)
            it->DrawKey(dc, PixelOf(it->mDoubleIndex), 8, 0, true);
        // Any target other than -1 is a key drag, including the -2 of the tracks that follow.
        // Ghosts are tested at their shifted time: with a key grabbed at 0.30 and dragged to 0.45,
        // a selected key at 0.50 is ghosted at 0.65.
        if (mbDragging && miDragTarget != -1) {
            const double shift = mdDragPosition - mdDragOrigin;
            for (const KeyFrame_cls& k : keys) {
                const double at = k.mDoubleIndex + shift;
                if (k.mbSelect && lo <= at && at <= hi)
                    k.DrawKey(dc, PixelOf(at), 8, 1, mbDropAllowed);
            }
        }
    }
    // Drawn last so that the line of the current time lies over the keys.
    dc.SetPen(*wxRED_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(now.cursorX, 0, 1, miHeight);
    // What the track shows now. A paint of part of it shows the new time and values only where
    // their strips were painted: otherwise the next move repaints the track whole.
    auto covers = [&update](const wxRect& r) { return update.Contains(r) == wxInRegion; };
    const wxRect all(wxPoint(0, 0), GetClientSize());
    if (covers(all)) {
        mCPainted = now;
    } else {
        const bool cursorShown = now.cursorX == mCPainted.cursorX ||
                                 (covers(TimeLineStrip(mCPainted.cursorX, miHeight)) &&
                                  covers(TimeLineStrip(now.cursorX, miHeight)));
        const wxRect values(kValueX - 2, 0, std::max(now.valuesEnd, mCPainted.valuesEnd) - (kValueX - 2), miHeight);
        const bool valuesShown = (now.value == mCPainted.value && !now.expression) || covers(values);
        // Once mCPainted is invalid, a partial paint cannot make it valid again; that takes a
        // paint of the whole client area.
        if (mCPainted.valid && now.SameFrame(mCPainted) && cursorShown && valuesShown)
            mCPainted = now;
        else
            mCPainted.valid = false;
    }
    mCFollow.Painted();
}

void ParamTL_cls::OnMouse(wxMouseEvent& event)
{
    // Skipped first so that the toolkit's own handling of the event still takes place.
    event.Skip();
    miPointerX = event.GetX();
    miPointerY = event.GetY();
    SetMemberSize(GetClientSize());
    const double p = DoubleIndexAt(miPointerX);
    const double tol = KeyTolerance();
    // The menu and the double click come before the parameter check, so they also work on a track
    // without one. They return early and skip the group refresh at the end.
    if (event.RightUp()) {
        GrayOutUnusedMenu();
        PopupMenu(mpCMenu, miPointerX - 2, miPointerY - 2);
        return;
    }
    if (event.LeftDClick()) {
        CreateKeyDLGAtMousePos();
        return;
    }
    wxWindow* parent = GetParent();
    if (!mpCParameter) {
        parent->GetEventHandler()->AddPendingEvent(event);
        return;
    }
    bool finish = false;
    if (event.RightDown()) {
        // A right press on a key changes the selection before the menu opens on release; a press
        // beside the keys leaves it as it is.
        if (mpCParameter->OnWhichKeyFrame(p, tol) >= 0)
            mpCParameter->SelectKeyFrameQueue(p, tol, false, !event.ShiftDown());
        parent->GetEventHandler()->AddPendingEvent(event);
        finish = true;
    } else if (event.LeftDown()) {
        OnMouseLeftDown(event, p, tol);
        finish = true;
    } else if (event.Dragging()) {
        wxMouseEvent copy(event);
        const int myTop = GetScreenPosition().y;
        // A region drag of an unlinked group covers the rows from the one it started on to the
        // one under the pointer; the other rows drop their band.
        ParamGroup_cls* group = mpCParameter->mpCParamGroup;
        const int row = group && miDragTarget == -1 && !group->IsLinked() ? group->GetMouseDimension() : -1;
        ForEachGroupTrack([&](ParamTL_cls* t) {
            if (row != -1 && t->mpCParameter && !group->IsInRegionRows(t->mpCParameter->mComponentIndex, row)) {
                t->TurnOffDragging();
                return;
            }
            // The height is converted to each track's own coordinates, since ProcDragging judges
            // the drop by it: y = 5 in a track at screen height 200 is y = -11 in the track at
            // 216. The x is passed on unchanged, which relies on the tracks being aligned.
            copy.m_y = event.GetY() + myTop - t->GetScreenPosition().y;
            t->ProcDragging(copy);
        });
        finish = true;
    } else if (event.LeftUp()) {
        OnMouseLeftUp(event, p, tol);
        finish = true;
    }
    if (finish) {
        // One press, drag or release can change keys and bands in several rows, so the whole group
        // and the graph editor are refreshed.
        mpCParameter->GroupRefresh();
        ForEachGroupTrack([](ParamTL_cls* t) { t->Refresh(false); });
        SendMenuEventToTop(this, MenuCommandId::RefreshGraphEditor);
    } else if (mbDragging) {
        Refresh(false);
    }
}

void ParamTL_cls::OnMouseLeftDown(wxMouseEvent& event, double p, double tol)
{
    const int component = mpCParameter->mComponentIndex;
    // Set in every track before the hit test, since each one draws its own part of a band and
    // OnMouseLeftUp selects from this origin.
    ForEachGroupTrack([&](ParamTL_cls* t) { t->SetRegionOrigin(p, component); });
    mpCParameter->SelectKeyFrameQueue(p, tol, event.ShiftDown(), !event.ShiftDown());
    // The key under the pointer becomes this track's drag target; the other tracks of the group
    // follow it (-2) so that the group's selected keys move together.
    const int hit = mpCParameter->OnWhichKeyFrame(p, tol);
    // In a group of three, a press on key 4 of the second track gives the targets -2, 4 and -2; a
    // press beside the keys gives -1 in all three.
    ForEachGroupTrack([&](ParamTL_cls* t) { t->miDragTarget = (t == this) ? hit : (hit >= 0 ? -2 : -1); });
    if (miDragTarget >= 0 && mpCParameter->IsTimeDependent()) {
        // The drag is measured from the key's own time, not from the pointer, which may be up to
        // three pixels off.
        const double keyPosition = mpCParameter->mvKey[miDragTarget].mDoubleIndex;
        const bool ctrl = event.ControlDown(), alt = event.AltDown(), shift = event.ShiftDown();
        ForEachGroupTrack([&](ParamTL_cls* t) { t->ProcStartDragging(keyPosition, ctrl, alt, shift); });
    } else {
        GetParent()->GetEventHandler()->AddPendingEvent(event);
    }
    if (!HasCapture())
        CaptureMouse();
    mbCaptured = true;
    mbDropAllowed = true;
}

void ParamTL_cls::OnMouseLeftUp(wxMouseEvent& event, double p, double tol)
{
    // A release without a preceding press on this track, such as the one that ends a double click,
    // selects and moves nothing and only ends the drag state.
    if (mbCaptured) {
        if (HasCapture())
            ReleaseMouse();
        mbCaptured = false;
        bool move = false;
        if (miDragTarget == -1) {
            mpCParameter->SelectKeyFrameRegionQueue(mdRegionOrigin, p, 0, 0);
            move = mbDropAllowed && miDragTarget >= 0;
        } else {
            move = mbDropAllowed;
        }
        if (move) {
            // The block makes the move of all the keys a single undo step. A press without a drag
            // leaves position and origin equal, so the distance is 0; if nothing was moved, the
            // click selects at the pointer instead.
            GCUndoList.OpenBlock("");
            bool moved = mpCParameter->MoveSelectedKeyByXYQueue(mdDragPosition - mdDragOrigin, 0, -1, 0, 0, 0, 0);
            GCUndoList.CloseBlock("");
            if (!moved)
                mpCParameter->SelectKeyFrameQueue(p, tol, event.ShiftDown(), true);
        }
    }
    ForEachGroupTrack([](ParamTL_cls* t) { t->TurnOffDragging(); });
}

// Runs on every track of the group, but only the one whose key was hit has a target of 0 or more
// and applies the modifier keys. Ctrl switches between automatic and linear, Ctrl+Shift sets
// semi-automatic with an ease factor, Alt+Shift sets Hermite and Ctrl+Alt sets step; other
// combinations change no type.
void ParamTL_cls::ProcStartDragging(double keyPosition, bool ctrl, bool alt, bool shift)
{
    if (miDragTarget >= 0 && mpCParameter && miDragTarget < mpCParameter->GetKeyNumber()) {
        Parameters_cls* p = mpCParameter;
        if (ctrl && !alt && !shift) {
            p->SetKeyTypeMulti(p->mvKey[miDragTarget].mType == KEY_HERMITE_AUTO ? KEY_LINEAR : KEY_HERMITE_AUTO);
        } else if (ctrl && !alt && shift) {
            GCUndoList.OpenBlock("");
            p->SetEaseFactor0Multi((msDoubleIndexAAMax - msDoubleIndexAAMin) / std::max(1, GetStripWidth()) * 3.0);
            p->SetKeyTypeMulti(KEY_HERMITE_SEMIAUTO);
            GCUndoList.CloseBlock("");
        } else if (alt && !ctrl && shift) {
            GCUndoList.OpenBlock("");
            p->SetKeyTypeMulti(KEY_HERMITE);
            GCUndoList.CloseBlock("");
        } else if (ctrl && alt && !shift) {
            p->SetKeyTypeMulti(KEY_STEP);
        }
    }
    // Both start equal, so the shift is 0 until ProcDragging moves the position.
    mdDragOrigin = mdDragPosition = keyPosition;
}

void ParamTL_cls::ProcDragging(wxMouseEvent& event)
{
    SetMemberSize(GetClientSize());
    // The caller's Dragging() is true for any button, but only the left one starts a visible drag.
    mbDragging = event.LeftIsDown();
    mdDragPosition = Parameters_cls::Quantize(DoubleIndexAt(event.GetX()), 0xFFFFFFFFu);
    // Shift snaps to whole frames. With 200 frames, 0.337 is frame 67 (67.4 cut off), and without
    // tagged frames nearby the position becomes 67 / 200 = 0.335. The test of msMaxFrame prevents
    // a division by zero.
    if (event.ShiftDown() && msMaxFrame > 0) {
        miSnapFrame = static_cast<int>(mdDragPosition * msMaxFrame);
        // Frames that hold keys of any listed group attract the snap within 1 % of the active area.
        if (mspVBSnippingTag) {
            // An integer division: an active area of 200 frames gives 2, one of fewer than 100
            // gives 0, so that only the frame itself is looked at.
            const int r = (msAAMax - msAAMin) / 100;
            int end = miSnapFrame + r;
            const int size = static_cast<int>(mspVBSnippingTag->size());
            for (int f = std::max(0, miSnapFrame - r); f <= end && f < size; ++f)
                if ((*mspVBSnippingTag)[f]) {
                    miSnapFrame = f;
                    // Each tagged frame found extends the search, so the last of a close chain
                    // wins. From frame 67 with a reach of 2 and tags at 66, 68 and 70, the snap
                    // ends at 70.
                    end = f + r;
                }
        }
        mdDragPosition = Parameters_cls::Quantize(static_cast<double>(miSnapFrame) / msMaxFrame, 0xFFFFFFFFu);
    }
    const int h = miHeight;
    // The drop may miss the track by up to two heights either way: with a height of 16, y from -31
    // to 47 is accepted. Outside that, the ghosts are drawn as not allowed and a release moves
    // nothing.
    mbDropAllowed = -2 * h < event.GetY() && event.GetY() < 3 * h;
}

void ParamTL_cls::SetRegionOrigin(double origin, int component)
{
    mdRegionOrigin = origin;
    miRegionOriginComponent = component;
}

// The menu object is reused, so the label is put back before each popup. A parameter without time
// dependence offers its value for editing; one with keys needs a drag target and exactly one
// selected key.
void ParamTL_cls::GrayOutUnusedMenu()
{
    mpCMenu->SetLabel(MenuCommandId::TimeLineEditKey, wxGetTranslation("Edit Key"));
    bool insert = false, edit = false;
    if (mpCParameter) {
        if (!mpCParameter->IsTimeDependent()) {
            edit = true;
            mpCMenu->SetLabel(MenuCommandId::TimeLineEditKey, wxGetTranslation("Edit Value"));
        } else {
            insert = true;
            edit = miDragTarget >= 0 && mpCParameter->GetSelectedKeyNum() == 1;
        }
    }
    mpCMenu->Enable(MenuCommandId::TimeLineInsertKey, insert);
    mpCMenu->Enable(MenuCommandId::TimeLineEditKey, edit);
}

void ParamTL_cls::OnMenuInsert(wxCommandEvent&)
{
    if (!mpCParameter)
        return;
    mpCRow->EmuCheckBox();
    // GrayOutUnusedMenu tests this target, so after an insertion the selected key can be edited
    // from the menu.
    miDragTarget = mpCParameter->GetFirstSelectedKeyIndex();
}

void ParamTL_cls::OnMenuEditKey(wxCommandEvent&)
{
    CreateKeyDLGAtMousePos();
}

// Copies the whole group as text, not only this track's component.
void ParamTL_cls::OnMenuCopyTL(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup)
        mpCParameter->mpCParamGroup->CopyTLToCB();
}

// The text may come from a group of another name, but it must have the same number of components;
// otherwise the group stays as it is.
void ParamTL_cls::OnMenuPasteTL(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup)
        mpCParameter->mpCParamGroup->PasteTLFromCB();
}

void ParamTL_cls::OnMenuExport(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup)
        mpCParameter->mpCParamGroup->Export();
}

// With no key selected in the group, the clipboard keeps its content.
void ParamTL_cls::OnMenuCopyKeys(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup)
        mpCParameter->mpCParamGroup->CopyKeyFrameToCB();
}

// Each component takes the section with its own id, and the paste is enclosed in one undo block.
void ParamTL_cls::OnMenuPasteKeys(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup)
        mpCParameter->mpCParamGroup->PasteKeyFrameFromCB();
}

void ParamTL_cls::OnMenuCutKeys(wxCommandEvent&)
{
    // The keys go only once they are on the clipboard: a cut that cannot copy loses nothing.
    if (mpCParameter && mpCParameter->mpCParamGroup && mpCParameter->mpCParamGroup->CopyKeyFrameToCB())
        mpCParameter->mpCParamGroup->DeleteSelectedKey();
}

void ParamTL_cls::OnMenuSelectAll(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup) {
        mpCParameter->mpCParamGroup->SelectAll(true);
        mpCParameter->mpCParamGroup->RefreshPanels();
    }
}

void ParamTL_cls::OnMenuDeselectAll(wxCommandEvent&)
{
    if (mpCParameter && mpCParameter->mpCParamGroup) {
        mpCParameter->mpCParamGroup->SelectAll(false);
        mpCParameter->mpCParamGroup->RefreshPanels();
    }
}

void ParamTL_cls::OnKeyDown(wxKeyEvent& event)
{
    // 127 is the Delete key. It removes the selected keys of all the group's components and is not
    // passed on, so the shortcut table does not act on it as well.
    if (event.GetKeyCode() == 127 && mpCParameter) {
        if (mpCParameter->mpCParamGroup)
            mpCParameter->mpCParamGroup->DeleteSelectedKey();
        else
            mpCParameter->DeleteSelectedKey();
        ForEachGroupTrack([](ParamTL_cls* t) { t->Refresh(false); });
        return;
    }
    SendKeyEventToTop(this, event);
}
