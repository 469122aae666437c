// Particle-type attributes: the blend functions (GL state; GUI thread with a context current).
#include "APPEARANCE/GLAttribute.h"
#include <GL/gl.h>
#include <GL/glext.h>

void GLAttributeApplyBlend(unsigned blend)
{
    const bool plain = GLAttribute_cls::msBlendType != 0;
    if (blend == 0) {
        if (plain)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    } else if (blend == 1) {
        if (plain)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    }
}

void GLAttribute_cls::SetBlendFunc() const
{
    const int d = GetDrawType();
    if (d > 7)
        return;
    GLAttributeApplyBlend(d == DRAW_SPHERE || d == DRAW_OBJECT ? mCBlendTypeObj.mValue : mCBlendType.mValue);
}

void GLAttribute_cls::SetBlendFuncObj() const
{
    GLAttributeApplyBlend(mCBlendTypeObj.mValue);
}
