// The HDF5 and PDC pages of the Data Loader dialog (see DataLoaderPages.h).
#include "DATAIO/DataLoaderPages.h"
#include "DATAIO/GrammerHDF5.h"
#include "DATAIO/ReadAttributeBase.h"
#include <wx/intl.h>

namespace {
// Builds the two-list pages for HDF5 and PDC files and fills them from the shared readers. A check
// reads the file into the reader, rebuilds both lists from it and compares the content with the
// layout. A menu choice then goes through ProcTagItem, which changes a tag in the reader and
// rewrites the name cells with their new role markers. Row i of a list that can be tagged stands
// for element i of the reader's vector, so these lists must not be sorted or filtered on their
// own.
void MakePage(DataLoaderListCtrlBase_cls& page, wxWindow* dialog, int width, const wxString& head,
              const wxString& body)
{
    page.mpCOwner = dialog;
    page.InstantiatePopupMenu();
    page.mpCLabelHead = new wxStaticText(dialog, wxID_ANY, head);
    page.mpCLabelBody = new wxStaticText(dialog, wxID_ANY, body);
    page.mpCListHead = new wxListCtrlEX(dialog, wxID_ANY, wxDefaultPosition, wxSize(width, 180));
    page.mpCListBody = new wxListCtrlEX(dialog, wxID_ANY, wxDefaultPosition, wxSize(width, 180));
}
// What each role marker of a listed name means.
const char* RoleMarkerHelp()
{
    return "[xyz] positions, [v] velocities, [a] accelerations, [j] jerks,\n"
           "[rad] radius, [drad] radius rate, [val1] Value1, [dval1] Value1 rate,\n"
           "[ID] particle ID, [type] particle type (0-3).";
}
}  // namespace

HDF5GUI_cls::HDF5GUI_cls(wxWindow* dialog, int width)
{
    // The lists exist only after MakePage, so the columns and tips have to follow it.
    MakePage(*this, dialog, width, wxGetTranslation("Attribute"), wxGetTranslation("Data Structure"));
    SetColumnAttr(mpCListHead);
    SetColumnBody(mpCListBody);
    // The markers before a name say which role it is read for; the tips spell them out.
    mpCListHead->SetToolTip(wxGetTranslation("[time] the step's time, [num] its particle count.\n"
                                             "Right click to connect an attribute."));
    mpCListBody->SetToolTip(wxGetTranslation(RoleMarkerHelp()) + "\n" + wxGetTranslation("[index] rows stored by the step.") +
                            "\n" + wxGetTranslation("Every group is one time step. Right click to connect a dataset."));
}

void HDF5GUI_cls::SetColumnAttr(wxListCtrl* list)
{
    list->InsertColumn(0, "", wxLIST_FORMAT_CENTRE, 30);
    list->InsertColumn(1, wxGetTranslation("Owner"), wxLIST_FORMAT_LEFT, 60);
    // UpdateListHead rewrites the names by column number, so the name has to stay in column 2.
    list->InsertColumn(2, wxGetTranslation("Name"), wxLIST_FORMAT_LEFT, 110);
    list->InsertColumn(3, wxGetTranslation("Value"), wxLIST_FORMAT_LEFT, 110);
}

void HDF5GUI_cls::SetColumnBody(wxListCtrl* list)
{
    list->InsertColumn(0, "", wxLIST_FORMAT_CENTRE, 30);
    list->InsertColumn(1, wxGetTranslation("Group"), wxLIST_FORMAT_LEFT, 60);
    list->InsertColumn(2, wxGetTranslation("Data"), wxLIST_FORMAT_LEFT, 100);
    list->InsertColumn(3, wxGetTranslation("Information"), wxLIST_FORMAT_LEFT, 120);
}

// Both lists are rebuilt before the layout is compared, so the file's content is on view even when
// the check fails, and the user can connect items by hand. The shared reader keeps the attributes
// and entries afterwards, and ProcTagItem works on them.
bool HDF5GUI_cls::CheckDataHDF5(const wxString& path, GrammerHDF5_cls& layout)
{
    ReadHDF5Data_cls& r = GetSharedReadHDF5();
    r.ReadHDF5Data(path);
    ReconstructListHead(r.mAttributes);
    ReconstructListBody(r.mEntries);
    const bool ok = r.CheckGrammer(layout);
    if (!ok)
        r.ShowErrorMessage();
    else
        r.mErrorText.clear();
    return ok;
}

void HDF5GUI_cls::ReconstructListHead(const std::vector<std::unique_ptr<AttribItem_cls>>& attributes)
{
    const ReadHDF5Data_cls& r = GetSharedReadHDF5();
    mpCListHead->DeleteAllItems();
    wxString previous;
    for (size_t i = 0; i < attributes.size(); ++i) {
        const AttribItem_cls& a = *attributes[i];
        // An owner is written only on the first row of its run: owners A, A, B show as A, blank,
        // B. The comparison uses the real owner of the row before, not the shown text, so a third
        // A stays blank too.
        const wxString owner = i > 0 && a.mOwner == previous ? wxString() : a.mOwner;
        previous = a.mOwner;
        AddListItemBody(mpCListHead, mpCListHead->GetItemCount(), owner, r.AddTagStringIfMatched_Header(a.mName),
                        a.mValue);
    }
}

