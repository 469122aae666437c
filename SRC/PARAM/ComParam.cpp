// Undo commands on keyframed scalars (see ComParam.h).
#include "PARAM/ComParam.h"

#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"

// Packs single changes to a keyframed scalar into command objects that can be executed repeatedly.
// A constructor records the target's identity and the arguments, without touching the target.
// Execute then looks the target up afresh, returns quietly when it is gone, applies the change
// through the scalar's own ExecCommand or copy method, and ends in Finish, which reports the
// update. The bool passed to Execute is ignored throughout.
ComParamBase_cls::ComParamBase_cls(Parameters_cls* target)
    : mpCTarget(target), mTargetSerial(target ? target->GetSerial() : 0) {
    if (target) {
        mStrText = target->mStrName;
        mllUpdateBits = target->mUpdateBits;
    }
}

// The name is looked up first, so a command still finds a scalar that was rebuilt under the same
// name. The stored pointer is a fallback, used only if IsAlive accepts it with the serial taken at
// construction; it must not be dereferenced before that.
Parameters_cls* ComParamBase_cls::FindTarget() const {
    if (Parameters_cls::msfnFindParam) {
        if (Parameters_cls* p = Parameters_cls::msfnFindParam(mStrText)) return p;
    }
    if (Parameters_cls::IsAlive(mpCTarget, mTargetSerial)) return mpCTarget;
    return nullptr;
}

// Needs a non-null p when countChange is set; callers return before this if FindTarget found
// nothing.
void ComParamBase_cls::Finish(Parameters_cls* p, bool countChange) {
    UpdateBit();
    if (countChange) p->mChangeCounter++;
}

ComParamSetKey_cls::ComParamSetKey_cls(Parameters_cls* target, double position, double value, double d1, double d2,
                                       unsigned type)
    : ComParamBase_cls(target), mPosition(position), mValue(value), mD1(d1), mD2(d2), mType(type) {
    mStrName = "ParamSetKey";
}

void ComParamSetKey_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    // The type goes before the two d values here, although the constructor takes it after them.
    p->ExecCommandSetKey(mPosition, mValue, mType, mD1, mD2);
    Finish(p);
}

ComParamSetKeyC_cls::ComParamSetKeyC_cls(Parameters_cls* target, const KeyFrame_cls& key)
    : ComParamBase_cls(target), mCKey(key) {
    mStrName = "ParamSetKeyC";
}

void ComParamSetKeyC_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandSetKey(mCKey);
    Finish(p);
}

ComParamDelKey_cls::ComParamDelKey_cls(Parameters_cls* target, unsigned index)
    : ComParamBase_cls(target), mIndex(index) {
    mStrName = "ParamDelKey";
}

void ComParamDelKey_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    // 0xFFFFFFFF is -1 as unsigned and means no key: nothing is deleted, yet Finish still runs and
    // counts a change.
    if (mIndex != 0xFFFFFFFFu) p->ExecCommandDeleteKey(static_cast<int>(mIndex));
    Finish(p);
}

ComParamOvwtKeyC_cls::ComParamOvwtKeyC_cls(Parameters_cls* target, unsigned index, const KeyFrame_cls& key)
    : ComParamBase_cls(target), mIndex(index), mCKey(key) {
    mStrName = "ParamOvwrKeyC";
}

void ComParamOvwtKeyC_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandOvwtKey(mIndex, mCKey);
    Finish(p);
}

ComParamMoveKey_cls::ComParamMoveKey_cls(Parameters_cls* target, double from, double to, double tolerance)
    : ComParamBase_cls(target), mFrom(from), mTo(to), mTolerance(tolerance) {
    mStrName = "ParamMoveKey";
}

void ComParamMoveKey_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandMoveKey(mFrom, mTo, mTolerance);
    Finish(p);
}

ComParamSetKeyType_cls::ComParamSetKeyType_cls(Parameters_cls* target, unsigned index, unsigned type)
    : ComParamBase_cls(target), mIndex(index), mType(type) {
    mStrName = "ParamSetKeyType";
}

void ComParamSetKeyType_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandSetKeyType(mIndex, mType);
    Finish(p);
}

// Takes ownership of both arrays without copying them. They must come from new[], hold at least
// count entries each, and not be freed by the caller.
ComParamSetKeyTypeMulti_cls::ComParamSetKeyTypeMulti_cls(Parameters_cls* target, unsigned count, unsigned* indices,
                                                         unsigned* types)
    : ComParamBase_cls(target), mCount(count), mpIndices(indices), mpTypes(types) {
    mStrName = "ParamSetKeyTypeMulti";
}

ComParamSetKeyTypeMulti_cls::~ComParamSetKeyTypeMulti_cls() {
    // Freed only here, not after Execute, because the command may run again.
    delete[] mpIndices;
    delete[] mpTypes;
}

void ComParamSetKeyTypeMulti_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandSetKeyTypeMulti(mCount, mpIndices, mpTypes);
    Finish(p);
}

ComParamClearKey_cls::ComParamClearKey_cls(Parameters_cls* target, double value, double position)
    : ComParamBase_cls(target), mValue(value), mPosition(position) {
    mStrName = "ParamClearKey";
}

void ComParamClearKey_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandInitSet(mValue, mPosition);
    Finish(p);
}

ComParamSetTimeDependent_cls::ComParamSetTimeDependent_cls(Parameters_cls* target, bool on)
    : ComParamBase_cls(target), mbOn(on) {
    mStrName = "SetTimeDependent";
    // Added to the bits the base constructor copied from the target, so those are kept.
    mllUpdateBits |= 4;
    // The label panel's check mark follows the newest command; the window side reads the
    // scalar's own flag when it is built, so nothing to do without a track.
}

void ComParamSetTimeDependent_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    p->ExecCommandTimeDependent(mbOn);
    Finish(p);
}

ComParamSetExpression_cls::ComParamSetExpression_cls(Parameters_cls* target, const wxString& expression)
    : ComParamBase_cls(target), mstrExpression(expression) {
    mllUpdateBits |= 2;
}

void ComParamSetExpression_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    // The expression belongs to the scalar's group, not to the scalar, so other members of that
    // group see the new text too. A scalar without a group is left unchanged.
    if (p->mpCParamGroup) p->mpCParamGroup->mCStrExpression.mStr = mstrExpression;
    // Passing false leaves mChangeCounter alone, while the update bits are still reported.
    Finish(p, false);
}

// Takes the snapshot at construction, so later changes to the source do not alter what Execute
// writes. A null source means the target itself; at least one of the two must be non-null, because
// the source's name is read unconditionally.
ComParamMemento_cls::ComParamMemento_cls(Parameters_cls* target, const Parameters_cls* source)
    : ComParamBase_cls(target) {
    mStrName = "ParamMement";
    if (!source) source = target;
    // Owned by the command and deleted in its destructor; Execute only copies from it, so it can
    // be applied repeatedly.
    mpCSnapshot = new Parameters_cls(source->mStrName, "Untitled", 0, false);
    mpCSnapshot->CopyFromP(source);
}

ComParamMemento_cls::ComParamMemento_cls(Parameters_cls* target) : ComParamMemento_cls(target, nullptr) {}

ComParamMemento_cls::~ComParamMemento_cls() { delete mpCSnapshot; }

void ComParamMemento_cls::Execute(bool) {
    Parameters_cls* p = FindTarget();
    if (!p) return;
    // The target keeps its own name and id, so that a copy between components (swap,
    // paste) never renames one scalar after another.
    p->CopyFromP(mpCSnapshot, true);
    Finish(p);
}
