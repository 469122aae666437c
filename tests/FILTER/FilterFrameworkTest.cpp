// Filter framework without a display: the fifteen types, naming, renamed groups, section text saved
// and opened through the main object (all types, keyed placement included), damaged records, change
// detection, the factor chain with its compaction and the pick names.
#include "APP/Main.h"
#include "DRAW/ZSort.h"
#include "FILTER/FilterCtrl.h"
#include "FILTER/FilterData.h"
#include "FILTER/FilterTypes.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/Parameters.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include "UndoTestSupport.h"
#include <atomic>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <functional>
#include <limits>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {
const int kCategory[15] = {0, 2, 1, 1, 1, 2, 0, 2, 1, 2, 0, 0, 2, 1, 0};

FilterBase_cls* Add(FilterCtrl_cls& ctrl, int type)
{
    return ctrl.GetPCBase(ctrl.AddFilter(type, -1, nullptr, nullptr, nullptr, nullptr));
}

wxString Names(const FilterCtrl_cls& ctrl)
{
    wxString s;
    for (FilterBase_cls* f : ctrl.mvpCFilters)
        s += f->GetPCData()->GetName() + " ";
    return s;
}

// The three filter sections of a project text.
wxString FilterSections(const wxString& text)
{
    const int at = text.Find("---FilterCtrl0Begin");
    return at == wxNOT_FOUND ? wxString() : text.Mid(at);
}

class FilterMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[4096];
        mOldDir = getcwd(buffer, sizeof buffer) ? buffer : ".";
        ASSERT_EQ(chdir(mDir.Path().c_str()), 0);
        mMain = std::make_unique<Main_cls>(false);
    }
    void TearDown() override
    {
        mMain.reset();
        (void)chdir(mOldDir.c_str());
    }
    wxString P(const char* name) const { return wxString::FromUTF8(mDir.File(name)); }
    void WriteText(const char* name, const std::string& text) const
    {
        std::ofstream(mDir.File(name), std::ios::binary) << text;
    }

    TempDataDir mDir;
    std::string mOldDir;
    RecordingMsgBox mBoxes;
    std::unique_ptr<Main_cls> mMain;
};
}  // namespace

