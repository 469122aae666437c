// The main window's menu bar, built through the shortcut table so that labels and
// accelerators follow the bindings; the recent-projects submenu; the filter pop-up menu.
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "BASE/MenuCommandId.h"
#include "APP/Shortcut.h"
#include "POVRAY/PovRayCtrl.h"
#include "VIEW/MainGLCanvas.h"
#include "WIDGET/WidgetCommon.h"
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <functional>

namespace {
// Translates the plain text first and puts it into the format afterwards, so the access key stays
// the same letter in each language. With no translation found, "%s(&R)" and "Recent Project" give
// "Recent Project(&R)".
wxString Mnemonic(const char* format, const char* text)
{
    return wxString::Format(format, wxGetTranslation(text));
}
}  // namespace


// Tells whether this window itself has a menu-command handler for the id, without sending an
// event. It searches the static event tables and then the handlers added with Bind, and stops at
// the first match. Handlers of child windows are not searched, and a handler that merely skips its
// event counts as well.
bool FrameMain_cls::IsCommandHandled(int id) const
{
    // Follows the toolkit's id convention: a first id of wxID_ANY matches every command, and a
    // last id of wxID_ANY means the single id in first. Otherwise both ends belong to the range,
    // so a Bind from Copy to DeselectAll covers both of those too.
    auto covers = [id](int first, int last) {
        if (first == wxID_ANY)
            return true;
        return last == wxID_ANY ? first == id : (id >= first && id <= last);
    };
    // Each table ends with an entry whose function is null, and baseTable leads on to the parent
    // class, so inherited handlers are found too.
    for (const wxEventTable* table = GetEventTable(); table; table = table->baseTable)
        for (const wxEventTableEntry* e = table->entries; e && e->m_fn; ++e)
            if (e->m_eventType == wxEVT_MENU && covers(e->m_id, e->m_lastId))
                return true;
    // The list does not exist until something is bound, and an Unbind can leave a null slot in it,
    // hence both checks.
    if (m_dynamicEvents)
        for (const wxDynamicEventTableEntry* e : *m_dynamicEvents)
            if (e && e->m_eventType == wxEVT_MENU && covers(e->m_id, e->m_lastId))
                return true;
    return false;
}

// Builds the bar and the filter pop-up once for the window. The recent submenu is still empty
// after this and the POV-Ray items are all enabled; UpdateRecentMenu and UpdatePovMenuItems bring
// them up to date.
void FrameMain_cls::InitMenu()
{
    // Must exist before SetMenuItem, which fills whatever bar this member points to.
    mpCMenuBar = new wxMenuBar;
    SetMenuItem();
    // This menu is never attached to the bar, so a later SetMenuItem neither deletes nor rebuilds
    // it, and its labels keep the language in force here.
    mpCMenuFilterEdit = new wxMenu;
    mpCMenuFilterEdit->Append(MenuCommandId::FilterUp, Mnemonic("%s(&U)", "Up"));
    mpCMenuFilterEdit->Append(MenuCommandId::FilterDown, Mnemonic("%s(&D)", "Down"));
    mpCMenuFilterEdit->Append(MenuCommandId::FilterCopy, Mnemonic("%s(&C)", "Copy To Clipboard"));
    mpCMenuFilterEdit->AppendSeparator();
    mpCMenuFilterEdit->Append(MenuCommandId::FilterDelete, Mnemonic("%s(&X)", "Delete"));
    SetMenuBar(mpCMenuBar);
    // "Recent Project", "Export", "Filter > Object" ...: open by a click on their entry too. The
    // menu bar shows its menus' submenus again as it opens them, so this is done at each opening.
    Bind(wxEVT_MENU_OPEN, [](wxMenuEvent& event) {
        WidgetCommon_cls::ReadySubmenusForClicks(event.GetMenu());
        event.Skip();
    });
}

