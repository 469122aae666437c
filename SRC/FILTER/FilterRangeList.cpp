// Number lists of the Filtering and Info filters (see FilterRangeList.h).
#include "FILTER/FilterRangeList.h"
#include <algorithm>

namespace {
// Stepped ranges up to this many numbers each (and this many in all) are spelled out as single
// numbers; longer ones stay stepped, so "0-2-2000000000" costs one record.
constexpr int64_t kSpellOutEach = 4096;
// The allowance covers one Build: sixteen ranges of 4096 numbers use it up (16 * 4096 = 65536),
// and a further stepped range then stays stepped even if it is short.
constexpr int64_t kSpellOutTotal = 65536;

// A plain decimal number of at most 18 digits; blanks around it are ignored.
bool ReadNumber(wxString s, int64_t* out)
{
    s.Trim(true).Trim(false);
    // Eighteen digits stay below 10^18 while int64_t reaches about 9.2 * 10^18, so neither the
    // value built here nor the later a + k * s and last + 1 can overflow.
    if (s.empty() || s.length() > 18)
        return false;
    int64_t v = 0;
    for (wxUniChar c : s) {
        // A sign, a point or a blank between the digits makes the whole field malformed; *out is
        // written only after the last character has passed.
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c.GetValue() - '0');
    }
    *out = v;
    return true;
}

// One block into first, last and step; false for a malformed block. A single negative number
// gives an empty range.
bool ReadBlock(wxString block, int64_t* first, int64_t* last, int64_t* step)
{
    block.Trim(true).Trim(false);
    bool negative = false;
    // The sign comes off first, since the split below takes a '-' as a separator: "-5-10" gives
    // the parts 5 and 10, then a = -5, and the range becomes 0 to 10.
    if (block.StartsWith("-")) {
        negative = true;
        block = block.Mid(1);
    }
    std::vector<wxString> parts;
    size_t start = 0;
    // Going one past the end closes the last part. "3-" thus gives an empty second part, which
    // ReadNumber refuses.
    for (size_t i = 0; i <= block.length(); ++i)
        if (i == block.length() || block[i] == '-') {
            parts.push_back(block.Mid(start, i - start));
            start = i + 1;
        }
    if (parts.empty() || parts.size() > 3)
        return false;
    int64_t v[3] = {0, 0, 0};
    for (size_t k = 0; k < parts.size(); ++k)
        if (!ReadNumber(parts[k], &v[k]))
            return false;
    int64_t a = negative ? -v[0] : v[0];
    *step = 1;
    if (parts.size() == 1) {
        *first = a;
        *last = a;  // a negative single number stays below 0 and lists nothing
        return true;
    }
    *first = std::max<int64_t>(a, 0);
    // The raise to 0 comes before any stepping, so "-5-2-10" counts from 0 (0, 2, 4 up to 10) and
    // not from -5. Of three parts the middle one is the step.
    if (parts.size() == 2) {
        *last = v[1];
    } else {
        *step = std::max<int64_t>(v[1], 1);
        *last = v[2];
    }
    return true;
}
}  // namespace

// Puts plain and spelled-out ranges into raw and long stepped ones into mvStepped, then merges raw
// into mvInterval. Contains relies on both vectors being sorted at the end.
void FilterRangeList_cls::Build(const wxString& text, bool allKeyword, std::vector<wxString>* badItems)
{
    mbAll = false;
    mvInterval.clear();
    mvStepped.clear();
    // The whole untrimmed text is compared. Without allKeyword, "all" goes through ReadBlock like
    // other text and ends in badItems.
    if (allKeyword && text == "all") {
        mbAll = true;
        return;
    }
    std::vector<Interval> raw;
    int64_t spelled = 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.length(); ++i) {
        if (i < text.length() && text[i] != ',')
            continue;
        wxString block = text.Mid(start, i - start);
        start = i + 1;
        wxString trimmed = block;
        trimmed.Trim(true).Trim(false);
        if (trimmed.empty())
            continue;  // "1,,2" and a trailing comma list what they show
        int64_t a, e, s;
        if (!ReadBlock(trimmed, &a, &e, &s)) {
            if (badItems)
                badItems->push_back(trimmed);
            continue;
        }
        // A lone negative number and a reversed range such as "9-3" are well formed but list
        // nothing, so they are dropped without a report.
        if (a < 0 || e < a)
            continue;
        if (s == 1) {
            raw.push_back({a, e});
            continue;
        }
        // For "300-2-401" count is 101 / 2 + 1 = 51 and last is 300 + 50 * 2 = 400: the end moves
        // down onto a number that is really listed.
        const int64_t count = (e - a) / s + 1;
        const int64_t last = a + (count - 1) * s;
        if (count <= kSpellOutEach && spelled + count <= kSpellOutTotal) {
            spelled += count;
            for (int64_t k = 0; k < count; ++k)
                raw.push_back({a + k * s, a + k * s});
        } else {
            mvStepped.push_back({a, last, s});
        }
    }
    std::sort(raw.begin(), raw.end(), [](const Interval& x, const Interval& y) { return x.first < y.first; });
    for (const Interval& r : raw) {
        // The + 1 also joins ranges that merely touch: "0-4, 5-9" becomes 0-9. The max keeps the
        // longer end when one range lies inside another, as in "0-99, 10-20". Both need raw sorted
        // by first.
        if (!mvInterval.empty() && r.first <= mvInterval.back().last + 1)
            mvInterval.back().last = std::max(mvInterval.back().last, r.last);
        else
            mvInterval.push_back(r);
    }
    mvInterval.shrink_to_fit();
    std::sort(mvStepped.begin(), mvStepped.end(), [](const Stepped& x, const Stepped& y) { return x.first < y.first; });
}

