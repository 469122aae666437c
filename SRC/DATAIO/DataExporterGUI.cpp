// The Data Exporter dialog and its controller (see DataExporterGUI.h).
#include "DATAIO/DataExporterGUI.h"
#include "BASE/Commands.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "DATAIO/DataExporter.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/MyArtProvider.h"
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
// Builds the export dialog on top of the layout editor and starts or stops an export run. Its
// panels hold pointers straight into the one DataExporter_cls, which therefore has to outlive the
// dialog. OnButtonExport settles the file name, the first number and the layout, then posts
// BeginDataExport and sets mbRun; while that flag is set, the same button aborts. The end of a run
// comes back through mExportFinishHook, which the constructor installs and the destructor clears.
// DataExporterControl_cls creates the dialog and forgets its pointer once the window is destroyed.
constexpr int kExport = 6518, kInitSeq = 6519, kReference = 6520, kCopyFromLoader = 6521, kLoadGrammer = 6522,
              kDefault = 6508;
constexpr int kRefreshBitExporter = 0x40;
// Looks the text up at the time of the call, so a dialog gets the language active when it is
// built.
wxString T(const char* s)
{
    return wxGetTranslation(s);
}
}  // namespace

// May stay null: the layout file is then neither proposed nor remembered, and both uses in
// OnButtonLoadGrammer test for that.
ConfItemSTR_cls* DataExporterGUI_cls::mspCLastFileGRM = nullptr;

