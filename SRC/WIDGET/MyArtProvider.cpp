// The icon sheet table and the area-averaging resampler of the program's art provider.
#include "WIDGET/MyArtProvider.h"
#include <wx/bitmap.h>
#include <wx/filename.h>

// Answers art requests from PNG sheets: an id is looked up in a table, its rectangle is cut from
// the sheet, and the result is resampled to the requested size. The constructor fills the table,
// held as four parallel vectors that share one index, and then measures the platform's frame icon.
// CreateBitmap calls CreateImage, which uses FindRow for the lookup and GetSmallImageLinear for
// the scaling. The resampler first turns a mask into alpha, then asks Average for each channel of
// each target pixel. An unknown id or an absent sheet gives an invalid image, which CreateBitmap
// turns into a null bitmap.
MyArtProvider::MyArtProvider()
{
    const wxPoint D = wxDefaultPosition;
    const wxSize W = wxDefaultSize;
    auto row = [this](const wxString& sheet, const char* id, int x, int y, int w, int h) {
        SetListItem(id, sheet, wxPoint(x, y), wxSize(w, h));
    };
    row("PlayCtrls.png", wxART_STARTPOINT, 0, 0, 16, 16);
    row("PlayCtrls.png", wxART_PLAY_BACK, 16, 0, 16, 16);
    row("PlayCtrls.png", wxART_STEP_BACKWARD, 32, 0, 16, 16);
    row("PlayCtrls.png", wxART_STEP_FORWARD, 48, 0, 16, 16);
    row("PlayCtrls.png", wxART_PLAY, 64, 0, 16, 16);
    row("PlayCtrls.png", wxART_ENDPOINT, 80, 0, 16, 16);
    row("PlayCtrls.png", wxART_REPEAT, 96, 0, 24, 16);
    row("leftCombined.png", wxART_LEFT, 0, 0, 12, 12);
    row("leftCombined.png", wxART_LEFT_DISABLED, 12, 0, 12, 12);
    row("leftCombined.png", wxART_LEFT_HOVER, 24, 0, 12, 12);
    row("rightCombined.png", wxART_RIGHT, 0, 0, 12, 12);
    row("rightCombined.png", wxART_RIGHT_DISABLED, 12, 0, 12, 12);
    row("rightCombined.png", wxART_RIGHT_HOVER, 24, 0, 12, 12);
    // The default position and size are (-1, -1) and mark a row that takes its whole sheet:
    // CreateImage compares the size with wxDefaultSize and skips the cut.
    SetListItem(wxART_EXPAND_PLUS, "ZoomOut.png", D, W);
    SetListItem(wxART_EXPAND_MINUS, "ZoomIm.png", D, W);
    row("Graph.png", wxART_GRAPH_N, 0, 0, 20, 20);
    row("Graph.png", wxART_GRAPH_P, 20, 0, 20, 20);
    row("openclose.png", wxART_OPEN_FOLDER, 0, 0, 16, 16);
    row("openclose.png", wxART_CLOSE_FOLDER, 16, 0, 16, 16);
    row("Links.png", wxART_LINKED, 0, 0, 12, 12);
    row("Links.png", wxART_UNLINKED, 12, 0, 12, 12);
    row("Links.png", wxART_LINK_D, 24, 0, 12, 12);
    row("expressions.png", wxART_EXPRESSION, 0, 0, 16, 16);
    row("expressions.png", wxART_EXPRESSION_NOT, 16, 0, 16, 16);
    row("Kilroys.png", wxART_KILROY_HERE, 0, 0, 12, 12);
    row("Kilroys.png", wxART_KILROY_THERE, 12, 0, 12, 12);
    SetListItem(wxART_ZOOM_IN, "ZoomIn.png", D, W);
    SetListItem(wxART_ZOOM_OUT, "ZoomOut.png", D, W);
    // Dialogs.png is read as a grid of 16-pixel cells, four across and two down; column 2, row 1
    // gives x = 2 * 16 = 32 and y = 16.
    row("Dialogs.png", wxART_INPUT, 32, 16, 16, 16);
    row("times.png", wxART_TIME_P, 0, 0, 12, 12);
    row("times.png", wxART_TIME_N, 12, 0, 12, 12);
    row("times.png", wxART_TIME_D, 24, 0, 12, 12);
    row("eyes.png", wxART_EYE_P, 0, 0, 12, 12);
    row("eyes.png", wxART_EYE_N, 12, 0, 12, 12);
    row("Dialogs.png", wxART_CAMERA, 0, 0, 16, 16);
    row("Dialogs.png", wxART_LIGHT, 48, 16, 16, 16);
    SetListItem(wxART_SPOTLIGHT, "SpotLight.png", D, W);
    SetListItem(wxART_STEREOGRAM, "StereoGram.png", D, W);
    SetListItem(wxART_COLOR, "Color.png", D, W);
    row("Dialogs.png", wxART_PREFERENCE, 48, 0, 16, 16);
    row("Dialogs.png", wxART_POVRAY, 0, 16, 16, 16);
    row("Dialogs.png", wxART_TABLE, 16, 16, 16, 16);
    row("Dialogs.png", wxART_SCENE, 16, 0, 16, 16);
    SetListItem(wxART_TEXTURE, "Texture.png", D, W);
    row("Dialogs.png", wxART_PERIODIC, 32, 0, 16, 16);
    row("UndoRedo.png", wxART_REDO, 0, 0, 16, 16);
    row("UndoRedo.png", wxART_UNDO, 16, 0, 16, 16);
    row("Copy.png", wxART_COPY_TEXT, 0, 0, 16, 16);
    row("Copy.png", wxART_COPY_IMAGE, 16, 0, 16, 16);
    row("FileIcons.png", wxART_OPEN, 0, 0, 16, 16);
    row("FileIcons.png", wxART_QUIT, 16, 0, 16, 16);
    // The on states sit at x = 0 and the off states at x = 48, with one 48-pixel band per button:
    // the data pair is band 4, so y = 4 * 48 = 192.
    row("ShowButtons.png", wxART_MESSAGE_ON, 0, 0, 48, 48);
    row("ShowButtons.png", wxART_MESSAGE_OFF, 48, 0, 48, 48);
    row("ShowButtons.png", wxART_ITEM_ON, 0, 48, 48, 48);
    row("ShowButtons.png", wxART_ITEM_OFF, 48, 48, 48, 48);
    row("ShowButtons.png", wxART_GRID_ON, 0, 96, 48, 48);
    row("ShowButtons.png", wxART_GRID_OFF, 48, 96, 48, 48);
    row("ShowButtons.png", wxART_NAVIGATOR_ON, 0, 144, 48, 48);
    row("ShowButtons.png", wxART_NAVIGATOR_OFF, 48, 144, 48, 48);
    row("ShowButtons.png", wxART_DATA_ON, 0, 192, 48, 48);
    row("ShowButtons.png", wxART_DATA_OFF, 48, 192, 48, 48);
    row("split.png", wxART_SPLIT_H, 0, 0, 14, 14);
    row("split.png", wxART_SPLIT_V, 14, 0, 14, 14);
    row("split.png", wxART_SPLIT_4, 28, 0, 14, 14);
    SetListItem(wxART_IMG_SEQ, "ImgSequence.png", D, W);
    SetListItem(wxART_PARTICLE, "Particle.png", D, W);
    SetListItem(wxART_DRAG_ITEM, "DragItem.png", D, W);
    row("SearchZoom.png", wxART_SEARCH, 0, 0, 54, 54);
    row("SearchZoom.png", wxART_ZOOM_PLUS, 54, 0, 54, 54);
    row("SearchZoom.png", wxART_ZOOM_MINUS, 108, 0, 54, 54);
    row("SearchZoom.png", wxART_ZOOM_AUTO, 162, 0, 54, 54);
    row("Snaps.png", wxART_SNAP_TAKE, 0, 0, 12, 12);
    row("Snaps.png", wxART_SNAP_SHOW, 12, 0, 12, 12);
    row("Snaps.png", wxART_SNAP_SHOW_PUSHED, 24, 0, 12, 12);
    SetFrameIconSize();
}

