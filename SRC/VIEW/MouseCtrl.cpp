// Mouse state and normalised positions (see MouseCtrl.h). The bindings are the preferences',
// reached through the registry.
#include "VIEW/MouseCtrl.h"
#include "APP/ClassProvider.h"
#include "APP/Preference.h"
#include <algorithm>

namespace {
const Preference_cls* Prefs()
{
    return GCClassProvider.GetPCMain() ? GCClassProvider.GetPCPreference() : nullptr;
}
}  // namespace

void MouseCtrl_cls::SetMouseInformation(wxMouseEvent& event)
{
    mabModifier[0] = event.ShiftDown();
    mabModifier[1] = event.ControlDown();
    mabModifier[2] = event.AltDown();
    mabModifier[3] = false;
    mabButton[0] = event.LeftIsDown();
    mabButton[1] = event.MiddleIsDown();
    mabButton[2] = event.RightIsDown();
    mabButton[3] = false;
    mlX = event.GetX();
    mlY = event.GetY();
    mbButtonDown = event.ButtonDown();
    mbButtonUp = event.ButtonUp();
    mbWheel = event.GetEventType() == wxEVT_MOUSEWHEEL;
    if (mbWheel && event.GetWheelDelta() != 0)
        miWheelSteps = static_cast<int>(static_cast<float>(event.GetWheelRotation()) / event.GetWheelDelta());
    mbDragging = event.Dragging() && (mlX != mlPrevX || mlY != mlPrevY);
    if (mbButtonDown)
        mlPressX = mlX, mlPressY = mlY;
    if (const Preference_cls* p = Prefs())
        p->ModulateBTN(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsGyration() const
{
    const Preference_cls* p = Prefs();
    return p && p->IsMouse4Gyration(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsZoom() const
{
    const Preference_cls* p = Prefs();
    return p && p->IsMouse4Zoom(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsMoveCenter() const
{
    const Preference_cls* p = Prefs();
    return p && p->IsMouse4MoveCenter(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsMoveItem() const
{
    const Preference_cls* p = Prefs();
    return p && p->IsMouse4MoveItem(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsInnertia() const
{
    const Preference_cls* p = Prefs();
    return p && p->IsMouse4Innertia(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsHitTest() const
{
    const Preference_cls* p = Prefs();
    return p && p->IsMouse4HitTest(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsShowMenu() const
{
    const Preference_cls* p = Prefs();
    return mbButtonDown && p && p->IsMouse4Menu(mabModifier, mabButton);
}

bool MouseCtrl_cls::IsZoomInvert() const
{
    const Preference_cls* p = Prefs();
    return p && p->mCZoomInvert.mValue;
}

MouseNormalized_cls::MouseNormalized_cls(const MouseCtrl_cls* m, wxSize size)
{
    const double w = size.GetWidth() > 0 ? size.GetWidth() : 1;
    const double h = size.GetHeight() > 0 ? size.GetHeight() : 1;
    auto nx = [w](long px) { return static_cast<float>((2.0 * px - w) / w); };
    auto ny = [h](long py) { return static_cast<float>((h - 2.0 * py) / h); };
    mfPrevX = nx(m->mlPrevX), mfPrevY = ny(m->mlPrevY);
    mfX = nx(m->mlX), mfY = ny(m->mlY);
    mfPressX = nx(m->mlPressX), mfPressY = ny(m->mlPressY);
}

void MouseNormalized_cls::LimitMove()
{
    mfPrevX = std::min(std::max(mfPrevX, mfX - 0.2f), mfX + 0.2f);
    mfPrevY = std::min(std::max(mfPrevY, mfY - 0.2f), mfY + 0.2f);
}

void MouseNormalized_cls::Invert()
{
    mfPrevX = -mfPrevX, mfPrevY = -mfPrevY;
    mfX = -mfX, mfY = -mfY;
}
