// The data loader's settings, settings text, layout files and opening (see DataLoader.h).
#include "DATAIO/DataLoader.h"
#include "DATAIO/ReadAttributeBase.h"
#include "DATAIO/BlockLoader.h"
#include "PDATA/PDataBlock.h"
#include "BASE/FileSequence.h"
#include "BASE/Filename.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "CONFITEM/ConfItemText.h"
#include "DATAIO/ReadHDF5Data.h"
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

// Keeps the loader's settings in two forms, plain fields for the code that loads and items for the
// settings text, and copies between them around each read or write. Settings text comes in line by
// line, and ReadStrLine hands the stream to the first owner that takes the line: the loader's own
// block, the PDC and HDF5 layouts, the shared readers, or the keeper of an HDF5 block. Opening an
// HDF5 or PDC file runs the shared reader on it first, takes over the layout it finds and only
// then passes the path to the installed open command.
std::mutex GCMutexLuaPostProcess;

// The downcast is not checked at run time, so whoever sets the link must point it at a
// DataLoader_cls. A null link stays null.
DataLoader_cls* DataLoader_cls::Linked()
{
    return static_cast<DataLoader_cls*>(PDataBlock_cls::mspCDataLoaderLink);
}

DataLoader_cls::DataLoader_cls()
{
    // The items are registered by address in the layout's own list, so one block carries the
    // layout and the options. A copied loader would hold a list pointing into the other object's
    // items, which the deleted copy operations rule out.
    ConfItemList_cls& l = mGrammer.GetList();
    l.SetTag("DataLoader");
    // The key strings are the text format of saved projects and layouts: a renamed key no longer
    // finds its value in older text.
    l.Add(&mItems.LastOpenedFile, "LastOpenedFile=", "NONE");
    l.Add(&mItems.InterpolateType, "InterpolateType=", "1");
    l.Add(&mItems.ExternalFile, "ExternalFile=", "0");
    l.Add(&mItems.VariableNumber, "VariableNumber=", "0");
    l.Add(&mItems.ReadAsSequence, "ReadAsSequence=", "1");
    l.Add(&mItems.SearchLimit, "SearchLimit=", "0");
    l.Add(&mItems.PNumLimit, "PNumLimit=", "0");
    l.Add(&mItems.Translate, "LoaderTranslate=", "0 0 0");
    l.Add(&mItems.Scale, "LoaderScale=", "1 1 1 1");
    l.Add(&mItems.ScaleValue1, "LoaderScaleValue1=", "1");
    l.Add(&mItems.Jitter, "LoaderJitter=", "0");
    l.Add(&mItems.Logarithm, "LoaderLogarithm=", "0");
    l.Add(&mItems.SequenceInit, "LoaderSequenceInit=", "0");
    l.Add(&mItems.SequenceMax, "LoaderSequenceMax=", "-1");
    l.Add(&mItems.SequenceInterval, "LoaderSequenceInterval=", "1");
    l.Add(&mItems.SequenceType, "LoaderSequenceType=", "0");
    l.Add(&mItems.SequenceScript, "LoaderSequenceScript=", "return index");
    l.Add(&mItems.PostProcessMode, "LoaderPostProcessMode=", "0");
    l.Add(&mItems.PostProcessString, "LoaderPostProcessString=", "return");
    l.Add(&mItems.BitReduction, "LoaderBitReduction=", "0");
    l.Add(&mItems.BitReductionXYZ, "LoaderBitReductionXYZ=", "8");
    l.Add(&mItems.BitReductionR, "LoaderBitReductionR=", "8");
    l.Add(&mItems.BitReductionValue1, "LoaderBitReductionValue1=", "8");
    l.Add(&mItems.BitReductionVXVYVZ, "LoaderBitReductionVXVYVZ=", "0");
    // Has to follow the last Add, because the fields take the default texts from the items. The
    // post-process script, for one, gets its "return" only this way.
    ItemsToFields();
    mInfo.SetInfo(*this);
    // Blocks load through the reader side.
    PDataBlock_cls::mspCReaderLink = &GetBlockLoader();
}

