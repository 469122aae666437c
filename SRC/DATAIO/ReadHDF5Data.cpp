// The HDF5 reader's list side (see ReadHDF5Data.h): step walk, structure check, tags, index
// list and the copies of one step. The library calls are in the variant files.
#include "DATAIO/ReadHDF5Data.h"
#include "DATAIO/WordConvert.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/GrammerCodes.h"
#include <algorithm>
#include <cstring>
#include <numeric>
#include <wx/intl.h>

// Turns the flat list of entries from the structure walk into steps and copies one step into
// particle arrays. ReadHDF5Data fills the attribute and entry lists, CheckGrammer derives the
// layout, times and particle counts from them, and ReadHDF5DataBody then copies a step. A step is
// a group, and its datasets are the entries that follow it up to the next group. The copies share
// mPNum and the index list, which must be set for the step before CopyDataSet runs. Problems are
// gathered in mErrorText.
int64_t DataSetAndName_cls::GetNPoints() const
{
    // A dataset without dimensions is a single value and counts as one element; groups and named
    // types count none.
    if (mDims.empty())
        return mKind == HDF5_DATASET ? 1 : 0;
    int64_t p = 1;
    // The product stops at INT64_MAX instead of overflowing, and an extent of zero still brings it
    // to 0 afterwards.
    for (int64_t d : mDims)
        p = d > 0 && p > INT64_MAX / d ? INT64_MAX : p * d;
    return p;
}

// Divides the number of elements by the size of one row: 1000x3 has 3000 elements and rows of 3,
// which gives 1000.
int64_t DataSetAndName_cls::GetFirstDimension() const
{
    if (mDims.empty())
        return -1;
    int64_t row = 1;
    for (size_t i = 1; i < mDims.size(); ++i) {
        // An empty row means no elements, and leaving here also keeps a zero out of the division
        // below.
        if (mDims[i] <= 0)
            return 0;
        row = row > INT64_MAX / mDims[i] ? INT64_MAX : row * mDims[i];
    }
    // A row size that reached the limit is no longer exact, so such a dataset counts as having no
    // rows.
    return row == INT64_MAX ? 0 : std::max<int64_t>(0, GetNPoints() / row);
}

wxString DataSetAndName_cls::GetStrDim() const
{
    wxString s;
    for (size_t i = 0; i < mDims.size(); ++i)
        s << (i ? "x" : "") << wxString::Format("%lld", static_cast<long long>(mDims[i]));
    return s;
}

// Binds each tag member to its settings key and its default name. The list is given addresses of
// this object's own members, so it belongs to this one reader.
void ReadHDF5Data_cls::AddTags()
{
    mMessagePrefix = "HDF5 Warning::";
    mTagList.SetTag("ReadHDF5");
    mTagList.Add(&mTagXYZ, "ReadHDF5TagXYZ=", "xyz");
    mTagList.Add(&mTagVXVYVZ, "ReadHDF5TagVXVYVZ=", "vxvyvz");
    mTagList.Add(&mTagAXAYAZ, "ReadHDF5TagAXAYAZ=", "axayaz");
    mTagList.Add(&mTagJXJYJZ, "ReadHDF5TagJXJYJZ=", "jxjyjz");
    mTagList.Add(&mTagID, "ReadHDF5TagID=", "ID");
    mTagList.Add(&mTagType, "ReadHDF5TagType=", "type");
    mTagList.Add(&mTagRadius, "ReadHDF5TagRadius=", "radius");
    mTagList.Add(&mTagDRadius, "ReadHDF5TagDRadius=", "dradius");
    mTagList.Add(&mTagValue1, "ReadHDF5TagValue1=", "mass");
    mTagList.Add(&mTagDValue1, "ReadHDF5TagDValue1=", "dmass");
    mTagList.Add(&mTagIndex, "ReadHDF5TagIndex=", "index");
    mTagList.Add(&mTagTime, "ReadHDF5TagTime=", "time");
    mTagList.Add(&mTagNumber, "ReadHDF5TagNumber=", "number");
}

wxString ReadHDF5Data_cls::DefaultTagBlock()
{
    // A reader of its own, so that names changed in the shared reader do not get into the default
    // text.
    ReadHDF5Data_cls defaults;
    if (defaults.mTagList.GetCount() == 0)
        defaults.AddTags();  // the plain build's reader has none of its own
    wxString text;
    defaults.mTagList.SerializeAllWithTag(text);
    return text;
}

