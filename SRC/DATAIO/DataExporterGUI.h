// The Data Exporter dialog: the export layout (layout editor), data type, direction, word
// bases, output name and first number, the layout taken from the loader or a layout file, and
// the button that starts or aborts an export run. DataExporterControl_cls is its long-lived
// controller, owned by the main object, that makes and opens it.
#pragma once
#include "DATAIO/GrammerBaseGUI.h"
#include "WIDGET/HookItem.h"
#include "WIDGET/MultiInput.h"

class DataExporter_cls;
class ConfItemSTR_cls;

class DataExporterGUI_cls : public GrammerBaseGUI_cls, public HookItem_cls {
public:
    DataExporterGUI_cls(DataExporter_cls* exporter, wxWindow* parent);
    ~DataExporterGUI_cls() override;

    void HookFunc01(int item, void* p) override;
    void HookFunc03(int item, void* p) override;
    void UpdateValues();
    void ExportFinish();
    void AbortExport();

    void OnButtonExport(wxCommandEvent& event);
    void OnButtonInitSeq(wxCommandEvent& event);
    void OnButtonReference(wxCommandEvent& event);
    void OnButtonCopyFromLoader(wxCommandEvent& event);
    void OnButtonLoadGrammer(wxCommandEvent& event);
    void OnBtnDefault(wxCommandEvent& event);

    // Where the main window remembers the layout file ("LastFileGRM="); set by the main window.
    static ConfItemSTR_cls* mspCLastFileGRM;

    wxWindow* mpCFrameMain;
    DataExporter_cls* mpCExporter;
    MultiInputPanel_cls* mpCParam = nullptr;
    MultiInputPanel_cls* mpCHeadBase = nullptr;
    MultiInputPanel_cls* mpCBodyBase = nullptr;
    wxButtonEX* mpCExport = nullptr;
};

class DataExporterControl_cls : public DialogControl_cls {
public:
    explicit DataExporterControl_cls(DataExporter_cls* exporter) : mpCExporter(exporter) {}
    void InitGUI(FrameMain_cls* mainWindow) override;
    void UpdateItems(bool open) override;
    DataExporterGUI_cls* GetPDialogExporter() const;

    DataExporter_cls* mpCExporter;
    // Makes the dialog as a child of any window (the main window passes itself).
    void InitGUIWindow(wxWindow* parent);
};
