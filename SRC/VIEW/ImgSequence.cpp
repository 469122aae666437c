// Image-sequence output settings and their dialog: defaults and the settings block.
#include "VIEW/ImgSequence.h"

ImgSequence_cls::ImgSequence_cls(Main_cls* main) : mpCMain(main)
{
    mCConfList.SetTag("ImgSequence");
    SetToDefault();
}

void ImgSequence_cls::SetToDefault()
{
    mCConfList.Clear();
}

wxString ImgSequence_cls::Serialize() const
{
    wxString text;
    mCConfList.SerializeAllWithTag(text);
    return text;
}

void ImgSequence_cls::ReadStrLine(const wxString& line)
{
    mCConfList.ReadStrLineAll(line);
}

void ImgSequence_cls::InitGUI(FrameMain_cls*)
{
    // The dialog is built with the dialog toolkit; until then there is no window.
}

void ImgSequence_cls::OpenWindow(wxWindow*) {}
