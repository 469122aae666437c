// Mouse state, normalised positions and the camera formulas of the views' navigation.
#include "VIEW/MouseCtrl.h"

// Turns wxWidgets mouse events into camera motion. SetMouseInformation stores an event in pixels,
// the binding tests ask the preference link which action the keys and buttons mean, and
// MouseNormalized_cls maps the pixels to -1..1 for Dolly_cls, which moves the camera.
// SetPreviousPosition has to follow the handling of an event, or the next delta still counts from
// the old point.
ViewPreferenceLink_cls* MouseCtrl_cls::mspCPreferenceLink = nullptr;

void MouseCtrl_cls::SetMouseInformation(const wxMouseEvent& e)
{
    mbMods[0] = e.ShiftDown();
    mbMods[1] = e.ControlDown();
    mbMods[2] = e.AltDown();
    mbButtons[0] = e.LeftIsDown();
    mbButtons[1] = e.MiddleIsDown();
    mbButtons[2] = e.RightIsDown();
    mX = e.GetX();
    mY = e.GetY();
    mbButtonDown = e.ButtonDown();
    mbButtonUp = e.ButtonUp();
    mbWheel = e.GetEventType() == wxEVT_MOUSEWHEEL;
    // The cast drops partial notches: a rotation of 60 with a delta of 120 gives 0 steps, -240
    // gives -2. With a zero delta the old count stays.
    if (mbWheel && e.GetWheelDelta() != 0)
        mWheelSteps = int(float(e.GetWheelRotation()) / float(e.GetWheelDelta()));
    mbDragging = e.Dragging() && (mX != mPrevX || mY != mPrevY);
    if (mbButtonDown) {
        mPressX = mX;
        mPressY = mY;
    }
    // The link gets writable arrays and runs last, so the binding tests see the state as it leaves
    // it.
    if (mspCPreferenceLink)
        mspCPreferenceLink->ModulateBTN(mbMods, mbButtons);
}

#define P3_BINDING(name, test)                                                                                         \
    bool MouseCtrl_cls::name() const { return mspCPreferenceLink && mspCPreferenceLink->test(mbMods, mbButtons); }
P3_BINDING(IsGyration, IsMouse4Gyration)
P3_BINDING(IsZoom, IsMouse4Zoom)
P3_BINDING(IsMoveCenter, IsMouse4MoveCenter)
P3_BINDING(IsMoveItem, IsMouse4MoveItem)
P3_BINDING(IsInnertia, IsMouse4Innertia)
P3_BINDING(IsHitTest, IsMouse4HitTest)
#undef P3_BINDING

bool MouseCtrl_cls::IsShowMenu() const
{
    return mbButtonDown && mspCPreferenceLink && mspCPreferenceLink->IsMouse4Menu(mbMods, mbButtons);
}

MouseNormalized_cls::MouseNormalized_cls(const MouseCtrl_cls* m, wxSize size)
{
    double w = size.x > 0 ? size.x : 1, h = size.y > 0 ? size.y : 1;
    // In a window 200 pixels wide, x 50 becomes (100 - 200) / 200 = -0.5; y is flipped so that the
    // top edge gives 1.
    auto nx = [&](long px) { return float((2.0 * px - w) / w); };
    auto ny = [&](long py) { return float((h - 2.0 * py) / h); };
    mPrevX = nx(m->mPrevX);
    mPrevY = ny(m->mPrevY);
    mX = nx(m->mX);
    mY = ny(m->mY);
    mPressX = nx(m->mPressX);
    mPressY = ny(m->mPressY);
}

// Pulls the previous point towards the current one, capping the delta at 0.2 per axis: with x
// going from 0 to 0.5, the previous x becomes 0.3.
void MouseNormalized_cls::LimitMove()
{
    if (mPrevX < mX - 0.2f)
        mPrevX = mX - 0.2f;
    if (mPrevX > mX + 0.2f)
        mPrevX = mX + 0.2f;
    if (mPrevY < mY - 0.2f)
        mPrevY = mY - 0.2f;
    if (mPrevY > mY + 0.2f)
        mPrevY = mY + 0.2f;
}

