// Undo list: refresh order of update bits, pairs and blocks, truncation, the history limit,
// and commands whose target went away.
#include "BASE/Commands.h"
#include "RecordingMenuSink.h"
#include "UndoTestSupport.h"
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

// Logs its name and direction; carries the given bits.
class LogCommand : public CommandItem_cls {
public:
    LogCommand(std::string name, int bits = 0) : CommandItem_cls(bits), mName(std::move(name)) {}
    void Execute(bool undo) override
    {
        gLog.push_back((undo ? "-" : "+") + mName);
        UpdateBit();
    }
    std::string mName;
};

void PushLog(const std::string& name, int bits = 0)
{
    Apply(new LogCommand(name, bits), new LogCommand(name, bits));
}

void PushSet(int* var, int value, int bits = 0)
{
    Apply(new CommandSetValue_cls(var, value, bits), new CommandSetValue_cls(var, *var, bits));
}

class UndoList : public UndoFixture {
protected:
    void SetUp() override
    {
        UndoFixture::SetUp();
        gLog.clear();
    }
};

}  // namespace

// Every bit alone, and all together, turn into their requests in the fixed order.
TEST_F(UndoList, UpdateBitsBecomeRequestsInFixedOrder)
{
    struct Case {
        long long bits;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0x1, {6036}},   {0x2, {6032}},   {0x4, {6034}},   {0x8, {6037}},    {0x10, {6038}},
        {0x20, {6039}},  {0x40, {6040}},  {0x80, {6041}},  {0x100, {6042}},  {0x200, {6043}},
        {0x400, {6093}}, {0x800, {6091}}, {0x1000, {}},    {0x2000, {6044}}, {0x4000, {6035}},
        {0x8000, {}},    {0x10000, {6045}}, {0x20000, {6033}},
        {0x3, {6036, 6032}},
        {0x3ffff, {6034, 6036, 6037, 6038, 6039, 6040, 6041, 6042, 6043, 6093, 6091, 6044, 6035,
                   6045, 6032, 6033}},
        {0x40000, {}},  // no meaning
    };
    RecordingMenuSink sink;
    for (const Case& c : cases) {
        sink.Reset();
        GCUndoList.mllUpdateBits = c.bits;
        GCUndoList.ExecUpdate();
        EXPECT_EQ(sink.Ids(), c.ids) << std::hex << c.bits;
        EXPECT_EQ(GCUndoList.mllUpdateBits, 0) << std::hex << c.bits;
    }
}

TEST_F(UndoList, FlagBitsSetTheirGlobals)
{
    RecordingMenuSink sink;
    GCUndoList.mllUpdateBits = 0x1000;
    GCUndoList.ExecUpdate();
    EXPECT_TRUE(GbSnapDataRefresh);
    EXPECT_FALSE(GbZSortRefresh);
    GCUndoList.mllUpdateBits = 0x8000;
    GCUndoList.ExecUpdate();
    EXPECT_TRUE(GbZSortRefresh);
}

// Time line and status bar are asked for at once and again at the refresh.
TEST_F(UndoList, TimelineAndStatusBarArePostedAtOnce)
{
    RecordingMenuSink sink;
    PushLog("a", 0x4006);
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6034, 6035, 6034, 6035, 6032}));
}

TEST_F(UndoList, BitsWaitForTheMainWindow)
{
    PushLog("a", 0x3);
    EXPECT_EQ(GCUndoList.mllUpdateBits, 0x3);
    RecordingMenuSink sink;
    GCUndoList.ExecUpdate();
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6036, 6032}));
}

TEST_F(UndoList, PushAfterUndoDropsTheRedoTail)
{
    PushLog("a");
    PushLog("b");
    PushLog("c");
    GCUndoList.UndoCurrent();
    GCUndoList.UndoCurrent();
    EXPECT_EQ(GCUndoList.muPosition, 1u);
    GCUndoList.PushNewCommand(new LogCommand("d"), new LogCommand("d"));
    EXPECT_EQ(GCUndoList.GetCount(), 2u);
    EXPECT_EQ(GCUndoList.muPosition, 1u);
    GCUndoList.ExecCurrent();
    EXPECT_EQ(GCUndoList.muPosition, 2u);
    GCUndoList.ExecCurrent();  // nothing left to redo
    EXPECT_EQ(gLog, (std::vector<std::string>{"+a", "+b", "+c", "-c", "-b", "+d"}));
    GCUndoList.UndoCurrent();
    GCUndoList.UndoCurrent();
    GCUndoList.UndoCurrent();  // at position 0: nothing
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    EXPECT_EQ(gLog.back(), "-a");
}

