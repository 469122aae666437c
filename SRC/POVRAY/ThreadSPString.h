// The particle list of a POV-Ray scene: one macro call per drawn particle, written by workers
// into their own narrow buffers, each sized by what it writes. Used by the export controller.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ArrayAndIndex_cls;

// What the workers read: the draw order, the drawn snapshot's arrays and the per-type decisions
// (list-writer form). Everything belongs to the caller and to the snapshot.
struct PovParticleListData {
    const ArrayAndIndex_cls* order = nullptr;  // draw order: particle index and filter weight
    int orderCount = 0;
    int particleCount = 0;
    const uint8_t* type = nullptr;  // null: every particle is type 0
    int drawType[4] = {2, 2, 2, 2};
    int radiusType[4] = {1, 1, 1, 1};
    float size[4] = {1.f, 1.f, 1.f, 1.f};
    bool constColor[4] = {true, true, true, true};
    bool noWeight[4] = {true, true, true, true};
    bool noClrMod[4] = {true, true, true, true};
    bool fastColor = true;
    const float (*pos)[3] = nullptr;
    const float* radius = nullptr;              // may be absent
    const uint16_t (*color)[4] = nullptr;       // RGBA, 4096 = 1.0
    // Per type, the values that drive the colour curves; in fast-colour mode only [t][0] is
    // written, the value of the curve that colours the fast texture. Each may be absent (0).
    const float* values[4][3] = {};
    // Per particle, the glyph slot of types whose Object filter picks one per particle
    // (useSlot[t]); their lines end with it. slotStore holds the slots when the caller made them.
    bool useSlot[4] = {false, false, false, false};
    const uint8_t* slot = nullptr;
    std::vector<uint8_t> slotStore;
};

class ThreadSPString_cls {
public:
    static constexpr int WORKERS = 4;

    // One worker's range of draw-order positions [begin, end) in steps of step; writes into
    // *buffer and sets *done (release) when finished.
    ThreadSPString_cls(std::atomic<bool>* done, std::string* buffer, int begin, int end, int step,
                       const PovParticleListData* data);
    void Entry();

    // The lines of draw-order positions [begin, end), appended to out. Numbers are the shortest
    // text that reads back to the same float, in the C locale.
    static void WriteLines(std::string& out, const PovParticleListData& d, int begin, int end, int step);
    // All lines, split over WORKERS pool threads; parts[k] holds worker k's text, in order.
    static void WriteAll(std::vector<std::string>& parts, const PovParticleListData& d);

private:
    std::atomic<bool>* mpbDone;
    std::string* mpBuffer;
    int miBegin;
    int miEnd;
    int miStep;
    const PovParticleListData* mpData;
};
