// Collects what the process writes to stderr (the toolkit's warnings and assertions) from its
// construction until Text() is called, then restores stderr.
#pragma once
#include <cstdio>
#include <string>
#include <unistd.h>

class StderrCapture {
public:
    StderrCapture()
    {
        std::fflush(stderr);
        mFile = std::tmpfile();
        mSaved = dup(2);
        if (mFile && mSaved >= 0)
            dup2(fileno(mFile), 2);
    }
    ~StderrCapture() { Text(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text()
    {
        if (mSaved >= 0) {
            std::fflush(stderr);
            dup2(mSaved, 2);
            close(mSaved);
            mSaved = -1;
        }
        if (mFile) {
            std::rewind(mFile);
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, mFile)) > 0;)
                mText.append(buffer, n);
            std::fclose(mFile);
            mFile = nullptr;
        }
        return mText;
    }

private:
    std::FILE* mFile = nullptr;
    int mSaved = -1;
    std::string mText;
};
