// ASCII bodies of simple particle files: one pass splits the text at line ends into pieces
// and counts their lines (the particle count comes from it too); then threads claim pieces
// and convert their lines (C-locale number parsing, no fixed-size buffers). Used by the
// reader thread.
#include "DATAIO/GrammerCodes.h"
#include "BASE/UseGZ.h"
#include "DATAIO/SimpleBodyReader.h"
#include "DATAIO/WordConvert.h"
#include "PDATA/ParallelFill.h"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <sys/mman.h>
#ifdef __SSE2__
#include <immintrin.h>
#endif
#include <vector>

std::atomic<int> GThreadNumberReadAscii{4};

namespace {

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Cursor over one line.
struct LineScan {
    const char* p;
    const char* end;

    bool Token(const char*& a, const char*& b)
    {
        while (p < end && IsBlank(*p))
            ++p;
        if (p >= end)
            return false;
        a = p;
        while (p < end && !IsBlank(*p))
            ++p;
        b = p;
        return true;
    }
    // A number that fills its whole blank-separated token. The number is parsed in place: its
    // end must be a blank or the line's end, which spares a separate pass over the token.
    bool Float(float& v)
    {
        while (p < end && IsBlank(*p))
            ++p;
        if (p >= end)
            return false;
        const char* a = p;
        if (*a == '+' && end - a > 1 && a[1] != '-')
            ++a;
        const auto r = std::from_chars(a, end, v);
        if (r.ec == std::errc::result_out_of_range) {  // keep the scan's behaviour: inf or 0
            double d = 0;
            std::from_chars(a, end, d);
            v = static_cast<float>(d);
        } else if (r.ec != std::errc()) {
            return false;
        }
        if (r.ptr < end && !IsBlank(*r.ptr))
            return false;
        p = r.ptr;
        return true;
    }
    bool Int(long long& v)
    {
        const char *a, *b;
        if (!Token(a, b))
            return false;
        if (*a == '+' && b - a > 1 && a[1] != '-')
            ++a;
        const auto r = std::from_chars(a, b, v);
        return r.ec == std::errc() && r.ptr == b;
    }
};

// Values an item takes on a line: 0 for codes that consume nothing.
int ItemValues(int code)
{
    switch (code) {
    case GBI_XYZ: case GBI_VXVYVZ: case GBI_DUMMY3: case GBI_COLOR_RGB: return 3;
    case GBI_DUMMY10: return 10;
    case GBI_COLOR_RGBA: return 4;
    case GBI_DUMMY: case GBI_RADIUS: case GBI_ID: case GBI_TYPE: case GBI_VALUE1:
    case GBI_X: case GBI_Y: case GBI_Z: case GBI_VX: case GBI_VY: case GBI_VZ: case GBI_LONG_ID: return 1;
    default: return 0;
    }
}

// Converts one item of particle i; false on a malformed or missing value.
bool ParseItem(LineScan& s, int code, int64_t i, const BasicDataPointers_cls& d, bool keepIds,
               bool horizontal)
{
    float f[10];
    long long q[4];
    switch (code) {
    case GBI_XYZ:
    case GBI_VXVYVZ: {
        for (int k = 0; k < 3; ++k)
            if (!s.Float(f[k])) return false;
        float(*v)[3] = code == GBI_XYZ ? d.Pos : d.Vel;
        if (v)
            for (int k = 0; k < 3; ++k) v[i][k] = f[k];
        return true;
    }
    case GBI_DUMMY:
    case GBI_DUMMY3:
    case GBI_DUMMY10: {
        const int c = ItemValues(code);
        for (int k = 0; k < c; ++k)
            if (!s.Float(f[k])) return false;
        return true;
    }
    case GBI_RADIUS:
    case GBI_VALUE1: {
        if (!s.Float(f[0])) return false;
        float* v = code == GBI_RADIUS ? d.Radius : d.Value1;
        if (v) v[i] = f[0];
        return true;
    }
    case GBI_X: case GBI_Y: case GBI_Z:
    case GBI_VX: case GBI_VY: case GBI_VZ: {
        if (!s.Float(f[0])) return false;
        const bool isPos = code <= GBI_Z;
        float(*v)[3] = isPos ? d.Pos : d.Vel;
        if (v) v[i][isPos ? code - GBI_X : code - GBI_VX] = f[0];
        return true;
    }
    case GBI_ID:
        if (!s.Int(q[0]) || q[0] < INT32_MIN || q[0] > INT32_MAX) return false;
        if (keepIds && d.ID) d.ID[i] = static_cast<int32_t>(q[0]);
        return true;
    case GBI_LONG_ID:
        if (!s.Int(q[0])) return false;
        if (d.IDLong) d.IDLong[i] = q[0];
        return true;
    case GBI_TYPE:
        if (!s.Int(q[0])) return false;
        if (d.Type) d.Type[i] = ClampParticleType(q[0]);
        return true;
    case GBI_COLOR_RGB:
    case GBI_COLOR_RGBA: {
        const int c = code == GBI_COLOR_RGB ? 3 : 4;
        for (int k = 0; k < c; ++k)
            if (!s.Int(q[k])) return false;
        if (d.ColorRGBA) {
            for (int k = 0; k < c; ++k)
                d.ColorRGBA[i][k] = static_cast<uint8_t>(std::clamp<long long>(q[k], 0, 255));
            if (c == 3 && horizontal)
                d.ColorRGBA[i][3] = 255;
        }
        return true;
    }
    default:
        return true;
    }
}

// The values an empty scene has for one item of particle i: a malformed line leaves its
// particle (or, in a column-ordered body, its item) at these instead of stray memory.
void ItemDefault(int code, int64_t i, const BasicDataPointers_cls& d, bool keepIds)
{
    switch (code) {
    case GBI_XYZ:
    case GBI_VXVYVZ: {
        float(*v)[3] = code == GBI_XYZ ? d.Pos : d.Vel;
        if (v)
            v[i][0] = v[i][1] = v[i][2] = 0.0f;
        break;
    }
    case GBI_RADIUS: if (d.Radius) d.Radius[i] = 1.0f; break;
    case GBI_VALUE1: if (d.Value1) d.Value1[i] = 0.0f; break;
    case GBI_X: case GBI_Y: case GBI_Z:
        if (d.Pos) d.Pos[i][code - GBI_X] = 0.0f;
        break;
    case GBI_VX: case GBI_VY: case GBI_VZ:
        if (d.Vel) d.Vel[i][code - GBI_VX] = 0.0f;
        break;
    case GBI_ID: if (keepIds && d.ID) d.ID[i] = static_cast<int32_t>(i); break;
    case GBI_LONG_ID: if (d.IDLong) d.IDLong[i] = i; break;
    case GBI_TYPE: if (d.Type) d.Type[i] = 0; break;
    case GBI_COLOR_RGB:
    case GBI_COLOR_RGBA:
        if (d.ColorRGBA)
            std::memset(d.ColorRGBA[i], 255, 4);
        break;
    default: break;
    }
}

// Line feeds in [a, b): sixteen bytes at a time, with byte counters summed every 255 blocks.
int64_t CountFeeds(const char* a, const char* b)
{
    int64_t n = 0;
#ifdef __SSE2__
    const __m128i feed = _mm_set1_epi8('\n');
    while (b - a >= 16) {
        const char* stop = a + std::min<ptrdiff_t>((b - a) / 16, 255) * 16;
        __m128i counts = _mm_setzero_si128();
        for (; a < stop; a += 16)
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), feed));
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        n += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
    }
