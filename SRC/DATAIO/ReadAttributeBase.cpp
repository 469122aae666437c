// Name tags of the HDF5 and PDC readers (see ReadAttributeBase.h).
#include "DATAIO/ReadAttributeBase.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/DataFileIO.h"
#include <sstream>

// Connects the names found in a file with the tags that give them a role. The two label methods
// put a marker before a name whose text equals a tag, so with the tag "mass" for value 1 the name
// shows as "[val1]mass". A name held by several tags collects several markers, and an unmatched
// one stays as it is.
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

void ReadAttributeBase_cls::CopyTagsFrom(const ReadAttributeBase_cls& other)
{
    // The settings text is the only carrier, so a tag missing from the list's text is not taken
    // over.
    wxString text;
    other.SerializeAll(text);
    std::wistringstream in(text.ToStdWstring());
    std::wstring line;
    while (std::getline(in, line))
        ReadStrLine(in, wxString(line));
}

ReadHDF5Data_cls& GetSharedReadHDF5()
{
    // Built on the first call and kept until the program ends.
    static ReadHDF5Data_cls reader;
    return reader;
}

ReadPDCData_cls& GetSharedReadPDC()
{
    static ReadPDCData_cls reader;
    return reader;
}
