// The HDF5 and PDC pages of the Data Loader dialog: each lists one checked file (header or
// attributes above, entries or attributes below) and ties its names to particle items through
// popup menus that set the shared reader's tags. The HDF5 page exists only in the build with
// the HDF5 reader.
#pragma once
#include "DATAIO/GrammerBaseGUI.h"
#include <memory>
#include <vector>

class AttribItem_cls;
class DataSetAndName_cls;
class GrammerHDF5_cls;
class GrammerPDC_cls;
class PDCAttrib_cls;
class ReadPDCData_cls;

class HDF5GUI_cls : public DataLoaderListCtrlBase_cls {
public:
    HDF5GUI_cls(wxWindow* dialog, int width);
    bool CheckDataHDF5(const wxString& path, GrammerHDF5_cls& layout);
    void ReconstructListHead(const std::vector<std::unique_ptr<AttribItem_cls>>& attributes);
    void ReconstructListBody(const std::vector<std::unique_ptr<DataSetAndName_cls>>& entries);
    void UpdateListHead(const std::vector<std::unique_ptr<AttribItem_cls>>& attributes);
    void UpdateListBody(const std::vector<std::unique_ptr<DataSetAndName_cls>>& entries);
    static void SetColumnAttr(wxListCtrl* list);
    static void SetColumnBody(wxListCtrl* list);
    void UpdateMenuHead() override;
    void UpdateMenuBody() override;
    void ProcTagItem(wxCommandEvent& event);

private:
    wxString EntryNameText(const DataSetAndName_cls& e) const;
};

class PDCGUI_cls : public DataLoaderListCtrlBase_cls {
public:
    PDCGUI_cls(wxWindow* dialog, int width);
    bool CheckDataPDC(const wxString& path, GrammerPDC_cls& layout);
    void UpdateListHeader(const ReadPDCData_cls& reader);
    void ReconstructListBody(const std::vector<PDCAttrib_cls>& attributes);
    void UpdateListBody(const std::vector<PDCAttrib_cls>& attributes);
    static void SetColumnHeader(wxListCtrl* list);
    static void SetColumnBody(wxListCtrl* list);
    void UpdateMenuHead() override;
    void UpdateMenuBody() override;
    void ProcTagItem(wxCommandEvent& event);
};