// The lists of the previous file are dropped first, so a failed read cannot leave its entries
// behind as if they belonged to the new path. The tags are kept from file to file.
int ReadHDF5Data_cls::ReadHDF5Data(const wxString& path)
{
    CloseProcess();
    mPath = path;
    return ReadStructure(path) ? 1 : 0;
}

// Pointers obtained from GetPCDataSet or GetPCAttrib end with the lists, so none may be held
// across this call or the next ReadHDF5Data.
void ReadHDF5Data_cls::CloseProcess()
{
    mAttributes.clear();
    mEntries.clear();
}

// This is the number of steps; IsGroup leaves out a group named "Header", which therefore does not
// shift the step numbers.
int ReadHDF5Data_cls::GetGroupCount() const
{
    int g = 0;
    for (const auto& e : mEntries)
        if (e->IsGroup())
            ++g;
    return g;
}

// Depends on the order of the walk: the counter moves on at each group, so a dataset belongs to
// the last group before it. It starts at -1, which keeps datasets ahead of the first group out of
// step 0. The pointer stays owned by mEntries.
const DataSetAndName_cls* ReadHDF5Data_cls::GetPCDataSet(const wxString& name, int step) const
{
    const std::string wanted = name.ToStdString();
    int counter = -1;
    for (const auto& e : mEntries) {
        if (e->IsGroup()) {
            ++counter;
            continue;
        }
        if (counter == step && e->mName == wanted)
            return e.get();
    }
    return nullptr;
}

// Gives -1 both for a missing dataset and for one without dimensions.
int64_t ReadHDF5Data_cls::GetPNum(int step, const wxString& name) const
{
    const DataSetAndName_cls* e = GetPCDataSet(name, step);
    return e ? e->GetFirstDimension() : -1;
}

// Finds the attribute with the given name that has k others of that name before it, whichever
// group carries it. That matches step k only if each step holds the attribute once.
const AttribItem_cls* ReadHDF5Data_cls::GetPCAttrib(const wxString& name, int k) const
{
    int seen = 0;
    for (const auto& a : mAttributes)
        if (a->mName == name && seen++ == k)
            return a.get();
    return nullptr;
}

wxString ReadHDF5Data_cls::GetStrNthGroupName(int k) const
{
    int counter = -1;
    for (const auto& e : mEntries)
        if (e->IsGroup() && ++counter == k)
            return wxString::FromUTF8(e->mName.c_str());
    return wxString();
}