#endif
    for (; a < b; ++a)
        n += *a == '\n';
    return n;
}

int64_t CountLines(const char* a, const char* b)
{
    if (a >= b)
        return 0;
    const int64_t feeds = CountFeeds(a, b);
    return feeds + (b[-1] == '\n' ? 0 : 1);  // a last line without a line feed
}

const char* TrimmedEnd(const char* text, const char* end)
{
    // Blank lines at the very end are not particles.
    while (end > text && (IsBlank(end[-1]) || end[-1] == '\n'))
        --end;
    return end;
}

// Pieces of about this many bytes: enough of them that the parsing threads balance their load.
constexpr size_t kPieceBytes = size_t(4) << 20;

// Bad lines one worker met: how many, and the first few (0-based body lines).
struct BadLines {
    static constexpr int kKept = 5;
    int64_t count = 0;
    int64_t first[kKept];
    std::vector<int64_t> particles;  // the particles the lines belonged to
    void Add(int64_t j, int64_t particle)
    {
        if (count < kKept)
            first[count] = j;
        ++count;
        particles.push_back(particle);
    }
};

// Moves the particles after each dropped one up, in every array there is.
int64_t DropParticles(const BasicDataPointers_cls& d, int64_t n, std::vector<int64_t>& dropped)
{
    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    if (dropped.empty())
        return n;
    auto compact = [&](auto* arr) {
        if (!arr)
            return;
        constexpr size_t sz = sizeof(*arr);
        char* a = reinterpret_cast<char*>(arr);
        int64_t to = dropped.front();
        for (size_t k = 0; k < dropped.size(); ++k) {
            const int64_t from = dropped[k] + 1;
            const int64_t end = k + 1 < dropped.size() ? dropped[k + 1] : n;
            if (end > from) {
                std::memmove(a + static_cast<size_t>(to) * sz, a + static_cast<size_t>(from) * sz,
                             static_cast<size_t>(end - from) * sz);
                to += end - from;
            }
        }
    };
    compact(d.Pos);
    compact(d.Vel);
    compact(d.HermiteC2);
    compact(d.HermiteC3);
    compact(d.Radius);
    compact(d.RadiusRate);
    compact(d.Value1);
    compact(d.Value1Rate);
    compact(d.Type);
    compact(d.ColorRGBA);
    compact(d.ID);
    compact(d.IDLong);
    return n - static_cast<int64_t>(dropped.size());
}

}  // namespace

