// Keyframed scalar: data, shared scene-time state, key-list maintenance, queries and
// evaluation. Editing is in ParametersEdit.cpp, text forms in ParametersText.cpp and
// selection in ParametersSelect.cpp.
#include "PARAM/Parameters.h"

#include <cmath>
#include <mutex>
#include <unordered_map>

#include "PARAM/ParamGroup.h"
#if __has_include("PARAM/TimeCtrl.h")
#include "PARAM/TimeCtrl.h"
#define P3_HAVE_TIMECTRL 1
#endif

double Parameters_cls::msCurrentDoubleIndex = 0.0;
double Parameters_cls::msCurrentTime = 0.0;
// Agrees with the two defaults below: 1.0 / 100 / 1.
double Parameters_cls::msResolution = 0.01;
int Parameters_cls::msFrameNumber = 100;
int Parameters_cls::msAnimInterp = 1;
bool Parameters_cls::msbUndoCommandMake = true;
Main_cls* Parameters_cls::mspCMainLink = nullptr;
TimeCtrl_cls* Parameters_cls::mspCTimeCtrlLink = nullptr;
PDataSeqCtrl_cls* Parameters_cls::mspCPDataSeqCtrlLink = nullptr;
Parameters_cls::FindParamFn Parameters_cls::msfnFindParam = nullptr;
Parameters_cls::SetSnippingFn Parameters_cls::msfnSetSnipping = nullptr;

namespace {
// Live scalars by address with their serial: an address reused by a new scalar gets a new
// serial, so a stale undo command never mistakes it for its own.
std::unordered_map<const Parameters_cls*, uint64_t>& LiveMap() {
    static std::unordered_map<const Parameters_cls*, uint64_t> map;
    return map;
}
// Starts at 1, so the initial mSerial of 0 never matches a registered scalar.
uint64_t gNextSerial = 1;
// Scalars are made on the start-up thread too (the sequences' colour curves), while the GUI
// thread makes its own.
std::mutex& LiveMutex() {
    static std::mutex mutex;
    return mutex;
}
}  // namespace

// The lock spans both taking the serial and storing it, so two threads cannot draw the same number
// or change the map at once.
void Parameters_cls::Register() {
    std::lock_guard<std::mutex> lock(LiveMutex());
    mSerial = gNextSerial++;
    LiveMap()[this] = mSerial;
}

void Parameters_cls::Unregister() {
    std::lock_guard<std::mutex> lock(LiveMutex());
    LiveMap().erase(this);
}

// Only the address is looked up; p is never dereferenced, so a pointer to a destroyed scalar may
// be passed.
bool Parameters_cls::IsAlive(const Parameters_cls* p, uint64_t serial) {
    if (!p) return false;
    std::lock_guard<std::mutex> lock(LiveMutex());
    auto it = LiveMap().find(p);
    return it != LiveMap().end() && it->second == serial;
}

Parameters_cls::Parameters_cls(wxString name, wxString id, long long updateBits, bool timeDependent)
    : mStrName(name), mstrID(id), mUpdateBits(updateBits) {
    mCConfList.Add(&mCTimeDepend, "timeDepend=", timeDependent ? "1" : "0");
    mCConfList.Add(&mCPeriodic, "periodic=", "0");
    mvKey.emplace_back();
    Register();
}

// mCConfList, mSerial and mpDragSnapshot are not copied: the list refers to the source's own
// fields, the serial must be unique, and a shared snapshot would be deleted twice.
Parameters_cls::Parameters_cls(const Parameters_cls& other)
    : mvKey(other.mvKey),
      mStrName(other.mStrName),
      mstrID(other.mstrID),
      mUpdateBits(other.mUpdateBits),
      mCTimeDepend(other.mCTimeDepend),
      mCPeriodic(other.mCPeriodic),
      mpCParamGroup(other.mpCParamGroup),
      mComponentIndex(other.mComponentIndex),
      mLastSelectedKey(other.mLastSelectedKey),
      mpCParamTL(other.mpCParamTL),
      mChangeCounter(other.mChangeCounter),
      mCurrentValue(other.mCurrentValue),
      mPosedValue(other.mPosedValue) {
    DefineConfList();
    Register();
}

