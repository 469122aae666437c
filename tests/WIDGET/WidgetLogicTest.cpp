// Display-free checks of the widget toolkit's logic: hook order, ruler steps and labels, window
// fitting, font list, wildcard strings, colour conversions and the icon resampler.
#include <gtest/gtest.h>
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/RecentFilesWatch.h"
#include <cstdarg>
#include <cstdlib>
#include "WIDGET/FontProvider.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/MyArtProvider.h"
#include "WIDGET/Tics.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Turns hook calls into short strings, so a test can check order, item number and pointer with one
// vector comparison. The log is borrowed from the test and must outlive the recorder.
struct Recorder : HookItem_cls {
    std::vector<std::string>* log;
    // Stays null unless a test wants HookFunc02 to register a further hook while the walk is
    // running.
    HookCtrl_cls* ctrl = nullptr;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    void HookFunc01(int item, void* p) override { log->push_back("01:" + std::to_string(item) + (p ? ":p" : ":0")); }
    void HookFuncAssign(int item, void* p) override
    {
        // Reads the pointer as an int, so a record or caller using this hook must supply an int or
        // null. Null is logged as -99.
        log->push_back("assign:" + std::to_string(item) + ":" + std::to_string(p ? *(int*)p : -99));
    }
    void HookFunc02(int item, void*) override
    {
        log->push_back("02:" + std::to_string(item));
        if (ctrl) {  // registers another hook for the same event during the walk
            HookCtrl_cls* c = ctrl;
            // Cleared before registering, so a later HookFunc02 call on this recorder does not add
            // the hook again.
            ctrl = nullptr;
            c->SetHookItem(this, &HookItem_cls::HookFunc01, 3, -1, nullptr);
        }
    }
};
}  // namespace

TEST(Hooks, MatchingItemsCalledInRegistrationOrderWithDataOrCallerPointer)
{
    std::vector<std::string> log;
    Recorder r(&log);
    HookCtrl_cls hooks;
    int data = 42;
    // Item -1 matches whatever item the event carries, and null data lets the caller's pointer
    // through. The next record answers to item 7 alone and brings its own pointer, which replaces
    // the caller's.
    hooks.SetHookItem(&r, &HookItem_cls::HookFuncAssign, 8, -1, nullptr);
    hooks.SetHookItem(&r, &HookItem_cls::HookFuncAssign, 8, 7, &data);
    int passed = 3;
    hooks.CheckHook(8, &passed, 7);
    hooks.CheckHook(8, &passed, 8);
    hooks.CheckHook(5, &passed, 7);  // no record for this code
    // Item 7 reaches both records: the first logs the caller's 3, the second its own 42. Item 8
    // reaches the wildcard record only, and code 5 adds nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"assign:7:3", "assign:7:42", "assign:8:3"}));
}

TEST(Hooks, HookRegisteredDuringWalkIsCalledInSameWalk)
{
    std::vector<std::string> log;
    Recorder r(&log);
    HookCtrl_cls hooks;
    r.ctrl = &hooks;
    hooks.SetHookItem(&r, &HookItem_cls::HookFunc02, 3, -1, nullptr);
    hooks.CheckHook(3, nullptr, 1);
    // The second entry ends in 0 because neither the new record nor the caller supplied a pointer.
    // It also shows that the walk must cope with the hook list growing under it.
    EXPECT_EQ(log, (std::vector<std::string>{"02:1", "01:1:0"}));
    HookCtrl_cls empty;
    empty.CheckHook(3, nullptr, 1);  // nothing registered: nothing happens
}

// One ruler set-up with the three steps expected from it. The width is in pixels, the limits are
// in ruler units.
struct TicCase {
    int width;
    float vmin, vmax;
    long long label, medium, small;
};

