// The stick list of one Stick filter: sticks (bonds) between particles of the drawn snapshot,
// read per data frame from a stick list file or found from the particle distances with a cell
// grid, checked against the snapshot, drawn in the views and written as POV-Ray STICKS unions.
// Owned by FilterStickData_cls; the logic parts are used without a display by the tests.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class SnapData_cls;
class ArrayAndIndex_cls;
class PeriodicBoundary_cls;
class ColorCurve_cls;
class SceneObjTexture_cls;
class PositionAndDirection_cls;

class PovObjectSticks_cls {
public:
    PovObjectSticks_cls();
    ~PovObjectSticks_cls();
    PovObjectSticks_cls(const PovObjectSticks_cls&) = delete;
    PovObjectSticks_cls& operator=(const PovObjectSticks_cls&) = delete;

    // Most sticks a computation keeps (about 13 bytes each); a search that finds more keeps none
    // and says so in GetStrMessage.
    static constexpr long long kMaxSticks = 50000000;

    std::vector<int> stickFirst;
    std::vector<int> stickSecond;
    std::vector<signed char> stickImage;
    std::vector<float> stickFactor;

    // The file name made from a "StickPath=" pattern and a frame index: only one integer field
    // ("%d", "%5d", "%05d", "%i") takes the frame; "%%" is a percent sign; any other '%' stays
    // literal. False (name empty) for a pattern with two or more fields.
    static bool FormatPath(const wxString& pattern, int frameIndex, wxString& name);

    // Loads the list of a data frame from the file the pattern names (binary for ".bond", text
    // otherwise, ".gz" decompressed). The same name twice in a row reads nothing.
    void ReadListFromFile(const wxString& pattern, int frameIndex);
    // Binary form: "bond\0", 4 unread bytes, N (int32 LE), then N pairs of int32 LE; the size
    // must be exactly 13 + 8N bytes. False (list empty) otherwise.
    bool ReadListFromBinary(const wxString& fileName);
    // Text form: lines "first second [image [factor]]" in the C locale up to the first empty line.
    // A line with fewer than two numbers is skipped.
    // Records whose factor is not a finite number are left out, with a message naming fileName
    // and the first such line.
    void ReadListFromText(const char* text, size_t size, const wxString& fileName = wxString());
    void ClearList();

    // Computes the list from the candidates (the first count records of the draw order, records
    // of weight 0 left out) by the criterion: 0 Step (d < A), 1 Ramp (d < A factor 1, A < d < B
    // falling to 0 at B; none when A == B), 2 between A and B. specType 1 keeps only pairs of the
    // types specA and specB. Pairs are found with a cell grid of the search radius; the list is
    // ordered as the pairs (p < q of draw-order positions) would be met one by one. Unchanged
    // inputs (snapshot stamp, order, criteria) keep the list.
    void CalcFromData(SnapData_cls* snap, const ArrayAndIndex_cls* order, int count, int critType, float critA,
                      float critB, int specType, int specA, int specB);
    // The same over plain arrays (tests and benchmarks); returns false when the list was capped.
    bool CalcFromArrays(const float (*positions)[3], const uint8_t* types, const ArrayAndIndex_cls* order,
                        int count, int critType, float critA, float critB, int specType, int specA, int specB,
                        int threads = 0);

    void CheckValidity(SnapData_cls* snap);
    void CheckValidityCount(int particleCount);
    bool IsValid() const { return listValid; }
    bool IsConstantFactor()
    {
        constantFactor = false;
        return false;
    }
    void SetPPeriodicBoundary(PeriodicBoundary_cls* box);
    // Shift of image code c (0-7): the sum of X, Y, Z box vectors for its bits 0, 1, 2.
    void SetImageShift(const float x[3], const float y[3], const float z[3]);
    const float* GetImageShift(int c) const { return imageShift[c & 7]; }

