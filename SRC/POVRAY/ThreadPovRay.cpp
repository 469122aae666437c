// The POV-Ray launcher thread: child processes without a shell, their status logged, failures
// queued as boxes for the GUI thread and the end reported through the shared state.
#include "POVRAY/ThreadPovRay.h"
#include "BASE/MsgBox.h"
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

extern char** environ;

std::string ThreadPovRay_cls::PathBytes(const wxString& path)
{
    const wxScopedCharBuffer b = path.utf8_str();
    return std::string(b.data(), b.length());
}

std::vector<std::string> ThreadPovRay_cls::GetArgv(const PovRenderCommand& c)
{
    // The option file goes to POV-Ray's own command line, which splits unquoted names at blanks
    // and semicolons: the name is quoted in POV-Ray's syntax (names holding '"' never get here).
    return {PathBytes(c.program), PathBytes(c.povray), "\"" + PathBytes(c.ini) + "\""};
}

int ThreadPovRay_cls::Render(const PovRenderCommand& command, PovLaunchState* state)
{
    std::vector<std::string> args = GetArgv(command);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir = PathBytes(command.workDir);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    pid_t pid = 0;
    int status = 127 << 8;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        if (state) state->child.store(pid, std::memory_order_release);
        int s = 0;
        while (waitpid(pid, &s, 0) < 0 && errno == EINTR) {
        }
        status = s;
        if (state) state->child.store(0, std::memory_order_release);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::printf("Return Value=%d\n", status);
    std::fflush(stdout);
    return status;
}

void ThreadPovRay_cls::Start(std::vector<PovRenderCommand> commands, std::shared_ptr<PovLaunchState> state)
{
    state->failures.store(0, std::memory_order_relaxed);
    try {
        std::thread([commands = std::move(commands), state]() {
            for (const PovRenderCommand& c : commands) {
                const int status = Render(c, state.get());
                state->lastStatus.store(status, std::memory_order_relaxed);
                if (status != 0) {
                    state->failures.fetch_add(1, std::memory_order_relaxed);
                    // Off the GUI thread the box waits in the queue until after the paint.
                    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                    wxString why = code == 127 ? wxString("POV-Ray could not be started: ") + c.povray
                                               : wxString::Format("POV-Ray ended with exit code %d.", code);
                    MsgBox(nullptr, why + "\n" + c.ini, wxString("Error"));
                }
            }
            std::lock_guard<std::mutex> lock(state->mutex);
            state->idle.store(true, std::memory_order_release);
            if (state->onDone) state->onDone();
        }).detach();
    } catch (const std::system_error&) {
        MsgBoxExit(nullptr, "Error!", "Can't create thread");
    }
}
