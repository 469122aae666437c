// A temporary run-time data folder for program tests: a fresh directory holding a copy of
// Resource/, removed with its contents when the test ends. Programs never write into the repository.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class TempDataDir {
public:
    TempDataDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "p3appXXXXXX").string();
        char* made = mkdtemp(pattern.data());
        mPath = made ? made : "";
        std::filesystem::copy(std::string(P3_SOURCE_DIR) + "/Resource", mPath + "/Resource",
                              std::filesystem::copy_options::recursive);
    }
    ~TempDataDir()
    {
        std::error_code ec;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ec);
    }
    const std::string& Path() const { return mPath; }
    std::string File(const std::string& name) const { return mPath + "/" + name; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }
    std::string Read(const std::string& name) const { return ReadFile(File(name)); }
    // The bytes of a file anywhere (empty when it cannot be read).
    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(File(name), std::ios::binary) << text;
    }

private:
    std::string mPath;
};
