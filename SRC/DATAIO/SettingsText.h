// Settings lines of the loader's blocks: key=value lines in "-BeginConfItem"/"-EndConfItem"
// blocks, numbers in the C locale (a decimal comma is accepted when reading), newlines in
// texts written as backslash-n. A line belongs to the item whose key it begins with.
#pragma once
#include <functional>
#include <istream>
#include <vector>
#include <wx/string.h>

class SettingsText_cls {
public:
    explicit SettingsText_cls(const wxString& tag = wxString()) : mTag(tag) {}
    void SetTag(const wxString& tag) { mTag = tag; }
    const wxString& GetTag() const { return mTag; }

    void AddInt(const wxString& key, int* v, const wxString& def);
    void AddUInt(const wxString& key, unsigned* v, const wxString& def);
    void AddFloat(const wxString& key, float* v, const wxString& def);
    void AddFloats(const wxString& key, std::vector<float>* v, const wxString& def);
    void AddCodes(const wxString& key, std::vector<int>* v, const wxString& def);
    void AddText(const wxString& key, wxString* v, const wxString& def);

    // The items' lines in order, without block lines.
    wxString SerializeAll() const;
    // "-BeginConfItem" + tag, the lines, "-EndConfItem", appended to text.
    void SerializeAllWithTag(wxString& text) const;
    // Offers one line to the items; true when one took it.
    bool ReadStrLineAll(const wxString& line);
    // When line opens this block, reads the block's lines from the stream and returns true.
    bool ReadStrLineAllWithTag(std::wistream& in, const wxString& line);

private:
    struct Item {
        wxString key;
        std::function<wxString()> write;
        std::function<void(const wxString&)> read;
    };
    void Add(const wxString& key, std::function<wxString()> w, std::function<void(const wxString&)> r,
             const wxString& def);
    wxString mTag;
    std::vector<Item> mItems;
};

// Item-code lists: codes separated by one blank; parsing stops at the first non-number.
wxString GrammerListText(const std::vector<int>& codes);
std::vector<int> GrammerParseList(const wxString& text);

// Number texts in the C locale.
wxString SettingsFloatText(float v);  // "%f"
bool SettingsParseDouble(const wxString& text, double& v);
bool SettingsParseLong(const wxString& text, long long& v);
// Reads one line of a wide stream without its line end (CR before LF dropped).
bool SettingsGetLine(std::wistream& in, wxString& line);
