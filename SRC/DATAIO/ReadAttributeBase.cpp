// Name tags of the HDF5 and PDC readers (see ReadAttributeBase.h).
#include "DATAIO/ReadAttributeBase.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/DataFileIO.h"

wxString ReadAttributeBase_cls::AddTagStringIfMatched(const wxString& name) const
{
    const struct {
        const ConfItemSTR_cls* tag;
        const char* marker;
    } roles[] = {
        {&mTagXYZ, "[xyz]"},     {&mTagVXVYVZ, "[v]"},  {&mTagAXAYAZ, "[a]"},     {&mTagJXJYJZ, "[j]"},
        {&mTagRadius, "[rad]"},  {&mTagDRadius, "[drad]"}, {&mTagValue1, "[val1]"}, {&mTagDValue1, "[dval1]"},
        {&mTagID, "[ID]"},       {&mTagType, "[type]"},
    };
    wxString s;
    for (const auto& r : roles)
        if (r.tag->mStr == name)
            s << r.marker;
    return s + name;
}

wxString ReadAttributeBase_cls::AddTagStringIfMatched_Header(const wxString& name) const
{
    wxString s;
    if (name == mTagTime.mStr)
        s << "[time]";
    if (name == mTagNumber.mStr)
        s << "[num]";
    return s + name;
}

void ReadAttributeBase_cls::ShowErrorMessage()
{
    if (mErrorText.empty())
        return;
    DataPostLog(mMessagePrefix + mErrorText);
    mErrorText.clear();
}

ReadHDF5Data_cls::ReadHDF5Data_cls()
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

bool ReadHDF5Data_cls::ReadHDF5Data(const wxString& path)
{
    mErrorText << "HDF5 files can't be read by this program yet: " << path << "\n";
    return false;
}

bool ReadHDF5Data_cls::CheckGrammer(GrammerHDF5_cls&)
{
    return false;
}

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
    mTagTime.mStr = "time";
    mTagNumber.mStr = "number";
}

bool ReadPDCData_cls::ReadPDCData(const wxString& path)
{
    mErrorText << "Maya PDC files can't be read by this program yet: " << path << "\n";
    return false;
}

bool ReadPDCData_cls::CheckGrammer(GrammerPDC_cls&)
{
    return false;
}

ReadHDF5Data_cls& GetSharedReadHDF5()
{
    static ReadHDF5Data_cls reader;
    return reader;
}

ReadPDCData_cls& GetSharedReadPDC()
{
    static ReadPDCData_cls reader;
    return reader;
}
