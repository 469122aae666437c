// The timeline track of one keyframed scalar, the right-hand part of its row in the parameter
// area: working-area band, key glyphs, current time, value texts; selects, drags and retypes keys
// of the whole group and opens the key dialog (ParamTLKeyDLG.cpp). Owned by ParametersPanel_cls.
#pragma once
#include "PARAM/ParamGroup.h"
#include "PARAM/TLPanelBase.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/icon.h>
#include <wx/panel.h>
#include <wx/pen.h>
#include <cstdint>

class Parameters_cls;
class ParametersPanel_cls;
class TimeCtrl_cls;
class wxMenu;

class ParamTL_cls : public wxPanel, public TLPanelGeom_cls, public HookItem_cls, public WidgetCommon_cls {
public:
    ParamTL_cls(Parameters_cls* parameter, ParametersPanel_cls* row, wxPoint pos, wxSize size, int id);
    ~ParamTL_cls() override;

    void HookFuncHS(int item, void* dialog) override;

    void LinkParameter(Parameters_cls* p);
    static void SetDoubleIndex();
    // A move of the current time (a played step, a drag of the time): repaints the strips where
    // the time line was and is now, and the value texts where they changed. Anything else that
    // differs from the track's last paint (keys, the areas, the size, a drag) repaints it all.
    void RefreshPosition();
    // The group's view of a track (installed as ParamGroup_cls::msfnTrackState).
    static ParamGroup_cls::TrackState_cls State(const ParamTL_cls* track);
    bool IsMouseOn() const;
    bool IsMouseBelow() const;
    void ProcStartDragging(double keyPosition, bool ctrl, bool alt, bool shift);
    void ProcDragging(wxMouseEvent& event);
    void SetRegionOrigin(double origin, int component);
    void TurnOffDragging() { mbDragging = false; }
    void GrayOutUnusedMenu();
    void CreateKeyDLGAtMousePos();
    // Returns true when the dialog was closed with OK (the edit is then applied).
    bool CreateKeyDLG(int dx, int dy, wxPoint origin);
    // The linked group's dialog for the keys at one time (also opened by the Graph Editor).
    bool CreateGroupKeyDLG(int dx, int dy, wxPoint origin, int frame, double keyPosition);
    void HideAndShowParameters(void* dialog);

    // Geometry over the active area.
    int PixelOf(double d) const;
    double DoubleIndexAt(int x) const;
    double KeyTolerance() const;

    void OnMenuInsert(wxCommandEvent&);
    void OnMenuEditKey(wxCommandEvent&);
    void OnMenuCopyTL(wxCommandEvent&);
    void OnMenuPasteTL(wxCommandEvent&);
    void OnMenuExport(wxCommandEvent&);
    void OnMenuCopyKeys(wxCommandEvent&);
    void OnMenuPasteKeys(wxCommandEvent&);
    void OnMenuCutKeys(wxCommandEvent&);
    void OnMenuSelectAll(wxCommandEvent&);
    void OnMenuDeselectAll(wxCommandEvent&);
    void OnKeyDown(wxKeyEvent& event);

    Parameters_cls* mpCParameter;
    ParametersPanel_cls* mpCRow;
    wxString mstrName;
    wxMenu* mpCMenu = nullptr;
    int miPointerX = 0, miPointerY = 0;
    int miEaseItem = -1, miVelocityItem = -1;
    int miVelocityItemCount = 1;  // velocity rows from miVelocityItem on: one per component of a group
    int miDialogType = 0;
    bool mbCaptured = false;
    bool mbDragging = false;
    bool mbDropAllowed = false;
    int miDragTarget = -1;
    int miSnapFrame = 0;
    double mdRegionOrigin = 0.0;
    int miRegionOriginComponent = 0;
    double mdDragPosition = 0.0;
    double mdDragOrigin = 0.0;

    // ---- Class-wide link: filled by Main_cls::LinkStatics (and the parameter area it shows),
    // emptied by UnlinkStatics.
    static TimeCtrl_cls* mspCTimeCtrlLink;
    // The clock's values as every track sees them (refreshed by SetDoubleIndex).
    static int msMaxFrame, msAAMin, msAAMax, msWAMin, msWAMax, msWASubMin, msWASubMax;
    static double msCurrentDoubleIndex;
    static double msDoubleIndexAAMin, msDoubleIndexAAMax;
    static double msDoubleIndexWAMin, msDoubleIndexWAMax;
    static double msDoubleIndexWAMinEX, msDoubleIndexWAMaxEX;
    static bool msbShowParameter;
    static wxPen msCPenVeryLightGrey;
    static wxIcon msCIcon;
    static bool msbIsLoadIcon;
    // The tag set that Shift-drags snap to: the frames holding keys of any listed group (the
    // clock's, taken when the time line draws; emptied by Main_cls::UnlinkStatics).
    static std::vector<bool>* mspVBSnippingTag;

    // The per-track steps of a press, drag and release, run on every track of the scalar's
    // group (or on this one for a scalar without a group).
    template <class F>
    void ForEachGroupTrack(F f);

private:
    // What a paint of the track showed. The frame part is all of it but the current time and
    // the values; a move of the time repaints only where those were and are.
    struct Painted {
        bool valid = false;
        wxSize size;
        double aaMin = 0, aaMax = 0, waMin = 0, waMax = 0;
        bool dragging = false, dropAllowed = false, timeDependent = false, showValues = false, expression = false;
        int dragTarget = -1, regionComponent = 0;
        double regionOrigin = 0, dragPosition = 0, dragOrigin = 0;
        const Parameters_cls* parameter = nullptr;
        wxString name;
        uint64_t keys = 0;
        int cursorX = 0;
        wxString value;    // the value text ("" when no value is shown)
        int valuesEnd = 0;  // the right end of the value texts drawn
        bool SameFrame(const Painted& o) const;
    };
    Painted PaintedNow() const;
    wxString ValueText() const;
    Painted mCPainted;
    PaintFollow_cls mCFollow;
    int miNameWidth = -1;
    wxString mstrNameMeasured;

    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMouseLeftDown(wxMouseEvent& event, double p, double tol);
    void OnMouseLeftUp(wxMouseEvent& event, double p, double tol);
    wxDECLARE_EVENT_TABLE();
};