Parameters_cls& Parameters_cls::operator=(const Parameters_cls& other) {
    if (this == &other) return *this;
    CopyFromP(&other);
    mpCParamGroup = other.mpCParamGroup;
    mComponentIndex = other.mComponentIndex;
    mLastSelectedKey = other.mLastSelectedKey;
    mpCParamTL = other.mpCParamTL;
    return *this;
}

Parameters_cls::~Parameters_cls() {
    delete mpDragSnapshot;
    Unregister();
}

// With keepNames the change counter and the update bits stay too, not just name and id. Keys are
// replaced without an undo command.
void Parameters_cls::CopyFromP(const Parameters_cls* p, bool keepNames) {
    if (!p || p == this) return;
    if (!keepNames) {
        mStrName = p->mStrName;
        mstrID = p->mstrID;
        mChangeCounter = p->mChangeCounter;
    }
    mUpdateBits = keepNames ? mUpdateBits : p->mUpdateBits;
    mCTimeDepend = p->mCTimeDepend;
    mCPeriodic = p->mCPeriodic;
    mCurrentValue = p->mCurrentValue;
    mPosedValue = p->mPosedValue;
    mvKey = p->mvKey;
}

// Registers the addresses of this object's own fields, which is why a copied scalar needs its own
// call. Clearing first keeps a repeated call from listing them twice.
void Parameters_cls::DefineConfList() {
    wxString d0 = mCTimeDepend.mValue ? "1" : "0";
    wxString d1 = wxString::Format("%d", mCPeriodic.mValue);
    mCConfList.Clear();
    // Register without touching the copied values.
    bool td = mCTimeDepend.mValue;
    int per = mCPeriodic.mValue;
    mCConfList.Add(&mCTimeDepend, "timeDepend=", d0);
    mCConfList.Add(&mCPeriodic, "periodic=", d1);
    mCTimeDepend.mValue = td;
    mCPeriodic.mValue = per;
}

void Parameters_cls::GroupRefresh() {
    if (mpCParamGroup) mpCParamGroup->RefreshPanels();
}

// ---- scene length ----

void Parameters_cls::SetFrameNumber(int frames, int stepsPerFrame) {
    msFrameNumber = frames;
    msAnimInterp = stepsPerFrame;
    // 200 frames of 2 steps give 0.0025. A zero or negative count gives 1.0 instead of a division
    // by zero.
    if (frames > 0 && stepsPerFrame > 0)
        msResolution = 1.0 / frames / stepsPerFrame;
    else
        msResolution = 1.0;
}

// Snaps a non-negative x to the nearest multiple of 1/n by truncating in half steps: with n 100,
// 0.126 scales to 25.2, k becomes 25, then 13, giving 0.13, while 0.124 gives 0.12. An n of
// 0xFFFFFFFF stands for the frame count.
double Parameters_cls::Quantize(double x, unsigned n) {
    if (n == 0xFFFFFFFFu) n = static_cast<unsigned>(msFrameNumber);
    if (n == 0) return 0.0;
    double scaled = x * n * 2.0;
    // The upper limit leaves room for the k + 1 below. The negated test also catches NaN, whose
    // conversion to int would be undefined.
    if (!(scaled > -2147483648.0 && scaled < 2147483647.0)) scaled = scaled > 0 ? 2147483646.0 : -2147483647.0;
    int k = static_cast<int>(scaled);
    k = (k + 1) / 2;
    return static_cast<double>(k) / n;
}

void Parameters_cls::RemapKeyFrame(int a, int b) {
    if (b == 0) return;
    double f = static_cast<double>(a) / b;
    for (auto& k : mvKey) k.mDoubleIndex *= f;
}

void Parameters_cls::CheckSnippingTag(std::vector<bool>* marks) {
    if (!marks) return;
    for (const auto& k : mvKey) {
        // The 0.1 makes up for rounding before truncation: 0.29 * 100 comes out just under 29 and
        // would otherwise mark frame 28.
        double ff = msFrameNumber * k.mDoubleIndex + 0.1;
        if (!(ff >= 0 && ff < 2147483647.0)) continue;
        int f = static_cast<int>(ff);
        // Frames past the end of marks are skipped; the vector is never grown.
        if (f < static_cast<int>(marks->size())) {
            (*marks)[f] = true;
#ifdef P3_HAVE_TIMECTRL
            if (mspCTimeCtrlLink && msfnSetSnipping) msfnSetSnipping(mspCTimeCtrlLink->GetRemappedIndex(f, -1));
#endif
        }
    }
}

