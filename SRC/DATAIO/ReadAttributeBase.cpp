// Name tags of the HDF5 and PDC readers (see ReadAttributeBase.h).
#include "DATAIO/ReadAttributeBase.h"
#include "DATAIO/GrammerHDF5.h"
#include "PDATA/PostCommand.h"

wxString ReadAttributeBase_cls::AddTagStringIfMatched(const wxString& name) const
{
    const struct {
        const wxString* tag;
        const char* marker;
    } roles[] = {
        {&mTagXYZ, "[xyz]"},     {&mTagVXVYVZ, "[v]"},  {&mTagAXAYAZ, "[a]"},     {&mTagJXJYJZ, "[j]"},
        {&mTagRadius, "[rad]"},  {&mTagDRadius, "[drad]"}, {&mTagValue1, "[val1]"}, {&mTagDValue1, "[dval1]"},
        {&mTagID, "[ID]"},       {&mTagType, "[type]"},
    };
    wxString s;
    for (const auto& r : roles)
        if (*r.tag == name)
            s << r.marker;
    return s + name;
}

wxString ReadAttributeBase_cls::AddTagStringIfMatched_Header(const wxString& name) const
{
    wxString s;
    if (name == mTagTime)
        s << "[time]";
    if (name == mTagNumber)
        s << "[num]";
    return s + name;
}

void ReadAttributeBase_cls::ShowErrorMessage()
{
    if (mErrorText.empty())
        return;
    PDataPostCommand(GMenuLog, mMessagePrefix + mErrorText);
    mErrorText.clear();
}

ReadHDF5Data_cls::ReadHDF5Data_cls()
{
    mMessagePrefix = "HDF5 Warning::";
    mTagList.SetTag("ReadHDF5");
    mTagList.AddText("ReadHDF5TagXYZ=", &mTagXYZ, "xyz");
    mTagList.AddText("ReadHDF5TagVXVYVZ=", &mTagVXVYVZ, "vxvyvz");
    mTagList.AddText("ReadHDF5TagAXAYAZ=", &mTagAXAYAZ, "axayaz");
    mTagList.AddText("ReadHDF5TagJXJYJZ=", &mTagJXJYJZ, "jxjyjz");
    mTagList.AddText("ReadHDF5TagID=", &mTagID, "ID");
    mTagList.AddText("ReadHDF5TagType=", &mTagType, "type");
    mTagList.AddText("ReadHDF5TagRadius=", &mTagRadius, "radius");
    mTagList.AddText("ReadHDF5TagDRadius=", &mTagDRadius, "dradius");
    mTagList.AddText("ReadHDF5TagValue1=", &mTagValue1, "mass");
    mTagList.AddText("ReadHDF5TagDValue1=", &mTagDValue1, "dmass");
    mTagList.AddText("ReadHDF5TagIndex=", &mTagIndex, "index");
    mTagList.AddText("ReadHDF5TagTime=", &mTagTime, "time");
    mTagList.AddText("ReadHDF5TagNumber=", &mTagNumber, "number");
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
    mTagList.AddText("ReadPDCTagXYZ=", &mTagXYZ, "position");
    mTagList.AddText("ReadPDCTagVXVYVZ=", &mTagVXVYVZ, "velocity");
    mTagList.AddText("ReadPDCTagAXAYAZ=", &mTagAXAYAZ, "acceleration");
    mTagList.AddText("ReadPDCTagJXJYJZ=", &mTagJXJYJZ, "jerk");
    mTagList.AddText("ReadPDCTagID=", &mTagID, "particleID");
    mTagList.AddText("ReadPDCType=", &mTagType, "type");
    mTagList.AddText("ReadPDCTagRadius=", &mTagRadius, "radius");
    mTagList.AddText("ReadPDCTagDRadius=", &mTagDRadius, "dradius");
    mTagList.AddText("ReadPDCTagValue1=", &mTagValue1, "mass");
    mTagList.AddText("ReadPDCTagDValue1=", &mTagDValue1, "dmass");
    mTagTime = "time";
    mTagNumber = "number";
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
