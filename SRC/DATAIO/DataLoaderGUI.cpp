// The Data Loader dialog: structure, visibility rules and actions (see DataLoaderGUI.h).
#include "DATAIO/DataLoaderGUI.h"
#include "BASE/BuildInfo.h"
#include "BASE/Commands.h"
#include "BASE/MenuCommandSink.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "DATAIO/DataFileIO.h"
#include "DATAIO/DataLoader.h"
#include "DATAIO/ReadAttributeBase.h"
#include "PDATA/ConstantPos.h"
#include "PDATA/PeriodicBoundary.h"
#include "PDATA/SnapDataModifier.h"
#include "LUA/FileSequenceScript.h"
#include "LUA/LuaBase.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/TextEntryDialogEX.h"
#include "BASE/FileSequence.h"
#include <wx/artprov.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include "BASE/MenuCommandId.h"

namespace {
// Builds and runs the single Data Loader dialog. Most controls are bound by address to fields of
// the loader, its layout or the periodic box, so UpdateValues has to be called when other code
// changes those fields. The layout lists work differently: UpdateGrammerFromList brings their rows
// into the layout before it is used, and UpdateListFromGrammer shows a layout that was replaced.
// Hooks on the panels call the HideAndShow methods, which derive visible lists, enabled buttons
// and the open button's label from the loader's state. The file buttons share one file dialog and
// leave checking, opening and saving to the loader and the format pages.
constexpr int kOpen = 6500, kCheckHDF5 = 6501, kCheckPDC = 6502, kExternal = 6503, kDefault = 6508, kLoad = 6509,
              kSave = 6510, kPeriodic = 6511, kPostEditor = 6512, kModifier = 6513, kScriptOnly = 6514,
              kModifierClear = 6515, kBitReduction = 6516, kSeqEditor = 6517;

// Called while the dialog is built or a message is shown, not during static initialisation, when
// no translations are loaded yet.
wxString T(const char* s)
{
    return wxGetTranslation(s);
}
}  // namespace

// Set by OpenWindow and cleared by the destructor, so a destroyed dialog is built anew at the next
// call.
DataLoaderGUI_cls* DataLoaderGUI_cls::mspCInstance = nullptr;
// Both items belong to other code and may be null, so they are tested before each use.
ConfItemSTR_cls* DataLoaderGUI_cls::mspCLastFileGRM = nullptr;
ConfItemSTR_cls* DataLoaderGUI_cls::mspCLastFileRKV = nullptr;

namespace {
// Snippet rows of the three script editors: "Particle", "Math", "Ctrl" and "Set Data" with the
// particle index (post-process), the same with setters of the current particle (snapshot
// modifier), "Math" and "Ctrl" (sequence script).
constexpr int kSnippetsPostProcess = 29, kSnippetsModifier = 45, kSnippetsSequence = 12;
constexpr long long kRefreshSnapshotAndViews = 0x1002;

// The program's script editor, modal, in Lua mode with Open/Save; true with the edited text
// (trailing white space removed) when it ends with OK.
bool EditScript(wxWindow* parent, const wxString& help, wxString& text, int snippets)
{
    TextEntryDialogEX_cls editor(parent, help, T("Expression Editor"), text, TextEntryDialogEX_cls::HILIT_LUA,
                                 snippets, 1);
    if (editor.ShowModal() != wxID_OK)
        return false;
    text = editor.GetValue();
    text.Trim(true);
    return true;
}

// One direction of an edit of the snapshot modifier's body: written through the modifier's
// own setter, which the snapshot builds on other threads read under its lock.
class CommandSetModifierExpression_cls : public CommandItem_cls {
public:
    // Each object is one direction of the edit and holds the complete text for it. The undo list
    // gets two of them, one with the new body and one with the old.
    CommandSetModifierExpression_cls(SnapDataModifier_cls* modifier, const wxString& body)
        : CommandItem_cls(static_cast<int>(kRefreshSnapshotAndViews)), mpCModifier(modifier), mstrBody(body)
    {
        mStrName = "str";
    }
    // The flag is not needed, as doing and undoing are the same step with different texts. The
    // refresh bits go out after the text is set, so a rebuild sees the new body.
    void Execute(bool) override
    {
        mpCModifier->SetExpression(mstrBody);
        UpdateBit();
    }
    // Lets a command be found by the memory it points into, here the modifier object behind the
    // raw pointer.
    bool RefersTo(const void* begin, std::size_t size) const override
    {
        return AddressIn(mpCModifier, begin, size);
    }

private:
    SnapDataModifier_cls* mpCModifier;
    wxString mstrBody;
};
}  // namespace

// Parent and loader count only for the call that creates the dialog; later calls bring the
// existing one back. The values are refreshed each time, because a project or layout may have
// changed the loader while the dialog was hidden.
DataLoaderGUI_cls* DataLoaderGUI_cls::OpenWindow(wxWindow* parent, DataLoader_cls* loader)
{
    if (!mspCInstance)
        mspCInstance = new DataLoaderGUI_cls(parent, loader);
    mspCInstance->UpdateValues();
    mspCInstance->HideAndShowAll();
    mspCInstance->Show(true);
    mspCInstance->Raise();
    return mspCInstance;
}

