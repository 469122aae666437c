// One keyframed scalar: a sorted key list over the normalised scene time, with evaluation,
// key editing through undo commands, selection and text forms. Every animated number of the
// program is a component (Parameters_cls) of a parameter group (ParamGroup_cls).
#pragma once
#include <cstdint>
#include <iosfwd>
#include <vector>
#include <wx/string.h>

#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "PARAM/KeyFrame.h"

class ParamGroup_cls;
class ParamTL_cls;
class Main_cls;
class TimeCtrl_cls;
class PDataSeqCtrl_cls;
class InputStream_cls;

class Parameters_cls {
public:
    std::vector<KeyFrame_cls> mvKey;  // ascending positions, at least one key
    wxString mStrName;                // full name: group name, blank, component id
    wxString mstrID;                  // component id
    long long mUpdateBits = 0;        // carried by every undo command on this scalar
    ConfItemList_cls mCConfList;
    ConfItemBOOL_cls mCTimeDepend;  // "timeDepend="
    ConfItemINT_cls mCPeriodic;     // "periodic=": period of the values, 0 = none
    ParamGroup_cls* mpCParamGroup = nullptr;
    int mComponentIndex = 0;
    int mLastSelectedKey = -1;
    ParamTL_cls* mpCParamTL = nullptr;  // timeline track; the window side sets it
    int mChangeCounter = 0;             // raised by every executed undo command
    double mCurrentValue = 0.0;
    // mCurrentValue as it was last brought to a time or keyed. A different mCurrentValue was
    // written since (a panel's field, a drag) and is an edit that is not keyed yet.
    double mPosedValue = 0.0;

    // Shared scene-time state.
    static double msCurrentDoubleIndex;
    static double msCurrentTime;
    static double msResolution;
    static int msFrameNumber;
    static int msAnimInterp;
    static bool msbUndoCommandMake;

    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics, dropped by
    // Main_cls::LinkedDelete before the objects they point at go.
    static Main_cls* mspCMainLink;
    static TimeCtrl_cls* mspCTimeCtrlLink;
    static PDataSeqCtrl_cls* mspCPDataSeqCtrlLink;
    // The lookup of a scalar by full name that undo commands use (the main object searches
    // every group), and the data-sequence snipping mark.
    using FindParamFn = Parameters_cls* (*)(const wxString& fullName);
    using SetSnippingFn = void (*)(int dataIndex);
    static FindParamFn msfnFindParam;
    static SetSnippingFn msfnSetSnipping;

    Parameters_cls(wxString name, wxString id, long long updateBits, bool timeDependent);
    Parameters_cls(const Parameters_cls& other);
    Parameters_cls& operator=(const Parameters_cls& other);
    ~Parameters_cls();

    // Copies settings, keys, current value and change counter; name and id too unless
    // keepNames. Owner, index, track and last selected key stay.
    void CopyFromP(const Parameters_cls* p, bool keepNames = false);
    void DefineConfList();
    void AddUpdateBit(int bits) { mUpdateBits |= bits; }
    void ExecCommandTimeDependent(bool on) { mCTimeDepend.mValue = on; }
    bool IsTimeDependent() const { return mCTimeDepend.mValue; }
    int GetPeriod() const { return mCPeriodic.mValue > 0 ? mCPeriodic.mValue : 0; }
    void GroupRefresh();
    static TimeCtrl_cls* GetPCTimeCtrl() { return mspCTimeCtrlLink; }
    static PDataSeqCtrl_cls* GetPCPDataSeqCtrl() { return mspCPDataSeqCtrlLink; }

    // Liveness of scalars, so that an undo command never touches a destroyed one.
    uint64_t GetSerial() const { return mSerial; }
    static bool IsAlive(const Parameters_cls* p, uint64_t serial);

    // Scene length.
    static void SetFrameNumber(int frames, int stepsPerFrame);
    static double Quantize(double x, unsigned n);
    void RemapKeyFrame(int a, int b);
    void CheckSnippingTag(std::vector<bool>* marks);

    // Queries (t -1: current time; tolerance -1: resolution).
    int GetKeyNumber() const { return static_cast<int>(mvKey.size()); }
    double GetKeyFrameDoubleIndex(int i) const;
    double GetKeyFrameValue(int i) const;
    double GetKeyFrameValueD1(int i) const;
    double GetKeyFrameValueD2(int i) const;
    int GetKeyFrameIndexFromDouble(double t, double tolerance, bool orBefore) const;
    int GetKeyFrameIndexToInsert(double t, double tolerance) const;
    double GetNextKeyPosDoubleIndex(double t, double tolerance) const;
    double GetPrevKeyPosDoubleIndex(double t, double tolerance) const;
    bool IsKeyFrame(double t, double tolerance) const;
    unsigned GetInterpTypeFromDouble(double t) const;
    int GetAdjacentKey(double t, int direction) const;

