// Files named inside other files (an OBJ's material libraries, stick lists named by a project)
// that are a named pipe or a folder: refused at once with a message, as the OBJ itself is.
#include "POVRAY/PovObjectMesh.h"
#include "POVRAY/PovObjectSticks.h"
#include "PovTestSupport.h"
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
// A folder with a named pipe and a folder under names a file may refer to. While a read runs, a
// guard opens each pipe for writing after some seconds, so a reader that waits on a pipe ends
// (and the test fails) instead of hanging for good.
class Specials {
public:
    explicit Specials(const std::vector<std::string>& pipes, const std::vector<std::string>& folders)
    {
        char tmpl[] = "/tmp/p3_named_XXXXXX";
        mDir = mkdtemp(tmpl);
        for (const std::string& p : pipes) {
            mPipes.push_back(mDir + "/" + p);
            mkfifo(mPipes.back().c_str(), 0600);
        }
        for (const std::string& f : folders)
            std::filesystem::create_directory(mDir + "/" + f);
    }
    ~Specials() { std::filesystem::remove_all(mDir); }
    std::string Path(const std::string& name) const { return mDir + "/" + name; }

    // Runs the read; false when it only ended because the guard fed a pipe.
    template <class Read>
    bool EndsAlone(Read read)
    {
        std::atomic<bool> done{false}, fed{false};
        std::thread guard([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!done.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (!done.load()) {
                for (const std::string& p : mPipes) {
                    const int fd = open(p.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        fed.store(true);
                        close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        read();
        done.store(true);
        guard.join();
        return !fed.load();
    }

private:
    std::string mDir;
    std::vector<std::string> mPipes;
};
}  // namespace

// An OBJ whose material library is a named pipe or a folder reads its geometry and warns about
// the library, without waiting on the pipe or taking the folder's size.
TEST(NamedFiles, MaterialLibraryThatIsNoPlainFileIsRefused)
{
    Specials s({"fifo.mtl"}, {"dir.mtl"});
    for (const char* lib : {"fifo.mtl", "dir.mtl"}) {
        SCOPED_TRACE(lib);
        const std::string obj = s.Path("mesh.obj");
        std::ofstream(obj) << "mtllib " << lib << "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n";
        PovObjectMesh_cls m;
        bool ok = false;
        EXPECT_TRUE(s.EndsAlone([&] { ok = m.ReadObjFile(wxString::FromUTF8(obj)); }));
        EXPECT_TRUE(ok) << m.mstrError;
        EXPECT_EQ(m.mesh.GetVertexCount(), 3u);
        EXPECT_TRUE(m.mstrWarning.Contains(lib)) << m.mstrWarning;
    }
}

// A stick list named by a project that is a named pipe or a folder, in the text and the binary
// form: no sticks and a message naming the file.
TEST(NamedFiles, StickFileThatIsNoPlainFileIsRefused)
{
    Specials s({"fifo.txt", "fifo.bond"}, {"dir.txt", "dir.bond"});
    for (const char* name : {"fifo.txt", "fifo.bond", "dir.txt", "dir.bond"}) {
        SCOPED_TRACE(name);
        PovObjectSticks_cls sticks;
        EXPECT_TRUE(s.EndsAlone([&] { sticks.ReadListFromFile(wxString::FromUTF8(s.Path(name)), 0); }));
        EXPECT_EQ(sticks.GetCount(), 0);
        EXPECT_TRUE(sticks.GetStrMessage().Contains(name)) << sticks.GetStrMessage();
    }
}
