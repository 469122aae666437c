// A main-window stand-in for tests: records the ids of posted requests in order.
#pragma once
#include "BASE/MenuCommandSink.h"
#include <mutex>
#include <vector>

// Takes over as the menu command sink on construction, keeps a copy of each event posted to it
// without passing it on to the earlier sink, and puts that sink back on destruction. One mutex
// guards the list, so posting and reading may happen on different threads. The readers return
// copies, which later posts or a Reset leave unchanged.
class RecordingMenuSink : public MenuCommandSink_cls {
public:
    RecordingMenuSink() { mPrevious = SetMenuCommandSink(this); }
    // Nested recorders must end in reverse order of construction, or a sink already destroyed
    // could be reinstalled.
    ~RecordingMenuSink() override { SetMenuCommandSink(mPrevious); }

    void PostMenuCommand(const MenuCommandEvent_cls& event) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.push_back(event);
    }
    std::vector<int> Ids()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<int> ids;
        for (const auto& e : mEvents)
            ids.push_back(e.id);
        return ids;
    }
    std::vector<MenuCommandEvent_cls> Events()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mEvents;
    }
    std::vector<wxString> Texts(int id)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        std::vector<wxString> texts;
        for (const auto& e : mEvents)
            if (e.id == id)
                texts.push_back(e.text);
        return texts;
    }
    void Reset()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mEvents.clear();
    }

private:
    MenuCommandSink_cls* mPrevious = nullptr;
    std::mutex mMutex;
    std::vector<MenuCommandEvent_cls> mEvents;
};
