// The script and shader editor (see TextEntryDialogEX.h): construction, snippet menus and their
// insertions, OK/Cancel/close, and Open/Save of script files. Colouring and search are in
// TextEntryDialogEXHilit.cpp.
#include "WIDGET/TextEntryDialogEX.h"
#include "BASE/FileKind.h"
#include "BASE/MsgBox.h"
#include "BASE/UseGZ.h"
#include "WIDGET/ControlsEX.h"
#include "WIDGET/FileDialogEX.h"
#include "WIDGET/FontProvider.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textfile.h>

namespace {
// Each snippet button's id is followed by the ids of its own menu entries: ID_PARTICLE is 6630 and
// its entries are 6631 to 6637, ID_MATH is 6649 and its entries are 6650 to 6664. The event table
// routes these as fixed ranges, so a new entry needs an id inside the right range or a table line
// of its own.
enum {
    ID_OK = 6543,
    ID_CANCEL = 6544,
    ID_EDITOR = 6626,
    ID_SEARCH = 6627,
    ID_OPEN = 6628,
    ID_SAVE = 6629,
    ID_PARTICLE = 6630,
    ID_BASIC = 6638,
    ID_MATH = 6649,
    ID_CTRL = 6665,
    ID_SETDATA = 6672,
    ID_VECTOR = 6683,
    ID_COLORMAT = 6689,
    ID_LIGHT = 6694,
};

// One menu entry: the id both routes the command and finds the text again, the label is what the
// menu shows, and the text is what goes into the editor at the caret.
struct Snippet {
    int id;
    const char* label;
    const char* text;
};

// The order here is the order in the menu. It need not follow the ids, because the text is looked
// up by id.
const Snippet kParticle[] = {
    {6631, "position", "C.GetDataPosition(i)"}, {6632, "velocity", "C.GetDataVelocity(i)"},
    {6636, "type", "C.GetDataType(i)"},         {6633, "radius", "C.GetDataRadius(i)"},
    {6634, "value1", "C.GetDataValue1(i)"},     {6635, "colorRGBA", "C.GetDataColorRGBA(i)"},
    {6637, "id", "C.GetDataID(i)"},
};

// MakeSnippetMenu cuts this table into submenus by index: entries 0 to 2, 3 to 5, 6 to 10 and 11
// to 14. Inserting or moving an entry means adjusting those ranges as well.
const Snippet kMathLua[] = {
    {6650, "sin", "math.sin(rad)"},           {6651, "cos", "math.cos(rad)"},
    {6652, "tan", "math.tan(rad)"},           {6653, "random (float)", "math.random()"},
    {6654, "random (int)", "math.random(a,b)"}, {6655, "randomseed", "math.randomseed(arg)"},
    {6656, "sqrt", "math.sqrt(arg)"},         {6657, "pow", "math.pow(arg1, arg2)"},
    {6658, "exp", "math.exp(arg)"},           {6659, "log", "math.log(arg)"},
    {6660, "log10", "math.log10(arg1)"},      {6661, "floor", "math.floor(arg)"},
    {6662, "ceil", "math.ceil(arg)"},         {6663, "fmod", "math.fmod(arg1, arg2)"},
    {6664, "modf", "math.modf(arg)"},
};

// Uses the same ids as the Lua table for the same functions, so OnMathCommand has to choose the
// table by mode. The submenus cover entries 0 to 2, 3 to 6 and 7 to 8.
const Snippet kMathGLSL[] = {
    {6650, "sin", "sin(rad)"},   {6651, "cos", "cos(rad)"},         {6652, "tan", "tan(rad)"},
    {6656, "sqrt", "sqrt(arg)"}, {6657, "pow", "pow(arg1, arg2)"}, {6658, "exp", "exp(arg)"},
    {6659, "log", "log(arg)"},   {6661, "floor", "floor(arg)"},    {6662, "ceil", "ceil(arg)"},
};

// Set Data: with the particle index (button bit 0x10) and without it (bit 0x20 alone).
const Snippet kSetDataIndexed[] = {
    {6673, "Particle Number", "C.SetParticleNumber(number)"},
    {6674, "Time", "C.SetTime(time)"},
    {6675, "Position", "C.SetDataPosition(i, x, y, z)"},
    {6676, "Velocity", "C.SetDataVelocity(i, x, y, z)"},
    {6677, "Type", "C.SetDataType(i, arg)"},
    {6678, "Radius", "C.SetDataRadius(i, arg)"},
    {6679, "Value1", "C.SetDataValue1(i, arg)"},
    {6680, "ColorRGBA", "C.SetDataColorRGBA(i, r, g, b, a)"},
    {6681, "ID", "C.SetDataID(i, arg)"},
    {6682, "Call User Defined Functions", "C.CallUserDefinedFunction(index, int, float, float, float)"},
};
// The ids match those of the indexed table, but the calls take no particle index. Particle number,
// time, ID and user function calls have no entry here.
const Snippet kSetDataCurrent[] = {
    {6675, "Position", "C.SetDataPosition(x, y, z)"}, {6676, "Velocity", "C.SetDataVelocity(x, y, z)"},
    {6677, "Type", "C.SetDataType(arg)"},             {6678, "Radius", "C.SetDataRadius(arg)"},
    {6679, "Value1", "C.SetDataValue1(arg)"},         {6680, "ColorRGBA", "C.SetDataColorRGBA(r, g, b, a)"},
};

const Snippet kVector[] = {
    {6684, "normalize", "normalize(arg)"}, {6685, "length", "length(arg)"},
    {6686, "distance", "distance(arg1, arg2)"}, {6687, "dot", "dot(arg1, arg2)"},
    {6688, "cross", "cross(arg1, arg2)"},
};
const Snippet kColorMat[] = {
    {6690, "front material", "gl_FrontMaterial"}, {6691, "ambient", "ambient"},
    {6692, "diffuse", "diffuse"},                 {6693, "specular", "specular"},
};
// The brackets are inserted empty, for the user to fill in the light's index.
const Snippet kLight[] = {
    {6695, "light source", "gl_LightSource[]"},
    {6696, "front light product", "gl_FrontLightProduct[]"},
};
// These are member names, meant to follow a light source, as in
// gl_LightSource[0].constantAttenuation.
const Snippet kAttenuation[] = {
    {6697, "constant", "constantAttenuation"},
    {6698, "linear", "linearAttenuation"},
    {6699, "quadratic", "quadraticAttenuation"},
};

// The array reference carries the table's length, so no count has to be kept beside it. An id that
// is not in the table gives null, on which the callers insert nothing.
template <size_t N>
const char* FindSnippet(const Snippet (&table)[N], int id)
{
    for (const Snippet& s : table)
        if (s.id == id)
            return s.text;
    return nullptr;
}

// The range is half open: from 3 to 6 appends entries 3, 4 and 5. Without a range the whole table
// is appended.
template <size_t N>
void AppendAll(wxMenu* menu, const Snippet (&table)[N], int from = 0, int to = N)
{
    for (int i = from; i < to; ++i)
        menu->Append(table[i].id, table[i].label);
}

// Placeholder line put inside each control structure that OnCtrlCommand inserts.
const char* const kBody = "\t[DO SOMETHING]\n";
}  // namespace

