// The Maya PDC reader (see ReadPDCData.h). Every count, name length and data length of the
// file is checked against the file's size before anything is allocated or read.
#include "DATAIO/ReadPDCData.h"
#include "DATAIO/DataFileIO.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/GrammerCodes.h"
#include <algorithm>
#include <cstring>
#include <wx/intl.h>

namespace {
// Reads big-endian PDC files in two passes. ReadHeader walks the attribute records, noting name,
// type and data position of each while skipping the values. CheckGrammer matches the names with
// the tags and puts codes, positions and types into the layout as parallel lists. ReadMayaPDCBody
// later works from that layout and a source handed to it, not from the attribute table, and
// converts the values into the particle arrays. Failures and notices are both added to mErrorText.
constexpr uint64_t kHeaderBytes = 28;

// Puts the value together from the most significant byte down, whatever the byte order of the
// machine: 00 00 01 02 gives 258. The bytes are widened to unsigned first, so shifting the top one
// by 24 cannot overflow a signed int.
int32_t BigInt(const unsigned char* p)
{
    return static_cast<int32_t>((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
}

// Truncation toward zero into the int range (NaN gives 0).
int32_t TruncInt(double v)
{
    // NaN is the one value unequal to itself. It has to be caught here, because the clamp would
    // let it through and converting it to an integer is undefined.
    if (!(v == v))
        return 0;
    // Clamping first keeps the conversion defined: 3e10 gives 2147483647 and -2.7 gives -2.
    return static_cast<int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// Collects the eight bytes into an integer and copies the bits, so 3F F0 followed by six zero
// bytes gives 1.0. memcpy avoids reading the integer through a pointer of another type.
double BigDouble(const unsigned char* p)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u = (u << 8) | p[i];
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// Sequential reader over a source, a chunk at a time.
class Cursor {
public:
    Cursor(const DataFileSource_cls& src, uint64_t at) : mSrc(src), mAt(at) {}
    // The position moves only after a successful read, so At() still names the failed place
    // afterwards.
    bool Take(void* out, size_t len)
    {
        if (!mSrc.Read(out, mAt, len))
            return false;
        mAt += len;
        return true;
    }
    bool Int(int32_t& v)
    {
        unsigned char b[4];
        if (!Take(b, 4))
            return false;
        v = BigInt(b);
        return true;
    }
    bool Double(double& v)
    {
        unsigned char b[8];
        if (!Take(b, 8))
            return false;
        v = BigDouble(b);
        return true;
    }
    uint64_t At() const { return mAt; }
    // Moves without any check; ReadHeader compares the length with the rest of the file before it
    // calls this.
    void Skip(uint64_t bytes) { mAt += bytes; }

private:
    // Held by reference, so the source must outlive the cursor.
    const DataFileSource_cls& mSrc;
    uint64_t mAt;
};

// Reads count values of width bytes each from at, chunk by chunk, handing each to put(i, bytes).
template <typename Put>
bool ReadValues(const DataFileSource_cls& src, uint64_t at, int64_t count, int width, Put put)
{
    // Bounds the buffer whatever the count is: at most 8192 * 24 = 196608 bytes for vectors. 20000
    // values arrive as chunks of 8192, 8192 and 3616.
    constexpr int64_t kChunk = 8192;
    std::vector<unsigned char> buf(static_cast<size_t>(std::min<int64_t>(count, kChunk) * width));
    for (int64_t first = 0; first < count; first += kChunk) {
        const int64_t c = std::min(kChunk, count - first);
        // When a later chunk fails, the values of the earlier ones have already been passed to
        // put.
        if (!src.Read(buf.data(), at + static_cast<uint64_t>(first * width), static_cast<size_t>(c * width)))
            return false;
        for (int64_t i = 0; i < c; ++i)
            put(first + i, buf.data() + i * width);
    }
    return true;
}
}  // namespace

// Registers the tags with their settings keys and default names in the constructor, so each reader
// starts with a full list.
ReadPDCData_cls::ReadPDCData_cls()
{
    mMessagePrefix = "PDC Warning::";
    mTagList.SetTag("ReadPDC");
    mTagList.Add(&mTagXYZ, "ReadPDCTagXYZ=", "position");
    mTagList.Add(&mTagVXVYVZ, "ReadPDCTagVXVYVZ=", "velocity");
    mTagList.Add(&mTagAXAYAZ, "ReadPDCTagAXAYAZ=", "acceleration");
    mTagList.Add(&mTagJXJYJZ, "ReadPDCTagJXJYJZ=", "jerk");
    mTagList.Add(&mTagID, "ReadPDCTagID=", "particleID");
    mTagList.Add(&mTagType, "ReadPDCType=", "type");
    mTagList.Add(&mTagRadius, "ReadPDCTagRadius=", "radius");
    mTagList.Add(&mTagDRadius, "ReadPDCTagDRadius=", "dradius");
    mTagList.Add(&mTagValue1, "ReadPDCTagValue1=", "mass");
    mTagList.Add(&mTagDValue1, "ReadPDCTagDValue1=", "dmass");
    // Set directly and not added to the list, so these two names are not part of the settings
    // text.
    mTagTime.mStr = "time";
    mTagNumber.mStr = "number";
}

// Gives the length of a record's data, with n used only by the array types: type 5 with 1000
// particles takes 24000 bytes. n comes from a 32-bit field, so the products fit 64 bits. The
// result -1 marks an unknown type.
int64_t ReadPDCData_cls::DataBytes(int32_t type, int64_t n)
{
    switch (type) {
    case 0: return 4;
    case 1: return 4 * n;
    case 2: return 8;
    case 3: return 8 * n;
    case 4: return 24;
    case 5: return 24 * n;
    default: return -1;
    }
}

// The texts are indexed by type and must keep the numbering of DataBytes; an unknown type gives an
// empty text.
wxString ReadPDCData_cls::TypeText(int32_t type)
{
    static const char* texts[] = {"Integer", "Integer Array", "Double", "Double Array", "Vector", "Vector Array"};
    return type >= 0 && type <= 5 ? wxString(texts[type]) : wxString();
}

bool ReadPDCData_cls::ReadPDCData(const wxString& path)
{
    // Open only during this call; the body is read later through a source the caller supplies.
    DataFileSource_cls src;
    wxString err;
    if (!src.Open(path, err)) {
        mErrorText << wxGetTranslation("File Open Failed");
        return false;
    }
    return ReadHeader(src);
}

// Works on local values and stores them at the end, so a failed read leaves the members of the
// previous file unchanged.
bool ReadPDCData_cls::ReadHeader(const DataFileSource_cls& src)
{
    const uint64_t size = src.Size();
    unsigned char head[kHeaderBytes];
    // The first four bytes are tested alone, so a short file of another kind is reported as
    // lacking the tag and not as a cut-off header.
    if (size < 4 || !src.Read(head, 0, 4) || std::memcmp(head, "PDC ", 4) != 0) {
        mErrorText << "PDC tag does not exist.";
        return false;
    }
    if (size < kHeaderBytes || !src.Read(head, 0, kHeaderBytes)) {
        mErrorText << wxString::Format("PDC Error. The file ends inside its %d-byte header.", int(kHeaderBytes));
        return false;
    }
    // The fields used start at bytes 4, 20 and 24; bytes 8 to 19 are read but not evaluated.
    const int32_t version = BigInt(head + 4);
    const int32_t n = BigInt(head + 20);
    const int32_t count = BigInt(head + 24);
    if (n < 0) {
        mErrorText << wxString::Format("PDC Error. Negative particle number (%d).", n);
        return false;
    }
    // Every record takes at least 8 bytes (name length and type), so the file bounds the count.
    if (count < 0 || static_cast<uint64_t>(count) > (size - kHeaderBytes) / 8) {
        mErrorText << wxString::Format("PDC Error. Attribute number %d does not fit the file (%llu bytes).", count,
                                       static_cast<unsigned long long>(size));
        return false;
    }
    std::vector<PDCAttrib_cls> records;
    // The count is bounded by now: a file of 100 bytes allows (100 - 28) / 8 = 9 records, so a
    // damaged count cannot ask for a huge table.
    records.reserve(static_cast<size_t>(count));
    Cursor c(src, kHeaderBytes);
    bool hasArray = false;
    for (int32_t k = 0; k < count; ++k) {
        int32_t len = 0;
        if (!c.Int(len)) {
            mErrorText << wxString::Format("PDC Error. The file ends inside attribute %d.", k);
            return false;
        }
        // The subtraction is unsigned and relies on the cursor not being past the end of the file;
        // the checks of each record keep it so. The length is tested before the name is allocated.
        if (len < 0 || static_cast<uint64_t>(len) > size - c.At()) {
            mErrorText << wxString::Format("PDC Error. Name length %d of attribute %d does not fit the file.", len, k);
            return false;
        }
        std::string name(static_cast<size_t>(len), '\0');
        int32_t type = -1;
        if (!c.Take(name.data(), name.size()) || !c.Int(type)) {
            mErrorText << wxString::Format("PDC Error. The file ends inside attribute %d.", k);
            return false;
        }
        // The data length is not stored in the record but follows from the type and the particle
        // number.
        const int64_t bytes = DataBytes(type, n);
        if (bytes < 0) {
            // Its data length is unknown, so the records behind it cannot be found.
            mErrorText << wxString::Format("PDC Error. Unknown data type %d of attribute %d.", type, k);
            return false;
        }
        // Has to precede the skip below, which would otherwise carry the cursor past the end.
        if (static_cast<uint64_t>(bytes) > size - c.At()) {
            mErrorText << wxString::Format("PDC Error. Data of attribute %d (%lld bytes) is truncated.", k,
                                           static_cast<long long>(bytes));
            return false;
        }
        PDCAttrib_cls a;
        a.mName = wxString::FromUTF8(name.data(), name.size());
        // FromUTF8 gives an empty string for bytes that are not valid UTF-8. Such a name is taken
        // as ISO 8859-1, where each byte is a character, so it can still be shown and matched.
        if (a.mName.empty() && !name.empty())
            a.mName = wxString(name.data(), wxConvISO8859_1, name.size());
        a.mDataType = type;
        a.mTypeText = TypeText(type);
        // Points at the first data byte, behind name length, name and type. A first record named
        // "mass" starts at 28 and has its data at 28 + 4 + 4 + 4 = 40; as a double array of 1000
        // particles it is followed by the next record at 8040.
        a.mDataPosition = static_cast<int64_t>(c.At());
        records.push_back(a);
        // An array's length grows with n, so one that passed the length check shows that the file
        // can hold n particles.
        hasArray = hasArray || type == 1 || type == 3 || type == 5;
        c.Skip(static_cast<uint64_t>(bytes));
    }
    // Without an array the file does not bound the particle number; more particles than the
    // file has bytes is then taken as a broken header.
    if (!hasArray && static_cast<uint64_t>(n) > size) {
        mErrorText << wxString::Format("PDC Error. Particle number %d is not backed by any array of the file.", n);
        return false;
    }
    // Reached only when the whole table has been accepted.
    mFormatVersion = version;
    mParticleNumber = n;
    mAttributeCount = count;
    mAttributes = std::move(records);
    return true;
}

// Attributes without a matching tag are left out, and the rest keep file order. Finding no match
// at all is not an error here: the layout is then given empty lists.
bool ReadPDCData_cls::CheckGrammer(GrammerPDC_cls& layout)
{
    const struct {
        const ConfItemSTR_cls* tag;
        int code;
    } roles[] = {
        {&mTagXYZ, GBI_XYZ},     {&mTagVXVYVZ, GBI_VXVYVZ}, {&mTagAXAYAZ, GBI_AXAYAZ},   {&mTagJXJYJZ, GBI_JXJYJZ},
        {&mTagID, GBI_ID},       {&mTagType, GBI_TYPE},     {&mTagRadius, GBI_RADIUS},   {&mTagDRadius, GBI_DRADIUS},
        {&mTagValue1, GBI_VALUE1}, {&mTagDValue1, GBI_DVALUE1},
    };
    std::vector<int> codes;
    std::vector<int64_t> positions;
    std::vector<int> types;
    for (const PDCAttrib_cls& a : mAttributes)
        for (const auto& r : roles)
            if (a.mName == r.tag->mStr && codes.size() < static_cast<size_t>(GrammerMaxItems)) {
                // The three lists grow together, so entry e of each describes the same attribute;
                // ReadMayaPDCBody depends on that.
                codes.push_back(r.code);
                positions.push_back(a.mDataPosition);
                types.push_back(a.mDataType);
            }
    GrammerSetCodes(layout.mBody, codes);
    layout.mDataPositions = positions;
    layout.mDataTypes = types;
    return true;
}

// An index outside the attribute table changes nothing.
void ReadPDCData_cls::SetTagByMeneId(int menuId, int attributeIndex)
{
    if (attributeIndex < 0 || static_cast<size_t>(attributeIndex) >= mAttributes.size())
        return;
    const wxString name = mAttributes[static_cast<size_t>(attributeIndex)].mName;
    // The order is bound to the menu numbers: 6613 is the first entry (positions), 6617 the radius
    // and 6622 the last. A new entry has to go at the end, with the range check below widened.
    ConfItemSTR_cls* all[] = {&mTagXYZ, &mTagVXVYVZ, &mTagAXAYAZ, &mTagJXJYJZ, &mTagRadius,
                              &mTagDRadius, &mTagID, &mTagType, &mTagValue1, &mTagDValue1};
    // Clears each tag that holds this name, so a name with several roles loses all of them.
    if (menuId == 6612) {
        for (ConfItemSTR_cls* t : all)
            if (t->mStr == name)
                t->mStr = "NONE";
        return;
    }
    if (menuId >= 6613 && menuId <= 6622)
        all[menuId - 6613]->mStr = name;
}

// Goes through the layout's entries and reads each into the array of its role. The arrays need
// room for m particles, and m must not exceed the particle number in the header, as the reads
// would otherwise run on into the next record.
bool ReadPDCData_cls::ReadMayaPDCBody(const DataFileSource_cls& src, const GrammerPDC_cls& layout, int64_t m,
                                      float (*positions)[3], float (*velocities)[3], float (*accelerations)[3],
                                      float (*jerks)[3], int32_t* ids, uint8_t* types, float* radii, float* value1,
                                      float* radiusRates, float* value1Rates)
{
    const std::vector<int> codes = layout.GetBodyItems();
    // Uses the shortest of the three lists, so an entry without its position or type is ignored.
    const size_t entries = std::min({codes.size(), layout.mDataPositions.size(), layout.mDataTypes.size()});
    m = std::max<int64_t>(0, m);
    for (size_t e = 0; e < entries; ++e) {
        const int code = codes[e];
        const int type = layout.mDataTypes[e];
        const uint64_t at = static_cast<uint64_t>(std::max<int64_t>(0, layout.mDataPositions[e]));
        float (*vec)[3] = nullptr;
        float* real = nullptr;
        int32_t* id = nullptr;
        uint8_t* ty = nullptr;
        // At most one of the four pointers gets set; the code below uses the one that is not null
        // to choose the conversion.
        switch (code) {
        case GBI_XYZ: vec = positions; break;
        case GBI_VXVYVZ: vec = velocities; break;
        case GBI_AXAYAZ: vec = accelerations; break;
        case GBI_JXJYJZ: vec = jerks; break;
        case GBI_RADIUS: real = radii; break;
        case GBI_VALUE1: real = value1; break;
        case GBI_DRADIUS: real = radiusRates; break;
        case GBI_DVALUE1: real = value1Rates; break;
        case GBI_ID: id = ids; break;
        case GBI_TYPE: ty = types; break;
        default: break;
        }
        // Skips roles the caller passed no array for, before anything is read.
        if (!vec && !real && !id && !ty)
            continue;
        const bool array = type == 1 || type == 3 || type == 5;
        // Bytes per value: 4 for integers, 8 for doubles, 24 for vectors. An unknown type also
        // gets 24 here but is refused before the width is used.
        const int width = type == 0 || type == 1 ? 4 : type == 2 || type == 3 ? 8 : 24;
        if (type < 0 || type > 5) {
            mErrorText << wxString::Format("PDC Error. Unknown data type %d.", type);
            return false;
        }
        // A single value stands for every particle.
        const int64_t count = array ? m : 1;
        // Holds the one value of a non-array attribute until it is spread over the particles after
        // the read.
        double single[3] = {0, 0, 0};
        bool ok = ReadValues(src, at, count, width, [&](int64_t i, const unsigned char* p) {
            // Each type passes through three doubles, which hold a 32-bit integer exactly. A plain
            // number fills only the first, so a vector target gets (value, 0, 0); a one-value
            // target takes only the first part of a vector.
            double v[3] = {0, 0, 0};
            if (width == 4)
                v[0] = BigInt(p);
            else if (width == 8)
                v[0] = BigDouble(p);
            else
                for (int k = 0; k < 3; ++k)
                    v[k] = BigDouble(p + 8 * k);
            if (!array) {
                std::copy(v, v + 3, single);
                return;
            }
            if (vec) {
                for (int k = 0; k < 3; ++k)
                    vec[i][k] = static_cast<float>(v[k]);
            } else if (real) {
                real[i] = static_cast<float>(v[0]);
            } else if (id) {
                id[i] = TruncInt(v[0]);
            } else {
                // Only the low byte is kept, and the limit below then applies to it: 300 gives 44,
                // which becomes 3.
                ty[i] = static_cast<uint8_t>(TruncInt(v[0]) & 0xff);
            }
        });
        // Arrays of earlier entries, and the chunks already read of this one, stay written when
        // the method fails.
        if (!ok) {
            mErrorText << "PDC Error. The file is shorter than its attribute table says.";
            return false;
        }
        // Gives each of the m particles the stored value, with the same conversions as for arrays.
        if (!array) {
            for (int64_t i = 0; i < m; ++i) {
                if (vec) {
                    for (int k = 0; k < 3; ++k)
                        vec[i][k] = static_cast<float>(single[k]);
                } else if (real) {
                    real[i] = static_cast<float>(single[0]);
                } else if (id) {
                    id[i] = TruncInt(single[0]);
                } else {
                    ty[i] = static_cast<uint8_t>(TruncInt(single[0]) & 0xff);
                }
            }
        }
        // Runs after both ways of filling the array, so types from a single value are limited to 3
        // as well.
        if (ty)
            for (int64_t i = 0; i < m; ++i)
                if (ty[i] > 3)
                    ty[i] = 3;
        // These texts are notices and not failures: the values have been stored and the method
        // goes on to return true. They tell that the shape in the file differs from the target's,
        // as when one vector stands for all particles' radius.
        if (vec) {
            if (type == 0 || type == 2)
                mErrorText << "Read simple value for array";
            else if (type == 1 || type == 3)
                mErrorText << "Read 1-dim array for 3-dim array";
        } else {
            if (type == 0 || type == 2)
                mErrorText << "Read single value for 1-dim array";
            else if (type == 4)
                mErrorText << "Read 3-dim value for 1-dim array";
            else if (type == 5)
                mErrorText << "Read 3-dim array for 1-dim array";
        }
    }
    return true;
}