int64_t SimpleAsciiLineCount(const char* text, size_t size)
{
    return CountLines(text, TrimmedEnd(text, text + size));
}

void SimpleAsciiScan(SimpleAsciiText& t, int maxThreads)
{
    const char* const base = t.Data();
    const char* const end = TrimmedEnd(base, base + t.Size());
    const size_t bytes = static_cast<size_t>(end - base);
    const size_t want = std::clamp<size_t>(bytes / kPieceBytes, 1, 4096);
    t.pieces.clear();
    const char* at = base;
    for (size_t k = 0; k < want && at < end; ++k) {
        const char* cut = k + 1 == want ? end : std::max(at, base + bytes * (k + 1) / want);
        if (cut < end) {
            const void* nl = std::memchr(cut, '\n', static_cast<size_t>(end - cut));
            cut = nl ? static_cast<const char*>(nl) + 1 : end;
        }
        if (cut > at)
            t.pieces.push_back({static_cast<size_t>(at - base), static_cast<size_t>(cut - base), 0, 0});
        at = cut;
    }
    // Counting is bound by memory bandwidth: a few threads take it all.
    const int workers = static_cast<int>(
        std::min<size_t>(t.pieces.size(), std::min(ParallelWorkerCount(bytes), std::max(maxThreads, 1))));
    std::atomic<size_t> next{0};
    RunWorkerTeam(std::max(workers, 1), [&](int) {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < t.pieces.size();) {
            SimpleAsciiText::Piece& pc = t.pieces[k];
            pc.lines = CountLines(base + pc.begin, base + pc.end);
        }
    });
    t.lines = 0;
    for (SimpleAsciiText::Piece& pc : t.pieces) {
        pc.firstLine = t.lines;
        t.lines += pc.lines;
    }
}

SimpleAsciiText::~SimpleAsciiText()
{
    if (mBuffer)
        munmap(mBuffer, mMapped);
}

bool SimpleAsciiReadText(const wxString& path, SimpleAsciiText& out, wxString& err, int maxThreads)
{
    out.pieces.clear();
    out.lines = 0;
    out.text.clear();
    if (UseGZ_cls::IsGZName(path)) {
        if (!DataFileReadWhole(path, out.text, err))
            return false;
        SimpleAsciiScan(out, maxThreads);
        return true;
    }
    DataFileSource_cls src;
    if (!src.Open(path, err))
        return false;
    const size_t size = static_cast<size_t>(src.Size());
    if (out.mBuffer) {
        munmap(out.mBuffer, out.mMapped);
        out.mBuffer = nullptr;
    }
    if (size == 0)
        return true;
    // A fresh mapping, not a string: its pages are first touched by the reading threads (in
    // parallel), not zeroed by one thread beforehand.
    constexpr size_t kHuge = size_t(2) << 20;
    const size_t mapped = (size + kHuge - 1) / kHuge * kHuge;
    void* m = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
        err = wxString::Format("not enough memory for the %llu bytes of the file",
                               static_cast<unsigned long long>(size));
        return false;
    }
#ifdef MADV_HUGEPAGE
    madvise(m, mapped, MADV_HUGEPAGE);
