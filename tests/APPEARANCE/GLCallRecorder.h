// Records the program and uniform calls the program set makes (the test program is linked with
// --wrap for these entry points), then forwards them to GL.
#pragma once
#include <string>
#include <vector>

struct GLCall {
    std::string name;
    int location;
    unsigned program;
};

namespace glrec {
void Start();
std::vector<GLCall> Stop();
}  // namespace glrec