DataLoaderGUI_cls::DataLoaderGUI_cls(wxWindow* parent, DataLoader_cls* loader)
    : GrammerBaseGUI_cls(&loader->GetGrammer(), parent, T("Data Loader"), wxART_FILE_OPEN),
      mpCParent(parent),
      mpCLoader(loader)
{
    // The layout editor and both format pages get the address of the same pointer, so the pop-up
    // menu handlers can tell which page was used last.
    mppActivePage = &mpCActivePage;
    const bool hasHDF5 = HDF5ReaderAvailable();
    GrammerBase_cls& g = loader->GetGrammer();
    // A project from a build with HDF5 can bring type 2 or 3. It falls back to simple binary
    // before any control is bound to the type.
    if (!hasHDF5 && (g.GetDataType() == 2 || g.GetDataType() == 3))
        g.SetDataType(0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    MakeMainChoices(left, hasHDF5);
    // The notebook has to exist before the four pages, which are created as its children. The
    // order of the calls below is the order of the tabs.
    mpCNotebook = new wxNotebook(this, 9011);
    MakeModifierPage();
    MakeLimitterPage();
    MakeSequencePage();
    MakePostProcPage();
    left->Add(mpCNotebook, 0, wxEXPAND | wxALL, 2);
    MakeFileButtons(right);
    MakePeriodicChoices(right);
    row1->Add(left, 0, wxALL, 2);
    row1->Add(right, 0, wxALL, 2);
    top->Add(row1, 0, wxALL, 2);
    top->Add(MakeFormatColumns(hasHDF5), 1, wxEXPAND | wxALL, 2);
    top->Add(MakeLayoutFileButtons(), 0, wxEXPAND | wxALL, 2);
    SetSizer(top);
    BindButtons();
    BindListMenus();
    // Must stay last, since it touches panels, lists and buttons from every step above.
    HideAndShowAll();
}

// Data type, interpolation, external position file, particle numbering and array order.
void DataLoaderGUI_cls::MakeMainChoices(wxBoxSizer* left, bool hasHDF5)
{
    DataLoader_cls* loader = mpCLoader;
    GrammerBase_cls& g = mpCLoader->GetGrammer();
    // Static, so the arrays passed by address stay valid after this function returns. The texts
    // are assigned on each call and follow the language then in use.
    static wxString dataTypes[5], interp[3], external[2], variable[4], order[2];
    dataTypes[0] = T("Simple Binary");
    dataTypes[1] = T("Simple Ascii");
    // The disabled entries keep their places because the position in the list is the stored data
    // type. Without them Maya PDC would move from 4 to 2 and be taken for HDF5.
    dataTypes[2] = hasHDF5 ? T("HDF5 (SIMPLE)") : wxString("--disabled--");
    dataTypes[3] = hasHDF5 ? T("HDF5 (TOKI)") : wxString("--disabled--");
    dataTypes[4] = T("Maya PDC");
    interp[0] = T("Linear");
    interp[1] = T("Hermite");
    interp[2] = T("No Interpolate");
    external[0] = T("No Use");
    external[1] = T("Read External Position File");
    variable[0] = T("Constant");
    variable[1] = T("Variable");
    variable[2] = T("Variable (Sorted by ID)");
    variable[3] = T("Variable (Read and Sort)");
    order[0] = T("Horizontal(abcabcabc...)");
    order[1] = T("Vertical(aaabbbccc...)");

    mpCMain = new MultiInputPanel_cls(this);
    mpCMain->miLabelWidth = 110;
    mpCMain->miControlWidth = 200;
    mpCMain->miListWidthInRow = 150;
    mpCMain->CombinePointerSizer(2, T("Data Type"));
    mpCMain->CombinePointerList(g.GetPDataType(), 5, dataTypes, wxEmptyString);
    mpCMain->CombinePointerList(&loader->mInterpolateType, 3, interp, wxEmptyString);
    mpCMain->CombinePointerList(&loader->mExternalFile, 2, external, T("External File"));
    mpCMain->CombinePointerList(&loader->mVariableNumber, 4, variable, T("Particle Number"));
    mpCMain->CombinePointerList(g.GetPDirection(), 2, order, T("Array Order"));
    mpCMain->FinishSetting(left);
    // This panel needs its own hook: a new data type exchanges whole lists, while the other pages
    // only enable and relabel controls.
    mpCMain->SetHook(this, &HookItem_cls::HookFunc01, 0, -1);
}

// Page "Modifier": translation, scaling, value 1 and jitter.
void DataLoaderGUI_cls::MakeModifierPage()
{
    DataLoader_cls* loader = mpCLoader;
    mpCModifier = new MultiInputPanel_cls(mpCNotebook);
    mpCModifier->miLabelWidth = 110;
    mpCModifier->miControlWidth = 50;
    // The count matches the inputs that follow in the row: three offsets and the Clear button make
    // 4.
    mpCModifier->CombinePointerSizer(4, T("Translate"));
    // Each input is bound to one vector element. The vector therefore has to hold three values by
    // now and must not be reallocated while the dialog lives; the same goes for the four scale
    // values.
    for (int k = 0; k < 3; ++k)
        mpCModifier->CombinePointer(ITEM_FLOAT, &loader->mTranslate[static_cast<size_t>(k)], wxEmptyString);
    mpCModifier->CombinePointerButton(kModifierClear, T("Clear"));
    mpCModifier->CombinePointerSizer(4, T("Scaling"));
    for (int k = 0; k < 4; ++k)
        mpCModifier->CombinePointer(ITEM_FLOAT, &loader->mScale[static_cast<size_t>(k)], wxEmptyString);
    static wxString logChoices[2];
    logChoices[0] = T("Raw Data");
    logChoices[1] = T("Take log10");
    // Widths apply to the controls added after them, so the number boxes above keep their 50 and
    // this row gets wider ones.
    mpCModifier->miControlWidth = 80;
    mpCModifier->miListWidthInRow = 110;
    mpCModifier->CombinePointerSizer(2, T("Modify Value1"));
    mpCModifier->CombinePointer(ITEM_FLOAT, &loader->mScaleValue1, wxEmptyString);
    mpCModifier->CombinePointerList(&loader->mLogarithm, 2, logChoices, wxEmptyString);
    mpCModifier->CombinePointer(ITEM_FLOAT, &loader->mJitter, T("Jitter"));
    mpCModifier->FinishSetting();
    mpCModifier->SetColorForXYZ(1);
    // The hook keeps the open button's label right, as it says whether data will be modified while
    // loading.
    mpCModifier->SetHook(this, &HookItem_cls::HookFuncHS, 2, -1);
    mpCNotebook->AddPage(mpCModifier, T("Modifier"));
}

// Page "Limitter": snapshot or sequence, particle number limit and ID search.
void DataLoaderGUI_cls::MakeLimitterPage()
{
    DataLoader_cls* loader = mpCLoader;
    static wxString seqChoices[2], searchChoices[3];
    seqChoices[0] = T("Read as snapshot");
    seqChoices[1] = T("Read as sequence");
    searchChoices[0] = T("No Limit");
    searchChoices[1] = T("Near 100");
    searchChoices[2] = T("Near 10000");
    mpCLimitter = new MultiInputPanel_cls(mpCNotebook);
    mpCLimitter->miLabelWidth = 110;
    mpCLimitter->miControlWidth = 150;
    mpCLimitter->CombinePointerList(&loader->mReadAsSequence, 2, seqChoices, T("Sequential data"));
    mpCLimitter->CombinePointerSizer(2, T("Particle Number"));
    mpCLimitter->miControlWidth = 90;
    mpCLimitter->CombinePointer(ITEM_UINT_SPIN, &loader->mPNumLimit, wxEmptyString);
    // A plain label has no value behind it, hence the null pointer.
    mpCLimitter->CombinePointer(ITEM_STATIC_TEXT, nullptr, " 0= " + T("No Limit"));
    mpCLimitter->miControlWidth = 150;
    mpCLimitter->CombinePointerList(&loader->mSearchLimit, 3, searchChoices, T("ID Search"));
    // No hook is set for this page, because none of its values changes what other controls show or
    // allow.
    mpCLimitter->FinishSetting();
    mpCNotebook->AddPage(mpCLimitter, T("Limitter"));
}

// Page "Sequence": the numbers of a regular series, or the script of an irregular one.
void DataLoaderGUI_cls::MakeSequencePage()
{
    DataLoader_cls* loader = mpCLoader;
    static wxString seqType[2];
    seqType[0] = T("Regular");
    seqType[1] = T("Irregular");
    mpCSequence = new MultiInputPanel_cls(mpCNotebook);
    mpCSequence->miLabelWidth = 100;
    mpCSequence->miControlWidth = 80;
    // The index kept is that of the row, so HideAndShowSequence can switch the initial and the
    // maximum number with one call.
    miSeqInitMax = mpCSequence->CombinePointerSizer(2, T("Initial / Max num."));
    mpCSequence->CombinePointer(ITEM_INT, &loader->mSequenceInit, wxEmptyString);
    mpCSequence->CombinePointer(ITEM_INT, &loader->mSequenceMax, wxEmptyString);
    miSeqInterval = mpCSequence->CombinePointer(ITEM_INT, &loader->mSequenceInterval, T("Sequence interval"));
    mpCSequence->CombinePointerSizer(2, T("Sequence"));
    mpCSequence->CombinePointerList(&loader->mSequenceType, 2, seqType, wxEmptyString);
    miSeqEditor = mpCSequence->CombinePointerButton(kSeqEditor, T("Editor"));
    mpCSequence->FinishSetting();
    mpCSequence->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1);
    mpCNotebook->AddPage(mpCSequence, T("Sequence"));
}