// Const, since Serialize is const too; the items are mutable for this reason. It must run before
// the list is written, or the text would show the values of the last read or write.
void DataLoader_cls::FieldsToItems() const
{
    mItems.LastOpenedFile.mStr = mLastOpenedFile;
    mItems.InterpolateType.mValue = mInterpolateType;
    mItems.ExternalFile.mValue = mExternalFile;
    mItems.VariableNumber.mValue = mVariableNumber;
    mItems.ReadAsSequence.mValue = mReadAsSequence;
    mItems.SearchLimit.mValue = mSearchLimit;
    mItems.PNumLimit.mValue = mPNumLimit;
    // A vector shorter than its item is filled up with 0, never read past its end: the values 5 6
    // in an item of three are written as 5 6 0.
    for (int i = 0; i < mItems.Translate.mDim; ++i)
        mItems.Translate.mValues[i] = size_t(i) < mTranslate.size() ? mTranslate[size_t(i)] : 0.0f;
    for (int i = 0; i < mItems.Scale.mDim; ++i)
        mItems.Scale.mValues[i] = size_t(i) < mScale.size() ? mScale[size_t(i)] : 0.0f;
    mItems.ScaleValue1.mValue = mScaleValue1;
    mItems.Jitter.mValue = mJitter;
    mItems.Logarithm.mValue = mLogarithm;
    mItems.SequenceInit.mValue = mSequenceInit;
    mItems.SequenceMax.mValue = mSequenceMax;
    mItems.SequenceInterval.mValue = mSequenceInterval;
    mItems.SequenceType.mValue = mSequenceType;
    mItems.SequenceScript.mStr = mSequenceScript;
    mItems.PostProcessMode.mValue = mPostProcessMode;
    mItems.PostProcessString.mStr = mPostProcessString;
    mItems.BitReduction.mValue = mBitReduction;
    mItems.BitReductionXYZ.mValue = mBitReductionXYZ;
    mItems.BitReductionR.mValue = mBitReductionR;
    mItems.BitReductionValue1.mValue = mBitReductionValue1;
    mItems.BitReductionVXVYVZ.mValue = mBitReductionVXVYVZ;
}

void DataLoader_cls::ItemsToFields()
{
    mLastOpenedFile = mItems.LastOpenedFile.mStr;
    mInterpolateType = mItems.InterpolateType.mValue;
    mExternalFile = mItems.ExternalFile.mValue;
    mVariableNumber = mItems.VariableNumber.mValue;
    mReadAsSequence = mItems.ReadAsSequence.mValue;
    mSearchLimit = mItems.SearchLimit.mValue;
    mPNumLimit = mItems.PNumLimit.mValue;
    // The dialog's inputs hold the addresses of single elements of these two vectors. Assigning
    // the same number of values keeps the storage in place; a larger number could move it and
    // leave those inputs with dangling pointers.
    mTranslate.assign(mItems.Translate.mValues, mItems.Translate.mValues + mItems.Translate.mDim);
    mScale.assign(mItems.Scale.mValues, mItems.Scale.mValues + mItems.Scale.mDim);
    mScaleValue1 = mItems.ScaleValue1.mValue;
    mJitter = mItems.Jitter.mValue;
    mLogarithm = mItems.Logarithm.mValue;
    mSequenceInit = mItems.SequenceInit.mValue;
    mSequenceMax = mItems.SequenceMax.mValue;
    mSequenceInterval = mItems.SequenceInterval.mValue;
    mSequenceType = mItems.SequenceType.mValue;
    mSequenceScript = mItems.SequenceScript.mStr;
    mPostProcessMode = mItems.PostProcessMode.mValue;
    mPostProcessString = mItems.PostProcessString.mStr;
    mBitReduction = mItems.BitReduction.mValue;
    mBitReductionXYZ = mItems.BitReductionXYZ.mValue;
    mBitReductionR = mItems.BitReductionR.mValue;
    mBitReductionValue1 = mItems.BitReductionValue1.mValue;
    mBitReductionVXVYVZ = mItems.BitReductionVXVYVZ.mValue;
}

// Only the plain fields change; the items follow at the next FieldsToItems. File name,
// interpolation, external file, particle numbering, script texts and bit reduction keep their
// values.
void DataLoader_cls::SetToDefault()
{
    mReadAsSequence = 1;
    mSearchLimit = 0;
    mPNumLimit = 0;
    mSequenceInit = 0;
    mSequenceMax = -1;
    mSequenceInterval = 1;
    mSequenceType = 0;
    mPostProcessMode = 0;
    ClearModifier();
}

void DataLoader_cls::ClearModifier()
{
    mLogarithm = 0;
    mScale = {1, 1, 1, 1};
    mTranslate = {0, 0, 0};
    mScaleValue1 = 1;
    mJitter = 0;
}

// Exact comparison is enough here, because 0 and 1 have exact float values and are stored as such
// by ClearModifier. One scale of 1.001 already makes the result false.
bool DataLoader_cls::IsModifierDefault() const
{
    for (float t : mTranslate)
        if (t != 0.0f)
            return false;
    for (float s : mScale)
        if (s != 1.0f)
            return false;
    return mScaleValue1 == 1.0f && mLogarithm == 0;
}

