// Colour curves: settings, keyed channels in a parameter group, value scaling (numeric or
// Lua), the per-frame lookup table, colour tables and POV-Ray texts.
#include "APPEARANCE/ColorCurve.h"
#include "BASE/Commands.h"
#include "BASE/UndoManager.h"
#include "PARAM/ParamGroup.h"
#include "POVRAY/PovSerialize.h"
#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

// Turns data values into colours for one quantity, from either a constant colour or four
// independently keyed channels. PreCalcScaleFactor prepares a frame: it takes the limits from the
// numbers or from Lua, stores minimum and range, and compiles the keys into a table of polynomial
// segments. The scaled lookups then map a value to a curve position and read that table. Edits to
// the keys clear the table's valid flag, and scaled lookups evaluate the keys directly until the
// table is rebuilt. Rebuilding reassigns the vectors that lookups read, so it has to finish before
// threads start colouring.
int ColorCurve_cls::msCurrentFrame = 0;
double ColorCurve_cls::msCurrentDoubleIndex = 0.0;
double ColorCurve_cls::msCurrentTime = 0.0;
void (*ColorCurve_cls::msfnUnlinkColorCurve)(ColorCurve_cls*) = nullptr;

namespace {
const wxString kChannelNames[4] = {"R", "G", "B", "A"};

// Truncates instead of rounding, so 127.5 becomes 127. The range is tested before the cast because
// converting an out-of-range double to uint8_t is undefined.
inline uint8_t ClampByte(double v)
{
    if (!(v > 0.0))  // also NaN
        return 0;
    return v >= 255.0 ? 255 : static_cast<uint8_t>(v);
}
}  // namespace

wxString PovNumber3(double v)
{
    char buf[64];
    // Infinity and NaN would print as words that a scene file cannot use as numbers, so they are
    // written as 0.000.
    if (!std::isfinite(v))
        v = 0.0;
    // std::to_chars ignores the locale, so the decimal separator stays a point even where the
    // user's system writes a comma.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return wxString::FromAscii(std::string(buf, r.ptr).c_str());
}

// POV-Ray's fourth component here is transmittance, the opposite of alpha: alpha 0.25 is written
// as 0.750. With filterAlpha the component is written even for opaque colours and alpha is first
// multiplied by the factor, so alpha 1 with factor 0.5 gives 0.500.
wxString PovColorText(const float* rgba, bool filterAlpha, float filterAlphaFactor)
{
    const wxString rgb = PovNumber3(rgba[0]) + "," + PovNumber3(rgba[1]) + "," + PovNumber3(rgba[2]);
    if (filterAlpha)
        return "rgbt <" + rgb + "," + PovNumber3(1.0 - rgba[3] * filterAlphaFactor) + ">";
    if (rgba[3] != 1.0f)
        return "rgbt <" + rgb + "," + PovNumber3(1.0 - rgba[3]) + ">";
    return "rgb <" + rgb + ">";
}

ColorCurve_cls::ColorCurve_cls(const wxString& name, const wxString& title, const wxString& defaultColour, int n,
                               const ColorCurveKeyRow* rows)
    : mStrName(name), mStrTitle(title), mCLuaColorDepend(this)
{
    // The list is handed the addresses of this object's own members, and each key starts with the
    // curve's name, which keeps the lines of differently named curves apart in one settings text.
    mCConfItemList.Add(&mCUseColorCurve, name + "UseColorCurve=", "0");
    mCConfItemList.Add(&mCConstantColor, name + "ConstantColor=", defaultColour);
    mCConfItemList.Add(&mCScalingMin, name + "ScalingMin=", "0");
    mCConfItemList.Add(&mCScalingMax, name + "ScalingMax=", "1");
    mCConfItemList.Add(&mCWrapType, name + "WrapType=", "0");
    mCConfItemList.Add(&mCDependType, name + "DependType=", "0");
    mCConfItemList.Add(&mCScalingType, name + "ScalingType=", "0");
    mCConfItemList.Add(&mCScaleExpression, name + "ScaleExpression=", "return 0, 1");
    mCConfItemList.Add(&mCDependExpression, name + "DependExpression=", "return value1");
    mpCParamGroup.reset(new ParamGroup_cls(name + " ColorCurve", 4, kChannelNames, kKeyUpdateBits, true));
    // A change of one channel keys that channel alone.
    mpCParamGroup->mCLink.mValue = false;
    if (n > 0 && rows) {
        SetKeysDirect(n, rows);
    } else if (n == 0) {
        // Without rows the curve becomes a linear ramp from opaque green to opaque red. A negative
        // n, or a positive n without rows, leaves the keys as the parameter group created them.
        const double start[4] = {0, 1, 0, 1};
        const double end[4] = {1, 0, 0, 1};
        for (int c = 0; c < 4; ++c) {
            Parameters_cls& p = mpCParamGroup->mvCParam[static_cast<size_t>(c)];
            p.mvKey.clear();
            p.ExecCommandSetKey(msCurrentDoubleIndex, start[c], KEY_LINEAR, 0, 0);
            SetKeyDirect(c, 1.0, end[c]);
        }
    }
    BuildTable();
}

