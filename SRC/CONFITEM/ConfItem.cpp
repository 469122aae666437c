// Settings items: writing and reading the typed key=value lines of the settings text.
// Numbers are always written in the C locale; reading also takes a decimal comma.
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemText.h"

#include <atomic>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <algorithm>
#include <string>
#include <type_traits>

namespace {

std::atomic<ConfItem_cls::RefusalReporter> gRefusalReporter{nullptr};

// True when text from at to its end is made of "\r" pairs only: the escaped CRs that end a value.
bool TrailingCRs(const wxString& text, size_t at) {
  if ((text.length() - at) % 2 != 0) return false;
  for (size_t i = at; i < text.length(); i += 2)
    if (text[i] != '\\' || text[i + 1] != 'r') return false;
  return true;
}

// Whether a value read for an element of type T is one the program can use.
template <typename T>
bool IsUsable(double v) {
  if constexpr (std::is_same_v<T, float>)
    return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
  else if constexpr (std::is_same_v<T, double>)
    return std::isfinite(v);
  else
    return true;
}

// One C locale for strtod_l, so the process locale never changes a settings number.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only ASCII characters can be part of a number: anything else becomes a byte that ends it.
std::string ToAscii(const wxString& text) {
  std::string out;
  out.reserve(text.length());
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
    wxUniChar c = *it;
    out.push_back(c.GetValue() < 0x80 ? static_cast<char>(c.GetValue()) : '\x7f');
  }
  return out;
}

// strtod in the C locale from p; a first decimal comma may stand for the point.
// Returns the number of characters used (0: no number).
size_t ParseDoubleAt(const char* p, double& value) {
  char* end = nullptr;
  value = strtod_l(p, &end, CLocale());
  size_t used = static_cast<size_t>(end - p);
  const char* comma = std::strchr(p, ',');
  if (comma) {
    std::string alt(p);
    alt[static_cast<size_t>(comma - p)] = '.';
    char* altEnd = nullptr;
    double altValue = strtod_l(alt.c_str(), &altEnd, CLocale());
    size_t altUsed = static_cast<size_t>(altEnd - alt.c_str());
    if (altUsed > used) {
      value = altValue;
      used = altUsed;
    }
  }
  if (used == 0) value = 0.0;
  return used;
}

// Signed magnitude after an optional sign; saturates at the 64-bit limits like strtol.
// Returns characters used (0: no digits); 'overflow' tells whether the value was clamped.
size_t ParseIntegerAt(const char* p, bool& negative, unsigned long long& magnitude, bool& overflow) {
  const char* s = p;
  negative = false;
  magnitude = 0;
  overflow = false;
  if (*s == '+' || *s == '-') {
    negative = (*s == '-');
    ++s;
  }
  if (*s < '0' || *s > '9') return 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    unsigned d = static_cast<unsigned>(*s - '0');
    if (magnitude > (ULLONG_MAX - d) / 10) {
      overflow = true;
      magnitude = ULLONG_MAX;
    } else if (!overflow) {
      magnitude = magnitude * 10 + d;
    }
  }
  return static_cast<size_t>(s - p);
}

long long ClampToLongLong(bool negative, unsigned long long magnitude, bool& clamped) {
  clamped = false;
  if (negative) {
    if (magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1ULL) {
      clamped = true;
      return LLONG_MIN;
    }
    return static_cast<long long>(0ULL - magnitude);
  }
  if (magnitude > static_cast<unsigned long long>(LLONG_MAX)) {
    clamped = true;
    return LLONG_MAX;
  }
  return static_cast<long long>(magnitude);
}

// Reads the white-space separated values of an array's value text one by one, the way a
// stream extraction does: a value that cannot be read ends the reading.
class ValueReader {
 public:
  explicit ValueReader(const wxString& text) : mText(ToAscii(text)), mPos(0) {}

  enum Result { kOk, kEnd, kFail };