wxString HDF5GUI_cls::EntryNameText(const DataSetAndName_cls& e) const
{
    const ReadHDF5Data_cls& r = GetSharedReadHDF5();
    const wxString name = wxString::FromUTF8(e.mName.c_str());
    // The index marker is set apart from the other roles, so a dataset can carry [index] together
    // with a marker added by the reader.
    return (name == r.mTagIndex.mStr ? wxString("[index]") : wxString()) + r.AddTagStringIfMatched(name);
}

// Adds exactly one row for each entry, including those that are neither group nor dataset.
// Skipping a kind would shift the later rows, and a menu choice would then tag the wrong entry.
void HDF5GUI_cls::ReconstructListBody(const std::vector<std::unique_ptr<DataSetAndName_cls>>& entries)
{
    mpCListBody->DeleteAllItems();
    for (const auto& e : entries) {
        const wxString text = EntryNameText(*e);
        if (e->mKind == HDF5_GROUP)
            AddListItemBody(mpCListBody, mpCListBody->GetItemCount(), text, wxString(), e->mInfo);
        else if (e->mKind == HDF5_DATASET)
            AddListItemBody(mpCListBody, mpCListBody->GetItemCount(), wxString(), text, e->mInfo);
        else
            AddListItemBody(mpCListBody, mpCListBody->GetItemCount(), "TYPE", text, e->mInfo);
    }
}

void HDF5GUI_cls::UpdateListHead(const std::vector<std::unique_ptr<AttribItem_cls>>& attributes)
{
    const ReadHDF5Data_cls& r = GetSharedReadHDF5();
    // Only the name cells change here; owner, value and row count stay as they were. The second
    // bound stops the loop when the list has more rows than the vector has elements.
    for (int i = 0; i < mpCListHead->GetItemCount() && static_cast<size_t>(i) < attributes.size(); ++i)
        mpCListHead->SetItem(i, 2, r.AddTagStringIfMatched_Header(attributes[static_cast<size_t>(i)]->mName));
}

void HDF5GUI_cls::UpdateListBody(const std::vector<std::unique_ptr<DataSetAndName_cls>>& entries)
{
    for (int i = 0; i < mpCListBody->GetItemCount() && static_cast<size_t>(i) < entries.size(); ++i) {
        const DataSetAndName_cls& e = *entries[static_cast<size_t>(i)];
        // A group has its name in column 1, so its cell in column 2 is kept empty.
        mpCListBody->SetItem(i, 2, e.mKind == HDF5_GROUP ? wxString() : EntryNameText(e));
    }
}

void HDF5GUI_cls::UpdateMenuHead()
{
    // Emptied first, so that filling the menu again does not double its items.
    ClearMenu(mpCMenuHead);
    mpCMenuHead->Append(6612, wxGetTranslation("Detatch item"));
    mpCMenuHead->Append(6624, wxGetTranslation("Connect as Time"));
    mpCMenuHead->Append(6625, wxGetTranslation("Connect as Number"));
}

void HDF5GUI_cls::UpdateMenuBody()
{
    ClearMenu(mpCMenuBody);
    // The items appear in the order of this table, not of their ids. The ids reach SetTagByMeneId
    // unchanged through the menu event, so an id changed here must change there as well. The
    // labels are kept untranslated and looked up when they are added.
    const struct {
        int id;
        const char* label;
    } entries[] = {{6612, "Detatch item"},     {6613, "Connect as XYZ"},    {6614, "Connect as VXVYVZ"},
                   {6615, "Connect as AXAYAZ"}, {6616, "Connect as JXJYJZ"}, {6619, "Connect as ID"},
                   {6617, "Connect as Radius"}, {6620, "Connect as Type"},   {6621, "Connect as Value1"},
                   {6623, "Connect as Index"}};
    for (const auto& e : entries)
        mpCMenuBody->Append(e.id, wxGetTranslation(e.label));
}

// miActiveList tells which list the menu belongs to, 0 for the attributes and otherwise the
// datasets. It is passed on with the id because both menus share 6612, and the row alone would not
// say which vector it indexes.
void HDF5GUI_cls::ProcTagItem(wxCommandEvent& event)
{
    wxListCtrl* list = miActiveList == 0 ? mpCListHead : mpCListBody;
    const int row = GetActiveListItem(list);
    // Without an active row there is nothing to tag, and a negative row must not be used as an
    // index.
    if (row < 0)
        return;
    ReadHDF5Data_cls& r = GetSharedReadHDF5();
    r.SetTagByMeneId(event.GetId(), row, miActiveList);
    if (miActiveList == 0)
        UpdateListHead(r.mAttributes);
    else
        UpdateListBody(r.mEntries);
}