// Width and position are static, so each new editor takes over those of the one before it within
// the run. OnSize keeps the width up to date; OK, Cancel and the close box record the position.
int TextEntryDialogEX_cls::msDialogWidth = 520;
wxPoint TextEntryDialogEX_cls::msDialogPosition = wxDefaultPosition;
FrameMain_cls* TextEntryDialogEX_cls::mspCFrameMainLink = nullptr;
// Hooks to the rest of the program, null until set. The editor works without them: the object list
// is then empty, and the script path is a string of its own.
TextEntryDialogEX_cls::SceneObjectsFn TextEntryDialogEX_cls::msfnGetSceneObjects = nullptr;
TextEntryDialogEX_cls::ScriptPathFn TextEntryDialogEX_cls::msfnGetScriptPath = nullptr;

// clang-format off
wxBEGIN_EVENT_TABLE(TextEntryDialogEX_cls, wxDialog)
    EVT_CLOSE(TextEntryDialogEX_cls::OnClose)
    EVT_SIZE(TextEntryDialogEX_cls::OnSize)
    EVT_IDLE(TextEntryDialogEX_cls::OnIdle)
    EVT_BUTTON(ID_OK, TextEntryDialogEX_cls::OnOk)
    EVT_BUTTON(ID_CANCEL, TextEntryDialogEX_cls::OnCancel)
    EVT_BUTTON(ID_SEARCH, TextEntryDialogEX_cls::OnSearch)
    EVT_BUTTON(ID_OPEN, TextEntryDialogEX_cls::OnOpen)
    EVT_BUTTON(ID_SAVE, TextEntryDialogEX_cls::OnSave)
    EVT_BUTTON(ID_PARTICLE, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_BASIC, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_MATH, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_CTRL, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_SETDATA, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_VECTOR, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_COLORMAT, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_BUTTON(ID_LIGHT, TextEntryDialogEX_cls::OnSnippetButton)
    EVT_TEXT(ID_EDITOR, TextEntryDialogEX_cls::OnText)
    EVT_MENU_RANGE(6631, 6637, TextEntryDialogEX_cls::OnParticleInfo)
    EVT_MENU_RANGE(6640, 6643, TextEntryDialogEX_cls::OnCameraPathInfo)
    EVT_MENU(6645, TextEntryDialogEX_cls::OnAnchorPathPosition)
    EVT_MENU(6646, TextEntryDialogEX_cls::OnObjectPosition)
    EVT_MENU(6648, TextEntryDialogEX_cls::OnFilterAnalytics)
    EVT_MENU_RANGE(6650, 6664, TextEntryDialogEX_cls::OnMathCommand)
    EVT_MENU_RANGE(6666, 6670, TextEntryDialogEX_cls::OnCtrlCommand)
    EVT_MENU(6671, TextEntryDialogEX_cls::OnCtrlGetTable)
    EVT_MENU(6673, TextEntryDialogEX_cls::OnSetPNum)
    EVT_MENU(6674, TextEntryDialogEX_cls::OnSetTime)
    EVT_MENU_RANGE(6675, 6681, TextEntryDialogEX_cls::OnSetParticleInfo)
    EVT_MENU(6682, TextEntryDialogEX_cls::OnCallUserDefFunc)
    EVT_MENU_RANGE(6684, 6688, TextEntryDialogEX_cls::OnVectorOperations)
    EVT_MENU(6690, TextEntryDialogEX_cls::OnFrontMaterial)
    EVT_MENU_RANGE(6691, 6693, TextEntryDialogEX_cls::OnColorInfo)
    EVT_MENU(6695, TextEntryDialogEX_cls::OnLightSource)
    EVT_MENU(6696, TextEntryDialogEX_cls::OnFrontLightProduct)
    EVT_MENU_RANGE(6697, 6699, TextEntryDialogEX_cls::OnLightAttenuation)
wxEND_EVENT_TABLE()
// clang-format on

TextEntryDialogEX_cls::TextEntryDialogEX_cls(wxWindow* parent, wxString prompt, wxString caption, wxString text,
                                             int highlightMode, int buttonSet, int fileButtons)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    // Kept as members because the snippet menus are built at each click and depend on both the
    // mode and the button bits.
    miHilitMode = highlightMode;
    miButtonSet = buttonSet;
    mstrWildCard = "Script (*.txt)|*.txt;*.TXT";

    wxStaticText* promptText = new wxStaticText(this, wxID_ANY, prompt);
    mpCTextCtrl = new wxRichTextCtrl(this, ID_EDITOR, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxTE_MULTILINE | wxTE_PROCESS_TAB | wxWANTS_CHARS);
    // Key events do not travel up to the parent window, so the dialog connects itself as the sink
    // to see the editor's keys. The search field below is connected the same way.
    mpCTextCtrl->Connect(wxEVT_KEY_DOWN, wxKeyEventHandler(TextEntryDialogEX_cls::OnKey), nullptr, this);
    // The line-number label follows the caret in idle time, and the rich text control lays
    // itself out there: both ask for idle events, which go only to the windows that ask.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    mpCTextCtrl->SetExtraStyle(mpCTextCtrl->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    wxStaticLine* line = new wxStaticLine(this, wxID_ANY);
    wxBitmapButton* searchButton =
        new wxBitmapButton(this, ID_SEARCH, wxArtProvider::GetBitmap("wxART_SEARCH", "wxART_OTHER_C", wxSize(16, 16)),
                           wxDefaultPosition, wxSize(36, -1), wxBU_AUTODRAW);
    mpCSearchText = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
    mpCSearchText->SetWindowStyleFlag(mpCSearchText->GetWindowStyleFlag() | wxWANTS_CHARS);
    mpCSearchText->Connect(wxEVT_KEY_DOWN, wxKeyEventHandler(TextEntryDialogEX_cls::OnSearchKey), nullptr, this);

    // Stays null when the editor has no snippet buttons, and the layout below then leaves the row
    // out. The lambda adds to it, so the sizer has to be created before the first addButton call.
    wxBoxSizer* snippetRow = nullptr;
    auto addButton = [&](int id, const char* label) {
        snippetRow->Add(new wxButton(this, id, label), 0, wxEXPAND);
    };
    // For Lua the button set is a bit mask: 0x17 gives Particle, Basic Obj., Math and Set Data. In
    // the other modes it is compared as a whole, and exactly 2 gives the four shader buttons,
    // while the same 2 in Lua means Basic Obj. alone.
    if (highlightMode == HILIT_LUA && buttonSet != 0) {
        snippetRow = new wxBoxSizer(wxHORIZONTAL);
        if (buttonSet & 0x1)
            addButton(ID_PARTICLE, "Particle");
        if (buttonSet & 0x2)
            addButton(ID_BASIC, "Basic Obj.");
        if (buttonSet & 0x4)
            addButton(ID_MATH, "Math");
        if (buttonSet & 0x8)
            addButton(ID_CTRL, "Ctrl");
        // Either bit shows the button; which of them is set decides the menu's table in
        // MakeSnippetMenu, where 0x10 wins if both are. The spacer pushes the button to the right
        // end of the row.
        if (buttonSet & 0x30) {
            snippetRow->AddStretchSpacer();
            addButton(ID_SETDATA, "Set Data");
        }
    } else if (buttonSet == 2) {
        snippetRow = new wxBoxSizer(wxHORIZONTAL);
        addButton(ID_VECTOR, "Vector Op.");
        addButton(ID_COLORMAT, "Color Mat.");
        addButton(ID_LIGHT, "Light");
        addButton(ID_MATH, "Math");
    }

    mpCLineNumber = new wxStaticText(this, wxID_ANY, wxGetTranslation("line: ") + "1", wxDefaultPosition,
                                     wxSize(120, -1));
    wxButton* ok = new wxButton(this, ID_OK, "OK");
    wxButton* cancel = new wxButton(this, ID_CANCEL, "Cancel");
    wxButton* open = nullptr;
    wxButton* save = nullptr;
    // Both buttons exist or neither does, so the layout only tests the first pointer.
    if (fileButtons == 1) {
        open = new wxButton(this, ID_OPEN, wxGetTranslation("Open"));
        save = new wxButton(this, ID_SAVE, wxGetTranslation("Save"));
    }

    // The outer sizer and the spacers give a margin of 16 pixels on all sides. In the column only
    // the text control has a proportion, so it takes all the height gained when the dialog is
    // enlarged.
    wxBoxSizer* outer = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    outer->AddSpacer(16);
    outer->Add(column, 1, wxEXPAND);
    outer->AddSpacer(16);
    column->AddSpacer(16);
    if (open) {
        wxBoxSizer* fileRow = new wxBoxSizer(wxHORIZONTAL);
        fileRow->Add(open);
        fileRow->Add(save);
        column->Add(fileRow, 0, wxEXPAND);
        column->AddSpacer(8);
    }
    column->Add(promptText, 0, wxEXPAND);
    if (snippetRow)
        column->Add(snippetRow, 0, wxEXPAND);
    wxBoxSizer* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(searchButton);
    searchRow->Add(mpCSearchText, 1);
    column->Add(searchRow, 0, wxEXPAND);
    column->Add(mpCTextCtrl, 1, wxEXPAND);
    column->AddSpacer(8);
    column->Add(line, 0, wxEXPAND);
    column->AddSpacer(8);
    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(mpCLineNumber);
    bottom->AddStretchSpacer();
    bottom->Add(ok);
    bottom->Add(cancel);
    column->Add(bottom, 0, wxEXPAND);
    column->AddSpacer(16);

    // The height follows the number of lines the caller shows; width and place follow the last editor.
    int n = static_cast<int>(text.Freq('\n') + prompt.Freq('\n'));
    // The count is of line breaks in text and prompt together. With 10 of them the height is 360,
    // and 480 when the file buttons are shown.
    int height = n <= 6 ? 300 : n <= 12 ? 360 : n <= 18 ? 420 : n <= 24 ? 480 : 540;
    if (fileButtons == 1)
        height += 120;
    SetSize(msDialogWidth, height);
    // For the first editor the position is still wxDefaultPosition, which leaves the window where
    // it is.
    Move(msDialogPosition);

    // Four blanks per tab stop, in tenths of a millimetre.
    float w = 40.0f * FontProvider_cls::GetTextWidth(0, " ") * FontProvider_cls::GetPixelWidthInMM();
    // With a blank 5 pixels wide and 0.25 mm to the pixel, w is 40 * 5 * 0.25 = 50, that is 5 mm,
    // and the stops lie at 0, 50, 100 and on to 450. Each stop is cut to an integer from the full
    // product, so rounding does not add up along the line.
    wxArrayInt tabs;
    for (int k = 0; k < 10; ++k)
        tabs.Add(static_cast<int>(k * w));
    // Tabs and font go into the normal style before the other three are copied from it, so that
    // they differ from it in text colour alone. A setting added after the copies would be missing
    // in comments, directives and declarations.
    mCStyleNormal = mpCTextCtrl->GetDefaultStyle();
    mCStyleNormal.SetTabs(tabs);
    mCStyleNormal.SetFont(FontProvider_cls::GetFont(0));
    mCStyleNormal.SetTextColour(wxColour(0, 0, 0));
    mpCTextCtrl->SetDefaultStyle(mCStyleNormal);
    mCStyleComment = mCStyleNormal;
    mCStyleComment.SetTextColour(wxColour(128, 128, 128));
    mCStyleDirective = mCStyleNormal;
    mCStyleDirective.SetTextColour(wxColour(64, 196, 64));
    mCStyleDeclaration = mCStyleNormal;
    mCStyleDeclaration.SetTextColour(wxColour(196, 64, 64));

    mpCTextCtrl->SetValue(text);  // colours the text through the text-updated event

    SetSizer(outer);
    Layout();
    SizeAdjuster_cls::AdjustWindowFitting(this);
    // Agrees with the 1 the line label was created with.
    miLineNumber = 1;
}

