// The version and title texts the main window and About box show.
#include "BASE/BuildInfo.h"
#include <gtest/gtest.h>
#include <string>

TEST(BuildInfo, TitleIsNameAndVersion)
{
    EXPECT_EQ(std::string(BuildInfo::TitleText()), std::string("Pelistra 3 ver ") + BuildInfo::VersionText());
}