bool FilterRangeList_cls::Contains(int64_t v) const
{
    if (mbAll)
        return v >= 0;
    // The last interval starting at or before v.
    auto it = std::upper_bound(mvInterval.begin(), mvInterval.end(), v,
                               [](int64_t x, const Interval& r) { return x < r.first; });
    // The intervals are disjoint, so if this one misses v no earlier one can hold it.
    if (it != mvInterval.begin() && v <= std::prev(it)->last)
        return true;
    for (const Stepped& s : mvStepped) {
        // The ranges are sorted by first, so all from here on start above v.
        if (v < s.first)
            break;
        if (v <= s.last && (v - s.first) % s.step == 0)
            return true;
    }
    return false;
}

int64_t FilterRangeList_cls::CountBelow(int64_t end) const
{
    if (mbAll)
        return std::max<int64_t>(end, 0);
    int64_t n = 0;
    // The number end itself is not counted: for 5-9 and end 8 this adds min(9, 7) - 5 + 1 = 3.
    for (const Interval& r : mvInterval)
        if (r.first < end)
            n += std::min(r.last, end - 1) - r.first + 1;
    // Stepped ranges may meet the intervals or each other: count their numbers one by one only
    // where they are not already counted.
    for (size_t k = 0; k < mvStepped.size(); ++k) {
        const Stepped& s = mvStepped[k];
        for (int64_t v = s.first; v <= s.last && v < end; v += s.step) {
            bool before = false;
            auto it = std::upper_bound(mvInterval.begin(), mvInterval.end(), v,
                                       [](int64_t x, const Interval& r) { return x < r.first; });
            if (it != mvInterval.begin() && v <= std::prev(it)->last)
                before = true;
            // Looking at the earlier ranges alone counts a shared number once, at the first range
            // that lists it.
            for (size_t j = 0; j < k && !before; ++j)
                before = v >= mvStepped[j].first && v <= mvStepped[j].last && (v - mvStepped[j].first) % mvStepped[j].step == 0;
            if (!before)
                ++n;
        }
    }
    return n;
}

size_t FilterRangeList_cls::GetBytes() const
{
    return sizeof(*this) + mvInterval.capacity() * sizeof(Interval) + mvStepped.capacity() * sizeof(Stepped);
}

std::shared_ptr<const FilterRangeList_cls> FilterRangeCache_cls::Get(const wxString& text, bool allKeyword,
                                                                    std::vector<wxString>* badItems)
{
    // The lock is held through Build, so two callers arriving with the same new text share one
    // build, and its bad items go to the first of them.
    std::lock_guard<std::mutex> lock(mCLock);
    if (mbBuilt && mpCList && text == mStrText && allKeyword == mbAllKeyword)
        return mpCList;
    auto list = std::make_shared<FilterRangeList_cls>();
    list->Build(text, allKeyword, badItems);
    mStrText = text;
    mbAllKeyword = allKeyword;
    mbBuilt = true;
    mpCList = list;
    return mpCList;
}

wxString FilterRangeMessage(const wxString& filterName, const std::vector<wxString>& badItems)
{
    wxString items;
    for (const wxString& b : badItems)
        items += (items.empty() ? "\"" : ", \"") + b + "\"";
    wxString head = filterName.empty() ? wxString("The particle list") : filterName + ": the particle list";
    return head + " has " + (badItems.size() == 1 ? "a bad item " : "bad items ") + items +
           " (skipped; items are a, a-b or a-step-b with whole numbers up to 18 digits)";
}