    // Appends the POV-Ray text of the sticks: for each image code c 0..7 "#declare <prefix><c>="
    // and a union of "<macro>(<A>,<B>,factor)" calls. A stick whose end is not in the draw order
    // (weight 0) or whose ends print alike is left out. prefix "STICKS" and macro "CY" for the
    // first Stick filter.
    void GetStrPovSticksRef(wxString& text, SnapData_cls* snap, const ArrayAndIndex_cls* order, int orderCount,
                            const wxString& prefix = "STICKS", const wxString& macro = "CY");
    // The eight unions for given positions and weights (four writers per union above 4,096 sticks).
    void AppendPovUnions(std::string& out, const float (*positions)[3], const float* weights,
                         const std::string& prefix, const std::string& macro);
    // The same unions into a text this object keeps from one export to the next, so that a large
    // export writes into memory already mapped instead of faulting in fresh pages each time.
    // Valid until the next call.
    const std::string& MakePovUnions(const float (*positions)[3], const float* weights, const std::string& prefix,
                                     const std::string& macro);
    // The stick part of the text into a byte string, for given positions and weights.
    void AppendPovSticks(std::string& out, int imageCode, const float (*positions)[3], const float* weights,
                         const wxString& macro) const;
    void AppendRange(std::string& out, int imageCode, const float (*positions)[3], const float* weights,
                     const std::string& macro, int first, int end) const;

    // Drawing in the current GL state (PovObjectSticksDraw.cpp). stickType 0 lines, 1 tubes;
    // imageMask the copy's boundary bits; shadowPass draws the stencil shadow volumes.
    void GLDraw(bool resort, SnapData_cls* snap, const ArrayAndIndex_cls* order, int orderCount, int stickType,
                float alpha, float radius, int lineWidth, int imageMask, int pass, const PositionAndDirection_cls& camera,
                const std::vector<ColorCurve_cls*>& curves, SceneObjTexture_cls* material, bool shadowPass);
    // Tube frame of a stick from S to E: unit axis, up and side; a stick along Z takes X as its up.
    // False only for a stick of zero length.
    static bool GetTubeFrame(const float* s, const float* e, float* up, float* side);
    // Whether a stick casts its shadow in one pass of a transparent ensemble: in about the share
    // alpha * factor of the passes, chosen by the fixed random table at pass + stick.
    static bool CastsShadowInPass(float alpha, float factor, int pass, int stick);

    const wxString& GetStrMessage() const { return message; }
    const wxString& GetListFileName() const { return listFileName; }
    long long GetListFileSize() const { return listFileSize; }
    int GetCount() const { return static_cast<int>(stickFirst.size()); }
    const wxString& GetCalcStamp() const { return calcStamp; }

    static const float ringCos[13];
    static const float ringSin[13];
    // The 288 indices of the shadow tube (48 triangles with adjacency).
    static const unsigned* GetShadowIndices();

private:
    void BuildWeights(int particleCount, const ArrayAndIndex_cls* order, int orderCount);
    void GLDrawSort(bool resort, SnapData_cls* snap, int stickType, float alpha, float radius, int lineWidth,
                    int imageMask, const PositionAndDirection_cls& camera, const std::vector<ColorCurve_cls*>& curves,
                    SceneObjTexture_cls* material);
    void GLDrawAdj(SnapData_cls* snap, float radius, float alpha, int imageMask, int pass,
                   SceneObjTexture_cls* material);
    // ensemblePass < 0: every stick casts.
    void GLDrawAdjMain(SnapData_cls* snap, float radius, float alpha, int imageMask, int ensemblePass);
    bool EndPoint(SnapData_cls* snap, int i, int imageMask, float* e) const;

    std::vector<int> sortOrder;           // draw order of the sticks
    std::vector<float> particleWeight;    // filter weight of every particle, 0 outside the draw order
    std::string povText;                  // the last STICKS text, kept for its memory
    std::string povParts[4];              // the text writers' buffers, kept likewise
    float shadowVertices[28][3] = {};
    PeriodicBoundary_cls* periodicBoundary = nullptr;
    float imageShift[8][3] = {};
    wxString listFileName;
    uint64_t drawnSnapStamp = 0;
    bool hasDrawnSnapStamp = false;
    wxString calcStamp;
    wxString sortedCalcStamp;
    long long listFileSize = 0;
    // Inputs of the last computation.
    uint64_t calcSnapStamp = 0;
    uint64_t calcOrderHash = 0;
    bool hasCalc = false;
    int calcCount = -1;
    int calcCritType = -1, calcSpecType = -1, calcSpecA = 0, calcSpecB = 0;
    float calcCritA = 0, calcCritB = 0;
    bool constantFactor = false;
    bool listValid = false;
    int checkedCount = 0;
    wxString message;
    // Work arrays of the distance search, kept from one search to the next so that a search of
    // the next frame writes into memory it already has.
    struct CalcScratch;
    struct CalcScratchDelete {
        void operator()(CalcScratch* s) const;
    };
    std::unique_ptr<CalcScratch, CalcScratchDelete> calcScratch;
};