// Page "PostProc.": the post-process script, the snapshot modifier and bit reduction.
void DataLoaderGUI_cls::MakePostProcPage()
{
    DataLoader_cls* loader = mpCLoader;
    static wxString postChoices[3], bitChoices[2];
    postChoices[0] = T("No Post Process");
    postChoices[1] = T("Execute Script after Loading");
    postChoices[2] = T("Execute Script Only");
    bitChoices[0] = T("No Bit Reduction");
    bitChoices[1] = T("Use Bit Reduction");
    mpCPostProc = new MultiInputPanel_cls(mpCNotebook);
    mpCPostProc->miLabelWidth = 90;
    mpCPostProc->miControlWidth = 220;
    mpCPostProc->CombinePointerList(&loader->mPostProcessMode, 3, postChoices, T("PostProc."));
    mpCPostProc->CombinePointerSizer(2, wxEmptyString);
    mpCPostProc->miControlWidth = 110;
    // The indices of these two buttons are kept for HideAndShowPostProc. The Snapshot Modifier
    // button needs none, as it can be used in every mode.
    miScriptOnly = mpCPostProc->CombinePointerButton(kScriptOnly, T("Execute Script Only"));
    miPostProcEditor = mpCPostProc->CombinePointerButton(kPostEditor, T("Editor"));
    mpCPostProc->CombinePointerButton(kModifier, T("Snapshot Modifier"));
    mpCPostProc->CombinePointerSizer(2, T("Bit Reduction"));
    mpCPostProc->CombinePointerList(&loader->mBitReduction, 2, bitChoices, wxEmptyString);
    mpCPostProc->miControlWidth = 80;
    mpCPostProc->CombinePointerButton(kBitReduction, T("Datails"));
    mpCPostProc->FinishSetting();
    mpCPostProc->SetHook(this, &HookItem_cls::HookFuncHS, 0, -1);
    mpCNotebook->AddPage(mpCPostProc, T("PostProc."));
}

// Open a series, check an HDF5 or PDC file, the external position file.
void DataLoaderGUI_cls::MakeFileButtons(wxBoxSizer* right)
{
    // All four buttons are created for every data type and build, and HideAndShowGrammer decides
    // which are seen. That way the visibility code needs no null tests for them.
    mpCOpen = new wxButtonEX(this, kOpen, T("Open File Sequence"));
    mpCCheckHDF5 = new wxButtonEX(this, kCheckHDF5, T("Check HDF5 File"));
    mpCCheckPDC = new wxButtonEX(this, kCheckPDC, T("Check PDC File"));
    mpCExternal = new wxButtonEX(this, kExternal, T("External Position File"));
    for (wxButtonEX* b : {mpCOpen, mpCCheckHDF5, mpCCheckPDC, mpCExternal})
        right->Add(b, 0, wxEXPAND | wxALL, 2);
}