  Result NextLongLong(long long& v) {
    if (!SkipSpace()) return kEnd;
    bool neg, ovf, clamped;
    unsigned long long mag;
    size_t used = ParseIntegerAt(mText.c_str() + mPos, neg, mag, ovf);
    if (used == 0) {
      v = 0;
      return kFail;
    }
    mPos += used;
    v = ClampToLongLong(neg, mag, clamped);
    return (ovf || clamped) ? kFail : kOk;
  }

  // Unsigned extraction takes a minus sign as the negation in the unsigned type.
  Result NextUInt(uint32_t& v) {
    if (!SkipSpace()) return kEnd;
    bool neg, ovf;
    unsigned long long mag;
    size_t used = ParseIntegerAt(mText.c_str() + mPos, neg, mag, ovf);
    if (used == 0) {
      v = 0;
      return kFail;
    }
    mPos += used;
    if (ovf || mag > UINT32_MAX) {
      v = UINT32_MAX;
      return kFail;
    }
    v = neg ? static_cast<uint32_t>(0u - static_cast<uint32_t>(mag)) : static_cast<uint32_t>(mag);
    return kOk;
  }

  // Booleans are the numbers 0 and 1; any other number reads as true and ends the reading.
  Result NextBool(bool& v) {
    long long n = 0;
    Result r = NextLongLong(n);
    if (r == kEnd) return r;
    if (r == kFail) {
      v = (n != 0);
      return kFail;
    }
    v = (n != 0);
    return (n == 0 || n == 1) ? kOk : kFail;
  }

  Result NextDouble(double& v) {
    if (!SkipSpace()) return kEnd;
    // Only what a number extraction would look at: sign, digits, point or comma, exponent.
    size_t end = mPos;
    while (end < mText.size() && std::strchr("0123456789+-.,eE", mText[end]) != nullptr) ++end;
    std::string token = mText.substr(mPos, end - mPos);
    size_t used = token.empty() ? 0 : ParseDoubleAt(token.c_str(), v);
    if (used == 0) {
      v = 0.0;
      return kFail;
    }
    mPos += used;
    return kOk;
  }

 private:
  bool SkipSpace() {
    while (mPos < mText.size() && IsCSpace(mText[mPos])) ++mPos;
    return mPos < mText.size();
  }

  std::string mText;
  size_t mPos;
};

template <typename T>
int ClampedDim(T dim) {
  if (dim < 0) return 0;
  return dim > CONFITEM_MAX_DIM ? CONFITEM_MAX_DIM : static_cast<int>(dim);
}

// key + elements 0..dim-1 separated by one blank; element 0 is always written.
template <typename T, typename F>
wxString JoinValues(const T* values, int dim, F format) {
  wxString out = format(values[0]);
  for (int i = 1; i < ClampedDim(dim); ++i) {
    out += ' ';
    out += format(values[i]);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Numbers

namespace ConfNum {

namespace {
// The digits to_chars wrote, as a wide string: they are ASCII, so each byte is its own character
// (a wxString made from the bytes would go through the C library's multibyte conversion, which
// the settings texts built at every paint paid for each number).
wxString WidenDigits(const char* first, const char* last) {
  wchar_t wide[400];
  size_t n = 0;
  for (const char* c = first; c != last && n < sizeof wide / sizeof wide[0]; ++c)
    wide[n++] = static_cast<wchar_t>(static_cast<unsigned char>(*c));
  return wxString(wide, n);
}
}  // namespace

wxString FormatInt(long long v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return WidenDigits(buf, res.ptr);
}

wxString FormatUInt(unsigned long long v) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return WidenDigits(buf, res.ptr);
}

wxString FormatF(double v) {
  char buf[400];  // the largest double printed with six decimals fits
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  return WidenDigits(buf, res.ptr);
}

wxString FormatG(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 6);
  return WidenDigits(buf, res.ptr);
}

long long ParseLong(const wxString& text) {
  std::string s = ToAscii(text);
  const char* p = s.c_str();
  while (IsCSpace(*p)) ++p;
  bool neg, ovf, clamped;
  unsigned long long mag;
  if (ParseIntegerAt(p, neg, mag, ovf) == 0) return 0;
  return ClampToLongLong(neg, mag, clamped);
}

double ParseDouble(const wxString& text) {
  std::string s = ToAscii(text);
  double v = 0.0;
  ParseDoubleAt(s.c_str(), v);
  return v;
}

}  // namespace ConfNum

