// The particle drawer of one data sequence: keeps the drawn snapshot in step with the frame to
// be shown (swapping in what the next-frame preparation built during playback), redoes the depth
// order when due and chooses the drawing path (points here; billboards, spheres and objects
// have their place in the dispatch). Owned by PDataSequence_cls; called by the views' paint.
#pragma once
#include "DRAW/BillboardSequential.h"
#include "DRAW/BillboardThreaded.h"
#include "DRAW/DrawCameras.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/ShadowVolume.h"
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class PDataBlock_cls;
class PDataSequence_cls;
class GLAttribute_cls;
class TimeCtrl_cls;
class ThreadPrepareNextStep_cls;

class GLDrawData_cls : public GLDrawSphere_cls {
public:
    explicit GLDrawData_cls(PDataSequence_cls* sequence = nullptr);
    ~GLDrawData_cls();
    // Lets every data sequence made from now on own a drawer (called by the main object).
    static void RegisterWithSequences();
    // Draws, once per context and with nothing reaching the picture, the point states the
    // point roads use most (a colour or a colour array, blended or not, depth written), so that
    // the software renderer compiles their shaders when the view starts, not inside the first
    // picture of a project. The view calls it when its context is first made.
    static void WarmPointStates();
    static int msWarmedPointStates;  // the states drawn by the last call (for tests)

    // Preferences the main object copies in when they are read or changed (GUI thread).
    static int msPrefUseDisplayList;   // PREF_USE_DISPLAYLIST: 0 none, 1 display lists, 2 buffer objects
    static int msPrefDisplayListMax;   // PREF_DISPLAYLIST_MAX
    static int msPrefBeforeInterp;     // PREF_BEFORE_INTERP
    // The snapshot index and scene time being drawn (set by the view).
    static int msCurrentIndex;
    static double msCurrentDoubleIndex;

    void SetCameraPos(const double* p);
    void SetCameraDir(const double* v);
    void SetCameraBaseDir(const double* forward, const double* up);
    void SetCopyTranslateInfo(const float* translation);
    void SetLightSourceInfo(int light, const float* v, double p1, double p2);
    // The same with the two light angles taken from the vector (ShadowVolume_cls::GetLightAngles).
    void SetLightSourceInfo(int light, const float* v);

    // The view's cameras of this paint (its draw record's relative camera and relative next
    // camera, StructDrawInfo::GetDrawCameras). Finishes a preparation that was told the camera
    // follows.
    void SetCameraInfo(const DrawCameras_cls& cameras);
    // Makes the drawn snapshot match the frame (block, offset within the step, normalised time,
    // frame number). The camera comes first (SetCameraInfo, or the setters above, which prepare
    // the next frame for the same camera), unless cameraFollows: then the check of the prepared
    // depth order and the start of the next preparation wait for SetCameraInfo (a view that
    // prepares its particles before it updates its camera).
    void GLDrawPrepareParticleSnap(PDataBlock_cls* block, GLAttribute_cls** attrs, double offset, double time,
                                   int frame, TimeCtrl_cls* clock, bool cameraFollows = false);
    // Draws the drawn snapshot for one part of the picture.
    void GLDraw(int part, int sample, bool repeat, GLAttribute_cls** attrs);
    void GLDrawEnd();
    void WaitThreadPreparingNext();
    bool IsPreparingNext() const { return mpCThreadPrepare != nullptr; }
    // Frames whose prepared snapshot was swapped in / rebuilt although playing (for the views' log and tests).
    int miPrecalcSuccess = 0;
    int miPrecalcFail = 0;
    // Frames whose prepared depth order was used (not sorted again on the GUI thread).
    int miPreparedOrderUsed = 0;
    // Draws of the snapshot's particles begun (one per part, pass and copy; for tests).
    int miParticleDrawCount = 0;

    int ZSortExec(SnapData_cls* snap, GLAttribute_cls* attr);
    static float GetSteppingAlphaFactor(int k);
    static float GetSteppingRadiusFactor(int k);

    void EnableLight(bool on);
    void EnableTexture2D(bool on);
    void EnableDepthMask(bool on);