DataExporterGUI_cls::DataExporterGUI_cls(DataExporter_cls* exporter, wxWindow* parent)
    : GrammerBaseGUI_cls(exporter, parent, T("Data Exporter"), wxART_IMG_SEQ), mpCFrameMain(parent), mpCExporter(exporter)
{
    // Static, so the arrays outlive the constructor that hands them to the panels; filled by
    // assignment on each construction, so a new dialog gets freshly translated texts.
    static wxString types[2], order[2], bases[3];
    types[0] = "Simple Binary";
    types[1] = "Simple Ascii";
    order[0] = T("Horizontal(abcabcabc...)");
    order[1] = T("Vertical(aaabbbccc...)");
    bases[0] = T("Float Base");
    bases[1] = T("Double Base");
    bases[2] = T("Half Float Base");
    auto* top = new wxBoxSizer(wxVERTICAL);
    mpCParam = new MultiInputPanel_cls(this);
    mpCParam->miLabelWidth = 110;
    mpCParam->miControlWidth = 170;
    mpCParam->miListWidthInRow = 200;
    mpCParam->CombinePointerSizer(2, T("Data Type"));
    mpCParam->CombinePointerList(exporter->GetPDataType(), 2, types, wxEmptyString);
    mpCParam->CombinePointerList(exporter->GetPDirection(), 2, order, wxEmptyString);
    mpCParam->CombinePointerSizer(3, T("Initial sequence"));
    mpCParam->miControlWidth = 90;
    // Bound to the exporter's own number, so code that changes mInitNum has to refresh the panel
    // for the box to show it.
    mpCParam->CombinePointer(ITEM_INT, &exporter->mInitNum.mValue, wxEmptyString);
    mpCParam->miControlWidth = 90;
    mpCParam->CombinePointerButton(kInitSeq, T("Calc. Auto"));
    mpCParam->CombinePointerButton(kReference, T("Reference"));
    mpCParam->miControlWidth = 450;
    mpCParam->CombinePointer(ITEM_STRING, &exporter->mstrPattern, wxEmptyString);
    mpCParam->FinishSetting(top);
    mpCParam->SetHook(this, &HookItem_cls::HookFunc01, 0, -1);

    // Comes before the columns are filled, because they take mpCListHead and mpCListBody.
    MakeLists(this, 280, 180);
    mpCLabelHead = new wxStaticText(this, wxID_ANY, T("Header Format"));
    mpCLabelBody = new wxStaticText(this, wxID_ANY, T("Body Format"));
    mpCHeadBase = new MultiInputPanel_cls(this);
    mpCHeadBase->miLabelWidth = 90;
    mpCHeadBase->miControlWidth = 150;
    mpCHeadBase->CombinePointerList(exporter->GetPHeaderBase(), 3, bases, T("Data Length"));
    mpCBodyBase = new MultiInputPanel_cls(this);
    mpCBodyBase->miLabelWidth = 90;
    mpCBodyBase->miControlWidth = 150;
    mpCBodyBase->CombinePointerList(exporter->GetPBodyBase(), 3, bases, T("Data Length"));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* colHead = new wxBoxSizer(wxVERTICAL);
    auto* colBody = new wxBoxSizer(wxVERTICAL);
    colHead->Add(mpCLabelHead, 0, wxALL, 2);
    colHead->Add(mpCListHead, 1, wxEXPAND | wxALL, 2);
    colBody->Add(mpCLabelBody, 0, wxALL, 2);
    colBody->Add(mpCListBody, 1, wxEXPAND | wxALL, 2);
    mpCHeadBase->FinishSetting(colHead);
    mpCBodyBase->FinishSetting(colBody);
    // Both word-length panels share one hook, since a change in either makes the layout lists be
    // rebuilt.
    mpCHeadBase->SetHook(this, &HookItem_cls::HookFunc03, 0, -1);
    mpCBodyBase->SetHook(this, &HookItem_cls::HookFunc03, 0, -1);
    row->Add(colHead, 1, wxEXPAND | wxALL, 2);
    row->Add(colBody, 1, wxEXPAND | wxALL, 2);
    top->Add(row, 1, wxEXPAND | wxALL, 2);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButtonEX(this, kDefault, "Default"), 0, wxALL, 2);
    buttons->Add(new wxButtonEX(this, kLoadGrammer, T("Grammer Load"), wxDefaultPosition, wxSize(140, -1)), 0, wxALL, 2);
    buttons->Add(new wxButtonEX(this, kCopyFromLoader, T("Copy From Loader"), wxDefaultPosition, wxSize(280, -1)), 0,
                 wxALL, 2);
    buttons->AddStretchSpacer(1);
    mpCExport = new wxButtonEX(this, kExport, "Export Data", wxDefaultPosition, wxSize(210, -1));
    buttons->Add(mpCExport, 0, wxALL, 2);
    top->Add(buttons, 0, wxEXPAND | wxALL, 2);
    SetSizerAndFit(top);
    mpCExport->SetFocus();

    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnBtnDefault, this, kDefault);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnButtonExport, this, kExport);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnButtonInitSeq, this, kInitSeq);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnButtonReference, this, kReference);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnButtonCopyFromLoader, this, kCopyFromLoader);
    Bind(wxEVT_BUTTON, &DataExporterGUI_cls::OnButtonLoadGrammer, this, kLoadGrammer);
    // Only the items the exporter writes can be inserted (0 to 8 and 16 to 21).
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertItem, static_cast<GrammerBaseGUI_cls*>(this), 6594, 6602);
    // The line above covers nine ids for items 0 to 8, this one six ids for items 16 to 21; 6603
    // and 6604 between them get no handler here.
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertItemSecondGroup, static_cast<GrammerBaseGUI_cls*>(this), 6605, 6610);
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertTime, static_cast<GrammerBaseGUI_cls*>(this), 6592);
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertNumber, static_cast<GrammerBaseGUI_cls*>(this), 6593);
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnDeleteItem, static_cast<GrammerBaseGUI_cls*>(this), 6591);
    exporter->mExportFinishHook = [this] { ExportFinish(); };
}

DataExporterGUI_cls::~DataExporterGUI_cls()
{
    // The exporter lives on after the dialog, and the hook captured this, so leaving it set would
    // let a finishing run call into a deleted window.
    mpCExporter->mExportFinishHook = nullptr;
}

void DataExporterGUI_cls::HookFunc01(int, void*)
{
    OnHookCombobox();
}

