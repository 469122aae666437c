// The CopyBox filter: copy counts and indices, shifts by the periodic cell's boundary vectors,
// the back-to-front order, the per-copy frustum test and the copy script.
#include "FILTER/FilterCopy.h"
#include "PDATA/PeriodicBoundary.h"
#include "PARAM/Parameters.h"
#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <limits>

// Lays out the copies of the drawn data. A flat copy index is split into three cell indices, which
// become a shift along the boundary vectors. With the expression switched on, a Lua script may
// replace that shift and decide whether the copy is shown. OpenLua must run before the script is
// asked, and a failing call closes the state, so later copies fall back to the plain shift and are
// shown. ZSortBegin fills mvOrder, through which the drawing calls turn a position into a copy
// index.
void FilterCopy_cls::OpenLua()
{
    CloseLuaBase();
    const FilterCopyData_cls* d = GetData();
    // Every pass opens the script again, also one that failed in an earlier pass (it may fail
    // only at some times); RunCopyScript reports each failing text once.
    if (!d->mCUseExpression.mValue)
        return;
    // The newline before "end" lets the text finish with a Lua line comment without swallowing the
    // "end". The header line shifts Lua's reported line numbers by one.
    LuaReadSnapData_cls::OpenLuaBase("function script(index,nx,ny,nz,t,nt)\n" + d->mCExpression.mStr + "\nend\n");
}

int FilterCopy_cls::Count(int axis) const
{
    const FilterCopyData_cls* d = GetData();
    // A reversed range draws nothing rather than giving negative divisors.
    const long long n = static_cast<long long>(d->mCArrayMax[axis].mValue) - d->mCArrayMin[axis].mValue;
    // The cap lies one above the limit, so the value fits an int while an oversized axis still
    // counts as too many.
    return static_cast<int>(std::max(0LL, std::min(n, static_cast<long long>(kMaxCopies) + 1)));
}

// An invalid filter counts as one copy, so the data itself is still drawn once.
long long FilterCopy_cls::GetRequestedNumber() const
{
    if (!IsValid())
        return 1;
    // Each count is below 2^33; the product saturates instead of overflowing.
    const FilterCopyData_cls* d = GetData();
    long long n = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const long long c = std::max(0LL, static_cast<long long>(d->mCArrayMax[axis].mValue) - d->mCArrayMin[axis].mValue);
        if (c == 0)
            return 0;
        // The limit is divided before multiplying: with two counts of 2^32 - 1, max / c is 2^31, n
        // is larger, and the result becomes the maximum.
        n = n > std::numeric_limits<long long>::max() / c ? std::numeric_limits<long long>::max() : n * c;
    }
    return n;
}

int FilterCopy_cls::GetNumber() const
{
    // A block larger than any view could draw (a broken or hostile project) draws nothing.
    const long long n = GetRequestedNumber();
    return n > kMaxCopies ? 0 : static_cast<int>(n);
}

int FilterCopy_cls::GetNumberValid(double t)
{
    const int n = GetNumber();
    if (n < 1)
        return 0;
    int valid = 0;
    // With the expression on, this runs the script once per copy, in unsorted order.
    for (int i = 0; i < n; ++i)
        valid += GetBValidity(i, t, false, 0) ? 1 : 0;
    return valid;
}

// Without a sorted order, or for a position outside it, the position itself is the copy index.
int FilterCopy_cls::GetCopyIndex(int position) const
{
    return position >= 0 && position < static_cast<int>(mvOrder.size()) ? mvOrder[position] : position;
}

std::array<int, 3> FilterCopy_cls::GetVIxIyIzFromIndex(int i) const
{
    if (!IsValid() || GetNumber() < 1 || i < 0 || i >= GetNumber())
        return {0, 0, 0};
    const FilterCopyData_cls* d = GetData();
    const int n0 = Count(0), n1 = Count(1);
    // x runs fastest. With minima -1, -1, 0 and counts 3, 3, 1, copy 5 gives 5 % 3 = 2, 5 / 3 = 1
    // and 5 / 9 = 0, hence cell (1, 0, 0).
    return {d->mCArrayMin[0].mValue + i % n0, d->mCArrayMin[1].mValue + (i / n0) % n1,
            d->mCArrayMin[2].mValue + i / (n0 * n1)};
}

