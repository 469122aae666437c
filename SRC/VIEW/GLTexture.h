// A screen texture filled from an image file, a wxImage, raw RGBA bytes or a wxMemoryDC
// drawing; used by the object, text and background filters, mesh materials and view overlays.
#pragma once
#include "VIEW/TextureBase.h"
#include <memory>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/string.h>

class GLTexture_cls : public TextureBase_cls {
public:
    // What LoadImage did: a file was uploaded, nothing was needed (same file and settings as the
    // last call, which is also the answer for a file that failed before and was not retried),
    // the file could not be read (a white pixel was uploaded), or the name was "NONE".
    enum class LoadResult { Loaded, Unchanged, Failed, None };

    int mWidth = 0, mHeight = 0;
    unsigned mMinFilter, mMagFilter;
    unsigned mLoadedMinFilter = 0, mLoadedMagFilter = 0;
    std::unique_ptr<wxBitmap> mpBitmap;
    std::unique_ptr<wxMemoryDC> mpMemoryDC;
    wxString mStrFileName;
    unsigned mWrap;
    unsigned mLoadedWrap = 0;
    bool mbLastLoadFailed = false;

    static wxImage msCImgWorkSpace;

    GLTexture_cls();
    LoadResult LoadImage(const wxString& path, bool mirror, wxImage& image);
    // Reads an image file named by a project or another file; false when it is no readable
    // plain file or no image.
    static bool LoadImageFile(wxImage& image, const wxString& path);
    bool IsLastLoadFailed() const { return mbLastLoadFailed; }
    void CopyFromImage(const wxImage& image);
    void CopyFromDataRGBA(const unsigned char* data, int w, int h);
    void SetEmptyImage();
    bool ClearImage();
    wxMemoryDC* BeginDC(int w, int h);
    void EndDC(bool asAlpha);
    void glTexImage2D_RGBSafe(const wxImage& image);

private:
    void GenerateIfNeededAndBind();
    void ApplyWrapAndFilters() const;
};
