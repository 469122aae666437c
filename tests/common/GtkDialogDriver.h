// Drives the toolkit's own modal dialogs (the GTK file chooser and the overwrite question it asks)
// the way a user does: a timer that runs inside their modal loops finds the visible dialogs through
// GTK, reads what a chooser lists, filters and selects, and clicks their buttons with real X
// input (XTest) where they are on the screen. GTK and
// XTest are reached through the libraries the toolkit has already loaded, so no headers of theirs
// are needed.
#pragma once
#include <dlfcn.h>
#include <string>
#include <utility>
#include <vector>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <wx/timer.h>

namespace gtkdrive {

// GTK's response ids of the dialog buttons.
constexpr int kAccept = -3;
constexpr int kCancel = -6;
constexpr int kActionSave = 1;  // GTK_FILE_CHOOSER_ACTION_SAVE

struct GList_s {
    void* data;
    GList_s* next;
    GList_s* prev;
};

template <typename F>
F Symbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// The visible top-level GTK window of the given type function ("gtk_file_chooser_dialog_get_type",
// "gtk_message_dialog_get_type"), or null.
inline void* VisibleDialog(const char* typeFunction)
{
    auto list = Symbol<GList_s* (*)()>("gtk_window_list_toplevels");
    auto freeList = Symbol<void (*)(GList_s*)>("g_list_free");
    auto visible = Symbol<int (*)(void*)>("gtk_widget_get_mapped");
    auto isA = Symbol<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    auto type = Symbol<unsigned long (*)()>(typeFunction);
    if (!list || !freeList || !visible || !isA || !type)
        return nullptr;
    void* found = nullptr;
    GList_s* all = list();
    for (GList_s* l = all; l && !found; l = l->next)
        if (l->data && isA(l->data, type()) && visible(l->data))
            found = l->data;
    freeList(all);
    return found;
}
inline void* VisibleFileChooser() { return VisibleDialog("gtk_file_chooser_dialog_get_type"); }
inline void* VisibleQuestion() { return VisibleDialog("gtk_message_dialog_get_type"); }

// The chooser's action (open 0, save 1).
inline int ChooserAction(void* chooser)
{
    auto action = Symbol<int (*)(void*)>("gtk_file_chooser_get_action");
    return action ? action(chooser) : -1;
}

// The main text of a message dialog.
inline std::string MessageText(void* dialog)
{
    auto get = Symbol<void (*)(void*, const char*, ...)>("g_object_get");
    auto gfree = Symbol<void (*)(void*)>("g_free");
    char* text = nullptr;
    if (get)
        get(dialog, "text", &text, nullptr);
    std::string s = text ? text : "";
    if (text && gfree)
        gfree(text);
    return s;
}

// Screen centre of the dialog's button for a response; false when it has none on the screen.
inline bool ButtonCentre(void* dialog, int response, int& x, int& y)
{
    auto forResponse = Symbol<void* (*)(void*, int)>("gtk_dialog_get_widget_for_response");
    auto translate = Symbol<int (*)(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates");
    auto window = Symbol<void* (*)(void*)>("gtk_widget_get_window");
    auto origin = Symbol<int (*)(void*, int*, int*)>("gdk_window_get_origin");
    auto width = Symbol<int (*)(void*)>("gtk_widget_get_allocated_width");
    auto height = Symbol<int (*)(void*)>("gtk_widget_get_allocated_height");
    auto mapped = Symbol<int (*)(void*)>("gtk_widget_get_mapped");
    if (!forResponse || !translate || !window || !origin || !width || !height || !mapped)
        return false;
    void* button = forResponse(dialog, response);
    if (!button || !mapped(button))
        return false;
    int bx = 0, by = 0, ox = 0, oy = 0;
    if (!translate(button, dialog, 0, 0, &bx, &by) || !window(dialog))
        return false;
    origin(window(dialog), &ox, &oy);
    x = ox + bx + width(button) / 2;
    y = oy + by + height(button) / 2;
    return true;
}

// Ends a dialog as its button would, for a test that must not leave a modal loop running.
inline void Respond(void* dialog, int response)
{
    if (auto respond = Symbol<void (*)(void*, int)>("gtk_dialog_response"))
        respond(dialog, response);
}

// Real pointer input through XTest on a connection of its own.
class Pointer {
public:
    Pointer() : mDisplay(XOpenDisplay(nullptr)) {}
    ~Pointer()
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }
    bool Ok() const
    {
        return mDisplay && Symbol<int (*)(Display*, int, int, int, unsigned long)>("XTestFakeMotionEvent");
    }
    void MoveTo(int x, int y)
    {
        if (auto move = Symbol<int (*)(Display*, int, int, int, unsigned long)>("XTestFakeMotionEvent"))
            move(mDisplay, -1, x, y, CurrentTime);
        XFlush(mDisplay);
    }
    // Types lowercase letters, digits and '.' as key presses (into the focused entry).
    void Type(const std::string& text)
    {
        auto key = Symbol<int (*)(Display*, unsigned, int, unsigned long)>("XTestFakeKeyEvent");
        if (!key)
            return;
        for (char c : text) {
            const std::string name = c == '.' ? std::string("period") : std::string(1, c);
            const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(name.c_str()));
            key(mDisplay, code, True, CurrentTime);
            key(mDisplay, code, False, CurrentTime);
            XFlush(mDisplay);
        }
    }
    // Types printable ASCII text (paths included): each character's key, with Shift where the
    // keyboard map puts the character on the shifted level.
    void TypeText(const std::string& text)
    {
        auto key = Symbol<int (*)(Display*, unsigned, int, unsigned long)>("XTestFakeKeyEvent");
        if (!key)
            return;
        const KeyCode shift = XKeysymToKeycode(mDisplay, XK_Shift_L);
        for (char c : text) {
            const KeySym sym = static_cast<unsigned char>(c);  // the keysyms of ASCII are its codes
            const KeyCode code = XKeysymToKeycode(mDisplay, sym);
            if (!code)
                continue;
            int per = 0;
            KeySym* map = XGetKeyboardMapping(mDisplay, code, 1, &per);
            const bool shifted = map && per > 0 && map[0] != sym;
            if (map)
                XFree(map);
            if (shifted)
                key(mDisplay, shift, True, CurrentTime);
            key(mDisplay, code, True, CurrentTime);
            key(mDisplay, code, False, CurrentTime);
            if (shifted)
                key(mDisplay, shift, False, CurrentTime);
            XFlush(mDisplay);
        }
    }
    // One key (a keysym name: "Return", "l"), with Control held when asked.
    void Key(const char* name, bool control = false)
    {
        auto key = Symbol<int (*)(Display*, unsigned, int, unsigned long)>("XTestFakeKeyEvent");
        if (!key)
            return;
        const KeyCode ctrl = XKeysymToKeycode(mDisplay, XK_Control_L);
        const KeyCode code = XKeysymToKeycode(mDisplay, XStringToKeysym(name));
        if (control)
            key(mDisplay, ctrl, True, CurrentTime);
        key(mDisplay, code, True, CurrentTime);
        key(mDisplay, code, False, CurrentTime);
        if (control)
            key(mDisplay, ctrl, False, CurrentTime);
        XFlush(mDisplay);
    }
    void Click()
    {
        if (auto button = Symbol<int (*)(Display*, unsigned, int, unsigned long)>("XTestFakeButtonEvent")) {
            button(mDisplay, 1, True, CurrentTime);
            button(mDisplay, 1, False, CurrentTime);
        }
        XFlush(mDisplay);
    }

private:
    Display* mDisplay;
};