bool FilterCopy_cls::IsCopyInstance(int i, bool sorted) const
{
    const auto c = GetVIxIyIzFromIndex(sorted ? GetCopyIndex(i) : i);
    // Cell (0, 0, 0) is the unshifted data; an index out of range also yields it and so returns
    // false.
    return c[0] != 0 || c[1] != 0 || c[2] != 0;
}

int FilterCopy_cls::GetBitBoundary(int i) const
{
    if (!IsValid() || GetNumber() < 1 || i < 0 || i >= GetNumber())
        return 0;
    const int n0 = Count(0), n1 = Count(1), n2 = Count(2);
    const int ix = i % n0, iy = (i / n0) % n1, iz = i / (n0 * n1);
    // A bit is set when the block has another copy on the upper side of that axis. With counts 3,
    // 3, 1, copy 5 sits at (2, 1, 0) and gives 2.
    return (ix < n0 - 1 ? 1 : 0) | (iy < n1 - 1 ? 2 : 0) | (iz < n2 - 1 ? 4 : 0);
}

bool FilterCopy_cls::GetBValidity(int i, double t, bool sorted, int which)
{
    if (!GetData()->mCUseExpression.mValue)
        return true;
    const int copy = sorted ? GetCopyIndex(i) : i;
    const auto c = GetVIxIyIzFromIndex(copy);
    return CallLuaValidity(copy, c[0], c[1], c[2], static_cast<float>(t), which);
}

std::vector<float> FilterCopy_cls::GetVTranslate(int i, double t)
{
    if (!IsValid())
        return {};
    const auto c = GetVIxIyIzFromIndex(i);
    float x = float(c[0]), y = float(c[1]), z = float(c[2]);
    if (GetData()->mCUseExpression.mValue) {
        float sx = 0, sy = 0, sz = 0;
        // After a script failure the plain cell shift stands.
        if (CallLuaTranslate(i, c[0], c[1], c[2], static_cast<float>(t), sx, sy, sz)) {
            // Script results are in cell units, not lengths: 0.5 along a boundary vector (10, 0,
            // 0) shifts by 5.
            x = sx;
            y = sy;
            z = sz;
        }
    }
    float e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic())
        for (int k = 0; k < 3; ++k)
            box->GetBoundaryVector(e[k], k);
    std::vector<float> s(3);
    for (int k = 0; k < 3; ++k)
        s[k] = x * e[0][k] + y * e[1][k] + z * e[2][k];
    return s;
}

// An invalid filter leaves out untouched, so the caller must set it beforehand.
void FilterCopy_cls::GetCopyTranslate(float* out, int position, double t)
{
    const std::vector<float> s = GetVTranslate(GetCopyIndex(position), t);
    if (s.size() == 3)
        std::copy(s.begin(), s.end(), out);
}

void FilterCopy_cls::GLTranslate(int position, double t)
{
    const std::vector<float> s = GetVTranslate(GetCopyIndex(position), t);
    if (s.size() == 3)
        glTranslatef(s[0], s[1], s[2]);
}

void FilterCopy_cls::ZSortBegin(const double*, const double* viewDirection, double t)
{
    // Clearing first keeps a block without copies from leaving the previous order in use.
    mvOrder.clear();
    const int n = GetNumber();
    if (IsValid() && n < 1)
        return;
    std::vector<std::pair<float, int>> keys;
    for (int k = 0; k < std::max(n, 1); ++k) {
        const std::vector<float> s = GetVTranslate(k, t);
        float key = 0;
        // The minus sign makes the ascending sort put the largest distance along viewDirection
        // first. For direction (0, 0, -1), shifts z = 0 and z = 10 get keys 0 and 10, so z = 0 is
        // drawn first. Equal keys keep index order.
        if (s.size() == 3)
            key = -static_cast<float>(s[0] * viewDirection[0] + s[1] * viewDirection[1] + s[2] * viewDirection[2]);
        keys.emplace_back(key, k);
    }
    // Farthest along the view first: the copies are drawn back to front.
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& k : keys)
        mvOrder.push_back(k.second);
}