// ---- queries ----

double Parameters_cls::GetKeyFrameDoubleIndex(int i) const {
    // An index out of range gives -1.0, which must not be passed on as a time: several queries
    // read -1 as the current time.
    return (i >= 0 && i < GetKeyNumber()) ? mvKey[i].mDoubleIndex : -1.0;
}
// Here and in the next two, -9999.0 reports an index out of range and cannot be told from a stored
// -9999.
double Parameters_cls::GetKeyFrameValue(int i) const { return (i >= 0 && i < GetKeyNumber()) ? mvKey[i].mValue : -9999.0; }
double Parameters_cls::GetKeyFrameValueD1(int i) const { return (i >= 0 && i < GetKeyNumber()) ? mvKey[i].mD1 : -9999.0; }
double Parameters_cls::GetKeyFrameValueD2(int i) const { return (i >= 0 && i < GetKeyNumber()) ? mvKey[i].mD2 : -9999.0; }

// The window is half open, so a time midway between two keys one tolerance apart matches one of
// them, not both. For 0.5 and 0.01 it is [0.495, 0.505). The lowest matching index wins.
int Parameters_cls::FindKeyAt(double t, double tolerance) const {
    if (t == -1) t = msCurrentDoubleIndex;
    if (tolerance == -1) tolerance = msResolution;
    for (int i = 0; i < GetKeyNumber(); ++i) {
        double p = mvKey[i].mDoubleIndex;
        if (t - tolerance / 2 <= p && p < t + tolerance / 2) return i;
    }
    return -1;
}

int Parameters_cls::GetKeyFrameIndexFromDouble(double t, double tolerance, bool orBefore) const {
    if (t == -1) t = msCurrentDoubleIndex;
    if (tolerance == -1) tolerance = msResolution;
    int k = FindKeyAt(t, tolerance);
    if (k >= 0) return k;
    if (!orBefore) return -1;
    int n = GetKeyNumber();
    if (n == 0) return -1;
    // Before the first key there is nothing earlier, so key 0 is the answer. This also keeps i - 1
    // below from reaching -1.
    if (t + tolerance / 2 < mvKey[0].mDoubleIndex) return 0;
    for (int i = 0; i < n; ++i)
        if (mvKey[i].mDoubleIndex > t + tolerance / 2) return i - 1;
    return n - 1;
}

// The result lies after every key up to half a tolerance past t, so an insertion there keeps the
// list ascending; it equals the key count when t is past them all.
int Parameters_cls::GetKeyFrameIndexToInsert(double t, double tolerance) const {
    if (tolerance == -1) tolerance = msResolution;
    for (int i = 0; i < GetKeyNumber(); ++i)
        if (mvKey[i].mDoubleIndex > t + tolerance / 2) return i;
    return GetKeyNumber();
}

double Parameters_cls::GetNextKeyPosDoubleIndex(double t, double tolerance) const {
    if (tolerance == -1) tolerance = msResolution;
    for (const auto& k : mvKey)
        if (k.mDoubleIndex > t + tolerance / 2) return k.mDoubleIndex;
    // No later key: the end of the scene stands in, as its start does in GetPrevKeyPosDoubleIndex.
    return 1.0;
}

double Parameters_cls::GetPrevKeyPosDoubleIndex(double t, double tolerance) const {
    if (tolerance == -1) tolerance = msResolution;
    for (int i = GetKeyNumber() - 1; i >= 0; --i)
        if (mvKey[i].mDoubleIndex < t - tolerance / 2) return mvKey[i].mDoubleIndex;
    return 0.0;
}

// A scalar that does not depend on time counts as keyed everywhere. Unlike in FindKeyAt, both ends
// of the window are included.
bool Parameters_cls::IsKeyFrame(double t, double tolerance) const {
    if (!IsTimeDependent()) return true;
    if (tolerance == -1) tolerance = msResolution;
    for (const auto& k : mvKey)
        if (t - tolerance / 2 <= k.mDoubleIndex && k.mDoubleIndex <= t + tolerance / 2) return true;
    return false;
}

// The type belongs to the key that starts the segment, so the key at or before t decides.
unsigned Parameters_cls::GetInterpTypeFromDouble(double t) const {
    if (mvKey.empty()) return 0;
    int i = GetKeyFrameIndexFromDouble(t, -1, true);
    return i >= 0 ? mvKey[i].mType : 0;
}