TEST_F(UndoList, BlockUndoesAndRedoesAsOneWithOneRefresh)
{
    RecordingMenuSink sink;
    GCUndoList.OpenBlock("move");
    PushLog("a", 0x2);
    PushLog("b", 0x2);
    EXPECT_TRUE(sink.Ids().empty());  // no refresh while the block is open
    GCUndoList.CloseBlock("move");
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6032}));
    sink.Reset();
    gLog.clear();
    GCUndoList.UndoCurrent();
    EXPECT_EQ(gLog, (std::vector<std::string>{"-b", "-a"}));
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6032}));
    sink.Reset();
    GCUndoList.ExecCurrent();
    EXPECT_EQ(gLog, (std::vector<std::string>{"-b", "-a", "+a", "+b"}));
    EXPECT_EQ(GCUndoList.muPosition, 4u);
    EXPECT_EQ(sink.Ids(), (std::vector<int>{6032}));
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
}

TEST_F(UndoList, NestedBlocksAreOneStep)
{
    PushLog("x");
    GCUndoList.OpenBlock("outer");
    PushLog("a");
    GCUndoList.OpenBlock("inner");
    PushLog("b");
    PushLog("c");
    GCUndoList.CloseBlock("inner");
    PushLog("d");
    GCUndoList.CloseBlock("outer");
    gLog.clear();
    GCUndoList.UndoCurrent();
    EXPECT_EQ(gLog, (std::vector<std::string>{"-d", "-c", "-b", "-a"}));
    EXPECT_EQ(GCUndoList.muPosition, 1u);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
    gLog.clear();
    GCUndoList.ExecCurrent();
    EXPECT_EQ(gLog, (std::vector<std::string>{"+a", "+b", "+c", "+d"}));
    EXPECT_EQ(GCUndoList.muPosition, GCUndoList.GetCount());
}

// Undo while an action is still being recorded, or a closer without opener, would leave the
// depth wrong for every later step: both are refused.
TEST_F(UndoList, UnbalancedUseKeepsTheHistoryWhole)
{
    int v = 0;
    GCUndoList.CloseBlock("stray");
    EXPECT_EQ(GCUndoList.GetCount(), 0u);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
    GCUndoList.OpenBlock("drag");
    PushSet(&v, 1);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(v, 1);
    PushSet(&v, 2);
    GCUndoList.CloseBlock("drag");
    GCUndoList.UndoCurrent();
    EXPECT_EQ(v, 0);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
}

// Past the limit the oldest whole actions go; what is left undoes and redoes exactly.
TEST_F(UndoList, HistoryLimitDropsOldestActions)
{
    GCUndoList.SetLimit(5);
    int v = 0;
    for (int i = 1; i <= 8; i++)
        PushSet(&v, i * 10);
    EXPECT_EQ(GCUndoList.GetCount(), 5u);
    EXPECT_EQ(GCUndoList.muPosition, 5u);
    for (int i = 0; i < 10; i++)
        GCUndoList.UndoCurrent();
    EXPECT_EQ(v, 30);  // the three oldest edits can no longer be undone
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    for (int i = 0; i < 10; i++)
        GCUndoList.ExecCurrent();
    EXPECT_EQ(v, 80);

    // A block is dropped as a whole, never cut.
    ResetUndoList();
    GCUndoList.SetLimit(4);
    v = 0;
    GCUndoList.OpenBlock("b");
    PushSet(&v, 1);
    PushSet(&v, 2);
    GCUndoList.CloseBlock("b");  // 4 pairs
    PushSet(&v, 3);              // 5 pairs: the block goes
    EXPECT_EQ(GCUndoList.GetCount(), 1u);
    GCUndoList.UndoCurrent();
    GCUndoList.UndoCurrent();
    EXPECT_EQ(v, 2);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
    GCUndoList.ExecCurrent();
    EXPECT_EQ(v, 3);

    // A block being recorded is kept even when it alone passes the limit.
    ResetUndoList();
    GCUndoList.SetLimit(2);
    GCUndoList.OpenBlock("long");
    for (int i = 1; i <= 5; i++)
        PushSet(&v, 100 + i);
    GCUndoList.CloseBlock("long");
    EXPECT_EQ(GCUndoList.GetCount(), 7u);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(v, 3);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
}

