// Binary bodies of simple particle files: records or columns converted into the block's
// arrays by workers that each own a particle range (their first touch of the destination
// pages happens in parallel too).
#include "DATAIO/GrammerCodes.h"
#include "DATAIO/SimpleBodyReader.h"
#include "DATAIO/WordConvert.h"
#include "PDATA/ParallelFill.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Loads the body of a binary particle file into a block's arrays, with several threads when the
// worker count allows. ReadSimpleBinaryBody checks the counts and the file size, then gives the
// workers adjoining particle ranges through one shared Job. A worker writes defaults for what the
// body lacks, then goes through its range in chunks, taken from memory the source offers or read
// into its own buffer, and ConvertItem turns the words into the destination types. Coverage tells
// which components the body writes, so it must be worked out before a range starts.
struct Coverage {
    bool pos[3] = {false, false, false};
    bool vel[3] = {false, false, false};
    bool radius = false, value1 = false, id = false, type = false;
};

// Flags add up over the item list, so separate X, Y and Z items cover the position just as one XYZ
// item does. A body with X and Z alone leaves pos[1] false for Defaults to fill.
Coverage CoverageOf(const std::vector<int>& body, bool keepIds)
{
    Coverage c;
    for (int code : body) {
        switch (code) {
        case GBI_XYZ: c.pos[0] = c.pos[1] = c.pos[2] = true; break;
        case GBI_VXVYVZ: c.vel[0] = c.vel[1] = c.vel[2] = true; break;
        case GBI_X: case GBI_Y: case GBI_Z: c.pos[code - GBI_X] = true; break;
        case GBI_VX: case GBI_VY: case GBI_VZ: c.vel[code - GBI_VX] = true; break;
        case GBI_RADIUS: c.radius = true; break;
        case GBI_VALUE1: c.value1 = true; break;
        // With keepIds off the file's IDs count as not written, so Defaults numbers the particles
        // by index while ConvertItemOf skips the ID item.
        case GBI_ID: c.id = keepIds; break;
        case GBI_TYPE: c.type = true; break;
        default: break;
        }
    }
    return c;
}

// Defaults only for what the layout does not write, so that no page is touched twice.
void Defaults(const BasicDataPointers_cls& d, const Coverage& c, int64_t a, int64_t b)
{
    // Null arrays are skipped, and a missing component is filled by itself: with X and Y in the
    // body, Pos[i][2] becomes 0 and the other two are left to ConvertItemOf.
    for (int64_t i = a; i < b; ++i) {
        if (d.Type && !c.type) d.Type[i] = 0;
        if (d.Pos)
            for (int k = 0; k < 3; ++k)
                if (!c.pos[k]) d.Pos[i][k] = 0.0f;
        if (d.Vel)
            for (int k = 0; k < 3; ++k)
                if (!c.vel[k]) d.Vel[i][k] = 0.0f;
        if (d.ID && !c.id) d.ID[i] = static_cast<int32_t>(i);
        if (d.Radius && !c.radius) d.Radius[i] = 1.0f;
        if (d.Value1 && !c.value1) d.Value1[i] = 0.0f;
    }
}