ColorCurve_cls::~ColorCurve_cls()
{
    // The hook's owner clears it when the program quits.
    if (msfnUnlinkColorCurve)
        msfnUnlinkColorCurve(this);
    // Undo commands keep raw pointers to values inside this object, such as the scaling limits.
    // Those whose target lies in its memory range must go before the memory does.
    UndoManager_cls::DropCommandsOn(this, sizeof *this);
}

// Writes one key without an undo entry. An existing key within 1e-9 of the position takes the new
// value and keeps its interpolation type; otherwise a linear key is added. The table is marked
// stale and not rebuilt here, so a caller can set many keys cheaply.
void ColorCurve_cls::SetKeyDirect(int channel, double position, double value)
{
    if (channel < 0 || channel > 3)
        return;
    Parameters_cls& p = mpCParamGroup->mvCParam[static_cast<size_t>(channel)];
    for (KeyFrame_cls& k : p.mvKey)
        if (std::fabs(k.mDoubleIndex - position) < 1e-9) {
            k.mValue = value;
            p.AdjustAutoControl();
            mbTableValid = false;
            return;
        }
    p.ExecCommandSetKey(position, value, KEY_LINEAR, 0, 0);
    mbTableValid = false;
}

// Rows go through SetKeyDirect one channel at a time, so when two rows share a position the later
// one wins. An empty or null table returns before the clearing, which leaves the old keys in
// place.
void ColorCurve_cls::SetKeysDirect(int n, const ColorCurveKeyRow* rows)
{
    if (n <= 0 || !rows)
        return;
    for (int c = 0; c < 4; ++c)
        mpCParamGroup->mvCParam[static_cast<size_t>(c)].mvKey.clear();
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            SetKeyDirect(c, rows[i][0], rows[i][c + 1]);
    BuildTable();
}

int ColorCurve_cls::GetKeyCount(int channel) const
{
    if (channel < 0 || channel > 3)
        return 0;
    return mpCParamGroup->mvCParam[static_cast<size_t>(channel)].GetKeyNumber();
}

// With keysOnly the settings (use flag, constant colour, limits, expressions) stay as they are in
// this curve. The stored scale is not touched either way; PreCalcScaleFactor has to run before
// copied limits take effect.
void ColorCurve_cls::CopyColorFromP(const ColorCurve_cls* source, bool keysOnly)
{
    if (!source || source == this)
        return;
    mpCParamGroup->CopyFromP(source->mpCParamGroup.get());
    // Set again after the copy so that the channels stay independent whatever the source group's
    // link was.
    mpCParamGroup->mCLink.mValue = false;
    if (!keysOnly)
        mCConfItemList.CopyListComponentFromP(&source->mCConfItemList);
    mbTableValid = false;
}

void ColorCurve_cls::Flip()
{
    mpCParamGroup->Flip();
    mbTableValid = false;
}

void ColorCurve_cls::SwapRGB()
{
    mpCParamGroup->Swap(3);
    mbTableValid = false;
}

