// The Filtering and Info filters without a display: the list grammar (good and bad items), the
// size of huge lists, the Filtering check in the controller's chain by index and by ID, and the
// Info labels through the controller.
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterRangeList.h"
#include "FILTER/FilterTypes.h"
#include "RecordingMsgBox.h"
#include "VIEW/TagObject.h"
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {
std::set<int64_t> Listed(const FilterRangeList_cls& list, int64_t end)
{
    std::set<int64_t> s;
    for (int64_t v = -3; v < end; ++v)
        if (list.Contains(v))
            s.insert(v);
    return s;
}

std::set<int64_t> Where(int64_t end, const std::function<bool(int64_t)>& in)
{
    std::set<int64_t> s;
    for (int64_t v = 0; v < end; ++v)
        if (in(v))
            s.insert(v);
    return s;
}

std::vector<ArrayAndIndex_cls> Order(int n)
{
    std::vector<ArrayAndIndex_cls> order(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        order[i].index = n - 1 - i;  // a depth order is no identity
        order[i].key = float(i);
    }
    return order;
}

std::set<int> Kept(const std::vector<ArrayAndIndex_cls>& order, int kept)
{
    std::set<int> s;
    for (int k = 0; k < kept; ++k)
        s.insert(order[k].index);
    return s;
}
}  // namespace