bool FilterCopy_cls::IsBoxInFrustum() const
{
    if (!GetData()->mCUseBoxCulling.mValue)
        return true;
    GLdouble model[16], proj[16];
    GLint view[4];
    // The test uses the matrices current at the call, so a copy's shift counts only if it is
    // already applied.
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    float e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (PeriodicBoundary_cls* box = PeriodicBoundary_cls::GetPCPeriodic())
        for (int k = 0; k < 3; ++k)
            box->GetBoundaryVector(e[k], k);
    double sum[3];
    // Vectors (10, 0, 0), (2, 10, 0), (0, 0, 10) sum to (12, 10, 10), giving corners at ±6, ±5, ±5
    // around the origin.
    for (int k = 0; k < 3; ++k)
        sum[k] = e[0][k] + e[1][k] + e[2][k];
    bool left = true, right = true, below = true, above = true, nearer = true, beyond = true;
    for (int c = 0; c < 8; ++c) {
        const double f[3] = {(c & 1) ? 0.5 : -0.5, (c & 2) ? 0.5 : -0.5, (c & 4) ? 0.5 : -0.5};
        double wx, wy, wz;
        gluProject(f[0] * sum[0], f[1] * sum[1], f[2] * sum[2], model, proj, view, &wx, &wy, &wz);
        // Each flag survives only if all eight corners lie beyond that same side; corners outside
        // different sides do not reject the box.
        left = left && wx < view[0];
        right = right && wx > view[0] + view[2];
        below = below && wy < view[1];
        above = above && wy > view[1] + view[3];
        nearer = nearer && wz < 0;
        beyond = beyond && wz > 1;
    }
    return !(left || right || below || above || nearer || beyond);
}

namespace {
double CurrentNormalisedTime()
{
    return Parameters_cls::msCurrentDoubleIndex;
}
}  // namespace

// Runs the copy script for copy i; its five results stay on the stack. A failing call closes
// the state for the rest of the pass (then null); each failing text is reported once.
lua_State* FilterCopy_cls::RunCopyScript(int i, int nx, int ny, int nz, float t, const char* where)
{
    lua_State* L = GetLuaState();
    if (!L)
        return nullptr;
    lua_getglobal(L, "script");
    lua_pushnumber(L, i);
    lua_pushnumber(L, nx);
    lua_pushnumber(L, ny);
    lua_pushnumber(L, nz);
    lua_pushnumber(L, t);
    lua_pushnumber(L, static_cast<float>(CurrentNormalisedTime()));
    // Six arguments go in and five results are requested. On success the caller must pop those
    // five.
    if (PCall(L, 6, 5) != LUA_OK) {
        if (GetData()->mCExpression.mStr != mStrReportedExpression) {
            // The message has to be read before CloseLuaBase ends the state. Only the last
            // reported text is remembered.
            CheckErrorMessage(L, where);
            mStrReportedExpression = GetData()->mCExpression.mStr;
        }
        CloseLuaBase();
        return nullptr;
    }
    return L;
}

bool FilterCopy_cls::CallLuaValidity(int i, int nx, int ny, int nz, float t, int which)
{
    lua_State* L = RunCopyScript(i, nx, ny, nz, t, "FilterCopy::");
    if (!L)
        return true;
    // Slot -2 is the fourth result, used when which is 0, and -1 the fifth. In Lua only nil and
    // false count as false, so a returned 0 shows the copy.
    const bool shown = lua_toboolean(L, which == 0 ? -2 : -1) != 0;
    lua_pop(L, 5);
    return shown;
}

bool FilterCopy_cls::CallLuaTranslate(int i, int nx, int ny, int nz, float t, float& x, float& y, float& z)
{
    lua_State* L = RunCopyScript(i, nx, ny, nz, t, "Copy Filter");
    if (!L)
        return false;
    // The first three results lie at -5 to -3; one that is not convertible to a number reads as 0.
    x = static_cast<float>(lua_tonumber(L, -5));
    y = static_cast<float>(lua_tonumber(L, -4));
    z = static_cast<float>(lua_tonumber(L, -3));
    lua_pop(L, 5);
    return true;
}
