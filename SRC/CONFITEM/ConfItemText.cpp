// Reading settings text: one form of line end, the byte-positioned wide stream the components
// read their sections from, and the index of keys and tags that lets the readers pass over lines
// nothing could take.
#include "CONFITEM/ConfItemText.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ConfText {

namespace {

// One character of UTF-8; a byte that starts no sequence is a character of its own.
inline wchar_t DecodeOne(const unsigned char*& p, const unsigned char* end)
{
    unsigned c = *p++;
    if (c < 0x80)
        return static_cast<wchar_t>(c);
    // The lead byte tells how many bytes follow, and the mask strips its length bits: 0xC3 0xA9
    // has one byte to follow, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9. A byte from 0x80 to
    // 0xBF gets 0 here and is returned as it is.
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more)
        c &= 0x3Fu >> more;
    // Stops at the end of the text or at the first byte that continues no sequence. That byte is
    // left for the next call, so a sequence cut short by a line feed does not swallow the line
    // end.
    for (; more > 0 && p < end && (*p & 0xC0) == 0x80; --more)
        c = (c << 6) | (*p++ & 0x3Fu);
    return static_cast<wchar_t>(c);
}

// Keys by their first two characters: the shortest key length (0: none). Items are made on any
// thread, so the table is atomic; it only ever gains keys.
std::atomic<bool> gAnyLine{false};
std::atomic<bool> gWideFirst{false};
std::atomic<bool> gOneChar[128];
std::atomic<bool> gWideSecond[128];
// Indexed by the key's first and second character, both below 128. It is read without a lock, so
// most lines are turned away before the mutex of Keys is needed.
std::atomic<unsigned> gShortest[128][128];

std::atomic<unsigned> gKeyGeneration{0};

// The keys themselves (UTF-8) by their first two characters, for the exact look of
// MayBeKeyLine: a line that only shares a key's first letters is no key line.
struct Keys {
    std::mutex mutex;
    // Keeps byPair free of duplicates: the same key is noted again for every item that gets it,
    // but is listed once.
    std::unordered_set<std::string> known;
    std::unordered_map<unsigned, std::vector<std::string>> byPair;
};
// Built at the first call, so a key noted while static objects are still being constructed finds
// it ready.
Keys& KnownKeys()
{
    static Keys keys;
    return keys;
}

struct Tags {
    std::mutex mutex;
    std::unordered_set<std::string> utf8;
};
Tags& KnownTags()
{
    static Tags tags;
    return tags;
}

const char kBegin[] = "-BeginConfItem";
constexpr size_t kBeginLength = sizeof kBegin - 1;

}  // namespace

bool NeedsNormalizing(const std::string& bytes)
{
    return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 || bytes.find('\r') != std::string::npos;
}

// Packs the text in place; the write place never passes the read place. With "a\r\r\nb\rc\r" the
// two CRs before the LF and the last one go, the one between b and c stays, and 8 bytes become the
// 5 of "a\nb\rc".
bool NormalizeLineEnds(std::string& bytes)
{
    if (!NeedsNormalizing(bytes))
        return false;
    size_t from = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    size_t to = 0;
    const size_t n = bytes.size();
    char* s = &bytes[0];
    while (from < n) {
        const char* cr = static_cast<const char*>(std::memchr(s + from, '\r', n - from));
        const size_t stop = cr ? static_cast<size_t>(cr - s) : n;
        std::memmove(s + to, s + from, stop - from);
        to += stop - from;
        from = stop;
        if (from >= n)
            break;
        size_t run = from;
        while (run < n && s[run] == '\r')
            ++run;
        // CRs before a LF or at the end of the text are the line end; others stay in the line.
        if (run < n && s[run] != '\n') {
            std::memmove(s + to, s + from, run - from);
            to += run - from;
        }
        from = run;
    }
    bytes.resize(to);
    return true;
}

size_t WithoutTrailingCR(const char* line, size_t length)
{
    while (length > 0 && line[length - 1] == '\r')
        --length;
    return length;
}

size_t WithoutTrailingCR(const wchar_t* line, size_t length)
{
    while (length > 0 && line[length - 1] == L'\r')
        --length;
    return length;
}

