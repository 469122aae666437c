// The shortcut table: key texts, menu texts, the configuration section round trip, templates
// and the dispatch of keys to posted commands.
#include "APP/Shortcut.h"
#include "BASE/MenuCommandSink.h"
#include "RecordingMsgBox.h"
#include <gtest/gtest.h>
#include <sstream>

namespace {
struct RecordingSink : MenuCommandSink_cls {
    std::vector<int> ids;
    MenuCommandSink_cls* previous;
    RecordingSink() { previous = SetMenuCommandSink(this); }
    ~RecordingSink() override { SetMenuCommandSink(previous); }
    void PostMenuCommand(const MenuCommandEvent_cls& e) override { ids.push_back(e.id); }
};

void ReadSection(Shortcut_cls& table, const wxString& text)
{
    std::wistringstream stream(text.ToStdWstring());
    std::wstring line;
    while (std::getline(stream, line))
        table.ReadStrLine(stream, wxString(line));
}
}  // namespace

TEST(Shortcut, KeyTextsOfDefaultBindings)
{
    Shortcut_cls table(nullptr);
    ASSERT_EQ(table.mvItems.size(), 80u);
    const std::pair<const char*, const char*> cases[] = {
        {"Save Project As", "Shift-Ctrl-S"}, {"Full Screen", "Alt-ENTER"},
        {"Recent Project", "Alt-Shift-Ctrl-P"}, {"Play", "SPACE"}, {"Timeline Zoom In", "'"},
        {"Free 2", "NUM0"}, {"-X to +X 2", "Ctrl-NUM1"}, {"All Cache", "Alt-Ctrl-F5"},
        {"Center Origin", "."}};
    for (const auto& c : cases)
        EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase(c.first)), c.second) << c.first;
    EXPECT_EQ(table.GetMenuString(6001), "Save Project\tCtrl-S");
    EXPECT_EQ(table.GetMenuHelpString(6001), "Save Project");
    EXPECT_EQ(table.GetMenuString(6099), "!!");
    EXPECT_EQ(Shortcut_cls::GetSpecialKeyIndex(391), 30);
    EXPECT_EQ(Shortcut_cls::GetSpecialKeyFromIndex(31), 0);
}

TEST(Shortcut, SectionRoundTripAndRebinding)
{
    Shortcut_cls edited(nullptr);
    edited.mvItems[3].mKeyCode = 341;
    edited.mvItems[3].mbAlt = false;
    wxString text = edited.SerializeForConfigure();
    EXPECT_TRUE(text.StartsWith("-ShortcutBegin\nOpen Project\n0 1 0 79\n"));
    Shortcut_cls fresh(nullptr);
    ReadSection(fresh, text);
    EXPECT_EQ(fresh.SerializeForConfigure(), text);

    // An unknown name and its value line are skipped; a value line that does not parse
    // leaves its binding alone.
    Shortcut_cls table(nullptr);
    ReadSection(table, "junk\n-ShortcutBegin\nNo Such Command\n1 1 1 99\nUndo\n0 1 0 85\n"
                       "Redo\nbad values\n-ShortcutEnd\nQuit\n0 0 0 70\n");
    EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase("Undo")), "Ctrl-U");
    EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase("Redo")), "Ctrl-Y");
    EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase("Quit")), "Ctrl-Q");
}

TEST(Shortcut, TemplateChangesOnlyNamedBindings)
{
    Shortcut_cls table(nullptr);
    table.mvItems[table.GetIndexFromBase("Undo")].mKeyCode = 341;  // a user edit
    table.ReadTemplate(wxString(P3_SOURCE_DIR) + "/Resource/SCTemplateBlender.txt");
    EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase("Undo")), "Ctrl-F2");
    EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase("Mode Translation")), "G");
    EXPECT_EQ(table.GetStrShortcut(table.GetIndexFromBase("Play")), "Alt-A");

    RecordingMsgBox boxes;
    Shortcut_cls other(nullptr);
    wxString before = other.SerializeForConfigure();
    other.ReadTemplate("/nonexistent/template.txt");
    EXPECT_EQ(other.SerializeForConfigure(), before);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].message, "Read Configure Fails\n/nonexistent/template.txt");
}