// Periodic boundary and effect (when the program has a periodic box) and the box size.
void DataLoaderGUI_cls::MakePeriodicChoices(wxBoxSizer* right)
{
    static wxString periodicType[3], periodicEffect[2];
    periodicType[0] = T("No Periodic Condition");
    periodicType[1] = T("Periodic in x-y plane");
    periodicType[2] = T("Periodic in xyz space");
    periodicEffect[0] = T("Guess velocity");
    periodicEffect[1] = T("Force velocity to be 0");
    mpCPeriodic = new MultiInputPanel_cls(this);
    mpCPeriodic->miLabelWidth = 100;
    mpCPeriodic->miControlWidth = 170;
    // The lists write directly into the values of the boundary object. Without such an object the
    // panel consists of the size button alone.
    if (PeriodicBoundary_cls* pb = PeriodicBoundary_cls::GetPCPeriodic()) {
        mpCPeriodic->CombinePointerList(&pb->mCPeriodicType.mValue, 3, periodicType, T("Periodic Boundary"));
        mpCPeriodic->CombinePointerList(&pb->mCPeriodicEffect.mValue, 2, periodicEffect, T("Periodic Effect"));
    }
    mpCPeriodic->CombinePointerButton(kPeriodic, T("Boundary Size"));
    mpCPeriodic->FinishSetting(right);
}

// Header and body columns: the layout editor, the HDF5 page, the PDC page, the bases.
wxSizer* DataLoaderGUI_cls::MakeFormatColumns(bool hasHDF5)
{
    GrammerBase_cls& g = mpCLoader->GetGrammer();
    // Creates the editor's own two lists, which are placed into the columns further down.
    MakeLists(this, 300, 180);
    mpCLabelHead = new wxStaticText(this, wxID_ANY, T("Header Format"));
    mpCLabelBody = new wxStaticText(this, wxID_ANY, T("Body Format"));
    // Without an HDF5 reader the page pointer stays null, so code that uses it has to test it
    // first. The PDC page exists in every build.
    if (hasHDF5)
        mpCHDF5 = new HDF5GUI_cls(this, 300);
    mpCPDC = new PDCGUI_cls(this, 300);
    mpCPDC->mppActivePage = &mpCActivePage;
    if (mpCHDF5)
        mpCHDF5->mppActivePage = &mpCActivePage;
    static wxString bases[3];
    bases[0] = T("Float Base");
    bases[1] = T("Double Base");
    bases[2] = T("Half Float Base");
    mpCHeadBase = new MultiInputPanel_cls(this);
    mpCHeadBase->miLabelWidth = 90;
    mpCHeadBase->miControlWidth = 150;
    mpCHeadBase->CombinePointerList(g.GetPHeaderBase(), 3, bases, T("Data Length"));
    mpCBodyBase = new MultiInputPanel_cls(this);
    mpCBodyBase->miLabelWidth = 90;
    mpCBodyBase->miControlWidth = 150;
    mpCBodyBase->CombinePointerList(g.GetPBodyBase(), 3, bases, T("Data Length"));
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    auto* colHead = new wxBoxSizer(wxVERTICAL);
    auto* colBody = new wxBoxSizer(wxVERTICAL);
    colHead->Add(mpCLabelHead, 0, wxALL, 2);
    colHead->Add(mpCListHead, 1, wxEXPAND | wxALL, 2);
    colBody->Add(mpCLabelBody, 0, wxALL, 2);
    colBody->Add(mpCListBody, 1, wxEXPAND | wxALL, 2);
    // The lists of all formats are stacked in the same two columns. Only one group is shown at a
    // time, and hidden windows take no room in a sizer, so the columns look the same for each
    // format.
    for (DataLoaderListCtrlBase_cls* page : {static_cast<DataLoaderListCtrlBase_cls*>(mpCHDF5),
                                             static_cast<DataLoaderListCtrlBase_cls*>(mpCPDC)}) {
        if (!page)
            continue;
        colHead->Add(page->mpCLabelHead, 0, wxALL, 2);
        colHead->Add(page->mpCListHead, 1, wxEXPAND | wxALL, 2);
        colBody->Add(page->mpCLabelBody, 0, wxALL, 2);
        colBody->Add(page->mpCListBody, 1, wxEXPAND | wxALL, 2);
    }
    // The pages' lists pass their presses on to the dialog as the editor's lists do.
    for (const auto& t : {wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN})
        Bind(t, &DataLoaderGUI_cls::OnMouse, this);
    // Added after the lists, which places the data length choices below whichever list is visible.
    mpCHeadBase->FinishSetting(colHead);
    mpCBodyBase->FinishSetting(colBody);
    mpCHeadBase->SetHook(this, &HookItem_cls::HookFunc03, 0, -1);
    mpCBodyBase->SetHook(this, &HookItem_cls::HookFunc03, 0, -1);
    row2->Add(colHead, 1, wxEXPAND | wxALL, 2);
    row2->Add(colBody, 1, wxEXPAND | wxALL, 2);
    return row2;
}

// "Default", and loading and saving layout files.
wxSizer* DataLoaderGUI_cls::MakeLayoutFileButtons()
{
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    mpCDefault = new wxButtonEX(this, kDefault, "Default");
    mpCLoad = new wxButtonEX(this, kLoad, T("Grammer Load"));
    mpCSave = new wxButtonEX(this, kSave, T("Grammer Save"));
    row3->Add(mpCDefault, 0, wxALL, 2);
    // The spacer takes up the free width and keeps Default away from the two file buttons at the
    // right edge.
    row3->AddStretchSpacer(1);
    row3->Add(mpCLoad, 0, wxALL, 2);
    row3->Add(mpCSave, 0, wxALL, 2);
    return row3;
}

// The dialog's buttons, by their ids.
void DataLoaderGUI_cls::BindButtons()
{
    // Button events travel up from child windows to the dialog, so buttons inside the notebook
    // pages arrive here too. The ids must therefore be unique across the whole dialog, not just
    // within a page.
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnOpenFile, this, kOpen);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnCheckHDF5, this, kCheckHDF5);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnCheckPDC, this, kCheckPDC);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnSetConstantPos, this, kExternal);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnDefault, this, kDefault);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnLoad, this, kLoad);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnSave, this, kSave);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnPeriodic, this, kPeriodic);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnOpenDummy, this, kScriptOnly);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnModifierClear, this, kModifierClear);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnBitReduction, this, kBitReduction);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnPostProcess, this, kPostEditor);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnModifier, this, kModifier);
    Bind(wxEVT_BUTTON, &DataLoaderGUI_cls::OnBtnSequence, this, kSeqEditor);
}

