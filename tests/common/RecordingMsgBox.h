// A message-box sink for tests: records every box and answers questions from a queue.
#pragma once
#include "BASE/MsgBox.h"
#include <deque>
#include <mutex>
#include <vector>

// Stands in for the message boxes while a RecordingMsgBox lives: each message or question becomes
// a RecordedBox, and the earlier sink returns on destruction. A test queues its answers before the
// code under test asks, then reads the boxes back as a copy. One mutex guards both boxes and
// answers.
struct RecordedBox {
    bool question;
    bool hadParent;
    wxString message;
    wxString caption;
};

class RecordingMsgBox : public MsgBoxSink_cls {
public:
    RecordingMsgBox() { mPrevious = SetMsgBoxSink(this); }
    ~RecordingMsgBox() override { SetMsgBoxSink(mPrevious); }

    void ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mBoxes.push_back({false, parent != nullptr, message, caption});
    }
    bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mBoxes.push_back({true, parent != nullptr, message, caption});
        // With no answer queued the question counts as No; queued ones are used up first in, first
        // out.
        if (mAnswers.empty())
            return false;
        bool a = mAnswers.front();
        mAnswers.pop_front();
        return a;
    }
    void QueueAnswer(bool yes)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mAnswers.push_back(yes);
    }
    std::vector<RecordedBox> Boxes()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBoxes;
    }
    // Forgets the boxes only; answers still queued stay for later questions.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mBoxes.clear();
    }

private:
    MsgBoxSink_cls* mPrevious = nullptr;
    std::mutex mMutex;
    std::vector<RecordedBox> mBoxes;
    std::deque<bool> mAnswers;
};
