// The layout editor (see GrammerBaseGUI.h).
#include "DATAIO/GrammerBaseGUI.h"
#include "BASE/MsgBox.h"
#include "DATAIO/GrammerBase.h"
#include "DATAIO/GrammerCodes.h"
#include <algorithm>
#include <wx/artprov.h>

namespace MI = GrammerMenuId;

// Lets the user edit a file layout as two lists, header items and body items, with popup menus,
// the Delete key and dragging. The layout's codes become rows, and each row carries its code as
// item data; edits change only the rows until UpdateGrammerFromList writes them back. A right
// click rebuilds the popup from the current rows, and the menu handlers then act on the list that
// was last active. MakeLists has to run before the rows can be edited or written back. The base
// class gives other list pages the same popup handling. When this hook is set, it receives the
// finished menu and nothing is shown on screen.
std::function<void(wxMenu*)> DataLoaderListCtrlBase_cls::msPopupHook;

// The menus are emptied before they are deleted, because a wxMenu deletes its items together with
// the submenus still attached to them.
DataLoaderListCtrlBase_cls::~DataLoaderListCtrlBase_cls()
{
    ClearMenu(mpCMenuHead);
    ClearMenu(mpCMenuBody);
    delete mpCMenuHead;
    delete mpCMenuBody;
}

void DataLoaderListCtrlBase_cls::InstantiatePopupMenu()
{
    mpCMenuHead = new wxMenu;
    mpCMenuBody = new wxMenu;
}

// Takes items from the front until none is left, so positions need no adjusting. A null menu is
// ignored.
void DataLoaderListCtrlBase_cls::ClearMenu(wxMenu* menu)
{
    if (!menu)
        return;
    while (menu->GetMenuItemCount() > 0) {
        wxMenuItem* item = menu->FindItemByPosition(0);
        // Submenus belong to the editor and are attached again next time.
        if (item->GetSubMenu()) {
            // Remove only detaches the item, and deleting an item also deletes its submenu.
            // Clearing the link first keeps the submenu alive for its owner, and only the item
            // goes.
            wxMenuItem* removed = menu->Remove(item);
            removed->SetSubMenu(nullptr);
            delete removed;
        } else {
            menu->Destroy(item);
        }
    }
}

void DataLoaderListCtrlBase_cls::PopupMenuAt(wxMenu* menu, const wxPoint& pos)
{
    if (msPopupHook) {
        msPopupHook(menu);
        return;
    }
    if (!mpCOwner)
        return;
    WidgetCommon_cls::ReadySubmenusForClicks(menu);
    mpCOwner->PopupMenu(menu, pos);
}

void DataLoaderListCtrlBase_cls::ProcMouseGrammer(wxMouseEvent& event)
{
    // The id tells which list the event came from, since the handler may receive events forwarded
    // from either one. Events from other windows leave the active list as it was, while any mouse
    // event from a list updates it, not just a right press.
    const int id = event.GetId();
    if (mpCListHead && id == mpCListHead->GetId())
        miActiveList = 0;
    else if (mpCListBody && id == mpCListBody->GetId())
        miActiveList = 1;
    else
        return;
    if (event.GetEventType() != wxEVT_RIGHT_DOWN)
        return;
    if (mppActivePage)
        *mppActivePage = this;
    wxWindow* list = miActiveList == 0 ? mpCListHead : mpCListBody;
    // The event's position is relative to the list, but the popup is opened on the owner window,
    // so the point is converted through screen coordinates.
    wxPoint pos = mpCOwner ? mpCOwner->ScreenToClient(list->ClientToScreen(event.GetPosition())) : event.GetPosition();
    if (miActiveList == 0) {
        UpdateMenuHead();
        PopupMenuAt(mpCMenuHead, pos);
    } else {
        UpdateMenuBody();
        PopupMenuAt(mpCMenuBody, pos);
    }
}