// Builds the layout in stages: collect the role codes of each group, cut off unfinished steps at
// the end, compare row counts, then find a time and a particle count per step. It can return true
// with a warning in mErrorText, so a text there does not by itself mean failure.
bool ReadHDF5Data_cls::CheckGrammer(GrammerHDF5_cls& layout)
{
    if (!HDF5ReaderAvailable())
        return false;
    const struct {
        const ConfItemSTR_cls* tag;
        int code;
    } roles[] = {
        {&mTagIndex, GBI_INDEX},   {&mTagXYZ, GBI_XYZ},       {&mTagVXVYVZ, GBI_VXVYVZ}, {&mTagAXAYAZ, GBI_AXAYAZ},
        {&mTagJXJYJZ, GBI_JXJYJZ}, {&mTagID, GBI_ID},         {&mTagType, GBI_TYPE},     {&mTagRadius, GBI_RADIUS},
        {&mTagDRadius, GBI_DRADIUS}, {&mTagValue1, GBI_VALUE1}, {&mTagDValue1, GBI_DVALUE1},
    };
    const int groups = GetGroupCount();
    // One list of role codes per step, in the order in which the step's datasets were met.
    std::vector<std::vector<int>> codes(static_cast<size_t>(groups));
    int64_t largest = 0;
    int counter = -1;
    for (const auto& e : mEntries) {
        if (e->IsGroup()) {
            ++counter;
            continue;
        }
        if (e->mKind != HDF5_DATASET)
            continue;
        // Done before the test for a group, so datasets outside the steps also raise the limit.
        // Those without enough storage behind them do not, since their extent proves nothing.
        if (e->mBacked)
            largest = std::max(largest, e->GetFirstDimension());
        if (counter < 0)
            continue;
        const wxString name = wxString::FromUTF8(e->mName.c_str());
        for (const auto& r : roles)
            if (name == r.tag->mStr)
                codes[static_cast<size_t>(counter)].push_back(r.code);
    }
    if (groups == 0) {
        mErrorText = wxGetTranslation("HDF5 Error. No group detected.");
        return false;
    }
    // A group that lacks datasets the first one holds is a step still being written (a run
    // that has not finished its file): the whole steps before it are the file's steps.
    int G = groups;
    // Sorted copies, because std::includes needs sorted ranges; the lists in codes keep their file
    // order.
    std::vector<int> first(codes[0]);
    std::sort(first.begin(), first.end());
    for (int k = 1; k < groups; ++k) {
        std::vector<int> c(codes[static_cast<size_t>(k)]);
        std::sort(c.begin(), c.end());
        // Only a step that holds part of the first step's roles counts as unfinished. One with a
        // role the first lacks is left for the comparison of all steps further down.
        if (c == first || !std::includes(first.begin(), first.end(), c.begin(), c.end()))
            continue;
        wxString lacks;
        for (const auto& r : roles)
            if (std::count(first.begin(), first.end(), r.code) && !std::count(c.begin(), c.end(), r.code))
                lacks << (lacks.empty() ? "" : ", ") << r.tag->mStr;
        const wxString file = mPath.AfterLast('/');
        mErrorText << wxString::Format("HDF5 Warning. %s: group %s lacks %s (a step not written to the end); the %d "
                                       "whole step%s before it %s read, the %d group%s from it on are not.\n",
                                       file, GetStrNthGroupName(k), lacks, k, k == 1 ? "" : "s",
                                       k == 1 ? "is" : "are", groups - k, groups - k == 1 ? "" : "s");
        // With 5 groups of which number 3 lacks a dataset, G becomes 3: steps 0 to 2 stay and
        // groups 3 and 4 are dropped. The search starts at 1, so at least one step remains.
        G = k;
        break;
    }
    // The layout keeps 16 codes; a step holding more keeps its first 16.
    GrammerSetCodes(layout.mBody, codes[0]);
    // Compares the unsorted lists, so the steps must agree in the order of their datasets as well,
    // as the layout gets the codes of step 0 for all of them.
    bool same = true;
    for (int k = 0; k < G; ++k)
        same = same && codes[static_cast<size_t>(k)] == codes[0];
    wxString detail;
    bool mismatch = false;
    const ConfItemSTR_cls* checked[] = {&mTagIndex,  &mTagVXVYVZ, &mTagAXAYAZ,  &mTagJXJYJZ, &mTagID,
                                        &mTagRadius, &mTagDRadius, &mTagValue1, &mTagDValue1};
    for (int k = 0; k < G; ++k) {
        // The positions set the row count of a step. With xyz of 1000x3 and a mass of 999 rows in
        // step 0, the detail text gets "0:mass".
        const int64_t ref = GetPNum(k, mTagXYZ.mStr);
        for (const ConfItemSTR_cls* t : checked) {
            const DataSetAndName_cls* e = GetPCDataSet(t->mStr, k);
            if (e && e->GetFirstDimension() != ref) {
                detail << wxString::Format("%d", k) << ":" << t->mStr;
                mismatch = true;
            }
        }
    }
    std::vector<float> times;
    std::vector<int32_t> numbers;
    for (int k = 0; k < G; ++k) {
        const AttribItem_cls* t = GetPCAttrib(mTagTime.mStr, k);
        if (t && t->mIsFloat)
            times.push_back(t->mFloat);
        const AttribItem_cls* n = GetPCAttrib(mTagNumber.mStr, k);
        if (n && n->mIsInt)
            numbers.push_back(n->mInt);
    }
    // Times are found by counting attributes through the file, so with one missing it is unknown
    // which step lacks it. All steps then get -9999 instead of times that may belong to a
    // neighbour.
    if (static_cast<int>(times.size()) != G)
        times.assign(static_cast<size_t>(G), -9999.0f);
    if (static_cast<int>(numbers.size()) != G) {
        // Without a count per step, a step holds as many particles as its positions.
        numbers.clear();
        // A step without positions gives -1 here, which the clamp turns into 0 particles.
        for (int k = 0; k < G; ++k)
            numbers.push_back(static_cast<int32_t>(std::clamp<int64_t>(GetPNum(k, mTagXYZ.mStr), 0, INT32_MAX)));
    }
    for (int k = 0; k < G; ++k) {
        // A count no dataset of the file could hold is a broken file, not a request for memory.
        if (numbers[static_cast<size_t>(k)] < 0 || numbers[static_cast<size_t>(k)] > largest) {
            mErrorText = wxString::Format("HDF5 Error. Particle number %d of group %d does not fit the datasets of "
                                          "the file (at most %lld rows).",
                                          numbers[static_cast<size_t>(k)], k, static_cast<long long>(largest));
            return false;
        }
    }
    // Stored before the last two checks report, so the layout may already be filled when the
    // method returns false; a caller has to go by the return value.
    layout.mGroupTimes = times;
    layout.mGroupNumbers = numbers;
    if (mismatch) {
        mErrorText = wxGetTranslation("HDF5 Error. Particle number are not same in a group.") + "\n" + detail;
        return false;
    }
    if (!same) {
        mErrorText = wxGetTranslation("HDF5 Error. Dataset are not same between groups.");
        return false;
    }
    return true;
}