// Nothing to free by hand: the controls are child windows, which wxWidgets destroys together with
// the dialog.
TextEntryDialogEX_cls::~TextEntryDialogEX_cls() = default;

// The result is never null, so callers dereference it without a test. If the hook is unset or
// gives null, a static string takes its place and remembers the path for the rest of the run. The
// caller does not own the string either way.
wxString* TextEntryDialogEX_cls::GetPScriptPath()
{
    static wxString sOwnPath;
    if (msfnGetScriptPath)
        if (wxString* p = msfnGetScriptPath())
            return p;
    return &sOwnPath;
}

// After the close box the pointer has been cleared, and the result is an empty string rather than
// the text. OK and Cancel leave the pointer alone, so the text can still be read after them.
wxString TextEntryDialogEX_cls::GetValue() const
{
    return mpCTextCtrl ? mpCTextCtrl->GetValue() : wxString();
}

// The snippet handlers end here. The text goes in at the caret, and the focus returns to the
// editor so that the user can type on after using a button and its menu.
void TextEntryDialogEX_cls::WriteText(wxString text)
{
    if (!mpCTextCtrl)
        return;
    mpCTextCtrl->WriteText(text);
    mpCTextCtrl->SetFocus();
}

// Builds the call as script text: "camerapath" and "position" with a null index give
// C.GetObjectInfo("camerapath","position"), and an index "i" adds ,i before the closing bracket.
wxString TextEntryDialogEX_cls::GetStrObjectInfo(const wxString& name, const char* what, const char* index)
{
    wxString s = "C.GetObjectInfo(\"" + name + "\",\"" + wxString(what) + "\"";
    if (index)
        s += "," + wxString(index);
    return s + ")";
}