TEST(Tics, LabelStepsFollowOneTwoFivePerDecade)
{
    // In the notes on the rows, d is the range divided by the width in pixels: 1000 over 500 gives
    // 2. Several rows sit exactly on a threshold, so changing a strict comparison to an inclusive
    // one shows up here. With a label step of 1 the medium and small steps are 1 as well, since
    // steps are whole numbers.
    const TicCase cases[] = {
        {500, 0, 1000, 100, 50, 10},        // d = 2 exactly: not above 2
        {1000, 0, 100000, 10000, 5000, 1000},  // d = 100 doubled to 200
        {2000, 0, 60000, 5000, 2500, 500},  // d = 30 doubled to 60
        {1000, 0, 10, 1, 1, 1},
        {100, 0, 6, 5, 5, 1},        // d = 0.06
        {100, 0, 25, 20, 10, 2},     // d = 0.25
        {100, 0, 5, 2, 1, 1},        // d = 0.05 exactly: not above it
    };
    for (const TicCase& c : cases) {
        // A fresh ruler for each row, so no step can be left over from the row before.
        Tics_cls t(false);
        t.SetParameter(wxSize(c.width, 20), c.vmin, c.vmax, 0);
        EXPECT_EQ(t.GetLabelStep(), c.label) << c.vmax << " on " << c.width;
        EXPECT_EQ(t.GetMediumStep(), c.medium) << c.vmax;
        EXPECT_EQ(t.GetSmallStep(), c.small) << c.vmax;
    }
    // Six times a power of ten gives a label step of five times a power of ten, as 0.06 gives 5 in
    // the table. This result does not fit in 32 bits, so the step type must stay 64 bits wide. The
    // next check pins the lower end: whole-number steps do not go below 1.
    EXPECT_EQ(Tics_cls::LabelStepFor(6e8), 50000000000LL);
    EXPECT_EQ(Tics_cls::LabelStepFor(0.01), 1);
}

TEST(Tics, DecimalRangesAndLabelTexts)
{
    Tics_cls t(false);
    // A range too fine for whole-number steps switches to decimal ones. Shrinking it tenfold, from
    // 0.5 to 0.05, makes the step ten times finer and adds one digit.
    t.SetParameter(wxSize(400, 20), 0.0f, 0.5f, 0);
    EXPECT_TRUE(t.IsSmallRange());
    EXPECT_EQ(t.GetDecimalDigits(), 2);
    EXPECT_FLOAT_EQ(t.GetDecimalStep(), 0.1f);
    t.SetParameter(wxSize(400, 20), 0.0f, 0.05f, 0);
    EXPECT_EQ(t.GetDecimalDigits(), 3);
    EXPECT_FLOAT_EQ(t.GetDecimalStep(), 0.01f);
    // The digit count is one more than the decimals printed in plain form: 2 gives 0.0 and 3 gives
    // 0.01. Very small values change to exponent form.
    EXPECT_EQ(Tics_cls::FormatDecimalLabel(0.0, 2), "0.0");
    EXPECT_EQ(Tics_cls::FormatDecimalLabel(0.01, 3), "0.01");
    EXPECT_EQ(Tics_cls::FormatDecimalLabel(0.00002, 6), "2.0e-5");
    EXPECT_EQ(Tics_cls::FormatIntegerLabel(20000, 10000), "2.0e+4");
    EXPECT_EQ(Tics_cls::FormatIntegerLabel(300, 100), "300");
    // A height of 30 still belongs to slot 4 and 31 starts slot 5, so the upper edge of a slot is
    // inclusive.
    EXPECT_EQ(Tics_cls::FontSlotForHeight(30), 4);
    EXPECT_EQ(Tics_cls::FontSlotForHeight(31), 5);
    EXPECT_EQ(Tics_cls::FontSlotForHeight(21), 1);
    // Both start at a value the call should not produce, so an output left unwritten fails the
    // checks. Equal limits leave no range to divide by, and the expected answer is the fixed pair
    // 0 and 1.
    int p0 = -5, p1 = -5;
    t.SetParameter(wxSize(400, 20), 3.0f, 3.0f, 0);
    t.CalcTicDeviceCoordinateX(&p0, &p1, 1.0f, 2.0f);
    EXPECT_EQ(p0, 0);
    EXPECT_EQ(p1, 1);
}

