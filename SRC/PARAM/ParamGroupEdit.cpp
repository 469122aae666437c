// Parameter group: key edits over all components (one undo block per user action),
// selection, moving, drags, and the key dialog's apply step.
#include <algorithm>
#include <cmath>

#include "PARAM/ComParam.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamUndo.h"

// Applies key edits, selection and moves to the components of a group, mostly by looping over them
// and combining their answers. Edits that touch several components are wrapped in one undo block,
// so a user action is undone in one step. mActiveComponent narrows some operations to one
// component, and linked groups key or select their components together. A drag runs from
// BeginDrag, which copies the components and mutes undo, through the moves, to EndDrag, which
// compares with the copies and records one entry.
void ParamGroup_cls::OpenUndoBlock(const wxString& name) {
    if (Parameters_cls::msbUndoCommandMake) ParamUndo::OpenBlock(name);
}

void ParamGroup_cls::CloseUndoBlock(const wxString& name) {
    if (Parameters_cls::msbUndoCommandMake) ParamUndo::CloseBlock(name);
}

// values must hold one number per component. All of them become current values, even when nothing
// is keyed afterwards. One changed component is enough to key every active one: going from (1, 2,
// 3) to (1, 2, 5) writes keys for all three.
void ParamGroup_cls::SetKeyFrame(const double* values, bool force, double t, double tolerance) {
    bool changed = false;
    for (int i = 0; i < GetDimension(); ++i) {
        mvCParam[i].mCurrentValue = values[i];
        changed |= mvCParam[i].IsValueChanged(t);
    }
    if (!force && !changed) return;
    OpenUndoBlock("SetKeyFrame");
    // The two zeros are velocity and ease factor, and the last -1 stands where ApplyKeyDialog
    // passes the interpolation type.
    for (int i = 0; i < GetDimension(); ++i)
        if (IsActive(i)) mvCParam[i].SetChangedValueKey(t, 0, 0, tolerance, -1);
    CloseUndoBlock("SetKeyFrame");
}

// A count that differs from the dimension is ignored entirely, so mvdValues keeps its size.
void ParamGroup_cls::SetKeyFrame(const double* values, int count) {
    if (count != GetDimension()) return;
    mvdValues.assign(values, values + count);
    SetKeyFrame(values, true, -1, -1);
}

void ParamGroup_cls::SetInitialValue(const double* values, int count) {
    if (count != GetDimension()) return;
    bool keyed = false;
    // A single key still counts as unkeyed, since that is the default one.
    for (const Parameters_cls& p : mvCParam) keyed |= p.GetKeyNumber() > 1;
    if (keyed) {
        SetKeyFrame(values, count);
        return;
    }
    // A second key at the current time would leave the default value (a scale of 0) at the
    // frames before the one the object was added at.
    mvdValues.assign(values, values + count);
    for (int i = 0; i < count; ++i) {
        Parameters_cls& p = mvCParam[i];
        p.mCurrentValue = values[i];
        // The value goes onto the position of the one existing key, or to 0.0 when there is none,
        // so no second key appears.
        p.ExecCommandInitSet(values[i], p.mvKey.empty() ? 0.0 : p.mvKey[0].mDoubleIndex);
        // Poses the component again at the current position from the curve just changed.
        p.CalcInterpolatedValue(Parameters_cls::msCurrentDoubleIndex, -1, false);
    }
}

void ParamGroup_cls::SetKeyFrameIfChanged(double t) {
    // Only a value written since its component was last posed is the user's edit. The others may
    // still hold another frame's pose (a panel not yet refreshed after a frame change or an open):
    // they are posed at t, never keyed with what they held.
    bool any = false;
    // This pass only sorts and poses; keys are written afterwards, once it is known that at least
    // one edit differs from its curve.
    for (auto& p : mvCParam) {
        if (!p.IsCurrentValueEdited())
            p.CalcInterpolatedValue(t, -1, false);
        else if (p.IsValueChanged(t))
            any = true;
        else
            p.CalcInterpolatedValue(t, -1, false);  // typed what the curve holds: nothing to key
    }
    if (!any) return;
    // Linked components are keyed together. The unedited ones were posed at t above, so they get a
    // key holding their own curve value: if x was edited to 2 and y's curve gives 3 at t, the keys
    // are 2 and 3.
    if (IsLinked()) {
        ParamUndo::OpenBlock("");
        for (auto& p : mvCParam) p.SetChangedValueKey(t, 0, 0, -1, -1);
        ParamUndo::CloseBlock("");
        return;
    }
    // An edit that matched its curve was posed again above and no longer counts as edited, so only
    // real changes are keyed.
    for (auto& p : mvCParam)
        if (p.IsCurrentValueEdited()) p.SetChangedValueKey(t, 0, 0, -1, -1);
}

