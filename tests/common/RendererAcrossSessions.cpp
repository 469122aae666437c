// Lets one test program start and stop wx many times (one session per window test) and still
// draw native headers: linked into the test programs whose harnesses call wxEntryCleanup.
//
// wx builds its GTK renderer once per process (a function-level static) and binds it, for good,
// to the generic renderer it delegates to (column header contents, for one). wxEntryCleanup
// deletes that generic renderer and the next session makes a new one, so the GTK renderer of a
// later session calls into freed memory (a crash in wxRendererGTK::DrawHeaderButton as soon as a
// list header is painted). The program itself runs one session per process and never meets it.
// This module keeps the first generic renderer for the whole process: it takes it out of wx's
// hands before wx's own cleanup deletes it, and gives it back when the next session starts.
#include <dlfcn.h>
#include <wx/module.h>
#include <wx/renderer.h>

namespace {
// wxRendererGeneric's singleton pointer (a static member; the class is not in wx's headers).
wxRendererNative** GenericSingleton()
{
    static auto* slot = static_cast<wxRendererNative**>(dlsym(RTLD_DEFAULT, "_ZN17wxRendererGeneric18sm_rendererGenericE"));
    return slot;
}

wxRendererNative* gKeptGeneric = nullptr;

class RendererAcrossSessionsModule : public wxModule {
public:
    RendererAcrossSessionsModule()
    {
        // Set up after, and cleaned up before, the module that deletes the generic renderer.
        AddDependency("wxGenericRendererModule");
    }
    bool OnInit() override
    {
        wxRendererNative** slot = GenericSingleton();
        if (slot && gKeptGeneric && !*slot)
            *slot = gKeptGeneric;
        return true;
    }
    void OnExit() override
    {
        wxRendererNative** slot = GenericSingleton();
        if (slot && *slot) {
            gKeptGeneric = *slot;
            *slot = nullptr;  // wx's cleanup then has nothing to delete
        }
    }

private:
    wxDECLARE_DYNAMIC_CLASS(RendererAcrossSessionsModule);
};
wxIMPLEMENT_DYNAMIC_CLASS(RendererAcrossSessionsModule, wxModule);
}  // namespace
