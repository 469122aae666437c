// Line and word scanning of untrusted mesh and material text (OBJ, MTL, mesh2): bounded by the
// text's length, CRLF and tabs read as plain line ends and blanks, numbers in the C locale.
// Used by the mesh readers and the Wavefront material list.
#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace meshtext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Cuts a text into lines; each line without its line end, counted from 1.
class Lines {
public:
    Lines(const char* text, size_t length) : mP(text), mEnd(text + length) {}
    bool Next(std::string_view& line)
    {
        if (mP >= mEnd) return false;
        const char* s = mP;
        const char* e = static_cast<const char*>(memchr_(s, '\n', static_cast<size_t>(mEnd - s)));
        if (!e) e = mEnd;
        mP = e < mEnd ? e + 1 : mEnd;
        ++mLine;
        line = std::string_view(s, static_cast<size_t>(e - s));
        return true;
    }
    int64_t LineNumber() const { return mLine; }

private:
    static const void* memchr_(const char* s, char c, size_t n) { return __builtin_memchr(s, c, n); }
    const char* mP;
    const char* mEnd;
    int64_t mLine = 0;
};

// The words of one line, separated by blanks.
class Words {
public:
    explicit Words(std::string_view line) : mP(line.data()), mEnd(line.data() + line.size()) {}
    bool Next(std::string_view& word)
    {
        while (mP < mEnd && IsBlank(*mP)) ++mP;
        if (mP >= mEnd) return false;
        const char* s = mP;
        while (mP < mEnd && !IsBlank(*mP)) ++mP;
        word = std::string_view(s, static_cast<size_t>(mP - s));
        return true;
    }
    // What follows the current word, without leading and trailing blanks.
    std::string_view Rest() const { return Trim(std::string_view(mP, static_cast<size_t>(mEnd - mP))); }
    static std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
        return s;
    }

private:
    const char* mP;
    const char* mEnd;
};

// A whole word as a finite float (C locale; a leading '+' is allowed).
inline bool ParseFloat(std::string_view w, float& value)
{
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    float f;
    auto r = std::from_chars(w.data(), w.data() + w.size(), f);
    if (r.ec == std::errc::result_out_of_range && r.ptr == w.data() + w.size()) {
        // Underflow reads as zero; overflow is refused.
        double d;
        auto rd = std::from_chars(w.data(), w.data() + w.size(), d);
        if (rd.ec != std::errc::result_out_of_range && std::fabs(d) < 1.0) {
            value = 0.0f;
            return true;
        }
        if (rd.ec == std::errc::result_out_of_range && (w.find("e-") != std::string_view::npos ||
                                                         w.find("E-") != std::string_view::npos)) {
            value = 0.0f;
            return true;
        }
        return false;
    }
    if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(f)) return false;
    value = f;
    return true;
}

// A whole word as a signed integer; false on overflow or stray characters.
inline bool ParseInt(std::string_view w, int64_t& value)
{
    if (!w.empty() && w.front() == '+') w.remove_prefix(1);
    if (w.empty()) return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), value);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

}  // namespace meshtext
