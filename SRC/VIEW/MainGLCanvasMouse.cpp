// Mouse input of a view: focus and capture, rotation, zoom, panning and the wheel by the
// preferences' bindings, inertia turns, and one undo entry per camera drag.
#include "BASE/CommandItem.h"
#include "BASE/UndoManager.h"
#include "BASE/UpdateBits.h"
#include "VIEW/MainGLCanvas.h"
#include <wx/utils.h>
#include "BASE/MenuCommandId.h"

namespace {
// A press landed on a navigator button: drags are ignored until the next release.
bool gbLockDragging = false;

// Sets a view's source pose, its pivot and its orthographic scale to stored values.
class CommandCameraPose_cls : public CommandItem_cls {
public:
    CommandCameraPose_cls(PositionAndDirection_cls* pose, Position_cls* pivot, float* scale,
                          const PositionAndDirection_cls& poseValue, const Position_cls& pivotValue, float scaleValue)
        : CommandItem_cls(int(UPDATE_GL)), mpPose(pose), mpPivot(pivot), mpScale(scale), mPose(poseValue),
          mPivot(pivotValue), mScale(scaleValue)
    {
    }
    void Execute(bool) override
    {
        *mpPose = mPose;
        *mpPivot = mPivot;
        *mpScale = mScale;
        UpdateBit();
    }
    bool RefersTo(const void* begin, std::size_t size) const override
    {
        auto inside = [&](const void* p) {
            const char* b = static_cast<const char*>(begin);
            const char* q = static_cast<const char*>(p);
            return q >= b && q < b + size;
        };
        return inside(mpPose) || inside(mpPivot) || inside(mpScale);
    }

private:
    PositionAndDirection_cls* mpPose;
    Position_cls* mpPivot;
    float* mpScale;
    PositionAndDirection_cls mPose;
    Position_cls mPivot;
    float mScale;
};
}  // namespace

void MainGLCanvas_cls::OnMouse(wxMouseEvent& event)
{
    ProcessMouseEvent(event);
    event.Skip();
}

void MainGLCanvas_cls::SetThisToBeActiveGL()
{
    if (mspCActiveCanvas == this)
        return;
    if (mspCActiveCanvas)
        mspCActiveCanvas->Refresh(false);
    mspCActiveCanvas = this;
}

void MainGLCanvas_cls::BeginDragRecord()
{
    mbDragRecorded = true;
    mbDragChanged = false;
    mCDragStartPose = *GetSourcePose();
    mCDragStartPivot = *GetPivot();
    mDragStartOrthoScale = mCCameraProperty.mCOrthoScale.mValue;
}

void MainGLCanvas_cls::EndDragRecord()
{
    if (!mbDragRecorded)
        return;
    mbDragRecorded = false;
    if (!mbDragChanged)
        return;
    mbDragChanged = false;
    PositionAndDirection_cls* pose = GetSourcePose();
    Position_cls* pivot = GetPivot();
    float* scale = &mCCameraProperty.mCOrthoScale.mValue;
    // The drag has already moved the camera; the pair records where it went and where it came from.
    GCUndoList.OpenBlock("");
    GCUndoList.PushNewCommand(new CommandCameraPose_cls(pose, pivot, scale, *pose, *pivot, *scale),
                              new CommandCameraPose_cls(pose, pivot, scale, mCDragStartPose, mCDragStartPivot,
                                                        mDragStartOrthoScale));
    GCUndoList.ExecCurrent();
    GCUndoList.CloseBlock("");
}

void MainGLCanvas_cls::ProcessMouseEvent(wxMouseEvent& event)
{
    if (!mpCMouse)
        return;
    MouseCtrl_cls& mouse = *mpCMouse;
    mouse.SetMouseInformation(event);
    // The user acts again: the lines of images that could not be written have been seen.
    if ((event.ButtonDown() || event.GetWheelRotation() != 0) && !mStrFailureMessage.empty()) {
        mStrFailureMessage.clear();
        Refresh(false);
    }
    bool changed = false;
    bool fullRepaint = false;
    // Any use of the mouse ends numeric quick input.
    if (Navigators_cls::msbQuickInput && !event.Entering() && !event.Leaving()) {
        Navigators_cls::msbQuickInput = false;
        mbRequestRebakeOnly = true;
        Refresh(false);
    }
    wxSize client = GetClientSize();
    if (mpCNavigators && mCShowNavigator.mValue) {
        if (event.Moving() && mpCNavigators->UpdateStatus(client.x, client.y, int(mouse.mX), int(mouse.mY)))
            Refresh(false);
        // The left button on a mode button chooses the mode; drags stay locked until the release.
        if (mouse.IsButton(0) && mpCNavigators->CheckGLButton(client.x, client.y, int(mouse.mX), int(mouse.mY))) {
            gbLockDragging = true;
            for (MainGLCanvas_cls* other : mvpCOtherCanvas)
                other->Refresh(false);
            RefreshEX(false);
            return;
        }
    }
    if (mouse.IsButtonUp())
        gbLockDragging = false;
    if (mouse.IsShowMenu()) {
        ShowMenu(int(mouse.mX), int(mouse.mY));
        return;
    }
    if (mouse.IsButtonUp()) {
        if (HasCapture())
            ReleaseMouse();
    }
    if (mouse.IsButtonDown()) {
        SetFocus();
        if (!HasCapture()) {
            CaptureMouse();
            for (MainGLCanvas_cls* other : mvpCOtherCanvas)
                if (other->HasCapture())
                    other->ReleaseMouse();
            SetThisToBeActiveGL();
            if (mouse.IsMoveItem() || mouse.IsHitTest()) {
                mbRequestPickHandle = mouse.IsMoveItem();
                mbRequestPickObject = mouse.IsHitTest();
                miPickX = int(mouse.mX);
                miPickY = int(mouse.mY);
            }
            mouse.SetPreviousPosition();
            BeginDragRecord();
            changed = true;
        }
    }
    if (mouse.IsMouseDragging() && !gbLockDragging)
        changed |= ProcViewOrItemDragging(false);
    bool endEvent = (event.ButtonUp(wxMOUSE_BTN_LEFT) || event.ButtonUp(wxMOUSE_BTN_MIDDLE)) || mouse.IsWheel();
    if (endEvent && mpCMoveItem && mpCMoveItem->mbDragging) {
        ProcItemDraggingEnd();
        for (MainGLCanvas_cls* other : mvpCOtherCanvas)
            other->Refresh(false);
        // Filter views follow a moved object.
        if (wxWindow* top = wxGetTopLevelParent(this)) {
            wxCommandEvent refresh(wxEVT_MENU, MenuCommandId::RefreshFilters);
            wxPostEvent(top->GetEventHandler(), refresh);
        }
    }
    if (event.ButtonUp())
        EndDragRecord();
    if (endEvent)
        fullRepaint = true;
    if (mouse.IsWheel() && !IsMouseOnClient()) {
        // A wheel turn over another view activates that one; the turn itself is dropped.
        changed |= SetOtherCanvasToBeActiveGL();
    } else if (mouse.IsWheel()) {
        UpdateAnc();
        mpCDolly->SetParameter(1.0, nullptr, GetClientSize(), GetDisplayMode());
        BeginDragRecord();
        mbDragChanged = mpCDolly->ZoomWheel(GetSourcePose(), mouse.mWheelSteps, &mCCameraProperty.mCOrthoScale.mValue);
        EndDragRecord();
        mouse.SetPreviousPosition();
        SetThisToBeActiveGL();
        changed = true;
    }
    if (!changed && !fullRepaint)
        return;
    if (GpCurrentGLPanel != this) {
        GpCurrentGLPanel = this;
        SetFocus();
    }
    RefreshEX(fullRepaint);
    if (IsAlongAxis())
        RefreshOtherOrthoCanvas();
}