// ---- scale ----

void ColorCurve_cls::OpenLua()
{
    // Closing first discards any state left from an earlier evaluation. The expression becomes the
    // body of a function, so "return 0, 1" yields minimum 0 and maximum 1. The line break before
    // "end" keeps a trailing Lua comment in the expression from swallowing it.
    mCLua.CloseLuaBase();
    mCLua.OpenLuaBase("function script(nt, frame, time)\n" + mCScaleExpression.mStr + "\nend\n");
}

// On failure min and max keep the values the caller put in, so callers must initialise them. For
// frame, nt and time, -1 stands for the class-wide current value.
void ColorCurve_cls::GetScale(float& min, float& max, int frame, double nt, double time)
{
    if (mCScalingType.mValue == 0) {
        min = mCScalingMin.mValue;
        max = mCScalingMax.mValue;
        return;
    }
    OpenLua();
    lua_State* L = mCLua.GetLuaState();
    if (!L)
        return;
    // A chunk that did not compile left its message on the stack: report that one.
    if (lua_gettop(L) > 0 && lua_isstring(L, -1)) {
        LuaBase_cls::CheckErrorMessage(L, mStrTitle);
        mCLua.CloseLuaBase();
        return;
    }
    lua_getglobal(L, "script");
    lua_pushnumber(L, nt == -1 ? msCurrentDoubleIndex : nt);
    lua_pushnumber(L, frame == -1 ? msCurrentFrame : frame);
    lua_pushnumber(L, time == -1 ? msCurrentTime : time);
    if (LuaBase_cls::PCall(L, 3, 2) != LUA_OK) {
        LuaBase_cls::CheckErrorMessage(L, mStrTitle);
    } else {
        // Lua pushes results in order, so the minimum lies below the maximum on the stack. A
        // result that cannot be converted to a number reads as 0.
        min = static_cast<float>(lua_tonumber(L, -2));
        max = static_cast<float>(lua_tonumber(L, -1));
    }
    mCLua.ClearLuaStack();
    mCLua.CloseLuaBase();
}

// Stores the pair that GetColor4fScaled divides by. A negative range is kept and reverses the
// curve: limits 10 and 0 give range -10, and value 2.5 lands at (2.5 - 10) / -10 = 0.75.
void ColorCurve_cls::SetScaleRange(float min, float max)
{
    mfScaleMin = std::isfinite(min) ? min : 0.0f;
    const float range = max - min;
    // A zero (or unusable) range would divide by zero in every lookup.
    mfScaleRange = (range == 0.0f || !std::isfinite(range)) ? 1.0f : range;
}

// Must run after a change of limits, expression or keys for the scaled lookups to use the fast
// path with current data. An nt or frame of -1 passes through to GetScale, where it selects the
// current one.
void ColorCurve_cls::PreCalcScaleFactor(int frame, double nt)
{
    // A failed scale expression keeps the numeric limits.
    float min = mCScalingMin.mValue, max = mCScalingMax.mValue;
    GetScale(min, max, frame, nt, msCurrentTime);
    SetScaleRange(min, max);
    BuildTable();
}

void ColorCurve_cls::SetScalingLimitsCommand(float min, float max)
{
    const int bits = 0x1823;
    // The block joins the separate commands into one undo entry. Each command is executed before
    // the next is built, because the undo half takes the value the member holds at that moment.
    GCUndoList.OpenBlock("ScalingLimits");
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&mCScalingMin.mValue, min, bits),
                              new CommandSetValue_cls(&mCScalingMin.mValue, mCScalingMin.mValue, bits));
    GCUndoList.ExecCurrent();
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&mCScalingMax.mValue, max, bits),
                              new CommandSetValue_cls(&mCScalingMax.mValue, mCScalingMax.mValue, bits));
    GCUndoList.ExecCurrent();
    // Equal limits such as 3 and 3 are first stored as given, then the maximum is moved to 4 by a
    // further command in the same block.
    if (max == min) {
        GCUndoList.PushNewCommand(new CommandSetValue_cls(&mCScalingMax.mValue, min + 1.0f, bits),
                                  new CommandSetValue_cls(&mCScalingMax.mValue, max, bits));
        GCUndoList.ExecCurrent();
    }
    GCUndoList.CloseBlock("ScalingLimits");
    PreCalcScaleFactor(-1, -1);
}

