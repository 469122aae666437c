// Line and word scanning of untrusted mesh and material text (OBJ, MTL, mesh2): bounded by the
// text's length, CRLF and tabs read as plain line ends and blanks, numbers in the C locale.
// Used by the mesh readers and the Wavefront material list.
#pragma once
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace meshtext {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A source of lines, each without its line end, counted from 1; Rewind starts again at the top.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual bool Next(std::string_view& line) = 0;
    virtual int64_t LineNumber() const = 0;
    virtual bool Rewind() = 0;
    // A read error ended the lines early.
    virtual bool Failed() const { return false; }
};

// The lines of a text in memory.
class Lines : public LineSource {
public:
    Lines(const char* text, size_t length) : mBegin(text), mP(text), mEnd(text + length) {}
    bool Next(std::string_view& line) override
    {
        if (mP >= mEnd) return false;
        const char* s = mP;
        const char* e = static_cast<const char*>(std::memchr(s, '\n', static_cast<size_t>(mEnd - s)));
        if (!e) e = mEnd;
        mP = e < mEnd ? e + 1 : mEnd;
        ++mLine;
        line = std::string_view(s, static_cast<size_t>(e - s));
        return true;
    }
    int64_t LineNumber() const override { return mLine; }
    bool Rewind() override
    {
        mP = mBegin;
        mLine = 0;
        return true;
    }

private:
    const char* mBegin;
    const char* mP;
    const char* mEnd;
    int64_t mLine = 0;
};

// The lines of an open file, read in blocks through one buffer (which grows only for a line
// longer than itself), so that a large model is never held whole in memory as text.
class FileLines : public LineSource {
public:
    explicit FileLines(std::FILE* file) : mFile(file), mBuffer(1 << 20) {}
    bool Next(std::string_view& line) override
    {
        for (;;) {
            if (mPos < mEnd) {
                const char* s = mBuffer.data() + mPos;
                const char* e = static_cast<const char*>(std::memchr(s, '\n', mEnd - mPos));
                if (e || mEof) {
                    const size_t n = e ? static_cast<size_t>(e - s) : mEnd - mPos;
                    mPos += e ? n + 1 : n;
                    ++mLine;
                    line = std::string_view(s, n);
                    return true;
                }
            }
            if (mEof) return false;
            // Keep the unfinished line at the front and fill up behind it.
            const size_t rest = mEnd - mPos;
            if (rest && mPos) std::memmove(mBuffer.data(), mBuffer.data() + mPos, rest);
            mPos = 0;
            mEnd = rest;
            if (mEnd == mBuffer.size()) mBuffer.resize(2 * mBuffer.size());
            const size_t got = std::fread(mBuffer.data() + mEnd, 1, mBuffer.size() - mEnd, mFile);
            if (got == 0) {
                mEof = true;
                mFailed = std::ferror(mFile) != 0;
            }
            mEnd += got;
        }
    }
    int64_t LineNumber() const override { return mLine; }
    bool Rewind() override
    {
        mPos = mEnd = 0;
        mLine = 0;
        mEof = mFailed = false;
        return std::fseek(mFile, 0, SEEK_SET) == 0;
    }
    bool Failed() const override { return mFailed; }

private:
    std::FILE* mFile;
    std::vector<char> mBuffer;
    size_t mPos = 0, mEnd = 0;
    int64_t mLine = 0;
    bool mEof = false, mFailed = false;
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
