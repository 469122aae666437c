// Settings lines of the loader's blocks (see SettingsText.h).
#include "DATAIO/SettingsText.h"
#include "DATAIO/GrammerCodes.h"
#include <charconv>
#include <string>

// Turns variables into text lines and back, so that a block's settings can be written out and
// restored. Each Add call ties a key to a pair of closures over the caller's variable. Writing
// runs the write closures in the order of adding; reading hands the rest of a line to the read
// closure of the first item whose key matches. The closures keep raw pointers, so the variables
// must outlive the settings object and stay in place.
wxString SettingsFloatText(float v)
{
    // Fixed notation of the largest float takes 39 digits, a point, 6 decimals and perhaps a sign,
    // 47 characters at most, so 64 always suffice.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
    return wxString(buf, static_cast<size_t>(r.ptr - buf));
}

namespace {
std::vector<std::string> Words(const wxString& text)
{
    std::vector<std::string> out;
    const std::string s = text.ToStdString();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
            ++j;
        if (j > i)
            out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The word is taken by value because its commas are turned into points: "1,5" gives 1.5.
// Characters after the number are ignored, and v keeps its value when no number is found.
bool ParseDoubleWord(std::string w, double& v)
{
    for (char& c : w)
        if (c == ',')
            c = '.';
    const char* a = w.data();
    const char* b = a + w.size();
    if (a < b && *a == '+')
        ++a;
    const auto r = std::from_chars(a, b, v);
    return r.ec == std::errc() && a != b;
}

bool ParseLongWord(const std::string& w, long long& v)
{
    const char* a = w.data();
    const char* b = a + w.size();
    if (a < b && *a == '+')
        ++a;
    const auto r = std::from_chars(a, b, v);
    return r.ec == std::errc() && a != b;
}

wxString Escape(const wxString& v)
{
    wxString s = v;
    // CR LF goes first, so that a Windows line end becomes one escaped break with no CR left
    // before it. A raw line feed would split the value over two settings lines.
    s.Replace("\r\n", "\n");
    s.Replace("\n", "\\n");
    return s;
}

wxString Unescape(const wxString& v)
{
    wxString s = v;
    s.Replace("\\n", "\n");
    return s;
}
}  // namespace

bool SettingsParseDouble(const wxString& text, double& v)
{
    const std::vector<std::string> w = Words(text);
    return !w.empty() && ParseDoubleWord(w[0], v);
}

bool SettingsParseLong(const wxString& text, long long& v)
{
    const std::vector<std::string> w = Words(text);
    return !w.empty() && ParseLongWord(w[0], v);
}

bool SettingsGetLine(std::wistream& in, wxString& line)
{
    std::wstring w;
    if (!std::getline(in, w))
        return false;
    if (!w.empty() && w.back() == L'\r')
        w.pop_back();
    line = wxString(w);
    return true;
}

void SettingsText_cls::Add(const wxString& key, std::function<wxString()> w,
                           std::function<void(const wxString&)> r, const wxString& def)
{
    // The default passes through the same reader as a stored line, so the variable is set as soon
    // as it is added. This must come before r is moved from.
    r(def);
    mItems.push_back({key, std::move(w), std::move(r)});
}

void SettingsText_cls::AddInt(const wxString& key, int* v, const wxString& def)
{
    Add(key, [v] { return wxString::Format("%d", *v); },
        [v](const wxString& t) {
            long long x;
            // Text that is no number, or one outside the int range, leaves the variable as it was.
            if (SettingsParseLong(t, x) && x >= INT32_MIN && x <= INT32_MAX)
                *v = static_cast<int>(x);
        },
        def);
}

void SettingsText_cls::AddUInt(const wxString& key, unsigned* v, const wxString& def)
{
    Add(key, [v] { return wxString::Format("%u", *v); },
        [v](const wxString& t) {
            // Parsing into the wider signed type lets "-1" and 4294967296 be refused here instead
            // of wrapping in the cast.
            long long x;
            if (SettingsParseLong(t, x) && x >= 0 && x <= UINT32_MAX)
                *v = static_cast<unsigned>(x);
        },
        def);
}

void SettingsText_cls::AddFloat(const wxString& key, float* v, const wxString& def)
{
    Add(key, [v] { return SettingsFloatText(*v); },
        [v](const wxString& t) {
            double x;
            if (SettingsParseDouble(t, x))
                *v = static_cast<float>(x);
        },
        def);
}

void SettingsText_cls::AddFloats(const wxString& key, std::vector<float>* v, const wxString& def)
{
    Add(key,
        [v] {
            wxString s;
            for (size_t i = 0; i < v->size(); ++i)
                s << (i ? " " : "") << SettingsFloatText((*v)[i]);
            return s;
        },
        [v](const wxString& t) {
            const std::vector<std::string> w = Words(t);
            // The vector is never resized, so the caller must size it before adding. Surplus words
            // are dropped, and a bad word only skips its own slot: "1 x 3" read into 0 0 0 gives 1
            // 0 3.
            for (size_t i = 0; i < w.size() && i < v->size(); ++i) {
                double x;
                if (ParseDoubleWord(w[i], x))
                    (*v)[i] = static_cast<float>(x);
            }
        },
        def);
}

void SettingsText_cls::AddCodes(const wxString& key, std::vector<int>* v, const wxString& def)
{
    Add(key, [v] { return GrammerListText(*v); },
        [v](const wxString& t) { *v = GrammerClampList(GrammerParseList(t)); }, def);
}

void SettingsText_cls::AddText(const wxString& key, wxString* v, const wxString& def)
{
    Add(key, [v] { return Escape(*v); }, [v](const wxString& t) { *v = Unescape(t); }, def);
}

wxString SettingsText_cls::SerializeAll() const
{
    wxString s;
    // Nothing is put between key and value, so any "=" has to be part of the key.
    for (const Item& it : mItems)
        s << it.key << it.write() << "\n";
    return s;
}

void SettingsText_cls::SerializeAllWithTag(wxString& text) const
{
    text << "-BeginConfItem" << mTag << "\n" << SerializeAll() << "-EndConfItem\n";
}

bool SettingsText_cls::ReadStrLineAll(const wxString& line)
{
    wxString l = line;
    if (l.EndsWith("\r"))
        l.RemoveLast();
    for (Item& it : mItems) {
        // The first match wins: where one key begins another, the longer must be added earlier. A
        // matched line counts as taken even if its value could not be parsed.
        if (l.StartsWith(it.key)) {
            it.read(l.Mid(it.key.length()));
            return true;
        }
    }
    return false;
}

bool SettingsText_cls::ReadStrLineAllWithTag(std::wistream& in, const wxString& line)
{
    wxString l = line;
    if (l.EndsWith("\r"))
        l.RemoveLast();
    // On a mismatch nothing has been read from the stream, so the caller can offer the same line
    // to another block.
    if (l != "-BeginConfItem" + mTag)
        return false;
    wxString next;
    // The end of the stream closes the block like its end line does. Lines no item takes are
    // skipped, and items without a line keep their current values.
    while (SettingsGetLine(in, next)) {
        if (next == "-EndConfItem")
            break;
        ReadStrLineAll(next);
    }
    return true;
}

wxString GrammerListText(const std::vector<int>& codes)
{
    wxString s;
    for (size_t i = 0; i < codes.size(); ++i)
        s << (i ? " " : "") << wxString::Format("%d", codes[i]);
    return s;
}

std::vector<int> GrammerParseList(const wxString& text)
{
    std::vector<int> out;
    for (const std::string& w : Words(text)) {
        long long x;
        if (!ParseLongWord(w, x))
            break;
        // Codes beyond the int range are clamped to its limits, so 3000000000 becomes 2147483647.
        out.push_back(static_cast<int>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, x))));
    }
    return out;
}
