// The data-loading test harness (see LoaderHarness.h).
#include "LoaderHarness.h"
#include "ChildProcess.h"
#include "DATAIO/ThreadFileReader.h"
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

// Sets up a loader and a sequence controller around a temporary folder and drives them as the
// tests need: lay out, open, load a step, clean up. The loader opens files through a command that
// clears the controller and hands it the path, and blocks reach the loader through a static link,
// so only one harness can be active at a time. The free functions run Python scripts that write
// fixture files and read the expected arrays back as raw bytes.
LoaderHarness::LoaderHarness()
{
    char tmpl[] = "/tmp/p3dataioXXXXXX";
    dir = mkdtemp(tmpl);
    PDataBlock_cls::mspCDataLoaderLink = &loader;
    loader.mOpenDataFileCommand = [this](const wxString& path) {
        ctrl.ClearData(-1, -2, true);
        ctrl.OpenDataFile(path, loader, 1);
    };
    ThreadFileReader_cls::msIOThreadCount = 1;
}

LoaderHarness::~LoaderHarness()
{
    // Readers must be done first, because they work on blocks that ClearData releases and on
    // members that end with this object.
    WaitIdle();
    ctrl.ClearData(-1, -2, true);
    PDataBlock_cls::mspCDataLoaderLink = nullptr;
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) {
    }
}

void LoaderHarness::WaitIdle()
{
    // A slot is busy while it holds a reader whose finished flag is not yet set; an empty slot or
    // a finished reader needs no wait.
    for (int i = 0; i < GReaderSlotCount; ++i)
        while (GApCThreadReader[i].load() && !GAbThreadReaderFinished[i].load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoaderHarness::Layout(int dataType, const std::vector<int>& head, const std::vector<int>& body, unsigned base,
                           bool vertical, unsigned headBase)
{
    GrammerBase_cls& g = loader.GetGrammer();
    g.SetDataType(dataType);
    g.SetHeaderGrammer(head);
    g.SetBodyGrammer(body);
    g.SetBodyBase(base);
    g.SetHeaderBase(headBase);
    g.SetDirection(vertical ? 1 : 0);
}

int LoaderHarness::Open(const std::string& path, bool sequence, int frames)
{
    loader.mReadAsSequence = sequence ? 1 : 0;
    // Replaces the constructor's command, which opens with 1 frame. frames is captured by value
    // because the command stays in the loader after this call returns.
    loader.mOpenDataFileCommand = [this, frames](const wxString& p) {
        ctrl.ClearData(-1, -2, true);
        ctrl.OpenDataFile(p, loader, frames);
    };
    loader.OpenDataFile(wxString::FromUTF8(path.c_str()));
    return ctrl.GetPCActiveFileSequence()->GetStepCount();
}

PDataSnap_cls* LoaderHarness::LoadStep(int i)
{
    PDataSequence_cls* seq = ctrl.GetPCActiveFileSequence();
    seq->PrepareIndex(i, 0.0, false, true);
    return seq->GetSnap(i);
}

bool MakeParticles(const std::string& dir, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(P3_SOURCE_DIR) + "/fixtures/make_particles.py", dir};
    argv.insert(argv.end(), args.begin(), args.end());
    testproc::ChildGuard child(testproc::Spawn(argv, dir));
    return child.Wait(60000) == 0;
}

std::vector<char> ReadRaw(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the callers' size checks then
    // report.
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool RunFixture(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"/usr/bin/python3", std::string(P3_SOURCE_DIR) + "/fixtures/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    testproc::ChildGuard child(testproc::Spawn(argv, args.empty() ? std::string("/tmp") : args[0]));
    return child.Wait(60000) == 0;
}