// One base word, with the base fixed at compile time so that the loops below carry no
// per-word branch and the float case becomes plain copies.
template <unsigned B>
inline float Word(const char* p)
{
    // memcpy reads the word because p may not be aligned for its type: a record can put a double
    // behind a 4-byte ID.
    if constexpr (B == GNB_DOUBLE) {
        double d;
        std::memcpy(&d, p, 8);
        return static_cast<float>(d);
    } else if constexpr (B == GNB_HALF) {
        uint16_t h;
        std::memcpy(&h, p, 2);
        return HalfFloat_cls::HalfToSingle(h);
    } else {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
}

// Converts cnt entries of one item, the first at src, the next ones stride bytes apart,
// into particles p0 ... p0 + cnt - 1.
template <unsigned base>
void ConvertItemOf(int code, const char* src, size_t stride, int64_t p0, int64_t cnt,
                   const BasicDataPointers_cls& d, bool keepIds)
{
    constexpr int w = base == GNB_DOUBLE ? 8 : base == GNB_HALF ? 2 : 4;
    switch (code) {
    case GBI_XYZ:
    case GBI_VXVYVZ: {
        float(*v)[3] = code == GBI_XYZ ? d.Pos : d.Vel;
        if (!v) return;
        for (int64_t j = 0; j < cnt; ++j, src += stride)
            for (int k = 0; k < 3; ++k)
                v[p0 + j][k] = Word<base>(src + k * w);
        return;
    }
    case GBI_X: case GBI_Y: case GBI_Z:
    case GBI_VX: case GBI_VY: case GBI_VZ: {
        // The position codes must sort before the velocity codes for this test to pick the right
        // array. The subtraction needs consecutive codes: GBI_VY then gives k = 1.
        const bool isPos = code <= GBI_Z;
        float(*v)[3] = isPos ? d.Pos : d.Vel;
        const int k = isPos ? code - GBI_X : code - GBI_VX;
        if (!v) return;
        for (int64_t j = 0; j < cnt; ++j, src += stride)
            v[p0 + j][k] = Word<base>(src);
        return;
    }
    case GBI_RADIUS:
    case GBI_VALUE1: {
        float* v = code == GBI_RADIUS ? d.Radius : d.Value1;
        if (!v) return;
        for (int64_t j = 0; j < cnt; ++j, src += stride)
            v[p0 + j] = Word<base>(src);
        return;
    }
    case GBI_ID:
        if (!keepIds || !d.ID) return;
        for (int64_t j = 0; j < cnt; ++j, src += stride)
            std::memcpy(&d.ID[p0 + j], src, 4);
        return;
    case GBI_LONG_ID:
        if (!d.IDLong) return;
        for (int64_t j = 0; j < cnt; ++j, src += stride)
            std::memcpy(&d.IDLong[p0 + j], src, 8);
        return;
    case GBI_TYPE:
        if (!d.Type) return;
        for (int64_t j = 0; j < cnt; ++j, src += stride) {
            int32_t t;
            std::memcpy(&t, src, 4);
            d.Type[p0 + j] = ClampParticleType(t);
        }
        return;
    case GBI_COLOR_RGB:
    case GBI_COLOR_RGBA: {
        if (!d.ColorRGBA) return;
        const size_t bytes = code == GBI_COLOR_RGB ? 3 : 4;
        for (int64_t j = 0; j < cnt; ++j, src += stride)
            std::memcpy(d.ColorRGBA[p0 + j], src, bytes);
        return;
    }
    default:
        return;  // dummies and codes a simple file does not hold
    }
}

void ConvertItem(int code, unsigned base, const char* src, size_t stride, int64_t p0, int64_t cnt,
                 const BasicDataPointers_cls& d, bool keepIds)
{
    if (base == GNB_DOUBLE)
        ConvertItemOf<GNB_DOUBLE>(code, src, stride, p0, cnt, d, keepIds);
    else if (base == GNB_HALF)
        ConvertItemOf<GNB_HALF>(code, src, stride, p0, cnt, d, keepIds);
    else
        ConvertItemOf<GNB_FLOAT>(code, src, stride, p0, cnt, d, keepIds);
}

// State of one read, shared by its workers: apart from failed and done, the members are set before
// the workers start and stay fixed. The Job points to the caller's objects, so these and the Job
// itself must outlive the workers.
struct Job {
    const DataFileSource_cls* src;
    const SimpleBodyLayout* layout;
    const BasicDataPointers_cls* dst;
    Coverage cover;
    bool keepIds;
    int64_t n, nFile;
    int recordBytes;
    std::atomic<bool> failed{false};
    std::atomic<int64_t> done{0};
    std::atomic<int32_t>* percent;
};

// Small enough that a worker converts what pread just wrote while it is still in its cache, and
// that the buffer each worker's allocator keeps after a read stays small.
constexpr size_t ChunkBytes = size_t(256) << 10;

void Progress(Job& job, int64_t count)
{
    // fetch_add returns the old total, so count is added once more: 400 done plus 100 of n = 1000
    // stores 50. Relaxed order is enough because no other data depends on the number, though
    // stores from two workers may land out of order.
    const int64_t d = job.done.fetch_add(count, std::memory_order_relaxed) + count;
    if (job.percent && job.n > 0)
        job.percent->store(static_cast<int32_t>(d * 100 / job.n), std::memory_order_relaxed);
}

// Handles particles a to b - 1 in either layout. A failed read sets job.failed and ends this
// worker; the others see the flag before their next chunk and stop, leaving their ranges partly
// filled.
void RunRange(Job& job, int64_t a, int64_t b)
{
    Defaults(*job.dst, job.cover, a, b);
    const SimpleBodyLayout& L = *job.layout;
    // Chunk buffer for plain files, left uninitialised: pread fills it, so zeroing it per
    // chunk would only cost a pass over the memory.
    std::unique_ptr<char[]> buffer;
    size_t bufferSize = 0;
    const auto chunk = [&](size_t bytes) {
        if (bytes > bufferSize) {
            buffer.reset(new char[bytes]);
            bufferSize = bytes;
        }
        return buffer.get();
    };
    const char* mem = job.src->Memory();
    if (!L.vertical) {
        const size_t R = static_cast<size_t>(job.recordBytes);
        // At least one record per chunk, even when R exceeds ChunkBytes, or the loop would not
        // advance. With R = 28 it is 262144 / 28 = 9362 records.
        const int64_t per = std::max<int64_t>(1, static_cast<int64_t>(ChunkBytes / R));
        for (int64_t p = a; p < b && !job.failed.load(std::memory_order_relaxed); p += per) {
            const int64_t cnt = std::min(per, b - p);
            const uint64_t off = L.headerBytes + static_cast<uint64_t>(p) * R;
            const char* rec;
            if (mem) {
                rec = mem + off;
            } else {
                char* b = chunk(static_cast<size_t>(cnt) * R);
                if (!job.src->Read(b, off, static_cast<size_t>(cnt) * R)) {
                    job.failed = true;
                    return;
                }
                rec = b;
            }
            size_t itemOff = 0;
            // Converts one item for the whole chunk before the next: itemOff finds it in the first
            // record, and the stride R leads on to the following records. An item that ConvertItem
            // ignores must still move itemOff.
            for (int code : L.body) {
                ConvertItem(code, L.base, rec + itemOff, R, p, cnt, *job.dst, job.keepIds);
                itemOff += static_cast<size_t>(GrammerBodyItemByte(code, L.base));
            }
            Progress(job, cnt);
        }
        return;
    }
    uint64_t column = L.headerBytes;
    const size_t items = L.body.size();
    for (size_t it = 0; it < items; ++it) {
        const int code = L.body[it];
        const size_t eb = static_cast<size_t>(GrammerBodyItemByte(code, L.base));
        // An item without bytes has no column in the file, and the division below would fail on 0.
        if (eb == 0)
            continue;
        const int64_t per = std::max<int64_t>(1, static_cast<int64_t>(ChunkBytes / eb));
        for (int64_t p = a; p < b && !job.failed.load(std::memory_order_relaxed); p += per) {
            const int64_t cnt = std::min(per, b - p);
            const uint64_t off = column + static_cast<uint64_t>(p) * eb;
            const char* src;
            if (mem) {
                src = mem + off;
            } else {
                char* b = chunk(static_cast<size_t>(cnt) * eb);
                if (!job.src->Read(b, off, static_cast<size_t>(cnt) * eb)) {
                    job.failed = true;
                    return;
                }
                src = b;
            }
            ConvertItem(code, L.base, src, eb, p, cnt, *job.dst, job.keepIds);
            // In this layout a particle passes once per item, so a chunk counts for its share:
            // 9000 entries of a 3-item body add 3000. Rounding down keeps the total from passing
            // n.
            Progress(job, static_cast<int64_t>(cnt / static_cast<int64_t>(items ? items : 1)));
        }
        // Columns are nFile entries long even when n is smaller. With a 256-byte header, nFile =
        // 1000 and a 12-byte item, the next column starts at 12256, also for a read of 100
        // particles.
        column += static_cast<uint64_t>(job.nFile) * eb;
    }
}

}  // namespace

