// POV-Ray number, vector, colour and item-list text; the base of every POV-Ray writer.
// Numbers go through std::to_chars, which never looks at the process locale.
#include "POVRAY/PovSerialize.h"
#include "BASE/FileCheker.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

// Builds scene text from the bottom up: the Append cores format numbers into stack buffers and
// append them to a std::string, and the layers above wrap them into vectors, colours and rotations
// and hand back wxString. The fixed and the short forms share AppendFixed, the short ones trimming
// its result, while the %g forms go through AppendG. The item-list pair is the part that keeps
// state in the object between calls; the path hook is a class-wide pointer consulted when an image
// map is written.
const wxString PovSerialize_cls::mAstrAxis[3] = {"x", "y", "z"};
const wxString PovSerialize_cls::mAstrAxisUC[3] = {"X", "Y", "Z"};

namespace {
constexpr int kMaxDecimals = 60;

// Exponent of x once rounded to sig significant digits (9.9996e-5 at 4 digits counts as 1e-4).
int DecimalExponent(double x, int sig)
{
    char sci[64];
    // The precision counts digits after the point, so sig - 1 of them plus the leading digit make
    // sig significant digits.
    auto r = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific, sig - 1);
    const char* e = std::find(sci, r.ptr, 'e');
    int ex = 0;
    if (e != r.ptr) {
        const char* s = e + 1;
        // std::from_chars accepts a minus sign but not a plus, so without this skip "e+05" would
        // leave the exponent at 0.
        if (s != r.ptr && *s == '+') ++s;
        std::from_chars(s, r.ptr, ex);
    }
    return ex;
}
}  // namespace

void PovSerialize_cls::AppendFixed(std::string& out, double x, int p)
{
    p = std::clamp(p, 0, kMaxDecimals);
    int dec = p;
    // Zero has no leading digit to preserve, so it keeps plain p decimals.
    if (std::isfinite(x) && x != 0.0) {
        const int sig = std::max(p, 1);
        // Decimals needed to show sig digits. For x = 0.00012345 and p = 3 the exponent is -4, so
        // need = 3 - 1 + 4 = 6 and the text is "0.000123" instead of "0.000". For 0.5 need is 3,
        // no more than p, and nothing changes.
        const int need = sig - 1 - DecimalExponent(x, sig);
        if (need > p) dec = std::min(need, 400);
    }
    // Largest double in fixed notation: 309 digits, a sign, a point and the decimals.
    char buf[320 + 400 + 8];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, dec);
    char* end = r.ptr;
    if (dec > p) {
        char* point = std::find(buf, end, '.');
        // Trimming stops at p decimals, so only the extra ones can go: 0.05 with p = 3 is first
        // written as "0.0500" and ends as "0.050".
        char* keep = (point == end) ? end : point + 1 + p;
        while (end > keep && end[-1] == '0') --end;
        if (p == 0 && end > buf && end[-1] == '.') --end;
    }
    out.append(buf, end);
}

void PovSerialize_cls::AppendG(std::string& out, double x)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 6);
    out.append(buf, r.ptr);
}

void PovSerialize_cls::AppendInt(std::string& out, long long n)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr);
}

wxString PovSerialize_cls::PovOutd(double x, int p)
{
    std::string s;
    AppendFixed(s, x, p);
    return FromAscii(s);
}

wxString PovSerialize_cls::PovOutf(float x, int p) { return PovOutd(x, p); }

wxString PovSerialize_cls::PovOutf(const wxString& prefix, float x, int p) { return prefix + PovOutd(x, p); }

namespace {
// Each component picks its own number of decimals in AppendFixed, so one tiny component gets
// longer without changing its neighbours.
template <typename T>
wxString Vector(const wxString& prefix, const T* v, int n, int p)
{
    std::string s = "<";
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        PovSerialize_cls::AppendFixed(s, v[i], p);
    }
    s += '>';
    return prefix + PovSerialize_cls::FromAscii(s);
}

template <typename T>
wxString VectorShort(const wxString& prefix, const T* v, int n, int p)
{
    wxString s = prefix + "<";
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        // Shortened one component at a time, since trimming the joined text would reach only the
        // last number: 1.5 and 2 with p = 3 give "<1.5,2>".
        s += PovSerialize_cls::GetShortString(PovSerialize_cls::PovOutd(v[i], p));
    }
    return s + ">";
}

wxString VectorG(const wxString& prefix, const float* v, int n)
{
    std::string s = "<";
    for (int i = 0; i < n; ++i) {
        if (i) s += ',';
        PovSerialize_cls::AppendG(s, v[i]);
    }
    s += '>';
    return prefix + PovSerialize_cls::FromAscii(s);
}
}  // namespace

wxString PovSerialize_cls::PovOut2f(const wxString& prefix, const float v[2], int p) { return Vector(prefix, v, 2, p); }
wxString PovSerialize_cls::PovOut3f(const wxString& prefix, const float v[3], int p) { return Vector(prefix, v, 3, p); }
wxString PovSerialize_cls::PovOut3d(const wxString& prefix, const double v[3], int p) { return Vector(prefix, v, 3, p); }
wxString PovSerialize_cls::PovOut4f(const wxString& prefix, const float v[4], int p) { return Vector(prefix, v, 4, p); }

