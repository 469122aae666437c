// Shared pieces of the tests that run wx windows under Xvfb: asserts end the test process
// instead of opening a dialog that would block forever.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <wx/string.h>

inline void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg)
{
    std::fprintf(stderr, "wx assert %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                 (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    std::abort();
}