wxString TextEntryDialogEX_cls::GetStrFilterInfo(const char* what)
{
    return "C.GetFilterInfo(\"" + wxString(what) + "\")";
}

// Here -1 stands for "no value" and is passed over: {-1, 12, 5} gives 5. An empty list, or one
// holding nothing but -1, gives -1.
int TextEntryDialogEX_cls::GetMinimum(std::vector<int>& v)
{
    int best = -1;
    for (int x : v)
        if (x != -1 && (best == -1 || x < best))
            best = x;
    return best;
}

// ---- OK, Cancel, close box, size ----

void TextEntryDialogEX_cls::OnOk(wxCommandEvent& event)
{
    // The position is taken while the dialog is still open. The button has its own id so that this
    // handler runs first; the standard wxID_OK event queued after it then lets wxDialog end the
    // dialog in its usual way.
    msDialogPosition = GetPosition();
    wxCommandEvent again(wxEVT_BUTTON, wxID_OK);
    again.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(again);
}

void TextEntryDialogEX_cls::OnCancel(wxCommandEvent& event)
{
    // Works as OnOk does, with wxID_CANCEL as the event that ends the dialog.
    msDialogPosition = GetPosition();
    wxCommandEvent again(wxEVT_BUTTON, wxID_CANCEL);
    again.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(again);
}