// A component of -1 means all active components, each keyed with its own curve value; the value
// argument is then unused. A time of -1 means the current position.
void ParamGroup_cls::InsertKey(int component, double t, double value, double tolerance) {
    if (component == -1) {
        OpenUndoBlock("InsertKey");
        for (int i = 0; i < GetDimension(); ++i) {
            if (!IsActive(i)) continue;
            double tt = (t == -1) ? Parameters_cls::msCurrentDoubleIndex : t;
            double v = mvCParam[i].CalcInterpolatedValue(tt, -1, false);
            mvCParam[i].InsertKey(tt, v, 0, 0, tolerance, -1);
        }
        CloseUndoBlock("InsertKey");
        return;
    }
    if (component < 0 || component >= GetDimension()) return;
    Parameters_cls& p = mvCParam[component];
    double tt = (t == -1) ? Parameters_cls::msCurrentDoubleIndex : t;
    // -9999 means that no value was given. With a value, an existing key within 0.03 stops the
    // insert only if the curve already gives exactly that value there.
    if (value != -9999) {
        if (p.IsKeyFrame(tt, 0.03) && p.GetInterpolatedValue(tt, -1, false) == value) return;
        p.InsertKey(tt, value, 0, 0, -1, -1);
    } else {
        // Without a value any key within 0.03 is enough: with a key at 0.50, a call for 0.52 adds
        // nothing.
        if (p.IsKeyFrame(tt, 0.03)) return;
        p.InsertKey(tt, p.GetInterpolatedValue(tt, -1, false), 0, 0, -1, -1);
    }
}

void ParamGroup_cls::DeleteSelectedKey() {
    OpenUndoBlock("DeleteSelectedKey");
    for (auto& p : mvCParam) p.DeleteSelectedKey();
    CloseUndoBlock("DeleteSelectedKey");
}

bool ParamGroup_cls::DeleteKey(double t) {
    bool any = false;
    OpenUndoBlock("DeleteKey");
    // The |= makes every component delete its key; a short-circuiting || would stop after the
    // first success.
    for (auto& p : mvCParam) any |= p.DeleteKey(t, -1);
    CloseUndoBlock("DeleteKey");
    return any;
}

void ParamGroup_cls::SetTimeDependent(bool on) {
    OpenUndoBlock("SetTimeDependent");
    for (auto& p : mvCParam) p.SetTimeDependent(on);
    CloseUndoBlock("SetTimeDependent");
}

void ParamGroup_cls::Flip() {
    OpenUndoBlock("Flip");
    for (auto& p : mvCParam) p.Flip();
    CloseUndoBlock("Flip");
}

// Rotates the first count components down by one: with count 3, contents A, B, C become B, C, A.
// With count 2 it is a plain exchange. Component 0 is overwritten first, so its contents are
// copied beforehand.
void ParamGroup_cls::Swap(int count) {
    if (count < 2 || count > GetDimension() || GetDimension() == 1) return;
    Parameters_cls first(mvCParam[0]);
    OpenUndoBlock("Swap");
    for (int i = 0; i + 1 < count; ++i) mvCParam[i].CopyParameterFromP(&mvCParam[i + 1]);
    mvCParam[count - 1].CopyParameterFromP(&first);
    CloseUndoBlock("Swap");
}

