// The main object's start and end as they concern the lower folders: every class-wide hook and
// static link that SRC declares is known to the main object's table, is written only where the
// table says, points at its named target after each stage of Main_cls(true) (and is not set
// before it), and points at nothing freed after its deletion; every request that SRC posts or
// sends to the main window has a handler there.
#include "WxTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "MainWindowHarness.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Every source and header file of SRC with its text.
std::map<std::string, std::string> SourceFiles()
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(P3_SOURCE_DIR) / "SRC")) {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".inl"))
            files[fs::relative(e.path(), P3_SOURCE_DIR).string()] = ReadFile(e.path());
    }
    return files;
}

// Every match of the pattern's first group over all files, with the first file it is met in.
std::map<std::string, std::string> Matches(const std::map<std::string, std::string>& files, const std::regex& pattern)
{
    std::map<std::string, std::string> found;
    for (const auto& [name, text] : files)
        for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
            found.emplace((*it)[1].str(), name);
    return found;
}

class GuiStartupLinks : public ::testing::Test, public MainWindowHarness {
protected:
    void SetUp() override { ASSERT_TRUE(Begin({{"ICONS", false}, {"GL", false}})); }
    void TearDown() override { End(); }
};
}  // namespace

namespace {
// Every class-wide hook and link SRC names: `Class_cls::msfn...`, `Class_cls::msp...`, the
// clock's `TimeCtrl_cls::msHooks.field`, and the pointers that headers declare `extern`.
std::map<std::string, std::string> DeclaredLinks(const std::map<std::string, std::string>& files)
{
    auto found = Matches(files, std::regex(R"(\b([A-Za-z0-9_]+_cls::(msfn\w+|msp\w+|msHooks\.\w+))\b)"));
    std::map<std::string, std::string> headers;
    for (const auto& [name, text] : files)
        if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
            headers[name] = text;
    for (const auto& [name, file] : Matches(headers, std::regex(R"(^\s*extern\s+[^;()]*\*\s*>?\s*(G\w+)\s*(?:\[[^\]]*\])?\s*;)",
                                                                 std::regex::multiline)))
        found.emplace(name, file);
    return found;
}

const char* StageName(Main_cls::LinkStage stage)
{
    switch (stage) {
    case Main_cls::LinkStage::Start: return "Start";
    case Main_cls::LinkStage::Objects: return "Objects";
    case Main_cls::LinkStage::Contents: return "Contents";
    case Main_cls::LinkStage::Ready: return "Ready";
    }
    return "?";
}

// What the look after each stage found wrong, in the order found.
std::vector<std::string> gStageFaults;
std::vector<Main_cls::LinkStage> gStagesSeen;

// After a stage every link the main object fills by then points at its target, and none it fills
// later is set yet (someone else filled it early, or copied it before its target existed).
void LookAfterStage(const Main_cls& main, Main_cls::LinkStage stage)
{
    gStagesSeen.push_back(stage);
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks()) {
        if (l.filler != Main_cls::StaticLink_cls::Main)
            continue;
        const std::string where = std::string(" after stage ") + StageName(stage);
        if (l.stage <= stage) {
            if (l.isOnTarget ? !l.isOnTarget(main) : !l.isSet())
                gStageFaults.push_back(std::string(l.name) + " does not point at " + l.target + where);
        } else if (l.goes && l.isSet()) {  // a lasting link may hold its folder's default before
            gStageFaults.push_back(std::string(l.name) + " is set" + where + ", before its stage " + StageName(l.stage));
        }
    }
}
}  // namespace

// Each hook and link SRC names is listed in the main object's table with its target or owner.
// The ones the main object fills point at their targets after each stage of the start and not
// before; the ones it, its window or their folders fill are set once it is up; after its
// deletion none that goes with it is left set.
TEST_F(GuiStartupLinks, EveryHookAndLinkPointsAtItsTargetAfterItsStageAndNoneOutlivesTheMainObject)
{
    const auto declared = DeclaredLinks(SourceFiles());
    ASSERT_GT(declared.size(), 150u) << "the scan found almost nothing in " << P3_SOURCE_DIR;
    std::set<std::string> listed;
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks())
        EXPECT_TRUE(listed.insert(l.name).second) << l.name << " is listed twice";
    for (const auto& [name, file] : declared)
        EXPECT_TRUE(listed.count(name)) << name << " (" << file << ") is missing from Main_cls::StaticLinks()";
    for (const std::string& name : listed)
        EXPECT_TRUE(declared.count(name)) << name << " is listed but not in SRC";

    gStageFaults.clear();
    gStagesSeen.clear();
    Main_cls::msfnAfterLinkStage = &LookAfterStage;
    StartMain();
    Main_cls::msfnAfterLinkStage = nullptr;
    ASSERT_NE(mMain->mpCFrameMain, nullptr);
    const std::vector<Main_cls::LinkStage> all = {Main_cls::LinkStage::Start, Main_cls::LinkStage::Objects,
                                                  Main_cls::LinkStage::Contents, Main_cls::LinkStage::Ready};
    EXPECT_EQ(gStagesSeen, all) << "the start went through its stages in another order";
    for (const std::string& fault : gStageFaults)
        ADD_FAILURE() << fault;
    // Still on target once the start is over and its events have been served.
    Pump();
    gStageFaults.clear();
    LookAfterStage(*mMain, Main_cls::LinkStage::Ready);
    for (const std::string& fault : gStageFaults)
        ADD_FAILURE() << fault << " (once the start's events were served)";
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks()) {
        if (l.filler != Main_cls::StaticLink_cls::OnUse && l.filler != Main_cls::StaticLink_cls::Own && l.isSet) {
            EXPECT_TRUE(l.isSet()) << l.name << " is not set after the main object's start";
        }
    }
    StopMain();
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks()) {
        if (l.goes && l.isSet) {
            EXPECT_FALSE(l.isSet()) << l.name << " is still set after the main object's deletion";
        }
    }
}

