// Number <-> text conversions of the key and parameter text forms: C locale whatever the
// process locale, shortest text that reads back to the same double, decimal comma accepted.
#pragma once
#include <string>
#include <wx/string.h>

namespace NumText {
// Shortest decimal text that reads back exactly (e.g. "2.5", "-0.25", "1e-07").
std::string Format(double value);
wxString FormatWx(double value);
// Parses a whole token as a double (a decimal comma is taken as a point); false when the
// token is not a number.
bool ParseDouble(const std::string& token, double& value);
// Parses a leading decimal integer the way strtol does (blanks skipped, optional sign);
// false when there are no digits.
bool ParseLong(const wxString& text, long long& value);
}  // namespace NumText