// The order matters: edits made in the lists go into the layout first, and only then are the lists
// refilled from it. The other way round would overwrite those edits.
void DataExporterGUI_cls::HookFunc03(int, void*)
{
    UpdateGrammerFromList();
    UpdateListFromGrammer();
}

// Refreshes the three panels only. Code that changes the layout itself also has to call
// UpdateListFromGrammer.
void DataExporterGUI_cls::UpdateValues()
{
    for (MultiInputPanel_cls* p : {mpCParam, mpCHeadBase, mpCBodyBase})
        p->UpdateValues(-3);
}

void DataExporterGUI_cls::OnButtonExport(wxCommandEvent&)
{
    DataExporter_cls& ex = *mpCExporter;
    // A running export is ended here before any field is read, so a click on Abort changes neither
    // the name nor the number.
    if (ex.mbRun) {
        AbortExport();
        return;
    }
    // Text still being typed must reach mstrPattern before the sequence is parsed from it.
    mpCParam->AssignAllAtClose();
    FileSequence_cls& seq = ex.mCFileSequence;
    seq.Set(ex.mstrPattern, 0, 1);
    ex.mstrPattern = seq.GetFormat();
    mpCParam->UpdateValues(-3);
    // Negative digits mean that the name has no number part, so successive files could not be told
    // apart. Declining the tag starts no run.
    if (seq.miDigits < 0) {
        if (!MsgBoxYesno(this, std::string(T("Sequence Format error").utf8_str()),
                         std::string(T("Not Sequence. Append 4-digit tag ?").utf8_str())))
            return;
        seq.AppendDefaultSequenceTag();
        ex.mstrPattern = seq.GetFormat();
        mpCParam->UpdateValues(-3);
    }
    if (ex.mRecommendedInitNum) {
        const int recommended = ex.mRecommendedInitNum();
        // With a first number of 0 and a recommendation of 5 the question appears: yes calls
        // SetAutoInit, no keeps 0, and the run starts either way.
        if (ex.mInitNum.mValue != recommended) {
            const wxString text = wxString::Format("%s%d\n%s%d\n%s%d\n%s", T("Initial Number is set to "),
                                                   ex.mInitNum.mValue, T("Working area starts at "),
                                                   ex.mWorkingAreaStart ? ex.mWorkingAreaStart() : 0,
                                                   T("Recommended Initial Number is "), recommended,
                                                   T("Change Initial Number ?"));
            if (MsgBoxYesno(this, std::string(T("Confirmation").utf8_str()), std::string(text.utf8_str()))) {
                ex.SetAutoInit();
                mpCParam->UpdateValues(-3);
            }
        }
    }
    // Brings the layout up to date with the lists before the run starts writing with it.
    UpdateGrammerFromList();
    PostMenuCommand(MenuCommandId::BeginDataExport);
    mpCExport->SetLabel("Abort Export");
    mpCExport->SetBackgroundColour(wxColour("RED"));
    mpCExport->SetForegroundColour(wxColour("WHITE"));
    ex.mbRun = true;
}

// Files are written as frames are painted, so stopping the playback stops the export; the button
// is reset here without waiting for the hook.
void DataExporterGUI_cls::AbortExport()
{
    PostMenuCommand(MenuCommandId::StopPlayback);
    ExportFinish();
}

// Reached from both an abort and the exporter's hook. It only sets fixed values, so a second call
// changes nothing.
void DataExporterGUI_cls::ExportFinish()
{
    mpCExport->SetLabel("Export Data");
    mpCExport->SetBackgroundColour(wxNullColour);
    mpCExport->SetForegroundColour(wxNullColour);
    mpCExporter->mbRun = false;
}

void DataExporterGUI_cls::OnButtonInitSeq(wxCommandEvent&)
{
    mpCExporter->SetAutoInit();
    UpdateValues();
}

