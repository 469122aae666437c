// Settings item lists: tagged blocks of settings lines, key look-up, value headers for undo
// commands and value copies between two lists of one layout.
#include "CONFITEM/ConfItemList.h"
#include "CONFITEM/ConfItemText.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Wide literals: a line is compared with them without converting them each time.
const wchar_t* const kBeginLine = L"-BeginConfItem";
constexpr size_t kBeginLength = 14;
const wchar_t* const kEndLine = L"-EndConfItem";
constexpr size_t kEndLength = 12;

template <typename T>
void CopyScalar(ConfItem_cls* dst, const ConfItem_cls* src) {
  static_cast<T*>(dst)->mValue = static_cast<const T*>(src)->mValue;
}

template <typename T>
void CopyArray(ConfItem_cls* dst, const ConfItem_cls* src) {
  T* d = static_cast<T*>(dst);
  const T* s = static_cast<const T*>(src);
  d->mDim = s->mDim;
  for (int i = 0; i < CONFITEM_MAX_DIM; ++i) d->mValues[i] = s->mValues[i];
}

template <typename T>
bool ArrayHolds(const ConfItem_cls* item, const void* address, int& index) {
  const T* a = static_cast<const T*>(item);
  for (int j = 0; j < a->mDim && j < CONFITEM_MAX_DIM; ++j) {
    if (static_cast<const void*>(&a->mValues[j]) == address) {
      index = j;
      return true;
    }
  }
  return false;
}

}  // namespace

void ConfItemList_cls::Add(ConfItem_cls* item, const wxString& key, const wxString& defaultText) {
  if (!item) return;
  item->SetItem(key, mbApplyDefault ? defaultText : wxString());
  mItems.push_back(item);
}

wxString ConfItemList_cls::SerializeAll() const {
  wxString out;
  for (const ConfItem_cls* item : mItems) out += item->Serialize();
  return out;
}

void ConfItemList_cls::SerializeAllWithTag(wxString& text) const {
  text += kBeginLine;
  text += mTag;
  text += wxS("\n");
  text += SerializeAll();
  text += kEndLine;
  text += wxS("\n");
}

namespace {
unsigned PairBit(wchar_t c0, wchar_t c1) {
  return (static_cast<unsigned>(c0) * 131u + static_cast<unsigned>(c1)) & 1023u;
}
}  // namespace

bool ConfItemList_cls::MayTake(const wxString& line) {
  KeyHeads& h = mKeyHeads;
  const unsigned generation = ConfText::KeyGeneration();
  if (h.generation != generation || h.items != mItems.data() || h.count != mItems.size()) {
    h = KeyHeads();
    h.generation = generation;
    h.items = mItems.data();
    h.count = mItems.size();
    for (const ConfItem_cls* item : mItems) {
      const wxString& key = item->mKey;
      if (key.length() < 2 || key[0].GetValue() >= 128 || key[1].GetValue() >= 128) {
        h.everyLine = true;
        break;
      }
      const unsigned bit = PairBit(key[0].GetValue(), key[1].GetValue());
      h.pairs[bit / 64] |= 1ull << (bit % 64);
    }
  }
  if (h.everyLine) return true;
  if (line.length() < 2) return false;
  const unsigned bit = PairBit(line[0].GetValue(), line[1].GetValue());
  return (h.pairs[bit / 64] >> (bit % 64)) & 1u;
}

bool ConfItemList_cls::ReadStrLineAll(const wxString& line) {
  if (!MayTake(line)) return false;
  // An item takes only lines that begin with its key: one whose key is longer than the line, or
  // differs from it in the first or the last character of the key (the "=" of most keys), is
  // passed over without a call (every line of a project is offered to hundreds of lists).
  const size_t length = line.length();
  const wchar_t* text = line.wx_str();
  bool taken = false;
  for (ConfItem_cls* item : mItems) {
    const wxString& key = item->mKey;
    const size_t n = key.length();
    if (n > 0) {
      if (n > length) continue;
      const wchar_t* k = key.wx_str();
      if (k[0] != text[0] || k[n - 1] != text[n - 1]) continue;
    }
    ConfText::NoteLineReachedItem();
    if (item->ReadStrLine(line)) taken = true;
  }
  return taken;
}

void ConfItemList_cls::SetTag(const wxString& tag) {
  mTag = tag;
  ConfText::NoteTag(tag);
}

bool ConfItemList_cls::IsBeginLine(const wxString& line) const {
  // Most lines offered open no block: passed over at their first character.
  if (line.empty() || line[0] != '-') return false;
  const size_t length = ConfText::WithoutTrailingCR(line.wx_str(), line.length());
  return length == kBeginLength + mTag.length() && line.compare(0, kBeginLength, kBeginLine) == 0 &&
         line.compare(kBeginLength, mTag.length(), mTag) == 0;
}

bool ConfItemList_cls::ReadStrLineAllWithTag(std::wistream& in, const wxString& line) {
  if (!IsBeginLine(line)) return false;
  if (ConfText::StreamBuf* buf = ConfText::BufOf(in)) {
    ReadBlockBytes(*buf);
    return true;
  }
  std::wstring raw;
  wxString l;
  while (std::getline(in, raw)) {
    raw.resize(ConfText::WithoutTrailingCR(raw.data(), raw.size()));
    if (raw == kEndLine) break;
    l = raw;
    if (mLineCheck && !mLineCheck(l)) continue;
    ReadStrLineAll(l);  // lines that no item takes belong to other versions: ignored
  }
  return true;
}

