// The Locus filter's trail store: one locus snapshot per snapshot index with the traced particles'
// positions (and velocities) there, its GL segment buffers and its POV-Ray tube text; and the
// range text of the traced list. Used by FilterLocus_cls (FilterTypes.h, FilterLocus*.cpp).
#pragma once
#include "PDATA/PairByID.h"
#include <cstddef>
#include <memory>
#include <vector>
#include <wx/string.h>

class PDataBlock_cls;


// Slots of a Locus filter: one per snapshot index the sequence can have.
constexpr int kLocusSnapCount = 10000;
// Most particles one Locus traces: a range text cannot ask for more (each entry costs a search
// and 13 to 25 bytes per filled snapshot).
constexpr long long kLocusListMax = 1LL << 24;

class LocusSnap_cls : public ThreadInterporateCommon_cls {
public:
    int mLocusNum = 0;    // traced particles held; 0 empty
    int mSegmentNum = 0;  // segments in the vertex buffer
    // Filled entry by entry as the particles are found (never zero-filled first: a trail of many
    // particles is built at paint time).
    std::unique_ptr<float[]> mpPos;            // 3 per particle
    std::unique_ptr<float[]> mpV;              // 3 per particle once built, else none
    std::unique_ptr<unsigned char[]> mpValid;  // 1 usable here
    // Where each particle was found in the block, kept from the positions until the velocities
    // of the same block are taken, so that they need no second search.
    std::unique_ptr<int[]> mpFound;
    const PDataBlock_cls* mpFoundBlock = nullptr;
    uint64_t mFoundGeneration = 0;  // the block's arrays the places were found in
    bool mbBoundaryChecked = false;
    double mTime = 0;
    double mTimeNext = 1;
    float mColorA[4] = {0, 0, 0, 0}, mColorB[4] = {0, 0, 0, 0};
    unsigned mVBOIndex = 0, mVBOVertex = 0, mVBOColor = 0;

    LocusSnap_cls() = default;
    ~LocusSnap_cls() { Release(); }
    LocusSnap_cls(const LocusSnap_cls&) = delete;
    LocusSnap_cls& operator=(const LocusSnap_cls&) = delete;

    bool HasData() const { return mLocusNum != 0; }
    bool HasVelocity() const { return static_cast<bool>(mpV); }
    // Bytes this slot keeps (arrays and GL buffers), as the memory budget counts them.
    size_t GetBytes() const;
    // Bytes a filling of n particles takes (positions, flags and the places found; with
    // velocities, which free the places).
    static size_t BytesFor(size_t n, bool velocity) { return n * (velocity ? 25u : 17u); }

    void AllocatePos(int n);
    void AllocateVel();
    // Positions (or velocities) of the list's particles in the block, found by ID or index.
    // idTable: memory the owner keeps for the block's ID look-up (null: a map of its own).
    void ConstructSnapPos(PDataBlock_cls* block, const std::vector<long long>& list, bool searchID,
                          std::vector<int32_t>* idTable = nullptr);
    void ConstructSnapVel(PDataBlock_cls* block, const std::vector<long long>& list, bool searchID,
                          std::vector<int32_t>* idTable = nullptr);
    // Cuts particles that jump across the periodic box (vectors b[0..2]) on the way to next.
    void CheckValidity(const LocusSnap_cls* next, const float b[3][3]);
    void Release();

    // Segment buffers (FilterLocusGL.cpp); the GL context must be current.
    void GenerateVBOVertex(const LocusSnap_cls* next);
    void GenerateVBOColor(const float* colorA, const float* colorB);
    void OverwriteVBOColor(const float* colorA, const float* colorB);
    bool IsColorChanged(const float* colorA, const float* colorB) const;
    // Plain segments toward next, the tail starting part way (x of the step), the head.
    void GLDraw(LocusSnap_cls* next, const float* colorA, const float* colorB, bool single);
    void GLDraw(LocusSnap_cls* next, float x, const float* colorA, const float* colorB, bool single);
    void GLDraw(float offset, const float* colorA, const float* colorB);

    // The same three kinds as POV-Ray tube lines (FilterLocusPov.cpp).
    void GetStrPov(wxString& out, bool normal, const LocusSnap_cls* next, const float* colorA, float radius,
                   bool single) const;
    void GetStrPov(wxString& out, bool normal, const LocusSnap_cls* next, float x, const float* colorA,
                   float radius) const;
    void GetStrPov(wxString& out, bool normal, float offset, const float* colorA, float radius) const;

private:
    // Finds list entry v in the block set up by SetSearchBlock; -1 when absent.
    class IDLookup;
    int Find(long long v, bool searchID, int n, IDLookup& lookup) const;
    void SetSearchBlock(PDataBlock_cls* block);
    void AddBytes(long long delta);
    long long mCountedBytes = 0;
};

// The traced list of a range text on a block of n particles (see FilterLocus_cls::MakeIndexList):
// entries are the particles' 64-bit IDs, else 32-bit IDs (with searchID and IDs present), else
// indices. Ranges are walked only inside 0 .. n-1 and the list stops at kLocusListMax entries.
// flags (n bytes, may be null) receives 1 for every index named, for the expression to refine.
void LocusRangeList(const wxString& text, int n, const int32_t* id, const int64_t* idLong, bool searchID,
                    std::vector<long long>& list, unsigned char* flags);
// The entry of particle i as the list stores it.
inline long long LocusEntryOf(int i, const int32_t* id, const int64_t* idLong, bool searchID)
{
    if (searchID && idLong)
        return idLong[i];
    if (searchID && id)
        return id[i];
    return i;
}
