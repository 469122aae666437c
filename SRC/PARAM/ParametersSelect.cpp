// Keyframed scalar: key selection and the routing of pointer actions to the owning group.
#include "BASE/MenuCommandSink.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "BASE/MenuCommandId.h"

// Answers questions about which keys are selected and changes that selection, which lives in the
// mbSelect flag of the entries in mvKey. Lookups go by time alone, by time and value, or by a
// rectangle. The Queue variants route an action: a click goes to the owning group only when it is
// linked, a region whenever there is a group, and otherwise the scalar works on its own keys. The
// XY pair also records its hit in mLastSelectedKey.
int Parameters_cls::GetSelectedKeyNum() const {
    int n = 0;
    for (const auto& k : mvKey) n += k.mbSelect ? 1 : 0;
    return n;
}

int Parameters_cls::GetFirstSelectedKeyIndex() const {
    for (int i = 0; i < GetKeyNumber(); ++i)
        if (mvKey[i].mbSelect) return i;
    return -1;
}

double Parameters_cls::GetFirstSelectedKeyDoubleIndex() const {
    int i = GetFirstSelectedKeyIndex();
    return i >= 0 ? mvKey[i].mDoubleIndex : -1.0;
}

// When tolerance ranges overlap, the later key wins: keys at 0.50 and 0.53 with tolerance 0.02 and
// t 0.515 give the second. Returns -1 on a miss.
int Parameters_cls::OnWhichKeyFrame(double t, double tolerance) const {
    int hit = -1;
    for (int i = 0; i < GetKeyNumber(); ++i)
        if (mvKey[i].mDoubleIndex - tolerance <= t && t <= mvKey[i].mDoubleIndex + tolerance) hit = i;
    return hit;
}

void Parameters_cls::SelectAll(bool on) {
    for (auto& k : mvKey) k.mbSelect = on;
}

// The match is exact, without tolerance, so t has to be a key's stored position and not a
// recomputed one.
void Parameters_cls::SelectKeyFrameAdditionally(double t) {
    for (auto& k : mvKey)
        if (k.mDoubleIndex == t) k.mbSelect = true;
}

int Parameters_cls::SelectKeyFrame(double t, double tolerance, bool keepOnMiss, bool exclusive) {
    int hit = -1;
    bool wasSelected = false;
    for (int i = 0; i < GetKeyNumber(); ++i) {
        // Taken before Select runs, because afterwards the flag no longer tells whether the key
        // was already selected.
        bool before = mvKey[i].mbSelect;
        if (mvKey[i].Select(t, tolerance, false)) {
            hit = i;
            wasSelected = before;
            break;
        }
    }
    // Pressing a key that is already selected keeps the others selected too. On a miss without
    // keepOnMiss, hit is -1, so the loop clears every key.
    if (exclusive && !wasSelected && (!keepOnMiss || hit >= 0))
        for (int i = 0; i < GetKeyNumber(); ++i)
            if (i != hit) mvKey[i].mbSelect = false;
    // The track's hit key index is kept by the track itself (window side).
    return hit;
}

void Parameters_cls::SelectKeyFrameQueue(double t, double tolerance, bool keepOnMiss, bool exclusive) {
    // The main window records the scalar as its active selection (Edit menu target).
    PostMenuCommand(MenuCommandId::ActiveSelectionChanged, 0, 0, mStrName);
    if (mpCParamGroup && mpCParamGroup->IsLinked()) {
        mpCParamGroup->SelectKeyFrame(t, tolerance, keepOnMiss, exclusive);
        return;
    }
    int hit = SelectKeyFrame(t, tolerance, keepOnMiss, exclusive);
    if (mpCParamGroup) {
        if (hit < 0)
            mpCParamGroup->SelectAll(false);
        else
            mpCParamGroup->SetDragTargetOffExcept(mComponentIndex);
    }
}

bool Parameters_cls::SelectKeyFrameRegion(double t0, double t1, double y0, double y1, int mark, bool byVelocity) {
    if (!IsTimeDependent()) return false;
    if (t0 > t1) std::swap(t0, t1);
    if (y0 > y1) std::swap(y0, y1);
    bool any = false;
    for (auto& k : mvKey) {
        if (!(t0 <= k.mDoubleIndex && k.mDoubleIndex <= t1)) continue;
        // Equal y bounds switch the value test off, so the time range alone decides.
        if (y0 != y1) {
            double y = byVelocity ? k.GetVelocity() : k.mValue;
            if (!(y0 <= y && y <= y1)) continue;
        }
        k.mbSelect = mark != 0;
        any = true;
    }
    return any;
}

bool Parameters_cls::SelectKeyFrameRegionQueue(double t0, double t1, double y0, double y1) {
    if (mpCParamGroup)
        return mpCParamGroup->SelectKeyFrameRegion(t0, t1, y0, y1, mpCParamGroup->GetMouseDimension(), false);
    return SelectKeyFrameRegion(t0, t1, y0, y1, 1, false);
}

// Adds the first match to the selection without clearing other keys. The bounds are strict, so a
// zero dt or dy never hits.
bool Parameters_cls::SelectKeyByXY(double t, double dt, double y, double dy, bool byVelocity) {
    for (int i = 0; i < GetKeyNumber(); ++i) {
        KeyFrame_cls& k = mvKey[i];
        double yy = byVelocity ? k.GetVelocity() : k.mValue;
        if (t - dt < k.mDoubleIndex && k.mDoubleIndex < t + dt && y - dy < yy && yy < y + dy) {
            k.mbSelect = true;
            mLastSelectedKey = i;
            return true;
        }
    }
    return false;
}

// Considers selected keys only and takes the last match; a miss leaves mLastSelectedKey as it was.
bool Parameters_cls::SelectSelectedKeyByXY(double t, double dt, double y, double dy, bool byVelocity) {
    int last = -1;
    for (int i = 0; i < GetKeyNumber(); ++i) {
        const KeyFrame_cls& k = mvKey[i];
        if (!k.mbSelect) continue;
        double yy = byVelocity ? k.GetVelocity() : k.mValue;
        if (t - dt < k.mDoubleIndex && k.mDoubleIndex < t + dt && y - dy < yy && yy < y + dy) last = i;
    }
    if (last < 0) return false;
    mLastSelectedKey = last;
    return true;
}
