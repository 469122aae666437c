// Helpers of the OpenEXR writer tests: a temporary folder, exrheader's report of a file, and the
// pixels of a file read back through the OpenEXR library's own reader.
#pragma once
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace exrtest {
inline std::string RunCommand(const std::string& cmd)
{
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p))
            out += buf;
        pclose(p);
    }
    return out;
}

inline std::string Header(const std::string& file) { return RunCommand("exrheader '" + file + "' 2>&1"); }

class TempDir {
public:
    TempDir()
    {
        std::string d = "/tmp/p3exrXXXXXX";
        if (mkdtemp(&d[0]))
            mPath = d;
    }
    ~TempDir()
    {
        if (!mPath.empty())
            RunCommand("rm -rf '" + mPath + "'");
    }
    const std::string& Path() const { return mPath; }

private:
    std::string mPath;
};

// Every channel of a file as floats, rows top first; width and height from the data window.
struct Pixels {
    int width = 0, height = 0;
    std::map<std::string, std::vector<float>> channels;
    float At(const std::string& c, int x, int y) const { return channels.at(c)[size_t(y) * width + x]; }
};

inline Pixels Read(const std::string& file)
{
    Pixels p;
    Imf::InputFile in(file.c_str());
    const Imath::Box2i dw = in.header().dataWindow();
    p.width = dw.max.x - dw.min.x + 1;
    p.height = dw.max.y - dw.min.y + 1;
    Imf::FrameBuffer fb;
    for (auto it = in.header().channels().begin(); it != in.header().channels().end(); ++it) {
        auto& v = p.channels[it.name()];
        v.assign(size_t(p.width) * p.height, -1.0f);
        fb.insert(it.name(), Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(v.data()), sizeof(float),
                                        sizeof(float) * size_t(p.width)));
    }
    in.setFrameBuffer(fb);
    in.readPixels(dw.min.y, dw.max.y);
    return p;
}

inline bool Exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }
}  // namespace exrtest