// One run of a file chooser as a user clicks it: the chooser's accept button ("Save" or
// "Open") on the name it proposes; when the overwrite question comes, the button of the
// given answer; when the chooser is then still open, its "Cancel" button. Start it, run the
// command that shows the chooser, and read what was seen.
class ChooserClicks {
public:
    // typed: a name typed over the proposed one (its selected part) before the click.
    explicit ChooserClicks(int answer = kCancel, std::string typed = "") : mAnswer(answer), mTyped(std::move(typed))
    {
        mTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    }
    void Start() { mTimer.Start(50); }
    ~ChooserClicks() { mTimer.Stop(); }

    bool sawChooser = false;
    int chooserAction = -1;     // open 0, save 1
    bool sawQuestion = false;
    std::string question;       // the question's text
    bool timedOut = false;
    std::string proposedName;   // the name the chooser proposed
    std::string proposedFolder; // and its folder

private:
    void MoveToButton(void* dialog, int response)
    {
        int x, y;
        if (ButtonCentre(dialog, response, x, y))
            mPointer.MoveTo(x, y);
    }
    void Tick()
    {
        ++mTicks;
        void* chooser = VisibleFileChooser();
        void* asked = VisibleQuestion();
        if (mTicks > 400) {  // 20 s: end the dialogs instead of hanging the test
            timedOut = true;
            if (asked)
                Respond(asked, kCancel);
            else if (chooser)
                Respond(chooser, kCancel);
            return;
        }
        switch (mState) {
        case 0:  // the chooser lists its folder first
            if (chooser && !sawChooser) {
                sawChooser = true;
                chooserAction = ChooserAction(chooser);
                mSince = mTicks;
            }
            if (chooser && mTicks - mSince == 4 && proposedFolder.empty()) {
                proposedFolder = CurrentFolder(chooser);
                if (chooserAction == kActionSave)
                    if (auto name = Symbol<char* (*)(void*)>("gtk_file_chooser_get_current_name")) {
                        char* n = name(chooser);
                        proposedName = n ? n : "";
                        Symbol<void (*)(void*)>("g_free")(n);
                    }
                if (!mTyped.empty())
                    mPointer.Type(mTyped);
            }
            if (chooser && mTicks - mSince >= 6) {
                MoveToButton(chooser, kAccept);
                mState = 1;
            }
            break;
        case 1:
            mPointer.Click();
            mSince = mTicks;
            mState = 2;
            break;
        case 2:  // the question, or the chooser gone without one
            if (asked) {
                if (!sawQuestion) {
                    sawQuestion = true;
                    question = MessageText(asked);
                    mSince = mTicks;
                } else if (mTicks - mSince >= 4) {
                    MoveToButton(asked, mAnswer);
                    mState = 3;
                }
            } else if (!chooser) {
                mState = 9;
            } else if (mTicks - mSince > 60) {
                mState = 0;  // the click was lost: try again
                mSince = mTicks - 6;
            }
            break;
        case 3:
            mPointer.Click();
            mSince = mTicks;
            mState = 4;
            break;
        case 4:  // after "Cancel" the chooser stays open: cancel it too (after "Replace" it closes)
            if (asked)
                break;
            if (!chooser || mAnswer == kAccept)
                mState = 9;
            else if (mTicks - mSince >= 4) {
                MoveToButton(chooser, kCancel);
                mState = 5;
            }
            break;
        case 5:
            mPointer.Click();
            mState = 9;
            break;
        default:
            break;
        }
    }