// The object that commands write into goes away: its pairs are dropped (also a block left
// empty), the rest of the history stays exact. Runs under AddressSanitizer too.
TEST_F(UndoList, CommandsOnADeletedTargetAreDropped)
{
    struct Owner {
        int value = 0;
        wxString text;
        ~Owner() { UndoManager_cls::DropCommandsOn(this, sizeof(*this)); }
    };
    int kept = 0;
    auto owner = std::make_unique<Owner>();
    PushSet(&kept, 1);
    GCUndoList.OpenBlock("owner only");
    PushSet(&owner->value, 5);
    Apply(new CommandSetValue_cls(&owner->text, wxString("new"), 0),
          new CommandSetValue_cls(&owner->text, owner->text, 0));
    GCUndoList.CloseBlock("owner only");
    GCUndoList.OpenBlock("mixed");
    PushSet(&owner->value, 6);
    PushSet(&kept, 2);
    GCUndoList.CloseBlock("mixed");
    PushSet(&owner->value, 7);
    EXPECT_EQ(GCUndoList.GetCount(), 10u);

    owner.reset();
    // Left: set kept 1, and the mixed block with set kept 2.
    EXPECT_EQ(GCUndoList.GetCount(), 4u);
    EXPECT_EQ(GCUndoList.muPosition, 4u);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(kept, 1);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(kept, 0);
    GCUndoList.UndoCurrent();
    for (int i = 0; i < 3; i++)
        GCUndoList.ExecCurrent();
    EXPECT_EQ(kept, 2);
    EXPECT_EQ(GCUndoList.miBlockDepth, 0);
}

// Dropping a command that owns an object (as a filter's deletion owns the filter's copy) whose
// destructor drops commands on itself: every command on either target goes, the loop over the
// list never reads past its end (AddressSanitizer sees that), the rest stays.
TEST_F(UndoList, DroppedCommandOwningATargetDropsItsCommandsToo)
{
    struct Owned {
        int value = 0;
        ~Owned() { UndoManager_cls::DropCommandsOn(this, sizeof(*this)); }
    };
    struct Controller {
        int value = 0;
    };
    class OwningCommand : public CommandItem_cls {
    public:
        OwningCommand(Controller* c, Owned* o) : mpC(c), mpO(o) {}
        void Execute(bool) override {}
        bool RefersTo(const void* begin, std::size_t size) const override { return AddressIn(mpC, begin, size); }
        Controller* mpC;
        std::unique_ptr<Owned> mpO;
    };
    Controller ctrl;
    int kept = 0;
    auto* owned = new Owned;
    PushSet(&kept, 1);
    PushSet(&ctrl.value, 1);
    PushSet(&owned->value, 1);
    PushSet(&owned->value, 2);
    Apply(new OwningCommand(&ctrl, owned), new LogCommand("owner"));
    EXPECT_EQ(GCUndoList.GetCount(), 5u);

    GCUndoList.ForgetTarget(&ctrl, sizeof ctrl);
    EXPECT_EQ(GCUndoList.GetCount(), 1u);
    EXPECT_EQ(GCUndoList.muPosition, 1u);
    GCUndoList.UndoCurrent();
    EXPECT_EQ(kept, 0);
}

// A command that empties the list while it runs (as a project load does) is not freed under
// its own feet.
TEST_F(UndoList, ClearWhileACommandRunsIsSafe)
{
    class ClearingCommand : public CommandItem_cls {
    public:
        void Execute(bool) override
        {
            GCUndoList.Clear();
            mStrName = "still alive";
            UpdateBit();
        }
    };
    PushLog("a");
    Apply(new ClearingCommand, new ClearingCommand);
    EXPECT_EQ(GCUndoList.GetCount(), 0u);
    EXPECT_EQ(GCUndoList.muPosition, 0u);
    PushLog("b");
    GCUndoList.UndoCurrent();
    EXPECT_EQ(gLog.back(), "-b");
}
