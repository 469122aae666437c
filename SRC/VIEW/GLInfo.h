// OpenGL information record of the main window: versions and limits, filled when the views
// set up OpenGL.
#pragma once
#include <wx/string.h>

class GLInfo_cls {
public:
    wxString mstrVendor, mstrRenderer, mstrVersion;
    GLInfo_cls(const wxString& vendor, const wxString& renderer, const wxString& version)
        : mstrVendor(vendor), mstrRenderer(renderer), mstrVersion(version) {}
    void GetAllGLInfo(wxString& text) const { text += mstrVendor + mstrRenderer + mstrVersion; }
};
