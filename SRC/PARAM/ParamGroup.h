// A parameter group: N keyframed scalars (one per component id) evaluated together, with an
// optional Lua expression, its text block and clipboard forms, and the group-wide key edits.
// Every animated value of the program is one; dimension 0 makes it a folder of child groups.
#pragma once
#include <iosfwd>
#include <vector>
#include <wx/string.h>

#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "LUA/LuaBase.h"
#include "PARAM/Parameters.h"

class SceneObj_cls;
class ParamGroupGUI_cls;
class ParametersPanel_cls;
class ParamGUICtrl_cls;
class ParamTL_cls;
class wxBoxSizer;

// What the parameter area and the item manipulator read and set of the scene object a group
// belongs to: its selection and loop marks, its pick index, its parent settings and its groups.
// The object's class lives in the scene folder, which builds on this one, so they get these
// through ParamGroup_cls::ObjectFields.
struct ParamObjectFields_cls {
    bool* selected = nullptr;  // null when there is no object
    bool* referenceLoop = nullptr;
    int pickId = -1;
    bool takesParent = false;  // the header menu may give it a parent
    ConfItemSTR_cls* parentObjectName = nullptr;  // "ParentObjectName="
    ConfItemBOOL_cls* useParentScale = nullptr;   // "UseParentScale="
    ParamGroup_cls* rootGroup = nullptr;
    ParamGroup_cls* translateGroup = nullptr;
    ParamGroup_cls* rotationGroup = nullptr;
    ParamGroup_cls* scaleGroup = nullptr;
};

class ParamGroup_cls {
public:
    std::vector<Parameters_cls> mvCParam;     // components, in id order
    std::vector<ParamGroup_cls*> mvpCChild;   // child groups (not owned)
    std::vector<wxString> mvstrID;
    wxString mStrName;
    wxString mstrLabel;
    wxString mstrIndexText;
    SceneObj_cls* mpCSceneObj = nullptr;
    int mActiveComponent = -1;
    bool mbFolder = false;
    bool mbListed = true;
    bool mbShownOnTL = true;
    bool mbVisible = true;
    ConfItemList_cls mCConfList;
    ConfItemINT_cls mCDimension;      // "dimension="
    ConfItemBOOL_cls mCLink;          // "link="
    ConfItemBOOL_cls mCExpression;    // "expression="
    ConfItemBOOL_cls mCShy;           // "shy="
    ConfItemSTR_cls mCStrExpression;  // "strExpression="
    wxString mstrCompiledExpression;
    int mReadDimension = 0;
    // Fixed at construction (the component count); read by the filter controller.
    int miDimension = 0;
    // Values last keyed through SetKeyFrame(values, count): the filter commands read them.
    std::vector<double> mvdValues;  // "dimension=" of the block last read, before clamping

    // ---- Class-wide hooks: filled by Main_cls::LinkStatics and emptied by UnlinkStatics; the
    // panel refresh and row removal by the parameter area for its life, the object fields by the
    // first scene object.
    // Window-side hooks: panel refresh of a group, and the clipboard text (set returns false when
    // the clipboard cannot be opened, get when it offers no text).
    using RefreshPanelsFn = void (*)(ParamGroup_cls* group);
    using SetClipboardFn = bool (*)(const wxString& text);
    using GetClipboardFn = bool (*)(wxString& text);
    static RefreshPanelsFn msfnRefreshPanels;
    static RefreshPanelsFn msfnForgetGUI;  // removes a listed group's rows (the parameter area)
    static SetClipboardFn msfnSetClipboardText;
    static GetClipboardFn msfnGetClipboardText;
    // What a component's time-line track says of the pointer and of the region drag it follows.
    struct TrackState_cls {
        bool mouseOn = false;     // the pointer is over the track
        bool mouseBelow = false;  // the pointer is below the track
        int regionOriginRow = -1; // the row where the region drag started
    };
    using TrackStateFn = TrackState_cls (*)(const ParamTL_cls* track);
    static TrackStateFn msfnTrackState;
    // Told first when a group is destroyed, so that windows showing it let go of it.
    using DestroyedFn = void (*)(ParamGroup_cls* group);
    static DestroyedFn msfnDestroyed;
    // Told when the user chooses a group's row in the time line (the Graph Editor shows it).
    static DestroyedFn msfnChosen;
    // The fields of a scene object (empty for null). Every scene object installs the look-up
    // when it is made, so it is there before any group can name an object.
    using ObjectFieldsFn = ParamObjectFields_cls (*)(SceneObj_cls* object);
    static ObjectFieldsFn msfnObjectFields;
    static ParamObjectFields_cls ObjectFields(SceneObj_cls* object);

    ParamGroup_cls(wxString name, int dimension, const wxString* ids, long long updateBits, bool timeDependent);
    ~ParamGroup_cls();
    ParamGroup_cls(const ParamGroup_cls&) = delete;
    ParamGroup_cls& operator=(const ParamGroup_cls&) = delete;

    int GetDimension() const { return static_cast<int>(mvCParam.size()); }
    bool IsLinked() const { return mCLink.mValue; }
    void RefreshPanels();

    // Hierarchy.
    void AddUpdateBit(int bits);
    void ReplaceID(const wxString& from, const wxString& to);
    Parameters_cls* GetPCParamFromID(const wxString& fullName);
    void SetShownOnTLRecursive(bool shown);
    void CheckSnippingTag(std::vector<bool>* frames);
    void RemapKeys(double factor);
    bool IsConstant() const;
    bool IsKeyFrameAll(double t, double tolerance) const;

