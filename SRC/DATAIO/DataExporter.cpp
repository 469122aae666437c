// The particle-data exporter (see DataExporter.h). Files are written whole from one buffer;
// every byte of the buffer is set, missing arrays give zero words, and text numbers are the
// shortest forms that read back to the same float, whatever the locale.
#include "DATAIO/DataExporter.h"
#include "DATAIO/DataLoader.h"
#include "BASE/HalfFloat.h"
#include "BASE/UseGZ.h"
#include "DATAIO/DataFileIO.h"
#include "PDATA/PDataBlock.h"
#include "PDATA/PDataSnap.h"
#include <charconv>
#include <cstring>
#include <sstream>

namespace {
// Writes v as one word of the given base at p and moves p past it: 8 bytes for GNB_DOUBLE, 2 for
// GNB_HALF, 4 for anything else. The caller must have sized the buffer for this. memcpy is used
// because p need not be aligned: 3-byte colours or 2-byte halves can precede a wider word.
void PutWord(char*& p, double v, unsigned base)
{
    if (base == GNB_DOUBLE) {
        std::memcpy(p, &v, 8);
        p += 8;
    } else if (base == GNB_HALF) {
        const uint16_t h = HalfFloat_cls::SingleToHalf(static_cast<float>(v));
        std::memcpy(p, &h, 2);
        p += 2;
    } else {
        const float f = static_cast<float>(v);
        std::memcpy(p, &f, 4);
        p += 4;
    }
}

// Writes the bytes of a T whatever the word base is. The type must be named at the call
// (PutRaw<int32_t>), since it alone decides how far p moves.
template <typename T>
void PutRaw(char*& p, T v)
{
    std::memcpy(p, &v, sizeof v);
    p += sizeof v;
}

void AppendFloat(std::string& s, float v)
{
    char buf[32];
    // to_chars adds no terminating zero, so the length comes from r.ptr. 32 chars hold any
    // shortest float form and any long long (at most 20 characters with its sign).
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

void AppendInt(std::string& s, long long v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// Read access to one block's arrays, with a fallback for each array that is absent, so the item
// writers need no checks of their own. It owns nothing: the block must be non-null, outlive it and
// keep its arrays meanwhile. b has to stay declared before vel, whose initializer calls through
// it.
struct Source {
    const PDataBlock_cls* b;
    // A linear block's interpolation deltas once it has been interpolated, else the loaded ones.
    float (*vel)[3] = b->GetVelocities();
    float Pos(int64_t i, int c) const { return b->Pos ? b->Pos[i][c] : 0.0f; }
    float Vel(int64_t i, int c) const { return vel ? vel[i][c] : 0.0f; }
    float Radius(int64_t i) const { return b->Radius ? b->Radius[i] : 0.0f; }
    float Value1(int64_t i) const { return b->Value1 ? b->Value1[i] : 0.0f; }
    int32_t Type(int64_t i) const { return b->Type ? b->Type[i] : 0; }
    int64_t Id(int64_t i) const
    {
        if (b->UseID && b->ID)
            return b->ID[i];
        if (b->UseIDLong && b->IDLong)
            return b->IDLong[i];
        // With no usable id array the particle's index in the block serves as its id, so a
        // downsized export keeps the original indices (0, 3, 6 for a step of 3) instead of
        // renumbering.
        return i;
    }
    uint8_t Color(int64_t i, int c) const { return b->ColorRGBA ? b->ColorRGBA[i][c] : 0; }
};

// One body item of particle i into the buffer.
void PutItem(char*& p, int code, const Source& s, int64_t i, unsigned base)
{
    // The bytes written for a code must equal what GrammerBodyParticleByte counts for it, because
    // ExportMemory sizes the buffer from that and nothing here checks the end. Ids, types and
    // colours keep their fixed widths under every base.
    switch (code) {
    case GBI_XYZ: for (int c = 0; c < 3; ++c) PutWord(p, s.Pos(i, c), base); break;
    case GBI_VXVYVZ: for (int c = 0; c < 3; ++c) PutWord(p, s.Vel(i, c), base); break;
    case GBI_DUMMY: case GBI_DUMMY3: case GBI_DUMMY10:
        for (int k = 0; k < GrammerBodyItemWords(code); ++k) PutWord(p, 0.0, base);
        break;
    case GBI_RADIUS: PutWord(p, s.Radius(i), base); break;
    case GBI_VALUE1: PutWord(p, s.Value1(i), base); break;
    case GBI_ID: PutRaw<int32_t>(p, static_cast<int32_t>(s.Id(i))); break;
    case GBI_TYPE: PutRaw<int32_t>(p, s.Type(i)); break;
    case GBI_COLOR_RGB: for (int c = 0; c < 3; ++c) PutRaw<uint8_t>(p, s.Color(i, c)); break;
    case GBI_COLOR_RGBA: for (int c = 0; c < 4; ++c) PutRaw<uint8_t>(p, s.Color(i, c)); break;
    // The three axis codes are consecutive, so the difference is the component: GBI_Y - GBI_X = 1
    // picks y. The velocity codes work the same way.
    case GBI_X: case GBI_Y: case GBI_Z: PutWord(p, s.Pos(i, code - GBI_X), base); break;
    case GBI_VX: case GBI_VY: case GBI_VZ: PutWord(p, s.Vel(i, code - GBI_VX), base); break;
    case GBI_LONG_ID: PutRaw<int64_t>(p, s.Id(i)); break;
    default: break;  // 11 to 15: simple files hold nothing for them
    }
}

// The text of one body item of particle i, values separated by blanks.
void TextItem(std::string& t, int code, const Source& s, int64_t i)
{
    auto f = [&](float v, bool last) { AppendFloat(t, v); if (!last) t += ' '; };
    switch (code) {
    case GBI_XYZ: f(s.Pos(i, 0), false); f(s.Pos(i, 1), false); f(s.Pos(i, 2), true); break;
    case GBI_VXVYVZ: f(s.Vel(i, 0), false); f(s.Vel(i, 1), false); f(s.Vel(i, 2), true); break;
    case GBI_DUMMY: t += "0"; break;
    case GBI_DUMMY3: t += "0 0 0"; break;
    case GBI_DUMMY10: t += "0 0 0 0 0 0 0 0 0 0"; break;
    case GBI_RADIUS: f(s.Radius(i), true); break;
    case GBI_VALUE1: f(s.Value1(i), true); break;
    case GBI_ID: case GBI_LONG_ID: AppendInt(t, s.Id(i)); break;
    case GBI_TYPE: AppendInt(t, s.Type(i)); break;
    case GBI_COLOR_RGB: case GBI_COLOR_RGBA:
        for (int c = 0; c < (code == GBI_COLOR_RGB ? 3 : 4); ++c) {
            if (c) t += ' ';
            AppendInt(t, s.Color(i, c));
        }
        break;
    case GBI_X: case GBI_Y: case GBI_Z: f(s.Pos(i, code - GBI_X), true); break;
    case GBI_VX: case GBI_VY: case GBI_VZ: f(s.Vel(i, code - GBI_VX), true); break;
    default: break;
    }
}

// Tells whether TextItem writes anything for the code. Without this test a code with no text would
// add a blank line per particle in item order, or a stray blank in particle order.
bool TextItemHasLine(int code)
{
    return (code >= GBI_XYZ && code <= GBI_COLOR_RGBA) || (code >= GBI_X && code <= GBI_LONG_ID);
}
}  // namespace

bool DataExportWriteFile(const wxString& name, const char* data, size_t size)
{
    return UseGZ_cls::SaveMemoryToFile(name, data, static_cast<long long>(size), false);
}

DataExporter_cls::DataExporter_cls(DataLoader_cls* loader) : GrammerBase_cls("DataExport"), mpCLoader(loader)
{
    GetList().Add(&mLastSavedFile, "DataExportLastSavedFile=", "NONE");
    GetList().Add(&mInitNum, "DataExportInitNum=", "0");
}

void DataExporter_cls::Serialize(wxString& text) const
{
    text += GetList().SerializeAll();
}

void DataExporter_cls::ReadStrLine(const wxString& line)
{
    GetList().ReadStrLineAll(line);
}

// Takes the starting file number from the hook; with no hook set the present number stays.
void DataExporter_cls::SetAutoInit()
{
    if (mRecommendedInitNum)
        mInitNum.mValue = mRecommendedInitNum();
}

void DataExporter_cls::CopyFromLoader()
{
    if (!mpCLoader)
        return;
    const GrammerBase_cls& g = mpCLoader->GetGrammer();
    SetHeaderGrammer(g.GetHeadItems());
    SetBodyGrammer(g.GetBodyItems());
    // Types above 1 have no writer here, so they fall back to 0, which ExportData writes as
    // binary.
    SetDataType(g.GetDataType() > 1 ? 0 : g.GetDataType());
    SetDirection(g.GetDirection());
}

// Reads a layout saved under either the loader's keys or the exporter's own: "DataLoad" is
// rewritten to "DataExport" in each line before the list sees it, and lines already carrying the
// exporter's prefix pass unchanged.
bool DataExporter_cls::LoadGrammer(const wxString& path)
{
    std::string text;
    wxString err;
    if (!DataFileReadWhole(path, text, err))
        return false;
    std::wistringstream in(wxString::FromUTF8(text.c_str()).ToStdWstring());
    std::wstring line;
    while (std::getline(in, line)) {
        wxString l(line);
        l.Replace("DataLoad", "DataExport");
        GetList().ReadStrLineAll(l);
    }
    return true;
}

wxString DataExporter_cls::GetWXStrModifiedFilename() const
{
    // The counter moves only after a successful write, so numbers stay consecutive: a start of 10
    // with 3 files written gives 13 next.
    return mCFileSequence.GetModifiedStr(mInitNum.mValue + miFileCounter, 0, wxString());
}

// True means the particle is left out. With step 3 the keys 0, 3, 6 are kept and the others
// dropped. A step of 1 or less keeps everything, which also keeps zero out of the modulo.
bool DataExporter_cls::IsContinue(bool byId, int64_t i, int step, const int32_t* ids)
{
    if (step <= 1)
        return false;
    const int64_t key = byId && ids ? ids[i] : i;
    return key % step != 0;
}

// Choosing by id keeps the same particles from one snapshot to the next even when their order
// changes. It needs the ID array; without it, IsContinue goes by index. The source hook, when set,
// overrides the stored type.
bool DataExporter_cls::UseIdMode(const PDataBlock_cls* b, int step) const
{
    const int type = mDownsizeTypeSource ? mDownsizeTypeSource() : miDownsizeType;
    return type == 1 && step != 1 && b->UseID && b->ID;
}

// Returns the indices to export in ascending order, empty for a null, unallocated or empty block.
// Both writers take their count from this list, so header and body agree.
std::vector<int64_t> DataExporter_cls::Selected(const PDataBlock_cls* b, int step) const
{
    std::vector<int64_t> sel;
    if (!b || !b->Allocated || b->ParticleNumber <= 0)
        return sel;
    const int64_t n = b->ParticleNumber;
    // Has to come before the reserve below, which divides by step.
    step = std::max(step, 1);
    const bool byId = UseIdMode(b, step);
    // By index the size is exact, the division rounded up: 10 particles with step 3 give (10 + 2)
    // / 3 = 4, namely 0, 3, 6, 9. By id the number kept depends on the ids, so n is the upper
    // bound.
    sel.reserve(static_cast<size_t>(byId ? n : (n + step - 1) / step));
    for (int64_t i = 0; i < n; ++i)
        if (!IsContinue(byId, i, step, b->ID))
            sel.push_back(i);
    return sel;
}

std::vector<char> DataExporter_cls::ExportMemory(const PDataBlock_cls* b, int step) const
{
    const std::vector<int64_t> sel = Selected(b, step);
    // Returns no bytes at all, not even a header; ExportBinary and ExportBinaryGZ take that as
    // "write nothing".
    if (sel.empty())
        return {};
    const std::vector<int> head = GetHeadItems();
    const std::vector<int> body = GetBodyItems();
    // An unknown base becomes float here, once, so that the size computed below and the words
    // PutWord writes use the same base.
    const unsigned hb = GetHeaderBase() > GNB_HALF ? GNB_FLOAT : GetHeaderBase();
    const unsigned bb = GetBodyBase() > GNB_HALF ? GNB_FLOAT : GetBodyBase();
    const size_t headerBytes = static_cast<size_t>(GrammerHeaderByte(head, hb));
    const size_t record = static_cast<size_t>(GrammerBodyParticleByte(body, bb));
    std::vector<char> buf(headerBytes + sel.size() * record, 0);
    char* p = buf.data();
    for (int code : head) {
        switch (code) {
        // The time goes through float first, so a double header word carries only float precision.
        case GHI_TIME: PutWord(p, static_cast<float>(b->Owner ? b->Owner->Time : 0.0), hb); break;
        case GHI_NUMBER: PutRaw<int32_t>(p, static_cast<int32_t>(sel.size())); break;
        default: for (int k = GrammerHeadItemByte(code, hb); k > 0; --k) *p++ = 0; break;
        }
    }
    const Source s{b};
    // Direction 1 stores item by item, otherwise particle by particle. For two particles A and B
    // with position and radius that is posA posB radA radB against posA radA posB radB; the total
    // size is the same.
    if (GetDirection() == 1) {
        for (int code : body)
            for (int64_t i : sel)
                PutItem(p, code, s, i, bb);
    } else {
        for (int64_t i : sel)
            for (int code : body)
                PutItem(p, code, s, i, bb);
    }
    return buf;
}

// Unlike ExportMemory, an empty selection still gives the header lines, with a count of 0, and b
// may be null, which gives time 0.
std::string DataExporter_cls::ExportAsciiText(const PDataBlock_cls* b, int step) const
{
    const std::vector<int64_t> sel = Selected(b, step);
    std::string t;
    for (int code : GetHeadItems()) {
        switch (code) {
        case GHI_TIME: AppendFloat(t, static_cast<float>(b && b->Owner ? b->Owner->Time : 0.0)); t += '\n'; break;
        case GHI_NUMBER: AppendInt(t, static_cast<long long>(sel.size())); t += '\n'; break;
        default: for (int k = GrammerHeadItemLine(code); k > 0; --k) t += "dummy\n"; break;
        }
    }
    if (sel.empty())
        return t;
    // Built only after the empty check, since it reads through b, which may be null up to there.
    const Source s{b};
    const std::vector<int> body = GetBodyItems();
    if (GetDirection() == 1) {
        for (int code : body) {
            if (!TextItemHasLine(code))
                continue;
            for (int64_t i : sel) {
                TextItem(t, code, s, i);
                t += '\n';
            }
        }
    } else {
        for (int64_t i : sel) {
            for (int code : body) {
                if (!TextItemHasLine(code))
                    continue;
                TextItem(t, code, s, i);
                t += ' ';
            }
            t += '\n';
        }
    }
    return t;
}

// Keeps the text for ExportData, which judges its result by it, and passes it to the report hook
// if one is set.
void DataExporter_cls::Fail(const wxString& text)
{
    // Inside a paint no box may open: the view reports the failure once the paint is over.
    mstrFailure = text;
    if (mReportFailure)
        mReportFailure(text);
}

bool DataExporter_cls::ExportBinary(const wxString& name, const PDataBlock_cls* b, int step)
{
    const std::vector<char> buf = ExportMemory(b, step);
    if (buf.empty())
        return false;  // no file for an empty block
    if (!DataExportWriteFile(name, buf.data(), buf.size())) {
        Fail(wxString::Format("Can't write %s", name));
        return false;
    }
    ++miFileCounter;
    return true;
}

bool DataExporter_cls::ExportBinaryGZ(const wxString& name, const PDataBlock_cls* b, int step)
{
    const std::vector<char> buf = ExportMemory(b, step);
    if (buf.empty())
        return false;
    if (!UseGZ_cls::SaveMemoryToGZ(name, buf.data(), static_cast<long long>(buf.size()))) {
        Fail(wxString::Format("Can't write the gzip file %s", name));
        return false;
    }
    ++miFileCounter;
    return true;
}

bool DataExporter_cls::ExportAscii(const wxString& name, const PDataBlock_cls* b, int step)
{
    const std::string text = ExportAsciiText(b, step);
    if (!DataExportWriteFile(name, text.data(), text.size())) {
        Fail(wxString::Format("Can't write %s", name));
        return false;
    }
    ++miFileCounter;
    return true;
}

// The result says that no failure was recorded, not that a file was written: an empty block in
// binary mode also gives true.
bool DataExporter_cls::ExportData(const PDataBlock_cls* b, int step, int snapIndex)
{
    mstrFailure.clear();
    // Repeated calls for the same snapshot, as from repaints, write it only once.
    if (snapIndex == miLastExportedIndex)
        return true;
    miLastExportedIndex = snapIndex;
    const wxString name = GetWXStrModifiedFilename();
    if (GetDataType() == 0) {
        // AfterLast returns the whole string when there is no dot, so Contains keeps a file named
        // just "gz" from being compressed.
        if (name.AfterLast('.') == "gz" && name.Contains("."))
            ExportBinaryGZ(name, b, step);
        else
            ExportBinary(name, b, step);
    } else {
        ExportAscii(name, b, step);
    }
    return mstrFailure.empty();
}

void DataExporter_cls::ExportFinish()
{
    // Cleared before the hook runs, so the hook already sees the export as stopped.
    mbRun = false;
    if (mExportFinishHook)
        mExportFinishHook();
}