// Judged from the text of the dependence expression without running it: "return value1 * nt"
// depends on time, "return value1" does not. Other dependence kinds and unused curves answer
// false.
bool ColorCurve_cls::IsTimeDepend() const
{
    if (!IsUse() || GetDependType() != DEPEND_EXPRESSION)
        return false;
    const wxString& e = mCDependExpression.mStr;
    return LuaBase_cls::IsWordExist(e, "nt") || LuaBase_cls::IsWordExist(e, "frame") ||
           LuaBase_cls::IsWordExist(e, "time");
}

// ---- lookup table ----

void ColorCurve_cls::BuildTable()
{
    // Each channel's keys (a channel that is not time dependent holds its first key everywhere).
    std::vector<const KeyFrame_cls*> keys[4];
    std::vector<double> merged;
    for (int c = 0; c < 4; ++c) {
        const Parameters_cls& p = mpCParamGroup->mvCParam[static_cast<size_t>(c)];
        const int n = p.IsTimeDependent() ? p.GetKeyNumber() : std::min(1, p.GetKeyNumber());
        for (int i = 0; i < n; ++i) {
            keys[c].push_back(&p.mvKey[static_cast<size_t>(i)]);
            merged.push_back(p.mvKey[static_cast<size_t>(i)].mDoubleIndex);
        }
        // These end values serve positions outside the merged range and curves with fewer than two
        // positions. A channel without keys contributes 0.
        mfTableFirst[c] = n ? static_cast<float>(keys[c].front()->mValue) : 0.0f;
        mfTableLast[c] = n ? static_cast<float>(keys[c].back()->mValue) : 0.0f;
    }
    // Positions shared by several channels must appear once, otherwise a gap of zero width would
    // get a segment of its own.
    std::sort(merged.begin(), merged.end());
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    mvTablePosition = merged;
    // N positions have N - 1 gaps. With none or one there is no segment, and GetColor4fTable
    // answers from the end values before it touches this vector.
    mvTableSegment.assign(merged.size() > 1 ? merged.size() - 1 : 0, Segment{});
    for (size_t j = 0; j + 1 < merged.size(); ++j) {
        Segment& g = mvTableSegment[j];
        const double from = merged[j];
        for (int c = 0; c < 4; ++c) {
            const Parameters_cls& p = mpCParamGroup->mvCParam[static_cast<size_t>(c)];
            const auto& k = keys[c];
            // Start from a constant: with invH 0 the lookup's s is 0 and y0 alone decides. The
            // early exits below rely on this.
            g.p0[c] = from;
            g.invH[c] = 0.0;
            g.c1[c] = g.c2[c] = g.c3[c] = 0.0;
            if (k.empty()) {
                g.y0[c] = 0.0;
                continue;
            }
            // Before the channel's first key its first value holds, even though another channel
            // already has keys here.
            if (!(from >= k.front()->mDoubleIndex)) {
                g.y0[c] = k.front()->mValue;
                continue;
            }
            if (from >= k.back()->mDoubleIndex) {
                g.y0[c] = k.back()->mValue;
                continue;
            }
            // The channel's own segment: the last key at or before the gap's start.
            size_t i = 0;
            // The bound i + 2 < size guarantees that k[i + 1] exists below, since the last key can
            // begin no segment.
            while (i + 2 < k.size() && k[i + 1]->mDoubleIndex <= from)
                ++i;
            const KeyFrame_cls& a = *k[i];
            const KeyFrame_cls& b = *k[i + 1];
            const double h = b.mDoubleIndex - a.mDoubleIndex;
            // The origin is the channel's own key, not the start of the gap. If red has keys at 0
            // and 1 and green adds one at 0.5, red in the gap 0.5 to 1 still uses p0 = 0 and invH
            // = 1, so t = 0.75 gives s = 0.75 and the curve has no kink at 0.5.
            g.p0[c] = a.mDoubleIndex;
            g.y0[c] = a.mValue;
            // A step key holds its value until the next key, and a segment without length must not
            // reach the division below.
            if (!(h > 0.0) || a.mType == KEY_STEP)
                continue;
            g.invH[c] = 1.0 / h;
            // The segment ends at the next value, taken the periodic way when the channel has a period.
            const double y1 = Parameters_cls::GetValue1Periodic(a.mValue, b.mValue, p.GetPeriod());
            // This range test depends on the order of the key type enumerators; a type inserted
            // between the two bounds would be treated as Hermite.
            if (a.mType >= KEY_HERMITE_AUTO && a.mType <= KEY_HERMITE) {
                const double m0 = a.GetVelocity(), m1 = b.GetVelocity();
                // Cubic Hermite in powers of s. Velocities are per unit of position, so
                // multiplying by h turns them into slopes over s. At s = 0 the sum is a.mValue; at
                // s = 1 the velocity terms cancel and y1 remains.
                g.c1[c] = h * m0;
                g.c2[c] = -3 * a.mValue - 2 * h * m0 + 3 * y1 - h * m1;
                g.c3[c] = 2 * a.mValue + h * m0 - 2 * y1 + h * m1;
            } else {
                // Linear: keys of value 1 at position 0 and value 0 at position 1 give c1 = -1, so
                // t = 0.25 evaluates to 0.75.
                g.c1[c] = y1 - a.mValue;
            }
        }
    }
    const size_t n = merged.size();
    mTableLo = n ? merged.front() : 0.0;
    // Cells per unit of position: keys from 0.2 to 0.6 give 1024 / 0.4 = 2560. It stays 0 without
    // a usable range, and the cells then all point at segment 0.
    mTableScale = n > 1 && merged.back() > merged.front() ? kTableCells / (merged.back() - merged.front()) : 0.0;
    mvTableCell.assign(kTableCells, 0);
    if (mTableScale > 0.0) {
        size_t key = 0;
        for (int j = 0; j < kTableCells; ++j) {
            const double start = mTableLo + j / mTableScale;
            // The index moves forward across the cells and is not reset, so filling them takes one
            // pass over the positions. With keys at 0, 0.5 and 1, cells 0 to 511 get segment 0 and
            // cells from 512 on get segment 1.
            while (key + 2 < n && merged[key + 1] <= start)
                ++key;
            mvTableCell[static_cast<size_t>(j)] = static_cast<int32_t>(key);
        }
    }
    mbTableValid = true;
}

