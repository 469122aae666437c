// Every shipped GL/ source through glslangValidator, as the program compiles it: snippets
// spliced (with and without smooth clipping) and the stages of each program linked together;
// the custom-shader template linked with Phong.vert.
#include "APPEARANCE/ShaderCtrl.h"
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
// A file that cannot be opened gives an empty string, with no error of its own.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the command through the shell and returns its output, with error output merged in. The
// status is 0 only if the command exited with 0; it is -1 if it could not be started.
std::string RunCommand(const std::string& cmd, int& status)
{
    std::string out;
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[512];
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    while (fgets(buf, sizeof buf, p))
        out += buf;
    status = pclose(p);
    return out;
}
}  // namespace

TEST(ToolGlslang, EveryProgramCompilesAndLinks)
{
    int status = 0;
    RunCommand("glslangValidator --version", status);
    ASSERT_EQ(status, 0) << "glslangValidator (Debian glslang-tools) is needed";
    ShaderBase_cls base("GL/");
    std::string dir = "/tmp/p3glslXXXXXX";
    ASSERT_NE(mkdtemp(&dir[0]), nullptr);
    int programs = 0;
    for (bool smooth : {false, true}) {
        for (const ShaderCtrl_cls::ProgramInfo& info : ShaderCtrl_cls::msProgramTable) {
            // "Phong.frag" becomes dir/Phong. Programs with the same fragment file, and the second
            // pass, overwrite the earlier files, which does no harm because each set is checked
            // before the next is written.
            std::string stem = dir + "/" + std::string(info.fragment).substr(0, std::string(info.fragment).find('.'));
            std::string files;
            auto put = [&](const std::string& name, const wxString& text, const char* ext) {
                std::string path = stem + ext;
                // The temporary stream is closed at the end of this statement, so the text is on
                // disk before the validator starts. The extension tells the validator which stage
                // the file is.
                std::ofstream(path) << text.utf8_str().data();
                files += " " + path;
            };
            put(info.vertex, base.SpliceVertex(wxString::FromUTF8(ReadFile(std::string("GL/") + info.vertex))),
                ".vert");
            // An empty geometry name means the program has no such stage.
            if (*info.geometry)
                put(info.geometry, wxString::FromUTF8(ReadFile(std::string("GL/") + info.geometry)), ".geom");
            put(info.fragment,
                base.SpliceFragment(wxString::FromUTF8(ReadFile(std::string("GL/") + info.fragment)), smooth),
                ".frag");
            // With -l the stages are also linked, so an output that does not match the next
            // stage's input fails here too.
            std::string out = RunCommand("glslangValidator -l" + files, status);
            EXPECT_EQ(status, 0) << info.fragment << (smooth ? " (smooth clipping)" : "") << "\n" << out;
            ++programs;
        }
    }
    // Two passes over 21 table rows; a program added to the table raises this by 2.
    EXPECT_EQ(programs, 42);
    std::string phong = dir + "/custom.vert", custom = dir + "/custom.frag";
    std::ofstream(phong) << base.SpliceVertex(wxString::FromUTF8(ReadFile("GL/Phong.vert"))).utf8_str().data();
    // The template is written as it stands, without SpliceFragment, so it must compile on its own.
    std::ofstream(custom) << ReadFile("GL/CustomBase.frag");
    std::string out = RunCommand("glslangValidator -l " + phong + " " + custom, status);
    EXPECT_EQ(status, 0) << out;
    RunCommand("rm -rf " + dir, status);
}