// Negating both points reverses the delta, 0.2 becoming -0.2. The object itself changes, so a
// second call undoes the first.
void MouseNormalized_cls::Invert()
{
    mPrevX = -mPrevX;
    mPrevY = -mPrevY;
    mX = -mX;
    mY = -mY;
}

void Dolly_cls::SetParameter(double sensitivity, MouseNormalized_cls* mouse, wxSize size, int displayMode)
{
    mSensitivity = sensitivity;
    mpCMouse = mouse;
    mAspect = double(size.x) / (size.y > 0 ? size.y : 1);
    mX = mouse ? mouse->mX : 0;
    mY = mouse ? mouse->mY : 0;
    mDisplayMode = displayMode;
}

bool Dolly_cls::Gyration(PositionAndDirection_cls* camera)
{
    if (!mpCMouse)
        return false;
    if (MouseCtrl_cls::mspCPreferenceLink && MouseCtrl_cls::mspCPreferenceLink->IsGyrationInvert())
        mpCMouse->Invert();
    camera->SetSensitivity(mSensitivity);
    camera->TrackBall(mpCMouse->mPrevX, mpCMouse->mPrevY, mpCMouse->mX, mpCMouse->mY);
    return true;
}

bool Dolly_cls::Zoom(PositionAndDirection_cls* camera, float* orthoScale)
{
    if (!mpCMouse)
        return false;
    if (MouseCtrl_cls::mspCPreferenceLink && MouseCtrl_cls::mspCPreferenceLink->IsZoomInvert())
        mpCMouse->Invert();
    double dx = mpCMouse->GetDX(), dy = mpCMouse->GetDY();
    // Axis views change the scale instead of the camera: dy 0.1 with dx 0 multiplies it by 1.1, so
    // orthoScale must be valid there.
    if (!IsAxisView()) {
        camera->SetSensitivity(1.0);
        camera->Zoom(dx, dy);
    } else {
        *orthoScale = float(*orthoScale * (dy + 1.0 - 0.2 * dx));
    }
    return true;
}

bool Dolly_cls::ZoomWheel(PositionAndDirection_cls* camera, double steps, float* orthoScale)
{
    double s = steps;
    if (MouseCtrl_cls::mspCPreferenceLink && MouseCtrl_cls::mspCPreferenceLink->IsZoomInvert())
        s = -s;
    s *= 0.1;
    if (!IsAxisView()) {
        camera->SetSensitivity(1.0);
        camera->Zoom(0, s);
    } else {
        *orthoScale = float(*orthoScale * (s + 1.0));
    }
    return true;
}

bool Dolly_cls::MoveCenter(PositionAndDirection_cls* camera, Position_cls* pivot)
{
    if (!mpCMouse)
        return false;
    double dx = mpCMouse->GetDX(), dy = mpCMouse->GetDY();
    // Panning grows with the projected distance: sensitivity 1 at distance 10 gives 5. The result
    // replaces mSensitivity, so SetParameter must set it afresh before another call.
    mSensitivity = 0.5 * mSensitivity * camera->GetProjectedDistanceToAnc();
    camera->SetSensitivity(mSensitivity);
    camera->SetAspectRatio(mAspect);
    camera->Translate(dx, dy, 4, nullptr);
    // The pivot gets the same translation through a second pose that shares the camera's
    // direction.
    PositionAndDirection_cls second(*pivot, camera->mCDirection);
    second.SetAncPos(camera->mCPosition.mPos);
    second.SetSensitivity(mSensitivity);
    second.SetAspectRatio(mAspect);
    second.Translate(dx, dy, 4, nullptr);
    pivot->mPos[0] = second.mCPosition.mPos[0];
    pivot->mPos[1] = second.mCPosition.mPos[1];
    pivot->mPos[2] = second.mCPosition.mPos[2];
    return true;
}
