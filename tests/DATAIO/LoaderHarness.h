// A loader, a sequence controller and recording sinks wired together, plus fixture files
// made by fixtures/make_particles.py, for the data-loading tests.
#pragma once
#include "RecordingMsgBox.h"
#include "DATAIO/DataLoader.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSeqCtrl.h"
#include "PDATA/PDataSnap.h"
#include "PDATA/PostCommand.h"
#include <mutex>
#include <string>
#include <vector>

class RecordingCommands : public PDataCommandSink_cls {
public:
    RecordingCommands() { mPrevious = SetPDataCommandSink(this); }
    ~RecordingCommands() override { SetPDataCommandSink(mPrevious); }
    void Post(int id, const wxString& text) override
    {
        std::lock_guard<std::mutex> l(mMutex);
        mPosted.push_back({id, text});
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
    PDataCommandSink_cls* mPrevious;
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

// Runs fixtures/make_particles.py with the arguments; true on success.
bool MakeParticles(const std::string& dir, const std::vector<std::string>& args);
// Reads a raw expectation file written by the script.
std::vector<char> ReadRaw(const std::string& path);