void AssignUtf8(wxString& out, const char* bytes, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + length;
    // Decoded through the stack a piece at a time into the storage out has (reserved once for a
    // long line): no second wide copy of the line is ever made.
    constexpr size_t kPieceChars = 512;
    wchar_t wide[kPieceChars];
    // A character takes at least one byte, so a line of up to 512 bytes cannot overrun the array.
    // For longer lines the same rule makes the byte length a sufficient reserve.
    if (length <= kPieceChars) {
        size_t n = 0;
        while (p < end)
            wide[n++] = DecodeOne(p, end);
        out.assign(wide, n);
        return;
    }
    out.clear();
    out.reserve(length);
    while (p < end) {
        size_t n = 0;
        while (n < kPieceChars && p < end)
            wide[n++] = DecodeOne(p, end);
        out.append(wide, n);
    }
}

bool SameText(const wxString& text, const char* bytes, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + length;
    const wchar_t* t = text.wx_str();
    const size_t n = text.length();
    size_t i = 0;
    while (p < end) {
        if (i >= n || t[i] != DecodeOne(p, end))
            return false;
        ++i;
    }
    // The bytes are used up here; text must be too, or the bytes were only its beginning.
    return i == n;
}

namespace {
std::atomic<unsigned long long> gLinesReachedItems{0};
}

void NoteLineReachedItem()
{
    gLinesReachedItems.fetch_add(1, std::memory_order_relaxed);
}

unsigned long long LinesReachedItems()
{
    return gLinesReachedItems.load(std::memory_order_relaxed);
}

size_t KeyPrefixLength(const char* line, size_t length)
{
    if (gAnyLine.load(std::memory_order_relaxed))
        return SIZE_MAX;
    if (length == 0)
        return 0;
    const unsigned char c0 = static_cast<unsigned char>(line[0]);
    if (c0 >= 128 || gOneChar[c0].load(std::memory_order_relaxed) || (length >= 4 && std::memcmp(line, "NONE", 4) == 0))
        return SIZE_MAX;
    if (length < 2)
        return 0;
    const unsigned char c1 = static_cast<unsigned char>(line[1]);
    // Unlike MayBeKeyLine, this does not ask whether such a key was noted: those keys are not in
    // byPair, so no length could be given.
    if (c1 >= 128)
        return SIZE_MAX;
    const unsigned shortest = gShortest[c0][c1].load(std::memory_order_relaxed);
    // The table counts characters and the line is measured in bytes. A key never has fewer bytes
    // than characters, so this turns away no line that a key could begin.
    if (shortest == 0 || length < shortest)
        return 0;
    Keys& keys = KnownKeys();
    std::lock_guard<std::mutex> lock(keys.mutex);
    const auto it = keys.byPair.find(static_cast<unsigned>(c0) * 128u + c1);
    size_t longest = 0;
    // One key may be the beginning of another, so the whole list is searched: with "AB=" and
    // "AB=C=" noted, the line "AB=C=1" gives 5, not 3.
    if (it != keys.byPair.end())
        for (const std::string& k : it->second)
            if (k.size() <= length && k.size() > longest && std::memcmp(k.data(), line, k.size()) == 0)
                longest = k.size();
    return longest;
}

unsigned KeyGeneration()
{
    return gKeyGeneration.load(std::memory_order_acquire);
}

// Files the key under the one test that can find it: the any-line flag, a flag for its first
// character, or the exact list with its shortest length. The readers ask in the same order, so a
// new class of key needs a branch here and in both of them.
void NoteKey(const wxString& key)
{
    // Goes up even for a key noted before, since an item may have changed from one known key to
    // another. ConfItemList_cls::MayTake compares this number to decide whether to rebuild its
    // table.
    gKeyGeneration.fetch_add(1, std::memory_order_acq_rel);
    const size_t n = key.length();
    if (n == 0) {
        gAnyLine.store(true, std::memory_order_relaxed);
        return;
    }
    const wchar_t c0 = key[0].GetValue();
    if (c0 >= 128) {
        gWideFirst.store(true, std::memory_order_relaxed);
        return;
    }
    if (n == 1) {
        gOneChar[c0].store(true, std::memory_order_relaxed);
        return;
    }
    const wchar_t c1 = key[1].GetValue();
    if (c1 >= 128) {
        gWideSecond[c0].store(true, std::memory_order_relaxed);
        return;
    }
    {
        const wxScopedCharBuffer utf8 = key.utf8_str();
        std::string k(utf8.data(), utf8.length());
        Keys& keys = KnownKeys();
        std::lock_guard<std::mutex> lock(keys.mutex);
        // insert takes a copy of k, so k can still be moved into the list afterwards.
        if (keys.known.insert(k).second)
            keys.byPair[static_cast<unsigned>(c0) * 128u + static_cast<unsigned>(c1)].push_back(std::move(k));
    }
    // Lowered after the key is in byPair, so a reader let through by the new length finds the key
    // once it holds the lock.
    std::atomic<unsigned>& shortest = gShortest[c0][c1];
    const unsigned length = static_cast<unsigned>(std::min<size_t>(n, 1u << 30));
    unsigned now = shortest.load(std::memory_order_relaxed);
    // A failed exchange loads the current value into now and the test runs again. The loop ends
    // when this length is stored or another thread has put in one as short or shorter.
    while ((now == 0 || length < now) && !shortest.compare_exchange_weak(now, length, std::memory_order_relaxed)) {
    }
}

