// Filter controller: the ordered list of filters of one category (0 Filtering, 1 Object, 2 World).
// Owned by the main object. It makes, names, selects, moves and removes filters, finds them for the
// rest of the program, routes the undo commands' values to them, writes and reads their section
// text, and runs the per-frame operations over them. The list order is the order of application,
// of the panels and of the pick names.
#pragma once
#include "BASE/UpdateBits.h"
#include "DRAW/DrawFilters.h"
#include "FILTER/FilterBase.h"
#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <shared_mutex>
#include <vector>
#include <wx/string.h>

class Main_cls;
class FilterData_cls;
class FilterCopy_cls;
class ParamGroup_cls;
class ParamGUICtrl_cls;
class ArrayAndIndex_cls;
class TagObjectCtrl_cls;
class SceneObj_cls;
class PositionAndDirection_cls;
class MoveItem_cls;
class SnapData_cls;
class wxWindow;
class wxMutex;
class GLAttribute_cls;
class PovRayCtrl_cls;
class PositionAndDirection_cls;
class TagObject_cls;
struct FilterFrameCopy_cls;

// Guards filter deletion against the marking of a new snapshot.
extern wxMutex GCMutexFilters;

class FilterCtrl_cls : public DrawFilterSource_cls {
public:
    FilterCtrl_cls(Main_cls* main, int category);
    ~FilterCtrl_cls();
    FilterCtrl_cls(const FilterCtrl_cls&) = delete;
    FilterCtrl_cls& operator=(const FilterCtrl_cls&) = delete;

    // ---- factory, removal, order, selection ----
    // Creates a filter of the type at the position (-1 or past the end: appended), copying the given
    // data and groups when given. Returns the position used, -1 for a type outside 0-14.
    int AddFilter(int type, int position, FilterData_cls* proto, ParamGroup_cls* translate,
                  ParamGroup_cls* rotate, ParamGroup_cls* scale);
    void RemoveFilter(int position);           // a position outside the list does nothing
    void MoveFilterExe(int position, int step); // swaps position and position + step when both exist
    void ClearFilters();
    int SelectFilter(FilterBase_cls* filter);   // nonzero when any selection changed
    void DeleteSelectedFilter();
    void MoveSelectedFilter(int step);
    // The first free name of the pattern: a name ending in "%02d" gives the type word followed by
    // 00, 01, ... (three digits from 100 on); any other name is kept when it is free and otherwise
    // gets "_2", "_3", ... appended. The pattern is never used as a format.
    wxString GetNewName(const wxString& pattern) const;
    static wxString NamePattern(const wxString& word) { return word + "%02d"; }

    // ---- look-ups ----
    int GetCount() const { return static_cast<int>(mvpCFilters.size()); }
    FilterBase_cls* GetIterN(int n) const { return GetPCBase(n); }
    FilterBase_cls* GetPCBase(int n) const;
    FilterData_cls* GetPCData(int n) const;
    FilterBase_cls* GetPCFilter(const wxString& name) const;
    FilterBase_cls* GetPCFilterByName(const wxString& name) const { return GetPCFilter(name); }
    FilterBase_cls* GetPCFilterByObject(const SceneObj_cls* object) const;
    class Parameters_cls* GetPCParamFromID(const wxString& id) const;
    FilterData_cls* GetPCDataBox() const;
    void GetMatrixDataboxScaleInvd(double m16[16]) const;
    FilterCopy_cls* GetPCCopy() const;
    FilterBase_cls* GetPCAnalytics() const { return FirstValid(12); }
    FilterBase_cls* GetPCFog() const { return FirstValid(5); }
    FilterBase_cls* GetPCBoxCulling() const { return FirstValid(11); }
    FilterBase_cls* GetPCObject(int n) const;
    FilterBase_cls* GetPCLocus(int n) const;
    std::vector<FilterBase_cls*> GetVpCSticks() const { return AllValid(8); }
    std::vector<FilterBase_cls*> GetVpCBG() const { return AllValid(9); }
    SceneObj_cls* GetPCObjectFromGroupLabel(const wxString& label) const;
    std::vector<wxString> GetVstrObjects() const;
    // The Object filters as scene objects (parents and position links), in list order: their
    // current poses, the poses kept for the next frame's preparation, the parent-loop check and
    // the parent tags of their headers on the time line.
    std::vector<SceneObj_cls*> GetVpCSceneObjects() const;
    std::vector<PositionAndDirection_cls*> GetVpCObjectPositionLink() const;
    std::vector<PositionAndDirection_cls*> GetVpCObjectPositionLinkSub() const;
    void CheckReferenceLoop();
    void UpdateParentTag();
    bool IsObjectExist() const;
    bool IsFilterExist(int type) const { return FirstValid(type) != nullptr; }
    std::vector<float> GetVAnalysisResult() const { return std::vector<float>(mfAnalysis, mfAnalysis + 6); }
    int GetPosition(const FilterBase_cls* filter) const;
    std::vector<ParamGroup_cls*> GetVpCRootGroups() const;