void ColorCurve_cls::GetColor4fTable(float* out, float position) const
{
    double t = position;
    // Wrapping keeps the fraction: 1.25 becomes 0.25, -0.25 becomes 0.75 and exactly 1 becomes 0.
    // Infinity is left out because infinity minus infinity is NaN, which would send even a
    // positive one to the first colour.
    if (IsWrap() && std::isfinite(t))
        t -= std::floor(t);
    const size_t n = mvTablePosition.size();
    if (n < 2 || !(t > mvTablePosition[0])) {  // also NaN
        for (int c = 0; c < 4; ++c)
            out[c] = mfTableFirst[c];
        return;
    }
    if (t >= mvTablePosition[n - 1]) {
        for (int c = 0; c < 4; ++c)
            out[c] = mfTableLast[c];
        return;
    }
    const double x = (t - mTableLo) * mTableScale;
    // Bounded before the cast, since rounding just below the last key can bring x up to 1024 while
    // the last cell is 1023.
    const int cell = x > 0.0 ? (x < kTableCells - 1 ? static_cast<int>(x) : kTableCells - 1) : 0;
    size_t j = static_cast<size_t>(mvTableCell[static_cast<size_t>(cell)]);
    // A cell start rounded past t by the last bit must not skip a step key.
    while (j > 0 && mvTablePosition[j] > t)
        --j;
    // Several keys may fall into one cell, so the search walks on from the cell's entry. With keys
    // at 0, 0.5001, 0.5002 and 1, t = 0.5003 falls in cell 512, whose entry is segment 0, and two
    // steps reach segment 2.
    while (j + 2 < n && mvTablePosition[j + 1] <= t)
        ++j;
    const Segment& g = mvTableSegment[j];
    for (int c = 0; c < 4; ++c) {
        // Each channel has its own s, because channels in the same gap can belong to key segments
        // of different length.
        const double s = (t - g.p0[c]) * g.invH[c];
        out[c] = static_cast<float>(g.y0[c] + s * (g.c1[c] + s * (g.c2[c] + s * g.c3[c])));
    }
}

