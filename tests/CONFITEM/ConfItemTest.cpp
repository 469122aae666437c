// Tests of the settings items: line format, number formats, reading rules, the 16-value cap
// and locale independence of the written numbers.
#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CONFITEM/ConfItem.h"

namespace {

using Factory = std::function<std::unique_ptr<ConfItem_cls>()>;

template <typename T>
Factory Make() {
  return [] { return std::unique_ptr<ConfItem_cls>(new T()); };
}

// One case: an item given a default, then offered one line.
struct ItemCase {
  const char* name;
  Factory make;
  const char* def;         // default text given by SetItem("K=", def)
  const char* written;     // Serialize() after SetItem
  const char* line;        // line offered to ReadStrLine
  const char* reread;      // Serialize() after reading the line
};

std::string Std(const wxString& s) { return std::string(s.utf8_str()); }

const ItemCase kItemCases[] = {
    // string: escapes and no trimming
    {"StrPlain", Make<ConfItemSTR_cls>(), "abc", "K=abc\n", "K= x y ", "K= x y \n"},
    {"StrTwoLines", Make<ConfItemSTR_cls>(), "a", "K=a\n", "K=two\\nlines", "K=two\\nlines\n"},
    // the line reader drops the line end; a CR the item is given is the value's, and written
    // escaped so that it reads back
    {"StrEndsInCR", Make<ConfItemSTR_cls>(), "a", "K=a\n", "K=value\r", "K=value\\r\n"},
    // INT: strtol rules, low 32 bits
    {"IntPlain", Make<ConfItemINT_cls>(), "42", "K=42\n", "K=-17", "K=-17\n"},
    {"IntWrap", Make<ConfItemINT_cls>(), "1", "K=1\n", "K=3000000000", "K=-1294967296\n"},
    {"IntLeadingNumber", Make<ConfItemINT_cls>(), "1", "K=1\n", "K=  +12abc", "K=12\n"},
    {"IntNoNumber", Make<ConfItemINT_cls>(), "5", "K=5\n", "K=abc", "K=0\n"},
    {"IntClampThenWrap", Make<ConfItemINT_cls>(), "5", "K=5\n", "K=99999999999999999999", "K=-1\n"},
    {"IntDefaultWraps", Make<ConfItemINT_cls>(), "4294967297", "K=1\n", "K=7\r", "K=7\n"},
    {"IntNonAsciiEndsNumber", Make<ConfItemINT_cls>(), "0", "K=0\n", "K=12\xD9\xA3" "4", "K=12\n"},
    // UINT and BOOL
    {"UintMinusOne", Make<ConfItemUINT_cls>(), "3", "K=3\n", "K=-1", "K=4294967295\n"},
    {"BoolTwo", Make<ConfItemBOOL_cls>(), "0", "K=0\n", "K=2", "K=1\n"},
    {"BoolLow32Zero", Make<ConfItemBOOL_cls>(), "1", "K=1\n", "K=4294967296", "K=0\n"},
    // FLOAT "%f", DOUBLE "%g", decimal comma, CR
    {"FloatSixDecimals", Make<ConfItemFLOAT_cls>(), "0.5", "K=0.500000\n", "K=1e-7", "K=0.000000\n"},
    {"FloatComma", Make<ConfItemFLOAT_cls>(), "1,5", "K=1.500000\n", "K=-0,25\r", "K=-0.250000\n"},
    {"FloatGarbage", Make<ConfItemFLOAT_cls>(), "2", "K=2.000000\n", "K=x1", "K=0.000000\n"},
    {"DoubleSixDigits", Make<ConfItemDOUBLE_cls>(), "0.1234567", "K=0.123457\n", "K=100000", "K=100000\n"},
    {"DoubleExponent", Make<ConfItemDOUBLE_cls>(), "1234567", "K=1.23457e+06\n", "K=1e-5", "K=1e-05\n"},
    {"DoubleComma", Make<ConfItemDOUBLE_cls>(), "2,5", "K=2.5\n", "K=3.25,7", "K=3.25\n"},
    // integer array: variable dimension, capped at 16
    {"IntArrayDefault", Make<ConfItemINTARRAY_cls>(), "0 1 5 6 7 8", "K=0 1 5 6 7 8\n", "K=3 4 5", "K=3 4 5\n"},
    {"IntArrayEmptyLine", Make<ConfItemINTARRAY_cls>(), "1 2", "K=1 2\n", "K=", "K=\n"},
    {"IntArrayTrailingBlanksCR", Make<ConfItemINTARRAY_cls>(), "1", "K=1\n", "K=4 5  \r", "K=4 5\n"},
    {"IntArrayStopsAtBadToken", Make<ConfItemINTARRAY_cls>(), "1", "K=1\n", "K=4 5 x 7", "K=4 5\n"},
    {"IntArray64Bit", Make<ConfItemINTARRAY_cls>(), "1", "K=1\n", "K=-9000000000 9000000000",
     "K=-9000000000 9000000000\n"},
    {"IntArrayCap16", Make<ConfItemINTARRAY_cls>(), "1", "K=1\n",
     "K=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20",
     "K=1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n"},
    // fixed arrays: the count comes from the default and reading never changes it
    {"FloatArrayFewer", Make<ConfItemFLOATARRAY_cls>(), "0.5 0.5 0.5 1",
     "K=0.500000 0.500000 0.500000 1.000000\n", "K=0.25 0.75",
     "K=0.250000 0.750000 0.500000 1.000000\n"},
    {"FloatArrayMore", Make<ConfItemFLOATARRAY_cls>(), "0.5 0.5 0.5 1",
     "K=0.500000 0.500000 0.500000 1.000000\n", "K=1 2 3 4 5 6",
     "K=1.000000 2.000000 3.000000 4.000000\n"},
    {"FloatArrayComma", Make<ConfItemFLOATARRAY_cls>(), "0,5 1", "K=0.500000 1.000000\n",
     "K=0,25 2,5\r", "K=0.250000 2.500000\n"},
    {"FloatArrayBadToken", Make<ConfItemFLOATARRAY_cls>(), "1 1 1", "K=1.000000 1.000000 1.000000\n",
     "K=2 x 3", "K=2.000000 0.000000 1.000000\n"},
    {"DoubleArray", Make<ConfItemDOUBLEARRAY_cls>(), "1 2.5 0.1234567", "K=1 2.5 0.123457\n",
     "K=1e10", "K=1e+10 2.5 0.123457\n"},
    {"UintArrayMinus", Make<ConfItemUINTARRAY_cls>(), "1 2", "K=1 2\n", "K=-1 7", "K=4294967295 7\n"},
    {"BoolArray", Make<ConfItemBOOLARRAY_cls>(), "1 0 1", "K=1 0 1\n", "K=0 1", "K=0 1 1\n"},
    {"BoolArrayCap16", Make<ConfItemBOOLARRAY_cls>(), "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
     "K=1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n", "K=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
     "K=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"},
};

class ConfItemTypes : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ConfItemTypes, WriteReadAndRoundTrip) {
  const ItemCase& c = GetParam();
  auto item = c.make();
  item->SetItem("K=", wxString::FromUTF8(c.def));
  EXPECT_EQ(Std(item->Serialize()), c.written);

