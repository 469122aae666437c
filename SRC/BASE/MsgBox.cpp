// The message-box family on top of the replaceable sink (the dialog sink lives with the windows).
#include "BASE/MsgBox.h"
#include "CONFITEM/ConfItem.h"
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace {
std::atomic<MsgBoxSink_cls*> gSink{nullptr};
std::atomic<MsgBoxExitHook> gExitHook{nullptr};

// The formatted forms hold their text in 1024 bytes; a longer text is cut there.
constexpr size_t kFormatBuffer = 1024;

// Turns a printf format and its arguments into wide text. A null format or a formatting error
// gives an empty text. The bytes are read as Latin-1, one character per byte, so the cut at the
// buffer's end cannot split a character; a two-byte UTF-8 letter comes out as two characters.
wxString FormatAscii(const char* format, va_list args)
{
    char buffer[kFormatBuffer];
    int n = std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
    if (n < 0)
        buffer[0] = '\0';
    return wxString(buffer, wxConvISO8859_1);
}

std::atomic<bool> gGuiThreadSet{false};
// Means something only while gGuiThreadSet is true.
std::atomic<std::thread::id> gGuiThread{};
std::atomic<MsgBoxWaker> gWaker{nullptr};
// Guards gQueue and is held only while the queue is read or changed, not while a waker or a sink
// runs: either may come back here and ask for the same lock, which is not recursive.
std::mutex gQueueMutex;
std::deque<std::pair<wxString, wxString>> gQueue;  // message, caption

void PrintToStderr(const wxString& message, const wxString& caption, const char* suffix)
{
    std::fprintf(stderr, "%s: %s%s\n", static_cast<const char*>(caption.utf8_str()),
                 static_cast<const char*>(message.utf8_str()), suffix);
}

// Off the GUI thread: stderr now, the box later on the GUI thread.
void Queue(const wxString& message, const wxString& caption)
{
    PrintToStderr(message, caption, "");
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        gQueue.emplace_back(message, caption);
    }
    // Called after the lock is released. Without a waker the box stays queued until something
    // calls ShowQueuedMsgBoxes.
    if (MsgBoxWaker waker = gWaker.load(std::memory_order_acquire))
        waker();
}

// Deferrals open on the GUI thread (only that thread changes the count).
std::atomic<int> gDeferDepth{0};

// A box of a paint: queued once, shown when the last deferral ends.
void Defer(const wxString& message, const wxString& caption)
{
    // The search covers the whole queue, including boxes other threads put there through Queue,
    // which itself drops no duplicates. A paint that reports the same error for 100 objects leaves
    // one box.
    std::lock_guard<std::mutex> lock(gQueueMutex);
    for (const auto& box : gQueue)
        if (box.first == message && box.second == caption)
            return;
    gQueue.emplace_back(message, caption);
}

void Show(wxWindow* parent, const wxString& message, const wxString& caption)
{
    // The thread is tested before the deferral count, because the count describes only the GUI
    // thread: a worker's box asked for during a paint still goes to stderr at once and wakes the
    // GUI thread.
    if (!IsMsgBoxGuiThread()) {
        Queue(message, caption);
        return;
    }
    if (gDeferDepth.load(std::memory_order_acquire) > 0) {
        Defer(message, caption);
        return;
    }
    if (MsgBoxSink_cls* sink = gSink.load(std::memory_order_acquire)) {
        sink->ShowMessage(parent, message, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", static_cast<const char*>(caption.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
}

// Needs its answer before it can return, so a question is neither deferred nor asked later. Off
// the GUI thread only a note of the assumed No is queued, which tells the user afterwards what was
// decided.
bool Ask(wxWindow* parent, const wxString& message, const wxString& caption, bool defaultNo = false)
{
    if (!IsMsgBoxGuiThread()) {
        Queue(message + " (answered No)", caption);
        return false;
    }
    if (MsgBoxSink_cls* sink = gSink.load(std::memory_order_acquire))
        return defaultNo ? sink->AskYesNoDefaultNo(parent, message, caption) : sink->AskYesNo(parent, message, caption);
    std::fprintf(stderr, "%s: %s (answered No)\n", static_cast<const char*>(caption.utf8_str()),
                 static_cast<const char*>(message.utf8_str()));
    return false;
}

// A hook leaves by throwing; if it returns, the process ends all the same, which keeps the
// noreturn promise. _Exit runs no static destructors or atexit handlers, so other threads do not
// see globals torn down under them.
[[noreturn]] void EndProcess()
{
    if (MsgBoxExitHook hook = gExitHook.load(std::memory_order_acquire))
        hook(GMsgBoxExitCode);
    std::_Exit(GMsgBoxExitCode);
}
}  // namespace

void SetMsgBoxGuiThread(MsgBoxWaker waker)
{
    // The thread id and the waker are stored before the flag, so a thread that sees the flag set
    // also sees both of them. Must be called on the GUI thread itself, as the caller's id is the
    // one recorded.
    gGuiThread.store(std::this_thread::get_id(), std::memory_order_release);
    gWaker.store(waker, std::memory_order_release);
    gGuiThreadSet.store(true, std::memory_order_release);
}

void ClearMsgBoxGuiThread()
{
    // From here on every thread counts as the GUI thread again. Boxes still in the queue are left
    // there.
    gGuiThreadSet.store(false, std::memory_order_release);
    gWaker.store(nullptr, std::memory_order_release);
}

bool IsMsgBoxGuiThread()
{
    return !gGuiThreadSet.load(std::memory_order_acquire) || std::this_thread::get_id() == gGuiThread.load(std::memory_order_acquire);
}

MsgBoxDeferral_cls::MsgBoxDeferral_cls()
{
    // Off the GUI thread a deferral does nothing. The destructor repeats this test, so the GUI
    // mark must not change while a deferral lives, or the count would no longer balance.
    if (IsMsgBoxGuiThread())
        gDeferDepth.fetch_add(1, std::memory_order_acq_rel);
}

MsgBoxDeferral_cls::~MsgBoxDeferral_cls()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last deferral: with two
    // nested, the inner one sees 2 and returns. The thread test comes first so that other threads
    // never lower the count.
    if (!IsMsgBoxGuiThread() || gDeferDepth.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        waiting = !gQueue.empty();
    }
    if (!waiting)
        return;
    // With a waker the boxes open later, outside this destructor; without one they open right
    // here.
    if (MsgBoxWaker waker = gWaker.load(std::memory_order_acquire))
        waker();
    else
        ShowQueuedMsgBoxes();
}