// Empties the bar and builds every menu anew, so it serves both the first build and a rebuild. The
// bar and the shortcut table must exist. New items start enabled and unchecked and the recent
// submenu starts empty, so a caller that rebuilds has to restore that state, as UpdateMenu does.
void FrameMain_cls::SetMenuItem()
{
    wxMenuBar* bar = mpCMenuBar;
    // Remove hands the menu back to the caller, who must delete it; its items and submenus go with
    // it. The members that point into the old menus are stale from here until they are assigned
    // again below.
    while (bar->GetMenuCount() > 0)
        delete bar->Remove(0);
    const Shortcut_cls* sc = mpCShortcut;
    // Kept so that UpdateMenuIfChanged can tell whether the bar still matches the bindings.
    mstrMenuBuiltFrom = sc->GetMenuTexts();

    wxMenu* file = new wxMenu;
    sc->SetMenuItem(file, MenuCommandId::OpenProject, "wxART_OPEN", "");
    sc->SetMenuItem(file, MenuCommandId::SaveProject, "", "");
    sc->SetMenuItem(file, MenuCommandId::SaveProjectAs, "", "");
    mpCMenuRecent = new wxMenu;
    file->AppendSubMenu(mpCMenuRecent, Mnemonic("%s(&R)", "Recent Project"),
                        wxGetTranslation("Recent Opend Project"));
    file->AppendSeparator();
    sc->SetMenuItem(file, MenuCommandId::LoadParticleData, "wxART_PARTICLE", "");
    file->AppendSeparator();
    sc->SetMenuItem(file, MenuCommandId::SaveSnapshot, "", "");
    sc->SetMenuItem(file, MenuCommandId::CopySnapshot, "wxART_COPY_IMAGE", "");
    sc->SetMenuItem(file, MenuCommandId::SaveImageSequence, "wxART_IMG_SEQ", "");
    wxMenu* exportMenu = new wxMenu;
    sc->SetMenuItem(exportMenu, MenuCommandId::ExportParticleData, "", "");
    sc->SetMenuItem(exportMenu, MenuCommandId::ExportPathClipboard, "", "");
    file->AppendSubMenu(exportMenu, Mnemonic("%s(&E)", "Export"), wxGetTranslation("Export"));
    file->AppendSeparator();
    sc->SetMenuItem(file, MenuCommandId::CloseParticleData, "", "");
    file->AppendSeparator();
    sc->SetMenuItem(file, MenuCommandId::Quit, "wxART_QUIT", wxGetTranslation("Quit this application"));

    wxMenu* edit = new wxMenu;
    mpCMenuEdit = edit;
    sc->SetMenuItem(edit, MenuCommandId::Undo, "wxART_UNDO", "");
    sc->SetMenuItem(edit, MenuCommandId::Redo, "wxART_REDO", "");
    edit->AppendSeparator();
    sc->SetMenuItem(edit, MenuCommandId::Copy, "wxART_COPY_TEXT", "");
    sc->SetMenuItem(edit, MenuCommandId::Paste, "", "");
    sc->SetMenuItem(edit, MenuCommandId::Cut, "", "");
    edit->AppendSeparator();
    sc->SetMenuItem(edit, MenuCommandId::SelectAll, "", "");
    sc->SetMenuItem(edit, MenuCommandId::DeselectAll, "", "");
    edit->AppendSeparator();
    sc->SetMenuItem(edit, MenuCommandId::MoveFrame, "", "");
    edit->AppendCheckItem(MenuCommandId::TimeRemap, Mnemonic("%s(&R)", "Time Remap"),
                          wxGetTranslation("Time Remap"));
    edit->AppendSeparator();
    wxMenu* cache = new wxMenu;
    sc->SetMenuItem(cache, MenuCommandId::RemoveCacheSnapshot, "", "");
    sc->SetMenuItem(cache, MenuCommandId::RemoveCacheAll, "", "");
    edit->AppendSubMenu(cache, Mnemonic("%s(&D)", "Remove Cache"), wxGetTranslation("Remove Cache"));

    wxMenu* filter = new wxMenu;
    struct FilterEntry {
        const char* format;
        const char* text;
        int id;
    };
    namespace MC = MenuCommandId;
    // Access keys need to differ within one submenu, not across the three: T serves both
    // "Filtering" here and "Text" in the object list.
    const FilterEntry filtering[] = {
        {"%s(&B)", "Boolean", MC::AddFilterBoolean},
        {"%s(&T)", "Filtering", MC::AddFilterFiltering},
        {"%s(&P)", "Periodic", MC::AddFilterPeriodic},
        {"%s(&C)", "Box Culling", MC::AddFilterBoxCulling},
        {"%s(&I)", "Information", MC::AddFilterInformation}};
    const FilterEntry object[] = {
        {"%s(&O)", "Object", MC::AddFilterObject},
        {"%s(&T)", "Text", MC::AddFilterText},
        {"%s(&S)", "Stick", MC::AddFilterStick},
        {"%s(&G)", "Grid", MC::AddFilterGrid},
        {"%s(&L)", "Locus", MC::AddFilterLocus}};
    const FilterEntry world[] = {
        {"%s(&D)", "DataBox", MC::AddFilterDataBox},
        {"%s(&C)", "CopyBox", MC::AddFilterCopyBox},
        {"%s(&F)", "Fog", MC::AddFilterFog},
        {"%s(&B)", "BG", MC::AddFilterBG},
        {"%s(&A)", "Analytics", MC::AddFilterAnalytics}};
    // The lists, the titles and mpCMenuFilterAdd share one index: 0 filtering, 1 object, 2 world.
    // The inner loop reads exactly five entries from each list, so a list of another length needs
    // that bound changed as well.
    const FilterEntry* lists[3] = {filtering, object, world};
    // The ids are placeholders: a submenu title is appended by its text, and the 0 is never read.
    const FilterEntry titles[3] = {{"%s(&F)", "Filtering", 0}, {"%s(&O)", "Object", 0},
                                   {"%s(&W)", "World", 0}};
    for (int c = 0; c < 3; ++c) {
        wxMenu* sub = new wxMenu;
        for (int i = 0; i < 5; ++i)
            sub->Append(lists[c][i].id, Mnemonic(lists[c][i].format, lists[c][i].text));
        mpCMenuFilterAdd[c] = sub;
        filter->AppendSubMenu(sub, Mnemonic(titles[c].format, titles[c].text),
                              wxGetTranslation(titles[c].text));
    }

    wxMenu* pov = new wxMenu;
    sc->SetMenuItem(pov, MenuCommandId::PovRayConfigure, "wxART_POVRAY", "");
    pov->AppendSeparator();
    wxString exportText = wxGetTranslation("Export"), renderText = wxGetTranslation("Render");
    wxString snap = wxGetTranslation("Snapshot"), anim = wxGetTranslation("Animation");
    // The four positions must keep the order snapshot export, animation export, snapshot render,
    // animation render, because EnableMenuItemPov switches the items by index.
    mpCMenuPov[0] = pov->Append(MenuCommandId::PovExportSnapshot,
                                wxString::Format("%s (%s)", exportText, snap),
                                wxGetTranslation("Export Pov-Ray scene file"));
    mpCMenuPov[1] = pov->Append(MenuCommandId::PovExportAnimation,
                                wxString::Format("%s (%s)", exportText, anim),
                                wxGetTranslation("Export Pov-Ray scene file"));
    mpCMenuPov[2] = pov->Append(MenuCommandId::PovRenderSnapshot,
                                wxString::Format("%s (%s)", renderText, snap),
                                wxGetTranslation("Render scene using Pov-Ray"));
    mpCMenuPov[3] = pov->Append(MenuCommandId::PovRenderAnimation,
                                wxString::Format("%s (%s)", renderText, anim),
                                wxGetTranslation("Render scene using Pov-Ray"));

    wxMenu* view = new wxMenu;
    const char* splitIcons[5] = {"", "wxART_SPLIT_V", "wxART_SPLIT_H", "wxART_SPLIT_4",
                                 "wxART_SPLIT_4"};
    // Relies on the five split commands having consecutive ids from SplitFirst, in the order of
    // the icons.
    for (int i = 0; i < 5; ++i)
        sc->SetMenuItem(view, MenuCommandId::SplitFirst + i, splitIcons[i], "");
    view->AppendSeparator();
    sc->SetMenuItem(view, MenuCommandId::ExtraPanel, "", "");

    wxMenu* dialog = new wxMenu;
    sc->SetMenuItem(dialog, MenuCommandId::CameraConfig, "wxART_CAMERA", "");
    sc->SetMenuItem(dialog, MenuCommandId::LightSourceEditor, "wxART_LIGHT", "");
    sc->SetMenuItem(dialog, MenuCommandId::ColorCurveEditor, "wxART_COLOR", "");
    sc->SetMenuItem(dialog, MenuCommandId::GraphEditor, "wxART_GRAPH_P", "");
    sc->SetMenuItem(dialog, MenuCommandId::TextureEditor, "wxART_TEXTURE", "");
    sc->SetMenuItem(dialog, MenuCommandId::StereogramConfig, "wxART_STEREOGRAM", "");
    sc->SetMenuItem(dialog, MenuCommandId::PeriodicBoundary, "wxART_PERIODIC", "");
    dialog->AppendSeparator();
    sc->SetMenuItem(dialog, MenuCommandId::SceneConfig, "wxART_SCENE", "");
    sc->SetMenuItem(dialog, MenuCommandId::Preference, "wxART_PREFERENCE", "");
    dialog->AppendSeparator();
    sc->SetMenuItem(dialog, MenuCommandId::LogDialog, "", "");

    wxMenu* lua = new wxMenu;
    sc->SetMenuItem(lua, MenuCommandId::TablesForLua, "wxART_TABLE", "");

    wxMenu* help = new wxMenu;
    sc->SetMenuItem(help, MenuCommandId::Help, "", "");
    sc->SetMenuItem(help, MenuCommandId::About, "", "");
    sc->SetMenuItem(help, MenuCommandId::AboutOpenGL, "", "");
    sc->SetMenuItem(help, MenuCommandId::AboutNetwork, "", "");
    help->Append(MenuCommandId::UnlockDebug, Mnemonic("%s(&U)", "Unlock (for Debug)"),
                 wxGetTranslation("Unlock (for Debug)"));
    help->Append(MenuCommandId::SpecialDebug, Mnemonic("%s(&S)", "Special (for Debug)"),
                 wxGetTranslation("Special (for Debug)"));

    // Here the access key is part of the translated string, so a translation has to carry its own
    // "(&F)". Append passes ownership of each menu to the bar.
    bar->Append(file, wxGetTranslation("File(&F)"));
    bar->Append(edit, wxGetTranslation("Edit(&E)"));
    bar->Append(filter, wxGetTranslation("Filter(&L)"));
    bar->Append(pov, "Pov-Ray(&P)");
    bar->Append(view, wxGetTranslation("View(&V)"));
    bar->Append(dialog, wxGetTranslation("Dialog(&D)"));
    bar->Append(lua, wxGetTranslation("Lua Script(&U)"));
    bar->Append(help, wxGetTranslation("Help(&H)"));
}