// Takes a curve position, not a data value, and works whether or not the table is valid. The
// colour map and POV-Ray texts use it for that reason.
void ColorCurve_cls::GetColor4fNormal(float* out, float position) const
{
    if (!IsUse()) {
        for (int c = 0; c < 4; ++c)
            out[c] = mCConstantColor.mValues[c];
        return;
    }
    double t = position;
    if (IsWrap() && std::isfinite(t))
        t -= std::floor(t);
    mpCParamGroup->GetInterpolatedValue4Fast(out, t, -1, false);
}

void ColorCurve_cls::GetColor4fScaled(float* out, float value) const
{
    if (!IsUse()) {
        for (int c = 0; c < 4; ++c)
            out[c] = mCConstantColor.mValues[c];
        return;
    }
    // With limits 10 and 20, value 12.5 gives position 0.25. The division relies on SetScaleRange
    // having replaced a zero range by 1.
    const float t = (value - mfScaleMin) / mfScaleRange;
    // Keys edited since the last build make the table stale; evaluating them directly is slower
    // but gives the colour of the current keys.
    if (mbTableValid)
        GetColor4fTable(out, t);
    else
        GetColor4fNormal(out, t);
}

float ColorCurve_cls::GetAlphaScaled(float value) const
{
    float rgba[4];
    GetColor4fScaled(rgba, value);
    return rgba[3];
}

// ---- colours for the screen and tables ----

void ColorCurve_cls::GetRGBBytes(uint8_t* out3, const uint8_t* background3, float position, bool opaque) const
{
    // Opaque black is the starting value, so a component the group does not deliver keeps a
    // defined content.
    double v[4] = {0, 0, 0, 1};
    if (IsUse()) {
        const std::vector<double> c = mpCParamGroup->CalcInterpolatedValue(position, -1, IsWrap());
        for (int i = 0; i < 4 && i < static_cast<int>(c.size()); ++i)
            v[i] = c[static_cast<size_t>(i)];
    } else {
        for (int i = 0; i < 3; ++i)
            v[i] = mCConstantColor.mValues[i];
        background3 = nullptr;  // the constant colour is shown opaque
    }
    for (int i = 0; i < 3; ++i) {
        if (opaque || !background3) {
            out3[i] = ClampByte(255.0 * v[i]);
        } else {
            const double b = background3[i];
            // Blends by alpha from background to colour: component 1.0 over background 55 at alpha
            // 0.5 gives (255 - 55) * 0.5 + 55 = 155.
            out3[i] = ClampByte((255.0 * v[i] - b) * v[3] + b);
        }
    }
}

uint8_t* ColorCurve_cls::GetPNewClrMap(int count, int mode) const
{
    if (count <= 0)
        return nullptr;
    uint8_t* map = new uint8_t[static_cast<size_t>(count) * 4];
    for (int i = 0; i < count; ++i) {
        uint8_t* e = map + static_cast<size_t>(i) * 4;
        if (!IsUse()) {
            for (int c = 0; c < 3; ++c)
                e[c] = ClampByte(255.0 * mCConstantColor.mValues[c]);
            // A constant colour is entered as fully opaque here, whatever alpha it holds.
            e[3] = 255;
            continue;
        }
        // The step does not depend on count: mode 0 reaches position 1 at entry 255, so 256
        // entries span the curve. Mode 1 runs down and up again: entry 0 is at 1, entry 128 at 0
        // and entry 255 at about 0.992.
        const double t = mode == 1 ? std::fabs(i * 0.0078125 - 1.0) : i / 255.0;
        float rgba[4];
        GetColor4fNormal(rgba, static_cast<float>(t));
        for (int c = 0; c < 4; ++c)
            e[c] = ClampByte(255.0 * rgba[c]);
    }
    return map;
}