void TextEntryDialogEX_cls::OnClose(wxCloseEvent& event)
{
    msDialogPosition = GetPosition();
    // From here on the methods that test the pointer treat the editor as gone: GetValue gives an
    // empty string, and WriteText, OpenFile and SaveFile do nothing. Skipping the event lets
    // wxDialog carry on with the closing.
    mpCTextCtrl = nullptr;
    event.Skip();
}

void TextEntryDialogEX_cls::OnSize(wxSizeEvent& event)
{
    // Stores the outer width, which is what the constructor passes to SetSize for the next editor.
    // The event is skipped so that wxDialog still lays out its sizer.
    msDialogWidth = event.GetSize().GetWidth();
    event.Skip();
}

// ---- snippet menus ----

wxMenu* TextEntryDialogEX_cls::MakeSnippetMenu(int buttonId)
{
    // The caller owns the returned menu, and the submenus belong to it once appended. A button id
    // without a case gives an empty menu.
    wxMenu* menu = new wxMenu;
    switch (buttonId) {
    case ID_PARTICLE:
        AppendAll(menu, kParticle);
        break;
    case ID_BASIC: {
        // The four entries must stay in this order with consecutive ids, because OnCameraPathInfo
        // turns the id into an index of its own list.
        wxMenu* camera = new wxMenu;
        camera->Append(6640, "position");
        camera->Append(6641, "direction");
        camera->Append(6642, "right");
        camera->Append(6643, "top");
        menu->AppendSubMenu(camera, "Camera Path");
        wxMenu* anchor = new wxMenu;
        anchor->Append(6645, "position");
        menu->AppendSubMenu(anchor, "Anchor Path");
        menu->Append(6646, "Other Position");
        wxMenu* filter = new wxMenu;
        filter->Append(6648, wxGetTranslation("Analytics"));
        menu->AppendSubMenu(filter, "Filter");
        break;
    }
    case ID_MATH:
        if (miHilitMode == HILIT_LUA) {
            const char* names[] = {"Trigonometric", "Random", "Pow and Exp", "Integer"};
            // Start and end index of each submenu in kMathLua, the end excluded: the pair 3, 6
            // puts the three random entries under "Random". The last end, 15, is the length of the
            // table.
            const int ranges[][2] = {{0, 3}, {3, 6}, {6, 11}, {11, 15}};
            for (int g = 0; g < 4; ++g) {
                wxMenu* sub = new wxMenu;
                AppendAll(sub, kMathLua, ranges[g][0], ranges[g][1]);
                menu->AppendSubMenu(sub, wxGetTranslation(names[g]));
            }
        } else if (miHilitMode == HILIT_GLSL) {
            const char* names[] = {"Trigonometric", "Pow and Exp", "Integer"};
            // The same scheme for the shorter shader table, which has no random functions and so
            // has three groups ending at 9. In modes other than these two the menu stays empty.
            const int ranges[][2] = {{0, 3}, {3, 7}, {7, 9}};
            for (int g = 0; g < 3; ++g) {
                wxMenu* sub = new wxMenu;
                AppendAll(sub, kMathGLSL, ranges[g][0], ranges[g][1]);
                menu->AppendSubMenu(sub, wxGetTranslation(names[g]));
            }
        }
        break;
    case ID_CTRL:
        menu->Append(6666, "for...");
        menu->Append(6667, "if...");
        menu->Append(6668, "if...else...");
        menu->Append(6669, "while...");
        menu->Append(6670, "repeat...until...");
        menu->Append(6671, "GetTableValue");
        break;
    case ID_SETDATA:
        // OnSetParticleInfo has to test the same bit, since both tables use the same ids.
        if (miButtonSet & 0x10)
            AppendAll(menu, kSetDataIndexed);
        else
            AppendAll(menu, kSetDataCurrent);
        break;
    case ID_VECTOR:
        AppendAll(menu, kVector);
        break;
    case ID_COLORMAT:
        AppendAll(menu, kColorMat);
        break;
    case ID_LIGHT: {
        AppendAll(menu, kLight);
        wxMenu* sub = new wxMenu;
        AppendAll(sub, kAttenuation);
        menu->AppendSubMenu(sub, "Attenuation");
        break;
    }
    default:
        break;
    }
    return menu;
}

