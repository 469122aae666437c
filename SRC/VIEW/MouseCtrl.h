// Mouse state of a view or panel: buttons and modifiers of the last event remapped by the
// preferences' mouse bindings, positions, wheel steps, and positions normalised to the window.
// Used by the views and by the graph editor's panels.
#pragma once
#include <wx/event.h>
#include <wx/gdicmn.h>

class MouseCtrl_cls {
public:
    MouseCtrl_cls() = default;

    void SetMouseInformation(wxMouseEvent& event);
    void SetPreviousPosition() { mlPrevX = mlX, mlPrevY = mlY; }

    // What the remapped state means under the preferences' bindings (false without preferences).
    bool IsGyration() const;
    bool IsZoom() const;
    bool IsMoveCenter() const;
    bool IsMoveItem() const;
    bool IsInnertia() const;
    bool IsHitTest() const;
    bool IsShowMenu() const;
    // The preference "GUI_ZOOM_INVERT=" (false without preferences).
    bool IsZoomInvert() const;

    bool IsWheel() const { return mbWheel; }
    bool IsButton(int index) const { return index >= 0 && index < 3 && mabButton[index]; }
    bool IsButtonDown() const { return mbButtonDown; }
    bool IsButtonUp() const { return mbButtonUp; }
    bool IsMouseDragging() const { return mbDragging; }
    int GetWheelSteps() const { return miWheelSteps; }

    bool mabModifier[4] = {false, false, false, false};  // shift, control, alt, always false
    bool mabButton[4] = {false, false, false, false};    // left, middle, right, always false
    long mlX = 0, mlY = 0;
    long mlPrevX = 0, mlPrevY = 0;
    long mlPressX = 0, mlPressY = 0;
    bool mbButtonDown = false;
    bool mbButtonUp = false;
    bool mbWheel = false;
    int miWheelSteps = 0;
    bool mbDragging = false;
};

class MouseNormalized_cls {
public:
    MouseNormalized_cls(const MouseCtrl_cls* mouse, wxSize size);
    void LimitMove();
    void Invert();
    double GetDX() const { return static_cast<double>(mfX - mfPrevX); }
    double GetDY() const { return static_cast<double>(mfY - mfPrevY); }

    float mfPrevX = 0, mfPrevY = 0;
    float mfX = 0, mfY = 0;
    float mfPressX = 0, mfPressY = 0;
};
