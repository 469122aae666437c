// The view's status line text: time, per-type counts and the count after thinning and copies.
#include "VIEW/MainGLCanvas.h"
#include <gtest/gtest.h>

TEST(StatusLine, CountPartFollowsThinningAndCopies)
{
    struct Case {
        int downsizing, copies;
        long long kept;
        const char* count;
    };
    const Case cases[] = {
        {1, 1, 1000, ":1000:"},          // bare count, no "="
        {4, 8, 250, ":1000/4*8=2000:"},  // copies of what the thinning kept
        {4, 1, 250, ":1000/4=250:"},
        {1, 3, 1000, ":1000*3=3000:"},
    };
    for (const Case& c : cases) {
        const wxString s = MainGLCanvas_cls::MakeStatusLine(2.5, 0.25, nullptr, 1000, c.downsizing, c.copies, c.kept,
                                                           40, 25.0, 96);
        EXPECT_EQ(s, wxString("T=2.5:nt=0.25") + c.count + "40ms:25.00fps:DDIX 96") << c.count;
    }
    const long types[4] = {7, 0, 3, 0};
    EXPECT_EQ(MainGLCanvas_cls::MakeStatusLine(0, 0, types, 10, 1, 1, 10, 5, 1.5, 72),
              "T=0:nt=0:N=[7:0:3:0:]:10:5ms:1.50fps:DDIX 72");
}