// On a key, steps by direction and stops at either end. Between keys, 1 gives the next and -1 the
// previous; with keys at 0, 0.5 and 1, a t of 0.7 gives 2 or 1. Off a key, other directions give
// 0.
int Parameters_cls::GetAdjacentKey(double t, int direction) const {
    if (t == -1) t = msCurrentDoubleIndex;
    int n = GetKeyNumber();
    if (n == 0) return 0;
    int k = FindKeyAt(t, -1);
    if (k >= 0) return std::min(std::max(k + direction, 0), n - 1);
    if (direction == 1) {
        if (t < mvKey[0].mDoubleIndex) return 0;
        for (int i = 0; i < n; ++i)
            if (mvKey[i].mDoubleIndex > t) return i;
        return n - 1;
    }
    if (direction == -1) {
        for (int i = n - 1; i >= 0; --i)
            if (mvKey[i].mDoubleIndex < t) return i;
        return 0;
    }
    return 0;
}

// ---- evaluation ----

double Parameters_cls::GetValue1Periodic(double y0, double y1, double P) {
    if (!(P > 0) || !std::isfinite(y0) || !std::isfinite(y1)) return y1;
    // The step-by-step search of the rule, jumped close first so that far values cost nothing.
    if (y1 > y0) {
        // One period less than the whole count, so the loop makes the final steps itself: from 0
        // to 1000 with P 360, m is 1, y1 drops to 640, then to 280 and -80.
        double m = std::floor((y1 - y0) / P) - 1;
        if (m > 0) y1 -= m * P;
        do { y1 -= P; } while (y1 > y0);
        double a = y1;
        return (a + P - y0) < (y0 - a) ? a + P : a;
    }
    double m = std::floor((y0 - y1) / P) - 1;
    if (m > 0) y1 += m * P;
    while (y1 < y0) y1 += P;
    double b = y1;
    return (b - y0) > (y0 - b + P) ? b - P : b;
}

// Slope in value per whole scene length, taken the short way round for periodic values. Invalid or
// equal indices give 0.
double Parameters_cls::CalcVelocity(int i, int j) const {
    if (i == j || i < 0 || j < 0 || i >= GetKeyNumber() || j >= GetKeyNumber()) return 0.0;
    double dp = mvKey[j].mDoubleIndex - mvKey[i].mDoubleIndex;
    if (dp == 0) return 0.0;  // coincident keys have no slope between them
    double yj = GetValue1Periodic(mvKey[i].mValue, mvKey[j].mValue, GetPeriod());
    return (yj - mvKey[i].mValue) / dp;
}

// Refreshes mD1 of the types up to KEY_HERMITE_SEMIAUTO from the neighbouring keys; later types
// keep the tangent they were given. It reads neighbours by index, so it must run after sorting and
// after every change of position, value or type. Keys 0, 10, 10 at 0, 0.5, 1 give slopes 20, 10,
// 0.
void Parameters_cls::AdjustAutoControl() {
    int n = GetKeyNumber();
    if (n < 2) {
        // A lone key has no neighbour to take a slope from; leaving the tangent of a removed
        // neighbour would make undoing an insertion inexact.
        if (n == 1 && mvKey[0].mType <= KEY_HERMITE_SEMIAUTO) mvKey[0].mD1 = 0.0;
        return;
    }
    std::vector<double> slopes(n);
    for (int k = 0; k < n; ++k) {
        // A linear key measures from itself to the next key, the slope GetVelocityValue reports
        // for its segment. Others span from the previous key to the next, and the end keys use
        // their one neighbour.
        int prev = (mvKey[k].mType == KEY_LINEAR) ? k : k - 1;
        if (k == 0) prev = 0;
        int next = (k == n - 1) ? n - 1 : k + 1;
        slopes[k] = (prev != next) ? CalcVelocity(prev, next) : 0.0;
    }
    for (int k = 0; k < n; ++k)
        if (mvKey[k].mType <= KEY_HERMITE_SEMIAUTO) mvKey[k].mD1 = slopes[k];
}

