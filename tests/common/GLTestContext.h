// A GL context for tests without windows: a GLX pbuffer on the display (Xvfb in the test runs),
// compatibility profile as the views get it. Made current on construction.
#pragma once
#include <string>

class GLTestContext {
public:
    explicit GLTestContext(int width = 64, int height = 64);
    ~GLTestContext();
    GLTestContext(const GLTestContext&) = delete;
    GLTestContext& operator=(const GLTestContext&) = delete;
    bool IsOk() const { return mContext != nullptr; }
    const std::string& Error() const { return mError; }

private:
    // Xlib and GLX handles, kept opaque so that the X headers' macros stay out of the tests.
    void* mDisplay = nullptr;
    unsigned long mPbuffer = 0;
    void* mContext = nullptr;
    std::string mError;
};
