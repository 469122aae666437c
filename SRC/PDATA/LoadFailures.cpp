// The noted load failures of the readers and their one box per cause and load (LoadFailures.h).
#include "PDATA/LoadFailures.h"
#include "BASE/MsgBox.h"
#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>
#include <wx/app.h>

namespace {
struct Noted {
    unsigned load;
    wxString cause;
    wxString message;  // the first file's own message
    int count;
    bool shown;
};
std::mutex gMutex;
std::vector<Noted> gNoted;
std::atomic<unsigned> gLoad{0};
std::atomic<bool> gCollecting{false};
bool gShowing = false;  // GUI thread only: a box of ours is open
bool gNotedSincePass = false;  // under gMutex: a failure came since the last idle pass looked

// The cause: the message without the file's name and with every number as '#', so that the
// files of one series that fail for the same reason (each with its own count) read alike.
wxString CauseOf(const wxString& path, const wxString& message)
{
    wxString text = message;
    if (!path.empty())
        text.Replace(path, "<file>");
    wxString cause;
    bool inNumber = false;
    for (wxUniChar c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (digit && !inNumber)
            cause += '#';
        else if (!digit)
            cause += c;
        inNumber = digit;
    }
    return cause;
}
}  // namespace

void SetLoadFailureCollecting(bool on)
{
    gCollecting.store(on, std::memory_order_release);
    if (!on) {
        std::lock_guard<std::mutex> lock(gMutex);
        gNoted.clear();
    }
}

void NewLoadForFailures()
{
    gLoad.fetch_add(1, std::memory_order_acq_rel);
}

unsigned CurrentLoadForFailures()
{
    return gLoad.load(std::memory_order_acquire);
}

void NoteLoadFailure(const wxString& path, const wxString& message)
{
    if (!gCollecting.load(std::memory_order_acquire)) {
        MsgBox(nullptr, message, wxString("Error!"));
        return;
    }
    const unsigned load = gLoad.load(std::memory_order_acquire);
    const wxString cause = CauseOf(path, message);
    {
        std::lock_guard<std::mutex> lock(gMutex);
        for (Noted& n : gNoted)
            if (n.load == load && n.cause == cause) {
                ++n.count;
                gNotedSincePass = gNotedSincePass || !n.shown;
                // Already told: the file is named where the user looks for it, not in a box.
                std::fprintf(stderr, "Error!: %s (again, %d files)\n", static_cast<const char*>(message.utf8_str()),
                             n.count);
                return;
            }
        gNoted.push_back({load, cause, message, 1, false});
        gNotedSincePass = true;
    }
    // The main window shows it after the pass that noted it (a reader thread wakes it).
    if (wxAppConsole* app = wxAppConsole::GetInstance())  // the base class: this library needs no GUI
        app->WakeUpIdle();
}

bool ShowNotedLoadFailures()
{
    if (gShowing)
        return false;  // the loop of our own open box: the rest waits until it closes
    bool shown = false;
    for (;;) {
        wxString text;
        {
            std::lock_guard<std::mutex> lock(gMutex);
            // The box waits for a pass that failed no further file: the frames read ahead
            // with the first one are counted in it.
            if (gNotedSincePass) {
                gNotedSincePass = false;
                if (wxAppConsole* app = wxAppConsole::GetInstance())
                    app->WakeUpIdle();
                return shown;
            }
            // Causes of an earlier load that were told are forgotten.
            const unsigned load = gLoad.load(std::memory_order_acquire);
            for (size_t i = gNoted.size(); i-- > 0;)
                if (gNoted[i].shown && gNoted[i].load != load)
                    gNoted.erase(gNoted.begin() + static_cast<long>(i));
            for (Noted& n : gNoted)
                if (!n.shown) {
                    n.shown = true;
                    text = n.message;
                    if (n.count > 1)
                        text += wxString::Format("\n%d files failed alike (the first is named above).", n.count);
                    break;
                }
        }
        if (text.empty())
            return shown;
        gShowing = true;
        MsgBox(nullptr, text, wxString("Error!"));
        gShowing = false;
        shown = true;
    }
}
