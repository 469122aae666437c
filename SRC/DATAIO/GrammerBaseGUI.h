// The layout editor shared by the Data Loader and Data Exporter dialogs: two report lists of
// header and body items edited through popup menus, the Delete key and drag and drop; and the
// small base that keeps a pair of lists with their popups, also used by the HDF5 and PDC pages.
#pragma once
#include "WIDGET/ControlsEX.h"
#include "WIDGET/DialogEXKey.h"
#include <functional>
#include <vector>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>

class GrammerBase_cls;
class ConfItemINTARRAY_cls;

class DataLoaderListCtrlBase_cls {
public:
    DataLoaderListCtrlBase_cls() = default;
    virtual ~DataLoaderListCtrlBase_cls();
    DataLoaderListCtrlBase_cls(const DataLoaderListCtrlBase_cls&) = delete;
    DataLoaderListCtrlBase_cls& operator=(const DataLoaderListCtrlBase_cls&) = delete;

    virtual void UpdateMenuHead() = 0;
    virtual void UpdateMenuBody() = 0;

    void InstantiatePopupMenu();
    static void ClearMenu(wxMenu* menu);
    // Makes the clicked list active; a right press records this page as the owner's active
    // page, rebuilds that list's menu and pops it up.
    void ProcMouseGrammer(wxMouseEvent& event);
    static int GetActiveListItem(wxListCtrl* list);
    static void AddListItemBody(wxListCtrl* list, int position, const wxString& t1, const wxString& t2,
                                const wxString& t3);
    // Pops a menu up over the owner; tests replace it to look at the menu instead.
    void PopupMenuAt(wxMenu* menu, const wxPoint& pos);
    static std::function<void(wxMenu*)> msPopupHook;

    wxWindow* mpCOwner = nullptr;
    wxStaticText* mpCLabelHead = nullptr;
    wxStaticText* mpCLabelBody = nullptr;
    wxListCtrlEX* mpCListHead = nullptr;
    wxListCtrlEX* mpCListBody = nullptr;
    wxMenu* mpCMenuHead = nullptr;
    wxMenu* mpCMenuBody = nullptr;
    int miActiveList = 0;
    // Where the owning dialog records the page whose list was right-clicked last.
    DataLoaderListCtrlBase_cls** mppActivePage = nullptr;
};

class GrammerBaseGUI_cls : public wxDialogEXKey, public DataLoaderListCtrlBase_cls {
public:
    GrammerBaseGUI_cls(GrammerBase_cls* layout, wxWindow* parent, const wxString& title, const wxString& artId);
    ~GrammerBaseGUI_cls() override;

    void SetStrList();
    void SetColumn(wxListCtrl* list);
    void UpdateListFromGrammer();
    void UpdateList(wxListCtrl* list, const std::vector<int>& codes);
    void AddListItem(wxListCtrl* list, int position, int code);
    void UpdateIndexAndColor(wxListCtrl* list);
    void DeleteSelectedItem(wxListCtrl* list);
    static std::vector<int> GetVGrammer(wxListCtrl* list);
    wxListCtrl* GetPActiveListCtrl();
    int GetListId(wxListCtrl* list) const { return list == mpCListHead ? 0 : 1; }
    void SwapList(wxListCtrl* list, int n);
    void ProcMouseGrammer(wxMouseEvent& event);
    void OnInsertItem(wxCommandEvent& event);
    void OnInsertItemSecondGroup(wxCommandEvent& event);
    void OnInsertTime(wxCommandEvent& event);
    void OnInsertNumber(wxCommandEvent& event);
    void OnListKeyDown(wxListEvent& event);
    // Keys that reach the dialog (its buttons hand theirs over): see the .cpp.
    void OnKeyDownDialog(wxKeyEvent& event);
    void OnDeleteItem(wxCommandEvent& event);
    void OnHookCombobox();
    // Copies both lists into the layout.
    void UpdateGrammerFromList();
    bool SetToDefault(wxWindow* parent, GrammerBase_cls* layout);
    void UpdateMenuHead() override;
    void UpdateMenuBody() override;

    GrammerBase_cls* mpCGrammer;

protected:
    // Builds the two lists (280 x 180 by default) with their columns and fills them.
    void MakeLists(wxWindow* parent, int width, int height);
    wxMenu* mpCSubHeadDummy = nullptr;
    wxMenu* mpCSubBodyDummy = nullptr;
    wxMenu* mpCSubPosition = nullptr;
    wxMenu* mpCSubVelocity = nullptr;
    wxMenu* mpCSubID = nullptr;
    wxMenu* mpCSubColor = nullptr;
    std::vector<wxString> mvHeadName, mvBodyName, mvHeadType, mvBodyType, mvHeadByte, mvBodyByte;
};

// Menu ids of the layout editor and the HDF5 and PDC pages.
namespace GrammerMenuId {
constexpr int DeleteItem = 6591;
constexpr int InsertTime = 6592;
constexpr int InsertNumber = 6593;
constexpr int InsertFirst = 6594;      // codes 0 to 10: id - 6594
constexpr int InsertSecond = 6605;     // codes 16 to 22: id - 6589
constexpr int InsertLongID = 6611;
constexpr int TagDetach = 6612;
constexpr int TagLast = 6625;
}  // namespace GrammerMenuId