// ---- POV-Ray texts ----

wxString ColorCurve_cls::GetStrPov() const
{
    return "rgb<" + PovNumber3(mCConstantColor.mValues[0]) + "," + PovNumber3(mCConstantColor.mValues[1]) + "," +
           PovNumber3(mCConstantColor.mValues[2]) + ">";
}

void ColorCurve_cls::GetStrPovScaling(wxString& out, const wxString& prefix, int column) const
{
    // Clamping limits the position to 0..1 in the scene's own function. For column 3 with limits 2
    // and 6 the text has the form min(1, max(0, (value1_3 - 2)/4)); with another wrap type the
    // quotient stands alone.
    const bool clamp = mCWrapType.mValue == 0;
    double range = static_cast<double>(mCScalingMax.mValue) - mCScalingMin.mValue;
    if (range == 0.0)
        range = 1.0;
    out += prefix;
    out += "function { ";
    if (clamp)
        out += "min (1, max(0, ";
    out += "(";
    out += wxString::Format("value1_%d", column);
    out += " - ";
    // Six decimals, widened for small scaling limits so that data of any scale keeps its range.
    out += PovSerialize_cls::PovOutd(mCScalingMin.mValue, 6);
    out += ")/";
    out += PovSerialize_cls::PovOutd(range, 6);
    if (clamp)
        out += "))";
    out += "}\n";
}

void ColorCurve_cls::GetStrPovColorMap(wxString& out, const wxString& indent, bool filterAlpha, float alphaFactor,
                                       bool colourModifier) const
{
    out += indent + "color_map{\n";
    size_t next[4] = {0, 0, 0, 0};
    double last = -1.0;
    for (;;) {
        // Four-way merge of the channels' key positions; an exhausted channel counts as 99.
        double pos = 99.0;
        for (int c = 0; c < 4; ++c) {
            const auto& keys = mpCParamGroup->mvCParam[static_cast<size_t>(c)].mvKey;
            if (next[c] < keys.size())
                pos = std::min(pos, keys[next[c]].mDoubleIndex);
        }
        if (pos == 99.0)
            break;
        // Every channel with a key at this position moves on together, so keys shared by several
        // channels produce a single map entry.
        for (int c = 0; c < 4; ++c) {
            const auto& keys = mpCParamGroup->mvCParam[static_cast<size_t>(c)].mvKey;
            while (next[c] < keys.size() && keys[next[c]].mDoubleIndex <= pos)
                ++next[c];
        }
        if (pos == last)
            continue;
        last = pos;
        float rgba[4];
        GetColor4fNormal(rgba, static_cast<float>(pos));
        // Applied before the text is made, so PovColorText gets factor 1 and its test for an
        // opaque colour sees the reduced alpha.
        rgba[3] *= alphaFactor;
        out += indent + "\t[" + ConfNum::FormatG(pos) + " " + PovColorText(rgba, filterAlpha, 1.0f);
        if (colourModifier)
            out += "*clrMod";
        out += "]\n";
    }
    out += indent + "}\n";
}

// ---- settings text ----

wxString ColorCurve_cls::Serialize() const
{
    return mCConfItemList.SerializeAll() + mpCParamGroup->Serialize();
}

// Settings lines are tried first. The group reader also gets the stream, so that it can take the
// further lines of its block. False tells the caller that the line belongs to neither.
bool ColorCurve_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    if (mCConfItemList.ReadStrLineAll(line))
        return true;
    if (mpCParamGroup->ReadStrLine(in, line)) {
        mpCParamGroup->mCLink.mValue = false;
        mbTableValid = false;
        return true;
    }
    return false;
}