#endif
    out.mBuffer = static_cast<char*>(m);
    out.mSize = size;
    out.mMapped = mapped;
    char* const base = out.mBuffer;

    // Chunks are read and their line feeds counted while they are in cache: one pass.
    const size_t chunks = (size + kPieceBytes - 1) / kPieceBytes;
    std::vector<int64_t> feeds(chunks, 0);
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    const int workers = static_cast<int>(std::min<size_t>(chunks, static_cast<size_t>(std::max(maxThreads, 1))));
    RunWorkerTeam(std::max(workers, 1), [&](int) {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
            const size_t a = k * kPieceBytes, b = std::min(size, a + kPieceBytes);
            if (!src.Read(base + a, a, b - a)) {
                failed.store(true, std::memory_order_relaxed);
                return;
            }
            feeds[k] = CountFeeds(base + a, base + b);
        }
    });
    if (failed.load()) {
        err = "can't read the whole file";
        return false;
    }
    // Line feeds before chunk k, then pieces cut at the first line end of every chunk.
    std::vector<int64_t> before(chunks + 1, 0);
    for (size_t k = 0; k < chunks; ++k)
        before[k + 1] = before[k] + feeds[k];
    const char* const end = TrimmedEnd(base, base + size);
    const size_t E = static_cast<size_t>(end - base);
    auto feedsBefore = [&](size_t x) {  // line feeds in [0, x)
        const size_t k = std::min(x / kPieceBytes, chunks);
        const size_t s0 = k * kPieceBytes;
        return before[k] + (x > s0 ? CountFeeds(base + s0, base + x) : 0);
    };
    size_t at = 0;
    int64_t atFeeds = 0;
    for (size_t k = 1; k <= chunks && at < E; ++k) {
        size_t cut = E;
        if (k < chunks && k * kPieceBytes < E) {
            const char* nl = static_cast<const char*>(std::memchr(base + k * kPieceBytes, '\n', E - k * kPieceBytes));
            cut = nl ? static_cast<size_t>(nl - base) + 1 : E;
        }
        if (cut <= at)
            continue;
        // Usually one line feed past the chunk start: counted directly, the rest from the sums.
        const int64_t cutFeeds = cut == E ? feedsBefore(E) : feedsBefore(cut);
        SimpleAsciiText::Piece pc{at, cut, cutFeeds - atFeeds, 0};
        if (cut == E && E > 0 && base[E - 1] != '\n')
            ++pc.lines;  // a last line without a line feed
        out.pieces.push_back(pc);
        at = cut;
        atFeeds = cutFeeds;
    }
    for (SimpleAsciiText::Piece& pc : out.pieces) {
        pc.firstLine = out.lines;
        out.lines += pc.lines;
    }
    return true;
}