void SimpleBodyDefaults(const BasicDataPointers_cls& dst, int64_t first, int64_t end)
{
    Defaults(dst, Coverage{}, first, end);
}

void SimpleBodyDefaultsFor(const BasicDataPointers_cls& dst, const std::vector<int>& body, bool keepIds,
                           int64_t first, int64_t end)
{
    Defaults(dst, CoverageOf(body, keepIds), first, end);
}

bool ReadSimpleBinaryBody(const DataFileSource_cls& src, const SimpleBodyLayout& layout, int64_t n,
                          int64_t nFile, const BasicDataPointers_cls& dst, bool keepIds,
                          const SimpleBodyProgress& progress, wxString& err)
{
    if (n < 0 || nFile < n) {
        err = wxString::Format("invalid particle count %lld of %lld", static_cast<long long>(n),
                               static_cast<long long>(nFile));
        return false;
    }
    const int R = GrammerBodyParticleByte(layout.body, layout.base);
    const uint64_t size = src.Size();
    if (layout.headerBytes > size) {
        err = wxString::Format("the file holds %llu bytes, less than its %llu-byte header",
                               static_cast<unsigned long long>(size),
                               static_cast<unsigned long long>(layout.headerBytes));
        return false;
    }
    // Dividing the space instead of multiplying the count keeps a huge nFile from overflowing: 900
    // body bytes with R = 28 give 32, so 33 particles are refused. The header check must come
    // first, since the unsigned subtraction would wrap around.
    if (R > 0 && static_cast<uint64_t>(nFile) > (size - layout.headerBytes) / static_cast<uint64_t>(R)) {
        err = wxString::Format("the body is too short: %lld particles need %llu bytes after the header, "
                               "the file has %llu",
                               static_cast<long long>(nFile),
                               static_cast<unsigned long long>(nFile) * static_cast<unsigned long long>(R),
                               static_cast<unsigned long long>(size - layout.headerBytes));
        return false;
    }
    Job job;
    job.src = &src;
    job.layout = &layout;
    job.dst = &dst;
    job.cover = CoverageOf(layout.body, keepIds);
    job.keepIds = keepIds;
    job.n = n;
    job.nFile = nFile;
    job.recordBytes = R;
    job.percent = progress.percent;
    // Comes after the checks, so a file too short for nFile is refused even when no particle is
    // asked for.
    if (n == 0)
        return true;
    // A body without bytes per particle needs no reading, and RunRange would divide by R.
    if (R == 0) {
        Defaults(dst, job.cover, 0, n);
        return true;
    }
    const int workers = ParallelWorkerCount(static_cast<size_t>(n) * static_cast<size_t>(R));
    if (workers <= 1) {
        RunRange(job, 0, n);
    } else {
        // The last worker takes the remainder: n = 10 with 3 workers gives particles 0-2, 3-5 and
        // 6-9.
        const int64_t part = n / workers;
        RunWorkerTeam(workers, [&job, part, workers, n](int k) {
            const int64_t a = part * k;
            const int64_t b = k + 1 == workers ? n : a + part;
            RunRange(job, a, b);
        });
    }
    if (job.failed) {
        err = "the file could not be read to its end";
        return false;
    }
    return true;
}
