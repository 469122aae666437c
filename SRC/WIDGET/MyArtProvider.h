// The program's icons: art ids answered from the icon sheets under ICONS/ (cut out and resampled
// with an area-averaging filter); unknown ids fall through to the platform's stock icons.
#pragma once
#include <vector>
#include <wx/artprov.h>
#include <wx/image.h>

// Declares a wxArtProvider whose table maps string ids to rectangles in icon sheets. The macros
// make each id a string equal to its own name: a macro is not expanded again inside its own
// expansion, so P3_ART_ID receives the bare name and wxWidgets turns it into text. The library
// reaches the table through the protected CreateBitmap, while CreateImage and the row accessors
// open it to other code. The static functions hold the resampling arithmetic and need no provider
// object.
#define P3_ART_ID(name) wxART_MAKE_ART_ID(name)
#ifndef wxART_UNDO
// Guarded, like the next two, because wx/artprov.h may define the same id; the library's
// definition is then kept.
#define wxART_UNDO P3_ART_ID(wxART_UNDO)
#endif
#ifndef wxART_REDO
#define wxART_REDO P3_ART_ID(wxART_REDO)
#endif
#ifndef wxART_QUIT
#define wxART_QUIT P3_ART_ID(wxART_QUIT)
#endif
#define wxART_STARTPOINT P3_ART_ID(wxART_STARTPOINT)
#define wxART_PLAY_BACK P3_ART_ID(wxART_PLAY_BACK)
#define wxART_STEP_BACKWARD P3_ART_ID(wxART_STEP_BACKWARD)
#define wxART_STEP_FORWARD P3_ART_ID(wxART_STEP_FORWARD)
#define wxART_PLAY P3_ART_ID(wxART_PLAY)
#define wxART_ENDPOINT P3_ART_ID(wxART_ENDPOINT)
#define wxART_REPEAT P3_ART_ID(wxART_REPEAT)
#define wxART_LEFT P3_ART_ID(wxART_LEFT)
#define wxART_LEFT_DISABLED P3_ART_ID(wxART_LEFT_DISABLED)
#define wxART_LEFT_HOVER P3_ART_ID(wxART_LEFT_HOVER)
#define wxART_RIGHT P3_ART_ID(wxART_RIGHT)
#define wxART_RIGHT_DISABLED P3_ART_ID(wxART_RIGHT_DISABLED)
#define wxART_RIGHT_HOVER P3_ART_ID(wxART_RIGHT_HOVER)
#define wxART_EXPAND_PLUS P3_ART_ID(wxART_EXPAND_PLUS)
#define wxART_EXPAND_MINUS P3_ART_ID(wxART_EXPAND_MINUS)
#define wxART_GRAPH_N P3_ART_ID(wxART_GRAPH_N)
#define wxART_GRAPH_P P3_ART_ID(wxART_GRAPH_P)
#define wxART_OPEN_FOLDER P3_ART_ID(wxART_OPEN_FOLDER)
#define wxART_CLOSE_FOLDER P3_ART_ID(wxART_CLOSE_FOLDER)
#define wxART_LINKED P3_ART_ID(wxART_LINKED)
#define wxART_UNLINKED P3_ART_ID(wxART_UNLINKED)
#define wxART_LINK_D P3_ART_ID(wxART_LINK_D)
#define wxART_EXPRESSION P3_ART_ID(wxART_EXPRESSION)
#define wxART_EXPRESSION_NOT P3_ART_ID(wxART_EXPRESSION_NOT)
#define wxART_KILROY_HERE P3_ART_ID(wxART_KILROY_HERE)
#define wxART_KILROY_THERE P3_ART_ID(wxART_KILROY_THERE)
#define wxART_ZOOM_IN P3_ART_ID(wxART_ZOOM_IN)
#define wxART_ZOOM_OUT P3_ART_ID(wxART_ZOOM_OUT)
#define wxART_INPUT P3_ART_ID(wxART_INPUT)
#define wxART_TIME_P P3_ART_ID(wxART_TIME_P)
#define wxART_TIME_N P3_ART_ID(wxART_TIME_N)
#define wxART_TIME_D P3_ART_ID(wxART_TIME_D)
#define wxART_EYE_P P3_ART_ID(wxART_EYE_P)
#define wxART_EYE_N P3_ART_ID(wxART_EYE_N)
#define wxART_CAMERA P3_ART_ID(wxART_CAMERA)
#define wxART_LIGHT P3_ART_ID(wxART_LIGHT)
#define wxART_SPOTLIGHT P3_ART_ID(wxART_SPOTLIGHT)
#define wxART_STEREOGRAM P3_ART_ID(wxART_STEREOGRAM)
#define wxART_COLOR P3_ART_ID(wxART_COLOR)
#define wxART_PREFERENCE P3_ART_ID(wxART_PREFERENCE)
#define wxART_POVRAY P3_ART_ID(wxART_POVRAY)
#define wxART_TABLE P3_ART_ID(wxART_TABLE)
#define wxART_SCENE P3_ART_ID(wxART_SCENE)
#define wxART_TEXTURE P3_ART_ID(wxART_TEXTURE)
#define wxART_PERIODIC P3_ART_ID(wxART_PERIODIC)
#define wxART_COPY_TEXT P3_ART_ID(wxART_COPY_TEXT)
#define wxART_COPY_IMAGE P3_ART_ID(wxART_COPY_IMAGE)
#define wxART_OPEN P3_ART_ID(wxART_OPEN)
#define wxART_MESSAGE_ON P3_ART_ID(wxART_MESSAGE_ON)
#define wxART_MESSAGE_OFF P3_ART_ID(wxART_MESSAGE_OFF)
#define wxART_ITEM_ON P3_ART_ID(wxART_ITEM_ON)
#define wxART_ITEM_OFF P3_ART_ID(wxART_ITEM_OFF)
#define wxART_GRID_ON P3_ART_ID(wxART_GRID_ON)
#define wxART_GRID_OFF P3_ART_ID(wxART_GRID_OFF)
#define wxART_NAVIGATOR_ON P3_ART_ID(wxART_NAVIGATOR_ON)
#define wxART_NAVIGATOR_OFF P3_ART_ID(wxART_NAVIGATOR_OFF)
#define wxART_DATA_ON P3_ART_ID(wxART_DATA_ON)
#define wxART_DATA_OFF P3_ART_ID(wxART_DATA_OFF)
#define wxART_SPLIT_H P3_ART_ID(wxART_SPLIT_H)
#define wxART_SPLIT_V P3_ART_ID(wxART_SPLIT_V)
#define wxART_SPLIT_4 P3_ART_ID(wxART_SPLIT_4)
#define wxART_IMG_SEQ P3_ART_ID(wxART_IMG_SEQ)
#define wxART_PARTICLE P3_ART_ID(wxART_PARTICLE)
#define wxART_DRAG_ITEM P3_ART_ID(wxART_DRAG_ITEM)
#define wxART_SEARCH P3_ART_ID(wxART_SEARCH)
#define wxART_ZOOM_PLUS P3_ART_ID(wxART_ZOOM_PLUS)
#define wxART_ZOOM_MINUS P3_ART_ID(wxART_ZOOM_MINUS)
#define wxART_ZOOM_AUTO P3_ART_ID(wxART_ZOOM_AUTO)
#define wxART_SNAP_TAKE P3_ART_ID(wxART_SNAP_TAKE)
#define wxART_SNAP_SHOW P3_ART_ID(wxART_SNAP_SHOW)
#define wxART_SNAP_SHOW_PUSHED P3_ART_ID(wxART_SNAP_SHOW_PUSHED)