    // Evaluation.
    double CalcInterpolatedValue(double t, double tolerance, bool wrap);
    double GetInterpolatedValue(double t, double tolerance, bool wrap) const;
    double GetInterpolatedValueFast(double t) const;
    double GetVelocityValue(double t) const;
    bool IsValueChanged(double t) const;
    bool IsCurrentValueEdited() const;
    void AdjustAutoControl();
    void SortKey();
    double CalcVelocity(int i, int j) const;
    double GetInterpolateStep(double s, int i) const;
    double GetInterpolateLinear(double s, int i) const;
    double GetInterpolateHermite(double s, int i) const;
    double GetInterpolateVelocityHermite(double s, int i) const;
    double GetHermiteVelocity(int i) const { return mvKey[i].GetVelocity(); }
    static double GetValue1Periodic(double y0, double y1, double P);

    // Key editing through undo commands.
    void SetKey(KeyFrame_cls key, double tolerance);
    void SetKeyToValueAt(KeyFrame_cls* key, double t);
    void InsertKey(double t, double value, double d1, double d2, double tolerance, int type);
    void InsertKeyQueue(double t);
    void SetChangedValueKey(double t, double d1, double d2, double tolerance, int type);
    int MoveKey(int index, double dt, unsigned n);
    void RemapKeys(double factor);
    bool MoveSelectedKeyByXY(double dt, double dv, double tolerance, double tMin, double tMax, double vMin,
                             double vMax);
    bool MoveSelectedKeyByXYQueue(double dt, double dv, double tolerance, double tMin, double tMax, double vMin,
                                  double vMax);
    bool MoveSelectedKeyByVY(double dVelocity, double tolerance, double, double);
    void SetEaseFactor0Multi(double tolerance);
    void SetKeyType(int index, int type);
    void SetKeyTypeMulti(unsigned type);
    bool DeleteKey(double t, double tolerance);
    bool DeleteKeyQueue(double t);
    bool DeleteSelectedKey();
    void SetTimeDependent(bool on);
    void CopyParameterFromP(const Parameters_cls* p);
    void Flip();
    void InitSet(double value);
    int CheckOverWrite(double t, double tolerance) const;

    // Direct forms, without undo commands.
    void ExecCommandSetKey(const KeyFrame_cls& key);
    void ExecCommandSetKey(double position, double value, unsigned type, double d1, double d2);
    void ExecCommandInitSet(double value, double position);
    void ExecCommandOvwtKey(unsigned index, const KeyFrame_cls& key);
    void ExecCommandMoveKey(double from, double to, double tolerance);
    void ExecCommandSetKeyType(unsigned index, unsigned type);
    void ExecCommandSetKeyTypeMulti(unsigned count, const unsigned* indices, const unsigned* types);
    void ExecCommandDeleteKey(int index);

    // Drag sessions: every change between begin and end is applied directly and the whole
    // drag becomes one undo entry when it ends.
    void BeginDrag();
    void EndDrag();

    // Text forms.
    wxString Serialize() const;
    bool ReadStrLine(std::wistream& in, const wxString& line);
    wxString GetStrKeyFrames(double offset) const;
    void PasteKeyFrameFromStream(InputStream_cls& in);
    wxString GetStrExpression(const wxString& name) const;

    // Selection.
    int GetSelectedKeyNum() const;
    int GetFirstSelectedKeyIndex() const;
    double GetFirstSelectedKeyDoubleIndex() const;
    int OnWhichKeyFrame(double t, double tolerance) const;
    void SelectAll(bool on);
    void SelectKeyFrameAdditionally(double t);
    int SelectKeyFrame(double t, double tolerance, bool keepOnMiss, bool exclusive);
    void SelectKeyFrameQueue(double t, double tolerance, bool keepOnMiss, bool exclusive);
    bool SelectKeyFrameRegion(double t0, double t1, double y0, double y1, int mark, bool byVelocity);
    bool SelectKeyFrameRegionQueue(double t0, double t1, double y0, double y1);
    bool SelectKeyByXY(double t, double dt, double y, double dy, bool byVelocity);
    bool SelectSelectedKeyByXY(double t, double dt, double y, double dy, bool byVelocity);


private:
    uint64_t mSerial = 0;
    void Register();
    void Unregister();
    double EvalAt(double t, double tolerance, bool wrap) const;
    int FindKeyAt(double t, double tolerance) const;  // first key in [t - tol/2, t + tol/2)
    int MoveKeyEx(int index, double dt, unsigned n, int* finalIndex);
    void DeleteKeyIndexCommand(int index);
    void MoveLastKeyToZero();
    Parameters_cls* mpDragSnapshot = nullptr;
};

// Change detector an owner keeps beside a group it watches.
class ParamGroupStatus_cls {
public:
    std::vector<int> mvChangeCounter;
    bool IsParamGroupChanged(ParamGroup_cls* group);
};

// Parameter edits made while this lives are part of an enclosing action (a command, a record
// being read), not new undo pairs of their own.
class NoParamUndo_cls {
public:
    NoParamUndo_cls() : mbOld(Parameters_cls::msbUndoCommandMake) { Parameters_cls::msbUndoCommandMake = false; }
    ~NoParamUndo_cls() { Parameters_cls::msbUndoCommandMake = mbOld; }
    NoParamUndo_cls(const NoParamUndo_cls&) = delete;
    NoParamUndo_cls& operator=(const NoParamUndo_cls&) = delete;

private:
    bool mbOld;
};