    // Evaluation.
    std::vector<double> CalcInterpolatedValue(double t, double tolerance, bool wrap);
    std::vector<double> GetExpressionValue(double t, double tolerance, int index, bool wrap);
    std::vector<double> GetVelocityValue(double t) const;
    void GetInterpolatedValue4Fast(float* out, double t, double, bool wrap) const;
    float GetInterpolatedAlphaValueFast(double t, bool wrap) const;
    double GetNextKeyPosDoubleIndex(double t, double tolerance) const;
    double GetPrevKeyPosDoubleIndex(double t, double tolerance) const;

    // Expression.
    void OpenLua();
    std::vector<double> CallLuaExpression(const std::vector<double>& values, int index);
    // The undoable change of the expression text (the editor's OK).
    void SetExpressionCommand(const wxString& text);
    // The expression editor, opened from the header row's input button (ParamGroupGUI.cpp).
    void OpenExpressionDialog();
    wxString GetExpressionHelpText() const;
    wxString GetStrExpression() const;

    // Text block and clipboard.
    wxString Serialize() const;
    wxString SerializeChilds() const;
    bool ReadStrLine(std::wistream& stream, const wxString& line);
    void CopyTLToCB();
    void PasteTLFromCB();
    bool PasteTLFromText(const wxString& text);
    wxString GetKeyFrameText() const;
    // True when the selected keys reached the clipboard.
    bool CopyKeyFrameToCB();
    void PasteKeyFrameFromCB();
    void PasteKeyFrameFromText(const wxString& text);
    void Export();
    void CopyFromP(const ParamGroup_cls* source);
    void CopyParamGroupFromP(ParamGroup_cls* source);

    // Group-wide key edits.
    void OpenUndoBlock(const wxString& name);
    void CloseUndoBlock(const wxString& name);
    void SetKeyFrame(const double* values, bool force, double t, double tolerance);
    // Keys every component at the current time with count values (the filter's "ParamInit").
    void SetKeyFrame(const double* values, int count);
    // A new object's pose: while the group holds only its default key the values replace it
    // (the pose holds at every frame); a keyed group gets a key at the current time.
    void SetInitialValue(const double* values, int count);
    void SetKeyFrameIfChanged(double t);
    void InsertKey(int component, double t, double value, double tolerance);
    void DeleteSelectedKey();
    bool DeleteKey(double t);
    void SetTimeDependent(bool on);
    void Flip();
    void Swap(int count);
    // The key dialog's OK: values, velocities and ease factors per component, one ease factor
    // for the whole group (ease0), the chosen and the starting interpolation type.
    void ApplyKeyDialog(double t, const double* values, const double* velocities, double ease0, int chosenType,
                        int startType);

    // Selection.
    void SelectAll(bool select);
    void ClearLastSelectedKey();
    bool SelectKeyFrame(double t, double tolerance, bool keepOnMiss, bool exclusive);
    bool SelectKeyFrameRegion(double timeFrom, double timeTo, double valueFrom, double valueTo, int row, bool flag);
    bool SelectKeyByXY(double x, double y, double toleranceX, double toleranceY, bool additive);
    bool SelectSelectedKeyByXY(double x, double y, double toleranceX, double toleranceY, bool additive);
    // The component whose track holds the pointer; the last one when the pointer is below the
    // last track; -1 when neither (or without tracks).
    int GetMouseDimension() const;
    // Whether component i takes part in a region selection or drag that is now over `row`.
    bool IsInRegionRows(int i, int row) const;
    void SetDragTargetOffExcept(int component);

    // Moving.
    bool MoveSelectedKeyByXY(double dt, double dv, double tolerance, double tMin, double tMax, double vMin, double vMax);
    bool MoveSelectedKeyByVY(double dVelocity, double tolerance, double a, double b);
    // A whole drag of keys of this group as one undo entry (see Parameters_cls::BeginDrag).
    void BeginDrag();
    void EndDrag();

    // ---- window side (ParamGroupGUI.cpp): header row and component rows in the parameter area ----
    ParamGroupGUI_cls* mpCParamGroupGUI = nullptr;
    std::vector<ParametersPanel_cls*> mvpCPanel;
    ParamGUICtrl_cls* mpCParamGUICtrl = nullptr;
    void MakeParamGUI(ParamGUICtrl_cls* area, wxBoxSizer* sizer, int level);
    void DestroyGUI();
    void UpdateButtonStatus();
    void SetModeShy(bool shy);
    void HideAndShowOnTL();
    void HideItems();
    void ShowItems();
    bool IsFolded() const;
    // Marks the rows of this group and its children as those of the selected scene object (or
    // not; null selects none); true when a mark changed.
    bool SelectObject(SceneObj_cls* object);
    // The scene object of this group or a child with that pick name, or null.
    SceneObj_cls* GetPCObject(int pickName) const;
    bool mbSelected = false;

private:
    LuaBase_cls mCLua;  // the expression's sandboxed state; opened lazily, closed after a failed call
    std::vector<Parameters_cls*> mvpDragSnapshot;
    bool IsActive(int i) const { return mActiveComponent == -1 || mActiveComponent == i; }
    wxString JoinIds(bool luaNames) const;
};
