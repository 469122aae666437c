// Image textures: file loads remembered by name and settings, RGBA/RGB uploads with safe row
// alignment, and text or drawings turned into luminance-alpha textures.
#include "VIEW/GLTexture.h"
#include "BASE/Filename.h"
#include <GL/gl.h>
#include <vector>
#include <wx/log.h>
#include <wx/wfstream.h>

// Fills a GL texture from an image file, a wxImage, raw RGBA bytes or a wxMemoryDC drawing. A file
// goes through LoadImage, which skips the work when name and sampling settings match the
// remembered ones, and otherwise decodes and hands the pixels to CopyFromImage. A drawing takes
// BeginDC, the caller's painting, then EndDC. The GL texture is created on first use, so a GL
// context must be current for uploads. The image defined here is shared by all instances and is
// emptied once a file loaded through it has been uploaded.
wxImage GLTexture_cls::msCImgWorkSpace;

// The uploads here fill level 0 only, so the minifying filter must be one without mipmaps, or GL
// treats the texture as incomplete.
GLTexture_cls::GLTexture_cls() : mMinFilter(GL_LINEAR), mMagFilter(GL_LINEAR), mWrap(GL_CLAMP) {}

void GLTexture_cls::GenerateIfNeededAndBind()
{
    if (mTexture == 0)
        GenerateAndBindTexture();
    else
        BindTexture();
}

// Sets state of the bound texture, so it must follow GenerateIfNeededAndBind.
void GLTexture_cls::ApplyWrapAndFilters() const
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mMagFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mMinFilter);
}

bool GLTexture_cls::LoadImageFile(wxImage& image, const wxString& path)
{
    // Image files are named by projects and material libraries: opened with the checks of every
    // such file, so a pipe or a folder is refused before the decoder waits on it.
    long long size = 0;
    FILE* f = Filename_cls::FOpenPlainFile(path, size);
    if (!f)
        return false;
    wxFFileInputStream stream(f);  // closes the file
    return stream.IsOk() && image.LoadFile(stream, wxBITMAP_TYPE_ANY) && image.IsOk();
}

GLTexture_cls::LoadResult GLTexture_cls::LoadImage(const wxString& path, bool mirror, wxImage& image)
{
    // The remembered settings start at 0, which matches neither GL_LINEAR nor GL_CLAMP, so a first
    // load with the default settings is never taken for unchanged.
    if (path == mStrFileName && mMinFilter == mLoadedMinFilter && mMagFilter == mLoadedMagFilter &&
        mWrap == mLoadedWrap)
        return LoadResult::Unchanged;
    // "NONE" gives the caller a white pixel but uploads nothing; the texture keeps its contents.
    if (path == "NONE") {
        image.Create(1, 1);
        image.SetRGB(0, 0, 255, 255, 255);
        mStrFileName = "NONE";
        return LoadResult::None;
    }
    // Recorded before decoding, so a file that fails is remembered too and not decoded again on
    // each call.
    mLoadedMinFilter = mMinFilter;
    mLoadedMagFilter = mMagFilter;
    mLoadedWrap = mWrap;
    bool ok;
    {
        // A bad file is answered by our result, not by a log dialog.
        wxLogNull quiet;
        ok = LoadImageFile(image, path);
    }
    if (!ok) {
        image.Create(1, 1);
        image.SetRGB(0, 0, 255, 255, 255);
    }
    // CopyFromImage looks at alpha only; InitAlpha turns the mask into alpha, without which masked
    // pixels would be uploaded opaque.
    if (image.HasMask() && !image.HasAlpha())
        image.InitAlpha();
    // Mirror(false) flips top to bottom: wxImage stores the top row first, while GL takes the
    // first row as the bottom of the texture.
    CopyFromImage(mirror ? image.Mirror(false) : image);
    if (&image == &msCImgWorkSpace)
        msCImgWorkSpace.Destroy();
    mStrFileName = path;
    mbLastLoadFailed = !ok;
    return ok ? LoadResult::Loaded : LoadResult::Failed;
}

