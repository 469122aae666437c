// Number lists typed by the user ("0-99, 200, 300-2-400", or "all" where allowed), kept as sorted
// intervals plus the few stepped ranges too long to spell out; used by the Filtering and Info
// filters to test particle indices or IDs. Memory grows with the text, never with the numbers.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <wx/string.h>

class FilterRangeList_cls {
public:
    // Numbers above this (18 digits) are refused as bad items.
    static constexpr int64_t kMaxNumber = 999999999999999999LL;

    // Reads the text: comma-separated blocks a, a-b or a-s-b (s the step), blanks ignored, a
    // leading minus on the first number; a start below 0 is raised to 0, a step below 1 to 1.
    // With allKeyword the whole text "all" lists every number. Bad blocks are skipped and
    // returned, as typed, in badItems; the good ones stay.
    void Build(const wxString& text, bool allKeyword, std::vector<wxString>* badItems);
    bool Contains(int64_t v) const;
    bool IsAll() const { return mbAll; }
    bool IsEmpty() const { return !mbAll && mvInterval.empty() && mvStepped.empty(); }
    // How many numbers from 0 to end - 1 are listed (for messages and tests).
    int64_t CountBelow(int64_t end) const;
    // Bytes held by the list, whatever the numbers.
    size_t GetBytes() const;

    struct Interval {
        int64_t first, last;  // inclusive
    };
    struct Stepped {
        int64_t first, last, step;  // last is first + k * step
    };
    const std::vector<Interval>& GetIntervals() const { return mvInterval; }
    // True when the list is one plain range (the common case, tested inline by the checks).
    bool GetSingleInterval(int64_t* first, int64_t* last) const
    {
        if (mbAll || mvInterval.size() != 1 || !mvStepped.empty())
            return false;
        *first = mvInterval[0].first;
        *last = mvInterval[0].last;
        return true;
    }

private:
    bool mbAll = false;
    std::vector<Interval> mvInterval;  // sorted, disjoint, not touching
    std::vector<Stepped> mvStepped;    // sorted by first
};

// The list of one filter, rebuilt when its text changes. The chain may run for the painted frame
// and for the next frame's preparation at once: builds are serialised, and a check keeps the list
// it took even if a later text replaces it.
class FilterRangeCache_cls {
public:
    // The list for the text; a rebuild adds the text's bad items to badItems (nothing otherwise).
    std::shared_ptr<const FilterRangeList_cls> Get(const wxString& text, bool allKeyword,
                                                   std::vector<wxString>* badItems);

private:
    std::mutex mCLock;
    bool mbBuilt = false;
    bool mbAllKeyword = false;
    wxString mStrText;
    std::shared_ptr<const FilterRangeList_cls> mpCList;
};

// The text of the message naming the bad items of the list of a filter.
wxString FilterRangeMessage(const wxString& filterName, const std::vector<wxString>& badItems);