    // Point paths.
    void GLDrawPointArrayElement(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr);
    void GLDrawPointAllDisplayList(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr);
    // Depth test, blending by the type's function, no texture or lighting: the per-particle
    // colour point paths.
    void BeginBlendedPoints(GLAttribute_cls* attr);
    // Preference 0 with byte colours: positions and colours as client arrays, one call.
    void GLDrawPointClientArrays(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr);
    // The draw order's particle indices of one ensemble sample into mpPointIndexList; the count.
    // entriesView: a caller that hands the list only to DrawPointIndexList lets a large sorted
    // order's entries stand for it (mpPointIndexEntries) instead of a copy of their indices.
    int BuildPointIndexList(int n, int sample, int samples, bool ensemble, bool entriesView = false);
    // The list as indices in mpPointIndexList when only the entries stand for it (a draw that
    // needs an index array after all); false when it cannot be made.
    bool MaterializePointIndexList();
    // The first count entries of that list to GL as points, from the arrays set up. Given the
    // arrays set up (positions, and colours with their GL type and bytes per particle, or null),
    // a list in another order than the file's goes through DrawPointListGathered.
    void DrawPointIndexList(int count, const float (*positions)[3] = nullptr, const void* colours = nullptr,
                            unsigned colourType = 0, int colourBytes = 0);
    // The listed particles' positions (and colours) copied in list order by the worker pool into
    // buffer objects and drawn as plain arrays, the same points in the same order as
    // glDrawElements over the whole arrays: a software renderer fetches the vertices of a
    // depth order much faster so. Leaves the client arrays pointing at positions and colours;
    // false (nothing drawn) when the buffers cannot be mapped or mbGatherPointLists is off.
    bool DrawPointListGathered(int count, const int* list, const float (*positions)[3], const void* colours,
                               unsigned colourType, int colourBytes);
    // The same for more than miDrawSlicePoints points where the driver has fences: each slice is
    // copied into one of a ring of GATHER_RING slice-sized buffers while the renderer fills the
    // slices sent before it (at most GATHER_RING unfinished), so no copy of the whole list is made
    // and the copy overlaps the fill. The copy of the next slice runs on pool threads while this
    // thread hands the current one to the driver (whose vertex work runs on the calling thread).
    // The order is list, or else the indices of entries.
    bool DrawPointListGatheredInSlices(int count, const int* list, const ArrayAndIndex_cls* entries,
                                       const float (*positions)[3], const void* colours, unsigned colourType,
                                       int colourBytes);
    static constexpr int GATHER_RING = 4;  // slice buffers: the slices in flight and the one being copied
    unsigned muSliceGatherBuffers[2 * GATHER_RING] = {};
    size_t muSliceGatherBytes[2 * GATHER_RING] = {};
    // False: depth-ordered point lists go to GL as index lists (the tests compare both pictures).
    bool mbGatherPointLists = true;
    // True when every one of the n byte colours has alpha 255 (split over the worker pool).
    static bool AllAlphaFull(const unsigned char (*rgba)[4], int n);
    // Mixed point classes in a depth order under the normal blend function whose colours are all
    // opaque are drawn without blending: each point replaces what it covers either way, the same
    // pixels for less work. False blends them all (the tests compare both pictures).
    bool mbOpaquePointsUnblended = true;
    int miUnblendedPointDraws = 0;  // state groups drawn so (for tests)
    unsigned muGatherBuffers[2] = {0, 0};
    size_t muGatherBytes[2] = {0, 0};
    // Gathered copies of at least this many bytes of positions (a million particles) are let go
    // after their draw instead of kept for the next paint (lowered by tests to reach that road).
    size_t muKeptGatherBytes = 12u * 1000000u;
    int miGatheredDraws = 0;  // draws made through the gathered buffers (for tests and benchmarks)
    // Points first .. first + count - 1 of the arrays set up, in slices of miDrawSlicePoints with
    // at most DRAW_SLICES_IN_FLIGHT of them unfinished. llvmpipe bins a draw into scenes while its
    // threads fill the earlier ones, and each scene keeps the binned data of its last use until
    // it is used again: one draw of millions of points that runs ahead of the fill leaves as many
    // scenes full (hundreds of MiB for 10M points) for as long as the context lives. The same
    // pixels in the same order either way. What the scenes keep after a draw grows with the
    // slice (10M points of size 10, played: about 64 MiB above the started program at 524,288,
    // 44 at 262,144, 16 at 131,072), while the time of a played frame did not change measurably.
    void DrawPointArraysInSlices(int first, int count);
    // The points of the slice that starts at done of count (see GLDrawPoint.cpp).
    static int SliceLength(int done, int count, int slice);
    static constexpr int TAIL_SLICES = 8;
    // Lets go of the point lists of a depth-ordered pass of at least LARGE_POINT_LIST particles.
    void ReleaseDepthOrderedLists();
    static constexpr int LARGE_POINT_LIST = 1000000;
    static constexpr int DRAW_SLICES_IN_FLIGHT = 3;
    int miDrawSlicePoints = 131072;  // lowered by tests to reach the sliced road with small data
    int miLastDrawSlices = 0;  // slices of the last such draw (for tests)
    void GLDrawPointAllVBO(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr);
    void GLDrawPointAllUseCache(int n, int sample, SnapData_cls* snap, GLAttribute_cls* attr);
    void DeletePointDisplayLists();
    // Mixed types in one depth order, each particle with the attributes of its class.
    void GLDrawSequential(int part, int sample, bool repeat, GLAttribute_cls** attrs);
    static int msPrefCachedSort;  // PREF_CACHED_SORT: 1 holds one particle back for fewer state changes
    static int msPrefSwitchForDebug;  // PREF_SWITCH_FOR_DEBUG: not 0 gathers the sequential quads into arrays
    // The same when every drawn class is points: the order's particles as index arrays over the
    // snapshot's positions and colours (without a depth order one draw per state group, with one
    // a draw per run of a state), sizes per point through the point program, wide colours
    // converted; false (nothing drawn) when the mix needs the per-particle road.
    bool GLDrawSequentialPoints(int sample, GLAttribute_cls** attrs);
    // False: mixed point classes take the per-particle road too (the picture the arrays are
    // checked against).
    bool mbPointArrays = true;
    // Draw calls of the last pass through the point arrays (0: it took the per-particle road).
    int miSequentialPointDraws = 0;
    std::vector<int> mvSequentialPointList, mvSequentialPointGrouped;
    std::vector<float> mvSequentialPointSize, mvSequentialPointColourF;
    std::vector<uint8_t> mvSequentialPointColour8;
    unsigned muSequentialPointBuffers[3] = {0, 0, 0};
    BillboardSequential_cls mCSequentialCommands;
    // The last sequential pass, one word per event: "b<t>" blending set for class t, "c<t>" batch
    // closed for a class change, "d<t>.<i>" particle i drawn as class t (for the views' log and tests).
    std::string mstrLastSequentialLog;
    // --- Shadow pass (stencil shadow volumes of the particles). The view's scene pass, per light
    // that casts shadows and per copy: SetLightSourceInfo(light, light vector) (or with the two
    // angles that ShadowVolume_cls::GetLightAngles gives), its stencil state (stencil test
    // on, function always, depth writes and colour writes off, back faces culled), then
    // GLDrawShadowPass(part, sample, repeat, attrs) and GLDrawEnd(); afterwards, when
    // GetShadowVolume()->mbUsed, the fill of the shadowed pixels (ShadowVolume_cls::PaintShadow
    // under a stencil test "not equal 0"). A type with "CastShadow=" 3 is drawn only here.
    void GLDrawShadowPass(int part, int sample, bool repeat, GLAttribute_cls** attrs);
    ShadowVolume_cls* GetShadowVolume() { return mpCShadowVolume.get(); }
    // The shadow volumes of one type (single-type entries).
    void GLDrawShadowVolumeAll(int n, const float (*pos)[3], const float* radii, float size, float alphaFactor,
                               SnapData_cls* snap, GLAttribute_cls* attr, bool oneColour, bool constantRadius,
                               int sample, bool billboard);
    // What the shadow pass of mixed classes needs of one class, indexed by the class byte.
    struct ShadowClass {
        bool cast = false;  // casts from the current light, receives it, and is neither point nor hidden
        int drawType = 8;  // DrawTypeCode as drawn (Hide), also for a shadow-only class
        int radiusType = 0;
        float sizeFactor = 1;
        bool billboardKind = false;
        float alphaFactor = 1;
        ShadowVolume_cls::CastSelection selection;  // opacity rule of a transparent ensemble
        const float* values = nullptr;              // its ambient curve's values per particle
    };
    // The shadow volumes of mixed classes in draw order (the sequential drawer's shadow pass).
    void GLDrawShadowVolumeSequential(SnapData_cls* snap, int n, int sample, const ShadowClass* classes,
                                      const uint8_t* classBytes);
    // The mesh and billboard kinds: drawn by their own drawers, which take these entries.
    void GLDrawBillboardAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample);
    // Billboards as points that the type's billboard program ("GasShader=" 1, 3 or 4) expands.
    void GLDrawBillboardAllPSprite(int n, SnapData_cls* snap, GLAttribute_cls* attr, bool withNormals);
    BillboardShape_cls MakeBillboardShape(const SnapData_cls* snap, GLAttribute_cls* attr, bool facing) const;
    // The type's sprite program is built and the program set is on.
    static bool IsSpriteProgramReady(const GLAttribute_cls* attr);
    // Whether the Filtering controller's filters weight particles one by one (a soft Boolean border).
    static bool FiltersChangeColour();
    // Every particle of the type takes the snapshot's first colour: no colour curve, no filter
    // weighting and, where the alpha rule counts (plainAlpha), the plain alpha factor.
    static bool IsOneColour(GLAttribute_cls* attr, bool plainAlpha);
    // Lights in use, handed to the lit programs (the view sets it before drawing).
    void SetLightNumber(int lights) { miLightNumber = lights; }
    int miLightNumber = 1;
    void GLDrawSphereAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample);
    void GLDrawObjectAll(int n, SnapData_cls* snap, GLAttribute_cls* attr, int sample);

    // What the last GLDraw did, for the views' messages and the tests: 0 nothing, 1 index
    // array, 2 display list, 3 buffer objects, 4 sequential, 5 a kind without its drawer yet,
    // 6 billboard blocks, 7 threaded billboards, 8 spheres, 9 objects, 10 point-sprite billboards.
    int miLastPath = 0;
    // The threaded billboard path's buffers and its last drawing log.
    std::unique_ptr<BillboardThreaded_cls> mpCThreadedBillboards;
    std::string mstrLastBillboardLog;

    // --- state (GUI thread; the prepared members also by the preparation thread, see below)
    PDataSequence_cls* mpCSequence;
    int* mpPointIndexList = nullptr;
    // The list is the draw order's own indices (ZSortOrder_cls::indices), not a copy: never freed here.
    bool mbPointIndexListBorrowed = false;
    // Not null: the list is the indices of these entries of the draw order (a large sorted order
    // while playing, held as entries), read where they are; mpPointIndexList is then null.
    const ArrayAndIndex_cls* mpPointIndexEntries = nullptr;
    void FreePointIndexList();
    int miPointIndexListLength = -1;
    bool mbPointIndexListReusable = false;
    bool mbPointIndexListIdentity = false;  // the list is 0, 1, 2 ...: file order
    int miDrawnEntryCount = 0;
    std::unique_ptr<ZSort_cls> mpCZSort;
    std::unique_ptr<ZSort_cls> mpCZSortPrepare;
    // The work array of the next-frame preparation's sorts, kept from frame to frame while playing
    // (a fresh one faults in its pages at every sort; a sort that ends in it hands it to the
    // prepared order for the order's old entries) and let go once the drawer paints a frame
    // that is not played.
    ZSortOrder_cls mCPrepareSortWork;
    // A paint of this playback read a played order's entries (made from its indices): the
    // preparations' exact sorts keep their entries (ZSort_cls::mbSortsToIndices).
    bool mbPlayedOrderEntriesRead = false;
    // The count of frame-dependent uses (BASE/UpdateBits.h) when this drawer began, with its
    // sequence: a script run since may have left something keyed by the time in any cache.
    long long mllFrameUsesAtStart = 0;
    int miKeyMode = 1;
    int miDownsizeType = 0;
    int miSortAlgorithm = 0;  // "Z-Sort Algorithm" of the order being built
    unsigned muPointDisplayListBase = 0;
    uint64_t mPointDisplayListStamp = 0;
    bool mbPointDisplayListHasStamp = false;
    int miPointsInDisplayList = 0;
    int miDisplayListParticleNum = 0;
    int miDisplayListNum = -1;
    // The next-frame preparation: the spare snapshot and the done flag are touched by the
    // preparation thread between its start and the flag's release; the GUI thread reads them
    // only after an acquire of the flag.
    SnapData_cls* mpCSnapShotPrepare = nullptr;
    std::unique_ptr<ThreadPrepareNextStep_cls> mpCThreadPrepare;
    std::atomic<bool> mbPrepareDone{false};
    int miPreparedFrame = -1;
    double mdPreparedTime = -1;
    double mdPreparedOffset = -1;
    // The camera the next frame is prepared for (the view's relative next camera); without one
    // the current camera.
    bool mbNextCamera = false;
    float mfNextCameraPos[3] = {0, 0, 0};
    float mfNextCameraDir[3] = {0, 0, -1};
    // The second half of a preparation whose camera follows: the prepared order swapped in with
    // the snapshot waits for its check, the frame's inputs for the next preparation's start.
    struct PendingFinish {
        bool pending = false;
        bool orderWaiting = false;
        PDataBlock_cls* block = nullptr;
        GLAttribute_cls** attrs = nullptr;
        double offset = 0;
        int frame = 0;
        TimeCtrl_cls* clock = nullptr;
        wxString log;
    } mCPendingFinish;
    void FinishPreparation();
    int miLightIndex = 0;
    std::unique_ptr<ShadowVolume_cls> mpCShadowVolume;
    // The snapshot the current draw order was built for: a shadow pass before any normal pass
    // of a new snapshot sorts first, so it never reads an order of other particles.
    uint64_t mOrderSnapStamp = 0;
    bool mbOrderHasStamp = false;
    double mdLightVector[3] = {0, 0, 1};
    double mdLightParam[2] = {0, -90};  // the angles of the vector above
    bool mbShadowPass = false;
    // Pseudo objects with an atlas: each particle's cell from the object's script; the grid size.
    int MarkAtlasCells(SnapData_cls* snap, GLAttribute_cls* attr);
    // The cell of a script's slot in a g x g atlas, and the memo a marking is recognised by.
    static uint8_t AtlasCell(int slot, int grid) { return static_cast<uint8_t>(slot % (grid * grid)); }
    static std::string AtlasMemo(const void* object, int grid, const wxString& script, uint64_t stamp);
    bool mbLightOn = false;
    bool mbTexture2DOn = false;
    bool mbDepthMaskOn = true;

    // The draw order a cache was filled from: the sort object and its build count.
    struct OrderKey {
        const void* sort = nullptr;
        uint64_t builds = 0;
        bool operator==(const OrderKey& o) const { return sort == o.sort && builds == o.builds; }
    };
    OrderKey mCIndexListOrder, mCDisplayListOrder, mCVBOOrder;
    OrderKey CurrentOrderKey() const
    {
        return mbCulledOrder ? OrderKey{&mCCulledOrder, mCulledBuilds}
                             : OrderKey{mpCZSort.get(), mpCZSort->GetBuildCount()};
    }
    // --- BoxCulling (GLDrawCulling.cpp): while one GLDraw runs, the order the kinds draw from may
    // be the depth order without the particles of sub-boxes outside the view.
    // Fills mCCulledOrder from the first n entries of the depth order; the kept count, or -1 when
    // no valid BoxCulling filter has marks and a list that fit this snapshot (nothing is culled).
    int CullOrderByBoxes(const SnapData_cls* snap, int n);
    ZSortOrder_cls mCCulledOrder;
    bool mbCulledOrder = false;
    uint64_t mCulledBuilds = 0;
    // Entries the last GLDraw left out by sub-box (for the views' log and tests).
    int miCulledEntryCount = 0;
    // The point size every point path uses: "PointSize=" times the downsizing compensation
    // (times the square root of the sample count when ensemble downsizing 2 is on).
    float PointSizeFor(const GLAttribute_cls* attr, int ensembleSamples, bool ensembleDownsize2) const;

private:
    void ForgetPrepared();
    // Waits for the next-frame preparation, then tells whether it was built from this block's
    // current arrays (a reload between the preparation and its use makes it stale).
    bool PreparedIsOf(const PDataBlock_cls* block);
    void BeginPointShader(GLAttribute_cls* attr, float pointSize);
    void EndPointShader();
    void PostLog(wxString& text);
    void RefreshTextures(GLAttribute_cls** attrs, int count);
    void BeginShadowStage(GLAttribute_cls* attr);
    void EndShadowStage(GLAttribute_cls* attr);
    // The steps of one pass of GLDrawSequential's per-particle road and of
    // GLDrawSequentialPoints's arrays, with the state each pass carries between them (defined in
    // their files).
    class SequentialPass;
    class SequentialPointPass;
};