// Rebuilds the whole bar unconditionally and then restores the recent entries and the POV-Ray
// states. It does nothing before the bar and the shortcut table exist.
void FrameMain_cls::UpdateMenu()
{
    if (!mpCMenuBar || !mpCShortcut)
        return;
    // Holds back repainting while the bar is briefly empty.
    mpCMenuBar->Freeze();
    SetMenuItem();
    mpCMenuBar->Thaw();
    UpdateRecentMenu();
    UpdatePovMenuItems();
}

// Brings the bar to the state of a newly built one, and rebuilds it only when the texts from the
// shortcut table differ from those recorded at the last build.
void FrameMain_cls::UpdateMenuIfChanged()
{
    if (!mpCMenuBar || !mpCShortcut)
        return;
    if (mpCShortcut->GetMenuTexts() != mstrMenuBuiltFrom) {
        UpdateMenu();
        return;
    }
    // The same entries: a new bar's would all be enabled and unchecked. Rebuilding the whole bar
    // costs an open about 10 ms and makes the toolkit lay the window out again.
    std::function<void(wxMenu*)> reset = [&reset](wxMenu* menu) {
        // Descends into submenus first, then treats the entry that opens them like other items, so
        // a disabled submenu title is enabled again too.
        for (wxMenuItem* item : menu->GetMenuItems()) {
            if (wxMenu* sub = item->GetSubMenu())
                reset(sub);
            if (item->IsSeparator())
                continue;
            if (!item->IsEnabled())
                item->Enable(true);
            // Checking is valid for checkable items alone, so that test has to come first.
            if (item->IsCheckable() && item->IsChecked())
                item->Check(false);
        }
    };
    for (size_t i = 0; i < mpCMenuBar->GetMenuCount(); ++i)
        reset(mpCMenuBar->GetMenu(i));
    // Must follow the reset, which also enables the disabled "empty..." entry and all POV-Ray
    // items.
    UpdateRecentMenu();
    UpdatePovMenuItems();
}

