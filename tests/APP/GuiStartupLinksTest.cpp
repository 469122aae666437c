// The main object's start and end as they concern the lower folders: every class-wide hook and
// static link that SRC declares is known to the main object's table, is set after Main_cls(true)
// and points at nothing freed after its deletion; every request that SRC posts or sends to the
// main window has a handler there.
#include "WxTestSupport.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "MainWindowHarness.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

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
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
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

// A hook is a class-wide `msfn...`, a static link a class-wide `msp...Link(ed)`; both are named
// with their class wherever they are defined or used. Each is listed in the main object's table;
// the ones that the main object or its window fill, or that come with their folder, are set once
// the main object is up; after its deletion no link points anywhere and none of the main
// object's own hooks is left.
TEST_F(GuiStartupLinks, EveryHookAndLinkIsSetAndNoneOutlivesTheMainObject)
{
    const auto declared = Matches(SourceFiles(), std::regex(R"(\b([A-Za-z0-9_]+_cls::(msfn\w+|msp\w*Link(ed)?))\b)"));
    ASSERT_GT(declared.size(), 40u) << "the scan found almost nothing in " << P3_SOURCE_DIR;
    std::set<std::string> listed;
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks())
        listed.insert(l.name);
    for (const auto& [name, file] : declared)
        EXPECT_TRUE(listed.count(name)) << name << " (" << file << ") is missing from Main_cls::StaticLinks()";
    for (const std::string& name : listed)
        EXPECT_TRUE(declared.count(name)) << name << " is listed but not in SRC";

    StartMain();
    ASSERT_NE(mMain->mpCFrameMain, nullptr);
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks())
        if (l.filler != Main_cls::StaticLink_cls::OnUse) {
            EXPECT_TRUE(l.isSet()) << l.name << " is not set after the main object's start";
        }
    StopMain();
    for (const Main_cls::StaticLink_cls& l : Main_cls::StaticLinks()) {
        if (l.isObject) {
            EXPECT_FALSE(l.isSet()) << l.name << " still points at an object after the main object's deletion";
        } else if (l.filler == Main_cls::StaticLink_cls::Main) {
            EXPECT_FALSE(l.isSet()) << l.name << " is still set after the main object's deletion";
        }
    }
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
