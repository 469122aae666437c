// Tests of the settings item lists: tagged blocks, unknown and shared lines, look-ups,
// value headers for undo commands and copies between two owners of one class.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "CONFITEM/ConfItemList.h"

namespace {

// An owner in the way components hold their settings: items as members, one list.
struct Owner {
  ConfItemINT_cls count;
  ConfItemSTR_cls name;
  ConfItemSTR_cls hidden;
  ConfItemFLOATARRAY_cls color;
  ConfItemINTARRAY_cls codes;
  ConfItemDOUBLE_cls scale;
  ConfItemBOOL_cls on;
  ConfItemUINT_cls quality;
  ConfItemDOUBLEARRAY_cls range;
  ConfItemUINTARRAY_cls ids;
  ConfItemBOOLARRAY_cls flags;
  ConfItemList_cls list;

  // The list works on the addresses of the members (GetPCItem gives back &o.count), so an owner
  // must outlive the use of its list. The order of the Add calls is also the order of the written
  // lines, so a change here needs the same change in kOwnerBlock.
  explicit Owner(bool applyDefaults = true) {
    list.SetTag("Owner");
    // Set before the first Add, because Add is where a default is put into its item.
    list.SetApplyDefault(applyDefaults);
    list.Add(&count, "Count=", "3");
    list.Add(&name, "Name=", "first");
    // An item whose text is this marker gets no line when the list is written, which is why
    // kOwnerBlock has no "Hidden=" line.
    list.Add(&hidden, "Hidden=", "!!SKIP!!");
    list.Add(&color, "COLOR=", "0.5 0.5 0.5 1");
    list.Add(&codes, "Codes=", "0 1 5");
    list.Add(&scale, "Scale=", "2.5");
    list.Add(&on, "On=", "1");
    list.Add(&quality, "Quality=", "7");
    list.Add(&range, "Range=", "0 1");
    list.Add(&ids, "Ids=", "4 5");
    list.Add(&flags, "Flags=", "0 1");
  }
};

// Float arrays are written with six decimals, so the default "0.5" comes out as "0.500000", while
// doubles and double arrays use the short form, such as "2.5" and "0 1".
const char* const kOwnerBlock =
    "-BeginConfItemOwner\n"
    "Count=3\n"
    "Name=first\n"
    "COLOR=0.500000 0.500000 0.500000 1.000000\n"
    "Codes=0 1 5\n"
    "Scale=2.5\n"
    "On=1\n"
    "Quality=7\n"
    "Range=0 1\n"
    "Ids=4 5\n"
    "Flags=0 1\n"
    "-EndConfItem\n";

// Reads the first line of the stream and hands the rest to the list, as the file readers do.
bool ReadBlock(ConfItemList_cls& list, std::wistream& in) {
  // The begin line is taken from the stream before its tag is compared, so after a refused block
  // the stream stands at the line behind it.
  std::wstring first;
  std::getline(in, first);
  return list.ReadStrLineAllWithTag(in, wxString(first));
}

std::wstring W(const char* s) { return std::wstring(wxString::FromUTF8(s).ToStdWstring()); }

TEST(ConfItemList, EmptyListWritesTheTwoBlockLines) {
  ConfItemList_cls list;
  list.SetTag("LuaTables");
  // Text already in the string must survive, since the block is appended to it.
  wxString text = "before\n";
  list.SerializeAllWithTag(text);
  EXPECT_EQ(text, "before\n-BeginConfItemLuaTables\n-EndConfItem\n");
  EXPECT_EQ(list.SerializeAll(), "");
}

TEST(ConfItemList, WritesItemsInAddOrderAndSkipsMarkedStrings) {
  Owner o;
  wxString text;
  o.list.SerializeAllWithTag(text);
  EXPECT_EQ(text, kOwnerBlock);
}

TEST(ConfItemList, BlockRoundTrip) {
  Owner a;
  a.count.mValue = -4;
  // Blocks are read line by line, so a line break inside a value must be written in a form that
  // stays on one line and is turned back on reading.
  a.name.mStr = "two\nlines";
  a.color.mValues[2] = 0.25f;
  // Only the values within the count are written, here "Codes=0", and reading that line must bring
  // the other owner's count down from 3 to 1.
  a.codes.mDim = 1;
  a.scale.mValue = 0.1234567;
  a.on.mValue = false;
  // Above 2147483647, the largest 32-bit signed value, so a detour through a signed int would
  // show.
  a.quality.mValue = 4000000000u;
  a.flags.mValues[0] = true;
  wxString text;
  a.list.SerializeAllWithTag(text);

  Owner b;
  std::wistringstream in(text.ToStdWstring());
  ASSERT_TRUE(ReadBlock(b.list, in));
  EXPECT_EQ(b.count.mValue, -4);
  EXPECT_EQ(b.name.mStr, "two\nlines");
  EXPECT_FLOAT_EQ(b.color.mValues[2], 0.25f);
  EXPECT_EQ(b.codes.mDim, 1);
  EXPECT_DOUBLE_EQ(b.scale.mValue, 0.123457);  // "%g" keeps six significant digits
  EXPECT_FALSE(b.on.mValue);
  EXPECT_EQ(b.quality.mValue, 4000000000u);
  EXPECT_TRUE(b.flags.mValues[0]);
  // The scale lost digits in the first write, but 0.123457 is written as the same text again, so a
  // second write must match the first exactly.
  wxString again;
  b.list.SerializeAllWithTag(again);
  EXPECT_EQ(again, text);
}

struct BlockCase {
  const char* name;
  const char* text;      // stream content including the begin line
  bool result;
  int count;             // Count= after reading
  const char* name_val;  // Name= after reading
  const char* rest;      // next line left in the stream ("" when none)
};

// Without an end line the block runs to the end of the stream. An end line with a trailing blank
// counts as an unknown line, so the "Count=9" after it is still read. In the CRLF case the list
// drops the carriage returns of its own lines, while "Next\r" keeps its one because the test reads
// that line itself. A refused tag leaves the defaults 3 and "first".
const BlockCase kBlockCases[] = {
    {"Plain", "-BeginConfItemOwner\nCount=9\nName=x\n-EndConfItem\nNext\n", true, 9, "x", "Next"},
    {"MissingEndLine", "-BeginConfItemOwner\nCount=9\nName=x\n", true, 9, "x", ""},
    {"UnknownLinesIgnored", "-BeginConfItemOwner\nOld=1\n\nCount=9\ngarbage\n-EndConfItem\n", true,
     9, "first", ""},
    {"CRLF", "-BeginConfItemOwner\r\nCount=9\r\nName=x\r\n-EndConfItem\r\nNext\r\n", true, 9, "x",
     "Next\r"},
    {"OtherTag", "-BeginConfItemOther\nCount=9\n-EndConfItem\n", false, 3, "first", "Count=9"},
    {"TagIsExact", "-BeginConfItemOwnerX\nCount=9\n", false, 3, "first", "Count=9"},
    {"EndLineMustBeExact", "-BeginConfItemOwner\n-EndConfItem \nCount=9\n-EndConfItem\n", true, 9,
     "first", ""},
};

class ConfItemListBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ConfItemListBlocks, Read) {
  const BlockCase& c = GetParam();
  Owner o;
  std::wistringstream in(W(c.text));
  EXPECT_EQ(ReadBlock(o.list, in), c.result);
  EXPECT_EQ(o.count.mValue, c.count);
  EXPECT_EQ(o.name.mStr, c.name_val);
  // At the end of the stream getline leaves this empty, which matches a rest of "".
  std::wstring next;
  std::getline(in, next);
  EXPECT_EQ(next, W(c.rest));
}