// Gives the number shown in column 0 of the first selected row, not the row's position. With no
// selection, or with empty or non-numeric text there, the result is -1.
int DataLoaderListCtrlBase_cls::GetActiveListItem(wxListCtrl* list)
{
    const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0)
        return -1;
    const wxString text = list->GetItemText(row, 0);
    long v = -1;
    if (text.empty() || !text.ToLong(&v))
        return -1;
    return static_cast<int>(v);
}

void DataLoaderListCtrlBase_cls::AddListItemBody(wxListCtrl* list, int position, const wxString& t1,
                                                 const wxString& t2, const wxString& t3)
{
    long at = position;
    if (position == -1) {
        // Position -1 means in front of the first selected row, or at the end when nothing is
        // selected.
        const long sel = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        at = sel >= 0 ? sel : list->GetItemCount();
    }
    const int before = list->GetItemCount();
    // The label is the row count before the insertion, not the place of the new row: a row put at
    // position 1 of a list of 3 is labelled 3.
    const long row = list->InsertItem(at, wxString::Format("%d", before));
    if (row < 0)
        return;
    list->SetItemData(row, 1);
    const wxString texts[3] = {t1, t2, t3};
    // Text c belongs to column c + 1, as column 0 holds the number. Empty texts and columns the
    // list does not have are passed over, so lists with fewer columns can use this too.
    for (int c = 0; c < 3; ++c)
        if (!texts[c].empty() && c + 1 < list->GetColumnCount())
            list->SetItem(row, c + 1, texts[c]);
}

GrammerBaseGUI_cls::GrammerBaseGUI_cls(GrammerBase_cls* layout, wxWindow* parent, const wxString& title,
                                       const wxString& artId)
    : wxDialogEXKey(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                    wxArtProvider::GetBitmap(artId, wxART_MAKE_CLIENT_ID(wxART_OTHER_C)), wxDEFAULT_DIALOG_STYLE,
                    "dialogBox"),
      mpCGrammer(layout)
{
    // The dialog is its own popup owner, and the two popup menus have to exist before the first
    // UpdateMenuHead or UpdateMenuBody fills them.
    mpCOwner = this;
    InstantiatePopupMenu();
    // Built twice because a menu can be attached to only one parent, and the header and body
    // popups each need their own.
    auto dummy = [] {
        auto* m = new wxMenu;
        m->Append(6596, "Dummy");
        m->Append(6597, "Dummy*3");
        m->Append(6598, "Dummy*10");
        return m;
    };
    mpCSubHeadDummy = dummy();
    mpCSubBodyDummy = dummy();
    mpCSubPosition = new wxMenu;
    mpCSubPosition->Append(6594, "XYZ");
    // The single-component ids 6605 to 6610 and Long ID's 6611 run in the order of codes 16 to 22,
    // which OnInsertItemSecondGroup relies on.
    mpCSubPosition->Append(6605, "X");
    mpCSubPosition->Append(6606, "Y");
    mpCSubPosition->Append(6607, "Z");
    mpCSubVelocity = new wxMenu;
    mpCSubVelocity->Append(6595, "VXVYVZ");
    mpCSubVelocity->Append(6608, "VX");
    mpCSubVelocity->Append(6609, "VY");
    mpCSubVelocity->Append(6610, "VZ");
    mpCSubID = new wxMenu;
    mpCSubID->Append(6600, "ID");
    mpCSubID->Append(6611, "Long ID");
    mpCSubColor = new wxMenu;
    mpCSubColor->Append(6603, "Color RGB");
    mpCSubColor->Append(6604, "Color RGBA");
    // A name's position is its item code, so the order here must follow the codes. Dummy, Dummy*3
    // and Dummy*10 sit at 2 to 4 in both tables, which lets both lists share the insert handler
    // and the grey colouring.
    mvHeadName = {"Time", "Number", "Dummy", "Dummy*3", "Dummy*10"};
    mvBodyName = {"x y z", "Vx Vy Vz", "Dummy", "Dummy*3", "Dummy*10", "Radius", "ID", "Type",
                  "Value1", "Color RGB", "Color RGBA", "index", "Ax Ay Az", "Jx Jy Jz", "dRadius",
                  "dValue1", "x", "y", "z", "Vx", "Vy", "Vz", "Long ID"};
    SetStrList();
    // Bound after the base's close-key handler, so this one sees every key first.
    Bind(wxEVT_KEY_DOWN, &GrammerBaseGUI_cls::OnKeyDownDialog, this);
}