  ASSERT_TRUE(item->ReadStrLine(wxString::FromUTF8(c.line)));
  std::string reread = Std(item->Serialize());
  EXPECT_EQ(reread, c.reread);

  // What was written reads back to the same line in a fresh item of the same layout.
  auto copy = c.make();
  copy->SetItem("K=", wxString::FromUTF8(c.def));
  ASSERT_TRUE(copy->ReadStrLine(wxString::FromUTF8(reread.substr(0, reread.size() - 1).c_str())));
  EXPECT_EQ(Std(copy->Serialize()), reread);
  // GetItemStr is the written value without key and newline (strings: unescaped).
  if (item->mType != CONFITEM_STR && item->mType != CONFITEM_INTARRAY) {
    EXPECT_EQ("K=" + Std(item->GetItemStr()) + "\n", reread);
  }
}

INSTANTIATE_TEST_SUITE_P(All, ConfItemTypes, ::testing::ValuesIn(kItemCases),
                         [](const ::testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

TEST(ConfItem, NewItemsHoldNone) {
  ConfItemSTR_cls s;
  ConfItemINT_cls i;
  ConfItemFLOATARRAY_cls fa;
  EXPECT_EQ(s.mKey, "NONE");
  EXPECT_EQ(s.mStr, "NONE");
  EXPECT_EQ(i.mStr, "NONE");
  EXPECT_EQ(i.mValue, 0);
  EXPECT_EQ(fa.mDim, 0);
  EXPECT_EQ(s.mType, CONFITEM_STR);
  EXPECT_EQ(fa.mType, CONFITEM_FLOATARRAY);
  ConfItemFLOATARRAY_cls color("COLOR=", "0.5 0.5 0.5 1");
  EXPECT_EQ(color.mDim, 4);
  EXPECT_FLOAT_EQ(color.mValues[3], 1.0f);
}

TEST(ConfItem, LineMustBeginWithTheKey) {
  ConfItemUINT_cls item;
  item.SetItem("PREF_GZ_QUALITY=", "5");
  EXPECT_TRUE(item.ReadStrLine("PREF_GZ_QUALITY=1"));
  EXPECT_EQ(item.mValue, 1u);
  for (const char* other : {"xPREF_GZ_QUALITY=7", "pref_gz_quality=7", "PREF_GZ_QUALITY7", ""}) {
    EXPECT_FALSE(item.ReadStrLine(other)) << other;
    EXPECT_EQ(item.mValue, 1u);
    EXPECT_EQ(item.mStr, "1");
  }
}

TEST(ConfItem, SetItemWithEmptyTextChangesOnlyTheKey) {
  ConfItemINT_cls i("A=", "7");
  i.SetItem("B=", "");
  EXPECT_EQ(i.mKey, "B=");
  EXPECT_EQ(i.mValue, 7);
  EXPECT_EQ(i.mStr, "7");

  ConfItemFLOATARRAY_cls fa("C=", "1 2 3");
  fa.SetItem("D=", "");
  EXPECT_EQ(fa.mDim, 3);
  EXPECT_EQ(fa.Serialize(), "D=1.000000 2.000000 3.000000\n");
}

TEST(ConfItem, SkipMarkerWritesNothingButReadsNormally) {
  ConfItemSTR_cls s("NAME=", "!!SKIP!!");
  EXPECT_EQ(s.Serialize(), "");
  EXPECT_TRUE(s.ReadStrLine("NAME=hello"));
  EXPECT_EQ(s.Serialize(), "NAME=hello\n");
}

// Any text survives a save and a reload: a Lua script with "\n" inside a string literal, a
// Windows path, a trailing backslash. Files written before backslashes were escaped read as before.
TEST(ConfItem, BackslashAndNewlineEscapes) {
  const struct {
    const char* value;
    const char* written;
  } roundTrips[] = {
      {"line1\nline2", "T=line1\\nline2\n"},
      {"print(\"a\\nb\")\nreturn 1", "T=print(\"a\\\\nb\")\\nreturn 1\n"},
      {"C:\\new\\dir\\", "T=C:\\\\new\\\\dir\\\\\n"},
      {"tab\there \"q\"", "T=tab\there \"q\"\n"},
      // CRs that end a value would read as the line's end: written escaped; inside, as they are.
      {"abc\r", "T=abc\\r\n"},
      {"abc\r\r", "T=abc\\r\\r\n"},
      {"a\rb", "T=a\rb\n"},
      {"x\\r", "T=x\\\\r\n"},
      {"x\\\r", "T=x\\\\\\r\n"},
  };
  for (const auto& c : roundTrips) {
    SCOPED_TRACE(c.value);
    ConfItemSTR_cls s("T=", "x");
    s.mStr = wxString::FromUTF8(c.value);
    EXPECT_EQ(Std(s.Serialize()), c.written);
    ConfItemSTR_cls back("T=", "x");
    ASSERT_TRUE(back.ReadStrLine(s.Serialize().BeforeLast('\n')));
    EXPECT_EQ(Std(back.mStr), c.value);
  }
  // Lines of older files: "\n" is a line break, any other backslash is kept as it is.
  const struct {
    const char* line;
    const char* value;
  } oldLines[] = {{"T=a\\nb", "a\nb"},
                  {"T=C:\\temp\\x", "C:\\temp\\x"},
                  {"T=end\\", "end\\"},
                  {"T=C:\\run\\x", "C:\\run\\x"},  // "\r" stands for a CR only at the value's end
                  {"T=abc\r", "abc\r"}};              // a CR the line reader left is the value's
  for (const auto& c : oldLines) {
    SCOPED_TRACE(c.line);
    ConfItemSTR_cls back("T=", "x");
    ASSERT_TRUE(back.ReadStrLine(c.line));
    EXPECT_EQ(Std(back.mStr), c.value);
  }
  // SetItem takes a default as it is.
  ConfItemSTR_cls d("T=", "C:\\new");
  EXPECT_EQ(Std(d.mStr), "C:\\new");
}

TEST(ConfItem, ArraysWriteElementZeroEvenWhenEmpty) {
  ConfItemUINTARRAY_cls u;
  u.SetItem("U=", "");
  EXPECT_EQ(u.Serialize(), "U=0\n");
  ConfItemINTARRAY_cls i;
  i.SetItem("I=", "");
  EXPECT_EQ(i.Serialize(), "I=\n");
  EXPECT_EQ(i.GetItemStr(), "0");
  // Reading an empty value keeps the old elements but writes the key alone.
  i.SetItem("I=", "9 8");
  i.ReadStrLine("I=");
  EXPECT_EQ(i.mDim, 0);
  EXPECT_EQ(i.Serialize(), "I=\n");
  EXPECT_EQ(i.GetItemStr(), "9");
}

TEST(ConfItem, OwnerSetCountsAreClampedWhenWriting) {
  ConfItemDOUBLEARRAY_cls d("D=", "1");
  d.mDim = 40;  // a stray count from owner code must not read past the 16 slots
  EXPECT_EQ(d.Serialize(), "D=1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
  d.mDim = -3;
  EXPECT_EQ(d.Serialize(), "D=1\n");
}

struct DimCase {
  const char* text;
  int dim;
};

TEST(ConfItem, CountDimension) {
  const DimCase cases[] = {{"", 1},        {"5", 1},     {" 5", 1},    {"1 2", 2},
                           {"1  2", 3},    {"1 2 ", 3},  {"a b c d", 4},
                           {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", 16}};
  for (const DimCase& c : cases) EXPECT_EQ(ConfArray_cls::CountDimension(c.text), c.dim) << c.text;
}

TEST(ConfItemDeathTest, DefaultWithMoreThan16ValuesAborts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ConfItemFLOATARRAY_cls("F=", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"),
               "dimension <= 16");
}

// Writing must not follow the process locale, and reading takes both separators.
TEST(ConfItem, GermanLocaleStillWritesPoint) {
  const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE"};
  std::string old = std::setlocale(LC_NUMERIC, nullptr);
  const char* got = nullptr;
  for (const char* n : names)
    if ((got = std::setlocale(LC_NUMERIC, n)) != nullptr) break;
  if (!got) GTEST_SKIP() << "no German locale installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);

  ConfItemFLOAT_cls f("F=", "0.5");
  ConfItemDOUBLE_cls d;
  d.SetItem("D=", "2.5");
  ConfItemFLOATARRAY_cls fa("FA=", "0,25 1.75");
  ConfItemDOUBLEARRAY_cls da("DA=", "1,5 0.125");
  std::string fs = Std(f.Serialize()), ds = Std(d.Serialize());
  std::string fas = Std(fa.Serialize()), das = Std(da.Serialize());
  bool readPoint = f.ReadStrLine("F=3.5") && f.mValue == 3.5f;
  bool readComma = d.ReadStrLine("D=4,5") && d.mValue == 4.5;
  std::setlocale(LC_NUMERIC, old.c_str());

  EXPECT_STREQ(probe, "1,5") << "locale did not change the separator; test is void";
  EXPECT_EQ(fs, "F=0.500000\n");
  EXPECT_EQ(ds, "D=2.5\n");
  EXPECT_EQ(fas, "FA=0.250000 1.750000\n");
  EXPECT_EQ(das, "DA=1.5 0.125\n");
  EXPECT_TRUE(readPoint);
  EXPECT_TRUE(readComma);
}

TEST(ConfNum, Formats) {
  EXPECT_EQ(ConfNum::FormatF(1e-7), "0.000000");
  EXPECT_EQ(ConfNum::FormatF(-2.0), "-2.000000");
  EXPECT_EQ(ConfNum::FormatF(3.4e38).length(), 46u);  // 39 digits, point, 6 decimals
  EXPECT_EQ(ConfNum::FormatG(0.0001), "0.0001");
  EXPECT_EQ(ConfNum::FormatG(0.00001), "1e-05");
  EXPECT_EQ(ConfNum::FormatG(123456), "123456");
  EXPECT_EQ(ConfNum::FormatG(1234567), "1.23457e+06");
  EXPECT_EQ(ConfNum::FormatG(0.1), "0.1");
}

}  // namespace

namespace {
std::vector<std::pair<wxString, wxString>> gRefused;
void RecordRefused(const wxString& key, const wxString& text) { gRefused.emplace_back(key, text); }
}  // namespace

// Numbers the program cannot use are refused by every floating item: the value and its text
// stay, the reporter hears the key and the text; usable numbers still read.
TEST(ConfItem, NonFiniteAndOutOfRangeNumbersAreRefused) {
  ConfItem_cls::SetRefusalReporter(RecordRefused);
  struct Case {
    std::function<std::unique_ptr<ConfItem_cls>()> make;
    const char* line;
    bool refused;
  };
  const auto f = [] { return std::make_unique<ConfItemFLOAT_cls>("F=", "1.5"); };
  const auto d = [] {
    auto item = std::make_unique<ConfItemDOUBLE_cls>();
    item->SetItem("D=", "1.5");
    return item;
  };
  const auto fa = [] { return std::make_unique<ConfItemFLOATARRAY_cls>("FA=", "1 2 3"); };
  const auto da = [] { return std::make_unique<ConfItemDOUBLEARRAY_cls>("DA=", "1 2 3"); };
  const Case cases[] = {
      {f, "F=1e39", true},         {f, "F=-1e39", true},      {f, "F=inf", true},
      {f, "F=nan", true},          {f, "F=3.4e38", false},    {f, "F=2", false},
      {fa, "FA=0 1e39 0", true},   {fa, "FA=1e400 0 0", true}, {fa, "FA=4 5 6", false},
      {da, "DA=0 1e400 0", true},  {da, "DA=1e300 0 0", false},
      {d, "D=-inf", true},         {d, "D=1e400", true},      {d, "D=1e300", false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ConfItem_cls> item = c.make();
    const wxString line = wxString(c.line);
    const wxString key = line.BeforeFirst('=') + "=";
    ASSERT_EQ(item->GetKey(), key);
    const wxString before = item->Serialize();
    const wxString textBefore = item->mStr;
    gRefused.clear();
    EXPECT_TRUE(item->ReadStrLine(line)) << c.line;
    if (c.refused) {
      EXPECT_EQ(item->Serialize(), before) << c.line;
      EXPECT_EQ(item->mStr, textBefore) << c.line;
      ASSERT_EQ(gRefused.size(), 1u) << c.line;
      EXPECT_EQ(gRefused[0].first, key);
      EXPECT_EQ(gRefused[0].second, line.AfterFirst('='));
    } else {
      EXPECT_NE(item->Serialize(), before) << c.line;
      EXPECT_TRUE(gRefused.empty()) << c.line;
    }
  }
  ConfItem_cls::SetRefusalReporter(nullptr);
}