// ---------------------------------------------------------------------------------------
// Base

wxString ConfItem_cls::EscapeValue(const wxString& text) {
  wxString out;
  out.reserve(text.length());
  // CRs that end the value would read as the line's end: they are written "\r".
  size_t kept = text.length();
  while (kept > 0 && text[kept - 1] == '\r') --kept;
  size_t i = 0;
  for (wxString::const_iterator it = text.begin(); it != text.end(); ++it, ++i) {
    if (*it == '\\') out += wxS("\\\\");
    else if (*it == '\n') out += wxS("\\n");
    else if (i >= kept) out += wxS("\\r");
    else out += *it;
  }
  return out;
}

// "\\" is one backslash and "\n" a line break; "\r" is a CR where only "\r"s follow it to the
// value's end (the one place a CR is written escaped). Any other backslash stays as it is, which
// is how files written before backslashes were escaped read as they always did.
wxString ConfItem_cls::UnescapeValue(const wxString& text) {
  if (text.find('\\') == wxString::npos) return text;
  wxString out;
  out.reserve(text.length());
  for (size_t i = 0; i < text.length(); ++i) {
    wxUniChar c = text[i];
    if (c == '\\' && i + 1 < text.length()) {
      wxUniChar next = text[i + 1];
      if (next == '\\') { out += '\\'; ++i; continue; }
      if (next == 'n') { out += '\n'; ++i; continue; }
      if (next == 'r' && TrailingCRs(text, i)) {
        for (; i + 1 < text.length(); i += 2) out += '\r';
        break;
      }
    }
    out += c;
  }
  return out;
}

bool ConfItem_cls::TakeLine(const wxString& line, wxString& rest) const {
  if (!line.StartsWith(mKey)) return false;
  // The line end (CRs before the LF too) was dropped where the line was read: a CR here is
  // part of the value.
  rest.assign(line, mKey.length(), wxString::npos);  // into rest's own storage: no new string
  if (rest.find('\\') != wxString::npos) rest = UnescapeValue(rest);
  return true;
}

int ConfArray_cls::CountDimension(const wxString& text) {
  int dim = 1;
  for (size_t i = 1; i < text.length(); ++i)
    if (text[i] == ' ') ++dim;
  if (!(dim <= CONFITEM_MAX_DIM)) {
    // Defaults are literals of the program: more than 16 values is a bug, not bad input.
    std::fprintf(stderr, "%s:%d: assertion failed: dimension <= 16\n", __FILE__, __LINE__);
    std::fflush(stderr);
    std::abort();
  }
  return dim;
}

// ---------------------------------------------------------------------------------------
// String

void ConfItemSTR_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (!text.empty()) mStr = text;
}

bool ConfItemSTR_cls::ReadStrLine(const wxString& line) {
  return TakeLine(line, mStr);
}

wxString ConfItemSTR_cls::Serialize() const {
  if (mStr == "!!SKIP!!") return wxString();
  return mKey + EscapeValue(mStr) + wxS("\n");
}

wxString ConfItemSTR_cls::GetItemStr() const { return mStr; }

// ---------------------------------------------------------------------------------------
// Scalars

void ConfItemINT_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (text.empty()) return;
  mStr = text;
  mValue = static_cast<int32_t>(static_cast<uint32_t>(ConfNum::ParseLong(mStr)));
}

bool ConfItemINT_cls::ReadStrLine(const wxString& line) {
  if (!TakeLine(line, mStr)) return false;
  // Low 32 bits, so 3000000000 wraps to a negative value as it always has.
  mValue = static_cast<int32_t>(static_cast<uint32_t>(ConfNum::ParseLong(mStr)));
  return true;
}