void TextEntryDialogEX_cls::OnSnippetButton(wxCommandEvent& event)
{
    // The menu is built for each click and lives only for this call. PopupMenu returns once the
    // menu has been closed, so it can be deleted here, and its submenus go with it.
    wxMenu* menu = MakeSnippetMenu(event.GetId());
    WidgetCommon_cls::ReadySubmenusForClicks(menu);
    PopupMenu(menu);
    delete menu;
}

void TextEntryDialogEX_cls::OnParticleInfo(wxCommandEvent& event)
{
    if (const char* s = FindSnippet(kParticle, event.GetId()))
        WriteText(s);
}

void TextEntryDialogEX_cls::OnCameraPathInfo(wxCommandEvent& event)
{
    // Indexed by the distance from the first camera entry: id 6642 gives item 2, "right", and
    // inserts C.GetObjectInfo("camerapath","right"). The event table sends only 6640 to 6643 here,
    // which keeps the index within the list.
    const char* items[] = {"position", "direction", "right", "top"};
    WriteText(GetStrObjectInfo("camerapath", items[event.GetId() - 6640], nullptr));
}

void TextEntryDialogEX_cls::OnAnchorPathPosition(wxCommandEvent&)
{
    WriteText(GetStrObjectInfo("anchorpath", "position", nullptr));
}