wxString PovSerialize_cls::PovOut3ui(const wxString& prefix, const unsigned v[3])
{
    std::string s = "<";
    for (int i = 0; i < 3; ++i) {
        if (i) s += ',';
        AppendInt(s, static_cast<int>(v[i]));
    }
    s += '>';
    return prefix + FromAscii(s);
}

wxString PovSerialize_cls::PovOutg(double x)
{
    std::string s;
    AppendG(s, x);
    return FromAscii(s);
}

wxString PovSerialize_cls::PovOut3(const wxString& prefix, float a, float b, float c)
{
    const float v[3] = {a, b, c};
    return VectorG(prefix, v, 3);
}

wxString PovSerialize_cls::PovOut4(const wxString& prefix, float a, float b, float c, float d)
{
    const float v[4] = {a, b, c, d};
    return VectorG(prefix, v, 4);
}

void PovSerialize_cls::PushBackPovOut3f(wxString* out, const wxString& prefix, const float v[3], int p)
{
    *out += PovOut3f(prefix, v, p);
}

wxString PovSerialize_cls::PovOutRotation(const wxString& prefix, const double a[4])
{
    // POV-Ray applies a single rotate vector in the fixed order x, y, z, so this z, y, x, z
    // sequence needs a statement for each angle. For a = {30, 0, 45, 0} the output is
    // "rotate<0,45,0>" and then "rotate<0,0,30>", each after the prefix.
    wxString out;
    // (index, axis) in writing order; a NaN counts as nonzero.
    static const int kOrder[4][2] = {{3, 2}, {2, 1}, {1, 0}, {0, 2}};
    for (const auto& o : kOrder) {
        const double v = a[o[0]];
        if (v == 0.0) continue;
        float r[3] = {0.f, 0.f, 0.f};
        r[o[1]] = static_cast<float>(v);
        out += VectorG(prefix + "rotate", r, 3) + "\n";
    }
    return out;
}

wxString PovSerialize_cls::GetShortString(const wxString& s)
{
    // Without a point the trailing zeros belong to the integer: "100" must stay, while "2.500"
    // becomes "2.5" and "3.000" becomes "3".
    if (s.Find('.') == wxNOT_FOUND) return s;
    size_t n = s.length();
    while (n > 0 && s[n - 1] == '0') --n;
    if (n > 0 && s[n - 1] == '.') --n;
    return s.Left(n);
}

// Six decimals hide the noise of a float widened to double: 0.1f gives "0.100000" and then "0.1".
wxString PovSerialize_cls::GetShortString(float x) { return GetShortString(PovOutf(x, 6)); }

wxString PovSerialize_cls::PovOutfS(float x, int p) { return GetShortString(PovOutf(x, p)); }

wxString PovSerialize_cls::PovOut3fS(const wxString& prefix, const float v[3], int p)
{
    return VectorShort(prefix, v, 3, p);
}

wxString PovSerialize_cls::PovOut3dS(const wxString& prefix, const double v[3], int p)
{
    return VectorShort(prefix, v, 3, p);
}

wxString PovSerialize_cls::GetTab(int n)
{
    if (n < 0 || n > 7) return wxString();
    return wxString(n, '\t');
}

void PovSerialize_cls::SerializeItem(wxString& out, const wxString& item)
{
    if (mnItemsPerLine <= 0) mnItemsPerLine = 1;  // a zero would divide by zero
    // The count before the item decides whether a line opens, the count after it whether the line
    // ends. With three per line, items 1 and 4 get the indent and item 3 gets the line break.
    // Start a new list with the counter at 0, or its first item may lack the indent.
    if (mnItemCount % mnItemsPerLine == 0) out += mstrIndent + "\t";
    out += item + ",";
    ++mnItemCount;
    if (mnItemCount % mnItemsPerLine == 0) out += "\n";
}

void PovSerialize_cls::SerializeCloseItem(wxString& out)
{
    // Ends a partly filled line only; after a full one SerializeItem has already written the
    // break.
    if (mnItemsPerLine > 0 && mnItemCount % mnItemsPerLine != 0) out += "\n";
    out += mstrIndent + "}\n";
}

wxString PovSerialize_cls::PovOut4fRGBTfromRGBA(const float rgba[4], int p, bool withKeyword, bool filterAlpha)
{
    std::string s;
    if (filterAlpha) {
        if (withKeyword) s = "rgbt ";
        s += '<';
        for (int i = 0; i < 3; ++i) {
            AppendFixed(s, rgba[i], p);
            s += ',';
        }
        // The transmit value is left as an expression for POV-Ray to evaluate, so the scene must
        // declare FilterAlpha before this text. Multiplication binds tighter: alpha 0.25 means 1 -
        // (0.25 * FilterAlpha).
        s += "1-";
        AppendFixed(s, rgba[3], p);
        s += "*FilterAlpha>";
        return FromAscii(s);
    }
    // The comparison is exact, so an alpha just below 1 still takes the four-component form.
    // Without the keyword, the caller must be ready for either three or four components.
    if (rgba[3] == 1.0f) {
        if (withKeyword) s = "rgb ";
        return FromAscii(s) + Vector(wxString(), rgba, 3, p);
    }
    if (withKeyword) s = "rgbt ";
    const float v[4] = {rgba[0], rgba[1], rgba[2], 1.0f - rgba[3]};
    return FromAscii(s) + Vector(wxString(), v, 4, p);
}