// values and velocities need one entry per component. If nothing differs from the existing keys
// and the type was not changed, no undo entry is made; otherwise all components are keyed, whether
// active or not.
void ParamGroup_cls::ApplyKeyDialog(double t, const double* values, const double* velocities, double ease0,
                                    int chosenType, int startType) {
    bool changed = chosenType != startType;
    for (int i = 0; i < GetDimension(); ++i) {
        Parameters_cls& p = mvCParam[i];
        p.mCurrentValue = values[i];
        changed |= p.IsValueChanged(t);
        // Velocity and ease can only be compared where a key exists at t. Without one, only a
        // changed value or type triggers the edit.
        int k = p.GetKeyFrameIndexFromDouble(t, -1, false);
        if (k >= 0) changed |= velocities[i] != p.mvKey[k].mD1 || ease0 != p.mvKey[k].mD2;
    }
    if (!changed) return;
    OpenUndoBlock("Create Key Dialog");
    for (int i = 0; i < GetDimension(); ++i) {
        mvCParam[i].mCurrentValue = values[i];
        mvCParam[i].SetChangedValueKey(t, velocities[i], ease0, -1, chosenType);
    }
    CloseUndoBlock("Create Key Dialog");
}

// ---- selection ----

void ParamGroup_cls::SelectAll(bool select) {
    for (auto& p : mvCParam) p.SelectAll(select);
}

void ParamGroup_cls::ClearLastSelectedKey() {
    for (auto& p : mvCParam) p.mLastSelectedKey = -1;
}

bool ParamGroup_cls::SelectKeyFrame(double t, double tolerance, bool keepOnMiss, bool exclusive) {
    bool any = false;
    // The component returns the index of the key it selected, negative on a miss. Every component
    // is asked, so a hit in one does not leave the others' selection untouched.
    for (auto& p : mvCParam) any |= p.SelectKeyFrame(t, tolerance, keepOnMiss, exclusive) >= 0;
    return any;
}

bool ParamGroup_cls::SelectKeyFrameRegion(double timeFrom, double timeTo, double valueFrom, double valueTo, int row,
                                          bool flag) {
    bool any = false;
    for (int i = 0; i < GetDimension(); ++i) {
        if (!IsActive(i)) continue;
        // A row of -1 means no limit by track, and the value range alone decides.
        if (row != -1 && !IsInRegionRows(i, row)) continue;
        any |= mvCParam[i].SelectKeyFrameRegion(timeFrom, timeTo, valueFrom, valueTo, 1, flag);
    }
    return any;
}

bool ParamGroup_cls::IsInRegionRows(int i, int row) const {
    if (row == -1 || IsLinked()) return true;
    // The rows between the one the drag started on (each track keeps it) and the row now under
    // the pointer; without a track the region origin row is the row itself.
    int origin = row;
    if (const ParamTL_cls* track = mvCParam[i].mpCParamTL)
        if (msfnTrackState) {
            const int o = msfnTrackState(track).regionOriginRow;
            if (o >= 0) origin = o;
        }
    // The order of the two rows does not matter: a drag from row 2 up to row 1 covers components 1
    // and 2, but not 0.
    return std::min(origin, row) <= i && i <= std::max(origin, row);
}

int ParamGroup_cls::GetMouseDimension() const {
    if (!msfnTrackState) return -1;
    for (int i = 0; i < GetDimension(); ++i)
        if (const ParamTL_cls* track = mvCParam[i].mpCParamTL)
            if (msfnTrackState(track).mouseOn) return i;
    // Being below the last track counts only after no track was found under the pointer, which
    // lets a drag run past the bottom and stay on the last component.
    if (GetDimension() > 0)
        if (const ParamTL_cls* last = mvCParam.back().mpCParamTL)
            if (msfnTrackState(last).mouseBelow) return GetDimension() - 1;
    return -1;
}

// The first active component with a hit wins and the rest are not tried. The components take each
// tolerance right after its coordinate, so the arguments are reordered in the call.
bool ParamGroup_cls::SelectKeyByXY(double x, double y, double tx, double ty, bool additive) {
    for (int i = 0; i < GetDimension(); ++i) {
        if (!IsActive(i)) continue;
        Parameters_cls& p = mvCParam[i];
        if (!p.SelectKeyByXY(x, tx, y, ty, additive)) continue;
        if (IsLinked() && p.mLastSelectedKey >= 0) {
            double pos = p.mvKey[p.mLastSelectedKey].mDoubleIndex;
            // In a linked group the keys at the same position in all components join the
            // selection, so they can be moved together.
            for (auto& q : mvCParam) q.SelectKeyFrameAdditionally(pos);
        }
        return true;
    }
    return false;
}

