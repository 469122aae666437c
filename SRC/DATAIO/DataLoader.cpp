// The data loader's settings, settings text, layout files and opening (see DataLoader.h).
#include "DATAIO/DataLoader.h"
#include "DATAIO/ReadAttributeBase.h"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

std::mutex GCMutexLuaPostProcess;

DataLoader_cls::DataLoader_cls()
{
    SettingsText_cls& l = mGrammer.GetList();
    l.SetTag("DataLoader");
    l.AddText("LastOpenedFile=", &mLastOpenedFile, "NONE");
    l.AddUInt("InterpolateType=", &mInterpolateType, "1");
    l.AddUInt("ExternalFile=", &mExternalFile, "0");
    l.AddUInt("VariableNumber=", &mVariableNumber, "0");
    l.AddUInt("ReadAsSequence=", &mReadAsSequence, "1");
    l.AddUInt("SearchLimit=", &mSearchLimit, "0");
    l.AddUInt("PNumLimit=", &mPNumLimit, "0");
    l.AddFloats("LoaderTranslate=", &mTranslate, "0 0 0");
    l.AddFloats("LoaderScale=", &mScale, "1 1 1 1");
    l.AddFloat("LoaderScaleValue1=", &mScaleValue1, "1");
    l.AddFloat("LoaderJitter=", &mJitter, "0");
    l.AddUInt("LoaderLogarithm=", &mLogarithm, "0");
    l.AddInt("LoaderSequenceInit=", &mSequenceInit, "0");
    l.AddInt("LoaderSequenceMax=", &mSequenceMax, "-1");
    l.AddInt("LoaderSequenceInterval=", &mSequenceInterval, "1");
    l.AddInt("LoaderSequenceType=", &mSequenceType, "0");
    l.AddText("LoaderSequenceScript=", &mSequenceScript, "return index");
    l.AddUInt("LoaderPostProcessMode=", &mPostProcessMode, "0");
    l.AddText("LoaderPostProcessString=", &mPostProcessString, "return");
    l.AddUInt("LoaderBitReduction=", &mBitReduction, "0");
    l.AddInt("LoaderBitReductionXYZ=", &mBitReductionXYZ, "8");
    l.AddInt("LoaderBitReductionR=", &mBitReductionR, "8");
    l.AddInt("LoaderBitReductionValue1=", &mBitReductionValue1, "8");
    l.AddInt("LoaderBitReductionVXVYVZ=", &mBitReductionVXVYVZ, "0");
    mInfo.SetInfo(*this);
}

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

void DataLoader_cls::Serialize(wxString& text) const
{
    mGrammer.GetList().SerializeAllWithTag(text);
    mGrammerPDC.mList.SerializeAllWithTag(text);
    mGrammerHDF5.mList.SerializeAllWithTag(text);
    GetSharedReadPDC().SerializeAll(text);
    GetSharedReadHDF5().SerializeAll(text);
}

void DataLoader_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    if (mGrammer.GetList().ReadStrLineAllWithTag(in, line))
        return;
    if (mGrammerPDC.mList.ReadStrLineAllWithTag(in, line))
        return;
    if (mGrammerHDF5.mList.ReadStrLineAllWithTag(in, line))
        return;
    if (GetSharedReadPDC().ReadStrLine(in, line))
        return;
    GetSharedReadHDF5().ReadStrLine(in, line);
}

// Written as UTF-8 to a temporary file beside the target, then renamed over it.
bool DataLoader_cls::SaveGrammer(const wxString& path) const
{
    wxString text;
    Serialize(text);
    const wxScopedCharBuffer bytes = text.utf8_str();
    const wxCharBuffer target = path.fn_str();
    if (!target.data())
        return false;
    const std::string temp = std::string(target.data()) + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    const size_t len = bytes.length();
    bool ok = std::fwrite(bytes.data(), 1, len, f) == len;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.data()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool DataLoader_cls::LoadGrammer(const wxString& path)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data())
        return false;
    std::ifstream file(name.data(), std::ios::binary);
    if (!file)
        return false;
    std::stringstream raw;
    raw << file.rdbuf();
    std::wistringstream in(wxString::FromUTF8(raw.str().c_str()).ToStdWstring());
    wxString line;
    while (SettingsGetLine(in, line))
        ReadStrLine(in, line);
    return true;
}

int DataLoader_cls::GetHDF5Order() const
{
    return (mGrammerHDF5.IsItemExistBody(12) || mGrammerHDF5.IsItemExistBody(13)) ? 3 : 1;
}

void DataLoader_cls::OpenDataFile(const wxString& path)
{
    mInfo.SetInfo(*this);
    if (mOpenDataFileCommand)
        mOpenDataFileCommand(path);
    mLastOpenedFile = path;
}

// The HDF5 and PDC readers are not built in yet: their checks fail and nothing is opened.
bool DataLoader_cls::OpenDataFileHDF5(const wxString& path)
{
    ReadHDF5Data_cls& r = GetSharedReadHDF5();
    const bool ok = r.ReadHDF5Data(path) && r.CheckGrammer(mGrammerHDF5);
    r.ShowErrorMessage();
    if (!ok)
        return false;
    OpenDataFile(path);
    return true;
}

bool DataLoader_cls::OpenDataFileMayaPDC(const wxString& path)
{
    ReadPDCData_cls& r = GetSharedReadPDC();
    const bool ok = r.ReadPDCData(path) && r.CheckGrammer(mGrammerPDC);
    r.ShowErrorMessage();
    if (!ok)
        return false;
    OpenDataFile(path);
    return true;
}
