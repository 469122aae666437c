// A snapshot's file check as playback meets it: a file that is not there and one that is there
// but is a named pipe or a folder are each said once, each by its own cause.
#include "PDATA/PDataSnap.h"
#include "RecordingMsgBox.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

TEST(SnapFileCheck, APipeOrAFolderIsNoPlainFileAndAMissingFileIsNotFound)
{
    const std::string dir = std::filesystem::temp_directory_path().string() + "/p3snapcheck" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    ASSERT_EQ(mkfifo((dir + "/pipe_0001.dat").c_str(), 0600), 0);
    std::filesystem::create_directory(dir + "/folder_0001.dat");
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"/pipe_0001.dat", "pipe_0001.dat\" is not a plain file"},
        {"/folder_0001.dat", "folder_0001.dat\" is not a plain file"},
        {"/gone_0001.dat", "Can't find the data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMsgBox boxes;
        PDataSnap_cls snap(nullptr, 0);
        snap.FilePath = wxString::FromUTF8(dir + c.name);
        EXPECT_FALSE(snap.IsFileValid());
        EXPECT_FALSE(snap.IsFileValid());  // asked again: no second box
        const auto shown = boxes.Boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].message.Contains(c.says)) << shown[0].message;
    }
    std::filesystem::remove_all(dir);
}
