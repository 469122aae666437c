// Parameter group: construction, hierarchy, evaluation and the Lua expression. The text
// block is in ParamGroupText.cpp, the group-wide key edits in ParamGroupEdit.cpp.
#include "PARAM/ParamGroup.h"

#include <cmath>
#include <wx/translation.h>

#include "PARAM/ComParam.h"
#include "PARAM/ParamUndo.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaTable.h"

// Builds a group of keyframed scalars or a folder of child groups, evaluates its components at a
// time and can pass the results through a Lua expression. GetExpressionValue is the full path: it
// interpolates the components, recompiles when the expression text differs from the compiled copy,
// then calls the script with those values. The Fast getters and the velocities read the curves
// alone and skip Lua. Tree edits such as ReplaceID recurse into the children, while evaluation
// covers the group's own components. The static hooks start null, and the ones called here are
// tested first.
ParamGroup_cls::RefreshPanelsFn ParamGroup_cls::msfnRefreshPanels = nullptr;
ParamGroup_cls::DestroyedFn ParamGroup_cls::msfnDestroyed = nullptr;
ParamGroup_cls::DestroyedFn ParamGroup_cls::msfnChosen = nullptr;
ParamGroup_cls::RefreshPanelsFn ParamGroup_cls::msfnForgetGUI = nullptr;
ParamGroup_cls::SetClipboardFn ParamGroup_cls::msfnSetClipboardText = nullptr;
ParamGroup_cls::GetClipboardFn ParamGroup_cls::msfnGetClipboardText = nullptr;
ParamGroup_cls::TrackStateFn ParamGroup_cls::msfnTrackState = nullptr;
ParamGroup_cls::ObjectFieldsFn ParamGroup_cls::msfnObjectFields = nullptr;

ParamObjectFields_cls ParamGroup_cls::ObjectFields(SceneObj_cls* object)
{
    return object && msfnObjectFields ? msfnObjectFields(object) : ParamObjectFields_cls();
}

ParamGroup_cls::ParamGroup_cls(wxString name, int dimension, const wxString* ids, long long updateBits,
                               bool timeDependent)
    : mStrName(name), mstrLabel(name), mbFolder(dimension == 0) {
    // A negative dimension also ends up with no components, but mbFolder was set before this
    // clamp, so only an exact 0 marks a folder.
    if (dimension < 0) dimension = 0;
    // Without ids the components are named by index: dimension 3 gives "0", "1" and "2".
    for (int i = 0; i < dimension; ++i) mvstrID.push_back(ids ? ids[i] : wxString::Format("%d", i));
    mCConfList.Add(&mCDimension, "dimension=", wxString::Format("%d", dimension));
    mCConfList.Add(&mCLink, "link=", "1");
    mCConfList.Add(&mCExpression, "expression=", "0");
    mCConfList.Add(&mCShy, "shy=", "0");
    // A folder's text has no trailing blank, which a read-back line would lose.
    mCConfList.Add(&mCStrExpression, "strExpression=", dimension > 0 ? "return " + JoinIds(true) : wxString("return"));
    // The full name joins group name and id with a blank, so group "Scale" with id "x" holds
    // "Scale x". GetPCParamFromID matches this form.
    mvCParam.reserve(dimension);
    for (int i = 0; i < dimension; ++i)
        mvCParam.emplace_back(name + " " + mvstrID[i], mvstrID[i], updateBits, timeDependent);
    miDimension = dimension;
    mvdValues.assign(dimension, 0.0);
    // Each component points back to this group and knows its index, which is one reason the group
    // cannot be copied.
    for (int i = 0; i < dimension; ++i) {
        mvCParam[i].mpCParamGroup = this;
        mvCParam[i].mComponentIndex = i;
    }
}

// Child groups are not owned and are left alone here. Snapshots remain only when a drag was begun
// and never ended.
ParamGroup_cls::~ParamGroup_cls() {
    if (msfnDestroyed) msfnDestroyed(this);
    // A group deleted while listed takes its rows out of the parameter area first.
    if (mpCParamGUICtrl && msfnForgetGUI) msfnForgetGUI(this);
    for (auto* p : mvpDragSnapshot) delete p;
}

// Joins the ids with commas and no blanks. With luaNames each id is turned into a Lua identifier,
// so the same list serves as script parameters, default return list and help text.
wxString ParamGroup_cls::JoinIds(bool luaNames) const {
    wxString s;
    for (size_t i = 0; i < mvstrID.size(); ++i) {
        if (i) s += ",";
        s += luaNames ? LuaBase_cls::MakeLuaIdentifier(mvstrID[i]) : mvstrID[i];
    }
    return s;
}