    static std::string CurrentFolder(void* chooser)
    {
        auto current = Symbol<char* (*)(void*)>("gtk_file_chooser_get_current_folder");
        char* dir = current ? current(chooser) : nullptr;
        std::string s = dir ? dir : "";
        if (dir)
            Symbol<void (*)(void*)>("g_free")(dir);
        return s;
    }
    int mAnswer;
    std::string mTyped;
    int mState = 0;
    int mTicks = 0;
    int mSince = 0;
    Pointer mPointer;
    wxTimer mTimer;
};

// Counts the activations of GTK buttons while it lives (the keyboard's way to press a button,
// which GTK answers a quarter of a second later).
class ButtonActivations {
public:
    ButtonActivations()
    {
        auto lookup = Symbol<unsigned (*)(const char*, unsigned long)>("g_signal_lookup");
        auto type = Symbol<unsigned long (*)()>("gtk_button_get_type");
        auto add = Symbol<unsigned long (*)(unsigned, unsigned, int (*)(void*, unsigned, const void*, void*), void*,
                                            void (*)(void*))>("g_signal_add_emission_hook");
        if (!lookup || !type || !add)
            return;
        mSignal = lookup("activate", type());
        if (mSignal)
            mHook = add(mSignal, 0, &Count, this, nullptr);
    }
    ~ButtonActivations()
    {
        if (mHook)
            Symbol<void (*)(unsigned, unsigned long)>("g_signal_remove_emission_hook")(mSignal, mHook);
    }
    bool Ok() const { return mHook != 0; }
    int count = 0;

private:
    static int Count(void*, unsigned, const void*, void* self)
    {
        ++static_cast<ButtonActivations*>(self)->count;
        return 1;  // stay
    }
    unsigned mSignal = 0;
    unsigned long mHook = 0;
};