bool ParamGroup_cls::SelectSelectedKeyByXY(double x, double y, double tx, double ty, bool additive) {
    bool any = false;
    for (auto& p : mvCParam) any |= p.SelectSelectedKeyByXY(x, tx, y, ty, additive);
    return any;
}

void ParamGroup_cls::SetDragTargetOffExcept(int) {
    // Drag targets live in the timeline tracks (window side).
}

// ---- moving ----

bool ParamGroup_cls::MoveSelectedKeyByXY(double dt, double dv, double tolerance, double tMin, double tMax, double vMin,
                                         double vMax) {
    // Returns whether any component moved a key. During a drag the undo side is muted, and EndDrag
    // records the result instead.
    bool any = false;
    OpenUndoBlock("MoveSelectedKeyByXY");
    for (auto& p : mvCParam) any |= p.MoveSelectedKeyByXY(dt, dv, tolerance, tMin, tMax, vMin, vMax);
    CloseUndoBlock("MoveSelectedKeyByXY");
    return any;
}

bool ParamGroup_cls::MoveSelectedKeyByVY(double dVelocity, double tolerance, double a, double b) {
    bool any = false;
    OpenUndoBlock("MoveSelectedKeyByVY");
    for (auto& p : mvCParam) any |= p.MoveSelectedKeyByVY(dVelocity, tolerance, a, b);
    CloseUndoBlock("MoveSelectedKeyByVY");
    return any;
}

void ParamGroup_cls::BeginDrag() {
    // Drops copies left by a drag that was never ended, since the group owns them through plain
    // pointers.
    for (auto* s : mvpDragSnapshot) delete s;
    mvpDragSnapshot.clear();
    for (auto& p : mvCParam) {
        auto* s = new Parameters_cls(p.mStrName, "Untitled", 0, false);
        s->CopyFromP(&p);
        mvpDragSnapshot.push_back(s);
    }
    // From here on single moves leave no undo entries. Each BeginDrag needs its EndDrag, which
    // lifts the muting.
    ParamUndo::Mute(true);
}

void ParamGroup_cls::EndDrag() {
    // Without a preceding BeginDrag there are no copies to compare with, so a group with
    // components leaves the muting untouched.
    if (mvpDragSnapshot.size() != mvCParam.size()) return;
    // Must come before the entry is pushed below, or that would be muted as well.
    ParamUndo::Mute(false);
    // Compares the keys exactly, field by field. A drag that returns every key to its start
    // therefore makes no undo entry, and a changed selection alone does not count.
    auto same = [](const Parameters_cls& a, const Parameters_cls& b) {
        if (a.mvKey.size() != b.mvKey.size()) return false;
        for (size_t i = 0; i < a.mvKey.size(); ++i) {
            const KeyFrame_cls &x = a.mvKey[i], &y = b.mvKey[i];
            if (x.mDoubleIndex != y.mDoubleIndex || x.mValue != y.mValue || x.mType != y.mType || x.mD1 != y.mD1 ||
                x.mD2 != y.mD2)
                return false;
        }
        return true;
    };
    bool any = false;
    for (size_t i = 0; i < mvCParam.size(); ++i) any |= !same(mvCParam[i], *mvpDragSnapshot[i]);
    if (any) {
        // One undo entry for the whole drag, whatever the number of motion events.
        ParamUndo::OpenBlock("Drag");
        // Only changed components are recorded, each with its present state to redo and its copy
        // to undo. If one of three moved, the block holds a single pair.
        for (size_t i = 0; i < mvCParam.size(); ++i)
            if (!same(mvCParam[i], *mvpDragSnapshot[i]))
                ParamUndo::PushExec(new ComParamMemento_cls(&mvCParam[i], &mvCParam[i]),
                                    new ComParamMemento_cls(&mvCParam[i], mvpDragSnapshot[i]));
        ParamUndo::CloseBlock("Drag");
    }
    // The copies are freed only now because the undo mementos above are built from them.
    for (auto* s : mvpDragSnapshot) delete s;
    mvpDragSnapshot.clear();
}
