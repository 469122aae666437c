// Keyframed scalar: key editing the way a user does it, each change as a do/undo command pair
// on the global undo list, plus the direct forms that the commands themselves run.
#include <cmath>

#include "PARAM/ComParam.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamUndo.h"
#include "PARAM/Parameters.h"

// ---- direct forms ----

void Parameters_cls::ExecCommandSetKey(const KeyFrame_cls& key) {
    mvKey.push_back(key);
    // Sorting comes first because AdjustAutoControl takes its slopes from the neighbours in list
    // order.
    SortKey();
    AdjustAutoControl();
}

void Parameters_cls::ExecCommandSetKey(double position, double value, unsigned type, double d1, double d2) {
    KeyFrame_cls k;
    k.Set(position, type, value, d1, d2, false);
    ExecCommandSetKey(k);
}

// Replaces the whole list by one key. Its tangent is already 0, as a lone key requires, so no
// adjustment is needed.
void Parameters_cls::ExecCommandInitSet(double value, double position) {
    mvKey.clear();
    KeyFrame_cls k;
    k.Set(position, KEY_HERMITE_AUTO, value, 0, 0, false);
    mvKey.push_back(k);
}

void Parameters_cls::ExecCommandOvwtKey(unsigned index, const KeyFrame_cls& key) {
    // The index is unsigned, so a negative one passed in turns large and is rejected here too.
    if (index >= mvKey.size()) return;
    mvKey[index] = key;
    // The new key may bring another position, so the index can name a different key afterwards.
    SortKey();
    AdjustAutoControl();
}

void Parameters_cls::ExecCommandMoveKey(double from, double to, double tolerance) {
    // The key is found by position, not index, so swapping from and to moves it back even though
    // sorting changed its index.
    int k = FindKeyAt(from, tolerance);
    if (k < 0) return;
    mvKey[k].mDoubleIndex = to;
    SortKey();
    AdjustAutoControl();
}

void Parameters_cls::ExecCommandSetKeyType(unsigned index, unsigned type) {
    if (index >= mvKey.size()) return;
    mvKey[index].mType = type;
    // The type decides whether and how mD1 is derived, so a change of type needs fresh slopes.
    AdjustAutoControl();
}

void Parameters_cls::ExecCommandSetKeyTypeMulti(unsigned count, const unsigned* indices, const unsigned* types) {
    for (unsigned i = 0; i < count; ++i)
        if (indices[i] < mvKey.size()) mvKey[indices[i]].mType = types[i];
    // Once after the loop is enough, since slopes depend on the final types and not on the order
    // of the changes.
    AdjustAutoControl();
}

void Parameters_cls::ExecCommandDeleteKey(int index) {
    if (index < 0 || index >= GetKeyNumber()) return;
    // Same effect as moving the key past the end and dropping the last one, without relying
    // on 255 being beyond every position.
    mvKey.erase(mvKey.begin() + index);
    AdjustAutoControl();
}

// ---- storing keys ----

void Parameters_cls::SetKey(KeyFrame_cls key, double tolerance) {
    if (tolerance == -1) tolerance = msResolution;
    int hit = -1;
    for (int i = 0; i < GetKeyNumber(); ++i)
        if (std::fabs(mvKey[i].mDoubleIndex - key.mDoubleIndex) < tolerance / 2) hit = i;
    if (msbUndoCommandMake) {
        if (hit < 0) {
            // The index the key lands on after the stable sort: after every key at or before it.
            unsigned m = 0;
            // The comparison must agree with SortKey, or undo would delete the wrong key. For keys
            // at 0, 0.5 and 1, a new key at 0.7 gives m = 2, its index after sorting.
            for (const auto& k : mvKey)
                if (!(k.mDoubleIndex > key.mDoubleIndex)) ++m;
            ParamUndo::PushExec(new ComParamSetKeyC_cls(this, key), new ComParamDelKey_cls(this, m));
        } else {
            // Both commands are built before PushExec runs, so mvKey[hit] is still the old key
            // when the undo command receives it.
            ParamUndo::PushExec(new ComParamOvwtKeyC_cls(this, hit, key), new ComParamOvwtKeyC_cls(this, hit, mvKey[hit]));
        }
        return;
    }
    if (hit >= 0)
        mvKey[hit] = key;
    else
        mvKey.push_back(key);
    SortKey();
    AdjustAutoControl();
}