// The layout editor's pop-up menu entries.
void DataLoaderGUI_cls::BindListMenus()
{
    // The menu ids 6591 to 6625 are divided without gaps or overlap: delete, time, number, two
    // groups of items and the tags. A new entry needs its range adjusted here. The casts are there
    // because these handlers are members of the base class.
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertItem, static_cast<GrammerBaseGUI_cls*>(this), 6594, 6604);
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertItemSecondGroup, static_cast<GrammerBaseGUI_cls*>(this), 6605, 6611);
    Bind(wxEVT_MENU, &DataLoaderGUI_cls::OnTagItem, this, 6612, 6625);
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertTime, static_cast<GrammerBaseGUI_cls*>(this), 6592);
    Bind(wxEVT_MENU, &GrammerBaseGUI_cls::OnInsertNumber, static_cast<GrammerBaseGUI_cls*>(this), 6593);
    Bind(wxEVT_MENU, &DataLoaderGUI_cls::OnDelete, this, 6591);
}

// Deleting the HDF5 page is harmless when it was never made, as delete ignores null.
DataLoaderGUI_cls::~DataLoaderGUI_cls()
{
    delete mpCHDF5;
    delete mpCPDC;
    // Only the registered dialog clears the pointer; another object of this class would leave it
    // alone.
    if (mspCInstance == this)
        mspCInstance = nullptr;
}

// Covers the bound panels only. After a change of the layout items the lists need
// UpdateListFromGrammer as well, as in OnBtnLoad.
void DataLoaderGUI_cls::UpdateValues()
{
    // Every panel: a layout file or a project also brings the word bases and the periodic box.
    for (MultiInputPanel_cls* p : {mpCMain, mpCModifier, mpCLimitter, mpCSequence, mpCPostProc, mpCPeriodic,
                                   mpCHeadBase, mpCBodyBase})
        p->UpdateValues(-3);
}

void DataLoaderGUI_cls::HideAndShowAll()
{
    HideAndShowGrammer();
    HideAndShowPostProc();
    HideAndShowSequence();
}

// The layout file buttons belong to this group, so they are offered for simple binary and ASCII
// data only. The casts give the list one common element type.
void DataLoaderGUI_cls::ShowSimpleItems(bool show)
{
    for (wxWindow* w : {static_cast<wxWindow*>(mpCLabelHead), static_cast<wxWindow*>(mpCLabelBody),
                        static_cast<wxWindow*>(mpCListHead), static_cast<wxWindow*>(mpCListBody),
                        static_cast<wxWindow*>(mpCLoad), static_cast<wxWindow*>(mpCSave)})
        w->Show(show);
}

void DataLoaderGUI_cls::ShowHDF5Items(bool show)
{
    // The button exists in every build and stays hidden without the HDF5 page, whatever the data
    // type is.
    mpCCheckHDF5->Show(show && mpCHDF5);
    if (!mpCHDF5)
        return;
    for (wxWindow* w : {static_cast<wxWindow*>(mpCHDF5->mpCLabelHead), static_cast<wxWindow*>(mpCHDF5->mpCLabelBody),
                        static_cast<wxWindow*>(mpCHDF5->mpCListHead), static_cast<wxWindow*>(mpCHDF5->mpCListBody)})
        w->Show(show);
}

void DataLoaderGUI_cls::ShowMayaItems(bool show)
{
    for (wxWindow* w : {static_cast<wxWindow*>(mpCCheckPDC), static_cast<wxWindow*>(mpCPDC->mpCLabelHead),
                        static_cast<wxWindow*>(mpCPDC->mpCLabelBody), static_cast<wxWindow*>(mpCPDC->mpCListHead),
                        static_cast<wxWindow*>(mpCPDC->mpCListBody)})
        w->Show(show);
}

// The three groups exclude each other: types 0 and 1 show the layout editor, 2 and 3 the HDF5
// lists, 4 the PDC lists. Another value would leave the visibility as it was.
void DataLoaderGUI_cls::HideAndShowGrammer()
{
    mpCExternal->Show(mpCLoader->mExternalFile == 1);
    const int t = mpCGrammer->GetDataType();
    if (t == 0 || t == 1) {
        ShowSimpleItems(true);
        ShowHDF5Items(false);
        ShowMayaItems(false);
    } else if (t == 2 || t == 3) {
        ShowSimpleItems(false);
        ShowHDF5Items(true);
        ShowMayaItems(false);
    } else if (t == 4) {
        ShowSimpleItems(false);
        ShowHDF5Items(false);
        ShowMayaItems(true);
    }
    // The data length choices work for simple binary data alone; for the other types they stay
    // visible but greyed out.
    mpCHeadBase->Enable(t == 0);
    mpCBodyBase->Enable(t == 0);
    // Layout moves the remaining controls together, then Fit adapts the dialog's size to them.
    Layout();
    Fit();
}

// Either the open button or the script-only button can be pressed, depending on the mode. For
// example, mode 1 with a translation of 5 gives "Open Data with Post Process and Modify", while
// mode 2 disables opening whatever the modifier says.
void DataLoaderGUI_cls::HideAndShowPostProc()
{
    const unsigned mode = mpCLoader->mPostProcessMode;
    mpCPostProc->EnableItem(miPostProcEditor, mode != 0);
    mpCPostProc->EnableItem(miScriptOnly, mode == 2);
    const bool plain = mpCLoader->IsModifierDefault();
    if (mode == 0) {
        mpCOpen->SetLabel(plain ? T("Open File Sequence") : T("Open Data and Modify"));
        mpCOpen->Enable(true);
    } else if (mode == 1) {
        mpCOpen->SetLabel(plain ? T("Open Data with Post Process") : T("Open Data with Post Process and Modify"));
        mpCOpen->Enable(true);
    } else if (mode == 2) {
        mpCOpen->SetLabel(T("Data open disabled: Script Only"));
        mpCOpen->Enable(false);
    }
}