void GLTexture_cls::CopyFromImage(const wxImage& image)
{
    // An invalid image leaves the texture and the recorded size as they were.
    if (!image.IsOk())
        return;
    GenerateIfNeededAndBind();
    ApplyWrapAndFilters();
    mWidth = image.GetWidth();
    mHeight = image.GetHeight();
    if (image.HasAlpha()) {
        // The size_t cast keeps the product out of int range trouble: 30000 x 30000 x 4 is 3.6
        // billion bytes.
        std::vector<unsigned char> rgba(size_t(mWidth) * mHeight * 4);
        const unsigned char* rgb = image.GetData();
        const unsigned char* alpha = image.GetAlpha();
        for (size_t i = 0, n = size_t(mWidth) * mHeight; i < n; ++i) {
            rgba[i * 4 + 0] = rgb[i * 3 + 0];
            rgba[i * 4 + 1] = rgb[i * 3 + 1];
            rgba[i * 4 + 2] = rgb[i * 3 + 2];
            rgba[i * 4 + 3] = alpha[i];
        }
        // RGBA rows are multiples of 4 bytes at any width, so this alignment adds no padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else if (mWidth % 4 != 0) {
        // At width 5 a row is 15 bytes; with alignment 4 GL would step 16 and skew the picture.
        glTexImage2D_RGBSafe(image);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mWidth, mHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, image.GetData());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GLTexture_cls::glTexImage2D_RGBSafe(const wxImage& image)
{
    // wxImage keeps RGB rows packed end to end already; what matters is telling GL so.
    int w = image.GetWidth(), h = image.GetHeight();
    std::vector<unsigned char> rgb(image.GetData(), image.GetData() + size_t(w) * h * 3);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

void GLTexture_cls::CopyFromDataRGBA(const unsigned char* data, int w, int h)
{
    GenerateIfNeededAndBind();
    ApplyWrapAndFilters();
    mWidth = w;
    mHeight = h;
    // The bytes must be w * h * 4, packed, in the row order GL expects; nothing is flipped here.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Uploads one fully transparent pixel and leaves the texture bound on return.
void GLTexture_cls::SetEmptyImage()
{
    static const unsigned char clear[4] = {0, 0, 0, 0};
    GenerateIfNeededAndBind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
}

// Returns true only when there was a texture to delete.
bool GLTexture_cls::ClearImage()
{
    if (mTexture == 0)
        return false;
    DeleteTexture();
    return true;
}

wxMemoryDC* GLTexture_cls::BeginDC(int w, int h)
{
    // The old DC still has the old bitmap selected, so it goes before the bitmap is replaced.
    mpMemoryDC.reset();
    // Sizes below 1 become 1, so the DC has a bitmap to draw on. The returned DC stays owned by
    // this object and ends with EndDC or the next BeginDC.
    mpBitmap = std::make_unique<wxBitmap>(w > 0 ? w : 1, h > 0 ? h : 1);
    mpMemoryDC = std::make_unique<wxMemoryDC>(*mpBitmap);
    mWidth = mpBitmap->GetWidth();
    mHeight = mpBitmap->GetHeight();
    return mpMemoryDC.get();
}

void GLTexture_cls::EndDC(bool asAlpha)
{
    if (!mpBitmap)
        return;
    if (mTexture == 0)
        glGenTextures(1, &mTexture);
    // The bitmap must be out of the DC before its pixels are converted.
    mpMemoryDC->SelectObject(wxNullBitmap);
    wxImage image = mpBitmap->ConvertToImage();
    int w = image.GetWidth(), h = image.GetHeight();
    std::vector<unsigned char> la(size_t(w) * h * 2);
    const unsigned char* rgb = image.GetData();
    for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
        unsigned char r = rgb[i * 3];
        // Red alone serves as the brightness. For red 128, asAlpha stores white with alpha 128;
        // otherwise it stores luminance 128, opaque.
        la[i * 2] = asAlpha ? 255 : r;
        la[i * 2 + 1] = asAlpha ? r : 255;
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Two bytes a pixel make a 6-byte row at width 3, which alignment 4 would misread. Rows go up
    // top first, so t = 0 is the top of the drawing.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, la.data());
    mWidth = w;
    mHeight = h;
    mpMemoryDC.reset();
    mpBitmap.reset();
}
