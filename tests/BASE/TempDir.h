// A scratch folder for the file tests of the foundation, removed with everything in it at the end.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/string.h>
#include <zlib.h>

class TempDir {
public:
    TempDir()
    {
        const char* base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/p3base.XXXXXX";
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back(0);
        if (mkdtemp(buf.data()))
            mPath = buf.data();
    }
    ~TempDir()
    {
        if (!mPath.empty()) {
            std::error_code ec;
            std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
            std::filesystem::remove_all(mPath, ec);
        }
    }
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    wxString WxFile(const std::string& name) const { return wxString::FromUTF8(File(name)); }

private:
    std::string mPath;
};

// Readable wxString values in test failures.
inline void PrintTo(const wxString& s, std::ostream* os)
{
    *os << '"' << s.utf8_string() << '"';
}

inline void WriteBytes(const std::string& path, const std::string& data)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// gzip data made by zlib directly, independent of the code under test.
inline void WriteGZBytes(const std::string& path, const std::string& data, const char* mode = "wb6")
{
    gzFile gz = gzopen(path.c_str(), mode);
    if (!data.empty())
        gzwrite(gz, data.data(), static_cast<unsigned>(data.size()));
    gzclose(gz);
}


// Names of the entries of a folder (to see that no temporary file is left behind).
inline std::vector<std::string> ListDir(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path, ec))
        names.push_back(e.path().filename().string());
    return names;
}