// A regular series is named by its numbers and an irregular one by the script, so just one of the
// two groups accepts input.
void DataLoaderGUI_cls::HideAndShowSequence()
{
    const bool regular = mpCLoader->mSequenceType == 0;
    mpCSequence->EnableItem(miSeqInitMax, regular);
    mpCSequence->EnableItem(miSeqInterval, regular);
    mpCSequence->EnableItem(miSeqEditor, !regular);
}

// Shared by three notebook pages. It recomputes everything from the loader instead of asking which
// input changed, so the arguments are unused.
void DataLoaderGUI_cls::HookFuncHS(int, void*)
{
    HideAndShowPostProc();
    HideAndShowSequence();
}

void DataLoaderGUI_cls::HookFunc01(int, void*)
{
    const int t = mpCGrammer->GetDataType();
    // The "--disabled--" entries can still be picked. Such a choice is set back to simple binary,
    // and the panel has to be refreshed to show it. This comes before OnHookCombobox, so no later
    // step sees type 2 or 3 without an HDF5 page.
    if (!mpCHDF5 && (t == 2 || t == 3)) {
        mpCGrammer->SetDataType(0);
        mpCMain->UpdateValues(-3);
    }
    OnHookCombobox();
    HideAndShowGrammer();
}

// Reading the lists first saves edits not yet taken over; writing them back then shows the rows
// under the new data length. The other order would discard those edits.
void DataLoaderGUI_cls::HookFunc03(int, void*)
{
    UpdateGrammerFromList();
    UpdateListFromGrammer();
}

// One of these codes is enough, so a body with 16 but neither 17 nor 18 passes.
bool DataLoaderGUI_cls::IsPositionDataExist() const
{
    for (int c : mpCGrammer->GetBodyItems())
        if (c == 0 || c == 16 || c == 17 || c == 18)
            return true;
    return false;
}

// Returns false, after a message, when the layout and the external file setting do not fit
// together. The dialog is prepared only after both tests have passed.
bool DataLoaderGUI_cls::SetFileDialogInfo()
{
    UpdateGrammerFromList();
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    wxString wildcard = "*";
    const int t = mpCGrammer->GetDataType();
    if (t == 0 || t == 1) {
        // Simple data needs one source of positions. With neither a position item nor an external
        // file it stops here, and with both it stops at the test below.
        if (!IsPositionDataExist() && mpCLoader->mExternalFile == 0) {
            MsgBox(this, T("No data for position."), T("Grammer Error"));
            return false;
        }
    } else if (t == 2 || t == 3) {
        wildcard = "HDF5(.h5, .hdf5)|*.h5;*.H5;*.hdf5;*.HDF5";
    } else if (t == 4) {
        wildcard = "Maya pdc(.pdc)|*.pdc;*.PDC";
    }
    if (mpCLoader->mExternalFile == 1 && IsPositionDataExist()) {
        MsgBox(this, T("External position file is in use. But data for position defined."), T("Grammer Error"));
        return false;
    }
    // "NONE" is the default text of this setting and stands for no file opened so far, so it must
    // not be used as a path.
    if (mpCLoader->mLastOpenedFile != "NONE" && !mpCLoader->mLastOpenedFile.empty())
        fd->SetInitPathFull(mpCLoader->mLastOpenedFile);
    else
        fd->SetInitPath("./", wxEmptyString);
    fd->SetMessage(T("Choose first file"));
    fd->SetWildcard(wildcard);
    return true;
}

void DataLoaderGUI_cls::OnBtnOpenFile(wxCommandEvent&)
{
    const int t = mpCGrammer->GetDataType();
    if (!SetFileDialogInfo())
        return;
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    if (fd->ShowModal() != wxID_OK)
        return;
    const wxString path = fd->GetPath();
    bool opened = false;
    if (t == 2 || t == 3) {
        // A file that fails its check is refused (with its message); nothing else opens.
        wxString p = path;
        // The check gets a copy because it replaces a numbered pattern by its first file. The open
        // below needs the path as chosen, or only that one file would be opened instead of the
        // series.
        if (!mpCHDF5 || !CheckDataHDF5(p)) {
            if (!mpCHDF5)
                mpCLoader->OpenDataFileHDF5(path);  // refuses with the reason
            return;
        }
        // The loader checks the file once more by itself, so its result decides whether the dialog
        // may close.
        opened = mpCLoader->OpenDataFileHDF5(path);
    } else if (t == 4) {
        wxString p = path;
        if (!CheckDataPDC(p)) {
            mpCLoader->OpenDataFileMayaPDC(path);  // refuses with the reason
            return;
        }
        opened = mpCLoader->OpenDataFileMayaPDC(path);
    } else {
        UpdateGrammerFromList();
        mpCLoader->OpenDataFile(path);
        opened = true;
    }
    // Hidden and not destroyed, so the dialog comes back with its state. After a refused file it
    // stays open for another try.
    if (opened)
        Hide();
}

void DataLoaderGUI_cls::OnBtnOpenDummy(wxCommandEvent&)
{
    SetFileDialogInfo();
    // No file is chosen here; a fixed name takes the ordinary way of opening. The button can be
    // pressed only in post-process mode 2.
    mpCLoader->OpenDataFile("EmptyFile");
}

// Changes the path in place. An existing file wins over the pattern, so a real name containing '%'
// is left alone, and so is a name in which no number pattern is found.
void DataLoaderGUI_cls::ExpandPattern(wxString& path) const
{
    if (wxFileName::FileExists(path) || !path.Contains("%"))
        return;
    FileSequence_cls seq;
    seq.Set(path, mpCLoader->mSequenceInit, 1);
    if (seq.miDigits >= 0)
        path = seq.GetModifiedStr(0, 0, wxString());
}

// The caller's path may come back expanded even when the result is false, so callers that still
// need the pattern pass a copy.
bool DataLoaderGUI_cls::CheckFileExistence(wxString& path)
{
    ExpandPattern(path);
    return wxFileName::FileExists(path);
}