wxString ConfItemINT_cls::Serialize() const { return mKey + GetItemStr() + wxS("\n"); }
wxString ConfItemINT_cls::GetItemStr() const { return ConfNum::FormatInt(mValue); }

void ConfItemUINT_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (text.empty()) return;
  mStr = text;
  mValue = static_cast<uint32_t>(ConfNum::ParseLong(mStr));
}

bool ConfItemUINT_cls::ReadStrLine(const wxString& line) {
  if (!TakeLine(line, mStr)) return false;
  mValue = static_cast<uint32_t>(ConfNum::ParseLong(mStr));
  return true;
}

wxString ConfItemUINT_cls::Serialize() const { return mKey + GetItemStr() + wxS("\n"); }
wxString ConfItemUINT_cls::GetItemStr() const { return ConfNum::FormatUInt(mValue); }

namespace {
// The number of a float or double item's line into value; a number the item cannot hold is
// refused (reported, value unchanged) and gives false.
template <typename T>
bool TakeUsableNumber(const wxString& key, const wxString& text, T& value) {
  const double v = ConfNum::ParseDouble(text);
  if (!IsUsable<T>(v)) {
    ConfItem_cls::ReportRefused(key, text);
    return false;
  }
  value = static_cast<T>(v);
  return true;
}
}  // namespace

void ConfItemFLOAT_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (text.empty()) return;
  mStr = text;
  mValue = static_cast<float>(ConfNum::ParseDouble(mStr));
}

bool ConfItemFLOAT_cls::ReadStrLine(const wxString& line) {
  wxString text;
  if (!TakeLine(line, text)) return false;
  if (TakeUsableNumber(mKey, text, mValue)) mStr = text;
  return true;
}

wxString ConfItemFLOAT_cls::Serialize() const { return mKey + GetItemStr() + wxS("\n"); }
wxString ConfItemFLOAT_cls::GetItemStr() const { return ConfNum::FormatF(static_cast<double>(mValue)); }

void ConfItemDOUBLE_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (text.empty()) return;
  mStr = text;
  mValue = ConfNum::ParseDouble(mStr);
}

bool ConfItemDOUBLE_cls::ReadStrLine(const wxString& line) {
  wxString text;
  if (!TakeLine(line, text)) return false;
  if (TakeUsableNumber(mKey, text, mValue)) mStr = text;
  return true;
}

wxString ConfItemDOUBLE_cls::Serialize() const { return mKey + GetItemStr() + wxS("\n"); }
wxString ConfItemDOUBLE_cls::GetItemStr() const { return ConfNum::FormatG(mValue); }

void ConfItemBOOL_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (text.empty()) return;
  mStr = text;
  mValue = static_cast<uint32_t>(ConfNum::ParseLong(mStr)) != 0;
}

bool ConfItemBOOL_cls::ReadStrLine(const wxString& line) {
  if (!TakeLine(line, mStr)) return false;
  mValue = static_cast<uint32_t>(ConfNum::ParseLong(mStr)) != 0;
  return true;
}

wxString ConfItemBOOL_cls::Serialize() const { return mKey + GetItemStr() + wxS("\n"); }
wxString ConfItemBOOL_cls::GetItemStr() const { return mValue ? wxString(wxS("1")) : wxString(wxS("0")); }

// ---------------------------------------------------------------------------------------
// Arrays

void ConfItemINTARRAY_cls::SetItem(const wxString& key, const wxString& text) {
  mKey = key;
  ConfText::NoteKey(key);
  if (text.empty()) return;
  mStr = text;
  mDim = CountDimension(text);
  ReadStrLine(key + text);
}

