// The stick list itself: stick list files (binary and text), the check against the snapshot,
// the periodic image shifts and the POV-Ray STICKS text. Used by the Stick filter.
#include "POVRAY/PovObjectSticks.h"
#include "BASE/Filename.h"
#include "BASE/UseGZ.h"
#include "BASE/WorkerPool.h"
#include "DRAW/ZSort.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapData.h"
#include "POVRAY/PovSerialize.h"
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <wx/filename.h>

const float PovObjectSticks_cls::ringCos[13] = {1.f,        0.8660254f, 0.5f, 0.f, -0.5f, -0.8660254f, -1.f,
                                                -0.8660254f, -0.5f,     0.f,  0.5f, 0.8660254f, 1.f};
const float PovObjectSticks_cls::ringSin[13] = {0.f,  -0.5f,      -0.8660254f, -1.f, -0.8660254f, -0.5f, 0.f,
                                                0.5f, 0.8660254f, 1.f,         0.8660254f, 0.5f,  0.f};

namespace {
// The closed tube with adjacency: 12 sides of two triangles and a cap at each end.
struct ShadowIndexTable {
    unsigned v[288];
    ShadowIndexTable()
    {
        auto m1 = [](int k) { return k == 0 ? 11 : k - 1; };
        for (int k = 0; k < 12; ++k) {
            const unsigned a[6] = {unsigned(13 + k), unsigned(m1(k)), unsigned(k), unsigned(k + 1), unsigned(14 + k),
                                   27};
            const unsigned b[6] = {unsigned(k), 26, unsigned(k + 1), unsigned(k == 11 ? 14 : 15 + k),
                                   unsigned(14 + k), unsigned(13 + k)};
            const unsigned c[6] = {unsigned(13 + k), unsigned(k), unsigned(14 + k), unsigned(k == 11 ? 14 : 15 + k),
                                   27, unsigned(k == 0 ? 24 : 12 + k)};
            const unsigned d[6] = {unsigned(k), unsigned(m1(k)), 26, unsigned(k == 11 ? 1 : k + 2), unsigned(k + 1),
                                   unsigned(14 + k)};
            std::memcpy(v + 6 * (2 * k), a, sizeof a);
            std::memcpy(v + 6 * (2 * k + 1), b, sizeof b);
            std::memcpy(v + 6 * (24 + k), c, sizeof c);
            std::memcpy(v + 6 * (36 + k), d, sizeof d);
        }
    }
};
const ShadowIndexTable kShadowIndexTable;

// A number as "%.3f" writes it, whatever the locale, into buf; returns the end. A float times
// 1000 is exact in double, so rounding that product to the nearest integer (ties to even, as
// the C library rounds) gives the printed digits.
char* Fixed3(char* buf, float x)
{
    const double v = static_cast<double>(x) * 1000.0;
    if (!(std::fabs(v) < 1e15)) {
        auto r = std::to_chars(buf, buf + 60, static_cast<double>(x), std::chars_format::fixed, 3);
        return r.ec == std::errc() ? r.ptr : buf;
    }
    long long n = std::llrint(v);  // the current (nearest, ties to even) rounding
    char* p = buf;
    if (std::signbit(x)) *p++ = '-';
    if (n < 0) n = -n;
    const long long whole = n / 1000;
    const int frac = static_cast<int>(n % 1000);
    auto r = std::to_chars(p, p + 24, whole);
    p = r.ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + frac / 100);
    *p++ = static_cast<char>('0' + frac / 10 % 10);
    *p++ = static_cast<char>('0' + frac % 10);
    return p;
}

// The three coordinates "x, y, z" into buf; returns the end.
char* Point3(char* buf, const float* v)
{
    char* p = Fixed3(buf, v[0]);
    *p++ = ',';
    *p++ = ' ';
    p = Fixed3(p, v[1]);
    *p++ = ',';
    *p++ = ' ';
    return Fixed3(p, v[2]);
}