void GrammerBaseGUI_cls::OnKeyDownDialog(wxKeyEvent& event)
{
    // Esc, Ctrl+W and Tab are the dialog's own (the base handler closes it or moves the focus);
    // every other key goes on to the main window, so that the program's shortcuts work while the
    // dialog has the focus.
    if (IsCloseKey(event) || event.GetKeyCode() == WXK_TAB) {
        event.Skip();
        return;
    }
    SendKeyEventToTop(this, event);
}

GrammerBaseGUI_cls::~GrammerBaseGUI_cls()
{
    // The popups must let go of the submenus before these are deleted, otherwise the base
    // destructor would delete them a second time. Submenus not attached at the moment are freed
    // here as well, since the editor owns them all.
    ClearMenu(mpCMenuHead);
    ClearMenu(mpCMenuBody);
    for (wxMenu* m : {mpCSubHeadDummy, mpCSubBodyDummy, mpCSubPosition, mpCSubVelocity, mpCSubID, mpCSubColor})
        delete m;
}

// Builds the type and byte texts for the current word bases. AddListItem checks a code only
// against the name tables, so these tables must be at least as long as those.
void GrammerBaseGUI_cls::SetStrList()
{
    // The layout's setter takes any base, so it is capped here to stay inside the three-word
    // table.
    const unsigned hb = std::min(mpCGrammer->GetHeaderBase(), 2u);
    const unsigned bb = std::min(mpCGrammer->GetBodyBase(), 2u);
    const char* word[3] = {"float", "double", "hfloat"};
    // One word is written plainly and several with a factor: base 1 with 3 words gives "double*3",
    // with 1 word "double".
    auto words = [&](unsigned base, int k) { return k == 1 ? wxString(word[base]) : wxString::Format("%s*%d", word[base], k); };
    mvHeadType = {words(hb, 1), "integer", words(hb, 1), words(hb, 3), words(hb, 10)};
    mvHeadByte.clear();
    for (int c = 0; c < 5; ++c)
        mvHeadByte.push_back(wxString::Format("%d", GrammerHeadItemByte(c, hb)));
    mvBodyType.clear();
    mvBodyByte.clear();
    for (int c = 0; c < GBI_CODE_COUNT; ++c) {
        wxString type;
        int bytes = GrammerBodyItemByte(c, bb);
        switch (c) {
        case GBI_ID: case GBI_INDEX: type = "integer"; bytes = 4; break;
        case GBI_TYPE: type = "integer[0-3]"; break;
        case GBI_COLOR_RGB: type = "uchar*3"; break;
        case GBI_COLOR_RGBA: type = "uchar*4"; break;
        case GBI_LONG_ID: type = "long long"; break;
        case GBI_AXAYAZ: case GBI_JXJYJZ:
            type = words(bb, 3);
            bytes = 3 * GrammerWordBytes(bb);
            break;
        case GBI_DRADIUS: case GBI_DVALUE1:
            type = words(bb, 1);
            bytes = GrammerWordBytes(bb);
            break;
        // An item for which the word count is 0 is still shown as a single word rather than as
        // "*0".
        default: type = words(bb, std::max(1, GrammerBodyItemWords(c))); break;
        }
        mvBodyType.push_back(type);
        mvBodyByte.push_back(wxString::Format("%d", bytes));
    }
}

void GrammerBaseGUI_cls::SetColumn(wxListCtrl* list)
{
    list->InsertColumn(0, "", wxLIST_FORMAT_CENTRE, 20);
    list->InsertColumn(1, "Data", wxLIST_FORMAT_LEFT, 90);
    list->InsertColumn(2, "Type", wxLIST_FORMAT_LEFT, 90);
    list->InsertColumn(3, "Byte", wxLIST_FORMAT_LEFT, 70);
}