void NoteTag(const wxString& tag)
{
    const wxScopedCharBuffer utf8 = tag.utf8_str();
    Tags& tags = KnownTags();
    std::lock_guard<std::mutex> lock(tags.mutex);
    tags.utf8.emplace(utf8.data(), utf8.length());
}

// The tests run from cheap to dear: flags, then the shortest length, then the exact comparison
// under the lock. Any matching key settles it, so the search stops at the first one.
bool MayBeKeyLine(const char* line, size_t length)
{
    if (gAnyLine.load(std::memory_order_relaxed))
        return true;
    if (length == 0)
        return false;
    const unsigned char c0 = static_cast<unsigned char>(line[0]);
    if (c0 >= 128)
        return gWideFirst.load(std::memory_order_relaxed);
    if (gOneChar[c0].load(std::memory_order_relaxed))
        return true;
    // An item made and never given a key has the key "NONE".
    if (length >= 4 && std::memcmp(line, "NONE", 4) == 0)
        return true;
    if (length < 2)
        return false;
    const unsigned char c1 = static_cast<unsigned char>(line[1]);
    if (c1 >= 128)
        return gWideSecond[c0].load(std::memory_order_relaxed);
    const unsigned shortest = gShortest[c0][c1].load(std::memory_order_relaxed);
    if (shortest == 0 || length < shortest)
        return false;
    Keys& keys = KnownKeys();
    std::lock_guard<std::mutex> lock(keys.mutex);
    const auto it = keys.byPair.find(static_cast<unsigned>(c0) * 128u + c1);
    if (it == keys.byPair.end())
        return false;
    for (const std::string& k : it->second)
        if (k.size() <= length && std::memcmp(k.data(), line, k.size()) == 0)
            return true;
    return false;
}

bool IsKnownBeginLine(const char* line, size_t length)
{
    if (length < kBeginLength || std::memcmp(line, kBegin, kBeginLength) != 0)
        return false;
    Tags& tags = KnownTags();
    std::lock_guard<std::mutex> lock(tags.mutex);
    // Everything after the marker is compared as the tag, so CRs at the line's end must be cut off
    // before the call.
    return tags.utf8.count(std::string(line + kBeginLength, length - kBeginLength)) != 0;
}

// ---------------------------------------------------------------------------------------
// The stream

StreamBuf::StreamBuf(const std::string& bytes)
    : mBegin(reinterpret_cast<const unsigned char*>(bytes.data())),
      mEnd(mBegin + bytes.size()),
      mAt(mBegin),
      mBuffer(kPiece),
      mOffset(kPiece + 1, 0)
{
    // The empty get area makes the first read call underflow, which decodes the first piece. Only
    // pointers into bytes are kept: the string must outlive this buffer and stay unchanged.
    setg(mBuffer.data(), mBuffer.data(), mBuffer.data());
}

size_t StreamBuf::BytePos() const
{
    // Characters differ in byte length, so the offset is looked up. If the piece starts at byte
    // 100 with a two-byte character, mOffset begins 0, 2 and the position after one read is 102.
    // At the piece's end the extra last entry is used.
    return mPieceByte + mOffset[static_cast<size_t>(gptr() - eback())];
}

void StreamBuf::SeekByte(size_t at)
{
    at = std::min(at, Size());
    const size_t n = static_cast<size_t>(egptr() - eback());
    if (at >= mPieceByte && at <= mPieceByte + mOffset[n]) {
        const unsigned rel = static_cast<unsigned>(at - mPieceByte);
        const unsigned* first = mOffset.data();
        // The offsets rise strictly, so they can be searched by halves, and the range test above
        // ensures an entry not below rel. A step back within the piece thus costs no new decoding.
        const unsigned* found = std::lower_bound(first, first + n + 1, rel);
        if (*found == rel) {
            setg(eback(), eback() + (found - first), egptr());
            return;
        }
    }
    // Outside the piece, or inside a character, the piece is dropped and the next read decodes
    // from this byte. mPieceByte and the zero offset let BytePos give the new place before that.
    mAt = mBegin + at;
    mPieceByte = at;
    mOffset[0] = 0;
    setg(mBuffer.data(), mBuffer.data(), mBuffer.data());
}