void ConfItemList_cls::ReadBlockBytes(ConfText::StreamBuf& buf) {
  // The shortest key of each first character: a line no key can begin is not made text at all
  // (a blank line, a line of junk however long).
  unsigned shortest[128] = {};
  bool anyLine = static_cast<bool>(mLineCheck), wide = false;
  for (const ConfItem_cls* item : mItems) {
    const size_t n = item->mKey.length();
    const wchar_t c = n ? item->mKey[0].GetValue() : 0;
    if (n == 0) anyLine = true;
    else if (c >= 128) wide = true;
    else if (shortest[c] == 0 || n < shortest[c]) shortest[c] = static_cast<unsigned>(std::min<size_t>(n, 1u << 30));
  }
  const char* data = buf.Data();
  const size_t size = buf.Size();
  const size_t begin = buf.BytePos();
  size_t at = begin;
  bool ended = false;
  wxString l;
  while (at < size) {
    const char* p = data + at;
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', size - at));
    const size_t length = nl ? static_cast<size_t>(nl - p) : size - at;
    const size_t next = nl ? at + length + 1 : size;
    const size_t n = ConfText::WithoutTrailingCR(p, length);
    at = next;
    if (n == kEndLength && std::memcmp(p, "-EndConfItem", kEndLength) == 0) {
      ended = true;
      break;
    }
    bool candidate = anyLine;
    if (!candidate && n > 0) {
      const unsigned char c = static_cast<unsigned char>(p[0]);
      candidate = c >= 128 ? wide : shortest[c] != 0 && n >= shortest[c];
    }
    if (!candidate) continue;
    ConfText::AssignUtf8(l, p, n);
    if (mLineCheck && !mLineCheck(l)) continue;
    ReadStrLineAll(l);  // lines that no item takes belong to other versions: ignored
  }
  buf.SeekByte(at);
  if (!ended)
    buf.NoteProblem(begin ? begin - 1 : 0, "the block \"-BeginConfItem" + mTag + "\" has no \"-EndConfItem\"");
}

ConfItem_cls* ConfItemList_cls::GetPCItem(const wxString& key) const {
  for (ConfItem_cls* item : mItems)
    if (item->mKey == key) return item;
  return nullptr;
}

wxString ConfItemList_cls::GetHeaderStrFromPointer(const void* address) const {
  for (const ConfItem_cls* item : mItems) {
    int j = -1;
    switch (item->mType) {
      case CONFITEM_STR:
        if (static_cast<const void*>(&item->mStr) == address) return item->mKey;
        break;
      case CONFITEM_INT:
        if (&static_cast<const ConfItemINT_cls*>(item)->mValue == address) return item->mKey;
        break;
      case CONFITEM_UINT:
        if (&static_cast<const ConfItemUINT_cls*>(item)->mValue == address) return item->mKey;
        break;
      case CONFITEM_FLOAT:
        if (&static_cast<const ConfItemFLOAT_cls*>(item)->mValue == address) return item->mKey;
        break;
      case CONFITEM_DOUBLE:
        if (&static_cast<const ConfItemDOUBLE_cls*>(item)->mValue == address) return item->mKey;
        break;
      case CONFITEM_BOOL:
        if (&static_cast<const ConfItemBOOL_cls*>(item)->mValue == address) return item->mKey;
        break;
      case CONFITEM_INTARRAY:
        if (ArrayHolds<ConfItemINTARRAY_cls>(item, address, j))
          return item->mKey + "::DIM=" + ConfNum::FormatInt(j);
        break;
      case CONFITEM_FLOATARRAY:
        if (ArrayHolds<ConfItemFLOATARRAY_cls>(item, address, j))
          return item->mKey + "::DIM=" + ConfNum::FormatInt(j);
        break;
      case CONFITEM_DOUBLEARRAY:
        if (ArrayHolds<ConfItemDOUBLEARRAY_cls>(item, address, j))
          return item->mKey + "::DIM=" + ConfNum::FormatInt(j);
        break;
      default:  // unsigned and boolean arrays are never addressed by undo commands
        break;
    }
  }
  return wxString();
}

void ConfItemList_cls::CopyListComponentFromP(const ConfItemList_cls* source) {
  if (!source) return;
  // Lists of one class have one layout; stop at the shorter one and skip any item whose
  // type differs rather than reading it as the wrong class.
  size_t n = std::min(mItems.size(), source->mItems.size());
  for (size_t i = 0; i < n; ++i) {
    ConfItem_cls* dst = mItems[i];
    const ConfItem_cls* src = source->mItems[i];
    if (!dst || !src || dst->mType != src->mType) continue;
    switch (dst->mType) {
      case CONFITEM_STR: break;
      case CONFITEM_INT: CopyScalar<ConfItemINT_cls>(dst, src); break;
      case CONFITEM_UINT: CopyScalar<ConfItemUINT_cls>(dst, src); break;
      case CONFITEM_FLOAT: CopyScalar<ConfItemFLOAT_cls>(dst, src); break;
      case CONFITEM_DOUBLE: CopyScalar<ConfItemDOUBLE_cls>(dst, src); break;
      case CONFITEM_BOOL: CopyScalar<ConfItemBOOL_cls>(dst, src); break;
      case CONFITEM_INTARRAY: CopyArray<ConfItemINTARRAY_cls>(dst, src); break;
      case CONFITEM_UINTARRAY: CopyArray<ConfItemUINTARRAY_cls>(dst, src); break;
      case CONFITEM_FLOATARRAY: CopyArray<ConfItemFLOATARRAY_cls>(dst, src); break;
      case CONFITEM_DOUBLEARRAY: CopyArray<ConfItemDOUBLEARRAY_cls>(dst, src); break;
      case CONFITEM_BOOLARRAY: CopyArray<ConfItemBOOLARRAY_cls>(dst, src); break;
      default: continue;  // unknown type: skipped entirely
    }
    dst->mKey = src->mKey;
    ConfText::NoteKey(dst->mKey);
    dst->mStr = src->mStr;
  }
}