// Fills key with what the curve gives at t: the value, the type in force there and the slope
// between the neighbours. The list is not changed, but mCurrentValue and mPosedValue are, so a
// caller that needs the edited value must save it first.
void Parameters_cls::SetKeyToValueAt(KeyFrame_cls* key, double t) {
    double value = CalcInterpolatedValue(t, -1, false);
    unsigned type = GetInterpTypeFromDouble(t);
    int n = GetKeyNumber();
    int prev = 0, next = 0;
    int k = FindKeyAt(t, -1);
    if (k >= 0) {
        prev = k > 0 ? k - 1 : 0;
        next = k < n - 1 ? k + 1 : n - 1;
    } else {
        prev = 0;
        // Off a key, the neighbours are the last key before t and the first one after it; past the
        // last key both are the same and the slope is 0.
        for (int i = 0; i < n; ++i)
            if (mvKey[i].mDoubleIndex < t) prev = i;
        next = -1;
        for (int i = 0; i < n; ++i)
            if (mvKey[i].mDoubleIndex > t) {
                next = i;
                break;
            }
        if (next < 0) next = n > 0 ? n - 1 : 0;
    }
    double d1 = (prev != next) ? CalcVelocity(prev, next) : 0.0;
    key->Set(t, type, value, d1, 0.0, false);
}

void Parameters_cls::InsertKey(double t, double value, double d1, double d2, double tolerance, int type) {
    // At -1 the value argument is ignored and the curve's own value at the current time is keyed.
    if (t == -1) {
        t = msCurrentDoubleIndex;
        value = GetInterpolatedValue(t, -1, false);
    }
    KeyFrame_cls key;
    SetKeyToValueAt(&key, t);
    key.SetValue(value, d1, d2, type);
    SetKey(key, tolerance);
}

void Parameters_cls::InsertKeyQueue(double t) {
    // In a linked group the group carries out the insertion, with t passed on unresolved.
    if (mpCParamGroup && mpCParamGroup->IsLinked()) {
        mpCParamGroup->InsertKey(-1, t, -9999, -1);
        return;
    }
    double now = (t == -1) ? msCurrentDoubleIndex : t;
    KeyFrame_cls key;
    SetKeyToValueAt(&key, now);
    // For the types AdjustAutoControl handles, mD1 is computed again once the key is stored; other
    // types start with a flat tangent.
    key.mD1 = 0;
    key.mD2 = 0;
    SetKey(key, -1);
}

// Keys the value held in mCurrentValue, so callers write it there first. A scalar that does not
// depend on time is keyed at 0.
void Parameters_cls::SetChangedValueKey(double t, double d1, double d2, double tolerance, int type) {
    if (t == -1) t = msCurrentDoubleIndex;
    if (!IsTimeDependent()) t = 0;
    if (tolerance == -1) tolerance = msResolution;
    // Read before SetKeyToValueAt, which overwrites mCurrentValue with the curve's value and would
    // lose the edit.
    double v = mCurrentValue;
    int found = FindKeyAt(t, tolerance);
    bool wasSelected = found >= 0 && mvKey[found].mbSelect;
    KeyFrame_cls key;
    SetKeyToValueAt(&key, t);
    key.SetValue(v, d1, d2, type);
    // The command carries the mark, so that redo gives back exactly this state.
    key.mbSelect = wasSelected;
    SetKey(key, tolerance);
    // Evaluates the curve again with the new key, so the value no longer counts as an edit that is
    // not keyed.
    CalcInterpolatedValue(t, -1, false);
}

// ---- moving ----

int Parameters_cls::MoveKey(int index, double dt, unsigned n) { return MoveKeyEx(index, dt, n, nullptr); }

