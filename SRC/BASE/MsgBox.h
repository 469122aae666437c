// The message-box family: OK boxes, yes/no questions and fatal errors, used by every subsystem.
// All boxes go through one replaceable sink: the program installs the dialog sink at start-up,
// tests install a recording sink that also answers questions. Without a sink the texts go to stderr.
#pragma once
#include <string>
#include <wx/string.h>

class wxWindow;

// Receives every box. Message and caption arrive already converted to wide text.
class MsgBoxSink_cls {
public:
    virtual ~MsgBoxSink_cls() = default;
    // An OK box. withParent is false for the simple (formatted) boxes that have no parent window.
    virtual void ShowMessage(wxWindow* parent, const wxString& message, const wxString& caption) = 0;
    // A Yes/No question; true when the answer is Yes (closing the box counts as No).
    virtual bool AskYesNo(wxWindow* parent, const wxString& message, const wxString& caption) = 0;
    // The same question where Yes destroys something: Return and Escape answer No.
    virtual bool AskYesNoDefaultNo(wxWindow* parent, const wxString& message, const wxString& caption)
    {
        return AskYesNo(parent, message, caption);
    }
};

// Installs the sink and returns the previous one (nullptr: texts go to stderr, questions answer No).
MsgBoxSink_cls* SetMsgBoxSink(MsgBoxSink_cls* sink);
MsgBoxSink_cls* GetMsgBoxSink();

// Exit status of the fatal forms. Fatal exits end the process with a non-zero status so that
// scripts and tests see the failure.
constexpr int GMsgBoxExitCode = 1;

void MsgBox(wxWindow* parent, std::string caption, std::string message);
void MsgBox(wxWindow* parent, wxString message, wxString caption);  // message first, caption second
void MsgBoxf(wxWindow* parent, std::string caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void MsgBoxf(wxWindow* parent, wxString caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void MsgBoxExit(wxWindow* parent, std::string caption, std::string message);
[[noreturn]] void MsgBoxfExit(wxWindow* parent, std::string caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
bool MsgBoxYesno(wxWindow* parent, std::string caption, std::string message);
bool MsgBoxYesno(wxWindow* parent, const wchar_t* caption, const wchar_t* message);
bool MsgBoxfYesno(wxWindow* parent, std::string caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// A question whose Yes destroys something (a file of another kind replaced): No is the default.
bool MsgBoxYesnoDefaultNo(wxWindow* parent, std::string caption, std::string message);

// The GUI thread. Once the application has marked it, boxes asked for on any other thread never
// open there: the text goes to stderr and into a queue, and the waker (installed with the mark)
// asks the GUI thread to show the queue with ShowQueuedMsgBoxes; questions answer No. The fatal
// forms off the GUI thread end the process at once after queuing. Unmarked, every thread shows
// its boxes directly (tools and tests without a GUI).
using MsgBoxWaker = void (*)();
void SetMsgBoxGuiThread(MsgBoxWaker waker);
void ClearMsgBoxGuiThread();
bool IsMsgBoxGuiThread();
void ShowQueuedMsgBoxes();

// While a deferral lives on the GUI thread (a view's paint), OK boxes asked for there are not
// opened: they join the queue, a text equal to one already waiting is dropped, and when the last
// deferral ends the waker shows them after the paint (without a waker they are shown then).
// Questions and the fatal forms are not deferred.
class MsgBoxDeferral_cls {
public:
    MsgBoxDeferral_cls();
    ~MsgBoxDeferral_cls();
    MsgBoxDeferral_cls(const MsgBoxDeferral_cls&) = delete;
    MsgBoxDeferral_cls& operator=(const MsgBoxDeferral_cls&) = delete;
};
bool IsMsgBoxDeferred();

// Test hook for the fatal forms: when set, it is called instead of ending the process
// (it must not return normally, e.g. it throws). Programs never set it.
using MsgBoxExitHook = void (*)(int status);
void SetMsgBoxExitHook(MsgBoxExitHook hook);