// SetKey in the editing code counts on equal keys keeping their order when it works out the index
// of a new key. An appended key needs just one walk to the left.
void Parameters_cls::SortKey() {
    // Stable insertion: a key moves left only past keys strictly greater than it.
    for (size_t i = 1; i < mvKey.size(); ++i) {
        size_t j = i;
        while (j > 0 && mvKey[j - 1] > mvKey[j]) {
            std::swap(mvKey[j - 1], mvKey[j]);
            --j;
        }
    }
}

double Parameters_cls::GetInterpolateStep(double, int i) const { return mvKey[i].mValue; }

// Reads key i + 1, so i must not be the last key; the Hermite forms need the same.
double Parameters_cls::GetInterpolateLinear(double s, int i) const {
    double y0 = mvKey[i].mValue;
    double y1 = GetValue1Periodic(y0, mvKey[i + 1].mValue, GetPeriod());
    return y0 + s * (y1 - y0);
}

double Parameters_cls::GetInterpolateHermite(double s, int i) const {
    double h = mvKey[i + 1].mDoubleIndex - mvKey[i].mDoubleIndex;
    double m0 = mvKey[i].GetVelocity(), m1 = mvKey[i + 1].GetVelocity();
    double y0 = mvKey[i].mValue;
    double y1 = GetValue1Periodic(y0, mvKey[i + 1].mValue, GetPeriod());
    double c2 = -3 * y0 - 2 * h * m0 + 3 * y1 - h * m1;
    double c3 = 2 * y0 + h * m0 - 2 * y1 + h * m1;
    return y0 + h * m0 * s + c2 * s * s + c3 * s * s * s;
}

double Parameters_cls::GetInterpolateVelocityHermite(double s, int i) const {
    double h = mvKey[i + 1].mDoubleIndex - mvKey[i].mDoubleIndex;
    if (h == 0) return 0.0;
    double m0 = mvKey[i].GetVelocity(), m1 = mvKey[i + 1].GetVelocity();
    double y0 = mvKey[i].mValue;
    double y1 = GetValue1Periodic(y0, mvKey[i + 1].mValue, GetPeriod());
    double c2 = -3 * y0 - 2 * h * m0 + 3 * y1 - h * m1;
    double c3 = 2 * y0 + h * m0 - 2 * y1 + h * m1;
    // Derivative of the cubic in GetInterpolateHermite, divided by h to return to scene time. The
    // coefficients must stay equal to those there, or velocity and value disagree.
    return m0 + 2 * c2 * s / h + 3 * c3 * s * s / h;
}

namespace {
// Relies on the Hermite types being consecutive in the enumeration.
inline bool IsHermiteType(unsigned t) { return t >= KEY_HERMITE_AUTO && t <= KEY_HERMITE; }
}  // namespace

double Parameters_cls::EvalAt(double t, double tolerance, bool wrap) const {
    if (t == -1) t = msCurrentDoubleIndex;
    if (tolerance == -1) tolerance = msResolution;
    int n = GetKeyNumber();
    if (n == 0) return 0.0;
    // Must follow the -1 test above, because wrapping would turn -1 into 0. A t of 1.25 becomes
    // 0.25, and 1.0 becomes 0.
    if (wrap) t -= std::floor(t);
    // The value is held flat before the first key and after the last. A scalar that does not
    // depend on time uses its first key throughout.
    if (!IsTimeDependent() || t <= mvKey[0].mDoubleIndex) return mvKey[0].mValue;
    if (t >= mvKey[n - 1].mDoubleIndex) return mvKey[n - 1].mValue;
    int seg = -1;
    for (int i = 0; i < n - 1; ++i)
        if (t < mvKey[i + 1].mDoubleIndex - tolerance / 2) {
            seg = i;
            break;
        }
    // No segment is left when t is within half a tolerance of the last key.
    if (seg < 0) return mvKey[n - 1].mValue;
    double h = mvKey[seg + 1].mDoubleIndex - mvKey[seg].mDoubleIndex;
    if (h == 0) return mvKey[seg].mValue;
    double s = (t - mvKey[seg].mDoubleIndex) / h;
    unsigned type = mvKey[seg].mType;
    if (type == KEY_STEP) return GetInterpolateStep(s, seg);
    if (IsHermiteType(type)) return GetInterpolateHermite(s, seg);
    return GetInterpolateLinear(s, seg);
}

