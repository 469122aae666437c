// The shader program set as the main object owns it: reached through the registry and the
// attribute link, its custom shader texts saved in the project and read back.
#include "APP/ClassProvider.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "APPEARANCE/ShaderCtrl.h"
#include "DRAW/Glyphs.h"
#include "RecordingMsgBox.h"
#include "TempDataDir.h"
#include <gtest/gtest.h>
#include <unistd.h>

TEST(MainShaderSet, CustomTextsTravelWithTheProject)
{
    TempDataDir dir;
    char buffer[4096];
    std::string old = getcwd(buffer, sizeof buffer) ? buffer : ".";
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    RecordingMsgBox boxes;
    {
        Main_cls main(false);
        ShaderCtrl_cls* set = GCClassProvider.GetPCShaderCtrl();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set, GLAttribute_cls::mspCShaderCtrl);
        // The point-object program reads the shadow cylinder glyph, filled at start-up.
        EXPECT_EQ(ShaderCtrl_cls::mspPObjectVertex, &Cylinder_cls::msVertex[0][0]);
        EXPECT_EQ(ShaderCtrl_cls::mspPObjectIndexListSize, &Cylinder_cls::msIndexListSize);
        EXPECT_GT(Cylinder_cls::msIndexListSize, 0);
        set->mCCustomString[1].mStr = "void main()\n{\n    gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); // \\ kept\n}";
        wxString path = wxString::FromUTF8(dir.File("s.rkv"));
        ASSERT_TRUE(main.SaveProjectFile(path, true));
        wxString saved = set->mCCustomString[1].mStr;
        set->mCCustomString[1].mStr = set->mStrDefaultCustom;
        ASSERT_TRUE(main.ReadProjectFile(path));
        EXPECT_EQ(GCClassProvider.GetPCShaderCtrl()->mCCustomString[1].mStr, saved);
        EXPECT_EQ(GCClassProvider.GetPCShaderCtrl()->mCCustomString[0].mStr, set->mStrDefaultCustom);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    (void)chdir(old.c_str());
}
