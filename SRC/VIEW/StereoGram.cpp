// The stereo controller: eye distance and focus: defaults and the settings block.
#include "VIEW/StereoGram.h"

StereoGram_cls::StereoGram_cls()
{
    mCConfList.SetTag("StereoGram");
    SetToDefault();
}

void StereoGram_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString StereoGram_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void StereoGram_cls::ReadStrLine(std::wistream& stream, const wxString& line)
{
    mCConfList.ReadStrLineAllWithTag(stream, line);
}