bool IsMsgBoxDeferred()
{
    return IsMsgBoxGuiThread() && gDeferDepth.load(std::memory_order_acquire) > 0;
}

void ShowQueuedMsgBoxes()
{
    // Boxes asked for while a paint still runs wait for its own end.
    if (gDeferDepth.load(std::memory_order_acquire) > 0)
        return;
    // Takes one box at a time and shows it after the lock is released, since a sink may keep a
    // dialog open for long while other threads queue more. Boxes added meanwhile are picked up by
    // the next round, in order of arrival.
    for (;;) {
        std::pair<wxString, wxString> box;
        {
            std::lock_guard<std::mutex> lock(gQueueMutex);
            if (gQueue.empty())
                return;
            box = std::move(gQueue.front());
            gQueue.pop_front();
        }
        if (MsgBoxSink_cls* sink = gSink.load(std::memory_order_acquire))
            sink->ShowMessage(nullptr, box.first, box.second);
    }
}

MsgBoxSink_cls* SetMsgBoxSink(MsgBoxSink_cls* sink)
{
    return gSink.exchange(sink, std::memory_order_acq_rel);
}

MsgBoxSink_cls* GetMsgBoxSink()
{
    return gSink.load(std::memory_order_acquire);
}

void SetMsgBoxExitHook(MsgBoxExitHook hook)
{
    gExitHook.store(hook, std::memory_order_release);
}

void MsgBox(wxWindow* parent, std::string caption, std::string message)
{
    // The narrow form takes the caption first, Show takes the message first, so the two change
    // places here.
    Show(parent, wxString::FromUTF8(message), wxString::FromUTF8(caption));
}

void MsgBox(wxWindow* parent, wxString message, wxString caption)
{
    Show(parent, message, caption);
}

// The parent is not used: formatted boxes pass nullptr on. The caption is read as Latin-1 like the
// formatted text, whereas MsgBox reads UTF-8.
void MsgBoxf(wxWindow* parent, std::string caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wxString text = FormatAscii(format, args);
    va_end(args);
    Show(nullptr, text, wxString(caption.c_str(), wxConvISO8859_1));
}

void MsgBoxf(wxWindow* parent, wxString caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wxString text = FormatAscii(format, args);
    va_end(args);
    Show(nullptr, text, caption);
}

void MsgBoxExit(wxWindow* parent, std::string caption, std::string message)
{
    MsgBox(parent, caption, message);
    EndProcess();
}

void MsgBoxfExit(wxWindow* parent, std::string caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wxString text = FormatAscii(format, args);
    va_end(args);
    Show(nullptr, text, wxString(caption.c_str(), wxConvISO8859_1));
    EndProcess();
}

bool MsgBoxYesno(wxWindow* parent, std::string caption, std::string message)
{
    return Ask(parent, wxString::FromUTF8(message), wxString::FromUTF8(caption));
}

bool MsgBoxYesnoDefaultNo(wxWindow* parent, std::string caption, std::string message)
{
    return Ask(parent, wxString::FromUTF8(message), wxString::FromUTF8(caption), true);
}

bool MsgBoxYesno(wxWindow* parent, const wchar_t* caption, const wchar_t* message)
{
    // A null pointer counts as an empty text.
    return Ask(parent, wxString(message ? message : L""), wxString(caption ? caption : L""));
}

bool MsgBoxfYesno(wxWindow* parent, std::string caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    wxString text = FormatAscii(format, args);
    va_end(args);
    return Ask(nullptr, text, wxString(caption.c_str(), wxConvISO8859_1));
}

namespace {
// A settings line with a number the program cannot use (infinite, not a number, beyond a float)
// is refused by its item; the user learns which key of the file it was.
void ReportRefusedSetting(const wxString& key, const wxString& text)
{
    // A copy, since the key is const and may end in the "=" of its settings line: "Size=" is
    // reported as Size.
    wxString name = key;
    if (name.EndsWith("="))
        name.RemoveLast();
    MsgBox(nullptr,
           "The setting \"" + name + "\" was refused: \"" + text +
               "\" is not a finite number in range. The setting keeps its previous value.",
           wxString("Error"));
}

// Registers the reporter during static initialization. The comma expression discards the call's
// result and yields true, which gives the constant a value to hold.
[[maybe_unused]] const bool gRefusalReporterInstalled = (ConfItem_cls::SetRefusalReporter(ReportRefusedSetting), true);
}  // namespace
