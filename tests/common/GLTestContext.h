// A GL context on a small X window for tests that draw without the program's canvas (needs an X
// display: the gui tests run under Xvfb).
#pragma once
#include <string>

class GLTestContext {
public:
    GLTestContext(int width = 256, int height = 256);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;
    bool IsCurrent() const { return mbCurrent; }
    const std::string& Error() const { return mError; }

private:
    void* mDisplay = nullptr;
    unsigned long mPbuffer = 0;  // the window
    void* mContext = nullptr;
    bool mbCurrent = false;
    std::string mError;
};