// Outside the table's one function (MainStaticLinks.cpp) a class-wide hook or link is written
// only in the files its entry names: its own class's files, or the owner that fills or drops it.
// Definitions with their first value do not count.
TEST(GuiStartupLinksScan, EveryLinkIsWrittenOnlyInTheOneFunctionOrByTheOwnersItsEntryNames)
{
    const auto files = SourceFiles();
    std::map<std::string, std::vector<std::string>> owners;  // name -> path prefixes under SRC/
    std::map<std::string, std::vector<std::string>> byMember;  // member -> the names that end in it
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks()) {
        std::istringstream words(l.owners);
        for (std::string w; words >> w;)
            owners[l.name].push_back("SRC/" + w);
        const std::string name = l.name;
        const size_t cut = name.rfind("::");
        byMember[cut == std::string::npos ? name : name.substr(cut + 2)].push_back(name);
    }
    auto allowed = [&](const std::string& name, const std::string& file) {
        if (file == "SRC/APP/MainStaticLinks.cpp")
            return true;
        for (const std::string& prefix : owners[name])
            if (file.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    };
    // A write: a name (with its class, or bare inside its class or for a global), an optional
    // index, and a single "=". A definition starts its line with the type.
    const std::regex write(R"((^|[^\w.>:*])((?:[A-Za-z0-9_]+_cls::)?(?:msfn\w+|msp\w+|msHooks\.\w+|G[A]?p[A-Z]\w*))\s*(?:\[[^\]]*\])?\s*=(?!=))");
    int writes = 0;
    for (const auto& [file, text] : files) {
        for (std::sregex_iterator it(text.begin(), text.end(), write), end; it != end; ++it) {
            const size_t at = static_cast<size_t>(it->position(2));
            const size_t lineStart = text.rfind('\n', at) == std::string::npos ? 0 : text.rfind('\n', at) + 1;
            const std::string before = text.substr(lineStart, at - lineStart);
            if (!before.empty() && !std::isspace(static_cast<unsigned char>(before[0])) &&
                before.find_first_of("(;") == std::string::npos)
                continue;  // a definition at file scope
            std::string name = (*it)[2].str();
            const size_t line = static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
            std::vector<std::string> candidates;
            if (name.find("::") != std::string::npos || byMember[name].empty())
                candidates.push_back(name);
            else
                candidates = byMember[name];
            if (name.find("::") == std::string::npos && name[0] == 'G' && !owners.count(name) && byMember[name].empty())
                continue;  // a global of its own file, no link of the table
            ++writes;
            if (name.rfind("msHooks.", 0) == 0)
                candidates = {"TimeCtrl_cls::" + name};
            bool ok = false;
            for (const std::string& c : candidates)
                ok = ok || allowed(c, file);
            EXPECT_TRUE(ok) << file << ":" << line << " writes " << name
                            << ", which its entry in Main_cls::StaticLinks() does not give to that file";
        }
    }
    EXPECT_GT(writes, 100) << "the scan found almost no writes";
}

// Requests reach the main window by name from the one command-id header: posted
// (PostMenuCommand), sent to the top-level window (SendMenuEventToTop, SendMenuEventToTopParent)
// or sent to the main window itself. Each of them has a handler in the window.
TEST_F(GuiStartupLinks, EveryRequestToTheMainWindowHasAHandler)
{
    const auto files = SourceFiles();
    std::map<std::string, int> ids;
    {
        const std::string header = files.at("SRC/BASE/MenuCommandId.h");
        const std::regex constant(R"(constexpr int (\w+) = (\d+);)");
        for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it)
            ids[(*it)[1].str()] = std::stoi((*it)[2].str());
    }
    ASSERT_GT(ids.size(), 100u);
    const auto requested = Matches(
        files, std::regex(R"((?:PostMenuCommand\(|SendMenuEventToTop(?:Parent)?\([^,;()]*,\s*|SendMenuEvent\((?:main->)?mpCFrameMain,\s*)(?:MenuCommandId|MC)::(\w+))"));
    ASSERT_GT(requested.size(), 20u);

    // Sent by a dialog to its own top-level window, which serves it (not the main window).
    const std::set<std::string> servedByDialogs = {"RelayoutDialog"};

    StartMain();
    FrameMain_cls* frame = mMain->mpCFrameMain;
    ASSERT_NE(frame, nullptr);
    // The check is not vacuous: an id the program does not use has no handler.
    EXPECT_FALSE(frame->IsCommandHandled(5999));
    for (const auto& [name, file] : requested) {
        ASSERT_TRUE(ids.count(name)) << name << " (" << file << ") is not in MenuCommandId.h";
        if (servedByDialogs.count(name))
            continue;
        EXPECT_TRUE(frame->IsCommandHandled(ids[name]))
            << name << " (" << ids[name] << "), requested in " << file << ", has no handler in the main window";
    }
}