// Each text against the set it lists (written out independently) and the items it refuses.
TEST(FilterRangeList, GrammarTableOfGoodAndBadItems)
{
    struct Case {
        const char* text;
        bool all;
        std::function<bool(int64_t)> in;
        std::vector<wxString> bad;
    };
    const Case cases[] = {
        {"0-99, 200, 300-2-400", false, [](int64_t v) { return v <= 99 || v == 200 || (v >= 300 && v <= 400 && v % 2 == 0); }, {}},
        {"0-10-100", false, [](int64_t v) { return v <= 100 && v % 10 == 0; }, {}},
        {"5-3", false, [](int64_t) { return false; }, {}},
        {"7", false, [](int64_t v) { return v == 7; }, {}},
        {"-5-3", false, [](int64_t v) { return v <= 3; }, {}},
        {"-5", false, [](int64_t) { return false; }, {}},
        {"", false, [](int64_t) { return false; }, {}},
        {" 1 - 3 ,  5 ", false, [](int64_t v) { return (v >= 1 && v <= 3) || v == 5; }, {}},
        {"1,,2,", false, [](int64_t v) { return v == 1 || v == 2; }, {}},
        {"5-0-8", false, [](int64_t v) { return v >= 5 && v <= 8; }, {}},
        {"10-20, 15-30, 31", false, [](int64_t v) { return v >= 10 && v <= 31; }, {}},
        {"3-7-450", false, [](int64_t v) { return v >= 3 && v <= 450 && (v - 3) % 7 == 0; }, {}},
        {"1,abc,3", false, [](int64_t v) { return v == 1 || v == 3; }, {"abc"}},
        {"all", false, [](int64_t) { return false; }, {"all"}},
        {"all", true, [](int64_t) { return true; }, {}},
        {"all,3", true, [](int64_t v) { return v == 3; }, {"all"}},
        {"1-2-3-4, 9", false, [](int64_t v) { return v == 9; }, {"1-2-3-4"}},
        {"1--3, 0x10, 1.5, 3 4, +2", false, [](int64_t) { return false; }, {"1--3", "0x10", "1.5", "3 4", "+2"}},
        {"99999999999999999999, 4", false, [](int64_t v) { return v == 4; }, {"99999999999999999999"}},
        {"2-, -, 6", false, [](int64_t v) { return v == 6; }, {"2-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FilterRangeList_cls list;
        std::vector<wxString> bad;
        list.Build(c.text, c.all, &bad);
        EXPECT_EQ(Listed(list, 500), Where(500, c.in));
        EXPECT_EQ(bad, c.bad);
        EXPECT_FALSE(list.Contains(-1));
    }
}

// Huge ranges cost a record, not a flag per number, and keep their ends exact.
TEST(FilterRangeList, HugeRangesStaySmall)
{
    FilterRangeList_cls list;
    list.Build("0-2000000000", false, nullptr);
    EXPECT_LE(list.GetBytes(), size_t(1) << 20);
    EXPECT_TRUE(list.Contains(2000000000));
    EXPECT_FALSE(list.Contains(2000000001));
    EXPECT_EQ(list.CountBelow(int64_t(1) << 40), 2000000001);

    list.Build("0-2-2000000000, 5, 999999999999999999", false, nullptr);
    EXPECT_LE(list.GetBytes(), size_t(4096));
    EXPECT_TRUE(list.Contains(1999999998));
    EXPECT_FALSE(list.Contains(1999999999));
    EXPECT_TRUE(list.Contains(5));
    EXPECT_TRUE(list.Contains(999999999999999999));
    EXPECT_EQ(list.CountBelow(10), 6);  // 0 2 4 5 6 8
}

// The chain of the Filtering controller: show, hide and force by index, then by ID with shuffled IDs;
// a bad item is named once in a message while the good items act.
TEST(FilterFilteringCheck, IndexAndIdModesInTheChain)
{
    RecordingMsgBox boxes;
    FilterCtrl_cls ctrl(nullptr, 0);
    auto* f = static_cast<FilterFiltering_cls*>(ctrl.GetPCBase(ctrl.AddFilter(6, -1, nullptr, nullptr, nullptr, nullptr)));
    ASSERT_NE(f, nullptr);
    FilterFilteringData_cls* d = f->GetPCData();
    const int n = 50;
    std::vector<float> pos(3 * n, 0.0f);
    auto* p = reinterpret_cast<const float(*)[3]>(pos.data());
    // IDs: particle i has ID 1000 + (i * 7) % 50 (a permutation).
    std::vector<int32_t> ids(n);
    for (int i = 0; i < n; ++i)
        ids[i] = 1000 + (i * 7) % n;
    auto run = [&](const int32_t* withIds) {
        std::vector<ArrayAndIndex_cls> order = Order(n);
        const int kept = ctrl.CheckBoolean(order.data(), p, withIds, n, n, 0.0);
        return Kept(order, kept);
    };
    auto indices = [&](const std::function<bool(int)>& in) {
        std::set<int> s;
        for (int i = 0; i < n; ++i)
            if (in(i))
                s.insert(i);
        return s;
    };
    // The new filter: show, indices, "0".
    EXPECT_EQ(run(ids.data()), std::set<int>{0});
    d->mCFilteringString.mStr = "3-9, 40-5-100, x";
    EXPECT_EQ(run(ids.data()), indices([](int i) { return (i >= 3 && i <= 9) || i == 40 || i == 45; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);  // once per text, not once per frame
    EXPECT_NE(boxes.Boxes()[0].message.Find("\"x\""), wxNOT_FOUND);
    EXPECT_NE(boxes.Boxes()[0].message.Find(d->GetName()), wxNOT_FOUND);
    d->mCFilteringType.mValue = 1;
    EXPECT_EQ(run(ids.data()), indices([](int i) { return !((i >= 3 && i <= 9) || i == 40 || i == 45); }));
    d->mCFilteringString.mStr = "1000000";
    EXPECT_EQ(run(ids.data()).size(), size_t(n));
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    // By ID: "1000-1004" names the particles whose IDs are those, wherever they are.
    d->mCFilteringType.mValue = 0;
    d->mCIndexType.mValue = 1;
    d->mCFilteringString.mStr = "1000-1004";
    EXPECT_EQ(run(ids.data()), indices([&](int i) { return ids[i] <= 1004; }));
    // ID mode without IDs in the data falls back on the indices.
    d->mCFilteringString.mStr = "0-4";
    EXPECT_EQ(run(nullptr), indices([](int i) { return i <= 4; }));
    // A range far past the data in ID mode lists what lies in it and nothing else.
    d->mCFilteringString.mStr = "1040-2000000000";
    EXPECT_EQ(run(ids.data()), indices([&](int i) { return ids[i] >= 1040; }));
    // An invalid filter leaves the factors alone.
    d->mCFilterValid.mValue = false;
    EXPECT_EQ(run(ids.data()).size(), size_t(n));
}

// "Force showing" brings back at factor 1 what an earlier filter removed; the empty list then changes nothing.
TEST(FilterFilteringCheck, ForceShowingOverridesEarlierFilters)
{
    RecordingMsgBox boxes;
    FilterCtrl_cls ctrl(nullptr, 0);
    auto add = [&](unsigned type, const char* text) {
        auto* f = static_cast<FilterFiltering_cls*>(ctrl.GetPCBase(ctrl.AddFilter(6, -1, nullptr, nullptr, nullptr, nullptr)));
        f->GetPCData()->mCFilteringType.mValue = type;
        f->GetPCData()->mCFilteringString.mStr = text;
        return f;
    };
    add(0, "");  // show nothing
    FilterFiltering_cls* force = add(2, "0-10");
    const int n = 30;
    std::vector<float> pos(3 * n, 0.0f);
    std::vector<ArrayAndIndex_cls> order = Order(n);
    const int kept = ctrl.CheckBoolean(order.data(), reinterpret_cast<const float(*)[3]>(pos.data()), nullptr, n, n, 0);
    std::set<int> expect;
    for (int i = 0; i <= 10; ++i)
        expect.insert(i);
    EXPECT_EQ(Kept(order, kept), expect);
    for (int k = 0; k < kept; ++k)
        EXPECT_EQ(order[k].weight, 4096);
    force->GetPCData()->mCFilteringString.mStr = "";
    order = Order(n);
    EXPECT_EQ(ctrl.CheckBoolean(order.data(), reinterpret_cast<const float(*)[3]>(pos.data()), nullptr, n, n, 0), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The Info labels through the controller: listed particles of the draw order only, at their
// positions, showing indices or IDs; "all"; two filters give two tags.
TEST(FilterInfoCheck, LabelsOfListedDrawnParticles)
{
    RecordingMsgBox boxes;
    FilterCtrl_cls ctrl(nullptr, 0);
    auto* info = static_cast<FilterInfo_cls*>(ctrl.GetPCBase(ctrl.AddFilter(14, -1, nullptr, nullptr, nullptr, nullptr)));
    ASSERT_NE(info, nullptr);
    const int n = 20;
    std::vector<float> pos(3 * n);
    for (int i = 0; i < n; ++i) {
        pos[3 * i] = float(i);
        pos[3 * i + 1] = float(2 * i);
        pos[3 * i + 2] = -float(i);
    }
    auto* p = reinterpret_cast<const float(*)[3]>(pos.data());
    std::vector<int32_t> ids(n);
    for (int i = 0; i < n; ++i)
        ids[i] = (i * 3) % n + 100;
    std::vector<ArrayAndIndex_cls> order = Order(n);
    const int drawn = n - 5;  // the last five entries (indices 0-4) were filtered out
    auto tags = [&]() {
        TagObjectCtrl_cls t;
        ctrl.CheckInfo(&t, order.data(), p, ids.data(), n, drawn);
        return t.mvCTags;
    };
    auto at = [&](const TagObject_cls& t, int i) {
        return t.mX == pos[3 * i] && t.mY == pos[3 * i + 1] && t.mZ == pos[3 * i + 2];
    };
    // The new filter labels particle 0, which is not drawn here.
    EXPECT_TRUE(tags().empty());
    info->GetPCData()->mCInfoString.mStr = "3-8";
    std::vector<TagObject_cls> t = tags();
    ASSERT_EQ(t.size(), 4u);  // 8, 7, 6, 5 in draw order
    for (size_t k = 0; k < t.size(); ++k) {
        EXPECT_EQ(t[k].mStrText, wxString::Format("%d", 8 - int(k)));
        EXPECT_TRUE(at(t[k], 8 - int(k)));
    }
    // By ID: the tag of ID 110 sits at the particle that has it.
    info->GetPCData()->mCIndexType.mValue = 1;
    info->GetPCData()->mCInfoString.mStr = "110";
    t = tags();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].mStrText, "110");
    EXPECT_TRUE(at(t[0], 10));  // (10 * 3) % 20 + 100
    // "all" by ID lists the IDs 0 .. count-1: none of 100-119, and of IDs -5 .. 14 those from 0.
    info->GetPCData()->mCInfoString.mStr = "all";
    EXPECT_TRUE(tags().empty());
    for (int i = 0; i < n; ++i)
        ids[i] = (i * 3) % n - 5;
    size_t listed = 0;
    for (int k = 0; k < drawn; ++k)
        listed += ids[order[k].index] >= 0 && ids[order[k].index] < n;
    ASSERT_GT(listed, 0u);
    ASSERT_LT(listed, size_t(drawn));
    EXPECT_EQ(tags().size(), listed);
    // By index, "all" is every drawn particle.
    info->GetPCData()->mCIndexType.mValue = 0;
    EXPECT_EQ(tags().size(), size_t(drawn));
    // A second filter on the same particle adds a second tag at the same place.
    auto* second = static_cast<FilterInfo_cls*>(ctrl.GetPCBase(ctrl.AddFilter(14, -1, nullptr, nullptr, nullptr, nullptr)));
    second->GetPCData()->mCInfoString.mStr = "10";
    info->GetPCData()->mCIndexType.mValue = 0;
    info->GetPCData()->mCInfoString.mStr = "10";
    t = tags();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_TRUE(at(t[0], 10) && at(t[1], 10));
    second->GetPCData()->mCFilterValid.mValue = false;
    EXPECT_EQ(tags().size(), 1u);
    EXPECT_TRUE(boxes.Boxes().empty());
}