namespace {
// The inertia logic saw one still event: a second one stops the turning.
bool gbMotionStop = false;
}  // namespace

bool MainGLCanvas_cls::IsMouseOnClient() const
{
    // The event's own position: wheel events can reach a view the pointer has left.
    if (!mpCMouse)
        return false;
    return wxRect(GetClientSize()).Contains(wxPoint(int(mpCMouse->mX), int(mpCMouse->mY)));
}

bool MainGLCanvas_cls::SetOtherCanvasToBeActiveGL()
{
    wxPoint pointer = mpCMouse ? ClientToScreen(wxPoint(int(mpCMouse->mX), int(mpCMouse->mY))) : wxGetMousePosition();
    for (MainGLCanvas_cls* other : mvpCOtherCanvas) {
        if (!other->IsShownOnScreen() || !wxRect(other->GetScreenPosition(), other->GetSize()).Contains(pointer))
            continue;
        other->SetThisToBeActiveGL();
        other->SetFocus();
        other->Refresh(false);
        return true;
    }
    return false;
}

bool MainGLCanvas_cls::ProcViewOrItemDragging(bool inertiaStep)
{
    if (!mpCMouse)
        return false;
    bool changed = false;
    wxSize size = GetClientSize();
    MouseNormalized_cls live(mpCMouse.get(), size);
    live.LimitMove();
    UpdateAnc();
    mpCDolly->SetParameter(1.0, &live, size, GetDisplayMode());
    PositionAndDirection_cls* source = GetSourcePose();
    Position_cls* pivot = GetPivot();
    MouseNormalized_cls inertia(mpCMouseInertia.get(), size);
    if (inertiaStep) {
        // One turn by the last moving event of the inertia drag; from here on the dolly uses it.
        mpCDolly->SetParameter(1.0, &inertia, size, GetDisplayMode());
        changed = IsAlongAxis() ? mpCDolly->MoveCenter(source, pivot) : mpCDolly->Gyration(source);
        return changed;
    }
    MouseCtrl_cls& mouse = *mpCMouse;
    if (mouse.IsInnertia()) {
        mbRefreshRequest = true;
        MouseNormalized_cls moved(mpCMouse.get(), size);
        if (moved.GetDX() != 0 || moved.GetDY() != 0) {
            gbMotionStop = false;
            *mpCMouseInertia = mouse;
        } else {
            if (gbMotionStop)
                *mpCMouseInertia = mouse;  // held still twice: the copy turns by nothing
            gbMotionStop = true;
        }
    }
    if (mouse.IsMoveItem() && mpCMoveItem && MoveItem_cls::mspCSelectedObject) {
        mpCMoveItem->SetParameter(1.0, &live, size, GetDisplayMode());
        bool moved = mpCMoveItem->MoveItem(source, size, Navigators_cls::msManipulatorMode,
                                           Navigators_cls::msDragMode, false);
        mouse.SetPreviousPosition();
        return moved;
    }
    if (mouse.IsGyration())
        mbRefreshRequest = false;  // a plain rotation drag stops a running inertia turn
    if (mouse.IsGyration() || mouse.IsInnertia())
        changed |= IsAlongAxis() ? mpCDolly->MoveCenter(source, pivot) : mpCDolly->Gyration(source);
    if (mouse.IsZoom())
        changed |= mpCDolly->Zoom(source, &mCCameraProperty.mCOrthoScale.mValue);
    if (mouse.IsMoveCenter()) {
        if (mCPivotMode.mValue)
            mCPivotMode.mValue = false;
        changed |= mpCDolly->MoveCenter(source, pivot);
    }
    mouse.SetPreviousPosition();
    if (changed)
        mbDragChanged = true;
    return changed;
}
