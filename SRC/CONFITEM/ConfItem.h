// Settings items: one typed key=value line of the settings text (ConfItemText).
// Every component keeps its persistent settings as such items; ConfItemList_cls groups them.
#pragma once

#include <cstdint>
#include <wx/string.h>

// Type codes of the items; stored in mType and used by lists to tell items apart.
enum ConfItemType : int {
  CONFITEM_STR = 1,
  CONFITEM_INT = 2,
  CONFITEM_INTARRAY = 3,
  CONFITEM_UINT = 4,
  CONFITEM_UINTARRAY = 5,
  CONFITEM_FLOAT = 6,
  CONFITEM_FLOATARRAY = 7,
  CONFITEM_DOUBLE = 8,
  CONFITEM_DOUBLEARRAY = 9,
  CONFITEM_BOOL = 10,
  CONFITEM_BOOLARRAY = 11,
};

// Elements an array item holds inline.
constexpr int CONFITEM_MAX_DIM = 16;

class ConfItem_cls {
 public:
  wxString mKey;   // ends in "=" by convention, so a line reads key=value
  wxString mStr;   // last text given by SetItem or read by ReadStrLine
  int mType = 0;   // a ConfItemType code

  ConfItem_cls() : mKey("NONE"), mStr("NONE") {}
  virtual ~ConfItem_cls() = default;

  // Sets the key and, when text is not empty, the value.
  virtual void SetItem(const wxString& key, const wxString& text) = 0;
  // Takes the value from the line when the line begins with the key; false otherwise.
  virtual bool ReadStrLine(const wxString& line) = 0;
  // The whole line with its newline (empty for a skipped string item).
  virtual wxString Serialize() const = 0;
  // The value alone, as it would be written.
  virtual wxString GetItemStr() const = 0;

  const wxString& GetKey() const { return mKey; }
  int GetType() const { return mType; }

  // String values on one line: a backslash is written "\\", a line break "\n" and each CR that
  // ends the value "\r" (raw, it would read as part of the line end). Reading also
  // accepts files written before backslashes were escaped (a lone backslash stays).
  static wxString EscapeValue(const wxString& text);
  static wxString UnescapeValue(const wxString& text);

  // A number item's line whose value is not finite or does not fit the item's type (1e39 for
  // a float) is refused: the item keeps its value and the reporter is told the key and the
  // text. The message boxes install the reporter; without one the line goes to stderr.
  using RefusalReporter = void (*)(const wxString& key, const wxString& text);
  static void SetRefusalReporter(RefusalReporter reporter);
  static void ReportRefused(const wxString& key, const wxString& text);

 protected:
  ConfItem_cls(const ConfItem_cls&) = default;
  ConfItem_cls& operator=(const ConfItem_cls&) = default;

  // The rest of the line after the key with the escapes undone;
  // false when the line is not this item's line.
  bool TakeLine(const wxString& line, wxString& rest) const;
};

// Second base of the array items.
class ConfArray_cls {
 public:
  // Number of elements a default text describes: blanks after the first character plus one.
  // More than 16 is a programming error and aborts with "dimension <= 16".
  static int CountDimension(const wxString& text);
};

class ConfItemSTR_cls : public ConfItem_cls {
 public:
  ConfItemSTR_cls() { mType = CONFITEM_STR; }
  ConfItemSTR_cls(const wxString& key, const wxString& text) : ConfItemSTR_cls() { SetItem(key, text); }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemINT_cls : public ConfItem_cls {
 public:
  int32_t mValue = 0;
  ConfItemINT_cls() { mType = CONFITEM_INT; }
  ConfItemINT_cls(const wxString& key, const wxString& text) : ConfItemINT_cls() { SetItem(key, text); }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemUINT_cls : public ConfItem_cls {
 public:
  uint32_t mValue = 0;
  ConfItemUINT_cls() { mType = CONFITEM_UINT; }
  ConfItemUINT_cls(const wxString& key, const wxString& text) : ConfItemUINT_cls() { SetItem(key, text); }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemFLOAT_cls : public ConfItem_cls {
 public:
  float mValue = 0.0f;
  ConfItemFLOAT_cls() { mType = CONFITEM_FLOAT; }
  ConfItemFLOAT_cls(const wxString& key, const wxString& text) : ConfItemFLOAT_cls() { SetItem(key, text); }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemDOUBLE_cls : public ConfItem_cls {
 public:
  double mValue = 0.0;
  ConfItemDOUBLE_cls() { mType = CONFITEM_DOUBLE; }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemBOOL_cls : public ConfItem_cls {
 public:
  bool mValue = false;
  ConfItemBOOL_cls() { mType = CONFITEM_BOOL; }
  ConfItemBOOL_cls(const wxString& key, const wxString& text) : ConfItemBOOL_cls() { SetItem(key, text); }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

// Variable dimension: reading sets the count to the number of values found (at most 16).
class ConfItemINTARRAY_cls : public ConfItem_cls, public ConfArray_cls {
 public:
  int32_t mDim = 0;
  int64_t mValues[CONFITEM_MAX_DIM] = {};
  ConfItemINTARRAY_cls() { mType = CONFITEM_INTARRAY; }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

// The other arrays have a fixed dimension, set by SetItem from the default text.
class ConfItemUINTARRAY_cls : public ConfItem_cls, public ConfArray_cls {
 public:
  int32_t mDim = 0;
  uint32_t mValues[CONFITEM_MAX_DIM] = {};
  ConfItemUINTARRAY_cls() { mType = CONFITEM_UINTARRAY; }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemFLOATARRAY_cls : public ConfItem_cls, public ConfArray_cls {
 public:
  int32_t mDim = 0;
  float mValues[CONFITEM_MAX_DIM] = {};
  ConfItemFLOATARRAY_cls() { mType = CONFITEM_FLOATARRAY; }
  ConfItemFLOATARRAY_cls(const wxString& key, const wxString& text) : ConfItemFLOATARRAY_cls() {
    SetItem(key, text);
  }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemDOUBLEARRAY_cls : public ConfItem_cls, public ConfArray_cls {
 public:
  int32_t mDim = 0;
  double mValues[CONFITEM_MAX_DIM] = {};
  ConfItemDOUBLEARRAY_cls() { mType = CONFITEM_DOUBLEARRAY; }
  ConfItemDOUBLEARRAY_cls(const wxString& key, const wxString& text) : ConfItemDOUBLEARRAY_cls() {
    SetItem(key, text);
  }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

class ConfItemBOOLARRAY_cls : public ConfItem_cls, public ConfArray_cls {
 public:
  int32_t mDim = 0;
  bool mValues[CONFITEM_MAX_DIM] = {};
  ConfItemBOOLARRAY_cls() { mType = CONFITEM_BOOLARRAY; }
  void SetItem(const wxString& key, const wxString& text) override;
  bool ReadStrLine(const wxString& line) override;
  wxString Serialize() const override;
  wxString GetItemStr() const override;
};

// Locale-independent number text used by the items (also handy for other settings writers).
namespace ConfNum {
wxString FormatInt(long long v);
wxString FormatUInt(unsigned long long v);
wxString FormatF(double v);  // like "%f" in the C locale
wxString FormatG(double v);  // like "%g" in the C locale
// strtol rules (white space, sign, digits, clamped to 64 bits); 0 when there is no number.
long long ParseLong(const wxString& text);
// strtod rules in the C locale; a decimal comma is accepted as well as a point.
double ParseDouble(const wxString& text);
}  // namespace ConfNum