void TextEntryDialogEX_cls::OnObjectPosition(wxCommandEvent&)
{
    // The camera and anchor paths come first and have their own entries.
    std::vector<wxString> names = msfnGetSceneObjects ? msfnGetSceneObjects() : std::vector<wxString>();
    wxArrayString choices;
    // With two names or fewer, or without the hook, the loop adds nothing and the choice opens
    // with an empty list.
    for (size_t i = 2; i < names.size(); ++i)
        choices.Add(names[i]);
    wxString chosen = SingleChoiceEX("Choice", "Caption", choices, this, wxSize(200, 150));
    // An empty answer means no object was chosen, and the text stays as it is.
    if (chosen.empty())
        return;
    WriteText(GetStrObjectInfo(chosen, "position", nullptr));
}

void TextEntryDialogEX_cls::OnFilterAnalytics(wxCommandEvent&)
{
    WriteText(GetStrFilterInfo("analytics"));
}

void TextEntryDialogEX_cls::OnMathCommand(wxCommandEvent& event)
{
    // The mode picks the table, as in MakeSnippetMenu: id 6650 inserts math.sin(rad) in Lua and
    // sin(rad) in a shader. In another mode the text stays null and nothing is inserted.
    const char* s = nullptr;
    if (miHilitMode == HILIT_LUA)
        s = FindSnippet(kMathLua, event.GetId());
    else if (miHilitMode == HILIT_GLSL)
        s = FindSnippet(kMathGLSL, event.GetId());
    if (s)
        WriteText(s);
}

void TextEntryDialogEX_cls::OnCtrlCommand(wxCommandEvent& event)
{
    // Each case starts from a wxString, since two plain literals or char pointers cannot be joined
    // with +. The conditions are written as (1) for the user to replace. The for loop stops at
    // PNum-1 because Lua includes the end value, which makes PNum passes from 0.
    wxString s;
    switch (event.GetId()) {
    case 6666:
        s = wxString("for i=0, PNum-1 do\n") + kBody + "end\n";
        break;
    case 6667:
        s = wxString("if (1) then\n") + kBody + "end\n";
        break;
    case 6668:
        s = wxString("if (1) then\n") + kBody + "else\n" + kBody + "end\n";
        break;
    case 6669:
        s = wxString("while (1) do\n") + kBody + "end\n";
        break;
    case 6670:
        s = wxString("repeat\n") + kBody + "until (1)\n";
        break;
    default:
        return;
    }
    WriteText(s);
}

void TextEntryDialogEX_cls::OnCtrlGetTable(wxCommandEvent&)
{
    WriteText("C.GetTableValue(index, 0)");
}

// Needs no text of its own: the event keeps its menu id, and the shared handler finds the snippet
// by it. The same holds for the time and user function entries.
void TextEntryDialogEX_cls::OnSetPNum(wxCommandEvent& event)
{
    OnSetParticleInfo(event);
}

void TextEntryDialogEX_cls::OnSetTime(wxCommandEvent& event)
{
    OnSetParticleInfo(event);
}

void TextEntryDialogEX_cls::OnSetParticleInfo(wxCommandEvent& event)
{
    // Chooses by the bit that also chose the menu: id 6675 inserts C.SetDataPosition(i, x, y, z)
    // when 0x10 is set and C.SetDataPosition(x, y, z) otherwise.
    const char* s = (miButtonSet & 0x10) ? FindSnippet(kSetDataIndexed, event.GetId())
                                         : FindSnippet(kSetDataCurrent, event.GetId());
    if (s)
        WriteText(s);
}

void TextEntryDialogEX_cls::OnCallUserDefFunc(wxCommandEvent& event)
{
    OnSetParticleInfo(event);
}

void TextEntryDialogEX_cls::OnVectorOperations(wxCommandEvent& event)
{
    if (const char* s = FindSnippet(kVector, event.GetId()))
        WriteText(s);
}

void TextEntryDialogEX_cls::OnFrontMaterial(wxCommandEvent& event)
{
    WriteText("gl_FrontMaterial");
}

// Serves ambient, diffuse and specular. The front material entry stands in the same table but is
// routed to OnFrontMaterial.
void TextEntryDialogEX_cls::OnColorInfo(wxCommandEvent& event)
{
    if (const char* s = FindSnippet(kColorMat, event.GetId()))
        WriteText(s);
}

void TextEntryDialogEX_cls::OnLightSource(wxCommandEvent&)
{
    WriteText("gl_LightSource[]");
}