std::wstreambuf::int_type StreamBuf::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    return Fill() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
}

std::wstreambuf::pos_type StreamBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    // Moving by 0 from the current place is how tellg asks for the position. Other moves from
    // there, and all from the end, fail with -1.
    if (dir == std::ios_base::cur && off == 0)
        return pos_type(off_type(BytePos()));
    if (dir == std::ios_base::beg)
        return seekpos(pos_type(off), which);
    return pos_type(off_type(-1));
}

std::wstreambuf::pos_type StreamBuf::seekpos(pos_type pos, std::ios_base::openmode)
{
    const off_type want = off_type(pos);
    // The sign is tested before the cast, which would turn a negative offset into a huge one.
    // Size() itself is allowed: it is the end of the text.
    if (want < 0 || static_cast<size_t>(want) > Size())
        return pos_type(off_type(-1));
    SeekByte(static_cast<size_t>(want));
    return pos;
}

bool StreamBuf::Fill()
{
    mPieceByte = static_cast<size_t>(mAt - mBegin);
    mOffset[0] = 0;
    if (mAt >= mEnd) {
        setg(mBuffer.data(), mBuffer.data(), mBuffer.data());
        return false;
    }
    const unsigned char* start = mAt;
    size_t n = 0;
    // A piece is counted in characters and decoding may run on to the end of the text, so no
    // character is split between two pieces.
    while (n < kPiece && mAt < mEnd) {
        mOffset[n] = static_cast<unsigned>(mAt - start);
        mBuffer[n++] = DecodeOne(mAt, mEnd);
    }
    mOffset[n] = static_cast<unsigned>(mAt - start);
    setg(mBuffer.data(), mBuffer.data(), mBuffer.data() + n);
    return true;
}

size_t StreamBuf::NoteProblem(size_t at, const wxString& what)
{
    // Only the first few kinds are ever shown: beyond them a problem of new words is counted.
    constexpr size_t kKeptKinds = 64;
    const std::wstring words = what.ToStdWstring();
    // Words already kept pass this test, so their count goes on rising after the limit is reached.
    // The SIZE_MAX returned for others makes NoteProblemAgain count them in mOtherProblems.
    if (mProblems.size() >= kKeptKinds && !mProblemIndex.count(words)) {
        ++mOtherProblems;
        return SIZE_MAX;
    }
    // The size before push_back is the place the new problem will get. If the words are known,
    // emplace changes nothing and gives their existing place.
    const auto found = mProblemIndex.emplace(words, mProblems.size());
    if (!found.second) {
        NoteProblemAgain(found.first->second, at);
        return found.first->second;
    }
    mProblems.push_back({at, what, 1});
    return mProblems.size() - 1;
}

void StreamBuf::NoteProblemAgain(size_t noted, size_t at)
{
    if (noted >= mProblems.size()) {
        ++mOtherProblems;
        return;
    }
    Problem& p = mProblems[noted];
    ++p.count;
    // Repeats may be noted out of text order; the earliest place is the one shown.
    p.at = std::min(p.at, at);
}

wxString StreamBuf::DescribeProblems() const
{
    std::vector<Problem> sorted = mProblems;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Problem& a, const Problem& b) { return a.at < b.at; });
    constexpr size_t kShown = 8;
    wxString out;
    size_t line = 1, counted = 0;
    for (size_t i = 0; i < sorted.size() && i < kShown; ++i) {
        const size_t at = std::min(sorted[i].at, Size());
        // Counts only the line feeds since the previous problem, so the text is walked through
        // once at most. This relies on the sort by offset.
        line += static_cast<size_t>(std::count(Data() + counted, Data() + at, '\n'));
        counted = at;
        out += wxString::Format("line %zu: ", line) + sorted[i].what;
        if (sorted[i].count > 1)
            out += wxString::Format(" (and %zu more times)", sorted[i].count - 1);
        out += "\n";
    }
    // Adds kinds kept but not shown to single notes that were never kept: 10 kinds and 3 other
    // notes give 2 + 3 = 5.
    const size_t more = (sorted.size() > kShown ? sorted.size() - kShown : 0) + mOtherProblems;
    if (more > 0)
        out += wxString::Format("and %zu more\n", more);
    return out;
}

StreamBuf* BufOf(std::wistream& in)
{
    return dynamic_cast<StreamBuf*>(in.rdbuf());
}

}  // namespace ConfText