void GrammerBaseGUI_cls::MakeLists(wxWindow* parent, int width, int height)
{
    mpCListHead = new wxListCtrlEX(parent, wxID_ANY, wxDefaultPosition, wxSize(width, height));
    mpCListBody = new wxListCtrlEX(parent, wxID_ANY, wxDefaultPosition, wxSize(width, height));
    SetColumn(mpCListHead);
    SetColumn(mpCListBody);
    for (wxListCtrlEX* l : {mpCListHead, mpCListBody})
        l->Bind(wxEVT_LIST_KEY_DOWN, &GrammerBaseGUI_cls::OnListKeyDown, this);
    // The lists pass their right presses and left releases on to the dialog, with their own id,
    // after they have recorded the drag's start and drop rows; the editor acts on those copies.
    for (const auto& t : {wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN})
        Bind(t, [this](wxMouseEvent& e) {
            ProcMouseGrammer(e);
            e.Skip();
        });
    // Fills the new lists at once, so the rows match the layout before the user can edit them.
    UpdateListFromGrammer();
}

void GrammerBaseGUI_cls::UpdateListFromGrammer()
{
    // The texts come first, since the rows copy them and the word bases may have changed since the
    // last call. The null checks below allow a call before the lists exist.
    SetStrList();
    if (mpCListHead)
        UpdateList(mpCListHead, mpCGrammer->GetHeadItems());
    if (mpCListBody)
        UpdateList(mpCListBody, mpCGrammer->GetBodyItems());
}

// Replaces all rows. A code outside the name table gets no row and is therefore also missing from
// what GetVGrammer returns afterwards.
void GrammerBaseGUI_cls::UpdateList(wxListCtrl* list, const std::vector<int>& codes)
{
    list->DeleteAllItems();
    for (int c : codes)
        AddListItem(list, list->GetItemCount(), c);
    UpdateIndexAndColor(list);
}

void GrammerBaseGUI_cls::AddListItem(wxListCtrl* list, int position, int code)
{
    const bool head = list == mpCListHead;
    const std::vector<wxString>& names = head ? mvHeadName : mvBodyName;
    if (code < 0 || static_cast<size_t>(code) >= names.size())
        return;
    long at = position;
    // Position -1 inserts in front of the first selected row: with "x y z" and "Radius" listed and
    // "Radius" selected, a new "ID" lands between them. Without a selection it goes to the end.
    if (position == -1) {
        const long sel = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        at = sel >= 0 ? sel : list->GetItemCount();
    }
    // This number is provisional; callers run UpdateIndexAndColor afterwards to number the rows by
    // position.
    const long row = list->InsertItem(at, wxString::Format("%d", list->GetItemCount()));
    if (row < 0)
        return;
    // The item data is what the editor reads back as the code; the visible texts are for display
    // only.
    list->SetItemData(row, code);
    list->SetItem(row, 1, names[static_cast<size_t>(code)]);
    // Word types and byte counts are shown only for data type 0; for other types both columns hold
    // a dash.
    const bool binary = mpCGrammer->GetDataType() == 0;
    list->SetItem(row, 2, binary ? (head ? mvHeadType : mvBodyType)[static_cast<size_t>(code)] : wxString("-"));
    list->SetItem(row, 3, binary ? (head ? mvHeadByte : mvBodyByte)[static_cast<size_t>(code)] : wxString("-"));
}

void GrammerBaseGUI_cls::UpdateIndexAndColor(wxListCtrl* list)
{
    for (int r = 0; r < list->GetItemCount(); ++r) {
        list->SetItem(r, 0, wxString::Format("%d", r));
        const long code = static_cast<long>(list->GetItemData(r));
        // Codes 2 to 4 are the dummy items in the header as well as the body, so one test greys
        // out both.
        list->SetItemTextColour(r, code >= 2 && code <= 4 ? wxColour("LIGHT GREY") : *wxBLACK);
    }
}