bool ReadSimpleAsciiBody(const SimpleAsciiText& t, const SimpleBodyLayout& layout, int64_t n, int64_t nFile,
                         const BasicDataPointers_cls& dst, bool keepIds, int threads,
                         const SimpleBodyProgress& progress, wxString& err, wxString& warning, int64_t& kept)
{
    warning.clear();
    kept = 0;
    if (n < 0 || nFile < n) {
        err = wxString::Format("invalid particle count %lld of %lld", static_cast<long long>(n),
                               static_cast<long long>(nFile));
        return false;
    }
    // Items that take values, in order (a column each in a column-ordered body).
    std::vector<int> items;
    for (int code : layout.body)
        if (ItemValues(code) > 0)
            items.push_back(code);
    const int64_t H = layout.headerLines;
    // A column-ordered body holds nFile lines per item whatever the limit: the limit only
    // decides which of them are kept.
    const int64_t needed = layout.vertical ? nFile * static_cast<int64_t>(items.size()) : (items.empty() ? 0 : n);
    const int64_t bodyLines = std::max<int64_t>(0, t.lines - H);
    if (bodyLines < needed) {
        err = wxString::Format("the body holds %lld lines, %lld are needed", static_cast<long long>(bodyLines),
                               static_cast<long long>(needed));
        return false;
    }
    if (threads < 1)
        threads = 1;
    if (t.Size() < (size_t(1) << 16))
        threads = 1;
    auto run = [&](int workers, auto&& work) {
        if (workers <= 1)
            work(0);
        else
            RunWorkerTeam(workers, [&work](int k) { work(k); });
    };
    run(threads, [&](int k) {
        // Defaults for this thread's share of the particles first (parallel first touch).
        const int64_t pa = n * k / threads, pb = n * (k + 1) / threads;
        SimpleBodyDefaultsFor(dst, layout.body, keepIds, pa, pb);
        if (!layout.vertical && dst.ColorRGBA)
            for (int64_t i = pa; i < pb; ++i)
                dst.ColorRGBA[i][3] = 255;
    });

    const char* const base = t.Data();
    std::vector<BadLines> bad(static_cast<size_t>(threads));
    std::atomic<int64_t> done{0};
    // Parses the body lines [from, to) that fall in one piece.
    auto parsePiece = [&](const SimpleAsciiText::Piece& pc, int64_t from, int64_t to, BadLines& badOut) {
        int64_t j = pc.firstLine - H;
        const char* p = base + pc.begin;
        const char* const pe = base + pc.end;
        // Skip to the first wanted line.
        while (j < from && p < pe) {
            const void* nl = std::memchr(p, '\n', static_cast<size_t>(pe - p));
            p = nl ? static_cast<const char*>(nl) + 1 : pe;
            ++j;
        }
        int64_t sinceReport = 0;
        for (; p < pe && j < to; ++j) {
            const void* nl = std::memchr(p, '\n', static_cast<size_t>(pe - p));
            const char* le = nl ? static_cast<const char*>(nl) : pe;
            LineScan s{p, le};
            if (layout.vertical) {
                const int64_t item = j / nFile, i = j % nFile;
                if (i < n) {
                    const int code = items[static_cast<size_t>(item)];
                    if (!ParseItem(s, code, i, dst, keepIds, false)) {
                        ItemDefault(code, i, dst, keepIds);
                        badOut.Add(j, i);
                    }
                }
            } else {
                bool ok = true;
                for (int code : items)
                    if (!(ok = ParseItem(s, code, j, dst, keepIds, true)))
                        break;
                if (!ok) {
                    for (int code : items)
                        ItemDefault(code, j, dst, keepIds);
                    badOut.Add(j, j);
                }
            }
            p = nl ? le + 1 : pe;
            if (++sinceReport == 65536) {
                const int64_t d = done.fetch_add(sinceReport, std::memory_order_relaxed) + sinceReport;
                sinceReport = 0;
                if (progress.percent && needed > 0)
                    progress.percent->store(static_cast<int32_t>(std::min<int64_t>(99, d * 100 / needed)),
                                            std::memory_order_relaxed);
            }
        }
    };
    // Runs the pieces holding body lines [from, to) on the threads, each claiming the next piece.
    auto parseRange = [&](int64_t from, int64_t to) {
        std::vector<size_t> mine;
        for (size_t k = 0; k < t.pieces.size(); ++k) {
            const int64_t a = t.pieces[k].firstLine - H, b = a + t.pieces[k].lines;
            if (b > from && a < to)
                mine.push_back(k);
        }
        std::atomic<size_t> next{0};
        run(std::min<int>(threads, static_cast<int>(mine.size())), [&](int w) {
            for (size_t q; (q = next.fetch_add(1, std::memory_order_relaxed)) < mine.size();)
                parsePiece(t.pieces[mine[q]], from, to, bad[static_cast<size_t>(w)]);
        });
    };
    if (layout.vertical) {
        // Items run one after the other, so that items writing the same particle (x y z and x,
        // RGB and RGBA) are applied in file order and never by two threads at once.
        for (int64_t item = 0; item < static_cast<int64_t>(items.size()); ++item)
            parseRange(item * nFile, (item + 1) * nFile);
    } else {
        parseRange(0, needed);
    }

    std::vector<int64_t> first, dropped;
    int64_t badCount = 0;
    for (const BadLines& b : bad) {
        badCount += b.count;
        first.insert(first.end(), b.first, b.first + std::min<int64_t>(b.count, BadLines::kKept));
        dropped.insert(dropped.end(), b.particles.begin(), b.particles.end());
    }
    kept = n;
    if (badCount == 0)
        return true;
    std::sort(first.begin(), first.end());
    first.resize(std::min<size_t>(first.size(), BadLines::kKept));
    wxString list;
    for (int64_t j : first)
        list += wxString::Format("%s%lld", list.empty() ? "" : ", ", static_cast<long long>(j + H + 1));
    if (badCount == needed) {
        err = wxString::Format("no line holds the numbers the layout names (line %s and every other)", list);
        return false;
    }
    // A half line's particle would stand at the defaults (at the origin, type 0): it is not one.
    kept = DropParticles(dst, n, dropped);
    if (badCount == 1)
        warning = wxString::Format("line %s does not hold the numbers the layout names", list);
    else
        warning = wxString::Format("%lld lines do not hold the numbers the layout names (lines %s%s)",
                                   static_cast<long long>(badCount), list,
                                   badCount > static_cast<int64_t>(first.size()) ? ", ..." : "");
    warning += badCount == 1 ? "; it is not drawn." : "; they are not drawn.";
    return true;
}