// Moves a key on a grid of n steps. Returns 0 for no move, 1 for a plain move and 3 when the key
// merged into another and the list lost one entry. Sorting and merging change indices, so
// finalIndex tells where the key ended up.
int Parameters_cls::MoveKeyEx(int index, double dt, unsigned n, int* finalIndex) {
    if (finalIndex) *finalIndex = index;
    if (index < 0 || index >= GetKeyNumber()) return 0;
    double mergeTol;
    if (n == 0xFFFFFFFFu) {
        n = static_cast<unsigned>(msFrameNumber);
        mergeTol = msResolution;
    } else {
        mergeTol = n ? 1.0 / n : 1.0;
    }
    double old = mvKey[index].mDoubleIndex;
    double target = 0.0;
    if (n != 0) {
        target = Quantize(old + dt, n);
        target = std::min(1.0, std::max(0.0, target));
    }
    // Compares grid places: with n 100, a key at 0.5 moved by 0.004 snaps back to 0.50 and nothing
    // is pushed, while 0.006 takes it to 0.51.
    if (n == 0 || target == Quantize(old, n)) return 0;
    int hit = -1;
    for (int i = 0; i < GetKeyNumber(); ++i)
        if (std::fabs(mvKey[i].mDoubleIndex - target) < mergeTol / 2) hit = i;
    // A key that only snaps onto the grid near its own place is moved, not merged into itself.
    if (hit == index) hit = -1;
    ParamUndo::OpenBlock("");
    int result;
    if (hit < 0) {
        // The undo command is the same move with its ends swapped.
        ParamUndo::PushExec(new ComParamMoveKey_cls(this, old, target, mergeTol),
                            new ComParamMoveKey_cls(this, target, old, mergeTol));
        result = 1;
        if (finalIndex) *finalIndex = FindKeyAt(target, mergeTol);
    } else {
        // Copied before the commands run, because the entry at index is deleted below and its
        // values are needed for the undo command.
        KeyFrame_cls moved = mvKey[index];
        KeyFrame_cls merged = moved;
        // The merged key keeps the position of the one it replaces, so overwriting does not
        // reorder the list and index is still right for the deletion.
        merged.mDoubleIndex = mvKey[hit].mDoubleIndex;
        merged.mbSelect = true;  // the surviving key ends selected, also on redo
        ParamUndo::PushExec(new ComParamOvwtKeyC_cls(this, hit, merged), new ComParamOvwtKeyC_cls(this, hit, mvKey[hit]));
        ParamUndo::PushExec(new ComParamDelKey_cls(this, index),
                            new ComParamSetKey_cls(this, old, moved.mValue, moved.mD1, moved.mD2, moved.mType));
        // Deleting a lower index shifts the survivor down: index 1 merged into 2 ends at 1.
        int survivor = index < hit ? hit - 1 : hit;
        if (finalIndex) *finalIndex = survivor;
        result = 3;
    }
    ParamUndo::CloseBlock("");
    return result;
}

void Parameters_cls::RemapKeys(double factor) {
    // One user action: the moves (each its own block) undo together.
    ParamUndo::OpenBlock("");
    // Shrinking moves keys left, so it starts at the left and each key enters room already
    // cleared; stretching runs from the right for the same reason. The delta p * (factor - 1)
    // takes 0.8 to 0.4 for a factor of 0.5. Keys at 0 stay.
    if (factor < 1) {
        int i = 0;
        while (i < GetKeyNumber()) {
            double p = mvKey[i].mDoubleIndex;
            // A merge to the left removed entry i, so the next key now has this index and must not
            // be skipped.
            if (p != 0 && MoveKey(i, p * (factor - 1), 0xFFFFFFFFu) == 3) continue;
            ++i;
        }
    } else {
        for (int i = GetKeyNumber() - 1; i >= 0; --i) {
            if (i >= GetKeyNumber()) continue;
            double p = mvKey[i].mDoubleIndex;
            if (p != 0) MoveKey(i, p * (factor - 1), 0xFFFFFFFFu);
        }
    }
    ParamUndo::CloseBlock("");
}

bool Parameters_cls::MoveSelectedKeyByXYQueue(double dt, double dv, double tolerance, double tMin, double tMax,
                                              double vMin, double vMax) {
    if (mpCParamGroup) return mpCParamGroup->MoveSelectedKeyByXY(dt, dv, tolerance, tMin, tMax, vMin, vMax);
    return MoveSelectedKeyByXY(dt, dv, tolerance, tMin, tMax, vMin, vMax);
}

