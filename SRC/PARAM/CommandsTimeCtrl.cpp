// Scene-clock commands: both directions call the clock's applier with the stored values.
#include "PARAM/CommandsTimeCtrl.h"
#include "PARAM/TimeCtrl.h"

// Each command keeps plain integers and, when run, hands them to one operation of the clock
// whatever direction is asked for. Undo therefore relies on a partner command built with the old
// values or the opposite operation, not on state captured here. With a null clock the clock call
// is left out. Adding, removing and tagging a marker also call UpdateBit() after the change.
CommandSetTimeCtrlValue_cls::CommandSetTimeCtrlValue_cls(TimeCtrl_cls* clock, int kind, int value)
    : CommandTimeCtrlBase_cls(clock), miKindOfValue(kind), miValue(value) {}

void CommandSetTimeCtrlValue_cls::Execute(bool)
{
    TimeCtrl_cls* t = mpCTimeCtrl;
    if (!t)
        return;
    // The appliers ask for their own refreshes.
    switch (miKindOfValue) {
    case FRAME: t->SetFrameNative(miValue, 0x4006); break;
    case INTERP_STEP: t->SetInterpStepNative(miValue, 0x6); break;
    case WA_MIN: t->SetWAMinNative(miValue); break;
    case WA_MAX: t->SetWAMaxNative(miValue); break;
    case AA_MIN: t->SetAAMinNative(miValue); break;
    case AA_MAX: t->SetAAMaxNative(miValue); break;
    // The value is an int for every kind, so it becomes a flag here: 0 is off, 1 or -1 is on.
    case REPEAT: t->SetRepeatNative(miValue != 0); break;
    case ANIM_STEP: t->SetAnimStepNative(miValue); break;
    case ANIM_INTERP: t->SetAnimInterpNative(miValue); break;
    case PREFETCH: t->SetPrefetchNative(miValue); break;
    case MAX_FRAME: t->SetMaxFrameNative(miValue); break;
    case WA_SUB_MIN: t->SetWASubMinNative(miValue); break;
    case WA_SUB_MAX: t->SetWASubMaxNative(miValue); break;
    // A kind outside the enum changes nothing.
    default: break;
    }
}

CommandSetTimeCtrlMarker_cls::CommandSetTimeCtrlMarker_cls(TimeCtrl_cls* clock, int position, int frame)
    : CommandTimeCtrlBase_cls(clock), miPosition(position), miFrame(frame) {}

// UpdateBit() is not called here, unlike for add, remove and tag, and the base is built without
// bits.
void CommandSetTimeCtrlMarker_cls::Execute(bool)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->SetMarkerNative(miPosition, miFrame);
}

CommandAddTimeCtrlMarker_cls::CommandAddTimeCtrlMarker_cls(TimeCtrl_cls* clock, int position, int frame)
    : CommandTimeCtrlBase_cls(clock, UPDATE_TIMELINE), miPosition(position), miFrame(frame) {}

void CommandAddTimeCtrlMarker_cls::Execute(bool)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->AddMarkerNative(miPosition, miFrame);
    // Stands outside the null test, so it runs after the clock's change and also when there is no
    // clock.
    UpdateBit();
}

CommandRemoveTimeCtrlMarker_cls::CommandRemoveTimeCtrlMarker_cls(TimeCtrl_cls* clock, int position)
    : CommandTimeCtrlBase_cls(clock, UPDATE_TIMELINE), miPosition(position) {}

// Only the position is kept. Removing the marker at position 2 with frame 50 can be undone only by
// a command that holds both numbers.
void CommandRemoveTimeCtrlMarker_cls::Execute(bool)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->RemoveMarkerNative(miPosition);
    UpdateBit();
}

CommandSetMarkerTag_cls::CommandSetMarkerTag_cls(TimeCtrl_cls* clock, int position, int tag)
    : CommandTimeCtrlBase_cls(clock, UPDATE_TIMELINE), miPosition(position), miTag(tag) {}

void CommandSetMarkerTag_cls::Execute(bool)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->SetMarkerTagNative(miPosition, miTag);
    UpdateBit();
}

CommandStartAnim_cls::CommandStartAnim_cls(TimeCtrl_cls* clock, int direction)
    : CommandTimeCtrlBase_cls(clock), miDirection(direction) {}

void CommandStartAnim_cls::Execute(bool)
{
    if (mpCTimeCtrl)
        mpCTimeCtrl->StartPlay(miDirection);
}

CommandStopAnim_cls::CommandStopAnim_cls(TimeCtrl_cls* clock, int frame, int step)
    : CommandTimeCtrlBase_cls(clock), miFrame(frame), miStep(step) {}

void CommandStopAnim_cls::Execute(bool)
{
    // Both numbers were fixed at construction, so a repeated run passes the same pair however far
    // playback has moved.
    if (mpCTimeCtrl)
        mpCTimeCtrl->StopAnimationAt(miFrame, miStep);
}
