// ASCII bodies of simple particle files: the text is split at line ends into one piece per
// thread; each thread counts its lines, learns its first line number from the others'
// counts, and converts its lines (C-locale number parsing, no fixed-size buffers).
#include "DATAIO/GrammerCodes.h"
#include "DATAIO/SimpleBodyReader.h"
#include "DATAIO/WordConvert.h"
#include <algorithm>
#include <charconv>
#include <cstring>
#include <thread>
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
    bool Float(float& v)
    {
        const char *a, *b;
        if (!Token(a, b))
            return false;
        if (*a == '+' && b - a > 1 && a[1] != '-')
            ++a;
        const auto r = std::from_chars(a, b, v);
        if (r.ec == std::errc::result_out_of_range) {  // keep the scan's behaviour: inf or 0
            double d = 0;
            std::from_chars(a, b, d);
            v = static_cast<float>(d);
            return r.ptr == b;
        }
        return r.ec == std::errc() && r.ptr == b;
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

struct Piece {
    const char* begin;
    const char* end;
    int64_t lines = 0;
    int64_t firstLine = 0;
};

int64_t CountLines(const char* a, const char* b)
{
    int64_t c = 0;
    while (a < b) {
        const void* nl = std::memchr(a, '\n', static_cast<size_t>(b - a));
        if (!nl) {
            ++c;  // last line without a line feed
            break;
        }
        ++c;
        a = static_cast<const char*>(nl) + 1;
    }
    return c;
}

}  // namespace

int64_t SimpleAsciiLineCount(const char* text, size_t size)
{
    const char* end = text + size;
    // Blank lines at the very end are not particles.
    while (end > text && (IsBlank(end[-1]) || end[-1] == '\n'))
        --end;
    return CountLines(text, end);
}

bool ReadSimpleAsciiBody(const std::string& text, const SimpleBodyLayout& layout, int64_t n,
                         const BasicDataPointers_cls& dst, bool keepIds, int threads,
                         const SimpleBodyProgress& progress, wxString& err)
{
    if (n < 0) {
        err = "invalid particle count";
        return false;
    }
    const char* const tbegin = text.data();
    const char* const tend = tbegin + text.size();
    const char* body = tbegin;
    for (int h = 0; h < layout.headerLines && body < tend; ++h) {
        const void* nl = std::memchr(body, '\n', static_cast<size_t>(tend - body));
        body = nl ? static_cast<const char*>(nl) + 1 : tend;
    }
    // Items that take lines in a vertical body, in order.
    std::vector<int> items;
    for (int code : layout.body)
        if (ItemValues(code) > 0)
            items.push_back(code);
    const int64_t perItem = layout.vertical ? n : 0;
    const int64_t needed = layout.vertical ? n * static_cast<int64_t>(items.size()) : (items.empty() ? 0 : n);
    if (threads < 1)
        threads = 1;
    const int64_t bodyBytes = tend - body;
    if (bodyBytes < (int64_t(1) << 16))
        threads = 1;

    // Split at line ends and count the lines of every piece in parallel.
    std::vector<Piece> pieces(static_cast<size_t>(threads));
    const char* at = body;
    for (int k = 0; k < threads; ++k) {
        Piece& pc = pieces[static_cast<size_t>(k)];
        pc.begin = at;
        const char* cut = k + 1 == threads ? tend : std::min(tend, body + bodyBytes * (k + 1) / threads);
        if (cut < tend && cut > at) {
            const void* nl = std::memchr(cut - 1, '\n', static_cast<size_t>(tend - (cut - 1)));
            cut = nl ? static_cast<const char*>(nl) + 1 : tend;
        }
        pc.end = std::max(cut, at);
        at = pc.end;
    }
    auto run = [&](auto&& work) {
        if (threads == 1) {
            work(0);
            return;
        }
        std::vector<std::thread> team;
        for (int k = 0; k < threads; ++k)
            team.emplace_back([&work, k] { work(k); });
        for (auto& t : team)
            t.join();
    };
    run([&](int k) {
        Piece& pc = pieces[static_cast<size_t>(k)];
        pc.lines = CountLines(pc.begin, pc.end);
    });
    int64_t total = 0;
    for (Piece& pc : pieces) {
        pc.firstLine = total;
        total += pc.lines;
    }
    if (total < needed) {
        err = wxString::Format("the body holds %lld lines, %lld are needed", static_cast<long long>(total),
                               static_cast<long long>(needed));
        return false;
    }

    std::atomic<int64_t> badLine{INT64_MAX};
    std::atomic<int64_t> done{0};
    run([&](int k) {
        // Defaults for this thread's share of the particles first (parallel first touch).
        const int64_t pa = n * k / threads, pb = n * (k + 1) / threads;
        SimpleBodyDefaultsFor(dst, layout.body, keepIds, pa, pb);
        if (!layout.vertical && dst.ColorRGBA)
            for (int64_t i = pa; i < pb; ++i)
                dst.ColorRGBA[i][3] = 255;
    });
    run([&](int k) {
        const Piece& pc = pieces[static_cast<size_t>(k)];
        const char* p = pc.begin;
        int64_t j = pc.firstLine;
        int64_t sinceReport = 0;
        while (p < pc.end && j < needed) {
            const void* nl = std::memchr(p, '\n', static_cast<size_t>(pc.end - p));
            const char* le = nl ? static_cast<const char*>(nl) : pc.end;
            LineScan s{p, le};
            bool ok = true;
            if (layout.vertical) {
                const int64_t item = j / perItem;
                ok = ParseItem(s, items[static_cast<size_t>(item)], j % perItem, dst, keepIds, false);
            } else {
                for (int code : items)
                    if (!(ok = ParseItem(s, code, j, dst, keepIds, true)))
                        break;
            }
            if (!ok) {
                int64_t cur = badLine.load();
                while (j < cur && !badLine.compare_exchange_weak(cur, j)) {
                }
            }
            ++j;
            p = nl ? le + 1 : pc.end;
            if (++sinceReport == 65536) {
                const int64_t d = done.fetch_add(sinceReport, std::memory_order_relaxed) + sinceReport;
                sinceReport = 0;
                if (progress.percent && needed > 0)
                    progress.percent->store(static_cast<int32_t>(d * 100 / needed), std::memory_order_relaxed);
            }
        }
    });
    const int64_t bad = badLine.load();
    if (bad != INT64_MAX) {
        err = wxString::Format("line %lld does not hold the numbers the layout names",
                               static_cast<long long>(bad + layout.headerLines + 1));
        return false;
    }
    return true;
}