bool Parameters_cls::MoveSelectedKeyByXY(double dt, double dv, double tolerance, double tMin, double tMax,
                                         double vMin, double vMax) {
    if (tolerance == -1) tolerance = msResolution;
    bool valueOnly = false;
    // A time shift below half a tolerance is dropped, leaving a pure value edit, or nothing at all
    // if dv is 0 too.
    if (-tolerance / 2 < dt && dt < tolerance / 2) {
        if (dv == 0) return false;
        valueOnly = true;
    }
    if (GetSelectedKeyNum() == 0) return false;
    ParamUndo::OpenBlock("");
    unsigned n = static_cast<unsigned>(1.0 / tolerance);
    bool moved = false;
    auto shiftValue = [&](int j) {
        if (j < 0 || j >= GetKeyNumber()) return;
        // SetChangedValueKey takes its value from mCurrentValue, so the shifted value goes there
        // first.
        mCurrentValue = mvKey[j].mValue + dv;
        SetChangedValueKey(mvKey[j].mDoubleIndex, 0, 0, tolerance, -1);
        moved = true;
    };
    auto visit = [&](int i) -> bool {  // returns true when the same index must come again
        if (valueOnly) {
            shiftValue(i);
            return false;
        }
        int where = i;
        int r = MoveKeyEx(i, dt, n, &where);
        if (r == 1 || r == 3) moved = true;
        // Uses the index reported by MoveKeyEx, since the key may no longer be at i.
        if (dv != 0) shiftValue(where);
        return r == 3;
    };
    if (dt < 0) {
        int i = 0;
        while (i < GetKeyNumber()) {
            if (!mvKey[i].mbSelect) {
                ++i;
                continue;
            }
            // After a merge the following key has slipped into i, so the index stays.
            if (!visit(i)) ++i;
        }
    } else {
        // Right to left, so a key never overtakes one that is still to be moved. Moved keys
        // may end up to the right; remember which were visited by value.
        std::vector<KeyFrame_cls*> dummy;
        for (int i = GetKeyNumber() - 1; i >= 0; --i) {
            if (i >= GetKeyNumber() || !mvKey[i].mbSelect) continue;
            visit(i);
        }
    }
    // Both limits 0 means no limits. All keys are checked here, selected or not.
    if (tMin != 0 || tMax != 0) {
        int i = 0;
        int guard = 0;
        while (i < GetKeyNumber() && guard++ < 100000) {
            double p = mvKey[i].mDoubleIndex;
            if (p > tMax) {
                if (MoveKey(i, tMax - p, n) != 0) {
                    moved = true;
                    // Clamping may reorder or merge keys, so the scan starts over; the guard
                    // bounds the number of passes.
                    i = 0;
                    continue;
                }
            } else if (p < tMin) {
                if (MoveKey(i, tMin - p, n) != 0) {
                    moved = true;
                    i = 1;
                    continue;
                }
            }
            ++i;
        }
    }
    // As with time, two zeros switch the limits off, and unselected keys are clamped as well.
    if (vMin != 0 || vMax != 0) {
        for (int i = 0; i < GetKeyNumber(); ++i) {
            if (mvKey[i].mValue > vMax) {
                mCurrentValue = vMax;
                SetChangedValueKey(mvKey[i].mDoubleIndex, 0, 0, -1, -1);
                moved = true;
            }
            if (i < GetKeyNumber() && mvKey[i].mValue < vMin) {
                mCurrentValue = vMin;
                SetChangedValueKey(mvKey[i].mDoubleIndex, 0, 0, -1, -1);
                moved = true;
            }
        }
    }
    ParamUndo::CloseBlock("");
    if (!moved) {
        ParamUndo::UndoCurrent();
        return false;
    }
    return true;
}

// Changes tangents and leaves values and positions alone. Only the semi-automatic and manual
// Hermite types respond, yet the result is true whenever a key is selected and dVelocity is not 0.
bool Parameters_cls::MoveSelectedKeyByVY(double dVelocity, double tolerance, double, double) {
    if (dVelocity == 0 || GetSelectedKeyNum() == 0) return false;
    if (tolerance == -1) tolerance = msResolution;
    ParamUndo::OpenBlock("");
    for (int i = 0; i < GetKeyNumber(); ++i) {
        KeyFrame_cls k = mvKey[i];
        if (!k.mbSelect) continue;
        if (k.mType == KEY_HERMITE_SEMIAUTO) {
            // The automatic slope mD1 is recomputed after each edit, so the change has to go into
            // the factor mD2: with mD1 20, a velocity of 20 and dVelocity 10, it becomes 1.5. A
            // zero slope cannot be scaled and keeps its factor.
            double d2 = k.mD1 != 0 ? (k.GetVelocity() + dVelocity) / k.mD1 : k.mD2;
            d2 = static_cast<float>(d2);
            mCurrentValue = k.mValue;
            SetChangedValueKey(k.mDoubleIndex, k.mD1, d2, tolerance, -1);
        } else if (k.mType == KEY_HERMITE) {
            mCurrentValue = k.mValue;
            SetChangedValueKey(k.mDoubleIndex, k.GetVelocity() + dVelocity, k.mD2, tolerance, -1);
        }
    }
    ParamUndo::CloseBlock("");
    return true;
}

