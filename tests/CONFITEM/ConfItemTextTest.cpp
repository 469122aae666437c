// Tests of reading settings text: the one form of line end, the byte-positioned stream the
// readers use, the key index that passes over lines nothing could take, and a seeded random
// round trip of whole blocks through every line-end form.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "CONFITEM/ConfItemList.h"
#include "CONFITEM/ConfItemText.h"

namespace {

std::string Utf8(const wxString& s) {
  const wxScopedCharBuffer b = s.utf8_str();
  return std::string(b.data(), b.length());
}

struct Owner {
  ConfItemSTR_cls text;
  ConfItemSTR_cls other;
  ConfItemINT_cls count;
  ConfItemFLOATARRAY_cls color;
  ConfItemList_cls list;
  Owner() {
    list.SetTag("TextOwner");
    list.Add(&text, "Text=", "none");
    list.Add(&other, "Other=", "none");
    list.Add(&count, "Count=", "3");
    list.Add(&color, "COLOR=", "0.5 0.5 0.5 1");
  }
};

// Reads the first line and hands the rest to the list, as the project reader does.
bool ReadThroughSettingsStream(ConfItemList_cls& list, ConfText::StreamBuf& buf) {
  std::wistream in(&buf);
  std::wstring first;
  std::getline(in, first);
  return list.ReadStrLineAllWithTag(in, wxString(first));
}

}  // namespace

TEST(ConfItemText, LineEndsBecomeOneLf) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\nb\n", "a\nb\n"},
      {"\xEF\xBB\xBF" "a\n", "a\n"},
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\r\r\nb\r\r\r\n", "a\nb\n"},
      {"a\rb\r\n", "a\rb\n"},        // a CR inside a line stays
      {"a\r\r", "a"},                 // CRs that end the text are its line end
      {"\r\n\r\n\n", "\n\n\n"},
      {"x\xEF\xBB\xBF\n", "x\xEF\xBB\xBF\n"},  // a mark later in the text is text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string s = c.in;
    EXPECT_EQ(ConfText::NeedsNormalizing(s), std::string(c.in) != c.out);
    ConfText::NormalizeLineEnds(s);
    EXPECT_EQ(s, c.out);
  }
}

