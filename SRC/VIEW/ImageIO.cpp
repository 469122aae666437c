// Image-output settings (kept per user in the configuration file): defaults and the settings block.
#include "VIEW/ImageIO.h"

ImageIO_cls::ImageIO_cls()
{
    mCConfList.SetTag("ImageIO");
    SetToDefault();
}

void ImageIO_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString ImageIO_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void ImageIO_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}

ImageIO_cls GCImgIO;
