// The glyph object's per-particle parts: the slot script's call on either state and the
// material setting, shared by the particle drawers and the Object filter's own drawing.
#include "DRAW/ObjectGlyph.h"
#include "LUA/LuaBase.h"
#include <GL/gl.h>

std::shared_ptr<void> (*ObjectGlyph_cls::msfnHoldGlyphs)() = nullptr;

ObjectGlyph_cls::ObjectGlyph_cls(LuaBase_cls* script) : mpCScript(script)
{
    for (int k = 0; k < kSlots; ++k) {
        mDList[k] = -1;
        for (int j = 0; j < 16; ++j)
            mPoseMatrix[k][j] = (j % 5 == 0) ? 1.0 : 0.0;
    }
}

int ObjectGlyph_cls::CallSubIndex(bool sub, int i, double t, double nt) const
{
    lua_State* L = sub ? mpCScript->GetLuaStateSubThread() : mpCScript->GetLuaState();
    if (!L)
        return 0;
    lua_getglobal(L, "script");
    lua_pushnumber(L, t);
    lua_pushnumber(L, nt);
    lua_pushnumber(L, i);
    if (LuaBase_cls::PCall(L, 3, 1) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, "FilterObject::");
        if (sub)
            mpCScript->CloseLuaBaseSubThread();
        else
            mpCScript->CloseLuaBase();
        return 0;
    }
    const double r = lua_tonumber(L, -1);
    lua_settop(L, 0);
    // One rule for every caller: below 0 is slot 0, above 15 slot 15.
    if (!(r > 0))
        return 0;
    if (r >= 15)
        return 15;
    return static_cast<int>(r);
}

int ObjectGlyph_cls::CallLuaSubIndex(int i, double t, double nt) const
{
    return CallSubIndex(false, i, t, nt);
}

int ObjectGlyph_cls::CallLuaSubIndexSubThread(int i, double t, double nt) const
{
    return CallSubIndex(true, i, t, nt);
}

void ObjectGlyph_cls::GLSetMaterial(const Material& material, const float* scale)
{
    float c[3][4];
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            c[k][i] = scale ? material.colours[k][i] * scale[i] : material.colours[k][i];
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c[0]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c[1]);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, c[2]);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
    // The lit programs take the vertex colour's alpha as the fragment's.
    glColor4f(c[1][0], c[1][1], c[1][2], c[1][3]);
}