INSTANTIATE_TEST_SUITE_P(All, ConfItemListBlocks, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

TEST(ConfItemList, ReadStrLineAllOffersTheLineToEveryItem) {
  ConfItemINT_cls a, b;
  ConfItemSTR_cls c;
  ConfItemList_cls list;
  list.Add(&a, "Size=", "1");
  list.Add(&b, "Size=", "2");
  list.Add(&c, "Label=", "x");
  // Two items share the key, so the search may not stop at the first one that accepts the line.
  // The result is true when an item took it, and false for an unknown or empty line.
  EXPECT_TRUE(list.ReadStrLineAll("Size=8"));
  EXPECT_EQ(a.mValue, 8);
  EXPECT_EQ(b.mValue, 8);
  EXPECT_FALSE(list.ReadStrLineAll("Unknown=1"));
  EXPECT_FALSE(list.ReadStrLineAll(""));
  EXPECT_EQ(c.mStr, "x");
}

TEST(ConfItemList, ApplyDefaultsOffSetsOnlyKeys) {
  ConfItemINT_cls i;
  i.mValue = 11;
  // Built with another key and two values: Add must replace "F=" by "Color=" but leave the count
  // at 2, not the 4 of the default text.
  ConfItemFLOATARRAY_cls f("F=", "1 2");
  ConfItemList_cls list;
  list.SetApplyDefault(false);
  list.Add(&i, "I=", "5");
  list.Add(&f, "Color=", "0.5 0.5 0.5 1");
  EXPECT_EQ(i.mKey, "I=");
  EXPECT_EQ(i.mValue, 11);
  EXPECT_EQ(i.mStr, "NONE");
  EXPECT_EQ(f.mDim, 2);
  // The number is written from mValue, not from mStr, which still says "NONE".
  EXPECT_EQ(list.SerializeAll(), "I=11\nColor=1.000000 2.000000\n");
}

TEST(ConfItemList, ClearForgetsItemsButKeepsThem) {
  Owner o;
  o.list.Clear();
  EXPECT_EQ(o.list.SerializeAll(), "");
  EXPECT_EQ(o.count.mValue, 3);
  EXPECT_EQ(o.list.GetPCItem("Count="), nullptr);
}

// The equals sign belongs to the key and case counts, so neither a shorter, a longer nor a
// lower-case spelling finds the item.
TEST(ConfItemList, GetPCItemMatchesExactly) {
  Owner o;
  EXPECT_EQ(o.list.GetPCItem("Count="), &o.count);
  EXPECT_EQ(o.list.GetPCItem("COLOR="), &o.color);
  EXPECT_EQ(o.list.GetPCItem("Count"), nullptr);
  EXPECT_EQ(o.list.GetPCItem("Count=="), nullptr);
  EXPECT_EQ(o.list.GetPCItem("count="), nullptr);
  EXPECT_EQ(o.list.GetPCItem(""), nullptr);
}

// An item is found by the address of its value. For arrays the index is added to the key, so
// &mValues[2] of COLOR gives "COLOR=::DIM=2", but only for slots below the current count.
TEST(ConfItemList, GetHeaderStrFromPointer) {
  Owner o;
  o.codes.mDim = 3;
  struct {
    const void* address;
    const char* header;
  } cases[] = {
      {&o.count.mValue, "Count="},
      {&o.name.mStr, "Name="},
      {&o.scale.mValue, "Scale="},
      {&o.on.mValue, "On="},
      {&o.quality.mValue, "Quality="},
      {&o.color.mValues[0], "COLOR=::DIM=0"},
      {&o.color.mValues[2], "COLOR=::DIM=2"},
      {&o.color.mValues[4], ""},  // beyond the count of 4
      {&o.codes.mValues[2], "Codes=::DIM=2"},
      {&o.codes.mValues[3], ""},
      {&o.range.mValues[1], "Range=::DIM=1"},
      {&o.ids.mValues[0], ""},  // unsigned and boolean arrays are never named
      {&o.flags.mValues[0], ""},
      {&o.count.mStr, ""},  // a number item's text is not its value
      {&o, ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(o.list.GetHeaderStrFromPointer(c.address), c.header) << c.header;

  // The limit follows each item's own count: with three values index 2 is the last one named, and
  // index 3 gives an empty header.
  ConfItemFLOATARRAY_cls three("C=", "1 2 3");
  ConfItemList_cls list;
  list.Add(&three, "C=", "1 2 3");
  EXPECT_EQ(list.GetHeaderStrFromPointer(&three.mValues[3]), "");
}

TEST(ConfItemList, CopyListComponentFromPCopiesEverything) {
  Owner src, dst;
  // ReadStrLine sets the text as well as the number, so the check for "42" in mStr below shows
  // that both are copied.
  src.count.ReadStrLine("Count=42");
  src.name.ReadStrLine("Name=copied");
  src.color.mValues[3] = 0.125f;
  src.codes.ReadStrLine("Codes=9 8 7 6 5");
  src.codes.mValues[10] = 77;  // slots beyond the count travel too
  src.scale.mValue = -1.5;
  src.on.mValue = false;
  src.quality.mValue = 99;
  src.range.mDim = 1;
  src.ids.mValues[1] = 123;
  src.flags.mValues[0] = true;
  dst.list.CopyListComponentFromP(&src.list);

  // Equal text alone would not prove a full copy, since it leaves out slots beyond the count, the
  // text of number items and the skipped string. The checks below cover these.
  EXPECT_EQ(dst.list.SerializeAll(), src.list.SerializeAll());
  EXPECT_EQ(dst.count.mStr, "42");
  EXPECT_EQ(dst.codes.mDim, 5);
  EXPECT_EQ(dst.codes.mValues[10], 77);
  EXPECT_EQ(dst.range.mDim, 1);
  EXPECT_EQ(dst.hidden.mStr, "!!SKIP!!");
}

TEST(ConfItemList, CopyListComponentFromPWithUnequalLayouts) {
  // Not a use the program makes; it must not read an item as the wrong class.
  ConfItemINT_cls i("I=", "1");
  ConfItemFLOATARRAY_cls f("F=", "1 2");
  ConfItemList_cls dst;
  dst.Add(&i, "I=", "1");
  dst.Add(&f, "F=", "1 2");

  // Items are paired by position. Here a string meets the integer in first place, so that pair
  // must be passed over and i keeps its key and value.
  ConfItemSTR_cls s("S=", "text");
  ConfItemList_cls src;
  src.Add(&s, "S=", "text");
  dst.CopyListComponentFromP(&src);
  EXPECT_EQ(i.mKey, "I=");
  EXPECT_EQ(i.mValue, 1);

  // Same class in first place, so the key is copied along with the value and "I=" becomes "J=".
  // The second item has no partner in the shorter list and stays as it was.
  ConfItemINT_cls j("J=", "5");
  ConfItemList_cls shorter;
  shorter.Add(&j, "J=", "5");
  dst.CopyListComponentFromP(&shorter);
  EXPECT_EQ(i.mKey, "J=");
  EXPECT_EQ(i.mValue, 5);
  EXPECT_EQ(f.mKey, "F=");
  // A null source must simply return; nothing is checked afterwards.
  dst.CopyListComponentFromP(nullptr);
}

}  // namespace
