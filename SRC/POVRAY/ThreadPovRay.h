// The POV-Ray launcher: runs a list of render commands one after another in child processes
// started with an argument vector (no shell), off the GUI thread. The export controller starts
// one at a time and learns of its end through the shared state.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>
#include <wx/string.h>

// One POV-Ray run: "nice" with the executable and the option file as its two arguments, in the
// working directory (POV-Ray writes only there).
struct PovRenderCommand {
    wxString program = "nice";
    wxString povray;
    wxString ini;
    wxString workDir;
};

// What a launcher shares with the controller that started it. The controller may be gone when
// the launcher ends: it then finds no completion callback and only sets its flag.
struct PovLaunchState {
    std::atomic<bool> idle{true};      // no launcher runs
    std::atomic<pid_t> child{0};       // the running POV-Ray's process, 0 when none
    std::atomic<int> lastStatus{0};    // raw wait status of the last run
    std::atomic<int> failures{0};      // runs of the last list that did not exit with 0
    std::mutex mutex;                  // guards onDone
    std::function<void()> onDone;      // called on the launcher's thread after the last run
};

class ThreadPovRay_cls {
public:
    // Bytes of a path as the exported files were created with (UTF-8 file names).
    static std::string PathBytes(const wxString& path);
    // The three arguments of a command as C strings' storage.
    static std::vector<std::string> GetArgv(const PovRenderCommand& command);
    // Runs one command and waits for it; the raw wait status (127 << 8 when it cannot start).
    static int Render(const PovRenderCommand& command, PovLaunchState* state);
    // Starts a detached thread that runs the list, then sets the idle flag (release) and calls
    // the completion callback. The caller has cleared the idle flag. A thread that cannot be
    // created ends the program with "Can't create thread".
    static void Start(std::vector<PovRenderCommand> commands, std::shared_ptr<PovLaunchState> state);
};
