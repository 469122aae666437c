// Undoable commands on the scene clock: values, markers, start and stop of playback.
// The clock's ...Command operations and the time-line panels build them in pairs.
#pragma once
#include "BASE/CommandItem.h"

// Declares small command objects that pair a clock pointer with the integers for one clock
// operation. The base holds the pointer and answers whether a memory block contains the clock; the
// derived classes add their values and Execute. Execute stores no progress, so a command can be
// run again with the same arguments.
class TimeCtrl_cls;

// Common part: the clock the command acts on. The clock drops its commands when it is deleted.
class CommandTimeCtrlBase_cls : public CommandItem_cls {
public:
    explicit CommandTimeCtrlBase_cls(TimeCtrl_cls* clock, int bits = 0)
        : CommandItem_cls(bits), mpCTimeCtrl(clock) {}
    // Tests the clock pointer only, which is enough while the derived commands add nothing but
    // integers. A command that stores another pointer must extend this override.
    bool RefersTo(const void* begin, std::size_t size) const override
    {
        return AddressIn(mpCTimeCtrl, begin, size);
    }
    // Borrowed, not owned. It may be null, and each Execute tests for that.
    TimeCtrl_cls* mpCTimeCtrl;
};

class CommandSetTimeCtrlValue_cls : public CommandTimeCtrlBase_cls {
public:
    // Runs from 0 (FRAME) to 12 (WA_SUB_MAX). A new kind also needs a case in Execute, which
    // ignores unknown numbers.
    enum Kind : int { FRAME = 0, INTERP_STEP, WA_MIN, WA_MAX, AA_MIN, AA_MAX, REPEAT, ANIM_STEP,
                      ANIM_INTERP, PREFETCH, MAX_FRAME, WA_SUB_MIN, WA_SUB_MAX };
    CommandSetTimeCtrlValue_cls(TimeCtrl_cls* clock, int kind, int value);
    void Execute(bool undo) override;
    int miKindOfValue;
    int miValue;
};

class CommandSetTimeCtrlMarker_cls : public CommandTimeCtrlBase_cls {
public:
    CommandSetTimeCtrlMarker_cls(TimeCtrl_cls* clock, int position, int frame);
    void Execute(bool undo) override;
    int miPosition;
    int miFrame;
};

class CommandAddTimeCtrlMarker_cls : public CommandTimeCtrlBase_cls {
public:
    CommandAddTimeCtrlMarker_cls(TimeCtrl_cls* clock, int position, int frame);
    void Execute(bool undo) override;
    int miPosition;
    int miFrame;
};

class CommandRemoveTimeCtrlMarker_cls : public CommandTimeCtrlBase_cls {
public:
    CommandRemoveTimeCtrlMarker_cls(TimeCtrl_cls* clock, int position);
    void Execute(bool undo) override;
    int miPosition;
};

class CommandSetMarkerTag_cls : public CommandTimeCtrlBase_cls {
public:
    CommandSetMarkerTag_cls(TimeCtrl_cls* clock, int position, int tag);
    void Execute(bool undo) override;
    int miPosition;
    int miTag;
};

class CommandStartAnim_cls : public CommandTimeCtrlBase_cls {
public:
    CommandStartAnim_cls(TimeCtrl_cls* clock, int direction);
    void Execute(bool undo) override;
    int miDirection;
};

class CommandStopAnim_cls : public CommandTimeCtrlBase_cls {
public:
    CommandStopAnim_cls(TimeCtrl_cls* clock, int frame, int step);
    void Execute(bool undo) override;
    int miFrame;
    int miStep;
};