    // ---- values for the undo system ----
    wxString GetHeaderStrFromPointer(const void* address) const;
    void SetValue(wxString id, double d, int i, wxString s);
    // The filter an id of GetHeaderStrFromPointer addresses, and the settings address after its
    // name (null when none matches).
    FilterBase_cls* GetPCFilterFromHeader(const wxString& id, wxString& address) const;
    void SetParamInit(wxString name, wxString tag, int dimension, const double* values);
    void UpdateValuesOnPanel();
    void HideAndShowOnPanel();

    // ---- section text (FilterCtrlFile.cpp) ----
    void Serialize(wxString& out) const;
    // Reads the section when the line is this controller's begin line (true then). Damaged records
    // are skipped and named in GetSkippedRecords.
    bool ReadStrLine(std::wistream& stream, const wxString& line, bool paste);
    // One record after a "-FilterBegin" line. False when the record was skipped.
    bool ReadStrLineFilter(std::wistream& stream, bool paste);
    wxString GetStrSerialSelectedFilter() const;
    void Memorize() override;
    bool IsDifferenceExist() const override;
    // A stamp of everything the section text holds (structure, settings, keys); equal stamps mean
    // equal texts. Cheap enough for every frame.
    uint64_t GetChangeStamp() const;
    // Records skipped by the readers since the last call ("record 3: unknown filter type 99").
    std::vector<wxString> TakeSkippedRecords();