// The "DataLoader" block has to come first: reading its begin line clears the kept HDF5 block,
// which would be lost if it stood before it.
void DataLoader_cls::Serialize(wxString& text) const
{
    FieldsToItems();
    mGrammer.GetList().SerializeAllWithTag(text);
    mGrammerPDC.mList.SerializeAllWithTag(text);
    mGrammerHDF5.mList.SerializeAllWithTag(text);
    GetSharedReadPDC().SerializeAll(text);
    if (!mKeptHDF5Block.empty() && !HDF5ReaderAvailable())
        text += mKeptHDF5Block;
    else
        GetSharedReadHDF5().SerializeAll(text);
}

// Returns true when the block was taken from the stream, also if nothing of it is kept. On false
// the stream has not been touched and the line is free for the next owner.
bool DataLoader_cls::KeepHDF5Settings(std::wistream& in, const wxString& line)
{
    const size_t length = ConfText::WithoutTrailingCR(line.wx_str(), line.length());
    // 22 is the length of the begin line, 14 characters of "-BeginConfItem" and 8 of "ReadHDF5".
    // Testing the length first also makes sure that line[0] exists.
    if (length != 22 || line[0] != '-' || HDF5ReaderAvailable() || line.compare(0, length, L"-BeginConfItemReadHDF5") != 0)
        return false;
    // Up to the block's end; a block left open ends before the next section (a project's text
    // is read from its bytes, where the reader can stop in front of that line).
    wxString kept = line.Left(length) + "\n";
    bool ended = false;
    if (ConfText::StreamBuf* buf = ConfText::BufOf(in)) {
        const char* data = buf->Data();
        const size_t size = buf->Size();
        size_t at = buf->BytePos();
        while (at < size) {
            const char* p = data + at;
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', size - at));
            const size_t length = nl ? static_cast<size_t>(nl - p) : size - at;
            const size_t n = ConfText::WithoutTrailingCR(p, length);
            // A line starting with "--" or "-BeginConfItem" belongs to the next section. The loop
            // leaves before moving the position past it, so the caller's next read returns that
            // line.
            if (n >= 2 && p[0] == '-' && !(n == 12 && std::memcmp(p, "-EndConfItem", 12) == 0) &&
                (p[1] == '-' || (n >= 14 && std::memcmp(p, "-BeginConfItem", 14) == 0)))
                break;
            // A last line without a line feed moves the position to the end of the data, which
            // ends the loop.
            at = nl ? at + length + 1 : size;
            wxString l;
            ConfText::AssignUtf8(l, p, n);
            kept += l + "\n";
            if (n == 12 && std::memcmp(p, "-EndConfItem", 12) == 0) {
                ended = true;
                break;
            }
        }
        // The loop walked over the bytes without reading from the stream, so the stream's position
        // has to be moved by hand.
        buf->SeekByte(at);
    } else {
        // Other streams, such as the one LoadGrammer makes, cannot be set back by a line here, so
        // a block left open runs to the end of the text.
        std::wstring l;
        while (std::getline(in, l)) {
            const wxString w(l.substr(0, ConfText::WithoutTrailingCR(l.data(), l.size())));
            kept += w + "\n";
            if (w == "-EndConfItem") {
                ended = true;
                break;
            }
        }
        // Running into the end leaves the stream in a failed state; the block has been taken all
        // the same.
        in.clear();
    }
    if (!ended)
        kept += "-EndConfItem\n";
    // Names at their defaults are what the HDF5 build has anyway: nothing to keep or say.
    if (kept == ReadHDF5Data_cls::DefaultTagBlock())
        return true;
    mKeptHDF5Block = kept;
    mbKeptHDF5Settings = true;
    return true;
}

// Each owner reads the rest of its block from the stream itself, so the caller goes on behind it.
// A line that no owner takes is dropped without a message.
void DataLoader_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    if (mGrammer.GetList().IsBeginLine(line)) {
        // Every project and layout opens with this block: what the last one kept goes with it.
        mKeptHDF5Block.clear();
        FieldsToItems();  // lines the block lacks keep the current values
        mGrammer.GetList().ReadStrLineAllWithTag(in, line);
        ItemsToFields();
        return;
    }
    if (mGrammerPDC.mList.ReadStrLineAllWithTag(in, line))
        return;
    if (mGrammerHDF5.mList.ReadStrLineAllWithTag(in, line))
        return;
    if (GetSharedReadPDC().ReadStrLine(in, line))
        return;
    // Asked before the shared HDF5 reader, so that a build without HDF5 stores the block as text.
    if (KeepHDF5Settings(in, line))
        return;
    GetSharedReadHDF5().ReadStrLine(in, line);
}