// List 0 means that row counts in mAttributes, any other value that it counts in mEntries. A row
// outside the list changes nothing.
void ReadHDF5Data_cls::SetTagByMeneId(int menuId, int row, int list)
{
    wxString name;
    if (list == 0) {
        if (row < 0 || static_cast<size_t>(row) >= mAttributes.size())
            return;
        name = mAttributes[static_cast<size_t>(row)]->mName;
    } else {
        if (row < 0 || static_cast<size_t>(row) >= mEntries.size())
            return;
        name = wxString::FromUTF8(mEntries[static_cast<size_t>(row)]->mName.c_str());
    }
    // The order is bound to the menu numbers: entry 0 answers to 6613 (positions), entry 10 to
    // 6623 (index) and entry 12 to 6625 (number). Moving an entry gives its menu item another
    // role.
    ConfItemSTR_cls* all[] = {&mTagXYZ,  &mTagVXVYVZ, &mTagAXAYAZ, &mTagJXJYJZ, &mTagRadius, &mTagDRadius, &mTagID,
                              &mTagType, &mTagValue1, &mTagDValue1, &mTagIndex, &mTagTime,  &mTagNumber};
    // Takes the name away from each tag that holds it, so a name with two roles loses both.
    if (menuId == 6612) {
        for (ConfItemSTR_cls* t : all)
            if (t->mStr == name)
                t->mStr = "NONE";
        return;
    }
    // Other tags with the same name keep it, so one dataset can serve several roles.
    if (menuId >= 6613 && menuId <= 6625)
        all[menuId - 6613]->mStr = name;
}

// Needs mPNum to be set for this step. Each early return leaves mHasIndexList false, and
// ReadHDF5DataBody then numbers the rows in file order.
void ReadHDF5Data_cls::MakeIndexList(GrammerHDF5_cls&, int step)
{
    mHasIndexList = false;
    mIndexList.clear();
    const DataSetAndName_cls* e = GetPCDataSet(mTagIndex.mStr, step);
    if (!e)
        return;
    if (e->GetDimension() != 1 || !e->mNumeric || !e->mBacked) {
        mErrorText << "HDF5 Error. Detect dimension != 1 for array\n";
        return;
    }
    const int64_t d = e->GetFirstDimension();
    // A shorter list is accepted: 800 entries for 1000 particles mean that CopyDataSet uses the
    // first 800 rows of each dataset.
    if (d > mPNum) {
        mErrorText << "HDF5 Error. Detect data size larger than PNum\n";
        return;
    }
    // Read into a local list and moved over only on success, so a partly read list is not used.
    std::vector<int32_t> list(static_cast<size_t>(std::max<int64_t>(0, d)));
    if (!ReadDataSetWhole(*e, HDF5_MEM_INT, list.data(), list.size()))
        return;
    mIndexList = std::move(list);
    mHasIndexList = true;
}

