// A main-window stand-in for tests that records the texts of the log requests (6057) posted by
// worker threads, such as script errors.
#pragma once
#include "BASE/MenuCommandSink.h"
#include <mutex>
#include <vector>

class RecordingLogSink : public MenuCommandSink_cls {
public:
    RecordingLogSink() { mPrevious = SetMenuCommandSink(this); }
    ~RecordingLogSink() override { SetMenuCommandSink(mPrevious); }
    void PostMenuCommand(const MenuCommandEvent_cls& event) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (event.id == 6057)
            mLines.push_back(event.text);
    }
    std::vector<wxString> Lines()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }

private:
    MenuCommandSink_cls* mPrevious = nullptr;
    std::mutex mMutex;
    std::vector<wxString> mLines;
};