void DataExporterGUI_cls::OnButtonReference(wxCommandEvent&)
{
    DataExporter_cls& ex = *mpCExporter;
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    // The file dialog is shared, so style, message and filter are set anew before each use instead
    // of relying on what the last caller left.
    fd->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    fd->SetWriteKind(FileKind_e::Data);
    fd->SetMessage("Select filename to export data");
    fd->SetWildcard(T("data(*.*)|*.*"));
    fd->SetInitPathFull(ex.mCFileSequence.mstrSource);
    if (fd->ShowModal() != wxID_OK)
        return;
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&ex.mstrPattern, fd->GetPath(), kRefreshBitExporter),
                              new CommandSetValue_cls(&ex.mstrPattern, ex.mCFileSequence.mstrSource, kRefreshBitExporter));
    // Has to run before the next line, which parses the sequence from the mstrPattern this command
    // sets.
    GCUndoList.ExecCurrent();
    ex.mCFileSequence.Set(ex.mstrPattern, 0, 1);
    // A name with a number supplies the first number and is replaced by its pattern. A name
    // without one stays as picked, and OnButtonExport later offers to append a tag.
    if (ex.mCFileSequence.miDigits >= 0) {
        ex.mInitNum.mValue = ex.mCFileSequence.miInitialNumber;
        ex.mstrPattern = ex.mCFileSequence.GetFormat();
    }
    UpdateValues();
}

void DataExporterGUI_cls::OnButtonCopyFromLoader(wxCommandEvent&)
{
    mpCExporter->CopyFromLoader();
    UpdateListFromGrammer();
    UpdateValues();
}

void DataExporterGUI_cls::OnButtonLoadGrammer(wxCommandEvent&)
{
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    fd->SetStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    fd->SetMessage(T("Choose grammer file to load"));
    fd->SetWildcard(T("Grammer file (*.grm)|*.grm"));
    // The word None, in either case, counts as no remembered file, just like an empty string.
    if (mspCLastFileGRM && !mspCLastFileGRM->mStr.empty() && mspCLastFileGRM->mStr.CmpNoCase("None") != 0)
        fd->SetInitPathFull(mspCLastFileGRM->mStr);
    if (fd->ShowModal() != wxID_OK)
        return;
    const wxString path = fd->GetPath();
    const bool ok = mpCExporter->LoadGrammer(path);
    // Done after a failed load too, so the dialog shows whatever layout the exporter now holds.
    // The path is remembered only after success.
    UpdateListFromGrammer();
    UpdateValues();
    if (ok) {
        if (mspCLastFileGRM)
            mspCLastFileGRM->mStr = path;
    } else {
        MsgBox(this, path, T("File Open Failed"));
    }
}

void DataExporterGUI_cls::OnBtnDefault(wxCommandEvent&)
{
    SetToDefault(this, mpCExporter);
}

// The main window is the application's top window; the main object passes it directly
// through InitGUIWindow.
void DataExporterControl_cls::InitGUI(FrameMain_cls*)
{
    InitGUIWindow(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

void DataExporterControl_cls::InitGUIWindow(wxWindow* parent)
{
    auto* d = new DataExporterGUI_cls(mpCExporter, parent);
    SetPDialog(d);
    // Keeps mpCDialog from dangling when the window goes away, for instance together with its
    // parent. Destroy events of child controls can travel up as well, hence the check on the event
    // object; the second check spares a newer dialog.
    d->Bind(wxEVT_DESTROY, [this, d](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == d && mpCDialog == d)
            mpCDialog = nullptr;
        e.Skip();
    });
}

void DataExporterControl_cls::UpdateItems(bool)
{
    if (DataExporterGUI_cls* d = GetPDialogExporter())
        d->UpdateValues();
}

// The cast is unchecked and relies on InitGUIWindow storing a DataExporterGUI_cls; it gives null
// while no dialog exists.
DataExporterGUI_cls* DataExporterControl_cls::GetPDialogExporter() const
{
    return static_cast<DataExporterGUI_cls*>(mpCDialog);
}