TEST(Fitting, RectanglesMovedAndShrunkIntoClientArea)
{
    const wxRect display(0, 0, 1024, 768);
    // Too large on both axes: the result is three quarters of the display each way, and its right
    // and bottom edges land on 1024 and 768.
    EXPECT_EQ(SizeAdjuster_cls::FitRect(wxRect(0, 0, 1280, 960), display), wxRect(256, 192, 768, 576));
    // The size fits but the right edge would be at 1300, which is 276 too far, so x moves from 500
    // to 224. The bottom edge at 700 is inside, so y stays.
    EXPECT_EQ(SizeAdjuster_cls::FitRect(wxRect(500, 100, 800, 600), display), wxRect(224, 100, 800, 600));
    EXPECT_EQ(SizeAdjuster_cls::FitRect(wxRect(10, 10, 100, 100), display), wxRect(10, 10, 100, 100));
    EXPECT_EQ(SizeAdjuster_cls::FitRect(wxRect(974, 10, 100, 100), display), wxRect(924, 10, 100, 100));
}

TEST(Fonts, SlotSizesAndScrollBarFollowResolution)
{
    EXPECT_EQ(FontProvider_cls::ScaledPointSize(24, 96), 24);
    // Sizes are scaled by 96 over the resolution and the fraction is dropped: 24 * 96 / 120 is
    // 19.2, giving 19, and 9 gives 7.2, hence 7.
    EXPECT_EQ(FontProvider_cls::ScaledPointSize(24, 120), 19);
    EXPECT_EQ(FontProvider_cls::ScaledPointSize(9, 120), 7);
    // The resolution is a static shared by the whole program, so it is put back at the end. The
    // checks between are EXPECT, which carry on after a failure, so the restore is still reached.
    const int saved = FontProvider_cls::msDDIX;
    FontProvider_cls::msDDIX = 96;
    EXPECT_EQ(FontProvider_cls::GetScrollBarWidth(), 17);
    FontProvider_cls::msDDIX = 97;
    EXPECT_EQ(FontProvider_cls::GetScrollBarWidth(), 21);
    FontProvider_cls::msDDIX = saved;
}

TEST(Fonts, FontListLinesAndStyleFallback)
{
    const std::string path = testing::TempDir() + "fontlist.txt";
    {
        // Binary mode keeps the mixed line ends exactly as written, so the reader has to strip the
        // carriage return itself.
        std::ofstream out(path, std::ios::binary);
        out << "First, a.ttf, ab.ttf, ai.ttf, abi.ttf\r\n"
               "S, A, B, , D, with, commas\n"
               "  Lonely  \n"
               "S, A2, B2, I2, D2\n"
               "\n";
    }
    FontProvider_cls::ReadFontList(path);
    // The repeated name and the blank last line count as entries too. ASSERT is needed because the
    // next checks index into the list.
    ASSERT_EQ(FontProvider_cls::msVCFontFile.size(), 5u);
    // Splitting stops after the fourth comma, and the rest of the line belongs to the last field,
    // commas included.
    EXPECT_EQ(FontProvider_cls::msVCFontFile[1].mstrBoldItalic, "D, with, commas");
    // A line without commas is trimmed and its text also serves as the file name.
    EXPECT_EQ(FontProvider_cls::msVCFontFile[2].mstrBoldItalic, "Lonely");
    EXPECT_EQ(FontProvider_cls::msVCFontFile[2].mstrRegular, "Lonely");
    // The flags are bold, then italic. Two lines are named S and the first one wins, so the answer
    // is A and not A2.
    EXPECT_EQ(FontProvider_cls::GetFontFileFromList("S", false, true), "A");  // empty italic: regular
    EXPECT_EQ(FontProvider_cls::GetFontFileFromList("S", true, true), "D, with, commas");
    EXPECT_EQ(FontProvider_cls::GetFontFileFromList("S", true, false), "B");
    EXPECT_EQ(FontProvider_cls::GetFontFileFromList("First", false, false), "a.ttf");
    // An unknown name falls back to the first entry's regular file, even though bold was asked
    // for.
    EXPECT_EQ(FontProvider_cls::GetFontFileFromList("Nobody", true, false), "a.ttf");
    // A file that cannot be read empties the list instead of keeping the old one, so there is no
    // first entry left to fall back to.
    FontProvider_cls::ReadFontList(path + ".missing");
    EXPECT_TRUE(FontProvider_cls::msVCFontFile.empty());
    EXPECT_EQ(FontProvider_cls::GetFontFileFromList("S", false, false), "");
    std::remove(path.c_str());
}