// Pushes to all four vectors, which must stay equally long because the index from FindRow is used
// on each of them. Duplicates are not checked; FindRow stops at the first match, so a later row
// with the same id is never reached.
void MyArtProvider::SetListItem(wxString id, wxString sheet, wxPoint origin, wxSize size)
{
    mvstrID.push_back(id);
    mvstrSheet.push_back(sheet);
    mvCOrigin.push_back(origin);
    mvCSize.push_back(size);
}

// Stores the width of the platform's icon, which CreateImage uses as both width and height for
// wxART_FRAME_ICON requests. While the value is -1, such a request equals wxDefaultSize and the
// icon comes back unscaled.
void MyArtProvider::SetFrameIconSize()
{
    // Runs before this provider is pushed, so the platform answers.
    if (!wxTheApp)
        return;
    wxBitmap b = wxArtProvider::GetBitmap(wxART_WARNING, wxART_FRAME_ICON, wxDefaultSize);
    miFrameIconSize = b.IsOk() ? b.GetWidth() : -1;
}

int MyArtProvider::FindRow(const wxArtID& id) const
{
    for (size_t i = 0; i < mvstrID.size(); ++i)
        if (mvstrID[i] == id)
            return (int)i;
    return -1;
}

wxImage MyArtProvider::CreateImage(const wxArtID& id, const wxArtClient& client, const wxSize& reqSize)
{
    wxSize size = reqSize;
    if (client == wxART_FRAME_ICON)
        size = wxSize(miFrameIconSize, miFrameIconSize);
    int i = FindRow(id);
    if (i < 0)
        return wxImage();
    wxString path = "ICONS/" + mvstrSheet[i];
    if (!wxFileName::FileExists(path))
        return wxImage();  // checked first: a failed load would open a log dialog
    // The sheet is decoded from disk on each call; nothing is kept between calls.
    wxImage image(path, wxBITMAP_TYPE_PNG);
    if (!image.IsOk())
        return image;
    if (mvCSize[i] != wxDefaultSize) {
        wxRect r(mvCOrigin[i], mvCSize[i]);
        // GetRight and GetBottom are inclusive: a 16-pixel cell at x = 80 ends at 95 and fits a
        // sheet 96 wide. GetSubImage needs a rectangle that lies inside the image.
        if (r.x < 0 || r.y < 0 || r.GetRight() >= image.GetWidth() || r.GetBottom() >= image.GetHeight())
            return wxImage();
        image = image.GetSubImage(r);
    }
    // A request with a side of zero or less cannot be resampled, so the picture keeps its own
    // size, even if the other side was given.
    if (size == wxDefaultSize || size == image.GetSize() || size.x <= 0 || size.y <= 0)
        return image;
    return GetSmallImageLinear(image, size);
}

