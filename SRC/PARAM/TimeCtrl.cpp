// Scene clock: the appliers that the time-control commands call, and the marker list.
#include "PARAM/TimeCtrl.h"
#include "BASE/CommandItem.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/UndoManager.h"

int TimeCtrl_cls::msPrevMaxFrame = 99;

TimeCtrl_cls::TimeCtrl_cls(Main_cls* owner) : mpCMain(owner) {}

TimeCtrl_cls::~TimeCtrl_cls()
{
    // Commands on the undo list point at this clock: they go with it.
    UndoManager_cls::DropCommandsOn(this, sizeof(*this));
}

void TimeCtrl_cls::SetFrameNative(int frame, int bits)
{
    miFrame = frame;
    CommandItem_cls::UpdateBit(bits);
    PostMenuCommand(REQUEST_REFRESH_GRAPH);
}

void TimeCtrl_cls::SetInterpStepNative(int step, int bits)
{
    miInterpStep = step;
    CommandItem_cls::UpdateBit(bits);
    PostMenuCommand(REQUEST_REFRESH_GRAPH);
}

void TimeCtrl_cls::SetWAMinNative(int frame)
{
    miTimeWorkAreaMin = frame;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetWAMaxNative(int frame)
{
    miTimeWorkAreaMax = frame;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetWASubMinNative(int step)
{
    miTimeWorkAreaSubMin = step;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetWASubMaxNative(int step)
{
    miTimeWorkAreaSubMax = step;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetAAMinNative(int frame)
{
    miTimeActiveAreaMin = frame;
    PostMenuCommand(REQUEST_REFRESH_TL);
    PostMenuCommand(REQUEST_REFRESH_GRAPH);
}

void TimeCtrl_cls::SetAAMaxNative(int frame)
{
    miTimeActiveAreaMax = frame;
    PostMenuCommand(REQUEST_REFRESH_TL);
    PostMenuCommand(REQUEST_REFRESH_GRAPH);
}

void TimeCtrl_cls::SetRepeatNative(bool repeat)
{
    mbTimeRepeat = repeat;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetAnimStepNative(int frames)
{
    miTimeAnimStep = frames;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetAnimInterpNative(int steps)
{
    miTimeAnimInterp = steps;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetPrefetchNative(int frames)
{
    miPrefetch = frames;
    PostMenuCommand(REQUEST_REFRESH_TL);
}

void TimeCtrl_cls::SetMaxFrameNative(int frame)
{
    miTimeMaxFrame = frame;
    CheckAfterMaxFrameChange();
}

void TimeCtrl_cls::CheckAfterMaxFrameChange()
{
    const int p = msPrevMaxFrame;
    const int n = miTimeMaxFrame;
    if (n != p) {
        if (miTimeActiveAreaMax == p) {
            miTimeActiveAreaMax = n;
            if (miTimeWorkAreaMax == p || miTimeWorkAreaMax > n)
                miTimeWorkAreaMax = n;
        } else if (miTimeWorkAreaMax == p) {
            miTimeWorkAreaMax = n;
            if (miTimeActiveAreaMax > n)
                miTimeActiveAreaMax = n;
        } else {
            if (miTimeWorkAreaMax > n)
                miTimeWorkAreaMax = n;
            if (miTimeActiveAreaMax > n)
                miTimeActiveAreaMax = n;
        }
        msPrevMaxFrame = n;
    }
    if (miFrame > n)
        miFrame = 0;
}

void TimeCtrl_cls::AddMarkerNative(int position, int frame)
{
    if (position < 0 || position > static_cast<int>(mvCMarkers.size()))
        return;
    mvCMarkers.insert(mvCMarkers.begin() + position, TLMarker_cls(nullptr, frame, 0));
}

void TimeCtrl_cls::RemoveMarkerNative(int position)
{
    if (position < 0 || position >= static_cast<int>(mvCMarkers.size()))
        return;
    mvCMarkers.erase(mvCMarkers.begin() + position);
}

void TimeCtrl_cls::SetMarkerNative(int position, int frame)
{
    if (position < 0 || position >= static_cast<int>(mvCMarkers.size()))
        return;
    mvCMarkers[position].miFrame = frame;
}

void TimeCtrl_cls::SetMarkerTagNative(int position, int tag)
{
    if (position < 0 || position >= static_cast<int>(mvCMarkers.size()))
        return;
    mvCMarkers[position].miTag = tag;
}

void TimeCtrl_cls::StartPlay(int direction)
{
    mbPlaying = true;
    miPlayDirection = direction;
}

void TimeCtrl_cls::StopAnimationAt(int frame, int step)
{
    mbPlaying = false;
    SetFrameNative(frame, 0x4006);
    SetInterpStepNative(step, 6);
}
