// The POV-Ray declaration of a keyed value, parsed and evaluated by the real povray.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ChildProcess.h"
#include "PARAM/Parameters.h"

namespace {
// Builds one six-key value, writes its POV-Ray declaration into a generated scene, lets povray
// evaluate it at seven times and compares each result with GetInterpolatedValue. The scene loops
// over the times, sets t0 ahead of the declaration and appends the value to val.txt, which the
// test reads back in the same order. MakeTempDir names the directory where the scene and the
// results meet, or returns an empty string when mkdtemp fails.
std::string MakeTempDir() {
    char tmpl[] = "/tmp/p3povXXXXXX";
    const char* d = mkdtemp(tmpl);
    return d ? d : "";
}
}  // namespace

TEST(ToolPovray, KeyedValueDeclarationParsesAndMatches) {
    Parameters_cls p("Light 1 Strength", "Strength", 0, true);
    p.mvKey.clear();
    auto add = [&](double t, double v, unsigned type, double d1 = 0, double d2 = 0) {
        KeyFrame_cls k;
        k.Set(t, type, v, d1, d2, false);
        p.mvKey.push_back(k);
    };
    add(0.1, 0.5, KEY_HERMITE_AUTO);
    add(0.3, 2.25, KEY_LINEAR);
    add(0.5, -1e-7, KEY_HERMITE, 3.5);
    add(0.7, 1.0 / 3, KEY_HERMITE_SEMIAUTO, 0, 0.4);
    add(0.85, 4, KEY_STEP);
    add(0.95, 1, KEY_HERMITE_AUTO);
    // Called once the key list is complete and before the declaration is produced, so povray and
    // GetInterpolatedValue work from the same keys.
    p.AdjustAutoControl();

    std::string dir = MakeTempDir();
    ASSERT_FALSE(dir.empty());
    // One render evaluates the declaration at every time (povray starts slowly).
    const double times[] = {0.05, 0.2, 0.42, 0.61, 0.8, 0.9, 0.97};
    // 0.05 lies before the first key and 0.97 after the last; the other five times fall one into
    // each gap between neighbouring keys.
    const int count = sizeof(times) / sizeof(times[0]);
    std::ostringstream scene;
    scene.precision(17);
    scene << "#version 3.7;\n#declare Times = array[" << count << "] {";
    for (int i = 0; i < count; ++i) scene << (i ? ", " : "") << times[i];
    scene << "}\n#fopen F \"val.txt\" write\n#for (I, 0, " << count - 1 << ")\n#declare t0 = Times[I];\n"
          << p.GetStrExpression("Light 1 Strength").ToStdString()
          << "#write (F, str(Light_1_Strength, 0, 12), \"\\n\")\n#end\n#fclose F\n"
          << "camera { location <0,0,-3> look_at <0,0,0> }\n"
          << "light_source { <2,2,-3> rgb 1 }\n"
          << "sphere { 0, 1 pigment { rgb <1,1,1> * (0.2 + 0.1 * Light_1_Strength) } }\n";
    {
        // The inner scope closes the stream, so the whole scene is on disk before povray starts.
        std::ofstream f(dir + "/scene.pov");
        f << scene.str();
    }
    testproc::ChildGuard child(
        testproc::Spawn({"/usr/bin/povray", "+Iscene.pov", "+Oout.png", "+W16", "+H16", "-D", "-GA", "+FN"}, dir));
    ASSERT_EQ(child.Wait(60000), 0) << scene.str();
    std::ifstream v(dir + "/val.txt");
    for (int i = 0; i < count; ++i) {
        double got = 0;
        ASSERT_TRUE(v >> got);
        EXPECT_NEAR(got, p.GetInterpolatedValue(times[i], 0, false), 1e-9) << "t0=" << times[i];
    }
    std::ifstream png(dir + "/out.png");
    EXPECT_TRUE(png.good());
    // rmdir removes only an empty directory, so the files go first.
    std::remove((dir + "/scene.pov").c_str());
    std::remove((dir + "/val.txt").c_str());
    std::remove((dir + "/out.png").c_str());
    rmdir(dir.c_str());
}
