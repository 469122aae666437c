// Per-view projection settings and the depth-range expression, evaluated once per frame in a
// fresh sandboxed Lua state; the exporter's camera description.
#include "VIEW/GLCameraProperty.h"

GLCameraProperty_cls::GLCameraProperty_cls(unsigned view)
{
    mCConfItemList.SetTag(wxString::Format("Panel%uCamera", view));
    mCConfItemList.Add(&mCPersAngle, "GLPersAngle=", "35");
    mCConfItemList.Add(&mCOrthoScale, "GLOrthoScale=", "1");
    mCConfItemList.Add(&mCDepthMin, "GLDepthMin=", "0.03");
    mCConfItemList.Add(&mCDepthMax, "GLDepthMax=", "5000");
    mCConfItemList.Add(&mCExpression, "GLExpression=", "return min, max");
}

void GLCameraProperty_cls::GetMinAndMax(float& minOut, float& maxOut, float t, double nt)
{
    const wxString expression = mCExpression.mStr;
    const wxString script = "function script()\n" + expression + "\nend\n";
    minOut = mCDepthMin.mValue;
    maxOut = mCDepthMax.mValue;
    // The default text gives the planes back as they are: no script runs for it (a run would
    // count as one that may read the time, and every paint would then draw the scene again).
    wxString plain = expression;
    plain.Trim(true).Trim(false);
    if (plain == "return min, max" || plain == "return min,max")
        return;
    // A new state per call: nothing of a script survives from one frame to the next.
    lua_State* state = NewSandboxState(nullptr);
    if (!state)
        return;
    bool failed = false;
    if (RunChunk(state, ToUtf8Chunk(script)) != LUA_OK) {
        failed = true;
    } else {
        lua_getglobal(state, "script");
        lua_pushnumber(state, t);
        lua_setglobal(state, "t");
        lua_pushnumber(state, nt);
        lua_setglobal(state, "nt");
        lua_pushnumber(state, minOut);
        lua_setglobal(state, "min");
        lua_pushnumber(state, maxOut);
        lua_setglobal(state, "max");
        if (lua_pcall(state, 0, 2, 0) != LUA_OK) {
            failed = true;
        } else {
            minOut = lua_isnumber(state, -2) ? float(lua_tonumber(state, -2)) : 0.0f;
            maxOut = lua_isnumber(state, -1) ? float(lua_tonumber(state, -1)) : 0.0f;
            mStrLastFailed.clear();
        }
    }
    if (failed && expression != mStrLastFailed) {
        mStrLastFailed = expression;
        CheckErrorMessage(state, "OpenGL Depth::");
    }
    lua_settop(state, 0);
    CloseState(state);
}

wxString CameraStructure_cls::GetPovStrCameraType() const
{
    if (mbFishEye || mbSphericalFishEye)
        return "\tfisheye";
    if (mbOrthographic)
        return "\torthographic";
    if (mbEquirectangular)
        return "\tspherical";
    return "\tperspective";
}