    // ---- per-frame operations (FilterCtrlFrame.cpp) ----
    void UpdateInterpolatedValue(double time) override;
    void OpenLua();
    void CloseLua();
    // The factor chain and the compaction of the draw order; ids may be null. Returns the kept count.
    int CheckBoolean(ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids, int particleCount,
                     int entries, double time);
    // Everything the chain, the periodic fold and the box marks of a snapshot at the time read, taken
    // under the shared lock. Work off the GUI thread uses a copy made on it: the panels' direct
    // edits and the paint's poses change the settings there without the lock.
    FilterFrameCopy_cls CopyFrameSettings(double time);
    // The same as the particle drawer takes it.
    std::unique_ptr<DrawFilterFrame_cls> CopyDrawFilterFrame(double time) override;
    // The chain of a copy over the draw order; ids may be null. Returns the kept count.
    static int RunChain(const FilterFrameCopy_cls& filters, ArrayAndIndex_cls* order, const float (*positions)[3],
                        const int32_t* ids, int particleCount, int entries);
    // Keeps the entries whose factor is above 0, in order, with the tag factor x 4096; returns the count.
    static int CompactByFactors(ArrayAndIndex_cls* order, const float* factors, int entries);
    wxString GetStrFilterStatusBoolean(double time) const;
    // Every valid Info filter adds its tags for the drawn order (FilterInfo.cpp); ids may be null.
    void CheckInfo(TagObjectCtrl_cls* tags, ArrayAndIndex_cls* order, const float (*positions)[3], const int32_t* ids,
                   int particleCount, int entries);
    bool IsBooleanChangeConstantColor() const override;
    // The first valid BoxCulling filter's box visibility when its marks fit the snapshot, else null.
    const std::vector<uint8_t>* GetBoxCullingValidity(const SnapData_cls* snapshot) const override;
    void CheckPeriodic(float (*positions)[3], int count);
    // ---- scene objects in the views and in POV-Ray (FilterCtrlScene.cpp) ----
    // Stencil shadows of the Object filters, once per copy of the data box.
    void GLDrawShadow(FilterData_cls* dataBox, double time, int light, int sample, bool copy,
                      const PositionAndDirection_cls& pose);
    // Object and Locus filters, then Text filters; pass 0 before the particles, 1 after them.
    void GLDrawRealObject(FilterData_cls* dataBox, int index, double time, float offset, int lightNumber, bool copy,
                          int pass, const PositionAndDirection_cls& pose);
    void GLDrawRealGrid(double time, const PositionAndDirection_cls& pose, std::vector<TagObject_cls>* tags);
    void GetStrPovInclude(wxString& out, GLAttribute_cls** attributes);
    void GetStrPovRealLocusDefinitions(wxString& out, int index, float offset);
    void GetStrPovBG(wxString& out, double time, PovRayCtrl_cls* pov);
    // Once per copy of the data box, after the writer has set mStrCopyTranslate.
    void GetStrPovRealObject(wxString& out, int index, double time, float offset, bool copy, int tabs,
                             const PositionAndDirection_cls& pose);

    // Gizmos under their pick names.
    void GLDraw(FilterData_cls* dataBox);
    // The pick name of the filter at a position of a controller, and back. Names never meet the
    // camera (0), the anchor (1) or the lights (10-16), nor each other, for any number of filters.
    static int GetPickName(int category, int position);
    static bool DecodePickName(int name, int& category, int& position);

    // The controller of each category that the main object made.
    static FilterCtrl_cls* mspCInstances[3];
    static FilterCtrl_cls* GetPCCtrl(int category)
    {
        return category >= 0 && category < 3 ? mspCInstances[category] : nullptr;
    }
    // The time line's parameter area: linked by Main_cls::LinkStatics once the main window's
    // contents exist, dropped by the time-line half when it goes.
    static ParamGUICtrl_cls* mspCParamGUICtrl;
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics; the selection is dropped by
    // Main_cls::LinkedDelete, the main link emptied by UnlinkStatics.
    static Main_cls* mspCParentMainLink;
    // The main object's selection of a filter (pastes select the new filter).
    static void (*msfnSelectFilter)(FilterBase_cls* filter);

    // The pane goes before the controller (with the main window): the panels go with it.
    void ForgetPane();

    int miCategory;
    wxWindow* mpCPane = nullptr;  // the filter pane (not owned)
    std::vector<FilterBase_cls*> mvpCFilters;
    wxString mStrCopyTranslate;
    wxString mStrMemorized;
    float mfAnalysis[6] = {0, 0, 0, 0, 0, 0};
    // Readers off the GUI thread (the Object filters' atlas marks, a copy of the frame settings) hold
    // it shared while they walk the list; every change of the list or of a filter's settings through
    // the controller holds it exclusively. The panels' direct edits and the paint's poses are made on
    // the GUI thread without it: the next frame's preparation reads a copy made there instead.
    mutable std::shared_mutex mCListMutex;

private:
    FilterBase_cls* FirstValid(int type) const;
    wxString StatusBoolean(double time) const;  // GetStrFilterStatusBoolean without the lock
    std::vector<FilterBase_cls*> AllValid(int type) const;
    void DeletePolymorph(FilterBase_cls* filter);
    uint64_t mMemorizedStamp = 0;
    std::atomic<uint64_t> mStructureCounter{1};
    std::vector<wxString> mvstrSkipped;
    int miRecordCount = 0;
};