// Overwrites mCurrentValue, so an edit not keyed yet is lost. Setting mPosedValue to the same
// value makes IsCurrentValueEdited false. GetInterpolatedValue leaves both alone.
double Parameters_cls::CalcInterpolatedValue(double t, double tolerance, bool wrap) {
    mCurrentValue = EvalAt(t, tolerance, wrap);
    mPosedValue = mCurrentValue;
    return mCurrentValue;
}

double Parameters_cls::GetInterpolatedValue(double t, double tolerance, bool wrap) const {
    return EvalAt(t, tolerance, wrap);
}

// Takes t literally: no -1 for the current time, no wrapping and no tolerance, so the segment
// changes exactly at the key.
double Parameters_cls::GetInterpolatedValueFast(double t) const {
    int n = GetKeyNumber();
    if (n == 0) return 0.0;
    if (!IsTimeDependent() || t <= mvKey[0].mDoubleIndex) return mvKey[0].mValue;
    if (t >= mvKey[n - 1].mDoubleIndex) return mvKey[n - 1].mValue;
    int seg = n - 2;
    for (int i = 0; i < n - 1; ++i)
        if (t < mvKey[i + 1].mDoubleIndex) {
            seg = i;
            break;
        }
    double h = mvKey[seg + 1].mDoubleIndex - mvKey[seg].mDoubleIndex;
    if (h == 0) return mvKey[seg].mValue;
    double s = (t - mvKey[seg].mDoubleIndex) / h;
    unsigned type = mvKey[seg].mType;
    if (type == KEY_STEP) return GetInterpolateStep(s, seg);
    if (IsHermiteType(type)) return GetInterpolateHermite(s, seg);
    return GetInterpolateLinear(s, seg);
}

double Parameters_cls::GetVelocityValue(double t) const {
    int n = GetKeyNumber();
    if (n == 0 || !IsTimeDependent()) return 0.0;
    // The value is flat outside the keys, so the velocity is 0 there, the first and last positions
    // included.
    if (t <= mvKey[0].mDoubleIndex || t >= mvKey[n - 1].mDoubleIndex) return 0.0;
    int seg = n - 2;
    for (int i = 0; i < n - 1; ++i)
        if (t < mvKey[i + 1].mDoubleIndex) {
            seg = i;
            break;
        }
    double h = mvKey[seg + 1].mDoubleIndex - mvKey[seg].mDoubleIndex;
    if (h == 0) return 0.0;
    double s = (t - mvKey[seg].mDoubleIndex) / h;
    unsigned type = mvKey[seg].mType;
    if (IsHermiteType(type)) return GetInterpolateVelocityHermite(s, seg);
    if (type == KEY_STEP) return 0.0;
    // For a linear segment this is the slope stored by AdjustAutoControl, so it is right only once
    // that has run after the last edit.
    return mvKey[seg].mD1;
}

bool Parameters_cls::IsCurrentValueEdited() const {
    // NaN differs even from itself, so a plain comparison would report two NaNs as an edit; only a
    // NaN on one side counts.
    if (std::isnan(mCurrentValue) || std::isnan(mPosedValue))
        return std::isnan(mCurrentValue) != std::isnan(mPosedValue);
    return mCurrentValue != mPosedValue;
}

// Compares the keys at t with mCurrentValue without changing either. NaN on either side counts as
// changed.
bool Parameters_cls::IsValueChanged(double t) const {
    double v = EvalAt(t, -1, false);
    if (std::isnan(v) || std::isnan(mCurrentValue)) return true;
    return v != mCurrentValue;
}

// ---- change detector ----

bool ParamGroupStatus_cls::IsParamGroupChanged(ParamGroup_cls* group) {
    int dim = group->GetDimension();
    if (static_cast<int>(mvChangeCounter.size()) == dim) {
        bool changed = false;
        // Runs through all components without stopping at the first difference; a counter left
        // stale would report the same change again on the next call.
        for (int i = 0; i < dim; ++i) {
            int c = group->mvCParam[i].mChangeCounter;
            if (c != mvChangeCounter[i]) {
                mvChangeCounter[i] = c;
                changed = true;
            }
        }
        return changed;
    }
    // On the first call, or after the dimension changed, there is nothing to compare with: the
    // counters are stored and a change is reported.
    mvChangeCounter.assign(dim, 0);
    for (int i = 0; i < dim; ++i) mvChangeCounter[i] = group->mvCParam[i].mChangeCounter;
    return true;
}