wxString PovSerialize_cls::PovOut5rgbft(const float v[5], int p) { return Vector(wxString("rgbft "), v, 5, p); }

// Two layers of opacity b let (1 - b)^2 of the light through; setting that to 1 - a gives b = 1 -
// sqrt(1 - a). An a of 0.75 becomes 0.5. The value must not exceed 1, or the root is NaN.
void PovSerialize_cls::GetAlphaForMultiLayer2(float& a) { a = static_cast<float>(1.0 - std::sqrt(1.0 - a)); }

wxString PovSerialize_cls::PovIdentifier(const wxString& name)
{
    std::string id;
    bool changed = false;
    for (wxUniChar c : name) {
        const unsigned v = c.GetValue();
        // Explicit ASCII ranges keep the result independent of the locale, which a character-class
        // function would not.
        const bool ok = (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') || v == '_';
        id += ok ? static_cast<char>(v) : '_';
        changed = changed || !ok;
    }
    // Tested after the replacement, so a name such as "2nd" becomes "_2nd" and then also receives
    // the hash.
    if (id.empty() || (id[0] >= '0' && id[0] <= '9')) {
        id.insert(0, "_");
        changed = true;
    }
    if (changed) {
        // FNV-1a over the name's UTF-8 bytes.
        const wxScopedCharBuffer bytes = name.utf8_str();
        // Hashes the original name rather than id, because the replacement has already merged
        // different names: "a b" and "a-b" both turn into "a_b" and differ only by this suffix.
        uint32_t h = 2166136261u;
        for (size_t i = 0; i < bytes.length(); ++i) h = (h ^ static_cast<unsigned char>(bytes.data()[i])) * 16777619u;
        // Room for the underscore, eight hex digits and the terminating zero.
        char hex[10];
        std::snprintf(hex, sizeof hex, "_%08x", static_cast<unsigned>(h));
        id += hex;
    }
    return wxString::FromAscii(id.data(), id.size());
}

wxString (*PovSerialize_cls::msfnPovFilePath)(const wxString&) = nullptr;

const char* PovSerialize_cls::UnionOpen(size_t count)
{
    return count >= 2 ? "union{" : count == 1 ? "object{" : "sphere{0,0";
}

namespace {
template <class Text>
void FitUnionIn(Text& out, size_t at, size_t count)
{
    // Two or more objects form a proper union, so the text stays as written.
    if (count >= 2) return;
    const size_t length = out.compare(at, 7, "union {") == 0 ? 7 : 6;
    // Any other text at this position is left alone, which also makes a second call on a replaced
    // opening harmless.
    if (length == 6 && out.compare(at, 6, "union{") != 0) return;
    // The openings differ in length, so positions noted behind this one shift: replacing "union{"
    // adds one character for "object{" and four for "sphere{0,0".
    out.replace(at, length, PovSerialize_cls::UnionOpen(count));
}
}  // namespace

void PovSerialize_cls::FitUnion(wxString& out, size_t at, size_t count) { FitUnionIn(out, at, count); }

void PovSerialize_cls::FitUnion(std::string& out, size_t at, size_t count) { FitUnionIn(out, at, count); }

wxString PovSerialize_cls::PovQuote(const wxString& s)
{
    wxString q = "\"";
    for (wxUniChar c : s) {
        if (c == '\\' || c == '"') q += '\\';
        q += c;
    }
    return q + "\"";
}

void PovSerialize_cls::GetStrPovPigmentImageMap(wxString& out, const wxString& file, bool interpolate, bool uvMapping,
                                                int mapType, float alpha, float gamma)
{
    if (file.empty()) return;
    if (uvMapping) out += "uv_mapping ";
    // The path goes through the hook before quoting, so backslashes in the hook's result are
    // escaped too. The image type is taken from the name as given.
    out += "image_map { " + FileCheker_cls(file).GetStrImageType() + " " + PovQuote(PovFilePath(file));
    out += " gamma " + PovOutf(gamma, 2);
    if (interpolate) out += " interpolate 2";
    // Opaque images omit the clause; alpha 0.25 gives "transmit all 0.750".
    if (alpha != 1.0f) out += " transmit all " + PovOutf(1.0f - alpha, 3);
    // A blank keeps map_type apart from the number before it.
    if (mapType != 0) out += wxString::Format(" map_type %d", mapType);
    // Closes the image_map only; an enclosing pigment block is left to the caller.
    out += "}";
}