// A null bitmap makes wxArtProvider ask the next provider, so an unknown id and a sheet that is
// not on disk end the same way.
wxBitmap MyArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size)
{
    if (FindRow(id) < 0)
        return wxNullBitmap;
    wxImage image = CreateImage(id, client, size);
    if (!image.IsOk())
        return wxNullBitmap;
    return wxBitmap(image, -1);
}

// The cast drops the fraction toward zero, so a negative value steps down by one more: 2.7 gives
// 2, and -0.25 gives 0 - 1 = -1. Average uses this to find the next pixel edge.
int MyArtProvider::floor(float x)
{
    if (x >= 0)
        return (int)x;
    return -(int)(-x) - 1;
}

namespace {
enum Channel { kRed, kGreen, kBlue, kAlpha };

// Weighted mean of one channel over a box in source pixels; T sums weight times value and S sums
// the weights. A sample weighs its distance to the next pixel edge or the end of the box,
// whichever is nearer, in x times the same in y. For x from 0 to 1.5 and y from 0 to 1 over values
// 100 and 40, the weights are 1 and 0.5, so the mean is 120 / 1.5 = 80.
float Average(wxImage& image, float x0, float y0, float x1, float y1, Channel ch)
{
    const int W = image.GetWidth(), H = image.GetHeight();
    double S = 0.0, T = 0.0;
    for (float y = y0; y < y1; y += 1.0f) {
        float hy = std::min(y1, (float)(MyArtProvider::floor(y) + 1)) - y;
        int row = (int)y;
        // A row outside the image adds weight but no value, which pulls the mean toward 0.
        if (row < 0 || row >= H) {
            S += (x1 - x0) * hy;
            continue;
        }
        for (float x = x0; x < x1; x += 1.0f) {
            float w = (std::min(x1, (float)(MyArtProvider::floor(x) + 1)) - x) * hy;
            // Columns are clamped instead, so an x that rounding pushes up to W reads the last
            // column and not beyond it.
            int col = std::min(std::max((int)x, 0), W - 1);
            unsigned char v;
            switch (ch) {
            case kRed: v = image.GetRed(col, row); break;
            case kGreen: v = image.GetGreen(col, row); break;
            case kBlue: v = image.GetBlue(col, row); break;
            default: v = image.HasAlpha() ? image.GetAlpha(col, row) : 255; break;
            }
            S += w;
            T += w * v;
        }
    }
    return S > 0 ? (float)(T / S) : 0.0f;
}
}  // namespace