void TextEntryDialogEX_cls::OnFrontLightProduct(wxCommandEvent&)
{
    WriteText("gl_FrontLightProduct[]");
}

void TextEntryDialogEX_cls::OnLightAttenuation(wxCommandEvent& event)
{
    if (const char* s = FindSnippet(kAttenuation, event.GetId()))
        WriteText(s);
}

// ---- Open and Save ----

bool TextEntryDialogEX_cls::AskPath(bool save, wxString& path)
{
    // Folder and name stay empty when no script has been opened or saved yet, and the chooser is
    // then not given a starting place.
    wxString dir, name;
    const wxString& scriptPath = *GetPScriptPath();
    if (!scriptPath.empty()) {
        wxFileName fn(scriptPath);
        dir = fn.GetPath();
        name = fn.GetFullName();
    }
    // The program's one chooser: it keeps its place between uses and ends GTK's watches when
    // it closes. Made here (without a parent that could go before it) only when the program
    // has not made it.
    wxFileDialogEX* chooser = GetSharedFileDialog(nullptr);
    // The chooser is shared with other parts of the program, so its title and file filter are set
    // anew for each use.
    chooser->SetMessage("Select Text Script");
    chooser->SetWildcard(mstrWildCard);
    // A save proposes the last script's name only while that file is still a script or other
    // text: the name of particle data, a project or a layout is never offered for replacing.
    if (save && !scriptPath.empty() && !IsOwnKind(FileKind_e::Text, FileKindOf(scriptPath)))
        name.clear();
    if (!scriptPath.empty())
        chooser->SetInitPath(dir, name);
    if (save) {
        chooser->SetStyle(wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // A file that is no script (a particle snapshot, a project, a layout) is named as what
        // it is before it is replaced.
        chooser->SetWriteKind(FileKind_e::Text);
    }
    // On cancel the caller's path is left untouched. The chooser is not destroyed here, because it
    // is shared.
    if (chooser->ShowModal() != wxID_OK)
        return false;
    path = chooser->GetPath();
    return true;
}

void TextEntryDialogEX_cls::OnOpen(wxCommandEvent&)
{
    wxString path;
    if (AskPath(false, path))
        OpenFile(path);
}

bool TextEntryDialogEX_cls::OpenFile(const wxString& path)
{
    // All the checks come before the text is replaced, so a file that is missing, refused or
    // unreadable leaves the editor's text, the target file and the remembered script path as they
    // were.
    if (!mpCTextCtrl || !wxFileExists(path))
        return false;
    const wxString problem = UseGZ_cls::PlainFileProblem(path);
    if (!problem.empty()) {
        MsgBox(this, problem, wxString("Error!"));
        return false;
    }
    // wxConvAuto picks the encoding from the file's byte order mark and tries UTF-8 when there is
    // none.
    wxTextFile file;
    if (!file.Open(path, wxConvAuto()))
        return false;
    wxString text;
    // Lines are joined with a bare "\n" whatever line ending the file uses, and a further one is
    // added after the loop: a file holding a and b on two lines becomes "a\nb\n\n". SaveFile trims
    // the end again, so these breaks do not pile up over repeated opening and saving.
    for (size_t i = 0; i < file.GetLineCount(); ++i)
        text += file.GetLine(i) + "\n";
    text += "\n";
    mpCTextCtrl->SetValue(text);
    // A target path is set when the editor works on one particular file. Opening another file
    // makes that one the target, so the next Save writes to it, and the title follows.
    if (!mstrTargetFilePath.empty()) {
        mstrTargetFilePath = path;
        SetTitle(wxGetTranslation("Text File Editor") + " - " + path);
    }
    *GetPScriptPath() = path;
    return true;
}

void TextEntryDialogEX_cls::OnSave(wxCommandEvent&)
{
    // With a target file the text is written straight to it. The chooser is asked only when there
    // is none, and cancelling it saves nothing.
    wxString path = mstrTargetFilePath;
    if (path.empty() && !AskPath(true, path))
        return;
    SaveFile(path);
}

bool TextEntryDialogEX_cls::SaveFile(const wxString& path)
{
    if (!mpCTextCtrl)
        return false;
    // Works on a copy: blanks and line breaks at the end are cut from what is written, while the
    // text in the editor stays as typed.
    wxString text = mpCTextCtrl->GetValue();
    text.Trim(true);
    // A failed write is reported with the path and returns before the script path is updated, so
    // the last path that worked stays remembered.
    if (!UseGZ_cls::SaveTextToFile(path, text)) {
        MsgBox(this, wxString("File writing failed.\n") + path, wxString("Error"));
        return false;
    }
    *GetPScriptPath() = path;
    return true;
}
