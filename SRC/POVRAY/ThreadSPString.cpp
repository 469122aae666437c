// Particle list lines: twelve line forms chosen per type before the loop (each with the glyph
// slot last for types whose glyph picks one), numbers by to_chars.
#include "POVRAY/ThreadSPString.h"
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// Longest line: "SP3(" + 3 + 3 values + size + weight + 4 colours, each number at most 15
// characters (shortest float text), with separators: well below this.
constexpr int kMaxLine = 320;

inline char* Num(char* p, float x)
{
    if (!std::isfinite(x)) x = 0.f;  // POV-Ray has no text for these
    return std::to_chars(p, p + 32, x).ptr;
}

inline char* Lit(char* p, const char* s)
{
    while (*s) *p++ = *s++;
    return p;
}

struct TypeForm {
    bool skip;
    bool constColor, noWeight, constRadius, clrMod;
    bool useRadius;
    bool useSlot;
    float size;
    const float* v[3];
};
}  // namespace

ThreadSPString_cls::ThreadSPString_cls(std::atomic<bool>* done, std::string* buffer, int begin, int end, int step,
                                       const PovParticleListData* data)
    : mpbDone(done), mpBuffer(buffer), miBegin(begin), miEnd(end), miStep(step < 1 ? 1 : step), mpData(data)
{
}

void ThreadSPString_cls::Entry()
{
    WriteLines(*mpBuffer, *mpData, miBegin, miEnd, miStep);
    mpbDone->store(true, std::memory_order_release);
}

void ThreadSPString_cls::WriteLines(std::string& out, const PovParticleListData& d, int begin, int end, int step)
{
    if (!d.order || !d.pos || step < 1) return;
    begin = std::max(begin, 0);
    end = std::min(end, d.orderCount);
    if (begin >= end) return;
    TypeForm form[4];
    for (int t = 0; t < 4; ++t) {
        TypeForm& f = form[t];
        f.skip = d.drawType[t] == 8;
        f.constColor = d.constColor[t];
        f.noWeight = d.noWeight[t];
        f.constRadius = d.radiusType[t] == 1;
        f.clrMod = !d.noClrMod[t] && d.color;
        f.useRadius = d.radiusType[t] != 1 && d.radius;
        f.size = d.size[t];
        f.useSlot = d.useSlot[t] && d.slot;
        for (int k = 0; k < 3; ++k) f.v[k] = d.values[t][k];
    }
    // Lines are written straight into the text's own storage: the text is grown ahead of the
    // writing point (first by a guess, then, after a sample of lines, by their mean length for
    // the rest of the range) and cut to what was written at the end.
    const ArrayAndIndex_cls* order = d.order;
    size_t used = out.size();
    const size_t start = used;
    int lines = 0;
    const size_t count = static_cast<size_t>((end - begin + step - 1) / step);
    out.resize(used + std::min<size_t>(count, 256) * 160 + kMaxLine);
    for (int i = begin; i < end; i += step) {
        const ArrayAndIndex_cls& e = order[i];
        const int q = e.index;
        if (q < 0 || q >= d.particleCount) continue;
        const int t = d.type ? (d.type[q] & 3) : 0;
        const TypeForm& f = form[t];
        if (f.skip || e.weight == 0) continue;
        const float w = e.weight / 4096.0f;
        if (out.size() - used < static_cast<size_t>(kMaxLine)) {
            // After a sample of lines, room for the rest of the range at their mean length and
            // 5% slack: the text then seldom grows and holds not much more than its lines.
            const size_t remaining = static_cast<size_t>((end - i + step - 1) / step);
            const size_t mean = lines > 0 ? (used - start) / static_cast<size_t>(lines) + 1 : 160;
            out.resize(used + remaining * mean * 105 / 100 + kMaxLine);
        }
        char* const line = &out[used];
        char* p = line;
        *p++ = 'S';
        *p++ = 'P';
        *p++ = static_cast<char>('0' + t);
        *p++ = '(';
        *p++ = '<';
        p = Num(p, d.pos[q][0]);
        *p++ = ',';
        p = Num(p, d.pos[q][1]);
        *p++ = ',';
        p = Num(p, d.pos[q][2]);
        *p++ = '>';
        if (!f.constColor) {
            *p++ = ',';
            p = Num(p, f.v[0] ? f.v[0][q] : 0.f);
            if (!d.fastColor) {
                p = Lit(p, ", ");
                p = Num(p, f.v[1] ? f.v[1][q] : 0.f);
                p = Lit(p, ", ");
                p = Num(p, f.v[2] ? f.v[2][q] : 0.f);
            }
        }
        if (!f.constRadius) {
            *p++ = ',';
            p = Num(p, f.useRadius ? f.size * d.radius[q] : f.size);
        }
        const bool weight = !(f.constColor && f.noWeight);
        if (weight) {
            *p++ = ',';
            p = Num(p, w);
        }
        if (f.clrMod) {
            // The two no-weight colour forms put a blank after each comma of the colour.
            const char* sep = weight ? "," : ", ";
            p = Lit(p, ",<");
            for (int c = 0; c < 4; ++c) {
                if (c) p = Lit(p, sep);
                p = Num(p, d.color[q][c] / 4096.0f);
            }
            *p++ = '>';
        }
        if (f.useSlot) {
            *p++ = ',';
            p = std::to_chars(p, p + 4, static_cast<int>(d.slot[q])).ptr;
        }
        *p++ = ')';
        *p++ = '\n';
        used += static_cast<size_t>(p - line);
        ++lines;
    }
    out.resize(used);
    // Many skipped entries leave more room than text: give it back.
    if (out.capacity() > used + used / 4 + 4096) out.shrink_to_fit();
}

void ThreadSPString_cls::WriteAll(std::vector<std::string>& parts, const PovParticleListData& d)
{
    // Four parts of the draw order, each written by a team member into its own text.
    parts.assign(WORKERS, std::string());
    const int m = std::max(d.orderCount, 0);
    WorkerPool_cls::RunTeam(WORKERS, [&](int k) {
        const int begin = static_cast<int>(static_cast<long long>(k) * m / WORKERS);
        const int end = static_cast<int>(static_cast<long long>(k + 1) * m / WORKERS);
        WriteLines(parts[k], d, begin, end, 1);
    });
}