// Keeps the scatter inside the arrays. With m = 1000 the valid entries are 0 to 999; an entry of
// 1000 becomes 0, and its row goes to particle 0.
void ReadHDF5Data_cls::CheckIndexList(int64_t m)
{
    for (int32_t& v : mIndexList)
        if (v < 0 || v >= m) {
            v = 0;
            mErrorText << wxGetTranslation("HDF5 Error. Index overflow is detected");
        }
}

// Makes the list that changes nothing, 0, 1, 2, 3 for m = 4, so that the copies work the same way
// with and without an index dataset.
void ReadHDF5Data_cls::MakeSimpleIndexListIfNeeded(int64_t m)
{
    if (mHasIndexList)
        return;
    mIndexList.resize(static_cast<size_t>(std::max<int64_t>(0, m)));
    std::iota(mIndexList.begin(), mIndexList.end(), 0);
    mHasIndexList = true;
}

// Common path of the typed copies: find the dataset, check shape, type and storage, read it whole
// into a buffer, then place its rows. elementBytes must be the size of the memory type, and target
// needs room for mPNum rows.
bool ReadHDF5Data_cls::CopyDataSet(void* target, size_t elementBytes, int components, HDF5MemType type, int step,
                                   const wxString& tag)
{
    const DataSetAndName_cls* e = GetPCDataSet(tag, step);
    // Returns without a text, since a step may lack a dataset; the target keeps the values it had.
    if (!e || !target)
        return false;
    if (components == 3) {
        if (e->GetDimension() != 2) {
            mErrorText << "HDF5 Error. Detect dimension != 2 for array nx3\n";
            return false;
        }
        // The target is sized for the step, so more rows than mPNum would be written past its end.
        // Fewer are accepted.
        if (e->mDims[0] > mPNum) {
            mErrorText << "HDF5 Error. Detect 1st data size larger than PNum\n";
            return false;
        }
        if (e->mDims[1] != 3) {
            mErrorText << "HDF5 Error. Detect 2nd data size other than 3\n";
            return false;
        }
    } else {
        if (e->GetDimension() != 1) {
            mErrorText << "HDF5 Error. Detect dimension != 1 for array\n";
            return false;
        }
        if (e->mDims[0] > mPNum) {
            mErrorText << "HDF5 Error. Detect data size larger than PNum\n";
            return false;
        }
    }
    if (!e->mNumeric) {
        mErrorText << "HDF5 Error. Dataset " << wxString::FromUTF8(e->mName.c_str()) << " is not numeric\n";
        return false;
    }
    // Checked before the buffer is sized from the extent below.
    if (!e->mBacked) {
        mErrorText << "HDF5 Error. Dataset " << wxString::FromUTF8(e->mName.c_str())
                   << " holds far less data than its size says\n";
        return false;
    }
    const int64_t d = std::max<int64_t>(0, e->mDims[0]);
    // Bytes per particle: 12 for three floats, so 1000 rows need a buffer of 12000 bytes.
    const size_t row = elementBytes * static_cast<size_t>(components);
    std::vector<char> temp(static_cast<size_t>(d) * row);
    // The last argument counts elements, not bytes or rows: 3000 for 1000x3.
    if (!ReadDataSetWhole(*e, type, temp.data(), static_cast<size_t>(d) * static_cast<size_t>(components)))
        return false;
    char* out = static_cast<char*>(target);
    // Without a list the rows are already in particle order; d is at most mPNum here, so the block
    // fits.
    if (!mHasIndexList) {
        std::memcpy(out, temp.data(), temp.size());
        return true;
    }
    // Row i of the dataset goes to the particle that index entry i names (a scatter); rows
    // beyond the list and entries outside the step are never used.
    const int64_t rows = std::min<int64_t>(d, static_cast<int64_t>(mIndexList.size()));
    for (int64_t i = 0; i < rows; ++i) {
        const int32_t j = mIndexList[static_cast<size_t>(i)];
        if (j < 0 || j >= mPNum)
            continue;
        // With rows of 12 bytes, row 5 and an index entry of 42, bytes 60 to 71 of the buffer go
        // to bytes 504 to 515 of the target. Particles that no entry names keep their old values.
        std::memcpy(out + static_cast<size_t>(j) * row, temp.data() + static_cast<size_t>(i) * row, row);
    }
    return true;
}

bool ReadHDF5Data_cls::CopyHDF5Data3Dim(float (*target)[3], int step, const wxString& tag)
{
    return CopyDataSet(target, sizeof(float), 3, HDF5_MEM_FLOAT, step, tag);
}