bool DataLoaderGUI_cls::CheckDataHDF5(wxString& path)
{
    if (!mpCHDF5)
        return false;
    if (!CheckFileExistence(path))
        return false;
    // The page fills a local layout, and the loader gets it only after the check has succeeded.
    GrammerHDF5_cls checked;
    if (!mpCHDF5->CheckDataHDF5(path, checked))
        return false;
    mpCLoader->CopyGrammerHDF5(checked);
    return true;
}

bool DataLoaderGUI_cls::CheckDataPDC(wxString& path)
{
    if (!CheckFileExistence(path))
        return false;
    // Unlike the HDF5 check, this one is given the loader's own PDC layout to work on.
    return mpCPDC->CheckDataPDC(path, mpCLoader->GetGrammerPDC());
}

void DataLoaderGUI_cls::OnBtnCheckHDF5(wxCommandEvent&)
{
    SetFileDialogInfo();
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    if (fd->ShowModal() != wxID_OK)
        return;
    wxString path = fd->GetPath();
    // Nothing is opened, but a successful check does replace the loader's HDF5 layout, which the
    // next save will contain.
    CheckDataHDF5(path);
}

void DataLoaderGUI_cls::OnBtnCheckPDC(wxCommandEvent&)
{
    SetFileDialogInfo();
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    if (fd->ShowModal() != wxID_OK)
        return;
    wxString path = fd->GetPath();
    CheckDataPDC(path);
}

void DataLoaderGUI_cls::OnBtnSetConstantPos(wxCommandEvent&)
{
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    fd->SetMessage(T("Select position file"));
    fd->SetWildcard("*");
    if (fd->ShowModal() != wxID_OK)
        return;
    // The path goes in as a line of settings text, so the position file is set in the same way as
    // by such a line. Without a ConstantPos_cls object the choice has no effect.
    if (ConstantPos_cls* cp = ConstantPos_cls::mspCInstance)
        cp->ReadStrLine("ConstantPosFile=" + fd->GetPath());
}

// "Default" answered No changes nothing; Yes resets the layout lists and the loader's options.
void DataLoaderGUI_cls::OnBtnDefault(wxCommandEvent&)
{
    // This is the editor's function of the same name, which asks the user and resets the lists.
    // The loader's options are reset separately below.
    if (!SetToDefault(this, mpCGrammer))
        return;
    mpCLoader->SetToDefault();
    UpdateValues();
    HideAndShowAll();
}

// Prefers the last layout file, then a name derived from the last project. With neither, the
// shared dialog keeps the folder it has.
void DataLoaderGUI_cls::SetLayoutFileStart()
{
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    // The settings write "None" (older files "NONE") for a file not yet chosen.
    const auto unset = [](const wxString& s) { return s.empty() || s.CmpNoCase("None") == 0; };
    wxString remembered = mspCLastFileGRM ? mspCLastFileGRM->mStr : wxString();
    if (unset(remembered))
        remembered = mspCLastFileRKV ? mspCLastFileRKV->mStr : wxString();
    if (unset(remembered))
        return;
    wxFileName fn(remembered);
    if (fn.GetExt() == "grm") {
        fd->SetInitPath(fn.GetPath(), fn.GetFullName());
        return;
    }
    // The project's layout is named after the project, beside it ("melt.rkv.gz" gives "melt.grm").
    wxString base = fn.GetName();
    // GetName removes just the last extension, so "melt.rkv.gz" arrives as "melt.rkv" and loses
    // four more characters. A plain "melt.rkv" is already "melt" and skips this step.
    if (fn.GetExt().Lower() == "gz" && base.Lower().EndsWith(".rkv"))
        base = base.Left(base.length() - 4);
    fd->SetInitPath(fn.GetPath(), base.empty() ? wxString("layout.grm") : base + ".grm");
}

// Called after a successful load or save only, so a file that failed is not proposed the next
// time.
void DataLoaderGUI_cls::RememberLayoutFile(const wxString& path)
{
    if (mspCLastFileGRM)
        mspCLastFileGRM->mStr = path;
}