bool ConfItemINTARRAY_cls::ReadStrLine(const wxString& line) {
  if (!TakeLine(line, mStr)) return false;
  mDim = 0;
  ValueReader reader(mStr);
  while (mDim < CONFITEM_MAX_DIM) {
    long long v = 0;
    ValueReader::Result r = reader.NextLongLong(v);
    if (r != ValueReader::kOk) break;
    mValues[mDim++] = v;
  }
  return true;
}

wxString ConfItemINTARRAY_cls::Serialize() const {
  // An empty integer array writes its key alone.
  if (mDim <= 0) return mKey + wxS("\n");
  return mKey + GetItemStr() + wxS("\n");
}

wxString ConfItemINTARRAY_cls::GetItemStr() const {
  return JoinValues(mValues, mDim, [](int64_t v) { return ConfNum::FormatInt(v); });
}

// Fixed-dimension arrays read exactly mDim values; missing ones keep what they held.
#define P3_CONFARRAY_FIXED(CLS, NEXT, ELEM_T, READ_T, FORMAT)                   \
  void CLS::SetItem(const wxString& key, const wxString& text) {                \
    mKey = key;                                                                 \
    ConfText::NoteKey(key);                                                     \
    if (text.empty()) return;                                                   \
    mStr = text;                                                                \
    mDim = CountDimension(text);                                                \
    ReadStrLine(key + text);                                                    \
  }                                                                             \
  bool CLS::ReadStrLine(const wxString& line) {                                 \
    wxString text;                                                              \
    if (!TakeLine(line, text)) return false;                                    \
    ValueReader reader(text);                                                   \
    ELEM_T values[CONFITEM_MAX_DIM];                                            \
    std::copy(mValues, mValues + CONFITEM_MAX_DIM, values);                     \
    for (int i = 0; i < ClampedDim(mDim); ++i) {                                \
      READ_T v{};                                                               \
      ValueReader::Result r = reader.NEXT(v);                                   \
      if (r == ValueReader::kEnd) break;                                        \
      if (!IsUsable<ELEM_T>(static_cast<double>(v))) {                          \
        ReportRefused(mKey, text);                                              \
        return true;                                                            \
      }                                                                         \
      values[i] = static_cast<ELEM_T>(v);                                       \
      if (r == ValueReader::kFail) break;                                       \
    }                                                                           \
    mStr = text;                                                                \
    std::copy(values, values + CONFITEM_MAX_DIM, mValues);                      \
    return true;                                                                \
  }                                                                             \
  wxString CLS::Serialize() const { return mKey + GetItemStr() + wxS("\n"); }       \
  wxString CLS::GetItemStr() const {                                            \
    return JoinValues(mValues, mDim, [](ELEM_T v) { return FORMAT; });          \
  }

P3_CONFARRAY_FIXED(ConfItemUINTARRAY_cls, NextUInt, uint32_t, uint32_t, ConfNum::FormatUInt(v))
P3_CONFARRAY_FIXED(ConfItemFLOATARRAY_cls, NextDouble, float, double,
                   ConfNum::FormatF(static_cast<double>(v)))
P3_CONFARRAY_FIXED(ConfItemDOUBLEARRAY_cls, NextDouble, double, double, ConfNum::FormatG(v))
P3_CONFARRAY_FIXED(ConfItemBOOLARRAY_cls, NextBool, bool, bool,
                   (v ? wxString(wxS("1")) : wxString(wxS("0"))))

#undef P3_CONFARRAY_FIXED

// ---------------------------------------------------------------------------------------
// Refused values

void ConfItem_cls::SetRefusalReporter(RefusalReporter reporter) {
  gRefusalReporter.store(reporter, std::memory_order_release);
}

void ConfItem_cls::ReportRefused(const wxString& key, const wxString& text) {
  if (RefusalReporter reporter = gRefusalReporter.load(std::memory_order_acquire)) {
    reporter(key, text);
    return;
  }
  std::fprintf(stderr, "Setting %s refused: \"%s\" is not a usable number; the old value stays.\n",
               static_cast<const char*>(key.utf8_str()), static_cast<const char*>(text.utf8_str()));
}