TEST(Fonts, ShippedFontListNamesInstalledFiles)
{
    FontProvider_cls::ReadFontList(P3_SOURCE_DIR "/Resource/FontList.txt");
    ASSERT_FALSE(FontProvider_cls::msVCFontFile.empty());
    // The two passes ask for italic without bold, then bold without italic. The answer is opened
    // just as returned, so the font must be present on the machine running the test.
    for (bool bold : {false, true}) {
        wxString f = FontProvider_cls::GetFontFileFromList("DejaVu Sans", bold, !bold);
        EXPECT_TRUE(std::ifstream(f.ToStdString()).good()) << f;
    }
}

TEST(Choosers, ImageWildcardsExpand)
{
    wxString image = wxFileDialogEX::ExpandWildcard("IMAGE");
    wxString exr = wxFileDialogEX::ExpandWildcard("IMAGE|EXR");
    EXPECT_EQ(wxFileDialogEX::ExpandWildcard("Text (*.txt)|*.txt"), "Text (*.txt)|*.txt");
    // Descriptions and patterns alternate with a bar between them, so n filters hold 2n - 1 bars:
    // 13 for seven, 15 for eight.
    EXPECT_EQ(image.Freq('|'), 13);  // seven filters
    EXPECT_EQ(exr.Freq('|'), 15);    // eight filters
    EXPECT_TRUE(image.StartsWith("image (*.png, *.jpg, *.tiff, *.tga, *.bmp)|*.png;*.PNG;"));
    EXPECT_TRUE(image.EndsWith("|bmp (*.bmp)|*.bmp;*.BMP|all|*"));
    EXPECT_TRUE(exr.Contains("*.bmp, *.exr)|"));
    EXPECT_TRUE(exr.EndsWith("|exr (*.exr)|*.exr;*.EXR|all|*"));
    wxString dir, file;
    EXPECT_TRUE(wxFileDialogEX::SplitInitPath("/data/run/snap0001.dat", dir, file));
    EXPECT_EQ(dir, "/data/run");
    EXPECT_EQ(file, "snap0001.dat");
    EXPECT_FALSE(wxFileDialogEX::SplitInitPath("None", dir, file));
}