void GrammerBaseGUI_cls::DeleteSelectedItem(wxListCtrl* list)
{
    // The rows left are listed anew: the toolkit's list keeps the row last clicked across a
    // DeleteItem, and a later Shift+click or Shift+arrow from a row past the end reads out of
    // its row array. Clearing the list forgets that row.
    std::vector<int> kept;
    bool any = false;
    for (int r = 0; r < list->GetItemCount(); ++r) {
        if (list->GetItemState(r, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED)
            any = true;
        else
            kept.push_back(static_cast<int>(list->GetItemData(r)));
    }
    // Without a selection the list is left alone instead of being rebuilt.
    if (any)
        UpdateList(list, kept);
}

// Row order becomes item order, so moving a row changes the order of the items in the layout.
std::vector<int> GrammerBaseGUI_cls::GetVGrammer(wxListCtrl* list)
{
    std::vector<int> codes;
    for (int r = 0; r < list->GetItemCount(); ++r)
        codes.push_back(static_cast<int>(list->GetItemData(r)));
    return codes;
}

wxListCtrl* GrammerBaseGUI_cls::GetPActiveListCtrl()
{
    return miActiveList == 0 ? mpCListHead : mpCListBody;
}

// Moves the selected rows by n places, down for positive n and up for negative, one place per
// pass. With rows A B C D, B selected and n = 2, the first pass gives A C B D and the second A C D
// B.
void GrammerBaseGUI_cls::SwapList(wxListCtrl* list, int n)
{
    const int rows = list->GetItemCount();
    if (rows <= 1 || n == 0)
        return;
    const bool head = list == mpCListHead;
    const bool binary = mpCGrammer->GetDataType() == 0;
    auto setRow = [&](int r, long code, bool selected) {
        list->SetItemData(r, code);
        // The code is used as an index without a check, which holds because rows of these lists
        // come only from AddListItem, and that refuses codes outside the table.
        list->SetItem(r, 1, (head ? mvHeadName : mvBodyName)[static_cast<size_t>(code)]);
        list->SetItem(r, 2, binary ? (head ? mvHeadType : mvBodyType)[static_cast<size_t>(code)] : wxString("-"));
        list->SetItem(r, 3, binary ? (head ? mvHeadByte : mvBodyByte)[static_cast<size_t>(code)] : wxString("-"));
        // The selection has to travel with the row, because the next pass reads it back from the
        // list to find what to move.
        list->SetItemState(r, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    };
    for (int pass = 0; pass < std::abs(n); ++pass) {
        std::vector<long> codes(static_cast<size_t>(rows));
        std::vector<char> sel(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            codes[static_cast<size_t>(r)] = static_cast<long>(list->GetItemData(r));
            sel[static_cast<size_t>(r)] = (list->GetItemState(r, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED) ? 1 : 0;
        }
        const int dir = n > 0 ? 1 : -1;
        for (int k = 0; k < rows; ++k) {
            // The walk starts at the end the rows are moving towards, so a row just moved is not
            // met again in the same pass. With A and B selected in A B C D and n = 1, B passes C
            // first, then A does, giving C A B D.
            const int r = n > 0 ? rows - 1 - k : k;
            const int o = r + dir;
            if (!sel[static_cast<size_t>(r)] || o < 0 || o >= rows)
                continue;
            std::swap(codes[static_cast<size_t>(r)], codes[static_cast<size_t>(o)]);
            std::swap(sel[static_cast<size_t>(r)], sel[static_cast<size_t>(o)]);
        }
        for (int r = 0; r < rows; ++r)
            setRow(r, codes[static_cast<size_t>(r)], sel[static_cast<size_t>(r)]);
    }
    // Done once after the last pass: the numbers would otherwise be right, but the grey of dummy
    // items would stay at the old rows.
    UpdateIndexAndColor(list);
}

void GrammerBaseGUI_cls::ProcMouseGrammer(wxMouseEvent& event)
{
    const int id = event.GetId();
    wxListCtrlEX* list = nullptr;
    if (mpCListHead && id == mpCListHead->GetId())
        list = mpCListHead;
    else if (mpCListBody && id == mpCListBody->GetId())
        list = mpCListBody;
    if (!list)
        return;
    miActiveList = GetListId(list);
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_RIGHT_DOWN) {
        // A null active page marks the popup as the editor's own; the list pages store themselves
        // here in their version of this handler.
        if (mppActivePage)
            *mppActivePage = nullptr;
        if (miActiveList == 0) {
            UpdateMenuHead();
            PopupMenuAt(mpCMenuHead, ScreenToClient(list->ClientToScreen(event.GetPosition())));
        } else {
            UpdateMenuBody();
            PopupMenuAt(mpCMenuBody, ScreenToClient(list->ClientToScreen(event.GetPosition())));
        }
    } else if (type == wxEVT_LEFT_UP) {
        // Both rows must be known and differ, so a plain click moves nothing. Dragging from row 1
        // to row 4 gives n = 3, three places down.
        if (list->miDragSourceRow != -1 && list->miDropTargetRow != -1 &&
            list->miDragSourceRow != list->miDropTargetRow)
            SwapList(list, list->miDropTargetRow - list->miDragSourceRow);
        // Forgetting the start row keeps a later release without a new drag from moving rows
        // again.
        list->miDragSourceRow = -1;
    }
}

void GrammerBaseGUI_cls::OnInsertItem(wxCommandEvent& event)
{
    wxListCtrl* list = GetPActiveListCtrl();
    // Menu ids of this group run in code order, so the distance from the first id is the code. The
    // new row goes in front of the selection.
    AddListItem(list, -1, event.GetId() - MI::InsertFirst);
    UpdateIndexAndColor(list);
}

void GrammerBaseGUI_cls::OnInsertItemSecondGroup(wxCommandEvent& event)
{
    wxListCtrl* list = GetPActiveListCtrl();
    // The second group has its own offset because codes 11 to 15 have no menu entry: 6605 gives 16
    // for x, and 6611 gives 22 for Long ID.
    AddListItem(list, -1, event.GetId() - 6589);
    UpdateIndexAndColor(list);
}

void GrammerBaseGUI_cls::OnInsertTime(wxCommandEvent&)
{
    wxListCtrl* list = GetPActiveListCtrl();
    AddListItem(list, -1, GHI_TIME);
    UpdateIndexAndColor(list);
}

void GrammerBaseGUI_cls::OnInsertNumber(wxCommandEvent&)
{
    wxListCtrl* list = GetPActiveListCtrl();
    AddListItem(list, -1, GHI_NUMBER);
    UpdateIndexAndColor(list);
}

void GrammerBaseGUI_cls::OnListKeyDown(wxListEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE) {
        wxListCtrl* list = GetPActiveListCtrl();
        DeleteSelectedItem(list);
        UpdateIndexAndColor(list);
    }
    event.Skip();
}

void GrammerBaseGUI_cls::OnDeleteItem(wxCommandEvent&)
{
    wxListCtrl* list = GetPActiveListCtrl();
    DeleteSelectedItem(list);
    UpdateIndexAndColor(list);
}

// Row order and codes go to the layout here. A list of more than 16 rows is refused by the setter,
// and the layout then keeps the codes it had.
void GrammerBaseGUI_cls::UpdateGrammerFromList()
{
    mpCGrammer->SetHeaderGrammer(GetVGrammer(mpCListHead));
    mpCGrammer->SetBodyGrammer(GetVGrammer(mpCListBody));
}

void GrammerBaseGUI_cls::OnHookCombobox()
{
    // The rows are saved first, because relisting reads from the layout and would drop edits not
    // yet written. Relisting then brings the type and byte columns in line with the current data
    // type.
    UpdateGrammerFromList();
    UpdateList(mpCListHead, mpCGrammer->GetHeadItems());
    UpdateList(mpCListBody, mpCGrammer->GetBodyItems());
}

bool GrammerBaseGUI_cls::SetToDefault(wxWindow* parent, GrammerBase_cls* layout)
{
    if (!MsgBoxYesno(parent, std::string("Inquery"), std::string("Set to default ?")))
        return false;
    // The same item codes as the default texts in the layout's constructor. Data type, word bases
    // and direction are not reset.
    layout->SetHeaderGrammer({0, 1});
    layout->SetBodyGrammer({0, 1, 5, 6, 7, 8});
    // The rows are refilled from mpCGrammer, not from the layout argument, so they show the
    // defaults only when both are the same object.
    UpdateListFromGrammer();
    return true;
}

void GrammerBaseGUI_cls::UpdateMenuHead()
{
    ClearMenu(mpCMenuHead);
    wxMenuItem* del = mpCMenuHead->Append(MI::DeleteItem, "Delete item");
    del->Enable(mpCListHead->GetSelectedItemCount() > 0);
    mpCMenuHead->AppendSeparator();
    // Taken from the rows rather than the layout, as edits may not have been written back yet.
    // Time and Number are offered only while missing, whereas dummy items may be repeated.
    const std::vector<int> codes = GetVGrammer(mpCListHead);
    auto has = [&](int c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    if (!has(GHI_TIME))
        mpCMenuHead->Append(MI::InsertTime, "Time");
    if (!has(GHI_NUMBER))
        mpCMenuHead->Append(MI::InsertNumber, "Number");
    mpCMenuHead->AppendSubMenu(mpCSubHeadDummy, "Dummy");
}

void GrammerBaseGUI_cls::UpdateMenuBody()
{
    ClearMenu(mpCMenuBody);
    wxMenuItem* del = mpCMenuBody->Append(MI::DeleteItem, "Delete item");
    del->Enable(mpCListBody->GetSelectedItemCount() > 0);
    mpCMenuBody->AppendSeparator();
    const std::vector<int> codes = GetVGrammer(mpCListBody);
    auto has = [&](int c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    // Keeps a whole vector and its components from being offered together. The whole is enabled
    // only if neither it nor any part is listed, a part only if the whole and that part are
    // absent. With x listed, XYZ and X are disabled while Y and Z stay available. The three part
    // codes and their three menu ids must each be consecutive.
    auto rule = [&](wxMenu* sub, int whole, int first, int idWhole, int idFirst) {
        const bool all = has(whole);
        const bool anyPart = has(first) || has(first + 1) || has(first + 2);
        sub->Enable(idWhole, !all && !anyPart);
        for (int k = 0; k < 3; ++k)
            sub->Enable(idFirst + k, !all && !has(first + k));
    };
    rule(mpCSubPosition, GBI_XYZ, GBI_X, 6594, 6605);
    mpCMenuBody->AppendSubMenu(mpCSubPosition, "Position");
    rule(mpCSubVelocity, GBI_VXVYVZ, GBI_VX, 6595, 6608);
    mpCMenuBody->AppendSubMenu(mpCSubVelocity, "Velocity");
    if (!has(GBI_RADIUS))
        mpCMenuBody->Append(6599, "Raius");
    // ID and Long ID do not exclude each other: the submenu appears while both are missing, and
    // once one is listed the other is offered directly.
    const bool id = has(GBI_ID), longId = has(GBI_LONG_ID);
    if (!id && !longId)
        mpCMenuBody->AppendSubMenu(mpCSubID, "ID");
    else if (!id)
        mpCMenuBody->Append(6600, "ID");
    else if (!longId)
        mpCMenuBody->Append(6611, "Long ID");
    if (!has(GBI_TYPE))
        mpCMenuBody->Append(6601, "Type");
    if (!has(GBI_VALUE1))
        mpCMenuBody->Append(6602, "Value1");
    // Either colour form rules out the other, so the submenu disappears as soon as one of them is
    // listed.
    if (!has(GBI_COLOR_RGB) && !has(GBI_COLOR_RGBA))
        mpCMenuBody->AppendSubMenu(mpCSubColor, "Color");
    mpCMenuBody->AppendSubMenu(mpCSubBodyDummy, "Dummy");
}