void FrameMain_cls::UpdatePovMenuItems()
{
    // A new or reset bar has every POV-Ray item enabled; the controller knows which actions
    // the project allows (a flythrough has no per-frame animation), also while its dialog is closed.
    if (mpCMain && mpCMain->mpCPovRayCtrl)
        mpCMain->mpCPovRayCtrl->UpdateMenuItems();
}

// Empties the submenu and fills it again from the main object's list of paths, leaving out empty
// slots.
void FrameMain_cls::UpdateRecentMenu()
{
    if (!mpCMenuRecent)
        return;
    // Destroy deletes the item and the rest move up, so position 0 is the next one until none is
    // left.
    while (mpCMenuRecent->GetMenuItemCount() > 0)
        mpCMenuRecent->Destroy(mpCMenuRecent->FindItemByPosition(0));
    int added = 0;
    for (int j = 0; j < Main_cls::kRecentCount; ++j) {
        const wxString& path = mpCMain->mastrRecent[j];
        if (path.empty())
            continue;
        wxString label = wxFileName(path).GetFullName();
        // The text after the tab is shown as the accelerator. It goes to the first entry shown,
        // which need not be slot 0.
        if (added == 0 && mpCShortcut)
            label += "\t" + mpCShortcut->GetStrShortcut(mpCShortcut->GetIndexFromType(72));
        // The id follows the slot, not the position in the menu: with slot 0 empty and slot 1
        // filled, the first entry gets RecentFirst + 1, so the command still leads back to the
        // right path. The label is the bare file name; the full path is the help text.
        mpCMenuRecent->Append(MenuCommandId::RecentFirst + j, label, path);
        ++added;
    }
    // With no paths, a disabled placeholder keeps the submenu from being empty.
    if (added == 0) {
        mpCMenuRecent->Append(MenuCommandId::RecentEmpty, "empty...", "");
        mpCMenuRecent->Enable(MenuCommandId::RecentEmpty, false);
    }
}

// The window's POV-Ray link forwards the controller's decision to this method.
void FrameMain_cls::EnableMenuItemPov(bool exportSnap, bool exportAnim, bool renderSnap,
                                      bool renderAnim)
{
    // Same order as mpCMenuPov, which SetMenuItem fills.
    const bool on[4] = {exportSnap, exportAnim, renderSnap, renderAnim};
    for (int i = 0; i < 4; ++i)
        if (mpCMenuPov[i])
            mpCMenuPov[i]->Enable(on[i]);
}
