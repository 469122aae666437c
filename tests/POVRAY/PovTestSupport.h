// Helpers of the POV-Ray text tests: tables of exact texts, checked as they are and again with
// the whole process switched to a German locale (decimal comma), which must not change a byte.
#pragma once
#include <clocale>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/string.h>

namespace povtest {
inline std::string Std(const wxString& s) { return std::string(s.utf8_str()); }

// What POV-Ray's log of a render says is wrong with the scene: a parse error ("Parse Error" also
// finds "Possible Parse Error") or a warning ("Parse Warning: ...", "Warning: ..."); empty when
// the scene was read cleanly.
inline std::string PovLogProblems(const std::string& log)
{
    std::string why;
    if (log.find("Parse Error") != std::string::npos) why += "parse error; ";
    if (log.find("Warning:") != std::string::npos) why += "warning; ";
    return why;
}

struct TextCase {
    const char* name;
    std::function<wxString()> make;
    const char* expected;
};

inline std::vector<std::string> RunAll(const std::vector<TextCase>& cases)
{
    std::vector<std::string> out;
    for (const auto& c : cases) out.push_back(Std(c.make()));
    return out;
}

// Switches the whole process to a German locale for the life of the object.
class GermanLocale {
public:
    GermanLocale()
    {
        mOld = std::setlocale(LC_ALL, nullptr);
        for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_ALL, n)) {
                mOk = true;
                break;
            }
        if (mOk) {
            char probe[16];
            std::snprintf(probe, sizeof probe, "%.1f", 1.5);
            mOk = std::string(probe) == "1,5";
        }
    }
    ~GermanLocale() { std::setlocale(LC_ALL, mOld.c_str()); }
    bool Ok() const { return mOk; }

private:
    std::string mOld;
    bool mOk = false;
};

inline void ExpectTexts(const std::vector<TextCase>& cases)
{
    const auto got = RunAll(cases);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << cases[i].name;
}

inline void ExpectSameUnderGermanLocale(const std::vector<TextCase>& cases)
{
    const auto plain = RunAll(cases);
    GermanLocale de;
    ASSERT_TRUE(de.Ok()) << "the de_DE.UTF-8 locale is missing (scripts/install-deps.sh generates it)";
    const auto german = RunAll(cases);
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(german[i], plain[i]) << cases[i].name;
}
}  // namespace povtest