void ParamGroup_cls::RefreshPanels() {
    if (msfnRefreshPanels) msfnRefreshPanels(this);
}

// ---- hierarchy ----

void ParamGroup_cls::AddUpdateBit(int bits) {
    for (auto* c : mvpCChild) c->AddUpdateBit(bits);
    for (auto& p : mvCParam) p.AddUpdateBit(bits);
}

// Renames the label and the component names, here and in all descendants; mStrName keeps its text.
// An empty search text leaves the names alone.
void ParamGroup_cls::ReplaceID(const wxString& from, const wxString& to) {
    if (!from.empty()) {
        mstrLabel.Replace(from, to);
        for (auto& p : mvCParam) p.mStrName.Replace(from, to);
    }
    for (auto* c : mvpCChild) c->ReplaceID(from, to);
}

// Searches its own components first, then the children depth first, and returns the first match.
// The pointer leads into mvCParam, so it must not outlive the group.
Parameters_cls* ParamGroup_cls::GetPCParamFromID(const wxString& fullName) {
    for (auto& p : mvCParam)
        if (p.mStrName == fullName) return &p;
    for (auto* c : mvpCChild)
        if (Parameters_cls* p = c->GetPCParamFromID(fullName)) return p;
    return nullptr;
}

void ParamGroup_cls::SetShownOnTLRecursive(bool shown) {
    mbShownOnTL = shown;
    for (auto* c : mvpCChild) c->SetShownOnTLRecursive(shown);
}

void ParamGroup_cls::CheckSnippingTag(std::vector<bool>* frames) {
    for (auto& p : mvCParam) p.CheckSnippingTag(frames);
}

void ParamGroup_cls::RemapKeys(double factor) {
    for (auto& p : mvCParam) p.RemapKeys(factor);
}

// Looks at its own components only, so a folder counts as constant whatever its children hold.
bool ParamGroup_cls::IsConstant() const {
    for (const auto& p : mvCParam)
        if (p.IsTimeDependent()) return false;
    return true;
}

// True only if every component has a key at t; a group without components also gives true.
bool ParamGroup_cls::IsKeyFrameAll(double t, double tolerance) const {
    for (const auto& p : mvCParam)
        if (!p.IsKeyFrame(t, tolerance)) return false;
    return true;
}

// ---- evaluation ----

std::vector<double> ParamGroup_cls::CalcInterpolatedValue(double t, double tolerance, bool wrap) {
    // A time of exactly -1 means "as it stands now": the current values are returned and no curve
    // is read.
    std::vector<double> v(mvCParam.size());
    for (size_t i = 0; i < mvCParam.size(); ++i)
        v[i] = (t == -1) ? mvCParam[i].mCurrentValue : mvCParam[i].CalcInterpolatedValue(t, tolerance, wrap);
    return v;
}

std::vector<double> ParamGroup_cls::GetExpressionValue(double t, double tolerance, int index, bool wrap) {
    if (!mCExpression.mValue) return CalcInterpolatedValue(t, tolerance, wrap);
    // Compilation is lazy: changing the text is enough, and the next evaluation notices the
    // difference.
    if (mstrCompiledExpression != mCStrExpression.mStr) OpenLua();
    return CallLuaExpression(CalcInterpolatedValue(t, tolerance, wrap), index);
}

std::vector<double> ParamGroup_cls::GetVelocityValue(double t) const {
    std::vector<double> v(mvCParam.size());
    for (size_t i = 0; i < mvCParam.size(); ++i) v[i] = mvCParam[i].GetVelocityValue(t);
    return v;
}

void ParamGroup_cls::GetInterpolatedValue4Fast(float* out, double t, double, bool wrap) const {
    if (wrap) t -= std::floor(t);
    for (int i = 0; i < 4; ++i)
        out[i] = i < GetDimension() ? static_cast<float>(mvCParam[i].GetInterpolatedValueFast(t)) : 0.0f;
}

// Alpha is the fourth component, and a group with fewer than four counts as opaque.
float ParamGroup_cls::GetInterpolatedAlphaValueFast(double t, bool wrap) const {
    if (GetDimension() < 4) return 1.0f;
    if (wrap) t -= std::floor(t);
    return static_cast<float>(mvCParam[3].GetInterpolatedValueFast(t));
}

double ParamGroup_cls::GetNextKeyPosDoubleIndex(double t, double tolerance) const {
    if (tolerance == -1) tolerance = Parameters_cls::msResolution;
    double best = 1.0;
    for (const auto& p : mvCParam) {
        double n = p.GetNextKeyPosDoubleIndex(t, tolerance);
        if (n < best + tolerance / 2) best = n;
    }
    return best;
}