// Rows are only ever appended, so a row index stays valid as long as the provider lives.
class MyArtProvider : public wxArtProvider {
public:
    MyArtProvider();
    void SetListItem(wxString id, wxString sheet, wxPoint origin, wxSize size);
    void SetFrameIconSize();

    // The image an id resolves to at a requested size (invalid for an unknown id or sheet).
    wxImage CreateImage(const wxArtID& id, const wxArtClient& client, const wxSize& size);
    // Linear search that returns the first matching row, or -1, which must be ruled out before the
    // index is used.
    int FindRow(const wxArtID& id) const;
    // Rows run from 0 to this count minus 1. The accessors below index the vectors without a
    // check, so i has to be smaller than the count.
    size_t GetRowCount() const { return mvstrID.size(); }
    wxString GetRowSheet(size_t i) const { return mvstrSheet[i]; }
    wxPoint GetRowOrigin(size_t i) const { return mvCOrigin[i]; }
    // A size of wxDefaultSize means that the row uses its whole sheet and that its origin is
    // ignored.
    wxSize GetRowSize(size_t i) const { return mvCSize[i]; }
    wxString GetRowId(size_t i) const { return mvstrID[i]; }

    // Returns an invalid image for an invalid source, for a side below 1, or when the pixel buffer
    // cannot be allocated. The reference is not const because a mask in the source is turned into
    // alpha in place.
    static wxImage GetSmallImageLinear(wxImage& image, wxSize size);
    // The four averages take a box from (x0, y0) to (x1, y1) in source pixels, fractions allowed.
    // A box without any area gives 0.
    static float GetAverageRed(wxImage& image, float x0, float y0, float x1, float y1);
    static float GetAverageGreen(wxImage& image, float x0, float y0, float x1, float y1);
    static float GetAverageBlue(wxImage& image, float x0, float y0, float x1, float y1);
    // Pixels of an image without alpha count as 255, fully opaque.
    static float GetAverageAlpha(wxImage& image, float x0, float y0, float x1, float y1);
    static void ConvertMaskToAlpha(wxImage& image);
    // Hides the C library's floor inside this class, so an unqualified call here returns an int.
    static int floor(float x);

    // Side of the square frame icon in pixels; -1 when it was not measured or the platform
    // returned no valid bitmap.
    int miFrameIconSize = -1;

protected:
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;

private:
    // These four vectors form one table: entry i of each belongs to row i, and SetListItem is the
    // one place that grows them.
    std::vector<wxString> mvstrID;
    std::vector<wxString> mvstrSheet;
    std::vector<wxPoint> mvCOrigin;
    std::vector<wxSize> mvCSize;
};