PDCGUI_cls::PDCGUI_cls(wxWindow* dialog, int width)
{
    MakePage(*this, dialog, width, wxGetTranslation("Header"), wxGetTranslation("Attribute"));
    SetColumnHeader(mpCListHead);
    SetColumnBody(mpCListBody);
    mpCListBody->SetToolTip(wxGetTranslation(RoleMarkerHelp()) + "\n" +
                            wxGetTranslation("Right click to connect an attribute."));
}

void PDCGUI_cls::SetColumnHeader(wxListCtrl* list)
{
    list->InsertColumn(0, "", wxLIST_FORMAT_CENTRE, 30);
    // There is no owner or group column on this page, so names stand in column 1, not in column 2
    // as on the HDF5 page.
    list->InsertColumn(1, wxGetTranslation("Data"), wxLIST_FORMAT_LEFT, 140);
    list->InsertColumn(2, wxGetTranslation("Value"), wxLIST_FORMAT_LEFT, 120);
}

void PDCGUI_cls::SetColumnBody(wxListCtrl* list)
{
    list->InsertColumn(0, "", wxLIST_FORMAT_CENTRE, 30);
    list->InsertColumn(1, wxGetTranslation("Data"), wxLIST_FORMAT_LEFT, 140);
    list->InsertColumn(2, wxGetTranslation("Type"), wxLIST_FORMAT_LEFT, 120);
}

bool PDCGUI_cls::CheckDataPDC(const wxString& path, GrammerPDC_cls& layout)
{
    ReadPDCData_cls& r = GetSharedReadPDC();
    // A failed read returns before the lists are touched, so they still show the rows they had.
    if (!r.ReadPDCData(path)) {
        r.ShowErrorMessage();
        return false;
    }
    UpdateListHeader(r);
    ReconstructListBody(r.mAttributes);
    return r.CheckGrammer(layout);
}

// Shows three numbers of the file as fixed rows. The last text is empty because the page has just
// two columns after the narrow first one.
void PDCGUI_cls::UpdateListHeader(const ReadPDCData_cls& r)
{
    mpCListHead->DeleteAllItems();
    AddListItemBody(mpCListHead, mpCListHead->GetItemCount(), wxGetTranslation("Format Version"),
                    wxString::Format("%d", r.mFormatVersion), wxString());
    AddListItemBody(mpCListHead, mpCListHead->GetItemCount(), wxGetTranslation("Particle Number"),
                    wxString::Format("%d", r.mParticleNumber), wxString());
    AddListItemBody(mpCListHead, mpCListHead->GetItemCount(), wxGetTranslation("Attribute Number"),
                    wxString::Format("%d", r.mAttributeCount), wxString());
}

void PDCGUI_cls::ReconstructListBody(const std::vector<PDCAttrib_cls>& attributes)
{
    const ReadPDCData_cls& r = GetSharedReadPDC();
    mpCListBody->DeleteAllItems();
    for (const PDCAttrib_cls& a : attributes)
        AddListItemBody(mpCListBody, mpCListBody->GetItemCount(), r.AddTagStringIfMatched(a.mName), a.mTypeText,
                        wxString());
}

void PDCGUI_cls::UpdateListBody(const std::vector<PDCAttrib_cls>& attributes)
{
    const ReadPDCData_cls& r = GetSharedReadPDC();
    // Column 1 holds the name here. The type text beside it does not depend on the tags and is
    // left alone.
    for (int i = 0; i < mpCListBody->GetItemCount() && static_cast<size_t>(i) < attributes.size(); ++i)
        mpCListBody->SetItem(i, 1, r.AddTagStringIfMatched(attributes[static_cast<size_t>(i)].mName));
}

void PDCGUI_cls::UpdateMenuHead()
{
    // The menu is left empty, since the header rows are plain numbers with no role to connect.
    ClearMenu(mpCMenuHead);
}

void PDCGUI_cls::UpdateMenuBody()
{
    ClearMenu(mpCMenuBody);
    // The ids are those of the HDF5 dataset menu with the same meaning, without 6623, as this page
    // has no index role.
    const struct {
        int id;
        const char* label;
    } entries[] = {{6612, "Detatch item"},     {6613, "Connect as XYZ"},    {6614, "Connect as VXVYVZ"},
                   {6615, "Connect as AXAYAZ"}, {6616, "Connect as JXJYJZ"}, {6619, "Connect as ID"},
                   {6617, "Connect as Radius"}, {6620, "Connect as Type"},   {6621, "Connect as Value1"}};
    for (const auto& e : entries)
        mpCMenuBody->Append(e.id, wxGetTranslation(e.label));
}

void PDCGUI_cls::ProcTagItem(wxCommandEvent& event)
{
    // Takes the row from the body list without asking miActiveList, because only that list's menu
    // has items.
    const int row = GetActiveListItem(mpCListBody);
    if (row < 0)
        return;
    ReadPDCData_cls& r = GetSharedReadPDC();
    r.SetTagByMeneId(event.GetId(), row);
    // The tag has to be set in the reader first, as the markers are worked out from its current
    // tags.
    UpdateListBody(r.mAttributes);
}
