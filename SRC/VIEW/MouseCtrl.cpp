// Mouse state and normalised positions of views and panels.
#include "VIEW/MouseCtrl.h"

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
    if (mbWheel && e.GetWheelDelta() != 0)
        mWheelSteps = int(float(e.GetWheelRotation()) / float(e.GetWheelDelta()));
    mbDragging = e.Dragging() && (mX != mPrevX || mY != mPrevY);
    if (mbButtonDown) {
        mPressX = mX;
        mPressY = mY;
    }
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
    auto nx = [&](long px) { return float((2.0 * px - w) / w); };
    auto ny = [&](long py) { return float((h - 2.0 * py) / h); };
    mPrevX = nx(m->mPrevX);
    mPrevY = ny(m->mPrevY);
    mX = nx(m->mX);
    mY = ny(m->mY);
    mPressX = nx(m->mPressX);
    mPressY = ny(m->mPressY);
}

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

void MouseNormalized_cls::Invert()
{
    mPrevX = -mPrevX;
    mPrevY = -mPrevY;
    mX = -mX;
    mY = -mY;
}