// scanf-like integer: optional blanks, optional sign, decimal digits. False when none.
bool ScanInt(const char*& p, const char* end, long long& value)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')) ++p;
    const char* s = p;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    if (s >= end || *s < '0' || *s > '9') return false;
    long long v = 0;
    while (s < end && *s >= '0' && *s <= '9') {
        if (v < (1LL << 40)) v = v * 10 + (*s - '0');
        ++s;
    }
    value = negative ? -v : v;
    p = s;
    return true;
}

bool ScanFloat(const char*& p, const char* end, float& value)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')) ++p;
    const char* s = p;
    bool negative = false;
    if (s < end && (*s == '+' || *s == '-')) negative = *s++ == '-';
    float v = 0;
    auto r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr == s) return false;
    value = negative ? -v : v;
    p = r.ptr;
    return true;
}

bool IsIntRange(long long v) { return v >= INT32_MIN && v <= INT32_MAX; }
}  // namespace

const unsigned* PovObjectSticks_cls::GetShadowIndices() { return kShadowIndexTable.v; }

PovObjectSticks_cls::PovObjectSticks_cls() = default;
PovObjectSticks_cls::~PovObjectSticks_cls() = default;

bool PovObjectSticks_cls::FormatPath(const wxString& pattern, int frameIndex, wxString& name)
{
    name.clear();
    const std::string in(pattern.utf8_str());
    std::string out;
    int fields = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        if (i + 1 < in.size() && in[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%[0][width]d" or "%[0][width]i" with a width of at most two digits.
        size_t j = i + 1;
        bool zero = false;
        if (j < in.size() && in[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0, digits = 0;
        while (j < in.size() && in[j] >= '0' && in[j] <= '9' && digits < 2) {
            width = width * 10 + (in[j] - '0');
            ++j;
            ++digits;
        }
        if (j < in.size() && (in[j] == 'd' || in[j] == 'i')) {
            if (++fields > 1) return false;
            char buf[64];
            std::snprintf(buf, sizeof buf, zero ? "%0*d" : "%*d", width, frameIndex);
            out += buf;
            i = j;
            continue;
        }
        out += '%';  // any other '%' is literal
    }
    name = wxString::FromUTF8(out.data(), out.size());
    return true;
}

void PovObjectSticks_cls::ClearList()
{
    stickFirst.clear();
    stickSecond.clear();
    stickImage.clear();
    stickFactor.clear();
    checkedCount = 0;
    listValid = false;
    sortOrder.clear();
}

void PovObjectSticks_cls::ReadListFromFile(const wxString& pattern, int frameIndex)
{
    wxString name;
    if (!FormatPath(pattern, frameIndex, name)) {
        if (listFileName != pattern) {
            ClearList();
            listFileName = pattern;
            message = wxString::Format("Stick file pattern \"%s\" holds more than one number field.", pattern);
        }
        return;
    }
    if (name == listFileName)
        return;
    // The list about to be emptied no longer belongs to the remembered name, so a failure below
    // leaves no name and the next frame tries again.
    ClearList();
    listFileName.clear();
    message.clear();
    if (name == "NONE" || name.empty()) {
        listFileName = name;
        return;
    }
    if (wxFileName(name).GetExt().Lower() == "bond") {
        ReadListFromBinary(name);
        return;
    }
    long long size = 0;
    std::unique_ptr<char[]> data(UseGZ_cls::CopyToMemory(name, size));
    if (!data) {
        message = wxString::Format("Can't read the stick file \"%s\".", name);
        return;
    }
    ReadListFromText(data.get(), static_cast<size_t>(size), name);
    listFileName = name;
}

bool PovObjectSticks_cls::ReadListFromBinary(const wxString& fileName)
{
    ClearList();
    // Named by a project: a pipe, a folder or a device is refused with the file's own checks.
    long long size = 0;
    Filename_cls::PlainFileError error = Filename_cls::PLAIN_OK;
    std::unique_ptr<FILE, int (*)(FILE*)> in(Filename_cls::FOpenPlainFile(fileName, size, &error), std::fclose);
    if (!in) {
        listFileName = fileName;  // a missing file is not tried again until another name comes
        message = error == Filename_cls::PLAIN_CANNOT_OPEN
                      ? wxString::Format("Can't open the stick file \"%s\".", fileName)
                      : Filename_cls::PlainFileMessage(fileName, error) + ".";
        return false;
    }
    listFileSize = size;
    unsigned char head[13];
    if (size < 13 || std::fread(head, 1, 13, in.get()) != 13 || std::memcmp(head, "bond\0", 5) != 0) {
        message = wxString::Format("\"%s\" is not a binary stick file (no \"bond\" header).", fileName);
        return false;
    }
    const int32_t n = int32_t(uint32_t(head[9]) | uint32_t(head[10]) << 8 | uint32_t(head[11]) << 16 |
                              uint32_t(head[12]) << 24);
    if (n < 0 || 13LL + 8LL * n != size) {
        message = wxString::Format("The stick file \"%s\" has %lld bytes; %d sticks need %lld.", fileName, size, n,
                                   13LL + 8LL * n);
        return false;
    }
    std::vector<unsigned char> body(static_cast<size_t>(8LL * n));
    if (n > 0 && std::fread(body.data(), 1, body.size(), in.get()) != body.size()) {
        message = wxString::Format("Can't read the stick file \"%s\".", fileName);
        return false;
    }
    stickFirst.resize(n);
    stickSecond.resize(n);
    stickImage.assign(n, 0);
    stickFactor.assign(n, 1.0f);
    auto le = [&](size_t o) {
        return int32_t(uint32_t(body[o]) | uint32_t(body[o + 1]) << 8 | uint32_t(body[o + 2]) << 16 |
                       uint32_t(body[o + 3]) << 24);
    };
    for (int32_t i = 0; i < n; ++i) {
        stickFirst[i] = le(8 * size_t(i));
        stickSecond[i] = le(8 * size_t(i) + 4);
    }
    listFileName = fileName;
    message.clear();
    return true;
}

void PovObjectSticks_cls::ReadListFromText(const char* text, size_t size, const wxString& fileName)
{
    const char* p = text;
    const char* end = text + size;
    if (size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    long long line = 0, refused = 0, firstRefused = 0;
    while (p < end) {
        ++line;
        const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* lineEnd = eol ? eol : end;
        const char* q = lineEnd;
        if (q > p && q[-1] == '\r') --q;
        if (q == p) break;  // the first empty line ends the list
        const char* s = p;
        long long a = 0, b = 0, c = 0;
        float f = 1.0f;
        if (ScanInt(s, q, a) && ScanInt(s, q, b) && IsIntRange(a) && IsIntRange(b)) {
            signed char image = 0;
            if (ScanInt(s, q, c)) {
                image = static_cast<signed char>(static_cast<uint8_t>(c & 0xff));
                float v = 0;
                if (ScanFloat(s, q, v)) f = v;
            }
            // "nan" or "inf" would reach the scene as they are written and stop POV-Ray.
            if (!std::isfinite(f)) {
                if (refused++ == 0) firstRefused = line;
                if (!eol) break;
                p = eol + 1;
                continue;
            }
            stickFirst.push_back(static_cast<int>(a));
            stickSecond.push_back(static_cast<int>(b));
            stickImage.push_back(image);
            stickFactor.push_back(f);
        }
        if (!eol) break;
        p = eol + 1;
    }
    if (refused > 0)
        message = wxString::Format("The stick file \"%s\", line %lld: the factor is not a finite number; ", fileName,
                                   firstRefused) +
                  (refused == 1 ? wxString("that stick is left out.")
                                : wxString::Format("%lld such sticks are left out.", refused));
    checkedCount = 0;
    listValid = false;
}

void PovObjectSticks_cls::CheckValidity(SnapData_cls* snap)
{
    if (!snap) {
        checkedCount = 0;
        listValid = false;
        return;
    }
    CheckValidityCount(snap->particleNum);
}

void PovObjectSticks_cls::CheckValidityCount(int m)
{
    if (m == checkedCount && checkedCount != 0)
        return;
    checkedCount = m;
    bool ok = true;
    const size_t n = stickFirst.size();
    for (size_t i = 0; i < n && ok; ++i)
        ok = stickFirst[i] >= 0 && stickFirst[i] < m && stickSecond[i] >= 0 && stickSecond[i] < m;
    listValid = ok;
}

void PovObjectSticks_cls::SetPPeriodicBoundary(PeriodicBoundary_cls* box)
{
    periodicBoundary = box;
    float v[3][3] = {};
    if (box)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) v[k][j] = box->mCBoxSize.mValues[k] * box->mCBaseVector[k].mValues[j];
    SetImageShift(v[0], v[1], v[2]);
}

void PovObjectSticks_cls::SetImageShift(const float x[3], const float y[3], const float z[3])
{
    for (int c = 0; c < 8; ++c)
        for (int j = 0; j < 3; ++j)
            imageShift[c][j] = ((c & 1) ? x[j] : 0.f) + ((c & 2) ? y[j] : 0.f) + ((c & 4) ? z[j] : 0.f);
}

void PovObjectSticks_cls::BuildWeights(int particleCount, const ArrayAndIndex_cls* order, int orderCount)
{
    particleWeight.assign(static_cast<size_t>(std::max(0, particleCount)), 0.0f);
    for (int i = 0; order && i < orderCount; ++i) {
        const int k = order[i].index;
        if (k >= 0 && k < particleCount) particleWeight[k] = order[i].weight * (1.0f / 4096.0f);
    }
}

void PovObjectSticks_cls::AppendPovSticks(std::string& out, int c, const float (*positions)[3], const float* weights,
                                          const wxString& macro) const
{
    AppendRange(out, c, positions, weights, std::string(macro.utf8_str()), 0, GetCount());
}

void PovObjectSticks_cls::AppendRange(std::string& out, int c, const float (*positions)[3], const float* weights,
                                      const std::string& m, int first, int end) const
{
    // Room for the sticks of this code at once, so the text is written without a reallocation.
    size_t count = 0;
    for (int i = first; i < end; ++i) count += stickImage[i] == c;
    out.reserve(out.size() + count * (64 + m.size()));
    // Lines are built in a block on the stack and appended a block at a time.
    constexpr size_t kBlock = 1 << 16;
    char block[kBlock];
    size_t used = 0;
    const size_t lineRoom = m.size() + 3 * 200 + 16;
    char a[200], b[200];
    for (int i = first; i < end; ++i) {
        if (stickImage[i] != c) continue;
        const int s = stickFirst[i], e = stickSecond[i];
        const float ws = weights[s], we = weights[e];
        if (ws == 0.f || we == 0.f) continue;
        const float pb[3] = {positions[e][0] + imageShift[c][0], positions[e][1] + imageShift[c][1],
                             positions[e][2] + imageShift[c][2]};
        const char* aEnd = Point3(a, positions[s]);
        const char* bEnd = Point3(b, pb);
        // A stick shorter than the printed precision is left out.
        const size_t la = static_cast<size_t>(aEnd - a), lb = static_cast<size_t>(bEnd - b);
        if (la == lb && std::memcmp(a, b, la) == 0) continue;
        if (used + lineRoom > kBlock) {
            out.append(block, used);
            used = 0;
        }
        char* w = block + used;
        std::memcpy(w, m.data(), m.size());
        w += m.size();
        *w++ = '(';
        *w++ = '<';
        // Fixed-size copies (the buffers have the room) compile to a few moves; only the length counts.
        if (la <= 64)
            std::memcpy(w, a, 64);
        else
            std::memcpy(w, a, la);
        w += la;
        *w++ = '>';
        *w++ = ',';
        *w++ = '<';
        if (lb <= 64)
            std::memcpy(w, b, 64);
        else
            std::memcpy(w, b, lb);
        w += lb;
        *w++ = '>';
        *w++ = ',';
        w = Fixed3(w, stickFactor[i] * ws * we);
        *w++ = ')';
        *w++ = '\n';
        used = static_cast<size_t>(w - block);
    }
    out.append(block, used);
}

void PovObjectSticks_cls::GetStrPovSticksRef(wxString& text, SnapData_cls* snap, const ArrayAndIndex_cls* order,
                                             int orderCount, const wxString& prefix, const wxString& macro)
{
    if (!snap || !snap->position) {
        checkedCount = 0;
        listValid = false;
        text += "// PNumValidity Fails";
        return;
    }
    CheckValidity(snap);
    if (!listValid) {
        text += "// PNumValidity Fails";
        return;
    }
    BuildWeights(snap->particleNum, order, orderCount);
    const std::string& out = MakePovUnions(snap->position, particleWeight.data(), std::string(prefix.utf8_str()),
                                           std::string(macro.utf8_str()));
    // Widened a piece at a time straight onto the text: no second full-size copy.
    text.reserve(text.length() + out.size());
    wchar_t piece[8192];
    for (size_t at = 0; at < out.size();) {
        const size_t k = std::min(out.size() - at, sizeof piece / sizeof piece[0]);
        for (size_t j = 0; j < k; ++j) piece[j] = static_cast<unsigned char>(out[at + j]);
        text.append(piece, k);
        at += k;
    }
}

const std::string& PovObjectSticks_cls::MakePovUnions(const float (*positions)[3], const float* weights,
                                                      const std::string& prefix, const std::string& macro)
{
    povText.clear();  // the capacity stays
    AppendPovUnions(povText, positions, weights, prefix, macro);
    return povText;
}

void PovObjectSticks_cls::AppendPovUnions(std::string& out, const float (*positions)[3], const float* weights,
                                          const std::string& prefix, const std::string& m)
{
    const int n = GetCount();
    long long perCode[8] = {};
    for (signed char c : stickImage)
        if (c >= 0 && c < 8) ++perCode[static_cast<int>(c)];
    // Room for the whole text at once (a line is at most about 64 bytes besides the macro name).
    out.reserve(out.size() + static_cast<size_t>(n) * (64 + m.size()) + 8 * (prefix.size() + 32));
    // Four writers over equal stick ranges, each into its own buffer, kept over the eight codes
    // and from one export to the next.
    constexpr int kWriters = 4;
    static_assert(sizeof povParts / sizeof povParts[0] == kWriters, "one kept buffer per writer");
    std::string* parts = povParts;
    for (int c = 0; c < 8; ++c) {
        out += "#declare " + prefix + std::to_string(c) + "=\n";
        const size_t open = out.size();
        out += "union{\n";
        if (perCode[c] == 0) {
            // No stick of this code: the union stays empty.
        } else if (perCode[c] < 4096) {
            AppendRange(out, c, positions, weights, m, 0, n);
        } else {
            WorkerPool_cls::RunTeam(kWriters, [&](int w) {
                const int first = static_cast<int>(static_cast<long long>(w) * n / kWriters);
                const int end = static_cast<int>(static_cast<long long>(w + 1) * n / kWriters);
                parts[w].clear();
                AppendRange(parts[w], c, positions, weights, m, first, end);
            });
            for (int w = 0; w < kWriters; ++w) out += parts[w];
        }
        // One line per stick written (zero-weight and too short ones are left out); a line is far
        // shorter than 4096 bytes, so a longer union holds two or more.
        if (out.size() - open < 4096) {
            const auto lines = std::count(out.begin() + static_cast<std::ptrdiff_t>(open), out.end(), '\n') - 1;
            PovSerialize_cls::FitUnion(out, open, static_cast<size_t>(lines));
        }
        out += "};\n";
    }
}
