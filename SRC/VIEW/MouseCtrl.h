// Mouse state of a view with the buttons remapped by the preferences' bindings, positions
// normalised to the window, and the camera formulas of rotation, zoom and panning. Used by the
// views' mouse handler.
#pragma once
#include "VIEW/PositionAndDirection.h"
#include <wx/event.h>
#include <wx/gdicmn.h>

// What the views need of the preferences; the shell installs the implementation over its
// preference object (the view library sits below the shell).
class ViewPreferenceLink_cls {
public:
    virtual ~ViewPreferenceLink_cls() = default;
    virtual void ModulateBTN(bool* mods, bool* buttons) const = 0;
    virtual bool IsMouse4Gyration(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsMouse4Zoom(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsMouse4MoveCenter(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsMouse4MoveItem(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsMouse4Menu(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsMouse4HitTest(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsMouse4Innertia(const bool* mods, const bool* buttons) const = 0;
    virtual bool IsGyrationInvert() const = 0;
    virtual bool IsZoomInvert() const = 0;
    virtual bool IsForceRefresh() const = 0;
    virtual bool IsUseFBO() const = 0;
    virtual int GetGLDepthBit() const = 0;
    virtual bool IsUseShader() const = 0;
    virtual int GetUseTextureAlpha() const = 0;
    // PREF_BELND_TYPE (0 accurate, 1 classic) and the colour depth of the off-screen buffers
    // (16 or 8 bits per channel).
    virtual int GetBlendType() const { return 0; }
    virtual int GetFBODepth() const { return 16; }
};

class MouseCtrl_cls {
public:
    bool mbMods[4] = {false, false, false, false};  // shift, control, alt; the fourth stays false
    bool mbButtons[3] = {false, false, false};
    long mX = 0, mY = 0;
    long mPrevX = 0, mPrevY = 0;
    long mPressX = 0, mPressY = 0;
    bool mbButtonDown = false, mbButtonUp = false, mbWheel = false;
    int mWheelSteps = 0;
    bool mbDragging = false;

    // ---- Class-wide link: set by the main window's view half as it builds the views (its
    // preferences' view side).
    static ViewPreferenceLink_cls* mspCPreferenceLink;

    void SetMouseInformation(const wxMouseEvent& event);
    void SetPreviousPosition()
    {
        mPrevX = mX;
        mPrevY = mY;
    }
    bool IsGyration() const;
    bool IsZoom() const;
    bool IsMoveCenter() const;
    bool IsMoveItem() const;
    bool IsInnertia() const;
    bool IsHitTest() const;
    bool IsShowMenu() const;
    bool IsWheel() const { return mbWheel; }
    bool IsButton(int index) const { return index >= 0 && index < 3 && mbButtons[index]; }
    bool IsButtonDown() const { return mbButtonDown; }
    bool IsButtonUp() const { return mbButtonUp; }
    bool IsMouseDragging() const { return mbDragging; }
};

class MouseNormalized_cls {
public:
    float mPrevX, mPrevY, mX, mY, mPressX, mPressY;
    MouseNormalized_cls(const MouseCtrl_cls* mouse, wxSize size);
    void LimitMove();
    void Invert();
    double GetDX() const { return double(mX - mPrevX); }
    double GetDY() const { return double(mY - mPrevY); }
};

class Dolly_cls {
public:
    double mSensitivity = 1.0;
    double mAspect = 1.0;
    MouseNormalized_cls* mpCMouse = nullptr;
    float mX = 0, mY = 0;
    int mDisplayMode = 0;

    void SetParameter(double sensitivity, MouseNormalized_cls* mouse, wxSize size, int displayMode);
    bool IsAxisView() const { return mDisplayMode >= 1 && mDisplayMode <= 6; }
    bool Gyration(PositionAndDirection_cls* camera);
    bool Zoom(PositionAndDirection_cls* camera, float* orthoScale);
    bool MoveCenter(PositionAndDirection_cls* camera, Position_cls* pivot);
    bool ZoomWheel(PositionAndDirection_cls* camera, double steps, float* orthoScale);
};