// Written as UTF-8 through the program's one atomic writer.
bool DataLoader_cls::SaveGrammer(const wxString& path) const
{
    wxString text;
    Serialize(text);
    return UseGZ_cls::SaveTextToFile(path, text);
}

// Lines take effect as they are read, on top of the current settings; both failures return before
// the first of them. An empty file changes nothing and still counts as loaded.
bool DataLoader_cls::LoadGrammer(const wxString& path)
{
    std::string bytes;
    if (!UseGZ_cls::ReadWholePlainFile(path, bytes))
        return false;
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // Text that is not UTF-8 decodes to nothing: that is a broken file, not an empty layout.
    if (text.empty() && !bytes.empty())
        return false;
    std::wistringstream in(text.ToStdWstring());
    std::wstring line;
    while (std::getline(in, line))
        ReadStrLine(in, wxString(line));
    return true;
}

int DataLoader_cls::GetHDF5Order() const
{
    return (mGrammerHDF5.IsItemExistBody(12) || mGrammerHDF5.IsItemExistBody(13)) ? 3 : 1;
}

void DataLoader_cls::OpenDataFile(const wxString& path)
{
    // The copy of the layout and options is taken before the command runs, so that loading started
    // by the command finds the settings of this series.
    mInfo.SetInfo(*this);
    {
        // A new open tries a post-process that failed before once more.
        std::lock_guard<std::mutex> lock(GCMutexLuaPostProcess);
        // The lock covers the clearing alone and is gone before the command runs, since
        // post-processes on reader threads use the same mutex.
        mstrFailedPostProcess.clear();
    }
    if (mOpenDataFileCommand)
        mOpenDataFileCommand(path);
    mLastOpenedFile = path;
}

// A file that fails its check is refused: the message names the file and the reason, and
// the loader's layout and the open series stay as they were.
namespace {
void Refuse(const wxString& path, ReadAttributeBase_cls& r)
{
    // The reason is copied first, so the message below does not depend on what ShowErrorMessage
    // does with the text.
    wxString why = r.mErrorText;
    r.ShowErrorMessage();
    if (why.empty())
        why = HDF5ReaderAvailable() ? wxString("not a file of this type")
                                    : wxString("this program has no HDF5 reader (use pelistra3-hdf5)");
    MsgBox(nullptr, wxString::Format("%s can't be opened:\n%s", path, why), wxString("File Open Failed"));
}
}  // namespace

wxString DataLoader_cls::FirstFileOf(const wxString& path) const
{
    // A name that exists as typed is the file itself, even when it holds a '%'.
    if (!path.Contains("%") || Filename_cls::IsReadableRegularFile(path))
        return path;
    FileSequence_cls names;
    names.Set(path, mSequenceInit, mSequenceInterval);
    // A negative digit count means that no number pattern was found in the name, which is then
    // used as typed.
    if (names.miDigits < 0)
        return path;
    return names.GetModifiedStr(0, 0, mSequenceType == 1 ? mSequenceScript : wxString());
}

bool DataLoader_cls::OpenDataFileHDF5(const wxString& path)
{
    ReadHDF5Data_cls& r = GetSharedReadHDF5();
    // The check fills a local layout, so a file that fails halfway leaves the loader's own one
    // alone.
    GrammerHDF5_cls checked;
    // A numbered pattern is checked on its first file and opened as the pattern.
    if (!r.ReadHDF5Data(FirstFileOf(path)) || !r.CheckGrammer(checked)) {
        Refuse(path, r);
        return false;
    }
    r.ShowErrorMessage();
    CopyGrammerHDF5(checked);
    OpenDataFile(path);
    return true;
}

bool DataLoader_cls::OpenDataFileMayaPDC(const wxString& path)
{
    ReadPDCData_cls& r = GetSharedReadPDC();
    if (!r.ReadPDCData(FirstFileOf(path))) {
        Refuse(path, r);
        return false;
    }
    // This check writes straight into the loader's layout and therefore waits until the file has
    // been read. It also has to come before OpenDataFile, which copies the layout for the new
    // series.
    r.CheckGrammer(mGrammerPDC);
    r.ShowErrorMessage();
    OpenDataFile(path);
    return true;
}

// Takes the body codes and the group times and numbers; header codes in the source are not copied.
void DataLoader_cls::CopyGrammerHDF5(const GrammerHDF5_cls& from)
{
    GrammerSetCodes(mGrammerHDF5.mBody, from.GetBodyItems());
    mGrammerHDF5.mGroupTimes = from.mGroupTimes;
    mGrammerHDF5.mGroupNumbers = from.mGroupNumbers;
}