// Mirror of GetNextKeyPosDoubleIndex: the latest previous key wins, starting from 0.0.
double ParamGroup_cls::GetPrevKeyPosDoubleIndex(double t, double tolerance) const {
    if (tolerance == -1) tolerance = Parameters_cls::msResolution;
    double best = 0.0;
    for (const auto& p : mvCParam) {
        double n = p.GetPrevKeyPosDoubleIndex(t, tolerance);
        if (n > best - tolerance / 2) best = n;
    }
    return best;
}

// ---- expression ----

void ParamGroup_cls::OpenLua() {
    mCLua.CloseLuaBase();
    // Recorded before compiling, so a text that fails to compile is not tried again at every
    // evaluation.
    mstrCompiledExpression = mCStrExpression.mStr;
    if (mvCParam.empty()) return;  // a folder has nothing to post-process
    // The parameter order must match the pushes in CallLuaExpression. With Lua names x and y the
    // header reads "function script(t,nt,x,y, index)".
    wxString chunk = "function script(t,nt," + JoinIds(true) + ", index)\n" + mCStrExpression.mStr + "\nend\n";
    // The expression may read the user tables and the drawn snapshot by the functions it names.
    std::vector<luaL_Reg> functions;
    LuaTable_cls::AppendLibTable(functions, mCStrExpression.mStr);
    LuaReadSnapData_cls::AppendLibTable(functions, mCStrExpression.mStr);
    // luaL_Reg arrays end with a null pair.
    functions.push_back({nullptr, nullptr});
    mCLua.OpenLuaBase(chunk, functions.data());
}

std::vector<double> ParamGroup_cls::CallLuaExpression(const std::vector<double>& values, int index) {
    lua_State* L = mCLua.GetLuaState();
    // Without a state, after a failed compile or call, the unprocessed values pass through until
    // the text changes.
    if (!L) return values;
    lua_settop(L, 0);
    int n = static_cast<int>(values.size());
    if (!lua_checkstack(L, n + 8)) return values;
    lua_getglobal(L, "script");
    // The script's t and nt are the class-wide current position, while the component values were
    // computed for the caller's t.
    lua_pushnumber(L, Parameters_cls::msCurrentTime);
    lua_pushnumber(L, Parameters_cls::msCurrentDoubleIndex);
    for (double v : values) lua_pushnumber(L, v);
    lua_pushnumber(L, index);
    // The arguments are t, nt, the n values and index, hence n + 3. Lua pads or cuts the results
    // to exactly n.
    if (LuaBase_cls::PCall(L, n + 3, n) != LUA_OK) {
        // The message must be read before the state is closed, since it lives on that state's
        // stack.
        LuaBase_cls::CheckErrorMessage(L, mStrName);
        mCLua.CloseLuaBase();
        return values;
    }
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        int isnum = 0;
        // Results are read from the top down: for n = 3 the indices are -3, -2 and -1. A missing
        // or non-numeric result becomes 0.
        double v = lua_tonumberx(L, -n + i, &isnum);
        out[i] = isnum ? v : 0.0;
    }
    lua_pop(L, n);
    return out;
}


void ParamGroup_cls::SetExpressionCommand(const wxString& textIn) {
    if (mvCParam.empty()) return;
    wxString text = textIn;
    text.Trim(true);
    // The first command carries the new text and the second the old one, captured before the
    // change. Both address component 0, which is why a folder returns early.
    ParamUndo::PushExec(new ComParamSetExpression_cls(&mvCParam[0], text),
                        new ComParamSetExpression_cls(&mvCParam[0], mCStrExpression.mStr));
}

wxString ParamGroup_cls::GetExpressionHelpText() const {
    wxString s = "-----" + wxGetTranslation("Predefined Variables") + "\n";
    s += "t = time, nt = normalized time\n";
    s += JoinIds(true) + " = original values\n";
    if (!mstrIndexText.empty()) s += "index = " + mstrIndexText + "\n";
    s += "-----" + wxGetTranslation("Return Value") + "\n";
    s += JoinIds(true);
    return s;
}

wxString ParamGroup_cls::GetStrExpression() const {
    wxString s;
    for (const auto& p : mvCParam) {
        wxString name = p.mStrName;
        // Works on a copy, so "Scale x" is passed on as "Scale_x" while the component keeps its
        // name.
        name.Replace(" ", "_");
        s += p.GetStrExpression(name);
    }
    return s;
}