// One run of an opening chooser as a keyboard user works it: Ctrl+L, each text typed into the
// location entry (over what it holds) and Return; when the chooser is then still open, its
// "Cancel" button. Start it, run the command that shows the chooser, and read what was seen.
class ChooserTyping {
public:
    explicit ChooserTyping(std::vector<std::string> texts) : mTexts(std::move(texts))
    {
        mTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    }
    void Start() { mTimer.Start(50); }
    ~ChooserTyping() { mTimer.Stop(); }
    bool sawChooser = false;
    bool timedOut = false;
    bool cancelled = false;  // still open after the last text: cancelled
    std::vector<std::string> folders;  // the chooser's folder after each Return it stayed open

private:
    void Tick()
    {
        ++mTicks;
        void* chooser = VisibleFileChooser();
        if (mTicks > 400) {  // 20 s: end it rather than hang the test
            timedOut = true;
            if (chooser)
                Respond(chooser, kCancel);
            return;
        }
        if (!chooser) {
            if (sawChooser && mState > 0 && mNext <= mTexts.size())
                mState = 99;  // gone: accepted
            return;
        }
        if (!sawChooser) {
            sawChooser = true;
            mSince = mTicks;
            return;
        }
        if (mState == 99 || mTicks - mSince < 4)
            return;
        if (mState == 2) {
            // GTK answers a Return in its own way later (a folder is shown, a name taken): the
            // folder shown is read once it has changed, or after two seconds.
            if (Folder(chooser) == mFolderAtReturn && mTicks - mSince < 40)
                return;
            folders.push_back(Folder(chooser));
            mState = 0;
        }
        mSince = mTicks;
        if (mNext >= mTexts.size()) {
            cancelled = true;
            Respond(chooser, kCancel);
            mState = 99;
            return;
        }
        if (mState == 0) {
            // Ctrl+L shows the location entry (and hides it again when it is shown already).
            if (!LocationEntryFocused(chooser))
                mKeys.Key("l", true);
            mState = 1;
        } else if (mState == 1) {
            mKeys.Key("a", true);
            mKeys.TypeText(mTexts[mNext++]);
            mFolderAtReturn = Folder(chooser);
            mKeys.Key("Return");
            mState = 2;
        }
    }
    static bool LocationEntryFocused(void* chooser)
    {
        void* focus = Symbol<void* (*)(void*)>("gtk_window_get_focus")(chooser);
        const char* type = focus ? Symbol<const char* (*)(void*)>("g_type_name_from_instance")(focus) : nullptr;
        return type && std::string(type) == "GtkFileChooserEntry";
    }
    static std::string Folder(void* chooser)
    {
        auto current = Symbol<char* (*)(void*)>("gtk_file_chooser_get_current_folder");
        char* dir = current ? current(chooser) : nullptr;
        std::string s = dir ? dir : "";
        if (dir)
            Symbol<void (*)(void*)>("g_free")(dir);
        return s;
    }
    std::string mFolderAtReturn;
    std::vector<std::string> mTexts;
    size_t mNext = 0;
    int mState = 0;
    int mTicks = 0, mSince = 0;
    Pointer mKeys;
    wxTimer mTimer;
};