// What an open chooser may be given as its selection: a name its proposed filter lists. A name
// kept from another wildcard (a project where tables are chosen) is not.
TEST(Choosers, AFilterShowsOnlyNamesOfItsOwnPatterns)
{
    // The first wildcard holds one filter. The second holds two: index 0 lists text files and
    // index 1 lists everything.
    const wxString project = "Project file (*.rkv;*.rkv.gz)|*.rkv;*.rkv.gz", text = "Text file (*.txt)|*.txt|all|*";
    // The index counts description and pattern pairs, not bars. The rows also pin the edges: case
    // is ignored, an index past the last filter shows nothing, a lone pattern acts as a single
    // filter, and an empty name is accepted. The IMAGE keyword matches no picture until it has
    // been expanded.
    const struct {
        wxString wildcard;
        int index;
        const char* name;
        bool shown;
    } rows[] = {
        {project, 0, "melt.rkv", true},     {project, 0, "melt.rkv.gz", true}, {project, 0, "MELT.RKV", true},
        {project, 0, "t.txt", false},       {text, 0, "melt.rkv", false},      {text, 0, "t.txt", true},
        {text, 1, "melt.rkv", true},        {text, 2, "t.txt", false},         {"*.txt", 0, "t.txt", true},
        {"*.txt", 0, "t.dat", false},       {"IMAGE", 0, "a.png", false},      {wxFileDialogEX::ExpandWildcard("IMAGE"), 0, "a.png", true},
        {"povray files (povray)|*povray*", 0, "povray", true}, {"data(*.*)|*.*", 0, "disc_0007.dat", true},
        {text, 0, "", true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wxFileDialogEX::FilterShows(row.wildcard, row.index, row.name), row.shown)
            << row.wildcard << " " << row.index << " " << row.name;
}

namespace {
// A stand-in toolkit for the recent-files guard: every call it gets is counted, and its manager
// is laid out as GTK 3.24 lays it out.
struct FakeToolkit {
    static inline unsigned major = 3, minor = 24;
    // The calls counter covers requests for the manager, its type and its properties. Cancels are
    // counted apart, and version queries and frees are not counted, so a test can demand zero
    // calls although the version was read.
    static inline int calls = 0, cancelled = 0;
    static inline void* cancelledMonitor = nullptr;
    // Member order and types are the point here: the monitor is found by its place in memory, so
    // reordering or resizing a member would make the guard pick up something else.
    struct Private {
        char* filename;
        unsigned dirty;
        int size;
        void* items;
        void* monitor;
    };
    // The first three members stand where a GObject keeps its class pointer, reference count and
    // data list, which puts the private pointer right behind them.
    struct Manager {
        void* typeClass;
        unsigned refs;
        void* qdata;
        Private* priv;
    };
    static inline char fileName[] = "/home/u/.local/share/recently-used.xbel";
    static inline int monitorObject = 0;
    static inline Private priv{fileName, 0, 0, nullptr, &monitorObject};
    static inline Manager manager{nullptr, 1, nullptr, &priv};

    static unsigned Major() { return major; }
    static unsigned Minor() { return minor; }
    static void* Default() { return ++calls, &manager; }
    static void Free(void* p) { std::free(p); }
    static int IsA(void*, unsigned long) { return ++calls, 1; }
    static unsigned long MonitorType() { return ++calls, 7; }
    static int Cancel(void* monitor)
    {
        ++cancelled;
        cancelledMonitor = monitor;
        return 1;
    }
    // Has the variadic shape of g_object_get: a property name followed by the place to store its
    // value. Just the first pair is read, whatever property is named.
    static void GetFilename(void*, const char* property, ...)
    {
        ++calls;
        va_list args;
        va_start(args, property);
        // The string handed out is a malloc copy made by strdup, so it has to be released through
        // Free, which calls std::free.
        char** out = va_arg(args, char**);
        *out = strdup(fileName);
        va_end(args);
    }
    static RecentWatchToolkit_s Toolkit()
    {
        RecentWatchToolkit_s t;
        t.majorVersion = Major;
        t.minorVersion = Minor;
        t.getDefault = Default;
        t.objectGet = GetFilename;
        t.gfree = Free;
        t.isA = IsA;
        t.monitorType = MonitorType;
        t.cancel = Cancel;
        return t;
    }
};
}  // namespace

// The guard reads GTK's private part only on the version whose layout it knows: on any other it
// asks nothing of the manager (not even to make it) and cancels nothing; on the known one it
// cancels the manager's own monitor.
TEST(Choosers, RecentWatchGuardTouchesNothingOnAnUnknownGtk)
{
    // Neighbouring minors of version 3 are refused, and so is minor 24 under majors 2 and 4, so
    // both numbers have to be compared.
    const struct {
        unsigned major, minor;
        bool stops;
    } versions[] = {{3, 24, true}, {3, 22, false}, {3, 25, false}, {4, 0, false}, {4, 24, false}, {2, 24, false}};
    for (const auto& v : versions) {
        FakeToolkit::major = v.major;
        FakeToolkit::minor = v.minor;
        // The counters are static and would otherwise carry over from the previous version.
        FakeToolkit::calls = FakeToolkit::cancelled = 0;
        FakeToolkit::cancelledMonitor = nullptr;
        EXPECT_EQ(StopRecentWatch(FakeToolkit::Toolkit()), v.stops) << v.major << "." << v.minor;
        if (v.stops) {
            EXPECT_EQ(FakeToolkit::cancelled, 1);
            EXPECT_EQ(FakeToolkit::cancelledMonitor, &FakeToolkit::monitorObject);
        } else {
            EXPECT_EQ(FakeToolkit::calls, 0) << v.major << "." << v.minor << ": the manager was asked";
            EXPECT_EQ(FakeToolkit::cancelled, 0) << v.major << "." << v.minor;
        }
    }
    // A toolkit without the version calls is not known either.
    RecentWatchToolkit_s noVersion = FakeToolkit::Toolkit();
    noVersion.majorVersion = nullptr;
    FakeToolkit::calls = FakeToolkit::cancelled = 0;
    EXPECT_FALSE(StopRecentWatch(noVersion));
    EXPECT_EQ(FakeToolkit::calls + FakeToolkit::cancelled, 0);
    // The loop ends with 2.24 in the shared statics, so the defaults are put back for whatever
    // uses the fake next.
    FakeToolkit::major = 3;
    FakeToolkit::minor = 24;
}

TEST(Choosers, FloatColoursAndCustomColourBlock)
{
    EXPECT_EQ(wxColourDialogEX::FloatToComponent(1.0f), 255);
    // 0.5 * 255 is 127.5, and the fraction is dropped, not rounded up.
    EXPECT_EQ(wxColourDialogEX::FloatToComponent(0.5f), 127);
    EXPECT_EQ(wxColourDialogEX::FloatToComponent(1.2f), 255);  // clamps, never wraps
    EXPECT_EQ(wxColourDialogEX::FloatToComponent(-0.1f), 0);
    wxColourData data;
    for (int i = 0; i < 16; ++i)
        data.SetCustomColour(i, wxColour(i, 2 * i, 255 - i));
    wxString block = wxColourDialogEX::SerializeCustomColorData(data);
    EXPECT_TRUE(block.StartsWith("---CustomColors\n0 0 255\n1 2 254\n"));
    EXPECT_TRUE(block.EndsWith("15 30 240\n---END\n"));
    // The header line is 16 characters with its newline. The reader expects to start behind it, so
    // it is cut off here. The extra line shows where reading stops.
    std::wistringstream in(block.ToStdWstring().substr(16) + L"after\n");
    wxColourData back;
    wxColourDialogEX::ReadCustomColorData(in, back);
    EXPECT_EQ(back.GetCustomColour(15), wxColour(15, 30, 240));
    std::wstring rest;
    std::getline(in, rest);
    // Getting this text back proves that the end line was consumed together with its newline and
    // nothing beyond it.
    EXPECT_EQ(rest, L"after");
    // A bad line keeps its colour; an early end line stops the block without eating more lines.
    std::wistringstream bad(L"1 2 3\nnot numbers\n---END\nnext\n");
    wxColourData partial;
    // A colour set beforehand makes a slot that was kept distinguishable from one that was reset.
    partial.SetCustomColour(1, wxColour(9, 9, 9));
    wxColourDialogEX::ReadCustomColorData(bad, partial);
    EXPECT_EQ(partial.GetCustomColour(0), wxColour(1, 2, 3));
    EXPECT_EQ(partial.GetCustomColour(1), wxColour(9, 9, 9));
    std::getline(bad, rest);
    EXPECT_EQ(rest, L"next");
}

TEST(Icons, AreaAverageAndAspectSqueeze)
{
    wxImage src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetRGB(x, y, (unsigned char)(x * 40 + y * 10), 0, 0);
    wxImage half = MyArtProvider::GetSmallImageLinear(src, wxSize(2, 2));
    ASSERT_TRUE(half.IsOk());
    // Each target pixel averages a 2 x 2 block of the source: 0, 40, 10 and 50 give 25 here, and
    // the opposite corner gives 125.
    EXPECT_EQ(half.GetRed(0, 0), (0 + 40 + 10 + 50) / 4);
    EXPECT_EQ(half.GetRed(1, 1), (100 + 140 + 110 + 150) / 4);
    // A mask becomes alpha 0 exactly where the mask colour was.
    wxImage masked(2, 1);
    masked.SetRGB(0, 0, 255, 0, 255);
    masked.SetRGB(1, 0, 10, 20, 30);
    masked.SetMaskColour(255, 0, 255);
    // Both sizes are twice as wide as high, so no squeezing takes part. The two source pixels
    // cover the left and right halves, and the corners checked below lie one in each.
    wxImage out = MyArtProvider::GetSmallImageLinear(masked, wxSize(4, 2));
    ASSERT_TRUE(out.HasAlpha());
    // The mask is converted on the image passed in, so the caller's own image comes back without
    // it.
    EXPECT_FALSE(masked.HasMask());
    EXPECT_EQ(out.GetAlpha(0, 0), 0);
    EXPECT_EQ(out.GetAlpha(3, 1), 255);
    // 16 x 24 into 16 x 16: the row span is stretched by 1.5 about the centre, so the top and
    // bottom rows fall outside the source and count as transparent.
    wxImage tall(16, 24);
    tall.InitAlpha();
    // The source is fully opaque, so a zero alpha in the result can come only from sampling
    // outside it.
    memset(tall.GetAlpha(), 255, 16 * 24);
    wxImage sq = MyArtProvider::GetSmallImageLinear(tall, wxSize(16, 16));
    EXPECT_EQ(sq.GetAlpha(8, 0), 0);
    EXPECT_EQ(sq.GetAlpha(8, 8), 255);
    EXPECT_EQ(MyArtProvider::floor(-2.0f), -3);
    EXPECT_EQ(MyArtProvider::floor(2.7f), 2);
}

TEST(Icons, EverySheetCellLiesInsideItsSheet)
{
    // The PNG handler must be registered before the sheets can be loaded below.
    wxInitAllImageHandlers();
    MyArtProvider& provider = *new MyArtProvider;  // providers are owned by wx once pushed
    wxArtProvider::Push(&provider);
    // A fixed count, so adding or removing an icon row means changing this number too.
    EXPECT_EQ(provider.GetRowCount(), 74u);
    for (size_t i = 0; i < provider.GetRowCount(); ++i) {
        wxString path = wxString(P3_SOURCE_DIR) + "/ICONS/" + provider.GetRowSheet(i);
        wxImage sheet(path, wxBITMAP_TYPE_PNG);
        // Stops at the first sheet that fails to load, because the bounds check below needs its
        // real size.
        ASSERT_TRUE(sheet.IsOk()) << path;
        // A row with the default size names no cell to check, but its sheet has already been shown
        // to load.
        if (provider.GetRowSize(i) == wxDefaultSize)
            continue;
        wxRect cell(provider.GetRowOrigin(i), provider.GetRowSize(i));
        EXPECT_TRUE(wxRect(sheet.GetSize()).Contains(cell)) << provider.GetRowId(i);
    }
}