void DataLoaderGUI_cls::OnBtnLoad(wxCommandEvent&)
{
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    fd->SetMessage("Choose grammer file to load");
    fd->SetWildcard("Grammer file (*.grm)|*.grm");
    fd->SetStyle(wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    SetLayoutFileStart();
    if (fd->ShowModal() != wxID_OK)
        return;
    const wxString path = fd->GetPath();
    // A failed load has applied no line, so refreshing the controls in both cases does no harm;
    // the message comes after it.
    const bool ok = mpCLoader->LoadGrammer(path);
    // The file holds the loader's options as well as the layout: every control shows them.
    UpdateListFromGrammer();
    UpdateValues();
    HideAndShowAll();
    if (ok)
        RememberLayoutFile(path);
    else
        MsgBox(this, path, T("File Open Failed"));
}

void DataLoaderGUI_cls::OnBtnSave(wxCommandEvent&)
{
    wxFileDialogEX* fd = GetSharedFileDialog(this);
    fd->SetMessage("Select grammer file name to save");
    fd->SetWildcard("Grammer file (*.grm)|*.grm");
    fd->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    fd->SetWriteKind(FileKind_e::Layout);
    SetLayoutFileStart();
    if (fd->ShowModal() != wxID_OK)
        return;
    const wxString path = fd->GetPath();
    // Brings the rows as they now stand into the layout; without it the file would miss the latest
    // edits. It waits for OK, so Cancel leaves the layout untouched.
    UpdateGrammerFromList();
    if (mpCLoader->SaveGrammer(path))
        RememberLayoutFile(path);
    else
        MsgBox(this, path, T("File Writing Failed"));
}

void DataLoaderGUI_cls::OnBtnPeriodic(wxCommandEvent&)
{
    // The command is only posted, and the window for the box size is up to whoever handles it.
    PostMenuCommand(MenuCommandId::PeriodicBoundary);
}

void DataLoaderGUI_cls::OnBtnModifierClear(wxCommandEvent&)
{
    mpCLoader->ClearModifier();
    mpCModifier->UpdateValues(-3);
    // The open button's label depends on the modifier, which has just gone back to its defaults.
    HideAndShowPostProc();
}

void DataLoaderGUI_cls::OnBtnBitReduction(wxCommandEvent&)
{
    // The dialog edits copies, so leaving it without OK needs no restoring.
    int xyz = mpCLoader->mBitReductionXYZ, v = mpCLoader->mBitReductionVXVYVZ, r = mpCLoader->mBitReductionR,
        val = mpCLoader->mBitReductionValue1;
    MultiInputDialog_cls dlg(mpCPostProc, wxID_ANY, T("Bit Reduction"));
    dlg.mpCPanel->miLabelWidth = 120;
    // The inputs are bound to local variables that end with this function, so undo entries must
    // not refer to them. The lasting change is recorded below, on the loader's own fields.
    dlg.mpCPanel->miUndoMode = 0;
    dlg.mpCPanel->CombinePointer(ITEM_INT, &xyz, "XYZ");
    dlg.mpCPanel->CombinePointer(ITEM_INT, &v, "VXVYVZ");
    dlg.mpCPanel->CombinePointer(ITEM_INT, &r, "Radius");
    dlg.mpCPanel->CombinePointer(ITEM_INT, &val, "Value1");
    dlg.MakeGeometry();
    if (dlg.ShowModal() == wxID_CANCEL || dlg.GetReturnCode() == 5101)
        return;
    // The block groups the four changes, so they are undone in one step.
    GCUndoList.OpenBlock("Bit Reduction");
    // Targets and values are matched by position and have to keep the same order.
    int* targets[4] = {&mpCLoader->mBitReductionXYZ, &mpCLoader->mBitReductionVXVYVZ, &mpCLoader->mBitReductionR,
                       &mpCLoader->mBitReductionValue1};
    const int values[4] = {xyz, v, r, val};
    for (int k = 0; k < 4; ++k) {
        // The old value is read before ExecCurrent overwrites it. Changing XYZ from 8 to 10 stores
        // 10 for doing and 8 for undoing.
        GCUndoList.PushNewCommand(new CommandSetValue_cls(targets[k], values[k], 0),
                                  new CommandSetValue_cls(targets[k], *targets[k], 0));
        GCUndoList.ExecCurrent();
    }
    GCUndoList.CloseBlock("Bit Reduction");
}

// Both pages use the same menu ids, so the page used last decides who gets the entry. The null
// test matters while no page has been active.
void DataLoaderGUI_cls::OnTagItem(wxCommandEvent& event)
{
    if (mpCActivePage && mpCActivePage == mpCPDC)
        mpCPDC->ProcTagItem(event);
    if (mpCHDF5 && mpCActivePage == mpCHDF5)
        mpCHDF5->ProcTagItem(event);
}

void DataLoaderGUI_cls::OnDelete(wxCommandEvent& event)
{
    OnDeleteItem(event);
}

void DataLoaderGUI_cls::OnMouse(wxMouseEvent& event)
{
    // The window id tells which list was pressed; presses on other windows match neither test and
    // are just passed on.
    const int id = event.GetId();
    if (id == mpCPDC->mpCListHead->GetId() || id == mpCPDC->mpCListBody->GetId())
        mpCPDC->ProcMouseGrammer(event);
    else if (mpCHDF5 && (id == mpCHDF5->mpCListHead->GetId() || id == mpCHDF5->mpCListBody->GetId()))
        mpCHDF5->ProcMouseGrammer(event);
    // Lets wxWidgets continue with its own handling of the press, which would otherwise end here.
    event.Skip();
}

// The post-process script: OK stores the text without trailing blanks; not undoable.
void DataLoaderGUI_cls::OnBtnPostProcess(wxCommandEvent&)
{
    const wxString help = "-----" + T("Predefined Variables") + "\nPNum = ParticleNumber\n" + LuaTimeVariables_cls::msstrVariables;
    wxString text = mpCLoader->mPostProcessString;
    // On Cancel the loader's text stays as it was, since the editor worked on a copy.
    if (EditScript(this, help, text, kSnippetsPostProcess))
        mpCLoader->mPostProcessString = text;
}

// The snapshot modifier's body: one undoable change that rebuilds the drawn snapshot and
// redraws the views.
void DataLoaderGUI_cls::OnBtnModifier(wxCommandEvent&)
{
    // The shared pointer is loaded once, so the null test and the commands below use the same
    // object.
    SnapDataModifier_cls* modifier = SnapDataModifier_cls::mspCInstance.load();
    if (!modifier)
        return;
    const wxString help = "-----" + T("Predefined Variables") + "\nPNum = ParticleNumber\ni = index\n" +
                          LuaTimeVariables_cls::msstrVariables;
    // The old body is read before the editor opens and becomes the undo direction.
    const wxString old = modifier->GetExpression();
    wxString text = old;
    if (!EditScript(this, help, text, kSnippetsModifier))
        return;
    GCUndoList.PushNewCommand(new CommandSetModifierExpression_cls(modifier, text),
                              new CommandSetModifierExpression_cls(modifier, old));
    // Pushing alone changes nothing; this call sets the new body.
    GCUndoList.ExecCurrent();
}

// The irregular sequence's naming script: one undoable change.
void DataLoaderGUI_cls::OnBtnSequence(wxCommandEvent&)
{
    const wxString help = "-----" + T("Predefined Variables") + "\nindex = index\n-----" + T("Return Value") + "\nindex\n";
    wxString text = mpCLoader->mSequenceScript;
    if (!EditScript(mpCSequence, help, text, kSnippetsSequence))
        return;
    ForgetStoppedSequenceScript();  // set anew: a text that was stopped runs again
    // The second command copies the present script as the value to return to, so the pair has to
    // be built before ExecCurrent runs.
    GCUndoList.PushNewCommand(new CommandSetValue_cls(&mpCLoader->mSequenceScript, text, 0),
                              new CommandSetValue_cls(&mpCLoader->mSequenceScript, mpCLoader->mSequenceScript, 0));
    GCUndoList.ExecCurrent();
}