// Every type is its own class triad with its settings after the common ones and lands in its
// controller; placed types list their root group with the placement under it.
TEST(FilterTypes, EveryTypeHasItsDataClassSettingsAndPlacement)
{
    struct Case {
        int type;
        const char* firstOwnKey;
        bool placement;
    };
    const Case cases[] = {{0, "OperatorType=", true},   {1, "DataBoxInfluence=", true}, {2, "ObjectType=", true},
                          {3, "GridType=", true},       {4, "TextAdjustType=", true},   {5, "FogType=", false},
                          {6, "FilteringType=", false}, {7, "CopyArrayMin0=", false},   {8, "StickType=", false},
                          {9, "BGType=", true},         {10, nullptr, true},            {11, "BoxNum=", true},
                          {12, "AnalyticsType=", false}, {13, "LocusSearchIDNearBy=", true}, {14, "IndexType=", false}};
    for (const Case& c : cases) {
        FilterCtrl_cls ctrl(nullptr, kCategory[c.type]);
        FilterBase_cls* f = Add(ctrl, c.type);
        ASSERT_NE(f, nullptr) << c.type;
        FilterData_cls* d = f->GetPCData();
        EXPECT_EQ(f->GetType(), c.type);
        EXPECT_EQ(d->filterType, c.type);
        const char* common[5] = {"ParentObjectName=", "UseParentScale=", "FilterValid=", "FilterName=", "FilterGUIOpen="};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(d->confList.GetItem(i)->GetKey(), common[i]) << c.type;
        if (c.firstOwnKey)
            EXPECT_EQ(d->confList.GetItem(5)->GetKey(), c.firstOwnKey) << c.type;
        else
            EXPECT_EQ(d->confList.GetCount(), 5u);
        EXPECT_EQ(d->HasPlacement(), c.placement) << c.type;
        ASSERT_NE(d->rootGroup, nullptr);
        const auto& children = d->rootGroup->mvpCChild;
        EXPECT_EQ(std::find(children.begin(), children.end(), d->translateGroup) != children.end(), c.placement);
    }
    EXPECT_EQ(NewFilterDataOfType(15), nullptr);
    EXPECT_EQ(NewFilterDataOfType(-1), nullptr);
    FilterCtrl_cls ctrl(nullptr, 0);
    EXPECT_EQ(ctrl.AddFilter(15, -1, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ctrl.GetCount(), 0);
}

// Names are the type word and a number, the first free one, unique past 99; a stored name is data,
// never a format; a taken stored name gets a suffix.
TEST(FilterNames, FirstFreeNumberUniqueForAnyCountAndNeverAFormat)
{
    FilterCtrl_cls ctrl(nullptr, 0);
    for (int i = 0; i < 3; ++i)
        Add(ctrl, 0);
    EXPECT_EQ(Names(ctrl), "Boolean00 Boolean01 Boolean02 ");
    ctrl.RemoveFilter(1);
    EXPECT_EQ(Add(ctrl, 0)->GetPCData()->GetName(), "Boolean01");
    Add(ctrl, 11);
    EXPECT_EQ(ctrl.GetPCBase(3)->GetPCData()->GetName(), "Box Culling00");
    while (ctrl.GetCount() < 120)
        Add(ctrl, 0);
    std::set<wxString> seen;
    for (FilterBase_cls* f : ctrl.mvpCFilters)
        EXPECT_TRUE(seen.insert(f->GetPCData()->GetName()).second) << f->GetPCData()->GetName();
    EXPECT_TRUE(seen.count("Boolean99") && seen.count("Boolean100"));

    FilterBooleanData_cls proto;
    proto.mCFilterName.mStr = "%s%n%x";
    const int at = ctrl.AddFilter(0, 0, &proto, nullptr, nullptr, nullptr);
    EXPECT_EQ(ctrl.GetPCBase(at)->GetPCData()->GetName(), "%s%n%x");
    ctrl.AddFilter(0, -1, &proto, nullptr, nullptr, nullptr);
    EXPECT_EQ(ctrl.GetPCBase(ctrl.GetCount() - 1)->GetPCData()->GetName(), "%s%n%x_2");
}

// Each filter's scalars carry its name, so undo commands and key look-ups reach the right one.
TEST(FilterNames, GroupsAreRenamedAfterTheirFilter)
{
    ResetUndoList();
    FilterCtrl_cls ctrl(nullptr, 0);
    FilterData_cls* a = Add(ctrl, 0)->GetPCData();
    FilterData_cls* b = Add(ctrl, 0)->GetPCData();
    EXPECT_EQ(a->rootGroup->mstrLabel, "Boolean00");
    EXPECT_EQ(a->translateGroup->mvCParam[0].mStrName, "Boolean00 Translate x");
    EXPECT_EQ(b->translateGroup->mvCParam[0].mStrName, "Boolean01 Translate x");
    // The block tags stay fixed: the record does not depend on the name.
    EXPECT_EQ(b->translateGroup->mStrName, "Filter Translate");
    EXPECT_EQ(ctrl.GetPCParamFromID("Boolean01 Translate y"), &b->translateGroup->mvCParam[1]);
    EXPECT_EQ(ctrl.GetPCParamFromID("Boolean00 Scale z"), &a->scaleGroup->mvCParam[2]);
    EXPECT_EQ(ctrl.GetPCParamFromID("Filter Translate x"), nullptr);
    // Filters without placement are renamed too.
    FilterCtrl_cls filtering(nullptr, 0);
    FilterData_cls* f = Add(filtering, 6)->GetPCData();
    EXPECT_EQ(filtering.GetPCParamFromID("Filtering00 Translate x"), &f->translateGroup->mvCParam[0]);
}

// Type words are turned between English and the catalogue's words as whole words only.
TEST(FilterNames, ChangeCustomNameReplacesWholeTypeWordsOnly)
{
    wxString (*tr)(const wxString&) = [](const wxString& w) -> wxString {
        if (w == "Object")
            return "Objekt";
        if (w == "Text")
            return "Texte";
        return w;
    };
    struct Case {
        const char* name;
        int direction;
        const char* want;
    };
    const Case cases[] = {{"Object00", 1, "Objekt00"},     {"Objekt00", 0, "Object00"},
                          {"Objective", 1, "Objective"},   {"My Object", 1, "My Objekt"},
                          {"TextObject", 1, "TextObject"}, {"Text Object 3", 1, "Texte Objekt 3"},
                          {"Objekt00", 2, "Objekt00"},     {"Info00", 1, "Info00"}};
    for (const Case& c : cases)
        EXPECT_EQ(FilterData_cls::ChangeCustomNameText(c.name, c.direction, tr), c.want) << c.name;
}

// Every type, with changed settings, keyed placement and a changed name, is saved and opened again
// through the main object, and the filter sections come back byte for byte.
TEST_F(FilterMain, SaveAndReopenGivesIdenticalSectionsForAllTypes)
{
    for (int type = 0; type < 15; ++type) {
        FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[kCategory[type]];
        FilterData_cls* d = Add(*ctrl, type)->GetPCData();
        d->mCFilterValid.mValue = type % 2 == 0;
        d->mCFilterGUIOpen.mValue = type % 3 == 0;
        // The first own item of each type gets a value other than its default.
        if (d->confList.GetCount() > 5) {
            ConfItem_cls* item = d->confList.GetItem(5);
            switch (item->GetType()) {
            case CONFITEM_UINT: static_cast<ConfItemUINT_cls*>(item)->mValue = 2; break;
            case CONFITEM_INT: static_cast<ConfItemINT_cls*>(item)->mValue = -7; break;
            case CONFITEM_BOOL: static_cast<ConfItemBOOL_cls*>(item)->mValue = !static_cast<ConfItemBOOL_cls*>(item)->mValue; break;
            case CONFITEM_INTARRAY: static_cast<ConfItemINTARRAY_cls*>(item)->mValues[1] = 9; break;
            default: break;
            }
        }
        const double v[3] = {0.5 + type, -1.25, 2.0};
        d->translateGroup->SetKeyFrame(v, true, 0.25, -1);
        d->scaleGroup->SetKeyFrame(v, true, 0.75, -1);
    }
    // A string with a line break and a backslash survives too.
    mMain->mpCFilterCtrl[1]->GetPCBase(2)->GetPCData()->confList.GetPCItem("TextText=")->mStr = "two\nlines \\ here";
    const wxString before = FilterSections(mMain->BuildProjectText(true));
    ASSERT_TRUE(before.Contains("-FilterBegin\nFilterType=13\n"));
    ASSERT_TRUE(before.Contains("-ParamGroup=Filter Translate\n")) << before.Left(3000);
    if (getenv("P3_SHOW_FILTER_TEXT"))
        printf("%s\n", static_cast<const char*>(before.Left(2500).utf8_str()));
    ASSERT_TRUE(mMain->SaveProjectFile(P("a.rkv"), true));
    mMain->ClearFilters();
    ASSERT_TRUE(mMain->ReadProjectFile(P("a.rkv")));
    EXPECT_TRUE(mBoxes.Boxes().empty());
    const wxString after = FilterSections(mMain->BuildProjectText(true));
    EXPECT_EQ(after, before);
    int count = 0;
    for (FilterCtrl_cls* c : mMain->mpCFilterCtrl)
        count += c->GetCount();
    EXPECT_EQ(count, 15);
    // Keys found by the new filter's own names.
    EXPECT_NE(mMain->GetPCParamFromID("Boolean00 Translate x"), nullptr);
}

// A damaged project opens, keeps its valid records and names the skipped ones in one message.
TEST_F(FilterMain, DamagedRecordsAreSkippedAndNamed)
{
    std::string text = "-BeginConfItem\n-EndConfItem\n---FilterCtrl0Begin\n";
    text += "-FilterBegin\nFilterType=99\nFilterName=Bad\n-ConstParamEnd\n-FilterEnd\n";
    text += "-FilterBegin\nFilterType=0\nFilterName=%s%n%s\n-ConstParamEnd\n-FilterEnd\n";
    text += "-FilterBegin\nFilterName=NoType\n-FilterEnd\n";
    text += "-FilterBegin\nFilterType=6\nFilterName=Open\nFilteringString=1-3\n";  // no end line
    for (int i = 0; i < 300; ++i)
        text += "-FilterBegin\nFilterType=14\nFilterName=Info" + std::to_string(i) + "\n-ConstParamEnd\n-FilterEnd\n";
    text += "---FilterCtrl0End\n---FilterCtrl2Begin\n-FilterBegin\nFilterType=5\nFilterName=Fog00\n";
    text += "-ConstParamEnd\n-ParamGroup=Filter Parameter\n";  // a broken block, no end lines
    WriteText("d.rkv", text);
    ASSERT_TRUE(mMain->ReadProjectFile(P("d.rkv")));
    FilterCtrl_cls* filtering = mMain->mpCFilterCtrl[0];
    ASSERT_EQ(filtering->GetCount(), 302);
    EXPECT_EQ(filtering->GetPCBase(0)->GetPCData()->GetName(), "%s%n%s");
    EXPECT_EQ(filtering->GetPCBase(1)->GetPCData()->GetName(), "Open");
    EXPECT_EQ(filtering->GetPCBase(1)->GetPCData()->confList.GetPCItem("FilteringString=")->mStr, "1-3");
    EXPECT_EQ(filtering->GetPCBase(301)->GetPCData()->GetName(), "Info299");
    EXPECT_EQ(mMain->mpCFilterCtrl[2]->GetCount(), 1);
    wxString all;
    for (const RecordedBox& b : mBoxes.Boxes())
        if (b.message.Contains("filter records"))
            all += b.message;
    EXPECT_TRUE(all.Contains("record 1: unknown filter type \"FilterType=99\"")) << all;
    EXPECT_TRUE(all.Contains("record 3: unknown filter type \"FilterName=NoType\"")) << all;
    EXPECT_TRUE(all.Contains("record 4 (\"Open\"): the end line is missing")) << all;
    EXPECT_FALSE(all.Contains("Info")) << all;
}

// Pasting a copied filter into its controller gives the next free name and one undo step.
TEST_F(FilterMain, CopyAndPasteThroughTheMainObject)
{
    ResetUndoList();
    FilterCtrl_cls* ctrl = mMain->mpCFilterCtrl[0];
    FilterBase_cls* f = Add(*ctrl, 0);
    static_cast<FilterBooleanData_cls*>(f->GetPCData())->mCRegionType.mValue = 3;
    mMain->SelectFilter(f, true);
    mMain->CopySelectedFilter();
    EXPECT_TRUE(mMain->mstrFilterClipboard.StartsWith("---FilterCtrl0Begin\n-FilterBegin\nFilterType=0\n"));
    mMain->PasteFilter();
    ASSERT_EQ(ctrl->GetCount(), 2);
    FilterBase_cls* pasted = ctrl->GetPCBase(1);
    EXPECT_EQ(pasted->GetPCData()->GetName(), "Boolean01");
    EXPECT_EQ(static_cast<FilterBooleanData_cls*>(pasted->GetPCData())->mCRegionType.mValue, 3u);
    EXPECT_EQ(mMain->GetPCSelectedFilter(), pasted);
    EXPECT_EQ(pasted->GetPCData()->translateGroup->mvCParam[0].mStrName, "Boolean01 Translate x");
    GCUndoList.UndoCurrent();
    EXPECT_EQ(ctrl->GetCount(), 1);
    // Deleting is undoable and the undo restores the settings at the same place.
    mMain->SelectFilter(ctrl->GetPCBase(0), true);
    mMain->DeleteSelectedFilter();
    EXPECT_EQ(ctrl->GetCount(), 0);
    GCUndoList.UndoCurrent();
    ASSERT_EQ(ctrl->GetCount(), 1);
    EXPECT_EQ(static_cast<FilterBooleanData_cls*>(ctrl->GetPCBase(0)->GetPCData())->mCRegionType.mValue, 3u);
}

// Change detection: equal right after Memorize, different after any stored change, without
// building the section text while nothing changed.
TEST(FilterChange, DifferenceAfterSettingsKeysNamesOrderAndCount)
{
    ResetUndoList();
    FilterCtrl_cls ctrl(nullptr, 0);
    Add(ctrl, 0);
    Add(ctrl, 6);
    std::vector<std::function<void()>> changes = {
        [&] { ctrl.SetValue("Boolean00::RegionType=", 0, 2, ""); },
        [&] {
            const double v[3] = {1, 2, 3};
            ctrl.GetPCData(0)->translateGroup->SetKeyFrame(v, true, 0.5, -1);
        },
        [&] { ctrl.GetPCData(1)->mCFilterName.mStr = "Other"; },
        [&] { ctrl.MoveFilterExe(0, 1); },
        [&] { Add(ctrl, 14); },
        [&] { ctrl.RemoveFilter(2); },
        [&] { ctrl.GetPCData(0)->confList.GetPCItem("FilteringString=")->mStr = "5"; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        ctrl.Memorize();
        EXPECT_FALSE(ctrl.IsDifferenceExist()) << i;
        changes[i]();
        EXPECT_TRUE(ctrl.IsDifferenceExist()) << i;
    }
}

// The factor chain keeps entries above 0 in order with the tag factor x 4096; with no filters the
// order and its tags stay as built.
TEST(FilterChain, CompactionAndEmptyController)
{
    ArrayAndIndex_cls order[6];
    for (int i = 0; i < 6; ++i) {
        order[i].index = 10 + i;
        order[i].key = static_cast<float>(i);
    }
    const float factors[6] = {1.0f, 0.0f, 0.5f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0001f};
    ASSERT_EQ(FilterCtrl_cls::CompactByFactors(order, factors, 6), 3);
    EXPECT_EQ(order[0].index, 10);
    EXPECT_EQ(order[0].weight, 4096);
    EXPECT_EQ(order[1].index, 12);
    EXPECT_EQ(order[1].weight, 2048);
    EXPECT_EQ(order[2].index, 15);
    EXPECT_EQ(order[2].weight, 0);

    ArrayAndIndex_cls fresh[4];
    for (int i = 0; i < 4; ++i)
        fresh[i].index = i;
    FilterCtrl_cls empty(nullptr, 0);
    const float pos[4][3] = {};
    EXPECT_EQ(empty.CheckBoolean(fresh, pos, nullptr, 4, 4, 0.0), 4);
    for (const ArrayAndIndex_cls& e : fresh)
        EXPECT_EQ(e.weight, 4096);
    // A filter that weights nothing yet resets the weights to 1.
    fresh[2].weight = 7;
    Add(empty, 0);
    EXPECT_EQ(empty.CheckBoolean(fresh, pos, nullptr, 4, 4, 0.0), 4);
    EXPECT_EQ(fresh[2].weight, 4096);
}

// Pick names of the first twenty filters follow 20 x (category + 1) + position; no two names meet,
// nor the camera, anchor or lights, for any number of filters.
TEST(FilterPick, NamesAreUniqueAndDecodeBack)
{
    EXPECT_EQ(FilterCtrl_cls::GetPickName(1, 2), 42);
    EXPECT_EQ(FilterCtrl_cls::GetPickName(2, 0), 60);
    EXPECT_EQ(FilterCtrl_cls::GetPickName(0, 0), 20);
    std::set<int> seen = {0, 1, 10, 11, 12, 13, 14, 15, 16};
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 500; ++i) {
            const int name = FilterCtrl_cls::GetPickName(c, i);
            EXPECT_TRUE(seen.insert(name).second) << c << " " << i;
            int cc = -1, ii = -1;
            ASSERT_TRUE(FilterCtrl_cls::DecodePickName(name, cc, ii));
            EXPECT_EQ(cc, c);
            EXPECT_EQ(ii, i);
        }
    int c, i;
    EXPECT_FALSE(FilterCtrl_cls::DecodePickName(19, c, i));
}

// The next frame's preparation runs the chain on its worker while the GUI thread adds, edits and
// removes filters: the list and the settings are read under the controller's shared lock (run
// under ThreadSanitizer too).
TEST(FilterChain, AddingAndRemovingWhileTheChainRunsOnAWorker)
{
    ResetUndoList();
    FilterCtrl_cls ctrl(nullptr, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread worker([&] {
        std::vector<ArrayAndIndex_cls> order(64);
        float positions[64][3] = {};
        while (!stop.load(std::memory_order_acquire)) {
            for (int i = 0; i < 64; ++i)
                order[i].index = i;
            const int kept = ctrl.CheckBoolean(order.data(), positions, nullptr, 64, 64, 0.5);
            // All 64, or particle 0 alone while a new Filtering filter (show "0") is valid.
            EXPECT_TRUE(kept == 64 || kept == 1) << kept;
            (void)ctrl.GetStrFilterStatusBoolean(0.5);
            rounds.fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (int i = 0; i < 200; ++i) {
        Add(ctrl, i % 3 == 0 ? 6 : 0);
        ctrl.SetValue(ctrl.GetPCData(ctrl.GetCount() - 1)->GetName() + "::FilterValid=", 0, i % 2, "");
        if (ctrl.GetCount() > 5)
            ctrl.RemoveFilter(i % ctrl.GetCount());
        if (ctrl.GetCount() > 2)
            ctrl.MoveFilterExe(0, 1);
    }
    while (rounds.load() < 10)
        std::this_thread::yield();
    stop.store(true, std::memory_order_release);
    worker.join();
    ctrl.ClearFilters();
    EXPECT_EQ(ctrl.GetCount(), 0);
}