bool ReadHDF5Data_cls::CopyHDF5Data1DimFloat(float* target, int step, const wxString& tag)
{
    return CopyDataSet(target, sizeof(float), 1, HDF5_MEM_FLOAT, step, tag);
}

bool ReadHDF5Data_cls::CopyHDF5Data1DimInt(int32_t* target, int step, const wxString& tag)
{
    return CopyDataSet(target, sizeof(int32_t), 1, HDF5_MEM_INT, step, tag);
}

bool ReadHDF5Data_cls::CopyHDF5Data1DimUC(uint8_t* target, int step, const wxString& tag)
{
    // The limit below is applied only after a successful copy; otherwise the types stay as they
    // were.
    if (!CopyDataSet(target, 1, 1, HDF5_MEM_UCHAR, step, tag))
        return false;
    // Types are 0 to 3 as with every other reader (the library's conversion has already brought
    // negative values to 0); a larger one would make its particle vanish.
    for (int64_t i = 0; i < mPNum; ++i)
        target[i] = ClampParticleType(target[i]);
    return true;
}

// Fills defaults first and copies over them, so a particle that no row reaches keeps its default.
// Arrays passed as null are skipped. Nothing is returned: failures of single datasets show only in
// mErrorText.
void ReadHDF5Data_cls::ReadHDF5DataBody(GrammerHDF5_cls& layout, int step, int64_t n, int interpolateType,
                                        const BasicDataPointers_cls& a)
{
    n = std::max<int64_t>(0, n);
    // Must come before the index list and the copies, which measure dataset lengths against it.
    mPNum = n;
    const size_t un = static_cast<size_t>(n);
    // The defaults depend on the layout, not on this step's own entries: zero for velocities,
    // accelerations, jerks and types, running numbers for the IDs. Radius, Value1 and their rates
    // get none here.
    if (!layout.IsItemExistBody(GBI_VXVYVZ) && a.Vel)
        std::memset(a.Vel, 0, un * sizeof(*a.Vel));
    if (!layout.IsItemExistBody(GBI_AXAYAZ) && a.HermiteC2)
        std::memset(a.HermiteC2, 0, un * sizeof(*a.HermiteC2));
    if (!layout.IsItemExistBody(GBI_JXJYJZ) && a.HermiteC3)
        std::memset(a.HermiteC3, 0, un * sizeof(*a.HermiteC3));
    if (!layout.IsItemExistBody(GBI_TYPE) && a.Type)
        std::memset(a.Type, 0, un);
    if (!layout.IsItemExistBody(GBI_ID) && a.ID)
        std::iota(a.ID, a.ID + n, 0);
    // Made anew for each step, because each group may carry its own index dataset.
    MakeIndexList(layout, step);
    // Only a list from the file needs the range check; the generated one runs from 0 to n - 1.
    if (!mHasIndexList)
        MakeSimpleIndexListIfNeeded(n);
    else
        CheckIndexList(n);
    (void)interpolateType;  // accelerations and jerks are read wherever the snapshot holds them
    if (a.Pos) CopyHDF5Data3Dim(a.Pos, step, mTagXYZ.mStr);
    if (a.Vel) CopyHDF5Data3Dim(a.Vel, step, mTagVXVYVZ.mStr);
    if (a.HermiteC2) CopyHDF5Data3Dim(a.HermiteC2, step, mTagAXAYAZ.mStr);
    if (a.HermiteC3) CopyHDF5Data3Dim(a.HermiteC3, step, mTagJXJYJZ.mStr);
    if (a.Radius) CopyHDF5Data1DimFloat(a.Radius, step, mTagRadius.mStr);
    if (a.RadiusRate) CopyHDF5Data1DimFloat(a.RadiusRate, step, mTagDRadius.mStr);
    if (a.Value1) CopyHDF5Data1DimFloat(a.Value1, step, mTagValue1.mStr);
    if (a.Value1Rate) CopyHDF5Data1DimFloat(a.Value1Rate, step, mTagDValue1.mStr);
    if (a.ID) CopyHDF5Data1DimInt(a.ID, step, mTagID.mStr);
    if (a.Type) CopyHDF5Data1DimUC(a.Type, step, mTagType.mStr);
}
