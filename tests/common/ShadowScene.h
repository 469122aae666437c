// Window tests of stencil shadows: the project text of one light falling at 45 degrees towards -x
// that casts shadows, and a view's picture read back with the matrices it was drawn with, so that
// pixels can be checked at the projected places of scene points.
#pragma once
#include "VIEW/MainGLCanvas.h"
#include "PaintWait.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <vector>
#include <wx/string.h>

// A parallel light (pitch 45, yaw 180): a point (x, y, z) shades (x - z, y, 0).
inline wxString FallingShadowLight()
{
    wxString group = "-ParamGroup=LightSRC0 Rotation\ndimension=3\nlink=1\nexpression=0\nshy=0\n"
                     "strExpression=return x,y,z\nStart\n";
    const char* names[3] = {"x", "y", "z"};
    const int values[3] = {0, 45, 180};
    for (int k = 0; k < 3; ++k)
        group += wxString::Format("Parameter_%s\ntimeDepend=1\nperiodic=0\nitemnum 1\n0 0 %d 0 0 \n", names[k], values[k]);
    return "---AllLightSource\nLightNumber=1\n---LightSRC 0\nLightSRC0Type=3\nLightSRC0Enable=1\n"
           "LightSRC0CastShadow=1\n" + group + "--LightSRCEnd\n---AllLightSourceEnd\n";
}

struct ViewPicture {
    GLdouble model[16], proj[16];
    GLint port[4];
    std::vector<unsigned char> rgb;
    int w = 0, h = 0;
    // A 3 x 3 mean of R+G+B at the window place of (x, y, z), so that one edge pixel decides
    // nothing; -1 off the picture.
    int At(double x, double y, double z) const
    {
        double wx, wy, wz;
        if (!gluProject(x, y, z, model, proj, port, &wx, &wy, &wz) || wx < 2 || wy < 2 || wx >= w - 2 || wy >= h - 2)
            return -1;
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const unsigned char* p = &rgb[3 * (size_t(int(wy) + dy) * w + size_t(int(wx) + dx))];
                sum += p[0] + p[1] + p[2];
            }
        return sum / 9;
    }
};

// Draws the view's scene once without grid, items and message line, and reads it back.
inline ViewPicture DrawScenePicture(MainGLCanvas_cls* v)
{
    v->mCShowGrid.mValue = false;
    v->mCShowItems.mValue = false;
    v->mCShowMessage.mValue = false;
    v->SetCurrent(*v->mpCContext);
    v->GLDrawMain();
    ViewPicture p;
    glGetDoublev(GL_MODELVIEW_MATRIX, p.model);
    glGetDoublev(GL_PROJECTION_MATRIX, p.proj);
    glGetIntegerv(GL_VIEWPORT, p.port);
    EXPECT_TRUE(ReadLastPaint(v, p.rgb, p.w, p.h));
    return p;
}