TEST(ConfItemText, BlocksReadFromTheSettingsStreamAsFromAnyStream) {
  const struct {
    const char* name;
    const char* text;
    int count;
    const char* value;
    const char* rest;
    bool problem;  // the block had no end line
  } cases[] = {
      {"Plain", "-BeginConfItemTextOwner\nCount=9\nText=x\n-EndConfItem\nNext\n", 9, "x", "Next", false},
      {"CR CR LF", "-BeginConfItemTextOwner\r\r\nCount=9\r\r\nText=x\r\r\n-EndConfItem\r\r\nNext\n", 9, "x", "Next",
       false},
      {"Blank lines and junk", "-BeginConfItemTextOwner\n\n\n\nx\nzzzzzzzzzzzzzzzz\nCount=9\n\n-EndConfItem\nNext\n", 9,
       "none", "Next", false},
      {"Escaped CR", "-BeginConfItemTextOwner\nText=a\\r\\r\n-EndConfItem\n", 3, "a\r\r", "", false},
      {"Non-ASCII", "-BeginConfItemTextOwner\nText=\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n-EndConfItem\nN\xC3\xA9xt\n", 3,
       "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", "N\xC3\xA9xt", false},
      {"No end line", "-BeginConfItemTextOwner\nCount=9\n", 9, "none", "", true},
      {"End line with a blank", "-BeginConfItemTextOwner\n-EndConfItem \nCount=9\n-EndConfItem\n", 9, "none", "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.text;
    Owner viaBytes, viaWide;
    ConfText::StreamBuf buf(bytes);
    ASSERT_TRUE(ReadThroughSettingsStream(viaBytes.list, buf));
    std::wistringstream wide(wxString::FromUTF8(c.text).ToStdWstring());
    std::wstring first;
    std::getline(wide, first);
    ASSERT_TRUE(viaWide.list.ReadStrLineAllWithTag(wide, wxString(first)));
    for (const Owner* o : {&viaBytes, &viaWide}) {
      EXPECT_EQ(o->count.mValue, c.count);
      EXPECT_EQ(Utf8(o->text.mStr), c.value);
    }
    std::wistream rest(&buf);
    std::wstring next;
    std::getline(rest, next);
    EXPECT_EQ(Utf8(wxString(next)), c.rest);
    EXPECT_EQ(buf.Problems().size(), c.problem ? 1u : 0u);
    if (c.problem) {
      EXPECT_EQ(buf.DescribeProblems(),
                "line 1: the block \"-BeginConfItemTextOwner\" has no \"-EndConfItem\"\n");
    }
  }
}

// A reader steps back to a line it read: positions survive characters of several bytes and the
// piece boundaries of the decoder.
TEST(ConfItemText, StreamPositionsStepBackToALine) {
  std::string bytes;
  for (int i = 0; i < 5000; ++i) bytes += "\xC3\xA9\xE2\x82\xAC line " + std::to_string(i) + "\n";
  ConfText::StreamBuf buf(bytes);
  std::wistream in(&buf);
  std::wstring line;
  for (int i = 0; i < 3000; ++i) std::getline(in, line);
  const auto mark = in.tellg();
  EXPECT_EQ(static_cast<size_t>(std::streamoff(mark)), buf.BytePos());
  std::getline(in, line);
  EXPECT_EQ(Utf8(wxString(line)), "\xC3\xA9\xE2\x82\xAC line 3000");
  for (int i = 0; i < 1500; ++i) std::getline(in, line);
  in.seekg(mark);
  std::getline(in, line);
  EXPECT_EQ(Utf8(wxString(line)), "\xC3\xA9\xE2\x82\xAC line 3000");
}

TEST(ConfItemText, OnlyLinesAKeyCanBeginAreOffered) {
  Owner o;  // notes its keys
  for (const char* line : {"Count=1", "COLOR=1 2 3", "Text=", "NONE", "Text=a very long value"})
    EXPECT_TRUE(ConfText::MayBeKeyLine(line, std::strlen(line))) << line;
  for (const char* line : {"", "x", "C", "Co", "\x01\x02"})
    EXPECT_FALSE(ConfText::MayBeKeyLine(line, std::strlen(line))) << line;
  EXPECT_TRUE(ConfText::IsKnownBeginLine("-BeginConfItemTextOwner", 23));
  EXPECT_FALSE(ConfText::IsKnownBeginLine("-BeginConfItemTextOwnerX", 24));
}

// Random string values (CRs, line breaks, backslashes, "\r" and "\n" as text, non-ASCII), written
// as a block, given every line-end form, a byte-order mark and blank lines, read back through the
// settings stream: every value as it was, and the text written again the same.
TEST(ConfItemText, RandomValuesRoundTripThroughEveryLineEnd) {
  std::mt19937 random(75);
  const wxString pieces[] = {"\r", "\n", "\\", "r", "n", "a", " ", "=", "\\r", "\\n", wxString::FromUTF8("\xC3\xA9"), "\t"};
  const char* const ends[] = {"\n", "\r\n", "\r\r\n", "\r\r\r\r\n"};
  for (int round = 0; round < 400; ++round) {
    Owner a;
    for (ConfItemSTR_cls* item : {&a.text, &a.other}) {
      item->mStr.clear();
      const int n = static_cast<int>(random() % 12);
      for (int i = 0; i < n; ++i) item->mStr += pieces[random() % (sizeof pieces / sizeof pieces[0])];
      if (item->mStr == "!!SKIP!!") item->mStr = "x";
    }
    a.count.mValue = static_cast<int>(random() % 1000) - 500;
    wxString written;
    a.list.SerializeAllWithTag(written);
    const std::string end = ends[random() % 4];
    std::string bytes = random() % 2 ? "\xEF\xBB\xBF" : "";
    for (char c : Utf8(written)) {
      if (c != '\n') {
        bytes += c;
        continue;
      }
      bytes += end;
      if (random() % 4 == 0) bytes += std::string(random() % 3, '\n');
    }
    SCOPED_TRACE(testing::PrintToString(bytes));
    ConfText::NormalizeLineEnds(bytes);
    Owner b;
    ConfText::StreamBuf buf(bytes);
    ASSERT_TRUE(ReadThroughSettingsStream(b.list, buf));
    EXPECT_EQ(b.text.mStr, a.text.mStr);
    EXPECT_EQ(b.other.mStr, a.other.mStr);
    EXPECT_EQ(b.count.mValue, a.count.mValue);
    EXPECT_TRUE(buf.Problems().empty());
    wxString again;
    b.list.SerializeAllWithTag(again);
    EXPECT_EQ(again, written);
  }
}
