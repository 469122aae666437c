// Layout checks of the tool windows' notebook pages: every shown label and control of an input
// panel page lies inside its notebook and its window, at no less than the size it was laid out
// with (a squeezed slider or a button without its label). Each page is saved as a picture.
#pragma once
#include "WIDGET/TextCtrlEX.h"
#include "WIDGET/MultiInput.h"
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/notebook.h>
#include <wx/toplevel.h>

namespace layout {
inline void ExpectPagesInSight(wxTopLevelWindow* window, wxNotebook* book, const std::string& what,
                               const std::string& picturePrefix, const std::function<void()>& pump)
{
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
        book->SetSelection(i);
        pump();
        auto* page = dynamic_cast<MultiInputPanel_cls*>(book->GetPage(i));
        if (!page)
            continue;
        const wxRect inside =
            book->GetScreenRect().Intersect(wxRect(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize()));
        for (size_t k = 0; k < page->GetItemCount(); ++k) {
            InputItem_cls* item = page->GetItem(static_cast<int>(k));
            for (wxWindow* w : {static_cast<wxWindow*>(item->mpCLabel), item->muType == ITEM_ROW ? nullptr : item->mpCControl}) {
                if (!w || !w->IsShown() || !page->IsShown())
                    continue;
                const wxSize size = w->GetSize(), min = w->GetMinSize();
                EXPECT_TRUE(inside.Contains(w->GetScreenRect()) && size.x >= min.x && size.y >= min.y)
                    << what << ", page " << book->GetPageText(i) << ": item " << k << " \"" << item->mstrLabel
                    << "\" cut: " << size.x << "x" << size.y << " of " << min.x << "x" << min.y << ", bottom "
                    << w->GetScreenRect().GetBottom() << " of " << inside.GetBottom();
            }
        }
        // picture-wait: the layout is checked by geometry above; this picture is only saved for looking at.
        wxClientDC dc(window);
        const wxSize size = window->GetClientSize();
        wxBitmap shot(size);
        wxMemoryDC memory(shot);
        memory.Blit(0, 0, size.x, size.y, &dc, 0, 0);
        memory.SelectObject(wxNullBitmap);
        shot.ConvertToImage().SaveFile(wxString::Format("%s_%s.png", picturePrefix, book->GetPageText(i)),
                                       wxBITMAP_TYPE_PNG);
    }
}
}  // namespace layout