// What a shown chooser lists and selects, read through GTK once it has listed its folder.
struct ChooserView {
    std::string filter;
    std::string folder;
    std::vector<std::string> selected;
    int rows = -1;  // rows of its file list
};

struct GSList_t {
    void* data;
    GSList_t* next;
};

// Rows of the first mapped tree view inside a widget (the chooser's file list), or -1.
inline int FileListRows(void* widget)
{
    auto isA = Symbol<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    auto treeType = Symbol<unsigned long (*)()>("gtk_tree_view_get_type");
    auto containerType = Symbol<unsigned long (*)()>("gtk_container_get_type");
    auto mapped = Symbol<int (*)(void*)>("gtk_widget_get_mapped");
    if (isA(widget, treeType()) && mapped(widget)) {
        void* model = Symbol<void* (*)(void*)>("gtk_tree_view_get_model")(widget);
        return model ? Symbol<int (*)(void*, void*)>("gtk_tree_model_iter_n_children")(model, nullptr) : 0;
    }
    if (!isA(widget, containerType()))
        return -1;
    auto children = Symbol<GList_s* (*)(void*)>("gtk_container_get_children")(widget);
    int rows = -1;
    for (GList_s* l = children; l && rows < 0; l = l->next)
        rows = FileListRows(l->data);
    Symbol<void (*)(GList_s*)>("g_list_free")(children);
    return rows;
}

inline ChooserView LookAt(void* chooser)
{
    ChooserView v;
    void* f = Symbol<void* (*)(void*)>("gtk_file_chooser_get_filter")(chooser);
    const char* name = f ? Symbol<const char* (*)(void*)>("gtk_file_filter_get_name")(f) : nullptr;
    v.filter = name ? name : "";
    auto gfree = Symbol<void (*)(void*)>("g_free");
    char* dir = Symbol<char* (*)(void*)>("gtk_file_chooser_get_current_folder")(chooser);
    v.folder = dir ? dir : "";
    gfree(dir);
    GSList_t* files = Symbol<GSList_t* (*)(void*)>("gtk_file_chooser_get_filenames")(chooser);
    for (GSList_t* l = files; l; l = l->next) {
        v.selected.push_back(static_cast<char*>(l->data));
        gfree(l->data);
    }
    Symbol<void (*)(GSList_t*)>("g_slist_free")(files);
    v.rows = FileListRows(chooser);
    return v;
}

// Waits inside the chooser's modal loop until its list shows the given number of rows (the
// folder is read and filtered), looks at it, and ends it with a click on its Cancel button.
class ChooserLook {
public:
    explicit ChooserLook(int rows) : mRows(rows)
    {
        mTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
        mTimer.Start(50);
    }
    ~ChooserLook() { mTimer.Stop(); }
    bool listed = false;
    ChooserView view, again;

private:
    void Tick()
    {
        void* shown = VisibleFileChooser();
        if (!shown)
            return;
        ++mTicks;
        if (!listed) {
            const ChooserView now = LookAt(shown);
            if (now.rows >= mRows) {
                listed = true;
                view = now;
                mSince = mTicks;
            } else if (mTicks > 400) {  // 20 s: give up rather than hang
                view = now;
                Respond(shown, kCancel);
            }
            return;
        }
        if (mTicks - mSince == 2) {
            again = LookAt(shown);
            int x, y;
            if (ButtonCentre(shown, kCancel, x, y))
                mPointer.MoveTo(x, y);
        } else if (mTicks - mSince == 4) {
            mPointer.Click();
        } else if (mTicks - mSince > 80) {
            Respond(shown, kCancel);
        }
    }
    int mRows;
    int mTicks = 0, mSince = 0;
    Pointer mPointer;
    wxTimer mTimer;
};

}  // namespace gtkdrive