// Sets mD2 of each selected key to 0, keeping its value, type and mD1.
void Parameters_cls::SetEaseFactor0Multi(double tolerance) {
    ParamUndo::OpenBlock("");
    for (int i = 0; i < GetKeyNumber(); ++i) {
        KeyFrame_cls k = mvKey[i];
        if (!k.mbSelect) continue;
        mCurrentValue = k.mValue;
        double pos = IsTimeDependent() ? k.mDoubleIndex : 0.0;
        KeyFrame_cls nk;
        SetKeyToValueAt(&nk, pos);
        nk.SetValue(k.mValue, k.mD1, 0.0, static_cast<int>(k.mType));
        // The stored key replaces the selected one, so the mark must travel with it.
        nk.mbSelect = true;
        SetKey(nk, tolerance);
        CalcInterpolatedValue(pos, -1, false);
    }
    ParamUndo::CloseBlock("");
}

void Parameters_cls::SetKeyType(int index, int type) {
    // An unchanged type pushes nothing, so no undo step without effect appears.
    if (index < 0 || index >= GetKeyNumber() || mvKey[index].mType == static_cast<unsigned>(type)) return;
    ParamUndo::PushExec(new ComParamSetKeyType_cls(this, index, type),
                        new ComParamSetKeyType_cls(this, index, mvKey[index].mType));
}

void Parameters_cls::SetKeyTypeMulti(unsigned type) {
    unsigned count = GetSelectedKeyNum();
    if (count == 0) return;
    unsigned* idxDo = new unsigned[count];
    unsigned* typDo = new unsigned[count];
    // Do and undo commands get separate arrays, and nothing here frees them once they are handed
    // over. The loop below must find as many marked keys as GetSelectedKeyNum counted, or it would
    // overrun them.
    unsigned* idxUndo = new unsigned[count];
    unsigned* typUndo = new unsigned[count];
    unsigned c = 0;
    for (int i = 0; i < GetKeyNumber(); ++i) {
        if (!mvKey[i].mbSelect) continue;
        idxDo[c] = idxUndo[c] = i;
        typDo[c] = type;
        typUndo[c] = mvKey[i].mType;
        ++c;
    }
    ParamUndo::PushExec(new ComParamSetKeyTypeMulti_cls(this, count, idxDo, typDo),
                        new ComParamSetKeyTypeMulti_cls(this, count, idxUndo, typUndo));
}

// ---- deleting ----

void Parameters_cls::MoveLastKeyToZero() {
    // The last key is never removed; it goes to time 0, as an undoable edit.
    if (mvKey.empty() || mvKey[0].mDoubleIndex == 0.0) return;
    KeyFrame_cls k = mvKey[0];
    k.mDoubleIndex = 0.0;
    ParamUndo::PushExec(new ComParamOvwtKeyC_cls(this, 0, k), new ComParamOvwtKeyC_cls(this, 0, mvKey[0]));
}

void Parameters_cls::DeleteKeyIndexCommand(int index) {
    // A copy, because the do command erases the entry. The index is not checked here, so the
    // caller must pass a valid one.
    const KeyFrame_cls k = mvKey[index];
    ParamUndo::PushExec(new ComParamDelKey_cls(this, index),
                        new ComParamSetKeyC_cls(this, k));
}

bool Parameters_cls::DeleteKey(double t, double tolerance) {
    if (GetKeyNumber() == 1) {
        MoveLastKeyToZero();
        // False means that no key was removed, even if the lone key was moved to 0.
        return false;
    }
    int k = FindKeyAt(t, tolerance);
    if (k < 0) return false;
    DeleteKeyIndexCommand(k);
    return true;
}

bool Parameters_cls::DeleteKeyQueue(double t) {
    if (mpCParamGroup && mpCParamGroup->IsLinked()) return mpCParamGroup->DeleteKey(t);
    return DeleteKey(t, -1);
}

