// Settings item lists: an ordered, tagged set of settings items written and read as one
// "-BeginConfItem<tag>" ... "-EndConfItem" block. Used by every component that saves itself.
#pragma once

#include <functional>
#include <istream>
#include <vector>
#include <wx/string.h>

#include "CONFITEM/ConfItem.h"

namespace ConfText {
class StreamBuf;
}

class ConfItemList_cls {
 public:
  wxString mTag;
  std::vector<ConfItem_cls*> mItems;  // not owned: items are members of their owner
  // When cleared before the Add calls, items keep the values they hold and only get keys.
  bool mbApplyDefault = true;
  // When set, every line of the block is first given to this check; a line it refuses (false)
  // is not offered to the items. Owners use it to refuse values they cannot take.
  std::function<bool(const wxString&)> mLineCheck;

  ConfItemList_cls() = default;

  void SetTag(const wxString& tag);
  const wxString& GetTag() const { return mTag; }
  void SetApplyDefault(bool apply) { mbApplyDefault = apply; }
  void Clear() { mItems.clear(); }
  size_t GetCount() const { return mItems.size(); }
  ConfItem_cls* GetItem(size_t i) const { return i < mItems.size() ? mItems[i] : nullptr; }

  // Gives the item its key (and its default, unless defaults are off) and appends it.
  void Add(ConfItem_cls* item, const wxString& key, const wxString& defaultText);

  wxString SerializeAll() const;
  // Appends the whole tagged block to text.
  void SerializeAllWithTag(wxString& text) const;

  // Offers the line to every item (all of them); true when at least one took it.
  bool ReadStrLineAll(const wxString& line);
  // True when line (CRs at its end or not) opens this list's block.
  bool IsBeginLine(const wxString& line) const;
  // When line opens this list's block, reads the block's lines from the stream up to
  // "-EndConfItem" or the end of the stream and returns true; otherwise reads nothing. CRs before
  // a line's LF are its line end. From a settings text's own stream, a line no item could take
  // is passed over as bytes, and a block the text ends in before its end line is noted there.
  bool ReadStrLineAllWithTag(std::wistream& in, const wxString& line);

  // The rest of a block from a settings text's own stream, line by line as bytes.
  void ReadBlockBytes(ConfText::StreamBuf& buf);

  // First item whose key equals key exactly; null when none.
  ConfItem_cls* GetPCItem(const wxString& key) const;
  // Key of the item holding the value at address ("KEY=::DIM=j" for array element j).
  wxString GetHeaderStrFromPointer(const void* address) const;
  // Copies keys, texts and values position by position from a list of the same layout.
  void CopyListComponentFromP(const ConfItemList_cls* source);
  void CopyListComponentFromP(const ConfItemList_cls& source) { CopyListComponentFromP(&source); }

 private:
  // Which pairs of first characters the items' keys begin with, so that a line no key can begin
  // passes the list in one look (every line of a project is offered to hundreds of lists).
  // Worked out again when the items or any key changed (ConfText::KeyGeneration).
  struct KeyHeads {
    unsigned generation = ~0u;
    const void* items = nullptr;
    size_t count = 0;
    bool everyLine = false;  // a key of 0 or 1 character, or not ASCII: every line is offered
    unsigned long long pairs[16] = {};  // 1024 bits, by a hash of the first two characters
  };
  KeyHeads mKeyHeads;
  bool MayTake(const wxString& line);
};
