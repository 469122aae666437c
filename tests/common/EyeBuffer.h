// The first eye buffer of a view's last off-screen paint, read back for window tests.
#pragma once
#include "APP/ClassProvider.h"
#include "VIEW/FBO.h"
#include "VIEW/MainGLCanvas.h"
#include "VIEW/StereoGram.h"
#include <GL/gl.h>
#include <vector>

// RGBA rows bottom first; empty (side 0) while the view has no complete eye buffer.
inline std::vector<unsigned char> ReadEyeBuffer(MainGLCanvas_cls* v, int& side)
{
    v->SetCurrent(*v->mpCContext);
    FBO_cls* eye = GCClassProvider.GetPCStereogram()->GetFBO(0);
    std::vector<unsigned char> px;
    side = 0;
    if (!eye || !eye->IsComplete())
        return px;
    side = eye->mWidth;
    px.resize(size_t(side) * side * 4);
    eye->Begin(false, false);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    eye->End();
    return px;
}