TEST(Shortcut, KeysPostTheirCommandsWithExactModifiers)
{
    RecordingSink sink;
    Shortcut_cls table(nullptr);
    EXPECT_FALSE(table.ProcFromList(83, false, true, false));  // Ctrl+S
    EXPECT_FALSE(table.ProcFromList(83, true, true, false));   // Shift+Ctrl+S
    EXPECT_TRUE(table.ProcFromList(83, false, false, false));  // S: navigator scale mode
    EXPECT_FALSE(table.ProcFromList(79, false, true, true));   // Alt+Ctrl+O
    EXPECT_FALSE(table.ProcFromList(79, true, false, false));  // Shift+O: nothing
    table.ProcShortcutKey(1 | 2, 340);                         // Alt+Ctrl+F1 through the mask
    EXPECT_EQ(sink.ids, (std::vector<int>{6001, 6002, 6015, 6082}));
}

TEST(Shortcut, EditedBindingsAndConflicts)
{
    RecordingMsgBox boxes;
    Shortcut_cls table(nullptr);
    const int undo = table.GetIndexFromBase("Undo"), redo = table.GetIndexFromBase("Redo");
    const int save = table.GetIndexFromBase("Save Project");

    // Ctrl+Y for Undo: Redo holds it; No keeps both, Yes moves the key.
    boxes.QueueAnswer(false);
    EXPECT_FALSE(table.ApplyEditedBinding(undo, 0, "y", false, true, false, nullptr));
    EXPECT_EQ(table.GetStrShortcut(undo), "Ctrl-Z");
    EXPECT_EQ(table.GetStrShortcut(redo), "Ctrl-Y");
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Conflict");
    EXPECT_EQ(boxes.Boxes()[0].message, "Ctrl-Y\nis already used in\nRedo\nOverwrite it ?\n");
    boxes.QueueAnswer(true);
    EXPECT_TRUE(table.ApplyEditedBinding(undo, 0, "y", false, true, false, nullptr));
    EXPECT_EQ(table.GetStrShortcut(undo), "Ctrl-Y");
    EXPECT_EQ(table.GetStrShortcut(redo), "");
    EXPECT_EQ(table.mLastClearedIndex, redo);
    std::vector<wxString> row = table.GetVstrItem(redo);
    EXPECT_EQ(row, (std::vector<wxString>{" ", " ", " ", "", "Redo"}));

    // A named key wins over the text; a free key clears nothing; the whole word binds its
    // first letter.
    EXPECT_TRUE(table.ApplyEditedBinding(redo, 12, "q", false, false, false, nullptr));
    EXPECT_EQ(table.GetStrShortcut(redo), "F12");
    EXPECT_EQ(table.mLastClearedIndex, -1);
    EXPECT_TRUE(table.ApplyEditedBinding(redo, 0, "open", true, true, true, nullptr));
    EXPECT_EQ(table.GetStrShortcut(redo), "Alt-Shift-Ctrl-O");

    // Clearing the text with "Basic Key" unbinds and drops the modifiers; a second OK on the
    // unbound item changes nothing.
    EXPECT_TRUE(table.ApplyEditedBinding(save, 0, "", false, true, false, nullptr));
    EXPECT_EQ(table.GetStrShortcut(save), "");
    EXPECT_EQ(table.GetVstrItem(save)[1], " ");
    EXPECT_FALSE(table.ApplyEditedBinding(save, 0, "", false, false, false, nullptr));
    // Unchanged binding: false, nothing asked.
    EXPECT_FALSE(table.ApplyEditedBinding(undo, 0, "Y", false, true, false, nullptr));
    EXPECT_EQ(boxes.Boxes().size(), 2u);
}
