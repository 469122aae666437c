// A loader, a sequence controller and recording sinks wired together, plus fixture files
// made by fixtures/make_particles.py, for the data-loading tests.
#pragma once
#include "RecordingMsgBox.h"
#include "DATAIO/DataLoader.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSnap.h"
#include "BASE/MenuCommandSink.h"
#include <mutex>
#include <string>
#include <vector>

// The main window's requests that the readers post: 6034 timeline, 6035 status bar, 6057 log.
constexpr int GMenuRefreshTimeline = 6034;
constexpr int GMenuRefreshStatusBar = 6035;
constexpr int GMenuLog = 6057;

class RecordingCommands : public MenuCommandSink_cls {
public:
    RecordingCommands() { mPrevious = SetMenuCommandSink(this); }
    ~RecordingCommands() override { SetMenuCommandSink(mPrevious); }
    void PostMenuCommand(const MenuCommandEvent_cls& event) override
    {
        std::lock_guard<std::mutex> l(mMutex);
        mPosted.push_back({event.id, event.text});
    }
    std::vector<std::pair<int, wxString>> Posted()
    {
        std::lock_guard<std::mutex> l(mMutex);
        return mPosted;
    }
    std::vector<wxString> Logs()
    {
        std::vector<wxString> out;
        for (auto& p : Posted())
            if (p.first == GMenuLog)
                out.push_back(p.second);
        return out;
    }

private:
    MenuCommandSink_cls* mPrevious;
    std::mutex mMutex;
    std::vector<std::pair<int, wxString>> mPosted;
};

struct LoaderHarness {
    LoaderHarness();
    ~LoaderHarness();
    // Sets the layout of the loader.
    void Layout(int dataType, const std::vector<int>& head, const std::vector<int>& body, unsigned base,
                bool vertical, unsigned headBase);
    // Opens a path (as snapshot or as sequence) and returns the number of steps.
    int Open(const std::string& path, bool sequence, int frames = 1);
    // Loads step i and waits for its reader.
    PDataSnap_cls* LoadStep(int i);
    // Waits until no reader slot is busy.
    static void WaitIdle();

    RecordingMsgBox boxes;
    RecordingCommands commands;
    DataLoader_cls loader;
    PDataSeqCtrl_cls ctrl{100000};
    std::string dir;
};

// Runs a fixture script of fixtures/ with Debian's python3 (it has numpy and h5py).
bool RunFixture(const std::string& script, const std::vector<std::string>& args);
// Runs fixtures/make_particles.py with the arguments; true on success.
bool MakeParticles(const std::string& dir, const std::vector<std::string>& args);
// Reads a raw expectation file written by the script.
std::vector<char> ReadRaw(const std::string& path);
