// A main-window stand-in for tests that records the lines posted to the log (request 6057), with
// the same reading interface as the recording message box.
#pragma once
#include "BASE/MenuCommandSink.h"
#include <mutex>
#include <vector>

struct RecordedLogLine {
    wxString message;
};

class RecordingLog : public MenuCommandSink_cls {
public:
    static constexpr int kLogLine = 6057;
    RecordingLog() { mPrevious = SetMenuCommandSink(this); }
    ~RecordingLog() override { SetMenuCommandSink(mPrevious); }

    void PostMenuCommand(const MenuCommandEvent_cls& event) override
    {
        if (event.id != kLogLine)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back({event.text});
    }
    std::vector<RecordedLogLine> Boxes()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    MenuCommandSink_cls* mPrevious = nullptr;
    std::mutex mMutex;
    std::vector<RecordedLogLine> mLines;
};