float MyArtProvider::GetAverageRed(wxImage& i, float x0, float y0, float x1, float y1) { return Average(i, x0, y0, x1, y1, kRed); }
float MyArtProvider::GetAverageGreen(wxImage& i, float x0, float y0, float x1, float y1) { return Average(i, x0, y0, x1, y1, kGreen); }
float MyArtProvider::GetAverageBlue(wxImage& i, float x0, float y0, float x1, float y1) { return Average(i, x0, y0, x1, y1, kBlue); }
float MyArtProvider::GetAverageAlpha(wxImage& i, float x0, float y0, float x1, float y1) { return Average(i, x0, y0, x1, y1, kAlpha); }

// Pixels in the mask colour get alpha 0 and the others 255, so that averaging can produce partly
// transparent edges. The image passed in is changed; a second call finds no mask and returns.
void MyArtProvider::ConvertMaskToAlpha(wxImage& image)
{
    if (!image.IsOk() || !image.HasMask())
        return;
    const int W = image.GetWidth(), H = image.GetHeight();
    unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
    // Allocated with malloc because wxImage releases a buffer it has taken over with free.
    unsigned char* alpha = (unsigned char*)malloc((size_t)W * H);
    if (!alpha)
        return;
    const unsigned char* rgb = image.GetData();
    for (int p = 0; p < W * H; ++p)
        alpha[p] = (rgb[3 * p] == mr && rgb[3 * p + 1] == mg && rgb[3 * p + 2] == mb) ? 0 : 255;
    image.SetAlpha(alpha, false);  // the image takes ownership
    image.SetMask(false);
}

// Each target pixel averages a box of the source. Going from 48 columns to 16 gives 48 / 16 = 3
// columns per pixel, so j = 2 covers x from 6 to 9.
wxImage MyArtProvider::GetSmallImageLinear(wxImage& image, wxSize size)
{
    ConvertMaskToAlpha(image);
    const int tw = size.x, th = size.y;
    if (!image.IsOk() || tw <= 0 || th <= 0)
        return wxImage();
    const int W = image.GetWidth(), H = image.GetHeight();
    unsigned char* rgb = (unsigned char*)malloc((size_t)tw * th * 3);
    if (!rgb)
        return wxImage();
    const float e = ((float)tw / (float)th) / ((float)W / (float)H);
    unsigned char* alpha = nullptr;
    // Asked after the mask conversion, so a masked source gets an alpha buffer too. If this
    // allocation fails, the result is still returned, without alpha.
    if (image.HasAlpha())
        alpha = (unsigned char*)malloc((size_t)tw * th);
    for (int i = 0; i < th; ++i) {
        float y0 = (float)((((double)i / th) - 0.5) * e + 0.5) * H;
        float y1 = (float)(((((double)i + 1) / th) - 0.5) * e + 0.5) * H;
        for (int j = 0; j < tw; ++j) {
            float x0 = (float)j / tw * W;
            float x1 = (float)(j + 1) / tw * W;
            unsigned char* p = rgb + 3 * ((size_t)i * tw + j);
            // The means lie between 0 and 255 and the cast drops the fraction: 254.9 is stored as
            // 254.
            p[0] = (unsigned char)(int)GetAverageRed(image, x0, y0, x1, y1);
            p[1] = (unsigned char)(int)GetAverageGreen(image, x0, y0, x1, y1);
            p[2] = (unsigned char)(int)GetAverageBlue(image, x0, y0, x1, y1);
            if (alpha)
                alpha[(size_t)i * tw + j] = (unsigned char)(int)GetAverageAlpha(image, x0, y0, x1, y1);
        }
    }
    // Passing false hands the buffer to the image, so neither rgb nor alpha is freed here.
    wxImage out(tw, th, rgb, false);
    if (alpha)
        out.SetAlpha(alpha, false);
    return out;
}