bool Parameters_cls::DeleteSelectedKey() {
    bool any = false;
    ParamUndo::OpenBlock("");
    int i = 0;
    while (i < GetKeyNumber()) {
        if (!mvKey[i].mbSelect) {
            ++i;
            continue;
        }
        if (GetKeyNumber() == 1) {
            MoveLastKeyToZero();
            ++i;
            continue;
        }
        // The index stays, as the next key slides into it. With three keys all selected, two are
        // deleted and the third goes to 0.
        DeleteKeyIndexCommand(i);
        any = true;
    }
    ParamUndo::CloseBlock("");
    return any;
}

// ---- whole-scalar edits ----

void Parameters_cls::SetTimeDependent(bool on) {
    // Two steps in one block: the keys are cleared with the current value and position, then the
    // flag changes. The memento is built before the clear runs, while the keys are still there.
    ParamUndo::OpenBlock("");
    ParamUndo::PushExec(new ComParamClearKey_cls(this, mCurrentValue, msCurrentDoubleIndex),
                        new ComParamMemento_cls(this));
    auto* undo = new ComParamSetTimeDependent_cls(this, !on);
    auto* doC = new ComParamSetTimeDependent_cls(this, on);
    ParamUndo::PushExec(doC, undo);
    ParamUndo::CloseBlock("");
}

void Parameters_cls::CopyParameterFromP(const Parameters_cls* p) {
    if (!p || p == this) return;
    if (msbUndoCommandMake) {
        ParamUndo::OpenBlock("");
        ParamUndo::PushExec(new ComParamMemento_cls(this, p), new ComParamMemento_cls(this));
        ParamUndo::CloseBlock("");
    } else {
        // Inside an enclosing action the copy is made directly; this scalar keeps its own name,
        // id, change counter and update bits.
        CopyFromP(p, true);
    }
}

void Parameters_cls::Flip() {
    Parameters_cls copy(*this);
    copy.mvKey.assign(mvKey.rbegin(), mvKey.rend());
    // Mirroring the reversed list leaves it ascending without a sort: 0, 0.2, 1 is reversed to 1,
    // 0.2, 0 and becomes 0, 0.8, 1.
    for (auto& k : copy.mvKey) k.mDoubleIndex = 1.0 - k.mDoubleIndex;
    copy.AdjustAutoControl();
    ParamUndo::OpenBlock("");
    ParamUndo::PushExec(new ComParamMemento_cls(this, &copy), new ComParamMemento_cls(this));
    ParamUndo::CloseBlock("");
}

void Parameters_cls::InitSet(double value) {
    ParamUndo::PushExec(new ComParamClearKey_cls(this, value, 0.0), new ComParamMemento_cls(this));
}

// Searches by the same rule as SetKey, so the result is the key that SetKey would overwrite at t,
// or -1 if it would add one.
int Parameters_cls::CheckOverWrite(double t, double tolerance) const {
    if (tolerance == -1) tolerance = msResolution;
    int hit = -1;
    for (int i = 0; i < GetKeyNumber(); ++i)
        if (std::fabs(mvKey[i].mDoubleIndex - t) < tolerance / 2) hit = i;
    return hit;
}

// ---- drag sessions ----

void Parameters_cls::BeginDrag() {
    delete mpDragSnapshot;
    mpDragSnapshot = new Parameters_cls(mStrName, "Untitled", 0, false);
    mpDragSnapshot->CopyFromP(this);
    ParamUndo::Mute(true);
}

void Parameters_cls::EndDrag() {
    // Without a started drag the mute is left untouched, so a stray call cannot cancel someone
    // else's.
    if (!mpDragSnapshot) return;
    // Must come before the push below, which would otherwise be executed and dropped instead of
    // recorded.
    ParamUndo::Mute(false);
    Parameters_cls* before = mpDragSnapshot;
    mpDragSnapshot = nullptr;
    // The sizes are compared first because std::equal reads as many keys from the snapshot as this
    // list has. Selection marks are not compared, so a drag that changed only those leaves no undo
    // entry.
    if (before->mvKey.size() != mvKey.size() ||
        !std::equal(mvKey.begin(), mvKey.end(), before->mvKey.begin(), [](const KeyFrame_cls& a, const KeyFrame_cls& b) {
            return a.mDoubleIndex == b.mDoubleIndex && a.mValue == b.mValue && a.mType == b.mType && a.mD1 == b.mD1 &&
                   a.mD2 == b.mD2;
        })) {
        ParamUndo::PushExec(new ComParamMemento_cls(this, this), new ComParamMemento_cls(this, before));
    }
    delete before;
}
