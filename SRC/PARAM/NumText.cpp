// Number <-> text conversions of the key and parameter text forms (see NumText.h).
#include "PARAM/NumText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace NumText {

// Writes and reads numbers with to_chars and from_chars, which ignore the locale. ParseDouble
// wants the whole token to be a number; ParseLong takes the leading digits and ignores the rest.
std::string Format(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // -0.0 compares equal to 0.0, so the assignment drops the sign.
    if (value == 0.0) value = 0.0;  // no "-0"
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, res.ptr);
}

wxString FormatWx(double value) { return wxString::FromAscii(Format(value).c_str()); }

bool ParseDouble(const std::string& tokenIn, double& value) {
    std::string token = tokenIn;
    for (char& c : token)
        if (c == ',') c = '.';
    const char* b = token.c_str();
    const char* e = b + token.size();
    // from_chars does not accept a leading plus.
    if (b != e && *b == '+') ++b;
    if (b == e) return false;
    if (!std::strcmp(b, "nan") || !std::strcmp(b, "-nan")) {
        value = std::nan("");
        return true;
    }
    auto res = std::from_chars(b, e, value);
    // "2,5" gives 2.5, but "2.5x" fails with value already changed, so callers must go by the
    // result.
    return res.ec == std::errc() && res.ptr == e;
}

bool ParseLong(const wxString& text, long long& value) {
    std::string s = text.ToStdString();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i == digits) return false;
    const char* b = s.c_str() + start;
    if (*b == '+') ++b;
    auto res = std::from_chars(b, s.c_str() + i, value);
    // from_chars leaves value untouched on overflow, so the nearest limit is set here by sign.
    if (res.ec == std::errc::result_out_of_range) value = (*b == '-') ? INT64_MIN : INT64_MAX;
    return true;
}

}  // namespace NumText
